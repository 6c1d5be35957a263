#pragma once
// Demo books for the SAGRES expenditure files that the generator's ordinary movements leave
// empty outside January (see demo_expenditure.cpp).

#include "base/db/database.h"

namespace mirax::db {

struct DemoAdded
{
    qint64 journalLines = 0;
    qint64 commitments = 0;
};

// Adds to the demo database of `year` two commitments of the year before inscribed late, on
// 10 March, as carried-over commitments, with their journal entry; one of them lacks the
// action of its programme code.
DemoAdded addDemoLateInscriptions(Connection &connection, int year);

} // namespace mirax::db
