/*
 * Makes the start-up decisions of the plant program and launches further instances of it. Settings
 * are copied from the ini wrappers into a PlantSettings, which the main cycle then reads through
 * Plant(). The launch path is a loop between processes: Timer_Launch_Calc calls StartService with
 * "2", Start_Service_Arguments puts that last, and Launch_Mode in the new process reads it back as
 * Silent. The unit and terminal functions query the plant's tables and return texts that explain
 * what is not served. Problems in launching an instance are logged here and not passed on to the
 * caller.
 */
#include "plant/plant_startup.h"

#include "core/db/db_statements.h"
#include "core/db/table_checks.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/program_restart.h"
#include "core/runtime/service_flags.h"
#include "core/runtime/settings.h"
#include "plant/zolt_log.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QThread>
#include <stdexcept>

namespace {
// The text as stored; empty when not set.
QString textOrEmpty(const IniString& setting) {
    return setting.isSet() ? setting.text() : QString();
}
} // namespace

// Only the last argument decides, so an earlier one, such as the first argument carried over by a
// restart, does not change the mode: "x 2" is Silent, "2 x" is Normal. The empty check must come
// first, because last() needs a non-empty list.
LaunchMode Launch_Mode(const QStringList& arguments) {
    if (arguments.isEmpty())
        return LaunchMode::Normal;
    if (arguments.last() == QLatin1String("1"))
        return LaunchMode::Restarted;
    if (arguments.last() == QLatin1String("2"))
        return LaunchMode::Silent;
    return LaunchMode::Normal;
}

bool Operator_Station() {
    return ini::concrete::operatorStation();
}

bool Station_Link_Type(int linkType) {
    return linkType == 1 || linkType == 2 || linkType == 3 || linkType == 10;
}

// Two names give two separate locks, so a station does not block the server, while a second
// program of the same kind meets the lock of the first.
QString Instance_Lock_Name(bool station) {
    return station ? QStringLiteral("PelluxStation") : QStringLiteral("Pellux");
}

bool Skips_Instance_Guard(const QStringList& arguments) {
    return Launch_Mode(arguments) != LaunchMode::Normal;
}

QString Second_Instance_Text() {
    return QStringLiteral("ZQ : הסרויס של המפעל כבר פתוח");
}

void Read_Plant_Settings(PlantSettings& s) {
    s.Weigh_Order = ini::general::weighOrder();
    s.file_trace = ini::concrete::traceImport();
    s.New_Inventory = ini::general::newInventory();
    const QString branch = ini::general::branch.text().trimmed();

    // An empty text fails toInt too, so a blank branch stops the reading here. The fields assigned
    // above have been changed by then, and those below keep their former values.
    bool ok = false;
    s.Local_Branch = branch.toInt(&ok);
    if (!ok)
        throw std::runtime_error(
            ("'" + branch + "' is not a valid integer value (GENERAL/Branch)").toStdString());
    s.P_Timer = ini::concrete::pTimer();
    // Only the first letter counts, in either case: "t" and "True" both switch simulation on.
    s.Simulation_Mode = ini::concrete::simulationMode().left(1).toUpper() == QLatin1String("T");
    s.Truck_Tracking_Mode = ini::concrete::truckTrackingMode();
    // The day number the main cycle stored at the end of its last completed tick; the daily step
    // compares today with it.
    s.P_Last_Cycle = DateTime(ini::concrete::pLastCycle());
    s.Local_Plant = ini::concrete::plant();
    s.Zolt_terminal = ini::concrete::batchTerminal();
    s.Kelvane_BU_type = ini::concrete::kelvaneBuType();
    s.Operator_Station = Operator_Station();
    s.Local_Dispatcher = ini::concrete::dispatcher();
    // The first two letters decide, in either case: "on" and "Online" count as online, "OFF" does
    // not.
    s.Online = ini::concrete::commType().left(2).toUpper() == QLatin1String("ON");

    s.LCLDIR = ini::ftp::lclDir().trimmed();
    s.RmtDirXmt = ini::ftp::rmtDirXmt().trimmed();
    s.RmtDirRcv = ini::ftp::rmtDirRcv().trimmed();
    s.Ftp_timeout = ini::ftp::timeout();
    s.Comm_Stat_File = textOrEmpty(ini::concrete::commStatFile);
    s.ZOLT_BATCH_OPERATION = ini::concrete::zoltBatchOperation();

    s.Order_Xml_E = ini::concrete::orderXmlE();
    s.Order_Xml_I = ini::concrete::orderXmlI();
    s.SDT_XML_E = ini::concrete::sdtXmlE();
    s.SD_XML_E = ini::concrete::sdXmlE();
    s.SD_XML_E_LOCAL_D = ini::concrete::sdXmlEL();
    // 0 stands for no definition of its own, so the general one is used; SD_XML_E must therefore
    // be read before this test.
    if (s.SD_XML_E_LOCAL_D == 0)
        s.SD_XML_E_LOCAL_D = s.SD_XML_E;
    s.SUP_SD_XML_E = ini::concrete::supSdXmlE();
    s.Samples_exp_tbl = ini::concrete::sampleXmlE();
    s.Cust_XML_E = ini::concrete::custXmlE();
    s.Walkin_Xml_e = ini::concrete::walkinXmlE();
    s.Site_Xml_E = ini::concrete::siteXmlE();
    s.CONTRACT_XML_E = ini::concrete::contractXmlE();
    s.Cust_XML_I = ini::concrete::custXmlI();
    s.comm_req_xml_e = ini::concrete::commReqXml();
    s.CONTRACT_XML_I = ini::concrete::contractXmlI();
    s.invoice_xml_e = ini::concrete::invoiceXmlE();
    s.Rcpt_xml_e = ini::concrete::rcptXmlE();
    // Falls back to the full receipt definition, which has to be read first.
    s.rcpt_xml_e_short = ini::concrete::rcptXmlEShort.valueOr(s.Rcpt_xml_e);
    s.truck_work_plan_exp_tbl = ini::concrete::twpXmlE();
    s.complaint_exp_tbl = ini::general::custComplaintExportXml();
    ini::concrete::sdXmlStockManual(); // read, and kept off
    s.SD_XML_STOCK_MANUAL = 0;
    s.Comm_Interval = ini::ftp::interval();
}

// The difference is rounded to milliseconds before the division cuts it to whole seconds. Without
// that, 60 seconds held as a fraction of a day could come out just below 60 and be cut to 59. A
// gap of 90.7 seconds gives 90.
int Ftp_Comm_Counter(DateTime lastComm, DateTime now) {
    const double days = now.days() - lastComm.days();
    if (days > 1)
        return 1000;
    return int(qRound64(days * 86400000.0) / 1000);
}

void Read_Ftp_Settings(PlantSettings& s, DateTime now) {
    s.Comm_Interval = ini::ftp::interval();
    // With the transfer off, the counter, account, host and watchdog fields keep the values they
    // had.
    if (s.Comm_Interval < 1)
        return;
    s.ftp_comm_counter = Ftp_Comm_Counter(DateTime(ini::ftp::lastComm()), now);
    s.FtpGetPut_Username = ini::ftp::user();
    s.FtpGetPut_Password = ini::ftp::pass();
    s.FtpGetPut_Host = ini::ftp::hostIp();
    s.FtpGetPut_Port = ini::ftp::port();
    s.Ftp_Passive_mode = ini::ftp::passiveMode();
    s.ftp_wdog_time_out = ini::ftp::wdogTimeOut();
}

bool Prepare_Exchange_Folders(const QString& lcldir) {
    for (const char* sub : {"RCV", "XMT", "TRC"}) {
        const QString folder = lcldir + QStringLiteral("\\") + QLatin1String(sub);
        // A true result means there is nothing to report for this folder; otherwise the lines
        // below log it to both the main log and the transfer's log.
        if (Ensure_Dir(folder))
            continue;
        // Named as it is on this system, where it was made. A folder made here (at every new
        // installation's first start) is no error: the main log keeps it.
        const QString text = QStringLiteral("Folder ") + QDir::cleanPath(Local_Path(folder)) +
                             QStringLiteral(" was missing and has been created.");
        Write_Log(text);
        Write_Log(text, QStringLiteral("ZOLT_FTP"));
    }
    const QString temp = lcldir + QStringLiteral("\\Rcv\\QZR_ftp.tmp");
    const QString local = Local_Path(temp);
    // The removal is tried only when the file exists, so a missing file counts as success.
    if (!QFile::exists(local) || QFile::remove(local))
        return true;
    Log_Zolt(QStringLiteral("Failed to delete :") + temp, 3);
    return false;
}

// Only the first of the old arguments is carried over, so the mode of the running instance is not
// handed on. With "a 1" as the old arguments and "2" as param1, the new ones are "a 2". A
// non-empty param2 goes last and is then what Launch_Mode looks at.
QStringList Start_Service_Arguments(const QStringList& programArguments, const QString& param1,
                                    const QString& param2) {
    QStringList args;
    if (!programArguments.isEmpty())
        args << programArguments.first();
    args << param1;
    if (!param2.isEmpty())
        args << param2;
    return args;
}

void Start_Service(const QString& param1, const QString& param2) {
    Write_Log(QStringLiteral("Starting Service : ") + param1 + QStringLiteral(", ") + param2,
              QStringLiteral("ZOLT"));
    // Blocks the calling thread for the whole pause, so a caller on the main thread handles no
    // events meanwhile.
    QThread::msleep(3000);
    const QStringList args = Start_Service_Arguments(Plant().arguments, param1, param2);
    try {
        // A result of 0 or less and an exception are both failures; either is only logged, so the
        // caller cannot tell them from a successful start.
        if (Start_Program_Again(args) <= 0)
            Log_Zolt(
                QStringLiteral("StartService failed. ShellExecute=%1 (params=%2)").arg(0).arg(args.join(' ')),
                1);
    } catch (const std::exception& e) {
        Log_Zolt(QStringLiteral("StartService error : ") + QString::fromLocal8Bit(e.what()), 1);
    }
}

void StartService(const QString& param1, const QString& param2) {
    if (Plant().startService)
        Plant().startService(param1, param2);
    else
        Start_Service(param1, param2);
}

int Served_Batch_Terminal(int configured, int plant, QString& why) {
    // Cleared first, so a text left by an earlier call cannot stand beside a valid terminal.
    why.clear();
    if (configured >= 1)
        return configured;
    // Tested before the query, so that an unset plant gets its own explanation instead of being
    // reported as a plant without terminals.
    if (plant == 0) {
        why = QStringLiteral("CONCRETE/Plant is 0: enter the plant in the System Tree (with several plants, "
                             "set the key), then start Pellux again");
        return 0;
    }
    // Numbers of 0 and below are left out, because 0 is this function's answer for no terminal.
    auto q = Open_Sql(QStringLiteral("select BTT_NUMBER from XQ_BATCH_TERMINALS where BTT_PLANT = :P and "
                                     "BTT_NUMBER > 0 order by BTT_NUMBER"),
                      {{"P", plant}});
    QStringList terminals;
    for (; !q->Eof(); q->Next())
        terminals << QString::number(q->Fields(0).AsInteger());
    // One terminal leaves no doubt and is taken. With terminals 1 and 2 the choice is left to the
    // setting: the result is 0 and the text lists "1, 2".
    if (terminals.size() == 1)
        return terminals.first().toInt();
    why = terminals.isEmpty()
              ? QStringLiteral("plant %1 has no batch terminal: add one in the System Tree").arg(plant)
              : QStringLiteral("plant %1 has the batch terminals %2: set CONCRETE/BATCH_TERMINAL to this "
                               "server's")
                    .arg(plant)
                    .arg(terminals.join(QStringLiteral(", ")));
    return 0;
}

namespace {
constexpr int kDatabaseLink = 11;

QString numbersText(const QList<int>& list) {
    QStringList texts;
    for (int n : list)
        texts << QString::number(n);
    return texts.join(QStringLiteral(", "));
}

// "Batch unit 5 is " or "Batch units 1, 2 are ", and the rest of the line by number.
QString unitsLine(const QList<int>& units, const QString& one, const QString& several) {
    return units.size() == 1 ? QStringLiteral("Batch unit %1 is ").arg(units.first()) + one
                             : QStringLiteral("Batch units %1 are ").arg(numbersText(units)) + several;
}
} // namespace

// Sorts the units not in accounted into two kinds. Those with an unusable type get a line each, in
// order of unit number; the rest are collected and share one closing line. An empty result means
// there is nothing to explain.
QStringList Units_Left_Out(int plant, bool station, int servedType, const QList<int>& accounted) {
    auto q = Open_Sql(QStringLiteral("select BTU_NUMBER, BTU_PRODUCTION_TYPE from XQ_BATCH_UNITS where "
                                     "BTU_PLANT = :P order by BTU_NUMBER"),
                      {{"P", plant}});
    QStringList lines;
    QList<int> others;
    // Serves as a sorted set, the bool being unused: units 4, 7 and 9 with types 3, 1 and 3 are
    // listed as types "1, 3".
    QMap<int, bool> otherTypes;
    for (; !q->Eof(); q->Next()) {
        const int unit = int(q->Fields(0).AsInteger());
        const int type = int(q->Fields(1).AsInteger());
        if (accounted.contains(unit))
            continue;
        // Tested before the link types because 0 is not one of them either, and a unit without a
        // type needs its own advice.
        if (type == 0) {
            lines << QStringLiteral("Batch unit %1 is not served: it has no production type (its Details in "
                                    "the System Tree)")
                         .arg(unit);
        } else if (!Station_Link_Type(type) && type != kDatabaseLink && (station || type != servedType)) {
            lines << QStringLiteral(
                         "Batch unit %1 is not served: its production type %2 names no link (1, 2, 3, "
                         "10, 11)")
                         .arg(unit)
                         .arg(type);
        } else {
            others << unit;
            otherTypes.insert(type, true);
        }
    }
    if (others.isEmpty())
        return lines;
    if (station) {
        lines << unitsLine(others,
                           QStringLiteral("left to the plant server: it is linked through the database "
                                          "(production type 11)"),
                           QStringLiteral("left to the plant server: they are linked through the database "
                                          "(production type 11)"));
    } else {
        const QString types = numbersText(otherTypes.keys());
        const QString server =
            QStringLiteral(" not this server's %1 (CONCRETE/KELVANE_BU_TYPE)").arg(servedType);
        lines << unitsLine(
            others, QStringLiteral("left to other programs: its production type (%1) is").arg(types) + server,
            QStringLiteral("left to other programs: their production types (%1) are").arg(types) + server);
    }
    return lines;
}

// Works in two stages: without the batch line the flag goes false and the column is not looked up;
// with it, the presence of TCA_CUST_CODE decides. Flag and text are set together, so the line
// returned matches the state the program runs with.
QString Check_Tech_Add_Site() {
    if (!Batch_Line_Exists(1052, 7068)) {
        appContext().Tech_Add_Site_Installed = false;
        return QStringLiteral("SiteForTechAdd need manual Installation !");
    }
    appContext().Tech_Add_Site_Installed =
        Fields_Exist(QStringLiteral("XQ_TECH_ADD"), QStringLiteral("TCA_CUST_CODE"));
    return appContext().Tech_Add_Site_Installed ? QStringLiteral("SiteForTechAdd Installed")
                                                : QStringLiteral("SiteForTechAdd NOT Installed");
}

bool Timer_Launch_Calc() {
    try {
        // A setting of two or more characters asks for a test mail and takes precedence over the
        // calculation. Returning false stops the launcher, so that the next tick does not start
        // another instance.
        if (ini::general::testMail().size() >= 2) {
            Log_Zolt(QStringLiteral("Zolt Started for testing mail"), 0);
            StartService(QStringLiteral("2"), QString());
            return false;
        }
        const QDateTime now = appContext().clock().now();
        // Every tick outside the calculation hour lowers the flag, which arms the launch for the
        // next time that hour comes.
        if (now.time().hour() != Plant().Calc_Hour) {
            Plant().Calc_Launched_This_Hour = false;
            return true;
        }
        if (Plant().Calc_Launched_This_Hour)
            return true;
        // Raised before the query and the start, so a failure in either is not tried again on each
        // remaining tick of the hour.
        Plant().Calc_Launched_This_Hour = true;
        // The flag lives only in memory, so a program restarted within the hour would launch
        // again; the table shows whether a calculation is already there. 0.05 days are 72 minutes:
        // at 16:10 the rows from 14:58 on count.
        auto q = Open_Sql(QStringLiteral("select TMU_ID from XQ_TEMP_MAT_USE where TMU_REQUESTED_BY = 1"
                                         " and TMU_FROM_DATETIME >= :FROM"),
                          {{"FROM", DateTime::fromQDateTime(now).addDays(-0.05).days()}});
        if (q->Eof()) {
            Log_Zolt(QStringLiteral("Zolt Started for calculation"), 0);
            StartService(QStringLiteral("2"), QString());
        } else {
            Log_Zolt(QStringLiteral("TimerLaunchCalcTimer : found calculations !! "), 0);
        }
    } catch (const std::exception& e) {
        // The error ends only this tick; the true below keeps the launcher running.
        Log_Zolt(QStringLiteral("TimerLaunchCalcTimer error : ") + QString::fromLocal8Bit(e.what()), 1050);
    }
    return true;
}
