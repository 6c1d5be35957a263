/*
 * Compares the files a run writes with sets kept under the source tree's tests/golden folder, or
 * rewrites those sets when MIRAX_UPDATE_GOLDEN is 1. readGoldenFolder loads a folder into a map
 * from name to bytes. matchGoldenFolder walks the kept map and the written map name by name. For a
 * file whose bytes differ it asks firstDifference, which cuts both sides into lines by the
 * GoldenText's line end, decodes the first unequal pair, and reports its line and column with
 * control characters escaped by shown().
 */
#include "support/golden_files.h"

#include "platform/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace mirax::test {

// Latin-1 decoding maps each byte to one character, so the column counted in characters is the
// byte column.
const GoldenText kSagresRecords {"\r\n", "record", "records", "byte",
    [](const QByteArray &bytes) { return QString::fromLatin1(bytes); }};
const GoldenText kUtf8Lines {"\n", "line", "lines", "column", [](const QByteArray &bytes) {
                                 // A byte order mark is text of the line here (fromUtf8 would drop
                                 // it).
                                 return QString(QStringDecoder(QStringConverter::Utf8,
                                     QStringConverter::Flag::ConvertInitialBom)(bytes));
                             }};

namespace {

// A file's lines, each with its line end (the last one may lack it).
QList<QByteArray> linesOf(const QByteArray &bytes, const char *lineEnd)
{
    // An empty file gives no lines; "a\r\nb" cut at "\r\n" gives "a\r\n" and "b".
    const QByteArray end(lineEnd);
    QList<QByteArray> out;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype found = bytes.indexOf(end, start);
        // Each line keeps its end, so a change of line end or a missing final line end shows up as
        // a differing line.
        const qsizetype stop = found < 0 ? bytes.size() : found + end.size();
        out << bytes.mid(start, stop - start);
        start = stop;
    }
    return out;
}

// A line as it reads in a test log: line ends, other controls and a byte order mark escaped.
std::string shown(const QString &line)
{
    std::string out;
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (u == '\r')
            out += "\\r";
        else if (u == '\n')
            out += "\\n";
        else if (u < 0x20 || u == 0x7F)
            out += "\\x" + QByteArray(1, static_cast<char>(u)).toHex().toStdString();
        else if (u == 0xFEFF)
            out += "\\ufeff";
        else
            out += QString(c).toStdString();
    }
    return out;
}

void rewriteGoldenFolder(const QString &folder, const GoldenSet &files)
{
    // The old set is wiped first, so a file the run no longer writes drops out of the kept set.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder)) << qPrintable(folder);
    for (const auto &[name, bytes] : files) {
        QFile f(folder + name);
        // A short write or a failed flush stops the rewrite with a fatal failure, which
        // matchGoldenFolder checks.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush())
            << qPrintable(f.fileName());
    }
}

} // namespace

GoldenSet readGoldenFolder(const QString &folder)
{
    GoldenSet files;
    const QDir dir(folder);
    // Hidden files are included and sorted by name; subfolders are not read.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (name == QLatin1String(platform::kFolderLockName))
            continue;
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            files[name] = f.readAll();
        else
            ADD_FAILURE() << "cannot read " << qPrintable(f.fileName());
    }
    return files;
}

QString goldenFolder(const QString &name)
{
    // The source path is fixed at build time, and the name goes in between: "sagres" gives
    // ".../tests/golden/sagres/".
    return QStringLiteral(MIRAX_SOURCE_DIR "/tests/golden/%1/").arg(name);
}

std::string firstDifference(
    const QByteArray &expected, const QByteArray &actual, const GoldenText &text)
{
    const QList<QByteArray> want = linesOf(expected, text.lineEnd);
    const QList<QByteArray> got = linesOf(actual, text.lineEnd);
    // Only the lines both sides have are compared, and the first unequal pair ends the search.
    for (qsizetype i = 0; i < std::min(want.size(), got.size()); ++i) {
        if (want[i] == got[i])
            continue;
        const QString a = text.decode(want[i]);
        const QString b = text.decode(got[i]);
        qsizetype column = 0;
        // The column is the count of equal leading characters plus one: "abc" against "abx" gives
        // column 3.
        while (column < a.size() && column < b.size() && a[column] == b[column])
            ++column;
        return std::string(text.line) + " " + std::to_string(i + 1) + " differs from " + text.column
            + " " + std::to_string(column + 1) + "\n  expected: " + shown(a)
            + "\n  actual:   " + shown(b);
    }
    // matchGoldenFolder calls this only for bytes that differ, so when all shared lines are equal
    // one side has more lines, and its first extra line is shown.
    if (want.size() > got.size())
        return "the file ends after " + std::to_string(got.size()) + " " + text.lines
            + "; the next one expected: " + shown(text.decode(want[got.size()]));
    return "the file has more than the " + std::to_string(want.size()) + " " + text.lines
        + " expected; the next one: " + shown(text.decode(got[want.size()]));
}

void matchGoldenFolder(const QString &folder, const GoldenSet &actual, const GoldenText &text)
{
    // Only the exact value 1 rewrites; an unset variable or any other value compares.
    if (qEnvironmentVariableIntValue("MIRAX_UPDATE_GOLDEN") == 1) {
        rewriteGoldenFolder(folder, actual);
        // An ASSERT inside the helper returns only from the helper, so its fatal failure is
        // checked here before the skip.
        if (::testing::Test::HasFatalFailure())
            return;
        // GTEST_SKIP marks the test skipped and returns from this function only.
        GTEST_SKIP() << "kept files rewritten in " << qPrintable(folder);
    }

    const GoldenSet expected = readGoldenFolder(folder);
    // A missing or empty folder fails at once rather than passing with nothing compared.
    ASSERT_FALSE(expected.empty())
        << "no kept files in " << qPrintable(folder) << " (scripts/update-golden writes them)";
    // Every kept file is checked even after one fails, so a single run lists all the differences.
    for (const auto &[name, bytes] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end()) {
            ADD_FAILURE() << qPrintable(name) << ": not written";
            continue;
        }
        if (found->second != bytes)
            ADD_FAILURE() << qPrintable(name) << ": "
                          << firstDifference(bytes, found->second, text);
    }
    // Then the names the run wrote that no kept file has.
    for (const auto &[name, bytes] : actual) {
        if (!expected.count(name))
            ADD_FAILURE() << qPrintable(name) << ": written, but not among the kept files";
    }
}

} // namespace mirax::test
