// The invoice and receipt writers: every column written where its reader reads it, one transaction
// per document (a failure at any step leaves no row and an advanced counter), the keys and line numbers
// taken from the header, the texts kept only when they say something, and the requests owed to
// other branches.

#include "billing/invoices/settlement.h"
#include "billing/rows/invoice_codes.h"
#include "billing/rows/invoice_numbering.h"
#include "billing/rows/invoice_rows.h"
#include "billing/rows/receipt_rows.h"
#include "core/db/db_statements.h"
#include "core/db/typed_row_writes.h"
#include "core/money/tax_object.h"
#include "core/records/counters.h"
#include "testsupport/db_test.h"
#include "testsupport/typed_row_check.h"
#include "testsupport/value_lines.h"

#include <stdexcept>

namespace document_rows_test {

// Runs the invoice and receipt writers against a test database and checks the rows through the
// typed readers and by plain SQL counts. The fixture seeds three branches and builds documents
// with values the writer must replace, cut or drop. A test draws a number from the branch's
// counter, builds the document around it, writes it and reads it back by key. The failure tests
// make the database refuse inserts for that one number. The rest covers the change log, receipt
// numbering and requests queued for other branches.
class DocumentRows : public DbTest {
protected:
    // Branch 1 is a company, with 11 and 12 under its code. The last test relies on this: for a
    // receipt of branch 11, an invoice of branch 1 owes no request, while one of branch 12 does.
    void SetUp() override {
        DbTest::SetUp();
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_IS_COMPANY", "B_P_COMPANY_CODE"}, {1, "T", 1});
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_IS_COMPANY", "B_P_COMPANY_CODE"}, {11, "F", 1});
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_IS_COMPANY", "B_P_COMPANY_CODE"}, {12, "F", 1});
    }

    // An empty condition counts the whole table. The condition goes into the SQL as written, so a
    // text value must bring its own quotes.
    int count(const QString& table, const QString& where = {}) {
        return scalar(QStringLiteral("select count(*) from ") + table +
                      (where.isEmpty() ? QString() : QStringLiteral(" where ") + where))
            .toInt();
    }

    // Every row the invoice could have left, in any of its tables.
    int invoiceRows(const InvoiceKey& k) {
        // The key columns are named differently in each table, so an entry holds the table, then
        // its type, branch and number columns in that order. A table the invoice writer starts to
        // fill needs an entry here, or rows left in it after a failure go unnoticed.
        const char* tables[][4] = {
            {"XQ_INVOICES", "INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO"},
            {"XQ_INVOICES_LINES", "INVL_TYPE", "INVL_BRANCH", "INVL_INVOICE_NO"},
            {"XQ_INVOICE_LINE_DESC", "INVLD_TYPE", "INVLD_BRANCH", "INVLD_INVOICE_NO"},
            {"XQ_INVOICES_TAX", "INVTX_TYPE", "INVTX_BRANCH", "INVTX_INVOICE_NO"},
        };
        int rows = 0;
        for (const auto& t : tables)
            rows += count(t[0], QString("%1 = %2 and %3 = %4 and %5 = %6")
                                    .arg(t[1])
                                    .arg(k.type)
                                    .arg(t[2])
                                    .arg(k.branch)
                                    .arg(t[3])
                                    .arg(k.number));
        return rows;
    }

    // An invoice of two lines, the first bearing an item tax, with a remark and a text on line 2.
    InvoiceDocument invoice(int type, const InvoiceNumber& number) {
        InvoiceDocument doc;
        doc.header = New_Invoice_Header(type, number);
        doc.header.account = 15;
        doc.header.invoiceTotal = 1170;
        for (const char* item : {"B30", "PUMP"}) {
            InvoiceLineRow line;
            line.lineNo = 99; // the writer numbers the lines
            line.item = QString::fromLatin1(item);
            line.quantity = 10;
            line.price = line.listPrice = 50;
            line.totalPrice = 500;
            doc.lines << line;
        }
        // The leading zeros leave the key to the writer; the fourth value is the line number, 0
        // for the invoice as a whole. The texts try one rule each: 100 characters against a limit
        // of 80, blanks alone, and a remark without a description.
        doc.texts << InvoiceTextRow{0, 0, 0, 0, QString(100, QLatin1Char('r')), {}}
                  << InvoiceTextRow{0, 0, 0, 1, QStringLiteral("  "), QString()}
                  << InvoiceTextRow{0, 0, 0, 2, QString(), QStringLiteral("pumped at night")};
        return doc;
    }

    // A tax object holding the two lines' records and one item tax (code 5) on line 1.
    static void holdItemTax(ttax_object& tax) {
        TTax_record_for_line base1, base2, item;
        base1.tx_line_num = 1;
        base2.tx_line_num = 2;
        item.tx_line_num = 1;
        item.Tx_tax_code = 5;
        item.Tx_tax_amount = 12.5;
        item.tx_calc_percentage = 2.5;
        item.tx_Printed_percentage = 2.5;
        tax.Tax_Records_for_lines = {base1, item, base2};
    }

    ReceiptDocument receipt(int number) {
        ReceiptDocument doc;
        doc.header = New_Receipt_Header(11, number);
        doc.header.account = 15;
        doc.header.refType = ReceiptReference::Entered;
        doc.header.amount = 100;
        for (double amount : {60.0, 40.0}) {
            ReceiptLineRow line;
            line.type = 11; // the writer writes receipt lines
            line.paymentType = 1;
            line.amount = amount;
            line.collected = QStringLiteral("F");
            doc.lines << line;
        }
        // Allocates 99.6 of the 100 to invoice 7, leaving 0.4, which is under the 0.5 tolerance.
        // No receipt key is filled in, because the writer supplies it.
        doc.allocations << AllocationRow{2, 11, 7, 0, 0, 0, 99.6};
        doc.remark = QString(90, QLatin1Char('m'));
        return doc;
    }
};
SOVRANE_DB_TEST(DocumentRows);

// Writes a row of distinct values, reads it, deletes it and writes what was read through the shape:
// every column must come back as it was.
template <class Row> void expectWrittenAsRead(const RowShape<Row>& shape) {
    SCOPED_TRACE(shape.table().toStdString());
    // Distinct values make two swapped columns show as a mismatch. This row goes in without the
    // shape, so the reader is checked by itself first; otherwise a reader and a writer with the
    // same swap would agree with each other.
    const SqlRow values = Distinct_Row_Values(shape.table(), 3);
    Insert_Sql_Row(shape.table(), values);
    QVariantList key;
    for (const QString& c : shape.keyColumns())
        key << Row_Value(values, c);
    const std::vector<Row> read = shape.readRows({key});
    // A failed ASSERT leaves only this function, which must therefore return void; the caller
    // still goes on to the next shape.
    ASSERT_EQ(read.size(), 1u);
    Expect_Row_Columns(shape, read[0], values);
    // Frees the key for the second insert and keeps the second read from finding the first row.
    Exec_Sql(QStringLiteral("delete from ") + shape.table());
    Insert_Typed_Row(shape, read[0]);
    const std::vector<Row> again = shape.readRows({key});
    ASSERT_EQ(again.size(), 1u);
    Expect_Row_Columns(shape, again[0], values);
}

TEST_P(DocumentRows, EveryColumnIsWrittenWhereItIsRead) {
    expectWrittenAsRead(Invoice_Row_Shape());
    expectWrittenAsRead(Invoice_Line_Row_Shape());
    expectWrittenAsRead(Invoice_Text_Row_Shape());
    expectWrittenAsRead(Invoice_Change_Row_Shape());
    expectWrittenAsRead(Receipt_Row_Shape());
    expectWrittenAsRead(Receipt_Line_Row_Shape());
    expectWrittenAsRead(Allocation_Row_Shape());
}

// The fixture gives the lines and texts no key of their own, so finding them under type 2, branch
// 11 and the drawn number shows that the writer copied the header's key to them.
TEST_P(DocumentRows, AnInvoiceIsWrittenUnderItsHeadersKeyWithItsTexts) {
    const InvoiceNumber n = Next_Invoice_Number(2, 11, InvoiceOrigin::Production);
    InvoiceDocument doc = invoice(2, n);
    ttax_object tax;
    holdItemTax(tax);
    Write_Invoice(doc, &tax);

    const InvoiceKey k{2, 11, int(n.number)};
    const std::optional<InvoiceRow> header = Read_Invoice(k);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->account, 15);
    EXPECT_DOUBLE_EQ(header->invoiceTotal, 1170);
    // The plant test below expects -1 here, once PLANT=11 is defined.
    EXPECT_EQ(header->accountingLink, 0);

    const QList<InvoiceLineRow> lines = Read_Invoice_Lines(k);
    ASSERT_EQ(lines.size(), 2);
    // Both lines came in as number 99 and are stored as 1 and 2, in list order.
    EXPECT_EQ(lines[0].lineNo, 1);
    EXPECT_EQ(lines[0].item, "B30");
    EXPECT_EQ(lines[1].lineNo, 2);
    EXPECT_EQ(lines[1].item, "PUMP");

    // The remark cut to 80, the blank text of line 1 left out, line 2's remark kept.
    const QList<InvoiceTextRow> texts = Read_Invoice_Texts(k);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0].lineNo, 0);
    EXPECT_EQ(texts[0].description, QString(80, QLatin1Char('r')));
    EXPECT_EQ(texts[1].lineNo, 2);
    EXPECT_EQ(texts[1].remark, "pumped at night");

    EXPECT_EQ(count("XQ_INVOICES_TAX", QString("INVTX_INVOICE_NO = %1 and INVTX_LINE_NO = 1 and "
                                               "INVTX_TAX_CODE = 5 and INVTX_BRANCH = 11")
                                           .arg(n.number)),
              1);
}

// The first number of type 12 is 1000000001, while the counter for type 2 stands at 1 after its
// first draw. The tax object does hold an item tax, so an empty tax table means the writer skipped
// it, not that there was nothing to write.
TEST_P(DocumentRows, AnInternalInvoiceWritesNoItemTaxes) {
    const InvoiceNumber n = Next_Invoice_Number(12, 11, InvoiceOrigin::Production);
    EXPECT_EQ(n.number, 1000000001);
    InvoiceDocument doc = invoice(12, n);
    doc.header.taxCode = -1;
    ttax_object tax;
    holdItemTax(tax);
    Write_Invoice(doc, &tax);
    EXPECT_EQ(count("XQ_INVOICES", "INV_TYPE = 12 and INVOICE_NO = 1000000001 and INV_TAX_CODE = -1"), 1);
    EXPECT_EQ(count("XQ_INVOICES_TAX"), 0);
}

TEST_P(DocumentRows, APlantStationMarksANewInvoiceForTheHeadOffice) {
    // The definition must be in place before the document is built and written. The null tax
    // object below also shows that an invoice can be written without one.
    writeDefinition(definitionLines(), "[CONCRETE]\nPLANT=11\n");
    InvoiceDocument doc = invoice(2, Next_Invoice_Number(2, 11, InvoiceOrigin::Production));
    Write_Invoice(doc, nullptr);
    EXPECT_EQ(Read_Invoice(doc.header.key())->accountingLink, -1);
}

TEST_P(DocumentRows, AnInvoiceThatFailsAnywhereLeavesNoRowAndItsNumberUsedUp) {
    struct Case {
        const char* what;
        const char* refusedInsert; // a table whose inserts of this invoice fail, or none
        const char* numberColumn;
        bool stepThrows; // the caller's own step in the transaction fails
    } cases[] = {
        {"lines", "XQ_INVOICES_LINES", "INVL_INVOICE_NO", false},
        {"texts", "XQ_INVOICE_LINE_DESC", "INVLD_INVOICE_NO", false},
        {"item taxes", "XQ_INVOICES_TAX", "INVTX_INVOICE_NO", false},
        {"the caller's step", nullptr, nullptr, true},
    };
    int drawn = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const InvoiceNumber n = Next_Invoice_Number(2, 11, InvoiceOrigin::Production);
        ++drawn;
        // The refusal is tied to this invoice's number, so it does not disturb the later cases,
        // which draw higher ones.
        if (c.refusedInsert)
            refuseWrites("insert", c.refusedInsert, QString("new.%1 = %2").arg(c.numberColumn).arg(n.number));
        InvoiceDocument doc = invoice(2, n);
        ttax_object tax;
        holdItemTax(tax);
        // The last argument is the caller's step inside the writer's transaction. It does nothing
        // in the first three cases, where the refused insert has to raise the exception; in the
        // fourth its own exception has to undo the invoice.
        EXPECT_ANY_THROW(Write_Invoice(doc, &tax, [&] {
            if (c.stepThrows)
                throw std::runtime_error("docket taken meanwhile");
        }));
        EXPECT_EQ(invoiceRows(doc.header.key()), 0);
        // The counter stays past the number; the tax lines wait for another try.
        EXPECT_EQ(Get_Counter(11, 102), drawn);
        EXPECT_EQ(tax.Tax_Records_for_lines.size(), 3u);
    }
    EXPECT_EQ(count("XQ_INVOICES"), 0);
}

TEST_P(DocumentRows, AChangeOfCollectionModeIsLogged) {
    // The values start with the invoice key 2, 11, 7, then the old mode 13 and the new mode 10;
    // the last one is the moment of the change.
    Insert_Invoice_Change({2, 11, 7, 13, 10, DateTime(46000), DateTime(46030), 0, DateTime(46001.5)});
    EXPECT_EQ(
        count("XQ_INV_CHANGE", "INC_INV_NUMBER = 7 and INC_OLD_PAY_TYPE = 13 and INC_NEW_PAY_TYPE = 10"), 1);
    // Two more changes of the invoice in that same moment: each keeps its row, in the order made.
    Insert_Invoice_Change({2, 11, 7, 10, 12, DateTime(46030), DateTime(46040), 0, DateTime(46001.5)});
    Insert_Invoice_Change({2, 11, 7, 12, 13, DateTime(46040), DateTime(46050), 0, DateTime(46001.5)});
    // Sorting by time alone gives a dependable order only when the stored times differ, so
    // expecting 10, 12, 13 also requires the three changes made at 46001.5 to be stored at
    // separate times.
    auto q =
        Open_Sql("select INC_NEW_PAY_TYPE from XQ_INV_CHANGE where INC_INV_NUMBER = 7 order by INC_DATETIME");
    QList<int> order;
    for (; !q->Eof(); q->Next())
        order << int(q->Fields(0).AsInteger());
    EXPECT_EQ(order, (QList<int>{10, 12, 13}));
}

TEST_P(DocumentRows, AReceiptIsWrittenUnderItsHeadersKeyAndSettledInItsTransaction) {
    // The total equals the 99.6 that the receipt allocates, so the invoice is paid in full and its
    // status can move from 10 to 20.
    Insert_Row("XQ_INVOICES", {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INVOICE_TOTAL", "INV_STATUS"},
               {2, 11, 7, 99.6, 10});
    const int number = Next_Receipt_Number(11);
    ReceiptDocument doc = receipt(number);
    // The step settles the invoice and the receipt in the same transaction as the receipt's rows.
    // It refers to the receipt by number, so the writer must have inserted those rows before
    // calling it.
    Write_Receipt(doc, [&] {
        Update_Invoice_Paid(2, 11, 7, false);
        Update_Receipt_Links(1, 11, number, false, false, false);
    });

    const ReceiptKey k{1, 11, number};
    const std::optional<ReceiptRow> header = Read_Receipt(k);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->status, 2);
    // The whole 100 counts as covered, although only 99.6 is allocated.
    EXPECT_DOUBLE_EQ(header->covered, 100);
    const QList<ReceiptLineRow> lines = Read_Receipt_Lines(k);
    ASSERT_EQ(lines.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // The lines came in with type 11 and must end up with the receipt's own type, 1.
        EXPECT_EQ(lines[i].type, 1);
        EXPECT_EQ(lines[i].lineNo, i + 1);
        EXPECT_EQ(lines[i].branch, 11);
        EXPECT_EQ(lines[i].number, number);
    }
    const QList<AllocationRow> allocations = Read_Receipt_Allocations(k);
    ASSERT_EQ(allocations.size(), 1); // covered within 0.5: no remainder row
    EXPECT_EQ(allocations[0].invNumber, 7);
    EXPECT_EQ(Read_Receipt_Remark(k), QString(80, QLatin1Char('m')));
    // The remark shares a table with the invoices' texts; type -1 keeps it apart from them, as
    // they carry types such as 2 or 12.
    EXPECT_EQ(count("XQ_INVOICE_LINE_DESC", QString("INVLD_TYPE = -1 and INVLD_BRANCH = 11 and "
                                                    "INVLD_INVOICE_NO = %1 and INVLD_LINE_NO = 0")
                                                .arg(number)),
              1);
    EXPECT_EQ(scalar("select INV_STATUS from XQ_INVOICES where INVOICE_NO = 7").toInt(), 20);
}

TEST_P(DocumentRows, AReceiptThatFailsAnywhereLeavesNoRow) {
    const struct {
        const char* table;
        const char* numberColumn;
    } refused[] = {
        {"XQ_RCT_LINE_CASHTRN", "RCTL_NO"},
        {"XQ_INV_RCT_LINK", "LNK_RCT_NO"},
        {"XQ_INVOICE_LINE_DESC", "INVLD_INVOICE_NO"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.table);
        const int number = Next_Receipt_Number(11);
        refuseWrites("insert", r.table, QString("new.%1 = %2").arg(r.numberColumn).arg(number));
        ReceiptDocument doc = receipt(number);
        EXPECT_ANY_THROW(Write_Receipt(doc));
        // Whole tables are counted in each round, so a row left by an earlier round would show as
        // well.
        EXPECT_EQ(count("XQ_RECEIPTS") + count("XQ_RCT_LINE_CASHTRN") + count("XQ_INV_RCT_LINK") +
                      count("XQ_INVOICE_LINE_DESC"),
                  0);
    }
    // Three failed receipts still leave the counter at 3: the rollback does not give a drawn
    // number back.
    EXPECT_EQ(Get_Counter(11, CounterType::Receipts), 3);
}

TEST_P(DocumentRows, AReceiptNumberAnImportUsedMovesTheCounterPastTheHighest) {
    // These rows bypass the counter. The next number is 9 + 1 = 10 and not the gap at 2 or 5, and
    // branch 12, which has no receipts, still starts at 1.
    for (int number : {1, 4, 9})
        Insert_Row("XQ_RECEIPTS", {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO"}, {1, 11, number});
    EXPECT_EQ(Next_Receipt_Number(11), 10);
    EXPECT_EQ(Get_Counter(11, CounterType::Receipts), 10);
    EXPECT_EQ(Next_Receipt_Number(12), 1);
}

TEST_P(DocumentRows, AnotherBranchIsAskedToRecalculateWhatChangedHere) {
    // Each call takes a branch and a document key of type, branch and number. An allocation owes a
    // request when the key's branch is neither the given branch nor its company, and the request
    // goes to the key's branch: 11 with {2, 12, 7} asks station 12.
    struct Case {
        const char* what;
        std::function<bool()> queue;
        int station, opCode; // 0: nobody asked
    } cases[] = {
        {"allocation to an invoice of the receipt's branch",
         [] {
             return Queue_Allocation_Request(11, {2, 11, 7});
         },
         0, 0},
        {"allocation to an invoice of the receipt branch's company",
         [] {
             return Queue_Allocation_Request(11, {2, 1, 7});
         },
         0, 0},
        {"allocation to an invoice of another branch",
         [] {
             return Queue_Allocation_Request(11, {2, 12, 7});
         },
         12, 203},
        {"deposit of the receipt's branch",
         [] {
             return Queue_Deposit_Line_Request(11, {1, 11, 5});
         },
         0, 0},
        {"deposit of another branch",
         [] {
             return Queue_Deposit_Line_Request(12, {1, 11, 5});
         },
         11, 201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty queue at the start lets the plain count show what this one call added.
        Exec_Sql("delete from XQ_COMM_REQ");
        EXPECT_EQ(c.queue(), c.station != 0);
        EXPECT_EQ(count("XQ_COMM_REQ"), c.station != 0 ? 1 : 0);
        // The marker %1 occurs twice, so the station is checked both in CRQ_STATION and, as text,
        // in CRQ_PARAM2.
        if (c.station != 0)
            EXPECT_EQ(
                count("XQ_COMM_REQ", QString("CRQ_STATION = %1 and CRQ_OP_CODE = %2 and CRQ_PARAM2 = '%1'")
                                         .arg(c.station)
                                         .arg(c.opCode)),
                1);
    }
}

} // namespace document_rows_test
