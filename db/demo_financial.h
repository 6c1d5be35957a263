#pragma once
// Demo books for the financial statement (Anexo IV) that the year's ordinary movements leave
// out: a bank account on ledger 3115 and a second origin of intra-budget revenue, collected
// into it every month (see demo_financial.cpp).

#include "base/db/database.h"
#include "db/demo_expenditure.h"

namespace mirax::db {

// Adds to the demo database of `year` the collection account (ledger 311501, entity 1, with
// its opening balance as a 1 January movement and journal entry) and the intra-budget revenue
// line 7610.99.00.00 with one receipt a month deposited in it. The amounts follow `seed`.
DemoAdded addDemoFinancialBooks(Connection &connection, int year, quint64 seed);

} // namespace mirax::db
