// The data-fix utility and its lookup, against a database made by the test.

#include "base/settings.h"
#include "export/sagres_run.h"
#include "support/recording_messenger.h"
#include "support/test_database.h"
#include "tools/data_fix.h"
#include "tools/ui/frm_acerto.h"
#include "tools/ui/frm_cosulta.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace mirax;
using namespace mirax::tools;
using namespace mirax::test;

namespace {

// Text the messenger shows whenever a fix is cancelled; the tests expect it both for a reference
// in the wrong form and for a row another connection has locked.
const QString kCancelada = QStringLiteral("Ocorreram Alguns Erros, Operação Cancelada");
const QString kEfetuada = QStringLiteral("Operação Efetuada Com Sucesso!");

// Each test gets a fresh project-schema database from the field initializer, seeded in SetUp, and
// a recording messenger whose last() holds the newest message.
class DataFixTest : public ::testing::Test
{
protected:
    // The seed is chosen for the checks below: CADCLI.MEXER '2008' is the exercise the window's
    // reference lists are built from; only program 0001 has a PPA objective; actions 1AB2 and ab34
    // differ in case and have NULL dates; unit 102001 appears in two DESORC rows and 103001 in
    // none, so the unit lookup must neither repeat nor drop a unit.
    void SetUp() override
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        execAll({
            "INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('MUNICIPIO DE TESTE', '2008')",
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', 201)",
            "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, DT_INSERIR) VALUES ('0001', 'GESTAO "
            "ADMINISTRATIVA', '2008-01-05')",
            "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, DT_INSERIR) VALUES ('0002', 'SAUDE', "
            "'2008-01-05')",
            "INSERT INTO PPATABPROGRAMAS (PROGRAMA, OBJETIVOS) VALUES ('0001', 'MANTER A "
            "MAQUINA')",
            "INSERT INTO TABPROJATIV (PROJATIV, NOME, DT_INSERIR) VALUES ('2001', 'MANUTENCAO', "
            "'2008-01-07')",
            "INSERT INTO TABPROJATIV (PROJATIV, NOME, DT_INSERIR) VALUES ('1AB2', 'CONSTRUCAO', "
            "NULL)",
            "INSERT INTO TABPROJATIV (PROJATIV, NOME, DT_INSERIR) VALUES ('ab34', 'REFORMA', NULL)",
            "INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES ('102001', 'SECRETARIA DE "
            "SAUDE', '2008-01-10')",
            "INSERT INTO TABUNIDADE (CODLO, NOME, DT_INSERIR) VALUES ('103001', 'OBRAS', NULL)",
            "INSERT INTO DESORC (CODLO, PROJATIV, VALOR) VALUES ('102001', '2001', 10)",
            "INSERT INTO DESORC (CODLO, PROJATIV, VALOR) VALUES ('102001', '1AB2', 20)",
        });
    }

    // All statements run in one transaction on the fixture's own connection and are committed
    // together, so rows become visible to the separate connections that scalar and the fixes open.
    void execAll(const QStringList &sqls)
    {
        db::Transaction tx = database.connection().begin();
        for (const QString &s : sqls)
            tx.execute(s);
        tx.commit();
    }
    // Reads through a second connection, so it sees only committed data; this is how tests confirm
    // that a fix really committed, or left a row untouched. With no row it returns a null
    // QVariant, whose toDate() is an invalid QDate.
    QVariant scalar(const QString &sql)
    {
        db::Connection other = database.openAnother();
        db::Transaction tx = other.begin();
        const std::optional<db::Row> row = tx.queryOne(sql);
        const QVariant v = row ? row->value(0) : QVariant();
        tx.commit();
        return v;
    }
    // The code is pasted into the SQL text, so callers pass only fixed test codes.
    QDate programDate(const char *code)
    {
        return scalar(QStringLiteral("SELECT DT_INSERIR FROM TABPROGRAMA WHERE PROGRAMA = '%1'")
                          .arg(QLatin1String(code)))
            .toDate();
    }
    // Runs a fix on the fixture connection and messenger, so tests can read the outcome and the
    // message it produced.
    FixOutcome executar(FixSection s, const QString &code, const QString &reference)
    {
        return executarAcerto(database.connection(), s, code, reference, messenger);
    }

    TempDatabase database {TempDatabase::Schema::Project};
    RecordingMessenger messenger;
};

// Runs work once the next modal dialog is open.
void whenModal(std::function<void(QWidget *)> work)
{
    // A zero-delay timer defers the work to the event loop. The click that opens a dialog blocks
    // inside the dialog's own loop, and this callback runs from there while the dialog is open.
    // Code placed after the click would only run once the dialog had closed.
    QTimer::singleShot(0, [work] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            ADD_FAILURE() << "no modal window";
            return;
        }
        work(modal);
    });
}

// A double click as the window system delivers it to a widget: press, release, double click,
// release.
void doubleClick(QWidget *widget, const QPoint &at)
{
    // Mouse events carry both the local and the global position, so the global one is derived from
    // the widget.
    const QPointF global = widget->mapToGlobal(QPointF(at));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
             QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        // The press and the double click report the left button held down; each release reports no
        // buttons held.
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent e(type, QPointF(at), global, Qt::LeftButton,
            down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers the event at once, so the grid has reacted before the next event is
        // built.
        QApplication::sendEvent(widget, &e);
    }
}

} // namespace

// With exercise 2008 the list runs from 01.2008 to 12.2008, twelve months. Exercises 2007 and 2010
// also give twelve entries, while 2006, 2011 and an empty exercise give none.
TEST(DataFixReference, ItemsOnlyForTheExercisesOfTheList)
{
    const QStringList items = referenceItems(QStringLiteral("2008"));
    ASSERT_EQ(items.size(), 12);
    EXPECT_EQ(items.first(), QStringLiteral("01.2008"));
    EXPECT_EQ(items.last(), QStringLiteral("12.2008"));
    EXPECT_EQ(referenceItems(QStringLiteral("2007")).size(), 12);
    EXPECT_EQ(referenceItems(QStringLiteral("2010")).size(), 12);
    EXPECT_TRUE(referenceItems(QStringLiteral("2011")).isEmpty());
    EXPECT_TRUE(referenceItems(QStringLiteral("2006")).isEmpty());
    EXPECT_TRUE(referenceItems(QString()).isEmpty());
}

// Only month.year is accepted: the month as one or two digits from 1 to 12, a dot and four year
// digits, with nothing before or after. The result is day 1 of that month. 12.2011 is accepted
// here although the lists for exercise 2011 are empty, so a reference typed by hand may lie
// outside them.
TEST(DataFixReference, AcceptedForms)
{
    struct Case
    {
        const char *text;
        QDate date;
    };
    const Case cases[] = {
        {"03.2008", QDate(2008, 3, 1)},
        {"3.2008", QDate(2008, 3, 1)},
        {"12.2011", QDate(2011, 12, 1)},
        {"01.2007", QDate(2007, 1, 1)},
        {"13.2008", {}},
        {"0.2008", {}},
        {"00.2008", {}},
        {"03/2008", {}},
        {"03.08", {}},
        {"", {}},
        {" 03.2008", {}},
        {"03.2008'", {}},
        {"003.2008", {}},
        {"03.2008 OR 1=1", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QDate> d = referenceDate(QString::fromUtf8(c.text));
        // An invalid QDate in the table marks a text that must be rejected, so the presence of a
        // result must match the date's validity.
        EXPECT_EQ(d.has_value(), c.date.isValid());
        if (d) {
            EXPECT_EQ(*d, c.date);
        }
    }
}

// A done fix sets DT_INSERIR to day 1 of the reference month on the named row only, so 0002 keeps
// its seeded date. A one-digit month such as 4.2008 and a year with no list, such as 03.2011, both
// go through.
TEST_F(DataFixTest, ProgramGetsTheFirstDayOfTheReference)
{
    EXPECT_EQ(executar(FixSection::Programa, QStringLiteral("0001"), QStringLiteral("03.2008")),
        FixOutcome::Done);
    EXPECT_EQ(messenger.last().text, kEfetuada);
    EXPECT_EQ(messenger.last().title, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(messenger.last().icon, MessageIcon::Information);
    EXPECT_EQ(programDate("0001"), QDate(2008, 3, 1));
    EXPECT_EQ(programDate("0002"), QDate(2008, 1, 5));

    EXPECT_EQ(executar(FixSection::Acao, QStringLiteral("1AB2"), QStringLiteral("4.2008")),
        FixOutcome::Done);
    EXPECT_EQ(scalar("SELECT DT_INSERIR FROM TABPROJATIV WHERE PROJATIV = '1AB2'").toDate(),
        QDate(2008, 4, 1));
    EXPECT_EQ(executar(FixSection::Unidade, QStringLiteral("103001"), QStringLiteral("03.2011")),
        FixOutcome::Done);
    EXPECT_EQ(scalar("SELECT DT_INSERIR FROM TABUNIDADE WHERE CODLO = '103001'").toDate(),
        QDate(2011, 3, 1));
}

TEST_F(DataFixTest, ChecksInTheirOrder)
{
    // Reference first, then the code, then the form of the reference, then the row.
    EXPECT_EQ(executar(FixSection::Programa, QString(), QString()), FixOutcome::NoReference);
    EXPECT_EQ(
        messenger.last().text, QStringLiteral("Selecione um Referência Antes de Executar ..."));
    // Prompts for missing input come with no icon; outcomes (done, not found) come with the
    // information icon.
    EXPECT_EQ(messenger.last().icon, MessageIcon::None);

    struct Case
    {
        FixSection section;
        const char *emptyCode;
        const char *notFound;
    };
    const Case cases[] = {
        {FixSection::Acao, "Digite uma Ação Antes de Executar ...",
            "Ação Não Encontrada, Verifique a Existencia dessa Conta"},
        {FixSection::Unidade, "Digite uma Unidade Antes de Executar ...",
            "Unidade Não Encontrada, Verifique a Existencia dessa Conta"},
        {FixSection::Programa, "Digite um Programa Antes de Executar ...",
            "Programa Não Encontrada, Verifique a Existencia dessa Conta"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.emptyCode);
        // Empty code with a malformed reference still reports NoCode, so the code is checked
        // before the form of the reference.
        EXPECT_EQ(executar(c.section, QString(), QStringLiteral("13.2008")), FixOutcome::NoCode);
        EXPECT_EQ(messenger.last().text, QString::fromUtf8(c.emptyCode));
        EXPECT_EQ(messenger.last().icon, MessageIcon::None);
        // A bad reference stops before the check query: an unknown code is not even looked up.
        EXPECT_EQ(executar(c.section, QStringLiteral("9999"), QStringLiteral("13.2008")),
            FixOutcome::Cancelled);
        EXPECT_EQ(messenger.last().text, kCancelada);
        EXPECT_EQ(messenger.last().title, QStringLiteral("ATENÇÃO"));
        // With a well-formed reference the unknown code is looked up and reported as NotFound with
        // the section's own message.
        EXPECT_EQ(executar(c.section, QStringLiteral("9999"), QStringLiteral("03.2008")),
            FixOutcome::NotFound);
        EXPECT_EQ(messenger.last().text, QString::fromUtf8(c.notFound));
        EXPECT_EQ(messenger.last().title, QStringLiteral("ATENÇÃO"));
        EXPECT_EQ(messenger.last().icon, MessageIcon::Information);
    }
    // A known code with a month the calendar lacks: nothing changes.
    EXPECT_EQ(executar(FixSection::Programa, QStringLiteral("0001"), QStringLiteral("13.2008")),
        FixOutcome::Cancelled);
    // The cancelled fix left the seeded date of 2008-01-05.
    EXPECT_EQ(programDate("0001"), QDate(2008, 1, 5));
}

// Codes containing quotes match no row, and neither program's date changes, so the typed code
// never widens the update.
TEST_F(DataFixTest, TypedTextIsData)
{
    EXPECT_EQ(executar(FixSection::Programa, QStringLiteral("0001' OR '1'='1"),
                  QStringLiteral("03.2008")),
        FixOutcome::NotFound);
    EXPECT_EQ(executar(FixSection::Programa, QStringLiteral("00'1"), QStringLiteral("03.2008")),
        FixOutcome::NotFound);
    EXPECT_EQ(programDate("0001"), QDate(2008, 1, 5));
    EXPECT_EQ(programDate("0002"), QDate(2008, 1, 5));
}

TEST_F(DataFixTest, RowHeldByAnotherProgramCancelsWithoutHanging)
{
    // A second connection updates row 0001 inside an open transaction and keeps its row lock while
    // the fix runs.
    db::Connection product = database.openAnother();
    db::Transaction held = product.begin();
    held.execute(QStringLiteral("UPDATE TABPROGRAMA SET NOME = 'X' WHERE PROGRAMA = '0001'"));
    // The fix must give up with Cancelled instead of waiting for the lock; if it waited, this call
    // would never return while held stays open.
    EXPECT_EQ(executar(FixSection::Programa, QStringLiteral("0001"), QStringLiteral("03.2008")),
        FixOutcome::Cancelled);
    EXPECT_EQ(messenger.last().text, kCancelada);
    // Rolling back frees the lock, and the date read next is still the seed value, so the
    // cancelled fix wrote nothing.
    held.rollback();
    EXPECT_EQ(programDate("0001"), QDate(2008, 1, 5));
}

TEST_F(DataFixTest, LookupsSearchTheirKeyColumn)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    const FixSectionInfo &acao = fixSectionInfo(FixSection::Acao);
    // The search text is matched inside the key column with no regard to case: "ab" finds 1AB2 and
    // ab34 but not 2001.
    ConsultaRows rows
        = runConsulta(database.connection(), acao.filtro, acao.campo, QStringLiteral("ab"));
    EXPECT_EQ(rows.columns, (QStringList {"PROJATIV", "NOME", "DT_INSERIR"}));
    QStringList codes;
    for (const auto &r : rows.rows)
        codes.append(r[0].toString());
    // Row order is not asserted, so the codes are sorted before comparing.
    codes.sort();
    EXPECT_EQ(codes, (QStringList {"1AB2", "ab34"}));
    // An empty search lists all three seeded actions.
    EXPECT_EQ(runConsulta(database.connection(), acao.filtro, acao.campo, {}).rows.size(), 3u);
    // Wildcards typed stay wildcards; an apostrophe is plain text.
    EXPECT_EQ(runConsulta(database.connection(), acao.filtro, acao.campo, QStringLiteral("'"))
                  .rows.size(),
        0u);

    // Units: the budget table joined in has a CODLO of its own; each unit comes once.
    const FixSectionInfo &unidade = fixSectionInfo(FixSection::Unidade);
    // "02" occurs only in 102001. Its two DESORC rows still give one result row, and columnIndex
    // is used because the position of each column in the joined result is not asserted.
    rows = runConsulta(database.connection(), unidade.filtro, unidade.campo, QStringLiteral("02"));
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0][rows.columnIndex(QStringLiteral("CODLO"))].toString(),
        QStringLiteral("102001"));
    EXPECT_EQ(
        rows.rows[0][rows.columnIndex(QStringLiteral("DT_INSERIR"))].toDate(), QDate(2008, 1, 10));
    // Two units in all: 103001, which has no DESORC row, is listed as well.
    EXPECT_EQ(
        runConsulta(database.connection(), unidade.filtro, unidade.campo, {}).rows.size(), 2u);

    const FixSectionInfo &programa = fixSectionInfo(FixSection::Programa);
    // "1" occurs in 0001 only; column 2 carries the objective taken from PPATABPROGRAMAS.
    rows = runConsulta(database.connection(), programa.filtro, programa.campo, QStringLiteral("1"));
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.columns, (QStringList {"PROGRAMA", "NOME", "OBJETIVOS", "DT_INSERIR"}));
    EXPECT_EQ(rows.rows[0][2].toString(), QStringLiteral("MANTER A MAQUINA"));
}

TEST(DataFixText, OnlyLettersAToZAreUpperCased)
{
    // Accented letters and punctuation pass through unchanged; only a to z become capitals.
    EXPECT_EQ(upperAscii(QStringLiteral("ab-çé%z")), QStringLiteral("AB-çé%Z"));
}

// Each of the three sections has its own reference box. All are filled from CADCLI.MEXER, and none
// is preselected.
TEST_F(DataFixTest, WindowFillsItsReferenceBoxesByExercise)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    {
        TfrmAcerto w(database.connection(), messenger);
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Acerta Informações Gerais para Importação"));
        for (QComboBox *box : {w.cboAno, w.cboAno2, w.cboAno3}) {
            EXPECT_EQ(box->count(), 12);
            EXPECT_EQ(box->itemText(0), QStringLiteral("01.2008"));
            EXPECT_EQ(box->currentIndex(), -1);
            EXPECT_TRUE(box->currentText().isEmpty());
        }
    }
    // The first window lives in the inner block and is destroyed before the exercise changes; the
    // new window then reads 2011, for which no list exists.
    execAll({"UPDATE CADCLI SET MEXER = '2011'"});
    TfrmAcerto w(database.connection(), messenger);
    w.show();
    EXPECT_EQ(w.cboAno->count(), 0);
    QTest::keyClicks(w.Edit1, QStringLiteral("0002"));
    // An empty list does not stop a typed reference: Edit1, cboAno and BitBtn1 form the program
    // section, and 0002 is moved to 2011-03-01.
    w.cboAno->setEditText(QStringLiteral("03.2011"));
    // Cleared so that last() can only be the message from this click.
    messenger.clear();
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(messenger.last().text, kEfetuada);
    EXPECT_EQ(programDate("0002"), QDate(2011, 3, 1));

    // The action section (Edit2, cboAno2, BitBtn2) with a month that does not exist cancels, and
    // action 2001 keeps its seeded date.
    w.cboAno2->setEditText(QStringLiteral("13.2008"));
    QTest::keyClicks(w.Edit2, QStringLiteral("2001"));
    QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(messenger.last().text, kCancelada);
    EXPECT_EQ(scalar("SELECT DT_INSERIR FROM TABPROJATIV WHERE PROJATIV = '2001'").toDate(),
        QDate(2008, 1, 7));
}

TEST_F(DataFixTest, LookupCopiesThePickedCode)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    TfrmAcerto w(database.connection(), messenger);
    w.show();

    // Search «ab», pick the first row, OK.
    QStringList listed;
    // The dialog handler is queued before the click that opens the dialog, because that click does
    // not return until the dialog closes.
    whenModal([&listed](QWidget *modal) {
        auto *lookup = qobject_cast<TfrmCosulta *>(modal);
        if (!lookup) {
            ADD_FAILURE() << "the lookup is not open";
            modal->close();
            return;
        }
        EXPECT_EQ(lookup->windowTitle(), QStringLiteral("Cosulta ..."));
        // The lookup opens with every action already listed, before anything is typed.
        EXPECT_EQ(lookup->DBGrid1->model()->rowCount(), 3);
        QTest::keyClicks(lookup->ED, QStringLiteral("ab"));
        // SpeedButton1 inside the lookup runs the search with the text in ED.
        QTest::mouseClick(lookup->SpeedButton1, Qt::LeftButton);
        for (int r = 0; r < lookup->DBGrid1->model()->rowCount(); ++r)
            listed.append(lookup->DBGrid1->model()->index(r, 0).data().toString());
        lookup->DBGrid1->setCurrentIndex(lookup->DBGrid1->model()->index(0, 0));
        QTest::mouseClick(lookup->btnOK, Qt::LeftButton);
    });
    // SpeedButton1 on the main window opens the action lookup; the picked code lands in Edit2.
    QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
    listed.sort();
    EXPECT_EQ(listed, (QStringList {"1AB2", "ab34"}));
    // Either match may be first, since row order is not fixed.
    EXPECT_TRUE(
        w.Edit2->text() == QStringLiteral("1AB2") || w.Edit2->text() == QStringLiteral("ab34"))
        << w.Edit2->text().toStdString();

    // Voltar leaves the code as it was.
    w.Edit3->setText(QStringLiteral("XYZ"));
    // The lookup behind SpeedButton2 writes to Edit3; Voltar (btncancelar) must keep the text put
    // there beforehand.
    whenModal([](QWidget *modal) {
        if (auto *lookup = qobject_cast<TfrmCosulta *>(modal))
            QTest::mouseClick(lookup->btncancelar, Qt::LeftButton);
        else
            modal->close();
    });
    QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(w.Edit3->text(), QStringLiteral("XYZ"));

    // OK on an empty list empties it.
    whenModal([](QWidget *modal) {
        auto *lookup = qobject_cast<TfrmCosulta *>(modal);
        if (!lookup) {
            modal->close();
            return;
        }
        QTest::keyClicks(lookup->ED, QStringLiteral("zz"));
        QTest::mouseClick(lookup->SpeedButton1, Qt::LeftButton);
        EXPECT_EQ(lookup->DBGrid1->model()->rowCount(), 0);
        QTest::mouseClick(lookup->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
    EXPECT_TRUE(w.Edit3->text().isEmpty());

    // The program lookup.
    whenModal([](QWidget *modal) {
        auto *lookup = qobject_cast<TfrmCosulta *>(modal);
        if (!lookup) {
            modal->close();
            return;
        }
        EXPECT_EQ(lookup->DBGrid1->model()->headerData(2, Qt::Horizontal).toString(),
            QStringLiteral("OBJETIVOS"));
        // Here Return in ED runs the search instead of the button; "2" matches only 0002, so the
        // first row is 0002.
        QTest::keyClicks(lookup->ED, QStringLiteral("2"));
        QTest::keyClick(lookup->ED, Qt::Key_Return);
        lookup->DBGrid1->setCurrentIndex(lookup->DBGrid1->model()->index(0, 0));
        QTest::mouseClick(lookup->btnOK, Qt::LeftButton);
    });
    // btnconsulta opens the program lookup, which fills Edit1.
    QTest::mouseClick(w.btnconsulta, Qt::LeftButton);
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("0002"));
}

// A double click on a row confirms it, as in every other lookup; a double click on empty space
// below the rows does not.
TEST_F(DataFixTest, LookupConfirmsADoubleClickedRow)
{
    TfrmAcerto w(database.connection(), messenger);
    w.show();
    bool closedByTheClick = false;
    QString clicked;
    whenModal([&](QWidget *modal) {
        auto *lookup = qobject_cast<TfrmCosulta *>(modal);
        if (!lookup) {
            ADD_FAILURE() << "the lookup is not open";
            modal->close();
            return;
        }
        // Waits until the window is shown so the rows have real geometry for visualRect.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(lookup));
        QTableView *grid = lookup->DBGrid1;
        // Without the three seeded actions the clicks below would miss; rejecting ends the
        // dialog's loop so the test does not hang.
        if (grid->model()->rowCount() != 3) {
            ADD_FAILURE() << "rows: " << grid->model()->rowCount();
            lookup->reject();
            return;
        }
        // A point 30 pixels below the third row lies past the last row.
        const QPoint below(5, grid->visualRect(grid->model()->index(2, 0)).bottom() + 30);
        doubleClick(grid->viewport(), below);
        // The dialog must still be open after a double click past the rows.
        EXPECT_TRUE(lookup->isVisible());
        const QModelIndex second = grid->model()->index(1, 0);
        clicked = second.data().toString();
        doubleClick(grid->viewport(), grid->visualRect(second).center());
        // Recorded before the reject below, which would also hide the window.
        closedByTheClick = !lookup->isVisible();
        if (lookup->isVisible())
            lookup->reject();
    });
    QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(closedByTheClick);
    EXPECT_FALSE(clicked.isEmpty());
    EXPECT_EQ(w.Edit2->text(), clicked);
}

// A March 2008 export is run before and after the fix. The only change between the runs is program
// 0001's date moving from 2008-01-05 to 2008-03-01, and after the fix the program appears in the
// exported program file.
TEST_F(DataFixTest, MarchRunSendsTheProgramAfterTheFix)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    // One directory holds the parameter files the run reads, the other receives the export.
    QTemporaryDir data;
    QTemporaryDir out;
    ASSERT_TRUE(data.isValid() && out.isValid());
    TransferParams t;
    t.enteTrans = QStringLiteral("9999");
    t.camRecExtra = QStringLiteral("4121");
    t.camDepExtra = QStringLiteral("2199");
    t.licitacao = QStringLiteral("0");
    ASSERT_TRUE(MiraxParam(data.path() + QLatin1Char('/')).writeTransfer(t));
    // A CONDIA row dated 2008-03-31 for company 1 is committed so that March has an entry.
    execAll({"INSERT INTO CONDIA (SEQUENCIA, BALCO, DATAE, EMPRESA) VALUES (1, '311101', "
             "'2008-03-31', 1)"});

    // Runs a full export and returns the program file's bytes, or "<missing>" so the checks that
    // follow fail with a visible text.
    auto programs = [&]() {
        sagres::RunInput in;
        in.month = 3;
        in.exercise = QStringLiteral("2008");
        in.nome = QStringLiteral("JOSE DA SILVA");
        in.cpf = QStringLiteral("12345678901");
        in.ato = QStringLiteral("2 - Decreto");
        in.caminho = out.path();
        in.empresa = QStringLiteral("1");
        in.unidade = QStringLiteral("201");
        in.dataFolder = data.path() + QLatin1Char('/');
        RecordingMessenger runMessages;
        sagres::SagresRun run(database.connection(), runMessages);
        const sagres::RunResult result = run.run(in);
        // On failure the run's messages or error text are printed to help diagnose it.
        EXPECT_NE(result.outcome, sagres::RunOutcome::Refused)
            << runMessages.transcript().toStdString();
        EXPECT_NE(result.outcome, sagres::RunOutcome::Failed) << result.errorMessage.toStdString();
        // The file name joins the unidade 201, the month as 03 and the exercise 2008.
        QFile f(out.path() + QStringLiteral("/201032008Programas.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    const QByteArray before = programs();
    EXPECT_FALSE(before.contains("0001GESTAO")) << before.constData();

    ASSERT_EQ(executar(FixSection::Programa, QStringLiteral("0001"), QStringLiteral("03.2008")),
        FixOutcome::Done);
    const QByteArray after = programs();
    // The program goes out with its name and its PPA objective.
    EXPECT_TRUE(after.contains("0001GESTAO ADMINISTRATIVA")) << after.constData();
    EXPECT_TRUE(after.contains("MANTER A MAQUINA"));
    // Program 0002, still dated January, stays out of the March export.
    EXPECT_FALSE(after.contains("0002SAUDE"));
}
