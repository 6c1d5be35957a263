// The catalogue rows of Anexos VII, VIII and IX on the annex page: VII and IX open their
// dialogs, VIII asks its question and prints at once.

#include "movement_fixture.h"

#include "annexes/anexo_viii.h"
#include "annexes/annex_catalogue.h"
#include "annexes/ui/annex_page.h"
#include "annexes/ui/cash_payment_dialogs.h"
#include "app/ui/frm_principal.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace mirax::app;

using namespace mirax;
using namespace mirax::annexes;
using mirax::test::MovementDatabase;

namespace {

// Builds the main window for user MARIA with a connector that opens a separate connection to the
// suite database as year 2008, then finds the annex page.
class MovementPage : public MovementDatabase
{
protected:
    void SetUp() override
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        TFrmPrincipal::Options o;
        o.messenger = &messenger;
        o.user = QStringLiteral("MARIA");
        o.connector = [](Messenger &) {
            return std::optional<TFrmPrincipal::Session>(
                TFrmPrincipal::Session {s_db->openAnother(), QStringLiteral("2008"), {}});
        };
        w = std::make_unique<TFrmPrincipal>(o);
        ASSERT_TRUE(w->FormShow());
        page = w->findChild<AnnexPage *>();
        ASSERT_NE(page, nullptr);
        w->annexPage()->CBMES->setCurrentIndex(2);
    }
    // Catalogue rows are top-level items of lstMunicipais, counted from zero.
    QTreeWidgetItem *row(int i) { return w->annexPage()->lstMunicipais->topLevelItem(i); }

    // Notes the class of the next modal dialog and presses its `button`.
    void closeNextModal(const char *button)
    {
        // A timer polls every 20 ms because the dialog runs its own modal loop inside the click;
        // it must be armed before the click, and stops and deletes itself once a modal widget is
        // active.
        auto *timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [this, timer, button] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                timer->stop();
                timer->deleteLater();
                modalClass = QString::fromLatin1(modal->metaObject()->className());
                modalTitle = modal->windowTitle();
                if (auto *b = modal->findChild<QPushButton *>(QString::fromLatin1(button)))
                    b->click();
            }
        });
        timer->start();
    }

    std::unique_ptr<TFrmPrincipal> w;
    AnnexPage *page = nullptr;
    QString modalClass, modalTitle;
};

// Row 6 opens the Anexo VII dialog titled for the consolidated view, closed with BitBtn2; row 7
// asks one question titled Aviso and opens no dialog; row 8 opens the Anexo IX dialog, closed with
// btnVoltar.
TEST_F(MovementPage, RowsSixToEightRunTheirAnnexes)
{
    for (int r : {6, 7, 8})
        EXPECT_EQ(catalogueIcon(r), 0) << r;

    closeNextModal("BitBtn2");
    page->lstMunicipaisClick(row(6));
    EXPECT_EQ(modalClass, QStringLiteral("mirax::annexes::TFrmAnexo_VII_novo"));
    EXPECT_EQ(modalTitle, QStringLiteral(" Impressão de Livro Caixa - (Consolidado)"));
    EXPECT_FALSE(w->annexPage()->GVin->isHidden());
    EXPECT_TRUE(messenger.empty()) << messenger.transcript().toStdString();

    // The answer is queued before the click because the question is asked during it.
    messenger.queueAnswer(true);
    page->lstMunicipaisClick(row(7));
    ASSERT_EQ(messenger.messages.size(), 1u) << messenger.transcript().toStdString();
    EXPECT_TRUE(messenger.last().question);
    EXPECT_EQ(messenger.last().title, QStringLiteral("Aviso"));
    EXPECT_EQ(messenger.last().text, anexoVIIIQuestion());

    // Clears what rows 6 and 7 left so row 8's checks see only its own dialog and messages.
    messenger.clear();
    modalClass.clear();
    closeNextModal("btnVoltar");
    page->lstMunicipaisClick(row(8));
    EXPECT_EQ(modalClass, QStringLiteral("mirax::annexes::TFAnexo_IX"));
    EXPECT_FALSE(w->annexPage()->GVin->isHidden());
    EXPECT_TRUE(messenger.empty()) << messenger.transcript().toStdString();
}

} // namespace
