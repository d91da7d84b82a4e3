#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <cstdint>

// The reader's check set: pages with one code each, drawn by BarcodeRenderer
// and spoiled the way scanners, fax machines and phones spoil them. Every page
// follows from (type, damage, index) alone, so the set is the same on every
// machine and nothing of it needs to be kept as a file in the repository.
// The tests read a few of its pages, bench/reader reads all of them.
namespace RenderedPageSet {

enum class Damage {
    Clean,       // 300 dpi, as printed
    Dpi150,
    Dpi200,
    Tilt5,       // turned by 5, 15, 30 or 44 degrees either way
    Tilt15,
    Tilt30,
    Tilt44,
    Blur1,       // Gaussian blur of 1 and 2 px at 300 dpi
    Blur2,
    SaltPepper,  // 2 % of the pixels black, 2 % white
    Jpeg30,      // stored as JPEG at quality 30
    LowContrast, // ink at grey 120 on paper at grey 185
    BilevelG4,   // black and white, stored as a G4 TIFF
    Phone,       // perspective as from a hand-held phone, uneven light, JPEG
    // Camera photos of retail and logistics labels (200 dpi unless said, JPEG,
    // with a little sensor noise):
    PhotoSmall,  // a small label in a larger photo, 1.5 to 2 px per module
    Glare,       // strong light fall-off across the code and a bright glare spot on it
    MotionAlong, // the camera moved along the bars while the shutter was open
    MotionAcross,// ... and across them, by about one module
    Cylinder,    // the label wrapped around a bottle or a can, bars along its axis
    NoiseJpeg50, // a dim shot: strong sensor noise, stored as JPEG quality 50
    TiltPhone,   // turned by 8 to 22 degrees and seen at a slant
};

const QList<Damage> &damages();
QString damageName(Damage d);
// The types of the set (every flag of the type table).
const QList<std::int32_t> &types();

struct Page
{
    std::int32_t type = 0;
    QString data;     // what the reader reports with its own defaults (check digits shown,
                      // no Code 39 asterisks, no Codabar start/stop letters)
    QImage image;     // 8-bit grey, as stored (JPEG damage included)
    QByteArray jpeg;  // the stored file itself where the damage is a JPEG
    int dpi = 300;
    Damage damage = Damage::Clean;
    double tilt = 0;  // degrees
    double moduleMm = 0; // narrowest element as printed
};

Page page(std::int32_t type, Damage damage, int index);

// Whether the damage is one of the camera-photo families.
bool isPhoto(Damage d);
// Whether the set has pages of the type with the damage: patch codes are
// separator sheets fed through a scanner and judged by their printed size,
// which a photo does not give, so the photo families leave them out.
bool appliesTo(std::int32_t type, Damage d);

// The SkewTolerance step whose bound ("<5" ... "<45") lies above the page's tilt.
int skewStepFor(Damage damage);

// Writes the page in the form its damage implies (PNG, JPEG or G4 TIFF, with
// its resolution) into folder; returns the file's path. Raises AppError.
QString write(const Page &page, const QString &folder, const QString &baseName);

// The filters, usable on their own.
QImage gaussianBlur(const QImage &grey, double sigma);
QImage saltAndPepper(const QImage &grey, double fraction, std::uint32_t seed);
QImage jpegRoundTrip(const QImage &grey, int quality);
// The average along a line of lengthPx pixels at angleDegrees (0: along x).
QImage motionBlur(const QImage &grey, double lengthPx, double angleDegrees);

} // namespace RenderedPageSet
