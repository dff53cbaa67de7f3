#pragma once
// The accounting tables' typed rows, their readers and their writers: the accounting transactions
// (XQ_ACC_TRAN), their general-ledger lines (XQ_ACC_TRN_LNS), the cash and special accounts per branch
// (XQ_CASH_ACC, XQ_SPECIAL_ACC) and the accounts per customer and item pattern (XQ_SUP_CUS_ACC).
//
// A ledger line is never written twice under one grouping key (transaction, line, side, account,
// currency and the source reference): a second line of the same key adds its amounts to the first,
// whose description, dates, opposite account and second reference stay. Amounts and quantities are
// rounded half up to the cent as they are written.

#include "core/db/typed_rows.h"

#include <QList>
#include <QString>
#include <optional>

// --- transactions

struct AccTranRow {
    int company = 0;
    int number = 0; // unique in the whole database: one counter serves every company
    DateTime creationDate;
    DateTime periodStart, periodEnd;
    int refNo = 0; // above 0: taken over by the accounting side, no longer rebuilt or exported
    DateTime refDate;
};

const RowShape<AccTranRow>& Acc_Tran_Row_Shape();
std::optional<AccTranRow> Read_Acc_Tran(int company, int number);
// The transactions of a company from one number to another, by number.
QList<AccTranRow> Read_Acc_Trans(int company, int fromNumber, int toNumber);
void Insert_Acc_Tran(const AccTranRow& row);
// Writes the accounting reference of the transaction; returns the rows changed.
int Set_Acc_Tran_Reference(int company, int number, int refNo, DateTime refDate);

// --- ledger lines

// The side of a ledger line.
namespace LedgerSide {
inline constexpr int Debit = 1;    // the account is debited
inline constexpr int Credit = -1;  // the account is credited
inline constexpr int TwoSided = 0; // the account debited, the opposite account credited
} // namespace LedgerSide

struct LedgerLine {
    int company = 0;
    int trnNo = 0;
    int lineNo = 0;
    int type = 0;
    int account = 0;
    int oppAccount = 0;
    double amount = 0;
    int currency = 0;
    double amountLc = 0;
    double qtyReal = 0, qtyBase = 0;
    int refType = 0, refBranch = 0, refNo = 0;
    int ref1Type = 0, ref1Branch = 0, ref1No = 0;
    DateTime date, valueDate;
    QString detail; // cut to its first 250 characters

    friend bool operator==(const LedgerLine&, const LedgerLine&) = default;
};

const RowShape<LedgerLine>& Ledger_Line_Shape();

// Inserts the line, its amounts and quantities rounded half up to the cent.
void Insert_Tl(const LedgerLine& line);
// Whether a line with the grouping key of this one is written.
bool TL_EXIST(const LedgerLine& key);
// Adds the line's amounts and quantities, each rounded first, to the row of its grouping key.
void Update_TL(const LedgerLine& line);
// Adds to the row of the line's grouping key, or inserts the line when there is none.
void Write_Ledger_Line(const LedgerLine& line);
// Deletes every line of the transaction (numbers are unique across companies).
void Delete_Old_TL(int company, int trnNo);
// The lines of a transaction in key order.
QList<LedgerLine> Read_Ledger_Lines(int trnNo);

// --- cash and special accounts

struct CashAccountRow {
    int incomeType = 0; // a line of value table 31
    int currency = 0;   // a line of value table 1
    int branch = 0;     // 0: the default of every branch without rows of its own
    int account = 0;    // a line of value table 7
    friend bool operator==(const CashAccountRow&, const CashAccountRow&) = default;
};

const RowShape<CashAccountRow>& Cash_Account_Shape();
// The rows of a branch by income type and currency.
QList<CashAccountRow> Read_Cash_Accounts(int branch);
std::optional<CashAccountRow> Read_Cash_Account(int incomeType, int currency, int branch);
void Insert_Cash_Account(const CashAccountRow& row);
// Sets the account of the row of (income type, currency, branch); returns the rows changed.
int Update_Cash_Account(const CashAccountRow& row);
// Deletes the row matching all four columns; returns the rows deleted.
int Delete_Cash_Account(const CashAccountRow& row);

struct SpecialAccountRow {
    int accType = 0; // a line of value table 11
    int branch = 0;
    int credit = 0, debit = 0;
    friend bool operator==(const SpecialAccountRow&, const SpecialAccountRow&) = default;
};

const RowShape<SpecialAccountRow>& Special_Account_Shape();
QList<SpecialAccountRow> Read_Special_Accounts(int branch);
std::optional<SpecialAccountRow> Read_Special_Account(int accType, int branch);
void Insert_Special_Account(const SpecialAccountRow& row);
int Update_Special_Account(const SpecialAccountRow& row);
int Delete_Special_Account(int accType, int branch);

// --- accounts per customer and item pattern

struct SupCusAccountRow {
    int customer = 0;
    int company = 0;
    QString itemCode; // an item pattern; "@" for any item
    int debit = 0, credit = 0;
};

const RowShape<SupCusAccountRow>& Sup_Cus_Account_Shape();
// The rows of a customer under a company value, in key order.
QList<SupCusAccountRow> Read_Sup_Cus_Accounts(int customer, int company);
