// Value-row and trailer readers: typed reads from packed records, their caches and Tables_Error.
#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/translate.h"
#include "core/values/definition_reads.h"
#include "core/values/packed_record.h"
#include "core/values/value_calcs.h"
#include "core/values/value_readers.h"
#include "screens/data/value_tables.h"
#include "testsupport/db_test.h"

#include <QFile>
#include <thread>

namespace value_readers_test {

// A plain function, because the table helpers below stand outside the fixture class and need a way
// to run a statement.
void exec(const QString& sql) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(sql);
    q.ExecSQL();
}

// A value table of our own with one field of each family, so junk can be put where the
// installation data has none.
constexpr int kTbl = 9001;

// from counts characters from 1, and size is the width of the span in the packed record.
struct Field {
    const char* name;
    int type, from, size;
};
// The spans follow each other without gaps: N takes 1 to 4, S4 5 to 8, S24 9 to 12, B 13, R 14 to
// 21, D 22 to 31, T 32 to 39 and C 40 to 42. Widening one means moving all that come after it, or
// two fields would share characters.
const Field kFields[] = {
    {"N", 1, 1, 4},  {"S4", 4, 5, 4},  {"S24", 24, 9, 4}, {"B", 9, 13, 1},
    {"R", 2, 14, 8}, {"D", 3, 22, 10}, {"T", 11, 32, 8},  {"C", 7, 40, 3},
};

// Adds one field to a kind. The name is set between quotes as it stands, so it must not contain an
// apostrophe.
void defineField(int kind, int id, const char* name, int type, qint64 from, qint64 size) {
    exec(QStringLiteral("insert into XQKNFLDDEF (KINDID, FIELDID, FIELDNAME, FIELDTYPEID, XQDATA_FROM, "
                        "XQDATA_SIZE) values (%1, %2, '%3', %4, %5, %6)")
             .arg(kind)
             .arg(id)
             .arg(QLatin1String(name))
             .arg(type)
             .arg(from)
             .arg(size));
}

// A read goes from the table's row to the kind named in INPUT_TYPE_ID_D, and from there to that
// kind's fields, so both have to be stored. The table number is always kTbl; only the kind and the
// table type can be varied.
void defineTestTable(int kind = kTbl, const char* tableType = "Tran Table") {
    exec(QStringLiteral(
             "insert into XQTBLDEF (TABLEID, TABLETYPE, INPUT_TYPE_ID_D, TABLEDESCRIPTION, OBJECTTYPE) "
             "values (%1, '%2', %3, 'Reader test', 0)")
             .arg(kTbl)
             .arg(QLatin1String(tableType))
             .arg(kind));
    for (int i = 0; i < int(std::size(kFields)); ++i)
        defineField(kind, i + 1, kFields[i].name, kFields[i].type, kFields[i].from, kFields[i].size);
}

// Starts from a new packed record and writes each text at the span kFields gives for its name. A
// name not found there is passed over without a word, so a misspelt one leaves its field empty.
QString record(std::initializer_list<std::pair<const char*, const char*>> values) {
    QString r = New_Packed_Record();
    for (const auto& [name, text] : values)
        for (const Field& f : kFields)
            if (QLatin1String(f.name) == QLatin1String(name))
                Put_Packed_Field(r, f.from, f.size, QLatin1String(text));
    return r;
}

// Adds the line to kTbl; lines of other tables need another way in.
void addLine(int line, const QString& data, const char* description = "line") {
    Insert_Values_Line(kTbl, {QString::number(line), QLatin1String(description)}, data);
}

class ValueReaders : public DbTest {
protected:
    // The readers remember rows between calls, and each case defines table 9001 afresh. The
    // process state therefore starts over before a case adds its lines.
    void SetUp() override {
        DbTest::SetUp();
        restartProcessState();
    }
    void TearDown() override { DbTest::TearDown(); }
    // A log that can't be opened reads as empty text, so a case can check that nothing was logged
    // without a file being there. The case must first point LOG_QZR_ERR at this path through the
    // settings.
    QString errLog() const {
        QFile f(path("err.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// --- typed reads -----------------------------------------------------------------------------

TEST_P(ValueReaders, TypedReadsOfOneRow) {
    defineTestTable();
    // The texts are chosen to be slightly awkward: a blank before the integer, a small "t" for
    // true, a decimal comma, a date as a day number and a time as a fraction of a day. Both text
    // fields hold the same "AB", so any difference in reading comes from their types.
    addLine(1, record({{"N", " 12"},
                       {"S4", "AB"},
                       {"S24", "AB"},
                       {"B", "t"},
                       {"R", "2,5"},
                       {"D", "45352"},
                       {"T", "0.5"},
                       {"C", "3"}}));
    // The second line gives date and time in their written form, a real with a point and a minus
    // sign, and a flag letter that does not count as true.
    addLine(2, record({{"D", "01/03/2024"}, {"T", "12:30"}, {"R", "-0.25"}, {"B", "Y"}}));

    // The start value is one the line doesn't hold, so a reader that returned true without writing
    // would be noticed.
    int i = -1;
    EXPECT_TRUE(Get_Val_Fld_Int(kTbl, 1, "N", i));
    EXPECT_EQ(i, 12);
    EXPECT_TRUE(Get_Val_Fld_Int(kTbl, 1, "c", i)); // names compare without case
    EXPECT_EQ(i, 3);
    QString s;
    EXPECT_TRUE(Get_Val_Fld_Str(kTbl, 1, "S4", s));
    EXPECT_EQ(s, "AB  "); // type 4 keeps its blanks
    EXPECT_TRUE(Get_Val_Fld_Str(kTbl, 1, "S24", s));
    EXPECT_EQ(s, "AB");
    bool b = false;
    EXPECT_TRUE(Get_Val_Fld_Bool(kTbl, 1, "B", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(Get_Val_Fld_Bool(kTbl, 2, "B", b));
    EXPECT_FALSE(b); // "Y" is not true
    double r = 0;
    EXPECT_TRUE(Get_Val_Fld_Real(kTbl, 1, "R", r));
    EXPECT_DOUBLE_EQ(r, 2.5);
    EXPECT_TRUE(Get_Val_Fld_Real(kTbl, 2, "R", r));
    EXPECT_DOUBLE_EQ(r, -0.25);
    DateTime d;
    EXPECT_TRUE(Get_Val_Fld_Date(kTbl, 1, "D", d));
    EXPECT_EQ(d.toDate(), QDate(2024, 3, 1));
    EXPECT_TRUE(Get_Val_Fld_Date(kTbl, 2, "D", d)); // the short date format as well
    EXPECT_EQ(d.toDate(), QDate(2024, 3, 1));
    DateTime t;
    EXPECT_TRUE(Get_Val_Fld_Time(kTbl, 1, "T", t));
    // Half a day is noon.
    EXPECT_EQ(t.toTime(), QTime(12, 0));
    EXPECT_TRUE(Get_Val_Fld_Time(kTbl, 2, "T", t));
    EXPECT_EQ(t.toTime(), QTime(12, 30));
    QString desc;
    EXPECT_TRUE(Get_Val_Desc(kTbl, 2, desc));
    EXPECT_EQ(desc, "line");
    // Successful reads are silent, whichever form the text had.
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

TEST_P(ValueReaders, FailuresAndTheirMessages) {
    defineTestTable();
    // Each field holds text of the wrong form for its type: digits followed by a letter, a month
    // 13, an hour 25. S4 is good text, kept for the read by the wrong reader.
    addLine(1, record({{"N", "12x"}, {"R", "abc"}, {"D", "32/13/2024"}, {"T", "25:99"}, {"S4", "AB"}}));
    addLine(2, QString());                                // every field empty
    // Only position 1 exists here. N, at 1 to 4, reads "7" from the part that is there, and R,
    // starting at 14, reads as empty.
    addLine(3, "7");                                      // a record shorter than most fields
    // Both texts parse as numbers, so a check of the form alone would let them through. The reader
    // has to refuse them by range, before they are turned into a date or time.
    addLine(4, record({{"D", "1e300"}, {"T", "-1e20"}})); // numbers, but no date or time of day

    // reader selects the function to call, and ok is its expected result. The message and ok are
    // separate because an empty date or time fails without any message, while an empty integer,
    // real or text succeeds.
    struct Case {
        int line;
        const char* field;
        char reader; // i s b r d t
        bool ok;
        const char* message; // before " : "; empty for none
    } cases[] = {
        {1, "N", 'i', false, "InValid Data For Integer Value....!!N*12x , Tbl : 9001 , Rec : 1"},
        {1, "R", 'r', false, "InValid Data For Real/Float Value....!!R*abc , Tbl : 9001 , Rec : 1"},
        {1, "D", 'd', false, "InValid Data For Date Value....!!D*32/13/2024 , Tbl : 9001 , Rec : 1"},
        {1, "T", 't', false, "InValid Data For Time Value....!!T*25:99 , Tbl : 9001 , Rec : 1"},
        {1, "S4", 'i', false, "Not An Integer Value....!!S4*AB , Tbl : 9001 , Rec : 1"},
        {1, "N", 's', false, "Not A String Value....!! on 9001:N"},
        {1, "N", 'b', false, "Not A Boolean Value....!!'N , Tbl : 9001 , Rec : 1"},
        {1, "N", 'r', false, "Not A Real Value....!!N , Tbl : 9001 , Rec : 1"},
        {1, "N", 'd', false, "Not A Date Value....!!N , Tbl : 9001 , Rec : 1"},
        {1, "N", 't', false, "Not A Date Value....!!N , Tbl : 9001 , Rec : 1"},
        {1, "NOPE", 'i', false, "Field Not Found > NOPE , Tbl : 9001 , Rec : 1"},
        {99, "N", 'i', false, "Field Not Found > N , Tbl : 9001 , Rec : 99"},
        {2, "N", 'i', true, ""},  // empty integer: 0, no message
        {2, "R", 'r', true, ""},  // empty real: 0, no message
        {2, "D", 'd', false, ""}, // empty date: false, no message
        {2, "T", 't', false, ""},
        {2, "S4", 's', true, ""},
        {3, "N", 'i', true, ""}, // "7" then nothing
        {3, "R", 'r', true, ""}, // beyond the end: empty
        {4, "D", 'd', false, "InValid Data For Date Value....!!D*1e300 , Tbl : 9001 , Rec : 4"},
        {4, "T", 't', false, "InValid Data For Time Value....!!T*-1e20 , Tbl : 9001 , Rec : 4"},
    };
    // Every round starts with an empty message list, so the comparison at its end sees the
    // messages of this one read.
    for (const Case& c : cases) {
        sink->messages.clear();
        bool ok = false;
        // Each start value differs from what a failed read must leave: -5 against 0, "x" against
        // empty text, true against false, and day 5 against a null date. A reader that fails
        // without touching its output is caught by that.
        int i = -5;
        QString s = "x";
        bool b = true;
        double r = -5;
        // The date and the time readers share this variable, since both deliver a DateTime.
        DateTime d(5);
        switch (c.reader) {
        case 'i':
            ok = Get_Val_Fld_Int(kTbl, c.line, c.field, i);
            break;
        case 's':
            ok = Get_Val_Fld_Str(kTbl, c.line, c.field, s);
            break;
        case 'b':
            ok = Get_Val_Fld_Bool(kTbl, c.line, c.field, b);
            break;
        case 'r':
            ok = Get_Val_Fld_Real(kTbl, c.line, c.field, r);
            break;
        case 'd':
            ok = Get_Val_Fld_Date(kTbl, c.line, c.field, d);
            break;
        case 't':
            ok = Get_Val_Fld_Time(kTbl, c.line, c.field, d);
            break;
        }
        // Names the line, field and reader in a failed check, as the rows of the table carry no
        // title.
        const std::string what = std::to_string(c.line) + " " + c.field + " " + c.reader;
        EXPECT_EQ(ok, c.ok) << what;
        if (!ok) { // a failed read never leaves a value behind
            if (c.reader == 'i') {
                EXPECT_EQ(i, 0) << what;
            }
            if (c.reader == 's') {
                EXPECT_EQ(s, "") << what;
            }
            if (c.reader == 'b') {
                EXPECT_FALSE(b) << what;
            }
            if (c.reader == 'r') {
                EXPECT_EQ(r, 0) << what;
            }
            if (c.reader == 'd' || c.reader == 't') {
                EXPECT_TRUE(d.isNull()) << what;
            }
        }
        // The whole list is compared, so a failed read must report exactly once, and the reader
        // adds " : " to the text given in the table.
        if (c.message[0])
            EXPECT_EQ(sink->messages, QStringList{QLatin1String(c.message) + " : "}) << what;
        else
            EXPECT_TRUE(sink->messages.isEmpty()) << what << sink->messages.join('|').toStdString();
    }
    // The line 3 integer is 7.
    int seven = 0;
    EXPECT_TRUE(Get_Val_Fld_Int(kTbl, 3, "N", seven));
    EXPECT_EQ(seven, 7);
}

// A definition whose span lies outside the record (into the "**" marker, before position 1, or
// two thousand million characters on) reads with no span and is shown once, with the check message.
TEST_P(ValueReaders, DefinitionsOutsideTheRecordAreRefusedOnRead) {
    // A kind of its own with no table attached: the definitions are read by kind, so no row in
    // XQTBLDEF is needed.
    constexpr int kKind = 9002;
    // A span ends at from + size - 1. LAST ends at 253 and is accepted, while MARKER ends at 255
    // and is refused. For LONG the sum of 10 and 2147483647 no longer fits 32 bits, so a check
    // done in that width could wrap round to a negative end and accept it.
    const struct {
        const char* name;
        int type;
        qint64 from, size;
        int readFrom, readSize; // the span the definition reads with
        const char* message;    // after the check message; empty for none
    } cases[] = {
        {"FIRST", FieldTypeCode::Text, 1, 4, 1, 4, ""},
        {"LAST", FieldTypeCode::Text, 250, 4, 250, 4, ""},
        {"MARKER", FieldTypeCode::Text, 250, 6, 0, 0, "MARKER (kind 9002) From=250 Size=6"},
        {"FAR", FieldTypeCode::Integer, 2000000000, 10, 0, 0, "FAR (kind 9002) From=2000000000 Size=10"},
        {"LONG", FieldTypeCode::Real, 10, 2147483647, 0, 0, "LONG (kind 9002) From=10 Size=2147483647"},
        {"NONE", FieldTypeCode::Date, 0, 3, 0, 0, "NONE (kind 9002) From=0 Size=3"},
        {"SUB", FieldTypeCode::SubTable, 0, 0, 0, 0, ""}, // holds no value: no span to check
    };
    // The field ids follow the order of the table, which lets the loop below compare definition i
    // with case i.
    for (int i = 0; i < int(std::size(cases)); ++i)
        defineField(kKind, i + 1, cases[i].name, cases[i].type, cases[i].from, cases[i].size);
    // One message is expected for each refused definition, in the order of the fields.
    QStringList expected;
    for (const auto& c : cases)
        if (c.message[0])
            expected << QStringLiteral("InvalID Field Position...!..!!..!!! ") + QLatin1String(c.message);

    const std::vector<KindFieldDef> defs = Read_Kind_Field_Defs(kKind);
    // A refused definition stays in the list with a span of 0 and 0, so the number and order of
    // fields don't change. The assertion stops the case here, since the loop below indexes cases
    // by the size of defs.
    ASSERT_EQ(defs.size(), std::size(cases));
    for (size_t i = 0; i < defs.size(); ++i) {
        EXPECT_EQ(defs[i].XQDATA_FROM, cases[i].readFrom) << cases[i].name;
        EXPECT_EQ(defs[i].XQDATA_SIZE, cases[i].readSize) << cases[i].name;
    }
    EXPECT_EQ(sink->messages, expected);

    // The second read returns the definitions without repeating the messages; after
    // Reset_Value_Readers they come once more.
    sink->messages.clear();
    Read_Kind_Field_Defs(kKind);
    EXPECT_TRUE(sink->messages.isEmpty()) << "each refused definition is shown once";
    Reset_Value_Readers();
    Read_Kind_Field_Defs(kKind);
    EXPECT_EQ(sink->messages, expected);
}

TEST_P(ValueReaders, TableKindErrors) {
    // kindBefore is put in the variable before the call. A table of the wrong type leaves it at 5,
    // but a table that isn't found sets it to 0, so a caller must go by the result and not by the
    // kind.
    struct Case {
        int table;
        const char* type;
        int kindBefore;
        bool ok;
        int kindAfter;
        const char* message;
    } cases[] = {
        {kTbl, "Tran Table", 5, true, kTbl, ""},
        {kTbl, "tran table", 5, true, kTbl, ""}, // the type compares in capitals
        {kTbl, "SQL Table", 5, false, 5, "Table Is Not A Tran Table : 9001 : "},
        {4242, "", 5, false, 0, "Table Not Found : 4242 : "},
    };
    for (const Case& c : cases) {
        // Table 9001 is stored anew for each round, because the type is what changes. The last
        // round asks for 4242 instead, which this insert does not create.
        exec("delete from XQTBLDEF where TABLEID = 9001");
        exec(QStringLiteral(
                 "insert into XQTBLDEF (TABLEID, TABLETYPE, INPUT_TYPE_ID_D) values (9001, '%1', 9001)")
                 .arg(QLatin1String(c.type)));
        sink->messages.clear();
        int kind = c.kindBefore;
        EXPECT_EQ(Get_Tran_Table_Kind(c.table, kind), c.ok) << c.type;
        // The kind is checked after failures too, because the two ways of failing treat it
        // differently.
        EXPECT_EQ(kind, c.kindAfter) << c.type;
        if (c.message[0])
            EXPECT_EQ(sink->messages, QStringList{QLatin1String(c.message)});
        else
            EXPECT_TRUE(sink->messages.isEmpty());
    }
}

// --- the cache -------------------------------------------------------------------------------

TEST_P(ValueReaders, SecondReadOfARowTouchesNoDatabase) {
    defineTestTable();
    addLine(1, record({{"N", "12"}, {"S4", "AB"}}));
    int i = 0;
    // This first read loads the whole row: its fields and its description. The count is taken
    // after it, so the reads that follow must all be served from memory.
    ASSERT_TRUE(Get_Val_Fld_Int(kTbl, 1, "N", i));
    const qint64 before = TQZRZQQuery::statementCount();
    QString s;
    EXPECT_TRUE(Get_Val_Fld_Str(kTbl, 1, "S4", s)); // another field of the same row
    EXPECT_TRUE(Get_Val_Fld_Int(kTbl, 1, "N", i));
    EXPECT_TRUE(Get_Val_Desc(kTbl, 1, s));
    EXPECT_FALSE(Get_Val_Fld_Int(kTbl, 1, "MISSING", i)); // a name the kind lacks: no reload either
    EXPECT_EQ(TQZRZQQuery::statementCount(), before);

    // Changed in the database: the readers keep what they read first.
    exec("update XQVALUES set DATA = '99' where TABLEID = 9001 and LINEID = 1");
    // The update went straight to the table, past the readers, and they still answer 12. Code that
    // changes a line and wants it read back has to reset them.
    EXPECT_TRUE(Get_Val_Fld_Int(kTbl, 1, "N", i));
    EXPECT_EQ(i, 12);

    // A missing row is not cached: a line added later is found.
    EXPECT_FALSE(Get_Val_Fld_Int(kTbl, 2, "N", i));
    addLine(2, record({{"N", "5"}}));
    EXPECT_TRUE(Get_Val_Fld_Int(kTbl, 2, "N", i));
    EXPECT_EQ(i, 5);
}

TEST_P(ValueReaders, CacheIsSafeFromWorkerThreads) {
    defineTestTable();
    // Each line holds three times its own number, so a value taken from another row is recognised
    // at once. The temporary text behind constData() lives until the end of the statement, by
    // which time record has copied it.
    for (int line = 1; line <= 20; ++line)
        addLine(line, record({{"N", QByteArray::number(line * 3).constData()}}));
    // Main thread reads half the rows first, workers the rest concurrently.
    int v = 0;
    for (int line = 1; line <= 10; ++line)
        ASSERT_TRUE(Get_Val_Fld_Int(kTbl, line, "N", v));
    // The workers only count their misses, and the check is made once on the main thread. The
    // counter is atomic because four threads may raise it at the same time.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&wrong] {
            for (int round = 0; round < 50; ++round)
                for (int line = 1; line <= 10; ++line) {
                    int value = 0;
                    if (!Get_Val_Fld_Int(kTbl, line, "N", value) || value != line * 3)
                        ++wrong;
                }
        });
    // All threads must have ended before the counter is read, and before it goes out of scope,
    // since they hold a reference to it.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

// --- Tables_Error ----------------------------------------------------------------------------

TEST_P(ValueReaders, MessageModes) {
    // Both logs go to the case's own folder. The last setting gives the code for reports made
    // while the board refreshes; without a code of their own, the reports below are logged under
    // 9999.
    setIni(QByteArray("[GENERAL]\nLOG_QZR_ZQ=") + path("main.log").toUtf8() +
           "\nLOG_QZR_ERR=" + path("err.log").toUtf8() + "\nTables error on thread=4711\n");
    // Mode 0 shows the report, except during a board refresh, when it is logged instead. Mode 1
    // logs it in either situation under 9999, and mode 7 does neither.
    struct Case {
        int mode;
        bool boardRefresh;
        bool shown;
        const char* logged; // code in the error log, empty for none
    } cases[] = {
        {0, false, true, ""},     {0, true, false, "4711"}, {1, false, false, "9999"},
        {1, true, false, "9999"}, {7, false, false, ""},
    };
    for (const Case& c : cases) {
        sink->messages.clear();
        // The log of the previous round is removed, otherwise its text would satisfy the checks of
        // this one.
        QFile::remove(path("err.log"));
        appContext().boardRefreshRunning = c.boardRefresh;
        // The scope ends with each round and puts the earlier mode back before the next one
        // starts.
        ValueErrMsgModeScope scope(c.mode);
        int i = 0;
        // Table 4242 does not exist, and a row that was not found is not kept, so every round goes
        // through the whole failure again.
        EXPECT_FALSE(Get_Val_Fld_Int(4242, 1, "X", i));
        const QString expected = "Field Not Found > X , Tbl : 4242 , Rec : 1 : ";
        EXPECT_EQ(sink->messages.contains(expected), c.shown) << c.mode;
        if (c.logged[0]) {
            EXPECT_TRUE(errLog().contains(expected)) << c.mode;
            EXPECT_TRUE(errLog().contains(QLatin1String(c.logged))) << c.mode;
        } else {
            // Other entries may be in the log; only this report must be absent.
            EXPECT_TRUE(errLog().isEmpty() || !errLog().contains("Field Not Found")) << c.mode;
        }
    }
    // The flag belongs to the whole application, not to this case, so it is put back by hand.
    appContext().boardRefreshRunning = false;
}

TEST_P(ValueReaders, ModeScopeRestores) {
    // A known mode is set first, so the check after the scope shows a return to the earlier value
    // and not to some default.
    Set_Value_Err_Msg_Mode(0);
    {
        ValueErrMsgModeScope scope(1);
        EXPECT_EQ(Value_Err_Msg_Mode(), 1);
    }
    EXPECT_EQ(Value_Err_Msg_Mode(), 0);
    // Writing the settings does not change the mode by itself; it takes effect with the load that
    // follows.
    setIni("[CONCRETE]\nVALUE_ERR_MSG_MODE=2\n");
    Load_Value_Err_Msg_Mode();
    EXPECT_EQ(Value_Err_Msg_Mode(), 2);
}

TEST_P(ValueReaders, ModeTwoStoresTheReportAsAMessageForEveryUser) {
    // The text ends inside the [GENERAL] section, so the line a case adds below belongs to that
    // section.
    const QByteArray logs = QByteArray("[GENERAL]\nLOG_QZR_ZQ=") + path("main.log").toUtf8() +
                            "\nLOG_QZR_ERR=" + path("err.log").toUtf8() + "\n";
    // type is the message type expected: 9999 when the settings name none, otherwise the number
    // from "Tables error".
    struct Case {
        const char* extraIni;
        int type;
    } cases[] = {{"", 9999}, {"Tables error=77\n", 77}};
    defineTestTable();
    addLine(1, record({{"N", "1"}}));
    int i = 0;
    ASSERT_TRUE(Get_Val_Fld_Int(kTbl, 1, "N", i)); // cached: a missing field gives one report
    for (const Case& c : cases) {
        setIni(logs + c.extraIni);
        // The messages of the round before are removed, so the count of one belongs to this read.
        exec("delete from XQ_MESSAGES");
        ValueErrMsgModeScope scope(2);
        EXPECT_FALSE(Get_Val_Fld_Int(kTbl, 1, "X", i));
        EXPECT_TRUE(sink->messages.isEmpty()) << c.type;
        TQZRZQQuery q;
        q.setSqlText("select * from XQ_MESSAGES");
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1) << c.type;
        // Destination 0 addresses the message to every user, not to a single one.
        EXPECT_EQ(q.FieldByName("MSG_DESTINATION").AsInteger(), 0);
        EXPECT_EQ(q.FieldByName("MSG_TYPE").AsInteger(), c.type);
        EXPECT_EQ(q.FieldByName("MSG_TO_DO_DATE").AsDateTime(), Now());
        // The report ends in " : ", but the stored text ends in " :" because messages are saved
        // without trailing blanks.
        EXPECT_EQ(q.FieldByName("MSG_DESCRIPTION").AsString(),
                  "Field Not Found > X , Tbl : 9001 , Rec : 1 :");
    }
    // As long as the message can be stored, nothing of it goes to the error log.
    EXPECT_FALSE(errLog().contains("Field Not Found"));

    // A report that cannot be stored goes to the error log; the reader carries on.
    exec("drop table XQ_MESSAGES");
    ValueErrMsgModeScope scope(2);
    // The row is still in the cache, so the read itself needs no query; only storing the report
    // fails, and that failure must not reach the caller as an exception.
    EXPECT_FALSE(Get_Val_Fld_Int(kTbl, 1, "Y", i));
    EXPECT_TRUE(errLog().contains("Field Not Found > Y , Tbl : 9001 , Rec : 1 : ")) << errLog().toStdString();
    EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_P(ValueReaders, FixedWordsAreTranslatedOnTheMainThreadOnly) {
    // Each line of the dictionary is the text as written, two equal signs and its translation.
    const QString dictionary = writeFile("ENG.txt", "Field Not Found==No such field\nTbl==Table\n");
    setIni(QByteArray("[GENERAL]\nLOG_QZR_ZQ=") + path("main.log").toUtf8() +
           "\nLOG_QZR_ERR=" + path("err.log").toUtf8() + "\ntranfile=" + dictionary.toUtf8() + "\n");
    // The settings just written name the dictionary, so the process state starts over before it is
    // loaded; the test table comes after that.
    restartProcessState();
    Load_General_Settings("tranfile");
    defineTestTable();
    addLine(1, record({{"N", "1"}}));
    int i = 0;
    ASSERT_TRUE(Get_Val_Fld_Int(kTbl, 1, "N", i)); // the row is cached: the worker needs no database

    sink->messages.clear();
    EXPECT_FALSE(Get_Val_Fld_Int(kTbl, 1, "GONE", i));
    // "Field Not Found" and "Tbl" are in the dictionary and appear translated. "Rec" has no entry
    // and stays as it is.
    EXPECT_EQ(sink->messages, QStringList{"No such field > GONE , Table : 9001 , Rec : 1 : "});

    // The dictionary takes no lock: a worker's report keeps the words as written and teaches nothing.
    const qsizetype known = generalSettings().words.size();
    // The report of a worker goes to the error log and not to the message list, and its result is
    // not looked at here.
    std::thread worker([] {
        int v = 0;
        Get_Val_Fld_Int(kTbl, 1, "NOT_HERE", v);
    });
    // The worker must have ended before the log and the size of the dictionary are read.
    worker.join();
    EXPECT_TRUE(errLog().contains("Field Not Found > NOT_HERE , Tbl : 9001 , Rec : 1 : "))
        << errLog().toStdString();
    EXPECT_EQ(generalSettings().words.size(), known);
}

// --- installation data -----------------------------------------------------------------------

TEST_P(ValueReaders, FreshDatabaseAnswersTheDomainReaders) {
    // One number stands for all three kinds of value: it is cut to int for 'i', taken as it is for
    // 'r', and for 'b' any value but 0 means true.
    struct Case {
        int table, line;
        const char* field;
        char reader;
        double expected; // booleans 0/1
    } cases[] = {
        {3230, 0, "NEXT_STATUS", 'i', 1},
        {3230, 0, "SHIP_DOCK_STATUS", 'i', 1},
        {3230, 1, "EXPECTED_TIME_CALC_METHOD", 'i', 4},
        {3230, 6, "RETURNED_TO_PLANT", 'b', 1},
        {3230, 5, "RETURNED_TO_PLANT", 'b', 0},
        {3214, 0, "SETUP_TIME", 'i', 300},
        {3214, 1, "UNIT_POURING_TIME", 'i', 150},
        // A truck entered without a status, and one on the status the work plan's list offers.
        {3602, 0, "ACTIVE", 'b', 1},
        {3602, 1, "ACTIVE", 'b', 1},
        {3602, 1, "COLOR", 'i', 0},
        {3601, 4, "MAX_LOAD_SIZE", 'r', 10},
        {3601, 4, "DEF_LOAD_SIZE", 'r', 9.5},
        {301, 1, "RATIO_MUL", 'i', 1000},
        {301, 1, "DENSITY_FACTOR", 'r', 0},
        {3005, 0, "ACTIVE", 'b', 1},
        {3005, 2, "ACTIVE", 'b', 0},
        {3208, 1, "MASTER_DISPATCHER", 'i', 1},
        {3208, 1, "Plant", 'i', 0},
        {102, 0, "DELETE_GROUP", 'i', 0},
        {102, 8, "MODIFY_GROUP", 'i', 0},
        {202, 0, "DELETE_GROUP", 'i', 0},
        {3210, 0, "DELETE_GROUP", 'i', 0},
        {3215, 0, "DELETE_GROUP", 'i', 0},
        {106, 3, "Days", 'i', 30},
        {106, 3, "Current", 'b', 1},
        // A batch book without grading: its recipe is saved without a sieve table.
        {3100, 0, "SCREENS_TBL", 'i', 0},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.table) + "/" + std::to_string(c.line) + " " + c.field;
        if (c.reader == 'i') {
            // No expected value is -1, so a reader that reports success without writing is
            // noticed; the real reader below starts from -1 for the same reason.
            int v = -1;
            EXPECT_TRUE(Get_Val_Fld_Int(c.table, c.line, c.field, v)) << what;
            EXPECT_EQ(v, int(c.expected)) << what;
        } else if (c.reader == 'r') {
            double v = -1;
            EXPECT_TRUE(Get_Val_Fld_Real(c.table, c.line, c.field, v)) << what;
            EXPECT_DOUBLE_EQ(v, c.expected) << what;
        } else {
            bool v = false;
            EXPECT_TRUE(Get_Val_Fld_Bool(c.table, c.line, c.field, v)) << what;
            EXPECT_EQ(v, c.expected != 0) << what;
        }
    }
    QString name;
    EXPECT_TRUE(Get_Val_Desc(3208, 1, name));
    EXPECT_FALSE(name.isEmpty());
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

TEST_P(ValueReaders, EveryInstalledValueFieldReadsCleanly) {
    // Every line of every installed value table, every field of its kind, through the reader its
    // type calls for: no message anywhere. (Other user tables keep their stored SQL in XQVALUES too;
    // those lines are no value lines.)
    TQZRZQQuery lines;
    lines.setDatabaseNumber(0);
    // The join gives one row for each pair of a stored line and a field of its table's kind. The
    // condition on the table type keeps out lines that belong to tables of another sort, since the
    // readers refuse those.
    lines.setSqlText("select v.TABLEID, v.LINEID, f.FIELDNAME, f.FIELDTYPEID from XQVALUES v, XQTBLDEF t, "
                     "XQKNFLDDEF f where t.TABLEID = v.TABLEID and f.KINDID = t.INPUT_TYPE_ID_D and "
                     "t.TABLETYPE = 'Tran Table' "
                     "order by v.TABLEID, v.LINEID, f.FIELDID");
    lines.Open();
    int read = 0;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        const int table = int(lines.Fields(0).AsInteger()), line = int(lines.Fields(1).AsInteger());
        const QString field = lines.Fields(2).AsString();
        const int type = int(lines.Fields(3).AsInteger());
        bool ok = true;
        // The field types fall into groups by reader: 1, 7 and 30 are integers, 2 is a real, 4 is
        // text, and 8, 9 and 13 are flags. For a type without a branch here no reader is called
        // and ok stays true.
        if (type == 1 || type == 7 || type == 30) {
            int v;
            ok = Get_Val_Fld_Int(table, line, field, v);
        } else if (type == 2) {
            double v;
            ok = Get_Val_Fld_Real(table, line, field, v);
        } else if (type == 4) {
            QString v;
            ok = Get_Val_Fld_Str(table, line, field, v);
        } else if (type == 8 || type == 9 || type == 13) {
            bool v;
            ok = Get_Val_Fld_Bool(table, line, field, v);
        }
        // Only success is checked, not the value, because the installed lines may hold any content
        // that fits the type.
        EXPECT_TRUE(ok) << table << "/" << line << " " << field.toStdString();
        ++read;
    }
    // Guards against a join that finds nothing: the loop would then run no check and the case
    // would pass on an empty result.
    EXPECT_GT(read, 50);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

TEST_P(ValueReaders, TruckStatusChainIsATrip) {
    // From loading, the chain runs through the docket's trip digits in order and ends back at
    // the plant, closing the docket.
    QList<int> digits;
    // Status 0 is the starting point, and each step moves to the NEXT_STATUS of the line just
    // read.
    int status = 0;
    // The limit of ten steps ends the loop even when the statuses lead round in a circle. The
    // digits collected would then differ from the list below, so the case fails instead of
    // hanging.
    for (int guard = 0; guard < 10; ++guard) {
        int digit = 0, next = 0;
        bool back = false;
        ASSERT_TRUE(Get_Val_Fld_Int(3230, status, "SHIP_DOCK_STATUS", digit));
        ASSERT_TRUE(Get_Val_Fld_Bool(3230, status, "RETURNED_TO_PLANT", back));
        ASSERT_TRUE(Get_Val_Fld_Int(3230, status, "NEXT_STATUS", next));
        // The digit is added before the test for the end, so the status that returns to the plant
        // contributes its own, the closing 9.
        digits << digit;
        // A next status of 0 or less ends the chain too, since there is no line to go on to.
        if (back || next <= 0)
            break;
        status = next;
    }
    // Seven digits mean seven statuses visited. The jump from 6 to 9 is part of the expected
    // chain.
    EXPECT_EQ(digits, (QList<int>{1, 2, 3, 4, 5, 6, 9}));
}

// --- trailer records -------------------------------------------------------------------------

class TrailerReaders : public ValueReaders {
protected:
    // The base class goes first: the inserts need its database, and resetting the process state
    // later could not harm lines already stored but would come too late for the reads.
    void SetUp() override {
        ValueReaders::SetUp();
        // Object type 77, record type 3, laid out by kind 9001 (the test fields).
        defineTestTable();
        // This row links object type 77 and record type 3 to kind 9001. Without it the readers
        // find no layout for the record, as the reads for type 78 and record type 4 show further
        // down.
        exec("insert into XQ_OBJ_INPUT_DEF (OBJECT_TYPE_9001, MAIN_CODE, DATA_TYPE, DATA_INPUT_DEF_CODE_D) "
             "values (77, 0, 3, 9001)");
        // Object 5 has good data, and object 6 a number that does not parse, for the failure
        // cases.
        putRecord(5, 1, record({{"N", "42"}, {"S24", "XY"}, {"S4", "AB"}}));
        putRecord(6, 1, record({{"N", "4x"}}));
    }
    // Object type 77, record type 3 and branch 2 are fixed in the statement, so reads of these
    // records must pass the same three values; only the object code and the record id vary.
    static void putRecord(int code, int recordId, const QString& data) {
        TQZRZQQuery q;
        q.setDatabaseNumber(0);
        q.setSqlText("insert into XQ_TRLR_DATA (OBJECT_CODE, OBJECT_TYPE_9001, RECORD_TYPE, RECORD_ID, "
                     "OBJECT_BRANCH, RECORD_DATA) values (:C, 77, 3, :R, 2, :D)");
        q.ParamByName("C").setAsInteger(code);
        q.ParamByName("R").setAsInteger(recordId);
        q.ParamByName("D").setAsStringAscii(data);
        q.ExecSQL();
    }
};

TEST_P(TrailerReaders, TypedReads) {
    // The arguments are object code, object type, record type, the output, the field name, and
    // then branch and record id. The name is in small letters here, as fields are found without
    // regard to case.
    int i = 0;
    EXPECT_TRUE(Get_Trlr_Int(5, 77, 3, i, "n", 2, 1));
    EXPECT_EQ(i, 42);
    QString s;
    EXPECT_TRUE(Get_Trlr_Str(5, 77, 3, s, "S24", 2, 1));
    EXPECT_EQ(s, "XY");
    // The same N that gave 42 as an integer comes back as text: this reader does not ask for a
    // text field, unlike Get_Trlr_Str, which refuses N below.
    EXPECT_TRUE(Get_Trlr_Text(5, 77, 3, s, "N", 2, 1)); // any type, trailing blanks removed
    EXPECT_EQ(s, "42");
    EXPECT_TRUE(sink->messages.isEmpty());

    // The integer reader's messages name the record, while those of the two text readers stop
    // after the field. The texts are compared in full, spelling and all.
    struct Case {
        int code;
        const char* field;
        char reader;
        const char* message;
    } cases[] = {
        {5, "NOPE", 'i', "Field Not Found NOPE Obj_Type=77 , Obj_Branch=2, Obj_Id=5, Record_Id=1 : "},
        {5, "S4", 'i', "Not An Integer Value....!!S4 Obj_Type=77 , Obj_Branch=2, Obj_Id=5, Record_Id=1 : "},
        {6, "N", 'i',
         "InValid Data For Integer Value....!!N*4x Obj_Type=77 , Obj_Branch=2, Obj_Id=6, Record_Id=1 : "},
        {5, "N", 's', "Not AString Value....!!N : "},
        {5, "NOPE", 't', "Field Not Found NOPE : "},
        {9, "N", 'i', "Field Not Found N Obj_Type=77 , Obj_Branch=2, Obj_Id=9, Record_Id=1 : "}, // no record
    };
    for (const Case& c : cases) {
        sink->messages.clear();
        int v = 7;
        QString t = "x";
        // Any letter but 'i' and 's' goes to the reader of plain text.
        bool ok = c.reader == 'i'   ? Get_Trlr_Int(c.code, 77, 3, v, c.field, 2, 1)
                  : c.reader == 's' ? Get_Trlr_Str(c.code, 77, 3, t, c.field, 2, 1)
                                    : Get_Trlr_Text(c.code, 77, 3, t, c.field, 2, 1);
        EXPECT_FALSE(ok) << c.field;
        // A failed integer read leaves -1 here, where the value readers above leave 0. Code moved
        // from one family to the other has to mind that.
        if (c.reader == 'i')
            EXPECT_EQ(v, -1) << c.field;
        else
            EXPECT_EQ(t, "") << c.field;
        EXPECT_EQ(sink->messages, QStringList{QLatin1String(c.message)});
    }
}

TEST_P(TrailerReaders, OneRecordIsCached) {
    // The first read loads the record of object 5, and the next one takes another field of it
    // without a statement.
    int i = 0;
    ASSERT_TRUE(Get_Trlr_Int(5, 77, 3, i, "N", 2, 1));
    const qint64 before = TQZRZQQuery::statementCount();
    QString s;
    EXPECT_TRUE(Get_Trlr_Str(5, 77, 3, s, "S24", 2, 1));
    EXPECT_EQ(TQZRZQQuery::statementCount(), before);
    // Another record replaces it.
    EXPECT_FALSE(Get_Trlr_Int(6, 77, 3, i, "N", 2, 1));
    // The read of object 6 fails because "4x" is no number, but it still had to fetch the record,
    // which is what the higher count shows.
    EXPECT_GT(TQZRZQQuery::statementCount(), before);
    int kind = 0;
    // Record type 4 has no layout for object type 77, and the kind comes back as -1, not as 0.
    EXPECT_FALSE(Get_Trlr_Kind(77, 4, kind));
    EXPECT_EQ(kind, -1);
    EXPECT_FALSE(Load_Trlr_Fields(5, 78, 3, 2, 1)); // no kind for the object type
}

// --- due dates and unit ratios ---------------------------------------------------------------

TEST_P(ValueReaders, DueDatesFromPaymentTerms) {
    // Adds a payment term of two months, which the cases below need to reach a month that is too
    // short.
    exec(QStringLiteral("insert into XQVALUES (TABLEID, LINEID, DESCRIPTION, DATA) values (106, 50, "
                        "'two months', '0   2   F')"));
    struct Case {
        int line;
        QDate date;
        QDate due;
    } cases[] = {
        {0, QDate(2024, 3, 10), QDate(2024, 3, 10)},   // cash
        {1, QDate(2024, 3, 10), QDate(2024, 4, 9)},    // 30 days
        {3, QDate(2024, 3, 10), QDate(2024, 4, 30)},   // end of March + 30
        {3, QDate(2024, 2, 1), QDate(2024, 3, 30)},    // end of February (leap) + 30
        {50, QDate(2023, 12, 31), QDate(2024, 2, 29)}, // month end clamped
    };
    // The time of day is passed in on purpose: a quarter to four must not push the due date to the
    // next day.
    for (const Case& c : cases)
        EXPECT_EQ(Calc_Due_Date(c.line, DateTime::fromDateAndTime(c.date, QTime(15, 45))).toDate(), c.due)
            << c.line << " " << c.date.toString().toStdString();
    EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_P(ValueReaders, UnitRatios) {
    // The ratio is mul divided by div, so 8 to 3 gives 25 / 1000 = 0.025. Keeping the two whole
    // numbers beside the ratio lets a caller multiply first and divide after, without rounding the
    // factor.
    struct Case {
        int from, to;
        double ratio;
        qint64 mul, div;
    } cases[] = {
        {1, 2, 1000, 1000, 1},                           // cubic metre to litre
        {2, 1, 0.001, 1, 1000},                          // and back
        {4, 4, 1, 1, 1},        {8, 3, 0.025, 25, 1000}, // bags of 25 kg to tonnes
        {5, 6, 60, 60, 1},
    };
    for (const Case& c : cases) {
        // Both start at -1, which no case expects, so the checks show that the call has written
        // them.
        qint64 mul = -1, div = -1;
        EXPECT_DOUBLE_EQ(Get_Unit_Ratio(c.from, c.to, mul, div), c.ratio) << c.from << ">" << c.to;
        EXPECT_EQ(mul, c.mul);
        EXPECT_EQ(div, c.div);
    }
    // The missing unit is expected to be reported, and mode 1 sends the report to the log instead
    // of showing it.
    ValueErrMsgModeScope quiet(1);
    qint64 mul = -1, div = -1;
    // An unknown unit gives 1, from 1 and 1: the amount stays unchanged, and a division by div
    // can't hit zero.
    EXPECT_EQ(Get_Unit_Ratio(1, 777, mul, div), 1); // a unit that does not exist
    EXPECT_EQ(mul, 1);
    EXPECT_EQ(div, 1);
}

SOVRANE_DB_TEST(ValueReaders);
// TrailerReaders derives from ValueReaders but is a suite of its own, so it needs its own line.
SOVRANE_DB_TEST(TrailerReaders);

// The fields a fresh installation's readers ask of the shipped lines, with the values the screens
// act on: a field not shipped is "Field Not Found" on every read and cannot be set on the table's screen.
TEST_P(ValueReaders, TheShippedLinesCarryTheFieldsTheirReadersAsk) {
    // value is the stored text after trimming. An empty one still asks for the field to exist; it
    // just holds nothing.
    const struct {
        int table, line;
        const char* field;
        const char* value;
    } cases[] = {
        {3230, 0, "NEXT_STATUS_1", "1"},     {3230, 0, "NEXT_STATUS_2", "-1"},
        {3230, 5, "NEXT_STATUS_1", "6"},     {3230, 6, "NEXT_STATUS_3", "-1"},
        {101, 0, "CAN_OVERRIDE_PRICE", "T"}, {301, 1, "WATER_UNIT_RATIO", ""},
        {3601, 0, "DEF_LOAD_SIZE", "0"},     {3602, 0, "ACTIVE", "T"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2 %3").arg(c.table).arg(c.line).arg(c.field).toStdString());
        const int at = Find_Val_Fld(c.table, c.line, QString::fromLatin1(c.field));
        // A negative position means the field was not found. The assertion leaves the whole case
        // at that point, so Val_Fld_At is not called with a position that doesn't exist.
        ASSERT_GE(at, 0);
        EXPECT_EQ(Val_Fld_At(at).FieldVal.trimmed(), QString::fromLatin1(c.value));
    }
    // The lookups must have reported nothing either, so the fields were found without any message
    // on the way.
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
}

} // namespace value_readers_test
