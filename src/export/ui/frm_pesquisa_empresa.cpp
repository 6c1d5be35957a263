/*
 * Provides the entity lookup dialog and the striped look its list uses. The constructor reads the
 * entities once into m_rows and adds one list row per entry in the same order. A list row's index
 * is therefore also its index in m_rows, which value() relies on to read the chosen row's fields.
 * LookupGridDelegate paints each cell's background itself and then lets the default painting draw
 * the text, while apply() sets a matching palette and header style.
 */
#include "export/ui/frm_pesquisa_empresa.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mirax::sagres {

QColor LookupGridDelegate::rowColor(int row, bool selected)
{
    // A selected or focused row gets the gold colour whatever its position.
    if (selected)
        return selectedColor();
    // Row 0 counts as odd, so rows 0, 2 and 4 get oddRowColor and rows 1, 3 and 5 get
    // evenRowColor.
    return row % 2 == 0 ? oddRowColor() : evenRowColor();
}

void LookupGridDelegate::apply(QTreeWidget *grid)
{
    QPalette pal = grid->palette();
    pal.setColor(QPalette::Base, oddRowColor());
    pal.setColor(QPalette::AlternateBase, evenRowColor());
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::HighlightedText, Qt::black);
    pal.setColor(QPalette::Highlight, selectedColor());
    grid->setPalette(pal);
    // The delegate is parented to the grid, so the grid owns it and deletes it along with itself.
    grid->setItemDelegate(new LookupGridDelegate(grid));
    grid->header()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: #336273; color: white; "
                       "font-family: Arial; padding: 2px; border: 1px solid #EFEFE6; }"));
}

void LookupGridDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Focus counts as selection here, so the row under the keyboard cursor is painted gold even
    // when it is not selected.
    const bool selected = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    painter->fillRect(option.rect, rowColor(index.row(), selected));
    QStyleOptionViewItem opt(option);
    // The cell's value is then drawn the default way, in black over our background.
    opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    opt.palette.setColor(QPalette::Text, Qt::black);
    // Clearing the background brush keeps the default painting from covering the colour filled
    // above.
    opt.backgroundBrush = Qt::NoBrush;
    QStyledItemDelegate::paint(painter, opt, index);
}

TFrmPesquisaEmpresa::TFrmPesquisaEmpresa(mirax::db::Connection &connection, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPesquisaEmpresa"));
    setWindowTitle(QStringLiteral("Pesquisa de Empresas"));
    resize(520, 360);

    gridpesquisa = new QTreeWidget(this);
    gridpesquisa->setObjectName(QStringLiteral("gridpesquisa"));
    gridpesquisa->setColumnCount(3);
    gridpesquisa->setHeaderLabels(
        {QStringLiteral("EMPRESA"), QStringLiteral("NOME"), QStringLiteral("SAGRES")});
    gridpesquisa->setRootIsDecorated(false);
    gridpesquisa->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridpesquisa->setSelectionMode(QAbstractItemView::SingleSelection);
    gridpesquisa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridpesquisa->setUniformRowHeights(true);
    gridpesquisa->setColumnWidth(0, 70);
    gridpesquisa->setColumnWidth(1, 270);
    LookupGridDelegate::apply(gridpesquisa);

    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnVoltar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gridpesquisa);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &TFrmPesquisaEmpresa::okClick);
    connect(btnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(gridpesquisa, &QTreeWidget::itemDoubleClicked, this, &TFrmPesquisaEmpresa::okClick);

    // cdsLocEmpresa
    m_rows = mirax::entitiesByName(connection);
    for (const auto &row : m_rows)
        new QTreeWidgetItem(gridpesquisa, {row.empresa, row.nome, row.codaudesp});
    if (!m_rows.empty())
        gridpesquisa->setCurrentItem(gridpesquisa->topLevelItem(0));
    gridpesquisa->setFocus();
}

void TFrmPesquisaEmpresa::showEvent(QShowEvent *event)
{
    // Centred on the screen, not on the window that opened it.
    if (QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        // Centring is redone on every show, so a dialog that is shown again is centred again.
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}

int TFrmPesquisaEmpresa::rowCount() const
{
    return int(m_rows.size());
}

void TFrmPesquisaEmpresa::okClick()
{
    // Nothing to choose in an empty list: the lookup ends as cancelled.
    if (gridpesquisa->currentItem() == nullptr)
        reject();
    else
        accept();
}

QString TFrmPesquisaEmpresa::value(const QString &column) const
{
    // With no current item, indexOfTopLevelItem gives -1, and the range check then returns an
    // empty string.
    const int i = gridpesquisa->indexOfTopLevelItem(gridpesquisa->currentItem());
    if (i < 0 || i >= int(m_rows.size()))
        return {};
    const auto &row = m_rows[size_t(i)];
    // Both " nome" and "Nome" become NOME. Any name other than the three below gives an empty
    // string.
    const QString name = column.trimmed().toUpper();
    if (name == QLatin1String("EMPRESA"))
        return row.empresa;
    if (name == QLatin1String("NOME"))
        return row.nome;
    if (name == QLatin1String("CODAUDESP"))
        return row.codaudesp;
    return {};
}

} // namespace mirax::sagres
