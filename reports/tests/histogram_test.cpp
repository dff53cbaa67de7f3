// The histogram of a user table: its steps and where values fall, the captions and colours of the
// bars, and the counting of a row's values down a chain of sub-tables to the leaf's counted field.

#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "core/values/packed_record.h"
#include "reports/forms/get_tbl_params.h"
#include "reports/forms/report_printer_host.h"
#include "reports/forms/view_histogram.h"
#include "reports/tables/histogram.h"
#include "screens/data/data_modules.h"
#include "screens/data/value_tables.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/grids/qbf_forms.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDir>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace histogram_test {

// Steps are numbered from 1, so the bounds of step i are from[i] and to[i]. With 0 to 10 in five
// steps the width is 2, and step 3 runs from 4 to 6.
TEST(HistogramSteps, ZeroToTenInFiveSteps) {
    const HistogramSteps s = Histogram_Steps(0, 10, 5);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_DOUBLE_EQ(s.from[i], 2.0 * (i - 1));
        EXPECT_DOUBLE_EQ(s.to[i], 2.0 * i);
    }
    // A step includes its lower bound and excludes its upper one: 2 goes to step 2 and 1.999 to
    // step 1. The same rule puts 10, the end of the whole range, above it, while 0, the start,
    // still lands in step 1.
    struct Case {
        double value;
        int below, step, above;
    } cases[] = {{10, 0, 0, 1}, {-0.5, 1, 0, 0}, {2, 0, 2, 0},
                 {0, 0, 1, 0},  {9.99, 0, 5, 0}, {1.999, 0, 1, 0}};
    for (const Case& c : cases) {
        // Fresh counts for each value let the checks below prove that one value raises one counter
        // and leaves the others at zero.
        HistogramCounts counts;
        Count_Histogram_Value(s, c.value, counts);
        EXPECT_EQ(counts.below, c.below) << c.value;
        EXPECT_EQ(counts.above, c.above) << c.value;
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(counts.steps[i], i == c.step ? 1 : 0) << c.value << " step " << i;
    }
}

// The step count comes from typed text. Text that is no number, empty text, zero and negatives
// give 1, so the range is never divided by zero steps; 150 is brought down to 99.
TEST(HistogramSteps, TheNumberOfStepsIsKeptFromOneTo99) {
    for (auto [text, n] :
         {std::pair{"5", 5}, {"0", 1}, {"150", 99}, {"x", 1}, {"", 1}, {"-3", 1}, {"99", 99}})
        EXPECT_EQ(Histogram_Step_Count(QString::fromLatin1(text)), n) << text;
}

// Bounds are cut, not rounded: two thirds shows as 0.66666, where rounding would give 0.66667. The
// seven characters include the leading zero and the point.
TEST(HistogramSteps, CaptionsCutEachBoundToSevenCharacters) {
    EXPECT_EQ(Histogram_Step_Caption(Histogram_Steps(0, 10, 5), 2), "2->4");
    const HistogramSteps thirds = Histogram_Steps(0, 1, 3);
    EXPECT_EQ(Histogram_Step_Caption(thirds, 1), "0->0.33333");
    EXPECT_EQ(Histogram_Step_Caption(thirds, 2), "0.33333->0.66666");
}

TEST(HistogramSteps, BarsAreColouredByTheFailAndOkValues) {
    const HistogramSteps s = Histogram_Steps(0, 10, 5);
    // The lower bound of a step alone decides its colour. With fail value 4 and OK value 6, the
    // bounds 0 and 2 are under 4 and red, 4 and 6 are black because the limits themselves belong
    // to the middle, and 8 is over 6 and green.
    const HistogramColour expected[] = {HistogramColour::Red, HistogramColour::Red, HistogramColour::Black,
                                        HistogramColour::Black, HistogramColour::Green};
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(Histogram_Step_Colour(s.from[i], 4, 6), expected[i - 1]) << i;
    HistogramCounts counts;
    counts.below = 3;
    counts.steps[5] = 2;
    counts.above = 1;
    const QList<HistogramBar> bars = Histogram_Bars(counts, s, 4, 6);
    // Five steps make seven bars: index 0 holds the values below the range, indexes 1 to 5 match
    // the step numbers, and index 6 holds the values above. The count put into steps[5] therefore
    // comes back at bars[5].
    ASSERT_EQ(bars.size(), 7);
    EXPECT_EQ(bars[0].caption, "Below");
    EXPECT_EQ(bars[0].count, 3);
    EXPECT_EQ(bars[0].colour, HistogramColour::Red);
    EXPECT_EQ(bars[5].count, 2);
    EXPECT_EQ(bars[5].colour, HistogramColour::Green);
    EXPECT_EQ(bars[6].caption, "Above");
    EXPECT_EQ(bars[6].colour, HistogramColour::Green);
}

// Orders (7900) have pours (7901, a sub-table by the order's ID) whose slump is counted (type 1); a
// second main table (7902) has no sub-table field.
class HistogramCounting : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The reset comes before the settings are loaded and the data modules are registered,
        // because it clears process-wide state and would take them away again.
        restartProcessState();
        const QString tran = writeFile("ENG.txt", "");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        appContext().program = ProgramKind::Dravik;
        values = std::make_unique<TDm_Values>();
        kinds = std::make_unique<Tdm_Kind>();
        Set_Dm_Values(values.get());
        Set_dm_Kind(kinds.get());
        exec("create table T_ORD (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
        exec("insert into T_ORD values (1, 'North')");
        exec("insert into T_ORD values (2, 'South')");
        exec("create table T_POUR (ORD_ID INTEGER, SLUMP DOUBLE PRECISION, TEMP DOUBLE PRECISION)");
        // The slumps are picked for a range of 0 to 10 in five steps. Order 1 gets 0.5 (step 1),
        // 2.0 (step 2), 10.0 (above) and -1.0 (below); order 2 gets 7.5 (step 4). TEMP is 20
        // throughout, beyond that range.
        for (auto [order, slump] : {std::pair{1, 0.5}, {1, 2.0}, {1, 10.0}, {1, -1.0}, {2, 7.5}})
            exec(QString("insert into T_POUR values (%1, %2, 20)").arg(order).arg(slump));
        table(7900, "select * from T_ORD order by ID");
        table(7901, "select * from T_POUR where ORD_ID = [&0]");
        table(7902, "select * from T_ORD order by ID");
        // Field definitions of a table are stored under its negated number, so -7900 describes
        // table 7900.
        field(-7900, 1, "ID", 1, 0);
        // SELECTID names the sub-table, and the lookup text names the field of the parent row
        // whose value fills [&0] in the sub-table's statement. For order 2 the pours are read with
        // ORD_ID = 2.
        field(-7900, 2, "POURS", kSubTableFieldType, 0, 7901, "ID,");
        // REPORTP is the number of the histogram type that counts the field: type 2 counts TEMP
        // and type 1 counts SLUMP. It is independent of the field's id, which runs the other way
        // here.
        field(-7901, 1, "TEMP", 2, 2);
        field(-7901, 2, "SLUMP", 2, 1);
        field(-7902, 1, "ID", 1, 1);
        // the grids: 7900 a plain grid, 7903 (the orders again) laid out as panels
        table(7903, "select * from T_ORD order by ID");
        for (auto [object, kind, panel] : {std::tuple{7900, 7950, 0}, {7903, 7953, 40}}) {
            // This row ties the table to its grid kind. Both kinds have the same fields and differ
            // in the panel height: 0 gives a plain grid, 40 a grid of panels.
            Insert_Row("XQ_OBJ_INPUT_DEF",
                       {"OBJECT_TYPE_9001", "MAIN_CODE", "DATA_TYPE", "DATA_INPUT_DEF_CODE_G"},
                       {object, 1, 0, kind});
            Insert_Row("XQKIND", {"KINDID", "GRIDHEIGHT", "GRD_PANEL_HEIGHT"}, {kind, 200, panel});
            Insert_Row("XQKNFLDDEF", {"KINDID", "FIELDID", "FIELDNAME", "FIELDTYPEID", "GRIDP"},
                       {kind, 1, "ID", 1, 1});
            Insert_Row("XQKNFLDDEF", {"KINDID", "FIELDID", "FIELDNAME", "FIELDTYPEID", "GRIDP"},
                       {kind, 2, "NAME", 4, 2});
        }
    }
    // The table number has to be set before the form is shown, since the leaf table is expected to
    // be known as soon as this returns. The caller owns the form and deletes it.
    TFrm_View_histogram* open(int table) {
        auto* f = new TFrm_View_histogram;
        f->Tbl_Def_No = table;
        f->show();
        return f;
    }
    // The application context outlives a test, so the login and the dialog handler are put back.
    // The handler of the parameter test refers to a local variable of that test and must not be
    // called once it has ended.
    void TearDown() override {
        appContext().modalHandler = nullptr;
        appContext().login.userId = 0;
        appContext().login.groups.clear();
        // The registered pointers are raw, so they are cleared before the modules they point to
        // are destroyed.
        Set_Dm_Values(nullptr);
        Set_dm_Kind(nullptr);
        kinds.reset();
        values.reset();
        DbTest::TearDown();
    }
    void table(int id, const QString& sql) {
        Insert_Row("XQTBLDEF", {"TABLEID", "OBJECTTYPE", "TABLETYPE", "KINDID", "TABLEDESCRIPTION"},
                   {id, id, "SQL Table", 0, "T"});
        QStringList datas;
        // A failed assertion leaves just this helper, not the test. The table's row would then
        // exist without a statement, and the caller would carry on.
        ASSERT_TRUE(Split_Sql_To_Stored_Lines(sql, datas));
        for (int i = 0; i < datas.size(); ++i)
            Insert_Values_Line(id, {QString::number(i + 1), ""}, datas[i]);
    }
    void field(int kind, int id, const QString& name, int type, int reportp, int selectId = 0,
               const QString& lookup = {}) {
        Insert_Row("XQKNFLDDEF",
                   {"KINDID", "FIELDID", "FIELDNAME", "FIELDTYPEID", "REPORTP", "SELECTID", "LOOKUP_SQL_1"},
                   {kind, id, name, type, reportp, selectId, lookup});
    }
    // The counts of each row of the main table.
    QList<HistogramCounts> countRows(int main, int type) {
        // One counter serves all the rows, and each call returns the counts of its own row. The
        // order 2 counts thus hold nothing from order 1.
        HistogramCounter counter(main, type, Histogram_Steps(0, 10, 5));
        TQZRZQQuery q;
        q.setSqlText("select * from T_ORD order by ID");
        q.Open();
        QList<HistogramCounts> rows;
        for (q.First(); !q.Eof(); q.Next())
            rows << counter.countRow(q);
        return rows;
    }
    std::unique_ptr<TDm_Values> values;
    std::unique_ptr<Tdm_Kind> kinds;
};
SOVRANE_DB_TEST(HistogramCounting);

TEST_P(HistogramCounting, EachRowCountsItsSubTablesLeafValues) {
    // The leaf is the last table down the chain of sub-table fields; a table without such a field
    // is its own leaf.
    EXPECT_EQ(Histogram_Leaf_Table(7900), 7901);
    EXPECT_EQ(Histogram_Leaf_Table(7902), 7902);
    const QList<HistogramType> types = Histogram_Types(7901);
    ASSERT_EQ(types.size(), 2);
    // A position in this list is not a type number: TEMP comes first although its type is 2.
    EXPECT_EQ(types[1].fieldName, "SLUMP");

    const QList<HistogramCounts> rows = countRows(7900, 1);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].below, 1);
    EXPECT_EQ(rows[0].above, 1);
    EXPECT_EQ(rows[0].steps[1], 1);
    EXPECT_EQ(rows[0].steps[2], 1);
    EXPECT_EQ(rows[1].steps[4], 1);
    EXPECT_EQ(rows[1].below + rows[1].above, 0);
    // the other type counts the temperature: 20 is above every step
    EXPECT_EQ(countRows(7900, 2)[0].above, 4);
}

// The ID field of 7902 has type 1, and its values 1 and 2 would fall in steps 1 and 2. They still
// stay uncounted, because values are gathered through a sub-table field and this table has none.
TEST_P(HistogramCounting, AMainTableWithoutSubTablesCountsNothing) {
    for (const HistogramCounts& c : countRows(7902, 1))
        EXPECT_EQ(c, HistogramCounts{});
}

TEST_P(HistogramCounting, GoShowsTheCountsAsColumns) {
    std::unique_ptr<TFrm_View_histogram> f(open(7900));
    EXPECT_EQ(f->Leaf_Table, 7901);
    // The button swaps the pages: the second tab is hidden until the click, and afterwards the
    // results are current and the first tab is hidden.
    EXPECT_FALSE(f->PGC_main->isTabVisible(1));
    f->Edt_First->setText("0");
    f->Edt_Last->setText("10");
    f->Edt_N_of_steps->setText("5");
    f->Button1->click();
    EXPECT_EQ(f->PGC_main->currentWidget(), f->Tbs_Results);
    EXPECT_FALSE(f->PGC_main->isTabVisible(0));
    ASSERT_TRUE(f->MyQry->Active());
    f->MyQry->First();
    // The counts are read as extra fields of the row's own query, with the step number, from 1, in
    // the field name.
    EXPECT_EQ(f->MyQry->FieldByName("Histogram_below_range").AsInteger(), 1);
    EXPECT_EQ(f->MyQry->FieldByName("Histogram_Above_range").AsInteger(), 1);
    EXPECT_EQ(f->MyQry->FieldByName("Histogram_Step_2").AsInteger(), 1);
    f->MyQry->Next();
    EXPECT_EQ(f->MyQry->FieldByName("Histogram_Step_4").AsInteger(), 1);
    EXPECT_TRUE(f->Btn_Get_Params->isEnabled());
    // the graph draws the selected row
    f->Grid->selectRow(0);
    f->PGC_main->setCurrentWidget(f->Tbs_Graph);
    EXPECT_EQ(f->Chart1->chart()->series().size(), 1);
}

TEST_P(HistogramCounting, APanelGridLeavesOnlyExit) {
    std::unique_ptr<TFrm_View_histogram> f(open(7903));
    f->Button1->click();
    EXPECT_FALSE(f->Grid->isVisibleTo(f.get()));
    EXPECT_FALSE(f->xqprint1->isEnabled());
    EXPECT_FALSE(f->XQQBF1->isEnabled());
    EXPECT_FALSE(f->Btn_Get_Params->isEnabled());
    EXPECT_TRUE(f->Bt_Exit->isEnabled());
}

// "Go" takes the design, modify, add and delete rights from the table's groups; without a login
// every right is granted.
TEST_P(HistogramCounting, GoTakesTheRightsFromTheTablesGroups) {
    // Each right has a group of its own, so a right taken from the wrong column shows up.
    // Membership in 3 and 5, for example, must give design and add but neither modify nor delete.
    exec("update XQTBLDEF set TBD_DESIGN_GRP = 3, TBD_RT_MODIFY_GRP = 4, TBD_RT_ADD_GRP = 5, "
         "TBD_RT_DELETE_GRP = 6 where TABLEID = 7900");
    const struct {
        const char* name;
        int user;
        QStringList groups;
        bool design, modify, add, del;
    } cases[] = {
        {"in no group", 7, {"9"}, false, false, false, false},
        {"designer who adds", 7, {"3", "5"}, true, false, true, false},
        {"modifier who deletes", 7, {"4", "6"}, false, true, false, true},
        {"nobody logged in", 0, {}, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        appContext().login.userId = c.user;
        appContext().login.groups = c.groups;
        std::unique_ptr<TFrm_View_histogram> f(open(7900));
        f->Button1->click();
        EXPECT_EQ(f->Enable_Design, c.design);
        EXPECT_EQ(f->Enable_Modify, c.modify);
        EXPECT_EQ(f->Enable_Add, c.add);
        EXPECT_EQ(f->Enable_Delete, c.del);
    }
}

// The right button panel and its buttons keep their share of the window's width, the grid beside it.
TEST_P(HistogramCounting, TheRightPanelScalesWithTheWindowsWidth) {
    std::unique_ptr<TFrm_View_histogram> f(open(7900));
    f->Button1->click();
    // Layout work is partly deferred to the event loop, so the events are run and the layout is
    // activated before a width is measured.
    const auto settle = [&](int width) {
        f->resize(width, 600);
        QCoreApplication::processEvents();
        f->Tbs_Results->layout()->activate();
    };
    settle(900);
    const int panel = f->Pn_Right->width();
    ASSERT_GT(panel, 0);
    const struct {
        int width;
        double share;
    } cases[] = {{1800, 2.0}, {1350, 1.5}, {900, 1.0}, {1800, 2.0}, {900, 1.0}};
    // The widths go up and down and return to 900, so rounding that builds up from one resize to
    // the next would show as a panel that misses its first width.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        settle(c.width);
        // A window may refuse a size below its minimum, and the shares mean something only if the
        // requested width was really reached.
        ASSERT_EQ(f->width(), c.width);
        EXPECT_EQ(f->Pn_Right->width(), int(std::lround(panel * c.share)));
        EXPECT_EQ(f->Bt_Exit->width(), f->Pn_Right->width());
        EXPECT_EQ(f->Btn_Get_Params->width(), f->Pn_Right->width());
        // The grid stays beside the panel, not under it.
        EXPECT_LT(f->Pn_Grid->geometry().right(), f->Pn_Right->x());
        EXPECT_GT(f->Grid->width(), 0);
        // Qt's right() is the left edge plus the width less one, so the last pixel inside the
        // panel is its width less one.
        EXPECT_LE(f->Grid->geometry().right(), f->Pn_Grid->width() - 1);
    }
}

// "Params" asks an SQL table's parameters again and reopens its rows with their counts; when the rows
// cannot be opened the statement is shown.
TEST_P(HistogramCounting, ParamsReopenTheRowsOrShowTheStatement) {
    Install_Report_Service();
    table(7904, "select * from T_ORD where NAME = [&0] order by ID");
    field(-7904, 1, "POURS", kSubTableFieldType, 0, 7901, "ID,");
    Insert_Row("XQ_OBJ_INPUT_DEF", {"OBJECT_TYPE_9001", "MAIN_CODE", "DATA_TYPE", "DATA_INPUT_DEF_CODE_G"},
               {7904, 1, 0, 7950});
    Insert_Row("XQ_TBL_PARAM", {"TBP_TBL_NO", "TBP_PARAM_NO", "TBP_LABEL", "TBP_PARAM_TYPE"},
               {7904, 0, "Name", 4});
    std::unique_ptr<TFrm_View_histogram> f(open(7904));
    // A text parameter is kept with a leading double quote, and the dialog's answer is stored in
    // the same form. In the statement the value appears in single quotes without that mark.
    f->Var_Arr = {"\"North"};
    f->Edt_First->setText("0");
    f->Edt_Last->setText("10");
    f->Edt_N_of_steps->setText("5");
    f->Button1->click();
    ASSERT_TRUE(f->MyQry->Active());
    EXPECT_EQ(f->MyQry->RecordCount(), 1);
    EXPECT_EQ(f->MyQry->FieldByName("Histogram_Step_2").AsInteger(), 1);

    QString typed = "South";
    // The handler answers the dialog in place of a user. It holds the typed text by reference, so
    // changing the variable changes the next answer; a dialog of another kind is rejected.
    appContext().modalHandler = [&typed](QDialog* d) {
        auto* p = qobject_cast<TFrm_Get_Tbl_Params*>(d);
        if (!p)
            return int(QDialog::Rejected);
        p->findChild<QLineEdit*>("Ed_Val_0")->setText(typed);
        p->Btn_Ok->click();
        return p->result();
    };
    f->Btn_Get_Params->click();
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
    ASSERT_TRUE(f->MyQry->Active());
    EXPECT_EQ(f->MyQry->RecordCount(), 1);
    f->MyQry->First();
    EXPECT_EQ(f->MyQry->FieldByName("NAME").AsString(), "South");
    // The new parameter selects order 2, whose single pour of 7.5 lies in step 4, so the counts
    // were taken again along with the row.
    EXPECT_EQ(f->MyQry->FieldByName("Histogram_Step_4").AsInteger(), 1);
    EXPECT_EQ(f->Var_Arr, (QVariantList{"\"South"}));

    // Without its table the statement cannot be opened. The one message must show it with the new
    // value filled in, and the query must stay closed rather than keep the rows for South.
    exec("drop table T_ORD");
    typed = "West";
    f->Btn_Get_Params->click();
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(sink->messages[0].contains("T_ORD where NAME = 'West'")) << sink->messages[0].toStdString();
    EXPECT_FALSE(f->MyQry->Active());

    // Once the rows can be read again, new parameters reopen them.
    exec("create table T_ORD (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
    // The pours were not dropped, so the new order with ID 1 takes over those of the former order
    // 1, and its 2.0 is counted in step 2.
    exec("insert into T_ORD values (1, 'West')");
    sink->messages.clear();
    f->Btn_Get_Params->click();
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
    ASSERT_TRUE(f->MyQry->Active());
    EXPECT_EQ(f->MyQry->RecordCount(), 1);
    EXPECT_EQ(f->MyQry->FieldByName("Histogram_Step_2").AsInteger(), 1);
}

// Pictures of the results and the graph for a person to look at; written only when SOVRANE_SHOT_DIR
// names a folder.
TEST_P(HistogramCounting, Pictures) {
    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SOVRANE_SHOT_DIR not set";
    std::unique_ptr<TFrm_View_histogram> f(open(7900));
    f->Edt_First->setText("0");
    f->Edt_Last->setText("10");
    f->Edt_N_of_steps->setText("5");
    f->Button1->click();
    for (const int width : {900, 1400}) {
        f->resize(width, 600);
        QCoreApplication::processEvents();
        EXPECT_TRUE(f->grab().save(QDir(dir).filePath(QString("histogram_results_%1.png").arg(width))));
    }
    // Row 0 is order 1, with one value each below, in step 1, in step 2 and above. The graph is
    // drawn at the last width of the loop, 1400.
    f->Grid->selectRow(0);
    f->PGC_main->setCurrentWidget(f->Tbs_Graph);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f->grab().save(QDir(dir).filePath("histogram_graph.png")));
}

} // namespace histogram_test
