/*
 * Works out a silo's stock from its newest count and the movements after it, records and deletes
 * counts, and rebuilds the posted use day by day. A count row carries the time of its predecessor,
 * which is how a deletion finds its way back. Recording a count splits the use at the reading: the
 * part before it is posted first so that the period's sums include it, and the part after it is
 * posted or recomputed once the count is stored.
 */
#include "production/stock/stock_counts.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/records/inventory_writes.h"
#include "core/runtime/app_context.h"
#include "core/runtime/text_clean.h"
#include "core/types/field_input.h"
#include "core/types/format_settings.h"
#include "core/types/rounding.h"
#include "engines/stock/usage_stock.h"
#include "masterdata/plants/silo_quantities.h"

#include <algorithm>
#include <cmath>

namespace {

// What a count may measure: far beyond any silo, well inside what the sums keep exact.
constexpr NumberRange kMeasuredRange{-1e9, 1e9};
// This is about 0.86 seconds.
constexpr double kJustAfter = 0.00001;  // a day's part that separates a count from the movements at it
constexpr double kNeverCounted = 38300; // 9 November 2004: a silo never counted is rebuilt from the day after

double round3(double v) {
    return Round_By(QStringLiteral("R"), v, 0.001);
}

// When nothing was found, measured stays 0, so callers may add it without asking first.
struct Count {
    bool found = false;
    DateTime at, previous;
    double measured = 0;
};

// The silo's newest count of the material, read alone: a silo counted daily for years holds thousands.
// The panel and every count read it, so the server keeps it planned.
Count newestCount(int plant, int silo, int rawMat) {
    // The outer query repeats the plant, silo and material of the inner one; with the time alone
    // it would also match another silo's count taken at the same moment.
    auto q = Open_Kept_Sql(
        QStringLiteral(
            "select INV_DATE_TIME, INV_QNT_MEASURED, INV_LAST_INV_DATE from XQ_INVENTORY "
            "where INV_PLANT_NUMBER = :P and INV_SILO_NUMBER = :S and INV_RAW_MAT = :R and "
            "INV_DATE_TIME = (select max(INV_DATE_TIME) from XQ_INVENTORY where INV_PLANT_NUMBER = :P "
            "and INV_SILO_NUMBER = :S and INV_RAW_MAT = :R)"),
        {{"P", plant}, {"S", silo}, {"R", rawMat}});
    Count c;
    if (q->Eof())
        return c;
    c.found = true;
    c.at = DateTime(q->Fields(0).AsFloat());
    c.measured = q->Fields(1).AsFloat();
    c.previous = DateTime(q->Fields(2).AsFloat());
    return c;
}

// The period's supplier entries (type 1) and production use (types 0 and 30), both positive.
void periodSums(int plant, int silo, int rawMat, DateTime after, DateTime upTo, double& entry, double& used) {
    // The period leaves out its start and takes in its end, so a movement exactly at a count
    // belongs to the period that the count closes and not to the next one as well.
    entry = used = 0;
    auto q =
        Open_Sql(QStringLiteral("select STTR_TYPE, STTR_QNT from XQ_STOCK_TRAN where STTR_RCV_PLANT = :P and "
                                "STTR_SILO_NO = :S and STTR_RAW_MAT_CODE = :R and STTR_DATETIME > :A and "
                                "STTR_DATETIME <= :U and STTR_TYPE in (0, 1, 30)"),
                 {{"P", plant}, {"S", silo}, {"R", rawMat}, {"A", after.days()}, {"U", upTo.days()}});
    for (; !q->Eof(); q->Next()) {
        // The query lets through types 0, 1 and 30, so whatever is not 1 is use. Its sign is
        // dropped before adding.
        if (q->Fields(0).AsInteger() == 1)
            entry += q->Fields(1).AsFloat();
        else
            used += std::abs(q->Fields(1).AsFloat());
    }
}

// The use after the reading: a posting of the reading's day that starts after it is recomputed, or the
// use since the reading is posted.
void postUseAfter(int plant, int silo, int rawMat, DateTime reading) {
    // The search for a posting ends with the reading's day: for a reading on 10 June at 14:00 it
    // stops before 11 June 00:00.
    const DateTime nextMidnight = reading.datePart().addDays(1);
    auto q = Open_Sql(
        QStringLiteral("select STTR_PLANT_NO, STTR_TRANSACTION_NO, STTR_LINE_NO, STTR_DATETIME "
                       "from XQ_STOCK_TRAN where STTR_TYPE = 0 and STTR_RCV_PLANT = :P and "
                       "STTR_SILO_NO = :S and STTR_RAW_MAT_CODE = :R and STTR_DATETIME < :N and "
                       "STTR_DATETIME_FROM > :T order by STTR_DATETIME"),
        {{"P", plant}, {"S", silo}, {"R", rawMat}, {"N", nextMidnight.days()}, {"T", reading.days()}});
    if (!q->Eof()) {
        // The posting is named by its plant, transaction and line numbers and its time. Leaving
        // after the recompute means that no second posting is made for the same stretch.
        Update_Usage_Stock_Tran(int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger()),
                                int(q->Fields(2).AsInteger()), DateTime(q->Fields(3).AsFloat()), rawMat, silo,
                                plant);
        return;
    }
    // The new posting starts just after the reading, because the use up to the reading was already
    // posted by Add_Inventory_Count.
    Post_Usage_To_Stock_Tran(plant, silo, rawMat, -silo, Now(), reading.addDays(kJustAfter));
}

} // namespace

CurrentStock Current_Silo_Stock(int plant, int silo, int rawMat) {
    CurrentStock s;
    const Count c = newestCount(plant, silo, rawMat);
    s.counted = c.found;
    s.lastCount = c.at;
    s.lastMeasured = c.measured;
    auto q = Open_Sql(
        QStringLiteral("select STTR_TYPE, STTR_QNT, STTR_PLANT_NO, STTR_TRANSACTION_NO, STTR_LINE_NO, "
                       "STTR_DATETIME from XQ_STOCK_TRAN where STTR_RCV_PLANT = :P and STTR_SILO_NO = :S "
                       "and STTR_RAW_MAT_CODE = :R and STTR_DATETIME > :A "
                       "order by STTR_DATETIME, STTR_TYPE, STTR_PLANT_NO, STTR_TRANSACTION_NO, STTR_LINE_NO"),
        {{"P", plant}, {"S", silo}, {"R", rawMat}, {"A", c.found ? c.at.days() : -1e9}});
    // Without a count the query's lower bound is -1e9 days, so the silo's whole history is summed
    // from a start of 0.
    double entry = 0, used = 0;
    for (bool first = true; !q->Eof(); q->Next(), first = false) {
        const qint64 type = q->Fields(0).AsInteger();
        double qnt = q->Fields(1).AsFloat();
        // Types such as 1, 11 and 21 add to the stock; 0 and 30 are use.
        if (type % 10 == 1) {
            entry += qnt;
            continue;
        }
        // A use posted across the count: only its part after the count belongs here.
        if (first && c.found)
            qnt = Get_Usage_Qnt(int(q->Fields(2).AsInteger()), int(q->Fields(3).AsInteger()),
                                int(q->Fields(4).AsInteger()), DateTime(q->Fields(5).AsFloat()), c.at, rawMat,
                                silo, plant);
        used += std::abs(qnt);
    }
    s.entry = round3(entry);
    s.used = round3(used);
    // The sum is made from the rounded figures, so the panel's numbers add up: 100 counted, 20
    // entered and 30 used give 90.
    s.stock = round3(s.entry + c.measured - s.used);
    return s;
}

QString Add_Inventory_Count(int plant, int silo, int rawMat, const QString& measuredText, DateTime reading) {
    // Only the installation's decimal separator: where it is ".", "1,5" may mean 15 as well as 1.5.
    const QString typed = measuredText.trimmed();
    const QChar decimal = formats().decimalSeparator;
    // With "." as the installation's separator a comma is foreign, and with any other separator
    // the point is.
    const bool foreignSeparator =
        typed.contains(decimal == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.'));
    QString t = typed;
    t.replace(decimal, QLatin1Char('.'));
    bool ok = false;
    const double measured = t.toDouble(&ok);
    // Where the separator is ".", "1,5" fails to convert too, but it goes on to the range message
    // below; "abc" stops here.
    if (!ok && !foreignSeparator)
        return QStringLiteral("Wrong Quantity");
    const QString field = QStringLiteral("INV_QNT_MEASURED");
    // The message is built from NaN and not from the number, since a text like "1.5" typed where
    // the separator is "," converts to a value well inside the range.
    if (foreignSeparator || !Field_Number_Error(field, measured, kMeasuredRange).isEmpty())
        return Field_Number_Error(field, qQNaN(), kMeasuredRange) + QStringLiteral(", not \"") + typed + u'"';
    const Count previous = newestCount(plant, silo, rawMat);
    const DateTime previousAt = previous.found ? previous.at : DateTime();
    // A reading at the very moment of the last count is accepted.
    if (reading < previousAt)
        return QStringLiteral("Stock reading can not be before last reading");

    DbTransaction tx;
    const DateTime midnight = reading.datePart();
    // The use is posted from midnight of the reading's day, or from just after the last count if
    // that was the same day. With a count at 08:00 and a reading at 14:00 it covers the time
    // between them, short of both ends.
    Post_Usage_To_Stock_Tran(plant, silo, rawMat, 0, reading.addDays(-kJustAfter),
                             previousAt >= midnight ? previousAt.addDays(kJustAfter) : midnight);
    double entry = 0, used = 0;
    // The sums must come after the posting above, or the use of the reading's own day would be
    // missing from them.
    periodSums(plant, silo, rawMat, previousAt, reading, entry, used);
    const double start = previous.found ? previous.measured : 0;
    // The last two values are the difference and the expected stock. With start 100, entry 50,
    // used 30 and measured 115, the expected stock is 120 and the difference is 115 + 30 - 50 -
    // 100 = -5.
    Insert_Inventory_Count_Row({plant, silo, rawMat, reading.roundedToMSec(), previousAt.roundedToMSec(),
                                start, entry, used, measured, measured + used - entry - start,
                                start + entry - used});
    Set_Silo_Last_Inventory(plant, silo, reading);
    postUseAfter(plant, silo, rawMat, reading);
    tx.commit();
    return {};
}

bool Delete_Inventory_Count(int plant, int silo, int rawMat) {
    const Count newest = newestCount(plant, silo, rawMat);
    if (!newest.found)
        return false;
    DbTransaction tx;
    // The small step past the predecessor's time keeps the predecessor itself out of the deletion.
    Delete_Inventory_Counts_After(plant, silo, rawMat, DateTime(newest.previous.days() + kJustAfter));
    Set_Silo_Last_Inventory(plant, silo, newest.previous);
    tx.commit();
    return true;
}

DateTime Refresh_Start_Day(int plant, int silo) {
    auto q =
        Open_Sql(QStringLiteral("select max(INV_DATE_TIME) from XQ_INVENTORY where INV_PLANT_NUMBER = :P and "
                                "INV_SILO_NUMBER = :S"),
                 {{"P", plant}, {"S", silo}});
    // A maximum over no rows still returns one row, holding null, so the end-of-data test alone
    // would not notice a silo without counts.
    const double last = q->Eof() || q->Fields(0).AsFloat() <= 0 ? kNeverCounted : q->Fields(0).AsFloat();
    // A count at 45000.6 gives day 45001, and the fixed day 38300 gives 38301.
    return DateTime(std::floor(last) + 1);
}

void Refresh_Plant_Inventory(int plant, DateTime endDay,
                             const std::function<void(const QString&)>& progress) {
    // The left join keeps a silo whose material has no row in XQ_RAW_MAT; it is still rebuilt.
    auto silos =
        Open_Sql(QStringLiteral("select PHS_NUM, PHS_RAW_MAT_CODE, RM_DESCRIPTION from XQ_PHIS_SILOS "
                                "left join XQ_RAW_MAT on RM_CODE = PHS_RAW_MAT_CODE where PHS_PLANT = :P "
                                "and PHS_RAW_MAT_CODE > 0 order by PHS_NUM"),
                 {{"P", plant}});
    const DateTime end = endDay.datePart();
    for (; !silos->Eof(); silos->Next()) {
        const int silo = int(silos->Fields(0).AsInteger());
        const int rawMat = int(silos->Fields(1).AsInteger());
        const DateTime start = Refresh_Start_Day(plant, silo);
        if (progress)
            progress(silos->Fields(2).AsString());
        DbTransaction tx;
        // The old postings of the period go before the days are posted again, otherwise the use
        // would be there twice. The period is given as transaction numbers made from its first and
        // last day.
        Delete_Usage_Stock_Rows(plant, silo, rawMat, Usage_Tran_No(start, plant), Usage_Tran_No(end, plant));
        Rebuild_Stock_Usage_By_Days(plant, silo, rawMat, end, start);
        tx.commit();
    }
}
