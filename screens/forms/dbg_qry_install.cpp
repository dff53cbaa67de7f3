// The query debug view as the one Show_Debug_Qry opens: a copy of the query's rows in a grid. A
// copy, not a live model: the view only lists what the query read and must not move its cursor.

#include "core/runtime/app_context.h"
#include "core/forms/modal.h"
#include "screens/forms/dbg_qry.h"
#include "core/db/db_query.h"

#include <QStandardItemModel>

void Install_Debug_Query_View() {
    appContext().debugQueryView = [](TQZRZQQuery* query) {
        if (!query)
            return;
        QStandardItemModel rows;
        const int columns = query->FieldCount();
        rows.setColumnCount(columns);
        for (int c = 0; c < columns; ++c)
            rows.setHeaderData(c, Qt::Horizontal, query->Fields(c).FieldName());
        if (query->Active()) {
            const int count = query->RecordCount();
            rows.setRowCount(count);
            for (int r = 0; r < count; ++r)
                for (int c = 0; c < columns; ++c)
                    rows.setItem(r, c, new QStandardItem(query->value(r, c).toString()));
        }
        TFrm_Dbg_Qry view;
        view.setDataSet(&rows);
        Show_Modal(&view);
    };
}
