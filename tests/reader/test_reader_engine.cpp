/*
 * Reads every sample type from an area cut out of a page with an area's defaults and checks type,
 * data and place. For the types the zxing reader handles, a page of black and white only must read
 * the same whether the page goes to the library as it is or through the library's own
 * thresholding, with modules of one and of three pixels.
 */
#include "QtPrinters.h"
#include "ReaderFixtures.h"
#include "BarcodeEngine.h"
#include "ImageFilters.h"
#include "ZxingReader.h"

#include "U_misc.h"

#include <gtest/gtest.h>

namespace {

// Shown check digits let the reading be compared with the full printed number.
ReaderSettings areaDefaultsFor(std::int32_t type)
{
    // An area's defaults (TOCRField) with its type set, check digits shown.
    ReaderSettings s;
    s.BarcodeTypes = type;
    s.Directions = 1;
    s.MinLength = 2;
    s.MaxLength = 999;
    s.ColorThreshold = 128;
    s.ConvertUPCEToEAN13 = true;
    s.LineJump = 5;
    s.QuietZoneSize = 10;
    s.SkewTolerance = 0;
    s.ShowCheckDigit = true;
    return s;
}

} // namespace

TEST(BarcodeEngine, ReadsEveryTypeInAnArea)
{
    for (const SampleCode &code : sampleCodes()) {
        SCOPED_TRACE(BarcodeTypeName(code.type).toStdString());
        QImage page = BarcodeRenderer::blankPage();
        const QRect box = placeCode(page, code, {300, 400});
        // The cutout goes to scan with its top-left corner, so positions come back in page
        // coordinates, within 6 px of the drawn box.
        const QRect area = box.adjusted(-40, -40, 40, 40);
        ReaderSettings s = areaDefaultsFor(code.type);
        // Without conversion a UPC-E code is reported as printed, as reportedData expects.
        s.ConvertUPCEToEAN13 = false;
        const auto results = BarcodeEngine::scan(page.copy(area), area.topLeft(), s);
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(results[0].BarcodeType, code.type);
        EXPECT_EQ(results[0].Data, reportedData(code));
        EXPECT_TRUE(box.adjusted(-6, -6, 6, 6).contains(results[0].Position)) << results[0].Position.x() << ","
                                                                               << results[0].Position.y() << " "
                                                                               << results[0].Position.width() << "x"
                                                                               << results[0].Position.height();
    }
}

// A page of black and white only is handed to the library as it is: every
// type the library reads gives the same reading as with the library's own
// thresholds, one row of modules as thin as a pixel included.
TEST(ZxingReader, BlackAndWhitePagesReadAsWithTheLibrarysThresholds)
{
    for (const SampleCode &code : sampleCodes()) {
        if (!ZxingReader::typesRead(code.type))
            continue;
        for (int module : {1, 3}) {
            SCOPED_TRACE(testing::Message() << BarcodeTypeName(code.type).toStdString() << ", module " << module);
            QImage page(900, 500, QImage::Format_Grayscale8);
            page.fill(255);
            // The last argument makes the bars 60 modules high, so a module of one pixel still
            // gives 60 rows.
            placeCode(page, code, QPoint(60, 80), module, 1, 0.0, 60 * module);
            // The page must hold black and white only, so both ways get the same pixels.
            ASSERT_TRUE(ImageFilters::isBinarized(page, 128));
            const auto readings = [&](bool blackAndWhite) {
                QStringList out;
                for (const Candidate &c : ZxingReader::read(page, code.type, 2, QTransform(), blackAndWhite))
                    out << BarcodeTypeName(c.type) + ":" + c.data;
                return out;
            };
            const QStringList own = readings(false);
            // Only codes with 3 px modules must read at all; with one-pixel modules both ways must
            // only agree, even on nothing.
            if (module == 3) {
                ASSERT_FALSE(own.isEmpty());
            }
            EXPECT_EQ(readings(true), own);
        }
    }
}
