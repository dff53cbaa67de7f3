/*
 * Turns the invoices, receipts and deposits linked to one accounting transaction into ledger
 * lines. Rebuild_Ledger_Lines loads the transaction, deletes its old lines and runs the invoice,
 * receipt and deposit passes in one database transaction; Build_Ledger_Lines wraps it and shows
 * the messages. The passes share one Build, which hands out lines preset with company and
 * transaction and collects messages. How far lines merge is decided by what each pass puts in the
 * line number and source reference: the fewer details it fills in, the more lines fall under one
 * grouping key. Invoices and receipts are also checked for equal debit and credit.
 */
#include "billing/accounting/ledger_build.h"

#include "billing/accounting/account_finding.h"
#include "billing/accounting/accounting_rows.h"
#include "billing/rows/invoice_rows.h"
#include "billing/rows/receipt_rows.h"
#include "core/accounts/account_rows.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/records/lookups.h"
#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "core/types/date_routines.h"
#include "core/types/rounding.h"
#include "core/values/value_readers.h"

#include <cmath>

namespace {

// Receipts round with this before summing, so that their balance check adds the same cent values
// that go into the lines.
double cents(double v) {
    return Round_By(QStringLiteral("R"), v, 0.01);
}

// A missing line or field reads as 0. For the split settings 0 is also a real choice, one ledger
// line per document line or document, so an unconfigured kind is booked in the finest grouping
// with opposite account 0.
int valueInt(int table, int line, const char* field) {
    int v = 0;
    return Get_Val_Fld_Int(table, line, QLatin1String(field), v) ? v : 0;
}

// A currency whose rate can't be read counts as rate 0: its lines keep their amount, but their
// amountLc comes out as 0.
double rateOf(int currency) {
    double rate = 0;
    return Get_Val_Fld_Real(1, currency, QStringLiteral("RATE"), rate) ? rate : 0;
}

// How one document kind is booked: value table 10 at its line.
struct KindSettings {
    int splitCre = 0, splitDeb = 0, refAccount = 0;
};

// The line is 100 for taxes, 100 plus the invoice or line type for invoices, 200 plus the type for
// receipts and 301 for deposits. The same numbering is used for refType in the ledger lines, so a
// change here has to be made there as well.
KindSettings kindSettings(int line) {
    return {valueInt(10, line, "SPLITCRE"), valueInt(10, line, "SPLITDEB"),
            valueInt(10, line, "REF_ACCOUNT")};
}

QString total(double v) {
    return QString::number(v, 'f', 2);
}

// The state of one build: the transaction and what is to be reported.
struct Build {
    // Build is filled by position in Rebuild_Ledger_Lines, so the order of these four members
    // matters.
    AccTranRow trn;
    QStringList messages;
    // Kept for the whole build, so that invoice lines share the item accounts already found; its
    // search count goes into the result.
    ItemAccountCache items;
    // A reference to the caller's function: a Build must not outlive the call that made it.
    const LedgerProgress& progress;

    // The type stays 0, which means TwoSided, and the currency stays 0 too. A caller booking one
    // side has to set the type itself, or the line counts as debiting one account and crediting
    // the other.
    LedgerLine line() const {
        LedgerLine l;
        l.company = trn.company;
        l.trnNo = trn.number;
        return l;
    }
    void step(const QString& caption, int done, int count) const {
        // The callback is empty by default, and calling an empty std::function throws. It runs
        // inside the open database transaction, so a slow callback keeps that transaction open
        // longer.
        if (progress)
            progress(caption, done, count);
    }
};

// --- invoices

struct InvoiceSource {
    InvoiceRow inv;
    QString name; // of the joined account
    int state = 0;
};

// Reads invoices of types up to 19 with the name and state of their account. The inner join leaves
// out an invoice whose account has no row. The order matters beyond display: when lines merge, the
// first one written keeps its dates and description, so a fixed order makes a rebuild give the
// same lines.
QList<InvoiceSource> linkedInvoices(int trnNo) {
    const RowShape<InvoiceRow>& shape = Invoice_Row_Shape();
    const RowShape<AccountRow>& accounts = Account_Row_Shape();
    const auto q = Open_Sql(QStringLiteral("select %1, %2 from XQ_INVOICES I join %3 S on "
                                           "S.SUPPLIER_CUSTOMER_CODE = I.INV_ACCOUNT_NO "
                                           "where I.INV_TYPE <= 19 and I.INV_ACC_TRAN = :T "
                                           "order by I.INV_TYPE, I.INV_BRANCH_NO, I.INVOICE_NO")
                                .arg(shape.columnList(QStringLiteral("I")),
                                     accounts.columnList(QStringLiteral("S")), accounts.table()),
                            {{"T", trnNo}});
    const RowBuilder<InvoiceRow> build(shape, *q, QStringLiteral("I"));
    const RowBuilder<AccountRow> account(accounts, *q, QStringLiteral("S"));
    QList<InvoiceSource> rows;
    for (q->First(); !q->Eof(); q->Next()) {
        const AccountRow a = account.build();
        rows.append({build.build(), a.name, a.state});
    }
    return rows;
}

// The account of one of the four taxes: the tax code's field, else line 0's; its template applied.
int taxAccount(const InvoiceRow& inv, const char* field) {
    int account = 0;
    if (Get_Val_Fld_Int(2, inv.taxCode, QLatin1String(field), account) && account == 0 &&
        !Get_Val_Fld_Int(2, 0, QLatin1String(field), account))
        account = 0;
    if (account > 0 && !Apply_Acc_Template(account, inv.branch))
        account = 0;
    // Last resort for all four taxes: with no account configured, or a template that can't be
    // applied, the tax goes to the branch's VAT account.
    return account == 0 ? Get_VAT_ACC_CRE(inv.branch) : account;
}

void taxLines(Build& b, const InvoiceRow& inv, const KindSettings& own, double& credit) {
    const KindSettings taxes = kindSettings(100);
    const int offset = ini::accounting::vatPeriodOffset();
    const DateTime monthEnd = End_Of_Month(inv.date);
    struct Tax {
        double total;
        const char* field;
        const char* text;
    };
    const Tax list[] = {{inv.taxTotal, "TAX_ACC_CODE", "ZQ-Invoice-VAT"},
                        {inv.tax1Total, "TAX1_ACC_CODE", "ZQ-Invoice-Tax-1"},
                        {inv.tax2Total, "TAX2_ACC_CODE", "ZQ-Invoice-Tax-2"},
                        {inv.tax3Total, "TAX3_ACC_CODE", "ZQ-Invoice-Tax-3"}};
    for (const Tax& tax : list) {
        if (tax.total == 0)
            continue;
        LedgerLine l = b.line();
        l.account = taxAccount(inv, tax.field);
        if (taxes.splitCre == 0) {
            l.refBranch = inv.branch;
            l.refNo = inv.number;
            l.date = inv.date;
        } else if (taxes.splitCre == 1) {
            // One line per month and account: invoices of 5 and 20 March 2024 both get 20240331 as
            // line number and reference, so their taxes add up in one row. The branch is left at
            // 0, so branches sharing an account merge too.
            l.lineNo = l.refNo = Date_Number(monthEnd);
            l.date = monthEnd;
        } else {
            l.date = monthEnd;
        }
        // An offset of 1 or more counts from the end of the invoice's month: with 15, an invoice
        // of 10 March gets 15 April. Zero or a negative offset counts its absolute value from the
        // due date: with -5, five days after it.
        l.valueDate = offset >= 1 ? monthEnd.addDays(offset) : inv.dueDate.addDays(std::abs(offset));
        l.type = LedgerSide::Credit;
        l.oppAccount = own.refAccount;
        l.amount = l.amountLc = tax.total;
        l.refType = 100;
        l.detail = Translate_Word(QLatin1String(tax.text));
        Write_Ledger_Line(l);
        credit += tax.total;
    }
}

// The discount is grouped by SPLITDEB although it is written on the credit side.
void discountLine(Build& b, const InvoiceRow& inv, const KindSettings& own, double& credit) {
    if (inv.discountTotal == 0)
        return;
    LedgerLine l = b.line();
    l.account = Get_DISCOUNT_ACC(inv.branch);
    if (own.splitDeb == 0) {
        l.refBranch = inv.branch;
        l.refNo = inv.number;
        l.date = inv.date;
        l.valueDate = inv.dueDate;
    } else if (own.splitDeb == 1) {
        l.lineNo = Date_Number(b.trn.periodEnd);
        l.date = inv.date;
        l.valueDate = inv.dueDate;
    } else {
        l.date = l.valueDate = b.trn.periodEnd;
    }
    l.type = LedgerSide::Credit;
    l.oppAccount = own.refAccount;
    // A negative credit, so that the credits add up to the invoice total: lines of 200.00 and tax
    // of 30.60 less a discount of 20.00 match a customer debit of 210.60.
    l.amount = l.amountLc = -inv.discountTotal;
    l.refType = 100 + inv.type;
    l.detail = Translate_Word(QStringLiteral("ZQ-Invoice-Discount"));
    Write_Ledger_Line(l);
    credit += -inv.discountTotal;
}

// The customer's debit of the invoice total, one line per invoice.
void customerLine(Build& b, const InvoiceSource& src, int customerAccount, const KindSettings& own,
                  double& debit) {
    const InvoiceRow& inv = src.inv;
    LedgerLine l = b.line();
    l.type = LedgerSide::Debit;
    l.account = customerAccount;
    l.oppAccount = own.refAccount;
    l.amount = inv.invoiceTotal;
    l.currency = inv.currency;
    l.amountLc = inv.invoiceTotal * rateOf(inv.currency);
    l.refType = 100 + inv.type;
    l.refBranch = inv.branch;
    l.refNo = inv.number;
    l.date = inv.date;
    l.valueDate = inv.dueDate;
    const QString name = inv.walkin ? Find_Sup_Cus_Name(true, inv.branch, inv.account) : src.name;
    QString description;
    Get_Invoice_Line_Desc(inv.type, inv.branch, inv.number, 0, description);
    l.detail = Name_With_Description(name, description);
    // Inserted without looking for a row to add to: type, branch and number of the invoice are in
    // the key, so each invoice has its own debit line.
    Insert_Tl(l);
    debit += inv.invoiceTotal;
}

// Picks one of the item's four credit accounts, the first rule that fits winning: a foreign
// customer, then a line type above 9, then whether the invoice carries tax. A taxed invoice to a
// foreign customer therefore still goes to Cre_FRN. Gives 0 when no accounts are found for the
// item.
int creditAccountOf(Build& b, const InvoiceSource& src, const InvoiceLineRow& line) {
    const std::optional<TAccounts_Obj> found = Item_Accounts_Of_Line(b.items, line.lineBranch, line.item);
    if (!found)
        return 0;
    bool foreign = false;
    if (!Get_Val_Fld_Bool(3, src.state, QStringLiteral("IS_FOREIGN"), foreign))
        foreign = false;
    if (foreign)
        return found->Cre_FRN;
    if (line.type > 9)
        return found->Cre_Fix;
    return src.inv.taxTotal != 0 ? found->Cre_Nrml : found->Cre_Untaxed;
}

// Books one invoice line as income, net of its line discount. The settings and refType come from
// the line's type, which is read separately from the invoice's type.
void creditLine(Build& b, const InvoiceSource& src, const InvoiceLineRow& line, double& credit) {
    const InvoiceRow& inv = src.inv;
    const KindSettings own = kindSettings(100 + line.type);
    LedgerLine l = b.line();
    l.detail = Translate_Word(line.type > 9 ? QStringLiteral("ZQ-Internal-Invoice-Credit")
                                            : QStringLiteral("ZQ-Invoice-Credit"));
    l.account = creditAccountOf(b, src, line);
    // A template that can't be applied is reported but doesn't stop the build; the line is still
    // written with the account as it stands.
    if (!Apply_Acc_Template(l.account, line.lineBranch))
        b.messages << QStringLiteral("פריט: ") + line.item + QStringLiteral(" מפעל: ") +
                          QString::number(line.lineBranch) + QLatin1Char(' ') +
                          QStringLiteral(
                              "הנה\"ח לפריט לא תקין: בחר בפריט, פתח הנה\"ח, מחק או עדכן שורות לא מתאימות.");
    const auto lineDescription = [&](int lineNo) {
        QString text;
        Get_Invoice_Line_Desc(inv.type, line.branch, inv.number, lineNo, text);
        // Texts of a single character or none don't count as a description, and the translated
        // default stays.
        if (text.size() > 1)
            l.detail = text;
    };
    if (own.splitCre == 0 || own.splitCre == 1) {
        l.lineNo = own.splitCre == 0 ? line.lineNo : 0;
        l.refBranch = line.branch;
        l.refNo = inv.number;
        l.date = inv.date;
        l.valueDate = inv.dueDate;
        lineDescription(l.lineNo);
    } else if (own.splitCre == 2) {
        // One row per day, line branch and account: the day takes the place of the invoice number,
        // so 5 March 2024 gives 20240305 in both fields.
        l.lineNo = l.refNo = Date_Number(inv.date);
        l.refBranch = line.lineBranch;
        l.date = l.valueDate = inv.date;
    } else {
        // Line number, branch and reference stay 0, so lines of the same type, account and
        // currency merge across the whole transaction.
        l.date = l.valueDate = b.trn.periodEnd;
    }
    l.type = LedgerSide::Credit;
    l.oppAccount = own.refAccount;
    l.amount = line.totalPrice - line.discount;
    l.currency = inv.currency;
    l.amountLc = l.amount * rateOf(inv.currency);
    l.qtyReal = l.qtyBase = line.quantity;
    l.refType = 100 + line.type;
    Write_Ledger_Line(l);
    credit += l.amount;
}

// An internal invoice also debits each line, to the account per customer and item or the customer's.
void internalDebitLine(Build& b, const InvoiceSource& src, const InvoiceLineRow& line, int customerAccount,
                       double& debit) {
    const InvoiceRow& inv = src.inv;
    const KindSettings own = kindSettings(100 + line.type);
    LedgerLine l = b.line();
    int deb = 0, cre = 0;
    // The search result 0 means no pattern fits, and the customer's own account is debited. Only
    // the debit account found is used here.
    l.account = Search_Best_Fit_In_Qry_Sup_Cus_Acc(line.lineBranch, line.item, inv.account, deb, cre) == 0
                    ? customerAccount
                    : deb;
    if (own.splitDeb == 0 || own.splitDeb == 1) {
        l.lineNo = own.splitDeb == 0 ? line.lineNo : 0;
        l.refBranch = line.branch;
        l.refNo = inv.number;
        l.date = inv.date;
        l.valueDate = inv.dueDate;
    } else {
        // The day goes into the line number and the row is dated at the period end, so the lines
        // of one day merge while different days stay apart.
        l.lineNo = Date_Number(inv.date);
        l.date = l.valueDate = b.trn.periodEnd;
    }
    l.type = LedgerSide::Debit;
    l.oppAccount = own.refAccount;
    l.amount = line.totalPrice;
    l.currency = inv.currency;
    l.amountLc = l.amount * rateOf(inv.currency);
    l.refType = 100 + inv.type;
    l.detail = inv.walkin ? Find_Sup_Cus_Name(true, inv.branch, inv.account) : src.name;
    Write_Ledger_Line(l);
    debit += l.amount;
}

// Documents are read into a list first, which gives the progress callback its total before any
// line is written.
void buildInvoices(Build& b) {
    const QList<InvoiceSource> invoices = linkedInvoices(b.trn.number);
    const QString caption = QStringLiteral("Build General Ledger Trans. for Invoices");
    int done = 0;
    for (const InvoiceSource& src : invoices) {
        const InvoiceRow& inv = src.inv;
        const int customerAccount = Find_Supp_Cus_Account(b.trn.company, inv.account);
        const KindSettings own = kindSettings(100 + inv.type);
        double debit = 0, credit = 0;
        // Below type 10 the debit is the invoice total, with taxes and discount booked from the
        // invoice header. Types above 10 skip these and take their debit line by line in the loop
        // below.
        if (inv.type < 10) {
            customerLine(b, src, customerAccount, own, debit);
            taxLines(b, inv, own, credit);
            discountLine(b, inv, own, credit);
        }
        for (const InvoiceLineRow& line : Read_Invoice_Lines(inv.key())) {
            creditLine(b, src, line, credit);
            if (inv.type > 10)
                internalDebitLine(b, src, line, customerAccount, debit);
        }
        // The limit sits just under one cent: it lets floating-point noise through and reports
        // 100.00 against 99.99. The check only adds a message; the lines are kept. A debug mode
        // other than 0 silences it.
        if (std::abs(debit - credit) > 0.009 && ini::general::debugMode() == 0)
            b.messages << Translate_Word(QStringLiteral("UnBalanced Inv : ")) + QString::number(inv.number) +
                              QStringLiteral(" Credit :") + total(credit) + QStringLiteral(" Debit :") +
                              total(debit);
        b.step(caption, ++done, int(invoices.size()));
    }
}

// --- receipts and deposits

QString paymentText(const ReceiptLineRow& l) {
    // Gives for example 2-1-1234 for payment type 2, secondary type 1 and number 1234. The main
    // number steps in when the secondary one has fewer than two characters.
    return QString::number(l.paymentType) + QLatin1Char('-') + QString::number(l.secPaymentType) +
           QLatin1Char('-') + (l.secNumber.size() < 2 ? l.mainNumber : l.secNumber);
}

// Two ways of booking: with SPLITCRE 1 or more the customer is credited once with the receipt
// total and each payment is a debit; with 0 each payment becomes a two-sided line between the cash
// account and the customer.
void buildReceipts(Build& b) {
    const RowShape<ReceiptRow>& shape = Receipt_Row_Shape();
    const auto q =
        Open_Sql(QStringLiteral("select %1 from XQ_RECEIPTS where RCT_ACC_TRAN = :T and RCT_TYPE = 1 "
                                "order by RCT_TYPE, RCT_BRANCH_NO, RCT_NO")
                     .arg(shape.columnList()),
                 {{"T", b.trn.number}});
    QList<ReceiptRow> receipts;
    const RowBuilder<ReceiptRow> build(shape, *q);
    for (q->First(); !q->Eof(); q->Next())
        receipts.append(build.build());
    const QString caption = QStringLiteral("Build General Ledger Trans. for Reciepts");
    int done = 0;
    for (const ReceiptRow& rct : receipts) {
        const KindSettings own = kindSettings(200 + rct.type);
        const int customerAccount = Find_Supp_Cus_Account(b.trn.company, rct.account);
        const QString name = rct.walkin ? Find_Sup_Cus_Name(true, rct.branch, rct.walkinCustomer)
                                        : Find_Sup_Cus_Name(false, rct.branch, rct.account);
        double debit = 0, credit = 0;
        // Here credit is the receipt's header amount and debit the sum of its payments, so the
        // check below finds a header of 100.00 with payments of 99.99.
        if (own.splitCre >= 1) {
            LedgerLine l = b.line();
            l.type = LedgerSide::Credit;
            l.account = customerAccount;
            l.oppAccount = own.refAccount;
            l.amount = cents(rct.amount);
            l.currency = rct.currency;
            l.amountLc = cents(l.amount * rateOf(rct.currency));
            l.refType = 200 + rct.type;
            l.refBranch = rct.branch;
            l.refNo = rct.number;
            l.date = l.valueDate = rct.date;
            QString description;
            Get_Invoice_Line_Desc(-1, rct.branch, rct.number, 0, description);
            l.detail = Name_With_Description(name, description);
            Write_Ledger_Line(l);
            credit = l.amount;
        }
        for (const ReceiptLineRow& rl : Read_Receipt_Lines(rct.key())) {
            LedgerLine l = b.line();
            if (own.splitDeb == 0) {
                l.lineNo = rl.lineNo;
                l.refNo = rct.number;
                l.date = rct.date;
                l.valueDate = rl.dueDate;
                l.detail = paymentText(rl);
            } else {
                if (own.splitDeb == 1) {
                    // The date replaces the receipt number, so payments of one day merge per
                    // branch, account and currency. The merged row keeps the description of the
                    // first payment, including that customer's name.
                    l.refNo = Date_Number(rct.date);
                    l.date = l.valueDate = rct.date;
                } else {
                    l.date = l.valueDate = b.trn.periodEnd;
                }
                l.detail = name.left(15) + QLatin1Char('-') +
                           Get_Description_Of(Payment_Types_Table(), rl.paymentType) + QStringLiteral(" & ") +
                           Get_Description_Of(1, rl.currency);
            }
            l.refBranch = rl.branch;
            l.account = Find_CA_ACCOUNT(rl.paymentType, rl.currency, rl.branch);
            // As with invoice lines, a failing template is reported with branch, payment type and
            // currency, and the line is written all the same.
            if (!Apply_Acc_Template(l.account, rl.branch))
                b.messages << Translate_Word(QStringLiteral("Branch :")) + QString::number(rl.branch) +
                                  Translate_Word(QStringLiteral("Pay_type/Curr :")) +
                                  QString::number(rl.paymentType) + QLatin1Char('/') +
                                  QString::number(rl.currency);
            l.amount = cents(rl.amount);
            l.currency = rl.currency;
            l.amountLc = cents(l.amount * rateOf(rl.currency));
            l.refType = 200 + rct.type;
            if (own.splitCre != 0) {
                l.type = LedgerSide::Debit;
                l.oppAccount = own.refAccount;
            } else {
                l.type = LedgerSide::TwoSided;
                l.oppAccount = customerAccount;
                // Replaces the payment text set above, since the customer has no separate line to
                // carry the name.
                l.detail = name;
                // The two-sided line holds both sides, so debit and credit grow together and such
                // a receipt always balances.
                credit += l.amount;
            }
            Write_Ledger_Line(l);
            debit += l.amount;
        }
        if (std::abs(debit - credit) > 0.009)
            b.messages << Translate_Word(QStringLiteral("UnBalanced Rct : ")) + QString::number(rct.number) +
                              QStringLiteral(" Credit :") + total(credit) + QStringLiteral(" Debit :") +
                              total(debit);
        b.step(caption, ++done, int(receipts.size()));
    }
}

struct DepositSource {
    int branch = 0, number = 0;
    DateTime date;
    int bankAccount = 0;
};

// Books one deposited payment: the bank account is debited and the cash account of the payment
// type, currency and branch credited, either in one two-sided line or in two lines.
void depositLine(Build& b, const KindSettings& own, const DepositSource& dep, const ReceiptLineRow& rl) {
    int bankAccount = 0;
    if (!Get_Val_Fld_Int(32, dep.bankAccount, QStringLiteral("ACCOUNTING_CODE"), bankAccount))
        bankAccount = 0;
    // The cash account is that of the branch of the connected receipt; without one, that of the
    // receiving branch.
    const int cashBranch = rl.connBranch != 0 ? rl.connBranch : rl.receivingBranch;
    int cashAccount = Find_CA_ACCOUNT(rl.paymentType, rl.currency, cashBranch);
    Apply_Acc_Template(cashAccount, cashBranch);
    // A payment already due is not kept apart even under SPLITDEB 0: dated 12 March and due 10
    // March it takes mode 1 and merges with others of its deposit. Due 20 March it stays in mode
    // 0, with its own row and value date.
    const int mode = own.splitDeb == 0 && rl.date.dayNumber() >= rl.dueDate.dayNumber() ? 1 : own.splitDeb;
    const QString bankText = Get_Description_Of(32, dep.bankAccount);

    LedgerLine l = b.line();
    l.account = bankAccount;
    l.amount = rl.amount;
    l.currency = rl.currency;
    l.amountLc = rl.amount * rateOf(rl.currency);
    l.refType = 301;
    l.refBranch = rl.branch;
    l.type = LedgerSide::Debit;
    l.oppAccount = own.refAccount;
    if (mode == 0) {
        l.lineNo = rl.lineNo;
        l.refNo = rl.number;
        // 201 is the refType the receipt pass writes (200 plus type 1), so this second reference
        // leads back to the receipt that brought the payment in.
        l.ref1Type = 201;
        l.ref1Branch = rl.connBranch;
        l.ref1No = rl.connNumber;
        l.date = rl.date;
        l.valueDate = rl.dueDate;
        l.detail = paymentText(rl);
        // One two-sided line is possible only when neither side is grouped; otherwise the cash
        // side needs a row with a key of its own.
        if (own.splitDeb == 0 && own.splitCre == 0) {
            l.type = LedgerSide::TwoSided;
            l.oppAccount = cashAccount;
        }
    } else if (mode == 1) {
        l.refNo = rl.number;
        l.date = l.valueDate = rl.date;
        l.detail = Get_Description_Of(Payment_Types_Table(), rl.paymentType);
    } else {
        l.date = l.valueDate = b.trn.periodEnd;
        l.detail = bankText;
    }
    Write_Ledger_Line(l);
    // A two-sided line has already credited the cash account; a second line would count the
    // payment twice.
    if (l.type != LedgerSide::Debit)
        return;

    LedgerLine c = b.line();
    c.type = LedgerSide::Credit;
    c.account = cashAccount;
    c.oppAccount = own.refAccount;
    // Amounts are copied from the debit line, so both sides agree and deposits need no balance
    // check.
    c.amount = l.amount;
    c.currency = l.currency;
    c.amountLc = l.amountLc;
    c.refType = 301;
    c.refBranch = rl.branch;
    if (own.splitCre == 0) {
        c.lineNo = rl.lineNo;
        c.refNo = rl.number;
        c.ref1Type = 201;
        c.ref1Branch = rl.connBranch;
        c.ref1No = rl.connNumber;
        c.date = rl.date;
        c.valueDate = rl.dueDate;
        c.detail = paymentText(rl);
    } else if (own.splitCre == 1) {
        // Groups the credit by the deposit's day, while the row's dates are those of the first
        // payment merged into it.
        c.refNo = Date_Number(dep.date);
        c.date = c.valueDate = rl.date;
        c.detail = bankText;
    } else {
        c.date = c.valueDate = b.trn.periodEnd;
        c.detail = bankText;
    }
    Write_Ledger_Line(c);
}

void buildDeposits(Build& b) {
    const KindSettings own = kindSettings(301);
    const auto q =
        Open_Sql(QStringLiteral("select CSH_OPER_BR, CSH_OPER_NO, CSH_OPER_DATE, CSH_BANK_ACC from "
                                "XQ_CASH_OPER where CSH_ACCOUNT_TRN = :T order by CSH_OPER_BR, CSH_OPER_NO"),
                 {{"T", b.trn.number}});
    QList<DepositSource> deposits;
    for (q->First(); !q->Eof(); q->Next())
        deposits.append({int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger()),
                         DateTime(q->Fields(2).AsFloat()), int(q->Fields(3).AsInteger())});
    const QString caption = QStringLiteral("Build General Ledger Trans. for Deposits");
    int done = 0;
    for (const DepositSource& dep : deposits) {
        // The payments of a deposit are read as receipt lines of type 11 under the deposit's
        // branch and number.
        for (const ReceiptLineRow& rl : Read_Receipt_Lines({11, dep.branch, dep.number}))
            depositLine(b, own, dep, rl);
        b.step(caption, ++done, int(deposits.size()));
    }
}

} // namespace

// The digits sort in date order, and the result fits an int, which lets a day stand in for a line
// or reference number.
int Date_Number(DateTime d) {
    const QDate date = d.toDate();
    return date.year() * 10000 + date.month() * 100 + date.day();
}

LedgerBuildResult Rebuild_Ledger_Lines(int company, int trnNo, const LedgerProgress& progress) {
    LedgerBuildResult result;
    const std::optional<AccTranRow> trn = Read_Acc_Tran(company, trnNo);
    // Tested before anything is deleted, so a missing or taken-over transaction is left untouched;
    // the caller sees built as false in both cases.
    if (!trn || trn->refNo >= 1)
        return result;
    Build b{*trn, {}, {}, progress};
    DbTransaction tx;
    // Must come before the three passes: they add to rows with the same key, so old lines left in
    // place would have their amounts doubled.
    Delete_Old_TL(company, trnNo);
    buildInvoices(b);
    buildReceipts(b);
    buildDeposits(b);
    tx.commit();
    result.built = true;
    result.messages = b.messages;
    result.itemSearches = b.items.searches;
    return result;
}

bool Build_Ledger_Lines(int company, int trnNo, const LedgerProgress& progress) {
    // Read here as well because the rebuild's result doesn't tell a taken-over transaction from a
    // missing one. A missing one returns false without a message.
    const std::optional<AccTranRow> trn = Read_Acc_Tran(company, trnNo);
    if (trn && trn->refNo >= 1) {
        Show_Msg(QStringLiteral("Tranzaction Is Allready Linked"));
        return false;
    }
    const LedgerBuildResult result = Rebuild_Ledger_Lines(company, trnNo, progress);
    for (const QString& text : result.messages)
        Show_Msg(text);
    return result.built;
}
