#pragma once
// The monthly SAGRES run ("Gerar Arquivos"), free of widgets: the SAGRES page, the command
// line and the tests drive this same code.
//
// run() checks the preconditions (messages through the Messenger, in their order), saves the
// header fields to MIRAXPARAM.ini, writes the log header, checks the journal, and then writes
// the files of the table one after the other into a staging folder of its own; only when all
// of them are written and read back against their layouts are they moved into place
// (sagres_publish.h). Every other ending leaves the output folder as it was. From the payment
// check on, every statement reads one read-only snapshot transaction, rolled back in every
// ending.
//
// The run blocks; a window runs it on a worker thread with a connection of its own and
// receives the observer's calls on that thread (forward them queued). requestCancel() may be
// called from any thread: it is tested after each file, so the file in progress is finished
// first. Messenger calls are made on the run's thread too.

#include "base/db/database.h"
#include "base/messages.h"
#include "export/sagres_file.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace mirax::sagres {

class StagingFolder;

// The fixed lines of the error log.
inline const char *const kLogHeaderLine
    = "====================== RELACAO DE ERROS E INCONCISTENCIAS =========";
inline const char *const kProblemLine
    = "====================== PROBLEMA ===================================";
inline const char *const kSolutionLine
    = "SOLUCAO: ----------------------------------------------------------";
inline const char *const kSolutionEndLine
    = "-------------------------------------------------------------------";
inline const char *const kEndLine
    = "====================== FIM ========================================";

// What the page (or the command line) gives the run.
struct RunInput
{
    int month = 0; // 1..12 from cboMesSAGRES; 0 when no month is chosen
    QString exercise; // mexer
    QString nome; // edNome
    QString cpf; // edCPF
    QString ato; // text of cbAto
    QString caminho; // edCaminho
    QString empresa; // edEmpresa
    QString unidade; // edUnidade
    bool skipInitial = false; // chINICIAL
    bool consolidated = true; // chConsolidado
    bool fullChart = false; // chElenco

    QString dataFolder; // folder of MIRAXPARAM.ini (CaminhoSistema("D")), with separator
    bool saveHeader = true; // NOME, CPF, TIPO, CAMINHO, UNIDADE saved (not from the CLI)
};

// The field a refusal sends the focus to.
enum class FocusField { None, Month, Nome, Cpf, Ato, Caminho, Empresa, Unidade };

enum class RunOutcome {
    Refused, // a precondition failed; nothing was written
    Cancelled, // "Operação Cancelada!!"
    RelationshipStop, // files 8, 9 or 10 found a missing relationship
    Failed, // database or file error (RunResult::errorMessage)
    CompletedWithErrors, // "Arquivos Gerados Com Erro, ..."
    Completed, // "Arquivos Gerados Com Sucesso!"
    NothingExported, // "Nenhum Arquivo para Ser Exportado....!"
};

// A refused precondition: its message and the field that gets the focus.
struct Refusal
{
    QString title;
    QString text;
    MessageIcon icon = MessageIcon::Information;
    FocusField focus = FocusField::None;
};

// A status row as ESCREVE_ESTATUS leaves it.
struct FileResult
{
    int number = 0;
    QString listName; // file prefix + file name, the row's caption
    QString path; // where the file was written
    FileStatus status = FileStatus::Filling; // status code of the run
    int image = 2; // state image shown: 3 when the file has no lines
    qint64 lines = 0; // "Linhas" (shown when image is 0 or 1)
    QString date; // "Data", dd/mm/yyyy
    QString size; // "Tamanho", e.g. "1,5 Kb"
    qint64 bytes = 0;
};

struct RunResult
{
    RunOutcome outcome = RunOutcome::Refused;
    FocusField focus = FocusField::None; // for Refused
    bool errorFlag = false;
    bool dataFound = false;
    std::vector<FileResult> files;
    QString errorMessage; // for Failed
};

// Receives the run's progress; every method has an empty default.
class RunObserver
{
public:
    virtual ~RunObserver() = default;
    // A run begins, or a relationship stop: status list emptied, bars 0, lblStatus empty,
    // btnVisualizar hidden, log emptied.
    virtual void cleared() { }
    // The preconditions hold: btnGeraArq and btnVisualizar disabled.
    virtual void started() { }
    // GTodos gets this many parts.
    virtual void fileCount(int count) { }
    // ESCREVE_ESTATUS (name, "2") and lblStatus := caption.
    virtual void fileStarted(int number, const QString &listName, const QString &caption) { }
    // GParte gets this many parts (position 0).
    virtual void rowsFound(int count) { }
    // GParte shows progress without a total: the file's rows are streamed.
    virtual void rowsStreaming() { }
    // GParte position after a row.
    virtual void rowProgress(int done) { }
    // A record was written (its index in the file, from 1).
    virtual void recordWritten(int index) { }
    // Final ESCREVE_ESTATUS of the file; GTodos advanced to `filesDone`.
    virtual void fileFinished(const FileResult &result, int filesDone) { }
    // A problem/solution pair was logged.
    virtual void problemLogged(const QString &problem, const QString &solution) { }
    // Lines appended to the error log (Memo1).
    virtual void logAppended(const QStringList &lines) { }
    // Every ending: bars 0, lblStatus empty, buttons enabled; btnVisualizar shown when the
    // outcome is CompletedWithErrors.
    virtual void finished(const RunResult &result) { }
};

// "Tamanho": bytes / 1024 to 2 decimals, decimal comma, no trailing zeros, + " Kb".
QString sizeText(qint64 bytes);
// ContaLinhas: lines of a text file (a last line without terminator counts; -1 when missing).
qint64 ContaLinhas(const QString &path);

class SagresRun
{
public:
    SagresRun(db::Connection &connection, Messenger &messenger, RunObserver *observer = nullptr,
        FileTable table = standardFileTable());
    ~SagresRun();

    RunResult run(const RunInput &input);

    // BitParar / Ctrl-C; thread-safe. Tested before the journal check and after each file; a
    // request made before run() starts counts for that run. Every ending clears it.
    void requestCancel() { m_cancel.store(true); }
    bool cancelRequested() const { return m_cancel.load(); }

    // The error log (Memo1) as it stands.
    const QStringList &log() const { return m_log; }
    QString logText() const { return m_log.join(QLatin1Char('\n')); }
    // The values of the last run that passed its preconditions.
    const RunValues &values() const { return m_values; }

    const FileTable &table() const { return m_table; }

    // Named points of a run, for tests that stop it there (a kill, a failure).
    enum class TestPoint {
        FileWritten, // n files written to the staging folder
        Renamed, // n files moved into place
    };
    void setTestHook(std::function<void(TestPoint, int n)> hook) { m_testHook = std::move(hook); }

private:
    friend class RunFileContext;
    // The steps of a run, in their order.
    void clearForRun();
    // The preconditions in the order the user meets them: the first that fails, or nothing
    // when all hold (m_values is then filled). Begins the run's snapshot in `tx`.
    std::optional<Refusal> checkPreconditions(
        const RunInput &input, std::optional<db::Transaction> &tx);
    void saveHeader(const RunInput &input);
    // False (the user has been told) when the journal ends before the month does.
    bool journalReachesTheMonth(db::Transaction &tx);
    // One file into `folder`, and its status row.
    void writeFile(const FileEntry &entry, db::Transaction &tx, const QString &folder);
    void checkAndPublish(StagingFolder &staging);
    RunOutcome announceEnd();
    RunResult cancelled();
    RunResult finish(RunOutcome outcome);

    void escreveErro(const QString &text, const QString &kind);
    void appendLog(const QStringList &lines);

    db::Connection &m_connection;
    Messenger &m_messenger;
    RunObserver *m_observer;
    RunObserver m_nullObserver;
    FileTable m_table;
    std::atomic<bool> m_cancel {false};
    QStringList m_log;
    RunValues m_values;
    RunResult m_result;
    bool m_errorFlag = false;
    bool m_dataFound = false;
    std::function<void(TestPoint, int)> m_testHook;
};

} // namespace mirax::sagres
