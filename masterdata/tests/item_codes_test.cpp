// The code rules of the item tree: how a typed or picked local code becomes part of a code, and when
// a level's lengths would pass the 16 characters of a code.

#include "masterdata/items/item_codes.h"

#include <gtest/gtest.h>

namespace item_codes_test {

// What a group's "Next code len" gives: accepted, or the message the user sees.
QString nextLenAnswer(int lenCount, int fatherNextKeyLen, int nextKeyLen) {
    const std::optional<int> limit = Group_Next_Len_Refused(lenCount, fatherNextKeyLen, nextKeyLen);
    return limit ? Code_Len_Message(*limit) : QStringLiteral("accepted");
}

TEST(ItemCodes, TheTreesCodeCases) {
    const struct {
        const char* what;
        QString result;
        const char* expected;
    } cases[] = {
        {"father 01 with 3, typed 7", "01" + Compose_Local_Code("7", 3), "01007"},
        {"father 01 with 3, typed 12345", "01" + Compose_Local_Code("12345", 3), "01123"},
        {"father 01 with 3, next code len 12", nextLenAnswer(2, 3, 12),
         "next code LEN is limited to 11 digits"},
        {"father 01 with 3, next code len 11", nextLenAnswer(2, 3, 11), "accepted"},
        {"top level, root with 4, next code len 12", nextLenAnswer(0, 4, 12), "accepted"},
        {"line 5 without a local code, length 3", Compose_Local_Code(Local_Code_Of_Line("", 5), 3), "005"},
        {"line 5 with local code 42, length 3", Compose_Local_Code(Local_Code_Of_Line(" 42 ", 5), 3), "042"},
        {"group 0100 with 4, typed 7", "0100" + Compose_Local_Code("7", 4), "01000007"},
        {"group 0100 with 4, line field 123456",
         "0100" + Compose_Local_Code(Local_Code_Of_Line("123456", 9), 4), "01001234"},
        {"typed with blanks around it", "01" + Compose_Local_Code(" 7 ", 3), "01007"},
        {"below the root, whose code is empty", Compose_Local_Code("5", 2), "05"},
        {"a text code", "01" + Compose_Local_Code("AB", 3), "010AB"},
        {"generation keeps a longer line number whole",
         "01" + Compose_Local_Code("12345", 3, LocalCodeFit::KeepLonger), "0112345"},
        {"generation pads a shorter one", "01" + Compose_Local_Code("5", 3, LocalCodeFit::KeepLonger),
         "01005"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result, QString::fromLatin1(c.expected)) << c.what;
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

} // namespace item_codes_test
