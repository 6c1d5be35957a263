/*
 * Builds the Anexo XVI dialog: a title panel, a month box, the "Inscrições"/"Saldos" choice and
 * the print and back buttons. The constructor lays out the widgets, wires the buttons and calls
 * FormShow, which takes the caption and month from the selection callback. Printing checks that a
 * month is chosen, then passes the declaration, connection, a fresh selection and options() to
 * buildAnnex and hands the result to showOutput. Database and standard exceptions from that path
 * become error messages, so the dialog stays usable.
 */
#include "annexes/ui/frm_anexo_xvi.h"

#include "annexes/anexo_xvi.h"
#include "annexes/ui/annex_page.h"
#include "base/messages.h"
#include "base/ui/month_box.h"
#include "base/ui/window_fit.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mirax::annexes {

// m_selection is called again in FormShow and on every print, so each reads the selection as it
// stands at that moment.
TFrmAnexo_XVI_Res1605::TFrmAnexo_XVI_Res1605(db::Connection &connection, Messenger &messenger,
    std::function<AnnexSelection()> selection, QWidget *owner)
    : QDialog(owner,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_conn(connection)
    , m_messenger(messenger)
    , m_selection(std::move(selection))
{
    setObjectName(QStringLiteral("FrmAnexo_XVI_Res1605"));
    setWindowTitle(QStringLiteral("Anexo XVI Res 1.605/2007"));
    auto *layout = new QVBoxLayout(this);
    titlePanel = new QLabel(QStringLiteral("Demonst. Financeiro / FUNDEB"), this);
    titlePanel->setAlignment(Qt::AlignCenter);
    titlePanel->setFrameShape(QFrame::Panel);
    titlePanel->setFrameShadow(QFrame::Raised);
    QFont tf = titlePanel->font();
    tf.setBold(true);
    titlePanel->setFont(tf);
    titlePanel->setMinimumHeight(28);
    layout->addWidget(titlePanel);

    auto *monthRow = new QHBoxLayout;
    auto *monthLabel = new QLabel(QStringLiteral("MÊS"), this);
    monthLabel->setFrameShape(QFrame::Panel);
    monthRow->addWidget(monthLabel);
    mes = new QComboBox(this);
    mes->setObjectName(QStringLiteral("mes"));
    fillMonthBox(mes);
    monthRow->addWidget(mes, 1);
    layout->addLayout(monthRow);

    auto *group = new QGroupBox(QStringLiteral("Empenhos a Pagar"), this);
    auto *gl = new QHBoxLayout(group);
    checkInscricao = new QRadioButton(QStringLiteral("Inscrições"), group);
    checkInscricao->setObjectName(QStringLiteral("checkInscricao"));
    // With Inscrições checked by default, options() adds nothing beyond the month unless Saldos is
    // chosen.
    checkInscricao->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Saldos"), group);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    gl->addWidget(checkInscricao);
    gl->addWidget(RadioButton2);
    layout->addWidget(group);

    auto *bar = new QHBoxLayout;
    bar->addStretch();
    BtnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    btncancel = new QPushButton(QStringLiteral("Voltar"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    bar->addWidget(BtnImprimir);
    bar->addWidget(btncancel);
    layout->addLayout(bar);
    setMinimumWidth(260);

    // The default showOutput captures this as the parent of the preview; anything assigned later
    // replaces it for every print.
    showOutput = [this](const AnnexOutput &out) { showAnnex(out, m_messenger, this); };
    connect(BtnImprimir, &QPushButton::clicked, this, &TFrmAnexo_XVI_Res1605::BtnImprimirClick);
    connect(btncancel, &QPushButton::clicked, this, &QDialog::reject);
    // FormShow is public, so it can be run again later to re-read the caption and month from the
    // selection.
    FormShow();
}

void TFrmAnexo_XVI_Res1605::showEvent(QShowEvent *event)
{
    // The base handler runs first, so the month box gets focus each time the dialog is shown.
    QDialog::showEvent(event);
    mes->setFocus();
}

void TFrmAnexo_XVI_Res1605::FormShow()
{
    const AnnexSelection s = m_selection();
    setWindowTitle(anexoXVICaption(s.entity));
    keepCaptionWhole(this);
    chooseMonth(mes, s.month());
}

AnnexOptions TFrmAnexo_XVI_Res1605::options() const
{
    AnnexOptions o;
    // The month is always set; "saldos" is present only for Saldos and is left out, not set to
    // another value, for Inscrições.
    setDialogMonth(o, chosenMonth(mes));
    if (RadioButton2->isChecked())
        o.insert(QStringLiteral("saldos"), QStringLiteral("1"));
    return o;
}

void TFrmAnexo_XVI_Res1605::BtnImprimirClick()
{
    // A chosen month of 0 counts as none: the print is refused and focus goes back to the box.
    if (chosenMonth(mes) == 0) {
        m_messenger.info(
            QStringLiteral("Atenção"), QStringLiteral("Especifique o mes de referência"));
        mes->setFocus();
        return;
    }
    // Every print computes from empty lists; a database error leaves the dialog open.
    try {
        // The selection is read again here, not taken from FormShow, so a change made since the
        // dialog opened is used.
        const AnnexOutput out
            = buildAnnex(anexoXVIDeclaration(), m_conn, m_selection(), options(), m_messenger);
        showOutput(out);
    } catch (const db::DbError &e) {
        m_messenger.error(QStringLiteral("Erro"), e.message());
    } catch (const std::exception &e) {
        // Other standard exceptions are shown through exceptionText; anything not derived from
        // std::exception is not caught here.
        m_messenger.error(QStringLiteral("Erro"), exceptionText(e));
    }
}

} // namespace mirax::annexes
