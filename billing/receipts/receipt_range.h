#pragma once
// The range of receipts the receipts view lists: the condition "Apply Range" builds from the range
// controls, or the message that refuses them. Every value in the condition is a number the range
// parsed or read; the reference texts of the payment filter only ever reach the database bound.

#include "core/types/datetime.h"

#include <QString>

struct ReceiptRangeInput {
    DateTime fromDate, toDate;
    QString fromNumber, toNumber;
    QString fromBranch, toBranch;
    int type = 0;    // 1 regular, 2 supplier receipts, 0 all
    int status = -1; // 0 New .. 3 Annulled, -1 all
    bool byCustomer = false;
    bool walkin = false;
    int walkinBranch = 0;
    int customer = 0;
    // The payment filter's code; with "1" the receipt is found by the first of its lines whose filled
    // references match.
    QString paymentFilter;
    QString mainNumber, secNumber, secPaymentType;
};

struct ReceiptRangeCondition {
    QString refusal; // the message when the range is refused
    QString sql;     // the conditions, joined with "and"
};

ReceiptRangeCondition Receipt_Range_Condition(const ReceiptRangeInput& range);
