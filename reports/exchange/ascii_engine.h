#pragma once
// The exchange engine: an export writes the rows of a prepared query, one line each; an import reads a
// file line by line and inserts each line's row into the definition's table, updating the row with the
// same key fields instead when the insert fails.
//
// An imported file is one transaction: every line runs under a savepoint of its own, so a failing
// line is reported and the others stay; a line the database did not answer for (busy, a lock's
// time-out, the connection gone) ends the file with that DbError, leaving nothing written and the file
// in place for the next run. Failures are written to the error log as they occur and shown together
// once the transaction has ended; the file is deleted (when the definition says so) only after the
// commit.

#include "reports/exchange/ascii_def.h"
#include "reports/exchange/ascii_layout.h"

#include <QString>
#include <QStringList>
#include <vector>

class TQZRZQQuery;

// Error-log code of a failing imported line.
inline constexpr int kAsciiLineErrorCode = 2304;

// Writes the source's rows (opened here) to the file named by "data[,count]", whose names may
// hold [%NAME] macros. No rows: no file is created or changed. overwrite starts the data file anew,
// else it is appended to. Failures to open the source or write a file reach the caller.
void Export_Ascii_Query(TQZRZQQuery& source, int defId, bool overwrite, const QString& fileSpec,
                        const QString& delimiter, bool delimited);

// The text of one export line for the source's current row (trailing blanks not yet cut).
QString Build_Ascii_Export_Line(const std::vector<AsciiField>& fields, TQZRZQQuery& row, bool delimited,
                                const QString& delimiter, const AsciiMapping& mapping);

// What one import did, for its caller and its tests.
struct AsciiImportResult {
    bool fileFound = false;
    int linesRead = 0; // every line, skipped ones included
    int rowsInserted = 0;
    int rowsUpdated = 0;
    QStringList failures; // as shown after the commit
};

// Imports one file into the table. branch: counter branch of type-12 fields (below 0: ini
// General/Branch); paramText feeds fields that take their value from it. A missing file does nothing.
AsciiImportResult Import_ApI(int branch, int defId, bool deleteFile, const QString& paramText,
                             const QString& table, const QString& fileName, const QString& delimiter,
                             bool delimited);
