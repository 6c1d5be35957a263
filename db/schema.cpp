#include "db/schema.h"

#include "app/database.h"
#include "db/embedded_sql.h"

namespace mirax::db {

QStringList schemaStatements(const QString &script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString current;
    const int n = int(script.size());
    auto flush = [&] {
        const QString sql = current.trimmed();
        current.clear();
        if (sql.isEmpty())
            return;
        // "SET TERM x" changes the terminator; it is no statement of its own.
        if (sql.startsWith(QLatin1String("SET TERM"), Qt::CaseInsensitive)) {
            term = sql.mid(8).trimmed();
            return;
        }
        out << sql;
    };
    for (int i = 0; i < n;) {
        const QChar c = script[i];
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            const int end = script.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            current += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current += script.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (script.mid(i, term.size()) == term) {
            // "SET TERM ^ ;" ends with the old terminator; the new one starts after it.
            flush();
            i += int(term.size());
            continue;
        }
        current += c;
        ++i;
    }
    flush();
    return out;
}

void createSchema(Connection &connection)
{
    // One transaction for the whole schema: Firebird accepts tables, indexes, views and
    // procedures created together, and it is several times faster than a commit per
    // statement. std::map keeps the files in name order: 01_tables.sql, 02_indexes.sql, ...
    Transaction tx = connection.begin();
    for (const auto &[name, text] : embeddedSql()) {
        for (const QString &sql :
            schemaStatements(QString::fromUtf8(text.data(), qsizetype(text.size())))) {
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
