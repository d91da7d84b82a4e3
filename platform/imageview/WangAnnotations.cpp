/*
 * Parses a block of annotation data into marks. A Cursor reads little-endian values.
 * parseWangAnnotations checks an 8-byte head whose second word must be format 1, then walks blocks
 * of type, size and body. A type 5 block ends the previous mark and opens a new one from its
 * attribute record. Type 6 named blocks inside a mark add points or text, and type 2 named blocks
 * are checked and skipped. The first malformed block stops the walk and sets result.error, but
 * every mark read up to that point is kept, including the one under way.
 */
#include "WangAnnotations.h"

#include <cstring>

namespace {

// Reads little-endian values at checked offsets; a read past the end makes
// the cursor fail and return 0 from then on.
class Cursor
{
public:
    explicit Cursor(QByteArrayView data) : m_data(data) {}

    qsizetype pos() const { return m_pos; }
    qsizetype left() const { return m_data.size() - m_pos; }
    bool failed() const { return m_failed; }

    std::uint32_t u32()
    {
        if (left() < 4) {
            m_failed = true;
            // Moving to the end makes left() zero, so later reads fail as well and a loop over
            // left() ends.
            m_pos = m_data.size();
            return 0;
        }
        const auto *p = reinterpret_cast<const unsigned char *>(m_data.data()) + m_pos;
        m_pos += 4;
        // Bytes 01 02 03 04 give 0x04030201.
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
               | std::uint32_t(p[3]) << 24;
    }
    std::int32_t i32() { return std::int32_t(u32()); }
    QByteArrayView bytes(qsizetype n)
    {
        // A negative count fails too, so a size taken from a signed field cannot read backwards.
        if (n < 0 || left() < n) {
            m_failed = true;
            m_pos = m_data.size();
            return {};
        }
        // The view points into the caller's data without copying it, so that data must outlive
        // every mark field taken from it before conversion.
        QByteArrayView v = m_data.sliced(m_pos, n);
        m_pos += n;
        return v;
    }

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
    bool m_failed = false;
};

QRgb rgbQuad(std::uint32_t v)
{
    // RGBQUAD in memory: blue, green, red, reserved.
    return qRgb(int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff));
}

QString cString(QByteArrayView v)
{
    // A field without a NUL uses all of its bytes.
    const qsizetype nul = v.indexOf('\0');
    if (nul >= 0)
        v = v.first(nul);
    // Imaging for Windows wrote ANSI text; Latin-1 covers the German letters.
    return QString::fromLatin1(v);
}

// The fields are read in sequence, and visible is taken at byte 116, so the record spans 120
// bytes. A short record yields zeros for the missing fields without an error.
WangMark readAttributes(QByteArrayView a)
{
    Cursor c(a);
    WangMark m;
    m.type = c.u32();
    m.left = c.i32();
    m.top = c.i32();
    m.right = c.i32();
    m.bottom = c.i32();
    m.color1 = rgbQuad(c.u32());
    m.color2 = rgbQuad(c.u32());
    m.highlighting = c.u32() != 0;
    m.transparent = c.u32() != 0;
    m.lineSize = c.u32();
    c.u32(); // reserved
    c.u32(); // reserved
    // LOGFONTA: height, width, escapement, orientation, weight, 8 single
    // bytes (italic first), 32-byte face name.
    m.fontHeight = c.i32();
    c.u32();
    c.u32();
    c.u32();
    m.fontWeight = c.i32();
    const QByteArrayView flags = c.bytes(8);
    // On a failed read flags is empty, and italic stays off.
    m.fontItalic = !flags.isEmpty() && flags[0] != 0;
    m.fontName = cString(c.bytes(32));
    c.u32(); // reserved
    c.u32(); // time
    m.visible = c.u32() != 0;
    return m;
}

struct NamedBlock
{
    QByteArray name;
    QByteArrayView data;
};

// A named block inside a block of type 2 or 6: 8-byte name, 4-byte size, data.
bool readNamedBlock(QByteArrayView blockData, NamedBlock &out, QString &error)
{
    Cursor c(blockData);
    const QByteArrayView name = c.bytes(8);
    const std::uint32_t size = c.u32();
    if (c.failed()) {
        error = QStringLiteral("ein benannter Block von %1 Bytes ist kürzer als sein 12-Byte-Kopf")
                    .arg(blockData.size());
        return false;
    }
    // Only an overrun is refused. Bytes after the stated size are left unread.
    if (size > std::uint32_t(c.left())) {
        error = QStringLiteral("der benannte Block \"%1\" gibt %2 Bytes an, sein Block hat %3")
                    .arg(cString(name))
                    .arg(size)
                    .arg(c.left());
        return false;
    }
    // The name is cut at its NUL and kept as Latin-1 bytes, so it compares directly with the
    // literal names below.
    out.name = cString(name).toLatin1();
    out.data = c.bytes(qsizetype(size));
    return true;
}

bool readPoints(QByteArrayView d, WangMark &m, QString &error)
{
    Cursor c(d);
    c.i32(); // nMaxPoints
    const std::int32_t n = c.i32();
    // Each point needs 8 bytes after the two counts: n = 3 needs 24. The qint64 product keeps a
    // huge n from overflowing.
    if (c.failed() || n < 0 || n > MaxWangPoints || qint64(n) * 8 > c.left()) {
        error = QStringLiteral("die Punktliste einer Markierung gibt %1 Punkte in %2 Bytes an").arg(n).arg(d.size());
        return false;
    }
    m.points.reserve(n);
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t x = c.i32();
        const std::int32_t y = c.i32();
        m.points.append(QPoint(x, y));
    }
    m.hasPoints = true;
    return true;
}

bool readText(QByteArrayView d, WangMark &m, QString &error)
{
    Cursor c(d);
    c.i32(); // orientation
    c.u32(); // reserved
    c.u32(); // creation scale
    const std::uint32_t len = c.u32();
    // The text stops at len or at an earlier NUL.
    if (c.failed() || len > std::uint32_t(MaxWangTextBytes) || len > std::uint32_t(c.left())) {
        error = QStringLiteral("der Text einer Markierung gibt %1 Bytes in %2 an").arg(len).arg(d.size());
        return false;
    }
    m.text = cString(c.bytes(qsizetype(len)));
    m.hasText = true;
    return true;
}

} // namespace

WangAnnotationBlock parseWangAnnotations(QByteArrayView data)
{
    WangAnnotationBlock result;
    Cursor c(data);
    c.u32(); // reserved header
    const std::uint32_t format = c.u32();
    if (c.failed()) {
        result.error = QStringLiteral("%1 Bytes ohne vollständigen Kopf").arg(data.size());
        return result;
    }
    if (format != 1) {
        // Format 0 is reported separately from other unknown values.
        result.error = format == 0
                           ? QStringLiteral("16-Bit-Anmerkungen werden nicht unterstützt")
                           : QStringLiteral("unbekanntes Anmerkungsformat %1").arg(format);
        return result;
    }

    bool inMark = false;
    WangMark mark;
    // Appends only while a mark is open and then closes it, so calling it twice never adds the
    // same mark again.
    auto finishMark = [&] {
        if (inMark)
            result.marks.append(mark);
        inMark = false;
    };

    // Every block has an 8-byte head, a type and a size; a walk that ends exactly at the data's
    // end is not an error.
    while (c.left() > 0) {
        const qsizetype at = c.pos();
        const std::uint32_t type = c.u32();
        const std::uint32_t size = c.u32();
        if (c.failed()) {
            result.error = QStringLiteral("abgeschnittener Blockkopf bei Byte %1").arg(at);
            break;
        }
        if (size > std::uint32_t(c.left())) {
            result.error = QStringLiteral("der Block bei Byte %1 gibt %2 Bytes an, es sind nur noch %3 da")
                               .arg(at)
                               .arg(size)
                               .arg(c.left());
            break;
        }
        const QByteArrayView body = c.bytes(qsizetype(size));
        if (type == 5) {
            finishMark();
            // Checked after the previous mark is appended, so no more than MaxWangMarks marks are
            // kept.
            if (result.marks.size() >= MaxWangMarks) {
                result.error = QStringLiteral("mehr als %1 Markierungen; der Rest wird übergangen").arg(MaxWangMarks);
                break;
            }
            if (body.size() < WangAttributesSize) {
                result.error = QStringLiteral("die Merkmale der Markierung bei Byte %1 haben %2 statt %3 Bytes")
                                   .arg(at)
                                   .arg(body.size())
                                   .arg(WangAttributesSize);
                break;
            }
            // Bytes beyond the attribute record are ignored.
            mark = readAttributes(body.first(WangAttributesSize));
            inMark = true;
        } else if (type == 2 || type == 6) {
            NamedBlock nb;
            QString error;
            if (!readNamedBlock(body, nb, error)) {
                result.error = error;
                break;
            }
            // Default blocks (type 2) carry groups and indexes, nothing drawn.
            if (type == 6 && inMark) {
                bool ok = true;
                if (nb.name == "OiAnoDat" && (mark.type == WangMarkType::StraightLine
                                              || mark.type == WangMarkType::FreehandLine))
                    ok = readPoints(nb.data, mark, error);
                else if (nb.name == "OiAnText")
                    ok = readText(nb.data, mark, error);
                // readPoints and readText set hasPoints or hasText only on success, so the kept
                // mark lacks just the broken part.
                if (!ok) {
                    // Keep the mark without the broken part, but trust nothing after it.
                    finishMark();
                    result.error = error;
                    break;
                }
            }
        } else {
            result.error = QStringLiteral("unbekannter Blocktyp %1 bei Byte %2").arg(type).arg(at);
            break;
        }
    }
    // Adds the last open mark, whether the data ended cleanly or a later block broke the walk.
    finishMark();
    return result;
}
