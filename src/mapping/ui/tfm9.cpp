/*
 * Runs the relationship window for extra revenues, extra expenditures or budget revenues, with one
 * mode per window chosen at construction. The constructor creates all four tabs but shows only the
 * mode's page, and it binds one EditTableModel over the ExtraRelations table to that page's grid
 * alone; currentGrid finds that grid from the mode. The window loads once on the first showing.
 * Aplicar reloads for the chosen entity, Salvar commits the cell editor and saves, F1 picks a
 * SAGRES code for the current row, and Voltar drops unsaved changes. Errors from the relations are
 * reported by guarded, which also redraws the grid.
 */
#include "mapping/ui/tfm9.h"

#include "base/db/database.h"
#include "base/messages.h"
#include "mapping/ui/edit_grid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace mirax::mapping {

namespace {

// Each mode has its own column set. Any mode not handled in the switch, ReceitaOrcamentaria
// included, gets the five columns after it. Column 1 is PLANO TCE in all three sets, and firstRow
// relies on that.
std::vector<GridColumn> gridColumns(ExtraRelations::Mode mode, const EditTable &table)
{
    // The BALCO column has no field of its own. It is computed for each row from BALCO and EMPRESA
    // through balcoEmpresa, reading the table captured by reference.
    auto balcoEmp = [&table](int row) {
        return balcoEmpresa(
            table.text(row, QStringLiteral("BALCO")), table.value(row, QStringLiteral("EMPRESA")));
    };
    switch (mode) {
    case ExtraRelations::Mode::ReceitaExtra:
        return {{QStringLiteral("EXP_TCE"), QStringLiteral("TCE"), 4, 0, true, true, {}},
            {QStringLiteral("BALCO_TCE"), QStringLiteral("PLANO TCE"), 15, 0, true, false, {},
                true},
            {{}, QStringLiteral("BALCO"), 9, 0, false, false, balcoEmp, true},
            {QStringLiteral("FICHA"), QStringLiteral("FICHA"), 6, 0, false, false, {}, true},
            {QStringLiteral("NOMRE"), QStringLiteral("NOME RECEITA"), 50, 0, false, false, {}},
            {QStringLiteral("CODRE"), QStringLiteral("COD RECEITA"), 13, 0, false, false, {},
                true}};
    case ExtraRelations::Mode::DespesaExtra:
        return {{QStringLiteral("EXP_TCE"), QStringLiteral("TCE"), 4, 0, true, true, {}},
            {QStringLiteral("BALCO_TCE"), QStringLiteral("PLANO TCE"), 15, 0, true, false, {},
                true},
            {{}, QStringLiteral("BALCO"), 9, 0, false, false, balcoEmp, true},
            {QStringLiteral("FICHA"), QStringLiteral("FICHA"), 6, 0, false, false, {}, true},
            {QStringLiteral("NOME"), QStringLiteral("NOME"), 50, 0, false, false, {}},
            {QStringLiteral("CODLO"), QStringLiteral("COD DESPESA"), 13, 0, false, false, {},
                true}};
    case ExtraRelations::Mode::ReceitaOrcamentaria:
        break;
    }
    return {{QStringLiteral("EXP_TCE"), QStringLiteral("TCE"), 4, 0, true, true, {}},
        {QStringLiteral("BALCO_TCE"), QStringLiteral("PLANO TCE"), 19, 0, true, false, {}, true},
        {QStringLiteral("CODRE"), QStringLiteral("COD RECEITA"), 13, 0, false, false, {}, true},
        {QStringLiteral("FICHA"), QStringLiteral("FICHA"), 8, 0, false, false, {}, true},
        {QStringLiteral("NOMRE"), QStringLiteral("NOME RECEITA"), 53, 0, false, false, {}}};
}

} // namespace

// Needs context.connection to be set, because the relations are built on it here together with the
// data folder.
TFM9::TFM9(const MappingContext &context, Mode mode, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_relations(std::make_unique<ExtraRelations>(*context.connection, mode, context.dataFolder))
{
    setObjectName(QStringLiteral("FM9"));
    setWindowTitle(QStringLiteral("9. Relacionamento Receita Extra"));
    resize(760, 520);

    pNome = new QLabel(this);
    pNome->setObjectName(QStringLiteral("pNome"));
    pNome->setFrameShape(QFrame::Panel);
    pNome->setFrameShadow(QFrame::Raised);
    pNome->setMinimumHeight(30);
    QFont bold = pNome->font();
    bold.setBold(true);
    pNome->setFont(bold);

    auto *entityBox = new QGroupBox(QStringLiteral(" Selecione a Entidade"), this);
    entityBox->setObjectName(QStringLiteral("GroupBox1"));
    cboEnt = new QComboBox(entityBox);
    cboEnt->setObjectName(QStringLiteral("cboEnt"));
    cboEnt->setEditable(false);
    BitAplicar = new QPushButton(QStringLiteral("Aplicar"), entityBox);
    BitAplicar->setObjectName(QStringLiteral("BitAplicar"));
    auto *entityLayout = new QHBoxLayout(entityBox);
    entityLayout->addWidget(cboEnt, 1);
    entityLayout->addWidget(BitAplicar);

    PAGE = new QTabWidget(this);
    PAGE->setObjectName(QStringLiteral("PAGE"));
    // The CONTA tab is created empty and is hidden below, whatever the mode.
    tConta = new QWidget;
    tConta->setObjectName(QStringLiteral("tConta"));
    PAGE->addTab(tConta, QStringLiteral("CONTA"));
    tReceita = buildPage(QStringLiteral("tReceita"), QStringLiteral("FICHA DE RECEITA"),
        QStringLiteral("1"), wwDBGrid1, btnMarcar1, btnDesmarcar1);
    tDespesa = buildPage(QStringLiteral("tDespesa"), QStringLiteral("FICHA DE DESPESA"),
        QStringLiteral("2"), wwDBGrid2, btnMarcar2, btnDesmarcar2);
    tabOrcamentaria
        = buildPage(QStringLiteral("tabOrcamentaria"), QStringLiteral("RECEITA ORÇAMENTÁRIA"),
            QStringLiteral("4"), wwDBGrid4, btnMarcar4, btnDesmarcar4);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid2->setObjectName(QStringLiteral("wwDBGrid2"));
    wwDBGrid4->setObjectName(QStringLiteral("wwDBGrid4"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MarcarTodososItens1 = PopupMenu1->addAction(QStringLiteral("Marcar Todos os Itens"));
    MarcarTodososItens1->setObjectName(QStringLiteral("MarcarTodososItens1"));
    DesmarcarTodososItens1 = PopupMenu1->addAction(QStringLiteral("Desmarcar Todos os Itens"));
    DesmarcarTodososItens1->setObjectName(QStringLiteral("DesmarcarTodososItens1"));

    auto *hints = new QLabel(
        QStringLiteral("Setas de Direção = Navegação     F1 - para Relacionar PLANO TCE "), this);
    hints->setObjectName(QStringLiteral("lblHint"));

    btnOK = new QPushButton(QStringLiteral("&Salvar"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btncancelar = new QPushButton(QStringLiteral("&Voltar"), this);
    btncancelar->setObjectName(QStringLiteral("btncancelar"));
    for (QPushButton *b : {btnOK, btncancelar, BitAplicar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(hints, 1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btncancelar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(pNome);
    layout->addWidget(entityBox);
    layout->addWidget(PAGE, 1);
    layout->addLayout(buttons);

    // The mode: its title, and only its page.
    pNome->setText(m_relations->title());
    // ReceitaExtra maps to tReceita, DespesaExtra to tDespesa, and anything else to
    // tabOrcamentaria, matching currentGrid.
    QWidget *page = mode == Mode::ReceitaExtra ? tReceita
        : mode == Mode::DespesaExtra           ? tDespesa
                                               : tabOrcamentaria;
    // Every tab except the mode's is hidden, tConta included.
    for (QWidget *w : {tConta, tReceita, tDespesa, tabOrcamentaria})
        PAGE->setTabVisible(PAGE->indexOf(w), w == page);
    PAGE->setCurrentWidget(page);

    // Only the visible page's grid is set up with the model.
    m_model
        = new EditTableModel(m_relations->table(), gridColumns(mode, m_relations->table()), this);
    setupEditGrid(currentGrid(), m_model, m_context.messenger);

    connect(BitAplicar, &QPushButton::clicked, this, &TFM9::BitAplicarClick);
    connect(btnOK, &QPushButton::clicked, this, &TFM9::btnOKClick);
    connect(btncancelar, &QPushButton::clicked, this, &TFM9::btncancelarClick);
    // Each page's buttons go to the same slots, which act on the one table whatever page they come
    // from.
    for (QPushButton *b : {btnMarcar1, btnMarcar2, btnMarcar4})
        connect(b, &QPushButton::clicked, this, &TFM9::MarcarClick);
    for (QPushButton *b : {btnDesmarcar1, btnDesmarcar2, btnDesmarcar4})
        connect(b, &QPushButton::clicked, this, &TFM9::DesmarcarClick);
    connect(MarcarTodososItens1, &QAction::triggered, this, &TFM9::MarcarTodososItens1Click);
    connect(DesmarcarTodososItens1, &QAction::triggered, this, &TFM9::DesmarcarTodososItens1Click);
}

TFM9::~TFM9() = default;

QWidget *TFM9::buildPage(const QString &name, const QString &caption, const QString &suffix,
    QTableView *&grid, QPushButton *&marcar, QPushButton *&desmarcar)
{
    // The page is created without a parent; addTab below makes PAGE its owner.
    auto *page = new QWidget;
    page->setObjectName(name);
    grid = new QTableView(page);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested position is in viewport coordinates, so it is mapped from the viewport before
    // the menu opens there.
    connect(grid, &QTableView::customContextMenuRequested, this,
        [this, grid](const QPoint &pos) { PopupMenu1->popup(grid->viewport()->mapToGlobal(pos)); });
    marcar = new QPushButton(QStringLiteral("Marcar"), page);
    marcar->setObjectName(QStringLiteral("btnMarcar") + suffix);
    desmarcar = new QPushButton(QStringLiteral("Desmarcar"), page);
    desmarcar->setObjectName(QStringLiteral("btnDesmarcar") + suffix);
    for (QPushButton *b : {marcar, desmarcar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto *below = new QHBoxLayout;
    below->addWidget(marcar);
    below->addWidget(desmarcar);
    below->addStretch(1);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(grid, 1);
    layout->addLayout(below);
    PAGE->addTab(page, caption);
    return page;
}

QTableView *TFM9::currentGrid() const
{
    // This is the same mapping from mode to grid as the constructor's page choice; a mode not
    // listed falls through to wwDBGrid4.
    switch (m_relations->mode()) {
    case Mode::ReceitaExtra:
        return wwDBGrid1;
    case Mode::DespesaExtra:
        return wwDBGrid2;
    case Mode::ReceitaOrcamentaria:
        break;
    }
    return wwDBGrid4;
}

EditTableModel *TFM9::currentModel() const
{
    return m_model;
}

bool TFM9::guarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const db::DbError &e) {
        m_context.messenger->error(QStringLiteral("Erro na Base de Dados"), e.message());
    } catch (const std::exception &e) {
        m_context.messenger->error(QStringLiteral("Erro na Base de Dados"), exceptionText(e));
    }
    // The grid is still redrawn after a failure, so it shows the table as the failed work left it.
    refresh();
    return false;
}

void TFM9::refresh()
{
    // The cell is restored when its row still exists; otherwise the cursor goes to the first row.
    const QModelIndex current = currentGrid()->currentIndex();
    m_model->refresh();
    if (current.isValid() && current.row() < m_model->rowCount())
        currentGrid()->setCurrentIndex(m_model->index(current.row(), current.column()));
    else
        firstRow();
}

void TFM9::firstRow()
{
    // Column 1 is PLANO TCE in every mode, which is the column the F1 hint names.
    if (m_model->rowCount() > 0)
        currentGrid()->setCurrentIndex(m_model->index(0, 1));
}

void TFM9::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The load runs only on the first showing.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFM9::keyPressEvent(QKeyEvent *event)
{
    // The hint under the grid offers F1 from the moment the window opens, wherever the focus
    // is: no control of the window takes the key for itself, so it arrives here.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        relacionar();
        return;
    }
    // F1 with any modifier, such as Shift+F1, goes on to QDialog like every other key.
    QDialog::keyPressEvent(event);
}

void TFM9::FormShow()
{
    guarded([this] {
        // The entity list is rebuilt and its first entry chosen before the relations load. All of
        // this runs in one guarded call, so a failure stops the remaining steps.
        cboEnt->clear();
        cboEnt->addItems(entityItems(*m_context.connection));
        cboEnt->setCurrentIndex(0);
        m_relations->formShow(*m_context.messenger);
    });
    // The model is refreshed even after a failure, in which case guarded has already redrawn once.
    m_model->refresh();
    firstRow();
    // Focus goes to the grid so the arrow keys navigate at once.
    currentGrid()->setFocus();
}

void TFM9::BitAplicarClick()
{
    // Aplicar uses the entity text shown in the combo. Afterwards the grid restarts at its first
    // row instead of keeping the old cell.
    guarded([this] { m_relations->aplicar(cboEnt->currentText(), *m_context.messenger); });
    m_model->refresh();
    firstRow();
}

void TFM9::btnOKClick()
{
    // A cell still being edited is committed first; if that fails, nothing is saved.
    if (!postEdit(currentGrid()))
        return;
    guarded([this] { m_relations->salvar(*m_context.messenger); });
    refresh();
}

void TFM9::btncancelarClick()
{
    reject();
}

// Both Voltar and Esc come here, so both drop the unsaved edits.
void TFM9::reject()
{
    // Unsaved changes go with the window; nothing is left open on the connection.
    m_relations->table().discardChanges();
    QDialog::reject();
}

void TFM9::MarcarClick()
{
    // This only marks the rows; the change waits for Salvar, unlike the popup menu's actions.
    m_relations->markAll(true);
    refresh();
}

void TFM9::DesmarcarClick()
{
    m_relations->markAll(false);
    refresh();
}

void TFM9::MarcarTodososItens1Click()
{
    // The menu's version marks and saves at once, and then the grid restarts at the first row.
    m_relations->markAll(true);
    guarded([this] { m_relations->salvar(*m_context.messenger); });
    m_model->refresh();
    firstRow();
}

void TFM9::DesmarcarTodososItens1Click()
{
    m_relations->markAll(false);
    guarded([this] { m_relations->salvar(*m_context.messenger); });
    m_model->refresh();
    firstRow();
}

void TFM9::relacionar()
{
    QTableView *grid = currentGrid();
    // A code being typed into the row is stored first, so the picked one is not overwritten.
    if (!postEdit(grid))
        return;
    // A negative row means there is no current row, and nothing is picked.
    const int row = currentTableRow(grid);
    if (row < 0)
        return;
    // The request names the mode's list, its picker title and the status text of this row.
    PickRequest request {
        m_relations->lista(), m_relations->pickerTitle(), m_relations->statusText(row)};
    const std::optional<QString> code = pickCode(m_context, this, request);
    if (!code)
        return;
    // The picked code goes into the row, the grid is redrawn in place and focus returns to the
    // grid.
    m_relations->setCode(row, *code);
    refresh();
    grid->setFocus();
}

} // namespace mirax::mapping
