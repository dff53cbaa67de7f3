// The contracts list's decisions: the shared text checks, the texts of its computed columns and
// details, the status groups, the cost price plant, deleting a contract with its head-office request,
// and the list and lines queries on both database kinds.

#include "core/access/row_security.h"
#include "core/accounts/record_deletes.h"
#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/sql_text.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/login_state.h"
#include "core/values/value_readers.h"
#include "customers/contracts/contract_store.h"
#include "customers/contracts/contracts.h"
#include "screens/data/value_tables.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace contracts_test {

// In this table each digit text is also a decimal text; what a digit text may not have is the
// minus sign or the point. The limit of two decimals counts from the last point: 1.234.5 passes
// with one digit after it, 12.555 fails with three. Empty text fails both checks.
TEST(ContractTexts, DecimalAndDigitTexts) {
    const struct {
        const char* text;
        bool decimal, digit;
    } cases[] = {
        {"", false, false},       {"12", true, true},    {"12.5", true, false}, {"12.55", true, false},
        {"12.555", false, false}, {"-3", true, false},   {"3-", false, false},  {"1.2.34", true, false},
        {"1.234.5", true, false}, {"1a", false, false},  {" 1", false, false},  {"007", true, true},
        {".", true, false},       {"1,5", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Is_Decimal_Text(c.text), c.decimal) << c.text;
        EXPECT_EQ(Is_Digit_Text(c.text), c.digit) << c.text;
    }
}

// Padding fills up to two decimals but neither rounds nor cuts: 12.5 gains one zero, 12 gains two,
// and 12.345 keeps its third decimal. A large value such as 1234567 is written out in full,
// without an exponent or thousands separators.
TEST(ContractTexts, PricesArePaddedToTwoDecimals) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {12.5, "12.50"}, {12, "12.00"},   {12.05, "12.05"},        {12.345, "12.345"},
        {0, "0.00"},     {-4.1, "-4.10"}, {1234567, "1234567.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Two_Decimals_Text(c.value), c.text) << c.value;
}

// The first letter decides, so Up reads like U. An unknown letter such as X falls back to None,
// the same as F or an empty text.
TEST(ContractTexts, AutoIndexAndDiscountTypes) {
    const struct {
        const char* letter;
        const char* text;
    } autoIndex[] = {
        {"", "None"},
        {"F", "None"},
        {"T", "Auto"},
        {"U", "Auto - Only upwards"},
        {"D", "Auto - Only downwarsds"},
        {"X", "None"},
        {"Up", "Auto - Only upwards"},
    };
    for (const auto& c : autoIndex)
        EXPECT_EQ(Auto_Index_Text(c.letter), c.text) << c.letter;
    EXPECT_EQ(Disc_Type_Text(0), "None");
    EXPECT_EQ(Disc_Type_Text(1), "By Percentage");
    EXPECT_EQ(Disc_Type_Text(2), "Fixed Amount");
    // A type past the known ones gives an empty text, unlike an unknown auto index letter, which
    // gives None.
    EXPECT_EQ(Disc_Type_Text(3), "");
}

class ContractsTest : public DbTest {
protected:
    // Runs before each test. The base set-up comes first, and the program kind is set on top of
    // it, before any contract code is called.
    void SetUp() override {
        DbTest::SetUp();
        appContext().program = ProgramKind::Dravik;
    }
    // Adds a contract together with one price-list line: item C30, version 0, price 50. Tests that
    // count price lines or add a version 1 line have to reckon with that first line. A base of 0
    // means the contract names no other as its base.
    void contract(int number, int branch, int customer, int base = 0) {
        Insert_Row("XQ_CONTRACTS",
                   {"CTR_NUMBER", "CTR_DESCRIPTION", "CTR_BRANCH", "CTR_CUSTOMER", "CTR_BASE_CONT"},
                   {number, QString("Contract %1").arg(number), branch, customer, base});
        Insert_Row("XQ_PRICE_LIST", {"PRC_NUMBER", "PRC_VER", "PRC_ITEM", "PRC_BRANCH", "PRC_ITEM_PRICE"},
                   {number, 0, "C30", 0, 50.0});
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
};
SOVRANE_DB_TEST(ContractsTest);

// A request is expected when requests are switched on and the plant setting is either 0 (the
// office) or the contract's own branch. Plant 7 therefore queues for a contract of branch 7 but
// not for one of branch 3.
TEST_P(ContractsTest, DeletingQueuesTheHeadOfficeRequestWhereThePlantOwnsIt) {
    const struct {
        const char* what;
        const char* plant;
        const char* commReqXml;
        int branch;
        bool queued;
    } cases[] = {
        {"office, requests on", "0", "1", 3, true},
        {"plant 7, a contract of branch 3", "7", "1", 3, false},
        {"plant 7, its own contract", "7", "1", 7, true},
        {"office, requests off", "0", "0", 3, false},
    };
    for (const auto& c : cases) {
        // The cases share one database, so each starts by emptying the three tables. Otherwise a
        // request queued by the first case would still be counted in the second.
        exec("delete from XQ_COMM_REQ");
        exec("delete from XQ_CONTRACTS");
        exec("delete from XQ_PRICE_LIST");
        // Each case writes both settings, so nothing carries over from the case before.
        Put_INI("CONCRETE", "PLANT", c.plant);
        Put_INI("CONCRETE", "COMM_REQ_XML", c.commReqXml);
        contract(5, c.branch, 0);
        contract(6, c.branch, 0, 5); // 5 is its base: still deleted
        // Contract 6 names 5 in CTR_BASE_CONT, which is what makes 5 a base contract.
        EXPECT_TRUE(Is_Base_Contract(5)) << c.what;
        // The result tells whether a request was queued, not whether the contract was deleted: the
        // rows of contract 5 are gone in all four cases, including the two that return false.
        EXPECT_EQ(Delete_Contract_Queued(5, c.branch), c.queued) << c.what;
        EXPECT_EQ(count("select count(*) from XQ_CONTRACTS where CTR_NUMBER = 5"), 0) << c.what;
        EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 5"), 0) << c.what;
        // Contract 6 loses its base but keeps its own price line, so the deletion must go by
        // contract number alone.
        EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 6"), 1) << c.what;
        EXPECT_EQ(count("select count(*) from XQ_COMM_REQ where CRQ_OP_CODE = 2013"), c.queued ? 1 : 0)
            << c.what;
        EXPECT_FALSE(Is_Base_Contract(6)) << c.what;
    }
}

TEST_P(ContractsTest, ContractGoesWithItsPriceList) {
    Install_Contract_Service();
    // Two contracts with two lines each: contract 2 is the control that shows a deletion staying
    // within its own number. The rows are inserted directly because contract() would add a further
    // line to each.
    for (int ctr : {1, 2}) {
        Insert_Row("XQ_CONTRACTS", {"CTR_NUMBER"}, {ctr});
        for (int item = 1; item <= 2; ++item)
            Insert_Row("XQ_PRICE_LIST", {"PRC_NUMBER", "PRC_VER", "PRC_ITEM", "PRC_BRANCH"},
                       {ctr, 1, QString::number(item), 0});
    }
    // As the head-office requests reach it: through core's deletion and the installed service.
    Delete_Contract(1);
    EXPECT_EQ(count("select count(*) from XQ_CONTRACTS"), 1);
    EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 1"), 0);
    EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 2"), 2);
    // A contract nobody has deletes nothing.
    Delete_Contract_And_Prices(99);
    EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST"), 2);
    // A failure half-way leaves the price list in place.
    exec("alter table XQ_CONTRACTS rename to XQ_CONTRACTS_AWAY");
    // With the table renamed away, the statement on XQ_CONTRACTS fails and the error must reach
    // the caller. The price lines of contract 2 must still be there afterwards, whichever of the
    // two deletes runs first.
    EXPECT_THROW(Delete_Contract_And_Prices(2), DbError);
    // The name has to be restored before the contracts can be counted below.
    exec("alter table XQ_CONTRACTS_AWAY rename to XQ_CONTRACTS");
    EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 2"), 2);
    EXPECT_EQ(count("select count(*) from XQ_CONTRACTS"), 1);
}

TEST_P(ContractsTest, ContractReadsForEarlierFolders) {
    contract(10, 0, 40);
    contract(11, 0, 40);
    contract(12, 0, 0); // a general price list
    contract(13, 0, 41);
    // Customer 0 and no contract at all are different answers: contract 12 exists and gives 0,
    // while 99 does not exist and gives an empty optional.
    const struct {
        int contract;
        std::optional<int> customer;
    } customers[] = {{10, 40}, {12, 0}, {13, 41}, {99, std::nullopt}};
    for (const auto& c : customers)
        EXPECT_EQ(Read_Contract_Customer(c.contract), c.customer) << c.contract;
    // Customer 40 owns contracts 10 and 11. Counting for customer 0 finds the general price list,
    // contract 12.
    const struct { int customer, contracts; } counts[] = {{40, 2}, {41, 1}, {0, 1}, {42, 0}};
    for (const auto& c : counts)
        EXPECT_EQ(Count_Customer_Contracts(c.customer), c.contracts) << c.customer;

    // The site's price-list items; another site's contract or a site without one brings none.
    Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_CONTRACT"},
               {0, 40, 1, 10});
    Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_CONTRACT"},
               {0, 40, 2, 0});
    // Contract 10 now has C30 in version 0, from contract(), and B40 in version 1. Site 1 expects
    // both, so the select does not narrow the items to one version.
    Insert_Row("XQ_PRICE_LIST", {"PRC_NUMBER", "PRC_VER", "PRC_ITEM", "PRC_BRANCH"}, {10, 1, "B40", 0});
    const struct {
        int account, site;
        QStringList items;
    } sites[] = {{40, 1, {"B40", "C30"}}, {40, 2, {}}, {41, 1, {}}, {40, 9, {}}};
    for (const auto& c : sites) {
        TQZRZQQuery q;
        // The order is appended to the select's text, so that text must call the price list P and
        // must not end in an ORDER BY of its own. Sorting makes the list comparison independent of
        // the row order the database picks.
        q.setSqlText(Site_Contract_Items_Select() + QStringLiteral(" ORDER BY P.PRC_ITEM"));
        q.ParamByName("cust_code").setAsInteger(c.account);
        q.ParamByName("site_code").setAsInteger(c.site);
        q.Open();
        QStringList items;
        for (q.First(); !q.Eof(); q.Next())
            items << q.FieldByName("PRC_ITEM").AsString();
        EXPECT_EQ(items, c.items) << c.account << '/' << c.site;
    }
}

// The first usable source wins: the line's plant, then the typed one, then PLANT_DEFAULT, then 1.
// With line plant 3, typed 9 and default 5 the answer is 3; with line plant 0 it is 9.
TEST_P(ContractsTest, CostPricePlant) {
    const struct {
        const char* what;
        const char* plantDefault; // nullptr: no key
        int linePlant;
        const char* typed;
        int plant;
    } cases[] = {
        {"the line's own plant", "5", 3, "9", 3},
        {"a typed plant", "5", 0, "9", 9},
        {"empty: PLANT_DEFAULT", "5", 0, "", 5},
        {"not a number: PLANT_DEFAULT", "5", 0, "x", 5},
        {"empty without the key: plant 1", nullptr, 0, "", 1},
    };
    for (const auto& c : cases) {
        // The case without a key must write too, or the 5 set by the case before it would still be
        // in force.
        Put_INI("CONCRETE", "PLANT_DEFAULT", c.plantDefault ? c.plantDefault : "");
        EXPECT_EQ(Cost_Price_Plant(c.linePlant, c.typed), c.plant) << c.what;
    }
}

TEST_P(ContractsTest, StatusGroups) {
    // Status 1 names group 3 for changing and group 9 for deleting; status 2 has 0 in both, which
    // asks for no group.
    Put_Value_Line(104, 1, "Signed", {{"MODIFY_GROUP", 3}, {"DELETE_GROUP", 9}});
    Put_Value_Line(104, 2, "Draft", {{"MODIFY_GROUP", 0}, {"DELETE_GROUP", 0}});
    LoginState state;
    state.userId = 7;
    // The rights stay empty and the user belongs to group 3 alone, so the answers below rest on
    // the group fields: changing status 1 is allowed, deleting it is not.
    state.rights = QStringList{};
    state.groups = QStringList{"3"};
    appContext().login = state;
    EXPECT_TRUE(Contract_Status_Allows(1, "MODIFY_GROUP"));
    EXPECT_FALSE(Contract_Status_Allows(1, "DELETE_GROUP"));
    EXPECT_TRUE(Contract_Status_Allows(2, "DELETE_GROUP"));
    EXPECT_TRUE(Contract_Status_Allows(77, "DELETE_GROUP")); // no status line: everybody
}

TEST_P(ContractsTest, ListAndLinesQueries) {
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME"}, {1201, "Granite Works"});
    Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME"}, {3, "North plant"});
    Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {"C30", "Concrete C30"});
    contract(5, 3, 0);
    // The base contract gets payment terms 2 and the line of contract 6 gets 4 further down, so
    // the lines query shows which of the two each field is read from.
    exec("update XQ_CONTRACTS set CTR_PAYMENT_TERMS = 2 where CTR_NUMBER = 5");
    contract(6, 3, 1201, 5);
    // Neither branch 9 nor customer 1202 has a row of its own. The list must still show this
    // contract, so a missing name may not drop it.
    contract(7, 9, 1202);
    exec(
        "update XQ_PRICE_LIST set PRC_BASE_CONT = 5, PRC_ITEM_DISCOUNT_TYPE = 1, PRC_PAYMENT_TERMS = 4 where "
        "PRC_NUMBER = 6");

    // The list is opened as its screen opens it: restricted as the user's security profile says.
    const auto list = [](int from, int to) {
        // Returns the open query, owned by the caller. The row restriction has to be applied
        // before Open, as it changes what the query selects. The check inside is an EXPECT because
        // a fatal ASSERT cannot be used in a function that returns a value.
        auto q = std::make_unique<TQZRZQQuery>();
        q->setSqlText(Contract_List_Sql(from, to));
        EXPECT_TRUE(Apply_Row_Security(*q));
        q->Open();
        return q;
    };
    // The two arguments bound the customer number: 0 to 0 gives the general price lists, here
    // contract 5, and the range from 1 upwards gives the customers' contracts, 6 and 7.
    const auto general = list(0, 0);
    ASSERT_EQ(general->RecordCount(), 1);
    EXPECT_EQ(general->Fields(0).AsInteger(), 5);
    EXPECT_EQ(general->FieldByName("NAME").AsString(), "");
    EXPECT_EQ(general->FieldByName("BRANCH_Desc").AsString(), "North plant");

    const auto customers = list(1, 1999999999);
    ASSERT_EQ(customers->RecordCount(), 2);
    EXPECT_EQ(customers->Fields(0).AsInteger(), 7); // newest first
    customers->Next();
    EXPECT_EQ(customers->FieldByName("NAME").AsString(), "Granite Works");

    const auto lines = Open_Sql(Contract_Lines_Sql(6, 0));
    ASSERT_EQ(lines->RecordCount(), 1);
    EXPECT_EQ(lines->FieldByName("DESCRIPTION").AsString(), "Concrete C30");
    // The description comes from contract 5, the base named on the line, and not from contract 6,
    // whose line it is.
    EXPECT_EQ(lines->FieldByName("CTR_DESCRIPTION").AsString(), "Contract 5");
    EXPECT_EQ(lines->FieldByName("CTR_PAYMENT_TERMS").AsInteger(), 2);
    EXPECT_EQ(lines->FieldByName("PRC_PAYMENT_TERMS").AsInteger(), 4);
    EXPECT_EQ(lines->FieldByName("PRC_ITEM").AsString(), "C30");
}

TEST_P(ContractsTest, ShippedCodeTablesAndThePrintView) {
    QString text;
    // No value lines are written in this test, so these texts must already be there after set-up.
    EXPECT_TRUE(Get_Val_Desc(108, 0, text));
    EXPECT_EQ(text, "None");
    EXPECT_TRUE(Get_Val_Desc(108, 2, text));
    EXPECT_EQ(text, "Fixed Amount");
    int next = 0;
    EXPECT_TRUE(Get_Val_Fld_Int(104, 0, "NEXT_STATUS_1", next));
    EXPECT_EQ(next, 1);
    EXPECT_TRUE(Get_Val_Desc(1, 0, text));
    EXPECT_TRUE(Get_Val_Desc(105, 0, text));

    // The print view lists the newest version's lines of the one contract it is given.
    contract(5, 3, 0);
    contract(6, 3, 0);
    // Contract 5 now has C30 in version 0 and C35 in version 1, and contract 6 has a line too. A
    // view that ignored the version or the contract number would return more than the single row
    // expected below.
    Insert_Row("XQ_PRICE_LIST", {"PRC_NUMBER", "PRC_VER", "PRC_ITEM", "PRC_BRANCH", "PRC_ITEM_PRICE"},
               {5, 1, "C35", 0, 55.0});
    exec("update XQ_CONTRACTS set CTR_ACTIVE_VER = 1 where CTR_NUMBER = 5");
    TQZRZQQuery q;
    ASSERT_TRUE(Load_Tbl_Sql_To_Qry(63000, q));
    // The contract number is put into the SQL text itself, so this must come after the text is
    // loaded and before Open.
    q.setSqlText(Put_Sql_Params(q.sqlText(), {5}));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("PRC_ITEM").AsString(), "C35");
}

} // namespace contracts_test
