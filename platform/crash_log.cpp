#include "platform/crash_log.h"

#include <QDateTime>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <pthread.h>
#include <typeinfo>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What the handlers need, made before any crash: fixed buffers, no allocation in a handler.
struct CrashLine {
    char file[4096] = {};
    char program[128] = {};
    char code[16] = {};
    long utcOffset = 0; // seconds
};
CrashLine g_line;
std::atomic<bool> g_written{false};
// A stack of its own, so a stack overflow can still write its line.
alignas(16) char g_altStack[64 * 1024];

// A small text buffer that only appends.
struct Text {
    char data[1024];
    size_t size = 0;
    void add(const char* s) {
        while (*s && size < sizeof data)
            data[size++] = *s++;
    }
    void number(long value, int width = 0) {
        char digits[24];
        int n = 0;
        const bool negative = value < 0;
        unsigned long v =
            negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v && n < int(sizeof digits));
        while (n < width && n < int(sizeof digits))
            digits[n++] = '0';
        if (negative)
            add("-");
        while (n > 0 && size < sizeof data)
            data[size++] = digits[--n];
    }
};

// The civil date of a day count since 1970-01-01 (proleptic Gregorian), by integer arithmetic only.
void civil(long days, long& y, long& m, long& d) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long doe = days - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

void stamp(Text& t) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long local = long(now.tv_sec) + g_line.utcOffset;
    long days = local / 86400, secs = local % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    long y = 0, m = 0, d = 0;
    civil(days, y, m, d);
    t.number(y, 4);
    t.add("-");
    t.number(m, 2);
    t.add("-");
    t.number(d, 2);
    t.add(" ");
    t.number(secs / 3600, 2);
    t.add(":");
    t.number(secs / 60 % 60, 2);
    t.add(":");
    t.number(secs % 60, 2);
}

// Writes the line once per process (a crash inside the handler of another writes nothing more).
void writeLine(const char* what, const char* detail) {
    if (g_written.exchange(true))
        return;
    Text t;
    stamp(t);
    t.add("->");
    t.add(g_line.program);
    t.add(" ended by ");
    t.add(what);
    t.add(detail);
    t.add(" Code : ");
    t.add(g_line.code);
    t.add("\n");
    const int fd = ::open(g_line.file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    size_t done = 0;
    while (done < t.size) {
        const ssize_t n = ::write(fd, t.data + done, t.size - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
}

const char* signalName(int number) {
    switch (number) {
    case SIGSEGV:
        return " (SIGSEGV)";
    case SIGBUS:
        return " (SIGBUS)";
    case SIGFPE:
        return " (SIGFPE)";
    case SIGILL:
        return " (SIGILL)";
    case SIGABRT:
        return " (SIGABRT)";
    default:
        return "";
    }
}

extern "C" void onFatalSignal(int number) {
    Text what;
    what.add("signal ");
    what.number(number);
    what.data[std::min(what.size, sizeof what.data - 1)] = '\0';
    writeLine(what.data, signalName(number));
    // The signal's own action follows: raised again with the default action, delivered once this
    // handler returns (a fault repeats at its instruction anyway).
    ::signal(number, SIG_DFL);
    ::raise(number);
}

void onTerminate() {
    // Not a signal handler: the exception's text may be read, though nothing is allocated for it.
    const char* detail = "";
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            detail = e.what();
        } catch (...) {
            detail = "an exception of no standard kind";
        }
    }
    Text what;
    what.add("an exception no one caught: ");
    what.add(detail);
    what.data[std::min(what.size, sizeof what.data - 1)] = '\0';
    writeLine(what.data, "");
    // The abort that follows is this very end, not a second one.
    ::signal(SIGABRT, SIG_DFL);
    std::abort();
}

void copyInto(char* to, size_t size, const QByteArray& from) {
    const size_t n = std::min(size - 1, size_t(from.size()));
    std::memcpy(to, from.constData(), n);
    to[n] = '\0';
}

} // namespace

void Install_Crash_Log(const QByteArray& file, const QByteArray& program, int code) {
    // Blocked while the buffers change, so no handler reads half a name.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    copyInto(g_line.file, sizeof g_line.file, file);
    copyInto(g_line.program, sizeof g_line.program, program);
    copyInto(g_line.code, sizeof g_line.code, QByteArray::number(code));
    g_line.utcOffset = QDateTime::currentDateTime().offsetFromUtc();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);

    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    sigaltstack(&stack, nullptr);
    struct sigaction sa = {};
    sa.sa_handler = onFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_ONSTACK;
    for (int number : kSignals)
        sigaction(number, &sa, nullptr);
    std::set_terminate(onTerminate);
}
