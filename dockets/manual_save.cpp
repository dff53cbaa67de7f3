#include "dockets/manual_save.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/dispatch/docket_notes.h"
#include "core/dispatch/trip_times.h"
#include "core/money/customer_debt.h"
#include "core/records/counters.h"
#include "core/records/docket_writes.h"
#include "core/records/order_rows.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/services/settlement_service.h"
#include "dockets/manual_entry.h"
#include "engines/runs/ship_dock_prices.h"
#include "orders/requests/manual_staging.h"

#include <QStringList>

namespace {

constexpr int kClosed = 9;

SqlRow docketRow(const LoadRequestRow& t, int number, int localDispatcher, const SiteDistance& d) {
    SqlRow r;
    auto put = [&r](const char* column, const QVariant& v) { r.append({QLatin1String(column), v}); };
    const int plant = t.docketPlant;
    const double when = t.reqDate.days();
    put("SHD_PLANT", plant);
    put("SHD_NUMBER", number);
    put("SHD_PHIS_PLANT", plant);
    for (const char* c : {"SHD_DATE", "SHD_REQ_TIME", "SHD_START_PROD", "SHD_END_PROD"})
        put(c, when);
    for (const char* c : {"SHD_ARRIVE", "SHD_START_PLACING"})
        put(c, t.startProd.days());
    for (const char* c : {"SHD_LEAVE_SITE", "SHD_RET_TO_PLANT"})
        put(c, t.endProd.days());
    put("SHD_WALKIN_CUST_BR", t.walkinBranch);
    put("SHD_CUST_CODE", t.customer);
    put("SHD_CONTRACT", t.contract);
    put("SHD_SITE", t.site);
    put("SHD_DEST_NUM", t.destination);
    put("SHD_ORDER_PLANT", t.orderPlant);
    put("SHD_ORDER_NO", t.orderNumber);
    put("SHD_ITEM", t.item);
    put("SHD_QNT", t.qnt);
    put("SHD_QNT_PROD", t.qntProd);
    put("SHD_EXTRA_FACTOR", 0);
    put("SHD_TRUCK_NO", t.truckNo);
    put("SHD_DRIVER_CODE", t.driverCode);
    put("SHD_TRANSPORTER", t.transporter);
    put("SHD_TARA_WGT", t.tareWeight);
    put("SHD_TOTAL_WGT", t.totalWeight);
    put("SHD_DISPATCHER", localDispatcher);
    put("SHD_DISP_EMP_CODE", t.dispEmpCode);
    put("SHD_BATCHER", t.batcher);
    put("SHD_PROD_UNIT", 0);
    put("SHD_STATUS", kClosed);
    put("SHD_INVOICE_BRANCH", 0);
    put("SHD_INVOICE_NO", 0);
    put("SHD_TRANSPORT", t.transportFlag);
    put("SHD_CUST_DIST", d.customerDistance);
    put("SHD_TRAN_DIST", d.carrierDistance);
    for (const char* c :
         {"SHD_PARTIAL_TRAN_CUST", "SHD_PARTIAL_TRAN_TRNS", "SHD_CUST_WAIT_TIME", "SHD_TRAN_WAIT_TIME"})
        put(c, 0);
    put("SHD_BATCH_BOOK", -1);
    put("SHD_EXTERNAL_SUPP", t.externalSupp);
    put("SHD_RET_SHD_PLANT", t.retDocketPlant);
    put("SHD_RET_SHD_NO", t.retDocketNumber);
    // The returned quantity keeps its decimals, as the plant's dockets do.
    put("SHD_RET_QNT", t.retQnt);
    put("SHD_ADD_WATER_ON_SITE", t.addWaterOnSite);
    for (const char* c :
         {"SHD_CHANGED_DEST", "SHD_FIXED_PRICE", "SHD_FIXED_TRANS_PRICE", "SHD_FIXED_TRANS_COST"})
        put(c, QStringLiteral("F"));
    put("SHD_CANCEL_REF", 0);
    for (const char* c :
         {"SHD_ITEM_PRICE", "SHD_EXTRA_PRICE", "SHD_TRANS_PRICE", "SHD_WAIT_PRICE", "SHD_ADDITIONALS_PRICE",
          "SHD_RAW_MAT_COST", "SHD_TRANS_COST", "SHD_WAIT_COST", "SHD_ADDITIONALS_COST"})
        put(c, 0);
    return r;
}

QString failure(const char* what, int number, const QString& error) {
    return QLatin1String(what) + QStringLiteral(": Shd_Number= ") + QString::number(number) +
           QStringLiteral(", Exception= ") + error;
}

// The reports of one entry, shown once its transaction has ended.
struct Reports {
    QStringList logged; // shown and written to the error log
    QStringList shown;
    void show() const {
        for (const QString& t : logged)
            Show_Msg_And_Log(t);
        for (const QString& t : shown)
            Show_Msg(t);
    }
};

// The side rows of a docket just inserted: driver name, remark and additions, each tolerated.
void writeSides(const LoadRequestRow& t, int plant, int number, int dispatcher, int key, Reports& r) {
    const QString driver = t.driverName.trimmed();
    QString error;
    if (t.driverCode == 0 && !driver.isEmpty() &&
        !Run_Tolerated([&] { Insert_Docket_Driver(plant, number, driver); }, 0, &error))
        r.logged << failure("XQ_SHD_DRIVERS", number, error);
    Insert_Shd_Remark(plant, number, t.remark, Now());
    QList<ManualStagingAddition> additions;
    if (!Run_Tolerated([&] { additions = Manual_Staging_Additions(dispatcher, key); }, 0, &error))
        r.logged << failure("XQ_SHD_ADDITION (open)", number, error);
    Log_Err(
        QStringLiteral("SDT_DATE= %1, shd_number=%2, Qry_sdta=%3").arg(key).arg(number).arg(additions.size()),
        kManualEntryLogCode);
    for (const ManualStagingAddition& a : additions)
        if (!Run_Tolerated(
                [&] {
                    Insert_Docket_Addition_Row({{QStringLiteral("SDA_PLANT"), plant},
                                                {QStringLiteral("SDA_NUMBER"), number},
                                                {QStringLiteral("SDA_TYPE"), a.type},
                                                {QStringLiteral("SDA_CODE"), a.code},
                                                {QStringLiteral("SDA_ITEM"), a.item},
                                                {QStringLiteral("SDA_AMMOUNT"), 0},
                                                {QStringLiteral("SDA_QNT"), a.qnt},
                                                {QStringLiteral("SDA_EXPLAIN"), a.explain}});
                },
                0, &error))
            r.logged << failure("XQ_SHD_ADDITION", number, error);
    Delete_Manual_Staging_Row(dispatcher, key);
    if (!additions.isEmpty()) {
        Log_Err(QStringLiteral("Delete(Btn_SaveClick): SDT_DATE= %1, SDAT_MANUAL= 1").arg(key),
                kManualEntryLogCode);
        Delete_Manual_Staging_Additions(dispatcher, key);
    }
}

enum class EntryOutcome { Saved, NotInserted, Stop };

// One entry in its transaction; the docket's number goes to `number`.
EntryOutcome saveEntry(const ManualSave& s, const LoadRequestRow& t, int key, int& number, Reports& r) {
    const int plant = t.docketPlant;
    SiteDistance d;
    Get_Site_Distance(plant, TripKey{t.walkinBranch, t.customer, t.site, t.destination}, t.reqDate, d);
    number = t.docketNumber;
    DbTransaction tx;
    try {
        if (number == 0)
            number = int(Next_Counter(plant, CounterType::Dockets));
        // Under a savepoint, so a refused row leaves the transaction usable on PostgreSQL as well.
        DbTransaction insert;
        Insert_Ship_Docket(docketRow(t, number, s.localDispatcher, d));
        insert.commit();
    } catch (const DbError& e) {
        r.logged << failure("XQ_SHIP_DOCK", number, QString::fromUtf8(e.what()));
        r.shown << Translate_Word(QStringLiteral("Unable to insert ship docket no. ")) +
                       QString::number(number);
        return EntryOutcome::NotInserted;
    }
    try {
        writeSides(t, plant, number, s.stagingDispatcher, key, r);
        Calc_One_Ship_Docket(plant, number, false);
        tx.commit();
    } catch (const DbError& e) {
        r.logged << failure("XQ_SHIP_DOCK", number, QString::fromUtf8(e.what()));
        return EntryOutcome::Stop;
    }
    return EntryOutcome::Saved;
}

void printDocket(int plant, int number) {
    try {
        Report_Service().Print_Ship_Dock(plant, number, 1, 0, QString(), QString(), false, 0);
    } catch (const std::exception&) {
        Show_Msg(Translate_Word(QStringLiteral("Error on Ticket print SQL text")));
    }
}

} // namespace

ManualSaveResult Save_Manual_Dockets(const ManualSave& s) {
    ManualSaveResult result;
    QList<int> customers; // regular customers, in the order met
    for (int key : s.keys) {
        const std::optional<LoadRequestRow> t = Read_Load_Request(s.stagingDispatcher, key);
        // An entry deleted meanwhile (another window of the same user) is no longer there to save.
        if (!t)
            continue;
        const int customer = t->customer;
        if (t->walkinBranch == 0 && customer > 0 && !customers.contains(customer))
            customers << customer;
        int number = 0;
        Reports reports;
        const EntryOutcome outcome = saveEntry(s, *t, key, number, reports);
        reports.show();
        if (outcome != EntryOutcome::Saved) {
            result.failedKeys << key;
            if (outcome == EntryOutcome::Stop) {
                result.stopped = true;
                break;
            }
            continue;
        }
        result.dockets << number;
        if (s.print)
            printDocket(t->docketPlant, number);
    }
    // The dockets saved before a stop are billable as well: their customers are recomputed too.
    for (int customer : customers) {
        Recalc_Cust_Shd_Debit(customer);
        Settlement_Service().ReCalc_Inv_Rct_Debit(customer);
        result.recalculated.insert(customer);
    }
    return result;
}
