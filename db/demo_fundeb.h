#pragma once
// Demo books of the education fund (FUNDEB) for its monthly statement (see demo_fundeb.cpp).

#include "db/demo_expenditure.h"

namespace mirax::db {

// Adds to the demo database of `year` the fund's revenue of every kind the statement shows,
// its consignações in and out, carried-over commitments paid in part in March, commitments
// in the four education sub-functions (and one outside them), an RD commitment reversed in
// part with the RD exclusion switched on, and the schools' fund accounts with their
// movements. The same books on every run.
DemoAdded addDemoFundeb(Connection &connection, int year);

} // namespace mirax::db
