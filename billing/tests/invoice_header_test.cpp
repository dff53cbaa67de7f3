// The invoice production header's decisions: the customer type it starts with, the main account an
// invoice goes to, and what the details form is handed.

#include "billing/invoices/invoice_header.h"
#include "core/types/record_list.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace invoice_header_test {

// Branches 11 and 12 collect walk-ins into accounts 900 and 950, which have no account rows unless
// a test adds them. Account 15 has main account 20, and account 16 names a main account 30 that
// does not exist at first, so both the found and the missing case are at hand.
class InvoiceHeader : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_IS_COMPANY", "B_P_WALK_IN_CUST_NO"}, {1, "T", 800});
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_IS_COMPANY", "B_P_WALK_IN_CUST_NO"}, {11, "F", 900});
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_IS_COMPANY", "B_P_WALK_IN_CUST_NO"}, {12, "F", 950});
        for (const auto& [code, name, main] :
             {std::tuple{15, "Builder", 20}, {20, "Holding", 0}, {16, "Orphan", 30}})
            Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME", "MAIN_CUSTOMER_CODE"},
                       {code, "T", name, main});
    }
};
SOVRANE_DB_TEST(InvoiceHeader);

// The setting decides when it is W or R, in either case; with the flag set its first letter is
// enough, so "Walkman" means walk-in. Otherwise the branch decides: a company gives a regular
// customer, a plain branch a walk-in. A branch without a row gives no type and one message.
TEST_P(InvoiceHeader, TheCustomerTypeToStartWith) {
    struct Case {
        const char* ini; // nullptr: not set
        int branch;
        bool firstLetterOnly; // "Cancel"
        std::optional<CustomerType> expected;
    } cases[] = {
        {"Walkman", 1, false, CustomerType::Regular}, // neither W nor R: by the company branch
        {"Walkman", 1, true, CustomerType::Walkin},   {"w", 1, false, CustomerType::Walkin},
        {"R", 11, false, CustomerType::Regular},      {nullptr, 1, false, CustomerType::Regular},
        {nullptr, 11, false, CustomerType::Walkin},   {nullptr, 99, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ini ? c.ini : "(none)") + " " + std::to_string(c.branch));
        // The definition is written anew for each case, and a null setting leaves its line out
        // altogether.
        writeDefinition(definitionLines(),
                        c.ini ? QByteArray("Def_Cust_Type=") + c.ini + "\n" : QByteArray());
        // Emptied per case, so the count below is that of this call.
        sink->messages.clear();
        EXPECT_EQ(Default_Customer_Type(c.branch, c.firstLetterOnly), c.expected);
        EXPECT_EQ(sink->messages.size(), c.expected ? 0 : 1);
    }
}

// An account is billed through its main account, and the name then shows both. If the main account
// has no row, the account itself is billed. A walk-in is billed to the collecting account of the
// walk-in's own branch, here 950 of branch 12 and not 900 of the station's branch 11, and the
// customer's code travels in Cust_BRANCH.
TEST_P(InvoiceHeader, WhoTheDetailsFormBills) {
    TMyItemLines* items = nullptr;
    Trecordlist dockets;
    struct Case {
        const char* what;
        InvoiceHeaderChoice choice;
        int account, custBranch;
        QString name;
    } cases[] = {
        {"an account with a main account", {false, 15, "Builder", 0, 11}, 20, 0, "Holding (Builder)"},
        {"an account whose main account is missing", {false, 16, "Orphan", 0, 11}, 16, 0, "Orphan"},
        {"a walk-in of another branch than the station's", {true, 57, "Dana", 12, 11}, 950, 57, "Dana"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The main account is looked up for accounts alone, as a walk-in's code is no account
        // code. The loop variable is not const because the choice is completed here.
        if (!c.choice.walkin)
            c.choice.mainAccount = Main_Account_Of(c.choice.customer);
        const QVariantMap p = Invoice_Details_Presets(c.choice, items, &dockets);
        EXPECT_EQ(p.value("CUSTOMER_NO").toInt(), c.account);
        EXPECT_EQ(p.value("Cust_BRANCH").toInt(), c.custBranch);
        EXPECT_EQ(p.value("CUSTOMER_NAME").toString(), c.name);
        // The invoice's branch stays 11 even in the walk-in case, where the customer belongs to
        // branch 12.
        EXPECT_EQ(p.value("BRANCH_prm").toInt(), 11);
    }
}

// After the customer the account to bill is read again: an account's own code, a walk-in's collecting
// account of the walk-in branch chosen; a missing one is said.
TEST_P(InvoiceHeader, TheAccountToBillIsCheckedAfterTheCustomer) {
    // With this row the collecting account of branch 11 exists, while 950 of branch 12 is still
    // missing. The next row makes 30 an account that is there but is not a customer.
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME"}, {900, "T", "Walk-in desk"});
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "CUSTOMER", "NAME"}, {30, "F", "Quarry"});
    Insert_Row("XQ_WALKIN_CUST", {"BRANCH_NO", "CUSTOMER_NO", "CUSTOMER_NAME"}, {11, 57, "Dana"});
    // Being found and being told of a problem are separate results. A supplier's account is not
    // found yet nothing is said; a walk-in is found although the collecting account is missing,
    // and its code 950 is still returned. A branch without a row gives 0.
    struct Case {
        const char* what;
        bool walkin;
        int code, walkinBranch;
        bool found;
        QString name;
        int collecting;
        QStringList said;
    } cases[] = {
        {"an account", false, 15, 11, true, "Builder", 0, {}},
        {"no such account", false, 99, 11, false, {}, 0, {"Customer Not Found"}},
        {"a supplier's account: not a customer, but there", false, 30, 11, false, {}, 0, {}},
        {"a walk-in whose branch collects into an account", true, 57, 11, true, "Dana", 900, {}},
        {"a walk-in whose branch's collecting account is missing",
         true,
         57,
         12,
         true,
         "Dana",
         950,
         {"Customer Not Found"}},
        {"a walk-in under a branch without a row", true, 57, 77, true, "Dana", 0, {"Customer Not Found"}},
        {"no such walk-in", true, 58, 11, false, {}, 0, {"Walkin Customer Not Found"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink->messages.clear();
        const HeaderCustomer found = Lookup_Header_Customer(c.walkin, c.code, c.walkinBranch);
        EXPECT_EQ(found.found, c.found);
        EXPECT_EQ(found.name, c.name);
        EXPECT_EQ(found.collectingAccount, c.collecting);
        EXPECT_EQ(sink->messages, c.said);
    }
}

// The two records that carry -1 and an end figure below 9 are reported as plant/number, here 3/2
// and 4/9. The others pass, and a list without such records gives an empty answer.
TEST_P(InvoiceHeader, UnclosedDocketsAreNotReadyButStayChosen) {
    Trecordlist dockets;
    dockets.AddRecord("0", 0, 3, 1, 0, 0, 0, 9);
    EXPECT_EQ(Dockets_Not_Ready(dockets), QStringList{});
    dockets.AddRecord("1", -1, 3, 2, 0, 0, 0, 5);
    dockets.AddRecord("2", 0, 4, 8, 0, 0, 0, 9);
    dockets.AddRecord("3", -1, 4, 9, 0, 0, 0, 1);
    EXPECT_EQ(Dockets_Not_Ready(dockets), (QStringList{"3/2", "4/9"}));
    // The check reports and does not remove: the records named above are still in the list.
    EXPECT_EQ(dockets.Count(), 4);
}

} // namespace invoice_header_test
