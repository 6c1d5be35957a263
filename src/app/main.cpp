// mirax8: the desktop module, started by the host product as "mirax8 ok USER".
#include "app/ui/application.h"
#include "app/ui/frm_package.h"
#include "app/ui/frm_principal.h"
#include "base/ui/gui_messenger.h"

#include "app/ui/translations.h"
#include "base/db/database.h"
#include "base/db/firebird_client.h"
#include "base/qt_messages.h"
#include "platform/interrupts.h"

#include <QApplication>
#include <QLocale>

#include <cstdlib>

using mirax::app::TFrmPackage;
using mirax::app::TFrmPrincipal;

namespace {

// The window whose database is detached when the process ends through exit(), as Qt does when
// the display goes away: the embedded engine cannot shut down under an open attachment.
TFrmPrincipal *g_window = nullptr;

void detachOnExit()
{
    if (g_window)
        g_window->Conexao().close();
}

} // namespace

// SIGTERM or Ctrl-C: a SAGRES run in progress drops its staged files and its statement is
// interrupted, the database is detached, and the program ends within two seconds.
void endOnInterrupt()
{
    if (g_window) {
        g_window->sagresPage()->shutDown();
        g_window->sagresPage()->waitForRun(1500);
        g_window->Conexao().close();
    }
    QCoreApplication::exit(4);
}

int main(int argc, char **argv)
{
    mirax::platform::interrupts::install();
    mirax::installQtMessageFilter();
    mirax::app::MiraxApplication app(argc, argv);
    mirax::app::installQtTranslations(app);
    mirax::platform::interrupts::onInterrupt(
        [] { QMetaObject::invokeMethod(qApp, endOnInterrupt, Qt::QueuedConnection); });
    QApplication::setApplicationName(QStringLiteral("TCE-PI"));
    // Dates as "dd/mm/yyyy" and the decimal comma of Brazilian settings.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    mirax::GuiMessenger messenger;
    app.setMessenger(&messenger);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) != QLatin1String("ok")) {
        messenger.error(QStringLiteral("Atenção"),
            QStringLiteral("Este programa só pode ser executado pelo Módulo Principal !"));
        return 1;
    }
    const QString user = args.value(1);

    // Without the database client (on Windows it comes with the host product) nothing here
    // can work: say which library is missing rather than fail at the first query.
    if (const QString missing = mirax::db::firebirdClientError(); !missing.isEmpty()) {
        messenger.error(QStringLiteral("Erro na Base de Dados"), missing);
        return 1;
    }

    // Before any use of the database.
    mirax::db::ensureLockFolder();

    TFrmPrincipal::Options options;
    options.messenger = &messenger;
    options.user = user;
    TFrmPrincipal window(options);
    messenger.setParent(&window);
    TFrmPackage package(&window);
    package.hide();
    if (user == QLatin1String("design")) {
        TFrmPackage design(&window);
        design.exec();
    }

    if (!window.FormShow())
        return 1;
    g_window = &window;
    std::atexit(detachOnExit);
    window.showMaximized();
    if (mirax::platform::interrupts::requested()) { // a signal before the event loop ran
        window.Conexao().close();
        return 4;
    }
    const int status = app.exec();
    g_window = nullptr;
    return status;
}
