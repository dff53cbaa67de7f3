#pragma once
// The payment types the receipt tests key lines under, in table 131: cash (1) and a cheque (2)
// entered with account, number and due date, its default due date by the payment terms given (0:
// none). The cheque is post-dated (deposited later) and raises the delayed-cheque debit; cash is not.

#include "testsupport/value_lines.h"

inline void Put_Receipt_Payment_Types(int chequeDueTerms) {
    Put_Value_Line(131, 1, "Cash", {{"RCTL_PAY_STAT", 1}, {"RCTL_DEP_STAT", 1}, {"ACCUMULATED", true}});
    Put_Value_Line(131, 2, "Cheque",
                   {{"RCTL_PAY_STAT", 1},
                    {"RCTL_DEP_STAT", 2},
                    {"INPUT_MAIN", true},
                    {"INPUT_SEC", true},
                    {"INPUT_DUE_DATE", true},
                    {"DUE_DATE_DEF_TYPE", chequeDueTerms}});
}
