// Aggregate grading data on both database kinds: what a specification curve stores for the sieves of
// its type, how the entry modes of a sieve analysis turn cells into passing values and back, and which
// tests a save or a delete reaches.

#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "production/forms/frm_batch_ticket_graph.h"
#include "production/forms/frm_grades_graph.h"
#include "production/grading/grading_chart.h"
#include "production/grading/grading_data.h"
#include "screens/tests/screen_fixture.h"
#include "testsupport/value_lines.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QImage>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

class GradingData : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        clock->set(DateTime(46001.5).toQDateTime());
    }
    // A grading type whose sieve table has the given number of sieves (sizes 1, 2, 3 ...).
    void gradeType(int type, int table, int sieves) {
        Put_Value_Line(kGradingTypes, type, QStringLiteral("Type %1").arg(type), {{"SCREENS_TBL", table}});
        for (int i = 0; i < sieves; ++i)
            Put_Value_Line(table, i, QStringLiteral("%1 mm").arg(i + 1), {{"SIZE", double(i + 1)}});
    }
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
    CurveCells c{cells(9, 60), cells(9, 10), cells(9, 40), cells(9, 1)};
    c.min[3] = "";    // an empty cell stores 0
    c.opt[4] = "4x5"; // digits kept
    ASSERT_EQ(Save_Grade_Curve(true, "12", 0, "Sand 0/4", 5, c), CurveSave::Saved);
    GradeCurve g;
    ASSERT_TRUE(Read_Grade_Curve(12, g));
    EXPECT_EQ(g.description, "Sand 0/4");
    for (int i = 0; i < kMaxSieves; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g.max[size_t(i)], i < 9 ? 60 + i : 0);
        EXPECT_EQ(g.min[size_t(i)], i < 9 && i != 3 ? 10 + i : 0);
        EXPECT_EQ(g.opt[size_t(i)], i == 4 ? 45 : i < 9 ? 40 + i : 0);
        EXPECT_EQ(g.wgt[size_t(i)], i < 9 ? 1 + i : 0);
    }

    exec("UPDATE XQ_GRD_SPEC SET GRS_MAX_G10 = 77, GRS_MIN_G12 = 5");
    c.max = cells(9, 90);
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
    for (const Case& k : {Case{"7", 5, CurveSave::CodeExists}, Case{"x7", 5, CurveSave::InvalidCode},
                          Case{"", 5, CurveSave::InvalidCode}, Case{"8", 6, CurveSave::NoSieves}}) {
        EXPECT_EQ(Save_Grade_Curve(true, k.code, 0, "B", k.type, c), k.result) << k.code;
    }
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
    const Case cases[] = {
        {kPercentPass, {"30", "60", "95"}, {30, 60, 95}},
        {kPercentRemain, {"15", "40", "5"}, {85, 60, 95}},
        {kPercentAbs, {"10", "20", "30"}, {40, 50, 70}},
        {kPercentAbs, {"", "0", "100"}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const GradeValues v = Passing_From_Cells(c.mode, c.cells, 3);
        for (int i = 0; i < kMaxSieves; ++i)
            EXPECT_EQ(v[size_t(i)], i < 3 ? c.passing[size_t(i)] : 100) << i;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Trn_From_Db(c.mode, i, v, 3), Grade_Cell_Value(c.cells[i])) << i;
    }
    EXPECT_EQ(Density_Text(2.456), "2.46");
    EXPECT_EQ(Density_Text(2.455), "2.46");
    EXPECT_EQ(Density_Text(0), "0");
}

TEST_P(GradingData, TestsSecondsApartAreUpdatedAndDeletedTogetherAndWarmBinsAreNegativeSuppliers) {
    const RawTestKey key{1, 40, 3, 501};
    const RawTestKey other{1, 40, 4, 501};
    const double day = 46000.5;
    RawTest t;
    t.passing = Passing_From_Cells(kPercentPass, {"10", "20"}, 2);
    t.density = 2.6;
    for (double at : {day, day + 5.0 / 86400, day + 0.01})
        Add_Raw_Test(key, RawTest{DateTime(at), t.passing, t.density, "first"});
    Add_Raw_Test(other, RawTest{DateTime(day), t.passing, t.density, "other site"});

    t.description = "checked";
    t.passing[0] = 12;
    EXPECT_EQ(Update_Raw_Test(key, DateTime(day), t), 2);
    const auto tests = Read_Raw_Tests(key);
    ASSERT_EQ(tests.size(), 3u);
    EXPECT_EQ(tests[0].description, "first") << "a quarter of an hour later: another test";
    EXPECT_EQ(tests[1].description, "checked");
    EXPECT_EQ(tests[2].passing[0], 12);
    EXPECT_EQ(tests[2].passing[12], 100);
    EXPECT_EQ(Read_Raw_Tests(other)[0].description, "other site");
    EXPECT_EQ(Delete_Raw_Test(key, DateTime(day + 5.0 / 86400)), 2);
    EXPECT_EQ(Read_Raw_Tests(key).size(), 1u);

    const RawTestKey warm = Warm_Bin_Key(1, 7, 2, 501);
    Add_Raw_Test(warm, t);
    EXPECT_EQ(scalar("SELECT RTR_SUPP_CODE FROM XQ_RAW_TEST_RES WHERE RTR_SUPP_PLANT_CODE = 2").toInt(), -7);
}

TEST_P(GradingData, ChartPointsLieAtTheirSievesAndTheLogAxisLeavesOutSievesWithoutASize) {
    Put_Value_Line(9707, 0, "pan", {{"SIZE", 0.0}});
    Put_Value_Line(9707, 1, "1 mm", {{"SIZE", 1.0}});
    Put_Value_Line(9707, 2, "10 mm", {{"SIZE", 10.0}});
    const QList<TChart_Info_Obj> pts{{5, 0}, {40, 1}, {90, 2}};
    struct Case {
        int choice;
        bool byOrder;
        std::vector<double> xs;
        QStringList labels;
        int leftOut;
    };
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
        EXPECT_EQ(curve.points.back().y, 90);
        EXPECT_EQ(curve.leftOut, c.leftOut);
    }
}

// Whether the picture has a pixel near the point close to the colour (the curve passes there).
bool drawnNear(const QImage& img, QPointF at, const QColor& colour) {
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy) {
            const QPoint p = at.toPoint() + QPoint(dx, dy);
            if (!img.rect().contains(p))
                continue;
            const QColor c = img.pixelColor(p);
            if (std::abs(c.red() - colour.red()) < 60 && std::abs(c.green() - colour.green()) < 60 &&
                std::abs(c.blue() - colour.blue()) < 60)
                return true;
        }
    return false;
}

TEST_P(GradingData, TheGradingChartDrawsTheTickedSeriesWhereTheirPointsLie) {
    const QString tran = writeFile("ENG.txt", "OK==OK\n");
    writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
    Load_General_Settings("tranfile");
    for (int i = 0; i < 6; ++i)
        Put_Value_Line(9708, i, "sieve", {{"SIZE", double(1 << i)}});
    TFrm_Grades_Graph g;
    for (int i = 0; i < 6; ++i) {
        g.Lst_GRading << TChart_Info_Obj{10.0 + 15 * i, i};
        g.Lst_Max << TChart_Info_Obj{20.0 + 15 * i, i};
        g.Lst_Opt << TChart_Info_Obj{15.0 + 15 * i, i};
    }
    g.Grade_Tbl = 9708;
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
    EXPECT_EQ(g.Series[3]->at(5), QPointF(5, 90)) << "the optimum one after another";
    EXPECT_EQ(g.Opt_Labels, (QStringList{"1", "2", "4", "8", "16", "32"}));
    EXPECT_FALSE(g.Series[2]->isVisible());
    EXPECT_FALSE(g.Btn_Apply->isEnabled());

    const QImage img = g.Chart1->grab().toImage();
    // For a person to look at, when SOVRANE_SHOT_DIR names a folder.
    if (const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR"); !dir.isEmpty())
        img.save(dir + "/grades_graph.png");
    for (int i = 0; i < 6; ++i) {
        const QPointF p =
            g.Chart1->mapFromScene(g.Chart1->chart()->mapToPosition(g.Series[0]->at(i), g.Series[0]));
        EXPECT_TRUE(drawnNear(img, p, Qt::red)) << "test point " << i;
    }

    g.Cbx_Show_Test_Results->click();
    EXPECT_TRUE(g.Btn_Apply->isEnabled());
    g.Btn_Apply->click();
    EXPECT_FALSE(g.Series[0]->isVisible());
    EXPECT_FALSE(g.Btn_Apply->isEnabled());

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
    const auto series = [](QChartView* v, int i) {
        return static_cast<QLineSeries*>(v->chart()->series().at(i));
    };
    ASSERT_EQ(g.Chart_1->chart()->series().size(), 2);
    EXPECT_EQ(series(g.Chart_1, 1)->name(), "Gravel");
    EXPECT_EQ(series(g.Chart_1, 1)->at(3), QPointF(3, 35));
    ASSERT_EQ(g.Chart_2->chart()->series().size(), 4);
    EXPECT_EQ(series(g.Chart_2, 3)->at(2), QPointF(2, 70)) << "MAX";

    g.PageControl1->setCurrentIndex(1);
    g.Rd_X_2[1]->click();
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
        const QPointF p =
            g.Chart_2->mapFromScene(g.Chart_2->chart()->mapToPosition(minCurve->at(i), minCurve));
        EXPECT_TRUE(drawnNear(img, p, Qt::blue)) << "minimum point " << i;
    }
}

} // namespace
