#include "cli/cli.h"

#include "base/messages.h"
#include "base/qt_messages.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/interrupts.h"

#include <QGuiApplication>

#include <memory>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace mirax::cli {

static std::map<QString, Command> &commands()
{
    static std::map<QString, Command> all;
    return all;
}

void registerCommand(Command command)
{
    const QString name = command.name;
    commands()[name] = std::move(command);
}

void printError(const QString &text)
{
    mirax::platform::writeText(stderr, messageLines(text) + QLatin1Char('\n'));
    std::fflush(stderr);
}

void printOut(const QString &text)
{
    mirax::platform::writeText(stdout, text);
}

int refuseArguments(const QString &reason, const char *usage)
{
    std::fputs(usage, stderr);
    std::fputs("\n", stderr);
    printError(reason);
    return ExitRefused;
}

static void usage(FILE *to)
{
    std::fprintf(to, "usage: mirax8-cli COMMAND [ARGUMENTS]\n\ncommands:\n");
    for (const auto &[name, command] : commands())
        std::fprintf(
            to, "  %-10s %s\n", name.toUtf8().constData(), command.summary.toUtf8().constData());
    std::fprintf(to, "\n'mirax8-cli COMMAND --help' describes a command.\n");
}

} // namespace mirax::cli

int main(int argc, char **argv)
{
    using namespace mirax::cli;
    // Ctrl-C and SIGTERM stop a command (exit 4), from the first instant on; a closed output
    // pipe does not.
    mirax::platform::interrupts::install();
    // A command that has no cancel point of its own ends at once; its files are written to
    // temporary names first, so nothing cut short takes a final name. The SAGRES run sets its
    // own answer ("Cancelar") while it runs.
    mirax::platform::interrupts::onInterrupt([] {
        // (Inside a database write the command ends once the write is finished or rolled
        // back and the connection detached: exitAfterInterrupt() returns then.)
        if (!mirax::platform::interrupts::deferred())
            mirax::platform::writeText(stderr, QStringLiteral("Interrompido.\n"));
        mirax::platform::interrupts::exitAfterInterrupt(ExitCancelled);
    });
    mirax::platform::prepareConsole();
    // Tests: a disk that fills up after N bytes a file (MIRAX8_TEST_FILE_LIMIT=N).
    mirax::platform::applyTestFileLimit();
    // Reports lay text out with real fonts, which needs a GUI application; it never opens a
    // window, so the offscreen platform serves (also without a display). The other commands
    // stay a plain core application.
    mirax::installQtMessageFilter();
    std::unique_ptr<QCoreApplication> application;
    if (argc > 1 && qstrcmp(argv[1], "annex") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("mirax8-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MIRAX_VERSION));
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        usage(stderr);
        return ExitRefused;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")
        || name == QLatin1String("help")) {
        usage(stdout);
        return ExitOk;
    }
    if (name == QLatin1String("--version")) {
        printOut(QStringLiteral("mirax8-cli " MIRAX_VERSION "\n"));
        return ExitOk;
    }
    auto it = commands().find(name);
    if (it == commands().end()) {
        printError(QStringLiteral("Comando desconhecido: %1").arg(name));
        usage(stderr);
        return ExitRefused;
    }
    int status = ExitFailed;
    try {
        status = it->second.run(args);
    } catch (const std::exception &e) {
        printError(QString::fromUtf8(e.what()));
    }
    // A command that an interrupt kept from finishing ends as cancelled, whatever failed on the
    // way; one that finished (a published set) says so.
    if (mirax::platform::interrupts::requested() && status != ExitOk && status != ExitLogged) {
        printError(QStringLiteral("Interrompido."));
        return ExitCancelled;
    }
    return status;
}
