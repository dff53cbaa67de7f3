// The entry dockets' lines written on both kinds: a line read back column by column through its
// shape, and the sample, invoice and cost writers changing only the docket or line they name.

#include "engines/runs/supp_dock_line_writes.h"

#include "core/db/db_connection.h"
#include "testsupport/db_test.h"

#include <gtest/gtest.h>

namespace supp_dock_line_writes_test {

// Checks the writers of entry docket lines against real tables, with each test run through the
// database fixture. Rows start from one template in branch 2, go in through the insert, and are
// read back by branch, docket and line number. Each update or delete returns how many rows it
// changed, so the tests compare that count as well as the neighbouring rows that must stay as they
// were.
class SuppDockLineWritesTest : public DbTest {
protected:
    static SuppDockLineRow line(int number, int lineNo) {
        SuppDockLineRow r;
        r.branch = 2;
        r.number = number;
        r.line = lineNo;
        // The half day gives the stored date a time part, so a column that kept whole days only
        // would fail the comparison.
        r.date = DateTime(46000.5);
        r.itemCode = QStringLiteral("SAND04");
        r.qnt = 12.5;
        r.cost = 123456;
        r.tranCost = 7890;
        r.failOnEntry = 1;
        r.sampleNum = 0;
        return r;
    }
    // Looks only in branch 2, the branch the template writes; a test must know the row exists
    // before it dereferences the result.
    std::optional<SuppDockLineRow> read(int number, int lineNo) {
        return Supp_Dock_Line_Row_Shape().read({2, number, lineNo});
    }
};

TEST_P(SuppDockLineWritesTest, ALineReadsBackColumnByColumn) {
    Insert_Supp_Dock_Line(line(100, 1));
    const auto r = read(100, 1);
    ASSERT_TRUE(r);
    const SuppDockLineRow w = line(100, 1);
    const struct {
        const char* name;
        QVariant got, want;
    } expected[] = {{"date", r->date.days(), w.date.days()},
                    {"item", r->itemCode, w.itemCode},
                    {"quantity", r->qnt, w.qnt},
                    {"cost", r->cost, w.cost},
                    {"transport", r->tranCost, w.tranCost},
                    {"failed", r->failOnEntry, w.failOnEntry},
                    {"sample", r->sampleNum, 0},
                    {"invoice branch", r->invBranch, 0},
                    {"invoice number", r->invNumber, 0}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.got, e.want);
    }
    // Branch, docket and line number identify one row, so a second insert of the same three throws
    // and doesn't replace the first.
    EXPECT_THROW(Insert_Supp_Dock_Line(line(100, 1)), DbError);
}

TEST_P(SuppDockLineWritesTest, EachWriterTouchesOnlyWhatItNames) {
    for (int number : {100, 101})
        for (int lineNo : {1, 2})
            Insert_Supp_Dock_Line(line(number, lineNo));

    EXPECT_EQ(Set_Supp_Dock_Line_Sample(2, 100, 1, 555), 1);
    EXPECT_EQ(read(100, 1)->sampleNum, 555);
    EXPECT_EQ(read(100, 2)->sampleNum, 0);
    EXPECT_EQ(Set_Supp_Dock_Line_Sample(2, 100, 3, 555), 0);

    EXPECT_EQ(Set_Supp_Dock_Line_Cost(2, 101, 2, 99999, -1, -300), 1);
    EXPECT_EQ(read(101, 2)->cost, 99999);
    EXPECT_EQ(read(101, 2)->invBranch, -1);
    EXPECT_EQ(read(101, 2)->invNumber, -300);
    EXPECT_EQ(read(101, 1)->cost, 123456);
    EXPECT_EQ(Set_Supp_Dock_Line_Cost(3, 101, 2, 1, 1, 1), 0);

    EXPECT_EQ(Set_Supp_Dock_Lines_Invoice(2, 100, 999999, 999999), 2);
    for (int lineNo : {1, 2}) {
        EXPECT_EQ(read(100, lineNo)->invBranch, 999999);
        EXPECT_EQ(read(100, lineNo)->invNumber, 999999);
    }
    EXPECT_EQ(read(101, 1)->invBranch, 0);
    EXPECT_EQ(Set_Supp_Dock_Lines_Invoice(2, 102, 1, 1), 0);

    EXPECT_EQ(Delete_Supp_Dock_Lines(2, 100), 2);
    EXPECT_EQ(Delete_Supp_Dock_Lines(2, 100), 0);
    EXPECT_TRUE(read(101, 1));
    EXPECT_TRUE(read(101, 2));
}

SOVRANE_DB_TEST(SuppDockLineWritesTest);

} // namespace supp_dock_line_writes_test
