#include "core/guard.h"

#include "core/app_context.h"
#include "core/log.h"

void Report_Escaped_Exception(const char* where, const QString& what) {
    const QString text = QString::fromLatin1(where) + QStringLiteral(": ") + what;
    try {
        Log_Err(text, kLogPlainError);
        appContext().sink().message(text);
    } catch (...) {
        // Reporting must never throw back into the event loop.
    }
}
