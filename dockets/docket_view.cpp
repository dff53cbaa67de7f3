/*
 * Turns the typed ranges into one SQL condition. Each range is parsed and written as its own
 * fragment starting with " and", and the first one refused ends the build with its message. Some
 * ranges lean on others: numbers need plants, sites need customers, and the dates count only
 * without a number range. The fragments are joined at the end and the leading connective is
 * dropped.
 */
#include "dockets/docket_view.h"

#include "core/db/db_query.h"
#include "core/db/dialect.h"
#include "core/db/sql_db_texts.h"
#include "core/types/date_routines.h"

#include <QRegularExpression>

namespace {

// 0.99999 of a day is 86399.136 seconds, so the end falls at 23:59:59 of the same day.
constexpr double kEndOfDay = 0.99999;

bool whole(const QString& text, qint64& value) {
    bool ok = false;
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

bool empty(const QString& text) {
    return text.trimmed().isEmpty();
}

// A from-to pair: no part when both are empty; otherwise both whole numbers, to not below from.
enum class Pair { None, Ok, Bad };
// One empty side alone is Bad, since whole refuses empty text; 5 to 5 is Ok. After Bad, from and
// to may hold leftovers, so read them only after Ok.
Pair pairOf(const QString& fromText, const QString& toText, qint64& from, qint64& to) {
    if (empty(fromText) && empty(toText))
        return Pair::None;
    if (!whole(fromText, from) || !whole(toText, to) || to < from)
        return Pair::Bad;
    return Pair::Ok;
}

QString textLiteral(const QString& text) {
    TQZRZQQuery main;
    main.setDatabaseNumber(0);
    return Dialect::literal(main.dbKind(), text);
}

} // namespace

// Finds the letters anywhere, not as a separate word, so the text has to begin with the
// connective; otherwise the cut could fall inside a value such as 'Sand'.
QString Drop_First_And(const QString& text) {
    const qsizetype at = text.indexOf(QLatin1String("and"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return text;
    return QLatin1Char(' ') + text.mid(at + 3);
}

ViewDates Shd_View_Dates(bool numbersEmpty, DateTime now) {
    const DateTime end = now.datePart().addDays(kEndOfDay);
    if (numbersEmpty)
        return {Begin_Of_Month(now).datePart(), end};
    return {DateTime(0), end};
}

ShdViewCondition Build_Shd_View_Condition(const ShdViewRange& r) {
    ShdViewCondition c;
    // A refusal found after the dates were written still carries datePart and dated, so test
    // message before using the other fields.
    auto refuse = [&c](const char* message) {
        c.message = QLatin1String(message);
        return c;
    };
    qint64 from = 0, to = 0;
    QString plant, number, customer, site, truck, transporter, branch, invoice, factor;
    switch (pairOf(r.fromPlant, r.toPlant, from, to)) {
    case Pair::Bad:
        return refuse("Invalid Plant Range");
    case Pair::Ok:
        plant = QStringLiteral(" and SHD_PLANT>=%1 and SHD_PLANT <=%2").arg(from).arg(to);
        break;
    case Pair::None:
        break;
    }
    switch (pairOf(r.fromNumber, r.toNumber, from, to)) {
    case Pair::Bad:
        return refuse("Invalid Number Range");
    case Pair::Ok:
        // This test reads the plant fragment, so the plant switch has to run first.
        if (plant.isEmpty())
            return refuse("Plant Range is Empty");
        number = QStringLiteral(" and SHD_NUMBER>=%1 and SHD_NUMBER <=%2").arg(from).arg(to);
        break;
    case Pair::None:
        break;
    }
    if (number.isEmpty()) {
        c.datePart = QStringLiteral(" and SHD_DATE>=") + Sql_Date(0, r.fromDate) +
                     QStringLiteral(" and SHD_DATE<=") + Sql_Date(0, r.toDate);
        c.dated = true;
    }
    switch (pairOf(r.fromCustomer, r.toCustomer, from, to)) {
    case Pair::Bad:
        return refuse("Invalid Customer Range");
    case Pair::Ok:
        customer = QStringLiteral(" and (SHD_CUST_CODE>=%1) and  (SHD_CUST_CODE<=%2)").arg(from).arg(to);
        break;
    case Pair::None:
        break;
    }
    switch (pairOf(r.fromSite, r.toSite, from, to)) {
    case Pair::Bad:
        return refuse("Invalid SITE Range");
    case Pair::Ok:
        if (customer.isEmpty())
            return refuse("Customer Range is Empty");
        site = QStringLiteral(" and SHD_SITE>=%1 AND SHD_SITE <=%2").arg(from).arg(to);
        break;
    case Pair::None:
        break;
    }
    qint64 value = 0;
    if (!empty(r.truck)) {
        // The id in the box only has to be a whole number; the filter itself compares truckNo.
        if (!whole(r.truck, value))
            return refuse("Invalid TRUCK Range");
        truck = QStringLiteral(" and SHD_TRUCK_NO=") + textLiteral(r.truckNo);
    }
    if (!empty(r.transporter)) {
        if (!whole(r.transporter, value))
            return refuse("Invalid Transporter Range");
        transporter = QStringLiteral(" and SHD_TRANSPORTER='%1'").arg(value);
    }
    if (!empty(r.invoiceBranch)) {
        if (!whole(r.invoiceBranch, value))
            return refuse("Invalid Invoice Branch");
        // Branches are matched as negatives: 12 gives SHD_INVOICE_BRANCH=-12, while 0 selects
        // every negative branch.
        branch = value == 0 ? QStringLiteral(" and SHD_INVOICE_BRANCH<0")
                            : QStringLiteral(" and SHD_INVOICE_BRANCH=-%1").arg(value);
    }
    if (!empty(r.invoiceNo)) {
        if (!whole(r.invoiceNo, value))
            return refuse("Invalid Invoice No");
        invoice = QStringLiteral(" and SHD_INVOICE_NO=-%1").arg(value);
    }
    if (!empty(r.extraFactor)) {
        if (!whole(r.extraFactor, value))
            return refuse("Invalid From Extra Factor");
        factor = QStringLiteral(" and SHD_EXTRA_FACTOR>=%1").arg(value);
    }
    // The joined text is never empty: without a number range the dates are present, and a number
    // range requires its plants.
    c.condition = Drop_First_And(plant + number + c.datePart + site + truck + customer + transporter +
                                 branch + invoice + factor);
    return c;
}
