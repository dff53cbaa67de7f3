#include "core/money/customer_debt.h"

#include "core/db/db.h"
#include "core/runtime/clock.h"
#include "testsupport/dispatch_fixture.h"

#include <gtest/gtest.h>

class CustomerDebtTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        // Tax code 1: 17 %.
        try {
            Put_Tax_Code_Line(1, 170000);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_IS_COMPANY", "B_P_COMPANY_CODE"}, {1, "T", 1});
        insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_IS_COMPANY", "B_P_COMPANY_CODE"}, {11, "F", 1});
        insertRow("XQ_ITEMS", {"ITEM_CODE", "ITM_TAX_CODE"}, {QStringLiteral("C30"), 0});
    }
    void customer(int code, bool internal, int relation = 0, double stored = 0) {
        insertRow("XQ_SUP_CUS",
                  {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "CUSTOMERS_STATUS", "INTERNAL_EXTERNAL",
                   "FACTORY_BRANCH_RELATION", "DEBIT_SHIPING_DOCUMENTS", "CST_XMT_STATUS"},
                  {code, "T", 1, internal ? "T" : "F", relation, stored, 1});
    }
    // A priced, uninvoiced docket of plant 11 (company 1).
    void docket(int no, int customer, qint64 hundredths, int extraFactor = 1000, int walkin = 0) {
        insertRow("XQ_SHIP_DOCK",
                  {"SHD_PLANT", "SHD_NUMBER", "SHD_CUST_CODE", "SHD_WALKIN_CUST_BR", "SHD_SITE", "SHD_ITEM",
                   "SHD_ITEM_PRICE", "SHD_TRANS_PRICE", "SHD_EXTRA_FACTOR", "SHD_INVOICE_BRANCH",
                   "SHD_INVOICE_NO"},
                  {11, no, customer, walkin, 1, QStringLiteral("C30"), hundredths - hundredths / 3,
                   hundredths / 3, extraFactor, -1, -customer});
    }
    QVariant sup(const char* column, int code) {
        return scalar(QStringLiteral("select %1 from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %2")
                          .arg(QLatin1String(column))
                          .arg(code));
    }
};

TEST_P(CustomerDebtTest, StoredDebtMovesOnlyBeyondOneUnit) {
    customer(7, true, 0, 1000.40);
    docket(1, 7, 100090);
    ASSERT_TRUE(Recalc_Cust_Shd_Debit(7));
    EXPECT_NEAR(sup("DEBIT_SHIPING_DOCUMENTS", 7).toDouble(), 1000.40, 1e-9);
    EXPECT_EQ(sup("CST_XMT_STATUS", 7).toInt(), 1);
    docket(2, 7, 60);
    ASSERT_TRUE(Recalc_Cust_Shd_Debit(0));
    EXPECT_NEAR(sup("DEBIT_SHIPING_DOCUMENTS", 7).toDouble(), 1001.50, 1e-9);
    EXPECT_EQ(sup("CST_XMT_STATUS", 7).toInt(), 0);
    EXPECT_FALSE(Recalc_Cust_Shd_Debit(99));
}

TEST_P(CustomerDebtTest, DebtByRelationTaxAndInternal) {
    struct Case {
        const char* name;
        bool internal;
        int relation;
        double expected;
    } cases[] = {
        // Dockets: 100.00 under tax code 1, 50.00 with a negative factor, 20.00 under unknown code 99.
        {"external, no relation", false, 0, 117.00 + 50.00 + 20.00},
        {"external, plant relation", false, 11, 117.00 + 20.00},
        {"internal, no relation", true, 0, 170.00},
        {"internal, company relation", true, 1, 120.00},
        {"relation to an unknown plant: skipped", false, 55, 0},
    };
    int code = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++code;
        customer(code, c.internal, c.relation);
        docket(code * 10 + 1, code, 10000);
        docket(code * 10 + 2, code, 5000, -1000);
        docket(code * 10 + 3, code, 2000, 99000);
        ASSERT_TRUE(Recalc_Cust_Shd_Debit(code));
        EXPECT_NEAR(sup("DEBIT_SHIPING_DOCUMENTS", code).toDouble(), c.expected, 1e-9);
    }
    // The unknown tax code was named, not silently valued at 0.
    bool named = false;
    for (const QString& m : sink->messages)
        named = named || m.contains(QStringLiteral("Tax code 99"));
    EXPECT_TRUE(named);
}

// The run over every customer values each one as the run of that customer alone does: an exemption
// of one customer at one site stays that customer's, whatever the customers around it.
TEST_P(CustomerDebtTest, EveryCustomerAtOnceAsEachAlone) {
    insertRow("XQ_TAX_EXEMPTIONS",
              {"TXE_TAX_CODE", "TXE_CUST_CODE", "TXE_WALKIN_CUST", "TXE_SITE_NUM", "TXE_ITEM_TAX_GRP",
               "TXE_TAX0_EXMPTED", "TXE_TAX1_EXMPTED", "TXE_TAX2_EXMPTED", "TXE_TAX3_EXMPTED"},
              {1, 32, 0, 2, 0, "T", "T", "T", "T"});
    struct Case {
        int code;
        bool internal;
        double expected;
    } cases[] = {
        {31, false, 117.00 + 117.00}, // before the exempt customer
        {32, false, 117.00 + 100.00}, // exempt at site 2 only
        {33, false, 117.00 + 117.00}, // after it
        {34, true, 100.00 + 100.00},
    };
    for (const Case& c : cases) {
        customer(c.code, c.internal, 0, -1.0e9);
        docket(c.code * 10 + 1, c.code, 10000);
        docket(c.code * 10 + 2, c.code, 10000);
        exec(QStringLiteral("update XQ_SHIP_DOCK set SHD_SITE = 2 where SHD_NUMBER = %1")
                 .arg(c.code * 10 + 2));
    }
    ASSERT_TRUE(Recalc_Cust_Shd_Debit(0));
    for (const Case& c : cases)
        EXPECT_NEAR(sup("DEBIT_SHIPING_DOCUMENTS", c.code).toDouble(), c.expected, 1e-9) << c.code;
    exec("update XQ_SUP_CUS set DEBIT_SHIPING_DOCUMENTS = -1000000000");
    for (const Case& c : cases) {
        ASSERT_TRUE(Recalc_Cust_Shd_Debit(c.code));
        EXPECT_NEAR(sup("DEBIT_SHIPING_DOCUMENTS", c.code).toDouble(), c.expected, 1e-9) << c.code;
    }
}

// A docket's tax follows its item's tax group: a group exempt under the code is valued without tax,
// an item named in another case is the same item, an item that is not there has group 0.
TEST_P(CustomerDebtTest, TheItemsTaxGroupDecidesItsExemption) {
    insertRow("XQ_ITEMS", {"ITEM_CODE", "ITM_TAX_CODE"}, {QStringLiteral("G5"), 5});
    insertRow("XQ_TAX_EXEMPTIONS",
              {"TXE_TAX_CODE", "TXE_CUST_CODE", "TXE_WALKIN_CUST", "TXE_SITE_NUM", "TXE_ITEM_TAX_GRP",
               "TXE_TAX0_EXMPTED", "TXE_TAX1_EXMPTED", "TXE_TAX2_EXMPTED", "TXE_TAX3_EXMPTED"},
              {1, 0, 0, 0, 5, "T", "T", "T", "T"});
    struct Case {
        const char* item;
        double expected;
    } cases[] = {
        {"C30", 117.00},
        {"G5", 100.00},
        {"g5", 100.00},
        {"NONE", 117.00},
    };
    int code = 40;
    for (const Case& c : cases) {
        ++code;
        customer(code, false);
        docket(code * 10, code, 10000);
        exec(QStringLiteral("update XQ_SHIP_DOCK set SHD_ITEM = '%1' where SHD_NUMBER = %2")
                 .arg(QLatin1String(c.item))
                 .arg(code * 10));
        ASSERT_TRUE(Recalc_Cust_Shd_Debit(code));
        EXPECT_NEAR(sup("DEBIT_SHIPING_DOCUMENTS", code).toDouble(), c.expected, 1e-9) << c.item;
    }
    customer(50, false);
    for (int i = 0; i < 4; ++i) {
        docket(500 + i, 50, 10000);
        exec(QStringLiteral("update XQ_SHIP_DOCK set SHD_ITEM = '%1' where SHD_NUMBER = %2")
                 .arg(QLatin1String(cases[i].item))
                 .arg(500 + i));
    }
    ASSERT_TRUE(Recalc_Cust_Shd_Debit(0));
    EXPECT_NEAR(sup("DEBIT_SHIPING_DOCUMENTS", 50).toDouble(), 117.00 + 100.00 + 100.00 + 117.00, 1e-9);
}

TEST_P(CustomerDebtTest, UninvoicedAmountOfWalkin) {
    customer(7, false);
    docket(1, 7, 10000, 1000, 3);
    docket(2, 7, 10000, 1000, 4);
    docket(3, 7, 10000, -1000, 3);
    EXPECT_NEAR(Get_Cust_Uninvoiced_Amount(7, 3), 117.00, 1e-9);
    EXPECT_EQ(Get_Cust_Uninvoiced_Amount(8, 3), 0);
}

// A docket stored with an empty walk-in branch is the account's own (branch 0), not a walk-in's.
TEST_P(CustomerDebtTest, UninvoicedAmountTakesAnEmptyWalkInBranchAsNone) {
    customer(7, false);
    docket(1, 7, 10000);
    docket(2, 7, 20000);
    docket(3, 7, 40000, 1000, 5);
    exec("update XQ_SHIP_DOCK set SHD_WALKIN_CUST_BR = null where SHD_NUMBER = 2");
    const struct Case {
        int walkin;
        double expected;
    } cases[] = {{0, (100.00 + 200.00) * 1.17}, {5, 400.00 * 1.17}, {6, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walkin);
        EXPECT_NEAR(Get_Cust_Uninvoiced_Amount(7, c.walkin), c.expected, 1e-9);
    }
}

TEST_P(CustomerDebtTest, DocketPrice) {
    customer(7, false);
    docket(1, 7, 150);
    docket(2, 7, 200);
    docket(3, 7, 200, 99000);
    struct Case {
        int no;
        bool withTax;
        qint64 expected;
    } cases[] = {{1, true, 175}, {2, true, 234}, {1, false, 150}, {3, true, 200}, {9, true, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Get_Shd_Price(11, c.no, c.withTax), c.expected) << c.no;
}

TEST(OrderPriority, KeyOrdersByTimeThenPriority) {
    const DateTime noon = DateTime::encode(2026, 3, 9, 12, 0);
    EXPECT_EQ(Calc_Order_Priority(3, noon) - Calc_Order_Priority(5, noon), 2000);
    EXPECT_EQ(Calc_Order_Priority(13, noon), Calc_Order_Priority(3, noon));
    for (int p = 1; p <= 9; ++p)
        EXPECT_GT(Calc_Order_Priority(0, noon), Calc_Order_Priority(p, noon)) << p;
    // A later hundredth of a day sorts after any priority of an earlier one.
    const DateTime later(noon.days() + 0.01);
    EXPECT_GT(Calc_Order_Priority(9, later), Calc_Order_Priority(0, noon));

    // Tomorrow's first order sorts after today's last, across the tenth-day boundary too.
    const double base = std::floor(DateTime::encode(2026, 3, 1).days());
    for (int d = 0; d < 40; ++d) {
        const double day = base + d;
        if (qint64(day) % 100 == 99)
            continue; // the key keeps two digits of the day
        EXPECT_LT(Calc_Order_Priority(0, DateTime(day + 0.999)), Calc_Order_Priority(9, DateTime(day + 1)))
            << "day " << qint64(day);
    }
    // The largest key fits 32 bits.
    const double day99 = base + (99 - qint64(base) % 100);
    EXPECT_GT(Calc_Order_Priority(0, DateTime(day99 + 0.99999)), 0);

    // The time counts in hundred-thousandths of a day (864 ms), a half to the even one: 432 ms is
    // half of one, 1296 ms one and a half.
    const DateTime midnight = DateTime::encode(2026, 3, 9);
    const struct {
        qint64 ms;
        int steps;
    } halves[] = {{431, 0}, {432, 0}, {433, 1}, {1296, 2}, {2160, 2}, {3024, 4}, {86399136 - 864, 99998}};
    for (const auto& h : halves)
        EXPECT_EQ(Calc_Order_Priority(0, midnight.addMSecs(h.ms)) - Calc_Order_Priority(0, midnight),
                  (h.steps / 1000) * 100000 + h.steps % 1000)
            << h.ms << " ms";
}

SOVRANE_DB_TEST(CustomerDebtTest);
