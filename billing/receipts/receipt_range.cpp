/*
 * Turns the range controls into one SQL condition, or into the message that refuses them.
 * Backwards bounds end the work at once; otherwise a RangeConditionBuilder gathers the customer,
 * type, status and day conditions. With payment filter "1" the typed branch and number bounds give
 * way to the single receipt findLine reads, so building the condition can itself query the
 * database.
 */
#include "billing/receipts/receipt_range.h"

#include "billing/rows/range_condition.h"
#include "core/db/db_query.h"

#include <QStringList>

namespace {

// The receipt of the first payment line whose filled references are the ones given.
bool findLine(const ReceiptRangeInput& r, int& branch, int& number) {
    QString sql =
        QStringLiteral("select RCTL_BRANCH_NO, RCTL_NO from XQ_RCT_LINE_CASHTRN where RCTL_TYPE = 1");
    const QString main = r.mainNumber.trimmed(), sec = r.secNumber.trimmed(),
                  type = r.secPaymentType.trimmed();
    if (!main.isEmpty())
        sql += QStringLiteral(" and RCTL_MAIN_NUMBER = :M");
    if (!sec.isEmpty())
        sql += QStringLiteral(" and RCTL_SEC_NUMBER = :S");
    // Nothing typed names no line: no receipt is singled out.
    if (main.isEmpty() && sec.isEmpty() && type.isEmpty())
        return false;
    bool typeOk = true;
    // An empty text also fails to parse, so typeOk counts only when a type was typed.
    const int typeValue = type.toInt(&typeOk);
    if (!type.isEmpty()) {
        if (!typeOk)
            return false;
        sql += QStringLiteral(" and RCTL_SEC_PAYMENT_TYPE = :P");
    }
    // The order makes "first" repeatable: lowest branch, then lowest receipt number, then lowest
    // line.
    sql += QStringLiteral(" order by RCTL_BRANCH_NO, RCTL_NO, RCTL_LINE_NO");
    TQZRZQQuery q;
    q.setSqlText(sql);
    // Each value is bound under the same test that added its placeholder; the two sets of tests
    // must stay in step.
    if (!main.isEmpty())
        q.ParamByName(QStringLiteral("M")).setAsString(main);
    if (!sec.isEmpty())
        q.ParamByName(QStringLiteral("S")).setAsString(sec);
    if (!type.isEmpty())
        q.ParamByName(QStringLiteral("P")).setAsInteger(typeValue);
    q.Open();
    if (q.IsEmpty())
        return false;
    branch = int(q.Fields(0).AsInteger());
    number = int(q.Fields(1).AsInteger());
    return true;
}

} // namespace

ReceiptRangeCondition Receipt_Range_Condition(const ReceiptRangeInput& r) {
    ReceiptRangeCondition c;
    if (Document_Range_Backwards(
            {r.fromBranch, r.toBranch, r.fromNumber, r.toNumber, r.fromDate, r.toDate})) {
        c.refusal = QStringLiteral("Illegal Range");
        return c;
    }
    RangeConditionBuilder b;
    b.addCustomer("RCT_", {r.byCustomer, r.walkin, r.walkinBranch, r.customer});
    if (r.type == 1 || r.type == 2)
        b.add(QStringLiteral("RCT_TYPE = %1").arg(r.type));
    // A value outside the known codes, such as -1 for all, adds no condition.
    if (r.status >= 0 && r.status <= 3)
        b.add(QStringLiteral("RCT_STATUS = %1").arg(r.status));
    b.addDays("RCT_DATE", r.fromDate, r.toDate);
    if (r.paymentFilter.trimmed() == QLatin1String("1")) {
        int branch = 0, number = 0;
        if (findLine(r, branch, number))
            b.add(QStringLiteral("RCT_BRANCH_NO = %1 and RCT_NO = %2").arg(branch).arg(number));
    } else if (b.addDigitsBounds("RCT_BRANCH_NO", r.fromBranch, r.toBranch,
                                 "The Branch Number have to be numeric")) {
        // Tried only when the branch bounds call returned true.
        b.addDigitsBounds("RCT_NO", r.fromNumber, r.toNumber, "The receipt Number have to be numeric");
    }
    // On a refusal sql stays empty, so a caller has to look at refusal first.
    c.refusal = b.refusal();
    if (!b.refused())
        c.sql = b.sql();
    return c;
}
