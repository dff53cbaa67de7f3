/*
 * Answers the questions asked around saving an account and undoes the creation of a new one. The
 * checks combine user rights, value-table settings and account or contract lookups. They keep no
 * state and show no message themselves, so the caller words the refusal. Drop_New_Account is the
 * one function here that deletes, inside a transaction of its own.
 */
#include "masterdata/accounts/account_details.h"

#include "core/accounts/account_rows.h"
#include "core/accounts/record_deletes.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/services/contract_service.h"
#include "core/values/value_lists.h"
#include "core/values/value_readers.h"

bool May_Save_Account(bool customer, int status, int accountBranch) {
    int group = 0;
    // A missing line or field leaves group 0: everybody.
    Get_Val_Fld_Int(customer ? 102 : 202, status, QStringLiteral("MODIFY_GROUP"), group);
    // The group is tested before the rights, so a user outside it is refused even with
    // MODIFY_ACCOUNT.
    if (!Is_User_In_Group(group))
        return false;
    if (User_Has_Right(QStringLiteral("MODIFY_ACCOUNT")))
        return true;
    // The local right counts for customers only; a supplier passes with MODIFY_ACCOUNT or not at
    // all.
    return customer && accountBranch == ini::general::branch() &&
           User_Has_Right(QStringLiteral("MODIFY_LOCAL_ACCOUNT"));
}

bool Other_Account_Has_Id_Pc(int accountCode, qint64 idPc) {
    return Read_Other_Account_With_Id_Pc(idPc, accountCode).has_value();
}

bool Account_Contract_Suits(int accountCode, int contract, bool supplier) {
    if (!supplier && contract < 1)
        return true;
    const std::optional<int> owner = Contract_Service().Contract_Customer(contract);
    if (!owner)
        return supplier;
    return *owner == accountCode || *owner == 0;
}

bool Additional_Credit_Expired(int customersStatus, double additionalCredit, DateTime until, DateTime now) {
    // The day comparison is strict: while both dates give the same days() value the credit still
    // holds.
    return customersStatus == 8 && additionalCredit > 0 && now.days() > until.days();
}

void Drop_New_Account(int accountCode, bool giveCodeBack) {
    // One commit covers the counter and the rows, so the code is not handed out again while the
    // account is still there.
    DbTransaction tx;
    if (giveCodeBack)
        Release_Counter(0, CounterType::Accounts, accountCode);
    // The code may come back from the counter: the next account must not inherit these rows.
    for (const int objectType : {2, 3}) // the sort groups of customers and of suppliers
        Delete_Sort_Group_Memberships(objectType, 0, accountCode);
    Delete_Account(accountCode);
    tx.commit();
}
