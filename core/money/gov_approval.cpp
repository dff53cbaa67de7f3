/*
 * Decides from the settings whether an invoice goes to the outside program, then builds its path
 * and parameter line and runs it. Gov_Approval_Due is the gate and changes nothing but the log;
 * Request_Gov_Approval applies no gate of its own, so a direct call runs the program whatever the
 * settings say.
 */
#include "core/money/gov_approval.h"

#include "core/runtime/log.h"
#include "core/runtime/program_restart.h"
#include "core/runtime/settings.h"
#include "platform/paths.h"

QString Gov_Approval_Program() {
    const QString folder = ini::general::govApprovalFolder();
    const QString dir = folder.isEmpty() ? Installation_Root() : Local_Path(folder);
    return Find_File_No_Case(dir + QStringLiteral("/Grevlin"));
}

QString Gov_Approval_Parameters(int branch, int invoiceNo) {
    return QString::number(branch) + QLatin1Char(' ') + QString::number(invoiceNo) +
           ini::general::govApprovalSuffix();
}

int Request_Gov_Approval(int branch, int invoiceNo) {
    return Run_And_Wait(Gov_Approval_Program(), Gov_Approval_Parameters(branch, invoiceNo));
}

bool Gov_Approval_Active() {
    return ini::general::govApprovalActive();
}

bool Gov_Approval_Due(double invoiceTotal, double discountTotal, const QString& logTag) {
    if (!Gov_Approval_Active())
        return false;
    const int threshold = ini::general::govApprovalMinAmount();
    // Amounts are in cents: a sum like 4900.1 + 99.9 must not fall short by a binary fraction.
    const double sum = double(qRound64((invoiceTotal + discountTotal) * 100)) / 100;
    // The threshold itself counts as reached: with a minimum of 5000, 4900.1 + 99.9 becomes 500000
    // cents and is sent, while 4999.99 is logged.
    if (sum >= threshold)
        return true;
    // Fifteen significant digits keep binary noise out of the log, so 4900.1 prints as 4900.1.
    const auto text = [](double v) { return QString::number(v, 'g', 15); };
    Write_Log(logTag + QStringLiteral(": INVOICE_TOTAL = ") + text(invoiceTotal) +
              QStringLiteral(" + DISCOUNT_TOTAL = ") + text(discountTotal) + QStringLiteral(" = ") +
              text(sum) + QStringLiteral(" < ") + QString::number(threshold));
    return false;
}

bool Request_Gov_Approval_If_Due(int branch, int invoiceNo, double invoiceTotal, double discountTotal) {
    if (!Gov_Approval_Due(invoiceTotal, discountTotal, QStringLiteral("GovInvoices Request")))
        return false;
    // The exit code is dropped here: true tells that the program ran, not that it approved.
    Request_Gov_Approval(branch, invoiceNo);
    return true;
}
