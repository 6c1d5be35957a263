// The loaded modules on Windows: EnumProcessModules(), each module's version resource and the
// DLLs its import table names.
#include "platform/loaded_modules.h"

#include <windows.h>

#include <psapi.h>

#include <cstdint>
#include <string>
#include <vector>

namespace mirax {

namespace {

std::wstring moduleFileName(HMODULE module)
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(module, name.data(), DWORD(name.size()));
        if (n == 0)
            return {};
        if (n < name.size()) {
            name.resize(n);
            return name;
        }
        name.resize(name.size() * 2);
    }
}

// One string of the version resource, in the resource's first language.
std::wstring versionString(const std::vector<char> &data, const wchar_t *key)
{
    struct Translation
    {
        WORD language;
        WORD codePage;
    };
    Translation *translations = nullptr;
    UINT size = 0;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
            reinterpret_cast<void **>(&translations), &size)
        || size < sizeof(Translation))
        return {};
    wchar_t query[64];
    swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translations[0].language,
        translations[0].codePage, key);
    wchar_t *value = nullptr;
    if (!VerQueryValueW(data.data(), query, reinterpret_cast<void **>(&value), &size) || !value)
        return {};
    return std::wstring(value, size > 0 ? size - 1 : 0);
}

// "<FileDescription> <FileVersion>" of a module's version resource; empty when it has none.
std::wstring versionText(const std::wstring &path)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0)
        return {};
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data()))
        return {};
    std::wstring text = versionString(data, L"FileDescription");
    const std::wstring version = versionString(data, L"FileVersion");
    if (!version.empty())
        text += (text.empty() ? L"" : L" ") + version;
    return text;
}

// The DLLs a loaded module imports, in the order its import table names them. A module in the
// list is mapped as an image: its handle is its base address, and the table lies at its RVA.
QStringList importedDlls(HMODULE module)
{
    QStringList names;
    if (reinterpret_cast<uintptr_t>(module) & 3) // mapped as data, not as an image
        return names;
    const auto *base = reinterpret_cast<const unsigned char *>(module);
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE)
        return names;
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE
        || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC
        || nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT)
        return names;
    const IMAGE_DATA_DIRECTORY &imports
        = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0 || imports.Size < sizeof(IMAGE_IMPORT_DESCRIPTOR))
        return names;
    const auto *entry
        = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
    const size_t count = imports.Size / sizeof(IMAGE_IMPORT_DESCRIPTOR);
    for (size_t i = 0; i < count && entry[i].Name != 0; ++i)
        names << QString::fromLatin1(reinterpret_cast<const char *>(base + entry[i].Name));
    return names;
}

QString fromWide(const std::wstring &wide)
{
    QString text = QString::fromStdWString(wide);
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text;
}

} // namespace

std::vector<LoadedModule> loadedModules()
{
    std::vector<LoadedModule> modules;
    const HANDLE process = GetCurrentProcess();
    std::vector<HMODULE> handles(256);
    DWORD needed = 0;
    for (;;) {
        if (!EnumProcessModules(
                process, handles.data(), DWORD(handles.size() * sizeof(HMODULE)), &needed))
            return modules;
        if (needed <= handles.size() * sizeof(HMODULE))
            break;
        handles.resize(needed / sizeof(HMODULE));
    }
    handles.resize(needed / sizeof(HMODULE));
    // The executable is the first module the system lists.
    for (size_t i = 0; i < handles.size(); ++i) {
        const std::wstring path = moduleFileName(handles[i]);
        if (path.empty())
            continue;
        LoadedModule module;
        module.path = fromWide(path);
        module.isExecutable = i == 0;
        module.version = QString::fromStdWString(versionText(path));
        module.dynamic.needed = importedDlls(handles[i]);
        modules.push_back(module);
    }
    return modules;
}

} // namespace mirax
