/*
 * Builds and opens the job-site picker's query. The base SQL comes from a view definition or a
 * built-in join, the name conditions are added to it, and the typed texts are bound as parameters
 * just before opening. The empty variant uses the same base with a condition that matches no
 * customer.
 */
#include "orders/entry/site_search.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_query.h"
#include "core/db/sql_db_texts.h"
#include "core/sites/site_rows.h"
#include "screens/data/value_tables.h"
#include "screens/query/table_sql.h"

namespace {

// Decides both whether a condition is added and whether its parameter is bound. The two must
// agree, or a parameter would be set that the SQL lacks, or left unset.
bool wanted(const QString& text) {
    const QString t = text.trimmed();
    return !t.isEmpty() && t != QLatin1String("*");
}

// The position of the bound text in the column (1: at the start, 0: absent): with "Case Sensitive" with
// regard to case, otherwise without, as the text columns compare.
QString nameCondition(const QString& column, bool caseSensitive, bool middle, const char* param) {
    // For "son" in "Johnson" the position is 5, which passes the > 0 test but fails = 1, so it is
    // found only with the middle option.
    return QStringLiteral(" AND ") +
           Sql_Trn(caseSensitive ? QStringLiteral("INSTR_CASE") : QStringLiteral("INSTR"),
                   {column, QStringLiteral(":") + QLatin1String(param), QStringLiteral("1")}) +
           (middle ? QStringLiteral(" > 0 ") : QStringLiteral(" = 1 "));
}

bool baseSql(TQZRZQQuery& query, int viewTable) {
    query.Close();
    query.clearSql();
    if (viewTable > 0)
        return Load_Tbl_Sql_To_Qry(viewTable, query);
    // The join already has a where clause and no order by, so conditions and sorting can follow
    // it.
    query.setSqlText(
        QStringLiteral("Select * from ") + Account_Row_Shape().table() + QLatin1Char(',') +
        Site_Row_Shape().table() +
        QStringLiteral("  where SITE_ACC_BRANCH=0 and SUPPLIER_CUSTOMER_CODE = SITE_ACCOUNT_NO"));
    return true;
}

} // namespace

QString Site_Search_Condition(const SiteSearchTerms& t) {
    QString condition;
    if (wanted(t.customer))
        condition +=
            nameCondition(QStringLiteral("NAME"), t.customerCase, t.customerMiddle, kSiteSearchCustomerParam);
    if (wanted(t.site))
        condition +=
            nameCondition(QStringLiteral("SITE_DESCRIPTION"), t.siteCase, t.siteMiddle, kSiteSearchSiteParam);
    return condition;
}

bool Open_Site_Search(TQZRZQQuery& query, int viewTable, const SiteSearchTerms& t) {
    if (!baseSql(query, viewTable))
        return false;
    // The sort goes on last, after the conditions, and the parameters can be set only once this
    // text is in the query.
    query.setSqlText(Add_Sql_Condition(query.sqlText(), Site_Search_Condition(t)) +
                     QStringLiteral(" order by NAME,SITE_DESCRIPTION "));
    if (wanted(t.customer))
        query.ParamByName(QLatin1String(kSiteSearchCustomerParam)).setAsString(t.customer.trimmed());
    if (wanted(t.site))
        query.ParamByName(QLatin1String(kSiteSearchSiteParam)).setAsString(t.site.trimmed());
    query.Open();
    return true;
}

bool Open_Site_Search_Empty(TQZRZQQuery& query, int viewTable) {
    if (!baseSql(query, viewTable))
        return false;
    query.setSqlText(Add_Sql_Condition(query.sqlText(), QStringLiteral(" AND SUPPLIER_CUSTOMER_CODE<0")));
    query.Open();
    return true;
}
