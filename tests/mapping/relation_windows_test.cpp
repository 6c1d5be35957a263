// The relationship windows, offscreen, over a database made by the test: each one loads,
// edits, saves and goes back without saving.

#include "mapping/ui/edit_grid.h"
#include "mapping/ui/frm_conta_pi.h"
#include "mapping/ui/frm_relacionar_fonte.h"
#include "mapping/ui/fsagre_entidade.h"
#include "mapping/ui/tfm9.h"
#include "relations_fixture.h"
#include "support/whole_values.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace mirax;
using namespace mirax::mapping;
using namespace mirax::test;
using Mode = ExtraRelations::Mode;

namespace {

// Message the windows show after a successful save.
const QString kSaved = QStringLiteral("Informações Salvas Com Sucesso!");

// Selects the grid row whose column `column` shows value; false when there is none.
bool selectRow(QTableView *grid, int column, const QString &value)
{
    // Selects the first matching row by display text and makes that column's cell current.
    QAbstractItemModel *m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->index(r, column).data().toString() == value) {
            grid->setCurrentIndex(m->index(r, column));
            return true;
        }
    }
    return false;
}

// Header titles left to right, as displayed.
QStringList headers(QTableView *grid)
{
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        out.append(grid->model()->headerData(c, Qt::Horizontal).toString());
    return out;
}

} // namespace

// Uses the database, messenger, data folder and SQL helpers of RelationsFixture.
class RelationWindows : public RelationsFixture
{
protected:
    // Wires the fixture's connection and messenger. The picker is replaced by a stub that records
    // each request and answers pickAnswer; an empty answer acts as a cancelled picker.
    MappingContext context()
    {
        MappingContext c;
        c.connection = &database.connection();
        c.messenger = &messenger;
        c.dataFolder = dataFolder();
        c.picker = [this](QWidget *, const PickRequest &request) -> std::optional<QString> {
            requests.push_back(request);
            return pickAnswer;
        };
        return c;
    }
    // Picker requests in call order. pickAnswer starts empty, so a test that never sets it sees
    // every pick cancelled.
    std::vector<PickRequest> requests;
    std::optional<QString> pickAnswer;
};

TEST_F(RelationWindows, ExtraRevenueWindowPicksAndSaves)
{
    TFM9 w(context(), Mode::ReceitaExtra);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("9. Relacionamento Receita Extra"));
    EXPECT_EQ(w.pNome->text(), QStringLiteral("   09 - Relacionamento da Receita Extra"));
    EXPECT_TRUE(w.PAGE->isTabVisible(w.PAGE->indexOf(w.tReceita)));
    for (QWidget *hidden : {w.tConta, w.tDespesa, w.tabOrcamentaria})
        EXPECT_FALSE(w.PAGE->isTabVisible(w.PAGE->indexOf(hidden)));
    EXPECT_EQ(w.PAGE->tabText(w.PAGE->indexOf(w.tReceita)), QStringLiteral("FICHA DE RECEITA"));
    EXPECT_EQ(headers(w.wwDBGrid1),
        (QStringList {"TCE", "PLANO TCE", "BALCO", "FICHA", "NOME RECEITA", "COD RECEITA"}));
    EXPECT_EQ(w.cboEnt->count(), 4);
    // Unrelated extra revenue: the opening "save" that stores nothing.
    EXPECT_EQ(messenger.last().text, kSaved);

    // Column 3 is FICHA. Column 2 of the same row must show its BALCO.
    ASSERT_TRUE(selectRow(w.wwDBGrid1, 3, QStringLiteral("10")));
    EXPECT_EQ(w.wwDBGrid1->model()->index(w.wwDBGrid1->currentIndex().row(), 2).data().toString(),
        QStringLiteral("21180101"));
    pickAnswer = QStringLiteral("10000012");
    // F1 opens picker list 08 with a status line for the current row. The answer lands in PLANO
    // TCE (column 1) but is not stored until OK.
    QTest::keyClick(w.wwDBGrid1, Qt::Key_F1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].lista, QStringLiteral("08"));
    EXPECT_EQ(requests[0].title, QStringLiteral("08 - Código da Receita Extra"));
    EXPECT_EQ(requests[0].status, QStringLiteral("2001 - CONSIGNACOES INSS"));
    EXPECT_EQ(w.wwDBGrid1->model()->index(w.wwDBGrid1->currentIndex().row(), 1).data().toString(),
        QStringLiteral("10000012"));
    EXPECT_TRUE(isNull("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 10"));

    // A cancelled picker changes nothing.
    pickAnswer.reset();
    QTest::keyClick(w.wwDBGrid1, Qt::Key_F1);
    EXPECT_EQ(w.wwDBGrid1->model()->index(w.wwDBGrid1->currentIndex().row(), 1).data().toString(),
        QStringLiteral("10000012"));

    messenger.clear();
    // OK stores the pending code and leaves the window open.
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(messenger.last().text, kSaved);
    EXPECT_EQ(text("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 10"), QStringLiteral("10000012"));
    EXPECT_TRUE(w.isVisible());
}

// The hint under the grid offers F1 as soon as the window opens: no cell needs a click first,
// and F1 works wherever the focus went (Aplicar, the entity box).
TEST_F(RelationWindows, ExtraRevenueF1WithoutClickingACell)
{
    TFM9 w(context(), Mode::ReceitaExtra);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QWidget *focus = w.focusWidget() ? w.focusWidget() : &w;
    pickAnswer = QStringLiteral("10000012");
    // F1 is sent to whatever holds focus right after the window appears, with no cell clicked.
    QTest::keyClick(focus, Qt::Key_F1);
    ASSERT_EQ(requests.size(), 1u) << "focus on " << focus->objectName().toStdString();
    EXPECT_EQ(requests[0].lista, QStringLiteral("08"));
    EXPECT_EQ(w.wwDBGrid1->model()->index(w.wwDBGrid1->currentIndex().row(), 1).data().toString(),
        QStringLiteral("10000012"));

    pickAnswer.reset();
    // With pickAnswer empty, each further F1 from Aplicar and then from the entity box adds
    // exactly one cancelled request: 2, then 3.
    for (QWidget *elsewhere : std::initializer_list<QWidget *> {w.BitAplicar, w.cboEnt}) {
        QTest::keyClick(elsewhere, Qt::Key_F1);
        EXPECT_EQ(requests.size(), elsewhere == w.BitAplicar ? 2u : 3u)
            << elsewhere->objectName().toStdString();
    }
}

TEST_F(RelationWindows, VoltarStoresNothing)
{
    TFM9 w(context(), Mode::DespesaExtra);
    w.show();
    EXPECT_EQ(w.pNome->text(), QStringLiteral("   10 - Relacionamento da Despesa Extra"));
    EXPECT_EQ(headers(w.wwDBGrid2),
        (QStringList {"TCE", "PLANO TCE", "BALCO", "FICHA", "NOME", "COD DESPESA"}));
    QAbstractItemModel *m = w.wwDBGrid2->model();
    ASSERT_EQ(m->rowCount(), 2);
    // Changes the code and unchecks the TCE box of the first row. The checkbox maps to EXP_TCE, as
    // AplicarAndThePopUpMarking shows.
    ASSERT_TRUE(m->setData(m->index(0, 1), QStringLiteral("20000019"), Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    // Voltar rejects the dialog, drops the pending changes and writes nothing.
    QTest::mouseClick(w.btncancelar, Qt::LeftButton);
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_FALSE(w.relations().table().hasChanges());
    EXPECT_TRUE(isNull("SELECT BALCO_TCE FROM DESDIS WHERE FICHA = 20"));
    EXPECT_EQ(text("SELECT EXP_TCE FROM DESDIS WHERE FICHA = 20"), QStringLiteral("S"));
}

TEST_F(RelationWindows, AplicarAndThePopUpMarking)
{
    TFM9 w(context(), Mode::DespesaExtra);
    w.show();
    w.cboEnt->setCurrentIndex(w.cboEnt->findText(QStringLiteral("03 - FUNDO DE SAUDE")));
    // Aplicar restricts the grid to the chosen entity, leaving only ficha 21.
    QTest::mouseClick(w.BitAplicar, Qt::LeftButton);
    ASSERT_EQ(w.wwDBGrid2->model()->rowCount(), 1);
    EXPECT_EQ(w.wwDBGrid2->model()->index(0, 3).data().toString(), QStringLiteral("21"));

    // The pop-up item marks and saves at once.
    messenger.clear();
    // Unmarks only the shown rows and saves at once. Ficha 20, filtered out, keeps 'S'.
    w.DesmarcarTodososItens1->trigger();
    EXPECT_EQ(messenger.last().text, kSaved);
    EXPECT_EQ(text("SELECT EXP_TCE FROM DESDIS WHERE FICHA = 21"), QStringLiteral("N"));
    EXPECT_EQ(text("SELECT EXP_TCE FROM DESDIS WHERE FICHA = 20"), QStringLiteral("S"));

    // The buttons only mark.
    QTest::mouseClick(w.btnMarcar2, Qt::LeftButton);
    EXPECT_EQ(w.wwDBGrid2->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(text("SELECT EXP_TCE FROM DESDIS WHERE FICHA = 21"), QStringLiteral("N"));
}

TEST_F(RelationWindows, BudgetRevenueWindowOpensWithItsDefaultsStored)
{
    TFM9 w(context(), Mode::ReceitaOrcamentaria);
    w.show();
    EXPECT_EQ(w.pNome->text(), QStringLiteral("   11 - Relacionamento da Receita Orçamentária"));
    EXPECT_EQ(headers(w.wwDBGrid4),
        (QStringList {"TCE", "PLANO TCE", "COD RECEITA", "FICHA", "NOME RECEITA"}));
    // Opening the budget revenue window stores defaults and reports the save message; ficha 1
    // already holds 1112.02.00.
    EXPECT_EQ(messenger.last().text, kSaved);
    EXPECT_EQ(text("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 1"), QStringLiteral("1112.02.00"));
    pickAnswer = QStringLiteral("11120201");
    ASSERT_TRUE(selectRow(w.wwDBGrid4, 3, QStringLiteral("1")));
    QTest::keyClick(w.wwDBGrid4, Qt::Key_F1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].lista, QStringLiteral("11"));
    EXPECT_EQ(requests[0].title, QStringLiteral("11 - Código da Receita Orçamentária"));
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(text("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 1"), QStringLiteral("11120201"));
}

TEST_F(RelationWindows, FundSourceWindow)
{
    TFrmRelacionarFonte w(context());
    w.show();
    EXPECT_EQ(w.windowTitle(),
        QStringLiteral("Relacionamento dos Vinculos de Aplicação com a Tabelas do SAGRES"));
    EXPECT_EQ(headers(w.wwDBGrid1), (QStringList {"SAGRES", "CODIGO", "DESCRIÇÃO"}));
    // The CODIGO column shows group and code together; the row chosen belongs to group 001.
    ASSERT_TRUE(selectRow(w.wwDBGrid1, 1, QStringLiteral("001 002")));
    pickAnswer = QStringLiteral("05");
    QTest::keyClick(w.wwDBGrid1, Qt::Key_F1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].lista, QStringLiteral("01"));
    EXPECT_EQ(requests[0].title, QStringLiteral("01 - Relação de Vinculos de Aplicação"));
    EXPECT_EQ(requests[0].status, QStringLiteral("001 002 - RECURSOS PROPRIOS"));
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(messenger.last().text, kSaved);
    // OK stores the picked code in the TCE column of that group.
    EXPECT_EQ(
        text("SELECT VINCODIGO_TCE FROM VINCODIGO WHERE VINGRUPO = '001'"), QStringLiteral("05"));
}

TEST_F(RelationWindows, AccountWindowFiltersSetsDatesAndSaves)
{
    TfrmContaContabilPI w(context());
    w.show();
    EXPECT_EQ(
        w.windowTitle(), QStringLiteral("Acerta Elenco Contábil para Exportar para o  SAGRES"));
    EXPECT_EQ(headers(w.wwDBGrid1), (QStringList {"DATA", "CONTA", "TITCO", "D_C"}));
    QAbstractItemModel *m = w.wwDBGrid1->model();
    // The date is the window's business; title and nature stay read-only.
    EXPECT_TRUE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(0, 3)) & Qt::ItemIsEditable);

    // Return in the account box filters the grid: 211801 leaves 2 rows.
    QTest::keyClicks(w.edConta, QStringLiteral("211801"));
    QTest::keyClick(w.edConta, Qt::Key_Return);
    ASSERT_EQ(m->rowCount(), 2);

    messenger.clear();
    // Alterar Todas with no date warns "Data Inválida!".
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    EXPECT_EQ(messenger.last().text, QStringLiteral("Data Inválida!"));

    QTest::keyClicks(w.EvDateEdit1, QStringLiteral("01/03/2008"));
    // With a date, it sets that date on every shown row, in dd/MM/yyyy.
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("01/03/2008"));
    EXPECT_EQ(m->index(1, 0).data().toString(), QStringLiteral("01/03/2008"));
    // A date typed into the grid.
    w.edConta->clear();
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    ASSERT_EQ(m->rowCount(), 4);
    ASSERT_TRUE(selectRow(w.wwDBGrid1, 1, QStringLiteral("11110101")));
    const QModelIndex date = m->index(w.wwDBGrid1->currentIndex().row(), 0);
    // An impossible date typed into the grid is refused by the model. A real one is accepted.
    EXPECT_FALSE(m->setData(date, QStringLiteral("31/02/2008"), Qt::EditRole));
    ASSERT_TRUE(m->setData(date, QStringLiteral("15/04/2008"), Qt::EditRole));

    messenger.clear();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(messenger.last().text, kSaved);
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM CONPLA_ORBE WHERE DT_INSERIR = '2008-03-01'").toInt(), 2);
    EXPECT_EQ(scalar("SELECT DT_INSERIR FROM CONPLA_ORBE WHERE BALCO = '111101'").toDate(),
        QDate(2008, 4, 15));
}

TEST_F(RelationWindows, AccountWindowVoltarAfterAlterarTodas)
{
    TfrmContaContabilPI w(context());
    w.show();
    QTest::keyClicks(w.EvDateEdit1, QStringLiteral("01/03/2008"));
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    // Voltar after Alterar Todas stores none of the dates set in the grid.
    QTest::mouseClick(w.btncancelar, Qt::LeftButton);
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM CONPLA_ORBE WHERE DT_INSERIR = '2008-03-01'").toInt(), 0);
    EXPECT_TRUE(isNull("SELECT DT_INSERIR FROM CONPLA_ORBE WHERE BALCO = '211802'"));
}

TEST_F(RelationWindows, BankAccountWindow)
{
    TfrmContaCorrentePI w(context());
    w.show();
    EXPECT_EQ(
        w.windowTitle(), QStringLiteral("Acerta Conta Corrente para Exportar para o  SAGRES"));
    EXPECT_EQ(w.pNome->text(), QStringLiteral("   Relação de Contas Corrente"));
    EXPECT_EQ(headers(w.wwDBGrid1),
        (QStringList {"DATA", "CONTA", "BC", "AG", "TITULO", "PLANO", "EP", "ENTIDADE"}));
    // The consolidated entry comes first, showing all 3 accounts.
    EXPECT_EQ(w.cboEnt->itemText(0), QStringLiteral("00 - CONSOLIDADO"));
    EXPECT_EQ(w.wwDBGrid1->model()->rowCount(), 3);
    w.cboEnt->setCurrentIndex(w.cboEnt->findText(QStringLiteral("02 - CAMARA")));
    QTest::mouseClick(w.BitAplicar, Qt::LeftButton);
    ASSERT_EQ(w.wwDBGrid1->model()->rowCount(), 1);
    QTest::keyClicks(w.EvDateEdit1, QStringLiteral("01/03/2008"));
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(messenger.last().text, kSaved);
    EXPECT_EQ(
        scalar("SELECT DT_INSERIR FROM DESCON WHERE CONTA = '0002'").toDate(), QDate(2008, 3, 1));
    EXPECT_EQ(
        scalar("SELECT DT_INSERIR FROM DESCON WHERE CONTA = '0001'").toDate(), QDate(2008, 1, 2));
}

TEST_F(RelationWindows, EntityWindowTypedCodeAndLockedRow)
{
    TFSagreEntidade w(context());
    w.show();
    EXPECT_EQ(
        w.windowTitle(), QStringLiteral("Relacionamento das Entidades Contábeis (ORBE - SAGRES)"));
    EXPECT_EQ(w.pNome->text(),
        QStringLiteral("  Relacionamento do Códigos da Entidade com os Códigos SAGRES"));
    EXPECT_EQ(
        headers(w.DBGrid1), (QStringList {"Empresa", "Descrição da Unidade", "Código SAGRES"}));
    QAbstractItemModel *m = w.DBGrid1->model();
    // Entity number and name are read-only; only the code can be edited.
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);

    // Typed into the grid: letters do not get in.
    ASSERT_TRUE(selectRow(w.DBGrid1, 0, QStringLiteral("1")));
    const QModelIndex code = m->index(w.DBGrid1->currentIndex().row(), 2);
    w.DBGrid1->setCurrentIndex(code);
    w.DBGrid1->edit(code);
    QWidget *editor = w.DBGrid1->indexWidget(code);
    ASSERT_NE(editor, nullptr);
    // The letter is dropped, leaving 201.
    QTest::keyClicks(editor, QStringLiteral("2a01"));

    // The accounting product holds entity 1 meanwhile: the save ends with the failure, stores
    // nothing and keeps the typed code.
    db::Connection product = database.openAnother();
    db::Transaction held = product.begin();
    held.execute(QStringLiteral("UPDATE TABEMPRESA SET NOME = 'PREFEITURA MUNICIPAL' WHERE "
                                "EMPRESA = 1"));
    messenger.clear();
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(messenger.last().icon, MessageIcon::Warning);
    EXPECT_TRUE(messenger.last().text.contains(QStringLiteral("Entidade 1 - PREFEITURA")))
        << messenger.last().text.toStdString();
    held.rollback();
    EXPECT_TRUE(isNull("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1"));
    // Nothing was stored, and the grid still shows the typed code.
    EXPECT_EQ(m->index(code.row(), 2).data().toString(), QStringLiteral("201"));

    messenger.clear();
    // After the other connection rolls back, the same OK stores 201.
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(messenger.last().text, QStringLiteral("Alteração Salva Com Sucesso!"));
    EXPECT_EQ(scalar("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1").toLongLong(), 201);
}

// ---------------------------------------------------------------------------------------------
// Codes shown whole, and dates typed as the user types them.

namespace {

// The grid's column titled title.
int columnTitled(QTableView *grid, const QString &title)
{
    // -1 when no header has that title.
    return int(headers(grid).indexOf(title));
}

// Values cutValues reports for the column at its current width. A missing column yields one
// "<title> missing" entry instead of an empty list, so it cannot pass the emptiness checks.
QStringList cutIn(QTableView *grid, const QString &title)
{
    const int c = columnTitled(grid, title);
    return c < 0 ? QStringList {title + QStringLiteral(" missing")}
                 : cutValues(grid, c, grid->columnWidth(c));
}

} // namespace

// An account's title tells it from its neighbours: «BB FUNDEB 40%» and «BB FUNDEB 60%» are
// shown whole, and so is a title as long as its field allows, in wide capitals.
TEST_F(RelationWindows, CurrentAccountTitlesShowWhole)
{
    // Two titles that differ only at their end, and a title of sixteen W's.
    execAll({
        "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, EMPRESA, DT_INSERIR) VALUES "
        "('0040', '001', '1234', 'BB FUNDEB 40%', '111204', 1, NULL)",
        "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, EMPRESA, DT_INSERIR) VALUES "
        "('0060', '001', '1234', 'BB FUNDEB 60%', '111205', 1, NULL)",
        "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, EMPRESA, DT_INSERIR) VALUES "
        "('0099', '001', '1234', 'WWWWWWWWWWWWWWWW', '111206', 1, NULL)",
    });
    TfrmContaCorrentePI w(context());
    w.show();
    EXPECT_EQ(cutIn(w.wwDBGrid1, QStringLiteral("TITULO")), QStringList());
    // Restricted to one entity and back, the titles stay whole.
    w.cboEnt->setCurrentIndex(w.cboEnt->findText(QStringLiteral("02 - CAMARA")));
    QTest::mouseClick(w.BitAplicar, Qt::LeftButton);
    // Index 0 is the consolidated entry, bringing back all 6 accounts: 3 from the fixture plus the
    // 3 inserted.
    w.cboEnt->setCurrentIndex(0);
    QTest::mouseClick(w.BitAplicar, Qt::LeftButton);
    ASSERT_EQ(w.wwDBGrid1->model()->rowCount(), 6);
    EXPECT_EQ(cutIn(w.wwDBGrid1, QStringLiteral("TITULO")), QStringList());
}

TEST_F(RelationWindows, CodeColumnsShowTheirWholeValues)
{
    // Codes as long as their fields allow, in the widest digit.
    execAll({
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (88, 'FUNDO', 888888888)",
        "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, EMPRESA, DT_INSERIR) VALUES "
        "('888888888888', '888', '888888', 'LONGA', '888888', 88, '2008-01-02')",
        "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('8888888888888', 'RECEITA LONGA')",
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) VALUES "
        "(88888, '8888888888888', 'S', 88, '888888', '888888888888888888', 'S')",
        "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) VALUES "
        "(88889, '8888888888888', 'N', 88, '888889', '888888888888888888', 'S')",
        "INSERT INTO TABUNIDADE (CODLO, NOME) VALUES ('8888888', 'UNIDADE LONGA')",
        "INSERT INTO DESDIS (FICHA, CODLO, EXTRA, EMPRESA, BALCO, BALCO_TCE, EXP_TCE) VALUES "
        "(88888, '8888888', 'S', 88, '888888', '888888888888888888', 'S')",
        "INSERT INTO CONPLA_ORBE (EMPRESA, BALCO, TITCO, D_C, DT_INSERIR) VALUES (88, '888888', "
        "'CONTA LONGA', 'D', NULL)",
        "INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, VINCODIGO_TCE) VALUES "
        "('888', '888', 'VINCULO LONGO', '8888')",
    });

    {
        TfrmContaCorrentePI w(context());
        w.show();
        for (const char *title : {"DATA", "CONTA", "BC", "AG", "PLANO", "EP"})
            EXPECT_EQ(cutIn(w.wwDBGrid1, QLatin1String(title)), QStringList()) << title;
        // The window's own width for CONTA (9 characters) would cut this account.
        const int conta = columnTitled(w.wwDBGrid1, QStringLiteral("CONTA"));
        EXPECT_FALSE(
            cutValues(w.wwDBGrid1, conta, 9 * w.wwDBGrid1->fontMetrics().averageCharWidth() + 10)
                .isEmpty());
        // The other entity's rows come and go with Aplicar; the codes stay whole.
        w.cboEnt->setCurrentIndex(w.cboEnt->findText(QStringLiteral("88 - FUNDO")));
        QTest::mouseClick(w.BitAplicar, Qt::LeftButton);
        ASSERT_EQ(w.wwDBGrid1->model()->rowCount(), 1);
        EXPECT_EQ(cutIn(w.wwDBGrid1, QStringLiteral("CONTA")), QStringList());
    }
    {
        TfrmContaContabilPI w(context());
        w.show();
        EXPECT_EQ(cutIn(w.wwDBGrid1, QStringLiteral("CONTA")), QStringList());
    }
    {
        TFrmRelacionarFonte w(context());
        w.show();
        for (const char *title : {"SAGRES", "CODIGO"})
            EXPECT_EQ(cutIn(w.wwDBGrid1, QLatin1String(title)), QStringList()) << title;
    }
    {
        TFSagreEntidade w(context());
        w.show();
        for (const char *title : {"Empresa", "Código SAGRES"})
            EXPECT_EQ(cutIn(w.DBGrid1, QString::fromUtf8(title)), QStringList()) << title;
    }
    // One revenue row is extra ('S') and one budgetary ('N'), so each mode has a row of entity 88
    // with the widest codes.
    const std::pair<Mode, QStringList> modes[] = {
        {Mode::ReceitaExtra, {"PLANO TCE", "BALCO", "FICHA", "COD RECEITA"}},
        {Mode::DespesaExtra, {"PLANO TCE", "BALCO", "FICHA", "COD DESPESA"}},
        {Mode::ReceitaOrcamentaria, {"PLANO TCE", "COD RECEITA", "FICHA"}},
    };
    for (const auto &[mode, titles] : modes) {
        TFM9 w(context(), mode);
        w.show();
        // Each mode shows its rows in its own grid.
        QTableView *grid = mode == Mode::ReceitaExtra ? w.wwDBGrid1
            : mode == Mode::DespesaExtra              ? w.wwDBGrid2
                                                      : w.wwDBGrid4;
        // A non-empty grid, so the emptiness checks below are not vacuous.
        ASSERT_GT(grid->model()->rowCount(), 0);
        for (const QString &title : titles)
            EXPECT_EQ(cutIn(grid, title), QStringList()) << title.toStdString();
    }
}

namespace {

// What a typed text becomes: the date stored, or (an invalid date) "Data Inválida!".
struct TypedDateCase
{
    // An invalid stored date means the text must be refused with "Data Inválida!".
    const char *typed;
    QDate stored;
};

// Day and month may have one or two digits around slashes, or all eight digits may be written
// without them. 29 February passes in 2008 but not in 2009. A two-digit year, seven digits or a
// three-digit day are refused.
const TypedDateCase kTypedDates[] = {
    {"01/03/2008", QDate(2008, 3, 1)},
    {"01032008", QDate(2008, 3, 1)},
    {"1/3/2008", QDate(2008, 3, 1)},
    {"29022008", QDate(2008, 2, 29)},
    {"31/12/2008", QDate(2008, 12, 31)},
    {"31/02/2008", QDate()},
    {"31022008", QDate()},
    {"29/02/2009", QDate()},
    {"13/13/2008", QDate()},
    {"0103208", QDate()},
    {"01/03/08", QDate()},
    {"010/3/2008", QDate()},
};

// Display text of column 0 (DATA) for every row.
QStringList dates(QAbstractItemModel *m)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 0).data().toString();
    return out;
}

} // namespace

TEST_F(RelationWindows, AlterarTodasTakesTheDateAsTyped)
{
    TfrmContaCorrentePI w(context());
    w.show();
    QAbstractItemModel *m = w.wwDBGrid1->model();
    ASSERT_EQ(m->rowCount(), 3);
    // The cases run in turn on one window, so "before" holds whatever the previous valid case
    // stored.
    for (const TypedDateCase &c : kTypedDates) {
        SCOPED_TRACE(c.typed);
        const QStringList before = dates(m);
        messenger.clear();
        // setText replaces the field's whole text, so each case sees exactly its own input.
        w.EvDateEdit1->setText(QString::fromLatin1(c.typed));
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        if (c.stored.isValid()) {
            EXPECT_TRUE(messenger.empty());
            // A valid date reaches all 3 rows as dd/MM/yyyy, with no message.
            EXPECT_EQ(dates(m), QStringList(3, c.stored.toString(QStringLiteral("dd/MM/yyyy"))));
        } else {
            ASSERT_FALSE(messenger.empty());
            EXPECT_EQ(messenger.last().text, QStringLiteral("Data Inválida!"));
            EXPECT_EQ(messenger.last().icon, MessageIcon::Warning);
            // A refused date leaves every row as it was.
            EXPECT_EQ(dates(m), before);
        }
    }
}

TEST_F(RelationWindows, DateTypedIntoTheGrid)
{
    TfrmContaCorrentePI w(context());
    w.show();
    QTableView *grid = w.wwDBGrid1;
    QAbstractItemModel *m = grid->model();
    ASSERT_TRUE(selectRow(grid, 1, QStringLiteral("0002")));
    const QModelIndex cell = m->index(grid->currentIndex().row(), 0);
    // Opens the editor on account 0002's date cell and selects its text, so the keys replace the
    // old value. Returns null when the editor is not a line edit.
    auto type = [&](const QString &text) -> QLineEdit * {
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(cell));
        if (!editor)
            return nullptr;
        editor->selectAll();
        QTest::keyClicks(editor, text);
        return editor;
    };

    for (const TypedDateCase &c : kTypedDates) {
        SCOPED_TRACE(c.typed);
        const QString before = cell.data().toString();
        messenger.clear();
        QLineEdit *editor = type(QString::fromLatin1(c.typed));
        ASSERT_NE(editor, nullptr);
        // The editor keeps the text exactly as typed, with no reformatting.
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets the editor commit and close before the cell is read.
        QCoreApplication::processEvents();
        if (c.stored.isValid()) {
            EXPECT_TRUE(messenger.empty());
            // A valid date closes the editor and shows as dd/MM/yyyy.
            EXPECT_EQ(grid->indexWidget(cell), nullptr);
            EXPECT_EQ(cell.data().toString(), c.stored.toString(QStringLiteral("dd/MM/yyyy")));
        } else {
            ASSERT_FALSE(messenger.empty());
            EXPECT_EQ(messenger.last().text, QStringLiteral("Data Inválida!"));
            // Still in edit with what was typed, to be mended or left with Esc.
            EXPECT_EQ(grid->indexWidget(cell), editor);
            EXPECT_EQ(editor->text(), QString::fromLatin1(c.typed));
            QTest::keyClick(editor, Qt::Key_Escape);
            QCoreApplication::processEvents();
            EXPECT_EQ(grid->indexWidget(cell), nullptr);
            EXPECT_EQ(cell.data().toString(), before);
        }
    }

    // An emptied cell clears the date.
    QLineEdit *editor = type(QString());
    ASSERT_NE(editor, nullptr);
    editor->clear();
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(cell.data().toString().isEmpty());

    // A date that is not one stops Tab, a click on another row and Salvar alike.
    editor = type(QStringLiteral("31/02/2008"));
    ASSERT_NE(editor, nullptr);
    messenger.clear();
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(messenger.messages.size(), 1u);
    // Any other row, so the click lands outside the edited cell.
    const QModelIndex other = m->index(cell.row() == 0 ? 1 : 0, 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(other).center());
    EXPECT_EQ(messenger.messages.size(), 2u);
    EXPECT_EQ(grid->currentIndex(), cell);
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    ASSERT_EQ(messenger.messages.size(), 3u);
    EXPECT_EQ(messenger.last().text, QStringLiteral("Data Inválida!"));
    EXPECT_EQ(grid->indexWidget(cell), editor);
    // The refused Salvar stored nothing.
    EXPECT_TRUE(isNull("SELECT DT_INSERIR FROM DESCON WHERE CONTA = '0002'"));

    // Mended, the same Salvar stores it.
    editor->selectAll();
    // Retyped in the same open editor, without leaving edit.
    QTest::keyClicks(editor, QStringLiteral("28022008"));
    messenger.clear();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(messenger.last().text, kSaved);
    EXPECT_EQ(
        scalar("SELECT DT_INSERIR FROM DESCON WHERE CONTA = '0002'").toDate(), QDate(2008, 2, 28));
}
