#pragma once
// Helpers of the account and budget-update files.

#include <QString>

namespace mirax::sagres {

// The SAGRES code of a budget update (file 12) from the appropriation of the expense line
// (cents; 0 means a line created by the change), the change kind IE ("1".."5") and the
// change's amount (cents). Empty for a change kind SAGRES has no code for.
QString codigoAtualizacao(qint64 dotacCents, const QString &ie, qint64 valorCents);

} // namespace mirax::sagres
