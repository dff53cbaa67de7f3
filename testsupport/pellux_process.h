#pragma once
// A plant server started as a program of its own on an installation folder, as a plant runs it:
// offscreen, the folder as its root and working folder, the ini file given as its argument. Shared by
// the tests that play the office and the controller around real servers and by the regional run.

#include <QProcess>
#include <QString>
#include <memory>

// Starts the program; false in *started (when given) when it did not start within ten seconds. With
// mergedOutput its standard error is read with its output; otherwise the two stay apart (a station
// whose answers are read line by line).
// Arguments after the ini file (a one-character last one: "1" a restart, "2" the silent calculator) go
// in moreArguments; platform is Qt's platform plugin, one without a screen by default.
std::unique_ptr<QProcess> Start_Pellux(const QString& program, const QString& root, const QString& ini,
                                       bool mergedOutput = true, bool* started = nullptr,
                                       const QStringList& moreArguments = {},
                                       const QString& platform = QStringLiteral("offscreen"));

// Asks it to stop and waits for it; killed when it has not ended within ms.
void Stop_Pellux(QProcess& p, int ms = 10000);

// The last part of what it printed, and how it ended once it has, for a failure's message.
QString Pellux_Report(QProcess& p);

// The programs that run on an ini file, by process id, those a program started by itself included
// (a restart is a process of its own that the test did not start); with a folder, only those running
// in it (an ini named by a relative path is named so by other tests too).
QList<qint64> Pellux_Processes(const QString& ini, const QString& folder = {});
// Asks every program that runs on the ini file to stop and waits for them; those still running after
// ms are killed.
void Stop_Pellux_Processes(const QString& ini, const QString& folder = {}, int ms = 10000);
