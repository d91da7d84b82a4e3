#pragma once

#include <QDialog>
#include <QLatin1String>
#include <QPushButton>
#include <QRect>
#include <QString>

// A control carries its design name as its objectName, so that lookup by
// name finds it as the window's component lookup did.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The frame every dialog of the tool has: its design name and caption, a
// fixed client size, a title and the close button, no minimise or maximise.
inline void fixedDialogFrame(QDialog *dialog, const char *name, const QString &caption, int width, int height)
{
    named(dialog, name);
    dialog->setWindowTitle(caption);
    dialog->setFixedSize(width, height);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint);
}

// A button that closes its dialog: with OK (and then the default button,
// pressed by Enter) or with Cancel.
inline QPushButton *closingButton(QDialog *dialog, const char *name, const QString &caption, const QRect &place,
                                  QDialog::DialogCode result)
{
    auto *button = named(new QPushButton(caption, dialog), name);
    button->setGeometry(place);
    if (result == QDialog::Accepted) {
        button->setDefault(true);
        QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::accept);
    } else {
        QObject::connect(button, &QPushButton::clicked, dialog, &QDialog::reject);
    }
    return button;
}
