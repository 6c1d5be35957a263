/*
 * Holds what the relationship dialogs share: error reporting around database work, one editable
 * grid bound to a table, button and title construction, a single load on the first showing, and
 * dropped edits on Voltar. A subclass calls attachGrid in its constructor, before showing, because
 * refreshGrid, firstRow and reject use the grid, model and table it records.
 */
#include "mapping/ui/relation_dialog.h"

#include "base/db/database.h"
#include "base/messages.h"
#include "mapping/ui/edit_grid.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <exception>

namespace mirax::mapping {

RelationDialog::RelationDialog(const MappingContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
}

bool RelationDialog::guarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const db::DbError &e) {
        m_context.messenger->error(QStringLiteral("Erro na Base de Dados"), e.message());
    } catch (const std::exception &e) {
        m_context.messenger->error(QStringLiteral("Erro na Base de Dados"), exceptionText(e));
    }
    return false;
}

void RelationDialog::attachGrid(QTableView *grid, EditTable &table, std::vector<GridColumn> columns)
{
    m_grid = grid;
    m_table = &table;
    m_model = new EditTableModel(table, std::move(columns), this);
    setupEditGrid(grid, m_model, m_context.messenger);
}

void RelationDialog::refreshGrid()
{
    // The index is taken before the refresh so the same cell can be restored. If the rows shrank,
    // for example row 5 with only 3 rows left, the grid goes to the first row instead.
    const QModelIndex current = m_grid->currentIndex();
    m_model->refresh();
    if (current.isValid() && current.row() < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(current.row(), current.column()));
    else
        firstRow();
}

void RelationDialog::firstRow()
{
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

QPushButton *RelationDialog::makeButton(const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(name);
    // Not auto-default, so Enter pressed in the grid never presses a button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QLabel *RelationDialog::makeTitle(const QString &name, const QString &text)
{
    auto *title = new QLabel(text, this);
    title->setObjectName(name);
    title->setFrameShape(QFrame::Panel);
    title->setFrameShadow(QFrame::Raised);
    title->setMinimumHeight(30);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    return title;
}

void RelationDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs only on the first showing; later shows do not reload.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void RelationDialog::reject()
{
    // Voltar: unsaved changes go with the window; no transaction is left open.
    if (m_table)
        m_table->discardChanges();
    QDialog::reject();
}

} // namespace mirax::mapping
