#pragma once
// The schema step: brings a database up to the table definitions (schema_def.h) at start, whichever
// release made it. It creates missing tables and indexes, appends missing columns in definition order,
// widens a text column whose definition grew, gives a column whose type changed its new type (values
// converted; a value that would not convert is reported and its column left as it is), rebuilds
// SQLite's text indexes once for the Unicode comparison, loads installation rows that are missing and
// gives a shipped row that a release corrected today's values where the installation has not edited
// it. A primary key or index whose definition changed since the database was made is made again to
// today's definition, its rows kept; while rows would break the new key (two rows of one key, or a
// key column empty) they are reported and the old key stays until they are mended. It never drops a
// column and never overwrites a row the installation changed.

#include <QStringList>

struct SchemaStepReport {
    QStringList createdTables;
    QStringList addedColumns; // "TABLE.COLUMN"
    QStringList createdIndexes;
    QStringList widenedColumns; // "TABLE.COLUMN"
    QStringList retypedColumns; // "TABLE.COLUMN": a column whose type changed, its values converted
    // A value that would not take its column's new type, by table, column and key; the column keeps
    // its type until the value is mended.
    QStringList unconvertedValues;
    bool reindexed = false;    // SQLite: the text indexes were rebuilt for the Unicode comparison
    QStringList reindexFaults; // an index that could not be rebuilt, and why
    QStringList correctedRows; // "TABLE [K=v, ...]": a shipped row given today's values
    QStringList changedKeys;   // "TABLE" for its primary key, "TABLE.INDEX" for an index, made anew
    // Rows that keep a key or unique index from taking today's definition, one line each; the old
    // key or index stays until they are mended.
    QStringList keyFaults;
    int rowsInserted = 0;
};

// Runs the step for every defined table (or only the named ones) on a database of the global object,
// in one transaction: on a failure nothing is left half-done and the DbError reaches the caller.
SchemaStepReport Run_Schema_Step(int dbNumber = 0, const QStringList& onlyTables = {});
