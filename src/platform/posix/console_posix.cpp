// Console output on POSIX: UTF-8 bytes; terminals take VT sequences.
#include "platform/console.h"

#include <unistd.h>

namespace mirax::platform {

void prepareConsole() { }

bool isTerminal(std::FILE *stream)
{
    return ::isatty(fileno(stream)) != 0;
}

bool takesVtSequences(std::FILE *stream)
{
    return isTerminal(stream);
}

void writeText(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace mirax::platform
