#include "core/accounts/auto_accounts.h"

#include "core/accounts/site_writes.h"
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

QString cleanName(const QString& name) {
    return name.trimmed().left(kNameLength);
}

// Adds the columns, each with the same value.
void fillColumns(SqlRow& row, std::initializer_list<const char*> columns, const QVariant& value) {
    for (const char* column : columns)
        row.append({QLatin1String(column), value});
}

// The first column of the first row as a number, or nothing.
std::optional<qint64> firstNumber(const QString& sql, SqlParams params) {
    const auto q = Open_Sql(sql, params);
    if (q->IsEmpty() || q->Fields(0).IsNull())
        return std::nullopt;
    return q->Fields(0).AsInteger();
}

void insertAccount(qint64 code, const QString& name) {
    const double now = Now().days();
    SqlRow row{{QStringLiteral("SUPPLIER_CUSTOMER_CODE"), code},
               {QStringLiteral("NAME"), name},
               {QStringLiteral("CREATION_DATE"), now},
               {QStringLiteral("LAST_MODIFICATION_DATE"), now},
               {QStringLiteral("CUSTOMER"), QStringLiteral("T")},
               {QStringLiteral("SUPPLIER"), QStringLiteral("F")},
               {QStringLiteral("INTERNAL_EXTERNAL"), QStringLiteral("F")}};
    fillColumns(row, {"CUSTOMER_CURRENCY", "CST_CSTATE_CODE", "VAT_TYPE_CODE", "INVOICE_PRINTOUT_CODE"}, 0);
    fillColumns(row,
                {"DEBIT_DELAYED_CHEQUE", "DEBIT_SHIPING_DOCUMENTS", "DEBIT_INVOICE_RECEIPT",
                 "DEBIT_OPENING_BALANCE", "OPENING_BALANCE_DATE"},
                0.0);
    Insert_Sql_Row(QStringLiteral("XQ_SUP_CUS"), row);
}

int customerAccount(const QString& name) {
    if (const auto found =
            firstNumber(QStringLiteral("select SUPPLIER_CUSTOMER_CODE from XQ_SUP_CUS where "
                                       "CUSTOMER = 'T' and NAME = :N order by SUPPLIER_CUSTOMER_CODE"),
                        {{"N", name}}))
        return int(*found);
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
        firstNumber(QStringLiteral("select max(SUPPLIER_CUSTOMER_CODE) from XQ_SUP_CUS"), {}).value_or(0) + 1;
    DbTransaction tx;
    insertAccount(next, name);
    // Otherwise the counter would hand the code out again, and the next account would fail too.
    Raise_Counter(0, CounterType::Accounts, next);
    tx.commit();
    return int(next);
}

int walkinCustomer(int branch, const QString& name, bool reuse) {
    if (reuse) {
        if (const auto found =
                firstNumber(QStringLiteral("select CUSTOMER_NO from XQ_WALKIN_CUST where BRANCH_NO = "
                                           ":B and CUSTOMER_NAME = :N order by CUSTOMER_NO"),
                            {{"B", branch}, {"N", name}}))
            return int(*found);
    }
    const qint64 number = Next_Counter(0, CounterType::WalkInCustomers);
    SqlRow row{{QStringLiteral("BRANCH_NO"), branch},
               {QStringLiteral("CUSTOMER_NO"), number},
               {QStringLiteral("CUSTOMER_NAME"), name}};
    fillColumns(row, {"COUNTRY_CODE", "CITY_CODE"}, 0);
    fillColumns(row, {"ID_PASSPORT", "CITY_NAME", "ADDRESS"}, QString());
    Insert_Walkin_Row(row);
    return int(number);
}

} // namespace

int Insert_Walkin_Cust(int branch, const QString& name, bool reuse) {
    const QString clean = cleanName(name);
    return branch <= 0 ? customerAccount(clean) : walkinCustomer(branch, clean, reuse);
}

int Insert_Site(int walkinNumber, int account, const QString& description) {
    const QString clean = cleanName(description);
    // The look-up and the highest number are read in the writers' turn, so two writers never take
    // the same number (nor add the same site twice).
    DbTransaction tx;
    Take_Writers_Turn(QStringLiteral("XQ_SITES"));
    if (const auto found =
            firstNumber(QStringLiteral("select SITE_NUMBER from XQ_SITES where SITE_ACC_BRANCH = :B "
                                       "and SITE_ACCOUNT_NO = :A and SITE_DESCRIPTION = :D order by "
                                       "SITE_NUMBER"),
                        {{"B", walkinNumber}, {"A", account}, {"D", clean}}))
        return int(*found);

    const int site =
        int(firstNumber(QStringLiteral("select max(SITE_NUMBER) from XQ_SITES where SITE_ACC_BRANCH = "
                                       ":B and SITE_ACCOUNT_NO = :A"),
                        {{"B", walkinNumber}, {"A", account}})
                .value_or(0)) +
        1;
    const double now = Now().days();
    SqlRow siteRow{{QStringLiteral("SITE_ACC_BRANCH"), walkinNumber},
                   {QStringLiteral("SITE_ACCOUNT_NO"), account},
                   {QStringLiteral("SITE_NUMBER"), site},
                   {QStringLiteral("SITE_DESCRIPTION"), clean},
                   {QStringLiteral("SITE_CREATION_DATE"), now},
                   {QStringLiteral("SITE_LAST_MODIF_DATE"), now},
                   {QStringLiteral("SITE_XMT_STATUS"), ini::general::branch()}};
    fillColumns(siteRow,
                {"SITE_CONTRACT", "SITE_CSTATE_CODE", "SITE_CITY_CODE", "SITE_ZONE", "SITE_DEFAULT_DIST_CUST",
                 "SITE_DEFAULT_DIST_CARR", "SITE_DEFAULT_TRIP_TIME", "SITE_LOCATION_CODE", "SITE_GPS_N",
                 "SITE_GPS_W", "SITE_TYPE", "SITE_STATUS", "SITE_MIRROR"},
                0);
    fillColumns(
        siteRow,
        {"SITE_ADDRESS", "SITE_CITY_NAME", "SITE_ZIP", "SITE_POB", "SITE_PHONE1", "SITE_PHONE2", "SITE_FAX"},
        QString());
    Insert_Sql_Row(QStringLiteral("XQ_SITES"), siteRow);

    SqlRow destRow{{QStringLiteral("DEST_ACCOUNT_NUM"), account},
                   {QStringLiteral("DEST_WALKIN_NUM"), walkinNumber},
                   {QStringLiteral("DEST_SITE_NUM"), site},
                   {QStringLiteral("DEST_NUMBER"), 0},
                   {QStringLiteral("DEST_DESCRIPTION"), clean},
                   {QStringLiteral("DEST_CREATION_DATE"), now},
                   {QStringLiteral("DEST_LAST_MODIF_DATE"), now},
                   {QStringLiteral("DEST_LAST_MODIF_USERID"), Current_User_Id()},
                   {QStringLiteral("DEST_XMT_STATUS"), ini::concrete::plant()}};
    fillColumns(destRow,
                {"DEST_CITY_CODE", "DEST_STATUS", "DEST_ZONE", "DEST_DEFAULT_DIST_CUST",
                 "DEST_DEFAULT_DIST_CARR", "DEST_DEFAULT_TRIP_TIME", "DEST_MIRROR_SITE", "DEST_LOCATION_CODE",
                 "DEST_MAX_LOAD_SIZE", "DEST_WASHOUT_TIME"},
                0);
    fillColumns(destRow, {"DEST_ADDRESS", "DEST_CITY_NAME", "DEST_PHONE1", "DEST_PHONE2", "DEST_FAX"},
                QString());
    Insert_Destination_Row(destRow);
    tx.commit();
    return site;
}
