#pragma once
// The daily material-usage calculation of a plant: the batch card of what is still to supply of every
// open order due from now to the end of tomorrow, its raw materials totalled and set against the
// plant's silo weights, mailed to the plant's usage-alarm recipients as an alarm of type 3.
//
// One calculation is one XQ_TEMP_MAT_USE row (number from counter 171 of the plant): created with its
// period and start, its details written card by card (XQ_TEMP_MAT_USE_DETAIL), and closed with its stop
// time, orders, cubic metres and the last problem met, also after a failure. An order whose card cannot
// be computed is logged and left out; the report goes with the others. No mail goes when no material
// was totalled.
//
// The unit lends its batch card and silo lines, which each order overwrites: it must be a unit of a
// silent instance, with no load of its own.

#include <QString>

class BatchUnit;

// Creates the calculation row and runs the calculation.
void RunCalculation(BatchUnit& unit);
// The calculation over the open orders of the period of row mat_use_id, the mail and the row's close.
void RunCalculationForOrder(BatchUnit& unit, int mat_use_id);
// Closes the calculation row; a failure is logged.
void Update_Mat_Use_After_Calculation(int mat_use_id, int orders_count, double Req_qnt,
                                      const QString& sError);

// A number with exactly decimals places and the process's decimal separator ("0.00" is 2).
QString Fixed_Number_Text(double value, int decimals);
