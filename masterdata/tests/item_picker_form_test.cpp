// The item picker driven offscreen on a real database of each kind: the walk down the tree, the
// searches, the client's items, and what reaches the opener on OK and on Cancel.

#include "core/db/db_query.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "masterdata/forms/items/item_picker.h"
#include "masterdata/forms/registry/masterdata_forms.h"
#include "masterdata/tests/item_tree_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// Drives the real picker with mouse and key events and reads the outcome from its grids, its
// result and the messages caught by the sink. Tests of what the opener gets back go through pick,
// where a modal handler stands in for the user and the fields return from Open_Form. The others
// build the form directly, and there the unit, customer and site must be set before show.
class ItemPickerFormTest : public ItemTreeTest {
protected:
    // The base set-up comes first because the tree is built on what it prepares. 01 holds items
    // directly, while 02 holds a further group whose items lie one level deeper; ABle is the one
    // item stored with unit 0.
    void SetUp() override {
        ItemTreeTest::SetUp();
        installScreens();
        group("01", "", 3, "T", 0, 0, 0, 1);
        group("02", "", 3, "F", 0, 0, 0, 1);
        group("02001", "02", 2, "T", 0, 0, 0, 1);
        item("01001", "01", "abc mix");
        item("01002", "01", "Xab pump");
        item("01003", "01", "ABle", 0);
        item("0200101", "02001", "grey");
        Register_Masterdata_Forms();
    }
    // Looks for the text in the first two columns and takes the first row that matches. A missing
    // row is recorded as a failure but does not stop the test, so later steps still run.
    static void doubleClickRow(QTableView* grid, const QString& code) {
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 0).data().toString().trimmed() == code ||
                grid->model()->index(r, 1).data().toString().trimmed() == code) {
                // visualRect gives viewport coordinates, which is why the events go to the
                // viewport and not to the grid itself.
                const QRect cell = grid->visualRect(grid->model()->index(r, 0));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
                return;
            }
        ADD_FAILURE() << "no row " << code.toStdString();
    }
    // Opens the picker through the registry as openers do; `drive` works it while it is shown.
    OpenedForm pick(const FormFields& presets, std::function<void(TFRM_SELECT_ITEM*)> drive) {
        // The handler holds its own copy of drive, since it is stored in the application context
        // and not tied to this call; the next pick replaces it.
        appContext().modalHandler = [drive](QDialog* d) {
            auto* picker = dynamic_cast<TFRM_SELECT_ITEM*>(d);
            EXPECT_NE(picker, nullptr);
            // Without this return the null picker would be used below; Rejected lets Open_Form
            // finish normally after the failure is recorded.
            if (!picker)
                return int(QDialog::Rejected);
            picker->show();
            drive(picker);
            // Holds what the clicks in drive led to. A dialog that was never accepted reports 0,
            // which is QDialog::Rejected.
            const int result = picker->result();
            picker->hide();
            return result;
        };
        return Open_Form("TFRM_SELECT_ITEM", presets, true);
    }
};
SOVRANE_DB_TEST(ItemPickerFormTest);

TEST_P(ItemPickerFormTest, OkReturnsTheChosenItemAndItsGroupAndCancelKeepsThePreset) {
    const OpenedForm chosen = pick({{"ITEM_CODE", "0"}, {"GROUP_CODE", ""}, {"Unit_Code", 2}}, [&](auto* p) {
        EXPECT_EQ(gridTexts(p->Grd_Groups), QStringList({"01", "02"}));
        doubleClickRow(p->Grd_Groups, "02");
        // Inside 02 the grid shows local codes, so group 02001 is found as 001.
        doubleClickRow(p->Grd_Groups, "001");
        // In a lambda this leaves only the lambda, so a failure skips the item click and the
        // checks after pick still run.
        ASSERT_TRUE(p->itemsShowing());
        // A double click on an item is enough to accept the dialog; OK is not pressed here.
        doubleClickRow(p->Grd_Items, "0200101");
    });
    EXPECT_EQ(chosen.result, QDialog::Accepted);
    EXPECT_EQ(chosen.fields.value("ITEM_CODE").toString(), "0200101");
    EXPECT_EQ(chosen.fields.value("GROUP_CODE").toString(), "02001");

    // Goes down into 01 before cancelling, so the preset item code 0 has to survive a walk through
    // the tree.
    const OpenedForm cancelled = pick({{"ITEM_CODE", "0"}, {"Unit_Code", 2}}, [&](auto* p) {
        doubleClickRow(p->Grd_Groups, "01");
        QTest::mouseClick(p->Btn_Cancel, Qt::LeftButton);
    });
    EXPECT_EQ(cancelled.result, QDialog::Rejected);
    EXPECT_EQ(cancelled.fields.value("ITEM_CODE").toString(), "0");
}

TEST_P(ItemPickerFormTest, TheWalkStopsAtItsEndsWithItsMessages) {
    TFRM_SELECT_ITEM p;
    p.Unit_Code = 2;
    p.show();
    // At the top level a group is current and no item, so OK is refused and the picker stays open.
    QTest::mouseClick(p.Btn_Ok, Qt::LeftButton);
    QTest::mouseClick(p.Btn_Zoom_Out, Qt::LeftButton);
    EXPECT_EQ(sink->messages, QStringList({"Choose only Items", "You have reached the upper level"}));
    EXPECT_TRUE(p.isVisible());
    EXPECT_NE(p.result(), QDialog::Accepted);

    // Emptied so that the next check sees just the messages of the steps after it.
    sink->messages.clear();
    doubleClickRow(p.Grd_Groups, "01");
    // Only items with a unit: ABle has none.
    EXPECT_EQ(gridTexts(p.Grd_Items), QStringList({"01001", "01002"}));
    QTest::mouseClick(p.Btn_Zoom_In, Qt::LeftButton);
    EXPECT_EQ(sink->messages, QStringList({"can not zoom in item"}));
    // By Name while the items show orders them by description.
    QTest::mouseClick(p.Btn_By_Name, Qt::LeftButton);
    // Column 1 holds the description. The order ignores case: by character code the capital X
    // would come before the small a.
    EXPECT_EQ(gridTexts(p.Grd_Items, 1), QStringList({"abc mix", "Xab pump"}));
    // From the items, zooming out leads back to the group list and gives no message about the
    // upper level.
    QTest::mouseClick(p.Btn_Zoom_Out, Qt::LeftButton);
    EXPECT_FALSE(p.itemsShowing());

    // Down into 02 and back: the group left is current again.
    p.Grd_Groups->setCurrentIndex(p.Grd_Groups->model()->index(1, 0));
    QTest::mouseClick(p.Btn_Zoom_In, Qt::LeftButton);
    EXPECT_EQ(gridTexts(p.Grd_Groups), QStringList({"001"}));
    QTest::mouseClick(p.Btn_Zoom_Out, Qt::LeftButton);
    EXPECT_EQ(gridTexts(p.Grd_Groups), QStringList({"01", "02"}));
    // 02 is the second row, so a list that merely reopened on its first row would give 01 here.
    EXPECT_EQ(p.Qry_Local_Item->FieldByName("GROUP_CODE").AsString(), "02");
}

TEST_P(ItemPickerFormTest, ALeftSearchListsItsMatchesAndTheTreeButtonsStayOff) {
    TFRM_SELECT_ITEM p;
    // Unit 0 sets no unit filter, so ABle can be found here although it has no unit.
    p.Unit_Code = 0;
    p.show();
    const struct {
        const char* text;
        QStringList found;
    } cases[] = {
        {"*ab", {"01001", "01002", "01003"}},
        {"ab", {"01001", "01003"}},
        {"*", {"01001", "01002", "01003", "0200101"}},
        {"x'", {}},
    };
    // A leading star finds the text anywhere, so *ab also brings Xab pump; without it the text
    // must stand at the start. In x' the quote is part of the text searched for, so not even Xab
    // pump matches.
    for (const auto& c : cases) {
        p.Edt_Search->setFocus();
        // keyClicks adds to what the field already holds, so the previous case's text must go
        // first.
        p.Edt_Search->clear();
        QTest::keyClicks(p.Edt_Search, QString::fromLatin1(c.text));
        QTest::keyClick(p.Edt_Search, Qt::Key_Return);
        QStringList found = gridTexts(p.Grd_Items);
        // The order of the matches is not under test, so both sides are compared sorted.
        found.sort();
        EXPECT_EQ(found, c.found) << c.text;
        EXPECT_FALSE(p.Btn_Zoom_In->isEnabled());
        EXPECT_FALSE(p.Btn_Zoom_Out->isEnabled());
    }
    // Covers all the cases together: a search that finds nothing shows an empty list without a
    // message.
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
}

TEST_P(ItemPickerFormTest, ByClientWithoutACustomerSiteListsNothing) {
    TFRM_SELECT_ITEM p;
    p.cust_code = 7;
    p.site_code = 0;
    p.show();
    // isHidden tells whether the panel itself was hidden, whatever its parents show. A customer
    // without a site is not enough to bring it up.
    EXPECT_TRUE(p.Pnl_Customer->isHidden());
    QTest::mouseClick(p.Btn_By_Client, Qt::LeftButton);
    EXPECT_TRUE(p.itemsShowing());
    EXPECT_EQ(p.Grd_Items->model()->rowCount(), 0);
}
