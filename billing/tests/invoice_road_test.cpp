// The road of a manual invoice as a clerk walks it: the customer's dockets chosen in the production
// header's docket choice, the details form's "Build Invoice", and the invoice printed to a PDF file
// that is read back; and the same for a walk-in order closed at the desk.

#include "billing/forms/invoices/invoice_lines_form.h"
#include "billing/forms/invoices/invoice_production_form.h"
#include "billing/forms/invoices/select_trn_form.h"
#include "billing/forms/receipts/receipt_lines_form.h"
#include "billing/forms/registry/billing_forms.h"
#include "billing/invoices/invoice_build.h"
#include "billing/printing/document_printing.h"
#include "billing/receipts/receipt_entry.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/translate.h"
#include "core/types/record_list.h"
#include "orders/lifecycle/order_close.h"
#include "reports/tests/document_fixture.h"
#include "testsupport/value_lines.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace invoice_road_test {

// A day number whose fraction is the time of day. The fixture puts delivery at 0.3, the end of
// production at 0.35 and the clock at 0.6, so every docket is already finished when it is
// invoiced.
constexpr double kToday = 46001;

// Sets up one invoicing branch (11), a second plant (3) that delivers, one item and two customers.
// The printer setting names a PDF file, so a test can check both the rows written and the text on
// paper.
class InvoiceRoad : public DocumentPrintTest {
protected:
    void SetUp() override {
        DocumentPrintTest::SetUp();
        pdf = path("invoice.pdf");
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        // The printing is installed after the settings, which reset the process state.
        useIni("tranfile=" + tran.toUtf8() + "\nBRANCH=11\nINVOICE_PRINTER=" + pdf.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        appContext().program = ProgramKind::Dravik;
        appContext().setClock(std::make_shared<FixedClock>(DateTime(kToday + 0.6).toQDateTime()));
        Register_Billing_Forms();
        Install_Billing_Printers();

        Put_Tax_Code_Line(1, 170000);
        // Branch 11 is the BRANCH of the ini above, so the invoices are numbered there although
        // plant 3 delivers. Its walk-in customer number 900 must match the "Walk-in desk" customer
        // below.
        Insert_Row("XQ_BR_PL",
                   {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_COMPANY_CODE", "B_P_ROUND_RULE",
                    "B_P_ROUND_FACTOR", "B_P_VAT_00", "B_P_WALK_IN_CUST_NO"},
                   {11, "South", "T", 1, "R", 0.01, 1, 900});
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME"}, {3, "North"});
        // The item has tax code 0, while the only tax line put here is 1, the value in the
        // branch's B_P_VAT_00. Both tests expect 17 % on this item.
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_TAX_CODE", "UN_TAXED", "ITM_TRNS_GRP_C"},
                   {"B30", "Concrete B30", 0, "F", 0});
        // Contract 40 is the one the dockets name. The balance starts at 0.0, so what a test reads
        // there later is the effect of its invoice alone.
        for (const auto& [code, name] : {std::pair{500, "Harbour Works"}, std::pair{900, "Walk-in desk"}})
            Insert_Row("XQ_SUP_CUS",
                       {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME", "INTERNAL_EXTERNAL", "CST_PAYMENT_MODE",
                        "BA_CONTRACT_NUMBER", "NUMBER_OF_COPIES", "DEBIT_INVOICE_RECEIPT"},
                       {code, "T", name, "F", 3, 40, 0, 0.0});
    }
    void TearDown() override {
        // Both printers are cleared before the base teardown so that none installed here stays
        // behind for the next test.
        Set_Invoice_Printer(nullptr);
        Set_Receipt_Printer(nullptr);
        DocumentPrintTest::TearDown();
    }
    // A priced docket of plant 3, delivered today and not invoiced yet.
    void docket(int number, int customer, double m3, int price, int orderNo = 0) {
        // The price is for the whole docket in hundredths, not per m3: 100000 for 3 m3 is 1000.00.
        // An open docket has the negated customer code as its invoice number, such as -500, and
        // invoicing replaces it.
        Insert_Row("XQ_SHIP_DOCK",
                   {"SHD_PLANT",
                    "SHD_NUMBER",
                    "SHD_DATE",
                    "SHD_ORDER_PLANT",
                    "SHD_ORDER_NO",
                    "SHD_CUST_CODE",
                    "SHD_WALKIN_CUST_BR",
                    "SHD_CONTRACT",
                    "SHD_ITEM",
                    "SHD_QNT",
                    "SHD_STATUS",
                    "SHD_ITEM_PRICE",
                    "SHD_ITEM_PRICE_BASE",
                    "SHD_WAIT_PRICE",
                    "SHD_TRANS_PRICE",
                    "SHD_EXTRA_PRICE",
                    "SHD_ADDITIONALS_PRICE",
                    "SHD_EXTRA_FACTOR",
                    "SHD_END_PROD",
                    "SHD_INVOICE_BRANCH",
                    "SHD_INVOICE_NO"},
                   {3,        number, kToday + 0.3, 3, orderNo, customer, 0, 40,   "B30",         m3,
                    9,        price,  price,        0, 0,       0,        0, 1000, kToday + 0.35, -1,
                    -customer});
    }
    // Every dialog opened modally: the docket choice takes every row, the details form builds.
    void walkTheDialogs() {
        // The handler runs in place of the modal loop, so the click that opens a dialog returns
        // only after the dialog has been worked through here. It captures the fixture and leaves
        // its findings in the fields below.
        appContext().modalHandler = [this](QDialog* d) {
            d->setVisible(true);
            if (auto* choice = qobject_cast<TFRM_SELECT_TRN*>(d)) {
                QTest::mouseClick(choice->Btn_select_all, Qt::LeftButton);
            } else if (auto* details = qobject_cast<TInvoice_lines_F*>(d)) {
                linesShown = details->SGrd_In->rowCount();
                // The form is clicked only if it is still open after being shown.
                if (details->isVisible())
                    QTest::mouseClick(details->bbtn_build, Qt::LeftButton);
            } else if (auto* entry = qobject_cast<TFRM_RECEIPTS_LINES*>(d)) {
                // The walk-in pays at the counter: receipt entry opens on what it owes.
                receiptEntryWalkin = entry->property("Walkin_BRANCH").toInt();
                if (auto* list = entry->property("Invoice_List").value<Trecordlist*>())
                    receiptEntryOwed = list->Get_Total();
                d->reject();
            } else {
                // An unknown dialog fails the test and is rejected, so the calling code still gets
                // an answer.
                ADD_FAILURE() << "unexpected dialog " << d->metaObject()->className();
                d->reject();
            }
            return int(d->result());
        };
    }
    int receiptEntryWalkin = 0;
    double receiptEntryOwed = 0;
    // Looks the docket up by number alone, so a test must not use one number at two plants.
    int docketInvoice(int number) {
        return scalar(QString("select SHD_INVOICE_NO from XQ_SHIP_DOCK where SHD_NUMBER = %1").arg(number))
            .toInt();
    }
    QString pdf;
    int linesShown = -1;
};
SOVRANE_DB_TEST(InvoiceRoad);

TEST_P(InvoiceRoad, DocketsChosenForAnAccountAreInvoicedAndPrinted) {
    docket(71, 500, 3.0, 100000); // 3 m3 for 1000.00
    docket(72, 500, 2.5, 80000);  // 2.5 m3 for 800.00
    walkTheDialogs();
    auto* form = static_cast<TInvoice_F*>(Create_Form(kInvoiceProductionForm, {}));
    form->show();
    form->Rad_Reg->setChecked(true);
    form->Edt_Cus_Code->setText("500");
    // QLineEdit::setText clears the modified flag and does not emit editingFinished, so both are
    // done by hand to look like typing. The name checked next shows that the customer was looked
    // up.
    form->Edt_Cus_Code->setModified(true);
    emit form->Edt_Cus_Code->editingFinished();
    ASSERT_EQ(form->Edt_Cus_NAME->text(), "Harbour Works");
    // All three dates are midnight of the day, yet dockets delivered at 0.3 must be found: the end
    // date takes in its whole day.
    for (QDateTimeEdit* d : {form->Dtp_Start, form->Dtp_End, form->Dtp_ID})
        d->setDateTime(DateTime(kToday).toQDateTime());
    QTest::mouseClick(form->Btn_Transactions, Qt::LeftButton);
    ASSERT_EQ(form->ship_record.Count(), 2) << sink->messages.join('\n').toStdString();

    form->rdg_inv_type->setCurrentIndex(0);
    // Answers are queued before the click, in the order the questions come.
    sink->willAnswer(MessageSink::Ok);
    sink->willAnswer(MessageSink::No); // the original goes to the invoice printer
    QTest::mouseClick(form->Btn_Ok, Qt::LeftButton);
    delete form;

    EXPECT_EQ(linesShown, 1) << "one line for the item";
    const InvoiceKey key{2, 11, 1};
    const std::optional<InvoiceRow> h = Read_Invoice(key);
    ASSERT_TRUE(h) << sink->messages.join('\n').toStdString();
    EXPECT_EQ(h->account, 500);
    // 1800.00 for 5.5 m3: shown at 327.27 a unit, the line keeps the dockets' 1800.00.
    EXPECT_DOUBLE_EQ(h->amountTotal, 1800);
    // 1800.00 plus 17 % (306.00). Recomputing from the rounded unit price would give 5.5 x 327.27
    // = 1799.985 before tax.
    EXPECT_DOUBLE_EQ(h->invoiceTotal, 2106);
    for (int number : {71, 72})
        EXPECT_EQ(docketInvoice(number), 1) << number;
    EXPECT_DOUBLE_EQ(
        scalar("select DEBIT_INVOICE_RECEIPT from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 500").toDouble(),
        2106);

    const QString text = pdfText(pdf);
    // Money with two decimals, the tax rate, and the item's description beside its code.
    for (const char* shown : {"Invoice", "11-1", "Harbour Works", "B30", "Concrete B30", "5.50", "327.27",
                              "1,800.00", "17.00", "306.00", "2,106.00"})
        EXPECT_TRUE(text.contains(shown)) << shown << " in " << text.toStdString();
}

TEST_P(InvoiceRoad, AWalkInOrderClosedAtTheDeskIsInvoicedAndPrinted) {
    // The number 900 is both the order and the customer here. The walk-in is 9, in
    // COR_WALKIN_BRANCH; the docket itself holds 0, so the 9 expected at receipt entry has to come
    // from the order.
    Insert_Row("XQ_ORDERS",
               {"COR_PLANT", "COR_NUMBER", "COR_REQ_DATE", "COR_CUST_CODE", "COR_WALKIN_BRANCH", "COR_SITE",
                "COR_STATUS", "COR_ITEM", "COR_CONTRACT", "COR_AGENT"},
               {3, 900, kToday + 0.3, 900, 9, -1, 2, "B30", 40, 6});
    Insert_Row("XQ_WALKIN_CUST", {"CUSTOMER_NO", "CUSTOMER_NAME"}, {9, "Dana Levi"});
    docket(1, 900, 8.0, 80000, 900);
    // The helper writes status 9 and this road starts from 1009. No where clause is needed, as
    // there is only one docket.
    exec("update XQ_SHIP_DOCK set SHD_STATUS = 1009");
    walkTheDialogs();
    sink->willAnswer(MessageSink::No);
    // This one call builds the invoice, prints it and opens receipt entry, so the handler and the
    // answer must be in place before it.
    EXPECT_TRUE(Close_Order(3, 900));

    const InvoiceKey key{2, 11, 1};
    const std::optional<InvoiceRow> h = Read_Invoice(key);
    ASSERT_TRUE(h) << sink->messages.join('\n').toStdString();
    EXPECT_TRUE(h->walkin);
    EXPECT_DOUBLE_EQ(h->invoiceTotal, 936); // 800.00 + 17 %
    EXPECT_EQ(docketInvoice(1), 1);
    EXPECT_EQ(receiptEntryWalkin, 9);
    EXPECT_DOUBLE_EQ(receiptEntryOwed, 936);

    const QString text = pdfText(pdf);
    // "936" is matched as part of a longer amount, so this list does not check the decimals.
    for (const char* shown : {"11-1", "Walk-in desk", "B30", "936"})
        EXPECT_TRUE(text.contains(shown)) << shown << " in " << text.toStdString();
}

} // namespace invoice_road_test
