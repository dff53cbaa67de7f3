// The modification books' writers on both kinds: rows read back column by column, set-off columns left
// empty unless given, and deletes touching only the key or versions named.

#include "engines/batch/modif_writes.h"

#include "core/db/db_connection.h"
#include "testsupport/db_test.h"

#include <gtest/gtest.h>

namespace modif_writes_test {

// Writes tickets and operations of modification books through the insert and delete functions and
// checks the tables with plain SQL. The first test reads the stored columns back one at a time and
// then offers the same keys again, which must fail. The second fills two books with three versions
// each, deletes first by a full operation key and then by version, and counts what remains after
// each step, so its expected numbers depend on the order of the calls.
class ModifWritesTest : public DbTest {
protected:
    QString value(const QString& sql) {
        // A null gets a word of its own, so that a column left empty can't pass for an empty
        // string or a zero. Trimming makes a value padded with blanks compare equal.
        const QVariant v = scalar(sql);
        return v.isNull() ? QStringLiteral("null") : v.toString().trimmed();
    }
    // Table and condition go into the statement as they are; a condition of 1 = 1 counts the whole
    // table.
    int count(const char* table, const char* where) {
        return scalar(QStringLiteral("select count(*) from %1 where %2")
                          .arg(QLatin1String(table), QLatin1String(where)))
            .toInt();
    }
};

TEST_P(ModifWritesTest, TicketAndOperationsReadBackColumnByColumn) {
    // The two dates differ, so swapped columns would show, and their fractions of a quarter and a
    // half day are exact in binary, so they read back as the same text.
    Insert_Modif_Ticket_Row({12, 3, DateTime(46000.25), DateTime(45999.5), 77, QStringLiteral("Winter mix")});
    Insert_Modif_Operation_Row({12, 3, QStringLiteral("C30*"), 401, true, 2.5, 402, 3.0, 4.0});
    Insert_Modif_Operation_Row(
        {12, 3, QStringLiteral("C25*"), 20001, false, -15, std::nullopt, std::nullopt, std::nullopt});
    const struct {
        const char* select;
        const char* value;
    } expected[] = {
        {"select MDT_ACTIVE_DATE from XQ_MODIF_TICKETS where MDT_NO = 12 and MDT_VER = 3", "46000.25"},
        {"select MDT_CREATE_DATE from XQ_MODIF_TICKETS where MDT_NO = 12 and MDT_VER = 3", "45999.5"},
        {"select MDT_EMPLOYEE from XQ_MODIF_TICKETS where MDT_NO = 12 and MDT_VER = 3", "77"},
        {"select MDT_EXPLAIN from XQ_MODIF_TICKETS where MDT_NO = 12 and MDT_VER = 3", "Winter mix"},
        {"select MDO_MODIF_TYPE from XQ_MODIF_OPERATIONS where MDO_ITEM_MASK = 'C30*' and MDO_RAW_MAT_GRP = "
         "401",
         "T"},
        {"select MDO_MODIF from XQ_MODIF_OPERATIONS where MDO_ITEM_MASK = 'C30*' and MDO_RAW_MAT_GRP = 401",
         "2.5"},
        {"select MDO_SET_OFF_RMG from XQ_MODIF_OPERATIONS where MDO_ITEM_MASK = 'C30*'", "402"},
        {"select MDO_SET_OFF_RATIO_MUL from XQ_MODIF_OPERATIONS where MDO_ITEM_MASK = 'C30*'", "3"},
        {"select MDO_SET_OFF_RATIO_DIV from XQ_MODIF_OPERATIONS where MDO_ITEM_MASK = 'C30*'", "4"},
        {"select MDO_MODIF_TYPE from XQ_MODIF_OPERATIONS where MDO_ITEM_MASK = 'C25*'", "F"},
        {"select MDO_MODIF from XQ_MODIF_OPERATIONS where MDO_ITEM_MASK = 'C25*'", "-15"},
        {"select MDO_RAW_MAT_GRP from XQ_MODIF_OPERATIONS where MDO_ITEM_MASK = 'C25*'", "20001"},
        // Not given: left empty, as the card's own modification writes them.
        {"select MDO_SET_OFF_RMG from XQ_MODIF_OPERATIONS where MDO_ITEM_MASK = 'C25*'", "null"},
        {"select MDO_SET_OFF_RATIO_MUL from XQ_MODIF_OPERATIONS where MDO_ITEM_MASK = 'C25*'", "null"},
        {"select MDO_SET_OFF_RATIO_DIV from XQ_MODIF_OPERATIONS where MDO_ITEM_MASK = 'C25*'", "null"},
    };
    // Each mask was written once, so a query by mask alone finds a single row.
    for (const auto& e : expected) {
        SCOPED_TRACE(e.select);
        EXPECT_EQ(value(QString::fromLatin1(e.select)), QString::fromLatin1(e.value));
    }
    // Book 12, version 3 already has a ticket, and the operation below repeats a stored book,
    // version, mask and target. Other dates or amounts don't make a new key, so both inserts must
    // throw.
    EXPECT_THROW(Insert_Modif_Ticket_Row({12, 3, DateTime(1), DateTime(1), 1, {}}), DbError);
    EXPECT_THROW(Insert_Modif_Operation_Row({12, 3, QStringLiteral("C25*"), 20001, false, 1, 1, 1.0, 1.0}),
                 DbError);
}

TEST_P(ModifWritesTest, DeletesTouchOnlyWhatTheyName) {
    // Two books of three versions with two targets each give 6 tickets and 12 operations.
    for (int book : {12, 13})
        for (int version : {1, 2, 3}) {
            Insert_Modif_Ticket_Row({book, version, DateTime(1), DateTime(1), 1, {}});
            for (int group : {401, 402})
                Insert_Modif_Operation_Row(
                    {book, version, QStringLiteral("C30*"), group, false, 1, 0, 0.0, 0.0});
        }
    // One operation by its whole key.
    EXPECT_EQ(Delete_Modif_Operation_Row(12, 2, QStringLiteral("C30*"), 401), 1);
    EXPECT_EQ(count("XQ_MODIF_OPERATIONS", "MDO_NO = 12 and MDO_VER = 2"), 1);
    // Target 401 survives in versions 1 and 3.
    EXPECT_EQ(count("XQ_MODIF_OPERATIONS", "MDO_NO = 12 and MDO_RAW_MAT_GRP = 401"), 2);
    const struct {
        int book, version;
        const char* mask;
        int group;
    } missing[] = {{12, 2, "C30*", 401}, {12, 2, "C25*", 402}, {12, 4, "C30*", 402}, {14, 1, "C30*", 401}};
    // The first key was deleted just above; the others differ from stored rows in the mask, the
    // version or the book. A key that is not found yields 0 and no error.
    for (const auto& m : missing) {
        SCOPED_TRACE(m.mask);
        EXPECT_EQ(Delete_Modif_Operation_Row(m.book, m.version, QString::fromLatin1(m.mask), m.group), 0);
    }
    EXPECT_EQ(count("XQ_MODIF_OPERATIONS", "1 = 1"), 11);

    // The versions from 2 on, with their operations; version 1 and the other book stay.
    Delete_Modif_Versions_From(12, 2);
    EXPECT_EQ(count("XQ_MODIF_TICKETS", "MDT_NO = 12"), 1);
    EXPECT_EQ(count("XQ_MODIF_TICKETS", "MDT_NO = 12 and MDT_VER = 1"), 1);
    // Version 1 keeps its operations for 401 and 402.
    EXPECT_EQ(count("XQ_MODIF_OPERATIONS", "MDO_NO = 12"), 2);
    EXPECT_EQ(count("XQ_MODIF_TICKETS", "MDT_NO = 13"), 3);
    EXPECT_EQ(count("XQ_MODIF_OPERATIONS", "MDO_NO = 13"), 6);
    // Book 14 has no rows, so this must pass quietly and leave 1 ticket of book 12 and 3 of book
    // 13.
    Delete_Modif_Versions_From(14, 1);
    EXPECT_EQ(count("XQ_MODIF_TICKETS", "1 = 1"), 4);
}

SOVRANE_DB_TEST(ModifWritesTest);

} // namespace modif_writes_test
