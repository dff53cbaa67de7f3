// The entry docket view's logic on both database kinds: the range checks in their order, the
// condition run against stored dockets (the month's last day inclusive), which dockets open for an
// edit, and the cancel that marks a docket and drops its stock rows but keeps the silo quantity.

#include "core/db/db_statements.h"
#include "production/stock/entry_save.h"
#include "production/stock/entry_view.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace entry_view_test {

// Runs the docket view's functions against rows written straight into the tables. The fixture
// supplies both halves of that: docket() stores a docket, and found() turns a range into a
// condition and selects with it. The range test stores its dockets before it searches, because
// found() sees just what is in the table. The cancel test goes the other way: it calls
// Cancel_Supp_Dock and then reads the columns back by SQL. The edit test works on a SuppDockRow in
// memory and stores nothing.
class EntryView : public DbTest {
protected:
    // Type 1 and status 0 are fixed here, so Cancel_Supp_Dock and Read_Supp_Dock address a docket
    // stored this way as {1, branch, number}. The ticket is the supplier's own number, kept apart
    // from the docket number.
    void docket(int branch, int number, DateTime at, int ticket, int invNumber = 0, int rawMat = 10001) {
        Insert_Row("XQ_SUPP_DOCK",
                   {"SPD_DOCKET_TYPE", "SPD_BRANCH_NO", "SPD_DOCKET_NO", "SPD_DATETIME", "SPD_SUPP_DOCK_NO",
                    "SPD_INV_NUMBER", "SPD_RAW_MAT_CODE", "SPD_STATUS"},
                   {1, branch, number, at.days(), ticket, invNumber, rawMat, 0});
    }
    // The condition goes in right after "where", so it must be neither empty nor begin with "and".
    // Sorting by docket number lets callers compare with a fixed list.
    QList<int> found(const SuppViewRange& range) {
        QString refusal;
        const QString condition = Supp_View_Condition(range, refusal);
        EXPECT_EQ(refusal, "");
        QList<int> numbers;
        auto q = Open_Sql(QStringLiteral("select SPD_DOCKET_NO from XQ_SUPP_DOCK where ") + condition +
                          QStringLiteral(" order by SPD_DOCKET_NO"));
        for (; !q->Eof(); q->Next())
            numbers << int(q->Fields(0).AsInteger());
        return numbers;
    }
};
SOVRANE_DB_TEST(EntryView);

TEST_P(EntryView, TheRangeIsCheckedInOrderAndFindsTheMonthToItsLastDay) {
    struct Case {
        const char* name;
        SuppViewRange range;
        const char* refusal;
    } cases[] = {
        {"branch not numeric", {"A1", "", {}, {}, "", "", "", ""}, "The Branch Number have to be numeric"},
        {"branches reversed", {"12", "3", {}, {}, "", "", "", ""}, "The value you entered is not legal"},
        {"dates reversed",
         {"", "", QDate(2026, 6, 2), QDate(2026, 6, 1), "", "", "", ""},
         "The value you entered is not valid"},
        {"supplier ticket not numeric",
         {"", "", {}, {}, "1x", "", "", ""},
         "The docket Number must be numeric"},
        {"docket not numeric", {"", "", {}, {}, "", "", "", "-4"}, "The docket Number has to be numeric"},
        {"branch checked before docket",
         {"B", "", {}, {}, "", "", "x", ""},
         "The Branch Number have to be numeric"},
    };
    // A refusal shows in two ways at once: the returned condition is empty and the message is set.
    // The last case has a bad branch and a bad docket number, and the branch message wins.
    for (const Case& c : cases) {
        QString refusal;
        EXPECT_EQ(Supp_View_Condition(c.range, refusal), "") << c.name;
        EXPECT_EQ(refusal, c.refusal) << c.name;
    }

    // Dockets 1 and 4 lie just outside June, an hour before it starts and at the midnight after
    // it. Dockets 2 and 3 are its first and last moments.
    docket(5, 1, DateTime::encode(2026, 5, 31, 23), 100);
    docket(5, 2, DateTime::encode(2026, 6, 1), 200);
    docket(5, 3, DateTime::encode(2026, 6, 30, 23, 58), 300);
    docket(12, 4, DateTime::encode(2026, 7, 1), 90);
    const SuppViewRange month = Supp_View_Default_Range(QDate(2026, 6, 17));
    QString refusal;
    EXPECT_TRUE(Supp_View_Condition(month, refusal).startsWith("SPD_DATETIME >= ")) << "no leading and";
    EXPECT_EQ(found(month), (QList<int>{2, 3}));
    // Tickets 100 and 90 fall below 150, which drops dockets 1 and 4. Ticket 300 equals the upper
    // end and stays.
    EXPECT_EQ(found({"5", "", {}, {}, "150", "300", "", ""}), (QList<int>{2, 3}))
        << "ticket numbers compare as numbers";
    // Without dates the May docket comes back too. Branch 5 is within 11 as a number, though as
    // text it would sort after it.
    EXPECT_EQ(found({"", "11", {}, {}, "", "", "", "3"}), (QList<int>{1, 2, 3}));
}

TEST_P(EntryView, OnlyADocketNotCancelledNorInvoicedOpensInTheFormThatWroteIt) {
    SuppDockRow d;
    d.rawMat = 10001;
    EXPECT_EQ(Supp_Dock_Update_Refusal(d), "");
    EXPECT_EQ(Supp_Dock_Entry_Form(d), "TFrm_StockEnt_Single");
    d.invNumber = -500; // priced, not invoiced
    EXPECT_EQ(Supp_Dock_Update_Refusal(d), "");
    // This has the form a cancel leaves: 1000000 plus the user's id, here user 7.
    d.invNumber = 1000007;
    EXPECT_EQ(Supp_Dock_Update_Refusal(d), "This Supplier Docket is not Updatable!");
    d.rawMat = 0;
    EXPECT_EQ(Supp_Dock_Entry_Form(d), "TFrm_Stock_Entry");
}

TEST_P(EntryView, CancellingMarksTheDocketDropsItsStockRowsAndKeepsTheSilo) {
    docket(5, 1, DateTime::encode(2026, 6, 1), 100);
    Insert_Row("XQ_SUPP_DOCK_LINES", {"SPDL_BRANCH", "SPDL_DOCKET_NO", "SPDL_LINE_NO", "SPDL_INV_BRANCH"},
               {5, 1, 1, -9});
    // The two stock rows share type and plant, so the transaction number alone ties the first to
    // docket 1.
    Insert_Row("XQ_STOCK_TRAN",
               {"STTR_TYPE", "STTR_PLANT_NO", "STTR_TRANSACTION_NO", "STTR_LINE_NO", "STTR_QNT"},
               {1, 5, 1, 1, 20.0});
    Insert_Row("XQ_STOCK_TRAN",
               {"STTR_TYPE", "STTR_PLANT_NO", "STTR_TRANSACTION_NO", "STTR_LINE_NO", "STTR_QNT"},
               {1, 5, 2, 1, 7.0});
    Insert_Row("XQ_PHIS_SILOS", {"PHS_PLANT", "PHS_NUM", "PHS_RAW_MAT_CODE", "PHS_RAW_MAT_QNT"},
               {5, 1, 10001, 120.0});
    // The second cancel is not refused but writes over the first, so the invoice number ends as
    // 1000000 + 8.
    Cancel_Supp_Dock({1, 5, 1}, 7);
    Cancel_Supp_Dock({1, 5, 1}, 8);
    EXPECT_EQ(scalar("select SPD_STATUS from XQ_SUPP_DOCK").toInt(), 9);
    EXPECT_EQ(scalar("select SPD_INV_BRANCH from XQ_SUPP_DOCK").toInt(), 999999);
    EXPECT_EQ(scalar("select SPD_INV_NUMBER from XQ_SUPP_DOCK").toInt(), 1000008) << "the second user's id";
    EXPECT_EQ(scalar("select SPDL_INV_BRANCH from XQ_SUPP_DOCK_LINES").toInt(), 999999);
    // The line holds 999999 in both columns, while the docket's own invoice number carries the
    // user's id.
    EXPECT_EQ(scalar("select SPDL_INV_NUMBER from XQ_SUPP_DOCK_LINES").toInt(), 999999);
    EXPECT_EQ(scalar("select count(*) from XQ_STOCK_TRAN").toInt(), 1) << "another docket's row stays";
    EXPECT_EQ(scalar("select PHS_RAW_MAT_QNT from XQ_PHIS_SILOS").toDouble(), 120);
    const auto stored = Read_Supp_Dock({1, 5, 1});
    ASSERT_TRUE(stored);
    EXPECT_EQ(Supp_Dock_Update_Refusal(*stored), "This Supplier Docket is not Updatable!");
}

} // namespace entry_view_test
