#pragma once
// One way for the core to talk to the user: message boxes in the window, stderr in the
// command-line program, a recorder in the tests. No core code shows a dialog itself.

#include <QString>

#include <exception>

namespace mirax {

enum class MessageIcon { None, Information, Warning, Error, Question };

class Messenger
{
public:
    virtual ~Messenger() = default;
    // Shows a message; a "\r" in text is a line break.
    virtual void show(const QString &title, const QString &text, MessageIcon icon) = 0;
    // Asks a yes/no question; true means yes.
    virtual bool ask(const QString &title, const QString &text) = 0;

    void info(const QString &title, const QString &text)
    {
        show(title, text, MessageIcon::Information);
    }
    void warning(const QString &title, const QString &text)
    {
        show(title, text, MessageIcon::Warning);
    }
    void error(const QString &title, const QString &text) { show(title, text, MessageIcon::Error); }
};

// Writes messages to stderr ("\r" printed as a newline); questions take the given answer.
class StderrMessenger : public Messenger
{
public:
    explicit StderrMessenger(bool answer = false)
        : m_answer(answer)
    {
    }
    void show(const QString &title, const QString &text, MessageIcon icon) override;
    bool ask(const QString &title, const QString &text) override;

private:
    bool m_answer;
};

// "\r" in the system's messages stands for a line break.
QString messageLines(const QString &text);

// The text of an exception of ours: our messages are built as UTF-8 (QString::toStdString),
// never in the system's code page, so they are decoded as UTF-8 on every system.
QString exceptionText(const std::exception &e);

} // namespace mirax
