// Price indices: the complex-index arithmetic and its rounding, the base-index value window and its
// justification, complex indices kept and recalculated, and the contract index update with its
// per-contract transaction.

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "customers/prices/index_factor.h"
#include "customers/prices/price_index.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace price_index_test {

// Pins the year to 2026, so the tests below name moments by month and day only. Without an hour
// the result is midnight, which makes day(3, 20) the whole-day form of day(3, 20, 14).
DateTime day(int month, int d, int hour = 0) {
    return DateTime::encode(2026, month, d, hour);
}

TEST(IndexArithmetic, RoundingAsTheScreenDoes) {
    const struct {
        double value;
        qint64 rounded;
    } cases[] = {
        {150, 150}, {2.5, 2}, {2.51, 3}, {-40, -40}, {-40.7, -40}, {-0.2, 0}, {109.99999999999999, 110}};
    for (const auto& c : cases)
        EXPECT_EQ(Index_Round(c.value), c.rounded) << c.value;
}

// A source counts when its value is later than the index's own, and then adds weight times change.
// With both moved the sum is 60 x 2.5 - 40 x 1 = 110 hundredths, so 100 becomes 101.10; with the
// second source stale only the 150 remain and the result is 101.50.
TEST(IndexArithmetic, NextComplexValueMovesByTheSourcesThatMoved) {
    const DateTime last = day(3, 1);
    // The fields are the source's code, its weight in percent, its change in percent and the
    // moment of its newest value. Base_Change takes the new value first: 102.5 against 100 is 2.5.
    const IndexSource up{5, 60, Base_Change(102.5, 100), day(3, 10)};
    const IndexSource down{7, 40, Base_Change(99, 100), day(3, 12)};
    const IndexSource stale{7, 40, Base_Change(99, 100), last}; // not later than the index's value
    const struct {
        const char* name;
        QList<IndexSource> sources;
        double expected;
    } cases[] = {
        {"both moved", {up, down}, 101.10},
        {"a source dated with the index does not count", {up, stale}, 101.50},
        {"an empty weight does not count", {up, {7, 0, -1, day(3, 12)}}, 101.50},
        {"nothing moved", {stale}, 100},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Next_Complex_Value(100, last, c.sources), c.expected, 1e-9) << c.name;
    // The shares themselves: 60 x 2.5 = 150 and 40 x -1 = -40 hundredths, s = 1.10.
    EXPECT_EQ(Index_Round(up.percent * up.change), 150);
    EXPECT_EQ(Index_Round(down.percent * down.change), -40);
    // A previous value of 0 counts as no change, which keeps a division by zero out of the complex
    // value.
    EXPECT_DOUBLE_EQ(Base_Change(5, 0), 0);
}

// The thirds have to pass although 33.33 and 33.34 have no exact binary form, while a sum of
// 100.01 has to fail. The check may therefore allow for binary noise but not for a hundredth of a
// percent.
TEST(IndexArithmetic, WeightsAddUpToExactlyOneHundred) {
    const struct {
        double p1, p2, p3;
        bool valid;
    } cases[] = {{50, 30, 20, true},
                 {50, 30, 10, false},
                 {33.33, 33.33, 33.34, true},
                 {100, 0, 0, true},
                 {50, 50.01, 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(Index_Percentages_Valid(c.p1, c.p2, c.p3), c.valid) << c.p1 << " " << c.p2 << " " << c.p3;
}

// The rules appear in upper and lower case, so matching must not depend on case. An empty or
// unknown rule returns the typed moment unchanged instead of failing. EOD is reached from the next
// midnight, 13 March less 0.00001 of a day, which is the same moment as 12 March plus 0.99999.
TEST(IndexArithmetic, JustificationMovesTheMoment) {
    // The typed hour is 10:00 so that "bod", which goes back to midnight, can be told from a rule
    // that leaves the moment alone.
    const DateTime typed = day(3, 12, 10);
    const struct {
        const char* rule;
        DateTime expected;
    } cases[] = {
        {"eom", day(3, 31).addDays(0.99999)},
        {"EOMONTH", day(3, 31).addDays(0.99999)},
        {"BOM", day(3, 1)},
        {"bod", day(3, 12)},
        {"EOD", day(3, 13).addDays(-0.00001)},
        {"", typed},
        {"XYZ", typed},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Justify_Index_Moment(QString::fromLatin1(c.rule), typed).days(), c.expected.days(), 1e-9)
            << c.rule;
    // 0.99999 of a day is 23:59:59 to the second.
    EXPECT_EQ(Justify_Index_Moment("eom", typed).toQDateTime().toString("dd/MM hh:mm:ss"), "31/03 23:59:59");
}

// The mode chooses which amounts move, and each discount type decides whether its amount counts as
// a reduction or as a price. What is not chosen must come back unchanged, so each case checks all
// four amounts.
TEST(IndexArithmetic, ContractLineAmountsByChoice) {
    // Index from 100 to 110: a moved amount grows by a tenth.
    IndexedAmounts line;
    line.itemPrice = 100;
    line.itemDiscount = 10;
    line.itemDiscountType = 2;
    line.qntDiscPrice = 20;
    // Type 0 makes this amount behave as a price: it goes from 20 to 22 under Prices and stays 20
    // under Reductions. The type 2 amount below does the opposite, 30 to 33 under Reductions.
    line.qntDiscountType = 0;
    line.qnt1DiscPrice = 30;
    line.qnt1DiscountType = 2;
    const struct {
        IndexUpdateMode mode;
        int discountType;
        double price, discount, qnt, qnt1;
    } cases[] = {
        {IndexUpdateMode::Reductions, 2, 100, 11, 20, 33},
        {IndexUpdateMode::Prices, 2, 110, 10, 22, 30},
        {IndexUpdateMode::ReductionsAndPrices, 2, 110, 11, 22, 33},
        {IndexUpdateMode::Reductions, 1, 100, 10, 20, 33}, // a percentage off is not an amount
    };
    for (const auto& c : cases) {
        // Works on a copy, so a case that changes the discount type does not leak into the next
        // one.
        IndexedAmounts in = line;
        in.itemDiscountType = c.discountType;
        // The new index value comes before the old one. Swapped, the factor would be 100/110 and
        // the amounts would shrink.
        const IndexedAmounts out = Index_Price_Line(in, c.mode, 110, 100);
        EXPECT_NEAR(out.itemPrice, c.price, 1e-9) << int(c.mode);
        EXPECT_NEAR(out.itemDiscount, c.discount, 1e-9) << int(c.mode);
        EXPECT_NEAR(out.qntDiscPrice, c.qnt, 1e-9) << int(c.mode);
        EXPECT_NEAR(out.qnt1DiscPrice, c.qnt1, 1e-9) << int(c.mode);
    }
}

class PriceIndexTest : public DbTest {
protected:
    // Writes the index row directly, past the entry checks. The row has eight columns, so a caller
    // that passes sources or percents must give three of each, with 0 for an unused place.
    void index(int code, const char* type, QVariantList sources = {0, 0, 0},
               QVariantList percents = {0, 0, 0}) {
        Insert_Row("XQ_INDEX",
                   {"INX_CODE", "INX_TYPE", "INX_SRC1", "INX_SRC2", "INX_SRC3", "INX_PERCENT1",
                    "INX_PERCENT2", "INX_PERCENT3"},
                   QVariantList{code, type} + sources + percents);
    }
    // Stores a value without the window check of Add_Base_Index_Value, so a test can set up any
    // history. The moment goes in as a number of days, the form that values() reads back.
    void value(int code, DateTime at, double v) {
        Insert_Row("XQ_INDEX_VALUES", {"INXV_CODE", "INXV_DATE", "INXV_VALUE"}, {code, at.days(), v});
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // Values of an index, oldest first, as "dd/MM=value".
    QStringList values(int code) {
        // The order by is needed because the tests compare the whole list, and a query without it
        // promises no row order.
        const auto q =
            Open_Sql(QString("select INXV_DATE, INXV_VALUE from XQ_INDEX_VALUES where INXV_CODE = %1 "
                             "order by INXV_DATE")
                         .arg(code));
        QStringList out;
        // The text leaves out the time of day and the year. QString::number keeps six significant
        // digits, so a stored 101.1 prints as "101.1" whatever its last binary digits are.
        for (q->First(); !q->Eof(); q->Next())
            out << DateTime(q->Fields(0).AsFloat()).toQDateTime().toString("dd/MM") + "=" +
                       QString::number(q->Fields(1).AsFloat());
        return out;
    }
};
SOVRANE_DB_TEST(PriceIndexTest);

// The two types reach the factor differently. Type A takes the newest value on or before the date
// as the factor itself, 1.05 in mid February whatever the base. Type R divides the value at the
// date by the value at the base, 110 / 100 = 1.1. Where no ratio can be formed the factor is 1,
// which leaves a price as it is.
TEST_P(PriceIndexTest, FactorBetweenTwoDates) {
    exec("insert into XQ_INDEX (INX_CODE, INX_TYPE) values (1, 'A')");
    exec("insert into XQ_INDEX (INX_CODE, INX_TYPE) values (2, 'R')");
    exec("insert into XQ_INDEX (INX_CODE, INX_TYPE) values (3, 'R')");
    const DateTime jan = DateTime::encode(2024, 1, 1), feb = DateTime::encode(2024, 2, 1),
                   mar = DateTime::encode(2024, 3, 1);
    // Index 3 is 0 in February, so taking February as its base would divide by zero; the case
    // below expects 1. Index 9 in the cases has no row at all and gives 1 too.
    const struct {
        int code;
        DateTime at;
        double value;
    } values[] = {{1, jan, 1.02}, {1, feb, 1.05}, {2, jan, 100}, {2, feb, 110}, {3, feb, 0}, {3, mar, 50}};
    for (const auto& v : values) {
        TQZRZQQuery q;
        q.setSqlText("insert into XQ_INDEX_VALUES (INXV_CODE, INXV_DATE, INXV_VALUE) values (:c, :d, :v)");
        q.ParamByName("c").setAsInteger(v.code);
        q.ParamByName("d").setAsDateTime(v.at);
        q.ParamByName("v").setAsFloat(v.value);
        q.ExecSQL();
    }
    // December lies before the first stored value, so it covers a missing value both at the base
    // and at the date.
    const DateTime midFeb = DateTime::encode(2024, 2, 15), dec = DateTime::encode(2023, 12, 1);
    struct Case {
        int code;
        DateTime date, base;
        double expected;
    } cases[] = {
        {1, midFeb, jan, 1.05}, {1, feb, jan, 1.05}, {1, DateTime::encode(2024, 1, 31), jan, 1.02},
        {2, midFeb, jan, 1.1},  {2, midFeb, dec, 1}, {2, dec, jan, 1},
        {3, mar, feb, 1},       {0, midFeb, jan, 1}, {-1, midFeb, jan, 1},
        {9, midFeb, jan, 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Get_Index_Factor(c.code, c.date, c.base), c.expected)
            << c.code << " " << c.date.days() << " " << c.base.days();
}

// An empty message means the entry was stored. The code arrives as text, and text that is no
// number is treated as 0, which is why "x" gets the same refusal as "0".
TEST_P(PriceIndexTest, BaseIndexValuesKeepTheirWindow) {
    ASSERT_EQ(Add_Base_Index("4", "Cement"), "");
    EXPECT_EQ(Add_Base_Index("4", "Again"), "Index already exist");
    EXPECT_EQ(Add_Base_Index("0", "Zero"), "Zero is an illegal Index code");
    EXPECT_EQ(Add_Base_Index("x", "Text"), "Zero is an illegal Index code");
    EXPECT_EQ(Update_Base_Index(9, "None"), "No Index to Update");

    const DateTime at = day(3, 12, 10);
    ASSERT_EQ(Add_Base_Index_Value(4, at, 100), "");
    // The offsets are days: 0.00005 is about 4 seconds, 0.00009 about 8 and 0.0002 about 17. A new
    // value is refused when it lies too close to a stored one on either side. The accepted case
    // comes last, because it stores a second value that would shift the window for cases after it.
    const struct {
        double offsetDays;
        const char* message;
    } cases[] = {
        {0, "Illegal values"},
        {0.00005, "Illegal values"},
        {-0.00009, "Illegal values"},
        {0.0002, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Add_Base_Index_Value(4, at.addDays(c.offsetDays), 101), c.message) << c.offsetDays;
    // Two rows are the first value and the one accepted case, so the refused entries wrote
    // nothing.
    EXPECT_EQ(count("select count(*) from XQ_INDEX_VALUES where INXV_CODE = 4"), 2);
}

// Deleting a value also removes those after it: of 1, 5 and 9 March, deleting the 5th leaves the
// 1st alone. Index 4 feeds no complex index and can be removed with its values, while index 8 is a
// source of index 20 and is protected.
TEST_P(PriceIndexTest, DeletingAValueTakesTheLaterOnes) {
    index(4, "B");
    index(8, "B");
    index(20, "C", {8, 0, 0}, {100, 0, 0});
    for (int d : {1, 5, 9})
        value(4, day(3, d, 10), 100 + d);
    value(8, day(3, 1), 100);

    ASSERT_EQ(Delete_Base_Index_Value(4, day(3, 5, 10)), "");
    EXPECT_EQ(values(4), QStringList{"01/03=101"});
    // The only value of a source of a complex index stays.
    EXPECT_EQ(Delete_Base_Index_Value(8, day(3, 1)),
              "This Base Index is Used by Complex Indexs, Last Value can not be Deleted");
    EXPECT_EQ(values(8).size(), 1);
    EXPECT_EQ(Delete_Base_Index(8), "This Base index is in used");
    ASSERT_EQ(Delete_Base_Index(4), "");
    EXPECT_EQ(count("select count(*) from XQ_INDEX where INX_CODE = 4"), 0);
    EXPECT_EQ(count("select count(*) from XQ_INDEX_VALUES where INXV_CODE = 4"), 0);
}

// Follows one complex index through creation, a move of its sources, a recalculation and a refused
// update. The steps build on each other's rows, so their order matters.
TEST_P(PriceIndexTest, ComplexIndexStartsAtOneHundredAndMovesWithItsSources) {
    index(5, "B");
    index(7, "B");
    value(5, day(2, 1), 100);
    value(7, day(2, 1), 100);
    ComplexIndexRow row;
    row.code = 30;
    row.src[0] = 5;
    row.src[1] = 7;
    row.percent[0] = 60;
    row.percent[1] = 30;
    // The second argument tells a new index from an update. Weights of 60 and 30 make 90 and are
    // refused before anything is stored; otherwise the next save with the same code would report
    // an existing index.
    EXPECT_EQ(Save_Complex_Index(row, true), "Illegal Percentage entred");
    row.percent[1] = 40;
    ASSERT_EQ(Save_Complex_Index(row, true), "");
    EXPECT_EQ(values(30), QStringList{"01/02=100"});
    EXPECT_EQ(Save_Complex_Index(row, true), "Index already exist");

    value(5, day(3, 10, 9), 102.5);
    value(7, day(3, 12, 15), 99);
    // Saving an existing index also brings its value up to date. The new value takes the moment of
    // the later source, 12 March, and the same arithmetic as above: 100 + 1.5 - 0.4 = 101.1.
    ASSERT_EQ(Save_Complex_Index(row, false), "");
    EXPECT_EQ(values(30), (QStringList{"01/02=100", "12/03=101.1"}));

    // Recalc drops the newest value and computes it again from the one before.
    exec("update XQ_INDEX_VALUES set INXV_VALUE = 7 where INXV_CODE = 30 and INXV_VALUE > 101");
    // The result has to start from the 100 of 1 February. Had the altered 7 been kept, or used as
    // the starting value, 101.1 could not come back.
    Recalc_Complex_Indices();
    EXPECT_EQ(values(30), (QStringList{"01/02=100", "12/03=101.1"}));

    ComplexIndexRow missing = row;
    missing.code = 31;
    EXPECT_EQ(Save_Complex_Index(missing, false), "No Index to Update");
}

// Adds contracts to the index helpers. Index 4 rises from 100 to 110 between January and March, so
// a contract version dated 1 February and updated on 20 March moves by a factor of 1.1.
class ContractIndexUpdateTest : public PriceIndexTest {
protected:
    void SetUp() override {
        PriceIndexTest::SetUp();
        index(4, "B");
        value(4, day(1, 1), 100);
        value(4, day(3, 1), 110);
    }
    // A contract on index `idx` at version 0 dated `verDate`, one line each of C30 (own price) and C35.
    void contract(int number, int idx, DateTime verDate, int customer = 1) {
        Insert_Row("XQ_CONTRACTS",
                   {"CTR_NUMBER", "CTR_CUSTOMER", "CTR_INDEX_TYPE", "CTR_ACTIVE_VER", "CTR_ACTIVE_VER_DATE"},
                   {number, customer, idx, 0, verDate.days()});
        // Both lines carry a discount of type 2, an amount that can move, and an index of their
        // own, so a test can see that the new version drops it.
        for (const char* item : {"C30", "C35"})
            Insert_Row("XQ_PRICE_LIST",
                       {"PRC_NUMBER", "PRC_VER", "PRC_DATE", "PRC_ITEM", "PRC_BRANCH", "PRC_ITEM_PRICE",
                        "PRC_ITEM_DISCOUNT_TYPE", "PRC_ITEM_DISCOUNT", "PRC_INDEX", "PRC_INDEX_PERCENT",
                        "PRC_EXTRA_COST"},
                       {number, 0, verDate.days(), item, 0, 50.0, 2, 5.0, 4, 10000, 3.5});
    }
    // Reads one column of one price line. The version is part of the condition, so the old lines
    // and the copied ones can be checked apart.
    double price(int contract, int version, const char* item, const char* column = "PRC_ITEM_PRICE") {
        return scalar(QString("select %1 from XQ_PRICE_LIST where PRC_NUMBER = %2 and PRC_VER = %3 and "
                              "PRC_ITEM = '%4'")
                          .arg(column)
                          .arg(contract)
                          .arg(version)
                          .arg(item))
            .toDouble();
    }
    int activeVer(int contract) {
        return count(QString("select CTR_ACTIVE_VER from XQ_CONTRACTS where CTR_NUMBER = %1").arg(contract));
    }
    // The hour is there on purpose: a new version must be dated by the whole day, which a midnight
    // date could not show. The fields not set here put no limit on the contracts.
    ContractIndexSelection selection() {
        ContractIndexSelection s;
        s.date = day(3, 20, 14);
        return s;
    }
};
SOVRANE_DB_TEST(ContractIndexUpdateTest);

// Contract 1 goes from index value 100 at its version date to 110 at the update date, so 50
// becomes 55 and the discount 5 becomes 5.5. The extra cost is not an indexed amount and is copied
// as it is.
TEST_P(ContractIndexUpdateTest, PricesMoveByTheContractsIndex) {
    contract(1, 4, day(2, 1));
    contract(2, 4, day(4, 1)); // starts after the date: not selected
    const ContractRunResult r = Contract_Index_Update(selection(), IndexUpdateMode::ReductionsAndPrices);
    EXPECT_EQ(r.updated, 1);
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(activeVer(1), 1);
    EXPECT_EQ(activeVer(2), 0);
    EXPECT_NEAR(price(1, 1, "C30"), 55, 1e-9);
    EXPECT_NEAR(price(1, 1, "C30", "PRC_ITEM_DISCOUNT"), 5.5, 1e-9);
    EXPECT_NEAR(price(1, 1, "C30", "PRC_EXTRA_COST"), 3.5, 1e-9);
    // The new version is dated by the whole day and drops the lines' own index.
    EXPECT_DOUBLE_EQ(price(1, 1, "C30", "PRC_DATE"), day(3, 20).days());
    EXPECT_EQ(price(1, 1, "C30", "PRC_INDEX"), 0);
    EXPECT_DOUBLE_EQ(scalar("select CTR_ACTIVE_VER_DATE from XQ_CONTRACTS where CTR_NUMBER = 1").toDouble(),
                     day(3, 20).days());
}

// A 0 in any field means no limit, and both ends of a range belong to it: contracts 2 to 3 give 2
// and 3. Contract 5 has no index, so it appears when no index is asked for and drops out for index
// 4. The lists are compared in order, by rising contract number.
TEST_P(ContractIndexUpdateTest, SelectionByRanges) {
    for (int n = 1; n <= 5; ++n)
        contract(n, n == 5 ? 0 : 4, day(2, 1), 10 * n);
    const struct {
        int index, fromContract, toContract, fromCustomer, toCustomer;
        QList<int> expected;
    } cases[] = {
        {0, 0, 0, 0, 0, {1, 2, 3, 4, 5}}, {4, 0, 0, 0, 0, {1, 2, 3, 4}}, {0, 2, 3, 0, 0, {2, 3}},
        {0, 0, 0, 30, 0, {3, 4, 5}},      {0, 0, 0, 0, 20, {1, 2}},
    };
    for (const auto& c : cases) {
        ContractIndexSelection s = selection();
        s.index = c.index;
        s.fromContract = c.fromContract;
        s.toContract = c.toContract;
        s.fromCustomer = c.fromCustomer;
        s.toCustomer = c.toCustomer;
        EXPECT_EQ(Contracts_For_Index_Update(s), c.expected) << c.index << c.fromContract << c.fromCustomer;
    }
}

TEST_P(ContractIndexUpdateTest, ContractsWithoutAUsableIndexValue) {
    // No value on or before its version date: the last index is the newest, so the prices stay.
    contract(1, 4, DateTime::encode(2025, 6, 1));
    // An index without values: the contract is left out.
    index(6, "B");
    contract(2, 6, day(2, 1));
    // A value of 0 at its version date: left out, named in a note.
    index(7, "B");
    value(7, day(1, 1), 0);
    value(7, day(3, 1), 120);
    contract(3, 7, day(2, 1));
    // The first contract compares 110 with 110, a factor of 1: its price stays 50, yet a new
    // version is opened and counted as updated.
    const ContractRunResult r = Contract_Index_Update(selection(), IndexUpdateMode::Prices);
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(activeVer(1), 1);
    EXPECT_NEAR(price(1, 1, "C30"), 50, 1e-9);
    EXPECT_EQ(activeVer(2), 0);
    EXPECT_EQ(activeVer(3), 0);
    // One note for two contracts left out: the index without values is passed over silently, and
    // the zero, which cannot serve as a divisor, is reported.
    ASSERT_EQ(r.notes.size(), 1);
    EXPECT_TRUE(r.notes.at(0).startsWith("Contract 3:")) << r.notes.at(0).toStdString();
}

TEST_P(ContractIndexUpdateTest, AFailingContractStaysAsItWasAndStopsTheRun) {
    for (int n = 1; n <= 3; ++n)
        contract(n, 4, day(2, 1));
    // The condition hits one of contract 2's two lines, so the copy of the other must not survive
    // on its own.
    refuseWrites("insert", "XQ_PRICE_LIST", "NEW.PRC_NUMBER = 2 and NEW.PRC_ITEM = 'C35'");
    QList<int> progress;
    bool inTransaction = false;
    const ContractRunResult r =
        Contract_Index_Update(selection(), IndexUpdateMode::Prices, [&](int done, int) {
            progress << done;
            // Looks at the transaction depth from inside the progress callback: a contract has to
            // be committed before it is reported. The flag is joined with "or", so a later call
            // cannot hide an earlier open transaction.
            DbBinding b(ZQ_DATABASE_OBJECT()->databaseByNumber(0));
            inTransaction = inTransaction || b.transactionDepth() > 0;
        });
    EXPECT_EQ(r.updated, 1);
    EXPECT_TRUE(r.error.startsWith("Contract 2:")) << r.error.toStdString();
    // Progress is reported for contract 1 alone. The failing contract gets no call, and contract 3
    // is not reached.
    EXPECT_EQ(progress, QList<int>{1});
    EXPECT_FALSE(inTransaction);
    EXPECT_EQ(activeVer(1), 1);
    EXPECT_EQ(activeVer(2), 0);
    // Two lines are those of version 0, so nothing of the half-made version 1 is left.
    EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 2"), 2);
    EXPECT_EQ(activeVer(3), 0);
}

} // namespace price_index_test
