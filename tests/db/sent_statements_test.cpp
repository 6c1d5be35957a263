// The statement files the bench replays in isql-fb beside the program
// (tests/db/data/statements/): each one against what the program actually sends for its run on
// the demo installation, read from the statement log (MIRAX_LOG_SQL), statement by statement
// and in order. A difference names the file, the statement and its first differing character.
//
// Each file is the log of one run: the export of entity 1 (`mirax8-cli sagres --month MM
// --entity 1 --entity-only`, March and December) and every annex of December (`mirax8-cli
// annex N --month 12 --pdf FILE`), as scripts/bench runs them. Statements run once per row of
// an earlier one (a look-up per account) are kept as the demo's books run them; the bench
// replays the log of its own installation where that differs. When a statement changes on
// purpose, scripts/update-statements rewrites the files (MIRAX_UPDATE_STATEMENTS=1) and the
// diff is reviewed like code.
#include <gtest/gtest.h>

#include "annexes/annex_catalogue.h"
#include "support/demo_home.h"
#include "support/statement_files.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>

#include <memory>

using mirax::test::NamedStatement;
using mirax::test::parseStatements;

namespace {

// Where a file of the set is kept, relative to tests/db/data/.
QString keptName(const QString &stem)
{
    return QStringLiteral("statements/") + stem + QStringLiteral(".sql");
}

// The first difference between the kept statements and the sent ones, or an empty text.
std::string firstDifference(const QString &file, const std::vector<NamedStatement> &kept,
    const std::vector<NamedStatement> &sent)
{
    const size_t n = std::min(kept.size(), sent.size());
    for (size_t i = 0; i < n; ++i) {
        const QString &a = kept[i].sql;
        const QString &b = sent[i].sql;
        if (a == b)
            continue;
        qsizetype at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at])
            ++at;
        return QStringLiteral("%1, statement %2 (\"-- %3\"), character %4:\n  kept: ...%5\n  "
                              "sent: ...%6")
            .arg(file)
            .arg(i + 1)
            .arg(kept[i].name)
            .arg(at + 1)
            .arg(a.mid(std::max<qsizetype>(0, at - 20), 80),
                b.mid(std::max<qsizetype>(0, at - 20), 80))
            .toStdString();
    }
    if (kept.size() != sent.size())
        return QStringLiteral(
            "%1 keeps %2 statements, the program sent %3; the first one apart: %4")
            .arg(file)
            .arg(kept.size())
            .arg(sent.size())
            .arg(kept.size() > n ? kept[n].sql.left(120) : sent[n].sql.left(120))
            .toStdString();
    return {};
}

class SentStatements : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        MIRAX_SKIP_WITHOUT_DATABASE();
        s_demo = std::make_unique<mirax::test::DemoHome>();
    }
    void SetUp() override { MIRAX_SKIP_WITHOUT_DATABASE(); }
    static void TearDownTestSuite() { s_demo.reset(); }

    // Runs mirax8-cli with args over the demo and returns its statement log; an empty text
    // (and a failure) when it fails or logs nothing.
    static QString sentBy(const QStringList &args)
    {
        const QString out = s_demo->folder(QStringLiteral("out"));
        const QString log = out + QStringLiteral("sent.sql");
        QFile::remove(log);
        QStringList full = args;
        for (QString &a : full)
            a.replace(QLatin1String("{out}"), out);
        const auto run = s_demo->cli(full, {QStringLiteral("MIRAX_LOG_SQL=") + log});
        EXPECT_LE(run.exitCode, 1) << full.join(u' ').toStdString() << "\n"
                                   << run.err.toStdString();
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << full.join(u' ').toStdString() << " logged nothing";
            return {};
        }
        return QString::fromUtf8(f.readAll());
    }

    // Compares the kept file with what args sends; under MIRAX_UPDATE_STATEMENTS=1 rewrites it.
    static void match(const QString &stem, const QStringList &args)
    {
        SCOPED_TRACE(stem.toStdString());
        const QString sent = sentBy(args);
        ASSERT_FALSE(sent.isEmpty());
        const QString path = QStringLiteral(MIRAX_SOURCE_DIR "/tests/db/data/") + keptName(stem);
        if (qEnvironmentVariableIntValue("MIRAX_UPDATE_STATEMENTS") == 1) {
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
            QStringList shown = args;
            shown.replaceInStrings(QStringLiteral("{out}"), QStringLiteral("OUT/"));
            f.write(QStringLiteral("-- What `mirax8-cli %1` sends on the demo installation, in "
                                   "order (scripts/update-statements).\n")
                        .arg(shown.join(u' '))
                        .toUtf8());
            f.write(sent.toUtf8());
            return;
        }
        std::vector<NamedStatement> kept;
        try {
            kept = mirax::test::readStatementFile(keptName(stem));
        } catch (const std::exception &e) {
            FAIL() << e.what() << " (scripts/update-statements writes it)";
        }
        const std::string diff = firstDifference(keptName(stem), kept, parseStatements(sent));
        EXPECT_TRUE(diff.empty()) << diff;
    }

    static std::unique_ptr<mirax::test::DemoHome> s_demo;
};

std::unique_ptr<mirax::test::DemoHome> SentStatements::s_demo;

TEST_F(SentStatements, TheExportSendsItsFiles)
{
    for (const char *month : {"03", "12"}) {
        match(QStringLiteral("export_") + QLatin1String(month),
            {QStringLiteral("sagres"), QStringLiteral("--month"), QLatin1String(month),
                QStringLiteral("--entity"), QStringLiteral("1"), QStringLiteral("--entity-only"),
                QStringLiteral("--output"), QStringLiteral("{out}"), QStringLiteral("--log"),
                QStringLiteral("{out}log.txt")});
    }
}

TEST_F(SentStatements, EveryAnnexOfDecemberSendsItsFile)
{
    ASSERT_FALSE(mirax::annexes::builtAnnexes().empty());
    for (const auto &annex : mirax::annexes::builtAnnexes()) {
        match(QStringLiteral("anexo_") + annex.numeral.toLower(),
            {QStringLiteral("annex"), annex.numeral, QStringLiteral("--month"),
                QStringLiteral("12"), QStringLiteral("--pdf"), QStringLiteral("{out}annex.pdf")});
    }
}

// The log itself: every statement numbered in the order run, its values written in.
TEST_F(SentStatements, TheLogHasEveryRunInOrder)
{
    const auto sent = parseStatements(
        sentBy({QStringLiteral("annex"), QStringLiteral("I"), QStringLiteral("--month"),
            QStringLiteral("12"), QStringLiteral("--pdf"), QStringLiteral("{out}a.pdf")}));
    ASSERT_GE(sent.size(), 2u);
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].name, QString::number(i + 1)) << "numbered in the order run";
        EXPECT_FALSE(sent[i].sql.contains(QLatin1Char('?'))) << sent[i].sql.toStdString();
    }
}

} // namespace
