#include "db/schema.h"

#include "base/db/database.h"
#include "base/db/sql_script.h"
#include "db/embedded_sql.h"

namespace mirax::db {

void createSchema(Connection &connection)
{
    // One transaction for the whole schema: Firebird accepts tables, indexes, views and
    // procedures created together, and it is several times faster than a commit per
    // statement. std::map keeps the files in name order: 01_tables.sql, 02_indexes.sql, ...
    Transaction tx = connection.begin();
    for (const auto &[name, text] : embeddedSql()) {
        for (const QString &sql :
            splitSqlScript(QString::fromUtf8(text.data(), qsizetype(text.size())))) {
            try {
                tx.execute(sql);
            } catch (const DbError &e) {
                throw DbError(QStringLiteral("%1: %2\n%3")
                                  .arg(QString::fromStdString(name), e.message(), sql.left(300)),
                    e.sqlCode());
            }
        }
    }
    tx.commit();
}

} // namespace mirax::db
