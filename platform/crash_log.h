#pragma once
// One line in the error log when the process dies of a fatal signal (a crash) or of an exception no one
// caught: without it a crash leaves no trace in any log. The signal handler may only make
// async-signal-safe calls, so the file name and the line's text are made beforehand, and the time is
// written from the clock with the offset from UTC the process had when the handler was installed.
// After its line the signal does what it did before (the process ends, a core file as configured).

#include <QByteArray>

// Catches SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, and std::terminate, from now on: each writes
// "<yyyy-mm-dd hh:mm:ss>-><program> ended by <what> Code : <code>" to the file. Called again, the
// handlers write to the new file with the new program name.
void Install_Crash_Log(const QByteArray& file, const QByteArray& program, int code);
