#include "base/checked_file.h"

#include "platform/files.h"
#include "platform/interrupts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mirax {

QString FileWriteResult::message() const
{
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

FileWriteResult writeFileChecked(const QString &path, const QByteArray &bytes)
{
    FileWriteResult result;
    result.path = path;
    const QFileInfo info(path);
    if (info.exists() && !info.isWritable()) {
        result.reason = platform::systemReason(platform::accessDeniedError());
        return result;
    }
    // The side file: hidden, beside the file, a name of its own; an interrupt that ends the
    // process meanwhile (a command stopped by Ctrl-C) takes it away.
    platform::FileLock side;
    platform::interrupts::createRemovedOnInterrupt([&] {
        side = platform::FileLock::createUnique(info.absolutePath() + QStringLiteral("/.")
            + info.fileName() + QStringLiteral(".XXXXXX"));
        return side.held() ? side.path() : QString();
    });
    if (!side.held()) {
        result.reason = side.reason();
        return result;
    }
    const QString sidePath = side.path();
    const auto fail = [&](const QString &reason) {
        result.reason = reason.isEmpty() ? QStringLiteral("erro de gravação") : reason;
        side.release();
        QFile::remove(sidePath);
        platform::interrupts::keepOnInterrupt(sidePath);
        return result;
    };
    // Every write reaches the system at once, and its error comes back with the system's own
    // reason; the data is on the disk before the side file takes the name.
    platform::OutputFile file(sidePath);
    if (!file.create() || !file.append(bytes) || !file.close())
        return fail(file.reason());
    // An existing file keeps its permissions; a new one gets those of any new file.
    if (!platform::copyPermissions(info.exists() ? path : QString(), sidePath))
        return fail(platform::systemReason(platform::lastError()));
    if (!platform::replaceFile(sidePath, path))
        return fail(platform::systemReason(platform::lastError()));
    platform::interrupts::keepOnInterrupt(sidePath);
    side.release();
    platform::syncFolder(info.absolutePath());
    return result;
}

} // namespace mirax
