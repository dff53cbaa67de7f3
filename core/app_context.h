#pragma once
// Process-wide state of one program: which program it is, where it is installed, its clock and message
// sink, and the flags that lower code reads and higher code sets. Tests reset it between cases.

#include "core/clock.h"
#include "core/message_sink.h"

#include <QString>
#include <atomic>
#include <memory>

enum class ProgramKind { Dravik, Pellux, Tool };

class AppContext {
public:
    static AppContext& instance();

    // Back to the state of a freshly started process (clock, sink, flags); for tests.
    void reset();

    ProgramKind program = ProgramKind::Tool;
    // The application title; Pellux's is "Kastell", Dravik's "Sovrane".
    QString title;

    const Clock& clock() const { return *m_clock; }
    void setClock(std::shared_ptr<Clock> clock);

    MessageSink& sink() const { return *m_sink; }
    void setSink(std::shared_ptr<MessageSink> sink);

    // Set by the dispatch board while its background refresh runs.
    std::atomic<bool> boardRefreshRunning{false};
    // Pellux's service mode: no operator at the screen.
    bool serviceMode = false;
    // The company caption shown in status bars and as the supervisor prompt's caption.
    QString companyCaption;
    // The supervisor's password hash, empty when no supervisor password is set.
    QString supervisorPswd;

private:
    AppContext();
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<MessageSink> m_sink;
};

inline AppContext& appContext() { return AppContext::instance(); }
