// The silos' inventory counts written on both kinds: a count read back column by column, and the counts
// after a moment deleted for one silo and material alone.

#include "core/records/inventory_writes.h"

#include "core/db/db_connection.h"
#include "testsupport/db_test.h"

#include <gtest/gtest.h>

namespace inventory_writes_test {

// The cases write through the functions under test but check through plain SQL run by scalar, so a
// column mix-up in the writer cannot be hidden by a matching mix-up in a reader.
class InventoryWritesTest : public DbTest {
protected:
    // Fills only the four fields that tell one count from another; the quantities keep the
    // defaults of InventoryCountRow.
    static InventoryCountRow count(int plant, int silo, int rawMat, double at) {
        InventoryCountRow r;
        r.plant = plant;
        r.silo = silo;
        r.rawMat = rawMat;
        r.at = DateTime(at);
        return r;
    }
    // The condition is pasted into the statement as it stands, so "1 = 1" counts the whole table.
    int rows(const QString& where) {
        return scalar(QStringLiteral("select count(*) from XQ_INVENTORY where ") + where).toInt();
    }
};

TEST_P(InventoryWritesTest, ACountReadsBackColumnByColumn) {
    // The values are given by position and must follow the field order of InventoryCountRow. The
    // seven read back differ from each other, so two swapped columns would fail.
    Insert_Inventory_Count_Row(
        {5, 2, 20001, DateTime(46000.75), DateTime(45990.5), 10, 40, 35.5, 15, 0.5, 14.5});
    const struct {
        const char* column;
        double value;
    } expected[] = {{"INV_LAST_INV_DATE", 45990.5}, {"INV_QNT_START", 10},    {"INV_QNT_ENTRY", 40},
                    {"INV_QNT_USED", 35.5},         {"INV_QNT_MEASURED", 15}, {"INV_QNT_ADJUSTMENT", 0.5},
                    {"INV_QNT_END", 14.5}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.column);
        EXPECT_DOUBLE_EQ(
            scalar(QStringLiteral("select %1 from XQ_INVENTORY where INV_PLANT_NUMBER = 5 and "
                                  "INV_SILO_NUMBER = 2 and INV_RAW_MAT = 20001 and INV_DATE_TIME = 46000.75")
                       .arg(QLatin1String(e.column)))
                .toDouble(),
            e.value);
    }
    // The same plant, silo, material and moment is refused, even though the quantities differ from
    // the first row's.
    EXPECT_THROW(Insert_Inventory_Count_Row(count(5, 2, 20001, 46000.75)), DbError);
}

TEST_P(InventoryWritesTest, CountsAfterTheMomentGoForOneSiloAndMaterial) {
    // Three days times four keys make 12 rows. Each of the last three keys differs from the first
    // in just one part, so a condition left out of the delete would remove too many rows.
    for (double day : {46000.0, 46001.0, 46002.0}) {
        Insert_Inventory_Count_Row(count(5, 2, 20001, day));
        Insert_Inventory_Count_Row(count(5, 3, 20001, day));
        Insert_Inventory_Count_Row(count(5, 2, 20002, day));
        Insert_Inventory_Count_Row(count(6, 2, 20001, day));
    }
    // The moment itself stays.
    EXPECT_EQ(Delete_Inventory_Counts_After(5, 2, 20001, DateTime(46001)), 1);
    // Days 46000 and 46001 remain; only 46002 is later than the moment.
    EXPECT_EQ(rows(QStringLiteral("INV_PLANT_NUMBER = 5 and INV_SILO_NUMBER = 2 and INV_RAW_MAT = 20001")),
              2);
    EXPECT_EQ(rows(QStringLiteral("1 = 1")), 11);
    EXPECT_EQ(Delete_Inventory_Counts_After(5, 2, 20001, DateTime(46001)), 0);
    // Moment 0 lies before every row, so only the unknown plant keeps this call from deleting.
    EXPECT_EQ(Delete_Inventory_Counts_After(7, 2, 20001, DateTime(0)), 0);
    EXPECT_EQ(rows(QStringLiteral("1 = 1")), 11);
}

SOVRANE_DB_TEST(InventoryWritesTest);

} // namespace inventory_writes_test
