#pragma once
// Inside the database layer, shared by its pieces (connection and statements, parameter
// binding, cell conversion, status and errors); nothing outside base/db includes it.

#include "base/db/database.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

namespace mirax::db {

using namespace Firebird;
using detail::Cell;

// The client's master interface (loaded on first use) and its utilities.
IMaster *master();
IUtil *util();

// ---------------------------------------------------------------------------------------------
// Status and errors

// The text and the SQL code of a failed call's status.
QString statusText(IStatus *status);
int statusSqlCode(IStatus *status);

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

// ---------------------------------------------------------------------------------------------
// Numbers, dates and cells

extern const qint64 kPow10[19];
qint64 divRound(qint64 raw, int digits);
bool parseDecimal(const QString &text, int decimals, qint64 *out);
bool parseDouble(const QString &text, double *out);
QDate parseDate(const QString &text);
QDateTime parseTimestamp(const QString &text);
QString exactText(qint64 raw, int scale);
[[noreturn]] void conversionError(const QString &what);

QString cellText(const Cell &c);
qint64 cellInteger(const Cell &c);
qint64 cellCents(const Cell &c);
qint64 cellScaled(const Cell &c, int places); // the value times 10^places (0..9), half away from 0
double cellAmount(const Cell &c);
QDate cellDate(const Cell &c);
QDateTime cellTimestamp(const Cell &c);
QVariant cellValue(const Cell &c);

// ---------------------------------------------------------------------------------------------
// Shared state behind the handles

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

std::vector<Column> describe(IMessageMetadata *meta, Status &st);

constexpr unsigned kCharsetOctets = 1;

// Adds a statement's times to the trace (MIRAX_TRACE_SQL); nothing when it is off.
void traceStatement(const QString &sql, qint64 nanoseconds, qint64 runs, qint64 rows);

// True when every statement run is written to the log (MIRAX_LOG_SQL).
bool statementLogOn();
// Appends a statement, its values written in, to the log.
void logStatement(const QString &sql, const std::vector<Param> &values);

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
    QString logSql; // set only when statements are logged, with the values bound so far
    std::vector<Param> logValues;

    ~StatementCore()
    {
        if (!traceSql.isEmpty())
            traceStatement(traceSql, traceNanoseconds, traceRuns, traceRows);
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

} // namespace mirax::db
