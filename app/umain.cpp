#include "umain.h"

#include "AlignLayout.h"
#include "AppError.h"
#include "Application.h"
#include "AreaCommands.h"
#include "AreaList.h"
#include "AreaListItem.h"
#include "AreaSettingTable.h"
#include "BceVersion.h"
#include "Bevel.h"
#include "DefinitionDatabase.h"
#include "Glyphs.h"
#include "ImageEnVect.h"
#include "ImageViewAreas.h"
#include "IndexFieldAreaCombos.h"
#include "MessageBoxes.h"
#include "NamedControl.h"
#include "Panel.h"
#include "ScreenCursor.h"
#include "Skin.h"
#include "StringGrid.h"
#include "TreeComboBox.h"
#include "TSpinEdit.h"
#include "U_ELO.h"
#include "U_misc.h"

#include <QComboBox>
#include <QEvent>
#include <QMouseEvent>
#include <QUndoStack>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>

namespace {

const QColor Silver(0xC0, 0xC0, 0xC0);

// The tool bar as designed was as wide as the window's designed client area;
// the close button keeps its centre at the same share of that width.
constexpr int DesignedToolBarWidth = 982;
constexpr double DesignedCloseCentre = 871 + 89 / 2.0;

QLabel *label(QWidget *parent, const char *name, const QString &caption, int x, int y)
{
    auto *l = named(new QLabel(caption, parent), name);
    l->move(x, y);
    l->adjustSize();
    return l;
}

} // namespace

Tfmain::Tfmain(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmain"));
    setWindowTitle(Caption);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    move(0, 23);
    resize(982, 779);
    AlignLayout::install(this);

    // Creation order is alignment order: the bottom bar spans the whole width,
    // the right panel stands above it, the image view takes the rest.
    composeToolBar();
    composeRightPanel();
    composeImageView();

    m_indexFields = std::make_unique<IndexFieldGrid>(*StringGrid_ELOAblagemaske, *this);

    // recognition
    connect(Bt_OCRStarten, &QPushButton::clicked, this, &Tfmain::Bt_OCRStartenClick);
    connect(SB_DetectAll, &QPushButton::clicked, this, &Tfmain::SB_DetectAllClick);

    // start-up flow and saving: the window's data-access components
    m_database = std::make_unique<DefinitionDatabase>();
    connect(SpeedButton15, &QToolButton::clicked, this, &Tfmain::SpeedButton15Click);
    AlignLayout::arrange(this);
    // area editor: the view's and the list's events, the area panel's exits, the column lock
    wireAreaEditor();
    wireAdoption();
    wirePrueflauf();
    FormCreate();
}

Tfmain::~Tfmain()
{
    FormDestroy();
}

void Tfmain::composeToolBar()
{
    Panel2 = named(new TPanel(this), "Panel2");
    Panel2->resize(width(), 36);
    Panel2->setColor(Silver);
    AlignLayout::setAlign(Panel2, TAlign::Bottom);

    Panel1 = named(new TPanel(Panel2), "Panel1");
    Panel1->resize(DesignedToolBarWidth, 36);
    Panel1->setColor(Silver);
    AlignLayout::setAlign(Panel1, TAlign::Client);
    Panel1->installEventFilter(this);

    LB_Version = label(Panel1, "LB_Version", QStringLiteral("Version: " BCE_VERSION), 8, 16);

    SB_DetectAll = named(new QPushButton(QStringLiteral("Barcodes erkennen"), Panel1), "SB_DetectAll");
    SB_DetectAll->setGeometry(168, 6, 109, 25);

    auto speedButton = [this](const char *name, Glyph glyph, const QString &hint, int x, int y = 6) {
        auto *b = named(new QToolButton(Panel1), name);
        b->setAutoRaise(true);
        b->setGeometry(x, y, 26, 29);
        b->setToolTip(hint);
        b->setIcon(Glyphs::icon(glyph));
        b->setIconSize(QSize(16, 16));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    auto bevel = [this](const char *name, int x, int y = 3) {
        auto *b = named(new TBevel(Panel1), name);
        b->setGeometry(x, y, 7, 30);
        return b;
    };

    // Undo and redo beside the version, where the bar has room for them.
    SB_Rueckgaengig = speedButton("SB_Rueckgaengig", Glyph::Undo, QStringLiteral("Rückgängig (Strg+Z)"), 110);
    SB_Wiederholen = speedButton("SB_Wiederholen", Glyph::Redo, QStringLiteral("Wiederholen (Strg+Y, Strg+Umschalt+Z)"), 136);
    SpeedButton15 = speedButton("SpeedButton15", Glyph::Save, QStringLiteral("Speichern (Strg+S)"), 320);
    Bevel3 = bevel("Bevel3", 355);
    SpeedButton1 = speedButton("SpeedButton1", Glyph::ZoomIn, QStringLiteral("Zoom In (+)"), 367);
    SpeedButton2 = speedButton("SpeedButton2", Glyph::ZoomOut, QStringLiteral("Zoom Out (-)"), 393);
    Bevel1 = bevel("Bevel1", 426);
    SpeedButton17 = speedButton("SpeedButton17", Glyph::RotateRight, QStringLiteral("Drehung rechts"), 435);
    SpeedButton18 = speedButton("SpeedButton18", Glyph::RotateLeft, QStringLiteral("Drehung links"), 461);
    Bevel5 = bevel("Bevel5", 492, 8);
    SpeedButton4 = speedButton("SpeedButton4", Glyph::FitWindow, QStringLiteral("An Fenster anpassen (Strg+0)"), 498);
    SpeedButton5 = speedButton("SpeedButton5", Glyph::ActualSize, QStringLiteral("Effektivste Größe"), 524);
    Bevel2 = bevel("Bevel2", 558);
    SpeedButton7 = speedButton("SpeedButton7", Glyph::NewArea, QStringLiteral("Neuer Barcodebereich (Strg+N)"), 570, 8);
    Bevel4 = bevel("Bevel4", 602);
    SpeedButton13 = speedButton("SpeedButton13", Glyph::DeleteArea, QStringLiteral("Barcodebereich löschen (Entf)"), 613);
    SB_Bearbeite = speedButton("SB_Bearbeite", Glyph::RenameArea, QStringLiteral("Barcodebereich benennen (F2)"), 639);
    Bevel6 = bevel("Bevel6", 667);
    SB_VorherigeSeite = speedButton("SB_VorherigeSeite", Glyph::PreviousPage, QStringLiteral("Vorherige Seite (Bild auf)"), 676);
    LB_Seite = named(new QLabel(Panel1), "LB_Seite");
    LB_Seite->setGeometry(703, 6, 86, 29);
    LB_Seite->setAlignment(Qt::AlignCenter);
    SB_NaechsteSeite = speedButton("SB_NaechsteSeite", Glyph::NextPage, QStringLiteral("Nächste Seite (Bild ab)"), 790);
    Bevel7 = bevel("Bevel7", 820);
    SB_Prueflauf = speedButton("SB_Prueflauf", Glyph::TestRun, QStringLiteral("Prüflauf"), 829);
    LB_Pruefseite = named(new QLabel(Panel1), "LB_Pruefseite");

    Bt_Schliessen = named(new QPushButton(QStringLiteral("Schließen"), Panel1), "Bt_Schliessen");
    Bt_Schliessen->setGeometry(871, 6, 89, 25);

    LB_NameDatei = label(Panel1, "LB_NameDatei", QStringLiteral("LB_NameDatei"), 680, 4);
    LB_NameDatei->hide();
    LB_ConnectionString = label(Panel1, "LB_ConnectionString", QStringLiteral("LB_ConnectionString"), 680, 18);
    LB_ConnectionString->hide();

    const std::pair<QToolButton *, void (Tfmain::*)()> clicks[] = {
        {SpeedButton1, &Tfmain::SpeedButton1Click},   {SpeedButton2, &Tfmain::SpeedButton2Click},
        {SpeedButton4, &Tfmain::SpeedButton4Click},   {SpeedButton5, &Tfmain::SpeedButton5Click},
        {SpeedButton17, &Tfmain::SpeedButton17Click}, {SpeedButton18, &Tfmain::SpeedButton18Click},
        {SB_VorherigeSeite, &Tfmain::SB_VorherigeSeiteClick}, {SB_NaechsteSeite, &Tfmain::SB_NaechsteSeiteClick},
    };
    for (const auto &[button, handler] : clicks)
        connect(button, &QToolButton::clicked, this, handler);
    // Anywhere in the window, as the buttons take no focus.
    connect(new QShortcut(QKeySequence(Qt::Key_PageUp), this), &QShortcut::activated, this,
            &Tfmain::SB_VorherigeSeiteClick);
    connect(new QShortcut(QKeySequence(Qt::Key_PageDown), this), &QShortcut::activated, this,
            &Tfmain::SB_NaechsteSeiteClick);
    connect(Bt_Schliessen, &QPushButton::clicked, this, &Tfmain::Bt_SchliessenClick);
    SB_DetectAll->setToolTip(QStringLiteral("Alle Barcodes der Seite lesen und auf der Seite mit Daten und Typ "
                                            "markieren; ersetzt die Marken des letzten Laufs."));
    Bt_Schliessen->setToolTip(QStringLiteral("Das Programm beenden; fragt vorher, wenn Änderungen noch nicht "
                                             "gespeichert sind."));
}

void Tfmain::composeRightPanel()
{
    Panel5 = named(new TPanel(this), "Panel5");
    Panel5->resize(318, height());
    Panel5->setBevel(TPanel::Bevel::Lowered, TPanel::Bevel::None);
    AlignLayout::setAlign(Panel5, TAlign::Right);

    Panel3 = named(new TPanel(Panel5), "Panel3");
    AlignLayout::setAlign(Panel3, TAlign::Client);

    ListView1 = named(new QTreeWidget(Panel3), "ListView1");
    ListView1->resize(Panel3->width(), 185);
    ListView1->setFrameShape(QFrame::NoFrame);
    ListView1->setColumnCount(3);
    ListView1->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("OCR Bereich"), QStringLiteral("Pattern")});
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setUniformRowHeights(true);
    QHeaderView *header = ListView1->header();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(0);
    header->setSectionsMovable(false);
    header->resizeSection(0, 200);
    header->resizeSection(1, 116);
    header->resizeSection(2, 0);
    {
        // The chosen area stays marked while the user works in the panel below.
        QPalette p = ListView1->palette();
        for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
            p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
        ListView1->setPalette(p);
    }
    AlignLayout::setAlign(ListView1, TAlign::Top);

    Panel4 = named(new TPanel(Panel3), "Panel4");
    AlignLayout::setAlign(Panel4, TAlign::Client);

    Panel6 = named(new TPanel(Panel4), "Panel6");
    Panel6->resize(Panel4->width(), 216);
    AlignLayout::setAlign(Panel6, TAlign::Top);

    Label1 = label(Panel6, "Label1", QStringLiteral("Erkannter Text:"), 8, 11);
    Bt_OCRStarten = named(new QPushButton(QStringLiteral("Detection"), Panel6), "Bt_OCRStarten");
    Bt_OCRStarten->setGeometry(120, 5, 83, 25);
    {
        QFont f = Bt_OCRStarten->font();
        f.setPixelSize(13);
        Bt_OCRStarten->setFont(f);
    }
    Bt_OCRAssistent = named(new QPushButton(QStringLiteral("Settings"), Panel6), "Bt_OCRAssistent");
    Bt_OCRAssistent->setGeometry(224, 5, 83, 25);

    L_BCType = label(Panel6, "L_BCType", QStringLiteral("Barcodetype"), 8, 39);
    CB_BCType = named(new QComboBox(Panel6), "CB_BCType");
    CB_BCType->setGeometry(120, 36, 187, 21);
    CB_BCType->addItems(barcodeTypeNames());
    CB_BCType->setCurrentIndex(0);

    L_BCDirection = label(Panel6, "L_BCDirection", QStringLiteral("Direction"), 8, 66);
    CB_BCDirection = named(new QComboBox(Panel6), "CB_BCDirection");
    CB_BCDirection->setGeometry(120, 63, 187, 21);
    CB_BCDirection->addItems(directionNames());
    CB_BCDirection->setCurrentIndex(0);

    L_BCLength = label(Panel6, "L_BCLength", QStringLiteral("Length min/max"), 8, 93);
    SE_BCMinWidth = named(new TSpinEdit(Panel6), "SE_BCMinWidth");
    SE_BCMinWidth->setGeometry(120, 90, 83, 22);
    SE_BCMinWidth->setRange(1, 9999);
    SE_BCMinWidth->setValue(areaSetting(AreaSettingId::MinLen).AreaDefault);
    L_BCLenSplitter = label(Panel6, "L_BCLenSplitter", QStringLiteral("/"), 210, 93);
    SE_BCMaxWidth = named(new TSpinEdit(Panel6), "SE_BCMaxWidth");
    SE_BCMaxWidth->setGeometry(224, 90, 83, 22);
    SE_BCMaxWidth->setRange(1, 9999);
    SE_BCMaxWidth->setValue(areaSetting(AreaSettingId::MaxLen).AreaDefault);

    ScBox_ErkannterText = named(new QScrollArea(Panel6), "ScBox_ErkannterText");
    ScBox_ErkannterText->setGeometry(4, 118, 301, 89);
    auto *resultPage = new QWidget;
    LB_OCRerkannt = label(resultPage, "LB_OCRerkannt", QString(), 5, 5);
    LB_OCRerkannt->setTextInteractionFlags(Qt::TextSelectableByMouse);
    resultPage->resize(LB_OCRerkannt->x() + LB_OCRerkannt->width() + 5,
                       LB_OCRerkannt->y() + LB_OCRerkannt->height() + 5);
    ScBox_ErkannterText->setWidget(resultPage);
    ScBox_ErkannterText->setWidgetResizable(false);

    Panel7 = named(new TPanel(Panel4), "Panel7");
    AlignLayout::setAlign(Panel7, TAlign::Client);

    StringGrid_ELOAblagemaske = named(new TStringGrid(Panel7), "StringGrid_ELOAblagemaske");
    StringGrid_ELOAblagemaske->setDefaultColWidth(156);
    StringGrid_ELOAblagemaske->setDefaultRowHeight(24);
    StringGrid_ELOAblagemaske->setColCount(2);
    StringGrid_ELOAblagemaske->setRowCount(2);
    AlignLayout::setAlign(StringGrid_ELOAblagemaske, TAlign::Client);

    const std::pair<QWidget *, const char *> tips[] = {
        {ListView1, "Die Barcode-Bereiche mit Namen und Lage in Tausendsteln der Seite; ein Klick wählt einen "
                    "Bereich, auf der Seite und im Feld darunter."},
        {Bt_OCRStarten, "Die Barcodes im gewählten Bereich mit seinen Einstellungen lesen; findet es nichts, "
                        "steht darunter, warum."},
        {Bt_OCRAssistent, "Die weiteren Leseeinstellungen des gewählten Bereichs."},
        {ScBox_ErkannterText, "Was „Detection“ im Bereich gelesen hat (Daten und Lage in Tausendsteln der Seite), "
                              "oder warum nichts."},
        {StringGrid_ELOAblagemaske, "Jedem Indexfeld der Ablagemaske den Barcode-Bereich zuordnen, aus dem es "
                                    "gefüllt wird."},
    };
    for (const auto &[control, tip] : tips)
        control->setToolTip(QString::fromUtf8(tip));
    CB_BCType->setToolTip(settingHint(areaSetting(AreaSettingId::BCType)));
    CB_BCDirection->setToolTip(settingHint(areaSetting(AreaSettingId::BCDirection)));
    SE_BCMinWidth->setToolTip(settingHint(areaSetting(AreaSettingId::MinLen)));
    SE_BCMaxWidth->setToolTip(settingHint(areaSetting(AreaSettingId::MaxLen)));
    L_BCType->setToolTip(CB_BCType->toolTip());
    L_BCDirection->setToolTip(CB_BCDirection->toolTip());
    L_BCLength->setToolTip(QStringLiteral("Mindest- und Höchstlänge der gelesenen Daten, 1 bis 9999. Standard: %1 und %2.")
                               .arg(areaSetting(AreaSettingId::MinLen).AreaDefault)
                               .arg(areaSetting(AreaSettingId::MaxLen).AreaDefault));
}

void Tfmain::composeImageView()
{
    ImageEnVect1 = named(new TImageEnVect(this), "ImageEnVect1");
    ImageEnVect1->setFrameShape(QFrame::NoFrame);
    // Left out of the skin: the page lies on its own silver ground.
    ImageEnVect1->setProperty("Tag", Skin::DisabledTag);
    QPalette p = ImageEnVect1->palette();
    p.setColor(QPalette::Window, Silver);
    p.setColor(QPalette::Base, Silver);
    p.setColor(QPalette::Dark, Silver);
    ImageEnVect1->setPalette(p);
    ImageEnVect1->viewport()->setPalette(p);
    ImageEnVect1->setCursor(Qt::ArrowCursor);
    ImageEnVect1->setToolTip(QStringLiteral("Die Beispielseite: „Neuer Barcodebereich“, dann einen Rahmen ziehen; "
                                            "ein Klick auf einen Rahmen wählt seinen Bereich."));
    AlignLayout::setAlign(ImageEnVect1, TAlign::Client);

    LB_DocID = label(ImageEnVect1, "LB_DocID", QStringLiteral("LB_DocID"), 8, 8);
    LB_DocID->hide();
}

void Tfmain::FormCreate()
{
    if (TApplication *app = TApplication::instance())
        app->setOnException(&Tfmain::IgnoreException);
    StringGrid_ELOAblagemaske->setColWidths(1, 151);
    // COM for this thread would be initialised here; the automation layer
    // needs no set-up.
    ImageEnVect1->setRubberBandEnabled(false);
    ScreenCursor::setArrow();
    SpeedButton15->setEnabled(false);
    SpeedButton7->setEnabled(false);
    SB_Bearbeite->setEnabled(false);
    UpdatePageControls();
    m_elo = std::make_unique<TElo>();
}

void Tfmain::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    // The stack empties itself as the window goes; nothing is left to follow.
    if (m_undoStack)
        m_undoStack->disconnect(this);
    for (int i = 0; i < areaCount(); ++i) {
        if (AreaListItem *item = areaItem(i))
            item->freeField();
    }
    // The combos belong to the window although they sit on the grid.
    const auto combos = findChildren<TAdvTreeComboBox *>();
    for (auto it = combos.crbegin(); it != combos.crend(); ++it)
        delete *it;
    m_elo.reset();
    if (m_database)
        m_database->CloseDatabase();
}

void Tfmain::IgnoreException(QObject *, std::exception_ptr)
{
}

void Tfmain::Bt_SchliessenClick()
{
    close();
}

void Tfmain::FormPaint()
{
    const int left = (Panel2->width() - Panel1->width()) / 2;
    if (Panel1->x() != left)
        Panel1->move(left, Panel1->y());
}

void Tfmain::FormResize()
{
    FormPaint();
    TStringGrid *grid = StringGrid_ELOAblagemaske;
    const int before = grid->ColWidths(1);
    grid->updateScrollBars();
    // Decided from the rows, not from the bar itself: Qt shows an as-needed
    // bar only in a queued pass, which at start-up comes after this one.
    grid->setColWidths(1, grid->needsVerticalScrollBar() ? 134 : 151);
    if (grid->ColWidths(1) != before)
        FitIndexFieldCombos();
}

void Tfmain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void Tfmain::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    FormPaint();
}

bool Tfmain::eventFilter(QObject *watched, QEvent *event)
{
    // Panel1 reports before the view exists.
    if (m_areas && watched == ImageEnVect1->viewport() && pageEvent(event))
        return true;
    if (watched == Panel1 && event->type() == QEvent::Resize)
        placeCloseButton();
    return QWidget::eventFilter(watched, event);
}

void Tfmain::placeCloseButton()
{
    const double centre = DesignedCloseCentre * Panel1->width() / DesignedToolBarWidth;
    Bt_Schliessen->move(qRound(centre - Bt_Schliessen->width() / 2.0), Bt_Schliessen->y());
}

// --- view commands -----------------------------------------------------------

// A zoom keeps the page's middle where it was, which may take the selected
// area out of sight; the page's keys still act on it, so it is brought back.
void Tfmain::SpeedButton1Click()
{
    ImageEnVect1->setZoom(ImageEnVect1->zoom() * 2);
    bringSelectedAreaIntoSight();
}

void Tfmain::SpeedButton2Click()
{
    ImageEnVect1->setZoom(ImageEnVect1->zoom() / 2);
    bringSelectedAreaIntoSight();
}

void Tfmain::SpeedButton4Click()
{
    if (ImageEnVect1->bitmapWidth() > 0 && ImageEnVect1->bitmapHeight() > 0)
        ImageEnVect1->fit();
}

void Tfmain::SpeedButton5Click()
{
    ImageEnVect1->setZoom(100);
    bringSelectedAreaIntoSight();
}

void Tfmain::SpeedButton17Click()
{
    // A quarter turn clockwise; the view turns its objects with the page.
    ImageEnVect1->rotate(270);
}

void Tfmain::SpeedButton18Click()
{
    ImageEnVect1->rotate(90);
}

// --- pages ---------------------------------------------------------------------

void Tfmain::SB_VorherigeSeiteClick()
{
    try {
        ShowPage(ImageEnVect1->pageNumber() - 1);
    } catch (const AppError &e) {
        MessageBoxes::showMessage(e.message());
    }
}

void Tfmain::SB_NaechsteSeiteClick()
{
    try {
        ShowPage(ImageEnVect1->pageNumber() + 1);
    } catch (const AppError &e) {
        MessageBoxes::showMessage(e.message());
    }
}

void Tfmain::ShowPage(int page)
{
    if (page < 1 || page > ImageEnVect1->pageCount() || page == ImageEnVect1->pageNumber())
        return;
    ImageEnVect1->showPage(page);
    pageShown();
}

void Tfmain::pageShown()
{
    const int page = ImageEnVect1->pageNumber();
    // Areas hold for every page: each box is placed from its text in
    // thousandths, so it covers the same part of a page of another size.
    QSet<int> areas;
    for (int i = 0; i < areaCount(); ++i) {
        const AreaListItem *item = areaItem(i);
        if (!item || !item->field() || !ImageEnVect1->hasObject(item->field()->ObjectHandle))
            continue;
        const int hobj = item->field()->ObjectHandle;
        areas.insert(hobj);
        try {
            ImageEnVect1->setObjectRect(
                hobj, ImageEnVect1->mapRectFromDocument(AreaTextToRect(item->text(AreaListItem::AreaColumn))));
        } catch (const AppError &) {
            // A text that names no rectangle keeps its box where it was.
        }
    }
    // Annotations and the marks of "Barcodes erkennen" belong to the page left.
    for (int hobj : ImageEnVect1->objectHandles())
        if (!areas.contains(hobj))
            ImageEnVect1->removeObject(hobj);
    m_marks.clear(); // gone with them; their handles may be given out again
    // What the result box said was read on the page left: beside another
    // page it would pass for that page's reading.
    showRecognisedText(QString());
    reportAnnotationDamage(ImageEnVect1->copyAnnotationsFrom(LB_NameDatei->text(), page));
    UpdatePageControls();
}

void Tfmain::reportAnnotationDamage(const AnnotationImportResult &result)
{
    if (!result.error.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(QString(result.error).replace(QLatin1Char('\n'), QLatin1Char(' '))));
}

void Tfmain::UpdatePageControls()
{
    const int count = ImageEnVect1->pageCount();
    const int page = ImageEnVect1->pageNumber();
    LB_Seite->setText(count > 0 ? QStringLiteral("Seite %1 von %2").arg(page).arg(count) : QString());
    SB_VorherigeSeite->setEnabled(page > 1);
    SB_NaechsteSeite->setEnabled(page < count);
    updateTestRunPageLabel();
}

// --- the area list -----------------------------------------------------------

int Tfmain::areaCount() const
{
    return m_areas->count();
}

AreaListItem *Tfmain::areaItem(int index) const
{
    return m_areas->entry(index);
}

QStringList Tfmain::areaNames() const
{
    return m_areas->names();
}

// --- the index-field grid ------------------------------------------------------

void Tfmain::BuildIndexFieldGrid(const QStringList &fieldNames, int fieldCount)
{
    m_indexFields->BuildIndexFieldGrid(fieldNames, fieldCount);
    // A choice the user makes in a combo is a step.
    const QList<TAdvTreeComboBox *> combos = m_indexFields->combos();
    for (int k = 0; k < combos.size(); ++k) {
        connect(combos[k], &QComboBox::activated, this, [this, k](int chosen) {
            const int before = k < m_bindings.size() ? m_bindings[k] : 0;
            if (chosen != before)
                m_undoStack->push(new BindingCommand(*m_areas, k, before, chosen));
        });
    }
    noteBindings();
}

TAdvTreeComboBox *Tfmain::CreateIndexFieldCombo(int k)
{
    return m_indexFields->CreateIndexFieldCombo(k);
}

void Tfmain::FillComboWithAreas(TAdvTreeComboBox *combo)
{
    IndexFieldGrid::FillComboWithAreas(combo, areaNames());
}

QStandardItem *Tfmain::FindAreaNode(TAdvTreeComboBox *combo, int areaNumber)
{
    return IndexFieldGrid::FindAreaNode(combo, areaNumber);
}

void Tfmain::SelectAreaInCombo(TAdvTreeComboBox *combo, int areaNumber)
{
    IndexFieldGrid::SelectAreaInCombo(combo, areaNumber);
}

int Tfmain::AreaNumberOf(TAdvTreeComboBox *combo)
{
    return IndexFieldGrid::AreaNumberOf(combo);
}

void Tfmain::AddAreaToCombos(const QString &name)
{
    m_indexFields->AddAreaToCombos(name);
}

void Tfmain::RenameAreaInCombos(int index, const QString &name)
{
    m_indexFields->RenameAreaInCombos(index, name);
}

void Tfmain::RemoveAreaFromCombos(int index)
{
    m_indexFields->RemoveAreaFromCombos(index);
}

void Tfmain::FitIndexFieldCombos()
{
    m_indexFields->FitIndexFieldCombos();
}

void Tfmain::IndexFieldComboDropDown(TAdvTreeComboBox *sender, bool &accept)
{
    IndexFieldGrid::IndexFieldComboDropDown(sender, accept);
}

TAdvTreeComboBox *Tfmain::indexFieldCombo(int k) const
{
    return m_indexFields->comboOf(k);
}
