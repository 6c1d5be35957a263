#include "app/checked_file.h"

#include <QDir>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace mirax {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString FileWriteResult::message() const
{
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

FileWriteResult writeFileChecked(const QString &path, const QByteArray &bytes)
{
    FileWriteResult result;
    result.path = path;
    const auto fail = [&](QSaveFile &file, const QString &reason) {
        result.reason = reason.isEmpty() ? QStringLiteral("erro de gravação") : reason;
        file.cancelWriting();
        return result;
    };

    // Unbuffered: every write reaches the system at once, and its error comes back with the
    // system's own reason instead of surfacing later in a flush that nobody checks.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file, file.errorString());

    qint64 done = 0;
    while (done < bytes.size()) {
        // A write cut short by a limit or a full disk says so only on the next call.
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return fail(file, file.errorString());
        done += n;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return fail(file, file.errorString());
#ifdef Q_OS_UNIX
    // commit() syncs too, but throws the outcome away; a disk that refuses the data at this
    // point must keep the old file.
    const int fd = file.handle();
    if (fd >= 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return fail(file, systemReason(errno));
#endif
    if (!file.commit()) {
        result.reason = file.errorString();
        if (result.reason.isEmpty())
            result.reason = QStringLiteral("erro de gravação");
        return result;
    }
    return result;
}

} // namespace mirax
