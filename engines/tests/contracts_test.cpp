// The contract module: which price-list version and line price an item, the index factor of a line,
// and the transport contract a contract inherits from its base contracts.

#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/services/engine_services.h"
#include "engines/pricing/contracts.h"
#include "engines/services/engines_services.h"
#include "engines/tests/pricing_fixture.h"
#include "testsupport/typed_row_check.h"

namespace contracts_test {

// Writes contracts and price lines straight into their tables, then drives TDm_Contracts through
// its request members and Find. Rows must be in place before the module first loads them.
class ContractsTest : public PricingTest {
protected:
    // An index percent of 10000 passes on the whole index change and 5000 half of it. A zero
    // transport contract, base or index type means the contract has none.
    void contract(int number, int trans = 0, int base = 0, const QString& autoIndex = {}, int indexType = 0,
                  double indexPercent = 0) {
        insertRow("XQ_CONTRACTS",
                  {"CTR_NUMBER", "CTR_TRANS_CONT", "CTR_BASE_CONT", "CTR_AUTO_INDEX", "CTR_INDEX_TYPE",
                   "CTR_INDEX_PERCENT"},
                  {number, trans, base, autoIndex, indexType, indexPercent});
    }
    // A price line; the price tells the lines apart.
    void line(int contractNo, int version, DateTime date, int plant, const QString& item, double price,
              int index = 0, double indexPercent = 0) {
        // Lines sharing a contract number and version form one version, yet each carries its own
        // date. Plant 0 makes it the line of all plants.
        insertRow("XQ_PRICE_LIST",
                  {"PRC_NUMBER", "PRC_VER", "PRC_DATE", "PRC_BRANCH", "PRC_ITEM", "PRC_ITEM_PRICE",
                   "PRC_INDEX", "PRC_INDEX_PERCENT"},
                  {contractNo, version, date.days(), plant, item, price, index, indexPercent});
    }
    // Asks the module for a contract at a date.
    static void request(TDm_Contracts& m, int contractNo, DateTime date) {
        // Names the contract directly; the site and account members keep their defaults.
        m.Contract_No_Req = contractNo;
        m.Value_Date = date;
    }
    // Reads the row Find left current, so it is meaningful only after a result of 10 or less.
    static double price(TDm_Contracts& m) {
        return m.Price_List.FieldByName(QStringLiteral("PRC_ITEM_PRICE")).AsFloat();
    }
};

// Version 1 must end where version 2 begins, on 1 March. Version 2 has no successor, so its end is
// Now(). Before the first version nothing is active, and To_Date is the day that version starts.
TEST_P(ContractsTest, TheVersionInForceFollowsTheValueDate) {
    contract(1);
    line(1, 1, at(2026, 1, 1), 0, "C30", 100);
    line(1, 2, at(2026, 3, 1), 0, "C30", 120);
    struct Case {
        const char* name;
        DateTime valueDate;
        int version;
        double price;
        DateTime toDate;
    };
    // One module through all cases: each date outside the version held must reload it.
    TDm_Contracts m;
    m.Contract_No_Req = 1;
    for (const Case& c : {Case{"mid February", at(2026, 2, 15), 1, 100, at(2026, 3, 1)},
                          Case{"five seconds into March", at(2026, 3, 1, 0, 0, 5), 2, 120, Now()},
                          Case{"back to January", at(2026, 1, 20), 1, 100, at(2026, 3, 1)},
                          Case{"before any version", at(2025, 12, 1), 0, -1, at(2026, 1, 1)}}) {
        SCOPED_TRACE(c.name);
        m.Value_Date = c.valueDate;
        const int found = m.Find(QStringLiteral("C30"), 4);
        EXPECT_EQ(m.Active_Ver, c.version);
        EXPECT_EQ(m.To_Date, c.toDate);
        // A negative price marks a case in which no version is in force; Find then answers 99, no
        // line.
        if (c.price < 0) {
            EXPECT_EQ(found, 99);
        } else {
            // Plant 4 has no line of its own, so the hit is the line of all plants, result 2.
            EXPECT_EQ(found, 2);
            EXPECT_EQ(price(m), c.price);
        }
    }
}

// The successor of version 1 is the next number that exists, 3, not 1 + 1. Looking for version 2
// would leave version 1 open-ended, and the May date would still get 100 instead of 130.
TEST_P(ContractsTest, AGapInTheVersionNumbersDoesNotKeepTheOlderVersion) {
    contract(1);
    line(1, 1, at(2026, 1, 1), 0, "C30", 100);
    line(1, 3, at(2026, 4, 1), 0, "C30", 130);
    TDm_Contracts m;
    request(m, 1, at(2026, 2, 15));
    ASSERT_EQ(m.Find(QStringLiteral("C30"), 4), 2);
    EXPECT_EQ(m.To_Date, at(2026, 4, 1));
    m.Value_Date = at(2026, 5, 15);
    ASSERT_EQ(m.Find(QStringLiteral("C30"), 4), 2);
    EXPECT_EQ(m.Active_Ver, 3);
    EXPECT_EQ(price(m), 130);
}

// A version 0 answers while no version is dated by the value date, even one dated later; the version held
// ends at the date of the next version's first line by item, not at its earliest line.
TEST_P(ContractsTest, AnUndatedVersionZeroAndTheNextVersionsFirstLine) {
    // Version 2 has its C20 line on 5 March and its C30 line on 1 March. C20 sorts first by item,
    // so 5 March is the boundary although C30 is dated earlier.
    contract(1);
    line(1, 0, at(2026, 2, 1), 0, "C30", 90);
    line(1, 2, at(2026, 3, 5), 0, "C20", 115);
    line(1, 2, at(2026, 3, 1), 0, "C30", 120);
    contract(2);
    line(2, 1, at(2026, 2, 1), 0, "C30", 60);
    struct Case {
        const char* name;
        int contractNo;
        DateTime valueDate;
        int version;
        int found;
        double price;
        DateTime fromDate;
        DateTime toDate;
    };
    // On 2 March version 2 is already in force through its C30 line, while From_Date still shows 5
    // March, later than the value date. Contract 2 has no version 0, so before 1 February it gives
    // 99 and an empty From_Date.
    for (const Case& c :
         {Case{"none dated yet", 1, at(2026, 1, 15), 0, 2, 90, at(2026, 2, 1), at(2026, 3, 5)},
          Case{"between the next version's lines", 1, at(2026, 3, 2), 2, 2, 120, at(2026, 3, 5), Now()},
          Case{"no version 0 and none dated yet", 2, at(2026, 1, 15), 0, 99, 0, DateTime(), at(2026, 2, 1)},
          Case{"the only version", 2, at(2026, 2, 15), 1, 2, 60, at(2026, 2, 1), Now()}}) {
        SCOPED_TRACE(c.name);
        // A fresh module per case, so no version held from an earlier case can influence the
        // answer.
        TDm_Contracts m;
        request(m, c.contractNo, c.valueDate);
        EXPECT_EQ(m.Find(QStringLiteral("C30"), 4), c.found);
        EXPECT_EQ(m.Active_Ver, c.version);
        EXPECT_EQ(m.From_Date, c.fromDate);
        EXPECT_EQ(m.To_Date, c.toDate);
        if (c.found <= 10) {
            EXPECT_EQ(price(m), c.price);
        }
    }
}
TEST_P(ContractsTest, LookupsInTheVersionHeldReadNothingMore) {
    contract(1);
    line(1, 1, at(2026, 1, 1), 0, "C30", 100);
    line(1, 1, at(2026, 1, 1), 0, "C40", 140);
    TDm_Contracts m;
    request(m, 1, at(2026, 2, 15));
    ASSERT_EQ(m.Find(QStringLiteral("C30"), 4), 2);
    // Counted after the first Find, which has to load the version. Everything below must be
    // answered from the rows already held.
    const qint64 before = TQZRZQQuery::statementCount();
    EXPECT_EQ(m.Find(QStringLiteral("C40"), 4), 2);
    EXPECT_EQ(price(m), 140);
    // Another date inside the same version, together with another plant, must not trigger a reload
    // either.
    m.Value_Date = at(2026, 2, 20);
    EXPECT_EQ(m.Find(QStringLiteral("C30"), 7), 2);
    EXPECT_EQ(TQZRZQQuery::statementCount(), before);
}

// Results rank the match: 0 the plant's own line, 1 its group's, 2 that of all plants, 10 a
// pattern, 99 nothing. Exact items come before patterns, so C305 at plant 0's line gives price 1
// although C30? fits as well.
TEST_P(ContractsTest, FindTakesThePlantThenItsGroupThenAllPlantsThenTheBestPattern) {
    contract(1);
    const DateTime d = at(2026, 1, 1);
    line(1, 1, d, 300, "C305", 30);
    line(1, 1, d, 0, "C305", 1);
    line(1, 1, d, 0, "C3??", 2);
    line(1, 1, d, 0, "C30?", 3);
    line(1, 1, d, 0, "D???", 4);
    line(1, 1, d, 300, "E??", 9);
    struct Case {
        const char* name;
        int breakDown;
        int plant;
        const char* item;
        int result;
        double price;
    };
    for (const Case& c : {
             Case{"the plant's own line", 100, 300, "C305", 0, 30},
             Case{"the plant group's line", 100, 305, "C305", 1, 30},
             Case{"no groups: the line of all plants", 0, 305, "C305", 2, 1},
             Case{"the longer pattern wins", 100, 0, "C307", 10, 3},
             Case{"a pattern that differs never wins", 100, 0, "C399", 10, 2},
             Case{"a pattern of the plant's own", 100, 300, "E12", 10, 9},
             Case{"the group's patterns take no part", 100, 305, "E12", 99, -1},
             Case{"no line", 100, 305, "X1", 99, -1},
         }) {
        SCOPED_TRACE(c.name);
        // Set before the module is created, so the whole case runs under one plant grouping.
        setPlantBreakDown(c.breakDown);
        TDm_Contracts m;
        request(m, 1, at(2026, 2, 15));
        EXPECT_EQ(m.Find(QString::fromLatin1(c.item), c.plant), c.result);
        if (c.result <= 10) {
            EXPECT_EQ(price(m), c.price);
            EXPECT_EQ(m.Hit_Counter, 0);
        } else {
            EXPECT_EQ(m.Hit_Counter, 999999998);
        }
    }
}

TEST(ContractPatterns, Score) {
    struct Case {
        const char* item;
        const char* pattern;
        int score;
    };
    for (const Case& c :
         {Case{"C305", "C3??", 2}, Case{"C305", "C30?", 3}, Case{"C305", "D???", -1}, Case{"C305", "C305", 0},
          Case{"C305", "C30", 0}, Case{"C3", "C3??", 2}, Case{"C305X", "C3?", 2}, Case{"C305", "??0?", 1}}) {
        SCOPED_TRACE(std::string(c.item) + " / " + c.pattern);
        EXPECT_EQ(
            TDm_Contracts::Match_Item_Pattern(QString::fromLatin1(c.item), QString::fromLatin1(c.pattern)),
            c.score);
    }
}

// No contract number is requested here, so the module must derive it: first from the site, then,
// for walk-in branch 0 only, from the account.
TEST_P(ContractsTest, TheContractComesFromTheSiteOrTheAccount) {
    contract(5);
    contract(6);
    line(5, 1, at(2026, 1, 1), 0, "C30", 50);
    line(6, 1, at(2026, 1, 1), 0, "C30", 60);
    insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_CONTRACT"},
              {0, 40, 1, 5});
    insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_CONTRACT"},
              {0, 40, 2, 0});
    insertRow("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_CONTRACT"},
              {3, 40, 2, 0});
    // Account 40 falls back to contract 6. Account 41 has neither a site nor an account row, so
    // its case ends without a contract.
    insertRow("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "BA_CONTRACT_NUMBER"}, {40, 6});
    struct Case {
        const char* name;
        int walkin, account, site;
        int result;
        int contractNo;
    };
    // One module serves all cases, so the contract found for one request must not carry over to
    // the next.
    TDm_Contracts m;
    m.Value_Date = at(2026, 2, 15);
    for (const Case& c : {Case{"the site's contract", 0, 40, 1, 2, 5},
                          Case{"the account's when the site has none", 0, 40, 2, 2, 6},
                          Case{"a walk-in sale takes no account contract", 3, 40, 2, 100, 0},
                          Case{"an unknown site", 0, 41, 9, 100, 0}}) {
        SCOPED_TRACE(c.name);
        m.Walkin_Branch_req = c.walkin;
        m.Account_no_req = c.account;
        m.Site_no_req = c.site;
        EXPECT_EQ(m.Find(QStringLiteral("C30"), 1), c.result);
        // Result 100 means no contract was found, unlike 99, where the contract is known but has
        // no fitting line.
        if (c.result == 2) {
            EXPECT_EQ(m.Contract_No, c.contractNo);
        }
    }
}

TEST_P(ContractsTest, AnUnknownContractGivesOneHundredAndNoMessage) {
    contract(1);
    line(1, 1, at(2026, 1, 1), 0, "C30", 100);
    TDm_Contracts m;
    request(m, 1, at(2026, 2, 15));
    // Loads contract 1 first, so that there is a held contract which could wrongly answer for
    // number 77.
    ASSERT_EQ(m.Find(QStringLiteral("C30"), 1), 2);
    m.Contract_No_Req = 77;
    EXPECT_EQ(m.Find(QStringLiteral("C30"), 1), 100);
    EXPECT_EQ(m.Contract_No, 0);
    EXPECT_TRUE(sink->messages.isEmpty());
    // Asked again, the contract that was held does not answer for the unknown one.
    EXPECT_EQ(m.Find(QStringLiteral("C30"), 1), 100);
}

// The factor is 1 plus the index change times the percent share. From 100 to 110 at 5000 that is 1
// + 0.10 x 0.5 = 1.05. U lets only rises through, D only falls and T both; any other mode leaves
// the factor at 1.
TEST_P(ContractsTest, TheIndexFactorFollowsTheContractsIndexMode) {
    struct Case {
        const char* name;
        const char* mode;
        double current;
        double percent;
        bool onTheLine;
        double factor;
    };
    const Case cases[] = {
        {"up only, index down", "U", 95, 10000, true, 1},
        {"up only, index up", "U", 110, 10000, true, 1.1},
        {"up only, half the rise", "U", 110, 5000, true, 1.05},
        {"both ways, index down", "T", 95, 10000, true, 0.95},
        {"down only, index up", "D", 110, 10000, true, 1},
        {"down only, index down", "D", 95, 10000, true, 0.95},
        {"fixed", "F", 110, 10000, true, 1},
        {"an unknown mode", "X", 110, 10000, true, 1},
        {"no mode", "", 110, 10000, true, 1},
        {"the contract's index when the line has none", "T", 120, 5000, false, 1.1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        // Each case gets its own contract number and index code, 1 with 11 up to 10 with 20, so
        // rows written for earlier cases cannot mix in.
        const int code = 10 + n;
        // The base is the value of the version's day (dated that morning, the version at noon); a
        // later value than the day asked for never counts.
        indexValue(code, at(2025, 12, 1), 80);
        // This is the expected base. Taking the December value of 80 instead would turn 110 into a
        // factor of 1.375.
        indexValue(code, at(2026, 1, 1), 100);
        indexValue(code, at(2026, 6, 1), c.current);
        indexValue(code, at(2026, 6, 20), 500);
        // The mode always sits on the contract, while the index code and percent go either on the
        // line or on the contract. In the last case the line has none, and the contract's give 1 +
        // 0.20 x 0.5 = 1.1.
        contract(n, 0, 0, QString::fromLatin1(c.mode), c.onTheLine ? 0 : code, c.onTheLine ? 0 : c.percent);
        line(n, 1, at(2026, 1, 1, 12), 0, "C30", 100, c.onTheLine ? code : 0, c.onTheLine ? c.percent : 0);
        TDm_Contracts m;
        request(m, n, at(2026, 6, 10));
        // The factor belongs to the line found, so Find has to succeed before calc_auto_index is
        // asked.
        ASSERT_EQ(m.Find(QStringLiteral("C30"), 1), 2);
        EXPECT_NEAR(m.calc_auto_index(at(2026, 6, 15, 14)), c.factor, 1e-12);
    }
}

TEST_P(ContractsTest, NoIndexValueMeansNoIndex) {
    contract(1, 0, 0, "T", 0, 0);
    line(1, 1, at(2026, 1, 1), 0, "C30", 100, 3, 10000);
    // The only value is dated one day after the version, so it can never be the base. In the first
    // case it could still be the current value; in the second even that is missing. Both must give
    // exactly 1.
    indexValue(3, at(2026, 1, 2), 120);
    struct Case {
        const char* name;
        DateTime calcDate;
    };
    for (const Case& c : {Case{"no value on or before the version's day", at(2026, 6, 15)},
                          Case{"no value on or before the day asked for", at(2025, 6, 15)}}) {
        SCOPED_TRACE(c.name);
        TDm_Contracts m;
        request(m, 1, at(2026, 6, 10));
        ASSERT_EQ(m.Find(QStringLiteral("C30"), 1), 2);
        EXPECT_EQ(m.calc_auto_index(c.calcDate), 1);
    }
}

// Contract 1 has no transport contract of its own and reaches 7 through 2 and 3. Contract 4 keeps
// its own 9 although its base 3 would offer 7. A loop of bases and a missing base both end in 0.
TEST_P(ContractsTest, TheTransportContractComesThroughTheBaseContracts) {
    contract(1, 0, 2);
    contract(2, 0, 3);
    contract(3, 7);
    contract(4, 9, 3);
    contract(10, 0, 11); // 10 and 11 are each other's base
    contract(11, 0, 10);
    contract(12, 0, 99); // a base that does not exist
    for (int n : {1, 4, 10, 12})
        line(n, 1, at(2026, 1, 1), 0, "C30", 100);
    struct Case {
        int contractNo;
        int trans;
    };
    // The services must be installed before Engine_Services is asked below.
    Install_Engines_Services();
    for (const Case& c : {Case{1, 7}, Case{4, 9}, Case{10, 0}, Case{12, 0}}) {
        SCOPED_TRACE(c.contractNo);
        TDm_Contracts m;
        request(m, c.contractNo, at(2026, 2, 15));
        ASSERT_TRUE(m.OpenDm());
        EXPECT_EQ(m.Trans_contract_no, c.trans);
        // The service and the module must agree on the same contract, so a change to one walk
        // through the bases has to hold for the other.
        EXPECT_EQ(Engine_Services().Contract_Trans_contract_no(c.contractNo), c.trans);
    }
    EXPECT_EQ(Engine_Services().Contract_Trans_contract_no(77), 0);
    // The loop between 10 and 11 is cut off after 20 bases and leaves a line in the log, which is
    // read back from the file here.
    const QString log = readLines(path("main.log")).join("\n");
    EXPECT_TRUE(log.contains("Contract 10: no transport contract within 20 base contracts"))
        << log.toStdString();
}

// The kept read pricing makes of a contract fills every member from its own column.
TEST_P(ContractsTest, AContractReadWithAKeptStatementReadsBackColumnByColumn) {
    // Compares the single read and the list read against the columns of the row shape, so a member
    // filled from the wrong column shows up.
    Check_Typed_Reader(
        Contract_Row_Shape(),
        [](const SqlRow& v) {
            return Read_Contract_Kept(Row_Value(v, QStringLiteral("CTR_NUMBER")).toInt());
        },
        [](const QList<SqlRow>& list) {
            // Number 999 goes in ahead of the rows' own numbers; the last reader asks for the same
            // number alone.
            QList<int> numbers{999};
            for (const SqlRow& v : list)
                numbers << Row_Value(v, QStringLiteral("CTR_NUMBER")).toInt();
            return Read_Contracts(numbers);
        },
        [] { return Read_Contract_Kept(999); });
}

TEST_P(ContractsTest, TheAutomaticAdditionsOfTheContract) {
    contract(1);
    line(1, 1, at(2026, 1, 1), 0, "C30", 100);
    insertRow("XQ_AUTO_ADDITIONS", {"AAD_ADDITION_CODE", "AAD_ADDITION_QNT"}, {1, 1.5});
    insertRow("XQ_AUTO_ADDITIONS", {"AAD_ADDITION_CODE", "AAD_ADDITION_QNT"}, {2, 2.5});
    insertRow("XQ_CONTRACT_ADDITIONS", {"CAD_CONTRACT_ID", "CAD_ADDITION_CODE"}, {1, 2});
    insertRow("XQ_CONTRACT_ADDITIONS", {"CAD_CONTRACT_ID", "CAD_ADDITION_CODE"}, {2, 1});
    TDm_Contracts m;
    request(m, 1, at(2026, 2, 15));
    ASSERT_TRUE(m.OpenDm());
    EXPECT_EQ(m.num_of_auto_add, 1);
    EXPECT_EQ(m.cont_additions.FieldByName(QStringLiteral("AAD_ADDITION_QNT")).AsFloat(), 2.5);

    // Without the additions the contract still prices.
    exec("drop table XQ_CONTRACT_ADDITIONS");
    // A new module, because the first one already holds its additions. With the table gone Find
    // must still return the price line, and the count of additions stays 0.
    TDm_Contracts other;
    request(other, 1, at(2026, 2, 15));
    EXPECT_EQ(other.Find(QStringLiteral("C30"), 1), 2);
    EXPECT_EQ(other.num_of_auto_add, 0);
}

// TEST_P cases run only once their suite is instantiated; the plain ContractPatterns test does not
// depend on this line.
SOVRANE_DB_TEST(ContractsTest);

} // namespace contracts_test
