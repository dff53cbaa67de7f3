// Packed-record entry panels driven offscreen: which entries a panel gets, the controls' names, tab
// numbers and values, a coded field's code and description following each other, and the values
// read back and packed into the record.

#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "screens/forms/controls/record_panel.h"
#include "screens/forms/controls/runtime_controls.h"
#include "screens/forms/lookup/pick_list.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/query/screen_registry.h"
#include "screens/records/record_panel.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QWidget>

namespace record_panel_test {

// Builds entry panels from definition rows put in a test database, then drives the resulting Qt
// controls and compares control state and record text. The first fixture writes a kind of five
// fields and calls the panel builders on bare widgets, and the second adds a kind whose controls
// open dialogs or carry masks and so need an active window. Data starts as a fixed-width record
// string, is split by the builder into an entry list with its controls, goes back into the list
// through Take_Entry_Values and into a string through Pack_Info_List_To_Data. Controls are found
// by object name, made of a prefix, the kind number, X and the field id, so VAL_601X4 is field 4
// of kind 601. Changing a kind number or field id here therefore means changing those names too.
constexpr int kKind = 601;
// Ties the COLOUR field to its choices: the same number goes into the field's SELECTID and into
// the TABLEID of the XQVALUES rows, where the LINEID is the code kept in the record.
constexpr int kColours = 77; // value table of the coded field

// Base fixture with the definition rows of kind 601. The rows must exist before a panel is built,
// so they go in during SetUp, and the column positions written there must agree with the layout
// that record() produces.
class RecordPanel : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Insert_Row("XQKIND",
                   {"KINDID", "CODETOP", "CODELEFT", "CODEWIDTH", "CODEHEIGHT", "CODELABELTOP",
                    "CODELABELLEFT", "DESCRIPTIONTOP", "DESCRIPTIONLEFT", "DESCRIPTIONWIDTH"},
                   {kKind, 8, 100, 60, 20, 8, 10, 40, 100, 200});
        // The values in the rows below are matched to these names by position, so a new column
        // needs a value at the same place in each row. XQDATA_FROM counts from 1: MODE with from
        // 12 and size 1 is the twelfth character of the record.
        const QStringList cols = {
            "KINDID",      "FIELDID",     "FIELDNAME", "FIELDDISPLAYLABEL", "FIELDTYPEID", "XQDATA_FROM",
            "XQDATA_SIZE", "GRIDP",       "DATATOP",   "DATALEFT",          "DATAWIDTH",   "SELECTTOP",
            "SELECTLEFT",  "SELECTWIDTH", "SELECTID",  "TRUEVALUE",         "FALSEVALUE"};
        Insert_Row("XQKNFLDDEF", cols,
                   {kKind, 1, "NAME", "Name", 4, 1, 10, 0, 10, 100, 80, 0, 0, 0, 0, "", ""});
        Insert_Row("XQKNFLDDEF", cols,
                   {kKind, 2, "ACTIVE", "Active", 9, 11, 1, 0, 40, 100, 80, 0, 0, 0, 0, "", ""});
        Insert_Row("XQKNFLDDEF", cols,
                   {kKind, 3, "MODE", "Mode", 13, 12, 1, 0, 70, 100, 80, 0, 0, 0, 0, "Auto", "Manual"});
        // The code edit lies under its combo.
        Insert_Row(
            "XQKNFLDDEF", cols,
            {kKind, 4, "COLOUR", "Colour", 7, 13, 3, 0, 100, 100, 40, 100, 100, 120, kColours, "", ""});
        // GRIDP is 3 here and 0 in the other rows, which is what keeps this field out of the
        // panel's entries unless all fields are asked for.
        Insert_Row("XQKNFLDDEF", cols,
                   {kKind, 5, "SHOWN", "Shown", 1, 16, 4, 3, 130, 100, 80, 0, 0, 0, 0, "", ""});
        Insert_Row("XQVALUES", {"TABLEID", "LINEID", "DESCRIPTION", "DATA"}, {kColours, 1, "Red", ""});
        Insert_Row("XQVALUES", {"TABLEID", "LINEID", "DESCRIPTION", "DATA"}, {kColours, 2, "Grey", ""});
    }

    // Checks with EXPECT and not ASSERT because an ASSERT returns without a value and does not
    // compile in a function returning a pointer. A missing control is therefore reported but the
    // null still reaches the caller. Being static, it can also be called from a lambda that
    // captures nothing.
    template <class W> static W* child(QWidget& owner, const QString& name) {
        W* w = owner.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    // Name 1-10, active 11, mode 12, colour 13-15, shown 16-19.
    static QString record(const QString& name, char active, char mode, const QString& colour,
                          const QString& shown = QString()) {
        // leftJustified pads but does not cut, so a name over 10 characters or a colour over 3
        // would push the later fields out of their columns. The last field is not padded: with
        // "55" the record is 10 + 1 + 1 + 3 + 2 = 17 characters long.
        return name.leftJustified(10) + QChar(active) + QChar(mode) + colour.leftJustified(3) + shown;
    }
};

TEST_P(RecordPanel, EntriesControlsAndValuesFollowTheKind) {
    QWidget owner;
    TInfoList list;
    Build_Record_Panel(kKind, record("Mixer", 'T', 'T', "2", "55"), &owner, false, false, list);
    // The grid's field makes no entry; with all fields it does.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(Find_Info(list, "SHOWN"), nullptr);
    EXPECT_EQ(Record_Entries(kKind, QString(), true).size(), 5u);

    auto* name = child<QLineEdit>(owner, "VAL_601X1");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Mixer");
    // The tab number is not the field id: field 1 gets 2, while the record number edit of the code
    // panel gets 0.
    EXPECT_EQ(name->property("TabNumber").toInt(), 2);
    EXPECT_NE(child<QLabel>(owner, "LB_601X1"), nullptr);
    // Check boxes and choices carry their caption themselves.
    EXPECT_EQ(owner.findChild<QLabel*>("LB_601X2"), nullptr);
    EXPECT_TRUE(child<QCheckBox>(owner, "VAL_601X2")->isChecked());
    auto* mode = child<QGroupBox>(owner, "VAL_601X3");
    // Item1 is the button of the true choice and takes its caption from TRUEVALUE; Item0 is the
    // false one.
    EXPECT_TRUE(mode->findChild<QRadioButton*>("Item1")->isChecked());
    EXPECT_EQ(mode->findChild<QRadioButton*>("Item1")->text(), "Auto");

    auto* code = child<QLineEdit>(owner, "VAL_601X4");
    auto* combo = child<QComboBox>(owner, "SVAL_601X4");
    EXPECT_EQ(combo->currentText(), "Grey");
    // The owner is never shown, so isVisible() would be false for each child whatever the builder
    // did; isHidden() looks at the control's own state. The fourth builder argument is false here,
    // which hides the code edit lying under the combo.
    EXPECT_TRUE(code->isHidden());
}

TEST_P(RecordPanel, ATrailingBlankStillSelectsTheTrueChoiceAndKeepShowsTheCodeEdit) {
    QWidget owner;
    TInfoList list;
    Build_Record_Panel(kKind, record("", 'F', 'T', "9"), &owner, true, false, list);
    EXPECT_TRUE(child<QGroupBox>(owner, "VAL_601X3")->findChild<QRadioButton*>("Item1")->isChecked());
    EXPECT_FALSE(child<QLineEdit>(owner, "VAL_601X4")->isHidden());
    // A code the list does not hold: an empty combo, the edit keeps the code.
    EXPECT_EQ(child<QComboBox>(owner, "SVAL_601X4")->currentText(), "");
    EXPECT_EQ(child<QLineEdit>(owner, "VAL_601X4")->text(), "9");
}

// Runs both directions of the link between the code edit and its combo, each first with a listed
// value and then with one that is not listed. An unknown value on either side gives one message
// and empties both controls.
TEST_P(RecordPanel, CodeAndDescriptionFollowEachOther) {
    QWidget owner;
    TInfoList list;
    Build_Record_Panel(kKind, record("A", 'F', 'F', "1"), &owner, true, false, list);
    auto* code = child<QLineEdit>(owner, "VAL_601X4");
    auto* combo = child<QComboBox>(owner, "SVAL_601X4");
    combo->setCurrentIndex(1);
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the signal is sent by hand. Index 1 is the second line, Grey, whose code is 2.
    emit combo->activated(1);
    EXPECT_EQ(code->text(), "2");

    code->setText("1");
    // setText does not emit editingFinished either; without this line the combo would not be told
    // of the new code.
    emit code->editingFinished();
    EXPECT_EQ(combo->currentText(), "Red");

    // Messages pile up in the sink, so it is emptied first to let the comparison below prove that
    // exactly one was given.
    sink->messages.clear();
    code->setText("8");
    emit code->editingFinished();
    EXPECT_EQ(sink->messages, QStringList({"Not In The List"}));
    EXPECT_EQ(code->text(), "");
    EXPECT_EQ(combo->currentText(), "");

    sink->messages.clear();
    combo->setEditText("Blue");
    emit combo->lineEdit()->editingFinished();
    EXPECT_EQ(sink->messages, QStringList({"Not In The List"}));
    EXPECT_EQ(combo->currentText(), "");
    EXPECT_EQ(code->text(), "");
}

// Each field with an entry is changed away from its stored value, so a field that was not read
// back would show its old text in the packed record.
TEST_P(RecordPanel, TheControlsAreReadBackAndPackedIntoTheRecord) {
    QWidget owner;
    TInfoList list;
    Build_Record_Panel(kKind, record("Mixer", 'T', 'T', "2", "55"), &owner, true, false, list);
    child<QLineEdit>(owner, "VAL_601X1")->setText("Pump");
    child<QCheckBox>(owner, "VAL_601X2")->setChecked(false);
    // Radio buttons under one parent exclude each other, so checking Item0 also clears Item1 and
    // the mode is packed as F.
    child<QGroupBox>(owner, "VAL_601X3")->findChild<QRadioButton*>("Item0")->setChecked(true);
    child<QLineEdit>(owner, "VAL_601X4")->setText("1");
    // The order matters: this call moves the values from the controls into the list, and packing
    // then reads the list, so packing first would write the values the panel was built with.
    Take_Entry_Values(list);
    QString data = record("Mixer", 'T', 'T', "2", "55");
    ASSERT_TRUE(Pack_Info_List_To_Data(data, list));
    // The grid's field, which has no entry, keeps its text.
    EXPECT_EQ(data.left(19), record("Pump", 'F', 'F', "1", "55"));
}

TEST_P(RecordPanel, CodePanelsNameTheirControlsAndCheckTheLineNumber) {
    QWidget panel;
    TInfoList code;
    Build_Code_Panel(kKind, 7, &panel, false, code);
    auto* number = child<QLineEdit>(panel, "CVAL_601X0");
    EXPECT_EQ(number->text(), "7");
    EXPECT_EQ(number->property("TabNumber").toInt(), 0);
    EXPECT_EQ(number->pos(), QPoint(100, 8));
    EXPECT_EQ(child<QLabel>(panel, "CLB_601X0")->text(), "Record No");

    QWidget line;
    TInfoList entries;
    // A second widget is used because both builders name their number edit CVAL_601X0, and a
    // lookup by name in a shared parent could not tell the two apart.
    Build_Tran_Code_Entries(kKind, &line, 12, entries, "Twelve");
    EXPECT_EQ(child<QLineEdit>(line, "CVAL_601X0")->text(), "12");
    EXPECT_EQ(child<QLineEdit>(line, "DVAL_601X0")->text(), "Twelve");

    // An empty number passes and a letter fails. The last case consists of digits only but exceeds
    // the largest 32-bit integer, 2147483647, so a check for digits alone would not be enough.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {{"12", true}, {"", true}, {"1a", false}, {"99999999999", false}};
    for (const auto& c : cases) {
        child<QLineEdit>(line, "CVAL_601X0")->setText(c.text);
        EXPECT_EQ(Check_Info_List_Key(entries), c.ok) << c.text;
    }
    sink->messages.clear();
    EXPECT_FALSE(Check_Info_List_Key(TInfoList()));
    EXPECT_EQ(sink->messages, QStringList({"Info List Not Assigned"}));
}

// A panel's controls mirrored by the table's direction against the program's.
TEST_P(RecordPanel, AnAlignedPanelIsMirroredWhenTheTableDirectionIsNotTheProgramsOne) {
    // An empty table direction behaves as left to right: it leaves the panel alone in a
    // left-to-right program and mirrors it in a right-to-left one.
    const struct {
        bool programRtl;
        const char* tableDirection;
        bool mirrored;
    } cases[] = {
        {false, "H", true}, {false, "E", false}, {false, "", false}, {true, "H", false}, {true, "", true}};
    for (const auto& c : cases) {
        generalSettings().rightToLeft = c.programRtl;
        screenBuildState().langDirection = c.tableDirection;
        QWidget owner;
        // The mirrored position depends on the panel's width, so the size is set before building:
        // x becomes 400 - left - width, which is 220 for the name edit and 180 for the combo.
        owner.resize(400, 300);
        TInfoList list;
        Build_Record_Panel_Aligned(kKind, record("Mixer", 'T', 'T', "2"), &owner, true, false, list);
        const std::string why =
            std::string(c.programRtl ? "rtl program, " : "ltr program, ") + c.tableDirection;
        // The name edit lies at 100, 80 wide; the colour combo at 100, 120 wide.
        EXPECT_EQ(child<QLineEdit>(owner, "VAL_601X1")->x(), c.mirrored ? 400 - 100 - 80 : 100) << why;
        EXPECT_EQ(child<QComboBox>(owner, "SVAL_601X4")->x(), c.mirrored ? 400 - 100 - 120 : 100) << why;
        // A label's text sticks to the other side once mirrored.
        QWidget plain;
        // The plain panel is built under the same settings and serves as the baseline, so the test
        // needs only to see whether the label's side differs, not which side it starts on.
        TInfoList plainList;
        Build_Record_Panel(kKind, record("Mixer", 'T', 'T', "2"), &plain, true, false, plainList);
        const auto side = [](QWidget& w) {
            return child<QLabel>(w, "LB_601X1")->alignment() & (Qt::AlignLeft | Qt::AlignRight);
        };
        EXPECT_EQ(side(owner) != side(plain), c.mirrored) << why;
        EXPECT_EQ(list.size(), 4u) << why;
    }
    // These settings are reached through free functions and outlive the test's local widgets, so
    // they are put back to left to right and no table direction.
    generalSettings().rightToLeft = false;
    screenBuildState().langDirection.clear();
}

// The entry controls that open something: a file-name edit, a colour panel, a code lookup, a
// sub-table panel; and edits with edit masks.
class EntryControls : public RecordPanel {
protected:
    // Kind number of the second set of fields, kept apart from 601 because the base fixture's rows
    // are present in the same database.
    static constexpr int kTools = 602;
    static constexpr int kSubTable = 4400;

    // Runs the base setup first, then writes the settings, the lookup table and the field rows,
    // and shows the form last. The translation file has to exist and be named in the definition
    // before the settings are loaded.
    void SetUp() override {
        RecordPanel::SetUp();
        // The pick list starts up with the translation file of the ini.
        const QString tran = writeFile("ENG.txt", "");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        exec("create table LK_ITEMS (CODE INTEGER PRIMARY KEY, NAME VARCHAR(40))");
        exec("insert into LK_ITEMS values (1, 'Gravel'), (3, 'Cement'), (7, 'Gamma'), (12, 'Twelve')");
        // The refresh rate of 5 is what the sub-table panel is expected to carry later on.
        Insert_Row("XQTBLDEF", {"TABLEID", "TABLETYPE", "TBL_REFRESH_RATE"}, {kSubTable, "SQL Table", 5});
        // Masks named by a number are lines of value table 6; a short one is written in the definition.
        Put_Value_Line(6, 3, "Phone", {{"MASK", "!000-0000000;1;_"}});
        Put_Value_Line(6, 4, "Day", {{"MASK", "!00/00/00;0;_"}});
        const QStringList cols = {
            "KINDID",       "FIELDID",      "FIELDNAME",     "FIELDDISPLAYLABEL",  "FIELDTYPEID",
            "XQDATA_FROM",  "XQDATA_SIZE",  "DATATOP",       "DATALEFT",           "DATAWIDTH",
            "SELECTTOP",    "SELECTLEFT",   "SELECTWIDTH",   "SELECTID",           "PICTURE",
            "LOOKUP_SQL_1", "LOOKUP_SQL_2", "LOOKUPBYFIELD", "LOOKUPRESULTBYFIELD"};
        // Fills in what the fields share, left 100 and width 150 with the name doubling as label.
        // The rest must hold nine values, from SELECTTOP to LOOKUPRESULTBYFIELD, to make up the
        // nineteen columns.
        const auto field = [&](int id, const char* name, int type, int from, int size, int top,
                               const QVariantList& rest) {
            QVariantList v = {kTools, id, name, name, type, from, size, top, 100, 150};
            v += rest;
            Insert_Row("XQKNFLDDEF", cols, v);
        };
        field(1, "FILE", 5, 1, 60, 10, {0, 0, 0, 0, "", "", "", "", ""});
        field(2, "SHADE", 30, 61, 9, 40, {0, 0, 0, 0, "", "", "", "", ""});
        // The first statement already has a where clause so that the second can go on with AND;
        // for code 3 the two give "where CODE > 0 AND CODE=3".
        field(3, "ITEM", 25, 70, 4, 70,
              {70, 260, 100, 0, "", "select CODE, NAME from LK_ITEMS where CODE > 0", " AND CODE=", "CODE",
               "NAME"});
        // PICTURE may be a line number or a mask: "3" and "4" lead to the lines stored above,
        // while ACCOUNT carries its mask directly.
        field(4, "PHONE", 4, 74, 12, 100, {0, 0, 0, 0, "3", "", "", "", ""});
        field(5, "DAY", 4, 86, 6, 130, {0, 0, 0, 0, "4", "", "", "", ""});
        field(6, "ACCOUNT", 4, 92, 7, 160, {0, 0, 0, 0, "!99-9999", "", "", "", ""});
        field(7, "LINES", 999, 99, 1, 190, {0, 0, 0, kSubTable, "", "", "", "", ""});

        form.resize(500, 260);
        form.show();
        form.activateWindow();
        // Focus changes and typed keys need an active window, and activation arrives
        // asynchronously, so setup waits for it and fails here if it does not come.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    void TearDown() override {
        // The list is released while the form and its controls still exist, since the form is a
        // member and is destroyed only after TearDown.
        Free_Info_List(list);
        RecordPanel::TearDown();
    }

    // File 1-60, shade 61-69, item 70-73, phone 74-85, day 86-91, account 92-98.
    static QString tools(const QString& file, const QString& shade, const QString& item,
                         const QString& phone = QString(), const QString& day = QString(),
                         const QString& account = QString()) {
        // The widths add up to 98 characters, so the sub-table field at 99 lies just past the end.
        // As in record(), a value that is too long is not cut and would shift the fields after it.
        return file.leftJustified(60) + shade.leftJustified(9) + item.leftJustified(4) +
               phone.leftJustified(12) + day.leftJustified(6) + account.leftJustified(7);
    }
    void build(const QString& data) { Build_Record_Panel(kTools, data, &form, false, true, list); }
    // The record after the controls are read back, without its blanks at the end.
    QString packed(const QString& data) {
        // Reads the controls first and packs into a copy, so the caller's string stays as it was.
        // With the blanks at the end gone the result can be shorter than 98 characters; callers
        // slice it with left or mid, which accept a short string.
        Take_Entry_Values(list);
        QString out = data;
        EXPECT_TRUE(Pack_Info_List_To_Data(out, list)) << sink->messages.join('\n').toStdString();
        while (out.endsWith(' '))
            out.chop(1);
        return out;
    }

    QWidget form;
    TInfoList list;
};

TEST_P(EntryControls, AFileNameEditTakesTheFileChosenOnADoubleClick) {
    const QString file = writeFile("yard.txt", "x");
    const QString data = tools("old.txt", "0", "");
    build(data);
    auto* edit = child<QLineEdit>(form, "VAL_602X1");
    int asked = 0;
    bool choose = false;
    // The handler plays the user: it receives the dialog that would otherwise wait for input, and
    // its return value is the dialog's answer. It captures choose by reference, so flipping that
    // flag changes the second double click without a new handler.
    appContext().modalHandler = [&](QDialog* d) {
        ++asked;
        auto* dialog = qobject_cast<QFileDialog*>(d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog || !choose)
            return int(QDialog::Rejected);
        dialog->selectFile(file);
        // QFileDialog makes accept protected while QDialog has it public, so the cast gives access
        // and the virtual call still runs the file dialog's version. That version may refuse the
        // file, so the result is read from the dialog and not assumed.
        static_cast<QDialog*>(dialog)->accept(); // checks the file as the dialog's own OK does
        return dialog->result();
    };
    // Cancelled: the edit keeps its name.
    QTest::mouseDClick(edit, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(edit->text(), "old.txt");
    choose = true;
    QTest::mouseDClick(edit, Qt::LeftButton);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(edit->text(), QFileInfo(file).absoluteFilePath());
    // The path has to fit the field's 60 characters for this comparison to hold.
    EXPECT_EQ(packed(data).left(60).trimmed(), QFileInfo(file).absoluteFilePath());
}

TEST_P(EntryControls, AColourPanelTakesTheColourConfirmedInTheDialog) {
    // The stored number keeps red in the lowest byte, then green, then blue. The chosen colour is
    // 0 + 128 * 256 + 255 * 65536 = 16744448, and 65280 is 255 * 256, pure green.
    const struct {
        const char* stored;
        QColor shown;
        bool confirm;
        const char* written;
    } cases[] = {
        {"255", QColor(255, 0, 0), true, "16744448"}, // chosen: red 0, green 128, blue 255
        {"65280", QColor(0, 255, 0), false, "65280"}, // cancelled: the colour stays
        {"red", QColor(0, 0, 0), false, "0"},         // not a number: 0
    };
    for (const auto& c : cases) {
        // The previous round's list and controls are removed first; otherwise the form would hold
        // several controls named VAL_602X2 and the lookup could return an old one.
        Free_Info_List(list);
        Free_Child_Ctrls(&form);
        const QString data = tools("", c.stored, "");
        build(data);
        auto* panel = child<QWidget>(form, "VAL_602X2");
        EXPECT_EQ(panel->palette().color(QPalette::Window), c.shown) << c.stored;
        appContext().modalHandler = [&](QDialog* d) {
            auto* dialog = qobject_cast<QColorDialog*>(d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog || !c.confirm)
                return int(QDialog::Rejected);
            dialog->setCurrentColor(QColor(0, 128, 255));
            return int(QDialog::Accepted);
        };
        QTest::mouseClick(panel, Qt::LeftButton);
        EXPECT_EQ(packed(data).mid(60, 9).trimmed(), c.written) << c.stored;
    }
}

TEST_P(EntryControls, ACodeLookupShowsTheDescriptionOfItsCodeAndPicksOnADoubleClick) {
    build(tools("", "0", "3"));
    auto* lookup = child<TSlctAdo>(form, "VAL_602X3");
    auto* description = child<QLabel>(form, "SVAL_602X3");
    EXPECT_EQ(description->text(), "Cement");
    // Left, top and width come from SELECTLEFT, SELECTTOP and SELECTWIDTH; the height is compared
    // with itself because the definition row does not set one.
    EXPECT_EQ(description->geometry(), QRect(260, 70, 100, description->height()));

    // A typed code is translated when the user leaves the edit.
    lookup->setFocus();
    // Selecting the text makes the typed 12 replace the 3 instead of being added to it, and Tab
    // then moves the focus away, which starts the translation.
    lookup->selectAll();
    QTest::keyClicks(lookup, "12");
    QTest::keyClick(lookup, Qt::Key_Tab);
    EXPECT_EQ(description->text(), "Twelve");

    // Drives the real pick list: typing "gam" has to find Gamma whatever the case and pass over
    // Gravel, and Return in the grid closes the dialog with the result handed back.
    appContext().modalHandler = [](QDialog* d) {
        auto* pick = qobject_cast<TFrmSelectFormADO*>(d);
        EXPECT_NE(pick, nullptr);
        if (!pick)
            return int(QDialog::Rejected);
        pick->show();
        pick->EdLocate->clear();
        QTest::keyClicks(pick->EdLocate, "gam");
        QTest::keyClick(pick->DbQrySelect, Qt::Key_Return);
        const int result = pick->result();
        pick->hide();
        return result;
    };
    QTest::mouseDClick(lookup, Qt::LeftButton);
    EXPECT_EQ(lookup->text(), "7");
    EXPECT_EQ(description->text(), "Gamma");
    // The record passed in still holds code 3, so a 7 in the packed text can only have come from
    // the edit.
    EXPECT_EQ(packed(tools("", "0", "3")).mid(69, 4).trimmed(), "7");
}

TEST_P(EntryControls, EditMasksShapeWhatIsTypedAndWhatIsStored) {
    build(tools("", "0", "", "", "311225"));
    // The record's text shows through the mask.
    EXPECT_EQ(child<QLineEdit>(form, "VAL_602X5")->displayText(), "31/12/25");
    // In the stored masks the part after the first semicolon decides about literals: 1 keeps the
    // dash in the record, 0 drops the slashes, so 010226 fits its six characters. ACCOUNT's mask
    // has no such part and its dash is stored as well.
    const struct {
        const char* edit;
        const char* typed;
        const char* shown;
        int from, size;
        const char* stored;
    } cases[] = {
        {"VAL_602X4", "0521234567", "052-1234567", 74, 12, "052-1234567"}, // literals saved
        {"VAL_602X5", "010226", "01/02/26", 86, 6, "010226"},              // literals not saved
        {"VAL_602X6", "123456", "12-3456", 92, 7, "12-3456"},              // the mask of value table 6
        {"VAL_602X4", "05a", "05_-_______", 74, 12, "05 -"},               // a letter is refused
    };
    for (const auto& c : cases) {
        auto* edit = child<QLineEdit>(form, c.edit);
        edit->setFocus();
        // The panel is built once for all cases and the phone edit is used twice, so the old text
        // is deleted and the cursor put at the first position before typing.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        edit->setCursorPosition(0);
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(edit->displayText(), c.shown) << c.typed;
        // Places not filled in are stored as blanks and not as underscores: 05 followed by a
        // refused letter gives "05 -" after trimming. The position counts from 1, hence the - 1
        // for mid.
        EXPECT_EQ(packed(tools("", "0", "")).mid(c.from - 1, c.size).trimmed(), c.stored) << c.typed;
    }
}

// This control is found under the fixed name Pn_Tbl, not under a name built from kind and field.
// Its Information ties it back to both, and the counter is expected to start at 0 beside a rate of
// 5.
TEST_P(EntryControls, ASubTableFieldMakesItsPanelWithTheSubTablesRefreshRate) {
    build(tools("", "0", ""));
    auto* panel = child<TPn_Tbl>(form, "Pn_Tbl");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Information.Tableid, kSubTable);
    EXPECT_EQ(panel->Information.Refresh_Rate, 5);
    EXPECT_EQ(panel->Information.Refresh_Counter, 0);
    EXPECT_EQ(panel->Information.KindId, kTools);
    EXPECT_EQ(panel->Information.FieldId, 7);
    EXPECT_EQ(panel->geometry().topLeft(), QPoint(100, 190));
    EXPECT_EQ(panel->focusPolicy(), Qt::StrongFocus);
}

// TEST_P only registers a test pattern; the suites run once they are instantiated, so a new
// fixture needs its own line here. The tests of RecordPanel are not repeated for EntryControls,
// although it derives from it.
SOVRANE_DB_TEST(RecordPanel);
SOVRANE_DB_TEST(EntryControls);

} // namespace record_panel_test
