// The transport-contract module: the version in force, the six steps from the plant's own line to
// the contract's general line, the distance table, and the index factor.

#include "engines/pricing/trn_contracts.h"
#include "engines/tests/pricing_fixture.h"

namespace trn_contracts_test {

// Stores contract headers, dated lines, range rows and index values, then lets TDm_trn_Contracts
// pick the version and the line for a request. A LineKey is used both to store a line and to state
// which one should be found. Contract_No_Req and Value_Date are set before Find, which overwrites
// the plant, group and truck type passed to it with the key of the line it settled on. The tests
// read the step from its result: 0 to 5 for a line found, 99 for no match and 100 for a contract
// that could not be opened.
struct LineKey {
    int plant;
    const char* group;
    int truckType;
};

class TrnContractsTest : public PricingTest {
protected:
    // indexPercent counts in ten-thousandths: 10000 passes on the whole index change, 5000 half of
    // it.
    void header(int number, int mode = 0, int indexType = 0, double indexPercent = 0) {
        insertRow("XQ_TRANS_CONT", {"TRC_NUMBER", "TRC_CALC_MODE", "TRC_INDEX_TYPE", "TRC_INDEX_PERCENT"},
                  {number, mode, indexType, indexPercent});
    }
    void line(int number, int version, DateTime date, LineKey k, double baseCost = 0) {
        insertRow(
            "XQ_TRANS_CONT_LNS",
            {"TRCL_NUMBER", "TRCL_VER", "TRCL_DATE", "TRCL_PLANT", "TRCL_ITEM_GRP", "TRCL_TRUCK_TYPE",
             "TRCL_BASE_COST_F"},
            {number, version, date.days(), k.plant, QString::fromLatin1(k.group), k.truckType, baseCost});
    }
    void range(int number, int version, LineKey k, int distance, double unitCost) {
        insertRow("XQ_TRANS_CONT_RNG",
                  {"TRCR_NUMBER", "TRCR_VER", "TRCR_PLANT", "TRCR_ITEM_GRP", "TRCR_TRUCK_TYPE", "TRCR_RANGE",
                   "TRCR_UNIT_COST"},
                  {number, version, k.plant, QString::fromLatin1(k.group), k.truckType, distance, unitCost});
    }
};

TEST_P(TrnContractsTest, FindTriesTheSixStepsInOrder) {
    struct Case {
        const char* name;
        int breakDown;
        QList<LineKey> lines;
        LineKey request;
        int result;
        LineKey found;
    };
    // Steps 0 and 1 keep the truck type, for the plant and then for all plants; steps 2, 3 and 4
    // take truck type 0 for the plant, its plant group and all plants; step 5 is the line with
    // zeros throughout. With a breakdown of 100, plant 305 belongs to group 300 and plant 3 to
    // group 0, so its line for all plants is already found at step 3 instead of 4.
    const QList<Case> cases = {
        {"the plant's own line", 0, {{3, "2", 5}, {0, "2", 5}}, {3, "2", 5}, 0, {3, "2", 5}},
        {"all plants before any truck type", 0, {{3, "2", 0}, {0, "2", 5}}, {3, "2", 5}, 1, {0, "2", 5}},
        {"the plant with any truck type", 0, {{3, "2", 0}, {0, "2", 0}}, {3, "2", 5}, 2, {3, "2", 0}},
        {"the plant group", 100, {{300, "2", 0}, {0, "0", 0}}, {305, "2", 5}, 3, {300, "2", 0}},
        {"no groups: the general line", 0, {{300, "2", 0}, {0, "0", 0}}, {305, "2", 5}, 5, {0, "0", 0}},
        {"all plants with any truck type", 0, {{0, "2", 0}, {0, "0", 0}}, {3, "2", 5}, 4, {0, "2", 0}},
        {"a plant's group may be all plants", 100, {{0, "2", 0}, {0, "0", 0}}, {3, "2", 5}, 3, {0, "2", 0}},
        {"no line", 0, {{0, "3", 0}, {4, "2", 5}}, {3, "2", 5}, 99, {3, "2", 5}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A contract number for each case keeps the lines of earlier cases out of the search.
        ++n;
        setPlantBreakDown(c.breakDown);
        header(n, 10);
        for (const LineKey& k : c.lines)
            line(n, 1, at(2026, 1, 1), k);
        TDm_trn_Contracts m;
        m.Contract_No_Req = n;
        m.Value_Date = at(2026, 2, 15);
        int plant = c.request.plant, truckType = c.request.truckType, mode = -1;
        QString group = QString::fromLatin1(c.request.group);
        EXPECT_EQ(m.Find(plant, group, truckType, 0, mode), c.result);
        EXPECT_EQ(plant, c.found.plant);
        EXPECT_EQ(group, QString::fromLatin1(c.found.group));
        EXPECT_EQ(truckType, c.found.truckType);
        // A failed search leaves the mode as it was passed in, like the key.
        EXPECT_EQ(mode, c.result == 99 ? -1 : 10);
    }
}

TEST_P(TrnContractsTest, ARangeTableContractNeedsTheRowOfTheDistance) {
    // Mode 12 makes Find look for a range row as well, under the key of the line it found. That
    // line has truck type 0, so the row for 17 stored under truck type 5 doesn't count.
    header(1, 12);
    line(1, 1, at(2026, 1, 1), {3, "2", 0});
    range(1, 1, {3, "2", 0}, 20, 4.5);
    range(1, 1, {3, "2", 5}, 17, 9); // not the line found
    header(2, 2);
    line(2, 1, at(2026, 1, 1), {3, "2", 0});
    range(2, 2, {3, "2", 0}, 17, 9); // another version's
    struct Case {
        const char* name;
        int contractNo;
        double distance;
        int result;
    };
    // The distance has to match a row exactly: 20.5 is neither rounded nor moved to the row for
    // 20. A version with other distances gives 99, one without range rows gives 100.
    for (const Case& c :
         {Case{"a row for 20", 1, 20, 2}, Case{"none for 17", 1, 17, 99},
          Case{"a distance between rows", 1, 20.5, 99}, Case{"no range rows in the version", 2, 17, 100}}) {
        SCOPED_TRACE(c.name);
        TDm_trn_Contracts m;
        m.Contract_No_Req = c.contractNo;
        m.Value_Date = at(2026, 2, 15);
        int plant = 3, truckType = 5, mode = 0;
        QString group = QStringLiteral("2");
        EXPECT_EQ(m.Find(plant, group, truckType, c.distance, mode), c.result);
        // After a successful Find, Trn_Rngs stands on the row of the distance, ready to be read.
        if (c.result == 2) {
            EXPECT_EQ(m.Trn_Rngs.FieldByName(QStringLiteral("TRCR_UNIT_COST")).AsFloat(), 4.5);
        }
    }
}

TEST_P(TrnContractsTest, TheVersionIsThatOfTheLatestLineDatedByThen) {
    header(1);
    line(1, 1, at(2026, 1, 1), {0, "0", 0}, 10);
    line(1, 3, at(2026, 4, 1), {0, "0", 0}, 30);
    header(2);
    line(2, 5, at(2026, 1, 1), {0, "0", 0}, 50); // a higher number dated earlier
    line(2, 4, at(2026, 3, 1), {0, "0", 0}, 40);
    struct Case {
        const char* name;
        int contractNo;
        DateTime valueDate;
        int version;
        double cost;
    };
    // One module serves all the cases, so Find has to notice a changed contract or date, and
    // Active_Ver must fall back to 0 when no line is dated early enough.
    TDm_trn_Contracts m;
    for (const Case& c : {Case{"February", 1, at(2026, 2, 15), 1, 10}, Case{"May", 1, at(2026, 5, 15), 3, 30},
                          Case{"before any line", 1, at(2025, 5, 15), 0, -1},
                          Case{"the earlier-dated higher number", 2, at(2026, 2, 15), 5, 50},
                          Case{"the later-dated lower number", 2, at(2026, 4, 15), 4, 40}}) {
        SCOPED_TRACE(c.name);
        m.Contract_No_Req = c.contractNo;
        m.Value_Date = c.valueDate;
        int plant = 3, truckType = 5, mode = 0;
        QString group = QStringLiteral("2");
        const int result = m.Find(plant, group, truckType, 0, mode);
        EXPECT_EQ(m.Active_Ver, c.version);
        // A cost of -1 marks the case without a version in force. The contract exists, so the
        // result is 99 and not 100.
        if (c.cost < 0) {
            EXPECT_EQ(result, 99);
        } else {
            EXPECT_EQ(result, 5);
            EXPECT_EQ(m.Price_List.FieldByName(QStringLiteral("TRCL_BASE_COST_F")).AsFloat(), c.cost);
        }
    }
}

TEST_P(TrnContractsTest, TheIndexFactorGoesBothWays) {
    struct Case {
        const char* name;
        int code;
        double percent;
        double base; // 0: no value on or before the version's date
        double current;
        double factor;
    };
    int n = 0;
    // The factor is 1 + (current / base - 1) * percent / 10000. From 100 to 110 at 5000 it is 1 +
    // 0.1 * 0.5 = 1.05, and a fall to 90 at 10000 gives 0.9. Without an index or a base value it
    // stays 1.
    for (const Case& c :
         {Case{"index up", 1, 10000, 100, 110, 1.1}, Case{"index down", 1, 10000, 100, 90, 0.9},
          Case{"half the rise", 1, 5000, 100, 110, 1.05}, Case{"no index", 0, 10000, 100, 110, 1},
          Case{"no base value", 1, 10000, 0, 110, 1}}) {
        SCOPED_TRACE(c.name);
        ++n;
        // An index code for each case keeps the values of one from serving as the base of another.
        const int code = c.code == 0 ? 0 : 20 + n;
        header(n, 0, code, c.percent);
        // The line and the base value share the same moment, noon on 1 January, so a value dated
        // exactly as the version counts as its base.
        line(n, 1, at(2026, 1, 1, 12), {0, "0", 0});
        if (c.base > 0)
            indexValue(code, at(2026, 1, 1, 12), c.base);
        indexValue(code, at(2026, 6, 1), c.current);
        // Dated after 15 June, the day asked for; if it were taken, the factor would be far off.
        indexValue(code, at(2026, 6, 20), 500);
        TDm_trn_Contracts m;
        m.Contract_No_Req = n;
        m.Value_Date = at(2026, 2, 15);
        int plant = 3, truckType = 5, mode = 0;
        QString group = QStringLiteral("2");
        // Find comes first because it settles the version whose date fixes the base value.
        ASSERT_EQ(m.Find(plant, group, truckType, 0, mode), 5);
        EXPECT_NEAR(m.calc_auto_index(at(2026, 6, 15)), c.factor, 1e-12);
    }
}

TEST_P(TrnContractsTest, AContractNotRequestedOrUnknownIsNotOpen) {
    TDm_trn_Contracts m;
    m.Value_Date = at(2026, 2, 15);
    int plant = 3, truckType = 5, mode = 0;
    QString group = QStringLiteral("2");
    // Without a requested number Find gives 100, the same as for number 8, which is not stored.
    EXPECT_EQ(m.Find(plant, group, truckType, 0, mode), 100);
    m.Contract_No_Req = 8;
    EXPECT_EQ(m.Find(plant, group, truckType, 0, mode), 100);
    EXPECT_EQ(m.Contract_No, 0);
}

SOVRANE_DB_TEST(TrnContractsTest);

} // namespace trn_contracts_test
