#pragma once
// The lookup of the data-fix utility: a searchable list of a registry table with its current
// DT_INSERIR. Nothing here is written back.

#include "tools/data_fix.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace mirax::db {
class Connection;
}

namespace mirax {
class Messenger;
}

namespace mirax::tools {

class TfrmCosulta : public QDialog
{
    Q_OBJECT
public:
    TfrmCosulta(db::Connection &connection, Messenger &messenger, QWidget *parent = nullptr);

    // Set by the caller before showing: the base statement and the search prefix.
    QString filtro;
    QString campo;

    QLineEdit *ED = nullptr;
    QToolButton *SpeedButton1 = nullptr; // Pesquisar
    QTableView *DBGrid1 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btncancelar = nullptr;

    const ConsultaRows &rows() const { return m_rows; }
    // The named column of the current row as text; empty when the list is empty.
    QString currentText(const QString &column) const;

    void FormShow();
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill(const QString &search);

    db::Connection &m_connection;
    Messenger &m_messenger;
    QStandardItemModel *m_model = nullptr;
    ConsultaRows m_rows;
};

} // namespace mirax::tools
