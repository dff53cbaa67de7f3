/*
 * Divides a value range into steps, sorts values into them and turns the counts into captioned,
 * coloured bars. The values come from HistogramCounter, which starts at one row of the main table,
 * opens each sub-table with parameters taken from that row, and repeats this for the rows it finds
 * until it reaches tables without sub-tables, whose chosen field is counted. Field definitions
 * read from the database steer the descent, and each counter caches them per table. The steps must
 * be built before the counter, which keeps its own copy.
 */
#include "reports/tables/histogram.h"

#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/runtime/log.h"
#include "screens/query/field_params.h"
#include "screens/query/screen_registry.h"
#include "screens/query/table_sql.h"

#include <algorithm>
#include <cmath>

namespace {

// The members stand in the order of the select list in kindFields, which fills them by position.
struct KindField {
    int type = 0;
    int selectId = 0;
    int reportp = 0;
    QString name;
    QString lookup;
};

// The field definitions of a table's kind (KINDID = minus the table) in field order.
QList<KindField> kindFields(int table) {
    // The order by FIELDID matters to the callers: where several fields fit, they take the first
    // one.
    QList<KindField> fields;
    auto q = Open_Sql(QStringLiteral("select FIELDTYPEID, SELECTID, REPORTP, FIELDNAME, LOOKUP_SQL_1 from "
                                     "XQKNFLDDEF where KINDID = :K order by FIELDID"),
                      {{"K", -table}});
    for (q->First(); !q->Eof(); q->Next())
        fields << KindField{int(q->Fields(0).AsInteger()), int(q->Fields(1).AsInteger()),
                            int(q->Fields(2).AsInteger()), q->Fields(3).AsString().trimmed(),
                            q->Fields(4).AsString()};
    return fields;
}

} // namespace

// Text that is no whole number, empty text included, gives 1. So " 12 " gives 12, "abc" gives 1,
// "-3" gives 1 and "250" gives 99.
int Histogram_Step_Count(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        return 1;
    return std::clamp(n, 1, kMaxHistogramSteps);
}

// From 0 to 10 in 4 steps the width is 2.5, so step 1 is 0 to 2.5 and step 4 is 7.5 to 10. The
// clamp also keeps a count of 0 from dividing by zero. Index 0 of both arrays stays unused.
HistogramSteps Histogram_Steps(double first, double last, int count) {
    HistogramSteps s;
    s.count = std::clamp(count, 1, kMaxHistogramSteps);
    const double width = (last - first) / s.count;
    double bound = first;
    // The bounds are filled for all 99 places, beyond the last value too; readers must stop at
    // count. Since to[i] and from[i+1] are the same sum, rounding leaves no gap between steps.
    for (int i = 1; i <= kMaxHistogramSteps; ++i) {
        s.from[i] = bound;
        bound += width;
        s.to[i] = bound;
    }
    return s;
}

// The first step whose upper bound lies above the value gets it, so a value on a bound belongs to
// the next step. With 0 to 10 in 4 steps, 2.5 falls into step 2 and 10 counts as above.
void Count_Histogram_Value(const HistogramSteps& s, double v, HistogramCounts& c) {
    if (v < s.from[1]) {
        ++c.below;
        return;
    }
    for (int j = 1; j <= s.count; ++j)
        if (s.to[j] > v) {
            ++c.steps[j];
            return;
        }
    ++c.above;
}

QString Histogram_Step_Caption(const HistogramSteps& s, int step) {
    // The text is cut, not rounded: 2.0/3 is shown as 0.66666.
    return QString::number(s.from[step], 'g', 15).left(7) + QStringLiteral("->") +
           QString::number(s.to[step], 'g', 15).left(7);
}

// With a fail value of 3 and an OK value of 7, steps starting at 2.5, 3, 7 and 7.5 are red, black,
// black and green.
HistogramColour Histogram_Step_Colour(double stepFrom, double failValue, double okValue) {
    if (stepFrom < failValue)
        return HistogramColour::Red;
    if (stepFrom <= okValue)
        return HistogramColour::Black;
    return HistogramColour::Green;
}

QList<HistogramBar> Histogram_Bars(const HistogramCounts& counts, const HistogramSteps& steps,
                                   double failValue, double okValue) {
    QList<HistogramBar> bars;
    bars << HistogramBar{QStringLiteral("Below"), counts.below, HistogramColour::Red};
    for (int i = 1; i <= steps.count; ++i)
        bars << HistogramBar{Histogram_Step_Caption(steps, i), counts.steps[i],
                             Histogram_Step_Colour(steps.from[i], failValue, okValue)};
    bars << HistogramBar{QStringLiteral("Above"), counts.above, HistogramColour::Green};
    return bars;
}

int Histogram_Leaf_Table(int tableDefNo) {
    int table = tableDefNo;
    // A chain that comes back to a table it passed would never end.
    QList<int> passed;
    // If 12 leads to 40, 40 to 75 and 75 back to 40, the answer is 75, the last table before the
    // repeat.
    for (;;) {
        passed << table;
        int next = 0;
        for (const KindField& f : kindFields(table))
            if (f.type == kSubTableFieldType) {
                next = f.selectId;
                break;
            }
        if (next == 0 || passed.contains(next))
            return table;
        table = next;
    }
}

QList<HistogramType> Histogram_Types(int tableId) {
    QList<HistogramType> types;
    for (const KindField& f : kindFields(tableId))
        if (f.reportp > 0)
            types << HistogramType{f.reportp, f.name};
    return types;
}

// The type must stay fixed for the counter's life, because the cached descriptions hold the field
// name found for it.
HistogramCounter::HistogramCounter(int mainTable, int histogramType, const HistogramSteps& steps)
    : m_main(mainTable), m_type(histogramType), m_steps(steps) {}

// The reference points into the hash, and a later insert may move the entries, so callers that go
// on to describe other tables take a copy. A table that was not found is cached too and not asked
// for again.
const THistogran_def_rec& HistogramCounter::description(int table) {
    auto it = define_Histogram_list.find(table);
    if (it != define_Histogram_list.end())
        return *it;
    THistogran_def_rec d;
    auto q = Open_Sql(QStringLiteral("select KINDID from XQTBLDEF where TABLEID = :T"), {{"T", table}});
    if (!q->IsEmpty()) {
        d.found = true;
        d.dbNumber = std::max(0, int(q->Fields(0).AsInteger()));
        const QList<KindField> fields = kindFields(table);
        for (const KindField& f : fields)
            if (f.type == kSubTableFieldType) {
                // Both lists grow together: entry i of one belongs to entry i of the other.
                d.sub_tables << f.selectId;
                d.Sub_tables_var << f.lookup;
            }
        // Only a table without sub-tables gets a counted field; the first field of the chosen type
        // wins.
        if (d.sub_tables.isEmpty())
            for (const KindField& f : fields)
                if (f.type < kSubTableFieldType && f.reportp == m_type) {
                    const TMyTrn_Calc_Fld_Obj* calc = Find_Calc_Fld(table, f.name);
                    d.Hist_Field_Name = calc ? calc->Calc_Name : f.name;
                    break;
                }
    }
    return *define_Histogram_list.insert(table, d);
}

void HistogramCounter::countTable(int table, const QVariantList& params, HistogramCounts& counts) {
    // A copy, because the recursion below can insert into the cache and leave a reference
    // dangling.
    const THistogran_def_rec d = description(table);
    if (!d.found)
        return;
    TQZRZQQuery q;
    q.setDatabaseNumber(d.dbNumber);
    QVariantList values = params;
    try {
        if (!Prepare_Sql_Tbl_Qry(q, table, values))
            return;
        q.Open();
    } catch (const std::exception& e) {
        Write_Log(QStringLiteral("Histogram: table %1 could not be read: %2")
                      .arg(table)
                      .arg(QString::fromUtf8(e.what())));
        return;
    }
    for (q.First(); !q.Eof(); q.Next()) {
        if (d.sub_tables.isEmpty()) {
            if (!d.Hist_Field_Name.isEmpty() && q.fieldIndex(d.Hist_Field_Name) >= 0)
                Count_Histogram_Value(m_steps, q.FieldByName(d.Hist_Field_Name).AsFloat(), counts);
            continue;
        }
        // The sub-tables are opened anew for each row: 20 rows with 2 sub-tables mean 40 further
        // calls, all adding to the same counts.
        for (int i = 0; i < d.sub_tables.size(); ++i) {
            QVariantList sub;
            Fields_To_Params(d.Sub_tables_var.at(i), table, q, sub);
            countTable(d.sub_tables.at(i), sub, counts);
        }
    }
}

// Only sub-tables are counted, so a main table without any gives all zeros. The caller positions
// the row beforehand.
HistogramCounts HistogramCounter::countRow(TQZRZQQuery& row) {
    HistogramCounts counts;
    const THistogran_def_rec d = description(m_main);
    for (int i = 0; i < d.sub_tables.size(); ++i) {
        QVariantList params;
        Fields_To_Params(d.Sub_tables_var.at(i), m_main, row, params);
        countTable(d.sub_tables.at(i), params, counts);
    }
    return counts;
}
