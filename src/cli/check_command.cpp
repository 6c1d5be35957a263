// mirax8-cli check: the SAGRES sets of a folder read back against the record layouts, before
// they are handed in.

#include "cli/cli.h"

#include "base/command_line.h"
#include "export/sagres_check.h"

#include <cstdio>

namespace mirax::cli {

namespace {

// The text serves both as the --help output and as the usage printed above a refused command line,
// and its exit statuses are the ones runCheck returns.
const char *const helpText
    = "usage: mirax8-cli check DIR [--prefix P]\n"
      "\n"
      "Checks every SAGRES set in DIR (or only the set whose file names begin with P, the UG\n"
      "code, month and year, e.g. 201032008): the 33 files present, every record as wide as\n"
      "its layout and ended by CR LF (Orcamento.txt: one record, no line end), Windows-1252\n"
      "text without control bytes. A publish that a run left unfinished is finished first and\n"
      "reported. One line per file.\n"
      "\n"
      "Exit status: 0 every file holds; 1 a file does not (or a publish was unfinished);\n"
      "2 bad arguments.\n";

int runCheck(const QStringList &args)
{
    CommandLine line(
        {QCommandLineOption(QStringLiteral("prefix"), QString(), QStringLiteral("P"))});
    // A refusal from the parser is reported before --help is looked at, so a bad argument is
    // refused even when --help is also given.
    const QString refusal = line.parse(args, 1);
    if (!refusal.isEmpty())
        return refuseArguments(refusal, helpText);
    if (line.help()) {
        printOut(QString::fromUtf8(helpText));
        return ExitOk;
    }
    if (line.positional().isEmpty())
        return refuseArguments(QStringLiteral("Informe a pasta dos arquivos"), helpText);
    const QString folder = line.positional().first();
    const QString prefix = line.value(QStringLiteral("prefix"));
    const sagres::FolderCheck check = sagres::checkFolder(folder, prefix);
    // Inside the loop `line` is the report line, not the command-line parser it shadows.
    for (const QString &line : check.lines)
        printOut(line + QLatin1Char('\n'));
    // printOut does not flush, unlike printError, so the report is pushed out here before the
    // command returns.
    std::fflush(stdout);
    // A failing file, or a publish that was left unfinished, gives ExitLogged (1) and not
    // ExitFailed.
    return check.ok ? ExitOk : ExitLogged;
}

const Registrar registrar({QStringLiteral("check"),
    QStringLiteral("check the SAGRES files of a folder before hand-in"), runCheck});

} // namespace

} // namespace mirax::cli
