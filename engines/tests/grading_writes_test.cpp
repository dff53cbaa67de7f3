// The grading curves and sieve analyses written on both kinds: a row read back column by column, an
// update of a curve's first sieves leaving the rest, tests found by their date within the window, and
// keys no row has changing nothing.

#include "engines/card/grading_writes.h"

#include "core/db/db_connection.h"
#include "testsupport/db_test.h"

#include <gtest/gtest.h>

namespace grading_writes_test {

// Writes grading curves and sieve tests through the write routines and reads them back with plain
// SQL, so a value put in the wrong column shows up. The numbers are chosen to tell which column
// and sieve they belong to. Each test is one sequence over the same rows: inserts, then updates,
// then deletes, with neighbouring rows kept beside the target to show that nothing else was
// touched. The later steps count on what the earlier ones left.
class GradingWritesTest : public DbTest {
protected:
    // An empty value turns into 0, so an expected 0 says less than any other number.
    double number(const QString& sql) { return scalar(sql).toDouble(); }
    // Offsets of 100 keep the four columns apart: with base 0, sieve 3 has max 3, min 103, opt 203
    // and wgt 303. The values are markers and not real limits, which is why min lies above max.
    static GradeCurve curve(int code, double base) {
        GradeCurve c{code, QStringLiteral("Sand 0/4"), 5};
        for (int i = 0; i < kMaxSieves; ++i) {
            const auto at = size_t(i);
            c.max[at] = base + i;
            c.min[at] = base + 100 + i;
            c.opt[at] = base + 200 + i;
            c.wgt[at] = base + 300 + i;
        }
        return c;
    }
    // The column name is put into the text of the statement because a name cannot be bound as a
    // value.
    double curveColumn(int code, const QString& column) {
        return number(QStringLiteral("select %1 from XQ_GRD_SPEC where GRS_CODE = %2").arg(column).arg(code));
    }
};

TEST_P(GradingWritesTest, ACurveReadsBackAndUpdatesItsFirstSieves) {
    Insert_Grade_Curve_Row(curve(12, 0));
    // A second curve with the same values, there to show that an update by code 12 stays within
    // its own row.
    Insert_Grade_Curve_Row(curve(13, 0));
    EXPECT_EQ(scalar("select GRS_DESCRIPTION from XQ_GRD_SPEC where GRS_CODE = 12").toString(),
              QStringLiteral("Sand 0/4"));
    EXPECT_EQ(curveColumn(12, QStringLiteral("GRS_GRADE_TYPE")), 5);
    for (int i = 0; i < kMaxSieves; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(curveColumn(12, QStringLiteral("GRS_MAX_G%1").arg(i)), i);
        EXPECT_EQ(curveColumn(12, QStringLiteral("GRS_MIN_G%1").arg(i)), 100 + i);
        EXPECT_EQ(curveColumn(12, QStringLiteral("GRS_OPT_G%1").arg(i)), 200 + i);
        EXPECT_EQ(curveColumn(12, QStringLiteral("GRS_WGT_%1").arg(i)), 300 + i);
    }
    // A code already present is refused with an exception, and the first row stays as it was for
    // the steps below.
    EXPECT_THROW(Insert_Grade_Curve_Row(curve(12, 0)), DbError);

    GradeCurve changed = curve(99, 1000); // the code written is the one named
    changed.description = QStringLiteral("Sand 0/2");
    changed.gradeType = 6;
    // The count 4 limits the write to sieves 0 to 3, while description and grade type are written
    // as well. The result is the number of rows changed.
    EXPECT_EQ(Update_Grade_Curve_Row(12, changed, 4), 1);
    EXPECT_EQ(scalar("select GRS_DESCRIPTION from XQ_GRD_SPEC where GRS_CODE = 12").toString(),
              QStringLiteral("Sand 0/2"));
    EXPECT_EQ(curveColumn(12, QStringLiteral("GRS_GRADE_TYPE")), 6);
    for (int i = 0; i < kMaxSieves; ++i) {
        SCOPED_TRACE(i);
        // Sieve 3 now reads 1003, while sieve 4 still reads 4 from the insert.
        EXPECT_EQ(curveColumn(12, QStringLiteral("GRS_MAX_G%1").arg(i)), i < 4 ? 1000 + i : i);
        EXPECT_EQ(curveColumn(12, QStringLiteral("GRS_WGT_%1").arg(i)), i < 4 ? 1300 + i : 300 + i);
        EXPECT_EQ(curveColumn(13, QStringLiteral("GRS_MAX_G%1").arg(i)), i);
    }
    // A code without a row is reported by a count of 0, not by an exception.
    EXPECT_EQ(Update_Grade_Curve_Row(14, changed, 4), 0);
    EXPECT_EQ(Delete_Grade_Curve_Row(14), 0);
    EXPECT_EQ(Delete_Grade_Curve_Row(12), 1);
    // Only curve 13 is left, so neither the refused insert nor the code 99 in the changed curve
    // added a row.
    EXPECT_EQ(number("select count(*) from XQ_GRD_SPEC"), 1);
}

TEST_P(GradingWritesTest, TestsAreFoundByTheirKeyAndDateWithinTheWindow) {
    // Type, supplier, supplier plant and raw material, in the order of the where clause below.
    const RawTestKey key{1, 300, 2, 20001};
    // Half a day is exact in binary, so the query below can compare the stored date for equality.
    RawTest test{DateTime(46000.5), {}, 1.65, QStringLiteral("Delivery 17")};
    for (int i = 0; i < kMaxSieves; ++i)
        test.passing[size_t(i)] = 10.0 * i + 0.25;
    Add_Raw_Test(key, test);
    // This row differs from the first by material only, the next one by date only; both must
    // survive every later step unchanged.
    Add_Raw_Test({1, 300, 2, 20002}, test);
    Add_Raw_Test(key, {DateTime(46001.5), {}, 1.7, QStringLiteral("Next day")});
    const QString row =
        QStringLiteral(" from XQ_RAW_TEST_RES where RTR_TYPE = 1 and RTR_SUPP_CODE = 300 and "
                       "RTR_SUPP_PLANT_CODE = 2 and RTR_RAW_MAT_CODE = 20001 and RTR_DATE = 46000.5");
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select RTR_DENSITY") + row), 1.65);
    EXPECT_EQ(scalar(QStringLiteral("select RTR_DESCRIPTION") + row).toString(),
              QStringLiteral("Delivery 17"));
    // The caller gives no registration date; the insert fills it in, so the check only asks for a
    // value in the range of present dates.
    EXPECT_GT(number(QStringLiteral("select RTR_REGISTRATION_DATE") + row), 40000);
    for (int i = 0; i < kMaxSieves; ++i)
        EXPECT_DOUBLE_EQ(number(QStringLiteral("select RTR_PASS_%1").arg(i) + row), 10.0 * i + 0.25) << i;

    RawTest changed = test;
    changed.density = 1.8;
    changed.passing[0] = 3.5;
    const struct {
        const char* name;
        RawTestKey key;
        double rowDate;
        int changed;
    } cases[] = {
        {"another material", {1, 300, 2, 20003}, 46000.5, 0},
        {"another type", {2, 300, 2, 20001}, 46000.5, 0},
        {"outside the window", key, 46000.5 + 2 * kTestDateWindow, 0},
        {"within the window", key, 46000.5 + kTestDateWindow / 2, 1},
    };
    // The first three cases must miss, each for one reason: material, type, or a date twice the
    // window away. Only the last one changes the row, half a window off its date.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Update_Raw_Test(c.key, DateTime(c.rowDate), changed), c.changed);
    }
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select RTR_DENSITY") + row), 1.8);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("select RTR_PASS_0") + row), 3.5);
    EXPECT_DOUBLE_EQ(number("select RTR_DENSITY from XQ_RAW_TEST_RES where RTR_RAW_MAT_CODE = 20002"), 1.65);
    EXPECT_DOUBLE_EQ(number("select RTR_DENSITY from XQ_RAW_TEST_RES where RTR_DATE = 46001.5"), 1.7);

    // Deleting goes by the same window as updating: too far off removes nothing, the exact date
    // removes one row.
    EXPECT_EQ(Delete_Raw_Test(key, DateTime(46000.5 + 2 * kTestDateWindow)), 0);
    EXPECT_EQ(Delete_Raw_Test(key, DateTime(46000.5)), 1);
    EXPECT_EQ(number("select count(*) from XQ_RAW_TEST_RES"), 2);
}

SOVRANE_DB_TEST(GradingWritesTest);

} // namespace grading_writes_test
