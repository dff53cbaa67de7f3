/*
 * Maintains base and complex price indices and applies an index to contract prices. Base values
 * are typed in; a complex value is derived from the newest changes of up to three weighted
 * sources, starting at 100. Saving a complex index or recalculating them all goes through
 * Read_Index_Sources and Next_Complex_Value, and stores the result with Add_Mod or Upd_Mod under a
 * whole date. The contract update selects contracts, moves the price lines of each to a new
 * version in its own transaction and collects the outcome in one result. Refusals of index edits
 * come back as a message, with empty text for success.
 */
#include "customers/prices/price_index.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/types/rounding.h"
#include "customers/prices/index_factor.h"

#include <QDate>
#include <cmath>

namespace {

// Complex-index values sit at whole dates; a stored moment may differ from one by its millisecond
// rounding only.
constexpr double kSameDay = 0.00001;

bool Index_Exists(int code) {
    return !Open_Sql(QStringLiteral("select INX_CODE from XQ_INDEX where INX_CODE = :C"), {{"C", code}})
                ->IsEmpty();
}

// The newest value of an index and its date, and the value before it (the newest again when the
// index has one value); false when it has none.
struct NewestValues {
    double newest = 0, before = 0;
    DateTime date;
    // How many values the index has in all; Delete_Base_Index_Value and Recalc_Complex_Indices
    // decide by it.
    int count = 0;
};
bool Read_Newest_Values(int code, NewestValues& out) {
    const auto q =
        Open_Sql(QStringLiteral("select INXV_VALUE, INXV_DATE from XQ_INDEX_VALUES where INXV_CODE = "
                                ":C order by INXV_DATE desc"),
                 {{"C", code}});
    if (q->IsEmpty())
        return false;
    // Presetting both to the newest value makes the change of an index with a single value come
    // out as 0.
    out.newest = out.before = q->Fields(0).AsFloat();
    out.date = DateTime(q->Fields(1).AsFloat());
    out.count = 0;
    // The loop runs to the end although only the second row is used, because the count needs all
    // rows.
    for (q->First(); !q->Eof(); q->Next()) {
        if (++out.count == 2)
            out.before = q->Fields(0).AsFloat();
    }
    return true;
}

} // namespace

qint64 Index_Round(double value) {
    const qint64 t = Trunc_Exact(value);
    // An exact half goes down: 2.5 gives 2 and 2.51 gives 3. Complex values depend on this, so a
    // standard rounding function would change them.
    return value - double(t) <= 0.5 ? t : t + 1;
}

double Base_Change(double newest, double before) {
    // A change from 0 has no percentage, so it counts as no change. Otherwise 100 to 105 gives 5.
    if (before == 0)
        return 0;
    return (newest - before) * 100.0 / before;
}

// Example: last is 120, one source weighs 50 with a change of 5 and another weighs 30 with a
// change of 2. They give 250 and 60 hundredths, so share is 3.1 percent; 120 * 3.1 is 372
// hundredths, and the next value is 123.72.
double Next_Complex_Value(double last, DateTime lastDate, const QList<IndexSource>& sources) {
    qint64 hundredths = 0;
    for (const IndexSource& s : sources) {
        // A source whose newest value is not later than the last complex value is left out, so its
        // change is not counted a second time.
        if (s.code == 0 || s.percent == 0 || !(s.date > lastDate))
            continue;
        // Each source is rounded before the sum: two contributions of 0.5 add 0, while rounding
        // their sum would add 1.
        hundredths += Index_Round(s.percent * s.change);
    }
    const double share = double(hundredths) / 100.0;
    // share is a percentage, so last * share is already the increase in hundredths, which rounds
    // the step to two decimals.
    return last + double(Index_Round(last * share)) / 100.0;
}

bool Index_Percentages_Valid(double p1, double p2, double p3) {
    // Weights are typed to the hundredth: 33.33 + 33.33 + 33.34 is 100 although its binary sum is not.
    return std::llround((p1 + p2 + p3) * 100.0) == 10000;
}

DateTime Justify_Index_Moment(const QString& rule, DateTime moment) {
    // The first three letters decide, in either case; any other rule returns the moment unchanged.
    const QString r = rule.left(3).toUpper();
    const QDate d = moment.toDate();
    if (r == QLatin1String("BOM"))
        return DateTime::fromDate(QDate(d.year(), d.month(), 1));
    if (r == QLatin1String("EOM"))
        return DateTime::fromDate(QDate(d.year(), d.month(), d.daysInMonth())).addDays(0.99999);
    if (r == QLatin1String("BOD"))
        return moment.datePart();
    if (r == QLatin1String("EOD"))
        return moment.datePart().addDays(1 - 0.00001);
    return moment;
}

double Index_Amount(double amount, double newIndex, double lastIndex) {
    // Equals amount * newIndex / lastIndex: 200 with the index going from 100 to 110 gives 220.
    // lastIndex must not be 0; Index_One_Contract checks that before it gets here.
    return amount * (newIndex - lastIndex) / lastIndex + amount;
}

IndexedAmounts Index_Price_Line(const IndexedAmounts& line, IndexUpdateMode mode, double newIndex,
                                double lastIndex) {
    // Prices mode moves own prices, Reductions mode moves amounts off, and any other mode moves
    // both. Amounts with a different discount type keep their value in every mode.
    const bool reductions = mode != IndexUpdateMode::Prices;
    const bool prices = mode != IndexUpdateMode::Reductions;
    const auto moved = [&](double amount, bool when) {
        return when ? Index_Amount(amount, newIndex, lastIndex) : amount;
    };
    // Type 2 is an amount off (a reduction); type 0 an own price.
    const auto quantityPrice = [&](double amount, int type) {
        return moved(amount, (reductions && type == 2) || (prices && type == 0));
    };
    // Starting from a copy carries the discount types over; just the four amounts are replaced.
    IndexedAmounts out = line;
    out.itemPrice = moved(line.itemPrice, prices);
    out.itemDiscount = moved(line.itemDiscount, reductions && line.itemDiscountType == 2);
    out.qntDiscPrice = quantityPrice(line.qntDiscPrice, line.qntDiscountType);
    out.qnt1DiscPrice = quantityPrice(line.qnt1DiscPrice, line.qnt1DiscountType);
    return out;
}

// ---- Base indices ---------------------------------------------------------------------------

QString Add_Base_Index(const QString& codeText, const QString& description) {
    bool ok = false;
    const int code = codeText.trimmed().toInt(&ok);
    // Text that is not a whole number gets the same message as zero or a negative code.
    if (!ok || code <= 0)
        return QStringLiteral("Zero is an illegal Index code");
    if (Index_Exists(code))
        return QStringLiteral("Index already exist");
    // Type "B" keeps the index out of Recalc_Complex_Indices, which selects type "C".
    Insert_Sql_Row(QStringLiteral("XQ_INDEX"),
                   {{"INX_CODE", code}, {"INX_DESCRIPTION", description}, {"INX_TYPE", QStringLiteral("B")}});
    return {};
}

QString Update_Base_Index(int code, const QString& description) {
    if (!Index_Exists(code))
        return QStringLiteral("No Index to Update");
    Update_Sql_Row(QStringLiteral("XQ_INDEX"), {{"INX_DESCRIPTION", description}}, {{"INX_CODE", code}});
    return {};
}

QString Delete_Base_Index(int code) {
    // Looks at the source columns alone, so a complex index that names this one with a weight of 0
    // also blocks the deletion.
    const auto users = Open_Sql(
        QStringLiteral("select INX_CODE from XQ_INDEX where INX_SRC1 = :C or INX_SRC2 = :C or INX_SRC3 = :C"),
        {{"C", code}});
    if (!users->IsEmpty())
        return QStringLiteral("This Base index is in used");
    // Values and index go in one transaction, so a failure between the two deletes cannot leave
    // the index stripped of its values.
    DbTransaction tx;
    Exec_Sql(QStringLiteral("delete from XQ_INDEX_VALUES where INXV_CODE = :C"), {{"C", code}});
    Exec_Sql(QStringLiteral("delete from XQ_INDEX where INX_CODE = :C"), {{"C", code}});
    tx.commit();
    return {};
}

QString Add_Base_Index_Value(int code, DateTime moment, double value) {
    // A value within the window on either side of the moment is refused. Update_Base_Index_Value
    // finds its row by the same window, so two values that close could not be told apart.
    const auto near =
        Open_Sql(QStringLiteral("select INXV_DATE from XQ_INDEX_VALUES where INXV_CODE = :C and "
                                "INXV_DATE >= :FROM and INXV_DATE <= :TO"),
                 {{"C", code},
                  {"FROM", moment.days() - kIndexMomentWindow},
                  {"TO", moment.days() + kIndexMomentWindow}});
    if (!near->IsEmpty())
        return QStringLiteral("Illegal values");
    Insert_Sql_Row(QStringLiteral("XQ_INDEX_VALUES"),
                   {{"INXV_CODE", code}, {"INXV_DATE", moment.days()}, {"INXV_VALUE", value}});
    return {};
}

void Update_Base_Index_Value(int code, DateTime current, DateTime moment, double value) {
    // The row is found by a window around its present moment, because a stored date may differ
    // slightly from the one the caller holds. Value and date are both rewritten, so this can also
    // move a value in time.
    Exec_Sql(QStringLiteral("update XQ_INDEX_VALUES set INXV_VALUE = :V, INXV_DATE = :D where INXV_CODE = :C "
                            "and INXV_DATE >= :FROM and INXV_DATE <= :TO"),
             {{"V", value},
              {"D", moment.days()},
              {"C", code},
              {"FROM", current.days() - kIndexMomentWindow},
              {"TO", current.days() + kIndexMomentWindow}});
}

QString Delete_Base_Index_Value(int code, DateTime current) {
    NewestValues values;
    // A complex index takes its changes and dates from its sources' values, so the last value of a
    // base index in use has to stay.
    if (Read_Newest_Values(code, values) && values.count == 1) {
        const auto users = Open_Sql(QStringLiteral("select INX_CODE from XQ_INDEX where INX_TYPE = 'C' and "
                                                   "(INX_SRC1 = :C or INX_SRC2 = :C or INX_SRC3 = :C)"),
                                    {{"C", code}});
        if (!users->IsEmpty())
            return QStringLiteral("This Base Index is Used by Complex Indexs, Last Value can not be Deleted");
    }
    // Removes the value at `current` and every later one. The small margin still catches a stored
    // moment that lies a fraction of a second earlier.
    Exec_Sql(QStringLiteral("delete from XQ_INDEX_VALUES where INXV_CODE = :C and INXV_DATE >= :D"),
             {{"C", code}, {"D", current.days() - kSameDay}});
    return {};
}

// ---- Complex indices ------------------------------------------------------------------------

QList<IndexSource> Read_Index_Sources(const ComplexIndexRow& row) {
    QList<IndexSource> sources;
    for (int i = 0; i < 3; ++i) {
        // A slot without a code or without a weight is unused.
        if (row.src[i] == 0 || row.percent[i] == 0)
            continue;
        IndexSource s{row.src[i], row.percent[i], 0, DateTime()};
        NewestValues values;
        // A source without values stays in the list with a change of 0, so it adds nothing to the
        // next complex value.
        if (Read_Newest_Values(row.src[i], values)) {
            s.change = Base_Change(values.newest, values.before);
            s.date = values.date;
        }
        sources.append(s);
    }
    return sources;
}

DateTime Get_Latest_Date(const ComplexIndexRow& row) {
    // Stays the default DateTime when no slot is used or no source has a value.
    DateTime latest;
    for (const IndexSource& s : Read_Index_Sources(row))
        latest = std::max(latest, s.date);
    return latest;
}

bool Add_Mod(int code, DateTime date, double value) {
    // The time is cut off, which keeps complex values at whole dates and at one a day. If the day
    // already has a value, it is left alone and the result is false.
    const double day = date.datePart().days();
    const auto there =
        Open_Sql(QStringLiteral("select INXV_DATE from XQ_INDEX_VALUES where INXV_CODE = :C and "
                                "INXV_DATE >= :FROM and INXV_DATE <= :TO"),
                 {{"C", code}, {"FROM", day - kSameDay}, {"TO", day + kSameDay}});
    if (!there->IsEmpty())
        return false;
    Insert_Sql_Row(QStringLiteral("XQ_INDEX_VALUES"),
                   {{"INXV_CODE", code}, {"INXV_DATE", day}, {"INXV_VALUE", value}});
    return true;
}

void Upd_Mod(int code, DateTime date, double value) {
    // Uses the same day window as Add_Mod, so it finds the row Add_Mod wrote. The value changes
    // and the date stays; a day without a row is left without one.
    const double day = date.datePart().days();
    Exec_Sql(
        QStringLiteral("update XQ_INDEX_VALUES set INXV_VALUE = :V where INXV_CODE = :C and INXV_DATE >= "
                       ":FROM and INXV_DATE <= :TO"),
        {{"V", value}, {"C", code}, {"FROM", day - kSameDay}, {"TO", day + kSameDay}});
}

namespace {

// Shared by insert and update. Code and type are left out, so an update cannot change them; the
// insert puts them in front itself.
SqlRow Complex_Columns(const ComplexIndexRow& row) {
    return {{"INX_DESCRIPTION", row.description},
            {"INX_SRC1", row.src[0]},
            {"INX_SRC2", row.src[1]},
            {"INX_SRC3", row.src[2]},
            {"INX_PERCENT1", row.percent[0]},
            {"INX_PERCENT2", row.percent[1]},
            {"INX_PERCENT3", row.percent[2]}};
}

ComplexIndexRow Read_Complex_Row(TQZRZQQuery& query) {
    ComplexIndexRow row;
    row.code = int(query.FieldByName(QStringLiteral("INX_CODE")).AsInteger());
    row.description = query.FieldByName(QStringLiteral("INX_DESCRIPTION")).AsString();
    for (int i = 0; i < 3; ++i) {
        // The columns are numbered 1 to 3 and the arrays 0 to 2.
        row.src[i] = int(query.FieldByName(QStringLiteral("INX_SRC%1").arg(i + 1)).AsInteger());
        row.percent[i] = query.FieldByName(QStringLiteral("INX_PERCENT%1").arg(i + 1)).AsFloat();
    }
    return row;
}

// Stores the next value after the index's newest one at the sources' newest date, when that is a
// later day.
void Add_Next_Value(const ComplexIndexRow& row) {
    const DateTime latest = Get_Latest_Date(row);
    NewestValues values;
    if (!Read_Newest_Values(row.code, values)) {
        Add_Mod(row.code, latest, 100);
        return;
    }
    // Compared by day: with the newest value on 5 March, a source value from 5 March 14:00 adds
    // nothing, while one from 6 March does.
    if (latest.datePart() > values.date)
        Add_Mod(row.code, latest, Next_Complex_Value(values.newest, values.date, Read_Index_Sources(row)));
}

} // namespace

QString Save_Complex_Index(const ComplexIndexRow& row, bool adding) {
    // The checks come before the transaction, so a refusal writes nothing.
    if (!Index_Percentages_Valid(row.percent[0], row.percent[1], row.percent[2]))
        return QStringLiteral("Illegal Percentage entred");
    const bool exists = Index_Exists(row.code);
    if (adding && exists)
        return QStringLiteral("Index already exist");
    if (!adding && !exists)
        return QStringLiteral("No Index to Update");
    // The index row and its value are stored together or not at all.
    DbTransaction tx;
    if (adding) {
        SqlRow columns = Complex_Columns(row);
        columns.prepend({QStringLiteral("INX_TYPE"), QStringLiteral("C")});
        columns.prepend({QStringLiteral("INX_CODE"), row.code});
        Insert_Sql_Row(QStringLiteral("XQ_INDEX"), columns);
        // A new complex index starts at 100 on its sources' newest date.
        Add_Mod(row.code, Get_Latest_Date(row), 100);
    } else {
        Update_Sql_Row(QStringLiteral("XQ_INDEX"), Complex_Columns(row), {{"INX_CODE", row.code}});
        // Works from the row just passed in, so the next value already uses the new sources and
        // weights; values stored earlier stay as they are.
        Add_Next_Value(row);
    }
    tx.commit();
    return {};
}

void Delete_Complex_Index(int code) {
    // Unlike Delete_Base_Index this needs no check for users and returns no message.
    DbTransaction tx;
    Exec_Sql(QStringLiteral("delete from XQ_INDEX_VALUES where INXV_CODE = :C"), {{"C", code}});
    Exec_Sql(QStringLiteral("delete from XQ_INDEX where INX_CODE = :C"), {{"C", code}});
    tx.commit();
}

void Recalc_Complex_Indices() {
    const auto list =
        Open_Sql(QStringLiteral("select * from XQ_INDEX where INX_TYPE = 'C' order by INX_CODE"));
    for (list->First(); !list->Eof(); list->Next()) {
        const ComplexIndexRow row = Read_Complex_Row(*list);
        // Each index has its own transaction, so a failure at one keeps the indices already
        // recalculated.
        DbTransaction tx;
        NewestValues values;
        // The newest value is dropped so that it can be worked out again. With 100 on 1 January,
        // 103 on 1 February and sources last changed on 1 February, 103 goes and a new value for
        // that day is built on 100.
        if (Read_Newest_Values(row.code, values))
            Exec_Sql(QStringLiteral("delete from XQ_INDEX_VALUES where INXV_CODE = :C and INXV_DATE >= :D"),
                     {{"C", row.code}, {"D", values.date.days() - kSameDay}});
        const DateTime latest = Get_Latest_Date(row).datePart();
        // Values sit at whole dates, so the sources' newest moment is compared as its day.
        if (!Read_Newest_Values(row.code, values)) {
            Add_Mod(row.code, latest, 100);
        } else if (latest > values.date) {
            Add_Mod(row.code, latest,
                    Next_Complex_Value(values.newest, values.date, Read_Index_Sources(row)));
        } else if (values.date == latest && values.count > 1) {
            // The margin below the day keeps the value being replaced out of the result, so the
            // first row is the one before it.
            const auto before =
                Open_Sql(QStringLiteral("select INXV_VALUE, INXV_DATE from XQ_INDEX_VALUES where "
                                        "INXV_CODE = :C and INXV_DATE < :D order by INXV_DATE desc"),
                         {{"C", row.code}, {"D", values.date.days() - kSameDay}});
            Upd_Mod(row.code, latest,
                    Next_Complex_Value(before->Fields(0).AsFloat(), DateTime(before->Fields(1).AsFloat()),
                                       Read_Index_Sources(row)));
        }
        tx.commit();
    }
}

// ---- Contract index update -------------------------------------------------------------------

QList<int> Contracts_For_Index_Update(const ContractIndexSelection& selection) {
    // The bounds are whole numbers the screen checked; the text takes them as numbers.
    QString sql = QStringLiteral("select CTR_NUMBER from XQ_CONTRACTS where CTR_ACTIVE_VER_DATE <= :D");
    // A bound of 0 means no limit and adds no condition; with index 0 contracts of any index are
    // selected.
    const auto bound = [&sql](int value, const char* condition) {
        if (value != 0)
            sql += QLatin1String(condition) + QString::number(value);
    };
    bound(selection.fromContract, " and CTR_NUMBER >= ");
    bound(selection.toContract, " and CTR_NUMBER <= ");
    bound(selection.fromCustomer, " and CTR_CUSTOMER >= ");
    bound(selection.toCustomer, " and CTR_CUSTOMER <= ");
    bound(selection.index, " and CTR_INDEX_TYPE = ");
    sql += QStringLiteral(" order by CTR_NUMBER");
    const auto q = Open_Sql(sql, {{"D", selection.date.datePart().days()}});
    QList<int> numbers;
    for (q->First(); !q->Eof(); q->Next())
        numbers.append(int(q->Fields(0).AsInteger()));
    return numbers;
}

namespace {

enum class IndexOutcome { Updated, NoIndexValue, ZeroLastIndex };

// Copies the lines of the active version into version ver + 1 with the amounts moved by the index,
// then points the contract at that version. The old lines stay. It makes several writes and opens
// no transaction, so it relies on the one Run_Per_Contract holds around it.
IndexOutcome Index_One_Contract(int contract, DateTime date, IndexUpdateMode mode) {
    const auto ctr =
        Open_Sql(QStringLiteral("select CTR_INDEX_TYPE, CTR_ACTIVE_VER, CTR_ACTIVE_VER_DATE from "
                                "XQ_CONTRACTS where CTR_NUMBER = :N"),
                 {{"N", contract}});
    const int index = int(ctr->Fields(0).AsInteger());
    const int ver = int(ctr->Fields(1).AsInteger());
    const DateTime verDate(ctr->Fields(2).AsFloat());
    NewestValues newest;
    if (!Read_Newest_Values(index, newest))
        return IndexOutcome::NoIndexValue;
    // Example: the index was 100 when the version began and is 110 now, so a price of 50 becomes
    // 55.
    double lastIndex = newest.newest;
    // A version older than the first index value is measured against the newest value. The factor
    // is then 1, and the lines go into the new version with their amounts unchanged.
    if (!Index_Value_On_Or_Before(index, verDate, lastIndex))
        lastIndex = newest.newest;
    // lastIndex is the divisor in Index_Amount, so 0 has to stop here, before a line is written.
    if (lastIndex == 0)
        return IndexOutcome::ZeroLastIndex;

    const auto lines = Open_Sql(QStringLiteral("select * from XQ_PRICE_LIST where PRC_NUMBER = :N and "
                                               "PRC_VER = :V order by PRC_ITEM, PRC_BRANCH"),
                                {{"N", contract}, {"V", ver}});
    const auto field = [&](const char* name) { return lines->FieldByName(QLatin1String(name)); };
    for (lines->First(); !lines->Eof(); lines->Next()) {
        IndexedAmounts a;
        a.itemPrice = field("PRC_ITEM_PRICE").AsFloat();
        a.itemDiscount = field("PRC_ITEM_DISCOUNT").AsFloat();
        a.itemDiscountType = int(field("PRC_ITEM_DISCOUNT_TYPE").AsInteger());
        a.qntDiscPrice = field("PRC_QNT_DISC_PRICE").AsFloat();
        a.qntDiscountType = int(field("PRC_QNT_DISCOUNT_TYPE").AsInteger());
        a.qnt1DiscPrice = field("PRC_QNT1_DISC_PRICE").AsFloat();
        a.qnt1DiscountType = int(field("PRC_QNT1_DISCOUNT_TYPE").AsInteger());
        const IndexedAmounts moved = Index_Price_Line(a, mode, newest.newest, lastIndex);
        SqlRow row{{"PRC_VER", ver + 1},
                   {"PRC_DATE", date.datePart().days()},
                   {"PRC_ITEM_PRICE", moved.itemPrice},
                   {"PRC_ITEM_DISCOUNT", moved.itemDiscount},
                   {"PRC_QNT_DISC_PRICE", moved.qntDiscPrice},
                   {"PRC_QNT1_DISC_PRICE", moved.qnt1DiscPrice}};
        // These columns go over as stored. A column named neither here nor in the row above is not
        // carried into the new version, so a new price column that must survive indexing has to be
        // added.
        for (const char* copied :
             {"PRC_NUMBER", "PRC_BRANCH", "PRC_ITEM", "PRC_BASE_CONT", "PRC_PAYMENT_TERMS",
              "PRC_ITEM_DISCOUNT_TYPE", "PRC_QNT_FOR_DISCOUNT", "PRC_QNT_DISCOUNT_TYPE",
              "PRC_QNT1_FOR_DISCOUNT", "PRC_QNT1_DISCOUNT_TYPE", "PRC_QNT_DISC_PROGRESIVE", "PRC_EXTRA_COST",
              "PRC_EXT_DISCOUNT_TYPE", "PRC_EXT_DISCOUNT"})
            row.append({QLatin1String(copied), field(copied).Value()});
        Insert_Sql_Row(QStringLiteral("XQ_PRICE_LIST"), row);
    }
    // Switches the contract once its lines are in place. This also happens when the old version
    // had no lines.
    Update_Sql_Row(QStringLiteral("XQ_CONTRACTS"),
                   {{"CTR_ACTIVE_VER", ver + 1}, {"CTR_ACTIVE_VER_DATE", date.datePart().days()}},
                   {{"CTR_NUMBER", contract}});
    return IndexOutcome::Updated;
}

} // namespace

// Runs `step` once for each contract, each time in its own transaction. The first database error
// ends the run: that contract is not committed, the ones before it stay committed, and the result
// names the contract. Exceptions of other kinds pass through to the caller.
ContractRunResult Run_Per_Contract(const QList<int>& contracts, const ContractProgress& progress,
                                   const std::function<bool(int contract, ContractRunResult& result)>& step) {
    ContractRunResult result;
    for (int i = 0; i < contracts.size(); ++i) {
        const int contract = contracts.at(i);
        try {
            DbTransaction tx;
            // The return value tells whether the contract counts as updated; the transaction is
            // committed either way. The step may also add notes to the result.
            const bool changed = step(contract, result);
            tx.commit();
            if (changed)
                ++result.updated;
        } catch (const DbError& e) {
            result.error = QStringLiteral("Contract %1: %2").arg(contract).arg(e.text());
            return result;
        }
        // Progress is optional and reports unchanged contracts too, so it reaches the total when
        // the run ends without an error.
        if (progress)
            progress(i + 1, int(contracts.size()));
    }
    return result;
}

ContractRunResult Contract_Index_Update(const ContractIndexSelection& selection, IndexUpdateMode mode,
                                        const ContractProgress& progress) {
    // The contract list is complete before the first update, so the new version dates written
    // during the run do not affect the selection.
    return Run_Per_Contract(
        Contracts_For_Index_Update(selection), progress, [&](int contract, ContractRunResult& result) {
            switch (Index_One_Contract(contract, selection.date, mode)) {
            case IndexOutcome::Updated:
                return true;
            case IndexOutcome::NoIndexValue:
                // A contract whose index has no values is passed over without a note.
                return false;
            case IndexOutcome::ZeroLastIndex:
                // The index moved from 0: no factor exists, so the prices stay.
                result.notes.append(QStringLiteral("Contract %1: its index was 0 at its "
                                                   "version date, its prices were not updated")
                                        .arg(contract));
                return false;
            }
            return false;
        });
}
