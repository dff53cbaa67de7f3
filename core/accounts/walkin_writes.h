#pragma once
// The writes of walk-in customers (XQ_WALKIN_CUST), keyed by the customer number. Columns are checked
// against the table's definition and values bound, as Insert_Sql_Row does; database errors reach the
// caller.

#include "core/db/db_statements.h"
#include "core/db/typed_rows.h"
#include "core/types/datetime.h"

#include <QString>

// A walk-in customer as other folders hand it over for writing: every column of the table.
struct WalkinRow {
    int branch = 0;
    int number = 0; // CUSTOMER_NO
    QString name;
    QString idPassport;
    int state = 0; // COUNTRY_CODE
    int cityCode = 0;
    QString cityName;
    QString address;
    QString cardNumber;
    QString cardOwner;
    QString cardPin; // sealed
    DateTime cardExpiry;
};
const RowShape<WalkinRow>& Walkin_Row_Shape();

// Inserts the walk-in customer with every column of its row.
void Insert_Walkin(const WalkinRow& row);

// Inserts a walk-in customer row of the given columns, CUSTOMER_NO among them (core's own writes,
// which leave the card columns unset).
void Insert_Walkin_Row(const SqlRow& columns);

// Deletes the walk-in customer of that number; the rows deleted.
int Delete_Walkin_Row(int customerNo);
