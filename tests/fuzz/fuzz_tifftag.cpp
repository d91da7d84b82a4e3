// libFuzzer target for the imaging-annotation tag as libtiff hands it over:
// writes a TIFF whose tag 32932 has any type, count and bytes, opens it as
// the view does (page, tag, annotation parser) and must never read outside
// what libtiff stored. fuzz_annotations starts after this step, with bytes
// already in hand.
//
// Input: byte 0 the tag's type (any number, also ones TIFF does not have),
// bytes 1-2 the count as a multiple of the payload's values, the rest the
// tag's bytes.

#include "AppError.h"
#include "PageFile.h"
#include "AnnotationObjects.h"
#include "WangAnnotations.h"
#include "../pagefile/HandTiff.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const uint16_t type = data[0] % 20;
    const QByteArray payload(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));
    const uint32_t width = qMax(1u, handtiff::typeWidth(type));
    // Mostly the count that fits the bytes; sometimes one that claims more.
    const uint32_t extra = uint32_t(data[1]) | (uint32_t(data[2]) << 8);
    const uint32_t count = uint32_t(payload.size()) / width + (extra > 0xf000 ? extra - 0xf000 : 0);

    static const struct Scratch
    {
        QString path = QDir::temp().filePath(
            QStringLiteral("fuzz_tifftag-%1.tif").arg(QCoreApplication::applicationPid()));
        ~Scratch() { QFile::remove(path); }
    } scratch;
    const QString &file = scratch.path;
    const QByteArray tiff = handtiff::build({8, 8}, 4, {{32932, type, count, payload}});
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(tiff);
    }
    try {
        const PageFile doc(file);
        doc.read(1, PageFile::Pixels::AsStored);
        const QByteArray bytes = doc.tiffTag(1, 32932);
        // Bytes come back only from a tag of bytes, as many as it counts,
        // and never more than the file holds.
        if (!bytes.isEmpty() && (bytes.size() != qsizetype(count) || bytes.size() > tiff.size()))
            std::abort();
        const WangAnnotationBlock block = parseWangAnnotations(bytes);
        for (const WangMark &m : block.marks)
            annotationObject(m, doc.info(1).dpiY);
    } catch (const AppError &) {
        // A refused tag or page is a verdict, not a fault.
    }
    return 0;
}
