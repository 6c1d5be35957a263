/*
 * Creates a fresh Firebird database file in a temporary folder through the embedded engine, hands
 * out connections built from the same params(), and removes the file when destroyed.
 */
#include "support/test_database.h"

#include "db/embedded_sql.h"
#include "db/schema.h"

#include <QFile>

#include <stdexcept>

namespace mirax::test {

TempDatabase::TempDatabase(Schema schema, const QString &fileName)
{
    // Without the client, m_path stays empty and no connection is made; the test skips itself.
    if (!db::firebirdClientError().isEmpty())
        return;
    db::ensureLockFolder();
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    m_path = m_dir.filePath(fileName);
    m_connection = db::Connection::create(params());
    if (schema == Schema::Project)
        db::createSchema(m_connection);
}

TempDatabase::~TempDatabase()
{
    m_connection.close();
    QFile::remove(m_path);
}

db::ConnectParams TempDatabase::params() const
{
    db::ConnectParams p;
    p.database = m_path;
    p.user = user();
    p.password = password();
    return p;
}

db::Connection &TempDatabase::connection()
{
    // A closed connection, after closeConnection, is reopened with open() rather than create(), as
    // the file already exists.
    if (!m_connection.isOpen())
        m_connection = db::Connection::open(params());
    return m_connection;
}

db::Connection TempDatabase::openAnother() const
{
    return db::Connection::open(params());
}

void TempDatabase::closeConnection()
{
    m_connection.close();
}

void TempDatabase::loadSqlFile(const std::string &fileName)
{
    const auto &files = db::embeddedSql();
    const auto it = files.find(fileName);
    // Only SQL files built into the program are found, by their exact name.
    if (it == files.end())
        throw std::runtime_error("no such SQL file in db/: " + fileName);
    connection().executeScript(QString::fromStdString(it->second));
}

} // namespace mirax::test
