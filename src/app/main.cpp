// mirax8: the desktop module, started by the host product as "mirax8 ok USER".
#include "app/ui/frm_package.h"
#include "app/ui/frm_principal.h"
#include "app/ui/gui_messenger.h"

#include <QApplication>
#include <QDir>
#include <QLocale>

#include <unistd.h>

namespace {

// The embedded engine keeps its lock files in FIREBIRD_LOCK; the system's folder may not be
// ours to write.
void ensureLockFolder()
{
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QString folder = QDir::temp().filePath(
            QStringLiteral("mirax8-fblock-%1").arg(qulonglong(::getuid())));
        qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
    }
    QDir().mkpath(QString::fromLocal8Bit(qgetenv("FIREBIRD_LOCK")));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TCE-PI"));
    QApplication::setApplicationDisplayName(QStringLiteral("TCE-PI"));
    // Dates as "dd/mm/yyyy" and the decimal comma of Brazilian settings.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    mirax::GuiMessenger messenger;
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.value(0) != QLatin1String("ok")) {
        messenger.error(QStringLiteral("Atenção"),
                        QStringLiteral("Este programa só pode ser executado pelo Módulo Principal !"));
        return 1;
    }
    const QString user = args.value(1);

    ensureLockFolder();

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
    window.showMaximized();
    return app.exec();
}
