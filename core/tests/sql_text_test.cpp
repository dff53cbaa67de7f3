#include "core/db/sql_text.h"

#include "core/runtime/app_context.h"
#include "core/types/format_settings.h"
#include "testsupport/qt_print.h"
#include "testsupport/test_env.h"

namespace sql_text_test {
struct Entry {
    const char* name;
    const char* text;
};

void expectEntries(const char* file, std::initializer_list<Entry> expected) {
    const QList<SqlTrnEntry> got = Parse_Sql_Trn_Text(QString::fromUtf8(file));
    ASSERT_EQ(got.size(), int(expected.size())) << file;
    int i = 0;
    for (const Entry& e : expected) {
        EXPECT_EQ(got.at(i).name, QString::fromUtf8(e.name)) << file;
        EXPECT_EQ(got.at(i).text, QString::fromUtf8(e.text)) << file;
        ++i;
    }
}

TEST(SqlTrnFile, CommentsContinuationAndTermination) {
    // A line without ";" runs on into the next, even when that one looks like a new entry.
    expectEntries("A==select 1\nB==select 2;\n", {{"A", "select 1 B==select 2"}});
    // The comment goes first, so the ";" before it ends the entry.
    expectEntries("A==x; // note\nB==y;\n", {{"A", "x"}, {"B", "y"}});
    // Here the ";" is inside the comment and goes with it: A continues.
    expectEntries("A==x // note;\nmore;\n", {{"A", "x more"}});
    // Comments cut even inside a quoted literal.
    expectEntries("A==select 'http://x' from T;\nB==b;\n", {{"A", "select 'http: B==b"}});
    expectEntries("// heading\n\n   \nA==a;\r\n\r\nB==b  ;  \r\n", {{"A", "a"}, {"B", "b  "}});
    // An entry left open by the end of the file loses its last character all the same.
    expectEntries("A==select 1\nfrom T", {{"A", "select 1 from "}});
    // A line without "==" where an entry should start: an entry with no name.
    expectEntries("select 1;\nA==a;\n", {{"", "select 1"}, {"A", "a"}});
    expectEntries("A==x==y;\n", {{"A", "x==y"}});
    expectEntries("", {});
}

TEST(SqlTrnFile, ListLookupIgnoresCaseAndKeepsFirstOfTwo) {
    QHash<QString, TSQL_Obj*> list;
    Fill_Sql_Trn_List(list, Parse_Sql_Trn_Text(QStringLiteral("Instr==first;\nINSTR==second;\nnoname;\n")));
    EXPECT_EQ(Find_Sql_Trn(list, QStringLiteral("instr")), QStringLiteral("first"));
    EXPECT_EQ(Find_Sql_Trn(list, QStringLiteral("InStr")), QStringLiteral("first"));
    EXPECT_EQ(Find_Sql_Trn(list, QStringLiteral("missing")), QString());
    EXPECT_EQ(Find_Sql_Trn(list, QString()), QString()); // the nameless entry is never found
    Clear_Sql_Trn_List(list);
    EXPECT_TRUE(list.isEmpty());
}

TEST(SqlPlaceholders, FillInAnyOrderAndRejectMissingValues) {
    EXPECT_EQ(Fill_Sql_Placeholders(QStringLiteral("X=[&1] and Y=[&0]"),
                                    {QStringLiteral("a"), QStringLiteral("b")}),
              QStringLiteral("X=b and Y=a"));
    EXPECT_EQ(Fill_Sql_Placeholders(QStringLiteral("[&0]+[&0]"), {7}), QStringLiteral("7+7"));
    EXPECT_EQ(Fill_Sql_Placeholders(QStringLiteral("v=[&0]"), {2.5}), QStringLiteral("v=2.5"));
    // A negative number after a minus must not make "--", a comment.
    EXPECT_EQ(Fill_Sql_Placeholders(QStringLiteral("n-[&0]-[&1]"), {-1, -2.5}),
              QStringLiteral("n-(-1)-(-2.5)"));
    EXPECT_EQ(Fill_Sql_Placeholders(QStringLiteral("n-[&0]"), {qint64(-7)}), QStringLiteral("n-(-7)"));
    EXPECT_EQ(Fill_Sql_Placeholders(QStringLiteral("v=[&0]"), {0.1 + 0.2}),
              QStringLiteral("v=0.30000000000000004"));
    // A value that looks like a placeholder is not filled again.
    EXPECT_EQ(
        Fill_Sql_Placeholders(QStringLiteral("[&0] [&1]"), {QStringLiteral("[&1]"), QStringLiteral("z")}),
        QStringLiteral("[&1] z"));
    EXPECT_EQ(Fill_Sql_Placeholders(QStringLiteral("open [&0"), {1}), QStringLiteral("open [&0"));
    EXPECT_THROW(Fill_Sql_Placeholders(QStringLiteral("a=[&2]"), {1, 2}), SqlPlaceholderError);
    EXPECT_THROW(Fill_Sql_Placeholders(QStringLiteral("a=[&x]"), {1}), SqlPlaceholderError);
    EXPECT_THROW(Fill_Sql_Placeholders(QStringLiteral("a=[&-1]"), {1}), SqlPlaceholderError);
    EXPECT_THROW(Fill_Sql_Placeholders(QStringLiteral("a=[&0]"), {}), SqlPlaceholderError);
}

class PutSqlParams : public TestEnv {};

TEST_F(PutSqlParams, QuotesValuesAndNormalisesFixedText) {
    struct Case {
        const char* text;
        QVariantList values;
        const char* expected;
    } cases[] = {
        {"select NAME from T where CODE=[&0] and NUM=[&1]",
         {QStringLiteral("\"abc"), 7},
         "select NAME from T where CODE='abc' and NUM=7"},
        // The value's own apostrophe is doubled, so it cannot end the literal.
        {"where NAME=[&0]", {QStringLiteral("\"O'Hara' or 1=1 --")}, "where NAME='O''Hara'' or 1=1 --'"},
        // A gershayim inside a Hebrew value reaches the database unchanged.
        {"where NAME=[&0]", {QString::fromUtf8("\"צה\"ל")}, "where NAME='צה\"ל'"},
        // Double quotes and the geresh of the fixed text become apostrophes.
        {"where A=\"x\" and B=?y?", {}, "where A='x' and B='y'"},
        {"where A=[&0] and B=?", {QStringLiteral("a?b")}, "where A=a?b and B='"},
        {"where N=[&0]", {-12.25}, "where N=(-12.25)"},
        {"set N=N-[&0]", {-3}, "set N=N-(-3)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Put_Sql_Params(QString::fromUtf8(c.text), c.values), QString::fromUtf8(c.expected))
            << c.text;
    EXPECT_THROW(Put_Sql_Params(QStringLiteral("[&1]"), {1}), SqlPlaceholderError);
}

TEST_F(PutSqlParams, GereshComesFromTheIni) {
    setIni(QByteArray("[GENERAL]\nGERESH=#x\n"));
    EXPECT_EQ(Put_Sql_Params(QStringLiteral("a=#b# and c=?"), {}), QStringLiteral("a='b' and c=?"));
    setIni(QByteArray("[GENERAL]\nGERESH=\n"));
    EXPECT_EQ(Put_Sql_Params(QStringLiteral("a=?b?"), {}), QStringLiteral("a='b'"));
}

TEST_F(PutSqlParams, StoredTextWithNoValuesLosesItsPlaceholders) {
    setIni(QByteArray("[GENERAL]\nGERESH=#\n"));
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"select CODE, NAME from T where KIND=\"A\" and X=#b# order by 1",
         "select CODE, NAME from T where KIND='A' and X='b' order by 1"},
        {"select * from T where A=[&0] and B=[&12]", "select * from T where A= and B="},
        // Tokens that are no number go as well; the text between two tokens is not read as one.
        {"a[&x]b[&[&0]1]c", "ab1]c"},
        {"where A = [&0", "where A = [&0"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Put_Sql_No_Params(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(SqlDateText, NineValuesOfTheDateEntry) {
    const QString all = QStringLiteral("[&0]|[&1]|[&2]|[&3]|[&4]|[&5]|[&6]|[&7]|[&8]");
    struct Case {
        DateTime date;
        int offset;
        const char* expected;
    } cases[] = {
        {DateTime::encode(2025, 1, 1, 18, 0), 0, "2025|01|01|18|00|00|45658.75|45658|75"},
        {DateTime::encode(2025, 1, 1), 0, "2025|01|01|00|00|00|45658|45658|"},
        {DateTime::encode(2024, 3, 5, 7, 8, 9), 0,
         "2024|03|05|07|08|09|45356.297326388885|45356|297326388885"},
        // The end of a day is written exactly, not as binary noise.
        {DateTime(45658 + 1 - 0.00001), 0, "2025|01|01|23|59|59|45658.99999|45658|99999"},
        // The offset shifts the day number only; the calendar parts stay.
        {DateTime::encode(2025, 1, 1, 12), 2, "2025|01|01|12|00|00|45656.5|45656|5"},
        // Before the first day number: negative, in parentheses so a minus before it stays arithmetic.
        {DateTime::encode(1899, 12, 29), 0, "1899|12|29|00|00|00|(-1)|(-1)|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format_Sql_Date(all, c.date, c.offset), QString::fromLatin1(c.expected));
    EXPECT_EQ(Format_Sql_Date(QString(), DateTime::encode(2025, 1, 1)), QString());
}

TEST(SqlNumberText, DotAndShortestWhateverTheSettings) {
    appContext().reset();
    mutableFormats().decimalSeparator = QLatin1Char(',');
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        double value;
        const char* expected;
    } cases[] = {{2.5, "2.5"},
                 {-0.001, "(-0.001)"},
                 {7.26, "7.26"},
                 {1e20, "100000000000000000000"},
                 {45658.99999, "45658.99999"},
                 {0.0, "0"},
                 {-0.0, "0"},
                 {1.0 / 3, "0.3333333333333333"}};
    for (const Case& c : cases) {
        const QString s = Sql_Float(0, c.value);
        EXPECT_EQ(s, QString::fromLatin1(c.expected));
        QString bare = s;
        bare.remove('(').remove(')');
        EXPECT_EQ(bare.toDouble(), c.value); // reads back to the same double
    }
    QLocale::setDefault(before);
    appContext().reset();
}

class SqlMacros : public TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        clock->set(QDateTime(QDate(2024, 1, 10), QTime(14, 5, 9))); // a Wednesday
    }
};

TEST_F(SqlMacros, NamesInAnyCaseAndDatesAsDayNumbers) {
    appContext().login.userId = 42;
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"[%eod]", "45301.99999"},
        {"[%EOD]", "45301.99999"},
        {"d>=[%BOD] and d<=[%Eod]", "d>=45301 and d<=45301.99999"},
        {"[%NOW]", "45301.586909722224"},
        {"[%BOW]|[%EOW]", "45298|45303.99999"},
        {"[%BOM]|[%EOM]|[%BOY]|[%EOY]", "45292|45322.99999|45292|45657.99999"},
        {"[%DAY]/[%MON]/[%YEAR] [%YY] [%HOUR]:[%MIN]:[%SECOND]", "10/01/2024 24 14:05:09"},
        {"user=[%USER]", "user=42"},
        {"x=[%NOW][%XYZ]!", "x=45301.586909722224!"},
        {"[%]", ""},
        {"no macros", "no macros"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Expand_Sql_Macros_Float(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected))
            << c.text;
    EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_F(SqlMacros, IniReferences) {
    setIni(QByteArray("[GENERAL]\nBRANCH=7\n[Plant]\nName=North\n"));
    EXPECT_EQ(Expand_Sql_Macros_Float(QStringLiteral("b=[%INI/general/branch]")), QStringLiteral("b=7"));
    EXPECT_EQ(Expand_Sql_Macros_Float(QStringLiteral("p='[%ini/plant/name]'")), QStringLiteral("p='North'"));
    EXPECT_EQ(Expand_Sql_Macros_Float(QStringLiteral("b=[%INI/general/missing]")), QStringLiteral("b=*"));
}

TEST_F(SqlMacros, UnterminatedMacroStopsWithMessage) {
    EXPECT_EQ(Expand_Sql_Macros_Float(QStringLiteral("a=[%BOD] and b=[%EOD and c=[%NOW")),
              QStringLiteral("a=45301 and b=[%EOD and c=[%NOW"));
    ASSERT_EQ(sink->messages.size(), 1);
    // A later "]" closes the macro, however far: the name is then unknown and gives nothing.
    EXPECT_EQ(Expand_Sql_Macros_Float(QStringLiteral("a=[%EOD and c=[%NOW] z")), QStringLiteral("a= z"));
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_EQ(sink->messages.at(0), QStringLiteral("Syntax Error ! Parameter definition not ended"));
}

TEST_F(SqlMacros, DateMacroOfText) {
    const DateTime now = DateTime::encode(2024, 1, 10, 14, 5, 9);
    struct Case {
        const char* text;
        DateTime expected;
    } cases[] = {
        {"[%NOW]", now},
        {"x [%bod] [%EOD]", DateTime::encode(2024, 1, 10)},
        {"[%EOW]", DateTime(DateTime::encode(2024, 1, 13).days() - 0.00001)},
        {"[%BOM]", DateTime::encode(2024, 1, 1)},
        {"[%XYZ]", now},
        {"no macro", DateTime()},
        {"[%]", DateTime()},
        {"[%EOD", DateTime()},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Get_Date_Macro(QString::fromLatin1(c.text)).days(), c.expected.days()) << c.text;
}

} // namespace sql_text_test
