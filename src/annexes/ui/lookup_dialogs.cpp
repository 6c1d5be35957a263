/*
 * Builds the three annex lookup dialogs and the helpers they share. Each dialog fills its list
 * from a lookup over the connection, keeps the rows it read and answers value() from its current
 * row: the account dialog reads grid cells, the other two read their stored rows. Enter on a list
 * accepts through EnterIsOk, and the account dialog stores the accepted account in a file-level
 * string that every instance shares for the rest of the run. The account dialog opens the
 * fund-link dialog modally to fill its group and code boxes.
 */
#include "annexes/ui/lookup_dialogs.h"

#include "annexes/annex_frame.h"
#include "base/messages.h"
#include "base/ui/column_fit.h"
#include "base/ui/window_fit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mirax::annexes::lookcolors {
// Each call builds a new colour; the lists take them through palettes and the fund-link groups
// through item brushes.
QColor oddRow()
{
    return QColor(0xEF, 0xEF, 0xE6);
}
QColor evenRow()
{
    return QColor(0xF7, 0xF7, 0xEF);
}
QColor selected()
{
    return QColor(0xF7, 0xDE, 0x9C);
}
QColor title()
{
    return QColor(0x33, 0x62, 0x73);
}
} // namespace mirax::annexes::lookcolors

namespace mirax::annexes {

namespace {

// A read-only list of whole rows in the lookups' colours.
QTableWidget *resultList(QWidget *parent, const QStringList &titles)
{
    auto *t = new QTableWidget(parent);
    t->setColumnCount(int(titles.size()));
    t->setHorizontalHeaderLabels(titles);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    // Base paints the odd rows and AlternateBase the even ones only because alternating colours
    // are switched on below.
    QPalette p = t->palette();
    p.setColor(QPalette::Base, lookcolors::oddRow());
    p.setColor(QPalette::AlternateBase, lookcolors::evenRow());
    p.setColor(QPalette::Highlight, lookcolors::selected());
    p.setColor(QPalette::HighlightedText, Qt::black);
    t->setPalette(p);
    t->setAlternatingRowColors(true);
    return t;
}

// The table owns the new item and drops whatever item was in that cell; right alignment is used
// for the money columns.
void setCell(QTableWidget *t, int r, int c, const QString &text, bool right = false)
{
    auto *item = new QTableWidgetItem(text);
    if (right)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setItem(r, c, item);
}

QPushButton *okButton(QDialog *d, const QString &text)
{
    auto *b = new QPushButton(text, d);
    // accept is virtual, so a dialog that overrides it (the account lookup) runs its own version
    // from this button.
    QObject::connect(b, &QPushButton::clicked, d, &QDialog::accept);
    return b;
}

QPushButton *backButton(QDialog *d, const QString &text)
{
    auto *b = new QPushButton(text, d);
    QObject::connect(b, &QPushButton::clicked, d, &QDialog::reject);
    return b;
}

// Enter on a list acts as OK (a double click too).
class EnterIsOk : public QObject
{
public:
    // Parented to the dialog, the filter is deleted with it; each dialog installs one on its list.
    EnterIsOk(QDialog *d)
        : QObject(d)
        , m_d(d)
    {
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                // Returning true consumes the key, so the list does not also act on it.
                m_d->accept();
                return true;
            }
        }
        return false;
    }

private:
    QDialog *m_d;
};

// Formats with a comma for decimals and dots between thousands: 1234567.891 gives "1234567,89",
// the comma sits at 7, dots go in at 4 and then 1, giving "1.234.567,89".
QString money(double v)
{
    QString s = QString::number(std::abs(v), 'f', 2);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    // Dots are inserted from the right, so each insertion leaves the earlier positions still
    // correct.
    int i = int(s.indexOf(QLatin1Char(','))) - 3;
    for (; i > 0; i -= 3)
        s.insert(i, QLatin1Char('.'));
    // A minus is added only below -0.004, so a tiny negative such as -0.001 prints as "0,00" with
    // no sign.
    return (v < -0.004 ? QStringLiteral("-") : QString()) + s;
}

// Shared by every TFrmpesqconta for the run; set on each accept, read when a new dialog opens and
// by lastAccount().
QString lastChosenAccount;

} // namespace

// ---------------------------------------------------------------- fund links

TFrmPesquisaVinculo::TFrmPesquisaVinculo(
    db::Connection &connection, Messenger &messenger, QWidget *owner)
    : QDialog(owner)
    , m_conn(connection)
    , m_messenger(messenger)
{
    setObjectName(QStringLiteral("FrmPesquisaVinculo"));
    setWindowTitle(QStringLiteral("Pesquisa de Vínculos"));
    resize(520, 480);
    auto *layout = new QVBoxLayout(this);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(19);
    TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette p = TreeView1->palette();
    p.setColor(QPalette::Base, lookcolors::oddRow());
    p.setColor(QPalette::Highlight, lookcolors::selected());
    p.setColor(QPalette::HighlightedText, Qt::black);
    TreeView1->setPalette(p);
    layout->addWidget(TreeView1, 1);
    CHECK = new QCheckBox(QStringLiteral("Só Vinculos com ficha ou conta"), this);
    CHECK->setObjectName(QStringLiteral("CHECK"));
    CHECK->setChecked(true);
    auto *bar = new QHBoxLayout;
    bar->addWidget(CHECK);
    bar->addStretch();
    QPushButton *ok = okButton(this, QStringLiteral("Ok"));
    ok->setDefault(true);
    bar->addWidget(ok);
    bar->addWidget(backButton(this, QStringLiteral("Voltar")));
    layout->addLayout(bar);

    // Each click on the box reloads the tree with or without the codes lacking a record or
    // account.
    connect(CHECK, &QCheckBox::clicked, this, &TFrmPesquisaVinculo::load);
    connect(
        TreeView1, &QTreeWidget::currentItemChanged, this, &TFrmPesquisaVinculo::selectionChanged);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // A click on a group picks its first code.
        if (item && item->childCount() > 0)
            TreeView1->setCurrentItem(item->child(0));
    });
    // Only a code accepts on a double click; a double click on a group does not.
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item && item->childCount() == 0)
            accept();
    });
    // Enter accepts whatever is current, a group included; value() then gives the last code
    // picked, or the first row.
    TreeView1->installEventFilter(new EnterIsOk(this));
    load();
}

void TFrmPesquisaVinculo::load()
{
    m_rows = loadFundLinks(m_conn, CHECK->isChecked());
    // The first row counts as current after each load, so value() answers even if no code was
    // clicked.
    m_current = m_rows.empty() ? -1 : 0;
    // Signals are blocked while the tree is rebuilt, so clearing it does not call selectionChanged
    // with no current item and show the warning.
    const QSignalBlocker block(TreeView1);
    TreeView1->clear();
    QFont bold = TreeView1->font();
    bold.setBold(true);
    bold.setFamily(QStringLiteral("Arial"));
    for (const FundLinkGroup &g : fundLinkTree(m_rows)) {
        auto *root = new QTreeWidgetItem(TreeView1, {g.text});
        root->setBackground(0, lookcolors::title());
        root->setForeground(0, Qt::white);
        root->setFont(0, bold);
        for (int r : g.rows) {
            // Each code item keeps its index into m_rows; group items keep none.
            auto *child = new QTreeWidgetItem(root, {fundLinkCodeText(m_rows[size_t(r)])});
            child->setData(0, Qt::UserRole, r);
        }
    }
    TreeView1->expandAll();
    TreeView1->setFocus();
}

void TFrmPesquisaVinculo::selectionChanged()
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    // With no current item the user is told to open a group and choose a code.
    if (!item) {
        m_messenger.show(QStringLiteral("Atenção"),
            QStringLiteral("Clique duas vezes sobre o grupo e escolha o vínculo!"),
            MessageIcon::None);
        TreeView1->setFocus();
        return;
    }
    // Groups carry no index, so choosing one leaves the previous code as current.
    if (item->childCount() == 0 && item->data(0, Qt::UserRole).isValid())
        m_current = item->data(0, Qt::UserRole).toInt();
}

QString TFrmPesquisaVinculo::value(const QString &column) const
{
    // An empty load leaves m_current at -1, so every column is empty.
    if (m_current < 0 || size_t(m_current) >= m_rows.size())
        return QString();
    const FundLinkRow &r = m_rows[size_t(m_current)];
    // Names are compared in upper case, so "vinGRUPONOME" matches VINGRUPONOME.
    const QString c = column.toUpper();
    if (c == QLatin1String("VINGRUPO"))
        return r.vingrupo;
    if (c == QLatin1String("VINCODIGO"))
        return r.vincodigo;
    if (c == QLatin1String("VINCODIGONOME"))
        return r.vincodigonome;
    if (c == QLatin1String("VINGRUPONOME"))
        return r.vingruponome;
    return QString();
}

// ---------------------------------------------------------------- bank accounts

TFrmpesqconta::TFrmpesqconta(
    db::Connection &connection, Messenger &messenger, const Entity &entity, QWidget *owner)
    : QDialog(owner)
    , m_conn(connection)
    , m_messenger(messenger)
    , m_entity(entity)
{
    setObjectName(QStringLiteral("Frmpesqconta"));
    setWindowTitle(
        entityCaption(QStringLiteral("Pesquisa de contas    Conta Bancária - "), entity));
    resize(900, 560);
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(QStringLiteral("PREENCHA O CAMPO DESEJADO E PRESSIONE <ENTER> PARA "
                                           "LOCALIZAR OU CLIQUE NO BOTÃO <PROCURAR>"),
        this);
    note->setStyleSheet(QStringLiteral("color: white; background: #008080; padding: 3px;"));
    layout->addWidget(note);
    auto *search = new QGridLayout;
    // Each box gets its label above it in the same column; max caps the text length.
    auto edit = [&](const QString &name, const QString &label, int max, int col) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(max);
        // Room for every character the box takes, whatever the fund-link names beside it.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(max, QLatin1Char('0')))
            + e->fontMetrics().averageCharWidth() * 2);
        search->addWidget(new QLabel(label, this), 0, col);
        search->addWidget(e, 1, col);
        return e;
    };
    EDITCONTA = edit(QStringLiteral("EDITCONTA"), QStringLiteral("N Conta"), 16, 0);
    editRECUR = edit(QStringLiteral("editRECUR"), QStringLiteral("Recurso"), 20, 1);
    editbanco = edit(QStringLiteral("editbanco"), QStringLiteral("N Banco"), 3, 2);
    edbalco = edit(QStringLiteral("edbalco"), QStringLiteral("Cod Patrim."), 6, 3);
    ENS = new QListWidget(this);
    ENS->setObjectName(QStringLiteral("ENS"));
    ENS->setMaximumHeight(70);
    search->addWidget(ENS, 0, 4, 3, 1);
    auto *vin = new QGroupBox(QStringLiteral("Vinc Receita/Despesa"), this);
    auto *vl = new QGridLayout(vin);
    edVingrupo = new QLineEdit(vin);
    edVingrupo->setObjectName(QStringLiteral("edVingrupo"));
    edVingrupo->setMaxLength(3);
    edVinCodigo = new QLineEdit(vin);
    edVinCodigo->setObjectName(QStringLiteral("edVinCodigo"));
    edVinCodigo->setMaxLength(3);
    LGRUPO = new QLabel(vin);
    LCODIGO = new QLabel(vin);
    for (QLabel *name : {LGRUPO, LCODIGO}) {
        // A long name wraps in its own room instead of taking it from the search boxes.
        name->setWordWrap(true);
        name->setFixedWidth(name->fontMetrics().averageCharWidth() * 28);
    }
    for (QLineEdit *e : {edVingrupo, edVinCodigo})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
    auto *btnconsultaPre = new QPushButton(QStringLiteral("..."), vin);
    btnconsultaPre->setObjectName(QStringLiteral("btnconsultaPre"));
    btnconsultaPre->setToolTip(QStringLiteral("Consulta tabela de Vinculos"));
    vl->addWidget(new QLabel(QStringLiteral("Grupo"), vin), 0, 0);
    vl->addWidget(edVingrupo, 0, 1);
    vl->addWidget(LGRUPO, 0, 2);
    vl->addWidget(btnconsultaPre, 0, 3);
    vl->addWidget(new QLabel(QStringLiteral("Codigo"), vin), 1, 0);
    vl->addWidget(edVinCodigo, 1, 1);
    vl->addWidget(LCODIGO, 1, 2);
    search->addWidget(vin, 0, 5, 3, 1);
    auto *procurar = new QPushButton(QStringLiteral("&Procurar"), this);
    search->addWidget(procurar, 1, 6);
    layout->addLayout(search);

    gridpesquisa = resultList(this, bankAccountListColumns());
    gridpesquisa->setObjectName(QStringLiteral("gridpesquisa"));
    // The header palette taken before the style sheet is set back on the header afterwards.
    QPalette hp = gridpesquisa->horizontalHeader()->palette();
    gridpesquisa->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: #336273; color: white; font-family: "
                       "Arial; }"));
    gridpesquisa->horizontalHeader()->setPalette(hp);
    // Built-in sorting stays off, so fill writes rows in m_rows order; a header click sorts once,
    // by hand.
    gridpesquisa->setSortingEnabled(false);
    layout->addWidget(gridpesquisa, 1);
    auto *bar = new QHBoxLayout;
    auto *novo = new QPushButton(QStringLiteral("&Novo"), this);
    novo->setToolTip(QStringLiteral("Cadastrar Nova Conta Corrente"));
    bar->addWidget(novo);
    bar->addStretch();
    bar->addWidget(okButton(this, QStringLiteral("&Ok")));
    bar->addWidget(backButton(this, QStringLiteral("&Voltar")));
    layout->addLayout(bar);

    const QStringList types = bankAccountTypes(m_conn, m_entity);
    // Types are added before the itemChanged connection below, so setting them unchecked here
    // starts no search.
    for (const QString &t : types) {
        auto *item = new QListWidgetItem(t, ENS);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    connect(procurar, &QPushButton::clicked, this, &TFrmpesqconta::Procurar);
    for (QLineEdit *e : {EDITCONTA, editRECUR, editbanco, edbalco, edVingrupo, edVinCodigo})
        connect(e, &QLineEdit::returnPressed, this, &TFrmpesqconta::Procurar);
    // Checking or unchecking a type searches again at once.
    connect(ENS, &QListWidget::itemChanged, this, &TFrmpesqconta::Procurar);
    connect(btnconsultaPre, &QPushButton::clicked, this, &TFrmpesqconta::btnconsultaPreClick);
    // A name belongs to the code it was picked with: once the code is typed over, it goes.
    connect(edVingrupo, &QLineEdit::textEdited, LGRUPO, &QLabel::clear);
    connect(edVinCodigo, &QLineEdit::textEdited, LCODIGO, &QLabel::clear);
    // A group typed that does not exist brings a warning and opens the fund-link lookup.
    connect(edVingrupo, &QLineEdit::editingFinished, this, [this] {
        const QString g = edVingrupo->text().trimmed();
        if (!g.isEmpty() && !fundGroupExists(m_conn, g)) {
            m_messenger.show(QStringLiteral("Atenção"), missingFundGroupText(g), MessageIcon::None);
            btnconsultaPreClick();
        }
    });
    connect(edVinCodigo, &QLineEdit::editingFinished, this, [this] {
        const QString c = edVinCodigo->text().trimmed();
        // The code is checked against the group currently in its box.
        if (!c.isEmpty() && !fundCodeExists(m_conn, edVingrupo->text().trimmed(), c)) {
            m_messenger.show(QStringLiteral("Atenção"),
                missingFundCodeText(edVingrupo->text().trimmed(), c), MessageIcon::None);
            btnconsultaPreClick();
        }
    });
    connect(gridpesquisa, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    gridpesquisa->installEventFilter(new EnterIsOk(this));
    // A click on a column title orders the rows by that column.
    connect(gridpesquisa->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        // Sorting is always ascending; afterwards grid rows no longer follow m_rows order, which
        // value() allows for by reading cells.
        gridpesquisa->sortItems(c);
        gridpesquisa->horizontalHeader()->setSortIndicatorShown(true);
        gridpesquisa->horizontalHeader()->setSortIndicator(c, Qt::AscendingOrder);
        gridpesquisa->selectRow(0);
    });

    // Every account of the entity, the one chosen last made current.
    BankAccountSearch all;
    all.entity = m_entity;
    // This first search, with only the entity set, runs outside any try block, unlike the one in
    // Procurar.
    m_rows = searchBankAccounts(m_conn, all);
    fill();
    // Grid rows still match m_rows here, since fill writes them in order; with no match, the row 0
    // fill selected stays current.
    for (int r = 0; r < int(m_rows.size()); ++r) {
        if (!lastChosenAccount.isEmpty() && m_rows[size_t(r)].text("CONTA") == lastChosenAccount) {
            gridpesquisa->selectRow(r);
            break;
        }
    }
    gridpesquisa->setFocus();
}

void TFrmpesqconta::fill()
{
    const QStringList cols = bankAccountListColumns();
    gridpesquisa->setRowCount(int(m_rows.size()));
    for (int r = 0; r < int(m_rows.size()); ++r) {
        for (int c = 0; c < cols.size(); ++c) {
            // DEBIT, CREDI and SALDO are shown through money() and right-aligned; every other
            // column is shown as text.
            const bool isMoney = cols[c] == QLatin1String("DEBIT")
                || cols[c] == QLatin1String("CREDI") || cols[c] == QLatin1String("SALDO");
            setCell(gridpesquisa, r, c,
                isMoney ? money(m_rows[size_t(r)].amount(cols[c]))
                        : m_rows[size_t(r)].text(cols[c]),
                isMoney);
        }
    }
    // Every column shows its whole values and its whole title, with room at the title's right
    // end for the sort mark; the window widens until the last column is in sight.
    QHeaderView *header = gridpesquisa->horizontalHeader();
    QFont titleFont(QStringLiteral("Arial"));
    // pointSizeF is -1 for a font set in pixels, so the Arial font then keeps its default size.
    if (header->font().pointSizeF() > 0)
        titleFont.setPointSizeF(header->font().pointSizeF());
    const QFontMetrics titles(titleFont);
    for (int c = 0; c < cols.size(); ++c) {
        // The wider of the two fonts' widths plus both header margins and 20 pixels: a 40-pixel
        // title with 4-pixel margins asks for 68.
        const int title = std::max(titles.horizontalAdvance(cols[c]),
                              header->fontMetrics().horizontalAdvance(cols[c]))
            + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 20;
        fitColumnToValues(gridpesquisa, header, c, title);
    }
    growWindowToColumns(gridpesquisa);
    if (!m_rows.empty())
        gridpesquisa->selectRow(0);
}

void TFrmpesqconta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The widening is repeated each time the dialog is shown, after the base handler.
    growWindowToColumns(gridpesquisa);
}

void TFrmpesqconta::Procurar()
{
    BankAccountSearch s;
    s.entity = m_entity;
    // The account and resource texts go to the search as typed; the other boxes are trimmed.
    s.conta = EDITCONTA->text();
    s.recur = editRECUR->text();
    s.banco = editbanco->text().trimmed();
    s.balco = edbalco->text().trimmed();
    s.vingrupo = edVingrupo->text().trimmed();
    s.vincodigo = edVinCodigo->text().trimmed();
    // Only the checked types are sent; none checked sends an empty list.
    for (int i = 0; i < ENS->count(); ++i)
        if (ENS->item(i)->checkState() == Qt::Checked)
            s.checkedTypes << ENS->item(i)->text();
    try {
        // On a database error the old rows and grid stay as they were; other exceptions are not
        // caught here.
        m_rows = searchBankAccounts(m_conn, s);
    } catch (const db::DbError &e) {
        m_messenger.error(QStringLiteral("Atenção"), e.message());
        return;
    }
    fill();
    gridpesquisa->setFocus();
}

void TFrmpesqconta::btnconsultaPreClick()
{
    // The fund-link lookup runs modally on the stack and is gone once this method returns.
    TFrmPesquisaVinculo lookup(m_conn, m_messenger, this);
    if (lookup.exec() == QDialog::Accepted) {
        // setText does not emit textEdited, so the names set below are not cleared by the
        // connections above.
        edVingrupo->setText(lookup.value(QStringLiteral("vingrupo")));
        edVinCodigo->setText(lookup.value(QStringLiteral("vincodigo")));
        LGRUPO->setText(lookup.value(QStringLiteral("vinGRUPONOME")));
        LCODIGO->setText(lookup.value(QStringLiteral("vinCODIGONOME")));
    }
    // Focus returns to the group box whether the lookup was accepted or not.
    edVingrupo->setFocus();
}

QString TFrmpesqconta::value(const QString &column) const
{
    // Reads the grid rather than m_rows, so the row shown is the one returned even after a header
    // sort; an unknown column or empty cell gives an empty string.
    const int r = gridpesquisa->currentRow();
    const int c = bankAccountListColumns().indexOf(column.toUpper());
    if (r < 0 || c < 0 || !gridpesquisa->item(r, c))
        return QString();
    return gridpesquisa->item(r, c)->text();
}

void TFrmpesqconta::accept()
{
    // Recorded before closing; with no current row this stores an empty string, which then matches
    // no row on the next opening.
    lastChosenAccount = value(QStringLiteral("CONTA"));
    QDialog::accept();
}

QString TFrmpesqconta::lastAccount()
{
    return lastChosenAccount;
}

// ---------------------------------------------------------------- units/sectors

TFrmPesqDestino::TFrmPesqDestino(db::Connection &connection, Messenger &messenger, QWidget *owner)
    : QDialog(owner)
    , m_conn(connection)
    , m_messenger(messenger)
{
    setObjectName(QStringLiteral("FrmPesqDestino"));
    setWindowTitle(QStringLiteral("Pesquisa Unidade / Setor"));
    resize(520, 460);
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral(" Opções de Pesquisa: "), this);
    auto *bl = new QHBoxLayout(box);
    // Button ids 0 to 2 are the option numbers that option(), setOption and the search use.
    m_options = new QButtonGroup(this);
    const QStringList labels {QStringLiteral("&1- Código"), QStringLiteral("&2- Começa com"),
        QStringLiteral("&3- Contém")};
    for (int i = 0; i < 3; ++i) {
        auto *rb = new QRadioButton(labels[i], box);
        m_options->addButton(rb, i);
        bl->addWidget(rb);
    }
    layout->addWidget(box);
    auto *row = new QHBoxLayout;
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setStyleSheet(QStringLiteral("background: #FFFFE1;"));
    startTypingAtFirstFreePosition(MaskEdit1);
    row->addWidget(MaskEdit1, 1);
    auto *pesquisar = new QPushButton(QStringLiteral("&Pesquisar"), this);
    row->addWidget(pesquisar);
    layout->addLayout(row);
    DBGrid1 = resultList(this, {QStringLiteral("Código"), QStringLiteral("Unidade / Setor")});
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumnWidth(0, 70);
    DBGrid1->setColumnWidth(1, 385);
    layout->addWidget(DBGrid1, 1);
    auto *bar = new QHBoxLayout;
    const QStringList nav {
        QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(nav[i], this);
        b->setFixedWidth(32);
        bar->addWidget(b);
        // i picks first, previous, next or last, clamped to the rows: with 5 rows at row 4, next
        // stays on 4.
        connect(b, &QPushButton::clicked, this, [this, i] {
            const int n = DBGrid1->rowCount();
            if (n == 0)
                return;
            // With no current row the step starts from row 0.
            const int cur = std::max(0, DBGrid1->currentRow());
            const int to = i == 0 ? 0
                : i == 1          ? std::max(0, cur - 1)
                : i == 2          ? std::min(n - 1, cur + 1)
                                  : n - 1;
            DBGrid1->selectRow(to);
        });
    }
    bar->addStretch();
    bar->addWidget(okButton(this, QStringLiteral("&OK")));
    bar->addWidget(backButton(this, QStringLiteral("&Voltar")));
    layout->addLayout(bar);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);

    connect(pesquisar, &QPushButton::clicked, this, &TFrmPesqDestino::Pesquisar);
    connect(MaskEdit1, &QLineEdit::returnPressed, this, &TFrmPesqDestino::Pesquisar);
    connect(m_options, &QButtonGroup::idClicked, this, [this](int id) {
        setOption(id);
        MaskEdit1->setFocus();
    });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { moved(); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    DBGrid1->installEventFilter(new EnterIsOk(this));

    // The option saved by the destructor is read back here, so each dialog opens with the one used
    // last.
    setOption(int(readDestinoOption()));
    MaskEdit1->setFocus();
}

TFrmPesqDestino::~TFrmPesqDestino()
{
    // The option is written when the dialog is destroyed, not when it is accepted.
    writeDestinoOption(DestinoOption(option())); // a failed write is not worth a message
}

int TFrmPesqDestino::option() const
{
    // With no button checked, checkedId is -1 and the option counts as 0.
    return std::max(0, m_options->checkedId());
}

void TFrmPesqDestino::setOption(int index)
{
    // An index with no button checks nothing, and any index but 0 clears the mask.
    if (QAbstractButton *b = m_options->button(index))
        b->setChecked(true);
    // Codes are nine digits.
    MaskEdit1->setInputMask(index == 0 ? QStringLiteral("999999999") : QString());
}

void TFrmPesqDestino::Pesquisar()
{
    // The text is read before the search and written back into the box afterwards when searching
    // by code.
    QString text = MaskEdit1->text();
    try {
        m_rows = searchDestinos(m_conn, DestinoOption(option()), text);
    } catch (const db::DbError &e) {
        m_messenger.error(QStringLiteral("Atenção"), e.message());
        return;
    }
    if (option() == 0)
        MaskEdit1->setText(text);
    // The row count follows the new results, so rows from an earlier search are dropped.
    DBGrid1->setRowCount(int(m_rows.size()));
    for (int r = 0; r < int(m_rows.size()); ++r) {
        setCell(DBGrid1, r, 0, m_rows[size_t(r)].codigo);
        setCell(DBGrid1, r, 1, m_rows[size_t(r)].descricao);
    }
    // Only the code column is fitted, to at least 70 pixels; the description keeps its set width.
    fitColumnToValues(DBGrid1, DBGrid1->horizontalHeader(), 0, 70); // the code, whole
    if (!m_rows.empty())
        DBGrid1->selectRow(0);
    // Called here too, because an empty result can leave the current cell unchanged and send no
    // change signal.
    moved();
    DBGrid1->setFocus();
}

void TFrmPesqDestino::moved()
{
    // Row 0 of 12 reads " Registro 1 de 12"; with no current row it reads 0.
    StatusBar1->showMessage(QStringLiteral(" Registro %1 de %2")
                                .arg(DBGrid1->currentRow() + 1)
                                .arg(DBGrid1->rowCount()));
}

QString TFrmPesqDestino::value(const QString &column) const
{
    const int r = DBGrid1->currentRow();
    // The grid is never sorted here, so a grid row indexes m_rows directly.
    if (r < 0 || size_t(r) >= m_rows.size())
        return QString();
    const QString c = column.toUpper();
    if (c == QLatin1String("CODIGO"))
        return m_rows[size_t(r)].codigo;
    if (c == QLatin1String("DESCRICAO"))
        return m_rows[size_t(r)].descricao;
    return QString();
}

} // namespace mirax::annexes
