/*
 * Builds the SQL conditions for searching accounts, runs the list query on them, and decides what
 * may be done with the account found. A search text becomes a condition plus a name value;
 * Open_Accounts_Query adds the condition to the view's SQL and binds the name only when the
 * condition uses it. The two must be made with the same caseSensitive setting, because it shapes
 * both sides of the comparison. Deleting is a separate path: the caller asks Check_Account_Delete
 * first, as Delete_Account_Queued checks no rights itself.
 */
#include "masterdata/accounts/accounts.h"

#include "core/accounts/account_rows.h"
#include "core/accounts/account_writes.h"
#include "core/accounts/record_deletes.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/sql_db_texts.h"
#include "core/records/comm_req.h"
#include "core/records/lookups.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "screens/data/value_tables.h"
#include "screens/query/table_sql.h"

namespace {

// The stored position of :cus_name_prm in the name (1 = at the start, 0 = absent).
QString namePosition(bool caseSensitive) {
    // With caseSensitive the column side is upper-cased, so the bound value must come from
    // Account_Name_Param with the same flag; otherwise a lower-case text would be compared with
    // upper-case names.
    return Sql_Trn(QStringLiteral("INSTR"),
                   {caseSensitive ? QStringLiteral("UPPER(NAME)") : QStringLiteral("NAME"),
                    QStringLiteral(":") + QLatin1String(kAccountNameParam), QStringLiteral("1")});
}

QString nameCondition(bool anywhere, bool caseSensitive) {
    // Searching "son" in "Johnson" gives position 5: it passes the "anywhere" test (> 0) but not
    // the "at the start" test (= 1).
    return namePosition(caseSensitive) + (anywhere ? QStringLiteral(" > 0 ") : QStringLiteral(" = 1 "));
}

int ownBranch() {
    return ini::general::branch();
}

} // namespace

QString Account_Name_Param(const QString& text, bool caseSensitive) {
    QString name = text.trimmed();
    // One star is removed, after the trim: "**ab" leaves "*ab", and "* ab" leaves " ab" with its
    // blank.
    if (name.startsWith(QLatin1Char('*')))
        name.remove(0, 1);
    return caseSensitive ? name.toUpper() : name;
}

AccountsListSearch Accounts_List_Search(const QString& text, bool customers, bool suppliers,
                                        bool caseSensitive) {
    AccountsListSearch s;
    // Tested before trimming, so that an empty box (Nothing) and a box of blanks (CloseOnly) stay
    // two different answers.
    if (text.isEmpty())
        return s;
    const QString typed = text.trimmed();
    s.step = typed.isEmpty() ? AccountsListSearch::CloseOnly : AccountsListSearch::Search;
    if (typed.isEmpty())
        return s;

    const QString both = QStringLiteral("((CUSTOMER = 'T') or (SUPPLIER = 'T'))");
    // With neither box ticked there is no kind condition at all, so accounts that are neither
    // customer nor supplier are found too.
    const QString kind = customers && suppliers ? both
                         : customers            ? QStringLiteral("CUSTOMER = 'T'")
                         : suppliers            ? QStringLiteral("SUPPLIER = 'T'")
                                                : QString();
    if (typed == QLatin1String("*")) {
        if (!kind.isEmpty())
            s.condition = QStringLiteral(" AND ") + kind;
        return s;
    }
    bool isNumber = false;
    // Text that is not a whole number, or a number too large for 64 bits, leaves isNumber false
    // and is searched as a name.
    const qint64 code = typed.toLongLong(&isNumber);
    // "0" and "-5" are names: a code is a whole number above 0.
    if (isNumber && code > 0) {
        // The kind boxes do not narrow a code: 1234 finds supplier 1234 even with only customers
        // ticked. The number is written into the SQL directly because it has been parsed and can
        // hold nothing but digits.
        s.condition = QStringLiteral(" AND SUPPLIER_CUSTOMER_CODE = ") + QString::number(code);
        return s;
    }
    // For "*ab" with only customers ticked this gives CUSTOMER = 'T' and a position above 0, with
    // "ab" as the bound name; "ab" alone asks for position 1.
    s.condition = QStringLiteral(" AND ") + (kind.isEmpty() ? QString() : kind + QStringLiteral(" AND ")) +
                  nameCondition(typed.startsWith(QLatin1Char('*')), caseSensitive);
    s.bindsName = true;
    s.name = Account_Name_Param(typed, caseSensitive);
    return s;
}

QString Account_Picker_Condition(int objType, const QString& name, bool middleWord, bool caseSensitive) {
    QString condition = objType == 1   ? QStringLiteral(" AND CUSTOMER = 'T'")
                        : objType == 2 ? QStringLiteral(" AND SUPPLIER = 'T'")
                                       : QString();
    if (name.trimmed() != QLatin1String("*"))
        condition += QStringLiteral(" AND ") + nameCondition(middleWord, caseSensitive);
    return condition;
}

bool Open_Accounts_Query(TQZRZQQuery& query, int viewTable, const QString& condition, const QString& name) {
    // Closed before anything else, so the False return below leaves no old rows behind.
    query.Close();
    if (viewTable > 0) {
        if (!Load_Tbl_Sql_To_Qry(viewTable, query))
            return false;
    } else {
        query.setSqlText(QStringLiteral("Select * from ") + Account_Row_Shape().table());
    }
    // The condition is added before the order, because SQL accepts no WHERE part after ORDER BY.
    query.setSqlText(Add_Sql_Condition(query.sqlText(), condition) + QStringLiteral(" order by NAME "));
    // A search by code, by kind or by "*" has no name parameter in its SQL, so there is nothing to
    // bind then.
    if (condition.contains(QStringLiteral(":") + QLatin1String(kAccountNameParam)))
        query.ParamByName(QLatin1String(kAccountNameParam)).setAsString(name);
    query.Open();
    return true;
}

AccountRowButtons Account_Row_Buttons(bool hasRow, const QString& customer, const QString& supplier) {
    AccountRowButtons b;
    if (!hasRow)
        return b;
    // An account can be both customer and supplier; the two groups are set independently and may
    // both be enabled.
    b.customerGroup = b.customerUpdate = b.customerSortData = customer.trimmed() == QLatin1String("T");
    b.supplierGroup = b.supplierUpdate = b.supplierSortData = supplier.trimmed() == QLatin1String("T");
    // An account of neither kind (internal) is still opened through the customer group's Update.
    if (!b.customerGroup && !b.supplierGroup)
        b.customerGroup = b.customerUpdate = true;
    return b;
}

AccountDeleteCheck Check_Account_Delete(int accountCode, int accountBranch) {
    // DELETE_ACCOUNT is enough for every branch. Rights go first: without one the answer is
    // NoAuthorization, whether or not the account could be deleted.
    if (!User_Has_Right(QStringLiteral("DELETE_ACCOUNT")) &&
        !(accountBranch == ownBranch() && User_Has_Right(QStringLiteral("DELETE_LOCAL_ACCOUNT"))))
        return AccountDeleteCheck::NoAuthorization;
    return Can_Delete_Account(accountCode) ? AccountDeleteCheck::Allowed : AccountDeleteCheck::Refused;
}

void Delete_Account_Queued(int accountCode) {
    DbTransaction tx;
    // Read afresh: the list's row may be older than the account.
    const std::optional<AccountRow> row = Read_Account(accountCode);
    // The branch has to be taken before the delete removes the row. An account that no longer
    // exists counts as branch 0.
    const int branch = row ? row->factoryBranch : 0;
    Delete_Account(accountCode);
    // Queued before the commit, so the request and the deletion are stored together.
    if (Head_Office_Delete_Wanted(branch))
        Queue_Head_Office_Delete(CommReqOp::DeleteAccount, QString::number(accountCode));
    tx.commit();
}

bool Apply_Account_Security_Default(const QString& field, int value, int accountCode) {
    // The column name comes from the user table's definition: the writer checks it, never trusts it.
    QString error;
    // Two failures are told apart: done is false when the write itself failed, with its text in
    // error, while a negative result from a completed call means that the table has no such
    // column.
    int written = 0;
    const bool done =
        Run_Tolerated([&] { written = Set_Account_Column(accountCode, field, value); }, 0, &error);
    if (done && written < 0) {
        Write_Log(QStringLiteral("Account ") + QString::number(accountCode) +
                      QStringLiteral(": no security column ") + field,
                  QStringLiteral("FORMS"));
        return false;
    }
    if (!done)
        Write_Log(QStringLiteral("Account ") + QString::number(accountCode) +
                      QStringLiteral(": security value not written: ") + error,
                  QStringLiteral("FORMS"));
    return done;
}
