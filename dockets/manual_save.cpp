/*
 * Turns staged manual entries into closed dockets. Each entry gets its own transaction covering
 * the docket, its side rows, its calculation and the removal of the staging data, so one that
 * fails does not undo those saved before it. A refused docket row lets the run go on to the next
 * entry, while a later database failure ends it. Messages are collected during the transaction and
 * shown afterwards, and the debts of the regular customers met are recalculated at the end.
 */
#include "dockets/manual_save.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/dispatch/trip_times.h"
#include "core/dockets/docket_notes.h"
#include "core/dockets/docket_rows.h"
#include "core/dockets/docket_writes.h"
#include "core/money/customer_debt.h"
#include "core/orders/order_rows.h"
#include "core/records/counters.h"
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

// The status given to each docket saved here, whatever status the entry was staged with.
constexpr int kClosed = 9;

// Builds the docket from the staging row. The number is passed in because it may come from the
// counter, and t.number is not used since it holds the staging key.
DocketRow docketRow(const LoadRequestRow& t, int number, int localDispatcher, const SiteDistance& d) {
    DocketRow r;
    r.plant = t.docketPlant;
    r.number = number;
    r.physPlant = t.docketPlant;
    // A manual entry has no production times of its own, so the docket time stands for the date,
    // the request and both ends of production.
    r.date = r.reqTime = r.startProd = r.endProd = t.reqDate;
    // The staged production start and end hold arrival and leaving. Placing is taken to start on
    // arrival, and the return to the plant to coincide with leaving the site.
    r.arrive = r.startPlacing = t.startProd;
    r.leaveSite = r.retToPlant = t.endProd;
    r.walkinBranch = t.walkinBranch;
    r.customer = t.customer;
    r.contract = t.contract;
    r.site = t.site;
    r.destination = t.destination;
    r.orderPlant = t.orderPlant;
    r.orderNumber = t.orderNumber;
    r.item = t.item;
    r.qnt = t.qnt;
    r.qntProd = t.qntProd;
    r.truckNo = t.truckNo;
    r.driverCode = t.driverCode;
    r.transporter = t.transporter;
    r.taraWgt = t.tareWeight;
    r.totalWgt = t.totalWeight;
    // The docket gets the local dispatcher, which is passed separately from the staging dispatcher
    // that keys the entries.
    r.dispatcher = localDispatcher;
    r.dispEmpCode = t.dispEmpCode;
    r.batcher = t.batcher;
    r.status = kClosed;
    r.transportFlag = t.transportFlag;
    r.custDist = d.customerDistance;
    r.tranDist = d.carrierDistance;
    r.batchBook = -1;
    r.externalSupp = t.externalSupp;
    r.retShdPlant = t.retDocketPlant;
    r.retShdNo = t.retDocketNumber;
    // The returned quantity keeps its decimals, as the plant's dockets do.
    r.retQnt = t.retQnt;
    r.addWaterOnSite = t.addWaterOnSite;
    r.changedDest = QStringLiteral("F");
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
    // The name is stored only for a driver without a code. A failure here is reported and the
    // docket is still saved.
    if (t.driverCode == 0 && !driver.isEmpty() &&
        !Run_Tolerated([&] { Insert_Docket_Driver(plant, number, driver); }, 0, &error))
        r.logged << failure("XQ_SHD_DRIVERS", number, error);
    // Not run through Run_Tolerated, so a DbError raised here reaches the second catch in
    // saveEntry() and stops the run.
    Insert_Shd_Remark(plant, number, t.remark, Now());
    QList<ManualStagingAddition> additions;
    // A failed read leaves the list empty. The docket is then saved without additions, and the
    // staged ones are not deleted because that step needs a list with lines.
    if (!Run_Tolerated([&] { additions = Manual_Staging_Additions(dispatcher, key); }, 0, &error))
        r.logged << failure("XQ_SHD_ADDITION (open)", number, error);
    Log_Err(
        QStringLiteral("SDT_DATE= %1, shd_number=%2, Qry_sdta=%3").arg(key).arg(number).arg(additions.size()),
        kManualEntryLogCode);
    // Each addition is tolerated by itself, so a refused one is reported and the others are still
    // written.
    for (const ManualStagingAddition& a : additions)
        if (!Run_Tolerated(
                [&] {
                    DocketAdditionRow row;
                    row.plant = plant;
                    row.number = number;
                    row.type = a.type;
                    row.code = a.code;
                    row.item = a.item;
                    row.qnt = a.qnt;
                    row.explain = a.explain;
                    Insert_Docket_Addition(row, NewAdditionMoney::Amount);
                },
                0, &error))
            r.logged << failure("XQ_SHD_ADDITION", number, error);
    // Removing the staging row in the docket's own transaction means the entry either becomes a
    // docket or stays staged, so it cannot be saved twice.
    Delete_Manual_Staging_Row(dispatcher, key);
    if (!additions.isEmpty()) {
        Log_Err(QStringLiteral("Delete(Btn_SaveClick): SDT_DATE= %1, SDAT_MANUAL= 1").arg(key),
                kManualEntryLogCode);
        Delete_Manual_Staging_Additions(dispatcher, key);
    }
}

// NotInserted means the docket row was refused and the run continues; Stop means a later step
// failed and the run ends. In both cases the entry stays staged.
enum class EntryOutcome { Saved, NotInserted, Stop };

// One entry in its transaction; the docket's number goes to `number`.
EntryOutcome saveEntry(const ManualSave& s, const LoadRequestRow& t, int key, int& number, Reports& r) {
    const int plant = t.docketPlant;
    SiteDistance d;
    Get_Site_Distance(plant, TripKey{t.walkinBranch, t.customer, t.site, t.destination}, t.reqDate, d);
    number = t.docketNumber;
    DbTransaction tx;
    try {
        // 0 means the entry was stored without a number, so the plant's docket counter supplies
        // one. It goes to the caller's variable, which needs it for messages and printing.
        if (number == 0)
            number = int(Next_Counter(plant, CounterType::Dockets));
        // Under a savepoint, so a refused row leaves the transaction usable on PostgreSQL as well.
        DbTransaction insert;
        Insert_Docket(NewDocket::Manual, docketRow(t, number, s.localDispatcher, d));
        insert.commit();
    } catch (const DbError& e) {
        r.logged << failure("XQ_SHIP_DOCK", number, QString::fromUtf8(e.what()));
        r.shown << Translate_Word(QStringLiteral("Unable to insert ship docket no. ")) +
                       QString::number(number);
        // Leaving without a commit drops the outer transaction, and the staging row is untouched.
        return EntryOutcome::NotInserted;
    }
    try {
        writeSides(t, plant, number, s.stagingDispatcher, key, r);
        // Runs before the commit, so a failed calculation also takes back the docket, its side
        // rows and the staging deletes.
        Calc_One_Ship_Docket(plant, number, false);
        tx.commit();
    } catch (const DbError& e) {
        r.logged << failure("XQ_SHIP_DOCK", number, QString::fromUtf8(e.what()));
        return EntryOutcome::Stop;
    }
    return EntryOutcome::Saved;
}

// Called after the docket is committed, so a printing error only brings up a message and the
// docket stays saved.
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
        // Walk-ins and entries without a customer are left out, and contains() keeps each customer
        // to one recalculation. This comes before the save, so a customer whose entry then fails
        // is recalculated as well.
        if (t->walkinBranch == 0 && customer > 0 && !customers.contains(customer))
            customers << customer;
        int number = 0;
        Reports reports;
        const EntryOutcome outcome = saveEntry(s, *t, key, number, reports);
        // The transaction ended when saveEntry() returned, so it is not held open while messages
        // are on screen.
        reports.show();
        if (outcome != EntryOutcome::Saved) {
            result.failedKeys << key;
            // Keys after the one that stopped the run are not tried and appear in neither dockets
            // nor failedKeys; the stopped flag tells the caller so.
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
        // Done once per customer after the loop, so several dockets of one customer cost a single
        // recalculation.
        Recalc_Cust_Shd_Debit(customer);
        Settlement_Service().ReCalc_Inv_Rct_Debit(customer);
        result.recalculated.insert(customer);
    }
    return result;
}
