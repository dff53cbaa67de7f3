// What the forms do with datasets: opening a form's queries and tables, the print buttons handing
// a query to report management, and the query debug view.

#include "core/db/db_query.h"
#include "core/db/debug_query.h"
#include "core/forms/form_datasets.h"
#include "core/forms/start_form.h"
#include "core/runtime/app_context.h"
#include "core/runtime/log.h"
#include "core/runtime/translate.h"
#include "core/services/report_service.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "screens/forms/startup/dbg_qry.h"
#include "screens/forms/startup/dbg_qry_install.h"
#include "screens/layout/shortcuts.h"
#include "testsupport/db_test.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTableView>
#include <QTableWidget>

namespace form_data_test {

// Checks what forms do with datasets, from opening them to handing them to reports or to the debug
// view, and which messages the user gets on the way. Buttons and queries are real. The installed
// report service only writes each call down as one slash-joined string, with "-" for a null
// object. The fixture hands that service to the program and keeps a plain pointer to it, so a test
// clicks a button and then reads the calls. Pictures folder, debug mode and hooks are program-wide
// state, so each test sets what it needs before acting.
struct RecordingReports : ReportService {
    void Report_Manage(const QString& type, int objNo, TQZRZQQuery* qry, TQZRZQQuery* det) override {
        calls << QStringLiteral("%1/%2/%3/%4")
                     .arg(type)
                     .arg(objNo)
                     .arg(qry ? qry->objectName() : "-", det ? det->objectName() : "-");
    }
    void Report_Manage_Stg(int objNo, QObject* stg, const QString& text) override {
        calls << QStringLiteral("S/%1/%2/%3").arg(objNo).arg(stg ? stg->objectName() : "-", text);
    }
    QStringList calls;
};

class FormData : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        const QString tran = writeFile("ENG.txt", "Customers==Clients\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        // The plain pointer is taken before the move, since the unique pointer is null afterwards
        // and the program owns the service.
        auto installed = std::make_unique<RecordingReports>();
        reports = installed.get();
        Set_Report_Service(std::move(installed));
    }
    void TearDown() override { DbTest::TearDown(); }
    RecordingReports* reports = nullptr;
};

TEST_P(FormData, FormDatasetsAreOpenedOrReportedBeforeTheFormStarts) {
    QWidget form;
    form.setObjectName("Frm_Data");
    form.setWindowTitle("Customers");
    auto* table = new TQZRZQTable(&form);
    table->setObjectName("Tbl1");
    table->TableName = "NO_SUCH_TABLE";
    auto* query = new TQZRZQQuery(&form);
    query->setObjectName("Qry1");
    query->setSqlText("select 1 as X");
    auto* empty = new TQZRZQQuery(&form);
    empty->setSqlText(" ; ");
    Open_Form_Datasets(&form);
    // Both messages come from the missing table: one names it, the next starts with "Message :".
    // The good query and the one holding only a semicolon add none, and the latter stays closed.
    ASSERT_EQ(sink->messages.size(), 2);
    EXPECT_EQ(sink->messages[0], "can not open table :NO_SUCH_TABLE(Tbl1)");
    EXPECT_TRUE(sink->messages[1].startsWith("Message :"));
    EXPECT_TRUE(query->Active());
    EXPECT_FALSE(empty->Active());
    EXPECT_EQ(form.windowTitle(), "Clients");

    auto* bad = new TQZRZQQuery(&form);
    bad->setObjectName("Qry2");
    bad->setSqlText("select * from NO_SUCH_TABLE");
    sink->messages.clear();
    EXPECT_TRUE(Start_Data_Module(&form));
    // The missing table gives its two messages again, so index 2 is the first one about the new
    // query. The start still returns true although datasets failed.
    ASSERT_EQ(sink->messages.size(), 4); // the table again, then the query
    // The statement goes to the log, not in front of the user.
    EXPECT_EQ(sink->messages[2], "can not open Query :(Qry2)");
}

TEST_P(FormData, PrintButtonHandsAnOpenQueryToReportManagement) {
    QWidget form;
    auto* print = new Txqprint(&form);
    print->XQ_REP_TYPE = "Q";
    print->XQ_REP_OBJ_NO = 7;
    print->click();
    EXPECT_EQ(sink->messages, QStringList{"Query not Created"});

    // Assigning a query is not enough: while it is closed, the click ends in a message.
    TQZRZQQuery qry;
    qry.setObjectName("QryMain");
    qry.setSqlText("select 1 as X");
    print->XQ_REP_QRY = &qry;
    print->click();
    EXPECT_EQ(sink->messages.last(), "Query not Active");
    qry.Open();
    print->click();
    // Comparing the whole list also proves that the two earlier clicks reached no report. The last
    // part is "-" because no detail query was given.
    EXPECT_EQ(reports->calls, QStringList{"Q/7/QryMain/-"});

    QTableWidget grid;
    grid.setObjectName("Stg1");
    auto* stg = new TXqPrint_Stg(&form);
    stg->XQ_REP_STG = &grid;
    stg->XQ_REP_OBJ_NO = 3;
    stg->XQ_REP_STG_Desc = "select * from XQ_ITEMS";
    stg->click();
    EXPECT_EQ(reports->calls.last(), "S/3/Stg1/select * from XQ_ITEMS");
}

TEST_P(FormData, UndefinedPicturesFolderIsSetOnceForTheWholeProgram) {
    // "*" marks the folder as undefined. Making the first button replaces it, and the second
    // button leaves "/pics" alone because a real value is there.
    generalSettings().picDir = "*";
    QWidget form;
    Txqprint first(&form);
    EXPECT_EQ(generalSettings().picDir, "C:\\Quenta\\pictures");
    generalSettings().picDir = "/pics";
    Txqprint second(&form);
    EXPECT_EQ(generalSettings().picDir, "/pics");
}

// The print button shows its picture when the pictures folder holds one, else its caption.
TEST_P(FormData, PrintButtonWithoutItsPictureKeepsACaption) {
    QWidget form;
    // The note file serves only to learn the test's own folder.
    const QString root = QFileInfo(writeFile("note.txt", "")).absolutePath();
    generalSettings().picDir = root + "/no-pictures";
    Txqprint bare(&form);
    EXPECT_EQ(bare.text(), "Print");
    EXPECT_TRUE(bare.icon().isNull());

    // Saving an image does not create its folder, so the folder is made first.
    QDir(root).mkpath("pics");
    ASSERT_TRUE(QImage(16, 16, QImage::Format_RGB32).save(root + "/pics/print.bmp", "BMP"));
    generalSettings().picDir = root + "/pics";
    Txqprint pictured(&form);
    EXPECT_EQ(pictured.text(), "");
    EXPECT_FALSE(pictured.icon().isNull());
}

TEST_P(FormData, DebugViewListsTheQueryRowsWhileDebugModeIsZero) {
    Install_Debug_Query_View();
    TQZRZQQuery qry;
    qry.setSqlText("select 1 as A, 'x' as B union all select 2, 'y'");
    qry.Open();
    // Starting at -1 tells a view that never opened from one with an empty grid, which would give
    // 0.
    int rows = -1;
    QString title;
    // The handler stands in for running the dialog, so the grid is read while the view exists and
    // no user is needed.
    appContext().modalHandler = [&](QDialog* d) {
        auto* view = static_cast<TFrm_Dbg_Qry*>(d);
        rows = view->DBGrid1->model()->rowCount();
        title = view->DBGrid1->model()->headerData(1, Qt::Horizontal).toString();
        EXPECT_EQ(Debug_Mode(), -1); // the view's own work shows no views
        return 0;
    };
    Set_Debug_Mode(-1);
    Show_Debug_Qry(&qry);
    EXPECT_EQ(rows, -1);
    Set_Debug_Mode(0);
    Show_Debug_Qry(&qry);
    EXPECT_EQ(rows, 2);
    // Databases differ in the case they give an unquoted column name, so the title is compared in
    // capitals.
    EXPECT_EQ(title.toUpper(), "B");
    EXPECT_EQ(Debug_Mode(), 0);
    // The hook belongs to the program-wide context and would otherwise outlive this test.
    appContext().debugQueryView = nullptr;
}

SOVRANE_DB_TEST(FormData);

} // namespace form_data_test
