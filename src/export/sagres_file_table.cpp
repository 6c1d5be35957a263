// The files of the monthly submission: every writer unit adds its group here.
#include "export/sagres_file.h"

namespace mirax::sagres {

FileTable standardFileTable()
{
    FileTable table;
    addBudgetFiles(table); // 1-6
    addAccountFiles(table); // 7-13
    addExpenditureFiles(table); // 14-18
    addRevenueFiles(table); // 19-23
    addCarryoverFiles(table); // 24-27
    addLedgerFiles(table); // 28-32, 42
    // Further groups add one line each (the table sorts by number).
    // Every file is held to its record layout while it is written.
    FileTable held;
    for (FileEntry entry : table.files()) {
        if (const RecordLayout *layout = recordLayout(entry.number)) {
            entry.lineEnd = layout->lineEnd;
            entry.recordWidth = layout->width;
        }
        held.add(std::move(entry));
    }
    return held;
}

} // namespace mirax::sagres
