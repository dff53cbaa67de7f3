#include "plant/plant_startup.h"

#include "core/db/db_statements.h"
#include "core/db/table_checks.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/program_restart.h"
#include "core/runtime/service_flags.h"
#include "core/runtime/settings.h"
#include "plant/zolt_log.h"
#include "platform/paths.h"

#include <QFile>
#include <QThread>
#include <stdexcept>

namespace {
const QString kConcrete = QStringLiteral("CONCRETE");
const QString kGeneral = QStringLiteral("GENERAL");
const QString kFtp = QStringLiteral("XJT_FTP");

int iniInt(const QString& section, const char* key, int defaultValue) {
    return Get_INI_Int(section, QLatin1String(key), defaultValue, true);
}
bool iniBool(const QString& section, const char* key, bool defaultValue) {
    return Get_INI_Bool(section, QLatin1String(key), defaultValue, true);
}
QString iniText(const QString& section, const char* key) {
    const QString v = Get_INI(section, QLatin1String(key));
    return v == QLatin1String("*") ? QString() : v;
}
// A day number as the ini keeps it; "*" and junk read as 0.
DateTime iniDateTime(const QString& section, const char* key) {
    bool ok = false;
    const double d =
        iniText(section, key).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return DateTime(ok ? d : 0);
}
} // namespace

LaunchMode Launch_Mode(const QStringList& arguments) {
    if (arguments.isEmpty())
        return LaunchMode::Normal;
    if (arguments.last() == QLatin1String("1"))
        return LaunchMode::Restarted;
    if (arguments.last() == QLatin1String("2"))
        return LaunchMode::Silent;
    return LaunchMode::Normal;
}

bool Skips_Instance_Guard(const QStringList& arguments) {
    return !arguments.isEmpty() && arguments.last().size() == 1;
}

QString Second_Instance_Text() {
    return QStringLiteral("ZQ : הסרויס של המפעל כבר פתוח");
}

void Read_Plant_Settings(PlantSettings& s) {
    s.Weigh_Order = iniBool(kGeneral, "WEIGH_ORDER", false);
    s.file_trace = iniBool(kConcrete, "TRACE_IMPORT", false);
    s.New_Inventory = iniBool(kGeneral, "NEW_INVENTORY", true);
    const QString branch = ini::general::branch.text().trimmed();

    bool ok = false;
    s.Local_Branch = branch.toInt(&ok);
    if (!ok)
        throw std::runtime_error(
            ("'" + branch + "' is not a valid integer value (GENERAL/Branch)").toStdString());
    s.P_Timer = iniInt(kConcrete, "P_Timer", 1000);
    s.Simulation_Mode = iniText(kConcrete, "SIMULATION_MODE").left(1).toUpper() == QLatin1String("T");
    s.Truck_Tracking_Mode = iniInt(kConcrete, "TRUCK_TRACKING_MODE", 0);
    s.P_Last_Cycle = iniDateTime(kConcrete, "P_Last_Cycle");
    s.Local_Plant = ini::concrete::plant();
    s.Zolt_terminal = iniInt(kConcrete, "BATCH_TERMINAL", 0);
    s.Kelvane_BU_type = iniInt(kConcrete, "KELVANE_BU_TYPE", 11);
    s.Local_Dispatcher = iniInt(kConcrete, "Dispatcher", 0);
    s.Online = iniText(kConcrete, "Comm_Type").left(2).toUpper() == QLatin1String("ON");

    s.LCLDIR = iniText(kFtp, "LCLDIR").trimmed();
    s.RmtDirXmt = iniText(kFtp, "RmtDirXmt").trimmed();
    s.RmtDirRcv = iniText(kFtp, "RmtDirRcv").trimmed();
    s.Ftp_timeout = iniInt(kFtp, "TIMEOUT", 5000);
    s.Comm_Stat_File = iniText(kConcrete, "Comm_Stat_File");
    s.ZOLT_BATCH_OPERATION = iniInt(kConcrete, "ZOLT_BATCH_OPERATION", -1);

    s.Order_Xml_E = iniInt(kConcrete, "Order_Xml_E", 0);
    s.Order_Xml_I = iniInt(kConcrete, "Order_Xml_I", 0);
    s.SDT_XML_E = iniInt(kConcrete, "SDT_Xml_E", 0);
    s.SD_XML_E = iniInt(kConcrete, "SD_Xml_E", 0);
    s.SD_XML_E_LOCAL_D = iniInt(kConcrete, "SD_Xml_E_L", 0);
    if (s.SD_XML_E_LOCAL_D == 0)
        s.SD_XML_E_LOCAL_D = s.SD_XML_E;
    s.SUP_SD_XML_E = iniInt(kConcrete, "SUP_SD_XML_E", 0);
    s.Samples_exp_tbl = iniInt(kConcrete, "SAMPLE_XML_E", 0);
    s.Cust_XML_E = iniInt(kConcrete, "Cust_XML_E", 0);
    s.Walkin_Xml_e = iniInt(kConcrete, "Walkin_XML_E", 0);
    s.Site_Xml_E = iniInt(kConcrete, "Site_XML_E", 0);
    s.CONTRACT_XML_E = iniInt(kConcrete, "CONTRACT_XML_E", 0);
    s.Cust_XML_I = iniInt(kConcrete, "Cust_XML_I", 0);
    s.comm_req_xml_e = iniInt(kConcrete, "COMM_REQ_XML", 0);
    s.CONTRACT_XML_I = iniInt(kConcrete, "CONTRACT_XML_I", 0);
    s.invoice_xml_e = iniInt(kConcrete, "Invoice_XML_E", 0);
    s.Rcpt_xml_e = iniInt(kConcrete, "Rcpt_XML_E", 0);
    s.rcpt_xml_e_short = iniInt(kConcrete, "Rcpt_XML_E_Short", s.Rcpt_xml_e);
    s.truck_work_plan_exp_tbl = iniInt(kConcrete, "TWP_XML_E", 0);
    s.complaint_exp_tbl = iniInt(kGeneral, "CUST_COMPLAINT_EXPORT_XML", 0);
    iniInt(kConcrete, "SD_XML_STOCK_MANUAL", 0); // read, and kept off
    s.SD_XML_STOCK_MANUAL = 0;
    s.Comm_Interval = iniInt(kFtp, "Interval", 0);
}

int Ftp_Comm_Counter(DateTime lastComm, DateTime now) {
    const double days = now.days() - lastComm.days();
    if (days > 1)
        return 1000;
    return int(qRound64(days * 86400000.0) / 1000);
}

void Read_Ftp_Settings(PlantSettings& s, DateTime now) {
    s.Comm_Interval = iniInt(kFtp, "Interval", 0);
    if (s.Comm_Interval < 1)
        return;
    s.ftp_comm_counter = Ftp_Comm_Counter(iniDateTime(kFtp, "Last_comm"), now);
    s.FtpGetPut_Username = iniText(kFtp, "User");
    s.FtpGetPut_Password = iniText(kFtp, "Pass");
    s.FtpGetPut_Host = iniText(kFtp, "Host_IP");
    s.FtpGetPut_Port = iniInt(kFtp, "PORT", 0);
    s.Ftp_Passive_mode = iniBool(kFtp, "Passive_mode", false);
    s.ftp_wdog_time_out = iniInt(kFtp, "WDOG_TIME_OUT", 30);
}

bool Prepare_Exchange_Folders(const QString& lcldir) {
    for (const char* sub : {"RCV", "XMT", "TRC"}) {
        if (Ensure_Dir(lcldir + QStringLiteral("\\") + QLatin1String(sub)))
            continue;
        const QString text = QStringLiteral("Folder ") + lcldir + QStringLiteral("\\") + QLatin1String(sub) +
                             QStringLiteral(" was missing and has been created.");
        Log_Err(text, 2005);
        Write_Log(text, QStringLiteral("ZOLT_FTP"));
    }
    const QString temp = lcldir + QStringLiteral("\\Rcv\\QZR_ftp.tmp");
    const QString local = Local_Path(temp);
    if (!QFile::exists(local) || QFile::remove(local))
        return true;
    Log_Zolt(QStringLiteral("Failed to delete :") + temp, 3);
    return false;
}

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
    QThread::msleep(3000);
    const QStringList args = Start_Service_Arguments(Plant().arguments, param1, param2);
    try {
        if (Run_Program_Args(appContext().programFilePath(), args) <= 0)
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
        if (iniText(kGeneral, "TestMail").size() >= 2) {
            Log_Zolt(QStringLiteral("Zolt Started for testing mail"), 0);
            StartService(QStringLiteral("2"), QString());
            return false;
        }
        const QDateTime now = appContext().clock().now();
        if (now.time().hour() != Plant().Calc_Hour) {
            Plant().Calc_Launched_This_Hour = false;
            return true;
        }
        if (Plant().Calc_Launched_This_Hour)
            return true;
        Plant().Calc_Launched_This_Hour = true;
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
        Log_Zolt(QStringLiteral("TimerLaunchCalcTimer error : ") + QString::fromLocal8Bit(e.what()), 1050);
    }
    return true;
}
