// The table-definition and installation-row formats: what they accept and how they name a fault.

#include "core/db/db.h"
#include "core/db/dialect.h"
#include "core/db/schema_def.h"

#include <gtest/gtest.h>

TEST(SchemaDef, ParsesTheDocumentedExample) {
    // One table that uses most of the format at once. A # outside quotes starts a comment, but the
    // one inside 'a # b' belongs to the text.
    const auto defs = Parse_Table_Defs(QStringLiteral(R"(# comment
TABLE XQ_COUNTERS
  CNT_BRANCH   INT NOT NULL
  CNT_TYPE     INT NOT NULL
  CNT_NUMBER   BIGINT DEFAULT 0
  CNT_DESC     VARCHAR(40) DEFAULT 'a # b'
  cnt_secret   VARCHAR(128) CS        # case carries meaning
  CNT_DATE     DATETIME
  CNT_OK       FLAG DEFAULT 'T'
  KEY (CNT_BRANCH, CNT_TYPE)
  INDEX XQ_COUNTERS_I1 (CNT_TYPE)
  UNIQUE XQ_COUNTERS_U1 (CNT_DESC)
END
)"),
                                       QStringLiteral("x.tbl"));
    ASSERT_EQ(defs.size(), 1u);
    const TableDef& t = defs[0];
    EXPECT_EQ(t.name, "XQ_COUNTERS");
    // KEY, INDEX and UNIQUE lines are not columns, so seven remain.
    ASSERT_EQ(t.columns.size(), 7u);
    // Written as cnt_secret in the text: the parser upper-cases column names.
    EXPECT_EQ(t.columns[4].name, "CNT_SECRET");
    EXPECT_TRUE(t.columns[4].caseSensitive);
    EXPECT_EQ(t.columns[4].length, 128);
    EXPECT_TRUE(t.columns[0].notNull);
    // The default keeps its quotes, so it is held as an SQL literal and not as the bare text.
    EXPECT_EQ(t.columns[3].defaultValue, "'a # b'");
    EXPECT_EQ(t.columns[5].type, ColType::DateTime);
    // FLAG states no length in the text; the parser sets it to 1.
    EXPECT_EQ(t.columns[6].length, 1);
    EXPECT_EQ(t.primaryKey, (QStringList{"CNT_BRANCH", "CNT_TYPE"}));
    ASSERT_EQ(t.indexes.size(), 2u);
    EXPECT_FALSE(t.indexes[0].unique);
    EXPECT_TRUE(t.indexes[1].unique);
    // The lookup by name ignores case.
    EXPECT_NE(t.column("cnt_desc"), nullptr);
}

// Each text has one fault, and the expected part mostly begins with file and line. The line is
// where the parser can tell: a missing END is reported at the TABLE line, 1, but an unknown KEY
// column at the END line, 4, because columns may still follow the KEY line.
TEST(SchemaDef, FaultsNameFileAndLine) {
    struct Case {
        const char* text;
        const char* expected; // part of the message
    } cases[] = {
        {"TABLE T\n  A WHATEVER\nEND\n", "x.tbl:2: unknown type"},
        {"TABLE T\n  A INT\n", "x.tbl:1: END of table T missing"},
        {"TABLE T\n  A VARCHAR\nEND\n", "x.tbl:2: VARCHAR(n) expected"},
        {"TABLE T\n  A INT DEFAULT abc\nEND\n", "x.tbl:2: DEFAULT must be"},
        {"TABLE T\n  A INT DEFAULT 'x'\nEND\n", "x.tbl:2: text DEFAULT"},
        {"TABLE T\n  A INT\n  A INT\nEND\n", "x.tbl:3: column A defined twice"},
        {"TABLE T\n  A INT\n  KEY (B)\nEND\n", "x.tbl:4: KEY of T names unknown column B"},
        {"TABLE T\n  A INT NOT\nEND\n", "x.tbl:2: unknown option NOT"},
        {"TABLE T\n  A VARCHAR(5) DEFAULT 'x\nEND\n", "x.tbl:2: unterminated text"},
        {"A INT\n", "x.tbl:1: TABLE <name> expected"},
        {"TABLE T\nEND\n", "x.tbl:2: table T has no columns"},
        {"TABLE T\n  A INT\nEND\nTABLE T\n  B INT\nEND\n", "x.tbl:4: table T defined twice"},
        {"TABLE T\n  A SERIAL\n  B SERIAL\nEND\n", "more than one SERIAL"},
        {"TABLE T\n  A INT ADDED LATER 1\nEND\n", "x.tbl:2: unknown upgrade round LATER"},
        {"TABLE T\n  A INT ADDED LOAD\nEND\n", "x.tbl:2: ADDED <round> <step> expected"},
        {"TABLE T\n  A INT ADDED LOAD 0\nEND\n", "x.tbl:2: bad upgrade step 0"},
        {"TABLE T\n  A INT ADDED LOAD 2.0\nEND\n", "x.tbl:2: bad upgrade step 2.0"},
        {"TABLE T\n  A INT ADDED LOAD x\nEND\n", "x.tbl:2: bad upgrade step x"},
        {"TABLE T\n  A INT ADDED LOAD 1 ADDED CONNECT 2\nEND\n", "x.tbl:2: second upgrade mark"},
        {"TABLE T ADDED LOAD 1 2\n  A INT\nEND\n", "x.tbl:1: junk after the upgrade mark"},
        {"TABLE T LATER\n  A INT\nEND\n", "x.tbl:1: TABLE <name> expected"},
    };
    // ADD_FAILURE, unlike FAIL, does not leave the test, so one wrongly accepted text does not
    // hide the results of the others.
    for (const Case& c : cases) {
        try {
            Parse_Table_Defs(QString::fromLatin1(c.text), QStringLiteral("x.tbl"));
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

// Marks are scattered over two tables and out of order, so the steps can come out right only if
// they are gathered by round, sorted by number and merged where table and number agree.
TEST(SchemaDef, UpgradeMarksMakeEachRoundsStepsInOrder) {
    const auto defs = Parse_Table_Defs(QStringLiteral(R"(
TABLE T1
  A  INT
  B  INT ADDED CONNECT 3
  C  VARCHAR(5) NOT NULL DEFAULT 'x' ADDED CONNECT 1   # options before the mark
  D  INT ADDED connect 3
  E  INT ADDED LOAD 1
END
TABLE T2 ADDED LOAD 2
  F  INT
  G  INT ADDED CONNECT 2.2
  H  INT ADDED CONNECT 2.1
END
)"),
                                       QStringLiteral("x.tbl"));
    ASSERT_EQ(defs.size(), 2u);
    // Column C has its options before the mark; they must survive beside it.
    const ColumnDef& c = defs[0].columns[2];
    EXPECT_TRUE(c.notNull);
    EXPECT_EQ(c.defaultValue, "'x'");
    EXPECT_EQ(c.added.round, UpgradeRound::Connect);
    EXPECT_EQ(c.added.step, 1);
    EXPECT_EQ(defs[0].columns[0].added.round, UpgradeRound::None);
    EXPECT_EQ(defs[1].added.round, UpgradeRound::Load);

    // Each step as "table:columns", the test column first; a table step names no columns.
    const auto steps = [&](UpgradeRound round) {
        QStringList out;
        // The lambda flattens each step to one string, so a whole round can be compared with a
        // plain list.
        for (const UpgradeStep& s : Upgrade_Steps(defs, round)) {
            QStringList cols;
            for (const ColumnDef* col : s.columns)
                cols << col->name;
            out << QStringLiteral("%1 %2:%3").arg(s.step).arg(s.table->name, cols.join(u','));
        }
        return out;
    };
    // B and D share CONNECT 3 in T1 and become one step in the order they are declared. In T2 the
    // digit after the point orders the columns: H has 2.1 and G has 2.2, so H comes first. The
    // lower-case connect of D counts as CONNECT.
    EXPECT_EQ(steps(UpgradeRound::Connect), (QStringList{"1 T1:C", "2 T2:H,G", "3 T1:B,D"}));
    // T2 is itself marked LOAD 2, so its step stands for the whole table and its column list is
    // empty.
    EXPECT_EQ(steps(UpgradeRound::Load), (QStringList{"1 T1:E", "2 T2:"}));
    // None means no mark. Columns such as A and F carry it, yet it must not produce steps.
    EXPECT_TRUE(Upgrade_Steps(defs, UpgradeRound::None).empty());
}

// These texts are valid line by line; the clash shows only when the steps of a round are put
// together. Within a round a step number belongs to one table, and the columns sharing it are
// either all numbered after the point or none are, with no number used twice.
TEST(SchemaDef, UpgradeStepFaultsNameTheFile) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"TABLE T1\n  A INT ADDED LOAD 1\nEND\nTABLE T2\n  B INT ADDED LOAD 1\nEND\n",
         "y.tbl: ADDED LOAD 1 of T2.B is taken by T1 already"},
        {"TABLE T1 ADDED LOAD 1\n  A INT\nEND\nTABLE T2\n  B INT ADDED LOAD 1\nEND\n",
         "ADDED LOAD 1 of T2.B is taken by T1 already"},
        {"TABLE T1\n  A INT ADDED LOAD 1\nEND\nTABLE T2 ADDED LOAD 1\n  B INT\nEND\n",
         "ADDED LOAD 1 is taken by T1 already"},
        {"TABLE T1 ADDED LOAD 1\n  A INT ADDED LOAD 1\nEND\n", "ADDED LOAD 1 of T1.A is taken by T1"},
        {"TABLE T1\n  A INT ADDED CONNECT 4.1\n  B INT ADDED CONNECT 4\nEND\n",
         "ADDED CONNECT 4 numbers some of its columns, not all"},
        {"TABLE T1\n  A INT ADDED CONNECT 4.1\n  B INT ADDED CONNECT 4.1\nEND\n",
         "ADDED CONNECT 4 numbers two columns 1"},
    };
    for (const auto& c : cases) {
        // Parsing stays outside the try block, so a text refused here fails the test instead of
        // passing as the expected fault.
        const auto defs = Parse_Table_Defs(QString::fromLatin1(c.text), QStringLiteral("y.tbl"));
        try {
            // Both rounds are asked for because a case is faulty in only one. The CONNECT cases
            // have no LOAD marks, so they pass this call and must throw in the next.
            Upgrade_Steps(defs, UpgradeRound::Load);
            Upgrade_Steps(defs, UpgradeRound::Connect);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

// Pins the upgrade steps of the embedded definitions, both their order and the columns in each. A
// new upgrade mark in a definition file needs its entry here as well.
TEST(SchemaDef, TheShippedRoundsRunInTheOrderOfTheReleases) {
    const auto steps = [](UpgradeRound round) {
        QStringList out;
        for (const UpgradeStep& s : Upgrade_Steps(round)) {
            QStringList cols;
            for (const ColumnDef* col : s.columns)
                cols << col->name;
            // Step numbers are left out, so renumbering that keeps the order still passes. A table
            // step ends at the colon, as XQ_ORDER_TIMING does below.
            out << s.table->name + u':' + cols.join(u',');
        }
        return out;
    };
    // A table may return in a later step, as XQ_SUP_CUS and XQ_BR_PL do; its columns are not
    // merged across step numbers.
    EXPECT_EQ(
        steps(UpgradeRound::Connect),
        (QStringList{"XQ_SHDT_ADDITION:SDAT_MANUAL", "XQ_SUPP_DOCK:SPD_TRANSPORT_INCLUDED",
                     "XQ_SUPP_DOCK:SPD_ERP_LINK", "XQ_SHD_TEMP:SDT_FICTIVE", "XQ_SHIP_DOCK:SHD_FICTIVE",
                     "XQ_SUP_CUS:CST_REMARK_2,CST_EMAIL",
                     "XQ_MENU_LINES:MNL_SHORTCUT,MNL_SHORTCUT_FAMILY,MNL_SHORTCUT_ICON",
                     "XQ_STOCK_TRAN:STTR_SENT",
                     "XQ_CUS_ORDER_REMARKS:SENDERDIRECTION,RECIEVERDIRECTION,SENDSTATUS,SENDERNAME",
                     "XQ_SUP_CUS:CST_ADD_SITE,CST_MODIFY_CONTRACT",
                     "XQ_BR_PL:B_P_ALARM_EMAILS,B_P_ALARM_SILO_MIN,B_P_ALARM_SILO_MAX",
                     "XQ_BR_PL:B_P_ALARM_USAGE_EMAILS,B_P_ALARM_USAGE_FROM_TIME,B_P_ALARM_USAGE_TO_TIME,"
                     "B_P_ALARM_DOWN_EMAILS,B_P_ALARM_DOWN_TONS"}));
    // Each column of the load step is tested on its own, as the releases added them.
    EXPECT_EQ(steps(UpgradeRound::Load),
              (QStringList{"XQUSERS:TOTP_SECRET_B32", "XQUSERS:TOTP_LAST_CTR", "XQ_ORDERS:COR_NOTES",
                           "XQ_ORDER_TIMING:", "XQ_SUP_CUS:ADDITIONAL_CREDIT_DATE",
                           "XQ_SUP_CUS:ADDITIONAL_CREDIT", "XQ_SUP_CUS:CST_DIGITAL_INVOICE"}));
}

// Covers values, rows of earlier releases and refusals. In 'It''s, here' the doubled quote stands
// for one quote and the comma does not split the value, so the first row has three values, not
// four.
TEST(SchemaDef, RowsFormat) {
    const auto rows = Parse_Rows_Defs(QStringLiteral("# c\nROWS xq_t (A, B, C)\n  1, 'It''s, here', NULL\n"
                                                     "  -2, '', 2.5\nEND\n"),
                                      QStringLiteral("r.rows"));
    ASSERT_EQ(rows.size(), 1u);
    // The table name was written xq_t; it is upper-cased like the names in table definitions.
    EXPECT_EQ(rows[0].table, "XQ_T");
    ASSERT_EQ(rows[0].rows.size(), 2u);
    EXPECT_EQ(rows[0].rows[0][0].toLongLong(), 1);
    EXPECT_EQ(rows[0].rows[0][1].toString(), "It's, here");
    // An unquoted NULL becomes a null variant, not the text NULL.
    EXPECT_TRUE(rows[0].rows[0][2].isNull());
    EXPECT_EQ(rows[0].rows[1][2].toDouble(), 2.5);

    // A row as an earlier release shipped it.
    const auto was =
        Parse_Rows_Defs(QStringLiteral("ROWS T (A, B)\n  1, 'new'\n  WAS 1, 'old'\n  was 1, NULL\nEND\n"),
                        QStringLiteral("r.rows"));
    ASSERT_EQ(was.size(), 1u);
    // WAS lines, in either case, go to the earlier list and not among the rows: three lines give
    // one row and two earlier ones.
    ASSERT_EQ(was[0].rows.size(), 1u);
    ASSERT_EQ(was[0].earlier.size(), 2u);
    EXPECT_EQ(was[0].earlier[0], (QVariantList{1, "old"}));
    EXPECT_TRUE(was[0].earlier[1][1].isNull());

    // In order: too few values, text without quotes, no END, a missing comma, a comma with nothing
    // after it, a WAS row that is too short, and a WAS with no values.
    const char* bad[] = {"ROWS T (A, B)\n  1\nEND\n",  "ROWS T (A)\n  x\nEND\n",
                         "ROWS T (A)\n  1\n",          "ROWS T (A)\n  1 2\nEND\n",
                         "ROWS T (A, B)\n  1,\nEND\n", "ROWS T (A, B)\n  WAS 1\nEND\n",
                         "ROWS T (A)\n  WAS\nEND\n"};
    for (const char* b : bad)
        EXPECT_THROW(Parse_Rows_Defs(QString::fromLatin1(b), QStringLiteral("r.rows")), std::runtime_error)
            << b;
}

TEST(SchemaDef, EmbeddedDefinitionsLoadAndCatalogueDates) {
    const auto& all = All_Table_Defs();
    EXPECT_FALSE(all.empty());
    // Table names are found whatever their case, and an unknown name gives null instead of an
    // exception.
    ASSERT_NE(Find_Table_Def("xq_br_pl"), nullptr);
    EXPECT_EQ(Find_Table_Def("XQ_BR_PL")->primaryKey, QStringList{"B_P_NUM"});
    EXPECT_EQ(Find_Table_Def("NO_SUCH_TABLE"), nullptr);
    EXPECT_FALSE(Is_Date_Column("B_P_NUM"));
}

TEST(SchemaDef, EveryEarlierShippedRowHasTodaysRowOfItsKey) {
    // A WAS line whose key matches no row of today would never correct anything.
    QStringList orphans;
    for (const RowsDef& r : All_Rows_Defs()) {
        const TableDef* def = Find_Table_Def(r.table);
        // keyOf and the check below dereference def, so a rows file for an undefined table has to
        // stop the test here.
        ASSERT_NE(def, nullptr) << r.table.toStdString();
        // Builds a row's key as text, finding each key column by its place in the ROWS header. For
        // a column not in the header indexOf gives -1, and value() then returns an empty variant
        // instead of reading out of range.
        const auto keyOf = [&](const QVariantList& row) {
            QStringList key;
            for (const QString& k : def->primaryKey)
                key << row.value(r.columns.indexOf(k)).toString();
            return key;
        };
        for (const QVariantList& was : r.earlier) {
            bool found = false;
            for (const QVariantList& today : r.rows)
                found = found || keyOf(today) == keyOf(was);
            // Without a primary key every key is an empty list and all rows would seem to match,
            // so that case is counted as an orphan explicitly.
            if (def->primaryKey.isEmpty() || !found)
                orphans << r.sourceFile + QStringLiteral(": ") + keyOf(was).join(u',');
        }
    }
    EXPECT_TRUE(orphans.isEmpty()) << orphans.join(u'\n').toStdString();
}

// One column definition is turned into DDL for both databases. Text that ignores case needs NOCASE
// in SQLite and CITEXT in PostgreSQL. SQLite does not enforce the n of VARCHAR(n) and CITEXT takes
// no length, so those carry a CHECK; PostgreSQL's own VARCHAR(10) needs none.
TEST(SchemaDef, ColumnDdlPerKind) {
    ColumnDef v;
    v.name = "N";
    v.type = ColType::Varchar;
    // The length stays 10 for all cases, which also shows that types such as Int and Blob leave it
    // out of their DDL.
    v.length = 10;
    struct Case {
        ColType type;
        // adding means the column joins an existing table. Rows already there need a value, so the
        // NOT NULL integer gets DEFAULT 0 although the definition names no default; SQLite refuses
        // to add such a column without one.
        bool cs, notNull, adding;
        DbKind kind;
        const char* ddl;
    } cases[] = {
        {ColType::Varchar, false, false, false, DbKind::SQLite,
         "N VARCHAR(10) COLLATE NOCASE CHECK (length(N) <= 10)"},
        {ColType::Varchar, false, false, false, DbKind::PostgreSQL, "N CITEXT CHECK (char_length(N) <= 10)"},
        {ColType::Varchar, true, false, false, DbKind::SQLite, "N VARCHAR(10) CHECK (length(N) <= 10)"},
        {ColType::Varchar, true, false, false, DbKind::PostgreSQL, "N VARCHAR(10)"},
        {ColType::DateTime, false, false, false, DbKind::PostgreSQL, "N DOUBLE PRECISION DEFAULT 0"},
        {ColType::Int, false, true, true, DbKind::SQLite, "N INTEGER NOT NULL DEFAULT 0"},
        {ColType::Blob, false, false, false, DbKind::PostgreSQL, "N BYTEA"},
    };
    for (const Case& c : cases) {
        // The same v serves every case, so type, case and null rule are all set on each pass and
        // nothing carries over from the one before.
        v.type = c.type;
        v.caseSensitive = c.cs;
        v.notNull = c.notNull;
        EXPECT_EQ(Dialect::columnDdl(c.kind, v, c.adding), QString::fromLatin1(c.ddl));
    }
}
