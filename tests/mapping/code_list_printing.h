#pragma once
// Readable failure output for code-list rows.
#include "mapping/code_list.h"

#include <ostream>

namespace mirax::mapping {

inline void PrintTo(const CodeListRow &row, std::ostream *os)
{
    *os << '{' << row.codigo.toStdString() << ", " << row.descricao.toStdString() << '}';
}

} // namespace mirax::mapping
