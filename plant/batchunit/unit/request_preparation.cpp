/*
 * Turns a released load request into the batch card a unit can run, and separately gives the
 * request its docket number. Kelvane_Start drives the first part: it fills the unit's Ticket from
 * the request, computes it, applies the additions and silo adjustments, splits it over the silos
 * and writes the outcome back to the request, all in one transaction. The helpers work on that
 * shared Ticket, so the card must exist and be computed before they are called. Shd_Temp_Disp and
 * Shd_Temp_No must already name the request, because the write-backs find the row by them.
 */
#include "plant/batchunit/unit/request_preparation.h"

#include "core/books/batch_books.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/dispatch/silo_stock.h"
#include "core/dispatch/time_frames.h"
#include "core/dockets/production_rows.h"
#include "core/orders/order_rows.h"
#include "core/records/counters.h"
#include "core/records/lookups.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/values/value_readers.h"
#include "engines/batch/request_card.h"
#include "engines/card/stored_card.h"
#include "engines/stock/production_use.h"
#include "masterdata/plants/unit_silo_writes.h"
#include "orders/requests/load_request.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/batchunit/unit/unit_common.h"
#include "plant/zolt_log.h"

using namespace unit_common;

namespace {
// The counter of docket numbers.
constexpr int kDocketCounter = 11;
// Error code logged when a docket number drawn does not directly follow the counter value read
// just before it.
constexpr int kCounterOutOfStep = 170829;
constexpr int kNegativeAddition = 2502;

// The card of the request as Kelvane_Start begins it; the batch book's date when the plant's book
// was taken, none when the request names one.
DateTime startRequestCard(BatchUnit& u, const LoadRequestRow& r, DateTime now) {
    // The request number with a "T-" prefix stands in until Kelvane_Prepare_shd_temp shows the
    // docket number in its place.
    u.Show_Shd_Num(QStringLiteral("T-") + QString::number(u.Shd_Temp_No));
    if (!u.Ticket)
        u.Ticket = std::make_unique<BatchCard>();
    // The card object is kept from one load to the next, so the lines of the load before must go
    // first.
    u.Ticket->clearLines();
    BatchCard& card = *u.Ticket;
    Start_Production_Card(card, r.itemProd, r.trimWater, r.prodTrimWaterRatio);
    // Replaces the moment Start_Production_Card has just set, so that the card carries the same
    // time that Kelvane_Start writes to the request.
    card.Calc_datetime = now;
    card.Prod_qnt = r.qntProd;
    Take_Request_Load(card, r);
    // The tab's top line shows the load's truck and driver.
    Take_Request_Truck(card, r);
    DateTime bookDate;
    if (card.Batch_book <= 0) {
        bookDate = now;
        card.Batch_book = Get_Plant_Batch_Book(u.Bu_Plant, bookDate);
    }
    return bookDate;
}

} // namespace

void Apply_Tech_Additions(BatchUnit& u, int unitNumber, DateTime bookDate, bool saveModif, double prodQnt,
                          int customer, int site, bool bySite) {
    // The start date is matched within 0.0001 day, about 8.6 seconds, on either side, because an
    // exact comparison of fractional days could miss an equal date.
    auto q = Open_Sql(QStringLiteral("select * from XQ_TECH_ADD where TCA_PLANT = :P and TCA_BU_NUMBER = :U "
                                     "and TCA_START_DATE <= :HI and TCA_START_DATE >= :LO"),
                      {{"P", u.Bu_Plant},
                       {"U", unitNumber},
                       {"HI", bookDate.days() + 0.0001},
                       {"LO", bookDate.days() - 0.0001}});
    // Created by the first row that has a period and then used for the rest; rows without periods
    // never need it.
    std::unique_ptr<TDm_additions> frames;
    const bool siteFilter = bySite && appContext().Tech_Add_Site_Installed;
    for (q->First(); !q->Eof(); q->Next()) {
        const int type = intField(*q, "TCA_ADDITION_TYPE");
        if (type <= 0)
            continue;
        const double to = realField(*q, "TCA_PROD_QTY_TO");
        // An upper limit of 0 or below switches the whole range off, the lower limit included.
        // Otherwise both ends count: with 5 to 10, quantities 5 and 10 pass and 10.5 does not.
        if (!(to <= 0 || (realField(*q, "TCA_PROD_QTY_FROM") <= prodQnt && prodQnt <= to)))
            continue;
        const int period = intField(*q, "TCA_PERIOD_CODE");
        if (period >= 1) {
            if (!frames)
                frames = std::make_unique<TDm_additions>();
            if (frames->get_time_frame(period, Now()) <= 0)
                continue;
        }
        if (siteFilter) {
            const int cust = intField(*q, "TCA_CUST_CODE");
            // A negative customer code fits every customer. Any other row needs both the customer
            // and the site to match.
            if (!(cust < 0 || (cust == customer && intField(*q, "TCA_SITE") == site)))
                continue;
        }
        int book = 0;
        Get_Val_Fld_Int(3205, type, QStringLiteral("OPERATION_BOOK_NUMBER"), book);
        if (book <= 0)
            continue;
        // A quantity of 0 applies the book once, with factor 1, instead of cancelling it.
        double factor = realField(*q, "TCA_QNT");
        if (factor == 0)
            factor = 1;
        u.Ticket->Modify_book(book, factor, false, saveModif);
    }
}

// Applies what it can and only reports the negative customer codes; the caller must refuse the
// card when the list is not empty.
QList<int> Apply_Card_Additions(BatchUnit& u, DateTime bookDate, int customer, int site) {
    BatchCard& card = *u.Ticket;
    if (bookDate.days() > 0)
        Apply_Tech_Additions(u, 0, bookDate, false, card.Prod_qnt, customer, site);
    QList<int> negativeCodes;
    auto adds =
        Open_Sql(QStringLiteral("select * from XQ_SHDT_ADDITION where SDAT_DISPATCHER = :D and "
                                "SDAT_DATETIME = :N and SDAT_MANUAL = 0 order by SDAT_TYPE, SDAT_CODE"),
                 {{"D", card.Plant_no}, {"N", card.Date_time}});
    for (adds->First(); !adds->Eof(); adds->Next()) {
        const QString type = textField(*adds, "SDAT_TYPE").toUpper();
        const int code = intField(*adds, "SDAT_CODE");
        // The type picks the table in which the code's operation book is looked up; a type other
        // than C or T gives 0 and the row is skipped.
        const int table = type == QLatin1String("C") ? 3203 : type == QLatin1String("T") ? 3205 : 0;
        if (type == QLatin1String("C") && code < 0)
            negativeCodes << code;
        // A C row with code -4 has been collected above and is dropped here; a T row with code -4
        // is dropped without being reported.
        if (table == 0 || code <= 0)
            continue;
        int book = 0;
        Get_Val_Fld_Int(table, code, QStringLiteral("OPERATION_BOOK_NUMBER"), book);
        if (book <= 0)
            continue;
        double factor = realField(*adds, "SDAT_QNT");
        if (factor == 0)
            factor = 1;
        card.Modify_book(book, factor, type == QLatin1String("C"), false);
    }
    Apply_Tech_Additions(u, u.Bu_Num, bookDate, true, card.Prod_qnt, customer, site);
    return negativeCodes;
}

// Needs the computed card, since a silo counts only when its raw material is found among the
// batched ones.
void Apply_Silo_Adjustments(BatchUnit& u) {
    BatchCard& card = *u.Ticket;
    auto silos =
        Open_Sql(QStringLiteral("select * from XQ_BU_SILOS, XQ_PHIS_SILOS where BUS_PLANT = PHS_PLANT "
                                "and BUS_PHISICAL_SILO_NUM = PHS_NUM and BUS_RAW_MAT_PERCENT > 0 "
                                "and BUS_PLANT = :P and BUS_BU_NUMBER = :U order by BUS_NUM"),
                 {{"P", u.Bu_Plant}, {"U", u.Bu_Num}});
    for (silos->First(); !silos->Eof(); silos->Next()) {
        const int book = intField(*silos, "PHS_ADJ_OPER_BOOK");
        if (card.get_index_of_batched_RM(intField(*silos, "PHS_RAW_MAT_CODE")) < 0 || book <= 0)
            continue;
        // Each silo adds its own share of the adjustment: a quantity of 10 on a silo set to 60
        // percent gives a factor of 6.
        card.Modify_book(
            book, realField(*silos, "PHS_ADJ_OPER_QNT") * intField(*silos, "BUS_RAW_MAT_PERCENT") / 100,
            false, false);
    }
}

void Kelvane_Start(BatchUnit& u, const LoadRequestRow& r) {
    const DateTime now = Now();
    const DateTime bookDate = startRequestCard(u, r, now);
    BatchCard& card = *u.Ticket;
    const int customer = r.customer;
    const int site = r.site;

    bool negativeCode = false, movedOn = false;
    int status = 0;
    QString message;
    {
        DbTransaction tx;
        // Each computation on the way stores the card; inside this transaction only the last store is
        // ever seen, so the ones before it are held and the rows written once.
        Hold_Card_Row_Saves held(card);
        // An error here skips the additions and the split; status stays 0 and the error code is
        // written to the request below.
        int error = card.Calc_qnt();
        if (error == 0) {
            const QList<int> negativeCodes = Apply_Card_Additions(u, bookDate, customer, site);
            for (const int code : negativeCodes)
                Log_Zolt(QStringLiteral("The code of the customer addition is negative, SDAT_DATETIME = ") +
                             QString::number(card.Date_time) + QStringLiteral(", SDAT_CODE = ") +
                             QString::number(code),
                         kNegativeAddition);
            negativeCode = !negativeCodes.isEmpty();
            card.Calc_Returned_Qnt();
            Apply_Silo_Adjustments(u);
            // A negative code stops the split before it is tried, so message stays empty in that
            // case. Both failures give error 999 and clear the unit's silo requests.
            if (negativeCode || card.build_for_bu(u.Bu_Plant, u.Bu_Num, message) != 0) {
                error = 999;
                status = 0;
                Clear_Unit_Silo_Requests(u.Bu_Plant, u.Bu_Num);
            } else {
                error = 0;
                // Holding ends before the totals are computed, so that this last store reaches the
                // rows. The paths with an error skip this and go straight to finish().
                held.stopHolding();
                card.calc_total_qnt(false, true);
                card.send_to_bu(u.Bu_Plant, u.Bu_Num);
                u.Clear_silos();
                u.Load_silos();
                status = RequestStatus::TakenByPlant;
            }
        }
        held.finish();
        // Written only while the request keeps the status read: when the controller took it or another
        // server prepared it meanwhile, the preparation is undone (the transaction rolls back).
        movedOn = Write_Preparation_Result(u.Shd_Temp_Disp, u.Shd_Temp_No, r.status, card.Batch_book, now,
                                           status, error, card.D_Method_code, message) == 0;
        if (!movedOn)
            tx.commit();
    }
    // The silos may have been loaded inside the transaction that was just undone, so they are
    // loaded again from what the database now holds.
    if (movedOn) {
        u.Clear_silos();
        u.Load_silos();
        Log_Zolt(QStringLiteral("Kelvane_Start: request %1 left status %2 meanwhile, nothing written")
                     .arg(u.Shd_Temp_No)
                     .arg(r.status),
                 0);
        return;
    }
    Write_Log(QStringLiteral("Kelvane_Start: set SDT_STATUS=") + QString::number(status), kZolt);
    // Shown after the transaction has closed, so that no rows stay locked while the operator reads
    // it.
    if (negativeCode)
        Show_Msg(Translate_Word(QStringLiteral("The code of the customer addition is negative")));
}

int Take_Docket_Number(const BatchUnit& u, const QString& who, int customer, const QString& item,
                       int& plant) {
    int branch = 0, company = 0;
    Get_Factory_Branch(customer, branch, company);
    // A customer that yields no company falls back on the company of the settings, because the
    // docket plant is mapped by company.
    if (company == 0)
        company = ini::general::company();
    int printer = 0, groupType = 0;
    // The unit's own plant goes in as the starting value; the mapping receives it by name and the
    // counter is drawn for whatever plant it holds afterwards.
    plant = u.Bu_Plant;
    Get_Plant_Mapping(u.Bu_Plant, company, item, printer, groupType, plant);
    const qint64 previous = Get_Counter(plant, kDocketCounter);
    int number = int(Next_Counter(plant, kDocketCounter));
    if (number < 1)
        number = 1;
    // With 41 read before, 42 passes silently, while 44 is logged as "42 44" and still used: the
    // check reports a jump and does not stop the docket. Number 1 is not checked, since a counter
    // may start there.
    if (number > 1 && number != previous + 1)
        Log_Err(who + QStringLiteral(": inc_counter ERROR: ") + QString::number(previous + 1) +
                    QLatin1Char(' ') + QString::number(number),
                kCounterOutOfStep);
    return number;
}

void Kelvane_Prepare_shd_temp(BatchUnit& u, const LoadRequestRow& r) {
    {
        DbTransaction tx;
        const int number = Take_Docket_Number(u, QStringLiteral("Kelvane_Prepare_shd_temp"), r.customer,
                                              r.item, u.bu_shd_plant);
        // A second server on the database may have numbered the request since it was read: the number
        // drawn goes back with the transaction and the request keeps the one it has.
        if (Set_Request_Docket(u.Shd_Temp_Disp, u.Shd_Temp_No, u.bu_shd_plant, number) == 0) {
            Write_Log(QStringLiteral("Kelvane_Prepare_shd_temp: Req#") + QString::number(u.Shd_Temp_No) +
                          QStringLiteral(" already numbered or gone"),
                      kZolt);
            return;
        }
        // Set only once the row has accepted the number; after the early return above, the unit
        // keeps the docket number it had.
        u.Bu_Shd_number = number;
        tx.commit();
    }
    Write_Log(QStringLiteral("Kelvane_Prepare_shd_temp: Set SDT_SHD_NUM= ") +
                  QString::number(u.Bu_Shd_number) + QStringLiteral(" on Req#") +
                  QString::number(u.Shd_Temp_Disp) + QStringLiteral("\\SDT_DATE=") +
                  QString::number(u.Shd_Temp_No),
              kZolt);
    u.Show_Shd_Num(QString::number(u.Bu_Shd_number));
}

void Start_Production_Card(BatchCard& card, const QString& item, double trimWater, double trimRatio) {
    card.Calc_datetime = Now();
    // A reused card may still hold an earlier load's customer and site; 0 puts it on the general
    // recipe.
    card.Cust_code = 0;
    card.Job_site_code = 0;
    card.Item_Code = item;
    // Trim water of 10 with a ratio of 1.2 gives 12 per unit; a ratio of 0 or below leaves it at
    // 10.
    card.Trim_water_per_unit = trimRatio > 0 ? trimWater * trimRatio : trimWater;
    card.Mix_Plant = ini::concrete::mixPlant();
    card.Mix_Batch_Unit = ini::concrete::mixBatchUnit();
}
