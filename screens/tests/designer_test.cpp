// The run-time designer: snapping to the grid steps, the names of designed controls, a design written
// back into kind rows and field definitions in one transaction, and the designer form driven offscreen.

#include "core/db/db_statements.h"
#include "core/db/query_table_model.h"
#include "core/runtime/log.h"
#include "core/runtime/translate.h"
#include "screens/forms/controls/design_mode.h"
#include "screens/forms/controls/screen_layout.h"
#include "screens/forms/design/design_dialogs.h"
#include "screens/forms/design/design_screen.h"
#include "screens/forms/design/design_writers.h"
#include "screens/forms/grids/detail_panel.h"
#include "screens/forms/grids/manag_screen.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/grids/value_list_screen.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/layout/kind_layout.h"
#include "screens/tests/screen_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

namespace designer_test {

// Every row of the definitions the designer may write, column by column.
QList<QVariantList> Definition_Rows() {
    // Kind rows come first and field definitions after them, each ordered by its key, so two
    // snapshots can be compared position by position. The rows of the two tables differ in length,
    // which does not matter for comparing whole lists.
    QList<QVariantList> rows;
    for (const char* sql :
         {"select * from XQKIND order by KINDID", "select * from XQKNFLDDEF order by KINDID, FIELDID"}) {
        auto q = Open_Sql(QString::fromLatin1(sql));
        for (q->First(); !q->Eof(); q->Next()) {
            QVariantList row;
            for (int i = 0; i < q->FieldCount(); ++i)
                row << q->Fields(i).Value();
            rows << row;
        }
    }
    return rows;
}

TEST(DesignSnap, PositionsGoToTheNearestMultipleAndHalvesToTheEvenOne) {
    // The value is divided by the step and rounded, with halves going to the even count: 25 by 10
    // is 2.5 steps, so 2 steps and 20, while 15 by 10 is 1.5 steps, so 2 steps and 20 as well. A
    // step of zero or less leaves the value alone. In the large cases 2100000000 by 1400000000
    // gives 2 steps, or 2800000000, which is cut to the largest integer.
    const struct {
        int value, step, snapped;
    } cases[] = {
        {14, 10, 10},
        {15, 10, 20},
        {25, 10, 20},
        {13, 8, 16},
        {12, 8, 16},
        {4, 8, 0},
        {0, 10, 0},
        {35, 10, 40},
        {-6, 10, -10},
        {-5, 10, 0},
        {17, 0, 17},
        {17, -3, 17},
        // Steps above a billion: no overflow, the multiple kept within the integers.
        {2000000000, 1500000000, 1500000000},
        {-2000000000, 1500000000, -1500000000},
        {2100000000, 1400000000, 2147483647},
        {-2100000000, 1400000000, -2147483647 - 1},
        {1000000000, 2000000000, 0},
        {1100000000, 2000000000, 2000000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Snap_To_Step(c.value, c.step), c.snapped) << c.value << " by " << c.step;
}

TEST(DesignSnap, APanelSnapsPositionsAndKeepsSizes) {
    QWidget box;
    auto* a = new QLabel(&box);
    a->setGeometry(14, 13, 33, 21);
    auto* b = new QLineEdit(&box);
    b->setGeometry(25, 4, 101, 23);
    // The first step is for the left and the second for the top: 14 by 10 gives 10 and 13 by 8
    // gives 16, then 25 by 10 gives 20 and 4 by 8 gives 0. The sizes are no multiples of the steps
    // and must come through unchanged.
    Snap_Design_Panel(&box, 10, 8);
    EXPECT_EQ(a->geometry(), QRect(10, 16, 33, 21));
    EXPECT_EQ(b->geometry(), QRect(20, 0, 101, 23));
}

TEST(DesignNames, PrefixKindAndFieldAreReadFromTheName) {
    // A name needs a prefix, a kind number, an X and a field number. The prefix may contain an
    // underscore of its own and run straight into the number, as in Pn_Tbl40X2, which is also read
    // back in capitals while Val keeps its case. Field number 0 is valid, but a missing X part or
    // a letter in place of the kind number is refused.
    const struct {
        const char* name;
        bool ok;
        const char* prefix;
        int kind, field;
    } cases[] = {
        {"Val_12X3", true, "Val", 12, 3},      {"SLB_9812X17", true, "SLB", 9812, 17},
        {"Pn_Tbl40X2", true, "PN_TBL", 40, 2}, {"CVAL_7X0", true, "CVAL", 7, 0},
        {"Btn_Ok", false, "", 0, 0},           {"Val_12", false, "", 0, 0},
        {"Val_aX3", false, "", 0, 0},          {"Label1", false, "", 0, 0},
    };
    for (const auto& c : cases) {
        // Each case decodes into a fresh result, so numbers left from an earlier name cannot pass
        // for this one. After a refusal the contents are not looked at.
        DesignName n;
        ASSERT_EQ(Decode_Design_Name(QString::fromLatin1(c.name), n), c.ok) << c.name;
        if (!c.ok)
            continue;
        EXPECT_EQ(n.prefix, QString::fromLatin1(c.prefix)) << c.name;
        EXPECT_EQ(n.kindId, c.kind) << c.name;
        EXPECT_EQ(n.fieldId, c.field) << c.name;
    }
}

class DesignSave : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        const QString dictionary = writeFile("ENG.txt", "Drag Mode==Drag Mode\n");
        writeDefinition(definitionLines(), "tranfile=" + dictionary.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        defineObject();
        field(kGridKind, 1, "NAME", 1, 1, {"FIELDDISPLAYLABEL", "DATATOP", "LABELTOP"}, {"Name", 5, 5});
        field(kGridKind, 2, "NOTE", 1, 2, {"FIELDDISPLAYLABEL", "SELECTFIELDDISPLAYLABEL"}, {"Note", "Sel"});
        tables = std::make_unique<TDM_TABLES>();
    }
    void TearDown() override {
        // The tables module goes before the base class tears down the engine, so that it is never
        // destroyed after the database it works on.
        tables.reset();
        ScreenEngine::TearDown();
    }

    QVariant fieldValue(int fieldId, const QString& column) {
        // This reads the database and not the module's staged values, so a change shows here only
        // after Post_Design.
        return scalar(QStringLiteral("select %1 from XQKNFLDDEF where KINDID = %2 and FIELDID = %3")
                          .arg(column)
                          .arg(kGridKind)
                          .arg(fieldId));
    }
    QVariant kindValue(const QString& column) {
        return scalar(QStringLiteral("select %1 from XQKIND where KINDID = %2").arg(column).arg(kGridKind));
    }
    // A design scroll box with a field's label and data control, an emptied label and data control of
    // a second field, a control of a field that has no definition and a value-list code control.
    void designBox(QWidget& box) {
        // The object names decide where a control's place is stored: LB_ goes to the label
        // columns, SLB_ to the select label columns, Val_ and BTN_ to the data columns of the
        // field after the X, and CVAL_ to the code columns of the kind row. The box owns the
        // controls.
        auto* label = new QLabel(QStringLiteral("Full name"), &box);
        label->setObjectName(QStringLiteral("LB_%1X1").arg(kGridKind));
        label->setGeometry(10, 16, 80, 21);
        auto* edit = new QLineEdit(&box);
        edit->setObjectName(QStringLiteral("Val_%1X1").arg(kGridKind));
        edit->setGeometry(100, 16, 150, 23);
        // Reading from right to left is stored with the field too: it ends up as T in
        // HEBREW_ENABLED.
        edit->setLayoutDirection(Qt::RightToLeft);
        auto* emptyLabel = new QLabel(&box);
        emptyLabel->setObjectName(QStringLiteral("SLB_%1X2").arg(kGridKind));
        emptyLabel->setGeometry(10, 48, 60, 21);
        auto* emptyButton = new QPushButton(&box);
        emptyButton->setObjectName(QStringLiteral("BTN_%1X2").arg(kGridKind));
        emptyButton->setGeometry(100, 48, 70, 25);
        auto* stray = new QLineEdit(&box);
        stray->setObjectName(QStringLiteral("Val_%1X99").arg(kGridKind));
        auto* code = new QLineEdit(&box);
        code->setObjectName(QStringLiteral("CVAL_%1X0").arg(kGridKind));
        code->setGeometry(30, 80, 40, 22);
    }

    std::unique_ptr<TDM_TABLES> tables;
};
SOVRANE_DB_TEST(DesignSave);

TEST_P(DesignSave, ADesignIsWrittenIntoTheFieldDefinitionsAndTheKindRow) {
    QWidget box;
    designBox(box);
    // Saving the panel only stages the values; Post_Design is what writes them. Both calls are
    // needed before the database is read below.
    Save_Design_Panel(&box, *tables);
    tables->Post_Design();

    const struct {
        int field;
        const char* column;
        QVariant value;
    } written[] = {
        {1, "LABELTOP", 16},
        {1, "LABELLEFT", 10},
        {1, "LABELWIDTH", 80},
        {1, "DATALEFT", 100},
        {1, "DATAWIDTH", 150},
        {1, "DATAHEIGHT", 23},
        {1, "FIELDDISPLAYLABEL", "Full name"},
        {1, "HEBREW_ENABLED", "T"},
        {2, "SELECTLABELTOP", 48},
        {2, "SELECTFIELDDISPLAYLABEL", ""}, // an emptied label stores empty
        {2, "DATAWIDTH", 70},
        {2, "FIELDDISPLAYLABEL", "Note"}, // an emptied button keeps it
    };
    for (const auto& w : written) {
        const QVariant v = fieldValue(w.field, QString::fromLatin1(w.column));
        // The expected value's type picks the comparison: places and sizes are compared as
        // integers, captions as text with trailing padding from the database removed.
        if (w.value.typeId() == QMetaType::Int)
            EXPECT_EQ(v.toInt(), w.value.toInt()) << w.field << " " << w.column;
        else
            EXPECT_EQ(v.toString().trimmed(), w.value.toString()) << w.field << " " << w.column;
    }
    EXPECT_EQ(kindValue("CODETOP").toInt(), 80);
    EXPECT_EQ(kindValue("CODEWIDTH").toInt(), 40);
    // Saving updates existing definitions only, so the control of field 99 must not have created a
    // row for it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from XQKNFLDDEF where FIELDID = 99")).toInt(), 0);
}

// What a user types into a data edit is a value and not a caption. Field 1 must keep the label
// Name that SetUp gave it, unlike the label control in the test above, whose text does replace it.
TEST_P(DesignSave, TheTextTypedIntoADataEditIsNotTakenForItsDisplayLabel) {
    QWidget box;
    auto* edit = new QLineEdit(QStringLiteral("typed"), &box);
    edit->setObjectName(QStringLiteral("Val_%1X1").arg(kGridKind));
    Save_Design_Panel(&box, *tables);
    tables->Post_Design();
    EXPECT_EQ(fieldValue(1, "FIELDDISPLAYLABEL").toString().trimmed(), QStringLiteral("Name"));
}

TEST_P(DesignSave, GridLayoutStoresPlacesBandsAndColours) {
    QWidget form;
    form.resize(800, 600);
    auto* formPanel = new QWidget(&form);
    formPanel->setGeometry(20, 30, 700, 500);
    QPalette p = formPanel->palette();
    // Colours are stored with red in the lowest byte and blue in the highest, so red 0x11, green
    // 0x22 and blue 0x33 are expected below as 0x332211.
    p.setColor(QPalette::Window, QColor(0x11, 0x22, 0x33));
    formPanel->setPalette(p);
    auto* grid = new QWidget(formPanel);
    grid->resize(700, 250);
    // An aligned control stores only the measure its band leaves free. The bottom grid keeps its
    // height of 250 and stores 0 for left and width and 99999 for the top; the top panel keeps its
    // height of 200 and stores 0 for its top and width.
    Set_Ctrl_Align(grid, KindAlign::Bottom);
    auto* addData = new QWidget(formPanel);
    addData->resize(700, 200);
    Set_Ctrl_Align(addData, KindAlign::Top);
    // The settings are, in order, the colour table, the colour field and the row panel height, and
    // they go to the GRD_ columns of the same kind row as the places.
    const CtrlGridSettings ctrl{kTable, QStringLiteral("STATUS"), 44};
    Save_Grid_Layout(kGridKind, grid, formPanel, addData, *tables, &ctrl);
    tables->Post_Design();

    const struct {
        const char* column;
        int value;
    } cases[] = {
        {"FORMTOP", 30},          {"FORMLEFT", 20},          {"FORMWIDTH", 700},
        {"FORMHEIGHT", 500},      {"FORMCOLOR", 0x332211},   {"GRIDTOP", 99999},
        {"GRIDLEFT", 0},          {"GRIDWIDTH", 0},          {"GRIDHEIGHT", 250},
        {"ADDDATAPANELTOP", 0},   {"ADDDATAPANELWIDTH", 0},  {"ADDDATAPANELHEIGHT", 200},
        {"GRD_PANEL_HEIGHT", 44}, {"GRD_COLOR_TBL", kTable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kindValue(QString::fromLatin1(c.column)).toInt(), c.value) << c.column;
    EXPECT_EQ(kindValue("GRD_COLOR_FLD").toString().trimmed(), QStringLiteral("STATUS"));
    // Stored as a bottom band, it loads as one.
    EXPECT_EQ(Align_From_Rect(kindValue("GRIDTOP").toInt(), 0, 0, 250), KindAlign::Bottom);
}

TEST_P(DesignSave, DetailsLayoutStoresThePagesAndEachPageColourInItsKind) {
    // Both kind rows are inserted first with a colour of 0, so that the save has rows to update
    // and the page's colour is seen to change.
    Insert_Row("XQKIND", {"KINDID", "ADDDATAPANELCOLOR"}, {kDetailKind, 0});
    Insert_Row("XQKIND", {"KINDID", "ADDDATAPANELCOLOR"}, {kDetailKind + 100, 0});
    QWidget formPanel;
    formPanel.setGeometry(0, 0, 640, 480);
    auto* pages = new QTabWidget(&formPanel);
    pages->setGeometry(10, 200, 600, 250);
    auto* sheet = new QWidget;
    // The number after TAB ties the sheet to its kind. The colour is set on the child named Page,
    // not on the sheet, and is stored in that kind's row, while the places of the form and the
    // tabs go to the main detail kind.
    sheet->setObjectName(QStringLiteral("TAB%1").arg(kDetailKind + 100));
    auto* page = new QWidget(sheet);
    page->setObjectName(QStringLiteral("Page"));
    QPalette p = page->palette();
    p.setColor(QPalette::Window, QColor(0x40, 0x50, 0x60));
    page->setPalette(p);
    pages->addTab(sheet, QStringLiteral("More"));
    Save_Details_Layout(kDetailKind, &formPanel, pages, *tables);
    tables->Post_Design();

    const auto value = [&](int kind, const char* column) {
        return scalar(QStringLiteral("select %1 from XQKIND where KINDID = %2")
                          .arg(QLatin1String(column))
                          .arg(kind))
            .toInt();
    };
    EXPECT_EQ(value(kDetailKind, "ADDDATAPANELTOP"), 200);
    EXPECT_EQ(value(kDetailKind, "ADDDATAPANELLEFT"), 10);
    EXPECT_EQ(value(kDetailKind, "ADDDATAPANELWIDTH"), 600);
    EXPECT_EQ(value(kDetailKind, "FORMWIDTH"), 640);
    EXPECT_EQ(value(kDetailKind + 100, "ADDDATAPANELCOLOR"), 0x605040);
}

TEST_P(DesignSave, CancelAndASaveThatFailsPartWayLeaveEveryRowAsItWas) {
    const QList<QVariantList> before = Definition_Rows();
    QWidget box;
    designBox(box);

    Save_Design_Panel(&box, *tables);
    // Cancelling drops everything staged, so the post that follows has nothing to write and must
    // leave the rows alone.
    tables->Cancel_Design();
    EXPECT_FALSE(tables->Has_Pending());
    tables->Post_Design();
    EXPECT_EQ(Definition_Rows(), before);

    // The kind row and the first field definition are written before the failing one.
    Save_Design_Panel(&box, *tables);
    // The column name is well formed, so staging accepts it and the error comes from the database
    // during the post. The rows already written in that transaction are rolled back, while the
    // staged values stay pending, so the caller can still cancel or try again.
    tables->Set_Field_Value(kGridKind, 2, QStringLiteral("NO_SUCH_COLUMN"), 1);
    EXPECT_THROW(tables->Post_Design(), DbError);
    EXPECT_TRUE(tables->Has_Pending());
    const QList<QVariantList> after = Definition_Rows();
    // The sizes are compared with a fatal check first, so that indexing the second list below
    // stays in range; comparing row by row then names the one that differs.
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << "row " << i;
}

TEST_P(DesignSave, AColumnNameThatIsNotANameIsRefusedBeforeAnythingIsStaged) {
    // A column name becomes part of the SQL text, so anything that is not a plain name is rejected
    // while staging, with an argument error and not a database error. A well-formed but unknown
    // name gets past this point and fails only when posted.
    EXPECT_THROW(tables->Set_Kind_Value(kGridKind, QStringLiteral("FORMTOP = 1; --"), 0),
                 std::invalid_argument);
    EXPECT_FALSE(tables->Has_Pending());
}

// The designer over a table of items: its grid kind has one column, its detail kind a name field
// whose edit stands at 14, 13 and a note field whose edit stands at 25, 40.
class Designer : public DesignSave {
protected:
    void SetUp() override {
        DesignSave::SetUp();
        itemTables();
        defineTable(kTable, "select * from T_ITEMS");
        Insert_Row("XQKIND", {"KINDID", "FORMTOP", "FORMLEFT", "FORMWIDTH", "FORMHEIGHT"},
                   {kDetailKind, 0, 0, 0, 0});
        const QStringList place{"DATATOP",   "DATALEFT",   "DATAWIDTH",   "DATAHEIGHT",       "LABELTOP",
                                "LABELLEFT", "LABELWIDTH", "LABELHEIGHT", "FIELDDISPLAYLABEL"};
        field(kDetailKind, 1, "NAME", 4, 0, place, {13, 14, 120, 22, 13, 200, 60, 18, "Name"});
        field(kDetailKind, 2, "NOTE", 4, 0, place, {40, 25, 150, 22, 40, 200, 60, 18, "Note"});
        form = std::make_unique<TFrmDesignScreen>();
        // The table and both kinds exist by now, and the table's number is set before show,
        // because the form reads the table when it is shown and enables its design commands by it.
        form->TheTABLEID = kTable;
        form->resize(900, 700);
        form->show();
    }
    void TearDown() override {
        // The form is destroyed first, while the tables module and the database are still there;
        // the base class then takes those down.
        form.reset();
        DesignSave::TearDown();
    }
    QWidget* detailCtrl(const QString& prefix, int fieldId) {
        // A field's control can lie in any of the designed boxes, so each is searched in turn.
        // Null means that no box holds it, for instance because no details design is open.
        for (QWidget* box : form->Designed_Boxes())
            if (auto* w =
                    box->findChild<QWidget*>(prefix + QStringLiteral("_%1X%2").arg(kDetailKind).arg(fieldId)))
                return w;
        return nullptr;
    }
    void startDetails() {
        // A details design is opened from within a grid design, so the grid design is started
        // first, and its confirm button proves that it is open.
        form->BtDesignClick();
        ASSERT_TRUE(form->BtConfirmGrIDDesign->isEnabled());
        form->BtDesignDetailsClick();
        ASSERT_NE(detailCtrl("Val", 1), nullptr);
    }
    // Press, move and release on the control, as the mouse delivers them to it.
    static void drag(QWidget* w, QPoint from, QPoint to) {
        // Both global points are taken before the first event, because the control moves under the
        // mouse during the drag and would map the second point differently afterwards. The
        // distance dragged is therefore exactly to minus from.
        const QPoint globalFrom = w->mapToGlobal(from), globalTo = w->mapToGlobal(to);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), QPointF(globalFrom), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        // A move event names no button of its own, but lists the left one among the buttons held
        // down; that is how Qt reports a drag. sendEvent delivers at once, so the control has its
        // new place when this helper returns.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(globalTo), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(to), QPointF(globalTo), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }
    // The data control of a field on a container; its name's prefix is written in either case.
    static QWidget* valueCtrl(QWidget* container, int kind, int fieldId) {
        const QString name = QStringLiteral("VAL_%1X%2").arg(kind).arg(fieldId);
        for (QWidget* w : container->findChildren<QWidget*>())
            if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return w;
        return nullptr;
    }
    QVariant detailValue(int fieldId, const char* column) {
        return scalar(QStringLiteral("select %1 from XQKNFLDDEF where KINDID = %2 and FIELDID = %3")
                          .arg(QLatin1String(column))
                          .arg(kDetailKind)
                          .arg(fieldId));
    }

    std::unique_ptr<TFrmDesignScreen> form;
};
SOVRANE_DB_TEST(Designer);

TEST_P(Designer, AControlIsDraggedSizedSnappedAndSavedAndANewScreenShowsIt) {
    startDetails();
    QWidget* name = detailCtrl("Val", 1);
    EXPECT_EQ(name->pos(), QPoint(14, 13));

    // The mouse travels 30 right and 60 down, which takes the control from 14, 13 to 44, 73.
    drag(name, QPoint(5, 5), QPoint(35, 65));
    EXPECT_EQ(name->pos(), QPoint(44, 73));

    // The same gesture now changes the size instead of the place: a travel of 10 and 3 makes 120
    // by 22 into 130 by 25, and the position stays put.
    form->BtDragResizeClick();
    EXPECT_EQ(form->BtDragResize->text(), QStringLiteral("Resize Mode"));
    drag(name, QPoint(5, 5), QPoint(15, 8));
    EXPECT_EQ(name->size(), QSize(130, 25));
    EXPECT_EQ(name->pos(), QPoint(44, 73));

    // The control goes back to its first place to give round numbers for the snap: 14 by 10 goes
    // to 10, and 13 by 8 to 16. Its size of 130 by 25 is not snapped.
    name->move(14, 13);
    form->UD_H_GRID->setValue(10);
    form->UD_V_Grid->setValue(8);
    form->Bt_AllignClick();
    EXPECT_EQ(name->geometry(), QRect(10, 16, 130, 25));
    EXPECT_EQ(detailCtrl("Val", 2)->pos(), QPoint(20, 40)); // 25 -> 20: a half goes to the even multiple
    // This is the half from the other side: 15 is 1.5 steps of 10 and goes up to 20, where 25 went
    // down. The top of 40 is already a multiple of 8.
    detailCtrl("Val", 2)->move(15, 40);
    form->Bt_AllignClick();
    EXPECT_EQ(detailCtrl("Val", 2)->pos(), QPoint(20, 40));

    form->BtConfirmDetailsDesignClick();
    EXPECT_FALSE(form->Pn2->isVisible());
    const struct {
        int field;
        const char* column;
        int value;
    } stored[] = {
        {1, "DATALEFT", 10}, {1, "DATATOP", 16}, {1, "DATAWIDTH", 130}, {1, "DATAHEIGHT", 25},
        {2, "DATALEFT", 20}, {2, "DATATOP", 40}, {2, "DATAWIDTH", 150},
    };
    for (const auto& c : stored)
        EXPECT_EQ(detailValue(c.field, c.column).toInt(), c.value) << c.field << " " << c.column;

    // The controls are built again from the stored definitions on a plain panel without the
    // designer, which proves that what was saved is also what a screen reads back.
    QWidget panel;
    TQZRZQQuery query;
    Build_Kind_Ctrls(kDetailKind, &query, false, false, &panel);
    auto* rebuilt = panel.findChild<QWidget*>(QStringLiteral("Val_%1X1").arg(kDetailKind));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->geometry(), QRect(10, 16, 130, 25));
}

TEST_P(Designer, AGridDesignStoresColumnOrderWidthsAndTheGridBandAndANewGridShowsThem) {
    form->BtDesignClick();
    QTableView* grid = form->DesignGrid;
    ASSERT_NE(grid, nullptr);
    // Moving a section changes only the visual order. Column 0 is still NAME in the next call, so
    // the width of 140 belongs to NAME although it now stands second. GRIDP stores the visual
    // position counted from 1: NOTE gets 1 and NAME gets 2.
    grid->horizontalHeader()->moveSection(1, 0); // NOTE before NAME
    grid->setColumnWidth(0, 140);
    form->BtConfirmGrIDDesignClick();
    EXPECT_EQ(form->DesignGrid, nullptr);
    EXPECT_TRUE(form->BtDesign->isEnabled());

    const struct {
        int field;
        const char* column;
        int value;
    } stored[] = {{2, "GRIDP", 1}, {1, "GRIDP", 2}, {1, "DATAWIDTH", 140}};
    for (const auto& c : stored)
        EXPECT_EQ(fieldValue(c.field, QString::fromLatin1(c.column)).toInt(), c.value) << c.field << c.column;
    EXPECT_EQ(fieldValue(1, "FIELDDISPLAYLABEL").toString().trimmed(), QStringLiteral("Name"));
    EXPECT_EQ(kindValue("GRIDHEIGHT").toInt(), 200); // still the top band it was
    EXPECT_EQ(kindValue("GRIDTOP").toInt(), 0);

    // A new design builds its grid from the stored order, so NAME is now column 1 of the model
    // itself, and its width is read there. The earlier grid pointer is no longer used, as
    // confirming ended that design.
    form->BtDesignClick();
    ASSERT_NE(form->DesignGrid, nullptr);
    QAbstractItemModel* model = form->DesignGrid->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Note"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(form->DesignGrid->columnWidth(1), 140);
}

TEST_P(Designer, CancelAndASaveThatFailsLeaveTheDefinitionsRowByRow) {
    const QList<QVariantList> before = Definition_Rows();
    startDetails();
    detailCtrl("Val", 1)->move(90, 90);
    form->BtCancelDesignUpdateClick();
    // Cancelling the details returns to the grid design, which is still open and needs a cancel of
    // its own before the rows are compared.
    EXPECT_TRUE(form->BtConfirmGrIDDesign->isEnabled());
    form->BtCancelGrIDDesignClick();
    EXPECT_EQ(Definition_Rows(), before);

    // The kind row is written first; a field definition column the table lacks then fails.
    startDetails();
    detailCtrl("Val", 1)->move(90, 90);
    // The column is renamed only once the design is open, so loading works and just the save
    // fails. The rows are then read again, and that second reading is what the failed save is
    // compared with.
    exec("alter table XQKNFLDDEF rename column DATAWIDTH to DATAWIDTH_OLD");
    const QList<QVariantList> renamed = Definition_Rows();
    form->BtConfirmDetailsDesignClick();
    // The form catches the database error and shows it as exactly one message; no exception
    // reaches the caller.
    EXPECT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(sink->messages.value(0).startsWith(QStringLiteral("not Post or filter:")));
    EXPECT_TRUE(form->BtConfirmDetailsDesign->isVisible()); // still designing: nothing was lost
    const QList<QVariantList> after = Definition_Rows();
    ASSERT_EQ(after.size(), renamed.size());
    for (int i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], renamed[i]) << "row " << i;
}

TEST_P(Designer, FieldsWithoutAColumnAreDesignedOnTheBottomPanel) {
    // A grid position of 0 means that the field has no column, so it gets a control on the bottom
    // panel instead, placed by its data columns.
    field(kGridKind, 3, "DONE", 4, 0, {"DATATOP", "DATALEFT", "DATAWIDTH"}, {10, 300, 80});
    form->BtDesignClick();
    ASSERT_EQ(form->Designed_Boxes().size(), 1);
    QWidget* done = valueCtrl(form->Designed_Boxes()[0], kGridKind, 3);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->pos(), QPoint(300, 10));
    // The travel is -40 across and 20 down, so 300, 10 becomes 260, 30.
    drag(done, QPoint(2, 2), QPoint(-38, 22));
    form->BtConfirmGrIDDesignClick();
    EXPECT_EQ(fieldValue(3, "DATALEFT").toInt(), 260);
    EXPECT_EQ(fieldValue(3, "DATATOP").toInt(), 30);
    EXPECT_EQ(fieldValue(3, "GRIDP").toInt(), 0); // still without a column
}

TEST_P(Designer, AClickOpensTheDialogOfWhatWasClicked) {
    field(kGridKind, 3, "DONE", 4, 0, {"DATATOP", "DATALEFT", "DATAWIDTH"}, {10, 300, 80});
    // The click hook is shared by the whole process. It is set here for this test and cleared at
    // the end, so that clicks in later tests open no dialog.
    Design_Click_Hook() = Open_Design_Dialog;
    form->BtDesignClick();
    QWidget* box = form->Designed_Boxes().value(0);
    ASSERT_NE(box, nullptr);
    QString opened;
    QWidget* sender = nullptr;
    // The handler takes the place of running the dialog: it notes the title and the control the
    // dialog was opened for, then rejects, so nothing is changed.
    appContext().modalHandler = [&](QDialog* dialog) {
        opened = dialog->windowTitle();
        if (auto* d = qobject_cast<TFrmSizeFont*>(dialog))
            sender = d->TheSender;
        if (auto* d = qobject_cast<TFrm_Get_Size_Font*>(dialog))
            sender = d->TheSender;
        return int(QDialog::Rejected);
    };
    const struct {
        QWidget* clicked;
        const char* dialog;
    } cases[] = {
        {box, "Size & Color"},
        {valueCtrl(box, kGridKind, 3), "Size & Font"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.clicked, nullptr);
        opened.clear();
        sender = nullptr;
        // Pressing and releasing at the same point counts as a click and not as a drag. The two
        // variables are cleared before each case, so a click that opens nothing cannot pass on the
        // previous result.
        drag(c.clicked, QPoint(3, 3), QPoint(3, 3));
        EXPECT_EQ(opened, QString::fromLatin1(c.dialog)) << c.dialog;
        EXPECT_EQ(sender, c.clicked) << c.dialog;
    }
    Design_Click_Hook() = nullptr;
}

TEST_P(Designer, AControlGridIsDesignedWithItsRowAndColourSettings) {
    // With a row height set and its fields placed, the grid kind is designed as a control grid:
    // the designer makes no table view and shows its row panel. All four data columns start at 8,
    // which gives the later drag its starting point.
    exec(QStringLiteral("update XQKIND set GRD_PANEL_HEIGHT = 40, GRD_COLOR_FLD = 'NAME' where KINDID = %1")
             .arg(kGridKind));
    for (const char* column : {"DATATOP", "DATALEFT", "DATAWIDTH", "DATAHEIGHT"})
        exec(QStringLiteral("update XQKNFLDDEF set %1 = 8 where KINDID = %2")
                 .arg(QLatin1String(column))
                 .arg(kGridKind));
    // A control grid design has no panel for added data to save, so this value must be the same
    // after the confirm as it is now.
    const QVariant addDataTop = kindValue("ADDDATAPANELTOP");
    Design_Click_Hook() = Open_Design_Dialog;
    form->BtDesignClick();
    QWidget* panel = form->MyCtrlGrid_To_Design;
    EXPECT_EQ(form->DesignGrid, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // During the design the grid's panel is moved into Pn1; when the design ends it is hidden and
    // given back to the form, as checked after the confirm.
    EXPECT_EQ(panel->parentWidget(), form->Pn1);
    ASSERT_EQ(form->Designed_Boxes().size(), 1);
    QWidget* box = form->Designed_Boxes()[0];
    EXPECT_EQ(box->parentWidget()->height(), 40); // the row panel
    QWidget* name = valueCtrl(box, kGridKind, 1);
    ASSERT_NE(name, nullptr);
    // The control starts at 8, 8 and travels 20 and 4, so 28 and 12 are expected in the
    // definitions.
    drag(name, QPoint(1, 1), QPoint(21, 5));

    // A double click on the grid's panel opens "Size & Color" over the grid kind's fields.
    QStringList offered;
    int kindOffered = 0;
    appContext().modalHandler = [&](QDialog* dialog) {
        auto* d = qobject_cast<TFrmSizeFont*>(dialog);
        EXPECT_NE(d, nullptr);
        if (!d)
            return int(QDialog::Rejected);
        d->show();
        kindOffered = d->KindId;
        for (int i = 0; i < d->Cmbx_Color_Fld->count(); ++i)
            offered << d->Cmbx_Color_Fld->itemText(i);
        EXPECT_EQ(d->Cmbx_Color_Fld->currentText(), QStringLiteral("NAME"));
        EXPECT_EQ(d->Edt_Panel_Height->text(), QStringLiteral("40"));
        d->Edt_Panel_Height->setText(QStringLiteral("55"));
        // A colour table the installation does not define is refused and the dialog stays.
        for (const char* unknown : {"987654", "abc"}) {
            d->Select_Color_Table->setText(QString::fromLatin1(unknown));
            // The message must be the only one in the sink, so the sink is cleared after each
            // attempt. An undefined number and a text that is no number take the same way out.
            d->OkClick();
            EXPECT_TRUE(d->isVisible()) << unknown;
            EXPECT_EQ(sink->messages, QStringList{QString("Color Table does not exist: %1").arg(unknown)});
            sink->messages.clear();
        }
        // A defined table is accepted, so this OK passes the height of 55, the table and the NOTE
        // field back to the design, where the confirm picks them up.
        d->Select_Color_Table->setText(QString::number(kStatusValues));
        d->Cmbx_Color_Fld->setCurrentText(QStringLiteral("NOTE"));
        d->OkClick();
        return int(QDialog::Accepted);
    };
    // The event is sent straight to the panel, so no child control on top of it can take the
    // double click.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(panel->mapToGlobal(QPoint(2, 2))),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &dbl);
    EXPECT_EQ(kindOffered, kGridKind);
    EXPECT_EQ(offered, QStringList({"NAME", "NOTE"}));

    // One confirm stores the settings from the dialog together with the place of the dragged
    // control, and leaves the field's column position at 1.
    form->BtConfirmGrIDDesignClick();
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->parentWidget(), form.get());
    EXPECT_EQ(kindValue("GRD_PANEL_HEIGHT").toInt(), 55);
    EXPECT_EQ(kindValue("GRD_COLOR_TBL").toInt(), kStatusValues);
    EXPECT_EQ(kindValue("GRD_COLOR_FLD").toString().trimmed(), QStringLiteral("NOTE"));
    EXPECT_EQ(kindValue("ADDDATAPANELTOP"), addDataTop);
    EXPECT_EQ(fieldValue(1, "DATALEFT").toInt(), 28);
    EXPECT_EQ(fieldValue(1, "DATATOP").toInt(), 12);
    EXPECT_EQ(fieldValue(1, "GRIDP").toInt(), 1);

    // Designed again, the row has its new height and the control its new place.
    form->BtDesignClick();
    ASSERT_EQ(form->Designed_Boxes().size(), 1);
    box = form->Designed_Boxes()[0];
    EXPECT_EQ(box->parentWidget()->height(), 55);
    ASSERT_NE(valueCtrl(box, kGridKind, 1), nullptr);
    EXPECT_EQ(valueCtrl(box, kGridKind, 1)->pos(), QPoint(28, 12));
    form->BtCancelGrIDDesignClick();
    EXPECT_FALSE(panel->isVisible());
    Design_Click_Hook() = nullptr;
}

TEST_P(Designer, AnSqlTableOffersQueryByFormOverTheDesignQuery) {
    // The button is offered for two of these table types only, but its query, type and object
    // number are set for every one. That is why visibility and contents are checked apart.
    const struct {
        const char* type;
        bool offered;
    } cases[] = {{"SQL Table", true}, {"BATCH", true}, {"Db Table", false}};
    for (const auto& c : cases) {
        exec(QStringLiteral("update XQTBLDEF set TABLETYPE = '%1', TABLENAME = 'T_ITEMS' where TABLEID = %2")
                 .arg(c.type)
                 .arg(kTable));
        // A new form is made for each type, because the type is read from the definition when the
        // form is shown.
        TFrmDesignScreen designer;
        designer.TheTABLEID = kTable;
        designer.show();
        designer.BtDesignClick();
        EXPECT_EQ(designer.Qbf_design->isVisibleTo(&designer), c.offered) << c.type;
        EXPECT_NE(designer.Qbf_design->XQ_QBF_QRY.data(), nullptr) << c.type;
        EXPECT_EQ(designer.Qbf_design->XQ_QBF_TYPE, QStringLiteral("T"));
        EXPECT_EQ(designer.Qbf_design->XQ_QBF_OBJ_NO, kTable);
    }
}

TEST_P(Designer, AnActivationReadsTheTableAgainAndShowsItsRowInTheDebugView) {
    EXPECT_TRUE(form->BtDesign->isEnabled());
    exec(QStringLiteral("update XQTBLDEF set TABLETYPE = 'Tran Table' where TABLEID = %1").arg(kTable));
    // The debug mode belongs to the whole process, so the old value is kept here and put back once
    // the activation has been handled.
    const int mode = Debug_Mode();
    Set_Debug_Mode(0);
    QString viewed;
    // The field is copied into a string inside the callback, so nothing depends on the query after
    // the call has returned.
    appContext().debugQueryView = [&](TQZRZQQuery* q) { viewed = q->FieldByName("TABLETYPE").AsString(); };
    QEvent activate(QEvent::WindowActivate);
    // The type was changed after the form was shown. This activation makes the form read the row
    // again, and the buttons then switch from the grid design to the value-list design.
    QApplication::sendEvent(form.get(), &activate);
    appContext().debugQueryView = nullptr;
    Set_Debug_Mode(mode);
    EXPECT_EQ(viewed.trimmed(), QStringLiteral("Tran Table"));
    EXPECT_FALSE(form->BtDesign->isEnabled());
    EXPECT_TRUE(form->BtDesignValues->isEnabled());
    auto* bar = form->findChild<QWidget*>(QStringLiteral("StatusBar1"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->findChild<QLabel*>(QStringLiteral("Panel2")), nullptr);
    EXPECT_FALSE(bar->findChild<QLabel*>(QStringLiteral("Panel2"))->text().isEmpty());
}

TEST_P(DesignSave, TheDesignEntryOpensTheDesignerOverTheTableWithItsModule) {
    itemTables();
    defineTable(kTable, "select * from T_ITEMS");
    // Installing the designer fills the hooks through which other screens reach it. Both are
    // global and are cleared at the end of the test.
    Install_Designer();
    int openedFor = 0;
    bool moduleOpen = false, designable = false;
    // The module and the button are looked at inside the handler because the tables module exists
    // only while the designer is open; after the call it must be gone again.
    appContext().modalHandler = [&](QDialog* dialog) {
        auto* designer = qobject_cast<TFrmDesignScreen*>(dialog);
        EXPECT_NE(designer, nullptr);
        if (!designer)
            return int(QDialog::Rejected);
        designer->show();
        openedFor = designer->TheTABLEID;
        moduleOpen = DM_TABLES() != nullptr;
        designable = designer->BtDesign->isEnabled();
        return int(QDialog::Rejected);
    };
    Design_Screen_Hook()(kTable, 0, QString());
    EXPECT_EQ(openedFor, kTable);
    EXPECT_TRUE(moduleOpen);
    EXPECT_TRUE(designable);
    EXPECT_EQ(DM_TABLES(), nullptr);
    Design_Screen_Hook() = nullptr;
    Design_Click_Hook() = nullptr;
}

// The designer over a value-list table: its grid kind shows the line number, the description and a
// name field; its detail kind places the line number's edit at 100, 5 and a quantity field.
class ValueListDesigner : public ScreenEngine {
protected:
    static constexpr int kTranTable = 9830, kTranGrid = 9831, kTranDetail = 9832;

    void SetUp() override {
        ScreenEngine::SetUp();
        const QString dictionary = writeFile("ENG.txt", "");
        writeDefinition(definitionLines(), "tranfile=" + dictionary.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        // The table row points to its two kinds, one for the grid and one for the details, so the
        // designer needs only the table's number to find both.
        Insert_Row("XQTBLDEF", {"TABLEID", "TABLETYPE", "INPUT_TYPE_ID_G", "INPUT_TYPE_ID_D"},
                   {kTranTable, "Tran Table", kTranGrid, kTranDetail});
        // Line number and description are columns 1 and 2 and come from the kind row itself, not
        // from field definitions. The NAME field follows with grid position 3, and QTY has
        // position 0, so it has no column.
        Insert_Row("XQKIND", {"KINDID", "CODEGREEDP", "CODEWIDTH", "DESCRIPTIONGREEDP", "GRIDHEIGHT"},
                   {kTranGrid, 1, 50, 2, 200});
        Insert_Row("XQKIND",
                   {"KINDID", "CODETOP", "CODELEFT", "CODEWIDTH", "DESCRIPTIONTOP", "DESCRIPTIONLEFT"},
                   {kTranDetail, 5, 100, 60, 30, 100});
        const QStringList cols = {"KINDID",      "FIELDID",     "FIELDNAME",   "FIELDDISPLAYLABEL",
                                  "FIELDTYPEID", "XQDATA_FROM", "XQDATA_SIZE", "GRIDP",
                                  "DATAWIDTH",   "DATATOP",     "DATALEFT"};
        Insert_Row("XQKNFLDDEF", cols, {kTranGrid, 1, "NAME", "Name", 4, 1, 10, 3, 90, 0, 0});
        Insert_Row("XQKNFLDDEF", cols, {kTranGrid, 2, "QTY", "Qty", 1, 11, 4, 0, 0, 0, 0});
        Insert_Row("XQKNFLDDEF", cols, {kTranDetail, 1, "NAME", "Name", 4, 1, 10, 0, 120, 60, 100});
        // Field values are cut out of the DATA text by start and size: Mixer with its five blanks
        // fills positions 1 to 10 for NAME, and 12 starts at position 11 for QTY. The text is
        // padded to 253 characters before the two at its end.
        Insert_Row("XQVALUES", {"TABLEID", "LINEID", "DESCRIPTION", "DATA"},
                   {kTranTable, 3, "Three", (QStringLiteral("Mixer     12").leftJustified(253) + "**")});
        form = std::make_unique<TFrmDesignScreen>();
        form->TheTABLEID = kTranTable;
        form->resize(900, 700);
        form->show();
    }
    void TearDown() override {
        form.reset();
        ScreenEngine::TearDown();
    }
    // The design grid's column that shows the field.
    int column(const QTableView* grid, const QString& field) {
        // The column is found by field name, ignoring case, because titles may be translated and
        // positions differ. An unknown field records a failure and returns 0, so the caller still
        // has an index it can use.
        const auto* model = qobject_cast<const QueryTableModel*>(grid->model());
        for (int i = 0; i < model->columns().size(); ++i)
            if (model->columns()[i].field.compare(field, Qt::CaseInsensitive) == 0)
                return i;
        ADD_FAILURE() << field.toStdString();
        return 0;
    }

    std::unique_ptr<TFrmDesignScreen> form;
};
SOVRANE_DB_TEST(ValueListDesigner);

TEST_P(ValueListDesigner, EachTableTypeOffersItsOwnDesignCommands) {
    // The type alone decides which commands are enabled. SQL and batch tables offer both designs,
    // a plain table only the grid, a value list only the values, and the last type neither.
    const struct {
        const char* type;
        bool grid, values;
    } cases[] = {{"Tran Table", false, true},
                 {"Db Table", true, false},
                 {"SQL Table", true, true},
                 {"BATCH", true, true},
                 {"Exec Sql", false, false}};
    for (const auto& c : cases) {
        exec(QStringLiteral("update XQTBLDEF set TABLETYPE = '%1' where TABLEID = %2")
                 .arg(c.type)
                 .arg(kTranTable));
        TFrmDesignScreen designer;
        designer.TheTABLEID = kTranTable;
        designer.show();
        EXPECT_EQ(designer.BtDesign->isEnabled(), c.grid) << c.type;
        EXPECT_EQ(designer.BtDesignValues->isEnabled(), c.values) << c.type;
    }
}

TEST_P(ValueListDesigner, ASavedValueListLayoutIsWhatANewValueListScreenShows) {
    form->BtDesignValuesClick();
    QTableView* grid = form->DesignGrid;
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(form->BtDesignValues->isEnabled());
    EXPECT_TRUE(form->BtConfirmGrIDDesign->isEnabled());
    ASSERT_FALSE(grid->isColumnHidden(column(grid, "NAME")));
    // The two widths end up in different rows: the line number's in the kind row's CODEWIDTH, the
    // NAME field's in DATAWIDTH of its own definition.
    grid->setColumnWidth(column(grid, "LINEID"), 44);
    grid->setColumnWidth(column(grid, "NAME"), 133);
    // The quantity has no column: its control lies on the bottom panel's design box.
    QWidget* qty = form->Pn3->findChild<QWidget*>(QStringLiteral("VAL_%1X2").arg(kTranGrid));
    ASSERT_NE(qty, nullptr);
    qty->move(40, 24);
    form->BtConfirmGrIDDesignClick();
    EXPECT_EQ(form->DesignGrid, nullptr);
    EXPECT_TRUE(form->BtDesignValues->isEnabled());

    // The confirm above ended the whole design, so it is started again to get to the details.
    form->BtDesignValuesClick();
    form->BtDesignDetailsClick();
    auto* code = form->Pn2->findChild<QWidget*>(QStringLiteral("CVAL_%1X0").arg(kTranDetail));
    auto* name = form->Pn2->findChild<QWidget*>(QStringLiteral("VAL_%1X1").arg(kTranDetail));
    ASSERT_NE(code, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(code->pos(), QPoint(100, 5));
    code->move(140, 10);
    name->resize(170, name->height());
    form->BtConfirmDetailsDesignClick();
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
    // Confirming the details leaves the grid design open. Cancelling it ends that design and does
    // not undo the details, which are already stored.
    form->BtCancelGrIDDesignClick();

    const struct {
        const char* sql;
        int value;
    } stored[] = {
        {"select CODEWIDTH from XQKIND where KINDID = 9831", 44},
        {"select DATAWIDTH from XQKNFLDDEF where KINDID = 9831 and FIELDID = 1", 133},
        {"select GRIDP from XQKNFLDDEF where KINDID = 9831 and FIELDID = 1", 3}, // positions stay
        {"select DATALEFT from XQKNFLDDEF where KINDID = 9831 and FIELDID = 2", 40},
        {"select CODELEFT from XQKIND where KINDID = 9832", 140},
        {"select DATAWIDTH from XQKNFLDDEF where KINDID = 9832 and FIELDID = 1", 170},
    };
    for (const auto& c : stored)
        EXPECT_EQ(scalar(QString::fromLatin1(c.sql)).toInt(), c.value) << c.sql;

    // A new value-list screen reads everything from the database. Its header is asked by visual
    // position: 0 is the line number and 2 is NAME, after the description at 1.
    TFrmValueList screen(kTranTable);
    QHeaderView* header = screen.DBGrid1->horizontalHeader();
    EXPECT_EQ(header->sectionSize(header->logicalIndex(0)), 44);
    EXPECT_EQ(header->sectionSize(header->logicalIndex(2)), 133);
    EXPECT_EQ(screen.Pn3->findChild<QWidget*>(QStringLiteral("VAL_%1X2").arg(kTranGrid))->pos(),
              QPoint(40, 24));
    EXPECT_EQ(screen.Pn_Detail->findChild<QWidget*>(QStringLiteral("CVAL_%1X0").arg(kTranDetail))->pos(),
              QPoint(140, 10));
    EXPECT_EQ(screen.Pn_Detail->findChild<QWidget*>(QStringLiteral("VAL_%1X1").arg(kTranDetail))->width(),
              170);
}

TEST_P(ValueListDesigner, AValueListSaveThatFailsLeavesTheRowsAndTheDesign) {
    form->BtDesignValuesClick();
    QTableView* grid = form->DesignGrid;
    ASSERT_NE(grid, nullptr);
    grid->setColumnWidth(column(grid, "LINEID"), 44); // a kind row value, written first
    grid->setColumnWidth(column(grid, "NAME"), 133);
    exec("alter table XQKNFLDDEF rename column DATAWIDTH to DATAWIDTH_OLD");
    // The snapshot is taken after the rename and before the confirm, so a difference can come only
    // from the failed save. The kind row's new width must have been rolled back with the rest.
    const QList<QVariantList> before = Definition_Rows();
    form->BtConfirmGrIDDesignClick();
    EXPECT_EQ(sink->messages.size(), 1);
    EXPECT_EQ(Definition_Rows(), before);
    EXPECT_NE(form->DesignGrid, nullptr); // still designing: nothing was lost
    EXPECT_TRUE(form->BtConfirmGrIDDesign->isEnabled());
}

} // namespace designer_test
