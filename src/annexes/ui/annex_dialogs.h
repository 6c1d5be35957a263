#pragma once
// The option dialogs of Anexo I (TfrmAnexo_I_Novo) and Anexo II (TFAnexo_II_Novo). Each reads
// the annex page's selection at the moment it prints.

#include "annexes/annex_catalogue.h"
#include "annexes/annex_selection.h"
#include "base/db/database.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mirax {
class Messenger;
}

using AnnexSelectionSource = std::function<mirax::annexes::AnnexSelection()>;

namespace mirax::annexes {

class TfrmAnexo_I_Novo : public QDialog
{
    Q_OBJECT
public:
    TfrmAnexo_I_Novo(mirax::db::Connection &connection, mirax::Messenger &messenger,
        AnnexSelectionSource selection, QWidget *owner = nullptr);
    void Imprime();
    void edContaExit();
    void BitBtn2Click();

    QLabel *Panel10 = nullptr;
    QLineEdit *edConta = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btncancelar = nullptr;

private:
    mirax::db::Connection &m_conn;
    mirax::Messenger &m_messenger;
    AnnexSelectionSource m_selection;
};

class TFAnexo_II_Novo : public QDialog
{
    Q_OBJECT
public:
    TFAnexo_II_Novo(mirax::db::Connection &connection, mirax::Messenger &messenger,
        AnnexSelectionSource selection, QWidget *owner = nullptr);
    void Imprime();
    void EditCodDestinoExit();
    void BtnCoDestinoClick();
    void RadioGroup1Click();
    int filterOption() const; // RadioGroup1's item index
    // The options of the controls as the annex takes them ("month", "by-entity", "unit",
    // "unit-name").
    mirax::annexes::AnnexOptions options() const;

    // Shows the statement (the report preview); replaceable in tests.
    std::function<void(const mirax::annexes::AnnexOutput &)> showOutput;

    QLabel *Panel7 = nullptr;
    QComboBox *cbMes = nullptr;
    QButtonGroup *RadioGroup1 = nullptr;
    QGroupBox *GbDestino = nullptr;
    QLineEdit *EditCodDestino = nullptr;
    QLineEdit *EditDestino = nullptr;
    QPushButton *BtnCoDestino = nullptr;
    QPushButton *BtnImprimir = nullptr;
    QPushButton *btncancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    mirax::db::Connection &m_conn;
    mirax::Messenger &m_messenger;
    AnnexSelectionSource m_selection;
};

} // namespace mirax::annexes
