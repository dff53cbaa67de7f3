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

std::unique_ptr<TQZRZQQuery> readDocket(int plant, int number) {
    return Open_Sql(QStringLiteral("select * from ") + Docket_Row_Shape().table() +
                        QStringLiteral(" where SHD_PLANT = :P and SHD_NUMBER = :N"),
                    {{"P", plant}, {"N", number}});
}

// The source docket's values, as copied (S) or negated (-S) onto its counter docket.
struct Source {
    TQZRZQQuery& q;
    QVariant s(const char* column) const { return q.FieldByName(QLatin1String(column)).Value(); }
    double f(const char* column) const { return q.FieldByName(QLatin1String(column)).AsFloat(); }
    qint64 i(const char* column) const { return q.FieldByName(QLatin1String(column)).AsInteger(); }
};

// The credited share of a money column, truncated toward zero; a source without quantity has none.
qint64 share(qint64 amount, double creditQnt, double sourceQnt) {
    if (sourceQnt == 0)
        return 0;
    return Trunc_Exact(creditQnt * double(amount) / sourceQnt);
}

SqlRow counterRow(const Source& src, const CounterShd& c, int number) {
    const bool full = c.full;
    const double qnt = src.f("SHD_QNT");
    SqlRow r;
    auto put = [&r](const char* column, const QVariant& v) { r.append({QLatin1String(column), v}); };
    auto copy = [&](const char* column) { put(column, src.s(column)); };
    auto negI = [&](const char* column) { put(column, -src.i(column)); };
    put("SHD_PLANT", c.targetPlant);
    put("SHD_NUMBER", number);
    copy("SHD_PHIS_PLANT");
    put("SHD_DATE", Now().days());
    for (const char* col : {"SHD_WALKIN_CUST_BR", "SHD_CUST_CODE", "SHD_CONTRACT"})
        copy(col);
    full ? negI("SHD_EXTRA_FACTOR") : copy("SHD_EXTRA_FACTOR");
    for (const char* col : {"SHD_SITE", "SHD_DEST_NUM", "SHD_ORDER_PLANT", "SHD_ORDER_NO", "SHD_ITEM"})
        copy(col);
    put("SHD_QNT", full ? -qnt : -c.creditQnt);
    // A full counter cancels what was produced only when asked; it then carries minus the delivered
    // quantity, not the produced one.
    put("SHD_QNT_PROD", full && !c.productionCancelled ? -qnt : 0.0);
    for (const char* col :
         {"SHD_REQ_TIME", "SHD_START_PROD", "SHD_END_PROD", "SHD_ARRIVE", "SHD_START_PLACING",
          "SHD_LEAVE_SITE", "SHD_RET_TO_PLANT", "SHD_TRUCK_NO", "SHD_DRIVER_CODE", "SHD_TRANSPORTER",
          "SHD_TARA_WGT", "SHD_TOTAL_WGT", "SHD_DISPATCHER"})
        copy(col);
    put("SHD_DISP_EMP_CODE", Current_User_Id());
    copy("SHD_BATCHER");
    copy("SHD_PROD_UNIT");
    put("SHD_STATUS", full ? kVoidStatus : 9);
    put("SHD_INVOICE_BRANCH", full ? kNeverInvoiced : 0);
    put("SHD_INVOICE_NO", full ? src.i("SHD_PLANT") : 0);
    copy("SHD_TRANSPORT");
    put("SHD_CUST_DIST", full || c.creditTransport ? src.f("SHD_CUST_DIST") : -1.0);
    put("SHD_PARTIAL_TRAN_CUST", full ? -src.f("SHD_PARTIAL_TRAN_CUST") : -c.shortLoad);
    put("SHD_PARTIAL_TRAN_TRNS", 0);
    put("SHD_TRAN_DIST", 0);
    put("SHD_CUST_WAIT_TIME", full ? -src.i("SHD_CUST_WAIT_TIME") : qint64(-c.waitMinutes));
    put("SHD_TRAN_WAIT_TIME", 0);
    copy("SHD_BATCH_BOOK");
    copy("SHD_EXTERNAL_SUPP");
    put("SHD_RET_SHD_PLANT", full ? src.s("SHD_RET_SHD_PLANT") : QVariant(0));
    put("SHD_RET_SHD_NO", full ? src.s("SHD_RET_SHD_NO") : QVariant(0));
    put("SHD_RET_QNT", full ? -src.f("SHD_RET_QNT") : 0.0);
    copy("SHD_ADD_WATER_ON_SITE");
    copy("SHD_CHANGED_DEST");
    put("SHD_CANCEL_REF", src.i("SHD_NUMBER"));
    copy("SHD_FIXED_PRICE");
    copy("SHD_FIXED_TRANS_PRICE");
    put("SHD_ITEM_PRICE",
        full ? -src.i("SHD_ITEM_PRICE") : -share(src.i("SHD_ITEM_PRICE"), c.creditQnt, qnt));
    for (const char* col : {"SHD_EXTRA_PRICE", "SHD_TRANS_PRICE", "SHD_WAIT_PRICE", "SHD_ADDITIONALS_PRICE"})
        negI(col);
    copy("SHD_FIXED_TRANS_COST");
    put("SHD_RAW_MAT_COST",
        full ? -src.i("SHD_RAW_MAT_COST") : -share(src.i("SHD_RAW_MAT_COST"), c.creditQnt, qnt));
    for (const char* col : {"SHD_TRANS_COST", "SHD_WAIT_COST", "SHD_ADDITIONALS_COST"})
        put(col, 0);
    put("SHD_RET_PLANT_NUM", src.i("SHD_PLANT"));
    return r;
}

} // namespace

int Create_Counter_Shd(int sourcePlant, int sourceNumber, const CounterShd& c) {
    const auto q = readDocket(sourcePlant, sourceNumber);
    if (q->Eof())
        return 0;
    const int number = int(Next_Counter(c.targetPlant, CounterType::Dockets));
    Insert_Ship_Docket(counterRow(Source{*q}, c, number));
    return number;
}

bool Post_Shd_To_Order(int plant, int number, bool reverse, bool whole, double quantity, int counterNumber,
                       int counterPlant) {
    const auto q = readDocket(plant, number);
    if (q->Eof())
        return false;
    const Source d{*q};
    const double g = reverse ? -1 : 1;
    const double m = g * (whole ? d.f("SHD_QNT") : quantity);
    // A part taken back leaves the load delivered: the load count and the produced quantity stay, so
    // planning does not send another load and the next docket keeps its load number.
    const bool wholeLoad = whole || !reverse;
    Post_Quantities_To_Order(int(d.i("SHD_ORDER_PLANT")), int(d.i("SHD_ORDER_NO")), m,
                             wholeLoad ? g * d.f("SHD_QNT_PROD") : 0.0, wholeLoad ? int(g) : 0);
    if (!reverse) {
        Calc_One_Ship_Docket(plant, number, true);
        Recalc_Cust_Shd_Debit(int(d.i("SHD_CUST_CODE")));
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
