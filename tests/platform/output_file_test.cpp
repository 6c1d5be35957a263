// Our own buffered writer on a disk that fills up (the file layer's test limit, the same on
// every system): the error keeps the system's reason and the file ends with the last whole
// unit, whatever byte the limit falls on.
#include "platform/console.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

using namespace mirax::platform;

namespace {

// The test limit for one scope.
struct FileSizeLimit
{
    explicit FileSizeLimit(qint64 bytes) { setFileSizeLimit(bytes); }
    ~FileSizeLimit() { setFileSizeLimit(-1); }
};

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes `units` units of `width` bytes through OutputFile; the message when it failed.
std::pair<bool, QString> writeUnits(const QString &path, int units, int width, qsizetype buffer)
{
    OutputFile file(path, buffer);
    bool ok = file.create();
    for (int i = 0; ok && i < units; ++i) {
        QByteArray unit(width - 2, char('A' + i % 26));
        ok = file.append(unit + "\r\n");
    }
    ok = ok && file.close();
    return {ok, ok ? QString() : file.errorMessage()};
}

} // namespace

TEST(OutputFile, FailingAfterNBytesKeepsWholeUnitsAndTheReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int width = 89; // an 87-byte record and CR LF
    const int units = 40;
    const QString diskFull = systemReason(diskFullError());
    // Around the ends of the 3rd and the 30th record, with a buffer smaller and larger than
    // the file.
    for (qsizetype buffer : {qsizetype(200), qsizetype(64 * 1024)}) {
        for (int boundary : {3 * width, 30 * width}) {
            for (int limit = boundary - 3; limit <= boundary + 3; ++limit) {
                SCOPED_TRACE(testing::Message() << "buffer " << buffer << " limit " << limit);
                const QString path = dir.filePath(QStringLiteral("f%1-%2").arg(buffer).arg(limit));
                FileSizeLimit full(limit);
                const auto [ok, message] = writeUnits(path, units, width, buffer);
                EXPECT_FALSE(ok);
                EXPECT_TRUE(message.contains(diskFull)) << message.toStdString();
                EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path)))
                    << message.toStdString();
                const qint64 size = QFileInfo(path).size();
                EXPECT_EQ(size % width, 0) << size;
                EXPECT_LE(size, limit);
            }
        }
    }
    // Room enough: every unit is there.
    const QString whole = dir.filePath(QStringLiteral("whole"));
    {
        FileSizeLimit room(units * width);
        EXPECT_TRUE(writeUnits(whole, units, width, 200).first);
    }
    EXPECT_EQ(QFileInfo(whole).size(), units * width);
}

TEST(OutputFile, ReasonOfAFailedCreate)
{
    OutputFile file(QStringLiteral("/nonexistent-folder/x.txt"));
    EXPECT_FALSE(file.create());
#ifdef Q_OS_WIN
    EXPECT_FALSE(file.reason().isEmpty());
#else
    EXPECT_EQ(file.reason(), QStringLiteral("No such file or directory"));
#endif
    EXPECT_TRUE(file.errorMessage().startsWith(QStringLiteral("Erro ao gravar o arquivo \"")));
}

// Every file is written in binary: a record's CR LF stays CR LF (a file opened in text mode
// on Windows would turn it into CR CR LF, and every SAGRES record would be malformed). A
// staged file's errors name it by its final name.
TEST(OutputFile, WritesBytesAsTheyAreAndNamesTheFileAsShown)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ÁREA-ção.txt"));
    OutputFile file(path);
    ASSERT_TRUE(file.create()) << file.reason().toStdString();
    ASSERT_TRUE(file.append("000001 A\r\n") && file.append("000002 \n\r\x1A\r\n"));
    ASSERT_TRUE(file.close());
    EXPECT_EQ(contents(path), QByteArray("000001 A\r\n000002 \n\r\x1A\r\n"));

    OutputFile staged(dir.filePath(QStringLiteral(".staging/x.txt")));
    staged.setShownPath(dir.filePath(QStringLiteral("x.txt")));
    EXPECT_FALSE(staged.create());
    EXPECT_TRUE(staged.errorMessage().contains(
        QStringLiteral("\"") + QDir::toNativeSeparators(dir.filePath(QStringLiteral("x.txt")))))
        << staged.errorMessage().toStdString();
    EXPECT_FALSE(staged.errorMessage().contains(QStringLiteral(".staging")));
}

// A second run of a month replaces the first month's file (rename onto an existing file fails
// on Windows unless asked to replace).
TEST(PlatformFiles, ReplaceTakesTheNameOfAnExistingFile)
{
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("new.txt"));
    const QString to = dir.filePath(QStringLiteral("SAGRES.txt"));
    for (const auto &[path, bytes] :
        {std::pair {from, QByteArray("new\r\n")}, std::pair {to, QByteArray("old\r\n")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    ASSERT_TRUE(replaceFile(from, to)) << systemReason(lastError()).toStdString();
    EXPECT_EQ(contents(to), QByteArray("new\r\n"));
    EXPECT_FALSE(QFileInfo::exists(from));
    // A missing source: false, and the system says why.
    EXPECT_FALSE(replaceFile(from, to));
    EXPECT_FALSE(systemReason(lastError()).isEmpty());
    EXPECT_EQ(contents(to), QByteArray("new\r\n"));
}

// A file written through a hidden side file (the CLI's log) comes out as a file the user sees,
// the first time and when it replaces the earlier one.
TEST(PlatformFiles, ASideFileTakesItsNameVisible)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("log.txt"));
    for (const QByteArray &text : {QByteArray("first\r\n"), QByteArray("second\r\n")}) {
        SCOPED_TRACE(text.constData());
        FileLock side = FileLock::createUnique(dir.filePath(QStringLiteral(".log.txt.XXXXXX")));
        ASSERT_TRUE(side.held()) << side.reason().toStdString();
        OutputFile file(side.path());
        ASSERT_TRUE(file.create() && file.append(text) && file.close())
            << file.errorMessage().toStdString();
        ASSERT_TRUE(replaceFile(side.path(), log)) << systemReason(lastError()).toStdString();
        side.release();
        EXPECT_EQ(contents(log), text);
        EXPECT_FALSE(QFileInfo(log).isHidden());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList {QStringLiteral("log.txt")});
}

TEST(PlatformFiles, LocksAreExclusiveUntilReleased)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral(".lock"));
    FileLock first(path);
    ASSERT_TRUE(first.held()) << first.reason().toStdString();
    FileLock second(path, FileLock::Wait::No);
    EXPECT_FALSE(second.held());
    EXPECT_TRUE(second.reason().isEmpty()) << second.reason().toStdString(); // held, not broken
    EXPECT_FALSE(removeIfUnlocked(path));
    EXPECT_TRUE(QFileInfo::exists(path));
    first.release();
    FileLock third(path, FileLock::Wait::No);
    EXPECT_TRUE(third.held());
    third.release();
    EXPECT_TRUE(removeIfUnlocked(path));
    EXPECT_FALSE(QFileInfo::exists(path));

    // The same for folders: a second lock of a locked folder waits (here: is refused).
    FileLock folder = FileLock::folder(dir.path());
    ASSERT_TRUE(folder.held()) << folder.reason().toStdString();
    EXPECT_FALSE(FileLock::folder(dir.path(), FileLock::Wait::No).held());
    folder.release();
    EXPECT_TRUE(FileLock::folder(dir.path(), FileLock::Wait::No).held());

    // A missing folder: the system's reason.
    const FileLock missing = FileLock::folder(dir.filePath(QStringLiteral("no/such")));
    EXPECT_FALSE(missing.held());
    EXPECT_FALSE(missing.reason().isEmpty());
}

TEST(PlatformFiles, UniqueFilesAndFoldersAreNewAndLocked)
{
    QTemporaryDir dir;
    const QString pattern = dir.filePath(QStringLiteral(".log.txt.XXXXXX"));
    FileLock a = FileLock::createUnique(pattern);
    FileLock b = FileLock::createUnique(pattern);
    ASSERT_TRUE(a.held() && b.held()) << a.reason().toStdString();
    EXPECT_NE(a.path(), b.path());
    EXPECT_TRUE(a.path().startsWith(dir.filePath(QStringLiteral(".log.txt."))))
        << a.path().toStdString();
    EXPECT_EQ(a.path().size(), pattern.size());
    EXPECT_FALSE(removeIfUnlocked(a.path())); // in use
    a.release();
    EXPECT_TRUE(removeIfUnlocked(a.path())); // a leftover

    const QString folder = createUniqueFolder(dir.filePath(QStringLiteral(".mirax8-x-XXXXXX")));
    ASSERT_FALSE(folder.isEmpty()) << systemReason(lastError()).toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(createUniqueFolder(dir.filePath(QStringLiteral("no/such/XXXXXX"))).isEmpty());
}

TEST(PlatformFiles, OnlyRegularFilesCount)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(isRegularFile(file));
    EXPECT_FALSE(isRegularFile(dir.path()));
    EXPECT_FALSE(isRegularFile(dir.filePath(QStringLiteral("missing"))));
}

// The CLI's progress line: where the console takes no VT sequences (a Windows console as it
// starts) "\033[K" would show as a character; the line is overwritten with blanks instead.
TEST(ProgressLine, RewritesItselfWithOrWithoutVtSequences)
{
    QString out;
    ProgressLine vt([&out](const QString &text) { out += text; }, true);
    vt.show(QStringLiteral("[1/33] Orçamento 10/20"));
    vt.clear();
    EXPECT_EQ(out, QStringLiteral("\r\033[K[1/33] Orçamento 10/20\r\033[K"));

    out.clear();
    ProgressLine plain([&out](const QString &text) { out += text; }, false);
    plain.show(QStringLiteral("[1/33] Orçamento 10/20"));
    plain.show(QStringLiteral("[2/33] Ação"));
    plain.clear();
    plain.clear(); // nothing shown: nothing written
    const QString blanks(11, QLatin1Char(' '));
    EXPECT_EQ(out,
        QStringLiteral("\r[1/33] Orçamento 10/20") + QStringLiteral("\r[2/33] Ação") + blanks
            + QStringLiteral("\r[2/33] Ação") + QStringLiteral("\r") + blanks
            + QStringLiteral("\r"));
}

#ifdef Q_OS_WIN
// A file another program holds open (a spreadsheet showing last month's file) is tried again
// for a while: let go in time it is replaced; held throughout, the system says why.
TEST(PlatformFiles, AHeldFileIsTriedAgainThenRefused)
{
    QTemporaryDir dir;
    const QString to = dir.filePath(QStringLiteral("SAGRES.txt"));
    const auto put = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(put(to, "old\r\n"));
    const QString from = dir.filePath(QStringLiteral("new.txt"));
    ASSERT_TRUE(put(from, "new\r\n"));
    {
        QFile held(to); // Qt opens without FILE_SHARE_DELETE, as most programs do
        ASSERT_TRUE(held.open(QIODevice::ReadOnly));
        EXPECT_FALSE(replaceFile(from, to));
        EXPECT_FALSE(systemReason(lastError()).isEmpty());
    }
    EXPECT_EQ(contents(to), QByteArray("old\r\n"));

    auto held = std::make_unique<QFile>(to);
    ASSERT_TRUE(held->open(QIODevice::ReadOnly));
    std::thread letGo([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        held.reset();
    });
    EXPECT_TRUE(replaceFile(from, to)) << systemReason(lastError()).toStdString();
    letGo.join();
    EXPECT_EQ(contents(to), QByteArray("new\r\n"));
}
#endif
