// The annex page of the main window: catalogue, period and entity handlers, the catalogue
// click with its messages, the fund-link box and the dialogs of Anexos I and II.

#include "annex_fixture.h"

#include "annexes/annex_catalogue.h"
#include "annexes/ui/annex_dialogs.h"
#include "annexes/ui/annex_page.h"
#include "annexes/ui/cash_payment_dialogs.h"
#include "app/ui/frm_principal.h"
#include "support/named_child.h"
#include "support/recording_messenger.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace mirax::app;

using namespace mirax;
using namespace mirax::annexes;
using mirax::test::AnnexDatabase;
using mirax::test::namedChild;
using mirax::test::RecordingMessenger;

namespace {

// Each test gets a main window opened on a second connection to the shared test database, with the
// exercise fixed at 2008; messages are recorded and annex runs are captured rather than shown.
class AnnexPageTest : public AnnexDatabase
{
protected:
    void SetUp() override
    {
        // Skips before any window is built, so a missing database never reaches FormShow.
        MIRAX_SKIP_WITHOUT_DATABASE();
        TFrmPrincipal::Options o;
        o.messenger = &messages;
        o.user = QStringLiteral("MARIA");
        // The connector hands over a fresh connection and the exercise "2008", the year every
        // period check below expects; its Messenger argument is not used.
        o.connector = [](Messenger &) {
            return std::optional<TFrmPrincipal::Session>(
                TFrmPrincipal::Session {s_db->openAnother(), QStringLiteral("2008"), {}});
        };
        w = std::make_unique<TFrmPrincipal>(o);
        // The annex page is only looked up after FormShow succeeds.
        ASSERT_TRUE(w->FormShow());
        page = w->findChild<AnnexPage *>();
        ASSERT_NE(page, nullptr);
        // Replaces the real annex run, so a click only appends its row index to ran; tests read
        // ran to learn which rows actually ran.
        page->runAnnex = [this](int row) { ran.push_back(row); };
    }
    // Top-level item i of the catalogue tree, the same items lstMunicipaisClick receives.
    QTreeWidgetItem *row(int i) { return w->annexPage()->lstMunicipais->topLevelItem(i); }

    // Holds every message the window and its dialogs show, in order, for the assertions.
    RecordingMessenger messages;
    std::unique_ptr<TFrmPrincipal> w;
    AnnexPage *page = nullptr;
    // Row indices handed to runAnnex, in click order.
    std::vector<int> ran;
};

TEST_F(AnnexPageTest, CatalogueRowsAndIcons)
{
    ASSERT_EQ(w->annexPage()->lstMunicipais->topLevelItemCount(), 18);
    EXPECT_EQ(row(0)->text(0), QStringLiteral("ANEXO I"));
    EXPECT_EQ(row(1)->text(1), QStringLiteral("Demonstrativo do Fluxo de Almoxarifado"));
    EXPECT_EQ(row(17)->text(0), QStringLiteral("ANEXO XVIII"));
    EXPECT_EQ(catalogueIcon(0), 0);
    EXPECT_EQ(catalogueIcon(1), 0);
    EXPECT_EQ(catalogueIcon(4), 0); // Anexo V prints at once
    EXPECT_EQ(catalogueIcon(5), 0); // Anexo VI prints at once
    // Rows 11 and 14 carry icon 3 and row 16 carries icon 2; row 11 answers with a message, as the
    // click test shows.
    EXPECT_EQ(catalogueIcon(11), 3);
    EXPECT_EQ(catalogueIcon(14), 3);
    EXPECT_EQ(catalogueIcon(16), 2);
    for (int i = 0; i < 18; ++i) { // every annex this program prints is either built or marked
        // PrintNow rows get icon 0 once built and 2 while still to come, whatever the catalogue
        // holds.
        if (catalogueRows()[size_t(i)].kind == CatalogueRow::Kind::PrintNow) {
            EXPECT_EQ(catalogueIcon(i), catalogueRowBuilt(i) ? 0 : 2) << i;
        }
    }
    // The fund-link box starts out visible.
    EXPECT_FALSE(w->annexPage()->GVin->isHidden());
}

TEST_F(AnnexPageTest, PeriodAndEntityHandlers)
{
    // Index 0 of the month combo is January; with exercise 2008 the period runs from 1 January,
    // while movement starts on the 2nd.
    w->annexPage()->CBMES->setCurrentIndex(0);
    EXPECT_EQ(page->selection().period.first(), QDate(2008, 1, 1));
    EXPECT_EQ(mirax::annexes::movementStart(page->selection().period), QDate(2008, 1, 2));
    // sDtIni and sDtFim give the date quoted as 'dd.mm.yyyy'.
    EXPECT_EQ(page->selection().period.sDtIni(), QStringLiteral("'01.01.2008'"));
    w->annexPage()->CBMES->setCurrentIndex(1);
    // Index 1 is February; 2008 is a leap year, so the period ends on the 29th.
    EXPECT_EQ(page->selection().period.last(), QDate(2008, 2, 29));
    EXPECT_EQ(page->selection().period.sDtFim(), QStringLiteral("'29.02.2008'"));
    w->annexPage()->CBMES->setCurrentIndex(11);
    EXPECT_EQ(page->selection().period.last(), QDate(2008, 12, 31));

    // Index 0 is the consolidated entry, so at least two real entities must follow it.
    ASSERT_GE(w->annexPage()->cboEnt->count(), 3);
    EXPECT_EQ(w->annexPage()->cboEnt->itemText(0), QStringLiteral("00 - CONSOLIDADO"));
    // Index 2 gives code "02" and number 2; the selection's boxText matches the combo text
    // exactly, and entityLine drops the code prefix.
    w->annexPage()->cboEnt->setCurrentIndex(2);
    EXPECT_EQ(w->annexPage()->entity().code(), QStringLiteral("02"));
    EXPECT_EQ(w->annexPage()->entity().number, 2);
    AnnexSelection s = page->selection();
    EXPECT_EQ(s.entity.boxText(), QStringLiteral("02 - CÂMARA MUNICIPAL DE VILA NOVA"));
    EXPECT_EQ(s.entity.boxText(), w->annexPage()->cboEnt->currentText());
    EXPECT_EQ(mirax::annexes::entityLine(s.entity),
        QStringLiteral("Entidade: CÂMARA MUNICIPAL DE VILA NOVA"));
    // The month is still 12 from index 11 chosen above; changing the entity does not reset it.
    EXPECT_EQ(s.month(), 12);
    EXPECT_EQ(s.monthText(), QStringLiteral("12 - Dezembro"));
    EXPECT_EQ(mirax::annexes::referenceLine(s.month(), s.year()),
        QStringLiteral("Referência : DEZEMBRO DE 2008"));
    // The consolidated entry prints "Consolidado" in place of a name.
    w->annexPage()->cboEnt->setCurrentIndex(0);
    EXPECT_TRUE(w->annexPage()->entity().consolidated());
    EXPECT_EQ(mirax::annexes::entityLine(w->annexPage()->entity()),
        QStringLiteral("Entidade: Consolidado"));
}

TEST_F(AnnexPageTest, AMonthComesFirstEvenOnEmptySpace)
{
    // No month has been chosen yet, so even a click on no item (nullptr) gives exactly one
    // information message.
    page->lstMunicipaisClick(nullptr);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.last().title, QStringLiteral("Atenção"));
    EXPECT_EQ(messages.last().text, QStringLiteral("Escolha o Mês de Referência !"));
    EXPECT_EQ(messages.last().icon, MessageIcon::Information);
    // A real row without a month runs nothing either.
    page->lstMunicipaisClick(row(0));
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(w->annexPage()->GVin->isHidden()); // nothing changed yet
}

TEST_F(AnnexPageTest, RowsRunTheirAnnexOrTellWhy)
{
    // Index 2 is March; with a month set, the rows act.
    w->annexPage()->CBMES->setCurrentIndex(2);
    page->lstMunicipaisClick(row(0));
    EXPECT_EQ(ran, std::vector<int> {0});
    EXPECT_FALSE(w->annexPage()->GVin->isHidden());
    // A row that ran gets an icon in column 1; rows never clicked keep none.
    EXPECT_FALSE(row(0)->icon(1).isNull()); // marked as used
    EXPECT_TRUE(row(3)->icon(1).isNull());

    page->lstMunicipaisClick(row(1));
    EXPECT_EQ(ran, (std::vector<int> {0, 1}));
    // Row 1 runs but hides the fund-link box, and it shows no message.
    EXPECT_TRUE(w->annexPage()->GVin->isHidden()); // Anexo II takes no fund link
    EXPECT_TRUE(messages.empty());

    // Row 11 runs nothing and instead points to a report in another module.
    page->lstMunicipaisClick(row(11));
    EXPECT_EQ(messages.last().title, QStringLiteral("Relatórios"));
    EXPECT_EQ(messages.last().icon, MessageIcon::Information);
    EXPECT_EQ(messages.last().text,
        QStringLiteral("Emitir Relatório pelo Módulo ::CONTAS::\r\nMenu Relatórios> Opção> 16. "
                       "Relação de Adiantamentos"));
    page->lstMunicipaisClick(row(16));
    const QString m16 = messages.last().text;
    // Rows 16 and 17 share one in-development text.
    page->lstMunicipaisClick(row(17));
    EXPECT_EQ(messages.last().text, m16);
    EXPECT_TRUE(m16.startsWith(QStringLiteral("EM DESENVOLVIMENTO (DEMONSTRATIVO")));

    // An annex still to come, while one is left.
    int toCome = -1;
    // Finds the first Dialog or PrintNow row not yet built; when every such row is built, the test
    // ends here.
    for (int i = 0; i < int(catalogueRows().size()) && toCome < 0; ++i) {
        const CatalogueRow::Kind k = catalogueRows()[size_t(i)].kind;
        if ((k == CatalogueRow::Kind::Dialog || k == CatalogueRow::Kind::PrintNow)
            && !catalogueRowBuilt(i))
            toCome = i;
    }
    if (toCome < 0)
        return;
    messages.clear();
    // That row shows only the bare in-development message, runs nothing (ran still holds rows 0
    // and 1) and hides the box.
    page->lstMunicipaisClick(row(toCome));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.last().text, QStringLiteral("EM DESENVOLVIMENTO"));
    EXPECT_EQ(messages.last().title, QStringLiteral("Relatórios"));
    EXPECT_EQ(ran.size(), 2u);
    EXPECT_TRUE(w->annexPage()->GVin->isHidden());
}

// Presses `button` of the next modal dialog once it shows.
void pressOnModal(const char *button)
{
    // exec() blocks, so the press has to come from a timer started before it; the timer has no
    // parent and polls every 20 ms.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, button] {
        // On the first tick that finds any modal widget, the timer stops and deletes itself,
        // whether or not the named button is there.
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            if (auto *b = modal->findChild<QPushButton *>(QString::fromLatin1(button)))
                b->click();
        }
    });
    timer->start();
}

TEST_F(AnnexPageTest, DialogsReadTheSelectionWhenTheyPrint)
{
    // March with entity 1; each dialog reads the page's selection through the lambda whenever it
    // needs it.
    w->annexPage()->CBMES->setCurrentIndex(2);
    w->annexPage()->cboEnt->setCurrentIndex(1);
    TfrmAnexo_I_Novo one(
        w->Conexao(), messages, [this] { return page->selection(); }, w.get());
    // The caption takes the entity code from the selection.
    EXPECT_EQ(one.Panel10->text(), QStringLiteral(" Conciliação Bancária - (Empresa: 01)"));
    one.edConta->setText(QStringLiteral("1001-1"));
    one.edContaExit();
    EXPECT_EQ(one.edConta->text(), QStringLiteral("1001-1"));
    pressOnModal("btnOK");
    // btnOK is queued before exec and closes the dialog as Accepted.
    EXPECT_EQ(one.exec(), QDialog::Accepted);

    TFAnexo_II_Novo two(
        w->Conexao(), messages, [this] { return page->selection(); }, w.get());
    EXPECT_EQ(two.windowTitle(), QStringLiteral("Almoxarifado (Empresa: 01)"));
    // The month combo starts at the selection's March.
    EXPECT_EQ(two.cbMes->currentText(), QStringLiteral("03 - Março"));
    EXPECT_TRUE(two.GbDestino->isVisibleTo(&two));
    // Radio 1 hides the destination box; radio 0 brings it back for the code lookup.
    two.RadioGroup1->button(1)->click();
    EXPECT_FALSE(two.GbDestino->isVisibleTo(&two));
    two.RadioGroup1->button(0)->click();
    two.EditCodDestino->setText(QStringLiteral("000000012"));
    // Leaving the code field fills in the unit's name from the database.
    two.EditCodDestinoExit();
    EXPECT_EQ(two.EditDestino->text(), QStringLiteral("SECRETARIA DE SAÚDE"));
    two.Imprime(); // headless: computed and laid out, no window
    // Printing must raise no message; on failure the transcript shows what was said.
    EXPECT_TRUE(messages.empty()) << messages.transcript().toStdString();
}

// The fund-link box comes and goes with the annex chosen; the catalogue under it stays where
// it is, so a second click at the same place opens the same annex.
TEST_F(AnnexPageTest, TheCatalogueKeepsItsPlaceWhenTheFundLinkBoxComesAndGoes)
{
    // The window has to be shown, sized and on the annex page so the layout produces real
    // geometry.
    w->resize(1000, 700);
    namedChild<QStackedWidget>(w.get(), "PageControl1")->setCurrentWidget(w->annexPage());
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->annexPage()->CBMES->setCurrentIndex(2);
    QTreeWidget *list = w->annexPage()->lstMunicipais;
    // Flushes pending layout requests so positions are measured after the box shows or hides.
    const auto settle = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); };
    settle();
    // where is the centre of row 3 in viewport coordinates, and atStart is the list's top-left in
    // window coordinates.
    const QPoint where = list->visualItemRect(row(3)).center();
    const QPoint atStart = list->mapTo(w.get(), QPoint());
    // Anexo II, XVI and a message row hide the box; the others show it again.
    for (int r : {1, 0, 15, 2, 11, 4}) {
        page->lstMunicipaisClick(row(r));
        settle();
        EXPECT_EQ(list->mapTo(w.get(), QPoint()), atStart) << "after row " << r;
        EXPECT_EQ(list->itemAt(where), row(3)) << "after row " << r;
    }
}

// A dialog is at least as wide as its caption: the title bar does not cut it.
TEST_F(AnnexPageTest, AnexoIXDialogShowsItsWholeCaption)
{
    w->annexPage()->CBMES->setCurrentIndex(2);
    // Runs for both the consolidated entry and entity 1, since the caption includes the entity.
    for (int entity : {0, 1}) {
        w->annexPage()->cboEnt->setCurrentIndex(entity);
        TFAnexo_IX dialog(
            w->Conexao(), messages, [this] { return page->selection(); }, w.get());
        dialog.show();
        QFont bold = QApplication::font();
        bold.setBold(true);
        // The caption in a bold face, the window icon and three buttons of at least 24 px.
        const int need = QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) + 4 * 24;
        EXPECT_GE(dialog.width(), need) << dialog.windowTitle().toStdString();
        // Also checks the minimum width, so resizing cannot cut the caption.
        EXPECT_GE(dialog.minimumWidth(), need) << dialog.windowTitle().toStdString();
    }
}

// Anexo II's unit code: a click into the blanks of the empty masked field does not make the
// digits typed next fall off its end.
TEST_F(AnnexPageTest, AnexoIIUnitCodeTypedAfterAClickIntoTheEmptyField)
{
    w->annexPage()->CBMES->setCurrentIndex(2);
    TFAnexo_II_Novo two(
        w->Conexao(), messages, [this] { return page->selection(); }, w.get());
    two.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&two));
    QLineEdit *code = two.EditCodDestino;
    // Clicks at half and at nine tenths of the empty field's width, then types all nine digits,
    // which must all stay.
    for (double at : {0.5, 0.9}) {
        code->clear();
        QTest::mouseClick(
            code, Qt::LeftButton, {}, QPoint(int(code->width() * at), code->height() / 2));
        QTest::keyClicks(code, QStringLiteral("000000012"));
        EXPECT_EQ(code->text(), QStringLiteral("000000012")) << "click at " << at;
    }
    // A click inside what was typed still edits there.
    code->setText(QStringLiteral("0000000"));
    // Delete at position 3 followed by typing 9 keeps seven characters and puts the 9 in place of
    // the fourth zero.
    code->setCursorPosition(3);
    QTest::keyClick(code, Qt::Key_Delete);
    QTest::keyClicks(code, QStringLiteral("9"));
    EXPECT_EQ(code->text(), QStringLiteral("0009000"));
}

} // namespace
