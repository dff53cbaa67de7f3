// The font file: reading its lines into fonts, finding a font's number, the fonts a control takes from
// its font number, and the file that is missing or holds a line that is no font.

#include "screens/forms/controls/font_targets.h"
#include "screens/layout/font_file.h"
#include "testsupport/test_env.h"

#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

namespace font_file_test {

class FontFile : public TestEnv {};

const QByteArray kExample = "1,Title,Arial,255,2,96,177,-13,10,1010,\n";

TEST_F(FontFile, TheExampleLineIsABoldUnderlinedRedVariablePitchArialOfTenPoints) {
    const std::optional<TFontItem> f = Parse_Font_Line(QString::fromLatin1(kExample).trimmed());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->caption, "Title");
    EXPECT_EQ(f->subCaption, "1");
    EXPECT_EQ(f->family, "Arial");
    EXPECT_EQ(f->color(), QColor(255, 0, 0));
    EXPECT_EQ(f->pitch, 2);
    EXPECT_EQ(f->charset, 177);
    EXPECT_TRUE(f->bold);
    EXPECT_FALSE(f->italic);
    EXPECT_TRUE(f->underline);
    EXPECT_FALSE(f->strikeOut);
    const QFont font = f->font();
    EXPECT_EQ(font.pointSize(), 10); // the size decides over the height
    EXPECT_FALSE(font.fixedPitch());

    // Without the closing comma the style field counts as empty.
    const std::optional<TFontItem> noStyle = Parse_Font_Line("1,Title,Arial,255,2,96,177,-13,10,1010");
    ASSERT_TRUE(noStyle);
    EXPECT_FALSE(noStyle->bold || noStyle->italic || noStyle->underline || noStyle->strikeOut);
    EXPECT_EQ(noStyle->size, 10);

    // Heights at the ends of the integers: a size, never an overflow.
    for (const char* height : {"-2147483648", "2147483647", "-13"}) {
        const auto extreme = Parse_Font_Line(QString("1,Title,Arial,255,2,96,177,%1,0,1010,").arg(height));
        ASSERT_TRUE(extreme) << height;
        const int pixels = extreme->font().pixelSize();
        EXPECT_GT(pixels, 0) << height;
        EXPECT_LE(pixels, 4096) << height;
    }
}

TEST_F(FontFile, TheLastFontThatLooksTheSameGivesTheNumber) {
    TFontList fonts(10);
    for (int i = 0; i < 10; ++i)
        fonts[size_t(i)].size = 8 + i;
    TFontItem wanted;
    wanted.size = 30;
    wanted.bold = true;
    fonts[3] = wanted;
    fonts[8] = wanted;
    fonts[8].family = "Other"; // the family is not compared
    EXPECT_EQ(Find_Font_In_List(wanted, fonts), 8);
    wanted.underline = true;
    EXPECT_EQ(Find_Font_In_List(wanted, fonts), 0); // none: the same as a match of the first
    EXPECT_EQ(Find_Font_In_List(fonts[0], fonts), 0);
}

TEST_F(FontFile, ABadLineStopsTheReadingWithTheMessageAndKeepsWhatWasRead) {
    const QString file = writeFile("fonts.txt", kExample +
                                                    "2,Plain,Courier,0,3,96,0,-12,9,0000,\n"
                                                    "this line is no font\n" +
                                                    kExample);
    TFontList fonts;
    EXPECT_FALSE(Load_Font_File(file, fonts));
    EXPECT_EQ(sink->messages, QStringList({" No Font file !!"}));
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[1].caption, "Plain");
    EXPECT_TRUE(fonts[1].font().fixedPitch());

    sink->messages.clear();
    TFontList none;
    EXPECT_FALSE(Load_Font_File(path("missing.txt"), none));
    EXPECT_EQ(sink->messages, QStringList({" No Font file !!"}));
    EXPECT_TRUE(none.empty());

    // The list controls show what was read, under the captions.
    sink->messages.clear();
    QComboBox combo;
    EXPECT_FALSE(Load_Font_File(file, &combo));
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(1), "Plain");
    EXPECT_EQ(combo.itemData(1).toInt(), 1);
    QTreeWidget list;
    Load_Font_File(file, &list);
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.topLevelItem(0)->text(0), "Title");
    EXPECT_EQ(list.topLevelItem(0)->text(1), "1");
}

TEST_F(FontFile, AControlTakesTheFontOfItsNumberFromTheProgramsFontFile) {
    const QString file = writeFile("fonts.txt", "0,Normal,DejaVu Sans,0,0,96,0,-11,8,0000,\n" + kExample);
    setIni("[General]\nFont_File=" + file.toUtf8() + "\n");
    QLabel label;
    const QFont own = label.font();
    EXPECT_TRUE(Apply_Font_Number(&label, 1));
    EXPECT_EQ(label.font().family(), "Arial");
    EXPECT_EQ(label.font().pointSize(), 10);
    EXPECT_TRUE(label.font().bold());
    EXPECT_TRUE(label.font().underline());
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // A negative number, or one the file lacks, keeps the control's own font.
    QLabel other;
    EXPECT_FALSE(Apply_Font_Number(&other, -1));
    EXPECT_FALSE(Apply_Font_Number(&other, 2));
    EXPECT_EQ(other.font(), own);
    EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_F(FontFile, WithoutAFontFileControlsKeepTheirFontsAfterOneMessage) {
    setIni("[General]\nFont_File=" + path("none.txt").toUtf8() + "\n");
    QLabel label;
    EXPECT_FALSE(Apply_Font_Number(&label, 0));
    EXPECT_FALSE(Apply_Font_Number(&label, 1));
    EXPECT_EQ(sink->messages, QStringList({" No Font file !!"}));
    // An installation that names no font file is not told about it.
    sink->messages.clear();
    setIni("[General]\n");
    restartProcessState();
    EXPECT_FALSE(Apply_Font_Number(&label, 0));
    EXPECT_TRUE(sink->messages.isEmpty());
}

} // namespace font_file_test
