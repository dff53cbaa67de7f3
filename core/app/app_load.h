#pragma once
// Application-level steps of the dispatch program: the load step with its schema upgrade, the runner
// of one SQL text, the launcher of the self-update script, and a few small routines many screens share.

#include "core/db/db_query.h"
#include "core/types/datetime.h"

#include <QString>

class QObject;
class TQZRZQQuery;

// Recognises the program by its application title and then upgrades the schema; another title gets a
// message and no upgrade.
void On_App_Load(QObject* owner);
// True in the head-office edition of the program, recognised by its application title.
bool Is_Head_Office_App();
// Adds what the newer releases need where it is missing: the LOAD round of the table definitions'
// upgrade marks. A failing statement is logged and the next one runs; running it again changes nothing.
void Update_Db_Schema(QObject* owner);

bool Is_Select_Text(const QString& sql);
// Runs one SQL text. A select comes back open (the caller frees it); anything else is executed and
// nullptr returned. Never throws: a failure gives status "Failed", the error text as message and an
// error-log line.
TQZRZQQuery* SQL_Query(QObject* owner, const QString& sql, QString& status, QString& message);

// Asks, then starts update.sh beside the program with the package address as its one argument and
// ends the program so the script can replace its files.
void Run_Updater(const QString& packageAddress, bool elevated);
// The same with the script looked for in the given folder.
void Run_Updater_In(const QString& programFolder, const QString& packageAddress, bool elevated);

// A date-time in the report date format (General/Rep_Desc_date_Format).
QString Rep_Date_Str(DateTime value);
QString Get_User_Full_Name(int userId);
// ((whole day number mod 100) + fraction of the day) x factor, to the nearest integer, halves to even.
qint64 Date_Time_Stamp_Number(double factor, double dateTime);
bool Can_Open_File(const QString& path);
