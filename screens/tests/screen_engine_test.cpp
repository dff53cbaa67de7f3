// The screen engine over user tables defined only by rows: the SQL builder and its registry, the
// conditions it adds, the parameters taken from a row, the grid built from a kind with its columns,
// titles, widths, lookups and detail controls, and what bad definitions do.

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/db/sql_db_texts.h"
#include "core/forms/db_lookup_combo.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/values/packed_record.h"
#include "screens/data/data_modules.h"
#include "screens/data/value_tables.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/query/field_params.h"
#include "screens/query/screen_registry.h"
#include "screens/query/table_sql.h"
#include "screens/tests/screen_fixture.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QHeaderView>
#include <QTableView>

namespace screen_engine_test {

// Every TEST_P below names this suite, so it has to be declared ahead of them. The one plain TEST
// uses a suite name of its own, ScreenSql, because it only compares strings and needs no tables.
SOVRANE_DB_TEST(ScreenEngine);

// A query's Tag is its number in the registry, and 0 means it is not registered. Building on a
// query that already has a number keeps that number, while a different query on the same table
// gets the next one, so one table can have several entries at once.
TEST_P(ScreenEngine, RegistryRegistersFindsAndReleasesScreenQueries) {
    itemTables();
    defineTable(kTable, "select * from T_ITEMS");
    TQZRZQQuery a, b;
    QVariantList none;
    ASSERT_TRUE(BuildSqlTable(a, kTable, false, "", none));
    // The second build replaces the statement of the first. The stored text has no where, so the
    // condition's AND turns into where ID=2, and that is why the later Open finds only Gravel.
    ASSERT_TRUE(BuildSqlTable(a, kTable, false, " AND ID=2", none)); // registered once
    EXPECT_EQ(a.Tag, 1);
    ASSERT_TRUE(BuildSqlTable(b, kTable, false, "", none));
    EXPECT_EQ(b.Tag, 2);
    ASSERT_NE(Find_Tbl_Object(2), nullptr);
    EXPECT_EQ(Find_Tbl_Object(2)->Tbl_Id, kTable);
    // The entry holds the address of the caller's own query, not a copy, so code that finds an
    // entry by number works on the live query.
    EXPECT_EQ(Find_Tbl_Object(2)->DataCtrl_Obj.Qry, &b);

    a.Open(); // the caller opens
    EXPECT_EQ(a.RecordCount(), 1);
    EXPECT_EQ(a.FieldByName("NAME").AsString(), "Gravel");

    // Closing sets the Tag back to 0 and drops the entry but leaves the counter at 2. The next
    // query therefore gets 3, and an old number still held somewhere cannot lead to a newer query.
    Close_Tbl_Qry(a);
    EXPECT_EQ(a.Tag, 0);
    EXPECT_EQ(Find_Tbl_Object(1), nullptr);
    EXPECT_EQ(Tbl_Registry_Counter(), 2); // numbers are not reused
    TQZRZQQuery c;
    ASSERT_TRUE(BuildSqlTable(c, kTable, false, "", none));
    EXPECT_EQ(c.Tag, 3);
}

TEST_P(ScreenEngine, MissingParameterValuesAreAskedAndACancelRollsTheRegistrationBack) {
    itemTables();
    // The placeholders are numbered from 0 and filled by position from the value list. Each also
    // gets its own XQ_TBL_PARAM row below.
    defineTable(kTable, "select * from T_ITEMS where ID >= [&0] and STATUS = [&1]");
    Insert_Row("XQ_TBL_PARAM", {"TBP_TBL_NO", "TBP_PARAM_NO"}, {kTable, 0});
    Insert_Row("XQ_TBL_PARAM", {"TBP_TBL_NO", "TBP_PARAM_NO"}, {kTable, 1});
    defineTable(kTable + 1, "select * from T_ITEMS");
    TQZRZQQuery first;
    QVariantList none;
    // Registering another table first makes the counter and the size nonzero, so the checks after
    // the cancel compare with a real earlier state and not with an empty registry.
    ASSERT_TRUE(BuildSqlTable(first, kTable + 1, false, "", none));
    const int counter = Tbl_Registry_Counter(), size = Tbl_Registry_Size();

    TQZRZQQuery q;
    QVariantList one = {1};
    // One value is given for two placeholders, so the value for [&1] is missing. The cancelled
    // question must undo everything: no Tag, the same counter and size as before, and the caller's
    // value list emptied, so a caller cannot reuse it for a retry.
    EXPECT_FALSE(BuildSqlTable(q, kTable, false, "", one)); // asked; nobody can answer: cancelled
    EXPECT_EQ(q.Tag, 0);
    EXPECT_EQ(Tbl_Registry_Counter(), counter);
    EXPECT_EQ(Tbl_Registry_Size(), size);
    EXPECT_TRUE(one.isEmpty());

    // With 1 and 2 the statement reads ID >= 1 and STATUS = 2. Both items pass the first part, so
    // it is the status that leaves Sand alone.
    QVariantList two = {1, 2};
    ASSERT_TRUE(BuildSqlTable(q, kTable, false, "", two));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("NAME").AsString(), "Sand");
}

// A condition arrives with a leading and. If the outer statement already has a where, it is
// appended unchanged; otherwise its and, in either case, becomes where. Only a whole word where at
// the outer level counts: the AND inside BRAND, the and of a join's on clause, a where inside a
// subselect and a quoted 'where' must not be mistaken for it. An empty condition leaves the
// statement as it was.
TEST(ScreenSql, ConditionsAreAddedByWholeWords) {
    const struct {
        const char *sql, *condition, *expected;
    } cases[] = {
        {"select * from T", " AND X=1", "select * from T  where X=1"},
        {"select * from T where Y=2", " AND X=1", "select * from T where Y=2 AND X=1"},
        {"select BRAND from T", " AND X=1", "select BRAND from T  where X=1"},
        {"select * from A join B on A.X=B.X and A.Y=B.Y", " and B.Z=1",
         "select * from A join B on A.X=B.X and A.Y=B.Y  where B.Z=1"},
        {"select * from (select * from T where A=1) S", " AND S.X=1",
         "select * from (select * from T where A=1) S  where S.X=1"},
        {"select 'where' W from T", " AND X=1", "select 'where' W from T  where X=1"},
        {"select * from T", "", "select * from T"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Add_Sql_Condition(c.sql, c.condition), c.expected) << c.sql;
}

// One table names a missing relation and the other has a misspelt verb, and both must end the same
// way: one fixed message, a false result and a query that is not open.
TEST_P(ScreenEngine, BadSqlReportsMissingDataAndFailsInEveryProgram) {
    defineTable(kTable, "select * from NO_SUCH_TABLE");
    defineTable(kTable + 100, "selec * from T_ITEMS");
    for (int table : {kTable, kTable + 100}) {
        // The sink collects messages across builds, so it is emptied for each table; otherwise the
        // second comparison would also see the first table's message.
        sink->messages.clear();
        TQZRZQQuery q;
        QVariantList none;
        EXPECT_FALSE(BuildSqlTable(q, table, false, "", none));
        EXPECT_EQ(sink->messages, QStringList{"Data is Missing, Can Not Perform Query"});
        EXPECT_FALSE(q.Active());
    }
    // Nobody logged in: the question, and on Yes the statement and the error.
    appContext().login.userId = 0;
    sink->messages.clear();
    // The question is asked inside the build, so the answer has to be queued before the call.
    sink->willAnswer(MessageSink::Yes);
    TQZRZQQuery q;
    QVariantList none;
    EXPECT_FALSE(BuildSqlTable(q, kTable, false, "", none));
    // The list of questions is not cleared in this test, so a count of one also shows that the two
    // builds in the loop asked nothing. The size checks stop the test before the messages are
    // indexed.
    ASSERT_EQ(sink->questions.size(), 1);
    ASSERT_EQ(sink->messages.size(), 2);
    EXPECT_TRUE(sink->messages[0].startsWith("error on qry 9810:"));
    EXPECT_TRUE(sink->messages[0].contains("select * from NO_SUCH_TABLE"));
    EXPECT_TRUE(sink->messages[1].startsWith("Message :"));
    // In Pellux nothing is shown, and the build still fails.
    appContext().program = ProgramKind::Pellux;
    sink->messages.clear();
    TQZRZQQuery p;
    // The login is still 0 from the step above, so it is the program kind that silences both the
    // question and the messages here.
    EXPECT_FALSE(BuildSqlTable(p, kTable, false, "", none));
    EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_P(ScreenEngine, FieldsToParamsReadsTheRowAndRegisteredCalculatedColumns) {
    exec("create table T_ROW (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(10), QTY DOUBLE PRECISION, "
         "CALC_COL INTEGER)");
    exec("insert into T_ROW values (1, 'AB  ', 2.5, 77)");
    TQZRZQQuery q;
    q.setSqlText("select * from T_ROW");
    q.Open();
    // VIRTUAL is not a column of T_ROW. Registering it for this table number makes the parameter
    // reader take its value from CALC_COL, which gives 77 below.
    Register_Calc_Fld(kTable, "VIRTUAL", {"CALC_COL", ""});
    QVariantList v;
    Fields_To_Params("CODE, [7] ,[%NOW],QTY,VIRTUAL,", kTable, q, v);
    // A text field loses its trailing blanks and gets a leading double quote as a marker, so 'AB
    // ' becomes "AB, while numbers come through unmarked. Bracketed items are literals, with
    // macros expanded and blanks around the item ignored. The comma at the end closes the list and
    // adds no sixth value.
    EXPECT_EQ(v, (QVariantList{"\"AB", "7", Expand_Sql_Macros("[%NOW]"), "2.5", "77"}));

    int count = 0;
    Fields_To_Params_N("CODE,[007],[x],", kTable, q, v, count);
    // This variant puts no marker on text and reports the count apart from the list. The list is
    // replaced, not extended, and ends with one invalid value after the three real ones, so
    // callers must go by count and not by size. The literal [007] comes out as 7.
    EXPECT_EQ(count, 3);
    ASSERT_EQ(v.size(), 4);
    EXPECT_EQ(v[0], "AB");
    EXPECT_EQ(v[1], "7");
    EXPECT_EQ(v[2], "x");
    EXPECT_FALSE(v[3].isValid());

    // An unknown name raises an error instead of being skipped, since a skipped value would move
    // the later ones to the wrong placeholders.
    EXPECT_THROW(Fields_To_Params("NO_SUCH,", kTable, q, v), DbError);
}

// A BATCH table runs its sub-tables for each of its rows with values taken from the row.
TEST_P(ScreenEngine, BatchTablesRunTheirSubTablesForEveryRow) {
    itemTables();
    exec("create table T_LOG (ITEM_ID INTEGER, ITEM_NAME VARCHAR(20), NOTE VARCHAR(20))");
    defineTable(kTable, "select ID, NAME from T_ITEMS order by ID", "Batch");
    // The placeholders take the items of the list on the linking row in order: [&0] is ID, [&1] is
    // NAME and [&2] is the bracketed literal. The linking row is stored under the negated number
    // of the batch table and points to this table through SELECTID.
    defineTable(kTable + 1, "insert into T_LOG (ITEM_ID, ITEM_NAME, NOTE) values ([&0], [&1], [&2])",
                "EXEC SQL");
    // A literal with a leading double quote goes in quoted, its apostrophe doubled.
    field(-kTable, 1, "LOG", 999, 0, {"SELECTID", "LOOKUP_SQL_1"}, {kTable + 1, "ID, NAME,[\"it's],"});
    QVariantList values;
    Exec_Batch_Tbl(kTable, values);
    TQZRZQQuery q;
    q.setSqlText("select * from T_LOG order by ITEM_ID");
    q.Open();
    QStringList rows;
    for (; !q.Eof(); q.Next())
        rows << q.Fields(0).AsString() + "|" + q.Fields(1).AsString() + "|" + q.Fields(2).AsString();
    // One log row per item shows that the insert ran once for each row with that row's values. The
    // note holds a single apostrophe and no double quote, so the marker and the doubling exist
    // only in the statement text.
    EXPECT_EQ(rows, (QStringList{"1|Sand|it's", "2|Gravel|it's"}));
}

// Each definition row gives a field number, a field name, a kind of field and a grid position
// counted from 1. The test follows these rows to their results: a visible column, a pair of code
// and description columns, a hidden column, or controls on the detail panel.
TEST_P(ScreenEngine, UserTableOpensAsAGridWithItsColumnsTitlesWidthsAndLookups) {
    itemTables();
    defineTable(kTable, "select * from T_ITEMS order by ID");
    defineObject();
    const QStringList sel = {"SELECTGRIDP", "SELECTID", "SELECTWIDTH", "DATAWIDTH", "FIELDDISPLAYLABEL"};
    field(kGridKind, 1, "ID", 1, 1, {"DATAWIDTH", "FIELDDISPLAYLABEL"}, {60, "Number"});
    // The trailing blanks in the label must not reach the column title, which is checked as plain
    // Name.
    field(kGridKind, 2, "NAME", 4, 2, {"FIELDDISPLAYLABEL"}, {"Name   "});
    // A code field takes two columns: the code at position 3 and its description at SELECTGRIDP 4.
    // The width of 120 belongs to the description, so it is checked on column index 3. No title is
    // given for the description, so it is made from the field's own: Status - Description.
    field(kGridKind, 3, "STATUS", 7, 3, sel, {4, kStatusValues, 120, 0, "Status"});
    // This is also a pair, at positions 5 and 6, but the description comes from an SQL lookup that
    // matches CUST with CUST_NO and shows CUST_NAME. SELECTFIELDDISPLAYLABEL gives it a title, so
    // none is derived.
    field(kGridKind, 4, "CUST", 24, 5,
          {"SELECTGRIDP", "LOOKUP_SQL_1", "LOOKUPBYFIELD", "LOOKUPRESULTBYFIELD", "SELECTFIELDDISPLAYLABEL",
           "FIELDDISPLAYLABEL"},
          {6, "select CUST_NO, CUST_NAME from T_CUST", "CUST_NO", "CUST_NAME", "Customer name", "Customer"});
    field(kGridKind, 5, "DONE", 9, 7, {"FIELDDISPLAYLABEL"}, {"Done"});
    // Position 30 lies beyond the 24 grid columns, so this field goes to the detail panel, placed
    // by its top, left, width and height.
    field(kGridKind, 6, "NOTE", 4, 30,
          {"FIELDDISPLAYLABEL", "DATATOP", "DATALEFT", "DATAWIDTH", "DATAHEIGHT"}, {"Note", 10, 100, 80, 20});
    // The statement does not return this field. The build must still succeed without a message,
    // and position 8 becomes the hidden column at index 7.
    field(kGridKind, 7, "NO_SUCH_COL", 1, 8, {"FIELDDISPLAYLABEL"}, {"Missing"});
    field(kGridKind, 8, "CAPTION_A", 0, 0, {"FIELDDISPLAYLABEL"}, {"A"});
    field(kGridKind, 9, "CAPTION_B", 0, 0, {"FIELDDISPLAYLABEL"}, {"B"});
    field(kGridKind, 10, "CAPTION_C", 0, 0, {"FIELDDISPLAYLABEL"}, {"C"});

    QWidget host;
    host.resize(800, 600);
    auto* gridPanel = new QWidget(&host);
    auto* detail = new QWidget(&host);
    auto* grid = new QTableView(&host);
    TQZRZQQuery query;
    // The model is given the query's address, so the query is declared first and is destroyed
    // after the model.
    QueryTableModel model(&query);
    QVariantList none;
    ASSERT_TRUE(Build_GrID_Sql_API(grid, gridPanel, detail, false, false, "Items of May", "", none, kTable,
                                   false, &model, &query));
    EXPECT_TRUE(sink->messages.isEmpty()) << qPrintable(sink->messages.join("|"));
    // The screen's title travels with the statement as a trailing SQL comment. The query is also
    // already open here, whereas BuildSqlTable leaves opening to its caller.
    EXPECT_TRUE(query.sqlText().endsWith(" /*O_Items of May_O*/"));
    ASSERT_TRUE(query.Active());

    // Ten definitions make 24 columns; those no definition fills, and the one whose field the query
    // lacks, are hidden.
    ASSERT_EQ(model.columnCount(), 24);
    const QStringList titles = {"Number",   "Name",          "Status", "Status - Description",
                                "Customer", "Customer name", "Done"};
    for (int c = 0; c < titles.size(); ++c) {
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), titles[c]) << c;
        EXPECT_FALSE(grid->isColumnHidden(c)) << c;
    }
    // The Done column shows a derived field and not DONE itself, so code that looks up a column by
    // field name must expect the XChecked prefix.
    EXPECT_EQ(model.columns()[6].field, "XCheckedDONE");
    for (int c = 7; c < 24; ++c)
        EXPECT_TRUE(grid->isColumnHidden(c)) << c;
    EXPECT_EQ(grid->columnWidth(0), 60);
    EXPECT_EQ(grid->columnWidth(3), 120);
    // The widths leave the titles their height.
    EXPECT_GT(grid->horizontalHeader()->sizeHint().height(), 10);

    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 1).data().toString(), "Sand");
    // Column 3 holds the text for the status code and column 5 the customer's name, each looked up
    // for its own row; the two rows differ so that a value fixed at the first row would show.
    EXPECT_EQ(model.index(0, 3).data().toString(), "Closed");
    EXPECT_EQ(model.index(1, 3).data().toString(), "Open");
    EXPECT_EQ(model.index(0, 5).data().toString(), "Brick Ltd");
    EXPECT_EQ(model.index(1, 5).data().toString(), "Acme");

    // The field without a column gets its edit and caption on the detail panel, bound to the row.
    auto* note = detail->findChild<TDBEdit*>("VAL_9812X6");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "wet");
    // The definition lists top 10 before left 100, while QRect takes left first.
    EXPECT_EQ(note->geometry(), QRect(100, 10, 80, 20));
    EXPECT_FALSE(note->isEnabled()); // a built screen starts read-only
    EXPECT_NE(detail->findChild<QLabel*>("LB_9812X6"), nullptr);
    // Control names are built from the kind number and the field number, so X8 is CAPTION_A. A
    // definition with kind of field 0 yields a caption even without a field behind it.
    EXPECT_NE(detail->findChild<QLabel*>("LB_9812X8"), nullptr);

    // The query, its data source and its grid lead to one registry entry.
    const TTblObject* entry = Find_Tbl_Object(query.Tag);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Grd_KindId, kGridKind);
    EXPECT_EQ(Object_Tag(grid), query.Tag);
    EXPECT_EQ(Object_Tag(&model), query.Tag);
}

// A lookup field placed on the detail panel is a drop-down: it follows the current row and a choice
// writes the chosen key into the row's own field.
TEST_P(ScreenEngine, LookupFieldOnTheDetailPanelFollowsTheRowAndWritesTheChosenKey) {
    itemTables();
    defineTable(kTable, "select * from T_ITEMS order by ID");
    defineObject();
    field(kGridKind, 1, "ID", 1, 1);
    // Grid position 0 keeps CUST out of the grid. The control for its description is placed by the
    // SELECT coordinates, and its name starts with SVAL where a plain edit has VAL.
    field(
        kGridKind, 4, "CUST", 24, 0,
        {"LOOKUP_SQL_1", "LOOKUPBYFIELD", "LOOKUPRESULTBYFIELD", "SELECTTOP", "SELECTLEFT", "SELECTWIDTH",
         "SELECTHEIGHT"},
        {"select CUST_NO, CUST_NAME from T_CUST order by CUST_NO", "CUST_NO", "CUST_NAME", 10, 200, 120, 20});

    QWidget host;
    auto* gridPanel = new QWidget(&host);
    auto* detail = new QWidget(&host);
    auto* grid = new QTableView(&host);
    TQZRZQQuery query;
    QueryTableModel model(&query);
    QVariantList none;
    ASSERT_TRUE(Build_GrID_Sql_API(grid, gridPanel, detail, false, false, "Items", "", none, kTable, false,
                                   &model, &query));
    auto* combo = detail->findChild<TDBLookupComboBox*>("SVAL_9812X4");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->geometry(), QRect(200, 10, 120, 20));
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "Acme");
    EXPECT_EQ(combo->currentText(), "Brick Ltd"); // item 1 belongs to customer 20
    // Only the query moves here, so the new text shows that the combo listens to the current row.
    query.Next();
    EXPECT_EQ(combo->currentText(), "Acme");

    // Post needs the table and its key columns to write the changed row back, so they are set
    // before the choice is made.
    query.setUpdateTable("T_ITEMS", {"ID"});
    // Qt sends activated for a user's choice and not when code sets the index, so the test sends
    // it itself. Index 1 is Brick Ltd, whose key 20 must land in CUST.
    emit combo->activated(1);
    EXPECT_EQ(query.FieldByName("CUST").AsInteger(), 20);
    query.Post();
    EXPECT_EQ(combo->currentText(), "Brick Ltd");
    // The lookup field has to follow the new key as well, or the grid would go on showing the old
    // name beside it.
    EXPECT_EQ(query.FieldByName("XQLookUp_CUST").AsString(), "Brick Ltd");
    // A second query reads the row from the database, which shows that the key was stored and not
    // merely held in the first query's buffer.
    TQZRZQQuery check;
    check.setSqlText("select CUST from T_ITEMS where ID = 2");
    check.Open();
    EXPECT_EQ(check.FieldByName("CUST").AsInteger(), 20);
}

// The description columns of a value-table code and of an SQL lookup keep the length their
// definition gives them.
TEST_P(ScreenEngine, LookupColumnsKeepTheirDefinedLength) {
    itemTables();
    defineTable(kTable, "select * from T_ITEMS order by ID");
    defineObject();
    field(kGridKind, 1, "ID", 1, 1);
    field(kGridKind, 3, "STATUS", 7, 2, {"SELECTID", "SELECTSIZE"}, {kStatusValues, 12});
    field(kGridKind, 4, "CUST", 24, 3, {"LOOKUP_SQL_1", "LOOKUPBYFIELD", "LOOKUPRESULTBYFIELD", "SELECTSIZE"},
          {"select CUST_NO, CUST_NAME from T_CUST order by CUST_NO", "CUST_NO", "CUST_NAME", 30});
    QWidget host;
    auto* gridPanel = new QWidget(&host);
    auto* detail = new QWidget(&host);
    auto* grid = new QTableView(&host);
    TQZRZQQuery query;
    QueryTableModel model(&query);
    QVariantList none;
    ASSERT_TRUE(Build_GrID_Sql_API(grid, gridPanel, detail, false, false, "Items", "", none, kTable, false,
                                   &model, &query));
    const struct {
        const char* field;
        int size;
        const char* firstRow;
    } cases[] = {{"SELECT_STATUS", 12, "Closed"}, {"XQLookUp_CUST", 30, "Brick Ltd"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const TField f = query.FindField(c.field);
        // A field that is not found must stop the test here, because a negative index cast to
        // size_t would become a huge one in the lines below.
        ASSERT_GE(f.index(), 0);
        EXPECT_EQ(query.fieldDefs()[size_t(f.index())].kind, FieldKind::Lookup);
        EXPECT_EQ(query.fieldDefs()[size_t(f.index())].size, c.size);
        query.First();
        EXPECT_EQ(query.FieldByName(c.field).AsString(), c.firstRow);
    }
}

// The grid takes the kind's font number (font 0 below 1) and each member its own column's number from
// the program's font file; a negative number keeps the control's own font.
TEST_P(ScreenEngine, GridAndMembersTakeTheirFontsFromTheFontFile) {
    // The font file is written and entered in the settings before the build, since the builder
    // looks the fonts up while it creates the controls.
    Put_INI("General", "Font_File",
            writeFile("fonts.txt", "0,Normal,DejaVu Sans,0,0,96,0,-11,8,0000,\n"
                                   "1,Title,Arial,255,2,96,177,-13,10,1010,\n"));
    itemTables();
    defineTable(kTable, "select * from T_ITEMS order by ID");
    defineObject();
    exec("update XQKIND set CODECFONT = 1 where KINDID = " + QString::number(kGridKind));
    field(kGridKind, 1, "ID", 1, 1);
    field(kGridKind, 6, "NOTE", 4, 0,
          {"FIELDDISPLAYLABEL", "DATATOP", "DATALEFT", "DATAWIDTH", "DATAHEIGHT", "DATACFONT", "LABELCFONT"},
          {"Note", 10, 100, 80, 20, 1, -1});

    QWidget host;
    auto* gridPanel = new QWidget(&host);
    auto* detail = new QWidget(&host);
    auto* grid = new QTableView(&host);
    // The font is copied before the build because the builder replaces the grid's own. It later
    // serves as the reference for the caption.
    const QFont own = grid->font();
    TQZRZQQuery query;
    QueryTableModel model(&query);
    QVariantList none;
    ASSERT_TRUE(Build_GrID_Sql_API(grid, gridPanel, detail, false, false, "Items", "", none, kTable, false,
                                   &model, &query));
    EXPECT_EQ(grid->font().family(), "Arial");
    EXPECT_TRUE(grid->font().bold());
    auto* note = detail->findChild<TDBEdit*>("VAL_9812X6");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->font().family(), "Arial");
    auto* label = detail->findChild<QLabel*>("LB_9812X6");
    ASSERT_NE(label, nullptr);
    // LABELCFONT is -1, so the caption keeps the family it started with, although the edit of the
    // same field took font 1.
    EXPECT_EQ(label->font().family(), own.family());
    EXPECT_TRUE(sink->messages.isEmpty()) << qPrintable(sink->messages.join("|"));
}

// The table has a statement, but defineObject is not called, so there is no input definition to
// build from. The build must report this with the table number, return false and leave the query
// unregistered with Tag 0.
TEST_P(ScreenEngine, ATableWithoutInputDefinitionsIsNotFound) {
    defineTable(kTable, "select * from XQTBLDEF");
    QWidget host;
    auto* gridPanel = new QWidget(&host);
    auto* grid = new QTableView(&host);
    TQZRZQQuery query;
    QueryTableModel model(&query);
    QVariantList none;
    EXPECT_FALSE(Build_GrID_Sql_API(grid, gridPanel, nullptr, false, false, "", "", none, kTable, false,
                                    &model, &query));
    EXPECT_EQ(sink->messages, QStringList{"Table #9810, Table not found"});
    EXPECT_EQ(query.Tag, 0);
}

} // namespace screen_engine_test
