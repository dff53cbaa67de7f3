#include "customers/accounts/new_account.h"

#include "core/accounts/account_rows.h"
#include "core/accounts/account_writes.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/sites/site_detail_writes.h"
#include "core/values/value_lists.h"

#include <limits>

namespace {

// Sort groups of customers and of suppliers.
constexpr int kCustomerObject = 2, kSupplierObject = 3;

void insertAccount(qint64 code, const NewAccountEntry& e) {
    Insert_New_Account({code, e.name, e.customer, e.supplier, e.internal, ini::concrete::defInvCopies(),
                        ini::concrete::defInvPrintout()});
}

// The customer's relation with all plants. Its failure is logged and the account is kept: the
// insert runs under a savepoint so the surrounding transaction survives it.
void relateToAllPlants(qint64 code) {
    try {
        DbTransaction savepoint;
        Insert_Site_Distance({0, int(code), -1, 0, 0}, NewSiteDistance::Key);
        savepoint.commit();
    } catch (const DbError& e) {
        Log_Err(QStringLiteral("CustID = ") + QString::number(code) +
                    QStringLiteral(", ADD_ALL_SITES_RELATION_FOR_MAIN error : ") + e.text(),
                2107);
    }
}

} // namespace

qint64 Proposed_Account_Code() {
    const qint64 counter = Get_Counter(0, CounterType::Accounts);
    return counter < 0 ? -1 : counter + 1;
}

QStringList New_Account_Entry_Missing(const NewAccountEntry& entry) {
    bool isNumber = false;
    const qint64 code = entry.number.trimmed().toLongLong(&isNumber);
    QStringList missing;
    // Codes are positive: an uninvoiced docket carries its billed account negated.
    if (!isNumber || code <= 0)
        missing << QStringLiteral("Account number");
    if (entry.name.trimmed().isEmpty())
        missing << QStringLiteral("Account name");
    if (!entry.customer && !entry.supplier && !entry.internal)
        missing << QStringLiteral("Customer, Supplier or Internal");
    return missing;
}

bool Account_Exists(qint64 code) {
    // Account codes are whole numbers of the integer column: a code past its range has no account.
    return code >= std::numeric_limits<int>::min() && code <= std::numeric_limits<int>::max() &&
           Read_Account(int(code)).has_value();
}

namespace {

// The next account code, drawn before the save's transaction so the counter is never held locked
// by it. A code already stored (typed by hand earlier) is passed over to the first free one after it,
// and the counter raised there.
qint64 drawAccountCode() {
    const qint64 drawn = Next_Counter(0, CounterType::Accounts);
    if (!Account_Exists(drawn))
        return drawn;
    const qint64 code = First_Free_Account_Code(drawn);
    Raise_Counter(0, CounterType::Accounts, code);
    return code;
}

} // namespace

qint64 Create_New_Account(const NewAccountEntry& entry, qint64 proposed) {
    const qint64 typed = entry.number.trimmed().toLongLong();
    // Another user may have taken the proposed code meanwhile: the counter then gives the next one.
    const qint64 code = proposed >= 0 && typed == proposed ? drawAccountCode() : typed;
    DbTransaction tx;
    insertAccount(code, entry);
    if (entry.customer) {
        Auto_Sort_Groups(kCustomerObject, 0, code);
        if (ini::general::addAllSitesRelationForMain())
            relateToAllPlants(code);
    }
    if (entry.supplier)
        Auto_Sort_Groups(kSupplierObject, 0, code);
    tx.commit();
    return code;
}
