/*
 * Tests writeFileChecked and the ini and settings writes built on it. A write either replaces the
 * file whole with the new bytes, keeping its permission bits and leaving no extra file in the
 * folder, or fails with the system's reason and the file's native path, with the earlier contents
 * kept byte for byte. Failures are forced in two ways. runWithFileSizeLimit runs a lambda under a
 * file size limit and reports whether it ran and the text it returned. runOnSmallTmpfs gives a
 * tiny file system to fill. The helpers read and write whole files and list a folder's files,
 * hidden ones included, so leftovers show.
 */
#include <gtest/gtest.h>

#include "base/checked_file.h"
#include "base/ini.h"
#include "base/settings.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace mirax;
using mirax::test::runOnSmallTmpfs;
using mirax::test::runWithFileSizeLimit;

namespace {

QByteArray contents(const QString &path)
{
    // An unreadable file gives "<missing>" rather than an empty array, so it never passes for
    // expected contents.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // ASSERT in a void helper only returns from put; the calling test carries on and is marked
    // failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// The files of a folder: a failed write leaves no side file behind.
QStringList entries(const QString &folder)
{
    // Hidden files are listed too, so a hidden side file left by a write is counted. The list is
    // sorted by name for comparison with a fixed list.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A payload of many pages, so that a limit can fall anywhere inside it.
QByteArray payload()
{
    // Each record is "record " plus a six-digit number plus CRLF, 15 bytes. The loop stops at the
    // first size of at least 100000: 6667 records, 100005 bytes.
    QByteArray bytes;
    for (int i = 0; bytes.size() < 100000; ++i)
        bytes += "record " + QByteArray::number(i).rightJustified(6, '0') + "\r\n";
    return bytes;
}

} // namespace

TEST(CheckedFile, WritesTheBytesAndKeepsThePermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    put(path, "old");
#ifdef Q_OS_WIN
    // Windows keeps no owner and group bits (the folder's rights apply): the file stays
    // writable by its owner, and the hidden side file's attribute does not come with the name.
    const auto modeBits = QFileDevice::Permissions::fromInt(0x7000);
    // Qt's owner bits are 0x7000 (ReadOwner 0x4000, WriteOwner 0x2000, ExeOwner 0x1000); only
    // those are compared on Windows.
    const auto kept = QFile::ReadOwner | QFile::WriteOwner;
#else
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // 0x7077 adds the group and other bits and leaves out Qt's "user" bits (0x0700), which
    // describe the current user rather than the file's mode.
    const auto modeBits = QFileDevice::Permissions::fromInt(0x7077);
    const auto kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
#endif
    const FileWriteResult r = writeFileChecked(path, payload());
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(contents(path), payload());
    // The rewritten file must carry exactly the old file's owner, group and other rights, not the
    // default a newly created file would get.
    EXPECT_EQ(QFile::permissions(path) & modeBits, kept);
    EXPECT_FALSE(QFileInfo(path).isHidden());
    // Only a.txt remains after a successful write: no side file is left behind.
    EXPECT_EQ(entries(dir.path()), QStringList {QStringLiteral("a.txt")});
    // Written again: a second write over the first one's file.
    const FileWriteResult again = writeFileChecked(path, "again");
    ASSERT_TRUE(again.ok()) << again.message().toStdString();
    EXPECT_EQ(contents(path), QByteArray("again"));
    EXPECT_FALSE(QFileInfo(path).isHidden());

    // A missing folder: the reason is the system's, and the file is named as the system
    // writes it.
    const FileWriteResult missing
        = writeFileChecked(dir.filePath(QStringLiteral("no/such/b.txt")), "x");
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.message().contains(
        QDir::toNativeSeparators(dir.filePath(QStringLiteral("no/such/b.txt")))))
        << missing.message().toStdString();
    // The reason must be the system's own, not the generic "Unknown error" text.
    EXPECT_FALSE(missing.reason.contains(QStringLiteral("Unknown error")));
}

// A limit anywhere in the file, from nothing written to one byte short: the earlier file
// stays byte for byte, no side file is left, and the reason is the system's.
TEST(CheckedFile, AFullDiskKeepsTheEarlierFileAndSaysWhy)
{
    const QByteArray bytes = payload();
    // The limits cover nothing written, one byte, either side of 4096, just past 65536, and one
    // byte short of the whole payload.
    for (const qint64 limit : {qint64(0), qint64(1), qint64(4095), qint64(4096), qint64(65537),
             qint64(bytes.size() - 1)}) {
        SCOPED_TRACE(limit);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("SAIDA.csv"));
        put(path, "earlier contents\r\n");
        // The lambda returns the message on failure and "ok" on success. A write that succeeds
        // therefore fails the path and reason checks that follow.
        const auto outcome = runWithFileSizeLimit(limit, [&] {
            const FileWriteResult r = writeFileChecked(path, bytes);
            return r.ok() ? QStringLiteral("ok") : r.message();
        });
        ASSERT_TRUE(outcome.ran) << outcome.text.toStdString();
        EXPECT_TRUE(outcome.text.contains(QDir::toNativeSeparators(path)))
            << outcome.text.toStdString();
        EXPECT_TRUE(outcome.text.contains(mirax::test::diskFullReason()))
            << outcome.text.toStdString();
        EXPECT_EQ(contents(path), QByteArray("earlier contents\r\n"));
        EXPECT_EQ(entries(dir.path()), QStringList {QStringLiteral("SAIDA.csv")});
    }
}

TEST(CheckedFile, ANoSpaceDiskKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    // A 256 KiB tmpfs is filled after a small ini is written, so the 5000-character value cannot
    // fit. The three results come back as one "status|error|intact-or-changed" string.
    const auto outcome = runOnSmallTmpfs(dir.path(), 256 * 1024, [&](const QString &folder) {
        const QString path = folder + QStringLiteral("/MIRAXPARAM.ini");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot create %1").arg(path);
        f.write("[PCEPI]\r\nNOME=Maria\r\n");
        f.close();
        mirax::test::fillFileSystem(folder);
        QString error;
        const bool ok = IniFile(path).writeString(QStringLiteral("PCEPI"), QStringLiteral("CPF"),
            QString(5000, QLatin1Char('1')), &error);
        QFile again(path);
        // The open result is not checked: if it fails, after is empty and the third part reads
        // "changed".
        again.open(QIODevice::ReadOnly);
        const QByteArray after = again.readAll();
        return QStringLiteral("%1|%2|%3")
            .arg(ok ? "written" : "refused", error,
                after == "[PCEPI]\r\nNOME=Maria\r\n" ? "intact" : "changed");
    });
    // Skips, rather than fails, where a private tmpfs cannot be mounted.
    if (!outcome.ran)
        GTEST_SKIP() << "no private tmpfs on this machine: " << outcome.text.toStdString();
    const QStringList parts = outcome.text.split(QLatin1Char('|'));
    ASSERT_EQ(parts.size(), 3) << outcome.text.toStdString();
    EXPECT_EQ(parts[0], QStringLiteral("refused"));
    EXPECT_TRUE(parts[1].contains(QStringLiteral("MIRAXPARAM.ini"))) << parts[1].toStdString();
    // Unlike the size-limit cases, the space here really runs out, so the text checked is the
    // no-space one.
    EXPECT_TRUE(parts[1].contains(QStringLiteral("No space left on device")))
        << parts[1].toStdString();
    EXPECT_EQ(parts[2], QStringLiteral("intact"));
}

TEST(CheckedFile, AnIniWriteThatFailsLeavesTheSettingsAsTheyWere)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const MiraxParam param(folder);
    // Gives the settings file known contents, with a transfer section, before the failing write.
    ASSERT_TRUE(param.writeTransfer({QStringLiteral("201"), QStringLiteral("10000010"),
        QStringLiteral("20000010"), QStringLiteral("0")}));
    const QByteArray before = contents(param.ini().path());

    // A 16-byte limit is far below the file's size, so writeHeader's rewrite of the whole ini
    // fails.
    const auto outcome = runWithFileSizeLimit(16, [&] {
        QString error;
        SagresHeader h;
        h.nome = QStringLiteral("Maria");
        return param.writeHeader(h, &error) ? QStringLiteral("written") : error;
    });
    ASSERT_TRUE(outcome.ran) << outcome.text.toStdString();
    EXPECT_TRUE(outcome.text.contains(QDir::toNativeSeparators(param.ini().path())))
        << outcome.text.toStdString();
    EXPECT_TRUE(outcome.text.contains(mirax::test::diskFullReason()));
    EXPECT_EQ(contents(param.ini().path()), before);
    // The transfer value written earlier still reads back, so the failed header write changed no
    // other section.
    EXPECT_EQ(param.readTransfer().camRecExtra, QStringLiteral("10000010"));
    EXPECT_EQ(entries(dir.path()), QStringList {MiraxParam::fileName()});
}
