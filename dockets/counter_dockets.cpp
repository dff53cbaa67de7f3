#include "dockets/counter_dockets.h"

#include "core/db/db_statements.h"
#include "core/dispatch/work_plan_writes.h"
#include "core/dockets/docket_rows.h"
#include "core/dockets/docket_writes.h"
#include "core/money/customer_debt.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "core/trucks/trucks.h"
#include "core/types/rounding.h"
#include "engines/runs/ship_dock_prices.h"
#include "orders/supply/order_loads.h"

namespace {

// The credited share of a money column, truncated toward zero; a source without quantity has none.
qint64 share(qint64 amount, double creditQnt, double sourceQnt) {
    if (sourceQnt == 0)
        return 0;
    return Trunc_Exact(creditQnt * double(amount) / sourceQnt);
}

// The source docket's values, as copied or negated onto its counter docket; what is not set here is
// copied as read.
DocketRow counterRow(const DocketRow& src, const CounterShd& c, int number) {
    const bool full = c.full;
    const double qnt = src.qnt;
    DocketRow r = src;
    r.plant = c.targetPlant;
    r.number = number;
    r.date = Now();
    r.extraFactor = full ? -src.extraFactor : src.extraFactor;
    r.qnt = full ? -qnt : -c.creditQnt;
    // A full counter cancels what was produced only when asked; it then carries minus the delivered
    // quantity, not the produced one.
    r.qntProd = full && !c.productionCancelled ? -qnt : 0.0;
    r.dispEmpCode = Current_User_Id();
    r.status = full ? kVoidStatus : 9;
    r.invoiceBranch = full ? kNeverInvoiced : 0;
    r.invoiceNumber = full ? src.plant : 0;
    r.transportFlag = src.transport ? QStringLiteral("T") : QStringLiteral("F");
    r.custDist = full || c.creditTransport ? src.custDist : -1.0;
    r.partialTranCust = full ? -src.partialTranCust : -c.shortLoad;
    r.partialTranTrns = 0;
    r.tranDist = 0;
    r.custWaitTime = full ? -src.custWaitTime : -c.waitMinutes;
    r.tranWaitTime = 0;
    r.retShdPlant = full ? src.retShdPlant : 0;
    r.retShdNo = full ? src.retShdNo : 0;
    r.retQnt = full ? -src.retQnt : 0.0;
    r.cancelRef = src.number;
    r.itemPrice = full ? -src.itemPrice : -share(src.itemPrice, c.creditQnt, qnt);
    r.extraPrice = -src.extraPrice;
    r.transPrice = -src.transPrice;
    r.waitPrice = -src.waitPrice;
    r.additionalsPrice = -src.additionalsPrice;
    r.rawMatCost = full ? -src.rawMatCost : -share(src.rawMatCost, c.creditQnt, qnt);
    r.transCost = r.waitCost = r.additionalsCost = 0;
    r.retPlantNum = src.plant;
    return r;
}

} // namespace

int Create_Counter_Shd(int sourcePlant, int sourceNumber, const CounterShd& c) {
    const std::optional<DocketRow> source = Read_Docket(sourcePlant, sourceNumber);
    if (!source)
        return 0;
    const int number = int(Next_Counter(c.targetPlant, CounterType::Dockets));
    Insert_Docket(NewDocket::Counter, counterRow(*source, c, number));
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
        DocketAdditionRow copy = a;
        copy.plant = counterPlant;
        copy.number = counterNumber;
        copy.amount = -a.amount;
        copy.qnt = -a.qnt;
        copy.calcQnt = -a.calcQnt;
        copy.explain = explain;
        Insert_Docket_Addition(copy, NewAdditionMoney::AmountAndCalcQnt);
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
