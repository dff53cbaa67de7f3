#include "core/runtime/message_sink.h"

#include <cstdio>

void StderrSink::message(const QString& text) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

int StderrSink::ask(const QString& text, int, int unattendedAnswer) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    return unattendedAnswer;
}
