#pragma once
// The fund-link and entity conditions of the annexes that match the fund link by prefix
// (Anexos VII, VIII, IX): the group followed by "%" always (a blank group still asks for a
// group that is not null), the code followed by "%" when it is not blank, and the entity
// when one is chosen. Every value is bound.

#include "annexes/annex_selection.h"
#include "base/db/sql.h"

namespace mirax::annexes {

// " and <alias>.vingrupo like ? " [" and <alias>.vincodigo like ? "].
db::Sql fundLinkPrefixCondition(const QString &alias, const AnnexSelection &selection);

// " and <column> = ?" with the entity as an integer; empty when consolidated.
db::Sql entityCondition(const QString &column, const AnnexSelection &selection);

} // namespace mirax::annexes
