// The load request form driven offscreen: opening for an order through the registry, the choices of
// destination, a stored request shown back, the addition grids with their confirmation marks and
// entry row, and the field handlers of truck, quantities, returned concrete, produced item, external
// supply and remark, typed as a dispatcher types them.

#include "orders/forms/orders_forms.h"
#include "orders/forms/shd_temp_form.h"
#include "orders/tests/load_request_fixture.h"

#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/values/value_readers.h"
#include "engines/batch/batch_card.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace shd_temp_form_test {

// Opens the real form on prepared rows and works it through its widgets. openNew and openStored
// create a form, hand it the fixture's lists and flags through presets and show it; child then
// finds boxes by object name and typeAndLeave enters values so that the field handlers run.
// Results are read from the form's record v, from the widgets, from the messages caught by sink or
// from the stored rows. The order and the value lines a form needs have to be written before it is
// opened.
class ShdTempFormTest : public LoadRequestTest {
protected:
    void SetUp() override {
        // The base comes first: the rows added below need its database, and plant 3 is already
        // there, which is why it is renamed by an update while plant 4 is inserted.
        LoadRequestTest::SetUp();
        Register_Orders_Forms();
        insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_NAME"}, {4, "East"});
        exec("update XQ_BR_PL set B_P_NAME = 'North' where B_P_NUM = 3");
        plants = {{"3", plantEntry(3, "North")}, {"4", plantEntry(4, "East")}};
        terminals = {{"1", terminalEntry(1, "Mixer 1")}, {"2", terminalEntry(2, "Mixer 2")}};
        dispatchers = {{"8", dispatcherEntry(8, "South desk")}};
    }

    static TDestination_obj plantEntry(int plant, const char* name) {
        TDestination_obj d;
        d.Btt_Plant = plant;
        d.Dest_description = name;
        return d;
    }
    static TDestination_obj terminalEntry(int terminal, const char* name) {
        TDestination_obj d;
        d.Btt_Plant = kPlant;
        d.Btt_terminal = terminal;
        d.Dest_description = name;
        return d;
    }
    // A dispatcher as destination is written into the plant and terminal fields as a negative
    // plant and terminal -1: dispatcher 8 gives -8 and -1. A load addressed to a dispatcher is
    // stored with the same pair.
    static TDestination_obj dispatcherEntry(int dispatcher, const char* name) {
        TDestination_obj d;
        d.Dispatcher = dispatcher;
        d.Btt_Plant = -dispatcher;
        d.Btt_terminal = -1;
        d.Dest_description = name;
        return d;
    }

    // The form for a new load of the order, shown.
    std::unique_ptr<TFrm_SHD_TEMP> openNew(bool isLocal = true, int truckId = 0) {
        auto f = std::make_unique<TFrm_SHD_TEMP>();
        // The flags, lists and order key are set before show(), because the tests expect a filled
        // form as soon as this method returns.
        presets(*f, isLocal);
        f->Order_Plant = kPlant;
        f->Order_Number = kOrder;
        f->Truck_Id = truckId;
        f->show();
        return f;
    }
    // The form of a stored request, shown.
    std::unique_ptr<TFrm_SHD_TEMP> openStored(int dispatcher, int number, bool isLocal = true) {
        auto f = std::make_unique<TFrm_SHD_TEMP>();
        presets(*f, isLocal);
        // Update_Mode turns the form to an existing row, which the dispatcher and the request
        // number identify together.
        f->Update_Mode = true;
        f->setDispatcher(dispatcher);
        f->setRequestNumber(number);
        f->show();
        return f;
    }
    void presets(TFrm_SHD_TEMP& f, bool isLocal) {
        f.IS_LOCAL = isLocal;
        f.Local_Plant_frm = kPlant;
        f.Local_dispatcher_frm = kDispatcher;
        // The form receives the addresses of the lists, not copies. The lists are members of the
        // fixture and so outlive the forms, and a test that wants other destinations changes the
        // list before it opens the form.
        f.setProperty("Lst_Plants", QVariant::fromValue(&plants));
        f.setProperty("Lst_Batch_Terminals", QVariant::fromValue(&terminals));
        f.setProperty("Sons_Dispatchers", QVariant::fromValue(&dispatchers));
    }

    template <class W> static W* child(QWidget& f, const char* name) {
        W* w = f.findChild<W*>(QString::fromLatin1(name));
        // A fatal assertion cannot be used in a function that returns a value, so a missing widget
        // is reported by name and the null goes back to the caller. Renaming a widget of the form
        // therefore means changing the name in these tests too.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QStringList captions(QWidget& f, const char* group) {
        QStringList texts;
        for (QAbstractButton* b : child<QGroupBox>(f, group)->findChildren<QAbstractButton*>())
            texts << b->text();
        return texts;
    }
    // Types a text into a box and leaves it as the user does.
    static void typeAndLeave(QLineEdit* box, const QString& text) {
        // setText alone does not emit editingFinished, so the leaving has to be played as well:
        // through OnExit where a code box has such a handler, through the signal for the other
        // boxes.
        box->setText(text);
        if (auto* code = qobject_cast<CodeEditBase*>(box); code && code->OnExit)
            code->OnExit(code);
        else
            emit box->editingFinished();
    }

    void storedRequest(int dispatcher, int number, double qnt, double prod) {
        // The request number is stored in SDT_DATE and forms the key together with the dispatcher.
        // The row names terminal 2 of plant 3 and a loading time of 10:30; the quantity and the
        // produced quantity are given separately so that a ratio other than 1 can be stored.
        insertRow("XQ_SHD_TEMP",
                  {"SDT_DISPATCHER", "SDT_DATE", "SDT_REQ_PLANT", "SDT_REQ_BATCH_TERMINAL", "SDT_REQ_DATE",
                   "SDT_SCHDLD_ON_SITE", "SDT_CUST_CODE", "SDT_SITE", "SDT_ORDER_PLANT", "SDT_ORDER_NO",
                   "SDT_ITEM", "SDT_ITEM_PROD", "SDT_QNT", "SDT_QNT_PROD", "SDT_STATUS", "SDT_RET_PLANT_NUM"},
                  {dispatcher, number, kPlant, 2, ten(30).days(), ten(60).days(), 41, 2, kPlant, kOrder,
                   "B30", "B30", qnt, prod, 5, kPlant});
    }

    DestinationList plants, terminals, dispatchers;
};
SOVRANE_DB_TEST(ShdTempFormTest);

TEST_P(ShdTempFormTest, OpeningForAnOrderGoesThroughTheRegistryAndHoldsTheBoardsRefresh) {
    putValueLine(3208, kDispatcher, "Office", {{"MASTER_DISPATCHER", 1}, {"PLANT", kPlant}});
    // Status 20 is not a supplying one, so the first call has to end with a message before any
    // form is created.
    activeOrder(ten(20), ten(50), {"COR_STATUS"}, {20});
    int opened = 0;
    QVariantMap fields;
    // Stands in for the modal loop, so the test goes on without a user. The values are copied
    // here, while the dialog is up: the suspend count is back at 0 once Open_Shd_Temp returns.
    appContext().modalHandler = [&](QDialog* d) {
        ++opened;
        d->show();
        auto* f = qobject_cast<TFrm_SHD_TEMP*>(d);
        EXPECT_NE(f, nullptr);
        fields = {{"regional", f->Regional_dispatcher_frm},
                  {"plant", f->v.SDT_REQ_PLANT},
                  {"suspended", appContext().Board_Refresh_Suspend_Count.load()}};
        return int(QDialog::Rejected);
    };
    Open_Shd_Temp(kPlant, kOrder, 0, kPlant, kDispatcher, 0, 0, true, {}, {}, {}, &dispatchers, &plants,
                  &terminals);
    EXPECT_EQ(opened, 0) << "an order that does not supply opens nothing";
    EXPECT_EQ(sink->messages, QStringList{"Selected Order is NOT in an Active Status"});

    exec("update XQ_ORDERS set COR_STATUS = 10");
    // Cleared first, so that a true value at the end comes from this opening. The refresh is asked
    // for even though the dialog was rejected.
    appContext().Force_Board_Refresh = false;
    Open_Shd_Temp(kPlant, kOrder, 0, kPlant, kDispatcher, 0, 0, true, {}, {}, {}, &dispatchers, &plants,
                  &terminals);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(fields.value("regional").toInt(), 1) << "the dispatcher's master";
    EXPECT_EQ(fields.value("plant").toInt(), kPlant) << "the order's requested plant";
    EXPECT_EQ(fields.value("suspended").toInt(), 1);
    EXPECT_EQ(appContext().Board_Refresh_Suspend_Count.load(), 0);
    EXPECT_TRUE(appContext().Force_Board_Refresh.load());
}

TEST_P(ShdTempFormTest, BatchTerminalsAreOfferedOnlyWhereTheRequestsPlantRuns) {
    activeOrder(ten(20), ten(50));
    storedRequest(kDispatcher, 4711, 8, 8);
    const QStringList all = {"Select Plant", "Select Dispatcher", "Select Batch Terminal"};
    const QStringList remote = {"Select Plant", "Select Dispatcher"};
    // Without distance rows both plants show seven zeros before the name, and East stands before
    // North. The form is opened afresh for each case, since the offered options follow from
    // IS_LOCAL.
    const struct {
        const char* what;
        bool update, isLocal;
        QStringList options;
        QStringList destinations;
    } cases[] = {
        {"new, local", false, true, all, {"Mixer 1", "Mixer 2"}},
        {"new, remote", false, false, remote, {"0000000East", "0000000North"}},
        {"stored, local", true, true, all, {"Mixer 1", "Mixer 2"}},
        {"stored, remote", true, false, remote, {"0000000East", "0000000North"}},
    };
    for (const auto& c : cases) {
        auto f = c.update ? openStored(kDispatcher, 4711, c.isLocal) : openNew(c.isLocal);
        EXPECT_EQ(captions(*f, "rdg_select_option"), c.options) << c.what;
        EXPECT_EQ(captions(*f, "rdg_destination"), c.destinations) << c.what;
        // A terminal: a stored request keeps its terminal 2, a new one takes the list's second. A plant:
        // the request's plant 3.
        EXPECT_EQ(f->destinationIndex(), 1) << c.what;
    }
}

TEST_P(ShdTempFormTest, PlantsAreListedNearestFirstAndSelectTheRequestsPlant) {
    activeOrder(ten(20), ten(50));
    // The distances are chosen against the order of the plant numbers: plant 3 lies 25 away and
    // plant 4 lies 7 away, so a list sorted by number would fail.
    insertRow(
        "XQ_SITE_DISTANCE",
        {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM", "SID_DIST_CUST"},
        {0, 41, 2, 0, 3, 25.0});
    insertRow(
        "XQ_SITE_DISTANCE",
        {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM", "SID_DIST_CUST"},
        {0, 41, 2, 0, 4, 7.0});
    auto f = openNew(false);
    // The distance is padded to seven digits in front of the name. Plant 3 stands second here, so
    // the selected index 1 shows that the choice follows the request's plant and not the nearest
    // one.
    EXPECT_EQ(captions(*f, "rdg_destination"), (QStringList{"0000007East", "0000025North"}));
    EXPECT_EQ(f->destinationIndex(), 1) << "the order's plant 3";
    EXPECT_EQ(captions(*f, "rdg_return_plant"), (QStringList{"East", "North"}));
    EXPECT_EQ(f->returnPlantIndex(), 1);
    // Choosing the dispatchers lists them.
    child<QAbstractButton>(*f, "rdg_select_option_1")->click();
    EXPECT_EQ(captions(*f, "rdg_destination"), QStringList{"South desk"});
}

TEST_P(ShdTempFormTest, AStoredRequestShowsItsQuantitiesAndRatio) {
    activeOrder(ten(20), ten(50));
    storedRequest(kDispatcher, 4711, 10, 12);
    storedRequest(8, 4712, 10, 10);
    auto f = openStored(kDispatcher, 4711);
    // The ratio is produced over ordered quantity: 12 / 10 = 1.2.
    EXPECT_DOUBLE_EQ(f->v.SDT_PROD_RATIO, 1.2);
    EXPECT_DOUBLE_EQ(f->Qnt_Begin, 10);
    EXPECT_EQ(child<QLineEdit>(*f, "Edt_Qnt")->text(), "10.00");
    EXPECT_EQ(child<QLineEdit>(*f, "edt_prod_qnt")->text(), "12.00");
    EXPECT_FALSE(child<QWidget>(*f, "Pnl_Order_Details")->isEnabled()) << "order details are read-only";
    EXPECT_EQ(child<QPushButton>(*f, "Btn_Delete")->text(), "Delete");
    // The form is opened as dispatcher 7 while request 4712 belongs to dispatcher 8, so the same
    // button offers to return the load instead of deleting it.
    auto other = openStored(8, 4712);
    EXPECT_EQ(child<QPushButton>(*other, "Btn_Delete")->text(), "Return") << "another dispatcher's request";
}

TEST_P(ShdTempFormTest, ALineToConfirmStaysOpenUntilClickedOnItsTab) {
    putValueLine(3203, 3, "Pump", {{"ITEM_CODE", "PUMP"}, {"DO_CONFIRM", true}});
    putValueLine(3203, 2, "Delay", {{"ITEM_CODE", "DELAY"}});
    activeOrder(ten(20), ten(50));
    orderAddition(2, "DELAY", 1, "");
    orderAddition(3, "PUMP", 1, "boom 36");
    // An addition with a negative code of this kind goes to the technical grid, which is why the
    // customer grid counts two rows and not three.
    orderAddition(-(100000000 + 5), "", 1.5, "");
    auto f = openNew();
    auto* grid = child<QTableWidget>(*f, "Stg_cust_Additions");
    auto* tabs = child<QTabWidget>(*f, "PageControl1");
    ASSERT_EQ(grid->rowCount(), 2);
    // "_" marks a line that still waits for its confirmation, "X" a confirmed one. Row 1 is the
    // pump, whose value line has DO_CONFIRM; the star in the tab's caption tells of the open line
    // while another tab is in front.
    EXPECT_EQ(grid->item(1, 0)->text(), "_");
    EXPECT_EQ(tabs->tabText(1), "Customer Additions(*)");
    EXPECT_EQ(child<QTableWidget>(*f, "Stg_Tech_Additions")->rowCount(), 1);
    // A click counts as a confirmation only while the grid's own tab is in front, so the signal
    // sent from behind another tab has to leave the mark open.
    emit grid->cellClicked(1, 2); // clicked while another tab is in front
    EXPECT_EQ(grid->item(1, 0)->text(), "_");
    tabs->setCurrentIndex(1); // showing the tab confirms nothing by itself
    EXPECT_EQ(grid->item(1, 0)->text(), "_");
    EXPECT_TRUE(f->additionsToConfirm());
    emit grid->cellClicked(1, 2);
    EXPECT_EQ(grid->item(1, 0)->text(), "X");
    EXPECT_FALSE(f->additionsToConfirm());
    EXPECT_EQ(child<QLineEdit>(*f, "Select_cust_Add_Code")->text(), "3") << "the line fills the entry row";
}

TEST_P(ShdTempFormTest, TheEntryRowAddsUpdatesAndDeletesLines) {
    putValueLine(3203, 3, "Pump", {{"ITEM_CODE", "PUMP"}});
    putValueLine(3203, 4, "Delay", {{"ITEM_CODE", "DELAY"}});
    insertRow("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {"PUMP", "Pump hire"});
    activeOrder(ten(20), ten(50));
    auto f = openNew();
    child<QTabWidget>(*f, "PageControl1")->setCurrentIndex(1);
    auto* grid = child<QTableWidget>(*f, "Stg_cust_Additions");
    auto* code = child<TSlctAdo>(*f, "Select_cust_Add_Code");
    auto* qnt = child<QLineEdit>(*f, "edt_cust_add_qnt");
    auto* add = child<QPushButton>(*f, "btn_cust_add_add");
    auto* del = child<QPushButton>(*f, "btn_cust_add_delete");
    // The button must not offer an update while there is no line to update.
    EXPECT_FALSE(add->isEnabled() && add->text() == "Update") << "an empty grid starts with a new line";

    // Leaving the code box fills the rest of the entry row: code 3 leads to item PUMP through its
    // value line, and the item's row gives the description.
    typeAndLeave(code, "3");
    EXPECT_EQ(child<QLineEdit>(*f, "edt_cust_add_item")->text(), "PUMP");
    EXPECT_EQ(child<QLabel>(*f, "lb_cust_add_item")->text(), "Pump hire");
    qnt->setText("2");
    add->click();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 2)->text(), "Pump");
    EXPECT_EQ(grid->item(0, 3)->text(), "Pump hire");
    EXPECT_EQ(grid->item(0, 4)->text(), "2.00");
    // After adding, the entry row stays on the new line, so the next press would change that line
    // and not add a second one.
    EXPECT_EQ(add->text(), "Update");

    child<QPushButton>(*f, "btn_cust_add_new")->click();
    // Code 3 is already in the grid, so this line is refused with a message and the grid keeps its
    // one row.
    typeAndLeave(code, "3");
    qnt->setText("1");
    add->click();
    EXPECT_EQ(sink->messages.value(0), "Same addition not allowed twice");
    EXPECT_EQ(grid->rowCount(), 1);
    // While a new line is being entered this button drops it without a question and goes back to
    // the existing line. The two questions counted at the end come from the later presses alone.
    del->click(); // undo the new line
    EXPECT_EQ(code->text(), "3");
    qnt->setText("5");
    // The check for duplicates must leave out the line being edited, or no line could be saved
    // under its own code. The message count stays at the one refusal from before.
    add->click(); // the line updated with its own code
    EXPECT_EQ(grid->item(0, 4)->text(), "5.00");
    EXPECT_EQ(sink->messages.size(), 1);

    // The answer has to be laid ready before the click, since the question is asked and answered
    // inside it. Cancel keeps the line, Ok removes it.
    sink->willAnswer(MessageSink::Cancel);
    del->click();
    EXPECT_EQ(grid->rowCount(), 1);
    sink->willAnswer(MessageSink::Ok);
    del->click();
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(sink->questions, (QStringList{"Delete Item ?!", "Delete Item ?!"}));
    EXPECT_EQ(add->text(), "Add") << "the last line gone, a new one is entered";
}

TEST_P(ShdTempFormTest, ATruckProposesWhatTheOrderAndTheTruckAllow) {
    // The order's maximum is kept in hundredths: 800 means 8.00, which is below the truck's 10 and
    // wins. Where it is 0 it sets no limit, and the order's proposal of 6 is taken because it
    // stays within the default load of 9; without a proposal the default itself is used.
    const struct {
        const char* what;
        int orderMax; // hundredths
        double truckMax, defLoad, proposed;
        const char* qnt;
    } cases[] = {
        {"order max 8 under truck max 10", 800, 10, 10, 0, "8.00"},
        {"the order's proposal within the default", 0, 10, 9, 6, "6.00"},
        {"the default load", 0, 10, 9, 0, "9.00"},
    };
    int type = 0;
    for (const auto& c : cases) {
        // The order and its queue row are removed so that the next case can write them again with
        // its own maximum and proposal.
        exec("delete from XQ_ORDERS");
        exec("delete from XQ_ACTIVE_ORDER");
        activeOrder(ten(20), ten(50), {"COR_MAX_LOAD_SIZE", "COR_CURR_QNT"}, {c.orderMax, c.proposed});
        // The default load comes with the truck's type.
        putValueLine(3601, ++type, "Mixer", {{"DEF_LOAD_SIZE", c.defLoad}});
        Exec_Sql("update XQ_TRUCKS set TRU_NET_QNT = :M, TRU_TYPE = :T where TRU_ID = 7",
                 {{"M", c.truckMax}, {"T", type}});
        auto f = openNew(true, kTruck);
        EXPECT_EQ(child<QLineEdit>(*f, "edt_truck_no")->text(), "T-7") << c.what;
        EXPECT_EQ(child<QLineEdit>(*f, "Edt_Qnt")->text(), c.qnt) << c.what;
    }
}

TEST_P(ShdTempFormTest, TheTrucksMaximumLimitsTheTypedQuantityOnlyWhenKnown) {
    activeOrder(ten(20), ten(50));
    // 12 exceeds a maximum of 10 and is reported; a maximum of 0 means it is not known, and then
    // nothing is said.
    for (const double truckMax : {10.0, 0.0}) {
        sink->messages.clear();
        Exec_Sql("update XQ_TRUCKS set TRU_NET_QNT = :M where TRU_ID = 7", {{"M", truckMax}});
        auto f = openNew(true, kTruck);
        typeAndLeave(child<QLineEdit>(*f, "Edt_Qnt"), "12");
        EXPECT_EQ(sink->messages.contains("Qnt Must Be Less Than Or Equel To TRUCK MAX WEIGHT"), truckMax > 0)
            << truckMax;
        // The message is a warning: the typed 12 stays in the record in both cases.
        EXPECT_DOUBLE_EQ(f->v.SDT_QNT, 12);
    }
}

TEST_P(ShdTempFormTest, ATruckOnAnotherRequestIsReportedInUse) {
    activeOrder(ten(20), ten(50));
    // The other request names the truck by its number T-7, while the dispatcher types the id 7, so
    // the form must turn the id into the number before it can find the clash. That request has the
    // truck leaving at 10:25 and returning at 11:30.
    insertRow("XQ_SHD_TEMP",
              {"SDT_DISPATCHER", "SDT_DATE", "SDT_TRUCK_NO", "SDT_REQ_DATE", "SDT_PHYSICAL_NUM",
               "SDT_SCHDLD_LEAVE_PLANT", "SDT_SCHDLD_RETURN"},
              {kDispatcher, 1, "T-7", ten(15).days(), 0, ten(25).days(), ten(90).days()});
    auto f = openNew();
    typeAndLeave(child<TSlctAdo>(*f, "Select_Truck"), "7");
    EXPECT_EQ(sink->messages, QStringList{"Truck Is in Use!"});
}

TEST_P(ShdTempFormTest, ReturnedConcreteOnTheFormTakesItsSourceOrIsCleared) {
    activeOrder(ten(20), ten(50));
    mixReturnTime(0);
    auto f = openNew(true, kTruck);
    auto* returned = child<QLineEdit>(*f, "Edt_REt_Qnt");
    // The docket is given 91 against the limit of 90 that the message names, so it is just too
    // old. The refusal empties both the box and the record, so no quantity without a source is
    // left behind.
    docket(881, "T-7", 91, 8);
    typeAndLeave(returned, "2");
    EXPECT_EQ(sink->messages.value(0), "The Concrete on Board Can't be Reused (90)");
    EXPECT_EQ(returned->text(), "");
    EXPECT_DOUBLE_EQ(f->v.SDT_RET_QNT, 0);

    // Moves the docket to 09:30, half an hour before the clock, well within the limit. The eight
    // decimals are needed: with the default six significant digits a day count of five digits
    // would keep one decimal, which is a step of 2.4 hours.
    exec("update XQ_SHIP_DOCK set SHD_DATE = " + QString::number(ten(-30).days(), 'f', 8));
    typeAndLeave(returned, "2");
    // An accepted quantity takes its source from the truck's docket, both number and plant,
    // without the dispatcher typing them.
    EXPECT_EQ(f->v.SDT_RET_SHD_NO, 881);
    EXPECT_EQ(f->v.SDT_RET_SHD_PLANT, kPlant);
    EXPECT_EQ(child<QLineEdit>(*f, "Edt_REt_shd_No")->text(), "881");

    child<QCheckBox>(*f, "Cbx_External")->click();
    // Cleared after the box is ticked, so the list compared below holds nothing but the answer to
    // the quantity typed next.
    sink->messages.clear();
    typeAndLeave(returned, "2");
    EXPECT_EQ(sink->messages, QStringList{"Returned Concrete is not valid For External Supplier ! "});
    EXPECT_DOUBLE_EQ(f->v.SDT_RET_QNT, 0);
}

TEST_P(ShdTempFormTest, ExternalSupplyEmptiesTruckDriverAndQuantities) {
    activeOrder(ten(20), ten(50), {"COR_CURR_QNT"}, {8});
    auto f = openNew(true, kTruck);
    typeAndLeave(child<QLineEdit>(*f, "Edt_Driver_Name"), "Dan");
    // Makes sure there is a truck to lose; without it the zeros below would prove nothing.
    ASSERT_EQ(f->v.SDT_TRUCK_ID, kTruck);
    child<QCheckBox>(*f, "Cbx_External")->click();
    EXPECT_EQ(f->v.SDT_TRUCK_ID, 0);
    EXPECT_EQ(f->v.SDT_TRUCK_NO, "");
    EXPECT_EQ(f->v.SDT_DRIVER_NAME, "");
    EXPECT_DOUBLE_EQ(f->v.SDT_QNT, 0);
    EXPECT_DOUBLE_EQ(f->v.SDT_PROD_QNT, 0);
    // The code box shows an empty truck as "0", while the record's truck number becomes an empty
    // text.
    EXPECT_EQ(child<QLineEdit>(*f, "Select_Truck")->text(), "0");
    EXPECT_EQ(child<QLineEdit>(*f, "Edt_Qnt")->text(), "0.00");
    // The two panels exclude each other: the schedule belongs to the company's own supply, and the
    // external panel opens in its place.
    EXPECT_FALSE(child<QWidget>(*f, "Pnl_Schedule")->isEnabled());
    EXPECT_TRUE(child<QWidget>(*f, "Pnl_External")->isEnabled());
    EXPECT_EQ(child<QGroupBox>(*f, "Grp_Ret_Shd")->title(), "Ship Dock Num.");
}

TEST_P(ShdTempFormTest, EmptyingTheProducedItemRestoresTheOrders) {
    insertRow("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {"B35", "stronger"});
    // The replacement row is what lets B35 be produced for an order of B30; the item's own row by
    // itself does not name it as a substitute.
    insertRow("XQ_ITEMS_REPLACE", {"ITMR_MAIN_ITEM_CODE", "ITMR_REPLACED", "ITMR_TYPE"}, {"B30", "B35", "S"});
    activeOrder(ten(20), ten(50));
    auto f = openNew();
    auto* produced = child<TSlctAdo>(*f, "select_prod_item");
    typeAndLeave(produced, "B35");
    EXPECT_EQ(f->v.SDT_PROD_ITEM, "B35");
    // An unknown item is not taken over, and the box goes back to the last valid one, so the
    // record and the box never differ. An empty box is no error: it means the order's own item
    // B30.
    typeAndLeave(produced, "NOPE");
    EXPECT_EQ(f->v.SDT_PROD_ITEM, "B35") << "an unknown item keeps the current one";
    EXPECT_EQ(produced->text(), "B35");
    typeAndLeave(produced, "");
    EXPECT_EQ(f->v.SDT_PROD_ITEM, "B30");
    EXPECT_EQ(produced->text(), "B30");
}

TEST_P(ShdTempFormTest, TypedTextsAreKeptAsTypedAndNumbersReadSafely) {
    activeOrder(ten(20), ten(50));
    auto f = openNew();
    typeAndLeave(child<QLineEdit>(*f, "edt_truck_no"), "T'9");
    EXPECT_EQ(f->v.SDT_TRUCK_NO, "T'9");
    typeAndLeave(child<QLineEdit>(*f, "Edt_Driver_Name"), "Dan O'Neil");
    EXPECT_EQ(f->v.SDT_DRIVER_NAME, "Dan O'Neil");
    // The text has 305 characters. Blanks are trimmed before the cut to 240, so the two leading
    // ones take no room: "It's " and 235 letters remain.
    const QString remark = "It's " + QString(300, 'r');
    typeAndLeave(child<QLineEdit>(*f, "edt_remark"), "  " + remark);
    EXPECT_EQ(f->v.SDT_REMARK, remark.left(240));
    // Text that is not a number is read as 0 and raises no message, as the empty message list at
    // the end confirms.
    typeAndLeave(child<QLineEdit>(*f, "Edt_Qnt"), "abc");
    EXPECT_DOUBLE_EQ(f->v.SDT_QNT, 0);
    typeAndLeave(child<QLineEdit>(*f, "Edt_trim_water"), "x");
    EXPECT_DOUBLE_EQ(f->v.SDT_TRIM_WATER, 0);
    // The returned quantity of a truck number with an apostrophe looks up its dockets safely.
    docket(881, "T'9", 10, 8);
    // The apostrophe in the truck number must reach the docket query as data; finding docket 881
    // shows that the query neither broke nor missed the truck.
    typeAndLeave(child<QLineEdit>(*f, "Edt_REt_Qnt"), "2");
    EXPECT_EQ(f->v.SDT_RET_SHD_NO, 881);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
}

TEST_P(ShdTempFormTest, BatchNowStartsNowAndPlansLeavingAndArrival) {
    // With no quantity on the order, the average truck size provides the 8 units from which the
    // times below are reckoned.
    Put_INI("CONCRETE", "AVARAGE_TRUCK_SIZE", "8");
    activeOrder(ten(40), ten(90));
    auto f = openNew(true, kTruck);
    EXPECT_TRUE(child<QPushButton>(*f, "btn_start_now")->isEnabled()) << "batching lies ahead";
    child<QPushButton>(*f, "btn_start_now")->click();
    // For 8 units: 80 s to load, 78 s to batch and 180 s to clean make 338 s, so the truck leaves
    // at 10:05:38 and arrives at 10:35:38.
    const double seconds = loadSeconds(8) + batchSeconds(8) + kCleanSeconds;
    expectSameMoment(f->v.SDT_REQ_DATETIME, ten(), "start");
    expectSameMoment(f->v.SDT_REQ_LEAVE_DATETIME, ten(0, seconds), "leave");
    expectSameMoment(f->v.SDT_REQ_ARRIVE_ON_JOB, ten(30, seconds), "arrival: the site's 30 minutes on");
    EXPECT_EQ(f->v.SDT_REQ_PLANT, kPlant) << "the chosen terminal's plant";
    // The time box must follow the record, or the dispatcher would see the old plan after the
    // click.
    EXPECT_EQ(child<QTimeEdit>(*f, "dtp_leave_time")->time(), ten(0, seconds).toTime());
}

TEST_P(ShdTempFormTest, WaterTypedOnEitherSideFollowsOnTheOther) {
    // Ordered by the half load: produced at twice the quantity, and the water with it.
    insertRow("XQ_ITEMS",
              {"ITEM_CODE", "ITM_UNIT_CODE", "ITM_INV_CALC", "ITM_BASE_ITEM_INV", "ITM_BASE_ITEM_QNT_INV"},
              {"B30H", 1, 1, "B30", 2.0});
    activeOrder(ten(40), ten(90), {"COR_TRIM_WATER", "COR_ITEM"}, {1.5, "B30H"});
    auto f = openNew();
    // The order's 1.5 is shown as 1.5 x 2 = 3.00 on the produced side.
    EXPECT_EQ(child<QLineEdit>(*f, "edt_prod_trim_water")->text(), "3.00");
    EXPECT_TRUE(child<QGroupBox>(*f, "Grp_Water_Prod")->isVisibleTo(f.get()));
    // From the ordered side the value is multiplied: 0.35 x 2 = 0.70. From the produced side it is
    // divided: 5 / 2 = 2.5. Each box updates its partner on leaving.
    typeAndLeave(child<QLineEdit>(*f, "edt_add_water"), "0.35");
    EXPECT_DOUBLE_EQ(f->v.Prod_Add_Water, 0.7);
    EXPECT_EQ(child<QLineEdit>(*f, "edt_prod_add_water")->text(), "0.70");
    typeAndLeave(child<QLineEdit>(*f, "edt_prod_trim_water"), "5");
    EXPECT_DOUBLE_EQ(f->v.SDT_TRIM_WATER, 2.5);
    EXPECT_EQ(child<QLineEdit>(*f, "Edt_trim_water")->text(), "2.50");
}

TEST_P(ShdTempFormTest, AnAdditionsItemIsPickedThroughTheItemPicker) {
    insertRow("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {"HOSE", "Extra hose"});
    activeOrder(ten(40), ten(90));
    QVariantMap presets;
    // A plain dialog takes the picker's place under its registered name. That works because the
    // form and the picker exchange values through dynamic properties, which any QDialog can hold.
    Register_Form("TFRM_SELECT_ITEM", [](QWidget* owner) { return new QDialog(owner); });
    const struct {
        bool chosen;
        const char* code;
        const char* description;
    } cases[] = {{true, "HOSE", "Extra hose"}, {false, "0", ""}};
    for (const auto& c : cases) {
        // Installed again for each case because it refers to that case's values. The presets are
        // read before the choice is written, since ITEM_CODE carries the value in both directions.
        appContext().modalHandler = [&](QDialog* d) {
            presets = {{"ITEM_CODE", d->property("ITEM_CODE")}, {"Unit_Code", d->property("Unit_Code")}};
            if (c.chosen)
                d->setProperty("ITEM_CODE", "HOSE");
            return int(c.chosen ? QDialog::Accepted : QDialog::Rejected);
        };
        auto f = openNew();
        auto* item = child<TSlctAdo>(*f, "edt_trans_add_item");
        // The double-click handler is called directly; it opens the picker, and the handler above
        // answers at once.
        item->OnDblClick(item);
        EXPECT_EQ(presets.value("Unit_Code").toInt(), 2);
        // A rejected picker leaves the box at "0" with no description.
        EXPECT_EQ(item->text(), c.code);
        EXPECT_EQ(child<QLabel>(*f, "lb_trans_add_item")->text(), c.description);
    }
}

// The road of one load from the form to the plant: the dispatcher enters the load for truck 7 on
// terminal 2 and presses Ok; the plant's batch card takes its header from the stored row and finds the
// mix the save's probe card counted. B30 holds sand (weighed), cement (in a silo without weigh channel)
// and water (in no silo).
TEST_P(ShdTempFormTest, ALoadSavedOnTheFormIsWhatThePlantsBatchCardReads) {
    readyToSave();
    // The same number 4 as the batch book inserted next; the mixes below are stored under that
    // book as well.
    exec("update XQ_ORDERS set COR_EXTRA_FACTOR = 4");
    insertRow("XQ_BATCH_BOOKS", {"BBK_NO", "BBK_DESCRIPTION"}, {4, "Winter"});
    for (const auto& [rm, group] : {std::pair{21, 1}, {22, 2}, {23, 3}})
        insertRow("XQ_RAW_MAT",
                  {"RM_CODE", "RM_GROUP", "RM_DESCRIPTION", "RM_USAGE_UNIT", "RM_MIX_UNIT", "RM_STOCK_UNIT"},
                  {rm, group, QString("RM %1").arg(rm), 4, 4, 3});
    // The book's general mix, which the save's probe reads, and the customer's own for site 2, which the
    // plant's card of this load reads.
    for (const auto& [customer, site] : {std::pair{0, 0}, {41, 2}}) {
        // Customer 0 and site 0 make the general mix. Both mixes are valid from the day before the
        // clock's, so they are already in force when the load is saved.
        insertRow("XQ_BBK_MIX_TICKETS",
                  {"BBM_BOOK_NO", "BBM_CUST_CODE", "BBM_SITE_NUMBER", "BBM_ITEM_CODE", "BBM_PLANT",
                   "BBM_BATCH_UNIT", "BBM_VER_NO", "BBM_ACTIVE_DATE", "BBM_BASE_ITEM", "BBM_WEIGH_ORDER",
                   "BBM_GRD_SPEC"},
                  {4, customer, site, "B30", 0, 0, 1, ten(-1440).days(), "", 0, 0});
        // Quantities per unit of concrete; the card multiplies them by the produced quantity.
        for (const auto& [rm, qnt] : {std::pair{21, 1800.0}, {22, 300.0}, {23, 160.0}})
            insertRow("XQ_BBK_MIX_COMP",
                      {"BBC_BOOK_NO", "BBC_CUST_CODE", "BBC_SITE_NUMBER", "BBC_ITEM_CODE", "BBC_PLANT",
                       "BBC_BATCH_UNIT", "BBC_VER_NO", "BBC_RM_CODE", "BBC_MOD_BOOK", "BBC_QNT"},
                      {4, customer, site, "B30", 0, 0, 1, rm, 0, qnt});
    }
    insertRow("XQ_PHIS_SILOS", {"PHS_PLANT", "PHS_NUM", "PHS_RAW_MAT_CODE"}, {kPlant, 1, 21});
    insertRow("XQ_PHIS_SILOS", {"PHS_PLANT", "PHS_NUM", "PHS_RAW_MAT_CODE"}, {kPlant, 2, 22});
    // The batch unit's silo points to the physical silo that holds the material. Sand gets weigh
    // channel 1 and cement channel 0, and water has no silo, so two of the three materials cannot
    // be weighed by the plant.
    insertRow("XQ_BU_SILOS",
              {"BUS_PLANT", "BUS_BU_NUMBER", "BUS_NUM", "BUS_PHISICAL_SILO_NUM", "BUS_WGH_CHN_NUM"},
              {kPlant, 1, 1, 1, 1});
    insertRow("XQ_BU_SILOS",
              {"BUS_PLANT", "BUS_BU_NUMBER", "BUS_NUM", "BUS_PHISICAL_SILO_NUM", "BUS_WGH_CHN_NUM"},
              {kPlant, 1, 2, 2, 0});

    auto f = openNew(true, kTruck);
    typeAndLeave(child<QLineEdit>(*f, "Edt_Qnt"), "8");
    child<QPushButton>(*f, "btn_ok")->click();
    // Checked before the result, so that a refused save shows its reason in the output.
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    EXPECT_EQ(f->result(), QDialog::Accepted);

    auto q = Open_Sql("select SDT_DATE, SDT_REQ_PLANT, SDT_REQ_BATCH_TERMINAL, SDT_ITEM_PROD, SDT_QNT_PROD, "
                      "SDT_BATCH_BOOK, SDT_CUST_CODE, SDT_SITE, SDT_BATCHER, SDT_TRUCK_NO from XQ_SHD_TEMP");
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName("SDT_REQ_PLANT").AsInteger(), kPlant);
    EXPECT_EQ(q->FieldByName("SDT_REQ_BATCH_TERMINAL").AsInteger(), 2);
    EXPECT_EQ(q->FieldByName("SDT_TRUCK_NO").AsString(), "T-7");
    EXPECT_EQ(q->FieldByName("SDT_BATCHER").AsInteger(), 2) << "cement and water are dosed by hand";
    expectSameMoment(DateTime(queueValue("ACO_LAST_SUPP", kPlant, kOrder).toDouble()), ten(),
                     "the queue moved on");

    // The card is filled from the stored row alone, apart from the moment and the silent mode. A
    // column that the form fails to save therefore shows up as a wrong or missing mix.
    BatchCard card;
    card.Item_Code = q->FieldByName("SDT_ITEM_PROD").AsString();
    card.Prod_qnt = q->FieldByName("SDT_QNT_PROD").AsFloat();
    card.Batch_book = int(q->FieldByName("SDT_BATCH_BOOK").AsInteger());
    card.Cust_code = int(q->FieldByName("SDT_CUST_CODE").AsInteger());
    card.Job_site_code = int(q->FieldByName("SDT_SITE").AsInteger());
    card.Plant_no = int(q->FieldByName("SDT_REQ_PLANT").AsInteger());
    card.Date_time = int(q->FieldByName("SDT_DATE").AsInteger());
    card.Calc_datetime = ten();
    card.SilentMode = true;
    // The lines can be read only after a calculation that returned 0, so any other result stops
    // the test here.
    ASSERT_EQ(card.Calc_qnt(), 0);
    // Keyed by raw material, so the comparison does not depend on the order of the card's lines.
    QMap<int, double> lines;
    for (int i = 0; i < card.lineCount(); ++i)
        lines[card.line(i).Raw_mat_code] = card.line(i).Total_qnt;
    // Quantity per unit times 8: 1800 x 8 = 14400, 300 x 8 = 2400 and 160 x 8 = 1280.
    EXPECT_EQ(lines, (QMap<int, double>{{21, 14400.0}, {22, 2400.0}, {23, 1280.0}}));
    card.close(false);
}

TEST_P(ShdTempFormTest, ARefusedSaveKeepsTheFormOpenAtTheBoxToMend) {
    readyToSave();
    exec("update XQ_ORDERS set COR_EXTRA_FACTOR = 4");
    insertRow("XQ_BATCH_BOOKS", {"BBK_NO", "BBK_DESCRIPTION"}, {4, "Winter"});
    auto f = openNew(true, kTruck);
    typeAndLeave(child<QLineEdit>(*f, "Edt_Qnt"), "0");
    // Another tab is brought to the front first, so the test can tell that the refused save goes
    // back to the tab with the quantity box and sets the focus there.
    child<QTabWidget>(*f, "PageControl1")->setCurrentIndex(2);
    child<QPushButton>(*f, "btn_ok")->click();
    EXPECT_EQ(sink->messages, QStringList{"Please Enter Quantity"});
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_EQ(child<QTabWidget>(*f, "PageControl1")->currentIndex(), 0);
    // focusWidget() may be null, and the next line reads its name, so the test has to stop here in
    // that case.
    ASSERT_NE(f->focusWidget(), nullptr);
    EXPECT_EQ(f->focusWidget()->objectName(), "Edt_Qnt");
    EXPECT_EQ(scalar("select count(*) from XQ_SHD_TEMP").toInt(), 0);
}

// The board offers "By Dispatcher" first among its terminals: the load addressed to the board's own
// dispatcher. It lands in the waiting list of the dispatcher's plant where that is the program's, or
// where the dispatcher's line names no plant (the program's is the dispatcher's); addressed to a
// dispatcher of another plant it stays addressed; without any plant it is refused with the form open.
TEST_P(ShdTempFormTest, ALoadByDispatcherLandsInItsPlantsWaitingListOrIsRefusedWithAWord) {
    readyToSave();
    exec("update XQ_ORDERS set COR_EXTRA_FACTOR = 4");
    insertRow("XQ_BATCH_BOOKS", {"BBK_NO", "BBK_DESCRIPTION"}, {4, "Winter"});
    TDestination_obj byDispatcher = dispatcherEntry(kDispatcher, "By Dispatcher");
    // The entry for the board's own dispatcher carries the negative number in Dispatcher as well,
    // unlike the entries of other dispatchers, where that field is positive.
    byDispatcher.Dispatcher = -kDispatcher;
    terminals = {
        {"-1", byDispatcher}, {"0", terminalEntry(0, "Automatic")}, {"1", terminalEntry(1, "Mixer 1")}};
    const QString noPlant = QString("Dispatcher %1 has no plant, the load would reach no plant: set the "
                                    "dispatcher's Plant in the table of dispatchers")
                                .arg(kDispatcher);
    // With 4 on the dispatcher's line and 3 for the program, the row keeps the address -7. With 0
    // on the line, or no line, the program's 3 is stored. When both are 0 there is nothing to fall
    // back on, and the save is refused.
    const struct {
        const char* what;
        std::optional<int> dispatchersPlant; // none: the dispatcher has no line
        int programsPlant;
        QStringList messages;
        std::optional<int> reqPlant; // of the stored row; none: nothing stored, the form stays open
    } cases[] = {
        {"the program's plant", kPlant, kPlant, {}, kPlant},  {"another plant", 4, kPlant, {}, -kDispatcher},
        {"no plant on the line", 0, kPlant, {}, kPlant},      {"no line", std::nullopt, kPlant, {}, kPlant},
        {"no plant anywhere", 0, 0, {noPlant}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from XQ_SHD_TEMP");
        exec("delete from XQVALUES where TABLEID = 3208");
        // The line is deleted with plain SQL, so its remembered copy has to be dropped too;
        // otherwise a case could still see the plant of the case before.
        Forget_Value_Line(3208, kDispatcher);
        if (c.dispatchersPlant)
            putValueLine(3208, kDispatcher, "Office", {{"PLANT", *c.dispatchersPlant}});
        sink->messages.clear();
        auto f = openNew(true, kTruck);
        // Replaces the plant 3 set by presets. It has to happen before the clicks below, as the
        // save decides by this value.
        f->Local_Plant_frm = c.programsPlant;
        ASSERT_EQ(captions(*f, "rdg_destination"), (QStringList{"By Dispatcher", "Automatic", "Mixer 1"}));
        child<QAbstractButton>(*f, "rdg_destination_0")->click();
        typeAndLeave(child<QLineEdit>(*f, "Edt_Qnt"), "8");
        child<QPushButton>(*f, "btn_ok")->click();
        EXPECT_EQ(sink->messages, c.messages);
        // The outcome is checked from three sides: the form's result, whether it is still visible,
        // and whether a row was stored. They must agree, so that a refused load is neither lost
        // with a closed form nor written.
        EXPECT_EQ(f->result() == QDialog::Accepted, c.reqPlant.has_value());
        EXPECT_EQ(f->isVisible(), !c.reqPlant.has_value());
        auto q = Open_Sql("select SDT_REQ_PLANT, SDT_REQ_BATCH_TERMINAL from XQ_SHD_TEMP");
        ASSERT_EQ(q->Eof(), !c.reqPlant.has_value());
        if (!c.reqPlant)
            continue;
        EXPECT_EQ(q->FieldByName("SDT_REQ_PLANT").AsInteger(), *c.reqPlant);
        // Terminal -1 is stored both for a load in the plant's waiting list and for one still
        // addressed to a dispatcher; the two differ in the plant column.
        EXPECT_EQ(q->FieldByName("SDT_REQ_BATCH_TERMINAL").AsInteger(), -1) << "the waiting list";
    }
}

// On the smallest screen the program is made for (1280 x 800, less a window's title bar) the form needs
// no scroll bar, so Tab from the requested quantity moves nothing: the click meant for "By Dispatcher"
// finds it where it was. Pictures of its tabs are written when SOVRANE_SHOT_DIR names a folder.
TEST_P(ShdTempFormTest, OnTheSmallestScreenNothingScrollsAndTheDestinationsStayInPlace) {
    readyToSave();
    TDestination_obj byDispatcher = dispatcherEntry(kDispatcher, "By Dispatcher");
    byDispatcher.Dispatcher = -kDispatcher;
    // Replaced before the form is opened, so that "By Dispatcher" becomes the first button, the
    // one whose place is checked.
    terminals = {
        {"-1", byDispatcher}, {"0", terminalEntry(0, "Automatic")}, {"1", terminalEntry(1, "Mixer 1")}};
    auto f = openNew(true, kTruck);
    const QSize needed = neededSize(f.get());
    EXPECT_LE(needed.width(), kSmallestScreen.width());
    EXPECT_LE(needed.height(), kSmallestScreen.height());
    EXPECT_FALSE(scrolls(f.get()));
    f->resize(kSmallestScreen);
    // Lets the layout settle after the resize; a position taken earlier could differ for that
    // reason alone.
    QCoreApplication::processEvents();
    auto* choice = child<QAbstractButton>(*f, "rdg_destination_0");
    ASSERT_EQ(choice->text(), "By Dispatcher");
    // Measured in the form's coordinates, so a scroll of any container in between would change the
    // rectangle.
    const QRect before(choice->mapTo(f.get(), QPoint()), choice->size());
    EXPECT_TRUE(f->rect().contains(before));
    auto* qnt = child<QLineEdit>(*f, "Edt_Qnt");
    qnt->setFocus();
    QTest::keyClick(qnt, Qt::Key_Tab);
    QCoreApplication::processEvents();
    // Shows that Tab really moved the focus; without that, an unchanged position would say nothing
    // about scrolling.
    EXPECT_NE(f->focusWidget(), qnt);
    EXPECT_EQ(QRect(choice->mapTo(f.get(), QPoint()), choice->size()), before);

    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    // The checks are complete at this point. Without the variable the test ends here and writes no
    // files.
    if (dir.isEmpty())
        return;
    // expandedTo takes the larger of each dimension, so the pictures show the whole content even
    // where the form needs more than the smallest screen.
    f->resize(kSmallestScreen.expandedTo(needed));
    auto* tabs = child<QTabWidget>(*f, "PageControl1");
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        // The newly chosen tab has to be laid out and painted before it is grabbed. A picture that
        // cannot be saved, for example because the folder does not exist, fails the test.
        QCoreApplication::processEvents();
        EXPECT_TRUE(f->grab().save(dir + QString("/load_request_%1.png").arg(i)));
    }
}

} // namespace shd_temp_form_test
