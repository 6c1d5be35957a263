#pragma once
// The one door to the accounting database: a small layer over the Firebird client's own
// interfaces. Connections attach with character set WIN1252 (the database's own), so CHAR
// values come back at their declared width and are right-trimmed here; text BLOBs are
// decoded; a NULL date reads as the zero date 30/12/1899 that the export's field operations
// expect. Everything from outside reaches SQL as a bound parameter.
//
// All objects are move-only handles. Errors are thrown as DbError with the server's text.

#include "platform/code_page.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace mirax::db {

class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, int sqlCode = 0);
    QString message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }
    // The engine's error codes (isc_...) in the order it gave them, and the operating
    // system's error number it quoted: errno from a POSIX engine, a Windows error code
    // (GetLastError) from a Windows one (a local client on Windows, or a Windows server), or 0.
    // Empty and 0 for errors of our own.
    const std::vector<qint64> &engineCodes() const { return m_engineCodes; }
    int systemError() const { return m_systemError; }
    int windowsError() const { return m_windowsError; }
    bool hasEngineCode(qint64 code) const;
    void setEngineDetail(std::vector<qint64> codes, int systemError, int windowsError = 0);
    // The codes of an engine status vector (ISC_STATUS, an intptr_t) read into this error.
    void readStatusVector(const intptr_t *vector);

private:
    QString m_message;
    int m_sqlCode;
    std::vector<qint64> m_engineCodes;
    int m_systemError = 0;
    int m_windowsError = 0;
};

// The zero date: what a NULL date column reads as.
QDate zeroDate();

// The embedded engine keeps its lock files in FIREBIRD_LOCK. When it is unset, points it at a
// per-user folder under the temporary folder and creates that folder, so a user outside the
// firebird group can open databases. Must run before the first use of the Firebird library in
// the process; Connection::open and Connection::create call it themselves.
void ensureLockFolder();

// The database file is damaged (a page the engine cannot read, a checksum, an encrypted-looking
// page, an internal consistency check): what to do, for the user, or empty for any other error.
QString databaseDamageAdvice(const DbError &error);
// The error for the user: the advice above when it applies, then the engine's text.
QString userText(const DbError &error);

namespace detail {
// One column value of a row, converted from the wire once.
struct Cell
{
    enum Kind : unsigned char {
        Null,
        Text,
        Integer,
        Exact,
        Float,
        Date,
        Time,
        Timestamp,
        Bytes,
        Boolean
    };
    Kind kind = Null;
    QVariant value; // QString, qint64, double, QDate, QTime, QDateTime, QByteArray or bool
    qint64 raw = 0; // Integer and Exact: value == raw * 10^scale
    int scale = 0; // 0 or negative
};
} // namespace detail

struct ConnectParams
{
    // A file path opens through the embedded engine; "host:path" connects to a server.
    QString database;
    QString user;
    QString password;
    QString role;
    // When set, the attachment (or creation) switches the database's forced writes on or off;
    // only the owner may. A bulk load runs faster with them off and switches them back on.
    std::optional<bool> forcedWrites;
    // When set, the pages the embedded engine caches for the database, if this attachment is
    // the first of the process to open it (a server keeps its own setting).
    std::optional<int> cachePages;
};

enum class Isolation { ReadCommitted, Snapshot };

struct TxOptions
{
    Isolation isolation = Isolation::ReadCommitted;
    bool readOnly = false;
    int lockTimeoutSeconds = -1; // -1 waits for ever, 0 does not wait

    static TxOptions readCommitted() { return {}; }
    static TxOptions snapshotReadOnly() { return {Isolation::Snapshot, true, -1}; }
};

// A value bound to a "?" parameter.
struct Null
{
};
using Param = std::variant<Null, QString, qint64, int, double, QDate, QDateTime>;

// A value written as the engine reads it in a statement's text: NULL, a number, a text between
// quotes (its own quotes doubled), a date 'DD.MM.YYYY', a timestamp 'DD.MM.YYYY hh:mm:ss.zzz'.
QString sqlLiteral(const Param &value);
// The statement with each "?" (outside quotes and comments) replaced by its value's literal,
// as a statement typed into isql-fb would hold it; a "?" without a value is left as it is.
QString sqlWithLiterals(const QString &sql, const std::vector<Param> &values);

class Statement;
class Cursor;
class Sql;

// One row copied out of a cursor; getters as on Cursor.
class Row
{
public:
    Row() = default;
    int columnCount() const { return int(m_cells.size()); }
    QString columnName(int i) const;
    int indexOf(const QString &name) const; // without regard to case; -1 when absent

    bool isNull(int i) const;
    QString text(int i) const; // NULL as empty text, CHAR padding removed
    qint64 integer(int i) const; // NULL as 0
    double amount(int i) const; // NULL as 0
    qint64 cents(int i) const; // exact value times 100 (numeric scale <= 2); NULL as 0
    // Exact value times 10^places (0..9), rounded half away from zero; NULL as 0.
    qint64 scaled(int i, int places) const;
    // The same as a type of exact values with places of its own (Money, a Decimal: T::places,
    // T::fromScaled): row.exact<Money>(3) is the cell as an amount, in cents.
    template<class T>
    T exact(int i) const
    {
        return T::fromScaled(scaled(i, T::places));
    }
    std::optional<double> optAmount(int i) const;
    QDate date(int i) const; // NULL as zeroDate()
    QDateTime timestamp(int i) const; // NULL as zeroDate() at midnight
    QVariant value(int i) const; // NULL as an invalid QVariant

    bool isNull(const QString &name) const { return isNull(need(name)); }
    QString text(const QString &name) const { return text(need(name)); }
    qint64 integer(const QString &name) const { return integer(need(name)); }
    double amount(const QString &name) const { return amount(need(name)); }
    qint64 cents(const QString &name) const { return cents(need(name)); }
    template<class T>
    T exact(const QString &name) const
    {
        return exact<T>(need(name));
    }
    std::optional<double> optAmount(const QString &name) const { return optAmount(need(name)); }
    QDate date(const QString &name) const { return date(need(name)); }
    QDateTime timestamp(const QString &name) const { return timestamp(need(name)); }
    QVariant value(const QString &name) const { return value(need(name)); }

    // The same by an ASCII name, as code writes them (row.text("CONTA")): the name is compared
    // as it stands, no text is built for it.
    bool isNull(const char *name) const { return isNull(need(QLatin1StringView(name))); }
    QString text(const char *name) const { return text(need(QLatin1StringView(name))); }
    qint64 integer(const char *name) const { return integer(need(QLatin1StringView(name))); }
    double amount(const char *name) const { return amount(need(QLatin1StringView(name))); }
    qint64 cents(const char *name) const { return cents(need(QLatin1StringView(name))); }
    template<class T>
    T exact(const char *name) const
    {
        return exact<T>(need(QLatin1StringView(name)));
    }
    std::optional<double> optAmount(const char *name) const
    {
        return optAmount(need(QLatin1StringView(name)));
    }
    QDate date(const char *name) const { return date(need(QLatin1StringView(name))); }
    QDateTime timestamp(const char *name) const { return timestamp(need(QLatin1StringView(name))); }
    QVariant value(const char *name) const { return value(need(QLatin1StringView(name))); }

private:
    friend class Cursor;
    int need(const QString &name) const; // throws DbError when the column is absent
    int need(QLatin1StringView name) const;
    const detail::Cell &cell(int i) const;
    std::shared_ptr<const QStringList> m_names;
    std::vector<detail::Cell> m_cells;
};

class Cursor
{
public:
    Cursor();
    Cursor(Cursor &&) noexcept;
    Cursor &operator=(Cursor &&) noexcept;
    ~Cursor();

    bool next(); // false at the end
    int columnCount() const;
    QString columnName(int i) const; // the column's alias
    int indexOf(const QString &name) const;

    bool isNull(int i) const;
    QString text(int i) const;
    qint64 integer(int i) const;
    double amount(int i) const;
    qint64 cents(int i) const;
    qint64 scaled(int i, int places) const; // as Row::scaled
    template<class T>
    T exact(int i) const // as Row::exact
    {
        return T::fromScaled(scaled(i, T::places));
    }
    std::optional<double> optAmount(int i) const;
    QDate date(int i) const;
    QDateTime timestamp(int i) const;
    QVariant value(int i) const;

    bool isNull(const QString &name) const;
    QString text(const QString &name) const;
    qint64 integer(const QString &name) const;
    double amount(const QString &name) const;
    qint64 cents(const QString &name) const;
    qint64 scaled(const QString &name, int places) const;
    template<class T>
    T exact(const QString &name) const
    {
        return T::fromScaled(scaled(name, T::places));
    }
    QDate date(const QString &name) const;
    QDateTime timestamp(const QString &name) const;
    std::optional<double> optAmount(const QString &name) const;
    QVariant value(const QString &name) const;

    Row row() const; // copy of the current row
    std::vector<Row> fetchAll(); // the remaining rows
    void close();

    struct Impl;

private:
    friend class Statement;
    std::unique_ptr<Impl> d;
};

class Statement
{
public:
    Statement();
    Statement(Statement &&) noexcept;
    Statement &operator=(Statement &&) noexcept;
    ~Statement();

    int parameterCount() const;
    int columnCount() const; // columns of the result, 0 for statements without one
    // Binds parameter i (0-based); the value is converted to the parameter's type.
    // A text bound to a numeric parameter must hold a number, or DbError is thrown.
    Statement &bind(int i, const Param &value);
    Statement &bindAll(const std::vector<Param> &values);

    Cursor query(); // runs a SELECT (or selectable procedure) with the current binds
    qint64 execute(); // runs anything else; returns the rows affected

    struct Impl;

private:
    friend class Transaction;
    std::unique_ptr<Impl> d;
};

class Transaction
{
public:
    Transaction();
    Transaction(Transaction &&) noexcept;
    Transaction &operator=(Transaction &&) noexcept;
    ~Transaction(); // rolls back when still active

    bool isActive() const;
    Statement prepare(const QString &sql);
    // Prepare, bind and run in one go.
    Cursor query(const QString &sql, const std::vector<Param> &params = {});
    std::vector<Row> queryAll(const QString &sql, const std::vector<Param> &params = {});
    std::optional<Row> queryOne(const QString &sql, const std::vector<Param> &params = {});
    qint64 execute(const QString &sql, const std::vector<Param> &params = {});
    // The same for a statement built with its values (sql.h).
    Cursor query(const Sql &sql);
    std::vector<Row> queryAll(const Sql &sql);
    std::optional<Row> queryOne(const Sql &sql);
    qint64 execute(const Sql &sql);
    void commit();
    void rollback();

    struct Impl;

private:
    friend class Connection;
    std::shared_ptr<Impl> d;
};

class Connection
{
public:
    Connection();
    Connection(Connection &&) noexcept;
    Connection &operator=(Connection &&) noexcept;
    ~Connection();

    static Connection open(const ConnectParams &params);
    // Creates a new database (dialect 3, default character set WIN1252) and returns it open.
    static Connection create(const ConnectParams &params, int pageSize = 8192);

    bool isOpen() const;
    void close();
    // Deletes the database file this connection is attached to, and closes the connection.
    void dropDatabase();
    Transaction begin(const TxOptions &options = TxOptions::readCommitted());
    // Interrupts the statement running on this connection (from another thread); it ends
    // with an error. Nothing happens when none runs.
    void cancelOperation() const;
    // Runs a script of statements separated by ";" (SET TERM understood, comments skipped),
    // committing after each statement.
    void executeScript(const QString &script);

    struct Impl;

private:
    std::shared_ptr<Impl> d;
};

} // namespace mirax::db
