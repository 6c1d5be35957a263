/*
 * Splits a text of statements headed by "-- name" lines into named statements; readStatementFile
 * reads the file from the source tree and hands its text to parseStatements.
 */
#include "support/statement_files.h"

#include <QFile>

#include <stdexcept>

namespace mirax::test {

std::vector<NamedStatement> readStatementFile(const QString &fileName)
{
    QFile f(QStringLiteral(MIRAX_SOURCE_DIR "/tests/db/data/") + fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + fileName.toStdString());
    return parseStatements(QString::fromUtf8(f.readAll()));
}

std::vector<NamedStatement> parseStatements(const QString &text)
{
    std::vector<NamedStatement> out;
    NamedStatement current;
    // Ends the statement gathered so far: trailing whitespace and one final ";" are dropped, and
    // it is kept only with a name and some SQL, so SQL before the first header or a header with
    // nothing below is lost.
    auto flush = [&] {
        QString sql = current.sql;
        while (!sql.isEmpty() && sql.back().isSpace())
            sql.chop(1);
        if (sql.endsWith(QLatin1Char(';')))
            sql.chop(1);
        if (!current.name.isEmpty() && !sql.trimmed().isEmpty())
            out.push_back({current.name, sql});
        current = {};
    };
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("-- "))) {
            flush();
            current.name = line.mid(3).trimmed();
            continue;
        }
        if (!current.sql.isEmpty())
            current.sql += QLatin1Char('\n');
        current.sql += line;
    }
    flush();
    return out;
}

} // namespace mirax::test
