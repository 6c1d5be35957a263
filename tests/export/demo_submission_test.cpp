// The demo installation's books give a complete submission: a March run writes records in
// every file that March sends, a January run with the initial files writes those too, every
// record has its layout's width, and the demo's inconsistencies are reported without stopping
// the run.
#include "writer_fixture.h"

#include "base/messages.h"
#include "db/demo.h"
#include "export/sagres_run.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <set>

using namespace mirax;
using namespace mirax::test::writers;

namespace {

// Messages are kept as "title: text" instead of being shown. Every question gets the answer no, so
// a run never waits for a user.
class SilentMessenger : public Messenger
{
public:
    void show(const QString &title, const QString &text, MessageIcon) override
    {
        shown << title + QStringLiteral(": ") + text;
    }
    bool ask(const QString &, const QString &) override { return false; }
    QStringList shown;
};

class DemoSubmission : public ::testing::Test
{
protected:
    // A single demo installation is made in a temporary folder and shared by every test in the
    // suite. TearDownTestSuite frees the pointers; if they are still null, the delete does
    // nothing.
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        s_dir = new QTemporaryDir;
        s_demo = new db::DemoResult(
            db::createDemoInstallation(s_dir->filePath(QStringLiteral("orbe")), {}));
    }
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
    static void TearDownTestSuite()
    {
        delete s_demo;
        delete s_dir;
    }

    struct Submission
    {
        sagres::RunResult result;
        QStringList log;
        std::map<int, QList<QByteArray>> lines; // file number -> its lines, CR LF included
    };

    // A new connection is opened for each call, and the run covers entity 1, unit 201 and exercise
    // 2008. Output goes to out<month>/ in the shared folder. Each file the result lists is read
    // back and cut into lines.
    Submission submit(int month, bool skipInitial)
    {
        db::ConnectParams params;
        params.database = s_demo->database;
        params.user = QStringLiteral("ADMORBE8");
        params.password = QStringLiteral("tavu");
        db::Connection connection = db::Connection::open(params);
        SilentMessenger messenger;
        sagres::SagresRun run(connection, messenger);
        const QString out = s_dir->filePath(QStringLiteral("out%1/").arg(month));
        QDir().mkpath(out);
        sagres::RunInput input;
        input.month = month;
        input.exercise = QStringLiteral("2008");
        input.nome = QStringLiteral("SECRETARIO");
        input.cpf = QStringLiteral("12345678909");
        input.ato = QStringLiteral("2 - Decreto");
        input.caminho = out;
        input.empresa = QStringLiteral("1");
        input.unidade = QStringLiteral("201");
        input.skipInitial = skipInitial;
        // The data folder is the folder that holds the demo's settings file, with a trailing
        // slash.
        input.dataFolder = QFileInfo(s_demo->settingsIni).absolutePath() + QLatin1Char('/');
        input.saveHeader = false;

        Submission s;
        s.result = run.run(input);
        s.log = run.log();
        for (const sagres::FileResult &f : s.result.files) {
            QFile file(f.path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(f.path);
            const QByteArray all = file.readAll();
            QList<QByteArray> &lines = s.lines[f.number];
            qsizetype start = 0;
            // Each line keeps its CR LF. For example, "AB\r\nC" gives "AB\r\n" and "C". A last
            // line with no CR LF is kept as it is, and expectLayoutWidths then fails it.
            while (start < all.size()) {
                const qsizetype end = all.indexOf("\r\n", start);
                const qsizetype stop = end < 0 ? all.size() : end + 2;
                lines << all.mid(start, stop - start);
                start = stop;
            }
        }
        return s;
    }

    static void expectLayoutWidths(const Submission &s)
    {
        for (const auto &[number, lines] : s.lines) {
            // A negative width means the file has no layout width to check here.
            const int width = layoutWidth(number);
            if (width < 0)
                continue; // files 1 to 13 have tests of their own
            for (const QByteArray &line : lines) {
                ASSERT_TRUE(line.endsWith("\r\n")) << "file " << number;
                // The two bytes of CR LF are not part of the layout width.
                ASSERT_EQ(line.size() - 2, width) << "file " << number << ": " << line.constData();
            }
        }
    }

    // A problem counts as reported if any line of the run's log starts with the given prefix.
    static bool logHas(const Submission &s, const char *prefix)
    {
        for (const QString &line : s.log) {
            if (line.startsWith(QLatin1String(prefix)))
                return true;
        }
        return false;
    }

    static QTemporaryDir *s_dir;
    static db::DemoResult *s_demo;
};

QTemporaryDir *DemoSubmission::s_dir = nullptr;
db::DemoResult *DemoSubmission::s_demo = nullptr;

} // namespace

TEST_F(DemoSubmission, MarchWritesEveryFileItSends)
{
    // When skipInitial is true, files 1, 11 and 29 are still listed among the 33, but they must be
    // empty. Every other file must have at least one line.
    const Submission s = submit(3, true);
    // The demo's problems are reported, yet the run finishes and writes every file.
    EXPECT_EQ(s.result.outcome, sagres::RunOutcome::CompletedWithErrors);
    ASSERT_EQ(s.result.files.size(), 33u);
    const std::set<int> initial {1, 11, 29};
    for (const sagres::FileResult &f : s.result.files) {
        if (initial.count(f.number))
            EXPECT_TRUE(s.lines.at(f.number).isEmpty()) << f.number;
        else
            EXPECT_FALSE(s.lines.at(f.number).isEmpty()) << "file " << f.number << " is empty";
    }
    expectLayoutWidths(s);
    for (const char *problem : {"14. EMPENHOS == (",
             "22. TRANSFRECEBIDA == ", "24. RESTOSINSCRITOS == ", "42. FORNECEDORES == ("})
        EXPECT_TRUE(logHas(s, problem)) << problem;
}

TEST_F(DemoSubmission, JanuaryWithInitialFilesWritesThemToo)
{
    // In January with skipInitial false, the initial files 1, 11 and 29 must have lines as well.
    const Submission s = submit(1, false);
    EXPECT_EQ(s.result.outcome, sagres::RunOutcome::CompletedWithErrors);
    ASSERT_EQ(s.result.files.size(), 33u);
    for (int number : {1, 11, 29})
        EXPECT_FALSE(s.lines.at(number).isEmpty()) << "file " << number << " is empty";
    expectLayoutWidths(s);
}
