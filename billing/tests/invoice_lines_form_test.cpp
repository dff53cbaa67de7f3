// The details form of a manual invoice opened by class name with the presets its openers hand it: it
// loads itself before it shows, lists the docket lines, keeps docket lines whole, does not show when
// the taxes cannot be loaded, and builds the invoice: closing when it is stored, keeping its lines
// when nothing could be stored.

#include "billing/forms/invoices/invoice_lines_form.h"
#include "billing/invoices/invoice_build.h"
#include "billing/tests/billing_form_test.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/types/record_list.h"
#include "engines/runs/inv_items.h"
#include "orders/lifecycle/order_close.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/value_lines.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace invoice_lines_form_test {

// Drives the details form through its presets the way its openers do. The item lines and dockets
// are members because the presets hold pointers to them, so they must outlive the form. A handler
// stands in for the modal loop: it shows the form, lets the test act on it, and ends it.
class InvoiceLinesForm : public BillingFormTest {
protected:
    void SetUp() override {
        BillingFormTest::SetUp();
        // Tax code 1 is 17 %. The branch below refers to it through B_P_VAT_00, so a value there
        // without a line of its own makes the taxes fail to load.
        Put_Tax_Code_Line(1, 170000);
        Insert_Row("XQ_BR_PL",
                   {"B_P_NUM", "B_P_NAME", "B_P_COMPANY_CODE", "B_P_ROUND_RULE", "B_P_ROUND_FACTOR",
                    "B_P_VAT_00", "B_P_WALK_IN_CUST_NO"},
                   {11, "South", 1, "R", 0.01, 1, 900});
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME", "INTERNAL_EXTERNAL"},
                   {900, "T", "Walk-in desk", "F"});
        // Account 16 is marked as internal, which leaves its invoices without tax and gives them
        // type 12 instead of 2.
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME", "INTERNAL_EXTERNAL"},
                   {16, "T", "Own plant", "T"});
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_TAX_CODE"}, {"B30", "Concrete B30", 0});
        // The one docket line: 3 of B30 for 100000 hundredths net, that is 1000.00 in all and
        // 333.33 apiece.
        TMyItem item;
        item.ITEM_CODE_I = "B30";
        item.Quantity = 3;
        item.Amount_Net = 100000;
        item.Branch_No = 3;
        item.ref_type_2 = 1;
        items.add("k", item);
        // Copied because closing the form empties the items, and tests that open the form more
        // than once need the line again.
        docketLine = item;
        dockets.AddRecord("0", 0, 3, 71, 0, 0, 0, 9);
    }
    // The presets of the walk-in order close.
    FormFields presets(int account = 900) {
        // Account 900 stands for a walk-in, customer 57 in Cust_BRANCH; another account is billed
        // as itself, with 0 there. The last two entries are pointers to the fixture's own lists,
        // so what the form does to them is seen by the test.
        return {{"Walkin", account == 900},
                {"Curr_Code", 0},
                {"CUSTOMER_NO", account},
                {"Cust_BRANCH", account == 900 ? 57 : 0},
                {"CUSTOMER_NAME", "Dana Levi"},
                {"Site_number", -1},
                {"PERIOD_START", QVariant::fromValue(DateTime(46000))},
                {"PERIOD_END", QVariant::fromValue(DateTime(46001.5))},
                {"INVOICE_DATE", QVariant::fromValue(DateTime(46001.5))},
                {"BRANCH_prm", 11},
                {"Price_List_No", 40},
                {"inv_type_prm", 2},
                {"Ref_Type", 0},
                {"Ref_Branch", 3},
                {"Ref_Number", 12},
                {"Agent_Code", 5},
                {"Item_List", QVariant::fromValue(&items)},
                {"ship_record", QVariant::fromValue(&dockets)}};
    }
    // Opens the form modally; the handler shows it offscreen and hands it to look.
    OpenedForm open(const FormFields& fields, const std::function<void(TInvoice_lines_F&)>& look) {
        // Called in place of a modal loop, so the test runs inside Open_Form while the form
        // exists.
        appContext().modalHandler = [&](QDialog* d) {
            auto* f = qobject_cast<TInvoice_lines_F*>(d);
            EXPECT_NE(f, nullptr);
            // Showing can fail: when the form cannot load itself it stays hidden. That is why look
            // runs only after the visibility is checked.
            d->setVisible(true);
            if (f && f->isVisible())
                look(*f);
            // Rejecting also replaces a result the form has already set, so a test that wants to
            // see Accepted must read it inside look.
            d->reject();
            return int(d->result());
        };
        return Open_Form(kInvoiceDetailsForm, fields, true);
    }
    // Docket 3/71 priced and not yet invoiced, status 9 as recorded.
    void pricedDocket() {
        // Invoice branch -1 and number -900 are minus the company and minus the account, the mark
        // of a docket priced but not invoiced. Quantity and price agree with the docket line in
        // items.
        Insert_Row("XQ_SHIP_DOCK",
                   {"SHD_PLANT", "SHD_NUMBER", "SHD_CUST_CODE", "SHD_ITEM", "SHD_QNT", "SHD_STATUS",
                    "SHD_ITEM_PRICE", "SHD_INVOICE_BRANCH", "SHD_INVOICE_NO"},
                   {3, 71, 900, "B30", 3.0, 9, 100000, -1, -900});
    }
    // Opens the form and presses "Build Invoice" once, giving what the form shows then.
    struct AfterBuild {
        bool visible = false;
        int rows = 0;
        int result = 0;
    };
    // The values are copied while the form is still in the handler's hands, before the closing
    // reject hides it and changes its result.
    AfterBuild build(const FormFields& fields) {
        AfterBuild after;
        open(fields, [&](TInvoice_lines_F& f) {
            QTest::mouseClick(f.bbtn_build, Qt::LeftButton);
            after.visible = f.isVisible();
            after.rows = f.SGrd_In->rowCount();
            after.result = f.result();
        });
        return after;
    }
    int invoices() { return scalar("select count(*) from XQ_INVOICES").toInt(); }
    TMyItemLines items;
    TMyItem docketLine; // the one line of items, which every close of the form empties
    Trecordlist dockets;
    // Filled by the printer function a test installs, so it lists the invoices that were sent to
    // print, in order.
    QList<InvoiceKey> printed;
};
SOVRANE_DB_TEST(InvoiceLinesForm);

// Checks what the presets become on screen, then that a docket line resists deletion while its
// price can be changed.
TEST_P(InvoiceLinesForm, TheWalkInOrderClosePresetsShowAsGiven) {
    bool looked = false;
    open(presets(), [&](TInvoice_lines_F& f) {
        // Expectations inside the handler are skipped if the form does not show, so the flag is
        // checked afterwards.
        looked = true;
        // The columns share the grid's shown width: the description takes a quarter of it.
        EXPECT_NEAR(f.SGrd_In->columnWidth(2), f.SGrd_In->viewport()->width() / 4, 2);
        // Guards the comparison above, which two tiny widths would also pass.
        EXPECT_GT(f.SGrd_In->columnWidth(2), 100);
        EXPECT_EQ(f.Lbl_Account_Name->text(), "Dana Levi");
        EXPECT_EQ(f.Lbl_Branch_Name->text(), "South");
        // Day 46001 is 10 December 2025, shown with the day first; the half day of the preset is
        // dropped.
        EXPECT_EQ(f.Edt_Invoice_Date->text(), "10/12/2025");
        EXPECT_EQ(f.slct_agent->text(), "5");
        EXPECT_EQ(f.rdg_inv_type->currentIndex(), 0);
        ASSERT_EQ(f.SGrd_In->rowCount(), 1);
        EXPECT_EQ(f.SGrd_In->item(0, 1)->text(), "B30");
        // 1000.00 over a quantity of 3, rounded to two places; column 7 keeps the exact line
        // total.
        EXPECT_EQ(f.SGrd_In->item(0, 3)->text(), "333.33");
        EXPECT_EQ(f.SGrd_In->item(0, 7)->text(), "1000.00");
        EXPECT_FALSE(f.Grp_Taxes->isHidden());
        // A docket line keeps its item, branch and quantity and cannot be deleted.
        EXPECT_TRUE(f.Edt_Item->isReadOnly());
        EXPECT_TRUE(f.Edt_Quantity->isReadOnly());
        EXPECT_FALSE(f.Edt_Price->isReadOnly());
        // The refusal shows in the unchanged row count here and in the message checked after the
        // form has closed.
        QTest::mouseClick(f.sbtn_delete, Qt::LeftButton);
        EXPECT_EQ(f.SGrd_In->rowCount(), 1);
        // "New" clears the editor and sets both discount boxes to "0".
        f.Edt_Disc_Amount->setText("7");
        QTest::mouseClick(f.sbtn_new, Qt::LeftButton);
        EXPECT_EQ(f.Edt_Disc_Amount->text(), "0");
        EXPECT_EQ(f.Edt_Disc_Percent->text(), "0");
        EXPECT_FALSE(f.Edt_Item->isReadOnly());
    });
    EXPECT_TRUE(looked);
    EXPECT_EQ(sink->messages, QStringList{"Can not delete an Item that was created by the system"});
    // Closing empties the opener's item lines.
    EXPECT_EQ(items.Count(), 0);
}

// The docket line's 1000.00 and a manual 2 x 100.00 make 1200.00, and 17 % on top gives 1404.00.
TEST_P(InvoiceLinesForm, AManualLineIsAddedAndTotalled) {
    open(presets(), [&](TInvoice_lines_F& f) {
        // The editor starts on the docket line, whose item box is read-only; "New" frees it for
        // typing.
        QTest::mouseClick(f.sbtn_new, Qt::LeftButton);
        f.Edt_Item->setText("B30");
        f.Edt_Price->setText("100");
        f.Edt_Quantity->setText("2");
        QTest::mouseClick(f.sbtn_add, Qt::LeftButton);
        ASSERT_EQ(f.SGrd_In->rowCount(), 2);
        EXPECT_EQ(f.SGrd_In->item(1, 7)->text(), "200.00");
        EXPECT_EQ(f.Lbl_Items_Total->text(), "1,200.00");
        EXPECT_EQ(f.Edt_Total->text(), "1,404.00"); // 1200.00 and 17 %
        // A line without a price is refused.
        QTest::mouseClick(f.sbtn_new, Qt::LeftButton);
        // The price is left empty on purpose. The line is refused with the message checked at the
        // end, and the grid keeps its two rows.
        f.Edt_Item->setText("B30");
        f.Edt_Quantity->setText("1");
        QTest::mouseClick(f.sbtn_add, Qt::LeftButton);
        EXPECT_EQ(f.SGrd_In->rowCount(), 2);
    });
    EXPECT_EQ(sink->messages, QStringList{"Please Insert All Necessary Fields!"});
}

// The line editor's boxes on leaving, on a line of 2 at 100.00: percent, amount and line total give
// one another; the remark adds the line and starts a new one.
TEST_P(InvoiceLinesForm, TheLineEditorsBoxesWorkOnLeaving) {
    // The discount amount is per unit. A typed total of 170 on a full 200 leaves 30 off, 15 on
    // each of the 2 units, which is 15 % of 100. A typed percent clears the total and a typed
    // amount sets it to 0. A zero total is worked out again from the amount in place: 2 x (100 -
    // 7) is 186.
    struct Case {
        const char* box;
        const char* typed;
        const char* percent;
        const char* amount;
        const char* total;
    } cases[] = {
        {"Edt_Disc_Percent", "10", "10", "10", ""},
        {"Edt_Disc_Percent", "0", "0", "7", "150"}, // a zero percent changes nothing
        {"Edt_Disc_Amount", "15", "15", "15", "0"},
        {"Edt_Line_Total", "170", "15", "15", "170.00"},
        {"Edt_Line_Total", "0", "0", "7", "186.00"},
    };
    open(presets(), [&](TInvoice_lines_F& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(QString("%1 %2").arg(c.box, c.typed).toStdString());
            // Starts each case from the same boxes. Discount 7, percent 0 and total 150 do not
            // agree with one another, so it shows which boxes a case rewrites and which it leaves.
            QTest::mouseClick(f.sbtn_new, Qt::LeftButton);
            f.Edt_Price->setText("100");
            f.Edt_Quantity->setText("2");
            f.Edt_Disc_Percent->setText("0");
            f.Edt_Disc_Amount->setText("7");
            f.Edt_Line_Total->setText("150");
            // The boxes carry their member names as object names, which lets the table name them
            // as text.
            auto* box = f.findChild<QLineEdit*>(c.box);
            ASSERT_NE(box, nullptr);
            box->setText(c.typed);
            // Setting the text from code does not raise this signal, so it is raised by hand to
            // act as the user leaving the box.
            emit box->editingFinished();
            EXPECT_EQ(f.Edt_Disc_Percent->text(), c.percent);
            EXPECT_EQ(f.Edt_Disc_Amount->text(), c.amount);
            EXPECT_EQ(f.Edt_Line_Total->text(), c.total);
        }
        QTest::mouseClick(f.sbtn_new, Qt::LeftButton);
        f.Edt_Item->setText("B30");
        f.Edt_Price->setText("100");
        f.Edt_Quantity->setText("2");
        f.Edt_Line_Remark->setText("by crane");
        // Leaving the remark works like pressing "Add", and the editor is then empty and ready for
        // the next line.
        emit f.Edt_Line_Remark->editingFinished();
        ASSERT_EQ(f.SGrd_In->rowCount(), 2);
        EXPECT_TRUE(f.Edt_Item->text().isEmpty()) << "a new line follows";
        EXPECT_FALSE(f.sbtn_new->isEnabled());
        // Leaving the remark of an empty editor adds nothing.
        emit f.Edt_Line_Remark->editingFinished();
        EXPECT_EQ(f.SGrd_In->rowCount(), 2);
    });
    // Leaving the remark of an empty editor is silent, unlike pressing "Add" on an incomplete
    // line, which gives a message.
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
}

// Tax code -1 means no tax: the tax group is hidden and the total equals the net 1000.00 of the
// docket line.
TEST_P(InvoiceLinesForm, AnInternalAccountShowsNoTaxes) {
    open(presets(16), [&](TInvoice_lines_F& f) {
        EXPECT_EQ(f.prepared.taxCode, -1);
        EXPECT_TRUE(f.Grp_Taxes->isHidden());
        EXPECT_EQ(f.Edt_Total->text(), "1,000.00");
    });
}

// The branch is pointed at tax code 77, for which the fixture has put no line. The form then says
// so and stays hidden, so look is not called.
TEST_P(InvoiceLinesForm, AWrongTaxDefinitionKeepsTheFormFromShowing) {
    exec("update XQ_BR_PL set B_P_VAT_00 = 77");
    bool looked = false;
    const OpenedForm opened = open(presets(), [&](TInvoice_lines_F&) { looked = true; });
    EXPECT_FALSE(looked);
    EXPECT_EQ(opened.result, int(QDialog::Rejected));
    EXPECT_TRUE(sink->messages.contains("Wrong Tax Definition"));
}

// Runs the whole build twice on one docket, for a walk-in and for an internal account. The numbers
// come from separate series: 1 for type 2, and 1 on top of 1000000000 for the internal type 12.
TEST_P(InvoiceLinesForm, BuildInvoiceStoresMarksPrintsAndCloses) {
    struct Case {
        int account;
        InvoiceKey key;
        QStringList messages; // only an account's invoice says it was produced
    } cases[] = {
        {900, {2, 11, 1}, {}},
        {16, {12, 11, 1000000001}, {"Invoice Has Been Produced Successfully"}},
    };
    pricedDocket();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        // The first case leaves the docket invoiced. Setting the invoice branch back to -1 is
        // enough to make it free again, though the earlier invoice number is still in the row.
        exec("update XQ_SHIP_DOCK set SHD_INVOICE_BRANCH = -1");
        sink->messages.clear();
        printed.clear();
        // Records the invoice in place of printing it, and checks that the form asks for 0 copies
        // in mode 0.
        Set_Invoice_Printer([&](int type, int branch, int number, int copies, int mode) {
            EXPECT_EQ(copies, 0);
            EXPECT_EQ(mode, 0);
            printed << InvoiceKey{type, branch, number};
        });
        // Cleared before adding because the set-up has already put the line in for the first case;
        // without this the invoice would have two lines.
        items.clear();
        items.add("k", docketLine);
        const AfterBuild after = build(presets(c.account));
        // Once the invoice is stored the form closes by itself with Accepted; both values were
        // read before the handler's own reject.
        EXPECT_FALSE(after.visible);
        EXPECT_EQ(after.result, int(QDialog::Accepted));
        EXPECT_EQ(sink->messages, c.messages);
        EXPECT_EQ(printed, QList<InvoiceKey>{c.key});
        ASSERT_TRUE(Read_Invoice(c.key));
        EXPECT_EQ(Read_Invoice(c.key)->account, c.account);
        EXPECT_EQ(Read_Invoice_Lines(c.key).size(), 1);
        // The docket holds the full number, offset included, so it can be matched to the invoice
        // directly.
        EXPECT_EQ(scalar("select SHD_INVOICE_NO from XQ_SHIP_DOCK").toInt(), c.key.number);
    }
}

// Pressing the button without lines gives a message and leaves the form open, with no invoice
// written.
TEST_P(InvoiceLinesForm, NoLinesNoInvoice) {
    items.clear();
    const AfterBuild after = build(presets());
    EXPECT_TRUE(after.visible);
    EXPECT_EQ(sink->messages, QStringList{"Please Fill The Lines"});
    EXPECT_EQ(invoices(), 0);
}

// When the build fails, the user must be able to try again: the form stays open with its line, one
// message is shown, and neither a header nor a line is left behind or sent to print.
TEST_P(InvoiceLinesForm, AFailedBuildLeavesNothingStoredAndTheLinesOnScreen) {
    struct Case {
        const char* what;
        std::function<void()> inject;
        QString message;
    } cases[] = {
        {"the docket was invoiced by another station",
         [this] { exec("update XQ_SHIP_DOCK set SHD_INVOICE_BRANCH = 12, SHD_INVOICE_NO = 8"); },
         "The docket was invoiced meanwhile: 3/71"},
        {"the docket marks after the lines fail", [this] { refuseWrites("update", "XQ_SHIP_DOCK"); }, {}},
    };
    pricedDocket();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.inject();
        sink->messages.clear();
        printed.clear();
        items.clear();
        items.add("k", docketLine);
        Set_Invoice_Printer([&](int type, int branch, int number, int, int) {
            printed << InvoiceKey{type, branch, number};
        });
        const AfterBuild after = build(presets());
        EXPECT_TRUE(after.visible);
        EXPECT_EQ(after.rows, 1);
        ASSERT_EQ(sink->messages.size(), 1);
        // A case with an empty text asks just for one message, whatever its wording.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(sink->messages[0], c.message);
        }
        EXPECT_EQ(invoices(), 0);
        EXPECT_EQ(scalar("select count(*) from XQ_INVOICES_LINES").toInt(), 0);
        EXPECT_TRUE(printed.isEmpty());
    }
}

// The approval comes after the invoice is stored, so a program that cannot start does not undo it.
// The invoice and the docket's mark remain, nothing is printed, and the form drops its lines,
// which keeps a second press from invoicing them again.
TEST_P(InvoiceLinesForm, AnApprovalProgramThatCannotStartEndsTheBuildStoredButUnprinted) {
    // The approval is switched on with a folder that does not exist, which makes the start of the
    // program fail.
    writeDefinition(definitionLines(), "tranfile=" + path("ENG.txt").toUtf8() +
                                           "\nBRANCH=11\nGov_Approval_Active=T\nGov_Approval_Folder=" +
                                           path("no-such-folder").toUtf8() + "\n");
    pricedDocket();
    Set_Invoice_Printer([&](int type, int branch, int number, int, int) {
        printed << InvoiceKey{type, branch, number};
    });
    const AfterBuild after = build(presets(16));
    EXPECT_TRUE(after.visible) << "the form stays, its lines gone with the stored invoice";
    EXPECT_EQ(after.rows, 0);
    EXPECT_TRUE(Read_Invoice({12, 11, 1000000001}));
    // The docket belongs to the stored invoice of branch 11 even though the build did not finish.
    EXPECT_EQ(scalar("select SHD_INVOICE_BRANCH from XQ_SHIP_DOCK").toInt(), 11);
    EXPECT_TRUE(printed.isEmpty());
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(sink->messages[0].contains("Failed to execute")) << sink->messages[0].toStdString();
}

// Covers the names shown for codes and the item picker, which opens from inside the handler that
// is running the details form.
TEST_P(InvoiceLinesForm, PickersFillTheItemAndShowTheAgentAndBranch) {
    // Gives agent 5 of the presets a name, which the form shows beside the code.
    Put_Value_Line(107, 5, "Noa", {});
    // The item picker of the master data, as a stand-in that answers B30.
    Register_Form("TFRM_SELECT_ITEM", [](QWidget* owner) { return new QDialog(owner); });
    bool looked = false;
    int picks = 0;
    // The same handler receives both dialogs. One that is not the details form must be the picker;
    // it is answered at once through the ITEM_CODE property and Accepted, and counted.
    appContext().modalHandler = [&](QDialog* d) {
        auto* f = qobject_cast<TInvoice_lines_F*>(d);
        if (!f) {
            ++picks;
            d->setProperty("ITEM_CODE", "B30");
            return int(QDialog::Accepted);
        }
        d->setVisible(true);
        looked = true;
        EXPECT_EQ(f->Lbl_Agent->text(), "Noa");
        // The docket line's item box is read-only: no picker.
        QTest::mouseDClick(f->Edt_Item, Qt::LeftButton);
        // The double click on the read-only box must not have opened a picker; after "New" the
        // same click opens one.
        EXPECT_EQ(picks, 0);
        QTest::mouseClick(f->sbtn_new, Qt::LeftButton);
        QTest::mouseDClick(f->Edt_Item, Qt::LeftButton);
        EXPECT_EQ(picks, 1);
        EXPECT_EQ(f->Edt_Item->text(), "B30");
        EXPECT_EQ(f->Edt_Item_Desc->text(), "Concrete B30");
        // A line branch of 0 is replaced on leaving the box by the form's own branch 11, and the
        // name follows.
        f->Edt_Line_Branch->setText("0");
        f->branchLeft();
        EXPECT_EQ(f->Edt_Line_Branch->text(), "11");
        EXPECT_EQ(f->Lbl_Line_Branch->text(), "South");
        d->reject();
        return int(d->result());
    };
    Open_Form(kInvoiceDetailsForm, presets(), true);
    EXPECT_TRUE(looked);
}

// Follows the whole path: closing the order opens the details form, the button stores the invoice,
// and the docket is marked. The order has the walk-in customer 9 in COR_WALKIN_BRANCH, and its
// number 900 happens to equal the account code.
TEST_P(InvoiceLinesForm, AWalkInOrderClosedIsInvoicedThroughTheDetailsForm) {
    Insert_Row("XQ_ORDERS",
               {"COR_PLANT", "COR_NUMBER", "COR_REQ_DATE", "COR_CUST_CODE", "COR_WALKIN_BRANCH", "COR_SITE",
                "COR_STATUS", "COR_ITEM", "COR_CONTRACT", "COR_AGENT"},
               {3, 900, 46000.3, 900, 9, -1, 2, "B30", 40, 6});
    Insert_Row("XQ_WALKIN_CUST", {"CUSTOMER_NO", "CUSTOMER_NAME"}, {9, "Dana"});
    Insert_Row("XQ_SHIP_DOCK",
               {"SHD_PLANT", "SHD_NUMBER", "SHD_ORDER_PLANT", "SHD_ORDER_NO", "SHD_CUST_CODE", "SHD_CONTRACT",
                "SHD_ITEM", "SHD_QNT", "SHD_STATUS", "SHD_ITEM_PRICE", "SHD_INVOICE_BRANCH",
                "SHD_INVOICE_NO"},
               {3, 1, 3, 900, 900, 40, "B30", 8.0, 1009, 80000, -1, -900});
    Set_Invoice_Printer([&](int type, int branch, int number, int, int) {
        printed << InvoiceKey{type, branch, number};
    });
    appContext().modalHandler = [&](QDialog* d) {
        auto* f = qobject_cast<TInvoice_lines_F*>(d);
        EXPECT_NE(f, nullptr);
        d->setVisible(true);
        if (f && f->isVisible())
            QTest::mouseClick(f->bbtn_build, Qt::LeftButton);
        // Returns the form's own result without rejecting it, so the closing of the order sees
        // whether the invoice was built.
        return int(d->result());
    };
    EXPECT_TRUE(Close_Order(3, 900));
    const InvoiceKey key{2, 11, 1};
    EXPECT_EQ(printed, QList<InvoiceKey>{key});
    const std::optional<InvoiceRow> h = Read_Invoice(key);
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->walkin);
    EXPECT_EQ(h->walkinCustomer, 9);
    // The first reference leads back to the order: type 0, plant 3, number 900.
    EXPECT_EQ((QList<int>{h->ref1Type, h->ref1Branch, h->ref1Number}), (QList<int>{0, 3, 900}));
    EXPECT_DOUBLE_EQ(h->amountTotal, 800);
    // The docket's 80000 hundredths are 800.00, and 17 % more is 936.00.
    EXPECT_DOUBLE_EQ(h->invoiceTotal, 936);
    // Type 2 gives the tens and the docket's last digit stays, so 1009 becomes 29 and the
    // thousands are gone.
    EXPECT_EQ(scalar("select SHD_STATUS from XQ_SHIP_DOCK").toInt(), 29);
    EXPECT_EQ(scalar("select SHD_INVOICE_NO from XQ_SHIP_DOCK").toInt(), 1);
    EXPECT_TRUE(sink->messages.isEmpty()) << "a walk-in's invoice closes without a message";
}

// A picture of the details form in Hebrew, right to left, for a person to look at; written only when
// SOVRANE_SHOT_DIR names a folder (run under a display server to see the real widgets' style).
TEST_P(InvoiceLinesForm, PictureInHebrew) {
    // Without the variable the test is skipped, so an ordinary run writes no picture.
    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SOVRANE_SHOT_DIR not set";
    // A translation file whose name starts with H turns the program right to left.
    Reset_General_Settings();
    Put_INI("general", "tranfile",
            writeFile("HEB.txt", QStringLiteral("Invoice Details==פרטי חשבונית\nInvoice Type==סוג חשבונית\n"
                                                "Account name==שם חשבון\nBranch==סניף\nSite==אתר\n"
                                                "Invoice Date==תאריך חשבונית\nLine==שורה\nTaxes==מסים\n"
                                                "Tax Total==סה\"כ מס\nItems==פריטים\nDiscount==הנחה\n"
                                                "Discount %==הנחה %\nTotal==סה\"כ\nAgent==סוכן\n"
                                                "Due Date==תאריך פירעון\nRemark==הערה\nNew==חדש\nAdd==הוסף\n"
                                                "Delete==מחק\nBuild Invoice==הפק חשבונית\nCancel==ביטול\n"
                                                "Exit==יציאה\nInvoice==חשבונית\nAll Sites==כל האתרים\n")
                                     .toUtf8()));
    // The settings were reset above so that the new translation file is read here and not one
    // loaded earlier.
    Load_General_Settings("tranfile");
    FormFields fields = presets();
    fields["CUSTOMER_NAME"] = QStringLiteral("דנה לוי");
    bool shot = false;
    open(fields, [&](TInvoice_lines_F& f) {
        EXPECT_EQ(f.layoutDirection(), Qt::RightToLeft);
        f.resize(1200, 760);
        // Lets pending events run, so the new size is laid out and painted before the form is
        // grabbed.
        QTest::qWait(100);
        // Saving gives false when the folder cannot be written to, and the test then fails at the
        // end.
        shot = f.grab().save(QDir(dir).filePath(QStringLiteral("invoice_details_he.png")));
    });
    // Drops the Hebrew texts and the right-to-left layout, which would otherwise carry over into
    // later tests.
    Reset_General_Settings();
    EXPECT_TRUE(shot);
}

} // namespace invoice_lines_form_test
