#pragma once
// Quality limits of the laboratory: which limits set a sample's result is judged by, and which of
// its ranges the result falls in; values of configurable user tables for defaults and results.
//
// A limits set is written per item mask ("?" any character); the mask that fits the sample's item
// best wins (Item_Mask_Score), the first in key order on a tie. A version counts from its active
// date, strictly before the sample's date.

#include "core/types/datetime.h"

#include <QString>
#include <QVariant>

// How well the mask fits the item: 0 when either is empty or the mask is another code without "?";
// 16 for the same text (case counts); else the number of fixed positions that agree up to the
// shorter length, -1 at the first that does not.
int Item_Mask_Score(const QString& item, const QString& mask);

struct SpecRanges {
    bool found = false;
    double optimum = 0;
    QString mask; // of the limits set used, empty when none
    int version = -1;
    int zone = 0; // 1..3 the first range holding the value, 4 none
};
// The limits set of a result for a sample (isSample) or a sample order, and the zone of value.
// Database errors reach the caller.
SpecRanges Get_Spec_Ranges(int testId, int resultId, bool isSample, int number, double value);

// The named field of the first row of the user table's query, run with the sample number and the
// test id as its first two parameters. No row, or a field of a kind that is not text, number or
// date: value comes back unchanged. A date comes back as its day number.
QVariant Get_Param_Value(int sampleNumber, int testId, const QString& fieldName, int userTable,
                         const QVariant& value = {});

// The sample's order number (SMP_ORDER_NUMBER); 0 for an unknown sample.
int Get_Sample_Data(int sampleNumber);
