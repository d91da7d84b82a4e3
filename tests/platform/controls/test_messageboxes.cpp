/*
 * Tests MessageBoxes in two modes. While a MessageBoxRecorder is alive, boxes are not shown: each
 * is recorded with kind, caption, text and detail and answered from the recorder's queue or, once
 * that is empty, with the box's default button. Without a recorder the real QMessageBox is shown
 * modally, and the tests answer it through a zero-delay timer that fires inside the box's own
 * event loop and sends key presses to the active modal widget. describe gives the caption, button
 * texts and default button for each kind without showing anything.
 */
#include "MessageBoxRecorder.h"
#include "MessageBoxes.h"
#include "QtPrinters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct BoxCase
{
    MessageKind kind;
    const char *caption;
    QStringList buttons;
    const char *defaultButton;
};

TEST(MessageBoxes, EachKindHasItsCaptionAndButtons)
{
    // An ampersand marks the accelerator letter, which is how the keys J and N answer the Ja and
    // Nein buttons of the real box. The default is Nein for yes/no but Ja for yes/no/cancel.
    const BoxCase cases[] = {
        {MessageKind::Plain, ">merivant< tessalon Barcodes", {"OK"}, "OK"},
        {MessageKind::Error, "Fehler", {"OK"}, "OK"},
        {MessageKind::Information, "Informationen", {"OK"}, "OK"},
        {MessageKind::ConfirmOkCancel, "Bestätigen", {"OK", "Abbrechen"}, "OK"},
        {MessageKind::ConfirmYesNo, "Bestätigen", {"&Ja", "&Nein"}, "&Nein"},
        {MessageKind::ConfirmYesNoCancel, "Bestätigen", {"&Ja", "&Nein", "Abbrechen"}, "&Ja"},
    };
    for (const BoxCase &c : cases) {
        const ShownMessage m = MessageBoxes::describe(c.kind, "Text");
        EXPECT_EQ(m.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(m.buttons, c.buttons);
        EXPECT_EQ(m.defaultButton, c.defaultButton);
    }
}

TEST(MessageBoxes, RecorderAnswersAndRecordsEveryBox)
{
    MessageBoxRecorder boxes;
    // One queued answer: it is used by the first box, and every later box gets its default.
    boxes.queueAnswer(MessageAnswer::Cancel);

    EXPECT_EQ(MessageBoxes::confirmOkCancel("Bitte starten Sie ELO und melden Sie sich an."), MessageAnswer::Cancel);
    // The queue is empty by now, so the recorder falls back to the default button.
    EXPECT_EQ(MessageBoxes::confirmYesNo("Sind Sie sicher?"), MessageAnswer::No); // the default
    MessageBoxes::showError("Die Datenbank konnte nicht geöffnet werden!");
    MessageBoxes::showMessage("Kein Dokument in der Postbox vorhanden!");
    MessageBoxes::showInformation("Gespeichert");

    // Five entries: boxes that offer no choice are recorded too.
    ASSERT_EQ(boxes.shown().size(), 5);
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::ConfirmOkCancel);
    EXPECT_EQ(boxes.shown()[2].caption, "Fehler");
    EXPECT_EQ(boxes.shown()[3].caption, ">merivant< tessalon Barcodes");
    EXPECT_EQ(boxes.texts()[2], "Die Datenbank konnte nicht geöffnet werden!");
}

// The real box, answered by pressing keys on it as a user would.
MessageAnswer answerRealBox(MessageKind kind, int key)
{
    // Runs once the modal box has started its event loop, when activeModalWidget returns the box;
    // the key press then acts on it as a user's would.
    QTimer::singleShot(0, [key] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
    });
    // Kinds other than the two yes/no ones fall through to the OK/Cancel box.
    if (kind == MessageKind::ConfirmYesNo)
        return MessageBoxes::confirmYesNo("Sind Sie sicher?");
    if (kind == MessageKind::ConfirmYesNoCancel)
        return MessageBoxes::confirmYesNoCancel("Jetzt speichern?");
    return MessageBoxes::confirmOkCancel("Weiter?");
}

TEST(MessageBoxes, RealBoxAnswersFromItsButtons)
{
    // Return presses the default button (Nein, OK, Ja in turn); Escape gives Cancel; J and N pick
    // their buttons by accelerator.
    EXPECT_EQ(answerRealBox(MessageKind::ConfirmYesNo, Qt::Key_Return), MessageAnswer::No);
    EXPECT_EQ(answerRealBox(MessageKind::ConfirmOkCancel, Qt::Key_Return), MessageAnswer::Ok);
    EXPECT_EQ(answerRealBox(MessageKind::ConfirmOkCancel, Qt::Key_Escape), MessageAnswer::Cancel);
    EXPECT_EQ(answerRealBox(MessageKind::ConfirmYesNo, Qt::Key_J), MessageAnswer::Yes);
    EXPECT_EQ(answerRealBox(MessageKind::ConfirmYesNoCancel, Qt::Key_Return), MessageAnswer::Yes);
    EXPECT_EQ(answerRealBox(MessageKind::ConfirmYesNoCancel, Qt::Key_Escape), MessageAnswer::Cancel);
    EXPECT_EQ(answerRealBox(MessageKind::ConfirmYesNoCancel, Qt::Key_N), MessageAnswer::No);
}

TEST(MessageBoxes, AnErrorWithACauseCarriesItAsDetail)
{
    QString detail;
    // Reads the detail while the box is open, then accept closes it so showError returns.
    QTimer::singleShot(0, [&detail] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        detail = box->detailedText();
        box->accept();
    });
    MessageBoxes::showError("Die Datenbank konnte nicht geöffnet werden!", "Datei: /tmp/x.db\nunable to open");
    EXPECT_EQ(detail, "Datei: /tmp/x.db\nunable to open");

    // From here the recorder intercepts; an error shown without a cause is recorded with an empty
    // detail.
    MessageBoxRecorder boxes;
    MessageBoxes::showError("Keine gültige Ablagemaske!", "Ablagemaske: \"Rechnung\"");
    MessageBoxes::showError("Ohne Ursache");
    EXPECT_EQ(boxes.shown()[0].detail, "Ablagemaske: \"Rechnung\"");
    EXPECT_EQ(boxes.shown()[1].detail, "");
}

// The detail goes behind the real box's "Details" button and into the hook's
// record; a box without one has no such button.
TEST(MessageBoxes, DetailGoesIntoTheBoxsDetailedText)
{
    // Runs once with a detail and once with a null string; the real box must show no detailed text
    // in the second case.
    for (const QString &detail : {QStringLiteral("database is locked"), QString()}) {
        // Stays unchanged if no box appeared, which would make the comparison below fail.
        QString seen = QStringLiteral("(keine Box)");
        QTimer::singleShot(0, [&seen] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen = box->detailedText();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(box, &press);
        });
        MessageBoxes::showError(QStringLiteral("Die Datenbank konnte nicht geöffnet werden!"), detail);
        EXPECT_EQ(seen, detail);
    }
    MessageBoxRecorder boxes;
    MessageBoxes::showMessage(QStringLiteral("Es sind Fehler beim Speichern aufgetreten:"),
                              QStringLiteral("server closed the connection unexpectedly"));
    MessageBoxes::showError(QStringLiteral("ohne"));
    ASSERT_EQ(boxes.shown().size(), 2);
    // A plain message takes a detail just as an error does.
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Plain);
    EXPECT_EQ(boxes.shown()[0].detail, QStringLiteral("server closed the connection unexpectedly"));
    EXPECT_TRUE(boxes.shown()[1].detail.isEmpty());
}

} // namespace
