// The docket chooser: the condition parts in their order and with their blanks, an item text that
// stays a value, and the dialog's answers (the docket chosen, 0 and 0 from an empty list, the
// caller's values kept on "Close").

#include "dockets/docket_chooser.h"
#include "dockets/forms/tickets_chooser_form.h"
#include "dockets/tests/docket_fixture.h"

#include "core/runtime/ini.h"

#include <QPushButton>
#include <QTableView>

namespace docket_chooser_test {

// Adds nothing to the form fixture; it gives these tests a suite name of their own, which the
// instantiation at the end needs.
class DocketChooserTest : public DocketFormTest {};

TEST_P(DocketChooserTest, TheConditionHoldsThePartsTheCallerKnows) {
    // The context is filled by position. An order of -1 means none, while 0 is a real order number
    // and yields a condition. Site 4 without a customer is dropped. The expected texts include the
    // leading and doubled blanks, so those are part of the result.
    struct Case {
        const char* name;
        DocketChooserContext c;
        const char* condition;
    } cases[] = {
        {"a customer with site 0 alone", {500, 0, -1, 0, 0, {}}, " SHD_CUST_CODE = 500 and SHD_SITE = 0"},
        {"order, plant and item without a customer",
         {0, 4, 40, 3, 3, "B30"},
         " SHD_ORDER_NO = 40 and SHD_ORDER_PLANT = 3 and  SHD_PLANT = 3 and  SHD_ITEM = 'B30'"},
        {"order 0 counts", {0, 0, 0, 0, 0, {}}, " SHD_ORDER_NO = 0 and SHD_ORDER_PLANT = 0"},
        {"nothing known", {0, 0, -1, 0, 0, {}}, ""},
        {"an item with an apostrophe", {0, 0, -1, 0, 0, "B'30"}, " SHD_ITEM = 'B''30'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Docket_Chooser_Condition(c.c), QString::fromUtf8(c.condition)) << c.name;
}

TEST_P(DocketChooserTest, OkHandsBackTheCurrentDocketAndCloseKeepsTheCallers) {
    Put_INI("CONCRETE", "SHIP_DOCK_VIEW_TBL", "10720");
    docket(12, 9);
    docket(13, 9);
    // The apostrophe is doubled for SQL; the stored item is B'30, the same text the first dialog
    // filters by.
    exec("update XQ_SHIP_DOCK set SHD_ITEM = 'B''30' where SHD_NUMBER = 13");
    {
        Tfrm_tickets_chooser f;
        f.ticket_plant = kPlant;
        f.ticket_num = 1;
        f.Ticket_item = "B'30";
        f.show();
        ASSERT_EQ(f.listedRows(), 1) << "only the docket of that item";
        f.Btn_OK->click();
        // No row was selected, so OK takes the row that is current after loading, and 13 replaces
        // the caller's 1.
        EXPECT_EQ(f.ticket_num, 13);
        EXPECT_EQ(f.ticket_plant, kPlant);
    }
    {
        Tfrm_tickets_chooser f;
        f.ticket_plant = kPlant;
        f.ticket_num = 1;
        f.show();
        EXPECT_EQ(f.listedRows(), 2);
        // Another row is selected first, to show that a selection without OK changes nothing for
        // the caller.
        f.Dbg_Tickets->selectRow(1);
        f.Btn_Close->click();
        EXPECT_EQ(f.ticket_num, 1);
        EXPECT_EQ(f.ticket_plant, kPlant);
    }
    Put_INI("CONCRETE", "SHIP_DOCK_VIEW_TBL", "0");
    Tfrm_tickets_chooser f;
    f.ticket_plant = kPlant;
    f.ticket_num = 12;
    f.show();
    EXPECT_EQ(f.listedRows(), 0) << "no view configured";
    f.Btn_OK->click();
    // With no row to take, OK overwrites the caller's 12 and plant with zeros instead of keeping
    // them.
    EXPECT_EQ(f.ticket_num, 0);
    EXPECT_EQ(f.ticket_plant, 0);
}

SOVRANE_DB_TEST(DocketChooserTest);

} // namespace docket_chooser_test
