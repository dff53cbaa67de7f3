// Price modification sets: the score that picks a set line for a price line, the new price and its
// rounding, the typed numbers, the contracts a run visits, and the runs over contracts (set, index,
// restore) with one transaction per contract.

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/runtime/log.h"
#include "customers/prices/price_modif.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace price_modif_test {

DateTime day(int month, int d, int hour = 0) {
    return DateTime::encode(2026, month, d, hour);
}

PriceModifLine setLine(const char* code, int plant, const char* type = "F", double round = 0,
                       double modif = 0) {
    return {QString::fromLatin1(code), plant, QString::fromLatin1(type), round, modif};
}

TEST(PriceModifScore, MaskAndPlant) {
    const struct {
        const char* code;
        int setPlant;
        const char* item;
        int plant;
        int score;
    } cases[] = {
        {"12??", 0, "1234", 5, 2},  // pattern for every plant keeps its mask score
        {"1234", 5, "1234", 5, 17}, // the item itself at its plant
        {"1234", 0, "1234", 5, 16}, // the item for every plant
        {"1234", 6, "1234", 5, 0},  // another plant
        {"1234", 5, "1234", 0, 0},  // a plant's line against a line for every plant
        {"1239", 5, "1234", 5, 0},  // another item without "?" never applies, even at the plant
        {"????", 5, "1234", 5, 1},  // a pattern of "?" only, at the plant
        {"13??", 0, "1234", 5, -1}, // a fixed position differs
        {"12??", 0, "1234", 0, 3},  // for every plant against every plant
    };
    for (const auto& c : cases)
        EXPECT_EQ(Set_Line_Score(c.item, c.plant, setLine(c.code, c.setPlant)), c.score)
            << c.code << "@" << c.setPlant << " vs " << c.item << "@" << c.plant;
}

TEST(PriceModifScore, TheFirstBestLineWins) {
    const QList<PriceModifLine> set{setLine("12??", 0), setLine("1234", 5), setLine("1234", 5, "T")};
    int score = 0;
    EXPECT_EQ(Best_Set_Line("1234", 5, set, &score), 1);
    EXPECT_EQ(score, 17);
    EXPECT_EQ(Best_Set_Line("1299", 5, set), 0);
    EXPECT_EQ(Best_Set_Line("9999", 5, set), -1);
}

TEST(PriceModifScore, NewPriceAndRounding) {
    const struct {
        double price;
        PriceModifLine line;
        double expected;
    } cases[] = {
        {95.00, setLine("1", 0, "T", 1, 10), 105},  // 104.5 rounds half up to 105
        {10, setLine("1", 0, "F", 0, -2.5), 7.50},  // step 0 is 0.01
        {10, setLine("1", 0, "F", 0.5, 1.2), 11.0}, // 11.2 to the half
        {7.26, setLine("1", 0, "T", 0, 0), 7.26},   // no cent lost to binary noise
        {-10, setLine("1", 0, "F", 1, -0.5), -11},  // away from zero
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Modified_Price(c.price, c.line), c.expected, 1e-9) << c.price << " " << c.line.modif;
    EXPECT_NEAR(Indexed_Price(100, 1.2, 50), 110, 1e-9);
    EXPECT_NEAR(Indexed_Price(100, 1.2, 0), 100, 1e-9);
}

TEST(PriceModifEntry, TypedNumbers) {
    const struct {
        const char* text;
        bool valid;
        double value;
    } cases[] = {{"-1", false, -1}, {"12.5", true, 12.5}, {"1a2", true, 12}, {"abc", false, 0},
                 {"", false, 0},    {"-1.0", false, -1},  {"-2", true, -2}};
    for (const auto& c : cases) {
        double v = 99;
        EXPECT_EQ(Parse_Modif_Number(c.text, v), c.valid) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
}

TEST(PriceModifRun, PickedContracts) {
    const QList<int> list{10, 20, 30, 40};
    EXPECT_EQ(Picked_Contracts(list, 1, true, {40}), (QList<int>{20, 30, 40}));
    EXPECT_EQ(Picked_Contracts(list, 0, true, {}), list);
    EXPECT_EQ(Picked_Contracts(list, -1, true, {}), QList<int>{});
    EXPECT_EQ(Picked_Contracts(list, 1, false, {40, 10}), (QList<int>{40, 10}));
}

class PriceModifTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        setIni("[GENERAL]\nBRANCH=7\n");
        Insert_Row("XQ_INDEX", {"INX_CODE", "INX_TYPE"}, {4, "B"});
        Insert_Row("XQ_INDEX_VALUES", {"INXV_CODE", "INXV_DATE", "INXV_VALUE"}, {4, day(1, 1).days(), 100});
        Insert_Row("XQ_INDEX_VALUES", {"INXV_CODE", "INXV_DATE", "INXV_VALUE"}, {4, day(3, 1).days(), 120});
    }
    // A contract at version `active`, each version with lines 1234 and 5678 at plant 5 priced 100 + v,
    // version v dated the first of month v + 1.
    void contract(int number, int active, int lineIndex = 0, const char* autoIndex = "F") {
        Insert_Row("XQ_CONTRACTS",
                   {"CTR_NUMBER", "CTR_ACTIVE_VER", "CTR_ACTIVE_VER_DATE", "CTR_XMT_STATUS", "CTR_AUTO_INDEX",
                    "CTR_INDEX_TYPE", "CTR_INDEX_PERCENT"},
                   {number, active, day(1 + active, 1).days(), -1, autoIndex, 4, 5000});
        for (int v = 0; v <= active; ++v)
            for (const char* item : {"1234", "5678"})
                Insert_Row("XQ_PRICE_LIST",
                           {"PRC_NUMBER", "PRC_VER", "PRC_DATE", "PRC_ITEM", "PRC_BRANCH", "PRC_ITEM_PRICE",
                            "PRC_INDEX", "PRC_INDEX_PERCENT"},
                           {number, v, day(1 + v, 1).days(), item, 5, 100.0 + v, lineIndex, 10000});
    }
    void modifSet(int id, DateTime at, const QList<PriceModifLine>& lines) {
        PriceModifSet set{id, "Raise", 0, at};
        ASSERT_EQ(Save_Price_Modif(QString::number(id), set, true), "");
        for (const auto& l : lines)
            ASSERT_EQ(Save_Price_Modif_Line(id, l, true), "");
    }
    QVariant ctr(int contract, const char* column) {
        return scalar(QString("select %1 from XQ_CONTRACTS where CTR_NUMBER = %2").arg(column).arg(contract));
    }
    double price(int contract, int version, const char* item) {
        return scalar(
                   QString("select PRC_ITEM_PRICE from XQ_PRICE_LIST where PRC_NUMBER = %1 and PRC_VER = %2 "
                           "and PRC_ITEM = '%3'")
                       .arg(contract)
                       .arg(version)
                       .arg(item))
            .toDouble();
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
};
SOVRANE_DB_TEST(PriceModifTest);

TEST_P(PriceModifTest, SetEntryChecks) {
    PriceModifSet set{0, "Spring", 3, day(4, 1, 6)};
    EXPECT_EQ(Save_Price_Modif("", set, true), "Id Is Missing");
    ASSERT_EQ(Save_Price_Modif("5", set, true), "");
    EXPECT_EQ(Save_Price_Modif("5", set, true), "Price Modif Id Exists !");
    EXPECT_DOUBLE_EQ(scalar("select MDF_DATETIME from XQ_PRICE_MODIF where MDF_ID = 5").toDouble(),
                     day(4, 1, 6).days());
    EXPECT_EQ(Save_Price_Modif_Line(5, setLine("", 0), true), "Item Is Missing");
    ASSERT_EQ(Save_Price_Modif_Line(5, setLine("1234", 0, "T", 1, -1), true), "");
    EXPECT_EQ(Save_Price_Modif_Line(5, setLine("1234", 0), true), "Item Exists !");
    // "-1" is refused as a number on leaving the edit, but saved as typed.
    EXPECT_DOUBLE_EQ(scalar("select PMD_MODIF from XQ_PRICE_MODIF_DTL where PMD_ID = 5").toDouble(), -1);

    // A failing insert is logged and shown with the set's number.
    refuseWrites("insert", "XQ_PRICE_MODIF");
    const QString message = Save_Price_Modif("6", set, true);
    EXPECT_TRUE(message.startsWith("error: ")) << message.toStdString();
    EXPECT_TRUE(message.endsWith(" on inserting XQ_PRICE_MODIF : 6")) << message.toStdString();

    Delete_Price_Modif(5);
    EXPECT_EQ(count("select count(*) from XQ_PRICE_MODIF_DTL"), 0);
    EXPECT_EQ(count("select count(*) from XQ_PRICE_MODIF"), 0);
}

TEST_P(PriceModifTest, ASetOpensAnIndexedVersionAndChangesItsPrices) {
    contract(1, 0);
    contract(2, 3); // dated 1 April: not older than the set
    modifSet(9, day(3, 15), {setLine("12??", 0, "F", 0, 1), setLine("1234", 5, "T", 1, 10)});
    const ContractRunResult r = Apply_Price_Modif(9, {1, 2}, true);
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.notes, QStringList{"Modif Date is older than contract active version date !"});

    EXPECT_EQ(ctr(1, "CTR_ACTIVE_VER").toInt(), 1);
    EXPECT_DOUBLE_EQ(ctr(1, "CTR_ACTIVE_VER_DATE").toDouble(), day(3, 15).days());
    EXPECT_EQ(ctr(1, "CTR_XMT_STATUS").toInt(), 7);
    // Half the index's move from 100 to 120 (+10 %), then the set: 1234 takes +10 % to the whole.
    EXPECT_NEAR(price(1, 1, "1234"), 121, 1e-9);
    EXPECT_NEAR(price(1, 1, "5678"), 110, 1e-9); // no set line fits
    EXPECT_NEAR(price(1, 0, "1234"), 100, 1e-9);
    EXPECT_EQ(ctr(2, "CTR_ACTIVE_VER").toInt(), 3);
    EXPECT_EQ(ctr(2, "CTR_XMT_STATUS").toInt(), -1);

    // Under "Select All" a contract not older is left out without a note.
    EXPECT_TRUE(Apply_Price_Modif(9, {2}, false).notes.isEmpty());
}

// A station whose GENERAL/BRANCH is missing or no number marks a new or restored version 999999, the
// mark of no branch.
TEST_P(PriceModifTest, WithoutABranchTheExportMarkIs999999) {
    int number = 0;
    for (const QByteArray ini : {QByteArray(""), QByteArray("[GENERAL]\nBRANCH=North\n")}) {
        SCOPED_TRACE(ini.constData());
        setIni(ini);
        const int modified = ++number, restored = ++number;
        contract(modified, 0);
        contract(restored, 2);
        modifSet(number, day(3, 15), {setLine("1234", 5, "T", 1, 10)});
        ASSERT_EQ(Apply_Price_Modif(number, {modified}, true).updated, 1);
        ASSERT_EQ(Restore_Contracts({restored}).updated, 1);
        EXPECT_EQ(ctr(modified, "CTR_XMT_STATUS").toInt(), 999999);
        EXPECT_EQ(ctr(restored, "CTR_XMT_STATUS").toInt(), 999999);
    }
}

TEST_P(PriceModifTest, TheTraceAtLevel3000HoldsScorePriceAndStatement) {
    contract(1, 0);
    modifSet(9, day(3, 15), {setLine("1234", 5, "T", 1, 10)});
    const struct {
        int mode;
        bool traced;
    } cases[] = {{-1, false}, {3000, true}, {3200, false}};
    for (const auto& c : cases) {
        exec("delete from XQ_PRICE_LIST where PRC_VER > 0");
        exec("update XQ_CONTRACTS set CTR_ACTIVE_VER = 0, CTR_ACTIVE_VER_DATE = " +
             QString::number(day(1, 1).days()));
        sink->messages.clear();
        Set_Debug_Mode(c.mode);
        ASSERT_EQ(Apply_Price_Modif(9, {1}, true).updated, 1);
        Set_Debug_Mode(-1);
        if (!c.traced) {
            EXPECT_TRUE(sink->messages.isEmpty()) << c.mode << sink->messages.join('\n').toStdString();
            continue;
        }
        // 1234 at plant 5: half the index's +20 % gives 110, the set's +10 % 121; 5678 has no line.
        ASSERT_EQ(sink->messages.size(), 3) << sink->messages.join('\n').toStdString();
        EXPECT_EQ(sink->messages[0], "Max_Fitness=17");
        EXPECT_EQ(sink->messages[1], "New_Price=121");
        EXPECT_EQ(sink->messages[2].simplified(),
                  "update XQ_PRICE_LIST set PRC_ITEM_PRICE = 121 where PRC_NUMBER = 1 and PRC_VER = 1 and "
                  "PRC_ITEM = '1234' and PRC_BRANCH = 5");
    }
}

TEST_P(PriceModifTest, IndexRunVisitsEachContractOnceAndSkipsAutoIndexed) {
    contract(1, 0, 4);
    contract(2, 0, 0, "T");
    contract(3, 0);
    const QList<int> picked = Picked_Contracts({1, 2, 3}, 0, true, {});
    QList<int> progress;
    const ContractRunResult r =
        Apply_Index_To_Contracts(day(3, 15), picked, [&](int done, int) { progress << done; });
    EXPECT_EQ(r.updated, 2);
    EXPECT_EQ(progress, (QList<int>{1, 2, 3}));
    EXPECT_EQ(ctr(1, "CTR_ACTIVE_VER").toInt(), 1);
    EXPECT_NEAR(price(1, 1, "1234"), 120, 1e-9); // the line's own index, whole share
    EXPECT_EQ(ctr(2, "CTR_ACTIVE_VER").toInt(), 0);
    EXPECT_NEAR(price(3, 1, "1234"), 110, 1e-9); // the contract's index, half share
    EXPECT_EQ(count("select max(PRC_VER) from XQ_PRICE_LIST"), 1);
}

TEST_P(PriceModifTest, RestoreGoesBackOneVersion) {
    contract(1, 3);
    contract(2, 0);
    const ContractRunResult r = Restore_Contracts({1, 2});
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(ctr(1, "CTR_ACTIVE_VER").toInt(), 2);
    EXPECT_DOUBLE_EQ(ctr(1, "CTR_ACTIVE_VER_DATE").toDouble(), day(3, 1).days());
    EXPECT_EQ(ctr(1, "CTR_XMT_STATUS").toInt(), 7);
    EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 1"), 6);
    EXPECT_EQ(count("select max(PRC_VER) from XQ_PRICE_LIST where PRC_NUMBER = 1"), 2);
    EXPECT_EQ(ctr(2, "CTR_ACTIVE_VER").toInt(), 0);
    EXPECT_EQ(ctr(2, "CTR_XMT_STATUS").toInt(), -1);

    // A previous version without lines has no date to go back to: the contract stays, with a note.
    contract(3, 1);
    exec("delete from XQ_PRICE_LIST where PRC_NUMBER = 3 and PRC_VER = 0");
    const ContractRunResult refused = Restore_Contracts({3});
    EXPECT_EQ(refused.updated, 0);
    ASSERT_EQ(refused.notes.size(), 1);
    EXPECT_EQ(ctr(3, "CTR_ACTIVE_VER").toInt(), 1);
}

TEST_P(PriceModifTest, AFailingContractStaysAsItWas) {
    for (int n = 1; n <= 3; ++n)
        contract(n, 0);
    modifSet(9, day(3, 15), {setLine("1234", 5, "F", 0, 1)});
    // The set's update of contract 2 fails after its version was copied and indexed.
    refuseWrites("update", "XQ_PRICE_LIST", "NEW.PRC_NUMBER = 2 and NEW.PRC_ITEM_PRICE > 110.5");
    QList<int> progress;
    bool inTransaction = false;
    const ContractRunResult r = Apply_Price_Modif(9, {1, 2, 3}, true, [&](int done, int) {
        progress << done;
        DbBinding b(ZQ_DATABASE_OBJECT()->databaseByNumber(0));
        inTransaction = inTransaction || b.transactionDepth() > 0;
    });
    EXPECT_TRUE(r.error.startsWith("Contract 2:")) << r.error.toStdString();
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(progress, QList<int>{1});
    EXPECT_FALSE(inTransaction);
    EXPECT_EQ(ctr(1, "CTR_ACTIVE_VER").toInt(), 1);
    EXPECT_EQ(ctr(2, "CTR_ACTIVE_VER").toInt(), 0);
    EXPECT_EQ(ctr(2, "CTR_XMT_STATUS").toInt(), -1);
    EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 2"), 2);
    EXPECT_NEAR(price(2, 0, "1234"), 100, 1e-9);
    EXPECT_EQ(ctr(3, "CTR_ACTIVE_VER").toInt(), 0);
}

} // namespace price_modif_test
