/*
 * Turns plant, date and party ranges into SQL condition lines and hands them to the pricing
 * engine, for shipped dockets and for entry dockets. Both runs check the ranges, build the
 * conditions, mark the plants with the from date, call the engine and fill a result for the
 * screen. The condition builders share the plant and date lines and add a party line when its code
 * is above 0. The shipping run marks the plants again once the engine has returned.
 */
#include "customers/prices/calc_ship_dock.h"

#include "core/db/db_statements.h"
#include "core/db/sql_db_texts.h"
#include "core/plants/plant_writes.h"
#include "core/runtime/translate.h"
#include "core/services/engine_services.h"

#include <QDate>

namespace {

// The moment just before the next midnight, to the microsecond of a day.
constexpr double kDayEnd = 0.999999;

QString Date_Text(DateTime date) {
    return Sql_Date(0, date);
}

// "and COLUMN <op> " + the value, negated when it names an uninvoiced docket's owner.
void Add_Owner(QStringList& conditions, const char* column, const char* op, int value) {
    // The minus is written as text before the number: customer 25 with "=" gives "= -25". The
    // value must therefore be above 0, as the callers check; a negative one would put "--" into
    // the SQL, which starts a comment.
    conditions.append(
        QStringLiteral("and %1 %2 -%3").arg(QLatin1String(column), QLatin1String(op)).arg(value));
}

void Mark_Plants(int fromPlant, int toPlant, DateTime date) {
    Set_Plants_Last_Daily_Proc(fromPlant, toPlant, date.days());
}

// The plant and date conditions both screens start with.
QStringList Range_Conditions(const char* plantColumn, const char* dateColumn, int fromPlant, int toPlant,
                             const DockPeriod& period) {
    const QString plant = QLatin1String(plantColumn), date = QLatin1String(dateColumn);
    // The upper bound is the midnight after the last day, so the whole last day is covered
    // whatever time period.to carries.
    return {QStringLiteral("and %1 >= %2").arg(plant).arg(fromPlant),
            QStringLiteral("and %1 <= %2").arg(plant).arg(toPlant),
            QStringLiteral("and %1 >= ").arg(date) + Date_Text(period.from),
            QStringLiteral("and %1 <= ").arg(date) + Date_Text(period.to.datePart().addDays(1))};
}

// The order checks both screens make; true when the run may go on.
bool Ranges_In_Order(int fromPlant, int toPlant, const DockPeriod& period, DockRunResult& result) {
    // Equal ends pass, so one plant or one day is a valid range. Plants are checked first; when
    // both ranges are wrong, the plant message is the one returned.
    if (toPlant < fromPlant) {
        result.message = QStringLiteral("Wrong Order ");
        return false;
    }
    if (period.to < period.from) {
        // Run_Ship_Dock_Calc compares the message with this exact text, so both must change
        // together.
        result.message = QStringLiteral("Wrong Dates Order");
        return false;
    }
    return true;
}

QString Ended_Status(int count) {
    return Translate_Word(QStringLiteral("Process Ended. ")) + QString::number(count) + QStringLiteral(" ") +
           Translate_Word(QStringLiteral("Records Processed"));
}

} // namespace

DockPeriod Default_Dock_Period(DateTime today, bool currentMonth) {
    const QDate d = today.toDate();
    QDate from(d.year(), d.month(), 1), to = d;
    // On 10 January the start moves to 1 December of the year before and the end to 31 December;
    // on 16 January the period is 1 to 16 January.
    if (!currentMonth && d.day() <= 15) {
        from = from.addMonths(-1);
        to = QDate(from.year(), from.month(), from.daysInMonth());
    }
    return {DateTime::fromDate(from), DateTime::fromDate(to).addDays(kDayEnd)};
}

int Whole_Number(const QString& text) {
    // Blank text, "12.5" and a number too large for an int all give 0, which the condition
    // builders read as no filter.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

QStringList Ship_Dock_Conditions(const ShipDockRequest& r) {
    QStringList conditions = Range_Conditions("SHD_PLANT", "SHD_DATE", r.fromPlant, r.toPlant, r.period);
    if (r.customerRange) {
        // A range needs its upper end; a "from" alone chooses no customer.
        if (r.customerTo > 0) {
            // Negation turns the range round: customers 10 to 20 are stored as -10 to -20, so the
            // upper end gives ">= -20" and the lower end "<= -10".
            Add_Owner(conditions, "SHD_INVOICE_NO", ">=", r.customerTo);
            if (r.customer > 0)
                Add_Owner(conditions, "SHD_INVOICE_NO", "<=", r.customer);
        }
    } else if (r.customer > 0) {
        Add_Owner(conditions, "SHD_INVOICE_NO", "=", r.customer);
    }
    if (r.company > 0)
        Add_Owner(conditions, "SHD_INVOICE_BRANCH", "=", r.company);
    return conditions;
}

QStringList Supp_Dock_Conditions(const SuppDockRequest& r) {
    QStringList conditions = Range_Conditions("SPD_PLANT", "SPD_DATETIME", r.fromPlant, r.toPlant, r.period);
    if (r.supplier > 0)
        Add_Owner(conditions, "SPDL_INV_NUMBER", "=", r.supplier);
    if (r.transporter > 0)
        Add_Owner(conditions, "SPD_INV_NUMBER", "=", r.transporter);
    if (r.company > 0)
        Add_Owner(conditions, "SPD_INV_BRANCH", "=", r.company);
    return conditions;
}

DockRunResult Run_Ship_Dock_Calc(const ShipDockRequest& r) {
    DockRunResult result;
    if (!Ranges_In_Order(r.fromPlant, r.toPlant, r.period, result)) {
        // Wrong plants stop before any status; wrong dates still report an empty run.
        if (result.message == QLatin1String("Wrong Dates Order"))
            result.status = Ended_Status(0);
        return result;
    }
    const QStringList conditions = Ship_Dock_Conditions(r);
    // Marked before the engine starts, so a run that breaks off leaves the plants at the from date
    // and not at a later one.
    Mark_Plants(r.fromPlant, r.toPlant, r.period.from);
    result.count = Engine_Services().Calc_Ship_Dock_Prices(conditions, r.price, r.cost, r.custDistance,
                                                           r.carrierDistance, false);
    Mark_Plants(r.fromPlant, r.toPlant, r.period.to.datePart().addDays(1));
    result.ran = true;
    result.status = Ended_Status(result.count);
    return result;
}

DockRunResult Run_Supp_Dock_Calc(const SuppDockRequest& r) {
    DockRunResult result;
    if (!Ranges_In_Order(r.fromPlant, r.toPlant, r.period, result))
        return result;
    const QStringList conditions = Supp_Dock_Conditions(r);
    Mark_Plants(r.fromPlant, r.toPlant, r.period.from);
    // No count is taken from the engine here, so result.count stays 0 and the status is a fixed
    // word.
    Engine_Services().Calc_Supp_Dock_Prices(conditions, r.cost, r.transportCost, r.supplier > 0);
    result.ran = true;
    result.status = QStringLiteral("Finished");
    return result;
}
