// The docket choice opened by class name: the customer's dockets listed with their price in currency
// units, the chosen rows or all of them taken into the opener's lists, "Close" leaving those as they
// were.

#include "billing/forms/invoices/select_trn_form.h"
#include "billing/tests/billing_form_test.h"
#include "core/db/db_query.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/types/record_list.h"
#include "engines/runs/inv_items.h"
#include "testsupport/value_lines.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace select_trn_form_test {

// Fixture with three dockets of customer 500 and the opener's two lists, which the form is handed
// by pointer. A test gives open a function that plays the user while the dialog is up, then checks
// the lists once open has returned.
class SelectTrnForm : public BillingFormTest {
protected:
    void SetUp() override {
        BillingFormTest::SetUp();
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME"}, {3, "North"});
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_TAX_CODE", "UN_TAXED", "ITM_TRNS_GRP_C"},
                   {"B30", "Concrete B30", 0, "F", 0});
        // The dockets differ in number and item price alone. Their date, 46000.2, lies between the
        // 46000 and 46001 that open passes, and customer 500 is the Cust_Code it asks for.
        for (int number : {1, 2, 3})
            Insert_Row("XQ_SHIP_DOCK",
                       {"SHD_PLANT", "SHD_NUMBER", "SHD_DATE", "SHD_CUST_CODE", "SHD_WALKIN_CUST_BR",
                        "SHD_CONTRACT", "SHD_ITEM", "SHD_QNT", "SHD_STATUS", "SHD_ITEM_PRICE",
                        "SHD_ITEM_PRICE_BASE", "SHD_WAIT_PRICE", "SHD_TRANS_PRICE", "SHD_EXTRA_PRICE",
                        "SHD_ADDITIONALS_PRICE", "SHD_EXTRA_FACTOR", "SHD_END_PROD", "SHD_INVOICE_BRANCH",
                        "SHD_INVOICE_NO"},
                       {3, number, 46000.2, 500, 0, 40, "B30", 2.0, 9, number * 1000, 1000, 0, 0, 0, 0, 1000,
                        46000.25, -1, -500});
        // One old entry in each list, its record numbered 99, shows afterwards whether a button
        // replaced the lists or left them alone.
        items.add("old", TMyItem{});
        records.AddRecord("old", 0, 9, 99, 0, 0, 0, 9);
    }
    OpenedForm open(const std::function<void(TFRM_SELECT_TRN&)>& act) {
        // The handler stands in for the user at the modal dialog: act clicks a button first, and
        // the dialog's result is read after that.
        appContext().modalHandler = [&](QDialog* d) {
            auto* f = qobject_cast<TFRM_SELECT_TRN*>(d);
            EXPECT_NE(f, nullptr);
            d->setVisible(true);
            // EXPECT_NE records a failure but does not stop the handler, so a dialog of another
            // class has to be kept from act here.
            if (f)
                act(*f);
            return int(d->result());
        };
        return Open_Form(kSelectTrnForm,
                         {{"Start_Date", QVariant::fromValue(DateTime(46000))},
                          {"End_Date", QVariant::fromValue(DateTime(46001))},
                          {"site_num", -1},
                          {"Is_Walkin", false},
                          {"Cust_Branch", 0},
                          {"Cust_Code", 500},
                          {"Item_List", QVariant::fromValue(&items)},
                          {"ship_record", QVariant::fromValue(&records)}},
                         true);
    }
    TMyItemLines items;
    Trecordlist records;
};
SOVRANE_DB_TEST(SelectTrnForm);

TEST_P(SelectTrnForm, ContinueTakesTheChosenRowsAndSelectAllEveryRow) {
    open([](TFRM_SELECT_TRN& f) {
        ASSERT_EQ(f.Dbg_Shd->model()->rowCount(), 3);
        // Row 1 is docket 2, stored at 2000 and shown as 20.
        EXPECT_EQ(f.Dbg_Shd->model()->index(1, 7).data().toDouble(), 20);
        f.Dbg_Shd->selectionModel()->select(f.Dbg_Shd->model()->index(1, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::mouseClick(f.Btn_Continue, Qt::LeftButton);
    });
    // One record and not two: the chosen docket takes the place of the old entry.
    ASSERT_EQ(records.Count(), 1);
    EXPECT_EQ(records.record(0).Rec_No, 2);
    EXPECT_EQ(items.Count(), 1);

    // The lists still hold docket 2 when the form opens again. Three records and not four show
    // that they are refilled, not added to.
    open([](TFRM_SELECT_TRN& f) { QTest::mouseClick(f.Btn_select_all, Qt::LeftButton); });
    EXPECT_EQ(records.Count(), 3);
}

TEST_P(SelectTrnForm, CloseLeavesTheListsAsTheyWere) {
    const OpenedForm opened =
        open([](TFRM_SELECT_TRN& f) { QTest::mouseClick(f.Bbtn_close, Qt::LeftButton); });
    EXPECT_EQ(opened.result, int(QDialog::Rejected));
    EXPECT_EQ(records.Count(), 1);
    EXPECT_EQ(records.record(0).Rec_No, 99);
    EXPECT_EQ(items.Count(), 1);
}

} // namespace select_trn_form_test
