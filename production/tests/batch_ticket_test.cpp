// The mix recipe editor on both database kinds: the deviations it proposes, the checks of a line and
// of a save, a new mix from an empty scope, the properties of an empty or broken recipe, what a
// read-only editor shows, and a save that the user called off.

#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "engines/batch/batch_card.h"
#include "production/forms/recipes/frm_batch_ticket.h"
#include "production/forms/registry/production_forms.h"
#include "production/recipes/batch_ticket.h"
#include "production/recipes/recipe_store.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/tests/screen_fixture.h"
#include "testsupport/value_lines.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>

namespace batch_ticket_test {

// Runs the recipe editor by filling its fields and calling its click handlers directly, then reads
// back widgets, collected messages and stored recipes. The fixture fixes the clock at 10 June
// 2026, 09:00, and inserts the books, items and materials that the tests name by code. Recipes
// come from storedVersion or from the editor's own save, and editor() opens a form on them. A
// confirmation is answered through the message sink, so the answer has to be set before the click
// that asks. Line and save checks, and the deviation proposals, are also tested as plain functions
// without a form.
DateTime at(int day, int hour = 0) {
    return DateTime::encode(2026, 6, day, hour);
}

class BatchTicket : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        // The translation file is written first because the definition carries its path, and both
        // must exist before the settings are loaded.
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        // The read-only test relies on this moment: an editor with permission proposes 10 June,
        // 09:00.
        clock->set(at(10, 9).toQDateTime());
        Register_Production_Forms();
        // A saved recipe is expected to carry this user as its employee. Group 3 below is also the
        // responsible group of book 1.
        appContext().login.userId = 7;
        appContext().login.rights = QStringList{};
        appContext().login.groups = QStringList{"3"};
        Insert_Row("XQ_BATCH_BOOKS", {"BBK_NO", "BBK_DESCRIPTION", "BBK_RESPONSIBLE_GRP", "BBK_GRADE_TYPE"},
                   {1, "Summer", 3, 1});
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {"C30", "Concrete C30"});
        Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {"BASE", "Base mix"});
        Insert_Row("XQ_RAW_MAT", {"RM_CODE", "RM_GROUP", "RM_DESCRIPTION", "RM_MIX_UNIT", "RM_USAGE_UNIT"},
                   {10001, 2, "Cement", 4, 4});
        Insert_Row("XQ_RAW_MAT", {"RM_CODE", "RM_GROUP", "RM_DESCRIPTION", "RM_MIX_UNIT", "RM_USAGE_UNIT"},
                   {30001, 3, "Water", 4, 4});
        // The book deliberately has the same code as the cement, 10001, so tests can show that a
        // line is identified by kind and code together.
        Insert_Row("XQ_MODIF_BOOKS", {"MBK_NO", "MBK_DESCRIPTION", "MBK_LAST_VER"}, {10001, "Winter", 0});
    }
    // The scope must be set before show(), since callers read the loaded state straight from the
    // returned form. Version -1 opens the recipe already stored for the item, or starts a new mix
    // as version 0 when there is none. The caller owns the form.
    std::unique_ptr<TFrm_Batch_Ticket> editor(const QString& item, int version, bool permission) {
        auto e = std::make_unique<TFrm_Batch_Ticket>();
        e->BBM_BOOK_NO = 1;
        e->BBM_ITEM_CODE = item;
        e->BBM_VER_NO = version;
        e->BBK_DESCRIPTION = "Summer";
        e->Update_Permission = permission;
        e->show();
        return e;
    }
    // A stored version of C30 with one cement line.
    void storedVersion(int ver, DateTime active, const QString& base = {}) {
        RecipeDraft d;
        d.scope = {1, 0, 0, "C30", 0, 0};
        // Versions must be stored in sequence from 0: version 0 is a new mix with -1 as its
        // current version, while version 1 builds on 0.
        d.newMix = ver == 0;
        d.currentVersion = ver - 1;
        d.baseItem = base;
        d.dischargeType = 1;
        d.gradingSpec = 1;
        d.activeDate = active;
        d.lines = {{10001, 0, 300, "30", "20"}};
        // A failed ASSERT leaves only this helper, so the calling test would carry on without the
        // stored recipe.
        ASSERT_EQ(Save_Mix_Version(d).version, ver);
    }
    // Follows the order of a user's input: start a line, choose its kind, then fill the code field
    // belonging to that kind. Quantity_Exit is not called, so the deviations passed in stand
    // instead of proposed ones. A refused line stays pending until it is undone.
    static void addLine(TFrm_Batch_Ticket& e, bool raw, const QString& code, const QString& qnt,
                        const QString& up = "0", const QString& down = "0") {
        e.Btn_NewClick();
        e.Rg_Type->setCurrentIndex(raw ? 0 : 1);
        (raw ? e.Select_Raw_Mat : e.Select_Modif_Book)->setText(code);
        e.Edt_Quantity->setText(qnt);
        e.Edt_Max_Up->setText(up);
        e.Edt_Max_Down->setText(down);
        e.Btn_AddClick();
    }
    // The four labels are read together because an empty or broken recipe shows the same word in
    // each of them.
    static QStringList properties(const TFrm_Batch_Ticket& e) {
        return {e.Lbl_Weight->text(), e.Lbl_Volume->text(), e.Lbl_Fineness->text(), e.Lbl_WC_Ratio->text()};
    }
};
SOVRANE_DB_TEST(BatchTicket);

TEST_P(BatchTicket, DeviationsFollowTheBooksSourceOrFifteenPercent) {
    // This row gives cement its own percentages in book 1: 5 up and 3 down, so 200 yields 10 and
    // 6. Water has no such row and falls back to 15 percent, 30 each way.
    Insert_Row("XQ_BBK_RAW_SRC",
               {"BBS_BOOK_NO", "BBS_RAW_MAT_CODE", "BBS_SUPP_CODE", "BBS_PLANT_CODE", "BBS_MAX_DIFF_UP",
                "BBS_MAX_DIFF_DOWN"},
               {1, 10001, 500, 2, 5, 3});
    struct Case {
        const char* name;
        int rawMaterial;
        QString quantity;
        // Up comes first, then down; nullopt means nothing is proposed. Truncation shows at 39,
        // where 5 percent is 1.95 and becomes 1.
        std::optional<std::pair<int, int>> proposal;
    } cases[] = {
        {"source 5 % up, 3 % down", 10001, "200", std::pair{10, 6}},
        {"no source: 15 % each", 30001, "200", std::pair{30, 30}},
        {"truncated, not rounded", 10001, "39", std::pair{1, 1}},
        {"not a whole number", 10001, "12.5", std::nullopt},
        {"zero", 10001, "0", std::nullopt},
        {"no raw material", 0, "200", std::nullopt},
        {"text", 10001, "abc", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Propose_Deviations(1, c.rawMaterial, c.quantity), c.proposal) << c.name;

    // Through the editor: leaving the quantity overwrites both fields, or leaves them.
    auto e = editor("C30", -1, true);
    e->Btn_NewClick();
    e->Select_Raw_Mat->setText("10001");
    // 7 and 8 differ from the 10 and 6 expected later, so an overwrite cannot go unnoticed.
    e->Edt_Max_Up->setText("7");
    e->Edt_Max_Down->setText("8");
    e->Edt_Quantity->setText("12.5");
    // Called by hand because setting the text in code does not move the focus out of the field.
    e->Quantity_Exit();
    EXPECT_EQ(e->Edt_Max_Up->text(), "7");
    EXPECT_EQ(e->Edt_Max_Down->text(), "8");
    e->Edt_Quantity->setText("200");
    e->Quantity_Exit();
    EXPECT_EQ(e->Edt_Max_Up->text(), "10");
    EXPECT_EQ(e->Edt_Max_Down->text(), "6");
}

TEST_P(BatchTicket, LineChecksInTheirOrder) {
    // Rows 0 and 1 are raw materials and row 2 is a book; the selected index in the cases refers
    // to these positions.
    const QList<TicketLine> lines = {{TicketLineKind::RawMaterial, 10001, "300", "5", "5"},
                                     {TicketLineKind::RawMaterial, 30001, "150", "5", "5"},
                                     {TicketLineKind::ModifBook, 7, "1", "", ""}};
    // The default deviations are valid, so a case spoils just the field it is about.
    const auto raw = [](QString code, QString qnt, QString up = "1", QString down = "1") {
        return TicketLinePanel{TicketLineKind::RawMaterial, code, {}, qnt, up, down};
    };
    // Carries deviations that a raw material would be refused for, to show that they are not
    // checked on a book line.
    const auto book = [](QString code, QString qnt) {
        return TicketLinePanel{TicketLineKind::ModifBook, {}, code, qnt, "x", ""};
    };
    struct Case {
        const char* name;
        TicketLinePanel panel;
        // -1 stands for a new line. Otherwise it is the row being updated, which is left out of
        // the duplicate check: row 0 may keep 10001 but may not take 30001 from row 1.
        int selected;
        // An empty text means the line is accepted.
        QString refusal;
    } cases[] = {
        {"no raw material", raw("", "10"), -1, "Raw Material Is Missing"},
        {"up not whole", raw("20001", "10", "1.5"), -1, "Max Difference Up Is Missing"},
        {"up negative", raw("20001", "10", "-1"), -1, "Max Difference Up Is Missing"},
        {"down empty", raw("20001", "10", "1", ""), -1, "Max Difference Down Is Missing"},
        {"no quantity", raw("20001", ""), -1, "Quantity Is Missing"},
        {"quantity no number", raw("20001", "a lot"), -1, "Quantity Is Missing"},
        {"no modification book", book("", "1"), -1, "Modification Book Is Missing"},
        {"book deviations are free text", book("8", "1"), -1, ""},
        {"same raw material twice", raw("10001", "10"), -1, "Item Allready Exists In Ticket"},
        {"a book with a raw material's code", book("10001", "1"), -1, ""},
        {"same book twice", book("7", "2"), -1, "Item Allready Exists In Ticket"},
        {"update a row to its own code", raw("10001", "310"), 0, ""},
        {"update a row to another row's code", raw("30001", "310"), 0, "Item Allready Exists In Ticket"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ticket_Line_Refusal(lines, c.panel, c.selected), c.refusal) << c.name;

    EXPECT_EQ(Ticket_Save_Refusal("", "1", 1), "Discharge Type Is Missing");
    // A specification of one blank counts as missing, just like an empty one.
    EXPECT_EQ(Ticket_Save_Refusal("1", " ", 1), "Grd Specification Is Missing");
    EXPECT_EQ(Ticket_Save_Refusal("1", "1", 0), "No Lines In Ticket");
    EXPECT_EQ(Ticket_Save_Refusal("1", "1", 1), "");
}

TEST_P(BatchTicket, AnEmptyScopeStartsANewMixThatSavesAsVersionZero) {
    auto e = editor("C30", -1, true);
    EXPECT_EQ(e->BBM_VER_NO, 0);
    EXPECT_TRUE(e->New_Mix);
    // With no lines and none started, only New is available.
    EXPECT_FALSE(e->Btn_Add->isEnabled());
    EXPECT_FALSE(e->Btn_Delete->isEnabled());
    EXPECT_TRUE(e->Btn_New->isEnabled());
    EXPECT_EQ(properties(*e), QStringList(4, "No Data"));

    addLine(*e, true, "10001", "300", "30", "20");
    // The zero deviations are valid, so the repeated code is the sole reason for the refusal.
    addLine(*e, true, "10001", "250");
    EXPECT_EQ(sink->messages, QStringList{"Item Allready Exists In Ticket"});
    e->Btn_DeleteClick(); // "Undo" leaves the refused new line
    addLine(*e, false, "10001", "1", "x", "");
    EXPECT_EQ(sink->messages.size(), 1) << "a modification book may share a raw material's code";
    ASSERT_EQ(e->Stg_Mix->rowCount(), 2);
    EXPECT_EQ(e->Stg_Mix->item(0, 2)->text(), "Cement");
    EXPECT_EQ(e->Stg_Mix->item(1, 2)->text(), "Winter");
    // Column 9 is hidden from the user but still filled.
    EXPECT_TRUE(e->Stg_Mix->isColumnHidden(9));
    EXPECT_EQ(e->Stg_Mix->item(0, 9)->text(), "C30") << "the print columns carry the item";
    EXPECT_TRUE(e->Lines_Changed);

    // Refused saves write nothing.
    sink->willAnswer(MessageSink::Ok); // "Save New Ticket ?!"
    e->Btn_SaveClick();
    EXPECT_EQ(sink->messages.last(), "Discharge Type Is Missing");
    e->Select_Discharge->setText("1");
    e->Select_Grd_Spec->setText("2");
    e->Dtp_Active_Date->setDate(at(12).toDate());
    e->Dtp_Active_Time->setTime(QTime(6, 30));
    // Both required fields are filled by now, so the Cancel alone is what stops this save.
    sink->willAnswer(MessageSink::Cancel);
    e->Btn_SaveClick();
    EXPECT_EQ(sink->messages.last(), "Ticket Is Not Saved !");
    EXPECT_FALSE(Scope_Has_Recipe({1, 0, 0, "C30", 0, 0}));

    sink->willAnswer(MessageSink::Ok);
    e->Btn_SaveClick();
    EXPECT_TRUE(e->Saved);
    EXPECT_FALSE(e->Lines_Changed);
    EXPECT_EQ(e->BBM_VER_NO, 0);
    const auto v = Load_Mix_Version({1, 0, 0, "C30", 0, 0}, 0);
    ASSERT_TRUE(v);
    // The separate date and time fields are joined into one moment, 12 June, 06:30.
    EXPECT_EQ(v->header.activeDate, DateTime::encode(2026, 6, 12, 6, 30));
    EXPECT_EQ(v->header.employee, 7);
    ASSERT_EQ(v->lines.size(), 2);
    EXPECT_EQ(v->lines[0].rawMaterial, 10001);
    EXPECT_EQ(v->lines[0].maxDiffUp, 30);
    EXPECT_EQ(v->lines[0].maxDiffDown, 20);
    EXPECT_EQ(v->lines[1].modifBook, 10001);
    // A book line stores 0 as its raw material, which tells the two kinds apart after loading.
    EXPECT_EQ(v->lines[1].rawMaterial, 0);

    // Deleting the only line empties the grid and starts a new line.
    auto again = editor("C30", -1, true);
    ASSERT_EQ(again->Stg_Mix->rowCount(), 2);
    again->Stg_Mix->setCurrentCell(0, 1);
    sink->willAnswer(MessageSink::Ok);
    again->Btn_DeleteClick();
    // The grid has moved up after the first deletion, so the remaining book line is now row 0 and
    // must be selected again. Each deletion needs its own Ok.
    again->Stg_Mix->setCurrentCell(0, 1);
    sink->willAnswer(MessageSink::Ok);
    again->Btn_DeleteClick();
    EXPECT_EQ(again->Stg_Mix->rowCount(), 0);
    EXPECT_TRUE(again->New_Mix_Comp);
    EXPECT_EQ(properties(*again), QStringList(4, "No Data"));
}

TEST_P(BatchTicket, ABaseItemWithoutARecipeInForceShowsError) {
    // BASE exists as an item but has no recipe, so the properties cannot be worked out. Once the
    // base is cleared, the cement line is enough to give figures.
    storedVersion(0, at(1), "BASE");
    auto e = editor("C30", -1, true);
    EXPECT_EQ(properties(*e), QStringList(4, "Error"));
    e->Select_Base_Item->clear();
    e->Calc_Properties();
    for (const QString& p : properties(*e))
        EXPECT_TRUE(p != "Error" && p != "No Data") << p.toStdString();
}

TEST_P(BatchTicket, ReadOnlyShowsTheVersionsOwnDateAndWritesNothing) {
    storedVersion(0, at(1));
    // 3 June, 14:00 differs from the fixed clock in both date and time, so the two cases below
    // cannot be confused.
    storedVersion(1, at(3, 14));
    struct Case {
        const char* name;
        bool permission;
        QDate date;
        QTime time;
    } cases[] = {
        {"may change: now is proposed", true, at(10).toDate(), QTime(9, 0)},
        {"read-only: the version's own", false, at(3).toDate(), QTime(14, 0)},
    };
    for (const Case& c : cases) {
        auto e = editor("C30", 1, c.permission);
        EXPECT_EQ(e->Dtp_Active_Date->date(), c.date) << c.name;
        EXPECT_EQ(e->Dtp_Active_Time->time(), c.time) << c.name;
        for (QWidget* w : std::initializer_list<QWidget*>{e->Btn_New, e->Btn_Add, e->Btn_Delete, e->Btn_Save,
                                                          e->Select_Raw_Mat})
            EXPECT_EQ(w->isEnabled(), c.permission) << c.name << " " << w->objectName().toStdString();
    }

    // Calling off the confirmation keeps the version number; confirming writes the next one.
    auto e = editor("C30", 1, true);
    // Water is added to the stored cement line, which gives the save a change and makes version 2
    // hold two lines.
    addLine(*e, true, "30001", "150", "5", "5");
    sink->willAnswer(MessageSink::Cancel);
    e->Btn_SaveClick();
    EXPECT_EQ(sink->messages.last(), "Changes Are Not Saved !");
    EXPECT_EQ(e->BBM_VER_NO, 1);
    // The store is asked as well as the form, since an unchanged number on screen would not prove
    // that nothing was written.
    EXPECT_EQ(Newest_Mix_Version({1, 0, 0, "C30", 0, 0}), 1);
    sink->willAnswer(MessageSink::Ok);
    e->Btn_SaveClick();
    EXPECT_EQ(e->BBM_VER_NO, 2);
    EXPECT_EQ(Load_Mix_Version({1, 0, 0, "C30", 0, 0}, 2)->lines.size(), 2);
}

TEST_P(BatchTicket, TheCardsTemporaryRowsGoWithTheEditor) {
    storedVersion(0, at(1));
    {
        auto e = editor("C30", -1, true);
        // The card keys its temporary rows with a negative number, which the query below uses to
        // find them.
        EXPECT_LT(e->Batch_calc_ticket->Date_time, 0);
        EXPECT_GT(scalar("select count(*) from XQ_TEMP_MIX_COMP where MCT_DATETIME < 0").toInt(), 0);
        e->Btn_ExitClick();
    }
    // Counted after the block, when the editor has been both exited and destroyed, and without a
    // filter, so a leftover row under whatever key fails the test.
    EXPECT_EQ(scalar("select count(*) from XQ_TEMP_MIX_COMP").toInt(), 0);
}

} // namespace batch_ticket_test
