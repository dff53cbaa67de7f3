#pragma once
// What the customers subsystem offers the folders built before it about its contracts and price
// lists: core's record deletion and masterdata's account and item screens. Each program installs the
// customers' implementation in its main; until one is installed (or in a program that links none)
// the default logs "not available": a deletion then throws, so that no caller takes it for done, and
// a read answers as for a contract that does not exist.

#include <QString>
#include <memory>
#include <optional>

class ContractService {
public:
    virtual ~ContractService() = default;
    // Deletes the contract with its price-list rows in one transaction; database errors reach the
    // caller with every row in place.
    virtual void Delete_Contract(int contract);
    // The customer the contract belongs to (0: a general price list); nothing when it does not exist.
    virtual std::optional<int> Contract_Customer(int contract);
    // How many contracts the customer has.
    virtual int Customer_Contract_Count(int customer);
    // A select of one column PRC_ITEM: the items of the price list of the site :site_code of the
    // account :cust_code, to be used as a sub-query.
    virtual QString Site_Contract_Items_Sql();
};

// The installed implementation (the default one until a program installs its own).
ContractService& Contract_Service();
// Installs an implementation; nullptr goes back to the default. The application context's reset goes
// back to it too.
void Set_Contract_Service(std::unique_ptr<ContractService> service);
