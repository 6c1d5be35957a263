#pragma once
// The relationship window of extra revenues (09), extra expenditures (10) and budget revenues
// (11): the SAGRES code and the export flag of each appropriation.

#include "mapping/extra_relations.h"
#include "mapping/ui/mapping_context.h"

#include <QDialog>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;

namespace mirax::mapping {

class EditTableModel;

class TFM9 : public QDialog
{
    Q_OBJECT
public:
    using Mode = ExtraRelations::Mode;

    // The window in one of its modes: its title on pNome and only its page shown.
    TFM9(const MappingContext &context, Mode mode, QWidget *parent = nullptr);
    ~TFM9() override;

    ExtraRelations &relations() { return *m_relations; }
    Mode mode() const { return m_relations->mode(); }
    // The grid and the model of the mode's page.
    QTableView *currentGrid() const;
    EditTableModel *currentModel() const;

    QLabel *pNome = nullptr;
    QTabWidget *PAGE = nullptr;
    QWidget *tConta = nullptr;
    QWidget *tReceita = nullptr;
    QWidget *tDespesa = nullptr;
    QWidget *tabOrcamentaria = nullptr;
    QTableView *wwDBGrid1 = nullptr; // extra revenue
    QTableView *wwDBGrid2 = nullptr; // extra expenditure
    QTableView *wwDBGrid4 = nullptr; // budget revenue
    QComboBox *cboEnt = nullptr;
    QPushButton *BitAplicar = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btncancelar = nullptr;
    QPushButton *btnMarcar1 = nullptr, *btnDesmarcar1 = nullptr;
    QPushButton *btnMarcar2 = nullptr, *btnDesmarcar2 = nullptr;
    QPushButton *btnMarcar4 = nullptr, *btnDesmarcar4 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *MarcarTodososItens1 = nullptr;
    QAction *DesmarcarTodososItens1 = nullptr;

    void FormShow();
    void BitAplicarClick();
    void btnOKClick();
    void btncancelarClick();
    void MarcarClick();
    void DesmarcarClick();
    void MarcarTodososItens1Click();
    void DesmarcarTodososItens1Click();
    // F1, wherever the focus is in the window: picks the SAGRES code of the grid's current row.
    void relacionar();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    QWidget *buildPage(const QString &name, const QString &caption, const QString &suffix,
        QTableView *&grid, QPushButton *&marcar, QPushButton *&desmarcar);
    void refresh();
    void firstRow();
    bool guarded(const std::function<void()> &work);

    MappingContext m_context;
    std::unique_ptr<ExtraRelations> m_relations;
    EditTableModel *m_model = nullptr;
    bool m_shown = false;
};

} // namespace mirax::mapping
