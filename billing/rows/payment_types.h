#pragma once
// The receipt payment types (lines of the table GENERAL/Payment_Types_TBL names) and the one rule that
// says which of them are post-dated: the rule receipt entry raises the account's delayed-cheque debit
// by, and the balance recount counts by, so the figure is the same whichever of them wrote it last.

#include <QList>
#include <QString>

struct PaymentType {
    int payStat = 0, depStat = 0;
    bool inputMain = false, inputSec = false, inputSub = false;
    QString mainDesc, secDesc, subDesc; // the default captions when the field is empty
    int subTable = 0;
    bool splitMain = false;
    bool inputDueDate = false;
    int dueDateDefType = 0, dueDateOffset = 0;

    // A cheque dated on: it is deposited later (its two statuses differ) and carries a due date of its
    // own, so it counts in the customer's delayed-cheque debit until it is at the bank and due.
    bool postDated() const {
        return payStat > 0 && depStat > 0 && payStat != depStat && inputDueDate && dueDateDefType > 0;
    }
};
PaymentType Read_Payment_Type(int table, int line);

// The lines of the payment-type table, in line order.
QList<int> Payment_Type_Lines();
// The lines of the payment-type table that are post-dated, in line order.
QList<int> Post_Dated_Payment_Types();
