/*
 * Hands out scripted answers in queued order; when none is left, the failure is non-fatal and the
 * unattended answer is returned.
 */
#include "testsupport/recording_sink.h"

#include <gtest/gtest.h>

int RecordingSink::askQuestion(const QString& text, int, int unattendedAnswer) {
    questions << text;
    if (m_answers.empty()) {
        ADD_FAILURE() << "unscripted question: " << text.toStdString();
        return unattendedAnswer;
    }
    const int a = m_answers.front();
    m_answers.pop_front();
    return a;
}
