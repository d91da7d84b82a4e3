#pragma once

#include "BatchEngine.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// Shown while a test run reads its pages: a bar, the pages done, pages per
// second, the time left and "Abbrechen". Modal to the whole program, so that
// nothing is edited while the run reads the definitions it was given, while
// the windows still repaint.
class TestRunProgressWindow : public QDialog
{
    Q_OBJECT

public:
    explicit TestRunProgressWindow(QWidget *parent = nullptr);

    // Shows the window for a new run: no pages known yet.
    void begin(const QString &caption);
    void showProgress(const BatchProgress &progress);

    QProgressBar *PB_Fortschritt;
    QLabel *LB_Seiten;
    QLabel *LB_Tempo;
    QLabel *LB_Restzeit;
    QPushButton *Bt_Abbrechen;

signals:
    // "Abbrechen", Escape or the window's close button.
    void cancelRequested();

protected:
    void reject() override;
};
