// Named SQL texts and date texts against real databases of both kinds.

#include "core/db/sql_text.h"
#include "core/runtime/small_calcs.h"
#include "core/types/date_routines.h"

#include "core/access/row_security.h"
#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/sql_db_texts.h"
#include "core/runtime/app_context.h"
#include "testsupport/db_test.h"

#include <QFile>

class SqlDbTexts : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        clock->set(QDateTime(QDate(2024, 1, 10), QTime(14, 5, 9))); // a Wednesday
    }

    QList<int> ids(const QString& sql) {
        TQZRZQQuery q;
        q.setSqlText(sql);
        q.Open();
        QList<int> out;
        for (q.First(); !q.Eof(); q.Next())
            out << int(q.Fields(0).AsInteger());
        return out;
    }

    static QList<SqlTrnEntry> shippedEntries(DbKind kind) {
        QFile f(shippedSqlTrnFile(kind));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
        return Parse_Sql_Trn_Text(QString::fromUtf8(f.readAll()));
    }
};
SOVRANE_DB_TEST(SqlDbTexts);

TEST_P(SqlDbTexts, EveryShippedTextRunsOnItsKind) {
    // How each shipped text is tried: sample values and the statement around it. A text added to the
    // files without a line here fails the test, so none ships untried.
    struct Trial {
        const char* name;
        QVariantList values;
        const char* statement; // %1 is the filled text
    } trials[] = {
        {"DATE", {}, "select count(*) from XQDATABASES where DB_ID < %1"},
        {"INSTR", {"DB_INI_FILE", "'abc'", 1}, "select %1 from XQDATABASES"},
        {"INSTR_CASE", {"DB_INI_FILE", "'abc'", 1}, "select %1 from XQDATABASES"},
        {"DB_LOG_SIZE", {}, "%1"},
        {"Frm_item_groups_u_1", {-1}, "%1"},
        {"Frm_Select_item_u_1", {"DESCRIPTION"}, "%1"},
        {"Frm_Select_item_u_2", {-1}, "%1"},
        {"STOCK_FUNCTIONSU_SDQ_TO_STOCK_TRAN",
         {0, 7, 0, 999999},
         "%1 and SHD_DATE >= 0 and SHD_DATE < 1 and SDQ_RAW_MAT = 3 group by SDQ_SILO_CODE , SDQ_RAW_MAT"},
        // Contracts list and lines
        {"Frm_Xq_Contracts_1", {0, 1999999999}, "%1"},
        {"Frm_Xq_Contracts_2", {1, 0}, "%1"},
        // A statement's texts end in a comparison that the start date completes.
        {"FRM_FINANCE_1", {5001}, "%1 0"},
        {"FRM_FINANCE_2", {5001}, "%1 0"},
        {"FRM_FINANCE_3", {5001}, "%1 0"},
        {"FRM_FINANCE_4", {5001}, "%1 0"},
        // Invoice printing: type, branch and number.
        {"frm_Rep_Manage_001", {1, 1, 100}, "%1"},
        // A charge order's receipt lines: the receipt's conditions follow.
        {"Frm_msv_cr_u_1", {}, "%1 and RCTL_TYPE = 1 and RCTL_BRANCH_NO = 1 and RCTL_NO = 1"},
        // Currency rates: the latest, a day's (a date of the database) and a currency's.
        {"Frm_Tran_item_code1", {}, "%1"},
        {"Frm_Set_Rates1", {46000}, "%1"},
        {"Frm_Set_Rates2", {2}, "%1"},
        // The cash closing view's balances of a branch.
        {"Cash_Closing_View_1", {0, 11}, "%1"},
    };
    QStringList tried;
    for (const Trial& t : trials) {
        const QString name = QString::fromLatin1(t.name);
        const QString text = name == QLatin1String("DATE") ? Sql_Date(0, Now()) : Sql_Trn(name, t.values);
        ASSERT_FALSE(text.isEmpty()) << t.name;
        exec("delete from XQDATABASES");
        TQZRZQQuery q;
        q.setSqlText(QString::fromLatin1(t.statement).arg(text));
        // A text carrying the row-security marker runs as its screen runs it, the marker replaced.
        Apply_Row_Security(q);
        EXPECT_NO_THROW(q.Open()) << q.sqlText().toStdString();
        tried << name.toUpper();
    }
    for (const SqlTrnEntry& e : shippedEntries(kind()))
        EXPECT_TRUE(tried.contains(e.name.toUpper()))
            << "no trial for the shipped text " << e.name.toStdString();
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
}

TEST_P(SqlDbTexts, InstrFindsTheTextWithoutCaseFromAPosition) {
    exec("create table T_NAMES (ID integer, NAME varchar(20))");
    exec("insert into T_NAMES values (1, 'Abcabc')");
    exec("insert into T_NAMES values (2, 'xyz')");
    exec("insert into T_NAMES values (3, null)");
    struct Case {
        const char* what;
        const char* from;
        int start;
        const char* cond;
        QList<int> expected;
    } cases[] = {
        {"'bc'", "NAME", 1, " = 2", {1}},       {"'BC'", "NAME", 3, " = 5", {1}},
        {"'ab'", "NAME", 1, " = 1", {1}},       {"'q'", "NAME", 1, " > 0", {}},
        {"'Z'", "UPPER(NAME)", 1, " > 0", {2}}, {"'xyz'", "NAME", 2, " > 0", {}},
    };
    for (const Case& c : cases) {
        const QString cond = Sql_Trn(QStringLiteral("INSTR"), {c.from, c.what, c.start}) + c.cond;
        EXPECT_EQ(ids("select ID from T_NAMES where " + cond + " order by ID"), c.expected)
            << cond.toStdString();
    }
    // With regard to case, also in a column that compares without it (the shipped text columns).
    exec("insert into XQ_ITEMS (ITEM_CODE, DESCRIPTION) values ('1', 'Abcabc')");
    const Case withCase[] = {
        {"'bc'", "NAME", 1, " = 2", {1}},         {"'BC'", "NAME", 1, " > 0", {}},
        {"'Ab'", "NAME", 1, " = 1", {1}},         {"'ab'", "NAME", 1, " = 1", {}},
        {"'ab'", "NAME", 2, " = 4", {1}},         {"'Z'", "UPPER(NAME)", 1, " > 0", {2}},
        {"'Abc'", "DESCRIPTION", 1, " = 1", {1}}, {"'ABC'", "DESCRIPTION", 1, " > 0", {}},
    };
    for (const Case& c : withCase) {
        const QString cond = Sql_Trn(QStringLiteral("INSTR_CASE"), {c.from, c.what, c.start}) + c.cond;
        const QString table = QString(c.from) == "DESCRIPTION"
                                  ? QStringLiteral("select 1 as ID from XQ_ITEMS where ")
                                  : QStringLiteral("select ID from T_NAMES where ");
        EXPECT_EQ(ids(table + cond + " order by ID"), c.expected) << cond.toStdString();
    }
}

TEST_P(SqlDbTexts, DayWindowSelectsTheSameRowsOnEveryKind) {
    exec("create table T_DAYS (ID integer, D double precision)");
    const QDate day(2024, 1, 10);
    struct Row {
        int id;
        DateTime at;
    } rows[] = {
        {1, DateTime::fromDateAndTime(day.addDays(-1), QTime(23, 59, 59, 999))},
        {2, DateTime::fromDate(day)},
        {3, DateTime::fromDateAndTime(day, QTime(12, 0))},
        {4, DateTime::fromDateAndTime(day, QTime(23, 59, 59, 136))}, // the end-of moment itself
        {5, DateTime::fromDateAndTime(day, QTime(23, 59, 59, 500))}, // after it
        {6, DateTime::fromDate(day.addDays(1))},
        {7, End_Of_Day(DateTime::fromDate(day))}, // computed, not encoded
    };
    for (const Row& r : rows) {
        TQZRZQQuery q;
        q.setSqlText("insert into T_DAYS (ID, D) values (:id, :d)");
        q.ParamByName("id").setAsInteger(r.id);
        q.ParamByName("d").setAsDateTime(r.at);
        q.ExecSQL();
    }
    const DateTime d = DateTime::fromDate(day);
    const QString window = "select ID from T_DAYS where D >= " + Sql_Date(0, Begin_Of_Day(d)) +
                           " and D <= " + Sql_Date(0, End_Of_Day(d)) + " order by ID";
    EXPECT_EQ(ids(window), (QList<int>{2, 3, 4, 7})) << window.toStdString();
    // The same window through the macros, as definitions write it.
    EXPECT_EQ(ids(Expand_Sql_Macros("select ID from T_DAYS where D >= [%BOD] and D <= [%eod] order by ID")),
              (QList<int>{2, 3, 4, 7}));
    EXPECT_EQ(ids("select ID from T_DAYS where D = " + Sql_Date(0, rows[2].at)), QList<int>{3});
}

// A date before 1899-12-30 is a negative day number; written after a minus it must stay a number,
// not open a "--" comment that swallows the rest of the statement.
TEST_P(SqlDbTexts, ADateBeforeTheDayNumbersStartIsWrittenAsANumber) {
    const struct {
        DateTime date;
        double days;
    } cases[] = {{DateTime::encode(1899, 12, 29), -1}, {DateTime::encode(1800, 1, 1), -36522}};
    for (const auto& c : cases) {
        const QString date = Sql_Date(0, c.date);
        EXPECT_DOUBLE_EQ(scalar("select 10 -" + date + " as V").toDouble(), 10 - c.days)
            << date.toStdString();
    }
}

TEST_P(SqlDbTexts, RoutingByDatabaseNumber) {
    const QString otherTrn =
        writeFile("sql/other.trn", "DATE==D([&7]);\nPICK==select [%BOD] [&0];\n"); // its own date form
    const QString otherDef = writeFile("db/other.udl", definitionLines().join('\n').toUtf8() + "\n");
    exec("insert into XQDATABASES (DB_ID, DB_ACTIVE, DB_INI_FILE, DB_TRN_FILE) values (3, 'T', '" + otherDef +
         "', '" + otherTrn + "')");
    openDatabase(false);
    ASSERT_TRUE(db->Connections_are_open) << sink->messages.join("|").toStdString();
    const DateTime d = DateTime::encode(2024, 1, 10, 12);
    EXPECT_EQ(Sql_Date(0, d), "45301.5");
    EXPECT_EQ(Sql_Date(3, d), "D(45301)");
    EXPECT_EQ(Sql_Date(9, d), "");
    // Macros are always written for the main database.
    EXPECT_EQ(Sql_Trn("pick", {7}, 3), "select 45301 7");
    EXPECT_EQ(Sql_Trn("pick", {7}, 0), "");
    EXPECT_EQ(Sql_Trn("INSTR", {"A", "'b'", 1}, 3), "");
    EXPECT_EQ(db->Trn_Sql_float(3, 2.5), "2.5");
    EXPECT_THROW(Sql_Trn("pick", {}, 3), SqlPlaceholderError);
}

TEST_P(SqlDbTexts, MissingTranslationFileLeavesNoNamedTexts) {
    writeDefinition(definitionLines(), "db_Sql_Trn=" + path("nowhere.trn").toUtf8() + "\n");
    sink->messages.clear();
    openDatabase(false);
    EXPECT_TRUE(db->Connections_are_open);
    ASSERT_EQ(sink->messages, QStringList{"Sql Tran file not found : " + path("nowhere.trn")});
    EXPECT_EQ(Sql_Date(0, Now()), "");
    EXPECT_EQ(Sql_Trn("INSTR", {"A", "'b'", 1}), "");
}
