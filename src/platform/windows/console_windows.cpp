// Console output on Windows: WriteConsoleW on a console, UTF-8 bytes into files and pipes.
#include "platform/console.h"

#include <windows.h>

#include <io.h>

#include <mutex>

namespace mirax::platform {

namespace {

// GetConsoleMode fails on files and pipes, so nullptr means the stream is redirected rather than a
// console.
HANDLE consoleOf(std::FILE *stream)
{
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (h == INVALID_HANDLE_VALUE || !GetConsoleMode(h, &mode))
        return nullptr;
    return h;
}

} // namespace

void prepareConsole()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The once_flag sets the UTF-8 code page and turns on VT processing a single time, for
        // whichever of stdout and stderr is a console.
        SetConsoleOutputCP(CP_UTF8);
        for (std::FILE *stream : {stdout, stderr}) {
            if (const HANDLE h = consoleOf(stream)) {
                DWORD mode = 0;
                if (GetConsoleMode(h, &mode))
                    SetConsoleMode(h, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
            }
        }
    });
}

bool isTerminal(std::FILE *stream)
{
    return consoleOf(stream) != nullptr;
}

bool takesVtSequences(std::FILE *stream)
{
    const HANDLE h = consoleOf(stream);
    DWORD mode = 0;
    // True only when the console's mode really has VT processing on; enabling it can fail on older
    // consoles.
    return h && GetConsoleMode(h, &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

void writeText(std::FILE *stream, const QString &text)
{
    if (const HANDLE h = consoleOf(stream)) {
        // The C stream is flushed first so output still in its buffer appears before the direct
        // console write.
        std::fflush(stream);
        // wchar_t is 16 bits on Windows, so this is UTF-16, and its size counts the units
        // WriteConsoleW expects.
        const std::wstring wide = text.toStdWString();
        DWORD written = 0;
        WriteConsoleW(h, wide.data(), DWORD(wide.size()), &written, nullptr);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace mirax::platform
