#pragma once
// The schema step: brings a database up to the table definitions (schema_def.h) at start. It creates
// missing tables and indexes, appends missing columns in definition order, widens a text column whose
// definition grew, turns a text column whose definition became a number or a date-time into one (its
// values converted), and loads installation rows that are missing. It never drops, narrows or
// otherwise changes a column, and never overwrites a row.

#include <QStringList>

struct SchemaStepReport {
    QStringList createdTables;
    QStringList addedColumns; // "TABLE.COLUMN"
    QStringList createdIndexes;
    QStringList widenedColumns; // "TABLE.COLUMN"
    QStringList retypedColumns; // "TABLE.COLUMN": text that became a number or a date-time
    int rowsInserted = 0;
};

// Runs the step for every defined table (or only the named ones) on a database of the global object,
// in one transaction: on a failure nothing is left half-done and the DbError reaches the caller.
SchemaStepReport Run_Schema_Step(int dbNumber = 0, const QStringList& onlyTables = {});
