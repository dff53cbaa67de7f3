// The code-page helper: Hebrew in windows-1255, UTF-8 detection, and what happens to bad bytes.

#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace codepage_test {

const QString kShalom = QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"); // שלום
// The same four letters, with one byte each where UTF-8 needs two.
const QByteArray kShalom1255("\xF9\xEC\xE5\xED");

TEST(CodePage, HebrewRoundTripsThroughWindows1255) {
    bool ok = false;
    EXPECT_EQ(Encode_Code_Page(kShalom, kDefaultCodePage, &ok), kShalom1255);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Decode_Code_Page(kShalom1255, kDefaultCodePage, &ok), kShalom);
    EXPECT_TRUE(ok);
    // Without a code page argument the result is the same as for windows-1255, and ASCII and line
    // ends pass unchanged.
    EXPECT_EQ(Decode_Code_Page("Close==" + kShalom1255 + "\r\n"), "Close==" + kShalom + "\r\n");
}

TEST(CodePage, TextFilesAreTakenAsUtf8OnlyWhenTheyAreValidUtf8) {
    const struct {
        QByteArray bytes;
        bool utf8;
        QString text;
    } cases[] = {
        {"", true, ""},
        {"plain ascii", true, "plain ascii"},
        {kShalom.toUtf8(), true, kShalom},
        {"\xEF\xBB\xBF" + kShalom.toUtf8(), true, kShalom}, // byte-order mark dropped
        {kShalom1255, false, kShalom},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Is_Valid_Utf8(c.bytes), c.utf8) << c.bytes.toHex().constData();
        // Starts as true so that the UTF-8 cases fail if the flag is never set.
        bool codePage = true;
        EXPECT_EQ(Decode_Text_File(c.bytes, &codePage), c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(codePage, !c.utf8);
    }
}

TEST(CodePage, UnrepresentableCharactersAreReportedNotDropped) {
    bool ok = true;
    // The literal is split before "b" because a hex escape takes in every hex digit that follows:
    // "\xADb" would be read as one escape.
    const QByteArray out = Encode_Code_Page(QString::fromUtf8("a\xE2\x82\xAC\xE4\xB8\xAD"
                                                              "b"),
                                            kDefaultCodePage, &ok);
    EXPECT_FALSE(ok); // the Chinese character has no byte in windows-1255 (the euro sign has)
    // The euro sign becomes 0x80 and the Chinese character a question mark, so the text keeps its
    // length of four.
    EXPECT_EQ(out, QByteArray("a\x80?b"));
    EXPECT_TRUE(Decode_Code_Page("x", "NO-SUCH-CODE-PAGE", &ok).isEmpty());
    EXPECT_FALSE(ok);
}

} // namespace codepage_test
