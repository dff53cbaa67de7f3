// Sorting a grid by a clicked title: the ORDER BY clause the statement gets, the direction marks of
// the titles, and where a statement's own ordering starts.

#include "core/db/dialect.h"
#include "core/db/grid_sort.h"
#include "testsupport/qt_print.h"

#include <gtest/gtest.h>

namespace grid_sort_test {

TEST(FindOrderBy, FindsOnlyTheStatementsOwnOrdering) {
    struct Case {
        const char* sql;
        // Zero-based position of the word ORDER, or -1 when the statement has no ordering of its
        // own. "select A from T " is 16 characters long, hence 16.
        int at;
    };
    // The union has two orderings outside parentheses and the later one counts: 26 characters up
    // to the first A, 7 for " union " and 16 for the second select make 49.
    const Case cases[] = {
        {"select A from T", -1},
        {"select A from T order by A", 16},
        {"select A from T\nORDER\n  BY A desc", 16},
        {"select A from T where B = 'order by x' ", -1},         // text
        {"select A from T -- order by A\n", -1},                 // comment
        {"select (select X from U order by X) from T", -1},      // a sub-select's
        {"select A, row_number() over (order by A) from T", -1}, // a window's
        {"select A from T order by A union select B from U order by 1", 49},
        {"select BORDER by_x from T", -1},
        {"select A from T ordered by", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Find_Order_By(QString::fromLatin1(c.sql)), c.at) << c.sql;
}

QList<Grid_Column_Title> titles() {
    return {{"CUST_NO", "Number"}, {"CUST_NAME", "Name"}, {"CITY", "City"}};
}

TEST(SortByColumn, SameTitleTogglesAscendingDescendingAscending) {
    QList<Grid_Column_Title> cols = titles();
    const QString base = "select CUST_NO, CUST_NAME, CITY from XQ_SUP_CUS\n";
    // The titles are changed in place: the mark left on the clicked one is the memory that lets
    // the next click choose the direction.
    QString sql = Sort_By_Column(base, cols, 1);
    EXPECT_EQ(sql, base + "Order By CUST_NAME");
    EXPECT_EQ(cols[1].title, "Name/\\");
    // The previous result goes back in, so its clause must be replaced; appending would leave two.
    sql = Sort_By_Column(sql, cols, 1);
    EXPECT_EQ(sql, base + "Order By CUST_NAME DESC");
    EXPECT_EQ(cols[1].title, "Name\\/");
    sql = Sort_By_Column(sql, cols, 1);
    EXPECT_EQ(sql, base + "Order By CUST_NAME");
    EXPECT_EQ(cols[1].title, "Name/\\");
}

TEST(SortByColumn, AnotherTitleTakesTheMarkAndReplacesTheOrdering) {
    QList<Grid_Column_Title> cols = titles();
    // The mark for descending, as an earlier click would have left it.
    cols[1].title = "Name\\/";
    const QString sql =
        Sort_By_Column("select CUST_NO, CUST_NAME, CITY from XQ_SUP_CUS order by CUST_NAME desc", cols, 2);
    // The old clause goes together with its desc, and a newly chosen column starts ascending.
    EXPECT_EQ(sql, "select CUST_NO, CUST_NAME, CITY from XQ_SUP_CUS Order By CITY");
    EXPECT_EQ(cols[0].title, "Number");
    EXPECT_EQ(cols[1].title, "Name");
    EXPECT_EQ(cols[2].title, "City/\\");
}

// The key written to the clause is not always the field name: an alias without AS gives way to the
// expression before it.
TEST(SortByColumn, SortKeyFollowsTheSelectList) {
    struct Case {
        const char* sql;
        const char* field;
        const char* key;
    };
    const Case cases[] = {
        {"select C.CUST_NO AS NUM , C.CUST_NAME from XQ_SUP_CUS C ", "NUM", "NUM"},    // alias after AS
        {"select C.CUST_NO NUM , C.CUST_NAME from XQ_SUP_CUS C ", "NUM", "C.CUST_NO"}, // alias without AS
        {"select CUST_NO , CUST_NAME from XQ_SUP_CUS ", "CUST_NAME", "CUST_NAME"},     // after a comma
        {"select CUST_NO,CUST_NAME from XQ_SUP_CUS ", "CUST_NAME", "CUST_NAME"}, // not found with blanks
        {"select DISTINCT CITY from XQ_SUP_CUS ", "CITY", "CITY"},               // after a keyword
        {"select * from XQ_SUP_CUS ", "CITY", "CITY"},
    };
    for (const Case& c : cases) {
        // A single column is enough, as the field is looked up in the statement's text.
        QList<Grid_Column_Title> cols = {{QString::fromLatin1(c.field), "T"}};
        EXPECT_EQ(Sort_By_Column(QString::fromLatin1(c.sql), cols, 0),
                  QString::fromLatin1(c.sql) + "Order By " + QString::fromLatin1(c.key))
            << c.sql;
    }
}

TEST(SortByColumn, TextWithoutATrailingBlankStillGetsItsClause) {
    QList<Grid_Column_Title> cols = titles();
    // A clause added to text without a blank at its end starts on a new line, or it would run into
    // the table name.
    EXPECT_EQ(Sort_By_Column("select CITY from XQ_SUP_CUS", cols, 2),
              "select CITY from XQ_SUP_CUS\nOrder By CITY");
    // Index 7 lies beyond the three columns, so the statement comes back as it was.
    EXPECT_EQ(Sort_By_Column("select CITY from XQ_SUP_CUS", cols, 7), "select CITY from XQ_SUP_CUS");
}

} // namespace grid_sort_test
