// Automatic dispatch on the test plant: which due orders get a load, with which truck, for which plant,
// and what the written request, its additions and the order's supply queue hold.

#include "core/app/app_load.h"
#include "core/db/db_statements.h"
#include "core/money/customer_debt.h"
#include "orders/requests/load_request_save.h"
#include "plant/auto_dispatch.h"
#include "testsupport/plant_fixture.h"

#include <QStringList>

namespace auto_dispatch_test {

// Seventeen significant digits bring a double back unchanged from its text, so a time pasted into
// a statement keeps its value. With six digits a day number such as 46000.123 would become
// 46000.1, about 33 minutes off.
QString num(double value) {
    return QString::number(value, 'g', 17);
}

// Each test sets the rows it needs, runs Auto_Dispatch and reads the tables back through loads(),
// request() and queue(). The helpers hold no state of their own, so what a pass sees is what the
// database holds at that moment.
class AutoDispatch : public PlantTest {
protected:
    static constexpr int kOtherOrder = 502;

    void SetUp() override {
        PlantTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // the statements below would still run on whatever rows it left.
        if (HasFatalFailure())
            return;
        // The fixture's loads would keep both trucks busy; the order is due now, supplied without a
        // frequency, in mode 'A'.
        exec("delete from XQ_SHD_TEMP");
        // No where clause: every order in the table changes. A current quantity of 30 is well
        // above a truck's 10, so it is the truck that sets the size of a load unless a test lowers
        // the quantity.
        exec(QStringLiteral(
            "update XQ_ORDERS set COR_AUTO_DISPATCH_MODE = 'A', COR_CURR_QNT = 30, COR_FREQ = 0"));
        // Two minutes ahead counts as due; the case with six minutes in WhichOrdersGetALoad lies
        // beyond the limit.
        exec(QStringLiteral("update XQ_ACTIVE_ORDER set ACO_NEXT_SUPP_REQ = %1")
                 .arg(num(minutesFromNow(2).days())));
    }

    // A second order of the plant with its queue row, due now, in the mode given.
    void putOtherOrder(const QString& mode, int reqPlant = kPlant) {
        // Frequency 0 keeps the queue row where it is after a dispatch, so a later pass finds this
        // order due again. The same item is sold and produced, so no conversion of quantities
        // comes in.
        Insert_Row("XQ_ORDERS",
                   {"COR_PLANT", "COR_NUMBER", "COR_DISPATCHER", "COR_REQ_DATE", "COR_FREQ", "COR_PRIORITY",
                    "COR_CUST_CODE", "COR_SITE", "COR_DESTINATION", "COR_ITEM", "COR_PROD_ITEM", "COR_QNT",
                    "COR_QNT_SUPP", "COR_CURR_QNT", "COR_STATUS", "COR_ACTIVE", "COR_AUTO_DISPATCH_MODE",
                    "COR_REQ_PLANT", "COR_WALKIN_BRANCH"},
                   {kPlant, kOtherOrder, kDispatcher, minutesFromNow(40).days(), 0, 5, kCustomer, kSite,
                    kDestination, kItem, kItem, 20.0, 0.0, 20.0, 10, "T", mode, reqPlant, 0});
        // Sorted after the fixture's order.
        Insert_Row("XQ_ACTIVE_ORDER",
                   {"ACO_PLANT", "ACO_NUMBER", "ACO_DISPATCHER", "ACO_REQ_DATE", "ACO_REQ_PLANT",
                    "ACO_NEXT_SUPP_REQ", "ACO_CALC_PRIORITY", "ACO_ACTIVE"},
                   {kPlant, kOtherOrder, kDispatcher, minutesFromNow(40).days(), reqPlant,
                    minutesFromNow(3).days(), Calc_Order_Priority(5, minutesFromNow(90)), "T"});
    }
    // A waiting load of no truck of ours and no order of ours, at the plant.
    void putWaitingLoad(int number, double qnt, int dueMinutes) {
        // The number goes into SDT_DATE, the column that holds request numbers. Order 999 keeps
        // the row out of loads(), and truck 77-777 keeps the fixture's trucks free, so the row
        // weighs on the plant's room alone.
        Insert_Row("XQ_SHD_TEMP",
                   {"SDT_DISPATCHER", "SDT_DATE", "SDT_REQ_PLANT", "SDT_PHYSICAL_NUM", "SDT_REQ_DATE",
                    "SDT_ORDER_PLANT", "SDT_ORDER_NO", "SDT_QNT", "SDT_QNT_PROD", "SDT_TRUCK_NO",
                    "SDT_STATUS"},
                   {kDispatcher, number, kPlant, 0, minutesFromNow(dueMinutes).days(), kPlant, 999, qnt, qnt,
                    "77-777", 0});
    }
    // The plant is a parameter so that a test can plan a load at another plant than the queue
    // row's. The plant in the result then tells which of the two was used.
    void putPlannedLoad(int truckId, int plant) {
        Insert_Row(
            "XQ_SCHDLD_LOAD_REQ",
            {"SLR_ORDER_PLANT", "SLR_ORDER_NUM", "SLR_REC_ID", "SLR_SCHDLD_PLANT", "SLR_SCHDLD_TRUCK_ID",
             "SLR_SCHDLD_START_LOAD", "SLR_SCHDLD_ARRIVE_ON_SITE", "SLR_SPACING_TO_NEXT"},
            {kPlant, kOrder, 1, plant, truckId, minutesFromNow(2).days(), minutesFromNow(40).days(), 0});
    }
    // The loads written for the order, as "truck:plant:quantity", in request number order.
    QStringList loads(int order = kOrder) {
        QStringList out;
        // SDT_QNT_PROD is the produced quantity, not the sold one. Rows a test inserted itself for
        // the order are listed too; one without a truck id shows as truck 0.
        auto q = Open_Sql(QStringLiteral("select SDT_TRUCK_ID, SDT_REQ_PLANT, SDT_QNT_PROD from XQ_SHD_TEMP"
                                         " where SDT_ORDER_NO = :N order by SDT_DATE"),
                          {{"N", order}});
        for (q->First(); !q->Eof(); q->Next())
            out << QStringLiteral("%1:%2:%3")
                       .arg(q->Fields(0).AsInteger())
                       .arg(q->Fields(1).AsInteger())
                       .arg(q->Fields(2).AsFloat());
        return out;
    }
    // Meant for a single load of the fixture's order, since nothing here chooses between several
    // rows. The column name is put into the text because SQL cannot bind a name as a parameter.
    QVariant request(const char* column) {
        return scalar(QStringLiteral("select %1 from XQ_SHD_TEMP where SDT_ORDER_NO = %2")
                          .arg(QLatin1String(column))
                          .arg(kOrder));
    }
    // Reads the row afresh on each call, so a value needed from before a pass must be fetched
    // before Auto_Dispatch runs.
    QVariant queue(const char* column) {
        return scalar(QStringLiteral("select %1 from XQ_ACTIVE_ORDER where ACO_NUMBER = %2")
                          .arg(QLatin1String(column))
                          .arg(kOrder));
    }
    // The number expected of the first load when none has been taken for this moment. It follows
    // the current plant time, so a test that moves the clock must keep the earlier number instead
    // of calling this again.
    static int firstNumber() { return int(Date_Time_Stamp_Number(1000000, plantNow().days())); }
};

// The expected loads are the order's whole list after the pass, including rows that the setup
// statements inserted.
struct StateCase {
    const char* name;
    QStringList setup; // statements run before the pass
    QStringList loads; // of the fixture's order
};

// One pass per case, all on the same database. The whole list is compared, so a load too many
// fails as well as a missing one.
TEST_P(AutoDispatch, WhichOrdersGetALoad) {
    const QStringList none;
    // Truck 101 at plant 7 with 10, the truck's full quantity, as the order's current 30 does not
    // limit it.
    const QStringList first{"101:7:10"};
    // For the mode A size limit, 7.5 gives 7 + 1 = 8 and a truck of 8 is not below it, while 8
    // gives 8 + 1 = 9 and the same truck goes. Plate 11-101 belongs to truck 101, which is how the
    // waiting load of order 999 makes that truck busy. In the last case the 8 already waiting
    // reach the current 8, so only the inserted row is listed, with truck 0.
    const std::vector<StateCase> cases = {
        {"a due order of mode A takes the truck back first", {}, first},
        {"no free truck: nothing is written", {"update XQ_TRC_WORK_PLAN set TWP_STATUS = 1"}, none},
        {"mode N", {"update XQ_ORDERS set COR_AUTO_DISPATCH_MODE = 'N'"}, none},
        {"empty mode", {"update XQ_ORDERS set COR_AUTO_DISPATCH_MODE = ''"}, none},
        {"another letter", {"update XQ_ORDERS set COR_AUTO_DISPATCH_MODE = 'X'"}, none},
        {"no current quantity", {"update XQ_ORDERS set COR_CURR_QNT = 0"}, none},
        {"next load more than five minutes ahead",
         {QStringLiteral("update XQ_ACTIVE_ORDER set ACO_NEXT_SUPP_REQ = %1")
              .arg(num(minutesFromNow(6).days()))},
         none},
        {"a waiting row that is due is dispatched all the same",
         {"update XQ_ACTIVE_ORDER set ACO_ACTIVE = 'F'"},
         first},
        {"a closed row is not dispatched", {"update XQ_ACTIVE_ORDER set ACO_ACTIVE = 'C'"}, none},
        {"trucks at another plant", {"update XQ_TRC_WORK_PLAN set TWP_PLANT = 8"}, none},
        {"a truck only planned for a day is not at the plant",
         {"update XQ_TRC_WORK_PLAN set TWP_SERIAL = TWP_SERIAL + 46000"},
         none},
        {"the first truck busy with a waiting load: the second goes",
         {QStringLiteral(
              "insert into XQ_SHD_TEMP (SDT_DISPATCHER, SDT_DATE, SDT_REQ_PLANT, SDT_PHYSICAL_NUM,"
              " SDT_REQ_DATE, SDT_ORDER_PLANT, SDT_ORDER_NO, SDT_QNT_PROD, SDT_TRUCK_NO, SDT_STATUS)"
              " values (1, 1, 7, 0, %1, 7, 999, 8, '11-101', 1)")
              .arg(num(minutesFromNow(10).days()))},
         {"102:7:10"}},
        {"mode A takes a truck linked to this order",
         {QStringLiteral("update XQ_TRC_WORK_PLAN set TWP_ORDER_PLANT = 7, TWP_ORDER_NUMBER = %1")
              .arg(kOrder)},
         first},
        {"mode A skips a truck linked to another order",
         {"update XQ_TRC_WORK_PLAN set TWP_ORDER_PLANT = 7, TWP_ORDER_NUMBER = 999 where TWP_TRUCK_ID = 101"},
         {"102:7:10"}},
        {"mode A: a truck of 8 is not below the whole of 7.5 plus one",
         {"update XQ_TRUCKS set TRU_NET_QNT = 8", "update XQ_ORDERS set COR_CURR_QNT = 7.5"},
         none},
        {"mode A: a truck of 8 for a current quantity of 8",
         {"update XQ_TRUCKS set TRU_NET_QNT = 8", "update XQ_ORDERS set COR_CURR_QNT = 8"},
         {"101:7:8"}},
        {"the order's waiting loads reach its current quantity",
         {"update XQ_ORDERS set COR_CURR_QNT = 8",
          QStringLiteral(
              "insert into XQ_SHD_TEMP (SDT_DISPATCHER, SDT_DATE, SDT_REQ_PLANT, SDT_PHYSICAL_NUM,"
              " SDT_REQ_DATE, SDT_ORDER_PLANT, SDT_ORDER_NO, SDT_QNT_PROD, SDT_TRUCK_NO, SDT_STATUS)"
              " values (1, 1, 7, 0, %1, 7, %2, 8, '99-999', 0)")
              .arg(num(minutesFromNow(90).days()))
              .arg(kOrder)},
         {"0:7:8"}},
    };
    // Has to put back every column that a setup above changes, or one case would leak into the
    // next. A new case that touches another column needs that column added here.
    const QStringList restore{
        "update XQ_TRC_WORK_PLAN set TWP_STATUS = 0, TWP_PLANT = 7, TWP_SERIAL = 0,"
        " TWP_ORDER_PLANT = 0, TWP_ORDER_NUMBER = 0",
        "update XQ_ORDERS set COR_AUTO_DISPATCH_MODE = 'A', COR_CURR_QNT = 30",
        QStringLiteral("update XQ_ACTIVE_ORDER set ACO_ACTIVE = 'T', ACO_NEXT_SUPP_REQ = %1")
            .arg(num(minutesFromNow(2).days())),
        "update XQ_TRUCKS set TRU_NET_QNT = 10"};
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& statement : c.setup)
            exec(statement);
        Auto_Dispatch(kDispatcher);
        // A plain expectation, not an assertion, so that after a mismatch the clean-up below still
        // runs and the remaining cases start from the right state.
        EXPECT_EQ(loads(), c.loads);
        // Loads left behind would keep their trucks busy and count towards the order's current
        // quantity in the next case.
        exec("delete from XQ_SHD_TEMP");
        for (const QString& statement : restore)
            exec(statement);
    }
}

TEST_P(AutoDispatch, PlantLoadCheck) {
    // Five units of 8 an hour: 10 a quarter hour.
    exec("update XQ_BATCH_UNITS set BTU_PROD_QNT_PER_HOUR = 8");
    struct Case {
        const char* name;
        double waiting;
        int dueMinutes;
        bool dispatched;
    };
    // Only what already waits is measured, not the new load: 9.5 is below 10, so a further 10 may
    // go. At exactly 10 there is no room. The window of 14.4 minutes is 0.01 of a day; 10 minutes
    // are about 0.0069 and count, 15 are about 0.0104 and do not.
    const Case cases[] = {
        {"9.5 waiting leaves room", 9.5, 10, true},
        {"10 waiting fill the quarter hour", 10, 10, false},
        {"10 waiting due after 14.4 minutes do not count", 10, 15, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putWaitingLoad(1, c.waiting, c.dueMinutes);
        Auto_Dispatch(kDispatcher);
        // The waiting row belongs to order 999, so the size counts just what the pass wrote for
        // the fixture's order.
        EXPECT_EQ(loads().size(), c.dispatched ? 1 : 0);
        exec("delete from XQ_SHD_TEMP");
    }
    // The last round emptied the waiting loads, so the refusal here comes from the missing units
    // and not from a full quarter hour.
    exec("delete from XQ_BATCH_UNITS");
    Auto_Dispatch(kDispatcher);
    EXPECT_TRUE(loads().isEmpty()) << "a plant without units has no room";
}

// Mode S tries the truck of the planned load, then a truck linked to the order, and otherwise
// sends nothing; a merely free truck is not enough.
TEST_P(AutoDispatch, ScheduledModeTakesThePlannedTruck) {
    // Set once for the whole test. The clean-up at the end of each round leaves the mode alone, so
    // a case must not change it.
    exec("update XQ_ORDERS set COR_AUTO_DISPATCH_MODE = 'S'");
    const QString linkFirst =
        QStringLiteral(
            "update XQ_TRC_WORK_PLAN set TWP_ORDER_PLANT = 7, TWP_ORDER_NUMBER = %1 where TWP_TRUCK_ID = 101")
            .arg(kOrder);
    struct Case {
        const char* name;
        bool planned;
        QStringList setup;
        QStringList loads;
    };
    // Truck 101 is the one mode A would take, so 102 in the first case shows the plan at work.
    // When the linked truck steps in for the planned one, the load stays at the plan's plant 9;
    // plant 7 comes from the queue row and is used only without a plan. With a current quantity of
    // 6 the truck of 10 still goes, with 6, where mode A would refuse it because 10 is not below 6
    // + 1.
    const std::vector<Case> cases = {
        {"the planned truck, though another came back first", true, {}, {"102:9:10"}},
        {"planned truck busy: a truck linked to the order",
         true,
         {"update XQ_TRC_WORK_PLAN set TWP_STATUS = 1 where TWP_TRUCK_ID = 102", linkFirst},
         {"101:9:10"}},
        {"planned truck at another plant: a truck linked to the order",
         true,
         {"update XQ_TRC_WORK_PLAN set TWP_PLANT = 8 where TWP_TRUCK_ID = 102", linkFirst},
         {"101:9:10"}},
        {"planned truck busy and no truck linked: nothing",
         true,
         {"update XQ_TRC_WORK_PLAN set TWP_STATUS = 1 where TWP_TRUCK_ID = 102"},
         {}},
        {"no planned load: a truck linked to the order, at the queue's plant",
         false,
         {linkFirst},
         {"101:7:10"}},
        {"no planned load and no truck linked: nothing", false, {}, {}},
        {"the linked truck's load is cut to the current quantity",
         false,
         {linkFirst, "update XQ_ORDERS set COR_CURR_QNT = 6"},
         {"101:7:6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.planned)
            putPlannedLoad(102, 9);
        for (const QString& s : c.setup)
            exec(s);
        Auto_Dispatch(kDispatcher);
        EXPECT_EQ(loads(), c.loads);
        exec("delete from XQ_SHD_TEMP");
        // The planned load must go too, or the cases without a plan would find the one from the
        // round before.
        exec("delete from XQ_SCHDLD_LOAD_REQ");
        exec("update XQ_TRC_WORK_PLAN set TWP_STATUS = 0, TWP_PLANT = 7, TWP_ORDER_PLANT = 0, "
             "TWP_ORDER_NUMBER = 0");
        exec("update XQ_ORDERS set COR_CURR_QNT = 30");
    }
}

TEST_P(AutoDispatch, OnePassServesOrdersInTurn) {
    // The fixture's order loads at the plant of its planned load; the second order at its queue's plant.
    exec("update XQ_ORDERS set COR_AUTO_DISPATCH_MODE = 'S'");
    putPlannedLoad(102, 9);
    // Added after the update to mode S, which has no where clause and would have changed this
    // order as well.
    putOtherOrder("A");
    Auto_Dispatch(kDispatcher);
    EXPECT_EQ(loads(), QStringList{"102:9:10"});
    EXPECT_EQ(loads(kOtherOrder), QStringList{"101:7:10"});
    // The numbers follow the order of service: the fixture's order sorts first and gets the first
    // number, the second order the one after it.
    EXPECT_EQ(scalar(QStringLiteral("select SDT_DATE from XQ_SHD_TEMP where SDT_ORDER_NO = %1").arg(kOrder))
                  .toInt(),
              firstNumber());
    EXPECT_EQ(
        scalar(QStringLiteral("select SDT_DATE from XQ_SHD_TEMP where SDT_ORDER_NO = %1").arg(kOtherOrder))
            .toInt(),
        firstNumber() + 1);

    // With one truck left free, the truck sent for the first order is busy for the second.
    exec("delete from XQ_SHD_TEMP");
    exec("delete from XQ_SCHDLD_LOAD_REQ");
    // Both orders are in mode A from here on, competing for truck 101 alone.
    exec("update XQ_ORDERS set COR_AUTO_DISPATCH_MODE = 'A'");
    exec("update XQ_TRC_WORK_PLAN set TWP_STATUS = 1 where TWP_TRUCK_ID = 102");
    Auto_Dispatch(kDispatcher);
    EXPECT_EQ(loads(), QStringList{"101:7:10"});
    // The second order is due and has a quantity left; it gets nothing because the load just
    // written for the first order already makes truck 101 busy within the same pass.
    EXPECT_TRUE(loads(kOtherOrder).isEmpty());
}

// Each load of a pass reserves its number: an office's request saved a moment before the pass, the
// pass's own loads and the next pass's never meet on one number, however many loads a pass writes.
TEST_P(AutoDispatch, RequestNumbersAreReservedLoadByLoad) {
    putOtherOrder("A");
    const int office = Next_Load_Request_Number(kDispatcher);
    EXPECT_EQ(office, firstNumber());
    // The office's row is at another plant and names neither truck nor order, so it takes up a
    // number and nothing else.
    Insert_Row("XQ_SHD_TEMP", {"SDT_DISPATCHER", "SDT_DATE", "SDT_REQ_PLANT", "SDT_PHYSICAL_NUM"},
               {kDispatcher, office, kPlant + 50, 0});
    Auto_Dispatch(kDispatcher);
    EXPECT_EQ(request("SDT_DATE").toInt(), office + 1);
    EXPECT_EQ(
        scalar(QStringLiteral("select SDT_DATE from XQ_SHD_TEMP where SDT_ORDER_NO = %1").arg(kOtherOrder))
            .toInt(),
        office + 2);

    // The next pass a tick later, its stamp not yet past the numbers taken: its load takes the next.
    clock->set(plantNow().toQDateTime().addMSecs(90));
    // Frees the second order's truck and takes its row, number office + 2, out of the table. The
    // load below must still get office + 3, so a number once reserved is not given out again even
    // when its row is gone.
    exec(QStringLiteral("delete from XQ_SHD_TEMP where SDT_ORDER_NO = %1").arg(kOtherOrder));
    // An empty mode takes the fixture's order out of the pass, which leaves the second order as
    // the only one to be served.
    exec(
        QStringLiteral("update XQ_ORDERS set COR_AUTO_DISPATCH_MODE = '' where COR_NUMBER = %1").arg(kOrder));
    Auto_Dispatch(kDispatcher);
    EXPECT_EQ(
        scalar(QStringLiteral("select SDT_DATE from XQ_SHD_TEMP where SDT_ORDER_NO = %1").arg(kOtherOrder))
            .toInt(),
        office + 3);
}

TEST_P(AutoDispatch, TheWrittenRequest) {
    // Values other than zero, so that a column the pass failed to copy would show up in the checks
    // below.
    exec("update XQ_ORDERS set COR_REQ_PLANT = 7, COR_ELEMENT = 3, COR_TRIM_WATER = 1.5, COR_QNT_SUPP = 4");
    // The additions go in with codes 3, 1 and 2. The query at the end sorts by code, so the order
    // of insertion does not matter to the result.
    Insert_Row("XQ_ORD_ADDITION",
               {"CORA_PLANT", "CORA_NUMBER", "CORA_CODE", "CORA_ITEM", "CORA_QNT", "CORA_EXPLAIN"},
               {kPlant, kOrder, 3, "FIB", 2.0, "fibres"});
    Insert_Row("XQ_ORD_ADDITION",
               {"CORA_PLANT", "CORA_NUMBER", "CORA_CODE", "CORA_ITEM", "CORA_QNT", "CORA_EXPLAIN"},
               {kPlant, kOrder, 1, "PUMP", 1.0, "pump"});
    Insert_Row("XQ_ORD_ADDITION",
               {"CORA_PLANT", "CORA_NUMBER", "CORA_CODE", "CORA_ITEM", "CORA_QNT", "CORA_EXPLAIN"},
               {kPlant, kOrder, 2, "ACC", 0.5, QString()});
    // Taken before the pass, because a dispatch can move the queue row and the request must carry
    // the times that were valid when it was written.
    const double nextSupply = queue("ACO_NEXT_SUPP_REQ").toDouble();
    const double arrival = queue("ACO_REQ_DATE").toDouble();
    Auto_Dispatch(kDispatcher);

    // Stops the test here, as the checks below read single values of the one request and mean
    // nothing without it.
    ASSERT_EQ(loads().size(), 1);
    EXPECT_EQ(request("SDT_DATE").toInt(), firstNumber());
    EXPECT_EQ(request("SDT_STATUS").toInt(), 0);
    EXPECT_EQ(request("SDT_REQ_BATCH_TERMINAL").toInt(), 0);
    EXPECT_EQ(request("SDT_DISP_EMP_CODE").toInt(), -kDispatcher);
    EXPECT_EQ(request("SDT_PHYSICAL_NUM").toInt(), 0);
    EXPECT_EQ(request("SDT_TRANSPORT").toString(), "T");
    EXPECT_EQ(request("SDT_SHD_CREATED").toString(), "T");
    EXPECT_EQ(request("SDT_SHD_NUM").toInt(), 0);
    EXPECT_EQ(request("SDT_TRUCK_NO").toString(), "11-101");
    EXPECT_EQ(request("SDT_DRIVER_NAME").toString(), "Dan Levi");
    EXPECT_EQ(request("SDT_RET_PLANT_NUM").toInt(), kPlant);
    EXPECT_EQ(request("SDT_ELEMENT").toInt(), 3);
    EXPECT_DOUBLE_EQ(request("SDT_TRIM_WATER").toDouble(), 1.5);
    // The quantity supplied before this load; its own 10 are not added to the 4.
    EXPECT_DOUBLE_EQ(request("SDT_ORDER_SUPP_QNT").toDouble(), 4);
    EXPECT_DOUBLE_EQ(request("SDT_QNT").toDouble(), 10);
    EXPECT_DOUBLE_EQ(request("SDT_REQ_DATE").toDouble(), nextSupply);
    // The time at the site is the order's, as the office's form writes it.
    EXPECT_DOUBLE_EQ(request("SDT_SCHDLD_ON_SITE").toDouble(), arrival);
    EXPECT_DOUBLE_EQ(request("SDT_SCHDLD_START_POUR").toDouble(), arrival);
    // Batching, loading and cleaning come before the truck leaves; pouring, washing and the way back
    // follow one another.
    EXPECT_GT(request("SDT_SCHDLD_LEAVE_PLANT").toDouble(), nextSupply);
    // Equal times are allowed, so a step that takes no time passes; only the sequence is checked,
    // not the durations.
    EXPECT_GE(request("SDT_SCHDLD_END_POUR").toDouble(), arrival);
    EXPECT_GE(request("SDT_SCHDLD_LEAVE_SITE").toDouble(), request("SDT_SCHDLD_END_POUR").toDouble());
    EXPECT_GE(request("SDT_SCHDLD_RETURN").toDouble(), request("SDT_SCHDLD_LEAVE_SITE").toDouble());

    QStringList additions;
    // SDAT_DATETIME holds the request number, which together with the dispatcher ties an addition
    // to its request.
    auto q = Open_Sql(QStringLiteral("select SDAT_TYPE, SDAT_CODE, SDAT_ITEM, SDAT_QNT, SDAT_MANUAL from"
                                     " XQ_SHDT_ADDITION where SDAT_DISPATCHER = :D and SDAT_DATETIME = :N"
                                     " order by SDAT_CODE"),
                      {{"D", kDispatcher}, {"N", firstNumber()}});
    for (q->First(); !q->Eof(); q->Next())
        additions << QStringLiteral("%1%2 %3 %4 %5")
                         .arg(q->Fields(0).AsString())
                         .arg(q->Fields(1).AsInteger())
                         .arg(q->Fields(2).AsString())
                         .arg(q->Fields(3).AsFloat())
                         .arg(q->Fields(4).AsInteger());
    // The list stands in parentheses because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(additions, (QStringList{"C1 PUMP 1 0", "C2 ACC 0.5 0", "C3 FIB 2 0"}));
}

TEST_P(AutoDispatch, SaleAndProductionQuantities) {
    struct Case {
        const char* name;
        const char* prodItem;
        double currQnt;
        double truck;
        double sale, prod;
    };
    // For B30P the order's 20 sold for 8 produced give a factor of 2.5. A truck of 7 gives 7 x 2.5
    // = 17.5. A truck of 6.95 gives 17.375, which goes down to 17.25, and 17.25 / 2.5 = 6.9 is
    // then produced. Where the item sold is the one produced, the factor is not applied although
    // the same 20 and 8 are set.
    const Case cases[] = {
        {"sold as produced", "B30", 30, 7, 7, 7},
        {"cut to the current quantity", "B30", 5, 7, 5, 5},
        {"another unit: 20 sold for 8 produced", "B30P", 30, 7, 17.5, 7.0},
        {"the sale quantity goes down to a quarter", "B30P", 30, 6.95, 17.25, 6.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DueOrder o;
        o.item = "B30";
        o.prodItem = c.prodItem;
        o.qnt = 20;
        o.prodQty = 8;
        o.currQnt = c.currQnt;
        const LoadQuantities q = Auto_Load_Quantities(o, c.truck);
        EXPECT_DOUBLE_EQ(q.sale, c.sale);
        // The produced quantity is worked back from the sale quantity, and a value such as 6.9 has
        // no exact binary form, hence the small tolerance.
        EXPECT_NEAR(q.prod, c.prod, 1e-9);
    }
    // Through the pass, into the request.
    exec("update XQ_ORDERS set COR_PROD_ITEM = 'B30P', COR_QNT = 20, COR_PROD_QTY = 8");
    // The truck of 7 repeats the third case above, so the request must show the same 17.5 sold and
    // 7 produced.
    exec("update XQ_TRUCKS set TRU_NET_QNT = 7");
    Auto_Dispatch(kDispatcher);
    EXPECT_DOUBLE_EQ(request("SDT_QNT").toDouble(), 17.5);
    EXPECT_DOUBLE_EQ(request("SDT_QNT_PROD").toDouble(), 7);
    EXPECT_EQ(request("SDT_ITEM_PROD").toString(), "B30P");
}

TEST_P(AutoDispatch, FrequencyMovesTheSupplyQueue) {
    // A copy of the queue values from before the pass, to be compared as a whole afterwards.
    const QVariantList before{queue("ACO_NEXT_SUPP_REQ"), queue("ACO_REQ_DATE"), queue("ACO_LAST_SUPP"),
                              queue("ACO_CALC_PRIORITY"), queue("ACO_REQ_PLANT")};
    Auto_Dispatch(kDispatcher);
    ASSERT_EQ(loads().size(), 1);
    const QVariantList after{queue("ACO_NEXT_SUPP_REQ"), queue("ACO_REQ_DATE"), queue("ACO_LAST_SUPP"),
                             queue("ACO_CALC_PRIORITY"), queue("ACO_REQ_PLANT")};
    EXPECT_EQ(after, before) << "an order without a frequency keeps its queue row";

    // Clears the first pass's load, so that the count below proves the second pass wrote one.
    exec("delete from XQ_SHD_TEMP");
    exec("update XQ_ORDERS set COR_FREQ = 20");
    // The first pass left the queue row alone, so the load still starts at the time SetUp gave it.
    const DateTime start = minutesFromNow(2);
    Auto_Dispatch(kDispatcher);
    ASSERT_EQ(loads().size(), 1);
    // The next load starts one spacing after this one.
    const DateTime next = start.addMSecs(20 * 60000);
    // The frequency is in minutes: 2 + 20 puts the next load 22 minutes from now. A tolerance of
    // 1e-6 day is a little under a tenth of a second.
    EXPECT_NEAR(queue("ACO_NEXT_SUPP_REQ").toDouble(), next.days(), 1e-6);
    EXPECT_GT(queue("ACO_REQ_DATE").toDouble(), next.days());
    // The last supply is the moment of the pass, not the planned start two minutes later.
    EXPECT_DOUBLE_EQ(queue("ACO_LAST_SUPP").toDouble(), plantNow().days());
    // The priority must match the new start time. It is worked out from the stored value, not from
    // the computed one, so that a tiny difference between the two cannot matter.
    EXPECT_EQ(queue("ACO_CALC_PRIORITY").toInt(),
              Calc_Order_Priority(5, DateTime(queue("ACO_NEXT_SUPP_REQ").toDouble())));
    EXPECT_EQ(queue("ACO_REQ_PLANT").toInt(), kPlant);
}

// Tests written with TEST_P run only once their suite is instantiated with parameter values, so
// this line has to stay with the suite.
SOVRANE_DB_TEST(AutoDispatch);

} // namespace auto_dispatch_test
