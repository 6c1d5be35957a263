// mirax8-cli demo: creates a demo installation of the host product (Orbe.ini, the
// exercise's database with a year of books, MIRAXPARAM.ini, the table-definition folder).

#include "cli/cli.h"

#include "app/database.h"
#include "db/demo.h"

#include <QDir>
#include <QElapsedTimer>

namespace mirax::cli {
namespace {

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

bool number(const QString &text, qint64 lo, qint64 hi, qint64 *out)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < lo || v > hi)
        return false;
    *out = v;
    return true;
}

int runDemo(const QStringList &args)
{
    db::DemoOptions options;
    QString dir;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            printOut(QString::fromLatin1(kUsage));
            return ExitOk;
        }
        if (a == QLatin1String("--no-statistics")) {
            options.statistics = false;
            continue;
        }
        if (a == QLatin1String("--year") || a == QLatin1String("--scale")
            || a == QLatin1String("--seed") || a == QLatin1String("--bank-accounts")) {
            if (i + 1 >= args.size()) {
                printError(QStringLiteral("Falta o valor de %1").arg(a));
                return ExitRefused;
            }
            qint64 v = 0;
            const QString value = args[++i];
            const bool ok = a == QLatin1String("--year") ? number(value, 1900, 9999, &v)
                : a == QLatin1String("--scale")          ? number(value, 1, 100000, &v)
                : a == QLatin1String("--bank-accounts")
                ? number(value, 18, 100000, &v)
                : number(value, 0, std::numeric_limits<qint64>::max(), &v);
            if (!ok) {
                printError(QStringLiteral("Valor inválido para %1: %2").arg(a, value));
                return ExitRefused;
            }
            if (a == QLatin1String("--year"))
                options.year = int(v);
            else if (a == QLatin1String("--scale"))
                options.scale = int(v);
            else if (a == QLatin1String("--bank-accounts"))
                options.bankAccounts = int(v);
            else
                options.seed = quint64(v);
            continue;
        }
        if (a.startsWith(QLatin1String("--"))) {
            printError(QStringLiteral("Opção desconhecida: %1").arg(a));
            std::fputs(kUsage, stderr);
            return ExitRefused;
        }
        if (!dir.isEmpty()) {
            printError(QStringLiteral("Informe uma única pasta."));
            return ExitRefused;
        }
        dir = a;
    }
    if (dir.isEmpty()) {
        std::fputs(kUsage, stderr);
        return ExitRefused;
    }
    QElapsedTimer timer;
    timer.start();
    try {
        const db::DemoResult r = db::createDemoInstallation(QDir(dir).absolutePath(), options,
            [](const QString &step) { printError(QStringLiteral("demo: %1").arg(step)); });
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
