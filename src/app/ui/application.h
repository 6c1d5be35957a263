#pragma once
// The desktop module's application object: an error that no handler caught (a database or
// file error in the middle of a click) is shown to the user and the window goes on running.

#include "base/messages.h"

#include <QApplication>

#include <exception>

namespace mirax::app {

// Shows the error held by `error` as the application's default error message (application
// title, error icon).
void showUnhandledError(Messenger &messenger, std::exception_ptr error);

class MiraxApplication : public QApplication
{
public:
    MiraxApplication(int &argc, char **argv)
        : QApplication(argc, argv)
    {
    }
    // Where uncaught errors are shown; without one they go to stderr.
    void setMessenger(Messenger *messenger) { m_messenger = messenger; }
    bool notify(QObject *receiver, QEvent *event) override;

private:
    Messenger *m_messenger = nullptr;
};

} // namespace mirax::app
