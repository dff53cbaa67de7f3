// The item-group browser and its dialogs driven offscreen on a real database of each kind.

#include "core/db/db_query.h"
#include "core/runtime/message_sink.h"
#include "masterdata/forms/items/item_generate_form.h"
#include "masterdata/forms/items/item_groups_forms.h"
#include "masterdata/items/dm_items.h"
#include "masterdata/items/item_groups.h"
#include "masterdata/tests/item_tree_fixture.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/recording_sink.h"
#include "testsupport/value_lines.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

class ItemGroupsFormsTest : public ItemTreeTest {
protected:
    void SetUp() override {
        ItemTreeTest::SetUp();
        installScreens();
        // The tree of these tests: a root with codes of length 2 below it, the top groups 01 and
        // 012, group 01001 below 01, and one item in 01001. With the root that makes four rows in
        // the groups table, a count the deletion test relies on.
        Save_Groups_Root({"All items", 2, 0, 0, 0});
        group("01", "", 3, "F", 4);
        group("012", "", 3, "T", 4);
        group("01001", "01", 2, "T", 4);
        item("0100101", "01001", "Mix", 1, 4);
    }
    // The browser shown, with the update dialog open on the group.
    TFrm_Update_Group* updateGroup(TFRM_ITEM_GROUPS& browser, const QString& code) {
        browser.show();
        selectRow(browser.DBGrID1, code);
        QTest::mouseClick(browser.Btn_Update, Qt::LeftButton);
        return child<TFrm_Update_Group>(browser);
    }
    void table(int id, const QString& description) {
        // This adds only the definition of a table, the row by which the pickers find its
        // description. Lines of a table are separate rows in XQVALUES.
        Insert_Row("XQTBLDEF", {"TABLEID", "TABLETYPE", "TABLEDESCRIPTION"}, {id, "Tran Table", description});
    }
    template <class D> D* child(TFRM_ITEM_GROUPS& browser) {
        // The dialog is found as a child object of the browser, so it must be created with the
        // browser as its parent. A missing one is recorded as a failure but does not stop the
        // test; callers have to check the pointer before using it.
        D* d = browser.findChild<D*>();
        EXPECT_NE(d, nullptr);
        return d;
    }
};
SOVRANE_DB_TEST(ItemGroupsFormsTest);

TEST_P(ItemGroupsFormsTest, ANewGroupBelow01TakesItsComposedCodeWithinSixteenCharacters) {
    TFRM_ITEM_GROUPS browser;
    browser.show();
    EXPECT_EQ(gridTexts(browser.DBGrID1), QStringList({"01", "012"}));
    selectRow(browser.DBGrID1, "01");
    // Below 01 the grid lists local codes, so group 01001 appears as 001. LEN_count then holds 2,
    // the length of the code 01 that new codes are built on.
    QTest::mouseClick(browser.Btn_Zoom_In, Qt::LeftButton);
    EXPECT_EQ(gridTexts(browser.DBGrID1), QStringList({"001"}));
    EXPECT_EQ(browser.LEN_count, 2);

    QTest::mouseClick(browser.Btn_New_Group, Qt::LeftButton);
    auto* dialog = child<TFRM_NEW_GROUP>(browser);
    ASSERT_TRUE(dialog);
    // The browser rests while its child is open.
    QTest::mouseClick(browser.Btn_Zoom_Out, Qt::LeftButton);
    EXPECT_EQ(browser.LEN_count, 2);
    QTest::keyClicks(dialog->Medt_LOCAL_CODE, "7");
    // Return completes the entry and proposes a description from the father's description and the
    // code as typed, so it ends in 7 and not in the padded 007.
    QTest::keyClick(dialog->Medt_LOCAL_CODE, Qt::Key_Return);
    EXPECT_EQ(dialog->Edt_Description->text(), "Group 01 - 7");
    // The father's code takes 2 characters, the new local code 3, and 12 more would make 17. The
    // largest length that fits in 16 is 16 - 2 - 3 = 11, which is the number in the message.
    dialog->Edt_Next_Code_Len->setText("12");
    QTest::mouseClick(dialog->Btn_Ok, Qt::LeftButton);
    EXPECT_EQ(sink->messages, QStringList({"next code LEN is limited to 11 digits"}));
    // A refused length leaves the dialog open with its other entries, so only the length has to be
    // corrected before Ok is pressed again.
    EXPECT_TRUE(dialog->isVisible());
    dialog->Edt_Next_Code_Len->setText("11");
    QTest::mouseClick(dialog->Btn_Ok, Qt::LeftButton);
    EXPECT_TRUE(browser.Child_Enabled);
    EXPECT_EQ(gridTexts(browser.DBGrID1), QStringList({"001", "007"}));
    EXPECT_EQ(scalar("select NEXT_KEY_LEN from XQ_ITEM_GROUPS where GROUP_CODE = '01007'").toInt(), 11);
}

TEST_P(ItemGroupsFormsTest, AnUpdatedPropertiesTableReachesTheRowsBelowThatHeldTheOldOne) {
    // This item gets a properties table of its own before the change, beside a second item that
    // keeps the group's 4. The two show that the update follows the old value and not merely the
    // position in the tree.
    exec("update XQ_ITEMS set OBJECT_NO = 5 where ITEM_CODE = '0100101'");
    item("0100102", "01001", "Mix 2", 1, 4);
    TFRM_ITEM_GROUPS browser;
    TFrm_Update_Group* dialog = updateGroup(browser, "01");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->Edt_Properties_Table->text(), "4");
    dialog->Edt_Properties_Table->setText("7");
    QTest::mouseClick(dialog->Btn_Ok, Qt::LeftButton);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
    // The new table goes down more than one level: to group 01001 and to the item inside it, both
    // of which held 4. The item holding 5 keeps its own.
    EXPECT_EQ(scalar("select OBJECT_NO from XQ_ITEM_GROUPS where GROUP_CODE = '01001'").toInt(), 7);
    EXPECT_EQ(scalar("select OBJECT_NO from XQ_ITEMS where ITEM_CODE = '0100102'").toInt(), 7);
    EXPECT_EQ(scalar("select OBJECT_NO from XQ_ITEMS where ITEM_CODE = '0100101'").toInt(), 5);
    // 012 only shares the prefix of its code with 01: it is not below it and keeps its own.
    EXPECT_EQ(scalar("select OBJECT_NO from XQ_ITEM_GROUPS where GROUP_CODE = '012'").toInt(), 4);
}

TEST_P(ItemGroupsFormsTest, DeletingAGroupAsksFirstAndKeepsTheGroupBesideIt) {
    TFRM_ITEM_GROUPS browser;
    // The flag is set before the browser is shown. With it false, as in the second browser below,
    // the Delete button is hidden.
    browser.Called_from_main = true;
    browser.show();
    selectRow(browser.DBGrID1, "01");
    // The answer is queued before the click because the question is asked while the click is being
    // handled. Cancel must leave all four group rows in place.
    sink->willAnswer(MessageSink::Cancel);
    QTest::mouseClick(browser.Btn_Delete, Qt::LeftButton);
    EXPECT_EQ(count("select count(*) from XQ_ITEM_GROUPS"), 4);
    sink->willAnswer(MessageSink::Ok);
    QTest::mouseClick(browser.Btn_Delete, Qt::LeftButton);
    EXPECT_EQ(sink->questions.size(), 2);
    // Deleting 01 takes group 01001 and its item along, while 012 stays although its code begins
    // with the same characters.
    EXPECT_EQ(gridTexts(browser.DBGrID1), QStringList({"012"}));
    EXPECT_EQ(count("select count(*) from XQ_ITEMS"), 0);

    TFRM_ITEM_GROUPS fromMenu106;
    fromMenu106.Called_from_main = false;
    fromMenu106.show();
    EXPECT_TRUE(fromMenu106.Btn_Delete->isHidden());
}

TEST_P(ItemGroupsFormsTest, TheRootDialogRequiresItsFieldsAndSavesTheOneRoot) {
    TFRM_GROUPS_ROOT dialog;
    dialog.show();
    // The root saved in the set-up already exists, so the dialog opens on it with its description
    // filled in.
    EXPECT_FALSE(dialog.First_Line);
    EXPECT_EQ(dialog.Edt_Description->text(), "All items");
    dialog.Edt_To_Table->clear();
    QTest::mouseClick(dialog.Btn_Ok, Qt::LeftButton);
    EXPECT_EQ(sink->messages, QStringList({"Please Fill All Then Neccessary Fields\nTo Table"}));
    // The dialog stays open after a refusal and the sink keeps collecting, so the first message is
    // cleared to let the next comparison see only the new one.
    sink->messages.clear();
    dialog.Edt_To_Table->setText("9x");
    QTest::mouseClick(dialog.Btn_Ok, Qt::LeftButton);
    EXPECT_EQ(sink->messages, QStringList({"To Table is not a valid integer value"}));
    dialog.Edt_To_Table->setText("900");
    dialog.Edt_Description->setText("Catalogue");
    QTest::mouseClick(dialog.Btn_Ok, Qt::LeftButton);
    EXPECT_EQ(Read_Groups_Root()->description, "Catalogue");
    EXPECT_EQ(Read_Groups_Root()->toTable, 900);
    // An empty or blank code sorts below "!", while the codes of ordinary groups sort above it.
    // The count of 1 shows that saving replaced the existing root instead of adding a second one.
    EXPECT_EQ(count("select count(*) from XQ_ITEM_GROUPS where GROUP_CODE < '!'"), 1);
}

// On a new installation the groups have no root: the one defined with Root stands at once at the top
// of the fathers' list, as it does when the browser opens again.
TEST_P(ItemGroupsFormsTest, ARootDefinedInTheBrowserHeadsItsList) {
    // The set-up has saved a root, so it is removed first to start from groups without one.
    exec("delete from XQ_ITEM_GROUPS where GROUP_CODE < '!'");
    TFRM_ITEM_GROUPS browser;
    browser.show();
    EXPECT_EQ(browser.Lst_fathers->count(), 0);
    QTest::mouseClick(browser.Btn_Root, Qt::LeftButton);
    auto* dialog = browser.findChild<TFRM_GROUPS_ROOT*>();
    ASSERT_TRUE(dialog);
    dialog->Edt_Description->setText("Concrete");
    dialog->Edt_Next_Key_Len->setText("3");
    dialog->Edt_From_Table->setText("0");
    dialog->Edt_To_Table->setText("0");
    QTest::mouseClick(dialog->Btn_Ok, Qt::LeftButton);
    // Events still waiting after the dialog closes are run before the fathers' list is read.
    QApplication::processEvents();
    ASSERT_EQ(browser.Lst_fathers->count(), 1);
    EXPECT_EQ(browser.Lst_fathers->item(0)->text(), "Concrete");
}

TEST_P(ItemGroupsFormsTest, TheGroupDialogsShowEachCodeWithItsDescription) {
    // Group 01 with the codes it names described; tax group 5 does not exist.
    exec("update XQ_ITEM_GROUPS set OBJECT_TYPE = 2, GRP_TRNS_GRP_C = 3, GRP_TRNS_GRP_T = 5, "
         "NEXT_SELECT_FROM_TAB = 9906, OBJECT_NO = 9904 where GROUP_CODE = '01'");
    const struct {
        int table, line;
        const char* description;
    } lines[] = {{302, 1, "Standard tax"}, {321, 2, "Concrete"}, {311, 3, "Near"}, {311, 5, "Far"}};
    for (const auto& l : lines) {
        // A line with the same table and number may already be there, so it is removed before the
        // insert and the description shown is sure to be this test's.
        exec(QStringLiteral("delete from XQVALUES where TABLEID = %1 and LINEID = %2")
                 .arg(l.table)
                 .arg(l.line));
        Insert_Row("XQVALUES", {"TABLEID", "LINEID", "DESCRIPTION", "DATA"},
                   {l.table, l.line, QString::fromLatin1(l.description), QString()});
    }
    // Code 5 is left existing in table 311 but missing from table 302. A tax field that looked in
    // the transport groups' table would wrongly find "Far".
    exec("delete from XQVALUES where TABLEID = 302 and LINEID = 5");
    table(9904, "Mix properties");
    table(9906, "Local codes");

    TFRM_ITEM_GROUPS browser;
    TFrm_Update_Group* dialog = updateGroup(browser, "01");
    ASSERT_TRUE(dialog);
    const struct {
        TSlctAdo* edit;
        const char* code;
        const char* description;
    } shown[] = {
        {dialog->Edt_Tax_Group, "1", "Standard tax"},
        {dialog->Edt_Group_Type, "2", "Concrete"},
        {dialog->Edt_Trns_Grp_Customer, "3", "Near"},
        {dialog->Edt_Trns_Grp_Transporter, "5", "Far"},
        {dialog->Edt_Properties_Table, "9904", "Mix properties"},
        {dialog->Edt_Next_Select_From_Table, "9906", "Local codes"},
    };
    for (const auto& c : shown) {
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.code)) << c.edit->objectName().toStdString();
        // This must stop the test when the label is missing, because the next line reads through
        // the pointer.
        ASSERT_TRUE(c.edit->DLabel);
        EXPECT_EQ(c.edit->DLabel->text(), QString::fromLatin1(c.description))
            << c.edit->objectName().toStdString();
    }
    // Another code shows its own description; a transport group is not looked up among tax groups.
    dialog->Edt_Trns_Grp_Customer->setText("5");
    // The lookup is called directly after the text is set, and its result says whether the code
    // was found. The customer's field finds 5 here, and the tax field below must not.
    EXPECT_TRUE(dialog->Edt_Trns_Grp_Customer->Do_Tran(dialog->Edt_Trns_Grp_Customer));
    EXPECT_EQ(dialog->Edt_Trns_Grp_Customer->DLabel->text(), "Far");
    dialog->Edt_Tax_Group->setText("5");
    EXPECT_FALSE(dialog->Edt_Tax_Group->Do_Tran(dialog->Edt_Tax_Group));
    // Rejecting closes the dialog without saving the codes that were tried in it.
    dialog->reject();
}

TEST_P(ItemGroupsFormsTest, TheTablePickersKeepToTheRootsRange) {
    table(9904, "Below");
    table(9906, "Inside");
    // The range 9905 to 9909 is saved before the browser and the dialog are created. Table 9904 is
    // defined but lies just outside the range, so the refusal comes from the range and not from a
    // missing table.
    Save_Groups_Root({"All items", 2, 0, 9905, 9909});
    TFRM_ITEM_GROUPS browser;
    browser.show();
    QTest::mouseClick(browser.Btn_New_Group, Qt::LeftButton);
    auto* dialog = child<TFRM_NEW_GROUP>(browser);
    ASSERT_TRUE(dialog);
    const struct {
        const char* code;
        bool found;
    } cases[] = {{"9906", true}, {"9904", false}};
    for (TSlctAdo* picker : {dialog->Edt_Properties_Table, dialog->Edt_Next_Select_From_Table})
        for (const auto& c : cases) {
            picker->setText(QString::fromLatin1(c.code));
            EXPECT_EQ(picker->Do_Tran(picker), c.found)
                << picker->objectName().toStdString() << " " << c.code;
        }
    dialog->reject();
}

TEST_P(ItemGroupsFormsTest, ALocalCodePickedFromTheFathersTableNamesALineOfIt) {
    // Naming a table on group 01 changes how its children get their local codes: the new group
    // dialog shows the picker and hides the free field.
    exec("update XQ_ITEM_GROUPS set NEXT_SELECT_FROM_TAB = 950 where GROUP_CODE = '01'");
    exec("insert into XQVALUES (TABLEID, LINEID, DESCRIPTION, DATA) values (950, 3, 'Red', '')");
    const struct {
        const char* code;
        const char* made; // empty: refused
    } cases[] = {{"3", "01003"}, {"9", ""}};
    for (const auto& c : cases) {
        sink->messages.clear();
        // Each code gets its own browser and dialog, so nothing entered or disabled in the first
        // round reaches the second.
        TFRM_ITEM_GROUPS browser;
        browser.show();
        selectRow(browser.DBGrID1, "01");
        QTest::mouseClick(browser.Btn_Zoom_In, Qt::LeftButton);
        QTest::mouseClick(browser.Btn_New_Group, Qt::LeftButton);
        auto* dialog = child<TFRM_NEW_GROUP>(browser);
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(dialog->Sel_LOCAL_CODE->isHidden());
        EXPECT_TRUE(dialog->Medt_LOCAL_CODE->isHidden());
        // The picker takes at most as many characters as group 01 sets for the codes below it,
        // here 3.
        EXPECT_EQ(dialog->Sel_LOCAL_CODE->maxLength(), 3);
        dialog->Sel_LOCAL_CODE->setText(c.code);
        dialog->Sel_LOCAL_CODE->OnExit(dialog->Sel_LOCAL_CODE);
        if (*c.made)
            EXPECT_EQ(dialog->Edt_Description->text(), "Group 01 - Red");
        // Both rounds use the same description, and the query below counts by it. A group made in
        // the second round would raise the count from 1 to 2.
        dialog->Edt_Description->setText("Red group");
        dialog->Edt_Next_Code_Len->setText("2");
        QTest::mouseClick(dialog->Btn_Ok, Qt::LeftButton);
        // The dialog closes for the invalid code as well, unlike after a refused code length,
        // where it stays open.
        EXPECT_FALSE(dialog->isVisible()) << c.code;
        const int groups = count("select count(*) from XQ_ITEM_GROUPS where DESCRIPTION = 'Red group'");
        if (*c.made) {
            EXPECT_EQ(groups, 1) << c.code;
            EXPECT_EQ(count(QStringLiteral("select count(*) from XQ_ITEM_GROUPS where GROUP_CODE = '%1'")
                                .arg(QLatin1String(c.made))),
                      1);
        } else {
            EXPECT_EQ(groups, 1) << c.code; // only the first case's
            EXPECT_TRUE(sink->messages.contains("Local code is invalid"))
                << sink->messages.join("|").toStdString();
        }
    }
}

// The user reads what is wrong in the screen's words, the field taken named; the driver's text stays in
// the main log (a refusal is no error), without the statement and the values typed.
TEST_P(ItemGroupsFormsTest, NewGroupSaysWhatIsWrongWithoutShowingTheStatement) {
    {
        // The root's code may be stored as an empty text or as null, and both forms are removed so
        // that the test holds on each kind of database.
        exec("delete from XQ_ITEM_GROUPS where GROUP_CODE = '' or GROUP_CODE is null");
        TFRM_ITEM_GROUPS browser;
        browser.show();
        sink->messages.clear();
        QTest::mouseClick(browser.Btn_New_Group, Qt::LeftButton);
        EXPECT_EQ(sink->messages, QStringList{"The item groups have no root yet: define it first with Root"});
        // The message comes instead of the dialog, so without a root there is nothing to fill in
        // or close.
        EXPECT_EQ(browser.findChild<TFRM_NEW_GROUP*>(), nullptr);
    }
    Save_Groups_Root({"All items", 2, 0, 0, 0});
    TFRM_ITEM_GROUPS browser;
    browser.show();
    selectRow(browser.DBGrID1, "01");
    QTest::mouseClick(browser.Btn_Zoom_In, Qt::LeftButton);
    QTest::mouseClick(browser.Btn_New_Group, Qt::LeftButton);
    auto* dialog = child<TFRM_NEW_GROUP>(browser);
    ASSERT_TRUE(dialog);
    QTest::keyClicks(dialog->Medt_LOCAL_CODE, "1"); // 01001 is there
    QTest::keyClick(dialog->Medt_LOCAL_CODE, Qt::Key_Return);
    dialog->Edt_Next_Code_Len->setText("2");
    sink->messages.clear();
    QTest::mouseClick(dialog->Btn_Ok, Qt::LeftButton);
    // The size is asserted before the first message is read, as an empty list has no element to
    // read.
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_EQ(sink->messages[0], "The record already exists: its Group Code is taken");
    // The main log must name the table, which shows that the driver's text arrived there, but must
    // not contain the word "insert", which would mean that the statement came with it. Case is
    // ignored because the databases may spell names differently.
    const QString log = QString::fromUtf8(readBytes(path("main.log")));
    EXPECT_TRUE(log.contains("XQ_ITEM_GROUPS", Qt::CaseInsensitive)) << log.toStdString();
    EXPECT_FALSE(log.contains("insert", Qt::CaseInsensitive)) << log.toStdString();
    EXPECT_FALSE(
        QString::fromUtf8(readBytes(path("err.log"))).contains("XQ_ITEM_GROUPS", Qt::CaseInsensitive));
}

// Generate on a group with no table to generate from, or on no group, says so and closes, instead of
// closing without a word.
TEST_P(ItemGroupsFormsTest, GenerateWithNothingToGenerateFromSaysSo) {
    // The three codes stand for a group that names no table, no group chosen, and a code that does
    // not exist. All of them must lead to the same message.
    for (const char* code : {"01", "", "99"}) {
        SCOPED_TRACE(code);
        sink->messages.clear();
        TFRM_GENERATE_ITEMS dialog;
        // The code is set before the dialog is shown, because showing it starts the check.
        dialog.GROUP_CODE = code;
        dialog.show();
        // The wait lets the event loop run until the dialog has closed itself, so the test does
        // not depend on the closing being finished when show returns.
        QTRY_VERIFY(!dialog.isVisible());
        EXPECT_EQ(sink->messages, QStringList{"Nothing to generate: choose a group whose Next Select From "
                                              "Table names the table to generate from"});
    }
}
