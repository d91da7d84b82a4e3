#include "CommandLine.h"

#include "BceVersion.h"
#include "StrictInt.h"

#include <optional>

const QString ConnectionStringTemplate = QStringLiteral(
    "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=XXX;Jet OLEDB:Database Password=kqm2961TZ*$=8vw");

QString connectionStringFor(const QString &path)
{
    QString result = ConnectionStringTemplate;
    const qsizetype at = result.indexOf(QStringLiteral("XXX"));
    if (at >= 0)
        result.replace(at, 3, path);
    return result;
}

void ReadCommandLine(const QStringList &arguments, CommandLineValues &values, const CommandLineTargets &targets)
{
    const auto valueOf = [](const QString &argument, QStringView sw) -> std::optional<QString> {
        const qsizetype at = argument.indexOf(sw);
        if (at < 0)
            return std::nullopt;
        return argument.mid(at + sw.size());
    };

    for (const QString &argument : arguments) {
        if (const auto mask = valueOf(argument, u"/M")) {
            values.MaskName = *mask;
            if (targets.readMaskFields)
                targets.readMaskFields(values.MaskName);
        }
        if (const auto path = valueOf(argument, u"/C")) {
            values.ConnectionString = connectionStringFor(*path);
            if (targets.setConnectionStringCaption)
                targets.setConnectionStringCaption(values.ConnectionString);
        }
        if (const auto address = valueOf(argument, u"/A"))
            values.AddressNumber = strictToInt32(*address);
        if (const auto docId = valueOf(argument, u"/D"))
            values.DocumentTypeNumber = strictToInt32(*docId);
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
