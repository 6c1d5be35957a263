// Stands in for the host's duplicate-supplier tool in the main window's tests on Windows, which
// has no shell script to start: run without arguments, it leaves an empty file named "ran"
// beside itself and ends. Built on its own, without Qt or the C++ runtime's DLLs, so a copy of
// it runs from any folder.
#include <windows.h>

#include <cwchar>

int main()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return 1;
    wchar_t *slash = std::wcsrchr(path, L'\\');
    if (!slash || (slash - path) + 4 >= MAX_PATH)
        return 1;
    std::wcscpy(slash + 1, L"ran");
    const HANDLE file = CreateFileW(
        path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    CloseHandle(file);
    return 0;
}
