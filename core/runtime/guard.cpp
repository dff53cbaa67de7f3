#include "core/runtime/guard.h"

#include "core/runtime/app_context.h"
#include "core/runtime/error_words.h"
#include "core/runtime/log.h"

namespace {

// The plain words for the error being handled, when its layer gave some (guarded() reports from
// inside its catch block, so the error is still at hand).
ErrorWording wordingOfCurrentError() {
    try {
        if (const std::exception_ptr p = std::current_exception())
            std::rethrow_exception(p);
    } catch (const std::exception& e) {
        return Error_Wording(e);
    } catch (...) {
        // Not a std::exception: no layer gave words for it, its text is all there is.
    }
    return {};
}

} // namespace

void Report_Escaped_Exception(const char* where, const QString& what, bool background) {
    const QString text = QString::fromLatin1(where) + QStringLiteral(": ") + what;
    try {
        const ErrorWording wording = wordingOfCurrentError();
        if (background && wording.waitsForDatabase) {
            Write_Log(text);
            return;
        }
        Log_Caught_Error(text, wording);
        const QString& words = wording.words;
        appContext().sink().message(words.isEmpty() ? text : words);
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
