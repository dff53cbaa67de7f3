/*
 * Runs the queries behind the cash closing view and turns their rows into plain structs. Date
 * bounds go out as whole day numbers in a half-open range, so a closing made at any hour of the
 * last day is still found. A closing's date picks its balances out of the list read for the
 * branch. A closing row's two dates, branch, currency and payment type select its lines, which are
 * then summed into "In" and "Out". No state is kept between calls.
 */
#include "billing/cash/cash_closing.h"

#include "core/db/db_statements.h"
#include "core/db/sql_db_texts.h"
#include "core/runtime/log.h"
#include "core/types/rounding.h"

namespace {

// Receipt, payment and deposit lines.
constexpr int kReceiptLine = 1;
constexpr int kPaymentLine = 2;
constexpr int kDepositLine = 11;

double firstDay(DateTime d) {
    return double(d.dayNumber());
}

// The bound is compared with "<", so it is the day after: for day 45000 it is 45001, which lets in
// 45000.99 and leaves out 45001.0.
double afterLastDay(DateTime d) {
    return double(d.dayNumber() + 1);
}

} // namespace

QList<CashClosing> Read_Cash_Closings(int branch, DateTime from, DateTime to) {
    // Each marker row gives one entry; several marker rows of the same date are not merged.
    auto q = Open_Sql(
        QStringLiteral("select CSHC_DATE, CSHC_BDATE from XQ_CASH_BALANCE where CSHC_PAYMENT_TYPE = :M "
                       "and CSHC_BRANCH = :B and CSHC_DATE >= :F and CSHC_DATE < :T "
                       "order by CSHC_DATE, CSHC_CURR"),
        {{"M", kClosingMarker}, {"B", branch}, {"F", firstDay(from)}, {"T", afterLastDay(to)}});
    QList<CashClosing> list;
    for (q->First(); !q->Eof(); q->Next())
        list << CashClosing{q->Fields(0).AsDateTime(), q->Fields(1).AsDateTime()};
    return list;
}

QList<CashBalanceRow> Read_Cash_Balances(int branch) {
    const QString sql = Sql_Trn(QStringLiteral("Cash_Closing_View_1"), {0, branch});
    Show_Debug_Msg(sql);
    auto q = Open_Sql(sql);
    QList<CashBalanceRow> list;
    // Columns are found by name because their order belongs to the named text; the spellings
    // "Recieved" and "Payed" have to match its column names.
    auto f = [&](const char* name) { return q->FieldByName(QLatin1String(name)); };
    for (q->First(); !q->Eof(); q->Next())
        list << CashBalanceRow{int(f("CSHC_PAYMENT_TYPE").AsInteger()),
                               int(f("CSHC_CURR").AsInteger()),
                               f("Payment_Type").AsString(),
                               f("Currency_Name").AsString(),
                               f("Start").AsFloat(),
                               f("Recieved").AsFloat(),
                               f("Deposit").AsFloat(),
                               f("Payed").AsFloat(),
                               f("Close").AsFloat(),
                               DateTime(f("Date").AsFloat())};
    return list;
}

// Filters the list already read, keeping its order, with no new query. The dates are compared with
// "==" and not by day number, so pass the date as it was read with the closing.
QList<CashBalanceRow> Balances_Of_Closing(const QList<CashBalanceRow>& all, DateTime closingDate) {
    QList<CashBalanceRow> list;
    for (const CashBalanceRow& r : all)
        if (r.paymentType != kClosingMarker && r.date == closingDate)
            list << r;
    return list;
}

QList<CashClosingRow> Read_Cash_Closing_Rows(int branch, DateTime from, DateTime to, int currency,
                                             int paymentType) {
    // CSHC_BDATE lands in lastDate, where Read_Closing_Row_Lines starts its range. The fields are
    // read by position, so the select list and the struct's initialiser must change together.
    auto q = Open_Sql(
        QStringLiteral("select CSHC_DATE, CSHC_BDATE, CSHC_BRANCH, CSHC_CURR, CSHC_PAYMENT_TYPE, "
                       "CSHC_START_AMMOUNT, CSHC_RCVD_AMMOUNT, CSHC_DEPOSIT_AMMOUNT, CSHC_PAYED_AMMOUNT, "
                       "CSHC_CLOSE_AMMOUNT from XQ_CASH_BALANCE where CSHC_BRANCH = :B and "
                       "CSHC_DATE >= :F and CSHC_DATE < :T and CSHC_CURR = :C and "
                       "CSHC_PAYMENT_TYPE = :P order by CSHC_DATE"),
        {{"B", branch}, {"F", firstDay(from)}, {"T", afterLastDay(to)}, {"C", currency}, {"P", paymentType}});
    QList<CashClosingRow> list;
    for (q->First(); !q->Eof(); q->Next())
        list << CashClosingRow{q->Fields(0).AsDateTime(),     q->Fields(1).AsDateTime(),
                               int(q->Fields(2).AsInteger()), int(q->Fields(3).AsInteger()),
                               int(q->Fields(4).AsInteger()), q->Fields(5).AsFloat(),
                               q->Fields(6).AsFloat(),        q->Fields(7).AsFloat(),
                               q->Fields(8).AsFloat(),        q->Fields(9).AsFloat()};
    return list;
}

QString CashLine::operation() const {
    switch (type) {
    case kReceiptLine:
        return QStringLiteral("Receipt");
    case kPaymentLine:
        return QStringLiteral("Payement");
    case kDepositLine:
        return QStringLiteral("Deposit");
    default:
        return {};
    }
}

QList<CashLine> Read_Closing_Row_Lines(const CashClosingRow& row) {
    // With lastDate 45000.7 and date 45003.4 the lines run from 45000 up to, but not including,
    // 45004. There is no status condition, so voided lines come back too.
    auto q = Open_Sql(
        QStringLiteral("select RCTL_TYPE, RCTL_PAYMENT_TYPE, RCTL_CURR, RCTL_RCV_BRANCH, RCTL_AMOUNT, "
                       "RCTL_DATE from XQ_RCT_LINE_CASHTRN where RCTL_PAYMENT_TYPE = :P and "
                       "RCTL_CURR = :C and RCTL_RCV_BRANCH = :B and RCTL_DATE >= :F and RCTL_DATE < :T "
                       "order by RCTL_TYPE, RCTL_BRANCH_NO, RCTL_NO, RCTL_LINE_NO"),
        {{"P", row.paymentType},
         {"C", row.currency},
         {"B", row.branch},
         {"F", firstDay(row.lastDate)},
         {"T", afterLastDay(row.date)}});
    QList<CashLine> list;
    for (q->First(); !q->Eof(); q->Next())
        list << CashLine{int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger()),
                         int(q->Fields(2).AsInteger()), int(q->Fields(3).AsInteger()),
                         q->Fields(4).AsFloat(),        q->Fields(5).AsDateTime()};
    return list;
}

// Rounding comes before the sum: receipts of 2.5 and 2.5 give 2 + 2 = 4, not 5. A negative amount
// lowers its side, and a line of another type adds to neither.
CashInOut Cash_In_Out(const QList<CashLine>& lines) {
    CashInOut r;
    for (const CashLine& l : lines) {
        if (l.type == kReceiptLine)
            r.in += Delphi_Round(l.amount);
        else if (l.type == kPaymentLine || l.type == kDepositLine)
            r.out += Delphi_Round(l.amount);
    }
    return r;
}
