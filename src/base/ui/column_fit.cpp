/*
 * Measures how wide a column must be to show each row's value whole, and sizes the column or the
 * grid's window from that. wholeValueWidth scans every row of the model. fitColumnToValues applies
 * that width with a floor. growWindowToColumns widens the window once the columns are laid out.
 */
#include "base/ui/column_fit.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace mirax {

// Returns 0 without a model or for a column outside it.
int wholeValueWidth(const QAbstractItemView *view, const QHeaderView *header, int column)
{
    const QAbstractItemModel *model = view->model();
    if (!model || column < 0 || column >= model->columnCount())
        return 0;
    const QStyle *style = view->style();
    // The item delegate keeps this much room on either side of the text and of the icon.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    // The view's own icon size when it has one, else the style's small-icon size.
    const int icon = view->iconSize().isValid()
        ? view->iconSize().width()
        : style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    const QFontMetrics viewMetrics(view->font());
    int widest = 0;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex index = model->index(r, column);
        const QVariant font = index.data(Qt::FontRole);
        // A row with its own font is measured in that font; the others use the view's font.
        const QFontMetrics metrics
            = font.isValid() ? QFontMetrics(font.value<QFont>()) : viewMetrics;
        // Example with margin 3: text 50 px gives 56. With a 16 px icon it gives 56 + 22 = 78,
        // then 82 after the 4 below, unless the header's hint is wider.
        int width = metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 2 * margin;
        if (!index.data(Qt::DecorationRole).isNull())
            width += icon + 2 * margin;
        widest = std::max(widest, width);
    }
    // A few pixels more than the bare need: a style may draw a grid line inside the cell.
    widest += 4;
    if (header)
        widest = std::max(widest, header->sectionSizeHint(column));
    return widest;
}

void fitColumnToValues(QAbstractItemView *view, QHeaderView *header, int column, int minimum)
{
    // Without a header there is no section to resize.
    if (!header)
        return;
    header->resizeSection(column, std::max(minimum, wholeValueWidth(view, header, column)));
}

void growWindowToColumns(QTableView *grid)
{
    QWidget *window = grid->window();
    // An unshown grid has no laid-out width to compare, so nothing changes.
    if (!window || !grid->isVisible())
        return;
    int need = grid->horizontalHeader()->length() + 2 * grid->frameWidth()
        + grid->verticalScrollBar()->sizeHint().width();
    if (grid->verticalHeader()->isVisible())
        need += grid->verticalHeader()->width();
    const int missing = need - grid->width();
    if (missing <= 0)
        return;
    // Example: header 700, frame 1, scroll bar 15 gives need 717. With grid 600, missing is 117,
    // so an 800 px window asks for 917. On a 900 px screen with a 10 px frame, min(917, max(800,
    // 890)) gives 890.
    int limit = window->width() + missing;
    if (const QScreen *screen = window->screen()) {
        const int frame = window->frameGeometry().width() - window->width();
        limit = std::min(
            limit, std::max(window->width(), screen->availableGeometry().width() - frame));
    }
    if (limit > window->width())
        window->resize(limit, window->height());
}

} // namespace mirax
