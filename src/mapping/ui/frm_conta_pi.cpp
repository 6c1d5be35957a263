/*
 * Builds two dialogs on RelationDialog that edit the DT_INSERIR date of accounts: one over the
 * accounting plan (AccountDates), filtered by account text, and one over bank accounts
 * (BankAccountDates), applied per entity chosen in a combo box. Each lays out a date box with an
 * "Alterar Todas" button, a grid attached through attachGrid, and Save/Back buttons. Every handler
 * that reads or rewrites the table first calls postEdit, so a date still being typed is stored, or
 * refused with the cell left in edit. The handler then calls its relations object and refreshes
 * the grid.
 */
#include "mapping/ui/frm_conta_pi.h"

#include "base/typed_date.h"
#include "mapping/ui/edit_grid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace mirax::mapping {

namespace {

QLineEdit *makeDateEdit(QWidget *parent)
{
    // A plain line editor without the grid's validator: the text is only parsed when Alterar Todas
    // is pressed.
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("EvDateEdit1"));
    edit->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    edit->setInputMask(QString());
    // Ten characters fit dd/mm/yyyy exactly.
    edit->setMaxLength(10);
    return edit;
}

// "Alterar Todas" with its explanatory texts.
QGroupBox *dateBox(QWidget *parent, QLineEdit *&edit, QPushButton *button)
{
    // The edit pointer is an out-parameter, so the caller's member points at the new editor. The
    // button passed in is laid out beside it.
    auto *box = new QGroupBox(parent);
    box->setObjectName(QStringLiteral("GroupBoxData"));
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(
        new QLabel(QStringLiteral("Selecione a Referência que Deseja Importar no SAGRES"), box));
    auto *row = new QHBoxLayout;
    edit = makeDateEdit(box);
    row->addWidget(edit);
    row->addWidget(button);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addWidget(
        new QLabel(QStringLiteral("Altere a Coluna Data de Acordo com a Refêrencia que"), box));
    layout->addWidget(
        new QLabel(QStringLiteral("Deseja que Conta seja Exportada para o SAGRES."), box));
    return box;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TfrmContaContabilPI::TfrmContaContabilPI(const MappingContext &context, QWidget *parent)
    : RelationDialog(context, parent)
    , m_relations(*context.connection)
{
    setObjectName(QStringLiteral("frmContaContabilPI"));
    // The title and the other visible strings are kept as the user sees them.
    setWindowTitle(QStringLiteral("Acerta Elenco Contábil para Exportar para o  SAGRES"));
    resize(760, 560);

    edConta = new QLineEdit(this);
    edConta->setObjectName(QStringLiteral("edConta"));
    Button1 = makeButton(QStringLiteral("Button1"), QStringLiteral("Filtrar Conta"));
    Button2 = makeButton(QStringLiteral("Button2"), QStringLiteral("Alterar Todas"));
    QGroupBox *dates = dateBox(this, EvDateEdit1, Button2);

    wwDBGrid1 = new QTableView(this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    // Read before attachGrid so that the computed column below can capture a pointer to
    // m_relations, which lives as long as the dialog.
    EditTable &t = m_relations.table();
    // GridColumn fields in order: field, title, width in characters, width in pixels, editable,
    // check box, computed text, whole value. Only the date column is editable.
    AccountDates *r = &m_relations;
    // TITCO and D_C belong to the accounting plan: shown, never edited here.
    attachGrid(wwDBGrid1, t,
        {{QStringLiteral("DT_INSERIR"), QStringLiteral("DATA"), 12, 0, true, false, {}, true},
            {{}, QStringLiteral("CONTA"), 15, 0, false, false,
                [r](int row) { return r->conta(row); }, true},
            {QStringLiteral("TITCO"), QStringLiteral("TITCO"), 69, 0, false, false, {}},
            {QStringLiteral("D_C"), QStringLiteral("D_C"), 1, 0, false, false, {}}});

    btnOK = makeButton(QStringLiteral("btnOK"), QStringLiteral("&Salvar"));
    btncancelar = makeButton(QStringLiteral("btncancelar"), QStringLiteral("&Voltar"));

    auto *filter = new QHBoxLayout;
    filter->addWidget(edConta);
    filter->addWidget(Button1);
    filter->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btncancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filter);
    layout->addWidget(dates);
    layout->addWidget(wwDBGrid1, 1);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TfrmContaContabilPI::Button1Click);
    // Enter in the account field filters as the button does.
    connect(edConta, &QLineEdit::returnPressed, this, &TfrmContaContabilPI::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmContaContabilPI::Button2Click);
    connect(btnOK, &QPushButton::clicked, this, &TfrmContaContabilPI::btnOKClick);
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmContaContabilPI::FormShow()
{
    // The load runs inside guarded, and the model is reset afterwards whatever the load did, so
    // the grid never shows rows from before.
    guarded([this] { m_relations.load(); });
    model()->refresh();
    firstRow();
}

void TfrmContaContabilPI::Button1Click()
{
    // A refused date in the grid stops the filter, so the user first mends the cell or leaves it
    // with Esc.
    if (!postEdit(wwDBGrid1))
        return;
    m_relations.filtrar(edConta->text());
    model()->refresh();
    // After a filter the current row is moved to the first visible one.
    firstRow();
}

void TfrmContaContabilPI::Button2Click()
{
    if (!postEdit(wwDBGrid1))
        return;
    // The typed text goes through parseTypedDate. When alterarTodas refuses, focus returns to the
    // date field and the grid is left as it was.
    if (!m_relations.alterarTodas(parseTypedDate(EvDateEdit1->text()), *m_context.messenger)) {
        EvDateEdit1->setFocus();
        return;
    }
    refreshGrid();
}

void TfrmContaContabilPI::btnOKClick()
{
    if (!postEdit(wwDBGrid1))
        return;
    // The grid is refreshed after the save whatever the save did inside guarded, so it shows the
    // table as it now stands.
    guarded([this] { m_relations.salvar(*m_context.messenger); });
    refreshGrid();
}

// ---------------------------------------------------------------------------------------------

TfrmContaCorrentePI::TfrmContaCorrentePI(const MappingContext &context, QWidget *parent)
    : RelationDialog(context, parent)
    , m_relations(*context.connection)
{
    setObjectName(QStringLiteral("frmContaCorrentePI"));
    setWindowTitle(QStringLiteral("Acerta Conta Corrente para Exportar para o  SAGRES"));
    resize(820, 560);

    pNome = makeTitle(QStringLiteral("pNome"), QStringLiteral("   Relação de Contas Corrente"));
    auto *entityBox = new QGroupBox(QStringLiteral(" Selecione a Entidade"), this);
    entityBox->setObjectName(QStringLiteral("GroupBox1"));
    cboEnt = new QComboBox(entityBox);
    cboEnt->setObjectName(QStringLiteral("cboEnt"));
    BitAplicar = makeButton(QStringLiteral("BitAplicar"), QStringLiteral("Aplicar"));
    auto *entityLayout = new QHBoxLayout(entityBox);
    entityLayout->addWidget(cboEnt, 1);
    entityLayout->addWidget(BitAplicar);

    Button2 = makeButton(QStringLiteral("Button2"), QStringLiteral("Alterar Todas"));
    QGroupBox *dates = dateBox(this, EvDateEdit1, Button2);

    wwDBGrid1 = new QTableView(this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    // The bank-account grid: every column after the date is a read-only code, and all but the
    // entity name grow to show their values whole.
    attachGrid(wwDBGrid1, m_relations.table(),
        {{QStringLiteral("DT_INSERIR"), QStringLiteral("DATA"), 12, 0, true, false, {}, true},
            {QStringLiteral("CONTA"), QStringLiteral("CONTA"), 9, 0, false, false, {}, true},
            {QStringLiteral("BANCO"), QStringLiteral("BC"), 3, 0, false, false, {}, true},
            {QStringLiteral("AGENCIA"), QStringLiteral("AG"), 8, 0, false, false, {}, true},
            // The title tells accounts apart («BB FUNDEB 40%», «BB FUNDEB 60%»): shown whole.
            {QStringLiteral("RECUR"), QStringLiteral("TITULO"), 16, 0, false, false, {}, true},
            {QStringLiteral("BALCO"), QStringLiteral("PLANO"), 6, 0, false, false, {}, true},
            {QStringLiteral("EMPRESA"), QStringLiteral("EP"), 2, 0, false, false, {}, true},
            {QStringLiteral("NOME"), QStringLiteral("ENTIDADE"), 41, 0, false, false, {}}});

    btnOK = makeButton(QStringLiteral("btnOK"), QStringLiteral("&Salvar"));
    btncancelar = makeButton(QStringLiteral("btncancelar"), QStringLiteral("&Voltar"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btncancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pNome);
    layout->addWidget(entityBox);
    layout->addWidget(dates);
    layout->addWidget(wwDBGrid1, 1);
    layout->addLayout(buttons);

    connect(BitAplicar, &QPushButton::clicked, this, &TfrmContaCorrentePI::BitAplicarClick);
    connect(Button2, &QPushButton::clicked, this, &TfrmContaCorrentePI::Button2Click);
    connect(btnOK, &QPushButton::clicked, this, &TfrmContaCorrentePI::btnOKClick);
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmContaCorrentePI::FormShow()
{
    // The combo box is filled and set to its first entity before the load, inside the same guarded
    // call.
    guarded([this] {
        cboEnt->clear();
        cboEnt->addItems(entityItems(*m_context.connection));
        cboEnt->setCurrentIndex(0);
        m_relations.load();
    });
    model()->refresh();
    firstRow();
}

void TfrmContaCorrentePI::BitAplicarClick()
{
    // Applies the selected entity's text to the relations object; the grid is then reset and moved
    // to its first row.
    guarded([this] { m_relations.aplicar(cboEnt->currentText(), *m_context.messenger); });
    model()->refresh();
    firstRow();
}

void TfrmContaCorrentePI::Button2Click()
{
    if (!postEdit(wwDBGrid1))
        return;
    // Same date handling as the accounting-plan window: a refused date keeps the focus in the date
    // field.
    if (!m_relations.alterarTodas(parseTypedDate(EvDateEdit1->text()), *m_context.messenger)) {
        EvDateEdit1->setFocus();
        return;
    }
    refreshGrid();
}

void TfrmContaCorrentePI::btnOKClick()
{
    if (!postEdit(wwDBGrid1))
        return;
    // Save, then refresh; the posting above makes sure the last typed date is in the table first.
    guarded([this] { m_relations.salvar(*m_context.messenger); });
    refreshGrid();
}

} // namespace mirax::mapping
