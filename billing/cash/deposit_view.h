#pragma once
// The deposits view without the forms: the range condition of "Apply Range", the cancel of a whole
// deposit, the storno of one deposit line and the deposits offered to the accounting link.
//
// A cancel or a storno draws its record's number first (never given back), then writes its record,
// its lines, the voided lines, the receipt lines given back to waiting, the requests owed to other
// branches and the customers' post-dated cheques (moved by what each line given back counts now less
// what it counted at the bank) in one transaction.
//
// Invariants:
//  - A receipt line is given back to waiting only while it is still deposited by the very deposit line
//    being voided (it points back at it and its status is 0 or more). A cheque stornoed at its receipt
//    (status -1) or deposited again elsewhere stays as it is, so it is never offered twice.
//  - A deposit line already voided (by a storno or a cancel) is voided no second time.

#include "core/types/datetime.h"

#include <QList>
#include <QString>

class Trecordlist;

inline const QString kDepositViewForm = QStringLiteral("TDeposit_View");

struct DepositKey {
    int branch = 0, number = 0;
    friend bool operator==(const DepositKey&, const DepositKey&) = default;
};

struct DepositRangeInput {
    QString fromBranch, toBranch; // empty: no bound; an upper branch of 0 bounds nothing
    QString fromNumber, toNumber; // empty: no bound
    DateTime fromDate, toDate;
    int status = 0; // 0 all, 1 not cancelled only, 2 cancelled only
};

struct DepositRangeCondition {
    QString refusal; // "Illegal Range" when refused
    QString sql;     // the conditions joined with "and"
};

DepositRangeCondition Deposit_Range_Condition(const DepositRangeInput& range);

// Cancels the deposit from the station's branch: empty when done, else the refusal ("Deposit
// Allready Canceled !"). DbError reaches the caller with nothing written.
QString Cancel_Deposit(const DepositKey& deposit, int station);

// Voids one deposit line by a storno record of the station's branch: empty when done, else the
// refusal ("This Deposit Line Is allready Voided"). DbError reaches the caller with nothing written.
QString Storno_Deposit_Line(const DepositKey& deposit, int lineNo, int station);

// A deposit of the view's list with its accounting link.
struct ListedDeposit {
    DepositKey key;
    int accountingTransaction = 0;
};
// Fills the list with the deposits not yet linked to an accounting transaction (type 0, line 0,
// amount 0); returns how many.
int Deposits_To_Link(const QList<ListedDeposit>& deposits, Trecordlist& list);

// The deposit's status and bank account; false when it is not found.
bool Read_Deposit_State(const DepositKey& deposit, int& status, int& bankAccount);
