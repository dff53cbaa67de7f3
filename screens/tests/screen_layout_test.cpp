// Screens laid out from kinds (the four numbers as a place or a band, in both reading directions) and
// the rules of the run-time controls (attributes, direction, hidden data edits, colour rules).

#include "core/db/db_query.h"
#include "core/forms/start_form.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "screens/data/data_modules.h"
#include "screens/forms/controls/date_time_panel.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/controls/screen_layout.h"
#include "screens/layout/kind_layout.h"
#include "screens/query/screen_registry.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QTableView>

namespace screen_layout_test {

TEST(KindLayout, FourNumbersGiveAPlaceOrABand) {
    const struct {
        int top, left, width, height;
        KindAlign align;
    } cases[] = {
        {0, 0, 0, 200, KindAlign::Top},     {10000, 0, 0, 150, KindAlign::Bottom},
        {5, 0, 0, 150, KindAlign::None},    {0, 0, 0, 0, KindAlign::Client},
        {0, 0, 120, 0, KindAlign::Left},    {10000, 0, 0, 0, KindAlign::None},
        {20, 30, 100, 50, KindAlign::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Align_From_Rect(c.top, c.left, c.width, c.height), c.align) << c.top << "," << c.height;

    const KindRect place{12, 34, 56, 78};
    EXPECT_EQ(Get_Ctrl_Rect_For_Design(KindAlign::Bottom, place), (KindRect{99999, 0, 0, 78}));
    EXPECT_EQ(Align_From_Rect(99999, 0, 0, 78), KindAlign::Bottom); // saved and loaded again
    EXPECT_EQ(Get_Ctrl_Rect_For_Design(KindAlign::Top, place), (KindRect{0, 0, 0, 78}));
    EXPECT_EQ(Get_Ctrl_Rect_For_Design(KindAlign::Right, place), (KindRect{0, 0, 56, 0}));
    EXPECT_EQ(Align_From_Rect(0, 0, 56, 0), KindAlign::Left); // a right band loads as a left one
    EXPECT_EQ(Get_Ctrl_Rect_For_Design(KindAlign::Client, place), (KindRect{0, 0, 0, 0}));
    EXPECT_EQ(Get_Ctrl_Rect_For_Design(KindAlign::Left, place), place);
}

class ScreenLayout : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        restartProcessState();
        kinds = std::make_unique<Tdm_Kind>();
        Set_dm_Kind(kinds.get());
    }
    void TearDown() override {
        Set_dm_Kind(nullptr);
        kinds.reset();
        DbTest::TearDown();
    }
    void kind(int id, const QVariantList& form, const QVariantList& grid, const QVariantList& panel) {
        Insert_Row("XQKIND",
                   {"KINDID", "FORMTOP", "FORMLEFT", "FORMWIDTH", "FORMHEIGHT", "GRIDTOP", "GRIDLEFT",
                    "GRIDWIDTH", "GRIDHEIGHT", "ADDDATAPANELTOP", "ADDDATAPANELLEFT", "ADDDATAPANELWIDTH",
                    "ADDDATAPANELHEIGHT", "FORMCOLOR"},
                   QVariantList{id} + form + grid + panel + QVariantList{0x0000FF});
    }
    std::unique_ptr<Tdm_Kind> kinds;
};
SOVRANE_DB_TEST(ScreenLayout);

TEST_P(ScreenLayout, PanelsAndGridTakeTheirBandsInBothReadingDirections) {
    kind(9900, {0, 0, 0, 0}, {0, 0, 0, 200}, {0, 0, 120, 0});
    kind(9901, {0, 0, 0, 300}, {10000, 0, 0, 150}, {40, 50, 60, 70});
    for (const bool rtl : {false, true}) {
        generalSettings().rightToLeft = rtl;
        QWidget top;
        top.resize(800, 800);
        top.show();
        auto* host = new QWidget(&top); // a shown container gets its resizes at once
        host->resize(400, 500);
        host->show();
        auto* form = new QWidget(host);
        auto* panel = new QWidget(host);
        auto* grid = new QTableView(host);
        Layout_Screen(9900, form, panel, grid);
        // The form area fills its parent less 5 in width; the grid is a 200-high top band of it; the
        // additional panel a 120-wide band on the reading side, below the grid.
        EXPECT_EQ(form->geometry(), QRect(0, 0, 395, 500));
        EXPECT_EQ(form->palette().color(QPalette::Window), QColor(255, 0, 0)); // stored as blue-green-red
        EXPECT_EQ(grid->geometry(), QRect(0, 0, 395, 200));
        Allign_control(form, false); // the start-up mirrors a screen designed left to right
        Realign_Children(form);
        EXPECT_EQ(panel->geometry(), QRect(rtl ? 395 - 120 : 0, 200, 120, 300)) << rtl;
        // Bands follow their container.
        Show_Panels_And_Ctrl(form, panel, grid);
        host->resize(600, 500);
        EXPECT_EQ(form->width(), 595);
        EXPECT_EQ(grid->geometry(), QRect(0, 0, 595, 200));

        QWidget host2;
        host2.resize(400, 500);
        auto* form2 = new QWidget(&host2);
        auto* panel2 = new QWidget(&host2);
        auto* grid2 = new QTableView(&host2);
        Layout_Screen(9901, form2, panel2, grid2);
        EXPECT_EQ(form2->geometry(), QRect(0, 0, 395, 300));
        EXPECT_EQ(grid2->geometry(), QRect(0, 150, 395, 150)); // a bottom band
        EXPECT_EQ(panel2->geometry(), QRect(50, 40, 60, 70));  // a place
    }
}

TEST_P(ScreenLayout, AnEmptyColourKeepsTheWindowColours) {
    // Shipped definitions often leave the colours empty; a grid painted black is unreadable.
    Insert_Row("XQKIND", {"KINDID", "GRIDHEIGHT"}, QVariantList{9902, 200});
    QWidget host;
    host.resize(400, 500);
    auto* form = new QWidget(&host);
    auto* panel = new QWidget(&host);
    auto* grid = new QTableView(&host);
    const QColor base = grid->palette().color(QPalette::Base);
    const QColor window = form->palette().color(QPalette::Window);
    Layout_Screen(9902, form, panel, grid);
    EXPECT_EQ(grid->palette().color(QPalette::Base), base);
    EXPECT_EQ(form->palette().color(QPalette::Window), window);
    EXPECT_EQ(panel->palette().color(QPalette::Window), window);
}

KindFieldDef def(int type, const QString& name = "FLD") {
    KindFieldDef d;
    d.KINDID = 12;
    d.FIELDID = 3;
    d.FIELDNAME = name + "  ";
    d.FIELDTYPEID = type;
    d.FIELDDISPLAYLABEL = "Print";
    d.TRUEVALUE = "Yes";
    d.FALSEVALUE = "No";
    d.DATALEFT = 10;
    d.DATATOP = 20;
    d.DATAWIDTH = 100;
    d.DATAHEIGHT = 22;
    return d;
}

TEST_P(ScreenLayout, RunTimeControlsFollowTheirDefinitions) {
    exec("create table T_CTRL (ID INTEGER NOT NULL PRIMARY KEY, FLD VARCHAR(1), AT DOUBLE PRECISION, "
         "NOTE VARCHAR(10))");
    exec("insert into T_CTRL values (1, 'T', 46000.5, 'abc')");
    exec("insert into T_CTRL values (2, 'F', 46001.25, 'xyz')");
    TQZRZQQuery q;
    q.setSqlText("select * from T_CTRL order by ID");
    q.RequestLive = true;
    q.Open();
    QWidget panel;

    // A check box and a radio group show their field through the hidden data edit and write it back.
    TMyCheck* check = Make_Check_Ctrl(&panel, &q, def(9));
    EXPECT_EQ(check->objectName(), "Val_12X3");
    ASSERT_NE(check->Brother, nullptr);
    EXPECT_FALSE(check->Brother->isVisibleTo(&panel));
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(check->text(), "Print");
    KindFieldDef radioDef = def(13);
    radioDef.FIELDID = 4;
    TMyRadio* radio = Make_Radio_Ctrl(&panel, &q, radioDef);
    EXPECT_EQ(radio->itemIndex(), 1); // "T" selects the TRUEVALUE item
    q.Next();
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(radio->itemIndex(), 0);
    check->click();
    EXPECT_EQ(q.FieldByName("FLD").AsString(), "T");
    q.Cancel();

    // Attributes: VIEW in any case reads only; a hidden picker is disabled too; a hidden check box
    // keeps its enabled state.
    KindFieldDef view = def(4, "NOTE");
    view.BEHAVE = "view";
    EXPECT_TRUE(Make_Data_Edit_Ctrl(&panel, &q, view)->isReadOnly());
    KindFieldDef hiddenDate = def(3, "AT");
    hiddenDate.BEHAVE = "HIDDEN";
    TMyDate_Or_Time* picker = Make_Date_Or_Time_Ctrl(&panel, &q, hiddenDate, true);
    EXPECT_FALSE(picker->isVisibleTo(&panel));
    EXPECT_FALSE(picker->isEnabled());
    KindFieldDef hiddenCheck = def(9);
    hiddenCheck.BEHAVE = "Hidden";
    TMyCheck* hidden = Make_Check_Ctrl(&panel, &q, hiddenCheck);
    EXPECT_FALSE(hidden->isVisibleTo(&panel));
    EXPECT_TRUE(hidden->isEnabled());

    // Defaults and mandatory fields are collected for the screen being built.
    KindFieldDef must = def(4, "NOTE");
    must.BEHAVE = "must";
    must.DEFAULT_VALUE = "[%TODAY]";
    TDBEdit* mustEdit = Make_Data_Edit_Ctrl(&panel, &q, must);
    ASSERT_EQ(screenBuildState().mandatory.size(), 1);
    EXPECT_EQ(screenBuildState().mandatory[0].first, "Print");
    EXPECT_EQ(screenBuildState().mandatory[0].second, mustEdit);
    EXPECT_EQ(screenBuildState().defaults.last().first, "[%TODAY]");

    // Direction: "T" is right to left even on a left-to-right panel; on a control-grid panel it stays
    // left to right; anything else follows the container.
    KindFieldDef hebrew = def(4, "NOTE");
    hebrew.HEBREW_ENABLED = "T";
    EXPECT_EQ(Make_Data_Edit_Ctrl(&panel, &q, hebrew)->layoutDirection(), Qt::RightToLeft);
    QWidget rowPanel;
    rowPanel.setProperty("ControlGridPanel", true);
    EXPECT_EQ(Make_Data_Edit_Ctrl(&rowPanel, &q, hebrew)->layoutDirection(), Qt::LeftToRight);
    bool fromParent = false;
    Bidi_From_Attr(&panel, "", fromParent);
    EXPECT_TRUE(fromParent);

    // A button of a sub-table with a report position shows "X " before its caption.
    KindFieldDef button = def(999);
    button.REPORTP = 3;
    QPushButton* b = Make_Button_Ctrl(&panel, button);
    EXPECT_EQ(b->text(), "X Print");
    EXPECT_EQ(b->objectName(), "BTN_12X3");
    EXPECT_EQ(b->geometry(), QRect(10, 20, 100, 22));

    // Disabling reaches the data controls; syncing reads the current row.
    Enable_Data_Ctrls(&panel, false);
    EXPECT_FALSE(check->isEnabled());
    EXPECT_FALSE(radio->isEnabled());
    q.First();
    Sync_Check_Radio_Ctrls(&panel);
    EXPECT_TRUE(check->isChecked());
    Free_Child_Ctrls(&panel);
    EXPECT_TRUE(panel.findChildren<QWidget*>().isEmpty());
}

TEST_P(ScreenLayout, AnEmptyDateShowsEmpty) {
    // A new account's opening balance date is stored as day 0: the user sees an empty date, not
    // 30/12/1899.
    exec("create table T_DATES (ID INTEGER NOT NULL PRIMARY KEY, AT DOUBLE PRECISION)");
    exec("insert into T_DATES values (1, 0)");
    exec("insert into T_DATES values (2, NULL)");
    exec("insert into T_DATES values (3, 46000)");
    TQZRZQQuery q;
    q.setSqlText("select * from T_DATES order by ID");
    q.Open();
    QWidget panel;
    TMyDate_Or_Time* picker = Make_Date_Or_Time_Ctrl(&panel, &q, def(3, "AT"), true);
    for (const char* shown : {"", "", "09/12/2025"}) {
        EXPECT_EQ(picker->text().trimmed(), shown) << q.FieldByName("ID").AsInteger();
        q.Next();
    }
}

TEST_P(ScreenLayout, ColourRulesPickTheirLineOfTheColourTable) {
    Put_Value_Line(9950, 0, "white-ish", {{"COLOR", 0x111111}});
    Put_Value_Line(9950, 1, "true", {{"COLOR", 0x00FF00}});
    Put_Value_Line(9950, 3, "fixed", {{"COLOR", 0x0000FF}});
    exec("create table T_COL (ID INTEGER NOT NULL PRIMARY KEY, FLAG VARCHAR(1), LINE_NO INTEGER)");
    exec("insert into T_COL values (1, 'T', 3)");
    exec("insert into T_COL values (2, 'F', 7)");
    TQZRZQQuery q;
    q.setSqlText("select * from T_COL order by ID");
    q.Open();
    TTblObject& entry = Register_Tbl_Qry(q, 9951);
    entry.Color_Lst.add("FLAG", {"FLAG", 9950, -1, true});
    entry.Color_Lst.add("ID", {"", 9950, 3, false});
    entry.Color_Lst.add("LINE_NO", {"LINE_NO", 9950, -1, false});
    EXPECT_EQ(Get_Field_Color(&q, "FLAG"), 0x00FF00);
    EXPECT_EQ(Get_Field_Color(&q, "ID"), 0x0000FF);
    EXPECT_EQ(Get_Field_Color(&q, "LINE_NO"), 0x0000FF);
    EXPECT_EQ(Get_Field_Color(&q, "OTHER"), 0xFFFFFF);
    q.Next();
    EXPECT_EQ(Get_Field_Color(&q, "FLAG"), 0x111111);
    EXPECT_EQ(Get_Field_Color(&q, "LINE_NO"), 0xFFFFFF); // no line 7: white
}

} // namespace screen_layout_test
