// mirax8-cli codelist: prints a SAGRES code list the way the picker shows it.

#include "cli/cli.h"

#include "base/command_line.h"
#include "base/messages.h"
#include "base/paths.h"
#include "mapping/code_list.h"
#include "mapping/code_list_table.h"

#include <QDir>

namespace mirax::cli {

using namespace mapping;

namespace {

// Printed for --help and above each refused command line; its exit statuses 2 and 3 match the
// returns of runCodeList.
const char *const kUsage
    = "usage: mirax8-cli codelist 01|03|08|11 [--search TEXT]\n"
      "\n"
      "Prints a SAGRES code list as \"CODIGO<TAB>DESCRICAO\" lines (UTF-8), the rows the\n"
      "picker shows: read from the table-definition folder, or the default list, which is\n"
      "then written to the exercise's data folder, as the picker does.\n"
      "\n"
      "  01  fund sources               MIRAXFONTE2008.XML\n"
      "  03  extra-budget expenditures  MIRAXDESPESAEXT2008.XML\n"
      "  08  extra-budget revenues      MIRAXRECEITAEXT2008.XML\n"
      "  11  budget revenues            MIRAXRECEITAORC2008.XML (no default list)\n"
      "\n"
      "  --search TEXT  only the rows whose description contains TEXT (upper and lower case\n"
      "                 alike; \"%\" and \"_\" are wildcards)\n"
      "\n"
      "Exit status: 0 listed; 2 bad arguments, a missing or invalid Orbe.ini, list 11\n"
      "missing, or a file that is not a data packet; 3 the default list could not be\n"
      "written (the list is still printed).\n";

// One row, one line: a tab or line break inside a value would split it.
QString oneLine(QString value)
{
    // Each tab, CR or LF becomes one space, so "A\tB" prints as "A B" and the row keeps exactly
    // two tab-separated columns.
    for (QChar &c : value)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return value;
}

int runCodeList(const QStringList &args)
{
    CommandLine line(
        {QCommandLineOption(QStringLiteral("search"), QString(), QStringLiteral("TEXT"))});
    // A refusal from the parser is reported before --help is looked at.
    const QString refusal = line.parse(args, 1);
    if (!refusal.isEmpty())
        return refuseArguments(refusal, kUsage);
    if (line.help()) {
        printOut(QString::fromUtf8(kUsage));
        return ExitOk;
    }
    // An absent list name is read as an empty string; when codeListInfo does not know the name,
    // the empty case is refused as missing and any other as unknown.
    const QString lista = line.positional().value(0);
    const QString search = line.value(QStringLiteral("search"));
    if (!codeListInfo(lista))
        return refuseArguments(lista.isEmpty()
                ? QStringLiteral("Falta a lista: 01, 03, 08 ou 11")
                : QStringLiteral("Lista desconhecida: %1 (use 01, 03, 08 ou 11)").arg(lista),
            kUsage);

    // Without the installation's Orbe.ini the folders would fall back to the current folder,
    // and a default list would be written wherever the command was started.
    const QString problem = orbeIniProblem(orbeIniPath());
    // Refused without the usage, since the command line itself was sound.
    if (!problem.isEmpty()) {
        printError(problem);
        return ExitRefused;
    }

    const CodeListOpen result = openCodeList(lista);
    StderrMessenger messenger;
    switch (result.status) {
    // A missing file is reported together with the path that was looked for; an invalid one only
    // through reportCodeListOpen.
    case CodeListStatus::Missing:
        reportCodeListOpen(result, messenger);
        printError(
            QStringLiteral("Arquivo procurado: %1").arg(QDir::toNativeSeparators(result.file)));
        return ExitRefused;
    case CodeListStatus::Invalid:
        reportCodeListOpen(result, messenger);
        return ExitRefused;
    // Every other status falls through to printing, a default list that could not be written
    // included.
    default:
        break;
    }

    // The filtered rows are gathered into one string and printed at once, as CODIGO, tab,
    // DESCRICAO lines.
    QString out;
    for (const CodeListRow &row : filterCodeList(result.rows, search))
        out += oneLine(row.codigo) + QLatin1Char('\t') + oneLine(row.descricao) + QLatin1Char('\n');
    printOut(out);
    // Flushed so the list is out before the stderr report that may follow.
    std::fflush(stdout);

    // The list has already been printed; the failed write of the default list still ends with
    // ExitFailed (3).
    if (result.status == CodeListStatus::DefaultsNotWritten) {
        reportCodeListOpen(result, messenger);
        return ExitFailed;
    }
    return ExitOk;
}

const Registrar registrar({QStringLiteral("codelist"),
    QStringLiteral("print a SAGRES code list (01, 03, 08, 11)"), runCodeList});

} // namespace

} // namespace mirax::cli
