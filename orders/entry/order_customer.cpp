/*
 * Answers the order form's questions about a customer through small functions that keep no state
 * between calls. Account, walk-in, contract and queue data come from queries and row readers; the
 * credit, status and default rules rest on those rows or on value tables 101, 102 and 107.
 * Read_Order_Account is the wide read that the identity and credit lookups build on, so each such
 * call queries the account afresh. A missing row travels back as nullopt, an empty text, a null
 * date-time or a default, not as an error.
 */
#include "orders/entry/order_customer.h"

#include "core/accounts/account_rows.h"
#include "core/db/db_statements.h"
#include "core/plants/plant_rows.h"
#include "core/types/date_routines.h"
#include "core/values/value_readers.h"
#include "customers/rows/contract_rows.h"

namespace {

constexpr int kCustomerTypes = 101;
constexpr int kCustomerStatuses = 102;
constexpr int kAgents = 107;

// A typed code as a whole number; none for anything else (letters, apostrophes, fractions).
std::optional<qint64> parsedCode(const QString& text) {
    // An empty text fails the conversion too, so a blank field ends as no code rather than as code
    // 0.
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// The fallback applies only when the read reports failure, whatever it left in v; a value read
// successfully is returned even when it is 0.
int valueInt(int table, int line, const char* field, int missing) {
    int v = missing;
    return Get_Val_Fld_Int(table, line, QString::fromLatin1(field), v) ? v : missing;
}

} // namespace

std::optional<OrderAccount> Read_Order_Account(int code) {
    // Its own select list: the remark is no member of the account row, and an identity number never
    // set (null) shows empty where the row would hold 0.
    auto q = Open_Sql(
        QStringLiteral("select NAME, ID_PC, CST_MODIFY_CONTRACT, CUSTOMERS_STATUS, BA_CONTRACT_NUMBER, "
                       "CUSTOMER_TYPE, CST_AGENT, CST_REMARK, DEBIT_DELAYED_CHEQUE, "
                       "DEBIT_SHIPING_DOCUMENTS, DEBIT_INVOICE_RECEIPT, MAXIMUM_CREDIT, "
                       "ADDITIONAL_CREDIT from ") +
            Account_Row_Shape().table() +
            QStringLiteral(" where CUSTOMER = 'T' and SUPPLIER_CUSTOMER_CODE = :C"),
        {{"C", code}});
    if (q->Eof())
        return std::nullopt;
    OrderAccount a;
    a.code = code;
    a.name = q->FieldByName(QStringLiteral("NAME")).AsString();
    if (!q->FieldByName(QStringLiteral("ID_PC")).IsNull())
        a.idPc = QString::number(q->FieldByName(QStringLiteral("ID_PC")).AsInteger());
    a.modifyContract = int(q->FieldByName(QStringLiteral("CST_MODIFY_CONTRACT")).AsInteger());
    a.status = int(q->FieldByName(QStringLiteral("CUSTOMERS_STATUS")).AsInteger());
    a.contract = int(q->FieldByName(QStringLiteral("BA_CONTRACT_NUMBER")).AsInteger());
    a.customerType = int(q->FieldByName(QStringLiteral("CUSTOMER_TYPE")).AsInteger());
    a.agent = int(q->FieldByName(QStringLiteral("CST_AGENT")).AsInteger());
    a.remark = q->FieldByName(QStringLiteral("CST_REMARK")).AsString();
    a.exposure = q->FieldByName(QStringLiteral("DEBIT_DELAYED_CHEQUE")).AsFloat() +
                 q->FieldByName(QStringLiteral("DEBIT_SHIPING_DOCUMENTS")).AsFloat() +
                 q->FieldByName(QStringLiteral("DEBIT_INVOICE_RECEIPT")).AsFloat();
    a.creditLimit = q->FieldByName(QStringLiteral("MAXIMUM_CREDIT")).AsFloat() +
                    q->FieldByName(QStringLiteral("ADDITIONAL_CREDIT")).AsFloat();
    return a;
}

std::optional<int> Customer_Code_By_ID_PC(const QString& idPc) {
    // The text is parsed before the customer read, so a text that is no number costs no query.
    // Leading zeros do not matter: "0123" looks up 123.
    const auto number = parsedCode(idPc);
    if (!number)
        return std::nullopt;
    const std::optional<AccountRow> customer = Read_Customer_By_Id_Pc(*number);
    return customer ? std::optional<int>(customer->code) : std::nullopt;
}

QString Get_Cust_ID_PC(int code) {
    const auto a = Read_Order_Account(code);
    return a ? a->idPc : QString();
}

QString Get_Agent_Name(int code) {
    const std::optional<AccountRow> account = Read_Account(code);
    // A missing account is folded into agent 0, and agent 0 skips the value table, so both cases
    // end in the same empty text.
    const int agent = account ? account->agent : 0;
    QString text;
    return agent != 0 && Get_Val_Desc(kAgents, agent, text) ? text : QString();
}

std::optional<QString> Read_Walkin_Name(int number) {
    auto q = Open_Sql(QStringLiteral("select CUSTOMER_NAME from XQ_WALKIN_CUST where CUSTOMER_NO = :N"),
                      {{"N", number}});
    return q->Eof() ? std::nullopt : std::optional<QString>(q->Fields(0).AsString());
}

// With found false the zeros mean an unknown branch; with found true a zero is what the plant row
// itself holds, so callers that care must test found first.
BranchWalkinDefaults Read_Branch_Walkin_Defaults(int branch) {
    BranchWalkinDefaults d;
    if (const auto plant = Read_Plant(branch)) {
        d.found = true;
        d.account = plant->walkinCustomer;
        d.priceList = plant->walkinPriceList;
    }
    return d;
}

QList<int> Customer_Contracts_Valid_At(int customer, DateTime at) {
    QList<int> contracts;
    // Only the numbers are kept, in the order the contract reader returns them; no valid contract
    // gives an empty list.
    for (const ContractRow& c : Read_Customer_Contracts_Valid_At(customer, at))
        contracts << c.number;
    return contracts;
}

bool Cust_Status_OK(int status) {
    bool ok = false;
    // Both the read and the flag must be true: a status without a line blocks orders just like one
    // whose flag is off.
    return Get_Val_Fld_Bool(kCustomerStatuses, status, QStringLiteral("OK"), ok) && ok;
}

int Default_Order_Status(int customerStatus) {
    return valueInt(kCustomerStatuses, customerStatus, "DEF_ORDER_STATUS", 10);
}

// The two fields are read independently, so a type that lacks one of them gets 0 for that one and
// keeps the other.
void New_Site_Defaults(int customerType, int& siteType, int& siteStatus) {
    siteType = valueInt(kCustomerTypes, customerType, "DEF_SITE_TYPE", 0);
    siteStatus = valueInt(kCustomerTypes, customerType, "DEF_SITE_STATUS", 0);
}

// The limit itself still passes. Debits of 1000, 500 and 200 make an exposure of 1700, which is
// accepted against a maximum of 1500 plus 200 additional; one more unit of debt is refused.
bool Check_Cust_Credit(int code) {
    const auto a = Read_Order_Account(code);
    return a && a->exposure <= a->creditLimit;
}

// Together with Itemindex_to_Preiority this is reversible only for 0, 4 and 9: priority 7 shows as
// index 0, and index 0 maps back to priority 0.
int Preiority_to_Itemindex(int priority) {
    return priority == 4 ? 1 : priority == 9 ? 2 : 0;
}

int Itemindex_to_Preiority(int index) {
    return index == 1 ? 4 : index == 2 ? 9 : 0;
}

DateTime Get_Next_Date(int plant, int number) {
    auto q = Open_Sql(
        QStringLiteral("select ACO_REQ_DATE from XQ_ACTIVE_ORDER where ACO_PLANT = :P and ACO_NUMBER = :N"),
        {{"P", plant}, {"N", number}});
    return q->Eof() ? DateTime() : q->Fields(0).AsDateTime();
}

bool Customer_Plant_Allowed(const QString& allowedPlants, int plant) {
    const QString list = allowedPlants.trimmed();
    // The markers on both sides are part of the match, so a filled list without them allows
    // nothing: "5" refuses plant 5, while "@5#@12#" allows 5 and 12.
    return list.isEmpty() || list == QLatin1String("*") ||
           list.contains(QLatin1Char('@') + QString::number(plant) + QLatin1Char('#'));
}

std::optional<DateTime> Termination_For_Start(DateTime start, DateTime termination) {
    // The first test compares moments, the second calendar days. With a start on the 10th at
    // 14:00, a termination that day at 17:00 stays; one at 12:00 that day, or any on the 12th, is
    // replaced by the end of the 10th.
    if (start.days() <= termination.days() && start.toQDateTime().date() == termination.toQDateTime().date())
        return std::nullopt;
    return End_Of_Day(start);
}
