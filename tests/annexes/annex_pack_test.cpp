// The monthly annex pack: every catalogue row in order, the files, an annex without data,
// one without report, a question answered by its option, a failing annex, a refused option,
// a folder that cannot be written, the entity's file names, cancel between annexes (also
// from the window) and the command line on the demo installation.

#include "annex_fixture.h"

#include "annexes/annex_pack.h"
#include "annexes/ui/annex_page.h"
#include "app/ui/frm_principal.h"
#include "support/pdf_structure.h"
#include "support/signal_thread.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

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
    // Side by side: up to `workers` annexes at once, each on a connection of its own.
    static void sideBySide(PackRun &r, int workers = 8)
    {
        r.workers = workers;
        r.openConnection = [] { return s_db->openAnother(); };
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

// The files of a folder by name with their bytes, the creation time of each PDF blanked: the
// one thing two writings of the same pages differ in.
std::map<QString, QByteArray> folderBytes(const QString &path)
{
    std::map<QString, QByteArray> out;
    for (const QFileInfo &f : QDir(path).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile file(f.filePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << f.filePath().toStdString();
        QByteArray bytes = file.readAll();
        const QByteArray stamp = "/CreationDate (D:";
        const qsizetype at = bytes.indexOf(stamp);
        if (at >= 0)
            bytes.replace(at + stamp.size(), 14, QByteArray(14, '0'));
        out[f.fileName()] = bytes;
    }
    return out;
}

TEST_F(AnnexPack, EveryCatalogueRowInOrderAndTheOthersWrittenWhenOneFails)
{
    const std::vector<AnnexEntry> entries = withStandIns();
    for (const bool parallel : {false, true}) {
        SCOPED_TRACE(parallel ? "side by side" : "one by one");
        QTemporaryDir folder;
        PackRun r = run(folder.path());
        if (parallel)
            sideBySide(r);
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
        EXPECT_TRUE(t[0].startsWith(
            QStringLiteral("ANEXO I: 3 página(s) - ANEXO_I_03.pdf, ANEXO_I_03.csv")))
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
        EXPECT_TRUE(t[11].startsWith(QStringLiteral(
            "ANEXO XII: não disponível: Emitir Relatório pelo Módulo ::CONTAS:: Menu")));
        EXPECT_TRUE(t[15].startsWith(
            QStringLiteral("ANEXO XVI: 2 página(s) - ANEXO_XVI_03.pdf, ANEXO_XVI_03.csv")))
            << t[15].toStdString();
        EXPECT_TRUE(
            t[16].startsWith(QStringLiteral("ANEXO XVII: não disponível: EM DESENVOLVIMENTO "
                                            "(DEMONSTRATIVO DE RECOLHIMENTO")));
        const QDir dir(folder.path());
        for (const char *name : {"ANEXO_I_03.pdf", "ANEXO_II_03.pdf", "ANEXO_IV_03.pdf",
                 "ANEXO_VIII_03.pdf", "ANEXO_XVI_03.pdf", "ANEXO_XVI_03.csv"})
            EXPECT_TRUE(dir.exists(QString::fromLatin1(name))) << name;
        for (const char *name : {"ANEXO_VII_03.pdf", "ANEXO_X_03.pdf", "ANEXO_III_03.pdf"})
            EXPECT_FALSE(dir.exists(QString::fromLatin1(name))) << name;
        EXPECT_EQ(mirax::test::expectSoundPdfs(folder.path()), 5);
        // Nothing of the folder probe is left behind.
        EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".mirax")),
            QStringList {});

        // Without an option for it the question is answered "Não".
        r.options.clear();
        r.onLine = {};
        const PackResult defaults = writeAnnexPack(conn(), r, entries);
        EXPECT_TRUE(lineTexts(defaults)[7].endsWith(
            QStringLiteral("[pergunta \"Ocultar anulações?: Não\"]")));
    }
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
    // Anexo X writes to the database: it comes first.
    EXPECT_TRUE(QDir(m_out.path()).exists(QStringLiteral("ANEXO_X_03_ENT01.pdf")));
    EXPECT_FALSE(QDir(m_out.path()).exists(QStringLiteral("ANEXO_I_03_ENT01.pdf")));
    ASSERT_EQ(res.lines.size(), 1u);
    EXPECT_EQ(res.lines[0].anexo, QStringLiteral("ANEXO X"));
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

TEST_F(AnnexPack, SideBySideWritesTheSameFilesAndLinesAsOneByOne)
{
    QTemporaryDir one, side;
    PackRun r = run(one.path());
    r.csv = true;
    r.workers = 1;
    const QStringList oneByOne = lineTexts(writeAnnexPack(conn(), r));
    r.folder = side.path();
    sideBySide(r);
    const QStringList sideBySideLines = lineTexts(writeAnnexPack(conn(), r));
    EXPECT_EQ(sideBySideLines, oneByOne);
    ASSERT_EQ(oneByOne.size(), 18);
    const auto a = folderBytes(one.path());
    const auto b = folderBytes(side.path());
    EXPECT_EQ(a.size(), 2 * builtAnnexes().size());
    ASSERT_EQ(a.size(), b.size());
    for (const auto &[name, bytes] : a) {
        ASSERT_TRUE(b.count(name)) << name.toStdString();
        EXPECT_TRUE(b.at(name) == bytes) << name.toStdString();
    }
}

// A journal the stand-in annexes of the next tests keep: when each starts and ends, on which
// thread and connection, and how many ran at once.
struct Journal
{
    std::mutex mutex;
    std::condition_variable changed;
    QStringList events;
    int running = 0;
    int most = 0;
    std::set<const db::Connection *> connections;
    std::set<QThread *> threads;

    // Waits until `event` was journalled; a guard against a pack that never runs it.
    bool waitFor(const QString &event)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(
            lock, std::chrono::minutes(2), [&] { return events.contains(event); });
    }
};

// An annex that journals its run and tells "<numeral> pronto"; `meanwhile` runs between its
// start and its end, outside the journal's lock.
AnnexEntry journalled(Journal &j, const QString &numeral, std::function<void()> meanwhile = {})
{
    AnnexEntry e;
    e.numeral = numeral;
    e.build = [&j, numeral, meanwhile](
                  db::Connection &c, const AnnexSelection &, const AnnexOptions &, Messenger &m) {
        {
            std::lock_guard lock(j.mutex);
            j.events << QStringLiteral("start ") + numeral;
            j.most = std::max(j.most, ++j.running);
            j.connections.insert(&c);
            j.threads.insert(QThread::currentThread());
        }
        j.changed.notify_all();
        if (meanwhile)
            meanwhile();
        m.info(QStringLiteral("Anexo"), numeral + QStringLiteral(" pronto"));
        {
            std::lock_guard lock(j.mutex);
            j.events << QStringLiteral("end ") + numeral;
            --j.running;
        }
        j.changed.notify_all();
        return AnnexOutput::nothing(QStringLiteral("Atenção"), numeral + QStringLiteral(" vazio"));
    };
    return e;
}

// Where the messages arrive: their texts, and whether each came on the caller's thread.
class ThreadMessenger : public Messenger
{
public:
    void show(const QString &, const QString &text, MessageIcon) override
    {
        texts << text;
        onCaller = onCaller && QThread::currentThread() == qApp->thread();
    }
    bool ask(const QString &, const QString &) override
    {
        asked = true;
        return true;
    }
    QStringList texts;
    bool onCaller = true;
    bool asked = false;
};

TEST_F(AnnexPack, AnAnnexThatWritesRunsFirstAloneAndTheOthersSideBySide)
{
    Journal j;
    std::vector<AnnexEntry> entries;
    // I and II meet while both run; I ends only after II has, yet its line and message come
    // first.
    entries.push_back(journalled(j, QStringLiteral("I"), [&j] {
        EXPECT_TRUE(j.waitFor(QStringLiteral("start II")));
        EXPECT_TRUE(j.waitFor(QStringLiteral("end II")));
    }));
    entries.push_back(journalled(
        j, QStringLiteral("II"), [&j] { EXPECT_TRUE(j.waitFor(QStringLiteral("start I"))); }));
    AnnexEntry writer = journalled(j, QStringLiteral("X"));
    writer.writesDatabase = true;
    entries.push_back(writer);
    entries.push_back(journalled(j, QStringLiteral("XI")));
    entries.push_back(journalled(j, QStringLiteral("XIII")));

    PackRun r = run(m_out.path());
    sideBySide(r, 2);
    ThreadMessenger told;
    r.messages = &told;
    QStringList listed;
    r.onLine = [&](const PackLine &l) { listed << l.anexo; };
    std::vector<int> ended;
    r.afterAnnex = [&](int done, int total) {
        EXPECT_EQ(total, 5);
        ended.push_back(done);
    };
    const PackResult res = writeAnnexPack(conn(), r, entries);

    ASSERT_GE(j.events.size(), 2);
    EXPECT_EQ(
        j.events.mid(0, 2), (QStringList {QStringLiteral("start X"), QStringLiteral("end X")}))
        << j.events.join(QLatin1String(", ")).toStdString();
    EXPECT_EQ(j.events.size(), 10);
    EXPECT_EQ(j.most, 2);
    EXPECT_GE(j.connections.size(), 2u);
    EXPECT_FALSE(j.connections.count(&conn()));
    EXPECT_FALSE(j.threads.count(qApp->thread()));
    EXPECT_EQ(ended, (std::vector<int> {1, 2, 3, 4, 5}));

    // Listing and messages in catalogue order, on the caller's thread.
    QStringList catalogue;
    for (const CatalogueRow &row : catalogueRows())
        catalogue << row.anexo;
    EXPECT_EQ(listed, catalogue);
    EXPECT_EQ(told.texts,
        (QStringList {"I pronto", "I vazio", "II pronto", "II vazio", "X pronto", "X vazio",
            "XI pronto", "XI vazio", "XIII pronto", "XIII vazio"}));
    EXPECT_TRUE(told.onCaller);
    EXPECT_FALSE(told.asked);
    EXPECT_EQ(lineTexts(res)[0], QStringLiteral("ANEXO I: sem relatório: I vazio"));
}

TEST_F(AnnexPack, ACancelSideBySideStartsNothingMoreAndLetsTheRunningOnesFinish)
{
    Journal j;
    std::vector<AnnexEntry> entries {journalled(j, QStringLiteral("I")),
        journalled(j, QStringLiteral("II")), journalled(j, QStringLiteral("XI"))};
    entries.front().build = [build = entries.front().build](db::Connection &c,
                                const AnnexSelection &s, const AnnexOptions &o, Messenger &m) {
        AnnexOutput out = build(c, s, o, m);
        auto rows = std::make_shared<report::DataSet>(QStringList {"A"});
        rows->addRow({QStringLiteral("um")});
        out = AnnexOutput {};
        out.report.section().body().data = rows;
        out.report.section().body().detail = report::Band(4);
        out.report.section().body().detail.add(
            report::Element::field({0, 0, 50, 4}, QStringLiteral("A")));
        out.sheet.push_back({QStringLiteral("A"), rows, {}});
        return out;
    };
    PackRun r = run(m_out.path());
    sideBySide(r, 2);
    std::vector<int> asked;
    // I starts; the stop comes before II.
    r.beforeAnnex = [&](int done, int, const QString &) {
        asked.push_back(done);
        return asked.size() < 2;
    };
    const PackResult res = writeAnnexPack(conn(), r, entries);
    EXPECT_TRUE(res.cancelled);
    EXPECT_EQ(j.events, (QStringList {QStringLiteral("start I"), QStringLiteral("end I")}));
    EXPECT_EQ(
        lineTexts(res), (QStringList {QStringLiteral("ANEXO I: 1 página(s) - ANEXO_I_03.pdf")}));
    EXPECT_EQ(mirax::test::expectSoundPdfs(m_out.path()), 1);
    // Nothing is left under a name of its own but the one PDF.
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList {QStringLiteral("ANEXO_I_03.pdf")});
}

TEST_F(AnnexPack, AFailingAnnexFailsAloneSideBySide)
{
    // II throws while it builds, XVI's file cannot be written (a folder has its name), X
    // fails on the database: the others are written, the listing in catalogue order.
    std::vector<AnnexEntry> entries = withStandIns();
    for (AnnexEntry &e : entries)
        if (e.numeral == QLatin1String("II"))
            e.build = [](db::Connection &, const AnnexSelection &, const AnnexOptions &,
                          Messenger &) -> AnnexOutput { throw std::runtime_error("quebrou"); };
    ASSERT_TRUE(QDir(m_out.path()).mkdir(QStringLiteral("ANEXO_XVI_03.pdf")));
    PackRun r = run(m_out.path());
    sideBySide(r, 3);
    const PackResult res = writeAnnexPack(conn(), r, entries);
    const QStringList t = lineTexts(res);
    ASSERT_EQ(t.size(), 18);
    for (size_t i = 0; i < 18; ++i)
        EXPECT_TRUE(t[int(i)].startsWith(catalogueRows()[i].anexo + QStringLiteral(": ")))
            << t[int(i)].toStdString();
    EXPECT_TRUE(t[0].startsWith(QStringLiteral("ANEXO I: 3 página(s)"))) << t[0].toStdString();
    EXPECT_EQ(t[1], QStringLiteral("ANEXO II: falhou: quebrou"));
    EXPECT_TRUE(t[7].startsWith(QStringLiteral("ANEXO VIII: 1 página(s)")));
    EXPECT_TRUE(t[9].startsWith(QStringLiteral("ANEXO X: falhou: "))) << t[9].toStdString();
    EXPECT_TRUE(t[15].startsWith(QStringLiteral("ANEXO XVI: falhou: Não foi possível gravar")))
        << t[15].toStdString();
    EXPECT_EQ(mirax::test::expectSoundPdfs(m_out.path()), 3); // I, IV and VIII
}

TEST(AnnexPackWorkers, HowManyRunAtOnce)
{
    qunsetenv("MIRAX_PACK_WORKERS");
    EXPECT_EQ(packWorkers(0, 13), std::min(13, std::max(1, QThread::idealThreadCount())));
    EXPECT_EQ(packWorkers(1, 13), 1);
    EXPECT_EQ(packWorkers(4, 2), 2);
    EXPECT_EQ(packWorkers(4, 0), 1);
    qputenv("MIRAX_PACK_WORKERS", "3");
    EXPECT_EQ(packWorkers(0, 13), 3);
    EXPECT_EQ(packWorkers(2, 13), 2); // the run's own number holds
    qputenv("MIRAX_PACK_WORKERS", "tres");
    EXPECT_EQ(packWorkers(0, 13), std::min(13, std::max(1, QThread::idealThreadCount())));
    qunsetenv("MIRAX_PACK_WORKERS");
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
        // With the database's parameters the pack's workers open connections of their own;
        // without them the pack runs on the window's, one annex at a time.
        o.connector = [this](Messenger &) {
            return std::optional<TFrmPrincipal::Session>(
                TFrmPrincipal::Session {s_db->openAnother(), QStringLiteral("2008"),
                    m_sideBySide ? s_db->params() : db::ConnectParams {}});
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
    bool m_sideBySide = false;
};

class AnnexPackWindowSideBySide : public AnnexPackWindow
{
protected:
    void SetUp() override
    {
        m_sideBySide = true;
        AnnexPackWindow::SetUp();
    }
};

TEST_F(AnnexPackWindowSideBySide, WritesThePackWhileTheProgressCounts)
{
    messages.queueAnswer(true);
    std::vector<int> seen;
    bool modal = true;
    page->packProgressHook = [&](QProgressDialog *p, int done) {
        seen.push_back(done);
        modal = modal && p->windowModality() == Qt::WindowModal;
    };
    page->btnSalvarTodos->click();
    for (const AnnexEntry &e : builtAnnexes())
        EXPECT_TRUE(QDir(m_out.path()).exists(packFileName(e.numeral, 3, Entity {}, "pdf")))
            << e.numeral.toStdString();
    EXPECT_EQ(seen.size(), builtAnnexes().size());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(messages.last().text.contains(QStringLiteral("ANEXO XVI: ")))
        << messages.transcript().toStdString();
    EXPECT_EQ(messages.last().icon, MessageIcon::Information);
}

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
    EXPECT_TRUE(dir.exists(QStringLiteral("ANEXO_X_03.pdf"))); // it writes: it comes first
    EXPECT_FALSE(dir.exists(QStringLiteral("ANEXO_I_03.pdf")));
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
    static Run cli(const QStringList &args, const QString &workers = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MIRAX_HOME"), s_home->filePath(QStringLiteral("demo")));
        if (!workers.isEmpty())
            env.insert(QStringLiteral("MIRAX_PACK_WORKERS"), workers);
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

TEST_F(DemoPack, SideBySideGivesTheFilesAndListingOfOneByOne)
{
    QTemporaryDir one, side;
    const Run a = cli({"all", "--month", "03", "--output", one.path(), "--csv"}, "1");
    const Run b = cli({"all", "--month", "03", "--output", side.path(), "--csv"}, "4");
    ASSERT_EQ(a.code, 0) << a.err.toStdString();
    ASSERT_EQ(b.code, 0) << b.err.toStdString();
    EXPECT_EQ(b.out, a.out);
    EXPECT_EQ(b.err, a.err);
    const auto x = folderBytes(one.path());
    const auto y = folderBytes(side.path());
    EXPECT_EQ(x.size(), 2 * builtAnnexes().size());
    ASSERT_EQ(x.size(), y.size());
    for (const auto &[name, bytes] : x) {
        ASSERT_TRUE(y.count(name)) << name.toStdString();
        EXPECT_TRUE(y.at(name) == bytes) << name.toStdString();
    }
}

#ifdef Q_OS_LINUX
// Ctrl-C at any moment of a pack: the command ends as cancelled (or done, when the signal
// came too late), and what is in the folder is whole: every PDF sound, no side file left.
TEST_F(DemoPack, AnInterruptLeavesOnlyWholeFiles)
{
    for (int delay : {0, 30, 100, 250, 500, 800}) {
        SCOPED_TRACE(testing::Message() << "SIGINT after " << delay << " ms");
        QTemporaryDir out, locks;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MIRAX_HOME"), s_home->filePath(QStringLiteral("demo")));
        // Lock tables of its own: a process ended inside the engine cannot stall the next.
        env.insert(QStringLiteral("FIREBIRD_LOCK"), locks.path());
        env.insert(QStringLiteral("MIRAX_PACK_WORKERS"), QStringLiteral("4"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MIRAX_CLI_PATH),
            {"annex", "all", "--month", "03", "--output", out.path(), "--csv"});
        ASSERT_TRUE(p.waitForStarted(10000));
        ASSERT_TRUE(mirax::test::waitForSignalThread(p.processId()));
        QThread::msleep(delay);
        ::kill(pid_t(p.processId()), SIGINT);
        ASSERT_TRUE(p.waitForFinished(300000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_TRUE(p.exitCode() == 4 || p.exitCode() == 0)
            << p.exitCode() << p.readAllStandardError().toStdString();
        const QStringList hidden = QDir(out.path())
                                       .entryList(QDir::Hidden | QDir::Files)
                                       .filter(QRegularExpression(QStringLiteral("^\\.")));
        EXPECT_TRUE(hidden.isEmpty()) << hidden.join(QLatin1String(", ")).toStdString();
        mirax::test::expectSoundPdfs(out.path());
    }
}
#endif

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
