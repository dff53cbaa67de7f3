// Statements kept prepared on the server: run again and again with other values, they must write and
// read exactly what the same statement run unprepared does, and a failure or a rollback must not leave
// the kept statement unusable.

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/db/kept_statements.h"
#include "core/db/row_inserter.h"
#include "core/db/statement_cache.h"
#include "testsupport/db_test.h"

namespace kept_statements_test {

class KeptStatements : public DbTest {
protected:
    // Statements prepared on the server by this connection (none on SQLite, which keeps its own).
    int preparedOnServer() {
        return isPg() ? scalar("select count(*) from pg_prepared_statements").toInt() : 0;
    }
    // One row as the columns the cases write read it back.
    QVariantList row(int code) {
        auto q = Open_Kept_Sql(QStringLiteral("select NAME, MAXIMUM_CREDIT, NUMBER_OF_COPIES, CUSTOMER from "
                                              "XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = :C"),
                               {{"C", code}});
        if (q->Eof())
            return {};
        return {q->Fields(0).Value(), q->Fields(1).Value(), q->Fields(2).Value(), q->Fields(3).Value()};
    }
};
SOVRANE_DB_TEST(KeptStatements);

const QString kInsert = QStringLiteral(
    "insert into XQ_SUP_CUS (SUPPLIER_CUSTOMER_CODE, NAME, MAXIMUM_CREDIT, NUMBER_OF_COPIES, CUSTOMER) "
    "values (:C, :N, :M, :K, :F)");

struct Values {
    const char* what;
    QVariant name, credit, copies, flag;
};

const Values kValues[] = {
    {"plain values", QString("Beton Nord"), 1500.5, 3, QString("T")},
    {"an apostrophe and a question mark", QString("O'Hara? -- /* x */"), 0.1, 0, QString("F")},
    {"negative numbers", QString("Minus"), -2.75, -4, QString("T")},
    {"nulls", QVariant(), QVariant(), QVariant(), QVariant()},
    {"an empty text and a whole credit", QString(""), 46086.0, 1, QString("F")},
    {"a long fraction and a large count", QString("Frac"), 46086.421234567891, 2000000000, QString("T")},
    {"a dollar text", QString("$1 $$ $2"), 1e-9, 7, QString("F")},
};

// Each case written by the kept statement, run again and again, reads back as the unprepared statement
// writes it; on PostgreSQL the one text is prepared once.
TEST_P(KeptStatements, RunAgainWithOtherValuesWritesWhatAnUnpreparedStatementWrites) {
    const int before = preparedOnServer();
    int code = 0;
    for (const Values& v : kValues) {
        SCOPED_TRACE(v.what);
        const SqlParams kept{{"C", ++code}, {"N", v.name}, {"M", v.credit}, {"K", v.copies}, {"F", v.flag}};
        EXPECT_EQ(Exec_Kept_Sql(kInsert, kept), 1);
        const int plainCode = code + 1000;
        Exec_Sql(kInsert, {{"C", plainCode}, {"N", v.name}, {"M", v.credit}, {"K", v.copies}, {"F", v.flag}});
        const QVariantList keptRow = row(code), plainRow = row(plainCode);
        ASSERT_EQ(keptRow.size(), 4);
        EXPECT_EQ(keptRow, plainRow);
        EXPECT_EQ(keptRow[0].toString(), v.name.toString());
        EXPECT_EQ(keptRow[0].isNull(), v.name.isNull());
        EXPECT_DOUBLE_EQ(keptRow[1].toDouble(), v.credit.toDouble());
    }
    // The insert and the read: two texts, however many runs.
    EXPECT_EQ(preparedOnServer() - before, isPg() ? 2 : 0);
}

// A statement run again keeps a mark's binding only where the new value binds the same: a value that
// compares equal to the last one but binds otherwise (an empty text after a null one) stores what a
// statement run for the first time stores, kept or not.
TEST_P(KeptStatements, ARunAgainStoresWhatAFirstRunStoresWhereTheLastValueComparesEqual) {
    const QVariant steps[] = {QString(""),   QString(),     QString(""),   QVariant(),
                              QString("Ab"), QString("Ab"), QString("AB"), QString()};
    int code = 0;
    for (const bool kept : {true, false}) {
        for (const QVariant& name : steps) {
            ++code;
            SCOPED_TRACE(QStringLiteral("%1 %2, %3")
                             .arg(name.typeName() ? name.typeName() : "no value", name.toString(),
                                  kept ? "kept" : "not kept")
                             .toStdString());
            const SqlParams values{{"C", code}, {"N", name}, {"M", 1.0}, {"K", 1}, {"F", QString("T")}};
            EXPECT_EQ(kept ? Exec_Kept_Sql(kInsert, values) : Exec_Sql(kInsert, values), 1);
            // The same insert as a text of its own, run this once.
            Exec_Sql(kInsert + QStringLiteral(" /* %1 */").arg(code),
                     {{"C", code + 1000}, {"N", name}, {"M", 1.0}, {"K", 1}, {"F", QString("T")}});
            const QVariant stored = row(code).value(0), first = row(code + 1000).value(0);
            EXPECT_EQ(stored.isNull(), first.isNull());
            EXPECT_EQ(stored.toString(), first.toString());
        }
    }
}

// Marks are numbered only outside quotes and comments: a question mark in a literal or a comment
// stays text.
TEST_P(KeptStatements, AQuestionMarkInALiteralIsNoParameter) {
    for (int code : {1, 2}) {
        Exec_Kept_Sql(
            QStringLiteral("insert into XQ_SUP_CUS (SUPPLIER_CUSTOMER_CODE, NAME, NUMBER_OF_COPIES) "
                           "values (:C, 'it''s who? -- no comment', /* why? */ :K)"),
            {{"C", code}, {"K", code * 10}});
        EXPECT_EQ(row(code).value(0).toString(), QStringLiteral("it's who? -- no comment"));
        EXPECT_EQ(row(code).value(2).toInt(), code * 10);
    }
}

// A kept statement whose run failed (a duplicate key) or whose transaction rolled back runs again
// afterwards, inside and outside a transaction, without being prepared anew.
TEST_P(KeptStatements, AFailedRunAndARollbackLeaveTheStatementUsable) {
    const SqlParams first{{"C", 1}, {"N", QString("One")}, {"M", 1}, {"K", 1}, {"F", QString("T")}};
    Exec_Kept_Sql(kInsert, first);
    const int prepared = preparedOnServer();
    EXPECT_THROW(Exec_Kept_Sql(kInsert, first), DbError);
    {
        DbTransaction tx;
        Exec_Kept_Sql(kInsert, {{"C", 2}, {"N", QString("Two")}, {"M", 2}, {"K", 2}, {"F", QString("F")}});
    } // rolled back
    EXPECT_TRUE(row(2).isEmpty());
    {
        DbTransaction tx;
        Exec_Kept_Sql(kInsert, {{"C", 3}, {"N", QString("Three")}, {"M", 3}, {"K", 3}, {"F", QString("F")}});
        tx.commit();
    }
    EXPECT_EQ(row(3).value(0).toString(), QStringLiteral("Three"));
    EXPECT_EQ(preparedOnServer(), prepared + (isPg() ? 1 : 0)); // the read of row() only
}

// A kept read without values (a whole small table read at every load) is kept too: run again it reads
// the rows as they are now, as the unprepared statement does, and the server prepares it once.
TEST_P(KeptStatements, AReadWithoutValuesIsKeptAndReadsTheRowsAsTheyAre) {
    const QString names = QStringLiteral("select SUPPLIER_CUSTOMER_CODE, NAME from XQ_SUP_CUS order by "
                                         "SUPPLIER_CUSTOMER_CODE");
    const auto read = [&] {
        QStringList rows;
        for (auto q = Open_Kept_Sql(names); !q->Eof(); q->Next())
            rows << q->Fields(0).AsString() + QLatin1Char('=') + q->Fields(1).AsString();
        return rows;
    };
    const auto unkept = [&] {
        QStringList rows;
        for (auto q = Open_Sql(names); !q->Eof(); q->Next())
            rows << q->Fields(0).AsString() + QLatin1Char('=') + q->Fields(1).AsString();
        return rows;
    };
    EXPECT_EQ(read(), QStringList());
    const int prepared = preparedOnServer();
    Exec_Sql(QStringLiteral("insert into XQ_SUP_CUS (SUPPLIER_CUSTOMER_CODE, NAME) values (2, 'Two')"));
    EXPECT_EQ(read(), QStringList{QStringLiteral("2=Two")});
    {
        DbTransaction tx;
        Exec_Sql(QStringLiteral("insert into XQ_SUP_CUS (SUPPLIER_CUSTOMER_CODE, NAME) values (1, 'One')"));
        EXPECT_EQ(read(), (QStringList{QStringLiteral("1=One"), QStringLiteral("2=Two")}));
    } // rolled back
    EXPECT_EQ(read(), unkept());
    EXPECT_EQ(read(), QStringList{QStringLiteral("2=Two")});
    EXPECT_EQ(preparedOnServer(), prepared);
}

// Many texts kept on one connection: the least recently used are given up on the server, and a text
// given up is prepared again when it runs again.
TEST_P(KeptStatements, ManyTextsStayWithinTheConnectionsBound) {
    auto insertWithName = [](int code) {
        Exec_Kept_Sql(
            QStringLiteral("insert into XQ_SUP_CUS (SUPPLIER_CUSTOMER_CODE, NAME) values (:C, 'T%1')")
                .arg(code),
            {{"C", code}});
    };
    for (int code = 1; code <= Dialect::kKeptStatementsPerConnection + 40; ++code)
        insertWithName(code);
    EXPECT_LE(preparedOnServer(), Dialect::kKeptStatementsPerConnection);
    exec("delete from XQ_SUP_CUS");
    insertWithName(1);
    EXPECT_EQ(row(1).value(0).toString(), QStringLiteral("T1"));
    EXPECT_LE(preparedOnServer(), Dialect::kKeptStatementsPerConnection);
}

// The row inserter keeping its statements writes the rows the unkept one writes, one or many at once.
TEST_P(KeptStatements, TheRowInserterKeptWritesAsUnkept) {
    const QStringList columns{"SUPPLIER_CUSTOMER_CODE", "NAME", "MAXIMUM_CREDIT", "NUMBER_OF_COPIES",
                              "CUSTOMER"};
    for (const bool kept : {false, true}) {
        const int base = kept ? 1000 : 0;
        Sql_Row_Inserter one("XQ_SUP_CUS", columns, kept);
        QList<QVariantList> many;
        int code = base;
        for (const Values& v : kValues) {
            one.insert({++code, v.name, v.credit, v.copies, v.flag});
            many << QVariantList{code + 100, v.name, v.credit, v.copies, v.flag};
        }
        Sql_Row_Inserter("XQ_SUP_CUS", columns, kept).insertRows(many);
    }
    for (int code = 1; code <= int(std::size(kValues)); ++code) {
        SCOPED_TRACE(kValues[code - 1].what);
        EXPECT_EQ(row(code + 1000), row(code));
        EXPECT_EQ(row(code + 1100), row(code + 100));
        EXPECT_EQ(row(code + 100), row(code));
    }
}

// A forward read hands over each row with the values Open keeps, and a kept statement run inside it,
// even its own text with other values or more texts than the connection keeps, leaves the pass reading
// on where it was.
TEST_P(KeptStatements, AForwardReadReadsWhatOpenReadsWhateverRunsInsideIt) {
    for (int i = 0; i < int(std::size(kValues)); ++i)
        Exec_Sql(kInsert, {{"C", i + 1},
                           {"N", kValues[i].name},
                           {"M", kValues[i].credit},
                           {"K", kValues[i].copies},
                           {"F", kValues[i].flag}});
    const QString read =
        QStringLiteral("select SUPPLIER_CUSTOMER_CODE, NAME, MAXIMUM_CREDIT, NUMBER_OF_COPIES, "
                       "CUSTOMER from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE >= :C order by 1");
    auto kept = [&](int from) {
        auto q = std::make_unique<TQZRZQQuery>();
        q->setDatabaseNumber(0);
        q->setSqlText(read);
        Keep_On_Server(*q);
        q->ParamByName(QStringLiteral("C")).setValue(from);
        return q;
    };
    using Row = std::tuple<qint64, QString, double, qint64, bool, bool>;
    auto rowOf = [](TQZRZQQuery& q) {
        return Row{q.Fields(0).AsInteger(), q.Fields(1).AsString(),  q.Fields(2).AsFloat(),
                   q.Fields(3).AsInteger(), q.Fields(4).AsBoolean(), q.Fields(2).IsNull()};
    };
    std::vector<Row> opened;
    {
        auto q = kept(1);
        for (q->Open(); !q->Eof(); q->Next())
            opened.push_back(rowOf(*q));
    }
    ASSERT_EQ(opened.size(), std::size(kValues));

    const struct Case {
        const char* what;
        std::function<void(int)> inside; // run at each row
    } cases[] = {
        {"nothing", [](int) {}},
        {"its own text with another value",
         [&](int row) {
             auto inner = kept(row + 1);
             int n = 0;
             for (inner->Open(); !inner->Eof(); inner->Next())
                 ++n;
             EXPECT_EQ(n, int(std::size(kValues)) - row);
         }},
        {"more texts than the connection keeps",
         [](int row) {
             for (int k = 0; k < Dialect::kKeptStatementsPerConnection + 5; ++k)
                 Open_Kept_Sql(
                     QStringLiteral("select %1 as K from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = :C")
                         .arg(k),
                     {{"C", row}});
         }},
        {"a write",
         [](int row) {
             Exec_Kept_Sql(
                 QStringLiteral("update XQ_SUP_CUS set CUSTOMER_TYPE = :F where SUPPLIER_CUSTOMER_CODE = 0"),
                 {{"F", row}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto q = kept(1);
        std::vector<Row> forward;
        int nameField = -1;
        q->OpenEach([&](TQZRZQQuery& row) {
            if (nameField < 0)
                nameField = row.FieldByName(QStringLiteral("NAME")).index();
            EXPECT_FALSE(row.Eof());
            forward.push_back(rowOf(row));
            c.inside(int(forward.size()));
        });
        EXPECT_EQ(nameField, 1);
        EXPECT_EQ(forward, opened);
        // Open and empty afterwards: no row is kept.
        EXPECT_TRUE(q->Active());
        EXPECT_TRUE(q->Eof());
        EXPECT_EQ(q->RecordCount(), 0);
        EXPECT_TRUE(q->Fields(1).Value().isNull());
    }
}

// A failing forward read throws and leaves the dataset closed; one with looked-up or calculated fields
// is refused, as the pass fills none of them.
TEST_P(KeptStatements, AForwardReadThatCannotRunThrows) {
    TQZRZQQuery bad;
    bad.setDatabaseNumber(0);
    bad.setSqlText(QStringLiteral("select NO_SUCH_COLUMN from XQ_SUP_CUS"));
    int rows = 0;
    EXPECT_THROW(bad.OpenEach([&](TQZRZQQuery&) { ++rows; }), DbError);
    EXPECT_EQ(rows, 0);
    EXPECT_FALSE(bad.Active());

    TQZRZQQuery calculated;
    calculated.setDatabaseNumber(0);
    calculated.setSqlText(QStringLiteral("select SUPPLIER_CUSTOMER_CODE from XQ_SUP_CUS"));
    calculated.addCalcField(QStringLiteral("SHOWN"), FieldType::String);
    EXPECT_THROW(calculated.OpenEach([](TQZRZQQuery&) {}), DbError);
}

} // namespace kept_statements_test
