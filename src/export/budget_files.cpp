// Files 1-6: plan and budget laws, budget units, programs, actions, appropriations, chart of
// accounts.
#include "export/sagres_file.h"

namespace mirax::sagres {

void addBudgetFiles(FileTable &table)
{
}

} // namespace mirax::sagres
