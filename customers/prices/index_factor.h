#pragma once
// The price-index factor between two dates, read from the price indices and their values.

#include "core/types/datetime.h"

// The factor of price index `code` at `date` against `baseDate`: 1 for no index (code 0 or less,
// no such index, no value on or before the date); the value itself for an index of type "A"; else
// value(date) / value(baseDate), or 1 when the base value is missing or either value is not above 0.
// Database errors reach the caller.
double Get_Index_Factor(int code, DateTime date, DateTime baseDate);

// The latest value of index `code` dated on or before `at`; false when it has none. Database errors
// reach the caller.
bool Index_Value_On_Or_Before(int code, DateTime at, double& value);
