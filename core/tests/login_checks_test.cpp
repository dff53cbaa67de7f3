// The login form's two start-up warnings: the database log size and the system language.

#include "core/access/login_checks.h"
#include "core/db/sql_db_texts.h"
#include "core/db/sql_text.h"
#include "testsupport/db_test.h"

#include <QFile>

namespace login_checks_test {
// Runs the two start-up checks on prepared inputs and reads back what they leave in sink and, for
// the log size, in err.log. The size tests replace the texts in db->FSql_Trn_List and then call
// Check_Db_Log_Size, so the DB_LOG_SIZE query decides the outcome: LogSizeMB is taken as
// megabytes, LogFile as a path to measure. The locale tests hand a HebrewSupport value straight to
// Check_System_Locale. Messages pile up in sink, so it has to be cleared before each check.
class DbLogSizeTest : public DbTest {
protected:
    void useTexts(const QString& content) {
        Fill_Sql_Trn_List(db->FSql_Trn_List, Parse_Sql_Trn_Text(content));
    }
    QString shippedTexts() {
        QFile f(sourceDir() +
                (isPg() ? QStringLiteral("/data/sql/pgsql.trn") : QStringLiteral("/data/sql/sqlite.trn")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }
    QString errorLog() {
        QFile f(path(QStringLiteral("err.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_P(DbLogSizeTest, WarnsAboveFourGigabytes) {
    // A sparse file stands for a large write-ahead log without filling the disk.
    const QString bigLog = path(QStringLiteral("big.wal"));
    {
        // The inner block closes the file before the check measures it. 4097 MB is 4296015872
        // bytes, more than 32 bits hold, hence the LL.
        QFile f(bigLog);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(4097LL * 1024 * 1024));
    }
    // The limit itself is still silent: 4096 gives no warning, 4097 does. A missing file, an empty
    // result, an empty text and an absent entry all end without a message.
    const struct {
        QString text;
        qint64 warnedSize; // 0: no warning
    } cases[] = {
        {QStringLiteral("DB_LOG_SIZE==SELECT 5000 AS LogSizeMB;"), 5000},
        {QStringLiteral("DB_LOG_SIZE==SELECT 4096 AS LogSizeMB;"), 0},
        {QStringLiteral("DB_LOG_SIZE==SELECT '") + bigLog + QStringLiteral("' AS LogFile;"), 4097},
        {QStringLiteral("DB_LOG_SIZE==SELECT '") + path(QStringLiteral("none.wal")) +
             QStringLiteral("' AS LogFile;"),
         0},
        {QStringLiteral("DB_LOG_SIZE==SELECT 9000 AS LogSizeMB FROM XQUSERS WHERE USERID < 0;"),
         0}, // no row: size 0
        {QStringLiteral("DB_LOG_SIZE==;"), 0},
        {QStringLiteral("OTHER==SELECT 9000 AS LogSizeMB;"), 0},
    };
    for (const auto& c : cases) {
        sink->messages.clear();
        useTexts(c.text);
        // err.log keeps the lines of earlier cases, so only the growth by one is compared.
        const int linesBefore = errorLog().count(QStringLiteral("must be cleaned"));
        Check_Db_Log_Size();
        if (!c.warnedSize) {
            EXPECT_TRUE(sink->messages.isEmpty()) << c.text.toStdString();
            continue;
        }
        ASSERT_EQ(sink->messages.size(), 1) << c.text.toStdString();
        const QStringList lines = sink->messages.at(0).split(QStringLiteral("\r\n"));
        // Stops here on a wrong count, because the fixed indexes below go up to 9.
        ASSERT_EQ(lines.size(), 10);
        EXPECT_EQ(lines.at(0), QStringLiteral(u"זוהתה בעיה בקובץ הלוג של בסיס הנתונים."));
        EXPECT_EQ(lines.at(2), QStringLiteral(u"גודל קובץ הלוג הנוכחי: %1 MB").arg(c.warnedSize));
        EXPECT_EQ(lines.at(9), QStringLiteral("DBCC SHRINKFILE (YourDBName_log, 256);"));
        EXPECT_EQ(
            errorLog().count(QStringLiteral("The database logs is too big and must be cleaned / shrinked!")),
            linesBefore + 1);
    }
}

TEST_P(DbLogSizeTest, ShippedTextRunsOnEachKindWithoutWarningASmallDatabase) {
    useTexts(shippedTexts());
    sink->messages.clear(); // what opening the database had to say is not this check's
    // An empty text would also pass silently, as the cases above show, so the entry must exist for
    // the silence below to mean anything.
    EXPECT_FALSE(Sql_Trn(QStringLiteral("DB_LOG_SIZE"), {}).isEmpty());
    exec(QStringLiteral("INSERT INTO XQ_MENUS (MNU_ID) VALUES (901)"));
    Check_Db_Log_Size();
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join(QLatin1Char('|')).toStdString();
}

SOVRANE_DB_TEST(DbLogSizeTest);

class SystemLocaleTest : public TestEnv {};

TEST_F(SystemLocaleTest, WarnsOnlyWhenHebrewCannotBeReadOrShown) {
    const struct {
        bool codePage, font;
        int lines; // 0: no message
        const char* mentions;
    } cases[] = {
        {true, true, 0, ""},
        {false, true, 2, "windows-1255"},
        {true, false, 2, "font"},
        {false, false, 3, "Hebrew texts cannot be handled"},
    };
    for (const auto& c : cases) {
        sink->messages.clear();
        Check_System_Locale(HebrewSupport{c.codePage, c.font});
        // However many things are lacking, there is one message: with both missing it has three
        // lines, not two messages.
        ASSERT_EQ(sink->messages.size(), c.lines ? 1 : 0) << c.codePage << c.font;
        if (c.lines) {
            EXPECT_EQ(sink->messages[0].split("\r\n").size(), c.lines);
            EXPECT_TRUE(sink->messages[0].contains(c.mentions)) << sink->messages[0].toStdString();
        }
    }
}

// Only the code page is asserted, since fonts differ from machine to machine.
TEST_F(SystemLocaleTest, ThisMachineReadsWindows1255WhateverItsLanguage) {
    EXPECT_TRUE(Machine_Hebrew_Support().codePage);
}

} // namespace login_checks_test
