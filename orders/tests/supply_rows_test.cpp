// The supply queue as planning reads it: each row with its order and the supplying plant's time-frame
// definition, and which rows a period takes, on both kinds.

#include "orders/supply/supply_rows.h"
#include "testsupport/db_test.h"
#include "testsupport/typed_row_check.h"
#include "testsupport/value_lines.h"

class SupplyRowsTest : public DbTest {
protected:
    // Names are compared without regard to case, and a column the row doesn't have changes nothing
    // and raises no error, so a misspelt name leaves the generated value in place.
    static void set(SqlRow& row, const char* column, const QVariant& value) {
        for (auto& [name, v] : row)
            if (name.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                v = value;
    }
    static void insert(const QString& table, const SqlRow& row) { Insert_Sql_Row(table, row); }
};
SOVRANE_DB_TEST(SupplyRowsTest);

TEST_P(SupplyRowsTest, AQueueRowComesWithItsOrderColumnByColumn) {
    // The order row is generated on its own and then given the queue row's plant and number, so
    // that both rows speak of the same order.
    SqlRow queue = Distinct_Row_Values(QStringLiteral("XQ_ACTIVE_ORDER"), 1);
    SqlRow order = Distinct_Row_Values(QStringLiteral("XQ_ORDERS"), 2);
    set(queue, "ACO_ACTIVE", QStringLiteral("T"));
    set(order, "COR_PLANT", Row_Value(queue, QStringLiteral("ACO_PLANT")));
    set(order, "COR_NUMBER", Row_Value(queue, QStringLiteral("ACO_NUMBER")));
    // The requiring plant is a column of its own beside the order's plant: the filter and the
    // plant row below both use this one.
    const int reqPlant = Row_Value(queue, QStringLiteral("ACO_REQ_PLANT")).toInt();
    insert(QStringLiteral("XQ_ACTIVE_ORDER"), queue);
    insert(QStringLiteral("XQ_ORDERS"), order);
    // The definition is stored under the requiring plant, so the 77 expected at the end shows that
    // the lookup goes by ACO_REQ_PLANT and not by ACO_PLANT.
    Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_PERIOD_DEF_ID"}, {reqPlant, 77});

    SupplyFilter filter;
    filter.reqPlant = reqPlant;
    filter.orderPlant = Row_Value(queue, QStringLiteral("ACO_PLANT")).toInt();
    filter.orderNumber = Row_Value(queue, QStringLiteral("ACO_NUMBER")).toInt();
    const std::vector<SupplyRow> rows = Read_Supply_Rows(filter);
    // An assertion that stops the test, because the checks below index rows[0] and an empty result
    // would have no such element.
    ASSERT_EQ(rows.size(), 1u);
    Expect_Row_Columns(Active_Order_Row_Shape(), rows[0].queue, queue);
    Expect_Row_Columns(Order_Row_Shape(), rows[0].order, order);
    EXPECT_EQ(rows[0].periodDefId, 77);
}

// The narrower read a plan makes fills each of its columns from its own column.
TEST_P(SupplyRowsTest, APlanReadsItsColumnsOnly) {
    SqlRow queue = Distinct_Row_Values(QStringLiteral("XQ_ACTIVE_ORDER"), 3);
    SqlRow order = Distinct_Row_Values(QStringLiteral("XQ_ORDERS"), 4);
    set(queue, "ACO_ACTIVE", QStringLiteral("F"));
    set(order, "COR_PLANT", Row_Value(queue, QStringLiteral("ACO_PLANT")));
    set(order, "COR_NUMBER", Row_Value(queue, QStringLiteral("ACO_NUMBER")));
    const int reqPlant = Row_Value(queue, QStringLiteral("ACO_REQ_PLANT")).toInt();
    insert(QStringLiteral("XQ_ACTIVE_ORDER"), queue);
    insert(QStringLiteral("XQ_ORDERS"), order);
    Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_PERIOD_DEF_ID"}, {reqPlant, 5});

    SupplyFilter filter;
    filter.reqPlant = reqPlant;
    filter.orderPlant = Row_Value(queue, QStringLiteral("ACO_PLANT")).toInt();
    filter.orderNumber = Row_Value(queue, QStringLiteral("ACO_NUMBER")).toInt();
    // This switch is the one difference in the filter from the full read above, so the result is
    // held against the two plan shapes instead of the full ones.
    filter.planColumns = true;
    const std::vector<SupplyRow> rows = Read_Supply_Rows(filter);
    ASSERT_EQ(rows.size(), 1u);
    Expect_Row_Columns(Plan_Queue_Row_Shape(), rows[0].queue, queue);
    Expect_Row_Columns(Plan_Order_Row_Shape(), rows[0].order, order);
    EXPECT_EQ(rows[0].periodDefId, 5);
}

TEST_P(SupplyRowsTest, APeriodTakesTheOpenWaitingAndDueRowsOfItsPlantInTheirOrder) {
    Insert_Row("XQ_BR_PL", {"B_P_NUM"}, {1});
    struct Row {
        int number;
        double next;
        const char* active;
        int status;
    };
    // Against a period from 100 to 101, rows 1 and 2 qualify with T and F. Row 3 falls out by its
    // C, row 4 by status 100, row 6 by its time of 101.5. Row 5 at 99.9 lies before the start and
    // depends on fromStart.
    const Row rows[] = {{1, 100.5, "T", 2},   {2, 100.2, "F", 2}, {3, 100.3, "C", 2},
                        {4, 100.4, "T", 100}, {5, 99.9, "T", 2},  {6, 101.5, "T", 2}};
    for (const Row& r : rows) {
        Insert_Row("XQ_ORDERS", {"COR_PLANT", "COR_NUMBER", "COR_STATUS"}, {1, r.number, r.status});
        Insert_Row("XQ_ACTIVE_ORDER",
                   {"ACO_PLANT", "ACO_NUMBER", "ACO_REQ_PLANT", "ACO_NEXT_SUPP_REQ", "ACO_ACTIVE"},
                   {1, r.number, 1, r.next, r.active});
    }
    auto numbers = [](bool fromStart) {
        SupplyFilter f;
        f.reqPlant = 1;
        f.fromStart = fromStart;
        f.from = DateTime(100);
        f.to = DateTime(101);
        QList<int> out;
        for (const SupplyRow& r : Read_Supply_Rows(f))
            out << r.queue.number;
        return out;
    };
    // With fromStart the lower bound counts and 99.9 is dropped. Order 2 at 100.2 precedes order 1
    // at 100.5, so the sequence follows the time and not the number.
    EXPECT_EQ(numbers(true), (QList<int>{2, 1}));
    // Without fromStart an overdue row is taken too, and its earlier time puts order 5 first.
    EXPECT_EQ(numbers(false), (QList<int>{5, 2, 1}));
    // The overdue 99.9 isn't the answer here: the search begins at the first bound, which leaves
    // 100.2 as the earliest.
    EXPECT_EQ(First_Supply_Of_Day(DateTime(100), DateTime(101)), DateTime(100.2));
    // The latest row is at 101.5, so this span holds none and the result is an empty optional, not
    // a zero date.
    EXPECT_FALSE(First_Supply_Of_Day(DateTime(102), DateTime(103)).has_value());
}
