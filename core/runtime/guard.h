#pragma once
// Keeps exceptions out of Qt's event loop: every slot, timer handler and thread entry runs its body
// through guarded(), which logs what escaped and reports it through the message sink.

#include <QString>
#include <exception>
#include <new>
#include <utility>

void Report_Escaped_Exception(const char* where, const QString& what);
// A real shortage of memory: logged with the restart code, and the program replaced by a new instance.
void Report_Escaped_Out_Of_Memory(const char* where) noexcept;

template <class F> bool guarded(const char* where, F&& body) noexcept {
    try {
        std::forward<F>(body)();
        return true;
    } catch (const std::bad_alloc&) {
        Report_Escaped_Out_Of_Memory(where);
    } catch (const std::exception& e) {
        Report_Escaped_Exception(where, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Report_Escaped_Exception(where, QStringLiteral("unknown exception"));
    }
    return false;
}
