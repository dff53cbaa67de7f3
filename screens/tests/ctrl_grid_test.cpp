// A user table shown as a control grid, defined only by rows: the rows it shows, the current row
// moved by a click and the keys, a check box's change written back, and the panels' colours.

#include "core/db/db_query.h"
#include "core/db/query_table_model.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/grids/ctrl_grid.h"
#include "screens/forms/grids/ctrl_grid_builder.h"
#include "screens/forms/grids/manag_screen.h"
#include "screens/query/screen_registry.h"
#include "screens/tests/screen_fixture.h"

#include <QDateTimeEdit>
#include <QTest>

namespace ctrl_grid_test {

class CtrlGrid : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        Create_Manag_Screen();
        itemTables(); // 1 Sand (status 2, done T), 2 Gravel (1, F)
        exec("insert into T_ITEMS values (3, 'Stone', 1, 10, 'T', '')");
        exec("insert into T_ITEMS values (4, 'Lime', 7, 5, 'F', '')");
        defineTable(kTable, "select * from T_ITEMS order by ID", "Db Table");
        defineObject();
        // Three panels of 40 in a band 130 high along the top.
        exec("update XQKIND set GRIDHEIGHT = 130, GRD_PANEL_HEIGHT = 40, FORMCOLOR = 15790320 where KINDID = "
             "9812");
        const QStringList place = {"DATATOP", "DATALEFT", "DATAWIDTH", "DATAHEIGHT", "FIELDDISPLAYLABEL"};
        field(kGridKind, 1, "NAME", 5, 0, place, {8, 10, 120, 24, "Name"});
        field(kGridKind, 2, "DONE", 9, 0, place, {8, 150, 70, 24, "Done"});
        field(kGridKind, 3, "STATUS", 3, 0, place, {8, 230, 60, 24, "Status"});
        Put_Value_Line(9950, 1, "red", {{"COLOR", 0x0000FF}});
        Put_Value_Line(9950, 2, "pale yellow", {{"COLOR", 0xA0FFFF}});
        panel.resize(400, 300);
    }
    void TearDown() override {
        Free_Manag_Screen();
        ScreenEngine::TearDown();
    }
    bool build(int tableId = kTable) {
        QVariantList none;
        return Build_CtrlGrid_Sql_API(grid, &panel, &query, false, "Items", "", none, tableId, false, &model);
    }
    QRgb pixel(int x, int y) { return grid->grab().toImage().pixel(x, y) & 0xFFFFFF; }

    QWidget panel;
    TDBCtrlGrid* grid = new TDBCtrlGrid(&panel);
    TQZRZQQuery query;
    QueryTableModel model{&query};
};
SOVRANE_DB_TEST(CtrlGrid);

TEST_P(CtrlGrid, ShowsAPanelPerRowMovesTheCurrentRowAndWritesACheckBoxBack) {
    ASSERT_TRUE(build());
    panel.show();
    EXPECT_TRUE(query.sqlText().endsWith("/*O_Items_O*/")) << qPrintable(query.sqlText());
    EXPECT_EQ(grid->geometry(), QRect(0, 0, 395, 130));
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->PanelHeight(), 40);

    // Data edits on a row are read-only, a date shows as a plain edit; the check box takes clicks.
    QWidget* row = grid->Panel();
    auto* name = row->findChild<TDBEdit*>("VAL_9812X1");
    auto* status = row->findChild<TDBEdit*>("VAL_9812X3");
    auto* done = row->findChild<TMyCheck*>("Val_9812X2");
    ASSERT_TRUE(name && status && done);
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_TRUE(status->isReadOnly());
    EXPECT_EQ(row->findChild<QDateTimeEdit*>(), nullptr);

    grid->refreshImages();
    const QStringList first[] = {{"Sand", "T", "2"}, {"Gravel", "F", "1"}, {"Stone", "T", "1"}};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(grid->panelTexts(i), first[i]) << i;
    EXPECT_EQ(grid->PanelIndex(), 0);

    // A click on the second panel makes its row current; the live controls move there.
    QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(300, 60));
    EXPECT_EQ(query.RecNo(), 2);
    EXPECT_EQ(grid->PanelIndex(), 1);
    EXPECT_EQ(row->geometry().top(), 40);
    EXPECT_EQ(name->text(), "Gravel");

    // Down past the last panel scrolls by one row.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(query.RecNo(), 4);
    EXPECT_EQ(grid->TopRow(), 1);
    EXPECT_EQ(grid->PanelIndex(), 2);
    EXPECT_EQ(grid->panelTexts(0), (QStringList{"Gravel", "F", "1"}));
    EXPECT_EQ(grid->panelTexts(2), (QStringList{"Lime", "F", "7"}));

    // Checking Lime's box and moving on posts the row.
    QTest::mouseClick(done, Qt::LeftButton);
    EXPECT_EQ(query.FieldByName("DONE").AsString(), "T");
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(query.RecNo(), 3);
    EXPECT_EQ(scalar("select DONE from T_ITEMS where ID = 4").toString(), "T");
    EXPECT_EQ(grid->panelTexts(2), (QStringList{"Lime", "T", "7"}));
    // The other rows were only shown: the database and the cursor kept them as they were.
    EXPECT_EQ(scalar("select count(*) from T_ITEMS where DONE = 'T'").toInt(), 3);
    EXPECT_TRUE(sink->messages.isEmpty()) << qPrintable(sink->messages.join("|"));
}

TEST_P(CtrlGrid, PanelsTakeTheirRowsColourAndFramesTheirRulesColour) {
    exec("update XQKIND set GRD_COLOR_FLD = 'STATUS', GRD_COLOR_TBL = 9950 where KINDID = 9812");
    ASSERT_TRUE(build());
    panel.show();
    TTblObject* entry = Find_Tbl_Object(query.Tag);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Object_Tag(grid), query.Tag);
    EXPECT_FALSE(entry->Color_Fld_Is_boolean);

    // The rows' lines: Sand 2, Gravel 1, Stone 1; a fixed line; "T"/"F" as lines 1/0 of a logical field.
    struct Case {
        const char* colourField;
        bool logical;
        int panel;
        bool filled;
        int colour;
    } cases[] = {
        {"STATUS", false, 0, true, 0xA0FFFF},
        {"STATUS", false, 1, true, 0x0000FF},
        {"&2", false, 1, true, 0xA0FFFF},
        {"DONE", true, 0, true, 0x0000FF},
        {"DONE", true, 1, true, -1}, // line 0 has no colour: the button face
        {"", false, 0, false, -1},
    };
    for (const Case& c : cases) {
        entry->Color_Fld = c.colourField;
        entry->Color_Fld_Is_boolean = c.logical;
        const CtrlGridPanelColours colours = Ctrl_Grid_Panel_Colours(*grid, c.panel);
        EXPECT_EQ(colours.rowFilled, c.filled) << c.colourField << c.panel;
        EXPECT_EQ(colours.rowColour, c.colour) << c.colourField << c.panel;
    }

    // Drawn: the current row's live panel and the picture of the next one.
    entry->Color_Fld = "STATUS";
    entry->Color_Fld_Is_boolean = false;
    grid->refreshImages();
    EXPECT_EQ(pixel(2, 2), QColor(0xFF, 0xFF, 0xA0).rgb() & 0xFFFFFF);
    EXPECT_EQ(pixel(2, 42), QColor(0xFF, 0, 0).rgb() & 0xFFFFFF);

    // A control whose field has a rule is framed 4 pixels round in the rule's colour.
    entry->Color_Lst.add("NAME", {"STATUS", 9950, -1, false});
    const CtrlGridPanelColours colours = Ctrl_Grid_Panel_Colours(*grid, 1);
    QWidget* name = grid->Panel()->findChild<TDBEdit*>("VAL_9812X1");
    ASSERT_EQ(colours.frames.size(), 1);
    EXPECT_EQ(colours.frames[0].first, name->geometry().adjusted(-4, -4, 4, 4));
    EXPECT_EQ(colours.frames[0].second, 0x0000FF);
    // With SOVRANE_SCREENSHOT set, the grid is also saved beside that picture for a person to look at.
    if (const QByteArray out = qgetenv("SOVRANE_SCREENSHOT"); !out.isEmpty()) {
        grid->refreshImages();
        grid->grab().save(QString::fromLocal8Bit(out).replace(".png", "_ctrl_grid.png"));
    }
}

TEST_P(CtrlGrid, AFailedBuildTakesItsRegistrationBack) {
    const int before = Tbl_Registry_Counter();
    EXPECT_FALSE(build(9899)); // no definitions at all
    EXPECT_EQ(sink->messages, QStringList{"Table #9899, Table not found"});
    exec("delete from XQVALUES where TABLEID = 9810"); // no stored SQL
    EXPECT_FALSE(build());
    EXPECT_EQ(query.Tag, 0);
    EXPECT_EQ(Object_Tag(grid), 0);
    EXPECT_EQ(Object_Tag(&model), 0);
    EXPECT_EQ(Tbl_Registry_Counter(), before);
}

} // namespace ctrl_grid_test
