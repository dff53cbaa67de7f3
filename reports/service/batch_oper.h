#pragma once
// Batch operations: stored, numbered recipes that menus, buttons, the exchange runs, the laboratory
// and the plant cycle start by number. Kind "P" is a list of steps run here one after the other; kind
// "B" writes a shell script of outside commands and starts it. Every failure goes to the error log;
// callers get no failure result.
//
// No value reaches a shell as command text: a program step's values are positional parameters of
// /bin/sh, and the script of kind "B" gets the parameter list as its arguments. Values of parameters
// whose format is a password appear as "****" in every log line of the run.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

inline constexpr int kBatchWriteErrorCode = 985631;
inline constexpr int kBatchStartErrorCode = 985632;
inline constexpr int kBatchInteractiveErrorCode = 985633;
inline constexpr int kBatchOperationErrorCode = 985634;
inline constexpr int kBatchStepErrorCode = 200223;
// What Run_Cmd_Program answers when the program started.
inline constexpr int kProgramStarted = 33;

// Runs one operation with its parameter list (element n fills [&n] of its parameter text).
void ExecOperation(int operation, const QVariantList& params);
// The interactive start: asks the values of the operation's placeholders, shows the progress window
// while a user is logged in, runs the operation.
void Start_Exec_Batch_Operation(int operation);
// The steps of a kind "P" operation over the operation's parameter list.
void ExecList(int operation, const QString& paramText, const QVariantList& operList);
// Writes the script of a kind "B" operation and starts it with the parameter text's pieces as its
// arguments.
void ExecBatch(int operation, const QString& paramText, int show);
// Starts /bin/sh -c with the program text, whose [&n] places stand as quoted positional parameters
// filled from the values, without waiting: kProgramStarted when the process started, else -1.
int Run_Cmd_Program(const QString& program, const QVariantList& values, int show);

// The program text of a step with [&n] turned into the quoted positional parameter that holds value
// n ("${n+1}"); a placeholder beyond the values throws std::runtime_error.
QString Batch_Shell_Script(const QString& program, int valueCount);
// The text with every password value of the running operations replaced by "****".
QString Batch_Masked(const QString& text);

// The parameter dialog (installed by the forms): true with the values on OK.
using BatchParamsAsker = std::function<bool(int operation, const QString& paramText, QVariantList& values)>;
void Set_Batch_Params_Asker(BatchParamsAsker asker);
bool Ask_Batch_Params(int operation, const QString& paramText, QVariantList& values);

// The table viewer of a "V" step (installed by the forms): opens the viewer on the table definition
// with the step's parameters and calls `closed` once the user closes it; the list goes on then. A
// viewer may return before it closes (the plant program never waits).
using BatchViewer = std::function<void(int operation, int tableDef, const QVariantList& params,
                                       std::function<void()> closed)>;
void Set_Batch_Viewer(BatchViewer viewer);
