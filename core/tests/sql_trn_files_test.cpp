// The shipped SQL translation files: one per database kind, with the same names in each.

#include "core/db/sql_text.h"

#include "testsupport/qt_print.h"
#include "testsupport/test_env.h"

#include <QDir>
#include <QFile>
#include <QSet>

class ShippedSqlTrnFiles : public TestEnv {
protected:
    static QString shippedDir() { return sourceDir() + QStringLiteral("/data/sql"); }

    // Reports an unreadable file with ADD_FAILURE because a fatal ASSERT cannot be used in a
    // function that returns a value; the caller then goes on with an empty list.
    static QList<SqlTrnEntry> shipped(const QString& file) {
        QFile f(shippedDir() + QLatin1Char('/') + file);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            ADD_FAILURE() << "cannot read " << file.toStdString();
            return {};
        }
        return Parse_Sql_Trn_Text(QString::fromUtf8(f.readAll()));
    }
};

TEST_F(ShippedSqlTrnFiles, EveryKindHasTheSameNamedTexts) {
    const QStringList files =
        QDir(shippedDir()).entryList({QStringLiteral("*.trn")}, QDir::Files, QDir::Name);
    // The listing is sorted by name, so the order here matters, and a file for another kind must
    // be added to this list.
    ASSERT_EQ(files, QStringList({QStringLiteral("pgsql.trn"), QStringLiteral("sqlite.trn")}));
    QSet<QString> firstNames;
    for (const QString& file : files) {
        QSet<QString> names;
        for (const SqlTrnEntry& e : shipped(file)) {
            EXPECT_FALSE(e.name.isEmpty())
                << file.toStdString() << ": a text without a name: " << e.text.toStdString();
            // Lookup ignores case and keeps the first of two equal names, so a second one could
            // never be found.
            EXPECT_FALSE(names.contains(e.name.toUpper()))
                << file.toStdString() << ": " << e.name.toStdString();
            EXPECT_FALSE(e.text.trimmed().isEmpty()) << file.toStdString() << ": " << e.name.toStdString();
            names.insert(e.name.toUpper());
        }
        EXPECT_TRUE(names.contains(QStringLiteral("DATE"))) << file.toStdString();
        EXPECT_TRUE(names.contains(QStringLiteral("INSTR"))) << file.toStdString();
        // The first file sets the reference; comparing whole sets catches both a missing and an
        // extra name.
        if (firstNames.isEmpty())
            firstNames = names;
        else
            EXPECT_EQ(names, firstNames) << file.toStdString();
    }
}

TEST_F(ShippedSqlTrnFiles, DateEntryWritesTheDayNumberThatReadsBack) {
    const DateTime dates[] = {DateTime::encode(2025, 1, 1), DateTime::encode(2024, 2, 29, 23, 59, 59, 136),
                              DateTime::encode(2024, 3, 5, 7, 8, 9, 1), DateTime(45658.99999)};
    for (const QString& file : {QStringLiteral("sqlite.trn"), QStringLiteral("pgsql.trn")}) {
        QHash<QString, TSQL_Obj*> list;
        Fill_Sql_Trn_List(list, shipped(file));
        const QString entry = Find_Sql_Trn(list, QStringLiteral("date"));
        for (const DateTime d : dates) {
            const QString text = Format_Sql_Date(entry, d);
            bool ok = false;
            // Compared exactly, without tolerance: the text must carry enough digits to give back
            // the same double, once rounded to the millisecond.
            EXPECT_EQ(text.toDouble(&ok), d.roundedToMSec().days())
                << file.toStdString() << " " << text.toStdString();
            EXPECT_TRUE(ok) << text.toStdString();
        }
        // The hash holds raw pointers, which its own destructor would not delete.
        Clear_Sql_Trn_List(list);
    }
}
