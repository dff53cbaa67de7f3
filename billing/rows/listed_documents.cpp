/*
 * Collects the keys of a list's unlinked documents by moving the query's own current record from
 * row to row and putting it back at the end.
 */
#include "billing/rows/listed_documents.h"

#include "core/db/db_query.h"
#include "core/types/record_list.h"

int Listed_Documents_To_Link(TQZRZQQuery& list, const QList<int>& selected,
                             const ListedDocumentColumns& columns, Trecordlist& out) {
    // Cleared ahead of the early return, so a closed or empty list leaves no rows from an earlier
    // call.
    out.Clearrecs();
    if (!list.Active() || list.IsEmpty())
        return 0;
    QList<int> rows = selected;
    if (rows.isEmpty())
        for (int i = 1; i <= list.RecordCount(); ++i)
            rows << i;
    const auto value = [&list](const char* column) {
        return int(list.FieldByName(QLatin1String(column)).AsInteger());
    };
    const int at = list.RecNo();
    for (int recNo : rows) {
        list.setRecNo(recNo);
        if (value(columns.accountingTransaction) != 0)
            continue;
        out.AddRecord(QString(), value(columns.type), value(columns.branch), value(columns.number), 0, 0, 0,
                      0);
    }
    list.setRecNo(at);
    return out.Count();
}
