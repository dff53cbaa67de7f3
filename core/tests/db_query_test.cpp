// The query class: parameters, fields, row security, errors by kind, transactions and binding.

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/dialect.h"
#include "core/db/kept_statements.h"
#include "core/db/schema_def.h"
#include "core/db/sql_text.h"
#include "testsupport/db_test.h"

#include <QFile>
#include <cmath>
#include <thread>

// Runs the query class and its helpers against a live database, with a few plain tests for parts
// that need no connection: row security text, error kinds, retries and list freeing. The fixture
// creates T_VALS before a parameterised test body starts; the body writes rows through exec or the
// query under test and reads them back with read or scalar. Many tests walk a table of cases over
// the same rows, so a case often starts from what the one before it left, and reordering cases
// changes the expected numbers. Tests branch on isPg() where PostgreSQL and SQLite differ.
class DbQueryTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Just ID is required, so a test can insert a row with an ID alone and leave the rest
        // NULL. D is a plain number column that holds date-times as day counts, the whole part
        // being the day and the fraction the time.
        exec("create table T_VALS (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(20), F DOUBLE PRECISION, "
             "D DOUBLE PRECISION)");
    }
    // Both arguments are pasted into the text, nothing is bound. The column must be a plain name
    // or expression without a %1-style mark of its own, because the second arg call would fill
    // that mark instead.
    QVariant read(const QString& column, int id) {
        return scalar(QStringLiteral("select %1 from T_VALS where ID = %2").arg(column).arg(id));
    }
};
SOVRANE_DB_TEST(DbQueryTest);

TEST_P(DbQueryTest, TypedParametersWriteAndRead) {
    TQZRZQQuery q;
    // The names are written in mixed case on purpose of the checks below: they are set as "id" and
    // "S" while the text says :Id and :s, so parameter names must match without regard to case.
    q.setSqlText("insert into T_VALS (ID, S, F, D) values (:Id, :s, :F, :D)");
    // The cases differ in the setter used. setAsString drops trailing blanks, so "ab  " is stored
    // as "ab"; setAsStringAscii stores the blanks as given; a quote needs no doubling by the
    // caller; Clear writes NULL, which reads back as an empty string.
    struct Case {
        int id;
        std::function<void(TQZRZQQuery&)> set;
        QString storedS;
    } cases[] = {
        {1, [](TQZRZQQuery& q) { q.ParamByName("S").setAsString("ab  "); }, "ab"},
        {2, [](TQZRZQQuery& q) { q.ParamByName("S").setAsStringAscii("ab  "); }, "ab  "},
        {3, [](TQZRZQQuery& q) { q.ParamByName("S").setAsString("it's"); }, "it's"},
        {4, [](TQZRZQQuery& q) { q.ParamByName("S").Clear(); }, QString()},
    };
    for (const Case& c : cases) {
        q.ParamByName("id").setAsInteger(c.id);
        q.ParamByName("F").setAsFloat(7.26);
        // The last millisecond of the day. As a day count its fraction is about 0.99999999, so a
        // loss of precision on the way in or out could tip the value into 31 March.
        q.ParamByName("D").setAsDateTime(DateTime::encode(2025, 3, 30, 23, 59, 59, 999));
        c.set(q);
        EXPECT_EQ(q.ExecSQL(), 1);
        EXPECT_EQ(read("S", c.id).toString(), c.storedS) << c.id;
        // An exact comparison of doubles: 7.26 has no exact binary form, so this holds only if the
        // number travels at full precision.
        EXPECT_EQ(read("F", c.id).toDouble(), 7.26);
    }
    TQZRZQQuery r;
    r.setSqlText("select * from T_VALS where ID = :ID");
    r.ParamByName("ID").setAsInteger(1);
    r.Open();
    ASSERT_EQ(r.RecordCount(), 1);
    EXPECT_EQ(r.FieldByName("d").AsDateTime().toQDateTime(),
              QDateTime(QDate(2025, 3, 30), QTime(23, 59, 59, 999)));

    // Reads of the parameters themselves.
    TQZRZQQuery p;
    p.setSqlText("select 1 from T_VALS where S = :S and ID = :N");
    p.ParamByName("S").setAsStringAscii("x  ");
    // The parameter still holds the blanks it was given. AsString trims them while reading, and
    // AsStringAscii returns them.
    EXPECT_EQ(p.ParamByName("S").AsString(), "x");
    EXPECT_EQ(p.ParamByName("S").AsStringAscii(), "x  ");
    // A cleared parameter does not throw when read as a number or a date: it gives zero or a null
    // date.
    p.ParamByName("N").Clear();
    EXPECT_EQ(p.ParamByName("N").AsInteger(), 0);
    EXPECT_EQ(p.ParamByName("N").AsFloat(), 0.0);
    EXPECT_TRUE(p.ParamByName("N").AsDate().isNull());
    // The query has not been opened, so the set of names comes from the text itself. A name that
    // is not in it throws instead of adding a parameter.
    EXPECT_THROW(p.ParamByName("NOPE").setAsInteger(1), DbError);
}

TEST_P(DbQueryTest, ColonsAreTextUntilParametersAreUsed) {
    TQZRZQQuery q;
    // No parameter is touched before Open, so the ":30" inside the quotes must reach the database
    // as it stands.
    q.setSqlText("select '10:30' as T, B_P_NUM from XQ_BR_PL where B_P_NUM = 0");
    q.Open();
    EXPECT_EQ(q.FieldByName("t").AsString(), "10:30");
    // With parameters on, quoted colons and casts stay text too.
    TQZRZQQuery p;
    // Three uses of the colon meet here: inside quotes, as the parameter :N, and on PostgreSQL as
    // the :: cast, which SQLite does not have. Just :N may be replaced, giving 41 + 1 = 42. The
    // field alias N and the parameter N do not disturb each other.
    p.setSqlText(isPg() ? "select '10:30' as T, CAST(:N AS INTEGER) + 1 as N, '5'::integer as C"
                        : "select '10:30' as T, CAST(:N AS INTEGER) + 1 as N, 5 as C");
    p.ParamByName("n").setAsInteger(41);
    p.Open();
    EXPECT_EQ(p.FieldByName("T").AsString(), "10:30");
    EXPECT_EQ(p.FieldByName("N").AsInteger(), 42);
    EXPECT_EQ(p.FieldByName("C").AsInteger(), 5);
}

TEST_P(DbQueryTest, FieldReads) {
    // Day 45658 is 1 January 2025 and the .5 is half a day, so D must read as noon of that date.
    exec("insert into T_VALS (ID, S, F, D) values (1, 'abc   ', 2.5, 45658.5)");
    exec("insert into T_VALS (ID, S, F, D) values (2, NULL, NULL, NULL)");
    TQZRZQQuery q;
    q.setSqlText("select ID, S, F, D from T_VALS order by ID");
    q.Open();
    EXPECT_EQ(q.FieldCount(), 4);
    // Field reads follow the same rule as parameters: AsString trims trailing blanks and
    // AsStringAscii keeps them. The field name matches in either case.
    EXPECT_EQ(q.FieldSTRByName("s").AsString(), "abc");
    EXPECT_EQ(q.FieldSTRByName("S").AsStringAscii(), "abc   ");
    EXPECT_EQ(q.FieldByName("f").AsFloat(), 2.5);
    EXPECT_EQ(q.FieldByName("F").AsString(), "2.5");
    EXPECT_EQ(q.FieldByName("D").AsDateTime().toQDateTime(), QDateTime(QDate(2025, 1, 1), QTime(12, 0)));
    EXPECT_TRUE(q.FieldByName("id").AsBoolean());
    // The two lookups differ on a missing name: FindField returns a field whose index is -1, while
    // FieldByName throws. Callers of FindField have to check the index.
    EXPECT_EQ(q.FindField("NOPE").index(), -1);
    // Written as try and catch, not EXPECT_THROW, because the kind of the error is checked too.
    // ADD_FAILURE reports the case where nothing was thrown.
    try {
        q.FieldByName("NOPE");
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::NoSuchField);
    }
    // Row 2 is NULL in all but its ID. The typed reads then give an empty string, zero, a null
    // date and false, so IsNull is what tells a NULL from a real zero or empty text.
    q.Next();
    EXPECT_TRUE(q.FieldByName("S").IsNull());
    EXPECT_EQ(q.FieldByName("S").AsString(), "");
    EXPECT_EQ(q.FieldByName("F").AsInteger(), 0);
    EXPECT_TRUE(q.FieldByName("D").AsDateTime().isNull());
    EXPECT_FALSE(q.FieldByName("S").AsBoolean());
}

TEST_P(DbQueryTest, BooleanReads) {
    // Text is true for T in either case and for '1', and false for F and for empty text. Numbers
    // are true when not zero, and NULL is false.
    struct Case {
        const char* expr;
        bool b;
    } cases[] = {{"'T'", true}, {"'t'", true}, {"'F'", false}, {"''", false},  {"1", true},
                 {"0", false},  {"2.5", true}, {"'1'", true},  {"NULL", false}};
    for (const Case& c : cases) {
        TQZRZQQuery q;
        // The expression is pasted in, not bound, so the field arrives with the type the database
        // gives that literal.
        q.setSqlText(QStringLiteral("select %1 as B").arg(c.expr));
        q.Open();
        EXPECT_EQ(q.FieldByName("b").AsBoolean(), c.b) << c.expr;
    }
}

// Find_security reads the marker into a profile number and a field name, and set_security_sql puts
// a bracketed condition in its place. Only text is handled, so no database is opened.
TEST(DbQueryText, RowSecurityRewrites) {
    const QString sql = "select * from T where [$SECURITY=2,FLD=BR] and X=1";
    const QStringList two{"1", "5"}, one{"1"}, none, junk{"1) or (1=1", "7"};
    // Listed values are joined with "or". An empty list gives BR> 0 and BR<0, which no row can
    // meet. A null pointer gives BR> 0 or BR<=0, which a row with any non-NULL BR meets. A value
    // that is not a number, such as "1) or (1=1", is left out, so just 7 remains and the text of
    // the value cannot change the condition.
    struct Case {
        const QStringList* values;
        QString expected;
    } cases[] = {
        {&two, "select * from T where ((BR=1) or (BR=5)) and X=1"},
        {&one, "select * from T where ((BR=1)) and X=1"},
        {&none, "select * from T where ((BR> 0) and (BR<0)) and X=1"},
        {nullptr, "select * from T where ((BR> 0) or (BR<=0)) and X=1"},
        {&junk, "select * from T where ((BR=7)) and X=1"},
    };
    for (const Case& c : cases) {
        TQZRZQQuery q;
        q.setSqlText(sql);
        ASSERT_TRUE(q.Find_security());
        EXPECT_EQ(q.Security_profile, 2);
        EXPECT_EQ(q.Security_fld_name, "BR");
        // The default value 9 and its flag are merely recorded for the caller; neither shows up in
        // the condition built.
        q.set_security_sql(c.values, 9, true);
        EXPECT_EQ(q.sqlText(), c.expected);
        EXPECT_EQ(q.Security_default_value, 9);
        EXPECT_TRUE(q.security_default_value_is_set);
    }
    // The condition built first stays for a new text with the marker, until a text without it.
    TQZRZQQuery q;
    q.setSqlText(sql);
    q.Find_security();
    q.set_security_sql(&two, 0, false);
    q.setSqlText("select * from U where [$SECURITY=4,FLD=BR]");
    EXPECT_TRUE(q.Find_security());
    // The list passed here has no effect: the condition made from the two values is still held, so
    // the new text gets (BR=1) or (BR=5) and not BR=1 alone.
    q.set_security_sql(&one, 0, false);
    EXPECT_EQ(q.sqlText(), "select * from U where ((BR=1) or (BR=5))");
    // A text without the marker is what ends the held condition. Find_security then returns false,
    // empties security_sql_text and puts the profile back to -1.
    q.setSqlText("select * from U");
    EXPECT_FALSE(q.Find_security());
    EXPECT_EQ(q.security_sql_text, "");
    EXPECT_EQ(q.Security_profile, -1);
    EXPECT_FALSE(q.security_default_value_is_set);
    // A profile that is not a number, and no field name.
    q.setSqlText("select * from U where [$SECURITY=x,FLD=]");
    EXPECT_TRUE(q.Find_security());
    EXPECT_EQ(q.Security_profile, -1);
    // The marker is found, but without a field name there is nothing to compare. It is taken out
    // and nothing replaces it, so the text ends right after "where ".
    q.set_security_sql(&two, 0, false);
    EXPECT_EQ(q.sqlText(), "select * from U where ");
}

TEST_P(DbQueryTest, RowSecurityNarrowsTheRows) {
    for (int i = 1; i <= 4; ++i)
        exec(QStringLiteral("insert into T_VALS (ID) values (%1)").arg(i));
    const QStringList allowed{"2", "4"}, none;
    // An empty list and a null pointer are opposites: the first lets no row through, the second
    // lets all four through. Mixing them up in a caller would turn "nothing allowed" into "no
    // limit".
    struct Case {
        const QStringList* values;
        int rows;
    } cases[] = {{&allowed, 2}, {&none, 0}, {nullptr, 4}};
    for (const Case& c : cases) {
        TQZRZQQuery q;
        q.setSqlText("select * from T_VALS where [$SECURITY=1,FLD=ID] order by ID");
        // The order matters: set the text, find the marker, replace it, then open. The marker is
        // not SQL, so the text cannot run before it is replaced.
        ASSERT_TRUE(q.Find_security());
        q.set_security_sql(c.values, 0, false);
        q.Open();
        EXPECT_EQ(q.RecordCount(), c.rows);
    }
}

TEST_P(DbQueryTest, ErrorsArriveByKind) {
    struct Case {
        const char* sql;
        DbError::Kind kind;
    } cases[] = {
        {"insert into XQ_BR_PL (B_P_NUM) values (0)", DbError::Kind::DuplicateKey},
        {"select * from NO_SUCH_TABLE", DbError::Kind::NoSuchTable},
        {"select NO_SUCH_FIELD from XQ_BR_PL", DbError::Kind::NoSuchField},
        {"selec 1", DbError::Kind::Syntax},
        // A broken rule of the table is no lost connection, so nobody retries it.
        {"insert into T_CHK (N) values (0)", DbError::Kind::General},
        {"insert into T_CHK (N) values (null)", DbError::Kind::General},
        {"update T_CHK set N = -1", DbError::Kind::General},
    };
    exec("create table T_CHK (N INTEGER NOT NULL CHECK (N > 0))");
    // The last case updates this row to -1. Without a row the update would change nothing, the
    // CHECK rule would not be tested and no error would come.
    exec("insert into T_CHK (N) values (1)");
    for (const Case& c : cases) {
        TQZRZQQuery q;
        q.setSqlText(c.sql);
        try {
            q.ExecSQL();
            ADD_FAILURE() << c.sql;
        } catch (const DbError& e) {
            // Compared as ints so that a mismatch prints as two readable numbers.
            EXPECT_EQ(int(e.kind()), int(c.kind)) << c.sql << ": " << e.what();
            EXPECT_FALSE(e.nativeCode().isEmpty()) << c.sql;
        }
    }
}

TEST_P(DbQueryTest, NegativeNumbersAfterAMinusAndInConditions) {
    exec("insert into T_VALS (ID, F) values (1, 10)");
    exec("insert into T_VALS (ID, F) values (2, 20)");
    // The cases build on each other. F of row 1 starts at 10 and goes 10+1=11, 11+1=12,
    // 12+0.5=12.5, 12.5+2=14.5; then 14.5 > -1.5 adds 1 to make 15.5, and 15.5+3 > 0 adds 1 to
    // make 16.5. These values are exact in binary, so plain equality works.
    struct Case {
        const char* sql;
        QVariant d;
        double f1, f2; // F of rows 1 and 2 afterwards
    } cases[] = {
        {"update T_VALS set F = F -:D where ID = :ID", -1, 11, 20},
        {"update T_VALS set F = F -:D\nwhere ID = :ID", -1, 12, 20},
        {"update T_VALS set F = F -:D where ID = :ID", -0.5, 12.5, 20},
        {"update T_VALS set F = F -:D\nwhere ID = :ID", qint64(-2), 14.5, 20},
        {"update T_VALS set F = F + 1 where F > :D and ID = :ID", -1.5, 15.5, 20},
        {"update T_VALS set F = F + 1 where F - :D > 0 and ID = :ID", -3, 16.5, 20},
    };
    for (const Case& c : cases) {
        TQZRZQQuery q;
        // If -1 were pasted straight after the minus, the text would read "F --1", and two minus
        // signs start an SQL comment. On one line the "where" would be lost and both rows changed;
        // with the line break the "where" would stay but the subtraction would vanish.
        q.setSqlText(c.sql);
        q.ParamByName("D").setValue(c.d);
        q.ParamByName("ID").setAsInteger(1);
        EXPECT_EQ(q.ExecSQL(), 1) << c.sql;
        EXPECT_EQ(read("F", 1).toDouble(), c.f1) << c.sql;
        // Row 2 staying at 20 shows that the condition on ID was still in force.
        EXPECT_EQ(read("F", 2).toDouble(), c.f2) << c.sql;
    }
    // The same through [&n] placeholders written into the text.
    exec(Fill_Sql_Placeholders("update T_VALS set F = F -[&0]\nwhere ID = [&1]", {-1, 2}));
    // Placeholder [&0] is used twice and takes the same value both times. Row 2 goes 20+1=21 in
    // the statement before and 21+0.25=21.25 here, as 21 > -0.25; row 1 keeps its 16.5.
    exec(Fill_Sql_Placeholders("update T_VALS set F = F -[&0] where F > [&0] and ID = [&1]", {-0.25, 2}));
    EXPECT_EQ(read("F", 1).toDouble(), 16.5);
    EXPECT_EQ(read("F", 2).toDouble(), 21.25);
}

TEST(DbErrorKinds, NativeCodesDecideTheKind) {
    using K = DbError::Kind;
    // SQLite's extended codes carry the basic code in the low byte: 517 is 2*256+5, so busy like
    // 5, and 266 is 256+10, a disk error like 10. The low byte is not enough for constraints: 275,
    // 1299, 787, 2067 and 1555 all end in 19, yet just the last two are duplicate keys. Code 1
    // covers three kinds, so there the message decides, as it does when the code is empty.
    struct Case {
        DbKind db;
        // Held as text because PostgreSQL's codes can contain letters, as in 40P01, and because a
        // driver may give no code at all.
        const char* code;
        const char* text;
        K kind;
    } cases[] = {
        // SQLite's driver reports every failing step as a connection error: the code decides.
        {DbKind::SQLite, "275", "CHECK constraint failed: N > 0", K::General},
        {DbKind::SQLite, "1299", "NOT NULL constraint failed: T.N", K::General},
        {DbKind::SQLite, "787", "FOREIGN KEY constraint failed", K::General},
        {DbKind::SQLite, "13", "database or disk is full", K::General},
        {DbKind::SQLite, "8", "attempt to write a readonly database", K::General},
        {DbKind::SQLite, "2067", "UNIQUE constraint failed: T.N", K::DuplicateKey},
        {DbKind::SQLite, "1555", "UNIQUE constraint failed: T.ID", K::DuplicateKey},
        {DbKind::SQLite, "5", "database is locked", K::Busy},
        {DbKind::SQLite, "517", "database is locked", K::Busy},
        {DbKind::SQLite, "6", "database table is locked", K::Busy},
        {DbKind::SQLite, "10", "disk I/O error", K::LostConnection},
        {DbKind::SQLite, "266", "disk I/O error", K::LostConnection},
        {DbKind::SQLite, "11", "database disk image is malformed", K::LostConnection},
        {DbKind::SQLite, "14", "unable to open database file", K::LostConnection},
        {DbKind::SQLite, "26", "file is not a database", K::LostConnection},
        {DbKind::SQLite, "1", "no such table: X", K::NoSuchTable},
        {DbKind::SQLite, "1", "no such column: X", K::NoSuchField},
        {DbKind::SQLite, "1", "near \"selec\": syntax error", K::Syntax},
        {DbKind::SQLite, "", "Driver not loaded", K::LostConnection},
        {DbKind::PostgreSQL, "23514", "new row violates check constraint", K::General},
        {DbKind::PostgreSQL, "23502", "null value in column violates not-null constraint", K::General},
        {DbKind::PostgreSQL, "53100", "could not extend file: No space left on device", K::General},
        {DbKind::PostgreSQL, "23505", "duplicate key value", K::DuplicateKey},
        {DbKind::PostgreSQL, "40P01", "deadlock detected", K::Deadlock},
        {DbKind::PostgreSQL, "55P03", "could not obtain lock", K::Busy},
        {DbKind::PostgreSQL, "08006", "connection failure", K::LostConnection},
        {DbKind::PostgreSQL, "57P01", "terminating connection", K::LostConnection},
        {DbKind::PostgreSQL, "42P01", "relation does not exist", K::NoSuchTable},
        {DbKind::PostgreSQL, "", "no connection to the server", K::LostConnection},
    };
    for (const Case& c : cases) {
        // Each error is built as a ConnectionError with the same driver text, so a mapping that
        // trusted the error type would call them all lost connections.
        const QSqlError e(QStringLiteral("Unable to fetch row"), QString::fromUtf8(c.text),
                          QSqlError::ConnectionError, QString::fromLatin1(c.code));
        EXPECT_EQ(int(Dialect::errorKind(c.db, e)), int(c.kind)) << c.code << " " << c.text;
    }
}

TEST_P(DbQueryTest, SchemaTextColumnsEnforceLengthAndIgnoreCase) {
    exec("update XQ_BR_PL set B_P_NAME = 'Main Plant' where B_P_NUM = 0");
    EXPECT_EQ(scalar("select count(*) from XQ_BR_PL where B_P_NAME = 'MAIN plant'").toInt(), 1);
    // The limit is taken from the schema definition, so the test follows a change of the column's
    // length. The table and column must exist there, as both results are used without a null
    // check.
    const int n = Find_Table_Def("XQ_BR_PL")->column("B_P_NAME")->length;
    exec(QStringLiteral("update XQ_BR_PL set B_P_NAME = '%1' where B_P_NUM = 0").arg(QString(n, 'x')));
    EXPECT_THROW(
        exec(
            QStringLiteral("update XQ_BR_PL set B_P_NAME = '%1' where B_P_NUM = 0").arg(QString(n + 1, 'x'))),
        DbError);
    EXPECT_EQ(scalar("select B_P_NAME from XQ_BR_PL where B_P_NUM = 0").toString(), QString(n, 'x'));
    // A case-sensitive column compares exactly.
    exec("insert into XQDATABASES (DB_ID, DB_INI_FILE) values (1, 'a.udl')");
    // DB_INI_FILE holds 'a.udl', and the spelling in capitals must find nothing, unlike the name
    // column above.
    EXPECT_EQ(scalar("select count(*) from XQDATABASES where DB_INI_FILE = 'A.UDL'").toInt(), 0);
}

TEST_P(DbQueryTest, TextComparesWithoutCaseInEveryAlphabet) {
    // The table comes from a schema definition and Dialect::createTableSql, not from a handwritten
    // "create table", so NAME is declared the way that code declares text columns for the database
    // in use. More than one statement may come back, hence the loop.
    const std::vector<TableDef> defs = Parse_Table_Defs(
        "TABLE T_NAMES\n  ID INT NOT NULL\n  NAME VARCHAR(40)\n  KEY (ID)\n  INDEX T_NAMES_I1 (NAME)\nEND\n",
        "t.tbl");
    for (const QString& sql : Dialect::createTableSql(kind(), defs.at(0)))
        exec(sql);
    const QStringList names = {"Иван", "Straße", "ÉLODIE", "Łukasz", "Ωmega", "ascii_Name", "zeta"};
    for (int i = 0; i < names.size(); ++i)
        Insert_Sql_Row("T_NAMES", {{"ID", i + 1}, {"NAME", names[i]}});
    // The condition is pasted into the text and the value is bound as :V, so a value with % or _
    // acts as a pattern just where the condition says "like".
    const auto count = [&](const char* where, const QString& value) {
        auto q = Open_Sql(QStringLiteral("select count(*) from T_NAMES where ") + where, {{"V", value}});
        return q->Fields(0).AsInteger();
    };
    // In patterns "_" stands for one character, not one byte: "_LODIE" must match É, which takes
    // two bytes in UTF-8. The last case shows that ranges ignore case too: the capital И (U+0418)
    // comes before "б" (U+0431) by code, but the small "и" (U+0438) comes after it, so "Иван" is
    // left out and 6 of the 7 names remain.
    struct Case {
        const char* where;
        const char* value;
        int rows;
    } cases[] = {
        {"NAME = :V", "иван", 1},          {"NAME = :V", "ИВАН", 1},
        {"NAME = :V", "élodie", 1},        {"NAME = :V", "ŁUKASZ", 1},
        {"NAME = :V", "ωMEGA", 1},         {"NAME = :V", "ASCII_name", 1},
        {"NAME = :V", "straße", 1},        {"NAME = :V", "ивана", 0},
        {"NAME like :V", "ив%", 1},        {"NAME like :V", "%ASZ", 1},
        {"NAME like :V", "_LODIE", 1},     {"NAME like :V", "%_name", 1},
        {"NAME like :V", "ω%", 1},         {"NAME like :V", "и_ан", 1},
        {"NAME like :V", "%", 7},          {"upper(NAME) = :V", "ИВАН", 1},
        {"lower(NAME) = :V", "élodie", 1}, {"upper(NAME) = :V", "ΩMEGA", 1},
        {"NAME > :V", "ЖЖЖ", 1},           {"NAME < :V", "б", 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(count(c.where, QString::fromUtf8(c.value)), c.rows) << c.where << " " << c.value;
    // Sorting follows the text without case, whatever its alphabet.
    auto sorted = Open_Sql("select NAME from T_NAMES where NAME in ('Straße', 'zeta', 'Иван') order by NAME");
    QStringList order;
    for (; !sorted->Eof(); sorted->Next())
        order << sorted->Fields(0).AsString();
    EXPECT_EQ(order, (QStringList{"Straße", "zeta", "Иван"}));
    // A lookup by name still goes through the index.
    if (!isPg()) {
        auto plan = Open_Sql("explain query plan select ID from T_NAMES where NAME = :V", {{"V", "иван"}});
        QString detail;
        for (; !plan->Eof(); plan->Next())
            detail += plan->FieldByName("detail").AsString();
        // SQLite words the plan differently when the index alone can answer the query, so both
        // wordings count. A plan that names neither would mean that the comparison without case
        // had made the index unusable for lookups.
        EXPECT_TRUE(detail.contains("USING INDEX T_NAMES_I1") ||
                    detail.contains("USING COVERING INDEX T_NAMES_I1"))
            << detail.toStdString();
    }
    // A unique index sees two spellings of one name as one.
    exec("create unique index T_NAMES_U1 on T_NAMES (NAME)");
    // ID 99 is free, so the name is the one thing that can collide with the stored "Иван".
    EXPECT_THROW(Insert_Sql_Row("T_NAMES", {{"ID", 99}, {"NAME", QStringLiteral("иВАН")}}), DbError);
}

TEST_P(DbQueryTest, SeveralStatementsInOneText) {
    TQZRZQQuery q;
    // The semicolon inside 'a;b' must not split the text, and the trailing "; " must not add an
    // empty statement. ExecSQL returns the sum over the statements, here 1 + 1 = 2.
    q.setSqlText("insert into T_VALS (ID, S) values (1, 'a;b');\n insert into T_VALS (ID) values (2); ");
    EXPECT_EQ(q.ExecSQL(), 2);
    EXPECT_EQ(read("S", 1).toString(), "a;b");
    EXPECT_EQ(scalar("select count(*) from T_VALS").toInt(), 2);
}

// A statement's text is parsed once and kept prepared on its connection; running it again must mean
// what the text says now: after the text changed, after a failure, after the table changed under it,
// around a commit, and after the connection was opened anew.
TEST_P(DbQueryTest, StatementsRunAgainMeanWhatTheirTextSays) {
    TQZRZQQuery ins;
    ins.setSqlText("insert into T_VALS (ID, S) values (:ID, :S)");
    for (int id : {1, 2}) {
        ins.ParamByName("ID").setAsInteger(id);
        ins.ParamByName("S").setAsString(QStringLiteral("s%1").arg(id));
        EXPECT_EQ(ins.ExecSQL(), 1);
    }
    // The same insert again on a taken key fails as such, and the next one goes through.
    try {
        // The parameters keep their values after a run, so this repeats ID 2 and hits the key just
        // written.
        ins.ExecSQL();
        ADD_FAILURE() << "a duplicate key was written";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::DuplicateKey);
    }
    // Just the ID is given anew; S still holds "s2" from the loop, so row 3 is stored with that
    // text.
    ins.ParamByName("ID").setAsInteger(3);
    EXPECT_EQ(ins.ExecSQL(), 1);

    // A new text has its own parameters: its names bind, a name it does not have is refused.
    ins.setSqlText("update T_VALS set F = :F where ID = :K");
    EXPECT_THROW(ins.ParamByName("NOPE").setAsString("x"), DbError);
    ins.ParamByName("F").setAsFloat(2.5);
    ins.ParamByName("K").setAsInteger(3);
    EXPECT_EQ(ins.ExecSQL(), 1);
    EXPECT_EQ(read("F", 3).toDouble(), 2.5);
    // The added piece must be kept apart from the old text, or ":K" and "and" would run together
    // into another name. Row 3 has S = "s2", so asking for "none" changes no row and the count is
    // 0.
    ins.addSql("and S = :S");
    ins.ParamByName("S").setAsString("none");
    EXPECT_EQ(ins.ExecSQL(), 0);

    // A new query object is made on each call, so what ties the runs together is the equal text on
    // the same connection.
    auto select = [](int id) {
        return Open_Sql(QStringLiteral("select * from T_VALS where ID = :ID"), {{"ID", id}});
    };
    EXPECT_EQ(select(1)->FieldByName("S").AsString(), "s1");
    // The same select read inside a transaction does not keep it from committing.
    {
        DbTransaction t;
        EXPECT_EQ(select(2)->FieldByName("S").AsString(), "s2");
        Exec_Sql("update T_VALS set S = :S where ID = :ID", {{"S", "t2"}, {"ID", 2}});
        EXPECT_EQ(select(2)->FieldByName("S").AsString(), "t2");
        t.commit();
    }
    EXPECT_EQ(read("S", 2).toString(), "t2");

    // The table made anew with other columns: the same text reads the new table.
    exec("drop table T_VALS");
    exec("create table T_VALS (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(20), EXTRA VARCHAR(5))");
    exec("insert into T_VALS (ID, S, EXTRA) values (1, 'new', 'e')");
    auto again = select(1);
    // The old T_VALS had four columns and the new one has three, so a column list kept from the
    // first run would show here.
    EXPECT_EQ(again->FieldCount(), 3);
    EXPECT_EQ(again->FieldByName("EXTRA").AsString(), "e");

    // A connection opened anew runs the same statements on itself.
    TZQ_DATABASE_OBJECT* z = ZQ_DATABASE_OBJECT();
    // Prepared statements belong to the connection they were made on. After the reconnect the same
    // texts must be prepared again, since a handle from the closed connection can no longer run.
    z->Disconnect();
    ASSERT_TRUE(z->Connect());
    EXPECT_EQ(select(1)->FieldByName("S").AsString(), "new");
    EXPECT_EQ(Exec_Sql("update T_VALS set S = :S where ID = :ID", {{"S", "again"}, {"ID", 1}}), 1);
    EXPECT_EQ(select(1)->FieldByName("S").AsString(), "again");
}

// A dataset run again finds its parameters anew: one given only after a run binds on the next, in a
// text of a few names and in one of many, whatever the case its name is written in.
TEST_P(DbQueryTest, AParameterGivenAfterARunBindsOnTheNext) {
    exec("insert into T_VALS (ID, S) values (1, 'a')");
    exec("insert into T_VALS (ID, S) values (2, 'b')");
    TQZRZQQuery few;
    few.setSqlText("select ID from T_VALS where ID = :ID and S = :S");
    few.ParamByName("ID").setAsInteger(1);
    few.Open();
    EXPECT_TRUE(few.IsEmpty()); // S has no value yet
    few.ParamByName("s").setAsString("a");
    few.Open();
    EXPECT_EQ(few.RecordCount(), 1);
    few.ParamByName("Id").setAsInteger(2);
    few.ParamByName("S").setAsString("b");
    few.Open();
    ASSERT_EQ(few.RecordCount(), 1);
    EXPECT_EQ(few.Fields(0).AsInteger(), 2);

    TQZRZQQuery many;
    many.setSqlText(
        "update T_VALS set S = :S where ID = :K1 or ID = :K2 or ID = :K3 or ID = :K4 or ID = :K5 or "
        "ID = :K6 or ID = :K7 or ID = :K8 or ID = :K9 or ID = :K10");
    // No row has ID 0, so K1 to K9 match nothing, and K10 has no value yet: the first run changes
    // 0 rows. K10 also begins with the name K1, so names must be matched whole.
    for (int k = 1; k <= 9; ++k)
        many.ParamByName(QStringLiteral("k%1").arg(k)).setAsInteger(0);
    many.ParamByName("S").setAsString("x");
    EXPECT_EQ(many.ExecSQL(), 0);
    many.ParamByName("K10").setAsInteger(2);
    EXPECT_EQ(many.ExecSQL(), 1);
    // K10 keeps its 2 from the run before, so with K3 = 1 the statement now reaches rows 1 and 2
    // and returns 2.
    many.ParamByName("K3").setAsInteger(1);
    many.ParamByName("s").setAsString("y");
    EXPECT_EQ(many.ExecSQL(), 2);
    EXPECT_EQ(read("S", 1).toString(), "y");
    EXPECT_EQ(read("S", 2).toString(), "y");
}

TEST_P(DbQueryTest, TransactionsCommitRollBackAndNest) {
    {
        // Leaving the block without commit() rolls the work back in the destructor, so an early
        // return or an exception undoes it too.
        DbTransaction t;
        exec("insert into T_VALS (ID) values (1)");
    } // not committed
    EXPECT_EQ(scalar("select count(*) from T_VALS").toInt(), 0);
    {
        DbTransaction t;
        exec("insert into T_VALS (ID) values (2)");
        {
            // A nested transaction ends on its own: row 3 is undone, while row 2 from the outer
            // block stays and can still be committed.
            DbTransaction inner;
            exec("insert into T_VALS (ID) values (3)");
        } // the inner part goes, the outer stays
        // A tolerated failure keeps the transaction usable (PostgreSQL would abort it otherwise).
        EXPECT_FALSE(Exec_Tolerated("insert into T_VALS (ID) values (2)"));
        EXPECT_TRUE(Exec_Tolerated("insert into T_VALS (ID) values (4)"));
        t.commit();
    }
    TQZRZQQuery q;
    q.setSqlText("select ID from T_VALS order by ID");
    q.Open();
    QList<qint64> ids;
    for (; !q.Eof(); q.Next())
        ids << q.FieldByName("ID").AsInteger();
    // Row 1 went with the first transaction and row 3 with the inner one; 2 and 4 were committed
    // together.
    EXPECT_EQ(ids, (QList<qint64>{2, 4}));
    EXPECT_FALSE(Exec_Tolerated("insert into T_VALS (ID) values (2)")); // outside a transaction too
}

TEST_P(DbQueryTest, ToleratedStepsTolerateOnlyDatabaseErrors) {
    QString error;
    // A database error becomes a false return with its message in the last argument, so a caller
    // that ignores both will not notice the failure.
    EXPECT_FALSE(Exec_Tolerated("insert into NO_SUCH_TABLE (ID) values (1)", 0, &error));
    EXPECT_TRUE(error.contains("NO_SUCH_TABLE", Qt::CaseInsensitive)) << error.toStdString();
    EXPECT_TRUE(Exec_Tolerated("insert into T_VALS (ID) values (1)", 0, &error));
    // Anything but a database error is the caller's, in a transaction or not; the transaction stays usable.
    EXPECT_THROW(Run_Tolerated([] { throw std::bad_alloc(); }), std::bad_alloc);
    {
        DbTransaction t;
        // An exception that is not a database error passes through to the caller. The insert and
        // commit after it show that the outer transaction was not ended on the way.
        EXPECT_THROW(Run_Tolerated([] { throw std::logic_error("x"); }), std::logic_error);
        exec("insert into T_VALS (ID) values (2)");
        t.commit();
    }
    EXPECT_EQ(scalar("select count(*) from T_VALS").toInt(), 2);
}

TEST(DbRetry, OnceMoreOnBusyOrDeadlockOnly) {
    // failures is the number of first calls that throw. Busy with one failure succeeds on call 2;
    // with two failures the second error reaches the caller, so there is no third call. A
    // duplicate key would fail the same way again, so it is not retried.
    struct Case {
        DbError::Kind kind;
        int failures;
        int expectedCalls;
        bool throws;
    } cases[] = {
        {DbError::Kind::Busy, 1, 2, false},    {DbError::Kind::Deadlock, 1, 2, false},
        {DbError::Kind::Busy, 2, 2, true},     {DbError::Kind::DuplicateKey, 1, 1, true},
        {DbError::Kind::General, 0, 1, false},
    };
    for (const Case& c : cases) {
        int calls = 0;
        auto step = [&] {
            if (++calls <= c.failures)
                throw DbError(c.kind, "x");
        };
        if (c.throws)
            EXPECT_THROW(Retry_On_Busy(step), DbError);
        else
            EXPECT_NO_THROW(Retry_On_Busy(step));
        EXPECT_EQ(calls, c.expectedCalls);
    }
}

TEST_P(DbQueryTest, BindingByNumberAndAlias) {
    TQZRZQQuery q;
    EXPECT_EQ(q.DatabaseNumber(), 0);
    EXPECT_EQ(q.databasename(), "roririro");
    // An unknown number or alias is ignored without an error, so a caller has to read
    // DatabaseNumber() back to see whether the binding took.
    q.setDatabaseNumber(7); // no such database: stays
    EXPECT_EQ(q.DatabaseNumber(), 0);
    q.setDatabasename("roririro7");
    EXPECT_EQ(q.DatabaseNumber(), 0);
    closeDatabase();
    // With the database closed, a new query can still be made and given a text. It reports number
    // -1 and an empty alias, and the error comes at Open.
    TQZRZQQuery unbound;
    EXPECT_EQ(unbound.DatabaseNumber(), -1);
    EXPECT_EQ(unbound.databasename(), "");
    unbound.setSqlText("select 1");
    EXPECT_THROW(unbound.Open(), DbError);
}

TEST_P(DbQueryTest, TableClassReadsAWholeTable) {
    TQZRZQTable t;
    t.TableName = "XQ_BR_PL";
    t.Open();
    EXPECT_EQ(t.RecordCount(), 1);
    EXPECT_GE(t.fieldIndex("B_P_ALARM_DOWN_TONS"), 0);
    // TableName has to be the name of one table: with a second statement behind it, Open throws.
    t.TableName = "XQ_BR_PL; drop table XQ_BR_PL";
    EXPECT_THROW(t.Open(), DbError);
}

TEST(DbLists, FreeListObjectsLastFirst) {
    QStringList order;
    // The destructor writes through log, so log must be set before the object is deleted, and the
    // list it points to must outlive the probes.
    struct Probe : QObject {
        QStringList* log;
        QString name;
        ~Probe() override { *log << name; }
    };
    QList<QObject*> list;
    for (const char* n : {"a", "b", "c"}) {
        auto* p = new Probe;
        p->log = &order;
        p->name = n;
        list << p;
    }
    // Deletes the objects from the last to the first and then empties the list, so no dangling
    // pointers stay in it. The order matters where later objects lean on earlier ones. A null list
    // is accepted and does nothing.
    Free_List_Objects(&list);
    EXPECT_EQ(order, (QStringList{"c", "b", "a"}));
    EXPECT_TRUE(list.isEmpty());
    Free_List_Objects(nullptr);
}

TEST_P(DbQueryTest, CataloguedDateColumnsReadAsDates) {
    // Any table of the schema with a date column: the dataset types it from the catalogue.
    const TableDef* table = nullptr;
    const ColumnDef* date = nullptr;
    // There is no early exit: the !date test keeps the first match. The pointers are used after
    // the loop, so the definitions have to live on outside it.
    for (const TableDef& t : All_Table_Defs())
        for (const ColumnDef& c : t.columns)
            if (!date && c.type == ColType::DateTime && Is_Date_Column(c.name)) {
                table = &t;
                date = &c;
            }
    ASSERT_NE(date, nullptr);
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("select %1 from %2").arg(date->name, table->name));
    q.Open();
    EXPECT_EQ(int(q.fieldDefs()[0].type), int(FieldType::DateTime));
    TQZRZQQuery plain;
    plain.setSqlText("select B_P_NUM from XQ_BR_PL");
    plain.Open();
    EXPECT_EQ(int(plain.fieldDefs()[0].type), int(FieldType::Integer));
    // An alias the catalogue cannot know is typed by the caller.
    TQZRZQQuery alias;
    alias.setSqlText(QStringLiteral("select max(%1) as LAST_AT from %2").arg(date->name, table->name));
    // Given before Open and in another case than the alias in the text; the type still has to
    // reach the LAST_AT field.
    alias.setFieldType("last_at", FieldType::DateTime);
    alias.Open();
    EXPECT_EQ(int(alias.fieldDefs()[0].type), int(FieldType::DateTime));
    // A real column is a number on both kinds, with rows or without (SQLite's driver names its
    // declared type a text), and a text column stays a text.
    for (const bool withRow : {false, true}) {
        // The first round reads the table without this row, so the column type cannot be taken
        // from a value; the second round checks that a real value leads to the same type.
        if (withRow)
            Exec_Sql("insert into XQ_SHIP_DOCK (SHD_PLANT, SHD_NUMBER, SHD_QNT) values (1, 1, 7.5)");
        TQZRZQQuery real;
        real.setSqlText("select SHD_QNT, SHD_ITEM from XQ_SHIP_DOCK");
        real.Open();
        EXPECT_EQ(int(real.fieldDefs()[0].type), int(FieldType::Float)) << withRow;
        EXPECT_EQ(int(real.fieldDefs()[1].type), int(FieldType::String)) << withRow;
    }
}

TEST_P(DbQueryTest, CommandTimeOutStopsALongStatementOnTheServer) {
    if (!isPg())
        GTEST_SKIP() << "SQLite statements are not timed out, only their waits for a lock";
    // The limit of one second goes into the definition first, and the database is opened again
    // afterwards so that the new connection takes it up. The sleep of three seconds is well past
    // it.
    writeDefinition(definitionLines(), "SQL_COMMAND_TIMEOUT=1\n");
    openDatabase(false);
    TQZRZQQuery q;
    q.setSqlText("select pg_sleep(3)");
    EXPECT_THROW(q.Open(), DbError);
    EXPECT_EQ(scalar("select 1").toInt(), 1); // the connection goes on
    // A pooled connection of another thread has the same limit.
    bool stopped = false;
    // The flag needs no lock: the worker writes it, and it is read after join. The DbError has to
    // be caught inside the thread, because an exception leaving a thread's function ends the whole
    // program.
    std::thread worker([&] {
        TQZRZQQuery w;
        w.setSqlText("select pg_sleep(3)");
        try {
            w.Open();
        } catch (const DbError&) {
            stopped = true;
        }
    });
    worker.join();
    EXPECT_TRUE(stopped);
}

// More statements than a connection keeps prepared: the oldest are dropped as new ones come, and every
// run still executes its own text with its own values, whichever statements were dropped around it.
TEST_P(DbQueryTest, ManyStatementsEachRunTheirOwnText) {
    exec("insert into T_VALS (ID, S) values (1, 'one')");
    // Later rounds come back to texts whose statements may have been dropped since, so both reuse
    // and preparing again are covered.
    for (int round = 0; round < 3; ++round) {
        for (int n = 0; n < 150; ++n) {
            // Each text is different; the values are parameters, so every text is kept prepared.
            const QString sql = QStringLiteral("select ID + %1 + :A from T_VALS where ID = :ID").arg(n);
            auto q = Open_Sql(sql, {{"A", round}, {"ID", 1}});
            ASSERT_EQ(q->RecordCount(), 1) << n;
            // The number names its statement and round: statement 149 in round 2 must give 1 + 149
            // + 2 = 152. A mixed-up statement or a value left from an earlier round gives
            // something else.
            ASSERT_EQ(q->Fields(0).AsInteger(), 1 + n + round) << "round " << round << ", statement " << n;
        }
    }
}

// Statements kept on the server (their marks take their type from a column) stay prepared on every kind;
// their values must land and match exactly as the same values written in as literals do.
TEST_P(DbQueryTest, KeptStatementsStoreAndMatchAsLiteralsDo) {
    const QString insert = QStringLiteral("insert into T_VALS (ID, S, F, D) values (:ID, :S, :F, :D)");
    // The values are ones that easily change on the way: 0.1 + 0.2 needs 17 digits to survive as
    // text, 1e-7 tends to be written with an exponent, and there are also a quote, trailing
    // blanks, Hebrew letters, NULLs and a whole number for a double column.
    struct Case {
        QVariant s, f;
    } cases[] = {
        {QStringLiteral("it's"), 0.1 + 0.2},    {QStringLiteral("ab  "), 46000.123456789},
        {QStringLiteral("\u05d0\u05d1"), -2.5}, {QVariant(), 1e-7},
        {QStringLiteral("x"), QVariant()},      {QStringLiteral("7"), 7},
    };
    int id = 0;
    for (const Case& c : cases) {
        // Braced lists are evaluated from left to right, so D gets the ID just counted up. Odd IDs
        // are written by Exec_Sql and even ones by Exec_Kept_Sql, which makes rows id - 1 and id a
        // pair to compare.
        Exec_Sql(insert, {{"ID", ++id}, {"S", c.s}, {"F", c.f}, {"D", id}});
        Exec_Kept_Sql(insert, {{"ID", ++id}, {"S", c.s}, {"F", c.f}, {"D", id}});
        SCOPED_TRACE(id);
        EXPECT_EQ(read("S", id - 1), read("S", id));
        EXPECT_EQ(read("F", id - 1), read("F", id));
        // A guard comparing the stored double with the value as read finds the row again.
        for (int row : {id - 1, id}) {
            const double f = read("F", row).toDouble();
            // A NULL F reads as 0.0 in f, and coalesce turns it into 0 in the condition, so those
            // rows are found as well. If the double lost a digit on either way, the guard would
            // miss and the count would be 0.
            EXPECT_EQ(Exec_Kept_Sql("update T_VALS set D = :NEW where ID = :ID and coalesce(F, 0) = :G",
                                    {{"NEW", -row}, {"ID", row}, {"G", f}}),
                      1);
        }
    }
    // Six cases with two rows each make 12, so the guarded update must have reached all of them.
    EXPECT_EQ(scalar("select count(*) from T_VALS where D = -ID").toInt(), id);

    // Rolled back, run again, read inside and outside a transaction: the kept statement still runs.
    auto select = [](int row) {
        return Open_Kept_Sql(QStringLiteral("select S from T_VALS where ID = :ID"), {{"ID", row}})
            ->Fields(0)
            .AsString();
    };
    {
        // There is no commit in this block, so the change to "gone" is rolled back and row 1 reads
        // "it's" again below.
        DbTransaction t;
        Exec_Kept_Sql("update T_VALS set S = :S where ID = :ID", {{"S", "gone"}, {"ID", 1}});
        EXPECT_EQ(select(1), "gone");
    }
    EXPECT_EQ(select(1), "it's");
    EXPECT_EQ(select(3), "ab");

    if (isPg()) {
        // The server holds each typed statement once, however often it ran; the others not at all.
        auto held = [this](const char* like) {
            // pg_prepared_statements lists just the statements of the session that asks, so scalar
            // has to run on the same connection as the kept statements for these counts to mean
            // anything.
            return scalar(
                       QStringLiteral("select count(*) from pg_prepared_statements where statement like '%1'")
                           .arg(QString::fromLatin1(like)))
                .toInt();
        };
        // The update ran 12 times but is held once. The server's text shows $1 where the query's
        // text had a named parameter.
        EXPECT_EQ(held("%update T_VALS set D = $1%"), 1);
        EXPECT_EQ(held("%select S from T_VALS where ID = $1%"), 1);
        EXPECT_EQ(held("%insert into T_VALS%"), 1);
        EXPECT_EQ(held("%select count(*) from T_VALS%"), 0);
    }
}
