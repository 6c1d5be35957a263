/*
 * Builds the modal code-list picker: a title panel, a search box, a read-only grid over a
 * CodeListTable, a status line, and help, OK and Voltar buttons. Each show made by code centres
 * the window and loads the list named by LISTA, then moves to the first row. The list comes from
 * the folders given by setFolders, or from the default resolution when both are empty. Search text
 * filters the table, and Enter or a double click in the grid accepts. The caller reads the choice
 * through currentRow after exec returns.
 */
#include "mapping/ui/tflista.h"

#include "base/messages.h"
#include "mapping/code_list_table.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace mirax::mapping {

// The title bar has no close button, so the window is left through OK, Voltar or Esc.
TFLista::TFLista(Messenger &messenger, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_messenger(messenger)
{
    setObjectName(QStringLiteral("FLista"));
    setWindowTitle(QStringLiteral("LISTA"));
    setFixedSize(539, 411);

    cdsDados = new CodeListTable(this);
    cdsDados->setObjectName(QStringLiteral("cdsDados"));

    pNome = new QLabel(this);
    pNome->setObjectName(QStringLiteral("pNome"));
    pNome->setAlignment(Qt::AlignCenter);
    pNome->setFrameShape(QFrame::Panel);
    pNome->setFrameShadow(QFrame::Raised);
    pNome->setMinimumHeight(30);
    QFont bold = pNome->font();
    bold.setBold(true);
    pNome->setFont(bold);

    edPesquisa = new QLineEdit(this);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Pesquisar"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);

    wwDBGrid1 = new QTableView(this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setModel(cdsDados);
    wwDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    wwDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    wwDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wwDBGrid1->verticalHeader()->setVisible(false);
    wwDBGrid1->verticalHeader()->setDefaultSectionSize(wwDBGrid1->fontMetrics().height() + 4);
    // Widths in characters, as the grid was drawn: 9 for the code, 61 for the description,
    // which also takes whatever room is left.
    const QFontMetrics metrics = wwDBGrid1->fontMetrics();
    // If a '0' is 7 pixels wide, this gives 9 * 7 + 12 = 75 pixels.
    wwDBGrid1->setColumnWidth(
        CodeListTable::ColCodigo, 9 * metrics.horizontalAdvance(QLatin1Char('0')) + 12);
    wwDBGrid1->setColumnWidth(CodeListTable::ColDescricao, 61 * metrics.averageCharWidth() + 12);
    wwDBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Lets eventFilter take Enter and Delete before the grid handles them.
    wwDBGrid1->installEventFilter(this);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setFont(bold);
    lblStatus->setAutoFillBackground(true);
    lblStatus->setMargin(4);
    lblStatus->setStyleSheet(
        QStringLiteral("QLabel { background-color: #202040; color: yellow; }"));

    spHelp = new QToolButton(this);
    spHelp->setObjectName(QStringLiteral("spHelp"));
    spHelp->setText(QStringLiteral("?"));
    spHelp->setToolTip(QStringLiteral("Ajuda"));

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btncancelar = new QPushButton(QStringLiteral("&Voltar"), this);
    btncancelar->setObjectName(QStringLiteral("btncancelar"));
    // Enter belongs to the search box and the grid, never to a default button.
    for (QPushButton *button : {btnOK, btncancelar}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto *search = new QHBoxLayout;
    search->addWidget(edPesquisa, 1);
    search->addWidget(SpeedButton1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(spHelp);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btncancelar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(pNome);
    layout->addLayout(search);
    layout->addWidget(wwDBGrid1, 1);
    layout->addWidget(lblStatus);
    layout->addLayout(buttons);

    // Return in the search box and the Pesquisar button both apply the filter.
    connect(edPesquisa, &QLineEdit::returnPressed, this, &TFLista::SpeedButton1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFLista::SpeedButton1Click);
    // A double click goes through btnOK, so it accepts exactly as OK does.
    connect(wwDBGrid1, &QTableView::doubleClicked, btnOK, &QPushButton::click);
    connect(spHelp, &QToolButton::clicked, this, &TFLista::spHelpClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// The folders are only stored here; FormShow reads them, so they must be set before showing.
void TFLista::setFolders(const QString &tabdefFolder, const QString &dataFolder)
{
    m_tabdefFolder = tabdefFolder;
    m_dataFolder = dataFolder;
}

std::optional<CodeListRow> TFLista::currentRow() const
{
    // The grid row is looked up through visibleRow, so it refers to the list as filtered and
    // shown.
    return cdsDados->visibleRow(wwDBGrid1->currentIndex().row());
}

void TFLista::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows that come from the window system, such as a restore from minimized, neither move the
    // window nor reload the list.
    if (event->spontaneous())
        return;
    // Centres the window on the available area. For a 1920 by 1040 area, (960, 520) minus the rect
    // centre (269, 205) places it at (691, 315).
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void TFLista::FormShow()
{
    const CodeListInfo *info = codeListInfo(LISTA);
    cdsDados->setAppendLimit(info ? info->appendLimit : -1);
    CodeListOpen result;
    try {
        // The overload without folders is used only when both are empty. If just one folder is
        // given, both are passed, the empty one included.
        result = m_tabdefFolder.isEmpty() && m_dataFolder.isEmpty()
            ? openCodeList(LISTA)
            : openCodeList(LISTA, m_tabdefFolder, m_dataFolder);
    } catch (const std::exception &e) {
        // The error is shown, and loading goes on with result as it was default-constructed.
        m_messenger.error(QStringLiteral("Atenção"), QString::fromUtf8(e.what()));
    }
    // A file that cannot be read leaves the picker open on an empty list.
    cdsDados->setRows(result.rows);
    firstRow();
    // The open's own report comes after the rows are in place, and it is also given after a
    // failure.
    reportCodeListOpen(result, m_messenger);
}

void TFLista::SpeedButton1Click()
{
    // The box's text becomes the table's filter, and the cursor goes back to the first row of the
    // result.
    cdsDados->setFilterText(edPesquisa->text());
    firstRow();
}

void TFLista::spHelpClick()
{
    m_messenger.info(QStringLiteral("ATENÇÃO"), codeListHelpMessage());
}

void TFLista::firstRow()
{
    if (cdsDados->rowCount() > 0)
        wwDBGrid1->selectRow(0);
    wwDBGrid1->setCurrentIndex(cdsDados->index(0, 0));
}

bool TFLista::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == wwDBGrid1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Both the main Return key and the keypad Enter accept through btnOK. Returning true keeps
        // the grid from also acting on the key.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            btnOK->click();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            // Deleting is refused without a word.
            cdsDados->removeRows(wwDBGrid1->currentIndex().row(), 1);
            return true;
        }
    }
    // Every other key, and every other watched object, goes on to the normal handling.
    return QDialog::eventFilter(watched, event);
}

} // namespace mirax::mapping
