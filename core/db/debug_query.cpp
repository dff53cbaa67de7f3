#include "core/db/debug_query.h"

#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/show_msg.h"

void Show_Debug_Qry(TQZRZQQuery* query) {
    if (!query || Debug_Mode() != 0)
        return;
    Show_Msg_When_Free(QStringLiteral("DB#") + QString::number(query->DatabaseNumber()) + QLatin1Char(':') +
                       query->sqlText());
    if (!appContext().debugQueryView)
        return;
    // The view's own queries must not open views of their own.
    Set_Debug_Mode(-1);
    appContext().debugQueryView(query);
    Set_Debug_Mode(0);
}
