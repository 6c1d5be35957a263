/*
 * Puts an EditTable behind a Qt grid and keeps what is typed within each field's kind.
 * EditTableModel maps grid rows to table rows through the table's view and sends every edit
 * through its replaceable setter. EditTableDelegate gives each cell a line editor shaped by its
 * field, and holds a date cell in edit, with a warning, while its text is not a date. For that it
 * filters both the date editor and the grid's viewport, so that keys, focus loss and clicks
 * elsewhere cannot close the cell. setupEditGrid wires model, delegate and column widths together.
 * postEdit commits an open editor before a window acts on the table.
 */
#include "mapping/ui/edit_grid.h"

#include "base/messages.h"
#include "base/ui/column_fit.h"
#include "mapping/relations.h"

#include <QColor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QValidator>

namespace mirax::mapping {

namespace {

// A date cell's editor is marked so that the grid finds it among the cell editors.
const char *const kTypedDate = "miraxTypedDate";

// Lets in what could become a date; the text is acceptable only when empty (the date is
// cleared) or a date.
class TypedDateValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Example: "ab" fails the pattern and is Invalid, so the keystroke is refused; "  " trims to
    // empty and is Acceptable (it clears the date); "31/0" passes the pattern but, unless
    // parseTypedDate takes it as a date, is Intermediate.
    State validate(QString &input, int &) const override
    {
        // Up to 10 digits or slashes, with optional spaces around them, which is as much as
        // dd/mm/yyyy needs.
        static const QRegularExpression typing(QStringLiteral("^ *[0-9/]{0,10} *$"));
        if (!typing.match(input).hasMatch())
            return Invalid;
        if (input.trimmed().isEmpty() || parseTypedDate(input).isValid())
            return Acceptable;
        return Intermediate;
    }
};

// Only a date editor holding an unacceptable text counts; a null or non-date editor gives false,
// so callers may pass the result of a failed qobject_cast.
bool isRefusedDate(const QLineEdit *edit)
{
    return edit && edit->property(kTypedDate).toBool() && !edit->hasAcceptableInput();
}

} // namespace

EditTableModel::EditTableModel(EditTable &table, std::vector<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
    , m_columns(std::move(columns))
{
    // The default setter writes straight to the table; a window may replace it so that its own
    // rules see each edit. setData depends on its boolean result.
    setter = [this](int row, int field, const QVariant &value) {
        return m_table.setValue(row, field, value);
    };
}

int EditTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows, and there is one per entry in the table's
    // view, not per stored record.
    return parent.isValid() ? 0 : int(m_table.view().size());
}

int EditTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

int EditTableModel::fieldOfColumn(int column) const
{
    // A column without a field is computed and has no field index. Out-of-range columns also give
    // -1, so callers need not check bounds first.
    if (column < 0 || column >= int(m_columns.size()) || m_columns[column].field.isEmpty())
        return -1;
    return m_table.fieldIndex(m_columns[column].field);
}

int EditTableModel::tableRow(int viewRow) const
{
    const auto &view = m_table.view();
    // The view holds table row numbers in display order. Example: view {4, 7, 2} maps grid row 1
    // to table row 7.
    return viewRow >= 0 && viewRow < int(view.size()) ? view[viewRow] : -1;
}

int EditTableModel::viewRow(int tableRow) const
{
    const auto &view = m_table.view();
    // A linear search over the view: cost grows with the number of visible rows.
    for (int i = 0; i < int(view.size()); ++i) {
        if (view[i] == tableRow)
            return i;
    }
    return -1;
}

QVariant EditTableModel::data(const QModelIndex &index, int role) const
{
    const int row = tableRow(index.row());
    if (!index.isValid() || row < 0)
        return {};
    const GridColumn &col = m_columns[index.column()];
    const int field = fieldOfColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // A check-box column shows no text; its state comes through CheckStateRole instead.
        if (col.checkBox)
            return {};
        if (col.computed)
            return col.computed(row);
        // The edit role returns the same display text as the display role, so an editor opens on
        // what the cell shows.
        return field < 0 ? QVariant() : QVariant(displayText(m_table.value(row, field)));
    case Qt::CheckStateRole:
        if (!col.checkBox || field < 0)
            return {};
        // Any value other than "S" shows as unchecked, including an empty one.
        return m_table.value(row, field).toString() == QLatin1String("S") ? Qt::Checked
                                                                          : Qt::Unchecked;
    case Qt::BackgroundRole:
        // Record numbers count from 1: the first row is an odd one.
        return index.row() % 2 == 0 ? QColor(239, 239, 230) : QColor(247, 247, 239);
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    default:
        return {};
    }
}

QVariant EditTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < int(m_columns.size()))
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags EditTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!index.isValid())
        return f;
    const GridColumn &col = m_columns[index.column()];
    // An editable check box becomes checkable rather than editable, so clicking toggles it and no
    // line editor is opened.
    if (col.editable && col.checkBox)
        f |= Qt::ItemIsUserCheckable;
    else if (col.editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool EditTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int row = tableRow(index.row());
    const int field = fieldOfColumn(index.column());
    // Computed and read-only columns refuse the write even if a caller bypasses flags().
    if (row < 0 || field < 0 || !m_columns[index.column()].editable)
        return false;
    const GridColumn &col = m_columns[index.column()];
    QVariant stored;
    if (col.checkBox) {
        if (role != Qt::CheckStateRole)
            return false;
        // Qt::Checked is stored as "S" and anything else as "N", matching what data() reads back.
        stored = value.toInt() == Qt::Checked ? QStringLiteral("S") : QStringLiteral("N");
    } else {
        if (role != Qt::EditRole)
            return false;
        if (m_table.fields()[field].kind == FieldKind::Date) {
            const QString text = value.toString().trimmed();
            // An empty date leaves stored as a null QVariant, which clears the field.
            if (!text.isEmpty()) {
                const QDate d
                    = value.typeId() == QMetaType::QDate ? value.toDate() : parseTypedDate(text);
                if (!d.isValid())
                    return false;
                stored = d;
            }
        } else {
            stored = value.toString();
        }
    }
    // A refused write emits nothing, so the grid keeps showing the old value.
    if (!setter(row, field, stored))
        return false;
    // The whole row is announced, because a computed column on it may derive its text from the
    // changed field.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

void EditTableModel::refresh()
{
    // With no range to announce, an empty reset makes views drop their cached rows and row count
    // after the table changed underneath.
    beginResetModel();
    endResetModel();
}

EditTableDelegate::EditTableDelegate(Messenger *messenger, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_messenger(messenger)
{
}

QWidget *EditTableDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The editor is created even for a foreign model or a computed column. It is then an
    // unrestricted line editor.
    const auto *model = qobject_cast<const EditTableModel *>(index.model());
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    if (!model)
        return edit;
    const int field = model->fieldOfColumn(index.column());
    if (field < 0)
        return edit;
    // table() is non-const, hence the cast. Only fields() is read.
    const FieldDef &def = const_cast<EditTableModel *>(model)->table().fields()[field];
    switch (def.kind) {
    case FieldKind::Text:
        // A size of 0 or less means no limit is set.
        if (def.size > 0)
            edit->setMaxLength(def.size);
        break;
    case FieldKind::Integer:
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), edit));
        break;
    case FieldKind::Date:
        edit->setValidator(new TypedDateValidator(edit));
        edit->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
        // The property is what isRefusedDate checks, so only date editors can be held in edit.
        edit->setProperty(kTypedDate, true);
        // A click on another cell would take the refused date away: the grid asks first.
        parent->removeEventFilter(const_cast<EditTableDelegate *>(this));
        parent->installEventFilter(const_cast<EditTableDelegate *>(this));
        break;
    }
    Q_UNUSED(option);
    return edit;
}

QLineEdit *EditTableDelegate::refusedDateEditor(const QTableView *grid)
{
    // The current cell's editor is tried first. The search among the viewport's line editors below
    // covers an open editor on another cell.
    const QModelIndex current = grid->currentIndex();
    auto *edit = qobject_cast<QLineEdit *>(grid->indexWidget(current));
    if (isRefusedDate(edit))
        return edit;
    for (QLineEdit *other : grid->viewport()->findChildren<QLineEdit *>()) {
        if (isRefusedDate(other) && other->isVisible())
            return other;
    }
    return nullptr;
}

void EditTableDelegate::refuse(QLineEdit *editor) const
{
    if (m_messenger)
        m_messenger->warning(QStringLiteral("Atenção"), QString::fromUtf8(kDataInvalida));
    // Focus goes back to the editor with its text selected, so the next keystroke replaces the
    // refused date.
    editor->setFocus();
    editor->selectAll();
}

bool EditTableDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(object);
    if (isRefusedDate(edit)) {
        if (event->type() == QEvent::KeyPress) {
            // These keys would commit and close the editor through the base filter. They are
            // swallowed after the warning, while Esc still passes and abandons the edit.
            switch (static_cast<QKeyEvent *>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                refuse(edit);
                return true;
            default:
                break;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // The cell stays in edit; whatever took the focus meets the date when it posts.
            return true;
        }
    } else if (!edit && object->isWidgetType()) {
        // The grid's viewport: a click elsewhere while the cell holds a date that is not one.
        const QEvent::Type t = event->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) {
            // The viewport's parent is the QTableView; other widgets fall through and return
            // false.
            if (auto *grid = qobject_cast<QTableView *>(static_cast<QWidget *>(object)->parent())) {
                if (QLineEdit *refused = refusedDateEditor(grid)) {
                    refuse(refused);
                    return true;
                }
            }
        }
        return false; // not an editor: the delegate's own handling is for editors only
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void EditTableDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The text comes from the model's edit role, which is already formatted by displayText.
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void setupEditGrid(QTableView *grid, EditTableModel *model, Messenger *messenger)
{
    grid->setModel(model);
    grid->setItemDelegate(new EditTableDelegate(messenger, grid));
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);
    grid->verticalHeader()->setVisible(false);
    // Rows are as tall as one line of the grid's font plus 4 pixels, since the vertical header is
    // hidden.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    grid->setStyleSheet(QStringLiteral("QTableView { selection-background-color: #F7DE9C; "
                                       "selection-color: black; }"));
    const int charWidth = grid->fontMetrics().averageCharWidth();
    const auto &columns = model->gridColumns();
    for (int i = 0; i < int(columns.size()); ++i) {
        // Example: 12 characters at an average width of 7 px gives 12 × 7 + 10 = 94 px. No column
        // is made narrower than 24 px.
        const int width = columns[i].widthPixels > 0 ? columns[i].widthPixels
                                                     : columns[i].widthChars * charWidth + 10;
        grid->setColumnWidth(i, std::max(width, 24));
    }

    // A code column follows the values it holds: after each load, and when a value changes.
    std::vector<std::pair<int, int>> whole; // column, least width
    for (int i = 0; i < int(columns.size()); ++i) {
        if (columns[i].wholeValue)
            whole.emplace_back(i, grid->columnWidth(i));
    }
    if (whole.empty())
        return;
    // The lambda keeps its own copy of the list, so it stays valid after this function returns.
    auto fit = [grid, whole] {
        for (const auto &[column, least] : whole)
            fitColumnToValues(grid, grid->horizontalHeader(), column, least);
        growWindowToColumns(grid);
    };
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, fit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, grid,
        [grid, whole](const QModelIndex &from, const QModelIndex &to) {
            // Only a value wider than its column makes it grow.
            for (const auto &[column, least] : whole) {
                // Only rows and columns inside the changed range are measured.
                if (column < from.column() || column > to.column())
                    continue;
                const QFontMetrics metrics(grid->font());
                for (int r = from.row(); r <= to.row(); ++r) {
                    const QString text = grid->model()->index(r, column).data().toString();
                    // The 10 px margin matches the one added to the initial widths.
                    if (metrics.horizontalAdvance(text) + 10 > grid->columnWidth(column)) {
                        fitColumnToValues(grid, grid->horizontalHeader(), column, least);
                        growWindowToColumns(grid);
                        break;
                    }
                }
            }
        });
}

bool postEdit(QTableView *grid)
{
    // The refused date is tested first, so a bad date is never committed and the caller stops.
    if (QLineEdit *refused = EditTableDelegate::refusedDateEditor(grid)) {
        if (auto *delegate = qobject_cast<EditTableDelegate *>(grid->itemDelegate()))
            delegate->refuse(refused);
        return false;
    }
    // With no editor open there is nothing to post, and the caller may go on.
    QWidget *editor = grid->indexWidget(grid->currentIndex());
    if (!editor)
        return true;
    // commitData and closeEditor are protected slots of QAbstractItemView, so they are called
    // through the meta-object. commitData hands the text to the model's setData, and closeEditor
    // then removes the editor.
    QMetaObject::invokeMethod(grid, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, editor));
    QMetaObject::invokeMethod(grid, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget *, editor),
        Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    return true;
}

int currentTableRow(const QTableView *grid)
{
    const auto *model = qobject_cast<const EditTableModel *>(grid->model());
    if (!model)
        return -1;
    const QModelIndex current = grid->currentIndex();
    // The grid row is mapped through the model's view, so callers get a table row even after a
    // filter.
    return current.isValid() ? model->tableRow(current.row()) : -1;
}

} // namespace mirax::mapping
