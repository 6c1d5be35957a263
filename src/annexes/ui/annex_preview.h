#pragma once
// The preview of an annex: opens maximised at the annex's zoom, pages through, prints, saves
// the pages as PDF and the rows as a spreadsheet. Returns when it is closed.

#include "annexes/annex_catalogue.h"

class QWidget;

namespace mirax {
class Messenger;
}

namespace mirax::annexes {

// Shows the annex (or, when the report has no data and asks for no report, its message).
// With `headless` nothing is shown: the pages are only laid out (tests, offscreen runs).
void showAnnexPreview(const AnnexOutput &annex, Messenger &messenger, QWidget *parent);

} // namespace mirax::annexes
