// The items list and the new-item dialog driven offscreen on a real database of each kind.

#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/message_sink.h"
#include "core/types/format_settings.h"
#include "masterdata/forms/items/items_forms.h"
#include "masterdata/items/dm_items.h"
#include "masterdata/tests/item_tree_fixture.h"
#include "testsupport/recording_sink.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

// Drives the items list and the new-item dialog over one small group. SetUp gives group 01
// four-character item codes and three items that differ in what matters here: one with a unit, one
// without, and one with satellite rows. The tests preset GROUP_CODE and, for the dialog, LEN_count
// before show, then type and click like a user. Results are read from the grid, from Item_created,
// from the sink's messages and from the tables.
class ItemsFormsTest : public ItemTreeTest {
protected:
    void SetUp() override {
        ItemTreeTest::SetUp();
        installScreens();
        // The 4 is the length of the next key: a typed 7 is padded to 0007 and follows the group
        // code, giving 010007.
        group("01", "", 4, "T");
        item("010001", "01", "Mix C30");
        // Unit 0 stands for an item without a unit, which the list of all items leaves out.
        item("010002", "01", "Service", 0);
        item("010003", "01", "Pump");
        // Gives 010003 an assemble, an include and a replace row, so that deleting it shows which
        // of them go along.
        satellites("010003", "010001");
    }
};
SOVRANE_DB_TEST(ItemsFormsTest);

TEST_P(ItemsFormsTest, ViewAllListsOnlyItemsWithAUnitAndOffersNoNew) {
    // An empty group means all items: 010002 is missing because it has no unit, and New is not
    // offered as there is no group to add to. With group 01 the unit plays no part.
    const struct {
        const char* group;
        QStringList listed;
        bool canAdd;
    } cases[] = {
        {"", {"010001", "010003"}, false},
        {"01", {"010001", "010002", "010003"}, true},
    };
    for (const auto& c : cases) {
        TFRM_ITEMS list;
        list.GROUP_CODE = QString::fromLatin1(c.group);
        list.called_from_main = false;
        list.show();
        EXPECT_EQ(gridTexts(list.Grd_Items), c.listed) << c.group;
        QStringList titles;
        for (int col = 0; col < list.Grd_Items->model()->columnCount(); ++col)
            titles << list.Grd_Items->model()->headerData(col, Qt::Horizontal).toString();
        EXPECT_EQ(titles, QStringList({"Item Code", "Description", "Short Description"})) << c.group;
        // isHidden tells whether the button itself was hidden, whatever the state of the widgets
        // around it.
        EXPECT_EQ(!list.Btn_New->isHidden(), c.canAdd) << c.group;
        EXPECT_TRUE(list.Btn_Delete->isHidden());
    }
}

TEST_P(ItemsFormsTest, ASoldItemIsNotDeletedAndAnUnsoldOneKeepsItsReplacements) {
    // A single shipping row naming the item is enough for it to count as sold.
    exec("insert into XQ_SHIP_DOCK (SHD_PLANT, SHD_NUMBER, SHD_ITEM) values (1, 9, '010001')");
    TFRM_ITEMS list;
    list.GROUP_CODE = "01";
    list.called_from_main = true;
    list.show();
    selectRow(list.Grd_Items, "010001");
    QTest::mouseClick(list.Btn_Delete, Qt::LeftButton);
    EXPECT_EQ(sink->messages, QStringList({"Item was sold, Deletion not allowed"}));
    // The sale is checked before the confirmation, so the user is not asked about a deletion that
    // cannot happen.
    EXPECT_TRUE(sink->questions.isEmpty());

    selectRow(list.Grd_Items, "010003");
    // Cancel first, then Ok, on the same current row: after the cancelled try all three items are
    // still there and the selection need not be made again.
    sink->willAnswer(MessageSink::Cancel);
    QTest::mouseClick(list.Btn_Delete, Qt::LeftButton);
    EXPECT_EQ(count("select count(*) from XQ_ITEMS"), 3);
    sink->willAnswer(MessageSink::Ok);
    QTest::mouseClick(list.Btn_Delete, Qt::LeftButton);
    EXPECT_EQ(gridTexts(list.Grd_Items), QStringList({"010001", "010002"}));
    // The replacement row outlives its item while the include row is deleted with it.
    EXPECT_EQ(count("select count(*) from XQ_ITEMS_REPLACE where ITMR_MAIN_ITEM_CODE = '010003'"), 1);
    EXPECT_EQ(count("select count(*) from XQ_ITEMS_INCLUDE where ITMI_MAIN_ITEM_CODE = '010003'"), 0);
}

TEST_P(ItemsFormsTest, ARefusedOkLeavesNothingAndTheNextOkMakesANewItem) {
    TFRM_NEW_ITEM dialog;
    dialog.GROUP_CODE = "01";
    // LEN_count is the length of the code so far, two characters for group 01.
    dialog.LEN_count = 2;
    dialog.show();
    EXPECT_TRUE(dialog.Lst_Codes->isHidden());
    // The box takes no more than the group's next key length, so a typed code can be shorter than
    // 4 and be padded, but not longer.
    EXPECT_EQ(dialog.Edt_Code->maxLength(), 4);
    QTest::keyClicks(dialog.Edt_Code, "1");
    dialog.Edt_Description->clear();
    QTest::mouseClick(dialog.Btn_Ok, Qt::LeftButton);
    EXPECT_EQ(sink->messages, QStringList({"Please fill all the necessary fields"}));
    // After a missing field the dialog stays open, so the entries can be completed and Ok clicked
    // again.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(count("select count(*) from XQ_ITEMS"), 3);

    // Code 1 of this group is 010001, which exists: it is refused and stays as it was.
    dialog.Edt_Description->setText("Other");
    dialog.Cmb_Unit->setCurrentIndex(0);
    QTest::mouseClick(dialog.Btn_Ok, Qt::LeftButton);
    // An empty Item_created tells the caller that no item was made.
    EXPECT_EQ(dialog.Item_created, "");
    EXPECT_EQ(scalar("select DESCRIPTION from XQ_ITEMS where ITEM_CODE = '010001'").toString(), "Mix C30");

    TFRM_NEW_ITEM second;
    second.GROUP_CODE = "01";
    second.LEN_count = 2;
    second.show();
    QTest::keyClicks(second.Edt_Code, "7");
    // Return ends the entry of the code and brings up the proposal: the group's description, a
    // dash and the code as typed, not as padded.
    QTest::keyClick(second.Edt_Code, Qt::Key_Return);
    EXPECT_EQ(second.Edt_Description->text(), "Group 01 - 7");
    second.Cmb_Unit->setCurrentIndex(0);
    QTest::mouseClick(second.Btn_Ok, Qt::LeftButton);
    EXPECT_EQ(second.Item_created, "010007");
    EXPECT_EQ(scalar("select DESCRIPTION from XQ_ITEMS where ITEM_CODE = '010007'").toString(),
              "Group 01 - 7");
}

// The description the code proposes is the user's to replace: clicking into it and typing replaces it,
// and a description the user typed is not overwritten when the code is left again.
TEST_P(ItemsFormsTest, TypingADescriptionReplacesTheProposedOne) {
    const struct {
        const char* what;
        bool typedFirst; // the description typed before the code
        QString stored;
    } cases[] = {
        {"typed over the proposal", false, "Pump 36m"},
        {"typed before the code", true, "Pump 36m"},
    };
    // Codes 1 to 3 are taken by SetUp and both cases share one database, so they use 5 and 6.
    int code = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFRM_NEW_ITEM dialog;
        dialog.GROUP_CODE = "01";
        dialog.LEN_count = 2;
        dialog.show();
        // Active, as the user's window is: a click gives the focus before the press is handled.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // Two orders are covered: with the description typed first, leaving the code must not put
        // the proposal over it.
        if (c.typedFirst) {
            QTest::mouseClick(dialog.Edt_Description, Qt::LeftButton);
            QTest::keyClicks(dialog.Edt_Description, "Pump 36m");
        }
        QTest::mouseClick(dialog.Edt_Code, Qt::LeftButton);
        QTest::keyClicks(dialog.Edt_Code, QString::number(code));
        QTest::keyClick(dialog.Edt_Code, Qt::Key_Return);
        if (!c.typedFirst) {
            EXPECT_EQ(dialog.Edt_Description->text(), "Group 01 - " + QString::number(code));
            // A real click is needed here, because it is the click into the box that lets the
            // typed text replace the proposal; setText would replace it in any case and prove
            // nothing.
            QTest::mouseClick(dialog.Edt_Description, Qt::LeftButton);
            QTest::keyClicks(dialog.Edt_Description, "Pump 36m");
        }
        // Leaving the code a second time could bring the proposal back, for instance "Group 01 -
        // 5" over "Pump 36m"; the stored description shows that it did not.
        QTest::mouseClick(dialog.Edt_Code, Qt::LeftButton); // the code is left once more
        QTest::mouseClick(dialog.Edt_Description, Qt::LeftButton);
        dialog.Cmb_Unit->setCurrentIndex(0);
        QTest::mouseClick(dialog.Btn_Ok, Qt::LeftButton);
        // Spells out the padding for a one-digit code: 5 gives 010005.
        const QString item = QString("01000%1").arg(code);
        EXPECT_EQ(dialog.Item_created, item);
        EXPECT_EQ(scalar("select DESCRIPTION from XQ_ITEMS where ITEM_CODE = '" + item + "'").toString(),
                  c.stored);
        ++code;
    }
}

TEST_P(ItemsFormsTest, ACodePastSixteenCharactersIsRefusedWithTheRoomLeft) {
    TFRM_NEW_ITEM dialog;
    dialog.GROUP_CODE = "01";
    // A full code holds at most 16 characters. With 13 used and a next key of 4 it would have 17,
    // so the message names 16 - 13 = 3. The length comes from this field, as GROUP_CODE itself is
    // still two characters long.
    dialog.LEN_count = 13;
    dialog.show();
    QTest::keyClicks(dialog.Edt_Code, "7");
    dialog.Edt_Description->setText("Mix");
    dialog.Cmb_Unit->setCurrentIndex(0);
    QTest::mouseClick(dialog.Btn_Ok, Qt::LeftButton);
    EXPECT_EQ(sink->messages, QStringList({"next code LEN is limited to 3 digits"}));
    // Unlike the refusal for a missing field, this one closes the dialog, since no other entry
    // could make the code fit.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(count("select count(*) from XQ_ITEMS"), 3);
}

TEST_P(ItemsFormsTest, APickedLineWithoutALocalCodeGivesItsNumber) {
    // The empty DATA leaves the line without a LOCAL_CODE, which is the case under test.
    exec("insert into XQVALUES (TABLEID, LINEID, DESCRIPTION, DATA) values (950, 5, 'Grey', '')");
    exec("update XQ_ITEM_GROUPS set NEXT_SELECT_FROM_TAB = 950 where GROUP_CODE = '01'");
    TFRM_NEW_ITEM dialog;
    dialog.GROUP_CODE = "01";
    // The caller passes the value table along; with it the dialog offers the list of lines, which
    // stays hidden for a group without a table.
    dialog.Item_Table = 950;
    dialog.LEN_count = 2;
    dialog.show();
    ASSERT_FALSE(dialog.Lst_Codes->isHidden());
    ASSERT_EQ(dialog.Lst_Codes->count(), 1);
    dialog.Lst_Codes->setCurrentRow(0);
    // An item view takes its mouse events on the viewport, so the click goes there, at the middle
    // of the line's rectangle.
    QTest::mouseClick(dialog.Lst_Codes->viewport(), Qt::LeftButton, {},
                      dialog.Lst_Codes->visualItemRect(dialog.Lst_Codes->item(0)).center());
    // The proposal uses the line's text, while the item code is built from its number: 5 becomes
    // 0005 and then 010005.
    EXPECT_EQ(dialog.Edt_Description->text(), "Group 01 - Grey");
    dialog.Cmb_Unit->setCurrentIndex(0);
    QTest::mouseClick(dialog.Btn_Ok, Qt::LeftButton);
    // The line has no LOCAL_CODE field: its number stands in.
    EXPECT_EQ(dialog.Item_created, "010005");
}

TEST_P(ItemsFormsTest, TheItemFormsShowTheDateAndTime) {
    TFRM_ITEMS list;
    list.GROUP_CODE = "01";
    TFRM_NEW_ITEM created;
    created.GROUP_CODE = "01";
    // Both forms are handled as plain widgets and their panels found by object name, so those
    // names have to stay the same on the two screens.
    for (QWidget* form : std::initializer_list<QWidget*>{&list, &created}) {
        form->show();
        auto* bar = form->findChild<QStatusBar*>("StatusBar1");
        // A missing bar or label stops the test here, before the pointer is used.
        ASSERT_NE(bar, nullptr) << form->objectName().toStdString();
        const auto* date = bar->findChild<QLabel*>("Panel2");
        const auto* time = bar->findChild<QLabel*>("Panel3");
        ASSERT_TRUE(date && time) << form->objectName().toStdString();
        EXPECT_EQ(date->text(), Format_Short_Date(appContext().clock().now().date()));
        // Only the form HH:MM is checked, as the minute may change between showing the form and
        // reading the label.
        EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d$").match(time->text()).hasMatch())
            << time->text().toStdString();
        form->hide();
    }
}
