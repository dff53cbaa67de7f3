// The query as a dataset: navigation, edits written back by key, calculated and lookup fields, the
// grid model and the edit binding.

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/db/first_row.h"
#include "core/db/query_table_model.h"
#include "core/forms/db_edit_binding.h"
#include "core/types/format_settings.h"
#include "testsupport/db_test.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

class DbDatasetTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec("create table T_EDIT (K1 INTEGER NOT NULL, K2 INTEGER NOT NULL, NAME VARCHAR(20), QTY DOUBLE "
             "PRECISION, "
             "PRIMARY KEY (K1, K2))");
        exec("insert into T_EDIT values (1, 1, 'one', 1.5)");
        exec("insert into T_EDIT values (1, 2, 'two', 2.5)");
        exec("insert into T_EDIT values (2, 1, 'three', 3.5)");
        exec("create table T_LOOK (ID INTEGER NOT NULL PRIMARY KEY, TITLE VARCHAR(20))");
        exec("insert into T_LOOK values (1, 'First')");
        exec("insert into T_LOOK values (2, 'Second')");
    }
    // The table as "K1/K2=NAME:QTY" lines, in key order.
    QStringList tableRows() {
        TQZRZQQuery q;
        q.setSqlText("select * from T_EDIT order by K1, K2");
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next())
            out << QStringLiteral("%1/%2=%3:%4")
                       .arg(q.FieldByName("K1").AsInteger())
                       .arg(q.FieldByName("K2").AsInteger())
                       .arg(q.FieldByName("NAME").AsString())
                       .arg(q.FieldByName("QTY").AsFloat());
        return out;
    }
    void openEdit(TQZRZQQuery& q) {
        q.setSqlText("select * from T_EDIT order by K1, K2");
        q.RequestLive = true;
        q.Open();
    }
};
SOVRANE_DB_TEST(DbDatasetTest);

TEST_P(DbDatasetTest, Navigation) {
    TQZRZQQuery q;
    int scrolls = 0;
    q.AfterScroll = [&](TQZRZQQuery&) { ++scrolls; };
    openEdit(q);
    EXPECT_EQ(scrolls, 1);
    EXPECT_TRUE(q.Bof());
    EXPECT_FALSE(q.Eof());
    EXPECT_EQ(q.RecNo(), 1);
    QStringList names;
    for (q.First(); !q.Eof(); q.Next())
        names << q.FieldByName("name").AsString();
    EXPECT_EQ(names, (QStringList{"one", "two", "three"}));
    EXPECT_EQ(q.RecNo(), 3);
    q.Prior();
    EXPECT_EQ(q.FieldByName("NAME").AsString(), "two");
    q.Last();
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.RecNo(), 3);
    EXPECT_TRUE(q.Locate("K1;K2", {1, 2}));
    EXPECT_EQ(q.FieldByName("NAME").AsString(), "two");
    EXPECT_TRUE(q.Locate("NAME", {"THREE"}));
    EXPECT_FALSE(q.Locate("NAME", {"THREE"}, false));
    EXPECT_FALSE(q.Locate("NAME", {"four"}));

    TQZRZQQuery empty;
    empty.setSqlText("select * from T_EDIT where K1 = 99");
    empty.Open();
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.Eof());
    EXPECT_TRUE(empty.Bof());
    EXPECT_EQ(empty.RecNo(), 0);
    EXPECT_TRUE(empty.FieldByName("NAME").IsNull());
}

TEST_P(DbDatasetTest, EditInsertDeleteWriteBackByKey) {
    TQZRZQQuery q;
    openEdit(q);
    EXPECT_EQ(q.updateTable(), "T_EDIT");
    q.Locate("K1;K2", {1, 2});
    q.Edit();
    q.FieldByName("NAME").setAsString("deux  ");
    q.FieldByName("QTY").setAsFloat(7.25);
    q.Post();
    EXPECT_EQ(q.state(), TQZRZQQuery::State::Browse);
    EXPECT_EQ(q.FieldByName("NAME").AsString(), "deux");
    EXPECT_EQ(tableRows(), (QStringList{"1/1=one:1.5", "1/2=deux:7.25", "2/1=three:3.5"}));

    q.Append();
    q.FieldByName("K1").setAsInteger(3);
    q.FieldByName("K2").setAsInteger(1);
    q.FieldByName("NAME").setAsString("four");
    q.Post();
    EXPECT_EQ(q.RecordCount(), 4);
    EXPECT_EQ(q.RecNo(), 4);
    EXPECT_EQ(tableRows(), (QStringList{"1/1=one:1.5", "1/2=deux:7.25", "2/1=three:3.5", "3/1=four:0"}));

    q.Locate("NAME", {"one"});
    q.Delete();
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(q.FieldByName("NAME").AsString(), "deux"); // the next row becomes current
    EXPECT_EQ(tableRows(), (QStringList{"1/2=deux:7.25", "2/1=three:3.5", "3/1=four:0"}));

    q.Edit();
    q.FieldByName("NAME").setAsString("zzz");
    q.Cancel();
    EXPECT_EQ(q.FieldByName("NAME").AsString(), "deux");
    EXPECT_EQ(tableRows(), (QStringList{"1/2=deux:7.25", "2/1=three:3.5", "3/1=four:0"}));
}

TEST_P(DbDatasetTest, RefusedWritesLeaveRowAndTableAsTheyWere) {
    TQZRZQQuery q;
    openEdit(q);
    const QStringList before = tableRows();

    // A duplicate key: the row stays in insert mode, nothing is written.
    q.Insert();
    q.FieldByName("K1").setAsInteger(1);
    q.FieldByName("K2").setAsInteger(1);
    try {
        q.Post();
        ADD_FAILURE();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::DuplicateKey);
    }
    EXPECT_EQ(q.state(), TQZRZQQuery::State::Insert);
    q.Cancel();
    EXPECT_EQ(q.RecordCount(), 3);

    // A before-post check that refuses.
    q.BeforePost = [](TQZRZQQuery& self) {
        if (self.FieldByName("NAME").AsString().isEmpty())
            throw DbError(DbError::Kind::General, "Name is required");
    };
    q.Edit();
    q.FieldByName("NAME").Clear();
    EXPECT_THROW(q.Post(), DbError);
    EXPECT_EQ(q.state(), TQZRZQQuery::State::Edit);
    q.Cancel();
    q.BeforePost = nullptr;

    // The row went away behind the dataset's back.
    exec("delete from T_EDIT where K1 = 1 and K2 = 1");
    q.First();
    q.Edit();
    q.FieldByName("NAME").setAsString("gone");
    EXPECT_THROW(q.Post(), DbError);
    q.Cancel();
    EXPECT_THROW(q.Delete(), DbError);
    EXPECT_EQ(tableRows(), before.mid(1));

    // Writes outside edit mode and to a select of two tables are refused too.
    EXPECT_THROW(q.FieldByName("NAME").setAsString("x"), DbError);
    TQZRZQQuery join;
    join.setSqlText("select * from T_EDIT, T_LOOK where K1 = ID");
    join.Open();
    EXPECT_EQ(join.updateTable(), "");
    join.Edit();
    join.FieldByName("NAME").setAsString("x");
    EXPECT_THROW(join.Post(), DbError);
}

// A lookup finds its fields once per read of either dataset: the lookup dataset read again with its
// columns in another order, or the dataset itself read with the key elsewhere, still gives the titles.
// A few fields are searched in order, more through an index of their names: both must find a field
// without regard to case or surrounding blanks, the first of a repeated name, and a calculated field
// after the data fields; after Close the last open's fields are still known by name.
TEST_P(DbDatasetTest, FieldsAreFoundByNameHoweverManyThereAre) {
    struct Case {
        const char* select;
        int fields; // data fields
        int name;   // where NAME stands: the first of its name
    };
    const Case cases[] = {
        {"select K1, NAME, QTY as name from T_EDIT order by K1, K2", 3, 1},
        {"select K1, K2, QTY, K1 as A, K1 as B, K1 as C, K1 as D, NAME, K1 as E, QTY as Name from T_EDIT "
         "order by K1, K2",
         10, 7},
    };
    for (const Case& c : cases) {
        TQZRZQQuery q;
        q.setSqlText(c.select);
        q.addCalcField("CALC_F", FieldType::String, 10);
        q.Open();
        ASSERT_EQ(q.FieldCount(), c.fields + 1) << c.select;
        EXPECT_EQ(q.fieldIndex("NAME"), c.name) << c.select;
        EXPECT_EQ(q.fieldIndex(" name "), c.name) << c.select;
        EXPECT_EQ(q.FieldByName("Name").AsString(), "one") << c.select;
        EXPECT_EQ(q.fieldIndex("k1"), 0) << c.select;
        EXPECT_EQ(q.fieldIndex("calc_f"), c.fields) << c.select;
        EXPECT_EQ(q.fieldIndex("NOPE"), -1) << c.select;
        EXPECT_THROW(q.FieldByName("NOPE"), DbError) << c.select;
        q.Close();
        EXPECT_EQ(q.fieldIndex("NAME"), -1) << c.select;
        EXPECT_TRUE(q.hasField("name")) << c.select;
        EXPECT_TRUE(q.hasField("Calc_F")) << c.select;
        EXPECT_FALSE(q.hasField("NOPE")) << c.select;
    }
}

TEST_P(DbDatasetTest, ALookupFollowsItsDatasetsReadAgain) {
    auto look = std::make_shared<TQZRZQQuery>();
    look->setSqlText("select ID, TITLE from T_LOOK");
    look->Open();
    TQZRZQQuery q;
    q.setSqlText("select K2, K1 from T_EDIT order by K1, K2");
    q.addLookupField("K1_TITLE", "K1", look, "ID", "TITLE");
    q.Open();
    EXPECT_EQ(q.FieldByName("K1_TITLE").AsString(), "First");
    look->setSqlText("select TITLE, 'x' as OTHER, ID from T_LOOK");
    look->Open();
    EXPECT_EQ(q.FieldByName("K1_TITLE").AsString(), "First");
    q.setSqlText("select K1, NAME, K2 from T_EDIT order by K1, K2");
    q.Open();
    q.Last();
    EXPECT_EQ(q.FieldByName("K1_TITLE").AsString(), "Second");
    look->setSqlText("select ID from T_LOOK");
    look->Open();
    q.Close();
    q.Open();
    EXPECT_TRUE(q.FieldByName("K1_TITLE").IsNull()) << "no result field: no value";
}

TEST_P(DbDatasetTest, CalculatedAndLookupFieldsShowInAGrid) {
    auto look = std::make_shared<TQZRZQQuery>();
    look->setSqlText("select * from T_LOOK");
    look->Open();
    TQZRZQQuery q;
    q.addCalcField("DOUBLE_QTY", FieldType::Float);
    q.addLookupField("K1_TITLE", "K1", look, "ID", "TITLE");
    int calcs = 0;
    q.OnCalcFields = [&](TQZRZQQuery& self) {
        ++calcs;
        self.FieldByName("DOUBLE_QTY").setAsFloat(self.FieldByName("QTY").AsFloat() * 2);
    };
    openEdit(q);
    EXPECT_EQ(q.FieldCount(), 6);
    EXPECT_EQ(q.FieldByName("double_qty").AsFloat(), 3.0);
    EXPECT_EQ(q.FieldByName("K1_TITLE").AsString(), "First");
    q.Last();
    EXPECT_EQ(q.FieldByName("K1_TITLE").AsString(), "Second");
    EXPECT_EQ(q.FieldByName("DOUBLE_QTY").AsFloat(), 7.0);
    const int afterReads = calcs;
    q.First();
    q.FieldByName("DOUBLE_QTY").AsFloat(); // cached per row
    EXPECT_EQ(calcs, afterReads);
    EXPECT_THROW(q.FieldByName("DOUBLE_QTY").setAsFloat(1), DbError);

    QueryTableModel model(&q);
    QTableView view;
    view.setModel(&model);
    view.resize(600, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), "DOUBLE_QTY");
    EXPECT_EQ(model.index(1, 4).data().toDouble(), 5.0);
    EXPECT_EQ(model.index(2, 5).data().toString(), "Second");
    EXPECT_FALSE(model.flags(model.index(0, 4)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);

    // An edit in the grid is written back, and the calculated field follows it.
    EXPECT_TRUE(model.setData(model.index(0, 3), 10.0));
    EXPECT_EQ(model.index(0, 4).data().toDouble(), 20.0);
    EXPECT_EQ(tableRows()[0], "1/1=one:10");
    // A refused one is shown in plain words, never the statement or the driver's text, and changes
    // nothing.
    EXPECT_FALSE(model.setData(model.index(0, 0), 1.0 * 2));    // key 2/1 exists
    EXPECT_FALSE(model.setData(model.index(0, 1), QVariant())); // a key may not be empty
    ASSERT_EQ(sink->messages.size(), 2);
    EXPECT_EQ(sink->messages[0], "The record already exists: its K1, K2 is taken");
    EXPECT_EQ(sink->messages[1], "A required value is missing or not allowed; the details are in the log");
    EXPECT_EQ(tableRows()[0], "1/1=one:10");
}

// A number reads as it was typed, in a grid and in a field's text: never an exponent ("1e+05") nor
// six digits cut from a larger amount ("1.23457e+06").
TEST_P(DbDatasetTest, NumbersShowAsTypedInAGridAndAField) {
    exec("create table T_AMOUNTS (ID INTEGER NOT NULL PRIMARY KEY, AMOUNT DOUBLE PRECISION)");
    const char* typed[] = {"100000", "1234567.5", "2500000", "0.00005", "12.25", "-40000"};
    for (int i = 0; i < int(std::size(typed)); ++i)
        exec(QString("insert into T_AMOUNTS values (%1, %2)").arg(i).arg(typed[i]));
    TQZRZQQuery q;
    q.setSqlText("select ID, AMOUNT from T_AMOUNTS order by ID");
    q.Open();
    QueryTableModel model(&q);
    const QStyledItemDelegate delegate;
    for (int i = 0; i < int(std::size(typed)); ++i) {
        SCOPED_TRACE(typed[i]);
        EXPECT_EQ(delegate.displayText(model.index(i, 1).data(), QLocale::c()), typed[i]);
        EXPECT_EQ(model.index(i, 1).data(Qt::EditRole).toDouble(), QString(typed[i]).toDouble());
        q.setRecNo(i + 1);
        EXPECT_EQ(q.FieldByName("AMOUNT").AsString(), typed[i]);
    }
}

// Day 0 is how a date column holds "no date" (a new silo's last inventory): the grid shows it empty,
// not as the last day of 1899; other days and times show as before.
TEST_P(DbDatasetTest, AGridShowsDayZeroAsNoDate) {
    TQZRZQQuery q;
    q.setSqlText("select 0.0 as NO_DAY, 46373.0 as A_DAY, 46373.5 as A_TIME, -1.0 as BEFORE_START");
    for (const char* field : {"no_day", "a_day", "a_time", "before_start"})
        q.setFieldType(field, FieldType::DateTime);
    q.Open();
    QueryTableModel model(&q);
    EXPECT_EQ(model.index(0, 0).data().toString(), "");
    EXPECT_EQ(model.index(0, 0).data(Qt::EditRole).toDouble(), 0.0);
    EXPECT_EQ(model.index(0, 1).data().toString(), Format_Short_Date(QDate(2026, 12, 17)));
    EXPECT_EQ(model.index(0, 2).data().toString(), Format_Short_Date(QDate(2026, 12, 17)) + " 12:00:00");
    EXPECT_EQ(model.index(0, 3).data().toString(), Format_Short_Date(QDate(1899, 12, 29)));
}

TEST_P(DbDatasetTest, EditBindingFollowsTheCursorAndWritesTheField) {
    TQZRZQQuery q;
    openEdit(q);
    QLineEdit edit;
    DbEditBinding binding(&edit, &q, "NAME");
    EXPECT_EQ(edit.text(), "one");
    q.Next();
    EXPECT_EQ(edit.text(), "two");
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, "dos");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(q.state(), TQZRZQQuery::State::Edit);
    q.Post();
    EXPECT_EQ(tableRows()[1], "1/2=dos:2.5");
}

// A posted edit updates its grid row alone: the grid keeps its current row and scroll position.
TEST_P(DbDatasetTest, GridFollowsChangedRowsWithoutAReset) {
    TQZRZQQuery q;
    openEdit(q);
    QueryTableModel model(&q);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    q.setRecNo(2);
    q.Edit();
    q.FieldByName("NAME").setAsString("zwei");
    q.Post();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 1);
    EXPECT_EQ(model.index(1, 2).data().toString(), "zwei");

    q.Append();
    q.FieldByName("K1").setAsInteger(3);
    q.FieldByName("K2").setAsInteger(1);
    q.FieldByName("NAME").setAsString("four");
    q.Post();
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 3);
    EXPECT_EQ(model.index(3, 2).data().toString(), "four");

    q.setRecNo(1);
    q.Delete();
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 0);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(tableRows(), (QStringList{"1/2=zwei:2.5", "2/1=three:3.5", "3/1=four:0"}));

    q.Close();
    q.Open();
    EXPECT_EQ(resets.size(), 2);
}

// The lookup index matches as a scan of the lookup rows would: numbers by value, texts right-trimmed
// without case, a text that reads as a number by that number, the first row of a key.
TEST_P(DbDatasetTest, LookupFieldsFindTheFirstMatchingRow) {
    exec("create table T_CODES (CODE VARCHAR(10), NUM INTEGER, TITLE VARCHAR(20), SEQ INTEGER NOT NULL "
         "PRIMARY KEY)");
    exec("insert into T_CODES values ('ab ', 1, 'text ab', 1)");
    exec("insert into T_CODES values ('AB', 2, 'second ab', 2)");
    exec("insert into T_CODES values ('7', 7, 'seven', 3)");
    exec("insert into T_CODES values ('x', NULL, 'no number', 4)");
    exec("create table T_KEYS (ID INTEGER NOT NULL PRIMARY KEY, TXT VARCHAR(10), N DOUBLE PRECISION)");
    exec("insert into T_KEYS values (1, 'Ab', 7)");
    exec("insert into T_KEYS values (2, '7', 2)");
    exec("insert into T_KEYS values (3, 'none', NULL)");
    exec("insert into T_KEYS values (4, NULL, 1)");
    auto codes = std::make_shared<TQZRZQQuery>();
    codes->setSqlText("select * from T_CODES order by SEQ");
    codes->Open();
    TQZRZQQuery q;
    q.setSqlText("select * from T_KEYS order by ID");
    q.addLookupField("BY_TEXT", "TXT", codes, "CODE", "TITLE");
    q.addLookupField("BY_NUMBER_CODE", "N", codes, "CODE", "TITLE"); // a number against texts
    q.addLookupField("BY_NUMBER", "N", codes, "NUM", "TITLE");
    q.Open();
    const struct {
        int row;
        const char *byText, *byNumberCode, *byNumber;
    } cases[] = {
        {0, "text ab", "seven", "seven"},
        {1, "seven", "", "second ab"},
        {2, "", "", ""},
        {3, "", "", "text ab"},
    };
    for (const auto& c : cases) {
        q.setRecNo(c.row + 1);
        EXPECT_EQ(q.FieldByName("BY_TEXT").AsString(), c.byText) << c.row;
        EXPECT_EQ(q.FieldByName("BY_NUMBER_CODE").AsString(), c.byNumberCode) << c.row;
        EXPECT_EQ(q.FieldByName("BY_NUMBER").AsString(), c.byNumber) << c.row;
    }
    // The lookup dataset re-read: the index follows it.
    exec("update T_CODES set TITLE = 'SEVEN' where SEQ = 3");
    codes->Close();
    codes->Open();
    q.Close();
    q.Open();
    EXPECT_EQ(q.FieldByName("BY_NUMBER").AsString(), "SEVEN");
}

// The first row read without a dataset gives what the dataset gives after Open for the same fields:
// numbers, right-trimmed texts, nulls, a name in another case or with blanks, the first of a repeated
// name; no row leaves the texts alone; a missing field and a broken select throw as the dataset does.
TEST_P(DbDatasetTest, TheFirstRowAloneReadsAsTheDatasetReadsIt) {
    exec("insert into T_EDIT values (3, 1, 'padded   ', null)");
    struct Case {
        const char* select;
        QStringList fields;
    };
    const Case cases[] = {
        {"select K1, NAME, QTY from T_EDIT order by K1, K2", {"NAME", "k1", " qty "}},
        {"select K1, NAME, QTY from T_EDIT where K1 = 3", {"NAME", "QTY", "K1"}},
        {"select QTY as NAME, NAME from T_EDIT where K1 = 2", {"name"}},
        {"select K1 * 2.5 as HALF, K2 from T_EDIT order by K1 desc", {"HALF", "K2"}},
    };
    for (const Case& c : cases) {
        TQZRZQQuery q;
        q.setSqlText(c.select);
        QStringList texts;
        ASSERT_TRUE(First_Row_Texts(q, c.fields, &texts)) << c.select;
        EXPECT_FALSE(q.Active()) << c.select;
        q.Open();
        QStringList fromDataset;
        for (const QString& f : c.fields)
            fromDataset << q.FieldByName(f).AsString();
        EXPECT_EQ(texts, fromDataset) << c.select;
    }
    TQZRZQQuery q;
    q.setSqlText("select NAME from T_EDIT where K1 = 99");
    QStringList texts{"kept"};
    const qint64 before = TQZRZQQuery::statementCount();
    EXPECT_FALSE(First_Row_Texts(q, {"NAME"}, &texts));
    EXPECT_EQ(TQZRZQQuery::statementCount() - before, 1);
    EXPECT_EQ(texts, QStringList{"kept"});
    q.setSqlText("select NAME from T_EDIT");
    EXPECT_THROW(First_Row_Texts(q, {"NAME", "NOPE"}, &texts), DbError);
    EXPECT_EQ(texts, QStringList{"kept"});
    q.setSqlText("select NAME from T_NO_SUCH_TABLE");
    EXPECT_THROW(First_Row_Texts(q, {"NAME"}, &texts), DbError);
}
