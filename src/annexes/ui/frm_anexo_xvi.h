#pragma once
// The dialog of Anexo XVI (monthly FUNDEB statement): its own month box and the choice of how
// unpaid commitments show ("Inscrições" or "Saldos"). Prints as often as the user clicks;
// a print that fails shows the error and the dialog stays open.

#include "annexes/annex_catalogue.h"
#include "annexes/annex_selection.h"
#include "base/db/database.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace mirax {
class Messenger;
}

namespace mirax::annexes {

class TFrmAnexo_XVI_Res1605 : public QDialog
{
    Q_OBJECT
public:
    TFrmAnexo_XVI_Res1605(mirax::db::Connection &connection, mirax::Messenger &messenger,
        std::function<mirax::annexes::AnnexSelection()> selection, QWidget *owner = nullptr);
    void FormShow();
    void BtnImprimirClick();
    // The options of the boxes as the annex takes them ("month", "saldos").
    mirax::annexes::AnnexOptions options() const;

    // Shows the statement (the report preview); replaceable in tests.
    std::function<void(const mirax::annexes::AnnexOutput &)> showOutput;

    QLabel *titlePanel = nullptr;
    QComboBox *mes = nullptr;
    QRadioButton *checkInscricao = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QPushButton *BtnImprimir = nullptr;
    QPushButton *btncancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    mirax::db::Connection &m_conn;
    mirax::Messenger &m_messenger;
    std::function<mirax::annexes::AnnexSelection()> m_selection;
};

} // namespace mirax::annexes
