#pragma once
// What the maintenance grids share: a model over an EditTable (only its rows in view), the
// editors that keep a value within its column, and the look of the grids (alternating row
// colours, the highlight of the current cell).

#include "base/edit_table.h"
#include "base/typed_date.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class QLineEdit;
class QTableView;

namespace mirax {
class Messenger;
}

namespace mirax::mapping {

struct GridColumn
{
    QString field; // field of the table; empty for a computed column
    QString title;
    int widthChars = 0; // width in characters of the grid's font
    int widthPixels = 0; // or in pixels
    bool editable = false;
    bool checkBox = false; // an "S"/"N" field shown as a check box
    std::function<QString(int row)> computed; // text of a computed column
    // The column identifies the row (a code): it grows to show its widest value whole; the
    // width above is its least.
    bool wholeValue = false;
};

class EditTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    EditTableModel(EditTable &table, std::vector<GridColumn> columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // The table changed under the model (loaded, filtered, edited by the window).
    void refresh();

    const std::vector<GridColumn> &gridColumns() const { return m_columns; }
    int fieldOfColumn(int column) const; // -1 for a computed column
    int tableRow(int viewRow) const; // -1 outside the view
    int viewRow(int tableRow) const; // -1 when the row is filtered out
    EditTable &table() { return m_table; }

    // Edits typed into the grid go through this (the window's core); by default straight to
    // the table.
    std::function<bool(int row, int field, const QVariant &value)> setter;

private:
    EditTable &m_table;
    std::vector<GridColumn> m_columns;
};

// Keeps typed values within their field: text up to the column's length, digits for integers,
// dd/mm/yyyy or ddmmyyyy for dates. A date that is not one says "Data Inválida!" and keeps the
// cell in edit, where the user can mend it or leave it with Esc.
class EditTableDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    EditTableDelegate(Messenger *messenger, QObject *parent);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

    // The open date editor of the grid that holds a text that is not a date, or null.
    static QLineEdit *refusedDateEditor(const QTableView *grid);
    // Says the date is invalid and puts the user back into the cell.
    void refuse(QLineEdit *editor) const;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    Messenger *m_messenger;
};

// Sets the model, the delegate, the column widths and the look on a grid; messenger says
// when a typed date is not one.
void setupEditGrid(QTableView *grid, EditTableModel *model, Messenger *messenger);

// A value still being typed into the grid is stored (the row is posted). False, with the
// message said and the cell still in edit, when the value is a date that is not one: the
// caller then does nothing more.
bool postEdit(QTableView *grid);

// The current row of a grid as a row of the table, -1 when none.
int currentTableRow(const QTableView *grid);

} // namespace mirax::mapping
