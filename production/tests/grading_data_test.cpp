// Aggregate grading data on both database kinds: what a limits curve stores for the sieves of
// its type, how the entry modes of a sieve analysis turn cells into passing values and back, and which
// tests a save or a delete reaches.

#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/translate.h"
#include "production/forms/grading/frm_batch_ticket_graph.h"
#include "production/forms/grading/frm_grades_graph.h"
#include "production/forms/grading/frm_grading_choosers.h"
#include "production/forms/grading/frm_grading_list.h"
#include "production/forms/grading/frm_grading_types_entry.h"
#include "production/forms/grading/frm_grading_view.h"
#include "production/grading/grading_chart.h"
#include "production/grading/grading_data.h"
#include "screens/forms/grids/ctrl_grid.h"
#include "screens/tests/screen_fixture.h"
#include "testsupport/value_lines.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

namespace grading_data_test {

// Follows grading data from the stored rows up to the forms and charts that show it. The fixture
// writes grading types and their sieve tables. The tests then save curves or sieve analyses
// through the data functions or the forms, and read them back by SQL, by the read functions or
// from the widgets. A type and its sieves have to be stored before a curve or a list is built on
// them, and the form tests load their settings before they create a form. GradingEntry adds the
// suppliers, plants and materials that the choosers look up.
class GradingData : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        // 46001.5 is noon of day 46001. The grading view's default dates follow from it: midnight
        // of 46001 to midnight of 46002.
        clock->set(DateTime(46001.5).toQDateTime());
    }
    // A grading type whose sieve table has the given number of sieves (sizes 1, 2, 3 ...).
    void gradeType(int type, int table, int sieves) {
        // The type's line refers to its sieve table through SCREENS_TBL, and the sieves are
        // numbered from 0, so sieve 0 has size 1. With a count of 0 just the type is written,
        // which lets a type share a table filled by another or point to an empty one.
        Put_Value_Line(kGradingTypes, type, QStringLiteral("Type %1").arg(type), {{"SCREENS_TBL", table}});
        for (int i = 0; i < sieves; ++i)
            Put_Value_Line(table, i, QStringLiteral("%1 mm").arg(i + 1), {{"SIZE", double(i + 1)}});
    }
    // Makes the texts of one row of cells: cells(9, 60) gives "60" to "68", and a step of 0
    // repeats the first value.
    static QStringList cells(int n, double from, double step = 1) {
        QStringList c;
        for (int i = 0; i < n; ++i)
            c << QString::number(from + step * i);
        return c;
    }
};
SOVRANE_DB_TEST(GradingData);

TEST_P(GradingData, ANewCurveStoresItsSievesAndZerosBeyondAndAnEditKeepsWhatLiesBeyond) {
    gradeType(5, 9705, 9);
    ASSERT_EQ(Read_Sieves(Grading_Screens_Tbl(5)).size(), 9u);
    // The rows come in the order maximum, minimum, optimum, weight.
    CurveCells c{cells(9, 60), cells(9, 10), cells(9, 40), cells(9, 1)};
    c.min[3] = "";    // an empty cell stores 0
    c.opt[4] = "4x5"; // digits kept
    ASSERT_EQ(Save_Grade_Curve(true, "12", 0, "Sand 0/4", 5, c), CurveSave::Saved);
    GradeCurve g;
    ASSERT_TRUE(Read_Grade_Curve(12, g));
    EXPECT_EQ(g.description, "Sand 0/4");
    // Runs over all positions a curve can hold, not just the nine sieves. Minimum 3 is 0 from the
    // emptied cell, and optimum 4 is 45 from "4x5" where the row had 44.
    for (int i = 0; i < kMaxSieves; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g.max[size_t(i)], i < 9 ? 60 + i : 0);
        EXPECT_EQ(g.min[size_t(i)], i < 9 && i != 3 ? 10 + i : 0);
        EXPECT_EQ(g.opt[size_t(i)], i == 4 ? 45 : i < 9 ? 40 + i : 0);
        EXPECT_EQ(g.wgt[size_t(i)], i < 9 ? 1 + i : 0);
    }

    // Positions 10 and 12 lie past the nine sieves (0 to 8), so the cells of an edit cannot reach
    // them. Plain SQL puts values there for the edit to keep.
    exec("UPDATE XQ_GRD_SPEC SET GRS_MAX_G10 = 77, GRS_MIN_G12 = 5");
    c.max = cells(9, 90);
    // An edit passes false and the code the curve was stored under. The new maxima run from 90 to
    // 98, hence 98 at position 8.
    ASSERT_EQ(Save_Grade_Curve(false, "12", 12, "Sand 0/4 new", 5, c), CurveSave::Saved);
    ASSERT_TRUE(Read_Grade_Curve(12, g));
    EXPECT_EQ(g.max[8], 98);
    EXPECT_EQ(g.max[10], 77) << "beyond the type's sieves stays";
    EXPECT_EQ(g.min[12], 5);
    EXPECT_EQ(g.description, "Sand 0/4 new");
}

TEST_P(GradingData, ACurveIsRefusedForABadOrTakenCodeOrATypeWithoutSieves) {
    gradeType(5, 9705, 3);
    gradeType(6, 9706, 0);
    const CurveCells c{cells(3, 100, 0), cells(3, 0, 0), cells(3, 50, 0), cells(3, 100, 0)};
    ASSERT_EQ(Save_Grade_Curve(true, "7", 0, "A", 5, c), CurveSave::Saved);
    struct Case {
        const char* code;
        int type;
        CurveSave result;
    };
    // Code 8 is free and well formed, so its refusal can come just from type 6, whose sieve table
    // is empty.
    for (const Case& k : {Case{"7", 5, CurveSave::CodeExists}, Case{"x7", 5, CurveSave::InvalidCode},
                          Case{"", 5, CurveSave::InvalidCode}, Case{"8", 6, CurveSave::NoSieves}}) {
        EXPECT_EQ(Save_Grade_Curve(true, k.code, 0, "B", k.type, c), k.result) << k.code;
    }
    // One row means that none of the refused saves wrote anything.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM XQ_GRD_SPEC").toInt(), 1);
    Delete_Grade_Curve(7);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM XQ_GRD_SPEC").toInt(), 0);
}

TEST(GradingModes, CellsBecomePassingValuesAndShowBackTheSame) {
    struct Case {
        int mode;
        QStringList cells;
        std::vector<double> passing;
    };
    // Passing values are what the table stores. A remaining percentage is taken from 100: 15 gives
    // 85. In the absolute mode each cell is the share held on its own sieve, taken off from the
    // last sieve down: 100 - 30 = 70, 70 - 20 = 50, 50 - 10 = 40.
    const Case cases[] = {
        {kPercentPass, {"30", "60", "95"}, {30, 60, 95}},
        {kPercentRemain, {"15", "40", "5"}, {85, 60, 95}},
        {kPercentAbs, {"10", "20", "30"}, {40, 50, 70}},
        {kPercentAbs, {"", "0", "100"}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const GradeValues v = Passing_From_Cells(c.mode, c.cells, 3);
        // Positions past the type's sieves hold 100, as everything passes there. The absolute mode
        // relies on this on the way back: the last cell is 100 - 70 = 30.
        for (int i = 0; i < kMaxSieves; ++i)
            EXPECT_EQ(v[size_t(i)], i < 3 ? c.passing[size_t(i)] : 100) << i;
        // Compared as numbers, so the empty cell of the last case matches the 0 it is read as.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Trn_From_Db(c.mode, i, v, 3), Grade_Cell_Value(c.cells[i])) << i;
    }
    EXPECT_EQ(Density_Text(2.456), "2.46");
    // A half in the third decimal goes up, and a density of 0 is shown without decimals.
    EXPECT_EQ(Density_Text(2.455), "2.46");
    EXPECT_EQ(Density_Text(0), "0");
}

TEST_P(GradingData, TestsSecondsApartAreUpdatedAndDeletedTogetherAndWarmBinsAreNegativeSuppliers) {
    // The key is grading type, supplier, site and material. The two keys differ in the site alone,
    // so a change that ignored the site would show in the other test.
    const RawTestKey key{1, 40, 3, 501};
    const RawTestKey other{1, 40, 4, 501};
    const double day = 46000.5;
    RawTest t;
    t.passing = Passing_From_Cells(kPercentPass, {"10", "20"}, 2);
    t.density = 2.6;
    // Days are the unit of time: 5.0 / 86400 is five seconds and 0.01 is a little over 14 minutes.
    // The first two tests count as one, the third stands alone.
    for (double at : {day, day + 5.0 / 86400, day + 0.01})
        Add_Raw_Test(key, RawTest{DateTime(at), t.passing, t.density, "first"});
    Add_Raw_Test(other, RawTest{DateTime(day), t.passing, t.density, "other site"});

    t.description = "checked";
    t.passing[0] = 12;
    // The result is the number of rows changed, here the pair five seconds apart.
    EXPECT_EQ(Update_Raw_Test(key, DateTime(day), t), 2);
    const auto tests = Read_Raw_Tests(key);
    ASSERT_EQ(tests.size(), 3u);
    // The latest test is read first, so index 0 is the one the update left alone and the pair
    // follows it.
    EXPECT_EQ(tests[0].description, "first") << "a quarter of an hour later: another test";
    EXPECT_EQ(tests[1].description, "checked");
    EXPECT_EQ(tests[2].passing[0], 12);
    EXPECT_EQ(tests[2].passing[12], 100);
    EXPECT_EQ(Read_Raw_Tests(other)[0].description, "other site");
    // The time given is that of the second save, yet the first goes as well: the match reaches
    // backwards as well as forwards.
    EXPECT_EQ(Delete_Raw_Test(key, DateTime(day + 5.0 / 86400)), 2);
    EXPECT_EQ(Read_Raw_Tests(key).size(), 1u);

    // Plant 7 becomes supplier -7 and unit 2 takes the site's place, so a bin cannot be mistaken
    // for supplier 7.
    const RawTestKey warm = Warm_Bin_Key(1, 7, 2, 501);
    Add_Raw_Test(warm, t);
    EXPECT_EQ(scalar("SELECT RTR_SUPP_CODE FROM XQ_RAW_TEST_RES WHERE RTR_SUPP_PLANT_CODE = 2").toInt(), -7);
}

TEST_P(GradingData, ChartPointsLieAtTheirSievesAndTheLogAxisLeavesOutSievesWithoutASize) {
    // A size of 0 has no logarithm, so this sieve is the one the log axis must leave out.
    Put_Value_Line(9707, 0, "pan", {{"SIZE", 0.0}});
    Put_Value_Line(9707, 1, "1 mm", {{"SIZE", 1.0}});
    Put_Value_Line(9707, 2, "10 mm", {{"SIZE", 10.0}});
    // A point is its value first and then its sieve's number, which is the line in the sieve
    // table.
    const QList<TChart_Info_Obj> pts{{5, 0}, {40, 1}, {90, 2}};
    struct Case {
        int choice;
        bool byOrder;
        std::vector<double> xs;
        QStringList labels;
        int leftOut;
    };
    // On the log axis sizes 1 and 10 lie at 0 and 1, and the pan is counted in leftOut. Placed by
    // order, the points take 0, 1, 2 and the sizes move into the labels.
    const Case cases[] = {
        {kXSieveNo, false, {0, 1, 2}, {"", "", ""}, 0},
        {kXSieveSize, false, {0, 1, 10}, {"", "", ""}, 0},
        {kXLogSieveSize, false, {0, 1}, {"", ""}, 1},
        {kXSieveSize, true, {0, 1, 2}, {"0", "1", "10"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice * 10 + c.byOrder);
        const ChartCurve curve = Chart_Curve(pts, c.choice, 9707, c.byOrder);
        ASSERT_EQ(curve.points.size(), c.xs.size());
        for (size_t i = 0; i < c.xs.size(); ++i) {
            EXPECT_DOUBLE_EQ(curve.points[i].x, c.xs[i]);
            EXPECT_EQ(curve.points[i].label, c.labels[int(i)]);
        }
        // Holds in all the cases, because the point dropped from the log axis is the first and not
        // the last.
        EXPECT_EQ(curve.points.back().y, 90);
        EXPECT_EQ(curve.leftOut, c.leftOut);
    }
}

// Whether the picture has a pixel near the point close to the colour (the curve passes there).
bool drawnNear(const QImage& img, QPointF at, const QColor& colour) {
    // Looks at a square of 7 by 7 pixels, since a point's place is rounded to whole pixels and the
    // line has some width.
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy) {
            const QPoint p = at.toPoint() + QPoint(dx, dy);
            // A point near the edge has neighbours outside the picture, and those have no colour
            // to read.
            if (!img.rect().contains(p))
                continue;
            const QColor c = img.pixelColor(p);
            // The margin of 60 on each channel allows for the smoothed edges of a line, where its
            // colour mixes with the background.
            if (std::abs(c.red() - colour.red()) < 60 && std::abs(c.green() - colour.green()) < 60 &&
                std::abs(c.blue() - colour.blue()) < 60)
                return true;
        }
    return false;
}

TEST_P(GradingData, TheGradingChartDrawsTheTickedSeriesWhereTheirPointsLie) {
    // The order matters: the definition needs the path of the text file, and the settings are
    // loaded from the definition.
    const QString tran = writeFile("ENG.txt", "OK==OK\n");
    writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
    Load_General_Settings("tranfile");
    // The sizes double from 1 to 32, so a point placed by size cannot be taken for one placed by
    // number: sieve 5 lies at 32.
    for (int i = 0; i < 6; ++i)
        Put_Value_Line(9708, i, "sieve", {{"SIZE", double(1 << i)}});
    TFrm_Grades_Graph g;
    for (int i = 0; i < 6; ++i) {
        g.Lst_GRading << TChart_Info_Obj{10.0 + 15 * i, i};
        g.Lst_Max << TChart_Info_Obj{20.0 + 15 * i, i};
        g.Lst_Opt << TChart_Info_Obj{15.0 + 15 * i, i};
    }
    g.Grade_Tbl = 9708;
    // The lists and choices are set before show(), and the series are read after it. No minimum
    // list is given, and the minimum series stays hidden.
    g.show_Max = g.Show_Opt = true;
    g.x_Is_Grade_No = false;
    g.X_Is_Grade_Size = true;
    g.Header_Of_Graph = "Gradation Test";
    g.resize(900, 560);
    g.show();
    EXPECT_EQ(g.Chart1->chart()->title(), "Gradation Test");
    ASSERT_EQ(g.Series[0]->count(), 6);
    EXPECT_EQ(g.Series[0]->at(5), QPointF(32, 85)) << "at the sieve's size";
    EXPECT_EQ(g.Series[1]->at(5), QPointF(32, 95));
    // Value 15 + 15 * 5 = 90 at x = 5 and not 32: the optimum is placed by order, and Opt_Labels
    // carries the sizes instead.
    EXPECT_EQ(g.Series[3]->at(5), QPointF(5, 90)) << "the optimum one after another";
    EXPECT_EQ(g.Opt_Labels, (QStringList{"1", "2", "4", "8", "16", "32"}));
    EXPECT_FALSE(g.Series[2]->isVisible());
    EXPECT_FALSE(g.Btn_Apply->isEnabled());

    const QImage img = g.Chart1->grab().toImage();
    // For a person to look at, when SOVRANE_SHOT_DIR names a folder.
    if (const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR"); !dir.isEmpty())
        img.save(dir + "/grades_graph.png");
    for (int i = 0; i < 6; ++i) {
        // The chart gives the point's place in its own coordinates, and the view turns it into the
        // widget's, which are those of the grabbed picture.
        const QPointF p =
            g.Chart1->mapFromScene(g.Chart1->chart()->mapToPosition(g.Series[0]->at(i), g.Series[0]));
        EXPECT_TRUE(drawnNear(img, p, Qt::red)) << "test point " << i;
    }

    // A click on the box just enables the apply button. The series changes when that is pressed,
    // which also disables the button again.
    g.Cbx_Show_Test_Results->click();
    EXPECT_TRUE(g.Btn_Apply->isEnabled());
    g.Btn_Apply->click();
    EXPECT_FALSE(g.Series[0]->isVisible());
    EXPECT_FALSE(g.Btn_Apply->isEnabled());

    // The third choice is the log axis: sieve 1 has size 2 and moves to about 0.301. The first
    // choice goes back to sieve numbers, so sieve 3 lies at 3.
    g.Rd_X[2]->click();
    g.Btn_Apply->click();
    EXPECT_DOUBLE_EQ(g.Series[1]->at(1).x(), std::log10(2.0));
    g.Rd_X[0]->click();
    g.Btn_Apply->click();
    EXPECT_EQ(g.Series[1]->at(3).x(), 3);
}

TEST_P(GradingData, TheGradationCurvesDrawEachAggregateAndTheBlendWithItsLimits) {
    const QString tran = writeFile("ENG.txt", "OK==OK\n");
    writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
    Load_General_Settings("tranfile");
    for (int i = 0; i < 4; ++i)
        Put_Value_Line(9709, i, "sieve", {{"SIZE", double(2 * i + 2)}});
    // The form is given pointers to these objects, so they are declared before it and outlive it.
    TSeries_Object sand, gravel, blend, min, opt, max;
    for (int i = 0; i < 4; ++i) {
        sand.Lst << TChart_Info_Obj{40.0 + 20 * i, i};
        gravel.Lst << TChart_Info_Obj{5.0 + 10 * i, i};
        blend.Lst << TChart_Info_Obj{20.0 + 20 * i, i};
        min.Lst << TChart_Info_Obj{10.0 + 20 * i, i};
        opt.Lst << TChart_Info_Obj{22.0 + 20 * i, i};
        max.Lst << TChart_Info_Obj{30.0 + 20 * i, i};
    }
    {
        // With no curves set the form still opens, draws nothing and builds its title from the
        // heading, the book and the item.
        TFrm_Batch_Ticket_Graph empty;
        empty.Batch_Book_Desc = "Book 3";
        empty.Item_Desc = "B30";
        empty.show();
        EXPECT_TRUE(empty.Chart_1->chart()->series().isEmpty());
        EXPECT_EQ(empty.Chart_1->chart()->title(), "Aggregates Gradation Curve\nBook 3\nB30");
    }
    TFrm_Batch_Ticket_Graph g;
    g.Agregat_Graph_Lst = {{"Sand", &sand}, {"Gravel", &gravel}};
    g.Agregat_Graph_2 = &blend;
    g.Agregat_Graph_2_MIN = &min;
    g.Agregat_Graph_2_OPT = &opt;
    g.Agregat_Graph_2_MAX = &max;
    g.Screens_Tbl = 9709;
    g.show();
    // The cast is not checked, and at() needs a valid index, so the number of series is asserted
    // before this is used.
    const auto series = [](QChartView* v, int i) {
        return static_cast<QLineSeries*>(v->chart()->series().at(i));
    };
    ASSERT_EQ(g.Chart_1->chart()->series().size(), 2);
    EXPECT_EQ(series(g.Chart_1, 1)->name(), "Gravel");
    EXPECT_EQ(series(g.Chart_1, 1)->at(3), QPointF(3, 35));
    // The second chart adds the blend, the minimum, the optimum and the maximum in that order.
    // Index 3 is thus the maximum, 30 + 20 * 2 = 70 at sieve 2.
    ASSERT_EQ(g.Chart_2->chart()->series().size(), 4);
    EXPECT_EQ(series(g.Chart_2, 3)->at(2), QPointF(2, 70)) << "MAX";

    // Brings the second page to the front, as its chart is the one grabbed below.
    g.PageControl1->setCurrentIndex(1);
    g.Rd_X_2[1]->click();
    // This click unticks the blend, so series 0 goes when the choices are applied, while the
    // minimum moves to the sieve sizes: sieve 3 lies at 8.
    g.Cbx_Show_Mix_Grading->click();
    EXPECT_TRUE(g.Btn_Apply_2->isEnabled());
    g.Btn_Apply_2->click();
    EXPECT_FALSE(g.Btn_Apply_2->isEnabled());
    EXPECT_FALSE(series(g.Chart_2, 0)->isVisible());
    QLineSeries* minCurve = series(g.Chart_2, 1);
    EXPECT_EQ(minCurve->at(3), QPointF(8, 70)) << "at the sieve's size";
    g.resize(900, 600);
    QTest::qWait(50); // the old axes leave the scene on the next turn of the event loop
    const QImage img = g.Chart_2->grab().toImage();
    if (const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR"); !dir.isEmpty())
        img.save(dir + "/gradation_curves.png");
    for (int i = 0; i < 4; ++i) {
        // The places are worked out after the resize and the wait, so they belong to the same
        // layout as the picture.
        const QPointF p =
            g.Chart_2->mapFromScene(g.Chart_2->chart()->mapToPosition(minCurve->at(i), minCurve));
        EXPECT_TRUE(drawnNear(img, p, Qt::blue)) << "minimum point " << i;
    }
}

// The curves form over the shipped list view: the grid of a type's sieves, the defaults of a new
// curve, the refusals that keep the entry open, and an edit that leaves what lies beyond alone.
TEST_P(GradingData, TheCurvesFormBuildsTheSieveGridAndSavesNewAndEditedCurves) {
    const QString tran = writeFile("ENG.txt", "OK==OK\n");
    writeDefinition(definitionLines(),
                    "tranfile=" + tran.toUtf8() + "\n[Concrete]\nGRD_SPEC_View_Tbl=11460\n");
    Load_General_Settings("tranfile");
    gradeType(5, 9705, 9);
    gradeType(6, 9705, 0); // the same sieve table as type 5
    gradeType(7, 9707, 0); // a table without sieves
    TFrm_Grading_Types_Entry f;
    f.show();
    // The form opens on the list, and with no curves stored there is no code to show.
    EXPECT_EQ(f.PageControl1->currentWidget(), f.Ts_View);
    EXPECT_TRUE(f.Edt_Code->text().isEmpty()) << "an empty list";

    f.Btn_NewClick();
    EXPECT_TRUE(f.New_Mode);
    EXPECT_EQ(f.PageControl1->currentWidget(), f.Ts_Modify);
    EXPECT_FALSE(f.Edt_Code->isReadOnly());
    f.Edt_Code->setText("12");
    f.Edt_Description->setText("Sand 0/4");
    f.Edt_Grade_Type->setText("5");
    // setText does not move the focus, so the exit handler that builds the grid is called by hand.
    f.Edt_Grade_TypeExit();
    // Cells are indexed as 9 * row + sieve, with the rows maximum, minimum, optimum and weight.
    // Cell 13 is the minimum of sieve 4, at x = 8 + 83 * 4 = 340 and y = 45 + 58 = 103.
    ASSERT_EQ(f.Grades_List.size(), 36) << "4 rows of 9";
    EXPECT_EQ(f.Grades_List[9 * 1 + 4].Box->geometry(), QRect(8 + 83 * 4, 45 + 58, 75, 50));
    EXPECT_EQ(f.Grades_List[9 * 3 + 8].Box->title(), "Wgt 9 ");
    const char* defaults[4] = {"100", "0", "50", "100"};
    // k / 9 is the row, so all nine cells of a row start with the same default.
    for (int k = 0; k < 36; ++k)
        EXPECT_EQ(f.Grades_List[k].Edit->text(), defaults[k / 9]) << k;
    // Keeps the address of the first box: if it is unchanged after the next exit, the grid was
    // reused and not built again.
    QGroupBox* first = f.Grades_List[0].Box;
    f.Grades_List[0].Edit->setText("95");
    f.Grades_List[9].Edit->clear(); // stored as 0
    f.Edt_Grade_Type->setText("6");
    f.Edt_Grade_TypeExit();
    EXPECT_EQ(f.Grades_List[0].Box, first) << "the same sieve table keeps the grid";
    EXPECT_EQ(f.Grades_List[0].Edit->text(), "100") << "and resets the cells";
    // The reset wiped the typed values, so they are entered again for the save further down.
    f.Grades_List[0].Edit->setText("95");
    f.Grades_List[9].Edit->clear();

    struct Refusal {
        const char* code;
        const char* type;
        const char* message;
    };
    // Stored past the form, so that code 3 is taken when the first refusal is tried.
    Save_Grade_Curve(true, "3", 0, "Taken", 5, {});
    // The exit handler is not called here, so the grid of table 9705 stays while the type field
    // reads 7. The third refusal therefore follows from the type entered, not from the cells on
    // the form.
    for (const Refusal& r : {Refusal{"3", "6", "Code Allready Exists"}, Refusal{"x", "6", "Invalid Code"},
                             Refusal{"12", "7", "The Grading Type Has No Sieves"}}) {
        f.Edt_Code->setText(r.code);
        f.Edt_Grade_Type->setText(r.type);
        EXPECT_FALSE(f.Btn_OkClick()) << r.code;
        EXPECT_EQ(sink->messages.last(), r.message);
        EXPECT_TRUE(f.New_Mode);
        EXPECT_EQ(f.PageControl1->currentWidget(), f.Ts_Modify);
    }
    f.Edt_Code->setText("12");
    f.Edt_Grade_Type->setText("6");
    ASSERT_TRUE(f.Btn_OkClick());
    EXPECT_FALSE(f.New_Mode);
    EXPECT_EQ(f.PageControl1->currentWidget(), f.Ts_View);
    EXPECT_EQ(f.Current_Code(), 12) << "the list on the saved curve";
    GradeCurve g;
    ASSERT_TRUE(Read_Grade_Curve(12, g));
    EXPECT_EQ(g.gradeType, 6);
    // Sieve 0 shows the typed 95 and the cleared cell as 0. Optimum 8 is the untouched default.
    EXPECT_EQ(g.max[0], 95);
    EXPECT_EQ(g.min[0], 0);
    EXPECT_EQ(g.opt[8], 50);
    EXPECT_EQ(g.wgt[9], 0) << "beyond the sieves";

    exec("UPDATE XQ_GRD_SPEC SET GRS_MAX_G10 = 77 WHERE GRS_CODE = 12");
    // Turning to the entry page without "New" starts an edit: the cells are filled from the stored
    // curve and "New" is locked.
    f.PageControl1->setCurrentWidget(f.Ts_Modify);
    EXPECT_EQ(f.Grades_List[0].Edit->text(), "95") << "the stored curve";
    EXPECT_FALSE(f.Btn_New->isEnabled());
    f.Grades_List[8].Edit->setText("99");
    f.Edt_Description->setText("Sand");
    ASSERT_TRUE(f.Btn_OkClick());
    ASSERT_TRUE(Read_Grade_Curve(12, g));
    EXPECT_EQ(g.max[8], 99);
    EXPECT_EQ(g.max[10], 77);
    EXPECT_EQ(g.description, "Sand");
    // Codes 3 and 12: the edit changed its row and did not add one.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM XQ_GRD_SPEC").toInt(), 2);

    // The answer is set before the call, since the delete runs to its end within it.
    sink->willAnswer(MessageSink::Yes);
    f.Btn_DeleteClick();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM XQ_GRD_SPEC WHERE GRS_CODE = 12").toInt(), 0);
}

// A list view whose grid kind lays its rows out as panels shows the curves as a control grid, and
// moving its current row loads that curve.
TEST_P(GradingData, TheCurvesListIsAControlGridWhenItsViewLaysOutPanels) {
    const QString tran = writeFile("ENG.txt", "OK==OK\n");
    writeDefinition(definitionLines(),
                    "tranfile=" + tran.toUtf8() + "\n[Concrete]\nGRD_SPEC_View_Tbl=11460\n");
    Load_General_Settings("tranfile");
    gradeType(5, 9705, 9);
    Save_Grade_Curve(true, "3", 0, "Coarse", 5, {});
    Save_Grade_Curve(true, "4", 0, "Fine", 5, {});
    // The panel height is set before the form exists, as this is what makes it choose the control
    // grid over the plain one.
    exec("UPDATE XQKIND SET GRD_PANEL_HEIGHT = 40 WHERE KINDID = 11465");
    TFrm_Grading_Types_Entry f;
    f.show();
    ASSERT_TRUE(f.Ctg_List);
    EXPECT_TRUE(f.Ctg_List->isVisible());
    EXPECT_FALSE(f.Dbg_List->isVisible());
    ASSERT_TRUE(f.Ctg_List->dataSet());
    EXPECT_EQ(f.Ctg_List->dataSet()->RecordCount(), 2);
    // The order of the list is not laid down, so either curve may come first. The checks after the
    // key press expect the other one.
    const QString first = f.Edt_Code->text();
    ASSERT_TRUE(first == "3" || first == "4") << first.toStdString();
    QTest::keyClick(f.Ctg_List, Qt::Key_Down);
    EXPECT_EQ(f.Edt_Code->text(), first == "3" ? "4" : "3");
    EXPECT_EQ(f.Edt_Description->text(), first == "3" ? "Fine" : "Coarse");
}

// The sieve analyses through their choosers: each chooser's refusals in order, a warm bin stored as
// the plant negated, the entry modes on the form, tests seconds apart changed together, and "Graph"
// with and without the material's limits curve.
class GradingEntry : public GradingData {
protected:
    void SetUp() override {
        GradingData::SetUp();
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(),
                        "tranfile=" + tran.toUtf8() + "\n[Concrete]\nRAW_TEST_RES_View_Tbl=11470\n");
        Load_General_Settings("tranfile");
        gradeType(5, 9705, 3);
        gradeType(6, 9706, 9);
        // The rows the choosers check their fields against: supplier 500 with site 2, plant 7 with
        // unit 2, and material 10001. The material's item code RM1 is what later leads to its
        // limits curve.
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "SUPPLIER"}, {500, "Quarry", "T"});
        Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION"},
                   {0, 500, 2, "Pit"});
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY"}, {7, "South", "F"});
        Insert_Row("XQ_BATCH_UNITS", {"BTU_PLANT", "BTU_NUMBER", "BTU_DESCRIPTION"}, {7, 2, "Mixer 2"});
        Insert_Row("XQ_RAW_MAT", {"RM_CODE", "RM_GROUP", "RM_DESCRIPTION", "RM_ITEM_CODE"},
                   {10001, 1, "Sand", "RM1"});
    }
    // Shows the list the chooser fills, not modally.
    static void showList(TGrading_Chooser_Base& c, TFrm_Grading_List& list) {
        // A failed ASSERT leaves just this helper, so the calling test would carry on with a list
        // that was never filled.
        ASSERT_TRUE(c.Fill_List(list));
        list.show();
    }
    static void typeIn(const TFrm_Grading_List& list, const QStringList& cells) {
        // Needs a list with at least as many cells as texts, as the index is not checked.
        for (int i = 0; i < cells.size(); ++i)
            list.Grades_List[i].Edit->setText(cells[i]);
    }
    static QStringList shown(const TFrm_Grading_List& list) {
        QStringList c;
        for (const TGrade_Edit_Obj& g : list.Grades_List)
            c << g.Edit->text();
        return c;
    }
};
SOVRANE_DB_TEST(GradingEntry);

TEST_P(GradingEntry, TheChoosersRefuseInOrderAndAWarmBinIsStoredAsThePlantNegated) {
    struct Case {
        QStringList fields; // supplier or plant, site or unit, material, type
        const char* message;
    };
    TFrm_Grading_Data_Entry supp;
    // Each case spoils one field and leaves the others good. Type 4 is refused because the fixture
    // defines 5 and 6 alone.
    for (const Case& k : {Case{{"x", "2", "10001", "5"}, "Invalid Supplier Code"},
                          Case{{"500", "", "10001", "5"}, "Invalid Site"},
                          Case{{"500", "2", "99", "5"}, "Invalid Raw Material"},
                          Case{{"500", "2", "10001", "4"}, "Invalid Type"}}) {
        supp.Edt_Supplier->setText(k.fields[0]);
        supp.Edt_Site->setText(k.fields[1]);
        supp.Edt_Raw_Mat->setText(k.fields[2]);
        supp.Edt_Grd_Type->setText(k.fields[3]);
        TFrm_Grading_List list;
        EXPECT_FALSE(supp.Fill_List(list)) << k.message;
        EXPECT_EQ(sink->messages.last(), k.message);
    }
    TFrm_Warm_Silo_Grading_Entry warm;
    // Plant 0 is not a plant, so the unit field is locked after the exit and the list is refused.
    warm.Edt_Plant->setText("0");
    warm.Edt_PlantExit();
    EXPECT_FALSE(warm.Edt_Batch_Unit->isEnabled());
    TFrm_Grading_List refused;
    EXPECT_FALSE(warm.Fill_List(refused));
    EXPECT_EQ(sink->messages.last(), "Invalid Plant Code");

    warm.Edt_Plant->setText("7");
    warm.Edt_PlantExit();
    EXPECT_TRUE(warm.Edt_Batch_Unit->isEnabled());
    EXPECT_EQ(warm.Edt_Plant_Name->text(), "South");
    warm.Edt_Batch_Unit->setText("2");
    warm.Edt_Raw_Mat->setText("10001");
    warm.Edt_Grd_Type->setText("5");
    TFrm_Grading_List list;
    showList(warm, list);
    EXPECT_EQ(list.Grades_List.size(), 3);
    // The boxes are 58 apart, so the third starts at 8 + 58 * 2 = 124.
    EXPECT_EQ(list.Grades_List[2].Box->geometry(), QRect(8 + 58 * 2, 25, 50, 50));
    EXPECT_EQ(list.Btn_Update->text(), "Update");
    // A new test uses the same two buttons under other names: the one that updates now adds, and
    // the one that deletes now undoes. The save leaves this mode again.
    list.Btn_NewClick();
    EXPECT_EQ(list.Btn_Update->text(), "Add");
    EXPECT_EQ(list.Btn_Delete->text(), "Undo");
    typeIn(list, {"20", "50", "90"});
    list.Edt_Density->setText("2.456");
    list.Btn_UpdateClick();
    EXPECT_EQ(scalar("SELECT RTR_SUPP_CODE FROM XQ_RAW_TEST_RES").toInt(), -7);
    EXPECT_EQ(scalar("SELECT RTR_SUPP_PLANT_CODE FROM XQ_RAW_TEST_RES").toInt(), 2);
    EXPECT_EQ(list.Edt_Density->text(), "2.46");
    EXPECT_EQ(shown(list), (QStringList{"20", "50", "90"}));
    EXPECT_FALSE(list.New_Mode);
    EXPECT_TRUE(list.Btn_New->isEnabled());

    TFrm_Grades_Graph g;
    list.Fill_Graph(g);
    EXPECT_TRUE(g.Lst_Min.isEmpty()) << "the material's item has no limits";
    ASSERT_EQ(g.Lst_GRading.size(), 3);
    EXPECT_EQ(g.Lst_GRading[1].Val, 50);
    // The heading is joined from the names of plant, unit and material, not from their codes.
    EXPECT_EQ(g.Header_Of_Graph, "Gradation Test-South-Mixer 2-Sand");
}

TEST_P(GradingEntry, TheEntryModesStorePassingAndTestsSecondsApartChangeTogether) {
    struct Case {
        int mode, type;
        QStringList cells;
        std::vector<double> passing; // positions 0 ... 12
    };
    // Nine sieves with 15 remaining give 85 each, and the positions after them hold 100.
    const std::vector<double> nine = {85, 85, 85, 85, 85, 85, 85, 85, 85, 100, 100, 100, 100};
    const Case cases[] = {
        {kPercentRemain, 5, {"15", "15", "15"}, {85, 85, 85, 100}},
        {kPercentAbs, 5, {"10", "20", "30"}, {40, 50, 70, 100}},
        {kPercentRemain, 6, {"15", "15", "15", "15", "15", "15", "15", "15", "15"}, nine},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode * 10 + k.type);
        // Leaves one row per case, so the queries below need no condition.
        exec("DELETE FROM XQ_RAW_TEST_RES");
        TFrm_Grading_Data_Entry c;
        c.Edt_Supplier->setText("500");
        c.Edt_SupplierExit();
        c.Edt_Site->setText("2");
        c.Edt_Raw_Mat->setText("10001");
        c.Edt_Grd_Type->setText(QString::number(k.type));
        // The entry mode is the index in the box, so the mode constants and the order of its
        // entries must agree.
        c.Cmb_Grading_By->setCurrentIndex(k.mode);
        TFrm_Grading_List list;
        showList(c, list);
        list.Btn_NewClick();
        typeIn(list, k.cells);
        list.Btn_UpdateClick();
        // The table holds passing values, so the typed cells come back just because the mode is
        // applied in reverse.
        EXPECT_EQ(shown(list), k.cells) << "shown again as typed";
        for (size_t i = 0; i < k.passing.size(); ++i)
            EXPECT_DOUBLE_EQ(
                scalar(QStringLiteral("SELECT RTR_PASS_%1 FROM XQ_RAW_TEST_RES").arg(i)).toDouble(),
                k.passing[i])
                << i;
        // The listed values stop at position 3 or 12, and the rest up to the last position must
        // hold 100.
        for (size_t i = k.passing.size(); i < kMaxSieves; ++i)
            EXPECT_EQ(scalar(QStringLiteral("SELECT RTR_PASS_%1 FROM XQ_RAW_TEST_RES").arg(i)).toDouble(),
                      100);

        if (k.mode == kPercentRemain && k.type == 5) {
            TFrm_Grades_Graph g;
            list.Fill_Graph(g);
            ASSERT_EQ(g.Lst_GRading.size(), 3);
            // The graph follows the entry mode: it takes the 15 that remains, not the 85 that is
            // stored.
            EXPECT_EQ(g.Lst_GRading[0].Val, 15) << "retained";
            EXPECT_TRUE(g.Lst_Max.isEmpty());
            EXPECT_FALSE(g.show_Max);
        }
    }

    // Two saves of one test 5 seconds apart: an update and a delete reach both.
    exec("DELETE FROM XQ_RAW_TEST_RES");
    const RawTestKey key{5, 500, 2, 10001};
    RawTest t;
    t.date = DateTime(46001.5);
    Add_Raw_Test(key, t);
    t.date = DateTime(46001.5 + 5.0 / 86400);
    Add_Raw_Test(key, t);
    // Two rows link the material to its limits: book 3 and item RM1 point to curve 31, and the
    // chooser supplies the book below.
    Insert_Row("XQ_GRD_SPEC", {"GRS_CODE", "GRS_GRADE_TYPE", "GRS_MIN_G1", "GRS_MAX_G1", "GRS_OPT_G1"},
               {31, 5, 40.7, 60, 50});
    Insert_Row("XQ_ITEM_SPECS", {"ITS_BBK_NO", "ITS_ITEM_CODE", "ITS_DATE", "ITS_SPEC_CODE"},
               {3, "RM1", 46000.0, 31});
    TFrm_Grading_Data_Entry c;
    c.Batch_Book = 3;
    c.Edt_Supplier->setText("500");
    c.Edt_Site->setText("2");
    c.Edt_Raw_Mat->setText("10001");
    c.Edt_Grd_Type->setText("5");
    TFrm_Grading_List list;
    showList(c, list);
    typeIn(list, {"30", "55", "95"});
    list.Edt_Description->setText("checked");
    list.Btn_UpdateClick();
    // The entry mode was left at its default, and 55 is stored as typed, so the default is the
    // passing percentage.
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM XQ_RAW_TEST_RES WHERE RTR_PASS_1 = 55 AND RTR_DESCRIPTION = 'checked'")
            .toInt(),
        2);
    TFrm_Grades_Graph g;
    list.Fill_Graph(g);
    ASSERT_EQ(g.Lst_Min.size(), 3) << "the book's limits of the material's item";
    // Column G1 is sieve position 1, and its 40.7 is charted as the whole number 41.
    EXPECT_EQ(g.Lst_Min[1].Val, 41);
    EXPECT_EQ(g.Lst_Max[1].Val, 60);
    list.Btn_DeleteClick();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM XQ_RAW_TEST_RES").toInt(), 0);
}

// The grading view finds a warm bin by its negative code within the ranges, refuses its conditions in
// order, and charts the current test over its type's sieves.
TEST_P(GradingEntry, TheGradingViewSelectsByRangeAndChartsTheTestsSieves) {
    gradeType(8, 9708, 6);
    RawTest t;
    t.date = DateTime(46001.25);
    // The values rise by 15 from 10.4, so the sixth sieve holds 10.4 + 75 = 85.4, which the graph
    // must show as 85.
    for (int i = 0; i < kMaxSieves; ++i)
        t.passing[size_t(i)] = 10.4 + 15 * i;
    // The first row alone meets both the supplier and the day asked for below. The two after it
    // carry the earlier date.
    Add_Raw_Test({8, -7, 2, 10001}, t);
    t.date = DateTime(45990.0); // before the dates chosen
    Add_Raw_Test({8, -7, 2, 10001}, t);
    Add_Raw_Test({8, 500, 2, 10001}, t);

    TFrm_Grading_View v;
    v.show();
    EXPECT_EQ(DateTime::fromQDateTime(v.Dtp_From->dateTime()).days(), 46001.0) << "today at midnight";
    EXPECT_EQ(DateTime::fromQDateTime(v.Dtp_To->dateTime()).days(), 46002.0) << "tomorrow";
    // The list's page stays hidden until a selection succeeds.
    EXPECT_FALSE(v.PageControl1->isTabVisible(1));
    struct Case {
        QStringList fields; // supplier, site, material from, to
        const char* message;
    };
    // The last case has two good numbers in the wrong order, so the range is refused as a whole.
    for (const Case& k :
         {Case{{"", "2", "1", "99999"}, "Invalid Supplier"}, Case{{"-7", "a", "1", "99999"}, "Invalid Site"},
          Case{{"-7", "2", "", "99999"}, "Invalid Raw Mat From"},
          Case{{"-7", "2", "1", "x"}, "Invalid Raw Mat To"},
          Case{{"-7", "2", "10002", "10001"}, "Invalid Raw Mat Range"}}) {
        v.Edt_Supplier->setText(k.fields[0]);
        v.Edt_Site->setText(k.fields[1]);
        v.Edt_Raw_Mat_From->setText(k.fields[2]);
        v.Edt_Raw_Mat_To->setText(k.fields[3]);
        EXPECT_FALSE(v.Btn_SelectClick()) << k.message;
        EXPECT_EQ(sink->messages.last(), k.message);
    }
    // The other fields keep what the last case left: supplier -7, site 2 and 10001 as the upper
    // end. Both ends are now 10001, and a range of one material is accepted.
    v.Edt_Raw_Mat_From->setText("10001");
    // One minute before the start is enough for a refusal. The end goes back to a day later before
    // the selection that succeeds.
    v.Dtp_To->setDateTime(v.Dtp_From->dateTime().addSecs(-60));
    EXPECT_FALSE(v.Btn_SelectClick());
    EXPECT_EQ(sink->messages.last(), "Invalid Dates Range");
    v.Dtp_To->setDateTime(v.Dtp_From->dateTime().addDays(1));
    ASSERT_TRUE(v.Btn_SelectClick());
    EXPECT_TRUE(v.PageControl1->isTabVisible(1));
    EXPECT_EQ(v.PageControl1->currentWidget(), v.Ts_List);
    EXPECT_EQ(v.Row_Count(), 1) << "the warm bin's test of the day";

    TFrm_Grades_Graph g;
    ASSERT_TRUE(v.Fill_Graph(g));
    ASSERT_EQ(g.Lst_GRading.size(), 6) << "one point per sieve of the type";
    EXPECT_EQ(g.Lst_GRading[5].Val, 85) << "a whole number";
    EXPECT_EQ(g.Grade_Tbl, 9708);
    g.show();
    EXPECT_EQ(g.Series[0]->count(), 6);

    v.Edt_Site->setText("3");
    // setText does not send textEdited, which is sent just for a user's typing, so the test sends
    // it itself.
    emit v.Edt_Site->textEdited("3");
    EXPECT_FALSE(v.PageControl1->isTabVisible(1)) << "a changed condition hides the list";
}

} // namespace grading_data_test
