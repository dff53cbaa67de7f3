/*
 * Checks how docket notes are cut into pieces of at most eighty characters, stored a row per piece
 * and read back in time order. Split_Docket_Note is tested alone; Insert_Shd_Remark and
 * Insert_Shd_Explain then write to the database, and the fixture's rows() fetches the pieces
 * sorted by their times. Time is what carries the order, so pieces of one note are spaced 0.00001
 * day apart. The writers differ on failure: a remark loses the refused piece and reports it, while
 * an explanation throws and leaves nothing of itself.
 */
#include "core/dockets/docket_notes.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "testsupport/db_test.h"

#include <gtest/gtest.h>

namespace docket_notes_test {

class DocketNotesTest : public DbTest {
protected:
    void TearDown() override { DbTest::TearDown(); }
    // The stored pieces of one docket's notes in time order, with their times.
    QList<QPair<QString, double>> rows(const char* table, const char* textColumn, const char* timeColumn,
                                       const char* numberColumn, int number) {
        TQZRZQQuery q;
        // The first arg call fills %1 to %4 in one pass and the second fills %5. %2 stands twice,
        // so the time column is both selected and sorted on. Rows with equal times would come back
        // in no fixed order.
        q.setSqlText(QStringLiteral("select %1, %2 from %3 where %4 = %5 order by %2")
                         .arg(QLatin1String(textColumn), QLatin1String(timeColumn), QLatin1String(table),
                              QLatin1String(numberColumn))
                         .arg(number));
        q.Open();
        QList<QPair<QString, double>> out;
        for (q.First(); !q.Eof(); q.Next())
            out.append({q.Fields(0).AsString(), q.Fields(1).AsFloat()});
        return out;
    }
};

// This needs no database, hence TEST and not TEST_P. The cases sit on the edges: 81 characters
// spill one into a second piece, exactly 80 leave no empty piece behind, blanks alone give no
// piece, and outer blanks are dropped before measuring, so "  short  " counts 5.
TEST(DocketNoteSplit, PiecesOfEightyCharacters) {
    struct Case {
        QString text;
        QList<int> lengths;
    } cases[] = {
        {QString(81, QLatin1Char('a')), {80, 1}},
        {QString(80, QLatin1Char('a')), {80}},
        {QString(200, QLatin1Char('a')), {80, 80, 40}},
        {QStringLiteral("   "), {}},
        {QStringLiteral("  short  "), {5}},
    };
    for (const Case& c : cases) {
        QList<int> lengths;
        for (const QString& piece : Split_Docket_Note(c.text))
            lengths << int(piece.size());
        // The text length names the failing case, as the lengths 81, 80, 200, 3 and 9 all differ.
        EXPECT_EQ(lengths, c.lengths) << c.text.size();
    }
}

TEST_P(DocketNotesTest, RemarkReadsBackWholeInTimeOrder) {
    QString text;
    // The alphabet repeats every 26 letters, so the pieces begin with different ones: position 80
    // is 'c' and position 160 is 'e'. Pieces stored in the wrong order would therefore not join to
    // the same text.
    for (int i = 0; i < 200; ++i)
        text += QChar(u'a' + i % 26);
    const DateTime at = DateTime::encode(2026, 12, 13, 10, 30);
    Insert_Shd_Remark(1, 55, text, at);
    const auto stored = rows("XQ_SHD_REMARKS", "SDR_REMARK", "SDR_DATETIME", "SDR_NUMBER", 55);
    ASSERT_EQ(stored.size(), 3);
    QString whole;
    for (int i = 0; i < stored.size(); ++i) {
        whole += stored[i].first;
        // A step of 0.00001 day is 0.864 seconds, so the three pieces lie at 0, 0.864 and 1.728
        // seconds after the given moment.
        EXPECT_NEAR(stored[i].second, at.days() + i * 0.00001, 1e-9);
    }
    EXPECT_EQ(whole, text);

    Insert_Shd_Remark(1, 56, QStringLiteral("   "), at);
    EXPECT_TRUE(rows("XQ_SHD_REMARKS", "SDR_REMARK", "SDR_DATETIME", "SDR_NUMBER", 56).isEmpty());
}

TEST_P(DocketNotesTest, AFailedRemarkRowIsReportedAndTheRestStored) {
    const DateTime at = DateTime::encode(2026, 12, 13, 10, 30);
    // The second piece cannot be stored.
    refuseWrites("insert", "XQ_SHD_REMARKS", "new.SDR_REMARK like 'b%'");
    sink->messages.clear();
    Insert_Shd_Remark(
        1, 55, QString(80, QLatin1Char('a')) + QString(80, QLatin1Char('b')) + QStringLiteral("c"), at);
    const auto stored = rows("XQ_SHD_REMARKS", "SDR_REMARK", "SDR_DATETIME", "SDR_NUMBER", 55);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].first, QString(80, QLatin1Char('a')));
    EXPECT_EQ(stored[1].first, QStringLiteral("c"));
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(sink->messages[0].startsWith(QStringLiteral("XQ_SHD_REMARKS: Shd_Number= 55, Exception= ")));
}

TEST_P(DocketNotesTest, AFailedRemarkUnderATransactionIsShownAfterItEnds) {
    const DateTime at = DateTime::encode(2026, 12, 13, 10, 30);
    refuseWrites("insert", "XQ_SHD_REMARKS", "new.SDR_REMARK = 'again'");
    sink->messages.clear();
    // Both passes can use docket 57, because the refused insert leaves no row behind for the
    // second pass to meet.
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        {
            DbTransaction outer;
            {
                DbTransaction inner;
                Insert_Shd_Remark(1, 57, QStringLiteral("again"), at);
                // Committing the inner transaction does not end the outer one, so the message must
                // still be held back at the check below.
                inner.commit();
            }
            EXPECT_TRUE(sink->messages.isEmpty());
            // Without a commit, outer rolls back when it leaves the block. The message has to
            // appear after either ending.
            if (commit)
                outer.commit();
        }
        ASSERT_EQ(sink->messages.size(), 1);
        EXPECT_TRUE(sink->messages[0].startsWith(QStringLiteral("XQ_SHD_REMARKS: Shd_Number= 57")));
        sink->messages.clear();
    }
}

// Two remarks of one docket in the same moment (a close and a note of the board): both are kept, in
// the order written.
TEST_P(DocketNotesTest, RemarksOfOneMomentAreAllKept) {
    const DateTime at = DateTime::encode(2026, 12, 13, 10, 30);
    Insert_Shd_Remark(1, 58, QStringLiteral("first"), at);
    Insert_Shd_Remark(1, 58, QStringLiteral("second"), at);
    // As rows() sorts by time alone, getting "first" before "second" requires the two remarks to
    // be stored at different times.
    const auto stored = rows("XQ_SHD_REMARKS", "SDR_REMARK", "SDR_DATETIME", "SDR_NUMBER", 58);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].first, QStringLiteral("first"));
    EXPECT_EQ(stored[1].first, QStringLiteral("second"));
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
}

TEST_P(DocketNotesTest, ExplanationIsSignedAndAllOrNothing) {
    appContext().program = ProgramKind::Dravik;
    // The login's user number is the signature: the count below looks for SDE_USERID = 7 on both
    // rows of the 100-character text, which splits into 80 and 20.
    appContext().login.userId = 7;
    const DateTime at = DateTime::encode(2026, 12, 13, 11, 0);
    Insert_Shd_Explain(2, 90, 1, QString(100, QLatin1Char('r')), at, 4);
    EXPECT_EQ(rows("XQ_SHD_EXPLAIN", "SDE_EXPLAIN", "SDE_DATETIME", "SDE_NUMBER", 90).size(), 2);
    EXPECT_EQ(
        scalar("select count(*) from XQ_SHD_EXPLAIN where SDE_USERID = 7 and SDE_TYPE = 1 and SDE_CODE = 4")
            .toInt(),
        2);

    // The third piece cannot be stored: nothing of the new explanation stays.
    Insert_Shd_Explain(2, 91, 1, QStringLiteral("old"), at.addDays(0.00002), 4);
    // The 170 characters split into 80, 80 and 10, so the length test refuses just the last piece,
    // after two have been written. The old note is three long and not touched by it.
    refuseWrites("insert", "XQ_SHD_EXPLAIN", "new.SDE_NUMBER = 91 and length(new.SDE_EXPLAIN) = 10");
    EXPECT_THROW(Insert_Shd_Explain(2, 91, 1, QString(170, QLatin1Char('n')), at, 4), DbError);
    const auto stored = rows("XQ_SHD_EXPLAIN", "SDE_EXPLAIN", "SDE_DATETIME", "SDE_NUMBER", 91);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].first, QStringLiteral("old"));
}

// Two credits of one docket with one reason in the same moment, and a longer note meeting a shorter
// one: every note is kept whole, in the order written, a millisecond on where its moment is taken.
TEST_P(DocketNotesTest, ExplanationsOfOneMomentAreAllKept) {
    const DateTime at = DateTime::encode(2026, 12, 13, 11, 0);
    Insert_Shd_Explain(2, 92, 1, QStringLiteral("first"), at, 4);
    Insert_Shd_Explain(2, 92, 1, QStringLiteral("second"), at, 4);
    // The first piece finds the given moment and the next millisecond taken and lands two
    // milliseconds on. The second piece starts from 0.00001 day, which is free, and is not shifted
    // along with the first.
    Insert_Shd_Explain(2, 92, 1, QString(80, QLatin1Char('a')) + QStringLiteral("b"), at, 4);
    Insert_Shd_Explain(2, 93, 1, QStringLiteral("other reason"), at, 5);
    Insert_Shd_Explain(2, 93, 1, QStringLiteral("other reason"), at, 6);
    const auto others = rows("XQ_SHD_EXPLAIN", "SDE_EXPLAIN", "SDE_DATETIME", "SDE_NUMBER", 93);
    ASSERT_EQ(others.size(), 2);
    // The reason codes 5 and 6 differ, so neither note takes the other's moment and both keep the
    // time they were given.
    for (const auto& row : others)
        EXPECT_NEAR(row.second, at.days(), 1e-9);
    const auto stored = rows("XQ_SHD_EXPLAIN", "SDE_EXPLAIN", "SDE_DATETIME", "SDE_NUMBER", 92);
    QStringList texts;
    for (const auto& row : stored)
        texts << row.first;
    EXPECT_EQ(texts, (QStringList{"first", "second", QString(80, QLatin1Char('a')), "b"}));
    // Times are counted in days, so a millisecond is 1/86400000. The tolerance of a tenth of that
    // tells a shifted piece from an unshifted one.
    const double ms = 1.0 / 86400000;
    ASSERT_EQ(stored.size(), 4);
    EXPECT_NEAR(stored[1].second, at.days() + ms, ms / 10);
    EXPECT_NEAR(stored[2].second, at.days() + 2 * ms, ms / 10);
    EXPECT_NEAR(stored[3].second, at.days() + 0.00001, ms / 10);
}

SOVRANE_DB_TEST(DocketNotesTest);

} // namespace docket_notes_test
