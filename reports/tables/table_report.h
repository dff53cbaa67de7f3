#pragma once
// The table report of a user table: its rows (and a detail table's rows) printed through the report
// its definition names in XQ_REP_DEF, or the report named by the description. Called by the menu's
// table-report action, batch-operation steps and the table viewer's sub-table printing.
//
// A table whose definition or SQL cannot be built prints nothing and says nothing; so does a table
// without rows, or with a detail table without rows.

#include <QString>
#include <QVariantList>

// True when the report was produced.
bool Prepare_And_Execute_Table_Report(int tableNo, int mode, const QString& description,
                                      const QVariantList& values);
