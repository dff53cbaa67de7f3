#pragma once
// The receipt payment types (lines of the table GENERAL/Payment_Types_TBL names) and the one rule that
// says which of them are post-dated: receipt entry, the balance recount, deposits, voids and stornos all
// count a customer's delayed-cheque debit by it, so the figure is the same whichever of them wrote it
// last.

#include <QList>
#include <QString>

// A post-dated payment type: deposited line by line some time after it was received, so its lines
// hold two statuses above 0 that differ (waiting, then at the bank). Cash, whose two statuses are the
// same, is never post-dated: it would count for ever.
inline bool Is_Post_Dated_Type(int payStat, int depStat) {
    return payStat > 0 && depStat > 0 && payStat != depStat;
}

struct PaymentType {
    int payStat = 0, depStat = 0;
    bool inputMain = false, inputSec = false, inputSub = false;
    QString mainDesc, secDesc, subDesc; // the default captions when the field is empty
    int subTable = 0;
    bool splitMain = false;
    bool inputDueDate = false;
    int dueDateDefType = 0, dueDateOffset = 0;

    bool postDated() const { return Is_Post_Dated_Type(payStat, depStat); }
};
PaymentType Read_Payment_Type(int table, int line);

// The lines of the payment-type table, in line order.
QList<int> Payment_Type_Lines();
// The lines of the payment-type table that are post-dated, in line order.
QList<int> Post_Dated_Payment_Types();
