// The file layer on Windows: the wide (UTF-16) calls of the Win32 API, so a path holds any
// letter whatever the desktop's code page; files are opened in binary (no text mode ever turns
// a record's CR LF into CR CR LF).
#include "platform/files.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <random>
#include <string>

namespace mirax::platform {

namespace {

// The path as Win32 takes it: backslashes, and the \\?\ prefix on a long absolute path so that
// the 260-character limit does not apply.
std::wstring widePath(const QString &path)
{
    std::wstring wide = path.toStdWString();
    for (wchar_t &c : wide) {
        if (c == L'/')
            c = L'\\';
    }
    if (wide.size() >= MAX_PATH - 12 && wide.size() > 2 && wide[1] == L':')
        wide.insert(0, L"\\\\?\\");
    return wide;
}

HANDLE handleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

std::intptr_t fromHandle(HANDLE handle)
{
    return handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(handle);
}

// Sharing: others may read and rename (a staged file is moved into place); a file we hold a
// lock on (a temporary file) is written through a second handle of ours.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool lockHandle(HANDLE handle, FileLock::Wait wait)
{
    // One byte far beyond any data: the lock never refuses a write to the file itself (a
    // locked temporary file is written through another handle).
    OVERLAPPED at = {};
    at.OffsetHigh = 0x7FFFFFFF;
    const DWORD flags
        = LOCKFILE_EXCLUSIVE_LOCK | (wait == FileLock::Wait::No ? LOCKFILE_FAIL_IMMEDIATELY : 0);
    return LockFileEx(handle, flags, 0, 1, 0, &at) != 0;
}

// The six X of a pattern replaced by letters and digits from a random source.
std::wstring uniqueName(const std::wstring &pattern)
{
    static const wchar_t letters[]
        = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937 random {std::random_device {}()};
    std::wstring name = pattern;
    const size_t at = name.rfind(L"XXXXXX");
    if (at == std::wstring::npos)
        return name;
    std::uniform_int_distribution<int> pick(0, int(std::wcslen(letters)) - 1);
    for (size_t i = at; i < at + 6; ++i)
        name[i] = letters[pick(random)];
    return name;
}

QString fromWide(const std::wstring &wide)
{
    QString path = QString::fromStdWString(wide.rfind(L"\\\\?\\", 0) == 0 ? wide.substr(4) : wide);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

} // namespace

int lastError()
{
    return int(GetLastError());
}

QString systemReason(int error)
{
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(error), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString reason;
    if (n > 0 && text)
        reason = QString::fromWCharArray(text, int(n)).trimmed();
    if (text)
        LocalFree(text);
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason.isEmpty() ? QStringLiteral("erro %1 do sistema").arg(error) : reason;
}

int diskFullError()
{
    return ERROR_DISK_FULL;
}

int notOpenError()
{
    return ERROR_INVALID_HANDLE;
}

int accessDeniedError()
{
    return ERROR_ACCESS_DENIED;
}

bool syncFolder(const QString &)
{
    return true;
}

bool syncFile(const QString &path)
{
    const HANDLE h = CreateFileW(widePath(path).c_str(), GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool ok = FlushFileBuffers(h) != 0;
    const DWORD error = GetLastError();
    CloseHandle(h);
    SetLastError(error);
    return ok;
}

bool replaceFile(const QString &from, const QString &to)
{
    const std::wstring source = widePath(from), target = widePath(to);
    // Our side files are hidden while they are written; the name they take is the user's file,
    // hidden only when the file it replaces was.
    const DWORD sourceAttributes = GetFileAttributesW(source.c_str());
    const DWORD targetAttributes = GetFileAttributesW(target.c_str());
    const bool show = sourceAttributes != INVALID_FILE_ATTRIBUTES
        && (sourceAttributes & FILE_ATTRIBUTE_HIDDEN)
        && (targetAttributes == INVALID_FILE_ATTRIBUTES
            || !(targetAttributes & FILE_ATTRIBUTE_HIDDEN));
    // A file another program has open (a spreadsheet showing last month's file) cannot be
    // replaced until it lets go: a few tries over about two seconds before giving up.
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(source.c_str(), target.c_str(),
                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            if (show) {
                const DWORD shown = sourceAttributes & ~DWORD(FILE_ATTRIBUTE_HIDDEN);
                SetFileAttributesW(target.c_str(), shown != 0 ? shown : FILE_ATTRIBUTE_NORMAL);
            }
            return true;
        }
        const DWORD error = GetLastError();
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED
                && error != ERROR_LOCK_VIOLATION)
            || attempt >= 8) {
            SetLastError(error);
            return false;
        }
        Sleep(250);
    }
}

bool copyPermissions(const QString &from, const QString &to)
{
    // No mode bits here (the folder's rights apply); what a file carries of its own are its
    // attributes. A side file is hidden while it is written: the file it replaces keeps its own
    // (hidden only when it was), a new file gets none, so the user sees it in the Explorer.
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (!from.isEmpty()) {
        const DWORD earlier = GetFileAttributesW(widePath(from).c_str());
        if (earlier == INVALID_FILE_ATTRIBUTES)
            return false;
        const DWORD kept = earlier
            & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
                | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (kept != 0)
            attributes = kept;
    }
    return SetFileAttributesW(widePath(to).c_str(), attributes) != 0;
}

bool isRegularFile(const QString &path)
{
    const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

QString createUniqueFolder(const QString &pattern)
{
    const std::wstring wide = widePath(pattern);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring name = uniqueName(wide);
        if (CreateDirectoryW(name.c_str(), nullptr))
            return fromWide(name);
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return {};
    }
    return {};
}

QString privateFirebirdLockFolder()
{
    return {};
}

// ---------------------------------------------------------------------------------------------
// OutputFile

bool OutputFile::create()
{
    closeHandle();
    const std::wstring path = widePath(m_path);
    // Windows refuses ("access denied") to overwrite a hidden or system file unless it is asked
    // for those attributes again; our side files are hidden while they are written.
    const DWORD existing = GetFileAttributesW(path.c_str());
    const DWORD kept = existing == INVALID_FILE_ATTRIBUTES
        ? 0
        : existing & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_ALWAYS,
        kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return fail(int(GetLastError()));
    m_handle = fromHandle(h);
    m_written = 0;
    m_buffer.clear();
    m_buffer.reserve(m_bufferSize);
    return true;
}

bool OutputFile::writeOut(const char *data, qsizetype size)
{
    while (size > 0) {
        const DWORD chunk = DWORD(std::min<qsizetype>(size, 1 << 30));
        DWORD n = 0;
        if (!WriteFile(handleOf(m_handle), data, chunk, &n, nullptr))
            return false;
        if (n == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        data += n;
        size -= qsizetype(n);
    }
    return true;
}

void OutputFile::cutBack()
{
    const DWORD error = GetLastError();
    LARGE_INTEGER at;
    at.QuadPart = m_written;
    if (SetFilePointerEx(handleOf(m_handle), at, nullptr, FILE_BEGIN))
        SetEndOfFile(handleOf(m_handle));
    SetLastError(error);
}

void OutputFile::closeHandle()
{
    if (m_handle != kNoHandle)
        CloseHandle(handleOf(m_handle));
    m_handle = kNoHandle;
}

bool OutputFile::close(Sync sync)
{
    if (!isOpen())
        return fail(ERROR_INVALID_HANDLE);
    bool ok = flush();
    if (ok && sync == Sync::Now && !FlushFileBuffers(handleOf(m_handle)))
        ok = fail(int(GetLastError()));
    if (!CloseHandle(handleOf(m_handle)) && ok)
        ok = fail(int(GetLastError()));
    m_handle = kNoHandle;
    return ok;
}

// ---------------------------------------------------------------------------------------------
// FileLock

FileLock::FileLock(const QString &path, Wait wait)
    : m_path(path)
{
    // FILE_SHARE_DELETE: the holder may remove the file while it still holds it.
    const HANDLE h = CreateFileW(widePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        m_reason = systemReason(int(GetLastError()));
        return;
    }
    if (!lockHandle(h, wait)) {
        const DWORD error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING)
            m_reason = systemReason(int(error));
        CloseHandle(h);
        return;
    }
    m_handle = fromHandle(h);
}

FileLock FileLock::folder(const QString &folder, Wait wait)
{
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    return FileLock(path + QString::fromLatin1(kFolderLockName), wait);
}

FileLock FileLock::createUnique(const QString &pattern)
{
    FileLock lock;
    const std::wstring wide = widePath(pattern);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring name = uniqueName(wide);
        const HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            lock.m_reason = systemReason(int(GetLastError()));
            return lock;
        }
        lock.m_path = fromWide(name);
        if (!lockHandle(h, Wait::No)) {
            lock.m_reason = systemReason(int(GetLastError()));
            CloseHandle(h);
            DeleteFileW(name.c_str());
            return lock;
        }
        lock.m_handle = fromHandle(h);
        return lock;
    }
    lock.m_reason = systemReason(ERROR_FILE_EXISTS);
    return lock;
}

void FileLock::release()
{
    if (m_handle != kNoHandle)
        CloseHandle(handleOf(m_handle)); // closing drops the lock
    m_handle = kNoHandle;
}

bool removeIfUnlocked(const QString &path)
{
    const std::wstring wide = widePath(path);
    const HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool removed = false;
    if (GetFileType(h) == FILE_TYPE_DISK && lockHandle(h, FileLock::Wait::No)) {
        FILE_DISPOSITION_INFO dispose = {TRUE};
        removed = SetFileInformationByHandle(h, FileDispositionInfo, &dispose, sizeof dispose);
    }
    CloseHandle(h);
    return removed;
}

} // namespace mirax::platform
