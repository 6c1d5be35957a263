// The code-list picker: its table, search and guards, and the window the relationship
// windows open with F1.
#include <gtest/gtest.h>

#include "base/messages.h"
#include "mapping/code_list.h"
#include "mapping/code_list_printing.h"
#include "mapping/code_list_table.h"
#include "mapping/ui/tflista.h"
#include "support/recording_messenger.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace mirax;
using namespace mirax::mapping;

namespace {

// Collects each row's codigo in the order the rows come, so the tests check which rows match and
// also their order; an empty list gives an empty QStringList.
QStringList codes(const QList<CodeListRow> &rows)
{
    QStringList out;
    for (const CodeListRow &r : rows)
        out.append(r.codigo);
    return out;
}

// Builds a table from a list's built-in defaults and its append limit. The info pointer is used
// without a null check, so only list names that codeListInfo knows may be passed.
std::unique_ptr<CodeListTable> tableOf(const QString &lista)
{
    const CodeListInfo *info = codeListInfo(lista);
    auto table = std::make_unique<CodeListTable>();
    table->setAppendLimit(info->appendLimit);
    table->setRows(info->defaults);
    return table;
}

} // namespace

// The search matches a piece of the description anywhere in it, whatever the case, accents
// included, so "inss" finds "CONSIGNAÇÕES - INSS". "%" stands for any run of characters and "_"
// for exactly one.
TEST(CodeListSearch, FindsDescriptionsWhateverTheirCase)
{
    const QList<CodeListRow> list08 = codeListInfo(QStringLiteral("08"))->defaults;
    struct Case
    {
        const char *text;
        QStringList expected;
    };
    const Case cases[] = {
        {"inss", {QStringLiteral("10000010")}},
        {"INSS", {QStringLiteral("10000010")}},
        {"consignações - i",
            {QStringLiteral("10000010"), QStringLiteral("10000012"), QStringLiteral("10000013")}},
        {"saúde", {QStringLiteral("10000020")}},
        {"tesouraria", {QStringLiteral("10000015")}},
        // Only the description is searched.
        {"10000010", {}},
        // The LIKE wildcards of the search.
        {"d%sitos", {QStringLiteral("10000016")}},
        {"- i_s", {QStringLiteral("10000010"), QStringLiteral("10000012")}},
        // Quotes are plain characters.
        {"d'água", {}},
    };
    // The case text is streamed into the failure message, so a failing case names itself.
    for (const Case &c : cases)
        EXPECT_EQ(codes(filterCodeList(list08, QString::fromUtf8(c.text))), c.expected) << c.text;
    // An empty search returns the whole list unchanged, in its original order.
    EXPECT_EQ(filterCodeList(list08, QString()), list08);
}

// List 08 has 11 default rows and list 03 has 16; the counts below depend on those defaults.
TEST(CodeListTableTest, FilterShowsAndHidesRows)
{
    auto table = tableOf(QStringLiteral("08"));
    EXPECT_EQ(table->rowCount(), 11);
    table->setFilterText(QStringLiteral("inss"));
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->data(table->index(0, CodeListTable::ColDescricao)).toString(),
        QStringLiteral("CONSIGNAÇÕES - INSS"));
    EXPECT_EQ(table->visibleRow(0)->codigo, QStringLiteral("10000010"));
    // A row index past the visible rows gives an empty optional rather than failing.
    EXPECT_FALSE(table->visibleRow(1).has_value());
    // A reload keeps the search in force.
    table->setRows(codeListInfo(QStringLiteral("03"))->defaults);
    EXPECT_EQ(codes(table->visibleRows()), QStringList({QStringLiteral("20000013")}));
    table->setFilterText(QString());
    EXPECT_EQ(table->rowCount(), 16);
}

// For example, list 03 starts with 16 rows and allows 0 appends, so the first append is refused
// and the size stays 16. Lists 08 and 01 take one append each and refuse the second.
TEST(CodeListTableTest, AppendsStopPastTheListsSize)
{
    struct Case
    {
        const char *lista;
        int appendsAllowed; // after the default rows
    };
    for (const Case c : {Case {"08", 1}, Case {"01", 1}, Case {"03", 0}}) {
        auto table = tableOf(QString::fromLatin1(c.lista));
        const qsizetype before = table->allRows().size();
        for (int i = 0; i < c.appendsAllowed; ++i)
            EXPECT_TRUE(table->appendRow({QStringLiteral("N"), QStringLiteral("novo")})) << c.lista;
        // The append that goes one past the allowance must return false.
        EXPECT_FALSE(table->appendRow({QStringLiteral("M"), QStringLiteral("mais")})) << c.lista;
        EXPECT_EQ(table->allRows().size(), before + c.appendsAllowed) << c.lista;
    }
    // The budget-revenue list has no such limit.
    CodeListTable revenue;
    // This table has no default rows and takes the revenue list's limit, so all 40 appends must
    // succeed.
    revenue.setAppendLimit(codeListInfo(QStringLiteral("11"))->appendLimit);
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(revenue.appendRow({QString::number(i), QStringLiteral("receita")}));
    EXPECT_EQ(revenue.rowCount(), 40);
}

// List 01 has 13 default rows, and its first code is "01".
TEST(CodeListTableTest, RowsAreNeverDeletedNorEdited)
{
    auto table = tableOf(QStringLiteral("01"));
    EXPECT_FALSE(table->removeRows(0, 1));
    EXPECT_FALSE(table->removeRow(3));
    EXPECT_EQ(table->rowCount(), 13);
    // The flags lack ItemIsEditable and setData returns false, so neither the view nor code can
    // change a cell.
    EXPECT_FALSE(table->flags(table->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(table->setData(table->index(0, 0), QStringLiteral("X")));
    EXPECT_EQ(table->visibleRow(0)->codigo, QStringLiteral("01"));
}

class TFListaTest : public ::testing::Test
{
protected:
    // Each test gets a fresh temporary folder, so files written by one test never reach another.
    QTemporaryDir dir;
    test::RecordingMessenger messenger;
    // The trailing slash lets callers append a file name directly, as the tests do with td() +
    // "MIRAX...XML".
    QString td() const { return dir.filePath(QStringLiteral("TABDEF")) + QLatin1Char('/'); }
    QString d() const { return dir.filePath(QStringLiteral("ARQ2008")) + QLatin1Char('/'); }
    void SetUp() override
    {
        // Both folders must exist before the picker opens, since opening it reads from td() and
        // writes into d().
        QDir().mkpath(td());
        QDir().mkpath(d());
    }
    // The caller's protocol of the relationship windows.
    std::unique_ptr<TFLista> open(const QString &lista, const QString &title)
    {
        // The folders, the title and LISTA are set before show(), because showing is what loads
        // the list. ReloadsTheFileEachTimeItIsShown shows a new load on every show().
        auto picker = std::make_unique<TFLista>(messenger);
        picker->setFolders(td(), d());
        picker->pNome->setText(title);
        picker->LISTA = lista;
        picker->lblStatus->setText(QStringLiteral("1.1.01 - RECEITA"));
        // Any message raised while loading is recorded in the fixture's messenger, where the tests
        // read it after open returns.
        picker->show();
        return picker;
    }
};

TEST_F(TFListaTest, LooksAsTheCourtsUsersKnowIt)
{
    auto picker = open(QStringLiteral("08"), QStringLiteral("08 - Código da Receita Extra"));
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("LISTA"));
    // The window has this fixed size, and the controls are looked up by these object names through
    // findChild.
    EXPECT_EQ(picker->size(), QSize(539, 411));
    for (const char *name : {"pNome", "edPesquisa", "SpeedButton1", "wwDBGrid1", "lblStatus",
             "spHelp", "btnOK", "btncancelar", "cdsDados"})
        EXPECT_NE(picker->findChild<QObject *>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(picker->SpeedButton1->text(), QStringLiteral("Pesquisar"));
    EXPECT_EQ(picker->btnOK->text(), QStringLiteral("&OK"));
    EXPECT_EQ(picker->btncancelar->text(), QStringLiteral("&Voltar"));
    EXPECT_EQ(picker->cdsDados->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
    EXPECT_EQ(
        picker->cdsDados->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    // The code column is narrower than the description column.
    EXPECT_LT(picker->wwDBGrid1->columnWidth(0), picker->wwDBGrid1->columnWidth(1));
    EXPECT_EQ(picker->wwDBGrid1->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(picker->wwDBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(TFListaTest, ShowsTheDefaultsWritesThemAndStartsOnTheFirstRow)
{
    auto picker = open(QStringLiteral("08"), QStringLiteral("08 - Código da Receita Extra"));
    EXPECT_TRUE(messenger.empty());
    EXPECT_EQ(picker->cdsDados->rowCount(), 11);
    // The defaults are written into the d() folder rather than td(), and no message is shown on
    // the way.
    EXPECT_TRUE(QFile::exists(d() + QStringLiteral("MIRAXRECEITAEXT2008.XML")));
    ASSERT_TRUE(picker->currentRow().has_value());
    EXPECT_EQ(picker->currentRow()->codigo, QStringLiteral("10000010"));
}

TEST_F(TFListaTest, ReloadsTheFileEachTimeItIsShown)
{
    // A file of list 01 placed in td() replaces the built-in defaults: the grid shows its single
    // row, not 13.
    QFile f(td() + QStringLiteral("MIRAXFONTE2008.XML"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(codeListPacketBytes({{QStringLiteral("01"), QStringLiteral("Um")}}));
    f.close();
    auto picker
        = open(QStringLiteral("01"), QStringLiteral("01 - Relação de Vinculos de Aplicação"));
    EXPECT_EQ(picker->cdsDados->rowCount(), 1);
    picker->hide();
    // Opening again with WriteOnly truncates the file, so the second packet replaces the first.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(codeListPacketBytes({{QStringLiteral("01"), QStringLiteral("Um")},
        {QStringLiteral("02"), QStringLiteral("Dois")}}));
    f.close();
    picker->show();
    EXPECT_EQ(picker->cdsDados->rowCount(), 2);
}

TEST_F(TFListaTest, EnterInTheSearchBoxSearchesAndKeepsTheWindowOpen)
{
    auto picker = open(QStringLiteral("08"), QStringLiteral("08 - Código da Receita Extra"));
    // The spy counts finished signals; a count of 0 proves that Return in the search box did not
    // close the dialog.
    QSignalSpy finished(picker.get(), &QDialog::finished);
    picker->edPesquisa->setFocus();
    QTest::keyClicks(picker->edPesquisa, QStringLiteral("inss"));
    QTest::keyClick(picker->edPesquisa, Qt::Key_Return);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(finished.count(), 0);
    ASSERT_EQ(picker->cdsDados->rowCount(), 1);
    EXPECT_EQ(picker->currentRow()->descricao, QStringLiteral("CONSIGNAÇÕES - INSS"));

    // An empty search with the button shows all 11 rows again.
    picker->edPesquisa->clear();
    QTest::mouseClick(picker->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(picker->cdsDados->rowCount(), 11);
}

TEST_F(TFListaTest, EnterOrDoubleClickInTheGridChoosesTheRow)
{
    auto picker = open(QStringLiteral("03"), QStringLiteral("03 - Código da Despesa Extra"));
    picker->wwDBGrid1->selectRow(3);
    picker->wwDBGrid1->setFocus();
    QTest::keyClick(picker->wwDBGrid1, Qt::Key_Return);
    EXPECT_EQ(picker->result(), QDialog::Accepted);
    EXPECT_FALSE(picker->isVisible());
    // Row 3 of list 03 is 20000013, and the chosen row stays readable after the dialog closes.
    EXPECT_EQ(picker->currentRow()->codigo, QStringLiteral("20000013"));

    // Showing again reloads the list, so the row is selected only after show().
    picker->show();
    picker->wwDBGrid1->selectRow(5);
    // The double-click goes to the centre of the description cell of row 5, in viewport
    // coordinates, which is where the grid takes mouse events.
    const QRect cell = picker->wwDBGrid1->visualRect(picker->cdsDados->index(5, 1));
    QTest::mouseDClick(picker->wwDBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(picker->result(), QDialog::Accepted);
    EXPECT_EQ(picker->currentRow()->codigo, QStringLiteral("20000015"));
}

TEST_F(TFListaTest, DeleteChangesNothing)
{
    auto picker
        = open(QStringLiteral("01"), QStringLiteral("01 - Relação de Vinculos de Aplicação"));
    picker->wwDBGrid1->selectRow(2);
    picker->wwDBGrid1->setFocus();
    // Neither Delete nor Ctrl+Delete removes a row or closes the window, and the selection stays
    // on row 2, code "03".
    QTest::keyClick(picker->wwDBGrid1, Qt::Key_Delete);
    QTest::keyClick(picker->wwDBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(picker->cdsDados->rowCount(), 13);
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->currentRow()->codigo, QStringLiteral("03"));
}

TEST_F(TFListaTest, EscapeAndVoltarCancel)
{
    auto picker = open(QStringLiteral("08"), QStringLiteral("08 - Código da Receita Extra"));
    // Escape and the Voltar button both reject, and Escape also hides the window.
    QTest::keyClick(picker->wwDBGrid1, Qt::Key_Escape);
    EXPECT_EQ(picker->result(), QDialog::Rejected);
    EXPECT_FALSE(picker->isVisible());
    picker->show();
    picker->btncancelar->click();
    EXPECT_EQ(picker->result(), QDialog::Rejected);
}

TEST_F(TFListaTest, MissingBudgetRevenueListLeavesAnEmptyList)
{
    // List 11 has no defaults, so a missing file gives exactly one message and an empty grid. OK
    // still accepts, but with no current row.
    auto picker = open(QStringLiteral("11"), QStringLiteral("11 - Código da Receita Orçamentária"));
    ASSERT_EQ(messenger.messages.size(), 1);
    EXPECT_EQ(messenger.messages[0].text, codeListMissingMessage());
    EXPECT_EQ(picker->cdsDados->rowCount(), 0);
    picker->btnOK->click();
    EXPECT_EQ(picker->result(), QDialog::Accepted);
    EXPECT_FALSE(picker->currentRow().has_value()); // the caller changes nothing
}

TEST_F(TFListaTest, InvalidFileIsNamedAndThePickerStaysUsable)
{
    const QString file = td() + QStringLiteral("MIRAXDESPESAEXT2008.XML");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a packet");
    f.close();
    auto picker = open(QStringLiteral("03"), QStringLiteral("03 - Código da Despesa Extra"));
    ASSERT_EQ(messenger.messages.size(), 1);
    // The message names the bad file with the platform's separators, so the user can find it.
    EXPECT_TRUE(messenger.messages[0].text.contains(QDir::toNativeSeparators(file)));
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->cdsDados->rowCount(), 0);
    // Searching and accepting on an empty grid must still work, with OK leaving no current row.
    QTest::keyClicks(picker->edPesquisa, QStringLiteral("x"));
    QTest::keyClick(picker->edPesquisa, Qt::Key_Return);
    picker->btnOK->click();
    EXPECT_EQ(picker->result(), QDialog::Accepted);
    EXPECT_FALSE(picker->currentRow().has_value());
}

TEST_F(TFListaTest, HelpTellsWhereTheFilesComeFrom)
{
    auto picker = open(QStringLiteral("08"), QStringLiteral("08 - Código da Receita Extra"));
    picker->spHelp->click();
    ASSERT_EQ(messenger.messages.size(), 1);
    EXPECT_EQ(messenger.messages[0].title, QStringLiteral("ATENÇÃO"));
    // The text must match exactly, "\r" separators included.
    EXPECT_EQ(messenger.messages[0].text,
        QStringLiteral("Atulize o Arquivo XML, faça o Download do Módulo:\r\r"
                       "Arquivos Auxiliares (Tabdef)\r\rInstale o Aplicativo "));
    EXPECT_EQ(messenger.messages[0].icon, MessageIcon::Information);
}

// The search matches code point by code point, whatever the text: characters outside the
// basic plane, wildcards around them, and texts far longer than any description.
TEST(CodeListSearch, AnyTextIsAPatternOfWholeCharacters)
{
    // Row 5 has an empty description, which "%" matches and "_" does not, since "_" needs one
    // character.
    const QList<CodeListRow> rows = {
        {QStringLiteral("1"), QString::fromUtf8("FUNDO 🏥 SAÚDE")},
        {QStringLiteral("2"), QString::fromUtf8("FUNDO 🎓 EDUCAÇÃO")},
        {QStringLiteral("3"), QStringLiteral("50% DO FUNDO")},
        {QStringLiteral("4"), QStringLiteral("A_B")},
        {QStringLiteral("5"), QString()},
    };
    // A text of 100000 characters, longer than any description here, so a pattern built on it
    // matches only a row that is itself that long.
    const QString longText(100000, QLatin1Char('A'));
    const struct
    {
        QString text;
        QStringList expected;
    } cases[] = {
        {QString::fromUtf8("🏥"), {QStringLiteral("1")}},
        {QString::fromUtf8("fundo 🎓 educação"), {QStringLiteral("2")}},
        // "_" takes one character, an emoji being one even though it is two UTF-16 units.
        {QString::fromUtf8("FUNDO _ S"), {QStringLiteral("1")}},
        {QString::fromUtf8("FUNDO __ S"), {}},
        {QString::fromUtf8("🏥%saúde"), {QStringLiteral("1")}},
        {QStringLiteral("%"), {"1", "2", "3", "4", "5"}},
        {QStringLiteral("_"), {"1", "2", "3", "4"}},
        // "%" and "_" are always wildcards, as in LIKE without an escape.
        {QStringLiteral("50%"), {"3"}},
        {QStringLiteral("a_b"), {"4"}},
        {QStringLiteral("__b"), {"4"}},
        {QString::fromUtf8("\xF0\x9F"), {}},
        {QStringLiteral("[(.*+?"), {}},
        {longText, {}},
        {QStringLiteral("%") + longText + QStringLiteral("%"), {}},
    };
    for (const auto &c : cases) {
        // Only the first 40 characters go into the trace, so the long cases stay readable.
        SCOPED_TRACE(c.text.left(40).toStdString());
        EXPECT_EQ(codes(filterCodeList(rows, c.text)), c.expected);
    }
    const QList<CodeListRow> longRow = {{QStringLiteral("9"), longText}};
    // "AAA" matches as a piece of the long row. The whole long text also matches, but one
    // character more fails, and "A%B" fails because the row has no "B".
    EXPECT_EQ(codes(filterCodeList(longRow, QStringLiteral("AAA"))), QStringList {"9"});
    EXPECT_EQ(codes(filterCodeList(longRow, longText)), QStringList {"9"});
    EXPECT_EQ(codes(filterCodeList(longRow, longText + QLatin1Char('A'))), QStringList {});
    EXPECT_EQ(codes(filterCodeList(longRow, QStringLiteral("A%B"))), QStringList {});

    // The picker's table filters the same way.
    CodeListTable table;
    // The table applies the same matching: the emoji alone keeps only row 2.
    table.setRows(rows);
    table.setFilterText(QString::fromUtf8("🎓"));
    ASSERT_EQ(table.rowCount(), 1);
    EXPECT_EQ(table.visibleRow(0)->codigo, QStringLiteral("2"));
}
