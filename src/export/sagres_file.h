#pragma once
// What a SAGRES file writer gets from the monthly run, and how writers join the run.
//
// The run (sagres_run.h) owns everything around a file: the status row, creating the file
// empty, the skip options, the progress bars, the status code, closing the file and the final
// status image. A writer only runs its query, validates each row and writes its records:
//
//     void writeDecretos(FileContext &ctx)
//     {
//         const RunValues &run = ctx.run();
//         db::Sql q("SELECT DECRETO, LEI FROM CADDECRETO WHERE (DTLAN >= ? AND DTLAN <= ?)",
//                 {run.start, run.end});
//         ctx.eachRow(q, [&](const db::Row &row) {
//             if (row.text("LEI").isEmpty())
//                 ctx.problem("13. DECRETOS == (" + row.text("DECRETO") + ") NUMERO DA LEI
//                 INVALIDO",
//                             "INFORME NO MODULO ...");
//             ctx.writeRecord(Record().filler().field(4, run.exercise) ... .filler());
//         });
//     }
//
// Rules every writer keeps:
// - Every statement runs through ctx (rows(), firstRow(), count(), transaction()): they all read
//   the run's one read-only snapshot, so the files describe one state of the books.
// - Nothing from outside is concatenated into SQL: the period is bound as dates (run.start,
//   run.end), the entity as an integer (RunValues::entityTerm), INI prefixes as LIKE patterns
//   (db::Sql::like). Fixed statement text stays as it is.
// - eachRow() (or setRowCount() + rowDone()) must be used on the file's main result: it sets
//   the status "3" for an empty result, the run's data-found flag otherwise, and moves the
//   part progress bar. eachRow(query, fn) streams the rows; eachRow(rows, fn) walks rows
//   already read, for a writer that must know the result before writing.
// - problem(P, S) logs a problem/solution pair and marks the file "0"; the record is written
//   all the same unless the file's layout says otherwise.
// - stopForMissingRelationship(message) abandons the whole run (files 8, 9 and 10).
//
// Joining the run: each writer unit (one per file group) has one function that adds its
// files to a FileTable; standardFileTable() (sagres_file_table.cpp) calls every group's
// function, and the table keeps its files sorted by number, so a group adds its entries
// without caring where the others stand. The run order is the number order: 1..32, then 42.

#include "base/db/database.h"
#include "base/db/sql.h"
#include "base/period.h"
#include "export/sagres_layout.h"
#include "export/sagres_record.h"

#include <QDate>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace mirax::sagres {

// Values computed once at the start of a run and read by every writer.
struct RunValues
{
    // The month of the exercise (mexer): names and literals are derived from it.
    Period period;
    QDate start; // period.first(): the 1st, January too
    QDate end; // period.last()
    QString exercise; // the year as the layouts write it, 4 digits

    int entityNumber = 0; // the entity (edEmpresa); only meaningful when !consolidated
    QString ug; // the UG code (edUnidade), digits only
    QString outputFolder; // edCaminho, always ending with a separator

    QString cpf; // text of edCPF
    QString secretaryName; // text of edNome
    QString actText; // text of cbAto ("2 - Decreto"); its first character is the act code

    QString camDepExtra; // MIRAXPARAM.ini PCEPI CAM_DEP_EXTRA, trimmed
    QString camRecExtra; // MIRAXPARAM.ini PCEPI CAM_REC_EXTRA, trimmed
    QString enteTrans; // MIRAXPARAM.ini PCEPI ENTE_TRANS, untrimmed

    bool skipInitial = false; // chINICIAL "Não Exportar Arquivos Iniciais"
    bool consolidated = true; // chConsolidado "Exportar Dados Consolidados"
    bool fullChart = false; // chElenco "Exportar Elenco Contábil"

    // The period, its first and last day and the exercise together.
    static RunValues forPeriod(const Period &period);
    static RunValues forMonth(int year, int month) { return forPeriod(periodOf(month, year)); }

    bool january() const { return period.month == 1; }
    // "01".."12"
    QString mm() const { return period.mm(); }
    // The period's date literals, "'01.mm.yyyy'" and "'dd.mm.yyyy'", for texts that name them.
    QString sDtIni() const { return period.sDtIni(); }
    QString sDtFim() const { return period.sDtFim(); }
    // Begins every file name: UG code + month + year, e.g. "201" + "03" + "2008".
    QString filePrefix() const;
    // When the run is not consolidated: before + "?" + after with the entity bound as an
    // integer, e.g. entityTerm(" AND R.EMPRESA = ") or entityTerm(" AND (C.EMPRESA = ", ")").
    // Nothing for a consolidated run.
    db::Sql entityTerm(const QString &before, const QString &after = {}) const;
};

// Status codes of a file, as the status list shows them.
enum class FileStatus {
    Errors = 0, // "Dados incorretos no arquivo"
    Success = 1, // "Gerado com Sucesso"
    Filling = 2, // "Sendo Preenchido"
    NoData = 3, // "Nenhuma Informação Encontrada"
};
QString legendCaption(FileStatus status);

// The run's services for the file being written.
class FileContext
{
public:
    virtual ~FileContext() = default;

    virtual const RunValues &run() const = 0;
    // The run's read-only snapshot; use it for lookups prepared once and re-bound.
    virtual db::Transaction &transaction() = 0;

    // The file's main result is known: 0 rows sets the status "3"; more set the data-found
    // flag and give the part progress bar as many parts.
    virtual void setRowCount(int count) = 0;
    // One row of the main result is done (written or passed over): the part bar advances.
    virtual void rowDone() = 0;
    // Appends the record and the file's line end (CR LF, or nothing for Orcamento.txt).
    virtual void writeRecord(const Record &record) = 0;
    // ESCREVE_ERRO (problem, "P") and ESCREVE_ERRO (solution, "S"); the file's status is "0".
    virtual void problem(const QString &problemText, const QString &solutionText) = 0;
    // The missing-relationship stop of files 8, 9 and 10: shows the message ("ATENÇÃO",
    // information icon) and abandons the run; nothing of the run is published.
    [[noreturn]] virtual void stopForMissingRelationship(const QString &message) = 0;

    // Helpers over transaction().
    std::vector<db::Row> rows(const db::Sql &query);
    std::optional<db::Row> firstRow(const db::Sql &query);
    // setRowCount(rows.size()), then fn for each row followed by rowDone().
    void eachRow(const std::vector<db::Row> &rows, const std::function<void(const db::Row &)> &fn);
    // Streams the query's rows: fn for each row as it arrives, followed by rowDone(), so a
    // month's rows are never held all at once. The total is not known beforehand (counting
    // would double the engine's work): rowsStreaming() first, rowsEnded(count) at the end,
    // which sets the status "3" for an empty result.
    void eachRow(const db::Sql &query, const std::function<void(const db::Row &)> &fn);

    // The main result is being streamed: its row count is unknown until it ends.
    virtual void rowsStreaming() { }
    // The streamed main result ended after count rows; by default as setRowCount(count).
    virtual void rowsEnded(int count) { setRowCount(count); }
};

enum class SkipRule {
    Never,
    InitialFiles, // skipped (empty, status "3", no query) when chINICIAL is checked
};

using FileWriter = std::function<void(FileContext &)>;

struct FileEntry
{
    int number = 0; // 1..32, 42
    QString fileName; // "Orcamento.txt"
    QString caption; // status caption shown in lblStatus, "1. ORCAMENTO" (trailing blanks kept)
    FileWriter write;
    SkipRule skip = SkipRule::Never;
    LineEnd lineEnd = LineEnd::CrLf;
    int recordWidth = 0; // from the layout table; 0: not held to a width
};

// The files of a run, kept in run order (by number).
class FileTable
{
public:
    void add(FileEntry entry); // a number already present is replaced
    const std::vector<FileEntry> &files() const { return m_files; }
    const FileEntry *find(int number) const;
    int size() const { return int(m_files.size()); }

private:
    std::vector<FileEntry> m_files;
};

// Readings that give the same rows, in the same order, as longer ones; tests run each against
// the reading it replaces.
// File 6: the chart of accounts, DISTINCT rows of CONPLA_ORBE and CONPLA_FUNCAO.
db::Sql chartOfAccountsQuery(const RunValues &run);
// File 30: one row per DISTINCT (CONTA, BALCO) of the bank accounts (cash accounts when cash),
// in that order, with VALOR: the credits minus the debits of the account's movements up to
// the end of the month. Bank accounts: a missing side counts 0. Cash accounts: VALOR is NULL
// when the account has no movement or one side is all NULL.
db::Sql balancesQuery(const RunValues &run, bool cash);
// File 31: the DISTINCT (IMP, IE) of the month's journal lines whose ledger account is in the
// chart, IE 1 for entries up to 405; the entries up to 405 first, then the others.
db::Sql journalEntriesQuery(const RunValues &run);
// File 32: SUM(CREDI-DEBIT) AS VALOR of the month's journal lines joined to the chart, grouped
// by (IMP, BALCO, EMPRESA) in that order.
db::Sql ledgerAmountsQuery(const RunValues &run);
// File 42: the DISTINCT (INSMF, NOME, CODIF) of the suppliers with a commitment up to the end
// of the month, in UNION with those of the biddings homologated in the month.
db::Sql suppliersQuery(const RunValues &run);

// File 17: the month's payments of budget commitments (appropriations with EXTRA 'N') whose
// commitment has a positive amount, a creditor and a fund link, from accounts with a ledger
// account, CONTA twelve zeros for a cash account (3111); by (NEMPG, ID), then by payment order
// and item. The columns the record needs: CODLO, NEMPG, ID, DTLAN, VALOR, CONTA, CHEQN,
// VINCODIGO_TCE, NRNOTA.
db::Sql paymentsQuery(const RunValues &run);

// File 26: the month's payments of carried-over commitments (extra-budget appropriations under
// 3211) from accounts with a ledger account, CONTA twelve zeros for a cash account (3111), by
// (NEMPG, ID), then by payment order and item.
db::Sql carryoverPaymentsQuery(const RunValues &run);

// Every file of the monthly submission, from all writer units.
FileTable standardFileTable();

// Writer units: one function per file group.
void addBudgetFiles(FileTable &table); // 1-6  (budget_files.cpp)
void addAccountFiles(FileTable &table); // 7-13 (account_files.cpp)
void addExpenditureFiles(FileTable &table); // 14-18 (expenditure_files.cpp)
void addRevenueFiles(FileTable &table); // 19-23 (revenue_files.cpp)
void addCarryoverFiles(FileTable &table); // 24-27 (carryover_files.cpp)
void addLedgerFiles(FileTable &table); // 28-32, 42 (ledger_files.cpp)

} // namespace mirax::sagres
