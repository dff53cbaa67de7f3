// Transport contracts as stored: what a save writes for the engine to read (mode, bands, short load,
// index share), the lines and ranges of a version replaced and read back, Restore and creation, the
// editor's checks, and saves, restores and creations refused part-way that leave everything as it was.

#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "customers/contracts/trans_contract.h"
#include "customers/tests/trans_rows.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace trans_contract_test {

// Checks the contract functions directly, without a screen: headers and lines are built in memory,
// saved, and then compared both with the raw columns and with what the read functions return. The
// database tests share a fixture that inserts contracts with several versions, so that a test can
// tell the version it touched from those it must leave alone. The last tests need no database and
// run the editor's text checks on tables of cases, where an empty refusal means the input is
// accepted.
const DateTime kNow = DateTime::encode(2026, 6, 10, 9, 15);

// Version 0 starts on 1 January 2026 and each later version one month after, so version 3 starts
// on 1 April. The number has to stay at 11 or below to give a valid month.
DateTime versionDate(int version) {
    return DateTime::encode(2026, 1 + version, 1);
}

// Builds a line in memory from its key and optional ranges; the other values are fixed, so tests
// can compare them with literals after reading back.
TransLine line(int plant, int group, int truck, QList<TRange_Obj> ranges = {}) {
    TransLine l;
    l.plant = plant;
    l.group = group;
    l.truckType = truck;
    l.waitBase = 30;
    l.waitUnit = 2;
    l.waitCost = 120;
    l.minQnt = 6;
    l.partialCost = 30;
    // The twelve rates differ, from 0.5 to 11.5, so two columns swapped in saving or reading would
    // show up in the comparison.
    for (int r = 0; r < 12; ++r)
        l.cost.rates[r] = r + 0.5;
    l.cost.Lst_Ranges_Cost = ranges;
    return l;
}

// Gives the tests a fixed clock, contracts with a known history and a shortcut for reading a
// header.
class TransContractTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        appContext().program = ProgramKind::Dravik;
        clock->set(kNow.toQDateTime());
    }
    // A contract at version `active` with one line (and one range) in each version 0 .. active but
    // those listed as empty.
    void contract(int number, int active, QList<int> emptyVersions = {}) {
        // The modification date 12.5 is a marker far from the clock's time: a test can see from it
        // whether an operation touched the header.
        Insert_Row("XQ_TRANS_CONT",
                   {"TRC_NUMBER", "TRC_DESCRIPTION", "TRC_ACTIVE_VER", "TRC_ACTIVE_DATE", "TRC_CALC_MODE",
                    "TRC_LAST_MODIF_DATE"},
                   {number, QString("Haul %1").arg(number), active, versionDate(active).days(), 2, 12.5});
        for (int v = 0; v <= active; ++v) {
            if (emptyVersions.contains(v))
                continue;
            // The minimum quantity is the version number and the range's fixed cost is 100 plus
            // that number, so rows of different versions can be told apart: version 1 has 1 and
            // 101.
            Insert_Row("XQ_TRANS_CONT_LNS",
                       {"TRCL_NUMBER", "TRCL_VER", "TRCL_PLANT", "TRCL_ITEM_GRP", "TRCL_TRUCK_TYPE",
                        "TRCL_DATE", "TRCL_MIN_QNT"},
                       {number, v, 1, "1", 0, versionDate(v).days(), v});
            Insert_Row("XQ_TRANS_CONT_RNG",
                       {"TRCR_NUMBER", "TRCR_VER", "TRCR_PLANT", "TRCR_ITEM_GRP", "TRCR_TRUCK_TYPE",
                        "TRCR_RANGE", "TRCR_FIXED_COST", "TRCR_UNIT_COST"},
                       {number, v, 1, "1", 0, 10, 100.0 + v, 4});
        }
    }
    // A missing contract marks the test as failed but does not stop it, and the default header is
    // returned. A fatal check is not possible in a function that returns a value.
    TransHeader header(int number) {
        TransHeader h;
        EXPECT_TRUE(Read_Trans_Contract(number, h)) << number;
        return h;
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
};
SOVRANE_DB_TEST(TransContractTest);

// What the engine reads from the header and the line: the mode (plus 10 with the transport item), the
// bands, -1 for no short-load charge and the index share in hundredths.
TEST_P(TransContractTest, StoredValuesAreWhatTheEngineReads) {
    // Worked values: fixed ranges are mode 2, and 2 + 10 = 12 with the cost flag; one band gives 1
    // + 10 = 11. A share of 2.5 is stored as 250, and 0.125 gives 12.5 hundredths, which rounds up
    // to 13. Empty distances are stored as 0.
    const struct {
        const char* what;
        int mode;
        bool calcCost;
        double percent;
        std::array<QString, 3> distances;
        double partial;
        int storedMode, storedPercent;
        std::array<int, 3> storedDist;
    } cases[] = {
        {"progressive bands", Progressive, false, 0, {"10", "20", "30"}, 30, 0, 0, {10, 20, 30}},
        {"fixed ranges priced as the item", FixedRanges, true, 2.5, {"", "", ""}, -1, 12, 250, {0, 0, 0}},
        {"one band, empty limits", NotProgressive, true, 100, {"15", "", ""}, 0, 11, 10000, {15, 0, 0}},
        {"a share rounded to hundredths", Progressive, false, 0.125, {"1", "2", "3"}, 0, 0, 13, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        // The cases reuse number 5, and the line queries below have no condition, so both tables
        // are emptied to leave exactly one header and one line.
        exec("delete from XQ_TRANS_CONT");
        exec("delete from XQ_TRANS_CONT_LNS");
        // Version 0 is left empty, so the only line in the table afterwards is the one saved here.
        contract(5, 0, {0});
        TransHeader h = header(5);
        h.calcMode = Stored_Calc_Mode(c.mode, c.calcCost);
        h.indexPercent = Index_Percent_Stored(c.percent);
        // An empty result means the texts were accepted; the numbers are then in the header's
        // distances.
        ASSERT_TRUE(Read_Distances(c.distances, h.dist).isEmpty()) << c.what;
        TransLine l = line(3, 2, 5);
        l.partialCost = c.partial;
        // The result is the number of lines written.
        ASSERT_EQ(Save_Trans_Contract(h, {l}), 1) << c.what;

        EXPECT_EQ(Trans_Header_Value(5, "TRC_CALC_MODE").toInt(), c.storedMode) << c.what;
        // The remainder by ten gives the mode back whether or not the 10 was added: 12 and 2 both
        // give 2.
        EXPECT_EQ(Trans_Header_Value(5, "TRC_CALC_MODE").toInt() % 10, c.mode) << c.what;
        EXPECT_EQ(Trans_Header_Value(5, "TRC_INDEX_PERCENT").toInt(), c.storedPercent) << c.what;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Trans_Header_Value(5, QString("TRC_DIST_%1").arg(i + 1).toLatin1()).toInt(),
                      c.storedDist[i])
                << c.what;
        EXPECT_DOUBLE_EQ(scalar("select TRCL_PARTIAL_TRAN_COST from XQ_TRANS_CONT_LNS").toDouble(), c.partial)
            << c.what;
        // The group is a number in the line but text in the table; trimming keeps any padding out
        // of the comparison.
        EXPECT_EQ(scalar("select TRCL_ITEM_GRP from XQ_TRANS_CONT_LNS").toString().trimmed(), "2") << c.what;

        // The way back must undo the way in. The rounded share is the exception: 0.125 comes back
        // as 0.13, so the stored value is what is compared.
        const TransHeader back = header(5);
        EXPECT_EQ(Shown_Calc_Mode(back.calcMode), c.mode) << c.what;
        EXPECT_EQ(Calc_Trans_Cost(back.calcMode), c.calcCost) << c.what;
        EXPECT_DOUBLE_EQ(Index_Percent_Shown(back.indexPercent), c.storedPercent / 100.0) << c.what;
    }
}

// Two contracts with two versions each give three neighbours that must survive: version 0 of the
// same contract and both versions of the other.
TEST_P(TransContractTest, SaveReplacesTheActiveVersionOnly) {
    contract(5, 1);
    contract(6, 1);
    TransHeader h = header(5);
    h.description = "Harbour hauls";
    // The time of day is there to show that it is cut off: both the header's active date and the
    // lines' dates are expected at midnight.
    h.activeDate = DateTime::encode(2026, 2, 1, 17, 45);
    // The first line has 0 for plant, group and truck type, which is an ordinary key. The ranges
    // are given as 17 and then 4, so the order read back cannot come from the order of saving.
    const QList<TransLine> saved = {line(0, 0, 0), line(3, 2, 5, {{17, 90, 3.5}, {4, 60, 2}})};
    ASSERT_EQ(Save_Trans_Contract(h, saved), 2);

    EXPECT_EQ(Trans_Header_Value(5, "TRC_DESCRIPTION").toString(), "Harbour hauls");
    // The marker 12.5 has to be replaced by the clock's time.
    EXPECT_DOUBLE_EQ(Trans_Header_Value(5, "TRC_LAST_MODIF_DATE").toDouble(), kNow.days());
    EXPECT_DOUBLE_EQ(Trans_Header_Value(5, "TRC_ACTIVE_DATE").toDouble(),
                     DateTime::encode(2026, 2, 1).days());
    EXPECT_EQ(Trans_Line_Count(5, 0), 1) << "the earlier version stays";
    EXPECT_EQ(Trans_Line_Count(6, 1), 1) << "another contract stays";
    EXPECT_EQ(count("select count(*) from XQ_TRANS_CONT_LNS where TRCL_NUMBER = 5 and TRCL_VER = 1 and "
                    "TRCL_DATE = " +
                    QString::number(DateTime::encode(2026, 2, 1).days())),
              2)
        << "every line carries the date part of the version's start";

    const QList<TransLine> back = Read_Trans_Version(5, 1);
    ASSERT_EQ(back.size(), 2);
    // The second line read is the one with plant 3, after the line with plant 0.
    const TransLine& l = back[1];
    EXPECT_EQ(std::tie(l.plant, l.group, l.truckType), std::make_tuple(3, 2, 5));
    EXPECT_EQ(std::tie(l.waitBase, l.waitUnit, l.minQnt), std::make_tuple(30, 2, 6));
    EXPECT_DOUBLE_EQ(l.waitCost, 120);
    EXPECT_EQ(l.cost.rates, saved[1].cost.rates);
    ASSERT_EQ(l.cost.Lst_Ranges_Cost.size(), 2);
    EXPECT_EQ(l.cost.Lst_Ranges_Cost[0].Rng, 4) << "ranges in ascending order";
    // After sorting, index 1 is code 17, so 90 and 3.5 show that the costs moved together with
    // their code.
    EXPECT_DOUBLE_EQ(l.cost.Lst_Ranges_Cost[1].Fixed_Cost, 90);
    EXPECT_DOUBLE_EQ(l.cost.Lst_Ranges_Cost[1].Unit_Cost, 3.5);
    EXPECT_TRUE(back[0].cost.Lst_Ranges_Cost.isEmpty());
}

// An empty list is a valid save, not an error: it returns 0, writes the header and removes the
// lines and ranges of the active version, here 1, while version 0 keeps its own.
TEST_P(TransContractTest, SaveWithoutLinesEmptiesTheVersion) {
    contract(5, 1);
    TransHeader h = header(5);
    h.description = "Emptied";
    EXPECT_EQ(Save_Trans_Contract(h, {}), 0);
    EXPECT_EQ(Trans_Header_Value(5, "TRC_DESCRIPTION").toString(), "Emptied");
    EXPECT_EQ(Trans_Line_Count(5, 1), 0);
    EXPECT_EQ(Trans_Range_Count(5, 1), 0);
    EXPECT_EQ(Trans_Line_Count(5, 0), 1);
    EXPECT_EQ(Trans_Range_Count(5, 0), 1);
}

TEST_P(TransContractTest, ANewVersionKeepsTheOneBefore) {
    contract(5, 1);
    TransHeader h = header(5);
    const QList<TransLine> shown = Read_Trans_Version(5, 1);
    // The save writes under the header's active version, so raising that number is all it takes to
    // start a new version. The rows of version 1 are not in its reach.
    h.activeVer = 2;
    h.activeDate = DateTime::encode(2026, 2, 1, 18, 0); // later the same day as version 1's start
    ASSERT_EQ(Save_Trans_Contract(h, shown), 1);
    EXPECT_EQ(Trans_Header_Value(5, "TRC_ACTIVE_VER").toInt(), 2);
    EXPECT_EQ(Trans_Line_Count(5, 1), 1);
    EXPECT_EQ(Trans_Line_Count(5, 2), 1);
    EXPECT_EQ(Trans_Range_Count(5, 2), 1);
    EXPECT_DOUBLE_EQ(
        scalar("select TRCL_DATE from XQ_TRANS_CONT_LNS where TRCL_NUMBER = 5 and TRCL_VER = 2").toDouble(),
        versionDate(1).days())
        << "only the date part is kept";
}

TEST_P(TransContractTest, Restore) {
    // Contract 5 has lines in versions 0, 1 and 3, contract 6 has only version 0, and contract 7
    // has lines in version 1 alone. Contract 8 is not restored and serves as the bystander.
    contract(5, 3, {2});
    contract(6, 0);
    contract(7, 1, {0});
    contract(8, 2);
    // Contract 5 goes from 3 past the empty 2 to 1 and takes that version's start, 1 February.
    // Contract 7 ends at version 0 without a line to date it, so the clock's time is used. For 99
    // the last two values are not compared.
    const struct {
        int number;
        TransRestoreResult result;
        int activeAfter;
        double dateAfter;
    } cases[] = {
        {5, TransRestoreResult::Restored, 1, versionDate(1).days()}, // the empty version 2 is passed over
        {6, TransRestoreResult::NoVersions, 0, versionDate(0).days()},
        {7, TransRestoreResult::Restored, 0, kNow.days()}, // no line left anywhere
        {99, TransRestoreResult::NoContract, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Restore_Trans_Contract(c.number), c.result) << c.number;
        // Contract 99 has no header row, so there is nothing to read back.
        if (c.result == TransRestoreResult::NoContract)
            continue;
        EXPECT_EQ(Trans_Header_Value(c.number, "TRC_ACTIVE_VER").toInt(), c.activeAfter) << c.number;
        EXPECT_DOUBLE_EQ(Trans_Header_Value(c.number, "TRC_ACTIVE_DATE").toDouble(), c.dateAfter) << c.number;
    }
    // Restoring removes the version that was left, ranges included; the version returned to keeps
    // its line.
    EXPECT_EQ(Trans_Line_Count(5, 3), 0);
    EXPECT_EQ(Trans_Range_Count(5, 3), 0);
    EXPECT_EQ(Trans_Line_Count(5, 1), 1);
    EXPECT_DOUBLE_EQ(Trans_Header_Value(5, "TRC_LAST_MODIF_DATE").toDouble(), kNow.days());
    EXPECT_DOUBLE_EQ(Trans_Header_Value(6, "TRC_LAST_MODIF_DATE").toDouble(), 12.5)
        << "nothing to restore changes nothing";
    EXPECT_EQ(Trans_Line_Count(8, 2), 1) << "another contract keeps its versions";
}

// A number already in use gives false and leaves the existing row as it was. A free number gives a
// header with its three dates at the present moment, and zeros for the account, mode, version,
// index and distances.
TEST_P(TransContractTest, CreateRefusesAnExistingNumber) {
    contract(5, 0);
    EXPECT_FALSE(Create_Trans_Contract(5, "Again"));
    EXPECT_EQ(Trans_Header_Value(5, "TRC_DESCRIPTION").toString(), "Haul 5");
    ASSERT_TRUE(Create_Trans_Contract(9, "New haul"));
    const TransHeader h = header(9);
    EXPECT_EQ(h.description, "New haul");
    EXPECT_EQ(h.date, kNow);
    EXPECT_EQ(h.activeDate, kNow);
    EXPECT_EQ(h.lastModif, kNow);
    EXPECT_EQ(std::tie(h.account, h.calcMode, h.activeVer, h.indexType, h.indexPercent),
              std::make_tuple(0, 0, 0, 0, 0));
    EXPECT_EQ(h.dist, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(Trans_Header_Value(9, "TRC_WAIT_TIME_OVERRIDE").toString(), "F");
}

// Save, Restore and Create must each be undone as a whole when one of their writes is refused. The
// error reaches the caller as a DbError.
TEST_P(TransContractTest, AFailurePartWayChangesNothing) {
    contract(5, 1);
    TransHeader h = header(5);
    h.description = "Half written";
    h.calcMode = 12;
    refuseWrites("insert", "XQ_TRANS_CONT_RNG");
    // Only the second line has a range, so the refused insert is one write among several. The new
    // header texts, the new lines and the removal of the old line must all be taken back.
    EXPECT_THROW(Save_Trans_Contract(h, {line(3, 2, 5), line(4, 2, 5, {{10, 1, 1}})}), DbError);
    EXPECT_EQ(Trans_Header_Value(5, "TRC_DESCRIPTION").toString(), "Haul 5");
    EXPECT_EQ(Trans_Header_Value(5, "TRC_CALC_MODE").toInt(), 2);
    const QList<TransLine> kept = Read_Trans_Version(5, 1);
    ASSERT_EQ(kept.size(), 1);
    // Plant 1 is the line the fixture inserted; the unsaved lines have plants 3 and 4.
    EXPECT_EQ(kept[0].plant, 1);
    EXPECT_EQ(kept[0].cost.Lst_Ranges_Cost.size(), 1);

    // Restore has to remove rows and also change the header. With the header update refused, the
    // lines and ranges of version 1 must still be there.
    refuseWrites("update", "XQ_TRANS_CONT");
    EXPECT_THROW(Restore_Trans_Contract(5), DbError);
    EXPECT_EQ(Trans_Header_Value(5, "TRC_ACTIVE_VER").toInt(), 1);
    EXPECT_EQ(Trans_Line_Count(5, 1), 1);
    EXPECT_EQ(Trans_Range_Count(5, 1), 1);

    refuseWrites("insert", "XQ_TRANS_CONT");
    EXPECT_THROW(Create_Trans_Contract(9, "Refused"), DbError);
    // Counts rows instead of reading the header, because the point is that no row exists for the
    // number.
    EXPECT_EQ(count("select count(*) from XQ_TRANS_CONT where TRC_NUMBER = 9"), 0);
}

TEST(TransContractChecks, LineEditor) {
    // A complete set of texts that passes. The short-load price at the end may be empty, while an
    // empty waiting base or minimum quantity is refused.
    const TransLineTexts good{"1", "2", "3", "30", "2", "120.5", "6", ""};
    // The truck type is checked before the group, so with both empty the truck type is named. A
    // group of one blank counts as missing. A typed short load of -1 is refused, although -1 is
    // the stored sign for no charge; leaving the text empty is how to ask for none.
    const struct {
        const char* what;
        std::function<void(TransLineTexts&)> change;
        const char* refusal;
    } cases[] = {
        {"all good, no short load", [](TransLineTexts&) {}, ""},
        {"a short-load price", [](TransLineTexts& t) { t.partialCost = "12.5"; }, ""},
        {"no plant", [](TransLineTexts& t) { t.plant = ""; }, "Plant Is Missing"},
        {"no truck type and no group", [](TransLineTexts& t) { t.truckType = t.group = ""; },
         "Truck Type Is Missing"},
        {"no group", [](TransLineTexts& t) { t.group = " "; }, "Item Is Missing"},
        {"empty wait base", [](TransLineTexts& t) { t.waitBase = ""; }, "Invalid Waiting base "},
        {"wait base -1", [](TransLineTexts& t) { t.waitBase = "-1"; }, "Invalid Waiting base "},
        {"wait unit with decimals", [](TransLineTexts& t) { t.waitUnit = "2.5"; },
         "Invalid Waiting Per Unit"},
        {"wait cost -1", [](TransLineTexts& t) { t.waitCost = "-1"; }, "Invalid Waiting Cost"},
        {"wait cost text", [](TransLineTexts& t) { t.waitCost = "ten"; }, "Invalid Waiting Cost"},
        {"empty minimum", [](TransLineTexts& t) { t.minQnt = ""; }, "Invalid Min Qty."},
        {"short load -1", [](TransLineTexts& t) { t.partialCost = "-1"; }, "Invalid Partial Transport Cost"},
        {"short load text", [](TransLineTexts& t) { t.partialCost = "x"; }, "Invalid Partial Transport Cost"},
    };
    for (const auto& c : cases) {
        // A copy for each case, so a change made by one case does not reach the next.
        TransLineTexts t = good;
        c.change(t);
        EXPECT_EQ(Check_Trans_Line(t), QString(c.refusal)) << c.what;
    }
}

TEST(TransContractChecks, RangesDistancesAndRepeats) {
    // The code must be present and both costs must be valid. Zero is not tried here; an empty
    // fixed cost and a unit cost of -1 are refused, each with its own text.
    const struct {
        const char *range, *fixed, *unit, *refusal;
    } rangeCases[] = {
        {"10", "90", "3.5", ""},
        {"", "90", "3.5", "Range Is Missing"},
        {"10", "", "3.5", "Invalid Cost Fixed "},
        {"10", "90", "-1", "Cost Per Unit Is Missing"},
    };
    for (const auto& c : rangeCases)
        EXPECT_EQ(Check_Trans_Range(c.range, c.fixed, c.unit), QString(c.refusal)) << c.refusal;

    // Empty distances are accepted as 0. A distance must be a whole number, and the refusal
    // carries its position counted from 1: 2.5 in the middle gives "Invalid Distance 2".
    const struct {
        std::array<QString, 3> texts;
        const char* refusal;
        std::array<int, 3> dist;
    } distanceCases[] = {
        {{"", "", ""}, "", {0, 0, 0}},
        {{"10", "20", "30"}, "", {10, 20, 30}},
        {{"10", "2.5", "30"}, "Invalid Distance 2", {}},
        {{"10", "20", "far"}, "Invalid Distance 3", {}},
    };
    for (const auto& c : distanceCases) {
        std::array<int, 3> dist{};
        EXPECT_EQ(Read_Distances(c.texts, dist), QString(c.refusal)) << c.refusal;
        // The numbers are compared only when the texts were accepted; after a refusal the test
        // makes no claim about what the array holds.
        if (!*c.refusal) {
            EXPECT_EQ(dist, c.dist);
        }
    }

    // The key has to match in full: 3, 2, 5 is found, but 3, 2, 0 is not, even though plant and
    // group agree and another line has truck type 0. Ranges are compared by code alone.
    const QList<TransLine> lines = {line(3, 2, 5), line(0, 0, 0)};
    EXPECT_TRUE(Trans_Line_Exists(lines, 3, 2, 5));
    EXPECT_FALSE(Trans_Line_Exists(lines, 3, 2, 0));
    EXPECT_TRUE(Trans_Range_Exists({{17, 0, 0}, {4, 0, 0}}, 4));
    EXPECT_FALSE(Trans_Range_Exists({{17, 0, 0}}, 4));
}

} // namespace trans_contract_test
