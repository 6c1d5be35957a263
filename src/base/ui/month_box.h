#pragma once
// The month boxes of the pages and dialogs: "01 - Janeiro" .. "12 - Dezembro" shown, the month
// itself kept as each item's data, so the number travels from the box to the file name without
// being read back out of the text.

class QComboBox;

namespace mirax {

// Fills the box with the twelve months, none chosen, and the placeholder " <Escolha o Mês>".
void fillMonthBox(QComboBox *box);
// The month chosen in the box, 1..12; 0 when none is chosen.
int chosenMonth(const QComboBox *box);
// Chooses a month (1..12); any other number leaves the box without a choice.
void chooseMonth(QComboBox *box, int month);

} // namespace mirax
