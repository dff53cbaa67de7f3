#include "core/money/gov_approval.h"

#include "core/runtime/ini.h"
#include "core/runtime/program_restart.h"
#include "platform/paths.h"

namespace {

// A setting's text; empty when it is not set.
QString setting(const char* key) {
    const QString value = Get_INI(QStringLiteral("GENERAL"), QLatin1String(key));
    return value == QLatin1String("*") ? QString() : value;
}

} // namespace

QString Gov_Approval_Program() {
    const QString folder = setting("Gov_Approval_Folder").trimmed();
    const QString dir = folder.isEmpty() ? Installation_Root() : Local_Path(folder);
    return Find_File_No_Case(dir + QStringLiteral("/Grevlin"));
}

QString Gov_Approval_Parameters(int branch, int invoiceNo) {
    return QString::number(branch) + QLatin1Char(' ') + QString::number(invoiceNo) +
           setting("Gov_Approval_Suffix");
}

int Request_Gov_Approval(int branch, int invoiceNo) {
    return Run_And_Wait(Gov_Approval_Program(), Gov_Approval_Parameters(branch, invoiceNo));
}
