#pragma once
// The contract and price-list work the folders built before customers ask for through
// core/services/contract_service.h: deleting a contract, the customer of a contract, a customer's
// number of contracts and the items of a site's price list. Install_Contract_Service puts them behind
// that interface; each program calls it in its main.

#include <QString>
#include <optional>

// Deletes the contract with its price-list rows in one transaction; database errors reach the caller
// with every row in place.
void Delete_Contract_And_Prices(int contract);

// The customer the contract belongs to (0: a general price list); nothing when it does not exist.
std::optional<int> Read_Contract_Customer(int contract);

// How many contracts the customer has.
int Count_Customer_Contracts(int customer);

// A select of one column PRC_ITEM: the items of the price list of the site :site_code of the account
// :cust_code.
QString Site_Contract_Items_Select();

void Install_Contract_Service();
