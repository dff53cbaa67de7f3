#include "core/runtime/guard.h"

#include "core/runtime/app_context.h"
#include "core/runtime/log.h"

void Report_Escaped_Exception(const char* where, const QString& what) {
    const QString text = QString::fromLatin1(where) + QStringLiteral(": ") + what;
    try {
        Log_Err(text, kLogPlainError);
        appContext().sink().message(text);
    } catch (...) {
        // Reporting must never throw back into the event loop.
    }
}

void Report_Escaped_Out_Of_Memory(const char* where) noexcept {
    try {
        Report_Out_Of_Memory(QString::fromLatin1(where));
    } catch (...) {
        // Too little memory left even to report it: the restart hook still has to run.
        Exit_Service_Or_End();
    }
}
