#pragma once
// "Parâmetros de Configuração ...": the transfer parameters of MIRAXPARAM.ini (the council's
// UG code and the extra-budget revenue and expense codes used for transfers with it).

#include "base/messages.h"
#include "base/settings.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace mirax::app {

class TFrmEnte : public QDialog
{
    Q_OBJECT

public:
    TFrmEnte(const MiraxParam &param, Messenger &messenger, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void btnOKClick();

    MiraxParam m_param;
    Messenger &m_messenger;

    QLineEdit *edEnte = nullptr;
    QLineEdit *edReceita = nullptr;
    QLineEdit *edDespesa = nullptr;
    QGroupBox *grpLicita = nullptr;
    QCheckBox *chLicita = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btncancelar = nullptr;
};

} // namespace mirax::app
