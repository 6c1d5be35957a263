// Files 7-13: bank accounts, code relationships, revenue forecast, budget updates, decrees.
#include "export/sagres_file.h"

namespace mirax::sagres {

void addAccountFiles(FileTable &table)
{
}

} // namespace mirax::sagres
