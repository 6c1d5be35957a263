/*
 * Builds the option dialogs of Anexo VII and Anexo IX. Each dialog keeps a connection, a messenger
 * and a selection source. When it prints, it calls that source again, turns its controls into
 * AnnexOptions, builds the annex with buildAnnex from the annex's declaration and hands the output
 * to showAnnex. Anexo VII prints from a button that leaves the dialog open. Anexo IX first informs
 * the user when anexoIXHasUnsplitPayments reports unsplit payments, prints while a wait window is
 * shown, and then accepts.
 */
#include "annexes/ui/cash_payment_dialogs.h"

#include "annexes/anexo_ix.h"
#include "annexes/anexo_vii.h"
#include "annexes/ui/annex_page.h"
#include "annexes/ui/frm_aguarde.h"
#include "base/messages.h"
#include "base/ui/window_fit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace mirax::annexes {

// ---------------------------------------------------------------- Anexo VII

TFrmAnexo_VII_novo::TFrmAnexo_VII_novo(db::Connection &connection, Messenger &messenger,
    AnnexSelectionSource selection, QWidget *owner)
    : QDialog(owner)
    , m_conn(connection)
    , m_messenger(messenger)
    , m_selection(std::move(selection))
{
    setObjectName(QStringLiteral("FrmAnexo_VII_novo"));
    // The caption is taken from the selection once, at construction, so a later change of entity
    // does not retitle the dialog.
    setWindowTitle(anexoVIICaption(m_selection().entity));
    // No border icons: the dialog is left through its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    Panel1 = new QLabel(QStringLiteral(" ANEXO VII - Demonstrativo da Conta Caixa"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setStyleSheet(
        QStringLiteral("background: #008080; color: white; font-weight: bold; padding: 6px;"));
    layout->addWidget(Panel1);
    auto *group = new QGroupBox(QStringLiteral(" Opção de Impressão: "), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto *gl = new QVBoxLayout(group);
    RadioGroup1 = new QButtonGroup(this);
    const QStringList items {QStringLiteral("Caixa e Bancos"), QStringLiteral("Só caixas")};
    for (int i = 0; i < items.size(); ++i) {
        auto *rb = new QRadioButton(items[i], group);
        rb->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        RadioGroup1->addButton(rb, i);
        gl->addWidget(rb);
    }
    // The first choice starts checked, so checkedId is never -1 at the start, and "Caixa e Bancos"
    // is what prints unless the user changes it.
    RadioGroup1->button(0)->setChecked(true);
    layout->addWidget(group);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("&Imprimir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    bar->addWidget(BitBtn1);
    bar->addWidget(BitBtn2);
    layout->addLayout(bar);
    setMinimumWidth(380);
    keepCaptionWhole(this);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmAnexo_VII_novo::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

AnnexOptions TFrmAnexo_VII_novo::options() const
{
    AnnexOptions o;
    // Button ids equal the list positions, so id 1 is "Só caixas", the only choice that adds
    // "cash-only"; id 0 leaves the options empty.
    if (RadioGroup1->checkedId() == 1)
        o.insert(QStringLiteral("cash-only"), QStringLiteral("1"));
    return o;
}

void TFrmAnexo_VII_novo::BitBtn1Click()
{
    // The dialog stays open: the user may print the other choice next.
    Imprime();
}

void TFrmAnexo_VII_novo::Imprime()
{
    // Calling the selection source here means each print uses whatever selection is current at
    // that moment, not the one from construction.
    const AnnexOutput out
        = buildAnnex(anexoVIIDeclaration(), m_conn, m_selection(), options(), m_messenger);
    showAnnex(out, m_messenger, this);
}

// ---------------------------------------------------------------- Anexo IX

TFAnexo_IX::TFAnexo_IX(db::Connection &connection, Messenger &messenger,
    AnnexSelectionSource selection, QWidget *owner)
    : QDialog(owner)
    , m_conn(connection)
    , m_messenger(messenger)
    , m_selection(std::move(selection))
{
    setObjectName(QStringLiteral("FAnexo_IX"));
    setWindowTitle(anexoIXCaption(m_selection().entity));
    auto *layout = new QVBoxLayout(this);
    chkOrcamentaria = new QCheckBox(QStringLiteral("ORÇAMENTÁRIA"), this);
    chkOrcamentaria->setObjectName(QStringLiteral("chkOrcamentaria"));
    chkOrcamentaria->setChecked(true);
    chkExtra = new QCheckBox(QStringLiteral("EXTRA-ORÇAMENTÁRIA"), this);
    chkExtra->setObjectName(QStringLiteral("chkExtra"));
    layout->addWidget(chkOrcamentaria);
    layout->addWidget(chkExtra);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnVoltar = new QPushButton(QStringLiteral("Voltar"), this);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    bar->addWidget(btnOk);
    bar->addWidget(btnVoltar);
    layout->addLayout(bar);
    setMinimumWidth(340);
    keepCaptionWhole(this);

    connect(btnOk, &QPushButton::clicked, this, &TFAnexo_IX::btnOkClick);
    connect(btnVoltar, &QPushButton::clicked, this, &QDialog::reject);
}

AnnexOptions TFAnexo_IX::options() const
{
    // Both boxes checked gives Both, only ORÇAMENTÁRIA gives Budget, only EXTRA-ORÇAMENTÁRIA gives
    // Extra, and neither gives Neither. The initial state, with only the first box checked,
    // therefore gives Budget.
    const bool budget = chkOrcamentaria->isChecked();
    const bool extra = chkExtra->isChecked();
    const PaymentKind kind = budget && extra ? PaymentKind::Both
        : budget                             ? PaymentKind::Budget
        : extra                              ? PaymentKind::Extra
                                             : PaymentKind::Neither;
    AnnexOptions o;
    o.insert(QStringLiteral("kind"), paymentKindOption(kind));
    return o;
}

void TFAnexo_IX::btnOkClick()
{
    // The message informs; the report is printed whatever the answer.
    if (anexoIXHasUnsplitPayments(m_conn, m_selection()))
        m_messenger.info(anexoIXUnsplitTitle(), anexoIXUnsplitText());
    {
        // The wait window lives only inside this block, so it is destroyed before accept closes
        // the dialog; showNow paints it before the long build starts.
        Tfrmaguarde wait(this);
        wait.showNow();
        // The flag is set before Imprime runs, so it already reads true while the report is being
        // built.
        waitWindowShown = true;
        Imprime();
    }
    // Accepting after the print closes the dialog after a single report.
    accept();
}

void TFAnexo_IX::Imprime()
{
    const AnnexOutput out
        = buildAnnex(anexoIXDeclaration(), m_conn, m_selection(), options(), m_messenger);
    showAnnex(out, m_messenger, this);
}

} // namespace mirax::annexes
