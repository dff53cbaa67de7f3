/*
 * Tests a list of records held under text keys. A key is either given by the caller or, when
 * empty, built from type, branch, number and line; adding, finding and deleting all go through it.
 */
#include "core/types/record_list.h"

#include "testsupport/qt_print.h"

#include <gtest/gtest.h>

TEST(RecordList, KeysAddToggleAndFind) {
    Trecordlist list;
    EXPECT_EQ(list.Get_Total(), 0);
    EXPECT_TRUE(list.AddRecord(QString(), 1, 2, 3, 0, 10.5, 1, 7));
    // The same document again is refused, and the caller toggles it off.
    EXPECT_FALSE(list.AddRecord(QString(), 1, 2, 3, 0, 99, 1, 8));
    // The refused call changed nothing: its amount of 99 is not in the total, which stays 10.5.
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.key(0), "T1B2N3L0");
    EXPECT_EQ(list.Get_Total(), 10.5);
    // Explicit keys are used as given, so equal numbers under two keys are both kept.
    EXPECT_TRUE(list.AddRecord(QStringLiteral("inv-a"), 1, 2, 3, 0, 1.25, 1, 0));
    EXPECT_TRUE(list.AddRecord(QStringLiteral("inv-b"), 1, 2, 3, 0, 2.25, 1, 0));
    EXPECT_FALSE(list.AddRecord(QStringLiteral("INV-A"), 5, 5, 5, 5, 0, 0, 0)); // keys ignore case
    EXPECT_EQ(list.IndexofRec(QString(), 3, 12, 4567, 0), -1);
    EXPECT_TRUE(list.AddRecord(QString(), 3, 12, 4567, 0, -4, 2, 0));
    EXPECT_EQ(list.IndexofRec(QStringLiteral("t3b12n4567l0"), 0, 0, 0, 0), 3);
    EXPECT_EQ(list.Get_Total(), 10.5 + 1.25 + 2.25 - 4);

    EXPECT_TRUE(list.DelRecord(QString(), 1, 2, 3, 0));
    EXPECT_FALSE(list.DelRecord(QString(), 1, 2, 3, 0));
    // Deleting the first record moves the later ones down, so inv-b goes from index 2 to 1.
    EXPECT_EQ(list.IndexofRec(QStringLiteral("inv-b"), 0, 0, 0, 0), 1);
    list.Clearrecs();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Get_Total(), 0);
}

TEST(RecordList, GetRecCopiesReferenceAndStatusOnly) {
    Trecordlist list;
    list.AddRecord(QString(), 4, 5, 6, 2, 300, 3, 9);
    TRecordID out;
    // Marker values that Get_Rec must leave alone, though the stored record has 300 and 3.
    out.Ammount = 1.5;
    out.Curr = 77;
    ASSERT_TRUE(list.Get_Rec(QString(), 4, 5, 6, 2, out));
    EXPECT_EQ(out.Rec_TYPE, 4);
    EXPECT_EQ(out.Rec_BRANCH, 5);
    EXPECT_EQ(out.Rec_No, 6);
    EXPECT_EQ(out.Rec_Line, 2);
    EXPECT_EQ(out.Rec_status, 9);
    EXPECT_EQ(out.Ammount, 1.5);
    EXPECT_EQ(out.Curr, 77);
    // Only the line differs, 3 instead of 2, and that is enough to miss.
    EXPECT_FALSE(list.Get_Rec(QString(), 4, 5, 6, 3, out));
}
