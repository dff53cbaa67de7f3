/*
 * Resolves which ledger accounts, names and descriptions a booking line gets, mostly by trying a
 * specific row first and then a more general one. Item accounts are picked by scoring each row's
 * pattern against the item code, and Item_Accounts_Of_Line keeps the winners in a cache that the
 * caller owns and passes in. Customer and cash accounts fall back through fixed lookups instead.
 * Missing results are told by -1, 0 or an empty optional depending on the function, so callers
 * must test for the right one.
 */
#include "billing/accounting/account_finding.h"

#include "billing/accounting/accounting_rows.h"
#include "core/accounts/account_rows.h"
#include "core/items/item_rows.h"
#include "core/plants/plant_rows.h"
#include "core/values/value_readers.h"
#include "customers/accounts/walkin.h"
#include "masterdata/items/item_acc.h"

namespace {

TAccounts_Obj accountsOf(const ItemAccountRow& row) {
    // The masterdata row keeps them as regular, untaxed, foreign, internal pairs.
    TAccounts_Obj a;
    // The array order differs from the field order of TAccounts_Obj, where internal comes second
    // and untaxed last, so the pairs are assigned by name.
    a.Deb_Nrml = row.accounts[0];
    a.Cre_Nrml = row.accounts[1];
    a.Deb_Untaxed = row.accounts[2];
    a.Cre_Untaxed = row.accounts[3];
    a.Deb_FRN = row.accounts[4];
    a.Cre_FRN = row.accounts[5];
    a.Deb_Fix = row.accounts[6];
    a.Cre_Fix = row.accounts[7];
    return a;
}

// The row whose item pattern fits the item best, and its score; (-1, -1) when none fits. The first
// of equal scores wins.
template <class Row> std::pair<int, int> bestItemFit(const QList<Row>& rows, const QString& itemCode) {
    // Starting at -1 lets a row with score 0 still win when nothing better fits.
    int best = -1, bestScore = -1;
    for (int i = 0; i < rows.size(); ++i) {
        const std::optional<int> score = Item_Account_Fit(rows[i].itemCode, itemCode);
        // Rows without a fit are skipped, and the strict comparison keeps the earlier row: scores
        // 2, none, 5, 5 give row 2 with score 5.
        if (score && *score > bestScore) {
            best = i;
            bestScore = *score;
        }
    }
    return {best, bestScore};
}

} // namespace

// Station 3, item C30 and account 0 give "3_C30_0".
QString ItemAccountCache::Build_Key(int stationBranch, const QString& itemCode, int accountNo) {
    return QString::number(stationBranch) + QLatin1Char('_') + itemCode + QLatin1Char('_') +
           QString::number(accountNo);
}

void ItemAccountCache::ADD_To_Items_Str(int stationBranch, const QString& itemCode, int accountNo,
                                        const TAccounts_Obj& accounts) {
    const QString key = Build_Key(stationBranch, itemCode, accountNo);
    // QHash::insert would replace an existing entry, so the check is what keeps the first accounts
    // found.
    if (!m_items.contains(key))
        m_items.insert(key, accounts);
}

std::optional<TAccounts_Obj> ItemAccountCache::In_Items_List(int stationBranch, const QString& itemCode,
                                                             int accountNo) const {
    const auto it = m_items.constFind(Build_Key(stationBranch, itemCode, accountNo));
    return it == m_items.cend() ? std::nullopt : std::optional<TAccounts_Obj>(*it);
}

int Search_Best_Fit_In_Qry(int stationBranch, const QString& itemCode, TAccounts_Obj& accounts) {
    const QList<ItemAccountRow> rows = Read_Station_Item_Accounts(stationBranch);
    const auto [best, bestScore] = bestItemFit(rows, itemCode);
    if (best < 0)
        return -1;
    accounts = accountsOf(rows[best]);
    // The swap happens before the accounts reach the cache, so a cached entry already suits the
    // item and callers can read the regular pair without asking about tax again.
    if (ITEM_IS_UNTAXED(itemCode)) {
        accounts.Deb_Nrml = accounts.Deb_Untaxed;
        accounts.Cre_Nrml = accounts.Cre_Untaxed;
    }
    return bestScore;
}

std::optional<TAccounts_Obj> Item_Accounts_Of_Line(ItemAccountCache& cache, int stationBranch,
                                                   const QString& itemCode) {
    if (std::optional<TAccounts_Obj> cached = cache.In_Items_List(stationBranch, itemCode, 0))
        return cached;
    TAccounts_Obj accounts;
    ++cache.searches;
    // A station score of 0 counts as too weak, so station 0 is searched as well and its winner
    // overwrites the accounts. Each search is counted, so an uncached line adds 1 or 2 to the
    // counter and a cached one adds nothing.
    if (Search_Best_Fit_In_Qry(stationBranch, itemCode, accounts) < 1) {
        ++cache.searches;
        if (Search_Best_Fit_In_Qry(0, itemCode, accounts) == -1)
            return std::nullopt;
    }
    // Stored under the station asked for even when the accounts came from station 0, so the next
    // line with this station and item skips both searches.
    cache.ADD_To_Items_Str(stationBranch, itemCode, 0, accounts);
    return accounts;
}

int Search_Best_Fit_In_Qry_Sup_Cus_Acc(int company, const QString& itemCode, int customer, int& debit,
                                       int& credit) {
    const QList<SupCusAccountRow> rows = Read_Sup_Cus_Accounts(customer, company);
    const auto [best, bestScore] = bestItemFit(rows, itemCode);
    // Without a fit, debit and credit keep what the caller had in them. A winner with score 0 does
    // fill them, so the returned score, not the two outputs, tells whether a fit was found.
    if (best < 0)
        return 0;
    debit = rows[best].debit;
    credit = rows[best].credit;
    return bestScore;
}

// Reads the "@" row directly by its key, with no pattern scoring. A debit of 0 is returned as it
// stands and only a missing row gives -1.
int Find_XQ_SUP_CUS_ACC_By(int company, int customer) {
    const std::optional<SupCusAccountRow> row =
        Sup_Cus_Account_Shape().read({customer, company, QStringLiteral("@")});
    return row ? row->debit : -1;
}

// An accounting code of 0 means not set and is reported like a missing customer, which lets
// Find_Supp_Cus_Account move on to the customer number.
int Find_Acc_In_XQ_SUP_CUS(int customer) {
    const std::optional<AccountRow> account = Read_Account(customer);
    return account && account->accountingCode != 0 ? account->accountingCode : -1;
}

// Customer 512 with neither an "@" row nor an accounting code is booked to account 512.
int Find_Supp_Cus_Account(int company, int customer) {
    if (const int account = Find_XQ_SUP_CUS_ACC_By(company, customer); account != -1)
        return account;
    if (const int account = Find_Acc_In_XQ_SUP_CUS(customer); account != -1)
        return account;
    return customer;
}

int Find_CA_ACCOUNT(int paymentType, int currency, int branch) {
    if (const auto row = Read_Cash_Account(paymentType, currency, branch))
        return row->account;
    // Branch 0 holds the defaults, so a branch needs its own row only where its cash account
    // differs.
    if (const auto row = Read_Cash_Account(paymentType, currency, 0))
        return row->account;
    return -1;
}

int Get_VAT_ACC_CRE(int branch) {
    const std::optional<PlantRow> row = Read_Plant(branch);
    return row ? row->vatAccountCredit : -1;
}

int Get_DISCOUNT_ACC(int branch) {
    const std::optional<PlantRow> row = Read_Plant(branch);
    return row ? row->discountAccount : -1;
}

bool Apply_Acc_Template(int& account, int value) {
    QString pattern;
    // The account number itself selects the line in the value table, so the template is looked up
    // before account changes.
    if (!Get_Val_Fld_Str(7, account, QStringLiteral("TAMPLATE"), pattern))
        return false;
    pattern = pattern.trimmed();
    const qsizetype p = pattern.indexOf(u'?');
    if (p < 0)
        return true;
    // Only the first run of "?" is measured and filled. A second run stays in the text, which then
    // fails to convert and leaves the account unchanged.
    qsizetype n = 0;
    while (p + n < pattern.size() && pattern.at(p + n) == u'?')
        ++n;
    // Pads with zeros on the left and keeps the last n digits: 7 in two places gives "07", and 123
    // in two places gives "23", dropping the leading digit.
    const QString digits = (QStringLiteral("0000000000") + QString::number(value)).right(n);
    bool ok = false;
    const int result = (pattern.left(p) + digits + pattern.mid(p + n)).toInt(&ok);
    if (ok)
        account = result;
    return true;
}

// An item code that is not found counts as taxed.
bool ITEM_IS_UNTAXED(const QString& itemCode) {
    const std::optional<ItemRow> item = Lookup_Item_Code(itemCode);
    return item && item->unTaxed;
}

// The number is a walk-in number or an account number depending on the flag; the branch plays no
// part in the lookup.
QString Find_Sup_Cus_Name(bool isWalkin, int /*branch*/, int number) {
    if (isWalkin) {
        const std::optional<WalkinRecord> walkin = Load_Walkin(number);
        return walkin ? walkin->name : QString();
    }
    const std::optional<AccountRow> account = Read_Account(number);
    return account ? account->name : QString();
}

QString Get_Description_Of(int tableId, int lineId) {
    QString text;
    return Get_Val_Desc(tableId, lineId, text) ? text : QStringLiteral("NOT FOUND");
}

QString Name_With_Description(const QString& name, const QString& description) {
    // Without a description the name is returned at full length; the cut applies only when
    // something follows it. No separator is added, so any space must come with the description.
    if (description.isEmpty())
        return name;
    return (name.size() < 16 ? name : name.left(15)) + description;
}
