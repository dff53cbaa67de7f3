// The query debug view's entry: kept apart from the log routines so that programs which never show
// it don't link the query class for it.

#include "core/runtime/app_context.h"
#include "core/db/db.h"
#include "core/runtime/log.h"

void Show_Debug_Qry(TQZRZQQuery* query) {
    if (!query || Debug_Mode() != 0)
        return;
    Show_Msg(QStringLiteral("DB#") + QString::number(query->DatabaseNumber()) + QLatin1Char(':') +
             query->sqlText());
    if (!appContext().debugQueryView)
        return;
    // The view's own queries must not open views of their own.
    Set_Debug_Mode(-1);
    appContext().debugQueryView(query);
    Set_Debug_Mode(0);
}
