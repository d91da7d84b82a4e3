#pragma once

// Grey TIFF pages built byte by byte, laid out as scanners write them: the
// directory first, then the strips. Tests and fuzzers use them where
// libtiff's writer would not go: a private tag of any declared type and
// count, or a file cut off inside its strips.

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QtEndian>
#include <cstdint>

namespace handtiff {

// Bytes per value of each TIFF type as the file lays it out; 0 for types
// that do not exist.
inline uint32_t typeWidth(uint16_t type)
{
    static const uint8_t widths[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 0, 0, 8, 8, 8};
    return type < sizeof widths ? widths[type] : 0;
}

struct Tag
{
    uint16_t tag = 0; // above 279, the last tag the page itself uses
    uint16_t type = 1;
    uint32_t count = 0;
    QByteArray payload; // its first four bytes stand in the entry when the declared size fits there
};

// An uncompressed 8-bit grey page (a ramp, so that it is not blank) in strips
// of rowsPerStrip rows, with the extra tags after the page's own. A valid
// claimed size goes into the header in place of the real one: a header that
// asks for more than the file holds.
inline QByteArray build(QSize size, int rowsPerStrip, const QList<Tag> &extra = {}, QSize claimed = {})
{
    QByteArray out;
    const auto put16 = [](QByteArray &to, uint16_t v) { to.append(char(v & 0xff)).append(char(v >> 8)); };
    const auto put32 = [](QByteArray &to, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            to.append(char((v >> (8 * i)) & 0xff));
    };
    struct Entry
    {
        uint16_t tag, type;
        uint32_t count;
        QByteArray data; // out of line when longer than four bytes
    };
    const int strips = (size.height() + rowsPerStrip - 1) / rowsPerStrip;
    QList<Entry> entries;
    const auto value16 = [&](uint16_t v) { QByteArray b; put16(b, v); return b; };
    const auto value32 = [&](uint32_t v) { QByteArray b; put32(b, v); return b; };
    const QSize stated = claimed.isValid() ? claimed : size;
    entries.append({256, 4, 1, value32(uint32_t(stated.width()))});
    entries.append({257, 4, 1, value32(uint32_t(stated.height()))});
    entries.append({258, 3, 1, value16(8)});
    entries.append({259, 3, 1, value16(1)});
    entries.append({262, 3, 1, value16(1)});
    entries.append({273, 4, uint32_t(strips), {}}); // filled in below
    entries.append({277, 3, 1, value16(1)});
    entries.append({278, 4, 1, value32(uint32_t(rowsPerStrip))});
    QByteArray counts;
    for (int s = 0; s < strips; ++s)
        put32(counts, uint32_t(qMin(rowsPerStrip, size.height() - s * rowsPerStrip) * size.width()));
    entries.append({279, 4, uint32_t(strips), counts});
    for (const Tag &t : extra) {
        const uint64_t declared = uint64_t(t.count) * typeWidth(t.type);
        QByteArray data = declared <= 4 ? t.payload.left(4) : t.payload;
        if (declared <= 4)
            data.append(QByteArray(4 - data.size(), '\0'));
        entries.append({t.tag, t.type, t.count, data});
    }

    // Header, directory, out-of-line values, strip offsets, pixels.
    const uint32_t ifdAt = 8;
    uint32_t at = ifdAt + 2 + 12 * uint32_t(entries.size()) + 4;
    QList<uint32_t> where(entries.size(), 0);
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].tag == 273 || entries[i].data.size() <= 4)
            continue;
        where[i] = at;
        at += (uint32_t(entries[i].data.size()) + 1) & ~1u;
    }
    const uint32_t offsetsAt = at;
    const uint32_t pixelsAt = offsetsAt + (strips > 1 ? 4 * uint32_t(strips) : 0);
    QByteArray offsets;
    for (int s = 0; s < strips; ++s)
        put32(offsets, pixelsAt + uint32_t(s * rowsPerStrip * size.width()));
    if (strips == 1)
        entries[5].data = offsets;
    else
        where[5] = offsetsAt;

    out.append("II*\0", 4);
    put32(out, ifdAt);
    put16(out, uint16_t(entries.size()));
    for (int i = 0; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        put16(out, e.tag);
        put16(out, e.type);
        put32(out, e.count);
        if (where[i])
            put32(out, where[i]);
        else
            out.append(e.data.left(4) + QByteArray(4 - qMin<qsizetype>(4, e.data.size()), '\0'));
    }
    put32(out, 0);
    for (int i = 0; i < entries.size(); ++i)
        if (where[i] && i != 5) {
            out.append(entries[i].data);
            if (out.size() % 2)
                out.append('\0');
        }
    if (strips > 1)
        out.append(offsets);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            out.append(char((x + y) * 4));
    return out;
}

} // namespace handtiff
