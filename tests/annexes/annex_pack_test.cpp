// The monthly annex pack: every catalogue row in order, the files, an annex without data,
// one without report, a question answered by its option, a failing annex, a refused option,
// a folder that cannot be written, the entity's file names, cancel between annexes (also
// from the window) and the command line on the demo installation.

#include "annex_fixture.h"

#include "annexes/annex_pack.h"
#include "annexes/ui/annex_page.h"
#include "app/ui/frm_principal.h"
#include "support/pdf_structure.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressDialog>
#include <QPushButton>

using namespace mirax::app;

using namespace mirax;
using namespace mirax::annexes;
using mirax::test::AnnexDatabase;
using mirax::test::RecordingMessenger;

namespace {

// Anexos I, II and XVI of this program plus stand-ins that show each kind of line: VII prints
// no report, VIII asks a question its option answers, IV has no rows, X fails on the database;
// every other row is "não disponível" here.
std::vector<AnnexEntry> withStandIns()
{
    std::vector<AnnexEntry> entries;
    for (const AnnexEntry &e : builtAnnexes())
        if (e.numeral == QLatin1String("I") || e.numeral == QLatin1String("II")
            || e.numeral == QLatin1String("XVI"))
            entries.push_back(e);
    AnnexEntry vii;
    vii.numeral = QStringLiteral("VII");
    vii.build = [](db::Connection &, const AnnexSelection &, const AnnexOptions &, Messenger &) {
        return AnnexOutput::nothing(QStringLiteral("Atenção"),
            QStringLiteral("Não existe movimentação no periodo especificado"));
    };
    AnnexEntry viii;
    viii.numeral = QStringLiteral("VIII");
    viii.options = {{QStringLiteral("hide-cancellations"), AnnexOption::Kind::Value, "S/N", "", "",
        {"S", "N"}, "N", 1, {}, QStringLiteral("Ocultar anulações?")}};
    viii.build = [](db::Connection &, const AnnexSelection &, const AnnexOptions &, Messenger &m) {
        AnnexOutput out;
        auto rows = std::make_shared<report::DataSet>(QStringList {"A"});
        rows->addRow({m.ask(QStringLiteral("Atenção"), QStringLiteral("Ocultar anulações?"))
                ? QStringLiteral("sim")
                : QStringLiteral("não")});
        out.report.section().body().data = rows;
        out.report.section().body().detail = report::Band(4);
        out.report.section().body().detail.add(
            report::Element::field({0, 0, 50, 4}, QStringLiteral("A")));
        out.sheet.push_back({QStringLiteral("A"), rows, {}});
        return out;
    };
    AnnexEntry iv;
    iv.numeral = QStringLiteral("IV");
    iv.build = [](db::Connection &, const AnnexSelection &, const AnnexOptions &, Messenger &) {
        AnnexOutput out;
        auto rows = std::make_shared<report::DataSet>(QStringList {"A"});
        out.report.section().body().data = rows;
        out.sheet.push_back({QStringLiteral("A"), rows, {}});
        return out;
    };
    AnnexEntry x;
    x.numeral = QStringLiteral("X");
    x.build = [](db::Connection &c, const AnnexSelection &, const AnnexOptions &,
                  Messenger &) -> AnnexOutput {
        db::Transaction tx = c.begin();
        tx.execute(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
        return {};
    };
    entries.push_back(iv);
    entries.push_back(vii);
    entries.push_back(viii);
    entries.push_back(x);
    return entries;
}

class AnnexPack : public AnnexDatabase
{
protected:
    PackRun run(const QString &folder)
    {
        PackRun r;
        r.selection = march();
        r.folder = folder;
        return r;
    }
    QTemporaryDir m_out;
};

QStringList lineTexts(const PackResult &r)
{
    QStringList out;
    for (const PackLine &l : r.lines)
        out << l.text();
    return out;
}

TEST_F(AnnexPack, EveryCatalogueRowInOrderAndTheOthersWrittenWhenOneFails)
{
    const std::vector<AnnexEntry> entries = withStandIns();
    PackRun r = run(m_out.path());
    r.csv = true;
    // VIII's option as given on the command line answers its question.
    r.options.insert(QStringLiteral("VIII"), {{QStringLiteral("hide-cancellations"), "S"}});
    QStringList told;
    r.onLine = [&](const PackLine &l) { told << l.anexo; };
    const PackResult res = writeAnnexPack(conn(), r, entries);
    ASSERT_TRUE(res.folderError.isEmpty());
    ASSERT_EQ(res.lines.size(), 18u);
    EXPECT_EQ(told.size(), 18);
    EXPECT_TRUE(res.anyFailed());
    const QStringList t = lineTexts(res);
    EXPECT_TRUE(
        t[0].startsWith(QStringLiteral("ANEXO I: 3 página(s) - ANEXO_I_03.pdf, ANEXO_I_03.csv")))
        << t[0].toStdString();
    EXPECT_TRUE(t[1].startsWith(QStringLiteral("ANEXO II: "))) << t[1].toStdString();
    EXPECT_EQ(t[2], QStringLiteral("ANEXO III: não disponível: EM DESENVOLVIMENTO"));
    EXPECT_EQ(t[3], QStringLiteral("ANEXO IV: sem dados - ANEXO_IV_03.pdf, ANEXO_IV_03.csv"));
    EXPECT_EQ(t[6],
        QStringLiteral(
            "ANEXO VII: sem relatório: Não existe movimentação no periodo especificado"));
    EXPECT_EQ(t[7],
        QStringLiteral("ANEXO VIII: 1 página(s) - ANEXO_VIII_03.pdf, ANEXO_VIII_03.csv "
                       "[pergunta \"Ocultar anulações?: Sim\"]"));
    EXPECT_TRUE(t[9].startsWith(QStringLiteral("ANEXO X: falhou: "))) << t[9].toStdString();
    EXPECT_TRUE(t[11].startsWith(
        QStringLiteral("ANEXO XII: não disponível: Emitir Relatório pelo Módulo ::CONTAS:: Menu")));
    EXPECT_TRUE(t[15].startsWith(
        QStringLiteral("ANEXO XVI: 2 página(s) - ANEXO_XVI_03.pdf, ANEXO_XVI_03.csv")))
        << t[15].toStdString();
    EXPECT_TRUE(t[16].startsWith(QStringLiteral("ANEXO XVII: não disponível: EM DESENVOLVIMENTO "
                                                "(DEMONSTRATIVO DE RECOLHIMENTO")));
    const QDir dir(m_out.path());
    for (const char *name : {"ANEXO_I_03.pdf", "ANEXO_II_03.pdf", "ANEXO_IV_03.pdf",
             "ANEXO_VIII_03.pdf", "ANEXO_XVI_03.pdf", "ANEXO_XVI_03.csv"})
        EXPECT_TRUE(dir.exists(QString::fromLatin1(name))) << name;
    for (const char *name : {"ANEXO_VII_03.pdf", "ANEXO_X_03.pdf", "ANEXO_III_03.pdf"})
        EXPECT_FALSE(dir.exists(QString::fromLatin1(name))) << name;
    EXPECT_EQ(mirax::test::expectSoundPdfs(m_out.path()), 5);
    // Nothing of the folder probe is left behind.
    EXPECT_EQ(
        dir.entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".mirax")), QStringList {});

    // Without an option for it the question is answered "Não".
    r.options.clear();
    r.onLine = {};
    const PackResult defaults = writeAnnexPack(conn(), r, entries);
    EXPECT_TRUE(
        lineTexts(defaults)[7].endsWith(QStringLiteral("[pergunta \"Ocultar anulações?: Não\"]")));
}

TEST_F(AnnexPack, FolderThatCannotBeWrittenStopsAtOnce)
{
    QFile blocker(m_out.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    int before = 0;
    PackRun r = run(m_out.filePath(QStringLiteral("file/sub")));
    r.beforeAnnex = [&](int, int, const QString &) { return ++before > 0; };
    const PackResult res = writeAnnexPack(conn(), r);
    EXPECT_FALSE(res.folderError.isEmpty());
    EXPECT_TRUE(res.lines.empty());
    EXPECT_EQ(before, 0);
}

TEST_F(AnnexPack, EntityNamesAndCancelBetweenAnnexes)
{
    PackRun r = run(m_out.path());
    r.selection = entity(march(), 1);
    std::vector<int> seen;
    r.beforeAnnex = [&](int done, int total, const QString &) {
        seen.push_back(done);
        EXPECT_EQ(total, int(builtAnnexes().size()));
        return done < 1; // cancelled once the first annex is written
    };
    const PackResult res = writeAnnexPack(conn(), r);
    EXPECT_TRUE(res.cancelled);
    EXPECT_EQ(seen, (std::vector<int> {0, 1}));
    EXPECT_TRUE(QDir(m_out.path()).exists(QStringLiteral("ANEXO_I_03_ENT01.pdf")));
    EXPECT_FALSE(QDir(m_out.path()).exists(QStringLiteral("ANEXO_II_03_ENT01.pdf")));
    EXPECT_EQ(mirax::test::expectSoundPdfs(m_out.path()), 1);
    EXPECT_EQ(packFileName(QStringLiteral("XVI"), 3, Entity {}, QStringLiteral("pdf")),
        QStringLiteral("ANEXO_XVI_03.pdf"));
}

TEST(AnnexPackText, ConfirmationNamesTheWriteOfAnexoX)
{
    AnnexSelection s;
    s.period = periodOf(3, 2008);
    s.group = QStringLiteral("002");
    s.code = QStringLiteral("003");
    const QString plain = packConfirmationText(s, QStringLiteral("/tmp/pack"), builtAnnexes());
    EXPECT_TRUE(plain.contains(QStringLiteral("MARÇO (2008)")));
    EXPECT_TRUE(plain.contains(QStringLiteral("VINGRUPO = 002 VINCODIGO = 003")));
    EXPECT_TRUE(plain.contains(QDir::toNativeSeparators(QStringLiteral("/tmp/pack"))));
    EXPECT_EQ(plain.contains(QStringLiteral("DESDIS.ESPECIAL")), findAnnex("X") != nullptr);
    EXPECT_TRUE(
        packConfirmationText(s, QStringLiteral("/tmp/pack"), withStandIns())
            .contains(QStringLiteral("o Anexo X grava no banco de dados o campo ESPECIAL")));
}

// The annex page's "Salvar Todos em PDF...": confirmation, progress, cancel between annexes.
class AnnexPackWindow : public AnnexDatabase
{
protected:
    void SetUp() override
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        TFrmPrincipal::Options o;
        o.messenger = &messages;
        o.user = QStringLiteral("MARIA");
        o.connector = [](Messenger &) {
            return std::optional<TFrmPrincipal::Session>(
                TFrmPrincipal::Session {s_db->openAnother(), QStringLiteral("2008"), {}});
        };
        w = std::make_unique<TFrmPrincipal>(o);
        ASSERT_TRUE(w->FormShow());
        page = w->findChild<AnnexPage *>();
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->btnSalvarTodos, nullptr);
        EXPECT_EQ(page->btnSalvarTodos->text(), QStringLiteral("Salvar Todos em PDF..."));
        page->chooseFolder = [this] { return m_out.path(); };
        w->annexPage()->CBMES->setCurrentIndex(2);
    }
    RecordingMessenger messages;
    std::unique_ptr<TFrmPrincipal> w;
    AnnexPage *page = nullptr;
    QTemporaryDir m_out;
};

TEST_F(AnnexPackWindow, CancelBetweenAnnexes)
{
    messages.queueAnswer(true);
    std::vector<int> seen;
    page->packProgressHook = [&](QProgressDialog *p, int done) {
        seen.push_back(done);
        if (done == 1)
            p->cancel();
    };
    page->btnSalvarTodos->click();
    EXPECT_EQ(seen, (std::vector<int> {0, 1}));
    const QDir dir(m_out.path());
    EXPECT_TRUE(dir.exists(QStringLiteral("ANEXO_I_03.pdf")));
    EXPECT_FALSE(dir.exists(QStringLiteral("ANEXO_II_03.pdf")));
    EXPECT_FALSE(dir.exists(QStringLiteral("ANEXO_XVI_03.pdf")));
    EXPECT_EQ(mirax::test::expectSoundPdfs(m_out.path()), 1);
    ASSERT_GE(messages.messages.size(), 2u) << messages.transcript().toStdString();
    EXPECT_TRUE(messages.messages[0].question);
    EXPECT_TRUE(messages.messages[0].text.contains(m_out.path()));
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("Cancelado")))
        << messages.transcript().toStdString();
}

// The progress window is at least as wide as its caption and its texts.
TEST_F(AnnexPackWindow, TheProgressWindowShowsItsWholeCaption)
{
    messages.queueAnswer(true);
    QString caption;
    int width = 0;
    int labelNeed = 0;
    page->packProgressHook = [&](QProgressDialog *p, int) {
        caption = p->windowTitle();
        width = p->width();
        if (auto *label = p->findChild<QLabel *>())
            labelNeed = label->fontMetrics().horizontalAdvance(label->text());
        p->cancel();
    };
    page->btnSalvarTodos->click();
    EXPECT_EQ(caption, QStringLiteral("Salvar Todos em PDF"));
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The caption in a bold face, the window icon and three buttons of at least 24 px.
    EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(caption) + 4 * 24);
    EXPECT_GT(labelNeed, 0);
    EXPECT_GE(width, labelNeed);
}

TEST_F(AnnexPackWindow, ANoToTheConfirmationWritesNothingAndAYesWritesThePack)
{
    messages.queueAnswer(false);
    page->btnSalvarTodos->click();
    EXPECT_TRUE(QDir(m_out.path()).entryList(QDir::Files).isEmpty());

    messages.queueAnswer(true);
    page->btnSalvarTodos->click();
    for (const AnnexEntry &e : builtAnnexes())
        EXPECT_TRUE(QDir(m_out.path()).exists(packFileName(e.numeral, 3, Entity {}, "pdf")))
            << e.numeral.toStdString();
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("ANEXO XVI: ")));
    EXPECT_EQ(messages.last().icon, MessageIcon::Information);
}

// `mirax8-cli annex all` on the demo installation.
class DemoPack : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        s_home = std::make_unique<QTemporaryDir>();
        QProcess p;
        p.start(QStringLiteral(MIRAX_CLI_PATH),
            {QStringLiteral("demo"), s_home->filePath(QStringLiteral("demo"))});
        ASSERT_TRUE(p.waitForFinished(600000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
    static void TearDownTestSuite() { s_home.reset(); }

    struct Run
    {
        int code = -1;
        QString out, err;
    };
    static Run cli(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MIRAX_HOME"), s_home->filePath(QStringLiteral("demo")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MIRAX_CLI_PATH), QStringList {QStringLiteral("annex")} + args);
        if (!p.waitForFinished(600000))
            return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
    }
    static std::unique_ptr<QTemporaryDir> s_home;
};

std::unique_ptr<QTemporaryDir> DemoPack::s_home;

TEST_F(DemoPack, MarchPackFilesAndLines)
{
    QTemporaryDir out;
    const Run r = cli({"all", "--month", "03", "--output", out.path(), "--csv"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 18) << r.out.toStdString();
    const auto &rows = catalogueRows();
    for (int i = 0; i < 18; ++i) {
        const QString anexo = rows[size_t(i)].anexo;
        EXPECT_TRUE(lines[i].startsWith(anexo + QStringLiteral(": "))) << lines[i].toStdString();
        if (const AnnexEntry *e = findAnnex(rows[size_t(i)].numeral)) {
            EXPECT_TRUE(QFile::exists(out.filePath(packFileName(e->numeral, 3, Entity {}, "pdf"))));
            EXPECT_TRUE(QFile::exists(out.filePath(packFileName(e->numeral, 3, Entity {}, "csv"))));
        } else {
            EXPECT_TRUE(lines[i].contains(QStringLiteral("não disponível")))
                << lines[i].toStdString();
        }
    }
    // The fund's statement runs over two pages or more.
    const QString xvi = lines[15];
    ASSERT_TRUE(xvi.startsWith(QStringLiteral("ANEXO XVI: "))) << xvi.toStdString();
    EXPECT_GE(xvi.mid(11).section(QLatin1Char(' '), 0, 0).toInt(), 2) << xvi.toStdString();

    // Entity 1's pack stands beside the consolidated one.
    const Run e = cli({"all", "--month", "03", "--output", out.path(), "--entity", "1"});
    ASSERT_EQ(e.code, 0) << e.err.toStdString();
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("ANEXO_XVI_03_ENT01.pdf"))));
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("ANEXO_XVI_03.pdf"))));
    EXPECT_GE(mirax::test::expectSoundPdfs(out.path()), 13 + 1); // the month's and entity 1's
}

TEST_F(DemoPack, RefusedOptionAndUnwritableFolder)
{
    QTemporaryDir out;
    const Run bad = cli({"all", "--month", "03", "--output", out.path(), "--account", "9999-9"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("Anexo I: Conta bancária não encontrada: 9999-9")))
        << bad.err.toStdString();
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());

    QFile blocker(out.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Run stop = cli({"all", "--month", "03", "--output", out.filePath("file/pack")});
    EXPECT_EQ(stop.code, 3);
    EXPECT_TRUE(stop.out.isEmpty());
    EXPECT_TRUE(stop.err.contains(QStringLiteral("Não é possível"))) << stop.err.toStdString();
}

} // namespace
