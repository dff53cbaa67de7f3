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
// SERIAL (a generated integer key; only where a Part asks for one). Options after the type:
// NOT NULL, DEFAULT <number or 'text'>, CS. Columns keep the order written; a column added to an
// existing table goes at the end, so older databases gain it at the end too.
//
// Installation rows (<subsystem>/schema/*.rows) are loaded by the schema step when missing.

#include <QString>
#include <QStringList>
#include <vector>

enum class ColType { Int, BigInt, Real, DateTime, Varchar, Flag, Text, Blob, Serial };

struct ColumnDef {
    QString name;
    ColType type = ColType::Int;
    int length = 0; // VARCHAR length
    bool notNull = false;
    bool caseSensitive = false;
    QString defaultValue; // as written in the definition, empty when none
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

    const ColumnDef* column(const QString& name) const; // case-insensitive; nullptr when missing
};

// Parses one .tbl text; throws std::runtime_error naming the file and line of a fault.
std::vector<TableDef> Parse_Table_Defs(const QString& text, const QString& fileName);

// Every table of the system, from the embedded definition files, keyed by upper-cased name.
const std::vector<TableDef>& All_Table_Defs();
const TableDef* Find_Table_Def(const QString& table);
