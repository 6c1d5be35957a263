// The INI reader over any bytes, through a file (built when ini.h has no entry point over
// bytes; see fuzz_ini_bytes.cpp). Orbe.ini and MIRAXPARAM.ini are edited by hand: listing the
// sections and keys and reading every value never crashes, and writing one value changes
// that value only — every other key of the file reads as before.
//
// The reader takes a path, so each input goes through a file (in /dev/shm when there is one).
#include "base/ini.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace mirax;

namespace {

using Values = QList<QPair<QPair<QString, QString>, QString>>;

Values everything(const IniFile &ini)
{
    Values out;
    for (const QString &section : ini.sections()) {
        for (const QString &key : ini.keys(section))
            out.append({{section, key}, ini.readString(section, key)});
    }
    return out;
}

const QString &iniPath()
{
    static std::unique_ptr<QTemporaryDir> dir = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        return std::make_unique<QTemporaryDir>(base + QStringLiteral("/mirax8-fuzz-ini-XXXXXX"));
    }();
    static const QString path = dir->filePath(QStringLiteral("MIRAXPARAM.ini"));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString &path = iniPath();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const IniFile ini(path);
    const Values before = everything(ini);
    ini.readString(QStringLiteral("PCEPI"), QStringLiteral("NOME"), QStringLiteral("-"));

    const QString section = QStringLiteral("PCEPI");
    const QString key = QStringLiteral("MIRAXFUZZ");
    const QString value = QStringLiteral("José Conceição \"3\"");
    if (!ini.writeString(section, key, value))
        std::abort();
    if (ini.readString(section, key) != value)
        std::abort();
    for (const auto &entry : before) {
        const bool written = entry.first.first.compare(section, Qt::CaseInsensitive) == 0
            && entry.first.second.compare(key, Qt::CaseInsensitive) == 0;
        if (!written && ini.readString(entry.first.first, entry.first.second) != entry.second)
            std::abort();
    }
    return 0;
}
