// mirax8-cli annex VII, VIII and IX over an installation holding the movement database.

#include "movement_fixture.h"
#include "support/pdf_structure.h"
#include "support/pdf_tools.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

using mirax::test::MovementDatabase;

namespace {

// Runs the command-line program as a child process against an installation built in a temporary
// directory around a copy of the suite's database; each test reads the exit code, stderr and the
// files written.
class MovementCommand : public MovementDatabase
{
protected:
    // Order matters: the base suite must create s_db before its file can be copied, and the
    // connection is closed before the copy so the file is not held open. The home gets an ARQ2008
    // folder and an Orbe.ini for year 2008.
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        MovementDatabase::SetUpTestSuite();
        s_home = std::make_unique<QTemporaryDir>();
        const QString home = s_home->path() + QLatin1Char('/');
        QDir().mkpath(home + QStringLiteral("ARQ2008"));
        QFile ini(home + QStringLiteral("Orbe.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The ini uses CRLF line endings, and its base path is the home with its trailing slash,
        // in the local 8-bit encoding.
        ini.write("[ORBE]\r\nAno=2008\r\nCaminho_Base_Dados=" + home.toLocal8Bit() + "\r\n");
        ini.close();
        s_db->closeConnection(); // the program opens the file itself
        // QFile::copy refuses to overwrite an existing file, so this relies on a fresh temporary
        // home for each suite run.
        ASSERT_TRUE(QFile::copy(s_db->path(), home + QStringLiteral("ARQ2008/ORBE2008.FDB")));
    }
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
    static void TearDownTestSuite()
    {
        s_home.reset();
        MovementDatabase::TearDownTestSuite();
    }

    // A run that does not finish keeps code -1 and empty outputs, so every ASSERT_EQ(code, 0)
    // fails on a timeout.
    struct Run
    {
        int code = -1;
        QString out, err;
    };
    // Prepends the subcommand "annex", points MIRAX_HOME at the temporary home and waits at most
    // 60 seconds; stdout and stderr are read only after the process ends.
    static Run cli(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MIRAX_HOME"), s_home->path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MIRAX_CLI_PATH), QStringList {QStringLiteral("annex")} + args);
        if (!p.waitForFinished(60000))
            return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
    }
    static QString pdfText(const QString &pdf)
    {
        return QString::fromUtf8(mirax::test::pdfLayoutText(pdf));
    }
    static QString readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Outputs go in m_out, a directory made new for each test, so the checks that a file does not
    // exist start from an empty folder.
    QString file(const QString &name) const { return m_out.filePath(name); }

    static std::unique_ptr<QTemporaryDir> s_home;
    QTemporaryDir m_out;
};

std::unique_ptr<QTemporaryDir> MovementCommand::s_home;

// CX1 opens at 1000, loses 100 in January, then 300 by transfer and gains 80,10 in March, so 1000
// − 100 − 300 + 80,10 = 680,10. The 999,00 credit is on entity 2's BB2, so it is absent from the
// cash-only list and shows when entity 2 is chosen.
TEST_F(MovementCommand, AnexoVIICashOnlyAndNoMovement)
{
    Run r = cli(
        {"VII", "--month", "03", "--cash-only", "--pdf", file("a7.pdf"), "--csv", file("a7.csv")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString text = pdfText(file("a7.pdf"));
    EXPECT_TRUE(text.contains("ANEXO VII")) << text.toStdString();
    EXPECT_TRUE(text.contains("680,10"));
    EXPECT_FALSE(text.contains("999,00"));
    EXPECT_TRUE(readAll(file("a7.csv")).contains("Saldo Seguinte;680,10"));

    r = cli({"vii", "--month", "03", "--entity", "2", "--pdf", file("e2.pdf")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(pdfText(file("e2.pdf")).contains("999,00"));

    // No movement in May: the warning on stderr, no file, success.
    r = cli({"VII", "--month", "05", "--pdf", file("none.pdf"), "--csv", file("none.csv")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Não existe movimentação no periodo especificado"));
    // With no movement neither the PDF nor the CSV is written.
    EXPECT_FALSE(QFile::exists(file("none.pdf")));
    EXPECT_FALSE(QFile::exists(file("none.csv")));

    // Another annex's option, and a value for a flag, are refused.
    EXPECT_EQ(cli({"VII", "--month", "03", "--account", "BB1", "--pdf", file("x.pdf")}).code, 2);
    EXPECT_EQ(cli({"VII", "--month", "03", "--cash-only", "1", "--pdf", file("x.pdf")}).code, 2);
    // None of the refused runs wrote the output file.
    EXPECT_FALSE(QFile::exists(file("x.pdf")));
    EXPECT_TRUE(cli({"VII", "--help"}).out.contains("--cash-only"));
}

} // namespace

namespace {

// March commitments 10, 11, 12 and 15 total 1000 + 500 − 100 + 250 = 1.650,00; the 400 paid on
// 10's parcels plus 250 on 15 gives 650, leaving 1000. Hiding cancellations drops reversal 12,
// giving 1.750,00.
TEST_F(MovementCommand, AnexoVIIIAnswersTheQuestionFromItsFlag)
{
    Run r = cli({"VIII", "--month", "03", "--pdf", file("no.pdf"), "--csv", file("no.csv")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(pdfText(file("no.pdf")).contains("1.650,00"));
    EXPECT_TRUE(readAll(file("no.csv")).contains("Total Geral;1650,00;650,00;1000,00"));
    r = cli({"viii", "--month", "03", "--hide-cancellations", "--pdf", file("yes.pdf")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString yes = pdfText(file("yes.pdf"));
    EXPECT_TRUE(yes.contains("1.750,00")) << yes.toStdString();
    EXPECT_FALSE(yes.contains("-100,00"));

    // No rows: the "no data" page, success.
    r = cli({"VIII", "--month", "06", "--pdf", file("none.pdf")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Unlike Anexo VII, an empty month still writes a PDF, which must pass the structural check.
    EXPECT_TRUE(QFile::exists(file("none.pdf")));
    mirax::test::expectSoundPdf(file("none.pdf"));

    EXPECT_EQ(cli({"VIII", "--month", "03", "--cash-only", "--pdf", file("x.pdf")}).code, 2);
    EXPECT_EQ(cli({"VIII", "--month", "13", "--pdf", file("x.pdf")}).code, 2);
    EXPECT_FALSE(QFile::exists(file("x.pdf")));
    EXPECT_TRUE(cli({"VIII", "--help"}).out.contains("--hide-cancellations"));
}

} // namespace

namespace {

// The budget default totals 400,00 paid on commitment 10's two parcels and 31,00 from their two
// 15,50 discounts; with BOTH the 590,00 matches that 400 plus 120 on extra-budget commitment 20
// and 70 on commitment 21.
TEST_F(MovementCommand, AnexoIXKindsAndItsMessageOnStderr)
{
    Run r = cli({"IX", "--month", "03", "--pdf", file("b.pdf"), "--csv", file("b.csv")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("Foram encontrados"));
    QString text = pdfText(file("b.pdf"));
    EXPECT_TRUE(text.contains("ORÇAMENTÁRIA")) << text.toStdString(); // the default: budget
    EXPECT_TRUE(readAll(file("b.csv")).contains("Total Geral;400,00;31,00"));
    r = cli({"ix", "--month", "03", "--kind", "BOTH", "--pdf", file("both.pdf")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(pdfText(file("both.pdf")).contains("590,00"));
    r = cli({"IX", "--month", "03", "--kind", "extra", "--pdf", file("e.pdf")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(pdfText(file("e.pdf")).contains("EXTRA ORÇAMENTÁRIA"));

    // April: the message on stderr, and the report all the same.
    r = cli({"IX", "--month", "04", "--pdf", file("apr.pdf")});
    // In April a parcel of commitment 10 is paid without a split row, which brings the message;
    // the report still shows the 500,00 of commitment 11.
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(
        r.err.contains("Foram encontrados alguns pagamentos sem especificação do empenho!"));
    EXPECT_TRUE(pdfText(file("apr.pdf")).contains("500,00"));

    EXPECT_EQ(cli({"IX", "--month", "03", "--kind", "none", "--pdf", file("x.pdf")}).code, 2);
    // --kind followed by another option has no value and is refused.
    EXPECT_EQ(cli({"IX", "--month", "03", "--kind", "--pdf", file("x.pdf")}).code, 2);
    EXPECT_EQ(cli({"IX", "--month", "03", "--hide-cancellations", "--pdf", file("x.pdf")}).code, 2);
    EXPECT_FALSE(QFile::exists(file("x.pdf")));
    EXPECT_TRUE(cli({"IX", "--help"}).out.contains("--kind"));
}

} // namespace
