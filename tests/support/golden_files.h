#pragma once
// Files kept in tests/golden/ against the ones a run writes: the first difference of each file
// named by its line and column, a file missing or too many. With MIRAX_UPDATE_GOLDEN=1 in the
// environment the kept files are rewritten instead (scripts/update-golden does that) and the
// test skips, saying where.

#include <QByteArray>
#include <QString>

#include <map>

namespace mirax::test {

// How the lines of a kind of file are cut and shown in a test log.
struct GoldenText
{
    const char *lineEnd; // kept with its line
    const char *line; // the word for a line, e.g. "record"
    const char *lines; // ... and for more than one
    const char *column; // the word for a column, e.g. "byte"
    QString (*decode)(const QByteArray &);
};

// The SAGRES files: Windows-1252 records ending in CR LF, columns counted in bytes.
extern const GoldenText kSagresRecords;
// UTF-8 text with LF or CR LF line ends, columns counted in characters.
extern const GoldenText kUtf8Lines;

// A file's name and its bytes.
using GoldenSet = std::map<QString, QByteArray>;

// The files of a folder with their bytes; the hidden lock file a run leaves in its output
// folder on Windows, where a folder cannot be locked itself, is no file of the set.
GoldenSet readGoldenFolder(const QString &folder);

// Where the source tree keeps a set: tests/golden/<name>/ (with its trailing slash).
QString goldenFolder(const QString &name);

// Names the first line that differs, or says which side has more of them.
std::string firstDifference(
    const QByteArray &expected, const QByteArray &actual, const GoldenText &text);

// Compares what a run wrote with the set kept in folder, one failure per file that differs, is
// missing or is not kept; under MIRAX_UPDATE_GOLDEN=1 rewrites the kept set and skips the test.
void matchGoldenFolder(const QString &folder, const GoldenSet &actual, const GoldenText &text);

} // namespace mirax::test
