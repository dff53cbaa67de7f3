// The print path over a database: what each printer text writes, read back; the description; the
// naming of projects and reports; missing projects and reports; the sources left by a failed run.

#include "platform/codepage.h"
#include "reports/printing/report_host.h"
#include "reports/printing/report_print.h"
#include "reports/tests/report_fixture.h"

#include <QFile>
#include <QObject>

namespace report_print_test {

// Drives whole reports through Run_Rave_Report over a database and reads back what was written,
// while the naming and description rules are tested as plain functions without one. Each run takes
// an open query, a printer text that selects the output, and a mode; the results are checked in
// the written file, in the messages gathered by sink and in the main log. Bound sources live under
// Rave_Connection_Owner, which is shared between runs, so a run must leave it empty for the next.
class ReportPrint : public ReportTest {};
SOVRANE_DB_TEST(ReportPrint);

// The marked comment is the report's description. Its three parts become separate parameters,
// which the rows report prints as [a|b|c].
const char* const kRowsSql = "select NAME, AMOUNT from R_ROWS /*O_a,b,c_O*/ order by ID";

TEST(ReportPrintNames, PrinterTextsSelectTheirOutput) {
    // The rules overlap, so their order shows: ".pdf" inside the name wins over a final ".txt",
    // and a port name wins over its extension, as in LPT2.txt. Case does not matter. What fits no
    // rule, a single letter or an empty text included, is a printer.
    struct Case {
        const char* text;
        ReportOutputKind kind;
    } cases[] = {
        {"/out/list.pdf", ReportOutputKind::PdfFile},
        {"/out/list.PDF.txt", ReportOutputKind::PdfFile},
        {"/out/list.txt", ReportOutputKind::TextFile},
        {"/out/LIST.DAT", ReportOutputKind::TextFile},
        {"/out/list.htm", ReportOutputKind::HtmlFile},
        {"/out/list.html", ReportOutputKind::HtmlFile},
        {"LPT1", ReportOutputKind::Port},
        {"prn", ReportOutputKind::Port},
        {"LPT2.txt", ReportOutputKind::Port},
        {" Office laser ", ReportOutputKind::Printer},
        {"A", ReportOutputKind::Printer},
        {"", ReportOutputKind::Printer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Report_Output_Kind(c.text), c.kind);
    }
}

TEST(ReportPrintNames, DescriptionsComeFromSqlCommentsAndSplitIntoParameters) {
    // The outer markers frame the description, and the inner << and >> are dropped from it.
    EXPECT_EQ(Get_Sql_Rep_Desc("select 1 /*O_Sales from <<2024>>_O*/"), "Sales from 2024");
    // An ordinary comment, without the markers, must not turn into a description.
    EXPECT_EQ(Get_Sql_Rep_Desc("select 1 /* Sales */"), "");
    EXPECT_EQ(Get_Sql_Rep_Desc("/*O_<<a>> <<b>>_O*/"), "a <<b>>"); // only the first of each
    // The last part goes to XQ_DESCRIPTION and the parts before it are numbered from 1, so "a,b,c"
    // leaves c in the unnumbered one. An empty description still sets that parameter, to an empty
    // text.
    struct Case {
        const char* description;
        QHash<QString, QString> params;
    } cases[] = {
        {"a,b,c", {{"XQ_DESCRIPTION1", "a"}, {"XQ_DESCRIPTION2", "b"}, {"XQ_DESCRIPTION", "c"}}},
        {"Sales", {{"XQ_DESCRIPTION", "Sales"}}},
        {"", {{"XQ_DESCRIPTION", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(Report_Description_Params(c.description), c.params);
    }
    // The project is named by the screen and the report also by its own number, so the reports of
    // one screen can share a project.
    EXPECT_EQ(Get_Rep_Project_File("T", 512), "Prj_T_512.RAV");
    EXPECT_EQ(Get_Rep_Name("T", 512, 1), "XQ_T_512_1");
}

TEST_P(ReportPrint, EachOutputWritesTheReportsTexts) {
    writeProject("Prj_T_512.RAV", kRowsReport);
    // Maps the port to an ordinary file, so that what would go to LPT1 can be read back.
    useIni("[REPORT_PORTS]\nLPT1=" + path("lpt1.bin").toUtf8() + "\n");
    // How a file is read back. The two text kinds differ in whether form feeds must be there: the
    // .DAT output has none.
    enum Check { Pdf, Html, TextWithFeeds, TextWithoutFeeds };
    struct Case {
        QString printerText;
        QString file;
        Check check;
    } cases[] = {
        {path("out.pdf"), path("out.pdf"), Pdf},
        {path("out.htm"), path("out.htm"), Html},
        {path("out.txt"), path("out.txt"), TextWithFeeds},
        {path("OUT.DAT"), path("OUT.DAT"), TextWithoutFeeds},
        {path("both.pdf.txt"), path("both.pdf.txt"), Pdf},
        {"LPT1", path("lpt1.bin"), TextWithFeeds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printerText.toStdString());
        auto q = openQuery(kRowsSql);
        EXPECT_TRUE(Run_Rave_Report(q.get(), nullptr, "", c.printerText, 1, 0, 1, 512, "T"));
        const QByteArray bytes = readBytes(c.file);
        QString text;
        switch (c.check) {
        case Pdf:
            EXPECT_TRUE(bytes.startsWith("%PDF"));
            text = pdfText(c.file);
            break;
        case Html:
            text = QString::fromUtf8(bytes);
            break;
        case TextWithFeeds:
        case TextWithoutFeeds:
            text = Decode_Code_Page(bytes);
            // Works in both directions: a missing form feed fails one kind and an unexpected one
            // fails the other.
            EXPECT_EQ(bytes.contains('\f'), c.check == TextWithFeeds);
            break;
        }
        // The description, both rows and the column sum, 12.50 + 7.00 = 19.50, must reach every
        // kind of output.
        for (const char* shown : {"[a|b|c]", "Alpha", "Beta", "12.50", "7.00", "19.50"})
            EXPECT_TRUE(text.contains(shown)) << shown << " in " << text.toStdString();
    }
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

TEST_P(ReportPrint, AnUnmappedPortPrintsNothingAndSaysSo) {
    writeProject("Prj_T_512.RAV", kRowsReport);
    auto q = openQuery(kRowsSql);
    // No settings map LPT3 to a file here, so the run must fail with a message instead of falling
    // back to a printer.
    EXPECT_FALSE(Run_Rave_Report(q.get(), nullptr, "", "LPT3", 1, 0, 1, 512, "T"));
    EXPECT_EQ(sink->messages, QStringList{"LPT3 Printer not found"});
}

// The user is told which report is missing by its file's name; where it was looked for goes to the log.
TEST_P(ReportPrint, AMissingProjectOrReportIsNamed) {
    writeProject("Prj_T_512.RAV", kRowsReport);
    const QString project = "No report is designed for this document: Prj_T_9.RAV";
    // The messages are compared to the letter: for a missing report, modes 1 and 2 have two blanks
    // before "Not found" and mode 0 has one. A missing project reads the same in modes 0 and 2.
    struct Case {
        int objNo;
        QString report;
        int mode;
        QString message;
    } cases[] = {
        {9, "", 0, project},
        {9, "", 2, project},
        {512, "XQ_NONE", 0, "XQ_NONE Not found"},
        {512, "XQ_NONE", 1, "XQ_NONE  Not found"},
        {512, "XQ_NONE", 2, "XQ_NONE  Not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        sink->messages.clear();
        auto q = openQuery(kRowsSql);
        EXPECT_FALSE(Run_Rave_Report(q.get(), nullptr, c.report, path("x.pdf"), 1, c.mode, 1, c.objNo, "T"));
        EXPECT_EQ(sink->messages, QStringList{c.message});
        // No case may leave a file behind, not even an empty one.
        EXPECT_FALSE(QFile::exists(path("x.pdf")));
    }
    EXPECT_TRUE(readLines(path("main.log")).join("\n").contains(path("rep/Prj_T_9.RAV")));
    // Modes past the designer do nothing at all.
    sink->messages.clear();
    // Screen 9 has no project, yet no message appears, so the mode must be turned away before the
    // project is looked for.
    auto q = openQuery(kRowsSql);
    EXPECT_FALSE(Run_Rave_Report(q.get(), nullptr, "", path("x.pdf"), 1, 4, 1, 9, "T"));
    EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_P(ReportPrint, ARunAfterAHalfFailedBindFreesTheLeftoversAndPrints) {
    writeProject("Prj_T_512.RAV", kRowsReport);
    // A source a failed run left behind under its fixed name.
    auto* leftover = new QObject(Rave_Connection_Owner());
    // The run below also passes a detail query, so that it binds a second source and meets this
    // name. The run deletes the object, so the pointer must not be used after it.
    leftover->setObjectName("RPQueryConnection2");
    auto main = openQuery(kRowsSql);
    auto detail = openQuery("select ID from R_ROWS");
    EXPECT_TRUE(Run_Rave_Report(main.get(), detail.get(), "", path("after.pdf"), 1, 0, 1, 512, "T"));
    EXPECT_TRUE(pdfText(path("after.pdf")).contains("Alpha"));
    // Both the leftover and the sources of this run must be gone, or the next run would find their
    // names taken.
    EXPECT_TRUE(Rave_Connection_Owner()->children().isEmpty());
}

TEST_P(ReportPrint, DocumentsBindTheirQueriesInOrderAndSkipEmptyTexts) {
    // A field without a source reads the first query. source="3" must still mean the third one
    // although the second is skipped, so skipping may not move the numbers up.
    writeProject("Prj_T_40.RAV", R"(<report name="XQ_T_40_1">
      <band kind="title"><field name="NAME" width="60"/><field name="NAME" source="3" y="6" width="60"/></band>
    </report>)");
    auto first = openQuery("select NAME from R_ROWS where ID = 1");
    // A query without SQL text: it has to be passed over, not opened.
    TQZRZQQuery empty;
    auto third = openQuery("select NAME from R_ROWS where ID = 2");
    EXPECT_TRUE(Run_Rave_Report_Doc(first.get(), &empty, third.get(), path("doc.txt"), 1, 0, 40, 1, "T", ""));
    const QStringList lines = Decode_Code_Page(readBytes(path("doc.txt"))).split("\r\n");
    // The two fields are 6 units apart in y, which puts them on separate text lines, one from each
    // bound query.
    EXPECT_EQ(lines.value(0).trimmed(), "Alpha");
    EXPECT_EQ(lines.value(1).trimmed(), "Beta");
}

TEST_P(ReportPrint, AHebrewReportReadsBackFromItsPdf) {
    writeProject("Prj_T_600.RAV", R"(<report name="XQ_T_600_1" direction="rtl">
      <band kind="title"><text width="190" height="8" size="14" bold="true">{XQ_DESCRIPTION}</text></band>
      <band kind="detail"><column field="NAME" title="שם לקוח" width="60"/>
        <column field="AMOUNT" title="סכום" width="30" align="right" format="0.00"/></band>
    </report>)");
    // Puts digits inside a Hebrew name, so the page holds text of mixed direction; the second row
    // keeps its Latin name.
    exec("update R_ROWS set NAME = 'בטון ב-30' where ID = 1");
    auto q = openQuery("select NAME, AMOUNT from R_ROWS /*O_דוח משלוחים_O*/ order by ID");
    const QString pdf = path("hebrew.pdf");
    EXPECT_TRUE(Run_Rave_Report(q.get(), nullptr, "", pdf, 1, 0, 1, 600, "T"));
    const QString text = pdfText(pdf);
    // Right-to-left runs come back in reading order; numbers beside them are not checked here.
    for (const char* shown : {"דוח משלוחים", "שם לקוח", "סכום", "Beta"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << " in " << text.toStdString();
    // Leaves a copy for a person to look at when the variable is set. QFile::copy does not
    // overwrite, so an older sample stays in place.
    if (qEnvironmentVariableIsSet("REPORT_SAMPLE_DIR"))
        QFile::copy(pdf, qEnvironmentVariable("REPORT_SAMPLE_DIR") + "/hebrew.pdf");
}

} // namespace report_print_test
