// Docket and object-document printing over the installation's document tables and projects: the
// original and its copies, the printer a docket's setting names, reprints and the designer, every
// shipped docket format, and both programs' report service.

#include "core/services/report_service.h"
#include "reports/forms/report_printer_host.h"
#include "reports/printing/document_print.h"
#include "reports/tests/document_fixture.h"
#include "testsupport/value_lines.h"

#include <QFile>
#include <QRegularExpression>

namespace document_print_test {

class DocketPrint : public DocumentPrintTest {
protected:
    void SetUp() override {
        DocumentPrintTest::SetUp();
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME"}, {501, "Harbour Works"});
        Insert_Row("XQ_SITES",
                   {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION", "SITE_TYPE"},
                   {0, 501, 3, "North pier", 0});
        Insert_Row("XQ_SHIP_DOCK",
                   {"SHD_PLANT", "SHD_NUMBER", "SHD_PHIS_PLANT", "SHD_WALKIN_CUST_BR", "SHD_CUST_CODE",
                    "SHD_SITE", "SHD_ITEM", "SHD_QNT", "SHD_STATUS"},
                   {7, 1234, 7, 0, 501, 3, "B30", 8.5, 1});
    }
    void settings(const QByteArray& concrete, const QByteArray& general = {}) {
        useIni("DEFAULT_PRINTER=Main office\n" + general + "[CONCRETE]\n" + concrete);
    }
};
SOVRANE_DB_TEST(DocketPrint);

TEST_P(DocketPrint, FirstPrintsAndReprintsGoWhereTheirSettingsSay) {
    struct Case {
        const char* name;
        QByteArray concrete; // CONCRETE keys
        int mode, index;
        QString key, printer;
        bool reprint;
        int copies;
        QStringList sheets;
    } cases[] = {
        // The shipped format gives one copy after the original; the original goes without a dialog.
        {"first print",
         "SHIP_DOCK_PRINTER=Yard printer\n",
         2,
         0,
         "",
         "",
         false,
         0,
         {"print Yard printer x1 Original", "print Yard printer x1 Copy"}},
        {"key NONE: copies only",
         "NONE=Yard printer\n",
         0,
         0,
         "NONE",
         "",
         false,
         0,
         {"print Yard printer x1 Copy"}},
        {"index without its key",
         "SHIP_DOCK_PRINTER=Yard printer\n",
         0,
         2,
         "",
         "",
         false,
         0,
         {"print Yard printer x1 Original", "print Yard printer x1 Copy"}},
        {"index with its key",
         "SHIP_DOCK_PRINTER=Yard printer\nSHIP_DOCK_PRINTER2=Gate printer\n",
         0,
         2,
         "",
         "",
         false,
         0,
         {"print Gate printer x1 Original", "print Gate printer x1 Copy"}},
        {"DEF",
         "SHIP_DOCK_PRINTER=DEF\n",
         0,
         0,
         "",
         "",
         false,
         0,
         {"print Main office x1 Original", "print Main office x1 Copy"}},
        // A terminal's key of its own; under three characters it is no printer: the dialog asks.
        {"terminal key",
         "T1=Terminal one\n",
         0,
         0,
         "T1",
         "",
         false,
         0,
         {"print Terminal one x1 Original", "print Terminal one x1 Copy"}},
        {"short text", "SHIP_DOCK_PRINTER=ab\n", 1, 0, "", "", true, 0, {"dialog Office x1 Copy"}},
        // A reprint asks on the docket printer.
        {"reprint in the caller's mode",
         "SHIP_DOCK_PRINTER=Yard printer\n",
         2,
         0,
         "",
         "",
         true,
         0,
         {"dialog Yard printer x1 Copy"}},
        {"caller's printer",
         "SHIP_DOCK_PRINTER=Yard printer\n",
         0,
         0,
         "",
         "Board printer",
         true,
         0,
         {"print Board printer x1 Copy"}},
        {"design mode reprint", "SHIP_DOCK_PRINTER=Yard printer\n", 2, 0, "", "", true, 0, {"design  x1 -"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings(c.concrete, QByteArray(c.name).startsWith("design") ? "DESIGN_MODE=true\n" : "");
        printed.clear();
        Print_Ship_Dock(7, 1234, c.mode, c.index, c.key, c.printer, c.reprint, c.copies);
        EXPECT_EQ(sheets(), c.sheets);
        EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
        sink->messages.clear();
    }
}

TEST_P(DocketPrint, CopiesComeFromTheFormatElseFromTheCaller) {
    // A format without copies: the caller's copies, in mode 1 as a caller that counts them asks.
    Put_Value_Line(121, 0, "Standard docket", {{"TICKET_PRINT_TBL", 60100}, {"NUM_OF_COPIES", 0}});
    settings("SHIP_DOCK_PRINTER=Yard printer\n");
    Print_Ship_Dock(7, 1234, 0, 0, "", "", false, 2);
    EXPECT_EQ(sheets(), QStringList({"print Yard printer x1 Original", "print Yard printer x2 Copy"}));
    printed.clear();
    Print_Ship_Dock(7, 1234, 0, 0, "", "", false, 0);
    EXPECT_EQ(sheets(), QStringList({"print Yard printer x1 Original"}));
}

TEST_P(DocketPrint, TheSheetShowsTheDocketAndWhetherItIsTheOriginal) {
    const QString pdf = path("docket.pdf");
    settings("SHIP_DOCK_PRINTER=" + pdf.toUtf8() + "\n");
    Print_Ship_Dock(7, 1234, 0, 0, "", "", true, 0);
    const QString text = pdfText(pdf);
    for (const char* shown : {"Copy", "7/1234", "Harbour Works", "North pier", "B30"})
        EXPECT_TRUE(text.contains(shown)) << shown << " in " << text.toStdString();
    EXPECT_FALSE(text.contains("Original"));
    // The copies after an original open the query again: only then the caption changes.
    QFile::remove(pdf);
    Put_Value_Line(121, 0, "Standard docket", {{"NUM_OF_COPIES", 0}});
    settings("DOCKET_PDF=" + pdf.toUtf8() + "\n");
    Print_Ship_Dock(7, 1234, 0, 0, "DOCKET_PDF", "", false, 0);
    EXPECT_TRUE(pdfText(pdf).contains("Original")) << pdfText(pdf).toStdString();
}

// A docket stored with an empty walk-in branch is the account's own (branch 0): it prints with the
// account's site.
TEST_P(DocketPrint, AnEmptyWalkInBranchPrintsWithTheAccountsSite) {
    const QString pdf = path("site.pdf");
    for (const char* stored : {"0", "null"}) {
        SCOPED_TRACE(stored);
        exec(QStringLiteral("update XQ_SHIP_DOCK set SHD_WALKIN_CUST_BR = %1").arg(QLatin1String(stored)));
        QFile::remove(pdf);
        settings("SHIP_DOCK_PRINTER=" + pdf.toUtf8() + "\n");
        Print_Ship_Dock(7, 1234, 0, 0, "", "", true, 0);
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains("7/1234") && text.contains("North pier")) << text.toStdString();
    }
}

// The driver reads as a name: the driver table's when the docket has a driver code, else the name the
// load was given; a docket with neither leaves the line empty rather than printing "0".
TEST_P(DocketPrint, TheDriverIsPrintedByName) {
    Put_Value_Line(3603, 3, "Dana Levi", {});
    const struct {
        const char* name;
        int code;
        const char* loadDriver; // the load's typed name; none: no row
        const char* shown;
    } cases[] = {{"a driver of the table", 3, nullptr, "Dana Levi"},
                 {"a typed name", 0, "Yoav Bar", "Yoav Bar"},
                 {"none", 0, nullptr, nullptr}};
    const QString pdf = path("driver.pdf");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("update XQ_SHIP_DOCK set SHD_DRIVER_CODE = %1").arg(c.code));
        exec("delete from XQ_SHD_DRIVERS");
        if (c.loadDriver)
            Insert_Row("XQ_SHD_DRIVERS", {"SDD_PLANT", "SDD_NUMBER", "SDD_DRIVER_NAME"},
                       {7, 1234, c.loadDriver});
        QFile::remove(pdf);
        settings("SHIP_DOCK_PRINTER=" + pdf.toUtf8() + "\n");
        Print_Ship_Dock(7, 1234, 0, 0, "", "", true, 0);
        const QString text = pdfText(pdf);
        ASSERT_TRUE(text.contains("Driver")) << text.toStdString();
        if (c.shown)
            EXPECT_TRUE(text.contains(QString::fromLatin1(c.shown))) << text.toStdString();
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("Driver\\s*0\\b"))))
            << text.toStdString();
    }
}

TEST_P(DocketPrint, EveryShippedFormatPrintsInBothPrograms) {
    for (const ProgramKind program : {ProgramKind::Dravik, ProgramKind::Pellux}) {
        for (int format : {0, 1, 2}) {
            SCOPED_TRACE(QString("program %1, format %2").arg(int(program)).arg(format).toStdString());
            settings("SHIP_DOCK_PRINTER=" + path("f.pdf").toUtf8() + "\n");
            appContext().program = program;
            appContext().serviceMode = program == ProgramKind::Pellux;
            Install_Report_Service();
            exec("delete from XQ_PRINT_FRMT_SLCT_SHD");
            Insert_Row(
                "XQ_PRINT_FRMT_SLCT_SHD",
                {"SFS_SITE_TYPE", "SFS_ITEM_GROUP_TYPE", "SFS_EXTRA_SELECTION", "SFS_SHD_PRINT_FORMAT"},
                {0, 0, 0, format});
            QFile::remove(path("f.pdf"));
            // As Pellux's docket step prints: mode 0, the terminal's key.
            Report_Service().Print_Ship_Dock(7, 1234, 0, 0, QString(), QString(), false, 0);
            const QString text = pdfText(path("f.pdf"));
            EXPECT_TRUE(text.contains("7/1234") && text.contains("Harbour Works")) << text.toStdString();
            EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
        }
    }
}

TEST_P(DocketPrint, AMissingDocketOrSitePrintsNothing) {
    settings("SHIP_DOCK_PRINTER=Yard printer\n");
    Print_Ship_Dock(7, 999, 0, 0, "", "", false, 0);
    exec("delete from XQ_SITES");
    Print_Ship_Dock(7, 1234, 0, 0, "", "", false, 0);
    EXPECT_TRUE(printed.empty());
}

TEST_P(DocketPrint, NothingPrintsUnderATransaction) {
    settings("SHIP_DOCK_PRINTER=Yard printer\n");
    {
        DbTransaction tx;
        Print_Ship_Dock(7, 1234, 0, 0, "", "", false, 0);
    }
    EXPECT_TRUE(printed.empty());
    Print_Ship_Dock(7, 1234, 0, 0, "", "", false, 0);
    EXPECT_EQ(printed.size(), 2u);
}

class ObjectDocumentPrint : public DocketPrint {};
SOVRANE_DB_TEST(ObjectDocumentPrint);

TEST_P(ObjectDocumentPrint, TheValueLineNamesTheTablesAndTheKeysFillThem) {
    // A document type whose print table is the docket's: key 1 and key 2 are plant and number.
    Put_Value_Line(9830, 4, "Delivery note", {{"PRINT_TBL", 60100}, {"PRINT_TBL_2", 0}, {"PRINT_TBL_3", 0}});
    QFile f(path("rep/Prj_T_60100.RAV"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray project = f.readAll().replace("XQ_T_60100_0", "XQ_T_60100_1");
    f.close();
    writeFile("rep/Prj_T_60100.RAV", project);
    settings("");
    installService();
    Report_Service().Print_Obj_Document(9830, 4, 7, 1, 1234);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].way, PrintedDocument::Way::Dialog); // no printer named: mode 1 asks
    EXPECT_TRUE(printed[0].shows("7/1234"));
    printed.clear();
    settings("", "DESIGN_MODE=T\n");
    installService();
    Report_Service().Print_Obj_Document(9830, 4, 7, 0, 1234);
    EXPECT_EQ(sheets(), QStringList({"design  x1 -"}));
    // A line without print tables prints nothing.
    printed.clear();
    Report_Service().Print_Obj_Document(9830, 5, 7, 0, 1234);
    EXPECT_TRUE(printed.empty());
}

} // namespace document_print_test
