#pragma once
// The plant program's log routines: the ZOLT log (with an error-log line for a code above 0), the
// exchange folders it makes, and the settings dump.

#include <QString>

// A line in the ZOLT log, marked " SILENT" in a silent instance; with a code above 0 also in the
// error log.
void Log_Zolt(const QString& text, int code);

// True when the folder exists; otherwise creates it with its missing parents and returns false.
bool Ensure_Dir(const QString& folder);

// The settings dump file: GENERAL/INI_DUMP, or "c:\ZQ_INI_DUMP.TXT" when that is shorter than 4
// characters; through the installation's location mapping.
QString Ini_Dump_Path();
// Writes the time stamp and every setting this program has read ("file->[section]key=value", in the
// order of the ini file and then the shared ini) to the dump file. The value of a key whose name
// holds "PASS" is written as "****". Returns an empty text, or the message
// of the failure ("Error on INI log into: ...").
QString INI_DUMP();
