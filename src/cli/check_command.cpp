// mirax8-cli check: the SAGRES sets of a folder read back against the record layouts, before
// they are handed in.

#include "cli/cli.h"

#include "export/sagres_check.h"

#include <cstdio>

namespace mirax::cli {

namespace {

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
    QString folder, prefix;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            printOut(QString::fromUtf8(helpText));
            return ExitOk;
        }
        if (a == QLatin1String("--prefix") && i + 1 < args.size()) {
            prefix = args[++i];
        } else if (!a.startsWith(QLatin1String("--")) && folder.isEmpty()) {
            folder = a;
        } else {
            printError(QStringLiteral("Opção desconhecida: %1").arg(a));
            std::fputs(helpText, stderr);
            return ExitRefused;
        }
    }
    if (folder.isEmpty()) {
        std::fputs(helpText, stderr);
        return ExitRefused;
    }
    const sagres::FolderCheck check = sagres::checkFolder(folder, prefix);
    for (const QString &line : check.lines)
        printOut(line + QLatin1Char('\n'));
    std::fflush(stdout);
    return check.ok ? ExitOk : ExitLogged;
}

const Registrar registrar({QStringLiteral("check"),
    QStringLiteral("check the SAGRES files of a folder before hand-in"), runCheck});

} // namespace

} // namespace mirax::cli
