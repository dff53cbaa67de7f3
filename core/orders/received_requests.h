#pragma once
// What a received exchange file may write into the load requests (XQ_SHD_TEMP), whichever engine reads
// it: the XML documents and the ASCII text files pass every row they import through here, and the rows
// of other tables pass unchanged.
//
// A received request comes in as the office enters a new one: at the office's status (waiting, or
// released to a terminal; one of the plant's statuses comes in waiting), without a producing unit,
// ticket, start or end of production, weights or docket number, and never under the key of a request
// whose docket was built here (Claim_Request_Docket remembers those). A request already here is changed
// only while the plant has not taken it (no unit holds it, none has prepared it) and no docket is
// numbered for it; even then a received change leaves its production columns as they are and never
// moves its status to one of the plant's.

#include "core/db/db_statements.h"

#include <QString>

// Whether the rows a received file writes into the table pass the guard.
bool Is_Guarded_Received_Table(const QString& table);

// Fixes a received row before its insert into the table (a column may be added); the reason it may not
// be created, empty when it may. Reads the database.
QString Guard_Received_Insert(const QString& table, SqlRow& row);

// Leaves out of a received update of the table the columns it may not change (the key columns are not
// in the row); the SQL condition (program text, never from the file) the stored row must meet to be
// updated, empty for none.
QString Guard_Received_Update(const QString& table, SqlRow& row);
