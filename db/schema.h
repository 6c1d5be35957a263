#pragma once
// The accounting schema as this system sees it: every db/*.sql file, run in file-name order
// (tables, indexes, views, procedures).

namespace mirax::db {

class Connection;

// Creates the schema's objects in an empty database.
void createSchema(Connection &connection);

} // namespace mirax::db
