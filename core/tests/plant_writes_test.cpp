// The plant tree's writers on both kinds: rows read back column by column, each writer touching only
// the row it names, and a key no row has changing nothing.

#include "core/plants/plant_writes.h"

#include "core/db/db_connection.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <functional>

#include <gtest/gtest.h>

namespace plant_writes_test {

// Runs the functions that insert, change and delete company, plant, batch unit and plant mapping
// rows, then reads the tables back with separate SQL, so a writer is judged by what it stored as
// well as by what it returned. Companies and plants share XQ_BR_PL, told apart by B_P_IS_COMPANY
// and tied together by B_P_COMPANY_CODE. The tests seed their own rows first, partly through the
// writers themselves and partly through Insert_Row where a column must start at a chosen value.
// Writers that change or delete return the number of rows hit, and inserts signal a duplicate key
// by throwing DbError.
class PlantWritesTest : public DbTest {
protected:
    // The column name is pasted into the statement as text because a name can't be a bound value,
    // so pass only fixed names from the test tables.
    QVariant plantColumn(int plant, const char* column) {
        return scalar(QStringLiteral("select %1 from XQ_BR_PL where B_P_NUM = %2")
                          .arg(QLatin1String(column))
                          .arg(plant));
    }
    int count(const char* table) {
        return scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt();
    }
};

TEST_P(PlantWritesTest, CompanyAndPlantReadBackColumnByColumn) {
    Insert_Company_Row(7, QStringLiteral("North Aggregates"));
    Insert_Plant_Row(7, 71, QStringLiteral("Quarry Road"));
    const struct {
        int plant;
        const char* column;
        QVariant value;
    } expected[] = {
        {7, "B_P_NAME", QStringLiteral("North Aggregates")},
        {7, "B_P_IS_COMPANY", QStringLiteral("T")},
        {7, "B_P_COMPANY_CODE", 7},
        {71, "B_P_NAME", QStringLiteral("Quarry Road")},
        {71, "B_P_IS_COMPANY", QStringLiteral("F")},
        {71, "B_P_COMPANY_CODE", 7},
        {71, "B_P_ZONE", 0},
    };
    // Both sides are compared as text, so an expected int 7 matches "7" whatever numeric type the
    // database hands back. Trimming keeps blank padding in a stored text from counting as a
    // difference.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.column);
        EXPECT_EQ(plantColumn(e.plant, e.column).toString().trimmed(), e.value.toString());
    }
    // The number is the key of either.
    EXPECT_THROW(Insert_Plant_Row(7, 7, QStringLiteral("Again")), DbError);
    // 71 is already a plant, yet a company can't take it either: both sorts of row draw their
    // numbers from the one B_P_NUM key. The read that follows shows that the refused insert left
    // the stored name as it was.
    EXPECT_THROW(Insert_Company_Row(71, QStringLiteral("Again")), DbError);
    EXPECT_EQ(plantColumn(71, "B_P_NAME").toString(), QStringLiteral("Quarry Road"));
}

TEST_P(PlantWritesTest, APlantInheritsItsCompanysDefaultsOrZeroes) {
    // The inherited columns hold values that differ from one another, so a default copied into the
    // wrong column shows up as a wrong number.
    Insert_Row("XQ_BR_PL",
               {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_ROUND_RULE", "B_P_ROUND_FACTOR",
                "B_P_AUTHORIZED_DEALED", "B_P_VAT_00", "B_P_VAT_01", "B_P_VAT_10", "B_P_VAT_11",
                "B_P_WALK_IN_PRICE_LIST", "B_P_WALK_IN_CUST_NO"},
               {1, "Company", "T", "U", 0.5, 3, 10, 11, 12, 13, 44, 55});
    Insert_Plant_Row(1, 2, QStringLiteral("Plant"));
    Inherit_Defaults(1, 2);
    // A company without the row gives zeroes and an empty rounding rule, over what the plant held.
    Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_ROUND_RULE", "B_P_VAT_00", "B_P_WALK_IN_CUST_NO"},
               {3, "Orphan", "D", 9, 9});
    Inherit_Defaults(99, 3);
    const struct {
        const char* column;
        QVariant fromCompany, fromNone;
    } expected[] = {
        {"B_P_ROUND_RULE", "U", ""},     {"B_P_ROUND_FACTOR", 0.5, 0},
        {"B_P_AUTHORIZED_DEALED", 3, 0}, {"B_P_VAT_00", 10, 0},
        {"B_P_VAT_01", 11, 0},           {"B_P_VAT_10", 12, 0},
        {"B_P_VAT_11", 13, 0},           {"B_P_WALK_IN_PRICE_LIST", 44, 0},
        {"B_P_WALK_IN_CUST_NO", 55, 0},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.column);
        EXPECT_EQ(plantColumn(2, e.column).toString().trimmed(), e.fromCompany.toString());
        // An expected 0 becomes the text "0", while a null would read as an empty text, so the
        // numeric columns must really hold zero. Only the rounding rule is expected to be empty.
        EXPECT_EQ(plantColumn(3, e.column).toString().trimmed(), e.fromNone.toString());
    }
    // Copying goes one way: the company's own row keeps its 10.
    EXPECT_EQ(plantColumn(1, "B_P_VAT_00").toInt(), 10);
}

// One writer under test. The lambda fixes all arguments but the plant number, so the same loop can
// aim it at an existing row or at a missing one. The check has to give a single number, since its
// result is compared as a double.
struct RowWriteCase {
    const char* name;
    std::function<int(int key)> write; // the rows changed
    const char* check;                 // select of the value the write leaves in row 2, "%1" the key
    QVariant after;
    QVariant other; // the same select's value for row 3, untouched
};

TEST_P(PlantWritesTest, EachWriterChangesOnlyTheRowItNames) {
    // Where a writer sets several columns, the check packs them into one number. Dispatcher 7 and
    // time 512 give 7 * 1000 + 512 = 7512, and the untouched unit gives 0 because coalesce turns
    // its unset columns into zeroes.
    const RowWriteCase cases[] = {
        {"last daily processing", [](int k) { return Set_Plant_Last_Daily_Proc(k, 46000); },
         "select B_P_LAST_DAILY_PROC from XQ_BR_PL where B_P_NUM = %1", 46000, 45000},
        {"plant deleted", [](int k) { return Delete_Plant_Row(k); },
         "select count(*) from XQ_BR_PL where B_P_NUM = %1", 0, 1},
        {"batch unit deleted", [](int k) { return Delete_Batch_Unit_Row(k, 1); },
         "select count(*) from XQ_BATCH_UNITS where BTU_PLANT = %1", 0, 1},
        {"card sent to the batch unit", [](int k) { return Set_Batch_Unit_Sent_Card(k, 1, 7, 512); },
         "select coalesce(BTU_TMP_DISPATCHER, 0) * 1000 + coalesce(BTU_TMP_DATETIME, 0) from XQ_BATCH_UNITS"
         " where BTU_PLANT = %1 and BTU_NUMBER = 1",
         7512, 0},
        {"mapping updated",
         [](int k) {
             // The first three values, plant, item group type and company, pick the row; the last
             // three are the new contents. They read back as 8 * 100 + 6 * 10 + 4 = 864, against
             // 111 for the seeded 1, 1, 1.
             return Update_Plant_Mapping({k, 5, 1, 8, 6, 4});
         },
         "select PLM_LOGICAL_PLANT * 100 + PLM_CONVERTED_ITEM_G_TYPE * 10 + PLM_PRINTER_NUMBER from "
         "XQ_PLANT_MAPPING "
         "where PLM_PHYSICAL_PLANT = %1",
         864, 111},
        {"mapping deleted", [](int k) { return Delete_Plant_Mapping(k, 5, 1); },
         "select count(*) from XQ_PLANT_MAPPING where PLM_PHYSICAL_PLANT = %1", 0, 1},
    };
    for (const RowWriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same rows. Without the clearing, seeding plants 2 and 3 again
        // would collide with the keys left by the case before.
        exec("delete from XQ_BR_PL where B_P_NUM > 0");
        exec("delete from XQ_BATCH_UNITS");
        exec("delete from XQ_PLANT_MAPPING");
        // The two plants differ in nothing but their number, so a writer that ignored the plant
        // would hit both rows and return 2 instead of 1.
        for (int plant : {2, 3}) {
            Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_LAST_DAILY_PROC"}, {plant, "Plant", 45000});
            Insert_Batch_Unit_Row(plant, 1, QStringLiteral("Unit"));
            Insert_Plant_Mapping({plant, 5, 1, 1, 1, 1});
        }
        const auto value = [&](int key) { return scalar(QString::fromLatin1(c.check).arg(key)).toDouble(); };
        EXPECT_EQ(c.write(2), 1);
        EXPECT_EQ(value(2), c.after.toDouble());
        EXPECT_EQ(value(3), c.other.toDouble());
        // A key no row has.
        EXPECT_EQ(c.write(99), 0);
        EXPECT_EQ(value(3), c.other.toDouble());
    }
    // These run on what the last case left, where plant 3 still has unit 1 and mapping 5, 1. The
    // calls for plant 3 each miss by one part of the key: unit 9, group type 6 or company 2. A
    // zero therefore shows that the plant number alone isn't enough to match.
    EXPECT_EQ(Delete_Plant_Row(99), 0);
    EXPECT_EQ(Delete_Batch_Unit_Row(3, 9), 0);
    EXPECT_EQ(Set_Batch_Unit_Sent_Card(3, 9, 7, 512), 0);
    EXPECT_EQ(Update_Plant_Mapping({3, 6, 1, 1, 1, 1}), 0);
    EXPECT_EQ(Delete_Plant_Mapping(3, 5, 2), 0);
}

TEST_P(PlantWritesTest, DailyProcessingStampsARangeOfPlantsBothEndsIncluded) {
    for (int plant : {1, 2, 3, 4, 5})
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_LAST_DAILY_PROC"}, {plant, "Plant", 1});
    // Plants 2, 3 and 4 make three rows. The half in 46001.5 shows that the column keeps a
    // fraction of a day number and doesn't round it.
    EXPECT_EQ(Set_Plants_Last_Daily_Proc(2, 4, 46001.5), 3);
    for (int plant : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(plant);
        EXPECT_DOUBLE_EQ(plantColumn(plant, "B_P_LAST_DAILY_PROC").toDouble(),
                         plant >= 2 && plant <= 4 ? 46001.5 : 1);
    }
    // Bounds given the wrong way round are not swapped: no number is both at least 4 and at most
    // 2, so nothing is stamped.
    EXPECT_EQ(Set_Plants_Last_Daily_Proc(4, 2, 0), 0);
}

TEST_P(PlantWritesTest, BatchUnitAndMappingReadBackColumnByColumn) {
    Insert_Batch_Unit_Row(4, 2, QStringLiteral("Mixer 2"));
    EXPECT_EQ(scalar("select BTU_DESCRIPTION from XQ_BATCH_UNITS where BTU_PLANT = 4 and BTU_NUMBER = 2")
                  .toString(),
              QStringLiteral("Mixer 2"));
    // Plant and unit number together form the key, so a second unit 2 in plant 4 is refused even
    // with another description.
    EXPECT_THROW(Insert_Batch_Unit_Row(4, 2, QStringLiteral("Twice")), DbError);

    Insert_Plant_Mapping({4, 3, 1, 40, 7, 2});
    // Only six values are given. The extra code and the two extra info columns aren't among them
    // and are expected to read as 0.
    const struct {
        const char* column;
        int value;
    } expected[] = {{"PLM_EXTRA_CODE", 0},     {"PLM_LOGICAL_PLANT", 40}, {"PLM_CONVERTED_ITEM_G_TYPE", 7},
                    {"PLM_PRINTER_NUMBER", 2}, {"PLM_EXTRA_INFO_1", 0},   {"PLM_EXTRA_INFO_2", 0}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.column);
        EXPECT_EQ(scalar(QStringLiteral("select %1 from XQ_PLANT_MAPPING where PLM_PHYSICAL_PLANT = 4 and "
                                        "PLM_ITEM_GROUP_TYPE = 3 and PLM_COMPANY = 1")
                             .arg(QLatin1String(e.column)))
                      .toInt(),
                  e.value);
    }
    EXPECT_EQ(count("XQ_PLANT_MAPPING"), 1);
}

SOVRANE_DB_TEST(PlantWritesTest);

} // namespace plant_writes_test
