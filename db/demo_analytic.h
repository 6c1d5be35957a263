#pragma once
// Demo books for the analytic statement (Anexo III): the synthetic accounts of the common
// chart above every branch the diary moves (XY0000 and some deeper levels), opening balances
// of 351101 and 361101 of their own nature, and partial results booked on 491101 at the end of
// January and February, so that March shows the statement's transfers.

#include "base/db/database.h"
#include "db/demo_expenditure.h"

namespace mirax::db {

// Adds the accounts and the journal entries of `year` to a demo database that already holds
// the year's books. Deterministic: the same books and year give the same rows.
DemoAdded addDemoAnalytic(Connection &connection, int year);

} // namespace mirax::db
