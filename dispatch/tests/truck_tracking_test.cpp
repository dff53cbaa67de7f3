// Truck tracking without its window: the display modes, the trucks on a trip by order, the grid's
// rows and columns, the font on a coloured cell and the moment a picked time means.

#include "dispatch/trucks/truck_tracking.h"
#include "testsupport/dispatch_fixture.h"

namespace truck_tracking_test {

class TruckTrackingTest : public DispatchTest {
protected:
    // The defaults make a row that the trip list accepts: serial 0, dispatcher 1 and a docket. A
    // test then changes one argument at a time, so a missing truck points to the one condition
    // that dropped it.
    void trip(int truck, int status, int orderPlant, int orderNumber, int serial = 0, int dispatcher = 1,
              int docket = 500) {
        insertRow("XQ_TRUCKS", {"TRU_ID"}, {truck});
        insertRow("XQ_TRC_WORK_PLAN",
                  {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_DISPATCHER", "TWP_STATUS", "TWP_SD_PLANT",
                   "TWP_SD_NUMBER", "TWP_SD_ORDER_PLANT", "TWP_SD_ORDER_NUMBER", "TWP_NEXT_STATUS_TIME"},
                  {truck, serial, dispatcher, status, 1, docket, orderPlant, orderNumber,
                   at(2026, 3, 5, 10).days()});
    }
    static QList<int> trucks(const TrackedOrder& o) {
        QList<int> ids;
        for (const TrackedTruck& t : o.trucks)
            ids << t.truckId;
        return ids;
    }
};

TEST(TruckTrackingModes, UnitsDigitAndTheOrdersShown) {
    // Modes 3 and 0 both give 1, so the digit is not simply the remainder by ten: of these modes
    // only those ending in 2 give 2. The tens part alone decides whether orders without trucks are
    // left out.
    const struct {
        int mode, units;
        bool onlyWithTrucks;
    } cases[] = {{1, 1, false}, {2, 2, false}, {11, 1, true}, {12, 2, true}, {3, 1, false}, {0, 1, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(Tracking_Units_Digit(c.mode), c.units) << c.mode;
        EXPECT_EQ(Tracking_Only_Orders_With_Trucks(c.mode), c.onlyWithTrucks) << c.mode;
    }
}

TEST_P(TruckTrackingTest, TrucksOnATripAreGroupedByOrderAndPlacedByMode) {
    trip(12, 5, 1, 100);
    trip(10, 3, 1, 100);
    trip(11, 3, 1, 100);
    trip(13, 12, 1, 101);         // a status above 9 is shown too
    trip(14, 3, 1, 100, 1);       // a later plan row
    trip(15, 3, 1, 100, 0, 2);    // another dispatcher
    trip(16, 3, 1, 100, 0, 1, 0); // no docket
    trip(17, 3, 0, 100);          // no order
    QList<TrackedOrder> orders = Read_Trucks_On_Trip(1);
    ASSERT_EQ(orders.size(), 2);
    EXPECT_EQ(orders[0].number, 100);
    // Truck 12 was inserted first but comes last. Its status 5 is also above the 3 of trucks 10
    // and 11, so this list fits both an order by truck and an order by status.
    EXPECT_EQ(trucks(orders[0]), (QList<int>{10, 11, 12}));
    EXPECT_EQ(orders[0].perStatus[3], 2);
    EXPECT_EQ(orders[0].perStatus[5], 1);
    // The highest count of a single status, here two trucks in status 3. It is also the number of
    // grid rows the order needs when columns stand for statuses.
    EXPECT_EQ(orders[0].busiestStatusCount(), 2);
    EXPECT_EQ(trucks(orders[1]), QList<int>{13});

    const QList<QPair<int, int>> active{{1, 102}, {1, 100}};
    // A copy, because the call changes the list it is given and the same starting list is needed
    // again for mode 1.
    QList<TrackedOrder> onlyWithTrucks = orders;
    Add_Orders_Without_Trucks(onlyWithTrucks, active, 11);
    EXPECT_EQ(onlyWithTrucks.size(), 2);
    Add_Orders_Without_Trucks(orders, active, 1);
    // Only 102 is added: 100 is already in the list and is not repeated, and 101 stays although it
    // is not among the active orders.
    ASSERT_EQ(orders.size(), 3);
    EXPECT_EQ(orders[2].number, 102);

    // One column per status: order 100 takes two rows, its status 3 column filled in both.
    const TrackingLayout byStatus = Layout_Tracking(orders, 2, {1, 3, 5, 12});
    // Order rows start at 1. Order 100 takes rows 1 and 2, 101 takes row 3, and 102 still gets row
    // 4 without a truck. The total of 5 therefore includes row 0.
    EXPECT_EQ(byStatus.orderFirstRow, (QList<int>{1, 3, 4}));
    EXPECT_EQ(byStatus.rows, 5);
    EXPECT_EQ(byStatus.truckColumns, 4);
    ASSERT_EQ(byStatus.truckPlaces[0].size(), 3);
    // The column is the status's position in the list passed in, counted from 0: status 3 is
    // column 1, 5 is column 2, 12 is column 3. Trucks 10 and 11 share column 1 and stack
    // downwards, while truck 12 goes back to the order's first row.
    EXPECT_EQ(byStatus.truckPlaces[0][0].row, 1);
    EXPECT_EQ(byStatus.truckPlaces[0][0].column, 1);
    EXPECT_EQ(byStatus.truckPlaces[0][1].row, 2);
    EXPECT_EQ(byStatus.truckPlaces[0][1].column, 1);
    EXPECT_EQ(byStatus.truckPlaces[0][2].row, 1);
    EXPECT_EQ(byStatus.truckPlaces[0][2].column, 2);
    EXPECT_EQ(byStatus.truckPlaces[1][0].column, 3);

    // Consecutive columns: one row each, as many truck columns as the busiest order has trucks.
    const TrackingLayout inRow = Layout_Tracking(orders, 1, {});
    EXPECT_EQ(inRow.orderFirstRow, (QList<int>{1, 2, 3}));
    EXPECT_EQ(inRow.truckColumns, 3);
    EXPECT_EQ(inRow.truckPlaces[0][2].row, 1);
    EXPECT_EQ(inRow.truckPlaces[0][2].column, 2);
}

TEST(TruckTrackingLooks, FontOnAColouredCellAndThePickedMoment) {
    EXPECT_FALSE(Tracking_Font_Black(0, 255, 0));
    EXPECT_TRUE(Tracking_Font_Black(200, 200, 200));
    // The edge lies between these two cells: 100+100+100 is 300 and gives a black font, one step
    // less in blue gives 299 and does not. Full green adds up to only 255.
    EXPECT_TRUE(Tracking_Font_Black(100, 100, 100));
    EXPECT_FALSE(Tracking_Font_Black(100, 100, 99));
    // A picked time has no date, so it takes the day that brings it closest to now. At 02:00,
    // 23:30 is 2.5 hours back on the day before but 21.5 hours ahead on the same day, hence the
    // label (-1).
    const struct {
        QTime picked;
        DateTime now, at;
        const char* label;
    } cases[] = {
        {QTime(23, 30), DateTime::encode(2026, 3, 5, 2), DateTime::encode(2026, 3, 4, 23, 30), "(-1)"},
        {QTime(3, 0), DateTime::encode(2026, 3, 5, 23), DateTime::encode(2026, 3, 6, 3), "(+1)"},
        {QTime(9, 0), DateTime::encode(2026, 3, 5, 8), DateTime::encode(2026, 3, 5, 9), ""},
    };
    for (const auto& c : cases) {
        const StatusChangeMoment m = Status_Change_Moment(c.picked, c.now);
        EXPECT_DOUBLE_EQ(m.at.days(), c.at.days()) << c.label;
        EXPECT_EQ(m.dayOffset, QString::fromLatin1(c.label));
    }
}

// Parameterised cases run only once their suite is instantiated, so the fixture needs this line.
// The plain TEST groups do not depend on it.
SOVRANE_DB_TEST(TruckTrackingTest);

} // namespace truck_tracking_test
