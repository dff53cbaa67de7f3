#pragma once
// Process-wide state of one program: which program it is, where it is installed, its clock and message
// sink, and the flags that lower code reads and higher code sets. Tests reset it between cases.

#include "core/runtime/clock.h"
#include "core/runtime/login_state.h"
#include "core/runtime/message_sink.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QDialog;
class TQZRZQQuery;

enum class ProgramKind { Dravik, Pellux, Tool };

class AppContext {
public:
    static AppContext& instance();

    // Back to the state of a freshly started process: the context's own members, then every step
    // registered with onReset (caches, settings, installed services), in the order they registered.
    void reset();

    // Registers a step of reset(). Each process-wide cache, setting or service slot registers the step
    // that empties it when it is first used, so one reset() reaches them all. Returns true, for the
    // static initialiser the registration usually sits in.
    bool onReset(std::function<void()> step);

    ProgramKind program = ProgramKind::Tool;
    // The application title; Pellux's is "Kastell", Dravik's "Sovrane".
    QString title;

    const Clock& clock() const { return *m_clock; }
    void setClock(std::shared_ptr<Clock> clock);

    MessageSink& sink() const { return *m_sink; }
    // Returns the sink it replaces, for a caller that puts it back.
    std::shared_ptr<MessageSink> setSink(std::shared_ptr<MessageSink> sink);

    // Set by the dispatch board while its background refresh runs.
    std::atomic<bool> boardRefreshRunning{false};
    // Asks the board to refresh at its next tick (set by a form that changed what the board shows);
    // the board clears it once it has refreshed.
    std::atomic<bool> Force_Board_Refresh{false};
    // Editing forms open over the board; its periodic background refresh waits while this is above 0.
    std::atomic<int> Board_Refresh_Suspend_Count{0};
    // The user's due messages the board's last background refresh counted; a rise is announced.
    int Last_Msg_Count = 0;
    // Technical additions can be kept per site: found in the database when the board is created.
    bool Tech_Add_Site_Installed = false;
    // Pellux's service mode: no operator at the screen.
    bool serviceMode = false;
    // Rows written by the XML import since Pellux's cycle last set it to 0 before an exchange pass. It
    // lives here because the import sits below the plant program that reads and clears it.
    std::atomic<int> Xml_Imported_Count{0};
    // The company caption shown in status bars and as the supervisor prompt's caption.
    QString companyCaption;
    // The supervisor's password hash, empty when no supervisor password is set.
    QString supervisorPswd;
    // Item, transport and waiting prices are rounded to hundredths (ini CONCRETE/ROUND_ITEM_PRICE):
    // each docket price run sets it, and later price requests of the program keep the last run's value.
    bool Round_Item_Price = true;
    // The object name of the form the user last activated.
    QString Active_Form_Name;

    // The debug mode of general/Debug_Mode: -1 off, 0 everything, n only level n.
    std::atomic<int> debugMode{-1};
    // Who is logged in; set by a successful login, read through core/runtime/session.h.
    LoginState login;

    // The program file; empty means the running executable. Tests set it to check name rules.
    QString programPath;
    QString programFilePath() const;
    QString programDir() const; // with a trailing "/"

    // Ends this process and starts a new instance of the program; called after an out-of-memory
    // condition. The program installs the restarting one; while none is installed the log's
    // Exit_Service_Or_End logs and ends.
    std::function<void()> exitService;

    // Shows a modal dialog and returns its result. Empty means QDialog::exec(); tests install one that
    // answers the dialog instead (see forms/modal.h).
    std::function<int(QDialog*)> modalHandler;

    // Opens the query debug view over a query (installed by the screens' forms).
    std::function<void(TQZRZQQuery*)> debugQueryView;

    // The handler of a clicked command or action entry of the user's menu. The board sets it before it
    // builds the menu; the built entries call it with themselves.
    std::function<void(QAction*)> Menu_Click_Event;

    // Starts an outside program detached, without a shell, with the arguments passed on exactly, and
    // returns its process id (0: not started). Empty: the program is started for real (see
    // Launch_Program); tests install a recorder so nothing starts.
    std::function<qint64(const QString& program, const QStringList& arguments)> launchHook;

    // Ends the program (a cancelled login, a started updater). Empty: the event loop quits as soon as
    // it runs. Tests install their own to see it happen.
    std::function<void()> terminateHook;

private:
    AppContext();
    mutable QMutex m_resetMutex;
    std::vector<std::function<void()>> m_resetSteps;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<MessageSink> m_sink;
};

inline AppContext& appContext() {
    return AppContext::instance();
}

// Registers a step of AppContext::reset once, from the accessor of the cache it empties:
//     static const ResetStep reset(Reset_My_Cache);
struct ResetStep {
    explicit ResetStep(std::function<void()> step) { appContext().onReset(std::move(step)); }
};

// Ends the program through the context's terminateHook.
void Terminate_Application();

// The current moment and today's date as day numbers, from the application's clock.
DateTime Now();
DateTime Today();
