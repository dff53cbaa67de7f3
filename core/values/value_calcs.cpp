/*
 * Turns fields of value-table lines, read by name, into a due date and a unit ratio.
 */
#include "core/values/value_calcs.h"

#include "core/values/value_readers.h"

namespace {
constexpr int kPaymentTerms = 106;
constexpr int kUnits = 301;
} // namespace

DateTime Calc_Due_Date(int paymentTermLine, DateTime date) {
    int days = 0, months = 0;
    bool current = false;
    // The results of the three reads go unchecked because a failed read leaves 0 or false, which
    // adds nothing to the date.
    Get_Val_Fld_Int(kPaymentTerms, paymentTermLine, QStringLiteral("Days"), days);
    Get_Val_Fld_Int(kPaymentTerms, paymentTermLine, QStringLiteral("Months"), months);
    Get_Val_Fld_Bool(kPaymentTerms, paymentTermLine, QStringLiteral("Current"), current);
    QDate d = date.toDate().addMonths(months); // clamps to the month's end
    // Days count from the month's end: in a common year, 15 January with 1 month, Current and 10
    // days goes through 15 and 28 February to 10 March.
    if (current)
        d = QDate(d.year(), d.month(), d.daysInMonth());
    return DateTime::fromDate(d.addDays(days));
}

double Get_Unit_Ratio(int fromUnit, int toUnit, qint64& multiplier, qint64& divider) {
    multiplier = 1;
    divider = 1;
    if (fromUnit == toUnit)
        return 1;
    int fromMul = 0, fromDiv = 0, toMul = 0, toDiv = 0;
    const QString mul = QStringLiteral("RATIO_MUL"), div = QStringLiteral("RATIO_DIV");
    if (!Get_Val_Fld_Int(kUnits, fromUnit, mul, fromMul) ||
        !Get_Val_Fld_Int(kUnits, fromUnit, div, fromDiv) || !Get_Val_Fld_Int(kUnits, toUnit, mul, toMul) ||
        !Get_Val_Fld_Int(kUnits, toUnit, div, toDiv))
        return 1;
    // Cross-multiplied in 64 bits, which two ints cannot overflow: 3/2 to 5/7 gives 21/10, ratio
    // 2.1.
    const qint64 m = qint64(fromMul) * qint64(toDiv);
    const qint64 d = qint64(fromDiv) * qint64(toMul);
    if (m == 0 || d == 0)
        return 1;
    multiplier = m;
    divider = d;
    return double(fromMul) / double(fromDiv) / double(toMul) * double(toDiv);
}
