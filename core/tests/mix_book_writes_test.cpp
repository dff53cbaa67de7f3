// The batch books' recipe headers, sources and replacement sources written on both kinds: rows read
// back column by column, empty columns where a value is not given, deletes and copies that touch only
// the key, version or book named.

#include "core/books/mix_book_writes.h"

#include "core/db/db_connection.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <gtest/gtest.h>

namespace mix_book_writes_test {

// Writes recipe headers, raw material sources, replacement sources and book items through the
// functions under test, then reads the stored columns back with plain SQL, so a mistake in a
// writer is not hidden by a matching one in a reader. Rows of neighbouring keys, versions and
// books are put beside the one addressed, and the returned counts and the rows left over show how
// far a write reached. The fixture's helpers turn a column into text for comparing. Steps within a
// test build on each other, so the expected counts depend on their order.
class MixBookWritesTest : public DbTest {
protected:
    // Null becomes the word "null", which keeps it apart from 0 and from an empty text. Trimming
    // removes the padding a fixed-width column may add.
    QString value(const QString& sql) {
        const QVariant v = scalar(sql);
        return v.isNull() ? QStringLiteral("null") : v.toString().trimmed();
    }
    // An empty text is stored empty or null by kind: both read back as "".
    QString text(const QString& sql) {
        const QString v = value(sql);
        return v == QStringLiteral("null") ? QString() : v;
    }
    // The condition goes into the statement as it stands; "1 = 1" counts the whole table.
    int count(const char* table, const QString& where) {
        return scalar(QStringLiteral("select count(*) from %1 where %2").arg(QLatin1String(table), where))
            .toInt();
    }
    // The values are given by position, so their order must follow the members of MixTicketRow.
    // The numbers all differ, so two columns swapped by the writer would show.
    static MixTicketRow ticket(const MixBookKey& key, int version) {
        return {key,
                version,
                QStringLiteral("C25"),
                2,
                3,
                4,
                45,
                DateTime(46000.5),
                DateTime(46001.25),
                17,
                QStringLiteral("Summer")};
    }
};

// In order: book 7, customer 100, site 2, item C30, plant 5 and batch unit 1, as the condition in
// the next test spells out.
const MixBookKey kScope{7, 100, 2, QStringLiteral("C30"), 5, 1};

TEST_P(MixBookWritesTest, ATicketReadsBackColumnByColumn) {
    Insert_Mix_Ticket_Row(ticket(kScope, 3));
    // Only key, version and active date are set, which shows what the other columns get by
    // default: 0 for numbers and the modification date, null for the maximum time, nothing for the
    // texts.
    MixTicketRow plain;
    plain.key = kScope;
    plain.version = 4;
    plain.activeDate = DateTime(46002);
    Insert_Mix_Ticket_Row(plain);
    // Ends in an open comparison; the version's digit is appended for each read.
    const QString where = QStringLiteral(
        " from XQ_BBK_MIX_TICKETS where BBM_BOOK_NO = 7 and BBM_CUST_CODE = 100 and BBM_SITE_NUMBER = 2"
        " and BBM_ITEM_CODE = 'C30' and BBM_PLANT = 5 and BBM_BATCH_UNIT = 1 and BBM_VER_NO = ");
    const struct {
        const char* column;
        const char* v3;
        const char* v4;
    } expected[] = {
        {"BBM_BASE_ITEM", "C25", ""},
        {"BBM_WEIGH_ORDER", "2", "0"},
        {"BBM_DISCHARGE_TYPE", "3", "0"},
        {"BBM_GRD_SPEC", "4", "0"},
        {"BBM_MAX_TIME_TO_RETURN", "45", "null"},
        {"BBM_ACTIVE_DATE", "46000.5", "46002"},
        {"BBM_MODIF_DATE", "46001.25", "0"},
        {"BBM_EMPLOYEE", "17", "0"},
        {"BBM_EXPLAIN", "Summer", ""},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.column);
        EXPECT_EQ(value(QStringLiteral("select ") + QLatin1String(e.column) + where + QStringLiteral("3")),
                  QString::fromLatin1(e.v3));
        const QString sql = QStringLiteral("select ") + QLatin1String(e.column) + where + QStringLiteral("4");
        // An expected empty text is read through text(), which accepts null as well. All other
        // values go through value(), so a null maximum time cannot pass for 0.
        EXPECT_EQ(*e.v4 ? value(sql) : text(sql), QString::fromLatin1(e.v4));
    }
    // Version 3 of this key exists already. Version 4 was accepted beside it, so the version is
    // part of what must be unique.
    EXPECT_THROW(Insert_Mix_Ticket_Row(ticket(kScope, 3)), DbError);
}

TEST_P(MixBookWritesTest, VersionsGoFromTheNumberOnWithinTheirOwnKey) {
    // Beside the scope, one key differing in each of its six columns.
    const MixBookKey others[] = {
        {8, 100, 2, QStringLiteral("C30"), 5, 1}, {7, 101, 2, QStringLiteral("C30"), 5, 1},
        {7, 100, 3, QStringLiteral("C30"), 5, 1}, {7, 100, 2, QStringLiteral("C35"), 5, 1},
        {7, 100, 2, QStringLiteral("C30"), 6, 1}, {7, 100, 2, QStringLiteral("C30"), 5, 2}};
    for (int version : {1, 2, 3}) {
        Insert_Mix_Ticket_Row(ticket(kScope, version));
        for (const MixBookKey& k : others)
            Insert_Mix_Ticket_Row(ticket(k, version));
    }
    // Versions 2 and 3 go, version 1 stays. Seven keys with three versions each made 21 rows, so
    // 19 are left.
    EXPECT_EQ(Delete_Mix_Tickets_From(kScope, 2), 2);
    EXPECT_EQ(count("XQ_BBK_MIX_TICKETS", QStringLiteral("1 = 1")), 19);
    EXPECT_EQ(count("XQ_BBK_MIX_TICKETS",
                    QStringLiteral("BBM_BOOK_NO = 7 and BBM_CUST_CODE = 100 and "
                                   "BBM_SITE_NUMBER = 2 and BBM_ITEM_CODE = 'C30' and "
                                   "BBM_PLANT = 5 and BBM_BATCH_UNIT = 1 and BBM_VER_NO = 1")),
              1);
    // Version 1 lies below the starting number, so a second run finds nothing.
    EXPECT_EQ(Delete_Mix_Tickets_From(kScope, 2), 0);

    // The newest version copied into book 9 as version 0, dated at the copy.
    EXPECT_EQ(Copy_Mix_Ticket(others[1], 3, 9, DateTime(46100.75)), 1);
    // There is no version 4 to copy, so nothing is written and the count is 0.
    EXPECT_EQ(Copy_Mix_Ticket(others[1], 4, 9, DateTime(46100.75)), 0);
    // No version is named here, so the reads depend on book 9 holding a single row for this
    // customer; the count after the loop confirms that.
    const QString copied =
        QStringLiteral(" from XQ_BBK_MIX_TICKETS where BBM_BOOK_NO = 9 and BBM_CUST_CODE = 101");
    const struct {
        const char* column;
        const char* value;
    } expected[] = {{"BBM_VER_NO", "0"},
                    {"BBM_SITE_NUMBER", "2"},
                    {"BBM_ITEM_CODE", "C30"},
                    {"BBM_PLANT", "5"},
                    {"BBM_BATCH_UNIT", "1"},
                    {"BBM_BASE_ITEM", "C25"},
                    {"BBM_WEIGH_ORDER", "2"},
                    {"BBM_DISCHARGE_TYPE", "3"},
                    {"BBM_GRD_SPEC", "4"},
                    {"BBM_MAX_TIME_TO_RETURN", "45"},
                    {"BBM_ACTIVE_DATE", "46100.75"},
                    {"BBM_MODIF_DATE", "46100.75"},
                    {"BBM_EMPLOYEE", "17"},
                    {"BBM_EXPLAIN", "Summer"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.column);
        EXPECT_EQ(value(QStringLiteral("select ") + QLatin1String(e.column) + copied),
                  QString::fromLatin1(e.value));
    }
    EXPECT_EQ(count("XQ_BBK_MIX_TICKETS", QStringLiteral("BBM_BOOK_NO = 9")), 1);

    // Book 7 still has version 1 of the scope and three versions of each of five other keys: 1 +
    // 15 = 16. The 4 rows left are three of book 8 and the copy in book 9.
    EXPECT_EQ(Delete_Book_Mix_Tickets(7), 16);
    EXPECT_EQ(count("XQ_BBK_MIX_TICKETS", QStringLiteral("1 = 1")), 4);
    EXPECT_EQ(Delete_Book_Mix_Tickets(70), 0);
}

TEST_P(MixBookWritesTest, SourcesReadBackAndChangeByTheirKey) {
    // In order: book, raw material, supplier, plant, default price, and the largest differences up
    // and down. Book 8 gets the same material to show that writes stay within their book.
    Insert_Raw_Source_Row({7, 20001, 300, 1, 55.5, 10.0, 8.0});
    Insert_Raw_Source_Row({7, 20002, -5, 1, 0, std::nullopt, std::nullopt}); // a unit's own hot bin
    Insert_Raw_Source_Row({7, 20003, -5, 2, 0, std::nullopt, std::nullopt});
    Insert_Raw_Source_Row({8, 20001, 300, 1, 60, 10.0, 10.0});
    const auto column = [this](int book, int rawMat, const char* name) {
        return value(
            QStringLiteral("select %1 from XQ_BBK_RAW_SRC where BBS_BOOK_NO = %2 and BBS_RAW_MAT_CODE = %3")
                .arg(QLatin1String(name))
                .arg(book)
                .arg(rawMat));
    };
    // A difference that was not given is stored as null, while a price of 0 is stored as 0.
    const struct {
        int rawMat;
        const char* column;
        const char* value;
    } expected[] = {
        {20001, "BBS_SUPP_CODE", "300"},      {20001, "BBS_PLANT_CODE", "1"},
        {20001, "BBS_DEFAULT_PRICE", "55.5"}, {20001, "BBS_MAX_DIFF_UP", "10"},
        {20001, "BBS_MAX_DIFF_DOWN", "8"},    {20002, "BBS_SUPP_CODE", "-5"},
        {20002, "BBS_DEFAULT_PRICE", "0"},    {20002, "BBS_MAX_DIFF_UP", "null"},
        {20002, "BBS_MAX_DIFF_DOWN", "null"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.column);
        EXPECT_EQ(column(7, e.rawMat, e.column), QString::fromLatin1(e.value));
    }
    // Book, material, supplier and plant repeat the first row, so the new price does not help and
    // the insert is refused.
    EXPECT_THROW(Insert_Raw_Source_Row({7, 20001, 300, 1, 1, std::nullopt, std::nullopt}), DbError);

    // The supplier's source takes another supplier and price; a hot bin's source is no supplier's.
    EXPECT_EQ(Update_Supplier_Raw_Source({7, 20001, 301, 3, 57, 5.0, 4.0}), 1);
    EXPECT_EQ(column(7, 20001, "BBS_SUPP_CODE"), QStringLiteral("301"));
    EXPECT_EQ(column(7, 20001, "BBS_PLANT_CODE"), QStringLiteral("3"));
    EXPECT_EQ(column(7, 20001, "BBS_DEFAULT_PRICE"), QStringLiteral("57"));
    EXPECT_EQ(column(7, 20001, "BBS_MAX_DIFF_DOWN"), QStringLiteral("4"));
    EXPECT_EQ(column(8, 20001, "BBS_DEFAULT_PRICE"), QStringLiteral("60"));
    // Material 20002 belongs to supplier -5, so the same call changes nothing and reports 0.
    EXPECT_EQ(Update_Supplier_Raw_Source({7, 20002, 301, 3, 57, 5.0, 4.0}), 0);
    EXPECT_EQ(column(7, 20002, "BBS_SUPP_CODE"), QStringLiteral("-5"));

    // The row's key is now supplier 301 and plant 3. The first two cases each miss one part of it
    // and must come before the last, which removes the row.
    const struct {
        const char* name;
        int book, rawMat, supplier, site;
        int deleted;
    } deletes[] = {
        {"another site", 7, 20001, 301, 1, 0},
        {"another supplier", 7, 20001, 300, 3, 0},
        {"the whole key", 7, 20001, 301, 3, 1},
    };
    for (const auto& d : deletes) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(Delete_Raw_Source_Row(d.book, d.rawMat, d.supplier, d.site), d.deleted);
    }
    // The unit's hot bins of unit 1 alone.
    EXPECT_EQ(Delete_Raw_Sources_Of(7, -5, 1), 1);
    // 20001 was deleted above and 20002 just now, which leaves 20003 of unit 2.
    EXPECT_EQ(count("XQ_BBK_RAW_SRC", QStringLiteral("BBS_BOOK_NO = 7")), 1);
    EXPECT_EQ(Delete_Raw_Sources_Of(7, -5, 1), 0);

    EXPECT_EQ(Copy_Book_Raw_Sources(8, 9), 1);
    EXPECT_EQ(column(9, 20001, "BBS_DEFAULT_PRICE"), QStringLiteral("60"));
    EXPECT_EQ(column(9, 20001, "BBS_MAX_DIFF_UP"), QStringLiteral("10"));
    // Copying a book without sources is no error; it reports 0 rows.
    EXPECT_EQ(Copy_Book_Raw_Sources(70, 71), 0);
    EXPECT_EQ(Delete_Book_Raw_Sources(9), 1);
    // Left are 20003 in book 7 and 20001 in book 8: deleting the copy in book 9 did not touch its
    // origin.
    EXPECT_EQ(count("XQ_BBK_RAW_SRC", QStringLiteral("1 = 1")), 2);
}

TEST_P(MixBookWritesTest, ReplacementSourcesInsertActiveAndInactivateByKey) {
    // Two suppliers for the same book, material and plant, so a write that ignored the supplier
    // would change both.
    Insert_Raw_Replacement_Source({7, 20001, 300, 1, DateTime(46000), QStringLiteral("Quarry closed")});
    Insert_Raw_Replacement_Source({7, 20001, 301, 1, DateTime(46000), QStringLiteral("Second")});
    // Reads through text(), so a remark never written compares as empty whether it is stored as
    // null or not.
    const auto column = [this](int supplier, const char* name) {
        return text(QStringLiteral("select %1 from XQ_BBK_RAW_REPLACE_SRC where BBRS_BOOK_NO = 7 and "
                                   "BBRS_RAW_MAT_CODE = 20001 and BBRS_SUPP_CODE = %2")
                        .arg(QLatin1String(name))
                        .arg(supplier));
    };
    // The insert itself supplies what the caller does not pass: active 'T', status 0 and an empty
    // inactivation remark.
    const struct {
        const char* column;
        const char* value;
    } expected[] = {{"BBRS_PLANT_CODE", "1"},       {"BBRS_ACTIVATION_DATE", "46000"},
                    {"BBRS_ACTIVE", "T"},           {"BBRS_REMARK_ACTIVATE", "Quarry closed"},
                    {"BBRS_REMARK_INACTIVATE", ""}, {"BBRS_STATUS", "0"}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.column);
        EXPECT_EQ(column(300, e.column), QString::fromLatin1(e.value));
    }
    EXPECT_THROW(Insert_Raw_Replacement_Source({7, 20001, 300, 1, DateTime(46000), {}}), DbError);

    EXPECT_EQ(Inactivate_Raw_Replacement_Source(7, 20001, 300, 1, QStringLiteral("Open again")), 1);
    EXPECT_EQ(column(300, "BBRS_ACTIVE"), QStringLiteral("F"));
    EXPECT_EQ(column(300, "BBRS_REMARK_INACTIVATE"), QStringLiteral("Open again"));
    EXPECT_EQ(column(301, "BBRS_ACTIVE"), QStringLiteral("T"));
    // Inactive already, or a key no row has.
    EXPECT_EQ(Inactivate_Raw_Replacement_Source(7, 20001, 300, 1, QStringLiteral("Twice")), 0);
    // The refused second call must not overwrite the remark of the first.
    EXPECT_EQ(column(300, "BBRS_REMARK_INACTIVATE"), QStringLiteral("Open again"));
    // Supplier 301 is still active but belongs to plant 1, so asking for plant 2 matches nothing.
    EXPECT_EQ(Inactivate_Raw_Replacement_Source(7, 20001, 301, 2, QStringLiteral("None")), 0);
}

TEST_P(MixBookWritesTest, ABooksItemsGoAlone) {
    // Two books with two items each; apart from book and item the rows are alike, so only the book
    // number can separate them.
    for (int book : {7, 8})
        for (const char* item : {"C25", "C30"})
            Insert_Row("XQ_BATCH_BOOK_ITEMS",
                       {"BBI_BOOK_NO", "BBI_CUST_CODE", "BBI_SITE_NUMBER", "BBI_ITEM_CODE", "BBI_PLANT",
                        "BBI_BATCH_UNIT"},
                       {book, 0, 0, item, 0, 0});
    EXPECT_EQ(Delete_Batch_Book_Items(7), 2);
    EXPECT_EQ(Delete_Batch_Book_Items(7), 0);
    EXPECT_EQ(count("XQ_BATCH_BOOK_ITEMS", QStringLiteral("BBI_BOOK_NO = 8")), 2);
}

SOVRANE_DB_TEST(MixBookWritesTest);

} // namespace mix_book_writes_test
