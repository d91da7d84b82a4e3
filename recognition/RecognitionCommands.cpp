/*
 * Runs the reader component for one area, for an area's data alone, or for a whole page, and hands
 * what it finds to the window's callbacks. Each command sets the settings object first, then
 * creates the reader, then sets any scan rectangle, then scans; ScanArea keeps that order for both
 * area commands. When an area scan reads nothing, RecogniseArea gives JudgeOpenScan a lambda that
 * rescans a widened rectangle with open filters, so the judging code decides whether one or two
 * extra scans run. Failures are not caught here; CaptureError turns what a command raised into
 * text.
 */
#include "RecognitionCommands.h"

#include "AppError.h"
#include "AreaGeometry.h"
#include "ReaderSession.h"
#include "ReaderSettingsMapping.h"
#include "RejectionReasons.h"
#include "U_Types.h"

QString RecognitionErrorText(const QString &error)
{
    return QStringLiteral("Fehler bei der Barcode-Erkennung:\r\n") + error + QStringLiteral("\r\n\r\n")
           + QStringLiteral("Bitte prüfen Sie, ob die Barcode-Komponente installiert ist.");
}

std::optional<QString> CaptureError(const std::function<void()> &work)
{
    try {
        work();
    } catch (...) {
        return ErrorText(std::current_exception());
    }
    return std::nullopt;
}

namespace {

// One scan of an area with its own settings on the given page. The settings
// object stays set up, page included, for a second scan that follows.
AutomationObjectPtr ScanArea(ReaderSession &session, const TOCRField &field, const TAreaRect &rect,
                             const QString &file, int page)
{
    ApplyAreaSettings(session.settings(), field);
    // The open scan in RecogniseArea does not set PageNumber again and relies on this value
    // staying on the settings object.
    session.settings().setProperty(QStringLiteral("PageNumber"), page);
    // Created after all properties are set and before the scan rectangle, the same order the open
    // scan and RecognisePage follow.
    session.createReader();
    session.setScanRect(rect);
    return session.scanBarcodes(file);
}

} // namespace

QString ResultLine(const QString &data, const QString &areaText)
{
    return data + QStringLiteral(" (") + areaText + QStringLiteral(")\r\n");
}

void RecogniseArea(ReaderSession &session, const TOCRField &field, const QString &areaText, QSize documentSize,
                   const QString &file, int page, const std::function<void(const QString &)> &showResult)
{
    const TAreaRect rect = AreaTextToRect(areaText, documentSize.width(), documentSize.height());
    const AutomationObjectPtr list = ScanArea(session, field, rect, file, page);

    QString text;
    showResult(text);
    const std::int32_t n = ReaderSession::count(*list);
    for (std::int32_t i = 0; i < n; ++i) {
        const AutomationObjectPtr barcode = ReaderSession::get(*list, i);
        const TAreaRect p = ReaderSession::positionOf(*barcode);
        // The found position is turned back into coordinate text against the same page size that
        // areaText was converted with.
        const QString position =
            RectToAreaText(p.Left, p.Top, p.Width, p.Height, documentSize.width(), documentSize.height());
        // Example: data 4006381333931 gives "4006381333931 (" plus the position text, ")" and CR
        // LF, appended to the running text.
        text += ResultLine(ReaderSession::dataOf(*barcode), position);
        showResult(text);
    }
    // One read is enough to end the command; the rejection search runs only when the area produced
    // nothing.
    if (n > 0)
        return;

    // Nothing read: a second scan with the filters open around the area tells
    // the administrator what is there and which setting refused it.
    const TAreaRect openRect = OpenScanRect(rect, documentSize);
    // Captures session, field and openRect by reference; JudgeOpenScan may call it once with the
    // area's quiet zone and again with none, and each call rebuilds the reader from fresh open
    // settings.
    const auto openScan = [&](OpenQuietZone quietZone) {
        ApplyOpenSettings(session.settings(), field, quietZone);
        session.createReader();
        session.setScanRect(openRect);
        const AutomationObjectPtr open = session.scanBarcodes(file);
        QList<FoundBarcode> found;
        const std::int32_t m = ReaderSession::count(*open);
        for (std::int32_t i = 0; i < m; ++i) {
            const AutomationObjectPtr barcode = ReaderSession::get(*open, i);
            FoundBarcode code;
            code.Position = ReaderSession::positionOf(*barcode);
            code.Data = ReaderSession::dataOf(*barcode);
            code.BarcodeType = ReaderSession::typeOf(*barcode);
            code.Direction = ReaderSession::directionOf(*barcode);
            code.Skew = ReaderSession::skewOf(*barcode);
            found << code;
        }
        return found;
    };
    // The judged list replaces the empty result text; an empty list becomes NoBarcodeFoundText
    // inside RejectionText.
    showResult(RejectionText(JudgeOpenScan(field, rect, openScan)));
}

QStringList ReadAreaData(ReaderSession &session, const TOCRField &field, const QString &areaText, QSize documentSize,
                         const QString &file, int page)
{
    const TAreaRect rect = AreaTextToRect(areaText, documentSize.width(), documentSize.height());
    // Unlike RecogniseArea, no open scan follows when nothing is read; the empty list is the
    // result.
    const AutomationObjectPtr list = ScanArea(session, field, rect, file, page);
    QStringList data;
    const std::int32_t n = ReaderSession::count(*list);
    for (std::int32_t i = 0; i < n; ++i)
        data << ReaderSession::dataOf(*ReaderSession::get(*list, i));
    return data;
}

void RecognisePage(ReaderSession &session, const QString &file, int page,
                   const std::function<void(const QString &)> &showResult,
                   const std::function<void(const FoundBarcode &)> &mark)
{
    ApplyPageSettings(session.settings());
    // PageNumber goes on after ApplyPageSettings, and no scan rectangle is set, so the reader
    // looks at the whole page.
    session.settings().setProperty(QStringLiteral("PageNumber"), page);
    session.createReader();
    const AutomationObjectPtr list = session.scanBarcodes(file);
    // The box is cleared only after the scan has returned, so a failing scan leaves the previous
    // text in place.
    showResult(QString());
    const std::int32_t n = ReaderSession::count(*list);
    for (std::int32_t i = 0; i < n; ++i) {
        const AutomationObjectPtr barcode = ReaderSession::get(*list, i);
        FoundBarcode found;
        found.Position = ReaderSession::positionOf(*barcode);
        found.Data = ReaderSession::dataOf(*barcode);
        found.BarcodeType = ReaderSession::typeOf(*barcode);
        found.Direction = ReaderSession::directionOf(*barcode);
        found.Skew = ReaderSession::skewOf(*barcode);
        found.ModuleWidth = ReaderSession::moduleWidthOf(*barcode);
        mark(found);
    }
    // Found codes go to mark, not to the result text, so the text stays empty unless nothing was
    // found.
    if (n == 0)
        showResult(NoBarcodeFoundText);
}
