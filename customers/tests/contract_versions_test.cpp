// The versions of a contract's price list: Restore back to the previous version, Simple Raise into a
// new one, the history's lines, the version-date check, and failures part-way that change nothing.

#include "core/db/db.h"
#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "customers/contracts/contract_versions.h"
#include "customers/contracts/version_date.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

namespace contract_versions_test {

// Version v starts at 6:00 on the first day of month 1 + v of 2026, so version 0 starts on 1
// January and version 5 on 1 June. Each version has its own start, and a test can tell from a
// stored date which version it belongs to.
DateTime versionDate(int version) {
    return DateTime::encode(2026, 1 + version, 1, 6);
}

// The tests build contracts with contract(), run one operation on them, then read the tables back
// with plain SQL through ctr(), lines() and count(). The checks therefore rest on what was stored,
// not on what the operation returned.
class ContractVersionsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        appContext().program = ProgramKind::Dravik;
        // This only renames plant 0, so the row must already exist after DbTest::SetUp(). The
        // history test reads the name back through B_P_NAME.
        exec("update XQ_BR_PL set B_P_NAME = 'All plants' where B_P_NUM = 0");
        for (const char* item : {"C30", "C35"})
            Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {item, QString("Concrete ") + item});
    }
    // A contract at version `active` with the lines of each version 0 .. active (none for the
    // versions listed as empty).
    void contract(int number, int active, QList<int> emptyVersions = {}) {
        // The modification date 12.5 and the transmit status -1 are marker values: a test can see
        // at once whether an operation rewrote them or left them alone.
        Insert_Row(
            "XQ_CONTRACTS",
            {"CTR_NUMBER", "CTR_ACTIVE_VER", "CTR_ACTIVE_VER_DATE", "CTR_LAST_MODIF_DATE", "CTR_XMT_STATUS"},
            {number, active, versionDate(active).days(), 12.5, -1});
        // Each version gets two lines, both for plant 0. The price is 50 + v, so a copied line
        // shows its source: 51 can only come from version 1. The other amounts are non-zero, so a
        // field that is reset on copying stands out from one that is kept.
        for (int v = 0; v <= active; ++v) {
            if (emptyVersions.contains(v))
                continue;
            for (const char* item : {"C30", "C35"})
                Insert_Row("XQ_PRICE_LIST",
                           {"PRC_NUMBER", "PRC_VER", "PRC_DATE", "PRC_ITEM", "PRC_BRANCH", "PRC_ITEM_PRICE",
                            "PRC_EXTRA_BASE", "PRC_MIN_SELL_QNT", "PRC_QNT_FOR_DISCOUNT",
                            "PRC_QNT_DISC_PROGRESIVE", "PRC_INDEX_PERCENT"},
                           {number, v, versionDate(v).days(), item, 0, 50.0 + v, 4, 2.5, 30, "T", 2500});
        }
    }
    // An SQL NULL or an empty result turns into 0 here, so a 0 does not prove that a row exists.
    int count(const QString& sql) { return scalar(sql).toInt(); }
    int lines(int contract) {
        return count(QString("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = %1").arg(contract));
    }
    // The column name is pasted into the statement, so it must be a literal from the test. For a
    // contract that does not exist the value converts to 0, which the refusal cases rely on for
    // contract 99.
    QVariant ctr(int contract, const char* column) {
        return scalar(QString("select %1 from XQ_CONTRACTS where CTR_NUMBER = %2").arg(column).arg(contract));
    }
};
SOVRANE_DB_TEST(ContractVersionsTest);

TEST_P(ContractVersionsTest, RestoreDropsTheNewestVersion) {
    contract(7, 3);
    contract(8, 3); // another contract keeps its versions
    ASSERT_EQ(Restore_Contract_Version(7), RestoreResult::Restored);
    EXPECT_EQ(ctr(7, "CTR_ACTIVE_VER").toInt(), 2);
    // The active date goes back together with the number: version 2 started on 1 March at 6:00.
    EXPECT_DOUBLE_EQ(ctr(7, "CTR_ACTIVE_VER_DATE").toDouble(), versionDate(2).days());
    // Restoring does not count as a modification: the marker 12.5 survives.
    EXPECT_DOUBLE_EQ(ctr(7, "CTR_LAST_MODIF_DATE").toDouble(), 12.5);
    EXPECT_EQ(ctr(7, "CTR_XMT_STATUS").toInt(), -1);
    EXPECT_EQ(count("select max(PRC_VER) from XQ_PRICE_LIST where PRC_NUMBER = 7"), 2);
    // Versions 0 to 3 had two lines each, 8 in all. Dropping version 3 leaves 6, while contract 8
    // keeps its 8.
    EXPECT_EQ(lines(7), 6);
    EXPECT_EQ(lines(8), 8);
}

TEST_P(ContractVersionsTest, RestoreRefusals) {
    contract(1, 0);
    // Contract 2 is at version 2 and version 1 has no lines. Going back would leave it without
    // prices, so the restore is refused and the 4 lines of versions 0 and 2 stay.
    contract(2, 2, {1});
    const struct {
        int contract;
        RestoreResult expected;
        int activeAfter, linesAfter;
    } cases[] = {
        {1, RestoreResult::FirstVersion, 0, 2},
        {2, RestoreResult::PreviousHasNoLines, 2, 4},
        {99, RestoreResult::NoContract, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Restore_Contract_Version(c.contract), c.expected) << c.contract;
        EXPECT_FALSE(Restore_Message(c.expected).isEmpty()) << c.contract;
        EXPECT_EQ(ctr(c.contract, "CTR_ACTIVE_VER").toInt(), c.activeAfter) << c.contract;
        EXPECT_EQ(lines(c.contract), c.linesAfter) << c.contract;
    }
}

TEST_P(ContractVersionsTest, SimpleRaiseCopiesTheNewestVersion) {
    contract(7, 1);
    // The start of the new version and the clock are set to different moments, so the checks can
    // tell the version date (15 June, 7:30) from the modification date (10 June, 9:00).
    const DateTime from = DateTime::encode(2026, 6, 15, 7, 30);
    clock->set(DateTime::encode(2026, 6, 10, 9, 0).toQDateTime());
    ASSERT_EQ(Simple_Raise_Contract(7, from), 2);
    EXPECT_EQ(ctr(7, "CTR_ACTIVE_VER").toInt(), 2);
    EXPECT_DOUBLE_EQ(ctr(7, "CTR_ACTIVE_VER_DATE").toDouble(), from.days());
    EXPECT_DOUBLE_EQ(ctr(7, "CTR_LAST_MODIF_DATE").toDouble(), DateTime::encode(2026, 6, 10, 9, 0).days());
    EXPECT_EQ(ctr(7, "CTR_XMT_STATUS").toInt(), -1);
    const auto q =
        Open_Sql("select PRC_ITEM, PRC_DATE, PRC_ITEM_PRICE, PRC_EXTRA_BASE, PRC_MIN_SELL_QNT, "
                 "PRC_QNT_FOR_DISCOUNT, PRC_QNT_DISC_PROGRESIVE, PRC_INDEX_PERCENT from XQ_PRICE_LIST "
                 "where PRC_NUMBER = 7 and PRC_VER = 2 order by PRC_ITEM");
    ASSERT_EQ(q->RecordCount(), 2);
    for (q->First(); !q->Eof(); q->Next()) {
        const QString item = q->Fields(0).AsString();
        EXPECT_DOUBLE_EQ(q->Fields(1).AsFloat(), from.days()) << item.toStdString();
        // The newest version's price is 50 + 1 = 51. A copy taken from version 0 would show 50.
        EXPECT_DOUBLE_EQ(q->Fields(2).AsFloat(), 51) << item.toStdString();
        EXPECT_EQ(q->Fields(3).AsInteger(), 0) << item.toStdString() << ": Ext. Base is not carried over";
        // The minimum quantity was 2.5 in the source line and, like Ext. Base, starts again at 0.
        // The discount quantity, the progressive flag and the index percent below are carried
        // over.
        EXPECT_DOUBLE_EQ(q->Fields(4).AsFloat(), 0) << item.toStdString();
        EXPECT_DOUBLE_EQ(q->Fields(5).AsFloat(), 30) << item.toStdString();
        EXPECT_EQ(q->Fields(6).AsString(), "T") << item.toStdString();
        EXPECT_EQ(q->Fields(7).AsInteger(), 2500) << item.toStdString();
    }
    // Raising adds lines and removes none: versions 0 and 1 still have two each.
    EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 7 and PRC_VER < 2"), 4);
}

TEST_P(ContractVersionsTest, AnEmptyVersionStillRaises) {
    contract(7, 1, {1});
    // The new number follows the contract's active version, not the highest version found among
    // the price lines, so 1 becomes 2 even with nothing to copy.
    ASSERT_EQ(Simple_Raise_Contract(7, versionDate(5)), 2);
    EXPECT_EQ(ctr(7, "CTR_ACTIVE_VER").toInt(), 2);
    EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 7 and PRC_VER = 2"), 0);
    EXPECT_EQ(Simple_Raise_Contract(99, versionDate(5)), -1);
}

TEST_P(ContractVersionsTest, AFailurePartWayChangesNothing) {
    // A stray line already in the version being written makes the second copy fail.
    contract(7, 1);
    Insert_Row("XQ_PRICE_LIST", {"PRC_NUMBER", "PRC_VER", "PRC_ITEM", "PRC_BRANCH"}, {7, 2, "C35", 0});
    EXPECT_THROW(Simple_Raise_Contract(7, versionDate(5)), DbError);
    EXPECT_EQ(ctr(7, "CTR_ACTIVE_VER").toInt(), 1);
    EXPECT_DOUBLE_EQ(ctr(7, "CTR_ACTIVE_VER_DATE").toDouble(), versionDate(1).days());
    // Only the stray line is left in version 2. A copy of C30 made before the failure would raise
    // the count to 2.
    EXPECT_EQ(count("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 7 and PRC_VER = 2"), 1);

    // Restore fails on its delete: the contract's version is not moved.
    exec("delete from XQ_PRICE_LIST where PRC_VER = 2");
    exec("update XQ_CONTRACTS set CTR_ACTIVE_VER = 2 where CTR_NUMBER = 7");
    Insert_Row("XQ_PRICE_LIST", {"PRC_NUMBER", "PRC_VER", "PRC_ITEM", "PRC_BRANCH"}, {7, 2, "C35", 0});
    // The refusal is switched on after the set-up, because the set-up itself deletes from this
    // table.
    refuseWrites("delete", "XQ_PRICE_LIST");
    EXPECT_THROW(Restore_Contract_Version(7), DbError);
    EXPECT_EQ(ctr(7, "CTR_ACTIVE_VER").toInt(), 2);
    // Two lines each in versions 0 and 1 plus the one in version 2 make 5, so the failed restore
    // removed nothing.
    EXPECT_EQ(lines(7), 5);
}

TEST_P(ContractVersionsTest, HistoryShowsOneVersionByItem) {
    contract(7, 2);
    // Version 1 is asked for while version 2 is active, so the price 51 below proves that the
    // version argument selects the lines.
    const auto q = Open_Sql(Contract_History_Sql(7, 1));
    ASSERT_EQ(q->RecordCount(), 2);
    q->First();
    EXPECT_EQ(q->FieldByName("PRC_ITEM").AsString(), "C30");
    EXPECT_EQ(q->FieldByName("DESCRIPTION").AsString(), "Concrete C30");
    EXPECT_EQ(q->FieldByName("B_P_NAME").AsString(), "All plants");
    EXPECT_DOUBLE_EQ(q->FieldByName("PRC_ITEM_PRICE").AsFloat(), 51);
}

// This needs no database, hence the plain TEST. The new start must be strictly later than the old
// one: an equal moment is refused and one second more is enough.
TEST(VersionDate, NewVersionMustStartAfterTheOld) {
    const DateTime old = DateTime::encode(2026, 5, 4, 10, 0, 0);
    const struct {
        const char* what;
        DateTime proposed;
        bool accepted;
    } cases[] = {
        {"equal", Version_Start(QDate(2026, 5, 4), QTime(10, 0, 0)), false},
        {"one second later", Version_Start(QDate(2026, 5, 4), QTime(10, 0, 1)), true},
        {"earlier", Version_Start(QDate(2026, 5, 4), QTime(9, 59, 59)), false},
        {"the next day at midnight", Version_Start(QDate(2026, 5, 5), QTime(0, 0)), true},
        {"equal after a database round trip", DateTime(old.days() + 1e-12), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Version_Date_Accepted(old, c.proposed), c.accepted) << c.what;
    // Midnight adds no fraction of a day, so the result equals the bare date.
    EXPECT_DOUBLE_EQ(Version_Start(QDate(2026, 5, 5), QTime(0, 0)).days(),
                     DateTime::encode(2026, 5, 5).days());
}

} // namespace contract_versions_test
