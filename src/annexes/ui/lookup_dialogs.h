#pragma once
// The three lookup dialogs of the annexes: bank accounts (TFrmpesqconta), units/sectors
// (TFrmPesqDestino) and fund links (TFrmPesquisaVinculo). The caller shows one modally and,
// after OK, reads named columns of its current row with value().

#include "annexes/lookups.h"
#include "base/db/database.h"

#include <QDialog>
#include <QHash>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QStatusBar;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace mirax {
class Messenger;
}

// Colours of the result lists.
namespace mirax::annexes::lookcolors {
QColor oddRow(); // #EFEFE6
QColor evenRow(); // #F7F7EF
QColor selected(); // #F7DE9C
QColor title(); // #336273
} // namespace mirax::annexes::lookcolors

namespace mirax::annexes {

class TFrmPesquisaVinculo : public QDialog
{
    Q_OBJECT
public:
    TFrmPesquisaVinculo(
        mirax::db::Connection &connection, mirax::Messenger &messenger, QWidget *owner = nullptr);
    // Columns of the current row: vingrupo, vincodigo, vincodigonome, vingruponome (any case).
    QString value(const QString &column) const;
    void load(); // reads the codes again (CHECK decides which)

    QTreeWidget *TreeView1 = nullptr;
    QCheckBox *CHECK = nullptr;

private:
    void selectionChanged();
    mirax::db::Connection &m_conn;
    mirax::Messenger &m_messenger;
    std::vector<mirax::annexes::FundLinkRow> m_rows;
    int m_current = -1;
};

class TFrmpesqconta : public QDialog
{
    Q_OBJECT
public:
    TFrmpesqconta(mirax::db::Connection &connection, mirax::Messenger &messenger,
        const mirax::Entity &entity, QWidget *owner = nullptr);
    QString value(const QString &column) const; // "conta", ...
    void Procurar(); // the search
    static QString lastAccount(); // the account chosen last in this run

    QLineEdit *EDITCONTA = nullptr;
    QLineEdit *editRECUR = nullptr;
    QLineEdit *editbanco = nullptr;
    QLineEdit *edbalco = nullptr;
    QListWidget *ENS = nullptr;
    QLineEdit *edVingrupo = nullptr;
    QLineEdit *edVinCodigo = nullptr;
    QLabel *LGRUPO = nullptr;
    QLabel *LCODIGO = nullptr;
    QTableWidget *gridpesquisa = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill();
    void btnconsultaPreClick();
    void accept() override;
    mirax::db::Connection &m_conn;
    mirax::Messenger &m_messenger;
    mirax::Entity m_entity;
    std::vector<mirax::db::Row> m_rows;
};

class TFrmPesqDestino : public QDialog
{
    Q_OBJECT
public:
    TFrmPesqDestino(
        mirax::db::Connection &connection, mirax::Messenger &messenger, QWidget *owner = nullptr);
    ~TFrmPesqDestino() override; // remembers the option in Ruvirur.ini
    QString value(const QString &column) const; // "Codigo", "Descricao"
    void Pesquisar();
    int option() const;
    void setOption(int index);

    QLineEdit *MaskEdit1 = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

private:
    void moved();
    mirax::db::Connection &m_conn;
    mirax::Messenger &m_messenger;
    QButtonGroup *m_options = nullptr;
    std::vector<mirax::annexes::DestinoRow> m_rows;
};

} // namespace mirax::annexes
