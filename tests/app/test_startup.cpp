#include "StartupFixture.h"

#include "AreaListItem.h"
#include "AreaGeometry.h"
#include "StringGrid.h"
#include "TreeComboBox.h"
#include "TSpinEdit.h"
#include "ImageEnVect.h"
#include "../platform/imageview/Fixtures.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using State = Tfmain::StartupState;

class Startup : public StartupFixture
{
protected:
    QStringList comboTexts(int k) const
    {
        TAdvTreeComboBox *combo = window->indexFieldCombo(k);
        QStringList texts;
        for (int i = 0; combo && i < combo->nodeCount(); ++i)
            texts << combo->topNode(i)->text();
        return texts;
    }
    QString comboChoice(int k) const { return window->indexFieldCombo(k)->currentText(); }

    // Stopped without a word, the window open, and none of the commands that
    // would write a half-loaded document type back enabled.
    void expectStalledSilently(const Tfmain &w) const
    {
        EXPECT_EQ(w.startupState(), State::Stalled);
        EXPECT_TRUE(boxes.shown().isEmpty());
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.SpeedButton15->isEnabled());
        EXPECT_FALSE(w.SpeedButton7->isEnabled());
        EXPECT_FALSE(w.SB_Bearbeite->isEnabled());
        // Nothing can be drawn or moved on the page either.
        EXPECT_EQ(w.ImageEnVect1->mouseMode(), MouseMode::None);
        if (w.ImageEnVect1->hasImage()) {
            const int objects = w.ImageEnVect1->objectCount();
            QWidget *vp = w.ImageEnVect1->viewport();
            QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseMove(vp, QPoint(60, 60));
            QTest::mouseMove(vp, QPoint(120, 120));
            QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(120, 120));
            EXPECT_EQ(w.ImageEnVect1->objectCount(), objects);
        }
    }

    bool areaControlsEnabled() const
    {
        for (QWidget *w : std::initializer_list<QWidget *>{window->SpeedButton13, window->L_BCType,
                                                            window->L_BCDirection, window->L_BCLength,
                                                            window->L_BCLenSplitter, window->CB_BCType,
                                                            window->CB_BCDirection, window->SE_BCMinWidth,
                                                            window->SE_BCMaxWidth}) {
            if (!w->isEnabled())
                return false;
        }
        return true;
    }
};

TEST_F(Startup, NoArgumentsCannotOpenTheDatabaseAndCloses)
{
    Tfmain &w = start({});
    EXPECT_EQ(w.startupState(), State::Closing);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Error);
    EXPECT_EQ(boxes.shown()[0].caption, "Fehler");
    EXPECT_EQ(boxes.shown()[0].text, "Die Datenbank konnte nicht geöffnet werden!");
    EXPECT_EQ(w.LB_DocID->text(), "LB_DocID");
    EXPECT_EQ(w.LB_ConnectionString->text(), "LB_ConnectionString");
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.SpeedButton15->isEnabled());
    EXPECT_EQ(boxes.shown()[0].detail, "Keine Datenbank angegeben (/C fehlt oder ist leer).");
}

TEST_F(Startup, ADatabaseThatFailsToOpenIsNamedInTheDetailWithItsPasswordMasked)
{
    const QString missing = QDir(work.path()).filePath(QStringLiteral("fehlt.db"));
    const QString server = QStringLiteral("postgresql://anna:geheim@127.0.0.1:1/tessalon");
    const struct
    {
        QString source;
        QString shown;
    } cases[] = {{missing, missing}, {server, QStringLiteral("postgresql://anna:*****@127.0.0.1:1/tessalon")}};
    for (const auto &c : cases) {
        boxes.clear();
        start({QStringLiteral("/M") + MaskName, QStringLiteral("/C") + c.source, QStringLiteral("/D5")});
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.shown()[0].text.startsWith("Die Datenbank konnte nicht geöffnet werden!"));
        const QString detail = boxes.shown()[0].detail;
        EXPECT_TRUE(detail.startsWith(QStringLiteral("Datenbank: ") + c.shown)) << detail.toStdString();
        EXPECT_FALSE(detail.contains(QStringLiteral("geheim"))) << detail.toStdString();
    }
}

TEST_F(Startup, EmptyPostBoxIsReportedAndCloses)
{
    writeEloClient(true, {pagePath}, -1);
    Tfmain &w = start(standardArguments());
    EXPECT_EQ(boxes.texts(), QStringList{"Kein Dokument in der Postbox vorhanden!"});
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Plain);
    EXPECT_EQ(w.startupState(), State::Closing);
    // Closed before the command line was read.
    EXPECT_EQ(w.LB_DocID->text(), "LB_DocID");
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Startup, DocumentTypeThatIsAWordStallsSilently)
{
    storeThreeAreas();
    Tfmain &w = start({QStringLiteral("/C") + dbPath, QStringLiteral("/Dfuenf")});
    expectStalledSilently(w);
    // The connection string was handled before the failing switch, nothing after it.
    EXPECT_TRUE(w.LB_ConnectionString->text().contains(dbPath));
    EXPECT_EQ(w.LB_NameDatei->text(), "LB_NameDatei");
    EXPECT_EQ(w.areaCount(), 0);
}

TEST_F(Startup, EloNotReadyThenOkGoesOnWithoutASecondBox)
{
    writeEloClient(false, {pagePath});
    QList<ShownMessage> shown;
    MessageBoxes::setHook([&](const ShownMessage &m) {
        shown.append(m);
        // The user starts ELO, logs in and presses OK.
        writeEloClient(true, {pagePath});
        return MessageAnswer::Ok;
    });
    Tfmain &w = start(standardArguments());
    MessageBoxes::setHook({});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, MessageKind::ConfirmOkCancel);
    EXPECT_EQ(shown[0].text, "Bitte starten Sie ELO und melden Sie sich an.");
    EXPECT_EQ(w.startupState(), State::Ready);
    EXPECT_EQ(w.LB_NameDatei->text(), pagePath);
}

TEST_F(Startup, CancelWhileWaitingForEloTouchesNothingAndCloses)
{
    storeThreeAreas();
    writeEloClient(false, {pagePath});
    for (MessageAnswer answer : {MessageAnswer::Cancel, MessageAnswer::Closed}) {
        boxes.clear();
        boxes.queueAnswer(MessageAnswer::Ok); // OK retries; ELO is still not ready
        boxes.queueAnswer(answer);
        Tfmain &w = start(standardArguments());
        EXPECT_EQ(boxes.shown().size(), 2);
        EXPECT_EQ(w.startupState(), State::Closing);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.LB_ConnectionString->text(), "LB_ConnectionString");
        EXPECT_EQ(w.LB_NameDatei->text(), "LB_NameDatei");
        EXPECT_FALSE(w.database().isOpen());
        EXPECT_FALSE(w.ImageEnVect1->hasImage());
        EXPECT_EQ(w.areaCount(), 0);
    }
}

TEST_F(Startup, NoStoredAreasWithAnUnknownMaskIsRefusedAsWithStoredAreas)
{
    // Else areas drawn, bound and saved now would end the next start.
    for (const QString &mask : {QStringLiteral("/MUnbekannt"), QStringLiteral("/M")}) {
        boxes.clear();
        Tfmain &w = start({mask, QStringLiteral("/C") + dbPath, QStringLiteral("/D5")});
        EXPECT_EQ(w.areaCount(), 0);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Error);
        EXPECT_EQ(boxes.shown()[0].text, "Keine gültige Ablagemaske!");
        EXPECT_EQ(boxes.shown()[0].detail, mask == "/M" ? "Keine Ablagemaske angegeben (/M fehlt oder ist leer)."
                                                        : "Ablagemaske \"Unbekannt\" ist dem Archiv-Client nicht bekannt.");
        EXPECT_EQ(w.startupState(), State::Closing);
        EXPECT_FALSE(w.isVisible());
    }
}

TEST_F(Startup, NoStoredAreasShowsFieldsOnly)
{
    Tfmain &w = start(standardArguments());
    EXPECT_TRUE(boxes.shown().isEmpty());
    ASSERT_EQ(w.startupState(), State::Ready);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.ImageEnVect1->hasImage());
    EXPECT_EQ(w.ImageEnVect1->bitmapWidth(), PageWidth);
    EXPECT_EQ(w.ImageEnVect1->mouseMode(), MouseMode::None);
    EXPECT_EQ(w.areaCount(), 0);
    EXPECT_TRUE(w.SpeedButton15->isEnabled());
    EXPECT_TRUE(w.SpeedButton7->isEnabled());
    EXPECT_FALSE(w.SB_Bearbeite->isEnabled());
    EXPECT_FALSE(areaControlsEnabled());
}

TEST_F(Startup, NoStoredAreasGridHasNamesWithoutHeaderAndPlaceholderCombos)
{
    Tfmain &w = start(standardArguments());
    ASSERT_EQ(w.startupState(), State::Ready);
    TStringGrid *grid = w.StringGrid_ELOAblagemaske;
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->Cells(0, 0), "");
    EXPECT_EQ(grid->Cells(1, 0), "");
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(grid->Cells(0, k + 1), MaskFields[k]);
        EXPECT_EQ(comboTexts(k), QStringList{"<kein Barcode-Feld>"});
    }
}

TEST_F(Startup, StoredAreasWithBindingsAreListedBoxedAndBound)
{
    storeThreeAreas();
    sql({QStringLiteral("UPDATE MaskLines SET BarcodeID = 1, BCArea = 3 WHERE RowNo = 1"),
         QStringLiteral("UPDATE MaskLines SET BarcodeID = 1, BCArea = 1 WHERE RowNo = 3")});
    Tfmain &w = start(standardArguments());
    EXPECT_TRUE(boxes.shown().isEmpty());
    ASSERT_EQ(w.startupState(), State::Ready);

    ASSERT_EQ(w.areaCount(), 3);
    const QStringList names{"Rechnungsnummer", "Kunde", "Beleg"};
    const QStringList texts{"81,57,323,103", "484,228,806,297", "161,684,565,798"};
    for (int i = 0; i < 3; ++i) {
        AreaListItem *item = w.areaItem(i);
        ASSERT_NE(item->field(), nullptr);
        EXPECT_EQ(item->Caption(), names[i]);
        EXPECT_EQ(item->text(AreaListItem::AreaColumn), texts[i]);
        EXPECT_EQ(item->field()->Name, names[i]);
        EXPECT_EQ(item->field()->MinLen, 4);
        EXPECT_EQ(item->field()->QuietZone, 12);
        // One yellow highlight box per area, where its text places it.
        const int h = item->field()->ObjectHandle;
        ASSERT_TRUE(w.ImageEnVect1->hasObject(h));
        const VectorObject &o = w.ImageEnVect1->object(h);
        EXPECT_TRUE(o.highlight);
        EXPECT_EQ(o.brushColor, QColor(255, 255, 0));
        EXPECT_EQ(o.brushStyle, BrushStyle::Solid);
        EXPECT_EQ(o.caption, names[i]);
        const TAreaRect r = AreaTextToRect(texts[i], PageWidth, PageHeight);
        EXPECT_EQ(w.ImageEnVect1->objectRect(h), r);
    }
    EXPECT_EQ(w.areaItem(1)->text(AreaListItem::PatternColumn), "K*");
    EXPECT_EQ(w.areaItem(1)->field()->Pattern, "K*");

    // The first entry is the chosen one: in the list, on the page, and in the
    // area panel, which shows its settings instead of the design values.
    EXPECT_EQ(w.ListView1->currentItem(), w.ListView1->topLevelItem(0));
    EXPECT_TRUE(w.ListView1->topLevelItem(0)->isSelected());
    EXPECT_EQ(w.ImageEnVect1->selectedObjects(), QList<int>{w.areaItem(0)->field()->ObjectHandle});
    EXPECT_EQ(w.CB_BCType->currentText(), "Code128");
    EXPECT_EQ(w.SE_BCMinWidth->value(), 4);
    EXPECT_EQ(w.SE_BCMaxWidth->value(), 20);
    EXPECT_EQ(w.ImageEnVect1->mouseMode(), MouseMode::Select);
    EXPECT_FALSE(w.ImageEnVect1->rubberBandEnabled());

    EXPECT_EQ(w.StringGrid_ELOAblagemaske->Cells(0, 0), "Indexfeld der Ablagemaske:");
    EXPECT_EQ(w.StringGrid_ELOAblagemaske->Cells(1, 0), "Name:");
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(comboTexts(k), (QStringList{"<kein Barcode-Feld>"} + names));
    EXPECT_EQ(comboChoice(0), "Beleg");
    EXPECT_EQ(comboChoice(1), "<kein Barcode-Feld>");
    EXPECT_EQ(comboChoice(2), "Rechnungsnummer");

    EXPECT_TRUE(w.SpeedButton15->isEnabled());
    EXPECT_TRUE(w.SpeedButton7->isEnabled());
    EXPECT_TRUE(w.SB_Bearbeite->isEnabled());
    EXPECT_TRUE(areaControlsEnabled());
    EXPECT_FALSE(w.database().DS_Einstellungen().active());
}

TEST_F(Startup, TwoDefinitionSetsForTheDocumentTypeAreNamedBeforeASaveMergesThem)
{
    storeThreeAreas();
    sql({QStringLiteral("INSERT INTO BCDocuments VALUES (9, 5, 'Zweite', 0)"),
         QStringLiteral("INSERT INTO BCAreas (AreaBCID, DocBCID, Name, BCArea) VALUES (1, 9, 'Zweite 1', '1,1,9,9')")});
    const QString text = QStringLiteral("Für den Dokumenttyp 5 gibt es 2 Barcode-Definitionen (DocBCID 1 und 9); beim "
                                        "Speichern werden sie zu einer zusammengefasst.");
    ::testing::internal::CaptureStderr();
    Tfmain &w = start(standardArguments());
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(w.startupState(), State::Ready);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Plain);
    EXPECT_EQ(boxes.shown()[0].text, text);
    EXPECT_NE(stderrText.find((text + QStringLiteral("\n")).toStdString()), std::string::npos) << stderrText;
    // Both sets are in the one list, as the save will store them.
    EXPECT_EQ(w.areaCount(), 4);
    EXPECT_TRUE(w.SpeedButton15->isEnabled());

    // One set: nothing to say.
    window.reset();
    boxes.clear();
    sql({QStringLiteral("DELETE FROM BCDocuments WHERE DocBCID = 9")});
    EXPECT_EQ(start(standardArguments()).startupState(), State::Ready);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(Startup, StoredAreasWithAnUnknownMaskAreShownThenTheWindowCloses)
{
    storeThreeAreas();
    for (const QString &mask : {QStringLiteral("/MUnbekannt"), QStringLiteral("/M")}) {
        boxes.clear();
        Tfmain &w = start({mask, QStringLiteral("/C") + dbPath, QStringLiteral("/D5")});
        EXPECT_EQ(w.areaCount(), 3);
        EXPECT_EQ(w.ImageEnVect1->objectCount(), 3);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Error);
        EXPECT_EQ(boxes.shown()[0].text, "Keine gültige Ablagemaske!");
        EXPECT_EQ(w.startupState(), State::Closing);
        EXPECT_FALSE(w.isVisible());
    }
}

// The flow stops on an unexpected exception after the page was shown: the
// window stays open, but neither "Speichern" nor "Neuer Barcodebereich" may be
// used on a half-loaded document type.
// The window stays silent as the start-up flow prescribes, but the cause goes
// to standard error in one German line naming the file, value or switch: an
// administrator looking at a stalled window must find out why.
TEST_F(Startup, UnexpectedFailuresStallWithSaveDisabledAndSayWhyOnStandardError)
{
    struct Case
    {
        const char *what;
        std::function<void()> arrange;
        int areas;
        int objects;
        QStringList said; // all of these in the one line on standard error
        QStringList arguments = {};
    };
    const QString missing = QDir(work.path()).filePath("fehlt.tif");
    const QString corrupt = QDir(work.path()).filePath("kaputt.tif");
    const QString huge = QDir(work.path()).filePath("riesig.png");
    const QList<Case> cases{
        {"postbox file missing", [&] { writeEloClient(true, {missing}); }, 0, 0, {missing, "nicht gefunden"}},
        {"postbox file corrupt",
         [&] {
             QFile f(corrupt);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("II*\0garbage", 11);
             f.close();
             writeEloClient(true, {f.fileName()});
         },
         0, 0, {corrupt, "beschädigt"}},
        {"postbox page too large",
         [&] {
             QImage wide(30001, 1, QImage::Format_Grayscale8);
             wide.fill(255);
             ASSERT_TRUE(wide.save(huge, "PNG"));
             writeEloClient(true, {huge});
         },
         0, 0, {huge, "zu groß"}},
        {"malformed stored area",
         [this] {
             sql({QStringLiteral("INSERT INTO BCDocuments VALUES (1, 5, 'Rechnungen', 0)"),
                    areaRow(1, QStringLiteral("Gut"), QStringLiteral("81,57,323,103")),
                    areaRow(2, QStringLiteral("Schlecht"), QStringLiteral("1,2,drei,4")),
                    areaRow(3, QStringLiteral("Nie gelesen"), QStringLiteral("1,2,3,4"))});
         },
         2, 1, {"'drei'"}},
        {"document type that is a word", [this] { storeThreeAreas(); }, 0, 0, {"'fuenf'", "/D"},
         {QStringLiteral("/C") + dbPath, QStringLiteral("/Dfuenf")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.arrange();
        ::testing::internal::CaptureStderr();
        Tfmain &w = start(c.arguments.isEmpty() ? standardArguments() : c.arguments);
        const QString said = QString::fromStdString(::testing::internal::GetCapturedStderr());
        expectStalledSilently(w);
        EXPECT_EQ(w.areaCount(), c.areas);
        EXPECT_EQ(w.ImageEnVect1->objectCount(), c.objects);
        const QStringList lines = said.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const auto stall = std::find_if(lines.begin(), lines.end(),
                                        [](const QString &l) { return l.startsWith(QStringLiteral("Start angehalten: ")); });
        ASSERT_NE(stall, lines.end()) << said.toStdString();
        for (const QString &part : c.said)
            EXPECT_TRUE(stall->contains(part)) << stall->toStdString();
    }
}

// Damaged annotations cost the page nothing and the start goes on; the cause
// goes to standard error, naming the file.
TEST_F(Startup, DamagedAnnotationsAreNamedOnStandardErrorAndTheStartGoesOn)
{
    storeThreeAreas();
    const QString page = QDir(work.path()).filePath("anmerkungen.tif");
    QImage image(PageWidth, PageHeight, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    // A valid header, then a block of a type no writer uses.
    const QByteArray damaged("\0\0\0\0\x01\0\0\0\x09\0\0\0\0\0\0\0", 16);
    ASSERT_TRUE(fixtures::writeTiff(page, {image}, fixtures::TiffKind::G4, damaged));
    writeEloClient(true, {page});
    ::testing::internal::CaptureStderr();
    Tfmain &w = start(standardArguments());
    const QString said = QString::fromStdString(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(w.startupState(), State::Ready);
    EXPECT_EQ(w.areaCount(), 3);
    EXPECT_TRUE(said.contains(QStringLiteral("Die Anmerkungen der Bilddatei \"%1\" sind beschädigt").arg(page)))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Blocktyp 9"))) << said.toStdString();
}

TEST_F(Startup, EmptyPostBoxPathLoadsNoPageAndTheFlowGoesOn)
{
    storeThreeAreas();
    writeEloClient(true, {QString()});
    Tfmain &w = start(standardArguments());
    ASSERT_EQ(w.startupState(), State::Ready);
    EXPECT_EQ(w.LB_NameDatei->text(), "");
    EXPECT_FALSE(w.ImageEnVect1->hasImage());
    // The areas are listed with their stored texts, but there is no page to
    // place boxes on.
    ASSERT_EQ(w.areaCount(), 3);
    EXPECT_EQ(w.areaItem(2)->text(AreaListItem::AreaColumn), "161,684,565,798");
    EXPECT_EQ(w.ImageEnVect1->objectCount(), 0);
    EXPECT_EQ(w.areaItem(0)->field()->ObjectHandle, -1);
    EXPECT_TRUE(w.SpeedButton15->isEnabled());
}

TEST_F(Startup, FormShowRunsOnceOnly)
{
    Tfmain &w = start(standardArguments());
    ASSERT_EQ(w.startupState(), State::Ready);
    w.hide();
    w.show();
    QTest::qWait(20);
    w.FormShow();
    EXPECT_EQ(w.StringGrid_ELOAblagemaske->RowCount(), 4);
    EXPECT_EQ(w.findChildren<TAdvTreeComboBox *>().size(), 3);
}

} // namespace

namespace {

// Forty index fields do not fit the grid at any window size: the grid shows
// its scroll bar, and the second column and the combos make room for it.
TEST_F(Startup, AMaskWithManyFieldsFitsTheGridToItsScrollBarAtOnce)
{
    QStringList fields;
    for (int i = 1; i <= 40; ++i)
        fields << QStringLiteral("Feld %1").arg(i);
    QJsonObject mask{{"name", MaskName}, {"number", 12}, {"fields", QJsonArray::fromStringList(fields)}};
    const QJsonObject state{{"ready", true},
                            {"postbox", QJsonArray{QJsonObject{{"file", pagePath}, {"selected", true}}}},
                            {"masks", QJsonArray{mask}}};
    platform.write(QStringLiteral("elo-client.json"), QJsonDocument(state).toJson());
    Tfmain &w = start(standardArguments());
    ASSERT_EQ(w.startupState(), State::Ready);
    TStringGrid *grid = w.StringGrid_ELOAblagemaske;
    EXPECT_TRUE(grid->showsVerticalScrollBar());
    EXPECT_EQ(grid->ColWidths(1), 134);
    for (int k = 0; k < 40; ++k) {
        TAdvTreeComboBox *combo = w.indexFieldCombo(k);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->width(), 136) << k;
        EXPECT_LE(combo->x() + combo->width(), grid->viewport()->width() + 2) << k;
    }
}

} // namespace
