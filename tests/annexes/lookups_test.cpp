// The lookups' searches over the test database, the remembered option of the
// unit/sector lookup, and their code columns shown whole.

#include "annex_fixture.h"

#include "annexes/lookups.h"
#include "annexes/ui/lookup_dialogs.h"
#include "base/ini.h"
#include "base/ui/gui_messenger.h"
#include "support/orbe_home.h"
#include "support/recording_messenger.h"
#include "support/test_database.h"
#include "support/whole_values.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

#include <unistd.h>

using namespace mirax;
using namespace mirax::annexes;
using mirax::test::AnnexDatabase;

namespace {

// The CONTA of each row in the order returned, so comparisons check the search's ordering as well
// as its contents.
QStringList contas(const std::vector<db::Row> &rows)
{
    QStringList out;
    for (const db::Row &r : rows)
        out << r.text("CONTA");
    return out;
}

// Adds nothing to AnnexDatabase; every test uses its fixture database through conn().
class Lookups : public AnnexDatabase
{
};

TEST_F(Lookups, BankAccountsOfTheEntityByEquality)
{
    // A default-constructed search sets no field at all.
    BankAccountSearch s;
    // Blank search: every account, ordered by RECUR.
    EXPECT_EQ(contas(searchBankAccounts(conn(), s)),
        (QStringList {"0000-0", "2001-1", "1001-1", "1002-2", "1003-3"}));
    // Entity 1 is not entity 10.
    s.entity = Entity {1, QStringLiteral("PREFEITURA")};
    // Entity 1 selects three accounts and entity 10 only 1003-3, so an entity is matched by
    // equality and 1 does not pick up 10.
    EXPECT_EQ(contas(searchBankAccounts(conn(), s)), (QStringList {"0000-0", "1001-1", "1002-2"}));
    s.entity = Entity {10, QStringLiteral("FUNDO")};
    EXPECT_EQ(contas(searchBankAccounts(conn(), s)), (QStringList {"1003-3"}));
}

TEST_F(Lookups, BankAccountSearchFields)
{
    BankAccountSearch s;
    // The account field matches as a prefix: "100" finds the three accounts that begin with it.
    s.conta = QStringLiteral("100");
    EXPECT_EQ(contas(searchBankAccounts(conn(), s)), (QStringList {"1001-1", "1002-2", "1003-3"}));
    s.conta.clear();
    s.recur = QStringLiteral("f;deb"); // starts with F and contains DEB
    EXPECT_EQ(contas(searchBankAccounts(conn(), s)), (QStringList {"1002-2"}));
    s.recur.clear();
    // An empty string among the checked types stands for accounts without a type, so "02" and ""
    // together give one typed account and one untyped.
    s.checkedTypes = {"02", ""};
    EXPECT_EQ(contas(searchBankAccounts(conn(), s)), (QStringList {"2001-1", "1002-2"}));
    s.checkedTypes.clear();
    s.vingrupo = QStringLiteral("00"); // "00%"
    s.vincodigo = QStringLiteral("0 "); // the blank is any character
    EXPECT_EQ(contas(searchBankAccounts(conn(), s)),
        (QStringList {"0000-0", "2001-1", "1001-1", "1002-2"}));
    s.vincodigo = QStringLiteral("01");
    EXPECT_EQ(contas(searchBankAccounts(conn(), s)), (QStringList {"1002-2"}));
    // Resets every field before the bank and balance fields are combined.
    s = {};
    s.balco = QStringLiteral("3111");
    s.banco = QStringLiteral("001");
    EXPECT_EQ(contas(searchBankAccounts(conn(), s)), (QStringList {"0000-0"}));
    // A value full of quotes matches no account: the quotes are taken as part of the bank code,
    // not as query text.
    s.banco = QStringLiteral("1' OR '1'='1");
    EXPECT_TRUE(searchBankAccounts(conn(), s).empty());
}

TEST_F(Lookups, AccountTypesAndFundLinkChecks)
{
    EXPECT_EQ(bankAccountTypes(conn(), Entity {}).size(), 3); // 01, 02 and NULL
    // The CÂMARA entity holds only untyped accounts, so its type list is the single empty entry.
    EXPECT_EQ(bankAccountTypes(conn(), Entity {2, QStringLiteral("CÂMARA")}), (QStringList {""}));
    EXPECT_TRUE(fundGroupExists(conn(), QStringLiteral("00")));
    EXPECT_FALSE(fundGroupExists(conn(), QStringLiteral("5")));
    // fundCodeExists takes the code before the group; the same pair reversed finds nothing.
    EXPECT_TRUE(fundCodeExists(conn(), QStringLiteral("002"), QStringLiteral("02")));
    EXPECT_FALSE(fundCodeExists(conn(), QStringLiteral("001"), QStringLiteral("02")));
    // The message text is compared word for word, exactly as it is shown to the user.
    EXPECT_EQ(missingFundCodeText("001", "02"),
        QStringLiteral("Não existem vinculos iniciando com grupo \"001\" and subgrupo iniciando "
                       "com \"02\""));
}

TEST_F(Lookups, UnitSectorOptions)
{
    // With the Code option the text is padded in place to nine digits: "12" comes back as
    // "000000012", so the caller's string changes.
    QString text = QStringLiteral("12");
    std::vector<DestinoRow> rows = searchDestinos(conn(), DestinoOption::Code, text);
    EXPECT_EQ(text, QStringLiteral("000000012"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].descricao, QStringLiteral("SECRETARIA DE SAÚDE"));
    EXPECT_EQ(rows[0].nome, QStringLiteral("CÂMARA MUNICIPAL DE VILA NOVA"));

    // As with the bank-account fields, text before the semicolon must start the description and
    // text after it must occur in it.
    text = QStringLiteral("secretaria;adm");
    EXPECT_EQ(searchDestinos(conn(), DestinoOption::StartsWith, text).size(), 1u);
    // "adm" starts no unit's description but does occur in one, which is what separates StartsWith
    // from Contains.
    text = QStringLiteral("adm");
    EXPECT_TRUE(searchDestinos(conn(), DestinoOption::StartsWith, text).empty());
    EXPECT_EQ(searchDestinos(conn(), DestinoOption::Contains, text).size(), 1u);
    // An empty text lists both units, whichever option is in use.
    text.clear();
    EXPECT_EQ(searchDestinos(conn(), DestinoOption::Contains, text).size(), 2u);
    EXPECT_EQ(searchDestinos(conn(), DestinoOption::Code, text).size(), 2u);
}

TEST_F(Lookups, FundLinkTree)
{
    // A group's rows are indices into the vector that was loaded, which is why fundLinkCodeText
    // looks the row up in used.
    const std::vector<FundLinkRow> used = loadFundLinks(conn(), true);
    std::vector<FundLinkGroup> tree = fundLinkTree(used);
    ASSERT_EQ(tree.size(), 2u);
    // A group's text is its code, three blanks, and the group name.
    EXPECT_EQ(tree[0].text, QStringLiteral("001   RECURSOS ORDINÁRIOS"));
    EXPECT_EQ(tree[0].rows.size(), 2u);
    EXPECT_EQ(
        fundLinkCodeText(used[size_t(tree[1].rows[0])]), QStringLiteral("002 010   FUNDEB 60%"));
    EXPECT_EQ(tree[1].rows.size(), 1u); // 002/020 is used by nothing

    // Loading with false adds a third group, 009, whose name is blank since VINGRUPO has no entry
    // for it.
    tree = fundLinkTree(loadFundLinks(conn(), false));
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree[2].text, QStringLiteral("009   ")); // a group missing from VINGRUPO
}

TEST(RuvirurIni, OptionRememberedInTheProgramFolder)
{
    // TempOrbeHome points the program folder at a temporary one, so the test starts with no
    // Ruvirur.ini.
    test::TempOrbeHome home;
    EXPECT_EQ(readDestinoOption(), DestinoOption::StartsWith); // nothing remembered yet
    EXPECT_TRUE(writeDestinoOption(DestinoOption::Contains));
    EXPECT_EQ(ruvirurIniPath(), home.folder() + QStringLiteral("Ruvirur.ini"));
    // Contains is stored as "2" under FrmPesqDestino/OPC; a value that matches no option, such as
    // "7", reads back as the StartsWith default.
    EXPECT_EQ(IniFile(ruvirurIniPath()).readString("FrmPesqDestino", "OPC"), QStringLiteral("2"));
    EXPECT_EQ(readDestinoOption(), DestinoOption::Contains);
    IniFile(ruvirurIniPath()).writeString("FrmPesqDestino", "OPC", "7");
    EXPECT_EQ(readDestinoOption(), DestinoOption::StartsWith);
}

TEST(RuvirurIni, FallsBackToTheConfigFolderAndNeverThrows)
{
    QTemporaryDir tmp;
    // Both variables are saved here and put back at the end, so the tests that follow see the
    // environment as it was.
    const QByteArray oldHome = qgetenv("MIRAX_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    // A program folder that cannot hold the file: a plain file stands where it should be.
    QFile blocker(tmp.filePath("program"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("MIRAX_HOME", tmp.filePath("program").toUtf8());
#ifdef Q_OS_WIN
    // The user's application data folder, which no variable moves: Qt's test mode sets it
    // aside for tests.
    QStandardPaths::setTestModeEnabled(true);
    // With test mode enabled, Qt points the writable locations at a folder set apart for tests.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString ours = config + QStringLiteral("/mirax8");
    // The test starts with the config folder in place but without the mirax8 folder under it, so
    // the write has to create that folder.
    EXPECT_TRUE(QDir(ours).removeRecursively() && QDir().mkpath(config));
    EXPECT_TRUE(writeDestinoOption(DestinoOption::Code));
    EXPECT_EQ(ruvirurIniPath(), ours + QStringLiteral("/Ruvirur.ini"));
    EXPECT_EQ(readDestinoOption(), DestinoOption::Code);
    // Nowhere to write: a plain file stands where the folder should be; the write fails quietly.
    EXPECT_TRUE(QDir(ours).removeRecursively());
    // A plain file named like the mirax8 folder leaves nowhere for the ini to go.
    QFile standIn(ours);
    EXPECT_TRUE(standIn.open(QIODevice::WriteOnly));
    standIn.close();
    EXPECT_FALSE(writeDestinoOption(DestinoOption::Contains));
    standIn.remove();
    QStandardPaths::setTestModeEnabled(false);
#else
    // Off Windows, the fallback follows XDG_CONFIG_HOME, pointed here into the temporary folder.
    qputenv("XDG_CONFIG_HOME", tmp.filePath("config").toUtf8());
    EXPECT_TRUE(writeDestinoOption(DestinoOption::Code));
    EXPECT_TRUE(ruvirurIniPath().startsWith(tmp.filePath("config")));
    EXPECT_EQ(readDestinoOption(), DestinoOption::Code);
    // Nowhere to write: the write fails quietly.
    qputenv("XDG_CONFIG_HOME", tmp.filePath("program").toUtf8());
    // XDG_CONFIG_HOME now names the plain file, so the write returns false instead of throwing.
    EXPECT_FALSE(writeDestinoOption(DestinoOption::Contains));
#endif
    qputenv("MIRAX_HOME", oldHome);
    // An empty saved value is taken as unset, since qgetenv gives an empty array in both cases.
    if (oldConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

} // namespace

// The code columns of the lookups show their whole values, however long the codes.
TEST(LookupLists, CodeColumnsShowTheirWholeValues)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    test::TempOrbeHome home; // the unit/sector lookup remembers its option there
    test::TempDatabase db(test::TempDatabase::Schema::Project);
    {
        db::Transaction tx = db.connection().begin();
        tx.execute(
            QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')"));
        // Each code fills its column to the full length, so any cell too narrow for its value
        // would cut it.
        tx.execute(QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, RECUR, BALCO, EMPRESA, TIPO, "
                                  "VINGRUPO, VINCODIGO) VALUES ('888888888888', '888', "
                                  "'MOVIMENTO', '888888', 1, '88', '888', '888')"));
        tx.execute(QStringLiteral("INSERT INTO DESTINO (COD, DESTI, RESP, EMPRESA) VALUES "
                                  "('888888888', 'ALMOXARIFADO', 'RESPONSÁVEL', 1)"));
        tx.commit();
    }
    test::RecordingMessenger messenger;

    // Showing the account lookup fills its grid without a search being run, and the single account
    // is the only row.
    TFrmpesqconta accounts(db.connection(), messenger, Entity {});
    accounts.show();
    ASSERT_EQ(accounts.gridpesquisa->rowCount(), 1);
    const QStringList columns = bankAccountListColumns();
    // cutValues returns the cells of a column that do not fit its width; an empty list means every
    // value shows whole.
    for (const char *code : {"BANCO", "CONTA", "BALCO", "TIPO", "VINGRUPO", "VINCODIGO"}) {
        // indexOf returns a qsizetype, cast here to the int the grid calls take.
        const int c = int(columns.indexOf(QLatin1String(code)));
        EXPECT_EQ(test::cutValues(accounts.gridpesquisa, c, accounts.gridpesquisa->columnWidth(c)),
            QStringList())
            << code;
    }

    TFrmPesqDestino units(db.connection(), messenger);
    units.show();
    units.setOption(2); // "Contém" with nothing typed: every unit
    units.Pesquisar();
    ASSERT_EQ(units.DBGrid1->rowCount(), 1);
    EXPECT_EQ(test::cutValues(units.DBGrid1, 0, units.DBGrid1->columnWidth(0)), QStringList());
    // The unit's code column must also be at least 70 pixels wide.
    EXPECT_GE(units.DBGrid1->columnWidth(0), 70);
}

namespace {

// Runs `act` on the next modal dialog once it shows (and closes it when act leaves it open).
void whenModal(std::function<void(QDialog *)> act)
{
    // The timer checks for an active modal every 20 ms from the event loop, since the code that
    // opens the dialog blocks until it closes. Once a dialog is found, the timer stops and deletes
    // itself before running act.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(modal);
            // When act leaves the dialog open, rejecting it lets the blocked exec return so the
            // test can go on.
            if (modal->isVisible())
                modal->reject();
        }
    });
    timer->start();
}

// What the process writes to stderr while it lives.
class StderrCapture
{
public:
    // Flushing first keeps output the C library has buffered out of the capture; fd 2 is saved
    // with dup and then pointed at the temporary file.
    StderrCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(2);
        ::dup2(m_file.handle(), 2);
    }
    ~StderrCapture() { restore(); }
    // Restores stderr before reading, so everything written is in the file, then reads it from the
    // start.
    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    // Works only once: m_saved goes to -1, so a destructor that runs after text() does nothing.
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

// Fund links with names as long as their columns take, and one account of each.
void longFundLinks(db::Connection &connection)
{
    // One company, one fund group with one code, and one account linked to that code, with names
    // that fill their columns.
    db::Transaction tx = connection.begin();
    tx.execute(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')"));
    tx.execute(QStringLiteral("INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('002', "
                              "'MANUTENCAO E DESENVOLVIMENTO DO ENSINO')"));
    tx.execute(QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES "
                              "('002', '010', 'FUNDEB - REMUNERACAO DO MAGISTERIO 60%')"));
    tx.execute(QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, RECUR, BALCO, EMPRESA, TIPO, "
                              "VINGRUPO, VINCODIGO) VALUES ('12345-6', '001', 'BB FUNDEB 60%', "
                              "'111201', 1, '01', '002', '010')"));
    tx.commit();
}

} // namespace

// The bank-account lookup with a fund link chosen: the search boxes keep their room, a name
// leaves with its code, and every column of the list is in sight with its whole title.
TEST(LookupLists, BankAccountLookupKeepsItsSearchBoxesAndColumns)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    test::TempDatabase db(test::TempDatabase::Schema::Project);
    longFundLinks(db.connection());
    test::RecordingMessenger messenger;
    TFrmpesqconta accounts(db.connection(), messenger, Entity {});
    accounts.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&accounts));
    // Delivers pending layout requests, so widgets have the widths of their current layout before
    // being measured.
    const auto settle = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); };
    // Each search box must be at least as wide as its maxLength in zeros drawn in its own font.
    const auto searchBoxesHaveRoom = [&](const char *when) {
        for (QLineEdit *e :
            {accounts.EDITCONTA, accounts.editRECUR, accounts.editbanco, accounts.edbalco}) {
            const int need
                = e->fontMetrics().horizontalAdvance(QString(e->maxLength(), QLatin1Char('0')));
            EXPECT_GE(e->width(), need) << e->objectName().toStdString() << " " << when;
        }
    };
    settle();
    searchBoxesHaveRoom("at start");

    // Registered before the click, since the click opens the fund-link dialog and blocks; it
    // selects the one code under the one group, 002/010, and accepts.
    whenModal([](QDialog *modal) {
        auto *tree = modal->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
        ASSERT_NE(tree, nullptr);
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        modal->accept();
    });
    accounts.findChild<QPushButton *>(QStringLiteral("btnconsultaPre"))->click();
    // Accepting the dialog fills both codes and their names.
    EXPECT_EQ(accounts.edVingrupo->text(), QStringLiteral("002"));
    EXPECT_EQ(accounts.edVinCodigo->text(), QStringLiteral("010"));
    EXPECT_EQ(accounts.LGRUPO->text(), QStringLiteral("MANUTENCAO E DESENVOLVIMENTO DO ENSINO"));
    EXPECT_EQ(accounts.LCODIGO->text(), QStringLiteral("FUNDEB - REMUNERACAO DO MAGISTERIO 60%"));
    settle();
    searchBoxesHaveRoom("with a fund link");

    // Clearing a code takes its name away.
    for (QLineEdit *e : {accounts.edVingrupo, accounts.edVinCodigo}) {
        // Backspace over the selected text empties the box the way a user would, and the name
        // labels have to follow.
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        EXPECT_TRUE(e->text().isEmpty());
    }
    EXPECT_EQ(accounts.LGRUPO->text(), QString());
    EXPECT_EQ(accounts.LCODIGO->text(), QString());
    // Neither clearing a code nor choosing one may send the user a message.
    EXPECT_TRUE(messenger.empty()) << messenger.transcript().toStdString();

    // Every title whole with room for the sort mark, the last column not under the scroll bar.
    QTableWidget *grid = accounts.gridpesquisa;
    settle();
    QHeaderView *header = grid->horizontalHeader();
    // Every column must fit its title plus 20 pixels for the sort mark.
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QString title = grid->horizontalHeaderItem(c)->text();
        EXPECT_GE(grid->columnWidth(c), header->fontMetrics().horizontalAdvance(title) + 20)
            << title.toStdString();
    }
    // The last column's right edge must lie inside the viewport, not beneath the vertical scroll
    // bar.
    const int last = grid->columnCount() - 1;
    EXPECT_LE(
        grid->columnViewportPosition(last) + grid->columnWidth(last), grid->viewport()->width())
        << "window " << accounts.width();
}

// A message of the lookups carries the caption given for it, also the plain ones with only an
// OK button.
TEST(LookupLists, MissingFundGroupMessageCarriesItsCaption)
{
    MIRAX_SKIP_WITHOUT_DATABASE();
    test::TempDatabase db(test::TempDatabase::Schema::Project);
    longFundLinks(db.connection());
    GuiMessenger messenger; // no screen here: the message goes to stderr, caption first
    TFrmpesqconta accounts(db.connection(), messenger, Entity {});
    accounts.show();
    bool lookupOpened = false;
    // Only records whether the dialog that opened is the fund-link lookup; whenModal then rejects
    // it, since act leaves it open.
    whenModal([&lookupOpened](QDialog *modal) {
        lookupOpened = modal->objectName() == QStringLiteral("FrmPesquisaVinculo");
    });
    QString said;
    {
        // The capture lives only in this block, so stderr is restored before the checks below
        // write anything.
        StderrCapture capture;
        // Group "9" does not exist; emitting editingFinished by hand triggers the same check as
        // leaving the box.
        accounts.edVingrupo->setText(QStringLiteral("9"));
        emit accounts.edVingrupo->editingFinished();
        said = capture.text();
    }
    // The caption "Atenção" must come before the message, and after the message the fund-link
    // lookup must still open.
    EXPECT_TRUE(said.contains(QStringLiteral("Atenção: Não existem vinculos iniciando com 9")))
        << said.toStdString();
    EXPECT_TRUE(lookupOpened);
}
