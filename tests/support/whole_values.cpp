/*
 * Measures, row by row, the width a column's text needs in a view and reports the values that do
 * not fit.
 */
#include "support/whole_values.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyle>

namespace mirax::test {

QStringList cutValues(const QAbstractItemView *view, int column, int width)
{
    const QAbstractItemModel *model = view->model();
    // One margin is the focus-frame margin plus one pixel; text takes two, an icon two more.
    // Example: text 80 px, margin 4, icon 16 gives 80+8+16+8 = 112.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int icon = view->iconSize().isValid()
        ? view->iconSize().width()
        : view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    const QFontMetrics metrics(view->font());
    QStringList cut;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex index = model->index(r, column);
        const QString text = index.data().toString();
        int need = metrics.horizontalAdvance(text) + 2 * margin;
        if (!index.data(Qt::DecorationRole).isNull())
            need += icon + 2 * margin;
        if (need > width)
            cut << QStringLiteral("%1 (%2 > %3)").arg(text).arg(need).arg(width);
    }
    return cut;
}

} // namespace mirax::test
