/*
 * Drives the registered barcode component end to end through its automation objects, as a script
 * would. The sequence is DabMain.init, a BarcodeReaderSettings object filled with properties,
 * createBarcodeReader, loadSettingsFrom with the settings by reference, and an optional DataRect
 * through setScanRect. It ends with scanBarcodes on a TIFF, followed by the list's Count, get,
 * Data, BarcodeType and Position. Each test starts from a page with two rendered codes saved in a
 * temporary directory; the fixture registers the component in SetUp and removes it in TearDown.
 * The checks cover the results, the copying of settings, the call and property forms of the same
 * member, and the German error texts that name the failing member.
 */
#include "FakeReaderHelper.h"
#include "QtPrinters.h"
#include "AutomationError.h"
#include "AutomationVariant.h"
#include "ClassRegistry.h"
#include "BarcodeReaderComponent.h"
#include "BarcodeRenderer.h"
#include "PageFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace automation;

namespace {

// Renders the code and places it on the page at topLeft, returning the rectangle it covers so that
// found positions can be checked against it.
QRect placeCode(QImage &page, std::int32_t type, const QString &data, QPoint topLeft)
{
    return BarcodeRenderer::place(page, BarcodeRenderer::render(type, data), topLeft);
}

struct ComponentTest : ::testing::Test
{
    // Holds the TIFF for the test's lifetime; file is its path and can be pointed elsewhere, as
    // the page-number test does.
    QTemporaryDir dir;
    QString file;
    QRect code128, ean13;

    void SetUp() override
    {
        registerBarcodeReaderComponent();
        QImage page = BarcodeRenderer::blankPage();
        // Type 2 with COMP-128 near the top and type 64 with the EAN-13 text 1200 pixels lower, so
        // that a scan rectangle can take one code without the other.
        code128 = placeCode(page, 2, QStringLiteral("COMP-128"), {300, 400});
        ean13 = placeCode(page, 64, QStringLiteral("4006381333931"), {300, 1600});
        file = dir.filePath(QStringLiteral("page.tif"));
        PageFile::saveTiff(file, {page});
    }
    void TearDown() override { unregisterBarcodeReaderComponent(); }

    static AutomationObjectPtr object(const QVariant &v)
    {
        // The EXPECT records a failure when the variant holds no object, but the empty pointer is
        // still returned.
        AutomationObjectPtr o = variantToObject(v);
        EXPECT_TRUE(o);
        return o;
    }

    // init, the settings, a reader with them and (if given) a scan rectangle.
    static AutomationObjectPtr reader(const QVariantMap &puts, const std::optional<QRect> &rect = {})
    {
        // init comes before the settings and the reader, since createBarcodeReader fails without
        // it, as the misuse test shows.
        AutomationObjectPtr main = create(QStringLiteral("sceDab1.DabMain"));
        main->call(QStringLiteral("init"), {QStringLiteral("Test")});
        AutomationObjectPtr settings = create(QStringLiteral("sceDab1.BarcodeReaderSettings"));
        for (auto it = puts.begin(); it != puts.end(); ++it)
            settings->setProperty(it.key(), it.value());
        AutomationObjectPtr r = object(main->call(QStringLiteral("createBarcodeReader")));
        // loadSettingsFrom takes its argument by reference and refuses objects that are not
        // settings.
        AutomationArgs byRef{AutomationArg::byReference(objectToVariant(settings))};
        r->call(QStringLiteral("loadSettingsFrom"), byRef);
        if (rect) {
            AutomationObjectPtr dataRect = create(QStringLiteral("sceDab1.DataRect"));
            // The rectangle is handed over as left, top, width and height in page pixels.
            dataRect->setProperty(QStringLiteral("Left"), rect->left());
            dataRect->setProperty(QStringLiteral("Top"), rect->top());
            dataRect->setProperty(QStringLiteral("Width"), rect->width());
            dataRect->setProperty(QStringLiteral("Height"), rect->height());
            AutomationArgs rectArg{AutomationArg::byReference(objectToVariant(dataRect))};
            r->call(QStringLiteral("setScanRect"), rectArg);
        }
        return r;
    }

    QStringList scanData(const AutomationObjectPtr &r) const
    {
        // A Count that is not a 32-bit integer becomes -1, so the loop then reads nothing.
        AutomationObjectPtr list = object(r->call(QStringLiteral("scanBarcodes"), {file}));
        QStringList data;
        const int n = variantToInt32(list->call(QStringLiteral("Count"))).value_or(-1);
        for (int i = 0; i < n; ++i)
            data << object(list->call(QStringLiteral("get"), {i}))->call(QStringLiteral("Data")).toString();
        return data;
    }

    // Returns the AutomationError's message, or an empty string when f throws nothing; other
    // exceptions pass through to the test.
    static QString errorOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const AutomationError &e) {
            return e.message();
        }
        return {};
    }
};

} // namespace

TEST_F(ComponentTest, ScansAPageThroughTheHelperAndAnswersMethodsAndPropertyReads)
{
    AutomationObjectPtr r = reader({});
    AutomationObjectPtr list = object(r->call(QStringLiteral("scanBarcodes"), {file}));
    // Count answers both as a call and as a property read, and the same holds below for Data,
    // BarcodeType, Position and its four fields.
    ASSERT_EQ(list->call(QStringLiteral("Count")), 2);
    EXPECT_EQ(list->getProperty(QStringLiteral("Count")), 2);

    AutomationObjectPtr first = object(list->call(QStringLiteral("get"), {0}));
    EXPECT_EQ(first->call(QStringLiteral("Data")), "COMP-128");
    EXPECT_EQ(first->getProperty(QStringLiteral("Data")), "COMP-128");
    EXPECT_EQ(first->call(QStringLiteral("BarcodeType")), 2);
    EXPECT_EQ(object(list->call(QStringLiteral("get"), {1}))->getProperty(QStringLiteral("BarcodeType")), 64);

    AutomationObjectPtr position = object(first->call(QStringLiteral("Position")));
    const QRect found(position->call(QStringLiteral("Left")).toInt(), position->call(QStringLiteral("Top")).toInt(),
                      position->getProperty(QStringLiteral("Width")).toInt(),
                      position->getProperty(QStringLiteral("Height")).toInt());
    // The found box must lie within the rendered code and cover more than half its width, so it is
    // the code itself and not some small part of the page.
    EXPECT_TRUE(code128.contains(found)) << found.x() << "," << found.y() << " " << found.width() << "x" << found.height();
    EXPECT_GT(found.width(), code128.width() / 2);
    // Read again, the same values.
    AutomationObjectPtr again = object(first->getProperty(QStringLiteral("Position")));
    EXPECT_EQ(again->getProperty(QStringLiteral("Left")), found.left());
    EXPECT_EQ(again->call(QStringLiteral("Height")), found.height());

    // createBarcodeReader also answers as a property read.
    AutomationObjectPtr main = create(QStringLiteral("sceDab1.DabMain"));
    // init accepts an empty name here.
    main->call(QStringLiteral("init"), {QString()});
    EXPECT_TRUE(object(main->getProperty(QStringLiteral("createBarcodeReader"))));
}

TEST_F(ComponentTest, SettingsAndScanRectReachTheReader)
{
    // Each setting filters the same page: type 64 keeps only the EAN-13, the pattern keeps only
    // COMP-128, and without the check digit the EAN-13 text loses its last digit.
    EXPECT_EQ(scanData(reader({{QStringLiteral("BarcodeTypes"), 64}})), QStringList({"4006381333931"}));
    EXPECT_EQ(scanData(reader({{QStringLiteral("Pattern"), QStringLiteral("COMP-*")}})), QStringList({"COMP-128"}));
    EXPECT_EQ(scanData(reader({{QStringLiteral("ShowCheckDigit"), false}})), QStringList({"COMP-128", "400638133393"}));
    // A rectangle 30 pixels around the EAN-13 keeps that code alone, and a rectangle of no size
    // reads nothing.
    EXPECT_EQ(scanData(reader({}, ean13.adjusted(-30, -30, 30, 30))), QStringList({"4006381333931"}));
    EXPECT_EQ(scanData(reader({}, QRect(10, 10, 0, 0))), QStringList());
    // A rectangle at the far end of the 32-bit range is empty, not a fault.
    EXPECT_EQ(scanData(reader({}, QRect(INT32_MAX - 5, INT32_MAX - 5, 5, 5))), QStringList());
}

TEST_F(ComponentTest, ReaderCopiesSettingsWhenTheyAreLoaded)
{
    AutomationObjectPtr main = create(QStringLiteral("sceDab1.DabMain"));
    main->call(QStringLiteral("init"), {QStringLiteral("Test")});
    AutomationObjectPtr settings = create(QStringLiteral("sceDab1.BarcodeReaderSettings"));
    settings->setProperty(QStringLiteral("BarcodeTypes"), 2);
    // The settings hold type 2 when loaded and change to 64 afterwards, yet the scan still finds
    // only COMP-128, so loading takes the values as they were at that moment.
    AutomationObjectPtr r = object(main->call(QStringLiteral("createBarcodeReader")));
    AutomationArgs byRef{AutomationArg::byReference(objectToVariant(settings))};
    r->call(QStringLiteral("loadSettingsFrom"), byRef);
    settings->setProperty(QStringLiteral("BarcodeTypes"), 64);
    EXPECT_EQ(scanData(r), QStringList({"COMP-128"}));
}

TEST_F(ComponentTest, SettingsObjectTakesEverySettingAndRefusesUnknownNames)
{
    AutomationObjectPtr settings = create(QStringLiteral("sceDab1.BarcodeReaderSettings"));
    for (const QString &name : ReaderSettings::names()) {
        // Writing each setting's own read value back must not throw, so every listed name is
        // writable and accepts what it reports.
        const QVariant before = settings->getProperty(name);
        EXPECT_NO_THROW(settings->setProperty(name, before)) << name.toStdString();
    }
    // ErrorCorrection keeps the integer written: -1 compares equal to true yet reads back as the
    // integer -1, and 0 reads as false.
    settings->setProperty(QStringLiteral("ErrorCorrection"), -1);
    EXPECT_EQ(settings->getProperty(QStringLiteral("ErrorCorrection")), true);
    EXPECT_EQ(variantToInt32(settings->getProperty(QStringLiteral("ErrorCorrection"))), -1);
    settings->setProperty(QStringLiteral("ErrorCorrection"), 0);
    EXPECT_EQ(settings->getProperty(QStringLiteral("ErrorCorrection")), false);
    settings->setProperty(QStringLiteral("MinLength"), 4);
    EXPECT_EQ(settings->getProperty(QStringLiteral("MinLength")), 4);

    // A misspelt name and values of the wrong type fail with the class, the member and the reason;
    // the text "viele" is not taken as a number, nor "ja" as a flag.
    EXPECT_EQ(errorOf([&] { settings->setProperty(QStringLiteral("BarcodeTyp"), 1); }),
              "sceDab1.BarcodeReaderSettings.BarcodeTyp: Unbekannter Name.");
    EXPECT_EQ(errorOf([&] { settings->setProperty(QStringLiteral("MinLength"), QStringLiteral("viele")); }),
              "sceDab1.BarcodeReaderSettings.MinLength: Typkonflikt.");
    EXPECT_EQ(errorOf([&] { settings->setProperty(QStringLiteral("ReadNumeric"), QStringLiteral("ja")); }),
              "sceDab1.BarcodeReaderSettings.ReadNumeric: Typkonflikt.");
}

TEST_F(ComponentTest, MisuseGivesErrorsNamingTheMember)
{
    AutomationObjectPtr main = create(QStringLiteral("sceDab1.DabMain"));
    // createBarcodeReader before init fails, and the message names the missing init.
    EXPECT_EQ(errorOf([&] { main->call(QStringLiteral("createBarcodeReader")); }),
              "sceDab1.DabMain.createBarcodeReader: Die Barcode-Komponente wurde nicht mit init initialisiert.");
    main->call(QStringLiteral("init"), {QStringLiteral("x")});
    AutomationObjectPtr r = object(main->call(QStringLiteral("createBarcodeReader")));
    // A DataRect passed where settings are expected is refused, and the message names the class
    // that was expected.
    AutomationArgs wrong{AutomationArg::byReference(objectToVariant(create(QStringLiteral("sceDab1.DataRect"))))};
    EXPECT_EQ(errorOf([&] { r->call(QStringLiteral("loadSettingsFrom"), wrong); }),
              "sceDab1.BarcodeReader.loadSettingsFrom: Typkonflikt: erwartet wird ein Objekt "
              "sceDab1.BarcodeReaderSettings.");
    EXPECT_EQ(errorOf([&] { r->call(QStringLiteral("scanBarcodes"), {dir.filePath("missing.tif")}); }),
              QStringLiteral("sceDab1.BarcodeReader.scanBarcodes: Die Bilddatei \"%1\" wurde nicht gefunden.")
                  .arg(dir.filePath("missing.tif")));
    AutomationObjectPtr list = object(r->call(QStringLiteral("scanBarcodes"), {file}));
    // The list holds two codes, so both 2 and -1 are out of range; the message gives the index and
    // the list's size.
    EXPECT_EQ(errorOf([&] { list->call(QStringLiteral("get"), {2}); }),
              "sceDab1.BarcodeList.get: Der Index 2 liegt außerhalb der Liste (2 Barcodes).");
    EXPECT_EQ(errorOf([&] { list->call(QStringLiteral("get"), {-1}); }),
              "sceDab1.BarcodeList.get: Der Index -1 liegt außerhalb der Liste (2 Barcodes).");
}

TEST_F(ComponentTest, HelperCrashAndTimeOutEndOneScanOnly)
{
    // The fake helpers are declared before the clients that use their programs, so they are
    // destroyed after those clients.
    const FakeReaderHelper crashingHelper = FakeReaderHelper::crashing(), hangingHelper = FakeReaderHelper::hanging();
    BarcodeReaderClient crashing;
    crashing.setHelperProgram(crashingHelper.program());
    registerBarcodeReaderComponent(crashing);
    // A helper that crashes ends the scan with an error naming scanBarcodes.
    EXPECT_EQ(errorOf([&] { scanData(reader({})); }),
              "sceDab1.BarcodeReader.scanBarcodes: Der Barcode-Leser wurde unerwartet beendet.");

    BarcodeReaderClient hanging;
    hanging.setHelperProgram(hangingHelper.program());
    // With a 1000 ms limit the hanging helper times out, and the message speaks of 1 second.
    hanging.setTimeoutMs(1000);
    registerBarcodeReaderComponent(hanging);
    EXPECT_EQ(errorOf([&] { scanData(reader({})); }),
              "sceDab1.BarcodeReader.scanBarcodes: Der Barcode-Leser hat nicht innerhalb von 1 Sekunde geantwortet.");

    // Once registered again with the default client, the fixture page scans to both codes.
    registerBarcodeReaderComponent();
    EXPECT_EQ(scanData(reader({})).size(), 2);
}

// PageNumber picks the page scanBarcodes reads; the reader takes it over with
// the other settings. A page the file lacks, or one below 1, is an error.
TEST_F(ComponentTest, PageNumberChoosesThePageThatIsScanned)
{
    QImage second = BarcodeRenderer::blankPage();
    placeCode(second, 2, QStringLiteral("SEITE-2"), {300, 400});
    // Page 1 is blank, and page 2 carries SEITE-2 where COMP-128 sits on the fixture page; the
    // file is written as bilevel G4.
    PageFile::saveTiff(dir.filePath(QStringLiteral("two.tif")), {BarcodeRenderer::blankPage(), second},
                       PageFile::TiffEncoding::BilevelG4);
    file = dir.filePath(QStringLiteral("two.tif"));

    // Without PageNumber, the first, blank page is read.
    EXPECT_EQ(scanData(reader({})), QStringList());
    EXPECT_EQ(scanData(reader({{QStringLiteral("PageNumber"), 2}})), QStringList({"SEITE-2"}));
    // The fixture's code128 rectangle also frames the code on page 2, so the scan rectangle
    // applies to the chosen page.
    EXPECT_EQ(scanData(reader({{QStringLiteral("PageNumber"), 2}}, code128.adjusted(-30, -30, 30, 30))),
              QStringList({"SEITE-2"}));

    AutomationObjectPtr settings = create(QStringLiteral("sceDab1.BarcodeReaderSettings"));
    EXPECT_EQ(settings->getProperty(QStringLiteral("PageNumber")), 1);
    // 0 is refused when it is set, and the value stays 1. A page past the end is caught only by
    // scanBarcodes, whose message names the file and its page count.
    EXPECT_EQ(errorOf([&] { settings->setProperty(QStringLiteral("PageNumber"), 0); }),
              "sceDab1.BarcodeReaderSettings.PageNumber: Die Seitennummer 0 ist ungültig; die erste Seite ist 1.");
    EXPECT_EQ(settings->getProperty(QStringLiteral("PageNumber")), 1);
    EXPECT_EQ(errorOf([&] { scanData(reader({{QStringLiteral("PageNumber"), 3}})); }),
              QStringLiteral("sceDab1.BarcodeReader.scanBarcodes: Die Bilddatei \"%1\" hat keine Seite 3; sie hat 2 "
                             "Seiten.")
                  .arg(file));
}
