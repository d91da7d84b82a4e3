#include "QtPrinters.h"
#include "BarcodeEngine.h"
#include "RenderedPageSet.h"

#include "U_misc.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace RenderedPageSet;

namespace {

// What the reader makes of one page of the set, read from its file with the
// whole-page settings and every type: "" when it reports exactly the page's
// code, else what went wrong.
QString readPage(const Page &page, const QString &folder)
{
    const QString file = write(page, folder, QStringLiteral("page"));
    ReaderSettings s;
    s.BarcodeTypes = 2047;
    if (skewStepFor(page.damage) > 0)
        s.SkewTolerance = skewStepFor(page.damage);
    QStringList got;
    bool right = false;
    for (const BarcodeResult &r : BarcodeEngine::scanFile(file, std::nullopt, s)) {
        if (r.BarcodeType == page.type && r.Data == page.data)
            right = true;
        else
            got << BarcodeTypeName(r.BarcodeType) + ":" + r.Data;
    }
    if (right && got.isEmpty())
        return {};
    return QStringLiteral("%1 %2 \"%3\": %4 %5")
        .arg(damageName(page.damage), BarcodeTypeName(page.type), page.data, right ? "read" : "missed",
             got.isEmpty() ? QString() : "and wrong " + got.join(' '));
}

} // namespace

// A quick cut through the check set that bench/reader reads in full: one
// page of every type for a few damages; every page gives its code and nothing else.
TEST(CheckSet, OnePagePerTypeAndDamage)
{
    QTemporaryDir dir;
    QStringList faults;
    for (std::int32_t type : types())
        for (Damage d : {Damage::Clean, Damage::Tilt15, Damage::Blur1, Damage::BilevelG4}) {
            const QString fault = readPage(page(type, d, 0), dir.path());
            if (!fault.isEmpty())
                faults << fault;
        }
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// Pages of the camera-photo families that showed a fault of the reader, each
// read whole and nothing else: a piece of an Interleaved 2 of 5 under a glare
// spot, read along a line leaving the code, and a misread EAN-13 as a UPC-A
// on a small label were reported; ZBar's right readings were refused where
// the light falls off across the code, where it ends a Code 128 or UPC-E
// inside the outer bars, and where its points cover half an EAN or UPC-A.
TEST(CheckSet, PhotoPagesThatShowedFaults)
{
    struct Case
    {
        std::int32_t type;
        Damage damage;
        int index;
    };
    const Case cases[] = {
        {BarcodeFlag::Interleaved25, Damage::Glare, 2}, {BarcodeFlag::Ean13, Damage::PhotoSmall, 2},
        {BarcodeFlag::Code128, Damage::Glare, 5},       {BarcodeFlag::UpcA, Damage::PhotoSmall, 5},
        {BarcodeFlag::UpcE, Damage::PhotoSmall, 1},     {BarcodeFlag::Code39, Damage::Glare, 2},
    };
    QTemporaryDir dir;
    QStringList faults;
    for (const Case &c : cases) {
        const QString fault = readPage(page(c.type, c.damage, c.index), dir.path());
        if (!fault.isEmpty())
            faults << QStringLiteral("%1 (page %2)").arg(fault).arg(c.index);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// The pages follow from their numbers alone: the bench and the tests read the
// same set on every machine.
TEST(CheckSet, PagesAreTheSameEveryTime)
{
    for (Damage d : {Damage::SaltPepper, Damage::Phone, Damage::Jpeg30, Damage::Glare, Damage::Cylinder,
                     Damage::TiltPhone, Damage::PhotoSmall}) {
        const Page a = page(BarcodeFlag::Code128, d, 3), b = page(BarcodeFlag::Code128, d, 3);
        EXPECT_EQ(a.image, b.image);
        EXPECT_EQ(a.data, b.data);
        EXPECT_NE(a.image, page(BarcodeFlag::Code128, d, 4).image);
    }
}

// Module widths of 0.25 to 0.5 mm, and data of different lengths per type.
TEST(CheckSet, PagesVaryInSizeAndData)
{
    for (std::int32_t type : {BarcodeFlag::Code39, BarcodeFlag::Code128, BarcodeFlag::Pdf417}) {
        QSet<qsizetype> lengths;
        for (int i = 0; i < 10; ++i) {
            const Page p = page(type, Damage::Clean, i);
            EXPECT_GE(p.moduleMm, 0.24);
            EXPECT_LE(p.moduleMm, 0.51);
            lengths << p.data.size();
        }
        EXPECT_GE(lengths.size(), 4) << BarcodeTypeName(type).toStdString();
    }
    // A small label in a photo: 1.5 to 2 pixels per module.
    for (int i = 0; i < 4; ++i) {
        const Page p = page(BarcodeFlag::Ean13, Damage::PhotoSmall, i);
        const double modulePx = p.moduleMm / 25.4 * p.dpi;
        EXPECT_GE(modulePx, 1.45);
        EXPECT_LE(modulePx, 2.05);
    }
}
