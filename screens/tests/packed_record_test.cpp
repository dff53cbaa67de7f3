// The packed record: field cutting, packing by field type, checks, and stored SQL lines.
#include "core/runtime/translate.h"
#include "core/values/packed_record.h"
#include "testsupport/test_env.h"

#include <QRegularExpression>

namespace packed_record_test {

// Sets only the name, the type and the span, where From counts columns from 1. The value members
// text, checked, dateTime and colour keep their defaults, so a test that needs a value fills it in
// through list.back() after handing the entry to the list, which then owns it.
std::unique_ptr<TInfo> entry(const char* name, int type, int from, int size) {
    auto info = std::make_unique<TInfo>();
    info->FIELDNAME = QLatin1String(name);
    info->FIELDTYPEID = type;
    info->From = from;
    info->Size = size;
    return info;
}

class PackedRecord : public TestEnv {};

TEST_F(PackedRecord, NewRecordIs253BlanksThenTwoStars) {
    const QString r = New_Packed_Record();
    EXPECT_EQ(r.size(), 255);
    EXPECT_EQ(r.left(253), QString(253, ' '));
    EXPECT_EQ(r.right(2), QStringLiteral("**"));
}

// Cutting does not fail on a bad span: positions count from 1, and a span that leaves the text
// gives the part inside it or an empty string. From 7 with size 5 asks for columns 7 to 11 of an
// 8-character record and gets the two that exist, without padding up to the size asked for.
TEST_F(PackedRecord, FieldCutGivesWhatIsThere) {
    struct Case {
        const char* record;
        int from, size;
        const char* expected;
    } cases[] = {
        {"ABCDEFGH", 1, 3, "ABC"}, {"ABCDEFGH", 4, 2, "DE"},
        {"ABCDEFGH", 7, 5, "GH"}, // reaches beyond the end: the part that exists
        {"ABCDEFGH", 9, 2, ""},   // starts beyond the end
        {"ABC", 20, 4, ""},        {"", 1, 4, ""},
        {"ABCDEFGH", 0, 2, ""}, // no position 0
        {"ABCDEFGH", 3, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Packed_Field_Text(QLatin1String(c.record), c.from, c.size), QLatin1String(c.expected))
            << c.record << " " << c.from << "/" << c.size;
}

TEST_F(PackedRecord, CheckBoxIntoEmptyRecord) {
    TInfoList list;
    list.push_back(entry("ACTIVE", FieldTypeCode::CheckBox, 5, 1));
    list.back()->checked = true;
    QString record;
    ASSERT_TRUE(Pack_Info_List_To_Data(record, list));
    EXPECT_EQ(record, QString(4, ' ') + "T" + QString(248, ' ') + "**");
    EXPECT_EQ(record.size(), 255);
}

TEST_F(PackedRecord, EveryFieldFamilyRoundTrips) {
    // One entry per family, laid side by side; each comes back from its span as written.
    const DateTime date = DateTime::encode(2024, 3, 1);
    const DateTime stamp = DateTime::encode(2024, 3, 1, 14, 30, 15);
    // Day 0 of the day count is 30 December 1899, so noon on that day is the bare fraction 0.5.
    // That is how a time without a date is packed, and why the TIME case expects 0.5 followed by
    // blanks.
    const DateTime noon = DateTime::encode(1899, 12, 30, 12, 0, 0);
    // A field type reads just one of text, checked, when and colour; the others stay neutral. The
    // spans from column 1 to 88 touch without a gap, so a value written one column too wide would
    // spoil its neighbour. LONG has 12 characters for a span of 10 and is cut to the first 10,
    // while EDGE ends exactly on column 253.
    struct Case {
        const char* name;
        int type, from, size;
        QString text;
        bool checked;
        DateTime when;
        int colour;
        QString packed; // the span, untrimmed
    } cases[] = {
        {"INT", FieldTypeCode::Integer, 1, 6, "-42", false, {}, 0, "-42   "},
        {"REAL", FieldTypeCode::Real, 7, 10, "1234.5", false, {}, 0, "1234.5    "},
        {"DAY", FieldTypeCode::Date, 17, 6, "", false, date, 0, "45352 "},
        {"TXT", FieldTypeCode::Text, 23, 5, "AB", false, {}, 0, "AB   "},
        {"CODE", FieldTypeCode::ValueCode, 28, 3, "7", false, {}, 0, "7  "},
        {"LOG", FieldTypeCode::Logical, 31, 1, "F", false, {}, 0, "F"},
        {"CHK", FieldTypeCode::CheckBox, 32, 1, "", true, {}, 0, "T"},
        {"STAMP", FieldTypeCode::DateAndTime, 33, 20, "", false, stamp, 0,
         QString::number(stamp.days(), 'g', 15).leftJustified(20)},
        {"TIME", FieldTypeCode::Time, 53, 6, "", false, noon, 0, "0.5   "},
        {"CHOICE", FieldTypeCode::TwoChoices, 59, 1, "", false, {}, 0, "F"},
        {"LKP", FieldTypeCode::LookupKey, 60, 4, "12", false, {}, 0, "12  "},
        {"DBSEL", FieldTypeCode::CodeLookup, 64, 6, "A12", false, {}, 0, "A12   "},
        {"COLOR", FieldTypeCode::Colour, 70, 9, "", false, {}, 16777215, "16777215 "},
        {"LONG", FieldTypeCode::Text, 79, 10, "ABCDEFGHIJKL", false, {}, 0, "ABCDEFGHIJ"},
        {"EDGE", FieldTypeCode::Text, 250, 4, "WXYZ", false, {}, 0, "WXYZ"}, // the last usable characters
    };
    TInfoList list;
    for (const Case& c : cases) {
        list.push_back(entry(c.name, c.type, c.from, c.size));
        list.back()->text = c.text;
        list.back()->checked = c.checked;
        list.back()->dateTime = c.when;
        list.back()->colour = c.colour;
    }
    QString record;
    ASSERT_TRUE(Pack_Info_List_To_Data(record, list));
    EXPECT_EQ(record.size(), 255);
    EXPECT_TRUE(record.endsWith("**"));
    for (const Case& c : cases)
        EXPECT_EQ(Packed_Field_Text(record, c.from, c.size), c.packed) << c.name;

    // And the typed values read back.
    EXPECT_EQ(*Read_Packed_Integer(Packed_Field_Text(record, 1, 6)), -42);
    EXPECT_DOUBLE_EQ(*Read_Packed_Number(Packed_Field_Text(record, 7, 10)), 1234.5);
    EXPECT_EQ(DateTime(*Read_Packed_Number(Packed_Field_Text(record, 17, 6))).toDate(), QDate(2024, 3, 1));
    // STAMP was written with 15 significant digits. Its day number takes 5 of them, which leaves
    // 10 decimals of a day, about 9 microseconds, so the value read back can differ slightly from
    // the original and both sides are rounded to milliseconds before they are compared.
    EXPECT_EQ(DateTime(*Read_Packed_Number(Packed_Field_Text(record, 33, 20))).roundedToMSec(),
              stamp.roundedToMSec());
    EXPECT_EQ(DateTime(*Read_Packed_Number(Packed_Field_Text(record, 53, 6))).toTime(), QTime(12, 0));
    EXPECT_TRUE(sink->messages.isEmpty());
}

// A field lies within the 253 usable characters: one that starts before them, is empty, or runs
// into the "**" end marker or past it is refused and leaves the record as it was.
TEST_F(PackedRecord, FieldsOutsideTheRecordAreRefused) {
    // A span fits when from and size are at least 1 and the last column, from + size - 1, is at
    // most 253: 250 with size 4 ends on 253 and fits, 250 with size 6 ends on 255 and does not. In
    // the cases with 2147483647 the sum of from and size can exceed an int, so the check must not
    // rely on plain int addition.
    const struct {
        int from, size;
        bool fits;
    } cases[] = {
        {1, 253, true},          {250, 4, true},          {253, 1, true},
        {250, 6, false},                           // would overwrite the end marker
        {254, 1, false},         {256, 10, false}, // would grow the record past its column
        {2000000000, 10, false}, {10, 2147483647, false}, {2147483647, 2147483647, false},
        {0, 3, false},           {-5, 3, false},          {1, 0, false},
        {1, -1, false},
    };
    for (const auto& c : cases) {
        sink->messages.clear();
        const QString original = New_Packed_Record();
        QString record = original;
        EXPECT_EQ(Put_Packed_Field(record, c.from, c.size, "x"), c.fits) << c.from << "/" << c.size;
        if (c.fits) {
            EXPECT_EQ(record.size(), 255);
            EXPECT_TRUE(record.endsWith("**"));
            EXPECT_EQ(Packed_Field_Text(record, c.from, c.size), QString("x").leftJustified(c.size));
            EXPECT_TRUE(sink->messages.isEmpty());
        } else {
            EXPECT_EQ(record, original) << c.from << "/" << c.size;
            EXPECT_EQ(sink->messages,
                      QStringList{QStringLiteral("InvalID Field Position...!..!!..!!! From=%1 Size=%2")
                                      .arg(c.from)
                                      .arg(c.size)});
        }
    }
}

TEST_F(PackedRecord, EntriesWithoutValueKeepTheirSpan) {
    // These types carry no value of their own, so packing skips the entry: the text ZZZZ is
    // ignored, columns 3 to 6 keep CDEF, and the call still succeeds. The record also stays 8
    // characters long, with no padding and no stars.
    for (int type : {FieldTypeCode::None, FieldTypeCode::SubTable, FieldTypeCode::SubTablePanel}) {
        TInfoList list;
        list.push_back(entry("SUB", type, 3, 4));
        list.back()->text = "ZZZZ";
        QString record = "ABCDEFGH";
        ASSERT_TRUE(Pack_Info_List_To_Data(record, list));
        EXPECT_EQ(record, "ABCDEFGH") << type;
    }
}

TEST_F(PackedRecord, ShortRecordIsPaddedToReachTheField) {
    TInfoList list;
    list.push_back(entry("TXT", FieldTypeCode::Text, 6, 3));
    list.back()->text = "XY";
    QString record = "AB";
    ASSERT_TRUE(Pack_Info_List_To_Data(record, list));
    // Three blanks fill columns 3 to 5, then XY is padded to the field's size of 3. The result
    // stops at column 8, where the field ends. Only an empty record is made into the full 255
    // characters with the end marker, as CheckBoxIntoEmptyRecord shows.
    EXPECT_EQ(record, "AB   XY ");
}

TEST_F(PackedRecord, FailedCheckLeavesRecordAsPassedIn) {
    // Two good entries, then one that fails: by its value, or by a span outside the record.
    const struct {
        const char* name;
        int type, from, size;
        const char* text;
        const char* message;
    } failing[] = {
        {"C", FieldTypeCode::Integer, 7, 3, "1x", "InvalID Integer DATA...!..!!..!!!"},
        {"TAIL", FieldTypeCode::Text, 250, 6, "WXYZAB",
         "InvalID Field Position...!..!!..!!! TAIL From=250 Size=6"},
    };
    // Packing is all or nothing. A and B are valid and come before the failing entry, so a record
    // changed entry by entry would already hold abc12; it must still be the blank one. TAIL is
    // valid as text and fails only by its span, and its message names the field, unlike that of a
    // direct Put_Packed_Field call.
    for (const auto& f : failing) {
        sink->messages.clear();
        TInfoList list;
        list.push_back(entry("A", FieldTypeCode::Text, 1, 3));
        list.back()->text = "abc";
        list.push_back(entry("B", FieldTypeCode::Integer, 4, 3));
        list.back()->text = "12";
        list.push_back(entry(f.name, f.type, f.from, f.size));
        list.back()->text = f.text;
        const QString original = New_Packed_Record();
        QString record = original;
        EXPECT_FALSE(Pack_Info_List_To_Data(record, list)) << f.name;
        EXPECT_EQ(record, original) << f.name;
        EXPECT_EQ(sink->messages, QStringList{QLatin1String(f.message)}) << f.name;
    }
}

TEST_F(PackedRecord, FieldChecks) {
    // Blank text is a valid integer but not a valid real or logical. Integers must fit 32 bits, so
    // 2147483648, one above the largest, is refused. A real takes a point or a comma, a date must
    // be given as its day number and not as a calendar date, and a logical is T or F in capitals,
    // with trailing blanks allowed. Value codes are checked as integers.
    struct Case {
        int type;
        const char* text;
        bool ok;
        const char* message;
    } cases[] = {
        {FieldTypeCode::Integer, "", true, ""},
        {FieldTypeCode::Integer, "  ", true, ""},
        {FieldTypeCode::Integer, "123", true, ""},
        {FieldTypeCode::Integer, "-5  ", true, ""},
        {FieldTypeCode::Integer, "12x", false, "InvalID Integer DATA...!..!!..!!!"},
        {FieldTypeCode::Integer, "2147483648", false, "InvalID Integer DATA...!..!!..!!!"},
        {FieldTypeCode::ValueCode, "1.5", false, "InvalID Integer DATA...!..!!..!!!"},
        {FieldTypeCode::Colour, "255", true, ""},
        {FieldTypeCode::Real, "", false, "InvalID Float DATA...!..!!..!!!"},
        {FieldTypeCode::Real, "2.5", true, ""},
        {FieldTypeCode::Real, "2,5", true, ""},
        {FieldTypeCode::Real, "abc", false, "InvalID Float DATA...!..!!..!!!"},
        {FieldTypeCode::Date, "45352", true, ""},
        {FieldTypeCode::Date, "01/03/2024", false, "InvalID Date...!..!!..!!!"},
        {FieldTypeCode::CheckBox, "T", true, ""},
        {FieldTypeCode::CheckBox, "t", false, "InvalID Logical...!..!!..!!!"},
        {FieldTypeCode::TwoChoices, "F ", true, ""},
        {FieldTypeCode::TwoChoices, "", false, "InvalID Logical...!..!!..!!!"},
        {FieldTypeCode::Text, "anything", true, ""},
        {FieldTypeCode::CodeLookup, "A12", true, ""},
    };
    for (const Case& c : cases) {
        sink->messages.clear();
        EXPECT_EQ(Check_Field_Value(c.type, QLatin1String(c.text)), c.ok) << c.type << " '" << c.text << "'";
        if (c.ok)
            EXPECT_TRUE(sink->messages.isEmpty());
        else
            EXPECT_EQ(sink->messages, QStringList{QLatin1String(c.message)});
    }
}

TEST_F(PackedRecord, CheckMessageIsTranslated) {
    const QString dictionary = writeFile("ENG.txt", "InvalID Float DATA...!..!!..!!!==Not a number\n");
    setIni("[GENERAL]\ntranfile=" + dictionary.toUtf8() + "\n");
    restartProcessState();
    Load_General_Settings("tranfile");
    EXPECT_FALSE(Check_Field_Value(FieldTypeCode::Real, "x"));
    EXPECT_FALSE(Check_Field_Value(FieldTypeCode::CheckBox, "x")); // no translation: as written
    EXPECT_EQ(sink->messages, (QStringList{"Not a number", "InvalID Logical...!..!!..!!!"}));
}

TEST_F(PackedRecord, EmptyIntegerPassesAsBlanksEmptyRealFails) {
    TInfoList list;
    list.push_back(entry("N", FieldTypeCode::Integer, 1, 4));
    QString record = "XXXXXXXX";
    ASSERT_TRUE(Pack_Info_List_To_Data(record, list));
    EXPECT_EQ(record, "    XXXX");
    list.push_back(entry("R", FieldTypeCode::Real, 5, 4));
    EXPECT_FALSE(Pack_Info_List_To_Data(record, list));
    EXPECT_EQ(record, "    XXXX");
}

TEST_F(PackedRecord, NumberTexts) {
    // Numbers are written with up to 15 significant digits: 0.1 + 0.2, which is slightly more than
    // 0.3 in binary, comes out as 0.3, and a 15-digit integer appears in full instead of with an
    // exponent. Minus zero loses its sign.
    struct Case {
        double v;
        const char* text;
    } cases[] = {{0, "0"},         {-0.0, "0"},        {1.5, "1.5"},
                 {45352, "45352"}, {0.1 + 0.2, "0.3"}, {123456789012345.0, "123456789012345"},
                 {-2.25, "-2.25"}};
    for (const Case& c : cases)
        EXPECT_EQ(Packed_Number_Text(c.v), QLatin1String(c.text)) << c.v;

    struct Read {
        const char* text;
        bool ok;
        double v;
    } reads[] = {{"1.5", true, 1.5},  {"1,5", true, 1.5}, {" 45352 ", true, 45352},
                 {"", false, 0},      {"   ", false, 0},  {"12x", false, 0},
                 {"1.2.3", false, 0}, {"nan", false, 0},  {"inf", false, 0}};
    for (const Read& r : reads) {
        const auto v = Read_Packed_Number(QLatin1String(r.text));
        EXPECT_EQ(v.has_value(), r.ok) << r.text;
        if (v) {
            EXPECT_DOUBLE_EQ(*v, r.v);
        }
    }
}

TEST_F(PackedRecord, FreeInfoListFreesEntryControlsOnly) {
    TInfoList list;
    list.push_back(entry("A", FieldTypeCode::Text, 1, 3));
    // The guarded pointer turns null when its object is destroyed, which shows that ME is deleted
    // with its entry. Dp points at an object on the stack: the list does not own it, and deleting
    // it would break the program.
    QPointer<QObject> edit = new QObject;
    QObject panelOwned;
    list.back()->ME = edit.data();
    list.back()->Dp = &panelOwned;
    Free_Info_List(list);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(edit.isNull());
}

// Stored SQL ----------------------------------------------------------------------------------

QString squeezed(const QString& s) {
    // Collapses every run of blanks and line breaks, those inside quotes too. A comparison through
    // it therefore cannot show whether a literal kept its blanks, and LongSqlSplitsAndJoinsBack
    // counts the literals separately.
    return s.simplified();
}

TEST_F(PackedRecord, StoredSqlPieceRules) {
    // A piece is what stands before the first pair of stars within the first 253 characters,
    // trimmed at both ends.
    struct Case {
        QString data;
        QString piece;
    } cases[] = {
        {"  select * from X  ", "select * from X"},
        {"select A ** and more", "select A"},
        {QString(253, 'a') + "**", QString(253, 'a')},
        {QString(250, ' ') + "abc" + "DROPPED", "abc"}, // after the 253rd character: dropped
        {QString(251, ' ') + "a**b", "a*"},             // the second "*" is character 254: not seen
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stored_Sql_Piece(c.data), c.piece) << c.data.toStdString();
    // Joining puts one blank before and one after each piece. That gives two blanks between A and
    // from, and it keeps the last word of one line apart from the first word of the next.
    EXPECT_EQ(Join_Stored_Sql({"select A ** x", "  from B**"}), " select A  from B ");
}

TEST_F(PackedRecord, LongSqlSplitsAndJoinsBack) {
    QString sql = "select SHD_PLANT, SHD_NUMBER, SHD_CUST_CODE, SHD_SITE, SHD_STATUS from XQ_SHIP_DOCK";
    while (sql.size() < 700)
        sql += " where SHD_DESC = 'two  blanks kept' and SHD_STATUS < 1000 or SHD_PLANT = 1";
    QStringList lines;
    ASSERT_TRUE(Split_Sql_To_Stored_Lines(sql, lines));
    EXPECT_GE(lines.size(), 3);
    for (const QString& line : lines) {
        EXPECT_EQ(line.size(), 255);
        EXPECT_TRUE(line.endsWith("**"));
    }
    const QString joined = Join_Stored_Sql(lines);
    EXPECT_EQ(squeezed(joined), squeezed(sql));
    EXPECT_EQ(joined.count("'two  blanks kept'"), sql.count("'two  blanks kept'"));
}

TEST_F(PackedRecord, SplitKeepsLineCommentsFromSwallowingTheRest) {
    // The line break is what ends the comment. If a piece stopped inside the comment line, the
    // join would put a blank there and the rest of the statement would become part of the comment.
    // The 30 repeats add 360 characters, enough to force a second line.
    QString sql = "select A -- the first column\nfrom B";
    sql += QString(" where C = 1").repeated(30);
    QStringList lines;
    ASSERT_TRUE(Split_Sql_To_Stored_Lines(sql, lines));
    // No piece ends in the middle of a "--" comment line.
    for (const QString& line : lines) {
        const QString piece = Stored_Sql_Piece(line);
        const QString last = piece.section('\n', -1);
        EXPECT_FALSE(last.contains("--") && lines.last() != line) << piece.toStdString();
    }
}

TEST_F(PackedRecord, SplitRefusesWhatCannotRoundTrip) {
    QStringList lines;
    // A literal of 300 characters cannot be kept whole in one line of 253, and two stars inside
    // the statement would be read as the end of the piece. Both are refused instead of being
    // stored in a changed form.
    EXPECT_FALSE(Split_Sql_To_Stored_Lines("select '" + QString(300, 'x') + "'", lines));
    EXPECT_FALSE(Split_Sql_To_Stored_Lines("select 2**3", lines));
    ASSERT_TRUE(Split_Sql_To_Stored_Lines("select 1", lines));
    EXPECT_EQ(lines.size(), 1);
    EXPECT_EQ(Join_Stored_Sql(lines), " select 1 ");
}

} // namespace packed_record_test
