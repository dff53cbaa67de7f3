/*
 * Works out a card's combined sieve curve, its weight, volume and water-cement ratio, and its
 * cost. calc_grading settles the sieve table, hands it to the lines, lets Get_GRD read each line's
 * laboratory tests, orders the lines and loads the limits, then weighs the aggregates' passes by
 * quantity. Calc_Card_Cost is a separate pass over the same lines. Both build on Total_qnt, so the
 * totals pass has to come first. Get_GRD and Get_Cost share the supplier kept on the line, and
 * whichever runs first looks it up.
 */
#include "engines/card/grading.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/types/rounding.h"
#include "core/values/value_calcs.h"
#include "core/values/value_readers.h"
#include "engines/card/card_model.h"
#include "engines/card/raw_mat_cost.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGradeTypesTable = 3100;

double sieveReal(int table, int sieve, const char* field) {
    double value = 0;
    Get_Val_Fld_Real(table, sieve, QString::fromLatin1(field), value);
    return value;
}

double unitRatio(int from, int to) {
    qint64 m = 1, d = 1;
    return Get_Unit_Ratio(from, to, m, d);
}

double roundR(double value, double step) {
    return Round_By(QStringLiteral("R"), value, step);
}

QString col(const char* prefix, int index) {
    return QString::fromLatin1(prefix) + QString::number(index);
}

// Passes per sieve of the tests used, each rounded to 0.01 before summing, and the density sum.
struct TestSums {
    int count = 0;
    GradeReals passes{};
    double density = 0;
};

// Needs at least one row, newest first. With a window of 28 days before 30 June, the tests from 2
// June on are summed if the newest lies in that span. If the newest is from 20 May, or the window
// is 0 days, that one test counts alone.
TestSums sumTests(TQZRZQQuery& tests, int grades, DateTime The_date, int No_of_days) {
    TestSums s;
    tests.First();
    const DateTime latest = tests.FieldByName(QStringLiteral("RTR_DATE")).AsDateTime();
    const DateTime from = The_date.addDays(-No_of_days);
    const bool window = No_of_days != 0 && latest >= from;
    for (; !tests.Eof(); tests.Next()) {
        if (window && tests.FieldByName(QStringLiteral("RTR_DATE")).AsDateTime() < from)
            break;
        for (int q = 0; q < grades; ++q) {
            Check_Grade_Index(q, QStringLiteral("Get_GRD"));
            s.passes[q] += roundR(tests.FieldByName(col("RTR_PASS_", q)).AsFloat(), 0.01);
        }
        s.density += tests.FieldByName(QStringLiteral("RTR_DENSITY")).AsFloat();
        // The first row always gets here, since a window is used only when the newest test lies in
        // it. The count is therefore at least 1 and Get_GRD can divide by it.
        ++s.count;
        if (!window)
            break;
    }
    return s;
}

// Treats the highest index as the coarsest sieve. Passes of 10, 40, 70, 100 leave 30, 30, 30, 0 on
// the sieves, and the active screen is index 2, whose 70 is the smallest pass above 50. If no pass
// is above 50, it is index 0.
void aggregateImpacts(TBatch_card_item& item) {
    double previous = 100;
    double lowest = 100;
    item.Active_Screen = 0;
    for (int q = item.Count_Of_Grades - 1; q >= 0; --q) {
        item.GRD_REMAIN[q] = previous - item.GRD_PASS[q];
        previous = item.GRD_PASS[q];
        if (item.GRD_PASS[q] > 50 && item.GRD_PASS[q] <= lowest) {
            item.Active_Screen = q;
            lowest = item.GRD_PASS[q];
        }
    }
    for (int q = 0; q < item.Count_Of_Grades; ++q) {
        // The active screen itself has distance 1, so its impact is undiluted and the divisor is
        // never 0. Two sieves away, a pass of 10 counts as 10 / 3.
        const double distance = std::abs(q - item.Active_Screen) + 1;
        item.Impact_on_screen_Up[q] = item.GRD_PASS[q] / distance;
        item.Impact_on_Screen_Down[q] = (100 - item.GRD_PASS[q]) / distance;
    }
}

// Computed once per line and kept while both factors are nonzero; needs Owner. A line dosed by
// volume reaches weight through the density's two units, while one dosed by weight starts its
// volume factor at the density's volume unit, because totalWeights has divided by Density by then.
void unitFactors(TBatch_card_item& item) {
    if (item.Rm_Volume_Factor != 0 && item.RM_weigh_factor != 0)
        return;
    const CardModel& card = *item.Owner;
    if (item.RM_Is_Volumetric) {
        item.Rm_Volume_Factor = unitRatio(item.Raw_mat_usage_unit_code, card.Item_Unit_Code);
        item.RM_weigh_factor = unitRatio(item.Raw_mat_usage_unit_code, item.RM_Density_volume_unit) *
                               unitRatio(item.RM_Density_weigh_unit, card.Item_def_weigh_unit);
    } else {
        item.Rm_Volume_Factor = unitRatio(item.RM_Density_volume_unit, card.Item_Unit_Code);
        item.RM_weigh_factor = unitRatio(item.Raw_mat_usage_unit_code, card.Item_def_weigh_unit);
    }
}

// The latest price of the line's supplier for the plant (0 = general) up to the date; 0 without one.
double latestPrice(const TBatch_card_item& item, int plant, DateTime date) {
    return Latest_Raw_Price(item.SUPP, item.SUPP_PLANT, item.Raw_mat_code, plant, date).value_or(0);
}

} // namespace

// Any DESIGN other than "A" is taken as "C". Count_Of_Grades is left alone, so it still has to be
// taken for the new sieve table.
void Take_Grade_Type(CardModel& card, int gradeType) {
    int screens = 0;
    Get_Val_Fld_Int(kGradeTypesTable, gradeType, QStringLiteral("SCREENS_TBL"), screens);
    QString design;
    Get_Val_Fld_Str(kGradeTypesTable, gradeType, QStringLiteral("DESIGN"), design);
    card.Screens_tbl = screens;
    card.gradation_type = gradeType;
    card.Design_type = design == QLatin1String("A") ? QLatin1Char('A') : QLatin1Char('C');
}

// When the book has no source for the material, all three fields become 0, and a SUPP of 0 makes
// the next caller query again.
void Calc_Supp_And_Supp_Plant(TBatch_card_item& item, int Batch_Book) {
    auto q =
        Open_Sql(QStringLiteral("select BBS_SUPP_CODE, BBS_PLANT_CODE, BBS_DEFAULT_PRICE from XQ_BBK_RAW_SRC"
                                " where BBS_BOOK_NO = :B and BBS_RAW_MAT_CODE = :R"),
                 {{"B", Batch_Book}, {"R", item.Raw_mat_code}});
    const bool found = !q->Eof();
    item.SUPP = found ? int(q->Fields(0).AsInteger()) : 0;
    item.SUPP_PLANT = found ? int(q->Fields(1).AsInteger()) : 0;
    item.Def_unit_price = found ? q->Fields(2).AsFloat() : 0;
}

// The line's Count_Of_Grades, itm_Screens_tbl and itm_gradation_type must be set beforehand, as
// calc_grading does. With a count of 0 no sieve is read, but the density still is.
void Get_GRD(TBatch_card_item& item, DateTime The_date, int No_of_days) {
    if (item.SUPP == 0)
        Calc_Supp_And_Supp_Plant(item, item.Batch_Book_item);
    auto tests =
        Open_Sql(QStringLiteral("select * from XQ_RAW_TEST_RES where RTR_TYPE = :T and RTR_SUPP_CODE = :S"
                                " and RTR_SUPP_PLANT_CODE = :SP and RTR_RAW_MAT_CODE = :R"
                                " and RTR_DATE <= :D order by RTR_DATE desc"),
                 {{"T", item.itm_gradation_type},
                  {"S", item.SUPP},
                  {"SP", item.SUPP_PLANT},
                  {"R", item.Raw_mat_code},
                  {"D", The_date.days()}});
    if (tests->Eof()) {
        // A density of 1 keeps the line in the volume total, where totalWeights skips weight-dosed
        // lines of density 0.
        item.Density = 1;
        // Lines other than aggregates come after every aggregate in the grading order, tested or not.
        if (item.RM_TYPE != QLatin1Char('A'))
            item.Itm_Total_Pass = 999999;
    } else {
        const TestSums s = sumTests(*tests, item.Count_Of_Grades, The_date, No_of_days);
        item.Itm_Total_Pass = 0;
        item.Itm_Fineness_modulus = 0;
        for (int q = 0; q < item.Count_Of_Grades; ++q) {
            item.GRD_PASS[q] = roundR(s.passes[q] / s.count, 0.01);
            // The position q serves as the sieve's LINEID here, so the table's lines have to be
            // numbered from 0 without gaps.
            item.Itm_Fineness_modulus += item.GRD_PASS[q] * sieveReal(item.itm_Screens_tbl, q, "CALC_FACTOR");
            item.Itm_Total_Pass += item.GRD_PASS[q];
        }
        item.Density = s.density > 0 ? roundR(s.density / s.count, 0.01) : 1;
        if (item.RM_TYPE == QLatin1Char('A')) {
            aggregateImpacts(item);
        } else {
            item.GRD_REMAIN.fill(0);
            // Sorts the other raw materials after the aggregates in the grading order.
            item.Itm_Total_Pass = 999999;
        }
    }
    unitFactors(item);
}

// Without a plant the line keeps the price and cost it had. A general price of 50, a plant
// surcharge of 3, a total of 2 and a factor of 1 give a cost of 106.
void Get_Cost(TBatch_card_item& item, int plant_no, int, DateTime the_date) {
    if (plant_no <= 0)
        return;
    if (item.SUPP == 0)
        Calc_Supp_And_Supp_Plant(item, item.Batch_Book_item);
    item.Unit_price = latestPrice(item, 0, the_date);
    // The book's default price stands in for a missing general price only; the surcharge is added
    // in both cases.
    if (item.Unit_price == 0)
        item.Unit_price = item.Def_unit_price;
    // The plant's price is a surcharge on the general one.
    item.Unit_price += latestPrice(item, plant_no, the_date);
    double factor = 1;
    if (const auto rm = Read_Raw_Mat(item.Raw_mat_code))
        factor = Raw_Mat_Usage_Factor(*rm);
    item.COST = item.Unit_price * item.Total_qnt * factor;
}

int Get_Count_Of_Grades(CardModel& card) {
    auto q = Open_Sql(
        QStringLiteral("select LINEID, DESCRIPTION from XQVALUES where TABLEID = :T order by LINEID"),
        {{"T", card.Screens_tbl}});
    int rows = 0;
    for (; !q->Eof(); q->Next(), ++rows) {
        // The descriptions have one place more than the sieves: a 14th row fails on its difference.
        if (rows < int(card.Grd_Desc.size()))
            card.Grd_Desc[size_t(rows)] = q->Fields(1).AsString();
        Check_Grade_Index(rows, QStringLiteral("Sieve table %1").arg(card.Screens_tbl));
        card.OPT_diff_Accept[rows] = sieveReal(card.Screens_tbl, int(q->Fields(0).AsInteger()), "OPT_DIFF");
    }
    return rows;
}

// The mix version's specification wins; only when it is 0 does the item's latest one up to the
// card's date apply.
void Get_Max_Min_Opt_Grd(CardModel& card) {
    // The highest version's limits row, whatever its active date.
    auto version = card.openMixQuery(QStringLiteral("select BBM_GRD_SPEC from XQ_BBK_MIX_TICKETS where ") +
                                         Mix_Version_Keys(QStringLiteral("BBM")) +
                                         QStringLiteral(" order by BBM_VER_NO desc"),
                                     card.Item_Code);
    int spec = version->Eof() ? 0 : int(version->Fields(0).AsInteger());
    if (spec == 0) {
        auto itemSpec =
            Open_Sql(QStringLiteral("select ITS_SPEC_CODE from XQ_ITEM_SPECS where ITS_BBK_NO = :B"
                                    " and ITS_ITEM_CODE = :I and ITS_DATE <= :D order by ITS_DATE desc"),
                     {{"B", card.Batch_book}, {"I", card.Item_Code}, {"D", card.calcDate().days()}});
        spec = itemSpec->Eof() ? 0 : int(itemSpec->Fields(0).AsInteger());
    }
    auto q = Open_Sql(QStringLiteral("select * from XQ_GRD_SPEC where GRS_CODE = :G"), {{"G", spec}});
    // Without a specification all limits are 0, so in combinePasses any pass above 0 lies outside
    // them.
    const bool found = !q->Eof();
    for (int g = 0; g < kGrades; ++g) {
        card.Max_Grd[g] = found ? q->FieldByName(col("GRS_MAX_G", g)).AsFloat() : 0;
        card.Min_Grd[g] = found ? q->FieldByName(col("GRS_MIN_G", g)).AsFloat() : 0;
        card.Opt_Grd[g] = found ? q->FieldByName(col("GRS_OPT_G", g)).AsFloat() : 0;
        card.Grd_Value[g] = found ? double(q->FieldByName(col("GRS_WGT_", g)).AsInteger()) : 0;
    }
}

namespace {

// A card that already has both a count and a table keeps them; otherwise the book's grade type
// replaces what the card had.
void readSieves(CardModel& card) {
    if (card.Count_Of_Grades != 0 && card.Screens_tbl != 0)
        return;
    auto book = Open_Sql(QStringLiteral("select BBK_GRADE_TYPE from XQ_BATCH_BOOKS where BBK_NO = :B"),
                         {{"B", card.Batch_book}});
    if (!book->Eof())
        Take_Grade_Type(card, int(book->Fields(0).AsInteger()));
    card.Count_Of_Grades = Get_Count_Of_Grades(card);
}

void orderByGrading(CardModel& card) {
    std::vector<GradingEntry> order;
    for (CardEntry& e : card.Card_List) {
        // Must precede Grading_Key, which reads the total pass set here. A total of 352.4 gives a
        // key starting with 10000352 and a non-aggregate one starting with 10999999; equal lengths
        // make text order match numeric order.
        Get_GRD(*e.item, card.calcDate(), card.Grd_Calc_Back);
        order.push_back({Grading_Key(*e.item, e.key), e.item.get()});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const GradingEntry& a, const GradingEntry& b) { return a.key < b.key; });
    for (size_t i = 0; i < order.size(); ++i)
        order[i].item->Grd_Pos = int(i);
    card.Card_List_By_Grading = std::move(order);
    Get_Max_Min_Opt_Grd(card);
}

// A weight-dosed line of 500 at density 2.5 adds 200 times its volume factor to the volume; a
// volumetric line of 200 at that density adds 500 times its weigh factor to the weight.
void totalWeights(CardModel& card) {
    card.Total_Agregate_qnt = 0;
    card.No_Of_Aggregates = 0;
    card.Total_Volume = 0;
    card.Total_Kg = 0;
    double water = 0, cement = 0;
    for (CardEntry& e : card.Card_List) {
        TBatch_card_item& it = *e.item;
        if (it.RM_TYPE == QLatin1Char('A')) {
            card.Total_Agregate_qnt += it.Total_qnt;
            ++card.No_Of_Aggregates;
        }
        double weight = 0;
        if (it.RM_Is_Volumetric) {
            card.Total_Volume += it.Rm_Volume_Factor * it.Total_qnt;
            weight = it.RM_weigh_factor * it.Density * it.Total_qnt;
        } else if (it.Density > 0) {
            card.Total_Volume += it.Rm_Volume_Factor * it.Total_qnt / it.Density;
            weight = it.RM_weigh_factor * it.Total_qnt;
        }
        card.Total_Kg += weight;
        if (it.RM_TYPE == QLatin1Char('W'))
            water += weight;
        else if (it.RM_TYPE == QLatin1Char('C'))
            cement += weight;
    }
    card.water_cement_ratio = cement > 0 ? water / cement : 0;
}

// Aggregates of 600 passing 40 and 400 passing 90 combine to 24 + 36 = 60. Against an optimum of
// 55 with weight 2 that is a difference of 10, but outside the limits the weight is 1000000, so
// such a sieve outweighs the others.
void combinePasses(CardModel& card) {
    card.Total_Diff_From_Opt = 0;
    card.Fineness_modulus = 0;
    card.Total_Pass = 0;
    if (card.Total_Agregate_qnt <= 0)
        return;
    for (int q = 0; q < card.Count_Of_Grades; ++q) {
        Check_Grade_Index(q, QStringLiteral("calc_grading"));
        double sum = 0;
        for (CardEntry& e : card.Card_List)
            if (e.item->RM_TYPE == QLatin1Char('A'))
                sum += e.item->GRD_PASS[q] * e.item->Total_qnt / card.Total_Agregate_qnt;
        // A negative aggregate quantity can push the sum out of range: 1200 passing 100 with -200
        // passing 0 gives 120, held to 100.
        const double pass = std::clamp(roundR(sum, 0.01), 0.0, 100.0);
        card.GRD_PASS_card[q] = pass;
        const bool inLimits = card.Min_Grd[q] <= pass && pass <= card.Max_Grd[q];
        const double weight = inLimits ? card.Grd_Value[q] : 1000000;
        card.OPT_diff[q] = (pass - card.Opt_Grd[q]) * weight;
        // Absolute values, so that sieves above and below the optimum do not cancel out; OPT_diff
        // keeps the sign.
        card.Total_Diff_From_Opt += std::abs((pass - card.Opt_Grd[q]) * weight);
        card.Fineness_modulus += (100 - pass) * sieveReal(card.Screens_tbl, q, "CALC_FACTOR");
        card.Total_Pass += pass;
    }
}

} // namespace

int calc_grading(CardModel& card, bool Get_Grd) {
    readSieves(card);
    // The count may have been on the card already, so it is checked before Get_GRD uses it to
    // index the lines' arrays.
    if (card.Count_Of_Grades > kGrades)
        Check_Grade_Index(card.Count_Of_Grades - 1, QStringLiteral("calc_grading"));
    for (CardEntry& e : card.Card_List) {
        e.item->Count_Of_Grades = card.Count_Of_Grades;
        e.item->itm_Screens_tbl = card.Screens_tbl;
        e.item->itm_gradation_type = card.gradation_type;
    }
    // Without Get_Grd an existing order is reused along with its passes, densities and limits;
    // only the quantities are weighed anew.
    if (Get_Grd || !card.Card_List_By_Grading)
        orderByGrading(card);
    totalWeights(card);
    combinePasses(card);
    return 0;
}

int Calc_Card_Cost(CardModel& card) {
    card.Total_Cost = 0;
    for (CardEntry& e : card.Card_List) {
        bool whole = false;
        // Only keys that are plain positive numbers are priced: "12" is, a silo part such as
        // "12_3" is not and adds nothing to the total.
        const int code = e.key.toInt(&whole);
        if (!whole || code <= 0)
            continue;
        Get_Cost(*e.item, card.Plant_no, card.Batch_book, card.calcDate());
        card.Total_Cost += e.item->COST;
    }
    return 0;
}
