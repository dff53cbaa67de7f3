#pragma once
// The condition a view's "Apply Range" builds from its range controls (invoices, receipts, deposits):
// the parts joined with "and", or the message that refuses the range. Every value a part holds is a
// number the builder parsed or read, never the text typed.

#include "core/types/datetime.h"

#include <QString>
#include <QStringList>

// The customer choice of a range: a walk-in branch (its collecting account, then its walk-in customer)
// or an account.
struct CustomerRange {
    bool byCustomer = false;
    bool walkin = false;
    int walkinBranch = 0;
    int customer = 0;
};

// "to" below "from", both given and numbers.
bool Range_Backwards(const QString& from, const QString& to);
// The documents' range (branches, numbers and days, each from and to) runs backwards anywhere.
struct DocumentRange {
    const QString &fromBranch, &toBranch, &fromNumber, &toNumber;
    DateTime fromDate, toDate;
};
bool Document_Range_Backwards(const DocumentRange& r);

class RangeConditionBuilder {
public:
    // Where the range's last day ends: before the next day starts, or at its last whole second.
    enum class DayEnd { BeforeNextDay, LastSecond };

    // The refusal; the parts built so far stay out of the condition.
    void refuse(const QString& message) { m_refusal = message; }
    bool refused() const { return !m_refusal.isEmpty(); }
    const QString& refusal() const { return m_refusal; }

    void add(const QString& part) { m_parts << part; }
    // "column op n" for a bound given as 1 to 9 digits; an empty bound adds nothing, any other text
    // refuses the range with the message. False once refused.
    bool addDigitsBound(const char* column, const char* op, const QString& bound, const char* refusal);
    // Both bounds of a column, "from" first.
    bool addDigitsBounds(const char* column, const QString& from, const QString& to, const char* refusal);
    // From the start of the first day to the end of the last.
    void addDays(const char* column, DateTime from, DateTime to, DayEnd end = DayEnd::BeforeNextDay);
    // The columns <prefix>CUS_WALKIN, <prefix>ACCOUNT_NO and <prefix>WALKIN_BRANCH of the choice.
    void addCustomer(const char* prefix, const CustomerRange& range);

    QString sql() const;

private:
    QStringList m_parts;
    QString m_refusal;
};
