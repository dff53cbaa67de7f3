// The table definitions against the list of every table and column the system reads or writes
// (core/tests/data/expected_columns.txt). Code that names a column the definitions lack would
// fail at run time on some plant; this catches it at build time instead.

#include "core/db/schema_def.h"
#include "testsupport/test_env.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

namespace schema_catalogue_test {

class SchemaCatalogue : public TestEnv {
protected:
    // TABLE -> columns, in the order of the list, both upper-cased.
    static QMap<QString, QStringList> expectedColumns();
};

QMap<QString, QStringList> SchemaCatalogue::expectedColumns() {
    QMap<QString, QStringList> out;
    QFile f(sourceDir() + QStringLiteral("/core/tests/data/expected_columns.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        if (parts.size() == 2)
            out[parts[0].toUpper()].append(parts[1].toUpper());
    }
    return out;
}

QString join(const QStringList& l) {
    return l.join(QStringLiteral(", "));
}

const ColumnDef* column(const QString& table, const QString& col) {
    const TableDef* t = Find_Table_Def(table);
    return t ? t->column(col) : nullptr;
}

TEST_F(SchemaCatalogue, ListedTablesAndColumnsAllExist) {
    const auto expected = expectedColumns();
    ASSERT_GT(expected.size(), 0) << "expected_columns.txt not found or empty";
    QStringList missingTables, missingColumns;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const TableDef* t = Find_Table_Def(it.key());
        if (!t) {
            missingTables << it.key();
            continue;
        }
        for (const QString& c : it.value())
            if (!t->column(c))
                missingColumns << it.key() + u'.' + c;
    }
    EXPECT_TRUE(missingTables.isEmpty()) << "tables missing: " << join(missingTables).toStdString();
    EXPECT_TRUE(missingColumns.isEmpty()) << "columns missing: " << join(missingColumns).toStdString();
}

TEST_F(SchemaCatalogue, EveryDefinedTableIsListed) {
    // A table added to the definitions without its columns in the list escapes the check above.
    const auto expected = expectedColumns();
    QStringList unlisted;
    for (const TableDef& t : All_Table_Defs())
        if (!expected.contains(t.name.toUpper()))
            unlisted << t.name;
    EXPECT_TRUE(unlisted.isEmpty()) << "tables not in expected_columns.txt: " << join(unlisted).toStdString();
}

TEST_F(SchemaCatalogue, EachFileParsesAndNoNameIsDefinedTwice) {
    // Parse every shipped definition file on its own, so a fault names its file, and check that no
    // table is defined in two files and no column twice in one table.
    QHash<QString, QString> tableFile;
    QStringList faults;
    int files = 0;
    QDirIterator it(QStringLiteral(":/"), QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QStringLiteral(".tbl")))
            continue;
        ++files;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        std::vector<TableDef> defs;
        try {
            defs = Parse_Table_Defs(QString::fromUtf8(f.readAll()), path);
        } catch (const std::exception& e) {
            faults << QString::fromUtf8(e.what());
            continue;
        }
        for (const TableDef& t : defs) {
            const QString name = t.name.toUpper();
            if (tableFile.contains(name))
                faults << name + QStringLiteral(" in ") + path + QStringLiteral(" and ") + tableFile[name];
            tableFile[name] = path;
            QSet<QString> cols;
            for (const ColumnDef& c : t.columns) {
                if (cols.contains(c.name.toUpper()))
                    faults << name + u'.' + c.name + QStringLiteral(" twice");
                cols.insert(c.name.toUpper());
            }
            for (const QString& k : t.primaryKey)
                if (!t.column(k))
                    faults << name + QStringLiteral(" key column ") + k + QStringLiteral(" undefined");
        }
    }
    EXPECT_GT(files, 10) << "the definition files are not embedded";
    EXPECT_TRUE(faults.isEmpty()) << join(faults).toStdString();
    EXPECT_EQ(static_cast<size_t>(tableFile.size()), All_Table_Defs().size());
}

TEST_F(SchemaCatalogue, DocumentKeysAreTheCompositeKeysOfTheirDocuments) {
    // Numbers come from the counters and are unique only within their branch, plant or type, so the
    // key must hold the whole composite; a key on the number alone would refuse a second plant's docket.
    const struct {
        const char* table;
        QStringList key;
    } cases[] = {
        {"XQ_SHIP_DOCK", {"SHD_PLANT", "SHD_NUMBER"}},
        {"XQ_SHD_TEMP", {"SDT_DISPATCHER", "SDT_DATE"}},
        {"XQ_ORDERS", {"COR_PLANT", "COR_NUMBER"}},
        {"XQ_ACTIVE_ORDER", {"ACO_PLANT", "ACO_NUMBER"}},
        {"XQ_INVOICES", {"INV_TYPE", "INV_BRANCH_NO", "INVOICE_NO"}},
        {"XQ_INVOICES_LINES", {"INVL_TYPE", "INVL_BRANCH", "INVL_INVOICE_NO", "INVL_LINE_NO"}},
        {"XQ_RECEIPTS", {"RCT_TYPE", "RCT_BRANCH_NO", "RCT_NO"}},
        {"XQ_COUNTERS", {"BRANCH", "COUNTER_TYPE"}},
        {"XQVALUES", {"TABLEID", "LINEID"}},
        {"XQKNFLDDEF", {"KINDID", "FIELDID"}},
        {"XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER"}},
        {"XQ_TRC_WORK_PLAN", {"TWP_TRUCK_ID", "TWP_SERIAL"}},
        {"XQ_SHD_ADDITION", {"SDA_PLANT", "SDA_NUMBER", "SDA_TYPE", "SDA_CODE"}},
        {"XQ_STOCK_TRAN", {"STTR_TYPE", "STTR_PLANT_NO", "STTR_TRANSACTION_NO", "STTR_LINE_NO"}},
        {"XQ_ORDER_TIMING", {"ID"}},
    };
    for (const auto& c : cases) {
        const TableDef* t = Find_Table_Def(QString::fromLatin1(c.table));
        ASSERT_NE(t, nullptr) << c.table;
        QStringList key;
        for (const QString& k : t->primaryKey)
            key << k.toUpper();
        EXPECT_EQ(key, c.key) << c.table;
    }
}

TEST_F(SchemaCatalogue, ColumnsWhoseTypeCarriesMeaning) {
    const struct {
        const char* table;
        const char* column;
        ColType type;
    } cases[] = {
        // Integer keys named like dates: a date type would turn request numbers into days.
        {"XQ_SHD_TEMP", "SDT_DATE", ColType::Int},
        {"XQ_SHDT_ADDITION", "SDAT_DATETIME", ColType::Int},
        {"XQ_TEMP_MIX_COMP", "MCT_DATETIME", ColType::Int},
        {"XQ_TRC_WORK_PLAN", "TWP_SERIAL", ColType::Int},
        // Day numbers, catalogued as dates.
        {"XQ_SHIP_DOCK", "SHD_DATE", ColType::DateTime},
        {"XQ_SHIP_DOCK", "SHD_ARRIVE", ColType::DateTime},
        {"XQ_ORDERS", "COR_REQ_DATE", ColType::DateTime},
        {"XQ_INVOICES", "INVOICE_DUE_DATE", ColType::DateTime},
        // Docket money in hundredths; invoice and receipt money in reals.
        {"XQ_SHIP_DOCK", "SHD_ITEM_PRICE", ColType::BigInt},
        {"XQ_SHIP_DOCK", "SHD_TRANS_PRICE", ColType::BigInt},
        {"XQ_SHD_ADDITION", "SDA_AMMOUNT", ColType::BigInt},
        {"XQ_INVOICES", "INVOICE_TOTAL", ColType::Real},
        {"XQ_RECEIPTS", "RCT_AMOUNT", ColType::Real},
        {"XQ_SUP_CUS", "DEBIT_SHIPING_DOCUMENTS", ColType::Real},
        // Quantities are fractional.
        {"XQ_SHIP_DOCK", "SHD_QNT", ColType::Real},
        {"XQ_ORDERS", "COR_QNT", ColType::Real},
        // "T"/"F" flags.
        {"XQ_SHIP_DOCK", "SHD_TRANSPORT", ColType::Flag},
        {"XQ_INVOICES", "INV_CUS_WALKIN", ColType::Flag},
        // The one generated key.
        {"XQ_ORDER_TIMING", "ID", ColType::Serial},
    };
    for (const auto& c : cases) {
        const ColumnDef* col = column(QString::fromLatin1(c.table), QString::fromLatin1(c.column));
        ASSERT_NE(col, nullptr) << c.table << "." << c.column;
        EXPECT_EQ(static_cast<int>(col->type), static_cast<int>(c.type)) << c.table << "." << c.column;
    }

    int serials = 0;
    for (const TableDef& t : All_Table_Defs())
        for (const ColumnDef& c : t.columns)
            if (c.type == ColType::Serial)
                ++serials;
    EXPECT_EQ(serials, 1) << "only XQ_ORDER_TIMING.ID is a generated key";
}

TEST_F(SchemaCatalogue, SecretsAndMarkedTextsCompareWithCase) {
    const struct {
        const char* table;
        const char* column;
        int minLength;
    } cases[] = {
        {"XQUSERS", "USERPASS", 255}, // an Argon2id hash string is about 100 characters and may grow
        {"XQUSERS", "TOTP_SECRET_B32", 32},
        {"XQ_CUST_COMPLAINTS", "CMP_ACTIVE", 1},
        {"XQDATABASES", "DB_INI_FILE", 1},
    };
    for (const auto& c : cases) {
        const ColumnDef* col = column(QString::fromLatin1(c.table), QString::fromLatin1(c.column));
        ASSERT_NE(col, nullptr) << c.table << "." << c.column;
        EXPECT_TRUE(col->caseSensitive) << c.table << "." << c.column;
        EXPECT_GE(col->length, c.minLength) << c.table << "." << c.column;
    }
    // Login names compare without case, as they always did.
    const ColumnDef* login = column(QStringLiteral("XQUSERS"), QStringLiteral("IDENTIFICATION"));
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(login->caseSensitive);
}

} // namespace schema_catalogue_test
