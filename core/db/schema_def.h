#pragma once
// The schema as data. Each subsystem keeps its tables in <subsystem>/schema/*.tbl; the build embeds
// them and the schema step creates what is missing on each database kind. The format:
//
//   # comment to the end of the line
//   TABLE XQ_COUNTERS
//     CNT_BRANCH   INT NOT NULL
//     CNT_TYPE     INT NOT NULL
//     CNT_NUMBER   BIGINT DEFAULT 0
//     CNT_DESC     VARCHAR(40)
//     CNT_SECRET   VARCHAR(128) CS        # case carries meaning: compared exactly
//     CNT_DATE     DATETIME               # day number, DOUBLE PRECISION, catalogued as a date
//     KEY (CNT_BRANCH, CNT_TYPE)
//     INDEX XQ_COUNTERS_I1 (CNT_TYPE)
//     UNIQUE XQ_COUNTERS_U1 (CNT_DESC)
//   END
//
// Types: INT, BIGINT, REAL (double), DATETIME (day number, defaults to 0), VARCHAR(n) (compared
// without case unless CS; length enforced), FLAG ("T"/"F", VARCHAR(1)), TEXT (long text), BLOB,
// SERIAL (a generated integer key; only where a table needs one). Options after the type:
// NOT NULL, DEFAULT <number or 'text'>, CS, ADDED (below). Columns keep the order written; a column
// added to an existing table goes at the end, so older databases gain it at the end too.
//
// Upgrade marks. Besides the schema step, two upgrade rounds bring databases of older releases up:
// CONNECT when the main data module connects (both programs), LOAD in the dispatch program's load
// step. What they add is marked where it is defined:
//
//   TABLE XQ_ORDER_TIMING ADDED LOAD 4           # the table, created by that step when missing
//     ...
//   TABLE XQ_MENU_LINES
//     ...
//     MNL_SHORTCUT        INT ADDED CONNECT 7.1   # the test column of step 7
//     MNL_SHORTCUT_ICON   INT ADDED CONNECT 7.3
//     MNL_SHORTCUT_FAMILY INT ADDED CONNECT 7.2
//
// "ADDED <round> <step>[.<n>]" goes among a column's options or after the name on its TABLE line. A
// round runs its steps in step order across every file; one step belongs to one table and either
// creates it or adds columns to it. A column step adds its columns only when the first (the test
// column) is missing, then each other one still missing; its columns go in the table's order, or by
// <n> where the step numbers them (all of its columns or none). The columns take their definitions
// here. The marks change nothing for the schema step, which gives fresh databases every column.
//
// Installation rows (<subsystem>/schema/*.rows) are loaded by the schema step when missing:
//
//   # comment to the end of the line
//   ROWS XQ_COUNTERS (CNT_BRANCH, CNT_TYPE, CNT_DESC)
//     0, 1, 'Dockets'
//     0, 2, 'It''s text: apostrophes doubled'
//     0, 3, NULL
//   END
//
// One row a line, values in the order of the column list: whole or decimal numbers, 'text' or NULL.
// A row is inserted when no row with the same primary key is in the table; rows of a table without
// a key are inserted only when the table is empty. Rows never overwrite what is there, with one
// exception: a row an earlier release shipped otherwise is written as a "WAS" line beside today's
//
//     0, 3, 'Invoices'
//     WAS 0, 3, 'Invoice'
//
// and a stored row whose listed columns still hold such an earlier version (the installation has not
// edited it) is given today's values. A WAS line needs a today's row of the same key.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

enum class ColType { Int, BigInt, Real, DateTime, Varchar, Flag, Text, Blob, Serial };

// The upgrade rounds of the ADDED mark.
enum class UpgradeRound { None, Connect, Load };

// An ADDED mark: its round (None when unmarked), its step and its place in the step (0 when not
// numbered).
struct UpgradeMark {
    UpgradeRound round = UpgradeRound::None;
    int step = 0;
    int place = 0;
};

struct ColumnDef {
    QString name;
    ColType type = ColType::Int;
    int length = 0; // VARCHAR length
    bool notNull = false;
    bool caseSensitive = false;
    QString defaultValue; // as written in the definition, empty when none
    UpgradeMark added;
};

struct IndexDef {
    QString name;
    QStringList columns;
    bool unique = false;
};

struct TableDef {
    QString name;
    QString sourceFile; // the .tbl file it came from
    std::vector<ColumnDef> columns;
    QStringList primaryKey;
    std::vector<IndexDef> indexes;
    UpgradeMark added; // the table itself, created by an upgrade step when missing

    const ColumnDef* column(const QString& name) const; // case-insensitive; nullptr when missing
};

// Parses one .tbl text; throws std::runtime_error naming the file and line of a fault.
std::vector<TableDef> Parse_Table_Defs(const QString& text, const QString& fileName);

// Every table of the system, from the embedded definition files, keyed by upper-cased name.
const std::vector<TableDef>& All_Table_Defs();
const TableDef* Find_Table_Def(const QString& table);

// One step of an upgrade round: the table it creates (no columns) or the columns it adds to the
// table, the test column first. The pointers are into the definitions it was made from.
struct UpgradeStep {
    int step = 0;
    const TableDef* table = nullptr;
    std::vector<const ColumnDef*> columns;
};

// The steps of one round in step order, from the marks of the given definitions; throws
// std::runtime_error naming the file of a mark that breaks the rules above.
std::vector<UpgradeStep> Upgrade_Steps(const std::vector<TableDef>& tables, UpgradeRound round);
// The same for every table of the system.
const std::vector<UpgradeStep>& Upgrade_Steps(UpgradeRound round);

// The column catalogue: whether a column name stands for a date (a DATETIME column in every table that
// has a column of that name). Datasets use it to report day-number columns as date-times.
bool Is_Date_Column(const QString& column);
// Whether a column of that name is a real number (REAL) in every table that has it.
bool Is_Real_Column(const QString& column);
// The same two for a name already upper-cased, as a dataset keeps its field names.
bool Is_Date_Column_Upper(const QString& upperColumn);
bool Is_Real_Column_Upper(const QString& upperColumn);
// Whether a column of that name is text compared without case (VARCHAR, FLAG or TEXT, not CS) in every
// table that has it.
bool Is_Nocase_Text_Column(const QString& column);

struct RowsDef {
    QString table;
    QString sourceFile;
    QStringList columns;
    std::vector<QVariantList> rows;
    std::vector<QVariantList> earlier; // rows as earlier releases shipped them ("WAS" lines)
};

// Parses one .rows text; throws std::runtime_error naming the file and line of a fault.
std::vector<RowsDef> Parse_Rows_Defs(const QString& text, const QString& fileName);

// Every installation row set of the system, from the embedded *.rows files, in file order.
const std::vector<RowsDef>& All_Rows_Defs();
