// The trucks/drivers schedule screen on its shipped views: opened from the menu's command, it holds
// the board's refresh while open, switches truck scheduling off on a fresh installation, and lists
// the dispatcher's trucks with the holder of each.

#include "core/db/db_query.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/translate.h"
#include "dispatch/forms/board/dispatch_forms.h"
#include "dispatch/forms/trucks/work_plan_form.h"
#include "testsupport/dispatch_fixture.h"
#include "testsupport/screen_modules.h"

#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

// Sets up dispatcher 4 in zone 1 with two trucks of his own, a third truck of dispatcher 5, and
// one work plan row for the clock's day. The counts in the tests follow from these rows, so a row
// added here changes them.
class WorkPlanFormTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        clock->set(at(2026, 12, 15, 9).toQDateTime());
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        // The screen takes its dispatcher from DISPATCHER=4 in this section. Trucks_TBL=7208 comes
        // back in the second test as the object number of the available trucks' query-by-form.
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() +
                                               "\n[Concrete]\nDISPATCHER=4\nPLANT=9\nW_PLAN_TBL=7206\n"
                                               "SCHEDULED_TRUCKS_tbl=7207\nTrucks_TBL=7208\n");
        Load_General_Settings("tranfile");
        appContext().program = ProgramKind::Dravik;
        modules = std::make_unique<ScreenModules>();
        Register_Dispatch_Forms();
        putValueLine(3208, 4, "Own", {{"ZONE", 1}, {"MASTER_DISPATCHER", 0}});
        // Trucks 1 and 2 get dispatcher 4 and truck 3 gets dispatcher 5, so the list holds two
        // trucks for the dispatcher and three when everyone's are shown.
        for (int id : {1, 2, 3})
            insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_STATUS", "TRU_DEF_DISPATCHER", "TRU_DEF_PLANT"},
                      {id, QStringLiteral("T-%1").arg(id), 1, id == 3 ? 5 : 4, 1});
        // Only truck 1 is in the work plan, which leaves truck 2 as the example of a truck that
        // nobody holds.
        insertRow("XQ_TRC_WORK_PLAN",
                  {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_STATUS", "TWP_DISPATCHER", "TWP_DATE"},
                  {1, 0, 0, 4, at(2026, 12, 15).days()});
    }
    void TearDown() override {
        modules.reset();
        DispatchTest::TearDown();
    }
    std::unique_ptr<ScreenModules> modules;
};

TEST_P(WorkPlanFormTest, OpensFromTheMenuHoldsTheBoardAndListsTheDispatchersTrucks) {
    // The counter belongs to the application context and not to the form, so the test measures the
    // change from its present value.
    const int before = appContext().Board_Refresh_Suspend_Count;
    // Cleared first, so that finding it true at the end proves that closing the form set it.
    appContext().Force_Board_Refresh = false;
    const OpenedForm opened = Open_Form(kWorkPlanForm, {{"free_on_close", true}}, false, nullptr);
    ASSERT_TRUE(opened.available);
    // A QPointer turns null when its object is destroyed. If the form has already freed itself
    // after close(), the delete at the end gets a null pointer and does nothing.
    QPointer<TFrm_Work_Plan> form = qobject_cast<TFrm_Work_Plan*>(opened.form);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->free_on_close);
    EXPECT_EQ(appContext().Board_Refresh_Suspend_Count, before + 1);
    // Lets work the form has queued on the event loop run before its state is checked.
    QCoreApplication::processEvents();

    EXPECT_EQ(form->Def_DISPATCHER, 4) << "from the settings";
    // The settings written in SetUp do not hold this key, so the value read here was put there by
    // opening the form.
    EXPECT_EQ(Get_INI("GENERAL", "DISABLE_TRUCK_SCHEDULING"), "TRUE");
    EXPECT_FALSE(form->Pgc_Main->isTabVisible(form->Pgc_Main->indexOf(form->Ts_Date)));
    EXPECT_FALSE(form->Pgc_Trucks->isTabVisible(form->Pgc_Trucks->indexOf(form->Tbs_schdld_trucks)));

    TQZRZQQuery* plan = form->workPlanQuery();
    ASSERT_TRUE(plan->Active());
    EXPECT_EQ(plan->RecordCount(), 1);
    TQZRZQQuery* avail = form->availableQuery();
    ASSERT_TRUE(avail->Active());
    EXPECT_EQ(avail->RecordCount(), 2) << "the dispatcher's own trucks";
    EXPECT_TRUE(form->availableTrucksActive());
    ASSERT_TRUE(avail->Locate("TRU_ID", {1}));
    // IN_WORK_PLAN names the dispatcher who holds the truck in the plan, and is empty for a truck
    // that is in no plan, as truck 2 below.
    EXPECT_EQ(avail->FieldByName("IN_WORK_PLAN").AsString(), "4");
    ASSERT_TRUE(avail->Locate("TRU_ID", {2}));
    EXPECT_EQ(avail->FieldByName("IN_WORK_PLAN").AsString(), "");

    form->btn_all_availClick();
    // The query is asked for again after the click, so the check looks at whichever one the form
    // now uses. All three trucks have status 1, so the status condition in its text drops none of
    // them.
    EXPECT_EQ(form->availableQuery()->RecordCount(), 3) << "every dispatcher's trucks";
    EXPECT_TRUE(form->availableQuery()->sqlText().contains("TRU_STATUS=1"));

    form->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(appContext().Board_Refresh_Suspend_Count, before);
    EXPECT_TRUE(appContext().Force_Board_Refresh);
    delete form.data();
}

// The entry and transfer fields are pick lists: the plants of the zone, the transporters, the drivers
// and the dispatchers; a transfer goes only to a listed dispatcher, and its plants follow that
// dispatcher's zone. The available trucks' query-by-form works on their list.
TEST_P(WorkPlanFormTest, TheEntryAndTransferFieldsArePickLists) {
    // Dispatcher 6 sits in zone 2, unlike dispatcher 4. With one plant in each zone, a pick list
    // that ignored the zone would accept a code that the checks below expect to be refused.
    putValueLine(3208, 6, "North desk", {{"ZONE", 2}, {"MASTER_DISPATCHER", 0}});
    putValueLine(3603, 8, "Avi", {});
    for (auto [plant, zone, name] : {std::tuple{1, 1, "South"}, {2, 2, "North"}})
        insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_ZONE", "B_P_IS_COMPANY"},
                  {plant, name, zone, "F"});
    insertRow("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "SUPPLIER"}, {70, "Haulers", "T"});
    const OpenedForm opened = Open_Form(kWorkPlanForm, {{"free_on_close", true}}, false, nullptr);
    QPointer<TFrm_Work_Plan> form = qobject_cast<TFrm_Work_Plan*>(opened.form);
    ASSERT_TRUE(form);
    QCoreApplication::processEvents();

    // Do_Tran looks up the code now in the box and returns whether its list has it. The checks on
    // the labels show that it also fills in the name, so a call to this helper changes the form as
    // well.
    const auto translates = [](TSlctAdo* box, const char* code) {
        box->setText(code);
        return box->Do_Tran(box);
    };
    EXPECT_TRUE(translates(form->slct_plant_entry, "1")) << "a plant of the own zone";
    EXPECT_FALSE(translates(form->slct_plant_entry, "2")) << "another zone's plant";
    EXPECT_TRUE(translates(form->slct_transporter, "70"));
    EXPECT_EQ(form->Lbl_Transporter->text(), "Haulers");
    EXPECT_TRUE(translates(form->Select_Driver, "8"));
    // The exit handler is called directly, because setting the text from code moves no focus.
    form->Select_DriverExit();
    EXPECT_EQ(form->EDT_DRIVER_NAME->text(), "Avi");
    EXPECT_EQ(form->QBF_Avail->XQ_QBF_QRY, form->availableQuery());
    EXPECT_EQ(form->QBF_Avail->XQ_QBF_OBJ_NO, 7208);
    // "Entry" on a truck fills its plant and transporter with their names.
    exec("update XQ_TRUCKS set TRU_OWNER = 70 where TRU_ID = 2");
    // The open query still holds the rows read before the update, so it is reopened to bring in
    // the new owner.
    form->availableQuery()->Close();
    form->availableQuery()->Open();
    ASSERT_TRUE(form->availableQuery()->Locate("TRU_ID", {2}));
    // The translations above have already put names into these labels. They are emptied so that
    // only the Entry button can account for the names checked next.
    form->Lbl_Plant_Entry->clear();
    form->Lbl_Transporter->clear();
    form->Btn_EntryClick();
    // Plant 1 is the truck's default plant from SetUp, and its name comes from the plant rows
    // added in this test.
    EXPECT_EQ(form->slct_plant_entry->text(), "1");
    EXPECT_EQ(form->Lbl_Plant_Entry->text(), "South");
    EXPECT_EQ(form->Lbl_Transporter->text(), "Haulers");
    // Leaves the entry before the transfer starts.
    form->Btn_Calcel_EntryClick();

    // Transfer: the target's zone gives the plants; an unlisted dispatcher is refused.
    ASSERT_TRUE(form->workPlanQuery()->Locate("TWP_TRUCK_ID", {1}));
    form->Btn_TransClick();
    form->Select_dispatcher->setText("6");
    form->Select_dispatcherExit();
    EXPECT_EQ(form->Lbl_Dispatcher->text(), "North desk");
    EXPECT_TRUE(translates(form->slct_plant_leave, "2"));
    EXPECT_EQ(form->Lbl_Plant_Leave->text(), "North");
    EXPECT_FALSE(translates(form->slct_plant_leave, "1"));
    // No dispatcher 9 is on record. The label turns to "(Empty)" and the plant list falls back to
    // zone 1, so plant 1, refused a moment ago, is accepted again.
    form->Select_dispatcher->setText("9");
    form->Select_dispatcherExit();
    EXPECT_EQ(form->Lbl_Dispatcher->text(), "(Empty)");
    EXPECT_TRUE(translates(form->slct_plant_leave, "1")) << "the own zone's plants again";
    sink->messages.clear();
    form->Btn_Ok_LeaveClick();
    EXPECT_EQ(sink->messages, QStringList{"Dispatcher Is Missing !"});
    // The refused transfer left the stored row with its old dispatcher.
    EXPECT_EQ(scalar("select TWP_DISPATCHER from XQ_TRC_WORK_PLAN where TWP_TRUCK_ID = 1").toInt(), 4);
    delete form.data();
}

SOVRANE_DB_TEST(WorkPlanFormTest);
