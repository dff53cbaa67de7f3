// The plan on a page control: a tab per element, the grids' columns and rows fitted to the tab, the
// cells drawn from their codes, and a double click naming the frame. With SOVRANE_SHOT_DIR set it
// also leaves pictures of a plan of two plants, left to right and right to left, for a person to see.

#include "dispatch/forms/planning/plan_view.h"
#include "dispatch/tests/plan_fixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

// Builds a plan in memory over two plants, hands it to a view on a tab widget and checks what the
// widgets then hold. busyPlan() is the shared source: it fills in orders, loads and trucks and
// recalculates before returning, so a view is built on finished figures. The two tests that need a
// view call build_object, build_screen and Build_graph in that order and then show the tab widget,
// while the colour test asks the plan's elements directly. Each test makes its own plan, so
// changing one, as the picture test does with captions, leaves the others alone.
class PlanViewTest : public PlanTest {
protected:
    void SetUp() override {
        PlanTest::SetUp();
        addPlant(1);
        addPlant(2);
        insertRow("XQ_BATCH_UNITS", {"BTU_PLANT", "BTU_NUMBER", "BTU_PROD_QNT_PER_HOUR"}, {1, 1, 60.0});
        setNow(at(2026, 12, 15, 6));
    }
    const DateTime start = at(2026, 12, 15, 8);

    // A plan of 10 hours in 30-minute frames with busy orders at both plants and a few trucks.
    std::unique_ptr<TXQ_Plan_obj> busyPlan() {
        auto plan = makePlan(start, 10, 30);
        // These colours hold blue in the high byte and red in the low one: 0xFF0000 for used
        // frames is expected as QColor(0, 0, 255) in the colour test, and 0x00FFFF as QColor(255,
        // 255, 0).
        plan->Avail_color_plan_obj = 0x00FF00;
        plan->Used_color_plan_obj = 0xFF0000;
        plan->will_call_color_plan_obj = 0x00FFFF;
        plan->over_booked_color_plan_obj = 0x0000FF;
        plan->over_booked_will_call_color_plan_obj = 0xFF00FF;
        // Plan_Code_Color is given an element and not the plan, so each element needs its own copy
        // of the colours.
        for (auto& e : plan->Main_List) {
            e->Avail_color = plan->Avail_color_plan_obj;
            e->Used_color = plan->Used_color_plan_obj;
            e->will_call_color = plan->will_call_color_plan_obj;
            e->over_booked_color = plan->over_booked_color_plan_obj;
            e->over_booked_will_call_color = plan->over_booked_will_call_color_plan_obj;
        }
        for (int n = 1; n <= 6; ++n) {
            TXq_Order_Obj& order = memoryOrder(*plan, n, n % 3 != 0);
            for (int l = 0; l < 6; ++l) {
                // Starts are staggered so that loads of 100 minutes overlap. Order 1's first load
                // runs from 08:20 to 10:00, order 6's last one from 12:05 to 13:45. Odd orders
                // load at plant 1, even ones at plant 2, and 10 * n + l stays unique because l is
                // below 10.
                const DateTime s = minutesAfter(start, 20 * n + 25 * l);
                memoryLoad(order, n % 2 ? 1 : 2, s, minutesAfter(s, 100)).L_Truck_Schedule_number =
                    10 * n + l;
            }
        }
        for (int t = 1; t <= 4; ++t) {
            auto truck = std::make_unique<Txq_schdl_truck_obj>();
            truck->ST_truck_Id = 100 + t;
            truck->ST_Plant = t % 2 ? 1 : 2;
            truck->ST_Status = 10;
            truck->ST_start = start;
            truck->St_End = minutesAfter(start, 480);
            truck->St_First_minute = 1;
            truck->St_Last_minute = 480;
            // The key is taken while truck still owns the object; the append below gives it away.
            const QString key = QString::number(truck->ST_truck_Id);
            plan->Trucks_list_Plan_obj.append(key, std::move(truck));
        }
        for (auto& e : plan->Main_List)
            e->work_plan_exists = true;
        // Comes last, so the recalculation sees the loads, the trucks and the work_plan_exists
        // flags set above.
        plan->Recalc_objects(true);
        return plan;
    }
};

TEST_P(PlanViewTest, EachElementGetsATabWhoseGridsFitItAndADoubleClickNamesTheFrame) {
    auto plan = busyPlan();
    QTabWidget pages;
    pages.resize(900, 600);
    TPlan_View view(*plan, &pages);
    view.build_object();
    view.build_screen();
    view.Build_graph();
    pages.show();
    ASSERT_EQ(pages.count(), 3);
    EXPECT_EQ(pages.tabText(0), "Main");
    EXPECT_EQ(pages.tabText(2), "Plant 2");

    const TPlan_View::Tab& t = view.tab(1);
    view.resize_tab_sheet(1);
    // 10 hours in 30-minute frames make 20 frames, and the label column in front brings it to 21.
    // Frame f therefore sits in column f + 1.
    for (auto* grid : {t.Trucks_stringGrid, t.Plant_StringGrid, t.Fix_StringGrid})
        EXPECT_EQ(grid->columnCount(), 21);
    EXPECT_EQ(t.Fix_StringGrid->height(), 85);
    EXPECT_EQ(t.Fix_StringGrid->item(0, 1)->text(), "08:00");
    // Integer division: a grid 830 wide would give 800 / 20 - 1 = 39 for each frame column.
    EXPECT_EQ(t.Plant_StringGrid->columnWidth(1), (t.Plant_StringGrid->width() - 30) / 20 - 1);
    // The 85 is the height of the fixed grid checked above; a sheet 585 high would leave (585 -
    // 85) / 2 - 25 = 225 for the trucks.
    EXPECT_EQ(t.Trucks_stringGrid->height(), (t.Plant_Tab_sheet->height() - 85) / 2 - 25);
    EXPECT_GT(t.Plant_StringGrid->rowCount(), 0);
    EXPECT_TRUE(t.Plant_StringGrid->item(t.Plant_StringGrid->rowCount() - 1, 1)->text().startsWith("U"));

    QSignalSpy spy(&view, &TPlan_View::frameDoubleClicked);
    // The signal carries the element's index, true for the truck grid or false for the plant grid,
    // and the frame counted from 0. Column 4 thus reports frame 3, and column 1 frame 0.
    emit t.Trucks_stringGrid->cellDoubleClicked(0, 4);
    emit t.Plant_StringGrid->cellDoubleClicked(0, 1);
    emit t.Plant_StringGrid->cellDoubleClicked(0, 0); // the label column names no frame
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0), (QVariantList{1, true, 3}));
    EXPECT_EQ(spy.at(1), (QVariantList{1, false, 0}));
}

TEST_P(PlanViewTest, CellsTakeTheirCodesColour) {
    auto plan = busyPlan();
    const TXq_Main_Obj& e = *plan->Main_List[1];
    struct Case {
        const char* text;
        QColor colour;
    };
    // "U12" shows that digits after the letter do not change the colour; "*" and "+" have no
    // colour of their own and come out white.
    const Case cases[] = {{"A", QColor(0, 255, 0)}, {"U12", QColor(0, 0, 255)}, {"W", QColor(255, 255, 0)},
                          {"O", QColor(255, 0, 0)}, {"B", QColor(255, 0, 255)}, {"*", QColor(Qt::white)},
                          {"+", QColor(Qt::white)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Plan_Code_Color(e, c.text), c.colour);
    }
}

TEST_P(PlanViewTest, PicturesOfAPlanOfTwoPlants) {
    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SOVRANE_SHOT_DIR not set";
    // A fresh plan for each direction keeps the Hebrew captions out of the left-to-right pictures.
    // They are set before the view is built from the plan.
    for (bool rightToLeft : {false, true}) {
        auto plan = busyPlan();
        if (rightToLeft) {
            plan->Main_List[0]->caption = QStringLiteral("ראשי");
            plan->Main_List[1]->caption = QStringLiteral("מפעל צפון");
            plan->Main_List[2]->caption = QStringLiteral("מפעל דרום");
        }
        QTabWidget pages;
        pages.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        pages.resize(1100, 650);
        TPlan_View view(*plan, &pages);
        view.build_object();
        view.build_screen();
        view.Build_graph();
        pages.show();
        for (int i = 0; i < pages.count(); ++i) {
            pages.setCurrentIndex(i);
            // Lets the event loop run so the newly chosen tab is laid out and painted before it is
            // grabbed. Files are named like plan_en_0.png and plan_he_2.png; the folder must
            // exist, as saving does not create it.
            QTest::qWait(50);
            pages.grab().save(
                QDir(dir).filePath(QStringLiteral("plan_%1_%2.png").arg(rightToLeft ? "he" : "en").arg(i)));
        }
    }
}

SOVRANE_DB_TEST(PlanViewTest);
