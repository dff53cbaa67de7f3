// The dispatcher, plants, start and termination, priority, status and size fields of the customer
// order form, driven offscreen, and the plant rule they share with the save.

#include "core/db/db_statements.h"
#include "orders/entry/order_customer.h"
#include "orders/tests/cus_order_fixture.h"
#include "screens/forms/lookup/slct_ado.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

namespace order_dispatch_fields_test {

// Fills the dispatch fields of the order form and calls their exit handlers directly, since
// setting a text does not move the focus. The handlers draw on the rows prepared here: a
// dispatcher line gives a plant, and site and plant together give a trip time. Results are read
// from the controls, the form's parts and the message sink. In_Show decides whether a change to
// the start counts as the user's, so the tests set it by hand where they don't show the form.
class OrderDispatchFieldsTest : public CusOrderFormTest {
protected:
    void SetUp() override {
        CusOrderFormTest::SetUp();
        insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_NAME"}, {12, "Harbour plant"});
        insertRow("XQ_BR_PL", {"B_P_NUM", "B_P_NAME"}, {2, "Hill plant"});
        putValueLine(3208, 8, "Dispatcher of plant 5", {{"Plant", 5}});
        putValueLine(3208, 9, "Dispatcher without a plant", {{"Plant", 0}});
        // The customer's site 2 lies 30 minutes from every plant; from plant 5 it has a row of its own.
        insertRow(
            "XQ_SITE_DISTANCE",
            {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM", "SID_TRIP_TIME"},
            {0, 41, 2, 0, 5, 44});
    }
};
SOVRANE_DB_TEST(OrderDispatchFieldsTest);

TEST_P(OrderDispatchFieldsTest, TheDispatchersPlantBecomesTheRequiredPlantWithItsTripTime) {
    auto f = form();
    // The customer goes in before the site and the site before the plant, since site 2 is one of
    // customer 41's and the trip time depends on both site and plant.
    f->In_Show = true;
    ctl<QLineEdit>(f, "Edt_Cus_Code")->setText("41");
    f->customer()->Edt_Cus_CodeExit();
    ctl<QLineEdit>(f, "Select_Site")->setText("2");
    f->site()->Select_SiteExit();
    ASSERT_EQ(f->site()->siteNumber(), 2);
    ctl<QLineEdit>(f, "Select_Req_Plant")->setText("3");
    f->dispatch()->Select_Req_PlantExit();
    const struct {
        const char* what;
        const char* dispatcher;
        const char* plant;
        const char* trip;
    } cases[] = {
        {"a dispatcher of plant 5", "8", "5", "44"},
        {"one without a plant keeps it", "9", "5", "44"},
        {"an unknown dispatcher puts the last plant back", "77", "5", "44"},
    };
    // The cases share one form and build on each other: plant 5, brought in by dispatcher 8 in
    // place of 3, is what dispatchers 9 and 77 must leave standing. The 44 comes from the row for
    // plant 5 and not from the site's general 30 minutes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ctl<QLineEdit>(f, "Select_Dispatcher")->setText(c.dispatcher);
        f->dispatch()->Select_DispatcherExit();
        EXPECT_EQ(ctl<QLineEdit>(f, "Select_Req_Plant")->text(), c.plant);
        EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Default_Trip_Time")->text(), c.trip);
    }
}

// A master dispatcher's required plants leave its own plant out only while its zone offers another:
// an installation of one plant names that plant on every order.
TEST_P(OrderDispatchFieldsTest, AMasterDispatcherOfOnePlantMayNameIt) {
    putValueLine(3208, 7, "Main dispatcher", {{"MASTER_DISPATCHER", 7}, {"ZONE", 0}, {"Plant", 5}});
    // A plant marked 'T' is not offered, so at first only plant 5, the dispatcher's own, remains
    // and is offered. Once plant 12 is 'F' as well, 12 is offered and 5 drops out.
    exec("update XQ_BR_PL set B_P_IS_COMPANY = 'T', B_P_ZONE = 0");
    exec("update XQ_BR_PL set B_P_IS_COMPANY = 'F' where B_P_NUM = 5");
    // Opens a new form on each call, so the list is built from the plants as they stand then. Both
    // dispatcher fields are set before show(), and the lookup field's own query is run to see what
    // it would offer.
    const auto offered = [this] {
        auto f = form();
        f->is_local = true;
        f->Local_Dispatcher = 7;
        f->show();
        QList<int> plants;
        auto q = Open_Sql(ctl<TSlctAdo>(f, "Select_Req_Plant")->Sel_Sql.join(QString()) + " order by CODE");
        for (; !q->Eof(); q->Next())
            plants << int(q->Fields(0).AsInteger());
        return plants;
    };
    EXPECT_EQ(offered(), QList<int>{5});
    exec("update XQ_BR_PL set B_P_IS_COMPANY = 'F' where B_P_NUM = 12");
    EXPECT_EQ(offered(), QList<int>{12});
}

TEST_P(OrderDispatchFieldsTest, ARequiredPlantOutsideTheCustomersPlantsIsWarnedOf) {
    // An entry is written as @, the number and #, and those signs keep 1 from matching inside
    // @12#. Both * and an empty list let plant 2 through.
    const struct {
        const char* what;
        const char* allowed;
        const char* plant;
        bool warned;
    } cases[] = {
        {"an allowed plant", "@1#@12#", "12", false},
        {"another plant", "@1#@12#", "2", true},
        {"plant 1 is no entry of @12#", "@12#", "1", true},
        {"every plant", "*", "2", false},
        {"no list", "", "2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Customer_Plant_Allowed(c.allowed, QString(c.plant).toInt()), !c.warned);
    }
    auto f = form();
    f->customer()->setAllowedPlants("@1#@12#");
    for (const char* plant : {"12", "2"}) {
        sink->messages.clear();
        ctl<QLineEdit>(f, "Select_Req_Plant")->setText(plant);
        f->dispatch()->Select_Req_PlantExit();
        EXPECT_EQ(ctl<QLineEdit>(f, "Select_Req_Plant")->text(), plant) << "the plant stays chosen";
        EXPECT_EQ(sink->messages.size(), QString(plant) == "2" ? 1 : 0) << plant;
    }
}

TEST_P(OrderDispatchFieldsTest, MovingTheStartMovesTheTerminationOnlyPastIt) {
    const QDate day(2026, 3, 5);
    const struct {
        const char* what;
        QDate startDay;
        QTime startTime;
        QDate termDay;
        QTime termTime;
    } cases[] = {
        {"the next day: to the end of that day", day.addDays(1), QTime(8, 0), day.addDays(1),
         QTime(23, 59, 59)},
        {"earlier the same day: left alone", day, QTime(7, 0), day, QTime(18, 0)},
        {"after the termination the same day", day, QTime(19, 0), day, QTime(23, 59, 59)},
    };
    // The termination moves only when the start passes it, and then to 23:59:59 of the start's
    // day. With a termination of 5 March 18:00, a start of 19:00 that day passes it and 07:00 does
    // not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = form();
        ctl<QDateEdit>(f, "Dtp_Date")->setDate(day);
        ctl<QTimeEdit>(f, "Dtp_Time")->setTime(QTime(10, 0));
        ctl<QDateEdit>(f, "Dtp_Terminate_Date")->setDate(day);
        ctl<QTimeEdit>(f, "Dtp_Terminate_Time")->setTime(QTime(18, 0));
        EXPECT_FALSE(f->item()->timeChanged()) << "set before the show";
        // Values filled in while this is false don't count as a change; from here on they do, and
        // the termination follows the start.
        f->In_Show = true;
        // The date goes in before the time, so in the first case the start is briefly 6 March
        // 10:00, already past the termination; the 08:00 that follows moves nothing more.
        ctl<QDateEdit>(f, "Dtp_Date")->setDate(c.startDay);
        ctl<QTimeEdit>(f, "Dtp_Time")->setTime(c.startTime);
        EXPECT_TRUE(f->item()->timeChanged());
        EXPECT_EQ(ctl<QDateEdit>(f, "Dtp_Terminate_Date")->date(), c.termDay);
        EXPECT_EQ(ctl<QTimeEdit>(f, "Dtp_Terminate_Time")->time().toString("hh:mm:ss"),
                  c.termTime.toString("hh:mm:ss"));
    }
}

TEST_P(OrderDispatchFieldsTest, AStatusChosenShowsAtOnceAndACancelledDialogKeepsIt) {
    putValueLine(3220, 10, "Taken", {{"Next_status_1", 20}, {"Next_status_2", 30}});
    putValueLine(3220, 20, "Confirmed", {});
    putValueLine(3220, 30, "Active", {});
    const struct {
        const char* what;
        bool cancel;
        int status;
        const char* desc;
    } cases[] = {
        {"the second next status", false, 30, "Active"},
        {"cancelled", true, 10, "Taken"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        appContext().modalHandler = [&](QDialog* d) {
            if (c.cancel)
                return int(QDialog::Rejected);
            d->show(); // the dialog reads the next statuses as it is shown
            ctl<QRadioButton>(d, "btn_next2")->setChecked(true);
            ctl<QPushButton>(d, "Btn_Ok")->click();
            return d->result();
        };
        auto f = form();
        f->dispatch()->setStatus(10);
        f->dispatch()->setStoredStatus(10);
        f->dispatch()->Btn_Change_StatusClick();
        EXPECT_EQ(f->dispatch()->status(), c.status);
        // Choosing changes the form's status alone; the stored status stays at 10, so the two can
        // still be compared.
        EXPECT_EQ(f->dispatch()->storedStatus(), 10);
        EXPECT_EQ(ctl<QLabel>(f, "lbl_status_code")->text(), QString::number(c.status));
        EXPECT_EQ(ctl<QLabel>(f, "lbl_status_desc")->text(), c.desc);
    }
}

TEST_P(OrderDispatchFieldsTest, TypedTextsArePutRightOrReported) {
    auto f = form();
    auto* priority = ctl<QComboBox>(f, "cmb_priority");
    priority->setCurrentIndex(2);
    // Replaces the shown text but leaves the index at 2, so the exit handler has to go by the text
    // to notice that no entry fits and return to entry 0.
    priority->setEditText("x");
    f->item()->Cmb_TermExit();
    EXPECT_EQ(priority->currentText(), "No Priority");
    EXPECT_EQ(priority->currentIndex(), 0);

    // Empty and 0 pass as sizes, while abc and -1 are reported; the handler leaves the typed text
    // for the user to put right.
    const struct {
        const char* typed;
        bool reported;
    } sizes[] = {{"", false}, {"8.5", false}, {"0", false}, {"abc", true}, {"-1", true}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.typed);
        sink->messages.clear();
        ctl<QLineEdit>(f, "Edt_Max_load_size")->setText(c.typed);
        f->site()->Edt_Max_load_sizeExit();
        EXPECT_EQ(sink->messages, c.reported ? QStringList{"Not a Valid Number"} : QStringList{});
        EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Max_load_size")->text(), c.typed) << "the text stays";
    }
    ctl<QLineEdit>(f, "Edt_Rem")->setText("  call before  ");
    f->dispatch()->Edt_RemExit();
    EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Rem")->text(), "call before");
}

} // namespace order_dispatch_fields_test
