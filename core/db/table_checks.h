#pragma once
// Whether a table, or a batch line, can be read; every error answers false.

#include <QString>

// The name must be a plain identifier; anything else is no table.
bool Table_Exists(const QString& tableName);
// True when the batch-line query opens, whether or not a row comes back (code < 0: any operation).
bool Batch_Line_Exists(int lineId, int operationCode);
