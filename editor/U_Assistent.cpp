/*
 * Builds the advanced-settings dialog from the settings table and moves values between an
 * AdvancedBarcodeSettings and its controls. The constructor makes one control for each table row
 * of a dialog type and files it in m_controls by setting id. showSettings and settings() walk the
 * same table, so a row's control type decides how its value is shown and read back. done() keeps
 * settings() in m_accepted only on an OK close whose pattern passes the character check. Reset
 * only refills the controls, and each spin field repairs unreadable text with its row's area
 * default when it is left.
 */
#include "U_Assistent.h"

#include "AreaSettingTable.h"
#include "MessageBoxes.h"
#include "NamedControl.h"
#include "TextCharacters.h"
#include "TSpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>
#include <utility>

TF_BarcodeSettings::TF_BarcodeSettings(QWidget *parent) : QDialog(parent)
{
    fixedDialogFrame(this, "F_BarcodeSettings", QStringLiteral("barcode settings"), 384, 453);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);

    GB_Options = named(new QGroupBox(QStringLiteral("Options"), this), "GB_Options");
    GB_Options->setGeometry(8, 8, 368, 124);

    // Each row of the settings table that the dialog edits becomes its
    // control, in the table's order: the check boxes in two columns of the
    // group box (five on the left), the labelled rows below it.
    int checkBoxes = 0;
    int rows = 0;
    for (const AreaSetting &setting : AreaSettingTable) {
        if (!setting.inSettingsDialog())
            continue;
        const QString caption = QString::fromUtf8(setting.Caption);
        QWidget *control = nullptr;
        switch (setting.Control) {
        case SettingControl::CheckBox:
            control = new QCheckBox(caption, GB_Options);
            // Five boxes fill each column, and then x moves 180 to the right. For example, the
            // seventh box (index 6) goes to x 192, y 40.
            control->setGeometry(12 + checkBoxes / 5 * 180, 20 + checkBoxes % 5 * 20, 170, 17);
            ++checkBoxes;
            break;
        case SettingControl::SkewList: {
            auto *list = new QComboBox(this);
            list->addItems(SkewToleranceEntries);
            control = list;
            break;
        }
        case SettingControl::TextField: {
            auto *edit = new QLineEdit(this);
            // A stored pattern of any length must come back out of the dialog whole.
            edit->setMaxLength(std::numeric_limits<int>::max());
            control = edit;
            break;
        }
        case SettingControl::SpinField: {
            auto *spin = new TSpinEdit(this);
            spin->setRange(-9999, 9999);
            control = spin;
            break;
        }
        // These types get no control here. The continue keeps the null control out of the naming
        // below and leaves their m_controls slot null.
        case SettingControl::TypeList:
        case SettingControl::DirectionList:
        case SettingControl::LengthField:
            continue;
        }
        // The control's objectName is the row's design name, so a lookup by name finds it.
        control->setObjectName(QLatin1String(setting.ControlName));
        control->setToolTip(settingHint(setting));
        // Only rows with a label name get a line below the group box, 30 pixels apart. For
        // example, the third labelled row puts its label at y 207 and its control at y 204.
        if (setting.LabelName) {
            auto *label = named(new QLabel(caption, this), setting.LabelName);
            label->setGeometry(16, 147 + rows * 30, 140, 17);
            label->setToolTip(control->toolTip());
            control->setGeometry(168, 144 + rows * 30, 200, 22);
            ++rows;
            // Slots of rows without a label stay null, so the L_ members read null for such rows.
            m_labels[std::size_t(setting.Id)] = label;
        }
        m_controls[std::size_t(setting.Id)] = control;
    }
    // The named members are taken from m_controls by id after the loop. An id that got no control
    // yields nullptr here.
    CB_Expect39 = control<QCheckBox>(AreaSettingId::Code39StartStop);
    CB_Extended39 = control<QCheckBox>(AreaSettingId::ExtendedC39);
    CB_ConvertUPC = control<QCheckBox>(AreaSettingId::ConvertUPCE);
    CB_Numeric = control<QCheckBox>(AreaSettingId::Numeric);
    CB_OverSample = control<QCheckBox>(AreaSettingId::OverSampling);
    CB_Duplicates = control<QCheckBox>(AreaSettingId::AllowDuplicate);
    CB_Checksum = control<QCheckBox>(AreaSettingId::Code39Checksum);
    CB_Error = control<QCheckBox>(AreaSettingId::ErrorCorrection);
    CB_CheckDigits = control<QCheckBox>(AreaSettingId::ShowCheckDig);
    CB_Skew = control<QComboBox>(AreaSettingId::SkewTolerance);
    E_Pattern = control<QLineEdit>(AreaSettingId::Pattern);
    SE_Noise = control<TSpinEdit>(AreaSettingId::NoiseReduction);
    SE_Quiet = control<TSpinEdit>(AreaSettingId::QuietZone);
    SE_LineJump = control<TSpinEdit>(AreaSettingId::LineJump);
    SE_ColorThres = control<TSpinEdit>(AreaSettingId::ColorThreshold);
    SE_SpaceBar = control<TSpinEdit>(AreaSettingId::MinSpaceBar);
    L_Skew = m_labels[std::size_t(AreaSettingId::SkewTolerance)];
    L_Pattern = m_labels[std::size_t(AreaSettingId::Pattern)];
    L_Noise = m_labels[std::size_t(AreaSettingId::NoiseReduction)];
    L_Quiet = m_labels[std::size_t(AreaSettingId::QuietZone)];
    L_LineJump = m_labels[std::size_t(AreaSettingId::LineJump)];
    L_ColorThres = m_labels[std::size_t(AreaSettingId::ColorThreshold)];
    L_SpaceBar = m_labels[std::size_t(AreaSettingId::MinSpaceBar)];

    B_Reset = named(new QPushButton(QStringLiteral("Reset"), this), "B_Reset");
    B_Reset->setGeometry(8, 416, 75, 25);
    // Reset is never reached by Tab, and it never becomes the default when focused, so Enter still
    // presses OK.
    B_Reset->setFocusPolicy(Qt::ClickFocus);
    B_Reset->setAutoDefault(false);
    B_OK = closingButton(this, "B_OK", QStringLiteral("OK"), {212, 416, 75, 25}, Accepted);
    B_Abort = closingButton(this, "B_Abort", QStringLiteral("Abbrechen"), {300, 416, 75, 25}, Rejected);

    const std::pair<QWidget *, const char *> tips[] = {
        {B_Reset, "Alle Felder dieses Dialogs auf ihre Standardwerte setzen; übernommen erst mit OK."},
        {B_OK, "Die Einstellungen in den gewählten Barcode-Bereich übernehmen."},
        {B_Abort, "Schließen, ohne den Barcode-Bereich zu ändern."},
    };
    for (const auto &[control, tip] : tips)
        control->setToolTip(QString::fromUtf8(tip));

    // Tab order as the fields are listed; Reset is reached with the mouse only.
    QWidget *previous = nullptr;
    // Controls are chained in m_controls order, that is by setting id, not table order. Null slots
    // are skipped, and previous keeps the last real control so that a gap does not break the
    // chain.
    for (QWidget *next : m_controls) {
        if (previous && next)
            setTabOrder(previous, next);
        previous = next ? next : previous;
    }
    setTabOrder(previous, B_OK);
    setTabOrder(B_OK, B_Abort);

    connect(B_Reset, &QPushButton::clicked, this, &TF_BarcodeSettings::B_ResetClick);
    connect(SE_Noise, &TSpinEdit::exited, this, &TF_BarcodeSettings::SE_NoiseExit);
    connect(SE_Quiet, &TSpinEdit::exited, this, &TF_BarcodeSettings::SE_QuietExit);
    connect(SE_LineJump, &TSpinEdit::exited, this, &TF_BarcodeSettings::SE_LineJumpExit);
    connect(SE_ColorThres, &TSpinEdit::exited, this, &TF_BarcodeSettings::SE_ColorThresExit);
    connect(SE_SpaceBar, &TSpinEdit::exited, this, &TF_BarcodeSettings::SE_SpaceBarExit);
    // Until an area fills it, the dialog holds a new area's settings.
    m_accepted = AdvancedBarcodeSettings::resetValues();
    showSettings(m_accepted);
}

void TF_BarcodeSettings::showSettings(const AdvancedBarcodeSettings &s)
{
    for (const AreaSetting &setting : AreaSettingTable) {
        QWidget *c = m_controls[std::size_t(setting.Id)];
        switch (setting.Control) {
        case SettingControl::CheckBox:
            static_cast<QCheckBox *>(c)->setChecked(setting.number(s) != 0);
            break;
        case SettingControl::SkewList: {
            auto *list = static_cast<QComboBox *>(c);
            // Remembers the shown value so that settings() can return it when the list shows no
            // choice. For example, a stored 7 shown in a list of fewer than eight entries gets
            // index -1 and reads back as 7.
            m_shownSkew = setting.number(s);
            list->setCurrentIndex(m_shownSkew >= 0 && m_shownSkew < list->count() ? m_shownSkew : -1);
            break;
        }
        case SettingControl::TextField:
            // Remembered so that done() lets a stored pattern go back unchanged even when it holds
            // a refused character.
            m_shownPattern = setting.text(s);
            static_cast<QLineEdit *>(c)->setText(m_shownPattern);
            break;
        case SettingControl::SpinField:
            // Values beyond the field's range show as the nearer bound.
            static_cast<TSpinEdit *>(c)->setValue(setting.number(s));
            break;
        case SettingControl::TypeList:
        case SettingControl::DirectionList:
        case SettingControl::LengthField:
            break;
        }
    }
}

AdvancedBarcodeSettings TF_BarcodeSettings::settings() const
{
    // Starts from a default-constructed value. Only the fields of dialog rows are overwritten, so
    // the panel's fields keep their default-constructed values.
    AdvancedBarcodeSettings s;
    for (const AreaSetting &setting : AreaSettingTable) {
        const QWidget *c = m_controls[std::size_t(setting.Id)];
        switch (setting.Control) {
        case SettingControl::CheckBox:
            setting.setNumber(s, static_cast<const QCheckBox *>(c)->isChecked());
            break;
        case SettingControl::SkewList: {
            // The list offers no empty choice; nothing chosen means the stored
            // value was outside the list, and the user has not touched it.
            const int index = static_cast<const QComboBox *>(c)->currentIndex();
            setting.setNumber(s, index >= 0 ? index : m_shownSkew);
            break;
        }
        case SettingControl::TextField:
            // A text row names its field by a member pointer and is assigned directly, without
            // setNumber.
            s.*setting.TextField = static_cast<const QLineEdit *>(c)->text();
            break;
        case SettingControl::SpinField:
            setting.setNumber(s, static_cast<const TSpinEdit *>(c)->integerOr(setting.AreaDefault));
            break;
        case SettingControl::TypeList:
        case SettingControl::DirectionList:
        case SettingControl::LengthField:
            break;
        }
    }
    return s;
}

void TF_BarcodeSettings::done(int result)
{
    // Read before hiding: a spin field that loses the focus with the window
    // would otherwise put its own idea of the value in place of the text.
    if (result == QDialog::Accepted) {
        // A pattern typed or pasted with a control character stays in the
        // dialog; a stored one shown unchanged goes back as it came.
        const QString pattern = E_Pattern->text();
        // Only a pattern that differs from the shown one is checked. The focus and a one-character
        // selection put the cursor on the refused character. Returning skips QDialog::done, so the
        // dialog stays open and m_accepted keeps its old value.
        const auto at = firstRefusedCharacter(pattern);
        if (at && pattern != m_shownPattern) {
            MessageBoxes::showMessage(
                QStringLiteral("Das Pattern enthält %1. Bitte geben Sie das Pattern ohne dieses Zeichen ein.")
                    .arg(describeCharacterAt(pattern, *at)));
            E_Pattern->setFocus(Qt::OtherFocusReason);
            E_Pattern->setSelection(int(*at), 1);
            return;
        }
        m_accepted = settings();
    }
    QDialog::done(result);
}

void TF_BarcodeSettings::B_ResetClick()
{
    // Only the answer Yes refills the controls. Nothing is kept until OK.
    if (MessageBoxes::confirmYesNo(ResetQuestion) == MessageAnswer::Yes)
        ResetSettings();
}

void TF_BarcodeSettings::ResetSettings()
{
    // showSettings also overwrites m_shownSkew and m_shownPattern. After a reset, the stored
    // pattern no longer counts as shown, and a reset skew value the list cannot show reads back as
    // that value.
    showSettings(AdvancedBarcodeSettings::resetValues());
}

void TF_BarcodeSettings::repairSpin(AreaSettingId id)
{
    // Each exit handler hands its own row's area default to repairText.
    control<TSpinEdit>(id)->repairText(areaSetting(id).AreaDefault);
}

void TF_BarcodeSettings::SE_NoiseExit()
{
    repairSpin(AreaSettingId::NoiseReduction);
}

void TF_BarcodeSettings::SE_QuietExit()
{
    repairSpin(AreaSettingId::QuietZone);
}

void TF_BarcodeSettings::SE_LineJumpExit()
{
    repairSpin(AreaSettingId::LineJump);
}

void TF_BarcodeSettings::SE_ColorThresExit()
{
    repairSpin(AreaSettingId::ColorThreshold);
}

void TF_BarcodeSettings::SE_SpaceBarExit()
{
    repairSpin(AreaSettingId::MinSpaceBar);
}
