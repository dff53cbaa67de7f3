// Invoice, receipt and deposit printing over the installation's document tables and projects: the
// original, its printed mark and the copies after it; reprints; the print-out a customer's code
// chooses; a failed original that leaves the document unmarked; and the outside reporting program.

#include "billing/invoices/invoice_build.h"
#include "billing/printing/document_printing.h"
#include "billing/receipts/receipt_entry.h"
#include "billing/tests/receipt_fixture.h"
#include "core/runtime/clock.h"
#include "core/runtime/translate.h"
#include "core/types/record_list.h"
#include "reports/tests/document_fixture.h"
#include "testsupport/value_lines.h"

#include <QFile>
#include <QRegularExpression>

namespace document_printing_test {

class DocumentPrinting : public DocumentPrintTest {
protected:
    void SetUp() override {
        DocumentPrintTest::SetUp();
        Insert_Row("XQ_SUP_CUS",
                   {"SUPPLIER_CUSTOMER_CODE", "NAME", "INVOICE_PRINTOUT_CODE", "NUMBER_OF_COPIES"},
                   {501, "Harbour Works", 0, 2});
        for (const int type : {1, 11, 19})
            Insert_Row(
                "XQ_INVOICES",
                {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INV_ACCOUNT_NO", "INV_STATUS", "INVOICE_TOTAL"},
                {type, 1, 100, 501, 1, 1170.0});
        Insert_Row("XQ_INVOICES_LINES",
                   {"INVL_TYPE", "INVL_BRANCH", "INVL_INVOICE_NO", "INVL_LINE_NO", "INVL_ITEM_CODE",
                    "INVL_QUANTITY"},
                   {1, 1, 100, 1, "B30", 8.5});
        Insert_Row("XQ_RECEIPTS",
                   {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_ACCOUNT_NO", "RCT_STATUS", "RCT_AMOUNT"},
                   {1, 1, 40, 501, 0, 500.0});
        for (const auto& [branch, invoice] : {std::pair{1, 100}, std::pair{2, 7}})
            Insert_Row("XQ_INV_RCT_LINK",
                       {"LNK_INV_TYPE", "LNK_INV_BRANCH_NO", "LNK_INVOICE_NO", "LNK_RCT_TYPE",
                        "LNK_RCT_BRANCH_NO", "LNK_RCT_NO", "LNK_AMOUNT"},
                       {1, branch, invoice, 1, 1, 40, 250.0});
        settings({});
    }
    void settings(const QByteArray& general) { useIni(general); }
    int invoiceStatus(int type) {
        return scalar(QString("select INV_STATUS from XQ_INVOICES where INV_TYPE = %1").arg(type)).toInt();
    }
    int receiptStatus() { return scalar("select RCT_STATUS from XQ_RECEIPTS where RCT_NO = 40").toInt(); }
    void removeProject(const QString& file) { QFile::remove(path("rep/" + file)); }
    QString readLog(const char* name = "main.log") {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString readErrorLog() { return readLog("err.log"); }
};
SOVRANE_DB_TEST(DocumentPrinting);

TEST_P(DocumentPrinting, AReceiptPrintsItsOriginalOnceThenCopies) {
    settings("RECEIPT_PRINTER=Cash desk\n");
    Print_Receipt(1, 1, 40, 1);
    // The shipped print-out: one copy after the original.
    EXPECT_EQ(sheets(), QStringList({"print Cash desk x1 Original", "print Cash desk x1 Copy"}));
    EXPECT_EQ(receiptStatus(), 1);
    EXPECT_TRUE(printed[0].shows("1-100, 2-7")) << printed[0].text.toStdString();
    // A reprint: one copy in the caller's mode, its dialog on the receipt printer; the printer's setting
    // "DEF" is the default printer.
    printed.clear();
    settings("RECEIPT_PRINTER=DEF\nDEFAULT_PRINTER=Back office\n");
    Print_Receipt(1, 1, 40, 2);
    EXPECT_EQ(sheets(), QStringList({"dialog Back office x1 Copy"}));
    EXPECT_EQ(receiptStatus(), 1);
    // Design mode opens the designer on a reprint.
    printed.clear();
    settings("DESIGN_MODE=T\n");
    Print_Receipt(1, 1, 40, 2);
    EXPECT_EQ(sheets(), QStringList({"design  x1 -"}));
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

// A receipt just created is settled before its first print, so its status already says it is covered;
// that print is still its original followed by the print-out's copies, never the designer.
TEST_P(DocumentPrinting, ANewReceiptPrintsItsOriginalAndItsCopies) {
    Put_Receipt_Payment_Types(1);
    int invoice = 200;
    for (const char* design : {"", "DESIGN_MODE=T\n"}) {
        SCOPED_TRACE(design);
        ++invoice;
        Insert_Row(
            "XQ_INVOICES",
            {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INV_ACCOUNT_NO", "INV_STATUS", "INVOICE_TOTAL"},
            {2, 1, invoice, 501, 10, 500.0});
        settings("BRANCH=1\nRECEIPT_PRINTER=Cash desk\n" + QByteArray(design));
        Install_Billing_Printers();
        printed.clear();
        ReceiptGridRow cash;
        cash.payType = "1";
        cash.amount = 500;
        cash.currency = "0";
        ReceiptEntry entry;
        entry.branch = 1;
        entry.account = 501;
        entry.dateOf = Now();
        entry.rows = {cash};
        Trecordlist invoices;
        invoices.AddRecord(QString(), 2, 1, invoice, 0, 500, 0, 10);
        int number = 0;
        Create_Receipt(entry, invoices, number);
        Set_Receipt_Printer(nullptr);
        ASSERT_GT(number, 0);
        EXPECT_EQ(sheets(), QStringList({"print Cash desk x1 Original", "print Cash desk x1 Copy"}));
        // Fully covered by its allocation: the print leaves the settlement's status.
        EXPECT_EQ(scalar(QString("select RCT_STATUS from XQ_RECEIPTS where RCT_BRANCH_NO = 1 and RCT_NO = %1")
                             .arg(number))
                      .toInt(),
                  2);
        // Printed again later, it is one sheet captioned as a copy, its dialog on the receipt printer.
        printed.clear();
        settings("RECEIPT_PRINTER=Cash desk\n");
        Print_Receipt(1, 1, number, 2);
        EXPECT_EQ(sheets(), QStringList({"dialog Cash desk x1 Copy"}));
    }
}

TEST_P(DocumentPrinting, AReceiptPdfShowsItsCaptionAndItsInvoices) {
    const QString pdf = path("receipt.pdf");
    exec("update XQ_RECEIPTS set RCT_STATUS = 1");
    settings("RECEIPT_PRINTER=" + pdf.toUtf8() + "\n");
    Print_Receipt(1, 1, 40, 0);
    const QString text = pdfText(pdf);
    for (const char* shown : {"Copy", "1-100, 2-7", "Harbour Works", "1-40"})
        EXPECT_TRUE(text.contains(shown)) << shown << " in " << text.toStdString();
}

// A printed receipt shows its amounts with their cents, and a cheque line by its payment type's name,
// its account and its cheque number, never by the payment type's code alone.
TEST_P(DocumentPrinting, AReceiptPrintsItsAmountsWithCentsAndItsChequeByNumber) {
    const QString pdf = path("cheque.pdf");
    exec("update XQ_RECEIPTS set RCT_STATUS = 1, RCT_AMOUNT = 400");
    Insert_Row("XQ_RCT_LINE_CASHTRN",
               {"RCTL_TYPE", "RCTL_BRANCH_NO", "RCTL_NO", "RCTL_LINE_NO", "RCTL_PAYMENT_TYPE",
                "RCTL_MAIN_NUMBER", "RCTL_SEC_NUMBER", "RCTL_AMOUNT", "RCTL_DUE_DATE"},
               {1, 1, 40, 1, 2, "4411", "000123", 400.0, 46040.0});
    settings("RECEIPT_PRINTER=" + pdf.toUtf8() + "\n");
    Print_Receipt(1, 1, 40, 0);
    const QString text = pdfText(pdf);
    for (const char* shown : {"400.00", "Cheque", "4411", "000123"})
        EXPECT_TRUE(text.contains(shown)) << shown << " in " << text.toStdString();
    static const QRegularExpression bareAmount(QStringLiteral("(^|\\s)400(\\s|$)"));
    EXPECT_FALSE(text.contains(bareAmount)) << text.toStdString();
}

TEST_P(DocumentPrinting, AFailedOriginalLeavesTheDocumentUnmarked) {
    removeProject("Prj_T_60020.RAV");
    removeProject("Prj_T_60000.RAV");
    sink->willAnswer(MessageSink::No);
    Print_Receipt(1, 1, 40, 1);
    Print_Invoice(1, 1, 100, 0, 0);
    EXPECT_EQ(receiptStatus(), 0);
    EXPECT_EQ(invoiceStatus(1), 1); // still new: not offered for collection
    EXPECT_TRUE(printed.empty());
    // Each says once that its project is missing; no copies follow a failed original.
    EXPECT_EQ(sink->messages.size(), 2) << sink->messages.join('\n').toStdString();
}

TEST_P(DocumentPrinting, ADepositPrintsItsCopiesAfterTheDesigner) {
    settings("Deposit_Print_Tbl=60030\nDEPOSIT_PRINTER=Bank desk\n");
    Print_Deposit(1, 3, 2);
    EXPECT_EQ(sheets(), QStringList({"print Bank desk x2 -"}));
    printed.clear();
    settings("Deposit_Print_Tbl=60030\nDEPOSIT_PRINTER=Bank desk\nDESIGN_MODE=t\n");
    Print_Deposit(1, 3, 1);
    EXPECT_EQ(sheets(), QStringList({"design  x1 -", "print Bank desk x1 -"}));
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
    // A table setting that is not a number, or a table that is not defined: nothing is printed.
    printed.clear();
    settings("Deposit_Print_Tbl=x\n");
    Print_Deposit(1, 3, 1);
    settings("Deposit_Print_Tbl=9899\n");
    Print_Deposit(1, 3, 1);
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(sink->messages.size(), 2);
    EXPECT_TRUE(sink->messages.last().contains("Definition Error on Table: 9899"))
        << sink->messages.last().toStdString();
}

TEST_P(DocumentPrinting, AnInvoicesFirstPrintMarksItAndPrintsItsCopies) {
    struct Case {
        const char* name;
        int type;
        int customerCopies, extraCopies;
        int answer;
        QStringList sheets;
        int status;
    } cases[] = {
        {"printer, customer's copies",
         1,
         2,
         0,
         MessageSink::No,
         {"print Invoices x1 Original", "print Invoices x2 Copy"},
         11},
        {"a cancelling invoice",
         19,
         1,
         0,
         MessageSink::No,
         {"print Invoices x1 Original", "print Invoices x1 Copy"},
         31},
        {"the PDF target", 11, 0, 0, MessageSink::Yes, {"print Microsoft Print to PDF x1 Original"}, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings("INVOICE_PRINTER=Invoices\n");
        exec(QString("update XQ_SUP_CUS set NUMBER_OF_COPIES = %1").arg(c.customerCopies));
        printed.clear();
        sink->willAnswer(c.answer);
        Print_Invoice(c.type, 1, 100, 2, c.extraCopies);
        EXPECT_EQ(sheets(), c.sheets);
        EXPECT_EQ(invoiceStatus(c.type), c.status);
        ASSERT_EQ(sink->questions.size(), 1);
        EXPECT_TRUE(sink->questions[0].contains("PDF"));
        sink->questions.clear();
    }
    // Printed again: one copy in the caller's mode, its dialog on the invoice printer, the status as it
    // was.
    printed.clear();
    Print_Invoice(1, 1, 100, 2, 0);
    EXPECT_EQ(sheets(), QStringList({"dialog Invoices x1 Copy"}));
    EXPECT_EQ(invoiceStatus(1), 11);
    EXPECT_TRUE(sink->questions.isEmpty());
}

// A machine without a printer: the PDF target is all it has.
class PdfOnlyHost : public RecordingDocumentHost {
public:
    using RecordingDocumentHost::RecordingDocumentHost;
    QString defaultPrinter() override { return {}; }
    bool printerExists(const QString& name) override { return name == kPdfPrinterName; }
    bool print(const ReportPages& pages, const QString& printer, int copies, const QString& doc) override {
        return printer == kPdfPrinterName && RecordingDocumentHost::print(pages, printer, copies, doc);
    }
};

// The user who saves the first print as a PDF on a machine without a printer gets the PDF and no
// word about a printer; the copies that follow need one, and go to the log instead. Printing
// without a printer still says so.
TEST_P(DocumentPrinting, APdfOriginalWithoutAPrinterIsNotFollowedByANoPrinterMessage) {
    exec("update XQ_SUP_CUS set NUMBER_OF_COPIES = 2");
    struct Case {
        const char* name;
        int answer;
        QStringList sheets;
        QStringList messages;
        int status;
    } cases[] = {
        {"saved as a PDF", MessageSink::Yes, {"print Microsoft Print to PDF x1 Original"}, {}, 11},
        {"printed", MessageSink::No, {}, {"No printer is installed: the document was not printed"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("update XQ_INVOICES set INV_STATUS = 1");
        printed.clear();
        Set_Report_Host(std::make_unique<PdfOnlyHost>(&printed));
        sink->messages.clear();
        sink->willAnswer(c.answer);
        Print_Invoice(1, 1, 100, 2, 0);
        EXPECT_EQ(sheets(), c.sheets);
        EXPECT_EQ(sink->messages, c.messages);
        EXPECT_EQ(invoiceStatus(1), c.status);
    }
    EXPECT_TRUE(readLog().contains("no printer for its 2 copies")) << readLog().toStdString();
}

// Saved as a PDF on its first print, an invoice is proposed under its kind and number, as its sheet
// shows it, not under the name of its report.
TEST_P(DocumentPrinting, AnInvoiceSavedAsPdfIsProposedUnderItsNumber) {
    settings("INVOICE_PRINTER=Invoices\n");
    exec("update XQ_SUP_CUS set NUMBER_OF_COPIES = 1");
    sink->willAnswer(MessageSink::Yes);
    Print_Invoice(1, 1, 100, 0, 0);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].printer, "Microsoft Print to PDF");
    EXPECT_EQ(printed[0].report, "Periodic invoice 1-100");
    EXPECT_EQ(printed[1].printer, "Invoices"); // the copy goes to the invoice printer as before
    // A kind whose name holds a character no file name may.
    EXPECT_EQ(Invoice_Document_Name(3, 12, 7), "Debit-Credit invoice 12-7");
    EXPECT_EQ(Invoice_Document_Name(4, 12, 7), "Invoice 12-7"); // a kind the table does not name
}

// The question before an invoice's first print passes the dictionary line by line: with the shipped
// English dictionary it reads in English.
TEST_P(DocumentPrinting, TheFirstPrintsQuestionReadsInTheInstallationsLanguage) {
    QFile shipped(sourceDir() + "/data/install/files/ENG.txt");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QString tran = writeFile("ENG.txt", shipped.readAll());
    settings("INVOICE_PRINTER=Invoices\ntranfile=" + tran.toUtf8() + "\n");
    Load_General_Settings("tranfile");
    sink->willAnswer(MessageSink::No);
    Print_Invoice(1, 1, 100, 2, 0);
    ASSERT_EQ(sink->questions.size(), 1);
    EXPECT_EQ(sink->questions[0], "Choose an action:\r\nYes - save a PDF document\r\nNo - print");
}

TEST_P(DocumentPrinting, ExtraCopiesOfTheCallerGoThroughTheDialog) {
    // No invoice printer: the original goes to the current printer, the caller's copy asks (mode 1).
    exec("update XQ_SUP_CUS set NUMBER_OF_COPIES = 0");
    sink->willAnswer(MessageSink::No);
    Print_Invoice(1, 1, 100, 0, 1);
    EXPECT_EQ(sheets(), QStringList({"print Office x1 Original", "dialog Office x1 Copy"}));
}

TEST_P(DocumentPrinting, AnInvoiceMarkIsAddedOnce) {
    Mark_Invoice_Printed(1, 1, 100);
    Mark_Invoice_Printed(1, 1, 100);
    Mark_Invoice_Printed(19, 1, 100);
    Mark_Invoice_Printed(19, 1, 100);
    EXPECT_EQ(invoiceStatus(1), 11);
    EXPECT_EQ(invoiceStatus(19), 31);
}

TEST_P(DocumentPrinting, TheCustomersPrintoutChoosesTheTables) {
    // Print-out 5: its own header table for the type digit 1, and a plain one that shows no invoice.
    defineTable(9840, "select INV_BRANCH_NO, INVOICE_NO, 'Own layout' as MARK from XQ_INVOICES where "
                      "INV_BRANCH_NO = [&0] and INVOICE_NO = [&1] and INV_TYPE = [&2]");
    defineTable(9841,
                "select INVOICE_NO from XQ_INVOICES where INV_BRANCH_NO = [&0] and INVOICE_NO = [&1] and "
                "INV_TYPE = [&2] and INVOICE_NO < 0");
    writeFile("rep/Prj_T_9840.RAV",
              "<project><report name=\"XQ_T_9840_11\"><band kind=\"title\"><text width=\"100\" "
              "height=\"5\">{MARK} {Source_Or_Copy}</text></band></report></project>");
    exec("update XQ_SUP_CUS set INVOICE_PRINTOUT_CODE = 5, NUMBER_OF_COPIES = 0");
    struct Case {
        const char* name;
        ValueFields printout;
        int type;
        QString report;
    } cases[] = {
        {"the digit's table", {{"BASE_TABLE", 9841}, {"BASE_TABLE1", 9840}}, 11, "XQ_T_9840_11"},
        {"no row: line 0's plain tables", {{"BASE_TABLE", 9841}, {"BASE_TABLE1", 0}}, 11, "XQ_T_60000_11"},
        {"no table: line 0", {{"BASE_TABLE", 0}}, 1, "XQ_T_60000_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put_Value_Line(103, 5, "Own print-out", c.printout);
        exec("update XQ_INVOICES set INV_STATUS = 1");
        settings("INVOICE_PRINTER=Invoices\n");
        printed.clear();
        sink->willAnswer(MessageSink::No);
        Print_Invoice(c.type, 1, 100, 0, 0);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].report, c.report);
        EXPECT_TRUE(printed[0].shows("Original"));
    }
}

TEST_P(DocumentPrinting, TheOutsideProgramGetsItsArgumentsAndIsWaitedFor) {
    settings("INVOICE_PRINTER=Invoices\nOUTSIDE_REPORT_PROGRAM=bin/outside_rep\n");
    struct Started {
        QString program;
        QStringList arguments;
    };
    std::vector<Started> started;
    int waits = 0;
    OutsideReportState& s = Outside_Report_State();
    s.start = [&](const QString& program, const QStringList& arguments) {
        started.push_back({program, arguments});
        return qint64(4242);
    };
    int printedAfter = 3; // seconds the outside program takes; 0: never
    s.waitOneSecond = [&] {
        clock->advanceMSecs(1000);
        if (++waits == printedAfter)
            exec("update XQ_INVOICES set INV_STATUS = 11 where INV_TYPE = 1");
    };
    s.Outside_Rep_Switch = true;
    s.Outside_Rep_Arg_1 = "-db";
    Print_Invoice(1, 1, 100, 2, 1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0].program.endsWith("bin/outside_rep"));
    EXPECT_EQ(started[0].arguments, QStringList({"-db", "FormRepZQInvoice", "1", "100", "1", "2", "0", "true",
                                                 "false", "Invoices"}));
    EXPECT_EQ(waits, 3);
    EXPECT_TRUE(printed.empty());
    const QString log = readLog();
    EXPECT_TRUE(log.contains("--> outside_rep, -db  FormRepZQInvoice 1 100 1 2 0 true false Invoices"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Elapsed : 3"));

    // Never printed: 30 seconds, then the invoice is named in the error log.
    exec("update XQ_INVOICES set INV_STATUS = 1");
    waits = 0;
    printedAfter = 0;
    Print_Invoice(1, 1, 100, 0, 0);
    EXPECT_EQ(waits, 30);
    EXPECT_TRUE(
        readErrorLog().contains("Invoice was not printed : 1, exeParams: -db  FormRepZQInvoice 1 100 1 1 0 "
                                "false false Invoices"))
        << readErrorLog().toStdString();
    EXPECT_TRUE(readErrorLog().contains("230529"));

    // The program cannot start.
    s.start = [](const QString&, const QStringList&) { return qint64(0); };
    Print_Invoice(1, 1, 100, 0, 0);
    EXPECT_TRUE(readErrorLog().contains("ShellExecute Error: 0, exeParams:"));
    EXPECT_TRUE(readErrorLog().contains("230306"));
}

TEST_P(DocumentPrinting, DigitalInvoicesGoOutByTheirTablesForm) {
    QStringList arguments;
    auto arm = [&] {
        OutsideReportState& s = Outside_Report_State();
        s.start = [&](const QString&, const QStringList& a) {
            arguments = a;
            exec("update XQ_INVOICES set INV_STATUS = 11 where INV_TYPE = 1");
            return qint64(1);
        };
        s.waitOneSecond = [&] { clock->advanceMSecs(1000); };
        s.Digital_Inv_Pardell_T = true;
    };
    arm();
    // A digital customer: the flag and a contact in position 50.
    exec("update XQ_SUP_CUS set CST_DIGITAL_INVOICE = 'T'");
    Insert_Row("XQ_CONTACT_PERSONS",
               {"CNP_CUST_CODE", "CNP_SITE_CODE", "CNP_QUOTE_ID", "CNP_CODE", "CNP_POSITION"},
               {501, 0, 0, 1, 50});
    Print_Invoice(1, 1, 100, 0, 0);
    // Mode 0: the customer's copies + 1.
    EXPECT_EQ(arguments,
              QStringList({"FormRepZQInvoiceZoravTPardell", "1", "100", "1", "3", "0", "false", "true"}));
    EXPECT_TRUE(printed.empty());
    // Another base table: said and logged, nothing printed.
    arguments.clear();
    exec("update XQ_INVOICES set INV_STATUS = 1");
    Put_Value_Line(103, 0, "Standard print-out", {{"BASE_TABLE", 60030}, {"BASE_TABLE1", 0}});
    settings({});
    arm();
    Print_Invoice(1, 1, 100, 0, 0);
    EXPECT_TRUE(arguments.isEmpty());
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_EQ(sink->messages[0], "Error in digital invoice printing, the table is 60030");
    EXPECT_TRUE(
        readErrorLog().contains("Error in digital invoice printing,  1 100 1 : TheInvoiceTableId = 60030"));
}

// A built invoice is printed by the installed invoice printing, not only logged as not available.
TEST_P(DocumentPrinting, ABuiltInvoiceReachesTheInstalledPrinting) {
    settings("INVOICE_PRINTER=Invoices\n");
    Install_Billing_Printers();
    exec("update XQ_SUP_CUS set NUMBER_OF_COPIES = 0");
    sink->willAnswer(MessageSink::No);
    Print_Built_Invoice({1, 1, 100});
    Set_Invoice_Printer(nullptr);
    Set_Receipt_Printer(nullptr);
    EXPECT_EQ(sheets(), QStringList({"print Invoices x1 Original"}));
    EXPECT_EQ(invoiceStatus(1), 11);
}

} // namespace document_printing_test
