// Table reports through the installed report service: a definition naming its report and output,
// a table without rows or whose detail has none printing nothing, and the query-by-form print entry.

#include "core/services/report_service.h"
#include "reports/forms/report_printer_host.h"
#include "screens/tests/screen_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace table_report_test {

// Drives table reports through Report_Service() against a test database and judges them by the
// files they leave behind. SetUp gives each test the same ground: a report folder, a definition
// for kTable, a layout file for it and an XQ_REP_DEF row whose output is items.pdf. The tests then
// vary the tables or the layout, print, and read the text back, while sink shows whether a message
// was raised. Rows, layout and output file persist within one test, so a step sees what earlier
// steps of that test left.
class TableReport : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        QDir().mkpath(path("rep"));
        writeDefinition(definitionLines(), "Rep_Dir=" + path("rep").toUtf8() + "\n");
        Install_Report_Service();
        itemTables();
        defineTable(kTable, "select ID, NAME from T_ITEMS order by ID");
        // The layout's name is built from the object type T and the table number, the same two
        // keys as in the row inserted below; the detail test replaces this very file.
        QFile::copy(sourceDir() + "/data/install/reports/Prj_Default.RAV",
                    path(QString("rep/Prj_T_%1.RAV").arg(kTable)));
        Insert_Row("XQ_REP_DEF",
                   {"REP_TYPE", "REP_OBJ_NO", "REP_NO", "REP_DESC", "REP_NAME", "REP_EXCEL_FNAME"},
                   {"T", kTable, 1, "Items list", "XQ_DEF_REP", path("items.pdf")});
    }
    // A missing file or tool yields an empty string rather than an error, so only checks that
    // expect words can fail on it.
    static QString pdfText(const QString& file) {
        QProcess p;
        p.start("pdftotext", {file, "-"});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};
SOVRANE_DB_TEST(TableReport);

TEST_P(TableReport, TheDefinitionNamesTheReportAndItsOutputInBothPrograms) {
    for (const ProgramKind program : {ProgramKind::Dravik, ProgramKind::Pellux}) {
        SCOPED_TRACE(int(program));
        appContext().program = program;
        appContext().serviceMode = program == ProgramKind::Pellux;
        // Without this the second pass could succeed on the PDF that the first one wrote.
        QFile::remove(path("items.pdf"));
        // As the menu's table-report action calls it: print mode 1, the entry's trimmed text.
        Report_Service().Prepare_And_Execute_Table_Report(kTable, 1, "  Items list ", {});
        const QString text = pdfText(path("items.pdf"));
        // Titled by its definition: the table's SQL carries no description of its own.
        for (const char* shown : {"Items list", "Sand", "Gravel", "NAME"})
            EXPECT_TRUE(text.contains(shown)) << shown << " in " << text.toStdString();
        EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
    }
}

TEST_P(TableReport, NothingIsPrintedWithoutRowsOrDefinition) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int table;
    } cases[] = {
        {"no definition", [] {}, kTable + 5},
        {"a detail without rows",
         [this] {
             defineTable(kTable + 1, "select ID from T_ITEMS where ID < 0");
             exec(QString("update XQTBLDEF set DETAILS_DEF_TABLE_ID = %1 where TABLEID = %2")
                      .arg(kTable + 1)
                      .arg(kTable));
         },
         kTable},
        {"no rows",
         [this] {
             // Undoes the link made by the previous case, so that the emptied T_ITEMS alone
             // explains why nothing prints.
             exec(QString("update XQTBLDEF set DETAILS_DEF_TABLE_ID = 0 where TABLEID = %1").arg(kTable));
             exec("delete from T_ITEMS");
         },
         kTable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        Report_Service().Prepare_And_Execute_Table_Report(c.table, 0, "Items list", {});
        EXPECT_FALSE(QFile::exists(path("items.pdf")));
        EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
    }
}

TEST_P(TableReport, AReportOfADetailTablePrintsBothSources) {
    defineTable(kTable + 1, "select CUST_NO, CUST_NAME from T_CUST order by CUST_NO");
    exec(QString("update XQTBLDEF set DETAILS_DEF_TABLE_ID = %1 where TABLEID = %2")
             .arg(kTable + 1)
             .arg(kTable));
    // WriteOnly truncates, so this layout fully replaces the default one copied in SetUp.
    QFile f(path(QString("rep/Prj_T_%1.RAV").arg(kTable)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Source 2 is the detail table: CUST_NAME comes from its SQL, NAME in the detail band from the
    // main table.
    f.write(R"(<project><report name="XQ_DEF_REP">
        <band kind="detail"><column field="NAME"/></band>
        <band kind="subdetail" source="2"><column field="CUST_NAME" width="60"/></band>
        </report></project>)");
    // Flushes the layout to disk before the report reads it.
    f.close();
    Report_Service().Prepare_And_Execute_Table_Report(kTable, 1, "Items list", {});
    const QString text = pdfText(path("items.pdf"));
    for (const char* shown : {"Sand", "Gravel", "Acme", "Brick Ltd"})
        EXPECT_TRUE(text.contains(shown)) << shown << " in " << text.toStdString();
}

TEST_P(TableReport, TheQueryByFormPrintReachesThePrintPath) {
    TQZRZQQuery q;
    q.setSqlText("select NAME from T_ITEMS order by ID");
    // The output path is given in the call and differs from the items.pdf of the definition row,
    // so the text read below can only come from this run.
    q.Open();
    // As the query-by-form dialog calls it: report 0 of the object, print mode 1, one copy.
    Report_Service().Run_Rave_Report(&q, nullptr, "XQ_DEF_REP", "T", kTable, 0, 1, 1, path("qbf.htm"));
    const QString html = QString::fromUtf8(readBytes(path("qbf.htm")));
    EXPECT_TRUE(html.contains("Sand") && html.contains("Gravel")) << html.toStdString();
}

} // namespace table_report_test
