// Change of destination on both kinds: the preparation's refusals, the quantity and item checks, the
// replacement and counter dockets of a partial and of a whole move, and a failure part-way.

#include "dockets/change_dest.h"
#include "dockets/docket_void.h"
#include "dockets/tests/counter_fixture.h"

#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"

// The moves take load from docket kDocket to order kNewOrder, which belongs to another customer.
// The docket holds 10 and both orders start with 30 supplied in 3 loads; the expected sums build
// on these figures.
class ChangeDestTest : public CounterTest {
protected:
    // total is the docket's whole quantity and the upper limit of a move, qnt the part to be
    // moved. The order goes in as text, so a case can also pass one that cannot be read.
    ChangeDestInput moveOf(double qnt) {
        ChangeDestInput in;
        in.plant = kPlant;
        in.number = kDocket;
        in.newOrderText = QString::number(kNewOrder);
        in.newOrderPlant = kPlant;
        in.qnt = qnt;
        in.total = 10;
        in.remark = QStringLiteral("first site refused");
        return in;
    }
    // Adds what a produced docket owns besides its own row: a raw quantity, a type T addition and
    // a driver name. The tests then follow where these end up after a move.
    void produced() {
        insertRow("XQ_SHD_PQNT", {"SDQ_PLANT", "SDQ_NUMBER", "SDQ_RAW_MAT", "SDQ_REQ_QNT", "SDQ_REAL_QNT"},
                  {kPlant, kDocket, 10, 3000.0, 2990.0});
        insertRow("XQ_SHD_ADDITION",
                  {"SDA_PLANT", "SDA_NUMBER", "SDA_TYPE", "SDA_CODE", "SDA_ITEM", "SDA_QNT"},
                  {kPlant, kDocket, "T", 2, "RET", 1.7});
        insertRow("XQ_SHD_DRIVERS", {"SDD_PLANT", "SDD_NUMBER", "SDD_DRIVER_NAME"}, {kPlant, kDocket, "Dan"});
    }
};

// A board plant of 0 or the docket's own passes, and dispatcher 7 is refused a docket of
// dispatcher 8. Status 9 is refused with or without 1000 on top, while 29 passes until the docket
// carries an invoice number such as 88.
TEST_P(ChangeDestTest, PreparationRefusals) {
    struct Case {
        int status, invoiceNo, cancelRef, dispatcher, boardPlant;
        const char* message;
    } cases[] = {
        {1005, -500, 0, 7, 0, ""},
        {1005, -500, 0, 7, kPlant, ""},
        {1005, -500, 0, 7, 4, "Can Not Change Destination To ship Dock From Another Plant"},
        {1005, -500, 0, 8, 0, "Sovrane Not The Same as Ship Dock Dispatcher"},
        {9, -500, 0, 7, 0, "Destination Can Not Be Changed"},
        {1009, -500, 0, 7, 0, "Destination Can Not Be Changed"},
        {0, -500, 0, 7, 0, "Destination Can Not Be Changed"},
        {29, -500, 0, 7, 0, ""},                                              // closed, not invoiced
        {29, 88, 0, 7, 0, "Ship Docket Is Allready Connected To An Invoice"}, // invoiced
        {999, 3, 5, 7, 0, "Ship Docket Is Allready Canceled"},
        {2, -500, -7, 7, 0, ""}, // a replacement docket may be redirected again
    };
    // The four columns are rewritten each time, so no case inherits a value from the one before.
    for (const Case& c : cases) {
        setDocket(kDocket, QStringLiteral("SHD_STATUS = %1, SHD_INVOICE_NO = %2, SHD_CANCEL_REF = %3, "
                                          "SHD_DISPATCHER = %4")
                               .arg(c.status)
                               .arg(c.invoiceNo)
                               .arg(c.cancelRef)
                               .arg(c.dispatcher));
        const ChangeDestProposal p = Prepare_Change_Dest(kPlant, kDocket, 7, true, c.boardPlant);
        EXPECT_EQ(p.message, QString::fromLatin1(c.message)) << c.status << " board " << c.boardPlant;
    }
    // Runs on the docket as the last case left it, which is one that may be moved.
    EXPECT_EQ(Prepare_Change_Dest(kPlant, kDocket, 7, true, 0).itemDesc, "Concrete B30");
}

// There are two kinds of answer. Text that is empty, negative or not a number falls back to the
// total of 10 without a warning; a readable quantity below 0.2 or above 10 is kept as typed and
// only warned about.
TEST_P(ChangeDestTest, QuantityField) {
    struct Case {
        const char* text;
        double qnt;
        const char *shown, *warning;
    } cases[] = {
        {"5", 5, "5", ""},
        {"", 10, "10", ""},
        {"-2", 10, "10", ""},
        {"abc", 10, "10", ""},
        {"12", 12, "12", "Credit Qty Can not Exceed the Total Qty!"},
        {"0.1", 0.1, "0.1", "Credit Qty Can not be Under 0.2"},
    };
    for (const Case& c : cases) {
        const MoveQuantity m = Change_Dest_Qty_Exit(QString::fromLatin1(c.text), 10);
        EXPECT_DOUBLE_EQ(m.qnt, c.qnt) << c.text;
        EXPECT_EQ(m.text, QString::fromLatin1(c.shown)) << c.text;
        EXPECT_EQ(m.warning, QString::fromLatin1(c.warning)) << c.text;
    }
}

TEST_P(ChangeDestTest, RefusalsWriteNothing) {
    // The docket's item is B30, so B40 on the new order brings the item check into play.
    exec("update XQ_ORDERS set COR_PROD_ITEM = 'B40' where COR_NUMBER = 41");
    // Compared after each refusal, so that a check which comes only after a write is caught.
    const QString before = snapshot();
    struct Case {
        double qnt;
        const char* order;
        bool ignoreItemCheck;
        int answer;
        const char* message;
    } cases[] = {
        {5, "41", false, 0, "New Order Item Can Not Be replaced By The Ship Dock Item"},
        {5, "41", true, MessageSink::No, ""}, // asked; No stops
        {5, "4x", false, 0, "Invalid Order No"},
    };
    for (const Case& c : cases) {
        // The setting turns the plain item refusal into a question. Answering No ends the move
        // with an empty message, so it is done, not the message, that tells it from a success.
        Put_INI("CONCRETE", "IGNORE_ITEM_CHECK_CD", c.ignoreItemCheck ? "1" : "0");
        if (c.answer)
            sink->willAnswer(c.answer);
        ChangeDestInput in = moveOf(c.qnt);
        in.newOrderText = QString::fromLatin1(c.order);
        const ChangeDestResult r = Do_Change_Dest(in);
        EXPECT_FALSE(r.done);
        EXPECT_EQ(r.message, QString::fromLatin1(c.message)) << c.order;
        EXPECT_EQ(snapshot(), before);
    }
    // One question in three cases: with the setting off the item is refused without asking, and
    // "4x" fails as an order number.
    EXPECT_EQ(sink->questions,
              QStringList{"New Order Item Can Not Be replaced By The Ship Dock Item, Continue?"});
    // The items must match again, or the item check could answer in place of the quantity check.
    exec("update XQ_ORDERS set COR_PROD_ITEM = 'B30' where COR_NUMBER = 41");
    const QString same = snapshot();
    // Two values lie under the minimum of 0.2 and one just over the total of 10. What the quantity
    // field only warns about is refused here.
    for (double qnt : {0.1, 0.19, 10.01}) {
        EXPECT_EQ(Do_Change_Dest(moveOf(qnt)).message, "Wrong Credit Qty") << qnt;
        EXPECT_EQ(snapshot(), same);
    }
}

TEST_P(ChangeDestTest, CustomerCreditCheck) {
    // The customer already owes 1000 of an allowed 7000, and the load of 10 at the order's price
    // comes on top. A sum that just reaches the limit is refused too.
    exec("update XQ_SUP_CUS set DEBIT_SHIPING_DOCUMENTS = 1000, MAXIMUM_CREDIT = 7000, ADDITIONAL_CREDIT = 0 "
         "where SUPPLIER_CUSTOMER_CODE = 600");
    // The flags are set against each other: status 2 is active but bound by its credit, status 3
    // may exceed its credit but is not active. The refusal of status 3 shows that the right to
    // exceed does not make up for being inactive.
    putValueLine(102, 2, "Watched", {{"OK", true}, {"EXCEED_MAX_CREDIT", false}});
    putValueLine(102, 3, "Stopped", {{"OK", false}, {"EXCEED_MAX_CREDIT", true}});
    struct Case {
        int status;
        double orderPrice;
        int walkin;
        const char* message;
    } cases[] = {
        {1, 600, 0, ""},                              // may exceed its credit
        {2, 500, 0, ""},                              // 1000 + 500 x 10 < 7000
        {2, 600, 0, "Customer exceeded max. credit"}, // 1000 + 600 x 10 = 7000
        {3, 1, 0, "Customer status not active"},
        {3, 1, 2, ""}, // a walk-in order is not checked
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("update XQ_SUP_CUS set CUSTOMERS_STATUS = %1 where SUPPLIER_CUSTOMER_CODE = 600")
                 .arg(c.status));
        exec(QStringLiteral(
                 "update XQ_ORDERS set COR_ITEM_PRICE = %1, COR_WALKIN_BRANCH = %2 where COR_NUMBER = 41")
                 .arg(c.orderPrice)
                 .arg(c.walkin));
        EXPECT_EQ(Change_Dest_Credit_Check(kPlant, kNewOrder, 10), QString::fromLatin1(c.message))
            << c.status;
    }
    // The last case left a walk-in order, which is not checked, so the branch goes back to 0
    // first; otherwise the unknown customer 999 would go unnoticed.
    exec("update XQ_ORDERS set COR_WALKIN_BRANCH = 0, COR_CUST_CODE = 999 where COR_NUMBER = 41");
    EXPECT_EQ(Change_Dest_Credit_Check(kPlant, kNewOrder, 10), "Customer not found in database");
}

TEST_P(ChangeDestTest, PartialMoveSplitsTheLoad) {
    produced();
    const ChangeDestResult r = Do_Change_Dest(moveOf(5));
    ASSERT_TRUE(r.done) << r.message.toStdString();
    const int n = r.newNumber, c = r.counterNumber;
    EXPECT_EQ(r.newPlant, kPlant);
    // The replacement draws its number before the counter docket does, and the two are printed in
    // that order as well.
    EXPECT_EQ(n, 1);
    EXPECT_EQ(c, 2);
    EXPECT_DOUBLE_EQ(docketValue("SHD_QNT", n).toDouble(), 5);
    // A partial move leaves the production with the old docket: the new one has nothing produced
    // and gets no raw quantities.
    EXPECT_DOUBLE_EQ(docketValue("SHD_QNT_PROD", n).toDouble(), 0);
    // Water goes in proportion to the load: 5 of 10 takes half of the 20 that a whole move carries
    // over.
    EXPECT_DOUBLE_EQ(docketValue("SHD_ADD_WATER_ON_SITE", n).toDouble(), 10);
    // A time the old docket never had stays unset on the new one.
    EXPECT_TRUE(docketValue("SHD_REQ_TIME", n).isNull());
    EXPECT_EQ(docketValue("SHD_ORDER_NO", n).toInt(), kNewOrder);
    EXPECT_EQ(docketValue("SHD_CUST_CODE", n).toInt(), kNewCustomer);
    // The replacement refers to the old docket by its negative number. A docket voided by a whole
    // move holds the number of its counter docket as a positive one.
    EXPECT_EQ(docketValue("SHD_CANCEL_REF", n).toInt(), -kDocket);
    EXPECT_EQ(docketValue("SHD_CHANGED_DEST", n).toString(), "T");
    EXPECT_EQ(docketValue("SHD_STATUS", n).toInt(), 2);
    // The new order had 3 loads, so this is its fourth.
    EXPECT_EQ(docketValue("SHD_LOAD_NUM", n).toInt(), 4);
    EXPECT_DOUBLE_EQ(docketValue("SHD_TOTAL_QTY_SUPP", n).toDouble(), 35); // its order's 30 + its own 5
    EXPECT_DOUBLE_EQ(docketValue("SHD_ORDER_SUPP_QNT", n).toDouble(), 40);
    // The partial counter of the old docket; the old docket itself stays as it was.
    EXPECT_DOUBLE_EQ(docketValue("SHD_QNT", c).toDouble(), -5);
    // The counter of a partial move is closed at once with status 9; that of a whole move gets
    // 999, like the docket it voids.
    EXPECT_EQ(docketValue("SHD_STATUS", c).toInt(), 9);
    EXPECT_EQ(docketValue("SHD_STATUS", kDocket).toInt(), 1005);
    EXPECT_DOUBLE_EQ(docketValue("SHD_QNT_PROD", kDocket).toDouble(), 10);
    EXPECT_EQ(rawQntRows(kDocket), 1);
    EXPECT_EQ(rawQntRows(n), 0);
    // Orders: the new one gains 5 and a load, the old one loses 5 and keeps its load.
    EXPECT_DOUBLE_EQ(orderValue("COR_QNT_SUPP", kNewOrder).toDouble(), 35);
    EXPECT_EQ(orderValue("COR_LOAD_NUM", kNewOrder).toInt(), 4);
    EXPECT_DOUBLE_EQ(orderValue("COR_QNT_SUPP").toDouble(), 25);
    EXPECT_EQ(orderValue("COR_LOAD_NUM").toInt(), 3);
    EXPECT_EQ(scalar("select SDD_DRIVER_NAME from XQ_SHD_DRIVERS where SDD_NUMBER = 1").toString(), "Dan");
    // The truck's work plan has to follow the load to the new docket.
    EXPECT_EQ(scalar("select TWP_SD_NUMBER from XQ_TRC_WORK_PLAN").toInt(), n);
    // The move takes value from one customer and gives it to the other, so both balances must
    // still agree with their uninvoiced value.
    for (int customer : {kCustomer, kNewCustomer})
        EXPECT_DOUBLE_EQ(debit(customer), uninvoicedValue(customer)) << customer;
    EXPECT_EQ(prints, (QStringList{"3/1 mode 0", "3/2 mode 0"}));
    // The replacement can be credited again.
    EXPECT_EQ(Prepare_Credit(kPlant, n, 7, true).message, "");
    EXPECT_EQ(Prepare_Change_Dest(kPlant, n, 7, true, 0).message, "");
}

TEST_P(ChangeDestTest, NearlyWholeMoveCountsAsTheWholeLoad) {
    produced();
    // 9.95 is close enough to the total to be raised to 10, so both quantities must leave the same
    // rows behind.
    for (double qnt : {9.95, 10.0}) {
        SCOPED_TRACE(qnt);
        const ChangeDestResult r = Do_Change_Dest(moveOf(qnt));
        ASSERT_TRUE(r.done) << r.message.toStdString();
        // The reset at the end of a round does not touch the number counter, so the numbers are
        // taken from the result and not written out as in the partial move.
        const int n = r.newNumber;
        EXPECT_DOUBLE_EQ(docketValue("SHD_QNT", n).toDouble(), 10);
        EXPECT_DOUBLE_EQ(docketValue("SHD_QNT_PROD", n).toDouble(), 10);
        EXPECT_DOUBLE_EQ(docketValue("SHD_ADD_WATER_ON_SITE", n).toDouble(), 20);
        // The addition of 1.7 arrives on the replacement as 1; it is not rounded up to 2.
        EXPECT_DOUBLE_EQ(
            scalar(QStringLiteral("select SDA_QNT from XQ_SHD_ADDITION where SDA_NUMBER = %1 and "
                                  "SDA_TYPE = 'T'")
                       .arg(n))
                .toDouble(),
            1);
        // Production lives on the replacement only; the old docket is void with a full counter.
        EXPECT_EQ(rawQntRows(n), 1);
        EXPECT_EQ(rawQntRows(kDocket), 0);
        EXPECT_DOUBLE_EQ(docketValue("SHD_QNT_PROD", kDocket).toDouble(), 0);
        EXPECT_EQ(docketValue("SHD_STATUS", kDocket).toInt(), 999);
        EXPECT_EQ(docketValue("SHD_CANCEL_REF", kDocket).toInt(), r.counterNumber);
        EXPECT_EQ(docketValue("SHD_STATUS", r.counterNumber).toInt(), 999);
        EXPECT_DOUBLE_EQ(docketValue("SHD_QNT", r.counterNumber).toDouble(), -10);
        // The counter docket takes back the 10 delivered but nothing produced, because the
        // production has gone to the replacement.
        EXPECT_DOUBLE_EQ(docketValue("SHD_QNT_PROD", r.counterNumber).toDouble(), 0);
        // 30 less the 10 moved. The load count falls as well, from 3 to 2, whereas a partial move
        // leaves it at 3.
        EXPECT_DOUBLE_EQ(orderValue("COR_QNT_SUPP").toDouble(), 20);
        EXPECT_DOUBLE_EQ(orderValue("COR_PROD_QTY_SUPP").toDouble(), 30); // its production went along
        EXPECT_EQ(orderValue("COR_LOAD_NUM").toInt(), 2);
        EXPECT_DOUBLE_EQ(orderValue("COR_QNT_SUPP", kNewOrder).toDouble(), 40);
        EXPECT_DOUBLE_EQ(orderValue("COR_PROD_QTY_SUPP", kNewOrder).toDouble(), 40);
        for (int customer : {kCustomer, kNewCustomer})
            EXPECT_DOUBLE_EQ(debit(customer), uninvoicedValue(customer)) << customer;
        // Start again from the produced docket for the next case.
        exec("delete from XQ_SHIP_DOCK where SHD_NUMBER <> 12");
        exec("delete from XQ_SHD_PQNT");
        exec("delete from XQ_SHD_ADDITION");
        exec("delete from XQ_SHD_DRIVERS");
        exec("delete from XQ_SHD_REMARKS");
        exec("update XQ_ORDERS set COR_QNT_SUPP = 30, COR_PROD_QTY_SUPP = 30, COR_LOAD_NUM = 3");
        // Takes back the voiding of docket 12; without this the second round would start from a
        // canceled docket with nothing produced.
        setDocket(kDocket,
                  "SHD_STATUS = 1005, SHD_QNT_PROD = 10, SHD_CANCEL_REF = 0, SHD_INVOICE_BRANCH = -3, "
                  "SHD_INVOICE_NO = -500");
        exec("update XQ_TRC_WORK_PLAN set TWP_SD_PLANT = 3, TWP_SD_NUMBER = 12");
        produced();
    }
}

TEST_P(ChangeDestTest, FailurePartWayLeavesEveryRowAsItWas) {
    produced();
    struct Case {
        double qnt;
        const char* refused; // a late write of that move
    } cases[] = {{5, "NEW.SHD_STATUS = 9"}, {10, "NEW.SHD_STATUS = 999"}};
    // For the partial move the refused write is the insert of the closed counter docket, for the
    // whole move the update that voids the old docket.
    for (const Case& c : cases) {
        const QString before = snapshot();
        refuseWrites(c.qnt == 5 ? "insert" : "update", "XQ_SHIP_DOCK", QString::fromLatin1(c.refused));
        // A database failure has to reach the caller as an exception, unlike the refusals, which
        // come back as a message in the result.
        EXPECT_THROW(Do_Change_Dest(moveOf(c.qnt)), std::exception) << c.qnt;
        EXPECT_EQ(snapshot(), before) << c.qnt;
        // Nothing may be printed before the commit, or there would be paper for dockets that were
        // rolled back.
        EXPECT_TRUE(prints.isEmpty());
    }
    // Docket numbers are drawn before the refused writes, so the counter has to go back with the
    // rest and leave no gap in the numbers.
    EXPECT_EQ(counter11(), -1);
}

SOVRANE_DB_TEST(ChangeDestTest);
