#pragma once

#include "CommandLine.h"
#include "FoundBarcode.h"
#include "IndexFieldGrid.h"
#include "TAreaRect.h"
#include "U_Types.h"

#include <QStringList>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AreaList;
class AreaListItem;
struct AnnotationImportResult;
class DefinitionDatabase;
class TElo;
class QComboBox;
class QMenu;
struct SaveArea;
struct SaveCombo;
class QMouseEvent;
class QLabel;
class QPushButton;
class QScrollArea;
class QStandardItem;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QUndoStack;
class TAdvTreeComboBox;
class TBevel;
class TF_BarcodeSettings;
class TFR_OCRerkennung;
class TOCRField;
class TForm1;
class TImageEnVect;
class TPanel;
class TStringGrid;
class TSpinEdit;
class ImageViewAreas;
class IndexFieldAreaCombos;
class TestRunController;
struct BatchRow;

// The tool's one working window: the page with its areas on the left, the
// area list, the area panel and the index-field grid on the right, the tool
// bar along the bottom.
class Tfmain : public QWidget
{
    Q_OBJECT

public:
    static inline const QString Caption =
        QStringLiteral("Barcode-Erweiterung                 >merivant< tessalon  ");

    explicit Tfmain(QWidget *parent = nullptr);
    ~Tfmain() override;

    // --- controls, named as in the design (also their objectName) ---------
    TPanel *Panel2;
    TPanel *Panel1;
    QLabel *LB_Version;
    QToolButton *SB_Rueckgaengig;
    QToolButton *SB_Wiederholen;
    QPushButton *SB_DetectAll;
    QToolButton *SpeedButton15;
    TBevel *Bevel3;
    QToolButton *SpeedButton1;
    QToolButton *SpeedButton2;
    TBevel *Bevel1;
    QToolButton *SpeedButton17;
    QToolButton *SpeedButton18;
    TBevel *Bevel5;
    QToolButton *SpeedButton4;
    QToolButton *SpeedButton5;
    TBevel *Bevel2;
    QToolButton *SpeedButton7;
    TBevel *Bevel4;
    QToolButton *SpeedButton13;
    QToolButton *SB_Bearbeite;
    TBevel *Bevel6;
    QToolButton *SB_VorherigeSeite;
    QLabel *LB_Seite;
    QToolButton *SB_NaechsteSeite;
    QPushButton *Bt_Schliessen;
    QLabel *LB_NameDatei;
    QLabel *LB_ConnectionString;

    TPanel *Panel5;
    TPanel *Panel3;
    QTreeWidget *ListView1;
    TPanel *Panel4;
    TPanel *Panel6;
    QLabel *Label1;
    QPushButton *Bt_OCRStarten;
    QPushButton *Bt_OCRAssistent;
    QLabel *L_BCType;
    QComboBox *CB_BCType;
    QLabel *L_BCDirection;
    QComboBox *CB_BCDirection;
    QLabel *L_BCLength;
    TSpinEdit *SE_BCMinWidth;
    QLabel *L_BCLenSplitter;
    TSpinEdit *SE_BCMaxWidth;
    QScrollArea *ScBox_ErkannterText;
    QLabel *LB_OCRerkannt;
    TPanel *Panel7;
    TStringGrid *StringGrid_ELOAblagemaske;

    TImageEnVect *ImageEnVect1;
    QLabel *LB_DocID;

    // --- lifecycle -----------------------------------------------------------
    void FormCreate();
    void FormDestroy();
    void FormResize();
    void FormPaint();
    void Bt_SchliessenClick();
    static void IgnoreException(QObject *sender, std::exception_ptr error);

    // --- view commands -------------------------------------------------------
    void SpeedButton1Click();  // zoom in
    void SpeedButton2Click();  // zoom out
    void SpeedButton4Click();  // fit to window
    void SpeedButton5Click();  // actual size
    void SpeedButton17Click(); // rotate right
    void SpeedButton18Click(); // rotate left

    // --- pages of a multi-page document ----------------------------------------
    void SB_VorherigeSeiteClick(); // also Page Up
    void SB_NaechsteSeiteClick();  // also Page Down
    // Shows page (from 1) of the document. Every area stays and is placed on
    // the new page by its coordinate text; selection, rotation and zoom mode
    // stay; the old page's annotations and whole-page marks go, the new
    // page's annotations come. Raises AppError when the page cannot be read.
    void ShowPage(int page);
    // "Seite n von m" and the two buttons, from the view's document.
    void UpdatePageControls();
    // Annotations are extras: a damaged block costs the page nothing, but the
    // cause goes to standard error for whoever wonders where a mark went.
    static void reportAnnotationDamage(const AnnotationImportResult &result);

    // --- Prüflauf: the definitions over a folder of scans (umain_prueflauf.cpp) ---
    TBevel *Bevel7;
    QToolButton *SB_Prueflauf;
    // Names the file and page of a run shown in place of the sample page.
    QLabel *LB_Pruefseite;
    void SB_PrueflaufClick();
    // Shows page of file in place of the sample page: the areas stay, placed
    // by their texts, and "Detection" and "Barcodes erkennen" read that page
    // until ShowSamplePage. Raises AppError when the page cannot be read.
    void ShowDocumentPage(const QString &file, int page);
    void ShowSamplePage();
    bool samplePageShown() const { return m_sampleFile.isNull(); }
    // A row of a test run: its page, its area selected and scrolled into
    // sight, its code marked. Gives where on the screen the area and the
    // mark stand, with their names (empty when neither is shown).
    QRect ShowTestRunRow(const BatchRow &row);
    TestRunController &testRun() const { return *m_testRun; }

    // --- the area list ---------------------------------------------------------
    int areaCount() const;
    AreaListItem *areaItem(int index) const;
    // The names held in the entries' definitions, in list order.
    QStringList areaNames() const;

    // --- the index-field grid ----------------------------------------------------
    void BuildIndexFieldGrid(const QStringList &fieldNames, int fieldCount);
    TAdvTreeComboBox *CreateIndexFieldCombo(int k);
    // Appends the area list's areas; no combo, nothing happens.
    void FillComboWithAreas(TAdvTreeComboBox *combo);
    QStandardItem *FindAreaNode(TAdvTreeComboBox *combo, int areaNumber);
    void SelectAreaInCombo(TAdvTreeComboBox *combo, int areaNumber);
    int AreaNumberOf(TAdvTreeComboBox *combo);
    void AddAreaToCombos(const QString &name);
    void RenameAreaInCombos(int index, const QString &name);
    void RemoveAreaFromCombos(int index);
    void FitIndexFieldCombos();
    void IndexFieldComboDropDown(TAdvTreeComboBox *sender, bool &accept);
    // The window's combo named "AdvTreeComboBoxElement_" + k, or nullptr.
    TAdvTreeComboBox *indexFieldCombo(int k) const;

    // --- the secondary windows, created by the program block after fmain -----
    TForm1 *Form1 = nullptr;
    TFR_OCRerkennung *FR_OCRerkennung = nullptr;
    TF_BarcodeSettings *F_BarcodeSettings = nullptr;

    // --- start-up flow and saving (umain_startup.cpp) ----------------------------
    // Where the window stands in its start-up.
    enum class StartupState
    {
        Created,       // FormCreate ran; not shown yet
        WaitingForElo, // the box "Bitte starten Sie ELO ..." is up
        Starting,      // ELO is ready; the flow runs
        Ready,         // the flow reached its end
        Stalled,       // an exception stopped the flow; the window stays open
        Closing,       // the window closes once the running handler returns
    };

    // The start-up flow; runs once, on the first showing.
    void FormShow();
    void ReadCommandLine();
    // Through the connection string in LB_ConnectionString; never raise.
    bool OpenDatabase();
    bool CloseDatabase();
    // "Speichern"
    void SpeedButton15Click();
    // The save behind "Speichern", with its one box; true when the areas were
    // stored.
    bool saveDefinitions();
    // Whether anything was drawn, moved, renamed, deleted, set or bound since
    // the last load or save (an edit still held by the area panel counts).
    bool hasUnsavedChanges();
    static inline const QString UnsavedChangesText =
        QStringLiteral("Die Änderungen wurden noch nicht gespeichert. Jetzt speichern?");

    // The arguments ReadCommandLine reads, the program path not included. The
    // process's own unless set before the first showing (tests, benchmarks).
    void setCommandLineArguments(const QStringList &arguments);
    // Whether the first showing of a window runs FormShow (the program: always).
    // Tests that compose and drive a window by hand switch it off.
    static void setStartupFlowOnFirstShow(bool on) { s_startupFlowOnFirstShow = on; }
    static bool startupFlowOnFirstShow() { return s_startupFlowOnFirstShow; }
    StartupState startupState() const { return m_startupState; }
    const CommandLineValues &commandLineValues() const { return m_commandLine; }
    TElo &Elo() const { return *m_elo; }
    DefinitionDatabase &database() const { return *m_database; }

    // --- area editor: list, objects, naming, settings (umain_editor.cpp) -------
    // The areas: entries, definitions, boxes and combo nodes kept in step.
    // Whatever adds an area from outside the editor goes through it.
    AreaList &areas() const { return *m_areas; }
    // Every edit of the areas and the bindings is a step here (see
    // AreaCommands.h); emptied at start-up, at least 100 steps deep.
    QUndoStack *undoStack() const { return m_undoStack; }
    static constexpr int UndoLimit = 100;
    // The list and the view
    void SpeedButton7Click();
    void ImageEnVect1NewObject(int hobj);
    void ImageEnVect1ObjectClick(int hobj);
    void ImageEnVect1ObjectMoveResize(int hobj, int Grip, int OffsetX, int OffsetY);
    void ListView1Click();
    void ListView1SelectItem(QTreeWidgetItem *Item, bool Selected);
    void SpeedButton13Click();
    void SetAreaControlsEnabled(bool Enabled);
    bool AreaNameExists(const QString &Name) const;
    void ShowAreaSettings(const TOCRField &Field);
    // The selected entry of the area list, or nullptr.
    AreaListItem *selectedArea() const;
    // Pixels of the page <-> area coordinate text, at the view's measuring
    // scale. AreaTextToRect gives pixels of the page as loaded (unrotated), the
    // frame in which the texts are kept and the document file is scanned.
    QString RectToAreaText(int Left, int Top, int Width, int Height, int ImageWidth, int ImageHeight) const;
    TAreaRect AreaTextToRect(const QString &AreaText) const;
    // Naming
    void SB_BearbeiteClick();
    // The area panel and the settings dialog
    void CB_BCTypeExit();
    void CB_BCDirectionExit();
    void SE_BCMinWidthExit();
    void SE_BCMaxWidthExit();
    void Bt_OCRAssistentClick();
    // Stores an edit still held by the focused area-panel control into the
    // selected area, exactly as its exit handler would. For commands that run
    // without taking the focus (speed buttons), such as saving.
    void StorePendingAreaPanelEdit();
    // "Rückgängig" and "Wiederholen"
    void SB_RueckgaengigClick();
    void SB_WiederholenClick();
    // Arrow keys over the page: the selected area by one screen pixel, ten
    // with Shift, kept on the page.
    void moveSelectedArea(int dx, int dy);
    void bringSelectedAreaIntoSight();

    static inline const QString NoObjectSelectedText = QStringLiteral("Kein Objekt ausgewählt!");
    static inline const QString NoAreaSelectedForSettingsText = QStringLiteral("Es ist kein Barcodebereich selektiert");

    // --- recognition (umain_recognition.cpp) -------------------------------------
    void Bt_OCRStartenClick(); // "Detection": the selected area
    void SB_DetectAllClick();  // "Barcodes erkennen": the whole page, with marks

    // --- areas from found codes (umain_adopt.cpp) ----------------------------------
    static inline const QString AdoptMarkText = QStringLiteral("Als Barcodebereich übernehmen");
    static inline const QString AdoptAllMarksText = QStringLiteral("Alle erkannten Barcodes übernehmen");
    // A double-click on a whole-page mark: the code becomes an area.
    void ImageEnVect1MarkDblClick(int markHandle);
    // The page's context menu at a point of the view's viewport.
    void ImageEnVect1ContextPopup(const QPoint &viewportPos);
    // "Als Barcodebereich übernehmen": an area for the code of that mark,
    // added as a drawn one, selected, and checked with "Detection".
    void AdoptMark(int markHandle);
    // "Alle erkannten Barcodes übernehmen": the same for every mark not
    // already inside an area, as one command.
    void AdoptAllMarks();
    // The whole-page mark under a point of the view's viewport, or -1.
    int markAt(const QPoint &viewportPos) const;
    // The two adoption entries for a menu opened at a point of the view's
    // viewport, each enabled where it has something to take.
    void addAdoptionEntries(QMenu &menu, const QPoint &viewportPos);

signals:
    void startupStateChanged(Tfmain::StartupState state);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // start-up flow: FormShow on the first showing
    void showEvent(QShowEvent *event) override;
    // With unsaved changes, asks whether to save first.
    void closeEvent(QCloseEvent *event) override;

private:
    // --- composition (umain.cpp) -----------------------------------------------------
    void composeToolBar();
    void composeRightPanel();
    void composeImageView();
    void placeCloseButton();

    std::unique_ptr<IndexFieldGrid> m_indexFields;
    bool m_destroyed = false;

    // --- area editor (umain_editor.cpp) ------------------------------------------------
    void wireAreaEditor();
    void wireEditingKeys();
    // The area's context menu: it becomes the selected area first. Opened on
    // the page (onPage: the point of the view's viewport) while the page has
    // marks of "Barcodes erkennen", it offers the adoption entries too, as a
    // mark may lie under an area that does not read it.
    void showAreaMenu(int index, const QPoint &globalPos, std::optional<QPoint> onPage = std::nullopt);
    // After every step: the per-area controls, the panel, the hints.
    void followUndoStack();
    // The mouse over the page: the end of a drag makes a moved or resized
    // box one step; the wheel scrolls and, with Ctrl, zooms; the middle
    // button drags the page; a right click on an area's box opens its menu.
    // True when the event is used up here.
    bool pageEvent(QEvent *event);
    bool pageButton(QMouseEvent *event);
    // Escape during a drag or a drawing on the page: everything stays as it was.
    void cancelPageDrag();
    // The per-area controls' edit of the selected area's settings.
    void changeSelectedSettings(const std::function<void(TOCRField &)> &change);

    std::unique_ptr<ImageViewAreas> m_areaView;
    std::unique_ptr<IndexFieldAreaCombos> m_areaCombos;
    std::unique_ptr<AreaList> m_areas;
    QUndoStack *m_undoStack = nullptr;
    int m_areasAfterLastStep = 0;
    // Where the areas' boxes were when the left button went down on the page.
    QList<TAreaRect> m_boxesAtPress;
    bool m_leftDown = false;
    bool m_deliveringRelease = false;
    bool m_cancellingDrag = false;
    QPointF m_lastMousePos;
    // The middle button's drag: where it began, and the scroll bars then.
    bool m_panning = false;
    QPointF m_panFrom;
    QPoint m_panScroll;
    // Each index-field combo's choice as the last step left it: what a
    // user's new choice is undone to.
    QList<int> m_bindings;
    void noteBindings();

    // --- recognition (umain_recognition.cpp) ---------------------------------------
    void showRecognisedText(const QString &text);
    // The marks of the last "Barcodes erkennen" with the codes they show; the
    // next run replaces them.
    struct PageMark
    {
        int handle;
        FoundBarcode code;
        // A mark of the whole page's codes; a test run's mark of one area's
        // reading is cleared with them but is not taken over as an area.
        bool adoptable = true;
    };
    QList<PageMark> m_marks;

    // --- areas from found codes (umain_adopt.cpp) ------------------------------------
    void wireAdoption();
    QList<FoundBarcode> marksOutsideAreas() const;
    void placeAdoptedArea(AreaListItem *item, const TAreaRect &viewRect);
    void adoptCodes(const QList<FoundBarcode> &codes, const QString &commandText);

    // --- Prüflauf (umain_prueflauf.cpp) --------------------------------------------------
    void wirePrueflauf();
    void updateTestRunPageLabel();
    // After a page change: areas placed anew, the old page's objects gone.
    void pageShown();
    TestRunController *m_testRun = nullptr;
    // The sample page while a page of a test run is shown; null otherwise.
    QString m_sampleFile;
    int m_samplePage = 1;

    // --- start-up flow and saving (umain_startup.cpp) ----------------------------------
    void formShowOnceOnScreen(int triesLeft);
    void runStartupFlow();
    void setStartupState(StartupState state);
    // A close request: the window closes after the running handler returns.
    void closeMainWindow();
    // Everything a save stores, as one text, to tell whether it changed.
    // What a save stores now: the areas as the list shows them and the area
    // each index-field combo has chosen. Throws AppError when an area cannot
    // be stored.
    void collectDefinitions(QList<SaveArea> &areas, QList<SaveCombo> &combos) const;
    QString definitionSnapshot() const;
    QString m_savedSnapshot;

    std::unique_ptr<TElo> m_elo;
    std::unique_ptr<DefinitionDatabase> m_database;
    CommandLineValues m_commandLine;
    QStringList m_arguments;
    bool m_argumentsGiven = false;
    bool m_formShowStarted = false;
    StartupState m_startupState = StartupState::Created;
    static inline bool s_startupFlowOnFirstShow = true;
};
