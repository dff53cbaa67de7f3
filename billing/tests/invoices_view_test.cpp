// The invoices view through its controls: the range and a caller's preset range, the actions on the
// invoice under the cursor (receipt, prints, accounting link, approval, receipts of a link), the
// cancellation from its tab, and the collection mode and due date form.

#include "billing/forms/invoices/invoices_view_form.h"
#include "billing/forms/invoices/update_invoice_form.h"
#include "billing/invoices/invoice_build.h"
#include "billing/invoices/invoices_view.h"
#include "billing/rows/receipt_header.h"
#include "billing/tests/billing_form_test.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/types/record_list.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/screen_modules.h"
#include "testsupport/value_lines.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QThread>

namespace invoices_view_test {

// These rules are plain functions and need neither database nor form. A status that is a round ten
// stands for its whole group, so 10 runs to 19 and 0 to 9, while 13 or 31 covers only itself.
TEST(InvoicesViewRules, StatusesMessagesAndTheReceiptsOfALink) {
    for (auto [from, to] : {std::pair{10, 19}, {13, 13}, {20, 29}, {0, 9}, {31, 31}})
        EXPECT_EQ(Status_To_Of(from), to) << from;
    // 200 is success and 0 gives no text at all; any other code, here 7, is quoted in the error.
    EXPECT_EQ(Gov_Request_Message(200), "The Gov ID was successfully generated");
    EXPECT_EQ(Gov_Request_Message(0), "");
    EXPECT_EQ(Gov_Request_Message(7), "Cannot generate Gov ID : Error 7");
    // Status 21 is refused with a text and 19 is allowed: an empty string means no objection.
    EXPECT_EQ(Issue_Receipt_Refusal(21), "Can Not Issue Receipt To Current Invoice");
    EXPECT_EQ(Issue_Receipt_Refusal(19), "");
    // The time of day is dropped and the range runs 730 days each way from midnight. From 1 March
    // 2024 that is 2 March 2022 at 00:00 up to the last second before 1 March 2026.
    const DocumentRange r = Invoice_Receipts_Range(1, 3, 44, DateTime::encode(2024, 3, 1, 11));
    EXPECT_EQ(DateTime(r.fromDate).toQDateTime(), QDateTime(QDate(2022, 3, 2), QTime(0, 0)));
    EXPECT_EQ(DateTime(r.toDate).toQDateTime(), QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59)));
    // Branch and number are pinned at both ends, so only the wide date range leaves room for the
    // receipts of link 44.
    EXPECT_EQ(std::tuple(r.type, r.fromBranch, r.toBranch, r.fromNumber, r.toNumber),
              std::tuple(1, 3, 3, 44, 44));
    EXPECT_TRUE(r.doRange);
}

// Drives the real form against a test database. Tests write invoices, open the form through the
// registry and press its controls. They then look at three places: the message sink, the rows in
// the database, and the list of print calls kept in "printed".
class InvoicesView : public BillingFormTest {
protected:
    void SetUp() override {
        BillingFormTest::SetUp();
        // The clock is fixed on the day of the invoices, because the default range and the
        // cancellation date are taken from it.
        clock->set(QDateTime(QDate(2025, 12, 10), QTime(10, 0)));
        // The base fixture's ini is read back and extended, since setIni with the new lines alone
        // would drop its settings. The settings are loaded after that, so they include the added
        // lines.
        setIni(readBytes(iniPath()) +
               "Invoices_view_TBL=12220\nInvoices_view_TBL_To=-1\nInvoicesLines_view_TBL=12221\n"
               "COMPANY=1\n");
        Load_General_Settings("tranfile");
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_COMPANY_CODE", "B_P_IS_COMPANY"}, {1, 0, "T"});
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_COMPANY_CODE", "B_P_IS_COMPANY"}, {4, 1, "F"});
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_COMPANY_CODE", "B_P_IS_COMPANY"}, {5, 1, "F"});
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME", "CST_PAYMENT_MODE"},
                   {900, "T", "Builder", 3});
        // Nothing is printed: each call is noted as type/branch/number:mode, for example
        // "1/4/18:2". The fourth argument is left out of the note.
        Set_Invoice_Printer([this](int type, int branch, int number, int, int mode) {
            printed << QString("%1/%2/%3:%4").arg(type).arg(branch).arg(number).arg(mode);
        });
        modules = std::make_unique<ScreenModules>();
    }
    void TearDown() override {
        // The form goes first, while the modules and the database are still there. Deleting null
        // is harmless, so a test that deletes the form itself only has to reset the pointer.
        delete form;
        modules.reset();
        BillingFormTest::TearDown();
    }
    // Writes an invoice of customer 900 with a single line worth the whole total, which names
    // docket 70. The defaults mean nothing paid, no accounting link and no approval.
    void invoice(int type, int branch, int number, int status, double total, double paid = 0, int accTran = 0,
                 int gov = 0) {
        Insert_Row("XQ_INVOICES",
                   {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INVOICE_DATE", "INVOICE_DUE_DATE",
                    "INV_CUS_WALKIN", "INV_WALKIN_BRANCH", "INV_ACCOUNT_NO", "INVOICE_TOTAL", "INV_STATUS",
                    "INV_TOTAL_PAID", "INV_ACC_TRAN", "GovStatus"},
                   {type, branch, number, 46001.4, 46031.0, "F", 0, 900, total, status, paid, accTran, gov});
        Insert_Row("XQ_INVOICES_LINES",
                   {"INVL_TYPE", "INVL_BRANCH", "INVL_INVOICE_NO", "INVL_LINE_NO", "INVL_ITEM_CODE",
                    "INVL_QUANTITY", "INVL_TOTAL_PRICE", "INVL_REFERENCE_NO_2"},
                   {type, branch, number, 1, "B30", 8.0, total, 70});
    }
    // Only the latest form is remembered and deleted by TearDown, so a test that opens several
    // deletes each one before the next.
    TInvoiceFrmView* open(const FormFields& presets = {}) {
        form = static_cast<TInvoiceFrmView*>(Create_Form(kInvoicesViewForm, presets));
        form->show();
        return form;
    }
    // Applies the range on the year so far, the cursor on the given row (from 0).
    void listAll(int row = 0) {
        open();
        form->btupd->click();
        ASSERT_TRUE(form->List.query && form->List.query->Active());
        // Record numbers start at 1 and rows at 0, hence the added one.
        form->List.query->setRecNo(row + 1);
    }
    // Joins the invoice numbers in list order, or says "closed" when no query is active. It walks
    // the form's own query to the end, so a test that needs a current invoice afterwards has to
    // set the record again.
    QString listed() {
        QStringList nos;
        TQZRZQQuery* q = form->List.query.get();
        if (!q || !q->Active())
            return "closed";
        for (q->First(); !q->Eof(); q->Next())
            nos << QString::number(q->FieldByName("INVOICE_NO").AsInteger());
        return nos.join(',');
    }
    bool tabVisible(QWidget* page) { return form->PgCtrl->isTabVisible(form->PgCtrl->indexOf(page)); }
    std::unique_ptr<ScreenModules> modules;
    TInvoiceFrmView* form = nullptr;
    QStringList printed;
};
SOVRANE_DB_TEST(InvoicesView);

TEST_P(InvoicesView, TheRangeByBranchStatusAndItsRefusals) {
    Put_Value_Line(111, 10, "Printed", {});
    Put_Value_Line(111, 13, "Printed, by card", {});
    Put_Value_Line(111, 19, "Printed, other", {});
    // Number and status are both 10 plus the branch, so one number in the result tells which
    // branch and status passed: 14 is branch 4 with status 14.
    for (int branch : {3, 4, 5})
        invoice(1, branch, 10 + branch, 10 + branch, 100);
    // An empty message means the range is accepted, and only then is "listed" compared. The first
    // case shows that an empty upper branch leaves the range open: from 4 lists 14 and 15.
    struct Case {
        const char* from;
        const char* to;
        const char* status;
        const char* listed;
        const char* message;
    } cases[] = {
        {"4", "", "", "14,15", ""},
        {"5", "3", "", "", "Illegal Range"},
        {"4a", "", "", "", "The Branch Number have to be numeric"},
        {"", "", "13", "13", ""},
        {"", "", "10", "13,14,15", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to + " " + c.status);
        open();
        // Opening the form may leave messages of its own; only those of the range entry are to be
        // compared.
        sink->messages.clear();
        form->SelBFrom->setText(c.from);
        form->SelBTo->setText(c.to);
        form->Select_From_Status->setText(c.status);
        // Called directly in place of moving the focus. It fills the upper status from the lower
        // one, so 10 becomes 10 to 19 and lists all three invoices, while 13 stays 13 alone.
        form->From_Status_Left();
        if (QString(c.status) == "10")
            EXPECT_EQ(form->Select_To_Status->text(), "19");
        if (QString(c.status) == "13")
            EXPECT_EQ(form->Select_To_Status->text(), "13");
        const bool applied = form->DO_OK();
        EXPECT_EQ(sink->messages.join('|'), c.message);
        // The first character of an empty text is zero, so this expects success exactly when no
        // message is expected.
        EXPECT_EQ(applied, !*c.message);
        if (applied)
            EXPECT_EQ(listed(), c.listed);
        else
            EXPECT_FALSE(tabVisible(form->List.page));
        delete form;
        // Without the reset, TearDown would delete the same form again.
        form = nullptr;
    }
}

TEST_P(InvoicesView, ACallersRangeIsAppliedAtTheFirstActivationOnTheLines) {
    invoice(1, 4, 17, 10, 100);
    invoice(1, 4, 18, 10, 100);
    // The presets reach the form as fields by name. Both dates are day 46001.0 although the
    // invoices are dated 46001.4, so the end date has to cover its whole day; the number range
    // then leaves 18 out.
    open({{"Do_Range", true},
          {"invoice_TYPE", 1},
          {"invoice_frmDate", 46001.0},
          {"invoice_toDate", 46001.0},
          {"invoice_frmBRANCH", 4},
          {"invoice_toBRANCH", 4},
          {"invoice_frmNumber", 17},
          {"invoice_toNumber", 17}});
    // The flag is cleared once the range has been applied, so a later activation does not impose
    // it again.
    EXPECT_FALSE(form->Do_Range);
    EXPECT_EQ(listed(), "17");
    EXPECT_EQ(form->PgCtrl->currentWidget(), form->Lines.page);
    ASSERT_TRUE(form->Lines.query && form->Lines.query->Active());
    EXPECT_EQ(form->Lines.query->RecordCount(), 1);
    EXPECT_EQ(form->Lines.query->FieldByName("INVL_INVOICE_NO").AsInteger(), 17);
}

TEST_P(InvoicesView, IssueReceiptHandsOnTheOpenAmountAndRefusesACollectedInvoice) {
    invoice(1, 4, 17, 21, 500, 500);
    invoice(1, 4, 18, 10, 500, 120);
    QList<double> handed;
    // Receipt entry is not run. The handler notes the total it was given and rejects it, so the
    // invoices stay as they were.
    appContext().modalHandler = [&](QDialog* d) {
        if (auto* list = d->property("Invoice_List").value<Trecordlist*>())
            handed << list->Get_Total();
        EXPECT_EQ(d->property("Is_Walkin").toString(), "F");
        EXPECT_EQ(d->property("Account_No").toInt(), 900);
        return int(QDialog::Rejected);
    };
    listAll(0);
    form->Btn_Do_receipt->click();
    EXPECT_EQ(sink->messages, QStringList{"Can Not Issue Receipt To Current Invoice"});
    form->List.query->setRecNo(2);
    form->Btn_Do_receipt->click();
    // One entry only: the collected invoice opened no form, and the second handed on 500 - 120 =
    // 380.
    EXPECT_EQ(handed, QList<double>{380});
}

TEST_P(InvoicesView, LinkToAccountingSendsTheUnlinkedOfTheSelection) {
    // The three differ in their accounting link: -1, 0 and 5. Only 0 counts as not linked, so -1
    // is held back just like a real number.
    invoice(1, 4, 17, 10, 100, 0, -1);
    invoice(1, 4, 18, 10, 100);
    invoice(1, 4, 19, 10, 100, 0, 5);
    QList<QList<int>> handed;
    appContext().modalHandler = [&](QDialog* d) {
        EXPECT_EQ(d->property("Perform_on_list").toInt(), 1);
        QList<int> nos;
        if (auto* list = d->property("record_list").value<Trecordlist*>())
            for (int i = 0; i < list->Count(); ++i)
                nos << list->record(i).Rec_No;
        handed << nos;
        return int(QDialog::Rejected);
    };
    listAll();
    auto* selection = form->List.grid->selectionModel();
    // The selection is cleared first so that a row chosen when the list opened does not count.
    // selectRow then takes invoice 17, and the explicit Select flag adds 18 to it instead of
    // replacing it.
    selection->clearSelection();
    form->List.grid->selectRow(0);
    selection->select(form->List.grid->model()->index(1, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    form->btn_lnk_acc->click();
    selection->clearSelection();
    form->List.grid->selectRow(2);
    form->btn_lnk_acc->click(); // linked already: no form
    // One inner list shows that the form opened once, and that of the selected 17 and 18 only 18
    // was handed over.
    EXPECT_EQ(handed, (QList<QList<int>>{{18}}));
}

TEST_P(InvoicesView, PrintsAndTheApprovalAlreadyGiven) {
    invoice(1, 4, 17, 10, 100, 0, 0, 200);
    invoice(1, 4, 18, 10, 100);
    listAll();
    // With no row selected, "print all" takes the whole list.
    form->List.grid->selectionModel()->clearSelection();
    sink->willAnswer(MessageSink::Cancel);
    form->Btn_Print_All->click();
    EXPECT_TRUE(printed.isEmpty());
    sink->willAnswer(MessageSink::Ok);
    form->Btn_Print_All->click();
    // Printing the list uses mode 0, while the single print below uses mode 2.
    EXPECT_EQ(printed, (QStringList{"1/4/17:0", "1/4/18:0"}));
    printed.clear();
    form->List.query->setRecNo(2);
    form->Btn_Print_Invoice->click();
    EXPECT_EQ(printed, QStringList{"1/4/18:2"});
    // An approved invoice does not go to the approval program again.
    form->List.query->setRecNo(1);
    form->Gov_Request();
    EXPECT_EQ(sink->messages.last(), "The Gov ID was already generated");
}

// "Gov Request" runs the approval program with the invoice's branch and number and tells its outcome.
TEST_P(InvoicesView, GovRequestRunsTheApprovalProgramForTheCurrentInvoice) {
    invoice(1, 4, 18, 10, 100);
    const QString folder = path("approval");
    QDir().mkpath(folder);
    Put_INI("GENERAL", "Gov_Approval_Folder", folder);
    listAll();
    // The failing code comes first: an invoice already approved is refused a second request, so
    // starting with 200 could keep the program from running again.
    for (int code : {7, 200}) {
        SCOPED_TRACE(code);
        QFile program(folder + "/Grevlin");
        ASSERT_TRUE(program.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The script writes its arguments to a file beside it and exits with the code under test.
        // Both codes fit the 0 to 255 that an exit status can hold.
        program.write(QStringLiteral("#!/bin/sh\necho \"$@\" > \"%1/args.txt\"\nexit %2\n")
                          .arg(folder)
                          .arg(code)
                          .toUtf8());
        // The file has to be closed, so that its text is written out, and made executable before
        // the form can start it.
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        sink->messages.clear();
        form->Gov_Request();
        // The program gets the branch and the number; the invoice type is not passed.
        EXPECT_EQ(readLines(folder + "/args.txt"), QStringList{"4 18"});
        EXPECT_EQ(sink->messages, QStringList{code == 200 ? "The Gov ID was successfully generated"
                                                          : "Cannot generate Gov ID : Error 7"});
    }
}

// "Send as PDF" prints the invoice to a PDF and hands the new file to the mail composer; without a new
// file it mails nothing.
TEST_P(InvoicesView, SendAsPdfMailsTheNewlyPrintedInvoice) {
    invoice(1, 4, 18, 10, 100);
    const QString folder = path("pdf");
    QDir().mkpath(folder);
    Put_INI("GENERAL", "SET_LAST_SAVE_PDF_LOCATION", folder);
    const QString bin = path("bin");
    QDir().mkpath(bin);
    QFile composer(bin + "/xdg-email");
    ASSERT_TRUE(composer.open(QIODevice::WriteOnly));
    // Writes one argument per line, so a path can be looked for as a whole line even if others
    // stand beside it.
    composer.write(
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n");
    composer.close();
    composer.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // The test's folder comes first so that its xdg-email is found before an installed one. The
    // system folders stay because the script itself needs dirname.
    qputenv("PATH", bin.toUtf8() + ":/usr/bin:/bin");
    bool writesPdf = false;
    // Replaces the printer from SetUp. It notes the call in the same way and, when told to, also
    // leaves a file in the PDF folder as a real print would.
    Set_Invoice_Printer([&](int type, int branch, int number, int, int mode) {
        printed << QString("%1/%2/%3:%4").arg(type).arg(branch).arg(number).arg(mode);
        if (writesPdf)
            writeFile(QString("pdf/invoice-%1.pdf").arg(number), "%PDF");
    });
    listAll();
    // The pass without a file has to come first, while the folder is still empty and no earlier
    // mail has left an args.txt.
    for (bool pdf : {false, true}) {
        SCOPED_TRACE(pdf);
        writesPdf = pdf;
        sink->messages.clear();
        printed.clear();
        form->Btn_Send_Pdf->click();
        EXPECT_EQ(printed, QStringList{"1/4/18:2"});
        if (!pdf) {
            EXPECT_EQ(sink->messages, QStringList{"No PDF file was found in Documents."});
            continue;
        }
        // The composer runs detached: its file may exist before it is written.
        const auto mailed = [&] { return readLines(bin + "/args.txt").contains(folder + "/invoice-18.pdf"); };
        // Waits at most 100 x 50 ms, five seconds, and stops as soon as the path appears.
        for (int i = 0; i < 100 && !mailed(); ++i)
            QThread::msleep(50);
        EXPECT_TRUE(mailed());
        EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    }
    // The environment belongs to the whole process, so the search path is put back for later
    // tests.
    qputenv("PATH", oldPath);
}

TEST_P(InvoicesView, VoidAndCancelFromTheTabPrintTheCancellingInvoice) {
    Put_INI("GENERAL", "BRANCH", "4");
    invoice(1, 4, 17, 12, 1170);
    invoice(1, 4, 18, 10, 100, 50);
    // Row 1 is invoice 18, of which 50 is paid. A part payment is enough to refuse the
    // cancellation, and its tab stays hidden.
    listAll(1);
    form->btn_cancel_inv->click();
    EXPECT_EQ(sink->messages, QStringList{"This Invoice is PAID and can not be deleted"});
    EXPECT_FALSE(tabVisible(form->Tsht_Cancel_Inv));

    form->List.query->setRecNo(1);
    form->btn_cancel_inv->click();
    ASSERT_EQ(form->PgCtrl->currentWidget(), form->Tsht_Cancel_Inv);
    EXPECT_EQ(form->Edt_INVOICE_NO->text(), "17");
    EXPECT_EQ(form->Edt_INVOICE_TOTAL->text(), "1170.00");
    EXPECT_EQ(form->Dtp_Cancel_Date->date(), QDate(2025, 12, 10));
    // Declined: nothing written.
    sink->willAnswer(MessageSink::Cancel);
    form->bbtn_Cancel_Invoice->click();
    // Status 12 must survive the declined question. The accepted one below turns it into 32.
    EXPECT_EQ(scalar("select INV_STATUS from XQ_INVOICES where INVOICE_NO = 17").toInt(), 12);
    sink->willAnswer(MessageSink::Ok);
    form->Edt_Remark_New->setText("wrong site");
    form->bbtn_Cancel_Invoice->click();
    EXPECT_EQ(scalar("select INV_STATUS from XQ_INVOICES where INV_TYPE = 1 and INVOICE_NO = 17").toInt(),
              32);
    // What is printed is the new cancelling invoice, type 9 number 1 of branch 4, not the
    // cancelled 17.
    EXPECT_EQ(printed, QStringList{"9/4/1:2"});
    EXPECT_EQ(form->PgCtrl->currentWidget(), form->List.page);
    EXPECT_FALSE(tabVisible(form->Tsht_Cancel_Inv));
}

// For each status the table tells which buttons are enabled and which new status each one
// proposes. Status 19 allows both ways, 10 only the automatic one, and 9 and 21 neither.
TEST_P(InvoicesView, TheCollectionFormOffersWhatTheStatusAllows) {
    struct Case {
        int status;
        bool manual, automatic;
        const char* afterManual;
        const char* afterAuto;
    } cases[] = {
        {10, false, true, "", "13"},
        {19, true, true, "10", "13"},
        {9, false, false, "", ""},
        {21, false, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The form is made from presets alone; no invoice row is written for it, since its buttons
        // depend on the status passed in.
        auto* f =
            static_cast<TFrm_Update_Invoice*>(Create_Form(kUpdateInvoiceForm, {{"Invoice_Type", 1},
                                                                               {"Branch_No", 4},
                                                                               {"Invoice_No", 17},
                                                                               {"account", 900},
                                                                               {"Invoice_Status", c.status},
                                                                               {"Due_Date", 46031.0}}));
        f->show();
        EXPECT_EQ(f->Btn_Manual->isEnabled(), c.manual);
        EXPECT_EQ(f->Btn_Auto->isEnabled(), c.automatic);
        // Nothing can be applied until a collection mode has been chosen.
        EXPECT_FALSE(f->Btn_Apply->isEnabled());
        if (c.automatic) {
            f->Btn_Auto->click();
            EXPECT_EQ(f->Edt_New_Status->text(), c.afterAuto);
        }
        if (c.manual) {
            // For status 19 both buttons are pressed on one form, so the manual choice must
            // replace the 13 just proposed with 10.
            f->Btn_Manual->click();
            EXPECT_EQ(f->Edt_New_Status->text(), c.afterManual);
        }
        delete f;
    }
}

TEST_P(InvoicesView, UpdateWritesAndTheListIsReopened) {
    invoice(1, 4, 17, 10, 100);
    appContext().modalHandler = [&](QDialog* d) {
        auto* f = qobject_cast<TFrm_Update_Invoice*>(d);
        // ASSERT_NE returns without a value, which a handler returning int cannot do, so the check
        // is an EXPECT followed by its own return.
        EXPECT_NE(f, nullptr);
        if (!f)
            return int(QDialog::Rejected);
        f->setVisible(true);
        f->Btn_Auto->click();
        f->Dtp_New_Due_Date->setDate(QDate(2026, 1, 31));
        f->Btn_Apply->click();
        // Apply switches itself off once it has written, so the same change is not logged twice.
        EXPECT_FALSE(f->Btn_Apply->isEnabled());
        return int(QDialog::Accepted);
    };
    listAll();
    form->btn_update->click();
    EXPECT_EQ(scalar("select INV_STATUS from XQ_INVOICES").toInt(), 13);
    EXPECT_EQ(
        scalar("select count(*) from XQ_INV_CHANGE where INC_OLD_PAY_TYPE = 10 and INC_NEW_PAY_TYPE = 13")
            .toInt(),
        1);
    // The list was not refreshed by hand, so reading 13 here shows that the view reopened its
    // query after the form was accepted.
    EXPECT_EQ(form->List.query->FieldByName("INV_STATUS").AsInteger(), 13);
}

// A click on the list warns once about an invoice that names no docket, however often the list was
// built again.
TEST_P(InvoicesView, AClickOnTheListRunsItsCheckOnceAfterRebuilds) {
    invoice(2, 4, 17, 10, 100);
    // Removes the docket number that the helper puts on every line, which is what the click is to
    // warn about.
    exec("update XQ_INVOICES_LINES set INVL_REFERENCE_NO_2 = 0");
    listAll();
    for (int rebuilds = 1; rebuilds <= 3; ++rebuilds) {
        SCOPED_TRACE(rebuilds);
        // listAll has already built the list once, so the first pass adds no rebuild and the third
        // pass clicks a list built three times.
        if (rebuilds > 1)
            form->btupd->click();
        ASSERT_EQ(listed(), "17");
        sink->messages.clear();
        const QModelIndex cell = form->List.grid->model()->index(0, 0);
        ASSERT_TRUE(cell.isValid());
        emit form->List.grid->clicked(cell);
        // If every rebuild connected the click again, the second pass would give two messages and
        // the third three.
        ASSERT_EQ(sink->messages.size(), 1) << sink->messages.join('|').toStdString();
        EXPECT_TRUE(sink->messages[0].contains("17"));
    }
}

// Pictures of the list and of the cancel tab for a person to look at; written only when
// SOVRANE_SHOT_DIR names a folder.
TEST_P(InvoicesView, Pictures) {
    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SOVRANE_SHOT_DIR not set";
    invoice(1, 4, 17, 12, 1170);
    invoice(1, 4, 18, 10, 100, 50);
    // The cursor stands on invoice 17, which has nothing paid; 18 would be refused and its cancel
    // tab would not open.
    listAll();
    form->resize(1100, 600);
    // Lets the event loop run so that the resize and the painting are done before the picture is
    // taken.
    QTest::qWait(100);
    EXPECT_TRUE(form->grab().save(QDir(dir).filePath(QStringLiteral("invoices_view_list.png"))));
    form->btn_cancel_inv->click();
    QTest::qWait(100);
    EXPECT_TRUE(form->grab().save(QDir(dir).filePath(QStringLiteral("invoices_view_cancel.png"))));
}

} // namespace invoices_view_test
