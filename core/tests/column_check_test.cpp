// What a save writes into a catalogued column: a number typed as text, a text that does not fit, a NUL.
// Both kinds must refuse the same way before the write, naming the field, on the dataset's own save and
// on the row helpers the domain routines use.

#include "core/db/column_check.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/row_inserter.h"
#include "testsupport/db_test.h"

#include <cmath>
#include <functional>
#include <limits>

namespace column_check_test {

class ColumnCheck : public DbTest {
protected:
    int count() { return scalar("select count(*) from XQ_SUP_CUS").toInt(); }
};
SOVRANE_DB_TEST(ColumnCheck);

struct Case {
    const char* what;
    const char* column;
    QVariant value;
    const char* refusal; // how the message starts; empty: written
    QVariant stored;     // what reads back when written
};

const Case kCases[] = {
    // A column that takes any number names no range (its bounds run to 309 digits).
    {"letters as a credit limit",
     "MAXIMUM_CREDIT",
     QString("abc"),
     "MAXIMUM_CREDIT must be a number, not \"abc\"",
     {}},
    {"a credit limit with a comma", "MAXIMUM_CREDIT", QString("1500,5"), "", 1500.5},
    {"NaN as a credit limit", "MAXIMUM_CREDIT", std::nan(""), "MAXIMUM_CREDIT must be a number", {}},
    {"infinity as a credit limit",
     "MAXIMUM_CREDIT",
     QString("inf"),
     "MAXIMUM_CREDIT must be a number, not \"inf\"",
     {}},
    {"letters as a count", "NUMBER_OF_COPIES", QString("x2"), "NUMBER_OF_COPIES must be a whole number", {}},
    {"20 digits as a count",
     "NUMBER_OF_COPIES",
     QString("12345678901234567890"),
     "NUMBER_OF_COPIES must be a whole number",
     {}},
    {"a count beyond its column",
     "NUMBER_OF_COPIES",
     qint64(1) << 40,
     "NUMBER_OF_COPIES must be a whole number",
     {}},
    {"a count typed as text", "NUMBER_OF_COPIES", QString(" 3 "), "", 3},
    {"a blank count", "NUMBER_OF_COPIES", QString(" "), "", {}},
    {"a name longer than its column",
     "NAME",
     QString(81, QChar('N')),
     "NAME holds at most 80 characters",
     {}},
    {"a name as long as its column", "NAME", QString(80, QChar('N')), "", QString(80, QChar('N'))},
    {"a NUL in a name", "NAME", QString("Ab") + QChar(0) + "c", "NAME cannot hold a NUL", {}},
    {"a flag of two letters", "CUSTOMER", QString("TF"), "CUSTOMER holds at most 1 characters", {}},
};

void expectOutcome(const Case& c, const std::function<void()>& write) {
    if (QString(c.refusal).isEmpty()) {
        EXPECT_NO_THROW(write()) << c.what;
        return;
    }
    try {
        write();
        ADD_FAILURE() << c.what << ": written";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().startsWith(c.refusal)) << c.what << ": " << e.text().toStdString();
    }
}

TEST_P(ColumnCheck, TheDatasetsSaveRefusesValuesThatDoNotFitTheirColumn) {
    int code = 0;
    for (const Case& c : kCases) {
        ++code;
        TQZRZQQuery q;
        q.setDatabaseNumber(0);
        q.setSqlText("select * from XQ_SUP_CUS");
        q.Open();
        q.Insert();
        q.FieldByName("SUPPLIER_CUSTOMER_CODE").setAsInteger(code);
        q.FieldByName(c.column).setValue(c.value);
        const int before = count();
        expectOutcome(c, [&] { q.Post(); });
        const QVariant stored = scalar(
            QString("select %1 from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %2").arg(c.column).arg(code));
        if (QString(c.refusal).isEmpty()) {
            EXPECT_EQ(count(), before + 1) << c.what;
            EXPECT_EQ(stored.isNull(), c.stored.isNull()) << c.what;
            if (!c.stored.isNull())
                EXPECT_EQ(stored.toString(), c.stored.toString()) << c.what;
        } else {
            EXPECT_EQ(count(), before) << c.what;
        }
        // An edit of a stored row is checked the same way.
        if (!QString(c.refusal).isEmpty()) {
            exec(QString("insert into XQ_SUP_CUS (SUPPLIER_CUSTOMER_CODE, NAME) values (%1, 'Kept')")
                     .arg(code));
            q.Open();
            ASSERT_TRUE(q.Locate("SUPPLIER_CUSTOMER_CODE", {code})) << c.what;
            q.Edit();
            q.FieldByName(c.column).setValue(c.value);
            expectOutcome(c, [&] { q.Post(); });
            EXPECT_EQ(
                scalar(QString("select NAME from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %1").arg(code))
                    .toString(),
                "Kept")
                << c.what;
        }
    }
}

TEST_P(ColumnCheck, TheRowHelpersRefuseValuesThatDoNotFitTheirColumn) {
    int code = 0;
    for (const Case& c : kCases) {
        ++code;
        const int before = count();
        expectOutcome(c, [&] {
            Insert_Sql_Row("XQ_SUP_CUS", {{"SUPPLIER_CUSTOMER_CODE", code}, {c.column, c.value}});
        });
        EXPECT_EQ(count(), before + (QString(c.refusal).isEmpty() ? 1 : 0)) << c.what;
        // The writer of many rows checks each row the same way, its columns named in any case.
        expectOutcome(c, [&] {
            Sql_Row_Inserter("XQ_SUP_CUS", {"supplier_customer_code", c.column})
                .insert({code + 1000, c.value});
        });
        EXPECT_EQ(count(), before + (QString(c.refusal).isEmpty() ? 2 : 0)) << c.what;
        // Many rows at once: a refused value in the last row writes none of them.
        expectOutcome(c, [&] {
            Sql_Row_Inserter("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", c.column})
                .insertRows({{code + 2000, c.stored}, {code + 3000, c.value}});
        });
        EXPECT_EQ(count(), before + (QString(c.refusal).isEmpty() ? 4 : 0)) << c.what;
        exec(QString("delete from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE in (%1, %2)")
                 .arg(code + 2000)
                 .arg(code + 3000));
        exec(QString("delete from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %1").arg(code + 1000));
        exec(QString("delete from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %1").arg(code));
        exec(QString("insert into XQ_SUP_CUS (SUPPLIER_CUSTOMER_CODE, NAME) values (%1, 'Kept')").arg(code));
        expectOutcome(c, [&] {
            Update_Sql_Row("XQ_SUP_CUS", {{c.column, c.value}}, {{"SUPPLIER_CUSTOMER_CODE", code}});
        });
        if (!QString(c.refusal).isEmpty())
            EXPECT_EQ(
                scalar(QString("select NAME from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %1").arg(code))
                    .toString(),
                "Kept")
                << c.what;
    }
}

// One writer used again and again, with batches of other sizes and single rows between them, writes
// every row with its own values: no batch takes the values of an earlier one of the same size.
// What a user typed, checked as the write checks it but named by the field's label; a date column
// (shown formatted) and a column outside the catalogue are left to their own controls.
TEST_P(ColumnCheck, TypedEntriesAreRefusedByTheirLabel) {
    const struct {
        const char *table, *column, *label, *typed, *refusal;
    } cases[] = {
        {"XQ_SUP_CUS", "MAXIMUM_CREDIT", "Credit limit", "abc", "Credit limit must be a number, not \"abc\""},
        {"XQ_SUP_CUS", "NUMBER_OF_COPIES", "Copies", "2.5",
         "Copies must be a whole number from -2147483648 to 2147483647"},
        {"XQ_SUP_CUS", "NAME", "Name", "", ""},
        {"XQ_SUP_CUS", "NUMBER_OF_COPIES", "Copies", "", ""},
        {"XQ_SUP_CUS", "NUMBER_OF_COPIES", "Copies", "3", ""},
        {"XQ_TRUCKS", "TRU_NO", "Number", "1234567890123456",
         "Number holds at most 15 characters (16 given)"},
        {"XQ_SUP_CUS", "OPENING_BALANCE_DATE", "Opening", "17/12/2026", ""},
        {"XQ_SUP_CUS", "NO_SUCH_COLUMN", "Nothing", "abc", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Column_Entry_Error(c.table, c.column, c.label, c.typed), QString(c.refusal))
            << c.column << " " << c.typed;
    EXPECT_EQ(Column_Text_Width("XQ_TRUCKS", "TRU_NO"), 15);
    EXPECT_EQ(Column_Text_Width("XQ_TRUCKS", "TRU_ID"), 0);
}

TEST_P(ColumnCheck, OneWriterWritesBatchesOfAnySizeAgain) {
    exec("delete from XQ_SUP_CUS");
    // Columns named out of the catalogue's order and in another case, as callers may.
    Sql_Row_Inserter insert("XQ_SUP_CUS", {"maximum_credit", "SUPPLIER_CUSTOMER_CODE", "NAME"});
    const int batches[] = {301, 3, 301, 1, 3, 0, 600};
    int next = 1, written = 0;
    for (const int size : batches) {
        SCOPED_TRACE(size);
        QList<QVariantList> rows;
        for (int i = 0; i < size; ++i, ++next)
            rows << QVariantList{next * 0.5, next, QString("Name %1").arg(next)};
        insert.insertRows(rows);
        written += size;
        insert.insert({next * 0.5, next, QString("Name %1").arg(next)});
        ++next;
        ++written;
        EXPECT_EQ(count(), written);
    }
    EXPECT_EQ(scalar("select sum(SUPPLIER_CUSTOMER_CODE) from XQ_SUP_CUS").toLongLong(),
              qint64(written) * (written + 1) / 2);
    EXPECT_EQ(scalar("select count(*) from XQ_SUP_CUS where MAXIMUM_CREDIT * 2 <> SUPPLIER_CUSTOMER_CODE"
                     " or NAME <> 'Name ' || SUPPLIER_CUSTOMER_CODE")
                  .toInt(),
              0);
}

// Rows written together come back as given, however many statements the database needs for them.
TEST_P(ColumnCheck, ManyRowsAtOnceAreWrittenAsGiven) {
    for (const int rows : {1, 3, 300, 301, 1000}) {
        SCOPED_TRACE(rows);
        exec("delete from XQ_SUP_CUS");
        QList<QVariantList> values;
        for (int i = 1; i <= rows; ++i)
            values << QVariantList{i, i % 7 == 0 ? QVariant() : QVariant(QString("Name %1").arg(i)), i * 1.5};
        Sql_Row_Inserter("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "MAXIMUM_CREDIT"})
            .insertRows(values);
        EXPECT_EQ(count(), rows);
        EXPECT_EQ(scalar("select sum(SUPPLIER_CUSTOMER_CODE) from XQ_SUP_CUS").toLongLong(),
                  qint64(rows) * (rows + 1) / 2);
        EXPECT_EQ(scalar("select count(*) from XQ_SUP_CUS where NAME is null").toInt(), rows / 7);
        EXPECT_EQ(scalar(QString("select NAME from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %1").arg(rows))
                      .toString(),
                  rows % 7 == 0 ? QString() : QString("Name %1").arg(rows));
        EXPECT_DOUBLE_EQ(
            scalar(
                QString("select MAXIMUM_CREDIT from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %1").arg(rows))
                .toDouble(),
            rows * 1.5);
    }
}

} // namespace column_check_test
