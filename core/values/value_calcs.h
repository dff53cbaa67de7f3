#pragma once
// Small calculations that take their figures from value tables: the due date of a payment term
// (table 106) and the ratio between two units of measure (table 301).

#include "core/types/datetime.h"

#include <QtGlobal>

// The due date (no time part) of a payment-term line for a date: the date plus Months calendar
// months (month ends clamped) plus Days days; with Current, the last day of the month reached by
// the months, plus Days days. A line or field that cannot be read counts as 0 months, 0 days.
DateTime Calc_Due_Date(int paymentTermLine, DateTime date);

// The ratio that turns a quantity in one unit into the other, with its integer multiplier and
// divider; 1 (and 1/1) for equal units, when a unit's fields cannot be read, or when a product is 0.
double Get_Unit_Ratio(int fromUnit, int toUnit, qint64& multiplier, qint64& divider);
