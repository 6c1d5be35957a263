#pragma once
// Text for the user on the standard output and error, the same on both systems: UTF-8 bytes on
// POSIX and wherever the output goes to a file or a pipe; on a Windows console the wide call
// (WriteConsoleW), so accents come out right whatever the console's code page (850 on a
// Brazilian desktop).

#include <QString>

#include <cstdio>
#include <functional>

namespace mirax::platform {

// The console set up for our output (Windows: UTF-8 code page, VT sequences where the console
// takes them). Safe to call more than once; nothing to do on POSIX.
void prepareConsole();
// The stream is a terminal (a console window on Windows).
bool isTerminal(std::FILE *stream);
// The terminal of the stream understands "\033[K" (POSIX terminals; Windows consoles once VT
// processing is on).
bool takesVtSequences(std::FILE *stream);
// Writes text to the stream and flushes it.
void writeText(std::FILE *stream, const QString &text);

// A line that shows progress and rewrites itself: "\r\033[K" and the text where the terminal
// takes VT sequences; else "\r", the text, and blanks over what is left of a longer earlier
// text (a Windows console without VT processing shows "\033[K" as a character).
class ProgressLine
{
public:
    using Writer = std::function<void(const QString &)>;
    ProgressLine(Writer write, bool vt);
    // On the stream, when it is a terminal; silent otherwise.
    static ProgressLine onStream(std::FILE *stream);

    void show(const QString &text);
    void clear();
    bool shown() const { return m_shown; }

private:
    Writer m_write;
    bool m_vt;
    bool m_shown = false;
    qsizetype m_width = 0; // length of the text on the line
};

} // namespace mirax::platform
