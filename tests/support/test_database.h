#pragma once
// A fresh Firebird database for one test: created through the embedded engine in a temporary
// folder as the application's user, removed afterwards.

#include "base/db/database.h"
#include "base/db/firebird_client.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

// Skips the test (in SetUpTestSuite, the whole suite) where the Firebird client cannot be
// loaded: the Windows build tried under Wine here has none. Says why.
#define MIRAX_SKIP_WITHOUT_DATABASE()                                                              \
    do {                                                                                           \
        if (const QString why = ::mirax::db::firebirdClientError(); !why.isEmpty())                \
            GTEST_SKIP() << "needs the Firebird client: " << why.toStdString();                    \
    } while (false)

namespace mirax::test {

// A read-only snapshot for one call: computeAnexoV(test::Snapshot(conn()), s) reads in a
// transaction of its own that ends with the statement, as the annex's glue would give it.
class Snapshot
{
public:
    explicit Snapshot(db::Connection &connection)
        : m_tx(connection.begin(db::TxOptions::snapshotReadOnly()))
    {
    }
    operator db::Transaction &() { return m_tx; }

private:
    db::Transaction m_tx;
};

class TempDatabase
{
public:
    // Project: every db/*.sql file in name order (the accounting schema).
    enum class Schema { Empty, Project };

    // The user that owns the database objects (as the accounting product's installation).
    static QString user() { return QStringLiteral("ADMORBE8"); }
    static QString password() { return QStringLiteral("tavu"); }

    // Where the Firebird client cannot be loaded, makes nothing (the test skips itself with
    // MIRAX_SKIP_WITHOUT_DATABASE before using it).
    explicit TempDatabase(
        Schema schema = Schema::Empty, const QString &fileName = QStringLiteral("TEST.FDB"));
    ~TempDatabase();
    TempDatabase(const TempDatabase &) = delete;
    TempDatabase &operator=(const TempDatabase &) = delete;

    // The connection that created the database (reopened when closed).
    db::Connection &connection();
    // A second, independent connection to the same file.
    db::Connection openAnother() const;
    // Closes this helper's connection, e.g. before another process opens the file (the
    // embedded engine holds the file for the process that has it open).
    void closeConnection();

    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    db::ConnectParams params() const;

    // Runs one of the project's db/*.sql files (for example "01_tables.sql").
    void loadSqlFile(const std::string &fileName);

private:
    QTemporaryDir m_dir;
    QString m_path;
    db::Connection m_connection;
};

} // namespace mirax::test
