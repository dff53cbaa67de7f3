#include "core/app/crash_report.h"

#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "platform/crash_log.h"
#include "platform/paths.h"

#include <QFile>

void Log_Crashes() {
    // The error log as the log writes it: a setting shorter than four characters names none, and the
    // program folder's file is taken.
    QString file = ini::general::logQzrErr.text().trimmed();
    if (file.size() < 4)
        file = appContext().programDir() + QStringLiteral("QZR_ERR.LOG");
    Install_Crash_Log(QFile::encodeName(Local_Path(file)), Log_Program_Short_Name().toUtf8(), kLogCrash);
}
