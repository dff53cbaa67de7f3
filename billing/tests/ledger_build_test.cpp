// Building the general-ledger lines of a transaction: golden rows for the grouping rules of invoices,
// receipts and deposits, the accounts each line is booked to, and what a build reports.

#include "billing/accounting/ledger_build.h"
#include "billing/tests/accounting_fixture.h"

namespace ledger_build_test {

// Builds the ledger lines of one transaction from seeded invoices, receipts and deposits and
// compares them, rendered one row per string, with golden texts. A case first arranges rows and
// settings, then calls build(), which rebuilds the transaction and reads the stored lines back.
// Where only the tax rows matter, the reading is narrowed to them by the number 100. Messages land
// in a shared sink, which some cases expect to be empty and others compare with a report.
class LedgerBuild : public AccountingTest {
protected:
    // An external invoice of 110.00 after a discount of 10.00, with tax 18.70: a concrete line at
    // plant 3 and a pump line that only the "@" row of station 0 covers.
    void externalInvoice(int number = 1001, DateTime date = Day(2026, 12, 10)) {
        // The total has to agree with its parts for the invoice to balance: 100 + 20 - 10 = 110,
        // plus 18.70 tax is 128.70. The golden rows depend on these exact numbers.
        invoice(1, number, 500, date, 18.70, 10, 128.70,
                {{"B30", Plant, 3, 100, 0}, {"PUMP", Plant, 2, 20, 0}});
    }
    // A refused build only records a failure here and the stored lines are still returned, so a
    // case that expects a refusal calls Build_Ledger_Lines itself.
    QStringList build() {
        EXPECT_TRUE(Build_Ledger_Lines(Company, Trn));
        return Ledger_Texts(Trn);
    }
};
SOVRANE_DB_TEST(LedgerBuild);

TEST_P(LedgerBuild, AnExternalInvoiceWithEverySplitZeroBalancesLinePerLine) {
    externalInvoice();
    // One debit of 128.70 faces four credits: 18.70 tax, -10.00 discount, 100.00 and 20.00, which
    // add up to the same 128.70. The discount stays on the credit side with a minus sign. Header
    // amounts are L0, while the invoice lines keep their numbers 1 and 2.
    EXPECT_EQ(
        build(),
        Sorted(
            {"L0 T1 A500 O7000 128.70 C0 LC128.70 Q0.00 R101/11/1001 X0/0/0 D20261210 V20270110 Customer A",
             "L0 T-1 A2210 O7000 18.70 C0 LC18.70 Q0.00 R100/11/1001 X0/0/0 D20261210 V20270110 "
             "ZQ-Invoice-VAT",
             "L0 T-1 A4900 O7000 -10.00 C0 LC-10.00 Q0.00 R101/11/1001 X0/0/0 D20261210 V20270110 "
             "ZQ-Invoice-Discount",
             "L1 T-1 A4000 O7000 100.00 C0 LC100.00 Q3.00 R101/11/1001 X0/0/0 D20261210 V20270110 "
             "ZQ-Invoice-Credit",
             "L2 T-1 A4020 O7000 20.00 C0 LC20.00 Q2.00 R101/11/1001 X0/0/0 D20261210 V20270110 "
             "ZQ-Invoice-Credit"}));
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
}

TEST_P(LedgerBuild, MonthlyTaxSumsEveryInvoiceOfTheMonthAtItsLastDay) {
    // With this setting the tax rows, reference type 100, are gathered per month; without it, as
    // in the case above, the invoice keeps its own R100/11/1001 row.
    settings(100, 1, 0);
    externalInvoice(1001, Day(2026, 12, 10));
    externalInvoice(1002, Day(2026, 12, 20));
    EXPECT_EQ(Ledger_Texts(Trn, 100), QStringList());
    build();
    // Two invoices of 18.70 give one row of 37.40. Line number and reference number are both the
    // month's last day, 20261231, instead of an invoice number.
    EXPECT_EQ(
        Ledger_Texts(Trn, 100),
        QStringList{
            "L20261231 T-1 A2210 O7000 37.40 C0 LC37.40 Q0.00 R100/0/20261231 X0/0/0 D20261231T23:59:59 "
            "V20270110 ZQ-Invoice-VAT"});
}

TEST_P(LedgerBuild, TheTaxPeriodOffsetSetsTheValueDateOfTaxLines) {
    struct Case {
        const char* offset;
        const char* valueDate;
    };
    // A positive offset counts from the month's end: 31 December plus 15 days is 15 January, at
    // 23:59:59. The -3 lands three days after the 10 January that the invoice's rows otherwise
    // carry, on the 13th and without a time.
    for (const Case c : {Case{"15", "V20270115T23:59:59"}, Case{"-3", "V20270113"}}) {
        SCOPED_TRACE(c.offset);
        setIni(QByteArray("[ACCOUNTING]\nVAT_PERIOD_OFFSET=") + c.offset + "\n");
        // Both passes insert invoice 1001, so the previous one has to go first, with its lines.
        exec("delete from XQ_INVOICES");
        exec("delete from XQ_INVOICES_LINES");
        externalInvoice();
        build();
        const QStringList tax = Ledger_Texts(Trn, 100);
        ASSERT_EQ(tax.size(), 1);
        EXPECT_TRUE(tax[0].contains(QLatin1String(c.valueDate))) << tax[0].toStdString();
    }
}

TEST_P(LedgerBuild, AnUnbalancedInvoiceIsReportedOnlyWhenTheDebugModeIsZero) {
    struct Case {
        const char* ini;
        QStringList messages;
    };
    // A missing debug mode is off (-1), as everywhere else.
    const Case cases[] = {
        {"[GENERAL]\nDebug_Mode=0\n", {"UnBalanced Inv : 1001 Credit :128.70 Debit :130.00"}},
        {"", {}},
        {"[GENERAL]\nDebug_Mode=-1\n", {}},
        {"[GENERAL]\nDebug_Mode=3\n", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        setIni(c.ini);
        // The sink collects across passes; without clearing it the message of the first mode would
        // show up under the next.
        sink->messages.clear();
        exec("delete from XQ_INVOICES");
        exec("delete from XQ_INVOICES_LINES");
        // The parts still come to 128.70 but the header says 130, so the debit is 1.30 higher than
        // the credits.
        invoice(1, 1001, 500, Day(2026, 12, 10), 18.70, 10, 130,
                {{"B30", Plant, 3, 100, 0}, {"PUMP", Plant, 2, 20, 0}});
        build();
        EXPECT_EQ(sink->messages, c.messages);
        EXPECT_EQ(Ledger_Texts(Trn).size(), 5) << "its lines stay written";
    }
}

TEST_P(LedgerBuild, AnInvoiceOfTypeTenWritesItsCreditLinesOnly) {
    invoice(10, 1003, 500, Day(2026, 12, 10), 0, 0, 100, {{"B30", Plant, 3, 100, 0}});
    EXPECT_EQ(
        build(),
        QStringList{"L1 T-1 A4300 O7000 100.00 C0 LC100.00 Q3.00 R110/11/1003 X0/0/0 D20261210 V20270110 "
                    "ZQ-Internal-Invoice-Credit"});
}

TEST_P(LedgerBuild, AnInternalInvoiceDebitsEachLineToTheCustomerItemAccountOrTheCustomer) {
    struct Case {
        bool itemRow;
        const char* debit;
    };
    // Without a matching row the debit goes to the customer's own number, 16. With the row, whose
    // pattern B3? covers item B30, it goes to the row's debit account 1600.
    for (const Case c : {Case{false, "A16"}, Case{true, "A1600"}}) {
        SCOPED_TRACE(c.debit);
        exec("delete from XQ_SUP_CUS_ACC");
        if (c.itemRow) // the plant of the line stands in the company's place
            Insert_Row(
                "XQ_SUP_CUS_ACC",
                {"CSA_SUP_CUS_NO", "CSA_COMPANY", "CSA_ITEM_CODE", "CSA_DEB_ACCOUNT", "CSA_CRE_ACCOUNT"},
                {16, Plant, "B3?", 1600, 1601});
        exec("delete from XQ_INVOICES");
        exec("delete from XQ_INVOICES_LINES");
        invoice(12, 1004, 16, Day(2026, 12, 10), 0, 0, 95, {{"B30", Plant, 3, 100, 5}});
        EXPECT_EQ(
            build(),
            Sorted({QStringLiteral("L1 T1 %1 O7000 100.00 C0 LC100.00 Q0.00 R112/11/1004 X0/0/0 D20261210 "
                                   "V20270110 Plant Sixteen")
                        .arg(QLatin1String(c.debit)),
                    "L1 T-1 A4300 O7000 95.00 C0 LC95.00 Q3.00 R112/11/1004 X0/0/0 D20261210 V20270110 "
                    "ZQ-Internal-Invoice-Credit"}));
    }
}

TEST_P(LedgerBuild, AWalkinInvoiceWithoutItsAccountRowIsNotBuilt) {
    // build() still expects success here: the invoice adds no lines, but that does not make the
    // build fail.
    invoice(1, 1005, 901, Day(2026, 12, 10), 0, 0, 100, {{"B30", Plant, 3, 100, 0}}, true);
    EXPECT_EQ(build(), QStringList());
}

TEST_P(LedgerBuild, AReceiptWithoutCreditGroupingBooksEachPaymentTwoSided) {
    // The payments 50 and 78.70 add up to the receipt's 128.70. Each becomes one T0 row holding
    // both sides, the payment's account in A and customer 500 in O, so there is no separate
    // customer credit. The value date is the payment's own.
    receipt(77, Day(2026, 12, 15), 128.70);
    paymentLine(1, 77, 1, 1, "", 50, Day(2026, 12, 15), Day(2026, 12, 15));
    paymentLine(1, 77, 2, 2, "123456", 78.70, Day(2026, 12, 15), Day(2027, 2, 1));
    EXPECT_EQ(
        build(),
        Sorted({"L1 T0 A1000 O500 50.00 C0 LC50.00 Q0.00 R201/11/77 X0/0/0 D20261215 V20261215 Customer A",
                "L2 T0 A1010 O500 78.70 C0 LC78.70 Q0.00 R201/11/77 X0/0/0 D20261215 V20270201 Customer A"}));
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
}

TEST_P(LedgerBuild, AReceiptWithCreditGroupingCreditsTheCustomerAndReportsAnImbalance) {
    // Grouping splits the sides: the customer is credited with the receipt's 100.00 under number
    // 78, while the debit is referenced by the day, 20261215. Only 60 was paid, hence the report.
    settings(201, 1, 1);
    receipt(78, Day(2026, 12, 15), 100);
    paymentLine(1, 78, 1, 1, "", 60, Day(2026, 12, 15), Day(2026, 12, 15));
    EXPECT_EQ(
        build(),
        Sorted({"L0 T-1 A500 O7000 100.00 C0 LC100.00 Q0.00 R201/11/78 X0/0/0 D20261215 V20261215 Customer A",
                "L0 T1 A1000 O7000 60.00 C0 LC60.00 Q0.00 R201/11/20261215 X0/0/0 D20261215 V20261215 "
                "Customer A-Cash & Local currency"}));
    EXPECT_EQ(sink->messages, QStringList{"UnBalanced Rct : 78 Credit :100.00 Debit :60.00"});
}

TEST_P(LedgerBuild, ADepositLineDueOnItsDayIsGroupedPerDayAndGetsItsOwnCredit) {
    // The 78.70 falls due after the deposit and stays one two-sided row. The 50 is due on the
    // deposit's day, so it is split into a debit at L0 and a credit at L2, its payment line
    // number.
    deposit(5, Day(2026, 12, 16));
    paymentLine(11, 5, 1, 2, "123456", 78.70, Day(2026, 12, 16), Day(2027, 2, 1));
    paymentLine(11, 5, 2, 1, "", 50, Day(2026, 12, 16), Day(2026, 12, 16));
    EXPECT_EQ(
        build(),
        Sorted(
            {"L1 T0 A60001 O1010 78.70 C0 LC78.70 Q0.00 R301/11/5 X201/11/77 D20261216 V20270201 2-0-123456",
             "L0 T1 A60001 O7000 50.00 C0 LC50.00 Q0.00 R301/11/5 X0/0/0 D20261216 V20261216 Cash",
             "L2 T-1 A1000 O7000 50.00 C0 LC50.00 Q0.00 R301/11/5 X201/11/77 D20261216 V20261216 1-0-"}));
}

TEST_P(LedgerBuild, BuildingTwiceGivesTheSameLines) {
    externalInvoice();
    receipt(77, Day(2026, 12, 15), 128.70);
    paymentLine(1, 77, 1, 1, "", 128.70, Day(2026, 12, 15), Day(2026, 12, 15));
    const QStringList first = build();
    // Five rows of the invoice plus one two-sided payment row. The second build must replace them;
    // appended rows would make twelve.
    EXPECT_EQ(first.size(), 6);
    EXPECT_EQ(build(), first);
}

TEST_P(LedgerBuild, ATransactionTakenOverKeepsItsLines) {
    externalInvoice();
    build();
    const QStringList before = Ledger_Texts(Trn);
    Set_Acc_Tran_Reference(Company, Trn, 5, Day(2027, 1, 5));
    // With the invoice lines gone a rebuild would produce different rows, so equal texts
    // afterwards show that the stored ones were left alone.
    exec("delete from XQ_INVOICES_LINES");
    EXPECT_FALSE(Build_Ledger_Lines(Company, Trn));
    EXPECT_EQ(sink->messages, QStringList{"Tranzaction Is Allready Linked"});
    EXPECT_EQ(Ledger_Texts(Trn), before);
}

TEST_P(LedgerBuild, TheItemAccountsOfAStationAndItemAreSearchedOncePerBuild) {
    invoice(1, 1006, 500, Day(2026, 12, 10), 0, 0, 300,
            {{"B30", Plant, 1, 100, 0}, {"B30", Plant, 1, 100, 0}, {"B30", Plant, 1, 100, 0}});
    const LedgerBuildResult r = Rebuild_Ledger_Lines(Company, Trn);
    EXPECT_TRUE(r.built);
    // Searching again for each invoice line would make six: three lines times two stations.
    EXPECT_EQ(r.itemSearches, 2); // the plant's rows, then station 0's
}

} // namespace ledger_build_test
