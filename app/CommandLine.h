#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

// The values the host passes on the command line, as far as they have been read.
struct CommandLineValues
{
    QString MaskName;                 // /M
    std::int32_t DocumentTypeNumber = 0; // /D
    std::int32_t AddressNumber = 0;   // /A, read but not used further
    QString ConnectionString;         // built from /C; empty until a /C was handled
};

// Where ReadCommandLine hands its results on while it reads. The main window
// binds readMaskFields to its TElo and the two captions to LB_ConnectionString
// and LB_DocID. Any of them may be left empty.
struct CommandLineTargets
{
    std::function<void(const QString &maskName)> readMaskFields;          // for every /M
    std::function<void(const QString &caption)> setConnectionStringCaption; // for every /C
    std::function<void(const QString &caption)> setDocIdCaption;          // after every argument
};

// Reads the arguments (the program path not included) from first to last.
// Each is searched, case-sensitively, for /M, /C, /A and /D anywhere in the
// argument; the switch text that occurs first is the argument's switch and
// its value is the rest of the argument, unchanged, other switch texts in it
// included (a path such as /srv/Daten/ or /home/anna/Dokumente/ stays whole).
// A later switch replaces an earlier value. After each argument the LB_DocID
// caption is set to the document-type number.
//
// A /A or /D value that is not a strict decimal integer (the empty value too)
// raises ConversionError at that point; values, targets and captions keep
// what was handled before it, which is why values is filled in place.
void ReadCommandLine(const QStringList &arguments, CommandLineValues &values, const CommandLineTargets &targets);

// What the program prints instead of starting when it is run by hand with
// --help or --version as its one and only argument; nothing otherwise. Such
// an argument holds no switch, so to the host's reading it would only set
// LB_DocID; the host always passes its switches and never starts the program
// with either, so its starts are never taken for a request.
std::optional<QString> ProgramInfoRequest(const QStringList &arguments);
