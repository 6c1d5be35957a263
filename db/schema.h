#pragma once
// The accounting schema as this system sees it: every db/*.sql file, run in file-name order
// (tables, indexes, views, procedures).

#include <QStringList>

namespace mirax::db {

class Connection;

// The statements of a script in this dialect: ";" ends a statement, "SET TERM x" changes the
// terminator (for procedure bodies), "--" and "/* */" comments are dropped outside quotes.
QStringList schemaStatements(const QString &script);

// Creates the schema's objects in an empty database.
void createSchema(Connection &connection);

} // namespace mirax::db
