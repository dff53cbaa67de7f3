#pragma once
// Starting a program, and replacing this program by a new instance of itself (after an
// out-of-memory condition, a failed database check or an exchange that cannot start).

#include <QString>
#include <QStringList>
#include <functional>

// Starts the program file with its parameters (split as a command line splits them; no shell sees
// them) and returns its process id; 0 when the file does not exist or cannot be started. The show
// mode of a window is the started program's own business here and is not used.
qint64 Run_Program(const QString& fileName, const QString& parameters, int showMode = 1);
// The same with the arguments as a list, passed on exactly.
qint64 Run_Program_Args(const QString& fileName, const QStringList& arguments);

// Starts an outside program for the user through the application context's launch hook (by default
// Run_Program_Args), without waiting; its process id, 0 when it could not be started.
qint64 Launch_Program(const QString& fileName, const QStringList& arguments);
// The same for a program that reports its failure only by its end, as a desktop's opener does when
// it finds nothing to open the file with: not waited for, but when it cannot start or ends with an
// error code, `failed` runs later on this thread with that code (-1: it did not start or crashed) and
// what the program wrote. Under the launch hook, the hook stands for the start, and a start it refuses
// is such a failure.
void Launch_Program_Watched(const QString& fileName, const QStringList& arguments,
                            const std::function<void(int code, const QString& output)>& failed);

// Starts the program file with its parameters (split as a command line splits them; no shell sees
// them), waits for it to end without a time limit, and returns its exit code; -1 when it crashed.
// The start and the end are written to the main log. Throws std::runtime_error "Failed to execute "
// + program when it cannot be started. The calling thread waits meanwhile.
int Run_And_Wait(const QString& program, const QString& parameters);

// Starts this program again, detached, with the arguments given, in the folder this process was started
// in (another program starts in its own folder): an ini file, a log or an installation root named by a
// relative path then names the same file for the new instance as for this one. The new process id; 0
// when it could not be started.
qint64 Start_Program_Again(const QStringList& arguments);
// The same with this process's own arguments.
qint64 Restart_Program();

// Ends this process with exit code 0 once a new instance has started; returns when none could be
// started. Programs install it as the application context's exit service.
void Exit_Service();
