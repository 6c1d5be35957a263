// The files of the monthly submission: every writer unit adds its group here.
#include "export/sagres_file.h"

namespace mirax::sagres {

FileTable standardFileTable()
{
    FileTable table;
    addBudgetFiles(table);  // 1-6
    addAccountFiles(table); // 7-13
    // Further groups add one line each (the table sorts by number).
    return table;
}

} // namespace mirax::sagres
