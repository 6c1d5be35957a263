#pragma once
// The statement collections of tests/db/data/*.sql: every statement the module sends to the
// accounting database, with sample values filled in. Each statement is headed by a line
// "-- name" and ends with ";" at the end of a line.

#include <QString>

#include <vector>

namespace mirax::test {

struct NamedStatement
{
    QString name;
    QString sql;
};

// Reads tests/db/data/<fileName>; throws std::runtime_error when it cannot be read.
std::vector<NamedStatement> readStatementFile(const QString &fileName);
// The statements of a text in that form (a statement log, MIRAX_LOG_SQL, is one); "-- "
// lines that head no statement (a file's own comment) are no statement.
std::vector<NamedStatement> parseStatements(const QString &text);

} // namespace mirax::test
