#pragma once
// The start-up warnings of the login form: a database log grown too large, and a system language that
// is not Hebrew.

#include <QLocale>

void Check_Db_Log_Size();
void Check_System_Locale(const QLocale& locale = QLocale::system());
