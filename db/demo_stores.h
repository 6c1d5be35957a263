#pragma once
// The stores ledger of the demo installation beyond the few requisitions of the books: a
// catalogue of sixty more items received in January and issued to the cost centres month by
// month, so that the stores flow (Anexo II) of any month runs over several pages.

#include "base/db/database.h"

#include <QString>

#include <map>
#include <utility>

namespace mirax::db {

// What each cost centre holds of each item while the demo's requisitions are written in the
// order of their dates: an item leaves a cost centre only after it entered that centre, so
// no stock of the stores flow ever goes below zero.
class CostCentreStock
{
public:
    void receive(const QString &item, int centre, double quantity);

    struct Issue
    {
        int centre = 0;
        double quantity = 0; // 0: no centre holds the item, the issue is not written
    };
    // An issue of `wanted` units of item asked of centre: it leaves that centre when the
    // centre holds the item, otherwise the centre that holds most of it (the lowest number
    // among equals); never more than the centre holds.
    Issue issue(const QString &item, int centre, double wanted);

private:
    std::map<std::pair<QString, int>, double> m_held;
};

// Adds the items and their requisitions of `year` to a demo database that already holds the
// cost centres 1 to 12. Deterministic: the same year gives the same rows.
void addDemoStores(Connection &connection, int year);

} // namespace mirax::db
