// The INI reader over any bytes (Orbe.ini and MIRAXPARAM.ini are edited by hand): listing the
// sections and keys and reading every value never crashes; setting one value changes that
// value only, and the bytes it gives read back the same.
#include "base/ini.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <cstdint>
#include <cstdlib>

using namespace mirax;

namespace {

using Values = QList<QPair<QPair<QString, QString>, QString>>;

Values everything(const IniText &ini)
{
    Values out;
    for (const QString &section : ini.sections()) {
        for (const QString &key : ini.keys(section))
            out.append({{section, key}, ini.readString(section, key)});
    }
    return out;
}

void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    IniText ini = parseIniBytes(bytes);
    const Values before = everything(ini);
    ini.readString(QStringLiteral("PCEPI"), QStringLiteral("NOME"), QStringLiteral("-"));
    // Nothing changed: the bytes come back as they were.
    check(ini.toBytes() == bytes);

    const QString section = QStringLiteral("PCEPI");
    const QString key = QStringLiteral("MIRAXFUZZ");
    const QString value = QStringLiteral("José Conceição \"3\"");
    check(ini.setString(section, key, value));
    const IniText written = parseIniBytes(ini.toBytes());
    for (const IniText *text : {static_cast<const IniText *>(&ini), &written}) {
        check(text->readString(section, key) == value);
        for (const auto &entry : before) {
            const bool same = entry.first.first.compare(section, Qt::CaseInsensitive) == 0
                && entry.first.second.compare(key, Qt::CaseInsensitive) == 0;
            check(same || text->readString(entry.first.first, entry.first.second) == entry.second);
        }
    }
    return 0;
}
