/*
 * Text helpers for messages and a Messenger that prints to stderr; a question is printed like any
 * message and gets the answer fixed at construction.
 */
#include "base/messages.h"

#include "platform/console.h"

#include <cstdio>

namespace mirax {

QString messageLines(const QString &text)
{
    QString out = text;
    // CR LF is replaced first so that it becomes one line break rather than two.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QString exceptionText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

void StderrMessenger::show(const QString &title, const QString &text, MessageIcon)
{
    QString line = messageLines(text);
    if (!title.isEmpty())
        line = title + QLatin1String(": ") + line;
    platform::writeText(stderr, line + QLatin1Char('\n'));
}

bool StderrMessenger::ask(const QString &title, const QString &text)
{
    show(title, text, MessageIcon::Question);
    return m_answer;
}

} // namespace mirax
