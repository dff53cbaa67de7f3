// "Save" of the manual entries: the dockets it writes (closed, numbered, priced, with driver name,
// remark and additions), an entry left staged when its docket cannot be written, one balance
// recalculation per regular customer, the optional print, and an entry saved once and only once
// after a save failed half-way.

#include "dockets/manual_save.h"
#include "dockets/tests/manual_fixture.h"

#include "core/records/counters.h"
#include "orders/requests/manual_staging.h"

#include <algorithm>

namespace manual_save_test {

class ManualSaveTest : public ManualTest {
protected:
    // Saves as the form does for free entries, with the staging number also used as the number the
    // dockets carry. The order of the keys is the order in which the dockets are written.
    ManualSaveResult save(const QList<int>& keys, bool print = false) {
        ManualSave s;
        s.keys = keys;
        s.stagingDispatcher = kStaging;
        s.localDispatcher = kStaging;
        s.print = print;
        return Save_Manual_Dockets(s);
    }
    QVariant value(const char* column, int number) { return docketValue(column, number); }
    // The last number counter 11 gave, 0 before its first.
    static qint64 lastDocketNumber() {
        return std::max<qint64>(0, Get_Counter(kPlant, CounterType::Dockets));
    }

    static AdditionGridLine line(int code, const QString& item, const QString& qnt,
                                 const QString& explain = {}) {
        AdditionGridLine l;
        l.code = code;
        l.item = item;
        l.qnt = qnt;
        l.explain = explain;
        return l;
    }
};

TEST_P(ManualSaveTest, EntriesBecomeClosedPricedDocketsInListOrder) {
    putValueLine(3203, 2, "Pump", {});
    putValueLine(3604, 6, "Toll", {});
    const qint64 before = lastDocketNumber();
    // Changed between the two stage() calls, so that one entry has a returned quantity, a remark
    // and additions, and the other has none.
    entry.SDT_RET_QNT = 1.5;
    entry.SDT_REMARK = "Poured by crane";
    stage(20, {line(2, "B30", "1", "pump hire")}, {line(6, "", "-2")});
    entry.SDT_RET_QNT = 0;
    entry.SDT_REMARK.clear();
    stage(10);
    // Key 20 is listed before key 10, so it gets the lower docket number. Numbers following the
    // keys instead would give the first docket no remark and fail the checks below.
    const ManualSaveResult r = save({20, 10});
    // An assertion and not an expectation, because the code below reads the first and second
    // docket and would run past the end of a shorter list.
    ASSERT_EQ(r.dockets, (QList<int>{int(before) + 1, int(before) + 2}))
        << sink->messages.join(" | ").toStdString();
    EXPECT_FALSE(r.stopped);
    const int first = r.dockets[0];
    EXPECT_EQ(value("SHD_STATUS", first).toInt(), 9);
    EXPECT_EQ(value("SHD_DISPATCHER", first).toInt(), kStaging);
    EXPECT_EQ(value("SHD_BATCH_BOOK", first).toInt(), -1);
    EXPECT_DOUBLE_EQ(value("SHD_RET_QNT", first).toDouble(), 1.5)
        << "the returned quantity keeps its decimals";
    EXPECT_DOUBLE_EQ(value("SHD_DATE", first).toDouble(), ten(-60).days());
    EXPECT_DOUBLE_EQ(value("SHD_ARRIVE", first).toDouble(), ten(-30).days());
    EXPECT_DOUBLE_EQ(value("SHD_RET_TO_PLANT", first).toDouble(), ten(-10).days());
    EXPECT_EQ(value("SHD_CONTRACT", first).toInt(), 900);
    // 8 times 250 is 2000, stored as 200000.
    EXPECT_EQ(value("SHD_ITEM_PRICE", first).toLongLong(), 200000) << "8 units at 250, in hundredths";
    // The customer's number with a minus sign, -500, stands in the invoice column until there is
    // an invoice.
    EXPECT_EQ(value("SHD_INVOICE_NO", first).toInt(), -kCustomer) << "priced, not yet invoiced";
    EXPECT_EQ(scalar(QStringLiteral("select SDR_REMARK from XQ_SHD_REMARKS where SDR_NUMBER = %1").arg(first))
                  .toString(),
              "Poured by crane");
    // An empty remark writes no row at all, so a missing row is the normal state.
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from XQ_SHD_REMARKS where SDR_NUMBER = %1").arg(r.dockets[1]))
            .toInt(),
        0);
    EXPECT_EQ(
        scalar(QStringLiteral("select SDA_QNT from XQ_SHD_ADDITION where SDA_NUMBER = %1 and SDA_TYPE = 'P'")
                   .arg(first))
            .toDouble(),
        -2);
    EXPECT_EQ(scalar(QStringLiteral(
                         "select SDA_EXPLAIN from XQ_SHD_ADDITION where SDA_NUMBER = %1 and SDA_TYPE = 'C'")
                         .arg(first))
                  .toString(),
              "pump hire");
    EXPECT_EQ(stagedRows(), 0);
    EXPECT_EQ(scalar("select count(*) from XQ_SHDT_ADDITION").toInt(), 0);
}

TEST_P(ManualSaveTest, ADocketNumberAlreadyTakenLeavesItsEntryStaged) {
    // Takes the paper number first, so the insert of the staged entry with the same number has to
    // fail.
    docket(1000000025, 9);
    entry.SDT_SHD_NUM = 1000000025;
    stage(1);
    entry.SDT_SHD_NUM = 0;
    stage(2);
    const qint64 before = lastDocketNumber();
    const ManualSaveResult r = save({1, 2});
    // A docket that cannot be inserted puts its key in failedKeys and lets the save go on to the
    // next entry.
    EXPECT_EQ(r.failedKeys, QList<int>{1});
    // The next entry gets the very next number, so the failed one has used none from the counter.
    EXPECT_EQ(r.dockets, QList<int>{int(before) + 1}) << "the next entry is saved";
    EXPECT_TRUE(sink->messages.contains("Unable to insert ship docket no. 1000000025"))
        << sink->messages.join(" | ").toStdString();
    // Matches only up to the exception's text, as that text comes from the database. Exactly one
    // such line is expected.
    EXPECT_TRUE(sink->messages.filter("XQ_SHIP_DOCK: Shd_Number= 1000000025, Exception= ").size() == 1);
    EXPECT_EQ(Manual_Staging_Keys(kStaging), QList<int>{1});
}

TEST_P(ManualSaveTest, OnlyADriverTypedByNameIsWritten) {
    stage(1); // driver 4 chosen from the list
    // A name without a code is a driver who is not in the list. His name would be lost if it were
    // not written with the docket, while a code is enough to find a listed driver.
    entry.SDT_DRIVER_CODE = 0;
    entry.SDT_DRIVER_NAME = "Moshe";
    stage(2);
    const ManualSaveResult r = save({1, 2});
    ASSERT_EQ(r.dockets.size(), 2);
    EXPECT_EQ(scalar("select count(*) from XQ_SHD_DRIVERS").toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select SDD_DRIVER_NAME from XQ_SHD_DRIVERS where SDD_NUMBER = %1")
                         .arg(r.dockets[1]))
                  .toString(),
              "Moshe");
}

TEST_P(ManualSaveTest, BalancesAreRecomputedOncePerRegularCustomer) {
    stage(1);
    stage(2);
    // The third entry is a walk-in's, recognised by a SDT_WALKIN_CUST_BR other than 0. Its account
    // 650 must not turn up among the recalculated ones.
    entry.SDT_WALKIN_CUST_BR = 77;
    entry.SDT_CUST_CODE = 650;
    entry.SDT_SITE = 5;
    entry.SDT_CONTRACT = 901;
    stage(3);
    const ManualSaveResult r = save({1, 2, 3});
    EXPECT_EQ(r.dockets.size(), 3);
    // Two dockets of customer 500 give one recalculation. The set could hide a repeated call, but
    // it does show which customers were included.
    EXPECT_EQ(r.recalculated, QSet<int>{kCustomer});
    // The dockets are priced but not invoiced, so after the recalculation the debit has to equal
    // the value of the customer's uninvoiced dockets.
    EXPECT_DOUBLE_EQ(debit(kCustomer), uninvoicedValue(kCustomer));
    EXPECT_DOUBLE_EQ(debit(kNewCustomer), 777) << "nobody else is recomputed";
}

TEST_P(ManualSaveTest, TicketsArePrintedOnlyWhenAsked) {
    stage(1);
    // The print argument is left at its default, false.
    const ManualSaveResult quiet = save({1});
    EXPECT_TRUE(prints.isEmpty());
    stage(2);
    const ManualSaveResult printed = save({2}, true);
    ASSERT_EQ(printed.dockets.size(), 1);
    // The text holds the plant and the number of the new docket. The docket saved earlier without
    // printing must not be caught up on.
    EXPECT_EQ(prints, QStringList{QStringLiteral("3/%1 mode 1").arg(printed.dockets[0])});
}

TEST_P(ManualSaveTest, AFailureAfterTheDocketLeavesNothingAndTheNextSaveWritesItOnce) {
    stage(1, {line(2, "B30", "1")});
    const qint64 before = lastDocketNumber();
    // The staging row is removed after the docket and its additions are written, so refusing the
    // delete makes the save fail at a point where there is already something to undo.
    refuseWrites("delete", "XQ_SHD_TEMP");
    const ManualSaveResult failed = save({1});
    // Unlike a docket that cannot be inserted, this failure ends the save.
    EXPECT_TRUE(failed.stopped);
    EXPECT_TRUE(failed.dockets.isEmpty());
    EXPECT_EQ(docketCount(), 0);
    EXPECT_EQ(scalar("select count(*) from XQ_SHD_ADDITION").toInt(), 0);
    EXPECT_EQ(Manual_Staging_Keys(kStaging), QList<int>{1});
    // The number is drawn within the same transaction as the docket, so undoing one undoes the
    // other and leaves no gap in the numbering.
    EXPECT_EQ(lastDocketNumber(), before) << "the number drawn went back";
    EXPECT_FALSE(sink->messages.isEmpty());

    // PostgreSQL wants the table named when a trigger is dropped, the other database does not.
    // With the trigger gone, the same entry can be saved again.
    exec(isPg() ? "drop trigger refuse_delete_XQ_SHD_TEMP on XQ_SHD_TEMP"
                : "drop trigger refuse_delete_XQ_SHD_TEMP");
    const ManualSaveResult again = save({1});
    // The retry gets the number the failed save had drawn. One docket and one addition in total
    // show that nothing of the first attempt was left to be doubled.
    EXPECT_EQ(again.dockets, QList<int>{int(before) + 1});
    EXPECT_EQ(docketCount(), 1);
    EXPECT_EQ(scalar("select count(*) from XQ_SHD_ADDITION").toInt(), 1);
    EXPECT_EQ(stagedRows(), 0);
}

SOVRANE_DB_TEST(ManualSaveTest);

} // namespace manual_save_test
