// The docket price run: what lands in a docket's money columns and its additions, for the item
// price sources, the generated additions, the customer transport with its short-load waiver, credit
// dockets, invoiced dockets, and a run that fails part-way.

#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/db/typed_row_writes.h"
#include "core/dispatch/time_frames.h"
#include "core/dockets/docket_rows.h"
#include "core/items/item_rows.h"
#include "core/money/customer_debt.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/message_sink.h"
#include "core/services/engine_services.h"
#include "engines/runs/ship_dock_prices.h"
#include "engines/services/engines_services.h"
#include "engines/tests/counting_window.h"
#include "engines/tests/price_rows.h"

namespace ship_dock_prices_test {

// Plant 3 of company 2 (VAT 18, zone 1); customer 500 with a payment term of 30 days at site 1
// (VAT 17); contract 40 prices B30 at 100.00 and the addition items; transporter 800. A docket is of
// 8 units of B30 on 1 June 2026 under contract 40, status 5, not yet priced.
class ShipDockPricesTest : public PriceRowsTest {
protected:
    // The base SetUp comes first because the rows below go into the database it prepares. The site
    // gets no contract of its own (SITE_CONTRACT 0), so a case that clears the docket's contract
    // and still wants a contract price has to name one on the site, the order or the account.
    void SetUp() override {
        PriceRowsTest::SetUp();
        Reset_Dm_additions();
        insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_COMPANY_CODE", "B_P_VAT_00", "B_P_ZONE"}, {3, 2, 18, 1});
        account(500, 0, 30);
        account(800, 0, 0);
        insertRow("XQ_SITES",
                  {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_VAT_CODE", "SITE_CONTRACT"},
                  {0, 500, 1, 17, 0});
        contract(40, 0, {}, 0, kTrans);
        // Prices are given in whole currency units, while the docket's money columns hold
        // hundredths: 8 units of B30 at 100 read back as 80000. The apostrophe in B'40 makes SQL
        // that pastes an item code without quoting it fail.
        for (const auto& [code, price] : std::initializer_list<std::pair<const char*, double>>{{"B30", 100},
                                                                                               {"B'40", 120},
                                                                                               {"PUMP", 150},
                                                                                               {"NIGHT", 10},
                                                                                               {"A1", 10},
                                                                                               {"A2", 20},
                                                                                               {"A5", 50},
                                                                                               {"K1", 3},
                                                                                               {"K2", 2}}) {
            line(40, code, 3, price);
            concreteItem(code);
        }
        // The third argument says what the price is multiplied by: 0 takes the addition's own
        // quantity, 1 also the docket's units, 2 also the transport units, and 15 makes the
        // addition a share of the amounts before it, here 0.1. K15 therefore has no price line
        // above.
        kind(1, "A1", 0);
        kind(2, "A2", 0);
        kind(3, "K15", 15, 0.1);
        kind(5, "A5", 0);
        kind(6, "NIGHT", 0);
        kind(7, "PUMP", 0);
        kind(21, "K1", 1);
        kind(22, "K2", 2);
    }

    // A nonzero main account is the one invoiced, and its payment term replaces the customer's.
    // The VAT type counts when the site has no VAT code; with neither, the plant's VAT is used.
    void account(int code, int main, int term, int vatType = 0) {
        insertRow("XQ_SUP_CUS",
                  {"SUPPLIER_CUSTOMER_CODE", "MAIN_CUSTOMER_CODE", "CST_PAYMENT_TERM", "VAT_TYPE_CODE"},
                  {code, main, term, vatType});
    }
    void concreteItem(const QString& code) {
        insertRow("XQ_ITEMS", {"ITEM_CODE", "ITM_TRNS_GRP_C"}, {code, 2});
    }
    // A line of the customer addition types.
    static void kind(int line, const QString& item, int multiplyBy, double multFactor = 0) {
        Put_Value_Line(3203, line, item,
                       {{"ITEM_CODE", item},
                        {"MULTIPLY_BY", multiplyBy},
                        {"MULT_FACTOR", multFactor},
                        {"DIV_FACTOR", 0.0}});
    }
    // The row starts without order, transporter, distance or invoice, so a case changes just the
    // columns it is about through set(). A negative quantity makes the docket a credit.
    void docket(int number, double quantity = 8) {
        insertRow(
            "XQ_SHIP_DOCK",
            {"SHD_PLANT",
             "SHD_NUMBER",
             "SHD_PHIS_PLANT",
             "SHD_DATE",
             "SHD_WALKIN_CUST_BR",
             "SHD_CUST_CODE",
             "SHD_SITE",
             "SHD_DEST_NUM",
             "SHD_ITEM",
             "SHD_QNT",
             "SHD_STATUS",
             "SHD_CONTRACT",
             "SHD_ORDER_PLANT",
             "SHD_ORDER_NO",
             "SHD_TRANSPORTER",
             "SHD_INVOICE_BRANCH",
             "SHD_INVOICE_NO",
             "SHD_ITEM_PRICE",
             "SHD_ITEM_PRICE_BASE",
             "SHD_PARTIAL_TRAN_CUST",
             "SHD_CUST_DIST"},
            {3, number, 3, when().days(), 0, 500, 1, 0, "B30", quantity, 5, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    }
    // Type C is the customer's side and P the carrier's. An amount given here is a marker: if it
    // is still there after a run, the run did not price the addition.
    void addition(int number, const char* type, int code, double quantity, qint64 amount = 0,
                  const QString& item = {}) {
        insertRow("XQ_SHD_ADDITION",
                  {"SDA_PLANT", "SDA_NUMBER", "SDA_TYPE", "SDA_CODE", "SDA_ITEM", "SDA_QNT", "SDA_AMMOUNT"},
                  {3, number, type, code, item, quantity, amount});
    }
    // Contract 0 sends the pricing on to the site's contract, and price 0 means that the order
    // sets no price of its own.
    void order(int number, int contractNo, double price = 0) {
        insertRow("XQ_ORDERS",
                  {"COR_PLANT", "COR_NUMBER", "COR_CONTRACT", "COR_CALC_PLANT", "COR_ITEM_PRICE"},
                  {3, number, contractNo, 0, price});
    }
    // Type D lines are the ones a run copies to the docket, under the negated code; type C lines
    // stay on the order.
    void orderAddition(int orderNo, int code, const char* type, double quantity, const QString& item = {}) {
        insertRow("XQ_ORD_ADDITION",
                  {"CORA_PLANT", "CORA_NUMBER", "CORA_CODE", "CORA_ITEM", "CORA_QNT", "CORA_EXPLAIN",
                   "CORA_ADDITION_TYPE"},
                  {3, orderNo, code, item, quantity, "from the order", type});
    }
    // Customer and carrier share one distance, while the actual distance is separate, so that with
    // 6 and 7 a test can tell which of them a run wrote to a docket column.
    void distanceRow(double distance, double actual) {
        insertRow("XQ_SITE_DISTANCE",
                  {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM",
                   "SID_DIST_CARRIER", "SID_DIST_CUST", "SID_ACTUAL_DIST"},
                  {0, 500, 1, 0, 3, distance, distance, actual});
    }
    // The text goes into the statement as it is, so string values bring their own quotes, as in
    // SHD_ITEM = 'B''40'. Rows are matched by number without the plant, which is enough while the
    // dockets are all at plant 3. Call it after docket() and before the run.
    void set(int number, const QString& assignments) {
        exec(QStringLiteral("update XQ_SHIP_DOCK set %1 where SHD_NUMBER = %2").arg(assignments).arg(number));
    }
    QVariant col(int number, const char* column) {
        return scalar(QStringLiteral("select %1 from XQ_SHIP_DOCK where SHD_PLANT = 3 and SHD_NUMBER = %2")
                          .arg(column)
                          .arg(number));
    }
    // Whole hundredths, compared as integers so that no rounding tolerance is needed: 80000 is
    // 800.00.
    qint64 money(int number, const char* column) { return col(number, column).toLongLong(); }
    // The docket's customer additions as "code:amount" in code order.
    QStringList additions(int number, const char* type = "C") {
        QStringList out;
        auto q =
            Open_Sql(QStringLiteral("select SDA_CODE, SDA_AMMOUNT from XQ_SHD_ADDITION where SDA_PLANT = 3 "
                                    "and SDA_NUMBER = :N and SDA_TYPE = :T order by SDA_CODE"),
                     {{"N", number}, {"T", QString::fromLatin1(type)}});
        // Generated additions have negative codes and so come before the typed ones: -6 stands
        // ahead of 7.
        for (; !q->Eof(); q->Next())
            out << QStringLiteral("%1:%2").arg(q->Fields(0).AsInteger()).arg(q->Fields(1).AsInteger());
        return out;
    }
    // Every column of the docket, to see that a run left it alone.
    QStringList row(int number) {
        auto q =
            Open_Sql(QStringLiteral("select * from XQ_SHIP_DOCK where SHD_PLANT = 3 and SHD_NUMBER = :N"),
                     {{"N", number}});
        QStringList out;
        // The column name is kept with the value, so a failed comparison shows which column
        // changed.
        for (int i = 0; i < q->FieldCount(); ++i)
            out << q->Fields(i).FieldName() + "=" + q->Fields(i).AsString();
        return out;
    }
    // Prices the customer's side alone and keeps the distance stored in the docket. The conditions
    // are SQL fragments that begin with "and", such as "and SHD_NUMBER = 2"; the result is the
    // number of dockets priced.
    int priceOnly(const QStringList& conditions) {
        return Calc_Ship_Dock_Prices(conditions, true, false, false, false, false);
    }
};

TEST_P(ShipDockPricesTest, StatusVatKeyAndInvoiceKey) {
    struct Case {
        const char* name;
        int status;
        bool produced;
        int term;
        int siteVat;
        int customerVat;
        int mainAccount;
        int wantStatus;
        int wantFactor;
        int wantInvoiceNo;
    };
    // The factor is VAT x 1000 + payment term: 17 and 30 give 17030, and the main account's term
    // of 45 gives 17045. A term of zero or less gives -1 instead of a key. A status of 1000 or
    // more loses the 1000, so 1005 becomes 5, and a produced docket then moves from 0 to 1.
    for (const Case& c : {
             Case{"the export marker goes", 1005, false, 30, 17, 0, 0, 5, 17030, -500},
             Case{"produced: 1000 becomes 1", 1000, true, 30, 17, 0, 0, 1, 17030, -500},
             Case{"not produced: 0 stays", 0, false, 30, 17, 0, 0, 0, 17030, -500},
             Case{"no payment term", 5, false, 0, 17, 0, 0, 5, -1, -500},
             Case{"a negative payment term", 5, false, -4, 17, 0, 0, 5, -1, -500},
             Case{"the customer's VAT type", 5, false, 30, 0, 9, 0, 5, 9030, -500},
             Case{"the plant's VAT", 5, false, 30, 0, 0, 0, 5, 18030, -500},
             Case{"the main account is invoiced, with its term", 5, false, 30, 17, 0, 501, 5, 17045, -501},
         }) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_SHIP_DOCK");
        // Both accounts are written anew because the main account, term and VAT type differ from
        // case to case; a row left from the case before would collide with the new one or decide
        // the result.
        exec("delete from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE in (500, 501)");
        account(500, c.mainAccount, c.term, c.customerVat);
        account(501, 0, 45);
        exec(QStringLiteral("update XQ_SITES set SITE_VAT_CODE = %1").arg(c.siteVat));
        docket(1);
        set(1, QStringLiteral("SHD_STATUS = %1").arg(c.status));
        EXPECT_EQ(Calc_One_Ship_Docket(3, 1, c.produced), 1);
        EXPECT_EQ(col(1, "SHD_STATUS").toInt(), c.wantStatus);
        EXPECT_EQ(col(1, "SHD_EXTRA_FACTOR").toInt(), c.wantFactor);
        // Until a real invoice exists, the docket holds the negated account to be invoiced here
        // and the negated company of its plant, 2, as the branch below.
        EXPECT_EQ(col(1, "SHD_INVOICE_NO").toInt(), c.wantInvoiceNo);
        EXPECT_EQ(col(1, "SHD_INVOICE_BRANCH").toInt(), -2);
    }
}

// A docket without a walk-in branch (NULL, as an older row or another program leaves it) is priced as
// one with 0, for the site of its account.
TEST_P(ShipDockPricesTest, ANullWalkInBranchCountsAsNone) {
    for (const char* stored : {"0", "null"}) {
        SCOPED_TRACE(stored);
        exec("delete from XQ_SHIP_DOCK");
        docket(1);
        set(1, QStringLiteral("SHD_WALKIN_CUST_BR = %1").arg(QLatin1String(stored)));
        EXPECT_EQ(Calc_One_Ship_Docket(3, 1, false), 1);
        EXPECT_EQ(col(1, "SHD_INVOICE_BRANCH").toInt(), -2);
        EXPECT_EQ(col(1, "SHD_INVOICE_NO").toInt(), -500);
        // An amount above zero shows that the pricing went on past the invoice key and found the
        // contract's price.
        EXPECT_GT(money(1, "SHD_ITEM_PRICE"), 0);
    }
}

TEST_P(ShipDockPricesTest, WhereTheItemAmountComesFrom) {
    // Order 77 brings both a contract and a price; order 78 brings neither, so its docket falls
    // back to the contract price.
    order(77, 40, 95.125);
    order(78, 0, 0);
    // ONEPRICE has no base item and a base quantity of 0, so an order price counts once for the
    // docket. PERTON holds 2.5 units of B30 in each of its own, so the price is taken 8 x 2.5 = 20
    // times.
    insertRow("XQ_ITEMS", {"ITEM_CODE", "ITM_PRC_CALC", "ITM_BASE_ITEM_QNT_PRC"}, {"ONEPRICE", 1, 0});
    insertRow("XQ_ITEMS", {"ITEM_CODE", "ITM_PRC_CALC", "ITM_BASE_ITEM_PRC", "ITM_BASE_ITEM_QNT_PRC"},
              {"PERTON", 1, "B30", 2.5});
    struct Case {
        const char* name;
        QString assignments;
        qint64 amount;
        qint64 base;
        int contract;
    };
    // The order price is rounded before it is multiplied: 95.125 becomes 95.13, and 8 x 95.13 is
    // 761.04, where the unrounded price would give 761.00. The base column holds the unit price
    // when the contract sets the price, but the whole amount when the order does or the price is
    // fixed.
    for (const Case& c : {
             Case{"the contract: 8 x 100.00", "SHD_CONTRACT = 40", 80000, 10000, 40},
             Case{"an apostrophe in the item code", "SHD_ITEM = 'B''40'", 96000, 12000, 40},
             Case{"the order's price, rounded half up to 95.13", "SHD_ORDER_PLANT = 3, SHD_ORDER_NO = 77",
                  76104, 76104, 40},
             Case{"one order price for the whole docket",
                  "SHD_ORDER_PLANT = 3, SHD_ORDER_NO = 77, SHD_ITEM = 'ONEPRICE'", 9513, 9513, 40},
             Case{"the order price per base quantity",
                  "SHD_ORDER_PLANT = 3, SHD_ORDER_NO = 77, SHD_ITEM = 'PERTON'", 190260, 190260, 40},
             Case{"an order without contract or price: the site's contract",
                  "SHD_ORDER_PLANT = 3, SHD_ORDER_NO = 78", 80000, 10000, 40},
             Case{"a fixed price keeps its amount",
                  "SHD_FIXED_PRICE = 'T', SHD_ITEM_PRICE = 12345, SHD_ITEM_PRICE_BASE = 1", 12345, 12345, 40},
             Case{"no price line", "SHD_ITEM = 'NONE'", 0, 0, 40},
         }) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_SHIP_DOCK");
        exec("update XQ_SITES set SITE_CONTRACT = 40");
        docket(1);
        set(1, c.assignments);
        // The returned count is not checked here, since the cases are about the amounts; an item
        // without a price line ends with 0 in both money columns.
        Calc_One_Ship_Docket(3, 1, false);
        EXPECT_EQ(money(1, "SHD_ITEM_PRICE"), c.amount);
        EXPECT_EQ(money(1, "SHD_ITEM_PRICE_BASE"), c.base);
        EXPECT_EQ(col(1, "SHD_CONTRACT").toInt(), c.contract);
    }
}

// A price typed on the order for an item that has no contract price: the docket carries the
// customer's tax and a payment term like a contract-priced one, so invoicing selects it.
TEST_P(ShipDockPricesTest, AnOrderPricedDocketTakesItsPaymentTermFromTheContractWhenTheCustomerHasNone) {
    struct Case {
        const char* name;
        int customerTerm;
        int orderContract; // the order's contract; 0: none, the site's then
        int siteContract;
        int contractTerm; // CTR_PAYMENT_TERMS of contract 40
        int wantFactor;
        int wantContract;
    };
    // The customer's term is used if there is one; otherwise it comes from the contract the docket
    // ends up with, the order's before the site's. Without a term the factor is -1, although the
    // docket still has its price from the order.
    for (const Case& c : {
             Case{"the customer's own term stays", 45, 40, 0, 30, 17045, 40},
             Case{"the order's contract gives it", 0, 40, 0, 30, 17030, 40},
             Case{"the site's contract gives it to an order without one", 0, 0, 40, 30, 17030, 40},
             Case{"no term anywhere: no tax key, as before", 0, 40, 0, 0, -1, 40},
             Case{"no contract at all", 0, 0, 0, 30, -1, 0},
         }) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_SHIP_DOCK");
        exec("delete from XQ_ORDERS");
        exec(QStringLiteral("update XQ_SUP_CUS set CST_PAYMENT_TERM = %1 where SUPPLIER_CUSTOMER_CODE = 500")
                 .arg(c.customerTerm));
        exec(QStringLiteral("update XQ_SITES set SITE_CONTRACT = %1").arg(c.siteContract));
        exec(QStringLiteral("update XQ_CONTRACTS set CTR_PAYMENT_TERMS = %1 where CTR_NUMBER = 40")
                 .arg(c.contractTerm));
        order(77, c.orderContract, 95);
        // TYPED has an item row but no line in a price list, so the 8 x 95.00 = 760.00 expected
        // below can come from the order alone.
        insertRow("XQ_ITEMS", {"ITEM_CODE"}, {"TYPED"});
        docket(1);
        set(1, "SHD_ORDER_PLANT = 3, SHD_ORDER_NO = 77, SHD_ITEM = 'TYPED', SHD_CONTRACT = 0");
        EXPECT_EQ(Calc_One_Ship_Docket(3, 1, true), 1);
        EXPECT_EQ(money(1, "SHD_ITEM_PRICE"), 76000);
        EXPECT_EQ(col(1, "SHD_EXTRA_FACTOR").toInt(), c.wantFactor);
        EXPECT_EQ(col(1, "SHD_CONTRACT").toInt(), c.wantContract);
        // The item is inserted again in the next case, so this one has to go first.
        exec("delete from XQ_ITEMS where ITEM_CODE = 'TYPED'");
    }
}

// What a run reads it keeps for that run only: a price changed between two runs is the next run's
// price, for the run over many dockets and for the one-docket entry alike.
TEST_P(ShipDockPricesTest, APriceChangedBetweenTwoRunsIsTheNextRunsPrice) {
    exec("update XQ_SITES set SITE_CONTRACT = 40");
    docket(1);
    docket(2);
    EXPECT_EQ(priceOnly({}), 2);
    EXPECT_EQ(money(1, "SHD_ITEM_PRICE"), 80000);
    EXPECT_EQ(money(2, "SHD_ITEM_PRICE"), 80000);

    // The new price gives 8 x 110.00 = 88000; a price remembered from the first run would leave
    // 80000. The third price, 125.00, gives 100000 in the same way.
    exec("update XQ_PRICE_LIST set PRC_ITEM_PRICE = 110 where PRC_NUMBER = 40 and PRC_ITEM = 'B30'");
    EXPECT_EQ(priceOnly({}), 2);
    EXPECT_EQ(money(1, "SHD_ITEM_PRICE"), 88000);
    EXPECT_EQ(money(2, "SHD_ITEM_PRICE"), 88000);

    exec("update XQ_PRICE_LIST set PRC_ITEM_PRICE = 125 where PRC_NUMBER = 40 and PRC_ITEM = 'B30'");
    EXPECT_EQ(Calc_One_Ship_Docket(3, 1, false), 1);
    EXPECT_EQ(money(1, "SHD_ITEM_PRICE"), 100000);
    EXPECT_EQ(money(2, "SHD_ITEM_PRICE"), 88000) << "only the docket asked for is priced again";
}

// Whatever pricing reads besides the price lines (items, the account's and the site's contract, the
// transport lines) a run keeps for that run only: a row changed between two runs is seen by the next,
// for a run over many dockets (items read at once) and for the one-docket entry.
TEST_P(ShipDockPricesTest, PricingRowsChangedBetweenTwoRunsAreSeenByTheNextRun) {
    // Contract 41 prices B30 at 90.00, so a docket that moves to it from contract 40 falls from
    // 80000 to 8 x 90.00 = 72000.
    contract(41, 0, {}, 0, kTrans);
    line(41, "B30", 3, 90);
    transContract(1);
    TLine l;
    l.truckType = 0;
    l.rates.D[0] = 10;
    transLine(l);
    // The distance of 6 lies inside the first transport step of 10, so the transport costs 8 x
    // 10.00 = 8000, and 9600 after the rate goes to 12.00.
    distanceRow(6, 7);
    struct Case {
        const char* name;
        QStringList setup;
        QStringList change;
        QStringList undo;
        const char* column;
        qint64 before;
        qint64 after;
    };
    // Setup holds what a case needs before each run, change is the edit between two runs, and undo
    // puts the edited rows back. In the base item case B30 takes the price of PUMP, so the amount
    // becomes 8 x 150.00 = 120000.
    for (const Case& c : {
             Case{
                 "a price line",
                 {},
                 {"update XQ_PRICE_LIST set PRC_ITEM_PRICE = 110 where PRC_NUMBER = 40 and PRC_ITEM = 'B30'"},
                 {"update XQ_PRICE_LIST set PRC_ITEM_PRICE = 100 where PRC_NUMBER = 40 and PRC_ITEM = 'B30'"},
                 "SHD_ITEM_PRICE",
                 80000,
                 88000},
             Case{"the item priced through a base item",
                  {},
                  {"update XQ_ITEMS set ITM_PRC_CALC = 1, ITM_BASE_ITEM_PRC = 'PUMP', ITM_BASE_ITEM_QNT_PRC "
                   "= 1 "
                   "where ITEM_CODE = 'B30'"},
                  {"update XQ_ITEMS set ITM_PRC_CALC = 0, ITM_BASE_ITEM_PRC = '', ITM_BASE_ITEM_QNT_PRC = 0 "
                   "where ITEM_CODE = 'B30'"},
                  "SHD_ITEM_PRICE",
                  80000,
                  120000},
             Case{"the account's contract",
                  {"update XQ_SHIP_DOCK set SHD_CONTRACT = 0"},
                  {"update XQ_SUP_CUS set BA_CONTRACT_NUMBER = 41 where SUPPLIER_CUSTOMER_CODE = 500"},
                  {"update XQ_SUP_CUS set BA_CONTRACT_NUMBER = 40 where SUPPLIER_CUSTOMER_CODE = 500"},
                  "SHD_ITEM_PRICE",
                  80000,
                  72000},
             Case{"the site's contract",
                  {"update XQ_SHIP_DOCK set SHD_CONTRACT = 0"},
                  {"update XQ_SITES set SITE_CONTRACT = 41"},
                  {"update XQ_SITES set SITE_CONTRACT = 40"},
                  "SHD_ITEM_PRICE",
                  80000,
                  72000},
             Case{"a transport line",
                  {"update XQ_SHIP_DOCK set SHD_TRANSPORTER = 800"},
                  {"update XQ_TRANS_CONT_LNS set TRCL_BASE_COST_D = 12"},
                  {"update XQ_TRANS_CONT_LNS set TRCL_BASE_COST_D = 10"},
                  "SHD_TRANS_PRICE",
                  8000,
                  9600},
         }) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_SHIP_DOCK");
        exec("update XQ_SITES set SITE_CONTRACT = 0");
        exec("update XQ_SUP_CUS set BA_CONTRACT_NUMBER = 0");
        for (int n = 1; n <= 11; ++n)
            docket(n);
        // The undo gives the state before the change.
        for (const QString& sql : c.undo)
            exec(sql);
        // The setup goes before each run: a run writes the contract it chose into the docket.
        const auto setUp = [&] {
            for (const QString& sql : c.setup)
                exec(sql);
        };
        // The third flag has the run look up the customer distance. Without it the docket would
        // keep its stored distance of 0 in the transport case.
        const auto run = [&] {
            setUp();
            return Calc_Ship_Dock_Prices({}, true, false, true, false, false);
        };
        const auto one = [&] {
            setUp();
            return Calc_One_Ship_Docket(3, 1, false);
        };
        EXPECT_EQ(run(), 11);
        EXPECT_EQ(money(1, c.column), c.before);
        for (const QString& sql : c.change)
            exec(sql);
        EXPECT_EQ(run(), 11);
        EXPECT_EQ(money(1, c.column), c.after);
        // The first and the last docket are both checked, so that a value picked up partway
        // through the run would show.
        EXPECT_EQ(money(11, c.column), c.after);
        // The one-docket entry starts again from the old values. It follows a run that saw the
        // changed ones, so rows kept over from that run would show up as the wrong amount in the
        // next check.
        for (const QString& sql : c.undo)
            exec(sql);
        EXPECT_EQ(one(), 1);
        EXPECT_EQ(money(1, c.column), c.before) << "the one-docket entry";
        for (const QString& sql : c.change)
            exec(sql);
        EXPECT_EQ(one(), 1);
        EXPECT_EQ(money(1, c.column), c.after) << "the one-docket entry";
        for (const QString& sql : c.undo)
            exec(sql);
    }
}

TEST_P(ShipDockPricesTest, GeneratedAdditions) {
    // The log has to be named before the run, because the last check of this test reads the
    // message about the doubled addition from it.
    Put_INI("GENERAL", "LOG_PCALC", path("pcalc.log"));
    // Contract 40 carries automatic addition 11 of type 6 (NIGHT, 1 unit) at every plant and time.
    insertRow("XQ_AUTO_ADDITIONS",
              {"AAD_ADDITION_CODE", "AAD_ADDITION_TYPE", "AAD_FROM_PLANT", "AAD_TO_PLANT", "AAD_FROM_ZONE",
               "AAD_TO_ZONE", "AAD_PERIOD_ID", "AAD_ADDITION_QNT"},
              {11, 6, 1, 9, 0, 9, 0, 1});
    insertRow("XQ_CONTRACT_ADDITIONS", {"CAD_CONTRACT_ID", "CAD_ADDITION_CODE", "CAD_ADDITION_DESC"},
              {40, 11, "Night work"});
    // The order names contract 40 too, so its dockets meet both sources of generated additions:
    // the contract's automatic one and the order's own lines.
    order(77, 40);
    orderAddition(77, 7, "D", 2);         // PUMP, but the docket has its own code 7
    orderAddition(77, 6, "D", 3);         // the same line as the automatic addition
    orderAddition(77, 5, "D", 1.4, "A5"); // one unit
    orderAddition(77, 1, "C", 1);         // not under the dispatcher's control
    for (int n : {1, 2, 3, 4}) {
        docket(n);
        set(n, "SHD_ORDER_PLANT = 3, SHD_ORDER_NO = 77");
    }
    // Docket 1 already holds code 7 with one unit, so the order's two units of PUMP are not added
    // to it as -7; docket 2 does get them, for 2 x 150.00 = 30000.
    addition(1, "C", 7, 1);
    set(3, "SHD_ORDER_NO = 0");
    set(4, "SHD_FIXED_PRICE = 'T', SHD_ITEM_PRICE = 50000");
    // The 777 is no price the fixture could produce, so finding it after the run shows that a
    // fixed-price docket's additions are left as they were. It still counts in the additions
    // total.
    addition(4, "C", 2, 1, 777);
    // The second run has to end with the same rows as the first: the generated additions are
    // replaced and do not pile up, and the typed ones stay.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(priceOnly({}), 4);
        // NIGHT is charged once at 10.00 although the order asks for 3, A5 is charged for one unit
        // although the order says 1.4, and the docket's own PUMP costs 150.00. Together they make
        // the 21000 checked below.
        EXPECT_EQ(additions(1), (QStringList{"-6:1000", "-5:5000", "7:15000"}));
        EXPECT_EQ(additions(2), (QStringList{"-7:30000", "-6:1000", "-5:5000"}));
        EXPECT_EQ(additions(3), (QStringList{"-6:1000"})) << "without an order: the automatic one alone";
        EXPECT_EQ(additions(4), (QStringList{"2:777"})) << "a fixed price generates nothing";
        EXPECT_EQ(money(1, "SHD_ADDITIONALS_PRICE"), 21000);
        EXPECT_EQ(money(4, "SHD_ADDITIONALS_PRICE"), 777);
    }
    EXPECT_EQ(
        scalar("select SDA_EXPLAIN from XQ_SHD_ADDITION where SDA_NUMBER = 3 and SDA_CODE = -6").toString(),
        "Night work");
    EXPECT_EQ(scalar("select SDA_QNT from XQ_SHD_ADDITION where SDA_NUMBER = 2 and SDA_CODE = -6").toDouble(),
              1)
        << "the automatic addition came first";
    EXPECT_TRUE(readLines(path("pcalc.log")).filter("generated twice").size() > 0);
}

TEST_P(ShipDockPricesTest, AdditionKindsAndTheirSums) {
    docket(1);
    addition(1, "C", 1, 1);
    addition(1, "C", 2, 1);
    addition(1, "C", 3, 1); // 10% of the item and of the additions before it
    addition(1, "C", 5, 1);
    addition(1, "C", 8, 1, 444); // no row in the addition types: reported, left as it is
    addition(1, "C", 21, 0.5);   // half a unit per docket unit: 4 x 3.00
    // Additions are priced in code order, which matters for the share in code 3: 10% of 80000 +
    // 1000 + 2000 is 8300, while code 5 comes later and is not in it. Code 21 is 0.5 x 8 units x
    // 3.00 = 1200.
    priceOnly({});
    EXPECT_EQ(additions(1), (QStringList{"1:1000", "2:2000", "3:8300", "5:5000", "8:444", "21:1200"}));
    // The 444 of the unknown code 8 stays in its row but is left out of the total.
    EXPECT_EQ(money(1, "SHD_ADDITIONALS_PRICE"), 1000 + 2000 + 8300 + 5000 + 1200);
    // The base amount is 10% of the item amount alone, without the additions before it.
    EXPECT_EQ(scalar("select SDA_AMMOUNT_BASE from XQ_SHD_ADDITION where SDA_CODE = 3").toLongLong(), 8000);
    // The addition was written without an item; the run fills it in from the addition type.
    EXPECT_EQ(scalar("select SDA_ITEM from XQ_SHD_ADDITION where SDA_CODE = 21").toString(), "K1");
    EXPECT_EQ(sink->messages.filter("Field Not Found").size(), 1) << sink->messages.join("\n").toStdString();
}

TEST_P(ShipDockPricesTest, ACreditDocket) {
    docket(1);
    set(1, "SHD_TRANS_PRICE = 40000, SHD_TRANS_PRICE_BASE = 36000, SHD_CUST_WAIT_TIME = 30, SHD_WAIT_PRICE = "
           "6000, "
           "SHD_WAIT_PRICE_BASE = 5000, SHD_INVOICE_NO = 9");
    // The credit points at docket 1 of plant 3 through SHD_CANCEL_REF and SHD_RET_PLANT_NUM, and
    // takes its transport and waiting from the amounts stored there, not from a price list.
    docket(2, -2);
    set(2, "SHD_CANCEL_REF = 1, SHD_RET_PLANT_NUM = 3, SHD_TRANSPORTER = 800, SHD_CUST_WAIT_TIME = 15");
    addition(2, "C", 21, 1); // per docket unit: -2 x 3.00
    addition(2, "C", 22, 1); // per transport unit: -2 x 2.00
    addition(2, "C", 1, 1);  // a plain quantity is charged
    priceOnly({"and SHD_NUMBER = 2"});
    // Transport is shared by quantity: 40000 x -2 / 8 = -10000, and the base 36000 gives -9000.
    // Waiting is shared by time and stays positive: 6000 x 15 / 30 = 3000, and 5000 gives 2500.
    EXPECT_EQ(money(2, "SHD_ITEM_PRICE"), -20000);
    EXPECT_EQ(money(2, "SHD_TRANS_PRICE"), -10000);
    EXPECT_EQ(money(2, "SHD_TRANS_PRICE_BASE"), -9000);
    EXPECT_EQ(money(2, "SHD_WAIT_PRICE"), 3000);
    EXPECT_EQ(money(2, "SHD_WAIT_PRICE_BASE"), 2500);
    EXPECT_EQ(additions(2), (QStringList{"1:1000", "21:-600", "22:-400"}));
    // The charged 1000 and the credited 600 and 400 cancel each other out, so the total is 0
    // although three additions were priced.
    EXPECT_EQ(money(2, "SHD_ADDITIONALS_PRICE"), 0);
    // A negative customer distance takes no transport from the docket it credits.
    set(2, "SHD_CUST_DIST = -1");
    priceOnly({"and SHD_NUMBER = 2"});
    EXPECT_EQ(money(2, "SHD_TRANS_PRICE"), 0);
}

TEST_P(ShipDockPricesTest, TheShortLoadOfAnOrderIsWaivedOnceInARun) {
    // Transport 10.00 a unit up to 10 distance units; a load below 8 units pays 5.00 a missing unit,
    // unless the order reaches 20 units a day and it is the order's first short load.
    exec("update XQ_CONTRACTS set CTR_MIN_DAILY_QNT = 20 where CTR_NUMBER = 40");
    transContract(1);
    TLine l;
    l.truckType = 0;
    l.rates.D[0] = 10;
    l.minQnt = 8;
    l.partial = 5;
    transLine(l);
    distanceRow(6, 7);
    order(77, 40);
    // The day's total is 8 + 8 + 6 + 6 = 28, above the 20 needed for the waiver. The dockets are
    // an hour apart, which makes number 3 the first short load and number 4 the second.
    const double quantities[] = {8, 8, 6, 6};
    for (int n = 1; n <= 4; ++n) {
        docket(n, quantities[n - 1]);
        set(n, QStringLiteral("SHD_ORDER_PLANT = 3, SHD_ORDER_NO = 77, SHD_TRANSPORTER = 800, SHD_DATE = %1")
                   .arg(at(2026, 6, 1, 8 + n).days()));
    }
    // The third flag makes the run look up the distance, which fills the two distance columns
    // checked below. The waiver depends on the order's other dockets, so all four are priced in
    // one run.
    Calc_Ship_Dock_Prices({}, true, false, true, false, false);
    struct Case {
        int number;
        qint64 transport;
        qint64 shortLoad;
        double missing;
    };
    // Docket 3 pays 6 x 10.00 for transport and nothing for its two missing units. Docket 4 pays
    // the same transport and also 2 x 5.00 = 1000. The missing quantity is stored as 0 where it is
    // waived.
    for (const Case& c : {Case{1, 8000, 0, 0}, Case{3, 6000, 0, 0}, Case{4, 6000, 1000, 2}}) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(money(c.number, "SHD_TRANS_PRICE"), c.transport);
        EXPECT_EQ(money(c.number, "SHD_EXTRA_PRICE"), c.shortLoad);
        EXPECT_DOUBLE_EQ(col(c.number, "SHD_PARTIAL_TRAN_CUST").toDouble(), c.missing);
        EXPECT_EQ(col(c.number, "SHD_CUST_DIST").toInt(), 6);
        EXPECT_EQ(col(c.number, "SHD_ACTUAL_DIST").toInt(), 7);
    }
    // A waived short load stays waived when the distance is kept.
    Calc_Ship_Dock_Prices({"and SHD_NUMBER = 3"}, true, false, false, false, false);
    EXPECT_EQ(money(3, "SHD_EXTRA_PRICE"), 0);
}

TEST_P(ShipDockPricesTest, TheCarriersSide) {
    // Carrier 800 under contract 20 (transport contract 7: 10.00 a unit up to 10 distance units, WASH
    // at 7.00); outside supplier 700 sells B30 at 60.00 under contract 30 (WASH at 5.00), also with
    // transport contract 7. Carrier addition 1 is half the carrier's transport, addition 2 two WASH.
    exec("update XQ_SUP_CUS set BA_CONTRACT_NUMBER = 20 where SUPPLIER_CUSTOMER_CODE = 800");
    contract(20, 0, {}, 0, kTrans);
    contract(30, 0, {}, 0, kTrans);
    line(20, "WASH", 3, 7);
    line(30, "B30", 3, 60);
    line(30, "WASH", 3, 5);
    concreteItem("WASH");
    // Site 4 of supplier 700 is what leads to contract 30; the outside supplier case names it
    // through SHD_RET_SHD_PLANT = 4.
    insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_CONTRACT"},
              {0, 700, 4, 30});
    Put_Value_Line(3604, 1, "Share",
                   {{"ITEM_CODE", "WASH"}, {"MULTIPLY_BY", 24}, {"MULT_FACTOR", 0.5}, {"DIV_FACTOR", 0.0}});
    Put_Value_Line(3604, 2, "Wash",
                   {{"ITEM_CODE", "WASH"}, {"MULTIPLY_BY", 0}, {"MULT_FACTOR", 0.0}, {"DIV_FACTOR", 0.0}});
    transContract(1);
    TLine l;
    l.truckType = 0;
    l.rates.D[0] = 10;
    transLine(l);
    distanceRow(6, 7);
    struct Case {
        const char* name;
        QString assignments;
        qint64 transCost;
        QStringList additions;
        qint64 rawCost;
        int distance;
    };
    // A normal carrier gets 8 x 10.00 = 8000, half of that as addition 1, and 2 x 7.00 as addition
    // 2. With a fixed cost the share is taken from the stored 1234, giving 617, and addition 2
    // keeps its 999. The outside supplier charges 8 x 60.00 for the goods and 2 x 5.00 for WASH,
    // and its distance is the actual 7 instead of 6.
    for (const Case& c : {
             Case{"own production", "SHD_TRANSPORTER = 800", 8000, {"1:4000", "2:1400"}, 0, 6},
             Case{"a fixed carrier cost keeps the stored cost and priced additions",
                  "SHD_TRANSPORTER = 800, SHD_FIXED_TRANS_COST = 'T', SHD_TRANS_COST = 1234",
                  1234,
                  {"1:617", "2:999"},
                  0,
                  6},
             Case{"no transporter: no carrier cost, additions not priced",
                  "SHD_TRANSPORTER = 0",
                  0,
                  {"1:999", "2:999"},
                  0,
                  0},
             Case{"an outside supplier with an unknown truck: the supplier's contract",
                  "SHD_TRANSPORTER = 800, SHD_EXTERNAL_SUPP = 700, SHD_RET_SHD_PLANT = 4",
                  8000,
                  {"1:4000", "2:1000"},
                  48000,
                  7},
         }) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_SHIP_DOCK");
        exec("delete from XQ_SHD_ADDITION");
        docket(1);
        set(1, c.assignments);
        // The amount 999 marks a row as not priced; without a transporter both additions have to
        // keep it.
        addition(1, "P", 1, 1, 999);
        addition(1, "P", 2, 2, 999);
        Calc_Ship_Dock_Prices({}, false, true, false, true, false);
        EXPECT_EQ(money(1, "SHD_TRANS_COST"), c.transCost);
        EXPECT_EQ(additions(1, "P"), c.additions);
        EXPECT_EQ(money(1, "SHD_RAW_MAT_COST"), c.rawCost);
        EXPECT_EQ(col(1, "SHD_TRAN_DIST").toInt(), c.distance);
        EXPECT_EQ(money(1, "SHD_ITEM_PRICE"), 0) << "the cost flag alone leaves the price side";
    }
    // The rows of the last case are still in the table here, so this reads the outside supplier's
    // addition 1, half of the 8000 transport.
    EXPECT_EQ(scalar("select SDA_AMMOUNT_BASE from XQ_SHD_ADDITION where SDA_TYPE = 'P' and SDA_CODE = 1")
                  .toLongLong(),
              4000)
        << "a direct kind stores its amount as base";
}

TEST_P(ShipDockPricesTest, AnInvoicedDocketKeepsItsPrice) {
    distanceRow(6, 7);
    docket(1);
    set(1, "SHD_INVOICE_BRANCH = 2, SHD_INVOICE_NO = 900, SHD_ITEM_PRICE = 1234, SHD_STATUS = 1009, "
           "SHD_RAW_MAT_COST = 5000, SHD_ACTUAL_DIST = 99");
    // The whole row is kept, so a change in a column this test does not name is found too.
    const QStringList before = row(1);
    Calc_Ship_Dock_Prices({}, true, false, true, true, false);
    EXPECT_EQ(row(1), before) << "the price flag alone writes nothing";
    // The invoice locks the customer's side only: a cost run may still write to the docket.
    Calc_Ship_Dock_Prices({}, false, true, false, false, false);
    const QStringList after = row(1);
    const QStringList costSide{"SHD_RAW_MAT_COST",     "SHD_TRANS_COST",        "SHD_WAIT_COST",
                               "SHD_ADDITIONALS_COST", "SHD_PARTIAL_TRAN_TRNS", "SHD_TRAN_WAIT_TIME",
                               "SHD_TRAN_DIST",        "SHD_ACTUAL_DIST"};
    // The names are put in capitals so that the comparison with the list does not depend on how
    // the database spells them. A changed column outside the list fails the test.
    for (int i = 0; i < after.size(); ++i) {
        const QString column = after[i].section('=', 0, 0).toUpper();
        if (after[i] != before[i]) {
            EXPECT_TRUE(costSide.contains(column)) << after[i].toStdString();
        }
    }
    // Without an outside supplier the goods cost nothing here, so the stored 5000 goes to 0, and
    // the actual distance of 99 is replaced by the 7 of the distance row.
    EXPECT_EQ(money(1, "SHD_RAW_MAT_COST"), 0);
    EXPECT_EQ(col(1, "SHD_ACTUAL_DIST").toInt(), 7);
    EXPECT_EQ(money(1, "SHD_ITEM_PRICE"), 1234);
}

TEST_P(ShipDockPricesTest, ProgressShowsForMoreThanTenDockets) {
    struct Case {
        const char* name;
        int dockets;
        bool serviceMode;
        int lines;
    };
    // The window appears from the eleventh docket on. The 12 entries fit one for the start and one
    // for each of the 11 dockets.
    for (const Case& c :
         {Case{"ten", 10, false, 0}, Case{"eleven", 11, false, 12}, Case{"service mode", 11, true, 0}}) {
        SCOPED_TRACE(c.name);
        exec("delete from XQ_SHIP_DOCK");
        for (int n = 1; n <= c.dockets; ++n)
            docket(n);
        appContext().serviceMode = c.serviceMode;
        // The counter is made before the run and anew for each case, so its log holds the windows
        // of this run alone.
        CountingWindows windows;
        EXPECT_EQ(priceOnly({}), c.dockets);
        // Service mode is switched off before the checks, so that the next case does not inherit
        // it.
        appContext().serviceMode = false;
        EXPECT_EQ(windows.log.size(), c.lines);
        if (c.lines) {
            EXPECT_EQ(windows.log.first(), "Calc. Price for Tickets 11");
        }
        EXPECT_EQ(money(c.dockets, "SHD_ITEM_PRICE"), 80000) << "priced with the items read at once";
    }
}

TEST_P(ShipDockPricesTest, AFailureInsideADocketLeavesItAsItWas) {
    docket(1);
    docket(2);
    addition(2, "C", 1, 1, 55);
    // The refusal is set up after the rows are written and hits updates of docket 2 alone, so
    // docket 1 is priced first and the run then fails.
    refuseUpdates("XQ_SHIP_DOCK", "new.SHD_NUMBER = 2");
    EXPECT_THROW(priceOnly({}), DbError);
    // A run is not one large transaction: the work on docket 1 stays although the run threw.
    EXPECT_EQ(money(1, "SHD_ITEM_PRICE"), 80000) << "the docket before keeps its price";
    EXPECT_EQ(money(2, "SHD_ITEM_PRICE"), 0);
    EXPECT_EQ(col(2, "SHD_INVOICE_NO").toInt(), 0);
    // Priced, the addition would hold 1000. The 55 shows that a failed docket leaves no half-done
    // work in its additions either.
    EXPECT_EQ(additions(2), (QStringList{"1:55"}));
}

TEST_P(ShipDockPricesTest, TheDebugViewOpensOnlyOutsideTheCallersTransaction) {
    docket(1);
    Set_Debug_Mode(0);
    QList<int> held;
    // Each opening of the view notes how many transactions are held at that moment, so the list
    // tells both whether it opened and in what state.
    appContext().debugQueryView = [&held](TQZRZQQuery*) { held << Transactions_Held(); };
    {
        // The plant program builds the docket and prices it in one transaction.
        DbTransaction tx;
        Calc_One_Ship_Docket(3, 1, true);
        tx.commit();
    }
    // Inside the caller's transaction the view stays closed; opening it there would keep the
    // transaction waiting while somebody looks at it.
    EXPECT_TRUE(held.isEmpty());
    Calc_One_Ship_Docket(3, 1, true);
    // The same call without an outer transaction opens the view once, after the pricing has
    // released its own transaction.
    EXPECT_EQ(held, QList<int>{0});
    Set_Debug_Mode(-1);
    EXPECT_EQ(money(1, "SHD_ITEM_PRICE"), 80000);
}

TEST_P(ShipDockPricesTest, ThroughTheEngineServices) {
    docket(1);
    Install_Engines_Services();
    EXPECT_EQ(Engine_Services().Calc_Ship_Dock_Prices({"and SHD_NUMBER = 1"}, true, true, true, true, false),
              1);
    EXPECT_EQ(money(1, "SHD_ITEM_PRICE"), 80000);
    // With no services set, Engine_Services() can still be called; its price run does nothing and
    // returns 0.
    Set_Engine_Services(nullptr);
    EXPECT_EQ(Engine_Services().Calc_Ship_Dock_Prices({}, true, true, true, true, false), 0);
}

SOVRANE_DB_TEST(ShipDockPricesTest);

// A docket its caller hands over as stored prices as the same docket read back: twin dockets, one
// priced by its key and one by its row, end with the same columns and additions.
TEST_P(ShipDockPricesTest, AHandedDocketPricesAsOneReadBack) {
    struct Case {
        const char* name;
        QString assignments;
        int priced;
    };
    // SHD_DATE = SHD_DATE changes nothing and is there because set() needs an assignment. The last
    // case has no site row, so both ways of pricing have to return 0 and leave the twins alike.
    const Case cases[] = {
        {"plain", "SHD_DATE = SHD_DATE", 1},
        {"a fixed price", "SHD_FIXED_PRICE = 'T', SHD_ITEM_PRICE = 91234, SHD_ITEM_PRICE_BASE = 90000", 1},
        {"a carrier's waiting and short load",
         "SHD_TRANSPORTER = 800, SHD_CUST_DIST = 12, SHD_TRAN_DIST = 9, SHD_CUST_WAIT_TIME = 30, "
         "SHD_TRAN_WAIT_TIME = 20, SHD_PARTIAL_TRAN_CUST = 2.5, SHD_PARTIAL_TRAN_TRNS = 1.5, SHD_TRUCK_NO = "
         "'T-1', "
         "SHD_TRAILER_NO = 'TR-12'",
         1},
        {"no transport",
         "SHD_TRANSPORTER = 800, SHD_TRANSPORT = 'T', SHD_FIXED_TRANS_PRICE = 'T', "
         "SHD_TRANS_PRICE = 4500, SHD_FIXED_TRANS_COST = 'T', SHD_TRANS_COST = 1200",
         1},
        {"invoiced", "SHD_INVOICE_BRANCH = 2, SHD_INVOICE_NO = 7, SHD_ITEM_PRICE = 100, SHD_RAW_MAT_COST = 5",
         1},
        {"a credit of the first docket",
         "SHD_QNT = -2, SHD_CANCEL_REF = 901, SHD_RET_PLANT_NUM = 3, SHD_CUST_WAIT_TIME = 10, SHD_CUST_DIST "
         "= 4, "
         "SHD_EXTERNAL_SUPP = 2, SHD_RET_SHD_PLANT = 5, SHD_BATCH_BOOK = 6",
         1},
        {"a site the sites table lacks", "SHD_SITE = 9", 0},
    };
    // The credit case refers to this docket through SHD_CANCEL_REF = 901. The twins are numbered
    // from 10 upward in tens and stay well below it.
    docket(901);
    set(901, "SHD_WAIT_PRICE = 3000, SHD_CUST_WAIT_TIME = 20, SHD_TRANS_PRICE = 8000");
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The twins get neighbouring numbers, 10 and 11, then 20 and 21, so no case meets the
        // dockets of another.
        const int byKey = number += 10, byRow = byKey + 1;
        for (const int n : {byKey, byRow}) {
            docket(n);
            set(n, c.assignments);
            addition(n, "C", 1, 2);
            addition(n, "P", 21, 3);
        }
        EXPECT_EQ(Calc_One_Ship_Docket(3, byKey, true), c.priced);
        // The row is read before the pricing starts and handed over whole, so the function works
        // from the caller's copy where the call above finds the docket by its key.
        EXPECT_EQ(Calc_One_Ship_Docket(*Read_Docket(3, byRow), true), c.priced);
        QStringList keyed = row(byKey), handed = row(byRow);
        // The number is the one column in which the twins must differ, so it is taken out of both
        // lists before they are compared.
        keyed.removeAll(QStringLiteral("SHD_NUMBER=%1").arg(byKey));
        handed.removeAll(QStringLiteral("SHD_NUMBER=%1").arg(byRow));
        EXPECT_EQ(handed, keyed);
        EXPECT_EQ(additions(byRow), additions(byKey));
        EXPECT_EQ(additions(byRow, "P"), additions(byKey, "P"));
    }
}

// A docket priced as its caller holds it comes back as it is stored afterwards, and is valued as the
// stored docket is: its caller need not read it back.
TEST_P(ShipDockPricesTest, AHeldDocketComesBackAsStored) {
    struct Case {
        const char* name;
        QString assignments;
    };
    const Case cases[] = {
        {"plain", "SHD_DATE = SHD_DATE"},
        {"a fixed price", "SHD_FIXED_PRICE = 'T', SHD_ITEM_PRICE = 91234, SHD_ITEM_PRICE_BASE = 90000"},
        {"a carrier's waiting and short load",
         "SHD_TRANSPORTER = 800, SHD_CUST_DIST = 12, SHD_TRAN_DIST = 9, SHD_CUST_WAIT_TIME = 30, "
         "SHD_TRAN_WAIT_TIME = 20, SHD_PARTIAL_TRAN_CUST = 2.5, SHD_PARTIAL_TRAN_TRNS = 1.5"},
        {"invoiced",
         "SHD_INVOICE_BRANCH = 2, SHD_INVOICE_NO = 7, SHD_ITEM_PRICE = 100, SHD_RAW_MAT_COST = 5"},
        {"a credit of the first docket",
         "SHD_QNT = -2, SHD_CANCEL_REF = 901, SHD_RET_PLANT_NUM = 3, SHD_CUST_WAIT_TIME = 10"},
    };
    // Goes through the columns of the row's shape, so a column added there is compared without a
    // change to this test.
    const auto columns = [](const DocketRow& r) {
        QStringList out;
        for (const RowColumn<DocketRow>& c : Docket_Row_Shape().columns())
            out << QString::fromLatin1(c.name) + "=" + Typed_Column_Value(c, r).toString();
        return out;
    };
    docket(901);
    set(901, "SHD_WAIT_PRICE = 3000, SHD_CUST_WAIT_TIME = 20, SHD_TRANS_PRICE = 8000");
    // The item is read once because the cases all leave the docket on B30. The assertion stops the
    // test before the empty optional could be dereferenced in the loop.
    const std::optional<ItemRow> item = Read_Item_Kept(QStringLiteral("B30"));
    ASSERT_TRUE(item);
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = number += 10;
        docket(n);
        set(n, c.assignments);
        addition(n, "C", 1, 2);
        // The function takes the row as the caller holds it and returns the priced row, which has
        // to match a fresh read of the table column by column.
        const std::optional<PricedDocket> priced = Price_Held_Docket(*Read_Docket(3, n), true);
        ASSERT_TRUE(priced);
        EXPECT_TRUE(priced->plantFound);
        EXPECT_EQ(columns(priced->row), columns(*Read_Docket(3, n)));
        // The value worked out from the held row and item has to equal the one looked up by key,
        // with tax and without it, or a caller would get another price by skipping the read.
        for (const bool withTax : {false, true})
            EXPECT_EQ(Held_Docket_Price(priced->row, *item, withTax), Get_Shd_Price(3, n, withTax))
                << withTax;
    }
    // The two missing rows differ in effect: without the plant the docket still comes back, with
    // plantFound false, but without the site there is no result. A caller has to test the optional
    // before it looks at plantFound.
    exec("delete from XQ_BR_PL");
    docket(99);
    const std::optional<PricedDocket> priced = Price_Held_Docket(*Read_Docket(3, 99), true);
    ASSERT_TRUE(priced);
    EXPECT_FALSE(priced->plantFound) << "the docket's plant has no row";
    exec("delete from XQ_SITES");
    EXPECT_FALSE(Price_Held_Docket(*Read_Docket(3, 99), true)) << "a docket without its site is not priced";
}

} // namespace ship_dock_prices_test
