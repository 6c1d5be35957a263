/*
 * Records every message and question in order in messages, and answers questions from the answers
 * queue.
 */
#include "support/recording_messenger.h"

#include <gtest/gtest.h>

namespace mirax::test {

void RecordingMessenger::show(const QString &title, const QString &text, MessageIcon icon)
{
    messages.push_back({title, text, icon, false});
}

bool RecordingMessenger::ask(const QString &title, const QString &text)
{
    // The question is recorded before it is answered, so it is listed even when no answer is
    // queued.
    messages.push_back({title, text, MessageIcon::Question, true});
    if (answers.empty())
        return defaultAnswer;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

const RecordingMessenger::Message &RecordingMessenger::last() const
{
    // Gives last() a reference to return after the failure is recorded, so callers can still read
    // fields.
    static const Message none;
    if (messages.empty()) {
        ADD_FAILURE() << "no message was shown";
        return none;
    }
    return messages.back();
}

QString RecordingMessenger::transcript() const
{
    QString out;
    for (const Message &m : messages)
        out += m.title + QLatin1String(": ") + m.text + QLatin1Char('\n');
    return out;
}

} // namespace mirax::test
