// mirax8-cli sagres: the monthly SAGRES submission without the window.

#include "cli/cli.h"
#include "cli/database.h"

#include "base/client_record.h"
#include "base/command_line.h"
#include "base/connection.h"
#include "base/db/database.h"
#include "base/entities.h"
#include "base/messages.h"
#include "base/paths.h"
#include "base/settings.h"
#include "export/sagres_run.h"
#include "export/setup_messages.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/interrupts.h"
#include "platform/process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <variant>

namespace mirax::cli {

namespace {

const char *const helpText
    = "usage: mirax8-cli sagres --month MM --entity N [OPTIONS]\n"
      "\n"
      "Writes the monthly SAGRES files of the exercise's database (found through Orbe.ini in\n"
      "the program folder, MIRAX_HOME when set) for month MM, as \"Gerar Arquivos\" does.\n"
      "\n"
      "  --month MM        month of the submission, 01 to 12\n"
      "  --entity N        the accounting entity (required)\n"
      "  --entity-only     only the entity's data (default: all entities consolidated)\n"
      "  --output DIR      folder of the files (default: CAMINHO of MIRAXPARAM.ini)\n"
      "  --ug CODE         UG code that begins the file names (default: the entity's SAGRES\n"
      "                    code, else UNIDADE of MIRAXPARAM.ini)\n"
      "  --name TEXT       the secretary responsible (default: NOME of MIRAXPARAM.ini, else\n"
      "                    the client record)\n"
      "  --cpf DIGITS      the secretary's CPF (default: CPF of MIRAXPARAM.ini)\n"
      "  --act N           act that appointed the secretary: 1 Lei, 2 Decreto, 3 Portaria,\n"
      "                    4 Outros (default: TIPO of MIRAXPARAM.ini)\n"
      "  --skip-initial    leave the initial files (budget, forecast, opening balances) empty\n"
      "  --send-initial    write them (default: written in January only)\n"
      "  --full-chart      send the whole chart of accounts\n"
      "  --log FILE        write the error log to FILE (default: print it)\n"
      "\n"
      "MIRAXPARAM.ini is read, never written. One line per file: name, status, lines, size.\n"
      "The files are written into a staging folder and replace the month's earlier files only\n"
      "when all of them are written and checked; any other ending leaves the folder as it was.\n"
      "Ctrl-C or SIGTERM acts as \"Cancelar\": the file in progress is finished first.\n"
      "\n"
      "Exit status: 0 done; 1 done, with inconsistencies logged; 2 refused (bad option, a\n"
      "precondition, a missing relationship); 3 database or file error; 4 cancelled.\n";

// The error log's file: refused before the run when it cannot be written, and written whole
// under its name only at the end (a hidden temporary file beside it, renamed). The temporary
// file is locked while in use: an interrupt removes it on the way out, and one a kill left
// behind is removed by the next run, which finds nobody holding it.
class LogFile
{
public:
    explicit LogFile(const QString &path)
        : m_path(QFileInfo(path).absoluteFilePath())
    {
    }
    ~LogFile() { drop(); }

    // The folder exists, the name is not a folder, and a file can be created beside it.
    QString prepare()
    {
        const QFileInfo info(m_path);
        if (info.isDir())
            return QStringLiteral("O log não pode ser gravado em %1: é uma pasta").arg(m_path);
        const QString start = QStringLiteral(".") + info.fileName() + QStringLiteral(".");
        for (const QString &name :
            QDir(info.absolutePath())
                .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (name.size() == start.size() + 6 && name.startsWith(start))
                platform::removeIfUnlocked(info.absolutePath() + QLatin1Char('/') + name);
        }
        platform::interrupts::createRemovedOnInterrupt([&] {
            m_temp = platform::FileLock::createUnique(
                info.absolutePath() + QLatin1Char('/') + start + QStringLiteral("XXXXXX"));
            return m_temp.held() ? m_temp.path() : QString();
        });
        if (!m_temp.held())
            return QStringLiteral("O log não pode ser gravado em %1: %2")
                .arg(m_path, m_temp.reason());
        return {};
    }

    QString write(const QString &text)
    {
        platform::OutputFile file(m_temp.path());
        file.setShownPath(m_path);
        if (!file.create() || !file.append(text.toUtf8()) || !file.close())
            return file.errorMessage();
        if (!platform::replaceFile(m_temp.path(), m_path))
            return QStringLiteral("Erro ao gravar o arquivo \"%1\": %2")
                .arg(QDir::toNativeSeparators(m_path),
                    platform::systemReason(platform::lastError()));
        platform::interrupts::keepOnInterrupt(m_temp.path());
        m_temp.release();
        m_temp = platform::FileLock();
        return {};
    }

private:
    void drop()
    {
        if (m_temp.path().isEmpty())
            return;
        platform::interrupts::keepOnInterrupt(m_temp.path());
        m_temp.release();
        QFile::remove(m_temp.path());
    }

    QString m_path;
    platform::FileLock m_temp;
};

// A stop point for tests: MIRAX8_TEST_KILL_AT=file:N (after file N is staged) or publish:N
// (after N files are moved into place) ends the process there at once, as a kill would.
void installTestKill(sagres::SagresRun &run)
{
    const QByteArray at = qgetenv("MIRAX8_TEST_KILL_AT");
    if (at.isEmpty())
        return;
    const QList<QByteArray> parts = at.split(':');
    if (parts.size() != 2)
        return;
    const auto point = parts[0] == "file" ? sagres::SagresRun::TestPoint::FileWritten
                                          : sagres::SagresRun::TestPoint::Renamed;
    const int n = parts[1].toInt();
    run.setTestHook([point, n](sagres::SagresRun::TestPoint p, int done) {
        if (p == point && done == n)
            platform::killThisProcess();
    });
}

// One line per file; a progress line on a terminal.
class CliObserver : public sagres::RunObserver
{
public:
    CliObserver()
        : m_line(platform::ProgressLine::onStream(stderr))
    {
    }

    void fileCount(int count) override { m_total = count; }
    void fileStarted(int, const QString &, const QString &caption) override
    {
        m_caption = caption.trimmed();
        m_rows = 0;
        progress(0);
    }
    void rowsFound(int count) override { m_rows = count; }
    void rowsStreaming() override { m_rows = -1; }
    void rowProgress(int done) override
    {
        if ((m_rows > 0 && done == m_rows) || (m_rows != 0 && done % 200 == 0))
            progress(done);
    }
    void fileFinished(const sagres::FileResult &r, int done) override
    {
        m_done = done;
        clearProgress();
        const QString status = sagres::legendCaption(sagres::FileStatus(r.image));
        QString line = QStringLiteral("%1  %2").arg(r.listName, -45).arg(status, -30);
        if (r.image == 0 || r.image == 1)
            line += QStringLiteral("  %1 linhas  %2").arg(r.lines, 6).arg(r.size);
        printOut(line.trimmed() + QLatin1Char('\n'));
        std::fflush(stdout);
    }
    void finished(const sagres::RunResult &) override { clearProgress(); }

private:
    void progress(int done)
    {
        QString text = QStringLiteral("[%1/%2] %3").arg(m_done + 1).arg(m_total).arg(m_caption);
        if (m_rows > 0)
            text += QStringLiteral("  %1/%2").arg(done).arg(m_rows);
        else if (m_rows < 0)
            text += QStringLiteral("  %1").arg(done); // streamed: no total
        m_line.show(text);
    }
    void clearProgress() { m_line.clear(); }

    platform::ProgressLine m_line;
    int m_total = 0;
    int m_done = 0;
    int m_rows = 0;
    QString m_caption;
};

QString actText(const QString &code)
{
    static const char *const acts[] = {"1 - Lei", "2 - Decreto", "3 - Portaria", "4 - Outros"};
    bool ok = false;
    const int n = code.toInt(&ok);
    if (!ok || n < 1 || n > 4)
        return {};
    return QString::fromLatin1(acts[n - 1]);
}

// The command line, checked: every value the run takes from it.
struct SagresArguments
{
    int month = 0; // 1..12; 0 when --month is not given
    QString entity; // --entity, digits
    std::optional<QString> output, ug, name, cpf, act; // given or not; act as "2 - Decreto"
    QString logFile;
    bool entityOnly = false, fullChart = false;
    int initial = -1; // -1: the month rule, 0 send, 1 skip
};

// Numbers are digits only: toInt() would also take "+1" or blanks around them.
bool digitsOnly(const QString &text, int maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    return std::all_of(text.begin(), text.end(),
        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// The arguments, or the exit code of a command that ends here (the help, or a refusal
// printed).
std::variant<SagresArguments, int> parseSagresArguments(const QStringList &args)
{
    const auto valueOption = [](const char *name, const char *valueName) {
        return QCommandLineOption(
            QString::fromLatin1(name), QString(), QString::fromLatin1(valueName));
    };
    CommandLine line({valueOption("month", "MM"), valueOption("entity", "N"),
        valueOption("output", "DIR"), valueOption("ug", "CODE"), valueOption("name", "TEXT"),
        valueOption("cpf", "DIGITS"), valueOption("act", "N"), valueOption("log", "FILE"),
        QCommandLineOption(QStringLiteral("entity-only")),
        QCommandLineOption(QStringLiteral("skip-initial")),
        QCommandLineOption(QStringLiteral("send-initial")),
        QCommandLineOption(QStringLiteral("full-chart"))});
    QString refusal = line.parse(args, 0);
    if (refusal.isEmpty() && line.isSet(QStringLiteral("skip-initial"))
        && line.isSet(QStringLiteral("send-initial")))
        refusal = QStringLiteral("Use --skip-initial ou --send-initial, não os dois");
    if (!refusal.isEmpty())
        return refuseArguments(refusal, helpText);
    if (line.help()) {
        printOut(QString::fromUtf8(helpText));
        return ExitOk;
    }
    const auto given = [&line](const char *name) { return line.isSet(QString::fromLatin1(name)); };
    const auto valueOf
        = [&line](const char *name) { return line.value(QString::fromLatin1(name)); };
    const auto optional = [&](const char *name) {
        return given(name) ? std::optional<QString>(valueOf(name)) : std::nullopt;
    };
    SagresArguments a;
    a.entity = valueOf("entity");
    a.output = optional("output");
    a.ug = optional("ug");
    a.name = optional("name");
    a.cpf = optional("cpf");
    a.act = optional("act");
    a.logFile = valueOf("log");
    a.entityOnly = given("entity-only");
    a.fullChart = given("full-chart");
    a.initial = given("skip-initial") ? 1 : given("send-initial") ? 0 : -1;

    if (a.entity.trimmed().isEmpty()) {
        printError(QStringLiteral("Informe a entidade contábil: --entity N"));
        return ExitRefused;
    }
    if (!digitsOnly(a.entity, 9)) {
        printError(QStringLiteral("Entidade contábil inválida: %1 (use o número da entidade)")
                       .arg(a.entity));
        return ExitRefused;
    }
    const QString month = valueOf("month");
    if (!month.isEmpty()) {
        a.month = digitsOnly(month, 2) ? month.toInt() : 0;
        if (a.month < 1 || a.month > 12) {
            printError(QStringLiteral("Mês inválido: %1 (use 01 a 12)").arg(month));
            return ExitRefused;
        }
    }
    // As the SAGRES page takes it: up to 11 digits, nothing else (it goes into file 2).
    if (a.cpf && !digitsOnly(*a.cpf, 11)) {
        printError(QStringLiteral("CPF inválido: %1 (use só os dígitos, até 11)").arg(*a.cpf));
        return ExitRefused;
    }
    if (a.act) {
        const QString text = actText(*a.act);
        if (text.isEmpty()) {
            printError(QStringLiteral("Tipo de ato inválido: %1 (use 1 a 4)").arg(*a.act));
            return ExitRefused;
        }
        a.act = text;
    }
    return a;
}

// The run's input: the arguments over the header fields as the SAGRES page shows them
// (MIRAXPARAM.ini, the client record) and the entity's SAGRES code, read in one snapshot.
// Nothing when the database cannot be read (told).
std::optional<sagres::RunInput> readRunInput(
    MainConnection &main, const QString &dataFolder, const SagresArguments &a, Messenger &messenger)
{
    const SagresHeader header = MiraxParam(dataFolder).readHeader();
    QString exercise = main.ano;
    QString secretary;
    std::optional<EntityRow> entityRow;
    try {
        db::Transaction tx = main.connection.begin(db::TxOptions::snapshotReadOnly());
        if (const auto client = readClientRecord(tx)) {
            if (!client->mexer.isEmpty())
                exercise = client->mexer;
            secretary = client->secn;
        }
        bool isNumber = false;
        const int number = a.entity.trimmed().toInt(&isNumber);
        if (isNumber)
            entityRow = findEntity(tx, number);
    } catch (const db::DbError &e) {
        printError(db::userText(e));
        return std::nullopt;
    }

    sagres::RunInput in;
    in.month = a.month;
    in.exercise = exercise;
    in.nome = a.name ? *a.name : (header.nome.isEmpty() ? secretary : header.nome);
    in.cpf = a.cpf.value_or(header.cpf);
    in.ato = a.act.value_or(header.tipo);
    in.caminho = a.output.value_or(header.caminho);
    in.empresa = a.entity.trimmed();
    in.unidade = header.unidade;
    if (a.ug) {
        in.unidade = *a.ug;
    } else if (entityRow) {
        const QString code = entityRow->codaudesp;
        if (!code.isEmpty()) {
            in.unidade = code;
        } else {
            messenger.warning(QStringLiteral("Atenção"), sagres::missingManagingUnitText());
        }
    }
    in.skipInitial = a.initial == -1 ? a.month != 1 : a.initial == 1;
    in.consolidated = !a.entityOnly;
    in.fullChart = a.fullChart;
    in.dataFolder = dataFolder;
    in.saveHeader = false;
    return in;
}

// The run, one line per file; Ctrl-C or SIGTERM acts as "Cancelar", also when it came before
// the run began. The error log's text beside the result.
std::pair<sagres::RunResult, QString> exportMonth(
    db::Connection &connection, Messenger &messenger, const sagres::RunInput &in)
{
    CliObserver observer;
    sagres::SagresRun run(connection, messenger, &observer);
    installTestKill(run);
    platform::interrupts::onInterrupt([&run] { run.requestCancel(); });
    if (platform::interrupts::requested())
        run.requestCancel();
    const sagres::RunResult result = run.run(in);
    // From here on (the log) an interrupt is noted and the command still ends as the run did.
    platform::interrupts::onInterrupt({});
    return {result, run.logText()};
}

// The error log into its file, or printed after the files' lines. False when the file could
// not be written (told).
bool writeLog(std::optional<LogFile> &log, const QString &logText)
{
    if (log) {
        const QString problem = log->write(logText + (logText.isEmpty() ? "" : "\n"));
        if (!problem.isEmpty()) {
            printError(problem);
            return false;
        }
    } else if (!logText.isEmpty()) {
        printOut(QLatin1Char('\n') + logText + QLatin1Char('\n'));
    }
    return true;
}

int exitCode(sagres::RunOutcome outcome)
{
    switch (outcome) {
    case sagres::RunOutcome::Completed:
    case sagres::RunOutcome::NothingExported:
        return ExitOk;
    case sagres::RunOutcome::CompletedWithErrors:
        return ExitLogged;
    case sagres::RunOutcome::Refused:
    case sagres::RunOutcome::RelationshipStop:
        return ExitRefused;
    case sagres::RunOutcome::Cancelled:
        return ExitCancelled;
    case sagres::RunOutcome::Failed:
        return ExitFailed;
    }
    return ExitFailed;
}

int runSagres(const QStringList &args)
{
    const auto parsed = parseSagresArguments(args);
    if (const int *exit = std::get_if<int>(&parsed))
        return *exit;
    const SagresArguments &a = std::get<SagresArguments>(parsed);

    std::optional<LogFile> log;
    if (!a.logFile.isEmpty()) {
        log.emplace(a.logFile);
        const QString problem = log->prepare();
        if (!problem.isEmpty()) {
            printError(problem);
            return ExitRefused;
        }
    }

    StderrMessenger messenger;
    OpenedDatabase opened = openDatabase(messenger);
    if (!opened)
        return opened.exitCode;
    QString dataFolder;
    try {
        dataFolder = CaminhoSistema(opened.orbeIni, QStringLiteral("D"));
    } catch (const std::runtime_error &e) {
        printError(QString::fromUtf8(e.what()));
        return ExitFailed;
    }
    const std::optional<sagres::RunInput> in = readRunInput(*opened.main, dataFolder, a, messenger);
    if (!in)
        return ExitFailed;

    const auto [result, logText] = exportMonth(opened.connection(), messenger, *in);
    if (!writeLog(log, logText))
        return ExitFailed;
    return exitCode(result.outcome);
}

const Registrar registrar(
    {QStringLiteral("sagres"), QStringLiteral("the monthly SAGRES files of a month"), runSagres});

} // namespace

} // namespace mirax::cli
