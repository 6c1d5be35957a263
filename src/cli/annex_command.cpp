// mirax8-cli annex NAME --month MM: an annex report as a PDF and/or a spreadsheet, computed
// the way the annex page prints it.

#include "cli/cli.h"

#include "annexes/anexo_i.h"
#include "annexes/anexo_ii.h"
#include "annexes/annex_catalogue.h"
#include "app/connection.h"
#include "app/messages.h"
#include "app/paths.h"
#include "report/layout.h"
#include "report/painter.h"

#include <QDir>
#include <QRegularExpression>

namespace mirax::cli {

namespace {

const char *const kUsage
    = "usage: mirax8-cli annex NAME --month MM [options]\n"
      "\n"
      "Computes an annex report of the installation's exercise (Orbe.ini in the program\n"
      "folder, MIRAX_HOME when set) and writes it as a PDF and/or a spreadsheet (CSV: UTF-8,\n"
      "\";\", decimal comma). NAME is the annex's Roman numeral in any case (I, ii, ...).\n"
      "\n"
      "  --month MM         reference month, 01 to 12 (required)\n"
      "  --entity N         one accounting entity (default: consolidated)\n"
      "  --link-group GGG   fund-link group (up to three digits)\n"
      "  --link-code CCC    fund-link code (up to three digits)\n"
      "  --pdf FILE         the report as PDF\n"
      "  --csv FILE         the report's rows as a spreadsheet\n"
      "                     (with neither: ANEXO_<NAME>_<MM>.pdf in the current folder)\n"
      "\n"
      "Anexo I   --account CONTA   only this bank account\n"
      "Anexo II  --unit CODE       only this unit/sector\n"
      "          --by-entity       the units/sectors of the chosen entity\n"
      "\n"
      "Exit status: 0 written (a month without rows gives the \"no data\" page); 2 unknown or\n"
      "not yet available annex, bad arguments, missing Orbe.ini, unknown entity, account or\n"
      "unit; 3 database or file error.\n";

int refuse(const QString &text)
{
    printError(text);
    return ExitRefused;
}

bool digitsOnly(const QString &text, int maxLength)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return text.size() <= maxLength && re.match(text).hasMatch();
}

int runAnnex(const QStringList &args)
{
    QString name, month, entity, group, code, pdf, csv, account, unit;
    bool byEntity = false;
    QStringList annexOptions; // the annex's own options given, for checking
    const QStringList valued {"--month", "--entity", "--link-group", "--link-code", "--pdf",
        "--csv", "--account", "--unit"};
    for (int i = 0; i < args.size(); ++i) {
        QString arg = args[i];
        QString value;
        bool hasValue = false;
        const int eq = arg.indexOf(QLatin1Char('='));
        if (arg.startsWith(QLatin1String("--")) && eq > 0) {
            value = arg.mid(eq + 1);
            arg = arg.left(eq);
            hasValue = true;
        }
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            printOut(QString::fromUtf8(kUsage));
            return ExitOk;
        }
        if (valued.contains(arg)) {
            if (!hasValue) {
                if (i + 1 >= args.size())
                    return refuse(QStringLiteral("%1 precisa de um valor").arg(arg));
                value = args[++i];
            }
            if (arg == QLatin1String("--month"))
                month = value;
            else if (arg == QLatin1String("--entity"))
                entity = value;
            else if (arg == QLatin1String("--link-group"))
                group = value;
            else if (arg == QLatin1String("--link-code"))
                code = value;
            else if (arg == QLatin1String("--pdf"))
                pdf = value;
            else if (arg == QLatin1String("--csv"))
                csv = value;
            else if (arg == QLatin1String("--account"))
                account = value, annexOptions << QStringLiteral("account");
            else if (arg == QLatin1String("--unit"))
                unit = value, annexOptions << QStringLiteral("unit");
        } else if (arg == QLatin1String("--by-entity")) {
            byEntity = true;
            annexOptions << QStringLiteral("by-entity");
        } else if (arg.startsWith(QLatin1Char('-')) || !name.isEmpty()) {
            std::fputs(kUsage, stderr);
            return refuse(QStringLiteral("Argumento inesperado: %1").arg(args[i]));
        } else {
            name = arg;
        }
    }

    if (name.isEmpty()) {
        std::fputs(kUsage, stderr);
        return refuse(QStringLiteral("Falta o anexo (I, II, ...)"));
    }
    const annexes::AnnexEntry *entry = annexes::findAnnex(name);
    if (!entry) {
        bool inCatalogue = false;
        for (const annexes::CatalogueRow &r : annexes::catalogueRows())
            inCatalogue = inCatalogue || r.numeral.compare(name, Qt::CaseInsensitive) == 0;
        return refuse(inCatalogue
                ? QStringLiteral("Anexo %1: EM DESENVOLVIMENTO").arg(name.toUpper())
                : QStringLiteral("Anexo desconhecido: %1").arg(name));
    }
    for (const QString &o : annexOptions) {
        const bool known = std::any_of(entry->options.begin(), entry->options.end(),
            [&](const auto &p) { return p.first == o; });
        if (!known)
            return refuse(QStringLiteral("O Anexo %1 não tem a opção --%2").arg(entry->numeral, o));
    }
    if (!unit.isEmpty() && byEntity)
        return refuse(QStringLiteral("Use --unit ou --by-entity, não os dois"));
    if (!digitsOnly(month, 2) || month.toInt() < 1 || month.toInt() > 12)
        return refuse(QStringLiteral("Mês inválido: use --month 01 a 12"));
    if (!entity.isEmpty() && !digitsOnly(entity, 4))
        return refuse(QStringLiteral("Entidade inválida: %1").arg(entity));
    if (!group.isEmpty() && !digitsOnly(group, 3))
        return refuse(QStringLiteral("Grupo de vínculo inválido: %1").arg(group));
    if (!code.isEmpty() && !digitsOnly(code, 3))
        return refuse(QStringLiteral("Código de vínculo inválido: %1").arg(code));
    if (unit.trimmed().size() > 9)
        return refuse(QStringLiteral("Unidade/setor inválida: %1").arg(unit));
    if (account.trimmed().size() > 12)
        return refuse(QStringLiteral("Conta inválida: %1").arg(account));

    const QString orbe = orbeIniPath();
    const QString problem = orbeIniProblem(orbe);
    if (!problem.isEmpty())
        return refuse(problem);

    StderrMessenger messenger;
    try {
        MainConnection main = ConexaoBeforeConnect(messenger, orbe);
        if (!main.ok)
            return ExitFailed;
        db::Connection &conn = main.connection;

        annexes::AnnexSelection sel;
        {
            db::Transaction tx = conn.begin();
            sel.year = annexes::readClientHeader(tx).mexer;
            if (!entity.isEmpty() && entity.toInt() != 0) {
                const auto row = tx.queryOne(
                    QStringLiteral("select EMPRESA, NOME from TABEMPRESA where EMPRESA = ?"),
                    {qint64(entity.toInt())});
                if (!row)
                    return refuse(QStringLiteral("Entidade não encontrada: %1").arg(entity));
                sel.codEmp = QStringLiteral("%1").arg(entity.toInt(), 2, 10, QLatin1Char('0'));
                sel.entityText = annexes::entityBoxText(entity.toInt(), row->text("NOME"));
            }
        }
        sel.monthText = annexes::monthBoxItem(month.toInt());
        sel.group = group;
        sel.code = code;
        sel.tituloAnexos = annexes::tituloAnexos(sel.year);

        annexes::AnnexOptions options;
        if (!account.trimmed().isEmpty()) {
            if (!annexes::bankAccountExists(conn, account.trimmed()))
                return refuse(QStringLiteral("Conta bancária não encontrada: %1").arg(account));
            options.insert(QStringLiteral("account"), account.trimmed());
        }
        if (!unit.trimmed().isEmpty()) {
            const auto nome = annexes::unitName(conn, unit);
            if (!nome)
                return refuse(QStringLiteral("Unidade/setor não encontrada: %1").arg(unit));
            options.insert(QStringLiteral("unit"), unit.trimmed());
            options.insert(QStringLiteral("unit-name"), *nome);
        }
        if (byEntity)
            options.insert(QStringLiteral("by-entity"), QStringLiteral("1"));

        const annexes::AnnexOutput out = entry->build(conn, sel, options);
        if (pdf.isEmpty() && csv.isEmpty())
            pdf = QDir::current().filePath(
                QStringLiteral("ANEXO_%1_%2.pdf").arg(entry->numeral, sel.monthText.left(2)));
        QString error;
        if (!pdf.isEmpty()) {
            const report::RenderedReport pages = report::render(out.report);
            if (!report::writePdf(pages, pdf, &error)) {
                printError(error);
                return ExitFailed;
            }
            printOut(QStringLiteral("%1 (%2 página(s))\n")
                         .arg(QDir::toNativeSeparators(pdf))
                         .arg(pages.pageCount()));
        }
        if (!csv.isEmpty()) {
            if (!report::writeSpreadsheet(csv, out.sheet, &error)) {
                printError(error);
                return ExitFailed;
            }
            printOut(QDir::toNativeSeparators(csv) + QLatin1Char('\n'));
        }
        if (!out.hasRows())
            printError(QStringLiteral("Anexo %1: nenhum registro no mês %2")
                           .arg(entry->numeral, sel.monthText.left(2)));
        return ExitOk;
    } catch (const db::DbError &e) {
        printError(e.message());
        return ExitFailed;
    } catch (const std::exception &e) {
        printError(QString::fromLocal8Bit(e.what()));
        return ExitFailed;
    }
}

const Registrar registrar({QStringLiteral("annex"),
    QStringLiteral("an annex report as PDF and/or spreadsheet (annex I --month 03)"), runAnnex});

} // namespace

} // namespace mirax::cli
