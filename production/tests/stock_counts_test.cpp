// Inventory counts on both database kinds: what a silo's current stock shows, the count row with its
// sums and adjustment, the refusals that write nothing, the delete that puts the silo's last count
// back, and the refresh of a plant's use that keeps other materials' rows and rolls back only the
// silo that failed.

#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/types/format_settings.h"
#include "engines/stock/usage_stock.h"
#include "production/stock/stock_counts.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace stock_counts_test {

// Writes stock movements and silo counts for plant 5, then checks the figures the stock functions
// compute and the rows they store. A count closes a period: its measured quantity is the start of
// the next one, and only later movements are added to it. XQ_INVENTORY keeps the counts while the
// silo row holds the date of the last one, so adding and deleting have to keep both in step. The
// refresh test provokes a failure for one silo to see how far the rollback reaches.
DateTime at(int day, int hour = 0, int minute = 0) {
    return DateTime::encode(2026, 6, day, hour, minute);
}

// Silo 1 holds material 10001 and silo 2 holds 10002. The clock stands at 10 June 12:00, later
// than every reading taken in these tests.
class StockCounts : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        clock->set(at(10, 12).toQDateTime());
        for (int s : {1, 2})
            Insert_Row("XQ_PHIS_SILOS", {"PHS_PLANT", "PHS_NUM", "PHS_RAW_MAT_CODE", "PHS_RAW_MAT_QNT"},
                       {5, s, 10000 + s, 0.0});
        Insert_Row("XQ_RAW_MAT", {"RM_CODE", "RM_GROUP", "RM_DESCRIPTION"}, {10001, 1, "Cement"});
        Insert_Row("XQ_RAW_MAT", {"RM_CODE", "RM_GROUP", "RM_DESCRIPTION"}, {10002, 1, "Sand"});
    }
    // The quantity carries its sign: entries are passed as positive and use as negative.
    void move(int type, int number, DateTime when, double qnt, int silo = 1, int rawMat = 10001,
              int line = 1) {
        Insert_Row("XQ_STOCK_TRAN",
                   {"STTR_TYPE", "STTR_PLANT_NO", "STTR_TRANSACTION_NO", "STTR_LINE_NO", "STTR_RCV_PLANT",
                    "STTR_SILO_NO", "STTR_RAW_MAT_CODE", "STTR_DATETIME", "STTR_DATETIME_FROM", "STTR_QNT"},
                   {type, 5, number, line, 5, silo, rawMat, when.days(), when.days(), qnt});
    }
    // Sorted newest first so that the value comes from the latest count when there are several.
    double inv(const char* column) {
        return scalar(QStringLiteral("select %1 from XQ_INVENTORY order by INV_DATE_TIME desc").arg(column))
            .toDouble();
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
};
SOVRANE_DB_TEST(StockCounts);

TEST_P(StockCounts, AFirstCountSumsEntriesAndUseUpToTheReadingAndGivesTheAdjustment) {
    move(1, 1, at(8), 30);
    move(0, 2, at(9), -8);
    move(30, 3, at(9, 1), -2);
    move(11, 4, at(9, 2), 5);
    move(1, 5, at(10, 11), 100); // after the reading
    // The panel has no reading time to stop at, so it takes all five movements: entries 30 + 5 +
    // 100 = 135, use 8 + 2 = 10, stock 125.
    const CurrentStock before = Current_Silo_Stock(5, 1, 10001);
    EXPECT_FALSE(before.counted);
    EXPECT_DOUBLE_EQ(before.entry, 135) << "an internal entry counts in the panel";
    EXPECT_DOUBLE_EQ(before.used, 10);
    EXPECT_DOUBLE_EQ(before.stock, 125);

    // The computed end is 0 + 30 - 10 = 20, and the adjustment is measured minus end: 20 gives 0
    // and 15 gives -5.
    struct Case {
        const char* measured;
        double adjustment;
    } cases[] = {{"20", 0}, {"15", -5}};
    for (const Case& c : cases) {
        // Makes the second case a first count again. The silo row keeps the date stored by the
        // first case, yet start and last date are still expected to be 0.
        exec("delete from XQ_INVENTORY");
        ASSERT_EQ(Add_Inventory_Count(5, 1, 10001, c.measured, at(10, 9)), "") << c.measured;
        EXPECT_EQ(inv("INV_QNT_START"), 0);
        EXPECT_EQ(inv("INV_LAST_INV_DATE"), 0);
        EXPECT_EQ(inv("INV_QNT_ENTRY"), 30) << "type 11 is not a supplier entry";
        EXPECT_EQ(inv("INV_QNT_USED"), 10);
        EXPECT_EQ(inv("INV_QNT_END"), 20);
        EXPECT_EQ(inv("INV_QNT_ADJUSTMENT"), c.adjustment) << c.measured;
    }
    EXPECT_DOUBLE_EQ(scalar("select PHS_LAST_INVENTORY from XQ_PHIS_SILOS where PHS_NUM = 1").toDouble(),
                     at(10, 9).days());
    // The period now starts at the measured 15, and only the 100 of 11:00 lies after the reading,
    // so the stock is 115.
    const CurrentStock after = Current_Silo_Stock(5, 1, 10001);
    EXPECT_TRUE(after.counted);
    EXPECT_DOUBLE_EQ(after.entry, 100);
    EXPECT_DOUBLE_EQ(after.stock, 115);

    // Start 15 plus entry 100 gives 115; measuring 110 leaves an adjustment of -5.
    ASSERT_EQ(Add_Inventory_Count(5, 1, 10001, "110", at(10, 11, 30)), "");
    EXPECT_EQ(inv("INV_QNT_START"), 15);
    EXPECT_EQ(inv("INV_QNT_ENTRY"), 100);
    EXPECT_EQ(inv("INV_QNT_ADJUSTMENT"), -5);
}

TEST_P(StockCounts, ARefusedCountWritesNothing) {
    ASSERT_EQ(Add_Inventory_Count(5, 1, 10001, "10", at(9, 9)), "");
    // Text that is no number at all gets its own message, different from the range message below.
    EXPECT_EQ(Add_Inventory_Count(5, 1, 10001, "abc", at(10, 9)), "Wrong Quantity");
    // Out of any silo's range, or written with the separator that is not the installation's.
    const QString range = "INV_QNT_MEASURED must be a number from -1000000000 to 1000000000, not ";
    for (const char* text : {"1e308", "1e20", "-2e9", "inf", "1,5", "1.000,5"})
        EXPECT_EQ(Add_Inventory_Count(5, 1, 10001, text, at(10, 9)), range + '"' + text + '"') << text;
    // After the switch to a comma, 1.5 is refused just as 1,5 was before it.
    mutableFormats().decimalSeparator = QLatin1Char(',');
    EXPECT_EQ(Add_Inventory_Count(5, 1, 10001, "1.5", at(10, 9)), range + "\"1.5\"");
    // 08:00 is one hour before the stored reading of the same day, so the time counts here and not
    // only the day.
    EXPECT_EQ(Add_Inventory_Count(5, 1, 10001, "12", at(9, 8)),
              "Stock reading can not be before last reading");
    EXPECT_EQ(count("select count(*) from XQ_INVENTORY"), 1);
    EXPECT_DOUBLE_EQ(scalar("select PHS_LAST_INVENTORY from XQ_PHIS_SILOS where PHS_NUM = 1").toDouble(),
                     at(9, 9).days());
    // The installation's own separator is taken.
    EXPECT_EQ(Add_Inventory_Count(5, 1, 10001, "1,5", at(10, 9)), "");
    // Two rows exist now, so the largest is the first count of 10 and the smallest is the new one,
    // read as 1.5.
    EXPECT_DOUBLE_EQ(scalar("select max(INV_QNT_MEASURED) from XQ_INVENTORY").toDouble(), 10);
    EXPECT_DOUBLE_EQ(scalar("select min(INV_QNT_MEASURED) from XQ_INVENTORY").toDouble(), 1.5);
}

TEST_P(StockCounts, DeletingTheNewestCountPutsTheSilosLastCountBack) {
    for (int day : {3, 5, 7})
        ASSERT_EQ(Add_Inventory_Count(5, 1, 10001, "10", at(day)), "");
    // No date is passed: the count of 7 June goes, being the newest, and the silo's date falls
    // back to 5 June.
    ASSERT_TRUE(Delete_Inventory_Count(5, 1, 10001));
    EXPECT_EQ(count("select count(*) from XQ_INVENTORY"), 2);
    EXPECT_DOUBLE_EQ(scalar("select PHS_LAST_INVENTORY from XQ_PHIS_SILOS where PHS_NUM = 1").toDouble(),
                     at(5).days());
    // Silo 2 was never counted, so there is nothing to delete and the answer is false.
    EXPECT_FALSE(Delete_Inventory_Count(5, 2, 10002));
}

TEST_P(StockCounts, ARefreshKeepsOtherMaterialsAndRollsBackOnlyTheSiloThatFailed) {
    // Without a count the refresh starts from a fixed day. After a count on 9 June it starts on
    // the day after, 10 June.
    EXPECT_EQ(Refresh_Start_Day(5, 1).toDate(), QDate(2004, 11, 10));
    for (int s : {1, 2})
        ASSERT_EQ(Add_Inventory_Count(5, s, 10000 + s, "0", at(9, 6)), "");
    EXPECT_EQ(Refresh_Start_Day(5, 1).toDate(), QDate(2026, 6, 10));
    // The movements take the number the refresh uses for this plant and day, so they stand for use
    // recorded by an earlier run.
    const int day = Usage_Tran_No(at(10), 5);
    move(0, day, at(10, 1), -4, 1, 10001, 1);
    move(0, day, at(10, 2), -3, 1, 20001, 2); // another material the silo held earlier that day
    move(0, day, at(10, 1), -6, 2, 10002, 3);
    // Only deletes for silo 2 are refused, so silo 1 can finish before the failure.
    refuseWrites("delete", "XQ_STOCK_TRAN", "OLD.STTR_SILO_NO = 2");
    QStringList told;
    EXPECT_THROW(Refresh_Plant_Inventory(5, at(10), [&](const QString& m) { told << m; }), DbError);
    // Both names were reported, so silo 2 was reached before its failure was thrown to the caller.
    EXPECT_EQ(told, (QStringList{"Cement", "Sand"}));
    EXPECT_EQ(count("select count(*) from XQ_STOCK_TRAN where STTR_RAW_MAT_CODE = 10001"), 0) << "refreshed";
    // Same silo, day and transaction number as the removed row; only the material code keeps this
    // one from being deleted.
    EXPECT_EQ(count("select count(*) from XQ_STOCK_TRAN where STTR_RAW_MAT_CODE = 20001"), 1);
    EXPECT_EQ(count("select count(*) from XQ_STOCK_TRAN where STTR_SILO_NO = 2"), 1) << "rolled back";
}

} // namespace stock_counts_test
