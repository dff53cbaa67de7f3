// Invoice numbers: the counter of the type, the numbering branch, the internal offset, and numbers an
// import already used.

#include "billing/rows/invoice_numbering.h"
#include "core/records/counters.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace invoice_numbering_test {

class InvoiceNumbering : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Types without a row of their own, whatever the installation ships.
        exec("delete from XQVALUES where TABLEID = 109 and LINEID in (1, 11, 12, 19)");
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_IS_COMPANY", "B_P_COMPANY_CODE"}, {1, "T", 1});
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_IS_COMPANY", "B_P_COMPANY_CODE"}, {11, "F", 1});
        Put_Value_Line(kInvoiceTypesTable, 2, "Invoice", {{"COUNTER", 0}, {"USE_COMPANY_AS_BRANCH", false}});
        Put_Value_Line(kInvoiceTypesTable, 3, "Debit/Credit",
                       {{"COUNTER", 150}, {"USE_COMPANY_AS_BRANCH", true}});
    }
    void useIniOffset() { writeDefinition(definitionLines(), "INTERNAL_INV_OFFSET=5000\n"); }
};
SOVRANE_DB_TEST(InvoiceNumbering);

TEST_P(InvoiceNumbering, TheTypeAndTheOriginChooseCounterBranchAndOffset) {
    struct Case {
        int type;
        InvoiceOrigin origin;
        int counterType, branch;
        qint64 number;
    } cases[] = {
        {2, InvoiceOrigin::Production, 102, 11, 1}, // COUNTER 0
        {2, InvoiceOrigin::Production, 102, 11, 2},
        {1, InvoiceOrigin::Periodic, 101, 11, 1},             // no row
        {12, InvoiceOrigin::Production, 112, 11, 1000000001}, // internal, offset not set
        {11, InvoiceOrigin::Periodic, 111, 11, 1000000001},
        {19, InvoiceOrigin::Cancel, 119, 11, 1},   // the cancel adds no offset
        {3, InvoiceOrigin::Production, 150, 1, 1}, // keyed under the plant's company
        {3, InvoiceOrigin::Storno, 103, 11, 1},
        {13, InvoiceOrigin::Installment, 103, 11, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 100 + c.counterType);
        const InvoiceNumber n = Next_Invoice_Number(c.type, 11, c.origin);
        EXPECT_EQ(n.counterType, c.counterType);
        EXPECT_EQ(n.branch, c.branch);
        EXPECT_EQ(n.number, c.number);
    }
    // Types without a row of their own are reported by the value reader.
    EXPECT_FALSE(sink->messages.isEmpty());
}

// Branch 0 is no branch: no balance counts a document numbered under it and no screen finds it.
TEST_P(InvoiceNumbering, NoDocumentIsNumberedUnderBranch0) {
    for (const InvoiceOrigin origin :
         {InvoiceOrigin::Production, InvoiceOrigin::Periodic, InvoiceOrigin::Cancel, InvoiceOrigin::Storno})
        EXPECT_THROW(Next_Invoice_Number(2, 0, origin), std::runtime_error);
    EXPECT_THROW(Next_Receipt_Number(0), std::runtime_error);
    // No counter of branch 0 was even made.
    EXPECT_EQ(Get_Counter(0, 102), -1);
    EXPECT_EQ(Get_Counter(0, CounterType::Receipts), -1);
    // A type numbered under its company takes the company's number: branch 0 is still refused.
    EXPECT_THROW(Next_Invoice_Number(3, 0, InvoiceOrigin::Production), std::runtime_error);
}

TEST_P(InvoiceNumbering, AnOffsetSetInTheIniIsUsed) {
    useIniOffset();
    EXPECT_EQ(Next_Invoice_Number(12, 11, InvoiceOrigin::Production).number, 5001);
}

TEST_P(InvoiceNumbering, ANumberAnImportUsedMovesTheCounterPastTheHighest) {
    for (int number : {1, 4, 9})
        Insert_Row("XQ_INVOICES", {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO"}, {2, 11, number});
    const InvoiceNumber n = Next_Invoice_Number(2, 11, InvoiceOrigin::Production);
    EXPECT_EQ(n.number, 10);
    EXPECT_EQ(Get_Counter(11, 102), 10);
    // Other branches and types keep their own counters.
    EXPECT_EQ(Next_Invoice_Number(2, 12, InvoiceOrigin::Production).number, 1);
}

} // namespace invoice_numbering_test
