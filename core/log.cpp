/*
 * Passes user messages to the sink of the application context; Show_Msg_And_Log goes through
 * Show_Msg, so both end in the same sink call. The debug mode reads as -1, off.
 */
#include "core/log.h"
#include "core/app_context.h"
// Placeholder until the log writer lands.
void Write_Log(const QString&, const QString&) {}
void Log_Err(const QString&, int) {}
void Log_By_App(const QString&, int) {}
void Trim_Log_File(const QString&) {}
void Show_Msg(const QString& text) { appContext().sink().message(text); }
void Show_Msg_And_Log(const QString& text) { Show_Msg(text); }
void Show_Debug_Msg_Level(int, const QString&) {}
void Show_Debug_Msg(const QString&) {}
void Show_Debug_Qry(TQZRZQQuery*) {}
int Debug_Mode() { return -1; }
void Set_Debug_Mode(int) {}
void Report_Out_Of_Memory(const QString&) {}
