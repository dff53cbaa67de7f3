// The recipe versions' lines written on both kinds: a line read back column by column, deletes and
// copies that touch only the scope, versions or book named.

#include "engines/batch/mix_comp_writes.h"

#include "core/db/db_connection.h"
#include "testsupport/db_test.h"

#include <gtest/gtest.h>

namespace mix_comp_writes_test {

// Writes recipe lines to the database through the functions under test and reads them back with
// plain SQL, so a wrong column or a too wide condition shows up in the stored rows. One test
// follows two lines column by column. The other fills seven neighbouring scopes and checks the row
// counts after each delete and copy, where every step builds on the rows the step before it left.
class MixCompWritesTest : public DbTest {
protected:
    // The condition goes into the SQL as it stands, so "1 = 1" counts the whole table.
    int count(const QString& where) {
        return scalar(QStringLiteral("select count(*) from XQ_BBK_MIX_COMP where ") + where).toInt();
    }
};

// The numeric keys all differ from each other, so two swapped columns or fields cannot pass
// unnoticed.
const MixScope kScope{7, 100, 2, QStringLiteral("C30"), 5, 1};

TEST_P(MixCompWritesTest, ALineReadsBackColumnByColumn) {
    Insert_Mix_Comp_Row(kScope, 3, {20001, 0, 320.5, 32, 30});
    Insert_Mix_Comp_Row(kScope, 3, {0, 12, 1.5, 0, 0}); // a modification book's line
    const struct {
        const char* column;
        const char* rawMat;
        const char* book;
    } expected[] = {{"BBC_QNT", "320.5", "1.5"},      {"BBC_MAX_DIFF_UP", "32", "0"},
                    {"BBC_MAX_DIFF_DOWN", "30", "0"}, {"BBC_BOOK_NO", "7", "7"},
                    {"BBC_CUST_CODE", "100", "100"},  {"BBC_SITE_NUMBER", "2", "2"},
                    {"BBC_ITEM_CODE", "C30", "C30"},  {"BBC_PLANT", "5", "5"},
                    {"BBC_BATCH_UNIT", "1", "1"},     {"BBC_VER_NO", "3", "3"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.column);
        const QString select =
            QStringLiteral("select %1 from XQ_BBK_MIX_COMP where ").arg(QLatin1String(e.column));
        // Each of the two lines is found by the one code the other does not have: raw material
        // 20001 or modification book 12. Values are compared as trimmed text, which lets one table
        // of expectations serve numeric and text columns.
        EXPECT_EQ(scalar(select + QStringLiteral("BBC_RM_CODE = 20001")).toString().trimmed(),
                  QString::fromLatin1(e.rawMat));
        EXPECT_EQ(scalar(select + QStringLiteral("BBC_MOD_BOOK = 12")).toString().trimmed(),
                  QString::fromLatin1(e.book));
    }
    // Same scope, version and raw material as the first line but another quantity: the database
    // must refuse the duplicate, not overwrite the line.
    EXPECT_THROW(Insert_Mix_Comp_Row(kScope, 3, {20001, 0, 1, 0, 0}), DbError);
}

TEST_P(MixCompWritesTest, LinesGoAndCopyByScopeVersionAndBook) {
    // Each of these differs from kScope in exactly one key, in the order book, customer, site,
    // item, plant, unit. A delete that leaves one key out of its condition would take rows from
    // one of them and break the counts below.
    const MixScope others[] = {
        {8, 100, 2, QStringLiteral("C30"), 5, 1}, {7, 101, 2, QStringLiteral("C30"), 5, 1},
        {7, 100, 3, QStringLiteral("C30"), 5, 1}, {7, 100, 2, QStringLiteral("C35"), 5, 1},
        {7, 100, 2, QStringLiteral("C30"), 6, 1}, {7, 100, 2, QStringLiteral("C30"), 5, 2}};
    for (int version : {1, 2, 3})
        for (int rawMat : {20001, 20002}) {
            // The quantity equals the version number, so a copied line tells which version it came
            // from. In all 7 scopes x 3 versions x 2 raw materials make 42 rows.
            Insert_Mix_Comp_Row(kScope, version, {rawMat, 0, double(version), 1, 1});
            for (const MixScope& s : others)
                Insert_Mix_Comp_Row(s, version, {rawMat, 0, double(version), 1, 1});
        }
    // The version named is included: versions 2 and 3 go with two lines each, which leaves 42 - 4
    // = 38.
    EXPECT_EQ(Delete_Mix_Comps_From(kScope, 2), 4);
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 38);
    EXPECT_EQ(Delete_Mix_Comps_From(kScope, 2), 0);

    // Version 3 of customer 101 goes to book 9 as version 0, with the other keys and the
    // quantities kept. Version 4 does not exist, so the second copy adds nothing.
    EXPECT_EQ(Copy_Mix_Comps(others[1], 3, 9), 2);
    EXPECT_EQ(Copy_Mix_Comps(others[1], 4, 9), 0);
    EXPECT_EQ(count(QStringLiteral(
                  "BBC_BOOK_NO = 9 and BBC_CUST_CODE = 101 and BBC_SITE_NUMBER = 2 and "
                  "BBC_ITEM_CODE = 'C30' and BBC_PLANT = 5 and BBC_BATCH_UNIT = 1 and "
                  "BBC_VER_NO = 0 and BBC_QNT = 3 and BBC_MAX_DIFF_UP = 1 and BBC_MAX_DIFF_DOWN = 1")),
              2);

    // Of the 38 rows 6 belong to book 8, so book 7 loses 32 over all its customers, sites and
    // versions. The 6 and the 2 copies in book 9 make the final 8.
    EXPECT_EQ(Delete_Book_Mix_Comps(7), 32);
    EXPECT_EQ(Delete_Book_Mix_Comps(70), 0);
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 8);
}

TEST(MixBookKeyTest, TheScopesKeysCarryOver) {
    const MixBookKey k = Mix_Book_Key(kScope);
    EXPECT_EQ(k.book, 7);
    EXPECT_EQ(k.customer, 100);
    EXPECT_EQ(k.site, 2);
    EXPECT_EQ(k.item, QStringLiteral("C30"));
    EXPECT_EQ(k.plant, 5);
    EXPECT_EQ(k.unit, 1);
}

SOVRANE_DB_TEST(MixCompWritesTest);

} // namespace mix_comp_writes_test
