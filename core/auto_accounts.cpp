/*
 * Finds or creates the customer accounts, walk-in customers and sites that a caller knows only by
 * a name or description. Insert_Walkin_Cust cleans the name and chooses by branch between an
 * account in XQ_SUP_CUS and a row in XQ_WALKIN_CUST; Insert_Site returns a matching site or adds
 * one together with its destination 0. Where several rows match a lookup, the lowest number wins.
 * New rows are built as lists of column and value, padded with default values by fill, and written
 * by insertRow.
 */
#include "core/auto_accounts.h"

#include "core/clock.h"
#include "core/counters.h"
#include "core/db.h"
#include "core/ini.h"
#include "core/login.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>

namespace {

constexpr int kNameLength = 50;

// Trims before cutting, so leading blanks do not use up the 50 characters: 3 blanks and 60 letters
// give the first 50 letters. Lookup and insert both get this cleaned text, so an overlong name
// finds the row it made earlier.
QString cleanName(const QString& name) {
    return name.trimmed().left(kNameLength);
}

using Row = QList<QPair<const char*, QVariant>>;

// Adds the columns, each with the same value.
void fill(Row& row, std::initializer_list<const char*> columns, const QVariant& value) {
    for (const char* column : columns)
        row.append({column, value});
}

// "insert into T (A, B) values (:A, :B)" with the values bound by column; a DateTime value is bound
// as a date-time.
void insertRow(const QString& table, const Row& row) {
    // The table and column names become part of the statement text and each column name is also
    // its placeholder, so they must be fixed names from the code and a column may appear once in a
    // row. Only the values are bound.
    QStringList columns;
    for (const auto& [column, value] : row)
        columns << QLatin1String(column);
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("insert into ") + table + QStringLiteral(" (") +
                 columns.join(QStringLiteral(", ")) + QStringLiteral(") values (:") +
                 columns.join(QStringLiteral(", :")) + QStringLiteral(")"));
    for (const auto& [column, value] : row) {
        if (value.metaType() == QMetaType::fromType<DateTime>())
            q.ParamByName(QLatin1String(column)).setAsDateTime(value.value<DateTime>());
        else
            q.ParamByName(QLatin1String(column)).setValue(value);
    }
    q.ExecSQL();
}

// Both dates take the same reading of the clock, so a new account shows equal creation and
// modification dates. The code must already be chosen; a code in use makes the insert fail, which
// customerAccount handles.
void insertAccount(qint64 code, const QString& name) {
    const QVariant now = QVariant::fromValue(Now());
    Row row{{"SUPPLIER_CUSTOMER_CODE", code},
            {"NAME", name},
            {"CREATION_DATE", now},
            {"LAST_MODIFICATION_DATE", now},
            {"CUSTOMER", "T"},
            {"SUPPLIER", "F"},
            {"INTERNAL_EXTERNAL", "F"},
            {"OPENING_BALANCE_DATE", 0.0}};
    fill(row, {"CUSTOMER_CURRENCY", "CST_CSTATE_CODE", "VAT_TYPE_CODE", "INVOICE_PRINTOUT_CODE"}, 0);
    fill(
        row,
        {"DEBIT_DELAYED_CHEQUE", "DEBIT_SHIPING_DOCUMENTS", "DEBIT_INVOICE_RECEIPT", "DEBIT_OPENING_BALANCE"},
        0.0);
    insertRow(QStringLiteral("XQ_SUP_CUS"), row);
}

// Returns the lowest code of a customer with exactly this name, or else inserts one in at most two
// tries: first with the next counter value, then with the highest code plus one. Any DbError of
// the first try leads to the second, whatever its cause; a DbError of the second reaches the
// caller.
int customerAccount(const QString& name) {
    {
        TQZRZQQuery q;
        q.setSqlText(
            QStringLiteral("select SUPPLIER_CUSTOMER_CODE from XQ_SUP_CUS where CUSTOMER = 'T' and NAME = :N "
                           "order by SUPPLIER_CUSTOMER_CODE"));
        q.ParamByName(QStringLiteral("N")).setAsString(name);
        q.Open();
        if (!q.IsEmpty())
            return int(q.Fields(0).AsInteger());
    }
    // The number is drawn before the transaction below opens, so undoing the failed insert does
    // not undo the draw.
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
    // An empty table gives a null maximum and keeps the 1. The maximum runs over all rows, not
    // just customers, since suppliers take their codes from the same column: a highest code of
    // 5200 gives 5201.
    qint64 next = 1;
    {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("select max(SUPPLIER_CUSTOMER_CODE) from XQ_SUP_CUS"));
        q.Open();
        if (!q.IsEmpty() && !q.Fields(0).IsNull())
            next = q.Fields(0).AsInteger() + 1;
    }
    // The new account and the raised counter are committed together at the end.
    DbTransaction tx;
    insertAccount(next, name);
    // Otherwise the counter would hand the code out again, and the next account would fail too.
    Raise_Counter(0, CounterType::Accounts, next);
    tx.commit();
    return int(next);
}

// With reuse, the lowest number of that name in the branch is returned. Without it a new row is
// inserted each time, so one name can hold several numbers. There is no second try here: a failed
// insert reaches the caller.
int walkinCustomer(int branch, const QString& name, bool reuse) {
    if (reuse) {
        TQZRZQQuery q;
        q.setSqlText(
            QStringLiteral("select CUSTOMER_NO from XQ_WALKIN_CUST where BRANCH_NO = :B and CUSTOMER_NAME = "
                           ":N order by CUSTOMER_NO"));
        q.ParamByName(QStringLiteral("B")).setAsInteger(branch);
        q.ParamByName(QStringLiteral("N")).setAsString(name);
        q.Open();
        if (!q.IsEmpty())
            return int(q.Fields(0).AsInteger());
    }
    // The counter is asked for with 0 and not with the branch, so all branches draw from one
    // sequence.
    const qint64 number = Next_Counter(0, CounterType::WalkInCustomers);
    insertRow(QStringLiteral("XQ_WALKIN_CUST"), {{"BRANCH_NO", branch},
                                                 {"CUSTOMER_NO", number},
                                                 {"CUSTOMER_NAME", name},
                                                 {"COUNTRY_CODE", 0},
                                                 {"CITY_CODE", 0},
                                                 {"ID_PASSPORT", QString()},
                                                 {"CITY_NAME", QString()},
                                                 {"ADDRESS", QString()}});
    return int(number);
}

} // namespace

// For a branch of 0 or below the result is an account code and reuse is ignored: an existing
// customer of that name is returned even when reuse is false. Above 0 the result is a walk-in
// number, so the caller must remember which kind it asked for.
int Insert_Walkin_Cust(int branch, const QString& name, bool reuse) {
    const QString clean = cleanName(name);
    return branch <= 0 ? customerAccount(clean) : walkinCustomer(branch, clean, reuse);
}

// A site of the same walk-in number, account and cleaned description is returned as it is, with
// neither its dates nor its destination touched.
int Insert_Site(int walkinNumber, int account, const QString& description) {
    const QString clean = cleanName(description);
    {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral(
            "select SITE_NUMBER from XQ_SITES where SITE_ACC_BRANCH = :B and SITE_ACCOUNT_NO = "
            ":A and SITE_DESCRIPTION = :D order by SITE_NUMBER"));
        q.ParamByName(QStringLiteral("B")).setAsInteger(walkinNumber);
        q.ParamByName(QStringLiteral("A")).setAsInteger(account);
        q.ParamByName(QStringLiteral("D")).setAsString(clean);
        q.Open();
        if (!q.IsEmpty())
            return int(q.Fields(0).AsInteger());
    }
    // The site and its destination are written in one transaction, so a failure of the second
    // insert does not leave a site without destination 0.
    DbTransaction tx;
    // Sites are numbered from 1 within each pair of walk-in number and account. A pair with sites
    // 1, 2 and 5 gets 6; a pair with none gets a null maximum and keeps 1.
    int site = 1;
    {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral(
            "select max(SITE_NUMBER) from XQ_SITES where SITE_ACC_BRANCH = :B and SITE_ACCOUNT_NO = :A"));
        q.ParamByName(QStringLiteral("B")).setAsInteger(walkinNumber);
        q.ParamByName(QStringLiteral("A")).setAsInteger(account);
        q.Open();
        if (!q.IsEmpty() && !q.Fields(0).IsNull())
            site = int(q.Fields(0).AsInteger()) + 1;
    }
    const QVariant now = QVariant::fromValue(Now());
    Row siteRow{
        {"SITE_ACC_BRANCH", walkinNumber},
        {"SITE_ACCOUNT_NO", account},
        {"SITE_NUMBER", site},
        {"SITE_DESCRIPTION", clean},
        {"SITE_CREATION_DATE", now},
        {"SITE_LAST_MODIF_DATE", now},
        {"SITE_XMT_STATUS", Get_INI_Int(QStringLiteral("GENERAL"), QStringLiteral("BRANCH"), 0, true)}};
    fill(siteRow,
         {"SITE_CONTRACT", "SITE_CSTATE_CODE", "SITE_CITY_CODE", "SITE_ZONE", "SITE_DEFAULT_DIST_CUST",
          "SITE_DEFAULT_DIST_CARR", "SITE_DEFAULT_TRIP_TIME", "SITE_LOCATION_CODE", "SITE_GPS_N",
          "SITE_GPS_W", "SITE_TYPE", "SITE_STATUS", "SITE_MIRROR"},
         0);
    fill(siteRow,
         {"SITE_ADDRESS", "SITE_CITY_NAME", "SITE_ZIP", "SITE_POB", "SITE_PHONE1", "SITE_PHONE2", "SITE_FAX"},
         QString());
    insertRow(QStringLiteral("XQ_SITES"), siteRow);

    // The destination is tied to the new site by account, walk-in number and site number, and
    // repeats its description and dates. Its transmit status is read from the CONCRETE plant
    // setting, while the site's is read from the GENERAL branch setting.
    Row destRow{
        {"DEST_ACCOUNT_NUM", account},
        {"DEST_WALKIN_NUM", walkinNumber},
        {"DEST_SITE_NUM", site},
        {"DEST_NUMBER", 0},
        {"DEST_DESCRIPTION", clean},
        {"DEST_CREATION_DATE", now},
        {"DEST_LAST_MODIF_DATE", now},
        {"DEST_LAST_MODIF_USERID", Current_User_Id()},
        {"DEST_XMT_STATUS", Get_INI_Int(QStringLiteral("CONCRETE"), QStringLiteral("PLANT"), 0, true)}};
    fill(destRow,
         {"DEST_CITY_CODE", "DEST_STATUS", "DEST_ZONE", "DEST_DEFAULT_DIST_CUST", "DEST_DEFAULT_DIST_CARR",
          "DEST_DEFAULT_TRIP_TIME", "DEST_MIRROR_SITE", "DEST_LOCATION_CODE", "DEST_MAX_LOAD_SIZE",
          "DEST_WASHOUT_TIME"},
         0);
    fill(destRow, {"DEST_ADDRESS", "DEST_CITY_NAME", "DEST_PHONE1", "DEST_PHONE2", "DEST_FAX"}, QString());
    insertRow(QStringLiteral("XQ_SITE_DESTINATIONS"), destRow);
    tx.commit();
    return site;
}
