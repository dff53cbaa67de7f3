// The dated raw-material prices written on both kinds: a row read back, an update of one day of one
// key, and a day or key no row has changing nothing.

#include "engines/card/raw_price_writes.h"

#include "core/db/db_connection.h"
#include "testsupport/db_test.h"

#include <gtest/gtest.h>

namespace raw_price_writes_test {

// Checks that a dated raw-material price is inserted and updated by its whole key: supplier,
// supplier plant, raw material, plant and day. The test stores three rows that differ in day or
// plant, changes one, and reads all three back through price() to see that the other two kept
// their values.
class RawPriceWritesTest : public DbTest {
protected:
    double price(int supplier, int site, int rawMat, int plant, double day) {
        return scalar(QStringLiteral("select RMP_PRICE from XQ_RAW_PRICE where RMP_SUPP_CODE = %1 and "
                                     "RMP_SUPP_PLANT = %2 and RMP_RAW_MAT_CODE = %3 and RMP_PLANT = %4 and "
                                     "RMP_DATE = %5")
                          .arg(supplier)
                          .arg(site)
                          .arg(rawMat)
                          .arg(plant)
                          .arg(day))
            .toDouble();
    }
};

TEST_P(RawPriceWritesTest, OneDayOfOneKeyChanges) {
    Insert_Raw_Price_Row({300, 1, 20001, 0, DateTime(46000), 55.25});
    Insert_Raw_Price_Row({300, 1, 20001, 0, DateTime(46001), 56});
    Insert_Raw_Price_Row({300, 1, 20001, 5, DateTime(46000), 61});
    EXPECT_DOUBLE_EQ(price(300, 1, 20001, 0, 46000), 55.25);
    // A second row with the same key is refused with DbError and does not overwrite the first.
    EXPECT_THROW(Insert_Raw_Price_Row({300, 1, 20001, 0, DateTime(46000), 1}), DbError);

    EXPECT_EQ(Update_Raw_Price_Row({300, 1, 20001, 0, DateTime(46000), 57.5}), 1);
    EXPECT_DOUBLE_EQ(price(300, 1, 20001, 0, 46000), 57.5);
    EXPECT_DOUBLE_EQ(price(300, 1, 20001, 0, 46001), 56);
    EXPECT_DOUBLE_EQ(price(300, 1, 20001, 5, 46000), 61);
    // Each entry differs from the first stored row in one key part, so an update that left that
    // part out of its condition would change a row and not return 0.
    const RawPriceRow missing[] = {{301, 1, 20001, 0, DateTime(46000), 1},
                                   {300, 2, 20001, 0, DateTime(46000), 1},
                                   {300, 1, 20002, 0, DateTime(46000), 1},
                                   {300, 1, 20001, 6, DateTime(46000), 1},
                                   {300, 1, 20001, 0, DateTime(46002), 1}};
    for (const RawPriceRow& r : missing) {
        SCOPED_TRACE(r.day.days());
        EXPECT_EQ(Update_Raw_Price_Row(r), 0);
    }
    // Neither the refused insert nor an update without a match added a row.
    EXPECT_EQ(scalar("select count(*) from XQ_RAW_PRICE").toInt(), 3);
}

SOVRANE_DB_TEST(RawPriceWritesTest);

} // namespace raw_price_writes_test
