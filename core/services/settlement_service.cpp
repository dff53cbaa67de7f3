/*
 * Keeps the one settlement service behind a mutex, and gives the base class working bodies so that
 * it serves as the default itself. An implementation that leaves out a recalculation therefore
 * inherits the throw, not a silent zero.
 */
#include "core/services/settlement_service.h"

#include "core/runtime/app_context.h"
#include "core/runtime/log.h"

#include <QMutex>
#include <stdexcept>

namespace {

QMutex g_mutex;

std::unique_ptr<SettlementService>& installed() {
    static std::unique_ptr<SettlementService> s;
    static const ResetStep reset([] { Set_Settlement_Service(nullptr); });
    return s;
}

void notAvailable(const QString& what) {
    Write_Log(what + QStringLiteral(" not available"));
}

// Logs before throwing, so the failure is on record even if a caller swallows the exception. Being
// noreturn, it lets the methods below that return a double end without a return statement.
[[noreturn]] void refuse(const QString& what) {
    notAvailable(what);
    throw std::runtime_error((what + QStringLiteral(" not available")).toStdString());
}

} // namespace

double SettlementService::Update_Receipt_Links(int rctType, int rctBranch, int rctNo, bool, bool, bool) {
    refuse(QStringLiteral("Settling receipt %1/%2/%3").arg(rctType).arg(rctBranch).arg(rctNo));
}

double SettlementService::Update_Invoice_Paid(int invType, int invBranch, int invNo, bool) {
    refuse(QStringLiteral("Settling invoice %1/%2/%3").arg(invType).arg(invBranch).arg(invNo));
}

void SettlementService::ReCalc_Inv_Rct_Debit(int accountCode) {
    refuse(QStringLiteral("Recalculating the balances of account %1").arg(accountCode));
}

double SettlementService::ReCalc_Walkin_Debit(int walkinCustomer) {
    refuse(QStringLiteral("The open debit of walk-in customer %1").arg(walkinCustomer));
}

bool SettlementService::Account_Has_Invoices(int accountCode) {
    notAvailable(QStringLiteral("Reading the invoices of account %1").arg(accountCode));
    return true;
}

SettlementService& Settlement_Service() {
    QMutexLocker lock(&g_mutex);
    if (!installed())
        installed() = std::make_unique<SettlementService>();
    // Valid until the next Set_Settlement_Service, which destroys the object it refers to.
    return *installed();
}

void Set_Settlement_Service(std::unique_ptr<SettlementService> service) {
    QMutexLocker lock(&g_mutex);
    installed() = std::move(service);
}
