/*
 * Registers a handler that copies a query's field names and rows, as text, into a local model and
 * shows it in a modal view. A null query is ignored, and an inactive one gives headings without
 * rows.
 */
#include "screens/forms/startup/dbg_qry_install.h"

#include "core/db/db_query.h"
#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "screens/forms/startup/dbg_qry.h"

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
        // Declared after rows, so the view is destroyed first and never outlives its model.
        TFrm_Dbg_Qry view;
        view.setDataSet(&rows);
        Show_Modal(&view);
    };
}
