/*
 * Sums the rows of a user table per key and stores the result as the current user's rows in
 * XQ_TOTAL_RES. Accumulate_Totals walks down from the table to its sub-tables, row by row, and the
 * tables without sub-tables add their rows to the groups. One TotalsRun goes through the whole
 * recursion and holds definitions, groups and the stop flag. Nothing is written until the walk has
 * ended, and then the old rows are replaced in one transaction.
 */
#include "screens/query/table_totals.h"

#include "core/books/batch_books.h"
#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/debug_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/runtime/text_clean.h"
#include "core/services/engine_services.h"
#include "screens/query/field_params.h"
#include "screens/query/screen_registry.h"
#include "screens/query/table_sql.h"

#include <map>
#include <vector>

namespace {
// Filled in one of two ways: with sub-tables, where sub_vars runs parallel to sub_tables, or with
// key and total columns. An empty column name means that the position is not used.
struct Tdefine_sum_rec {
    int db_number = 0;
    QList<int> sub_tables;
    QStringList sub_vars; // LOOKUP_SQL_1 of each sub-table
    QString key_fld[5];
    QString total_fld[9];
};

// Each key position uses either the number or the text, by the type of its column; the other stays
// 0 or empty.
struct Tsum_rec {
    qint64 int_key[5] = {};
    QString Str_key[5];
    double Total_result[9] = {};
};

// Shared by all levels of one run, so rows from different sub-tables with the same key meet in one
// group. The pointer from find is valid only until the next group is added.
struct TotalsRun {
    std::map<int, Tdefine_sum_rec> defs;
    std::vector<std::pair<QString, Tsum_rec>> groups; // in the order first met
    bool stopped = false;

    Tsum_rec* find(const QString& key) {
        for (auto& [k, g] : groups)
            if (k == key)
                return &g;
        return nullptr;
    }
};

// The table's definition; false when it has no XQTBLDEF row.
bool defineSums(int tableId, Tdefine_sum_rec& def) {
    auto tbl = Open_Sql(QStringLiteral("select KINDID from XQTBLDEF where TABLEID = :T"), {{"T", tableId}});
    if (tbl->IsEmpty())
        return false;
    def.db_number = std::max(0, int(tbl->Fields(0).AsInteger()));
    auto subs = Open_Sql(QStringLiteral("select SELECTID, LOOKUP_SQL_1 from XQKNFLDDEF where KINDID = :K and "
                                        "FIELDTYPEID = 999 order by FIELDID"),
                         {{"K", -tableId}});
    for (subs->First(); !subs->Eof(); subs->Next()) {
        def.sub_tables << int(subs->Fields(0).AsInteger());
        def.sub_vars << subs->Fields(1).AsString();
    }
    // A table with sub-tables only passes its rows down; its own key and total columns are not
    // read.
    if (!def.sub_tables.isEmpty())
        return true;
    auto cols =
        Open_Sql(QStringLiteral("select FIELDNAME, IS_KEY, FIELDTYPEID, REPORTP from XQKNFLDDEF where "
                                "KINDID = :K and FIELDTYPEID < 999 and REPORTP > 0 order by FIELDID"),
                 {{"K", -tableId}});
    for (cols->First(); !cols->Eof(); cols->Next()) {
        const QString name = Trim_Right(cols->Fields(0).AsString());
        // Where a calculated field exists for the column, the grouping and summing use that field
        // instead of the stored one.
        const QString calc = Get_Calc_Fld_Name(tableId, name);
        const QString field = calc.isEmpty() ? name : calc;
        const int pos = int(cols->Fields(3).AsInteger());
        // Positions outside the five keys and nine totals have no column to go to.
        if (cols->Fields(1).AsString().trimmed() == QLatin1String("T")) {
            // The query takes only REPORTP above 0, so pos - 1 is never negative. Position 2 goes
            // to index 1.
            if (pos <= 5)
                def.key_fld[pos - 1] = field;
        } else if (cols->Fields(2).AsInteger() % 100 <= 2 && pos <= 9) {
            def.total_fld[pos - 1] = field;
        }
    }
    return true;
}

bool isTextType(FieldType t) {
    return t == FieldType::String;
}

// The key text joins the key values, each followed by a slash: text "A" and number 7 give "A/7/".
// With no key columns it is empty, and all rows fall into one group.
void addRow(TQZRZQQuery& q, const Tdefine_sum_rec& def, TotalsRun& run) {
    Tsum_rec group;
    QString key;
    for (int k = 0; k < 5; ++k) {
        if (def.key_fld[k].isEmpty())
            continue;
        const TField f = q.FieldByName(def.key_fld[k]);
        const FieldType type = q.fieldDefs()[size_t(f.index())].type;
        if (isTextType(type)) {
            group.Str_key[k] = f.AsString();
            key += group.Str_key[k] + QLatin1Char('/');
        } else if (type == FieldType::Integer) {
            group.int_key[k] = f.AsInteger();
            key += QString::number(group.int_key[k]) + QLatin1Char('/');
        }
    }
    Tsum_rec* existing = run.find(key);
    // A new group takes its first amounts before it is stored, an existing one is changed in
    // place. Amounts 2.5 and 4 with the same key give 6.5.
    Tsum_rec& target = existing ? *existing : group;
    for (int t = 0; t < 9; ++t)
        if (!def.total_fld[t].isEmpty())
            target.Total_result[t] += q.FieldByName(def.total_fld[t]).AsFloat();
    if (!existing)
        run.groups.emplace_back(key, group);
}

// The card whose rows the table's statement reads (stored under the user's own negative key); the caller
// closes it with its rows when the statement has been read.
std::unique_ptr<TBatch_card> makeBatchCard(const QVariantList& values) {
    std::unique_ptr<TBatch_card> card = Engine_Services().Create_Batch_card();
    card->Plant_no = values.value(0).toInt();
    // The first character of the value is its text mark and is cut off: "M30 with a leading quote
    // becomes M30.
    card->Item_Code = values.value(1).toString().mid(1);
    card->Batch_book = values.value(2).toInt();
    // User 7 stores the card under -7, so users who run totals at the same time do not share a
    // card.
    card->Date_time = -Current_User_Id();
    card->Calc_datetime = Now();
    card->Prod_qnt = 1;
    // The plant must be settled before the batch book, which is looked up for that plant. Missing
    // values read as 0 and so take these defaults.
    if (card->Plant_no == 0)
        card->Plant_no = ini::concrete::plant();
    if (card->Batch_book == 0) {
        DateTime now = Now();
        card->Batch_book = Get_Plant_Batch_Book(card->Plant_no, now);
    }
    card->Calc_qnt();
    card->Calc_Cost(true);
    card->Save_batch_card(false, false);
    return card;
}

// Takes its own copy of the values because BuildSqlTable may replace them with typed ones, which
// the batch card then needs. A table without a definition adds nothing and does not stop the run.
void Accumulate_Totals(int tableId, QVariantList values, TotalsRun& run) {
    if (run.stopped)
        return;
    auto it = run.defs.find(tableId);
    if (it == run.defs.end()) {
        Tdefine_sum_rec def;
        if (!defineSums(tableId, def))
            return;
        it = run.defs.emplace(tableId, def).first;
    }
    // The reference stays valid while deeper calls add definitions, because inserting into a
    // std::map does not move its elements.
    const Tdefine_sum_rec& def = it->second;
    TQZRZQQuery q;
    q.setDatabaseNumber(def.db_number);
    if (!BuildSqlTable(q, tableId, false, QString(), values)) {
        run.stopped = true; // a cancelled dialog or a table that cannot be built ends the run
        return;
    }
    // The card has to be saved before the query opens, or the statement would not find its rows.
    std::unique_ptr<TBatch_card> card;
    if (q.sqlText().contains(QLatin1String("BUILD_MIX")))
        card = makeBatchCard(values);
    Write_Log(QString::number(tableId) + QStringLiteral("(sub): ") + q.sqlText(), QStringLiteral("DebugSQL"));
    try {
        q.Open();
        Show_Debug_Qry(&q);
        for (q.First(); !q.Eof() && !run.stopped; q.Next()) {
            if (def.sub_tables.isEmpty()) {
                addRow(q, def, run);
                continue;
            }
            // No test of the stop flag is needed in this loop: once it is set, further calls
            // return at once.
            for (int s = 0; s < def.sub_tables.size(); ++s) {
                QVariantList subValues;
                Fields_To_Params(def.sub_vars[s], tableId, q, subValues);
                Accumulate_Totals(def.sub_tables[s], subValues, run);
            }
        }
    } catch (...) {
        // The card is closed on this path too, so an error while reading does not leave its rows
        // behind.
        if (card)
            card->close(true);
        throw;
    }
    if (card)
        card->close(true);
}
} // namespace

// The groups are complete before the transaction starts, so the walk and its dialogs do not hold
// it open.
bool Write_Total_Res(int tableId, const QVariantList& values) {
    TotalsRun run;
    Accumulate_Totals(tableId, values, run);
    if (run.stopped)
        return false;
    const int owner = Current_User_Id();
    DbTransaction tx;
    Exec_Sql(QStringLiteral("delete from XQ_TOTAL_RES where TBS_OWNER = :O"), {{"O", owner}});
    for (const auto& [key, g] : run.groups) {
        // Every key and total column gets a value, unused ones 0 or empty. Column names count from
        // 1: index 0 becomes TBS_KEY1_INT and TBS_TOTAL_1.
        SqlRow row{{QStringLiteral("TBS_OWNER"), owner}};
        for (int k = 0; k < 5; ++k) {
            row.append({QStringLiteral("TBS_KEY%1_INT").arg(k + 1), g.int_key[k]});
            row.append({QStringLiteral("TBS_KEY%1_STR").arg(k + 1), g.Str_key[k]});
        }
        for (int t = 0; t < 9; ++t)
            row.append({QStringLiteral("TBS_TOTAL_%1").arg(t + 1), g.Total_result[t]});
        Insert_Sql_Row(QStringLiteral("XQ_TOTAL_RES"), row);
    }
    tx.commit();
    return true;
}

// An empty list only removes the user's rows. The second period is stored with TBS_KEY1_INT 2.
void Write_Total_Periods(const QList<TotalPeriod>& periods) {
    const int owner = Current_User_Id();
    DbTransaction tx;
    Exec_Sql(QStringLiteral("delete from XQ_TOTAL_RES where TBS_OWNER = :O"), {{"O", owner}});
    for (int i = 0; i < periods.size(); ++i) {
        SqlRow row{{QStringLiteral("TBS_OWNER"), owner}, {QStringLiteral("TBS_KEY1_INT"), i + 1}};
        // Starts at 2 because the first number key already holds the period number.
        for (int k = 2; k <= 5; ++k)
            row.append({QStringLiteral("TBS_KEY%1_INT").arg(k), 0});
        for (int k = 1; k <= 5; ++k)
            row.append({QStringLiteral("TBS_KEY%1_STR").arg(k), QString()});
        for (int t = 1; t <= 9; ++t)
            row.append({QStringLiteral("TBS_TOTAL_%1").arg(t), 0});
        row.append({QStringLiteral("TBS_FROM_DATE"), periods.at(i).from.days()});
        row.append({QStringLiteral("TBS_UNTIL_DATE"), periods.at(i).until.days()});
        Insert_Sql_Row(QStringLiteral("XQ_TOTAL_RES"), row);
    }
    tx.commit();
}
