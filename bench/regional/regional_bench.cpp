// One database server for a region: a company of N plants and M offices on one database, each plant's
// real plant server (Pellux, offscreen) on an installation of its own, each office a process of this
// program that saves orders and load requests through the office's save routines and refreshes its
// board, and this process as every plant's database-linked controller. A bounded run, then what it
// did: each plant's load -> docket times beside a run of one plant and one office, the board refresh
// beside the same offices' refreshes on the idle server (no plant server running, no loads saved), loads,
// dockets lost or doubled, counter gaps, doubled stock rows, the errors in every log and the connections each
// program held.
//
//   regional_bench [--plants N] [--clients M] [--seconds S] [--kill K] [--no-baseline]
//                  [--load-every S] [--refresh-every S] [--keep]
//
// On the PostgreSQL server of SOVRANE_TEST_PG (bench/regional/run.sh starts a private one), else on
// one SQLite file. Exits 1 when a load was lost or doubled, a counter has a gap, a stock row is
// doubled, a deadlock was logged or nothing was built; the speed goals are printed, not enforced.

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/money/customer_debt.h"
#include "core/orders/order_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "dispatch/board/board_data.h"
#include "orders/entry/order_save.h"
#include "orders/requests/load_request_entry.h"
#include "orders/requests/load_request_save.h"
#include "testsupport/bench_db.h"
#include "testsupport/pellux_process.h"
#include "testsupport/pg_server.h"
#include "testsupport/value_lines.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <signal.h>

namespace {

// Every line the office processes wrote to their output files, with its words.
void forEachOfficeLine(const std::vector<QString>& files,
                       const std::function<void(const QString&, const QStringList&)>& take) {
    // Files that cannot be opened are passed over, so an office that never created its output adds
    // no lines and stops nothing.
    for (const QString& file : files) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // Empty lines are dropped before the split into words, so the callback is handed at least
        // one word and may read the first without checking the size.
        for (const QString& line :
             QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            take(line, line.split(QLatin1Char(' ')));
    }
}

constexpr int kUnit = 5; // each plant's database-linked unit and its terminal
constexpr int kFirstPlant = 11;
constexpr int kCompanyRow = 1;
constexpr int kMasterDispatcher = 1;
constexpr int kZone = 1;
constexpr int kContract = 40;
constexpr int kTrucks = 4;
constexpr int kTemplateOrder = 1; // each plant's standing order, which every new order copies
constexpr double kLoadQnt = 8;
constexpr double kPrice = 95.50;
const QString kItem = QStringLiteral("B30");
const QString kSourceRoot = QStringLiteral(SOVRANE_SOURCE_ROOT);

// Each plant's own dispatcher has the plant's number; its customer and trucks are numbered from it.
int plantAt(int index) {
    // Index 0 is plant 11 and index 19 is plant 30. Loops count from 0, while rows, ini files and
    // dispatchers carry the plant number.
    return kFirstPlant + index;
}
int customerOf(int plant) {
    return 3000 + plant;
}
// Plant 11's second truck is 1102. The numbers of two plants cannot meet as long as a plant has
// fewer than 100 trucks.
int truckOf(int plant, int n) {
    return plant * 100 + n;
}

// Wall-clock time, because a load's saved time is taken in an office process and its docket time
// in this one, and the two are subtracted. A QElapsedTimer serves only for spans within one
// process.
qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

// The values here are also the command line's defaults: main passes each one as the fallback for
// its own option.
struct Options {
    int plants = 20;
    int clients = 50;
    double seconds = 300;
    int kill = 0; // plant servers killed with SIGKILL mid-run and started again
    bool baseline = true;
    double loadEvery = 20;   // seconds between one office's loads, on average
    double refreshEvery = 3; // seconds between one office's board refreshes
    bool keep = false;       // keep the installations' folders
};

// ---------------------------------------------------------------- the company

void putShared() {
    Insert_Row(
        "XQ_BR_PL",
        {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_COMPANY_CODE", "B_P_ROUND_RULE", "B_P_ROUND_FACTOR"},
        {kCompanyRow, "Company", "T", kCompanyRow, "R", 0.01});
    // The master dispatcher belongs to no single plant, hence plant 0. The plants' dispatchers
    // added by putPlant name this one as their master, and saveLoad gives it as the regional
    // dispatcher.
    Put_Value_Line(3208, kMasterDispatcher, "Main dispatcher",
                   {{"MASTER_DISPATCHER", kMasterDispatcher}, {"ZONE", kZone}, {"Plant", 0}});
    Put_Tax_Code_Line(1, 170000);
    Put_Value_Line(106, 30, "30 days", {{"Days", 30}});
    Put_Value_Line(102, 1, "Active", {{"OK", true}, {"EXCEED_MAX_CREDIT", false}});
    Put_Value_Line(3210, 1, "Active", {{"ACTIVE", true}});
    Put_Value_Line(104, 1, "Active", {{"OK", true}});
    Put_Value_Line(3005, 1, "Active", {{"ACTIVE", true}});
    Put_Value_Line(3220, 10, "Active", {{"SUPPLY", true}, {"ACTIVE", true}});
    Put_Value_Line(3214, 0, "Default", {{"SETUP_TIME", 0}, {"UNIT_POURING_TIME", 0}});
    Put_Value_Line(3100, 0, "No grading", {{"SCREENS_TBL", 0}, {"DESIGN", ""}});
    // Only the first pair spells out its type; the list's element type is deduced from it and the
    // shorter braces are converted to match.
    for (const auto& [line, name] : {std::pair{1, "Aggregates"}, {2, "Cement"}, {3, "Water"}})
        Put_Value_Line(3570, line, name, {});
    struct Material {
        int code, group, channel, logical;
        const char* name;
    };
    for (const Material& m : {Material{1, 2, 2, 1, "Cement"}, Material{2, 1, 1, 1, "Sand"},
                              Material{3, 1, 1, 2, "Gravel"}, Material{4, 3, 3, 1, "Water"}})
        Insert_Row("XQ_RAW_MAT",
                   {"RM_CODE", "RM_DESCRIPTION", "RM_IN_SILO", "RM_IS_WEIGHED", "RM_EXIT_WEIGH",
                    "RM_ITEM_CODE", "RM_GROUP", "RM_USAGE_UNIT", "RM_MIX_UNIT", "RM_STOCK_UNIT"},
                   {m.code, m.name, "T", "T", "F", QStringLiteral("RM%1").arg(m.code), m.group, 4, 4, 4});
    Insert_Row("XQ_ITEMS",
               {"ITEM_CODE", "DESCRIPTION", "ITM_WEIGH_ON_EXIT", "ITM_PRODUCTION_CODE", "ITM_WEIGH_ON_ENTRY",
                "ITM_TAX_CODE", "UN_TAXED", "ITM_TRNS_GRP_C"},
               {kItem, "Concrete B30", "F", 1, "F", 0, "F", 0});
    Insert_Row("XQ_BATCH_BOOKS", {"BBK_NO", "BBK_GRADE_TYPE"}, {1, 0});
    // Dated ten days back, so the mix version is already in force when the first load asks for it.
    const double activeFrom = Now().addDays(-10).days();
    Insert_Row("XQ_BBK_MIX_TICKETS",
               {"BBM_BOOK_NO", "BBM_CUST_CODE", "BBM_SITE_NUMBER", "BBM_ITEM_CODE", "BBM_PLANT",
                "BBM_BATCH_UNIT", "BBM_VER_NO", "BBM_ACTIVE_DATE", "BBM_BASE_ITEM", "BBM_WEIGH_ORDER",
                "BBM_GRD_SPEC"},
               {1, 0, 0, kItem, 0, 0, 1, activeFrom, "", 0, 0});
    // The component rows repeat the ticket's key: book 1, customer 0, site 0, the item, plant 0,
    // unit 0 and version 1. If one of these changes in only one of the two places, the ticket no
    // longer has its four components.
    for (const auto& [rm, qnt] : {std::pair{1, 300.0}, {2, 800.0}, {3, 1000.0}, {4, 150.0}})
        Insert_Row("XQ_BBK_MIX_COMP",
                   {"BBC_BOOK_NO", "BBC_CUST_CODE", "BBC_SITE_NUMBER", "BBC_ITEM_CODE", "BBC_PLANT",
                    "BBC_BATCH_UNIT", "BBC_VER_NO", "BBC_RM_CODE", "BBC_MOD_BOOK", "BBC_QNT"},
                   {1, 0, 0, kItem, 0, 0, 1, rm, 0, qnt});
    Insert_Row("XQ_BATCH_BOOK_ITEMS",
               {"BBI_BOOK_NO", "BBI_ITEM_CODE", "BBI_CUST_CODE", "BBI_SITE_NUMBER", "BBI_PLANT",
                "BBI_BATCH_UNIT", "BBI_STATUS"},
               {1, kItem, 0, 0, 0, 0, 1});
    // The one contract of the whole company: putPlant sets it on each customer's site and saveLoad
    // on each new order.
    Insert_Row("XQ_CONTRACTS",
               {"CTR_NUMBER", "CTR_STATUS", "CTR_ALLOW_SUP_NO_PRICE", "CTR_PRICE_INCLUDE_VAT"},
               {kContract, 1, "T", "F"});
}

// One plant as its installation holds it: its row, dispatcher, database-linked unit with four silos,
// trucks at the plant, a customer with a site, and a standing order in the dispatcher's queue.
void putPlant(int plant) {
    Insert_Row("XQ_BR_PL",
               {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_COMPANY_CODE", "B_P_ZONE", "B_P_CLEAN_OUT_TIME",
                "B_P_PERIOD_DEF_ID", "B_P_AUTHORIZED_DEALED"},
               {plant, QStringLiteral("Plant %1").arg(plant), "F", kCompanyRow, kZone, 120, 0, 1});
    Put_Value_Line(3208, plant, QStringLiteral("Dispatcher %1").arg(plant),
                   {{"MASTER_DISPATCHER", kMasterDispatcher}, {"ZONE", kZone}, {"Plant", plant}});
    Insert_Row("XQ_BATCH_UNITS",
               {"BTU_PLANT", "BTU_NUMBER", "BTU_LOAD_TIME", "BTU_UNIT_BATCH_TIME", "BTU_SETUP_TIME_FOR_LOAD",
                "BTU_PROD_QNT_PER_HOUR", "BTU_DESCRIPTION", "BTU_PRODUCTION_TYPE", "BTU_BATCH_SIZE",
                "BTU_MODIF_BOOK", "BTU_CHANNEL_TBL", "BTU_ERROR_TBL"},
               {plant, kUnit, 30, 60, 120, 120.0, "Database unit", 11, 3.0, 0, 0, 0});
    // The terminal has the same number as the unit. Load requests are saved with it as their
    // terminal, and Controllers looks for requests by that number.
    Insert_Row("XQ_BATCH_TERMINALS",
               {"BTT_PLANT", "BTT_NUMBER", "BTT_DESCRIPTION", "BTT_SHD_PRINTER", "BTT_SHT_STATUS_FROM",
                "BTT_SHT_STATUS_TO"},
               {plant, kUnit, QStringLiteral("Terminal %1").arg(kUnit), 0, 1, 99});
    // Both arrays are read from index 1, so slot 0 is a filler. Silo m holds raw material m: silo
    // 3, the gravel, is on channel 1 with logical number 2, while silo 2, the sand, shares that
    // channel with logical number 1.
    const int channels[] = {0, 2, 1, 1, 3}, logical[] = {0, 1, 1, 2, 1};
    for (int m = 1; m <= 4; ++m) {
        Insert_Row(
            "XQ_PHIS_SILOS",
            {"PHS_PLANT", "PHS_NUM", "PHS_DESCRIPTION", "PHS_RAW_MAT_CODE", "PHS_RAW_MAT_QNT", "PHS_MAX_QNT"},
            {plant, m, QStringLiteral("Silo %1").arg(m), m, 4.0e7, 6.0e7});
        Insert_Row("XQ_BU_SILOS",
                   {"BUS_PLANT", "BUS_BU_NUMBER", "BUS_NUM", "BUS_PHISICAL_SILO_NUM", "BUS_LOGICAL_NUM",
                    "BUS_DESCRIPTION", "BUS_WGH_CHN_NUM", "BUS_RAW_MAT", "BUS_RAW_MAT_PERCENT",
                    "BUS_WGH_ORDER", "BUS_PROD_MULT", "BUS_PROD_DIV"},
                   {plant, kUnit, m, m, logical[m], QStringLiteral("Silo %1").arg(m), channels[m], m, 100,
                    logical[m], 1, 1});
    }
    // Read once, so the plant's trucks, its standing order and its queue entry are all dated from
    // the same moment.
    const DateTime now = Now();
    for (int t = 1; t <= kTrucks; ++t) {
        const QString driver = QStringLiteral("Driver %1").arg(truckOf(plant, t));
        Insert_Row("XQ_TRUCKS",
                   {"TRU_ID", "TRU_NO", "TRU_DRIVER_CODE", "TRU_DRIVER_NAME", "TRU_NET_QNT", "TRU_TYPE",
                    "TRU_MAX_WEIGHT", "TRU_TARA_WEIGHT", "TRU_CLEAN_TIME", "TRU_WASH_TIME", "TRU_STATUS",
                    "TRU_DEF_PLANT", "TRU_DEF_DISPATCHER"},
                   {truckOf(plant, t), QStringLiteral("%1-%2").arg(plant).arg(t), 0, driver, 10.0, 0, 32000.0,
                    12000.0, 300, 600, 0, plant, plant});
        // Each truck has its current plan row, serial 0, at its own plant with status 0 and no
        // docket. It last returned an hour ago, 1/24 of a day. The board's truck query reads just
        // the serial 0 rows.
        Insert_Row("XQ_TRC_WORK_PLAN",
                   {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_PLANT", "TWP_SD_PLANT", "TWP_SD_NUMBER",
                    "TWP_LAST_RETURN", "TWP_OUT_OF_PLANT", "TWP_DATE", "TWP_DISPATCHER", "TWP_CHECKIN_PLANT",
                    "TWP_DRIVER_NAME", "TWP_ORDER_PLANT", "TWP_ORDER_NUMBER", "TWP_TRIPS"},
                   {truckOf(plant, t), 0, 0, plant, 0, 0, now.addDays(-1.0 / 24).days(), "F",
                    now.datePart().days(), plant, plant, driver, 0, 0, 0});
    }
    // Credit enough for any run: a refusal for credit would measure nothing.
    Insert_Row("XQ_SUP_CUS",
               {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "CUSTOMERS_STATUS", "MAXIMUM_CREDIT",
                "ADDITIONAL_CREDIT", "DEBIT_SHIPING_DOCUMENTS", "DEBIT_INVOICE_RECEIPT",
                "DEBIT_DELAYED_CHEQUE", "INTERNAL_EXTERNAL", "CST_PAYMENT_MODE", "CST_PAYMENT_TERM",
                "VAT_TYPE_CODE", "CST_BREAK_ITEM", "OPENING_BALANCE_DATE"},
               {customerOf(plant), QStringLiteral("Customer %1").arg(plant), "T", 1, 1.0e12, 0.0, 0.0, 0.0,
                0.0, "F", 3, 30, 1, "0", 0.0});
    // The trip time and the contract sit on site 1, the site that the standing order, and so every
    // order copied from it, names.
    Insert_Row("XQ_SITES",
               {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DEFAULT_TRIP_TIME", "SITE_STATUS",
                "SITE_CONTRACT"},
               {0, customerOf(plant), 1, 30, 1, kContract});
    // Dates are counted in days, so the order is wanted in one hour and its next supply is due in
    // half an hour.
    const DateTime requested = now.addDays(1.0 / 24), nextSupply = now.addDays(0.5 / 24);
    // Read_Order fetches this row in each saveLoad, and what saveLoad does not overwrite, such as
    // customer, site, item and quantity, goes into the new order as it stands here.
    Insert_Row("XQ_ORDERS",
               {"COR_PLANT",     "COR_NUMBER",        "COR_CREATE_DATE", "COR_DISPATCHER",
                "COR_REQ_DATE",  "COR_FREQ",          "COR_PRIORITY",    "COR_CUST_CODE",
                "COR_CONTRACT",  "COR_SITE",          "COR_DESTINATION", "COR_ITEM",
                "COR_PROD_ITEM", "COR_QNT",           "COR_QNT_SUPP",    "COR_CURR_QNT",
                "COR_LOAD_NUM",  "COR_STATUS",        "COR_ACTIVE",      "COR_AUTO_DISPATCH_MODE",
                "COR_REQ_PLANT", "COR_WALKIN_BRANCH", "COR_ITEM_PRICE"},
               {plant,
                kTemplateOrder,
                now.addDays(-1).days(),
                plant,
                requested.days(),
                20,
                5,
                customerOf(plant),
                0,
                1,
                1,
                kItem,
                kItem,
                30.0,
                0.0,
                0.0,
                0,
                10,
                "T",
                "F",
                plant,
                0,
                kPrice});
    // The priority is worked out from the same 5 that the order row holds and from the next supply
    // time stored beside it, so the queue entry agrees with its order.
    Insert_Row("XQ_ACTIVE_ORDER",
               {"ACO_PLANT", "ACO_NUMBER", "ACO_DISPATCHER", "ACO_REQ_DATE", "ACO_REQ_PLANT",
                "ACO_NEXT_SUPP_REQ", "ACO_CALC_PRIORITY", "ACO_ACTIVE"},
               {plant, kTemplateOrder, plant, requested.days(), plant, nextSupply.days(),
                Calc_Order_Priority(5, nextSupply), "T"});
}

void putCompany(int plants) {
    // The company appears in the database as a whole: the shared rows first, then the plants that
    // refer to them, all under one commit.
    DbTransaction tx;
    putShared();
    for (int i = 0; i < plants; ++i)
        putPlant(plantAt(i));
    tx.commit();
}

QString trnFile(DbKind kind) {
    return kSourceRoot + (kind == DbKind::PostgreSQL ? QStringLiteral("/data/sql/pgsql.trn")
                                                     : QStringLiteral("/data/sql/sqlite.trn"));
}

void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    // A file that cannot be opened or that takes fewer bytes than given throws. The exception ends
    // the run through the handler in main, so no program is started on a half-written
    // installation.
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// An installation's ini: its logs in its folder, the shared database, its plant and dispatcher.
QString writeIni(const QString& root, const QString& definition, DbKind kind, int plant) {
    // Making the exchange folder also makes the installation's root above it, so this has to come
    // before the first file is written there.
    QDir().mkpath(root + QStringLiteral("/exchange"));
    writeText(root + QStringLiteral("/ENG.txt"), "OK==OK\n");
    const QByteArray r = root.toUtf8();
    const QByteArray p = QByteArray::number(plant);
    const QString ini = root + QStringLiteral("/sovrane.ini");
    // The log names matter to scanLogs: it reads files ending in .log in each installation's
    // folder and counts the lines of those whose names begin with err. A log moved elsewhere would
    // drop out of the result.
    writeText(ini, "[GENERAL]\nDebug_Mode=-1\ndb_def=" + definition.toUtf8() + "\ndb_Sql_Trn=" +
                       trnFile(kind).toUtf8() + "\nLOG_QZR_ZQ=" + r + "/main.log\nLOG_QZR_ERR=" + r +
                       "/err.log\nLOG_ZOLT=" + r + "/zolt.log\ntranfile=" + r + "/ENG.txt\nBranch=" + p +
                       "\n[CONCRETE]\nPlant=" + p + "\nDispatcher=" + p +
                       "\nBATCH_TERMINAL=1\nKELVANE_BU_TYPE=11\nP_Timer=1000\nComm_Stat_File=comm_stat.txt\n"
                       "[XJT_FTP]\nInterval=0\nLCLDIR=" +
                       r + "/exchange/\n");
    return ini;
}

// ---------------------------------------------------------------- the board

// What a dispatcher's board reopens on each refresh: its active orders, its trucks and its load requests.
struct BoardQueries {
    // The three queries live as long as the board and are run again on each refresh, as an open
    // board does, instead of being built anew.
    TQZRZQQuery orders, trucks, requests;
    explicit BoardQueries(int dispatcher) {
        const QString d = QString::number(dispatcher);
        orders.setSqlText(
            QStringLiteral(
                "select ACO_PLANT, ACO_NUMBER, ACO_REQ_PLANT, ACO_NEXT_SUPP_REQ, ACO_CALC_PRIORITY, "
                "COR_CUST_CODE, NAME, COR_SITE, COR_QNT, COR_QNT_SUPP, COR_CURR_QNT, COR_LOAD_NUM "
                "from XQ_ACTIVE_ORDER join XQ_ORDERS on COR_PLANT = ACO_PLANT and COR_NUMBER = "
                "ACO_NUMBER left join XQ_SUP_CUS on SUPPLIER_CUSTOMER_CODE = COR_CUST_CODE where "
                "ACO_DISPATCHER = ") +
            d + QStringLiteral(" and ACO_ACTIVE = 'T' order by ACO_NEXT_SUPP_REQ, ACO_PLANT, ACO_NUMBER"));
        trucks.setSqlText(
            QStringLiteral("select TWP_TRUCK_ID, TWP_STATUS, TWP_PLANT, TWP_DRIVER_NAME, "
                           "TWP_NEXT_STATUS_TIME, TWP_SD_PLANT, TWP_SD_NUMBER from XQ_TRC_WORK_PLAN "
                           "where TWP_SERIAL = 0 and TWP_DISPATCHER = ") +
            d + QStringLiteral(" order by TWP_TRUCK_ID"));
        // The dispatcher is an integer turned into text, so it can be joined straight into the
        // statement. Each plant's dispatcher has the plant's number, so a board shows that plant's
        // own requests.
        requests.setSqlText(QStringLiteral("select SDT_DISPATCHER, SDT_DATE, SDT_REQ_PLANT, SDT_STATUS, "
                                           "SDT_TRUCK_NO, SDT_QNT, SDT_SHD_NUM from XQ_SHD_TEMP where "
                                           "SDT_DISPATCHER = ") +
                            d + QStringLiteral(" order by SDT_DATE"));
    }
};

// One refresh on the board's worker, in milliseconds; -1 when it failed.
double timedRefresh(BoardRefreshWorker& worker, BoardQueries& q, int dispatcher) {
    BoardRefreshJob job;
    job.dispatcher = dispatcher;
    job.userId = 1;
    // The job holds pointers to the caller's queries, so the BoardQueries object has to outlive
    // the refresh. Run_And_Wait blocks, which makes that hold here.
    job.shadows = {&q.orders, &q.trucks, &q.requests};
    QElapsedTimer t;
    t.start();
    worker.Run_And_Wait(job);
    // The time is taken before the refreshed results are taken over, so the figure covers the
    // worker's run and the wait for it, and nothing of the take-over.
    const double ms = t.nsecsElapsed() / 1e6;
    Take_Over_Board_Shadows(job);
    return job.succeeded ? ms : -1;
}

// Takes its own copy, since it has to sort, and gives 0 for an empty list.
double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // Picks the nearest actual value without interpolating. For 20 values and p = 0.95 the
    // position is 0.95 x 19 + 0.5 = 18.55, cut to index 18, the second largest. The min keeps the
    // index inside the list.
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// The idle server's refresh of one dispatcher's board, as this process alone sees it.
std::vector<double> idleRefreshes(int dispatcher, int rounds) {
    BoardRefreshWorker worker;
    BoardQueries q(dispatcher);
    std::vector<double> ms;
    timedRefresh(worker, q, dispatcher); // the worker's thread and connection made
    for (int i = 0; i < rounds; ++i)
        ms.push_back(timedRefresh(worker, q, dispatcher));
    return ms;
}

// ---------------------------------------------------------------- an office

// An office's questions take the answer that writes nothing, and its messages are printed: a refused
// load is counted by the run.
class OfficeSink final : public MessageSink {
public:
    explicit OfficeSink(QTextStream& out) : m_out(out) {}

protected:
    void showMessage(const QString& text) override {
        // The output file is read back line by line, so a message must fit on one line. The
        // leading word keeps it apart from the lines the run counts, which begin with saved,
        // refused, refresh or error.
        m_out << "message " << QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
        m_out.flush();
    }
    // The question is written out like a message and then answered at once, since nobody sits at
    // an office process and a dialog would stall its loop.
    int askQuestion(const QString& text, int, int unattendedAnswer) override {
        showMessage(QStringLiteral("question: ") + text);
        return unattendedAnswer;
    }

private:
    QTextStream& m_out;
};

// A new order of the plant's customer, copied from the standing order, and one load of it on a truck of
// the plant, as the order form and the load request form save them. Prints what was saved.
void saveLoad(int plant, int serial, QTextStream& out) {
    const auto standing = Read_Order(plant, kTemplateOrder);
    if (!standing) {
        out << "error no standing order\n";
        return;
    }
    // Starts as a full copy of the standing order; the fields set below are those that must
    // differ. The number is drawn anew, and the load count and supplied quantity go back to 0
    // because nothing of this order has been delivered.
    CustomerOrderSave order;
    order.order = *standing;
    order.order.number = Draw_Order_Number(plant);
    order.order.createDate = Now();
    order.order.reqDate = Now().addDays(1.0 / 24);
    order.order.itemPrice = kPrice;
    order.order.contract = kContract;
    order.order.loadNum = 0;
    order.order.qntSupp = 0;
    // The order has to be stored before the next step, because Propose_Load_Request is given only
    // its plant and number.
    Write_Customer_Order(order);

    // Takes the plant's four trucks in turn: at plant 11, serial 5 gives 1 + 1 and so truck 1102,
    // serial 6 gives truck 1103.
    const int truck = truckOf(plant, 1 + serial % kTrucks);
    // A day has 1440 minutes, so the three times passed are 10, 20 and 50 minutes from now.
    const auto o = Propose_Load_Request(plant, order.order.number, truck, Now().addDays(10.0 / 1440),
                                        Now().addDays(20.0 / 1440), Now().addDays(50.0 / 1440));
    if (!o) {
        out << "error no proposal for order " << order.order.number << '\n';
        return;
    }
    LoadRequestSave s;
    s.v = o->values;
    // The proposal's values are kept except for those below, which tie the request to this plant,
    // its dispatcher and its terminal. The dispatcher matters most to the run: together with the
    // request number it is the key under which Controllers and the office lines meet.
    s.v.SDT_DISPATCHER = plant;
    s.v.SDT_REQ_PLANT = plant;
    s.v.SDT_REQ_Batch_TERMINAL = kUnit;
    s.v.SDT_RETURN_TO_PLANT = plant;
    s.v.SDT_QNT = kLoadQnt;
    s.v.SDT_PROD_QNT = kLoadQnt;
    s.v.SDT_BATCH_BOOK = 1;
    // Taken from the proposed start, so the form's picked time and the request's time are the
    // same. The truck quantity of 10 below matches the seeded trucks, and a load of 8 fits in it.
    s.pickedStart = s.v.SDT_REQ_DATETIME;
    s.truckQnt = 10;
    s.includeTransport = o->bCOR_INCLUDE_TRANS;
    s.prodItemText = kItem;
    s.siteText = QStringLiteral("1");
    s.customerText = QString::number(customerOf(plant));
    s.localPlant = plant;
    s.localDispatcher = plant;
    s.regionalDispatcher = kMasterDispatcher;
    // Only the save of the load request is timed. Drawing the number, writing the order and making
    // the proposal are already done.
    QElapsedTimer t;
    t.start();
    const LoadRequestSaveResult saved = Save_Load_Request(s);
    // runRegion reads this line by position: plant, request number, order number, time of saving
    // in epoch milliseconds, and the save's duration. Reordering the words breaks the matching of
    // loads with their dockets.
    if (saved.saved)
        out << "saved " << plant << ' ' << saved.number << ' ' << order.order.number << ' ' << nowMs() << ' '
            << t.nsecsElapsed() / 1e6 << '\n';
    else
        out << "refused " << plant << ' ' << order.order.number << '\n';
}

// How long after its start an office's refreshes are not counted.
constexpr qint64 kOfficeWarmUpMs = 5000;

// An office process: loads every loadEvery seconds on average and a board refresh every refreshEvery
// seconds, for the given time. Its lines go to its output file.
int runOffice(int office, const QString& ini, int plant, double seconds, double loadEvery,
              double refreshEvery, const QString& outFile) {
    QFile file(outFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return 2;
    QTextStream out(&file);
    // The ini names the database definition, so it is set before the database object is made. The
    // sink is set early too, so messages raised while connecting already go to the output file.
    Reset_INI({QStringLiteral("office"), ini});
    appContext().setSink(std::make_shared<OfficeSink>(out));
    TZQ_DATABASE_OBJECT db;
    Set_ZQ_DATABASE_OBJECT(&db);
    if (!db.Connections_are_open) {
        out << "error not connected\n";
        return 2;
    }
    // The seed depends on the office number alone: office 2 gets 15855 each time. An office so
    // draws the same sequence whenever it is started, and two offices draw different ones.
    QRandomGenerator rng(quint32(office) * 7919u + 17u);
    BoardRefreshWorker worker;
    BoardQueries board(plant);
    // The board's first refresh makes its worker's thread and connection; a board that is open refreshes
    // without that, so it is left out as the idle server's first is.
    timedRefresh(worker, board, plant);
    const qint64 start = nowMs(), end = start + qint64(seconds * 1000);
    // The first refresh falls at a random point within one interval, and the first load likewise,
    // so that offices started together do not all reach the server at the same instants.
    qint64 nextRefresh = start + qint64(rng.bounded(refreshEvery) * 1000);
    // With no load interval the office only refreshes: the idle server's measure.
    qint64 nextLoad =
        loadEvery > 0 ? start + qint64(rng.bounded(loadEvery) * 1000) : std::numeric_limits<qint64>::max();
    // saveLoad turns this into a truck by its remainder, so office 6 begins with its plant's third
    // truck and moves on by one with each load.
    int serial = office;
    while (nowMs() < end) {
        try {
            if (nowMs() >= nextRefresh) {
                // The offices start together: while the others still load and connect, a refresh
                // measures their start, in the idle pass and the run alike, so it is left out.
                const double ms = timedRefresh(worker, board, plant);
                // The refresh is run during the warm-up too and only its figure is left out, so
                // the load on the server is the same from the start.
                if (nowMs() - start >= kOfficeWarmUpMs)
                    out << "refresh " << ms << '\n';
                // The next refresh is set from the planned time, not from now. With a 3 s
                // interval, a refresh planned for second 3 that ends at second 7 is followed at
                // once by the one planned for second 6, so a slow server does not thin out the
                // refreshes.
                nextRefresh += qint64(refreshEvery * 1000);
            }
            if (nowMs() >= nextLoad) {
                saveLoad(plant, serial++, out);
                // The factor lies between 0.5 and 1.5, so with the default of 20 s the loads come
                // 10 to 30 s apart and 20 s on average.
                nextLoad += qint64(loadEvery * (0.5 + rng.generateDouble()) * 1000);
            }
        } catch (const std::exception& e) {
            // A failure costs this one action and not the whole office. The line breaks are
            // removed because the run counts each line that begins with error as one error.
            out << "error " << QString::fromUtf8(e.what()).replace(QLatin1Char('\n'), QLatin1Char(' '))
                << '\n';
        }
        out.flush();
        // Sleeps until the nearer of the two due times, but not past the end of the run. An office
        // without loads has the largest possible time as its next load, so the refresh alone
        // decides.
        const qint64 wait = std::min(nextRefresh, nextLoad) - nowMs();
        if (wait > 0)
            QThread::msleep(ulong(std::min<qint64>(wait, end - nowMs() > 0 ? end - nowMs() : 0)));
    }
    // The worker is stopped while the database object is still in place. The global pointer is
    // cleared next, because the object it points to is a local of this function and is gone after
    // the return.
    worker.Stop();
    Set_ZQ_DATABASE_OBJECT(nullptr);
    return 0;
}

// ---------------------------------------------------------------- connections

// The established TCP connections of a process to the server's port, read from /proc.
int connectionsTo(qint64 pid, int port) {
    QSet<QString> inodes;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    // The link of an open socket points to no real path, and QDir lists such entries only when
    // System is among its filters.
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        static const QRegularExpression socket(QStringLiteral("socket:\\[(\\d+)\\]"));
        const auto m = socket.match(target);
        if (m.hasMatch())
            inodes.insert(m.captured(1));
    }
    int n = 0;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f(QString::fromLatin1(table));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // The first line of the table holds the column titles.
        f.readLine();
        while (!f.atEnd()) {
            const QStringList c = QString::fromLatin1(f.readLine()).simplified().split(QLatin1Char(' '));
            // The fourth column is the state, where 01 means established. Connections that are
            // being opened or closed are therefore not counted.
            if (c.size() < 10 || c[3] != QLatin1String("01"))
                continue;
            // The remote address is written as hexadecimal address and port, so a port shown as
            // 1538 is 5432. The tenth column is the socket's inode, which is how a row of this
            // system-wide table is matched to the one process asked about.
            const int remote = c[2].section(QLatin1Char(':'), 1).toInt(nullptr, 16);
            if (remote == port && inodes.contains(c[9]))
                ++n;
        }
    }
    return n;
}

// ---------------------------------------------------------------- the run

struct Load {
    // Times are epoch milliseconds and 0 means that the step was not seen. The saved time comes
    // from the office's output after the run; the picked and docket times are set by Controllers
    // while it goes on.
    int plant = 0;
    qint64 saved = 0, picked = 0, docket = 0;
};

// Everything one run measured, filled in by runRegion and only read by print. The maps are keyed
// by plant number, and the connection counts stay empty or 0 on SQLite, where there is no server
// to count them on.
struct RunResult {
    int plants = 0, clients = 0;
    std::map<int, std::vector<double>> pickToDocket, saveToDocket; // by plant, in ms
    std::map<int, int> loads, dockets, gaps, ticketGaps;
    int lost = 0, doubled = 0, stockDoubled = 0, refused = 0, officeErrors = 0, left = 0;
    std::vector<double> refresh, idleBefore, idleAfter, idleOffices, idleOfficesAfter, saveMs;
    QHash<QString, int> logHits;
    int errorLogLines = 0;
    std::vector<int> pelluxConnections, officeConnections;
    int driverConnections = 0, serverConnections = 0, maxConnections = 0;
    bool ok = true;
    QStringList notes;
};

int scalarInt(const QString& sql) {
    auto q = Open_Sql(sql);
    // A query without rows counts as 0, so callers can compare the result directly.
    return q->Eof() ? 0 : int(q->Fields(0).AsInteger());
}

// The controller of every plant's database-linked unit, as it writes the database: it takes the
// unit's oldest released request, starts it once it is prepared, and once the docket is built reports
// the production end with what it weighed (what was asked for). One load at a time per unit.
class Controllers {
public:
    explicit Controllers(std::map<std::pair<int, int>, Load>& loads) : m_loads(loads) {}

    // One pass over every unit; returns the requests still on the units' terminals.
    int poll() {
        // Ordering by plant and then by date is what makes the first free row of a plant its
        // oldest request. The query also returns rows already being worked on, so the count
        // returned covers these too.
        auto q = Open_Sql(QStringLiteral("select SDT_DISPATCHER, SDT_DATE, SDT_REQ_PLANT, SDT_STATUS, "
                                         "SDT_PROD_UNIT, SDT_SHD_NUM from XQ_SHD_TEMP where "
                                         "SDT_REQ_BATCH_TERMINAL = %1 order by SDT_REQ_PLANT, SDT_DATE")
                              .arg(kUnit));
        struct Row {
            int dispatcher, number, plant, status, unit, docket;
        };
        std::map<int, std::vector<Row>> byPlant;
        int count = 0;
        for (; !q->Eof(); q->Next(), ++count)
            byPlant[int(q->Fields(2).AsInteger())].push_back(
                {int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger()), int(q->Fields(2).AsInteger()),
                 int(q->Fields(3).AsInteger()), int(q->Fields(4).AsInteger()),
                 int(q->Fields(5).AsInteger())});
        // All rows have been copied into byPlant, so the read is closed before the updates below
        // change the same table.
        q.reset();
        for (auto& [plant, unit] : m_units) {
            if (!unit.busy)
                continue;
            // A plant without requests gets an empty list here, and none_of over an empty list is
            // true, so its unit is freed as well. Units are freed before the loop below, which
            // lets a plant start its next request in the same pass.
            const auto& rows = byPlant[plant];
            if (std::none_of(rows.begin(), rows.end(), [&](const Row& r) {
                    return r.dispatcher == unit.dispatcher && r.number == unit.number;
                }))
                unit.busy = false; // ended and gone
        }
        for (auto& [plant, rows] : byPlant) {
            Unit& unit = m_units[plant];
            for (const Row& r : rows) {
                const std::pair key{r.dispatcher, r.number};
                if (unit.busy && r.dispatcher == unit.dispatcher && r.number == unit.number) {
                    // Only the request that the unit holds is moved on; the plant's other requests
                    // wait until it has left the table.
                    step(unit, r.status, r.docket, plant, key);
                } else if (!unit.busy && r.unit == 0 && r.status == 1) {
                    // Status 1 with no unit yet is a released request. Writing the unit number
                    // claims it, and the busy flag set next keeps the later rows of the same plant
                    // from being claimed in this pass.
                    setRequest(r.dispatcher, r.number, QStringLiteral("SDT_PROD_UNIT = %1").arg(kUnit));
                    unit = Unit{true, r.dispatcher, r.number, false, false};
                    Load& l = m_loads[key];
                    l.plant = plant;
                    l.picked = nowMs();
                }
            }
        }
        return count;
    }

private:
    struct Unit {
        bool busy = false;
        int dispatcher = 0, number = 0;
        bool started = false, ended = false;
    };
    void step(Unit& unit, int status, int docket, int plant, std::pair<int, int> key) {
        // A request passes through here twice: at status 99 it is set to 100, and once its docket
        // exists it is set to 10000. The two flags make each write happen once, although the same
        // state may be seen in many polls.
        if (status == 99 && !unit.started) {
            setRequest(unit.dispatcher, unit.number, QStringLiteral("SDT_STATUS = 100"));
            unit.started = true;
        } else if (docket > 0 && !unit.ended &&
                   scalarInt(QStringLiteral("select count(*) from XQ_SHIP_DOCK where SHD_PLANT = %1 and "
                                            "SHD_NUMBER = %2")
                                 .arg(plant)
                                 .arg(docket)) > 0) {
            // This is the moment the docket was seen, not the moment it was written, so it can be
            // late by up to one turn of the polling loop.
            m_loads[key].docket = nowMs();
            // The weighed quantities and the final status are committed together, so the plant
            // server cannot find the production ended while the silos still show the old totals.
            DbTransaction tx;
            Exec_Sql(
                QStringLiteral("update XQ_BU_SILOS set BUS_ACTUAL_QNT_TOTAL = BUS_REQ_QNT, "
                               "BUS_REQ_QNT_TOTAL = BUS_REQ_QNT where BUS_PLANT = %1 and BUS_BU_NUMBER = %2")
                    .arg(plant)
                    .arg(kUnit));
            setRequest(unit.dispatcher, unit.number, QStringLiteral("SDT_STATUS = 10000"));
            tx.commit();
            unit.ended = true;
        }
    }
    // Dispatcher and SDT_DATE together identify a request; SDT_DATE is used here as a plain
    // number, the one the office printed as the saved request's number.
    static void setRequest(int dispatcher, int number, const QString& assignments) {
        Exec_Sql(QStringLiteral("update XQ_SHD_TEMP set %1 where SDT_DISPATCHER = %2 and SDT_DATE = %3")
                     .arg(assignments)
                     .arg(dispatcher)
                     .arg(number));
    }

    std::map<int, Unit> m_units;
    std::map<std::pair<int, int>, Load>& m_loads;
};

// Lines of every log of the run that name a database conflict, by kind, and the error logs' lines.
void scanLogs(const QString& root, RunResult& r) {
    const std::pair<const char*, QRegularExpression> kinds[] = {
        {"deadlock",
         QRegularExpression(QStringLiteral("deadlock"), QRegularExpression::CaseInsensitiveOption)},
        {"serialization failure",
         QRegularExpression(QStringLiteral("could not serialize|serialization failure"),
                            QRegularExpression::CaseInsensitiveOption)},
        {"duplicate key", QRegularExpression(QStringLiteral("duplicate key|unique constraint"),
                                             QRegularExpression::CaseInsensitiveOption)},
        {"lock timeout", QRegularExpression(QStringLiteral("lock timeout|database is locked|busy"),
                                            QRegularExpression::CaseInsensitiveOption)},
    };
    for (const auto& k : kinds)
        r.logHits[QLatin1String(k.first)] += 0;
    QDir dir(root);
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir d(dir.filePath(sub));
        // The offices' .out files are searched along with the logs, so a conflict that reached an
        // office as an exception is counted too.
        for (const QString& name :
             d.entryList({QStringLiteral("*.log"), QStringLiteral("*.out")}, QDir::Files)) {
            QFile f(d.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QStringList lines =
                QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (name.startsWith(QLatin1String("err")))
                r.errorLogLines += int(lines.size());
            for (const QString& line : lines)
                for (const auto& k : kinds)
                    if (k.second.match(line).hasMatch())
                        ++r.logHits[QLatin1String(k.first)];
        }
    }
}

RunResult runRegion(const Options& o, int plants, int clients, double seconds, int kills) {
    RunResult r;
    r.plants = plants;
    r.clients = clients;
    const DbKind kind = BenchDatabase::available(DbKind::PostgreSQL) ? DbKind::PostgreSQL : DbKind::SQLite;
    BenchDatabase bench(kind);
    putCompany(plants);
    // Port 0 stands for SQLite and switches off the connection sampling further down.
    const int pgPort =
        kind == DbKind::PostgreSQL ? Pg_Test_Server().value(QStringLiteral("port")).toInt() : 0;
    if (pgPort)
        r.maxConnections = PgAdmin().scalar(QStringLiteral("show max_connections")).toInt();

    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/sovrane-region-XXXXXX"));
    // The folder goes away with this object at the end of the function, so the logs have to be
    // scanned before the return. With --keep it stays for later reading.
    dir.setAutoRemove(!o.keep);
    if (o.keep)
        std::fprintf(stderr, "installations in %s\n", qPrintable(dir.path()));
    const QString program = QStringLiteral(SOVRANE_PELLUX_PROGRAM);

    r.idleBefore = idleRefreshes(plantAt(0), 20);

    // The offices, each a process of its own.
    std::vector<std::unique_ptr<QProcess>> offices(clients);
    std::vector<QString> officeOut(clients);
    const auto startOffices = [&](double runFor, double loadEvery, const QString& outName) {
        for (int c = 0; c < clients; ++c) {
            // Offices are dealt out to the plants in turn. With 50 offices and 20 plants the first
            // ten plants get three each and the other ten get two.
            const int plant = plantAt(c % plants);
            const QString root = dir.filePath(QStringLiteral("office-%1").arg(c));
            const QString ini = writeIni(root, bench.definitionFile(), kind, plant);
            // The names are overwritten at each start, so officeOut refers to the latest pass
            // only. Each pass has its own file name, so the earlier output is still on disk.
            officeOut[c] = root + QLatin1Char('/') + outName;
            offices[c] = std::make_unique<QProcess>();
            offices[c]->setProcessChannelMode(QProcess::MergedChannels);
            // Appended to, because the same office folder is used for all three passes and the
            // earlier passes' error output should stay readable.
            offices[c]->setStandardOutputFile(root + QStringLiteral("/stderr.log"), QIODevice::Append);
            // The offices are this same program, and main turns to runOffice when it sees
            // --office.
            offices[c]->start(QCoreApplication::applicationFilePath(),
                              {QStringLiteral("--office"), QString::number(c), QStringLiteral("--ini"), ini,
                               QStringLiteral("--plant"), QString::number(plant), QStringLiteral("--seconds"),
                               QString::number(runFor), QStringLiteral("--load-every"),
                               QString::number(loadEvery), QStringLiteral("--refresh-every"),
                               QString::number(o.refreshEvery), QStringLiteral("--out"), officeOut[c]});
            offices[c]->waitForStarted(10000);
        }
    };
    // The same offices on the idle server first, before any plant server starts: the same boards,
    // processes and refresh interval, with no load saved; what the run's refreshes are measured against.
    const double idleFor = std::max(15.0, seconds / 5);
    const auto idleOffices = [&](const QString& outName, std::vector<double>& into) {
        startOffices(idleFor, 0, outName);
        // Each office gets a minute beyond its planned time to finish and is then killed, so a
        // hanging office cannot hold up the run.
        for (auto& p : offices)
            if (!p->waitForFinished(int(idleFor * 1000) + 60000))
                p->kill();
        forEachOfficeLine(officeOut, [&](const QString&, const QStringList& w) {
            if (w[0] == QLatin1String("refresh") && w.size() >= 2 && w[1].toDouble() >= 0)
                into.push_back(w[1].toDouble());
        });
    };
    idleOffices(QStringLiteral("idle.out"), r.idleOffices);

    // The plants' servers, each on its installation.
    std::vector<std::unique_ptr<QProcess>> servers(plants);
    // Folders and ini files are kept by index because a killed server is started again on the same
    // installation.
    std::vector<QString> roots(plants), inis(plants);
    for (int i = 0; i < plants; ++i) {
        roots[i] = dir.filePath(QStringLiteral("plant-%1").arg(plantAt(i)));
        inis[i] = writeIni(roots[i], bench.definitionFile(), kind, plantAt(i));
        bool started = false;
        servers[i] = Start_Pellux(program, roots[i], inis[i], true, &started);
        if (!started)
            throw std::runtime_error("a plant server did not start: " +
                                     Pellux_Report(*servers[i]).toStdString());
    }
    // Each server claims its unit once it runs its cycle.
    QElapsedTimer waited;
    waited.start();
    // XQ_BU_DRIVER gets a row when a server has claimed its unit. The offices start only after
    // this wait, so the servers' start-up does not count in the load times. After a minute the run
    // goes on with a note.
    while (scalarInt(QStringLiteral("select count(*) from XQ_BU_DRIVER")) < plants &&
           waited.elapsed() < 60000)
        QThread::msleep(200);
    if (waited.elapsed() >= 60000)
        r.notes << QStringLiteral("not every plant server claimed its unit within a minute");

    startOffices(seconds, o.loadEvery, QStringLiteral("office.out"));

    std::map<std::pair<int, int>, Load> loads;
    Controllers controllers(loads);
    const qint64 start = nowMs();
    // Seconds times 400 is 40 percent of the run in milliseconds, and times 600 is 60 percent. In
    // a run of 300 s the servers are killed at 120 s, come back at 123 s and the connections are
    // counted at 180 s, with the restarted servers among them.
    const qint64 killAt = start + qint64(seconds * 400), sampleAt = start + qint64(seconds * 600);
    qint64 restartAt = 0;
    bool killed = false, sampled = false;
    // After the offices' planned end the servers have 90 s to work off what is waiting. Requests
    // still there when that is over are reported as left.
    const qint64 drainEnd = start + qint64(seconds * 1000) + 90000;
    for (;;) {
        const int waiting = controllers.poll();
        // No event loop runs in this process, so a QProcess would not notice by itself that its
        // child has ended. Waiting for 0 ms makes it look without blocking the polling.
        const bool officesDone = std::all_of(offices.begin(), offices.end(), [](const auto& p) {
            return p->state() == QProcess::NotRunning || p->waitForFinished(0);
        });
        if ((officesDone && waiting == 0) || nowMs() > drainEnd) {
            r.left = waiting;
            break;
        }
        if (kills > 0 && !killed && nowMs() >= killAt) {
            for (int i = 0; i < std::min(kills, plants); ++i) {
                ::kill(pid_t(servers[i]->processId()), SIGKILL);
                // Waits until the process is really gone, so the restart does not meet a server
                // still running on the same installation.
                servers[i]->waitForFinished(5000);
            }
            killed = true;
            restartAt = nowMs() + 3000;
            r.notes << QStringLiteral(
                           "%1 plant servers killed with SIGKILL at %2 s and started again 3 s later")
                           .arg(std::min(kills, plants))
                           .arg((killAt - start) / 1000.0);
        }
        // A non-zero time means that a restart is due. It is set back to 0 afterwards, and as
        // killed stays true there is only one kill and one restart in a run.
        if (restartAt && nowMs() >= restartAt) {
            for (int i = 0; i < std::min(kills, plants); ++i) {
                bool started = false;
                servers[i] = Start_Pellux(program, roots[i], inis[i], true, &started);
                if (!started)
                    r.notes << QStringLiteral("plant %1's server did not start again").arg(plantAt(i));
            }
            restartAt = 0;
        }
        if (pgPort && !sampled && nowMs() >= sampleAt) {
            for (auto& s : servers)
                r.pelluxConnections.push_back(connectionsTo(s->processId(), pgPort));
            for (auto& p : offices)
                if (p->state() == QProcess::Running)
                    r.officeConnections.push_back(connectionsTo(p->processId(), pgPort));
            r.driverConnections = connectionsTo(QCoreApplication::applicationPid(), pgPort);
            // One is taken off for the connection that asks the question. Counting only client
            // backends leaves out the server's own background processes.
            r.serverConnections = PgAdmin()
                                      .scalar(QStringLiteral("select count(*) from pg_stat_activity where "
                                                             "backend_type = 'client backend'"))
                                      .toInt() -
                                  1;
            sampled = true;
        }
        // This pause sets how fine the picked and docket times can be, and it is short against the
        // seconds between an office's loads.
        QThread::msleep(50);
    }
    // A server that is no longer running here stopped without being told to, so its last output is
    // noted before the stop is requested.
    for (int i = 0; i < plants; ++i) {
        if (servers[i]->state() != QProcess::Running)
            r.notes << QStringLiteral("plant %1's server ended by itself: %2")
                           .arg(plantAt(i))
                           .arg(Pellux_Report(*servers[i]).right(400));
        Stop_Pellux(*servers[i]);
    }
    for (auto& p : offices)
        if (!p->waitForFinished(30000))
            p->kill();
    r.idleAfter = idleRefreshes(plantAt(0), 20);
    // The same offices once more on the idle server, now that their boards hold the run's orders and
    // loads: what the run's refreshes would take with no plant server and no office writing.
    const std::vector<QString> runOut = officeOut;
    idleOffices(QStringLiteral("idle-after.out"), r.idleOfficesAfter);
    officeOut = runOut;

    // What the offices saved and saw.
    forEachOfficeLine(officeOut, [&](const QString& line, const QStringList& w) {
        if (w[0] == QLatin1String("saved") && w.size() >= 6) {
            // The key is plant and request number, the same pair Controllers used, so this
            // completes an entry made during the run or adds one for a load that was never picked
            // up.
            Load& l = loads[{w[1].toInt(), w[2].toInt()}];
            l.plant = w[1].toInt();
            l.saved = w[4].toLongLong();
            r.saveMs.push_back(w[5].toDouble());
        } else if (w[0] == QLatin1String("refresh") && w.size() >= 2) {
            // A refresh time of -1 stands for a failed refresh. It counts as an error and is kept
            // out of the percentiles.
            if (w[1].toDouble() < 0)
                ++r.officeErrors;
            else
                r.refresh.push_back(w[1].toDouble());
        } else if (w[0] == QLatin1String("refused")) {
            ++r.refused;
        } else if (w[0] == QLatin1String("error")) {
            ++r.officeErrors;
            if (r.notes.size() < 20)
                r.notes << line;
        }
    });
    for (const auto& [key, l] : loads) {
        // Only loads an office reported as saved are counted. One without a docket still counts as
        // a load but adds no time to either list.
        if (!l.saved)
            continue;
        ++r.loads[l.plant];
        if (l.docket) {
            r.pickToDocket[l.plant].push_back(double(l.docket - l.picked));
            r.saveToDocket[l.plant].push_back(double(l.docket - l.saved));
        }
    }

    // What the database holds: one docket per order (each order has one load), numbers without gaps.
    for (int i = 0; i < plants; ++i) {
        const int p = plantAt(i);
        const QString where = QStringLiteral(" from XQ_SHIP_DOCK where SHD_PLANT = %1").arg(p);
        r.dockets[p] = scalarInt(QStringLiteral("select count(*)") + where);
        if (r.dockets[p] > 0) {
            // Numbers 5, 6 and 8 give 8 - 5 + 1 - 3 = 1 missing number. The check is made only for
            // plants with dockets, as there is no smallest or largest number otherwise.
            r.gaps[p] =
                scalarInt(QStringLiteral("select max(SHD_NUMBER) - min(SHD_NUMBER) + 1 - count(*)") + where);
            // The same sum, but over distinct values, so that two dockets sharing a physical
            // number do not hide a missing one.
            r.ticketGaps[p] =
                scalarInt(QStringLiteral("select max(SHD_PHYSICAL_NUM) - min(SHD_PHYSICAL_NUM) + 1 - "
                                         "count(distinct SHD_PHYSICAL_NUM)") +
                          where);
        }
    }
    // Counts orders with more than one docket. That works as a test for doubled loads only because
    // saveLoad makes a new order for each load.
    r.doubled = scalarInt(QStringLiteral("select count(*) from (select SHD_ORDER_PLANT, SHD_ORDER_NO from "
                                         "XQ_SHIP_DOCK group by SHD_ORDER_PLANT, "
                                         "SHD_ORDER_NO having count(*) > 1) x"));
    // A saved load whose request and docket are both gone was lost outright.
    int built = 0;
    for (const auto& [p, n] : r.dockets)
        built += n;
    int saved = 0;
    for (const auto& [p, n] : r.loads)
        saved += n;
    // Dockets beyond the first of an order are taken off before comparing. With 100 saved loads,
    // 99 dockets, one order doubled and one request left, 100 - 98 - 1 = 1 load is lost. The max
    // keeps the figure from going below 0.
    r.lost = std::max(0, saved - (built - r.doubled) - r.left);
    r.stockDoubled = scalarInt(QStringLiteral("select count(*) from (select STTR_PLANT_NO, "
                                              "STTR_TRANSACTION_NO, STTR_RAW_MAT_CODE from XQ_STOCK_TRAN "
                                              "where STTR_TYPE = 0 group by STTR_PLANT_NO, "
                                              "STTR_TRANSACTION_NO, STTR_RAW_MAT_CODE having count(*) > "
                                              "1) x"));
    // Done after the servers and offices have stopped, so their logs are complete.
    scanLogs(dir.path(), r);
    int gaps = 0;
    for (const auto& [p, g] : r.gaps)
        gaps += g;
    for (const auto& [p, g] : r.ticketGaps)
        gaps += g;
    // Refused loads, office errors and log hits other than deadlocks are printed but do not fail
    // the run.
    r.ok = built > 0 && r.lost == 0 && r.doubled == 0 && gaps == 0 && r.stockDoubled == 0 &&
           r.logHits.value(QStringLiteral("deadlock")) == 0;
    return r;
}

// ---------------------------------------------------------------- the printout

QString p5095(const std::vector<double>& v, int decimals = 0) {
    return QStringLiteral("%1 / %2")
        .arg(percentile(v, 0.5), 0, 'f', decimals)
        .arg(percentile(v, 0.95), 0, 'f', decimals);
}

void print(const RunResult& r, const RunResult* base, double seconds) {
    QTextStream out(stdout);
    out << "\n== " << r.plants << " plants, " << r.clients << " offices, " << seconds << " s ==\n";
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
               .arg(QStringLiteral("plant"), 5)
               .arg(QStringLiteral("loads"), 6)
               .arg(QStringLiteral("dockets"), 8)
               .arg(QStringLiteral("unit->docket ms p50/p95"), 24)
               .arg(QStringLiteral("saved->docket ms p50/p95"), 25)
               .arg(QStringLiteral("p95 x 1-plant"), 14)
               .arg(QStringLiteral("gaps"), 5);
    const double baseP95 = base ? percentile(base->pickToDocket.begin()->second, 0.95) : 0;
    double worst = 0;
    std::vector<double> all;
    // The dockets map has an entry for each plant, even with a count of 0, so a plant that built
    // nothing still gets its row. The other maps may lack it, and as the result is const they are
    // asked with count before at.
    for (const auto& [p, n] : r.dockets) {
        const auto& pick = r.pickToDocket.count(p) ? r.pickToDocket.at(p) : std::vector<double>{};
        const auto& save = r.saveToDocket.count(p) ? r.saveToDocket.at(p) : std::vector<double>{};
        all.insert(all.end(), pick.begin(), pick.end());
        const double ratio = baseP95 > 0 ? percentile(pick, 0.95) / baseP95 : 0;
        worst = std::max(worst, ratio);
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                   .arg(p, 5)
                   .arg(r.loads.count(p) ? r.loads.at(p) : 0, 6)
                   .arg(n, 8)
                   .arg(p5095(pick), 24)
                   .arg(p5095(save), 25)
                   .arg(base ? QString::number(ratio, 'f', 2) : QStringLiteral("-"), 14)
                   .arg((r.gaps.count(p) ? r.gaps.at(p) : 0) +
                            (r.ticketGaps.count(p) ? r.ticketGaps.at(p) : 0),
                        5);
    }
    out << "all plants unit->docket ms p50/p95: " << p5095(all)
        << "; load request save ms p50/p95: " << p5095(r.saveMs) << '\n';
    out << "board refresh ms p50/p95: " << p5095(r.refresh, 1) << " (" << r.refresh.size()
        << " refreshes); the same offices on the idle server, before the run " << p5095(r.idleOffices, 1)
        << " (" << r.idleOffices.size() << " refreshes), after it " << p5095(r.idleOfficesAfter, 1) << " ("
        << r.idleOfficesAfter.size() << " refreshes); this process alone, before the run "
        << p5095(r.idleBefore, 1) << ", after it " << p5095(r.idleAfter, 1) << '\n';
    // The run's boards grow as the offices save orders and loads: the idle refreshes after the run read
    // the same boards as the run's last refreshes did, the ones before it nearly empty boards.
    const auto ratios = [&](const std::vector<double>& idle) {
        return QStringLiteral("p50 %1, p95 %2")
            .arg(percentile(r.refresh, 0.5) / percentile(idle, 0.5), 0, 'f', 2)
            .arg(percentile(r.refresh, 0.95) / percentile(idle, 0.95), 0, 'f', 2);
    };
    out << "board refresh x the offices' idle refresh: before the run " << ratios(r.idleOffices)
        << "; after it, on the same boards " << ratios(r.idleOfficesAfter) << '\n';
    const double idle95 = percentile(r.idleOfficesAfter, 0.95);
    out << "dockets lost " << r.lost << ", doubled " << r.doubled << ", stock rows doubled " << r.stockDoubled
        << ", requests left on the units " << r.left << ", loads refused " << r.refused << ", office errors "
        << r.officeErrors << '\n';
    out << "in the logs:";
    for (auto it = r.logHits.begin(); it != r.logHits.end(); ++it)
        out << ' ' << it.key() << ' ' << it.value() << ';';
    out << " error-log lines " << r.errorLogLines << '\n';
    // Empty on SQLite, and also when the polling loop ended before the sampling time was reached.
    if (!r.pelluxConnections.empty()) {
        const auto [pmin, pmax] = std::minmax_element(r.pelluxConnections.begin(), r.pelluxConnections.end());
        out << "connections held: each plant server " << *pmin << ".." << *pmax;
        if (!r.officeConnections.empty()) {
            const auto [omin, omax] =
                std::minmax_element(r.officeConnections.begin(), r.officeConnections.end());
            out << ", each office " << *omin << ".." << *omax;
        }
        out << ", the controllers' process " << r.driverConnections << "; the server's client connections "
            << r.serverConnections << " of max_connections " << r.maxConnections << '\n';
    }
    for (const QString& n : r.notes)
        out << "note: " << n << '\n';
    if (base) {
        // Compared with the idle pass after the run, because only that one read boards holding the
        // same orders and loads.
        const double refresh95 = percentile(r.refresh, 0.95) / idle95;
        out << "goals: unit->docket p95 within 2x the 1-plant run: worst plant "
            << QString::number(worst, 'f', 2) << (worst <= 2 ? " met" : " MISSED")
            << "; board refresh p95 within 1.5x idle, on the same boards: "
            << QString::number(refresh95, 'f', 2) << (refresh95 <= 1.5 ? " met" : " MISSED") << '\n';
    }
    out << (r.ok ? "nothing lost, doubled or skipped\n" : "FAULTS FOUND\n");
    out.flush();
}

double number(const QStringList& args, const QString& name, double fallback) {
    const int i = int(args.indexOf(name));
    // A name that is missing or stands last gives the fallback. A value that is not a number
    // becomes 0, so a mistyped plant count is caught by the check in main.
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toDouble() : fallback;
}
QString text(const QStringList& args, const QString& name) {
    const int i = int(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Looked at before the other options, because an office shares some option names, such as
    // --seconds, with the main run but only serves the run that started it.
    if (args.contains(QStringLiteral("--office")))
        return runOffice(
            int(number(args, QStringLiteral("--office"), 0)), text(args, QStringLiteral("--ini")),
            int(number(args, QStringLiteral("--plant"), kFirstPlant)),
            number(args, QStringLiteral("--seconds"), 60), number(args, QStringLiteral("--load-every"), 20),
            number(args, QStringLiteral("--refresh-every"), 3), text(args, QStringLiteral("--out")));
    Options o;
    o.plants = int(number(args, QStringLiteral("--plants"), o.plants));
    o.clients = int(number(args, QStringLiteral("--clients"), o.clients));
    o.seconds = number(args, QStringLiteral("--seconds"), o.seconds);
    o.kill = int(number(args, QStringLiteral("--kill"), o.kill));
    o.loadEvery = number(args, QStringLiteral("--load-every"), o.loadEvery);
    o.refreshEvery = number(args, QStringLiteral("--refresh-every"), o.refreshEvery);
    o.baseline = !args.contains(QStringLiteral("--no-baseline"));
    o.keep = args.contains(QStringLiteral("--keep"));
    if (o.plants < 1 || o.clients < 1 || o.seconds <= 0) {
        std::fprintf(stderr, "plants, clients and seconds must be positive\n");
        return 2;
    }
    try {
        std::optional<RunResult> base;
        if (o.baseline) {
            // The baseline lasts as long as the main run but has one plant, one office and no
            // kills. It gets its own database and folder inside runRegion, so nothing carries
            // over.
            base = runRegion(o, 1, 1, o.seconds, 0);
            print(*base, nullptr, o.seconds);
        }
        const RunResult r = runRegion(o, o.plants, o.clients, o.seconds, o.kill);
        print(r, base ? &*base : nullptr, o.seconds);
        // A fault in the baseline fails the program as well. Exit code 1 means faults were found,
        // and 2 means the options were wrong or the run could not be completed.
        return r.ok && (!base || base->ok) ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the run failed: %s\n", e.what());
        return 2;
    }
}
