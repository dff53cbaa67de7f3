// The stored batch card: replacing the rows, per-unit storing, reading back, a line that cannot be
// stored, closing, and the material-use detail.

#include "core/db/db_statements.h"
#include "engines/card/stored_card.h"
#include "engines/tests/card_fixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

class StoredCardTest : public CardTest {
protected:
    // What the read-back joins: the book and the item.
    void bookAndItem() {
        Insert_Row(QStringLiteral("XQ_BATCH_BOOKS"), {"BBK_NO", "BBK_GRADE_TYPE"}, {1, 0});
        Put_Value_Line(3100, 0, QStringLiteral("No sieves"),
                       {{"SCREENS_TBL", 0}, {"DESIGN", QStringLiteral("C")}});
        Insert_Row(QStringLiteral("XQ_ITEMS"), {"ITEM_CODE", "DESCRIPTION", "ITM_UNIT_CODE"},
                   {QStringLiteral("C30"), QStringLiteral("Concrete 30"), 1});
    }
    // Lets a table hold one row a raw material of a key, so a second line of the same raw material
    // (a silo part) fails to insert on either kind of database.
    void oneRowPerRawMat(const QString& table, const QString& key, const QString& column) {
        exec(QStringLiteral("create unique index one_per_rm on %1 (%2, %3)").arg(table, key, column));
    }
    // Adds a silo part of the line under "code_2".
    static void splitPart(BatchCard& c, int rm) {
        auto part = std::make_unique<TBatch_card_item>();
        line(c, rm).Assign_To_Item(*part, false);
        c.addLine(std::move(part), QStringLiteral("%1_2").arg(rm));
    }
};

TEST_P(StoredCardTest, StoringTwiceLeavesOneSet) {
    rawMats({{10}, {20}});
    auto c = cardOf({{10, 100}, {20, 50}}, 2);
    c->calc_total_qnt(false, true);
    c->Save_batch_card(true, false);
    c->Save_batch_card(true, false);
    EXPECT_EQ(storedRows(), 3);
    EXPECT_EQ(storedRows("MCT_RM_CODE = 0"), 1);
    EXPECT_DOUBLE_EQ(scalar("select MCT_REAL_QNT from XQ_TEMP_MIX_COMP where MCT_RM_CODE = 10").toDouble(),
                     200);
    EXPECT_DOUBLE_EQ(scalar("select MCT_QNT from XQ_TEMP_MIX_COMP where MCT_RM_CODE = 10").toDouble(), 100);
    // Another load of the same plant is not touched.
    c->Date_time = 501;
    c->Save_batch_card(false, false);
    c->Date_time = 500;
    c->Save_batch_card(false, false);
    EXPECT_EQ(storedRows(), 4);
}

// The plant stores a card at every load: on PostgreSQL the store's statements (the old rows' delete,
// the lines, the summary) are prepared once on the connection, so the next load's card prepares
// nothing more and still lands whole.
TEST_P(StoredCardTest, ALaterLoadsCardRunsTheStatementsTheFirstPrepared) {
    if (!isPg())
        GTEST_SKIP() << "SQLite keeps every statement of its own";
    auto prepared = [this] { return scalar("select count(*) from pg_prepared_statements").toInt(); };
    auto preparedForCards = [this] {
        return scalar("select count(*) from pg_prepared_statements where statement like '%XQ_TEMP_MIX_COMP%'")
            .toInt();
    };
    rawMats({{10}, {20}});
    const int before = prepared();
    auto c = cardOf({{10, 100}, {20, 50}}, 2);
    c->calc_total_qnt(false, true);
    c->Save_batch_card(true, false);
    const int afterFirst = prepared();
    c->Date_time = 501;
    line(*c, 10).Total_qnt = 180;
    c->Save_batch_card(true, false);
    EXPECT_GT(afterFirst, before);
    EXPECT_GE(preparedForCards(), 3) << "the delete, the lines, the summary";
    EXPECT_EQ(prepared(), afterFirst);
    EXPECT_EQ(storedRows(), 6);
    EXPECT_DOUBLE_EQ(
        scalar("select MCT_REAL_QNT from XQ_TEMP_MIX_COMP where MCT_DATETIME = 501 and MCT_RM_CODE = 10")
            .toDouble(),
        180);
}

TEST_P(StoredCardTest, PerCubeDividesTheLinesButNotTheSummaryCost) {
    rawMats({{10}, {20}});
    auto c = cardOf({{10, 2}, {20, 1}}, 6);
    c->calc_total_qnt(false, true);
    line(*c, 10).COST = 30;
    line(*c, 20).COST = 12;
    c->Save_batch_card(true, true);
    EXPECT_DOUBLE_EQ(scalar("select MCT_REAL_QNT from XQ_TEMP_MIX_COMP where MCT_RM_CODE = 10").toDouble(),
                     2);
    EXPECT_DOUBLE_EQ(scalar("select MCT_COST from XQ_TEMP_MIX_COMP where MCT_RM_CODE = 10").toDouble(), 5);
    EXPECT_DOUBLE_EQ(scalar("select MCT_COST from XQ_TEMP_MIX_COMP where MCT_RM_CODE = 0").toDouble(), 42);
}

TEST_P(StoredCardTest, ReadBackKeepsModificationAndTakesTheSupplierAgain) {
    rawMats({{10}, {20}});
    bookAndItem();
    Insert_Row(QStringLiteral("XQ_BBK_RAW_SRC"),
               {"BBS_BOOK_NO", "BBS_RAW_MAT_CODE", "BBS_SUPP_CODE", "BBS_PLANT_CODE"}, {1, 10, 33, 2});
    auto c = cardOf({{10, 100}, {20, 50}}, 2);
    c->calc_total_qnt(false, true);
    line(*c, 10).Modif = 10;
    line(*c, 10).Modif_Type = true;
    line(*c, 10).Modif_Percent = 10;
    line(*c, 10).SUPP = 7;
    line(*c, 10).GRD_PASS[12] = 42;
    c->W_order_code = 3;
    c->Save_batch_card(true, false);

    for (int key : {500, -4}) {
        c->Date_time = key;
        c->Save_batch_card(true, false);
        BatchCard back;
        back.Plant_no = 1;
        back.Date_time = key;
        back.Batch_book = 1;
        back.Item_Code = QStringLiteral("C30");
        back.C_Ver = 0;
        EXPECT_EQ(back.Load_batch_card(true), 0);
        ASSERT_EQ(back.lineCount(), 2) << key;
        EXPECT_EQ(back.W_order_code, 3);
        EXPECT_EQ(back.item_desc, QStringLiteral("Concrete 30"));
        const TBatch_card_item& l = line(back, 10);
        EXPECT_DOUBLE_EQ(l.Modif, 10);
        EXPECT_TRUE(l.Modif_Type);
        EXPECT_DOUBLE_EQ(l.Modif_Percent, 10);
        EXPECT_DOUBLE_EQ(l.Base_Qnt, 100);
        EXPECT_DOUBLE_EQ(l.Total_qnt, 200);
        EXPECT_DOUBLE_EQ(l.GRD_PASS[12], 42);
        EXPECT_EQ(l.SUPP, 33);
        EXPECT_EQ(l.SUPP_PLANT, 2);
        EXPECT_EQ(l.Owner, &back);
        EXPECT_FALSE(line(back, 20).Modif_Type);
        EXPECT_EQ(back.Design_type, QLatin1Char('C'));
    }
    // A screen's temporary key reads by the mix keys too: another item under that key is not taken.
    BatchCard other;
    other.Plant_no = 1;
    other.Date_time = -4;
    other.Batch_book = 1;
    other.Item_Code = QStringLiteral("C40");
    other.Load_batch_card(false);
    EXPECT_EQ(other.lineCount(), 0);
}

TEST_P(StoredCardTest, AFailingLineIsLoggedAndTheOthersStored) {
    rawMats({{10}, {13}, {20}});
    oneRowPerRawMat(QStringLiteral("XQ_TEMP_MIX_COMP"), QStringLiteral("MCT_DATETIME"),
                    QStringLiteral("MCT_RM_CODE"));
    auto c = cardOf({{10, 100}, {13, 1}});
    splitPart(*c, 13);
    c->Add_RM_2_mix(20, 50, c->Item_Code);
    c->calc_total_qnt(false, true);
    EXPECT_EQ(storedRows(), 3);
    EXPECT_EQ(storedRows("MCT_RM_CODE = 13"), 1);
    EXPECT_EQ(storedRows("MCT_RM_CODE = 20"), 1);
    const QString err = readLines(path("err.log")).join("\n");
    EXPECT_TRUE(err.contains(QStringLiteral("raw material 13 not stored"))) << err.toStdString();
    EXPECT_TRUE(sink->messages.isEmpty());
}

// A computation that stores the card on the way and again at its end holds the first stores back:
// whatever way the hold ends, the rows are those the stores one by one would have left.
TEST_P(StoredCardTest, HeldStoresLeaveTheRowsOfTheStoresOneByOne) {
    rawMats({{10}, {20}});
    struct Case {
        const char* name;
        bool storeAfter;     // the computation stores the card again once the hold stops
        int keyAfter;        // the load key of that store
        bool throwWhileHeld; // the computation fails while the hold is on
        bool nested;         // an outer hold is still on when the inner one finishes
        int rows500, rows501;
    } cases[] = {
        {"replaced by the next store of the key", true, 500, false, false, 1, 0},
        {"written before a store of another key", true, 501, false, false, 2, 1},
        {"written when no store follows", false, 0, false, false, 2, 0},
        {"written when the computation fails", false, 0, true, false, 2, 0},
        {"kept for the outer hold", false, 0, false, true, 2, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        exec(QStringLiteral("delete from XQ_TEMP_MIX_COMP"));
        auto c = cardOf({{10, 100}, {20, 50}});
        std::optional<Hold_Card_Row_Saves> outer;
        if (k.nested)
            outer.emplace(*c);
        try {
            Hold_Card_Row_Saves hold(*c);
            c->calc_total_qnt(false, true);
            // Nothing reaches the table while held.
            EXPECT_EQ(storedRows(), 0);
            if (k.throwWhileHeld)
                throw std::runtime_error("the computation fails");
            hold.stopHolding();
            if (k.storeAfter) {
                c->removeLine(1);
                c->Date_time = k.keyAfter;
                c->calc_total_qnt(false, false);
            }
            hold.finish();
        } catch (const std::runtime_error&) {
        }
        if (k.nested) {
            EXPECT_EQ(storedRows(), 0);
            outer->finish();
        }
        EXPECT_EQ(storedRows("MCT_DATETIME = 500"), k.rows500);
        EXPECT_EQ(storedRows("MCT_DATETIME = 501"), k.rows501);
        EXPECT_DOUBLE_EQ(scalar("select MCT_REAL_QNT from XQ_TEMP_MIX_COMP where MCT_RM_CODE = 10 and"
                                " MCT_DATETIME = 500")
                             .toDouble(),
                         100);
        EXPECT_FALSE(c->Held_Rows);
    }
}

TEST_P(StoredCardTest, CloseFreesTheLinesAndClearsEveryPlantOfTheLoadKey) {
    rawMats({{10}});
    auto c = cardOf({{10, 100}});
    c->Save_batch_card(false, false);
    c->Plant_no = 2;
    c->Save_batch_card(false, false);
    c->Date_time = 501;
    c->Save_batch_card(false, false);
    c->Date_time = 500;
    c->close(false);
    EXPECT_EQ(c->lineCount(), 0);
    EXPECT_EQ(storedRows(), 3);
    c->close(true);
    EXPECT_EQ(storedRows(), 1);
    EXPECT_EQ(storedRows("MCT_DATETIME = 501"), 1);
}

TEST_P(StoredCardTest, MaterialUseDetailLogsAFailingLineWithItsCode) {
    rawMats({{10}, {13}, {20}});
    oneRowPerRawMat(QStringLiteral("XQ_TEMP_MAT_USE_DETAIL"), QStringLiteral("TMD_ID"),
                    QStringLiteral("TMD_RAW_MAT"));
    auto c = cardOf({{10, 100}, {13, 1}}, 2);
    splitPart(*c, 13);
    c->Add_RM_2_mix(20, 50, c->Item_Code);
    c->calc_total_qnt(false, true);
    c->Order_plant = 3;
    c->Order_num = 44;
    c->Save_batch_card_for_mat_use(9);
    EXPECT_EQ(scalar("select count(*) from XQ_TEMP_MAT_USE_DETAIL where TMD_ID = 9 and TMD_ORDER_NUMBER = 44")
                  .toInt(),
              3);
    EXPECT_DOUBLE_EQ(
        scalar("select TMD_REQ_REAL_QNT from XQ_TEMP_MAT_USE_DETAIL where TMD_RAW_MAT = 20").toDouble(), 100);
    const QString err = readLines(path("err.log")).join("\n");
    EXPECT_TRUE(err.contains(QStringLiteral("Error on ZOLT Save_batch_card_for_mat_use ExecSQL : ")))
        << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("2011")));
}

SOVRANE_DB_TEST(StoredCardTest);
