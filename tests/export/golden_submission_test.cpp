// The demo installation's March and January submissions, byte for byte against the files kept
// in tests/golden/sagres/<month>/: the 33 files and the error log, as mirax8-cli writes them.
// Any change of a record shows here; when the demo or a file changes on purpose,
// scripts/update-golden rewrites the kept files and the diff is reviewed like code.
//
// With MIRAX_UPDATE_GOLDEN=1 in the environment the test writes the kept files instead of
// comparing (that is what scripts/update-golden does).
#include <gtest/gtest.h>

#include "db/demo.h"
#include "platform/files.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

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

QString goldenFolder(const char *month)
{
    return QStringLiteral(MIRAX_SOURCE_DIR "/tests/golden/sagres/%1/").arg(QLatin1String(month));
}

// The files of a folder with their bytes; the hidden lock file a run leaves in its output
// folder on Windows, where a folder cannot be locked itself, is no file of the set.
std::map<QString, QByteArray> readFolder(const QString &folder)
{
    std::map<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (name == QLatin1String(mirax::platform::kFolderLockName))
            continue;
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            files[name] = f.readAll();
        else
            ADD_FAILURE() << "cannot read " << qPrintable(f.fileName());
    }
    return files;
}

// A file's records, each with its CR LF (the last one may lack it).
QList<QByteArray> records(const QByteArray &bytes)
{
    QList<QByteArray> out;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf("\r\n", start);
        const qsizetype stop = end < 0 ? bytes.size() : end + 2;
        out << bytes.mid(start, stop - start);
        start = stop;
    }
    return out;
}

// Bytes as they read in a test log: Windows-1252 text, line ends and other controls escaped.
std::string shown(const QByteArray &record)
{
    std::string out;
    for (const char c : record) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (u < 0x20 || u == 0x7F)
            out += "\\x" + QByteArray(1, c).toHex().toStdString();
        else if (u < 0x80)
            out += c;
        else
            out += QString::fromLatin1(QByteArray(1, c)).toStdString();
    }
    return out;
}

// Names the first record that differs, or says which file has more of them.
std::string firstDifference(const QByteArray &expected, const QByteArray &actual)
{
    const QList<QByteArray> want = records(expected);
    const QList<QByteArray> got = records(actual);
    for (qsizetype i = 0; i < std::min(want.size(), got.size()); ++i) {
        if (want[i] != got[i]) {
            qsizetype column = 0;
            while (column < want[i].size() && column < got[i].size()
                && want[i][column] == got[i][column])
                ++column;
            return "record " + std::to_string(i + 1) + " differs from byte "
                + std::to_string(column + 1) + "\n  expected: " + shown(want[i])
                + "\n  actual:   " + shown(got[i]);
        }
    }
    if (want.size() > got.size())
        return "the file ends after " + std::to_string(got.size())
            + " records; the next one expected: " + shown(want[got.size()]);
    return "the file has more than the " + std::to_string(want.size())
        + " records expected; the next one: " + shown(got[want.size()]);
}

class GoldenSubmission : public ::testing::TestWithParam<GoldenMonth>
{
protected:
    // The demo as `mirax8-cli demo DIR` creates it; both months read the same books.
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        s_dir = std::make_unique<QTemporaryDir>();
        s_demo = s_dir->filePath(QStringLiteral("demo"));
        mirax::db::createDemoInstallation(s_demo, {});
    }
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
    static void TearDownTestSuite() { s_dir.reset(); }

    // Runs the month's submission as scripts/demo-run does; returns the folder of the files
    // and the log.
    QString submit(const GoldenMonth &m)
    {
        const QString out = s_dir->filePath(QStringLiteral("out%1/").arg(QLatin1String(m.month)));
        const QString log = s_dir->filePath(QStringLiteral("log%1/").arg(QLatin1String(m.month)));
        EXPECT_TRUE(QDir().mkpath(out) && QDir().mkpath(log));
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MIRAX_HOME"), s_demo);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MIRAX_CLI_PATH),
            {QStringLiteral("sagres"), QStringLiteral("--month"), QLatin1String(m.month),
                QStringLiteral("--entity"), QStringLiteral("1"), QStringLiteral("--output"), out,
                QStringLiteral("--log"), log + logName(m.month)});
        EXPECT_TRUE(p.waitForFinished(600000));
        // 1: written, with the demo's inconsistencies in the log.
        EXPECT_EQ(p.exitCode(), 1) << p.readAllStandardError().toStdString();
        // The log beside the files, as the kept set has it.
        EXPECT_TRUE(QFile::rename(log + logName(m.month), out + logName(m.month)));
        return out;
    }

    static std::unique_ptr<QTemporaryDir> s_dir;
    static QString s_demo;
};

std::unique_ptr<QTemporaryDir> GoldenSubmission::s_dir;
QString GoldenSubmission::s_demo;

TEST_P(GoldenSubmission, FilesAndLogMatchTheKeptOnes)
{
    const GoldenMonth &m = GetParam();
    const std::map<QString, QByteArray> actual = readFolder(submit(m));
    ASSERT_EQ(actual.size(), 34u) << "33 files and the log";

    const QString golden = goldenFolder(m.month);
    if (qEnvironmentVariableIntValue("MIRAX_UPDATE_GOLDEN") == 1) {
        QDir(golden).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(golden));
        for (const auto &[name, bytes] : actual) {
            QFile f(golden + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush())
                << qPrintable(f.fileName());
        }
        GTEST_SKIP() << "kept files rewritten in " << qPrintable(golden);
    }

    const std::map<QString, QByteArray> expected = readFolder(golden);
    ASSERT_FALSE(expected.empty())
        << "no kept files in " << qPrintable(golden) << " (scripts/update-golden writes them)";
    for (const auto &[name, bytes] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end()) {
            ADD_FAILURE() << qPrintable(name) << ": not written";
            continue;
        }
        if (found->second != bytes)
            ADD_FAILURE() << qPrintable(name) << ": " << firstDifference(bytes, found->second);
    }
    for (const auto &[name, bytes] : actual) {
        if (!expected.count(name))
            ADD_FAILURE() << qPrintable(name) << ": written, but not among the kept files";
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, GoldenSubmission,
    ::testing::Values(GoldenMonth {"March", "03"}, GoldenMonth {"January", "01"}),
    [](const ::testing::TestParamInfo<GoldenMonth> &info) { return std::string(info.param.name); });

} // namespace
