/*
 * Builds one small, fixed set of accounting data that the derived test fixtures share, and turns
 * built ledger lines into text that can be compared. SetUp inserts the master rows, value lines,
 * cash accounts and transaction 900. A test then adds its own invoices, receipts, deposits and
 * payment lines through the writers, which link them to 900 unless told otherwise. Once the code
 * under test has built the ledger, Ledger_Texts reads a transaction back as sorted strings, and
 * Sorted puts an expected list in the same order. The numbers in the writers refer to rows of
 * SetUp, so the two must change together.
 */
#pragma once
// A company (1) with a branch (11) and a plant (3), two accounts (customer 500 and the internal
// account 16), item accounts at station 0, the ledger accounts they name, the accounting settings of
// every document kind (all grouping 0, opposite account 7000), cash accounts of branch 0 and an
// accounting transaction (900) for December 2026; with writers of the documents it links.

#include "billing/accounting/accounting_rows.h"
#include "core/types/datetime.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QDate>
#include <QStringList>

inline DateTime Day(int y, int m, int d) {
    return DateTime::fromDate(QDate(y, m, d));
}

class AccountingTest : public DbTest {
protected:
    // These numbers are the keys of the rows inserted in SetUp. Branch is also written into each
    // document, and Trn is the link the document writers use by default.
    static constexpr int Company = 1, Branch = 11, Plant = 3, Trn = 900;

    void SetUp() override {
        DbTest::SetUp();
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_COMPANY_CODE"},
                   {Company, "Company", "T", 0});
        // Only the branch row names a VAT credit account (2200) and a discount account (4900); the
        // company and plant rows leave both columns out.
        Insert_Row("XQ_BR_PL",
                   {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_COMPANY_CODE", "B_P_VAT_ACC_CRE",
                    "B_P_DISCOUNT_ACC"},
                   {Branch, "Branch", "F", Company, 2200, 4900});
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME", "B_P_IS_COMPANY", "B_P_COMPANY_CODE"},
                   {Plant, "Plant", "F", Company});
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "CST_CSTATE_CODE"},
                   {500, "Customer A", "T", 0});
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "CST_CSTATE_CODE"},
                   {16, "Plant Sixteen", "T", 0});
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "UN_TAXED"}, {"B30", "Concrete B30", "F"});
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "UN_TAXED"}, {"PUMP", "Pump", "F"});
        itemAccounts(0, "B30", 4000, 4100, 4200, 4300);
        itemAccounts(0, "@", 4020, 4120, 4220, 4310);
        // Of the item accounts only 4120, 4220 and 4310 from the "@" row get a value line here.
        // B30's accounts, 4020, 2200 and the opposite account 7000 get none, so a test that needs
        // their names must add them.
        for (int account : {1000, 1010, 2210, 4120, 4220, 4310, 4900, 60001, 1600})
            Put_Value_Line(7, account, QStringLiteral("Account %1").arg(account), {{"TAMPLATE", ""}});
        for (int line : {100, 101, 110, 112, 201, 301})
            settings(line, 0, 0);
        Put_Value_Line(1, 0, "Local currency", {{"RATE", 1.0}});
        Put_Value_Line(2, 1, "VAT", {{"RATE", 170000}, {"TAX_ACC_CODE", 2210}});
        Put_Value_Line(131, 1, "Cash", {});
        Put_Value_Line(131, 2, "Cheque", {});
        Put_Value_Line(32, 4, "Bank Four", {{"ACCOUNTING_CODE", 60001}});
        // The values are payment type, currency, branch and account. Find_CA_ACCOUNT falls back on
        // rows of branch 0 when a branch has no row of its own.
        Insert_Cash_Account({1, 0, 0, 1000});
        Insert_Cash_Account({2, 0, 0, 1010});
        // Transaction 900 is created on 2 January 2027 for 1 to 31 December 2026. Reference number
        // 0 leaves it open; a test that needs it locked sets a reference first.
        Insert_Acc_Tran({Company, Trn, Day(2027, 1, 2), Day(2026, 12, 1), Day(2026, 12, 31), 0, {}});
    }

    void settings(int line, int splitCre, int splitDeb) {
        Put_Value_Line(10, line, QStringLiteral("Kind %1").arg(line),
                       {{"SPLITCRE", splitCre}, {"SPLITDEB", splitDeb}, {"REF_ACCOUNT", 7000}});
    }
    // Credit accounts: regular, untaxed, foreign, internal; the debit ones are the credit + 1.
    void itemAccounts(int station, const QString& code, int nrml, int untaxed, int frn, int fix) {
        // Only credit accounts are passed in: 4000 for B30 is stored as IA_CRE_NRML 4000 and
        // IA_DEB_NRML 4001. Credit accounts passed in should therefore not be neighbours, or a
        // debit and a credit account would coincide.
        Insert_Row("XQ_ITEMS_ACC",
                   {"IA_BRANCH_STATION", "IA_ITEM_CODE", "IA_ACCOUNT_NO", "IA_DEB_NRML", "IA_CRE_NRML",
                    "IA_DEB_UNTAXED", "IA_CRE_UNTAXED", "IA_DEB_FRN", "IA_CRE_FRN", "IA_DEB_FIX",
                    "IA_CRE_FIX"},
                   {station, code, 0, nrml + 1, nrml, untaxed + 1, untaxed, frn + 1, frn, fix + 1, fix});
    }

    // The station goes to INVL_BRANCH_NO and may differ from the invoice's own branch: {"B30",
    // Plant, 3, 100, 0} is a quantity of 3 for 100 in total, not 100 each.
    struct InvLine {
        QString item;
        int station;
        double quantity, total, discount;
    };
    // Tax, discount and total are stored as given and never derived from the lines, so the caller
    // must choose amounts that suit the test. Pass trn as 0 or a negative marker for an invoice
    // not yet linked, or another number for one linked elsewhere.
    void invoice(int type, int number, int account, DateTime date, double tax, double discount, double total,
                 const QList<InvLine>& lines, bool walkin = false, int trn = Trn) {
        Insert_Row("XQ_INVOICES",
                   {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO", "INV_ACCOUNT_NO", "INV_CUS_WALKIN",
                    "INVOICE_DATE", "INVOICE_DUE_DATE", "INV_TAX_CODE", "TAX_TOTAL", "TAX1_TOTAL",
                    "TAX2_TOTAL", "TAX3_TOTAL", "DISCOUNT_TOTAL", "INVOICE_TOTAL", "INV_CURRENCY_CODE",
                    "INV_ACC_TRAN"},
                   {type, Branch, number, account, walkin ? "T" : "F", date.days(), date.addDays(31).days(),
                    1, tax, 0.0, 0.0, 0.0, discount, total, 0, trn});
        int n = 0;
        for (const InvLine& l : lines)
            Insert_Row("XQ_INVOICES_LINES",
                       {"INVL_TYPE", "INVL_BRANCH", "INVL_INVOICE_NO", "INVL_LINE_NO", "INVL_BRANCH_NO",
                        "INVL_ITEM_CODE", "INVL_QUANTITY", "INVL_TOTAL_PRICE", "INVL_DISCOUNT"},
                       {type, Branch, number, ++n, l.station, l.item, l.quantity, l.total, l.discount});
    }
    // The customer is always 500 and the currency 0. Payment lines are not written here; add them
    // with paymentLine, type 1 and the same number.
    void receipt(int number, DateTime date, double amount, int trn = Trn) {
        Insert_Row("XQ_RECEIPTS",
                   {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO", "RCT_DATE", "RCT_CUS_WALKIN", "RCT_ACCOUNT_NO",
                    "RCT_AMOUNT", "RCT_CURR_CODE", "RCT_ACC_TRAN"},
                   {1, Branch, number, date.days(), "F", 500, amount, 0, trn});
    }
    // The row holds no amount, only bank 4, which is the line number of "Bank Four" in SetUp.
    // Amounts come from payment lines of type 11.
    void deposit(int number, DateTime date, int trn = Trn) {
        Insert_Row("XQ_CASH_OPER",
                   {"CSH_OPER_BR", "CSH_OPER_NO", "CSH_OPER_DATE", "CSH_BANK_ACC", "CSH_ACCOUNT_TRN"},
                   {Branch, number, date.days(), 4, trn});
    }
    // A payment line of a receipt (type 1) or a deposit (type 11), connected to receipt 77.
    void paymentLine(int type, int number, int line, int payType, const QString& mainNumber, double amount,
                     DateTime date, DateTime due) {
        // Only type 11 gets the connection to receipt 77 of Branch; a line of type 1 gets zeros in
        // both connection columns.
        Insert_Row("XQ_RCT_LINE_CASHTRN",
                   {"RCTL_TYPE", "RCTL_BRANCH_NO", "RCTL_NO", "RCTL_LINE_NO", "RCTL_PAYMENT_TYPE",
                    "RCTL_SEC_PAYMENT_TYPE", "RCTL_MAIN_NUMBER", "RCTL_SEC_NUMBER", "RCTL_CURR",
                    "RCTL_AMOUNT", "RCTL_DATE", "RCTL_DUE_DATE", "RCTL_BR_CONNECTION", "RCTL_NO_CONNECTION",
                    "RCTL_RCV_BRANCH"},
                   {type, Branch, number, line, payType, 0, mainNumber, "", 0, amount, date.days(),
                    due.days(), type == 11 ? Branch : 0, type == 11 ? 77 : 0, Branch});
    }
};

// A ledger line as one text: line, side, account, opposite account, amount, currency, local amount,
// quantity, reference, second reference, dates (with the time when not midnight) and description.
inline QString Ledger_Text(const LedgerLine& l) {
    // Rounding to milliseconds comes first, so that a value a tiny fraction off midnight still
    // prints as a bare date.
    const auto day = [](DateTime d) {
        const QDateTime t = d.roundedToMSec().toQDateTime();
        return t.toString(t.time() == QTime(0, 0) ? QStringLiteral("yyyyMMdd")
                                                  : QStringLiteral("yyyyMMdd'T'hh:mm:ss"));
    };
    return QStringList{QStringLiteral("L%1").arg(l.lineNo),
                       QStringLiteral("T%1").arg(l.type),
                       QStringLiteral("A%1").arg(l.account),
                       QStringLiteral("O%1").arg(l.oppAccount),
                       QString::number(l.amount, 'f', 2),
                       QStringLiteral("C%1").arg(l.currency),
                       QStringLiteral("LC") + QString::number(l.amountLc, 'f', 2),
                       QStringLiteral("Q") + QString::number(l.qtyReal, 'f', 2),
                       QStringLiteral("R%1/%2/%3").arg(l.refType).arg(l.refBranch).arg(l.refNo),
                       QStringLiteral("X%1/%2/%3").arg(l.ref1Type).arg(l.ref1Branch).arg(l.ref1No),
                       QStringLiteral("D") + day(l.date),
                       QStringLiteral("V") + day(l.valueDate),
                       l.detail}
        .join(QLatin1Char(' '));
}

// A refType of 0 means no filter. The sort is by text, so L10 comes before L2; expected lists with
// ten or more lines should go through Sorted.
inline QStringList Ledger_Texts(int trnNo, int refType = 0) {
    QStringList texts;
    for (const LedgerLine& l : Read_Ledger_Lines(trnNo))
        if (refType == 0 || l.refType == refType)
            texts << Ledger_Text(l);
    texts.sort();
    return texts;
}

inline QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}
