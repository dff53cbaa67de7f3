#pragma once
// A message sink for tests: records every message and answers questions from a script. A question
// nobody scripted fails the test, so no test can hang on a dialog. A message or question while the
// thread holds a transaction fails the test too (test_main installs that reaction for every sink).

#include "core/runtime/message_sink.h"

#include <QStringList>
#include <deque>

class RecordingSink final : public MessageSink {
public:
    // Queues the answer to the next question.
    void willAnswer(int button) { m_answers.push_back(button); }

    QStringList messages;
    QStringList questions;

protected:
    void showMessage(const QString& text) override { messages << text; }
    int askQuestion(const QString& text, int buttons, int unattendedAnswer) override;

private:
    std::deque<int> m_answers;
};
