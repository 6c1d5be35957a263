#pragma once
// The SQL files of db/ compiled into the programs (generated from db/*.sql at build time).

#include <map>
#include <string>

namespace mirax::db {

// File name ("schema.sql") -> its SQL text, for every db/*.sql.
const std::map<std::string, std::string> &embeddedSql();

} // namespace mirax::db
