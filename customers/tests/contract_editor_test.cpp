// Saving a contract from the editor: the number a new contract takes under each numbering mode, the
// header and lines written, lines kept and dropped, the checks of a line and of the base-contract
// chain, additions, and saves refused part-way that leave everything as it was.

#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "customers/contracts/contract_editor.h"
#include "customers/contracts/contracts.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace contract_editor_test {

// Seeded price rows, saved headers and generated lines share this one value, so the tests can
// compare stored dates with its days().
const DateTime kVersionDate = DateTime::encode(2026, 3, 1, 6, 30);

// Fixture for the database tests. contract, priceLine and counterAt put rows straight into the
// tables, past the editor code, while line and newSave only build input in memory and touch no
// table until Save_Contract runs.
class ContractEditorTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        appContext().program = ProgramKind::Dravik;
        // Branch and company get different numbers so that a result shows which setting it came
        // from: numbering mode 1 draws on counter 4, while the mode 3 preview comes from counter
        // 2.
        Put_INI("GENERAL", "BRANCH", "4");
        Put_INI("GENERAL", "COMPANY", "2");
    }
    // Base 0 means no base contract, and activeVer is only the version named in the header. The
    // price lines of a version have to be added separately with priceLine.
    void contract(int number, int base = 0, int activeVer = 0) {
        Insert_Row("XQ_CONTRACTS",
                   {"CTR_NUMBER", "CTR_DESCRIPTION", "CTR_CUSTOMER", "CTR_BASE_CONT", "CTR_ACTIVE_VER"},
                   {number, QString("Contract %1").arg(number), 0, base, activeVer});
    }
    void priceLine(int number, int version, const QString& item, int plant, double price) {
        Insert_Row("XQ_PRICE_LIST",
                   {"PRC_NUMBER", "PRC_VER", "PRC_DATE", "PRC_ITEM", "PRC_BRANCH", "PRC_ITEM_DISCOUNT_TYPE",
                    "PRC_ITEM_PRICE", "PRC_PAYMENT_TERMS"},
                   {number, version, kVersionDate.days(), item, plant, 0, price, 0});
    }
    // Type 93 is the one read back as CounterType::Contracts. A branch that gets no row here
    // starts counting from nothing, so its first drawn number is 1.
    void counterAt(int branch, qint64 value) {
        exec(QString("insert into XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE) values (%1, 93, %2)")
                 .arg(branch)
                 .arg(value));
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // Fields not named here keep the defaults of T_Price_Rec_Obj, so a test that needs extra
    // costs, index values or the template flag sets them on the returned object.
    static T_Price_Rec_Obj line(const QString& item, int plant, double price, int type = 0,
                                double discount = 0, int base = 0) {
        T_Price_Rec_Obj l;
        l.Item_Val = item;
        l.Branch_Val = plant;
        l.Item_Price_Val = price;
        l.Item_Discount_Type_Val = type;
        l.Item_Discount_Val = discount;
        l.Base_Cont_Val = base;
        return l;
    }
    // A save that is valid as it stands, which each test then bends in one respect. The header
    // branch equals GENERAL/BRANCH from SetUp, so numbering modes 1 and 2 both end at counter 4.
    static ContractSave newSave(const QString& number, QList<T_Price_Rec_Obj> lines = {}) {
        ContractSave s;
        s.mode = ContractEditorMode::New;
        s.numberText = number;
        s.header.description = "Harbour works";
        s.header.version = "0";
        s.header.versionDate = kVersionDate;
        s.header.branch = "4";
        s.lines = std::move(lines);
        return s;
    }
};
SOVRANE_DB_TEST(ContractEditorTest);

// The table holds contract 120, counter 2 at 57 and counter 0 at 10 before each case. Manual
// numbering without a typed number gives 120 + 1 = 121, modes 0 and 7 give 10 + 1 = 11, and modes
// 1 and 2 give 1 because branch 4 has no counter row yet.
TEST_P(ContractEditorTest, NewContractNumberByNumberingMode) {
    const struct {
        const char* what;
        int mode;
        const char* typed;
        bool preview; // the form showed the mode-3 preview
        int expected;
        // The counter to read after the save. The manual cases name counter 2 to show that it
        // stays at 57 when no number is drawn from it.
        int counterBranch;
        qint64 counterAfter;
    } cases[] = {
        {"manual, typed", -1, "300", false, 300, 2, 57},
        {"manual, empty: highest + 1", -1, "", false, 121, 2, 57},
        {"mode 0: branch 0's counter", 0, "", false, 11, 0, 11},
        {"mode 1: GENERAL/BRANCH's counter", 1, "", false, 1, 4, 1},
        {"mode 2: the header branch's counter", 2, "", false, 1, 4, 1},
        {"mode 3: the preview is drawn", 3, "58", true, 58, 2, 58},
        {"mode 3: a typed number leaves the counter", 3, "70", true, 70, 2, 57},
        {"mode 7: branch 0's counter", 7, "", false, 11, 0, 11},
    };
    for (const auto& c : cases) {
        // The cases share one database, so both tables are emptied each time. Otherwise a number
        // saved by one case would raise the highest contract or a counter for the next.
        exec("delete from XQ_CONTRACTS");
        exec("delete from XQ_COUNTERS");
        contract(120);
        counterAt(2, 57);
        counterAt(0, 10);
        ContractSave save = newSave(c.typed);
        save.counterPlantDef = c.mode;
        if (c.preview) {
            // The preview has to be taken before the save, as the form does when it opens. It
            // shows 57 + 1 = 58 without moving the counter: the case that types 70 over it still
            // finds 57 afterwards, while saving the previewed 58 moves the counter to 58.
            save.previewNumber = Preview_Contract_Number();
            EXPECT_EQ(save.previewNumber, 58) << c.what;
        }
        const ContractSaveResult r = Save_Contract(save);
        EXPECT_TRUE(r.saved) << c.what << r.message.toStdString();
        EXPECT_EQ(r.number, c.expected) << c.what;
        EXPECT_EQ(count(QString("select count(*) from XQ_CONTRACTS where CTR_NUMBER = %1").arg(c.expected)),
                  1)
            << c.what;
        // Checks the counter as well as the number, because a save could return the right number
        // and still use up one, or fail to use up the one it took.
        EXPECT_EQ(Get_Counter(c.counterBranch, CounterType::Contracts), c.counterAfter) << c.what;
    }
}

TEST_P(ContractEditorTest, NumbersThatCannotBeSaved) {
    contract(5);
    // Zero is refused in Change mode, where the number must name an existing contract. An empty
    // text in New mode is a different matter, since a number can be filled in for it.
    ContractSave change = newSave("0");
    change.mode = ContractEditorMode::Change;
    EXPECT_EQ(Save_Contract(change).message, "0 is an Illegal contract ID");

    ContractSave fromExit = newSave("");
    // With this flag off an empty number is refused. With it on, manual numbering would fill in
    // the highest number plus one.
    fromExit.fillEmptyNumber = false;
    EXPECT_EQ(Save_Contract(fromExit).message, "No Contract Number To Save");
    fromExit.counterPlantDef = 3; // takes the typed number, and there is none
    EXPECT_EQ(Save_Contract(fromExit).message, "No Contract Number To Save");
    // Only the contract 5 inserted above is there, so none of the three refusals left a header
    // behind.
    EXPECT_EQ(count("select count(*) from XQ_CONTRACTS"), 1);

    // Typed texts that are not the number they stand for: refused by name, no number drawn, nothing
    // written (letters once became the next free number, a huge percentage the smallest integer).
    counterAt(0, 10);
    // A case with a bad number leaves the percentage empty and the other way round, so each
    // message can have one cause only. Text that parses as a number is still refused when it is
    // negative, not finite or too large.
    const struct {
        const char* number;
        const char* indexPercent;
        const char* message;
    } cases[] = {
        {"abc", "", "Contract Number must be a whole number"},
        {"12.5", "", "Contract Number must be a whole number"},
        {"", "1e308", "Index % must be a number"},
        {"", "nan", "Index % must be a number"},
        {"", "inf", "Index % must be a number"},
        {"", "12345678901234567890", "Index % must be a number"},
        {"", "-5", "Index % must be a number"},
        {"", "10x", "Index % must be a number"},
    };
    for (const auto& c : cases) {
        ContractSave save = newSave(c.number);
        save.counterPlantDef = 0;
        save.header.indexPercent = c.indexPercent;
        const ContractSaveResult r = Save_Contract(save);
        EXPECT_FALSE(r.saved) << c.number << c.indexPercent;
        // Only the beginning is compared, so the message may go on after the fixed words.
        EXPECT_TRUE(r.message.startsWith(c.message)) << r.message.toStdString();
        EXPECT_EQ(count("select count(*) from XQ_CONTRACTS"), 1) << c.number << c.indexPercent;
        // Counter 0 still stands at 10, so a refused text does not use up a number even in mode 0,
        // where an empty number field would draw 11.
        EXPECT_EQ(Get_Counter(0, 93), 10);
    }
    // The counterpart to the refusals: a decimal comma is accepted, and 12,5 percent is stored as
    // 12.5 * 100 = 1250. The contract gets number 11, the first one after 10, which again shows
    // that the refused saves drew nothing.
    ContractSave fine = newSave("");
    fine.counterPlantDef = 0;
    fine.header.indexPercent = "12,5";
    ASSERT_TRUE(Save_Contract(fine).saved);
    EXPECT_EQ(scalar("select CTR_INDEX_PERCENT from XQ_CONTRACTS where CTR_NUMBER = 11").toInt(), 1250);
}

TEST_P(ContractEditorTest, HeaderIsWrittenAsTheEditorHoldsIt) {
    ContractSave save = newSave("40");
    ContractHeader& h = save.header;
    // The time of 15:00 is there to be dropped: the column must hold the bare day, while the
    // version date is compared with its full value.
    h.contractDate = DateTime::encode(2026, 2, 10, 15, 0);
    h.customer = "1201";
    h.indexPercent = "12.5";
    h.autoIndex = 2;
    h.priceIncludeVat = true;
    // A base contract that is not a number is not an error in the header; it is stored as 0, which
    // means none.
    h.baseContract = "x";
    h.minDailyQnt = "8";
    ASSERT_TRUE(Save_Contract(save).saved);
    // Runs a new query at each call, so the same lambda shows the row before and after the second
    // save.
    const auto row = [&](const char* column) {
        return scalar(QString("select %1 from XQ_CONTRACTS where CTR_NUMBER = 40").arg(column));
    };
    EXPECT_DOUBLE_EQ(row("CTR_DATE").toDouble(), DateTime::encode(2026, 2, 10).days());
    EXPECT_EQ(row("CTR_CUSTOMER").toInt(), 1201);
    EXPECT_EQ(row("CTR_BRANCH").toInt(), 4);
    EXPECT_EQ(row("CTR_INDEX_PERCENT").toInt(), 1250);
    EXPECT_EQ(row("CTR_AUTO_INDEX").toString(), "U");
    EXPECT_EQ(row("CTR_PRICE_INCLUDE_VAT").toString(), "T");
    EXPECT_EQ(row("CTR_BASE_CONT").toInt(), 0);
    // The transmit status takes its value from GENERAL/BRANCH and not from the header branch,
    // which is also 4 here. The second save tells them apart: the header keeps its 4, the setting
    // becomes text, and the status turns into 999999.
    EXPECT_EQ(row("CTR_XMT_STATUS").toInt(), 4);
    EXPECT_DOUBLE_EQ(row("CTR_ACTIVE_VER_DATE").toDouble(), kVersionDate.days());
    EXPECT_EQ(row("CTR_DESCRIPTION").toString(), "Harbour works");

    // An empty description and index percentage: the description stays, the share is the whole.
    ContractSave again = save;
    // The copy keeps number 40, so in Change mode this save updates the row written above.
    again.mode = ContractEditorMode::Change;
    again.header.description.clear();
    again.header.indexPercent.clear();
    Put_INI("GENERAL", "BRANCH", "none");
    ASSERT_TRUE(Save_Contract(again).saved);
    EXPECT_EQ(row("CTR_DESCRIPTION").toString(), "Harbour works");
    // Percentages are stored times 100, so the whole is 100 * 100 = 10000.
    EXPECT_EQ(row("CTR_INDEX_PERCENT").toInt(), 10000);
    EXPECT_EQ(row("CTR_XMT_STATUS").toInt(), 999999);
}

// The lines carry more values than their type may keep, and the save must drop the surplus. Type 0
// keeps price and extra cost, and loses the discount of 5 and the extra discount of 9. Type 1
// keeps both discounts and loses the price of 90 and the extra cost of 3. Type 2 keeps price and
// discount.
TEST_P(ContractEditorTest, LinesByDiscountType) {
    T_Price_Rec_Obj own = line("C30", 0, 80, 0, 5);
    own.Ext_Cost = 3;
    own.Ext_Discount = 9;
    own.Indx = 2;
    own.Indx_Percent = 12.5;
    T_Price_Rec_Obj percent = line("C35", 0, 90, 1, 4, 7);
    percent.Ext_Cost = 3;
    percent.Ext_Discount = 1.5;
    T_Price_Rec_Obj amount = line("C40", 3, 95, 2, 6, 7);
    ASSERT_TRUE(Save_Contract(newSave("40", {own, percent, amount})).saved);

    const struct {
        const char* item;
        int type, base;
        double price, discount, extCost, extDiscount;
    } expected[] = {
        {"C30", 0, 0, 80, 0, 3, 0},
        {"C35", 1, 7, 0, 4, 0, 1.5},
        {"C40", 2, 7, 95, 6, 0, 0},
    };
    for (const auto& e : expected) {
        const auto q =
            Open_Sql("select PRC_ITEM_DISCOUNT_TYPE, PRC_EXT_DISCOUNT_TYPE, PRC_BASE_CONT, "
                     "PRC_ITEM_PRICE, PRC_ITEM_DISCOUNT, PRC_EXTRA_COST, PRC_EXT_DISCOUNT, PRC_DATE "
                     "from XQ_PRICE_LIST where PRC_NUMBER = 40 and PRC_ITEM = :I",
                     {{"I", QString(e.item)}});
        // Stops the test here when the line is missing, since the checks below read fields of the
        // first row.
        ASSERT_FALSE(q->IsEmpty()) << e.item;
        EXPECT_EQ(q->Fields(0).AsInteger(), e.type) << e.item;
        // The type of the extra discount is not set on the line; it follows the type of the item
        // discount.
        EXPECT_EQ(q->Fields(1).AsInteger(), e.type) << e.item;
        EXPECT_EQ(q->Fields(2).AsInteger(), e.base) << e.item;
        EXPECT_DOUBLE_EQ(q->Fields(3).AsFloat(), e.price) << e.item;
        EXPECT_DOUBLE_EQ(q->Fields(4).AsFloat(), e.discount) << e.item;
        EXPECT_DOUBLE_EQ(q->Fields(5).AsFloat(), e.extCost) << e.item;
        EXPECT_DOUBLE_EQ(q->Fields(6).AsFloat(), e.extDiscount) << e.item;
        EXPECT_DOUBLE_EQ(q->Fields(7).AsFloat(), kVersionDate.days()) << e.item;
    }
    EXPECT_EQ(scalar("select PRC_INDEX_PERCENT from XQ_PRICE_LIST where PRC_ITEM = 'C30'").toInt(), 1250);
}

// A line is left out only when it is both untouched and at zero. C30 is both and is dropped, C35
// is at zero but edited, and C40 is untouched but priced at 75, so those two are written.
TEST_P(ContractEditorTest, UntouchedTemplateLinesAtZeroAreNotWritten) {
    contract(9);
    priceLine(9, 0, "C30", 0, 0);
    priceLine(9, 0, "C35", 0, 0);
    priceLine(9, 0, "C40", 0, 75);
    // The second argument marks the lines as coming from a template, which sets
    // un_changed_from_tamplate on each of them.
    QList<T_Price_Rec_Obj> lines = Load_Price_Lines(Contract_Lines_Sql(9, 0), true);
    // Must be an ASSERT, because lines[1] is changed below and would be out of range in a shorter
    // list.
    ASSERT_EQ(lines.size(), 3);
    for (const auto& l : lines)
        EXPECT_TRUE(l.un_changed_from_tamplate);
    lines[1].un_changed_from_tamplate = false; // C35 edited, still at 0
    ASSERT_TRUE(Save_Contract(newSave("41", lines)).saved);
    EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 41 and PRC_ITEM = 'C30'"), 0);
    EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 41 and PRC_ITEM = 'C35'"), 1);
    EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 41 and PRC_ITEM = 'C40'"), 1);
}

TEST_P(ContractEditorTest, AnUnchangedSaveKeepsQuantityDiscountsAndOwnPaymentTerms) {
    contract(30, 0, 1);
    contract(8); // the base contract, with payment terms of its own
    // The base contract has terms 5 and the line gets terms 3, so a save that took the terms from
    // the base contract would show up as 5.
    exec("update XQ_CONTRACTS set CTR_PAYMENT_TERMS = 5 where CTR_NUMBER = 8");
    priceLine(30, 0, "C30", 0, 60);
    priceLine(30, 1, "C30", 0, 70);
    exec("update XQ_PRICE_LIST set PRC_PAYMENT_TERMS = 3, PRC_QNT_FOR_DISCOUNT = 50, PRC_QNT_DISCOUNT_TYPE = "
         "1, "
         "PRC_QNT_DISC_PRICE = 65, PRC_QNT1_FOR_DISCOUNT = 100, PRC_QNT1_DISC_PRICE = 62, "
         "PRC_QNT_DISC_PROGRESIVE = 'T', PRC_MIN_SELL_QNT = 2.5, PRC_ITEM_DISCOUNT_TYPE = 1, PRC_BASE_CONT = "
         "8, "
         "PRC_ITEM_DISCOUNT = 4 where PRC_VER = 1");

    // Loads version 1 as ordinary lines, not as a template. What the loader does not carry in the
    // object would be lost here, because the save deletes the stored line and writes it again from
    // that object.
    ContractSave save = newSave("30", Load_Price_Lines(Contract_Lines_Sql(30, 1), false));
    save.mode = ContractEditorMode::Change;
    // Has to name the version just loaded. The save replaces the given version and later ones, so
    // leaving it at 0 would also remove the line of version 0.
    save.header.version = "1";
    ASSERT_TRUE(Save_Contract(save).saved);

    EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 30"), 2);
    const auto q =
        Open_Sql("select PRC_PAYMENT_TERMS, PRC_QNT_FOR_DISCOUNT, PRC_QNT_DISCOUNT_TYPE, "
                 "PRC_QNT_DISC_PRICE, PRC_QNT1_FOR_DISCOUNT, PRC_QNT1_DISC_PRICE, "
                 "PRC_QNT_DISC_PROGRESIVE, PRC_MIN_SELL_QNT from XQ_PRICE_LIST where PRC_NUMBER = 30 "
                 "and PRC_VER = 1");
    ASSERT_FALSE(q->IsEmpty());
    EXPECT_EQ(q->Fields(0).AsInteger(), 3);
    EXPECT_DOUBLE_EQ(q->Fields(1).AsFloat(), 50);
    EXPECT_EQ(q->Fields(2).AsInteger(), 1);
    EXPECT_DOUBLE_EQ(q->Fields(3).AsFloat(), 65);
    EXPECT_DOUBLE_EQ(q->Fields(4).AsFloat(), 100);
    EXPECT_DOUBLE_EQ(q->Fields(5).AsFloat(), 62);
    EXPECT_EQ(q->Fields(6).AsString(), "T");
    EXPECT_DOUBLE_EQ(q->Fields(7).AsFloat(), 2.5);
}

// Version 0 is older than the shown version 1 and stays. The lines of versions 1 and 2 both go,
// and the single C35 line is written as version 1.
TEST_P(ContractEditorTest, ChangeModeReplacesTheShownAndLaterVersions) {
    contract(30, 0, 1);
    priceLine(30, 0, "C30", 0, 60);
    priceLine(30, 1, "C30", 0, 70);
    priceLine(30, 2, "C30", 0, 75); // a later version left behind
    ContractSave save = newSave("30", {line("C35", 0, 88)});
    save.mode = ContractEditorMode::Change;
    save.header.version = "1";
    ASSERT_TRUE(Save_Contract(save).saved);
    EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 30 and PRC_VER = 0"), 1);
    EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 30 and PRC_VER = 1 and "
                    "PRC_ITEM = 'C35'"),
              1);
    // Together with the check before it, this proves that the C35 line is the only one left from
    // version 1 on.
    EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 30 and PRC_VER >= 1"), 1);
}

// The cases run one after another on the same rows without a reset, so each relies on the one
// before having left them as they were.
TEST_P(ContractEditorTest, ARefusedSaveChangesNothing) {
    contract(30, 0, 0);
    priceLine(30, 0, "C30", 0, 60);
    exec("update XQ_CONTRACTS set CTR_DESCRIPTION = 'Before' where CTR_NUMBER = 30");
    counterAt(0, 10);
    // In the first two cases a good C35 line comes before the bad one, so the save fails after
    // work has begun. The database error comes from giving the same item and plant twice:
    // Save_Contract does not turn it into a message but lets the DbError through to the caller.
    const struct {
        const char* what;
        int mode;
        QList<T_Price_Rec_Obj> lines;
        bool dbError;
    } cases[] = {
        {"an unknown discount type after a good line",
         ContractEditorMode::Change,
         {line("C35", 0, 50), line("C40", 0, 50, 7)},
         false},
        {"a database error on the second line",
         ContractEditorMode::Change,
         {line("C35", 0, 50), line("C35", 0, 55)},
         true},
        {"a new contract refused on its lines", ContractEditorMode::New, {line("C35", 0, 50, 9)}, false},
    };
    for (const auto& c : cases) {
        // The New case has no typed number, so it depends on mode 0 and the counter set above.
        ContractSave save = newSave(c.mode == ContractEditorMode::Change ? "30" : "", c.lines);
        save.mode = c.mode;
        save.counterPlantDef = 0;
        save.header.description = "After";
        if (c.dbError) {
            EXPECT_THROW(Save_Contract(save), DbError) << c.what;
        } else {
            const ContractSaveResult r = Save_Contract(save);
            EXPECT_FALSE(r.saved) << c.what;
            EXPECT_EQ(r.message, "TYPE invalID") << c.what;
        }
        EXPECT_EQ(count("select count(*) from XQ_CONTRACTS"), 1) << c.what;
        EXPECT_EQ(scalar("select CTR_DESCRIPTION from XQ_CONTRACTS where CTR_NUMBER = 30").toString(),
                  "Before")
            << c.what;
        // One line in total, and it is C30: the removal of the old line and the writing of the
        // good C35 line must both be undone.
        EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST"), 1) << c.what;
        EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST where PRC_ITEM = 'C30'"), 1) << c.what;
    }
}

// Contract 30 starts with addition 4 and is saved with only addition 3, so reading back a single
// row with code 3 shows that the old row was removed and not merely added to. The remark of 100
// characters comes back as its first 80.
TEST_P(ContractEditorTest, AdditionsAreReplacedWithTheirRemarkCut) {
    Insert_Row("XQ_AUTO_ADDITIONS", {"AAD_ADDITION_CODE", "AAD_ADDITION_DESC"}, {3, "Winter charge"});
    Insert_Row("XQ_AUTO_ADDITIONS", {"AAD_ADDITION_CODE", "AAD_ADDITION_DESC"}, {4, "Pump"});
    contract(30);
    Insert_Row("XQ_CONTRACT_ADDITIONS", {"CAD_CONTRACT_ID", "CAD_ADDITION_CODE", "CAD_ADDITION_QNT"},
               {30, 4, 1});
    ContractSave save = newSave("30");
    save.mode = ContractEditorMode::Change;
    save.additionsVisible = true;
    save.additions = {{3, "Winter charge", QString(100, 'r')}};
    ASSERT_TRUE(Save_Contract(save).saved);
    const QList<ContractAddition> read = Load_Contract_Additions(Contract_Additions_Sql(30));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].code, 3);
    EXPECT_EQ(read[0].description, "Winter charge");
    EXPECT_EQ(read[0].remark, QString(80, 'r'));
    EXPECT_EQ(Addition_Remark(QString(100, 'r')), QString(80, 'r'));

    // A hidden Additions tab writes nothing to the table.
    save.additions.clear();
    save.additionsVisible = false;
    ASSERT_TRUE(Save_Contract(save).saved);
    EXPECT_EQ(count("select count(*) from XQ_CONTRACT_ADDITIONS where CAD_CONTRACT_ID = 30"), 1);
}

// Contract 10 is stored without a base. The check asks what would happen if it were given one:
// base 11 leads over 12 back to 10 and would close a loop.
TEST_P(ContractEditorTest, BaseContractChain) {
    // 10 -> 11 -> 12 -> 10 reaches contract 10; 20 <-> 21 is a cycle that never reaches it.
    contract(10, 0);
    contract(11, 12);
    contract(12, 10);
    contract(20, 21);
    contract(21, 20);
    // From 30 it takes 22 steps to reach 52 and one more to reach 10, which is beyond the limit of
    // 20. From 45 it takes 7 and then 1, so contract 10 is found at step 8.
    for (int n = 30; n < 52; ++n)
        contract(n, n + 1); // 30 .. 51 -> 52: a chain of 22 steps
    contract(52, 10);
    const struct {
        int contract;
        const char* base;
        BaseContractCheck expected;
    } cases[] = {
        {10, "11", BaseContractCheck::RefersToContract},
        {10, "10", BaseContractCheck::RefersToContract},
        {10, "20", BaseContractCheck::Ok},
        {10, "30", BaseContractCheck::Ok}, // back to 10 only after more than 20 steps
        {10, "45", BaseContractCheck::RefersToContract},
        {10, "0", BaseContractCheck::Empty},
        {10, "abc", BaseContractCheck::Empty},
        {10, "99", BaseContractCheck::Empty},
        {0, "11", BaseContractCheck::Ok}, // a new contract without a number yet
    };
    // The limit also ends the walk round 20 and 21, which would otherwise never stop. For contract
    // 0 the chain 11, 12, 10 ends at base 0, and that end must not be taken for the contract
    // itself.
    for (const auto& c : cases)
        EXPECT_EQ(Check_Base_Contract(c.contract, c.base), c.expected) << c.contract << " base " << c.base;
}

// Price_Line_Error works on the list it is given, so this is a plain test without the fixture or a
// database.
TEST(ContractPriceLines, CheckOfALine) {
    const QList<T_Price_Rec_Obj> lines = {
        [] {
            T_Price_Rec_Obj l;
            l.Item_Val = "C30";
            l.Branch_Val = 3;
            return l;
        }(),
    };
    // Builds a line much as the fixture's line does, because that helper is a protected member and
    // out of reach here.
    const auto with = [](const char* item, int plant, int type = 0, int base = 0) {
        T_Price_Rec_Obj l;
        l.Item_Val = item;
        l.Branch_Val = plant;
        l.Item_Discount_Type_Val = type;
        l.Base_Cont_Val = base;
        return l;
    };
    const struct {
        const char* what;
        T_Price_Rec_Obj line;
        // Passed apart from the line because Branch_Val is a number and cannot show that the typed
        // plant was not one. Plant 0 is valid in itself, as the case of a discount with its base
        // shows.
        bool branchIsNumber;
        // The index of the row being edited, which is left out of the search for duplicates; -1
        // stands for a new line, compared with every row.
        int currentRow;
        // An empty text means that the line is accepted.
        const char* error;
    } cases[] = {
        {"same item and plant", with("C30", 3), true, -1, "Price Allready Exists For this Branch And Item"},
        {"same item, case aside", with("c30 ", 3), true, -1,
         "Price Allready Exists For this Branch And Item"},
        {"same item, other plant", with("C30", 4), true, -1, ""},
        {"the row itself updated", with("C30", 3), true, 0, ""},
        {"no item", with(" ", 3), true, -1, "incorrect values"},
        {"plant not a number", with("C35", 0), false, -1, "incorrect values"},
        {"discount without base", with("C35", 0, 1), true, -1, "Enter base Contract"},
        {"discount with base", with("C35", 0, 2, 7), true, -1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Price_Line_Error(lines, c.line, c.branchIsNumber, c.currentRow), c.error) << c.what;
}

// Generate P/L prices: the group's items with a unit that the version lacks at plant 0, in code
// order; a line at another plant or in another version does not count.
TEST_P(ContractEditorTest, GeneratedLinesAreTheGroupsUnpricedItemsWithAUnit) {
    // B30 is inserted first, so the order by code found below cannot come from the order of
    // insertion. B40 has no unit and C10 belongs to another group, so neither may appear. Naming
    // std::pair in the first element lets the others be written as bare braces.
    for (const auto& [code, unit] : {std::pair{"B30", 1}, {"B10", 1}, {"B20", 1}, {"B40", 0}, {"C10", 1}})
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_UNIT_CODE"}, {code, code, unit});
    contract(8);
    priceLine(8, 1, "B20", 0, 5);
    priceLine(8, 1, "B30", 4, 5); // another plant
    priceLine(8, 2, "B10", 0, 5); // another version

    // B10 and B30 are written, B20 already has its price. The group is given in lower case and
    // still matches the codes.
    EXPECT_EQ(Generate_Price_Lines(8, 1, "b", kVersionDate), 2);
    QStringList written;
    const auto q =
        Open_Sql("select PRC_ITEM, PRC_DATE from XQ_PRICE_LIST where PRC_NUMBER = 8 and PRC_VER = 1 "
                 "and PRC_BRANCH = 0 order by PRC_ITEM");
    for (q->First(); !q->Eof(); q->Next())
        written << q->Fields(0).AsString() + "@" + QString::number(q->Fields(1).AsFloat());
    const QString day = QString::number(kVersionDate.days());
    // B20 is the line inserted above and carries the same date because priceLine uses the same
    // constant.
    EXPECT_EQ(written, (QStringList{"B10@" + day, "B20@" + day, "B30@" + day}));
    // A second run finds nothing to add, since the first one filled the gaps at plant 0.
    EXPECT_EQ(Generate_Price_Lines(8, 1, "B", kVersionDate), 0);

    QStringList generated;
    // This variant compares with the lines passed in and not with the stored ones: B30 is returned
    // although the table now has a price for it. B10 counts as unpriced because its line is for
    // plant 4, and the blanks round the group are ignored.
    for (const T_Price_Rec_Obj& l : Generated_Price_Lines({line("B20", 0, 5), line("B10", 4, 5)}, " B "))
        generated << l.Item_Val;
    EXPECT_EQ(generated, (QStringList{"B10", "B30"}));
}

} // namespace contract_editor_test
