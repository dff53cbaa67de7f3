// One load as the plant program runs it, from batch card to priced docket and stock: the request
// released to the unit's terminal taken by the unit, its program confirming on the way that it still
// drives the unit; the card of a mix that takes a base item's components and a modification book, less
// the returned concrete the truck brings back, split over the unit's silos (sand over two), handed to
// the unit, stored, the request marked prepared; the start's mark (the request read again, the ticket
// number and the started mark in one transaction); each report of the controller kept as it comes (the
// batch started, each silo's weighing, the batch weighed); then the produced load request with its
// material use and returned
// material under the request's key, what was kept of the load dropped, the
// plant's docket step (the docket, its use moved onto it, the truck's trip, the price, the customer's
// debit, the request marked built) and the use of every silo posted to stock. Against it, timed in
// turns in the same run on the same kind of database, the bare SQL reads and writes that one load
// needs through Qt's own prepared statements.
// Reported as medians of five rounds of 40 loads: loads per second and statements per load, each also
// as a ratio to the bare work, on each kind.

#include "bench/bench_kind.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/orders/load_request_codes.h"
#include "core/orders/load_request_writes.h"
#include "core/orders/order_rows.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/types/datetime.h"
#include "core/values/value_readers.h"
#include "engines/batch/batch_card.h"
#include "engines/card/stored_card.h"
#include "engines/runs/ship_dock_prices.h"
#include "engines/stock/usage_stock.h"
#include "plant/batchunit/base/kept_load.h"
#include "plant/ship_dockets.h"
#include "plant/unit_claims.h"
#include "testsupport/bench_db.h"
#include "testsupport/value_lines.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {
const int kLoads = 200 * Bench_Scale();
// The bare pass writes its stock rows under a plant of its own, so the postings never see them.
constexpr int kBarePlant = 2;
constexpr int kPlant = 1, kUnit = 1, kTerminal = 1, kBook = 1, kModifBook = 7;
// The plant's counter of physical ticket numbers.
constexpr int kTicketCounter = 12;
// The operator's station that drives the unit.
const QString kHolder = QStringLiteral("bench:1:/plant");
constexpr int kCustomer = 1, kSite = 1, kContract = 10;
constexpr int kTruck = 1, kTransporter = 1;
constexpr int kReturnedDocket = 1;
constexpr double kLoadQnt = 8;
constexpr int kSand = 10, kGravel = 11, kCementRm = 20, kWaterRm = 30, kAdmixRm = 40;

// The unit's silos: physical silo = unit silo; sand in two of them.
struct Silo {
    int number, rawMat, percent;
};
constexpr Silo kSilos[] = {{1, kSand, 60},      {2, kSand, 40},     {3, kGravel, 100},
                           {4, kCementRm, 100}, {5, kWaterRm, 100}, {6, kAdmixRm, 100}};

QByteArray trnIni(DbKind kind) {
    return "db_Sql_Trn=" SOVRANE_SOURCE_ROOT "/data/sql/" +
           QByteArray(kind == DbKind::PostgreSQL ? "pgsql.trn" : "sqlite.trn") + "\n";
}

class Plant {
public:
    explicit Plant(DbKind kind) : bench(kind, true, trnIni(kind)) {
        // The plant program reports database errors to its log, never in a box.
        Set_Value_Err_Msg_Mode(1);
        appContext().setClock(clock);
        DbTransaction tx;
        const DateTime day = start.datePart();
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_COMPANY_CODE", "B_P_VAT_00", "B_P_ZONE"}, {kPlant, 1, 17, 1});
        struct Material {
            int code, group;
            double factorD;
        } materials[] = {
            {kSand, 1, 1000}, {kGravel, 1, 1000}, {kCementRm, 2, 1000}, {kWaterRm, 3, 1}, {kAdmixRm, 4, 1}};
        for (const Material& m : materials)
            Insert_Row("XQ_RAW_MAT",
                       {"RM_CODE", "RM_GROUP", "RM_DESCRIPTION", "RM_USAGE_UNIT", "RM_MIX_UNIT",
                        "RM_STOCK_UNIT", "RM_USAGE_FACTOR_M", "RM_USAGE_FACTOR_D"},
                       {m.code, m.group, QStringLiteral("RM %1").arg(m.code), 4, 4, 3, 1.0, m.factorD});
        // C30 takes B30's aggregates and water, its own cement and admixture, and book 7 adds cement.
        version("B30", {{kSand, 480}, {kGravel, 1100}, {kCementRm, 280}, {kWaterRm, 170}}, QString());
        version("C30", {{kCementRm, 320}, {kAdmixRm, 3.2}}, QStringLiteral("B30"));
        Insert_Row("XQ_BBK_MIX_COMP",
                   {"BBC_BOOK_NO", "BBC_CUST_CODE", "BBC_SITE_NUMBER", "BBC_ITEM_CODE", "BBC_PLANT",
                    "BBC_BATCH_UNIT", "BBC_VER_NO", "BBC_RM_CODE", "BBC_MOD_BOOK", "BBC_QNT"},
                   {kBook, 0, 0, "C30", 0, 0, 1, 0, kModifBook, 1.0});
        Insert_Row("XQ_MODIF_BOOKS", {"MBK_NO", "MBK_OPER_TYPE"}, {kModifBook, "F"});
        Insert_Row("XQ_MODIF_TICKETS", {"MDT_NO", "MDT_VER", "MDT_ACTIVE_DATE"},
                   {kModifBook, 1, day.days() - 10});
        Insert_Row("XQ_MODIF_OPERATIONS",
                   {"MDO_NO", "MDO_VER", "MDO_ITEM_MASK", "MDO_RAW_MAT_GRP", "MDO_MODIF_TYPE", "MDO_MODIF"},
                   {kModifBook, 1, "C3?", kCementRm, "F", 5.0});
        Insert_Row("XQ_BATCH_UNITS", {"BTU_PLANT", "BTU_NUMBER", "BTU_PRODUCTION_TYPE"}, {kPlant, kUnit, 3});
        for (const Silo& s : kSilos) {
            Insert_Row("XQ_PHIS_SILOS", {"PHS_PLANT", "PHS_NUM", "PHS_RAW_MAT_CODE"},
                       {kPlant, s.number, s.rawMat});
            Insert_Row("XQ_BU_SILOS",
                       {"BUS_PLANT", "BUS_BU_NUMBER", "BUS_NUM", "BUS_PHISICAL_SILO_NUM", "BUS_WGH_CHN_NUM",
                        "BUS_RAW_MAT", "BUS_RAW_MAT_PERCENT"},
                       {kPlant, kUnit, s.number, s.number, 1, s.rawMat, s.percent});
        }
        // Customer 1's site under contract 10: C30 at 300.00, transport contract 7 at 10.00 a unit.
        Insert_Row("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_TRANS_CONT"}, {kContract, 7});
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "ITM_TRNS_GRP_C"}, {"C30", 2});
        Insert_Row("XQ_PRICE_LIST",
                   {"PRC_NUMBER", "PRC_VER", "PRC_DATE", "PRC_BRANCH", "PRC_ITEM", "PRC_ITEM_PRICE"},
                   {kContract, 1, day.days() - 30, 0, "C30", 300.0});
        Insert_Row("XQ_TRANS_CONT", {"TRC_NUMBER", "TRC_CALC_MODE", "TRC_DIST_1"}, {7, 1, 30});
        Insert_Row("XQ_TRANS_CONT_LNS",
                   {"TRCL_NUMBER", "TRCL_VER", "TRCL_DATE", "TRCL_PLANT", "TRCL_ITEM_GRP", "TRCL_TRUCK_TYPE",
                    "TRCL_RNG1_COST_D"},
                   {7, 1, day.days() - 30, 0, "2", 0, 10.0});
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "CST_PAYMENT_TERM", "DEBIT_SHIPING_DOCUMENTS"},
                   {kCustomer, 30, 0.0});
        // The plant's tax code 17 (its dockets carry 17 with the customer's payment term): 17% VAT.
        Put_Value_Line(2, 17, QStringLiteral("VAT"),
                       {{"RATE", 170000},
                        {"RATE1", 0},
                        {"RATE2", 0},
                        {"RATE3", 0},
                        {"TAX_DESC", QStringLiteral("VAT")},
                        {"TAX1_OVER_TAX", false},
                        {"TAX2_OVER_TAX", false},
                        {"TAX2_OVER_TAX1", false},
                        {"TAX3_OVER_TAX", false},
                        {"TAX3_OVER_TAX1", false},
                        {"TAX3_OVER_TAX2", false},
                        {"ITEMS_TAX_TABLE", 0}});
        // The truck of every load, at the plant.
        Insert_Row("XQ_TRUCKS", {"TRU_ID", "TRU_NO"}, {kTruck, "T-1"});
        Insert_Row("XQ_TRC_WORK_PLAN",
                   {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_DATE", "TWP_STATUS", "TWP_DISPATCHER"},
                   {kTruck, 0, day.days(), 0, kPlant});
        Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_CONTRACT"},
                   {0, kCustomer, kSite, kContract});
        Insert_Row("XQ_SITE_DISTANCE",
                   {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM",
                    "SID_DIST_CARRIER", "SID_DIST_CUST", "SID_ACTUAL_DIST"},
                   {0, kCustomer, kSite, 0, kPlant, 12, 12, 12});
        // The returned docket: 8 units of C30 an hour before the first load.
        writeDocket(kReturnedDocket, start.addDays(-1.0 / 24));
        const std::pair<int, double> returnedUse[] = {
            {kSand, 3840}, {kGravel, 8800}, {kCementRm, 2600}, {kWaterRm, 1360}, {kAdmixRm, 25.6}};
        for (const auto& [rm, qnt] : returnedUse)
            writeUse(kPlant, kReturnedDocket, 3, rm, qnt);
        // The bare pass's ticket counter (the plant's own is made by its first load).
        Insert_Row("XQ_COUNTERS", {"BRANCH", "COUNTER_TYPE", "COUNTER_VALUE"},
                   {kBarePlant, kTicketCounter, 0});
        tx.commit();
        // The operator's station drives the unit.
        Claim_Unit(kPlant, kUnit, UnitDriver::Station, kHolder);
    }

    void activate() {
        bench.activate();
        appContext().setClock(clock);
        Set_Value_Err_Msg_Mode(1);
    }

    // The moment of a load: a minute apart, from 06:00.
    DateTime loadTime(int n) const { return start.addDays(n / 1440.0); }

    // One load of docket `number` through the plant's steps.
    void runLoad(int number, DateTime at) {
        clock->set(at.toQDateTime());
        // Released to the unit's terminal; the unit's cycle, still driving the unit, takes it.
        {
            DbTransaction tx;
            writeRequest(kPlant, number, 0, at, 1);
            tx.commit();
        }
        confirmClaim();
        for (const LoadRequestRow& r : Read_Unheld_Terminal_Requests(kPlant, kTerminal))
            if (Take_Request_For_Unit(r.dispatcher, r.number, kPlant, kTerminal, kUnit) == 0)
                throw std::runtime_error("the unit did not take its request");
        BatchCard card;
        card.Item_Code = QStringLiteral("C30");
        card.Batch_book = kBook;
        card.Prod_qnt = kLoadQnt;
        card.Plant_no = kPlant;
        card.Date_time = number;
        card.Calc_datetime = at;
        card.Returned_From_shd_Plant = kPlant;
        card.Returned_From_shd_No = kReturnedDocket;
        card.Returned_Shd_Qnt = 1;
        // The stores of the card on the way are held until its totals, as the plant holds them.
        Hold_Card_Row_Saves held(card);
        if (card.Calc_qnt() != 0)
            throw std::runtime_error("the mix does not compute");
        card.Calc_Returned_Qnt();
        held.stopHolding();
        card.calc_total_qnt(false, false);
        held.finish();
        QString reply;
        if (card.build_for_bu(kPlant, kUnit, reply) != 0)
            throw std::runtime_error("a silo split misses 100");
        card.send_to_bu(kPlant, kUnit);
        card.Save_batch_card(true, false);
        if (Write_Preparation_Result(kPlant, number, RequestStatus::Returned, kBook, at,
                                     RequestStatus::TakenByPlant, 0, 0, QString()) != 1)
            throw std::runtime_error("the request was not marked prepared");
        // The start and its hand-over each confirm the unit is still this program's.
        for (int check = 0; check < 3; ++check)
            confirmClaim();
        markStarted(number, at);
        // The controller's reports, each kept before it is acknowledged: the batch started, the
        // weighing of each silo, the batch weighed.
        KeptLoad kept;
        kept.dispatcher = kPlant;
        kept.request = number;
        kept.status = 12;
        kept.lastBatch = 1;
        kept.batches = {1};
        Write_Kept_Load(kPlant, kUnit, nullptr, kept);
        for (int i = 0; i < card.lineCount(); ++i) {
            KeptLoad next = kept;
            const double qnt = card.line(i).Total_qnt;
            next.weighings.insert({1, card.line(i).Bu_Silo_num}, {qnt, qnt, qnt, 2.5});
            Write_Kept_Load(kPlant, kUnit, &kept, next);
            kept = next;
        }
        KeptLoad weighed = kept;
        weighed.status = 16;
        Write_Kept_Load(kPlant, kUnit, &kept, weighed);
        // The produced request and its weighed use under the request's key, as the unit leaves them.
        {
            DbTransaction tx;
            Forget_Kept_Load(kPlant, kUnit);
            Mark_Request_Produced(kPlant, number, 10000, at, kUnit * 10000 + kTerminal, 0, false);
            Set_Request_Docket(kPlant, number, kPlant, number);
            for (int i = 0; i < card.lineCount(); ++i)
                writeUse(-kPlant, -number, card.line(i).Bu_Silo_num, card.line(i).Raw_mat_code,
                         card.line(i).Total_qnt);
            tx.commit();
        }
        card.save_Returned_qnt(-kPlant, -number);
        if (Do_Shd(kPlant, true).isEmpty())
            throw std::runtime_error("the docket step built no docket");
        for (int i = 0; i < card.lineCount(); ++i)
            Post_Usage_To_Stock_Tran(kPlant, card.line(i).Bu_Silo_num, card.line(i).Raw_mat_code, 0,
                                     at.addMSecs(1000), DateTime());
    }

    // The reads and writes one load cannot do without, load by load, through bare prepared
    // statements: the released request, the unit's claim, the terminal's unheld requests and the take;
    // the item, the active versions of the mix and its base, the modification book's kind, version and
    // operations, the returned docket's use, the silos; the silo hand-over, the card stored with its
    // totals and again as handed over, the unit's claim read at the start and the hand-over, each
    // report kept (the load's row, each silo's weighing, the load's row again), the request produced
    // with its use and returned use and what was kept dropped; the pass's
    // old-request and produced-request reads, then in one transaction the claim, the docket with its
    // production rows and use moved onto it, the truck's trip and status advance, the request's
    // additions, the price (price lines, contract additions, automatic additions replaced, the
    // docket's additions, use and transport lines), the debit with its tax, the printer, the request's
    // additions and card removed; per silo the last posting, the use, the next line number, the
    // replaced rows and the stock row. Rows read twice by the path are read once here (the raw
    // materials for the card and the stock units). Loads `first`..`first + count - 1`.
    int barePass(Bare_Sql& sql, int first, int count) {
        static const QString insertCardRow = [] {
            QStringList columns = {
                "MCT_PLANT_NO",        "MCT_DATETIME",     "MCT_BOOK_NO",       "MCT_CUST_CODE",
                "MCT_SITE_NUMBER",     "MCT_ITEM_CODE",    "MCT_MIX_PLANT",     "MCT_MIX_BATCH_UNIT",
                "MCT_VER_NO",          "MCT_RM_CODE",      "MCT_BASE_QNT",      "MCT_MODIF_MASK",
                "MCT_MODIF_QNT",       "MCT_MODIF_TYPE",   "MCT_MODIF_PERCENT", "MCT_QNT",
                "MCT_RET_QNT",         "MCT_RET_QNT_REAL", "MCT_MAX_DIFF_UP",   "MCT_MAX_DIFF_DOWN",
                "MCT_RELATED_RM",      "MCT_FACTOR_MULT",  "MCT_FACTOR_DIV",    "MCT_W_ORDER",
                "MCT_ACCUMULATED_QNT", "MCT_REAL_QNT",     "MCT_HUM_PER",       "MCT_DENSITY"};
            for (int g = 0; g < kGrades; ++g)
                columns << QStringLiteral("MCT_PASS_%1").arg(g);
            columns << "MCT_SUPP"
                    << "MCT_SUPP_PLANT"
                    << "MCT_UNIT_PRICE"
                    << "MCT_COST";
            QStringList marks(columns.size(), QStringLiteral("?"));
            return QStringLiteral("insert into XQ_TEMP_MIX_COMP (%1) values (%2)")
                .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }();
        const auto cardRow = [](int number, int rm, double qnt) {
            QVariantList v = {kPlant, number,
                              kBook,  kCustomer,
                              kSite,  QStringLiteral("C30"),
                              0,      0,
                              1,      rm,
                              qnt,    QString(),
                              0.0,    QStringLiteral("F"),
                              0.0,    qnt,
                              0.0,    0.0,
                              5.0,    5.0,
                              0,      1,
                              1,      0,
                              qnt,    qnt,
                              0.0,    2.4};
            for (int g = 0; g < kGrades; ++g)
                v << 0.0;
            v << 0 << 0 << 1.5 << qnt * 1.5;
            return v;
        };
        const QString insertUse = QStringLiteral(
            "insert into XQ_SHD_PQNT (SDQ_PLANT, SDQ_NUMBER, SDQ_RAW_MAT, SDQ_SILO_CODE, SDQ_REQ_QNT,"
            " SDQ_REAL_QNT) values (?, ?, ?, ?, ?, ?)");
        for (int n = first; n < first + count; ++n) {
            const int number = 100000 + n;
            const DateTime at = loadTime(n);
            QList<std::pair<int, double>> lines;
            // The request released to the unit's terminal; the unit's claim, the terminal's requests no
            // unit holds, the request taken.
            sql.begin();
            sql.run(QStringLiteral(
                        "insert into XQ_SHD_TEMP (SDT_DISPATCHER, SDT_DATE, SDT_REQ_PLANT,"
                        " SDT_REQ_BATCH_TERMINAL, SDT_PROD_UNIT, SDT_REQ_DATE, SDT_CUST_CODE, SDT_SITE,"
                        " SDT_ITEM, SDT_QNT, SDT_STATUS, SDT_SHD_CREATED, SDT_SHD_PLANT, SDT_SHD_NUM)"
                        " values (?, ?, ?, ?, 0, ?, ?, ?, 'C30', ?, 1, 'T', 0, 0)"),
                    {kBarePlant, number, kPlant, kTerminal, at.days(), kCustomer, kSite, kLoadQnt});
            sql.commit();
            const QString claimRow =
                QStringLiteral("select BUD_ROLE, BUD_HOLDER from XQ_BU_DRIVER where BUD_PLANT = ? and"
                               " BUD_BU_NUMBER = ?");
            sql.readAll(claimRow, {kPlant, kUnit});
            sql.readAll(QStringLiteral("select * from XQ_SHD_TEMP where SDT_REQ_PLANT = ? and"
                                       " SDT_REQ_BATCH_TERMINAL = ? and SDT_STATUS = 1 and SDT_PROD_UNIT = 0"
                                       " and SDT_SHD_NUM = 0"),
                        {kPlant, kTerminal});
            sql.run(QStringLiteral("update XQ_SHD_TEMP set SDT_PROD_UNIT = ? where SDT_DISPATCHER = ? and"
                                   " SDT_DATE = ? and SDT_STATUS = 1 and SDT_PROD_UNIT = 0"),
                    {kUnit, kBarePlant, number});
            sql.readAll(QStringLiteral("select ITM_UNIT_CODE from XQ_ITEMS where ITEM_CODE = ?"), {"C30"});
            for (const char* item : {"C30", "B30"}) {
                // The version active at the load's moment, then its ticket and components.
                sql.readAll(
                    QStringLiteral("select max(BBM_VER_NO) from XQ_BBK_MIX_TICKETS where BBM_BOOK_NO = ?"
                                   " and BBM_ITEM_CODE = ? and BBM_ACTIVE_DATE < ?"),
                    {kBook, item, at.days()});
                sql.readAll(QStringLiteral("select * from XQ_BBK_MIX_TICKETS where BBM_BOOK_NO = ? and"
                                           " BBM_ITEM_CODE = ? and BBM_VER_NO = 1"),
                            {kBook, item});
                QSqlQuery& comps = sql.run(QStringLiteral("select BBC_RM_CODE, BBC_QNT from XQ_BBK_MIX_COMP"
                                                          " where BBC_BOOK_NO = ? and BBC_ITEM_CODE = ? and"
                                                          " BBC_VER_NO = 1"),
                                           {kBook, item});
                while (comps.next())
                    lines << std::pair{comps.value(0).toInt(), comps.value(1).toDouble() * kLoadQnt};
                comps.finish();
            }
            sql.readAll(QStringLiteral("select * from XQ_RAW_MAT"));
            // The modification book: its kind, the version active at the load's moment, its operations.
            sql.readAll(QStringLiteral("select MBK_OPER_TYPE from XQ_MODIF_BOOKS where MBK_NO = ?"),
                        {kModifBook});
            sql.readAll(QStringLiteral("select max(MDT_VER) from XQ_MODIF_TICKETS where MDT_NO = ? and"
                                       " MDT_ACTIVE_DATE <= ?"),
                        {kModifBook, at.days()});
            sql.readAll(QStringLiteral("select * from XQ_MODIF_OPERATIONS where MDO_NO = ? and MDO_VER = 1"),
                        {kModifBook});
            sql.readAll(QStringLiteral("select * from XQ_SHIP_DOCK where SHD_PLANT = ? and SHD_NUMBER = ?"),
                        {kPlant, kReturnedDocket});
            sql.readAll(QStringLiteral("select * from XQ_SHD_PQNT where SDQ_PLANT = ? and SDQ_NUMBER = ?"),
                        {kPlant, kReturnedDocket});
            sql.readAll(QStringLiteral("select * from XQ_BU_SILOS, XQ_PHIS_SILOS where BUS_PLANT = PHS_PLANT"
                                       " and BUS_PHISICAL_SILO_NUM = PHS_NUM and BUS_PLANT = ? and"
                                       " BUS_BU_NUMBER = ?"),
                        {kPlant, kUnit});
            sql.begin();
            for (const Silo& s : kSilos)
                sql.run(QStringLiteral("update XQ_BU_SILOS set BUS_REQ_QNT = ? where BUS_PLANT = ?"
                                       " and BUS_BU_NUMBER = ? and BUS_NUM = ?"),
                        {100.0, kPlant, kUnit, s.number});
            sql.run(QStringLiteral("update XQ_BATCH_UNITS set BTU_TMP_DATETIME = ? where BTU_PLANT = ?"
                                   " and BTU_NUMBER = ?"),
                    {number, kPlant, kUnit});
            sql.commit();
            // The card is stored with its totals, then again as the unit got it with its summary row:
            // each row with every column the card keeps (key, quantities, limits, sieve passes, cost).
            for (int store = 0; store < 2; ++store) {
                sql.begin();
                sql.run(QStringLiteral(
                            "delete from XQ_TEMP_MIX_COMP where MCT_PLANT_NO = ? and MCT_DATETIME = ?"),
                        {kPlant, number});
                for (const auto& [rm, qnt] : lines)
                    sql.run(insertCardRow, cardRow(number, rm, qnt + store));
                if (store == 1)
                    sql.run(insertCardRow, cardRow(number, 0, 0));
                sql.commit();
            }
            // The request marked prepared.
            sql.begin();
            sql.run(QStringLiteral("update XQ_SHD_TEMP set SDT_BATCH_BOOK = ?, SDT_START_PROD = ?, SDT_STATUS"
                                   " = 99, SDT_ERR_CODE = 0, SDT_DISCHARGE_TYPE = 0, SDT_MSG_TEXT = '' where"
                                   " SDT_DISPATCHER = ? and SDT_DATE = ? and SDT_STATUS = 1"),
                    {kBook, at.days(), kBarePlant, number});
            sql.commit();
            // The start and its hand-over read the unit's claim again.
            for (int check = 0; check < 3; ++check)
                sql.readAll(claimRow, {kPlant, kUnit});
            // The start's mark: the request read again, the ticket number and the started mark.
            sql.readAll(QStringLiteral("select * from XQ_SHD_TEMP where SDT_DISPATCHER = ? and SDT_DATE = ?"),
                        {kBarePlant, number});
            sql.begin();
            QSqlQuery& ticket = sql.run(QStringLiteral("update XQ_COUNTERS set COUNTER_VALUE = COUNTER_VALUE"
                                                       " + 1 where BRANCH = ? and COUNTER_TYPE = ? returning"
                                                       " COUNTER_VALUE"),
                                        {kBarePlant, kTicketCounter});
            const int ticketNumber = ticket.next() ? ticket.value(0).toInt() : 0;
            ticket.finish();
            sql.run(QStringLiteral("update XQ_SHD_TEMP set SDT_STATUS = SDT_STATUS + 100, SDT_QNT_PROD = ?,"
                                   " SDT_PROD_UNIT = ?, SDT_START_PROD = ?, SDT_PHYSICAL_NUM = ? where"
                                   " SDT_DISPATCHER = ? and SDT_DATE = ? and SDT_STATUS = 99 and"
                                   " coalesce(SDT_PROD_UNIT, 0) in (0, ?)"),
                    {kLoadQnt, kUnit, at.days(), ticketNumber, kBarePlant, number, kUnit});
            sql.commit();
            // Each report kept: the load's row with the batch started, each silo's weighing, the batch
            // weighed.
            const QString dropWeighings =
                QStringLiteral("delete from XQ_BU_LOAD_WEIGHING where BLW_PLANT = ? and BLW_BU_NUMBER = ?");
            const QString dropLoad =
                QStringLiteral("delete from XQ_BU_LOAD where BUL_PLANT = ? and BUL_BU_NUMBER = ?");
            sql.begin();
            sql.run(dropWeighings, {kBarePlant, kUnit});
            sql.run(dropLoad, {kBarePlant, kUnit});
            sql.run(QStringLiteral(
                        "insert into XQ_BU_LOAD (BUL_PLANT, BUL_BU_NUMBER, BUL_DISPATCHER, BUL_REQUEST,"
                        " BUL_STATUS, BUL_LAST_BATCH, BUL_LAST_BATCH_MANUAL, BUL_BATCHES)"
                        " values (?, ?, ?, ?, 12, 1, 0, '1')"),
                    {kBarePlant, kUnit, kBarePlant, number});
            sql.commit();
            for (const Silo& s : kSilos) {
                sql.begin();
                sql.run(QStringLiteral(
                            "insert into XQ_BU_LOAD_WEIGHING (BLW_PLANT, BLW_BU_NUMBER, BLW_DISPATCHER,"
                            " BLW_REQUEST, BLW_BATCH, BLW_SILO, BLW_REQ_QNT, BLW_TARGET_QNT,"
                            " BLW_ACTUAL_QNT, BLW_MOISTURE) values (?, ?, ?, ?, 1, ?, ?, ?, ?, 2.5)"),
                        {kBarePlant, kUnit, kBarePlant, number, s.number, 100.0, 100.0, 100.0});
                sql.commit();
            }
            sql.begin();
            sql.run(QStringLiteral(
                        "update XQ_BU_LOAD set BUL_STATUS = 16 where BUL_PLANT = ? and BUL_BU_NUMBER = ?"),
                    {kBarePlant, kUnit});
            sql.commit();
            // The produced request with its use and returned use under the request's key; what was kept
            // of the load dropped.
            sql.begin();
            sql.run(dropWeighings, {kBarePlant, kUnit});
            sql.run(dropLoad, {kBarePlant, kUnit});
            sql.run(QStringLiteral("update XQ_SHD_TEMP set SDT_STATUS = 10000, SDT_END_PROD = ?,"
                                   " SDT_SHD_CREATED = 'F', SDT_SHD_PLANT = ?, SDT_SHD_NUM = ? where"
                                   " SDT_DISPATCHER = ? and SDT_DATE = ?"),
                    {at.days(), kPlant, number, kBarePlant, number});
            for (const Silo& s : kSilos)
                sql.run(insertUse, {-kBarePlant, -number, s.rawMat, s.number, 100.0, 100.0});
            sql.commit();
            sql.begin();
            for (const Silo& s : kSilos)
                sql.run(insertUse, {-kBarePlant, -number, s.rawMat, -s.number, 10.0, 10.0});
            sql.commit();
            // The docket step: the request claimed, the docket with its use, the truck's trip, the
            // price, the debit and the request marked built, in one transaction.
            // The pass: requests older than a day to remove (none here), then the produced ones.
            sql.readAll(QStringLiteral("select SDT_DISPATCHER, SDT_DATE, SDT_SHD_PLANT, SDT_SHD_NUM,"
                                       " SDT_SHD_CREATED, SDT_STATUS from XQ_SHD_TEMP where SDT_REQ_DATE < ?"
                                       " and SDT_PHYSICAL_NUM >= 0"),
                        {at.days() - 1});
            sql.readAll(QStringLiteral("select * from XQ_SHD_TEMP where SDT_REQ_PLANT = ? and"
                                       " SDT_SHD_CREATED = 'F' and SDT_SHD_NUM > 0"),
                        {kPlant});
            sql.begin();
            sql.run(QStringLiteral("update XQ_SHD_TEMP set SDT_SHD_CREATED = 'T' where SDT_DISPATCHER = ?"
                                   " and SDT_DATE = ? and SDT_SHD_CREATED = 'F'"),
                    {kBarePlant, number});
            sql.readAll(QStringLiteral("select * from XQ_ITEMS where ITEM_CODE = ?"), {"C30"});
            sql.run(QStringLiteral(
                        "insert into XQ_SHIP_DOCK (SHD_PLANT, SHD_NUMBER, SHD_PHIS_PLANT, SHD_DATE,"
                        " SHD_WALKIN_CUST_BR, SHD_CUST_CODE, SHD_SITE, SHD_DEST_NUM, SHD_ITEM, SHD_QNT,"
                        " SHD_STATUS, SHD_BATCH_BOOK, SHD_INVOICE_BRANCH, SHD_INVOICE_NO)"
                        " values (?, ?, ?, ?, 0, ?, ?, 0, 'C30', ?, 1, ?, 0, 0)"),
                    {kPlant, number, kPlant, at.days(), kCustomer, kSite, kLoadQnt, kBook});
            sql.run(QStringLiteral("update XQ_SHD_BATCH_QNT set SBQ_PLANT = ?, SBQ_SHD_NUMBER = ? where"
                                   " SBQ_PLANT = ? and SBQ_SHD_NUMBER = ?"),
                    {kPlant, number, -kBarePlant, -number});
            sql.run(QStringLiteral("update XQ_SHD_PQNT set SDQ_PLANT = ?, SDQ_NUMBER = ? where SDQ_PLANT = ?"
                                   " and SDQ_NUMBER = ?"),
                    {kPlant, number, -kBarePlant, -number});
            sql.run(QStringLiteral("update XQ_TRC_WORK_PLAN set TWP_TRIPS = TWP_TRIPS + 1, TWP_SD_PLANT = ?,"
                                   " TWP_SD_NUMBER = ? where TWP_TRUCK_ID = ? and TWP_SERIAL = 0"),
                    {kPlant, number, kTruck});
            // The truck's status advanced: its work-plan row with its docket, the row and the docket set.
            sql.readAll(
                QStringLiteral("select TWP_STATUS, TWP_PLANT, TWP_SD_QTY, TWP_SD_PLANT, TWP_SD_NUMBER,"
                               " TWP_NEXT_STATUS_TIME, TWP_LAST_RETURN, SHD_PHIS_PLANT, SHD_STATUS from"
                               " XQ_TRC_WORK_PLAN, XQ_SHIP_DOCK where SHD_PLANT = TWP_SD_PLANT and"
                               " SHD_NUMBER = TWP_SD_NUMBER and TWP_TRUCK_ID = ? and TWP_SERIAL = 0"),
                {kTruck});
            sql.run(
                QStringLiteral("update XQ_TRC_WORK_PLAN set TWP_NEXT_STATUS_TIME = ?, TWP_STATUS = ? where"
                               " TWP_TRUCK_ID = ? and TWP_SERIAL = 0"),
                {at.days(), 1, kTruck});
            sql.run(QStringLiteral("update XQ_SHIP_DOCK set SHD_STATUS = ?, SHD_LEAVE_PLANT = ? where"
                                   " SHD_PLANT = ? and SHD_NUMBER = ?"),
                    {2, at.days(), kPlant, number});
            // The request's additions copied to the docket (none here).
            sql.readAll(QStringLiteral("select * from XQ_SHDT_ADDITION where SDAT_DISPATCHER = ? and"
                                       " SDAT_DATETIME = ? and SDAT_MANUAL = 0"),
                        {kBarePlant, number});
            sql.readAll(QStringLiteral("select * from XQ_SHIP_DOCK, XQ_SITES where SHD_CUST_CODE ="
                                       " SITE_ACCOUNT_NO and SHD_SITE = SITE_NUMBER and SHD_PLANT = ? and"
                                       " SHD_NUMBER = ?"),
                        {kPlant, number});
            sql.readAll(
                QStringLiteral("select * from XQ_PRICE_LIST where PRC_NUMBER = ? and PRC_ITEM = 'C30'"),
                {kContract});
            // The price run also reads the contract's automatic additions, replaces the docket's
            // automatic ones, reads its additions, its material use and the transport lines.
            sql.readAll(QStringLiteral("select * from XQ_CONTRACT_ADDITIONS where CAD_CONTRACT_ID = ?"),
                        {kContract});
            sql.run(QStringLiteral("delete from XQ_SHD_ADDITION where SDA_CODE < 0 and SDA_PLANT = ? and"
                                   " SDA_NUMBER = ?"),
                    {kPlant, number});
            sql.readAll(
                QStringLiteral("select * from XQ_SHD_ADDITION where SDA_PLANT = ? and SDA_NUMBER = ?"),
                {kPlant, number});
            sql.readAll(QStringLiteral("select * from XQ_SHD_PQNT where SDQ_PLANT = ? and SDQ_NUMBER = ?"),
                        {kPlant, number});
            sql.readAll(QStringLiteral("select * from XQ_TRANS_CONT_LNS where TRCL_NUMBER = ?"), {7});
            sql.run(QStringLiteral("update XQ_SHIP_DOCK set SHD_ITEM_PRICE = 30000, SHD_TRANS_PRICE = 1000"
                                   " where SHD_PLANT = ? and SHD_NUMBER = ?"),
                    {kPlant, number});
            // The debit: the docket's value with the tax of its item, the customer's exemptions and
            // the tax rate.
            sql.readAll(
                QStringLiteral("select SHD_ITEM_PRICE + SHD_TRANS_PRICE, ITM_TAX_CODE from XQ_SHIP_DOCK,"
                               " XQ_ITEMS where ITEM_CODE = SHD_ITEM and SHD_PLANT = ? and SHD_NUMBER = ?"),
                {kPlant, number});
            sql.readAll(QStringLiteral("select * from XQ_TAX_EXEMPTIONS where TXE_CUST_CODE = ?"),
                        {kCustomer});
            sql.readAll(QStringLiteral("select DATA from XQVALUES where TABLEID = 2 and LINEID = ?"), {17});
            sql.run(
                QStringLiteral("update XQ_SUP_CUS set DEBIT_SHIPING_DOCUMENTS = DEBIT_SHIPING_DOCUMENTS + ?"
                               " where SUPPLIER_CUSTOMER_CODE = ?"),
                {310.0, kCustomer});
            sql.readAll(
                QStringLiteral("select BTT_SHD_PRINTER from XQ_BATCH_TERMINALS where BTT_PLANT = ? and"
                               " BTT_NUMBER = ?"),
                {kPlant, 0});
            sql.run(
                QStringLiteral("delete from XQ_SHDT_ADDITION where SDAT_DISPATCHER = ? and SDAT_DATETIME = ?"
                               " and SDAT_MANUAL = 0"),
                {kBarePlant, number});
            sql.run(
                QStringLiteral("delete from XQ_TEMP_MIX_COMP where MCT_PLANT_NO = ? and MCT_DATETIME = ?"),
                {kPlant, number});
            sql.commit();
            for (const Silo& s : kSilos) {
                sql.begin();
                sql.readAll(QStringLiteral("select max(STTR_DATETIME) from XQ_STOCK_TRAN where STTR_TYPE = 0"
                                           " and STTR_RCV_PLANT = ? and STTR_SILO_NO = ? and"
                                           " STTR_RAW_MAT_CODE = ?"),
                            {kBarePlant, s.number, s.rawMat});
                sql.readAll(QStringLiteral("select sum(SDQ_REAL_QNT) from XQ_SHD_PQNT where SDQ_PLANT = ?"
                                           " and SDQ_NUMBER = ? and SDQ_SILO_CODE = ?"),
                            {kPlant, number, s.number});
                // The next line number of the day's transaction, and the earlier rows of the period
                // that this one replaces.
                sql.readAll(
                    QStringLiteral("select max(STTR_LINE_NO) from XQ_STOCK_TRAN where STTR_TYPE = 0 and"
                                   " STTR_LINE_NO > 0 and STTR_LINE_NO < 10000000 and STTR_PLANT_NO = ?"
                                   " and STTR_TRANSACTION_NO = ?"),
                    {kBarePlant, Usage_Tran_No(at, kBarePlant)});
                sql.run(
                    QStringLiteral("delete from XQ_STOCK_TRAN where STTR_TYPE = 0 and STTR_PLANT_NO = ? and"
                                   " STTR_TRANSACTION_NO = ? and STTR_SILO_NO = ? and STTR_RAW_MAT_CODE = ?"
                                   " and (STTR_DATETIME_FROM >= ? or STTR_LINE_NO < 0)"),
                    {kBarePlant, Usage_Tran_No(at, kBarePlant), s.number, s.rawMat, at.days()});
                sql.run(
                    QStringLiteral("insert into XQ_STOCK_TRAN (STTR_TYPE, STTR_PLANT_NO, STTR_TRANSACTION_NO,"
                                   " STTR_LINE_NO, STTR_RCV_PLANT, STTR_SILO_NO, STTR_RAW_MAT_CODE,"
                                   " STTR_DATETIME, STTR_QNT) values (0, ?, ?, ?, ?, ?, ?, ?, -0.1)"),
                    {kBarePlant, Usage_Tran_No(at, kBarePlant), n * 10 + s.number, kBarePlant, s.number,
                     s.rawMat, at.days()});
                sql.commit();
            }
        }
        return count;
    }

    BenchDatabase bench;
    const DateTime start = DateTime::encode(2026, 2, 2, 6);
    // The plant program's "now": the moment of the load being built.
    const std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(start.toQDateTime());

private:
    void version(const char* item, std::initializer_list<std::pair<int, double>> comps, const QString& base) {
        Insert_Row("XQ_BBK_MIX_TICKETS",
                   {"BBM_BOOK_NO", "BBM_CUST_CODE", "BBM_SITE_NUMBER", "BBM_ITEM_CODE", "BBM_PLANT",
                    "BBM_BATCH_UNIT", "BBM_VER_NO", "BBM_ACTIVE_DATE", "BBM_BASE_ITEM", "BBM_WEIGH_ORDER"},
                   {kBook, 0, 0, item, 0, 0, 1, start.days() - 1, base, 0});
        for (const auto& [rm, qnt] : comps)
            Insert_Row("XQ_BBK_MIX_COMP",
                       {"BBC_BOOK_NO", "BBC_CUST_CODE", "BBC_SITE_NUMBER", "BBC_ITEM_CODE", "BBC_PLANT",
                        "BBC_BATCH_UNIT", "BBC_VER_NO", "BBC_RM_CODE", "BBC_MOD_BOOK", "BBC_QNT"},
                       {kBook, 0, 0, item, 0, 0, 1, rm, 0, qnt});
    }
    // A produced load request of the unit, its docket number taken.
    // A load request of the unit's terminal at the status given, held by no unit, numbered for its
    // docket when a number is given.
    void writeRequest(int dispatcher, int request, int number, DateTime at, int status) {
        Insert_Row("XQ_SHD_TEMP",
                   {"SDT_DISPATCHER",  "SDT_DATE",        "SDT_REQ_PLANT",      "SDT_REQ_BATCH_TERMINAL",
                    "SDT_PROD_UNIT",   "SDT_REQ_DATE",    "SDT_WALKIN_CUST_BR", "SDT_CUST_CODE",
                    "SDT_CONTRACT",    "SDT_SITE",        "SDT_DEST_NUM",       "SDT_ITEM",
                    "SDT_ITEM_PROD",   "SDT_QNT",         "SDT_QNT_PROD",       "SDT_TRUCK_ID",
                    "SDT_TRUCK_NO",    "SDT_TRANSPORTER", "SDT_STATUS",         "SDT_BATCH_BOOK",
                    "SDT_SHD_CREATED", "SDT_SHD_PLANT",   "SDT_SHD_NUM",        "SDT_START_PROD",
                    "SDT_END_PROD"},
                   {dispatcher, request,
                    kPlant,     kTerminal,
                    0,          at.days(),
                    0,          kCustomer,
                    0,          kSite,
                    0,          "C30",
                    "C30",      kLoadQnt,
                    kLoadQnt,   kTruck,
                    "T-1",      kTransporter,
                    status,     kBook,
                    "T",        number > 0 ? kPlant : 0,
                    number,     at.days(),
                    at.days()});
    }
    // The start's mark: the request read again (still for the unit's plant and terminal), then the
    // ticket number and the started mark in one transaction.
    static void markStarted(int number, DateTime at) {
        const std::optional<LoadRequestRow> r = Read_Load_Request(kPlant, number);
        if (!r || r->reqPlant != kPlant || r->reqBatchTerminal != kTerminal)
            throw std::runtime_error("the request is no longer the unit's");
        DbTransaction tx;
        const int ticket = int(Next_Counter(kPlant, kTicketCounter));
        if (Mark_Request_Started(kPlant, number, kLoadQnt, kUnit, at, ticket) != 1)
            throw std::runtime_error("the request was not marked started");
        tx.commit();
    }
    // The program confirms it still drives the unit.
    static void confirmClaim() {
        if (!Confirm_Unit_Claim(kPlant, kUnit, kHolder).granted)
            throw std::runtime_error("the unit is not this program's");
    }
    void writeDocket(int number, DateTime at) {
        Insert_Row(
            "XQ_SHIP_DOCK",
            {"SHD_PLANT", "SHD_NUMBER", "SHD_PHIS_PLANT", "SHD_DATE", "SHD_WALKIN_CUST_BR", "SHD_CUST_CODE",
             "SHD_SITE", "SHD_DEST_NUM", "SHD_ITEM", "SHD_QNT", "SHD_STATUS", "SHD_BATCH_BOOK",
             "SHD_INVOICE_BRANCH", "SHD_INVOICE_NO"},
            {kPlant, number, kPlant, at.days(), 0, kCustomer, kSite, 0, "C30", kLoadQnt, 1, kBook, 0, 0});
    }
    void writeUse(int plant, int number, int silo, int rm, double qnt) {
        Insert_Row("XQ_SHD_PQNT",
                   {"SDQ_PLANT", "SDQ_NUMBER", "SDQ_RAW_MAT", "SDQ_SILO_CODE", "SDQ_REQ_QNT", "SDQ_REAL_QNT"},
                   {plant, number, rm, silo, qnt, qnt});
    }
};

Kind_Fixtures<Plant> plants;

constexpr int kRounds = 5;
const int kPerRound = kLoads / kRounds;

void BM_OneLoad(benchmark::State& state) {
    Plant* plant = plants.forRun(state);
    if (!plant)
        return;
    Report_Median_Beside_Bare(
        state, "load", kRounds,
        [plant](int round, qint64* statements) {
            Bare_Sql sql;
            const int n = plant->barePass(sql, round * kPerRound + 1, kPerRound);
            *statements = sql.statements();
            return n;
        },
        [plant](int round) {
            for (int n = round * kPerRound + 1; n <= (round + 1) * kPerRound; ++n)
                plant->runLoad(1000 + n, plant->loadTime(n));
            return kPerRound;
        });
    // A pass that lost its way would measure less work: every docket must be priced and every silo
    // line of every load posted.
    auto priced = Open_Sql(QStringLiteral("select count(*) from XQ_SHIP_DOCK where SHD_NUMBER > 1000"
                                          " and SHD_NUMBER < 100000 and SHD_ITEM_PRICE > 0"));
    auto posted = Open_Sql(QStringLiteral("select count(*) from XQ_STOCK_TRAN where STTR_PLANT_NO = :P"),
                           {{"P", kPlant}});
    if (priced->Fields(0).AsInteger() != kLoads)
        state.SkipWithError(("not every docket was priced: " + std::to_string(priced->Fields(0).AsInteger()) +
                             " of " + std::to_string(kLoads))
                                .c_str());
    if (posted->Fields(0).AsInteger() != qint64(kLoads) * qint64(std::size(kSilos)))
        state.SkipWithError("not every silo's use was posted");
}
BENCHMARK(BM_OneLoad)->Apply(On_Both_Kinds)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return Run_Db_Benchmarks(argc, argv, [] { plants.clear(); });
}
