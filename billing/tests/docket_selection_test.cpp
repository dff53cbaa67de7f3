// Choosing the dockets of an invoice: which dockets are listed, the production check of "Continue" and
// "Select All" measured from a fixed moment, zero-priced dockets taken only on Yes, and the records of
// the dockets taken.

#include "billing/invoices/docket_selection.h"
#include "core/db/db_query.h"
#include "core/types/record_list.h"
#include "engines/runs/inv_items.h"
#include "orders/lifecycle/order_close.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace docket_selection_test {

// Runs docket selection against a test database, from rows in the docket table to the invoice
// lines and records built from them. Each test writes dockets with docket(), opens the selection
// through listed(), and mostly takes from it through take(), which returns the docket numbers
// found in the records. Dates are day counts, and every age is measured from one fixed moment that
// is also passed to Take_Dockets, so the real clock plays no part. Where a question is expected,
// its answer is queued on the sink before the take.
constexpr double kNow = 46000.5;
constexpr double kMinute = 1.0 / 1440;

class DocketSelection : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Every docket is written for plant 3 and item B30, so these two rows are the branch and
        // item it refers to; the branch name is what the listing is expected to show.
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME"}, {3, "North"});
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_TAX_CODE", "UN_TAXED", "ITM_TRNS_GRP_C"},
                   {"B30", "Concrete B30", 0, "F", 0});
    }
    // A priced docket of customer 500, closed (status 9) unless said, produced unless endProd is 0.
    void docket(int number, double minutesAgo, qint64 price, double endProd = kNow - 0.5, int status = 9,
                int invoiceBranch = -1) {
        // The defaults make a docket that is listed: invoice branch -1 and extra factor 1000. Its
        // date is minutesAgo converted to days, so 120 gives kNow - 0.0833.
        Insert_Row("XQ_SHIP_DOCK",
                   {"SHD_PLANT",
                    "SHD_NUMBER",
                    "SHD_DATE",
                    "SHD_CUST_CODE",
                    "SHD_WALKIN_CUST_BR",
                    "SHD_CONTRACT",
                    "SHD_SITE",
                    "SHD_ITEM",
                    "SHD_QNT",
                    "SHD_STATUS",
                    "SHD_ITEM_PRICE",
                    "SHD_ITEM_PRICE_BASE",
                    "SHD_WAIT_PRICE",
                    "SHD_TRANS_PRICE",
                    "SHD_EXTRA_PRICE",
                    "SHD_ADDITIONALS_PRICE",
                    "SHD_EXTRA_FACTOR",
                    "SHD_END_PROD",
                    "SHD_INVOICE_BRANCH",
                    "SHD_INVOICE_NO"},
                   {3,
                    number,
                    kNow - minutesAgo * kMinute,
                    500,
                    0,
                    40,
                    1,
                    "B30",
                    2.0,
                    status,
                    price,
                    price,
                    0,
                    0,
                    0,
                    0,
                    1000,
                    endProd,
                    invoiceBranch,
                    -500});
    }
    std::unique_ptr<TQZRZQQuery> listed(int walkin = 0) {
        DocketSelectionFilter f;
        f.walkinCustomer = walkin;
        // The window runs from two days before kNow to one day after, wide enough for the oldest
        // docket used here, 120 minutes.
        f.start = DateTime(kNow - 2);
        f.end = DateTime(kNow + 1);
        f.account = 500;
        auto q = std::make_unique<TQZRZQQuery>();
        Open_Docket_Selection(*q, f);
        return q;
    }
    // The docket numbers listed, or taken, in order.
    static QList<int> numbers(TQZRZQQuery& q) {
        QList<int> out;
        // First() rewinds, so the query may stand anywhere beforehand; afterwards it is left at
        // its end.
        for (q.First(); !q.Eof(); q.Next())
            out << int(q.FieldByName("SHD_NUMBER").AsInteger());
        return out;
    }
    // The rows are positions in the listing counted from 1, not docket numbers. Only items is
    // emptied here; records keeps its content until Take_Dockets refills it, which the test with
    // two takes in a row depends on.
    QList<int> take(DocketTaking how, const QList<int>& rows = {}) {
        auto q = listed();
        items.clear();
        Take_Dockets(*q, rows, how, false, DateTime(kNow), items, records);
        QList<int> out;
        for (int i = 0; i < records.Count(); ++i)
            out << records.record(i).Rec_No;
        return out;
    }
    TMyItemLines items;
    Trecordlist records;
};
SOVRANE_DB_TEST(DocketSelection);

TEST_P(DocketSelection, OnlyPricedDocketsNotYetInvoicedAreListed) {
    docket(1, 120, 5000);
    docket(2, 120, 5000, kNow - 0.5, 9, 11);        // invoiced
    docket(3, 120, 5000, kNow - 0.5, 9, 999999999); // voided
    docket(4, 120, 5000, kNow - 0.5, 9, 0);         // not priced yet, but its tax factor is set
    // Dockets 4 and 5 both have invoice branch 0 and differ only in this factor: -1 keeps 4 out,
    // while 5 keeps the 1000 from docket() and is listed.
    exec("update XQ_SHIP_DOCK set SHD_EXTRA_FACTOR = -1 where SHD_NUMBER = 4");
    docket(5, 120, 5000, kNow - 0.5, 9, 0);
    auto q = listed();
    // The inner parentheses keep the comma of the list from splitting the macro's arguments.
    EXPECT_EQ(numbers(*q), (QList<int>{1, 5}));
    EXPECT_EQ(q->FieldByName("B_P_NAME").AsString(), "North");
    // Read after numbers() has gone to the end; dockets 1 and 5 share plant and price, so either
    // row would satisfy it. The stored 5000 is shown as 50.
    EXPECT_DOUBLE_EQ(q->FieldByName("SHD_CALC_PRICE").AsFloat(), 50);
}

// A docket stored with an empty walk-in branch is the account's own (branch 0), offered with its dockets
// and taken like them; a walk-in customer's is offered only for that walk-in.
TEST_P(DocketSelection, AnEmptyWalkInBranchIsOfferedForTheAccount) {
    docket(1, 120, 5000);
    docket(2, 120, 6000);
    docket(3, 120, 7000);
    // docket() always writes branch 0, so the empty and the walk-in branch are set afterwards.
    exec("update XQ_SHIP_DOCK set SHD_WALKIN_CUST_BR = null where SHD_NUMBER = 2");
    exec("update XQ_SHIP_DOCK set SHD_WALKIN_CUST_BR = 5 where SHD_NUMBER = 3");
    EXPECT_EQ(numbers(*listed()), (QList<int>{1, 2}));
    EXPECT_EQ(numbers(*listed(5)), (QList<int>{3}));
    EXPECT_EQ(take(DocketTaking::All), (QList<int>{1, 2}));
}

TEST_P(DocketSelection, UnfinishedDocketsByAgeAndHowTheyAreTaken) {
    struct Case {
        double minutesAgo;
        DocketTaking how;
        int answer; // to "Select All"'s question, when it asks
        // asked covers only the question of "Select All". A chosen docket that is too recent is
        // refused with a notice, which is checked separately below. At 20 minutes, or 0.0139 day,
        // the two ways differ: "Select All" takes the docket silently, a chosen row is refused.
        bool asked, taken;
    } cases[] = {
        {10, DocketTaking::Chosen, 0, false, false},
        {10, DocketTaking::All, MessageSink::Yes, true, true},
        {10, DocketTaking::All, MessageSink::No, true, false},
        {20, DocketTaking::Chosen, 0, false, false}, // 0.02 day is 28.8 minutes
        {20, DocketTaking::All, 0, false, true},     // 0.01 day is 14.4 minutes
        {60, DocketTaking::Chosen, 0, false, true},
        {60, DocketTaking::All, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minutesAgo) + (c.how == DocketTaking::All ? " all" : " chosen"));
        exec("delete from XQ_SHIP_DOCK");
        // An end of production of 0 marks the docket as unfinished, which brings its age into
        // play.
        docket(7, c.minutesAgo, 5000, 0);
        sink->messages.clear();
        sink->questions.clear();
        // An answer is queued only where something will be shown: Yes or No for the question, Ok
        // for the refusal of a chosen row younger than 28.8 minutes.
        if (c.answer)
            sink->willAnswer(c.answer);
        else if (c.how == DocketTaking::Chosen && c.minutesAgo < 28.8)
            sink->willAnswer(MessageSink::Ok);
        EXPECT_EQ(take(c.how, {1}), c.taken ? QList<int>{7} : QList<int>{});
        EXPECT_EQ(items.Count(), c.taken ? 1 : 0);
        const bool said = !sink->questions.isEmpty();
        // The refusal of a chosen row also lands among the sink's questions, so it counts as said
        // although asked is false.
        EXPECT_EQ(said, c.asked || (c.how == DocketTaking::Chosen && !c.taken));
        // The text must name the docket as plant/number, here plant 3 and docket 7.
        if (said)
            EXPECT_TRUE(sink->questions.last().contains("3/7")) << sink->questions.last().toStdString();
    }
}

TEST_P(DocketSelection, AZeroPriceIsTakenOnlyOnYes) {
    for (int answer : {int(MessageSink::Yes), int(MessageSink::No)}) {
        SCOPED_TRACE(answer);
        exec("delete from XQ_SHIP_DOCK");
        docket(8, 120, 0);
        docket(9, 120, 5000, kNow - 0.5, 5); // not closed yet
        sink->willAnswer(answer);
        const QList<int> taken = take(DocketTaking::All);
        // Docket 9 is taken after either answer, so No drops just the zero-priced docket and does
        // not stop the rest.
        EXPECT_EQ(taken, answer == MessageSink::Yes ? (QList<int>{8, 9}) : (QList<int>{9}));
        // The docket not closed is recorded as not ready.
        EXPECT_EQ(records.record(records.Count() - 1).Rec_TYPE, -1);
        EXPECT_EQ(records.record(records.Count() - 1).Rec_status, 5);
        // Only after Yes is the first record docket 8, closed and so of type 0; after No the sole
        // record is docket 9.
        if (answer == MessageSink::Yes)
            EXPECT_EQ(records.record(0).Rec_TYPE, 0);
    }
}

TEST_P(DocketSelection, ChosenRowsOnlyAndTheListsRefilledFromNothing) {
    docket(1, 120, 5000);
    docket(2, 120, 6000);
    docket(3, 120, 7000);
    // Rows are taken in the order given, not in listing order.
    EXPECT_EQ(take(DocketTaking::Chosen, {3, 1}), (QList<int>{3, 1}));
    EXPECT_EQ(take(DocketTaking::Chosen, {2}), (QList<int>{2}));
    ASSERT_EQ(items.Count(), 1);
    // The net amount is in the units of the stored price: 6000 stays 6000, with no multiplication
    // by the quantity of 2.
    EXPECT_EQ(items.line(0).Amount_Net, 6000);
}

TEST_P(DocketSelection, TheBreakRuleKeepsLinesPerDocket) {
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "CST_BREAK_ITEM"}, {500, 2});
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "CST_BREAK_ITEM"}, {501, 0});
    EXPECT_TRUE(Breaks_By_Docket(500));
    EXPECT_FALSE(Breaks_By_Docket(501));
    docket(1, 120, 5000);
    docket(2, 120, 6000);
    auto q = listed();
    // Called directly because take() always passes false for the break rule. Both dockets carry
    // item B30, yet each must keep its own line, with its docket number in ref_code_2.
    Take_Dockets(*q, {}, DocketTaking::All, true, DateTime(kNow), items, records);
    ASSERT_EQ(items.Count(), 2);
    EXPECT_EQ(items.line(1).ref_code_2, 2);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

} // namespace docket_selection_test
