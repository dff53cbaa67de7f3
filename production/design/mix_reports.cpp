/*
 * Turns the report's selections into stored batch cards. The texts are checked first, then plant,
 * moment and book are settled, and the book's items are read in one query. Each item that passes
 * the filters gets a card of its own, which is calculated, graded and priced as asked, and saved
 * under the negative of the caller's number. Clear_Mix_Report must be given that same number to
 * remove the rows.
 */
#include "production/design/mix_reports.h"

#include "core/books/batch_books.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/dispatch/time_frames.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "core/types/format_settings.h"
#include "core/values/value_readers.h"
#include "engines/batch/batch_card.h"

#include <cmath>

namespace {

// The cards are calculated for this quantity and the additions' quantity ranges are tested against
// it, so the two have to stay the same value.
constexpr double kReportQnt = 8.0;

// The plant's additions of the period for the whole plant, applied as their modification books.
void applyTechAdditions(BatchCard& card, int plant, DateTime periodStart, DateTime moment) {
    // The start date is compared within 0.0001 day, about 9 seconds either way, because dates held
    // as floating-point days may not be exactly equal.
    auto q =
        Open_Sql(QStringLiteral("select TCA_ADDITION_TYPE, TCA_QNT, TCA_PERIOD_CODE, TCA_PROD_QTY_FROM,"
                                " TCA_PROD_QTY_TO from XQ_TECH_ADD where TCA_PLANT = :P and TCA_BU_NUMBER = 0"
                                " and TCA_START_DATE <= :HI and TCA_START_DATE >= :LO"),
                 {{"P", plant}, {"HI", periodStart.days() + 0.0001}, {"LO", periodStart.days() - 0.0001}});
    for (; !q->Eof(); q->Next()) {
        const int type = int(q->Fields(0).AsInteger());
        const double from = q->Fields(3).AsFloat(), to = q->Fields(4).AsFloat();
        const int period = int(q->Fields(2).AsInteger());
        // An upper bound of 0 or less switches the whole range test off, the lower bound included.
        // For a quantity of 8, the range 5 to 10 applies, 9 to 12 does not, and 9 to 0 does.
        if (type <= 0 || !(to <= 0 || (from <= kReportQnt && kReportQnt <= to)))
            continue;
        if (period > 0 && Dm_additions()->get_time_frame(period, moment) <= 0)
            continue;
        // Reset for each row, so the book of the previous addition cannot be applied again.
        int book = 0;
        Get_Val_Fld_Int(3205, type, QStringLiteral("OPERATION_BOOK_NUMBER"), book);
        if (book <= 0)
            continue;
        const double factor = q->Fields(1).AsFloat();
        // An addition with quantity 0 applies its book once, with factor 1.
        card.Modify_book(book, factor == 0 ? 1 : factor, false, false);
    }
}

// Judges by the newest version active up to the midnight that ends the chosen day, so one
// activated during that day counts. An item without such a version passes as a base mixture.
bool isBaseMixture(int book, const QString& item, QDate effectiveOn) {
    auto q = Open_Sql(
        QStringLiteral("select BBM_BASE_ITEM from XQ_BBK_MIX_TICKETS where BBM_BOOK_NO = :B"
                       " and BBM_ITEM_CODE = :I and BBM_ACTIVE_DATE <= :D order by BBM_ACTIVE_DATE desc"),
        {{"B", book}, {"I", item}, {"D", DateTime::fromDate(effectiveOn.addDays(1)).days()}});
    return q->Eof() || q->Fields(0).AsString().trimmed().isEmpty();
}

} // namespace

int Mix_Report_Random_No() {
    // Gives 0 to 999999, each step being 0.0864 seconds, and the numbers repeat every day.
    return int(std::floor(Now().timeFraction() * 1000000));
}

DateTime Mix_Report_Moment(QDate effectiveOn) {
    const DateTime now = Now();
    if (effectiveOn == now.toDate())
        return now;
    // The added fraction stays just under one day, so the moment falls in the last second of the
    // chosen day.
    return DateTime(DateTime::fromDate(effectiveOn).days() + 0.999999);
}

bool Mix_Report_Mask_Fits(const QString& code, const QString& mask) {
    // The length test also keeps the index into the code within range. The mask "B?3" fits "b23X"
    // but not "B2".
    if (code.size() < mask.size())
        return false;
    for (qsizetype i = 0; i < mask.size(); ++i)
        if (mask[i] != QLatin1Char('?') && mask[i].toUpper() != code[i].toUpper())
            return false;
    return true;
}

MixReportResult Build_Mix_Report(const MixReportSelections& s, int randomNo) {
    const QString bookText = s.bookText.trimmed().isEmpty() ? QStringLiteral("0") : s.bookText;
    const auto chosenBook = parseIntText(bookText);
    if (!chosenBook)
        return {MixReportOutcome::InvalidBook};
    int plant = 0;
    // Only pricing insists on a valid plant; otherwise unreadable text counts as 0 and the
    // configured plant steps in below.
    if (s.calcPrice) {
        if (s.plantText.trimmed().isEmpty())
            return {MixReportOutcome::PlantMissing};
        const auto p = parseIntText(s.plantText);
        if (!p)
            return {MixReportOutcome::InvalidPlant};
        plant = *p;
    } else {
        plant = parseIntText(s.plantText).value_or(0);
    }
    if (plant == 0)
        plant = ini::concrete::plant();
    const DateTime moment = Mix_Report_Moment(s.effectiveOn);
    int book = *chosenBook;
    // Stays empty for a book chosen explicitly, which is how the pricing step knows to leave the
    // additions out.
    std::optional<DateTime> periodStart;
    if (book == 0) {
        DateTime start = moment;
        book = Get_Plant_Batch_Book(plant, start);
        if (book != 0)
            periodStart = start;
    }

    // The range bounds are bound values; the statement takes those that were given.
    const QString from = s.fromItem.trimmed(), to = s.toItem.trimmed();
    QString sql = QStringLiteral("select BBI_ITEM_CODE from XQ_BATCH_BOOK_ITEMS where BBI_BOOK_NO = :B");
    if (!from.isEmpty())
        sql += QStringLiteral(" and BBI_ITEM_CODE >= :F");
    if (!to.isEmpty())
        sql += QStringLiteral(" and BBI_ITEM_CODE <= :T");
    sql += QStringLiteral(" order by BBI_BOOK_NO, BBI_CUST_CODE, BBI_SITE_NUMBER, BBI_ITEM_CODE, BBI_PLANT,"
                          " BBI_BATCH_UNIT");
    // Each variant binds exactly the placeholders that were put into the statement above.
    auto items = !from.isEmpty() && !to.isEmpty() ? Open_Sql(sql, {{"B", book}, {"F", from}, {"T", to}})
                 : !from.isEmpty()                ? Open_Sql(sql, {{"B", book}, {"F", from}})
                 : !to.isEmpty()                  ? Open_Sql(sql, {{"B", book}, {"T", to}})
                                                  : Open_Sql(sql, {{"B", book}});
    const QString mask = s.mask.trimmed();
    MixReportResult result;
    for (; !items->Eof(); items->Next()) {
        const QString item = items->Fields(0).AsString().trimmed();
        if (!mask.isEmpty() && !Mix_Report_Mask_Fits(item, mask))
            continue;
        if (s.onlyBaseMixtures && !isBaseMixture(book, item, s.effectiveOn))
            continue;
        BatchCard card;
        card.Keep_Zero_qty = s.displayZeroQuantities;
        card.Item_Code = item;
        card.Batch_book = book;
        card.Plant_no = plant;
        card.Cust_code = 0;
        card.Calc_datetime = moment;
        card.Grd_Calc_Back = parseIntText(s.backDaysText).value_or(0);
        card.Date_time = -randomNo;
        card.Mix_Plant = 0;
        card.Mix_Batch_Unit = 0;
        card.Prod_qnt = kReportQnt;
        card.Returned_Shd_Qnt = 0;
        if (card.Calc_qnt() != 0) {
            card.close(false);
            continue;
        }
        if (s.calcGradation) {
            card.calc_grading(true);
            card.calc_W_Order();
        }
        if (s.calcPrice) {
            // The additions have to change the card before Calc_Cost, or the price would miss
            // them.
            if (periodStart)
                applyTechAdditions(card, plant, *periodStart, moment);
            card.Calc_Cost(true);
        }
        card.Save_batch_card(true, true);
        // Closing with false keeps the rows just saved; true would delete them.
        card.close(false);
        ++result.items;
    }
    return result;
}

void Clear_Mix_Report(int randomNo) {
    // The card's own clearing deletes every row of its key, the raw-material-0 rows with the rest.
    BatchCard card;
    card.Date_time = -randomNo;
    card.close(true);
}
