// The project file: what the loader refuses (named by file and line) and the round trip of what the
// designer saves.

#include "reports/layout/report_def.h"
#include "testsupport/test_env.h"

#include <gtest/gtest.h>

namespace report_format_test {

// Holds the project format to both directions: text the parser must turn away, and projects that
// must survive writing and reading. The refusal test hands literal XML to Parse_Report_Project and
// reads the wording of the ReportFormatError; the round trip compares the XML of a built project
// with that of its parsed copy. A further test ties the shipped project file to
// Default_Report_Def, so a change to one needs the same change in the other.
class ReportFormat : public TestEnv {};

TEST_F(ReportFormat, RefusedFilesAreNamedByFileAndLine) {
    struct Case {
        const char* xml;
        const char* where; // file:line
        // An empty string matches whatever the message says, so the unclosed project pins just the
        // file and line.
        const char* why;
    } cases[] = {
        {"<project>\n<report>\n</report>\n</project>", "p.RAV:2", "needs name"},
        {"<project>\n<report name=\"A\">\n<band kind=\"middle\"/>\n</report></project>", "p.RAV:3",
         "band kind \"middle\""},
        {"<project><report name=\"A\">\n<band kind=\"subdetail\" source=\"4\"/></report></project>",
         "p.RAV:2", "source 4"},
        {"<project><report name=\"A\">\n\n<band kind=\"detail\"><column field=\"X\" width=\"wide\"/></band>"
         "</report></project>",
         "p.RAV:3", "width=\"wide\""},
        {"<project><report name=\"A\"><band kind=\"subdetail\" master=\"ID\"/></report></project>", "p.RAV:1",
         "master and link"},
        {"<project><report name=\"A\" direction=\"up\"/></project>", "p.RAV:1", "direction"},
        {"<project><report name=\"A\"><band kind=\"title\">\n<picture/></band></report></project>", "p.RAV:2",
         "not an item"},
        {"<project><report name=\"A\">", "p.RAV:1", ""},
        {"<!DOCTYPE x [<!ENTITY e \"boom\">]><project/>", "p.RAV:1", "document type"},
        {"<reports/>", "p.RAV:1", "expected <project>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        try {
            Parse_Report_Project(c.xml, "p.RAV");
            // A non-fatal failure, so one accepted text does not keep the remaining cases from
            // running.
            ADD_FAILURE() << "accepted";
        } catch (const ReportFormatError& e) {
            const QString what = e.what();
            EXPECT_TRUE(what.startsWith(QString(c.where) + ":")) << e.what();
            EXPECT_TRUE(what.contains(c.why)) << e.what();
        }
    }
}

TEST_F(ReportFormat, WhatIsSavedLoadsBackTheSame) {
    ReportProject project;
    project.put(Default_Report_Def());
    ReportDef other = Default_Report_Def();
    other.name = "XQ_T_7_2";
    other.rightToLeft = true;
    other.landscape = true;
    ReportBand sub;
    sub.kind = BandKind::SubDetail;
    sub.source = 3;
    sub.masterField = "ID";
    sub.detailField = "OWNER";
    sub.columns.append({"QTY", "Quantity", 25, ReportAlign::Right, "#,##0.00", true});
    ReportItem text;
    // Markup characters and quotes together show that the writer escapes them and the parser
    // restores them.
    text.text = "<a & b> \"q\"";
    sub.items.append(text);
    other.bands.append(sub);
    project.put(other);
    project.put(Default_Report_Def()); // a report of the same name is replaced, not added

    const QByteArray xml = Report_Project_Xml(project);
    const ReportProject back = Parse_Report_Project(xml, "x");
    ASSERT_EQ(back.reports.size(), 2);
    // Comparing the XML covers what the writer emits; a value it dropped would be missing on both
    // sides, so the checks below read some fields directly.
    EXPECT_EQ(Report_Project_Xml(back), xml);
    // The lower-case spelling is deliberate: find must match XQ_T_7_2 whatever the case.
    const ReportDef* found = back.find("xq_t_7_2");
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->rightToLeft);
    const ReportBand* b = found->band(BandKind::SubDetail);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->source, 3);
    EXPECT_EQ(b->items.front().text, "<a & b> \"q\"");
}

TEST_F(ReportFormat, TheShippedDefaultProjectHoldsTheDefaultReport) {
    const ReportProject p = Load_Report_Project(sourceDir() + "/data/install/reports/Prj_Default.RAV");
    const ReportDef* def = p.find("XQ_DEF_REP");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(Report_Def_Xml(*def), Report_Def_Xml(Default_Report_Def()));
}

} // namespace report_format_test
