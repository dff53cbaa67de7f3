// The raw material screen driven offscreen: the code made of group and Id, the ten checks in their
// order with the texts the user sees, the right that guards changes and deletes but not additions,
// the item that must have a unit, and the washing tick kept while hidden.

#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "customers/tests/form_stand_ins.h"
#include "production/forms/materials/raw_material_form.h"
#include "production/recipes/raw_material.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/tests/screen_fixture.h"
#include "testsupport/value_lines.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <cstring>
#include <functional>

namespace raw_material_form_test {

// Works the raw material screen through its widgets and checks the messages, the panel and the
// rows in XQ_RAW_MAT. Most tests follow one path: open() selects group 3, fill() enters New with
// valid values, the test changes a field, and add() clicks the record button. That button adds in
// New and updates otherwise, so the form's mode decides what the same click does. The login in the
// application context decides whether stored rows may be changed, and it can be switched while the
// form is open.
class RawMaterialForm : public ScreenEngine, public FormStandIns {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        // The two items differ in their unit: PLAST-1 has unit 4 and can be used, while SERVICE
        // has unit 0, which counts as no unit.
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_UNIT_CODE"}, {"PLAST-1", "Plasticiser", 4});
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION", "ITM_UNIT_CODE"}, {"SERVICE", "Pump hire", 0});
        loggedIn(true);
    }
    static void loggedIn(bool mayModify) {
        appContext().login.userId = 7;
        // Without the right the list still holds another entry, so the tests show that this one
        // right is needed and not just any.
        appContext().login.rights =
            mayModify ? QStringList{"MODIFY_RAW_MATERIAL"} : QStringList{"SOMETHING_ELSE"};
    }
    // The screen on the raw materials of group 3.
    std::unique_ptr<TFrm_Raw_Material> open() {
        auto f = std::make_unique<TFrm_Raw_Material>();
        // The unique_ptr frees the form, so Qt must not delete it on close as well.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->show();
        // A plain expectation, because the stopping assertions of googletest need a function that
        // returns void. The group is chosen before its page is brought up, so the page opens on
        // group 3.
        EXPECT_TRUE(f->Qry_Groups->Locate("LINEID", {3}));
        f->PageControl1->setCurrentWidget(f->Ts_Raw_Material);
        return f;
    }
    // A valid new raw material in the panel.
    static void fill(TFrm_Raw_Material& f, const QString& id) {
        // New comes first, so fill() also works while a stored row is shown and never overwrites
        // that row.
        f.Btn_NewClick();
        f.Edt_Id->setText(id);
        f.Edt_Description->setText("Retarder");
        f.Select_Entry_Unit->setText("1");
        f.Select_Stock_Unit->setText("1");
        f.Select_Usage_Unit->setText("2");
        f.Select_Mix_Unit->setText("2");
        // The factors are whole numbers because the checks refuse anything else. With all values
        // valid, a case can break exactly one. The relative group and its factor are left as New
        // sets them.
        f.Edt_Entry_Factor_M->setText("1");
        f.Edt_Entry_Factor_D->setText("1");
        f.Edt_Usage_Factor_M->setText("1");
        f.Edt_Usage_Factor_D->setText("1000");
        f.Edt_Max_Entry->setText("40");
    }
    // Sends a real mouse click, which a disabled button ignores. Tests that must reach the handler
    // in spite of that call Btn_AddClick directly.
    static void add(TFrm_Raw_Material& f) { QTest::mouseClick(f.Btn_Add, Qt::LeftButton); }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // Reads through the view's model, so row and column count as in the grid, and an index outside
    // it gives an empty text.
    QString gridText(TFrm_Raw_Material& f, int row, int column) {
        return f.Grd_Raw_Mat->model()->index(row, column).data().toString();
    }
};
SOVRANE_DB_TEST(RawMaterialForm);

TEST_P(RawMaterialForm, TheCodeIsGroupTimesTenThousandPlusId) {
    auto f = open();
    EXPECT_TRUE(f->New_Mode) << "an empty group starts New";
    EXPECT_EQ(f->Lbl_Group->text(), "Water");
    fill(*f, "15");
    add(*f);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    // Group 3 times 10000 plus Id 15 gives 30015.
    EXPECT_EQ(count("select RM_GROUP from XQ_RAW_MAT where RM_CODE = 30015"), 3);
    EXPECT_FALSE(f->New_Mode);
    EXPECT_FALSE(f->Edt_Id->isEnabled());
    EXPECT_EQ(f->Btn_Add->text(), "Update");
    EXPECT_EQ(f->Btn_Delete->text(), "Delete");
    // Columns are looked up by field name, so the test does not depend on their order in the
    // query.
    const int idColumn = f->Qry_Raw_Mat->fieldIndex("RM_ID");
    const int codeColumn = f->Qry_Raw_Mat->fieldIndex("RM_CODE");
    EXPECT_EQ(gridText(*f, 0, idColumn), "15");
    EXPECT_EQ(gridText(*f, 0, codeColumn), "30015");

    // The same Id again gives code 30015 a second time, which has to be refused and not taken as
    // an update.
    fill(*f, "15");
    add(*f);
    EXPECT_EQ(sink->messages, QStringList({"Code Exist"}));
}

TEST_P(RawMaterialForm, ChecksRefuseInTheirOrder) {
    Put_Value_Line(3411, 2, "Cement and fly ash", {});
    // Each case starts from valid values. Where refusal is empty the row must be stored under
    // code, and for refused cases code is not used. The Id limits follow from the code: 0 gives
    // 30000, while 10000 would give 40000, the first code of group 4.
    const struct {
        const char* what;
        std::function<void(TFrm_Raw_Material&)> change;
        const char* refusal; // empty: stored
        int code;
    } cases[] = {
        {"Id 0", [](auto& f) { f.Edt_Id->setText("0"); }, "", 30000},
        {"Id not whole", [](auto& f) { f.Edt_Id->setText("1.5"); }, "Incorrect Id", 0},
        {"Id of the next group", [](auto& f) { f.Edt_Id->setText("10000"); }, "Incorrect Id", 0},
        {"Id below 0", [](auto& f) { f.Edt_Id->setText("-1"); }, "Incorrect Id", 0},
        {"no entry unit", [](auto& f) { f.Select_Entry_Unit->clear(); }, "Entry Unit Is Missing", 0},
        {"entry multiplier empty", [](auto& f) { f.Edt_Entry_Factor_M->clear(); }, "Entry Factor Is Missing",
         0},
        {"entry divisor not whole", [](auto& f) { f.Edt_Entry_Factor_D->setText("2.5"); },
         "Entry Factor Is Missing", 0},
        {"entry divisor 0", [](auto& f) { f.Edt_Entry_Factor_D->setText("0"); }, "", 30001},
        {"usage unit 0", [](auto& f) { f.Select_Usage_Unit->setText("0"); }, "Usage Unit Is Missing", 0},
        {"usage unit empty", [](auto& f) { f.Select_Usage_Unit->clear(); }, "Usage Unit Is Missing", 0},
        {"usage divisor not whole", [](auto& f) { f.Edt_Usage_Factor_D->setText("x"); },
         "Usage Factor Is Missing", 0},
        {"stock and mix unit 0",
         [](auto& f) {
             // Stock and mix unit accept 0, unlike the usage unit, and refuse only empty or
             // negative values.
             f.Select_Stock_Unit->setText("0");
             f.Select_Mix_Unit->setText("0");
         },
         "", 30001},
        {"stock unit below 0", [](auto& f) { f.Select_Stock_Unit->setText("-1"); }, "Stock Unit Is Missing",
         0},
        {"mix unit empty", [](auto& f) { f.Select_Mix_Unit->clear(); }, "Mix Unit Is Missing", 0},
        {"max entry with decimals", [](auto& f) { f.Edt_Max_Entry->setText("2.5"); }, "Max Entry Is Missing",
         0},
        {"max entry below 0", [](auto& f) { f.Edt_Max_Entry->setText("-3"); }, "Max Entry Is Missing", 0},
        {"relative group, divisor 0",
         [](auto& f) {
             // Once a relative group is chosen its divisor must not be 0, although the entry
             // divisor above may be.
             f.Select_Relative_Mat_Group->setText("2");
             f.Edt_Relative_M->setText("3");
             f.Edt_Relative_D->setText("0");
         },
         "Relative Factor Is Missing", 0},
        {"relative group with its factor",
         [](auto& f) {
             // Differs from the case before only in the divisor, so 3 over 100 shows that the 0
             // caused the refusal.
             f.Select_Relative_Mat_Group->setText("2");
             f.Edt_Relative_M->setText("3");
             f.Edt_Relative_D->setText("100");
         },
         "", 30001},
        {"the first failing check speaks",
         [](auto& f) {
             // Two fields are wrong, but the Id is checked first and the first refusal ends the
             // checks, so a single message appears.
             f.Edt_Id->setText("a");
             f.Select_Usage_Unit->clear();
         },
         "Incorrect Id", 0},
    };
    // One form serves all cases, so each pass empties the table and the messages, and fill()
    // returns the form to New even when the last pass stored a row.
    auto f = open();
    for (const auto& c : cases) {
        exec("delete from XQ_RAW_MAT");
        sink->messages.clear();
        fill(*f, "1");
        c.change(*f);
        // Taken after the change and before the click, so for an Id such as 1.5 the comparison is
        // with what the case typed.
        const QString typedId = f->Edt_Id->text();
        add(*f);
        // Tests the first character of the text, so an empty refusal leads to the branch for
        // stored rows.
        if (*c.refusal) {
            EXPECT_EQ(sink->messages, QStringList({c.refusal})) << c.what;
            EXPECT_EQ(count("select count(*) from XQ_RAW_MAT"), 0) << c.what;
            // A refusal must leave the form in New, otherwise the next click would count as an
            // update.
            EXPECT_TRUE(f->New_Mode) << c.what;
            EXPECT_EQ(f->Edt_Id->text(), typedId) << c.what << ": the panel keeps what was typed";
        } else {
            EXPECT_TRUE(sink->messages.isEmpty()) << c.what << ": " << sink->messages.join('|').toStdString();
            EXPECT_EQ(count(QString("select count(*) from XQ_RAW_MAT where RM_CODE = %1").arg(c.code)), 1)
                << c.what;
        }
    }
    // Without a relative group its factor may stay empty and is stored as 0.
    exec("delete from XQ_RAW_MAT");
    // Earlier cases set the relative fields and fill() does not touch them, so the zeros also show
    // that New clears them.
    fill(*f, "4");
    add(*f);
    EXPECT_EQ(count("select count(*) from XQ_RAW_MAT where RM_CODE = 30004 and RM_RELATIVE_M = 0 and "
                    "RM_RELATIVE_D = 0 and RM_RELATIVE_MAT_GRP = 0"),
              1);
}

TEST_P(RawMaterialForm, WithoutTheRightAddingWorksButChangingAndDeletingDoNot) {
    // The right is taken away before the form opens, so the add below succeeds without it.
    loggedIn(false);
    auto f = open();
    fill(*f, "15");
    add(*f);
    ASSERT_EQ(count("select count(*) from XQ_RAW_MAT where RM_CODE = 30015"), 1);
    EXPECT_FALSE(f->Btn_Add->isEnabled()) << "a stored row without the right";
    EXPECT_FALSE(f->Btn_Delete->isEnabled());
    f->Edt_Description->setText("Changed");
    // Both buttons are disabled, so a mouse click would do nothing. Calling the handlers shows
    // that they check the right themselves.
    f->Btn_AddClick();
    f->Btn_DeleteClick();
    EXPECT_EQ(sink->messages, QStringList({"No Modify Permission", "No Modify Permission"}));
    EXPECT_EQ(scalar("select RM_DESCRIPTION from XQ_RAW_MAT where RM_CODE = 30015").toString(), "Retarder");
    // The delete function refuses too, so the rule holds for callers that do not go through the
    // screen.
    EXPECT_FALSE(Delete_Raw_Material(30015));
    EXPECT_EQ(count("select count(*) from XQ_RAW_MAT"), 1);

    // The right returns while the form is open, and the next call already goes through to the
    // question, so the handler looks at the login at each click.
    loggedIn(true);
    // The answer has to be queued before the call that asks. Cancel keeps the row, and the Ok
    // further down removes it.
    sink->willAnswer(MessageSink::Cancel);
    f->Btn_DeleteClick();
    EXPECT_EQ(sink->questions, QStringList({"Delete Raw Mat 30015 ?"}));
    EXPECT_EQ(count("select count(*) from XQ_RAW_MAT"), 1);
    sink->willAnswer(MessageSink::Ok);
    f->Btn_DeleteClick();
    EXPECT_EQ(count("select count(*) from XQ_RAW_MAT"), 0);
    EXPECT_TRUE(f->New_Mode) << "the emptied group starts New";
}

// Screen definitions and translations find the record buttons by these names; the captions follow the
// mode, and the buttons clicked by name do the work.
TEST_P(RawMaterialForm, TheRecordButtonsKeepTheirNamesAndCaptionsFollowTheMode) {
    auto f = open();
    // The button is held as a pointer to a member, so the table can be built without a form and
    // later compared with the widget found by name. Btn_Delete serves as Undo in New.
    const struct {
        const char* name;
        QPushButton* TFrm_Raw_Material::*button;
        const char* typingNew;
        const char* browsing;
    } cases[] = {{"Btn_New", &TFrm_Raw_Material::Btn_New, "New", "New"},
                 {"Btn_Add", &TFrm_Raw_Material::Btn_Add, "Add", "Update"},
                 {"Btn_Delete", &TFrm_Raw_Material::Btn_Delete, "Undo", "Delete"}};
    // A failed assertion in here leaves only this lambda, not the whole test.
    const auto captions = [&](const char* mode) {
        for (const auto& c : cases) {
            auto* b = f->findChild<QPushButton*>(c.name);
            // The raw pointer is taken with get() because unique_ptr has no operator for pointers
            // to members.
            ASSERT_EQ(b, f.get()->*c.button) << c.name;
            EXPECT_EQ(b->text(), std::strcmp(mode, "new") == 0 ? c.typingNew : c.browsing)
                << c.name << " " << mode;
        }
    };
    // Group 3 has no raw materials yet, so the form is in New before any button is pressed.
    captions("new");
    fill(*f, "15");
    QTest::mouseClick(f->findChild<QPushButton*>("Btn_Add"), Qt::LeftButton);
    EXPECT_EQ(count("select count(*) from XQ_RAW_MAT where RM_CODE = 30015"), 1);
    captions("browse");
    QTest::mouseClick(f->findChild<QPushButton*>("Btn_New"), Qt::LeftButton);
    EXPECT_TRUE(f->New_Mode);
    captions("new");
    // Object names are compared with their case, so a lower-case name must find nothing.
    for (const char* other : {"btn_new", "btn_add", "btn_delete"})
        EXPECT_EQ(f->findChild<QPushButton*>(other), nullptr) << other;
}

// While a new raw material is typed, picking a row of the list leaves New and shows that row.
TEST_P(RawMaterialForm, PickingARowWhileNewShowsThatRow) {
    auto f = open();
    for (const char* id : {"15", "16"}) {
        fill(*f, id);
        add(*f);
    }
    // After the second add the panel stands on 16, so choosing row 0 below is a real change of the
    // current row.
    ASSERT_EQ(f->Edt_Id->text(), "16");
    f->Btn_NewClick();
    f->Edt_Id->setText("17");
    // Moving the current row is enough to leave New. The typed 17 is dropped without a question
    // and without being stored, so two rows remain.
    f->Grd_Raw_Mat->setCurrentIndex(f->Grd_Raw_Mat->model()->index(0, 0));
    EXPECT_FALSE(f->New_Mode);
    EXPECT_EQ(f->Edt_Id->text(), "15");
    EXPECT_TRUE(f->Btn_New->isEnabled());
    EXPECT_EQ(f->Btn_Add->text(), "Update");
    EXPECT_EQ(count("select count(*) from XQ_RAW_MAT"), 2);
}

TEST_P(RawMaterialForm, AnUpdateRewritesThePanelButNotCodeOrGroup) {
    auto f = open();
    fill(*f, "15");
    // Ticked for the add and cleared for the update, so the F found later can only come from the
    // second write.
    f->Chk_In_Silo->setChecked(true);
    add(*f);
    f->Edt_Description->setText("Retarder B");
    f->Edt_Max_Entry->setText("25");
    f->Chk_In_Silo->setChecked(false);
    // The same click as before, but the form is no longer in New, so it updates row 30015.
    add(*f);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    EXPECT_EQ(count("select count(*) from XQ_RAW_MAT where RM_CODE = 30015 and RM_GROUP = 3 and "
                    "RM_DESCRIPTION = 'Retarder B' and RM_MAX_ENTRY = 25 and RM_IN_SILO = 'F'"),
              1);
    // Undo leaves New without storing and shows the selected row again.
    f->Btn_NewClick();
    f->Edt_Id->setText("16");
    // In New this handler is the Undo: it asks nothing and deletes nothing, and the panel goes
    // back to Id 15.
    f->Btn_DeleteClick();
    EXPECT_FALSE(f->New_Mode);
    EXPECT_EQ(f->Edt_Id->text(), "15");
    EXPECT_EQ(count("select count(*) from XQ_RAW_MAT"), 1);
}

TEST_P(RawMaterialForm, TheItemMustHaveAUnitCode) {
    auto f = open();
    const struct {
        const char* typed;
        const char* message; // empty: none
        const char* code;
        const char* description;
    } cases[] = {
        {"plast-1", "", "plast-1", "Plasticiser"},
        {"SERVICE", "Unit Code Not Defined !", "", ""},
        {"NOSUCH", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        sink->messages.clear();
        // The old text shows that the label is rewritten even where the result is empty.
        f->Lbl_Item_Desc->setText("old");
        f->Edt_Item_Code->setText(c.typed);
        // Called directly, so the test does not have to move the keyboard focus.
        f->Item_Exit();
        EXPECT_EQ(sink->messages.join('|'), c.message) << c.typed;
        EXPECT_EQ(f->Edt_Item_Code->text(), c.code) << c.typed;
        EXPECT_EQ(f->Lbl_Item_Desc->text(), c.description) << c.typed;
    }
}

TEST_P(RawMaterialForm, RequestWashingHidesWithWeighedAndIsStoredAllTheSame) {
    auto f = open();
    fill(*f, "15");
    f->Chk_Weighed->setChecked(true);
    // isHidden() tells whether the box itself was hidden. isVisible() would also depend on its
    // parents being shown.
    EXPECT_FALSE(f->Chk_Exit_Weigh->isHidden());
    f->Chk_Exit_Weigh->setChecked(true);
    // Clearing Chk_Weighed hides the washing box but must not untick it, so the row gets F for
    // weighed and T for washing.
    f->Chk_Weighed->setChecked(false);
    EXPECT_TRUE(f->Chk_Exit_Weigh->isHidden());
    add(*f);
    EXPECT_EQ(count("select count(*) from XQ_RAW_MAT where RM_CODE = 30015 and RM_IS_WEIGHED = 'F' and "
                    "RM_EXIT_WEIGH = 'T'"),
              1);
    EXPECT_TRUE(f->Chk_Exit_Weigh->isHidden()) << "shown again from the stored row";
    // The panel was filled again from the stored row, so the tick came back even though its box
    // stays hidden.
    EXPECT_TRUE(f->Chk_Exit_Weigh->isChecked());
}

TEST_P(RawMaterialForm, TheItemPickerOffersItemsWithAUnitAndACancelKeepsTheField) {
    QString answer;
    standIn("TFRM_SELECT_ITEM", [&answer](QDialog* d) {
        if (answer.isEmpty())
            return d->reject();
        d->setProperty("ITEM_CODE", answer);
        d->accept();
    });
    auto f = open();
    f->Edt_Item_Code->setText("SERVICE");
    f->Item_DblClick();
    // SERVICE has no unit, yet the field keeps it and no message comes, so a cancelled pick does
    // not run the check on the item.
    EXPECT_EQ(f->Edt_Item_Code->text(), "SERVICE") << "a cancelled pick";
    ASSERT_EQ(openedWith.size(), 1);
    EXPECT_EQ(openedWith[0].value("Unit_Code").toInt(), 2);
    answer = "PLAST-1";
    // An accepted pick fills the description too, without the field having to be left first.
    f->Item_DblClick();
    EXPECT_EQ(f->Edt_Item_Code->text(), "PLAST-1");
    EXPECT_EQ(f->Lbl_Item_Desc->text(), "Plasticiser");
    EXPECT_TRUE(sink->messages.isEmpty());
}

} // namespace raw_material_form_test
