// Modification books on a batch card: percent and quantity operations on raw materials and groups,
// clipping, silo shares, set-off, the version in force and the operation kept from a line.

#include "core/db/db_statements.h"
#include "engines/batch/modif_book.h"
#include "engines/tests/card_fixture.h"

#include <gtest/gtest.h>

// Checks how a batch card takes percent and quantity operations, from a single operation up to a
// whole book read from the database. The helpers write a book, its dated versions and their
// operations; a test then builds a card, lets Do_Modif_oper, Modify_book or Calc_qnt change its
// lines, and compares the pending Modif with the base, real and total quantities. Set_Off_Quantity
// and Run_Modif_Operations are also tried without a card. Calls on one card build on each other,
// because an operation can fold what is already pending, so cases that must be independent get a
// fresh card.
class ModifBookTest : public CardTest {
protected:
    // F and f make the target of the book's operations a raw material code, G makes it a group
    // number; MDO_RAW_MAT_GRP holds either.
    void book(int no, const char* operType) {
        Insert_Row(QStringLiteral("XQ_MODIF_BOOKS"), {"MBK_NO", "MBK_OPER_TYPE"},
                   {no, QString::fromLatin1(operType)});
    }
    void bookVersion(int no, int ver, DateTime active) {
        Insert_Row(QStringLiteral("XQ_MODIF_TICKETS"), {"MDT_NO", "MDT_VER", "MDT_ACTIVE_DATE"},
                   {no, ver, active.days()});
    }
    // modif is a percentage when type is T and a quantity when it is F. Set-off values left out
    // are written as 0, not null, and count as no set-off.
    void oper(int no, int ver, const char* mask, int target, const char* type, double modif, int setOff = 0,
              double mul = 0, double div = 0) {
        Insert_Row(
            QStringLiteral("XQ_MODIF_OPERATIONS"),
            {"MDO_NO", "MDO_VER", "MDO_ITEM_MASK", "MDO_RAW_MAT_GRP", "MDO_MODIF_TYPE", "MDO_MODIF",
             "MDO_SET_OFF_RMG", "MDO_SET_OFF_RATIO_MUL", "MDO_SET_OFF_RATIO_DIV"},
            {no, ver, QString::fromLatin1(mask), target, QString::fromLatin1(type), modif, setOff, mul, div});
    }
};

TEST_P(ModifBookTest, GroupQuantityIsSharedByRealQuantity) {
    rawMats({{10, kAggregate, 0, 0, 0, 0, 0, 3}, {11, kAggregate, 0, 0, 0, 0, 0, 3}, {12}});
    auto c = cardOf({{10, 300}, {11, 100}, {12, 50}});
    // The operation is called directly here, so the test itself makes each line's own group the
    // active one.
    for (int rm : {10, 11, 12})
        line(*c, rm).Active_modif_grp = line(*c, rm).Rm_Modif_grp;
    EXPECT_DOUBLE_EQ(c->Do_Modif_oper(false, false, false, false, 7, 1, 3, 10, 1, "C30"), 10);
    EXPECT_DOUBLE_EQ(line(*c, 10).Modif, 7.5);
    EXPECT_DOUBLE_EQ(line(*c, 11).Modif, 2.5);
    EXPECT_DOUBLE_EQ(line(*c, 12).Modif, 0);
    EXPECT_EQ(line(*c, 10).Mdo_No, 7);
    // A group percent folds the pending modification first and clips at zero.
    EXPECT_DOUBLE_EQ(c->Do_Modif_oper(false, true, false, false, 7, 1, 3, -50, 2, "C30"), -307.5 - 102.5);
    // The pending 7.5 joins the 300, and -50 % with factor 2 then takes all of the 307.5.
    EXPECT_DOUBLE_EQ(line(*c, 10).Base_Qnt, 307.5);
    EXPECT_DOUBLE_EQ(line(*c, 10).Modif, -307.5);
    EXPECT_TRUE(line(*c, 10).Modif_Type);
    // The percentage is kept as given, without the factor.
    EXPECT_DOUBLE_EQ(line(*c, 10).Modif_Percent, -50);
}

TEST_P(ModifBookTest, RawMaterialPercentAndQuantity) {
    rawMats({{10}, {20}});
    struct Case {
        bool percent;
        double qnt, factor, modif;
    } cases[] = {
        {true, 5, 1, 10}, {true, -150, 1, -200}, {true, 5, 2, 20}, {false, 7, 1, 7}, {false, -300, 1, -200}};
    // A card used twice would carry one case's change into the next one's base. Of 200, 5 % gives
    // 10, or 20 with factor 2, while -150 % and -300 are both cut to -200, so that the line ends
    // at zero and not below.
    for (const Case& k : cases) {
        auto c = cardOf({{10, 200}});
        c->Do_Modif_oper(true, k.percent, false, false, 3, 2, 10, k.qnt, k.factor, "C30");
        EXPECT_DOUBLE_EQ(line(*c, 10).Modif, k.modif) << k.qnt;
        EXPECT_EQ(line(*c, 10).Modif_Type, k.percent);
        EXPECT_DOUBLE_EQ(line(*c, 10).Modif_Percent, k.percent ? k.qnt : 0);
    }
    // Split 60/40 over two silos: each part takes its share.
    auto c = cardOf({{10, 200}});
    auto part = std::make_unique<TBatch_card_item>();
    line(*c, 10).Assign_To_Item(*part, false);
    line(*c, 10).Bu_Silo_percent = 60;
    part->Bu_Silo_percent = 40;
    // The card takes ownership of the part, which needs a key of its own beside the first line of
    // the same raw material.
    c->addLine(std::move(part), QStringLiteral("10_2"));
    EXPECT_DOUBLE_EQ(c->Do_Modif_oper(true, false, false, false, 3, 2, 10, 10, 1, "C30"), 10);
    // Both lines carry raw material 10, so they are read by position: 60 % of 10 is 6 and 40 % is
    // 4.
    EXPECT_DOUBLE_EQ(c->line(0).Modif, 6);
    EXPECT_DOUBLE_EQ(c->line(1).Modif, 4);
    // Not on the card: added only by a positive quantity with leave to add.
    EXPECT_DOUBLE_EQ(c->Do_Modif_oper(true, true, true, false, 3, 2, 20, 10, 1, "C30"), 0);
    EXPECT_DOUBLE_EQ(c->Do_Modif_oper(true, false, false, false, 3, 2, 20, 10, 1, "C30"), 0);
    // Neither refused call may leave an empty line behind.
    EXPECT_EQ(c->get_index_of_RM_code(20), -1);
    EXPECT_DOUBLE_EQ(c->Do_Modif_oper(true, false, true, false, 3, 2, 20, 10, 1.5, "C3?"), 15);
    EXPECT_DOUBLE_EQ(line(*c, 20).Real_qnt, 15);
    EXPECT_EQ(line(*c, 20).Mdo_modif_Mask, QStringLiteral("C3?"));
}

TEST_P(ModifBookTest, SetOffRatio) {
    rawMats({{10}, {20}});
    book(4, "f");
    bookVersion(4, 1, day(-5));
    oper(4, 1, "C3?", 10, "F", 10, 20, -1, 1);
    book(5, "F");
    bookVersion(5, 1, day(-5));
    // A multiplier of 0 is no ratio, so book 5 passes the 10 on unchanged, while book 4 turns it
    // into 10 x -1 / 1 = -10.
    oper(5, 1, "C3", 10, "F", 10, 20, 0, 1);
    struct Case {
        int book;
        double setOff;
    } cases[] = {{4, -10}, {5, 10}};
    for (const Case& k : cases) {
        auto c = cardOf({{10, 100}, {20, 100}});
        EXPECT_EQ(c->Modify_book(k.book, 1, false, false), 0);
        EXPECT_DOUBLE_EQ(line(*c, 10).Modif, 10) << k.book;
        EXPECT_DOUBLE_EQ(line(*c, 20).Modif, k.setOff) << k.book;
        // The total already includes the pending set-off: 90 for book 4 and 110 for book 5.
        EXPECT_DOUBLE_EQ(line(*c, 20).Total_qnt, 100 + k.setOff) << k.book;
    }
}

TEST_P(ModifBookTest, VersionInForceAndMask) {
    rawMats({{10}});
    book(6, "F");
    bookVersion(6, 1, day(-5));
    oper(6, 1, "C3?", 10, "F", 5);
    bookVersion(6, 2, day());
    oper(6, 2, "C3?", 10, "F", 7);
    // None of the items below fits this mask; its 100 would show in Modif if masks were ignored.
    oper(6, 2, "D", 10, "F", 100);
    struct Case {
        const char* item;
        double offset;
        double modif;
    } cases[] = {{"C30", 0, 7}, {"C30", -0.001, 5}, {"C3", 0, 0}, {"C301", 0, 7}};
    // A version counts from its exact activation time: at offset 0 version 2 gives 7, a thousandth
    // of a day earlier version 1 still gives 5. The question mark needs a character, so C3 gets
    // nothing, but C301 matches because the mask need only fit the start of the code.
    for (const Case& k : cases) {
        auto c = cardOf({{10, 100}});
        c->Item_Code = QString::fromLatin1(k.item);
        c->Calc_datetime = day(k.offset);
        EXPECT_EQ(c->Modify_book(6, 1, false, false), 0);
        EXPECT_DOUBLE_EQ(line(*c, 10).Modif, k.modif) << k.item << " " << k.offset;
    }
    auto c = cardOf({{10, 100}});
    EXPECT_EQ(c->Modify_book(77, 1, false, false), 99);
    EXPECT_DOUBLE_EQ(line(*c, 10).Modif, 0);
}

TEST_P(ModifBookTest, SavingARawMaterialBookFoldsEarlierModificationsFirst) {
    rawMats({{10}, {20}});
    book(6, "F");
    bookVersion(6, 1, day(-5));
    oper(6, 1, "C", 10, "T", 10);
    for (bool save : {true, false}) {
        auto c = cardOf({{10, 100}, {20, 50}});
        line(*c, 10).Modif = 20;
        line(*c, 20).Modif = 5;
        line(*c, 20).Modif_Type = true;
        ASSERT_EQ(c->Modify_book(6, 1, false, save), 0);
        // Saved: 10 % of the folded 120; not saved: the operation folds its own line only.
        EXPECT_DOUBLE_EQ(line(*c, 10).Base_Qnt, 120) << save;
        EXPECT_DOUBLE_EQ(line(*c, 10).Modif, 12) << save;
        EXPECT_DOUBLE_EQ(line(*c, 20).Base_Qnt, save ? 55 : 50) << save;
        EXPECT_DOUBLE_EQ(line(*c, 20).Modif, save ? 0 : 5) << save;
        EXPECT_EQ(line(*c, 20).Modif_Type, !save) << save;
        EXPECT_EQ(line(*c, 20).Mdo_No, save ? 6 : 0) << save;
        EXPECT_EQ(line(*c, 10).Mdo_modif_Mask, save ? QStringLiteral("C") : QStringLiteral("C30")) << save;
    }
}

TEST_P(ModifBookTest, BookNamedInTheMixVersionAppliesWithItsFactor) {
    rawMats({{10, kAggregate, 0, 0, 0, 0, 0, 2}, {20}});
    book(8, "G");
    bookVersion(8, 1, day(-5));
    oper(8, 1, "C", 2, "T", 10);
    oper(8, 1, "C", 20, "F", 4);
    mix("C30", {{10, 200}});
    comp("C30", 1, 0, 2, 0, 8);
    auto c = card("C30");
    // Nothing here calls Modify_book: Calc_qnt finds the book and its factor in the mix version
    // and applies them itself.
    ASSERT_EQ(c->Calc_qnt(), 0);
    // Group book: 10 % x 2 of 200; raw material 20 is a group number here, no line has it.
    EXPECT_DOUBLE_EQ(line(*c, 10).Real_qnt, 240);
    EXPECT_DOUBLE_EQ(line(*c, 10).Total_qnt, 240);
    EXPECT_EQ(c->get_index_of_RM_code(20), -1);
}

TEST_P(ModifBookTest, SavedModificationOfALine) {
    rawMats({{10}, {20}});
    auto c = cardOf({{10, 100}, {20, 50}});
    line(*c, 10).Mdo_No = 9;
    line(*c, 10).Mdo_Ver = 2;
    line(*c, 10).Active_modif_grp = 10;
    line(*c, 10).Modif = 6;
    auto part = std::make_unique<TBatch_card_item>();
    line(*c, 10).Assign_To_Item(*part, false);
    part->Modif = 4;
    c->addLine(std::move(part), QStringLiteral("10_2"));
    oper(9, 2, "C30", 10, "F", 1);
    // Both parts of raw material 10 go into one row, so 6 + 4 = 10 replaces the 1 stored under the
    // same key. The call with 7, beyond the card's three lines, changes nothing.
    c->Save_Modif_Oper(0);
    c->Save_Modif_Oper(7);
    EXPECT_EQ(scalar("select count(*) from XQ_MODIF_OPERATIONS").toInt(), 1);
    EXPECT_DOUBLE_EQ(scalar("select MDO_MODIF from XQ_MODIF_OPERATIONS where MDO_NO = 9").toDouble(), 10);
    line(*c, 10).Modif_Type = true;
    line(*c, 10).Modif_Percent = 3;
    // For a percentage the row takes the line's Modif_Percent instead of summing the pending
    // quantities.
    c->Save_Modif_Oper(0);
    EXPECT_EQ(scalar("select MDO_MODIF_TYPE from XQ_MODIF_OPERATIONS where MDO_NO = 9").toString(), "T");
    EXPECT_DOUBLE_EQ(scalar("select MDO_MODIF from XQ_MODIF_OPERATIONS where MDO_NO = 9").toDouble(), 3);
}

// The set-off rule both the batch card and the returned concrete's card follow.
TEST(ModifSetOff, WhatTheSetOffGroupReceives) {
    const struct {
        const char* name;
        int group;
        double applied, mul, div;
        std::optional<double> expected;
    } cases[] = {
        {"no set-off group", 0, 10, 1, 1, std::nullopt},
        {"a negative group is none", -3, 10, 1, 1, std::nullopt},
        {"nothing changed", 20, 0, 2, 1, std::nullopt},
        {"no ratio: the change as it is", 20, 10, 0, 0, 10},
        {"a multiplier without divider is no ratio", 20, 10, 3, 0, 10},
        {"a divider without multiplier is no ratio", 20, 10, 0, 4, 10},
        {"ratio", 20, 10, 3, 4, 7.5},
        {"a negative ratio turns the change", 20, 10, -1, 1, -10},
        {"a reduction is set off too", 20, -8, 1, 2, -4},
    };
    // An empty result means no set-off step at all. The ratio counts only when both numbers are
    // nonzero: 10 x 3 / 4 = 7.5, but 3 without a divider leaves 10, which also avoids a division
    // by zero.
    for (const auto& c : cases) {
        const std::optional<double> got = Set_Off_Quantity(c.group, c.applied, c.mul, c.div);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
        if (got)
            EXPECT_DOUBLE_EQ(*got, *c.expected) << c.name;
    }
}

TEST_P(ModifBookTest, OperationsRunInOrderAndHandTheirSetOffOn) {
    oper(6, 1, "C30", 12, "T", 5, 30, 1, 2);
    oper(6, 1, "C30", 11, "F", 8);
    oper(6, 1, "B*", 13, "F", 9);
    oper(6, 2, "C30", 14, "F", 9);
    QStringList steps;
    Run_Modif_Operations(6, 1, QStringLiteral("C30"), 2, true, [&steps](const ModifStep& s) {
        steps << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(s.group)
                     .arg(s.percent ? "%" : "q")
                     .arg(s.quantity)
                     .arg(s.factor)
                     .arg(s.addMissing ? "add" : "-")
                     .arg(s.mask);
        // The callback reports the quantity really changed. The 6 for group 12 becomes 6 x 1 / 2 =
        // 3 for group 30, handed on as a quantity with factor 1.
        return s.group == 12 ? 6.0 : 0.0;
    });
    // Target 11 runs before 12 although it was written later, and the B* operation and the one of
    // version 2 are passed over. The set-off step has no leave to add a missing line.
    EXPECT_EQ(steps, QStringList({"11 q 8 2 add C30", "12 % 5 2 add C30", "30 q 3 1 - C30"}));
}

SOVRANE_DB_TEST(ModifBookTest);
