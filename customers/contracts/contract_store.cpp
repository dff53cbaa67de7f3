/*
 * Deletes contracts with their price lines and answers small lookups on them, in SQL. The service
 * class only forwards to the free functions, so a call through the ContractService interface and a
 * direct call give the same result. Install_Contract_Service has to run before anyone relies on
 * the interface.
 */
#include "customers/contracts/contract_store.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/services/contract_service.h"
#include "core/sites/site_rows.h"

namespace {

class CustomersContractService : public ContractService {
public:
    void Delete_Contract(int contract) override { Delete_Contract_And_Prices(contract); }
    std::optional<int> Contract_Customer(int contract) override { return Read_Contract_Customer(contract); }
    int Customer_Contract_Count(int customer) override { return Count_Customer_Contracts(customer); }
    QString Site_Contract_Items_Sql() override { return Site_Contract_Items_Select(); }
};

} // namespace

void Delete_Contract_And_Prices(int contract) {
    DbTransaction tx;
    Exec_Sql(QStringLiteral("delete from XQ_PRICE_LIST where PRC_NUMBER = :N"), {{"N", contract}});
    Exec_Sql(QStringLiteral("delete from XQ_CONTRACTS where CTR_NUMBER = :N"), {{"N", contract}});
    tx.commit();
}

std::optional<int> Read_Contract_Customer(int contract) {
    const auto q = Open_Sql(QStringLiteral("select CTR_CUSTOMER from XQ_CONTRACTS where CTR_NUMBER = :N"),
                            {{"N", contract}});
    // A customer of 0 is a real answer, so a missing contract is told by the empty result and not
    // by the value.
    if (q->IsEmpty())
        return std::nullopt;
    return int(q->Fields(0).AsInteger());
}

int Count_Customer_Contracts(int customer) {
    // count(*) yields one row even when nothing matches, so the field is read without an IsEmpty
    // test.
    return int(Open_Sql(QStringLiteral("select count(*) from XQ_CONTRACTS where CTR_CUSTOMER = :C"),
                        {{"C", customer}})
                   ->Fields(0)
                   .AsInteger());
}

QString Site_Contract_Items_Select() {
    // The caller binds :cust_code and :site_code. Each matching price line gives a row, so an item
    // with lines at plants 1 and 2 comes back twice.
    return QStringLiteral("SELECT P.PRC_ITEM FROM ") + Site_Row_Shape().table() +
           QStringLiteral(
               " S JOIN XQ_PRICE_LIST P ON P.PRC_NUMBER = S.SITE_CONTRACT WHERE S.SITE_ACCOUNT_NO = "
               ":cust_code AND S.SITE_NUMBER = :site_code");
}

void Install_Contract_Service() {
    Set_Contract_Service(std::make_unique<CustomersContractService>());
}
