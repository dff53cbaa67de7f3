#include "core/runtime/ini.h"
#include "core/runtime/settings.h"
#include "testsupport/test_env.h"

#include <QMap>
#include <QRegularExpression>
#include <cmath>
#include <optional>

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

// A caller's run-time fallback stands in for a missing or wrong value; a checked read tells a wrong
// value apart from any number and says why once.
TEST_F(SettingsTest, FallbacksAndCheckedReads) {
    struct Case {
        const char* key;
        int fallback;
        int expected;
        std::optional<int> checked;
        const char* message; // of the checked read; none when the value is a number
    } cases[] = {
        {"Int", 5, 42, 42, nullptr},
        {"IntBlanks", 5, 7, 7, nullptr},
        {"IntNegative", 5, -3, -3, nullptr},
        {"IntJunk", 5, 5, std::nullopt, "Wrong integer definition on :[Kinds]IntJunk"},
        {"IntFraction", -1, -1, std::nullopt, "Wrong integer definition on :[Kinds]IntFraction"},
        {"NotSet", 8, 8, std::nullopt, "Wrong integer definition on :[Kinds]NotSet"},
        {"Missing", 0, 0, std::nullopt, "Wrong integer definition on :[Kinds]Missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const IniInt setting{"Kinds", c.key, 99};
        sink->messages.clear();
        EXPECT_EQ(setting.valueOr(c.fallback), c.expected);
        EXPECT_TRUE(sink->messages.isEmpty()) << "a fallback read is quiet";
        EXPECT_EQ(setting.checked(), c.checked);
        EXPECT_EQ(sink->messages, c.message ? QStringList{c.message} : QStringList());
    }
}

// A fraction reader's key read where a whole number is wanted keeps the whole-number reading: a
// fraction is not a whole number and gives the default.
TEST_F(SettingsTest, RealsReadAsWholeNumbers) {
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"Int", 42}, {"IntBlanks", 7}, {"Real", 9}, {"RealComma", 9}, {"NotSet", 9}, {"Missing", 9}};
    for (const auto& c : cases)
        EXPECT_EQ((IniReal{"Kinds", c.key, 9}.whole()), c.expected) << c.key;
}

// A family's member names its section or its key; reads, fallbacks and writes reach that entry only.
TEST_F(SettingsTest, FamiliesOfKeys) {
    setIni("[UNIT1]\nPort=3\n[UNIT2]\nPort=x\n[Kinds]\nCOLOR_Red=255\nCOLOR_Blue=junk\n");
    const IniFamily port{"UNIT%1", "Port"};
    const IniFamily color{"Kinds", "COLOR_%1"};
    EXPECT_EQ(port.sectionOf("7"), "UNIT7");
    EXPECT_EQ(port.keyOf("7"), "Port");
    EXPECT_EQ(color.sectionOf("Red"), "Kinds");
    EXPECT_EQ(color.keyOf("Red"), "COLOR_Red");
    struct Case {
        const IniFamily* family;
        const char* member;
        const char* text;
        int value; // with a fallback of -1
    } cases[] = {
        {&port, "1", "3", 3},        {&port, "2", "x", -1},        {&port, "3", "*", -1},
        {&color, "Red", "255", 255}, {&color, "Blue", "junk", -1}, {&color, "Green", "*", -1},
        {&color, "red", "255", 255}, // keys compare without case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(c.family->text(c.member), c.text);
        EXPECT_EQ(c.family->valueOr(c.member, -1), c.value);
    }
    color.store("Green", "65280");
    port.store("3", "5");
    setIni(readBytes(iniPath()));
    EXPECT_EQ(color.valueOr("Green", -1), 65280) << "the write reached the file";
    EXPECT_EQ(port.valueOr("3", -1), 5);
    EXPECT_EQ(port.valueOr("1", -1), 3) << "another member is untouched";
    EXPECT_EQ(color.valueOr("Red", -1), 255);
}

// Every key is declared once, so one key cannot have two defaults or two types.
TEST_F(SettingsTest, EachKeyIsDeclaredOnce) {
    const QString header = QString::fromUtf8(readBytes(sourceDir() + "/core/runtime/settings.h"));
    ASSERT_FALSE(header.isEmpty());
    const QRegularExpression declaration(
        QString::fromLatin1(R"re(inline constexpr Ini\w+ (\w+)\{\s*"([^"]+)",\s*"([^"]+)")re"));
    QMap<QString, QString> seen; // section/key -> accessor
    for (auto it = declaration.globalMatch(header); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString entry = m.captured(2).toUpper() + QLatin1Char('/') + m.captured(3).toUpper();
        EXPECT_FALSE(seen.contains(entry))
            << entry.toStdString() << " is declared by " << seen.value(entry).toStdString() << " and "
            << m.captured(1).toStdString();
        seen.insert(entry, m.captured(1));
    }
    EXPECT_EQ(seen.value("CONCRETE/PLANT"), "plant") << "the declarations were read";
}
