/*
 * Turns requests and answers into compact JSON and back: encodeRequest on the caller's side pairs
 * with decodeRequest in the helper, and encodeResults or encodeError there pair with decodeAnswer.
 * Decoding checks each field it needs and raises AppError at the first bad one, so a half-read
 * request or answer never reaches the code that uses it.
 */
#include "ReaderProtocol.h"

#include "AppError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

const QString Malformed = QStringLiteral("Der Barcode-Leser hat eine ungültige Antwort gegeben.");

bool toInt(const QJsonValue &v, int &out)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // Only whole numbers within int32 pass: 7 and -3 do, but 2.5 and 3e9 do not; NaN fails the
    // range test because its comparisons are false.
    if (!(d >= INT32_MIN && d <= INT32_MAX) || d != std::floor(d))
        return false;
    out = static_cast<int>(d);
    return true;
}

} // namespace

namespace ReaderProtocol {

QByteArray encodeRequest(const Request &request)
{
    QJsonObject o;
    o.insert(QStringLiteral("file"), request.file);
    o.insert(QStringLiteral("page"), request.page);
    if (request.rect) {
        const QRect &r = *request.rect;
        // A rectangle travels as [left, top, width, height], the order in which decodeRequest
        // reads it back; without a rectangle, the key is left out.
        o.insert(QStringLiteral("rect"), QJsonArray{r.left(), r.top(), r.width(), r.height()});
    }
    o.insert(QStringLiteral("settings"), request.settings.toJson());
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

Request decodeRequest(const QByteArray &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        throw AppError(QStringLiteral("Ungültige Anfrage an den Barcode-Leser."));
    const QJsonObject o = doc.object();
    Request r;
    if (!o.value(QStringLiteral("file")).isString())
        throw AppError(QStringLiteral("Ungültige Anfrage an den Barcode-Leser."));
    r.file = o.value(QStringLiteral("file")).toString();
    const QJsonValue page = o.value(QStringLiteral("page"));
    // A missing page keeps Request's default of 1; a page that is present must be a whole number.
    if (!page.isUndefined() && !toInt(page, r.page))
        throw AppError(QStringLiteral("Ungültige Anfrage an den Barcode-Leser."));
    const QJsonValue rect = o.value(QStringLiteral("rect"));
    if (!rect.isUndefined()) {
        // Anything but an array reads as an empty one here and is then refused by the size test.
        const QJsonArray a = rect.toArray();
        int v[4] = {};
        if (a.size() != 4)
            throw AppError(QStringLiteral("Ungültige Anfrage an den Barcode-Leser."));
        for (int i = 0; i < 4; ++i)
            if (!toInt(a[i], v[i]))
                throw AppError(QStringLiteral("Ungültige Anfrage an den Barcode-Leser."));
        r.rect = QRect(v[0], v[1], v[2], v[3]);
    }
    // A missing or non-object settings value reads as an empty object, which leaves every setting
    // at its default.
    r.settings = ReaderSettings::fromJson(o.value(QStringLiteral("settings")).toObject());
    return r;
}

QByteArray encodeResults(const QList<BarcodeResult> &results)
{
    QJsonArray list;
    for (const BarcodeResult &r : results) {
        list.append(QJsonObject{
            {QStringLiteral("type"), r.BarcodeType},
            {QStringLiteral("data"), r.Data},
            {QStringLiteral("position"),
             QJsonArray{r.Position.left(), r.Position.top(), r.Position.width(), r.Position.height()}},
            {QStringLiteral("direction"), r.Direction},
            {QStringLiteral("skew"), r.Skew},
        });
    }
    // Results go under a "results" key, the key that decodeAnswer requires to hold an array.
    return QJsonDocument(QJsonObject{{QStringLiteral("results"), list}}).toJson(QJsonDocument::Compact);
}

QByteArray encodeError(const QString &message)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("error"), message}}).toJson(QJsonDocument::Compact);
}

QList<BarcodeResult> decodeAnswer(const QByteArray &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        throw AppError(Malformed);
    const QJsonObject o = doc.object();
    // An error text takes precedence over any results in the same answer.
    if (o.value(QStringLiteral("error")).isString())
        throw AppError(o.value(QStringLiteral("error")).toString());
    if (!o.value(QStringLiteral("results")).isArray())
        throw AppError(Malformed);
    QList<BarcodeResult> out;
    for (const QJsonValue &v : o.value(QStringLiteral("results")).toArray()) {
        // A result that is not an object reads as empty and fails the checks below.
        const QJsonObject r = v.toObject();
        const QJsonArray p = r.value(QStringLiteral("position")).toArray();
        BarcodeResult b;
        int pos[4] = {};
        if (!toInt(r.value(QStringLiteral("type")), b.BarcodeType) || !r.value(QStringLiteral("data")).isString()
            || p.size() != 4 || !toInt(r.value(QStringLiteral("direction")), b.Direction))
            throw AppError(Malformed);
        for (int i = 0; i < 4; ++i)
            if (!toInt(p[i], pos[i]))
                throw AppError(Malformed);
        b.Data = r.value(QStringLiteral("data")).toString();
        b.Position = QRect(pos[0], pos[1], pos[2], pos[3]);
        // Skew is not checked: when it is missing or is not a number, it reads as 0.
        b.Skew = r.value(QStringLiteral("skew")).toDouble();
        out.append(b);
    }
    return out;
}

} // namespace ReaderProtocol
