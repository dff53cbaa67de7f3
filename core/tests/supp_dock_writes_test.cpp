// The entry dockets' headers written on both kinds: a row read back column by column through its
// shape, and the status, cancel and pricing writers changing only the docket they name.

#include "core/records/supp_dock_writes.h"

#include "core/db/db_connection.h"
#include "testsupport/db_test.h"

#include <gtest/gtest.h>

namespace supp_dock_writes_test {

class SuppDockWritesTest : public DbTest {
protected:
    // Only the key varies between dockets; the internal mark follows from type 11. The fractions
    // used (.5 and .25) are exact in binary, so the values can be compared for equality after a
    // trip through the database. The invoice branch is left at its default, which the later tests
    // read back as 0.
    static SuppDockRow docket(int type, int branch, int number) {
        SuppDockRow r;
        r.type = type;
        r.branch = branch;
        r.number = number;
        r.internal = type == 11;
        r.date = DateTime(46000.5);
        r.account = 300;
        r.site = 2;
        r.rawMat = 20001;
        r.rmQnt = 24.5;
        r.contract = 77;
        r.plant = 5;
        r.truckNo = QStringLiteral("TR-12");
        r.trailerNo = QStringLiteral("TL-3");
        r.transporter = 400;
        r.suppDockNo = 9911;
        r.suppTranDockNo = QStringLiteral("H-55");
        r.cost = 1200.25;
        r.tranCost = 80.5;
        r.createdOn = DateTime(46000.25);
        r.status = 3;
        r.info1 = QStringLiteral("North gate");
        r.info2 = QStringLiteral("Wet");
        r.transportIncluded = 1;
        return r;
    }
    // Reads a single column by plain SQL, past the row shape, so a mistake made alike in writing
    // and reading through the shape would still show. The name goes into the statement as text, so
    // pass column names only.
    QVariant column(const SuppDockKey& k, const char* name) {
        return scalar(
            QStringLiteral("select %1 from XQ_SUPP_DOCK where SPD_DOCKET_TYPE = %2 and SPD_BRANCH_NO = %3 "
                           "and SPD_DOCKET_NO = %4")
                .arg(QLatin1String(name))
                .arg(k.type)
                .arg(k.branch)
                .arg(k.number));
    }
};

// The other two keys each differ from this one in a single part, kOther in the number and
// kInternal in the type. A writer that leaves that part out of its condition changes a neighbour
// and is caught.
const SuppDockKey kDocket{1, 2, 100};
const SuppDockKey kOther{1, 2, 101};
const SuppDockKey kInternal{11, 2, 100};

TEST_P(SuppDockWritesTest, ADocketReadsBackAndAnEditKeepsItsKeptColumns) {
    Insert_Supp_Dock(docket(1, 2, 100));
    const auto read = Supp_Dock_Row_Shape().read({1, 2, 100});
    // Stops here when no row came back, since the next line dereferences the result.
    ASSERT_TRUE(read);
    const SuppDockRow& r = *read;
    const SuppDockRow w = docket(1, 2, 100);
    const struct {
        const char* name;
        QVariant got, want;
    } expected[] = {
        {"internal", r.internal, w.internal},
        {"date", r.date.days(), w.date.days()},
        {"account", r.account, w.account},
        {"site", r.site, w.site},
        {"raw material", r.rawMat, w.rawMat},
        {"quantity", r.rmQnt, w.rmQnt},
        {"contract", r.contract, w.contract},
        {"plant", r.plant, w.plant},
        {"truck", r.truckNo, w.truckNo},
        {"trailer", r.trailerNo, w.trailerNo},
        {"transporter", r.transporter, w.transporter},
        {"ticket", r.suppDockNo, w.suppDockNo},
        {"haul ticket", r.suppTranDockNo, w.suppTranDockNo},
        {"cost", r.cost, w.cost},
        {"transport cost", r.tranCost, w.tranCost},
        {"created", r.createdOn.days(), w.createdOn.days()},
        {"status", r.status, w.status},
        {"info 1", r.info1, w.info1},
        {"info 2", r.info2, w.info2},
        {"transport included", r.transportIncluded, w.transportIncluded},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.got, e.want);
    }
    // Type, branch and number identify a docket, so a second insert under the same three must
    // throw and not add a row.
    EXPECT_THROW(Insert_Supp_Dock(docket(1, 2, 100)), DbError);

    // Four fields are changed, but only the account may reach the row. The internal mark, the
    // creation time and the invoice branch keep what the insert wrote: F, 46000.25 and 0, not
    // true, 1 and 8.
    SuppDockRow edit = docket(1, 2, 100);
    edit.account = 301;
    edit.internal = true;
    edit.createdOn = DateTime(1);
    edit.invBranch = 8;
    Update_Supp_Dock(edit, true);
    EXPECT_EQ(column(kDocket, "SPD_ACCOUNT").toInt(), 301);
    EXPECT_EQ(column(kDocket, "SPD_INTERNAL").toString(), QStringLiteral("F"));
    EXPECT_DOUBLE_EQ(column(kDocket, "SPD_CREATED_ON").toDouble(), 46000.25);
    EXPECT_EQ(column(kDocket, "SPD_INV_BRANCH").toInt(), 0);
    EXPECT_EQ(column(kDocket, "SPD_ERP_LINK").toInt(), 0);
}

TEST_P(SuppDockWritesTest, StatusCancelAndPricingTouchOnlyTheDocketNamed) {
    // All three are inserted with status 3, the starting point for the status checks below.
    for (const SuppDockKey& k : {kDocket, kOther, kInternal})
        Insert_Supp_Dock(docket(k.type, k.branch, k.number));

    // The writers return the number of rows changed: 1 for this docket, and 0 for number 999,
    // which does not exist and is no error.
    EXPECT_EQ(Set_Supp_Dock_Status(kDocket, 0), 1);
    EXPECT_EQ(column(kDocket, "SPD_STATUS").toInt(), 0);
    // Same branch and number as the docket just changed but another type, so the status writer has
    // to compare the type too.
    EXPECT_EQ(column(kInternal, "SPD_STATUS").toInt(), 3);
    EXPECT_EQ(Set_Supp_Dock_Status({1, 2, 999}, 0), 0);

    // A move from a status the docket no longer holds changes nothing.
    EXPECT_EQ(Move_Supp_Dock_Status(kOther, 3, 13), 1);
    // The first move took the docket from 3 to 13, so this one, still asking for 3, finds no row:
    // it returns 0 and 23 is never written.
    EXPECT_EQ(Move_Supp_Dock_Status(kOther, 3, 23), 0);
    EXPECT_EQ(column(kOther, "SPD_STATUS").toInt(), 13);

    // The cases build on each other: every entry lists what kOther holds after all the writes so
    // far. "cost only" therefore still expects the marks -1, -300 and 90 from the case before, and
    // the last entry, aimed at docket 999, expects the values left by "both". Keep the order when
    // adding a case.
    const struct {
        const char* name;
        SuppDockPricing pricing;
        int changed;
        double invBranch, invNumber, tranCost, contract, cost;
    } pricings[] = {
        {"nothing to write", {2, 101, std::nullopt, std::nullopt}, 0, 0, 0, 80.5, 77, 1200.25},
        {"marks only",
         {2, 101, SuppDockPricing::Marks{-1, -300, 90}, std::nullopt},
         1,
         -1,
         -300,
         90,
         77,
         1200.25},
        {"cost only", {2, 101, std::nullopt, SuppDockPricing::Cost{78, 1300.5}}, 1, -1, -300, 90, 78, 1300.5},
        {"both",
         {2, 101, SuppDockPricing::Marks{-2, -301, 91}, SuppDockPricing::Cost{79, 1400}},
         1,
         -2,
         -301,
         91,
         79,
         1400},
        {"a docket no row has",
         {2, 999, SuppDockPricing::Marks{-3, -3, 3}, std::nullopt},
         0,
         -2,
         -301,
         91,
         79,
         1400},
    };
    for (const auto& p : pricings) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(Write_Supp_Dock_Pricing(p.pricing), p.changed);
        EXPECT_DOUBLE_EQ(column(kOther, "SPD_INV_BRANCH").toDouble(), p.invBranch);
        EXPECT_DOUBLE_EQ(column(kOther, "SPD_INV_NUMBER").toDouble(), p.invNumber);
        EXPECT_DOUBLE_EQ(column(kOther, "SPD_TRAN_COST").toDouble(), p.tranCost);
        EXPECT_DOUBLE_EQ(column(kOther, "SPD_CONTRACT_NO").toDouble(), p.contract);
        EXPECT_DOUBLE_EQ(column(kOther, "SPD_COST").toDouble(), p.cost);
    }
    // The run prices supplier dockets only.
    EXPECT_EQ(Write_Supp_Dock_Pricing({2, 100, SuppDockPricing::Marks{-5, -5, 5}, std::nullopt}), 1);
    // Branch 2, number 100 exists as type 1 and as type 11. The write above counted one row, and
    // the internal docket still has its 0.
    EXPECT_EQ(column(kInternal, "SPD_INV_BRANCH").toInt(), 0);

    // A cancel names branch and number: a docket of either type under them.
    EXPECT_EQ(Cancel_Supp_Dock_Row(2, 100, 999999, 1000007), 2);
    // Both dockets numbered 100 are cancelled: status 9, with the two given numbers as invoice
    // branch and number. On kDocket they replace the -5 that the pricing wrote just before.
    for (const SuppDockKey& k : {kDocket, kInternal}) {
        EXPECT_EQ(column(k, "SPD_STATUS").toInt(), 9);
        EXPECT_EQ(column(k, "SPD_INV_BRANCH").toInt(), 999999);
        EXPECT_EQ(column(k, "SPD_INV_NUMBER").toInt(), 1000007);
    }
    // Number 101 lies in the same branch and keeps the status 13 from its move, so the cancel
    // compares the number as well as the branch.
    EXPECT_EQ(column(kOther, "SPD_STATUS").toInt(), 13);
    // No docket was inserted in branch 3, so nothing matches, although number 100 exists in branch
    // 2.
    EXPECT_EQ(Cancel_Supp_Dock_Row(3, 100, 1, 1), 0);
}

SOVRANE_DB_TEST(SuppDockWritesTest);

} // namespace supp_dock_writes_test
