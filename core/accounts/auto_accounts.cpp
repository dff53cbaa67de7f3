/*
 * Turns a typed name into a customer number, inserting a row when no usable one exists. The entry
 * function cleans the name once, and the branch picks the path: accounts in XQ_SUP_CUS for 0 or
 * less, walk-ins in XQ_WALKIN_CUST above that. New numbers on both paths come from counters kept
 * under branch 0, but only the account path tries a second number when its insert fails.
 */
#include "core/accounts/auto_accounts.h"

#include "core/accounts/walkin_writes.h"
#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/clock.h"
#include "core/runtime/ini.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"

#include <optional>

namespace {

constexpr int kNameLength = 50;

// Trims before cutting, so leading blanks do not use up the length: three blanks and 50 letters
// keep all 50 letters.
QString cleanName(const QString& name) {
    return name.trimmed().left(kNameLength);
}

void insertAccount(qint64 code, const QString& name) {
    // One clock reading serves both dates, so a new row has equal creation and modification times.
    const double now = Now().days();
    SqlRow row{{QStringLiteral("SUPPLIER_CUSTOMER_CODE"), code},
               {QStringLiteral("NAME"), name},
               {QStringLiteral("CREATION_DATE"), now},
               {QStringLiteral("LAST_MODIFICATION_DATE"), now},
               {QStringLiteral("CUSTOMER"), QStringLiteral("T")},
               {QStringLiteral("SUPPLIER"), QStringLiteral("F")},
               {QStringLiteral("INTERNAL_EXTERNAL"), QStringLiteral("F")}};
    Fill_Columns(row, {"CUSTOMER_CURRENCY", "CST_CSTATE_CODE", "VAT_TYPE_CODE", "INVOICE_PRINTOUT_CODE"}, 0);
    Fill_Columns(row,
                 {"DEBIT_DELAYED_CHEQUE", "DEBIT_SHIPING_DOCUMENTS", "DEBIT_INVOICE_RECEIPT",
                  "DEBIT_OPENING_BALANCE", "OPENING_BALANCE_DATE"},
                 0.0);
    Insert_Sql_Row(QStringLiteral("XQ_SUP_CUS"), row);
}

int customerAccount(const QString& name) {
    if (const auto found =
            First_Number(QStringLiteral("select SUPPLIER_CUSTOMER_CODE from XQ_SUP_CUS where "
                                        "CUSTOMER = 'T' and NAME = :N order by SUPPLIER_CUSTOMER_CODE"),
                         {{"N", name}}))
        return int(*found);
    // Example: the counter gives 57, which is taken, and the highest code is 80; the second try
    // then inserts 81 and passes 81 to the counter.
    const qint64 code = Next_Counter(0, CounterType::Accounts);
    try {
        // A savepoint inside a caller's transaction: the failed insert must not spoil it.
        DbTransaction tx;
        insertAccount(code, name);
        tx.commit();
        return int(code);
    } catch (const DbError&) {
        // The code is taken (accounts entered with codes of their own): one past the highest.
    }
    const qint64 next =
        First_Number(QStringLiteral("select max(SUPPLIER_CUSTOMER_CODE) from XQ_SUP_CUS"), {}).value_or(0) +
        1;
    // The account and the raised counter are committed together; an error in this second try
    // reaches the caller.
    DbTransaction tx;
    insertAccount(next, name);
    // Otherwise the counter would hand the code out again, and the next account would fail too.
    Raise_Counter(0, CounterType::Accounts, next);
    tx.commit();
    return int(next);
}

// Without reuse the search is skipped, so the same name gets a new number on each call; with it,
// only the given branch is searched.
int walkinCustomer(int branch, const QString& name, bool reuse) {
    if (reuse) {
        if (const auto found =
                First_Number(QStringLiteral("select CUSTOMER_NO from XQ_WALKIN_CUST where BRANCH_NO = "
                                            ":B and CUSTOMER_NAME = :N order by CUSTOMER_NO"),
                             {{"B", branch}, {"N", name}}))
            return int(*found);
    }
    const qint64 number = Next_Counter(0, CounterType::WalkInCustomers);
    SqlRow row{{QStringLiteral("BRANCH_NO"), branch},
               {QStringLiteral("CUSTOMER_NO"), number},
               {QStringLiteral("CUSTOMER_NAME"), name}};
    Fill_Columns(row, {"COUNTRY_CODE", "CITY_CODE"}, 0);
    Fill_Columns(row, {"ID_PASSPORT", "CITY_NAME", "ADDRESS"}, QString());
    Insert_Walkin_Row(row);
    return int(number);
}

} // namespace

int Insert_Walkin_Cust(int branch, const QString& name, bool reuse) {
    const QString clean = cleanName(name);
    return branch <= 0 ? customerAccount(clean) : walkinCustomer(branch, clean, reuse);
}
