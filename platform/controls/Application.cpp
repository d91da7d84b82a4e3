/*
 * Wraps Qt's event delivery, so an exception thrown by any handler is caught in notify and handed
 * to handleException. handleException calls the installed handler if there is one and otherwise
 * shows the error text in a plain box.
 */
#include "Application.h"

#include "AppError.h"
#include "MessageBoxes.h"

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

TApplication *TApplication::instance()
{
    return qobject_cast<TApplication *>(QCoreApplication::instance());
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(receiver, std::current_exception());
        // The event then counts as not handled.
        return false;
    }
}

void TApplication::handleException(QObject *receiver, std::exception_ptr error)
{
    // A handler that throws again must not take the program down either.
    try {
        if (m_onException) {
            m_onException(receiver, error);
            return;
        }
        // Rethrowing sorts the exception by type: an AppError shows its message, and a standard
        // exception shows its what() text.
        try {
            std::rethrow_exception(error);
        } catch (const AppError &e) {
            MessageBoxes::showMessage(e.message());
        } catch (const std::exception &e) {
            MessageBoxes::showMessage(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            MessageBoxes::showMessage(QStringLiteral("Unbekannter Fehler"));
        }
    } catch (...) {
    }
}
