#pragma once
// The stores ledger of the demo installation beyond the few requisitions of the books: a
// catalogue of sixty more items received in January and issued to the cost centres month by
// month, so that the stores flow (Anexo II) of any month runs over several pages.

#include "app/database.h"

namespace mirax::db {

// Adds the items and their requisitions of `year` to a demo database that already holds the
// cost centres 1 to 12. Deterministic: the same year gives the same rows.
void addDemoStores(Connection &connection, int year);

} // namespace mirax::db
