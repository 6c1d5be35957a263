/*
 * Dialog that edits the transfer parameters kept by MiraxParam. The constructor builds the groups
 * and buttons. Every non-spontaneous show reloads the fields from the file through FormShow.
 * "&Salvar" gathers the fields into a TransferParams and writes them back. The hidden bidding
 * checkbox still takes part in the round trip, so its stored value is kept.
 */
#include "app/ui/frm_ente.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace mirax::app {

namespace {

QLabel *note(const QStringList &lines, QWidget *parent)
{
    // Plain text, so the lines are shown as typed and never read as rich text.
    auto *label = new QLabel(lines.join(QLatin1Char('\n')), parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

TFrmEnte::TFrmEnte(const MiraxParam &param, Messenger &messenger, QWidget *parent)
    : QDialog(parent)
    , m_param(param)
    , m_messenger(messenger)
{
    // The object names of the widgets match the names used in the form's code.
    setObjectName(QStringLiteral("FrmEnte"));
    setWindowTitle(QStringLiteral("Parâmetros de Configuração ..."));
    // A fixed dialog without border icons: it is closed with "&Voltar" or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *grpEnte
        = new QGroupBox(QStringLiteral("..:: Código da Unidade Gestora transferidora  ::.."), this);
    grpEnte->setObjectName(QStringLiteral("grpEnte"));
    edEnte = new QLineEdit(grpEnte);
    edEnte->setObjectName(QStringLiteral("edEnte"));
    auto *enteLayout = new QVBoxLayout(grpEnte);
    enteLayout->addWidget(edEnte);
    enteLayout->addWidget(note({QStringLiteral("Obs: Informe o Código do SAGRES para a"),
                                   QStringLiteral("Entidade que Transfere para a Prefeitura "
                                                  "(Código da Câmara)")},
        grpEnte));

    auto *grpTransf = new QGroupBox(
        QStringLiteral("..:: Codificação das Transferências Recebidas e Concedidas  ::.."), this);
    grpTransf->setObjectName(QStringLiteral("grpTransferencias"));
    auto *transfLayout = new QVBoxLayout(grpTransf);
    transfLayout->addWidget(note(
        {
            QStringLiteral("Obs: Informe o Códido de Receita e Despesa Extra-Orçamentária usado"),
            QStringLiteral("para fazer Transferências para a Câmara."),
            QString(),
            QStringLiteral("A Orientação do TCE é que seja informado no Arquivo de "
                           "Transferências "),
            QStringLiteral("Recebidas e ou Concedidas Somente as Transferências Relacionadas "
                           "com "),
            QStringLiteral("a Câmara Municipal, as Demais devem ser Relacionadas em Receita e ou"),
            QStringLiteral("Despesa Extra-Orçamentária."),
            QString(),
            QStringLiteral("Preencha os Campos abaixo com suas Respectivas Codificações:"),
        },
        grpTransf));
    // Each code row is a label plus an edit. The label is the edit's buddy so its mnemonic moves
    // the focus. Stretch factor 1 gives the edit the spare width.
    auto addCode = [&](const QString &caption, const QString &name) {
        auto *row = new QHBoxLayout;
        auto *label = new QLabel(caption, grpTransf);
        auto *edit = new QLineEdit(grpTransf);
        edit->setObjectName(name);
        label->setBuddy(edit);
        row->addWidget(label);
        row->addWidget(edit, 1);
        transfLayout->addLayout(row);
        return edit;
    };
    edReceita = addCode(QStringLiteral("Código da Receita Extra"), QStringLiteral("edReceita"));
    edDespesa = addCode(QStringLiteral("Código da Despesa Extra"), QStringLiteral("edDespesa"));

    // The bidding register of this module is not offered: the group stays hidden.
    grpLicita = new QGroupBox(QStringLiteral("..:: Parâmetros de Licitação ::.."), this);
    grpLicita->setObjectName(QStringLiteral("grpLicita"));
    chLicita = new QCheckBox(
        QStringLiteral("Usar Cadastro de Licitação do Módulo TCE-PI (ORBE 8)"), grpLicita);
    chLicita->setObjectName(QStringLiteral("chLicita"));
    auto *licitaLayout = new QVBoxLayout(grpLicita);
    licitaLayout->addWidget(chLicita);
    // Hidden, yet FormShow and btnOKClick still read and write chLicita. Saving turns a stored
    // LICITACAO into "1" or "0".
    grpLicita->setVisible(false);

    btnOK = new QPushButton(QStringLiteral("&Salvar"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btncancelar = new QPushButton(QStringLiteral("&Voltar"), this);
    btncancelar->setObjectName(QStringLiteral("btncancelar"));
    // Enter in an edit does not save; only the button does.
    btnOK->setAutoDefault(false);
    btncancelar->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &TFrmEnte::btnOKClick);
    // "&Voltar" rejects without saving; edits not saved are lost.
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btncancelar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpEnte);
    layout->addWidget(grpTransf);
    layout->addWidget(grpLicita);
    layout->addStretch(1);
    layout->addLayout(buttons);

    // Fixed, at 424 x 400 or as much more as the notes need to be read whole.
    const QSize need = layout->totalSizeHint();
    // The 424 x 400 size is a minimum. If the notes need 450 pixels of width, the dialog is 450
    // wide.
    setFixedSize(std::max(424, need.width()), std::max(400, need.height()));
}

void TFrmEnte::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows from show() or exec() reload the fields. A show from the window system, such as
    // restoring after minimizing, keeps what the user typed.
    if (!event->spontaneous())
        FormShow();
}

void TFrmEnte::FormShow()
{
    const TransferParams t = m_param.readTransfer();
    edEnte->setText(t.enteTrans);
    edReceita->setText(t.camRecExtra);
    edDespesa->setText(t.camDepExtra);
    // Only the exact text "1" checks the box; an empty or any other value leaves it unchecked.
    chLicita->setChecked(t.licitacao == QLatin1String("1"));
}

void TFrmEnte::btnOKClick()
{
    TransferParams t;
    t.enteTrans = edEnte->text();
    t.camRecExtra = edReceita->text();
    t.camDepExtra = edDespesa->text();
    // The checkbox is saved as "1" or "0", the only values FormShow reads back.
    t.licitacao = chLicita->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    QString why;
    if (!m_param.writeTransfer(t, &why)) {
        // Saying "saved" over a file that was not written would lose the user's input silently.
        m_messenger.error(QStringLiteral("ATENÇÃO"),
            QStringLiteral("Não Foi Possível Salvar os Parâmetros!\r\r"
                           "Verifique se o arquivo pode ser gravado:\r")
                + m_param.ini().path() + QStringLiteral("\r\r") + why);
        return;
    }
    // The dialog stays open after a save; only "&Voltar" or Esc closes it.
    m_messenger.info(QStringLiteral("ATENÇÃO"), QStringLiteral("Parâmetro Salvo Com Sucesso!"));
}

} // namespace mirax::app
