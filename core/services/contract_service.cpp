/*
 * Holds the process's one ContractService and supplies the default methods, which log and then
 * throw or give an empty answer. Contract_Service creates the default on first use or after a null
 * was set, so callers need no null check. The mutex covers creation and exchange, not calls on the
 * object.
 */
#include "core/services/contract_service.h"

#include "core/runtime/app_context.h"
#include "core/runtime/log.h"

#include <QMutex>
#include <stdexcept>

namespace {

QMutex g_mutex;

std::unique_ptr<ContractService>& installed() {
    static std::unique_ptr<ContractService> s;
    static const ResetStep reset([] { Set_Contract_Service(nullptr); });
    return s;
}

void notAvailable(const QString& what) {
    Write_Log(what + QStringLiteral(" not available"));
}

} // namespace

void ContractService::Delete_Contract(int contract) {
    const QString what = QStringLiteral("Deleting contract %1").arg(contract);
    notAvailable(what);
    throw std::runtime_error((what + QStringLiteral(" not available")).toStdString());
}

// Gives an empty optional and not 0, since 0 stands for a general price list.
std::optional<int> ContractService::Contract_Customer(int contract) {
    notAvailable(QStringLiteral("Reading contract %1").arg(contract));
    return std::nullopt;
}

int ContractService::Customer_Contract_Count(int customer) {
    notAvailable(QStringLiteral("Counting the contracts of customer %1").arg(customer));
    return 0;
}

QString ContractService::Site_Contract_Items_Sql() {
    notAvailable(QStringLiteral("The items of a site's price list"));
    // No rows, with the parameters and the column of the real select.
    return QStringLiteral("SELECT CAST(NULL AS VARCHAR(16)) AS PRC_ITEM FROM XQ_SITES S WHERE 1 = 0 AND "
                          "S.SITE_ACCOUNT_NO = :cust_code AND S.SITE_NUMBER = :site_code");
}

ContractService& Contract_Service() {
    QMutexLocker lock(&g_mutex);
    if (!installed())
        installed() = std::make_unique<ContractService>();
    return *installed();
}

// Destroys the old object under the lock: references to it end here, and its destructor must not
// call these two functions, as the mutex is not recursive.
void Set_Contract_Service(std::unique_ptr<ContractService> service) {
    QMutexLocker lock(&g_mutex);
    installed() = std::move(service);
}
