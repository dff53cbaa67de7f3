#include "core/dispatch/docket_notes.h"

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "testsupport/db_test.h"

#include <gtest/gtest.h>

namespace {

class DocketNotesTest : public DbTest {
protected:
    void TearDown() override { DbTest::TearDown(); }
    // The stored pieces of one docket's notes in time order, with their times.
    QList<QPair<QString, double>> rows(const char* table, const char* textColumn, const char* timeColumn,
                                       const char* numberColumn, int number) {
        TQZRZQQuery q;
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
        EXPECT_EQ(lengths, c.lengths) << c.text.size();
    }
}

TEST_P(DocketNotesTest, RemarkReadsBackWholeInTimeOrder) {
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QChar(u'a' + i % 26);
    const DateTime at = DateTime::encode(2026, 12, 13, 10, 30);
    Insert_Shd_Remark(1, 55, text, at);
    const auto stored = rows("XQ_SHD_REMARKS", "SDR_REMARK", "SDR_DATETIME", "SDR_NUMBER", 55);
    ASSERT_EQ(stored.size(), 3);
    QString whole;
    for (int i = 0; i < stored.size(); ++i) {
        whole += stored[i].first;
        EXPECT_NEAR(stored[i].second, at.days() + i * 0.00001, 1e-9);
    }
    EXPECT_EQ(whole, text);

    Insert_Shd_Remark(1, 56, QStringLiteral("   "), at);
    EXPECT_TRUE(rows("XQ_SHD_REMARKS", "SDR_REMARK", "SDR_DATETIME", "SDR_NUMBER", 56).isEmpty());
}

TEST_P(DocketNotesTest, AFailedRemarkRowIsReportedAndTheRestStored) {
    const DateTime at = DateTime::encode(2026, 12, 13, 10, 30);
    // A row already holds the second piece's time.
    Insert_Shd_Remark(1, 55, QStringLiteral("x"), at.addDays(0.00001));
    sink->messages.clear();
    Insert_Shd_Remark(
        1, 55, QString(80, QLatin1Char('a')) + QString(80, QLatin1Char('b')) + QStringLiteral("c"), at);
    const auto stored = rows("XQ_SHD_REMARKS", "SDR_REMARK", "SDR_DATETIME", "SDR_NUMBER", 55);
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].first, QString(80, QLatin1Char('a')));
    EXPECT_EQ(stored[1].first, QStringLiteral("x"));
    EXPECT_EQ(stored[2].first, QStringLiteral("c"));
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(sink->messages[0].startsWith(QStringLiteral("XQ_SHD_REMARKS: Shd_Number= 55, Exception= ")));
}

TEST_P(DocketNotesTest, AFailedRemarkUnderATransactionIsShownAfterItEnds) {
    const DateTime at = DateTime::encode(2026, 12, 13, 10, 30);
    Insert_Shd_Remark(1, 57, QStringLiteral("x"), at);
    sink->messages.clear();
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        {
            DbTransaction outer;
            {
                DbTransaction inner;
                Insert_Shd_Remark(1, 57, QStringLiteral("again"), at);
                inner.commit();
            }
            EXPECT_TRUE(sink->messages.isEmpty());
            if (commit)
                outer.commit();
        }
        ASSERT_EQ(sink->messages.size(), 1);
        EXPECT_TRUE(sink->messages[0].startsWith(QStringLiteral("XQ_SHD_REMARKS: Shd_Number= 57")));
        sink->messages.clear();
    }
}

TEST_P(DocketNotesTest, ExplanationIsSignedAndAllOrNothing) {
    appContext().program = ProgramKind::Dravik;
    appContext().login.userId = 7;
    const DateTime at = DateTime::encode(2026, 12, 13, 11, 0);
    Insert_Shd_Explain(2, 90, 1, QString(100, QLatin1Char('r')), at, 4);
    EXPECT_EQ(rows("XQ_SHD_EXPLAIN", "SDE_EXPLAIN", "SDE_DATETIME", "SDE_NUMBER", 90).size(), 2);
    EXPECT_EQ(
        scalar("select count(*) from XQ_SHD_EXPLAIN where SDE_USERID = 7 and SDE_TYPE = 1 and SDE_CODE = 4")
            .toInt(),
        2);

    // The third piece collides with a stored row: nothing of the new explanation stays.
    Insert_Shd_Explain(2, 91, 1, QStringLiteral("old"), at.addDays(0.00002), 4);
    EXPECT_THROW(Insert_Shd_Explain(2, 91, 1, QString(170, QLatin1Char('n')), at, 4), DbError);
    const auto stored = rows("XQ_SHD_EXPLAIN", "SDE_EXPLAIN", "SDE_DATETIME", "SDE_NUMBER", 91);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].first, QStringLiteral("old"));
}

} // namespace

SOVRANE_DB_TEST(DocketNotesTest);
