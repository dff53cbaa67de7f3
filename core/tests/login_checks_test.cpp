// The login form's two start-up warnings: the database log size and the system language.

#include "core/access/login_checks.h"
#include "core/db/sql_db_texts.h"
#include "core/db/sql_text.h"
#include "testsupport/db_test.h"

#include <QFile>

namespace {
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
} // namespace

TEST_P(DbLogSizeTest, WarnsAboveFourGigabytes) {
    // A sparse file stands for a large write-ahead log without filling the disk.
    const QString bigLog = path(QStringLiteral("big.wal"));
    {
        QFile f(bigLog);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(4097LL * 1024 * 1024));
    }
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
        const int linesBefore = errorLog().count(QStringLiteral("must be cleaned"));
        Check_Db_Log_Size();
        if (!c.warnedSize) {
            EXPECT_TRUE(sink->messages.isEmpty()) << c.text.toStdString();
            continue;
        }
        ASSERT_EQ(sink->messages.size(), 1) << c.text.toStdString();
        const QStringList lines = sink->messages.at(0).split(QStringLiteral("\r\n"));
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
    EXPECT_FALSE(Sql_Trn(QStringLiteral("DB_LOG_SIZE"), {}).isEmpty());
    exec(QStringLiteral("INSERT INTO XQ_MENUS (MNU_ID) VALUES (901)"));
    Check_Db_Log_Size();
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join(QLatin1Char('|')).toStdString();
}

SOVRANE_DB_TEST(DbLogSizeTest);

namespace {
class SystemLocaleTest : public TestEnv {};
} // namespace

TEST_F(SystemLocaleTest, WarnsUnlessTheLanguageIsHebrew) {
    const struct {
        QLocale locale;
        bool warns;
    } cases[] = {{QLocale(QLocale::Hebrew, QLocale::Israel), false},
                 {QLocale(QLocale::Hebrew), false},
                 {QLocale(QLocale::English, QLocale::UnitedStates), true},
                 {QLocale(QLocale::Arabic, QLocale::Israel), true},
                 {QLocale::c(), true}};
    for (const auto& c : cases) {
        sink->messages.clear();
        Check_System_Locale(c.locale);
        ASSERT_EQ(sink->messages.size(), c.warns ? 1 : 0) << c.locale.name().toStdString();
        if (c.warns) {
            const QStringList lines = sink->messages.at(0).split(QStringLiteral("\r\n"));
            ASSERT_EQ(lines.size(), 9);
            EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral(u"שפת המערכת")));
            EXPECT_TRUE(lines.at(1).isEmpty());
            EXPECT_EQ(lines.at(8), QStringLiteral(u"במידת הצורך, פנה לתמיכה הטכנית."));
        }
    }
}
