#pragma once
// Demo books for the annexes of additional credits, contracts and carried-over commitments
// (Anexos X, XI and XIII) that the generator's books leave thin: the municipality's logo,
// March contracts linked to commitments paid in March, an unpaid carried-over commitment
// without a creditor, a zero-budget appropriation reinforced in March whose ESPECIAL flag is
// unset, a decree without its law and a March change under a decree of February.

#include "base/db/database.h"

namespace mirax::db {

// Adds them to the demo database of `year` once its books are written. Deterministic: the
// same books give the same rows.
void addDemoCreditsContracts(Connection &connection, int year);

} // namespace mirax::db
