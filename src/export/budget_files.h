#pragma once
// Helpers of the budget-structure files that other files share.

#include <QString>

namespace mirax::sagres {

// The account type digit SAGRES wants beside each account, from the first characters of the
// account code ("311..." -> "1", "24..." -> "5", anything unknown -> "7").
QString ClassificaConta(const QString &account);

} // namespace mirax::sagres
