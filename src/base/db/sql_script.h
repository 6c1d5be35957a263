#pragma once
// SQL scripts as isql reads them: the schema in db/*.sql and the scripts tests run.

#include <QStringList>

namespace mirax::db {

// The statements of a script: ";" ends a statement unless it stands inside quotes or a
// comment; "SET TERM x" changes the terminator (procedure bodies hold ";") and is no statement
// of its own; "--" and "/* */" comments are dropped outside quotes. Statements come trimmed,
// empty ones are skipped.
QStringList splitSqlScript(const QString &script);

} // namespace mirax::db
