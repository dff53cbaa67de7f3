#include "billing/receipts/receipt_range.h"

#include "billing/rows/receipt_header.h"
#include "core/db/db_query.h"
#include "core/db/sql_db_texts.h"

#include <QStringList>

namespace {

bool digitsOnly(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// "to" below "from", both given and numbers.
bool below(const QString& from, const QString& to) {
    bool okFrom = false, okTo = false;
    const qlonglong f = from.trimmed().toLongLong(&okFrom);
    const qlonglong t = to.trimmed().toLongLong(&okTo);
    return okFrom && okTo && !to.trimmed().isEmpty() && t < f;
}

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
    const int typeValue = type.toInt(&typeOk);
    if (!type.isEmpty()) {
        if (!typeOk)
            return false;
        sql += QStringLiteral(" and RCTL_SEC_PAYMENT_TYPE = :P");
    }
    sql += QStringLiteral(" order by RCTL_BRANCH_NO, RCTL_NO, RCTL_LINE_NO");
    TQZRZQQuery q;
    q.setSqlText(sql);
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
    if (below(r.fromNumber, r.toNumber) || below(r.fromBranch, r.toBranch) ||
        r.toDate.dayNumber() < r.fromDate.dayNumber()) {
        c.refusal = QStringLiteral("Illegal Range");
        return c;
    }
    QStringList parts;
    if (r.byCustomer) {
        if (r.walkin) {
            parts << QStringLiteral("RCT_CUS_WALKIN = 'T'");
            if (r.walkinBranch > 0) {
                parts << QStringLiteral("RCT_ACCOUNT_NO = %1").arg(Walkin_Collecting_Account(r.walkinBranch));
                if (r.customer > 0)
                    parts << QStringLiteral("RCT_WALKIN_BRANCH = %1").arg(r.customer);
            }
        } else {
            parts << QStringLiteral("RCT_CUS_WALKIN = 'F'") << QStringLiteral("RCT_WALKIN_BRANCH = 0");
            if (r.customer > 0)
                parts << QStringLiteral("RCT_ACCOUNT_NO = %1").arg(r.customer);
        }
    }
    if (r.type == 1 || r.type == 2)
        parts << QStringLiteral("RCT_TYPE = %1").arg(r.type);
    if (r.status >= 0 && r.status <= 3)
        parts << QStringLiteral("RCT_STATUS = %1").arg(r.status);
    parts << QStringLiteral("RCT_DATE >= ") + Sql_Date(0, r.fromDate.datePart())
          << QStringLiteral("RCT_DATE < ") + Sql_Date(0, r.toDate.datePart().addDays(1));

    if (r.paymentFilter.trimmed() == QLatin1String("1")) {
        int branch = 0, number = 0;
        if (findLine(r, branch, number))
            parts << QStringLiteral("RCT_BRANCH_NO = %1").arg(branch)
                  << QStringLiteral("RCT_NO = %1").arg(number);
    } else {
        const struct {
            QString text;
            const char* column;
            const char* op;
            const char* refusal;
        } bounds[] = {
            {r.fromBranch.trimmed(), "RCT_BRANCH_NO", ">=", "The Branch Number have to be numeric"},
            {r.toBranch.trimmed(), "RCT_BRANCH_NO", "<=", "The Branch Number have to be numeric"},
            {r.fromNumber.trimmed(), "RCT_NO", ">=", "The receipt Number have to be numeric"},
            {r.toNumber.trimmed(), "RCT_NO", "<=", "The receipt Number have to be numeric"},
        };
        for (const auto& b : bounds) {
            if (b.text.isEmpty())
                continue;
            if (!digitsOnly(b.text) || b.text.size() > 9) {
                c.refusal = QString::fromLatin1(b.refusal);
                return c;
            }
            parts << QStringLiteral("%1 %2 %3")
                         .arg(QLatin1String(b.column), QLatin1String(b.op))
                         .arg(b.text.toInt());
        }
    }
    c.sql = parts.join(QStringLiteral(" and "));
    return c;
}
