#include "core/runtime/guard.h"

#include "core/runtime/app_context.h"
#include "core/runtime/error_words.h"
#include "core/runtime/log.h"

namespace {

// What the error being handled is (guarded() reports from inside its catch block, so the error is
// still at hand): the plain words its layer gave, and whether it says only that the database does not
// answer.
struct CurrentError {
    QString words;
    bool notAnswered = false;
};
CurrentError currentError() {
    try {
        if (const std::exception_ptr p = std::current_exception())
            std::rethrow_exception(p);
    } catch (const std::exception& e) {
        return {Error_Words(e), Is_Not_Answered(e)};
    } catch (...) {
    }
    return {};
}

} // namespace

void Report_Escaped_Exception(const char* where, const QString& what, bool background) {
    const QString text = QString::fromLatin1(where) + QStringLiteral(": ") + what;
    try {
        const CurrentError error = currentError();
        if (background && error.notAnswered) {
            Write_Log(text);
            return;
        }
        Log_Err(text, kLogPlainError);
        appContext().sink().message(error.words.isEmpty() ? text : error.words);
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
