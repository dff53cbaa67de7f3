#pragma once
// The main log, tagged logs, the error log, and the message routines the whole system reports through.
//
// Log writes are serialised by one lock, so lines of worker threads never interleave. A failed write
// never raises to the caller: it shows its message and the line is lost. Messages are shown after the
// lock is released, since a sink may itself write to the log.

#include <QString>

class QDateTime;

// Error-log codes written by the core services.
enum LogCode : int {
    kLogPlainError = 0,
    kLogNoPoolConnection = 991,
    kLogDictionaryLoad = 8001,
    kLogDbCheck = 8003,
    kLogOutOfMemoryRestart = 8999,
};

void Write_Log(const QString& text, const QString& tag = QString());
// Whether Write_Log writes the lines of that tag anywhere: a caller that builds many lines for a tag
// asks first, so a plant without that log pays nothing for them.
bool Log_Tag_Written(const QString& tag);
void Log_Err(const QString& text, int code);
void Log_By_App(const QString& text, int code);
void Trim_Log_File(const QString& path);

void Show_Msg_And_Log(const QString& text);
void Show_Debug_Msg_Level(int level, const QString& text);
void Show_Debug_Msg(const QString& text);

// The debug mode of general/Debug_Mode: -1 off, 0 everything, n that level.
int Debug_Mode();
void Set_Debug_Mode(int mode);

// Reports a real out-of-memory condition of this process: logged with the restart code and the
// program replaced by a new instance (AppContext::exitService).
void Report_Out_Of_Memory(const QString& where);
// Runs AppContext::exitService; while the program has installed none, logs that and ends the process.
void Exit_Service_Or_End();

// The pieces of a log line, for callers that write log-like texts of their own.
// Characters below 32 and above 122 as "<code>", one per UTF-16 unit.
QString Log_Escape(const QString& text);
// The short date, " ", then h:m:s.ms without leading zeros (9:5:3.7).
QString Log_Time_Stamp(const QDateTime& at);
// The name a log line starts with: the text between "ZQ_" and ".EXE" of the upper-cased program path,
// else the application title.
QString Log_Program_Short_Name();
