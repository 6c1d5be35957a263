#include "app/ui/caption.h"

#include <QFileInfo>
#include <QStringList>

#ifdef _WIN32
#include <windows.h>

#include <vector>
#endif

namespace mirax::app {

QString VersaoPrograma()
{
#ifdef _WIN32
    // The file version of the running program's version resource (made from the project's
    // version at build time); a program built without one (a test program) falls through.
    wchar_t path[32768];
    const DWORD length = GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
    DWORD ignored = 0;
    const DWORD size
        = length > 0 && length < std::size(path) ? GetFileVersionInfoSizeW(path, &ignored) : 0;
    std::vector<char> data(size);
    VS_FIXEDFILEINFO *info = nullptr;
    UINT infoSize = 0;
    if (size > 0 && GetFileVersionInfoW(path, 0, size, data.data())
        && VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&info), &infoSize) && info
        && infoSize >= sizeof *info)
        return QStringLiteral("%1.%2.%3.%4")
            .arg(HIWORD(info->dwFileVersionMS))
            .arg(LOWORD(info->dwFileVersionMS))
            .arg(HIWORD(info->dwFileVersionLS))
            .arg(LOWORD(info->dwFileVersionLS));
#endif
    QStringList parts = QStringLiteral(MIRAX_VERSION).split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    return parts.mid(0, 4).join(QLatin1Char('.'));
}

QString defaultMainWindowCaption()
{
    return QStringLiteral("Tribunal de Contas do Estado do Piauí");
}

QString mainWindowCaption(const QString &executablePath)
{
    const QFileInfo exe(executablePath);
    if (executablePath.isEmpty() || !exe.isFile())
        return defaultMainWindowCaption();
    // Short date "dd/mm/yyyy" and the long time of the Brazilian settings.
    const QString stamp = exe.lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return QStringLiteral("ORBE 8.0 - MODULO TCE-PI - Atualizado dia ") + stamp
        + QStringLiteral("   ") + QStringLiteral("Versão : ") + VersaoPrograma();
}

} // namespace mirax::app
