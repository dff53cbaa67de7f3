// Export and import of table rows through exchange definitions: the files byte for byte, the count
// file and appending, inserts and key updates under one transaction per file, the lines that fail
// and how they are shown, and round trips of both layouts.

#include "ascii_fixture.h"
#include "core/runtime/app_context.h"
#include "platform/codepage.h"
#include "reports/exchange/ascii_engine.h"

#include <QFile>
#include <gtest/gtest.h>

namespace ascii_exchange_test {

// Sets up two definitions over X_ROWS with the same five fields, 1 in the fixed-width and 2 in the
// delimited layout, so a test switches layout by number and matching flag.
class AsciiExchange : public AsciiTest {
protected:
    void SetUp() override {
        AsciiTest::SetUp();
        define({1, "X_ROWS", path("out/fixed.txt")});
        standardFields(1);
        define({2, "X_ROWS", path("out/delim.txt"), true});
        standardFields(2);
    }
    void exportTable(int def, const QString& spec, bool overwrite, bool delimited,
                     const QString& where = {}) {
        TQZRZQQuery q;
        q.setSqlText("select * from X_ROWS " + where + " order by ID");
        Export_Ascii_Query(q, def, overwrite, spec, ";", delimited);
    }
    AsciiImportResult importFile(int def, const QByteArray& content, bool delimited,
                                 bool deleteFile = false) {
        const QString file = writeFile("in/rows.txt", content);
        return Import_ApI(0, def, deleteFile, QString(), "X_ROWS", file, ";", delimited);
    }
};
SOVRANE_DB_TEST(AsciiExchange);

TEST_P(AsciiExchange, ExportsWriteBothLayoutsByteForByte) {
    // The 0.75 is a time of day, 18:00, which the eight-digit date drops; the 1234.567 of the next
    // row must be rounded to two decimals.
    addRow(1, "Alpha", 12.5, day(2024, 3, 15) + 0.75, "T");
    addRow(2, QStringLiteral("\u05D0\u05D1"), 1234.567, day(1999, 12, 31), "F");
    exportTable(1, path("out/fixed.txt"), true, false);
    exportTable(2, path("out/delim.txt"), true, true);
    const QByteArray hebrew = Encode_Code_Page(QStringLiteral("\u05D0\u05D1"));
    // The spaces expected below assume one byte per letter: two bytes of name plus eight of
    // padding fill the ten-column field.
    ASSERT_EQ(hebrew.size(), 2);
    // The key is right-aligned in 5 columns, the name left-aligned in 10, and the seven characters
    // of 0012.50 right-aligned in 8, which is why six spaces follow Alpha: five of padding and one
    // before the number.
    EXPECT_EQ(readBytes(path("out/fixed.txt")),
              "    1Alpha      0012.5020240315T\r\n    2" + hebrew + "         1234.5719991231F\r\n");
    EXPECT_EQ(readBytes(path("out/delim.txt")),
              "1;Alpha;0012.50;20240315;T;\r\n2;" + hebrew + ";1234.57;19991231;F;\r\n");
}

TEST_P(AsciiExchange, AMaskMayBeALineOfTheMaskTable) {
    Put_Value_Line(6, 2, "Three decimals", {{"MASK", " 000.000 "}});
    // PICTURE holds 2, the number of the line put into value table 6, so the mask comes from
    // there; the blanks around it must not reach the file.
    exec("update XQASCIIFLDDEF set PICTURE = '2' where ASCII_DEF_ID = 2 and FIELDNAME = 'QTY'");
    addRow(1, "A", 1.5, day(2024, 1, 1), "T");
    exportTable(2, path("out/mask.txt"), true, true);
    EXPECT_EQ(readBytes(path("out/mask.txt")), QByteArray("1;A;001.500;20240101;T;\r\n"));
}

TEST_P(AsciiExchange, ExportsCreateAppendAndCountTheirFiles) {
    const QString data = path("out/OUT.TXT"), count = path("out/OUT.CNT");
    writeFile("out/OUT.TXT", "kept\r\n");
    // No rows: the file stays as it was, even when a new file was asked for, and no count is written.
    exportTable(1, data + "," + count, true, false);
    EXPECT_EQ(readBytes(data), QByteArray("kept\r\n"));
    EXPECT_FALSE(QFile::exists(count));

    for (int id = 1; id <= 3; ++id)
        addRow(id, "R", id, day(2024, 1, id), "T");
    // The part after the comma names the count file, which receives the number of rows written.
    exportTable(1, data + "," + count, true, false);
    EXPECT_EQ(readLines(data).size(), 3);
    EXPECT_EQ(readBytes(count), QByteArray("3\r\n"));

    // Without a new file, a second run's lines follow the first run's.
    exportTable(1, data, false, false, "where ID = 1");
    exportTable(1, data, false, false, "where ID = 2");
    const QStringList lines = readLines(data);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[3].startsWith("    1R")) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith("    2R")) << lines[4].toStdString();
}

TEST_P(AsciiExchange, FixedImportsInsertNewKeysAndUpdateOnlyWhatTheLineHolds) {
    addRow(1, "Alpha", 12.5, day(2024, 3, 15), "T");
    // The key 1 line has blank name columns and ends after the quantity, so Alpha, the day and the
    // flag must survive its update. The key 2 line has only six digits in the eight-column day
    // field, and its day is stored as 0.
    const AsciiImportResult r = importFile(1,
                                           "\r\n"
                                           "x\r\n"
                                           "    1           0020.00\r\n"
                                           "    2Beta       0001.00150324  F\r\n"
                                           "     Blank      0003.00\r\n"
                                           "     Again      0004.00\r\n",
                                           false, true);
    // The empty line and the lone x count as read but write nothing; key 2 and the first blank key
    // insert, key 1 updates, and the second blank key fails.
    EXPECT_EQ(r.linesRead, 6);
    EXPECT_EQ(r.rowsInserted, 2);
    EXPECT_EQ(r.rowsUpdated, 1);
    // A blank number reads as 0, so the first blank key makes row 0; the second finds it taken and,
    // its key being blank, must not update every row.
    EXPECT_EQ(rows(), QStringList({"0|Blank|3|0|F|null",
                                   "1|Alpha|20|" + QString::number(day(2024, 3, 15)) + "|T|null",
                                   "2|Beta|1|0|F|null"}));
    // Reported once, after the file, with its line number counting the skipped lines; the file is
    // gone once read.
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(
        sink->messages[0].startsWith("Error in Import_ApI: " + path("in/rows.txt") + " ,Line_No: 6, Error:"))
        << sink->messages[0].toStdString();
    EXPECT_TRUE(sink->messages[0].contains("key field ID is blank")) << sink->messages[0].toStdString();
    EXPECT_FALSE(QFile::exists(path("in/rows.txt")));
}

// A line is tried as an insert first, then as an update by key. In the first case the insert of
// key 5 is refused and the update matches nothing, so the message carries the update statement. In
// the second no field is marked as key, so the clash on ID 1 leaves nothing to update by and the
// insert's failure is reported.
TEST_P(AsciiExchange, LinesThatCannotBeWrittenAreReportedNotLost) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QByteArray content;
        bool delimited;
        const char* shown;     // part of the one message shown after the file
        QStringList rowsAfter; // beside row 1, which is there before
    } cases[] = {
        {"an update that finds no row shows its statement",
         [this] { refuseWrites("insert", "X_ROWS", "NEW.ID = 5"); },
         "    5Five\r\n",
         false,
         "update X_ROWS set NAME = :NAME where ID = :ID",
         {}},
        {"a table without keys reports the failed insert",
         [this] { exec("update XQASCIIFLDDEF set AFD_INDEX = 'F' where ASCII_DEF_ID = 1"); },
         "    1Again\r\n",
         false,
         "Line_No: 1, Error:",
         {}},
        {"a fixed-width default date that is no number fails its line",
         [this] {
             // SELECT_TYPE 3 takes the value from AFD_DEF. In the fixed layout a bad default fails
             // the whole line; in the delimited one it drops just the field, as a later test
             // shows.
             exec("update XQASCIIFLDDEF set SELECT_TYPE = 3, AFD_DEF = 'soon' where ASCII_DEF_ID = 1 and "
                  "FIELDNAME = 'DAY'");
         },
         "    3Three\r\n",
         false,
         "Line_No: 1, Error:The default date soon of field DAY is not a number",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the rows, the key flag and the message list. The DAY default set by the last
        // case is not put back, so a fixed-width case added after it would run with that default.
        exec("delete from X_ROWS");
        addRow(1, "Alpha", 12.5, day(2024, 3, 15), "T");
        exec("update XQASCIIFLDDEF set AFD_INDEX = 'T' where FIELD_NO = 1");
        sink->messages.clear();
        c.arrange();
        const int def = c.delimited ? 2 : 1;
        importFile(def, c.content, c.delimited);
        ASSERT_EQ(sink->messages.size(), 1);
        EXPECT_TRUE(sink->messages[0].contains(c.shown)) << sink->messages[0].toStdString();
        EXPECT_EQ(rows(), QStringList({"1|Alpha|12.5|" + QString::number(day(2024, 3, 15)) + "|T|null"}) +
                              c.rowsAfter);
    }
}

// Unlike the fixed layout, where blank columns leave the stored value alone on update, an empty
// piece here overwrites: row 1 loses its name Alpha and its flag turns from T to F.
TEST_P(AsciiExchange, DelimitedImportsTakeEveryFieldOfTheLine) {
    addRow(1, "Alpha", 12.5, day(2024, 3, 15), "T");
    // An empty piece is a blank: an empty text, a zero number; places past the line are empty too.
    importFile(2, "1;;7;20240101;\r\n2;Two;;\r\n", true);
    EXPECT_EQ(rows(),
              QStringList({"1||7|" + QString::number(day(2024, 1, 1)) + "|F|null", "2|Two|0|0|F|null"}));
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

TEST_P(AsciiExchange, AFieldWhoseConversionFailsIsLeftOutOfItsLineOnly) {
    addRow(1, "Alpha", 12.5, day(2024, 3, 15), "T");
    // The day is taken from the default soon, not from the x in the line, and soon cannot be read
    // as a date.
    exec("update XQASCIIFLDDEF set SELECT_TYPE = 3, AFD_DEF = 'soon' where ASCII_DEF_ID = 2 and FIELDNAME = "
         "'DAY'");
    importFile(2, "1;One;2;x;T;\r\n2;Two;3;x;T;\r\n", true);
    // The day keeps its stored value on update and is null in the new row; the rest is written.
    EXPECT_EQ(rows(), QStringList({"1|One|2|" + QString::number(day(2024, 3, 15)) + "|T|null",
                                   "2|Two|3|null|T|null"}));
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

TEST_P(AsciiExchange, CountersNumberNewRowsAndStayOutOfUpdates) {
    field(2, 6, "SEQ", 0, 0, AsciiType::Counter, false, {{"COUNTER_ID", 77}});
    // The third line repeats key 1, so it updates: the name becomes Uno while SEQ keeps the 1
    // given at insert. Row 2 got the next number, 2.
    importFile(2, "1;One;1;20240101;T;\r\n2;Two;1;20240101;T;\r\n1;Uno;1;20240101;T;\r\n", true);
    const QString d = QString::number(day(2024, 1, 1));
    EXPECT_EQ(rows(), QStringList({"1|Uno|1|" + d + "|T|1", "2|Two|1|" + d + "|T|2"}));
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

TEST_P(AsciiExchange, ValuesComeFromTheParameterTextDefaultsAndValueTables) {
    Put_Value_Line(9001, 3, "Three", {{"LABEL", "From table"}});
    Put_Value_Line(9001, 0, "None", {{"LABEL", "Unknown"}});
    exec("update XQASCIIFLDDEF set SELECT_TABLE_NO = 9001, DATA_FIELD_NAME = 'LABEL', ACCEPT_NOT_EXISTING = "
         "'T' "
         "where ASCII_DEF_ID = 2 and FIELDNAME = 'NAME'");
    // The quantity comes from the parameter text: counting from 1, the two characters at place 3
    // of xx42yy are 42.
    exec("update XQASCIIFLDDEF set SELECT_TYPE = 2, PARAM_LOCATION = 3, PARAM_LEN = 2 where ASCII_DEF_ID = 2 "
         "and "
         "FIELDNAME = 'QTY'");
    // The default Y differs from the field's BOOLEAN_TRUE, T, so the flag comes out as F.
    exec("update XQASCIIFLDDEF set SELECT_TYPE = 3, AFD_DEF = 'Y' where ASCII_DEF_ID = 2 and FIELDNAME = "
         "'OK'");
    const QString file = writeFile("in/rows.txt", "1;3;;20240101;\r\n2;8;;20240101;\r\n");
    Import_ApI(0, 2, false, "xx42yy", "X_ROWS", file, ";", true);
    const QString d = QString::number(day(2024, 1, 1));
    EXPECT_EQ(rows(), QStringList({"1|From table|42|" + d + "|F|null", "2|Unknown|42|" + d + "|F|null"}));
}

TEST_P(AsciiExchange, RoundTripsGiveTheRowsBack) {
    for (const bool delimited : {false, true}) {
        SCOPED_TRACE(delimited ? "delimited" : "fixed");
        exec("delete from X_ROWS");
        // The values are chosen to survive the layout: quantities have at most two decimals, days
        // carry no time, and 30000 and 9999.99 fill the key columns and the picture completely.
        addRow(1, "Alpha", 12.5, day(2024, 3, 15), "T");
        addRow(2, "Beta gamma", 0.25, day(1999, 12, 31), "F");
        addRow(30000, "", 9999.99, day(2049, 6, 1), "T");
        const QStringList before = rows();
        const int def = delimited ? 2 : 1;
        const QString file = path("out/round.txt");
        exportTable(def, file, true, delimited);
        exec("delete from X_ROWS");
        Import_ApI(0, def, false, QString(), "X_ROWS", file, ";", delimited);
        // The one loss: an empty fixed-width name comes back null-free as an empty text.
        EXPECT_EQ(rows(), before);
    }
}

// Refusal must come before the file or the table is touched: deletion is asked for, yet the file
// has to remain, and one row must still be there after each case.
TEST_P(AsciiExchange, NamesFromDefinitionsMustBeColumnsOfTheTable) {
    struct Case {
        const char* name;
        QString table;
        std::function<void()> arrange;
    } cases[] = {
        {"a statement for a table name", "X_ROWS; delete from X_ROWS", [] {}},
        {"a table that does not exist", "NO_SUCH_TABLE", [] {}},
        // A file never writes the users, whatever its definition names (ID is a column of neither).
        {"the users", "xqusers", [] {}},
        {"a batch operation's lines", "XQ_BATCH_LINES", [] {}},
        {"a field that is no column", "X_ROWS",
         [this] { field(1, 9, "NAME) values (1); delete from X_ROWS; --", 40, 2, AsciiType::Text); }},
    };
    addRow(1, "Alpha", 12.5, day(2024, 3, 15), "T");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        const QString file = writeFile("in/rows.txt", "    7Seven\r\n");
        EXPECT_THROW(Import_ApI(0, 1, true, QString(), c.table, file, ";", false), std::runtime_error);
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_EQ(rows().size(), 1);
    }
    // The loop would also pass if the users were refused for lacking the column ID, so the exact
    // message is checked here. Definition 1 still carries the bad field from the last case, and
    // the message shows that the table is refused before its fields are.
    const QString file = writeFile("in/rows.txt", "    7Seven\r\n");
    try {
        Import_ApI(0, 1, true, QString(), "XQUSERS", file, ";", false);
        ADD_FAILURE() << "the users were written";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Table XQUSERS is never written from an exchange file");
    }
}

} // namespace ascii_exchange_test
