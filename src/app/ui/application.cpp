/*
 * Turns an exception that escapes an event handler into a message box. It shows the error instead
 * of letting it end the program.
 */
#include "app/ui/application.h"

#include "base/db/database.h"

namespace mirax::app {

void showUnhandledError(Messenger &messenger, std::exception_ptr error)
{
    QString text;
    try {
        // Rethrowing lets the catch clauses pick the text by exception type, with DbError matched
        // first.
        std::rethrow_exception(error);
    } catch (const db::DbError &e) {
        text = e.message();
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Erro inesperado.");
    }
    messenger.show(QApplication::applicationName(), text, MessageIcon::Error);
}

bool MiraxApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        // On an exception the event counts as not handled, so false is returned.
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (m_messenger) {
            showUnhandledError(*m_messenger, std::current_exception());
        } else {
            // Without a messenger, a local stderr messenger prints the error.
            StderrMessenger stderrMessenger;
            showUnhandledError(stderrMessenger, std::current_exception());
        }
    }
    return false;
}

} // namespace mirax::app
