// The learning dictionary, the direction taken from the translation file's name, the general
// settings, and the small converters the forms use (edit masks, saved window places).

#include "core/tests/forms_env.h"

#include "core/runtime/app_context.h"
#include "core/runtime/form_bounds.h"
#include "core/types/format_settings.h"
#include "platform/codepage.h"

#include <QGuiApplication>

namespace translate_test {

using Translate = FormsEnv;

// Kept as raw UTF-8 bytes so that tests can join it to a file's content; where a translated text
// is compared, it is decoded with QString::fromUtf8 first.
const QByteArray kHebClose = "\xD7\xA1\xD7\x92\xD7\x95\xD7\xA8"; // סגור in UTF-8

TEST_F(Translate, LooksUpTrimmedWithoutCaseAndKeepsUntranslatedTextAsGiven) {
    install("HEB.txt", "Close==" + kHebClose + "\nCLOSE2==*\n");
    Load_General_Settings("tranfile");
    // The blanks and the case matter only for the lookup: "  close " finds "Close", and the
    // translation comes back without the caller's blanks.
    EXPECT_EQ(Translate_Word("  close "), QString::fromUtf8(kHebClose));
    // A star marks a word as known but untranslated. The caller's text is returned exactly as
    // passed, blanks included, and neither the star nor the trimmed key shows through.
    EXPECT_EQ(Translate_Word(" close2  "), " close2  ");
    EXPECT_EQ(Translate_Word(""), "");
}

TEST_F(Translate, UnknownTextIsLearnedAndSavedWithStarWhenSwitchIsOn) {
    install("HEB.txt", "# a comment line\nClose==" + kHebClose + "\nEmpty==\n", "Save_new_word=true");
    Load_General_Settings("tranfile");
    EXPECT_EQ(Translate_Word("  New customer "), "  New customer ");
    // The comment and the empty translation are dropped; the learned word comes last.
    EXPECT_EQ(fileText(tranPath), "Close==" + kHebClose + "\nNEW CUSTOMER==*\n");
    // Learned once: a second call adds nothing.
    Translate_Word("new customer");
    EXPECT_EQ(generalSettings().words.count("NEW CUSTOMER"), 1);
}

TEST_F(Translate, OnlyTextsTheFileCanHoldAreLearned) {
    install("ENG.txt", "Total==Sach\n", "Save_new_word=true");
    // Each of these would come back from the file as another word, or not at all and be learned anew.
    const QString unheld[] = {"Price==Cost", "Two\nlines", "Line\r\nend", "Old\rMac", "Total=", "=", "   "};
    // Two runs of the program: load, translate everything, save on each learned word.
    for (int run = 1; run <= 2; ++run) {
        // Settings are read only once, so without this reset the second run would go on with the
        // words in memory and never read back what the first run saved.
        Reset_General_Settings();
        Load_General_Settings("tranfile");
        for (const QString& text : unheld)
            EXPECT_EQ(Translate_Word(text), text) << "run " << run;
        // Price is looked up after "Price==Cost". Had that text been saved as it stands, the
        // second run would split it at the == and return Cost here.
        EXPECT_EQ(Translate_Word("Price"), "Price") << "run " << run;
        EXPECT_EQ(Translate_Word("total"), "Sach") << "run " << run;
        // The first run appends PRICE and the second finds it in the file, so the content is the
        // same after both. None of the unheld texts may appear.
        EXPECT_EQ(QString::fromUtf8(fileText(tranPath)), "Total==Sach\nPRICE==*\n") << "run " << run;
    }
}

TEST_F(Translate, LearnedWordsStayInMemoryWhenSavingIsOff) {
    install("ENG.txt", "Close==Close\n");
    Load_General_Settings("tranfile");
    Translate_Word("Something");
    EXPECT_EQ(fileText(tranPath), "Close==Close\n");
    // Learned words are keyed trimmed and in upper case, whether or not they are saved.
    EXPECT_TRUE(generalSettings().words.contains("SOMETHING"));
}

TEST_F(Translate, GeneralWordsAreNotLearnedButAMissStillSavesWhatWasLearned) {
    install("ENG.txt", "A==B\n", "Save_new_gen_word=TRUE");
    Load_General_Settings("tranfile");
    // Save_new_word is not set here, so this word is held in memory only and the file stays as
    // installed for now.
    Translate_Word("learned");
    EXPECT_EQ(Translate_Gen_Word(" a "), "B");
    // This miss writes out the words in memory, which is how LEARNED reaches the file. The missed
    // text itself goes neither into memory nor into the file.
    EXPECT_EQ(Translate_Gen_Word("unknown"), "unknown");
    EXPECT_FALSE(generalSettings().words.contains("UNKNOWN"));
    EXPECT_EQ(fileText(tranPath), "A==B\nLEARNED==*\n");
}

TEST_F(Translate, DirectionComesFromTheFileName) {
    // What counts is a capital H at the start of the file name proper. A small h does not count,
    // nor does an H that starts a directory name, and the name needs neither a directory nor an
    // extension.
    const struct {
        const char* path;
        bool rtl;
    } cases[] = {{"C:\\Quenta\\ini\\HEB.txt", true},
                 {"C:\\Quenta\\ini\\heb.txt", false},
                 {"/opt/sovrane/ini/HEB.txt", true},
                 {"/opt/Hsovrane/eng.txt", false},
                 {"ENG.txt", false},
                 {"H", true}};
    for (const auto& c : cases)
        EXPECT_EQ(Is_Right_To_Left_File(c.path), c.rtl) << c.path;
}

TEST_F(Translate, RightToLeftInstallationTurnsTheApplicationAround) {
    // The dictionary is empty, so the direction can come only from the file's name.
    install("HEB.txt", "");
    Load_General_Settings("tranfile");
    EXPECT_TRUE(generalSettings().rightToLeft);
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(generalSettings().keyboardLang, "0000040D");
}

TEST_F(Translate, MissingFileIsReportedAndEveryWordIsLearnedIntoANewFile) {
    install("HEB.txt", "", "Save_new_word=TRUE");
    // The ini key still names the path, but no file is there. That is a different case from a
    // missing key, which ends the process.
    QFile::remove(tranPath);
    Load_General_Settings("tranfile");
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_EQ(sink->messages[0], "Translation file not found-" + tranPath);
    // A missing file is reported but not fatal: the settings count as loaded, and the first
    // learned word creates the file.
    EXPECT_TRUE(generalSettings().loaded);
    Translate_Word("Exit");
    EXPECT_TRUE(fileText(tranPath).contains("EXIT==*\n"));
}

TEST_F(Translate, MissingIniKeyEndsTheProcessAfterTheMessage) {
    setIni("[GENERAL]\nPIC_DIR=x\n");
    Load_General_Settings("tranfile");
    EXPECT_EQ(sink->messages, QStringList{"translation file is not defined in INI files !"});
    EXPECT_EQ(endedWith, 0);
}

TEST_F(Translate, WindowsHebrewCodePageFileIsReadAndRewrittenInItsCodePage) {
    bool ok = false;
    const QByteArray cp =
        Encode_Code_Page(QString::fromUtf8("Close==" + kHebClose + "\n"), kDefaultCodePage, &ok);
    ASSERT_TRUE(ok);
    // The bytes must not pass as UTF-8, or the test would not show that the code page is
    // recognised.
    ASSERT_FALSE(Is_Valid_Utf8(cp));
    install("HEB.txt", cp, "Save_new_word=TRUE");
    Load_General_Settings("tranfile");
    EXPECT_EQ(Translate_Word("Close"), QString::fromUtf8(kHebClose));
    Translate_Word("Open");
    // The old bytes must come back unchanged in front of the new word. A rewrite in UTF-8 would
    // alter the Hebrew ones.
    EXPECT_EQ(fileText(tranPath), cp + "OPEN==*\n");
}

TEST_F(Translate, SettingsAreReadOnceWithTheirDefaults) {
    install("ENG.txt", "", "Display_Factor=125\nRep_Desc_date_Format=yyyy-mm-dd\nPIC_DIR=/pics",
            "[MASK_DEF]\nMASK_PHONE_NUM=!999-9999999;1;_\nMASK_ZIP_CODE=*\n");
    // The title has to be set before loading, because loading passes it through the dictionary.
    appContext().title = "Sovrane";
    Load_General_Settings("tranfile");
    const GeneralSettings& s = generalSettings();
    EXPECT_DOUBLE_EQ(s.displayFactor, 1.25);
    EXPECT_EQ(mutableFormats().shortDateFormat, "yyyy-mm-dd");
    EXPECT_EQ(mutableFormats().longTimeFormat, "hh:nn:ss");
    EXPECT_EQ(s.picDir, "/pics");
    EXPECT_EQ(s.emptySelect, "*");
    // The stored 9 is an optional digit, which Qt writes as 0. The leading ! and the middle field
    // are dropped, and the blank character _ stays.
    EXPECT_EQ(Edit_Mask(1), "000-0000000;_");
    EXPECT_EQ(Edit_Mask(2), "");
    EXPECT_EQ(Edit_Mask(4), "");
    // The title passed the dictionary and was learned.
    EXPECT_TRUE(s.words.contains("SOVRANE"));
    // Here mm is the month, while Qt's own date patterns write MM, so the stored pattern cannot go
    // to Qt unchanged.
    EXPECT_EQ(Format_Short_Date(QDate(2025, 3, 7)), "2025-03-07");

    setIni("[GENERAL]\ntranfile=" + tranPath.toUtf8() + "\nDisplay_Factor=50\n");
    // The second load must be ignored. Reading the ini again would give 50 / 100 = 0.5.
    Load_General_Settings("tranfile");
    EXPECT_DOUBLE_EQ(generalSettings().displayFactor, 1.25);
}

TEST_F(Translate, ZeroOrNegativeDisplayFactorCountsAsNotSet) {
    install("ENG.txt", "", "Display_Factor=0");
    Load_General_Settings("tranfile");
    // Taken literally, 0 / 100 would scale everything to nothing, so zero falls back to 1.0.
    EXPECT_DOUBLE_EQ(generalSettings().displayFactor, 1.0);
}

TEST(EditMask, StoredMasksBecomeLineEditMasks) {
    // The digits trade places: a stored 9 (optional) becomes 0 and a stored 0 (required) becomes
    // 9. Replacing one after the other over the whole text would turn them back, so the conversion
    // has to go character by character.
    const struct {
        const char* stored;
        const char* qt;
    } cases[] = {
        {"", ""},
        {"!999-9999999;1;_", "000-0000000;_"}, // optional digits
        {"00-000-00;0;_", "99-999-99;_"},      // required digits
        {"LL-llaA;1; ", "AA-aanN; "},
        {"C>cc\\0;0", "X>xx\\0"},
        {"99:99 N", "00:00 \\N"}, // a letter that means something to QLineEdit stays a literal
    };
    for (const auto& c : cases)
        EXPECT_EQ(Qt_Input_Mask(c.stored), c.qt) << c.stored;
}

TEST(FormBounds, SavedPlacesParseInAnyOrder) {
    // Each number stands between its own capital and small letter, which is why the order is free.
    // Negative positions are kept, and a height and width of 99999 mean maximised.
    const struct {
        const char* text;
        int top, height, left, width;
        bool maximised;
    } cases[] = {
        {"T10tH300hL20lW400w", 10, 300, 20, 400, false},
        {"W400wL20lH300hT10t", 10, 300, 20, 400, false},
        {"T0tH99999hL0lW99999w", 0, 99999, 0, 99999, true},
        {"T-5tH200hL-1700lW300w", -5, 200, -1700, 300, false},
    };
    for (const auto& c : cases) {
        const auto b = Parse_Form_Location(c.text);
        ASSERT_TRUE(b.has_value()) << c.text;
        EXPECT_EQ(b->top, c.top) << c.text;
        EXPECT_EQ(b->height, c.height) << c.text;
        EXPECT_EQ(b->left, c.left) << c.text;
        EXPECT_EQ(b->width, c.width) << c.text;
        EXPECT_EQ(b->maximised(), c.maximised) << c.text;
        EXPECT_EQ(Parse_Form_Location(Format_Form_Location(*b))->left, c.left);
    }
    // A star means that no place is saved and gives an empty result, whereas a missing field or a
    // number that cannot be read throws.
    EXPECT_FALSE(Parse_Form_Location("*").has_value());
    EXPECT_THROW(Parse_Form_Location("T10tH300h"), std::runtime_error);
    EXPECT_THROW(Parse_Form_Location("TxtH1hL1lW1w"), std::runtime_error);
}

// A saved place edited by hand into something that is not a number must not end the program before
// the login: the setting's message, then the default place.
TEST_F(Translate, ASavedPlaceThatIsNotANumberGivesItsMessageAndTheDefault) {
    setIni("[GENERAL]\nFRM_LOC_TFrmLogin=T1xtH300hL20lW400w\nFRM_LOC_TFrmMain=T10tH300hL20lW400w\n");
    EXPECT_FALSE(Saved_Form_Location("TFrmLogin").has_value());
    EXPECT_EQ(sink->messages, QStringList{"Wrong integer definition on :[GENERAL]FRM_LOC_TFrmLogin"});
    // The bad entry affects its own form only; its neighbour in the same section is still read.
    ASSERT_TRUE(Saved_Form_Location("TFrmMain").has_value());
    EXPECT_EQ(Saved_Form_Location("TFrmMain")->width, 400);
}

} // namespace translate_test
