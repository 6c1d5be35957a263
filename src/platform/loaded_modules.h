#pragma once
// The modules loaded in this process (the executable and its shared libraries) with what
// each one names in its ELF dynamic section (Linux) or its version resource and import table
// (Windows), for the package-information window.

#include <QString>
#include <QStringList>

#include <vector>

namespace mirax {

struct ElfDynamicInfo
{
    bool valid = false; // the file is an ELF object we could read
    QString soname; // DT_SONAME
    QStringList needed; // DT_NEEDED, in file order
};

// Reads the dynamic section of an ELF file (32 or 64 bits, either byte order).
ElfDynamicInfo readElfDynamic(const QString &path);

struct LoadedModule
{
    QString path; // absolute file path
    bool isExecutable = false;
    ElfDynamicInfo dynamic; // Linux; on Windows only `needed`: the DLLs of the import table
    QString version; // Windows: "<FileDescription> <FileVersion>" of the version resource
};

// The executable first, then every shared object (DLL) in load order. Objects without a file
// (the kernel's vDSO) are left out.
std::vector<LoadedModule> loadedModules();

} // namespace mirax
