/*
 * Builds every notice and question box from one description. describe turns a kind into a caption,
 * buttons and a default button. show adds the detail text and passes the result either to the
 * installed hook or to runModal. runModal builds a QMessageBox from the description and maps the
 * clicked button's caption back to an answer. The hook lives in one function-local static, so
 * setHook affects every later box in the program.
 */
#include "MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

MessageBoxes::Hook &currentHook()
{
    static MessageBoxes::Hook hook;
    return hook;
}

const QString OkText = QStringLiteral("OK");
const QString CancelText = QStringLiteral("Abbrechen");
const QString YesText = QStringLiteral("&Ja");
const QString NoText = QStringLiteral("&Nein");

// Maps a button caption back to its answer; a caption that matches none of the four gives Closed.
MessageAnswer answerFor(const QString &button)
{
    if (button == OkText)
        return MessageAnswer::Ok;
    if (button == CancelText)
        return MessageAnswer::Cancel;
    if (button == YesText)
        return MessageAnswer::Yes;
    if (button == NoText)
        return MessageAnswer::No;
    return MessageAnswer::Closed;
}

} // namespace

ShownMessage MessageBoxes::describe(MessageKind kind, const QString &text)
{
    ShownMessage m;
    m.kind = kind;
    m.text = text;
    switch (kind) {
    case MessageKind::Plain:
        m.caption = ApplicationTitle;
        m.buttons = {OkText};
        break;
    case MessageKind::Error:
        m.caption = QStringLiteral("Fehler");
        m.buttons = {OkText};
        break;
    case MessageKind::Information:
        m.caption = QStringLiteral("Informationen");
        m.buttons = {OkText};
        break;
    case MessageKind::ConfirmOkCancel:
        m.caption = QStringLiteral("Bestätigen");
        m.buttons = {OkText, CancelText};
        break;
    case MessageKind::ConfirmYesNo:
        m.caption = QStringLiteral("Bestätigen");
        m.buttons = {YesText, NoText};
        m.defaultButton = NoText;
        break;
    case MessageKind::ConfirmYesNoCancel:
        m.caption = QStringLiteral("Bestätigen");
        m.buttons = {YesText, NoText, CancelText};
        m.defaultButton = YesText;
        break;
    }
    // Kinds that name no default take their first button, so Plain, Error, Information and
    // ConfirmOkCancel all default to "OK".
    if (m.defaultButton.isEmpty())
        m.defaultButton = m.buttons.first();
    return m;
}

void MessageBoxes::setHook(Hook hook)
{
    currentHook() = std::move(hook);
}

void MessageBoxes::showMessage(const QString &text)
{
    show(MessageKind::Plain, text);
}

void MessageBoxes::showError(const QString &text)
{
    show(MessageKind::Error, text);
}

void MessageBoxes::showError(const QString &text, const QString &detail)
{
    show(MessageKind::Error, text, detail);
}

void MessageBoxes::showMessage(const QString &text, const QString &detail)
{
    show(MessageKind::Plain, text, detail);
}

void MessageBoxes::showInformation(const QString &text)
{
    show(MessageKind::Information, text);
}

MessageAnswer MessageBoxes::confirmOkCancel(const QString &text)
{
    return show(MessageKind::ConfirmOkCancel, text);
}

MessageAnswer MessageBoxes::confirmYesNo(const QString &text)
{
    return show(MessageKind::ConfirmYesNo, text);
}

MessageAnswer MessageBoxes::confirmYesNoCancel(const QString &text)
{
    return show(MessageKind::ConfirmYesNoCancel, text);
}

MessageAnswer MessageBoxes::show(MessageKind kind, const QString &text, const QString &detail)
{
    ShownMessage message = describe(kind, text);
    message.detail = detail;
    // With a hook set, no window is built and the hook's answer is returned as it stands.
    if (currentHook())
        return currentHook()(message);
    return runModal(message);
}

MessageAnswer MessageBoxes::runModal(const ShownMessage &message)
{
    // The box is parented to the active window; with no active window it stands on its own.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(message.caption);
    box.setText(message.text);
    switch (message.kind) {
    case MessageKind::Plain:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageKind::ConfirmOkCancel:
    case MessageKind::ConfirmYesNo:
    case MessageKind::ConfirmYesNoCancel:
        box.setIcon(QMessageBox::Question);
        break;
    }
    if (!message.detail.isEmpty())
        box.setDetailedText(message.detail);
    QPushButton *escapeButton = nullptr;
    for (const QString &caption : message.buttons) {
        const MessageAnswer answer = answerFor(caption);
        // "Abbrechen" and "&Nein" get the refusing role; every other button accepts.
        const auto role = (answer == MessageAnswer::Cancel || answer == MessageAnswer::No)
                              ? QMessageBox::RejectRole
                              : QMessageBox::AcceptRole;
        QPushButton *button = box.addButton(caption, role);
        if (caption == message.defaultButton)
            box.setDefaultButton(button);
        // Buttons are added in list order, so escapeButton ends on the last refusing one:
        // "Abbrechen" for Yes/No/Cancel and "&Nein" for Yes/No.
        if (role == QMessageBox::RejectRole)
            escapeButton = button;
    }
    // Escape and the close button answer a notice with its one button and a
    // question with its last refusing button ("Abbrechen" where there is
    // one), never with the accepting one.
    if (message.buttons.size() == 1)
        box.setEscapeButton(box.buttons().constFirst());
    else if (escapeButton)
        box.setEscapeButton(escapeButton);
    box.exec();
    auto *clicked = qobject_cast<QPushButton *>(box.clickedButton());
    if (!clicked)
        return MessageAnswer::Closed;
    // Each button was created with its caption as its text, so answerFor maps the clicked one back
    // to the answer its caption stands for.
    return answerFor(clicked->text());
}
