// The action dispatcher: each data-action kind of a menu line reaches its routine with the line's
// code and parameter (trimmed where the routine takes a name), the table and histogram windows open
// through the registry with their fields, and the other kinds do nothing.

#include "core/runtime/app_context.h"
#include "core/services/dispatch_service.h"
#include "core/services/report_service.h"
#include "dispatch/menus/action_dispatcher.h"
#include "dispatch/tests/menu_fixture.h"

namespace action_dispatcher_test {

// The reports service as a recorder: one line per call with its arguments.
class RecordingReports : public UnavailableReportService {
public:
    explicit RecordingReports(QStringList* calls) : m_calls(calls) {}
    // Only the number of parameters is recorded, not their values. The brackets around the
    // description make blanks left at its ends visible.
    void Prepare_And_Execute_Table_Report(int tableNo, int printMode, const QString& description,
                                          const QVariantList& params) override {
        *m_calls << QStringLiteral("report %1 mode %2 [%3] %4")
                        .arg(tableNo)
                        .arg(printMode)
                        .arg(description)
                        .arg(params.size());
    }
    void Exec_Batch_Tbl(int tableNo, const QVariantList& params) override {
        *m_calls << QStringLiteral("table run %1 %2").arg(tableNo).arg(params.size());
    }
    void Start_Exec_Batch_Operation(int operation) override {
        *m_calls << QStringLiteral("batch %1").arg(operation);
    }
    // The definition is written first, unlike in the signature. Table and file go in with one arg
    // call, so a percent sign in the table name is not taken for a placeholder.
    void Run_Ascii_Export_Def(const QString& table, const QString& file, int mode, int definition,
                              const QVariantList& params, const QString& sql) override {
        *m_calls << QStringLiteral("ascii export %1 [%2] [%3] mode %4 %5 [%6]")
                        .arg(definition)
                        .arg(table, file)
                        .arg(mode)
                        .arg(params.size())
                        .arg(sql);
    }
    void Run_Ascii_Import_Def(const QString& table, const QString& file, int definition) override {
        *m_calls << QStringLiteral("ascii import %1 [%2] [%3]").arg(definition).arg(table, file);
    }
    bool Export_Xml_Def(int definition, const QVariantList& params, const QString& folder,
                        const QString& fileName) override {
        *m_calls << QStringLiteral("xml export %1 %2 [%3] [%4]")
                        .arg(definition)
                        .arg(params.size())
                        .arg(folder, fileName);
        return true;
    }
    // The update flag is recorded as a number, 1 for true.
    bool Import_Xml_Def(int definition, const QString& fileName, bool update) override {
        *m_calls << QStringLiteral("xml import %1 [%2] %3").arg(definition).arg(fileName).arg(update);
        return true;
    }

private:
    // Not owned: it points to a local list of the test, so the service must not be called after
    // that test has ended.
    QStringList* m_calls;
};

class ActionDispatcherTest : public MenuTest {
protected:
    // The base set-up has to run first. The two window classes are then given to standIns, and the
    // tests read from opened what was asked for.
    void SetUp() override {
        MenuTest::SetUp();
        standIns({"TFrm_View_Tbl", "TFrm_View_histogram"});
    }
};

TEST_P(ActionDispatcherTest, ReportsAndExchangesGetTheLinesCodeAndParameter) {
    QStringList calls;
    Set_Report_Service(std::make_unique<RecordingReports>(&calls));
    struct Case {
        int kind;
        int code;
        const char* param;
        const char* call;
    };
    // Kind 3 must hand on its text as [Monthly sales], without the outer blanks, and with print
    // mode 1. Kinds 4, 5 and 7 drop the parameter: for unused.txt the import still shows two empty
    // brackets. Kind 9 asks for an update, seen as the final 1.
    const Case cases[] = {
        {3, 5, "  Monthly sales  ", "report 5 mode 1 [Monthly sales] 0"},
        {4, 6, "unused", "table run 6 0"},
        {5, 7, "unused", "batch 7"},
        {6, 8, "", "ascii export 8 [] [] mode 0 0 []"},
        {6, 8, " out/prices.txt ", "ascii export 8 [] [out/prices.txt] mode 0 0 []"},
        {7, 9, "unused.txt", "ascii import 9 [] []"},
        {8, 10, " x.xml", "xml export 10 0 [] [x.xml]"},
        {9, 11, " in.xml ", "xml import 11 [in.xml] 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Cleared for each case, so comparing with a list of one line also proves that the action
        // made exactly one call.
        calls.clear();
        Run_Menu_Action(c.kind, c.code, c.param);
        EXPECT_EQ(calls, QStringList{c.call});
    }
    EXPECT_TRUE(opened.isEmpty());
}

TEST_P(ActionDispatcherTest, WindowsOpenOnTheirDefinition) {
    struct Case {
        int kind;
        const char* param;
        const char* className;
        QVariantMap fields;
    };
    // Kind 22 passes its condition on with the blanks around it, unlike the names of the exchange
    // kinds. Kind 2 ignores the parameter but still sets an empty FinalConditions, and kind 10 has
    // no such field. Whole maps are compared, so a field too many fails as well.
    const Case cases[] = {
        {2, "ignored", "TFrm_View_Tbl", {{"Tbl_Def_No", 5}, {"Qbf_Before", true}, {"FinalConditions", ""}}},
        {22,
         " STATUS = 2 ",
         "TFrm_View_Tbl",
         {{"Tbl_Def_No", 5}, {"Qbf_Before", true}, {"FinalConditions", " STATUS = 2 "}}},
        {22, "", "TFrm_View_Tbl", {{"Tbl_Def_No", 5}, {"Qbf_Before", true}, {"FinalConditions", ""}}},
        {10, "ignored", "TFrm_View_histogram", {{"Tbl_Def_No", 5}, {"Qbf_Before", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        opened.clear();
        Run_Menu_Action(c.kind, 5, c.param);
        // Stops here when nothing was opened, since the next lines read the first entry.
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened[0].className, c.className);
        EXPECT_FALSE(opened[0].modal);
        EXPECT_EQ(opened[0].fields, c.fields);
    }
}

// The numbers lie next to kinds that do something, such as 21 and 23 around 22 or 11 after 10,
// with zero and a negative one added. None may reach the reports, open a window or show a message.
TEST_P(ActionDispatcherTest, OtherKindsDoNothing) {
    QStringList calls;
    Set_Report_Service(std::make_unique<RecordingReports>(&calls));
    for (int kind : {0, 1, 11, 21, 23, -2})
        Run_Menu_Action(kind, 5, "x");
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(sink->messages.isEmpty());
}

// No recorder is installed here, so the actions meet the service that stands by default.
TEST_P(ActionDispatcherTest, WithoutReportsTheActionIsLoggedAndTheUserToldNotAvailable) {
    struct Case {
        int kind;
        const char* param;
        const char* logged;
    };
    // Kind 3 logs Daily without its blanks, so the text is trimmed before it is logged. Kind 7
    // drops the parameter and logs an empty file name.
    const Case cases[] = {
        {3, " Daily ", "Table report not available (table 5, report Daily)"},
        {4, "", "Table operation not available (table 5)"},
        {5, "", "Batch operation not available (operation 5)"},
        {6, "a.txt", "ASCII export not available (definition 5, file a.txt)"},
        {7, "", "ASCII import not available (definition 5, file )"},
        {8, "b.xml", "XML export not available (definition 5, file b.xml)"},
        {9, "c.xml", "XML import not available (definition 5, file c.xml)"},
    };
    // The user is told, not left with a click that does nothing.
    for (const Case& c : cases) {
        // The messages start afresh for each case while the log keeps growing, which is why the
        // log is searched for a text and the messages are compared whole.
        sink->messages.clear();
        Run_Menu_Action(c.kind, 5, c.param);
        EXPECT_TRUE(logText("main.log").contains(c.logged)) << c.logged;
        EXPECT_EQ(sink->messages, QStringList{"This tool is not available in this version"}) << c.logged;
    }
    // The two calls that return a value must say false, so that a caller does not take the
    // exchange as done.
    EXPECT_FALSE(Report_Service().Export_Xml_Def(5, {}, {}, {}));
    EXPECT_FALSE(Report_Service().Import_Xml_Def(5, {}, true));
}

// Makes the same call before and after the service is installed, which shows that the installation
// is what makes the window open.
TEST_P(ActionDispatcherTest, ViewTableServiceHandsThePresetValues) {
    Dispatch_Service().Show_View_Tbl(40, {7, "A"}, true);
    EXPECT_TRUE(opened.isEmpty()) << "the default service opens nothing";
    Install_Dispatch_Service();
    Dispatch_Service().Show_View_Tbl(40, {7, "A"}, true);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].className, "TFrm_View_Tbl");
    // The two preset values must arrive together as one list under one field, and the last
    // argument as the bypass flag. On this way no FinalConditions field is set.
    EXPECT_EQ(opened[0].fields, (QVariantMap{{"Tbl_Def_No", 40},
                                             {"Qbf_Before", true},
                                             {"Received_Var_Array", QVariantList{7, "A"}},
                                             {"Bypass_Range_Selection", true}}));
}

SOVRANE_DB_TEST(ActionDispatcherTest);

} // namespace action_dispatcher_test
