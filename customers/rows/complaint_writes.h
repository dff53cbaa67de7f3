#pragma once
// The writes of customer complaints (XQ_CUST_COMPLAINTS), keyed by the complaint number (CMP_ID).
// Columns are checked against the table's definition and values bound, as Insert_Sql_Row and
// Update_Sql_Row do; database errors reach the caller.

#include "core/db/db_statements.h"

#include <QString>

// Inserts a complaint row of the given columns, CMP_ID among them.
void Insert_Complaint_Row(const SqlRow& columns);

// Writes the columns into the complaint of that number; the rows changed.
int Update_Complaint_Row(const SqlRow& columns, int id);

// Sets the status and the active mark of the branch's complaint; the rows changed.
int Set_Complaint_Status(int id, int branch, int status, const QString& active);

// Sets the active mark of the branch's complaint to `to`, only while it still holds `from`; the rows
// changed.
int Swap_Complaint_Active(int branch, int id, const QString& from, const QString& to);
