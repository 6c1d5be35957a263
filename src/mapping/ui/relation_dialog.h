#pragma once
// The frame the small relationship windows share: the shared connection and messages, one
// editable grid over a table, Salvar and Voltar, and the first showing that loads the rows.

#include "base/edit_table.h"
#include "mapping/ui/edit_grid.h"
#include "mapping/ui/mapping_context.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTableView;

namespace mirax::mapping {

class RelationDialog : public QDialog
{
    Q_OBJECT
public:
    EditTableModel *model() const { return m_model; }

    virtual void FormShow() = 0;

protected:
    RelationDialog(const MappingContext &context, QWidget *parent);

    // Runs work; a database error is shown ("Erro na Base de Dados") and the window stays.
    bool guarded(const std::function<void()> &work);
    // Sets the grid's model over table with these columns.
    void attachGrid(QTableView *grid, EditTable &table, std::vector<GridColumn> columns);
    // The rows changed: the grid follows, keeping its position when it can.
    void refreshGrid();
    void firstRow();
    QPushButton *makeButton(const QString &name, const QString &text);
    QLabel *makeTitle(const QString &name, const QString &text);

    void showEvent(QShowEvent *event) override;
    void reject() override;

    MappingContext m_context;
    EditTable *m_table = nullptr;
    EditTableModel *m_model = nullptr;
    QTableView *m_grid = nullptr;

private:
    bool m_shown = false;
};

} // namespace mirax::mapping
