/*
 * Builds the progress dialog that both a test run and the report writer show. begin resets it to
 * an unknown page count and shows it. showProgress, connected to the run's progress signal, fills
 * the bar and the labels from each BatchProgress. Cancelling only disables the button and emits
 * cancelRequested; the dialog never closes itself, and hiding it is left to its owner.
 */
#include "TestRunProgressWindow.h"

#include "BatchConsole.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

TestRunProgressWindow::TestRunProgressWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FR_Prueflauf"));
    setWindowTitle(QStringLiteral("Prüflauf"));
    // Application modal: no other window of the program takes input while this one is up.
    setWindowModality(Qt::ApplicationModal);
    // CustomizeWindowHint with only the title and close hints leaves no minimise or maximise
    // buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    PB_Fortschritt = new QProgressBar(this);
    PB_Fortschritt->setObjectName(QStringLiteral("PB_Fortschritt"));
    PB_Fortschritt->setMinimumWidth(360);
    LB_Seiten = new QLabel(this);
    LB_Seiten->setObjectName(QStringLiteral("LB_Seiten"));
    LB_Tempo = new QLabel(this);
    LB_Tempo->setObjectName(QStringLiteral("LB_Tempo"));
    LB_Tempo->setAlignment(Qt::AlignCenter);
    LB_Restzeit = new QLabel(this);
    LB_Restzeit->setObjectName(QStringLiteral("LB_Restzeit"));
    LB_Restzeit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Bt_Abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    Bt_Abbrechen->setObjectName(QStringLiteral("Bt_Abbrechen"));
    Bt_Abbrechen->setToolTip(QStringLiteral("Den Prüflauf beenden; das Ergebnis zeigt die Seiten bis hierher."));

    auto *grid = new QGridLayout(this);
    grid->addWidget(PB_Fortschritt, 0, 0, 1, 3);
    grid->addWidget(LB_Seiten, 1, 0);
    grid->addWidget(LB_Tempo, 1, 1);
    grid->addWidget(LB_Restzeit, 1, 2);
    grid->addWidget(Bt_Abbrechen, 2, 2);
    // The button goes through reject, as Escape and the close button do, so all three cancel the
    // same way.
    connect(Bt_Abbrechen, &QPushButton::clicked, this, &TestRunProgressWindow::reject);
}

void TestRunProgressWindow::begin(const QString &caption)
{
    setWindowTitle(caption);
    // Without a page count yet the bar runs to and fro.
    PB_Fortschritt->setRange(0, 0);
    LB_Seiten->setText(QStringLiteral("Seiten werden gezählt …"));
    LB_Tempo->clear();
    LB_Restzeit->clear();
    // Re-enabled, since a cancelled run or a report leaves the button disabled.
    Bt_Abbrechen->setEnabled(true);
    adjustSize();
    show();
    raise();
}

void TestRunProgressWindow::showProgress(const BatchProgress &progress)
{
    // While PagesTotal is 0, the range becomes 0..1 rather than 0..0, which would set the bar
    // running to and fro again.
    PB_Fortschritt->setRange(0, std::max(1, progress.PagesTotal));
    PB_Fortschritt->setValue(progress.PagesDone);
    LB_Seiten->setText(QStringLiteral("%1 von %2 Seiten").arg(progress.PagesDone).arg(progress.PagesTotal));
    // Slow runs (whole folders of tilted fax pages) still show a speed.
    const double rate = BatchPagesPerSecond(progress);
    // Below one page per second, two decimals are shown, so a rate of 0.25 does not round to a
    // single place.
    LB_Tempo->setText(BatchDecimalText(rate, rate < 1.0 ? 2 : 1) + QStringLiteral(" Seiten/s"));
    LB_Restzeit->setText(QStringLiteral("noch ") + BatchTimeLeftText(progress));
}

void TestRunProgressWindow::reject()
{
    // The window stays until the run has stopped and handed over its rows.
    Bt_Abbrechen->setEnabled(false);
    LB_Seiten->setText(QStringLiteral("Wird abgebrochen …"));
    emit cancelRequested();
}
