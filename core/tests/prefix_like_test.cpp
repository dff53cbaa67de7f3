// Prefix LIKE on SQLite: the range a pattern gives, which LIKEs a statement has rewritten (and which it
// must leave alone), the same rows as the plain LIKE on both kinds, and the index searched, not scanned.

#include "core/db/db_statements.h"
#include "core/db/dialect.h"
#include "core/db/prefix_like.h"
#include "testsupport/db_test.h"

#include <QSet>
#include <algorithm>

TEST(PrefixLikeRange, BoundsCoverEveryCaseOfTheLiteralStart) {
    struct Case {
        QString pattern, escape, low, high;
    };
    const QString top = QString::fromUcs4(U"\U0010FFFF");
    const Case cases[] = {
        {"abc%", "", "abc", "abd"},
        {"ABC%", "", "ABC", "abd"}, // the upper bound compares folded: "ABD" would let "abd..." in
        {"abc", "", "abc", "abd"},  // no wildcard at all: still a prefix of itself
        {"ab_c%", "", "ab", "ac"},
        {"%abc", "", "", ""},
        {"_bc", "", "", ""},
        {"", "", "", ""},
        {"a!%c%", "!", "a%c", "a%d"},
        {"a!_%", "!", "a_", "a`"},
        {"ab!!%", "!", "ab!", "ab\""},
        {"ab!", "!", "ab!", "ab\""}, // an escape at the end is itself
        {"a@%", "", "a@", "a["},     // "A".."Z" fold below "[": they are no bound
        {"aZ%", "", "aZ", "a{"},
        {"Straße%", "", "Straße", "straßf"},
        {"שלום%", "", "שלום", "שלו" + QString(QChar(0x05DE))},
        {"ÉCOLE%", "", "ÉCOLE", "écolf"},
        {"a" + top + "%", "", "a" + top, "b"}, // nothing sorts above the last character
        {top + "%", "", top, ""},
    };
    for (const Case& c : cases) {
        const LikePrefixRange r = Like_Prefix_Range(c.pattern, c.escape);
        EXPECT_EQ(r.low, c.low) << c.pattern.toStdString();
        EXPECT_EQ(r.high, c.high) << c.pattern.toStdString();
    }
}

TEST(PrefixLikeRewrite, OnlyAColumnsOwnPrefixLikeIsRewritten) {
    const QString head = QStringLiteral("select USERID from XQUSERS U where ");
    struct Case {
        QString condition, rewritten; // empty: left as it is
        QVariantList bounds;
    };
    const Case cases[] = {
        {"IDENTIFICATION LIKE 'ab%'",
         "(IDENTIFICATION COLLATE NOCASE >= ? AND IDENTIFICATION COLLATE NOCASE < ? AND IDENTIFICATION LIKE "
         "'ab%')",
         {"ab", "ac"}},
        {"U.IDENTIFICATION like 'O''B%' and USERID > 1",
         "(U.IDENTIFICATION COLLATE NOCASE >= ? AND U.IDENTIFICATION COLLATE NOCASE < ? AND "
         "U.IDENTIFICATION like 'O''B%') and USERID > 1",
         {"O'B", "o'c"}},
        {"NOT IDENTIFICATION LIKE 'a!%%' ESCAPE '!'",
         "NOT (IDENTIFICATION COLLATE NOCASE >= ? AND IDENTIFICATION COLLATE NOCASE < ? AND "
         "IDENTIFICATION LIKE 'a!%%' ESCAPE '!')",
         {"a%", "a&"}},
        {"(USERFNAME LIKE 'x%' or USERLNAME LIKE '%y')",
         "((USERFNAME COLLATE NOCASE >= ? AND USERFNAME COLLATE NOCASE < ? AND USERFNAME LIKE 'x%') or "
         "USERLNAME LIKE '%y')",
         {"x", "y"}},
        {"USERFNAME LIKE 'שלו%'",
         "(USERFNAME COLLATE NOCASE >= ? AND USERFNAME COLLATE NOCASE < ? AND USERFNAME LIKE 'שלו%')",
         {"שלו", "של" + QString(QChar(0x05D6))}},
        {"IDENTIFICATION LiKe 'ab%'", // the keyword in any case
         "(IDENTIFICATION COLLATE NOCASE >= ? AND IDENTIFICATION COLLATE NOCASE < ? AND IDENTIFICATION LiKe "
         "'ab%')",
         {"ab", "ac"}},
        {"USERFNAME <> 'שלום' and IDENTIFICATION lIKE 'ab%'", // a text beyond ASCII before the keyword
         "USERFNAME <> 'שלום' and (IDENTIFICATION COLLATE NOCASE >= ? AND IDENTIFICATION COLLATE NOCASE < ? "
         "AND IDENTIFICATION lIKE 'ab%')",
         {"ab", "ac"}},
        {"USERFNAME = 'lik'", "", {}},                             // a keyword cut off at the end
        {"IDENTIFICATION NOT LIKE 'ab%'", "", {}},                 // the range would drop what NOT LIKE keeps
        {"USERID LIKE '1%'", "", {}},                              // a number compares as a number
        {"IDENTIFICATION LIKE '12%'", "", {}},                     // the same name may be a number elsewhere
        {"IDENTIFICATION LIKE '-%'", "", {}},                      // "-5"
        {"IDENTIFICATION LIKE 'In%'", "", {}},                     // "Inf"
        {"IDENTIFICATION LIKE '/%'", "", {}},                      // its upper bound "0" reads as a number
        {"USERPASS LIKE 'ab%'", "", {}},                           // case-sensitive: no NOCASE index to use
        {"NOSUCHCOLUMN LIKE 'ab%'", "", {}},                       // unknown to the catalogue
        {"'x' || IDENTIFICATION LIKE 'xab%'", "", {}},             // the left side is the whole concatenation
        {"USERID IS NOT IDENTIFICATION LIKE 'ab%'", "", {}},       // (USERID IS NOT IDENTIFICATION) LIKE ...
        {"USERID = IDENTIFICATION LIKE 'ab%'", "", {}},            // (USERID = IDENTIFICATION) LIKE ...
        {"USERID BETWEEN 1 AND IDENTIFICATION LIKE 'a%'", "", {}}, // (... BETWEEN ... AND ...) LIKE ...
        {"IDENTIFICATION LIKE 'ab%' || 'c'", "", {}},              // the pattern is the concatenation
        {"IDENTIFICATION LIKE 'ab%' ESCAPE 'xy'", "", {}},         // refused by like() itself
        {"IDENTIFICATION LIKE '%ab'", "", {}},                     // no literal start
        {"USERFNAME = 'IDENTIFICATION LIKE ''ab%'''", "", {}},     // inside a text
        {"USERID = 1 -- IDENTIFICATION LIKE 'ab%'", "", {}},       // inside a comment
        {"USERID = :U and IDENTIFICATION LIKE 'ab%'", "", {}},     // a named mark: the places are unknown
    };
    for (const Case& c : cases) {
        QVariantList values;
        const QString sql = head + c.condition;
        EXPECT_EQ(Sqlite_Prefix_Like(sql, values), c.rewritten.isEmpty() ? sql : head + c.rewritten)
            << c.condition.toStdString();
        EXPECT_EQ(values, c.bounds) << c.condition.toStdString();
    }
}

TEST(PrefixLikeRewrite, BoundPatternsGetTheirBoundsBesideThem) {
    const QString sql = QStringLiteral("select * from XQUSERS where USERID > ? and IDENTIFICATION LIKE ? "
                                       "ESCAPE ? and USERFNAME LIKE ? and USERLNAME LIKE ?");
    QVariantList values{5, QStringLiteral("a!%b%"), QStringLiteral("!"), QStringLiteral("%x"),
                        QStringLiteral("Ké%")};
    EXPECT_EQ(
        Sqlite_Prefix_Like(sql, values),
        "select * from XQUSERS where USERID > ? and (IDENTIFICATION COLLATE NOCASE >= ? AND "
        "IDENTIFICATION COLLATE NOCASE < ? AND IDENTIFICATION LIKE ? ESCAPE ?) and USERFNAME LIKE ? and "
        "(USERLNAME COLLATE NOCASE >= ? AND USERLNAME COLLATE NOCASE < ? AND USERLNAME LIKE ?)");
    const QVariantList expected{5, "a%b", "a%c", "a!%b%", "!", "%x", "Ké", "kê", "Ké%"};
    EXPECT_EQ(values, expected);

    // A literal pattern's bounds go in among bound values.
    const QString mixed =
        QStringLiteral("select * from XQUSERS where USERID = ? and IDENTIFICATION LIKE 'ab%' "
                       "and USERFNAME = ?");
    QVariantList around{7, QStringLiteral("x")};
    EXPECT_EQ(Sqlite_Prefix_Like(mixed, around),
              "select * from XQUSERS where USERID = ? and (IDENTIFICATION COLLATE NOCASE >= ? AND "
              "IDENTIFICATION COLLATE NOCASE < ? AND IDENTIFICATION LIKE 'ab%') and USERFNAME = ?");
    EXPECT_EQ(around, (QVariantList{7, "ab", "ac", "x"}));

    // A null or a number bound as the pattern is left to like() as it is, and so is a statement
    // given fewer values than it has marks.
    const QString two =
        QStringLiteral("select * from XQUSERS where IDENTIFICATION LIKE ? or USERFNAME LIKE ?");
    QVariantList other{QVariant(), 12};
    EXPECT_EQ(Sqlite_Prefix_Like(two, other), two);
    EXPECT_EQ(other.size(), 2);
    QVariantList fewer{QStringLiteral("ab%")};
    EXPECT_EQ(Sqlite_Prefix_Like(two, fewer), two);
    EXPECT_EQ(fewer.size(), 1);
}

class PrefixLikeTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        int id = 9001;
        for (const QString& name : kNames)
            Insert_Sql_Row(QStringLiteral("XQUSERS"),
                           {{QStringLiteral("USERID"), id++}, {QStringLiteral("IDENTIFICATION"), name}});
    }

    // The names found, sorted, by a search with the pattern bound or written into the statement.
    QStringList found(const QString& pattern, const QString& escape, bool bound) {
        const QString esc = escape.isEmpty() ? QString()
                            : bound          ? QStringLiteral(" ESCAPE :E")
                                             : QStringLiteral(" ESCAPE ") + Dialect::literal(kind(), escape);
        const QString pat = bound ? QStringLiteral(":P") : Dialect::literal(kind(), pattern);
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("select IDENTIFICATION from XQUSERS where USERID > 9000 and "
                                    "IDENTIFICATION LIKE ") +
                     pat + esc);
        if (bound) {
            q.ParamByName(QStringLiteral("P")).setAsString(pattern);
            if (!escape.isEmpty())
                q.ParamByName(QStringLiteral("E")).setAsString(escape);
        }
        q.Open();
        return names(q);
    }
    // The same through like() called as a function, which nothing rewrites.
    QStringList plain(const QString& pattern, const QString& escape) {
        TQZRZQQuery q;
        q.setSqlText(escape.isEmpty()
                         ? QStringLiteral("select IDENTIFICATION from XQUSERS where USERID > 9000 "
                                          "and like(:P, IDENTIFICATION)")
                         : QStringLiteral("select IDENTIFICATION from XQUSERS where USERID > 9000 "
                                          "and like(:P, IDENTIFICATION, :E)"));
        q.ParamByName(QStringLiteral("P")).setAsString(pattern);
        if (!escape.isEmpty())
            q.ParamByName(QStringLiteral("E")).setAsString(escape);
        q.Open();
        return names(q);
    }
    static QStringList names(TQZRZQQuery& q) {
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.Fields(0).AsString();
        std::sort(out.begin(), out.end());
        return out;
    }
    QString plan(const QString& sql, const QString& pattern) {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        if (!pattern.isEmpty())
            q.ParamByName(QStringLiteral("P")).setAsString(pattern);
        q.Open();
        QStringList details;
        for (q.First(); !q.Eof(); q.Next())
            details << q.FieldByName(QStringLiteral("detail")).AsString();
        return details.join(QStringLiteral(" | "));
    }

    static inline const QStringList kNames{
        "abc", "ABCdef", "Abd",  "ab",     "xabc", "a%bc",   "a_bc",  "aXbc",  "ab!c",  "a@b", "a[b",
        "aAb", "zz",     "שלום", "שלומית", "של",   "Éclair", "éCLAT", "ÉCOLE", "École", "ECU", "12ab"};
};
SOVRANE_DB_TEST(PrefixLikeTest);

TEST_P(PrefixLikeTest, APrefixSearchFindsWhatThePlainLikeFinds) {
    struct Case {
        QString pattern, escape;
        QStringList expected;
    };
    const Case cases[] = {
        {"ab%", "", {"ab", "ab!c", "abc", "ABCdef", "Abd"}},
        {"AB%", "", {"ab", "ab!c", "abc", "ABCdef", "Abd"}},
        {"abc%", "", {"abc", "ABCdef"}},
        {"ABC", "", {"abc"}},
        {"ab_", "", {"abc", "Abd"}},
        {"a_bc%", "", {"a%bc", "a_bc", "aXbc"}},
        {"a!%%", "!", {"a%bc"}},
        {"a!_b%", "!", {"a_bc"}},
        {"ab!!%", "!", {"ab!c"}},
        {"%bc", "", {"a%bc", "a_bc", "abc", "aXbc", "xabc"}},
        {"a@%", "", {"a@b"}},
        {"a[%", "", {"a[b"}},
        {"z%", "", {"zz"}},
        {"12%", "", {"12ab"}},
        {"של%", "", {"של", "שלום", "שלומית"}},
        {"שלום%", "", {"שלום"}},
        {"שלומ%", "", {"שלומית"}},
        {"ec%", "", {"ECU"}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        QStringList expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found(c.pattern, c.escape, true), expected) << c.pattern.toStdString();
        EXPECT_EQ(found(c.pattern, c.escape, false), expected) << c.pattern.toStdString();
        if (!isPg())
            EXPECT_EQ(plain(c.pattern, c.escape), expected) << c.pattern.toStdString();
    }
}

// Case beyond ASCII: SQLite folds it on every connection; a server folds it as its locale says.
TEST_P(PrefixLikeTest, CaseBeyondAsciiIsFoundInEveryVariant) {
    if (isPg() && scalar(QStringLiteral("select lower('É')")).toString() != QStringLiteral("é"))
        GTEST_SKIP() << "the server's locale folds no letters beyond ASCII";
    struct Case {
        QString pattern;
        QStringList expected;
    };
    const Case cases[] = {
        {"éc%", {"Éclair", "éCLAT", "ÉCOLE", "École"}},
        {"ÉCL%", {"Éclair", "éCLAT"}},
        {"écolE", {"ÉCOLE", "École"}},
    };
    for (const Case& c : cases) {
        QStringList expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found(c.pattern, {}, true), expected) << c.pattern.toStdString();
        EXPECT_EQ(found(c.pattern, {}, false), expected) << c.pattern.toStdString();
        if (!isPg())
            EXPECT_EQ(plain(c.pattern, {}), expected) << c.pattern.toStdString();
    }
}

TEST_P(PrefixLikeTest, APrefixSearchSeeksInTheIndex) {
    if (isPg())
        GTEST_SKIP() << "SQLite's planner";
    const QString bound = QStringLiteral("select USERID from XQUSERS where IDENTIFICATION LIKE :P");
    const QString literal = QStringLiteral("select USERID from XQUSERS where IDENTIFICATION LIKE 'שלו%'");
    for (const QString& p : {plan(bound, QStringLiteral("Ab%")), plan(literal, {})}) {
        EXPECT_TRUE(p.contains(QLatin1String("SEARCH")) && p.contains(QLatin1String("XQUSERS_I1")))
            << p.toStdString();
        EXPECT_FALSE(p.contains(QLatin1String("SCAN"))) << p.toStdString();
    }
    // A search for text anywhere has nothing to seek.
    EXPECT_TRUE(plan(bound, QStringLiteral("%b")).contains(QLatin1String("SCAN")));
}

// An installation's own table may give a column the name of a text column and hold numbers in it.
TEST_P(PrefixLikeTest, ANumberColumnOfTheSameNameKeepsItsRows) {
    if (isPg())
        GTEST_SKIP() << "the server refuses LIKE on a number";
    exec(QStringLiteral("create table B_OWN (IDENTIFICATION INTEGER)"));
    exec(QStringLiteral("insert into B_OWN values (123), (-5), (0), ('abc'), ('/x')"));
    const QString sql = QStringLiteral("select count(*) from B_OWN where IDENTIFICATION LIKE ");
    const std::pair<const char*, int> cases[] = {{"12%", 1}, {"-%", 1}, {"ab%", 1}, {"/%", 1}, {"%", 5}};
    for (const auto& [pattern, rows] : cases)
        EXPECT_EQ(scalar(sql + Dialect::literal(kind(), QString::fromUtf8(pattern))).toInt(), rows)
            << pattern;
}
