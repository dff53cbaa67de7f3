// Query-by-form: the filter and description built from ranges, the rewrite of a list's SQL text,
// the stored definitions, the continuity check, and the editor run against a real query on both
// kinds of database.

#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "screens/data/detail_keys.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/controls/date_time_panel.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/query/qbf.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

namespace qbf_test {

DateTime at(int y, int m, int d, int h = 0) {
    return DateTime::encode(y, m, d, h);
}

// Replaces an edit's text as a user does: select all, then type.
void typeInto(QWidget* edit, const QString& text) {
    // Events are sent to the widget itself, so the edit reacts as it does to a user. Selecting
    // everything first makes the first typed character replace the old text; with an empty text
    // nothing is typed and the old text stays.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

class Qbf : public DbTest {
protected:
    // The base set-up comes first because exec needs its database. The dictionary translates QTY
    // to Quantity, which the label and description checks rely on, and it is written before
    // Load_General_Settings reads it.
    void SetUp() override {
        DbTest::SetUp();
        const QString tran = writeFile("ENG.txt", "QTY==Quantity\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        exec("create table QT (ID INTEGER PRIMARY KEY, NAME VARCHAR(40), QTY DOUBLE PRECISION, DDATE DOUBLE "
             "PRECISION, FLAG VARCHAR(1), GRP INTEGER, DOC_NO INTEGER)");
        // The flag is kept as SQL text with its quotes, so that NULL can be inserted without them,
        // and the doubled apostrophe is stored as O'Brien. Row 1 at 10:00 on 1 March and row 4 at
        // 23:00 on 31 March tell whole-day bounds from exact times. Document numbers run 5, 6, 9
        // in group 1 and 1, 2 in group 2, so only group 1 has a gap.
        const struct {
            int id;
            const char* name;
            double qty;
            DateTime date;
            const char* flag;
            int grp, doc;
        } rows[] = {{1, "Alpha", 5, at(2026, 3, 1, 10), "'T'", 1, 5},
                    {2, "alphabet", 12.5, at(2026, 3, 15), "'F'", 1, 6},
                    {3, "Beta", 20, at(2026, 4, 2), "'T'", 1, 9},
                    {4, "O''Brien", 0, at(2026, 3, 31, 23), "NULL", 2, 1},
                    {5, "gamma", 7, at(2026, 5, 1), "'F'", 2, 2}};
        for (const auto& r : rows)
            exec(QStringLiteral("insert into QT values (%1, '%2', %3, %4, %5, %6, %7)")
                     .arg(r.id)
                     .arg(r.name)
                     .arg(r.qty)
                     .arg(r.date.days(), 0, 'f', 6)
                     .arg(r.flag)
                     .arg(r.grp)
                     .arg(r.doc));
    }

    DbKind kind() const { return GetParam(); }

    QList<int> idsOf(TQZRZQQuery& q) {
        QList<int> ids;
        for (q.First(); !q.Eof(); q.Next())
            ids << int(q.FieldByName("ID").AsInteger());
        return ids;
    }

    // The rows a filter selects, through the same rewrite a run makes.
    QList<int> select(const QString& filter) {
        TQZRZQQuery q;
        q.setDatabaseNumber(0);
        // The first flag selects the text of a run and not that of the continuity check, the
        // second says that the definition has fields; without it the filter is not applied.
        // Sorting by ID lets the tests compare with ascending lists.
        q.setSqlText(Qbf_Rewrite_Sql("select * from QT", {true, true, filter, QString(), "ID"}));
        q.Open();
        return idsOf(q);
    }

    // The logical operator joins the two bounds of this one line. How the line is joined to the
    // others, by OR or by And, depends on orGroup, which orLine sets.
    static QbfLine line(const QString& field, int type, const QString& min, const QString& max,
                        const QString& op1 = ">=", const QString& op2 = "<=",
                        const QString& logical = "AND") {
        QbfLine l;
        l.fieldName = field;
        l.label = field;
        l.fieldType = type;
        l.min = min;
        l.max = max;
        l.op1 = op1;
        l.op2 = op2;
        l.logicalOp = logical;
        return l;
    }
    static QbfLine dates(int type, DateTime from, DateTime to) {
        QbfLine l = line("DDATE", type, {}, {});
        l.dtMin = from;
        l.dtMax = to;
        return l;
    }
    static QbfLine yesNo(QbfChoice c) {
        QbfLine l = line("FLAG", 9, {}, {});
        l.choice = c;
        return l;
    }
    static QbfLine orLine(QbfLine l) {
        l.orGroup = true;
        return l;
    }
};

TEST_P(Qbf, EachFieldFamilySelectsItsRowsOnBothKinds) {
    // A text line with no upper bound is a search: from the start of the text, or anywhere in it
    // after a leading star. Type 3 takes whole days, so a lower bound of 15:00 on 1 March still
    // finds row 1 at 10:00 and the upper one reaches row 4 at 23:00; type 10 takes the moments as
    // given and loses both. The OR lines form one group that the AND lines then narrow: QTY 5 or
    // 20, and FLAG T, gives 1 and 3.
    const struct {
        const char* what;
        QList<QbfLine> lines;
        QList<int> ids;
    } cases[] = {
        {"number range", {line("QTY", 2, "5", "12.5")}, {1, 2, 5}},
        {"single number", {line("QTY", 1, "7", "7", "=", "=")}, {5}},
        {"value-list code range", {line("GRP", 7, "2", "2")}, {4, 5}},
        {"text starts with, any case", {line("NAME", 4, "alpha", "")}, {1, 2}},
        {"text contains", {line("NAME", 4, "*BET", "")}, {2, 3}},
        {"text with an apostrophe", {line("NAME", 4, "o'b", "")}, {4}},
        {"text range", {line("NAME", 4, "B", "C")}, {3}},
        {"empty text bounds", {line("NAME", 4, "", "", ">=")}, {1, 2, 3, 4, 5}},
        {"date to the end of the last day", {dates(3, at(2026, 3, 1, 15), at(2026, 3, 31))}, {1, 2, 4}},
        {"date and time as chosen", {dates(10, at(2026, 3, 1, 12), at(2026, 3, 31, 12))}, {2}},
        {"yes", {yesNo(QbfChoice::True)}, {1, 3}},
        {"no", {yesNo(QbfChoice::False)}, {2, 5}},
        {"all includes an empty value", {yesNo(QbfChoice::All)}, {1, 2, 3, 4, 5}},
        {"OR group and AND group",
         {orLine(line("QTY", 2, "5", "5", "=", "=")), orLine(line("QTY", 2, "20", "20", "=", "=")),
          yesNo(QbfChoice::True)},
         {1, 3}},
        {"OR group alone",
         {orLine(line("QTY", 2, "0", "0", "=", "=")), orLine(line("NAME", 4, "gam", ""))},
         {4, 5}},
        {"AND lines", {line("GRP", 1, "1", "1"), line("QTY", 2, "10", "100")}, {2, 3}},
        {"a field type without a condition is skipped",
         {line("QTY", 23, "1", "2"), line("GRP", 1, "2", "2")},
         {4, 5}},
    };
    for (const auto& c : cases) {
        const QbfFilter f = Build_Qbf_Filter(c.lines, kind());
        EXPECT_EQ(select(f.filter), c.ids) << c.what << ": " << f.filter.toStdString();
    }
}

TEST_P(Qbf, FilterTextJoinsGroupsAsWritten) {
    // AND and OR here join the two bounds within their own line. Between the lines, the OR group
    // uses OR, is put in brackets of its own and comes before the lines joined by And.
    const QbfLine a = orLine(line("QTY", 1, "0", "9999", ">=", "<=", "AND"));
    const QbfLine b = orLine(line("GRP", 1, "1", "2", ">", "<", "OR"));
    const QbfLine c = yesNo(QbfChoice::True);
    EXPECT_EQ(Create_Filter_Condition(a, kind()), "((QTY>=0) AND (QTY<=9999))");
    EXPECT_EQ(Create_Filter_Condition(b, kind()), "((GRP>1) OR (GRP<2))");
    EXPECT_EQ(Build_Qbf_Filter({a, b, c}, kind()).filter,
              "(((QTY>=0) AND (QTY<=9999)) OR ((GRP>1) OR (GRP<2))) And (FLAG='T')");
    EXPECT_EQ(Build_Qbf_Filter({a}, kind()).filter, "(((QTY>=0) AND (QTY<=9999)))");
    EXPECT_EQ(Build_Qbf_Filter({c, c}, kind()).filter, "(FLAG='T') And (FLAG='T')");
    // Both searches compare the position at which the upper-cased text is found: above 0 means
    // anywhere, exactly 1 means at the start.
    const QString contains = Create_Filter_Condition(line("NAME", 4, "*abc", ""), kind());
    EXPECT_TRUE(contains.endsWith(" > 0 ")) << contains.toStdString();
    EXPECT_TRUE(contains.contains("'ABC'"));
    EXPECT_TRUE(Create_Filter_Condition(line("NAME", 4, "abc", ""), kind()).endsWith(" = 1 "));
}

TEST_P(Qbf, TypedBoundsNeverChangeTheStatement) {
    const QString attack = "x' or '1'='1";
    // A quoted text must stay one literal, and a bound of a number or code line that is not a
    // number must select nothing instead of being written as typed. The empty lower bound of a
    // number line falls under the same rule.
    const QList<QbfLine> lines[] = {
        {line("NAME", 4, attack, "")},     {line("NAME", 4, "*" + attack, "")},
        {line("NAME", 4, attack, attack)}, {line("QTY", 2, "1) or (1=1", "9")},
        {line("QTY", 2, "", "9")},         {line("GRP", 24, "1 or 1=1", "2")},
    };
    for (const auto& l : lines) {
        const QbfFilter f = Build_Qbf_Filter(l, kind());
        EXPECT_TRUE(select(f.filter).isEmpty()) << f.filter.toStdString();
    }
    QbfLine textCode = line("NAME", 25, attack, attack);
    textCode.textCodes = true;
    EXPECT_TRUE(select(Create_Filter_Condition(textCode, kind())).isEmpty());
    // An operator or column that is not one of the plain forms never reaches the text.
    EXPECT_EQ(Create_Filter_Condition(line("QTY", 2, "5", "5", "=5) or (1", "="), kind()),
              "((QTY=5) AND (QTY=5))");
    EXPECT_EQ(Create_Filter_Condition(line("QTY or 1", 2, "5", "5"), kind()), "");
    // A description cannot end the tag comment it is written into.
    const QString sql = Qbf_Rewrite_Sql("select * from QT", {true, true, "", "a*/ delete from QT; /*", ""});
    // The one closing sign left is that of the tag itself, so the database sees the description as
    // a comment. With no filter the statement then returns the 5 rows of QT, and the delete in the
    // description has done nothing.
    EXPECT_EQ(sql.count("*/"), 1) << sql.toStdString();
    TQZRZQQuery q;
    q.setDatabaseNumber(0);
    q.setSqlText(sql);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 5);
}

TEST_P(Qbf, DescriptionWordsEachLine) {
    EXPECT_EQ(Build_Range_Desc("QTY", "5", "9"), "Quantity  From 5 To 9,");
    EXPECT_EQ(Build_Range_Desc("QTY", "5", ""), "Quantity = 5,");
    EXPECT_EQ(Build_Range_Desc("QTY", "", "9"), "");
    // The line names its codes, so North and South appear instead of 1 and 2. It belongs to the OR
    // group and is therefore described first although it is second in the list, in the same order
    // as the filter. The date line shows its upper bound with the time as entered, 07.00, even
    // though type 3 filters by whole days.
    QbfLine code = line("GRP", 7, "1", "2");
    code.minDesc = "North";
    code.maxDesc = "South";
    const QbfFilter f =
        Build_Qbf_Filter({line("QTY", 2, "5", "12.5"), orLine(code),
                          dates(3, at(2026, 3, 1), at(2026, 3, 31, 7)), yesNo(QbfChoice::True)},
                         kind());
    EXPECT_EQ(f.desc,
              "GRP  From North To South,Quantity  From 5 To 12.5,DDATE  From 01-03-26 00.00 To 31-03-26 "
              "07.00,Radio Temporary In Work");
}

TEST_P(Qbf, BoundCodesAndFirstChoices) {
    const DateTime now = at(2026, 2, 10, 15);
    // Codes 0, 1 and 2 give the day, month and year that hold now, and 3 the fixed span from 2000
    // to 2049; the flag asks for the upper end. Type 3 drops the time of day. Type 11 keeps it, so
    // its year ends at 31 December plus 0.99999 of a day, less than a second before midnight. An
    // unknown code gives no moment.
    EXPECT_EQ(Qbf_Bound_Moment(0, false, 3, now), at(2026, 2, 10));
    EXPECT_EQ(Qbf_Bound_Moment(0, true, 11, now), now);
    EXPECT_EQ(Qbf_Bound_Moment(1, false, 3, now), at(2026, 2, 1));
    EXPECT_EQ(Qbf_Bound_Moment(1, true, 3, now), at(2026, 2, 28));
    EXPECT_EQ(Qbf_Bound_Moment(2, true, 11, now), at(2026, 12, 31).addDays(0.99999));
    EXPECT_EQ(Qbf_Bound_Moment(3, false, 10, now), at(2000, 1, 1));
    EXPECT_EQ(Qbf_Bound_Moment(3, true, 10, now), at(2049, 12, 31));
    EXPECT_FALSE(Qbf_Bound_Moment(7, true, 3, now));
    // The two stored values of a yes/no field decide its first choice: F to T covers both and
    // means all, two equal values mean that one.
    EXPECT_EQ(Qbf_Initial_Choice("F", "T"), QbfChoice::All);
    EXPECT_EQ(Qbf_Initial_Choice("T", "T"), QbfChoice::True);
    EXPECT_EQ(Qbf_Initial_Choice("F", "F"), QbfChoice::False);
}

TEST_P(Qbf, RewriteReplacesTheEarlierFilterAndKeepsTheStatementsOwnParts) {
    // The rewrite writes the statement in capitals and its own words in the mixed case wHeRe and
    // aNd. That difference lets the next run find where the earlier filter begins and cut it,
    // together with the old sort and the old description in the tag.
    const QbfRewrite first{true, true, "(A)", "d1,", "X"};
    const QString once = Qbf_Rewrite_Sql("SELECT * FROM T", first);
    EXPECT_EQ(once, "SELECT * FROM T  wHeRe (A) ORDER BY X/*O_  <<d1,>>_O*/");
    const QString twice = Qbf_Rewrite_Sql(once, {true, true, "(B)", "d2,", "X"});
    EXPECT_EQ(twice, "SELECT * FROM T   wHeRe (B) ORDER BY X/*O_    <<d2,>>_O*/");

    // A statement with a condition of its own gets aNd instead of wHeRe. Its own sort is dropped
    // even when the run brings none, and the text already in its tag, Orders, is kept in front of
    // the description.
    EXPECT_EQ(
        Qbf_Rewrite_Sql("select * from t where a=1 order by b /*O_Orders_O*/", {true, true, "(C)", "", ""}),
        "SELECT * FROM T WHERE A=1   aNd (C)/*O_ Orders <<>>_O*/");
    // A literal keeps its case; a where inside a sub-query is not the statement's own.
    EXPECT_EQ(Qbf_Rewrite_Sql("select * from t where n='abc'", {true, true, "(C)", "", ""}),
              "SELECT * FROM T WHERE N='abc'  aNd (C)/*O_  <<>>_O*/");
    EXPECT_EQ(Qbf_Rewrite_Sql("select * from (select * from t where a=1) s", {true, true, "(C)", "", ""}),
              "SELECT * FROM (SELECT * FROM T WHERE A=1) S  wHeRe (C)/*O_  <<>>_O*/");
    // The filter has to stand before GROUP BY, or the database would not accept the statement, and
    // the sort goes after it.
    EXPECT_EQ(
        Qbf_Rewrite_Sql("select g, count(*) from t group by g order by g", {true, true, "(C)", "", "G"}),
        "SELECT G, COUNT(*) FROM T  wHeRe (C)GROUP BY G  ORDER BY G/*O_  <<>>_O*/");
    // The GROUP BY belongs to the sub-query, so the filter goes behind the closing bracket and not
    // inside it.
    EXPECT_EQ(Qbf_Rewrite_Sql("select * from t where id in (select id from u group by id)",
                              {true, true, "(C)", "", ""}),
              "SELECT * FROM T WHERE ID IN (SELECT ID FROM U GROUP BY ID)  aNd (C)/*O_  <<>>_O*/");
    // The check keeps the text untrimmed and writes its tag without the blank.
    EXPECT_EQ(Qbf_Rewrite_Sql("select * from t", {false, true, "(C)", "d,", ""}),
              "SELECT * FROM T wHeRe (C)/*O_ <<d,>>_O*/");
    // A definition without fields adds no filter and no description.
    EXPECT_EQ(Qbf_Rewrite_Sql("select * from t", {true, false, "(C)", "d,", ""}),
              "SELECT * FROM T /*O_  <<>>_O*/");
}

// A bound that holds a marker or the tag's opening stays a value on the next run: the run cuts the
// earlier filter at its own marker only, so the next run's bounds cannot escape their quotes.
TEST_P(Qbf, BoundsOfAnEarlierRunNeverBecomeStatementText) {
    exec("create table CANARY (ID INTEGER PRIMARY KEY)");
    exec("insert into CANARY values (1)");
    // The first bound holds the letters of a marker or of the tag's opening inside its literal. A
    // cut at that place would leave the literal's quote open, and the second bound would then
    // close it and stand outside as statement text. The single row in CANARY shows whether a bound
    // was ever run as a statement.
    const struct {
        const char* first;
        const char* second;
    } cases[] = {
        {"somewHeRe", ")); DELETE FROM CANARY; --"},
        {"somewHeRe", ")) OR 1=1 --"},
        {"someaNd", ")) OR 1=1 --"},
        {"x/*O_", ")) OR 1=1 --"},
        {"x' wHeRe '", ")) OR 1=1 --"},
    };
    for (const auto& c : cases) {
        const QString base = "select * from QT where GRP=1";
        const QbfFilter f1 = Build_Qbf_Filter({line("NAME", 4, c.first, "zzz")}, kind());
        const QString once = Qbf_Rewrite_Sql(base, {true, true, f1.filter, f1.desc, "ID"});
        const QbfFilter f2 = Build_Qbf_Filter({line("NAME", 4, c.second, "zzz")}, kind());
        const QString twice = Qbf_Rewrite_Sql(once, {true, true, f2.filter, f2.desc, "ID"});
        // The second run replaces the first filter whole and keeps the list's own condition (each run
        // leaves a blank more before its marker).
        EXPECT_EQ(twice.simplified(),
                  Qbf_Rewrite_Sql(base, {true, true, f2.filter, f2.desc, "ID"}).simplified())
            << c.first;
        TQZRZQQuery q;
        q.setDatabaseNumber(0);
        q.setSqlText(twice);
        q.Open();
        // The list's own condition holds: group 1 is ids 1 to 3.
        for (int id : idsOf(q))
            EXPECT_LE(id, 3) << c.first << " / " << c.second;
        EXPECT_EQ(scalar("select count(*) from CANARY").toInt(), 1) << c.second;
    }
}

TEST_P(Qbf, ContinuityFindsGapsPerGroup) {
    // The number doubles as the day in January 2026, so the dates reported for a gap can be told
    // from its numbers; it must stay within 1 to 31.
    auto rows = [](QList<std::pair<QString, int>> v) {
        QList<ContinuityRow> out;
        for (const auto& [g, n] : v)
            out << ContinuityRow{g, g + "-desc", at(2026, 1, n), n};
        return out;
    };
    {
        // A gap is reported by the numbers on either side of it: 6 and 9 enclose 7 and 8, so
        // firstNumber is 6, not the group's first number 5, and two are missing.
        const ContinuityReport r = Check_Continuity(rows({{"1", 5}, {"1", 6}, {"1", 9}}), true);
        ASSERT_EQ(r.rows.size(), 1);
        EXPECT_EQ(r.rows[0].lastNumber, 9);
        EXPECT_EQ(r.rows[0].firstNumber, 6);
        EXPECT_EQ(r.rows[0].missing, 2);
        EXPECT_EQ(r.rows[0].firstDate, at(2026, 1, 6));
        EXPECT_EQ(r.rows[0].lastDate, at(2026, 1, 9));
        EXPECT_EQ(r.totalMissing, 2);
    }
    {
        // Without a group the numbers are checked from the first one selected.
        const ContinuityReport r = Check_Continuity(rows({{"", 5}, {"", 6}, {"", 9}}), false);
        ASSERT_EQ(r.rows.size(), 1);
        EXPECT_EQ(r.totalMissing, 2);
    }
    {
        // A group without a gap still gets a row, with its first and last number and -1 as the
        // missing count, and the total leaves that -1 out. The step from A 3 to B 4 starts a new
        // group; B lacks 5, and C has a single row, which can hold no gap.
        const ContinuityReport r =
            Check_Continuity(rows({{"A", 1}, {"A", 2}, {"A", 3}, {"B", 4}, {"B", 6}, {"C", 7}}), true);
        ASSERT_EQ(r.rows.size(), 3);
        EXPECT_EQ(r.rows[0].group, "A");
        EXPECT_EQ(r.rows[0].missing, -1);
        EXPECT_EQ(r.rows[0].firstNumber, 1);
        EXPECT_EQ(r.rows[0].lastNumber, 3);
        EXPECT_EQ(r.rows[1].group, "B");
        EXPECT_EQ(r.rows[1].missing, 1);
        EXPECT_EQ(r.rows[2].group, "C");
        EXPECT_EQ(r.rows[2].missing, -1);
        EXPECT_EQ(r.totalMissing, 1);
    }
    // The roles come from the sort columns by place: the last is the number, and three columns are
    // group, date and number. With two, the first may be either: DOC_DATE is taken as the date,
    // BRANCH as the group. A role without a column stays empty.
    const struct {
        const char* order;
        ContinuityRoles roles;
    } roles[] = {{"GROUP_NO,DOC_DATE,DOC_NO", {"GROUP_NO", "DOC_DATE", "DOC_NO"}},
                 {"DOC_DATE,DOC_NO", {"", "DOC_DATE", "DOC_NO"}},
                 {"BRANCH,DOC_NO", {"BRANCH", "", "DOC_NO"}},
                 {"DOC_NO", {"", "", "DOC_NO"}},
                 {"", {"", "", ""}}};
    for (const auto& c : roles) {
        const ContinuityRoles r = Continuity_Roles(c.order);
        EXPECT_EQ(r.group, c.roles.group) << c.order;
        EXPECT_EQ(r.date, c.roles.date) << c.order;
        EXPECT_EQ(r.number, c.roles.number) << c.order;
    }
}

TEST_P(Qbf, DefinitionsAreNumberedStoredAndDeletedWithTheirParts) {
    EXPECT_EQ(Get_Next_Range_Code("A", 77), 1);
    // The next code is the highest one plus one and not the first free one: after 1 and 4 it is 5.
    // Definition 9 belongs to type T and does not count for type A. The description of 60
    // characters is stored as 49.
    Save_Qbf_Def({"A", 77, 1, QString(60, 'd'), "", 0, false}, true);
    Save_Qbf_Def({"A", 77, 4, "four", "rep", 3, true}, true);
    Save_Qbf_Def({"T", 77, 9, "other type", "", 0, false}, true);
    EXPECT_EQ(Get_Next_Range_Code("A", 77), 5);
    const auto one = Read_Qbf_Def("A", 77, 1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->description, QString(49, 'd'));
    const auto four = Read_Qbf_Def("A", 77, 4);
    ASSERT_TRUE(four);
    EXPECT_TRUE(four->byFilter);
    EXPECT_EQ(four->resGroup, 3);

    // The call returns the new field's number, stores the name in capitals and sets default bounds
    // by field type: F and T for a yes/no field, bound code 0 for a date, which means today, 0 and
    // 9999 for a number, nothing for type 23. The operators start as >=, <= and AND.
    EXPECT_EQ(Insert_To_QFF("A", 77, 4, "flag", "Flag", 9), 1);
    EXPECT_EQ(Insert_To_QFF("A", 77, 4, "DDATE", "Date", 3), 2);
    EXPECT_EQ(Insert_To_QFF("A", 77, 4, "QTY", "Qty", 1), 3);
    EXPECT_EQ(Insert_To_QFF("A", 77, 4, "DOC", "Doc", 23), 4);
    const QList<QbfField> fields = Read_Qbf_Fields("A", 77, 4);
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[0].name, "FLAG");
    EXPECT_EQ(std::make_pair(fields[0].defMin, fields[0].defMax), std::make_pair(QString("F"), QString("T")));
    EXPECT_EQ(std::make_pair(fields[1].defMin, fields[1].defMax), std::make_pair(QString("0"), QString("0")));
    EXPECT_EQ(std::make_pair(fields[2].defMin, fields[2].defMax),
              std::make_pair(QString("0"), QString("9999")));
    EXPECT_TRUE(fields[3].defMin.isEmpty());
    EXPECT_EQ(fields[2].op1, ">=");
    EXPECT_EQ(fields[2].op2, "<=");
    EXPECT_EQ(fields[2].logicalOp, "AND");
    EXPECT_TRUE(fields[2].getRange);
    EXPECT_EQ(fields[2].orGroup, std::optional<bool>(false));
    // NULL is kept apart from false: such a field belongs to neither group, and the range entry
    // leaves it out, as the ID field of QbfRangeEntry shows.
    exec("update XQ_QBF_FIELDS set QFF_OR_AND=NULL where QFF_FIELD_NO=4");
    EXPECT_EQ(Read_Qbf_Fields("A", 77, 4)[3].orGroup, std::nullopt);
    // Field 2 is gone but its number is not given out again; the next field gets 5.
    Delete_Fld_From_QFF("A", 77, 4, 2);
    EXPECT_EQ(Insert_To_QFF("A", 77, 4, "NAME", "Name", 4), 5);

    // The entry that is not a plain column name is dropped, so it cannot reach the ORDER BY text.
    // Saving replaces the earlier sort, and an empty list clears it; the last save gives the
    // deletion below something to remove.
    Save_Qbf_Sort("A", 77, 4, {{"GRP", "Group"}, {"DOC_NO", "Doc"}, {"bad name;", "x"}});
    EXPECT_EQ(Get_OrdStr("A", 77, 4), "GRP,DOC_NO");
    Save_Qbf_Sort("A", 77, 4, {});
    EXPECT_EQ(Get_OrdStr("A", 77, 4), "");
    Save_Qbf_Sort("A", 77, 4, {{"GRP", "Group"}});

    Delete_Qbf_Def("A", 77, 4);
    EXPECT_FALSE(Read_Qbf_Def("A", 77, 4));
    EXPECT_TRUE(Read_Qbf_Fields("A", 77, 4).isEmpty());
    EXPECT_TRUE(Read_Qbf_Sort("A", 77, 4).isEmpty());
    EXPECT_TRUE(Read_Qbf_Def("T", 77, 9));
}

// rows stays -1 when the call came without an open query, and grid is set only for a report on a
// grid.
struct PrintCall {
    QString report, type;
    int objNo = 0;
    int rows = -1;
    QObject* grid = nullptr;
};

// Notes the report calls instead of printing. It writes into a list that the test owns, so the
// test has to take the service away with Set_Report_Service(nullptr) before that list goes out of
// scope.
class RecordingReports : public UnavailableReportService {
public:
    explicit RecordingReports(QList<PrintCall>* calls) : m_calls(calls) {}
    void Run_Rave_Report(TQZRZQQuery* q, TQZRZQQuery*, const QString& rep, const QString& type, int objNo,
                         int, int, int, const QString&) override {
        *m_calls << PrintCall{rep, type, objNo, q && q->Active() ? q->RecordCount() : -1};
    }
    // A grid's report: the report is the SQL text that filled the grid.
    void Report_Manage_Stg(int objNo, QObject* grid, const QString& sqlText) override {
        *m_calls << PrintCall{sqlText, "S", objNo, -1, grid};
    }

private:
    QList<PrintCall>* m_calls;
};

// A definition of a form's query run from the editor as the user runs it.
class QbfEditor : public Qbf {
protected:
    // Definition 1 of object 50 asks for one range on QTY and sorts by GRP and DOC_NO; its label
    // is stored translated. The target is opened here, so a test can tell a run that leaves it
    // closed from one that opens it.
    void SetUp() override {
        Qbf::SetUp();
        target.setDatabaseNumber(0);
        target.setSqlText("select * from QT");
        target.Open();
        Save_Qbf_Def({"A", 50, 1, "by quantity", "", 0, false}, true);
        Insert_To_QFF("A", 50, 1, "QTY", Translate_Word("QTY"), 2);
        Save_Qbf_Sort("A", 50, 1, {{"GRP", "Group"}, {"DOC_NO", "Doc"}});
    }

    // The editor of the form's definitions over the target.
    void bind(TFrm_Define_Range& editor) {
        editor.QBF_TYPE = "A";
        editor.QBF_OBJ_NO = 50;
        editor.QBF_QRY = &target;
    }

    // Runs the definition with the bounds typed into the range entry.
    bool run(const QString& min, const QString& max, bool byFilter, bool activate = true) {
        TFrm_Define_Range editor;
        bind(editor);
        editor.Activate_qry = activate;
        editor.FormShow();
        editor.Cbx_Qbf_By_filter->setChecked(byFilter);
        // The editor opens the range entry as a modal dialog, and this handler answers it in place
        // of a user, so it must be set before Bt_RunClick. An unexpected dialog is closed as
        // rejected, like one the user leaves. The form is shown because a click needs a visible
        // button, and the result returned is the one that the click on bt_go has set.
        appContext().modalHandler = [&](QDialog* d) {
            auto* range = qobject_cast<TFrm_Select_Range*>(d);
            EXPECT_NE(range, nullptr);
            if (!range || range->Range_Lines.size() != 1)
                return int(QDialog::Rejected);
            range->show();
            typeInto(range->Range_Lines[0].Ed_Min, min);
            typeInto(range->Range_Lines[0].Ed_Max, max);
            QTest::mouseClick(range->bt_go, Qt::LeftButton);
            range->hide();
            return range->result();
        };
        editor.Bt_RunClick();
        return editor.Range_was_selected;
    }

    TQZRZQQuery target;
};

TEST_P(QbfEditor, RunNarrowsAndSortsTheQueryAndASecondRunReplacesTheFilter) {
    // The two ways of running share the target: the second pass starts from the statement left by
    // the first and must replace its filter too. Rows come by group and document number, so 5 to
    // 12.5 gives 1, 2 and then 5, whose group is 2.
    for (bool byFilter : {false, true}) {
        ASSERT_TRUE(run("5", "12.5", byFilter));
        EXPECT_EQ(idsOf(target), (QList<int>{1, 2, 5})) << byFilter;
        ASSERT_TRUE(run("7", "20", byFilter));
        EXPECT_EQ(idsOf(target), (QList<int>{2, 3, 5})) << byFilter;
        EXPECT_EQ(target.sqlText().count("wHeRe"), 1);
        EXPECT_TRUE(target.sqlText().contains("ORDER BY GRP,DOC_NO"));
        EXPECT_TRUE(target.sqlText().contains("<<Quantity  From 7 To 20,>>"))
            << target.sqlText().toStdString();
    }
    ASSERT_TRUE(run("x' or '1'='1", "9", false));
    EXPECT_TRUE(target.Active());
    EXPECT_EQ(target.RecordCount(), 0);
}

TEST_P(QbfEditor, RunPrintsTheReportOnlyWhenTheQueryIsOpened) {
    QList<PrintCall> calls;
    Set_Report_Service(std::make_unique<RecordingReports>(&calls));
    // The last argument is false because definition 1 exists already and is only changed. The
    // first run has Activate_qry off: the range is confirmed, but the target ends up closed and no
    // report is called. The second opens it, and quantities 0 to 6 are rows 1 and 4, hence 2 rows
    // at the time of printing.
    Save_Qbf_Def({"A", 50, 1, "by quantity", "QTY_REPORT", 0, false}, false);
    ASSERT_TRUE(run("0", "6", false, false));
    EXPECT_FALSE(target.Active());
    EXPECT_TRUE(calls.isEmpty());
    ASSERT_TRUE(run("0", "6", false));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].report, "QTY_REPORT");
    EXPECT_EQ(calls[0].type, "A");
    EXPECT_EQ(calls[0].objNo, 50);
    EXPECT_EQ(calls[0].rows, 2);
    Set_Report_Service(nullptr);
}

TEST_P(QbfEditor, LeavingTheRangeEntryLeavesTheQueryAlone) {
    TFrm_Define_Range editor;
    bind(editor);
    editor.FormShow();
    appContext().modalHandler = [](QDialog*) { return int(QDialog::Rejected); };
    editor.Bt_RunClick();
    EXPECT_FALSE(editor.Range_was_selected);
    EXPECT_EQ(target.sqlText(), "select * from QT");
}

TEST_P(QbfEditor, ContinuityCheckListsTheGap) {
    // With no field asking for input, the check works on the stored bounds, so no range entry has
    // to be answered.
    exec("update XQ_QBF_FIELDS set QFF_GET_RNG='F'");
    TFrm_Define_Range editor;
    bind(editor);
    editor.FormShow();
    editor.Bt_Check_PersClick();
    EXPECT_EQ(editor.lbl_missing->text(), "Missing Records : 2");
    // Group 1 holds 5, 6 and 9 (the default range 0..9999 keeps every row); group 2 has no gap.
    QTableWidget* g = editor.Pers_Res_Grid;
    ASSERT_EQ(g->rowCount(), 4);
    // Row 1 is the first result. Columns 3 and 5 hold the numbers around the gap, 6 and 9, and
    // column 6 the count of missing ones; for a group without a gap words stand there in place of
    // the report's -1.
    EXPECT_EQ(g->item(1, 0)->text(), "1");
    EXPECT_EQ(g->item(1, 3)->text(), "6");
    EXPECT_EQ(g->item(1, 5)->text(), "9");
    EXPECT_EQ(g->item(1, 6)->text(), "2");
    EXPECT_EQ(g->item(2, 0)->text(), "2");
    EXPECT_EQ(g->item(2, 6)->text(), "No Missing Records");
    EXPECT_TRUE(target.sqlText().startsWith("SELECT * FROM QT wHeRe ((QTY>=0) AND (QTY<=9999))"));
}

TEST_P(QbfEditor, EditorAddsRemovesAndOffersFieldsOnce) {
    TFrm_Define_Range editor;
    bind(editor);
    editor.FormShow();
    auto offered = [&] {
        QStringList names;
        for (int i = 0; i < editor.Lst_Range_Fields->count(); ++i)
            names << editor.Lst_Range_Fields->item(i)->data(Qt::UserRole).toString();
        return names;
    };
    // The query's columns, less the one the definition holds (its label is the translated name).
    EXPECT_EQ(offered(), (QStringList{"ID", "NAME", "DDATE", "FLAG", "GRP", "DOC_NO"}));
    editor.Lst_Range_Fields->setCurrentRow(1);
    editor.Bt_AddClick();
    EXPECT_EQ(offered(), (QStringList{"ID", "DDATE", "FLAG", "GRP", "DOC_NO"}));
    EXPECT_EQ(editor.DG_QFF->rowCount(), 2);
    // Row 1 is NAME, the field just added. When it is taken out it goes to the end of the offered
    // list, not back to its old place, and becomes the current item there.
    editor.DG_QFF->setCurrentCell(1, 0);
    editor.Bt_SubClick();
    EXPECT_EQ(offered().last(), "NAME");
    EXPECT_EQ(editor.Lst_Range_Fields->currentItem()->data(Qt::UserRole).toString(), "NAME");

    // Deleting the last definition leaves the editor ready for a new one numbered 1.
    sink->willAnswer(MessageSink::Cancel);
    // The deletion asks first, and Cancel keeps the definition. The answer has to be set before
    // the click, as it is used while the click runs.
    editor.Bt_Delete_RangeClick();
    EXPECT_EQ(Read_Qbf_Defs("A", 50).size(), 1);
    sink->willAnswer(MessageSink::Ok);
    editor.Bt_Delete_RangeClick();
    EXPECT_TRUE(editor.NewMode);
    EXPECT_EQ(editor.Ed_Range_Code->text(), "1");
    editor.Bt_Add_RangeClick(); // no description: refused
    EXPECT_TRUE(Read_Qbf_Defs("A", 50).isEmpty());
    EXPECT_TRUE(sink->messages.contains("Please Insert Range DESCRIPTION!"));
    editor.Ed_Range_DESCRIPTION->setText("again");
    editor.Bt_Add_RangeClick();
    EXPECT_EQ(Read_Qbf_Defs("A", 50).size(), 1);
    EXPECT_FALSE(editor.NewMode);
}

TEST_P(QbfEditor, ContinuityResultsPrintFromTheirPage) {
    QList<PrintCall> calls;
    Set_Report_Service(std::make_unique<RecordingReports>(&calls));
    exec("update XQ_QBF_FIELDS set QFF_GET_RNG='F'");
    TFrm_Define_Range editor;
    bind(editor);
    editor.show();
    QTest::mouseClick(editor.Bt_Check_Pers, Qt::LeftButton);
    ASSERT_TRUE(editor.XQ_PRINT_STG_PERS_RESULT->isVisible());
    QTest::mouseClick(editor.XQ_PRINT_STG_PERS_RESULT, Qt::LeftButton);
    ASSERT_EQ(calls.size(), 1);
    // The results print as a grid report: type S, the grid itself and, as the report's text, the
    // statement the check has left in the target.
    EXPECT_EQ(calls[0].type, "S");
    EXPECT_EQ(calls[0].objNo, 50);
    EXPECT_EQ(calls[0].grid, editor.Pers_Res_Grid);
    EXPECT_EQ(calls[0].report, target.sqlText());
    Set_Report_Service(nullptr);
}

TEST_P(QbfEditor, GroupEditNamesTheGroupAndStoresItsNumber) {
    exec("insert into XQGROUPS (GROUPID, GROUPNAME) values (5, 'Drivers')");
    TFrm_Define_Range editor;
    bind(editor);
    editor.show();
    editor.activateWindow();
    // Leaving an edit by Tab moves the focus only in an active window, and naming the group hangs
    // on that focus change.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QTest::mouseClick(editor.Bt_New_Range, Qt::LeftButton);
    EXPECT_EQ(editor.SELECT_GROUP->text(), "0");
    EXPECT_EQ(editor.Lb_Select_Group->text(), "(Empty)");
    typeInto(editor.Ed_Range_DESCRIPTION, "drivers only");
    editor.SELECT_GROUP->setFocus();
    typeInto(editor.SELECT_GROUP, "5");
    QTest::keyClick(editor.SELECT_GROUP, Qt::Key_Tab); // leaving the edit names the group
    EXPECT_EQ(editor.Lb_Select_Group->text(), "Drivers");
    QTest::mouseClick(editor.Bt_Add_Range, Qt::LeftButton);
    const auto stored = Read_Qbf_Def("A", 50, 2);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->resGroup, 5);
    // The stored definition is current again, its group named.
    EXPECT_EQ(editor.Ed_Range_Code->text(), "2");
    EXPECT_EQ(editor.SELECT_GROUP->text(), "5");
    EXPECT_EQ(editor.Lb_Select_Group->text(), "Drivers");
    editor.DG_QBF->setCurrentCell(0, 0); // back to the definition without a group
    EXPECT_EQ(editor.SELECT_GROUP->text(), "0");
    EXPECT_EQ(editor.Lb_Select_Group->text(), "(Empty)");
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
}

// The range entry of a definition with a line of each kind of control.
class QbfRangeEntry : public QbfEditor {
protected:
    void SetUp() override {
        QbfEditor::SetUp();
        // The clock is fixed so that bound code 1 of the DDATE line, the current month, gives 1 to
        // 31 March 2026.
        clock->set(QDateTime(QDate(2026, 3, 20), QTime(15, 0)));
        Save_Qbf_Def({"A", 50, 2, "lines", "", 0, false}, true);
        // orGroup puts NAME and DDATE in the OR group and leaves ID in neither; GRP takes no input
        // and keeps its bounds 1 to 1. For DDATE the bounds 1 and 1 are codes for the month, not
        // values.
        const struct {
            const char* name;
            int type;
            std::optional<bool> orGroup;
            const char *min, *max;
            bool input;
        } fields[] = {
            {"QTY", 2, false, "0", "9999", true},    {"NAME", 4, true, "", "", true},
            {"FLAG", 9, false, "T", "T", true},      {"DDATE", 10, true, "1", "1", true},
            {"DOC_NO", 23, false, "", "", true},     {"GRP", 1, false, "1", "1", false},
            {"ID", 1, std::nullopt, "0", "9", true},
        };
        for (const auto& f : fields) {
            QbfField q;
            // Insert_To_QFF sets the defaults of the type, so the field's own values are written
            // over them afterwards under the number it returned.
            q.fieldNo = Insert_To_QFF("A", 50, 2, f.name, f.name, f.type);
            q.op1 = ">=";
            q.op2 = "<=";
            q.logicalOp = "AND";
            q.defMin = f.min;
            q.defMax = f.max;
            q.getRange = f.input;
            q.orGroup = f.orGroup;
            Update_Qbf_Field("A", 50, 2, q);
            if (!f.orGroup)
                exec(QStringLiteral(
                         "update XQ_QBF_FIELDS set QFF_OR_AND=NULL where QFF_NO=2 and QFF_FIELD_NO=%1")
                         .arg(q.fieldNo));
        }
    }

    // The members are set before show, which reads the definition they name and builds the lines.
    // The controls belong to the returned form, so references from lineOf are valid only while it
    // lives.
    std::unique_ptr<TFrm_Select_Range> shownRange() {
        auto range = std::make_unique<TFrm_Select_Range>();
        range->QBF_OBJ_No = 50;
        range->QBF_TYPE = "A";
        range->Old_Selected_Range = 2;
        range->Db_Kind = kind();
        range->show();
        return range;
    }

    // Finds a line by its stored label, not by the translated text on the panel: QTY is shown as
    // Quantity. A missing line throws, since there is no line to refer to, and ends the test.
    static const TRange_Line_Obj& lineOf(const TFrm_Select_Range& r, const QString& label) {
        for (const TRange_Line_Obj& l : r.Range_Lines)
            if (l.Field_Label == label)
                return l;
        throw std::runtime_error("no line " + label.toStdString());
    }
};

// A user table's value-list line takes its list from the field rows of the table's kind: the kind of
// the object type's first input row, whatever a later row holds; the table's own rows, when it has
// any, come instead.
TEST_P(QbfRangeEntry, ALookupLineTakesTheKindOfTheFirstInputRow) {
    constexpr int table = 9350, objectType = 77;
    // The object type has two input rows: MAIN_CODE 1 points to kind 310, whose GRP takes list
    // 3214, and MAIN_CODE 2 to kind 0 with list 999. A 999 in the result would mean that the later
    // row had won.
    Insert_Row("XQTBLDEF", {"TABLEID", "TABLETYPE", "OBJECTTYPE"}, {table, "SQL Table", objectType});
    Insert_Row("XQ_OBJ_INPUT_DEF", {"OBJECT_TYPE_9001", "MAIN_CODE", "DATA_TYPE", "DATA_INPUT_DEF_CODE_G"},
               {objectType, 1, 1, 310});
    Insert_Row("XQ_OBJ_INPUT_DEF", {"OBJECT_TYPE_9001", "MAIN_CODE", "DATA_TYPE", "DATA_INPUT_DEF_CODE_G"},
               {objectType, 2, 1, 0});
    Insert_Row("XQKNFLDDEF", {"KINDID", "FIELDID", "FIELDNAME", "FIELDTYPEID", "SELECTID"},
               {310, 1, "GRP", 7, 3214});
    Insert_Row("XQKNFLDDEF", {"KINDID", "FIELDID", "FIELDNAME", "FIELDTYPEID", "SELECTID"},
               {0, 1, "GRP", 7, 999});
    Save_Qbf_Def({"T", table, 1, "groups", "", 0, false}, true);
    Insert_To_QFF("T", table, 1, "GRP", "GRP", 7);
    // A new form is built on each call, so the second check sees the row inserted in between. A
    // line without a lookup gives an empty string, which fails the check instead of following a
    // null pointer.
    auto selectSql = [&] {
        TFrm_Select_Range range;
        range.QBF_OBJ_No = table;
        range.QBF_TYPE = "T";
        range.Old_Selected_Range = 1;
        range.Db_Kind = kind();
        range.show();
        EXPECT_EQ(range.Range_Lines.size(), 1);
        return range.Range_Lines.isEmpty() || !range.Range_Lines[0].Select_Min
                   ? QString()
                   : range.Range_Lines[0].Select_Min->Sel_Sql.join(" ");
    };
    EXPECT_TRUE(selectSql().endsWith("TABLEID=3214")) << selectSql().toStdString();
    // The table's own field rows carry the negated table number as KINDID, and they come before
    // those of the kind.
    Insert_Row("XQKNFLDDEF", {"KINDID", "FIELDID", "FIELDNAME", "FIELDTYPEID", "SELECTID"},
               {-table, 1, "GRP", 7, 3220});
    EXPECT_TRUE(selectSql().endsWith("TABLEID=3220")) << selectSql().toStdString();
}

TEST_P(QbfRangeEntry, LinesArePlacedOneBelowTheOtherOrGroupFirst) {
    const auto range = shownRange();
    EXPECT_EQ(range->Lb_Select_Range->text(), "lines");
    EXPECT_FALSE(range->Select_Range->isEnabled());
    QStringList labels;
    for (const TRange_Line_Obj& l : range->Range_Lines)
        labels << l.Field_Label;
    // Within each group the lines keep their stored order; ID has no group and is missing.
    EXPECT_EQ(labels, (QStringList{"NAME", "DDATE", "QTY", "FLAG", "DOC_NO", "GRP"}));
    for (int k = 0; k < range->Range_Lines.size(); ++k) {
        const QFrame* line = range->Range_Lines[k].Range_Panel.Pn_All_Line;
        EXPECT_EQ(line->geometry(), QRect(5, k * 55 + 1, line->width(), 52)) << k;
        EXPECT_EQ(line->objectName(), "Pn_all" + QString::number(k));
    }
    // Across the middle of the second and last OR line (82.5 rounds to the even 82).
    EXPECT_EQ(range->pN_sEPARATE_oR_aND->y(), 82);

    // A number line: the lower bound left, the upper right, the logical operator between.
    const TXQ_Range_Panel& qty = lineOf(*range, "QTY").Range_Panel;
    const QRect inner = qty.Pn_All_Line->contentsRect();
    const QRect first = qty.First_Side.Side_Panel->geometry(), second = qty.Sec_Side.Side_Panel->geometry();
    const QRect between = qty.Pn_Logical_Op->geometry();
    EXPECT_EQ(first.left(), inner.left());
    EXPECT_EQ(second.right(), inner.right());
    EXPECT_EQ(first.width(), (qty.Pn_All_Line->width() - 70) / 2);
    EXPECT_EQ(second.width(), first.width());
    EXPECT_EQ(between.left(), first.right() + 1);
    EXPECT_EQ(between.right() + 1, second.left());
    EXPECT_EQ(qty.First_Side.Pn_Fld_Name->text(), "Quantity"); // the label, translated
    EXPECT_EQ(qty.First_Side.Pn_Op->text(), ">=");
    EXPECT_EQ(qty.Sec_Side.Pn_Op->text(), "<=");
    EXPECT_EQ(qty.Pn_Logical_Op->text(), "AND");
    EXPECT_EQ(lineOf(*range, "QTY").Ed_Max->text(), "9999");

    // A yes/no line is one choice across the line.
    const TRange_Line_Obj& flag = lineOf(*range, "FLAG");
    // FLAG is stored with T and T, so True is chosen at first. The 3 in the button's name matches
    // the line's index in the list.
    ASSERT_NE(flag.GRP_RADIO, nullptr);
    EXPECT_TRUE(flag.Range_Panel.Sec_Side.Side_Panel->isHidden());
    EXPECT_TRUE(flag.Range_Panel.Pn_Logical_Op->isHidden());
    EXPECT_EQ(flag.Range_Panel.First_Side.Side_Panel->geometry(),
              flag.Range_Panel.Pn_All_Line->contentsRect());
    EXPECT_TRUE(flag.GRP_RADIO->findChild<QRadioButton*>("Rb_True3")->isChecked());

    // A date-and-time line runs from the first of the month to its last day, both at midnight.
    const TRange_Line_Obj& when = lineOf(*range, "DDATE");
    ASSERT_NE(when.Dt_DateTime_Min, nullptr);
    EXPECT_EQ(when.Dt_DateTime_Min->Date_And_Time, at(2026, 3, 1));
    EXPECT_EQ(when.Dt_DateTime_Max->Date_And_Time, at(2026, 3, 31));
    EXPECT_EQ(when.Dt_DateTime_Max->Date_Part->date(), QDate(2026, 3, 31));
    EXPECT_LE(when.Dt_DateTime_Min->width(), when.Range_Panel.First_Side.Pn_Val->width() - 10);

    // A field without a value control shows an empty line; one without input shows its bounds unchangeable.
    EXPECT_TRUE(lineOf(*range, "DOC_NO").Range_Panel.First_Side.Pn_Val->findChildren<QWidget*>().isEmpty());
    EXPECT_FALSE(lineOf(*range, "GRP").Ed_Min->isEnabled());
    EXPECT_EQ(lineOf(*range, "GRP").Ed_Min->text(), "1");
}

// The lines take the scroll box's width less 10 (and less the scroll bar when the lines need one),
// at every width of the form.
TEST_P(QbfRangeEntry, LinesAreTheScrollBoxWidthLessTen) {
    const auto range = shownRange();
    for (const QSize size : {QSize(1200, 800), QSize(900, 800), QSize(700, 800), QSize(900, 250)}) {
        SCOPED_TRACE(size.width());
        SCOPED_TRACE(size.height());
        range->resize(size);
        QCoreApplication::processEvents();
        // Six lines need 6 * 55 + 1 = 331. A form 250 high cannot show them and gets the scroll
        // bar, whose width the lines lose on top of the 10.
        const int needed = int(range->Range_Lines.size()) * 55 + 1;
        const int frame = 2 * range->SB_Range->frameWidth();
        const int bar = needed > range->SB_Range->height() - frame
                            ? range->SB_Range->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                            : 0;
        if (size.height() == 250)
            EXPECT_GT(bar, 0); // the short form scrolls
        for (const TRange_Line_Obj& l : range->Range_Lines) {
            EXPECT_EQ(l.Range_Panel.Pn_All_Line->width(), range->SB_Range->width() - 10 - bar);
            EXPECT_EQ(l.Range_Panel.Pn_All_Line->x(), 5);
        }
    }
}

// A date-and-time line keeps its date whole when the form is narrow: the panel is widened within its
// template's width and the time gives way first.
TEST_P(QbfRangeEntry, ANarrowFormKeepsTheDateOfADateAndTimeLineWhole) {
    const auto range = shownRange();
    const TRange_Line_Obj& when = lineOf(*range, "DDATE");
    for (const int width : {1200, 900, 800, 700, 640}) {
        SCOPED_TRACE(width);
        range->resize(width, 800);
        QCoreApplication::processEvents();
        for (TXQ_DATETIMEPICKER* dtp : {when.Dt_DateTime_Min, when.Dt_DateTime_Max}) {
            // The date part must keep at least the width it asks for, and the whole picker must
            // not outgrow its template. On a very narrow panel the date may run over the edge, so
            // the check against the panel's width is made only when there is room for it.
            const int need = dtp->Date_Part->sizeHint().width();
            EXPECT_GE(dtp->Date_Part->width(), need);
            EXPECT_LE(dtp->width(), range->XQ_Dtp_Design_Min->width());
            // Seen whole inside the value panel while that has room for it.
            const QFrame* val = qobject_cast<QFrame*>(dtp->parentWidget());
            if (val->width() >= dtp->x() + dtp->Date_Part->x() + need)
                EXPECT_LE(dtp->x() + dtp->Date_Part->geometry().right() + 1, val->width());
        }
        // A wide form gives the panel its template's width as before.
        if (width == 1200)
            EXPECT_EQ(when.Dt_DateTime_Min->width(),
                      std::min(range->XQ_Dtp_Design_Min->width(),
                               when.Range_Panel.First_Side.Pn_Val->width() - 10));
    }
}

// Pictures of the range entry at a wide and a narrow width for a person to look at; written only when
// SOVRANE_SHOT_DIR names a folder.
TEST_P(QbfRangeEntry, Pictures) {
    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SOVRANE_SHOT_DIR not set";
    const auto range = shownRange();
    for (const int width : {1000, 700}) {
        range->resize(width, 500);
        QCoreApplication::processEvents();
        EXPECT_TRUE(range->grab().save(QDir(dir).filePath(QString("range_entry_%1.png").arg(width))));
    }
}

TEST_P(QbfRangeEntry, WhatTheUserEntersSelectsTheRows) {
    // The OR group (NAME or DDATE in March up to the 31st at midnight) with QTY, FLAG and the fixed
    // GRP = 1 of the AND group.
    const struct {
        // With alpha the OR group finds rows 1 and 2 by name and the same two by date, as row 4 is
        // at 23:00 on the 31st, after the bound at midnight; the choice then leaves 2, or both.
        // With *ET the name finds 2 and 3 and the dates add 1, and the flag T leaves 1 and 3.
        const char* name;
        const char* choice;
        QList<int> ids;
    } cases[] = {
        {"alpha", "Rb_False3", {2}},
        {"alpha", "Rb_All3", {1, 2}},
        {"*ET", "Rb_True3", {1, 3}},
    };
    for (const auto& c : cases) {
        const auto range = shownRange();
        typeInto(lineOf(*range, "NAME").Ed_Min, c.name);
        // On its round mark: a wide radio button takes clicks only on its mark and its text.
        QTest::mouseClick(range->findChild<QRadioButton*>(c.choice), Qt::LeftButton, {}, QPoint(6, 10));
        QTest::mouseClick(range->bt_go, Qt::LeftButton);
        ASSERT_TRUE(range->Qbf_was_activated) << c.name;
        EXPECT_FALSE(range->isVisible());
        EXPECT_EQ(range->Old_Selected_Range, 2);
        EXPECT_EQ(select(range->Filter_Result), c.ids)
            << c.name << " " << c.choice << ": " << range->Filter_Result.toStdString();
        EXPECT_TRUE(range->Desc_Condition.contains("DDATE  From 01-03-26 00.00 To 31-03-26 00.00,"))
            << range->Desc_Condition.toStdString();
    }
    // Leaving the form confirms nothing.
    const auto range = shownRange();
    QTest::mouseClick(range->Btn_Exit, Qt::LeftButton);
    EXPECT_FALSE(range->Qbf_was_activated);
    EXPECT_TRUE(range->Filter_Result.isEmpty());
}

// Tests written with TEST_P run only for a suite that is instantiated, and a derived fixture is a
// suite of its own, so the three fixtures need a line each.
SOVRANE_DB_TEST(Qbf);
SOVRANE_DB_TEST(QbfEditor);
SOVRANE_DB_TEST(QbfRangeEntry);

} // namespace qbf_test
