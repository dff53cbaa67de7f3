#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "testsupport/test_env.h"

#include <cmath>

// The typed settings read the ini cache: a missing key or a value of the wrong kind gives the key's
// default, each flag form accepts what its callers always accepted, and texts keep or lose their
// blanks as the key says. Blanks around a value survive only in the login's overrides (the file's
// entries are trimmed as they are read), so those cases come through an override.
class SettingsTest : public TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        setIni("[Kinds]\n"
               "Int=42\n"
               "IntBlanks=  7  \n"
               "IntNegative=-3\n"
               "IntJunk=12abc\n"
               "IntFraction=7.5\n"
               "IntHex=0x10\n"
               "Empty=\n"
               "NotSet=*\n"
               "T=T\n"
               "t=t\n"
               "True=TRUE\n"
               "true=true\n"
               "Tuesday=Tuesday\n"
               "F=F\n"
               "False=FALSE\n"
               "One=1\n"
               "Zero=0\n"
               "Yes=Y\n"
               "Real=7.5\n"
               "RealComma=7,5\n"
               "Text=some text\n"
               "Ref=[%INI/Kinds/Text]!\n");
        Add_INI_Override("Kinds", "PaddedText", "  padded  ");
        Add_INI_Override("Kinds", "PaddedStar", " * ");
        Add_INI_Override("Kinds", "PaddedTrue", " true ");
        Add_INI_Override("Kinds", "PaddedT", " t ");
    }
};

TEST_F(SettingsTest, WholeNumbers) {
    struct Case {
        const char* key;
        int defaultValue;
        int expected;
    } cases[] = {
        {"Int", 5, 42},        {"IntBlanks", 5, 7}, {"IntNegative", 5, -3}, {"IntJunk", 5, 5},
        {"IntFraction", 5, 5}, {"IntHex", 5, 5},    {"Empty", 5, 5},        {"NotSet", 5, 5},
        {"Missing", 5, 5},     {"Missing", -1, -1}, {"missing", 0, 0},      {"int", 5, 42},
    };
    for (const auto& c : cases) {
        const IniInt setting{"Kinds", c.key, c.defaultValue};
        EXPECT_EQ(setting(), c.expected) << c.key << " default " << c.defaultValue;
    }
    EXPECT_TRUE(sink->messages.isEmpty()) << "a quiet read reports nothing";
}

TEST_F(SettingsTest, WrongValuesAreReportedOnlyWhenAsked) {
    EXPECT_EQ((IniInt{"Kinds", "IntJunk", 3}.reported()), 3);
    EXPECT_EQ(sink->messages, QStringList{"Wrong integer definition on :[Kinds]IntJunk"});
    sink->messages.clear();
    EXPECT_EQ((IniInt{"Kinds", "Int", 3}.reported()), 42);
    EXPECT_TRUE((IniFlag{"Kinds", "Yes", true}.reported()));
    EXPECT_EQ(sink->messages, QStringList{"Wrong Boolean definition on :[Kinds]Yes"});
}

TEST_F(SettingsTest, Flags) {
    using F = IniFlagForm;
    struct Case {
        const char* key;
        F form;
        bool defaultValue;
        bool expected;
    } cases[] = {
        // The first character decides: T/t/1 yes, F/f/0 no, anything else the default.
        {"T", F::Letter, false, true},
        {"t", F::Letter, false, true},
        {"True", F::Letter, false, true},
        {"Tuesday", F::Letter, false, true},
        {"One", F::Letter, false, true},
        {"F", F::Letter, true, false},
        {"False", F::Letter, true, false},
        {"Zero", F::Letter, true, false},
        {"Yes", F::Letter, false, false},
        {"Yes", F::Letter, true, true},
        {"Empty", F::Letter, true, true},
        {"NotSet", F::Letter, true, true},
        {"Missing", F::Letter, false, false},
        {"PaddedT", F::Letter, false, false},
        // Only the word TRUE is yes; a key that is not set gives the default.
        {"True", F::TrueWord, false, true},
        {"true", F::TrueWord, false, true},
        {"PaddedTrue", F::TrueWord, false, true},
        {"T", F::TrueWord, false, false},
        {"One", F::TrueWord, true, false},
        {"Tuesday", F::TrueWord, false, false},
        {"Missing", F::TrueWord, false, false},
        {"Missing", F::TrueWord, true, true},
        {"Empty", F::TrueWord, true, false},
        // Only the letter T is yes.
        {"T", F::TOnly, false, true},
        {"t", F::TOnly, false, true},
        {"PaddedT", F::TOnly, false, true},
        {"True", F::TOnly, false, false},
        {"One", F::TOnly, false, false},
        {"F", F::TOnly, true, false},
        {"Missing", F::TOnly, true, true},
    };
    for (const auto& c : cases) {
        const IniFlag setting{"Kinds", c.key, c.defaultValue, c.form};
        EXPECT_EQ(setting(), c.expected) << c.key << " form " << int(c.form) << " default " << c.defaultValue;
    }
    EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_F(SettingsTest, Texts) {
    using T = IniTrim;
    struct Case {
        const char* key;
        const char* defaultValue;
        IniTrim trim;
        QString expected;
    } cases[] = {
        {"Text", "*", T::Trimmed, "some text"},
        {"Ref", "*", T::Trimmed, "some text!"},
        {"Missing", "*", T::Trimmed, "*"},
        {"Missing", "fallback", T::Trimmed, "fallback"},
        {"NotSet", "", T::Trimmed, ""},
        {"Empty", "fallback", T::Trimmed, ""},
        {"PaddedText", "*", T::Trimmed, "padded"},
        {"PaddedText", "*", T::AsStored, "  padded  "},
        {"PaddedStar", "fallback", T::Trimmed, "fallback"},
        {"PaddedStar", "fallback", T::AsStored, " * "},
        {"Missing", "fallback", T::AsStored, "fallback"},
        {"text", "*", T::AsStored, "some text"},
    };
    for (const auto& c : cases) {
        const IniString setting{"Kinds", c.key, c.defaultValue, c.trim};
        EXPECT_EQ(setting(), c.expected) << c.key << " default " << c.defaultValue << " trim " << int(c.trim);
    }
}

TEST_F(SettingsTest, Reals) {
    struct Case {
        const char* key;
        double expected;
    } cases[] = {
        {"Real", 7.5},  {"RealComma", 7.5}, {"Int", 42},   {"IntBlanks", 7},
        {"IntJunk", 9}, {"Empty", 9},       {"NotSet", 9}, {"Missing", 9},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ((IniReal{"Kinds", c.key, 9}()), c.expected) << c.key;
}

// The value as stored, whether it is set, and a write that the next read sees.
TEST_F(SettingsTest, StoredTextAndWrites) {
    EXPECT_EQ((IniInt{"Kinds", "IntBlanks", 0}.text()), "7");
    EXPECT_EQ((IniReal{"Kinds", "PaddedText", 0}.text()), "  padded  ");
    EXPECT_TRUE((IniString{"Kinds", "Empty"}.isSet()));
    EXPECT_FALSE((IniInt{"Kinds", "NotSet", 0}.isSet()));

    const IniFlag flag{"Kinds", "Written", false};
    EXPECT_FALSE(flag.isSet());
    EXPECT_EQ(flag.text(), "*");
    flag.store("TRUE");
    EXPECT_TRUE(flag.isSet());
    EXPECT_TRUE(flag());
    EXPECT_EQ(IniString({"KINDS", "WRITTEN"})(), "TRUE");
    setIni(readBytes(iniPath()));
    EXPECT_TRUE(flag()) << "the write reached the file";
}
