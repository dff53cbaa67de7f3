#pragma once
// Installation settings: (section, key) entries of the ini file, read through a process-wide cache,
// with the shared ("public") ini as fallback and [%INI/section/key] references inside values.
// "*" is the universal "not set".

#include <QString>

// Works out the ini path from the command line; true when one argument was "/W".
bool Set_INI_File_Name();
QString Read_INI_Entry(const QString& section, const QString& key, const QString& fileName);
QString Get_INI(const QString& section, const QString& key);
QString Read_INI_Fresh(const QString& section, const QString& key);
int Get_INI_Int(const QString& section, const QString& key, int defaultValue, bool quiet);
bool Get_INI_Bool(const QString& section, const QString& key, bool defaultValue, bool quiet);
void Put_INI(const QString& section, const QString& key, const QString& value);

// The ini file in use (empty until the first read or write works it out).
QString Ini_File_Name();

// Adds an entry that came from the database (per-user and per-menu overrides): only for keys not
// cached yet, so a key read before the login keeps its file value.
void Add_INI_Override(const QString& section, const QString& key, const QString& value);

// Forgets the path and the cache, and the command line it was worked out from; for tests and for
// tools that switch installations. The list is as QCoreApplication::arguments() gives it (the
// program first); an empty list means the process's own arguments.
void Reset_INI(const QStringList& arguments = {});
