// mirax8-cli demo: creates a demo installation of the host product (Orbe.ini, the
// exercise's database with a year of books, MIRAXPARAM.ini, the table-definition folder).

#include "cli/cli.h"

#include "base/command_line.h"
#include "base/db/database.h"
#include "db/demo.h"

#include <QDir>
#include <QElapsedTimer>

#include <limits>

namespace mirax::cli {
namespace {

// Printed for --help and above each refused command line.
const char *kUsage
    = "usage: mirax8-cli demo [--year YYYY] [--scale N] [--seed N] [--no-statistics]\n"
      "                       [--bank-accounts N] DIR\n"
      "\n"
      "Creates a demo installation in DIR: Orbe.ini (local mode), DIR/ARQ<year>/ORBE<year>.FDB\n"
      "with the accounting schema and one municipality's year of books, DIR/ARQ<year>/\n"
      "MIRAXPARAM.ini and the table-definition folder DIR/TABDEF/.\n"
      "\n"
      "  --year YYYY   exercise (default 2008)\n"
      "  --scale N     volume of the books; 100 is a large city (default 1)\n"
      "  --seed N      the same seed gives the same books (default 1)\n"
      "  --no-statistics\n"
      "                leave the index statistics uncomputed, as in a database that was\n"
      "                never maintained (computed by default)\n"
      "  --bank-accounts N\n"
      "                spread the same movements over N bank and cash accounts (at least\n"
      "                18, the demo's own; default 18)\n"
      "\n"
      "Refused (exit 2) when DIR already holds an installation.\n";

int runDemo(const QStringList &args)
{
    // Each value option gets an empty description, since kUsage is the command's only help text.
    const auto valueOption = [](const char *name, const char *valueName) {
        return QCommandLineOption(
            QString::fromLatin1(name), QString(), QString::fromLatin1(valueName));
    };
    CommandLine line({valueOption("year", "YYYY"), valueOption("scale", "N"),
        valueOption("seed", "N"), valueOption("bank-accounts", "N"),
        QCommandLineOption(QStringLiteral("no-statistics"))});
    QString refusal = line.parse(args);
    // A second folder is refused here, and only when parse itself refused nothing, so the parser's
    // reason is the one shown.
    if (refusal.isEmpty() && line.positional().size() > 1)
        refusal = QStringLiteral("Informe uma única pasta.");
    if (!refusal.isEmpty())
        return refuseArguments(refusal, kUsage);
    if (line.help()) {
        printOut(QString::fromLatin1(kUsage));
        return ExitOk;
    }

    db::DemoOptions options;
    options.statistics = !line.isSet(QStringLiteral("no-statistics"));
    // Each number within its range; the option keeps its default when not given.
    const auto number = [&line](const char *name, qint64 lo, qint64 hi, qint64 *out) {
        const QString option = QString::fromLatin1(name);
        if (!line.isSet(option))
            return QString();
        bool ok = false;
        const QString text = line.value(option);
        const qint64 v = text.toLongLong(&ok);
        if (!ok || v < lo || v > hi)
            return QStringLiteral("Valor inválido para --%1: %2").arg(option, text);
        *out = v;
        return QString();
    };
    // The defaults go into qint64 first, so number() overwrites only the options that were given.
    qint64 year = options.year, scale = options.scale, seed = qint64(options.seed),
           bankAccounts = options.bankAccounts;
    // All four checks run while the braced list is built, left to right, so the first bad option
    // in the order year, scale, bank-accounts, seed is the one refused.
    for (const QString &bad : {number("year", 1900, 9999, &year),
             number("scale", 1, 100000, &scale), number("bank-accounts", 18, 100000, &bankAccounts),
             number("seed", 0, std::numeric_limits<qint64>::max(), &seed)})
        if (!bad.isEmpty())
            return refuseArguments(bad, kUsage);
    // Every accepted range fits in an int and the seed is never negative, so these casts keep the
    // value.
    options.year = int(year);
    options.scale = int(scale);
    options.bankAccounts = int(bankAccounts);
    options.seed = quint64(seed);

    // The folder is checked after the options, so a bad option is reported before a missing
    // folder.
    if (line.positional().isEmpty())
        return refuseArguments(QStringLiteral("Informe a pasta da instalação"), kUsage);
    const QString dir = line.positional().first();
    QElapsedTimer timer;
    timer.start();
    try {
        // Each progress step goes to stderr as "demo: step", leaving stdout to the summary below.
        const db::DemoResult r = db::createDemoInstallation(QDir(dir).absolutePath(), options,
            [](const QString &step) { printError(QStringLiteral("demo: %1").arg(step)); });
        // The elapsed time is in whole seconds by integer division, so 2500 ms shows as 2 s.
        printOut(QStringLiteral("Instalação de demonstração criada em %1\n"
                                "  %2\n  %3\n  %4\n"
                                "  %5 empenhos, %6 linhas no diário (%7 s)\n")
                     .arg(QDir::toNativeSeparators(QDir(dir).absolutePath()), r.orbeIni, r.database,
                         r.settingsIni)
                     .arg(r.commitments)
                     .arg(r.journalLines)
                     .arg(timer.elapsed() / 1000));
        return ExitOk;
    } catch (const db::DemoRefused &e) {
        printError(e.message());
        return ExitRefused;
    } catch (const db::DbError &e) {
        printError(QStringLiteral("Erro na Base de Dados: %1").arg(e.message()));
        return ExitFailed;
    } catch (const std::exception &e) {
        printError(QString::fromUtf8(e.what()));
        return ExitFailed;
    }
}

const Registrar registrar(Command {QStringLiteral("demo"),
    QStringLiteral("creates a demo installation (Orbe.ini, database, settings)"), runDemo});

} // namespace
} // namespace mirax::cli
