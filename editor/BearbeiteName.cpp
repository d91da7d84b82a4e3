/*
 * Builds the fixed-size rename dialog from one line edit and two buttons, which close it as
 * Accepted or Rejected. Each time the window becomes active, the edit takes the focus with all its
 * text selected, so that typing replaces the old name.
 */
#include "BearbeiteName.h"

#include "NamedControl.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

TForm1::TForm1(QWidget *parent) : QDialog(parent)
{
    fixedDialogFrame(this, "Form1", QStringLiteral("Name bearbeiten"), 245, 88);

    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit1->setGeometry(22, 14, 201, 21);
    // Lifts the default length cap, so that a long existing name set into the edit is not cut.
    Edit1->setMaxLength(std::numeric_limits<int>::max());

    BitBtn1 = closingButton(this, "BitBtn1", QStringLiteral("OK"), {40, 50, 75, 25}, Accepted);
    BitBtn2 = closingButton(this, "BitBtn2", QStringLiteral("Abbrechen"), {130, 50, 75, 25}, Rejected);

    Edit1->setToolTip(QStringLiteral("Der Name des Barcode-Bereichs; kein anderer Bereich darf ihn tragen."));
    BitBtn1->setToolTip(QStringLiteral("Den Namen übernehmen, in der Liste und in jeder Indexfeld-Auswahl."));
    BitBtn2->setToolTip(QStringLiteral("Schließen, ohne den Namen zu ändern."));
}

void TForm1::FormActivate()
{
    Edit1->setFocus();
    Edit1->selectAll();
}

void TForm1::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Only reacts to gaining activation, not to losing it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}
