#pragma once
// The main log, tagged logs, the error log, and the message routines every Part reports through.

#include <QString>

class TQZRZQQuery;

// Error-log codes written by the core services.
enum LogCode : int {
    kLogPlainError = 0,
    kLogNoPoolConnection = 991,
    kLogDictionaryLoad = 8001,
    kLogDbCheck = 8003,
    kLogOutOfMemoryRestart = 8999,
};

void Write_Log(const QString& text, const QString& tag = QString());
void Log_Err(const QString& text, int code);
void Log_By_App(const QString& text, int code);
void Trim_Log_File(const QString& path);

void Show_Msg(const QString& text);
void Show_Msg_And_Log(const QString& text);
void Show_Debug_Msg_Level(int level, const QString& text);
void Show_Debug_Msg(const QString& text);
void Show_Debug_Qry(TQZRZQQuery* query);

// The debug mode of general/Debug_Mode: -1 off, 0 everything, n that level.
int Debug_Mode();
void Set_Debug_Mode(int mode);

// Reports a real out-of-memory condition of this process: logged with the restart code and the
// program replaced by a new instance.
void Report_Out_Of_Memory(const QString& where);
