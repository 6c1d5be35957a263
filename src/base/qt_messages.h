#pragma once
// Qt's own diagnostics: a few named warnings that say nothing to an accountant are kept off the
// terminal; everything else Qt reports still reaches stderr (its warnings have found real faults).

#include <QString>

namespace mirax {

// True for a Qt message this program keeps quiet about.
bool isQuietQtMessage(const QString &message);

// Installs the filtering message handler; the previous handler prints what passes.
void installQtMessageFilter();

} // namespace mirax
