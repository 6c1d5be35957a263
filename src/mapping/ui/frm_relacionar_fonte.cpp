/*
 * Builds a dialog that relates each linkage code to a code of the external tables. It shows a grid
 * whose first column holds the external code and is editable. F1 on the grid opens a code picker
 * for the current row and writes the chosen code back. Save posts any open cell edit before saving
 * through the relations object and refreshing the grid.
 */
#include "mapping/ui/frm_relacionar_fonte.h"

#include "mapping/ui/edit_grid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace mirax::mapping {

TFrmRelacionarFonte::TFrmRelacionarFonte(const MappingContext &context, QWidget *parent)
    : RelationDialog(context, parent)
    , m_relations(*context.connection)
{
    setObjectName(QStringLiteral("FrmRelacionarFonte"));
    setWindowTitle(
        QStringLiteral("Relacionamento dos Vinculos de Aplicação com a Tabelas do SAGRES"));
    resize(640, 480);

    wwDBGrid1 = new QTableView(this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    // The dialog watches the grid itself so that its eventFilter can take F1 before the grid
    // handles it.
    wwDBGrid1->installEventFilter(this);
    attachGrid(wwDBGrid1, m_relations.table(),
        {{QStringLiteral("VINCODIGO_TCE"), QStringLiteral("SAGRES"), 10, 0, true, false, {}, true},
            {QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 10, 0, false, false, {}, true},
            {QStringLiteral("DESCRICAO"), QStringLiteral("DESCRIÇÃO"), 60, 0, false, false, {}}});

    auto *hint1 = new QLabel(QStringLiteral("Setas de Direção = Navegação"), this);
    auto *hint2 = new QLabel(QStringLiteral("F1 - para Relacionar PLANO TCE "), this);
    btnOK = makeButton(QStringLiteral("btnOK"), QStringLiteral("&Salvar"));
    btncancelar = makeButton(QStringLiteral("btncancelar"), QStringLiteral("&Voltar"));

    auto *bottom = new QHBoxLayout;
    auto *hints = new QVBoxLayout;
    hints->addWidget(hint1);
    hints->addWidget(hint2);
    bottom->addLayout(hints, 1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btncancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(wwDBGrid1, 1);
    layout->addLayout(bottom);

    connect(btnOK, &QPushButton::clicked, this, &TFrmRelacionarFonte::btnOKClick);
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmRelacionarFonte::FormShow()
{
    guarded([this] { m_relations.load(); });
    model()->refresh();
    firstRow();
}

void TFrmRelacionarFonte::btnOKClick()
{
    // A refused date keeps the cell in edit and cancels the save.
    if (!postEdit(wwDBGrid1))
        return;
    guarded([this] { m_relations.salvar(*m_context.messenger); });
    refreshGrid();
}

void TFrmRelacionarFonte::relacionar()
{
    // The current grid row is mapped to a table row; with no current row nothing is picked.
    const int row = currentTableRow(wwDBGrid1);
    if (row < 0)
        return;
    // The picker is given the code list identifier "01", its heading and the row's status text; an
    // empty optional means no code was chosen and the row stays as it was.
    const std::optional<QString> code = pickCode(m_context, this,
        {QStringLiteral("01"), QStringLiteral("01 - Relação de Vinculos de Aplicação"),
            m_relations.statusText(row)});
    if (!code)
        return;
    // The code is written through the relations object rather than the model, so the grid is
    // refreshed afterwards to show it.
    m_relations.setCode(row, *code);
    refreshGrid();
}

bool TFrmRelacionarFonte::eventFilter(QObject *watched, QEvent *event)
{
    // Only F1 on the grid is taken and consumed; other keys and objects go on to the base dialog.
    if (watched == wwDBGrid1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        relacionar();
        return true;
    }
    return RelationDialog::eventFilter(watched, event);
}

} // namespace mirax::mapping
