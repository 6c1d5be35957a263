#pragma once
// A child process of a test that is about to receive a signal.

#include <QFile>
#include <QThread>

#ifdef Q_OS_LINUX
#include <csignal>

namespace mirax::test {

// Waits until the process blocks SIGTERM (taken by its signal thread): from then on the
// program is in control. (A signal sent while the kernel is still loading the program has the
// system's default effect.)
inline bool waitForSignalThread(qint64 pid)
{
    for (int i = 0; i < 2000; ++i) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("SigBlk:")) {
                const quint64 mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
                if (mask & (quint64(1) << (SIGTERM - 1)))
                    return true;
            }
        }
        QThread::usleep(200);
    }
    return false;
}

} // namespace mirax::test
#endif
