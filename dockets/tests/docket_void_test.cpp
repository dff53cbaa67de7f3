// Void and credit of a docket on both kinds: the refusals of the preparations, the checks of a
// credit's entries, what a void or credit writes, and that a failure part-way leaves every row (the
// docket counter included) as it was.

#include "dockets/docket_void.h"
#include "dockets/tests/counter_fixture.h"

#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"

// The builders fill in entries that pass, so a test changes just the part it is about. The
// expected figures rest on the inherited data: docket kDocket has 10 units and status 1005, and
// its order starts with 30 supplied, 30 produced, 3 loads and a current quantity of 70.
class DocketVoidTest : public CounterTest {
protected:
    // The transporter flag is left at its default, which cancels the carrier's payment; a test
    // that wants the carrier kept must set cancelTransporter to false.
    VoidInput voidOf(int number = kDocket) {
        VoidInput in;
        in.plant = kPlant;
        in.number = number;
        in.reasonCode = 101;
        in.remark = QStringLiteral("site refused");
        return in;
    }
    // Quantity, waiting time and short load are passed as text because the checks also judge
    // whether an entry parses, so a test can hand in "x" or an empty entry.
    CreditInput creditOf(const QString& qnt, const QString& wait = "0", const QString& shortLoad = "0") {
        CreditInput in;
        in.plant = kPlant;
        in.number = kDocket;
        in.qntText = qnt;
        in.waitText = wait;
        in.shortLoadText = shortLoad;
        in.reasonCode = 201;
        in.remark = QStringLiteral("late");
        return in;
    }
    // Counts by docket number alone, without the plant, so the figure is meaningful as long as a
    // number is used in one plant.
    int explainRows(int number) {
        return scalar(QStringLiteral(
                          "select count(*) from XQ_SHD_EXPLAIN where SDE_NUMBER = %1 and SDE_TYPE = 1")
                          .arg(number))
            .toInt();
    }
};

TEST_P(DocketVoidTest, VoidRefusals) {
    // Whether a closed docket can be voided depends on the supplier: status 9 is refused with
    // supplier 0 but accepted with supplier 4, where phase 0 is refused instead. An invoice number
    // of -500 draws no refusal, while 88 and 3 do.
    struct Case {
        int status, externalSupp, invoiceNo, cancelRef, dispatcher;
        QStringList want;
    } cases[] = {
        {1005, 0, -500, 0, 7, {}}, // phase 5, sent to head office
        {4, 0, -500, 0, 7, {}},
        {9, 0, -500, 0, 7, {"Ship Dock Can Not Be Canceled"}}, // closed
        {1009, 0, -500, 0, 7, {"Ship Dock Can Not Be Canceled"}},
        {9, 4, -500, 0, 7, {}}, // an outside supplier's docket
        {1009, 4, -500, 0, 7, {}},
        {0, 4, -500, 0, 7, {"Ship Dock Can Not Be Canceled"}}, // never produced
        {1000, 4, -500, 0, 7, {"Ship Dock Can Not Be Canceled"}},
        {29, 4, 88, 0, 7, {"Ship Docket Is Allready Connected To An Invoice"}},
        {999,
         0,
         3,
         999999999,
         7,
         {"Ship Dock Can Not Be Canceled", "Ship Docket Is Allready Connected To An Invoice",
          "Ship Docket Is Allready Canceled"}}, // every check that fails is shown
        {1005, 0, -500, 0, 8, {"Sovrane Not The Same as Ship Dock Dispatcher"}},
        {1005, 0, -500, 0, -1, {}}, // no dispatcher on the docket
    };
    for (const Case& c : cases) {
        // The same docket is rewritten for every case, and all five columns are set each time, so
        // no case inherits a value from the one before.
        setDocket(kDocket, QStringLiteral("SHD_STATUS = %1, SHD_EXTERNAL_SUPP = %2, SHD_INVOICE_NO = %3, "
                                          "SHD_CANCEL_REF = %4, SHD_DISPATCHER = %5")
                               .arg(c.status)
                               .arg(c.externalSupp)
                               .arg(c.invoiceNo)
                               .arg(c.cancelRef)
                               .arg(c.dispatcher));
        // The void is asked for by dispatcher 7, so a docket of dispatcher 8 is refused, while -1
        // matches anyone.
        EXPECT_EQ(Void_Refusals(kPlant, kDocket, 7, true), c.want) << c.status << " ext " << c.externalSupp;
    }
    // A docket that does not exist yields this one message, with none of the status or invoice
    // checks added to it.
    EXPECT_EQ(Void_Refusals(kPlant, 999, 7, true), QStringList{"Ship Dock Does Not Exist"});
}

// Follows one void through every table it touches: docket, counter docket, additions, order,
// reasons, work plan and customer debit. The counter docket repeats the quantities with the sign
// turned, so 10 units become -10 and one pump becomes -1.
TEST_P(DocketVoidTest, VoidWritesTheCounterDocketAndPostsItBack) {
    insertRow("XQ_SHD_ADDITION", {"SDA_PLANT", "SDA_NUMBER", "SDA_TYPE", "SDA_CODE", "SDA_ITEM", "SDA_QNT"},
              {kPlant, kDocket, "C", 4, "PUMP", 1.0});
    const VoidResult r = Do_Void(voidOf());
    // Stops the test here on failure, since the checks below read the counter docket that a
    // refused void would not have written.
    ASSERT_TRUE(r.done) << r.message.toStdString();
    EXPECT_EQ(r.counterNumber, 1);
    EXPECT_EQ(r.counterPlant, kPlant);
    // The docket and its counter point at each other.
    EXPECT_EQ(docketValue("SHD_STATUS", kDocket).toInt(), 999);
    EXPECT_EQ(docketValue("SHD_INVOICE_BRANCH", kDocket).toInt(), 999999999);
    EXPECT_EQ(docketValue("SHD_CANCEL_REF", kDocket).toInt(), 1);
    EXPECT_EQ(docketValue("SHD_CANCEL_REF", 1).toInt(), kDocket);
    EXPECT_DOUBLE_EQ(docketValue("SHD_QNT", 1).toDouble(), -10);
    EXPECT_DOUBLE_EQ(docketValue("SHD_QNT_PROD", 1).toDouble(), 0); // nothing batched: production cancelled
    // Carrier not paid: both dockets carry transporter 0.
    EXPECT_EQ(docketValue("SHD_TRANSPORTER", kDocket).toInt(), 0);
    EXPECT_EQ(docketValue("SHD_TRANSPORTER", 1).toInt(), 0);
    EXPECT_DOUBLE_EQ(scalar("select SDA_QNT from XQ_SHD_ADDITION where SDA_NUMBER = 1").toDouble(), -1);
    // The order takes back the whole load: 30 less 10 leaves 20 supplied and produced, 3 loads
    // become 2, and the current quantity rises from 70 to 80.
    EXPECT_DOUBLE_EQ(orderValue("COR_QNT_SUPP").toDouble(), 20);
    EXPECT_DOUBLE_EQ(orderValue("COR_PROD_QTY_SUPP").toDouble(), 20);
    EXPECT_EQ(orderValue("COR_LOAD_NUM").toInt(), 2);
    EXPECT_DOUBLE_EQ(orderValue("COR_CURR_QNT").toDouble(), 80);
    EXPECT_EQ(explainRows(kDocket), 1);
    EXPECT_EQ(explainRows(1), 1);
    EXPECT_EQ(scalar("select SDE_CODE from XQ_SHD_EXPLAIN where SDE_NUMBER = 1").toInt(), 101);
    // The truck's work plan line is released from the docket. The query has no condition, so it
    // relies on the table holding a single line.
    EXPECT_EQ(scalar("select TWP_SD_NUMBER from XQ_TRC_WORK_PLAN").toInt(), 0);
    EXPECT_EQ(scalar("select TWP_STATUS from XQ_TRC_WORK_PLAN").toInt(), 0);
    // The debit is first tied to the value of the uninvoiced dockets and then pinned to 0, because
    // docket and counter docket cancel out. The first check alone would also pass if both figures
    // were off by the same amount.
    EXPECT_DOUBLE_EQ(debit(kCustomer), uninvoicedValue(kCustomer));
    EXPECT_DOUBLE_EQ(debit(kCustomer), 0);
    // One print is expected, of the counter docket (plant 3, number 1), not of the voided one.
    EXPECT_EQ(prints, QStringList{"3/1 mode 0"});
    // Voided once is voided for good.
    EXPECT_EQ(Do_Void(voidOf()).message, "Ship Dock Can Not Be Canceled");
    // The refused second void must not use up a docket number, so the counter still stands at 1.
    EXPECT_EQ(counter11(), 1);
}

TEST_P(DocketVoidTest, VoidKeepsBatchedProduction) {
    // A raw material row for the docket is the evidence that it was batched. It turns the
    // counter's produced quantity from 0, as in the previous test, into -10.
    insertRow("XQ_SHD_PQNT", {"SDQ_PLANT", "SDQ_NUMBER", "SDQ_RAW_MAT", "SDQ_REQ_QNT", "SDQ_REAL_QNT"},
              {kPlant, kDocket, 10, 3000.0, 2990.0});
    VoidInput in = voidOf();
    in.cancelTransporter = false;
    const VoidResult r = Do_Void(in);
    ASSERT_TRUE(r.done);
    EXPECT_TRUE(r.productionKept);
    EXPECT_DOUBLE_EQ(docketValue("SHD_QNT_PROD", r.counterNumber).toDouble(), -10);
    // The void leaves the batched quantities with the docket, as the material has really been
    // used.
    EXPECT_EQ(rawQntRows(kDocket), 1);
    // With cancelTransporter off, carrier 55 stays on the docket and is copied to the counter
    // docket instead of 0.
    EXPECT_EQ(docketValue("SHD_TRANSPORTER", kDocket).toInt(), 55);
    EXPECT_EQ(docketValue("SHD_TRANSPORTER", r.counterNumber).toInt(), 55);
}

TEST_P(DocketVoidTest, VoidRefusedWhileTheLoadIsBatched) {
    // This row ties the docket to a load still in production, which is enough to refuse a void
    // that its status 1005 would allow.
    insertRow("XQ_SHD_TEMP", {"SDT_DISPATCHER", "SDT_DATE", "SDT_STATUS", "SDT_SHD_PLANT", "SDT_SHD_NUM"},
              {7, 1, 100, kPlant, kDocket});
    const VoidResult r = Do_Void(voidOf());
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message, "Ship Docket under production, cant void !");
    EXPECT_EQ(docketValue("SHD_STATUS", kDocket).toInt(), 1005);
    EXPECT_TRUE(prints.isEmpty());
}

TEST_P(DocketVoidTest, CreditChecks) {
    // The limits are filled in by hand, so the table tests the checks apart from how
    // Prepare_Credit works the limits out.
    CreditProposal limits;
    limits.creditable = 6;
    limits.waitMinutes = 30;
    limits.shortLoad = 2;
    // The bounds differ: the quantity must stay below its limit (5.9 passes, 6 fails), while
    // waiting time and short load may reach theirs (30 and 2 pass, 31 and 2.5 fail). Waiting time
    // must also be a whole number.
    struct Case {
        const char *qnt, *wait, *shortLoad, *message, *field;
    } cases[] = {
        {"5", "30", "2", "", ""},
        {"5.9", "0", "0", "", ""},
        {"6", "0", "0", "Quantity too high", "Edt_Credit_Qnt"}, // exactly the creditable quantity
        {"x", "0", "0", "Invalid Quantity", "Edt_Credit_Qnt"},
        {"-1", "0", "0", "Invalid Quantity", "Edt_Credit_Qnt"},
        {"-3", "0", "0", "Invalid Quantity", "Edt_Credit_Qnt"}, // nothing is credited the other way
        {"1", "", "0", "Invalid Waiting Time", "Edt_Waiting_time"},
        {"1", "2.5", "0", "Invalid Waiting Time", "Edt_Waiting_time"},
        {"1", "0", "y", "Invalid Partial Customer Trans", "Edt_Partial_Customer_Trans"},
        {"1", "31", "0", "Waiting Time too high", "Edt_Waiting_time"},
        {"1", "0", "2.5", "Partial Customer Trans too high", "Edt_Partial_Customer_Trans"},
        {"7", "99", "9", "Quantity too high", "Edt_Credit_Qnt"}, // the first failing check only
    };
    for (const Case& c : cases) {
        // Message and field are checked together because the field names the entry at fault; both
        // are empty when the credit passes.
        const CreditCheck k = Check_Credit(creditOf(c.qnt, c.wait, c.shortLoad), limits);
        EXPECT_EQ(k.message, QString::fromLatin1(c.message)) << c.qnt << "/" << c.wait << "/" << c.shortLoad;
        EXPECT_EQ(k.field, QString::fromLatin1(c.field)) << c.qnt;
    }
}

TEST_P(DocketVoidTest, CreditableQuantityCountsEarlierCredits) {
    CreditProposal p = Prepare_Credit(kPlant, kDocket, 7, true);
    EXPECT_EQ(p.message, "");
    EXPECT_DOUBLE_EQ(p.creditable, 10);
    EXPECT_EQ(p.waitMinutes, 30);
    EXPECT_DOUBLE_EQ(p.shortLoad, 2);
    ASSERT_TRUE(Do_Credit(creditOf("4")).done);
    // The 4 units just credited are taken off the docket's 10, which leaves 6.
    EXPECT_DOUBLE_EQ(Prepare_Credit(kPlant, kDocket, 7, true).creditable, 6);
    // Each credit at its own moment, as its reasons are kept by time.
    clock->set(ten(1).toQDateTime());
    ASSERT_TRUE(Do_Credit(creditOf("5.5")).done);
    clock->set(ten(2).toQDateTime());
    // 4, 5.5 and 0.5 add up to the docket's full 10, so nothing is left to credit and the next
    // preparation has to ask.
    ASSERT_TRUE(Do_Credit(creditOf("0.5")).done);
    // All of it credited: the user is asked, and OK offers the whole quantity again.
    sink->willAnswer(MessageSink::Ok);
    p = Prepare_Credit(kPlant, kDocket, 7, true);
    // The list holds a single question, so the earlier preparations, with quantity still left,
    // asked nothing.
    EXPECT_EQ(sink->questions, QStringList{"All Qty was credited, Are you sure?"});
    EXPECT_FALSE(p.stopped);
    EXPECT_DOUBLE_EQ(p.creditable, 10);
    // After OK the limit is 10 again, so 9.9 passes despite the earlier credits.
    EXPECT_EQ(Check_Credit(creditOf("9.9"), p).message, "");
    sink->willAnswer(MessageSink::Cancel);
    // Cancel at the same question sets the stopped flag, which the caller must look at besides the
    // message.
    EXPECT_TRUE(Prepare_Credit(kPlant, kDocket, 7, true).stopped);
    // A credit docket cannot itself be credited; another dispatcher's docket is refused.
    EXPECT_EQ(Prepare_Credit(kPlant, 1, 7, true).message, "Ship Docket Is Allready Canceled");
    EXPECT_EQ(Prepare_Credit(kPlant, kDocket, 8, true).message,
              "Sovrane Not The Same as Ship Dock Dispatcher");
}

TEST_P(DocketVoidTest, CreditWritesAPricedPartialCounter) {
    insertRow("XQ_SHD_PQNT", {"SDQ_PLANT", "SDQ_NUMBER", "SDQ_RAW_MAT", "SDQ_REQ_QNT", "SDQ_REAL_QNT"},
              {kPlant, kDocket, 10, 3000.0, 2990.0});
    CreditInput in = creditOf("2", "10", "1");
    // The additions to credit are given as positive amounts and written with the sign turned, so
    // 1.5 is stored as -1.5.
    in.lines = {DocketAdditionLine{4, "PUMP", 1.5, "half the pump"}};
    const CreditResult r = Do_Credit(in);
    ASSERT_TRUE(r.done) << r.message.toStdString();
    const int n = r.counterNumber;
    // Quantity, price, waiting time and short load are all negative on the counter docket, so that
    // sums over both dockets come out reduced.
    EXPECT_DOUBLE_EQ(docketValue("SHD_QNT", n).toDouble(), -2);
    // Unlike a void, which marks its docket 999, a credit writes its counter docket as closed at
    // once and leaves the credited docket at 1005.
    EXPECT_EQ(docketValue("SHD_STATUS", n).toInt(), 9);
    EXPECT_EQ(docketValue("SHD_ITEM_PRICE", n).toLongLong(), -1200);
    EXPECT_EQ(docketValue("SHD_CUST_WAIT_TIME", n).toInt(), -10);
    EXPECT_DOUBLE_EQ(docketValue("SHD_PARTIAL_TRAN_CUST", n).toDouble(), -1);
    EXPECT_EQ(docketValue("SHD_CANCEL_REF", n).toInt(), kDocket);
    EXPECT_DOUBLE_EQ(
        scalar(QStringLiteral("select SDA_QNT from XQ_SHD_ADDITION where SDA_NUMBER = %1").arg(n)).toDouble(),
        -1.5);
    // The docket keeps its quantity and money; the order gets the quantity back but keeps the load
    // and what was produced.
    EXPECT_EQ(docketValue("SHD_STATUS", kDocket).toInt(), 1005);
    EXPECT_DOUBLE_EQ(docketValue("SHD_QNT", kDocket).toDouble(), 10);
    // Just the 2 credited units move: 30 supplied becomes 28 and the current quantity goes from 70
    // to 72.
    EXPECT_DOUBLE_EQ(orderValue("COR_QNT_SUPP").toDouble(), 28);
    EXPECT_DOUBLE_EQ(orderValue("COR_PROD_QTY_SUPP").toDouble(), 30);
    EXPECT_EQ(orderValue("COR_LOAD_NUM").toInt(), 3);
    EXPECT_DOUBLE_EQ(orderValue("COR_CURR_QNT").toDouble(), 72);
    EXPECT_EQ(rawQntRows(kDocket), 1);
    EXPECT_EQ(explainRows(kDocket), 1);
    EXPECT_EQ(explainRows(n), 1);
    EXPECT_DOUBLE_EQ(debit(kCustomer), uninvoicedValue(kCustomer));
    EXPECT_EQ(prints, QStringList{QStringLiteral("3/%1 mode 0").arg(n)});
}

TEST_P(DocketVoidTest, CounterDocketsGoToTheConfiguredPlant) {
    // The setting is in place before the void runs, as it decides which plant the counter docket
    // is numbered and stored under.
    Put_INI("CONCRETE", "PLANT", "5");
    const VoidResult r = Do_Void(voidOf());
    ASSERT_TRUE(r.done);
    EXPECT_EQ(r.counterPlant, 5);
    // With two plants a number alone does not identify a docket, so each side also stores the
    // other's plant: 5 in the voided docket's SHD_INVOICE_NO, 3 in the counter's
    // SHD_RET_PLANT_NUM.
    EXPECT_EQ(docketValue("SHD_INVOICE_NO", kDocket).toInt(), 5);
    EXPECT_EQ(scalar("select SHD_RET_PLANT_NUM from XQ_SHIP_DOCK where SHD_PLANT = 5").toInt(), kPlant);
}

TEST_P(DocketVoidTest, FailurePartWayLeavesEveryRowAsItWas) {
    insertRow("XQ_SHD_ADDITION", {"SDA_PLANT", "SDA_NUMBER", "SDA_TYPE", "SDA_CODE", "SDA_ITEM", "SDA_QNT"},
              {kPlant, kDocket, "C", 4, "PUMP", 1.0});
    // The reasons are written after the counter docket, its additions and the order posting.
    refuseWrites("insert", "XQ_SHD_EXPLAIN");
    // Taken after the addition and the refusing trigger are in place, so any difference later
    // comes from the failed operations themselves.
    const QString before = snapshot();
    EXPECT_THROW(Do_Void(voidOf()), std::exception);
    EXPECT_EQ(snapshot(), before);
    // The credit runs on the state the failed void left behind, so it also shows that no open
    // transaction or half-written row gets in its way.
    EXPECT_THROW(Do_Credit(creditOf("2")), std::exception);
    EXPECT_EQ(snapshot(), before);
    // Nothing is printed for a counter docket that was rolled back.
    EXPECT_TRUE(prints.isEmpty());
    // PostgreSQL needs the table name to drop a trigger; the other database kind takes the trigger
    // name alone.
    exec("drop trigger refuse_insert_XQ_SHD_EXPLAIN" + QString(isPg() ? " on XQ_SHD_EXPLAIN" : ""));
    // The next counter docket takes the number the failed ones gave back.
    const VoidResult r = Do_Void(voidOf());
    ASSERT_TRUE(r.done);
    EXPECT_EQ(r.counterNumber, 1);
}

SOVRANE_DB_TEST(DocketVoidTest);
