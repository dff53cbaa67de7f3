// The charge orders and installment screens through their controls: the run from the process tab and
// the orders' list, the plan of payments that a change empties, the checks of "Ok", and the choice of
// invoices that lists an invoice once.

#include "billing/forms/collection/charge_orders_form.h"
#include "billing/forms/collection/installment_form.h"
#include "billing/forms/registry/billing_forms.h"
#include "billing/tests/billing_form_test.h"
#include "billing/tests/charge_fixture.h"
#include "core/db/db_query.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/screen_modules.h"

#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace debit_forms_test {

// The form is built once per test, after the program kind, the two view numbers, the screen
// modules and the form registration are in place. The fixture owns the raw pointer that
// Create_Form hands back, and TearDown deletes it.
class ChargeOrdersForm : public ChargeFixture {
protected:
    void SetUp() override {
        ChargeFixture::SetUp();
        appContext().program = ProgramKind::Dravik;
        // These two numbers must be stored before the form is made. The first test reads them back
        // from the grids: 12200 as the query-by-form object of the receipts, 12201 as the print
        // object of the lines.
        Put_INI("GENERAL", "Receipts_view_TBL", "12200");
        Put_INI("GENERAL", "ReceiptsLines_view_TBL", "12201");
        modules = std::make_unique<ScreenModules>();
        Register_Billing_Forms();
        // The cast is unchecked, so kChargeOrdersForm has to stay registered for this class, and
        // the registration has to come first.
        form = static_cast<TFrm_Msv_Cr*>(Create_Form(kChargeOrdersForm, {}));
        form->show();
    }
    void TearDown() override {
        // The form goes first, while the modules and the base fixture that its open queries were
        // made under still stand.
        delete form;
        modules.reset();
        ChargeFixture::TearDown();
    }
    std::unique_ptr<ScreenModules> modules;
    TFrm_Msv_Cr* form = nullptr;
};

// One long scenario whose steps lean on each other: the order made from the process tab is the row
// the list shows, and its receipt is the one the later tabs open. A step moved or dropped changes
// what the following ones find.
TEST_P(ChargeOrdersForm, RunsFromTheProcessTabAndListsTheOrder) {
    EXPECT_EQ(form->select_company->text(), "11");
    EXPECT_EQ(form->SELECT_TYPE->text(), "0");
    // With type 0 the run stops at one message. It is cleared afterwards, so that the empty list
    // expected after the real run speaks for that run alone.
    form->Bt_Go->click();
    EXPECT_EQ(sink->messages, QStringList{"No Type selected"});
    sink->messages.clear();

    // The 100 given here is followed through the screen: it returns as "100.00" in the orders'
    // list and as the amount of the receipt.
    putInvoice(1, 11, 1, 15, 0, 100, 0, day(2026, 3, 1), 11);
    form->Edt_Folder->setText(path("out"));
    QDir().mkpath(path("out"));
    form->SELECT_TYPE->setText("1");
    // The output path is put together from the folder box, so the folder is filled in before this
    // call.
    form->Refresh_Output("11", "1", true);
    EXPECT_EQ(form->EdOutput->text(), path("out") + "/MSV.TXT");
    form->Dtp_Date->setDateTime(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    form->Bt_Go->click();
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    EXPECT_EQ(readBytes(path("out/MSV.TXT")).count('\n'), 4);

    // The list, filtered from the 10th to the 12th of March.
    form->PageControl1->setCurrentIndex(1);
    form->Dtp_From->setDateTime(QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
    // The apply button doubles as a sign that the range has changed: moving the date brings it up,
    // and applying hides it again. isVisibleTo asks about the button relative to the form,
    // whatever the state of the window itself.
    EXPECT_TRUE(form->Btn_Apply->isVisibleTo(form));
    form->Btn_Apply->click();
    EXPECT_FALSE(form->Btn_Apply->isVisibleTo(form));
    ASSERT_EQ(form->Dbg_Charge_Orders->rowCount(), 1);
    EXPECT_EQ(form->Dbg_Charge_Orders->item(0, 1)->text(), "North");
    EXPECT_EQ(form->Dbg_Charge_Orders->item(0, 5)->text(), "100.00");

    // The receipts of the order and, once one is clicked, its lines: grids of the configured views
    // with their query-by-form and print. A receipt of another order is not listed.
    Insert_Row("XQ_RECEIPTS",
               {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_REFERENCE_TYPE_1", "RCT_REFERENCE_BRANCH_1",
                "RCT_REFERENCE_NO_1", "RCT_AMOUNT"},
               {1, 11, 900, 9, 11, 2, 5.0});
    // Entering this tab opens the receipts. The table now holds the order's own receipt of 100 and
    // the inserted one of 5, which refers to number 2, so a count of 1 with amount 100 shows that
    // the filter works and which row it kept.
    form->PageControl1->setCurrentIndex(2);
    // The address is kept to be compared further down: if coming back from the lines rebuilt the
    // query, the form would hold another object.
    TQZRZQQuery* receipts = form->Receipts.query.get();
    ASSERT_TRUE(receipts->Active());
    ASSERT_EQ(receipts->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(receipts->FieldByName("RCT_AMOUNT").AsFloat(), 100);
    EXPECT_EQ(form->Receipts.grid->model()->rowCount(), 1);
    EXPECT_EQ(form->Receipts.qbf->XQ_QBF_QRY, receipts);
    EXPECT_EQ(form->Receipts.qbf->XQ_QBF_OBJ_NO, 12200);
    EXPECT_EQ(form->Receipts.print->XQ_REP_QRY, receipts);
    EXPECT_FALSE(form->PageControl1->isTabVisible(3));
    // The row is passed straight to the handler instead of clicking in the grid. The lines' tab
    // stays hidden until this call finds something to show.
    form->Show_Receipt_Lines(0);
    EXPECT_TRUE(form->PageControl1->isTabVisible(3));
    TQZRZQQuery* lines = form->Lines.query.get();
    ASSERT_TRUE(lines->Active());
    ASSERT_EQ(lines->RecordCount(), 1);
    EXPECT_EQ(lines->FieldByName("RCTL_MAIN_NUMBER").AsString(), "12-3456/7");
    EXPECT_EQ(form->Lines.qbf->XQ_QBF_QRY, lines);
    EXPECT_EQ(form->Lines.print->XQ_REP_OBJ_NO, 12201);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    // Back from the lines the receipts stay as they were; another tab hides the lines.
    form->PageControl1->setCurrentIndex(3);
    form->PageControl1->setCurrentIndex(2);
    EXPECT_EQ(form->Receipts.query.get(), receipts);
    form->PageControl1->setCurrentIndex(0);
    EXPECT_FALSE(form->PageControl1->isTabVisible(3));

    // A receipt without lines, and an order without receipts, say so.
    exec("delete from XQ_RCT_LINE_CASHTRN");
    // The tab is entered from tab 0, so the receipts are read anew. They are still there, since
    // just their lines were deleted, and row 0 remains a valid choice.
    form->PageControl1->setCurrentIndex(2);
    form->Show_Receipt_Lines(0);
    EXPECT_EQ(sink->messages, QStringList{"Lines Not Found"});
    sink->messages.clear();
    // There is no where clause, so both receipts move to number 3 and the order on screen is left
    // with none.
    exec("update XQ_RECEIPTS set RCT_REFERENCE_NO_1 = 3");
    // The detour through tab 0 is needed: setting the index that is already current signals no
    // change, and a return from the lines' tab keeps the old receipts.
    form->PageControl1->setCurrentIndex(0);
    form->PageControl1->setCurrentIndex(2);
    EXPECT_EQ(sink->messages, QStringList{"Receipts Not Found"});
    sink->messages.clear();

    // An empty list has nothing to export.
    form->PageControl1->setCurrentIndex(1);
    // The order is dated the 10th, so a range starting on the 11th leaves it out and the grid
    // becomes empty.
    form->Dtp_From->setDateTime(QDateTime(QDate(2026, 3, 11), QTime(0, 0)));
    form->Btn_Apply->click();
    EXPECT_EQ(form->Dbg_Charge_Orders->rowCount(), 0);
    form->Btn_Export->click();
    EXPECT_EQ(sink->messages, QStringList{"No Records In the View"});
}

// A picture of the process and list tabs for a person to look at; written only when SOVRANE_SHOT_DIR
// names a folder.
TEST_P(ChargeOrdersForm, Picture) {
    // A variable that is unset and one set to an empty text both read as empty here, and both skip
    // the test.
    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SOVRANE_SHOT_DIR not set";
    putInvoice(1, 11, 1, 15, 0, 100, 0, day(2026, 3, 1), 11);
    form->Edt_Folder->setText(path("."));
    form->SELECT_TYPE->setText("1");
    form->Refresh_Output("11", "1", true);
    form->Dtp_Date->setDateTime(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    form->Bt_Go->click();
    form->resize(1000, 640);
    // The wait runs the event loop, so that the resize, the layout and the painting are done
    // before the form is grabbed.
    QTest::qWait(100);
    // Saving fails when the folder does not exist, as nothing here creates it, and the expectation
    // then fails too.
    EXPECT_TRUE(form->grab().save(QDir(dir).filePath("charge_orders_process.png")));
    form->PageControl1->setCurrentIndex(1);
    QTest::qWait(100);
    EXPECT_TRUE(form->grab().save(QDir(dir).filePath("charge_orders_list.png")));
}

SOVRANE_DB_TEST(ChargeOrdersForm);

// Account 15 and one partly paid invoice are the whole stock of data, so a count of 1 in
// XQ_INVOICES later means that "Ok" wrote nothing. The clock is set before the form is made, which
// keeps the dates the same on each run.
class InstallmentForm : public BillingFormTest {
protected:
    void SetUp() override {
        BillingFormTest::SetUp();
        clock->set(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
        // Payment mode 2 is what the charge method must show once the debit account is left. The
        // invoice below has 100.00 less 40.00 paid, so 60.00 is open.
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME", "CST_PAYMENT_MODE"},
                   {15, "T", "Builder", 2});
        Insert_Row("XQ_INVOICES",
                   {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INV_ACCOUNT_NO", "INVOICE_TOTAL",
                    "INV_TOTAL_PAID", "INV_STATUS"},
                   {1, 11, 500, 15, 100.0, 40.0, 10});
        form = static_cast<TFrm_Installment*>(Create_Form(kInstallmentForm, {}));
        form->show();
    }
    void TearDown() override {
        delete form;
        BillingFormTest::TearDown();
    }
    // Fills the inputs and applies them. Apply has to come last, because a change of the first
    // date after it empties the plan again.
    void plan(const char* total, const char* payments) {
        form->Edt_Account_No->setText("15");
        form->Edt_Account_No_Debit->setText("15");
        form->Edt_Ammount_Total->setText(total);
        form->Edt_No_Of_Payments->setText(payments);
        form->Select_charge_Method->setText("2");
        // The 31st is chosen for the short month after it: the plan reads 31/01, 28/02, 31/03.
        // Counting on from the clipped February date would give 28/03 instead.
        form->Dtp_First_Charge->setDateTime(QDateTime(QDate(2026, 1, 31), QTime(0, 0)));
        form->Btn_Apply->click();
    }
    // Column 2 holds the payment's date, and the first ten characters are the day as in
    // "31/01/2026". Each row needs an item in that column, since its text is read without a null
    // check.
    QStringList dates() const {
        QStringList d;
        for (int r = 0; r < form->Stg_Payments->rowCount(); ++r)
            d << form->Stg_Payments->item(r, 2)->text().left(10);
        return d;
    }
    TFrm_Installment* form = nullptr;
};

TEST_P(InstallmentForm, AChangeAfterApplyEmptiesThePlan) {
    plan("100", "3");
    EXPECT_EQ(dates(), QStringList({"31/01/2026", "28/02/2026", "31/03/2026"}));
    // 100 over 3 payments is 33.333..., shown as 33.33 in the first row.
    EXPECT_EQ(form->Stg_Payments->item(0, 1)->text(), "33.33");
    // The apply button and the panel for arranging payments switch in opposite directions: a plan
    // disables the first and enables the second, and emptying the plan turns both back.
    EXPECT_FALSE(form->Btn_Apply->isEnabled());
    EXPECT_TRUE(form->Pn_Arrange_Payments->isEnabled());

    // An edited payment is kept as typed.
    form->Payment_Clicked(1);
    form->Edt_Ammount->setText("33.34");
    // The row loaded for editing and the grid's current row are both made row 1 before the update,
    // and row 1 is where the typed amount must land.
    form->Stg_Payments->setCurrentCell(1, 0);
    form->Btn_Update->click();
    EXPECT_EQ(form->Stg_Payments->item(1, 1)->text(), "33.34");

    form->Dtp_First_Charge->setDateTime(QDateTime(QDate(2026, 2, 1), QTime(0, 0)));
    EXPECT_EQ(form->Stg_Payments->rowCount(), 0);
    EXPECT_TRUE(form->Btn_Apply->isEnabled());
    EXPECT_FALSE(form->Pn_Arrange_Payments->isEnabled());
    // "Ok" asks before it does anything, so the answer is queued before the click. The question is
    // not among the messages, which hold the refusal alone.
    sink->willAnswer(MessageSink::Yes);
    form->Btn_Ok->click();
    EXPECT_EQ(sink->messages, QStringList{"Payments Are Not Specified"});
    EXPECT_EQ(scalar("select count(*) from XQ_INVOICES").toInt(), 1);
}

TEST_P(InstallmentForm, OkChecksBeforeWriting) {
    plan("100", "3");
    form->Edt_Account_No_Debit->clear();
    sink->willAnswer(MessageSink::Yes);
    form->Btn_Ok->click();
    EXPECT_EQ(sink->messages, QStringList{"Debit Account Is Missing"});
    // Anything but Yes stops before the checks.
    sink->messages.clear();
    sink->willAnswer(MessageSink::Cancel);
    form->Btn_Ok->click();
    EXPECT_TRUE(sink->messages.isEmpty());
    EXPECT_EQ(scalar("select count(*) from XQ_INVOICES").toInt(), 1);
}

TEST_P(InstallmentForm, SelectingAnInvoiceTwiceAddsItOnce) {
    form->Edt_Account_No->setText("15");
    // The handler takes the place of the modal run, so it must be set before the click that opens
    // the dialog. The cast relies on the invoice choice being the one dialog opened in this test.
    appContext().modalHandler = [](QDialog* d) {
        auto* dialog = static_cast<TFrm_Select_Invoices*>(d);
        d->show();
        dialog->Btn_Add->click();
        dialog->Btn_Add->click();
        EXPECT_EQ(dialog->Lv_Selected_Invoices->rowCount(), 1);
        dialog->Btn_Ok->click();
        // Returning the dialog's own result lets the form see the acceptance that the click on
        // Btn_Ok has set.
        return d->result();
    };
    form->Btn_Select_Invoices->click();
    // The open part of the chosen invoice, 100.00 less 40.00. Had the second add counted, it would
    // read 120.00.
    EXPECT_EQ(form->Edt_Ammount_Total->text(), "60.00");
    ASSERT_EQ(form->Lst_Selected_Invoices.size(), 1);
    // The key joins type, branch and number, here 1, 11 and 500.
    EXPECT_EQ(form->Lst_Selected_Invoices[0].key(), "1_11_500");
    // The debit account takes the credit's when left empty, with its charge method.
    form->Credit_Exit();
    EXPECT_EQ(form->Edt_Account_No_Debit->text(), "15");
    EXPECT_EQ(form->Edt_Account_Name->text(), "Builder");
    // Called after Credit_Exit because it works on the debit account which that call has just
    // filled in. The 2 is account 15's payment mode.
    form->Debit_Exit();
    EXPECT_EQ(form->Select_charge_Method->text(), "2");
}

// A picture of a plan for a person to look at; written only when SOVRANE_SHOT_DIR names a folder.
TEST_P(InstallmentForm, Picture) {
    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SOVRANE_SHOT_DIR not set";
    plan("100", "3");
    form->resize(900, 640);
    QTest::qWait(100);
    EXPECT_TRUE(form->grab().save(QDir(dir).filePath("installment.png")));
}

SOVRANE_DB_TEST(InstallmentForm);

} // namespace debit_forms_test
