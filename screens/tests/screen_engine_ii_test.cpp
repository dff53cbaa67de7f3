// The screen engine's second half over user tables defined only by rows: the calculation handler and
// its derived columns, the variables, the pricing columns' fall-backs, the host form's sorting,
// colours and design key, detail panels that edit and save a row, and the totals work table.

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "core/runtime/app_context.h"
#include "core/services/engine_services.h"
#include "screens/calc_handler.h"
#include "screens/detail_keys.h"
#include "screens/forms/detail_panel.h"
#include "screens/forms/grid_builder.h"
#include "screens/forms/manag_screen.h"
#include "screens/forms/runtime_controls.h"
#include "screens/screen_registry.h"
#include "screens/table_sql.h"
#include "screens/table_totals.h"
#include "screens/tests/screen_fixture.h"

#include <QKeyEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

constexpr int kOrders = 9820, kNotes = 9821, kBadRef = 9822;

class ScreenEngineII : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        host = std::make_unique<TFrmManagScreen>();
    }
    void TearDown() override {
        host.reset();
        ScreenEngine::TearDown();
    }
    // Items with orders; the orders and notes are user tables the items' calculated columns read.
    void orderTables() {
        itemTables();
        exec(
            "create table T_ORDERS (ORD INTEGER NOT NULL PRIMARY KEY, CUST INTEGER, AMOUNT DOUBLE PRECISION, "
            "TXT VARCHAR(20))");
        exec("insert into T_ORDERS values (1, 20, 4.5, 'big')");
        defineTable(kOrders, "select AMOUNT from T_ORDERS where CUST = [CUST]");
        defineTable(kNotes, "select TXT from T_ORDERS where CUST = [CUST]");
        defineTable(kBadRef, "select AMOUNT from T_ORDERS where CUST = [NO_SUCH]");
    }
    // The grid of the items with the given definitions on the table's own kind.
    void openItems(TQZRZQQuery& query) {
        defineObject();
        QVariantList none;
        ASSERT_TRUE(BuildSqlTable(query, kTable, false, "", none));
        query.Open();
    }
    // The table's grid on the panel, or nullptr when it was not built.
    QTableView* buildGrid(QWidget& panel, TQZRZQQuery& query, QueryTableModel& model) {
        auto* grid = new QTableView(&panel);
        QVariantList none;
        return Build_GrID_Sql_API(grid, &panel, nullptr, false, false, "", "", none, kTable, false, &model,
                                  &query)
                   ? grid
                   : nullptr;
    }
    std::unique_ptr<TFrmManagScreen> host;
};
SOVRANE_DB_TEST(ScreenEngineII);

TEST_P(ScreenEngineII, DerivedColumnsComputeWhatTheirNamesSay) {
    orderTables();
    defineTable(kTable, "select * from T_ITEMS order by ID");
    const int own = -kTable;
    field(own, 1, "DONE", 9, 0);
    field(own, 2, "DONE", 13, 0, {"TRUEVALUE", "FALSEVALUE"}, {"Yes", "No"});
    field(own, 3, "Lines", 999, 0, {"FIELDDISPLAYLABEL"}, {"Lines"});
    field(own, 4, "AMT", 102, 0, {"XQDATA_FROM", "SELECTFIELDNAME"}, {kOrders, "AMOUNT"});
    field(own, 5, "MEMO", 104, 0, {"XQDATA_FROM", "SELECTFIELDNAME", "SELECTSIZE"}, {kNotes, "TXT", 20});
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
    for (const Case& c : cases) {
        q.First();
        EXPECT_EQ(q.FieldByName(c.field).Value(), c.sand) << c.field;
        q.Next();
        EXPECT_EQ(q.FieldByName(c.field).Value(), c.gravel) << c.field;
    }
    EXPECT_TRUE(sink->messages.isEmpty()) << qPrintable(sink->messages.join("|"));
}

TEST_P(ScreenEngineII, AFieldReferenceToAMissingFieldIsReportedAndReadsAsZero) {
    orderTables();
    defineTable(kTable, "select * from T_ITEMS where ID = 1");
    field(-kTable, 1, "BAD", 102, 0, {"XQDATA_FROM", "SELECTFIELDNAME"}, {kBadRef, "AMOUNT"});
    TQZRZQQuery q;
    openItems(q);
    EXPECT_EQ(q.FieldByName("Calc_X_BAD_X_9822_X_AMOUNT").AsFloat(), 0);
    EXPECT_EQ(sink->messages, QStringList{"Table #9822 Parameter # NO_SUCH : Field Does not exist "});
}

TEST_P(ScreenEngineII, FieldReferencesQuoteTextsAndWriteNumbersWithAPoint) {
    exec("create table T_Q (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), PRICE DOUBLE PRECISION)");
    exec("insert into T_Q values (7, 'O''Brien', 2.25)");
    TQZRZQQuery q;
    q.setSqlText("select * from T_Q");
    q.Open();
    EXPECT_EQ(Fill_Field_Refs(q, "where N = [NAME] and P = [PRICE] and I = [ID] and D = [%BOD] and X = [&1]"),
              "where N = 'O''Brien' and P = 2.25 and I = 7 and D = [%BOD] and X = [&1]");
}

TEST_P(ScreenEngineII, VariablesGiveTheirValueAlone) {
    writeDefinition(definitionLines(), "BRANCH=4\n");
    appContext().setClock(std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 5), QTime(9, 7))));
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
        asked = request;
        askedContract = contract;
        price = 12.5;
        return status;
    }
    ContractPriceRequest asked;
    int askedContract = -1;
    int status = 0;
};

TEST_P(ScreenEngineII, AContractPriceFallsBackToTheIniPlantAndItsWalkInPriceList) {
    writeDefinition(definitionLines(), "[CONCRETE]\nPLANT=5\n");
    exec("insert into XQ_BR_PL (B_P_NUM, B_P_WALK_IN_PRICE_LIST) values (5, 77)");
    auto script = std::make_unique<PriceScript>();
    PriceScript* prices = script.get();
    Set_Engine_Services(std::move(script));
    EXPECT_EQ(Calc_Pricing_Type(402, {"B30"}, 1), 12.5);
    EXPECT_EQ(prices->asked.plant, 5);
    EXPECT_EQ(prices->askedContract, 77);
    EXPECT_TRUE(prices->asked.withIndex);
    EXPECT_EQ(prices->asked.itemCode, "B30");
    EXPECT_EQ(Calc_Pricing_Type(403, {"B30", "3", "9"}, 3), 12.5);
    EXPECT_EQ(prices->asked.plant, 3);
    EXPECT_EQ(prices->askedContract, 9);
    EXPECT_FALSE(prices->asked.withIndex);
    prices->status = 11; // no price
    EXPECT_EQ(Calc_Pricing_Type(402, {"B30"}, 1), 0);
    EXPECT_EQ(Calc_Pricing_Type(999, {"1", "2"}, 2), 0);
    Set_Engine_Services(nullptr);
}

TEST_P(ScreenEngineII, ATitleClickThatTheSqlCannotSortSortsInMemoryDescendingThenAscending) {
    itemTables();
    exec("insert into T_ITEMS values (3, 'Stone', 1, 10, 'T', '')");
    defineTable(kTable, "select * from T_ITEMS order by ID");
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
    EXPECT_EQ(names(), (QStringList{"Sand", "Stone", "Gravel"}));
    host->DBGrid1TitleClick(grid, 1);
    EXPECT_EQ(names(), (QStringList{"Gravel", "Sand", "Stone"}));
    EXPECT_EQ(model.index(1, 1).data().toString(), "X"); // rows keep their calculated values
    host->DBGrid1TitleClick(grid, 0);                    // a column the SQL sorts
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
    Design_Screen_Hook() = [&](int table, int, const QString& sql) {
        ++designed;
        EXPECT_EQ(table, kTable);
        EXPECT_TRUE(sql.contains("T_ITEMS"));
    };
    const QKeyEvent ctrlD(QEvent::KeyRelease, Qt::Key_D, Qt::ControlModifier);
    const QKeyEvent ctrlShiftD(QEvent::KeyRelease, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    appContext().login.groups = {"5"};
    EXPECT_TRUE(host->DBGrid1KeyUp(grid, ctrlD));
    EXPECT_TRUE(sink->questions.isEmpty()); // refused without the design group
    appContext().login.userId = 0;
    appContext().login.groups = {"3"};
    host->DBGrid1KeyUp(grid, ctrlD);
    EXPECT_TRUE(sink->questions.isEmpty()); // nobody logged in: not offered
    appContext().login.userId = 1;
    EXPECT_FALSE(host->DBGrid1KeyUp(grid, ctrlShiftD));
    EXPECT_TRUE(sink->questions.isEmpty());
    sink->willAnswer(MessageSink::Yes);
    host->DBGrid1KeyUp(grid, ctrlD);
    EXPECT_EQ(sink->questions, QStringList{"Continue to Table Designer?"});
    EXPECT_EQ(designed, 1);
    Design_Screen_Hook() = nullptr;
}

TEST_P(ScreenEngineII, CellsTakeTheColourOfTheirRowsLine) {
    itemTables();
    defineTable(kTable, "select * from T_ITEMS order by ID");
    Put_Value_Line(9950, 1, "red", {{"COLOR", 0x0000FF}});
    Put_Value_Line(9950, 2, "pale yellow", {{"COLOR", 0xA0FFFF}});
    TQZRZQQuery q;
    QVariantList none;
    ASSERT_TRUE(BuildSqlTable(q, kTable, false, "", none));
    q.Open();
    TMyColor_Obj byStatus;
    byStatus.Color_Fld = "STATUS";
    byStatus.Color_Tbl = 9950;
    Find_Tbl_Object(q.Tag)->Color_Lst.add("NAME", byStatus);
    int colour = 0;
    ASSERT_TRUE(Grid_Cell_Colour(q, 0, "NAME", colour)); // Sand, STATUS 2
    EXPECT_EQ(colour, 0xA0FFFF);
    ASSERT_TRUE(Grid_Cell_Colour(q, 1, "NAME", colour)); // Gravel, STATUS 1
    EXPECT_EQ(colour, 0x0000FF);
    EXPECT_FALSE(Grid_Cell_Colour(q, 0, "NOTE", colour)); // no rule: drawn the grid's way
    exec("update T_ITEMS set STATUS = 7 where ID = 1");
    q.Close();
    q.Open();
    ASSERT_TRUE(Grid_Cell_Colour(q, 0, "NAME", colour)); // a line without a colour: black on white
    EXPECT_EQ(colour, 0xFFFFFF);
}

TEST(ScreenHostColours, TextReadsOnItsBackground) {
    EXPECT_EQ(Text_Colour_For(0x0000FF), 0xFFFFFF); // pure red: white text
    EXPECT_EQ(Text_Colour_For(0xA0FFFF), 0);        // pale yellow: black text
    EXPECT_EQ(Sort_Field_Of_Column(" XCheckedDONE "), "DONE");
    EXPECT_EQ(Sort_Field_Of_Column("dbselect_CUST"), "CUST");
    EXPECT_EQ(Sort_Field_Of_Column("SELECT_STATUS"), "STATUS");
    EXPECT_EQ(Sort_Field_Of_Column("Calc_X_A_X_1_X_B"), "Calc_X_A_X_1_X_B");
}

TEST_P(ScreenEngineII, DetailPanelEditsARowAndANewRowGetsItsDefaultsCounterAndKey) {
    writeDefinition(definitionLines(), "BRANCH=2\n");
    itemTables();
    defineTable(kTable, "select * from T_ITEMS order by ID", "Db Table");
    defineObject();
    field(kDetailKind, 1, "ID", 23, 0, {"IS_KEY", "COUNTER_TYPE", "FIELDDISPLAYLABEL"}, {"T", 55, "Number"});
    field(kDetailKind, 2, "NAME", 5, 0, {"BEHAVE", "FIELDDISPLAYLABEL", "DATATOP", "DATALEFT", "DATAWIDTH"},
          {"MUST", "Name", 10, 100, 120});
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
    ASSERT_TRUE(Check_Must_Fields());
    query.Post();
    EXPECT_EQ(scalar("select NAME from T_ITEMS where ID = 1").toString(), "Sea sand");
    EXPECT_EQ(scalar("select DONE from T_ITEMS where ID = 1").toString(), "F");

    // A new row: the defaults are filled, the missing name is refused, the counter numbers the key.
    exec("insert into XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE) values (2, 55, 40)");
    query.Append();
    Set_New_Rec_Defaults(kTable, query);
    EXPECT_EQ(query.FieldByName("ID").AsInteger(), 40); // the counter's last number, shown
    Set_Default_Values({});
    EXPECT_EQ(query.FieldByName("STATUS").AsInteger(), 3);
    EXPECT_EQ(name->text(), "");
    EXPECT_FALSE(Check_Must_Fields());
    EXPECT_EQ(sink->messages, QStringList{"Name Must be Entered"});
    QTest::keyClicks(name, "Lime");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(Check_Must_Fields());
    QString keys;
    QVariant keyValues;
    Set_Counters_And_Get_Keys(kDetailKind, query, true, keys, keyValues);
    EXPECT_EQ(keys, "ID");
    EXPECT_EQ(keyValues.toString(), "41");
    query.Post();
    EXPECT_EQ(scalar("select NAME from T_ITEMS where ID = 41").toString(), "Lime");
    EXPECT_EQ(scalar("select STATUS from T_ITEMS where ID = 41").toInt(), 3);
}

TEST_P(ScreenEngineII, TwoKeyFieldsGiveAKeyListAndAValueArray) {
    exec("create table T_K (CUST INTEGER NOT NULL, SITE VARCHAR(8) NOT NULL, PRIMARY KEY (CUST, SITE))");
    exec("insert into T_K values (12, 'N1  ')");
    field(kDetailKind, 1, "CUST", 1, 0, {"IS_KEY"}, {"T"});
    field(kDetailKind, 2, "SITE", 6, 0, {"IS_KEY"}, {"T"});
    TQZRZQQuery q;
    q.setSqlText("select * from T_K");
    q.Open();
    QString keys = "unchanged";
    QVariant values;
    Set_Counters_And_Get_Keys(kDetailKind, q, false, keys, values);
    EXPECT_EQ(keys, "CUST;SITE");
    EXPECT_EQ(values.toList(), (QVariantList{"12", "N1"}));
    keys = "unchanged";
    Set_Counters_And_Get_Keys(kGridKind, q, false, keys, values); // no key fields
    EXPECT_EQ(keys, "unchanged");
    EXPECT_EQ(Build_Range_Desc("Plant", "5", "9"), "Plant  From 5 To 9,");
    EXPECT_EQ(Build_Range_Desc("Plant", "5", ""), "Plant = 5,");
    EXPECT_EQ(Build_Range_Desc("Plant", "", ""), "");
}

TEST_P(ScreenEngineII, ControlGridTablesAreThoseWhoseGridKindHasAPanelHeight) {
    itemTables();
    defineTable(kTable, "select * from T_ITEMS");
    defineObject();
    EXPECT_FALSE(Is_Ctrl_Grid_Tbl(kTable));
    exec("update XQKIND set GRD_PANEL_HEIGHT = 40 where KINDID = 9812");
    EXPECT_TRUE(Is_Ctrl_Grid_Tbl(kTable));
}

TEST_P(ScreenEngineII, TotalsGroupByKeysAndReplaceTheUsersRows) {
    itemTables();
    exec("insert into T_ITEMS values (3, 'Stone', 2, 5, 'T', '')");
    defineTable(kTable, "select * from T_ITEMS");
    field(-kTable, 1, "STATUS", 1, 0, {"IS_KEY", "REPORTP"}, {"T", 2});
    field(-kTable, 2, "CUST", 1, 0, {"IS_KEY", "REPORTP"}, {"F", 1});
    field(-kTable, 3, "NAME", 4, 0, {"IS_KEY", "REPORTP"}, {"F", 3}); // a text total is ignored
    exec("insert into XQ_TOTAL_RES (TBS_OWNER, TBS_TOTAL_1) values (1, 99)");
    exec("insert into XQ_TOTAL_RES (TBS_OWNER, TBS_TOTAL_1) values (2, 98)"); // another user's
    ASSERT_TRUE(Write_Total_Res(kTable, {}));
    ASSERT_TRUE(Write_Total_Res(kTable, {}));
    TQZRZQQuery q;
    q.setSqlText("select * from XQ_TOTAL_RES where TBS_OWNER = 1 order by TBS_KEY2_INT");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName("TBS_KEY2_INT").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("TBS_TOTAL_1").AsFloat(), 10);
    EXPECT_EQ(q.FieldByName("TBS_KEY2_STR").AsString(), "");
    EXPECT_EQ(q.FieldByName("TBS_TOTAL_3").AsFloat(), 0);
    q.Next();
    EXPECT_EQ(q.FieldByName("TBS_KEY2_INT").AsInteger(), 2);
    EXPECT_EQ(q.FieldByName("TBS_TOTAL_1").AsFloat(), 25);
    EXPECT_EQ(scalar("select count(*) from XQ_TOTAL_RES where TBS_OWNER = 2").toInt(), 1);
}

} // namespace

namespace {
// A Hebrew screen: the grid and its entry panel run right to left. With SOVRANE_SCREENSHOT set, the
// screen is also saved there as a picture for a person to look at.
TEST_P(ScreenEngineII, AHebrewScreenRunsRightToLeft) {
    exec("create table T_HE (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), QTY DOUBLE PRECISION, "
         "DONE VARCHAR(1))");
    exec("insert into T_HE values (1, 'חול ים', 12.5, 'T')");
    exec("insert into T_HE values (2, 'חצץ', 7, 'F')");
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
        QTest::qWait(50);
        screen.grab().save(QString::fromLocal8Bit(out));
    }
}
} // namespace
