// The generic table window over user tables defined only by rows: who may open and change what, when
// the parameter dialog is asked, sub-table buttons (opening, printing marks, statement tables through
// the question or the runner), value lines changed or deleted meanwhile, the refresh by ticks, the
// batch run of the menu, the list of the tables a user may open and the hiding of password values in
// what is logged.

#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_statements.h"
#include "core/forms/modal.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "core/values/packed_record.h"
#include "reports/forms/exec_sql.h"
#include "reports/forms/get_tbl_params.h"
#include "reports/forms/rep_manage.h"
#include "reports/forms/report_printer_host.h"
#include "reports/forms/view_tables.h"
#include "reports/forms/view_tbl.h"
#include "reports/printing/report_host.h"
#include "screens/data/data_modules.h"
#include "screens/data/value_tables.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/grids/ctrl_grid.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/query/table_sql.h"
#include "testsupport/db_outage.h"
#include "testsupport/db_test.h"
#include "testsupport/event_pump.h"
#include "testsupport/value_lines.h"
#include "testsupport/window_click.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace view_tbl_test {

constexpr int kItems = 7810, kSub = 7811, kLog = 7812, kObject = 7813, kGridKind = 7814, kTran = 7815,
              kTranGrid = 7816, kTranDetail = 7817, kMainKind = 7818;

class ViewTbl : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        restartProcessState();
        const QString tran = writeFile("ENG.txt", "");
        writeDefinition(definitionLines(),
                        "tranfile=" + tran.toUtf8() + "\nLOG_DebugSQL=" + path("debug.log").toUtf8() + "\n");
        Load_General_Settings("tranfile");
        appContext().program = ProgramKind::Dravik;
        values = std::make_unique<TDm_Values>();
        kinds = std::make_unique<Tdm_Kind>();
        Set_Dm_Values(values.get());
        Set_dm_Kind(kinds.get());
        Install_Report_Service();
        exec("create table T_ITEMS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
        exec("insert into T_ITEMS values (1, 'Sand')");
        exec("insert into T_ITEMS values (2, 'Gravel')");
        exec("create table T_LOG (ITEM_ID INTEGER, NOTE VARCHAR(20))");
        Insert_Row("XQ_OBJ_INPUT_DEF",
                   {"OBJECT_TYPE_9001", "MAIN_CODE", "DATA_TYPE", "DATA_INPUT_DEF_CODE_G"},
                   {kObject, 1, 0, kGridKind});
        Insert_Row("XQKIND", {"KINDID", "GRIDHEIGHT"}, {kGridKind, 200});
        field(kGridKind, 1, "ID", 1, 1);
        field(kGridKind, 2, "NAME", 4, 2);
    }
    void TearDown() override {
        appContext().modalHandler = nullptr;
        Free_Rep_Manage_Form(); // made on the database of this test
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Set_Dm_Values(nullptr);
        Set_dm_Kind(nullptr);
        kinds.reset();
        values.reset();
        DbTest::TearDown();
    }

    void field(int kind, int id, const QString& name, int type, int gridp, const QStringList& columns = {},
               const QVariantList& more = {}) {
        Insert_Row("XQKNFLDDEF",
                   QStringList{"KINDID", "FIELDID", "FIELDNAME", "FIELDTYPEID", "GRIDP"} + columns,
                   QVariantList{kind, id, name, type, gridp} + more);
    }
    void storeSql(int tableId, const QString& sql) {
        QStringList datas;
        ASSERT_TRUE(Split_Sql_To_Stored_Lines(sql, datas));
        for (int i = 0; i < datas.size(); ++i)
            Insert_Values_Line(tableId, {QString::number(i + 1), ""}, datas[i]);
    }
    void defineTable(int tableId, const QString& type, const QString& sql,
                     const QString& description = "Items") {
        Insert_Row("XQTBLDEF", {"TABLEID", "OBJECTTYPE", "TABLETYPE", "KINDID", "TABLEDESCRIPTION"},
                   {tableId, kObject, type, 0, description});
        if (!sql.isEmpty())
            storeSql(tableId, sql);
    }
    void logIn(int user, const QStringList& groups) {
        appContext().login.userId = user;
        appContext().login.groups = groups;
    }
    // Shows the window as its opener does and keeps it.
    TFrm_View_Tbl* open(int tableId, const QVariantList& received = {}) {
        auto* view = new TFrm_View_Tbl;
        view->Tbl_Def_No = tableId;
        view->Received_Var_Array = received;
        view->show();
        return view;
    }
    // Answers every modal dialog: the table window is shown (so that it builds) and closed, the
    // parameter dialog cancelled; the classes met are recorded.
    QStringList answerDialogs(const std::function<void(QDialog*)>& inside = {}) {
        QStringList met;
        appContext().modalHandler = [this, &met, inside](QDialog* d) {
            met << d->metaObject()->className();
            if (inside)
                inside(d);
            if (auto* v = qobject_cast<TFrm_View_Tbl*>(d)) {
                v->show();
                lastBuilt = v->Build_Success;
                lastRows = v->MyQry->Active() ? v->MyQry->RecordCount() : -1;
                v->close();
            }
            return int(QDialog::Rejected);
        };
        return met;
    }

    // Field format 3 of value table 6 hides what is typed.
    void prepareFormats() {
        constexpr int kFormats = 7819;
        exec("delete from XQTBLDEF where TABLEID = 6");
        exec("delete from XQVALUES where TABLEID = 6 and LINEID = 3");
        Insert_Row("XQTBLDEF", {"TABLEID", "TABLETYPE", "INPUT_TYPE_ID_D"}, {6, "Tran Table", kFormats});
        Insert_Row("XQKNFLDDEF",
                   {"KINDID", "FIELDID", "FIELDNAME", "FIELDTYPEID", "XQDATA_FROM", "XQDATA_SIZE"},
                   {kFormats, 1, "PASSWORD", 9, 1, 1});
        Insert_Row("XQKNFLDDEF",
                   {"KINDID", "FIELDID", "FIELDNAME", "FIELDTYPEID", "XQDATA_FROM", "XQDATA_SIZE"},
                   {kFormats, 2, "MASK", 4, 2, 20});
        Insert_Row("XQKNFLDDEF",
                   {"KINDID", "FIELDID", "FIELDNAME", "FIELDTYPEID", "XQDATA_FROM", "XQDATA_SIZE"},
                   {kFormats, 3, "READ_ONLY", 9, 22, 1});
        QString record = New_Packed_Record();
        record[0] = 'T';
        record[21] = 'F';
        Insert_Row("XQVALUES", {"TABLEID", "LINEID", "DESCRIPTION", "DATA"}, {6, 3, "Secret", record});
    }

    // Types over what an entry field of the window holds and ends the entry, as a user does.
    static void typeInto(QWidget& window, const char* name, const QString& text) {
        auto* edit = window.findChild<QLineEdit*>(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // The installation's ini holds what the shipped parameter defaults read.
    void useShippedParamDefaults() {
        const QString shippedIni = sourceDir() + "/data/install/sovrane.ini";
        static const QRegularExpression iniRef(R"(\[%INI/([^/\]]+)/([^\]]+)\])",
                                               QRegularExpression::CaseInsensitiveOption);
        for (auto d = Open_Sql("select TBP_DEFAULT from XQ_TBL_PARAM"); !d->Eof(); d->Next())
            for (const QRegularExpressionMatch& m : iniRef.globalMatch(d->Fields(0).AsString()))
                Put_INI(m.captured(1), m.captured(2),
                        Read_INI_Entry(m.captured(1), m.captured(2), shippedIni));
    }

    std::unique_ptr<TDm_Values> values;
    std::unique_ptr<Tdm_Kind> kinds;
    bool lastBuilt = false;
    int lastRows = -1;
};
SOVRANE_DB_TEST(ViewTbl);

// A sub-table button with every parameter value given opens the window without the dialog; with a
// value missing the dialog is asked, and cancelling it leaves no window built.
TEST_P(ViewTbl, ASubTableAsksOnlyForMissingValues) {
    defineTable(kItems, "SQL Table", "select * from T_ITEMS order by ID");
    defineTable(kSub, "SQL Table", "select * from T_ITEMS where ID >= [&0] and ID <= [&1] order by ID");
    Insert_Row("XQ_TBL_PARAM", {"TBP_TBL_NO", "TBP_PARAM_NO", "TBP_PARAM_TYPE"}, {kSub, 0, 1});
    Insert_Row("XQ_TBL_PARAM", {"TBP_TBL_NO", "TBP_PARAM_NO", "TBP_PARAM_TYPE"}, {kSub, 1, 1});
    const struct {
        const char* name;
        const char* items;
        QStringList dialogs;
        bool built;
        int rows;
    } cases[] = {
        {"all values", "ID,[2]", {"TFrm_View_Tbl"}, true, 2},
        {"one missing", "ID", {"TFrm_View_Tbl", "TFrm_Get_Tbl_Params"}, false, -1},
    };
    int fieldId = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field(kMainKind, ++fieldId, "SUB", 999, 0, {"SELECTID", "LOOKUP_SQL_1"}, {kSub, c.items});
        TQZRZQQuery rows;
        rows.setSqlText("select * from T_ITEMS order by ID");
        rows.Open();
        lastBuilt = false;
        lastRows = -1;
        QStringList met;
        appContext().modalHandler = [&](QDialog* d) {
            met << d->metaObject()->className();
            if (auto* v = qobject_cast<TFrm_View_Tbl*>(d)) {
                v->show();
                lastBuilt = v->Build_Success;
                lastRows = v->MyQry->Active() ? v->MyQry->RecordCount() : -1;
                v->close();
            }
            return int(QDialog::Rejected);
        };
        Report_Service().Exec_Sub_Tbl_Btn(kMainKind, fieldId, kItems, &rows);
        EXPECT_EQ(met, c.dialogs);
        EXPECT_EQ(lastBuilt, c.built);
        EXPECT_EQ(lastRows, c.rows);
    }
}

// In Pellux a sub-table's window opens beside the screen and nothing waits on it.
TEST_P(ViewTbl, InPelluxASubTableWindowIsNeverModal) {
    defineTable(kItems, "SQL Table", "select * from T_ITEMS order by ID");
    defineTable(kSub, "SQL Table", "select * from T_ITEMS order by ID");
    field(kMainKind, 11, "SUB", 999, 0, {"SELECTID", "LOOKUP_SQL_1"}, {kSub, ""});
    QStringList modal;
    appContext().modalHandler = [&](QDialog* d) {
        modal << d->metaObject()->className();
        return int(QDialog::Rejected);
    };
    appContext().program = ProgramKind::Pellux;
    Report_Service().Exec_Sub_Tbl_Btn(kMainKind, 11, kItems, nullptr);
    appContext().program = ProgramKind::Dravik;
    EXPECT_TRUE(modal.isEmpty());
    TFrm_View_Tbl* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<TFrm_View_Tbl*>(w); v && v->isVisible())
            shown = v;
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->isModal());
    EXPECT_EQ(shown->Tbl_Def_No, kSub);
    delete shown;
}

// An object type whose grid kind lays its rows out as panels is shown as a control grid, for a Db table
// and an SQL table alike; the plain grid and its bottom panel stay hidden.
TEST_P(ViewTbl, AnObjectTypeWithPanelRowsIsShownAsAControlGrid) {
    exec(QString("update XQKIND set GRD_PANEL_HEIGHT = 40 where KINDID = %1").arg(kGridKind));
    int table = kItems;
    for (const char* type : {"Db Table", "SQL Table"}) {
        SCOPED_TRACE(type);
        defineTable(table, type, "select * from T_ITEMS order by ID");
        std::unique_ptr<TFrm_View_Tbl> v(open(table++));
        ASSERT_TRUE(v->Build_Success);
        ASSERT_TRUE(v->DBCtrlGrid1);
        EXPECT_TRUE(v->DBCtrlGrid1->isVisible());
        EXPECT_FALSE(v->DBGrid1->isVisible());
        EXPECT_FALSE(v->Pn3->isVisible());
        EXPECT_EQ(v->DBCtrlGrid1->dataSet(), v->MyQry.get());
        EXPECT_EQ(v->MyQry->RecordCount(), 2);
    }
}

// The view right opens the table at all; "New" and "Delete" follow the add and delete groups, and
// without a login every right is granted. "Batch" is shown for a batch table only.
TEST_P(ViewTbl, RightsFromTheGroupsAndTheButtonsOfEachType) {
    defineTable(kItems, "Db Table", "select * from T_ITEMS order by ID");
    exec(QString("update XQTBLDEF set TBD_RT_VIEW_GRP = 6, TBD_RT_ADD_GRP = 5, TBD_RT_DELETE_GRP = 4 "
                 "where TABLEID = %1")
             .arg(kItems));
    const struct {
        const char* name;
        int user;
        QStringList groups;
        bool built, add, del;
    } cases[] = {
        {"outside the view group", 7, {"5", "4"}, false, false, false},
        {"viewer only", 7, {"6"}, true, false, false},
        {"viewer who adds", 7, {"6", "5"}, true, true, false},
        {"nobody logged in", 0, {}, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logIn(c.user, c.groups);
        QPointer<TFrm_View_Tbl> v = open(kItems);
        EXPECT_EQ(v->Build_Success, c.built);
        EXPECT_EQ(v->Pn1->isVisible(), c.built);
        if (c.built) {
            EXPECT_EQ(v->Bt_Db_New->isEnabled(), c.add);
            EXPECT_EQ(v->Bt_Db_Delete->isEnabled(), c.del);
            EXPECT_EQ(v->MyQry->RecordCount(), 2);
        }
        // A window that was not built closes at its first tick.
        v->Timer1Timer();
        EXPECT_EQ(v->isVisible(), c.built);
        delete v.data();
    }
    logIn(0, {});
    const struct {
        const char* type;
        bool batch;
    } types[] = {{"SQL Table", false}, {"BATCH", true}};
    int table = kItems + 100;
    for (const auto& t : types) {
        SCOPED_TRACE(t.type);
        defineTable(++table, t.type, "select * from T_ITEMS order by ID");
        std::unique_ptr<TFrm_View_Tbl> v(open(table));
        ASSERT_TRUE(v->Build_Success);
        EXPECT_EQ(v->Bt_Batch->isVisibleTo(v.get()), t.batch);
        EXPECT_TRUE(v->Pn_Sql_Grid->isVisibleTo(v.get()));
        EXPECT_FALSE(v->Enable_Modify); // the rows of an SQL text are read only
    }
}

// "Print Sub Tables" turns a sub-table button into a mark that a second click takes back; unchecked,
// the button opens its sub-table.
TEST_P(ViewTbl, PrintSubTablesMarksTheButtons) {
    defineTable(kItems, "SQL Table", "select * from T_ITEMS order by ID");
    defineTable(kSub, "SQL Table", "select * from T_ITEMS where ID = [&0]");
    field(kGridKind, 3, "SUB", 999, 0, {"SELECTID", "LOOKUP_SQL_1", "FIELDDISPLAYLABEL"},
          {kSub, "ID", "Lines"});
    std::unique_ptr<TFrm_View_Tbl> v(open(kItems));
    ASSERT_TRUE(v->Build_Success);
    QPushButton* button = nullptr;
    for (QPushButton* b : v->Pn3->findChildren<QPushButton*>()) {
        int kind = 0, fieldId = 0;
        if (Sub_Tbl_Btn_Numbers(b->objectName(), kind, fieldId) && kind == kGridKind && fieldId == 3)
            button = b;
    }
    ASSERT_NE(button, nullptr);
    const QString caption = button->text();
    v->Cb_Print_Sub_Tables->setChecked(true);
    button->click();
    EXPECT_EQ(button->text(), "X " + caption);
    button->click();
    EXPECT_EQ(button->text(), caption);

    v->Cb_Print_Sub_Tables->setChecked(false);
    const QStringList& met = answerDialogs();
    button->click();
    EXPECT_EQ(met, QStringList{"TFrm_View_Tbl"});
    EXPECT_TRUE(lastBuilt);
    EXPECT_EQ(lastRows, 1);
}

// A printer that counts what it is given.
class CountingHost : public ReportHost {
public:
    explicit CountingHost(int* count) : m_count(count) {}
    QString defaultPrinter() override { return "Office"; }
    bool printerExists(const QString&) override { return true; }
    bool print(const ReportPages&, const QString&, int, const QString&) override {
        ++*m_count;
        return true;
    }

private:
    int* m_count;
};

// With "Print Sub Tables" checked, printing runs the report of each marked sub-table for every row.
TEST_P(ViewTbl, MarkedSubTablesPrintOnceForEveryRow) {
    QDir().mkpath(path("rep"));
    writeDefinition(definitionLines(),
                    "tranfile=" + path("ENG.txt").toUtf8() + "\nRep_Dir=" + path("rep").toUtf8() + "\n");
    QFile::copy(sourceDir() + "/data/install/reports/Prj_Default.RAV",
                path(QString("rep/Prj_T_%1.RAV").arg(kSub)));
    Insert_Row("XQ_REP_DEF", {"REP_TYPE", "REP_OBJ_NO", "REP_NO", "REP_DESC", "REP_NAME"},
               {"T", kSub, 2, "Lines", "XQ_DEF_REP"});
    defineTable(kItems, "SQL Table", "select * from T_ITEMS order by ID");
    defineTable(kSub, "SQL Table", "select * from T_ITEMS where ID = [&0]");
    Insert_Row("XQ_TBL_PARAM", {"TBP_TBL_NO", "TBP_PARAM_NO", "TBP_PARAM_TYPE"}, {kSub, 0, 1});
    field(kGridKind, 3, "SUB", 999, 0, {"SELECTID", "LOOKUP_SQL_1", "REPORTP"}, {kSub, "ID", 2});
    field(kGridKind, 4, "OTHER", 999, 0, {"SELECTID", "LOOKUP_SQL_1", "REPORTP"}, {kSub, "ID", 2});
    int printed = 0;
    std::unique_ptr<TFrm_View_Tbl> v(open(kItems));
    ASSERT_TRUE(v->Build_Success);
    Set_Report_Host(std::make_unique<CountingHost>(&printed));
    v->Cb_Print_Sub_Tables->setChecked(true);
    for (QPushButton* b : v->Pn3->findChildren<QPushButton*>())
        if (b->objectName().endsWith(QString("_%1X3").arg(kGridKind)))
            b->click();
    v->omprint1->click();
    EXPECT_EQ(printed, 2);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
}

// The accounts list of a new installation prints from its print button: report management offers the
// shipped listing, and its PDF shows the grid's columns under the grid's titles, not every column of
// the table squeezed into the page.
TEST_P(ViewTbl, TheShippedListingOfAMenuScreenPrintsTheGridsColumns) {
    QDir().mkpath(path("rep"));
    QFile::copy(sourceDir() + "/data/install/reports/Prj_Default.RAV", path("rep/Prj_Default.RAV"));
    writeDefinition(definitionLines(), "tranfile=" + path("ENG.txt").toUtf8() + "\nRep_Dir=" +
                                           path("rep").toUtf8() + "\nREP_DEFAULT_PROJECT=Prj_Default.RAV\n");
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CST_CITY"}, {1201, "Harbour Ltd", "Haifa"});
    std::unique_ptr<TFrm_View_Tbl> v(open(5110));
    ASSERT_TRUE(v->Build_Success) << sink->messages.join('|').toStdString();
    const QString pdf = path("accounts.pdf");
    appContext().modalHandler = [&](QDialog* d) {
        if (auto* dialog = qobject_cast<QPrintDialog*>(d)) {
            dialog->printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        }
        if (auto* print = d->findChild<QPushButton*>("Bt_Print_Pdf"))
            print->click();
        return int(QDialog::Rejected);
    };
    v->omprint1->click();
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    text.waitForFinished(60000);
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const char* shown : {"Account", "Name", "City", "1201", "Harbour Ltd", "Haifa"})
        EXPECT_TRUE(printed.contains(shown)) << shown << " in " << printed.toStdString();
    EXPECT_FALSE(printed.contains("CST_DIGITAL_INVOICE")) << printed.toStdString();
}

// A statement sub-table asks "Are You Sure ?!" of a logged-in user and runs at OK; without a login
// the runner opens and runs it at "Execute"; a user outside the table's view group runs nothing.
TEST_P(ViewTbl, AStatementSubTableRunsAfterTheQuestionOrThroughTheRunner) {
    defineTable(kLog, "EXEC SQL", "insert into T_LOG (ITEM_ID, NOTE) values ([&0], [&1])", "Log it");
    exec(QString("update XQTBLDEF set TBD_RT_VIEW_GRP = 6 where TABLEID = %1").arg(kLog));
    field(kMainKind, 1, "LOG", 999, 0, {"SELECTID", "LOOKUP_SQL_1"}, {kLog, "ID,NAME"});
    const struct {
        const char* name;
        int user;
        QStringList groups;
        int answer; // to the question; 0: none asked
        QStringList dialogs;
        int logged;
        const char* message;
    } cases[] = {
        {"user confirms", 7, {"6"}, MessageSink::Ok, {}, 1, ""},
        {"user cancels", 7, {"6"}, MessageSink::Cancel, {}, 0, ""},
        {"no login: the runner", 0, {}, 0, {"Tfrm_Exec_Sql"}, 1, ""},
        {"outside the view group", 7, {"5"}, 0, {}, 0, "You are not allowed to run this operation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from T_LOG");
        logIn(c.user, c.groups);
        sink->messages.clear();
        sink->questions.clear();
        if (c.answer)
            sink->willAnswer(c.answer);
        QString runnerCaption;
        const QStringList& met = answerDialogs([&](QDialog* d) {
            if (auto* r = qobject_cast<Tfrm_Exec_Sql*>(d)) {
                r->show();
                runnerCaption = r->windowTitle();
                EXPECT_TRUE(r->Grp_Sql->isVisibleTo(r));
                EXPECT_TRUE(r->Memo_Sql->toPlainText().contains("insert into T_LOG"));
                r->Btn_Execute->click();
            }
        });
        TQZRZQQuery rows;
        rows.setSqlText("select * from T_ITEMS where ID = 2");
        rows.Open();
        Report_Service().Exec_Sub_Tbl_Btn(kMainKind, 1, kItems, &rows);
        EXPECT_EQ(met, c.dialogs);
        EXPECT_EQ(sink->questions, c.answer ? QStringList{"Are You Sure ?!"} : QStringList{});
        EXPECT_EQ(scalar("select count(*) from T_LOG where ITEM_ID = 2 and NOTE = 'Gravel'").toInt(),
                  c.logged);
        EXPECT_EQ(sink->messages.join('|'), c.message);
        if (!c.dialogs.isEmpty())
            EXPECT_EQ(runnerCaption, "Log it");
    }
}

// A refresh rate of 10 reloads the grid at the tenth tick and hides the right buttons meanwhile.
TEST_P(ViewTbl, TheGridReloadsAfterItsRefreshTicks) {
    defineTable(kItems, "Db Table", "select * from T_ITEMS order by ID");
    exec(QString("update XQTBLDEF set TBL_REFRESH_RATE = 10 where TABLEID = %1").arg(kItems));
    std::unique_ptr<TFrm_View_Tbl> v(open(kItems));
    ASSERT_TRUE(v->Build_Success);
    EXPECT_EQ(v->Timer1->interval(), 6000);
    exec("insert into T_ITEMS values (3, 'Cement')");
    for (int tick = 1; tick < 10; ++tick)
        v->Timer1Timer();
    EXPECT_EQ(v->MyQry->RecordCount(), 2);
    EXPECT_FALSE(v->pn_right_btns_grid->isVisibleTo(v.get()));
    v->Timer1Timer();
    EXPECT_EQ(v->MyQry->RecordCount(), 3);
}

// A screen that reads itself again at every tick, with the database stopped meanwhile: no box on any
// tick, and the screen reads again by itself once the database answers.
class ViewTblOutage : public WithDbOutage<ViewTbl> {};
SOVRANE_DB_TEST(ViewTblOutage);

TEST_P(ViewTblOutage, ARefreshingScreenWaitsForTheDatabaseWithoutABox) {
    defineTable(kItems, "Db Table", "select * from T_ITEMS order by ID");
    exec(QString("update XQTBLDEF set TBL_REFRESH_RATE = 1 where TABLEID = %1").arg(kItems));
    std::unique_ptr<TFrm_View_Tbl> v(open(kItems));
    ASSERT_TRUE(v->Build_Success);
    int ticks = 0;
    QObject::connect(v->Timer1, &QTimer::timeout, [&ticks] { ++ticks; });
    v->Timer1->start(1);
    ASSERT_TRUE(outage->stop(sqliteFile)) << outage->error().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return ticks >= 20; }));
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();

    ASSERT_TRUE(outage->start()) << outage->error().toStdString();
    ASSERT_TRUE(pumpUntil([] { return Database_Answers(); }, 30000));
    exec("insert into T_ITEMS values (3, 'Cement')");
    EXPECT_TRUE(pumpUntil([&] { return v->MyQry->Active() && v->MyQry->RecordCount() == 3; }));
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

// The menu's batch action runs every row's sub-table operations through the installed service.
TEST_P(ViewTbl, TheMenuRunsABatchTableThroughTheService) {
    defineTable(kItems, "BATCH", "select * from T_ITEMS order by ID");
    defineTable(kLog, "EXEC SQL", "insert into T_LOG (ITEM_ID, NOTE) values ([&0], [&1])");
    field(-kItems, 1, "LOG", 999, 0, {"SELECTID", "LOOKUP_SQL_1"}, {kLog, "ID,NAME"});
    Report_Service().Exec_Batch_Tbl(kItems, {});
    EXPECT_EQ(scalar("select count(*) from T_LOG").toInt(), 2);
    // The window's "Batch" does the same for the rows it shows.
    exec("delete from T_LOG");
    std::unique_ptr<TFrm_View_Tbl> v(open(kItems));
    ASSERT_TRUE(v->Build_Success);
    v->Bt_Batch->click();
    EXPECT_EQ(scalar("select count(*) from T_LOG").toInt(), 2);

    // A user outside the statement table's view group is told why nothing runs, once.
    exec("delete from T_LOG");
    exec(QString("update XQTBLDEF set TBD_RT_VIEW_GRP = 6, TABLEDESCRIPTION = 'Log it' where TABLEID = %1")
             .arg(kLog));
    logIn(7, {"5"});
    sink->messages.clear();
    v->Bt_Batch->click();
    EXPECT_EQ(scalar("select count(*) from T_LOG").toInt(), 0);
    EXPECT_EQ(sink->messages,
              QStringList{QString("You are not allowed to run this operation: %1 Log it").arg(kLog)});

    // The menu says it too, once for all rows, whether it runs the batch table or the statement
    // table itself.
    for (const int table : {kItems, kLog}) {
        SCOPED_TRACE(table);
        sink->messages.clear();
        Report_Service().Exec_Batch_Tbl(table, {});
        EXPECT_EQ(scalar("select count(*) from T_LOG").toInt(), 0);
        EXPECT_EQ(sink->messages,
                  QStringList{QString("You are not allowed to run this operation: %1 Log it").arg(kLog)});
    }
}

// A value line deleted by someone else between "Details" and "Update" is not written again; one
// changed meanwhile is overwritten. Deleting a line already gone says so.
TEST_P(ViewTbl, ValueLinesChangedOrDeletedMeanwhile) {
    Insert_Row("XQTBLDEF", {"TABLEID", "TABLETYPE", "INPUT_TYPE_ID_G", "INPUT_TYPE_ID_D", "TABLEDESCRIPTION"},
               {kTran, "Tran Table", kTranGrid, kTranDetail, "Pumps"});
    Insert_Row("XQKIND", {"KINDID", "CODEGREEDP", "DESCRIPTIONGREEDP"}, {kTranGrid, 1, 2});
    Insert_Row("XQKIND",
               {"KINDID", "CODETOP", "CODELEFT", "CODEWIDTH", "DESCRIPTIONTOP", "DESCRIPTIONLEFT",
                "DESCRIPTIONWIDTH"},
               {kTranDetail, 5, 100, 60, 30, 100, 200});
    const QStringList cols = {"KINDID",      "FIELDID", "FIELDNAME", "FIELDTYPEID", "XQDATA_FROM",
                              "XQDATA_SIZE", "GRIDP",   "DATATOP",   "DATALEFT"};
    for (int kind : {kTranGrid, kTranDetail})
        Insert_Row("XQKNFLDDEF", cols, {kind, 1, "NAME", 4, 1, 10, kind == kTranGrid ? 3 : 0, 60, 100});
    const struct {
        const char* name;
        const char* meanwhile;
        const char* message;
        QString description; // of line 3 afterwards; empty: no line
    } cases[] = {
        {"deleted", "delete from XQVALUES where TABLEID = %1 and LINEID = 3", "Record Not Found", ""},
        {"changed", "update XQVALUES set DESCRIPTION = 'Theirs' where TABLEID = %1 and LINEID = 3", "",
         "Three"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QString("delete from XQVALUES where TABLEID = %1").arg(kTran));
        Insert_Row("XQVALUES", {"TABLEID", "LINEID", "DESCRIPTION", "DATA"},
                   {kTran, 3, "Three", New_Packed_Record()});
        sink->messages.clear();
        std::unique_ptr<TFrm_View_Tbl> v(open(kTran));
        ASSERT_TRUE(v->Build_Success);
        ASSERT_TRUE(v->ValuesMode);
        v->Bt_Tran_Details->click();
        ASSERT_TRUE(v->Pn2->isVisibleTo(v.get()));
        exec(QString(c.meanwhile).arg(kTran));
        v->Bt_Det_Confirm->click();
        EXPECT_EQ(sink->messages.join('|'), c.message);
        EXPECT_EQ(
            scalar(QString("select DESCRIPTION from XQVALUES where TABLEID = %1 and LINEID = 3").arg(kTran))
                .toString(),
            c.description);
    }
    // Deleting the line that another user deleted first.
    exec(QString("delete from XQVALUES where TABLEID = %1").arg(kTran));
    Insert_Row("XQVALUES", {"TABLEID", "LINEID", "DESCRIPTION", "DATA"},
               {kTran, 4, "Four", New_Packed_Record()});
    std::unique_ptr<TFrm_View_Tbl> v(open(kTran));
    exec(QString("delete from XQVALUES where TABLEID = %1").arg(kTran));
    sink->messages.clear();
    sink->willAnswer(MessageSink::Yes);
    v->Bt_Tran_Delete->click();
    EXPECT_EQ(sink->messages.join('|'), "Can Not Find The Record !");
}

// What is logged of a table's build shows a password parameter as "****"; the statement still gets
// the value.
TEST_P(ViewTbl, PasswordValuesAreMaskedInTheLog) {
    prepareFormats();
    defineTable(kItems, "SQL Table", "select * from T_ITEMS where NAME = [&0] or ID = [&1]");
    Insert_Row("XQ_TBL_PARAM", {"TBP_TBL_NO", "TBP_PARAM_NO", "TBP_PARAM_TYPE"}, {kItems, 0, 30004});
    Insert_Row("XQ_TBL_PARAM", {"TBP_TBL_NO", "TBP_PARAM_NO", "TBP_PARAM_TYPE"}, {kItems, 1, 1});
    const QVariantList given{"\"Gravel", "9"};
    EXPECT_EQ(Masked_Tbl_Sql(kItems, given, "select * from T_ITEMS where NAME = 'Gravel' or ID = 9"),
              "select * from T_ITEMS where NAME = '****' or ID = 9");
    EXPECT_EQ(Masked_Tbl_Sql(kItems, {"\"", "9"}, "NAME = ''"), "NAME = ''");

    TQZRZQQuery q;
    QVariantList vals = given;
    ASSERT_TRUE(BuildSqlTable(q, kItems, false, "", vals));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    const QString log = QString::fromUtf8(readBytes(path("debug.log")));
    EXPECT_TRUE(log.contains("NAME = '****'")) << log.toStdString();
    EXPECT_FALSE(log.contains("Gravel")) << log.toStdString();
}

// "Params" asks again and reopens the rows; when they cannot be opened the statement is shown, with
// a password value as "****".
TEST_P(ViewTbl, NewParametersReopenTheRowsOrShowTheStatement) {
    prepareFormats();
    defineTable(kItems, "SQL Table", "select * from T_ITEMS where NAME = [&0] or NAME = [&1] order by ID");
    Insert_Row("XQ_TBL_PARAM", {"TBP_TBL_NO", "TBP_PARAM_NO", "TBP_LABEL", "TBP_PARAM_TYPE"},
               {kItems, 0, "Key", 30004});
    Insert_Row("XQ_TBL_PARAM", {"TBP_TBL_NO", "TBP_PARAM_NO", "TBP_LABEL", "TBP_PARAM_TYPE"},
               {kItems, 1, "Name", 4});
    std::unique_ptr<TFrm_View_Tbl> v(open(kItems, {"\"Gravel", "\"none"}));
    ASSERT_TRUE(v->Build_Success);
    EXPECT_EQ(v->MyQry->RecordCount(), 1);
    appContext().modalHandler = [](QDialog* d) {
        auto* p = qobject_cast<TFrm_Get_Tbl_Params*>(d);
        if (!p)
            return int(QDialog::Rejected);
        p->findChild<QLineEdit*>("Ed_Val_0")->setText("Gravel");
        p->findChild<QLineEdit*>("Ed_Val_1")->setText("Sand");
        p->Btn_Ok->click();
        return p->result();
    };
    v->Btn_Get_Params->click();
    EXPECT_EQ(v->MyQry->RecordCount(), 2);
    EXPECT_EQ(v->Var_Arr, (QVariantList{"\"Gravel", "\"Sand"}));
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();

    exec("drop table T_ITEMS");
    v->Btn_Get_Params->click();
    ASSERT_EQ(sink->messages.size(), 1) << sink->messages.join("|").toStdString();
    EXPECT_TRUE(sink->messages[0].contains("NAME = '****' or NAME = 'Sand'"))
        << sink->messages[0].toStdString();
    EXPECT_FALSE(sink->messages[0].contains("Gravel"));
}

// Pictures of a table window and of the table list for a person to look at; written only when
// SOVRANE_SHOT_DIR names a folder.
TEST_P(ViewTbl, Pictures) {
    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SOVRANE_SHOT_DIR not set";
    defineTable(kItems, "SQL Table", "select * from T_ITEMS order by ID", "Items of May");
    field(kGridKind, 3, "SUB", 999, 0, {"SELECTID", "LOOKUP_SQL_1", "FIELDDISPLAYLABEL"},
          {kSub, "ID", "Lines"});
    exec(QString("insert into XQUSERMENU (USERID, TABLEID) values (0, %1)").arg(kItems));
    std::unique_ptr<TFrm_View_Tbl> v(open(kItems));
    ASSERT_TRUE(v->Build_Success);
    v->setWindowState(Qt::WindowNoState);
    v->resize(900, 500);
    QCoreApplication::processEvents();
    EXPECT_TRUE(v->grab().save(QDir(dir).filePath("view_tbl.png")));
    std::unique_ptr<TFrm_View_Tables> f(new TFrm_View_Tables);
    f->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f->grab().save(QDir(dir).filePath("view_tables.png")));
}

class ViewTables : public ViewTbl {
protected:
    // The tables list opened on every table, and the tables it lists with their descriptions (the
    // statements it runs left out).
    std::unique_ptr<TFrm_View_Tables> listEveryTable(QList<std::pair<QString, QString>>& tables) {
        std::unique_ptr<TFrm_View_Tables> list(new TFrm_View_Tables);
        list->show();
        list->edt_name->setText("*");
        list->Filter_Tables();
        for (TQZRZQQuery& q = *list->Qry_Users_Tables; !q.Eof(); q.Next())
            if (q.FieldByName("TYPE").AsString().trimmed().compare("EXEC SQL", Qt::CaseInsensitive) != 0)
                tables.append({q.FieldByName("Table#").AsString(), q.FieldByName("DESCRIPTION").AsString()});
        return list;
    }
};
SOVRANE_DB_TEST(ViewTables);

// The list holds the tables on the user's own menu and on the menus of the user's groups, and the
// search finds them by number or by the start or any part of the description.
TEST_P(ViewTables, TheListAndItsSearch) {
    defineTable(12, "SQL Table", "", "Invoices by month");
    defineTable(13, "Db Table", "", "Sites");
    defineTable(14, "SQL Table", "", "Open invoices");
    defineTable(15, "SQL Table", "", "O'Brien's invoices");
    defineTable(16, "SQL Table", "", "Not on a menu");
    exec("insert into XQUSGR (USERID, GROUPID) values (7, 3)");
    exec("insert into XQUSERMENU (USERID, TABLEID) values (7, 12)");
    exec("insert into XQUSERMENU (USERID, TABLEID) values (7, 13)");
    exec("insert into XQUSERMENU (USERID, TABLEID) values (-3, 14)");
    exec("insert into XQUSERMENU (USERID, TABLEID) values (-3, 15)");
    exec("insert into XQUSERMENU (USERID, TABLEID) values (-4, 16)"); // a group the user is not in
    const auto listed = [](TFrm_View_Tables& f) {
        QStringList out;
        TQZRZQQuery& q = *f.Qry_Users_Tables;
        if (!q.Active())
            return out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.FieldByName("Table#").AsString();
        return out;
    };
    const struct {
        const char* search;
        bool onlySql;
        bool caseSensitive;
        QStringList tables;
    } cases[] = {
        {"", false, false, {"12", "15", "14", "13"}},
        {"*", false, false, {"12", "13", "14", "15"}},
        {"0", false, false, {"12", "15", "14", "13"}},
        {"12", false, false, {"12"}},
        {"16", false, false, {}},
        {"inv", false, false, {"12"}},
        {"*inv", false, false, {"12", "14", "15"}},
        {"INV", false, false, {"12"}},
        {"INV", false, true, {}},
        {"Inv", false, true, {"12"}},
        {"*inv", false, true, {"14", "15"}},
        {"*Inv", false, true, {"12"}},
        {"*'Brien", false, false, {"15"}},
        {"   ", false, false, {}},
        {"", true, false, {"12", "15", "14"}},
        {"*", true, false, {"12", "14", "15"}},
        {"*site", true, false, {}},
    };
    logIn(7, {"3"});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.search) + (c.onlySql ? " only SQL" : ""));
        std::unique_ptr<TFrm_View_Tables> f(new TFrm_View_Tables);
        f->Only_Sql_Tables = c.onlySql;
        f->show();
        f->Cb_Case_Sensitive->setChecked(c.caseSensitive);
        f->edt_name->setText(c.search);
        f->Filter_Tables();
        QStringList got = listed(*f);
        if (QString(c.search).trimmed() == "" || QString(c.search) == "*" || QString(c.search) == "0")
            EXPECT_EQ(got, c.tables);
        else {
            got.sort();
            QStringList want = c.tables;
            want.sort();
            EXPECT_EQ(got, want);
        }
        EXPECT_EQ(f->Qry_Users_Tables->Active() ? QString() : QString("closed"),
                  QString(c.search) == "   " ? "closed" : "");
    }
    // A user without menu rows or groups sees nothing.
    logIn(8, {});
    std::unique_ptr<TFrm_View_Tables> f(new TFrm_View_Tables);
    f->show();
    EXPECT_EQ(listed(*f), QStringList{});
}

// A fresh installation defines its trucks under File > Tables: the work plan schedules only trucks on
// record, and nothing else in the program adds one.
TEST_P(ViewTables, ATruckIsDefinedInTheShippedTrucksTable) {
    logIn(0, {});
    std::unique_ptr<TFrm_View_Tbl> v(open(7209));
    ASSERT_TRUE(v->Build_Success);
    // Its buttons of other modes are hidden once it is shown: it then fits the smallest screen.
    QApplication::processEvents();
    EXPECT_LE(v->width(), std::max(QGuiApplication::primaryScreen()->geometry().width(), 1280));
    EXPECT_EQ(v->MyQry->RecordCount(), 0);
    v->Bt_Db_New->click();
    const auto type = [&v](const char* name, const QString& text) {
        auto* edit = v->findChild<QLineEdit*>(name);
        ASSERT_NE(edit, nullptr) << name;
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    type("VAL_7229X1", "12");
    type("Val_7229X2", "TR-12");
    type("VAL_7229X5", "9");
    v->Bt_Det_Confirm->click();
    EXPECT_EQ(sink->messages, QStringList{});
    EXPECT_EQ(scalar("select TRU_NO from XQ_TRUCKS where TRU_ID = 12").toString(), "TR-12");
    EXPECT_EQ(scalar("select TRU_NET_QNT from XQ_TRUCKS where TRU_ID = 12").toDouble(), 9);
}

// A truck typed without a transporter, a type or a status is stored by a mouse click on Update: the
// record's panel lies over none of the window's buttons, also after the window grew to show it.
TEST_P(ViewTables, ATruckWithoutTransporterTypeOrStatusIsStoredByAClickOnUpdate) {
    logIn(0, {});
    std::unique_ptr<TFrm_View_Tbl> v(open(7209));
    ASSERT_TRUE(v->Build_Success);
    ASSERT_TRUE(Mouse_Click_Reaches(v->Bt_Db_New));
    typeInto(*v, "VAL_7229X1", "5");
    typeInto(*v, "Val_7229X2", "12-345");
    typeInto(*v, "Val_7229X3", "Dan");
    typeInto(*v, "VAL_7229X5", "10");
    v->resize(v->width(), v->height() + 40);
    EXPECT_TRUE(Mouse_Click_Reaches(v->Bt_Det_Confirm));
    EXPECT_EQ(sink->messages, QStringList{});
    EXPECT_TRUE(v->Pn1->isVisible());
    EXPECT_EQ(scalar("select TRU_NO from XQ_TRUCKS where TRU_ID = 5").toString(), "12-345");
    EXPECT_TRUE(scalar("select TRU_OWNER from XQ_TRUCKS where TRU_ID = 5").isNull());
    EXPECT_TRUE(scalar("select TRU_STATUS from XQ_TRUCKS where TRU_ID = 5").isNull());
}

// A fleet is entered truck after truck in one window, with a look at a stored truck between: each
// new record is built on a fresh panel and stored.
TEST_P(ViewTables, AFleetIsEnteredTruckAfterTruck) {
    logIn(0, {});
    std::unique_ptr<TFrm_View_Tbl> v(open(7209));
    ASSERT_TRUE(v->Build_Success);
    for (const int truck : {11, 12, 13}) {
        SCOPED_TRACE(truck);
        v->Bt_Db_New->click();
        ASSERT_TRUE(v->Pn2->isVisible());
        typeInto(*v, "VAL_7229X1", QString::number(truck));
        typeInto(*v, "Val_7229X2", QString("TR-%1").arg(truck));
        typeInto(*v, "VAL_7229X5", "9");
        v->Bt_Det_Confirm->click();
        EXPECT_TRUE(v->Pn1->isVisible());
        // The stored truck opened and left as it was.
        v->Bt_Db_Details->click();
        EXPECT_EQ(v->findChild<QLineEdit*>("VAL_7229X1")->text(), QString::number(truck));
        v->Bt_Det_Cancel->click();
    }
    EXPECT_EQ(sink->messages, QStringList{});
    EXPECT_EQ(scalar("select count(*) from XQ_TRUCKS").toInt(), 3);
    EXPECT_EQ(scalar("select TRU_NO from XQ_TRUCKS where TRU_ID = 13").toString(), "TR-13");
}

// An entry the column cannot hold is refused at Update, naming the field as the panel labels it; the
// panel keeps the input and its buttons where they stood, and once the entry is put right the next
// Update stores the truck.
TEST_P(ViewTables, ARefusedTruckIsStoredOnceItsEntryIsPutRight) {
    const struct {
        const char* name;
        const char* edit;
        QString wrong;
        QString refusal;
        QString right;
    } cases[] = {
        {"letters as a load", "VAL_7229X5", "abc", "Load must be a number, not \"abc\"", "9"},
        {"letters as a transporter", "VAL_7229X4", "x1",
         "Transporter must be a whole number from -2147483648 to 2147483647, not \"x1\"", "4"},
        {"a fraction as a plant", "VAL_7229X8", "1.5",
         "Plant must be a whole number from -2147483648 to 2147483647", "1"},
    };
    logIn(0, {});
    int truck = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++truck;
        sink->messages.clear();
        std::unique_ptr<TFrm_View_Tbl> v(open(7209));
        ASSERT_TRUE(v->Build_Success);
        v->Bt_Db_New->click();
        typeInto(*v, "VAL_7229X1", QString::number(truck));
        typeInto(*v, "Val_7229X2", "TR");
        typeInto(*v, c.edit, c.wrong);
        QApplication::processEvents();
        const QRect update = v->Bt_Det_Confirm->geometry();
        v->Bt_Det_Confirm->click();
        QApplication::processEvents();
        EXPECT_EQ(sink->messages, QStringList{c.refusal});
        EXPECT_TRUE(v->Pn2->isVisible());
        // Update stays where the user pressed it: a second press there must not land on Cancel.
        EXPECT_EQ(v->Bt_Det_Confirm->geometry(), update);
        EXPECT_EQ(v->findChild<QLineEdit*>(c.edit)->text(), c.wrong);
        EXPECT_EQ(scalar(QString("select count(*) from XQ_TRUCKS where TRU_ID = %1").arg(truck)).toInt(), 0);
        sink->messages.clear();
        typeInto(*v, c.edit, c.right);
        v->Bt_Det_Confirm->click();
        EXPECT_EQ(sink->messages, QStringList{});
        EXPECT_TRUE(v->Pn1->isVisible());
        EXPECT_EQ(scalar(QString("select TRU_NO from XQ_TRUCKS where TRU_ID = %1").arg(truck)).toString(),
                  "TR");
    }
}

// A text field takes no more characters than its column holds.
TEST_P(ViewTables, ATruckNumberTakesNoMoreThanItsColumn) {
    logIn(0, {});
    std::unique_ptr<TFrm_View_Tbl> v(open(7209));
    ASSERT_TRUE(v->Build_Success);
    v->Bt_Db_New->click();
    const struct {
        const char* edit;
        int width;
    } cases[] = {{"Val_7229X2", 15}, {"Val_7229X3", 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        auto* edit = v->findChild<QLineEdit*>(c.edit);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClicks(edit, QString(c.width + 10, 'x'));
        EXPECT_EQ(edit->text(), QString(c.width, 'x'));
    }
}

// On a fresh installation the first user, one of the Administrators, finds every table the
// installation ships under File > Tables, and the statement tables under Designed Reports; only the
// tables no user can open there are left off.
TEST_P(ViewTables, TheFirstUserListsEveryShippedTable) {
    const struct {
        const char* why;
        std::vector<int> tables;
    } leftOff[] = {
        {"a condition their screen writes",
         {4151, 4160, 4161, 6201, 6202, 7204, 7206, 7207, 10720, 11280, 12140, 12200, 12220, 16100, 20030}},
        {"printed documents' data", {60000, 60010, 60011, 60020, 60021, 60022, 60030, 60100, 60101, 60102}},
        {"head-office record files", {9111, 9112, 9113, 9114, 9115, 9117, 9118, 9119, 9120, 9121, 9122, 9123,
                                      9124, 9125, 9126, 9127, 9128, 9131, 9132, 9133, 9134, 9135, 9136}},
        {"unit-link look-ups", {3565, 3566}},
        {"no SQL until the installation writes it", {32312}},
    };
    QSet<QString> notListed;
    for (const auto& group : leftOff)
        for (const int table : group.tables)
            notListed << QString::number(table);
    QStringList shipped;
    auto all = Open_Sql("select TABLEID, TABLETYPE from XQTBLDEF order by TABLEID");
    QStringList statements;
    for (; !all->Eof(); all->Next()) {
        if (notListed.contains(all->FieldByName("TABLEID").AsString()))
            continue;
        shipped << all->FieldByName("TABLEID").AsString();
        if (all->FieldByName("TABLETYPE").AsString().compare("Sql Table", Qt::CaseInsensitive) == 0)
            statements << all->FieldByName("TABLEID").AsString();
    }
    ASSERT_GT(shipped.size(), 100);
    ASSERT_GT(statements.size(), 20);
    logIn(1, {"1"});
    for (const bool onlySql : {false, true}) {
        std::unique_ptr<TFrm_View_Tables> f(new TFrm_View_Tables);
        f->Only_Sql_Tables = onlySql;
        f->show();
        f->edt_name->setText("*");
        f->Filter_Tables();
        QStringList listed;
        TQZRZQQuery& q = *f->Qry_Users_Tables;
        for (q.First(); !q.Eof(); q.Next())
            listed << q.FieldByName("Table#").AsString();
        const QStringList& want = onlySql ? statements : shipped;
        QStringList missing;
        for (const QString& t : want)
            if (!listed.contains(t))
                missing << t;
        EXPECT_EQ(missing.join(' ').toStdString(), "") << (onlySql ? "Designed Reports" : "Tables");
        EXPECT_EQ(listed.size(), want.size());
        for (const QString& t : listed)
            EXPECT_FALSE(notListed.contains(t)) << t.toStdString();
    }
}

// The views of the board and of other screens are listed under File > Tables as well: View asks for
// what they show (the dispatcher, the order, the account, the receipt, the period) by its name,
// proposing what it can, and opens their rows. A site list's own further condition stays empty there.
TEST_P(ViewTables, TheScreensViewsAskForWhatTheyShow) {
    logIn(0, {});
    for (const auto& [truck, dispatcher] : {std::pair{12, 1}, {13, 2}})
        Insert_Row("XQ_TRC_WORK_PLAN", {"TWP_TRUCK_ID", "TWP_SERIAL", "TWP_DISPATCHER"},
                   {truck, 0, dispatcher});
    Insert_Row("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_DEF_DISPATCHER"}, {12, "TR-12", 1});
    for (const auto& [account, site] : {std::pair{7, 1}, {7, 2}, {8, 1}})
        Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER"}, {0, account, site});
    for (const auto& [number, line] : {std::pair{5, 1}, {5, 2}, {6, 1}})
        Insert_Row("XQ_RCT_LINE_CASHTRN", {"RCTL_TYPE", "RCTL_BRANCH_NO", "RCTL_NO", "RCTL_LINE_NO"},
                   {1, 2, number, line});
    // Stock moves into plant 3 this morning, on the last day of last year, and into plant 4.
    const struct {
        int plant, transaction;
        double day;
    } moves[] = {{3, 1, 45658.33}, {3, 2, 45657.5}, {4, 3, 45658.33}};
    for (const auto& m : moves)
        Insert_Row("XQ_STOCK_TRAN",
                   {"STTR_TYPE", "STTR_PLANT_NO", "STTR_TRANSACTION_NO", "STTR_LINE_NO", "STTR_RCV_PLANT",
                    "STTR_SILO_NO", "STTR_DATETIME"},
                   {1, m.plant, m.transaction, 1, m.plant, 2, m.day});
    const struct {
        int table;
        QStringList labels;
        QList<std::pair<QString, QString>> typed;
        int rows;
    } cases[] = {
        {7201, {"Dispatcher"}, {{"Dispatcher", "1"}}, 0},
        {7202, {"Dispatcher"}, {{"Dispatcher", "1"}}, 1},
        {7203, {"Order plant", "Order"}, {{"Order plant", "2"}, {"Order", "1"}}, 0},
        {7208, {"From dispatcher", "To dispatcher"}, {{"From dispatcher", "1"}, {"To dispatcher", "3"}}, 1},
        {5130, {"Account", "Walk-in customer", "Every site of the account"}, {{"Account", "7"}}, 2},
        {12201,
         {"Receipt type", "Branch", "Receipt"},
         {{"Receipt type", "1"}, {"Branch", "2"}, {"Receipt", "5"}},
         2},
        {11271, {"Receiving plant", "From silo", "To silo", "From", "Until"}, {{"Receiving plant", "3"}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        QStringList asked;
        appContext().modalHandler = [&](QDialog* d) {
            auto* p = qobject_cast<TFrm_Get_Tbl_Params*>(d);
            if (!p)
                return int(QDialog::Rejected);
            p->show();
            for (const TParam_Line_Obj& line : p->Param_Lines) {
                asked << line.Param_Label->text();
                for (const auto& [label, text] : c.typed)
                    if (label == line.Param_Label->text() && line.Ed_Val)
                        line.Ed_Val->setText(text);
            }
            p->Btn_Ok->click();
            return p->result();
        };
        sink->messages.clear();
        std::unique_ptr<TFrm_View_Tbl> v(open(c.table));
        EXPECT_EQ(asked, c.labels);
        EXPECT_TRUE(v->Build_Success);
        EXPECT_EQ(v->MyQry->Active() ? v->MyQry->RecordCount() : -1, c.rows);
        EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
    }
}

// Every table of the Administrators' shipped menu opens from File > Tables on a fresh installation: View
// asks for each value a table's rows need by its name (never as a bare "Param n" line), and with a
// plausible answer the rows open without "Data is Missing" and without a line in the error log, in a
// grid that shows columns (not row numbers alone).
TEST_P(ViewTables, EveryTableOfTheShippedListOpens) {
    useShippedParamDefaults();
    logIn(1, {"1"});
    QStringList asked, unexpected;
    appContext().modalHandler = [&](QDialog* d) {
        auto* p = qobject_cast<TFrm_Get_Tbl_Params*>(d);
        if (!p) {
            unexpected << d->metaObject()->className();
            return int(QDialog::Rejected);
        }
        p->show();
        for (const TParam_Line_Obj& line : p->Param_Lines) {
            if (line.Param_Label)
                asked << line.Param_Label->text();
            // What the line proposes is kept; where it proposes nothing the user types 1.
            QLineEdit* entry = line.Ed_Val ? line.Ed_Val : line.Select_Val;
            if (entry && entry->text().isEmpty())
                QTest::keyClicks(entry, "1");
        }
        p->Btn_Ok->click();
        return p->result();
    };
    QList<std::pair<QString, QString>> tables;
    const std::unique_ptr<TFrm_View_Tables> list = listEveryTable(tables);
    ASSERT_GT(tables.size(), 100);
    for (const auto& [table, description] : tables) {
        SCOPED_TRACE((table + " " + description).toStdString());
        sink->messages.clear();
        asked.clear();
        unexpected.clear();
        QFile::remove(path("err.log"));
        list->edt_name->setText(table);
        list->Filter_Tables();
        std::unique_ptr<TFrm_View_Tbl> v(list->Bt_ViewClick());
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(v->Build_Success && v->Grid_Query() && v->Grid_Query()->Active());
        EXPECT_EQ(asked.filter(QRegularExpression("^Param \\d+$")), QStringList{})
            << asked.join('|').toStdString();
        EXPECT_EQ(unexpected, QStringList{});
        EXPECT_EQ(sink->messages.join('|').toStdString(), "");
        EXPECT_EQ(QString::fromUtf8(readBytes(path("err.log"))).toStdString(), "");
        if (!v->DBCtrlGrid1) {
            int shown = 0;
            for (int c = 0; v->DBGrid1->model() && c < v->DBGrid1->model()->columnCount(); ++c)
                shown += v->DBGrid1->isColumnHidden(c) ? 0 : 1;
            EXPECT_GT(shown, 0) << "columns shown";
        }
    }
}

// A question whose answer goes into a table's SQL as a number, left empty, is asked again: OK says
// which one, the dialog stays, and no statement reaches the database to fail there. Once answered the
// table opens. Every such table of the shipped list.
TEST_P(ViewTables, AnEmptyQuestionOfAShippedTableIsAskedAgain) {
    useShippedParamDefaults();
    logIn(1, {"1"});
    QStringList refusals, emptied;
    appContext().modalHandler = [&](QDialog* d) {
        auto* p = qobject_cast<TFrm_Get_Tbl_Params*>(d);
        if (!p)
            return int(QDialog::Rejected);
        p->show();
        QList<QLineEdit*> numbers;
        for (const TParam_Line_Obj& line : p->Param_Lines)
            if (QLineEdit* entry = line.Ed_Val ? line.Ed_Val : line.Select_Val;
                entry && Param_Is_Numeric(line.def) && !entry->isReadOnly()) {
                entry->clear();
                numbers << entry;
                if (emptied.isEmpty())
                    emptied << Translate_Gen_Word(line.def.label);
            }
        if (!numbers.isEmpty()) {
            sink->messages.clear();
            p->Btn_Ok->click();
            EXPECT_TRUE(p->isVisible());
            EXPECT_NE(p->result(), int(QDialog::Accepted));
            refusals << sink->messages;
            sink->messages.clear();
        }
        for (QLineEdit* entry : numbers)
            QTest::keyClicks(entry, "1");
        p->Btn_Ok->click();
        return p->result();
    };
    QList<std::pair<QString, QString>> listed;
    const std::unique_ptr<TFrm_View_Tables> list = listEveryTable(listed);
    QStringList tables;
    for (const auto& [table, description] : listed)
        tables << table;
    int asked = 0;
    for (const QString& table : tables) {
        SCOPED_TRACE(table.toStdString());
        refusals.clear();
        emptied.clear();
        QFile::remove(path("err.log"));
        list->edt_name->setText(table);
        list->Filter_Tables();
        std::unique_ptr<TFrm_View_Tbl> v(list->Bt_ViewClick());
        if (emptied.isEmpty())
            continue;
        ++asked;
        EXPECT_EQ(refusals, QStringList{"A number is needed for " + emptied[0]});
        EXPECT_TRUE(v->Build_Success && v->Grid_Query() && v->Grid_Query()->Active());
        EXPECT_EQ(QString::fromUtf8(readBytes(path("err.log"))).toStdString(), "");
    }
    EXPECT_GT(asked, 10) << "the shipped tables that ask for a number";
}

// "View" opens each table in a window of its own, named by the table so that it keeps its place; a
// statement table runs after the question.
TEST_P(ViewTables, ViewOpensAWindowPerTableOrRunsTheStatement) {
    defineTable(kItems, "SQL Table", "select * from T_ITEMS order by ID", "Items");
    defineTable(kLog, "EXEC SQL", "insert into T_LOG (ITEM_ID, NOTE) values (1, 'x')", "Log");
    exec(QString("insert into XQUSERMENU (USERID, TABLEID) values (7, %1)").arg(kItems));
    exec(QString("insert into XQUSERMENU (USERID, TABLEID) values (7, %1)").arg(kLog));
    logIn(7, {});
    std::unique_ptr<TFrm_View_Tables> f(new TFrm_View_Tables);
    f->show();
    f->edt_name->setText(QString::number(kItems));
    f->Filter_Tables();
    std::unique_ptr<TFrm_View_Tbl> first(f->Bt_ViewClick());
    std::unique_ptr<TFrm_View_Tbl> second(f->Bt_ViewClick());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->objectName(), QString("Frm_View_Tbl_%1").arg(kItems));
    EXPECT_EQ(second->objectName(), first->objectName());
    EXPECT_TRUE(first->Build_Success);
    EXPECT_TRUE(first->isVisible());

    f->edt_name->setText(QString::number(kLog));
    f->Filter_Tables();
    sink->willAnswer(MessageSink::Ok);
    EXPECT_EQ(f->Bt_ViewClick(), nullptr);
    EXPECT_EQ(sink->questions, QStringList{"Are You Sure ?!"});
    EXPECT_EQ(scalar("select count(*) from T_LOG").toInt(), 1);
}

} // namespace view_tbl_test
