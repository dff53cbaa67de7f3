/*
 * Puts the dispatcher number and the time limit straight into SQL text, and reads a status file
 * for the line check.
 */
#include "dispatch/board/satellite_screens.h"

#include "core/db/sql_text.h"
#include "core/dispatch/dispatchers.h"
#include "platform/paths.h"

QString Disp_Oper_Condition(int dispatcher, DateTime now) {
    // The limit is a full day after now, not midnight: at 15:00 today an operation due tomorrow at
    // 14:59 is listed, one due at 15:00 is not.
    return QStringLiteral(" And (ORP_DATE_TO_DO<") + Sql_Float(0, now.addDays(1).roundedToMSec().days()) +
           QStringLiteral(")") + QStringLiteral(" AND (COR_DISPATCHER=") + QString::number(dispatcher) +
           QStringLiteral(")") + QStringLiteral(" AND (ORP_DONE=") + QStringLiteral("'F'") +
           QStringLiteral(")");
}

QString Regional_Orders_Condition(int masterDispatcher) {
    return QStringLiteral(" (COR_DISPATCHER=") + QString::number(masterDispatcher) + QStringLiteral(")") +
           QStringLiteral(" AND COR_STATUS<=100");
}

bool Head_Office_Line_Up(const QString& commDir, const QString& statusFile) {
    bool ok = false;
    // A file that cannot be read counts as the line being down.
    return Read_OK_File(Local_Path(commDir + QStringLiteral("\\") + statusFile), ok) && ok;
}
