/*
 * Holds the rules and texts of the contracts list: character checks on typed values, display
 * texts, permission by status, and the deletion that also queues a head-office request. Most
 * functions stand alone and keep no state; deletion goes through contract_store, and Read_Contract
 * supplies the row that the version operations start from.
 */
#include "customers/contracts/contracts.h"

#include "core/db/db_connection.h"
#include "core/db/db_statements.h"
#include "core/db/sql_db_texts.h"
#include "core/records/comm_req.h"
#include "core/records/lookups.h"
#include "core/runtime/log.h"
#include "core/runtime/session.h"
#include "core/runtime/settings.h"
#include "core/values/value_readers.h"
#include "customers/contracts/contract_store.h"

#include <QLocale>

namespace {
constexpr int kContractStatuses = 104;
} // namespace

// Checks characters and decimals only, and a comma is refused. "12.5" has 4 - 2 - 1 = 1 decimal
// and passes; "12.345" has 6 - 2 - 1 = 3 and fails.
bool Is_Decimal_Text(const QString& text) {
    if (text.isEmpty())
        return false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('-') && i > 0)
            return false;
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('-'))
            return false;
    }
    const int point = text.lastIndexOf(QLatin1Char('.'));
    return point < 0 || text.size() - point - 1 <= 2;
}

bool Is_Digit_Text(const QString& text) {
    if (text.isEmpty())
        return false;
    // Compared with '0' to '9' directly because QChar::isDigit also accepts the digits of other
    // scripts.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString Two_Decimals_Text(double value) {
    // The shortest exact text in 'f' form has no exponent and no rounding to two places: 12
    // becomes "12.00", 12.5 becomes "12.50" and 12.345 stays.
    const QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const int point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return text + QStringLiteral(".00");
    return text.size() - point - 1 == 1 ? text + QLatin1Char('0') : text;
}

QString Auto_Index_Text(const QString& autoIndex) {
    // An empty text gives a null character, which matches no letter below and ends as "None", as
    // does "F".
    const QChar c = autoIndex.isEmpty() ? QChar() : autoIndex.at(0);
    if (c == QLatin1Char('D'))
        return QStringLiteral("Auto - Only downwarsds");
    if (c == QLatin1Char('T'))
        return QStringLiteral("Auto");
    if (c == QLatin1Char('U'))
        return QStringLiteral("Auto - Only upwards");
    return QStringLiteral("None");
}

QString Disc_Type_Text(int discountType) {
    switch (discountType) {
    case 0:
        return QStringLiteral("None");
    case 1:
        return QStringLiteral("By Percentage");
    case 2:
        return QStringLiteral("Fixed Amount");
    default:
        return {};
    }
}

bool Contract_Status_Allows(int status, const QString& groupField) {
    int group = 0;
    // A failed lookup is set back to 0, which allows everybody without asking for the user's
    // groups.
    if (!Get_Val_Fld_Int(kContractStatuses, status, groupField, group))
        group = 0;
    return group == 0 || Is_User_In_Group(group);
}

int Cost_Price_Plant(int linePlant, const QString& typedPlant) {
    if (linePlant != 0)
        return linePlant;
    bool isNumber = false;
    const int typed = typedPlant.trimmed().toInt(&isNumber);
    // A typed "0" is a number and is returned as plant 0; only an empty or non-numeric text falls
    // through to the default.
    if (isNumber)
        return typed;
    return ini::concrete::plantDefault();
}

bool Is_Base_Contract(int contract) {
    // The second condition keeps a contract that names itself as its base from counting.
    return !Open_Sql(QStringLiteral("select CTR_NUMBER from XQ_CONTRACTS where CTR_BASE_CONT = :N and "
                                    "CTR_NUMBER <> :M"),
                     {{"N", contract}, {"M", contract}})
                ->IsEmpty();
}

bool Delete_Contract_Queued(int contract, int branch) {
    DbTransaction tx;
    // The deletion and the request share the outer transaction, so the request is queued before
    // the commit. This relies on DbTransaction nesting, since the called function opens and
    // commits one of its own.
    Delete_Contract_And_Prices(contract);
    const bool queue = Head_Office_Delete_Wanted(branch);
    if (queue)
        Queue_Head_Office_Delete(CommReqOp::DeleteContract, QString::number(contract));
    tx.commit();
    return queue;
}

QString Contract_Lines_Sql(int contract, int version) {
    // The arguments are positional: contract first, then version.
    return Sql_Trn(QStringLiteral("Frm_Xq_Contracts_2"), {contract, version});
}

QString Contract_List_Sql(int fromCustomer, int toCustomer) {
    return Sql_Trn(QStringLiteral("Frm_Xq_Contracts_1"), {fromCustomer, toCustomer});
}

bool Read_Contract(int number, ContractRow& row) {
    auto found = Read_Contract_Row(number);
    if (!found)
        return false;
    // The caller's row is written only when the contract was found; on false it keeps its old
    // content.
    row = std::move(*found);
    return true;
}
