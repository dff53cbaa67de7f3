// The order's operations list: the checks of Add and Update, done operations left alone, deleting,
// and the rewrite at save that keeps what the dispatcher's screen recorded of done operations.

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "orders/details/order_operations.h"
#include "orders/tests/orders_fixture.h"

namespace order_operations_test {

// Fixture for the operations of order 900 in plant 3, the key that oper stores its rows under.
// Tests either fill an OrderOperationList by hand or read stored rows back with
// Load_Order_Operations.
class OrderOperationsTest : public OrdersTest {
protected:
    // Stores one operation due dueMinutes from ten o'clock. doneOn goes into both ORP_DONE_ON and
    // ORP_DONE_REGISTRATION; leaving out doneOn and doneBy passes null variants, as for an
    // operation still open.
    void oper(int type, double dueMinutes, const char* done, QVariant doneOn = {}, QVariant doneBy = {}) {
        insertRow("XQ_ORDER_OPER",
                  {"ORP_PLANT", "ORP_NUMBER", "ORP_OPER_TYPE", "ORP_DATE_TO_DO", "ORP_EXPLAIN", "ORP_DONE",
                   "ORP_DONE_ON", "ORP_DONE_BY", "ORP_DONE_REGISTRATION"},
                  {3, 900, type, ten(dueMinutes).days(), QString("type %1").arg(type), done, doneOn, doneBy,
                   doneOn});
    }
};
SOVRANE_DB_TEST(OrderOperationsTest);

TEST_P(OrderOperationsTest, ANewOperationIsDueAnHourBeforeTheStart) {
    expectSameMoment(Proposed_Operation_Due(ten()), ten(-60), "proposed due time");
}

TEST_P(OrderOperationsTest, AddAndUpdateRefuseAMissingOrRepeatedTypeAndLeaveDoneRowsAlone) {
    OrderOperationList list;
    list.setRows({{1, ten(), "call", false}, {2, ten(), "sent", true}});
    const struct {
        const char* what;
        bool adding;
        int row;
        int type;
        // The text put returns: empty when the line is accepted, otherwise the message for the
        // user.
        QString refused;
        int rows;
    } cases[] = {
        {"no type", true, -1, 0, "Order Oper Is Missing", 2},
        {"a type already listed", true, -1, 1, "TYPE EXIST ", 2},
        {"a new type", true, -1, 3, "", 3},
        {"updating a row to another row's type", false, 0, 3, "", 3},
    };
    // The cases share one list and must run in this order: the third adds type 3, and the fourth
    // then gives row 0 that same type. It is accepted, so the check for a repeated type applies to
    // adding and not to updating.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.adding)
            list.startNew();
        else
            list.select(c.row);
        EXPECT_EQ(list.put(c.type, ten(5), "typed"), c.refused);
        EXPECT_EQ(list.rows().size(), c.rows);
        // A refused put leaves the new line pending, so it is undone before the next case.
        if (!c.refused.isEmpty())
            list.undoNew();
    }
    // The done row can be neither updated nor deleted.
    EXPECT_FALSE(list.mayChange(1));
    list.select(1);
    list.put(9, ten(9), "changed");
    list.remove(1);
    EXPECT_EQ(list.rows()[1], (OrderOperationLine{2, ten(), "sent", true}));
}

TEST_P(OrderOperationsTest, DeletingTheOnlyRowStartsANewOne) {
    OrderOperationList list;
    list.setRows({{1, ten(), "call", false}});
    list.remove(0);
    EXPECT_TRUE(list.rows().isEmpty());
    EXPECT_TRUE(list.newRow());
}

TEST_P(OrderOperationsTest, TheSaveKeepsTheDoneMarkAndItsDetails) {
    // Type 2 is stored before type 1, so the order found after loading comes from the key and not
    // from the insertion.
    oper(2, -30, "T", ten(-20).days(), 17);
    oper(1, 60, "F");
    OrderOperationList list;
    list.setRows(Load_Order_Operations(3, 900));
    ASSERT_EQ(list.rows().size(), 2);
    EXPECT_EQ(list.rows()[0].type, 1) << "key order";
    list.select(0);
    ASSERT_EQ(list.put(1, ten(90), "moved"), "");
    {
        DbTransaction tx;
        Write_Order_Operations(3, 900, list);
        tx.commit();
    }
    // The list's lines carry just a done flag, so the time and user of a done operation have to
    // survive the rewrite from the stored row: type 2 still has user 17 and 09:40. The open row's
    // null user reads as 0.
    const auto q =
        Open_Sql("select ORP_OPER_TYPE, ORP_DONE, ORP_DONE_BY, ORP_DONE_ON, ORP_EXPLAIN from XQ_ORDER_OPER "
                 "order by ORP_OPER_TYPE");
    QStringList rows;
    for (; !q->Eof(); q->Next())
        rows << QString("%1 %2 %3 %4 %5")
                    .arg(q->Fields(0).AsInteger())
                    .arg(q->Fields(1).AsString())
                    .arg(q->Fields(2).AsInteger())
                    .arg(q->Fields(3).AsFloat() == ten(-20).days() ? "done then" : "-")
                    .arg(q->Fields(4).AsString());
    EXPECT_EQ(rows, (QStringList{"1 F 0 - moved", "2 T 17 done then type 2"}));

    // Removing every operation leaves no row.
    list.setRows({});
    DbTransaction tx;
    Write_Order_Operations(3, 900, list);
    tx.commit();
    EXPECT_EQ(scalar("select count(*) from XQ_ORDER_OPER").toInt(), 0);
}

} // namespace order_operations_test
