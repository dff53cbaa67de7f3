// The code rules of the item tree: how a typed or picked local code becomes part of a code, and when
// a level's lengths would pass the 16 characters of a code.

#include "masterdata/item_codes.h"

#include <gtest/gtest.h>

TEST(ItemCodes, LocalCodesArePaddedOrCutToTheirLevel) {
    const struct {
        const char* father; // the code the local code follows
        const char* raw;
        int length;
        LocalCodeFit fit;
        const char* code;
    } cases[] = {
        {"01", "7", 3, LocalCodeFit::Cut, "01007"},
        {"01", "12345", 3, LocalCodeFit::Cut, "01123"},
        {"01", " 7 ", 3, LocalCodeFit::Cut, "01007"}, // blanks around a typed code do not count
        {"01", "123", 3, LocalCodeFit::Cut, "01123"},
        {"0100", "7", 4, LocalCodeFit::Cut, "01000007"},         // an item of a group with 4
        {"0100", "123456", 4, LocalCodeFit::Cut, "01001234"},    // a list line holding a longer code
        {"", "5", 2, LocalCodeFit::Cut, "05"},                   // below the root, whose code is empty
        {"01", "12345", 3, LocalCodeFit::KeepLonger, "0112345"}, // generation keeps a line number whole
        {"01", "5", 3, LocalCodeFit::KeepLonger, "01005"},
        {"01", "AB", 3, LocalCodeFit::Cut, "010AB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.father) +
                      Compose_Local_Code(QString::fromLatin1(c.raw), c.length, c.fit),
                  QString::fromLatin1(c.code))
            << c.father << " + " << c.raw << " at " << c.length;
}

TEST(ItemCodes, APickedLineGivesItsLocalCodeFieldOrItsNumber) {
    EXPECT_EQ(Compose_Local_Code(Local_Code_Of_Line("", 5), 3), "005");
    EXPECT_EQ(Compose_Local_Code(Local_Code_Of_Line("   ", 5), 3), "005");
    EXPECT_EQ(Compose_Local_Code(Local_Code_Of_Line(" 42 ", 5), 3), "042");
    EXPECT_EQ(Compose_Local_Code(Local_Code_Of_Line("123456", 9), 4), "1234");
}

TEST(ItemCodes, LengthsPastSixteenAreRefusedWithTheLargestThatFits) {
    const struct {
        int lenCount, fatherNextKeyLen, nextKeyLen;
        std::optional<int> refused;
    } groups[] = {
        {2, 3, 12, 11}, // father 01 with 3: a next length of 12 leaves 17
        {2, 3, 11, std::nullopt},
        {0, 4, 12, std::nullopt}, // at the top the root's length and the new one may make 16
        {0, 4, 13, 12},
        {16, 0, 0, std::nullopt},
    };
    for (const auto& g : groups)
        EXPECT_EQ(Group_Next_Len_Refused(g.lenCount, g.fatherNextKeyLen, g.nextKeyLen), g.refused)
            << g.lenCount << '+' << g.fatherNextKeyLen << '+' << g.nextKeyLen;

    const struct {
        int lenCount, localCodeLen;
        std::optional<int> refused;
    } items[] = {
        {12, 4, std::nullopt},
        {13, 4, 3},
        {0, 16, std::nullopt},
        {2, 15, 14},
    };
    for (const auto& i : items)
        EXPECT_EQ(Item_Code_Len_Refused(i.lenCount, i.localCodeLen), i.refused)
            << i.lenCount << '+' << i.localCodeLen;

    EXPECT_EQ(Code_Len_Message(11), "next code LEN is limited to 11 digits");
}
