// The demo installation's March and January submissions, byte for byte against the files kept
// in tests/golden/sagres/<month>/: the 33 files and the error log, as mirax8-cli writes them.
// Any change of a record shows here; when the demo or a file changes on purpose,
// scripts/update-golden rewrites the kept files and the diff is reviewed like code.
//
// With MIRAX_UPDATE_GOLDEN=1 in the environment the test writes the kept files instead of
// comparing (that is what scripts/update-golden does).
#include <gtest/gtest.h>

#include "support/demo_home.h"
#include "support/golden_files.h"
#include "support/test_database.h"

#include <QFile>

#include <memory>

namespace {

struct GoldenMonth
{
    const char *name; // the test's name
    const char *month; // as typed on the command line
};

// The log's name as scripts/demo-run gives it.
QString logName(const char *month)
{
    return QStringLiteral("erros-%1%2.txt").arg(QLatin1String(month), QStringLiteral("2008"));
}

class GoldenSubmission : public ::testing::TestWithParam<GoldenMonth>
{
protected:
    // Both months read the same books.
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        s_demo = std::make_unique<mirax::test::DemoHome>();
    }
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
    static void TearDownTestSuite() { s_demo.reset(); }

    // Runs the month's submission as scripts/demo-run does; returns the folder of the files
    // and the log.
    QString submit(const GoldenMonth &m)
    {
        const QString out = s_demo->folder(QStringLiteral("out%1").arg(QLatin1String(m.month)));
        const QString log = s_demo->folder(QStringLiteral("log%1").arg(QLatin1String(m.month)));
        const auto run = s_demo->cli({QStringLiteral("sagres"), QStringLiteral("--month"),
            QLatin1String(m.month), QStringLiteral("--entity"), QStringLiteral("1"),
            QStringLiteral("--output"), out, QStringLiteral("--log"), log + logName(m.month)});
        // 1: written, with the demo's inconsistencies in the log.
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        // The log beside the files, as the kept set has it.
        EXPECT_TRUE(QFile::rename(log + logName(m.month), out + logName(m.month)));
        return out;
    }

    static std::unique_ptr<mirax::test::DemoHome> s_demo;
};

std::unique_ptr<mirax::test::DemoHome> GoldenSubmission::s_demo;

TEST_P(GoldenSubmission, FilesAndLogMatchTheKeptOnes)
{
    const GoldenMonth &m = GetParam();
    const mirax::test::GoldenSet actual = mirax::test::readGoldenFolder(submit(m));
    ASSERT_EQ(actual.size(), 34u) << "33 files and the log";

    mirax::test::matchGoldenFolder(
        mirax::test::goldenFolder(QStringLiteral("sagres/%1").arg(QLatin1String(m.month))), actual,
        mirax::test::kSagresRecords);
}

INSTANTIATE_TEST_SUITE_P(Demo, GoldenSubmission,
    ::testing::Values(GoldenMonth {"March", "03"}, GoldenMonth {"January", "01"}),
    [](const ::testing::TestParamInfo<GoldenMonth> &info) { return std::string(info.param.name); });

} // namespace
