// The database layer over the Firebird client's own C++ interfaces (IMaster, IProvider,
// IAttachment, ITransaction, IStatement, IResultSet). Rows are fetched straight into the
// statement's output message buffer and converted column by column on demand.
#include "base/db/database.h"

#include "base/db/firebird_client.h"
#include "base/db/sql_script.h"
#include "platform/files.h"
#include "platform/interrupts.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

using namespace Firebird;

namespace mirax::db {

// ---------------------------------------------------------------------------------------------
// Small helpers

DbError::DbError(const QString &message, int sqlCode)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_sqlCode(sqlCode)
{
}

bool DbError::hasEngineCode(qint64 code) const
{
    return std::find(m_engineCodes.begin(), m_engineCodes.end(), code) != m_engineCodes.end();
}

void DbError::setEngineDetail(std::vector<qint64> codes, int systemError, int windowsError)
{
    m_engineCodes = std::move(codes);
    m_systemError = systemError;
    m_windowsError = windowsError;
}

void DbError::readStatusVector(const intptr_t *v)
{
    std::vector<qint64> codes;
    int systemError = 0, windowsError = 0;
    for (int i = 0; v && v[i] != isc_arg_end;) {
        const intptr_t type = v[i++];
        if (type == isc_arg_gds) {
            codes.push_back(qint64(v[i++]));
        } else if (type == isc_arg_unix || type == isc_arg_win32) {
            int &slot = type == isc_arg_unix ? systemError : windowsError;
            if (slot == 0)
                slot = int(v[i]);
            ++i;
        } else if (type == isc_arg_cstring) {
            i += 2;
        } else {
            ++i;
        }
    }
    setEngineDetail(std::move(codes), systemError, windowsError);
}

QString databaseDamageAdvice(const DbError &error)
{
    for (const qint64 code : {qint64(isc_db_corrupt), qint64(isc_badpage), qint64(isc_bad_checksum),
             qint64(isc_page_type_err), qint64(isc_no_crypt_plugin), qint64(isc_decrypt_error),
             qint64(isc_bug_check)}) {
        if (error.hasEngineCode(code))
            return QStringLiteral("A base de dados está danificada: execute a validação do "
                                  "Firebird (gfix -v -full) ou restaure uma cópia de segurança.");
    }
    return {};
}

QString userText(const DbError &error)
{
    const QString advice = databaseDamageAdvice(error);
    if (advice.isEmpty())
        return error.message();
    return advice + QStringLiteral("\r(Firebird: %1)").arg(error.message().simplified());
}

QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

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
    if ((mask & fb_shut_confirmation) && reason == fb_shutrsn_signal)
        return interrupts::takeEngineShutdown() ? 1 : 0;
    return 0;
}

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

// The server's messages quote values in the connection's character set (WIN1252), but file
// names as the operating system spells them (UTF-8 here): non-ASCII text that is valid UTF-8
// is taken as such, anything else as WIN1252.
QString statusText(IStatus *status)
{
    char buffer[4096];
    util()->formatStatus(buffer, sizeof buffer, status);
    const QByteArray bytes(buffer, qsizetype(std::strlen(buffer)));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError())
        return asUtf8.trimmed();
    return decodeWin1252(bytes).trimmed();
}

int statusSqlCode(IStatus *status)
{
    const ISC_STATUS *errors = status->getErrors();
    return errors ? int(firebirdSqlCode(errors)) : 0;
}

// A status vector of our own, checked after each call.
class Status
{
public:
    Status()
        : m_status(master()->getStatus())
        , m_wrapper(m_status)
    {
    }
    ~Status() { m_status->dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;

    CheckStatusWrapper *operator&() { return &m_wrapper; }
    bool failed() const { return (m_wrapper.getState() & IStatus::STATE_ERRORS) != 0; }
    void check(const char *what = nullptr)
    {
        if (!failed())
            return;
        QString text = statusText(&m_wrapper);
        const int code = statusSqlCode(&m_wrapper);
        if (what)
            text = QString::fromLatin1(what) + QLatin1String(": ") + text;
        // The codes, so that callers can tell a locked file from a missing one without reading
        // the English text.
        DbError error(text, code);
        error.readStatusVector(m_wrapper.getErrors());
        m_wrapper.init();
        throw error;
    }
    void clear() { m_wrapper.init(); }

private:
    IStatus *m_status;
    CheckStatusWrapper m_wrapper;
};

const qint64 kPow10[] = {1LL, 10LL, 100LL, 1000LL, 10000LL, 100000LL, 1000000LL, 10000000LL,
    100000000LL, 1000000000LL, 10000000000LL, 100000000000LL, 1000000000000LL, 10000000000000LL,
    100000000000000LL, 1000000000000000LL, 10000000000000000LL, 100000000000000000LL,
    1000000000000000000LL};

// raw / 10^digits rounded half away from zero.
qint64 divRound(qint64 raw, int digits)
{
    if (digits <= 0)
        return raw;
    if (digits > 18)
        return 0;
    const qint64 d = kPow10[digits];
    qint64 q = raw / d;
    const qint64 r = raw % d;
    if (r * 2 >= d)
        ++q;
    else if (r * 2 <= -d)
        --q;
    return q;
}

// A decimal number written as text ("-1234.56", "1234,56", " 12 "), to raw * 10^-decimals
// rounded half away from zero. False when the text is not a number.
bool parseDecimal(const QString &text, int decimals, qint64 *out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    qsizetype i = 0;
    bool negative = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negative = t[0] == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    int fraction = -1; // digits seen after the separator, -1 before it
    bool roundUp = false;
    bool sawDigit = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (fraction >= 0)
                return false;
            fraction = 0;
            continue;
        }
        if (!c.isDigit() || c.unicode() > '9')
            return false;
        sawDigit = true;
        const int d = c.unicode() - '0';
        if (fraction >= 0) {
            if (fraction >= decimals) {
                // Beyond the kept decimals only the first digit decides the rounding.
                if (fraction == decimals)
                    roundUp = d >= 5;
                ++fraction;
                continue;
            }
            ++fraction;
        }
        if (value > (std::numeric_limits<qint64>::max() - d) / 10)
            return false;
        value = value * 10 + d;
    }
    if (!sawDigit)
        return false;
    int have = fraction < 0 ? 0 : std::min(fraction, decimals);
    for (; have < decimals; ++have) {
        if (value > std::numeric_limits<qint64>::max() / 10)
            return false;
        value *= 10;
    }
    if (roundUp)
        ++value;
    *out = negative ? -value : value;
    return true;
}

bool parseDouble(const QString &text, double *out)
{
    QString t = text.trimmed();
    if (t.count(QLatin1Char(',')) == 1 && !t.contains(QLatin1Char('.')))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok)
        *out = v;
    return ok;
}

QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"dd.MM.yyyy", "dd/MM/yyyy", "yyyy-MM-dd", "d.M.yyyy", "d/M/yyyy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return QDate();
}

QDateTime parseTimestamp(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"dd.MM.yyyy hh:mm:ss", "dd/MM/yyyy hh:mm:ss", "yyyy-MM-dd hh:mm:ss",
             "yyyy-MM-ddThh:mm:ss", "dd.MM.yyyy hh:mm", "dd/MM/yyyy hh:mm"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    const QDate d = parseDate(t);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

QString exactText(qint64 raw, int scale)
{
    if (scale >= 0)
        return QString::number(raw);
    const int digits = -scale;
    const bool negative = raw < 0;
    // Work on the magnitude as unsigned to survive the smallest value.
    quint64 mag = negative ? quint64(0) - quint64(raw) : quint64(raw);
    QString s = QString::number(mag);
    if (s.size() <= digits)
        s = QString(digits - s.size() + 1, QLatin1Char('0')) + s;
    s.insert(s.size() - digits, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + s : s;
}

[[noreturn]] void conversionError(const QString &what)
{
    throw DbError(what, -413);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Reading cells

namespace {

using detail::Cell;

QString cellText(const Cell &c)
{
    switch (c.kind) {
    case Cell::Null:
        return QString();
    case Cell::Text:
        return c.value.toString();
    case Cell::Integer:
        return QString::number(c.raw);
    case Cell::Exact:
        return exactText(c.raw, c.scale);
    case Cell::Float:
        return QString::number(c.value.toDouble(), 'g', 15);
    case Cell::Date:
        return c.value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case Cell::Time:
        return c.value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case Cell::Timestamp:
        return c.value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case Cell::Bytes:
        return decodeWin1252(c.value.toByteArray());
    case Cell::Boolean:
        return c.value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    }
    return QString();
}

qint64 cellInteger(const Cell &c)
{
    switch (c.kind) {
    case Cell::Null:
        return 0;
    case Cell::Integer:
        return c.raw;
    case Cell::Exact:
        return divRound(c.raw, -c.scale);
    case Cell::Float:
        return std::llround(c.value.toDouble());
    case Cell::Boolean:
        return c.value.toBool() ? 1 : 0;
    case Cell::Text:
    case Cell::Bytes: {
        const QString t = cellText(c).trimmed();
        if (t.isEmpty())
            return 0;
        qint64 v = 0;
        if (!parseDecimal(t, 0, &v))
            conversionError(QStringLiteral("'%1' não é um número inteiro válido").arg(t));
        return v;
    }
    default:
        conversionError(QStringLiteral("a coluna não é numérica"));
    }
}

qint64 cellCents(const Cell &c)
{
    switch (c.kind) {
    case Cell::Null:
        return 0;
    case Cell::Integer:
        return c.raw * 100;
    case Cell::Exact:
        if (c.scale >= -2)
            return c.raw * kPow10[2 + c.scale];
        return divRound(c.raw, -c.scale - 2);
    case Cell::Float:
        return std::llround(c.value.toDouble() * 100.0);
    case Cell::Boolean:
        return c.value.toBool() ? 100 : 0;
    case Cell::Text:
    case Cell::Bytes: {
        const QString t = cellText(c).trimmed();
        if (t.isEmpty())
            return 0;
        qint64 v = 0;
        if (!parseDecimal(t, 2, &v))
            conversionError(QStringLiteral("'%1' não é um valor válido").arg(t));
        return v;
    }
    default:
        conversionError(QStringLiteral("a coluna não é numérica"));
    }
}

double cellAmount(const Cell &c)
{
    switch (c.kind) {
    case Cell::Null:
        return 0.0;
    case Cell::Integer:
        return double(c.raw);
    case Cell::Exact:
        return double(c.raw) / double(kPow10[std::min(-c.scale, 18)]);
    case Cell::Float:
        return c.value.toDouble();
    case Cell::Boolean:
        return c.value.toBool() ? 1.0 : 0.0;
    case Cell::Text:
    case Cell::Bytes: {
        const QString t = cellText(c).trimmed();
        if (t.isEmpty())
            return 0.0;
        double v = 0;
        if (!parseDouble(t, &v))
            conversionError(QStringLiteral("'%1' não é um valor válido").arg(t));
        return v;
    }
    default:
        conversionError(QStringLiteral("a coluna não é numérica"));
    }
}

QDate cellDate(const Cell &c)
{
    switch (c.kind) {
    case Cell::Null:
        return zeroDate();
    case Cell::Date:
        return c.value.toDate();
    case Cell::Timestamp:
        return c.value.toDateTime().date();
    case Cell::Text:
    case Cell::Bytes: {
        const QString t = cellText(c).trimmed();
        if (t.isEmpty())
            return zeroDate();
        const QDateTime d = parseTimestamp(t);
        if (!d.isValid())
            conversionError(QStringLiteral("'%1' não é uma data válida").arg(t));
        return d.date();
    }
    default:
        conversionError(QStringLiteral("a coluna não é uma data"));
    }
}

QDateTime cellTimestamp(const Cell &c)
{
    switch (c.kind) {
    case Cell::Timestamp:
        return c.value.toDateTime();
    case Cell::Time:
        return QDateTime(zeroDate(), c.value.toTime());
    default:
        return QDateTime(cellDate(c), QTime(0, 0));
    }
}

QVariant cellValue(const Cell &c)
{
    return c.kind == Cell::Null ? QVariant() : c.value;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Row

QString Row::columnName(int i) const
{
    return m_names && i >= 0 && i < m_names->size() ? m_names->at(i) : QString();
}

int Row::indexOf(const QString &name) const
{
    if (!m_names)
        return -1;
    // The first column whose alias matches without regard to case; callers mostly spell it as
    // the engine gives it, so equal text is tried before the comparison that ignores case.
    for (int i = 0; i < m_names->size(); ++i) {
        const QString &alias = m_names->at(i);
        if (alias.size() == name.size()
            && (alias == name || alias.compare(name, Qt::CaseInsensitive) == 0))
            return i;
    }
    return -1;
}

int Row::need(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw DbError(QStringLiteral("Coluna não encontrada: ") + name);
    return i;
}

int Row::need(QLatin1StringView name) const
{
    if (m_names) {
        for (int i = 0; i < m_names->size(); ++i) {
            const QString &alias = m_names->at(i);
            if (alias.size() == name.size()
                && (alias == name || alias.compare(name, Qt::CaseInsensitive) == 0))
                return i;
        }
    }
    throw DbError(QStringLiteral("Coluna não encontrada: ") + name);
}

const detail::Cell &Row::cell(int i) const
{
    if (i < 0 || i >= int(m_cells.size()))
        throw DbError(QStringLiteral("Coluna fora do intervalo: ") + QString::number(i));
    return m_cells[size_t(i)];
}

bool Row::isNull(int i) const
{
    return cell(i).kind == Cell::Null;
}
QString Row::text(int i) const
{
    return cellText(cell(i));
}
qint64 Row::integer(int i) const
{
    return cellInteger(cell(i));
}
double Row::amount(int i) const
{
    return cellAmount(cell(i));
}
qint64 Row::cents(int i) const
{
    return cellCents(cell(i));
}
std::optional<double> Row::optAmount(int i) const
{
    const Cell &c = cell(i);
    if (c.kind == Cell::Null)
        return std::nullopt;
    return cellAmount(c);
}
QDate Row::date(int i) const
{
    return cellDate(cell(i));
}
QDateTime Row::timestamp(int i) const
{
    return cellTimestamp(cell(i));
}
QVariant Row::value(int i) const
{
    return cellValue(cell(i));
}

// ---------------------------------------------------------------------------------------------
// Shared state behind the handles

namespace {

struct Column
{
    unsigned type = 0;
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned charSet = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    bool nullable = true;
};

std::vector<Column> describe(IMessageMetadata *meta, Status &st)
{
    const unsigned n = meta->getCount(&st);
    st.check();
    std::vector<Column> cols(n);
    for (unsigned i = 0; i < n; ++i) {
        Column &c = cols[i];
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

constexpr unsigned kCharsetOctets = 1;

} // namespace

struct Connection::Impl
{
    IAttachment *att = nullptr;
    Status st;
    std::vector<std::weak_ptr<Transaction::Impl>> transactions;
    std::vector<std::weak_ptr<struct StatementCore>> statements;

    ~Impl();
    void releaseChildren();
    void closeAll();
};

struct Transaction::Impl
{
    std::shared_ptr<Connection::Impl> conn;
    ITransaction *tra = nullptr;

    void end(bool commit);
};

// Statement timing for whoever tunes the statements: with MIRAX_TRACE_SQL=FILE the process
// writes to FILE, when it ends, every statement's time inside the engine (prepare, open,
// fetch), its runs and rows, the slowest first. Off, it costs one test of a flag.
namespace {

struct TraceEntry
{
    double seconds = 0;
    qint64 runs = 0;
    qint64 rows = 0;
};

class SqlTrace
{
public:
    static SqlTrace *instance()
    {
        static SqlTrace trace;
        return trace.m_path.isEmpty() ? nullptr : &trace;
    }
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
        std::vector<std::pair<QString, TraceEntry>> list(m_entries.begin(), m_entries.end());
        std::sort(list.begin(), list.end(),
            [](const auto &a, const auto &b) { return a.second.seconds > b.second.seconds; });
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

struct CursorCore;

struct StatementCore
{
    std::shared_ptr<Connection::Impl> conn;
    std::shared_ptr<Transaction::Impl> tx;
    IStatement *stmt = nullptr;
    unsigned type = 0;
    IMessageMetadata *inMeta = nullptr;
    IMessageMetadata *outMeta = nullptr;
    std::vector<Column> inCols;
    std::vector<Column> outCols;
    std::vector<unsigned char> inBuf;
    std::vector<unsigned char> outBuf;
    std::shared_ptr<const QStringList> names;
    QHash<QString, int> index; // upper-case alias -> column
    std::weak_ptr<CursorCore> cursor;
    QString traceSql; // set only when statements are traced
    qint64 traceNanoseconds = 0, traceRuns = 0, traceRows = 0;

    ~StatementCore()
    {
        if (!traceSql.isEmpty())
            SqlTrace::instance()->add(traceSql, traceNanoseconds, traceRuns, traceRows);
        release();
    }
    void release();
    void closeCursor();
    IAttachment *attachment() const
    {
        if (!conn || !conn->att)
            throw DbError(QStringLiteral("A conexão com a base de dados está fechada"));
        return conn->att;
    }
    ITransaction *transaction() const
    {
        if (!tx || !tx->tra)
            throw DbError(QStringLiteral("A transação não está ativa"));
        return tx->tra;
    }
    void bind(int i, const Param &value);
};

struct CursorCore
{
    std::shared_ptr<StatementCore> stmt;
    IResultSet *rs = nullptr;
    bool onRow = false;
    bool pendingRow = false; // EXECUTE PROCEDURE: its one row is already in the buffer
    std::vector<Cell> cells;
    std::vector<bool> filled;

    ~CursorCore() { close(); }
    void close()
    {
        if (rs) {
            Status &st = stmt->conn->st;
            rs->close(&st);
            if (st.failed()) {
                st.clear();
                rs->release();
            }
            rs = nullptr;
        }
        onRow = false;
    }
    const Cell &cell(int i);
    Cell convert(int i);
};

Connection::Impl::~Impl()
{
    closeAll();
}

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
    if (st.failed()) {
        if (commit)
            st.check(); // still active: the caller may roll back
        st.clear();
        tra->release();
    }
    tra = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Binding

namespace {

template<typename T>
void put(unsigned char *buf, unsigned offset, T v)
{
    std::memcpy(buf + offset, &v, sizeof v);
}

QString paramText(const Param &value)
{
    if (const auto *s = std::get_if<QString>(&value))
        return *s;
    if (const auto *v = std::get_if<qint64>(&value))
        return QString::number(*v);
    if (const auto *v = std::get_if<int>(&value))
        return QString::number(*v);
    if (const auto *v = std::get_if<double>(&value))
        return QString::number(*v, 'g', 17);
    if (const auto *v = std::get_if<QDate>(&value))
        return v->toString(QStringLiteral("yyyy-MM-dd"));
    if (const auto *v = std::get_if<QDateTime>(&value))
        return v->toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return QString();
}

ISC_DATE encodeDate(const QDate &d)
{
    return util()->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
}

ISC_TIME encodeTime(const QTime &t)
{
    return util()->encodeTime(
        unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()), unsigned(t.msec()) * 10);
}

QString paramName(int i)
{
    return QStringLiteral("parâmetro %1").arg(i + 1);
}

// Where one parameter's value goes: its column of the input message and its place in the
// statement, to name it when the value does not fit.
struct ParamSlot
{
    const Column &column;
    unsigned char *buf;
    int index;

    [[noreturn]] void bad(const QString &why) const
    {
        conversionError(QStringLiteral("Valor inválido para o %1: %2").arg(paramName(index), why));
    }
};

// CHAR is padded with blanks to its width, VARCHAR carries its length; a text longer than the
// column fails as the server would fail it.
void bindText(const ParamSlot &p, const Param &value)
{
    const Column &c = p.column;
    const QString text = paramText(value);
    const QByteArray bytes = c.charSet == kCharsetOctets ? text.toLatin1() : encodeWin1252(text);
    if (unsigned(bytes.size()) > c.length)
        throw DbError(QStringLiteral("string right truncation: o %1 aceita %2 caracteres, "
                                     "recebeu %3")
                          .arg(paramName(p.index))
                          .arg(c.length)
                          .arg(bytes.size()),
            -802);
    if (c.type == SQL_TEXT) {
        std::memcpy(p.buf + c.offset, bytes.constData(), size_t(bytes.size()));
        std::memset(p.buf + c.offset + bytes.size(), ' ', c.length - unsigned(bytes.size()));
    } else {
        put<ISC_USHORT>(p.buf, c.offset, ISC_USHORT(bytes.size()));
        std::memcpy(p.buf + c.offset + 2, bytes.constData(), size_t(bytes.size()));
    }
}

// The value as the column's scaled integer (NUMERIC(15,2) 12.34 -> 1234).
qint64 scaledInteger(const ParamSlot &p, const Param &value)
{
    const int decimals = -p.column.scale;
    qint64 raw = 0;
    if (const auto *s = std::get_if<QString>(&value)) {
        if (!parseDecimal(*s, decimals, &raw))
            p.bad(QStringLiteral("'%1' não é um número").arg(*s));
    } else if (const auto *v = std::get_if<qint64>(&value)) {
        if (decimals > 18
            || (*v != 0 && std::llabs(*v) > std::numeric_limits<qint64>::max() / kPow10[decimals]))
            p.bad(QStringLiteral("número grande demais"));
        raw = *v * kPow10[decimals];
    } else if (const auto *v = std::get_if<int>(&value)) {
        raw = qint64(*v) * kPow10[decimals];
    } else if (const auto *v = std::get_if<double>(&value)) {
        const double scaled = *v * std::pow(10.0, decimals);
        if (!std::isfinite(scaled) || std::fabs(scaled) > 9.2e18)
            p.bad(QStringLiteral("número grande demais"));
        // Rounded half away from zero after removing binary noise (0.1 + 0.2 -> 0.30).
        raw = std::llround(std::round(scaled * 1e6) / 1e6);
    } else {
        p.bad(QStringLiteral("uma data não é um número"));
    }
    return raw;
}

// SMALLINT, INTEGER, BIGINT and the NUMERIC/DECIMAL kept in them.
void bindExact(const ParamSlot &p, const Param &value)
{
    const Column &c = p.column;
    const qint64 raw = scaledInteger(p, value);
    if (c.type == SQL_SHORT) {
        if (raw < std::numeric_limits<qint16>::min() || raw > std::numeric_limits<qint16>::max())
            p.bad(QStringLiteral("número grande demais"));
        put<ISC_SHORT>(p.buf, c.offset, ISC_SHORT(raw));
    } else if (c.type == SQL_LONG) {
        if (raw < std::numeric_limits<qint32>::min() || raw > std::numeric_limits<qint32>::max())
            p.bad(QStringLiteral("número grande demais"));
        put<ISC_LONG>(p.buf, c.offset, ISC_LONG(raw));
    } else {
        put<ISC_INT64>(p.buf, c.offset, ISC_INT64(raw));
    }
}

void bindFloat(const ParamSlot &p, const Param &value)
{
    double d = 0;
    if (const auto *s = std::get_if<QString>(&value)) {
        if (!parseDouble(*s, &d))
            p.bad(QStringLiteral("'%1' não é um número").arg(*s));
    } else if (const auto *v = std::get_if<qint64>(&value)) {
        d = double(*v);
    } else if (const auto *v = std::get_if<int>(&value)) {
        d = *v;
    } else if (const auto *v = std::get_if<double>(&value)) {
        d = *v;
    } else {
        p.bad(QStringLiteral("uma data não é um número"));
    }
    if (p.column.type == SQL_FLOAT)
        put<float>(p.buf, p.column.offset, float(d));
    else
        put<double>(p.buf, p.column.offset, d);
}

// DATE, TIME and TIMESTAMP from a date, a date and time or their text.
void bindDateTime(const ParamSlot &p, const Param &value)
{
    const Column &c = p.column;
    QDateTime dt;
    if (const auto *v = std::get_if<QDate>(&value))
        dt = QDateTime(*v, QTime(0, 0));
    else if (const auto *v = std::get_if<QDateTime>(&value))
        dt = *v;
    else if (const auto *s = std::get_if<QString>(&value)) {
        dt = parseTimestamp(*s);
        if (!dt.isValid() && c.type == SQL_TYPE_TIME) {
            const QTime t = QTime::fromString(s->trimmed(), QStringLiteral("hh:mm:ss"));
            if (t.isValid())
                dt = QDateTime(zeroDate(), t);
        }
    }
    if (!dt.isValid() || !dt.date().isValid())
        p.bad(QStringLiteral("não é uma data válida"));
    if (c.type == SQL_TYPE_DATE) {
        put<ISC_DATE>(p.buf, c.offset, encodeDate(dt.date()));
    } else if (c.type == SQL_TYPE_TIME) {
        put<ISC_TIME>(p.buf, c.offset, encodeTime(dt.time()));
    } else {
        ISC_TIMESTAMP ts;
        ts.timestamp_date = encodeDate(dt.date());
        ts.timestamp_time = encodeTime(dt.time());
        put<ISC_TIMESTAMP>(p.buf, c.offset, ts);
    }
}

void bindBoolean(const ParamSlot &p, const Param &value)
{
    bool b = false;
    if (const auto *s = std::get_if<QString>(&value)) {
        const QString t = s->trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("s"))
            b = true;
        else if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("n"))
            b = false;
        else
            p.bad(QStringLiteral("'%1' não é um valor lógico").arg(*s));
    } else if (const auto *v = std::get_if<qint64>(&value)) {
        b = *v != 0;
    } else if (const auto *v = std::get_if<int>(&value)) {
        b = *v != 0;
    } else {
        p.bad(QStringLiteral("não é um valor lógico"));
    }
    p.buf[p.column.offset] = b ? 1 : 0;
}

// A new BLOB in the transaction holding the bytes, written in segments the engine accepts.
ISC_QUAD createBlob(IAttachment *att, ITransaction *tra, Status &st, const QByteArray &bytes)
{
    ISC_QUAD id;
    IBlob *blob = att->createBlob(&st, tra, &id, 0, nullptr);
    st.check();
    for (qsizetype pos = 0; pos < bytes.size(); pos += 32768) {
        const unsigned len = unsigned(std::min<qsizetype>(32768, bytes.size() - pos));
        blob->putSegment(&st, len, bytes.constData() + pos);
        if (st.failed()) {
            Status other;
            blob->cancel(&other);
            st.check();
        }
    }
    blob->close(&st);
    st.check();
    return id;
}

} // namespace

void StatementCore::bind(int i, const Param &value)
{
    if (i < 0 || i >= int(inCols.size()))
        throw DbError(QStringLiteral("Parâmetro fora do intervalo: ") + QString::number(i + 1));
    const Column &c = inCols[size_t(i)];
    unsigned char *buf = inBuf.data();
    short *nullFlag = reinterpret_cast<short *>(buf + c.nullOffset);

    if (std::holds_alternative<Null>(value)) {
        *nullFlag = -1;
        return;
    }
    const ParamSlot slot {c, buf, i};
    switch (c.type) {
    case SQL_TEXT:
    case SQL_VARYING:
        bindText(slot, value);
        break;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        bindExact(slot, value);
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        bindFloat(slot, value);
        break;
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIME:
        bindDateTime(slot, value);
        break;
    case SQL_BOOLEAN:
        bindBoolean(slot, value);
        break;
    case SQL_BLOB: {
        const QString text = paramText(value);
        const QByteArray bytes = c.subType == 1 ? encodeWin1252(text) : text.toLatin1();
        put<ISC_QUAD>(buf, c.offset, createBlob(attachment(), transaction(), conn->st, bytes));
        break;
    }
    case SQL_NULL:
        break; // only its null flag counts ("? IS NULL")
    default:
        slot.bad(QStringLiteral("tipo de parâmetro não suportado (%1)").arg(c.type));
    }
    *nullFlag = 0;
}

// ---------------------------------------------------------------------------------------------
// Fetching

Cell CursorCore::convert(int i)
{
    const Column &c = stmt->outCols[size_t(i)];
    const unsigned char *buf = stmt->outBuf.data();
    Cell cell;
    if (c.nullable && *reinterpret_cast<const short *>(buf + c.nullOffset))
        return cell;
    const unsigned char *p = buf + c.offset;
    switch (c.type) {
    case SQL_TEXT: {
        unsigned len = c.length;
        if (c.charSet == kCharsetOctets) {
            cell.kind = Cell::Bytes;
            cell.value = QByteArray(reinterpret_cast<const char *>(p), int(len));
            break;
        }
        // CHAR(n) arrives blank-padded to its width: the padding is not data.
        while (len > 0 && p[len - 1] == ' ')
            --len;
        cell.kind = Cell::Text;
        cell.value = decodeWin1252(reinterpret_cast<const char *>(p), len);
        break;
    }
    case SQL_VARYING: {
        ISC_USHORT len;
        std::memcpy(&len, p, sizeof len);
        if (c.charSet == kCharsetOctets) {
            cell.kind = Cell::Bytes;
            cell.value = QByteArray(reinterpret_cast<const char *>(p + 2), int(len));
        } else {
            cell.kind = Cell::Text;
            cell.value = decodeWin1252(reinterpret_cast<const char *>(p + 2), len);
        }
        break;
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        qint64 raw = 0;
        if (c.type == SQL_SHORT) {
            ISC_SHORT v;
            std::memcpy(&v, p, sizeof v);
            raw = v;
        } else if (c.type == SQL_LONG) {
            ISC_LONG v;
            std::memcpy(&v, p, sizeof v);
            raw = v;
        } else {
            ISC_INT64 v;
            std::memcpy(&v, p, sizeof v);
            raw = v;
        }
        cell.raw = raw;
        cell.scale = c.scale;
        if (c.scale < 0) {
            cell.kind = Cell::Exact;
            cell.value = double(raw) / double(kPow10[std::min(-c.scale, 18)]);
        } else {
            cell.kind = Cell::Integer;
            cell.value = raw;
        }
        break;
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, p, sizeof v);
        cell.kind = Cell::Float;
        cell.value = double(v);
        break;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, p, sizeof v);
        cell.kind = Cell::Float;
        cell.value = v;
        break;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE v;
        std::memcpy(&v, p, sizeof v);
        unsigned y, m, d;
        util()->decodeDate(v, &y, &m, &d);
        cell.kind = Cell::Date;
        cell.value = QDate(int(y), int(m), int(d));
        break;
    }
    case SQL_TYPE_TIME: {
        ISC_TIME v;
        std::memcpy(&v, p, sizeof v);
        unsigned h, mi, s, f;
        util()->decodeTime(v, &h, &mi, &s, &f);
        cell.kind = Cell::Time;
        cell.value = QTime(int(h), int(mi), int(s), int(f / 10));
        break;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP v;
        std::memcpy(&v, p, sizeof v);
        unsigned y, m, d, h, mi, s, f;
        util()->decodeDate(v.timestamp_date, &y, &m, &d);
        util()->decodeTime(v.timestamp_time, &h, &mi, &s, &f);
        cell.kind = Cell::Timestamp;
        cell.value
            = QDateTime(QDate(int(y), int(m), int(d)), QTime(int(h), int(mi), int(s), int(f / 10)));
        break;
    }
    case SQL_BOOLEAN:
        cell.kind = Cell::Boolean;
        cell.value = *p != 0;
        break;
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        Status &st = stmt->conn->st;
        IBlob *blob = stmt->attachment()->openBlob(&st, stmt->transaction(), &id, 0, nullptr);
        st.check();
        QByteArray bytes;
        char chunk[32768];
        for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
            if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT) {
                bytes.append(chunk, got);
                continue;
            }
            if (r == IStatus::RESULT_NO_DATA)
                break;
            Status other;
            blob->close(&other);
            if (other.failed())
                blob->release();
            st.check();
            break;
        }
        blob->close(&st);
        st.check();
        if (c.subType == 1) {
            cell.kind = Cell::Text;
            cell.value = decodeWin1252(bytes);
        } else {
            cell.kind = Cell::Bytes;
            cell.value = bytes;
        }
        break;
    }
    case SQL_NULL:
        break;
    default:
        throw DbError(QStringLiteral("Tipo de coluna não suportado (%1)").arg(c.type));
    }
    return cell;
}

const Cell &CursorCore::cell(int i)
{
    if (!onRow)
        throw DbError(QStringLiteral("O cursor não está sobre uma linha"));
    if (i < 0 || i >= int(cells.size()))
        throw DbError(QStringLiteral("Coluna fora do intervalo: ") + QString::number(i));
    if (!filled[size_t(i)]) {
        cells[size_t(i)] = convert(i);
        filled[size_t(i)] = true;
    }
    return cells[size_t(i)];
}

// ---------------------------------------------------------------------------------------------
// Cursor

struct Cursor::Impl
{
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
    std::fill(c.filled.begin(), c.filled.end(), false);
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
    const bool traced = !c.stmt->traceSql.isEmpty();
    if (traced)
        clock.start();
    const int r = c.rs->fetchNext(&st, c.stmt->outBuf.data());
    if (traced) {
        c.stmt->traceNanoseconds += clock.nsecsElapsed();
        c.stmt->traceRows += r == IStatus::RESULT_OK ? 1 : 0;
    }
    st.check();
    if (r == IStatus::RESULT_OK) {
        c.onRow = true;
        return true;
    }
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
    s.closeCursor();
    Status &st = s.conn->st;
    auto core = std::make_shared<CursorCore>();
    core->stmt = d->core;
    core->cells.resize(s.outCols.size());
    core->filled.assign(s.outCols.size(), false);
    QElapsedTimer clock;
    if (!s.traceSql.isEmpty()) {
        clock.start();
        ++s.traceRuns;
    }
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
        core->pendingRow = !s.outCols.empty(); // served by the first next()
    }
    if (!s.traceSql.isEmpty())
        s.traceNanoseconds += clock.nsecsElapsed();
    Cursor c;
    c.d = std::make_unique<Cursor::Impl>();
    c.d->core = core;
    return c;
}

qint64 Statement::execute()
{
    StatementCore &s = coreOf(d);
    ITransaction *tra = s.transaction();
    s.closeCursor();
    Status &st = s.conn->st;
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
    const QByteArray text = encodeWin1252(sql);
    QElapsedTimer clock;
    if (SqlTrace::instance()) {
        core->traceSql = sql;
        clock.start();
    }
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
        const QString name = decodeWin1252(alias, qsizetype(std::strlen(alias)));
        names->append(name);
        const QString key = name.toUpper();
        if (!core->index.contains(key))
            core->index.insert(key, int(i));
    }
    core->names = std::move(names);
    if (!core->traceSql.isEmpty())
        core->traceNanoseconds += clock.nsecsElapsed();

    auto &list = d->conn->statements;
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

IXpbBuilder *connectBuilder(const ConnectParams &params, Status &st)
{
    IXpbBuilder *dpb = util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    st.check();
    const QByteArray user = encodeWin1252(params.user);
    const QByteArray password = encodeWin1252(params.password);
    const QByteArray role = encodeWin1252(params.role);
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
    if (st.failed()) {
        Status other;
        dpb->dispose();
        st.check();
    }
    return dpb;
}

} // namespace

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
    IXpbBuilder *dpb = connectBuilder(params, st);
    IProvider *provider = master()->getDispatcher();
    const QByteArray path = QFile::encodeName(params.database);
    impl->att = provider->attachDatabase(
        &st, path.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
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
    if (d)
        d->closeAll();
    d.reset();
}

void Connection::dropDatabase()
{
    if (!isOpen())
        throw DbError(QStringLiteral("A conexão com a base de dados está fechada"));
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
    tpb->insertTag(&st, options.readOnly ? isc_tpb_read : isc_tpb_write);
    if (options.isolation == Isolation::ReadCommitted) {
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
    } else {
        tpb->insertTag(&st, isc_tpb_concurrency);
    }
    if (options.lockTimeoutSeconds == 0) {
        tpb->insertTag(&st, isc_tpb_nowait);
    } else {
        tpb->insertTag(&st, isc_tpb_wait);
        if (options.lockTimeoutSeconds > 0)
            tpb->insertInt(&st, isc_tpb_lock_timeout, options.lockTimeoutSeconds);
    }
    ITransaction *tra = nullptr;
    if (!st.failed())
        tra = d->att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    tpb->dispose();
    st.check();

    auto impl = std::make_shared<Transaction::Impl>();
    impl->conn = d;
    impl->tra = tra;
    auto &list = d->transactions;
    if (list.size() > 16)
        list.erase(
            std::remove_if(list.begin(), list.end(), [](const auto &w) { return w.expired(); }),
            list.end());
    list.push_back(impl);
    Transaction t;
    t.d = std::move(impl);
    return t;
}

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
