#pragma once
// "Relatório de Inconsistência": the error log of the last SAGRES run, and its printed form.

#include "export/error_report.h"

#include <QDialog>

#include <functional>

namespace mirax::sagres {
// The SAGRES error report in the report preview (page width); the dialog's result.
int previewErrorReport(
    const ErrorReportHeader &header, const QString &logText, QWidget *parent = nullptr);
} // namespace mirax::sagres

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace mirax::sagres {

class TFrmErros : public QDialog
{
    Q_OBJECT
public:
    // header gives the client record for the printed report; it is asked for only when the
    // user prints.
    TFrmErros(const QString &logText, std::function<mirax::sagres::ErrorReportHeader()> header,
        QWidget *parent = nullptr);

    // "Imprimir": the report in the report layer's preview (page width, from the first page),
    // from which the user prints or saves a PDF.
    void btnImprimirClick();

    QLabel *lblTitulo = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *btnImprimir = nullptr;
    QPushButton *btnSair = nullptr;

private:
    std::function<mirax::sagres::ErrorReportHeader()> m_header;
};

} // namespace mirax::sagres
