#pragma once
// Waiting in tests on events, never on sleeps: the event loop runs until the condition holds, and the
// deadline only keeps a broken case from hanging.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

// Runs the event loop until the condition holds; false when it never did.
inline bool pumpUntil(const std::function<bool()>& done, int guardMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > guardMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
