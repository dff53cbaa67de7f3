#include "dockets/counter_dockets.h"

#include "core/db/db_statements.h"
#include "core/dispatch/trucks.h"
#include "core/money/customer_debt.h"
#include "core/records/counters.h"
#include "core/records/docket_rows.h"
#include "core/records/docket_writes.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "core/types/rounding.h"
#include "engines/runs/ship_dock_prices.h"
#include "orders/supply/order_loads.h"

namespace {

// A time of the source as it was stored: a time not set stays unset on the copy.
QVariant dateOrNull(DateTime at) {
    return at.isNull() ? QVariant() : QVariant(at.days());
}

QString flag(bool on) {
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

// The credited share of a money column, truncated toward zero; a source without quantity has none.
qint64 share(qint64 amount, double creditQnt, double sourceQnt) {
    if (sourceQnt == 0)
        return 0;
    return Trunc_Exact(creditQnt * double(amount) / sourceQnt);
}

// The source docket's values, as copied or negated onto its counter docket.
SqlRow counterRow(const DocketRow& src, const CounterShd& c, int number) {
    const bool full = c.full;
    const double qnt = src.qnt;
    SqlRow r;
    auto put = [&r](const char* column, const QVariant& v) { r.append({QLatin1String(column), v}); };
    put("SHD_PLANT", c.targetPlant);
    put("SHD_NUMBER", number);
    put("SHD_PHIS_PLANT", src.physPlant);
    put("SHD_DATE", Now().days());
    put("SHD_WALKIN_CUST_BR", src.walkinBranch);
    put("SHD_CUST_CODE", src.customer);
    put("SHD_CONTRACT", src.contract);
    put("SHD_EXTRA_FACTOR", full ? -src.extraFactor : src.extraFactor);
    put("SHD_SITE", src.site);
    put("SHD_DEST_NUM", src.destination);
    put("SHD_ORDER_PLANT", src.orderPlant);
    put("SHD_ORDER_NO", src.orderNumber);
    put("SHD_ITEM", src.item);
    put("SHD_QNT", full ? -qnt : -c.creditQnt);
    // A full counter cancels what was produced only when asked; it then carries minus the delivered
    // quantity, not the produced one.
    put("SHD_QNT_PROD", full && !c.productionCancelled ? -qnt : 0.0);
    put("SHD_REQ_TIME", dateOrNull(src.reqTime));
    put("SHD_START_PROD", dateOrNull(src.startProd));
    put("SHD_END_PROD", dateOrNull(src.endProd));
    put("SHD_ARRIVE", dateOrNull(src.arrive));
    put("SHD_START_PLACING", dateOrNull(src.startPlacing));
    put("SHD_LEAVE_SITE", dateOrNull(src.leaveSite));
    put("SHD_RET_TO_PLANT", dateOrNull(src.retToPlant));
    put("SHD_TRUCK_NO", src.truckNo);
    put("SHD_DRIVER_CODE", src.driverCode);
    put("SHD_TRANSPORTER", src.transporter);
    put("SHD_TARA_WGT", src.taraWgt);
    put("SHD_TOTAL_WGT", src.totalWgt);
    put("SHD_DISPATCHER", src.dispatcher);
    put("SHD_DISP_EMP_CODE", Current_User_Id());
    put("SHD_BATCHER", src.batcher);
    put("SHD_PROD_UNIT", src.prodUnit);
    put("SHD_STATUS", full ? kVoidStatus : 9);
    put("SHD_INVOICE_BRANCH", full ? kNeverInvoiced : 0);
    put("SHD_INVOICE_NO", full ? src.plant : 0);
    put("SHD_TRANSPORT", flag(src.transport));
    put("SHD_CUST_DIST", full || c.creditTransport ? src.custDist : -1.0);
    put("SHD_PARTIAL_TRAN_CUST", full ? -src.partialTranCust : -c.shortLoad);
    put("SHD_PARTIAL_TRAN_TRNS", 0);
    put("SHD_TRAN_DIST", 0);
    put("SHD_CUST_WAIT_TIME", full ? -qint64(src.custWaitTime) : qint64(-c.waitMinutes));
    put("SHD_TRAN_WAIT_TIME", 0);
    put("SHD_BATCH_BOOK", src.batchBook);
    put("SHD_EXTERNAL_SUPP", src.externalSupp);
    put("SHD_RET_SHD_PLANT", full ? src.retShdPlant : 0);
    put("SHD_RET_SHD_NO", full ? src.retShdNo : 0);
    put("SHD_RET_QNT", full ? -src.retQnt : 0.0);
    put("SHD_ADD_WATER_ON_SITE", src.addWaterOnSite);
    put("SHD_CHANGED_DEST", src.changedDest);
    put("SHD_CANCEL_REF", src.number);
    put("SHD_FIXED_PRICE", flag(src.fixedPrice));
    put("SHD_FIXED_TRANS_PRICE", flag(src.fixedTransPrice));
    put("SHD_ITEM_PRICE", full ? -src.itemPrice : -share(src.itemPrice, c.creditQnt, qnt));
    put("SHD_EXTRA_PRICE", -src.extraPrice);
    put("SHD_TRANS_PRICE", -src.transPrice);
    put("SHD_WAIT_PRICE", -src.waitPrice);
    put("SHD_ADDITIONALS_PRICE", -src.additionalsPrice);
    put("SHD_FIXED_TRANS_COST", flag(src.fixedTransCost));
    put("SHD_RAW_MAT_COST", full ? -src.rawMatCost : -share(src.rawMatCost, c.creditQnt, qnt));
    for (const char* col : {"SHD_TRANS_COST", "SHD_WAIT_COST", "SHD_ADDITIONALS_COST"})
        put(col, 0);
    put("SHD_RET_PLANT_NUM", src.plant);
    return r;
}

} // namespace

int Create_Counter_Shd(int sourcePlant, int sourceNumber, const CounterShd& c) {
    const std::optional<DocketRow> source = Read_Docket(sourcePlant, sourceNumber);
    if (!source)
        return 0;
    const int number = int(Next_Counter(c.targetPlant, CounterType::Dockets));
    Insert_Ship_Docket(counterRow(*source, c, number));
    return number;
}

bool Post_Shd_To_Order(int plant, int number, bool reverse, bool whole, double quantity, int counterNumber,
                       int counterPlant) {
    const std::optional<DocketRow> d = Read_Docket(plant, number);
    if (!d)
        return false;
    const double g = reverse ? -1 : 1;
    const double m = g * (whole ? d->qnt : quantity);
    // A part taken back leaves the load delivered: the load count and the produced quantity stay, so
    // planning does not send another load and the next docket keeps its load number.
    const bool wholeLoad = whole || !reverse;
    Post_Quantities_To_Order(d->orderPlant, d->orderNumber, m, wholeLoad ? g * d->qntProd : 0.0,
                             wholeLoad ? int(g) : 0);
    if (!reverse) {
        Calc_One_Ship_Docket(plant, number, true);
        Recalc_Cust_Shd_Debit(d->customer);
    }
    if (reverse && whole)
        Write_Docket_Voided(plant, number, counterPlant, counterNumber);
    return true;
}

void Copy_Shd_Additions_Reversed(int sourcePlant, int sourceNumber, bool onlyCustomer, int counterNumber,
                                 int counterPlant) {
    for (const DocketAdditionRow& a :
         Read_Docket_Additions(sourcePlant, sourceNumber, onlyCustomer ? QStringLiteral("C") : QString())) {
        // The explanation column holds 50 characters: the mark is kept whole, the text gives way.
        const QString mark = QStringLiteral(" Canceling record");
        const QString explain = a.explain.trimmed().left(50 - mark.size()) + mark;
        Insert_Docket_Addition_Row({{QStringLiteral("SDA_PLANT"), counterPlant},
                                    {QStringLiteral("SDA_NUMBER"), counterNumber},
                                    {QStringLiteral("SDA_TYPE"), a.type},
                                    {QStringLiteral("SDA_CODE"), a.code},
                                    {QStringLiteral("SDA_ITEM"), a.item},
                                    {QStringLiteral("SDA_AMMOUNT"), -a.amount},
                                    {QStringLiteral("SDA_QNT"), -a.qnt},
                                    {QStringLiteral("SDA_CALC_QNT"), -a.calcQnt},
                                    {QStringLiteral("SDA_EXPLAIN"), explain}});
    }
}

void Change_Truck_Destination(int oldPlant, int oldNumber, int newNumber, int newPlant) {
    const std::optional<DocketRow> old = Read_Docket(oldPlant, oldNumber);
    if (!old)
        return;
    const QString truckNo = old->truckNo;
    int truckId = 0;
    if (truckNo.isEmpty() || !Get_Truck_ID(truckNo, truckId) || truckId <= 0)
        return;
    Move_Work_Plan_Docket(truckId, oldPlant, oldNumber, newPlant, newNumber);
}

void Recalc_Customers_Debit(const QSet<int>& customers) {
    for (int customer : customers)
        if (customer > 0)
            Recalc_Cust_Shd_Debit(customer);
}
