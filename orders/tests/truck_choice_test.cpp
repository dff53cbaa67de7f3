// The truck proposed for an order and the link of a truck to an order.

#include "orders/supply/truck_choice.h"
#include "orders/tests/orders_fixture.h"

namespace truck_choice_test {

class TruckChoiceTest : public OrdersTest {
protected:
    void SetUp() override {
        OrdersTest::SetUp();
        // Pouring an average load of 9 takes 600 + 9 x 60 s: with the trip out and back a truck is
        // kept 79 minutes.
        putValueLine(3214, 1, "Pump", {{"SETUP_TIME", 600}, {"UNIT_POURING_TIME", 60}});
        order(3, 900, "T", ten(60));
        exec("update XQ_ORDERS set COR_POURING_METHOD = 1");
        insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_NET_QNT"}, {8, "T-8", 10.0});
    }
    void available(int truck, DateTime lastReturn, int status = 0, int serial = 0,
                   int dispatcher = kDispatcher, int plant = kPlant) {
        insertRow("XQ_TRC_WORK_PLAN",
                  {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_DISPATCHER", "TWP_PLANT",
                   "TWP_LAST_RETURN", "TWP_ORDER_PLANT", "TWP_ORDER_NUMBER"},
                  {truck, serial, status, dispatcher, plant, lastReturn.days(), 0, 0});
    }
    // A load request that keeps the truck busy from the given moment.
    void requestFor(int number, const char* truckNo, DateTime reqDate) {
        insertRow("XQ_SHD_TEMP",
                  {"SDT_DISPATCHER", "SDT_DATE", "SDT_TRUCK_NO", "SDT_PHYSICAL_NUM", "SDT_REQ_DATE"},
                  {kDispatcher, number, truckNo, 0, reqDate.days()});
    }
    QVariant linkedOrder(int truck, int serial = 0) {
        return scalar(QStringLiteral("select TWP_ORDER_NUMBER from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = %1"
                                     " and TWP_SERIAL = %2")
                          .arg(truck)
                          .arg(serial));
    }
};
SOVRANE_DB_TEST(TruckChoiceTest);

TEST_P(TruckChoiceTest, NoAvailableTruckGivesNone) {
    EXPECT_EQ(Choose_Next_Truck(3, 900, kPlant, kDispatcher), 0);
    // Rows that are not a free truck of this plant and dispatcher today do not count.
    available(7, ten(-60), 2);
    available(7, ten(-60), 0, 46086);
    available(8, ten(-60), 0, 0, 9);
    available(9, ten(-60), 0, 0, kDispatcher, 4);
    EXPECT_EQ(Choose_Next_Truck(3, 900, kPlant, kDispatcher), 0);
}

TEST_P(TruckChoiceTest, TheTruckBackLongestComesFirst) {
    available(7, ten(-30));
    available(8, ten(-90));
    EXPECT_EQ(Choose_Next_Truck(3, 900, kPlant, kDispatcher), 8);
}

TEST_P(TruckChoiceTest, ABusyTruckIsPassedOver) {
    available(7, ten(-30));
    available(8, ten(-90));
    // A request 80 minutes from now falls within one trip of the order (79 minutes and 5 to spare).
    requestFor(123, "T-8", ten(80));
    EXPECT_EQ(Choose_Next_Truck(3, 900, kPlant, kDispatcher), 7);
    requestFor(124, "T-7", ten(80));
    EXPECT_EQ(Choose_Next_Truck(3, 900, kPlant, kDispatcher), 0);
    // Later than that, both are free again.
    exec("update XQ_SHD_TEMP set SDT_REQ_DATE = " + QString::number(ten(90).days(), 'g', 17));
    EXPECT_EQ(Choose_Next_Truck(3, 900, kPlant, kDispatcher), 8);
}

TEST_P(TruckChoiceTest, ATruckLackingARequiredFeatureIsPassedOver) {
    available(7, ten(-30));
    available(8, ten(-90));
    insertRow("XQ_ORDER_TRUCK_FEATURES", {"OTF_PLANT_NUM", "OTF_ORDER_NUM", "OTF_TRUCK_FEATURE"},
              {3, 900, 5});
    insertRow("XQ_TRUCK_FEATURES", {"TRF_ID", "TRF_FEATURE"}, {7, 5});
    EXPECT_EQ(Choose_Next_Truck(3, 900, kPlant, kDispatcher), 7);
    EXPECT_EQ(Choose_Next_Truck(3, 901, kPlant, kDispatcher), 0); // a missing order gets no truck
    EXPECT_EQ(sink->messages, QStringList());
}

TEST_P(TruckChoiceTest, LinkingChecksTheLoadButUnlinkingDoesNot) {
    available(8, ten(-90));
    available(8, ten(-90), 0, 46086);
    insertRow("XQ_ORDER_TRUCK_FEATURES", {"OTF_PLANT_NUM", "OTF_ORDER_NUM", "OTF_TRUCK_FEATURE"},
              {3, 900, 5});

    EXPECT_FALSE(Link_Truck_To_Order(8, 0, 3, 900));
    EXPECT_EQ(sink->messages, QStringList{"The Truck can not supply to this order"});
    EXPECT_EQ(linkedOrder(8).toInt(), 0);

    insertRow("XQ_TRUCK_FEATURES", {"TRF_ID", "TRF_FEATURE"}, {8, 5});
    EXPECT_TRUE(Link_Truck_To_Order(8, 0, 3, 900));
    EXPECT_EQ(linkedOrder(8).toInt(), 900);
    EXPECT_EQ(linkedOrder(8, 46086).toInt(), 0); // the scheduled row is another day's

    exec("delete from XQ_TRUCK_FEATURES");
    EXPECT_TRUE(Link_Truck_To_Order(8, 0, 0, 0));
    EXPECT_EQ(linkedOrder(8).toInt(), 0);
    EXPECT_EQ(sink->messages.size(), 1) << sink->messages.join("|").toStdString();
}

} // namespace truck_choice_test
