/*
 * Builds each check page from (type, damage, index) alone. page() seeds one generator from the
 * three, makes the code's data, renders the code at DrawDpi and turns it onto a white sheet. The
 * sheet then goes either to photo(), for the camera families, or through scaling to the target
 * resolution and one scanner-like filter. The generator is drawn from in a fixed order through all
 * these steps, so adding, removing or reordering a draw in any step changes every later value of
 * that page. write() picks the file form from the Page's damage and stored JPEG bytes, and the
 * filters are also usable on their own.
 */
#include "RenderedPageSet.h"

#include "AppError.h"
#include "BarcodeRenderer.h"
#include "PageFile.h"
#include "U_misc.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace RenderedPageSet {

namespace {

using namespace BarcodeFlag;

// Codes are drawn at four times the finest resolution of the set, so that
// module widths in millimetres fall on fractions of a pixel after scaling,
// as they do on a real scan.
constexpr int DrawDpi = 1200;

// Inches to pixels at the drawing resolution, rounded: px(0.3) is 360 and px(0.6) is 720.
int px(double inches) { return static_cast<int>(std::lround(inches * DrawDpi)); }

QString randomText(QRandomGenerator &rng, const char *alphabet, int minLen, int maxLen)
{
    // bounded(k) yields 0..k-1, so the length is uniform over minLen..maxLen inclusive; maxLen
    // must not be below minLen.
    const int n = minLen + static_cast<int>(rng.bounded(maxLen - minLen + 1));
    // Each character is picked uniformly from the alphabet, which must not be empty.
    const int size = static_cast<int>(std::strlen(alphabet));
    QString s;
    for (int i = 0; i < n; ++i)
        s += QLatin1Char(alphabet[rng.bounded(size)]);
    return s;
}

QString digits(QRandomGenerator &rng, int n) { return randomText(rng, "0123456789", n, n); }

QChar gtinCheck(const QString &body)
{
    // The GTIN rule weights the rightmost body digit by 3, then alternates 1 and 3. For body
    // 1234567: 7·3+6+5·3+4+3·3+2+1·3 = 60, giving check 0.
    int sum = 0;
    for (qsizetype i = 0; i < body.size(); ++i)
        sum += (body[body.size() - 1 - i].unicode() - '0') * (i % 2 == 0 ? 3 : 1);
    // The outer % 10 turns a sum that is already a multiple of ten into '0' rather than the
    // character after '9'.
    return QChar(u'0' + (10 - sum % 10) % 10);
}

// The UPC-A number a UPC-E body (number system + six digits) stands for, without check digit.
QString upceExpanded(const QString &e)
{
    // The last UPC-E digit chooses where the suppressed zeros go; every branch yields 11 digits.
    // For example, 0123453 ends in 3 and expands to 0 123 00000 45.
    const QString ns = e.left(1), d = e.mid(1, 6);
    switch (d[5].unicode()) {
    case '0': case '1': case '2': return ns + d.left(2) + d[5] + QStringLiteral("0000") + d.mid(2, 3);
    case '3': return ns + d.left(3) + QStringLiteral("00000") + d.mid(3, 2);
    case '4': return ns + d.left(4) + QStringLiteral("00000") + d[4];
    default: return ns + d.left(5) + QStringLiteral("0000") + d[5];
    }
}

// The data handed to the renderer and the data the reader reports.
std::pair<QString, QString> makeData(std::int32_t type, QRandomGenerator &rng)
{
    // The first value is what the renderer draws, the second what the reader reports; they differ
    // only where a check digit or start/stop letters are involved.
    switch (type) {
    case Code39: {
        const QString s = randomText(rng, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-.", 2, 16);
        return {s, s};
    }
    case Code128: {
        // A leading digit followed by 1 to 22 characters, so 2 to 23 in all.
        QString s = randomText(rng, "0123456789", 1, 1)
                    + randomText(rng, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-./:+#", 1, 22);
        return {s, s};
    }
    case Interleaved25: {
        // Interleaved 2 of 5 encodes digits in pairs, so the length is even: 2·(2..10), which is 4
        // to 20.
        const QString s = digits(rng, 2 * (2 + static_cast<int>(rng.bounded(9))));
        return {s, s};
    }
    case Industrial25: {
        const QString s = digits(rng, 3 + static_cast<int>(rng.bounded(10)));
        return {s, s};
    }
    case Codabar: {
        const QString body = randomText(rng, "0123456789-$:/.+", 3, 16);
        const QString ends = QStringLiteral("ABCD");
        // The renderer gets random start and stop letters from A to D; the reported data is the
        // body without them.
        return {ends[rng.bounded(4)] + body + ends[rng.bounded(4)], body};
    }
    case Ean8: {
        const QString b = digits(rng, 7);
        return {b, b + gtinCheck(b)};
    }
    case Ean13: {
        // The first digit is 1 to 9, and 11 more digits follow, giving a 12-digit body.
        const QString b = QString::number(1 + rng.bounded(9)) + digits(rng, 11);
        return {b, b + gtinCheck(b)};
    }
    case UpcA: {
        const QString b = digits(rng, 11);
        return {b, b + gtinCheck(b)};
    }
    case UpcE: {
        // Only numbers whose zeros UPC-E can suppress have a UPC-E form.
        QString b;
        // Rejects a last digit of 5 to 9 with a zero before it, a last digit of 4 with a zero in
        // the fourth position, and a last digit of 3 with a third digit of 2 or less. The number
        // system is always 0.
        do
            b = QStringLiteral("0") + digits(rng, 6);
        while ((b[6] >= u'5' && b[5] == u'0') || (b[6] == u'4' && b[4] == u'0') || (b[6] == u'3' && b[3] <= u'2'));
        // The check digit is computed over the expanded UPC-A number, not over the seven UPC-E
        // digits.
        return {b, b + gtinCheck(upceExpanded(b))};
    }
    case Patch: {
        const QString names = QStringLiteral("12346T");
        const QString s(names[rng.bounded(6)]);
        return {s, s};
    }
    case Pdf417:
    // Any type not named above also lands here: 5 to 80 characters, spaces included.
    default: {
        const QString s = randomText(rng, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -./:", 5, 80);
        return {s, s};
    }
    }
}

int targetDpi(Damage d)
{
    // Every photo family falls to the default and gets 200 dpi; the other scanner damages get 300.
    switch (d) {
    case Damage::Dpi150: return 150;
    case Damage::Dpi200:
    case Damage::Phone: return 200;
    default: return isPhoto(d) ? 200 : 300;
    }
}

double tiltOf(Damage d)
{
    // Only the magnitude; page() gives the tilt its sign.
    switch (d) {
    case Damage::Tilt5: return 5;
    case Damage::Tilt15: return 15;
    case Damage::Tilt30: return 30;
    case Damage::Tilt44: return 44;
    case Damage::TiltPhone: return 22; // at most, and the slant turns the bars a few degrees more
    default: return 0;
    }
}

// Works on 8-bit grey images only, because each pixel is read and written as one byte of the scan
// line. f receives x, y and the old grey value, and its result is clamped to 0..255. The input is
// left unchanged.
QImage mapGrey(const QImage &img, const std::function<int(int, int, int)> &f)
{
    QImage out = img.copy();
    for (int y = 0; y < out.height(); ++y) {
        uchar *p = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x)
            p[x] = static_cast<uchar>(std::clamp(f(x, y, p[x]), 0, 255));
    }
    return out;
}

QByteArray encodeJpeg(const QImage &grey, int quality, int dpi)
{
    QImage img = grey;
    // Dots per inch to dots per metre: 300 / 0.0254 gives 11811.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(img))
        throw AppError(QStringLiteral("JPEG: %1").arg(writer.errorString()));
    return bytes;
}

QImage decodeJpeg(const QByteArray &bytes)
{
    QImage img = QImage::fromData(bytes, "jpeg");
    // Raises AppError rather than return an empty image.
    if (img.isNull())
        throw AppError(QStringLiteral("JPEG could not be decoded."));
    // Converted so that mapGrey and the filters can index one byte per pixel.
    return img.convertToFormat(QImage::Format_Grayscale8);
}

// A phone held over the page: the page's corners land off a rectangle, the
// picture is a little turned, and light falls off across it.
// The picture with its corners moved from `from` to `to`, on a background of
// the given grey where the picture no longer covers it.
QImage warped(const QImage &picture, const QPolygonF &from, const QPolygonF &to, int background)
{
    QTransform t;
    // When no projective map takes one quad to the other, the picture is returned unmoved.
    if (!QTransform::quadToQuad(from, to, t))
        return picture;
    // Same size as the input; the parts the moved picture no longer covers keep the background
    // grey.
    QImage out(picture.size(), QImage::Format_Grayscale8);
    out.fill(background);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(t);
    p.drawImage(QPoint(0, 0), picture);
    return out;
}

QImage phoneView(const QImage &page, QRandomGenerator &rng)
{
    const double w = page.width(), h = page.height();
    // Each call draws afresh, so every corner moves inward by its own 2 % to 8 %. For a width of
    // 1000 that is 20 to 80 px.
    const auto jitter = [&](double size) { return size * (0.02 + 0.06 * rng.generateDouble()); };
    QPolygonF from, to;
    from << QPointF(0, 0) << QPointF(w, 0) << QPointF(w, h) << QPointF(0, h);
    to << QPointF(jitter(w), jitter(h)) << QPointF(w - jitter(w), jitter(h)) << QPointF(w - jitter(w), h - jitter(h))
       << QPointF(jitter(w), h - jitter(h));
    // A light grey, as of a surface around the page.
    return warped(page, from, to, 235);
}

// Sensor noise: Gaussian, sigma in grey levels.
QImage sensorNoise(const QImage &grey, double sigma, std::uint32_t seed)
{
    QRandomGenerator rng(seed);
    return mapGrey(grey, [&](int, int, int v) {
        // Box–Muller: u1 is kept above zero so that the log stays finite. Because the generator is
        // seeded, the same seed gives the same noise.
        const double u1 = std::max(1e-12, rng.generateDouble()), u2 = rng.generateDouble();
        return v + static_cast<int>(std::lround(sigma * std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2)));
    });
}

// The label seen at a slant: one side of the picture is further from the lens.
QImage slantView(const QImage &sheet, QRandomGenerator &rng)
{
    const double w = sheet.width(), h = sheet.height();
    // The far side shrinks by 6 % to 15 % of its length at each end.
    const double k = 0.06 + 0.09 * rng.generateDouble();
    QPolygonF from, to;
    from << QPointF(0, 0) << QPointF(w, 0) << QPointF(w, h) << QPointF(0, h);
    // Picks which edge shrinks: top, bottom, left or right.
    switch (rng.bounded(4)) {
    case 0: to << QPointF(k * w, 0) << QPointF(w - k * w, 0) << QPointF(w, h) << QPointF(0, h); break;
    case 1: to << QPointF(0, 0) << QPointF(w, 0) << QPointF(w - k * w, h) << QPointF(k * w, h); break;
    case 2: to << QPointF(0, k * h) << QPointF(w, 0) << QPointF(w, h) << QPointF(0, h - k * h); break;
    default: to << QPointF(0, 0) << QPointF(w, k * h) << QPointF(w, h - k * h) << QPointF(0, h); break;
    }
    return warped(sheet, from, to, 180);
}

// The label wrapped around a cylinder whose axis runs along the bars, seen
// from the front: modules narrow towards the sides, where the light falls off.
QImage cylinderView(const QImage &sheet, QRandomGenerator &rng)
{
    // A half angle of 30 to 50 degrees, in radians.
    const double halfAngle = (30 + 20 * rng.generateDouble()) * M_PI / 180;
    const double w = sheet.width();
    // Chosen so that the arc 2·radius·halfAngle equals the sheet's width.
    const double radius = w / 2 / halfAngle;
    const int border = px(0.2);
    // The chord the arc shows from the front, plus a border on each side. For w = 1000 at 30
    // degrees: radius ≈ 954.9, chord 954, outW = 954 + 480 = 1434.
    const int outW = static_cast<int>(2 * radius * std::sin(halfAngle)) + 2 * border;
    QImage out(outW, sheet.height(), QImage::Format_Grayscale8);
    const double centre = outW / 2.0;
    for (int y = 0; y < out.height(); ++y) {
        const uchar *src = sheet.constScanLine(y);
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < outW; ++x) {
            // rel is the sine of the angle on the can at this column; past sin(halfAngle) the
            // column lies beyond the label.
            const double rel = (x + 0.5 - centre) / radius;
            if (std::abs(rel) >= std::sin(halfAngle)) {
                dst[x] = 60; // beyond the can's edge
                continue;
            }
            const double theta = std::asin(rel);
            // The arc length from the middle, theta·radius, maps back to a sheet column, so sheet
            // columns near the sides crowd together.
            const int sx = std::clamp(static_cast<int>(w / 2 + theta * radius), 0, sheet.width() - 1);
            // Shading of 1 at the middle falling to 0.55 + 0.45·cos(halfAngle) at the edges.
            dst[x] = static_cast<uchar>(src[sx] * (0.55 + 0.45 * std::cos(theta)));
        }
    }
    return out;
}

// A label somewhere in a larger photo of shelves and boxes.
QImage inPhoto(const QImage &label, QRandomGenerator &rng)
{
    // At least 1280×960 and at least four times the label's width and three times its height, so
    // the label always fits and leaves room around it.
    const int w = std::max(1280, 4 * label.width()), h = std::max(960, 3 * label.height());
    const int lx = static_cast<int>(rng.bounded(w - label.width())), ly = static_cast<int>(rng.bounded(h - label.height()));
    const QRect labelRect(lx, ly, label.width(), label.height());
    const int base = 90 + static_cast<int>(rng.bounded(60));
    QImage field(w, h, QImage::Format_Grayscale8);
    field.fill(0);
    QImage out = mapGrey(field, [&](int x, int y, int) {
        // Integer arithmetic: the grey rises by up to 50 to the right and falls by up to 30
        // downwards from a base of 90 to 149.
        return base + 50 * x / w - 30 * y / h;
    });
    QPainter p(&out);
    for (int i = 0; i < 8; ++i) {
        const QRect r(static_cast<int>(rng.bounded(w)), static_cast<int>(rng.bounded(h)),
                      40 + static_cast<int>(rng.bounded(w / 3)), 20 + static_cast<int>(rng.bounded(h / 4)));
        const int g = 30 + static_cast<int>(rng.bounded(190));
        // Clutter is skipped where it would come within 20 px of the label, so the code's quiet
        // zone stays clear.
        if (!r.intersects(labelRect.adjusted(-20, -20, 20, 20)))
            p.fillRect(r, QColor(g, g, g));
    }
    p.drawImage(labelRect.topLeft(), label);
    p.end();
    return out;
}

// Light falling off strongly across the picture, and a glare spot on the code.
QImage glareLight(const QImage &img, QRandomGenerator &rng)
{
    const double w = img.width(), h = img.height();
    const double angle = 2 * M_PI * rng.generateDouble();
    const double dx = std::cos(angle), dy = std::sin(angle);
    // The extent of the image along the light's direction, so that t spans 0..1 from corner to
    // corner.
    const double span = std::abs(dx) * w + std::abs(dy) * h;
    const double low = 0.35 + 0.2 * rng.generateDouble();
    const double gx = w * (0.35 + 0.3 * rng.generateDouble()), gy = h * (0.35 + 0.3 * rng.generateDouble());
    const double radius = h * (0.12 + 0.12 * rng.generateDouble());
    const double strength = 110 + 90 * rng.generateDouble();
    // Darkens by a factor from low (0.35 to 0.55) up to 1, then adds a Gaussian spot of 110 to 200
    // grey levels. At the spot's centre, ink at 30 under light 0.5 becomes 15 + strength, which
    // mapGrey clamps to 255 at most.
    return mapGrey(img, [&](int x, int y, int v) {
        const double t = ((x - w / 2) * dx + (y - h / 2) * dy) / span + 0.5; // 0 .. 1 along the light's fall
        const double light = low + (1 - low) * std::clamp(t, 0.0, 1.0);
        const double d2 = ((x - gx) * (x - gx) + (y - gy) * (y - gy)) / (2 * radius * radius);
        return static_cast<int>(v * light + strength * std::exp(-d2));
    });
}

} // namespace

// Depends on enumerator order: every value declared from PhotoSmall onwards counts as a photo
// family. Phone comes before it and does not.
bool isPhoto(Damage d) { return d >= Damage::PhotoSmall; }

// Only patch codes are excluded, and only from the photo families; every other type has every
// damage.
bool appliesTo(std::int32_t type, Damage d) { return type != Patch || !isPhoto(d); }

const QList<Damage> &damages()
{
    // All 21 enumerators, in declaration order.
    static const QList<Damage> all = {Damage::Clean,  Damage::Dpi150,     Damage::Dpi200,      Damage::Tilt5,
                                      Damage::Tilt15, Damage::Tilt30,     Damage::Tilt44,      Damage::Blur1,
                                      Damage::Blur2,  Damage::SaltPepper, Damage::Jpeg30,      Damage::LowContrast,
                                      Damage::BilevelG4, Damage::Phone,     Damage::PhotoSmall,  Damage::Glare,
                                      Damage::MotionAlong, Damage::MotionAcross, Damage::Cylinder,
                                      Damage::NoiseJpeg50, Damage::TiltPhone};
    return all;
}

QString damageName(Damage d)
{
    switch (d) {
    case Damage::Clean: return QStringLiteral("clean");
    case Damage::Dpi150: return QStringLiteral("150dpi");
    case Damage::Dpi200: return QStringLiteral("200dpi");
    case Damage::Tilt5: return QStringLiteral("tilt5");
    case Damage::Tilt15: return QStringLiteral("tilt15");
    case Damage::Tilt30: return QStringLiteral("tilt30");
    case Damage::Tilt44: return QStringLiteral("tilt44");
    case Damage::Blur1: return QStringLiteral("blur1");
    case Damage::Blur2: return QStringLiteral("blur2");
    case Damage::SaltPepper: return QStringLiteral("saltpepper");
    case Damage::Jpeg30: return QStringLiteral("jpeg30");
    case Damage::LowContrast: return QStringLiteral("lowcontrast");
    case Damage::BilevelG4: return QStringLiteral("g4");
    case Damage::Phone: return QStringLiteral("phone");
    case Damage::PhotoSmall: return QStringLiteral("small");
    case Damage::Glare: return QStringLiteral("glare");
    case Damage::MotionAlong: return QStringLiteral("motionalong");
    case Damage::MotionAcross: return QStringLiteral("motionacross");
    case Damage::Cylinder: return QStringLiteral("cylinder");
    case Damage::NoiseJpeg50: return QStringLiteral("noisejpeg50");
    case Damage::TiltPhone: return QStringLiteral("tiltphone");
    }
    // Reached only for a value outside the enum; the result is an empty string.
    return {};
}

const QList<std::int32_t> &types()
{
    static const QList<std::int32_t> all = {Code39, Code128, Interleaved25, Industrial25, Codabar, Ean8,
                                            Ean13,  Patch,   UpcA,          UpcE,         Pdf417};
    return all;
}

int skewStepFor(Damage damage)
{
    // TiltPhone gets 5 degrees more for the slant, which turns the bars beyond the drawn tilt.
    const double tilt = tiltOf(damage) + (damage == Damage::TiltPhone ? 5 : 0);
    // The smallest step whose bound 5, 13, 21, 29, 37 or 45 exceeds the tilt. Tilt5 gives 1 (5 is
    // not below 5), Tilt30 gives 4, Tilt44 gives 5, and TiltPhone (22 + 5 = 27) gives 3.
    for (int step = 0; step <= 5; ++step)
        if (tilt < 5 + 8 * step)
            return step;
    return 5;
}

namespace {

// The camera-photo families, from the sheet at the drawing resolution: the
// geometry first, then scaled to the picture's resolution, then light, blur,
// noise and JPEG. Sets the page's resolution and stored JPEG.
QImage photo(Page &pg, QImage sheet, int moduleDrawPx, QRandomGenerator &rng)
{
    // Geometry is applied at the drawing resolution, before scaling, so the fine detail survives
    // the warp.
    if (pg.damage == Damage::Cylinder)
        sheet = cylinderView(sheet, rng);
    if (pg.damage == Damage::TiltPhone)
        sheet = slantView(sheet, rng);
    double scale = double(pg.dpi) / DrawDpi;
    if (pg.damage == Damage::PhotoSmall) {
        // Scaled so that one module becomes 1.5 to 2 px, and the page's resolution is made to
        // agree. Modules of 15 draw px at 1.75 px give scale 0.1167 and 140 dpi.
        scale = (1.5 + 0.5 * rng.generateDouble()) / moduleDrawPx;
        pg.dpi = qRound(DrawDpi * scale);
    }
    QImage img = sheet.scaled(qMax(1, qRound(sheet.width() * scale)), qMax(1, qRound(sheet.height() * scale)),
                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The module width after scaling, which sizes the across-bar blur.
    const double modulePx = moduleDrawPx * scale;
    int quality = 85;
    double noise = 3;
    switch (pg.damage) {
    case Damage::PhotoSmall: img = gaussianBlur(inPhoto(img, rng), 0.6); break;
    case Damage::Glare: img = glareLight(gaussianBlur(img, 0.6), rng); break;
    // MotionAlong streaks at the tilt plus 90 degrees, over 6 to 12 px; MotionAcross streaks at
    // the tilt itself, over 0.7 to 1.3 module widths.
    case Damage::MotionAlong: img = motionBlur(img, 6 + 6 * rng.generateDouble(), 90 + pg.tilt); break;
    case Damage::MotionAcross: img = motionBlur(img, modulePx * (0.7 + 0.6 * rng.generateDouble()), pg.tilt); break;
    case Damage::Cylinder: img = gaussianBlur(img, 0.6); break;
    case Damage::NoiseJpeg50:
        // Squeezes the greys into 40..190 before the blur, so the heavier noise acts on a dim,
        // flat picture.
        img = gaussianBlur(mapGrey(img, [](int, int, int v) { return 40 + v * 150 / 255; }), 0.7);
        noise = 9;
        quality = 50;
        break;
    case Damage::TiltPhone: {
        const double w = img.width();
        // Light rises from 0.8 of its value at the left to full at the right.
        img = mapGrey(gaussianBlur(img, 0.7), [&](int x, int, int v) { return static_cast<int>(v * (0.8 + 0.2 * x / w)); });
        break;
    }
    default: break;
    }
    img = sensorNoise(img, noise, rng.generate());
    pg.jpeg = encodeJpeg(img, quality, pg.dpi);
    // Returns the decoded JPEG, so the page's image matches the stored bytes exactly.
    return decodeJpeg(pg.jpeg);
}

} // namespace

Page page(std::int32_t type, Damage damage, int index)
{
    // Unsigned arithmetic wraps, so the seed is defined for any index. The same triple always
    // gives the same page.
    QRandomGenerator rng(static_cast<quint32>(type) * 7919u + static_cast<quint32>(damage) * 104729u
                         + static_cast<quint32>(index) * 13u + 1u);
    Page pg;
    pg.type = type;
    pg.damage = damage;
    pg.dpi = targetDpi(damage);
    const auto [input, reported] = makeData(type, rng);
    // The page keeps the reported form; the rendered form is used only for drawing.
    pg.data = reported;

    BarcodeRenderer::Options o;
    if (type == Patch) {
        // Patch codes have a physical size: narrow bars 0.08 in, printed within a few per cent.
        o.moduleWidth = px(0.08 * (0.94 + 0.12 * rng.generateDouble()));
        o.barHeight = px(0.85);
        o.quietZone = 2;
    } else {
        const double mm = 0.25 + 0.25 * rng.generateDouble();
        // 0.25 to 0.5 mm, rounded to whole draw pixels and never below 1. For example, 0.33 mm
        // becomes 15.6, which rounds to 16 px.
        o.moduleWidth = std::max(1, static_cast<int>(std::lround(mm / 25.4 * DrawDpi)));
        o.barHeight = px(0.6);
        o.quietZone = 10;
    }
    // Records the rounded width actually drawn: 16 px is 0.339 mm.
    pg.moduleMm = o.moduleWidth * 25.4 / DrawDpi;
    const QImage code = BarcodeRenderer::render(type, input, o);

    // Even indices turn one way and odd the other; TiltPhone draws its own 8 to 22 degrees.
    pg.tilt = (damage == Damage::TiltPhone ? 8 + 14 * rng.generateDouble() : tiltOf(damage)) * (index % 2 ? -1 : 1);
    QTransform turn;
    turn.rotate(pg.tilt);
    // The turned code's bounding box sizes the sheet, so no corner is cut off.
    const QRectF box = turn.mapRect(QRectF(code.rect()));
    // A patch code is printed along the leading edge of its sheet; other codes
    // sit on a label with white around them.
    const int left = type == Patch ? px(0.15) : px(0.3);
    const int right = type == Patch ? px(2.5) : px(0.3);
    const int topBottom = type == Patch ? px(0.6) : px(0.3);
    QImage sheet(static_cast<int>(box.width()) + left + right, static_cast<int>(box.height()) + 2 * topBottom,
                 QImage::Format_Grayscale8);
    sheet.fill(255);
    // place() turns about the code's centre: put the centre where the box wants it.
    const QPointF centre(left + box.width() / 2.0, topBottom + box.height() / 2.0);
    BarcodeRenderer::place(sheet, code,
                           QPoint(qRound(centre.x() - code.width() / 2.0), qRound(centre.y() - code.height() / 2.0)),
                           1, pg.tilt);

    // Phone is not a photo family: after this turn it continues into the scanner path below.
    if (damage == Damage::Phone) {
        sheet = phoneView(sheet, rng);
        QTransform small;
        small.rotate(-3 + 6 * rng.generateDouble());
        QImage turned(sheet.size(), QImage::Format_Grayscale8);
        turned.fill(235);
        QPainter p(&turned);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Translating to the centre, combining the rotation and translating back turns the sheet
        // about its middle rather than its corner.
        p.translate(sheet.width() / 2.0, sheet.height() / 2.0);
        p.setTransform(small, true);
        p.translate(-sheet.width() / 2.0, -sheet.height() / 2.0);
        p.drawImage(QPoint(0, 0), sheet);
        p.end();
        sheet = turned;
    }
    // The photo families set the image, resolution and JPEG inside photo() and return here.
    if (isPhoto(damage)) {
        pg.image = photo(pg, sheet, o.moduleWidth, rng);
        return pg;
    }
    // For example, 300 / 1200 = 0.25, so a 16 px module becomes 4 px; qMax keeps each side at
    // least 1 px.
    const double scale = double(pg.dpi) / DrawDpi;
    QImage img = sheet.scaled(qMax(1, qRound(sheet.width() * scale)), qMax(1, qRound(sheet.height() * scale)),
                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    switch (damage) {
    case Damage::Blur1: img = gaussianBlur(img, 1.0); break;
    case Damage::Blur2: img = gaussianBlur(img, 2.0); break;
    // 0.04 splits as 2 % black and 2 % white; the generator for it is seeded from the page's
    // generator.
    case Damage::SaltPepper: img = saltAndPepper(img, 0.04, rng.generate()); break;
    case Damage::Jpeg30:
        // The bytes are kept so that write() stores exactly this file.
        pg.jpeg = encodeJpeg(img, 30, pg.dpi);
        img = decodeJpeg(pg.jpeg);
        break;
    case Damage::LowContrast: img = mapGrey(img, [](int, int, int v) { return 120 + v * 65 / 255; }); break;
    // A hard cut at 128 leaves only 0 and 255, which the G4 TIFF in write() needs.
    case Damage::BilevelG4: img = mapGrey(img, [](int, int, int v) { return v < 128 ? 0 : 255; }); break;
    case Damage::Phone: {
        img = gaussianBlur(img, 0.8);
        const double w = img.width();
        // Per-pixel noise comes from its own generator, so it uses one draw of the page's
        // generator, not one per pixel.
        const quint32 seed = rng.generate();
        QRandomGenerator noise(seed);
        img = mapGrey(img, [&](int x, int, int v) {
            const double light = 0.78 + 0.2 * x / w; // darker on one side
            // Uniform noise from -6 to +6 grey levels.
            return static_cast<int>(v * light) + static_cast<int>(noise.bounded(13)) - 6;
        });
        pg.jpeg = encodeJpeg(img, 80, pg.dpi);
        img = decodeJpeg(pg.jpeg);
        break;
    }
    default: break;
    }
    pg.image = img;
    return pg;
}

QString write(const Page &page, const QString &folder, const QString &baseName)
{
    // Creates the folder and any missing parents.
    QDir().mkpath(folder);
    const QString base = QDir(folder).filePath(baseName);
    // Checked first: G4 pages carry no JPEG bytes and are written as a bilevel TIFF with their
    // resolution.
    if (page.damage == Damage::BilevelG4) {
        const QString path = base + QStringLiteral(".tif");
        PageFile::saveTiff(path, {page.image}, PageFile::TiffEncoding::BilevelG4, page.dpi);
        return path;
    }
    // JPEG pages are written byte for byte, not re-encoded, so the file matches the page's image.
    if (!page.jpeg.isEmpty()) {
        const QString path = base + QStringLiteral(".jpg");
        QFile file(path);
        // A short write counts as a failure as well as a failed open.
        if (!file.open(QIODevice::WriteOnly) || file.write(page.jpeg) != page.jpeg.size())
            throw AppError(QStringLiteral("%1: %2").arg(path, file.errorString()));
        return path;
    }
    QImage img = page.image;
    // PNG keeps the resolution as dots per metre.
    img.setDotsPerMeterX(qRound(page.dpi / 0.0254));
    img.setDotsPerMeterY(qRound(page.dpi / 0.0254));
    const QString path = base + QStringLiteral(".png");
    QImageWriter writer(path, "png");
    if (!writer.write(img))
        throw AppError(QStringLiteral("%1: %2").arg(path, writer.errorString()));
    return path;
}

QImage gaussianBlur(const QImage &grey, double sigma)
{
    // Covers three sigmas on each side with at least one tap: sigma 0.6 gives radius 2 and five
    // taps.
    const int radius = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
    std::vector<double> k(static_cast<size_t>(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += k[static_cast<size_t>(i + radius)] = std::exp(-0.5 * i * i / (sigma * sigma));
    // Normalised, so a flat area keeps its grey.
    for (double &v : k)
        v /= sum;
    const int w = grey.width(), h = grey.height();
    // Separable: a horizontal pass into doubles, then a vertical pass, so rounding happens only
    // once.
    std::vector<double> tmp(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uchar *src = grey.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            double acc = 0;
            for (int i = -radius; i <= radius; ++i)
                acc += k[static_cast<size_t>(i + radius)] * src[std::clamp(x + i, 0, w - 1)];
            tmp[static_cast<size_t>(y) * w + x] = acc;
        }
    }
    QImage out(grey.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            double acc = 0;
            for (int i = -radius; i <= radius; ++i)
                acc += k[static_cast<size_t>(i + radius)] * tmp[static_cast<size_t>(std::clamp(y + i, 0, h - 1)) * w + x];
            dst[x] = static_cast<uchar>(std::clamp(static_cast<int>(std::lround(acc)), 0, 255));
        }
    }
    return out;
}

QImage saltAndPepper(const QImage &grey, double fraction, std::uint32_t seed)
{
    QRandomGenerator rng(seed);
    // The fraction in millionths: 0.04 gives a limit of 40000, so r below 20000 turns black and r
    // from 20000 to 39999 turns white.
    const auto limit = static_cast<quint32>(fraction * 1'000'000);
    return mapGrey(grey, [&](int, int, int v) {
        const quint32 r = rng.bounded(1'000'000u);
        if (r < limit / 2)
            return 0;
        if (r < limit)
            return 255;
        return v;
    });
}

// The 300 dpi written into the JPEG does not affect the pixels.
QImage jpegRoundTrip(const QImage &grey, int quality) { return decodeJpeg(encodeJpeg(grey, quality, 300)); }

QImage motionBlur(const QImage &grey, double lengthPx, double angleDegrees)
{
    // Two samples per pixel of length, at least 2: a length of 6 gives 12.
    const int steps = std::max(2, static_cast<int>(std::ceil(lengthPx * 2)));
    const double dx = std::cos(angleDegrees * M_PI / 180), dy = std::sin(angleDegrees * M_PI / 180);
    const int w = grey.width(), h = grey.height();
    // Bilinear sampling with coordinates clamped into the image.
    const auto at = [&](double x, double y) {
        const int x0 = std::clamp(static_cast<int>(std::floor(x)), 0, w - 1), y0 = std::clamp(static_cast<int>(std::floor(y)), 0, h - 1);
        const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
        const double fx = std::clamp(x - x0, 0.0, 1.0), fy = std::clamp(y - y0, 0.0, 1.0);
        const uchar *r0 = grey.constScanLine(y0), *r1 = grey.constScanLine(y1);
        return (r0[x0] * (1 - fx) + r0[x1] * fx) * (1 - fy) + (r1[x0] * (1 - fx) + r1[x1] * fx) * fy;
    };
    QImage out(grey.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            double acc = 0;
            for (int i = 0; i < steps; ++i) {
                // Samples are evenly spaced from -lengthPx/2 to +lengthPx/2 about the pixel, so
                // the streak is centred on it.
                const double t = lengthPx * (double(i) / (steps - 1) - 0.5);
                acc += at(x + t * dx, y + t * dy);
            }
            dst[x] = static_cast<uchar>(std::clamp(static_cast<int>(std::lround(acc / steps)), 0, 255));
        }
    }
    return out;
}

} // namespace RenderedPageSet
