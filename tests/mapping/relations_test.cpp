// The mapping tables behind the relationship windows, against a database made by the test.

#include "mapping/account_dates.h"
#include "mapping/bank_account_dates.h"
#include "mapping/entity_codes.h"
#include "mapping/extra_relations.h"
#include "mapping/fund_relations.h"
#include "relations_fixture.h"

#include <QElapsedTimer>

using namespace mirax;
using namespace mirax::mapping;
using namespace mirax::test;
using Mode = ExtraRelations::Mode;

namespace {

// Scans every row of the table, not only the visible view, and returns the first row whose field
// text equals value, or -1 when none does.
int rowWhere(const EditTable &t, const QString &field, const QString &value)
{
    for (int r = 0; r < t.rowCount(); ++r) {
        if (t.text(r, field) == value)
            return r;
    }
    return -1;
}

// Walks view() rather than every row, so rows hidden by a filter or an entity are left out and the
// order is the view's.
QStringList column(const EditTable &t, const QString &field)
{
    QStringList out;
    for (const int r : t.view())
        out.append(t.text(r, field));
    return out;
}

const QString kSaved = QStringLiteral("Informações Salvas Com Sucesso!");

} // namespace

using ExtraRelationsTest = RelationsFixture;

TEST_F(ExtraRelationsTest, ExtraRevenueListsAllButTheChamberTransfer)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    ExtraRelations rel(database.connection(), Mode::ReceitaExtra, dataFolder());
    rel.buildFilters();
    rel.load();
    // FICHA 12, on account 412101 under the 4121 prefix, is hidden, so only 10 and 11 remain.
    EXPECT_EQ(column(rel.table(), QStringLiteral("FICHA")),
        (QStringList {QStringLiteral("10"), QStringLiteral("11")}));
    // Only FICHA 10 lacks BALCO_TCE; FICHA 11 already holds 10000016.
    EXPECT_EQ(rel.countUnrelated(), 1);
    // Row 0 is FICHA 10, shown as its CODRE followed by the NOMRE of that code.
    EXPECT_EQ(rel.statusText(0), QStringLiteral("2001 - CONSIGNACOES INSS"));

    // A prefix with blanks around it in the settings hides the same rows as the run does.
    TransferParams t = MiraxParam(dataFolder()).readTransfer();
    // Blanks around the prefix are ignored, so FICHA 12 stays hidden and the count stays at 2.
    t.camRecExtra = QStringLiteral(" 4121 ");
    ASSERT_TRUE(MiraxParam(dataFolder()).writeTransfer(t));
    // A changed setting takes effect only after buildFilters runs again before load.
    rel.buildFilters();
    rel.load();
    EXPECT_EQ(rel.table().rowCount(), 2);

    // An apostrophe in the setting is plain data, and an empty setting filters nothing.
    t.camRecExtra = QStringLiteral("41'");
    // No account starts with this value, so all three extra revenues show, and the quote does not
    // break the query.
    ASSERT_TRUE(MiraxParam(dataFolder()).writeTransfer(t));
    rel.buildFilters();
    rel.load();
    EXPECT_EQ(rel.table().rowCount(), 3);
    // A blank prefix filters nothing, so all three rows show again.
    t.camRecExtra = QStringLiteral("   ");
    ASSERT_TRUE(MiraxParam(dataFolder()).writeTransfer(t));
    rel.buildFilters();
    rel.load();
    EXPECT_EQ(rel.table().rowCount(), 3);
}

TEST_F(ExtraRelationsTest, PickedCodeIsStoredAndOnlyChangedColumnsAreWritten)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    ExtraRelations rel(database.connection(), Mode::ReceitaExtra, dataFolder());
    rel.formShow(messenger);
    const int row = rowWhere(rel.table(), QStringLiteral("FICHA"), QStringLiteral("10"));
    ASSERT_GE(row, 0);
    // The code is held as a pending edit; nothing reaches the database until salvar.
    ASSERT_TRUE(rel.setCode(row, QStringLiteral("10000012")));

    // Someone else changes the export flag of the same row meanwhile: the save writes the code
    // only, so that change survives.
    execAll({"UPDATE RECDIS SET EXP_TCE = 'N' WHERE FICHA = 10"});
    messenger.clear();
    EXPECT_TRUE(rel.salvar(messenger));
    EXPECT_EQ(messenger.last().text, kSaved);
    EXPECT_EQ(messenger.last().title, QStringLiteral("Atenção"));
    EXPECT_EQ(messenger.last().icon, MessageIcon::Information);
    EXPECT_EQ(text("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 10"), QStringLiteral("10000012"));
    EXPECT_EQ(text("SELECT EXP_TCE FROM RECDIS WHERE FICHA = 10"), QStringLiteral("N"));
    // Row 11 was never edited and keeps its code, because unchanged rows are not written.
    EXPECT_EQ(text("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 11"), QStringLiteral("10000016"));
    // A successful save clears the pending changes.
    EXPECT_FALSE(rel.table().hasChanges());
}

TEST_F(ExtraRelationsTest, OpeningBudgetRevenueStoresItsDefaultRelations)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    ExtraRelations rel(database.connection(), Mode::ReceitaOrcamentaria, dataFolder());
    rel.formShow(messenger);
    // Stored before the user sees anything, and announced.
    EXPECT_EQ(text("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 1"), QStringLiteral("1112.02.00"));
    EXPECT_EQ(text("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 2"), QStringLiteral("11130500"));
    // The extra revenue FICHA 10 is outside this mode and stays NULL.
    EXPECT_TRUE(isNull("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 10"));
    ASSERT_EQ(messenger.messages.size(), 1u);
    EXPECT_EQ(messenger.last().text, kSaved);
    // Only budget revenues, those with EXTRA 'N', are listed.
    EXPECT_EQ(column(rel.table(), QStringLiteral("FICHA")),
        (QStringList {QStringLiteral("1"), QStringLiteral("2")}));
    // What opening stored is not left pending as an edit.
    EXPECT_FALSE(rel.table().hasChanges());
}

TEST_F(ExtraRelationsTest, OpeningWithUnrelatedRowsSaysSavedThoughNothingWasStored)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    // In both extra modes, opening with an unrelated row shows kSaved exactly once, yet the checks
    // below show that no code was stored.
    for (const Mode mode : {Mode::ReceitaExtra, Mode::DespesaExtra}) {
        messenger.clear();
        ExtraRelations rel(database.connection(), mode, dataFolder());
        rel.formShow(messenger);
        ASSERT_EQ(messenger.messages.size(), 1u);
        EXPECT_EQ(messenger.last().text, kSaved);
    }
    EXPECT_TRUE(isNull("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 10"));
    EXPECT_TRUE(isNull("SELECT BALCO_TCE FROM DESDIS WHERE FICHA = 20"));

    // Everything related: opening says nothing.
    execAll({"UPDATE RECDIS SET BALCO_TCE = '1' WHERE FICHA = 10"});
    // With FICHA 10 now related, 11 already related and 12 hidden, no listed extra revenue is
    // unrelated.
    messenger.clear();
    ExtraRelations rel(database.connection(), Mode::ReceitaExtra, dataFolder());
    rel.formShow(messenger);
    EXPECT_TRUE(messenger.empty()) << messenger.transcript().toStdString();
}

TEST_F(ExtraRelationsTest, AplicarRestrictsToTheChosenEntity)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    ExtraRelations rel(database.connection(), Mode::DespesaExtra, dataFolder());
    rel.formShow(messenger);
    // FICHA 22, on account 219901 under the 2199 prefix, is hidden, and 23 is not an extra
    // appropriation.
    EXPECT_EQ(column(rel.table(), QStringLiteral("FICHA")),
        (QStringList {QStringLiteral("20"), QStringLiteral("21")}));

    // Restricts the list to EMPRESA 3; the consolidated item 00 then lifts the restriction.
    rel.aplicar(QStringLiteral("03 - FUNDO DE SAUDE"), messenger);
    EXPECT_EQ(column(rel.table(), QStringLiteral("FICHA")), QStringList {QStringLiteral("21")});
    rel.aplicar(QStringLiteral("00 - CONSOLIDADO"), messenger);
    EXPECT_EQ(rel.table().rowCount(), 2);

    messenger.clear();
    // An empty item warns and leaves the list as it was.
    rel.aplicar(QString(), messenger);
    EXPECT_EQ(messenger.last().text, QStringLiteral("Selecione uma Entidade ..."));
    EXPECT_EQ(messenger.last().title, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(rel.table().rowCount(), 2);
}

TEST_F(ExtraRelationsTest, EntityItemsAndTheirNumbers)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    // An entity numbered above 9, to check how numbers wider than one digit are shown.
    execAll({"INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (12, 'CONSORCIO')"});
    const QStringList items = entityItems(database.connection());
    // Consolidated comes first as 00, then each entity in number order, its number padded to two
    // digits and followed by its name.
    EXPECT_EQ(items,
        (QStringList {QStringLiteral("00 - CONSOLIDADO"), QStringLiteral("01 - PREFEITURA"),
            QStringLiteral("02 - CAMARA"), QStringLiteral("03 - FUNDO DE SAUDE"),
            QStringLiteral("12 - CONSORCIO")}));
    EXPECT_EQ(entityOfItem(items[0]), 0);
    EXPECT_EQ(entityOfItem(items[4]), 12);
    // Numbers wider than two digits are read whole, and an empty item gives no number.
    EXPECT_EQ(entityOfItem(QStringLiteral("123 - GRANDE")), 123);
    EXPECT_FALSE(entityOfItem(QString()).has_value());
}

TEST_F(ExtraRelationsTest, MarcarSetsEveryListedRowAndLeavesFilteredOnesAlone)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    ExtraRelations rel(database.connection(), Mode::ReceitaExtra, dataFolder());
    rel.formShow(messenger);
    // Only listed rows are marked: FICHA 10 and 11 change, while the hidden FICHA 12 keeps 'N'.
    rel.markAll(true);
    ASSERT_TRUE(rel.salvar(messenger));
    EXPECT_EQ(text("SELECT EXP_TCE FROM RECDIS WHERE FICHA = 10"), QStringLiteral("S"));
    EXPECT_EQ(text("SELECT EXP_TCE FROM RECDIS WHERE FICHA = 11"), QStringLiteral("S"));
    EXPECT_EQ(text("SELECT EXP_TCE FROM RECDIS WHERE FICHA = 12"), QStringLiteral("N"));

    // Unmarking writes 'N' to the same listed rows.
    rel.markAll(false);
    ASSERT_TRUE(rel.salvar(messenger));
    EXPECT_EQ(text("SELECT EXP_TCE FROM RECDIS WHERE FICHA = 10"), QStringLiteral("N"));
    EXPECT_EQ(text("SELECT EXP_TCE FROM RECDIS WHERE FICHA = 11"), QStringLiteral("N"));
}

TEST_F(ExtraRelationsTest, ExpenditureChangedMeanwhileFailsTheWholeSave)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    ExtraRelations rel(database.connection(), Mode::DespesaExtra, dataFolder());
    rel.formShow(messenger);
    const int r20 = rowWhere(rel.table(), QStringLiteral("FICHA"), QStringLiteral("20"));
    const int r21 = rowWhere(rel.table(), QStringLiteral("FICHA"), QStringLiteral("21"));
    ASSERT_TRUE(rel.setCode(r20, QStringLiteral("20000013")));
    ASSERT_TRUE(rel.setCode(r21, QStringLiteral("20000018")));
    // Another user moves appropriation 21 to another account after it was loaded: it is no
    // longer the row the user edited.
    execAll({"UPDATE DESDIS SET BALCO = '211806' WHERE FICHA = 21"});

    messenger.clear();
    // One stale row makes the whole save return false.
    EXPECT_FALSE(rel.salvar(messenger));
    EXPECT_EQ(messenger.last().icon, MessageIcon::Warning);
    // The warning names each failed row by FICHA and CODLO; FICHA 20, which could have been
    // written, is not named.
    EXPECT_TRUE(messenger.last().text.contains(QStringLiteral("Ficha 21 (03.01)")))
        << messenger.last().text.toStdString();
    EXPECT_FALSE(messenger.last().text.contains(QStringLiteral("Ficha 20")));
    // Nothing stored, not even the row that could be written; the edits wait for another try.
    EXPECT_TRUE(isNull("SELECT BALCO_TCE FROM DESDIS WHERE FICHA = 20"));
    // Row 21 still has the code it had in the fixture, not the edit.
    EXPECT_EQ(text("SELECT BALCO_TCE FROM DESDIS WHERE FICHA = 21"), QStringLiteral("20000013"));
    EXPECT_TRUE(rel.table().isChanged(r20));
    EXPECT_TRUE(rel.table().isChanged(r21));

    // The same save fails again on its own (no outcome remembered from before) ...
    EXPECT_FALSE(rel.writeChanges().ok);
    // ... and once the row is back, the kept edits go through.
    execAll({"UPDATE DESDIS SET BALCO = '211805' WHERE FICHA = 21"});
    messenger.clear();
    // With BALCO set back to 211805, both kept edits are written.
    EXPECT_TRUE(rel.salvar(messenger));
    EXPECT_EQ(messenger.last().text, kSaved);
    EXPECT_EQ(text("SELECT BALCO_TCE FROM DESDIS WHERE FICHA = 20"), QStringLiteral("20000013"));
    EXPECT_EQ(text("SELECT BALCO_TCE FROM DESDIS WHERE FICHA = 21"), QStringLiteral("20000018"));
}

TEST_F(ExtraRelationsTest, RowHeldByAnotherProgramFailsTheSaveWithoutHanging)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    ExtraRelations rel(database.connection(), Mode::ReceitaExtra, dataFolder());
    rel.formShow(messenger);
    ASSERT_TRUE(rel.setCode(rowWhere(rel.table(), QStringLiteral("FICHA"), QStringLiteral("10")),
        QStringLiteral("10000010")));
    ASSERT_TRUE(rel.setCode(rowWhere(rel.table(), QStringLiteral("FICHA"), QStringLiteral("11")),
        QStringLiteral("10000011")));

    // The accounting product holds row 11 in a transaction it has not ended.
    db::Connection product = database.openAnother();
    db::Transaction held = product.begin();
    held.execute(QStringLiteral("UPDATE RECDIS SET TOTOR = 1 WHERE FICHA = 11"));

    messenger.clear();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(rel.salvar(messenger));
    // The save must give up within 30 seconds instead of waiting for the held row.
    EXPECT_LT(clock.elapsed(), 30000);
    // The failed row is named by its FICHA and its CODRE.
    EXPECT_TRUE(messenger.last().text.contains(QStringLiteral("Ficha 11 (2001)")))
        << messenger.last().text.toStdString();
    EXPECT_TRUE(messenger.last().text.contains(QStringLiteral("lock"), Qt::CaseInsensitive)
        || messenger.last().text.contains(QStringLiteral("conflict"), Qt::CaseInsensitive))
        << messenger.last().text.toStdString();
    held.rollback();
    // FICHA 10 was not written either, because the save writes all rows or none.
    EXPECT_TRUE(isNull("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 10"));
    EXPECT_EQ(text("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 11"), QStringLiteral("10000016"));

    // The edits stayed pending, so a second save after the rollback writes both.
    EXPECT_TRUE(rel.salvar(messenger));
    EXPECT_EQ(text("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 10"), QStringLiteral("10000010"));
    EXPECT_EQ(text("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 11"), QStringLiteral("10000011"));
}

TEST_F(ExtraRelationsTest, ClearedCodeIsStoredAsNoRelationAndTooLongCodeIsRefused)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    ExtraRelations rel(database.connection(), Mode::ReceitaExtra, dataFolder());
    rel.formShow(messenger);
    const int r11 = rowWhere(rel.table(), QStringLiteral("FICHA"), QStringLiteral("11"));
    // A code of nineteen characters is refused, and the row stays unchanged.
    EXPECT_FALSE(rel.setCode(r11, QString(19, QLatin1Char('9'))));
    EXPECT_FALSE(rel.table().isChanged(r11));
    // A code made only of blanks is accepted and stored as NULL, meaning no relation.
    ASSERT_TRUE(rel.setCode(r11, QStringLiteral("   ")));
    ASSERT_TRUE(rel.salvar(messenger));
    EXPECT_TRUE(isNull("SELECT BALCO_TCE FROM RECDIS WHERE FICHA = 11"));
}

using FundRelationsTest = RelationsFixture;

TEST_F(FundRelationsTest, PickedSourceIsStoredForItsLink)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    FundRelations rel(database.connection());
    rel.load();
    // Each link shows as VINGRUPO and VINCODIGO joined by a space, in that order.
    EXPECT_EQ(column(rel.table(), QStringLiteral("CODIGO")),
        (QStringList {QStringLiteral("001 002"), QStringLiteral("002 001")}));
    EXPECT_EQ(rel.statusText(0), QStringLiteral("001 002 - RECURSOS PROPRIOS"));
    // Row 0 is link 001 002, which has no code yet.
    ASSERT_TRUE(rel.setCode(0, QStringLiteral("05")));
    EXPECT_TRUE(rel.salvar(messenger));
    EXPECT_EQ(messenger.last().text, kSaved);
    EXPECT_EQ(text("SELECT VINCODIGO_TCE FROM VINCODIGO WHERE VINGRUPO = '001' AND VINCODIGO = "
                   "'002'"),
        QStringLiteral("05"));
    // Link 002 001 already held 05 from the fixture and was not touched by this save.
    EXPECT_EQ(
        text("SELECT VINCODIGO_TCE FROM VINCODIGO WHERE VINGRUPO = '002'"), QStringLiteral("05"));

    // A link removed meanwhile: the update finds no row, which fails the save.
    ASSERT_TRUE(rel.setCode(1, QStringLiteral("06")));
    execAll({"DELETE FROM VINCODIGO WHERE VINGRUPO = '002'"});
    EXPECT_FALSE(rel.salvar(messenger));
    // The failure names the link by its group and code.
    EXPECT_TRUE(messenger.last().text.contains(QStringLiteral("Vínculo 002 001")));
}

using AccountDatesTest = RelationsFixture;

TEST_F(AccountDatesTest, FilterThenAlterarTodasChangesOnlyTheFilteredAccounts)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    AccountDates rel(database.connection());
    rel.load();
    // All four CONPLA_ORBE rows, across entities 1 and 2.
    ASSERT_EQ(rel.table().rowCount(), 4);
    // 2118 keeps the three accounts that begin with it; conta(r) gives the account followed by the
    // two-digit entity, so 211801 of entity 2 becomes 21180102.
    rel.filtrar(QStringLiteral("2118"));
    QStringList contas;
    for (const int r : rel.table().view())
        contas.append(rel.conta(r));
    // Sorted so that the check does not depend on the view's order.
    contas.sort();
    EXPECT_EQ(contas,
        (QStringList {
            QStringLiteral("21180101"), QStringLiteral("21180102"), QStringLiteral("21180201")}));
    rel.filtrar(QStringLiteral("211801"));
    // Only account 211801 remains, once for entity 1 and once for entity 2.
    EXPECT_EQ(rel.table().view().size(), 2u);

    // Sets the date only on the rows in view, as the checks after saving show.
    ASSERT_TRUE(rel.alterarTodas(QDate(2008, 3, 1), messenger));
    // A blank filter shows every row again.
    rel.filtrar(QStringLiteral("  "));
    EXPECT_EQ(rel.table().view().size(), 4u);
    ASSERT_TRUE(rel.salvar(messenger));
    EXPECT_EQ(scalar("SELECT DT_INSERIR FROM CONPLA_ORBE WHERE EMPRESA = 1 AND BALCO = '211801'")
                  .toDate(),
        QDate(2008, 3, 1));
    EXPECT_EQ(scalar("SELECT DT_INSERIR FROM CONPLA_ORBE WHERE EMPRESA = 2 AND BALCO = '211801'")
                  .toDate(),
        QDate(2008, 3, 1));
    // 211802 was filtered out before the date was set, so it keeps NULL.
    EXPECT_TRUE(isNull("SELECT DT_INSERIR FROM CONPLA_ORBE WHERE BALCO = '211802'"));
    EXPECT_EQ(scalar("SELECT DT_INSERIR FROM CONPLA_ORBE WHERE BALCO = '111101'").toDate(),
        QDate(2008, 1, 2));
}

TEST_F(AccountDatesTest, EmptyDateChangesNothing)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    AccountDates rel(database.connection());
    rel.load();
    messenger.clear();
    // A default-constructed QDate is invalid, so no row is set.
    EXPECT_FALSE(rel.alterarTodas(QDate(), messenger));
    EXPECT_EQ(messenger.last().text, QStringLiteral("Data Inválida!"));
    EXPECT_EQ(messenger.last().icon, MessageIcon::Warning);
    EXPECT_FALSE(rel.table().hasChanges());
}

TEST_F(AccountDatesTest, TitleAndNatureAreNeverWritten)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    AccountDates rel(database.connection());
    rel.load();
    const int r = 0;
    // Even an edit of the title made through the table stays out of the database.
    ASSERT_TRUE(rel.table().setValue(r, QStringLiteral("TITCO"), QStringLiteral("OUTRO")));
    ASSERT_TRUE(rel.setDate(r, QDate(2008, 4, 1)));
    ASSERT_TRUE(rel.salvar(messenger));
    // Locates the saved row by the EMPRESA and BALCO shown in row r.
    const QString where = QStringLiteral(" FROM CONPLA_ORBE WHERE EMPRESA = %1 AND BALCO = '%2'")
                              .arg(rel.table().text(r, QStringLiteral("EMPRESA")),
                                  rel.table().text(r, QStringLiteral("BALCO")));
    EXPECT_NE(text(QStringLiteral("SELECT TITCO") + where), QStringLiteral("OUTRO"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DT_INSERIR") + where).toDate(), QDate(2008, 4, 1));
}

using BankAccountDatesTest = RelationsFixture;

TEST_F(BankAccountDatesTest, AplicarAndAlterarTodas)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    BankAccountDates rel(database.connection());
    rel.load();
    // All three bank accounts across the entities, in CONTA order.
    EXPECT_EQ(column(rel.table(), QStringLiteral("CONTA")),
        (QStringList {QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003")}));
    EXPECT_EQ(column(rel.table(), QStringLiteral("NOME")).at(1), QStringLiteral("CAMARA"));
    // Restricts the list to entity 2, whose only bank account is 0002.
    rel.aplicar(QStringLiteral("02 - CAMARA"), messenger);
    EXPECT_EQ(column(rel.table(), QStringLiteral("CONTA")), QStringList {QStringLiteral("0002")});
    // Only 0002, the row in view, gets the new date; 0001 keeps its own.
    ASSERT_TRUE(rel.alterarTodas(QDate(2008, 3, 1), messenger));
    ASSERT_TRUE(rel.salvar(messenger));
    EXPECT_EQ(
        scalar("SELECT DT_INSERIR FROM DESCON WHERE CONTA = '0002'").toDate(), QDate(2008, 3, 1));
    EXPECT_EQ(
        scalar("SELECT DT_INSERIR FROM DESCON WHERE CONTA = '0001'").toDate(), QDate(2008, 1, 2));
    // The consolidated item shows all three accounts again.
    rel.aplicar(QStringLiteral("00 - CONSOLIDADO"), messenger);
    EXPECT_EQ(rel.table().rowCount(), 3);
}

using EntityCodesTest = RelationsFixture;

TEST_F(EntityCodesTest, TypedCodeClearedCodeAndNothingToSave)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    EntityCodes rel(database.connection());
    rel.load();
    // One row for each entity in TABEMPRESA.
    ASSERT_EQ(rel.table().rowCount(), 3);
    const int r1 = rowWhere(rel.table(), QStringLiteral("EMPRESA"), QStringLiteral("1"));
    const int r2 = rowWhere(rel.table(), QStringLiteral("EMPRESA"), QStringLiteral("2"));
    // Codes with a non-digit character or a sign are refused.
    EXPECT_FALSE(rel.setCode(r1, QStringLiteral("20a")));
    EXPECT_FALSE(rel.setCode(r1, QStringLiteral("-1")));
    ASSERT_TRUE(rel.setCode(r1, QStringLiteral("201")));
    // An empty code clears CODAUDESP of entity 2 to NULL.
    ASSERT_TRUE(rel.setCode(r2, QString()));
    EXPECT_TRUE(rel.salvar(messenger));
    EXPECT_EQ(messenger.last().text, QStringLiteral("Alteração Salva Com Sucesso!"));
    EXPECT_EQ(scalar("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1").toLongLong(), 201);
    EXPECT_TRUE(isNull("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 2"));

    messenger.clear();
    // With nothing pending, salvar still succeeds and shows the same message.
    EXPECT_TRUE(rel.salvar(messenger));
    EXPECT_EQ(messenger.last().text, QStringLiteral("Alteração Salva Com Sucesso!"));
}

TEST_F(EntityCodesTest, CodeChangedMeanwhileIsNotOverwritten)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    EntityCodes rel(database.connection());
    rel.load();
    const int r2 = rowWhere(rel.table(), QStringLiteral("EMPRESA"), QStringLiteral("2"));
    ASSERT_TRUE(rel.setCode(r2, QStringLiteral("306")));
    // Another user sets 999 after the load, which had read 305.
    execAll({"UPDATE TABEMPRESA SET CODAUDESP = 999 WHERE EMPRESA = 2"});
    // The save does not overwrite the 999: the message names the entity by number and name, the
    // stored value stays and the edit stays pending.
    EXPECT_FALSE(rel.salvar(messenger));
    EXPECT_TRUE(messenger.last().text.contains(QStringLiteral("Entidade 2 - CAMARA")));
    EXPECT_EQ(scalar("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 2").toLongLong(), 999);
    EXPECT_TRUE(rel.table().isChanged(r2));
}
