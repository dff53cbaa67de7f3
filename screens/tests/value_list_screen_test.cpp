// A value-list table as a screen of its own, driven offscreen: the grid shows the lines as the grid
// kind places them, and a user adds, edits, renumbers and deletes a line through the detail panel;
// the packed DATA written is checked character by character.

#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "screens/data/data_modules.h"
#include "screens/forms/grids/manag_screen.h"
#include "screens/forms/grids/value_list_screen.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace value_list_screen_test {

// Seeds one value-list table with a single line and two kinds that describe the same packed
// fields, 9711 for the grid and 9712 for the detail panel. The tests build the form on that table
// directly or let the host screen open it, then compare the visible cells, the panel's edits and
// the stored rows. Controls are found by names that contain the kind and field number, such as
// VAL_9712X3, so those names must change along with the constants here. Tests that need another
// layout update the definition rows first and construct the form afterwards.
constexpr int kTable = 910;
constexpr int kGridKind = 9711;
constexpr int kDetailKind = 9712;

class ValueListScreen : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Shown forms start up with the translation file of the ini.
        const QString tran = writeFile("ENG.txt", "");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        kinds = std::make_unique<Tdm_Kind>();
        // Set_dm_Kind receives a raw pointer while the fixture keeps ownership, so the module has
        // to outlive the forms a test opens.
        Set_dm_Kind(kinds.get());
        Insert_Row("XQTBLDEF", {"TABLEID", "TABLETYPE", "INPUT_TYPE_ID_G", "INPUT_TYPE_ID_D"},
                   {kTable, "Tran Table", kGridKind, kDetailKind});
        // These are column positions: line number first, description second, with the fields
        // following at 3 and 4. A position of 0 means no column.
        Insert_Row("XQKIND", {"KINDID", "CODEGREEDP", "DESCRIPTIONGREEDP"}, {kGridKind, 1, 2});
        // The description edit is placed at left 100 with width 200; the direction test computes
        // its mirrored position from these two numbers.
        Insert_Row("XQKIND",
                   {"KINDID", "CODETOP", "CODELEFT", "CODEWIDTH", "DESCRIPTIONTOP", "DESCRIPTIONLEFT",
                    "DESCRIPTIONWIDTH"},
                   {kDetailKind, 5, 100, 60, 30, 100, 200});
        const QStringList cols = {"KINDID",      "FIELDID",     "FIELDNAME",   "FIELDDISPLAYLABEL",
                                  "FIELDTYPEID", "XQDATA_FROM", "XQDATA_SIZE", "GRIDP",
                                  "DATATOP",     "DATALEFT"};
        for (int kind : {kGridKind, kDetailKind}) {
            const bool grid = kind == kGridKind;
            Insert_Row("XQKNFLDDEF", cols, {kind, 1, "NAME", "Name", 4, 1, 10, grid ? 3 : 0, 60, 100});
            Insert_Row("XQKNFLDDEF", cols, {kind, 2, "ACTIVE", "Active", 9, 11, 1, grid ? 4 : 0, 90, 100});
            // Start and size give the place in DATA: name 1-10, active 11, quantity 12-15, the
            // same layout that line() builds. The quantity has position 0 even in the grid kind,
            // so it gets no column there.
            Insert_Row("XQKNFLDDEF", cols, {kind, 3, "QTY", "Qty", 1, 12, 4, 0, 120, 100});
        }
        Insert_Row("XQVALUES", {"TABLEID", "LINEID", "DESCRIPTION", "DATA"},
                   {kTable, 3, "Three", line("Mixer", 'T', "12")});
    }

    void TearDown() override {
        // The shared pointer is cleared before the module is freed, so it never points at a
        // destroyed object.
        Set_dm_Kind(nullptr);
        kinds.reset();
        DbTest::TearDown();
    }

    // Name 1-10, active 11, quantity 12-15, blanks to 253 and the end marker.
    static QString line(const QString& name, char active, const QString& qty) {
        // For Mixer, T and 12 this gives Mixer with five blanks, T at position 11, 12 with two
        // blanks, then blanks up to 253 and the marker, 255 characters in all. leftJustified pads
        // but does not cut, so a name over 10 characters would push the later fields out of place.
        return (name.leftJustified(10) + QChar(active) + qty.leftJustified(4)).leftJustified(253) + "**";
    }

    // The table's lines as "line:description:DATA", DATA without its trailing blanks and marker.
    static QStringList lines() {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("select LINEID, DESCRIPTION, DATA from XQVALUES where TABLEID = %1 "
                                    "order by LINEID")
                         .arg(kTable));
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) {
            QString data = q.Fields(2).AsStringAscii();
            // Each call also checks the full stored length and the marker, which the returned text
            // no longer shows. EXPECT is used because the ASSERT macros cannot stand in a function
            // that returns a value.
            EXPECT_EQ(data.size(), 255) << data.toStdString();
            EXPECT_TRUE(data.endsWith("**"));
            data.chop(2);
            while (data.endsWith(' '))
                data.chop(1);
            // The last two texts go in with one arg call, so a percent sign followed by a digit in
            // a description is not taken for a placeholder.
            out << QStringLiteral("%1:%2:%3").arg(q.Fields(0).AsInteger()).arg(q.Fields(1).AsString(), data);
        }
        return out;
    }

    template <class W> static W* child(QWidget& form, const QString& name) {
        // The search covers nested children of the widget passed in, so giving it one panel keeps
        // controls of the other panels out of the result.
        W* w = form.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    // The grid's visible column titles in order, and the texts of its first row.
    static QStringList visibleRow(const QTableView* grid, int role, int row = -1) {
        QStringList out;
        const QAbstractItemModel* m = grid->model();
        for (int visual = 0; visual < m->columnCount(); ++visual) {
            // Columns may have been moved, so each screen position is mapped to its model column
            // before reading. A negative row reads the titles; 0 or more reads that row's cells.
            const int logical = grid->horizontalHeader()->logicalIndex(visual);
            if (grid->isColumnHidden(logical))
                continue;
            out << (row < 0 ? m->headerData(logical, Qt::Horizontal, role)
                            : m->index(row, logical).data(role))
                       .toString();
        }
        return out;
    }

    std::unique_ptr<Tdm_Kind> kinds;
};

TEST_P(ValueListScreen, TheGridShowsTheLinesAsTheGridKindPlacesThem) {
    TFrmValueList form(kTable);
    EXPECT_EQ(visibleRow(form.DBGrid1, Qt::DisplayRole),
              QStringList({"Code", "DESCRIPTION", "Name", "Active"}));
    // The stored T of the active field appears as X, and the quantity is absent because it has no
    // column.
    EXPECT_EQ(visibleRow(form.DBGrid1, Qt::DisplayRole, 0), QStringList({"3", "Three", "Mixer", "X"}));
    // The detail panel edits the current line.
    EXPECT_EQ(child<QLineEdit>(*form.Pn_Detail, "CVAL_9712X0")->text(), "3");
    // CVAL and DVAL with X0 hold the line number and description, which are columns of their own;
    // VAL with a field number holds a field packed in DATA.
    EXPECT_EQ(child<QLineEdit>(*form.Pn_Detail, "DVAL_9712X0")->text(), "Three");
    EXPECT_EQ(child<QLineEdit>(*form.Pn_Detail, "VAL_9712X3")->text(), "12");
}

TEST_P(ValueListScreen, TheKindDecidesWhereTheLineNumberAndDescriptionGo) {
    // No line number column, the description after the fields.
    exec(QStringLiteral("update XQKIND set CODEGREEDP = 0, DESCRIPTIONGREEDP = 5 where KINDID = %1")
             .arg(kGridKind));
    {
        // The inner block destroys this form before the kind is changed again for the second
        // layout.
        TFrmValueList form(kTable);
        // Position 5 puts the description after Name at 3 and Active at 4.
        EXPECT_EQ(visibleRow(form.DBGrid1, Qt::DisplayRole, 0), QStringList({"Mixer", "X", "Three"}));
    }
    // A first definition without a field name: only the line number and description.
    exec(QStringLiteral("update XQKIND set CODEGREEDP = 1, DESCRIPTIONGREEDP = 2 where KINDID = %1")
             .arg(kGridKind));
    exec(QStringLiteral("update XQKNFLDDEF set FIELDNAME = '' where KINDID = %1 and FIELDID = 1")
             .arg(kGridKind));
    TFrmValueList form(kTable);
    // Blanking the name of field 1 also drops Active, although field 2 is still defined with a
    // column position.
    EXPECT_EQ(visibleRow(form.DBGrid1, Qt::DisplayRole, 0), QStringList({"3", "Three"}));
}

TEST_P(ValueListScreen, AUserAddsEditsRenumbersAndDeletesALine) {
    TFrmValueList form(kTable);
    QWidget& panel = *form.Pn_Detail;

    form.Btn_New->click();
    // With 3 as the one stored line, New proposes 4. The test then types 7, so the saved number
    // must be the one in the edit.
    EXPECT_EQ(child<QLineEdit>(panel, "CVAL_9712X0")->text(), "4");
    child<QLineEdit>(panel, "CVAL_9712X0")->setText("7");
    child<QLineEdit>(panel, "DVAL_9712X0")->setText("Seven");
    child<QLineEdit>(panel, "VAL_9712X1")->setText("Pump");
    child<QCheckBox>(panel, "VAL_9712X2")->setChecked(true);
    child<QLineEdit>(panel, "VAL_9712X3")->setText("40");
    form.Btn_Save->click();
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
    // Pump is padded to ten characters, which puts T at position 11 and 40 right after it.
    EXPECT_EQ(lines(), QStringList({"3:Three:Mixer     T12", "7:Seven:Pump      T40"}));
    // The saved line stays current.
    EXPECT_EQ(child<QLineEdit>(panel, "CVAL_9712X0")->text(), "7");

    // Edited and renumbered in place.
    child<QLineEdit>(panel, "CVAL_9712X0")->setText("8");
    child<QCheckBox>(panel, "VAL_9712X2")->setChecked(false);
    child<QLineEdit>(panel, "VAL_9712X3")->setText("");
    form.Btn_Save->click();
    EXPECT_EQ(lines(), QStringList({"3:Three:Mixer     T12", "8:Seven:Pump      F"}));

    sink->willAnswer(MessageSink::Yes);
    // Nothing is selected first: the line just saved as 8 is still current, so that is the one
    // deleted.
    form.Btn_Delete->click();
    EXPECT_EQ(sink->questions, QStringList({"Delete The Record?!"}));
    EXPECT_EQ(lines(), QStringList({"3:Three:Mixer     T12"}));
}

TEST_P(ValueListScreen, ABadLineNumberOrFieldKeepsTheLineUnsaved) {
    TFrmValueList form(kTable);
    QWidget& panel = *form.Pn_Detail;
    const struct {
        const char* code;
        const char* qty;
    } cases[] = {{"1a", "5"}, {"", "5"}, {"9", "x"}};
    // Each case has one bad entry, a line number that is not an integer, an empty one, or a
    // quantity that is not a number, so exactly one message is expected.
    for (const auto& c : cases) {
        form.Btn_New->click();
        // Cleared after New so that just the messages of this Save are counted. The same form
        // serves all the cases, so New must also work after a refused save.
        sink->messages.clear();
        child<QLineEdit>(panel, "CVAL_9712X0")->setText(c.code);
        child<QLineEdit>(panel, "VAL_9712X3")->setText(c.qty);
        form.Btn_Save->click();
        EXPECT_EQ(sink->messages.size(), 1) << c.code << " " << c.qty;
        EXPECT_EQ(lines(), QStringList({"3:Three:Mixer     T12"})) << c.code;
    }
}

TEST_P(ValueListScreen, TheGridKindPlacesTheGridAndShowsItsOtherFieldsBelow) {
    // A grid 150 high at the top of its panel, the bottom panel 120 high; the quantity has no column.
    exec(QStringLiteral(
             "update XQKIND set GRIDHEIGHT = 150, ADDDATAPANELTOP = 10000, ADDDATAPANELHEIGHT = 120 "
             "where KINDID = %1")
             .arg(kGridKind));
    exec(QStringLiteral("update XQKNFLDDEF set DATAWIDTH = 50 where KINDID = %1 and FIELDID = 3")
             .arg(kGridKind));
    // A second line is needed so that the Down key below has somewhere to go.
    Insert_Row("XQVALUES", {"TABLEID", "LINEID", "DESCRIPTION", "DATA"},
               {kTable, 5, "Five", line("Pump", 'F', "40")});
    TFrmValueList form(kTable);
    form.show();
    // Sizes and visibility are checked after the window is exposed, when its layout has been
    // applied.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.DBGrid1->parentWidget(), form.Pn1);
    EXPECT_EQ(form.Pn3->parentWidget(), form.Pn1);
    EXPECT_EQ(form.DBGrid1->geometry(), QRect(0, 0, form.Pn1->width(), 150));
    // The requested top of 10000 lies far below the panel, so the expected top is the panel's
    // height less 120, which sets the bottom panel against the lower edge.
    EXPECT_EQ(form.Pn3->geometry(), QRect(0, form.Pn1->height() - 120, form.Pn1->width() - 5, 120));
    EXPECT_TRUE(form.Pn3->isVisible());
    // With this off, Tab leaves the grid for the next control instead of moving from cell to cell.
    EXPECT_FALSE(form.DBGrid1->tabKeyNavigation());

    // The bottom panel shows the current line's quantity and is not for editing.
    auto* qty = child<QLineEdit>(*form.Pn3, "VAL_9711X3");
    // This edit belongs to kind 9711, unlike the detail panel's own quantity edit of kind 9712.
    // Trimming ignores blanks left from the four-character field.
    EXPECT_EQ(qty->text().trimmed(), "12");
    EXPECT_FALSE(qty->isEnabled());
    QTest::keyClick(form.DBGrid1, Qt::Key_Down);
    EXPECT_EQ(qty->text().trimmed(), "40");
    EXPECT_EQ(child<QLineEdit>(*form.Pn_Detail, "CVAL_9712X0")->text(), "5");
}

TEST_P(ValueListScreen, TheTablesDirectionTurnsTheDetailPanel) {
    // Of these values, H alone turns the panel; E and an empty direction both leave it left to
    // right.
    const struct {
        const char* direction;
        Qt::LayoutDirection panel;
        bool mirrored;
    } cases[] = {{"H", Qt::RightToLeft, true}, {"E", Qt::LeftToRight, false}, {"", Qt::LeftToRight, false}};
    for (const auto& c : cases) {
        exec(QStringLiteral("update XQTBLDEF set LANG_DIRECTION = '%1' where TABLEID = %2")
                 .arg(c.direction)
                 .arg(kTable));
        TFrmValueList form(kTable);
        EXPECT_EQ(form.Pn_Detail->layoutDirection(), c.panel) << c.direction;
        // The description edit lies at 100, 200 wide.
        const int width = form.Pn_Detail->width();
        // Mirrored, the edit starts at the width less 100 and less 200, so a panel 700 wide puts
        // it at 400. The width must exceed 300 for that position to lie inside the panel.
        EXPECT_GT(width, 300);
        EXPECT_EQ(child<QLineEdit>(*form.Pn_Detail, "DVAL_9712X0")->x(), c.mirrored ? width - 300 : 100)
            << c.direction;
    }
}

// The host opens a table's lines only for a user in its view group, as it gives its SQL only to them.
TEST_P(ValueListScreen, TheHostOpensAValueListTableOnlyForItsViewGroup) {
    exec(QString("update XQTBLDEF set TBD_RT_VIEW_GRP = 5 where TABLEID = %1").arg(kTable));
    Create_Manag_Screen();
    ASSERT_NE(FrmManagScreen(), nullptr);
    // The user is the same in both cases, so the groups alone decide. Group 50 begins with the
    // digit of view group 5, which shows that whole group numbers are compared and not parts of
    // their text.
    const struct {
        const char* what;
        int userId;
        QStringList groups;
        bool opens;
    } cases[] = {
        {"outside the view group", 7, {"4", "50"}, false},
        {"in the view group", 7, {"4", "5"}, true},
    };
    for (const auto& c : cases) {
        appContext().program = ProgramKind::Dravik;
        appContext().login.userId = c.userId;
        appContext().login.groups = c.groups;
        QPointer<QWidget> opened = FrmManagScreen()->Open_Tran_Table(kTable);
        EXPECT_EQ(!opened.isNull(), c.opens) << c.what;
        // Null when the table was refused, and deleting null does nothing. An opened screen is
        // removed before the next case and before the host is freed.
        delete opened.data();
    }
    // The login belongs to the shared application context, so the user and groups set by the cases
    // are cleared again here.
    appContext().login.userId = 0;
    appContext().login.groups.clear();
    Free_Manag_Screen();
}

TEST_P(ValueListScreen, TheHostFormOpensAValueListTableAsAScreenOfItsOwn) {
    Insert_Row("XQVALUES", {"TABLEID", "LINEID", "DESCRIPTION", "DATA"},
               {kTable, 5, "Alpha", line("Pump", 'F', "40")});
    Insert_Row("XQTBLDEF", {"TABLEID", "TABLETYPE"}, {kTable + 1, "SQL Table"});
    Create_Manag_Screen();
    ASSERT_NE(FrmManagScreen(), nullptr);
    // The next number exists as an SQL Table and the one after has no definition at all; both give
    // null instead of a form.
    EXPECT_EQ(FrmManagScreen()->Open_Tran_Table(kTable + 1), nullptr);
    EXPECT_EQ(FrmManagScreen()->Open_Tran_Table(kTable + 2), nullptr);
    QPointer<QWidget> opened = FrmManagScreen()->Open_Tran_Table(kTable);
    auto* form = qobject_cast<TFrmValueList*>(opened.data());
    ASSERT_NE(form, nullptr);
    // The test never calls show, so the host must have done it.
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(visibleRow(form->DBGrid1, Qt::DisplayRole, 0), QStringList({"3", "Three", "Mixer", "X"}));
    // The host's title click sorts the lines by the column.
    QHeaderView* header = form->DBGrid1->horizontalHeader();
    const int description = header->logicalIndex(1);
    // Mouse events for a header go to its viewport, so the click position is given in viewport
    // coordinates, a little inside the description's section.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(description) + 5, header->height() / 2));
    EXPECT_EQ(visibleRow(form->DBGrid1, Qt::DisplayRole, 0).mid(0, 3), QStringList({"5", "Alpha", "Pump"}));
    form->Btn_Close->click();
    // A deferred delete waits for an event loop, which this test does not run, so the pending
    // deletion is carried out here before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.isNull());
    Free_Manag_Screen();
}

SOVRANE_DB_TEST(ValueListScreen);

} // namespace value_list_screen_test
