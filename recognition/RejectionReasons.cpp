/*
 * Decides, for each code a widened open scan found, which of the area's settings would have
 * refused it, and builds the German lines shown for that. JudgeFoundCode checks position first and
 * then type, either of which ends the judging, and otherwise gathers every further failing
 * setting, falling back to NotRead when none fails. JudgeOpenScan calls the supplied scan with the
 * area's quiet zone and, only when that explains nothing, again with none. Data is first recast by
 * DataAsAreaReports, so that length, digit and pattern checks see what the area would have
 * reported.
 */
#include "RejectionReasons.h"

#include "CodeRules.h"
#include "U_Types.h"
#include "U_misc.h"
#include "BarcodePattern.h"
#include "ReaderSettings.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

using namespace BarcodeFlag;

// Tests each table index by the flag convert(i, true) gives for it, so names come out in table
// order; flags in mask that no index yields are ignored, so a mask holding only such flags reads
// as none.
QString maskNames(std::int32_t mask, const QStringList &names, std::int32_t (*convert)(std::int32_t, bool),
                  const QString &none)
{
    QStringList set;
    for (int i = 0; i < names.size(); ++i)
        if (mask & convert(i, true))
            set << names[i];
    return set.isEmpty() ? none : set.join(QStringLiteral(", "));
}

QString degrees(double value)
{
    // One decimal, German comma; whole numbers without it.
    const double rounded = std::round(value * 10.0) / 10.0;
    QString text = QString::number(rounded, 'f', rounded == std::floor(rounded) ? 0 : 1);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

// How far the code reaches past each side of the area, in pixels.
QString overhang(const TAreaRect &area, const TAreaRect &code)
{
    QStringList sides;
    // Only positive amounts are named, so a code wholly inside the area gives an empty text.
    const auto add = [&](std::int64_t by, const char *side) {
        if (by > 0)
            sides << QStringLiteral("%1 Pixel %2").arg(by).arg(QLatin1String(side));
    };
    // Example: area Left 100, Width 200 and code Left 80, Width 260 give 20 Pixel links and 40
    // Pixel rechts (340 minus 300).
    add(std::int64_t(area.Left) - code.Left, "links");
    add(std::int64_t(area.Top) - code.Top, "oben");
    add(std::int64_t(code.Left) + code.Width - (std::int64_t(area.Left) + area.Width), "rechts");
    add(std::int64_t(code.Top) + code.Height - (std::int64_t(area.Top) + area.Height), "unten");
    return sides.join(QStringLiteral(", "));
}

bool touches(const TAreaRect &a, const TAreaRect &b)
{
    // A scan-line reading can come back as a box of no height: it still lies
    // somewhere, so it counts as a line.
    const std::int64_t bw = std::max<std::int64_t>(b.Width, 1), bh = std::max<std::int64_t>(b.Height, 1);
    // The overlap test is strict, so a code that only meets the area's edge, with b.Left equal to
    // a.Left + a.Width, does not touch it.
    return std::int64_t(b.Left) < std::int64_t(a.Left) + a.Width && std::int64_t(b.Left) + bw > a.Left
           && std::int64_t(b.Top) < std::int64_t(a.Top) + a.Height && std::int64_t(b.Top) + bh > a.Top;
}

bool inside(const TAreaRect &a, const TAreaRect &b)
{
    // Edges may coincide, so a code exactly the size of the area counts as inside; the zero-height
    // widening of touches is not applied here.
    return b.Left >= a.Left && b.Top >= a.Top
           && std::int64_t(b.Left) + b.Width <= std::int64_t(a.Left) + a.Width
           && std::int64_t(b.Top) + b.Height <= std::int64_t(a.Top) + a.Height;
}

TAreaRect grown(const TAreaRect &r, std::int32_t by)
{
    // Lets the two open scans' positions of the same code drift by a few pixels and still match.
    return {r.Left - by, r.Top - by, r.Width + 2 * by, r.Height + 2 * by};
}

// A type the table does not name still says what it is.
QString typeName(std::int32_t type)
{
    const QString name = BarcodeTypeName(type);
    return name.isEmpty() ? QStringLiteral("Typ %1").arg(type) : name;
}

QString refusedLine(const JudgedCode &judged)
{
    // All reasons are joined, so a code refused for several settings shows each of them on one
    // line.
    return typeName(judged.code.BarcodeType) + QLatin1Char(' ') + judged.data + QStringLiteral(" abgelehnt: ")
           + judged.reasons();
}

} // namespace

QString TypeMaskNames(std::int32_t mask)
{
    return maskNames(mask, barcodeTypeNames(), ConvertBarcodeType, QStringLiteral("kein Typ"));
}

QString DirectionMaskNames(std::int32_t mask)
{
    return maskNames(mask, directionNames(), ConvertDirection, QStringLiteral("keine Richtung"));
}

QString DataAsAreaReports(const TOCRField &area, std::int32_t type, const QString &openData)
{
    // The reader's own rules, so that a refused code reads as the area would
    // have reported it.
    CodeRules::Presentation p;
    p.code39Checksum = area.Code39Checksum;
    p.showCheckDigit = area.ShowCheckDig;
    p.extendedCode39 = area.ExtendedC39;
    p.code39StartStop = area.Code39StartStop;
    p.convertUpceToEan13 = area.ConvertUPCE;
    // When presentedData yields nothing under the area's rules, the second try drops only the Code
    // 39 check, and if that also yields nothing the open reading is used unchanged.
    if (const std::optional<QString> data = CodeRules::presentedData(type, openData, p))
        return *data;
    // A Code 39 whose check character fails keeps it (the reason names the
    // check); a check digit the open scan let through stays as read.
    p.code39Checksum = false;
    return CodeRules::presentedData(type, openData, p).value_or(openData);
}

std::optional<JudgedCode> JudgeFoundCode(const TOCRField &area, const TAreaRect &areaRect, const FoundBarcode &code,
                                         bool quietZoneRefuses)
{
    // A code that does not touch the area lies elsewhere in the widened scan and produces no line.
    if (!touches(areaRect, code.Position))
        return std::nullopt;
    JudgedCode judged;
    judged.code = code;
    judged.data = DataAsAreaReports(area, code.BarcodeType, code.Data);
    const QString &data = judged.data;
    QList<Rejection> &out = judged.rejections;

    // A code the area cuts is not in its scan at all; its settings say nothing.
    if (!inside(areaRect, code.Position)) {
        // Outside ends the judging at once, so the list holds only this cause and position
        // outranks every setting.
        out << Rejection{RejectionCause::Outside, QStringLiteral("ragt über den Bereich hinaus (%1)")
                                                      .arg(overhang(areaRect, code.Position))};
        judged.line = refusedLine(judged);
        return judged;
    }
    // Type is tested by mask overlap; a mismatch also ends the judging, and its line is built here
    // with the open reading code.Data and no refusal wording.
    if (!(area.BCType & code.BarcodeType)) {
        out << Rejection{RejectionCause::Type, QStringLiteral("%1 gefunden, eingestellt ist %2")
                                                   .arg(typeName(code.BarcodeType), TypeMaskNames(area.BCType))};
        judged.line = typeName(code.BarcodeType) + QLatin1Char(' ') + code.Data + QStringLiteral(" gefunden, eingestellt ist ")
                      + TypeMaskNames(area.BCType);
        return judged;
    }

    // A direction of 0 is never held against the area; from here on, reasons accumulate instead of
    // ending the judging.
    if (code.Direction != 0 && !(area.BCDirection & code.Direction))
        out << Rejection{RejectionCause::Direction, QStringLiteral("Richtung %1, eingestellt ist %2")
                                                        .arg(DirectionMaskNames(code.Direction),
                                                             DirectionMaskNames(area.BCDirection))};
    // Without a skew value no tilt rejection is possible; the bound comes from a ReaderSettings
    // holding only this SkewTolerance, and a tilt equal to the bound already refuses the code.
    if (code.Skew) {
        ReaderSettings limit;
        limit.SkewTolerance = area.SkewTolerance;
        const double bound = limit.skewLimitDegrees();
        if (std::abs(*code.Skew) >= bound)
            out << Rejection{RejectionCause::Skew, QStringLiteral("Schräglage %1 Grad nicht unter %2 (Skew Tolerance)")
                                                       .arg(degrees(std::abs(*code.Skew)), degrees(bound))};
    }
    if (quietZoneRefuses)
        out << Rejection{RejectionCause::QuietZone,
                         QStringLiteral("freier Rand vor oder nach dem Code schmaler als %1 Module (Quiet Zone)")
                             .arg(area.QuietZone)};
    // The check runs on code.Data, the reading as the open scan returned it, not on the recast
    // data.
    if (code.BarcodeType == Code39 && area.Code39Checksum && !CodeRules::code39CheckOk(code.Data))
        out << Rejection{RejectionCause::Checksum,
                         QStringLiteral("Prüfzeichen falsch (Code-39 Checksum eingeschaltet)")};

    // Numeric, length and pattern are tested on the recast data, so they count characters as the
    // area would report them.
    if (area.Numeric && !CodeRules::allDigits(data))
        out << Rejection{RejectionCause::Numeric, QStringLiteral("nicht nur Ziffern (Numeric Barcode eingeschaltet)")};
    // Patch codes skip the length check. Example: MinLen 4, MaxLen 10 and a 12-character reading
    // give "Länge 12 nicht in 4..10".
    if (code.BarcodeType != Patch && (data.size() < area.MinLen || data.size() > area.MaxLen))
        out << Rejection{RejectionCause::Length,
                         QStringLiteral("Länge %1 nicht in %2..%3").arg(data.size()).arg(area.MinLen).arg(area.MaxLen)};
    if (!BarcodePattern::matches(area.Pattern, data))
        out << Rejection{RejectionCause::Pattern, QStringLiteral("passt nicht zum Muster \"%1\"").arg(area.Pattern)};

    // Nothing in the settings refuses it, yet the area's own scan missed it:
    // the open scan reads a margin around the area and every tilt.
    if (out.isEmpty())
        out << Rejection{RejectionCause::NotRead,
                         QStringLiteral("im Bereich nicht gelesen, nur mit Rand um den Bereich oder stärker gedreht "
                                        "(Bereich größer ziehen, Quiet Zone %1 oder Skew Tolerance prüfen)")
                             .arg(area.QuietZone)};
    judged.line = refusedLine(judged);
    return judged;
}

QString JudgedCode::reasons() const
{
    QStringList texts;
    for (const Rejection &r : rejections)
        texts << r.reason;
    return texts.join(QStringLiteral("; "));
}

QList<JudgedCode> JudgeOpenScan(const TOCRField &area, const TAreaRect &areaRect, const OpenScan &scan)
{
    // The first scan always runs, and its raw list is kept to recognise the same codes in the
    // second scan.
    const QList<FoundBarcode> withZone = scan(OpenQuietZone::Area);
    QList<JudgedCode> judged;
    for (const FoundBarcode &code : withZone)
        if (auto j = JudgeFoundCode(area, areaRect, code))
            judged << *j;
    // Only the first cause counts, and Outside or NotRead tells nothing about a setting; first()
    // is safe because JudgeFoundCode always adds at least one rejection.
    const bool explained = std::any_of(judged.begin(), judged.end(), [](const JudgedCode &j) {
        const RejectionCause first = j.rejections.first().cause;
        return first != RejectionCause::Outside && first != RejectionCause::NotRead;
    });
    // No second scan runs when a setting already explains a code or when the area asks for no
    // quiet zone, so the lambda runs at most twice.
    if (explained || area.QuietZone <= 0)
        return judged;

    QList<JudgedCode> refusedForZone;
    for (const FoundBarcode &code : scan(OpenQuietZone::None)) {
        // Already seen means the same type and data and a position touching the earlier box grown
        // by 4 pixels on each side; an earlier box at Left 100, Width 50 matches a new box that
        // starts before 154 and ends after 96.
        const bool seenBefore = std::any_of(withZone.begin(), withZone.end(), [&](const FoundBarcode &o) {
            return o.BarcodeType == code.BarcodeType && o.Data == code.Data
                   && touches(grown(o.Position, 4), code.Position);
        });
        // Codes only partly in the area are skipped, so only codes lying within it are blamed on
        // the quiet zone.
        if (seenBefore || !inside(areaRect, code.Position))
            continue;
        if (auto j = JudgeFoundCode(area, areaRect, code, true))
            refusedForZone << *j;
    }
    // The quiet-zone codes come first, followed by every code judged from the first scan,
    // including those outside the area or not read.
    return refusedForZone + judged;
}

QString RejectionText(const QList<JudgedCode> &judged)
{
    QString text;
    for (const JudgedCode &j : judged)
        text += j.line + QStringLiteral("\r\n");
    return text.isEmpty() ? NoBarcodeFoundText : text;
}

QString RejectionText(const TOCRField &area, const TAreaRect &areaRect, const QList<FoundBarcode> &openScan)
{
    // Judges one list without the quiet-zone retry, so no code here is ever refused for QuietZone.
    QList<JudgedCode> judged;
    for (const FoundBarcode &code : openScan)
        if (auto j = JudgeFoundCode(area, areaRect, code))
            judged << *j;
    return RejectionText(judged);
}
