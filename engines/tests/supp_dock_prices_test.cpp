// The entry-docket price run: material lines from the supplier's contract, the hauler's transport
// from a transport contract, the priced-but-not-invoiced marks, and what invoiced dockets keep.

#include "core/runtime/app_context.h"
#include "core/services/engine_services.h"
#include "engines/runs/progress.h"
#include "engines/runs/supp_dock_prices.h"
#include "engines/services/engines_services.h"
#include "engines/tests/counting_window.h"
#include "engines/tests/price_rows.h"

namespace supp_dock_prices_test {

// Receiving plant 3 of company 2; supplier 700 (billed to its main account 701) with contract 12
// pricing SAND at 120.00 and GR'AVEL at 80.00; hauler 800 with contract 20, whose transport
// contract 7 charges 2.00 a unit for the first 10 distance units.
class SuppDockPricesTest : public PriceRowsTest {
protected:
    // Differs from the 40.00 the transport contract yields for a docket, so a test can tell a
    // transport left alone from one calculated again.
    static constexpr double kStoredTransport = 55;

    void SetUp() override {
        PriceRowsTest::SetUp();
        // The plant's company is where the priced marks get their branch: company 2 is written as
        // -2.
        insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_COMPANY_CODE"}, {3, 2});
        // The contract number sits on account 700 itself, while the lines are marked with its main
        // account, as -701. The hauler has no main account and is marked by its own code, as -800.
        account(700, 701, 12);
        account(800, 0, 20);
        contract(12);
        contract(20, 0, {}, 0, kTrans);
        line(12, "SAND", 3, 120);
        line(12, "GR'AVEL", 3, 80);
        item("SAND", 0, {}, 0, 4);
        item("GR'AVEL");
        transContract(1);
        TLine l;
        l.group = "4";
        l.truckType = 0;
        l.rates.D[0] = 2;
        transLine(l);
        insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER"}, {0, 700, 1});
        insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_OWNER", "TRU_TYPE", "TRU_TRANS_CONT"},
                  {1, "T-1", 900, 0, 0});
    }

    void account(int code, int main, int contractNo) {
        insertRow("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "MAIN_CUSTOMER_CODE", "BA_CONTRACT_NUMBER"},
                  {code, main, contractNo});
    }
    // Ties the distance to site 1 of account 700, the site every docket here names. The same
    // figure goes into the carrier's and the customer's column.
    void distanceRow(int plant, double carrier) {
        insertRow("XQ_SITE_DISTANCE",
                  {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM",
                   "SID_DIST_CARRIER", "SID_DIST_CUST"},
                  {0, 700, 1, 0, plant, carrier, carrier});
    }
    // An entry docket of 20 units, with the lines SAND, GR'AVEL, an invoiced line of 50.00 and a
    // line without item.
    void docket(int number, int hauler = 800, int invNumber = 0) {
        // The header starts with cost 1 and contract 0, values that pricing does not produce here,
        // so an untouched docket can be told from a priced one. A positive invoice number also
        // brings invoice branch 9.
        insertRow("XQ_SUPP_DOCK",
                  {"SPD_DOCKET_TYPE", "SPD_BRANCH_NO", "SPD_DOCKET_NO", "SPD_PLANT", "SPD_ACCOUNT",
                   "SPD_SITE", "SPD_TRANSPORTER", "SPD_TRUCK_NO", "SPD_DATETIME", "SPD_RM_QNT", "SPD_COST",
                   "SPD_TRAN_COST", "SPD_CONTRACT_NO", "SPD_INV_BRANCH", "SPD_INV_NUMBER"},
                  {1, 3, number, 3, 700, 1, hauler, "T-1", when().days(), 20, 1, kStoredTransport, 0,
                   invNumber > 0 ? 9 : 0, invNumber});
        docketLine(number, 1, "SAND", 0, 0);
        docketLine(number, 2, "GR'AVEL", 0, 0);
        // Neither a contract price nor an item exists for OLD: its 50.00 can reach the docket's
        // cost only from the stored line.
        docketLine(number, 3, "OLD", 5000, 4);
        docketLine(number, 4, "", 777, 0);
    }
    // The quantity is 1, so a priced line's cost is the unit price in hundredths: 120.00 is stored
    // as 12000. Invoice number 66 is set only along with a positive invoice branch.
    void docketLine(int number, int lineNo, const QString& itemCode, double cost, int invBranch) {
        insertRow("XQ_SUPP_DOCK_LINES",
                  {"SPDL_BRANCH", "SPDL_DOCKET_NO", "SPDL_LINE_NO", "SPDL_ITEM_CODE", "SPDL_QNT", "SPDL_COST",
                   "SPDL_INV_BRANCH", "SPDL_INV_NUMBER"},
                  {3, number, lineNo, itemCode, 1, cost, invBranch, invBranch > 0 ? 66 : 0});
    }
    // Selects by docket number alone, so a test must not store the same number twice.
    QVariant header(int number, const char* column) {
        return scalar(
            QStringLiteral("select %1 from XQ_SUPP_DOCK where SPD_DOCKET_NO = %2").arg(column).arg(number));
    }
    QVariant lineValue(int number, int lineNo, const char* column) {
        return scalar(QStringLiteral(
                          "select %1 from XQ_SUPP_DOCK_LINES where SPDL_DOCKET_NO = %2 and SPDL_LINE_NO = %3")
                          .arg(column)
                          .arg(number)
                          .arg(lineNo));
    }
};

TEST_P(SuppDockPricesTest, TheLinesAndTheDocketAreMarkedPriced) {
    distanceRow(3, 10);
    docket(100);
    Calc_One_Supp_Docket(1, 3, 100);
    // The lines hold hundredths and the header whole units: 12000 + 8000 + 5000 = 25000, which is
    // 250.00. The invoiced line counts with its stored cost, while the 777 of the line without
    // item is left out.
    EXPECT_DOUBLE_EQ(header(100, "SPD_COST").toDouble(), 250);
    EXPECT_EQ(header(100, "SPD_CONTRACT_NO").toInt(), 12);
    // Negative keys mean priced but not yet invoiced. The header carries the hauler's code, the
    // lines the supplier's main account.
    EXPECT_EQ(header(100, "SPD_INV_BRANCH").toInt(), -2);
    EXPECT_EQ(header(100, "SPD_INV_NUMBER").toInt(), -800);
    struct Case {
        int lineNo;
        double cost;
        int invBranch;
        int invNumber;
    };
    for (const Case& c :
         {Case{1, 12000, -2, -701}, Case{2, 8000, -2, -701}, Case{3, 5000, 4, 66}, Case{4, 777, 0, 0}}) {
        SCOPED_TRACE(c.lineNo);
        EXPECT_DOUBLE_EQ(lineValue(100, c.lineNo, "SPDL_COST").toDouble(), c.cost);
        EXPECT_EQ(lineValue(100, c.lineNo, "SPDL_INV_BRANCH").toInt(), c.invBranch);
        EXPECT_EQ(lineValue(100, c.lineNo, "SPDL_INV_NUMBER").toInt(), c.invNumber);
    }
}

TEST_P(SuppDockPricesTest, TheHaulersTransport) {
    struct Case {
        const char* name;
        int distancePlant; // the plant of the site's distance row, -1 for none
        int haulerContract;
        int truckOwner;
        double transport;
    };
    // The 40.00 is the docket's 20 units at 2.00 for a distance of 10. A distance row for plant 0
    // does not stand in for plant 3, and the truck's contract counts only when the docket's hauler
    // owns the truck. Wherever no rate is found the stored 55 stays, and is not cleared to zero.
    for (const Case& c :
         {Case{"the receiving plant's distance row", 3, 20, 900, 40.00},
          Case{"only the any-plant distance row", 0, 20, 900, kStoredTransport},
          Case{"no distance row", -1, 20, 900, kStoredTransport},
          Case{"a hauler without contract, a truck of another owner", 3, 0, 900, kStoredTransport},
          Case{"a hauler without contract, its own truck's contract", 3, 0, 800, 40.00}}) {
        SCOPED_TRACE(c.name);
        // All cases share one database within the test, so the docket, its lines and the distance
        // are cleared before each; otherwise docket 100 and an earlier case's distance row would
        // still be there.
        exec("delete from XQ_SUPP_DOCK");
        exec("delete from XQ_SUPP_DOCK_LINES");
        exec("delete from XQ_SITE_DISTANCE");
        exec(
            QStringLiteral("update XQ_SUP_CUS set BA_CONTRACT_NUMBER = %1 where SUPPLIER_CUSTOMER_CODE = 800")
                .arg(c.haulerContract));
        // The truck names the transport contract in every case, so the owner alone decides whether
        // it is used when the hauler has no contract.
        exec(QStringLiteral("update XQ_TRUCKS set TRU_OWNER = %1, TRU_TRANS_CONT = %2")
                 .arg(c.truckOwner)
                 .arg(kTrans));
        if (c.distancePlant >= 0)
            distanceRow(c.distancePlant, 10);
        docket(100);
        Calc_Supp_Dock_Prices({}, false, true, false);
        EXPECT_DOUBLE_EQ(header(100, "SPD_TRAN_COST").toDouble(), c.transport);
        // Without the cost flag the material stays as it was.
        EXPECT_DOUBLE_EQ(header(100, "SPD_COST").toDouble(), 1);
        EXPECT_DOUBLE_EQ(lineValue(100, 1, "SPDL_COST").toDouble(), 0);
    }
}

TEST_P(SuppDockPricesTest, AnInvoicedDocketKeepsItsKeysAndTransport) {
    distanceRow(3, 10);
    // Invoice number 5 comes with branch 9, the pair that must survive the run. The cost and the
    // contract number are still written, but the transport stays at 55 although a distance row and
    // a hauler contract would give 40.00.
    docket(100, 800, 5);
    Calc_One_Supp_Docket(1, 3, 100);
    EXPECT_DOUBLE_EQ(header(100, "SPD_COST").toDouble(), 250);
    EXPECT_EQ(header(100, "SPD_CONTRACT_NO").toInt(), 12);
    EXPECT_EQ(header(100, "SPD_INV_BRANCH").toInt(), 9);
    EXPECT_EQ(header(100, "SPD_INV_NUMBER").toInt(), 5);
    EXPECT_DOUBLE_EQ(header(100, "SPD_TRAN_COST").toDouble(), kStoredTransport);

    // Without the cost flag an invoiced docket has nothing to write.
    exec("update XQ_SUPP_DOCK set SPD_COST = 3");
    Calc_Supp_Dock_Prices({}, false, true, false);
    EXPECT_DOUBLE_EQ(header(100, "SPD_COST").toDouble(), 3);
}

TEST_P(SuppDockPricesTest, ADocketWithoutHauler) {
    distanceRow(3, 10);
    docket(100, 0);
    Calc_One_Supp_Docket(1, 3, 100);
    // With hauler 0 the mark's number is 0 too, so only the negative branch shows that the docket
    // was priced.
    EXPECT_EQ(header(100, "SPD_INV_NUMBER").toInt(), 0);
    EXPECT_EQ(header(100, "SPD_INV_BRANCH").toInt(), -2);
    EXPECT_DOUBLE_EQ(header(100, "SPD_TRAN_COST").toDouble(), kStoredTransport);
}

TEST_P(SuppDockPricesTest, ConditionsChooseTheDockets) {
    docket(100);
    docket(101);
    // Only the invoice number is changed and the invoice branch stays 0. The line is still priced:
    // had it kept its cost of 0, docket 101 would come to 130 and not 250.
    exec(
        "update XQ_SUPP_DOCK_LINES set SPDL_INV_NUMBER = 12 where SPDL_DOCKET_NO = 101 and SPDL_LINE_NO = 1");
    // Through the first line a condition may name line columns.
    Calc_Supp_Dock_Prices({"and SPDL_INV_NUMBER = 12"}, true, false, true);
    EXPECT_DOUBLE_EQ(header(100, "SPD_COST").toDouble(), 1);
    EXPECT_DOUBLE_EQ(header(101, "SPD_COST").toDouble(), 250);
    // The first run left docket 100 at cost 1; this one reaches it by a header column, without the
    // join to the first line.
    Calc_Supp_Dock_Prices({"and SPD_DOCKET_NO = 100"}, true, false, false);
    EXPECT_DOUBLE_EQ(header(100, "SPD_COST").toDouble(), 250);
}

TEST_P(SuppDockPricesTest, ADocketWhoseWriteFailsKeepsItsLinesAsTheyWere) {
    docket(100);
    // The refusal hits the header only, yet the lines must be unchanged as well: a docket's header
    // and lines are stored together or not at all.
    refuseUpdates("XQ_SUPP_DOCK", "new.SPD_DOCKET_NO > 0");
    EXPECT_THROW(Calc_One_Supp_Docket(1, 3, 100), DbError);
    EXPECT_DOUBLE_EQ(lineValue(100, 1, "SPDL_COST").toDouble(), 0);
    EXPECT_EQ(lineValue(100, 1, "SPDL_INV_BRANCH").toInt(), 0);
}

TEST_P(SuppDockPricesTest, MoreThanTenDocketsShowTheirProgress) {
    QStringList log;
    Set_Progress_Window_Factory([&log] { return std::make_unique<CountingWindow>(log); });
    // The factory captures the local log by reference, so it has to be removed before the log goes
    // away. Being declared after the log, this guard is destroyed first, even when an assertion
    // leaves the test early.
    struct Restore {
        ~Restore() { Set_Progress_Window_Factory(nullptr); }
    } restore;
    for (int n = 1; n <= 10; ++n)
        docket(n);
    Calc_Supp_Dock_Prices({}, true, true, false);
    // Ten dockets is still below the limit, so no window is made and nothing is logged.
    EXPECT_TRUE(log.isEmpty());
    docket(11);
    Calc_Supp_Dock_Prices({}, true, true, false);
    // One entry is the title with the total, which leaves eleven, as many as there are dockets.
    // The ten priced by the first run are counted again, since a priced mark does not exclude a
    // docket.
    ASSERT_EQ(log.size(), 12);
    EXPECT_EQ(log.first(), "Calc. In Bound Tickets 11");
}

TEST_P(SuppDockPricesTest, TheRunThroughTheEngineServices) {
    docket(100);
    Calc_Supp_Dock_Prices({}, true, false, false);
    const double direct = header(100, "SPD_COST").toDouble();
    // Clearing the cost makes the last comparison depend on the second run; otherwise the figure
    // left by the direct call would match by itself.
    exec("update XQ_SUPP_DOCK set SPD_COST = 0");
    // The services must be installed before the call below, which goes through them to the same
    // price run.
    Install_Engines_Services();
    Engine_Services().Calc_Supp_Dock_Prices({"and SPD_DOCKET_NO = 100"}, true, false, false);
    EXPECT_DOUBLE_EQ(header(100, "SPD_COST").toDouble(), direct);
}

SOVRANE_DB_TEST(SuppDockPricesTest);

} // namespace supp_dock_prices_test
