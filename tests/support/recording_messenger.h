#pragma once
// A Messenger for tests: records every message and answers questions from a queue.

#include "base/messages.h"

#include <deque>
#include <vector>

namespace mirax::test {

class RecordingMessenger : public Messenger
{
public:
    struct Message
    {
        QString title;
        QString text;
        MessageIcon icon = MessageIcon::None;
        bool question = false;
    };

    void show(const QString &title, const QString &text, MessageIcon icon) override;
    // Takes the next queued answer; when none is queued, the default answer.
    bool ask(const QString &title, const QString &text) override;

    void queueAnswer(bool yes) { answers.push_back(yes); }
    void clear() { messages.clear(); }
    bool empty() const { return messages.empty(); }
    // The last message; fails the test when there is none.
    const Message &last() const;
    // The texts of all messages, one per line, for failure output.
    QString transcript() const;

    std::vector<Message> messages;
    std::deque<bool> answers;
    bool defaultAnswer = false;
};

} // namespace mirax::test
