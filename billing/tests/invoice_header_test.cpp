// The invoice production header's decisions: the customer type it starts with, the main account an
// invoice goes to, and what the details form is handed.

#include "billing/invoices/invoice_header.h"
#include "core/types/record_list.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace invoice_header_test {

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
        writeDefinition(definitionLines(),
                        c.ini ? QByteArray("Def_Cust_Type=") + c.ini + "\n" : QByteArray());
        sink->messages.clear();
        EXPECT_EQ(Default_Customer_Type(c.branch, c.firstLetterOnly), c.expected);
        EXPECT_EQ(sink->messages.size(), c.expected ? 0 : 1);
    }
}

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
        if (!c.choice.walkin)
            c.choice.mainAccount = Main_Account_Of(c.choice.customer);
        const QVariantMap p = Invoice_Details_Presets(c.choice, items, &dockets);
        EXPECT_EQ(p.value("CUSTOMER_NO").toInt(), c.account);
        EXPECT_EQ(p.value("Cust_BRANCH").toInt(), c.custBranch);
        EXPECT_EQ(p.value("CUSTOMER_NAME").toString(), c.name);
        EXPECT_EQ(p.value("BRANCH_prm").toInt(), 11);
    }
}

TEST_P(InvoiceHeader, UnclosedDocketsAreNotReadyButStayChosen) {
    Trecordlist dockets;
    dockets.AddRecord("0", 0, 3, 1, 0, 0, 0, 9);
    EXPECT_FALSE(Dockets_Not_Ready(dockets));
    dockets.AddRecord("1", -1, 3, 2, 0, 0, 0, 5);
    EXPECT_TRUE(Dockets_Not_Ready(dockets));
    EXPECT_EQ(dockets.Count(), 2);
}

} // namespace invoice_header_test
