#pragma once
// Demo books for the SAGRES expenditure files that the generator's ordinary movements leave
// empty outside January (see demo_expenditure.cpp).

#include "app/database.h"

namespace mirax::db {

// Adds to the demo database of `year` two commitments of the year before inscribed late, on
// 10 March, as carried-over commitments; one of them lacks the action of its programme code.
void addDemoLateInscriptions(Connection &connection, int year);

} // namespace mirax::db
