/*
 * Answers settings calls without a file: text reads give "*", the "not set" mark, typed reads give
 * back the caller's default, and writes and overrides keep nothing, so callers run on their
 * defaults.
 */
#include "core/ini.h"
// Placeholder until the ini reader lands.
bool Set_INI_File_Name() { return false; }
QString Read_INI_Entry(const QString&, const QString&, const QString&) { return "*"; }
QString Get_INI(const QString&, const QString&) { return "*"; }
QString Read_INI_Fresh(const QString&, const QString&) { return "*"; }
int Get_INI_Int(const QString&, const QString&, int d, bool) { return d; }
bool Get_INI_Bool(const QString&, const QString&, bool d, bool) { return d; }
void Put_INI(const QString&, const QString&, const QString&) {}
QString Ini_File_Name() { return {}; }
void Add_INI_Override(const QString&, const QString&, const QString&) {}
void Reset_INI(const QStringList&) {}
