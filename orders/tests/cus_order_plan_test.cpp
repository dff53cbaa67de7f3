// The order form's "Plan": the order as typed goes to the plan form as its order under check, and an
// accepted plan gives back only the start and the spacing on a local form; an order the plan cannot
// lay out opens no plan.

#include "core/forms/form_registry.h"
#include "core/runtime/clock.h"
#include "orders/entry/order_plan_check.h"
#include "orders/tests/cus_order_fixture.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>

namespace cus_order_plan_test {

class CusOrderPlanTest : public CusOrderFormTest {
protected:
    void SetUp() override {
        CusOrderFormTest::SetUp();
        clock->set(QDateTime(QDate(2026, 3, 5), QTime(6, 0)));
        Register_Form("TFrm_Concrete_Plan", [](QWidget* owner) { return new QDialog(owner); });
        // The dispatcher accepts the plan with the order 35 minutes later, the day after, spaced 25.
        appContext().modalHandler = [this](QDialog* d) {
            for (const QByteArray& name : d->dynamicPropertyNames())
                given.insert(QString::fromLatin1(name), d->property(name.constData()));
            presets = d->property("Order_to_check").toMap();
            auto fields = presets;
            fields["Next_Arrive_Req_DateTime"] = DateTime::encode(2026, 3, 6, 10, 35).days();
            fields["Freq_mins"] = 25;
            fields["order_Dispatcher"] = 9;
            fields["req_plant"] = 4;
            d->setProperty("Order_to_check", fields);
            ++opened;
            return int(QDialog::Accepted);
        };
    }
    // An order typed for 10:00 with a default trip of 30 minutes, no site.
    std::unique_ptr<Tfrm_Cus_Order> typed() {
        auto f = form();
        f->is_local = true;
        f->Local_Dispatcher = 7;
        f->Dispatchers_Lst = QStringList{"7"};
        ctl<QLineEdit>(f, "Edt_Quantity")->setText("30");
        ctl<QLineEdit>(f, "edt_schdld_qnt")->setText("30");
        ctl<QLineEdit>(f, "Edt_Frequency")->setText("20");
        ctl<QLineEdit>(f, "Select_Req_Plant")->setText(QString::number(kPlant));
        ctl<QLineEdit>(f, "Select_Dispatcher")->setText("7");
        ctl<QLineEdit>(f, "Edt_Item_Id")->setText("B30");
        ctl<QLineEdit>(f, "Edt_Default_Trip_Time")->setText("30");
        ctl<QDateEdit>(f, "Dtp_Date")->setDate(QDate(2026, 3, 5));
        ctl<QTimeEdit>(f, "Dtp_Time")->setTime(QTime(10, 0));
        return f;
    }
    QVariantMap presets;
    // Every field the plan form was opened with.
    QVariantMap given;
    int opened = 0;
};

TEST_P(CusOrderPlanTest, AnAcceptedPlanChangesOnlyTheStartAndTheSpacingOfALocalForm) {
    auto f = typed();
    f->Plants_Lst = QStringList{QString::number(kPlant)};
    ASSERT_NE(ctl<QPushButton>(f, "Btn_Plan"), nullptr);
    f->item()->Btn_PlanClick();
    ASSERT_EQ(opened, 1);
    // The plan opens as from the board, with the form's plant, dispatchers and plants, told it is
    // looking at an order.
    EXPECT_TRUE(given.value("From_Cus_Order").toBool());
    ASSERT_TRUE(given.contains("Local_Plant"));
    EXPECT_EQ(given.value("Local_Plant").toInt(), f->Local_Plant);
    EXPECT_TRUE(given.contains("Regional_Dispatcher"));
    EXPECT_EQ(given.value("Plants_Lst").toStringList(), QStringList{QString::number(kPlant)});
    EXPECT_EQ(presets.value("order_Number").toInt(), kUnsavedPlanOrder);
    EXPECT_EQ(presets.value("order_def_trip_time").toInt(), 30);
    EXPECT_EQ(presets.value("Freq_mins").toInt(), 20);
    EXPECT_EQ(ctl<QDateEdit>(f, "Dtp_Date")->date(), QDate(2026, 3, 6));
    EXPECT_EQ(ctl<QTimeEdit>(f, "Dtp_Time")->time(), QTime(10, 35));
    EXPECT_EQ(ctl<QLineEdit>(f, "Edt_Frequency")->text(), "25");
    EXPECT_EQ(ctl<QLineEdit>(f, "Select_Dispatcher")->text(), "7");
    EXPECT_EQ(ctl<QLineEdit>(f, "Select_Req_Plant")->text(), QString::number(kPlant));
}

TEST_P(CusOrderPlanTest, AnOrderWithoutSpacingOpensNoPlan) {
    auto f = typed();
    ctl<QLineEdit>(f, "Edt_Frequency")->setText("");
    const QTime before = ctl<QTimeEdit>(f, "Dtp_Time")->time();
    f->item()->Btn_PlanClick();
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(sink->messages.contains("Could not determine trip time"));
    EXPECT_EQ(ctl<QTimeEdit>(f, "Dtp_Time")->time(), before);
}

TEST_P(CusOrderPlanTest, AnOrderOpenedFromAPlanHidesTheButton) {
    auto f = typed();
    f->From_Plan = true;
    f->show();
    EXPECT_FALSE(ctl<QPushButton>(f, "Btn_Plan")->isVisible());
    f->item()->Btn_PlanClick();
    EXPECT_EQ(opened, 0);
}

SOVRANE_DB_TEST(CusOrderPlanTest);

} // namespace cus_order_plan_test
