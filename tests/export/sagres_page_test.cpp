// The SAGRES page of the main window driving the run on its worker thread, the error report
// window and the printed report.
#include "sagres_fixture.h"

#include "app/ui/frm_principal.h"
#include "export/derived_codes.h"
#include "export/error_report.h"
#include "export/ui/frm_erros.h"
#include "export/ui/sagres_page.h"
#include "report/ui/report_preview.h"
#include "support/pdf_structure.h"
#include "support/pdf_tools.h"
#include "support/whole_values.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using namespace mirax::app;

using namespace mirax;
using namespace mirax::sagres;
using mirax::test::SagresFixture;

namespace {

// Opens with Truncate so an existing file is replaced whole. A failed ASSERT_TRUE returns only
// from this helper, so the caller keeps running unless it checks HasFatalFailure.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

class SagresPageTest : public SagresFixture
{
protected:
    // The base SetUp runs first. If it skipped the test or failed fatally, nothing below runs, so
    // no window is built on a fixture that did not finish.
    void SetUp() override
    {
        SagresFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Orbe.ini gets CRLF lines, year 2008 and the database path set to home(). The year is the
        // one the output file names end with, as in "201032008…".
        writeFile(home() + QStringLiteral("Orbe.ini"),
            "[ORBE]\r\nAno=2008\r\nCaminho_Base_Dados=" + home().toLocal8Bit() + "\r\n");
        // Presets the MIRAXPARAM.ini values the page starts from. The later tests rely on these:
        // the UG refusal test expects the unit still to read 201, and the first test expects its
        // own header fields to replace these.
        MiraxParam(dataFolder()).setValue(QStringLiteral("CAMINHO"), out.path());
        MiraxParam(dataFolder()).setValue(QStringLiteral("TIPO"), QStringLiteral("3 - Portaria"));
        MiraxParam(dataFolder()).setValue(QStringLiteral("CPF"), QStringLiteral("98765432100"));
        MiraxParam(dataFolder()).setValue(QStringLiteral("UNIDADE"), QStringLiteral("201"));

        // The test messenger records each message's title and text instead of showing a box, so
        // tests read the last message through messenger.lastText().
        TFrmPrincipal::Options o;
        o.messenger = &messenger;
        o.user = QStringLiteral("MARIA");
        o.programFolder = home();
        window = std::make_unique<TFrmPrincipal>(o);
        // If FormShow fails, the last message is streamed into the failure so the reason is
        // visible.
        ASSERT_TRUE(window->FormShow()) << messenger.lastText().toStdString();
        page = window->sagresPage();
        ASSERT_NE(page, nullptr);
        // Every page test starts from the thirteen-file table. The month test replaces it with its
        // own one-file table.
        page->setFileTable(filesOneToThirteen());
        // A non-empty database path shows that the window took its connection from the Orbe.ini
        // written above.
        ASSERT_FALSE(window->connectParams().database.isEmpty());
    }
    // Waits for any run a test left going before destroying the window, so the worker thread is
    // not left working on a deleted page. The null check covers a SetUp that stopped before the
    // page was found.
    void TearDown() override
    {
        if (page)
            page->waitForRun();
        window.reset();
    }

    // Matches on the start of the item text, so "03" picks the first item that begins with it.
    // FAIL() only returns from this helper, and the calling test then goes on with the box
    // unchanged.
    void chooseMonth(QComboBox *box, const QString &mm)
    {
        for (int i = 0; i < box->count(); ++i) {
            if (box->itemText(i).startsWith(mm)) {
                box->setCurrentIndex(i);
                return;
            }
        }
        FAIL() << "no month " << mm.toStdString();
    }

    // Owns the main window. page points into it and is valid only while the window lives, which is
    // why TearDown uses page before window.reset().
    std::unique_ptr<TFrmPrincipal> window;
    SagresPage *page = nullptr;
};

} // namespace

// The annex page's month is chosen after the SAGRES page's, so a run that took the most recent
// choice would name its files with 05 instead of 03.
TEST_F(SagresPageTest, GerarArquivosRunsTheMonthOfThePage)
{
    // The annex page's month was chosen last; the run still takes the SAGRES page's month.
    chooseMonth(page->cboMesSAGRES, QStringLiteral("03"));
    chooseMonth(window->annexPage()->CBMES, QStringLiteral("05"));
    EXPECT_TRUE(page->chINICIAL->isChecked());
    // The box starts checked, as the line above confirms, and is cleared before this run.
    page->chINICIAL->setChecked(false);
    page->edEmpresa->setText(QStringLiteral("1"));
    page->edUnidade->setText(QStringLiteral("201"));
    page->edNome->setText(QStringLiteral("José da Silva"));
    page->edCPF->setText(QStringLiteral("12345678901"));
    page->cbAto->setCurrentText(QStringLiteral("2 - Decreto"));

    // The click only starts the run. isRunning() being true right after it shows the work goes on
    // outside the click handler, and waitForRun() blocks until it ends.
    page->btnGeraArq->click();
    EXPECT_TRUE(page->isRunning());
    page->waitForRun();

    // The fixture data holds at least one error, the decree with an invalid law number checked in
    // the log below, so the run ends CompletedWithErrors rather than Completed.
    EXPECT_EQ(page->lastResult().outcome, RunOutcome::CompletedWithErrors)
        << messenger.lastText().toStdString();
    EXPECT_EQ(messenger.lastText(),
        QStringLiteral("Arquivos Gerados Com Erro, Clique em Visualizar Erros para Conferir!"));
    // One row per file of the table, in table order. Row index 6 is file 7.
    ASSERT_EQ(page->lstStatus->topLevelItemCount(), 13);
    // Columns are file name, record count, today's date and size in Kb with a decimal comma. For
    // example 218 bytes / 1024 = 0.2129, shown as "0,21 Kb".
    QTreeWidgetItem *contas = page->lstStatus->topLevelItem(6);
    EXPECT_EQ(contas->text(0), QStringLiteral("201032008CadastroContas.txt"));
    EXPECT_EQ(contas->text(1), QStringLiteral("2"));
    EXPECT_EQ(contas->text(2), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(contas->text(3), QStringLiteral("0,21 Kb")); // 2 x 109 bytes
    QTreeWidgetItem *programas = page->lstStatus->topLevelItem(2);
    EXPECT_TRUE(programas->text(1).isEmpty()); // nothing in March: image 3, no columns
    EXPECT_EQ(page->lstStatus->columnCount(), 4);
    // Every file name reads whole, the longest ones too.
    EXPECT_EQ(test::cutValues(page->lstStatus, 0, page->lstStatus->columnWidth(0)), QStringList());
    // Two records, each ending in CRLF.
    EXPECT_EQ(file("Decretos.txt").count("\r\n"), 2);
    // No file for month 05 (the annex page's month) was written.
    EXPECT_FALSE(QFile::exists(path("Decretos.txt", QStringLiteral("05"))));

    // The ending: bars back to 0, buttons enabled, the errors button shown.
    EXPECT_EQ(page->GTodos->value(), 0);
    EXPECT_EQ(page->GParte->value(), 0);
    EXPECT_TRUE(page->lblStatus->text().isEmpty());
    EXPECT_TRUE(page->btnGeraArq->isEnabled());
    EXPECT_FALSE(page->btnVisualizar->isHidden());
    // The log shown on the page is framed by the header constant at the start and the end constant
    // at the end, with the per-file problems between them.
    EXPECT_TRUE(page->Memo1->toPlainText().startsWith(QLatin1String(kLogHeaderLine)));
    EXPECT_TRUE(page->Memo1->toPlainText().contains(
        QStringLiteral("13. DECRETOS == (16) NUMERO DA LEI INVALIDO")));
    EXPECT_TRUE(page->Memo1->toPlainText().endsWith(QLatin1String(kEndLine)));

    // The header fields went to MIRAXPARAM.ini.
    const SagresHeader saved = MiraxParam(dataFolder()).readHeader();
    EXPECT_EQ(saved.nome, QStringLiteral("José da Silva"));
    EXPECT_EQ(saved.cpf, QStringLiteral("12345678901"));
    EXPECT_EQ(saved.tipo, QStringLiteral("2 - Decreto"));
    EXPECT_EQ(saved.unidade, QStringLiteral("201"));

    // "Visualizar Erros" shows the log in the error report window.
    QString shownCaption, shownText, shownHeader;
    // btnVisualizar opens a modal window whose event loop blocks the click. This timer fires
    // inside that loop, copies what the window shows and closes it with btnSair, so the click
    // returns. If no modal window is active when the timer fires, the three strings stay empty and
    // the checks below fail.
    QTimer::singleShot(50, [&] {
        auto *dialog = qobject_cast<TFrmErros *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shownCaption = dialog->windowTitle();
        shownText = dialog->Memo1->toPlainText();
        shownHeader = dialog->lblTitulo->text();
        dialog->btnSair->click();
    });
    page->btnVisualizar->click();
    EXPECT_EQ(shownCaption, QStringLiteral("Relatório de Inconsistência"));
    EXPECT_EQ(shownHeader, QStringLiteral("Relação de Erros da Exportação"));
    EXPECT_EQ(shownText, page->Memo1->toPlainText());
}

// An empty company field is refused before any file is written: no rows, and the errors button
// stays hidden.
TEST_F(SagresPageTest, RefusalGivesTheFocusToItsField)
{
    chooseMonth(page->cboMesSAGRES, QStringLiteral("03"));
    page->edEmpresa->clear();
    // The window is shown so the focus the refusal sets can be read back from it.
    window->show();
    page->btnGeraArq->click();
    page->waitForRun();
    EXPECT_EQ(page->lastResult().outcome, RunOutcome::Refused);
    // Messages use "\r" as their line break.
    EXPECT_EQ(messenger.lastText(), QStringLiteral("Entidade Contábil,\rNão Pode Ficar Vázio!"));
    EXPECT_EQ(window->focusWidget(), page->edEmpresa);
    EXPECT_EQ(page->lstStatus->topLevelItemCount(), 0);
    EXPECT_TRUE(page->btnGeraArq->isEnabled());
    EXPECT_TRUE(page->btnVisualizar->isHidden());
}

TEST_F(SagresPageTest, UgCodeThatIsNotDigitsGetsTheFocus)
{
    chooseMonth(page->cboMesSAGRES, QStringLiteral("03"));
    page->edEmpresa->setText(QStringLiteral("1"));
    // A path-like UG code. The refusal comes before MIRAXPARAM.ini is written, so the unit still
    // reads 201, and before the output folder is touched, so it stays empty, hidden entries
    // included.
    page->edUnidade->setText(QStringLiteral("../x"));
    window->show();
    page->btnGeraArq->click();
    page->waitForRun();
    EXPECT_EQ(page->lastResult().outcome, RunOutcome::Refused);
    EXPECT_EQ(messenger.messages.back().title, QStringLiteral("Atenção"));
    EXPECT_EQ(
        messenger.lastText(), QStringLiteral("A Unidade Gestora deve conter apenas números!"));
    EXPECT_EQ(window->focusWidget(), page->edUnidade);
    EXPECT_EQ(MiraxParam(dataFolder()).readHeader().unidade, QStringLiteral("201"));
    EXPECT_TRUE(QDir(out.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// The dropped run must leave the earlier file untouched: afterwards the folder holds only that
// file, under its prefixed name.
TEST_F(SagresPageTest, ShutDownDropsTheRunQuietlyAndQuickly)
{
    // What SIGTERM does to the window: the run stops at once, without a message box, and the
    // folder keeps what it had.
    writeFile(path("Decretos.txt"), "earlier");
    chooseMonth(page->cboMesSAGRES, QStringLiteral("03"));
    page->edEmpresa->setText(QStringLiteral("1"));
    window->show();
    // Cleared so that any message raised during the shutdown shows up in the empty check below.
    messenger.messages.clear();
    page->btnGeraArq->click();
    ASSERT_TRUE(page->isRunning());
    QElapsedTimer timer;
    timer.start();
    page->shutDown();
    // waitForRun(2000) returns true only if the run ended within the timeout. The timer also
    // bounds the shutDown() call itself.
    EXPECT_TRUE(page->waitForRun(2000));
    EXPECT_LT(timer.elapsed(), 2000);
    // Any ending but a full completion is allowed here.
    EXPECT_NE(page->lastResult().outcome, RunOutcome::CompletedWithErrors);
    EXPECT_TRUE(messenger.messages.empty()) << messenger.lastText().toStdString();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList {QStringLiteral("201032008Decretos.txt")});
}

// close() during a run does not close at once: the window stays visible while the current file
// finishes. It hides only after the run ends and the pending events are processed.
TEST_F(SagresPageTest, ClosingDuringARunCancelsItThenCloses)
{
    chooseMonth(page->cboMesSAGRES, QStringLiteral("03"));
    page->edEmpresa->setText(QStringLiteral("1"));
    window->show();
    page->btnGeraArq->click();
    ASSERT_TRUE(page->isRunning());
    window->close();
    EXPECT_TRUE(window->isVisible()); // still there while the run finishes its file
    page->waitForRun();
    // Lets the close held back during the run take effect before visibility is checked.
    QApplication::processEvents();
    EXPECT_EQ(page->lastResult().outcome, RunOutcome::Cancelled);
    EXPECT_EQ(messenger.lastText(),
        QStringLiteral("Operação Cancelada!!\rNenhum arquivo foi alterado na pasta de "
                       "destino."));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(page->btnGeraArq->isEnabled());
}

// Stopping takes effect after the file in progress, so fewer than all 13 rows appear.
// Decretos.txt, file 13, never reaches the folder.
TEST_F(SagresPageTest, CancelarStopsAfterTheFileInProgress)
{
    chooseMonth(page->cboMesSAGRES, QStringLiteral("03"));
    page->edEmpresa->setText(QStringLiteral("1"));
    page->btnGeraArq->click();
    page->BitParar->click();
    page->waitForRun();
    EXPECT_EQ(page->lastResult().outcome, RunOutcome::Cancelled);
    EXPECT_EQ(messenger.lastText(),
        QStringLiteral("Operação Cancelada!!\rNenhum arquivo foi alterado na pasta de "
                       "destino."));
    EXPECT_LT(page->lstStatus->topLevelItemCount(), 13);
    EXPECT_FALSE(QFile::exists(path("Decretos.txt")));
}

TEST_F(SagresPageTest, MonthChosenInTheBoxNamesTheFilesAndDatesThePeriod)
{
    // The journal reaches December, so any month of the year can be sent.
    execAll({"INSERT INTO CONDIA (SEQUENCIA, BALCO, DATAE, EMPRESA) VALUES (2, '311101', "
             "'2008-12-31', 1)"});
    // One file whose record carries what the run gives a writer about the period: the date
    // literals, the month of a journal entry number and the date of an undated reconciliation
    // line.
    std::vector<RunValues> seen;
    FileEntry entry;
    entry.number = 13;
    entry.fileName = QStringLiteral("Decretos.txt");
    entry.caption = QStringLiteral("13. DECRETOS ");
    // Captures seen by reference and writes one 40-character record of four fields (12, 12, 8 and
    // 8). For January: "'01.01.2008'", then "'31.01.2008'", then "01000001" from month 1 and entry
    // 1, then "31012008", because the null date falls back to the run's end date.
    entry.write = [&seen](FileContext &ctx) {
        const RunValues &run = ctx.run();
        seen.push_back(run);
        ctx.setRowCount(1);
        ctx.writeRecord(Record()
                            .field(12, run.sDtIni())
                            .field(12, run.sDtFim())
                            .field(8, journalEntryNumber(run.period.month, 1))
                            .field(8, reconciliationDate(QDate(), run.end)));
        ctx.rowDone();
    };
    FileTable table;
    table.add(entry);
    page->setFileTable(table);
    page->edEmpresa->setText(QStringLiteral("1"));

    const struct
    {
        // Zero-based: 0 is January and 11 is December. The list name's month reads "01" and "12".
        int index; // as the user picks it in the box
        const char *listName;
        const char *record;
        QDate start, end;
    } months[] = {
        {0, "201012008Decretos.txt", "'01.01.2008''31.01.2008'0100000131012008", QDate(2008, 1, 1),
            QDate(2008, 1, 31)},
        {11, "201122008Decretos.txt", "'01.12.2008''31.12.2008'1200000131122008",
            QDate(2008, 12, 1), QDate(2008, 12, 31)},
    };
    // SCOPED_TRACE tags failures with the file name. seen is cleared each time, so a size of 1
    // shows the writer ran exactly once per run.
    for (const auto &m : months) {
        SCOPED_TRACE(m.listName);
        seen.clear();
        page->cboMesSAGRES->setCurrentIndex(m.index);
        // Calls the page's click slot directly instead of going through the button.
        page->btnGeraArqClick();
        page->waitForRun();
        ASSERT_EQ(page->lastResult().outcome, RunOutcome::Completed)
            << messenger.lastText().toStdString();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].start, m.start);
        EXPECT_EQ(seen[0].end, m.end);
        // The file prefix is built from the run's values: unit, two-digit month, year.
        EXPECT_EQ(seen[0].filePrefix() + entry.fileName, QString::fromLatin1(m.listName));
        ASSERT_EQ(page->lstStatus->topLevelItemCount(), 1);
        EXPECT_EQ(page->lstStatus->topLevelItem(0)->text(0), QString::fromLatin1(m.listName));
        QFile written(outFolder() + QString::fromLatin1(m.listName));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // The whole file is the single record followed by CRLF.
        EXPECT_EQ(written.readAll(), QByteArray(m.record) + "\r\n");
    }
}

// A stop request made with no run going must not carry over into the next run, which has to reach
// all 13 files.
TEST_F(SagresPageTest, CancelarWithoutARunDoesNotStopTheNextOne)
{
    chooseMonth(page->cboMesSAGRES, QStringLiteral("03"));
    page->edEmpresa->setText(QStringLiteral("1"));
    page->BitParar->click();
    page->btnGeraArq->click();
    page->waitForRun();
    EXPECT_EQ(page->lastResult().outcome, RunOutcome::CompletedWithErrors)
        << messenger.lastText().toStdString();
    EXPECT_EQ(page->lstStatus->topLevelItemCount(), 13);
}

TEST_F(SagresFixture, PrintedErrorReportCarriesHeaderTitleAndTheWholeLog)
{
    // The log has the header line, a blank line, then a problem line and a message for each entry.
    // arg(i, 9, 10, '0') pads the number to nine digits, so 1 becomes "000000001".
    QStringList logLines {QLatin1String(kLogHeaderLine), QString()};
    for (int i = 1; i <= 120; ++i) {
        logLines << QLatin1String(kProblemLine)
                 << QStringLiteral("7. CADASTRO DE CONTA BANCARIA == (%1) NUMERO DA AGENCIA "
                                   "INVALIDO")
                        .arg(i, 9, 10, QLatin1Char('0'));
    }
    // A line longer than the page width. Finding its last word in the text shows it was wrapped
    // onto the next line rather than cut.
    logLines << QStringLiteral("UMA LINHA MUITO LONGA ") + QString(40, QLatin1Char('X'))
            + QStringLiteral(" QUE PASSA DA LARGURA DA FOLHA E CONTINUA NA LINHA "
                             "SEGUINTE ATE O FIM DO TEXTO FINALZINHO");
    logLines << QLatin1String(kEndLine);
    // The report header is read from the database for year 2008.
    const mirax::sagres::ErrorReportHeader header
        = readErrorReportHeader(conn, QStringLiteral("2008"));
    EXPECT_EQ(header.clientName, QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"));
    EXPECT_EQ(header.taxNumber, QStringLiteral("06.553.000/0001-00"));

    const QString pdf = out.filePath(QStringLiteral("erros.pdf"));
    ASSERT_TRUE(mirax::sagres::writeErrorReportPdf(header, logLines.join(QLatin1Char('\n')), pdf));
    mirax::test::expectSoundPdf(pdf);
    // pdftotext writes the text to standard output ("-"). -layout keeps the column positions.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("PREFEITURA MUNICIPAL DE TESTE")));
    EXPECT_TRUE(text.contains(QStringLiteral("PRACA DA MATRIZ, 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Exercício: 2008")));
    EXPECT_TRUE(text.contains(QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES")));
    // pdftotext ends each page with a form feed, so counting them gives the page count. The 120
    // problems need at least two pages.
    const int pages = int(text.count(QLatin1Char('\f')));
    ASSERT_GE(pages, 2);
    // Numbering is checked on the first and last pages, "Página N de N" with the same total on
    // both.
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de %1").arg(pages)));
    EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %1").arg(pages)));
    // Every line of the log is there, the long one wrapped rather than cut.
    EXPECT_TRUE(text.contains(QStringLiteral("(000000001) NUMERO")));
    EXPECT_TRUE(text.contains(QStringLiteral("(000000120) NUMERO")));
    EXPECT_TRUE(text.contains(QStringLiteral("FINALZINHO")));
    EXPECT_TRUE(text.contains(QStringLiteral("====================== FIM")));

    // No log at all still gives one page with the header.
    ASSERT_TRUE(mirax::sagres::writeErrorReportPdf(header, QString(), pdf));
    mirax::test::expectSoundPdf(pdf);
    // The same QProcess is started again after the first run finished, this time without -layout.
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString blank = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(blank.contains(QStringLiteral("Página 1 de 1")));
}

// "Imprimir" of the error report window opens the report layer's preview: maximised, at page
// width, on the top of page 1, with "Salvar PDF"; the PDF saved there holds the whole log.
TEST(ErrorReportWindow, ImprimirOpensTheReportPreviewWithSalvarPdf)
{
    // 150 problems, numbered with six zero-padded digits, enough to span several pages.
    QStringList logLines {QLatin1String(kLogHeaderLine), QString()};
    for (int i = 1; i <= 150; ++i)
        logLines << QLatin1String(kProblemLine)
                 << QStringLiteral("14. EMPENHOS == (%1) CREDOR SEM CPF/CNPJ")
                        .arg(i, 6, 10, QLatin1Char('0'));
    logLines << QLatin1String(kEndLine);
    int headerReads = 0;
    // The header callback counts its calls. The report must read the header exactly once for the
    // preview.
    TFrmErros dialog(logLines.join(QLatin1Char('\n')), [&headerReads] {
        ++headerReads;
        return mirax::sagres::ErrorReportHeader {QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"),
            QStringLiteral("PRACA DA MATRIZ, 1"), QStringLiteral("06.553.000/0001-00"),
            QStringLiteral("2008")};
    });

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("erros.pdf"));
    // Filled in by the poll while the preview's modal loop blocks the click at the end. The
    // starting values differ from the expected ones, so a preview that was never reached fails the
    // checks.
    bool found = false, maximised = false, saveButton = false, saved = false;
    int pages = 0, page = 0, scrolled = -1;
    report::PreviewZoom zoom = report::PreviewZoom::Percent100;
    // Polls every 20 ms until the preview is the active modal window, then stops itself so it
    // reads the preview only once.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *preview = qobject_cast<report::ReportPreview *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        poll.stop();
        found = true;
        maximised = preview->windowState() & Qt::WindowMaximized;
        pages = preview->pageCount();
        page = preview->currentPage();
        zoom = preview->zoom();
        if (auto *scroll = preview->findChild<QScrollArea *>(QStringLiteral("scrollPage")))
            scrolled = scroll->verticalScrollBar()->value();
        auto *save = preview->findChild<QPushButton *>(QStringLiteral("btnSavePdf"));
        saveButton = save && save->text() == QStringLiteral("Salvar PDF");
        saved = preview->savePdf(pdf);
        // Closing the preview ends its modal loop, which lets dialog.btnImprimir->click() return.
        preview->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
    });
    poll.start();
    // Never hang the test program: whatever is open goes after a few seconds.
    QTimer::singleShot(15000, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->reject();
    });
    // Blocks until the preview is closed, by the poll or by the 15-second timer.
    dialog.btnImprimir->click();

    ASSERT_TRUE(found);
    EXPECT_EQ(headerReads, 1);
    EXPECT_TRUE(maximised);
    EXPECT_EQ(zoom, report::PreviewZoom::PageWidth);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(scrolled, 0);
    EXPECT_TRUE(saveButton);
    ASSERT_TRUE(saved);
    ASSERT_GT(pages, 1);

    // The saved file read back.
    mirax::test::expectSoundPdf(pdf);
    // The file's structure is checked even without the PDF tools. Only the text read-back below
    // needs them.
    MIRAX_SKIP_WITHOUT_PDF_TOOLS();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // The PDF the preview saved has the same page count the preview reported.
    EXPECT_EQ(int(text.count(QLatin1Char('\f'))), pages);
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de %1").arg(pages)));
    EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %1").arg(pages)));
    // The title appears exactly once per page.
    EXPECT_EQ(int(text.count(QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"))), pages);
    EXPECT_TRUE(text.contains(QStringLiteral("PREFEITURA MUNICIPAL DE TESTE")));
    EXPECT_TRUE(text.contains(QStringLiteral("Exercício: 2008")));
    // Every problem of the log, in order, the first and the last included.
    int at = 0;
    for (int i = 1; i <= 150; ++i) {
        const QString line = QStringLiteral("14. EMPENHOS == (%1) CREDOR SEM CPF/CNPJ")
                                 .arg(i, 6, 10, QLatin1Char('0'));
        const int where = int(text.indexOf(line, at));
        ASSERT_GE(where, 0) << line.toStdString();
        at = where + int(line.size());
    }
    EXPECT_TRUE(text.contains(QLatin1String(kEndLine)));
}
