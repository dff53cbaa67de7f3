// Packed-record entry panels driven offscreen: which entries a panel gets, the controls' names, tab
// numbers and values, a coded field's code and description following each other, and the values
// read back and packed into the record.

#include "screens/forms/record_panel.h"
#include "screens/record_panel.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

namespace {

constexpr int kKind = 601;
constexpr int kColours = 77; // value table of the coded field

class RecordPanel : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Insert_Row("XQKIND",
                   {"KINDID", "CODETOP", "CODELEFT", "CODEWIDTH", "CODEHEIGHT", "CODELABELTOP",
                    "CODELABELLEFT", "DESCRIPTIONTOP", "DESCRIPTIONLEFT", "DESCRIPTIONWIDTH"},
                   {kKind, 8, 100, 60, 20, 8, 10, 40, 100, 200});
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
        Insert_Row("XQKNFLDDEF", cols,
                   {kKind, 5, "SHOWN", "Shown", 1, 16, 4, 3, 130, 100, 80, 0, 0, 0, 0, "", ""});
        Insert_Row("XQVALUES", {"TABLEID", "LINEID", "DESCRIPTION", "DATA"}, {kColours, 1, "Red", ""});
        Insert_Row("XQVALUES", {"TABLEID", "LINEID", "DESCRIPTION", "DATA"}, {kColours, 2, "Grey", ""});
    }

    template <class W> static W* child(QWidget& owner, const QString& name) {
        W* w = owner.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    // Name 1-10, active 11, mode 12, colour 13-15, shown 16-19.
    static QString record(const QString& name, char active, char mode, const QString& colour,
                          const QString& shown = QString()) {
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
    EXPECT_EQ(name->property("TabNumber").toInt(), 2);
    EXPECT_NE(child<QLabel>(owner, "LB_601X1"), nullptr);
    // Check boxes and choices carry their caption themselves.
    EXPECT_EQ(owner.findChild<QLabel*>("LB_601X2"), nullptr);
    EXPECT_TRUE(child<QCheckBox>(owner, "VAL_601X2")->isChecked());
    auto* mode = child<QGroupBox>(owner, "VAL_601X3");
    EXPECT_TRUE(mode->findChild<QRadioButton*>("Item1")->isChecked());
    EXPECT_EQ(mode->findChild<QRadioButton*>("Item1")->text(), "Auto");

    auto* code = child<QLineEdit>(owner, "VAL_601X4");
    auto* combo = child<QComboBox>(owner, "SVAL_601X4");
    EXPECT_EQ(combo->currentText(), "Grey");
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

TEST_P(RecordPanel, CodeAndDescriptionFollowEachOther) {
    QWidget owner;
    TInfoList list;
    Build_Record_Panel(kKind, record("A", 'F', 'F', "1"), &owner, true, false, list);
    auto* code = child<QLineEdit>(owner, "VAL_601X4");
    auto* combo = child<QComboBox>(owner, "SVAL_601X4");
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    EXPECT_EQ(code->text(), "2");

    code->setText("1");
    emit code->editingFinished();
    EXPECT_EQ(combo->currentText(), "Red");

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

TEST_P(RecordPanel, TheControlsAreReadBackAndPackedIntoTheRecord) {
    QWidget owner;
    TInfoList list;
    Build_Record_Panel(kKind, record("Mixer", 'T', 'T', "2", "55"), &owner, true, false, list);
    child<QLineEdit>(owner, "VAL_601X1")->setText("Pump");
    child<QCheckBox>(owner, "VAL_601X2")->setChecked(false);
    child<QGroupBox>(owner, "VAL_601X3")->findChild<QRadioButton*>("Item0")->setChecked(true);
    child<QLineEdit>(owner, "VAL_601X4")->setText("1");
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
    Build_Tran_Code_Entries(kKind, &line, 12, entries, "Twelve");
    EXPECT_EQ(child<QLineEdit>(line, "CVAL_601X0")->text(), "12");
    EXPECT_EQ(child<QLineEdit>(line, "DVAL_601X0")->text(), "Twelve");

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

} // namespace

SOVRANE_DB_TEST(RecordPanel);
