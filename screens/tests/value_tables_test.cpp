// Value lines, stored SQL texts, the value and kind data modules and the description lookups.
#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/values/packed_record.h"
#include "core/values/value_readers.h"
#include "screens/data/data_modules.h"
#include "screens/data/value_tables.h"
#include "testsupport/db_test.h"

namespace value_tables_test {

// Reads the lines straight from the table with a query of its own, so the tests compare what was
// stored and not what a data module holds. A line comes out as "2|Second|BBB", sorted by LINEID,
// so the expected lists do not depend on the order of the inserts.
QStringList valueLines(int table) {
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(
        QStringLiteral("select LINEID, DESCRIPTION, DATA from XQVALUES where TABLEID = %1 order by LINEID")
            .arg(table));
    q.Open();
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next())
        rows << QString::number(q.Fields(0).AsInteger()) + "|" + q.Fields(1).AsString() + "|" +
                    q.Fields(2).AsString();
    return rows;
}

// Takes the place of a combo box. Both lists grow by one in addItem and are emptied together, so
// items[i] and codes[i] belong to the same entry.
struct ComboLists : CodeCombo {
    QStringList items, codes;
    void clearItems() override {
        items.clear();
        codes.clear();
    }
    void addItem(const QString& d, const QString& c) override {
        items << d;
        codes << c;
    }
};

// Stores an SQL text as the value lines of a user table of the SQL kind.
void storeSql(int tableId, const QString& sql) {
    // The ASSERT leaves only this helper: a text that cannot be split marks the test as failed,
    // but the calling test goes on without the stored lines.
    QStringList datas;
    ASSERT_TRUE(Split_Sql_To_Stored_Lines(sql, datas));
    // Line numbers start at 1 and follow the order of the pieces, since the text is put together
    // again from these lines.
    for (int i = 0; i < datas.size(); ++i)
        Insert_Values_Line(tableId, {QString::number(i + 1), ""}, datas[i]);
}

// A user logged in to Dravik as the login leaves the state.
void loggedIn(int userId, const QStringList& groups, const QList<SecurityProfileEntry>& profiles = {}) {
    // Besides the program only these three login fields are overwritten, so the tests call
    // restartProcessState() before changing the user. A test that wants another program sets it
    // after this call.
    appContext().program = ProgramKind::Dravik;
    LoginState& s = appContext().login;
    s.userId = userId;
    s.groups = groups;
    s.profiles = profiles;
}

class ValueTables : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Stored SQL texts and refusals are kept for the run, so each test has to begin like a
        // newly started program.
        restartProcessState();
    }
    void TearDown() override { DbTest::TearDown(); }
};

TEST_P(ValueTables, InsertUpdateDeleteLines) {
    Insert_Values_Line(9100, {"1", "First"}, "AAA");
    // The blank before the 2 does not matter: the line is stored as number 2.
    Insert_Values_Line(9100, {" 2", "Second"}, "BBB");
    EXPECT_EQ(valueLines(9100), (QStringList{"1|First|AAA", "2|Second|BBB"}));

    // The line is found by its present number, 2, and the first text of the list gives the new
    // one, 5.
    Update_Values_Line(9100, 2, {"5", "Fifth"}, "CCC", "BBB"); // the line number may change
    EXPECT_EQ(valueLines(9100), (QStringList{"1|First|AAA", "5|Fifth|CCC"}));

    // A line number is a number: nothing typed into it reaches the statement.
    EXPECT_THROW(Update_Values_Line(9100, 5, {"5, DESCRIPTION = 'x'", "Fifth"}, "DDD"),
                 std::invalid_argument);
    EXPECT_THROW(Insert_Values_Line(9100, {"abc", "Bad"}, "EEE"), std::invalid_argument);
    // Both refusals must come before a row is touched, so the lines are as they were.
    EXPECT_EQ(valueLines(9100), (QStringList{"1|First|AAA", "5|Fifth|CCC"}));

    // Texts with apostrophes go in as they are.
    Update_Values_Line(9100, 1, {"1", "O'Brien's"}, "it's");
    Delete_Values_Line(9100, 5);
    EXPECT_EQ(valueLines(9100), (QStringList{"1|O'Brien's|it's"}));
}

TEST_P(ValueTables, StoredSqlLoadsJoinedAndCached) {
    QString sql = "select LINEID, DESCRIPTION from XQVALUES where TABLEID = 3230";
    // The text starts with 61 characters and each round adds 43, so thirteen rounds end at 620,
    // the first length not below 600. The condition excludes no line, so the text grows while the
    // result stays the seven lines of table 3230.
    while (sql.size() < 600)
        sql += " and DESCRIPTION <> 'no such status at all'";
    QStringList datas;
    ASSERT_TRUE(Split_Sql_To_Stored_Lines(sql, datas));
    // With more than two pieces a middle line has to be joined too, not just a first and a last
    // one.
    ASSERT_GT(datas.size(), 2);
    exec("insert into XQTBLDEF (TABLEID, TABLETYPE, KINDID, TABLEDESCRIPTION) values (9200, 'SQL Table', 0, "
         "'S')");
    for (int i = 0; i < datas.size(); ++i)
        Insert_Values_Line(9200, {QString::number(i + 1), ""}, datas[i]);

    TQZRZQQuery q;
    ASSERT_TRUE(Load_Tbl_Sql_To_Qry(9200, q));
    // Whitespace is levelled on both sides, so the check does not depend on what separates the
    // joined pieces.
    EXPECT_EQ(q.sqlText().simplified(), sql.simplified());
    // The KINDID of an SQL table serves as its database number: 0 here, 3 in
    // StoredSqlNeedsTheViewGroup.
    EXPECT_EQ(q.DatabaseNumber(), 0);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 7);

    // Cached for the run: a changed text is seen after a restart only.
    exec("delete from XQVALUES where TABLEID = 9200");
    TQZRZQQuery again;
    // The lines are gone from the database by now, so this success and the equal text can only
    // come from the cache.
    EXPECT_TRUE(Load_Tbl_Sql_To_Qry(9200, again));
    EXPECT_EQ(again.sqlText(), q.sqlText());
}

TEST_P(ValueTables, ShortStoredSqlGivesNothing) {
    exec("insert into XQTBLDEF (TABLEID, TABLETYPE, KINDID) values (9201, 'SQL Table', 0)");
    Insert_Values_Line(9201, {"1", ""}, "sel **select * from X");
    TQZRZQQuery q;
    // The text set beforehand shows that a failed load empties the query instead of leaving an old
    // statement in it.
    q.setSqlText("select 1");
    EXPECT_FALSE(Load_Tbl_Sql_To_Qry(9201, q));
    EXPECT_TRUE(q.sqlText().trimmed().isEmpty());
    EXPECT_FALSE(Load_Tbl_Sql_To_Qry(9299, q)); // no lines at all
}

TEST_P(ValueTables, FilterQueriesReopensOnlyWhatChanged) {
    TDm_Values values;
    values.Filter_Queries(3230);
    EXPECT_EQ(values.QryValues->RecordCount(), 7);
    EXPECT_EQ(values.QryTblDef->FieldByName("TABLEID").AsInteger(), 3230);
    // The counter belongs to the class and not to one query, so only the difference around the
    // call tells what the module ran.
    const qint64 before = TQZRZQQuery::statementCount();
    values.Filter_Queries(3230);
    EXPECT_EQ(TQZRZQQuery::statementCount() - before, 1); // the input definitions only

    values.Filter_Queries(4242); // no such table
    EXPECT_TRUE(values.QryValues->IsEmpty());
    EXPECT_TRUE(values.QryTblDef->IsEmpty());
    EXPECT_TRUE(values.QryObjDef->Active());
    EXPECT_TRUE(values.FindValuesRecordBySql(3230, 6, "ignored", "ignored"));
    EXPECT_FALSE(values.FindValuesRecordBySql(3230, 66, "", ""));
}

TEST_P(ValueTables, CalculatedFieldsDecodeThePackedRecord) {
    // A kind with a date, a check box, two choices and a value code.
    exec("insert into XQKNFLDDEF (KINDID, FIELDID, FIELDNAME, FIELDTYPEID, XQDATA_FROM, XQDATA_SIZE, "
         "SELECTID, "
         "TRUEVALUE, FALSEVALUE, GRIDP) values (9300, 1, 'DAY', 3, 1, 6, 0, '', '', 1)");
    exec("insert into XQKNFLDDEF (KINDID, FIELDID, FIELDNAME, FIELDTYPEID, XQDATA_FROM, XQDATA_SIZE, "
         "SELECTID, "
         "TRUEVALUE, FALSEVALUE, GRIDP) values (9300, 2, 'CHK', 9, 7, 1, 0, '', '', 2)");
    exec("insert into XQKNFLDDEF (KINDID, FIELDID, FIELDNAME, FIELDTYPEID, XQDATA_FROM, XQDATA_SIZE, "
         "SELECTID, "
         "TRUEVALUE, FALSEVALUE, GRIDP) values (9300, 3, 'WAY', 13, 8, 1, 0, 'Pump', 'Chute', 3)");
    exec("insert into XQKNFLDDEF (KINDID, FIELDID, FIELDNAME, FIELDTYPEID, XQDATA_FROM, XQDATA_SIZE, "
         "SELECTID, "
         "TRUEVALUE, FALSEVALUE, GRIDP) values (9300, 4, 'STAT', 7, 9, 3, 3230, '', '', 4)");
    // Positions count from 1: here 1 to 6 hold "45000 " for DAY, 7 holds T for CHK, 8 holds T for
    // WAY and 9 to 11 hold "6  " for STAT. Day 45000 counted from 30/12/1899 is 15/03/2023.
    Insert_Values_Line(9301, {"1", "a"}, "45000 TT6  ");
    Insert_Values_Line(9301, {"2", "b"}, "      tF   ");
    // The F stands at position 7, so it belongs to CHK. Position 8 is blank, which WAY shows as
    // its false text, just like an F.
    Insert_Values_Line(9301, {"3", "c"}, "junk  F    ");
    // Only position 1 exists. DAY reads 4 as four days after 30/12/1899, and CHK and WAY lie past
    // the end and count as not true.
    Insert_Values_Line(9301, {"4", "d"}, "4"); // shorter than most fields

    Tdm_Kind kind;
    Set_dm_Kind(&kind);
    TDm_Values values;
    // The field definitions have to be there before the values are read, as the calculated fields
    // are cut from DATA by them. The test makes no definition for table 9301; the layout comes
    // from this kind module.
    kind.ExecQryKind(9300);
    // SELECT_STAT is not defined in the kind: the prefix before the field name STAT asks for the
    // description of its code. The fields are added before ExecQryValues fills the query.
    for (const char* f : {"DAY", "CHK", "WAY", "STAT", "SELECT_STAT"})
        values.QryValues->addCalcField(f, FieldType::String, 50);
    values.ExecQryValues(9301);
    struct Row {
        const char *day, *chk, *way, *desc;
    } rows[] = {
        {"15/03/2023", "X", "Pump", "Back at plant"},
        {"", "", "Chute", "Loading at plant"},     // "t" is not "T"; a blanks-only code reads as line 0
        {"junk", "", "Chute", "Loading at plant"}, // a day that is not a number shows as it is
        {"03/01/1900", "", "Chute", ""},           // short record: the code is empty
    };
    int r = 0;
    for (values.QryValues->First(); !values.QryValues->Eof(); values.QryValues->Next(), ++r) {
        // Keeps the index inside rows if the query gives more than four lines; the check after the
        // loop catches fewer.
        ASSERT_LT(r, 4);
        const Row& row = rows[r];
        EXPECT_EQ(values.QryValues->FieldByName("DAY").AsString(), row.day) << r;
        EXPECT_EQ(values.QryValues->FieldByName("CHK").AsString(), row.chk) << r;
        EXPECT_EQ(values.QryValues->FieldByName("WAY").AsString(), row.way) << r;
        EXPECT_EQ(values.QryValues->FieldByName("SELECT_STAT").AsString(), row.desc) << r;
    }
    EXPECT_EQ(r, 4);
    // The global pointer refers to a local of this test, so it is taken back before kind goes out
    // of scope.
    Set_dm_Kind(nullptr);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

TEST_P(ValueTables, Lookups) {
    EXPECT_EQ(Get_Value_Description(3230, 3), "Pouring");
    EXPECT_EQ(Get_Value_Description(3230, 33), "");

    const QString sql = "select LINEID, DESCRIPTION from XQVALUES where TABLEID = 3214";
    // Trailing blanks, such as a code cut from a fixed-width record has, do not hinder the match.
    EXPECT_EQ(Get_Lookup_By_Filter(sql, "LINEID", "DESCRIPTION", "1  "), "Concrete pump");
    EXPECT_EQ(Get_Lookup_By_Filter(sql, "DESCRIPTION", "LINEID", "Conveyor belt"), "3");
    EXPECT_EQ(Get_Lookup_By_Filter(sql, "LINEID", "DESCRIPTION", ""), "");

    const QString byDesc = "select LINEID from XQVALUES where TABLEID = 3214 and DESCRIPTION = ";
    // The last argument tells how the value is appended: true as a quoted text, false as a bare
    // number. The stored text therefore ends right before its value.
    EXPECT_EQ(Get_Lookup_By_Sql(byDesc, "LINEID", "Concrete pump", true), "1");
    EXPECT_EQ(Get_Lookup_By_Sql(byDesc, "LINEID", "x' or 'a'='a", true), ""); // stays a text
    EXPECT_TRUE(sink->messages.isEmpty());
    const QString byLine = "select DESCRIPTION from XQVALUES where TABLEID = 3214 and LINEID = ";
    EXPECT_EQ(Get_Lookup_By_Sql(byLine, "DESCRIPTION", "2", false), "Crane and bucket");
    // Appended as it is, this value would match every line of the table. It is refused as not
    // being a number, and the message shows the text without the value.
    EXPECT_EQ(Get_Lookup_By_Sql(byLine, "DESCRIPTION", "2 or 1=1", false), "");
    EXPECT_EQ(sink->messages, QStringList{"InvalID Sql Operations :" + byLine});

    ComboLists combo;
    // Were the lists not emptied before the filling, items.first() would be "stale" and not
    // "Active".
    combo.items << "stale";
    Fill_Combo_From_Values(3005, combo);
    EXPECT_EQ(combo.codes, (QStringList{"0", "1", "2", "3"}));
    EXPECT_EQ(combo.items.first(), "Active");
    Fill_Combo_From_Values(4242, combo);
    EXPECT_TRUE(combo.items.isEmpty());
    EXPECT_TRUE(combo.codes.isEmpty());
    Fill_Combo_From_Sql(0, "select LINEID, DESCRIPTION from XQVALUES where TABLEID = 3214 order by LINEID",
                        "LINEID", combo, "DESCRIPTION");
    EXPECT_EQ(combo.codes.size(), combo.items.size());
    // The codes start at 0, so code 2 has index 2. value() gives an empty string past the end, so
    // a list that is too short fails the check instead of reading outside it.
    EXPECT_EQ(combo.codes.value(2), "2");
}

TEST_P(ValueTables, LookupSqlOfAnEntryIsFilledWithNothing) {
    KindFieldDef def;
    def.FIELDNAME = "PUMP";
    def.FIELDTYPEID = FieldTypeCode::CodeLookup;
    def.LOOKUP_SQL_1 =
        "select LINEID, DESCRIPTION from XQVALUES where TABLEID = 3214[&0] and DESCRIPTION <> \"x\"";
    def.LOOKUP_SQL_2 = "where LINEID = [&1]";
    const auto info = Info_From_Field_Def(def);
    // [&0] becomes nothing and the double quotes become single ones, since SQL takes "x" for a
    // column name and 'x' for a text.
    EXPECT_EQ(info->LookupSql1,
              "select LINEID, DESCRIPTION from XQVALUES where TABLEID = 3214 and DESCRIPTION <> 'x'");
    EXPECT_EQ(info->Loc_sql, "where LINEID = [&1]"); // the locate SQL is used as stored

    // The lookup by SQL normalises a stored text the same way before the code is appended.
    const QString stored =
        "select DESCRIPTION from XQVALUES where TABLEID = 3214[&0] and DESCRIPTION <> ?none? "
        "and LINEID = ";
    // The statement can run only when [&0] is gone and ?none? has become a quoted text; the 2 then
    // completes it.
    EXPECT_EQ(Get_Lookup_By_Sql(stored, "DESCRIPTION", "2", false), "Crane and bucket");
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

TEST_P(ValueTables, StoredSqlNeedsTheViewGroup) {
    exec("insert into XQTBLDEF (TABLEID, TABLETYPE, KINDID, TABLEDESCRIPTION, TBD_RT_VIEW_GRP) values "
         "(9202, 'SQL Table', 3, 'Guarded', 5)");
    exec("insert into XQTBLDEF (TABLEID, TABLETYPE, KINDID, TABLEDESCRIPTION, TBD_RT_VIEW_GRP) values "
         "(9203, 'SQL Table', 3, 'Open', 0)");
    const QString sql = "select LINEID from XQVALUES where TABLEID = 3214";
    storeSql(9202, sql);
    storeSql(9203, sql);

    // The group is asked for only when the program is Dravik, a user is logged in and the table
    // names a group other than 0; the last three cases take away one of these each. Groups are
    // compared whole, so "50" does not stand for 5.
    struct Case {
        const char* what;
        ProgramKind program;
        int userId;
        QStringList groups;
        int table;
        bool allowed;
    } cases[] = {
        {"in the view group", ProgramKind::Dravik, 7, {"4", "5"}, 9202, true},
        {"outside the view group", ProgramKind::Dravik, 7, {"4", "50"}, 9202, false},
        {"table without a view group", ProgramKind::Dravik, 7, {}, 9203, true},
        {"nobody logged in", ProgramKind::Dravik, 0, {}, 9202, true},
        {"the plant server", ProgramKind::Pellux, 7, {}, 9202, true},
    };
    for (const Case& c : cases) {
        // Without the restart the first answer for table 9202 would be kept for the cases after
        // it.
        restartProcessState();
        loggedIn(c.userId, c.groups);
        // Has to follow loggedIn(), which sets Dravik.
        appContext().program = c.program;
        TQZRZQQuery q;
        EXPECT_EQ(Load_Tbl_Sql_To_Qry(c.table, q), c.allowed) << c.what;
        // A refused table gets an entry as well, but with database number 0 instead of the 3 from
        // its definition.
        const TTbl_Sql_Info_Obj* entry = Tbl_Sql_Info(c.table);
        ASSERT_NE(entry, nullptr) << c.what;
        EXPECT_EQ(entry->Db_Id, c.allowed ? 3 : 0) << c.what;
        EXPECT_EQ(q.sqlText().simplified(), c.allowed ? sql : QString()) << c.what;
    }

    // Refused once, refused for the rest of the run, even when the group is granted meanwhile.
    restartProcessState();
    loggedIn(7, {"4"});
    TQZRZQQuery q;
    EXPECT_FALSE(Load_Tbl_Sql_To_Qry(9202, q));
    appContext().login.groups << "5";
    EXPECT_FALSE(Load_Tbl_Sql_To_Qry(9202, q));
}

TEST_P(ValueTables, StoredSqlGetsRowSecurityAndMacros) {
    exec("insert into XQTBLDEF (TABLEID, TABLETYPE, KINDID, TABLEDESCRIPTION) values (9204, 'SQL Table', 0, "
         "'S')");
    // Pouring methods 0 to 4; [%USER] leaves out the line of the user's number.
    storeSql(9204, "select LINEID from XQVALUES where TABLEID = 3214 and [$SECURITY=1,FLD=LINEID] "
                   "and LINEID <> [%USER] order by LINEID");
    using Profiles = QList<SecurityProfileEntry>;
    struct Case {
        const char* what;
        Profiles profiles;
        QList<qint64> lines;
        int defaultValue;
        bool defaultSet;
    } cases[] = {
        {"no entry for the profile", Profiles{{"2", "*", {"0"}}}, {0, 1, 3, 4}, 0, false},
        {"codes with a default", Profiles{{"1", "1", {"0", "1", "2"}}}, {0, 1}, 1, true},
        {"codes without a default", Profiles{{"1", "*", {"3"}}}, {3}, 0, false},
        {"no codes at all", Profiles{{"1", "*", {}}}, {}, 0, false},
    };
    for (const Case& c : cases) {
        restartProcessState();
        loggedIn(2, {}, c.profiles);
        TQZRZQQuery q;
        ASSERT_TRUE(Load_Tbl_Sql_To_Qry(9204, q)) << c.what;
        // A bracket left in the text would be a macro that was not filled in.
        EXPECT_FALSE(q.sqlText().contains('[')) << q.sqlText().toStdString();
        q.Open();
        QList<qint64> lines;
        for (q.First(); !q.Eof(); q.Next())
            lines << q.Fields(0).AsInteger();
        EXPECT_EQ(lines, c.lines) << c.what;
        EXPECT_EQ(q.Security_default_value, c.defaultValue) << c.what;
        EXPECT_EQ(q.security_default_value_is_set, c.defaultSet) << c.what;
    }
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();

    // A default that is no number stops the loading with the two error lines.
    restartProcessState();
    loggedIn(2, {}, Profiles{{"1", "abc", {"1"}}});
    TQZRZQQuery q;
    // The first error line names the query by its object name, so it gets one here.
    q.setObjectName("QryList");
    EXPECT_FALSE(Load_Tbl_Sql_To_Qry(9204, q));
    ASSERT_EQ(sink->messages.size(), 2);
    EXPECT_TRUE(sink->messages[0].startsWith("error:QryList: select LINEID from XQVALUES"));
    EXPECT_TRUE(sink->messages[1].contains("[$SECURITY=1,FLD=LINEID]"));
}

SOVRANE_DB_TEST(ValueTables);

} // namespace value_tables_test
