#pragma once
// Keeps exceptions out of Qt's event loop: every slot, timer handler and thread entry runs its body
// through guarded(), which logs what escaped and reports it through the message sink.

#include <QString>
#include <exception>
#include <utility>

void Report_Escaped_Exception(const char* where, const QString& what);

template <class F>
bool guarded(const char* where, F&& body) noexcept {
    try {
        std::forward<F>(body)();
        return true;
    } catch (const std::exception& e) {
        Report_Escaped_Exception(where, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        Report_Escaped_Exception(where, QStringLiteral("unknown exception"));
    }
    return false;
}
