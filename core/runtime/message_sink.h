#pragma once
// Where messages and questions go. Dravik shows boxes; Pellux runs unattended and logs them, answering
// questions with their unattended answer; tests record them and answer from a script.
//
// No message or question may open while the calling thread holds a database transaction: a box would
// keep the write lock for as long as nobody closes it, and stall the other program. The database layer
// counts the transactions each thread holds here (this layer cannot see it); every message and
// question checks the count, and a report raised under a transaction waits for the outermost commit
// or rollback (Show_Msg_When_Free).

#include <QString>
#include <functional>

class MessageSink {
public:
    enum Button { Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8, Abort = 0x10, Retry = 0x20, Ignore = 0x40 };

    virtual ~MessageSink() = default;
    // A message with an OK button; returns when the user has seen it (or at once when unattended).
    void message(const QString& text);
    // A question with the given buttons (an OR of Button); returns the button chosen. With nobody
    // present the sink returns unattendedAnswer, which must be the answer that sends and writes nothing.
    int ask(const QString& text, int buttons, int unattendedAnswer);

protected:
    virtual void showMessage(const QString& text) = 0;
    virtual int askQuestion(const QString& text, int buttons, int unattendedAnswer) = 0;
};

// Writes messages to stderr and answers every question with its unattended answer. The default
// before a program installs its own sink.
class StderrSink final : public MessageSink {
protected:
    void showMessage(const QString& text) override;
    int askQuestion(const QString& text, int buttons, int unattendedAnswer) override;
};

// The transactions the calling thread holds, kept by the database layer: begun when one opens, ended
// when it commits or rolls back. When the count returns to zero the waiting steps run, in order.
void Note_Transaction_Begun();
void Note_Transaction_Ended();
int Transactions_Held();
// Runs the step now when the thread holds no transaction, else after its outermost one ends.
void Run_When_No_Transaction(std::function<void()> step);

// A message or question while the thread holds a transaction is a fault: a failed assertion in a
// debug build. A test installs its own reaction (failing the test) so the fault shows in any build;
// an empty function restores the assertion.
void Set_Message_Under_Transaction_Fault(std::function<void(const QString& text)> fault);
