/*
 * Walks the panel's child buttons once, so only those existing at the call are wired; the kind and
 * field parsed from each name are copied into its click handler, which runs under the guard.
 */
#include "screens/forms/grids/sub_table_buttons.h"

#include "core/runtime/guard.h"
#include "core/services/report_service.h"
#include "screens/data/detail_keys.h"

#include <QPushButton>

void Wire_Sub_Table_Buttons(QWidget* panel, QObject* context, const char* where, std::function<int()> table,
                            std::function<TQZRZQQuery*()> query) {
    for (QPushButton* b : panel->findChildren<QPushButton*>()) {
        int kind = 0, field = 0;
        if (!Sub_Table_Button_Numbers(b->objectName(), kind, field))
            continue;
        QObject::connect(b, &QPushButton::clicked, context, [where, table, query, kind, field] {
            guarded(where, [&] { Report_Service().Exec_Sub_Tbl_Btn(kind, field, table(), query()); });
        });
    }
}
