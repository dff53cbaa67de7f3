// The value tables of invoicing as a fresh installation has them: invoice production, the periodic run,
// printing and receipt entry read their fields without a message.

#include "billing/rows/invoice_numbering.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace invoice_values_test {

class InvoiceValues : public DbTest {};
SOVRANE_DB_TEST(InvoiceValues);

TEST_P(InvoiceValues, AFreshDatabaseAnswersEveryFieldTheInvoiceCodesRead) {
    struct Case {
        int table, line;
        const char* field;
        char reader; // i integer, b boolean
        int expected;
    } cases[] = {
        // 131: a receipt can be keyed at once, in cash pooled until deposited or by a cheque.
        {109, 2, "COUNTER", 'i', 0},        {109, 2, "USE_COMPANY_AS_BRANCH", 'b', 0},
        {109, 19, "COUNTER", 'i', 0},       {112, 0, "PRINT_MODE", 'i', 0},
        {112, 1, "PRINT_MODE", 'i', 0},     {119, 0, "DOC_BREAK", 'b', 0},
        {119, 0, "SITE_BREAK", 'b', 0},     {119, 0, "ITEM_BREAK", 'i', 0},
        {119, 1, "SITE_BREAK", 'b', 1},     {119, 2, "DOC_BREAK", 'b', 1},
        {131, 1, "RCTL_PAY_STAT", 'i', 1},  {131, 1, "RCTL_DEP_STAT", 'i', 1},
        {131, 1, "ACCUMULATED", 'b', 1},    {131, 1, "INPUT_MAIN", 'b', 0},
        {131, 2, "RCTL_DEP_STAT", 'i', 2},  {131, 2, "ACCUMULATED", 'b', 0},
        {131, 2, "INPUT_MAIN", 'b', 1},     {131, 2, "INPUT_SEC", 'b', 1},
        {131, 2, "INPUT_DUE_DATE", 'b', 1}, {131, 2, "DUE_DATE_DEF_TYPE", 'i', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.table) + "/" + std::to_string(c.line) + " " + c.field);
        if (c.reader == 'i') {
            int v = -1;
            EXPECT_TRUE(Get_Val_Fld_Int(c.table, c.line, c.field, v));
            EXPECT_EQ(v, c.expected);
        } else {
            bool v = false;
            EXPECT_TRUE(Get_Val_Fld_Bool(c.table, c.line, c.field, v));
            EXPECT_EQ(v, c.expected != 0);
        }
    }
    // Every type invoice production, the periodic run and the cancel write is numbered by its own
    // counter without a word from the value reader.
    for (int type : {1, 2, 3, 9, 11, 12, 13, 19})
        EXPECT_EQ(Invoice_Type_Numbering(type).counterType, type + 100) << type;
    QString text;
    EXPECT_TRUE(Get_Val_Desc(111, 10, text));
    EXPECT_TRUE(Get_Val_Desc(132, 10, text));
    EXPECT_TRUE(Get_Val_Desc(131, 1, text));
    EXPECT_EQ(text, "Cash");
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

TEST_P(InvoiceValues, ThePaymentTablesAreDefinedWithTheFieldsTheirScreensRead) {
    // Their lines are the installation's own: a line written by the fields named must fit the layout.
    Put_Value_Line(31, 1, "Cheque",
                   {{"RCTL_PAY_STAT", 1},
                    {"RCTL_DEP_STAT", 2},
                    {"ACCUMULATED", false},
                    {"INPUT_MAIN", true},
                    {"INPUT_SEC", true},
                    {"INPUT_SUB", true},
                    {"MAIN_DESC", "Account"},
                    {"SEC_DESC", "Cheque"},
                    {"SUB_DESC", "Bank"},
                    {"SUBTABLE", 3102},
                    {"SPLIT_MAIN", true},
                    {"INPUT_DUE_DATE", true},
                    {"DUE_DATE_DEF_TYPE", 1},
                    {"DUE_DATE_OFFSET", 0},
                    {"MAX_DAYS_BACK", 30},
                    {"STORNO_ITEM", "STORNO"}});
    Put_Value_Line(131, 5, "Cheque", {{"RCTL_DEP_STAT", 2}, {"MAX_DAYS_BACK", 30}});
    Put_Value_Line(32, 4, "Main bank",
                   {{"COMPANY_CODE", 1}, {"ACCOUNTING_CODE", 60001}, {"STORNO_ITEM", "BSTORNO"}});
    Put_Value_Line(33, 1, "Direct debit", {{"Exp_Type", 1}, {"Payment_TYPE", 5}, {"Payment_Status", 1}});
    int i = 0;
    QString s;
    EXPECT_TRUE(Get_Val_Fld_Int(131, 5, "MAX_DAYS_BACK", i));
    EXPECT_EQ(i, 30);
    EXPECT_TRUE(Get_Val_Fld_Str(31, 1, "STORNO_ITEM", s));
    EXPECT_EQ(s.trimmed(), "STORNO");
    EXPECT_TRUE(Get_Val_Fld_Int(32, 4, "ACCOUNTING_CODE", i));
    EXPECT_EQ(i, 60001);
    EXPECT_TRUE(Get_Val_Fld_Int(33, 1, "Payment_TYPE", i));
    EXPECT_EQ(i, 5);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

} // namespace invoice_values_test
