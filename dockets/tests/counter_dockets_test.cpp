// Counter dockets and order posting on both kinds: the counter docket's columns for full and partial
// counters, the reversed additions, the order quantities a posting moves and the truck's work plan.

#include "dockets/counter_dockets.h"
#include "dockets/tests/counter_fixture.h"

#include "core/db/db_connection.h"

class CounterDocketsTest : public CounterTest {
protected:
    // Makes a counter docket of docket 12 in a transaction of its own and commits it before
    // returning, so the test reads stored rows. The result is the new docket's number, or 0 when
    // nothing was created.
    int counterOf(const CounterShd& c) {
        DbTransaction tx;
        const int n = Create_Counter_Shd(kPlant, kDocket, c);
        tx.commit();
        return n;
    }
};

// The share is amount * credit / quantity, negated and cut toward zero. For the first row 6000 * 2
// / 10 gives -1200 and 2550 * 2 / 10 gives -510. The row with quantity 0 guards the division: its
// counter docket is still created, with no money on it.
TEST_P(CounterDocketsTest, PartialCounterTakesItsShareOfTheMoneyTruncated) {
    struct Case {
        double qnt;
        qint64 price, cost;
        double credit;
        qint64 wantPrice, wantCost;
    } cases[] = {
        {10, 6000, 2550, 2, -1200, -510},
        {7, 1000, 0, 3, -428, 0},   // 428.57 cut toward zero
        {0, 1000, 500, 1, 0, 0},    // a docket without quantity has no share to give
        {3, 1001, 0, 0.3, -100, 0}, // 100.1 cut, not rounded
    };
    for (const Case& c : cases) {
        setDocket(kDocket, QStringLiteral("SHD_QNT = %1, SHD_ITEM_PRICE = %2, SHD_RAW_MAT_COST = %3")
                               .arg(c.qnt)
                               .arg(c.price)
                               .arg(c.cost));
        CounterShd in;
        in.full = false;
        in.creditQnt = c.credit;
        // The short load and the waiting minutes come from the request, not from the docket: the
        // source has 2 and 30, the counter must get -1 and -15.
        in.shortLoad = 1;
        in.waitMinutes = 15;
        in.creditTransport = false;
        in.targetPlant = kPlant;
        const int n = counterOf(in);
        ASSERT_GT(n, 0);
        EXPECT_EQ(docketValue("SHD_ITEM_PRICE", n).toLongLong(), c.wantPrice) << c.qnt << " " << c.credit;
        EXPECT_EQ(docketValue("SHD_RAW_MAT_COST", n).toLongLong(), c.wantCost) << c.qnt << " " << c.credit;
        EXPECT_DOUBLE_EQ(docketValue("SHD_QNT", n).toDouble(), -c.credit);
        // A partial credit takes back delivered quantity but no production, so the produced
        // quantity is 0 and not a share.
        EXPECT_EQ(docketValue("SHD_QNT_PROD", n).toDouble(), 0);
        // Status 9 with an empty invoice reference sets a partial counter apart from a full one,
        // which gets 999 and 999999999 in the next test.
        EXPECT_EQ(docketValue("SHD_STATUS", n).toInt(), 9);
        EXPECT_EQ(docketValue("SHD_INVOICE_BRANCH", n).toInt(), 0);
        EXPECT_EQ(docketValue("SHD_INVOICE_NO", n).toInt(), 0);
        // The link back to the source docket; the counter has a number of its own.
        EXPECT_EQ(docketValue("SHD_CANCEL_REF", n).toInt(), kDocket);
        EXPECT_EQ(docketValue("SHD_RET_PLANT_NUM", n).toInt(), kPlant);
        EXPECT_DOUBLE_EQ(docketValue("SHD_PARTIAL_TRAN_CUST", n).toDouble(), -1);
        EXPECT_EQ(docketValue("SHD_CUST_WAIT_TIME", n).toInt(), -15);
        EXPECT_DOUBLE_EQ(docketValue("SHD_CUST_DIST", n).toDouble(), -1); // transport not credited
    }
}

TEST_P(CounterDocketsTest, FullCounterMirrorsTheDocket) {
    // Produced 9 differs from delivered 10 so that the test can tell which one is reversed. The
    // transport price and extra factor are 0 in the fixture, and a reversed 0 would prove nothing.
    setDocket(kDocket, "SHD_QNT_PROD = 9, SHD_TRANS_PRICE = 800, SHD_EXTRA_FACTOR = 1000");
    struct Case {
        bool productionCancelled;
        double wantProd;
    } cases[] = {{true, 0}, {false, -10}}; // minus the delivered quantity, not the produced 9
    for (const Case& c : cases) {
        // The full flag is left at its default, and the results below depend on that default being
        // a full counter.
        CounterShd in;
        in.productionCancelled = c.productionCancelled;
        in.creditQnt = 4; // a full counter ignores it
        in.targetPlant = kPlant;
        const int n = counterOf(in);
        EXPECT_DOUBLE_EQ(docketValue("SHD_QNT_PROD", n).toDouble(), c.wantProd);
        EXPECT_DOUBLE_EQ(docketValue("SHD_QNT", n).toDouble(), -10);
        EXPECT_EQ(docketValue("SHD_STATUS", n).toInt(), 999);
        // The same closing mark that a voided docket gets in PostingMovesTheOrderQuantities, with
        // a plant number in the invoice number's place.
        EXPECT_EQ(docketValue("SHD_INVOICE_BRANCH", n).toInt(), 999999999);
        EXPECT_EQ(docketValue("SHD_INVOICE_NO", n).toInt(), kPlant);
        EXPECT_EQ(docketValue("SHD_ITEM_PRICE", n).toLongLong(), -6000);
        EXPECT_EQ(docketValue("SHD_RAW_MAT_COST", n).toLongLong(), -2550);
        EXPECT_EQ(docketValue("SHD_TRANS_PRICE", n).toLongLong(), -800);
        EXPECT_EQ(docketValue("SHD_EXTRA_FACTOR", n).toInt(), -1000);
        // A full counter reverses the docket's own 30 minutes, as the request names none.
        EXPECT_EQ(docketValue("SHD_CUST_WAIT_TIME", n).toInt(), -30);
        // Amounts change sign, references do not: transporter and order are copied as they are.
        EXPECT_EQ(docketValue("SHD_TRANSPORTER", n).toInt(), 55);
        EXPECT_EQ(docketValue("SHD_ORDER_NO", n).toInt(), kOrder);
    }
    // Numbers come from counter 11 of the target plant.
    EXPECT_EQ(counter11(), 2);
}

// A time the source has is copied; one it never had stays unset, not a time at day 0.
TEST_P(CounterDocketsTest, TimesAreCopiedAsStored) {
    // Times are day numbers with the time of day as fraction: 46000.25 is 6 o'clock, and losing
    // the fraction would lose the hour.
    setDocket(kDocket, "SHD_START_PROD = 46000.25, SHD_ARRIVE = NULL, SHD_LEAVE_SITE = NULL");
    CounterShd in;
    in.targetPlant = kPlant;
    const int n = counterOf(in);
    EXPECT_DOUBLE_EQ(docketValue("SHD_START_PROD", n).toDouble(), 46000.25);
    EXPECT_TRUE(docketValue("SHD_ARRIVE", n).isNull());
    EXPECT_TRUE(docketValue("SHD_LEAVE_SITE", n).isNull());
}

// Docket 999 does not exist. The source must be looked up before a number is drawn, or a failed
// call would use one up.
TEST_P(CounterDocketsTest, MissingSourceWritesNothing) {
    CounterShd in;
    in.targetPlant = kPlant;
    DbTransaction tx;
    EXPECT_EQ(Create_Counter_Shd(kPlant, 999, in), 0);
    EXPECT_FALSE(Post_Shd_To_Order(kPlant, 999, true, true, 0, 1, kPlant));
    // Committed on purpose: a rollback would hide a write made by the calls above.
    tx.commit();
    EXPECT_EQ(counter11(), -1);
}

// The source has one addition of type C and one of type P. With onlyCustomer just the C row is
// copied, otherwise both.
TEST_P(CounterDocketsTest, AdditionsAreCopiedReversedWithTheCancelingMark) {
    insertRow("XQ_SHD_ADDITION",
              {"SDA_PLANT", "SDA_NUMBER", "SDA_TYPE", "SDA_CODE", "SDA_ITEM", "SDA_QNT", "SDA_CALC_QNT",
               "SDA_AMMOUNT", "SDA_EXPLAIN"},
              {kPlant, kDocket, "C", 4, "PUMP", 2.5, 2.5, 12000, "pump hire"});
    insertRow("XQ_SHD_ADDITION",
              {"SDA_PLANT", "SDA_NUMBER", "SDA_TYPE", "SDA_CODE", "SDA_ITEM", "SDA_QNT", "SDA_CALC_QNT",
               "SDA_AMMOUNT", "SDA_EXPLAIN"},
              {kPlant, kDocket, "P", 6, "", 1, 1, 300, QString(48, QLatin1Char('x'))});
    struct Case {
        bool onlyCustomer;
        int number, rows;
    } cases[] = {{true, 90, 1}, {false, 91, 2}};
    // Each round copies to a number of its own, 90 and 91, so the counts do not mix. The checks
    // that follow read 91, which holds both types.
    for (const Case& c : cases) {
        Copy_Shd_Additions_Reversed(kPlant, kDocket, c.onlyCustomer, c.number, kPlant);
        EXPECT_EQ(
            scalar(QStringLiteral("select count(*) from XQ_SHD_ADDITION where SDA_NUMBER = %1").arg(c.number))
                .toInt(),
            c.rows);
    }
    const auto value = [this](const char* column, const char* type) {
        return scalar(
            QStringLiteral("select %1 from XQ_SHD_ADDITION where SDA_NUMBER = 91 and SDA_TYPE = '%2'")
                .arg(QLatin1String(column), QLatin1String(type)));
    };
    EXPECT_DOUBLE_EQ(value("SDA_QNT", "C").toDouble(), -2.5);
    EXPECT_DOUBLE_EQ(value("SDA_CALC_QNT", "C").toDouble(), -2.5);
    EXPECT_EQ(value("SDA_AMMOUNT", "C").toLongLong(), -12000);
    EXPECT_EQ(value("SDA_EXPLAIN", "C").toString(), "pump hire Canceling record");
    EXPECT_EQ(value("SDA_ITEM", "C").toString(), "PUMP");
    // A long explanation gives way to the mark instead of overflowing its column.
    EXPECT_EQ(value("SDA_EXPLAIN", "P").toString(), QString(33, QLatin1Char('x')) + " Canceling record");
}

TEST_P(CounterDocketsTest, PostingMovesTheOrderQuantities) {
    // The order starts at 30 supplied, 30 produced for it, 3 loads; the docket has 10 units, 8 produced.
    setDocket(kDocket, "SHD_QNT_PROD = 8");
    struct Case {
        const char* name;
        // Reverse with whole is a void, reverse without whole a partial credit. The quantity
        // matters for the credit; the whole postings pass 0 and move the docket's own 10 units and
        // 8 produced.
        bool reverse, whole;
        double qnt, currBefore;
        double supp, prod;
        int loads;
        double curr;
    } cases[] = {
        {"new docket", false, true, 0, 70, 40, 38, 4, 60},
        {"void", true, true, 0, 70, 20, 22, 2, 80},
        {"void, nothing left to supply", true, true, 0, 0, 20, 22, 2, 0},
        {"credit of 4", true, false, 4, 70, 26, 30, 3, 74}, // the load stays delivered
        {"credit of 4, nothing left", true, false, 4, 0, 26, 30, 3, 0},
    };
    // A new docket gives 30 + 10 = 40 supplied, 30 + 8 = 38 produced and 70 - 10 = 60 left; a void
    // goes the other way. A credit of 4 moves supplied and left but not production or loads. An
    // order with 0 left stays at 0 when quantity comes back.
    for (const Case& c : cases) {
        // The order is put back to the same start for each row, so the expected values do not
        // build on each other.
        exec(QStringLiteral(
                 "update XQ_ORDERS set COR_QNT_SUPP = 30, COR_PROD_QTY_SUPP = 30, COR_LOAD_NUM = 3, "
                 "COR_CURR_QNT = %1 where COR_NUMBER = %2")
                 .arg(c.currBefore)
                 .arg(kOrder));
        ASSERT_TRUE(Post_Shd_To_Order(kPlant, kDocket, c.reverse, c.whole, c.qnt, 77, 5));
        EXPECT_DOUBLE_EQ(orderValue("COR_QNT_SUPP").toDouble(), c.supp) << c.name;
        EXPECT_DOUBLE_EQ(orderValue("COR_PROD_QTY_SUPP").toDouble(), c.prod) << c.name;
        EXPECT_EQ(orderValue("COR_LOAD_NUM").toInt(), c.loads) << c.name;
        EXPECT_DOUBLE_EQ(orderValue("COR_CURR_QNT").toDouble(), c.curr) << c.name;
        // A void alone closes the docket. The 77 and 5 passed above then appear as its cancel
        // reference and invoice number.
        const bool voided = c.reverse && c.whole;
        EXPECT_EQ(docketValue("SHD_STATUS", kDocket).toInt(), voided ? 999 : 1005) << c.name;
        if (voided) {
            EXPECT_EQ(docketValue("SHD_INVOICE_BRANCH", kDocket).toInt(), 999999999);
            EXPECT_EQ(docketValue("SHD_INVOICE_NO", kDocket).toInt(), 5);
            EXPECT_EQ(docketValue("SHD_CANCEL_REF", kDocket).toInt(), 77);
        }
        // Undoes the marks of a void, since the following rows post the same docket again.
        setDocket(kDocket,
                  "SHD_STATUS = 1005, SHD_INVOICE_BRANCH = -3, SHD_INVOICE_NO = -500, SHD_CANCEL_REF = 0");
    }
}

// The docket starts without the not-invoiced mark that uninvoicedValue looks for. The fixture
// seeds the debit with 777, so equality needs the debit replaced by the sum of the dockets; adding
// to it would leave it 777 too high.
TEST_P(CounterDocketsTest, NewDocketPostingPricesItAndCountsItInTheDebit) {
    setDocket(kDocket, "SHD_INVOICE_BRANCH = 0, SHD_INVOICE_NO = 0");
    ASSERT_TRUE(Post_Shd_To_Order(kPlant, kDocket, false, true, 0, 0, 0));
    EXPECT_DOUBLE_EQ(debit(kCustomer), uninvoicedValue(kCustomer));
}

// The work plan is reached through the truck number on the docket, so an empty or unknown number
// must leave the plan alone. Docket number 0 clears the plan and its status; another number moves
// it and keeps status 4.
TEST_P(CounterDocketsTest, TruckDestinationFollowsTheDocket) {
    struct Case {
        const char* truck;
        int newNumber, newPlant;
        int wantPlant, wantNumber, wantStatus;
    } cases[] = {
        {"T-7", 30, 4, 4, 30, 4},           // moved to the replacement
        {"T-7", 0, 0, 0, 0, 0},             // cleared: the truck carries nothing
        {"", 30, 4, kPlant, kDocket, 4},    // no truck on the docket
        {"T-9", 30, 4, kPlant, kDocket, 4}, // a truck the fleet does not know
    };
    for (const Case& c : cases) {
        exec(
            QStringLiteral("update XQ_TRC_WORK_PLAN set TWP_SD_PLANT = 3, TWP_SD_NUMBER = %1, TWP_STATUS = 4")
                .arg(kDocket));
        setDocket(kDocket, QStringLiteral("SHD_TRUCK_NO = '%1'").arg(QLatin1String(c.truck)));
        Change_Truck_Destination(kPlant, kDocket, c.newNumber, c.newPlant);
        // No condition is needed while the fixture holds a single work plan row; a second one
        // would make these reads ambiguous.
        EXPECT_EQ(scalar("select TWP_SD_PLANT from XQ_TRC_WORK_PLAN").toInt(), c.wantPlant) << c.truck;
        EXPECT_EQ(scalar("select TWP_SD_NUMBER from XQ_TRC_WORK_PLAN").toInt(), c.wantNumber) << c.truck;
        EXPECT_EQ(scalar("select TWP_STATUS from XQ_TRC_WORK_PLAN").toInt(), c.wantStatus) << c.truck;
    }
    // A docket that does not exist changes nothing.
    Change_Truck_Destination(kPlant, 999, 0, 0);
    // The last row above left the plan on docket 12, so a clearing done for the missing docket
    // would show as 0.
    EXPECT_EQ(scalar("select TWP_SD_NUMBER from XQ_TRC_WORK_PLAN").toInt(), kDocket);
}

SOVRANE_DB_TEST(CounterDocketsTest);
