#pragma once
// Moves an installation from its embedded SQLite file to a database server: every defined table's
// rows are copied, table by table, into the main database of the global object, in one transaction.
// The target must hold no rows of any defined table (a fresh database on the server); it is refused
// otherwise, so a copy never mixes two installations. The schema step makes the target's tables first;
// the shipped rows it loads give way to the installation's own, edited or not. The copy marks the target
// with the digest of the rows it copied (GenInfo DatabaseCopy/Source), in the same transaction: a run
// stopped after the copy was committed leaves a target that a second run of the same, unchanged file
// takes as copied, so that the move can be finished.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <stdexcept>

struct DatabaseCopyReport {
    QList<QPair<QString, int>> tables; // each copied table with its rows, in the order copied
    int rows = 0;
    QStringList skipped;       // tables of the file that the schema does not define: left behind
    bool copiedBefore = false; // an earlier run copied these very rows; nothing was written now
};

// The target holds rows: nothing was written.
class DatabaseNotEmpty : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws DbError when the file cannot be read or a row cannot be written (nothing is then copied),
// and DatabaseNotEmpty, saying what to do, when the target holds rows other than an earlier copy of
// the file as it is now.
DatabaseCopyReport Copy_Sqlite_Database(const QString& sqliteFile);
