/*
 * Builds the one process-wide context on first use and gives it a system clock and a stderr sink,
 * so Now, Today and messages work before a program installs its own.
 */
#include "core/app_context.h"

#include <cstdio>

AppContext& AppContext::instance() {
    static AppContext ctx;
    return ctx;
}

AppContext::AppContext() { reset(); }

void AppContext::reset() {
    program = ProgramKind::Tool;
    title.clear();
    m_clock = std::make_shared<SystemClock>();
    m_sink = std::make_shared<StderrSink>();
    boardRefreshRunning = false;
    serviceMode = false;
    companyCaption.clear();
    supervisorPswd.clear();
}

// A null clock puts the system clock back, because clock() dereferences the pointer without a
// check.
void AppContext::setClock(std::shared_ptr<Clock> clock) { m_clock = clock ? std::move(clock) : std::make_shared<SystemClock>(); }

void AppContext::setSink(std::shared_ptr<MessageSink> sink) {
    m_sink = sink ? std::move(sink) : std::make_shared<StderrSink>();
}

DateTime Now() { return DateTime::fromQDateTime(appContext().clock().now()); }
DateTime Today() { return DateTime::fromDate(appContext().clock().now().date()); }

void StderrSink::message(const QString& text) { std::fprintf(stderr, "%s\n", qUtf8Printable(text)); }

// Nobody can answer on stderr, so the question is printed and the caller's unattended answer comes
// back at once.
int StderrSink::ask(const QString& text, int, int unattendedAnswer) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    return unattendedAnswer;
}
