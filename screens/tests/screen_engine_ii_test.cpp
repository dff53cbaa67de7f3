// The screen engine's second half over user tables defined only by rows: the calculation handler and
// its derived columns, the variables, the pricing columns' fall-backs, the host form's sorting,
// colours and design key, detail panels that edit and save a row, and the totals work table.

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/runtime/app_context.h"
#include "core/services/engine_services.h"
#include "screens/data/detail_keys.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/grids/detail_panel.h"
#include "screens/forms/grids/grid_builder.h"
#include "screens/forms/grids/manag_screen.h"
#include "screens/forms/lookup/db_select.h"
#include "screens/query/calc_handler.h"
#include "screens/query/screen_registry.h"
#include "screens/query/table_sql.h"
#include "screens/query/table_totals.h"
#include "screens/tests/screen_fixture.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace screen_engine_ii_test {

// These numbers become part of generated column names, such as Calc_X_AMT_X_9820_X_AMOUNT, so
// changing one means changing the names spelled out in the tests too. The sub-table totals test
// defines kOrders again with its own SQL and its own T_ORDERS, so it must not call orderTables as
// well.
constexpr int kOrders = 9820, kNotes = 9821, kBadRef = 9822;

class ScreenEngineII : public ScreenEngine {
protected:
    // The host screen is created after the base set-up and freed before the base tear-down, so it
    // lives entirely within the fixture's surroundings. host is borrowed from FrmManagScreen: a
    // test must neither delete it nor keep it past TearDown.
    void SetUp() override {
        ScreenEngine::SetUp();
        Create_Manag_Screen();
        host = FrmManagScreen();
    }
    void TearDown() override {
        Free_Manag_Screen();
        ScreenEngine::TearDown();
    }
    // Items with orders; the orders and notes are user tables the items' calculated columns read.
    void orderTables() {
        itemTables();
        exec(
            "create table T_ORDERS (ORD INTEGER NOT NULL PRIMARY KEY, CUST INTEGER, AMOUNT DOUBLE PRECISION, "
            "TXT VARCHAR(20))");
        // The single order belongs to customer 20, so Sand finds it while Gravel, customer 10,
        // finds no row. That gives the derived columns both a hit and a miss to show.
        exec("insert into T_ORDERS values (1, 20, 4.5, 'big')");
        defineTable(kOrders, "select AMOUNT from T_ORDERS where CUST = [CUST]");
        defineTable(kNotes, "select TXT from T_ORDERS where CUST = [CUST]");
        // The items have no NO_SUCH field, so this table's SQL cannot be filled from an item row.
        defineTable(kBadRef, "select AMOUNT from T_ORDERS where CUST = [NO_SUCH]");
    }
    // The grid of the items with the given definitions on the table's own kind.
    void openItems(TQZRZQQuery& query) {
        defineObject();
        QVariantList none;
        // A failed ASSERT leaves this helper but not the test that called it. A caller that
        // depends on the open query therefore checks q.Active() itself.
        ASSERT_TRUE(BuildSqlTable(query, kTable, false, "", none));
        query.Open();
    }
    // The table's grid on the panel, or nullptr when it was not built.
    QTableView* buildGrid(QWidget& panel, TQZRZQQuery& query, QueryTableModel& model) {
        // The panel is the grid's parent and deletes it, also when the build fails and nullptr is
        // returned. Callers declare the panel before the query and the model, so those two are
        // destroyed first and the panel with its grid last.
        auto* grid = new QTableView(&panel);
        QVariantList none;
        return Build_GrID_Sql_API(grid, &panel, nullptr, false, false, "", "", none, kTable, false, &model,
                                  &query)
                   ? grid
                   : nullptr;
    }
    TFrmManagScreen* host = nullptr;
};
SOVRANE_DB_TEST(ScreenEngineII);

TEST_P(ScreenEngineII, DerivedColumnsComputeWhatTheirNamesSay) {
    orderTables();
    defineTable(kTable, "select * from T_ITEMS order by ID");
    // Definitions stored under the negated table number belong to the table itself rather than to
    // a grid or detail kind. Here they add columns to the result, and the column names carry the
    // definition: field AMT reading AMOUNT from table 9820 becomes Calc_X_AMT_X_9820_X_AMOUNT.
    const int own = -kTable;
    field(own, 1, "DONE", 9, 0);
    // DONE is defined twice with different types, and both definitions yield a column of their
    // own: XCheckedDONE and XRadio_T_Yes_F_No_N_DONE. The second name carries the values and their
    // texts, T for Yes and F for No.
    field(own, 2, "DONE", 13, 0, {"TRUEVALUE", "FALSEVALUE"}, {"Yes", "No"});
    field(own, 3, "Lines", 999, 0, {"FIELDDISPLAYLABEL"}, {"Lines"});
    field(own, 4, "AMT", 102, 0, {"XQDATA_FROM", "SELECTFIELDNAME"}, {kOrders, "AMOUNT"});
    field(own, 5, "MEMO", 104, 0, {"XQDATA_FROM", "SELECTFIELDNAME", "SELECTSIZE"}, {kNotes, "TXT", 20});
    // The bracketed numbers are constants and not field references, so both rows give 1 + 2 + 3.5
    // = 6.5.
    field(own, 6, "SUM3", 415, 0, {"LOOKUP_SQL_1"}, {"[1],[2],[3.5]"});
    TQZRZQQuery q;
    openItems(q);
    ASSERT_TRUE(q.Active());
    struct Case {
        const char* field;
        QVariant sand, gravel; // rows 1 (DONE T, CUST 20) and 2 (DONE F, CUST 10)
    };
    const Case cases[] = {
        {"XCheckedDONE", "X", ""},
        {"XRadio_T_Yes_F_No_N_DONE", "Yes", "No"},
        {"Disp_999_Lines", "Lines", "Lines"},
        {"Calc_X_AMT_X_9820_X_AMOUNT", 4.5, 0.0}, // no order row: 0 in a float column
        {"Calc_X_MEMO_X_9821_X_TXT", "big", ""},  // and an empty text in a string column
        {"Calc_400_SUM3_X_415_X__X_", 6.5, 6.5},
    };
    // First and Next move the current record between the two reads, so the same column must follow
    // the row and not keep the value found for Sand.
    for (const Case& c : cases) {
        q.First();
        EXPECT_EQ(q.FieldByName(c.field).Value(), c.sand) << c.field;
        q.Next();
        EXPECT_EQ(q.FieldByName(c.field).Value(), c.gravel) << c.field;
    }
    // Gravel has no order, and still nothing is reported: a lookup that finds no row is an
    // ordinary case, unlike a reference to a field that does not exist.
    EXPECT_TRUE(sink->messages.isEmpty()) << qPrintable(sink->messages.join("|"));
}

TEST_P(ScreenEngineII, AFieldReferenceToAMissingFieldIsReportedAndReadsAsZero) {
    orderTables();
    // The SQL is held to one row because the whole message list is compared below, where a
    // repeated report would fail the test.
    defineTable(kTable, "select * from T_ITEMS where ID = 1");
    field(-kTable, 1, "BAD", 102, 0, {"XQDATA_FROM", "SELECTFIELDNAME"}, {kBadRef, "AMOUNT"});
    TQZRZQQuery q;
    openItems(q);
    // The calculation goes on after the report: the query stays readable and the column gives 0,
    // as it does when no order row is found.
    EXPECT_EQ(q.FieldByName("Calc_X_BAD_X_9822_X_AMOUNT").AsFloat(), 0);
    EXPECT_EQ(sink->messages, QStringList{"Table #9822 Parameter # NO_SUCH : Field Does not exist "});
}

TEST_P(ScreenEngineII, FieldReferencesQuoteTextsAndWriteNumbersWithAPoint) {
    exec("create table T_Q (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), PRICE DOUBLE PRECISION)");
    // The doubled quote is SQL for a single one, so the stored name is O'Brien. Filling the
    // reference has to double it again, or the text would end after the O.
    exec("insert into T_Q values (7, 'O''Brien', 2.25)");
    TQZRZQQuery q;
    q.setSqlText("select * from T_Q");
    q.Open();
    // Bracketed names of fields in the current row are replaced: texts are quoted, numbers are
    // written bare with a decimal point. The forms [%BOD] and [&1] are not field references and
    // must come through untouched, so that they can still be filled in by other means.
    EXPECT_EQ(Fill_Field_Refs(q, "where N = [NAME] and P = [PRICE] and I = [ID] and D = [%BOD] and X = [&1]"),
              "where N = 'O''Brien' and P = 2.25 and I = 7 and D = [%BOD] and X = [&1]");
}

TEST_P(ScreenEngineII, VariablesGiveTheirValueAlone) {
    // The added line is read back below as GENERAL/BRANCH, so added text falls in the GENERAL
    // section unless it opens one of its own, as the pricing test does with [CONCRETE].
    writeDefinition(definitionLines(), "BRANCH=4\n");
    // The fixed time, 5 March 2026 at 09:07, has a one-digit month, day and minute, so the cases
    // show the padding to two digits: 03, 05 and 07.
    appContext().setClock(std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 5), QTime(9, 7))));
    // A text without a variable comes back whole, but once a variable is found its value replaces
    // the entire text: "from [%YEAR] on" gives 2026 with the words around it dropped. An unknown
    // variable gives an empty text and not its own name.
    const std::pair<const char*, const char*> cases[] = {
        {"[%MONTH]", "03"},
        {"[%DAY]", "05"},
        {"[%MINUTE]", "07"},
        {"[%YEAR]", "2026"},
        {"[%USER]", "1"},
        {"[%INI/GENERAL/BRANCH]", "4"},
        {"no variable", "no variable"},
        {"from [%YEAR] on", "2026"},
        {"[%UNKNOWN]", ""},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(Eval_Sys_Var(text), value) << text;
}

// Prices answered by a script; the request and contract asked are kept.
class PriceScript : public UnavailableEngineServices {
public:
    int Get_Contract_Item_Price(const ContractPriceRequest& request, ContractCache*, int& contract,
                                double& price) override {
        // contract is passed by reference, so a service could change it. This script leaves it
        // alone and notes the number it came in with, which is what the test wants to see.
        asked = request;
        askedContract = contract;
        price = 12.5;
        // The price is set whatever the status is. With a status of 11 the caller still receives
        // 12.5 in price and must ignore it, so the test shows that the status decides.
        return status;
    }
    ContractPriceRequest asked;
    // It stays at -1 until the service is called, which tells a missing call from a call with
    // contract 0.
    int askedContract = -1;
    int status = 0;
};

TEST_P(ScreenEngineII, AContractPriceFallsBackToTheIniPlantAndItsWalkInPriceList) {
    writeDefinition(definitionLines(), "[CONCRETE]\nPLANT=5\n");
    exec("insert into XQ_BR_PL (B_P_NUM, B_P_WALK_IN_PRICE_LIST) values (5, 77)");
    auto script = std::make_unique<PriceScript>();
    // The plain pointer is taken before ownership moves to the engine services. It may be used
    // until the services are replaced at the end of the test.
    PriceScript* prices = script.get();
    Set_Engine_Services(std::move(script));
    // With just an item code given, the plant comes from CONCRETE/PLANT, 5, and the contract from
    // that plant's row in XQ_BR_PL, 77. Both inserts above are needed for this one call.
    EXPECT_EQ(Calc_Pricing_Type(402, {"B30"}, 1), 12.5);
    EXPECT_EQ(prices->asked.plant, 5);
    EXPECT_EQ(prices->askedContract, 77);
    EXPECT_TRUE(prices->asked.withIndex);
    EXPECT_EQ(prices->asked.itemCode, "B30");
    // Type 403 is given its plant and contract, 3 and 9, so neither the ini plant nor the price
    // list may take their place. It also asks without the index that type 402 asks for.
    EXPECT_EQ(Calc_Pricing_Type(403, {"B30", "3", "9"}, 3), 12.5);
    EXPECT_EQ(prices->asked.plant, 3);
    EXPECT_EQ(prices->askedContract, 9);
    EXPECT_FALSE(prices->asked.withIndex);
    prices->status = 11; // no price
    EXPECT_EQ(Calc_Pricing_Type(402, {"B30"}, 1), 0);
    // A type number the pricing does not know gives 0 instead of an error.
    EXPECT_EQ(Calc_Pricing_Type(999, {"1", "2"}, 2), 0);
    Set_Engine_Services(nullptr);
}

class TransCostScript : public UnavailableEngineServices {
public:
    double Get_Item_Trans_Cost(const ItemTransCostRequest& request, ContractCache*,
                               TransContractCache*) override {
        // The request is kept for the test to inspect, and the fixed 4.5 shows that the column
        // passes on the service's cost.
        asked = request;
        return 4.5;
    }
    ItemTransCostRequest asked;
};

// The transport cost column takes GENERAL/DEF_TRANS_CONTRACT, 100 where it is not set (the transport
// forms' own default is 1); it needs its fifth value.
TEST_P(ScreenEngineII, TheTransportCostColumnHasItsOwnDefaultContract) {
    auto script = std::make_unique<TransCostScript>();
    TransCostScript* costs = script.get();
    Set_Engine_Services(std::move(script));
    const struct {
        const char* ini;
        // A setting that is not a number counts as not set: "x" gives 100, just as the missing
        // line does.
        int contract;
    } cases[] = {{"", 100}, {"DEF_TRANS_CONTRACT=7\n", 7}, {"DEF_TRANS_CONTRACT=x\n", 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        writeDefinition(definitionLines(), c.ini);
        // Clearing the kept request stops a pass from succeeding on what an earlier pass asked.
        costs->asked = {};
        // The second value is the plant, 3, and the fifth the local distance, 12. The last
        // argument is the count of values, and the contract is not among them: it comes from the
        // setting.
        EXPECT_EQ(Calc_Pricing_Type(414, {"B30", "3", "", "46000", "12"}, 5), 4.5);
        EXPECT_EQ(costs->asked.transContract, c.contract);
        EXPECT_EQ(costs->asked.plant, 3);
        EXPECT_EQ(costs->asked.localDistance, 12);
    }
    // Without the fifth value the answer is 0, although the script would have returned 4.5.
    EXPECT_EQ(Calc_Pricing_Type(414, {"B30", "3", "", "46000"}, 4), 0);
    Set_Engine_Services(nullptr);
}

TEST_P(ScreenEngineII, ATitleClickThatTheSqlCannotSortSortsInMemoryDescendingThenAscending) {
    itemTables();
    // Stone shares DONE = T with Sand, which puts a tie in the DONE column and makes visible how
    // equal rows are ordered.
    exec("insert into T_ITEMS values (3, 'Stone', 1, 10, 'T', '')");
    defineTable(kTable, "select * from T_ITEMS order by ID");
    exec(QString("update XQTBLDEF set TBD_DESIGN_GRP = 0 where TABLEID = %1").arg(kTable));
    defineObject();
    field(kGridKind, 1, "NAME", 4, 1);
    field(kGridKind, 2, "DONE", 9, 2);
    QWidget panel;
    TQZRZQQuery query;
    QueryTableModel model(&query);
    QTableView* grid = buildGrid(panel, query, model);
    ASSERT_NE(grid, nullptr);
    const auto names = [&] {
        QStringList n;
        for (int r = 0; r < model.rowCount(); ++r)
            n << model.index(r, 0).data().toString();
        return n;
    };
    host->DBGrid1TitleClick(grid, 1); // ORDER BY XCheckedDONE cannot run: in memory on DONE
    // Descending on DONE puts T before F, and the tied Sand and Stone keep the order they had.
    EXPECT_EQ(names(), (QStringList{"Sand", "Stone", "Gravel"}));
    host->DBGrid1TitleClick(grid, 1);
    // Ascending puts Gravel's F first, and the tie still reads Sand, Stone. Turning the earlier
    // list round would have given Gravel, Stone, Sand, so the second click has to sort again.
    EXPECT_EQ(names(), (QStringList{"Gravel", "Sand", "Stone"}));
    EXPECT_EQ(model.index(1, 1).data().toString(), "X"); // rows keep their calculated values
    host->DBGrid1TitleClick(grid, 0);                    // a column the SQL sorts
    // The first click on this column sorts upwards, unlike the first click on a column sorted in
    // memory. The names happen to stand as they did before the click, so the check on the SQL text
    // below is what shows that the query was changed.
    EXPECT_EQ(names(), (QStringList{"Gravel", "Sand", "Stone"}));
    EXPECT_TRUE(query.sqlText().contains("ORDER BY", Qt::CaseInsensitive));
    // The failing SQL was shown twice: everyone is in the table's design group 0.
    ASSERT_EQ(sink->messages.size(), 2);
    EXPECT_TRUE(sink->messages[0].contains("SQL:")) << qPrintable(sink->messages[0]);
    EXPECT_TRUE(sink->messages[0].contains("Order By XCheckedDONE")) << qPrintable(sink->messages[0]);

    // Sorting in memory keeps the current record current.
    query.setRecNo(3); // Stone
    query.Sort_In_Memory("NAME", true);
    EXPECT_EQ(names(), (QStringList{"Stone", "Sand", "Gravel"}));
    EXPECT_EQ(query.RecNo(), 1);
    EXPECT_EQ(query.FieldByName("NAME").AsString(), "Stone");
    // An unknown field throws instead of leaving the rows silently unsorted.
    EXPECT_THROW(query.Sort_In_Memory("NO_SUCH", false), DbError);
}

TEST_P(ScreenEngineII, CtrlDAsksOnlyAMemberOfTheDesignGroup) {
    itemTables();
    defineTable(kTable, "select * from T_ITEMS");
    exec("update XQTBLDEF set TBD_DESIGN_GRP = 3 where TABLEID = 9810");
    defineObject();
    field(kGridKind, 1, "NAME", 4, 1);
    QWidget panel;
    TQZRZQQuery query;
    QueryTableModel model(&query);
    QTableView* grid = buildGrid(panel, query, model);
    ASSERT_NE(grid, nullptr);
    int designed = 0;
    // The hook is shared beyond this test and the lambda refers to the local designed, so it must
    // be cleared before the test ends. Otherwise a later call would write to a variable that is
    // gone.
    Design_Screen_Hook() = [&](int table, int, const QString& sql) {
        ++designed;
        EXPECT_EQ(table, kTable);
        EXPECT_TRUE(sql.contains("T_ITEMS"));
    };
    const QKeyEvent ctrlD(QEvent::KeyRelease, Qt::Key_D, Qt::ControlModifier);
    const QKeyEvent ctrlShiftD(QEvent::KeyRelease, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    // The user is in group 5 while the table asks for group 3. The key still counts as handled,
    // true, although nothing is offered.
    appContext().login.groups = {"5"};
    EXPECT_TRUE(host->DBGrid1KeyUp(grid, ctrlD));
    EXPECT_TRUE(sink->questions.isEmpty()); // refused without the design group
    // The group is now the right one, so the missing user alone must hold the question back.
    appContext().login.userId = 0;
    appContext().login.groups = {"3"};
    host->DBGrid1KeyUp(grid, ctrlD);
    EXPECT_TRUE(sink->questions.isEmpty()); // nobody logged in: not offered
    appContext().login.userId = 1;
    // With Shift added it is a different key: false leaves it unhandled, even for a member of the
    // design group.
    EXPECT_FALSE(host->DBGrid1KeyUp(grid, ctrlShiftD));
    EXPECT_TRUE(sink->questions.isEmpty());
    // The answer has to be waiting before the key is sent, because the question is asked and
    // answered inside DBGrid1KeyUp.
    sink->willAnswer(MessageSink::Yes);
    host->DBGrid1KeyUp(grid, ctrlD);
    // The lists cover the whole test: one question and one call of the hook, so none of the
    // earlier key presses got through.
    EXPECT_EQ(sink->questions, QStringList{"Continue to Table Designer?"});
    EXPECT_EQ(designed, 1);
    Design_Screen_Hook() = nullptr;
}

TEST_P(ScreenEngineII, CellsTakeTheColourOfTheirRowsLine) {
    itemTables();
    defineTable(kTable, "select * from T_ITEMS order by ID");
    // Colours are numbers of the form 0x00BBGGRR, with red in the lowest byte. 0x0000FF is
    // therefore red and not blue, and 0xA0FFFF is full red and green with some blue, a pale
    // yellow.
    Put_Value_Line(9950, 1, "red", {{"COLOR", 0x0000FF}});
    Put_Value_Line(9950, 2, "pale yellow", {{"COLOR", 0xA0FFFF}});
    TQZRZQQuery q;
    QVariantList none;
    ASSERT_TRUE(BuildSqlTable(q, kTable, false, "", none));
    q.Open();
    TMyColor_Obj byStatus;
    byStatus.Color_Fld = "STATUS";
    byStatus.Color_Tbl = 9950;
    // The rule goes on the table object found through the query's Tag, so the query must have been
    // built before it can be added.
    Find_Tbl_Object(q.Tag)->Color_Lst.add("NAME", byStatus);
    int colour = 0;
    ASSERT_TRUE(Grid_Cell_Colour(q, 0, "NAME", colour)); // Sand, STATUS 2
    EXPECT_EQ(colour, 0xA0FFFF);
    ASSERT_TRUE(Grid_Cell_Colour(q, 1, "NAME", colour)); // Gravel, STATUS 1
    EXPECT_EQ(colour, 0x0000FF);
    EXPECT_FALSE(Grid_Cell_Colour(q, 0, "NOTE", colour)); // no rule: drawn the grid's way
    exec("update T_ITEMS set STATUS = 7 where ID = 1");
    // The open query holds the rows it has read, so it is closed and opened again to see the new
    // status.
    q.Close();
    q.Open();
    ASSERT_TRUE(Grid_Cell_Colour(q, 0, "NAME", colour)); // a line without a colour: black on white
    EXPECT_EQ(colour, 0xFFFFFF);
}

TEST(ScreenHostColours, TextReadsOnItsBackground) {
    EXPECT_EQ(Text_Colour_For(0x0000FF), 0xFFFFFF); // pure red: white text
    EXPECT_EQ(Text_Colour_For(0xA0FFFF), 0);        // pale yellow: black text
    // The sort field is what remains once spaces and the display prefix are taken off. The
    // dbselect_ prefix is accepted in small letters, though the built column is named
    // DBSELECT_CUST. A Calc_ name has no single stored field behind it and is returned as it is.
    EXPECT_EQ(Sort_Field_Of_Column(" XCheckedDONE "), "DONE");
    EXPECT_EQ(Sort_Field_Of_Column("dbselect_CUST"), "CUST");
    EXPECT_EQ(Sort_Field_Of_Column("SELECT_STATUS"), "STATUS");
    EXPECT_EQ(Sort_Field_Of_Column("Calc_X_A_X_1_X_B"), "Calc_X_A_X_1_X_B");
}

TEST_P(ScreenEngineII, DetailPanelEditsARowAndANewRowGetsItsDefaultsCounterAndKey) {
    // The branch must match the BRANCH of the XQ_COUNTERS row inserted later, since the new key is
    // numbered from that row.
    writeDefinition(definitionLines(), "BRANCH=2\n");
    itemTables();
    defineTable(kTable, "select * from T_ITEMS order by ID", "Db Table");
    defineObject();
    // A key field with a counter is shown read-only: its number comes from counter 55 and not from
    // the user.
    field(kDetailKind, 1, "ID", 23, 0, {"IS_KEY", "COUNTER_TYPE", "FIELDDISPLAYLABEL"}, {"T", 55, "Number"});
    field(kDetailKind, 2, "NAME", 5, 0, {"BEHAVE", "FIELDDISPLAYLABEL", "DATATOP", "DATALEFT", "DATAWIDTH"},
          {"MUST", "Name", 10, 100, 120});
    // The default is a variable, worked out when the new row is filled. With the clock fixed in
    // March the status becomes 3.
    field(kDetailKind, 3, "STATUS", 1, 0, {"DEFAULT_VALUE", "FIELDDISPLAYLABEL"}, {"[%MONTH]", "Status"});
    field(kDetailKind, 4, "DONE", 9, 0, {"FIELDDISPLAYLABEL"}, {"Done"});
    appContext().setClock(std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 5), QTime(9, 0))));

    QWidget panel;
    panel.resize(500, 300);
    panel.show();
    auto* pages = new QTabWidget(&panel);
    TQZRZQQuery query;
    QueryTableModel model(&query);
    ASSERT_TRUE(Open_Tbl_With_Details(&query, &model, &panel, false, kTable, false, pages));
    EXPECT_FALSE(pages->isVisible()); // only the main detail kind: no pages
    // Controls are found by a name made of the detail kind and the field's number: field 2 of kind
    // 9814 is VAL_9814X2. The check box starts with Val_ instead, and findChild compares names
    // case by case.
    auto* name = panel.findChild<TDBEdit*>("VAL_9814X2");
    auto* id = panel.findChild<TDBEdit*>("VAL_9814X1");
    auto* done = panel.findChild<TMyCheck*>("Val_9814X4");
    ASSERT_TRUE(name && id && done);
    EXPECT_TRUE(id->isReadOnly());
    EXPECT_EQ(name->text(), "Sand");

    // The user edits the first row and saves it.
    name->selectAll();
    QTest::keyClicks(name, "Sea sand");
    QTest::keyClick(name, Qt::Key_Return);
    QTest::mouseClick(done, Qt::LeftButton); // T -> F
    // The check runs before Post, as it does for the new row below, so that a row lacking a
    // required field is stopped before it reaches the database.
    ASSERT_TRUE(Check_Must_Fields());
    query.Post();
    EXPECT_EQ(scalar("select NAME from T_ITEMS where ID = 1").toString(), "Sea sand");
    EXPECT_EQ(scalar("select DONE from T_ITEMS where ID = 1").toString(), "F");

    // A new row: the defaults are filled, the missing name is refused, the counter numbers the key.
    exec("insert into XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE) values (2, 55, 40)");
    query.Append();
    // The order counts for a new row: Append makes it, this call shows the counter's present
    // number, Set_Default_Values fills the defaults, and Set_Counters_And_Get_Keys gives the real
    // key just before Post.
    Set_New_Rec_Defaults(kTable, query);
    EXPECT_EQ(query.FieldByName("ID").AsInteger(), 40); // the counter's last number, shown
    Set_Default_Values({});
    EXPECT_EQ(query.FieldByName("STATUS").AsInteger(), 3);
    EXPECT_EQ(name->text(), "");
    // NAME is defined as MUST and is still empty, so the check fails. The message names the field
    // by its label, "Name", and being the whole list it also shows that nothing was reported up to
    // here.
    EXPECT_FALSE(Check_Must_Fields());
    EXPECT_EQ(sink->messages, QStringList{"Name Must be Entered"});
    QTest::keyClicks(name, "Lime");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(Check_Must_Fields());
    QString keys;
    QVariant keyValues;
    // Now the counter moves on: the row showed 40 and is saved as 41. The number seen while the
    // row is being filled in is therefore not its final key.
    Set_Counters_And_Get_Keys(kDetailKind, query, true, keys, keyValues);
    EXPECT_EQ(keys, "ID");
    // A single key comes back as a plain value; several keys come back as a list, as the test with
    // two key fields shows.
    EXPECT_EQ(keyValues.toString(), "41");
    query.Post();
    EXPECT_EQ(scalar("select NAME from T_ITEMS where ID = 41").toString(), "Lime");
    EXPECT_EQ(scalar("select STATUS from T_ITEMS where ID = 41").toInt(), 3);
}

TEST_P(ScreenEngineII, TwoKeyFieldsGiveAKeyListAndAValueArray) {
    exec("create table T_K (CUST INTEGER NOT NULL, SITE VARCHAR(8) NOT NULL, PRIMARY KEY (CUST, SITE))");
    // The site is stored with two trailing blanks, which the returned key value must not have. The
    // customer number also comes back as a text, "12".
    exec("insert into T_K values (12, 'N1  ')");
    field(kDetailKind, 1, "CUST", 1, 0, {"IS_KEY"}, {"T"});
    field(kDetailKind, 2, "SITE", 6, 0, {"IS_KEY"}, {"T"});
    TQZRZQQuery q;
    q.setSqlText("select * from T_K");
    q.Open();
    // The starting text shows whether the call writes its result at all: here it is replaced, and
    // in the call for the grid kind, which has no key fields, it must stay. A caller therefore has
    // to give keys a sensible value beforehand.
    QString keys = "unchanged";
    QVariant values;
    Set_Counters_And_Get_Keys(kDetailKind, q, false, keys, values);
    EXPECT_EQ(keys, "CUST;SITE");
    EXPECT_EQ(values.toList(), (QVariantList{"12", "N1"}));
    keys = "unchanged";
    Set_Counters_And_Get_Keys(kGridKind, q, false, keys, values); // no key fields
    EXPECT_EQ(keys, "unchanged");
    // Two bounds give a range, the lower one alone gives an equality, and no bounds give an empty
    // text, without the name. The comma at the end lets several descriptions be strung together.
    EXPECT_EQ(Build_Range_Desc("Plant", "5", "9"), "Plant  From 5 To 9,");
    EXPECT_EQ(Build_Range_Desc("Plant", "5", ""), "Plant = 5,");
    EXPECT_EQ(Build_Range_Desc("Plant", "", ""), "");
}

TEST_P(ScreenEngineII, ControlGridTablesAreThoseWhoseGridKindHasAPanelHeight) {
    itemTables();
    defineTable(kTable, "select * from T_ITEMS");
    defineObject();
    EXPECT_FALSE(Is_Ctrl_Grid_Tbl(kTable));
    // Kind 9812 is the items' grid kind. Its row must already exist here, because an update that
    // matches no row changes nothing and the second check would fail.
    exec("update XQKIND set GRD_PANEL_HEIGHT = 40 where KINDID = 9812");
    EXPECT_TRUE(Is_Ctrl_Grid_Tbl(kTable));
}

TEST_P(ScreenEngineII, TotalsGroupByKeysAndReplaceTheUsersRows) {
    itemTables();
    exec("insert into T_ITEMS values (3, 'Stone', 2, 5, 'T', '')");
    defineTable(kTable, "select * from T_ITEMS");
    // REPORTP picks the numbered column of the work table, and IS_KEY says whether it is a key or
    // a total. STATUS thus goes to TBS_KEY2_INT and CUST is summed in TBS_TOTAL_1.
    field(-kTable, 1, "STATUS", 1, 0, {"IS_KEY", "REPORTP"}, {"T", 2});
    field(-kTable, 2, "CUST", 1, 0, {"IS_KEY", "REPORTP"}, {"F", 1});
    field(-kTable, 3, "NAME", 4, 0, {"IS_KEY", "REPORTP"}, {"F", 3}); // a text total is ignored
    exec("insert into XQ_TOTAL_RES (TBS_OWNER, TBS_TOTAL_1) values (1, 99)");
    exec("insert into XQ_TOTAL_RES (TBS_OWNER, TBS_TOTAL_1) values (2, 98)"); // another user's
    // The totals are written twice to show that a second run replaces the first. If it added to it
    // there would be more than two rows, or doubled sums.
    ASSERT_TRUE(Write_Total_Res(kTable, {}));
    ASSERT_TRUE(Write_Total_Res(kTable, {}));
    TQZRZQQuery q;
    q.setSqlText("select * from XQ_TOTAL_RES where TBS_OWNER = 1 order by TBS_KEY2_INT");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2);
    // Gravel alone has status 1, which gives 10. Sand and Stone share status 2, which gives 20 + 5
    // = 25. The user's old row with 99 is gone, while the other user's row stays.
    EXPECT_EQ(q.FieldByName("TBS_KEY2_INT").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("TBS_TOTAL_1").AsFloat(), 10);
    EXPECT_EQ(q.FieldByName("TBS_KEY2_STR").AsString(), "");
    EXPECT_EQ(q.FieldByName("TBS_TOTAL_3").AsFloat(), 0);
    q.Next();
    EXPECT_EQ(q.FieldByName("TBS_KEY2_INT").AsInteger(), 2);
    EXPECT_EQ(q.FieldByName("TBS_TOTAL_1").AsFloat(), 25);
    EXPECT_EQ(scalar("select count(*) from XQ_TOTAL_RES where TBS_OWNER = 2").toInt(), 1);
}

// A Hebrew screen: the grid and its entry panel run right to left. With SOVRANE_SCREENSHOT set, the
// screen is also saved there as a picture for a person to look at.
TEST_P(ScreenEngineII, AHebrewScreenRunsRightToLeft) {
    exec("create table T_HE (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), QTY DOUBLE PRECISION, "
         "DONE VARCHAR(1))");
    exec("insert into T_HE values (1, 'חול ים', 12.5, 'T')");
    exec("insert into T_HE values (2, 'חצץ', 7, 'F')");
    // The row is inserted directly because it needs LANG_DIRECTION: the H is what turns the grid
    // and the panel right to left.
    Insert_Row("XQTBLDEF",
               {"TABLEID", "OBJECTTYPE", "TABLETYPE", "KINDID", "TABLEDESCRIPTION", "LANG_DIRECTION"},
               {kTable, kObject, "Db Table", 0, "חומרים", "H"});
    storeSql(kTable, "select * from T_HE order by ID");
    defineObject();
    // Panels in the colours their kinds give (0x00BBGGRR): pale grey and pale yellow.
    exec("update XQKIND set GRIDHEIGHT = 150, FORMWIDTH = 0, FORMHEIGHT = 200, FORMCOLOR = 15790320, "
         "ADDDATAPANELCOLOR = 15790320 where KINDID = 9812");
    const QStringList label = {"FIELDDISPLAYLABEL", "DATAWIDTH"};
    field(kGridKind, 1, "ID", 1, 1, label, {"מספר", 60});
    field(kGridKind, 2, "NAME", 5, 2, label, {"שם", 160});
    field(kGridKind, 3, "QTY", 2, 3, label, {"כמות", 80});
    field(kGridKind, 4, "DONE", 9, 4, label, {"בוצע", 60});
    // The colour 13693183 is 0xD0F0FF, which read as blue, green, red is 208, 240, 255, a pale
    // yellow. The grid kind's 15790320 is 0xF0F0F0, the same 240 in all three parts.
    Insert_Row("XQKIND", {"KINDID", "FORMTOP", "FORMLEFT", "FORMWIDTH", "FORMHEIGHT", "FORMCOLOR"},
               {kDetailKind, 10000, 0, 0, 220, 13693183}); // along the bottom
    const QStringList place = {"FIELDDISPLAYLABEL", "DATATOP",   "DATALEFT",   "DATAWIDTH",  "DATAHEIGHT",
                               "LABELTOP",          "LABELLEFT", "LABELWIDTH", "LABELHEIGHT"};
    field(kDetailKind, 1, "ID", 1, 0, place, {"מספר", 10, 100, 80, 22, 14, 20, 70, 16});
    field(kDetailKind, 2, "NAME", 5, 0, place, {"שם", 40, 100, 160, 22, 44, 20, 70, 16});
    field(kDetailKind, 3, "QTY", 2, 0, place, {"כמות", 70, 100, 80, 22, 74, 20, 70, 16});
    field(kDetailKind, 4, "DONE", 9, 0, place, {"בוצע", 100, 100, 80, 22, 104, 20, 70, 16});

    QWidget screen;
    screen.resize(640, 420);
    auto* gridPanel = new QWidget(&screen);
    gridPanel->setGeometry(0, 0, 640, 200);
    auto* grid = new QTableView(gridPanel);
    auto* detail = new QWidget(&screen);
    detail->setGeometry(0, 200, 640, 220);
    TQZRZQQuery query;
    QueryTableModel model(&query);
    QVariantList none;
    ASSERT_TRUE(Build_GrID_Sql_API(grid, gridPanel, nullptr, false, false, "", "", none, kTable, false,
                                   &model, &query));
    Build_Details_Panel(&query, detail, kTable, nullptr);
    screen.show();
    EXPECT_EQ(grid->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(detail->layoutDirection(), Qt::RightToLeft);
    auto* name = detail->findChild<TDBEdit*>("VAL_9814X2");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "חול ים");
    // Mirrored by the arithmetic of fixed places: the edit at left 100 now ends 100 from the right.
    EXPECT_EQ(name->geometry().right() + 1, detail->width() - 100);
    if (const QByteArray out = qgetenv("SOVRANE_SCREENSHOT"); !out.isEmpty()) {
        // The wait lets pending layout and paint events run, so that the picture shows the
        // finished screen.
        QTest::qWait(50);
        screen.grab().save(QString::fromLocal8Bit(out));
    }
}

// The entry panel's pages and the controls that write the row back in their own ways.

TEST_P(ScreenEngineII, DetailPagesGoWhereTheMainDetailKindsAdditionalPanelNumbersPutThem) {
    itemTables();
    defineTable(kTable, "select * from T_ITEMS order by ID", "Db Table");
    defineObject();
    constexpr int kMore = 9815;
    // This row ties a second detail kind, 9815, to the same object. The main kind's fields stay on
    // the panel, and the further kind gets a page titled with the description given here.
    Insert_Row("XQ_OBJ_INPUT_DEF",
               {"OBJECT_TYPE_9001", "MAIN_CODE", "DATA_TYPE", "DATA_INPUT_DEF_CODE_D", "DESCPRIPTION"},
               {kObject, 2, 5, kMore, "More"});
    // The panel is never resized in the test, so the expected places rest on this 500 by 300: a
    // width of 0 becomes 500 - 5 = 495, and a height of 0 becomes 300. For the bottom case the top
    // is 300 - 150 = 150. The row must also exist for the updates in the loop to take effect.
    Insert_Row("XQKIND", {"KINDID", "FORMTOP", "FORMLEFT", "FORMWIDTH", "FORMHEIGHT"},
               {kDetailKind, 0, 0, 500, 300});
    field(kDetailKind, 1, "NAME", 5, 0);
    field(kMore, 1, "NOTE", 5, 0);
    struct Case {
        int top, left, width, height;
        QRect place;
    } cases[] = {
        {0, 0, 0, 120, {0, 0, 495, 120}},       // along the top, 5 narrower than the panel
        {10000, 0, 0, 150, {0, 150, 495, 150}}, // along the bottom
        {0, 0, 0, 0, {0, 0, 495, 300}},         // filling the panel
        {0, 0, 200, 0, {0, 0, 200, 300}},       // along the left side
        {5, 10, 300, 100, {10, 5, 300, 100}},   // where the numbers say
    };
    for (const Case& c : cases) {
        exec(QString("update XQKIND set ADDDATAPANELTOP = %1, ADDDATAPANELLEFT = %2, ADDDATAPANELWIDTH = %3, "
                     "ADDDATAPANELHEIGHT = %4 where KINDID = 9814")
                 .arg(c.top)
                 .arg(c.left)
                 .arg(c.width)
                 .arg(c.height));
        QWidget panel;
        auto* pages = new QTabWidget(&panel);
        TQZRZQQuery query;
        query.setSqlText("select * from T_ITEMS order by ID");
        query.Open();
        Build_Details_Panel(&query, &panel, kTable, pages);
        EXPECT_EQ(pages->parentWidget(), &panel);
        EXPECT_EQ(pages->geometry(), c.place) << c.top << "," << c.left << "," << c.width << "," << c.height;
        // The count is asserted and not merely expected, because the next lines use page 0, and
        // widget(0) is null when there is no page.
        ASSERT_EQ(pages->count(), 1);
        EXPECT_EQ(pages->widget(0)->objectName(), "TAB9815");
        EXPECT_EQ(pages->tabText(0), "More");
    }
}

TEST_P(ScreenEngineII, AFileNameEditTakesTheChosenFilesPathOnADoubleClickWhenEditable) {
    itemTables();
    defineTable(kTable, "select * from T_ITEMS where ID = 1", "Db Table");
    defineObject();
    field(kDetailKind, 1, "NOTE", 5, 0, {"DATAWIDTH", "DATAHEIGHT"}, {200, 22});
    QTemporaryDir dir;
    QFile file(dir.filePath("mix.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    int asked = 0;
    // The handler stands in for the user at a modal dialog: it sets the dialog up and returns the
    // result code that closing it would give. It refers to locals of this test, so it is taken
    // away at the end.
    appContext().modalHandler = [&](QDialog* d) {
        ++asked;
        auto* files = qobject_cast<QFileDialog*>(d);
        EXPECT_NE(files, nullptr);
        files->setDirectory(dir.path());
        files->selectFile("mix.txt");
        return int(QDialog::Accepted);
    };
    const struct {
        const char* type;
        QString note;
        // The two table types differ in editing: the fields of a "SQL Table" are read-only, those
        // of a "Db Table" can be changed. The first must not even open the dialog, and the note
        // keeps its old text, "wet".
        int asked;
    } cases[] = {{"SQL Table", "wet", 0}, {"Db Table", QFileInfo(file).absoluteFilePath(), 1}};
    for (const auto& c : cases) {
        exec(QString("update XQTBLDEF set TABLETYPE = '%1' where TABLEID = 9810").arg(c.type));
        asked = 0;
        QWidget panel;
        TQZRZQQuery query;
        QueryTableModel model(&query);
        ASSERT_TRUE(Open_Tbl_With_Details(&query, &model, &panel, false, kTable, false, nullptr));
        auto* note = panel.findChild<TDBEdit*>("VAL_9814X1");
        ASSERT_NE(note, nullptr);
        QTest::mouseDClick(note, Qt::LeftButton);
        // The count shows whether the dialog came up, and the next two checks that the path
        // reached both the record's field and the edit showing it.
        EXPECT_EQ(asked, c.asked) << c.type;
        EXPECT_EQ(query.FieldByName("NOTE").AsString(), c.note) << c.type;
        EXPECT_EQ(note->text(), c.note) << c.type;
    }
    appContext().modalHandler = nullptr;
}

TEST_P(ScreenEngineII, LeavingACheckBoxWritesItUnlessItIsReadOnly) {
    itemTables();
    exec("insert into T_ITEMS (ID, NAME) values (5, 'Clay')"); // DONE left empty
    defineTable(kTable, "select * from T_ITEMS where ID = 5", "Db Table");
    defineObject();
    field(kDetailKind, 1, "DONE", 9, 0, {"FIELDDISPLAYLABEL"}, {"Done"});
    const struct {
        const char* type;
        const char* done;
        // For an editable table, leaving the box untouched still turns an empty DONE into F and
        // puts the query into Edit. For a read-only table the field stays empty and the query
        // stays in Browse.
        TQZRZQQuery::State state;
    } cases[] = {{"Db Table", "F", TQZRZQQuery::State::Edit}, {"SQL Table", "", TQZRZQQuery::State::Browse}};
    for (const auto& c : cases) {
        exec(QString("update XQTBLDEF set TABLETYPE = '%1' where TABLEID = 9810").arg(c.type));
        QWidget panel;
        TQZRZQQuery query;
        QueryTableModel model(&query);
        ASSERT_TRUE(Open_Tbl_With_Details(&query, &model, &panel, false, kTable, false, nullptr));
        auto* done = panel.findChild<TMyCheck*>("Val_9814X1");
        ASSERT_NE(done, nullptr);
        // The panel is never shown, so it gets no real focus changes and the event is sent by
        // hand. sendEvent delivers it at once and does not take ownership, which is why the event
        // can live on the stack.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(done, &out);
        EXPECT_EQ(query.FieldByName("DONE").AsString(), c.done) << c.type;
        EXPECT_EQ(query.state(), c.state) << c.type;
    }
}

TEST_P(ScreenEngineII, AColourPanelStoresTheColourConfirmedInTheDialog) {
    itemTables();
    defineTable(kTable, "select * from T_ITEMS where ID = 1", "Db Table");
    defineObject();
    field(kDetailKind, 1, "CUST", 30, 0, {"DATAWIDTH", "DATAHEIGHT"}, {40, 20});
    QWidget panel;
    TQZRZQQuery query;
    QueryTableModel model(&query);
    ASSERT_TRUE(Open_Tbl_With_Details(&query, &model, &panel, false, kTable, false, nullptr));
    auto* colour = panel.findChild<TMyColorPanel*>("VAL_9814X1");
    ASSERT_NE(colour, nullptr);
    const struct {
        bool confirm;
        // The order of the cases matters: the second click must still be offered colour 20, which
        // holds only if the cancelled dialog left the field alone. The confirmed red is then
        // stored as 0x0000FF, red being the lowest byte.
        int stored;
    } cases[] = {{false, 20}, {true, 0x0000FF}};
    for (const auto& c : cases) {
        QColor offered;
        appContext().modalHandler = [&](QDialog* d) {
            auto* dialog = qobject_cast<QColorDialog*>(d);
            EXPECT_NE(dialog, nullptr);
            // The offered colour is noted before the handler picks red, otherwise the check would
            // see the new choice.
            offered = dialog->currentColor();
            dialog->setCurrentColor(Qt::red);
            return int(c.confirm ? QDialog::Accepted : QDialog::Rejected);
        };
        QTest::mouseClick(colour, Qt::LeftButton);
        EXPECT_EQ(offered, QColor(20, 0, 0)); // the field's colour number 20 is red 20
        EXPECT_EQ(query.FieldByName("CUST").AsInteger(), c.stored) << c.confirm;
    }
    EXPECT_EQ(colour->palette().color(QPalette::Window), QColor(Qt::red));
    appContext().modalHandler = nullptr;
}

TEST_P(ScreenEngineII, ACodeLookupFillsItsListWithTheCurrentRowOnEntry) {
    itemTables();
    defineTable(kTable, "select * from T_ITEMS order by ID", "Db Table");
    defineObject();
    // LOOKUP_SQL_1 refers to fields of the current row, one number and one text, so the filled
    // list also shows the quoting. The condition in LOOKUP_SQL_2 is kept out of the list's SQL.
    field(kDetailKind, 1, "CUST", 25, 0,
          {"LOOKUP_SQL_1", "LOOKUP_SQL_2", "LOOKUPBYFIELD", "LOOKUPRESULTBYFIELD", "SELECTID"},
          {"select CUST_NO, CUST_NAME from T_CUST where CUST_NO <> [CUST] and CUST_NAME <> [NAME]",
           "and CUST_NO =", "CUST_NO", "CUST_NAME", 0});
    QWidget panel;
    TQZRZQQuery query;
    QueryTableModel model(&query);
    ASSERT_TRUE(Open_Tbl_With_Details(&query, &model, &panel, false, kTable, false, nullptr));
    auto* code = panel.findChild<TDbSelect*>("VAL_9814X1");
    ASSERT_NE(code, nullptr);
    const QString source =
        "select CUST_NO, CUST_NAME from T_CUST where CUST_NO <> [CUST] and CUST_NAME <> [NAME]";
    // The lookup keeps two texts: the source with its references, and the SQL filled from the
    // current row. Opening the panel has already filled it for Sand.
    EXPECT_EQ(code->DbSel_Sql_source, QStringList{source});
    EXPECT_EQ(
        code->DbSel_Sql,
        QStringList{"select CUST_NO, CUST_NAME from T_CUST where CUST_NO <> 20 and CUST_NAME <> 'Sand'"});
    // Moving to the next row is followed by entering the control, and it is the entry that must
    // refill the SQL. It has to start from the source: in the SQL filled for Sand there are no
    // references left to replace.
    query.Next(); // Gravel, customer 10
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(code, &in);
    EXPECT_EQ(
        code->DbSel_Sql,
        QStringList{"select CUST_NO, CUST_NAME from T_CUST where CUST_NO <> 10 and CUST_NAME <> 'Gravel'"});
    EXPECT_EQ(code->DbSel_Sql_source, QStringList{source});
    EXPECT_TRUE(sink->messages.isEmpty()) << qPrintable(sink->messages.join("|"));
}

// Derived columns read from value lines, trailer records and code lookups, and totals that make a
// batch card first or read sub-tables.

TEST_P(ScreenEngineII, ValueLinesTrailersAndCodeLookupsFillTheirColumns) {
    itemTables();
    exec("insert into T_ITEMS values (3, 'Stone', 9, 99, 'T', '')"); // no such line, customer or record
    Put_Value_Line(9960, 1, "one", {{"FACTOR", 1.5}});
    Put_Value_Line(9960, 2, "two", {{"FACTOR", 2.25}});
    // The record's first number, 20, is matched with the row's CUST and its third, 4, with the
    // column's SELECTID. Sand, of customer 20, therefore reads grade B30 and the others read an
    // empty text.
    Put_Trailer_Record({20, kObject, 4, 0, 0}, {{"GRADE", "B30"}});
    defineTable(kTable, "select * from T_ITEMS order by ID");
    const int own = -kTable;
    field(own, 1, "FCT", 302, 0, {"XQDATA_FROM", "LOOKUPBYFIELD", "LOOKUPRESULTBYFIELD"},
          {9960, "STATUS", "FACTOR"});
    field(own, 2, "GRADE", 26, 0, {"LOOKUPRESULTBYFIELD", "SELECTID", "LOOKUPBYFIELD"}, {"GRADE", 4, "CUST"});
    // The lookup joins its two SQL parts and the row's value: for Sand, "select CUST_NAME from
    // T_CUST where CUST_NO =" with 20, which finds Brick Ltd.
    field(own, 3, "CUST", 25, 0,
          {"LOOKUP_SQL_1", "LOOKUP_SQL_2", "LOOKUPBYFIELD", "LOOKUPRESULTBYFIELD", "SELECTID"},
          {"select CUST_NAME from T_CUST", "where CUST_NO =", "CUST_NO", "CUST_NAME", 0});
    TQZRZQQuery q;
    openItems(q);
    ASSERT_TRUE(q.Active());
    struct Case {
        const char* field;
        QVariant sand, gravel, stone; // status 2, 1, 9; customer 20, 10, 99
    } cases[] = {
        {"Calc_300_FCT_X_9960_X_STATUS_X_FACTOR", 2.25, 1.5, QVariant()},
        {"TrlrSelect_X_GRADE_X_4_X_CUST", "B30", "", ""},
        {"DBSELECT_CUST", "Brick Ltd", "Acme", ""},
    };
    for (const Case& c : cases) {
        q.First();
        for (const QVariant& expected : {c.sand, c.gravel, c.stone}) {
            EXPECT_EQ(q.FieldByName(c.field).Value(), expected) << c.field << " row " << q.RecNo();
            q.Next();
        }
    }
    // A missing value line is logged, not shown.
    for (const QString& m : sink->messages)
        EXPECT_FALSE(m.contains("FACTOR") || m.contains("9960")) << qPrintable(m);
}

TEST_P(ScreenEngineII, ACodeLookupWhoseSqlFailsShowsItAndReadsErrorOnSql) {
    itemTables();
    defineTable(kTable, "select * from T_ITEMS where ID = 1");
    field(-kTable, 1, "CUST", 25, 0, {"LOOKUP_SQL_1", "LOOKUP_SQL_2", "LOOKUPBYFIELD", "LOOKUPRESULTBYFIELD"},
          {"select CUST_NAME from NO_SUCH_TABLE", "where CUST_NO =", "CUST_NO", "CUST_NAME"});
    TQZRZQQuery q;
    openItems(q);
    EXPECT_EQ(q.FieldByName("DBSELECT_CUST").AsString(), "Error on SQL");
    // The size is asserted first because the next check reads entry 0. Comparing the start of the
    // message leaves whatever follows the SQL unchecked.
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(
        sink->messages[0].startsWith("Error on SQL (select FLD=CUST):select CUST_NAME from NO_SUCH_TABLE"))
        << qPrintable(sink->messages[0]);
}

TEST_P(ScreenEngineII, TotalsOfAMixTableReadTheBatchCardItMadeAndThenDropIt) {
    // The plant set here serves the second case, where the values give plant 0 and the card must
    // be made for plant 6 instead.
    writeDefinition(definitionLines(), "[CONCRETE]\nPLANT=6\n");
    // Batch cards that store two raw materials, one of them twice, under the key they were given.
    struct Saved {
        int plant = 0, key = 0, book = 0, made = 0;
        QString item;
        double quantity = 0;
    };
    struct Card : TBatch_card {
        explicit Card(Saved& s) : saved(s) {}
        int Calc_qnt() override { return 0; }
        bool Calc_Cost(bool) override { return true; }
        bool Save_batch_card(bool, bool) override {
            // Material 11 is stored twice, as 300 and 50, and 12 once as 700, so the totals have
            // something to add up: 350 and 700. The rows carry the key the card was given, which
            // is how the table's SQL and close find them again.
            for (const auto& [material, qty] : {std::pair{11, 300.0}, {12, 700.0}, {11, 50.0}})
                Insert_Row("XQ_TEMP_MIX_COMP",
                           {"MCT_PLANT_NO", "MCT_DATETIME", "MCT_ITEM_CODE", "MCT_RM_CODE", "MCT_QNT"},
                           {Plant_no, Date_time, Item_Code, material, qty});
            // The whole struct is replaced, so the count of cards made is copied from the old one
            // to survive.
            saved = {Plant_no, Date_time, Batch_book, saved.made, Item_Code, Prod_qnt};
            return true;
        }
        void close(bool Clear_mix) override {
            // The rows go only if the caller asks for it. The empty table at the end of each pass
            // therefore shows that the totals closed the card with Clear_mix set.
            if (Clear_mix)
                Exec_Sql(QStringLiteral("delete from XQ_TEMP_MIX_COMP where MCT_DATETIME = :D"),
                         {{"D", Date_time}});
        }
        // The card writes into a record owned by the services, so the test can read the result
        // after the card is gone. The services must outlive the card.
        Saved& saved;
    };
    struct Cards : UnavailableEngineServices {
        std::unique_ptr<TBatch_card> Create_Batch_card() override {
            ++saved.made;
            return std::make_unique<Card>(saved);
        }
        Saved saved;
    };
    // The key -1 is the one the card is checked to have received, so the query reads just the rows
    // that card saved. The last condition is true for every row and leaves the result as it is.
    defineTable(kTable, "select MCT_RM_CODE, MCT_QNT from XQ_TEMP_MIX_COMP where MCT_DATETIME = -1 "
                        "and 'BUILD_MIX' = 'BUILD_MIX'");
    field(-kTable, 1, "MCT_RM_CODE", 1, 0, {"IS_KEY", "REPORTP"}, {"T", 1});
    field(-kTable, 2, "MCT_QNT", 2, 0, {"IS_KEY", "REPORTP"}, {"F", 1});
    const struct {
        // The leading quote marks the value as a text: "B30 reaches the card as plain B30, without
        // it.
        QVariantList values; // plant, item code as a quoted text, batch book
        int plant;
    } cases[] = {{{"5", "\"B30", "3"}, 5}, {{"0", "\"B30", "3"}, 6}};
    for (const auto& c : cases) {
        auto services = std::make_unique<Cards>();
        Cards* cards = services.get();
        Set_Engine_Services(std::move(services));
        ASSERT_TRUE(Write_Total_Res(kTable, c.values));
        // This is a reference into the services, so it is used up before they are replaced below.
        const Saved& card = cards->saved;
        EXPECT_EQ(card.made, 1);
        EXPECT_EQ(card.plant, c.plant);
        EXPECT_EQ(card.item, "B30");
        EXPECT_EQ(card.book, 3);
        EXPECT_EQ(card.key, -1); // the user's own, negative
        EXPECT_EQ(card.quantity, 1);
        Set_Engine_Services(nullptr);
        TQZRZQQuery q;
        q.setSqlText(
            "select TBS_KEY1_INT, TBS_TOTAL_1 from XQ_TOTAL_RES where TBS_OWNER = 1 order by TBS_KEY1_INT");
        q.Open();
        // The second pass finds two rows again because writing the totals replaces the user's rows
        // from the first.
        ASSERT_EQ(q.RecordCount(), 2);
        EXPECT_EQ(q.FieldByName("TBS_KEY1_INT").AsInteger(), 11);
        EXPECT_EQ(q.FieldByName("TBS_TOTAL_1").AsFloat(), 350);
        q.Next();
        EXPECT_EQ(q.FieldByName("TBS_KEY1_INT").AsInteger(), 12);
        EXPECT_EQ(q.FieldByName("TBS_TOTAL_1").AsFloat(), 700);
        EXPECT_EQ(scalar("select count(*) from XQ_TEMP_MIX_COMP").toInt(), 0);
    }
}

TEST_P(ScreenEngineII, TotalsOfATableWithSubTablesSumTheSubTablesRowsForEachOfItsRows) {
    itemTables();
    exec("create table T_ORDERS (ORD INTEGER NOT NULL PRIMARY KEY, CUST INTEGER, AMOUNT DOUBLE PRECISION)");
    exec("insert into T_ORDERS values (1, 20, 4.5)");
    exec("insert into T_ORDERS values (2, 20, 3)");
    exec("insert into T_ORDERS values (3, 10, 2)");
    exec("insert into T_ORDERS values (4, 30, 100)"); // a customer the main table lacks
    defineTable(kTable, "select * from T_CUST order by CUST_NO");
    // The column names the sub-table, 9820, and the main table's field whose value is handed to
    // it, CUST_NO. That value takes the place of [&0] in the sub-table's SQL.
    field(-kTable, 1, "ORDERS", 999, 0, {"SELECTID", "LOOKUP_SQL_1", "FIELDDISPLAYLABEL"},
          {kOrders, "CUST_NO", "Orders"});
    defineTable(kOrders, "select CUST, AMOUNT from T_ORDERS where CUST = [&0]");
    // The keys and totals are defined on the sub-table and none on the main one, so the rows
    // summed are the orders, while the main table only says which customers to run them for.
    field(-kOrders, 1, "CUST", 1, 0, {"IS_KEY", "REPORTP"}, {"T", 1});
    field(-kOrders, 2, "AMOUNT", 2, 0, {"IS_KEY", "REPORTP"}, {"F", 2});
    ASSERT_TRUE(Write_Total_Res(kTable, {})) << qPrintable(sink->messages.join("|"));
    TQZRZQQuery q;
    q.setSqlText(
        "select TBS_KEY1_INT, TBS_TOTAL_2 from XQ_TOTAL_RES where TBS_OWNER = 1 order by TBS_KEY1_INT");
    q.Open();
    // Customer 10 has one order of 2, and customer 20 has 4.5 + 3 = 7.5. The order of 100 for
    // customer 30 makes no row, because the main table never supplies that number.
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName("TBS_KEY1_INT").AsInteger(), 10);
    EXPECT_EQ(q.FieldByName("TBS_TOTAL_2").AsFloat(), 2);
    q.Next();
    EXPECT_EQ(q.FieldByName("TBS_KEY1_INT").AsInteger(), 20);
    EXPECT_EQ(q.FieldByName("TBS_TOTAL_2").AsFloat(), 7.5);
}

} // namespace screen_engine_ii_test
