#pragma once
// The plant program's start-up decisions: the launch mode of its command line, the settings of its
// initialisation, the head-office transfer's counters, the arguments of a restart, and the launch of
// the daily calculator in a silent instance.

#include "core/runtime/settings.h"
#include "core/types/datetime.h"
#include "plant/plant_context.h"

#include <QString>
#include <QStringList>

enum class LaunchMode { Normal, Restarted, Silent };

namespace ini::concrete {
// "T": this Pellux is the plant's operator station, not its server.
inline constexpr IniFlag operatorStation{"CONCRETE", "OPERATOR_STATION", false};
} // namespace ini::concrete

// The operator's station builds its plant's units whose loads start from the unit's tab (those linked
// to their controller by messages or files) in operator mode, and runs none of the server's steps; the
// server serves the units of its configured type unattended.
bool Operator_Station();
bool Station_Link_Type(int linkType);
// The single-instance lock's name: a station and the server may run on one installation.
QString Instance_Lock_Name(bool station);

// By the last parameter: "1" restarted by Pellux itself, "2" the silent calculator or mail test.
LaunchMode Launch_Mode(const QStringList& arguments);
// A restarted or silent instance starts beside a running one; any other start is refused by it.
bool Skips_Instance_Guard(const QStringList& arguments);
// The refused start's text.
QString Second_Instance_Text();

// Reads the settings of the initialisation down to the dispatcher and the online flag, then the
// exchange folders, the transfer's time-out, the status file, the batch operation and the XML
// definitions. Throws std::runtime_error when GENERAL/Branch is not an integer.
void Read_Plant_Settings(PlantSettings& s);
// The head-office transfer's settings, read only when Interval is at least 1: the counter from the
// last exchange, the account and host, passive mode and the watchdog.
void Read_Ftp_Settings(PlantSettings& s, DateTime now);
// Whole seconds since the last exchange when that is at most one day ago, else 1000.
int Ftp_Comm_Counter(DateTime lastComm, DateTime now);

// Makes the exchange folders (RCV, XMT, TRC below LCLDIR), logging each one that was missing, and
// deletes the transfer's temporary file. False when that file cannot be deleted: the program must
// restart.
bool Prepare_Exchange_Folders(const QString& lcldir);

// The arguments of a new instance: the program's first argument when it has any, then param1 and,
// when not empty, param2; so the new instance's last argument is param1.
QStringList Start_Service_Arguments(const QStringList& programArguments, const QString& param1,
                                    const QString& param2);
// Starts a new instance of this program after a pause of 3 seconds, detached, where this one was started
// (so a relative ini path names the same file); a failure is logged.
void Start_Service(const QString& param1, const QString& param2);
// The plant context's starter when one is installed, else Start_Service.
void StartService(const QString& param1, const QString& param2);

// The batch terminal this server's units serve: CONCRETE/BATCH_TERMINAL when set (1 or more), else
// the plant's own terminal when it has exactly one. 0 when there is none to take; `why` then says what
// is missing, for the log and the main form.
int Served_Batch_Terminal(int configured, int plant, QString& why);

// The plant's units this program does not build and why, for the main tab and the log: no production
// type, a type that names no link, or another program's type (a station's link types for a server, the
// database link for a station), those of another program in one line. accounted holds the units already
// built or named (driven by another program, beyond the tabs there are).
QStringList Units_Left_Out(int plant, bool station, int servedType, const QList<int>& accounted);

// Whether technical additions are kept per site; sets the application context's flag and returns the
// line that says so.
QString Check_Tech_Add_Site();

// One tick of the silent instance's launcher; false when the launcher should stop (the test mail has
// been launched).
bool Timer_Launch_Calc();
