#pragma once
// The start-up warnings of the login form: a database log grown too large, and a machine that cannot
// read or show the installation's Hebrew texts.

void Check_Db_Log_Size();

// What Hebrew texts need on this machine: the windows-1255 converter for the files the office machines
// write, and a font with Hebrew letters. The system's language does not matter on Linux: texts are
// Unicode, and the code page is converted explicitly.
struct HebrewSupport {
    bool codePage = true;
    bool font = true;
};
HebrewSupport Machine_Hebrew_Support();
// Tells the user, in the installation's language, what is missing; nothing when nothing is.
void Check_System_Locale(const HebrewSupport& support = Machine_Hebrew_Support());
