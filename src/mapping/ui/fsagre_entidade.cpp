/*
 * Shows one editable grid of accounting entities with their unit description and SAGRES code,
 * loads it on the first showing and saves it on OK. The RelationDialog frame binds the grid's
 * model to the EntityCodes table, and typed codes go back through EntityCodes::setCode. OK first
 * commits any open cell editor, then saves and redraws the grid in place.
 */
#include "mapping/ui/fsagre_entidade.h"

#include "mapping/ui/edit_grid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace mirax::mapping {

// Needs context.connection to be set, because the relations are built on it here.
TFSagreEntidade::TFSagreEntidade(const MappingContext &context, QWidget *parent)
    : RelationDialog(context, parent)
    , m_relations(*context.connection)
{
    setObjectName(QStringLiteral("FSagreEntidade"));
    setWindowTitle(QStringLiteral("Relacionamento das Entidades Contábeis (ORBE - SAGRES)"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(540, 400);

    pNome = makeTitle(QStringLiteral("pNome"),
        QStringLiteral("  Relacionamento do Códigos da Entidade com os Códigos SAGRES"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    EditTable &t = m_relations.table();
    EntityCodes *r = &m_relations;
    attachGrid(DBGrid1, t,
        {{QStringLiteral("EMPRESA"), QStringLiteral("Empresa"), 0, 58, false, false, {}, true},
            {QStringLiteral("NOME"), QStringLiteral("Descrição da Unidade"), 0, 335, false, false,
                {}},
            {QStringLiteral("CODAUDESP"), QStringLiteral("Código SAGRES"), 0, 98, true, false, {},
                true}});
    // Edits reach setCode with the row and the typed text, and the column is ignored. The captured
    // pointer stays valid because the relations live as long as the dialog.
    model()->setter
        = [r](int row, int, const QVariant &value) { return r->setCode(row, value.toString()); };
    DBGrid1->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: teal; color: white; }"));

    btnOK = makeButton(QStringLiteral("btnOK"), QStringLiteral("&OK"));
    btncancelar = makeButton(QStringLiteral("btncancelar"), QStringLiteral("&Voltar"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btncancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pNome);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TFSagreEntidade::btnOKClick);
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFSagreEntidade::FormShow()
{
    // A failed load is reported, and the model is still refreshed, so the grid shows whatever the
    // table holds.
    guarded([this] { m_relations.load(); });
    model()->refresh();
    firstRow();
}

void TFSagreEntidade::btnOKClick()
{
    // A cell still being edited is committed first; if that fails, nothing is saved.
    if (!postEdit(DBGrid1))
        return;
    guarded([this] { m_relations.salvar(*m_context.messenger); });
    refreshGrid();
}

} // namespace mirax::mapping
