/*
 * Fills a month combo box and reads or sets its choice through each item's data, the month number.
 */
#include "base/ui/month_box.h"

#include "base/period.h"

#include <QComboBox>

namespace mirax {

void fillMonthBox(QComboBox *box)
{
    // Clearing first lets a box be filled again without doubling its items.
    box->clear();
    for (int month = 1; month <= 12; ++month)
        box->addItem(monthBoxItem(month), month);
    box->setMaxVisibleItems(12);
    box->setPlaceholderText(QStringLiteral(" <Escolha o Mês>"));
    // Index -1 chooses nothing, so the placeholder shows.
    box->setCurrentIndex(-1);
}

int chosenMonth(const QComboBox *box)
{
    if (box->currentIndex() < 0)
        return 0;
    const int month = box->currentData().toInt();
    // Data outside 1..12 counts as no choice.
    return month >= 1 && month <= 12 ? month : 0;
}

void chooseMonth(QComboBox *box, int month)
{
    // findData returns -1 for a month not in the box, which clears the choice.
    box->setCurrentIndex(box->findData(month));
}

} // namespace mirax
