// The loaded modules on Linux: dl_iterate_phdr(), each module's ELF dynamic section.
#include "platform/loaded_modules.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#ifdef __linux__
#include <link.h>
#endif

namespace mirax {

#ifdef __linux__
namespace {
int collectModule(struct dl_phdr_info *phdr, size_t, void *data)
{
    auto *paths = static_cast<QStringList *>(data);
    const QString name = phdr->dlpi_name ? QFile::decodeName(phdr->dlpi_name) : QString();
    // The executable comes first with an empty name; objects without a file are skipped.
    if (!name.isEmpty() && QFileInfo(name).isFile())
        paths->append(QFileInfo(name).absoluteFilePath());
    return 0;
}
} // namespace
#endif

std::vector<LoadedModule> loadedModules()
{
    std::vector<LoadedModule> modules;
    QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (exe.isEmpty())
        exe = QCoreApplication::applicationFilePath();
    if (!exe.isEmpty())
        modules.push_back({exe, true, readElfDynamic(exe), QString()});
#ifdef __linux__
    QStringList paths;
    dl_iterate_phdr(collectModule, &paths);
    for (const QString &path : paths) {
        if (QFileInfo(path).canonicalFilePath() == exe)
            continue;
        modules.push_back({path, false, readElfDynamic(path), QString()});
    }
#endif
    return modules;
}

} // namespace mirax
