// The writers of orders' planned loads: every column lands where the readers look, a taken load
// leaves the live ones, and a write of a missing row changes nothing.

#include "core/db/db_statements.h"
#include "orders/rows/planned_load_writes.h"
#include "testsupport/db_test.h"

#include <gtest/gtest.h>

#include <functional>

namespace planned_load_writes_test {

// Writes planned loads through the functions under test and reads the table back with plain SQL,
// so an error in a writer is not hidden by a matching reader. One test checks a fully filled row
// column by column; the other compares the keys of the whole table before and after, which shows
// the rows that had to stay as well as those that had to go.
class PlannedLoadWritesTest : public DbTest {
protected:
    // "plant/number/recId" of every row, in key order.
    QStringList keys() {
        QStringList out;
        auto q = Open_Sql(
            QStringLiteral("select SLR_ORDER_PLANT, SLR_ORDER_NUM, SLR_REC_ID from XQ_SCHDLD_LOAD_REQ"
                           " order by SLR_ORDER_PLANT, SLR_ORDER_NUM, SLR_REC_ID"));
        for (; !q->Eof(); q->Next())
            out << QStringLiteral("%1/%2/%3")
                       .arg(q->Fields(0).AsInteger())
                       .arg(q->Fields(1).AsInteger())
                       .arg(q->Fields(2).AsInteger());
        return out;
    }
    // Fills the key alone and leaves the other fields at their defaults, which is enough for the
    // tests that look at nothing but keys.
    static PlannedLoadRow load(int plant, int number, int recId) {
        PlannedLoadRow r;
        r.orderPlant = plant;
        r.orderNumber = number;
        r.recId = recId;
        return r;
    }
};

TEST_P(PlannedLoadWritesTest, InsertWritesEveryColumn) {
    // A moment between two milliseconds: the plan's times are written as they are, not rounded.
    const double t = 46086.5 + 0.3 / 86400000.0;
    PlannedLoadRow r = load(3, 12, 2);
    r.plant = 5;
    // The seven moments lie 0.01 day (14 min 24 s) apart, so two time columns exchanged in the
    // insert would show.
    r.startLoad = DateTime(t);
    r.leavePlant = DateTime(t + 0.01);
    r.arriveOnSite = DateTime(t + 0.02);
    r.startPour = DateTime(t + 0.03);
    r.startWash = DateTime(t + 0.04);
    r.leaveSite = DateTime(t + 0.05);
    r.retToPlant = DateTime(t + 0.06);
    r.retPlant = 6;
    r.truckId = 77;
    r.prevRecId = 1;
    r.spacingFromPrev = 15;
    r.nextRecId = 3;
    r.spacingToNext = 20;
    Insert_Planned_Load(r);

    const struct {
        const char* column;
        double value;
    } cases[] = {
        {"SLR_ORDER_PLANT", 3},
        {"SLR_ORDER_NUM", 12},
        {"SLR_REC_ID", 2},
        {"SLR_SCHDLD_PLANT", 5},
        {"SLR_SCHDLD_START_LOAD", t},
        {"SLR_SCHDLD_LEAVE_PLANT", t + 0.01},
        {"SLR_SCHDLD_ARRIVE_ON_SITE", t + 0.02},
        {"SLR_SCHDLD_START_POUR", t + 0.03},
        {"SLR_SCHDLD_START_WASH", t + 0.04},
        {"SLR_SCHDLD_LEAVE_SITE", t + 0.05},
        {"SLR_SCHDLD_RET_TO_PLANT", t + 0.06},
        {"SLR_SCHDLD_RET_PLANT", 6},
        {"SLR_SCHDLD_TRUCK_ID", 77},
        {"SLR_PREV_REC_ID", 1},
        {"SLR_SPACING_FROM_PREV", 15},
        {"SLR_NEXT_REC_ID", 3},
        {"SLR_SPACING_TO_NEXT", 20},
    };
    for (const auto& c : cases) {
        const QVariant v =
            scalar(QStringLiteral("select %1 from XQ_SCHDLD_LOAD_REQ where SLR_ORDER_PLANT = 3 "
                                  "and SLR_ORDER_NUM = 12 and SLR_REC_ID = 2")
                       .arg(QLatin1String(c.column)));
        ASSERT_FALSE(v.isNull()) << c.column;
        // Four units in the last place at this size are about 2.5 microseconds, so a moment
        // rounded to the millisecond, 0.3 ms off, fails.
        EXPECT_DOUBLE_EQ(v.toDouble(), c.value) << c.column;
    }
    // The key refuses a second load of the same record id.
    EXPECT_THROW(Insert_Planned_Load(load(3, 12, 2)), DbError);
}

TEST_P(PlannedLoadWritesTest, DeleteAndTakeTouchOnlyTheirRows) {
    const QStringList before{"3/12/-999999", "3/12/2", "3/12/3", "3/13/1", "4/12/1"};
    // Taking a load renumbers its row and does not remove it. Record 2 becomes -999998 because
    // -999999 is already used by an earlier taken load of the same order and the key admits no
    // duplicate.
    const struct {
        const char* what;
        std::function<int()> write;
        int changed;
        QStringList after;
    } cases[] = {
        {"delete the order's loads, taken ones too",
         [] { return Delete_Planned_Loads(3, 12); },
         3,
         {"3/13/1", "4/12/1"}},
        {"delete the loads of an order without any", [] { return Delete_Planned_Loads(3, 14); }, 0, before},
        {"take the next load",
         [] { return Take_Planned_Load(3, 12, 2); },
         1,
         {"3/12/-999999", "3/12/-999998", "3/12/3", "3/13/1", "4/12/1"}},
        {"take a load that is not there", [] { return Take_Planned_Load(3, 12, 5); }, 0, before},
    };
    for (const auto& c : cases) {
        // Each case starts from the same five rows. Order 13 of plant 3 and order 12 of plant 4
        // share one half of the key with the order written to, so a condition on plant or number
        // alone would change too much.
        exec(QStringLiteral("delete from XQ_SCHDLD_LOAD_REQ"));
        const int rows[][3] = {{3, 12, -999999}, {3, 12, 2}, {3, 12, 3}, {3, 13, 1}, {4, 12, 1}};
        for (const auto& k : rows)
            Insert_Planned_Load(load(k[0], k[1], k[2]));
        // Stops if the starting rows are not as expected, since the comparison after the write
        // would then mean nothing.
        ASSERT_EQ(keys(), before);
        EXPECT_EQ(c.write(), c.changed) << c.what;
        EXPECT_EQ(keys(), c.after) << c.what;
    }
}

SOVRANE_DB_TEST(PlannedLoadWritesTest);

} // namespace planned_load_writes_test
