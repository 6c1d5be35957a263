// mirax8-cli paths [CODE...]: the folders the path codes stand for in this installation.

#include "cli/cli.h"

#include "base/command_line.h"
#include "base/paths.h"

#include <stdexcept>

namespace mirax::cli {

namespace {

// Printed whole for --help and passed to refuseArguments when parse refuses the arguments.
const char *const helpText
    = "usage: mirax8-cli paths [CODE...]\n"
      "\n"
      "Prints, one line per code, the path code, a tab and the folder it stands for, read from\n"
      "Orbe.ini in the program folder (MIRAX_HOME when set). Without codes, the codes the\n"
      "program uses: D (data folder of the exercise, MIRAXPARAM.ini), B (database folder),\n"
      "TD (table-definition folder, SAGRES code lists).\n"
      "Codes whose folder is created when missing (DE, DI, TPD, BKAD, RTM, ...) create it.\n"
      "\n"
      "Exit status: 0 done; 2 missing or invalid Orbe.ini, bad option; 3 a folder could not be\n"
      "created.\n";

int runPaths(const QStringList &args)
{
    // No options are declared, so the path codes arrive only as positional arguments.
    CommandLine line({});
    const QString refusal = line.parse(args);
    if (!refusal.isEmpty())
        return refuseArguments(refusal, helpText);
    if (line.help()) {
        printOut(QString::fromUtf8(helpText));
        return ExitOk;
    }
    QStringList codes = line.positional();
    // Without codes, the list from knownPathCodes is printed.
    if (codes.isEmpty())
        codes = knownPathCodes();

    const QString ini = orbeIniPath();
    // The ini file is checked once before any code is resolved, so a missing or invalid Orbe.ini
    // ends with ExitRefused and prints no lines.
    const QString problem = orbeIniProblem(ini);
    if (!problem.isEmpty()) {
        printError(problem);
        return ExitRefused;
    }
    // Lines gather here and are printed together.
    QString out;
    for (const QString &code : codes) {
        try {
            out += code + QLatin1Char('\t') + CaminhoSistema(ini, code) + QLatin1Char('\n');
        } catch (const std::runtime_error &e) {
            // When CaminhoSistema throws for a code, the lines of the earlier codes are still
            // printed, then the error, and the later codes are never resolved.
            printOut(out);
            printError(QString::fromUtf8(e.what()));
            return ExitFailed;
        }
    }
    printOut(out);
    return ExitOk;
}

// Registers runPaths under the name paths with its one-line description.
const Registrar registrar(
    {QStringLiteral("paths"), QStringLiteral("folders of the path codes (Orbe.ini)"), runPaths});

} // namespace

} // namespace mirax::cli
