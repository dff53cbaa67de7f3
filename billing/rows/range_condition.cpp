/*
 * Turns a view's range controls into SQL condition parts and checks whether a range runs
 * backwards. Number bounds pass one digit check and are parsed to integers before they enter the
 * text; day and customer parts come from typed values. Each step appends to one shared list in
 * call order, and the final text is that list joined.
 */
#include "billing/rows/range_condition.h"

#include "billing/rows/receipt_header.h"
#include "core/db/sql_db_texts.h"

namespace {

bool digitsOnly(const QString& text) {
    // Nine digits at most, so the largest text, 999999999, still fits the int that toInt() gives.
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

bool Range_Backwards(const QString& from, const QString& to) {
    bool okFrom = false, okTo = false;
    const qlonglong f = from.trimmed().toLongLong(&okFrom);
    const qlonglong t = to.trimmed().toLongLong(&okTo);
    // A blank or non-numeric side never counts as backwards, nor do equal bounds. The comparison
    // is numeric: "9" to "10" is in order although the texts sort the other way.
    return okFrom && okTo && t < f;
}

bool Document_Range_Backwards(const DocumentRange& r) {
    return Range_Backwards(r.fromBranch, r.toBranch) || Range_Backwards(r.fromNumber, r.toNumber) ||
           r.toDate.dayNumber() < r.fromDate.dayNumber();
}

bool RangeConditionBuilder::addDigitsBound(const char* column, const char* op, const QString& bound,
                                           const char* refusal) {
    if (refused())
        return false;
    const QString text = bound.trimmed();
    if (text.isEmpty())
        return true;
    if (!digitsOnly(text)) {
        refuse(QString::fromLatin1(refusal));
        return false;
    }
    m_parts << QStringLiteral("%1 %2 %3").arg(QLatin1String(column), QLatin1String(op)).arg(text.toInt());
    return true;
}

bool RangeConditionBuilder::addDigitsBounds(const char* column, const QString& from, const QString& to,
                                            const char* refusal) {
    return addDigitsBound(column, ">=", from, refusal) && addDigitsBound(column, "<=", to, refusal);
}

void RangeConditionBuilder::addDays(const char* column, DateTime from, DateTime to, DayEnd end) {
    const QString name = QLatin1String(column);
    m_parts << name + QStringLiteral(" >= ") + Sql_Date(0, from.datePart());
    // For 3 May to 5 May this gives < 6 May, so any time on the 5th is kept; the other branch
    // gives <= 5 May 23:59:59.
    if (end == DayEnd::BeforeNextDay)
        m_parts << name + QStringLiteral(" < ") + Sql_Date(0, to.datePart().addDays(1));
    else
        m_parts << name + QStringLiteral(" <= ") + Sql_Date(0, to.datePart().addDays(1).addMSecs(-1000));
}

void RangeConditionBuilder::addCustomer(const char* prefix, const CustomerRange& r) {
    if (!r.byCustomer)
        return;
    const QString p = QLatin1String(prefix);
    if (r.walkin) {
        m_parts << p + QStringLiteral("CUS_WALKIN = 'T'");
        // The customer number narrows only within a chosen walk-in branch; without a branch it is
        // ignored.
        if (r.walkinBranch > 0) {
            m_parts << p + QStringLiteral("ACCOUNT_NO = %1").arg(Walkin_Collecting_Account(r.walkinBranch));
            if (r.customer > 0)
                m_parts << p + QStringLiteral("WALKIN_BRANCH = %1").arg(r.customer);
        }
    } else {
        m_parts << p + QStringLiteral("CUS_WALKIN = 'F'") << p + QStringLiteral("WALKIN_BRANCH = 0");
        if (r.customer > 0)
            m_parts << p + QStringLiteral("ACCOUNT_NO = %1").arg(r.customer);
    }
}

QString RangeConditionBuilder::sql() const {
    return m_parts.join(QStringLiteral(" and "));
}
