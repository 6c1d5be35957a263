/*
 * Implements the lookup dialog: a search box, a read-only grid showing one row per selection, and
 * OK or Voltar. Each non-spontaneous show lists every row of filtro. Pesquisar, or Enter in the
 * search box, narrows the list through campo and the search text. Rows are kept both in m_rows and
 * in the grid model, filled together. currentText reads the caller's column from m_rows at the
 * grid's current row.
 */
#include "tools/ui/frm_cosulta.h"

#include "base/db/database.h"
#include "base/edit_table.h"
#include "base/messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace mirax::tools {

TfrmCosulta::TfrmCosulta(db::Connection &connection, Messenger &messenger, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
            | Qt::WindowCloseButtonHint)
    , m_connection(connection)
    , m_messenger(messenger)
{
    setObjectName(QStringLiteral("frmCosulta"));
    setWindowTitle(QStringLiteral("Cosulta ..."));
    // These are the starting size and window flags. The flags add maximise and close buttons to
    // the dialog frame.
    resize(640, 440);

    ED = new QLineEdit(this);
    ED->setObjectName(QStringLiteral("ED"));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("Pesquisar"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);

    m_model = new QStandardItemModel(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setVisible(false);

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btncancelar = new QPushButton(QStringLiteral("&Voltar"), this);
    btncancelar->setObjectName(QStringLiteral("btncancelar"));
    // Neither button is default, so Enter in the search box only runs the search and does not also
    // accept the dialog.
    for (QPushButton *b : {btnOK, btncancelar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *top = new QHBoxLayout;
    top->addWidget(ED, 1);
    top->addWidget(SpeedButton1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btncancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmCosulta::SpeedButton1Click);
    connect(ED, &QLineEdit::returnPressed, this, &TfrmCosulta::SpeedButton1Click);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    // A double click on a row confirms it, as in every other lookup.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            accept();
    });
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmCosulta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising.
    // They are skipped so that they do not re-centre the window or reload and discard the current
    // search.
    if (event->spontaneous())
        return;
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void TfrmCosulta::FormShow()
{
    fill({});
}

void TfrmCosulta::SpeedButton1Click()
{
    fill(ED->text());
}

void TfrmCosulta::fill(const QString &search)
{
    // Both stores are emptied before the query. After an error, the grid is left with no headers
    // and no rows, and currentText returns an empty string.
    m_model->clear();
    m_rows = {};
    try {
        m_rows = runConsulta(m_connection, filtro, campo, search);
    } catch (const db::DbError &e) {
        m_messenger.error(QStringLiteral("Erro na Base de Dados"), e.message());
    } catch (const std::exception &e) {
        m_messenger.error(QStringLiteral("Erro na Base de Dados"), exceptionText(e));
    }
    m_model->setHorizontalHeaderLabels(m_rows.columns);
    for (const auto &row : m_rows.rows) {
        QList<QStandardItem *> items;
        for (const QVariant &v : row)
            items.append(new QStandardItem(displayText(v)));
        m_model->appendRow(items);
    }
    DBGrid1->resizeColumnsToContents();
    // The first row is selected after each fill, so OK is not left without a row.
    if (m_model->rowCount() > 0)
        DBGrid1->selectRow(0);
}

QString TfrmCosulta::currentText(const QString &column) const
{
    const int c = m_rows.columnIndex(column);
    const QModelIndex current = DBGrid1->currentIndex();
    // The row check against m_rows keeps a current index from the model inside the stored rows. An
    // absent column gives an empty string.
    if (c < 0 || !current.isValid() || current.row() >= int(m_rows.rows.size()))
        return {};
    return displayText(m_rows.rows[current.row()][c]);
}

} // namespace mirax::tools
