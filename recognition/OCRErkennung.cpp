#include "OCRErkennung.h"

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>

TFR_OCRerkennung::TFR_OCRerkennung(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("FR_OCRerkennung"));
    setWindowTitle(QStringLiteral("Erkennung"));
    // A window of the skin like every other: its text with room around it
    // and a running bar, as the reader tells nothing about how far it got.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(299, 66);

    LB_Beschriftung = new QLabel(QStringLiteral("Barcode-Erkennung läuft..."), this);
    LB_Beschriftung->setObjectName(QStringLiteral("LB_Beschriftung"));
    LB_Beschriftung->setGeometry(12, 8, 275, 22);
    QFont font = LB_Beschriftung->font();
    font.setPixelSize(14);
    LB_Beschriftung->setFont(font);

    PB_Fortschritt = new QProgressBar(this);
    PB_Fortschritt->setObjectName(QStringLiteral("PB_Fortschritt"));
    PB_Fortschritt->setGeometry(12, 36, 275, 18);
    PB_Fortschritt->setRange(0, 0);
    PB_Fortschritt->setTextVisible(false);
}

void TFR_OCRerkennung::centreOver(const QWidget *window)
{
    if (!window)
        return;
    const QRect frame = window->frameGeometry();
    move(frame.center() - QPoint(width() / 2, height() / 2));
}
