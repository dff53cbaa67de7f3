#pragma once
// The program's version text, shown in log headers and status bars: the program file's version,
// ", " and the date the settings were loaded.

#include "core/types/datetime.h"

#include <QString>

// "V major.minor.release.build" of a version of up to four dotted numbers (missing parts are 0);
// empty when the text is no such version.
QString Exe_Version_Of(const QString& numbers);
// The running program's version, as Exe_Version_Of gives it; false when it has none.
bool Get_Exe_Version(QString& text);

// Get_Exe_Version, ", " and the date as dd-mm-yyyy.
QString Version_Text_For(const QString& exeVersion, DateTime date);
// The version text of the running program today.
QString Build_Version_Text();

// The version text loaded with the dispatch settings, or built now when they are not loaded yet.
QString Version_Text();
void Set_Version_Text(const QString& text);
