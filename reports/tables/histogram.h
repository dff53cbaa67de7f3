#pragma once
// The histogram of a user table without the form: the steps between a first and a last value, where a
// value falls, the caption and colour of a step, and the counting of one row's values through the
// chain of sub-tables (fields of type 999) down to the leaf table whose field of the chosen histogram
// type (REPORTP) is counted. Each table's description is read once per counter and kept.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>

class TQZRZQQuery;

inline constexpr int kMaxHistogramSteps = 99;
inline constexpr int kSubTableFieldType = 999;

// The number of steps as typed: a whole number kept from 1 to 99.
int Histogram_Step_Count(const QString& text);

// Step i (1..99) runs from from[i] up to, not including, to[i]; each bound is the previous one plus
// the width (b - a) / n.
struct HistogramSteps {
    int count = 0;
    std::array<double, kMaxHistogramSteps + 1> from{}, to{};
};
HistogramSteps Histogram_Steps(double first, double last, int count);

// Counts of one row: below the first step, in each step, above the last.
struct HistogramCounts {
    int below = 0, above = 0;
    std::array<int, kMaxHistogramSteps + 1> steps{};
    friend bool operator==(const HistogramCounts&, const HistogramCounts&) = default;
};
void Count_Histogram_Value(const HistogramSteps& steps, double value, HistogramCounts& counts);

// A step's caption: both bounds as text, each cut to 7 characters, joined by "->".
QString Histogram_Step_Caption(const HistogramSteps& steps, int step);

// The colour of a step's bar by its lower bound: red below the fail value, green above the OK value,
// black between them (both included).
enum class HistogramColour { Red, Black, Green };
HistogramColour Histogram_Step_Colour(double stepFrom, double failValue, double okValue);

// The bars of one row's graph in order: "Below" (red) at 0, step i at i, "Above" (green) at N + 1.
struct HistogramBar {
    QString caption;
    int count = 0;
    HistogramColour colour = HistogramColour::Black;
};
QList<HistogramBar> Histogram_Bars(const HistogramCounts& counts, const HistogramSteps& steps,
                                   double failValue, double okValue);

// The leaf of the sub-table chain: while a table's kind has a sub-table field, its first one's table.
int Histogram_Leaf_Table(int tableDefNo);

// The countable fields of a table: its histogram types (REPORTP above 0) with their field names.
struct HistogramType {
    int type = 0;
    QString fieldName;
};
QList<HistogramType> Histogram_Types(int tableId);

// The cached description of one table.
struct THistogran_def_rec {
    bool found = false;
    int dbNumber = 0;
    QList<int> sub_tables;
    QStringList Sub_tables_var; // each sub-table's parameter items (LOOKUP_SQL_1)
    QString Hist_Field_Name;    // a leaf's counted field
};

// Counts the values of a main table's rows: its sub-tables are followed down to their leaves.
class HistogramCounter {
public:
    HistogramCounter(int mainTable, int histogramType, const HistogramSteps& steps);

    // The counts of the main table's current row.
    HistogramCounts countRow(TQZRZQQuery& row);
    // Counts table T's rows opened with the parameters.
    void countTable(int table, const QVariantList& params, HistogramCounts& counts);
    const THistogran_def_rec& description(int table);

private:
    int m_main;
    int m_type;
    HistogramSteps m_steps;
    QHash<int, THistogran_def_rec> define_Histogram_list;
};
