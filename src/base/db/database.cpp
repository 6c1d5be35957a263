// The database layer over the Firebird client's own C++ interfaces (IMaster, IProvider,
// IAttachment, ITransaction, IStatement, IResultSet). Rows are fetched straight into the
// statement's output message buffer and converted column by column on demand.
#include "base/db/engine_private.h"

#include "base/db/firebird_client.h"
#include "base/db/sql_script.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/interrupts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

namespace mirax::db {

// Returned by cellDate for Null and blank cells, and used as the date part of Time cells in
// cellTimestamp.
QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

// Runs once per process, from master(), before the client is loaded. A FIREBIRD_LOCK value already
// in the environment is kept as it is. Otherwise the platform's folder is created and exported for
// the client to use.
void ensureLockFolder()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            return;
        const QString folder = platform::privateFirebirdLockFolder();
        if (folder.isEmpty())
            return; // the engine needs none of ours here
        QDir().mkpath(folder);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
    });
}

namespace {

// The Firebird client asks before it shuts the engine down; a shutdown for a signal is
// refused (a non-zero answer) and becomes our stop request.
int engineShutdown(const int reason, const int mask, void *)
{
    // Only a confirmation request for a signal shutdown is answered with what takeEngineShutdown()
    // returns. Any other reason, or a call without confirmation, gets 0, and the shutdown
    // proceeds.
    if ((mask & fb_shut_confirmation) && reason == fb_shutrsn_signal)
        return platform::interrupts::takeEngineShutdown() ? 1 : 0;
    return 0;
}

} // namespace

// The static initialiser runs once, even when several threads call at the same time. That sets the
// lock folder and the shutdown callback before any interface is handed out.
IMaster *master()
{
    static IMaster *m = [] {
        ensureLockFolder();
        // Before the first attach: the client would otherwise answer Ctrl-C and SIGTERM by
        // shutting the engine down under the running statement.
        firebirdShutdownCallback(engineShutdown, fb_shut_confirmation, nullptr);
        return firebirdMaster();
    }();
    return m;
}

IUtil *util()
{
    return master()->getUtilInterface();
}

// The column layout is read from the engine's metadata. convert uses it for output columns, and
// prepare uses it for parameters.
std::vector<Column> describe(IMessageMetadata *meta, Status &st)
{
    const unsigned n = meta->getCount(&st);
    st.check();
    std::vector<Column> cols(n);
    for (unsigned i = 0; i < n; ++i) {
        Column &c = cols[i];
        // The low bit of a Firebird type code marks a nullable column. Clearing it leaves one code
        // per type for the switches in convert.
        c.type = meta->getType(&st, i) & ~1u;
        c.subType = meta->getSubType(&st, i);
        c.scale = meta->getScale(&st, i);
        c.length = meta->getLength(&st, i);
        c.charSet = meta->getCharSet(&st, i);
        c.offset = meta->getOffset(&st, i);
        c.nullOffset = meta->getNullOffset(&st, i);
        c.nullable = meta->isNullable(&st, i);
        st.check();
    }
    return cols;
}

// Statement timing for whoever tunes the statements: with MIRAX_TRACE_SQL=FILE the process
// writes to FILE, when it ends, every statement's time inside the engine (prepare, open,
// fetch), its runs and rows, the slowest first. Off, it costs one test of a flag.
namespace {

// Totals across all runs of the same SQL text.
struct TraceEntry
{
    double seconds = 0;
    qint64 runs = 0;
    qint64 rows = 0;
};

class SqlTrace
{
public:
    // The environment is read once, at the first call. A null result lets callers skip all tracing
    // work when MIRAX_TRACE_SQL is unset.
    static SqlTrace *instance()
    {
        static SqlTrace trace;
        return trace.m_path.isEmpty() ? nullptr : &trace;
    }
    // Keyed by the exact SQL text, so texts differing only in spacing are counted apart. The mutex
    // serialises adds from concurrent callers.
    void add(const QString &sql, qint64 nanoseconds, qint64 runs, qint64 rows)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        TraceEntry &e = m_entries[sql];
        e.seconds += double(nanoseconds) / 1e9;
        e.runs += runs;
        e.rows += rows;
    }
    ~SqlTrace()
    {
        if (m_path.isEmpty())
            return;
        // Entries are copied out of the map so they can be sorted by seconds, largest first.
        std::vector<std::pair<QString, TraceEntry>> list(m_entries.begin(), m_entries.end());
        std::sort(list.begin(), list.end(),
            [](const auto &a, const auto &b) { return a.second.seconds > b.second.seconds; });
        // The file is opened in append mode, so output from several runs of the process builds up.
        // Each statement's text is collapsed to one line by simplified().
        std::FILE *f = std::fopen(m_path.constData(), "a");
        if (!f)
            return;
        for (const auto &[sql, e] : list)
            std::fprintf(f, "%9.3f s %7lld runs %9lld rows  %s\n", e.seconds,
                static_cast<long long>(e.runs), static_cast<long long>(e.rows),
                sql.simplified().toUtf8().constData());
        std::fclose(f);
    }

private:
    SqlTrace()
        : m_path(qgetenv("MIRAX_TRACE_SQL"))
    {
    }
    QByteArray m_path;
    std::mutex m_mutex;
    std::map<QString, TraceEntry> m_entries;
};

} // namespace

// Adds one statement's totals when tracing is on, and does nothing otherwise.
void traceStatement(const QString &sql, qint64 nanoseconds, qint64 runs, qint64 rows)
{
    if (SqlTrace *trace = SqlTrace::instance())
        trace->add(sql, nanoseconds, runs, rows);
}

// What is sent, for whoever replays it beside the program: with MIRAX_LOG_SQL=FILE every
// statement run (each time it runs) is appended to FILE in order, its values written in as
// literals, each headed by "-- N" (its place in the process's sequence) and ended by ";".
// Off, it costs one test of a flag.
namespace {

class SqlLog
{
public:
    static SqlLog *instance()
    {
        static SqlLog log;
        return log.m_path.isEmpty() ? nullptr : &log;
    }
    // The text with literals is built before taking the lock, which keeps the locked part short.
    // The file is opened at the first add. If opening fails, the entry is dropped and later adds
    // try to open the file again.
    void add(const QString &sql, const std::vector<Param> &values)
    {
        const QByteArray text = sqlWithLiterals(sql, values).toUtf8();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_file)
            m_file = std::fopen(m_path.constData(), "a");
        if (!m_file)
            return;
        // The sequence number is raised under the lock, so numbers follow file order. The flush
        // keeps the file complete up to the last statement even if the process dies.
        std::fprintf(m_file, "-- %lld\n%s;\n", ++m_count, text.constData());
        std::fflush(m_file);
    }
    ~SqlLog()
    {
        if (m_file)
            std::fclose(m_file);
    }

private:
    SqlLog()
        : m_path(qgetenv("MIRAX_LOG_SQL"))
    {
    }
    QByteArray m_path;
    std::mutex m_mutex;
    std::FILE *m_file = nullptr;
    long long m_count = 0;
};

} // namespace

// prepare uses this to decide whether a statement keeps its SQL text for logging.
bool statementLogOn()
{
    return SqlLog::instance() != nullptr;
}

void logStatement(const QString &sql, const std::vector<Param> &values)
{
    if (SqlLog *log = SqlLog::instance())
        log->add(sql, values);
}

Connection::Impl::~Impl()
{
    closeAll();
}

// Statements and transactions go first, while the attachment still exists. A successful detach
// releases the attachment. On failure the status is cleared and the interface is released anyway.
// att is then nulled, so a second call does nothing.
void Connection::Impl::closeAll()
{
    releaseChildren();
    if (att) {
        att->detach(&st);
        if (st.failed()) {
            st.clear();
            att->release();
        }
        att = nullptr;
    }
}

// The lists hold weak pointers, because the handles are owned by Statement, Cursor and Transaction
// objects. Handles already destroyed are skipped.
void Connection::Impl::releaseChildren()
{
    // Cursors and statements first, then transactions.
    for (auto &w : statements)
        if (auto s = w.lock())
            s->release();
    statements.clear();
    for (auto &w : transactions)
        if (auto t = w.lock())
            if (t->tra) {
                t->tra->rollback(&st);
                if (st.failed()) {
                    st.clear();
                    t->tra->release();
                }
                // Nulling tra makes the Transaction object that still holds this Impl inactive, so
                // its destructor does not roll back again.
                t->tra = nullptr;
            }
    transactions.clear();
}

void StatementCore::closeCursor()
{
    if (auto c = cursor.lock())
        c->close();
    cursor.reset();
}

// Nulling stmt makes a Statement that outlives its connection throw "connection closed" from
// coreOf instead of touching a freed interface.
void StatementCore::release()
{
    closeCursor();
    if (inMeta) {
        inMeta->release();
        inMeta = nullptr;
    }
    if (outMeta) {
        outMeta->release();
        outMeta = nullptr;
    }
    if (stmt) {
        Status &s = conn->st;
        stmt->free(&s);
        if (s.failed()) {
            s.clear();
            stmt->release();
        }
        stmt = nullptr;
    }
}

// Commits or rolls back, then drops the interface: a successful commit or rollback releases it.
void Transaction::Impl::end(bool commit)
{
    if (!tra)
        throw DbError(QStringLiteral("A transação não está ativa"));
    // Cursors of this transaction are closed before it ends.
    for (auto &w : conn->statements)
        if (auto s = w.lock())
            if (s->tx.get() == this)
                s->closeCursor();
    Status &st = conn->st;
    if (commit)
        tra->commit(&st);
    else
        tra->rollback(&st);
    // When a commit fails, st.check() throws with tra still set, so the transaction can still be
    // rolled back. When a rollback fails, the error is dropped and the interface released.
    if (st.failed()) {
        if (commit)
            st.check(); // still active: the caller may roll back
        st.clear();
        tra->release();
    }
    tra = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Cursor

struct Cursor::Impl
{
    // Shared with the statement's weak cursor pointer, so StatementCore::closeCursor and
    // Transaction::Impl::end can close this cursor from outside.
    std::shared_ptr<CursorCore> core;
};

Cursor::Cursor() = default;
Cursor::Cursor(Cursor &&) noexcept = default;
Cursor &Cursor::operator=(Cursor &&) noexcept = default;
Cursor::~Cursor() = default;

static CursorCore &coreOf(const std::unique_ptr<Cursor::Impl> &d)
{
    if (!d || !d->core)
        throw DbError(QStringLiteral("Cursor sem consulta"));
    return *d->core;
}

bool Cursor::next()
{
    CursorCore &c = coreOf(d);
    // The cache is cleared before the fetch overwrites outBuf, so no cell from the previous row is
    // served again.
    std::fill(c.filled.begin(), c.filled.end(), false);
    // After a non-select execute, the single output row is already in outBuf; the first next()
    // only marks it as current.
    if (c.pendingRow) {
        c.pendingRow = false;
        c.onRow = true;
        return true;
    }
    if (!c.rs) {
        c.onRow = false;
        return false;
    }
    Status &st = c.stmt->conn->st;
    QElapsedTimer clock;
    // Only the time inside fetchNext is counted, and a row only when one came back.
    const bool traced = !c.stmt->traceSql.isEmpty();
    if (traced)
        clock.start();
    const int r = c.rs->fetchNext(&st, c.stmt->outBuf.data());
    if (traced) {
        c.stmt->traceNanoseconds += clock.nsecsElapsed();
        c.stmt->traceRows += r == IStatus::RESULT_OK ? 1 : 0;
    }
    // Errors are checked after the timing, so a failed fetch still has its time recorded.
    st.check();
    if (r == IStatus::RESULT_OK) {
        c.onRow = true;
        return true;
    }
    // Closing right away frees the server cursor without waiting for the Cursor object to be
    // destroyed.
    c.close(); // the end: free the server cursor at once
    return false;
}

int Cursor::columnCount() const
{
    return int(coreOf(d).stmt->outCols.size());
}

QString Cursor::columnName(int i) const
{
    const auto &names = *coreOf(d).stmt->names;
    return i >= 0 && i < names.size() ? names.at(i) : QString();
}

// The index holds upper-cased aliases, so the lookup ignores case. With duplicate aliases the
// first column wins, as set up in prepare.
int Cursor::indexOf(const QString &name) const
{
    return coreOf(d).stmt->index.value(name.toUpper(), -1);
}

static int needColumn(const std::unique_ptr<Cursor::Impl> &d, const QString &name)
{
    const int i = coreOf(d).stmt->index.value(name.toUpper(), -1);
    if (i < 0)
        throw DbError(QStringLiteral("Coluna não encontrada: ") + name);
    return i;
}

bool Cursor::isNull(int i) const
{
    return coreOf(d).cell(i).kind == Cell::Null;
}
QString Cursor::text(int i) const
{
    return cellText(coreOf(d).cell(i));
}
qint64 Cursor::integer(int i) const
{
    return cellInteger(coreOf(d).cell(i));
}
double Cursor::amount(int i) const
{
    return cellAmount(coreOf(d).cell(i));
}
qint64 Cursor::cents(int i) const
{
    return cellCents(coreOf(d).cell(i));
}
qint64 Cursor::scaled(int i, int places) const
{
    return cellScaled(coreOf(d).cell(i), places);
}
std::optional<double> Cursor::optAmount(int i) const
{
    const Cell &c = coreOf(d).cell(i);
    if (c.kind == Cell::Null)
        return std::nullopt;
    return cellAmount(c);
}
QDate Cursor::date(int i) const
{
    return cellDate(coreOf(d).cell(i));
}
QDateTime Cursor::timestamp(int i) const
{
    return cellTimestamp(coreOf(d).cell(i));
}
QVariant Cursor::value(int i) const
{
    return cellValue(coreOf(d).cell(i));
}

bool Cursor::isNull(const QString &name) const
{
    return isNull(needColumn(d, name));
}
QString Cursor::text(const QString &name) const
{
    return text(needColumn(d, name));
}
qint64 Cursor::integer(const QString &name) const
{
    return integer(needColumn(d, name));
}
double Cursor::amount(const QString &name) const
{
    return amount(needColumn(d, name));
}
qint64 Cursor::cents(const QString &name) const
{
    return cents(needColumn(d, name));
}
qint64 Cursor::scaled(const QString &name, int places) const
{
    return scaled(needColumn(d, name), places);
}
QDate Cursor::date(const QString &name) const
{
    return date(needColumn(d, name));
}
QDateTime Cursor::timestamp(const QString &name) const
{
    return timestamp(needColumn(d, name));
}
std::optional<double> Cursor::optAmount(const QString &name) const
{
    return optAmount(needColumn(d, name));
}
QVariant Cursor::value(const QString &name) const
{
    return value(needColumn(d, name));
}

// Converts every column of the current row, so it throws when there is no current row. The copy
// stays valid after next() and shares the statement's name list.
Row Cursor::row() const
{
    CursorCore &c = coreOf(d);
    Row r;
    r.m_names = c.stmt->names;
    r.m_cells.reserve(c.cells.size());
    for (int i = 0; i < int(c.cells.size()); ++i)
        r.m_cells.push_back(c.cell(i));
    return r;
}

// Every row is held in memory. The cursor closes itself when next() reaches the end.
std::vector<Row> Cursor::fetchAll()
{
    std::vector<Row> rows;
    while (next())
        rows.push_back(row());
    return rows;
}

void Cursor::close()
{
    if (d && d->core)
        d->core->close();
}

// ---------------------------------------------------------------------------------------------
// Statement

struct Statement::Impl
{
    std::shared_ptr<StatementCore> core;
};

Statement::Statement() = default;
Statement::Statement(Statement &&) noexcept = default;
Statement &Statement::operator=(Statement &&) noexcept = default;
Statement::~Statement() = default;

// Tells apart a Statement that was never prepared from one whose connection has released it.
static StatementCore &coreOf(const std::unique_ptr<Statement::Impl> &d)
{
    if (!d || !d->core)
        throw DbError(QStringLiteral("Comando não preparado"));
    if (!d->core->stmt)
        throw DbError(QStringLiteral("A conexão com a base de dados está fechada"));
    return *d->core;
}

int Statement::parameterCount() const
{
    return int(coreOf(d).inCols.size());
}

int Statement::columnCount() const
{
    return int(coreOf(d).outCols.size());
}

Statement &Statement::bind(int i, const Param &value)
{
    coreOf(d).bind(i, value);
    return *this;
}

// The number of values must match the parameters exactly; each one is then bound by position.
Statement &Statement::bindAll(const std::vector<Param> &values)
{
    StatementCore &s = coreOf(d);
    if (values.size() != s.inCols.size())
        throw DbError(QStringLiteral("O comando espera %1 parâmetros, recebeu %2")
                          .arg(s.inCols.size())
                          .arg(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        s.bind(int(i), values[i]);
    return *this;
}

Cursor Statement::query()
{
    StatementCore &s = coreOf(d);
    ITransaction *tra = s.transaction();
    // Only one cursor per statement stays open: any cursor left from an earlier run is closed
    // before this one starts.
    s.closeCursor();
    Status &st = s.conn->st;
    auto core = std::make_shared<CursorCore>();
    core->stmt = d->core;
    core->cells.resize(s.outCols.size());
    core->filled.assign(s.outCols.size(), false);
    // Each run is logged with the values bound at that moment.
    if (!s.logSql.isEmpty())
        logStatement(s.logSql, s.logValues);
    QElapsedTimer clock;
    if (!s.traceSql.isEmpty()) {
        clock.start();
        ++s.traceRuns;
    }
    // Selects open a server cursor. s.cursor keeps a weak link to it so that closing the statement
    // or ending the transaction can close it.
    if (s.type == isc_info_sql_stmt_select || s.type == isc_info_sql_stmt_select_for_upd) {
        core->rs = s.stmt->openCursor(
            &st, tra, s.inMeta, s.inBuf.empty() ? nullptr : s.inBuf.data(), s.outMeta, 0);
        st.check();
        s.cursor = core;
    } else {
        // EXECUTE PROCEDURE and friends: at most one row, returned as a one-row cursor.
        s.stmt->execute(&st, tra, s.inMeta, s.inBuf.empty() ? nullptr : s.inBuf.data(), s.outMeta,
            s.outBuf.empty() ? nullptr : s.outBuf.data());
        st.check();
        // With no output columns there is no row, and the first next() returns false.
        core->pendingRow = !s.outCols.empty(); // served by the first next()
    }
    if (!s.traceSql.isEmpty())
        s.traceNanoseconds += clock.nsecsElapsed();
    Cursor c;
    c.d = std::make_unique<Cursor::Impl>();
    c.d->core = core;
    return c;
}

// Runs the statement whatever its type; any single output row is left in outBuf. The result is the
// engine's count of affected records.
qint64 Statement::execute()
{
    StatementCore &s = coreOf(d);
    ITransaction *tra = s.transaction();
    s.closeCursor();
    Status &st = s.conn->st;
    if (!s.logSql.isEmpty())
        logStatement(s.logSql, s.logValues);
    s.stmt->execute(&st, tra, s.inMeta, s.inBuf.empty() ? nullptr : s.inBuf.data(), s.outMeta,
        s.outBuf.empty() ? nullptr : s.outBuf.data());
    st.check();
    const ISC_UINT64 n = s.stmt->getAffectedRecords(&st);
    st.check();
    return qint64(n);
}

// ---------------------------------------------------------------------------------------------
// Transaction

Transaction::Transaction() = default;
Transaction::Transaction(Transaction &&) noexcept = default;
// An active transaction being overwritten is rolled back first. Errors are swallowed because the
// operator is noexcept.
Transaction &Transaction::operator=(Transaction &&other) noexcept
{
    if (this != &other) {
        if (d && d->tra) {
            try {
                d->end(false);
            } catch (...) {
            }
        }
        d = std::move(other.d);
    }
    return *this;
}

// A transaction that is neither committed nor rolled back by the end of its scope is rolled back
// here, with errors ignored.
Transaction::~Transaction()
{
    if (d && d->tra) {
        try {
            d->end(false);
        } catch (...) {
        }
    }
}

bool Transaction::isActive() const
{
    // The transaction must still hold its interface and its connection must still be attached.
    return d && d->tra && d->conn && d->conn->att;
}

Statement Transaction::prepare(const QString &sql)
{
    if (!isActive())
        throw DbError(QStringLiteral("A transação não está ativa"));
    auto core = std::make_shared<StatementCore>();
    core->conn = d->conn;
    core->tx = d;
    Status &st = d->conn->st;
    // The text is encoded as Windows-1252, the character set the connection sets through
    // isc_dpb_lc_ctype.
    const QByteArray text = platform::encodeWin1252(sql);
    QElapsedTimer clock;
    // Trace time covers the prepare and all the metadata calls below.
    if (SqlTrace::instance()) {
        core->traceSql = sql;
        clock.start();
    }
    if (statementLogOn())
        core->logSql = sql;
    // SQL_DIALECT_V6 is dialect 3, matching the isc_dpb_sql_dialect sent when connecting.
    core->stmt = d->conn->att->prepare(&st, d->tra, unsigned(text.size()), text.constData(),
        SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA);
    st.check();
    core->type = core->stmt->getType(&st);
    st.check();
    core->inMeta = core->stmt->getInputMetadata(&st);
    st.check();
    core->outMeta = core->stmt->getOutputMetadata(&st);
    st.check();
    core->inCols = describe(core->inMeta, st);
    core->outCols = describe(core->outMeta, st);
    // Both buffers are sized by the engine's message length and filled with zeros. bind writes
    // into inBuf, and fetches and executes write into outBuf.
    core->inBuf.assign(core->inMeta->getMessageLength(&st), 0);
    st.check();
    core->outBuf.assign(core->outMeta->getMessageLength(&st), 0);
    st.check();
    // Every parameter starts as NULL until bound.
    for (const Column &c : core->inCols)
        *reinterpret_cast<short *>(core->inBuf.data() + c.nullOffset) = -1;
    auto names = std::make_shared<QStringList>();
    for (unsigned i = 0; i < core->outCols.size(); ++i) {
        const char *alias = core->outMeta->getAlias(&st, i);
        st.check();
        const QString name = platform::decodeWin1252(alias, qsizetype(std::strlen(alias)));
        names->append(name);
        const QString key = name.toUpper();
        // The names list keeps every alias. For duplicate upper-cased aliases, the index keeps
        // only the first column.
        if (!core->index.contains(key))
            core->index.insert(key, int(i));
    }
    core->names = std::move(names);
    if (!core->traceSql.isEmpty())
        core->traceNanoseconds += clock.nsecsElapsed();

    auto &list = d->conn->statements;
    // Expired weak pointers are removed only when the list has grown past 64, which keeps it near
    // the count of live statements.
    if (list.size() > 64)
        list.erase(
            std::remove_if(list.begin(), list.end(), [](const auto &w) { return w.expired(); }),
            list.end());
    list.push_back(core);

    Statement s;
    s.d = std::make_unique<Statement::Impl>();
    s.d->core = std::move(core);
    return s;
}

Cursor Transaction::query(const QString &sql, const std::vector<Param> &params)
{
    Statement s = prepare(sql);
    s.bindAll(params);
    return s.query(); // the cursor keeps the statement alive
}

std::vector<Row> Transaction::queryAll(const QString &sql, const std::vector<Param> &params)
{
    return query(sql, params).fetchAll();
}

// The cursor is closed after the first row, so the server cursor is freed and any further rows are
// ignored.
std::optional<Row> Transaction::queryOne(const QString &sql, const std::vector<Param> &params)
{
    Cursor c = query(sql, params);
    if (!c.next())
        return std::nullopt;
    Row r = c.row();
    c.close();
    return r;
}

qint64 Transaction::execute(const QString &sql, const std::vector<Param> &params)
{
    Statement s = prepare(sql);
    s.bindAll(params);
    return s.execute();
}

// A moved-from Transaction has no Impl, and end throws when the transaction has already ended.
void Transaction::commit()
{
    if (!d)
        throw DbError(QStringLiteral("A transação não está ativa"));
    d->end(true);
}

void Transaction::rollback()
{
    if (!d)
        throw DbError(QStringLiteral("A transação não está ativa"));
    d->end(false);
}

// ---------------------------------------------------------------------------------------------
// Connection

Connection::Connection() = default;
Connection::Connection(Connection &&) noexcept = default;
Connection &Connection::operator=(Connection &&) noexcept = default;
Connection::~Connection() = default;

namespace {

// Empty user, password and role are left out. lc_ctype WIN1252 makes the engine exchange text in
// the encoding used by encodeWin1252 and decodeWin1252. The optional settings are sent only when
// set.
IXpbBuilder *connectBuilder(const ConnectParams &params, Status &st)
{
    IXpbBuilder *dpb = util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    st.check();
    const QByteArray user = platform::encodeWin1252(params.user);
    const QByteArray password = platform::encodeWin1252(params.password);
    const QByteArray role = platform::encodeWin1252(params.role);
    if (!user.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, user.constData());
    if (!password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, password.constData());
    if (!role.isEmpty())
        dpb->insertString(&st, isc_dpb_sql_role_name, role.constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1252");
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    if (params.forcedWrites)
        dpb->insertInt(&st, isc_dpb_force_write, *params.forcedWrites ? 1 : 0);
    if (params.cachePages)
        dpb->insertString(&st, isc_dpb_config,
            QByteArray("DefaultDbCachePages=" + QByteArray::number(*params.cachePages))
                .constData());
    // Errors from the inserts are checked once, at the end. The builder is disposed before
    // st.check() throws.
    if (st.failed()) {
        Status other;
        dpb->dispose();
        st.check();
    }
    return dpb;
}

} // namespace

// Uses a status of its own, so the connection's st, which the running operation may be using, is
// left alone. fb_cancel_raise makes the running operation fail, and any error from the cancel
// itself is ignored.
void Connection::cancelOperation() const
{
    if (!d || !d->att)
        return;
    IStatus *status = master()->getStatus();
    CheckStatusWrapper wrapper(status);
    d->att->cancelOperation(&wrapper, fb_cancel_raise);
    status->dispose();
}

Connection Connection::open(const ConnectParams &params)
{
    auto impl = std::make_shared<Impl>();
    Status &st = impl->st;
    // connectBuilder throws on its own errors, before anything is attached.
    IXpbBuilder *dpb = connectBuilder(params, st);
    IProvider *provider = master()->getDispatcher();
    const QByteArray path = QFile::encodeName(params.database);
    impl->att = provider->attachDatabase(
        &st, path.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    // The builder and provider are freed before st.check(), so they are freed whether the attach
    // worked or not.
    dpb->dispose();
    provider->release();
    st.check();
    Connection c;
    c.d = std::move(impl);
    return c;
}

Connection Connection::create(const ConnectParams &params, int pageSize)
{
    auto impl = std::make_shared<Impl>();
    Status &st = impl->st;
    IXpbBuilder *dpb = connectBuilder(params, st);
    // The page size and the database character set are added to the connect options and checked
    // before the create call.
    dpb->insertInt(&st, isc_dpb_page_size, pageSize);
    dpb->insertString(&st, isc_dpb_set_db_charset, "WIN1252");
    st.check();
    IProvider *provider = master()->getDispatcher();
    const QByteArray path = QFile::encodeName(params.database);
    impl->att = provider->createDatabase(
        &st, path.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
    dpb->dispose();
    provider->release();
    st.check();
    Connection c;
    c.d = std::move(impl);
    return c;
}

bool Connection::isOpen() const
{
    return d && d->att;
}

void Connection::close()
{
    // Transactions and statements that still share the Impl keep it alive. With att null, they
    // report inactive or closed.
    if (d)
        d->closeAll();
    d.reset();
}

void Connection::dropDatabase()
{
    if (!isOpen())
        throw DbError(QStringLiteral("A conexão com a base de dados está fechada"));
    // Children are released first. If the drop fails, st.check() throws with the attachment still
    // set and usable.
    d->releaseChildren();
    d->att->dropDatabase(&d->st);
    d->st.check();
    d->att = nullptr; // a successful drop releases the attachment
    d.reset();
}

Transaction Connection::begin(const TxOptions &options)
{
    if (!isOpen())
        throw DbError(QStringLiteral("A conexão com a base de dados está fechada"));
    Status &st = d->st;
    IXpbBuilder *tpb = util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    st.check();
    // ReadCommitted uses record versions; any other isolation gets a concurrency (snapshot)
    // transaction.
    tpb->insertTag(&st, options.readOnly ? isc_tpb_read : isc_tpb_write);
    if (options.isolation == Isolation::ReadCommitted) {
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
    } else {
        tpb->insertTag(&st, isc_tpb_concurrency);
    }
    // A timeout of 0 means no wait, and a negative timeout waits without limit. 5 gives
    // isc_tpb_wait with a lock timeout of 5 seconds.
    if (options.lockTimeoutSeconds == 0) {
        tpb->insertTag(&st, isc_tpb_nowait);
    } else {
        tpb->insertTag(&st, isc_tpb_wait);
        if (options.lockTimeoutSeconds > 0)
            tpb->insertInt(&st, isc_tpb_lock_timeout, options.lockTimeoutSeconds);
    }
    ITransaction *tra = nullptr;
    // The start is skipped if building the options failed. The builder is disposed either way, and
    // one check reports whichever error occurred.
    if (!st.failed())
        tra = d->att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    tpb->dispose();
    st.check();

    auto impl = std::make_shared<Transaction::Impl>();
    impl->conn = d;
    impl->tra = tra;
    auto &list = d->transactions;
    // Ended transactions are removed from the weak list only once it has grown past 16.
    if (list.size() > 16)
        list.erase(
            std::remove_if(list.begin(), list.end(), [](const auto &w) { return w.expired(); }),
            list.end());
    list.push_back(impl);
    Transaction t;
    t.d = std::move(impl);
    return t;
}

// Each statement runs in its own transaction and is committed at once, so a failure leaves the
// earlier statements committed. The failing one is rolled back by the Transaction destructor. The
// error is rethrown with the same SQL code and the first 400 characters of the statement.
void Connection::executeScript(const QString &script)
{
    for (const QString &sql : splitSqlScript(script)) {
        if (sql.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0)
            continue; // every statement is committed anyway
        Transaction tx = begin();
        try {
            tx.execute(sql);
        } catch (const DbError &e) {
            throw DbError(
                e.message() + QStringLiteral("\nno comando:\n") + sql.left(400), e.sqlCode());
        }
        tx.commit();
    }
}

} // namespace mirax::db
