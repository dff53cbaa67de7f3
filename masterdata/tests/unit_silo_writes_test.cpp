// The batch unit silos' writers on both kinds: each row read back column by column, only the unit and
// silo named changed, and a key no row has changing nothing.

#include "masterdata/plants/unit_silo_writes.h"

#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <gtest/gtest.h>

namespace unit_silo_writes_test {

// The three rows cover a neighbour silo in the same unit and a same-numbered silo in another unit,
// so a write that ignores either part of the key shows up. Every column starts at 9, which tells
// an untouched value from one set to 0.
class UnitSiloWritesTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Plant 4 unit 1 silos 1 and 2, unit 2 silo 1: every quantity 9, weighing order 9.
        for (auto [unit, silo] : {std::pair{1, 1}, {1, 2}, {2, 1}})
            Insert_Row("XQ_BU_SILOS",
                       {"BUS_PLANT", "BUS_BU_NUMBER", "BUS_NUM", "BUS_REQ_QNT", "BUS_REQ_QNT_TOTAL",
                        "BUS_BASE_REQ_QNT", "BUS_RET_QTY", "BUS_RET_QTY_REAL", "BUS_WGH_ORDER",
                        "BUS_ACTUAL_QNT", "BUS_ACTUAL_QNT_TOTAL", "BUS_PERM_MODIF_QTY"},
                       {4, unit, silo, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    }
    // The column name is put into the SQL text because a bound parameter can't stand for a column.
    // Plant 4 is fixed, so a write to another plant is seen here only if it leaks into these rows.
    double column(int unit, int silo, const char* name) {
        return scalar(QStringLiteral("select %1 from XQ_BU_SILOS where BUS_PLANT = 4 and BUS_BU_NUMBER = %2"
                                     " and BUS_NUM = %3")
                          .arg(QLatin1String(name))
                          .arg(unit)
                          .arg(silo))
            .toDouble();
    }
};

TEST_P(UnitSiloWritesTest, ASilosRequestReadsBackColumnByColumn) {
    // The five numbers all differ, so two swapped columns would fail the comparison. The result is
    // the count of rows changed.
    EXPECT_EQ(Write_Unit_Silo_Request(4, 1, 2, {2.25, 2.0, 0.5, 0.45, 3}), 1);
    const struct {
        const char* column;
        double silo2, silo1;
    } expected[] = {
        {"BUS_REQ_QNT", 2.25, 9}, {"BUS_REQ_QNT_TOTAL", 2.25, 9}, {"BUS_BASE_REQ_QNT", 2.0, 9},
        {"BUS_RET_QTY", 0.5, 9},  {"BUS_RET_QTY_REAL", 0.45, 9},  {"BUS_WGH_ORDER", 3, 9},
        {"BUS_ACTUAL_QNT", 0, 9}, {"BUS_ACTUAL_QNT_TOTAL", 0, 9}, {"BUS_PERM_MODIF_QTY", 9, 9},
    };
    // 2.25 lands in both the request and its total, and the two actual quantities restart at 0,
    // while the permanent change keeps its 9.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.column);
        EXPECT_DOUBLE_EQ(column(1, 2, e.column), e.silo2);
        EXPECT_DOUBLE_EQ(column(1, 1, e.column), e.silo1);
        EXPECT_DOUBLE_EQ(column(2, 1, e.column), 9);
    }
    // A silo, unit or plant no row has.
    EXPECT_EQ(Write_Unit_Silo_Request(4, 1, 3, {1, 1, 1, 1, 1}), 0);
    // Each of the three keys is wrong in one part only, and shares the other two with unit 1 silo
    // 1, the row checked afterwards.
    EXPECT_EQ(Write_Unit_Silo_Request(4, 3, 1, {1, 1, 1, 1, 1}), 0);
    EXPECT_EQ(Write_Unit_Silo_Request(5, 1, 1, {1, 1, 1, 1, 1}), 0);
    EXPECT_DOUBLE_EQ(column(1, 1, "BUS_REQ_QNT"), 9);
}

TEST_P(UnitSiloWritesTest, ClearingZeroesEverySiloOfTheUnitAlone) {
    // Unlike a new request, clearing also zeroes the permanent change quantity.
    Clear_Unit_Silo_Requests(4, 1);
    for (const char* name :
         {"BUS_REQ_QNT", "BUS_REQ_QNT_TOTAL", "BUS_BASE_REQ_QNT", "BUS_RET_QTY", "BUS_RET_QTY_REAL",
          "BUS_ACTUAL_QNT", "BUS_ACTUAL_QNT_TOTAL", "BUS_PERM_MODIF_QTY"}) {
        SCOPED_TRACE(name);
        EXPECT_DOUBLE_EQ(column(1, 1, name), 0);
        EXPECT_DOUBLE_EQ(column(1, 2, name), 0);
        // Unit 2 has a silo 1 too, so its 9 shows that the unit limits the clearing.
        EXPECT_DOUBLE_EQ(column(2, 1, name), 9);
    }
    // The weighing order stays.
    EXPECT_DOUBLE_EQ(column(1, 1, "BUS_WGH_ORDER"), 9);
}

SOVRANE_DB_TEST(UnitSiloWritesTest);

} // namespace unit_silo_writes_test
