// The parameters of a user table's SQL: which placeholders are asked, what each entry type returns,
// which values must be numbers, and the periods of a periodic summary with the rows they write.

#include "core/db/db_query.h"
#include "core/db/sql_db_texts.h"
#include "core/runtime/app_context.h"
#include "reports/forms/get_tbl_params.h"
#include "reports/forms/report_printer_host.h"
#include "reports/tables/tbl_params.h"
#include "screens/query/table_sql.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace tbl_params_test {

// Checks how [&n] placeholders in a table's SQL become entry lines, how entries become SQL values,
// and how a summary's periods are computed and stored. The first three tests call the plain
// functions with tables of cases and need no database. The TblParamsDb tests add definition rows
// and the XQ_TOTAL_RES table, then drive the dialog both through Ask_Tbl_Params and directly. The
// login's user id is shared state there: it has to be set before periods are written, because it
// decides whose rows they become.
QList<int> numbersOf(const QList<TblParamDef>& lines) {
    QList<int> out;
    for (const TblParamDef& l : lines)
        out << l.paramNo;
    return out;
}

TEST(TblParams, OnlyThePlaceholdersNotSuppliedAreAskedOnce) {
    // Supplied values fill the placeholders by number, from 0. In the first case "0" and "1" are
    // supplied: [&0] is covered and counts as received, [&2] has no value and is asked, and the
    // highest number is 2. The second value matches no placeholder and is not counted. [&x] and
    // the unclosed [&0 are skipped, and maxNo is -1 when no placeholder is found.
    const struct {
        const char* sql;
        int supplied;
        QList<int> asked;
        int received, maxNo;
    } cases[] = {
        {"select * from T where A = [&0] and B = [&2]", 2, {2}, 1, 2},
        {"select * from T where A = [&1] or B = [&1]", 0, {1}, 0, 1},
        {"select * from T where A = [&x] and B = [&3]", 0, {3}, 0, 3},
        {"select * from T", 0, {}, 0, -1},
        {"select [&0], [&1], [&2]", 3, {}, 3, 2},
        {"select [&2] where [&0", 0, {2}, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        QVariantList start;
        for (int i = 0; i < c.supplied; ++i)
            start << QString::number(i);
        // No case expects -5, so an output that is left unwritten shows up.
        int received = -5, maxNo = -5;
        const QList<TblParamDef> lines = Tbl_Param_Lines(c.sql, start, {}, &received, &maxNo);
        EXPECT_EQ(numbersOf(lines), c.asked);
        EXPECT_EQ(received, c.received);
        EXPECT_EQ(maxNo, c.maxNo);
        for (const TblParamDef& l : lines) {
            EXPECT_EQ(l.label, QString("Param %1").arg(l.paramNo)); // no definition: a text line
            EXPECT_EQ(l.entryType(), 4);
        }
    }
}

TEST(TblParams, WhatEachEntryTypeReturns) {
    auto def = [](int type, bool strCode = false) {
        TblParamDef d;
        d.paramType = type;
        d.strCode = strCode;
        return d;
    };
    // A refused entry still comes back as its value, so a caller has to ask Param_Value_Ok before
    // using it in SQL. A leading double quote marks text, whose apostrophes are not doubled at
    // this stage; numbers and numeric codes stay bare, while check boxes and radio groups give a
    // ready literal such as 'T'. The last two digits pick the entry type: 30001 acts as 1 and 104
    // as 4.
    const struct {
        const char* name;
        TblParamDef d;
        const char* entered;
        const char* value;
        bool accepted;
    } cases[] = {
        {"number", def(1), "12", "12", true},
        {"number with a format", def(30001), "-3.5", "-3.5", true},
        {"number refused", def(2), "1 or 1=1", "1 or 1=1", false},
        {"empty number", def(1), "", "", false},
        {"empty value-table code", def(7), " ", " ", false},
        {"text", def(4), "abc", "\"abc", true},
        {"text with an apostrophe", def(4), "O'Brien", "\"O'Brien", true},
        {"empty text", def(4), "", "\"", true},
        {"file name", def(5), "/tmp/a.txt", "\"/tmp/a.txt", true},
        {"value-table code", def(7), "12", "12", true},
        {"value-table code refused", def(7), "12)--", "12)--", false},
        {"pick-list code", def(24), "x", "x", false},
        {"text code", def(25, true), "B30", "\"B30", true},
        {"number code", def(25), "B30", "B30", false},
        {"check box on", def(9), "T", "'T'", true},
        {"check box off", def(8), "F", "'F'", true},
        {"radio group", def(13), "T", "'T'", true},
        {"type of 100s taken mod 100", def(104), "abc", "\"abc", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Param_Text_Value(c.d, c.entered), c.value);
        EXPECT_EQ(Param_Value_Ok(c.d, c.entered), c.accepted);
    }
}

TEST(TblParams, ThePeriodsOfASummary) {
    // The time of day is there to be dropped: the first period must still start at midnight.
    const DateTime jan1 = DateTime::encode(2026, 1, 1, 13, 45);
    const struct {
        const char* name;
        // The step fields move the start from one period to the next, the period fields set its
        // length. Months and weeks add up: one of each from 1 January ends just before 8 February.
        int steps, stepMonths, stepWeeks, periodMonths, periodWeeks;
        QList<QPair<QDate, QDate>> periods; // first day, and the day the period ends just before
    } cases[] = {
        {"monthly", 2, 1, 0, 1, 0, {{{2026, 1, 1}, {2026, 2, 1}}, {{2026, 2, 1}, {2026, 3, 1}}}},
        {"a week each", 2, 0, 1, 0, 1, {{{2026, 1, 1}, {2026, 1, 8}}, {{2026, 1, 8}, {2026, 1, 15}}}},
        {"a month and a week", 1, 1, 0, 1, 1, {{{2026, 1, 1}, {2026, 2, 8}}}},
        {"no steps", 0, 1, 0, 1, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<TotalPeriod> got =
            Summary_Periods(jan1, c.steps, c.stepMonths, c.stepWeeks, c.periodMonths, c.periodWeeks);
        // The loop below indexes both lists, so a difference in size has to stop the test here.
        ASSERT_EQ(got.size(), c.periods.size());
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].from.days(), DateTime::fromDate(c.periods[i].first).days());
            // 0.00001 of a day is 0.864 seconds, so a period ends just before the midnight at
            // which the next one starts and the two never overlap.
            EXPECT_NEAR(got[i].until.days(), DateTime::fromDate(c.periods[i].second).days() - 0.00001, 1e-9);
        }
    }
}

class TblParamsDb : public DbTest {};
SOVRANE_DB_TEST(TblParamsDb);

TEST_P(TblParamsDb, DefinitionsAndTheSummaryRowsOfTheUser) {
    // 10001 carries two values, format 1 in the ten-thousands and entry type 1 in the last two
    // digits, which the checks below take apart.
    Insert_Row(
        "XQ_TBL_PARAM",
        {"TBP_TBL_NO", "TBP_PARAM_NO", "TBP_LABEL", "TBP_DEFAULT", "TBP_PARAM_TYPE", "TBP_SEL_STR_CODE"},
        {900, 2, "Plant", "3", 10001, "T"});
    const QList<TblParamDef> defs = Read_Tbl_Param_Defs(900);
    ASSERT_EQ(defs.size(), 1);
    EXPECT_EQ(defs[0].entryType(), 1);
    EXPECT_EQ(defs[0].format(), 1);
    EXPECT_TRUE(defs[0].strCode);
    // "5" covers [&0], so only [&2] becomes a line, and it takes its label from the definition
    // with the same number. Both output pointers may be null.
    const QList<TblParamDef> lines = Tbl_Param_Lines("select [&0], [&2]", {"5"}, defs, nullptr, nullptr);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].label, "Plant");

    // An old row of user 7 that the write must replace: the count of two below leaves no room for
    // it.
    exec("insert into XQ_TOTAL_RES (TBS_OWNER, TBS_KEY1_INT) values (7, 40)");
    exec("insert into XQ_TOTAL_RES (TBS_OWNER, TBS_KEY1_INT) values (8, 41)"); // another user's
    // Write_Total_Periods is given no owner, so the login decides whose rows are replaced.
    appContext().login.userId = 7;
    Write_Total_Periods(Summary_Periods(DateTime::encode(2026, 1, 1), 2, 1, 0, 1, 0));
    TQZRZQQuery q;
    q.setSqlText("select TBS_KEY1_INT, TBS_FROM_DATE, TBS_UNTIL_DATE, TBS_TOTAL_9 from XQ_TOTAL_RES "
                 "where TBS_OWNER = 7 order by TBS_KEY1_INT");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName("TBS_KEY1_INT").AsInteger(), 1);
    EXPECT_DOUBLE_EQ(q.FieldByName("TBS_FROM_DATE").AsDateTime().days(), DateTime::encode(2026, 1, 1).days());
    // The tolerance is wider than in the test without a database, as the date has been stored and
    // read back.
    EXPECT_NEAR(q.FieldByName("TBS_UNTIL_DATE").AsDateTime().days(),
                DateTime::encode(2026, 2, 1).days() - 0.00001, 1e-6);
    EXPECT_EQ(q.FieldByName("TBS_TOTAL_9").AsFloat(), 0);
    EXPECT_EQ(scalar("select count(*) from XQ_TOTAL_RES where TBS_OWNER = 8").toInt(), 1);
}

// The dialog through the installed service, as a grid's SQL build asks for its missing values.
TEST_P(TblParamsDb, TheDialogAsksForTheMissingValuesOnly) {
    Install_Report_Service();
    const QDate day(2026, 3, 5);
    const struct {
        const char* name;
        int type; // of placeholder 2; 0: no definition row
        std::function<void(TFrm_Get_Tbl_Params&)> enter;
        bool accepted;
        QString value; // of placeholder 2
        const char* message;
    } cases[] = {
        {"text without definition", 0,
         [](TFrm_Get_Tbl_Params& d) { d.findChild<QLineEdit*>("Ed_Val_2")->setText("abc"); }, true, "\"abc",
         ""},
        {"number", 1, [](TFrm_Get_Tbl_Params& d) { d.findChild<QLineEdit*>("Ed_Val_2")->setText("12"); },
         true, "12", ""},
        {"number refused", 1,
         [](TFrm_Get_Tbl_Params& d) { d.findChild<QLineEdit*>("Ed_Val_2")->setText("1 or 1=1"); }, false, "",
         "A number is needed for Plant"},
        {"date", 3, [&](TFrm_Get_Tbl_Params& d) { d.findChild<QDateEdit*>("Dt_Val_2")->setDate(day); }, true,
         Sql_Date(0, DateTime::fromDate(day)), ""},
        {"check box", 9,
         [](TFrm_Get_Tbl_Params& d) { d.findChild<QCheckBox*>("Check_box_2")->setChecked(true); }, true,
         "'T'", ""},
        {"cancel", 4, [](TFrm_Get_Tbl_Params& d) { d.Btn_CANCEL->click(); }, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case defines placeholder 2 anew, or leaves it undefined for type 0.
        exec("delete from XQ_TBL_PARAM");
        if (c.type)
            Insert_Row("XQ_TBL_PARAM", {"TBP_TBL_NO", "TBP_PARAM_NO", "TBP_LABEL", "TBP_PARAM_TYPE"},
                       {900, 2, "Plant", c.type});
        sink->messages.clear();
        // Stays -1 if the dialog is never opened, which the check after the call then reports.
        int lines = -1;
        // Takes the place of the modal loop: it fills in the dialog, presses a button and hands
        // back the dialog's result. After a refused number that result is still Rejected, so the
        // call returns false.
        appContext().modalHandler = [&](QDialog* dialog) {
            auto* d = qobject_cast<TFrm_Get_Tbl_Params*>(dialog);
            if (!d)
                return int(QDialog::Rejected);
            lines = int(d->Param_Lines.size());
            // value(0) gives a default line when the list is empty, so the check fails instead of
            // crashing.
            EXPECT_EQ(d->Param_Lines.value(0).Param_No, 2);
            c.enter(*d);
            // The cancel case has already pressed its button inside enter.
            if (std::string(c.name) != "cancel")
                d->Btn_Ok->click();
            return d->result();
        };
        QVariantList values{"7", "8"};
        const bool ok =
            Ask_Tbl_Params(0, 900, "select * from T where A = [&0] and B = [&2] or C = [&2]", values);
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(ok, c.accepted);
        // The result is indexed by placeholder number: "7" stays at 0, slot 1 is blanked because
        // the SQL has no [&1], and the entry lands at 2. A refusal or a cancel empties the whole
        // list, including the values passed in.
        if (c.accepted)
            EXPECT_EQ(values, (QVariantList{"7", "", c.value}));
        else
            EXPECT_TRUE(values.isEmpty());
        EXPECT_EQ(sink->messages.join('|'), c.message);
    }
}

TEST_P(TblParamsDb, ATotalsTableWritesItsPeriodsAtOk) {
    Insert_Row("XQTBLDEF", {"TABLEID", "TABLENAME", "TABLETYPE", "KINDID", "TABLEDESCRIPTION"},
               {901, "XQ_TOTAL_RES", "SQL Table", 0, "Monthly totals"});
    appContext().login.userId = 7;
    TFrm_Get_Tbl_Params d;
    d.TblDEfId = 901;
    // The only placeholder is covered by start_vars, so the dialog has no parameter lines and asks
    // just for the periods.
    d.SqlText = "select * from XQ_TOTAL_RES where TBS_OWNER = [&0]";
    d.start_vars = {"7"};
    // Called directly instead of showing the window; it works from the table number, SQL and
    // values set above, so they must come first.
    d.FormShow();
    EXPECT_TRUE(d.Get_period_params);
    EXPECT_TRUE(d.Param_Lines.isEmpty());
    d.Dt_Start->setDate(QDate(2026, 1, 1));
    d.Ed_Steps->setText("3");
    EXPECT_TRUE(d.Btn_OkClick());
    // The periods go into XQ_TOTAL_RES, one row for each of the 3 steps, and add nothing to the
    // returned values.
    EXPECT_EQ(d.result_vars, QVariantList{"7"});
    EXPECT_EQ(scalar("select count(*) from XQ_TOTAL_RES where TBS_OWNER = 7").toInt(), 3);
}

} // namespace tbl_params_test
