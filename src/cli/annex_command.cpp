// mirax8-cli annex NAME --month MM: an annex report as a PDF and/or a spreadsheet, computed
// the way the annex page prints it.

#include "cli/annex_arguments.h"
#include "cli/cli.h"
#include "cli/database.h"

#include "annexes/annex_catalogue.h"
#include "annexes/annex_files.h"
#include "annexes/annex_pack.h"
#include "base/client_record.h"
#include "base/entities.h"
#include "base/messages.h"
#include "platform/interrupts.h"

#include <QDir>

#include <optional>

namespace mirax::cli {

namespace {

// "03" for March, as the files are named; empty when no month was given.
QString monthDigits(int month)
{
    return month ? QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) : QString();
}

int refuse(const QString &text)
{
    printError(text);
    return ExitRefused;
}

// The selection the arguments name, as the annex page would hold it: the exercise of the client
// record and the entity (consolidated unless --entity names one), read in one transaction.
// Nothing, and the reason in `refusal`, when no entity has the number given.
std::optional<annexes::AnnexSelection> chosenSelection(db::Connection &connection,
    const QString &month, const QString &entity, const QString &group, const QString &code,
    QString *refusal)
{
    db::Transaction tx = connection.begin();
    const QString mexer = readClientRecord(tx).value_or(ClientRecord {}).mexer;
    Entity chosen;
    if (!entity.isEmpty() && entity.toInt() != 0) {
        const auto row = findEntity(tx, entity.toInt());
        if (!row) {
            *refusal = QStringLiteral("Entidade não encontrada: %1").arg(entity);
            return std::nullopt;
        }
        chosen = Entity {entity.toInt(), row->nome};
    }
    return annexes::annexSelection(month.toInt(), mexer, chosen, group, code);
}

// mirax8-cli annex all: every annex of the month into one folder, one line per catalogue row.
int runAnnexPack(const QStringList &args)
{
    const ParsedPack parsed = parsePackArguments(args);
    const PackArguments &a = parsed.arguments;
    if (!parsed.error.isEmpty()) {
        std::fputs(packUsage().toUtf8().constData(), stderr);
        return refuse(parsed.error);
    }
    if (a.help) {
        printOut(packUsage());
        return ExitOk;
    }
    StderrMessenger messenger;
    try {
        OpenedDatabase opened = openDatabase(messenger);
        if (!opened)
            return opened.exitCode;
        db::Connection &conn = opened.connection();
        annexes::PackRun run;
        QString refusal;
        const auto sel = chosenSelection(conn, a.month, a.entity, a.group, a.code, &refusal);
        if (!sel)
            return refuse(refusal);
        run.selection = *sel;
        run.options = a.options;
        // The checks an annex makes of its options against the database come first: a
        // refused option writes nothing.
        for (const annexes::AnnexEntry &e : annexes::builtAnnexes()) {
            if (!e.prepare)
                continue;
            annexes::AnnexOptions &o = run.options[e.numeral];
            const QString refusal = e.prepare(conn, o);
            if (!refusal.isEmpty())
                return refuse(QStringLiteral("Anexo %1: %2").arg(e.numeral, refusal));
        }
        run.folder = a.output;
        run.csv = a.csv;
        run.messages = &messenger;
        // Each worker of the pack reads through an attachment of its own.
        const db::ConnectParams params = opened.main->params;
        run.openConnection = [params] { return db::Connection::open(params); };
        run.onLine
            = [](const annexes::PackLine &line) { printOut(line.text() + QLatin1Char('\n')); };
        const annexes::PackResult result = annexes::writeAnnexPack(conn, run);
        if (!result.folderError.isEmpty()) {
            printError(result.folderError);
            return ExitFailed;
        }
        return result.anyFailed() ? ExitFailed : ExitOk;
    } catch (const platform::interrupts::Interrupted &) {
        return ExitCancelled; // the database write was let finish; main says so
    } catch (const db::DbError &e) {
        printError(db::userText(e));
        return ExitFailed;
    } catch (const std::exception &e) {
        printError(exceptionText(e));
        return ExitFailed;
    }
}

int runAnnex(const QStringList &args)
{
    if (namesPack(args))
        return runAnnexPack(args);
    const ParsedArguments parsed = parseAnnexArguments(args);
    const AnnexArguments &a = parsed.arguments;
    if (!parsed.error.isEmpty()) {
        if (!parsed.inDevelopment && !a.entry)
            std::fputs(annexUsage(nullptr).toUtf8().constData(), stderr);
        return refuse(parsed.error);
    }
    if (a.help) {
        printOut(annexUsage(a.entry));
        return ExitOk;
    }
    const annexes::AnnexEntry &entry = *a.entry;

    StderrMessenger messenger;
    try {
        OpenedDatabase opened = openDatabase(messenger);
        if (!opened)
            return opened.exitCode;
        db::Connection &conn = opened.connection();

        QString refusal;
        const auto chosen = chosenSelection(conn, a.month, a.entity, a.group, a.code, &refusal);
        if (!chosen)
            return refuse(refusal);
        const annexes::AnnexSelection &sel = *chosen;

        annexes::AnnexOptions options = a.options;
        if (entry.prepare) {
            const QString refusal = entry.prepare(conn, options);
            if (!refusal.isEmpty())
                return refuse(refusal);
        }

        // Questions take the answer of the option that stands for them; information goes to
        // stderr.
        annexes::OptionAnswers answers(messenger, entry, options);
        const annexes::AnnexOutput out = entry.build(conn, sel, options, answers);
        QString pdf = a.pdf;
        if (pdf.isEmpty() && a.csv.isEmpty())
            pdf = QDir::current().filePath(
                QStringLiteral("ANEXO_%1_%2.pdf").arg(entry.numeral, monthDigits(sel.month())));
        const annexes::AnnexFiles files = annexes::writeAnnexFiles(out, pdf, a.csv, answers);
        switch (files.outcome) {
        case annexes::AnnexFiles::Outcome::NoReport:
            return ExitOk; // the message is on stderr; nothing to write
        case annexes::AnnexFiles::Outcome::Failed:
            printError(files.message);
            return ExitFailed;
        case annexes::AnnexFiles::Outcome::Written:
            break;
        }
        if (!pdf.isEmpty())
            printOut(QStringLiteral("%1 (%2 página(s))\n")
                         .arg(QDir::toNativeSeparators(pdf))
                         .arg(files.pages));
        if (!a.csv.isEmpty())
            printOut(QDir::toNativeSeparators(a.csv) + QLatin1Char('\n'));
        if (!out.hasRows())
            printError(QStringLiteral("Anexo %1: nenhum registro no mês %2")
                           .arg(entry.numeral, monthDigits(sel.month())));
        return ExitOk;
    } catch (const platform::interrupts::Interrupted &) {
        return ExitCancelled; // the database write was let finish; main says so
    } catch (const db::DbError &e) {
        printError(db::userText(e));
        return ExitFailed;
    } catch (const std::exception &e) {
        printError(exceptionText(e));
        return ExitFailed;
    }
}

const Registrar registrar({QStringLiteral("annex"),
    QStringLiteral("an annex report as PDF and/or spreadsheet (annex I --month 03)"), runAnnex});

} // namespace

} // namespace mirax::cli
