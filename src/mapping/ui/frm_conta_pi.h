#pragma once
// The two windows that set the month in which SAGRES receives an account again (DT_INSERIR):
// accounts of the accounting plan and bank accounts.

#include "mapping/account_dates.h"
#include "mapping/bank_account_dates.h"
#include "mapping/ui/relation_dialog.h"

class QComboBox;
class QLineEdit;
class QTableView;

namespace mirax::mapping {

class TfrmContaContabilPI : public RelationDialog
{
    Q_OBJECT
public:
    explicit TfrmContaContabilPI(const MappingContext &context, QWidget *parent = nullptr);

    AccountDates &relations() { return m_relations; }

    QLineEdit *edConta = nullptr;
    QPushButton *Button1 = nullptr; // Filtrar Conta
    QLineEdit *EvDateEdit1 = nullptr;
    QPushButton *Button2 = nullptr; // Alterar Todas
    QTableView *wwDBGrid1 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btncancelar = nullptr;

    void FormShow() override;
    void Button1Click();
    void Button2Click();
    void btnOKClick();

private:
    AccountDates m_relations;
};

class TfrmContaCorrentePI : public RelationDialog
{
    Q_OBJECT
public:
    explicit TfrmContaCorrentePI(const MappingContext &context, QWidget *parent = nullptr);

    BankAccountDates &relations() { return m_relations; }

    QLabel *pNome = nullptr;
    QComboBox *cboEnt = nullptr;
    QPushButton *BitAplicar = nullptr;
    QLineEdit *EvDateEdit1 = nullptr;
    QPushButton *Button2 = nullptr; // Alterar Todas
    QTableView *wwDBGrid1 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btncancelar = nullptr;

    void FormShow() override;
    void BitAplicarClick();
    void Button2Click();
    void btnOKClick();

private:
    BankAccountDates m_relations;
};

} // namespace mirax::mapping
