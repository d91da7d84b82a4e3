#include "CommandLine.h"

#include "AppError.h"
#include "BceVersion.h"
#include "ConnectionString.h"
#include "StrictInt.h"

#include <array>
#include <optional>
#include <utility>

namespace {

// The start stops silently on a bad number; the line on standard error must
// say which switch carried it.
std::int32_t switchNumber(QStringView name, const QString &value)
{
    try {
        return strictToInt32(value);
    } catch (const ConversionError &e) {
        throw ConversionError(QStringLiteral("Schalter %1: %2").arg(name, e.message()));
    }
}

} // namespace

void ReadCommandLine(const QStringList &arguments, CommandLineValues &values, const CommandLineTargets &targets)
{
    enum class Switch { Mask, Connection, Address, DocumentType };
    static constexpr std::array<std::pair<Switch, QStringView>, 4> Switches{{
        {Switch::Mask, u"/M"},
        {Switch::Connection, u"/C"},
        {Switch::Address, u"/A"},
        {Switch::DocumentType, u"/D"},
    }};

    for (const QString &argument : arguments) {
        // A value runs to the end of its argument, so a switch text further on
        // stands inside it: "/C/srv/Daten/x.db" is a path, not a /D. Only the
        // switch that occurs first in the argument is therefore handled.
        std::optional<std::pair<Switch, qsizetype>> first;
        for (const auto &[sw, text] : Switches) {
            const qsizetype at = argument.indexOf(text);
            if (at >= 0 && (!first || at < first->second))
                first = {{sw, at + text.size()}};
        }
        if (first) {
            const QString value = argument.mid(first->second);
            switch (first->first) {
            case Switch::Mask:
                values.MaskName = value;
                if (targets.readMaskFields)
                    targets.readMaskFields(values.MaskName);
                break;
            case Switch::Connection:
                values.ConnectionString = connectionStringFor(value);
                if (targets.setConnectionStringCaption)
                    targets.setConnectionStringCaption(values.ConnectionString);
                break;
            case Switch::Address:
                values.AddressNumber = switchNumber(u"/A", value);
                break;
            case Switch::DocumentType:
                values.DocumentTypeNumber = switchNumber(u"/D", value);
                break;
            }
        }
        if (targets.setDocIdCaption)
            targets.setDocIdCaption(QString::number(values.DocumentTypeNumber));
    }
}

std::optional<QString> ProgramInfoRequest(const QStringList &arguments)
{
    if (arguments.size() != 1)
        return std::nullopt;
    if (arguments[0] == QLatin1String("--version"))
        return QStringLiteral("barcode-erweiterung " BCE_VERSION "\n");
    if (arguments[0] == QLatin1String("--help"))
        return QStringLiteral(
            "usage: barcode-erweiterung /MMASK /CDATABASE /ANUMBER /DNUMBER\n"
            "The host product starts the tool with four switches, each value written\n"
            "right behind its switch:\n"
            "  /M  the name of the ELO filing mask of the document type\n"
            "  /C  the host database: a SQLite file or a postgresql:// address\n"
            "  /A  the address number (read, not used)\n"
            "  /D  the number of the document type whose barcode areas are edited\n"
            "Run by hand with one of these as its only argument, it starts no window:\n"
            "  --help     show this text\n"
            "  --version  show the version\n"
            "See barcode-erweiterung(1).\n");
    return std::nullopt;
}
