// The load request table's writers and readers and the order state writers on both kinds: rows read
// back column by column, each write changing only the request or order it names and only while its
// condition holds, and the filtered reads with their missing keys.

#include "core/orders/load_request_writes.h"
#include "core/orders/order_rows.h"
#include "core/orders/order_state_writes.h"

#include "testsupport/db_test.h"
#include "testsupport/typed_row_check.h"

#include <functional>

#include <gtest/gtest.h>

namespace load_request_writes_test {

// Tests build a request with `request`, store it through one of the insert writers and then use
// `set` to force columns into the state a condition looks at. The writer under test is called next
// and `row` reads the result. Because `set` and `order` go straight to SQL, a test's starting
// state does not depend on the conditions that the writers check.
class LoadRequestWritesTest : public DbTest {
protected:
    // A request row of the office form's kind, with the columns the tests look at.
    static SqlRow request(int dispatcher, int number, int status = RequestStatus::New) {
        // SDT_DISPATCHER and SDT_DATE together are the key, and SDT_DATE holds the request's
        // number rather than a date. The defaults matter to later tests: SDT_SHD_CREATED is 'T'
        // while SDT_SHD_NUM is 0, a pair that does not yet count as a built docket. Plant 3,
        // terminal 2, order 1/500 and quantity 7.5 are the values the tests expect to find
        // wherever a write was refused.
        return {{"SDT_DISPATCHER", dispatcher},
                {"SDT_DATE", number},
                {"SDT_REQ_PLANT", 3},
                {"SDT_PHYSICAL_NUM", 0},
                {"SDT_REQ_BATCH_TERMINAL", 2},
                {"SDT_REQ_DATE", 46000.5},
                {"SDT_ORDER_PLANT", 1},
                {"SDT_ORDER_NO", 500},
                {"SDT_ITEM", QStringLiteral("C30")},
                {"SDT_QNT", 7.5},
                {"SDT_STATUS", status},
                {"SDT_TRUCK_NO", QStringLiteral("TR-9")},
                {"SDT_TRANSPORT", QStringLiteral("T")},
                {"SDT_SHD_CREATED", QStringLiteral("T")},
                {"SDT_SHD_PLANT", 0},
                {"SDT_SHD_NUM", 0}};
    }
    LoadRequestRow row(int dispatcher, int number) {
        // A missing request is recorded as a failure with its key, and the test goes on with a
        // default row. Dereferencing the empty optional would be undefined behaviour instead.
        const auto r = Read_Load_Request(dispatcher, number);
        EXPECT_TRUE(r) << dispatcher << "/" << number;
        return r.value_or(LoadRequestRow{});
    }
    QVariant column(int dispatcher, int number, const char* name) {
        return scalar(QStringLiteral("select %1 from XQ_SHD_TEMP where SDT_DISPATCHER = %2 and SDT_DATE = %3")
                          .arg(QLatin1String(name))
                          .arg(dispatcher)
                          .arg(number));
    }
    void set(int dispatcher, int number, const QString& assignments) {
        // `assignments` is pasted in as SQL text, so the caller quotes strings itself and may name
        // several columns separated by commas. It must not contain markers such as %2, because the
        // later `arg` calls would fill them in.
        exec(QStringLiteral("update XQ_SHD_TEMP set %1 where SDT_DISPATCHER = %2 and SDT_DATE = %3")
                 .arg(assignments)
                 .arg(dispatcher)
                 .arg(number));
    }
    void order(int plant, int number, const QString& updateCentre) {
        // A null `updateCentre` is stored as SQL NULL, while an empty but non-null string would be
        // stored as ''. Frequency 10, plant 4, quantity 30 and date 46000.25 are fixed here, and
        // the test of the order state writes relies on them to show that a neighbouring order was
        // left alone.
        exec(QStringLiteral(
                 "insert into XQ_ORDERS (COR_PLANT, COR_NUMBER, COR_FREQ, COR_REQ_PLANT, COR_CURR_QNT, "
                 "COR_REQ_DATE, COR_UPDATE_CENTER) values (%1, %2, 10, 4, 30, 46000.25, %3)")
                 .arg(plant)
                 .arg(number)
                 .arg(updateCentre.isNull() ? QStringLiteral("null")
                                            : QLatin1Char('\'') + updateCentre + QLatin1Char('\'')));
    }
};

// The row goes in as column and value pairs and comes back as typed members, so this pins the
// mapping between the two. The flags stored as "T" must arrive as true.
TEST_P(LoadRequestWritesTest, AnInsertedRequestReadsBackColumnByColumn) {
    Insert_Load_Request(request(7, 100));
    const LoadRequestRow r = row(7, 100);
    EXPECT_EQ(r.dispatcher, 7);
    EXPECT_EQ(r.number, 100);
    EXPECT_EQ(r.reqPlant, 3);
    EXPECT_EQ(r.reqBatchTerminal, 2);
    // Dates are day counts with the time as a fraction, so 46000.5 is noon. A reader that dropped
    // the fraction would fail here.
    EXPECT_DOUBLE_EQ(r.reqDate.days(), 46000.5);
    EXPECT_EQ(r.orderPlant, 1);
    EXPECT_EQ(r.orderNumber, 500);
    EXPECT_EQ(r.item, "C30");
    EXPECT_DOUBLE_EQ(r.qnt, 7.5);
    EXPECT_EQ(r.truckNo, "TR-9");
    EXPECT_TRUE(r.transport);
    EXPECT_TRUE(r.docketCreated);
    // The same dispatcher with the next number has no row, so the reader must match on both parts
    // of the key and return an empty optional.
    EXPECT_FALSE(Read_Load_Request(7, 101));
}

// Two rows are compared: one with the weights, codes and returned docket filled in, and one that
// leaves those columns out and has an empty transport flag.
TEST_P(LoadRequestWritesTest, TheManualDocketColumnsReadBack) {
    SqlRow r = request(7, 100);
    // These pairs are appended to the base row. None of the columns is already named in `request`,
    // so no column appears twice in the insert.
    r << SqlRow{{"SDT_TARA_WGT", 11.5}, {"SDT_TOTAL_WGT", 31.25}, {"SDT_DISP_EMP_CODE", 12},
                {"SDT_BATCHER", 17},    {"SDT_EXTERNAL_SUPP", 2}, {"SDT_RET_SHD_PLANT", 6},
                {"SDT_RET_SHD_NO", 77}, {"SDT_RET_QNT", 1.25},    {"SDT_ADD_WATER_ON_SITE", 40.5}};
    Insert_Load_Request(r);
    SqlRow blank = request(7, 101);
    // The pair is changed in place through the reference. Appending a second SDT_TRANSPORT would
    // leave two values for one column.
    for (auto& [column, value] : blank)
        if (column == QLatin1String("SDT_TRANSPORT"))
            value = QString(); // a flag left empty is read back empty, not as "F"
    Insert_Load_Request(blank);
    const LoadRequestRow a = row(7, 100);
    EXPECT_DOUBLE_EQ(a.tareWeight, 11.5);
    EXPECT_DOUBLE_EQ(a.totalWeight, 31.25);
    EXPECT_EQ(a.dispEmpCode, 12);
    EXPECT_EQ(a.batcher, 17);
    EXPECT_EQ(a.externalSupp, 2);
    EXPECT_EQ(a.retDocketPlant, 6);
    EXPECT_EQ(a.retDocketNumber, 77);
    EXPECT_DOUBLE_EQ(a.retQnt, 1.25);
    EXPECT_DOUBLE_EQ(a.addWaterOnSite, 40.5);
    EXPECT_EQ(a.transportFlag, "T");
    EXPECT_TRUE(a.transport);
    const LoadRequestRow b = row(7, 101);
    EXPECT_TRUE(b.transportFlag.isEmpty());
    EXPECT_FALSE(b.transport);
    // SDT_BATCHER was never written for this row, so a NULL number column reads as 0.
    EXPECT_EQ(b.batcher, 0);
    // Reading many keys at once leaves out a key that has no row, 7/102 here, instead of returning
    // a default entry for it. The size is asserted first because `value` would hide a missing key
    // behind a default row.
    const QHash<LoadRequestKey, LoadRequestRow> many = Read_Load_Requests({{7, 100}, {7, 101}, {7, 102}});
    ASSERT_EQ(many.size(), 2);
    EXPECT_EQ(many.value({7, 100}).retDocketNumber, 77);
    EXPECT_EQ(many.value({7, 101}).transportFlag, "");
}

// The first two rows share a column set and the third names only three columns. The third insert
// must follow its own column list: carrying over the list of the earlier calls would not fit its
// values. Columns it does not name read back as empty.
TEST_P(LoadRequestWritesTest, TheKeptInsertWritesRowsOfItsOwnAndOfOtherColumns) {
    Insert_Load_Request_Kept(request(7, 100));
    Insert_Load_Request_Kept(request(7, 101));
    SqlRow narrow = {{"SDT_DISPATCHER", 7}, {"SDT_DATE", 102}, {"SDT_QNT", 2.0}};
    Insert_Load_Request_Kept(narrow);
    EXPECT_DOUBLE_EQ(row(7, 101).qnt, 7.5);
    EXPECT_EQ(row(7, 101).item, "C30");
    EXPECT_DOUBLE_EQ(row(7, 102).qnt, 2.0);
    EXPECT_TRUE(row(7, 102).item.isEmpty());
}

TEST_P(LoadRequestWritesTest, AnUpdateLeavesARequestWhoseDocketWasBuilt) {
    // The update is refused only when both signs of a built docket are present, the flag 'T' and a
    // docket number other than 0. The null case has its own row because a plain SQL comparison
    // with NULL is neither true nor false, so a condition written without regard to that would
    // wrongly skip the request.
    struct Case {
        const char* created;
        int docketNumber;
        int changed;
    } cases[] = {{"'T'", 0, 1}, {"'F'", 55, 1}, {"null", 55, 1}, {"'T'", 55, 0}};
    // Requests of earlier cases stay in the table, so each case takes the next number to keep its
    // key unique.
    int number = 100;
    for (const Case& c : cases) {
        Insert_Load_Request(request(7, number));
        set(7, number,
            QStringLiteral("SDT_SHD_CREATED = %1, SDT_SHD_NUM = %2")
                .arg(QLatin1String(c.created))
                .arg(c.docketNumber));
        // The return value is the number of rows changed, which is how a caller learns that the
        // request was refused.
        EXPECT_EQ(Update_Load_Request_Unless_Docketed(
                      7, number, {{"SDT_QNT", 9.0}, {"SDT_ITEM", QStringLiteral("C40")}}),
                  c.changed)
            << c.created << " " << c.docketNumber;
        // Both columns are checked, so a refused update must leave the whole row alone: 7.5 and
        // C30 stay for 'T' with docket 55, while the other cases end at 9.0 and C40.
        EXPECT_DOUBLE_EQ(row(7, number).qnt, c.changed ? 9.0 : 7.5);
        EXPECT_EQ(row(7, number).item, c.changed ? "C40" : "C30");
        ++number;
    }
    // A request that does not exist also gives 0, so the result alone does not tell a refused
    // update from a missing row.
    EXPECT_EQ(Update_Load_Request_Unless_Docketed(7, 999, {{"SDT_QNT", 9.0}}), 0);
}

// Five requests are prepared so that each delete has one near miss and one hit. Request 100 keeps
// the defaults, 102 gets a negative plant, and 103 and 104 share docket 2/900. Each call's count
// shows what it took.
TEST_P(LoadRequestWritesTest, DeletesTakeOnlyTheRowsTheirConditionNames) {
    for (int n = 100; n <= 104; ++n)
        Insert_Load_Request(request(7, n));
    set(7, 102, QStringLiteral("SDT_REQ_PLANT = -4"));
    set(7, 103, QStringLiteral("SDT_SHD_PLANT = 2, SDT_SHD_NUM = 900"));
    set(7, 104, QStringLiteral("SDT_SHD_PLANT = 2, SDT_SHD_NUM = 900"));

    // The key is right but the order number is not, so nothing goes. The order acts as a second
    // check on top of the key.
    EXPECT_EQ(Delete_Load_Request_Of_Order(7, 100, 1, 501), 0);
    EXPECT_EQ(Delete_Load_Request_Of_Order(7, 100, 1, 500), 1);
    // Request 101 still has plant 3 and survives, whereas 102 with plant -4 is deleted.
    EXPECT_EQ(Delete_Load_Request_For_Dispatcher(7, 101), 0);
    EXPECT_EQ(Delete_Load_Request_For_Dispatcher(7, 102), 1);
    EXPECT_EQ(Delete_Load_Requests_Of_Docket(2, 901), 0);
    // This delete goes by docket and not by request key, so one call removes both 103 and 104.
    EXPECT_EQ(Delete_Load_Requests_Of_Docket(2, 900), 2);
    // The plain delete needs only the key. Repeating it gives 0, so deleting a request that is
    // already gone is no error.
    EXPECT_EQ(Delete_Load_Request(7, 101), 1);
    EXPECT_EQ(Delete_Load_Request(7, 101), 0);
    // The counts above add up to the five rows inserted, 1 + 1 + 2 + 1, so the table must now be
    // empty.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from XQ_SHD_TEMP")).toInt(), 0);
}

// The two requests differ only in number. A write that filtered on the dispatcher alone would also
// change 101, which is why its plant, terminal and physical number are compared with their
// starting values at the end.
TEST_P(LoadRequestWritesTest, PlaceWritesChangeOnlyTheirRequest) {
    Insert_Load_Request(request(7, 100));
    Insert_Load_Request(request(7, 101));
    Set_Load_Request_Plant(7, 100, -12);
    EXPECT_EQ(row(7, 100).reqPlant, -12);
    // Plant and terminal are written together here, and the terminal may be negative as well.
    Set_Load_Request_Place(7, 100, 5, -1);
    EXPECT_EQ(row(7, 100).reqPlant, 5);
    EXPECT_EQ(row(7, 100).reqBatchTerminal, -1);
    Set_Load_Request_Physical_Num(7, 100, -33);
    EXPECT_EQ(row(7, 100).physicalNum, -33);
    const LoadRequestRow other = row(7, 101);
    EXPECT_EQ(other.reqPlant, 3);
    EXPECT_EQ(other.reqBatchTerminal, 2);
    EXPECT_EQ(other.physicalNum, 0);
}

// The caller passes the status it read earlier, and the move happens only if the row still holds
// it. A request whose status changed in between is therefore not moved on stale knowledge.
TEST_P(LoadRequestWritesTest, AMoveToATerminalNeedsTheStatusTheCallerRead) {
    Insert_Load_Request(request(7, 100, 5));
    set(7, 100, QStringLiteral("SDT_PHYSICAL_NUM = 44"));
    // The row holds status 5 and the caller claims 4, so the result is 0 and the terminal stays 2.
    // The next call claims 5 and succeeds.
    EXPECT_EQ(Move_Load_Request_To_Terminal(7, 100, 6, 3, 4), 0);
    EXPECT_EQ(row(7, 100).reqBatchTerminal, 2);
    EXPECT_EQ(Move_Load_Request_To_Terminal(7, 100, 6, 3, 5), 1);
    const LoadRequestRow r = row(7, 100);
    EXPECT_EQ(r.reqPlant, 6);
    EXPECT_EQ(r.reqBatchTerminal, 3);
    // The move also resets the physical number, from 44 to 0, so a request arrives at its new
    // terminal without the old one.
    EXPECT_EQ(r.physicalNum, 0);
}

// Both the status and the production start decide. With 98 passed as the last argument, a request
// at 98 moves and one at 99 does not, and a start time such as 46000.1 blocks the move.
TEST_P(LoadRequestWritesTest, AMoveToTheWaitingListNeedsProductionNotStarted) {
    // A start of 0 and a start of NULL both mean that production has not begun, so a condition
    // that tests just one of them would leave some requests stuck.
    struct Case {
        int status;
        const char* startProd;
        int changed;
    } cases[] = {{98, "0", 1}, {98, "null", 1}, {99, "0", 0}, {10, "46000.1", 0}};
    int number = 100;
    for (const Case& c : cases) {
        Insert_Load_Request(request(7, number, c.status));
        set(7, number, QStringLiteral("SDT_START_PROD = %1").arg(QLatin1String(c.startProd)));
        EXPECT_EQ(Move_Load_Request_To_Waiting_List(7, number, 6, 98), c.changed)
            << c.status << " " << c.startProd;
        // The terminal shows whether the row was really touched: a refused move leaves the 2 it
        // was inserted with.
        EXPECT_EQ(row(7, number).reqBatchTerminal, c.changed ? RequestTerminal::WaitingList : 2);
        ++number;
    }
}

// Requests 100 and 101 can be marked deleted, each with a different flag, while 102 has the status
// TakenByPlant and must withstand both the deletion and the return.
TEST_P(LoadRequestWritesTest, DeletingAndReturningLeaveARequestThePlantTook) {
    Insert_Load_Request(request(7, 100));
    Insert_Load_Request(request(7, 101));
    Insert_Load_Request(request(7, 102, RequestStatus::TakenByPlant));
    set(7, 101, QStringLiteral("SDT_SHD_PLANT = 4"));

    // With the last argument true the requested plant is overwritten by DeletedByOwner.
    EXPECT_EQ(Mark_Load_Request_Deleted(7, 100, true), 1);
    EXPECT_EQ(row(7, 100).reqPlant, RequestPlant::DeletedByOwner);
    EXPECT_EQ(row(7, 100).reqBatchTerminal, RequestTerminal::Deleted);
    // With false the requested plant stays 3 and the docket plant goes from 4 back to 0. The
    // terminal becomes Deleted with either value.
    EXPECT_EQ(Mark_Load_Request_Deleted(7, 101, false), 1);
    EXPECT_EQ(row(7, 101).reqPlant, 3);
    EXPECT_EQ(row(7, 101).docketPlant, 0);
    EXPECT_EQ(row(7, 101).reqBatchTerminal, RequestTerminal::Deleted);
    EXPECT_EQ(Mark_Load_Request_Deleted(7, 102, true), 0);
    EXPECT_EQ(Return_Load_Request(7, 102, 6, -1), 0);
    EXPECT_EQ(row(7, 102).reqBatchTerminal, 2);

    // A request at status 50 can be returned. The return sets the status as well as the plant and
    // terminal it is given.
    Insert_Load_Request(request(7, 103, 50));
    EXPECT_EQ(Return_Load_Request(7, 103, 6, -1), 1);
    const LoadRequestRow r = row(7, 103);
    EXPECT_EQ(r.status, RequestStatus::Returned);
    EXPECT_EQ(r.reqPlant, 6);
    EXPECT_EQ(r.reqBatchTerminal, -1);
}

// Requests 100 to 102 carry the deleted terminal and differ only in physical number: 0, 8 and -8.
// A negative number shows that the deletion has already been dealt with, so 102 is not listed.
TEST_P(LoadRequestWritesTest, DeletedRequestsAreListedThenNegatedOrDropped) {
    for (int n = 100; n <= 103; ++n)
        Insert_Load_Request(request(7, n));
    set(7, 100, QStringLiteral("SDT_REQ_BATCH_TERMINAL = -999999999, SDT_PHYSICAL_NUM = 0"));
    set(7, 101, QStringLiteral("SDT_REQ_BATCH_TERMINAL = -999999999, SDT_PHYSICAL_NUM = 8"));
    set(7, 102, QStringLiteral("SDT_REQ_BATCH_TERMINAL = -999999999, SDT_PHYSICAL_NUM = -8"));
    set(7, 103, QStringLiteral("SDT_SHD_PLANT = -1"));

    QList<std::pair<int, int>> keys = Deleted_Load_Request_Keys();
    // Sorting makes the comparison independent of the order in which the keys are returned.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (QList<std::pair<int, int>>{{7, 100}, {7, 101}}));

    // A docket plant of -1 is a mark, and this call resets it to 0 on request 103, which is not
    // itself deleted.
    Clear_Received_Docket_Plant_Marks();
    EXPECT_EQ(row(7, 103).docketPlant, 0);
    // Finishing treats the rows by their physical number: 0 means the row is dropped, so 100
    // disappears, and 8 becomes -8, so 101 stays but is no longer listed. Request 102 must keep
    // its -8, because negating it again would put it back in the list.
    Finish_Deleted_Load_Requests();
    EXPECT_FALSE(Read_Load_Request(7, 100));
    EXPECT_EQ(row(7, 101).physicalNum, -8);
    EXPECT_EQ(row(7, 102).physicalNum, -8);
    EXPECT_TRUE(Deleted_Load_Request_Keys().isEmpty());
}

// The marks are set out of number order, 104 before 101, so the sorted results below cannot come
// from the order of the writes.
TEST_P(LoadRequestWritesTest, FilteredReadsFindTheirRequestsInOrder) {
    for (int n = 100; n <= 104; ++n)
        Insert_Load_Request(request(7, n));
    // Same number, other dispatcher: this request must not appear in the lists asked for
    // dispatcher 7.
    Insert_Load_Request(request(8, 100));
    set(7, 104, QStringLiteral("SDT_PHYSICAL_NUM = -1"));
    set(7, 101, QStringLiteral("SDT_PHYSICAL_NUM = -1, SDT_ORDER_NO = 501"));
    set(7, 102, QStringLiteral("SDT_PHYSICAL_NUM = -1"));
    set(8, 100, QStringLiteral("SDT_PHYSICAL_NUM = -1, SDT_REQ_PLANT = -3"));
    set(7, 103, QStringLiteral("SDT_REQ_PLANT = -2, SDT_SHD_PLANT = 2, SDT_SHD_NUM = 900"));
    set(7, 100, QStringLiteral("SDT_SHD_PLANT = 2, SDT_SHD_NUM = 900"));

    EXPECT_EQ(Load_Request_Numbers_With_Physical_Num(7, -1), (QList<int>{101, 102, 104}));
    // The optional order key narrows the list further. Request 101 was moved to order 501 and
    // drops out.
    EXPECT_EQ(Load_Request_Numbers_With_Physical_Num(7, -1, OrderKey{1, 500}), (QList<int>{102, 104}));
    EXPECT_TRUE(Load_Request_Numbers_With_Physical_Num(9, -1).isEmpty());
    // The two requests with a negative plant are found, 7/103 with -2 and 8/100 with -3, across
    // dispatchers and ordered by key.
    EXPECT_EQ(Load_Requests_For_Dispatchers(), (QList<LoadRequestKey>{{7, 103}, {8, 100}}));
    // Requests 100 and 103 both carry docket 2/900, and the lower number wins although 103 was
    // given the docket first.
    EXPECT_EQ(First_Load_Request_Of_Docket(2, 900), (LoadRequestKey{7, 100}));
    EXPECT_FALSE(First_Load_Request_Of_Docket(2, 901));
}

// Each request holds 7.5, so a sum tells how many were counted.
TEST_P(LoadRequestWritesTest, AnOrdersRequestQuantitiesCountOpenOnesApart) {
    for (int n = 100; n <= 104; ++n)
        Insert_Load_Request(request(7, n));
    set(7, 101, QStringLiteral("SDT_SHD_CREATED = 'F'"));
    set(7, 102, QStringLiteral("SDT_SHD_CREATED = 'F', SDT_SHD_NUM = 12"));
    set(7, 103, QStringLiteral("SDT_ORDER_NO = 501, SDT_SHD_CREATED = 'F'"));
    // Its docket is built: the order's supplied quantity holds it.
    set(7, 104, QStringLiteral("SDT_SHD_CREATED = 'T', SDT_SHD_NUM = 13"));
    // Three requests make 22.5, namely 100, 101 and 102. Request 103 belongs to order 501, and
    // counting 104 would add a quantity that the order already holds as supplied.
    EXPECT_DOUBLE_EQ(Order_Load_Requests_Qnt(1, 500), 22.5);
    // One request counts as open. The flag 'F' alone is not enough, since 101 and 102 would give
    // 15, and neither is a docket number of 0 alone, since 100 and 101 would also give 15.
    EXPECT_DOUBLE_EQ(Order_Open_Load_Requests_Qnt(1, 500), 7.5);
    // A SQL sum over no rows is NULL, and the callers must still get 0.
    EXPECT_DOUBLE_EQ(Order_Load_Requests_Qnt(1, 999), 0);
    EXPECT_DOUBLE_EQ(Order_Open_Load_Requests_Qnt(1, 999), 0);
}

// The search begins at the given number and returns it if it is free, otherwise the next free one
// above. From 100 it passes 101 and 102 and stops at 103. Dispatcher 8 holding 103 does not
// matter, because numbers are unique per dispatcher only.
TEST_P(LoadRequestWritesTest, AFreeRequestNumberSkipsTheTakenRun) {
    for (int n : {100, 101, 102, 104})
        Insert_Load_Request(request(7, n));
    Insert_Load_Request(request(8, 103));
    EXPECT_EQ(Free_Load_Request_Number(7, 100), 103);
    EXPECT_EQ(Free_Load_Request_Number(7, 99), 99);
    EXPECT_EQ(Free_Load_Request_Number(7, 104), 105);
    EXPECT_EQ(Free_Load_Request_Number(9, 100), 100);
}

// The addition with code 7 is inserted before the one with -1000003, so code order differs from
// insert order. The third row belongs to order 501 and must not show up.
TEST_P(LoadRequestWritesTest, AnOrdersAdditionsReadBackInCodeOrder) {
    exec(QStringLiteral(
        "insert into XQ_ORD_ADDITION (CORA_PLANT, CORA_NUMBER, CORA_CODE, CORA_ITEM, CORA_QNT, "
        "CORA_EXPLAIN, CORA_ADDITION_TYPE) values (1, 500, 7, 'ADD7', 1.25, 'Fibre', 'C')"));
    exec(QStringLiteral(
        "insert into XQ_ORD_ADDITION (CORA_PLANT, CORA_NUMBER, CORA_CODE, CORA_ITEM, CORA_QNT, "
        "CORA_EXPLAIN, CORA_ADDITION_TYPE) values (1, 500, -1000003, '', 2, 'Pump', 'T')"));
    exec(QStringLiteral(
        "insert into XQ_ORD_ADDITION (CORA_PLANT, CORA_NUMBER, CORA_CODE, CORA_ITEM, CORA_QNT) "
        "values (1, 501, 1, 'X', 1)"));
    const QList<OrderAdditionRow> rows = Read_Order_Additions(1, 500);
    // The size is asserted, not just expected, because indexing a shorter list below would go out
    // of bounds.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].code, -1000003);
    EXPECT_EQ(rows[0].explain, "Pump");
    const OrderAdditionRow& a = rows[1];
    EXPECT_EQ(a.plant, 1);
    EXPECT_EQ(a.number, 500);
    EXPECT_EQ(a.code, 7);
    EXPECT_EQ(a.item, "ADD7");
    EXPECT_DOUBLE_EQ(a.qnt, 1.25);
    EXPECT_EQ(a.explain, "Fibre");
    EXPECT_EQ(a.additionType, "C");
    EXPECT_TRUE(Read_Order_Additions(1, 502).isEmpty());
}

// The writers run one after another on order 500, each checked through a fresh read, while order
// 501 is only looked at after all of them. Their bool result tells whether the order was there.
TEST_P(LoadRequestWritesTest, OrderStateWritesChangeOnlyTheirOrder) {
    order(1, 500, QStringLiteral("F"));
    order(1, 501, QStringLiteral("F"));

    EXPECT_TRUE(Write_Order_Supply(1, 500, 12.5, DateTime(46001.5)));
    EXPECT_DOUBLE_EQ(Read_Order(1, 500)->currQnt, 12.5);
    EXPECT_DOUBLE_EQ(Read_Order(1, 500)->reqDate.days(), 46001.5);

    // The frequency, the plant and the update centre are written in one call.
    EXPECT_TRUE(Write_Order_Planned_Timing(1, 500, 25, 9, QStringLiteral("G")));
    EXPECT_EQ(Read_Order(1, 500)->freq, 25);
    EXPECT_EQ(Read_Order(1, 500)->reqPlant, 9);
    EXPECT_EQ(Read_Order(1, 500)->updateCenter, "G");

    EXPECT_TRUE(Mark_Order_Shared(1, 500, DateTime(46002.0)));
    EXPECT_EQ(Read_Order(1, 500)->updateCenter, "G");
    EXPECT_DOUBLE_EQ(Read_Order(1, 500)->reqDate.days(), 46002.0);

    EXPECT_TRUE(Set_Order_Update_Centre(1, 500, QLatin1Char('F')));
    EXPECT_EQ(Read_Order(1, 500)->updateCenter, "F");

    // Every value must still be the one from `order`. A writer that matched the plant without the
    // number would show up here.
    const OrderRow other = *Read_Order(1, 501);
    EXPECT_DOUBLE_EQ(other.currQnt, 30);
    EXPECT_DOUBLE_EQ(other.reqDate.days(), 46000.25);
    EXPECT_EQ(other.freq, 10);
    EXPECT_EQ(other.reqPlant, 4);
    EXPECT_EQ(other.updateCenter, "F");

    // No row matches order 999, so each writer reports false and creates nothing the caller could
    // mistake for success.
    EXPECT_FALSE(Write_Order_Supply(1, 999, 1, DateTime(46000.0)));
    EXPECT_FALSE(Write_Order_Planned_Timing(1, 999, 1, 1, QStringLiteral("G")));
    EXPECT_FALSE(Mark_Order_Shared(1, 999, DateTime(46000.0)));
    EXPECT_FALSE(Set_Order_Update_Centre(1, 999, QLatin1Char('G')));
}

// The marks F and G turn into T and report true. An order already at T reports false, so a caller
// can tell that this call did not do the marking, and an order with no mark at all is left without
// one.
TEST_P(LoadRequestWritesTest, AnOrderIsMarkedSentOnlyFromAnEarlierMark) {
    struct Case {
        QString mark;
        bool marked;
        QString after;
    } cases[] = {{QStringLiteral("F"), true, QStringLiteral("T")},
                 {QStringLiteral("G"), true, QStringLiteral("T")},
                 {QStringLiteral("T"), false, QStringLiteral("T")},
                 {QString(), false, QString()}};
    int number = 500;
    for (const Case& c : cases) {
        order(1, number, c.mark);
        EXPECT_EQ(Mark_Order_Sent(1, number), c.marked) << c.mark.toStdString();
        // Qt treats a null and an empty QString as equal, so the last case accepts either form for
        // a missing mark.
        EXPECT_EQ(Read_Order(1, number)->updateCenter, c.after) << c.mark.toStdString();
        ++number;
    }
    EXPECT_FALSE(Mark_Order_Sent(1, 999));
}

// What the office form, the plant's automatic dispatch and a docket entered by hand write of a request:
// each kind of write from a typed row whose every member holds a value of its own, read back column by
// column. A column the kind does not name stays NULL on a new request and as it was on a changed one.
class LoadRequestRowWritesTest : public DbTest {};

// Each case writes the same typed row through one kind of write and compares the whole stored row,
// so a column written too much is caught as well as one forgotten. The expected columns come from
// the lists below.
TEST_P(LoadRequestRowWritesTest, EachKindWritesItsOwnColumns) {
    const QString table = QStringLiteral("XQ_SHD_TEMP");
    const SqlRow values = Distinct_Row_Values(table, 3);
    // The values are stored directly and read back once to get a typed row with its members
    // filled. This stored copy is only a means to that and is deleted before the first case runs.
    Insert_Sql_Row(table, values);
    const std::optional<LoadRequestRow> read = Read_Load_Request(30, 31);
    ASSERT_TRUE(read);
    const LoadRequestRow row = *read;
    // What a change finds: other values under the same key, no docket built.
    SqlRow before = Distinct_Row_Values(table, 4);
    // The key must be 30/31 for the update to find the row, and the flag must be 'F' because an
    // update is refused for a request whose docket was built.
    for (auto& [column, value] : before)
        if (column == QLatin1String("SDT_DISPATCHER"))
            value = 30;
        else if (column == QLatin1String("SDT_DATE"))
            value = 31;
        else if (column == QLatin1String("SDT_SHD_CREATED"))
            value = QStringLiteral("F");

    // What the plant fills in later: no new request writes it.
    const QStringList plantLater{"SDT_PROD_UNIT",   "SDT_ERR_CODE",         "SDT_DISCHARGE_TYPE",
                                 "SDT_MSG_TEXT",    "SDT_FICTIVE",          "SDT_TRAILER_NO",
                                 "SDT_FIXED_PRICE", "SDT_FIXED_TRANS_PRICE"};
    // These are left out only when a docket entered by hand is staged, on top of the columns in
    // `plantLater`. The office and automatic inserts do write them.
    const QStringList notStaged{"SDT_DEST_NUM",          "SDT_ORDER_SUPP_QNT",        "SDT_ITEM_PROD",
                                "SDT_TRIM_WATER",        "SDT_PROD_TRIM_WATER_RATIO", "SDT_RET_PLANT_NUM",
                                "SDT_ELEMENT",           "SDT_SCHDLD_LEAVE_PLANT",    "SDT_SCHDLD_ON_SITE",
                                "SDT_SCHDLD_START_POUR", "SDT_SCHDLD_END_POUR",       "SDT_SCHDLD_LEAVE_SITE",
                                "SDT_SCHDLD_RETURN"};
    // Both kinds of change write these. A produced request adds three more columns in its case
    // below, and whatever is in neither list must keep the value from `before`.
    const QStringList entered{"SDT_TRUCK_NO",          "SDT_DRIVER_CODE",
                              "SDT_DRIVER_NAME",       "SDT_TRANSPORT",
                              "SDT_REQ_DATE",          "SDT_SCHDLD_LEAVE_PLANT",
                              "SDT_BATCH_BOOK",        "SDT_EXTERNAL_SUPP",
                              "SDT_ELEMENT",           "SDT_TRIM_WATER",
                              "SDT_ADD_WATER_ON_SITE", "SDT_RET_SHD_PLANT",
                              "SDT_RET_SHD_NO",        "SDT_RET_QNT",
                              "SDT_REQ_PLANT",         "SDT_QNT",
                              "SDT_RET_PLANT_NUM",     "SDT_REMARK",
                              "SDT_SCHDLD_ON_SITE",    "SDT_SCHDLD_START_POUR",
                              "SDT_SCHDLD_END_POUR",   "SDT_SCHDLD_LEAVE_SITE",
                              "SDT_SCHDLD_RETURN",     "SDT_TRANSPORTER",
                              "SDT_TRUCK_ID",          "SDT_REQ_BATCH_TERMINAL",
                              "SDT_SHD_PLANT",         "SDT_SHD_NUM",
                              "SDT_SHD_CREATED"};
    // The expected columns are derived from all the table values minus the exceptions. A column
    // that joins those values is thus expected in the inserts until it is written or named in one
    // of the lists.
    const auto allBut = [&](const QStringList& left) {
        QStringList columns;
        for (const auto& [column, value] : values)
            if (!left.contains(column))
                columns << column;
        return columns;
    };
    const struct {
        const char* name;
        // The inserts return 1 through the comma operator, so inserts and updates can share the
        // check for one row written.
        std::function<int()> write;
        QStringList columns; // written from the row
        SqlRow fixed;        // written whatever the row holds
        bool update;
    } cases[] = {
        {"entered on the office form",
         [&] { return Insert_Load_Request(LoadRequestKind::Office, row), 1; },
         allBut(plantLater),
         {},
         false},
        {"made by the plant for a due order",
         [&] { return Insert_Load_Request(LoadRequestKind::Automatic, row), 1; },
         allBut(plantLater),
         {},
         false},
        {"staged for a docket entered by hand",
         [&] { return Insert_Load_Request(LoadRequestKind::ManualStaging, row), 1; },
         allBut(plantLater + notStaged),
         {{"SDT_SHD_CREATED", "*"}},
         false},
        {"changed on the office form, produced by the plant",
         [&] { return Update_Load_Request_Unless_Docketed(LoadRequestChange::Produced, row); },
         entered + QStringList{"SDT_ITEM_PROD", "SDT_QNT_PROD", "SDT_BATCHER"},
         {},
         true},
        {"changed on the office form, an external supplier's",
         [&] { return Update_Load_Request_Unless_Docketed(LoadRequestChange::External, row); },
         entered,
         {},
         true},
    };
    // Every case uses the same key, so the table is emptied first. Only the updates get a row to
    // change.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_SHD_TEMP");
        if (c.update)
            Insert_Sql_Row(table, before);
        EXPECT_EQ(c.write(), 1);
        // The order matters for the staged docket: SDT_SHD_CREATED is also among its columns, and
        // the fixed "*" has to come ahead of the row's own value.
        SqlRow written = c.fixed; // the first of a column's values counts
        for (const QString& column : c.columns)
            written << qMakePair(column, Row_Value(values, column));
        // The last argument says what the unnamed columns must hold: the earlier values after a
        // change, or NULL after an insert.
        Expect_Stored_Row(table, {{"SDT_DISPATCHER", 30}, {"SDT_DATE", 31}}, written,
                          c.update ? before : SqlRow{});
        // One row in total means that an update did not add a second request beside the one it
        // changed.
        EXPECT_EQ(scalar("select count(*) from XQ_SHD_TEMP").toInt(), 1);
    }
}

// A TEST_P suite runs nothing until it is instantiated, so each fixture needs its own line here.
SOVRANE_DB_TEST(LoadRequestWritesTest);
SOVRANE_DB_TEST(LoadRequestRowWritesTest);

} // namespace load_request_writes_test
