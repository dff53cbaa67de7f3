#pragma once
// Keeps exceptions out of Qt's event loop: every slot, timer handler and thread entry runs its body
// through guarded(), which logs what escaped and reports it through the message sink. Timer ticks and
// the ends of background work run through guardedTick(): an error there that says only that the
// database does not answer goes to the main log, not to a box on every tick, since the program waits
// for the database and says so once, in one place.

#include <QString>
#include <exception>
#include <new>
#include <utility>

// `background`: a timer tick or the end of background work (see above).
void Report_Escaped_Exception(const char* where, const QString& what, bool background = false);
// A real shortage of memory: logged with the restart code, and the program replaced by a new instance.
void Report_Escaped_Out_Of_Memory(const char* where) noexcept;

template <class F> bool guardedAs(const char* where, bool background, F&& body) noexcept {
    try {
        std::forward<F>(body)();
        return true;
    } catch (const std::bad_alloc&) {
        Report_Escaped_Out_Of_Memory(where);
    } catch (const std::exception& e) {
        Report_Escaped_Exception(where, QString::fromLocal8Bit(e.what()), background);
    } catch (...) {
        Report_Escaped_Exception(where, QStringLiteral("unknown exception"), background);
    }
    return false;
}

template <class F> bool guarded(const char* where, F&& body) noexcept {
    return guardedAs(where, false, std::forward<F>(body));
}

template <class F> bool guardedTick(const char* where, F&& body) noexcept {
    return guardedAs(where, true, std::forward<F>(body));
}
