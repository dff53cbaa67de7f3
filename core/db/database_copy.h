#pragma once
// Moves an installation from its embedded SQLite file to a database server: every defined table's
// rows are copied, table by table, into the main database of the global object, in one transaction.
// The target must hold no rows of any defined table (a fresh database on the server); it is refused
// otherwise, so a copy never mixes two installations. The schema step makes the target's tables first;
// the shipped rows it loads give way to the installation's own, edited or not.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <stdexcept>

struct DatabaseCopyReport {
    QList<QPair<QString, int>> tables; // each copied table with its rows, in the order copied
    int rows = 0;
    QStringList skipped; // tables of the file that the schema does not define: left behind
};

// The target holds rows: nothing was written.
class DatabaseNotEmpty : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws DbError when the file cannot be read or a row cannot be written (nothing is then copied),
// and DatabaseNotEmpty naming a table when the target holds rows.
DatabaseCopyReport Copy_Sqlite_Database(const QString& sqliteFile);
