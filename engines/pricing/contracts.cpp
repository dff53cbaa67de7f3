#include "engines/pricing/contracts.h"

#include "core/accounts/account_rows.h"
#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/db/typed_fields.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"
#include "core/runtime/small_calcs.h"
#include "core/sites/site_rows.h"
#include "customers/prices/index_factor.h"

namespace {

// A version dated a few seconds after the value date already counts, as it always has.
constexpr double kVersionDateSlack = 0.0001;
// Base contracts are followed at most this far; a chain that comes back to itself would never end.
constexpr int kMaxBaseContracts = 20;

// The transport contract `trans`, or while it is below 1 the one of the base contracts from `base` on.
int transThroughBases(int contractNo, int trans, int base) {
    for (int followed = 0; trans < 1 && base > 0; ++followed) {
        if (followed == kMaxBaseContracts) {
            Write_Log(QStringLiteral("Contract %1: no transport contract within %2 base contracts, the "
                                     "base contracts may go round; none taken")
                          .arg(contractNo)
                          .arg(kMaxBaseContracts));
            return 0;
        }
        const std::optional<ContractRow> row = Read_Contract_Kept(base);
        if (!row)
            break;
        trans = row->transportContract;
        base = row->baseContract;
    }
    return trans;
}

// The contract row's columns as the table names them, taken from the table aliased C.
QString contractColumns() {
    static const QString list = [] {
        QStringList out;
        for (const QString& c : Contract_Row_Shape().columnNames())
            out << QStringLiteral("C.") + c;
        return out.join(QStringLiteral(", "));
    }();
    return list;
}

// The index value on or before the day of a moment; 0 when there is none.
double indexValueOfDay(int code, DateTime at) {
    double value = 0;
    return Index_Value_On_Or_Before(code, at.datePart(), value) ? value : 0;
}

} // namespace

TDm_Contracts::TDm_Contracts() {
    for (TQZRZQQuery* q : {&contract, &Price_List, &Next_Ver_PL, &cont_additions})
        q->setDatabaseNumber(0);
    // A price run opens the same few texts over and over with other contracts and dates.
    for (TQZRZQQuery* q : {&contract, &Price_List, &cont_additions})
        Keep_On_Server(*q);
}

// The contract of the requested site, else (for a customer's sale) of the customer's account.
int TDm_Contracts::resolveRequest() {
    const std::optional<SiteRow> site = Read_Site({Walkin_Branch, Account_no, Site_no});
    int found = site ? site->contract : 0;
    if (found == 0 && Walkin_Branch_req == 0) {
        const std::optional<AccountRow> account = Read_Account(Account_no);
        found = account ? account->contract : 0;
    }
    return found;
}

bool TDm_Contracts::OpenDm() {
    Walkin_Branch = Walkin_Branch_req;
    Account_no = Account_no_req;
    Site_no = Site_no_req;
    const int requested = Contract_No_Req != 0 ? Contract_No_Req : resolveRequest();
    if (requested == 0)
        return false;
    return Open_cont(contract, Price_List, Next_Ver_PL, requested, Contract_No, Active_Ver);
}

bool TDm_Contracts::Open_cont(TQZRZQQuery& Qry_Contract, TQZRZQQuery& Qry_price_list,
                              TQZRZQQuery& Qry_Next_Ver_Pl, int Req_Cont_No, int& Cont_No, int& act_ver) {
    if (Req_Cont_No == Cont_No && From_Date <= Value_Date && Value_Date <= To_Date)
        return true;
    // Nothing is held while loading: a failed load must not leave the old contract answering.
    Cont_No = 0;
    // The contract's row with the versions around the value date. The version in force is the highest
    // one dated by the value date (0 while none is), whatever the contract's own active-version column
    // says. The next version is the next that exists: after a deleted version the one before it must not
    // answer for the dates of the one after it; the version held ends at the date of its first line.
    Open_Sql_In(
        Qry_Contract,
        QStringLiteral("select %3, V.PRC_LAST_VER, (select min(N.PRC_VER) from %2 N where "
                       "N.PRC_NUMBER = C.CTR_NUMBER and N.PRC_VER > V.PRC_LAST_VER) PRC_NEXT_VER, (select "
                       "F.PRC_DATE from %2 F where F.PRC_NUMBER = C.CTR_NUMBER and F.PRC_VER = "
                       "(select min(N.PRC_VER) from %2 N where N.PRC_NUMBER = C.CTR_NUMBER and "
                       "N.PRC_VER > V.PRC_LAST_VER) order by F.PRC_ITEM, F.PRC_BRANCH limit 1) PRC_NEXT_DATE "
                       "from %1 C, (select coalesce(max(PRC_VER), 0) PRC_LAST_VER from %2 "
                       "where PRC_NUMBER = :V and PRC_DATE <= :D) V where C.CTR_NUMBER = :C")
            .arg(Contract_Row_Shape().table(), Price_Line_Row_Shape().table(), contractColumns()),
        {{"V", Req_Cont_No}, {"D", Value_Date.days() + kVersionDateSlack}, {"C", Req_Cont_No}});
    if (Qry_Contract.Eof())
        return false;
    const QString autoIndex = Qry_Contract.FieldByName(QStringLiteral("CTR_AUTO_INDEX")).AsString();
    auto_index_type = autoIndex.size() == 1 ? int(QStringLiteral("FTUD").indexOf(autoIndex)) : -1;
    Trans_contract_no = transThroughBases(Req_Cont_No, intOf(Qry_Contract, QStringLiteral("CTR_TRANS_CONT")),
                                          intOf(Qry_Contract, QStringLiteral("CTR_BASE_CONT")));
    act_ver = intOf(Qry_Contract, QStringLiteral("PRC_LAST_VER"));
    Open_Sql_In(Qry_price_list,
                QStringLiteral("select ") + Price_Line_Row_Shape().columnList() + QStringLiteral(" from ") +
                    Price_Line_Row_Shape().table() +
                    QStringLiteral(" where PRC_NUMBER = :C and PRC_VER = :V "
                                   "order by PRC_NUMBER, PRC_VER, PRC_ITEM, PRC_BRANCH"),
                {{"C", Req_Cont_No}, {"V", act_ver}});
    From_Date = Qry_price_list.Eof() ? DateTime()
                                     : Qry_price_list.FieldByName(QStringLiteral("PRC_DATE")).AsDateTime();
    // Without a next version the one held ends now, so a later date looks again.
    Qry_Next_Ver_Pl.Close();
    To_Date = Qry_Contract.FieldByName(QStringLiteral("PRC_NEXT_VER")).IsNull()
                  ? Now()
                  : Qry_Contract.FieldByName(QStringLiteral("PRC_NEXT_DATE")).AsDateTime();
    Qry_price_list.First();

    Cont_No = Req_Cont_No;
    openAdditions(Req_Cont_No);
    return true;
}

// The additions are a convenience of the price run: without them the contract still prices.
void TDm_Contracts::openAdditions(int contractNo) {
    try {
        Open_Sql_In(cont_additions,
                    QStringLiteral("select * from XQ_CONTRACT_ADDITIONS, XQ_AUTO_ADDITIONS "
                                   "where CAD_ADDITION_CODE = AAD_ADDITION_CODE and CAD_CONTRACT_ID = :C "
                                   "order by CAD_CONTRACT_ID, CAD_ADDITION_CODE"),
                    {{"C", contractNo}});
        num_of_auto_add = cont_additions.RecordCount();
    } catch (const DbError& e) {
        num_of_auto_add = 0;
        Write_Log(QStringLiteral("Contract %1: automatic additions not read: ").arg(contractNo) + e.text());
    }
}

int TDm_Contracts::Find(const QString& ITEM_CODE, int Plant) {
    if (!OpenDm())
        return 100;
    const QString fields = QStringLiteral("PRC_BRANCH;PRC_ITEM");
    int result = 99;
    const int breakDown = ini::concrete::plantBreakDown();
    if (Price_List.Locate(fields, {Plant, ITEM_CODE}))
        result = 0;
    else if (breakDown > 0 && Price_List.Locate(fields, {Plant - Plant % breakDown, ITEM_CODE}))
        result = 1;
    else if (Price_List.Locate(fields, {0, ITEM_CODE}))
        result = 2;
    else {
        // The best pattern of the plant's own lines and those of all plants; the first of equal
        // scores stays.
        int best = 0;
        int bestRow = 0;
        for (Price_List.First(); !Price_List.Eof(); Price_List.Next()) {
            const int branch = intOf(Price_List, QStringLiteral("PRC_BRANCH"));
            if (branch != Plant && branch != 0)
                continue;
            const int score =
                Match_Item_Pattern(ITEM_CODE, Price_List.FieldByName(QStringLiteral("PRC_ITEM")).AsString());
            if (score > best) {
                best = score;
                bestRow = Price_List.RecNo();
            }
        }
        if (best >= 1) {
            Price_List.setRecNo(bestRow);
            result = 10;
        }
    }
    if (result <= 10)
        Hit_Counter = 0;
    return result;
}

int TDm_Contracts::Match_Item_Pattern(const QString& item, const QString& pattern) {
    if (!pattern.contains(QLatin1Char('?')))
        return 0;
    return Match_Item_Mask(item, pattern);
}

double TDm_Contracts::calc_auto_index(DateTime calc_to_date) {
    if (auto_index_type <= 0)
        return 1;
    int code = intOf(Price_List, QStringLiteral("PRC_INDEX"));
    double percent = Price_List.FieldByName(QStringLiteral("PRC_INDEX_PERCENT")).AsFloat() / 100.0;
    if (code == 0) {
        code = intOf(contract, QStringLiteral("CTR_INDEX_TYPE"));
        percent = contract.FieldByName(QStringLiteral("CTR_INDEX_PERCENT")).AsFloat() / 100.0;
    }
    if (code <= 0)
        return 1;
    const double base = indexValueOfDay(code, From_Date);
    const double current = indexValueOfDay(code, calc_to_date);
    // A missing current value would read as 0 and wipe the price out; no value, no index.
    if (base <= 0 || current <= 0)
        return 1;
    const double factor = 1 + (current - base) * percent / (base * 100.0);
    switch (auto_index_type) {
    case 1:
        return factor;
    case 2:
        return factor > 1 ? factor : 1;
    case 3:
        return factor < 1 ? factor : 1;
    default:
        return 1;
    }
}

int Contract_Trans_Contract(int contractNo) {
    const std::optional<ContractRow> row = Read_Contract_Kept(contractNo);
    if (!row)
        return 0;
    const int trans = transThroughBases(contractNo, row->transportContract, row->baseContract);
    return trans < 1 ? 0 : trans;
}

std::optional<ContractRow> Read_Contract_Kept(int contractNo) {
    const RowShape<ContractRow>& shape = Contract_Row_Shape();
    static const QString sql = QStringLiteral("select ") + shape.columnList() + QStringLiteral(" from ") +
                               shape.table() + QStringLiteral(" where CTR_NUMBER = :C");
    const auto q = Open_Kept_Sql(sql, {{"C", contractNo}});
    if (q->Eof())
        return std::nullopt;
    return RowBuilder<ContractRow>(shape, *q).build();
}
