/*
 * Shows the error log of a SAGRES run in a read-only, non-wrapping monospace box, and on Imprimir
 * turns that log into the printed error report. The report header comes from a callback that runs
 * only when the user prints, under a wait cursor. Any exception from the callback leaves the
 * header default, so the report still opens. All widgets are built in the constructor, and Sair
 * just accepts the dialog.
 */
#include "export/ui/frm_erros.h"

#include "report/ui/report_preview.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirax::sagres {

TFrmErros::TFrmErros(const QString &logText,
    std::function<mirax::sagres::ErrorReportHeader()> header, QWidget *parent)
    : QDialog(parent)
    , m_header(std::move(header))
{
    setObjectName(QStringLiteral("TFrmErros"));
    setWindowTitle(QStringLiteral("Relatório de Inconsistência"));
    resize(760, 560);

    auto *layout = new QVBoxLayout(this);
    lblTitulo = new QLabel(QStringLiteral("Relação de Erros da Exportação"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont title = lblTitulo->font();
    title.setBold(true);
    // The title is 30% larger than the label's default font, so a 9 pt default becomes 11.7 pt.
    title.setPointSizeF(title.pointSizeF() * 1.3);
    lblTitulo->setFont(title);
    layout->addWidget(lblTitulo);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without wrapping, each log line stays on one row, so columns keep their alignment under the
    // monospace font.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    Memo1->setFont(mono);
    Memo1->setPlainText(logText);
    layout->addWidget(Memo1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    buttons->addWidget(btnImprimir);
    buttons->addWidget(btnSair);
    layout->addLayout(buttons);

    connect(btnImprimir, &QPushButton::clicked, this, &TFrmErros::btnImprimirClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);
}

int previewErrorReport(const ErrorReportHeader &header, const QString &logText, QWidget *parent)
{
    // The dialog's result is whatever the preview returns. "erros_sagres" is the name handed to
    // the report layer along with the report.
    return report::previewReport(
        errorReport(header, logText), parent, {}, QStringLiteral("erros_sagres"));
}

void TFrmErros::btnImprimirClick()
{
    mirax::sagres::ErrorReportHeader header;
    {
        // "Aguarde...": reading the client record may take a moment on a server.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            if (m_header)
                header = m_header();
        } catch (...) {
            // The report prints without its client header rather than not at all.
        }
        // The cursor is restored before the preview opens. The catch-all above makes sure this
        // line is reached even when the callback throws.
        QApplication::restoreOverrideCursor();
    }
    // The report prints the box's current text. The box is read-only, so this is the text given to
    // the constructor.
    previewErrorReport(header, Memo1->toPlainText(), this);
}

} // namespace mirax::sagres
