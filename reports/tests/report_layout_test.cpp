// The layout engine, read back through the fixed-pitch text every output shares: linked sub-details,
// group sums, page breaks with repeated titles and page numbers, mirrored right-to-left pages, and
// how values are written.

#include "core/db/db_query.h"
#include "platform/codepage.h"
#include "reports/layout/report_def.h"
#include "reports/layout/report_output.h"
#include "testsupport/test_env.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace report_layout_test {

// Lays out small reports over rows built in memory, with no query involved. A test fills a
// ReportData, and layoutText parses the XML, runs Layout_Report and returns the decoded text, from
// which linesWith picks the lines of interest. Where widths matter the test reads the page items
// themselves, because text alone does not show them. Value formatting is checked directly through
// Format_Report_Value.
class ReportLayout : public TestEnv {};

// Builds a source marked as bound. Fields, types and the cells of each row match by position, so
// all three need the same length and order; an empty QVariant stands for a null cell.
ReportSource source(const QStringList& fields, std::vector<FieldType> types, std::vector<QVariantList> rows) {
    ReportSource s;
    s.bound = true;
    s.fields = fields;
    s.types = std::move(types);
    s.rows = std::move(rows);
    return s;
}

// The name "test" is the label given to the parser for its messages. The text keeps its form feeds
// between pages, which the page test splits on.
QString layoutText(const QString& xml, const ReportData& data) {
    const ReportDef def = Parse_Report_Def(xml.toUtf8(), "test");
    return Decode_Code_Page(Report_Text(Layout_Report(def, data), true));
}

// The lines of the text that hold any of the words, in order, trimmed.
QStringList linesWith(const QString& text, const QStringList& words) {
    QStringList out;
    for (const QString& line : text.split("\r\n"))
        for (const QString& w : words)
            if (line.contains(w)) {
                // simplified also folds blanks inside the line, so the padding between columns
                // does not matter: "Total Acme" and a distant "15.25" compare as "Total Acme
                // 15.25".
                out << line.simplified();
                // A line holding two of the words is still listed once.
                break;
            }
    return out;
}

TEST_F(ReportLayout, ASubDetailPrintsTheRowsLinkedToEachMainRow) {
    ReportData data;
    data.sources[0] =
        source({"ID", "NAME"}, {FieldType::Integer, FieldType::String}, {{1, "Alpha"}, {2, "Beta"}});
    // The XML counts sources from 1, so source="2" is sources[1]. Its rows are deliberately not
    // sorted by OWNER: washer follows nut here, yet it must print under Alpha, before Beta.
    data.sources[1] = source({"OWNER", "PART"}, {FieldType::Integer, FieldType::String},
                             {{1, "bolt"}, {2, "nut"}, {1, "washer"}});
    const QString text = layoutText(R"(<report name="R">
        <band kind="detail"><column field="NAME" title="Name"/></band>
        <band kind="subdetail" source="2" master="ID" link="OWNER"><column field="PART" title="Part"/></band>
        </report>)",
                                    data);
    EXPECT_EQ(linesWith(text, {"Alpha", "Beta", "bolt", "nut", "washer"}),
              QStringList({"Alpha", "bolt", "washer", "Beta", "nut"}));
}

TEST_F(ReportLayout, GroupFootersAndTheSummaryAddTheirRows) {
    ReportData data;
    // Acme gives 10 + 5.25 = 15.25. Brick gives 2.5 plus a null, which adds nothing, so 2.50. The
    // sum must start again with each new CUST.
    data.sources[0] = source({"CUST", "AMOUNT"}, {FieldType::String, FieldType::Float},
                             {{"Acme", 10.0}, {"Acme", 5.25}, {"Brick", 2.5}, {"Brick", QVariant()}});
    const QString text = layoutText(R"(<report name="R">
        <band kind="groupheader" field="CUST"><text width="60" height="5">Customer {CUST}</text></band>
        <band kind="detail"><column field="AMOUNT" title="Amount" format="0.00" sum="true"/></band>
        <band kind="groupfooter" field="CUST"><text width="40" height="5">Total {CUST}</text>
          <sum name="AMOUNT" x="60" width="40" height="5" format="#,##0.00"/></band>
        <band kind="summary" columnsums="true"/>
        </report>)",
                                    data);
    EXPECT_EQ(linesWith(text, {"Customer", "Total"}),
              QStringList({"Customer Acme", "Total Acme 15.25", "Customer Brick", "Total Brick 2.50"}));
    // The summary adds both groups, 15.25 + 2.50 = 17.75. Its line holds neither searched word, so
    // it is looked for in the whole text.
    EXPECT_TRUE(text.contains("17.75")) << text.toStdString();
}

TEST_F(ReportLayout, EveryPageRepeatsItsHeaderAndColumnTitlesAndKnowsThePageCount) {
    ReportData data;
    std::vector<QVariantList> rows;
    // Enough rows for at least three pages, so that there is a page which is neither the first nor
    // the last.
    for (int i = 1; i <= 150; ++i)
        rows.push_back({QString("Row %1").arg(i)});
    data.sources[0] = source({"NAME"}, {FieldType::String}, rows);
    data.params.insert("XQ_DESCRIPTION", "Monthly");
    const QString text = layoutText(R"(<report name="R">
        <band kind="title"><text width="100" height="5">Report {XQ_DESCRIPTION}</text></band>
        <band kind="pageheader"><text width="100" height="5">Head</text></band>
        <band kind="detail"><column field="NAME" title="Name"/></band>
        <band kind="pagefooter"><text width="40" height="5">Page {PAGE}/{PAGES}</text></band>
        </report>)",
                                    data);
    // Empty parts are skipped, so a form feed after the last page does not count as a page.
    const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    EXPECT_EQ(text.count("Report Monthly"), 1); // the title only on the first page
    for (int p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(pages[p].count("Head"), 1);
        // The rows say "Row 1" and so on, so "Name" can come just from the column title.
        EXPECT_EQ(pages[p].count("Name"), 1);
        // The total has to be right on the first page too, although it is not known until the last
        // row has been placed.
        EXPECT_TRUE(pages[p].contains(QString("Page %1/%2").arg(p + 1).arg(pages.size())));
    }
    EXPECT_TRUE(pages.last().contains("Row 150"));
    // The blank keeps the count to the row texts; 150 means that no row was lost or printed twice
    // at a page break.
    EXPECT_EQ(text.count("Row "), 150);
}

TEST_F(ReportLayout, ARightToLeftReportStartsItsColumnsAtTheRight) {
    ReportData data;
    data.sources[0] = source({"A", "B"}, {FieldType::String, FieldType::String}, {{"first", "second"}});
    const QString xml = R"(<report name="R" direction="%1">
        <band kind="detail"><column field="A" width="40"/><column field="B" width="40"/></band></report>)";
    const QString ltr = linesWith(layoutText(xml.arg("ltr"), data), {"first"}).value(0);
    // If no line is found, value(0) is an empty string and both searches give -1, so the strict
    // comparisons fail instead of passing by accident.
    const QString rtl = linesWith(layoutText(xml.arg("rtl"), data), {"first"}).value(0);
    EXPECT_LT(ltr.indexOf("first"), ltr.indexOf("second"));
    EXPECT_GT(rtl.indexOf("first"), rtl.indexOf("second"));
}

// A report of all columns shares the page by what the columns hold: the long names and the short
// codes of a table both fit, where equal shares cut the names to an ellipsis.
TEST_F(ReportLayout, AllColumnsShareThePageByWhatTheyHold) {
    ReportData data;
    QStringList fields{"CUSTOMER_NAME"};
    std::vector<FieldType> types{FieldType::String};
    QVariantList row{"Granite Works and Quarries of the North"};
    // Nine one-digit columns beside one name of 39 characters: ten equal shares would leave the
    // name far too little room.
    for (int i = 1; i <= 9; ++i) {
        fields << QString("C%1").arg(i);
        types.push_back(FieldType::Integer);
        row << i;
    }
    data.sources[0] = source(fields, types, {row});
    const ReportPages pages = Layout_Report(Default_Report_Def(), data);
    ASSERT_FALSE(pages.pages.empty());
    double nameWidth = 0, codeWidth = 0;
    for (const PageItem& it : pages.pages[0]) {
        // Matched by the exact text, so titles are not mistaken for values: the title of the
        // seventh code is "C7", its value "7".
        if (it.text == row[0].toString())
            nameWidth = it.rect.width();
        if (it.text == "7")
            codeWidth = it.rect.width();
    }
    // About 2 mm a character at the default size: the name's 39 characters need some 80 mm.
    EXPECT_GE(nameWidth, 80);
    // Zero would mean that the value was never found, and would satisfy the next check without
    // proving anything.
    EXPECT_GT(codeWidth, 0);
    EXPECT_LT(codeWidth, nameWidth / 4);
}

// Neighbouring columns keep a gap between their texts: a number aligned right against a name aligned
// left, and their titles, stay words of their own on every output, the fixed-pitch text among them.
TEST_F(ReportLayout, NeighbouringColumnsKeepTheirTextsApart) {
    ReportData data;
    data.sources[0] = source({"ACCOUNT", "NAME", "BRANCH", "CITY"},
                             {FieldType::Integer, FieldType::String, FieldType::Integer, FieldType::String},
                             {{1201, "Harbour Ltd", 3, "Haifa"}, {1300, "Quarry Ltd", 12, "Eilat"}});
    // The columns to show and their titles, matched by position. The printed titles are these and
    // not the field names.
    data.sources[0].shown = QStringList{"ACCOUNT", "NAME", "BRANCH", "CITY"};
    data.sources[0].shownTitles = QStringList{"Account", "Name", "Branch", "City"};
    const ReportPages pages = Layout_Report(Default_Report_Def(), data);
    const QString text = Decode_Code_Page(Report_Text(pages, true));
    // In each pattern " +" asks for at least one blank, so "1201Harbour Ltd" would fail while a
    // gap of any width passes.
    for (const char* apart :
         {"Account +Name +Branch +City", "1201 +Harbour Ltd +3 +Haifa", "1300 +Quarry Ltd +12 +Eilat"})
        EXPECT_TRUE(text.contains(QRegularExpression(apart))) << apart << " in\n" << text.toStdString();
}

TEST_F(ReportLayout, ValuesAreWrittenAsTheirFormatsSay) {
    // The edges are rounding away from the cut digits (-1234.6 gives -1,235), no minus sign on a
    // value that rounds to zero, a null that stays empty despite its format, and trailing blanks
    // removed from strings.
    struct Case {
        QVariant value;
        // The type decides how the number is read: as a DateTime, 45658.5 is a day count whose
        // half is noon, and a whole number prints no time unless a format says otherwise.
        FieldType type;
        const char* format;
        const char* shown;
    } cases[] = {
        {1234567.5, FieldType::Float, "#,##0.00", "1,234,567.50"},
        {-1234.6, FieldType::Float, "#,##0", "-1,235"},
        {-0.004, FieldType::Float, "0.00", "0.00"},
        {12.5, FieldType::Float, "", "12.5"},
        {7, FieldType::Integer, "", "7"},
        {QVariant(), FieldType::Float, "0.00", ""},
        {45658.5, FieldType::DateTime, "", "01/01/2025 12:00:00"},
        {45658.0, FieldType::DateTime, "", "01/01/2025"},
        {45658.0, FieldType::DateTime, "yyyy-mm-dd", "2025-01-01"},
        {"Sand   ", FieldType::String, "", "Sand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(Format_Report_Value(c.value, c.type, c.format), c.shown);
    }
}

} // namespace report_layout_test
