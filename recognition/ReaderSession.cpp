/*
 * Holds one recognition command's reader-component objects and reads their answers. The
 * constructor creates the main object, initialises it, then creates the settings object and, only
 * for ScanRect::Used, a rectangle object. createReader must run before setScanRect or
 * scanBarcodes, because reader() raises AppError while no reader exists. The static helpers read
 * result lists and barcodes, where objectAnswer turns any answer that is not an object into an
 * AutomationError.
 */
#include "ReaderSession.h"

#include "AppError.h"
#include "AutomationError.h"
#include "ClassRegistry.h"

using namespace automation;

namespace {

AutomationObjectPtr objectAnswer(AutomationObject &from, const QString &member, const QVariant &answer)
{
    // variantToObject yields null for a non-object answer, which is raised here instead of being
    // passed on to callers.
    AutomationObjectPtr object = variantToObject(answer);
    if (!object)
        throw AutomationError(member, from.description(), QStringLiteral("Typkonflikt: die Antwort ist kein Objekt."));
    return object;
}

AutomationObjectPtr callForObject(AutomationObject &on, const QString &member, AutomationArgs &args)
{
    return objectAnswer(on, member, on.call(member, args));
}

std::int32_t readInt32(AutomationObject &on, const QString &member)
{
    AutomationArgs none;
    return on.callInt32(member, none);
}

} // namespace

ReaderSession::ReaderSession(ScanRect scanRect)
{
    m_main = create(QStringLiteral("sceDab1.DabMain"));
    m_main->call(QStringLiteral("init"), QVariantList{InitString});
    m_settings = create(QStringLiteral("sceDab1.BarcodeReaderSettings"));
    if (scanRect == ScanRect::Used)
        m_rect = create(QStringLiteral("sceDab1.DataRect"));
}

void ReaderSession::createReader()
{
    AutomationArgs none;
    m_reader = callForObject(*m_main, QStringLiteral("createBarcodeReader"), none);
    // The settings go by reference, so the reader takes whatever the caller put onto settings()
    // before this call.
    AutomationArgs args{AutomationArg::byReference(objectToVariant(m_settings))};
    m_reader->call(QStringLiteral("loadSettingsFrom"), args);
}

void ReaderSession::setScanRect(const TAreaRect &rect)
{
    // Only a session built with ScanRect::Used owns a rectangle to fill.
    if (!m_rect)
        throw AppError(QStringLiteral("Für diese Erkennung gibt es kein Rechteck-Objekt."));
    m_rect->setProperty(QStringLiteral("Left"), QVariant::fromValue<int>(rect.Left));
    m_rect->setProperty(QStringLiteral("Top"), QVariant::fromValue<int>(rect.Top));
    m_rect->setProperty(QStringLiteral("Width"), QVariant::fromValue<int>(rect.Width));
    m_rect->setProperty(QStringLiteral("Height"), QVariant::fromValue<int>(rect.Height));
    AutomationArgs args{AutomationArg::byReference(objectToVariant(m_rect))};
    reader().call(QStringLiteral("setScanRect"), args);
}

AutomationObjectPtr ReaderSession::scanBarcodes(const QString &file)
{
    AutomationArgs args{AutomationArg::byValue(file)};
    return callForObject(reader(), QStringLiteral("scanBarcodes"), args);
}

AutomationObject &ReaderSession::reader()
{
    if (!m_reader)
        throw AppError(QStringLiteral("Es wurde noch kein Barcode-Leser erzeugt."));
    return *m_reader;
}

std::int32_t ReaderSession::count(AutomationObject &list)
{
    return readInt32(list, QStringLiteral("Count"));
}

AutomationObjectPtr ReaderSession::get(AutomationObject &list, std::int32_t index)
{
    AutomationArgs args{AutomationArg::byValue(QVariant::fromValue<int>(index))};
    return callForObject(list, QStringLiteral("get"), args);
}

TAreaRect ReaderSession::positionOf(AutomationObject &barcode)
{
    AutomationArgs none;
    AutomationObjectPtr position = callForObject(barcode, QStringLiteral("Position"), none);
    TAreaRect r;
    r.Left = readInt32(*position, QStringLiteral("Left"));
    r.Top = readInt32(*position, QStringLiteral("Top"));
    r.Width = readInt32(*position, QStringLiteral("Width"));
    r.Height = readInt32(*position, QStringLiteral("Height"));
    return r;
}

QString ReaderSession::dataOf(AutomationObject &barcode)
{
    AutomationArgs none;
    return barcode.callString(QStringLiteral("Data"), none);
}

std::int32_t ReaderSession::typeOf(AutomationObject &barcode)
{
    return readInt32(barcode, QStringLiteral("BarcodeType"));
}

std::int32_t ReaderSession::directionOf(AutomationObject &barcode)
{
    // A component that lacks Direction answers with AutomationError, which is read as 0, unknown.
    try {
        return readInt32(barcode, QStringLiteral("Direction"));
    } catch (const AutomationError &) {
        return 0;
    }
}

std::optional<double> ReaderSession::skewOf(AutomationObject &barcode)
{
    try {
        AutomationArgs none;
        const QVariant v = barcode.call(QStringLiteral("Skew"), none);
        bool ok = false;
        const double skew = v.toDouble(&ok);
        // An answer that does not convert to a number counts as no skew.
        return ok ? std::optional<double>(skew) : std::nullopt;
    } catch (const AutomationError &) {
        return std::nullopt;
    }
}
