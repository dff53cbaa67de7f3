#pragma once
// The writes of walk-in customers (XQ_WALKIN_CUST), keyed by the customer number. Columns are checked
// against the table's definition and values bound, as Insert_Sql_Row does; database errors reach the
// caller.

#include "core/db/db_statements.h"

// Inserts a walk-in customer row of the given columns, CUSTOMER_NO among them.
void Insert_Walkin_Row(const SqlRow& columns);

// Deletes the walk-in customer of that number; the rows deleted.
int Delete_Walkin_Row(int customerNo);
