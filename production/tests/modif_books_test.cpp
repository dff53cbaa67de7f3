// Modification books on both database kinds: a book comes into being only with its first stored
// version, every save is the next version, the active date that decides which version is in force,
// the line checks with their texts, set-off and ratio as stored, the copy, and the editor that cannot
// change anything without permission.

#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "core/types/format_settings.h"
#include "production/forms/recipes/get_text_form.h"
#include "production/forms/recipes/modif_books_form.h"
#include "production/forms/recipes/modif_ticket_form.h"
#include "production/forms/registry/production_forms.h"
#include "production/recipes/modif_books.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/tests/screen_fixture.h"
#include "testsupport/value_lines.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

namespace modif_books_test {

// Dates in these tests lie in June 2026, so a test names only the day and hour: at(10, 9) is 10
// June 9:00 and at(11) is the midnight that begins 11 June.
DateTime at(int day, int hour = 0) {
    return DateTime::encode(2026, 6, day, hour);
}

// Each test starts with the clock at 10 June 9:00 and with user 7, who has no rights of his own
// and belongs to group 3. Dialogs do not wait for input: modalHandler runs the test's script on
// them and hands back their result. Answers to questions are queued in the sink before the click
// that asks, so the order of willAnswer calls must follow the order of the questions.
class ModifBooks : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        // The definition must be written first, because the tranfile setting loaded here comes
        // from it.
        Load_General_Settings("tranfile");
        clock->set(at(10, 9).toQDateTime());
        Register_Production_Forms();
        appContext().login.userId = 7;
        appContext().login.rights = QStringList{};
        // Group 3 is also the responsible group that storedBook gives its books. With no rights
        // set, membership of this group alone decides whether the user may change them.
        appContext().login.groups = QStringList{"3"};
        Insert_Row("XQ_RAW_MAT", {"RM_CODE", "RM_GROUP", "RM_DESCRIPTION"}, {10001, 1, "Cement"});
        Insert_Row("XQ_RAW_MAT", {"RM_CODE", "RM_GROUP", "RM_DESCRIPTION"}, {30001, 3, "Water"});
    }
    // Dialogs by object name; the editor is shown so that it loads its version.
    void onDialogs(std::map<QString, std::function<void(QDialog*)>> script) {
        // The script replaces the former one as a whole, so a dialog named only in an earlier
        // script is no longer driven.
        m_script = std::move(script);
        appContext().modalHandler = [this](QDialog* d) {
            shown << d->objectName();
            const auto it = m_script.find(d->objectName());
            if (it != m_script.end()) {
                if (d->objectName() == "Frm_Modif_Ticket")
                    d->show();
                it->second(d);
            }
            // The result is whatever the script's clicks left behind. A dialog without a script
            // entry is only noted in `shown`, and a QDialog that nobody has closed reports 0,
            // which is Rejected.
            return d->result();
        };
    }
    // Enters one line as a user would: new line, fields, add. The checks run in Btn_AddClick, so a
    // refused line leaves the grid as it was. The defaults give no set-off and a ratio of 1/1.
    static void line(TFrm_Modif_Ticket& e, const QString& mask, const QString& code, const QString& modif,
                     const QString& setOff = {}, const QString& mul = "1", const QString& div = "1") {
        e.Btn_NewClick();
        e.Edt_Item_Mask->setText(mask);
        e.Select_Group->setText(code);
        e.Edt_Modif->setText(modif);
        e.Select_Set_Off->setText(setOff);
        e.Edt_Mult->setText(mul);
        e.Edt_Div->setText(div);
        e.Btn_AddClick();
    }
    // A book stored with lines at version `ver`, active from `active`.
    void storedBook(int book, const QString& type, int ver, DateTime active) {
        Insert_Row("XQ_MODIF_BOOKS",
                   {"MBK_NO", "MBK_DESCRIPTION", "MBK_LAST_VER", "MBK_OPER_TYPE", "MBK_RESPONSIBLE_GRP"},
                   {book, QString("Book %1").arg(book), ver, type, 3});
        Insert_Row("XQ_MODIF_TICKETS", {"MDT_NO", "MDT_VER", "MDT_ACTIVE_DATE", "MDT_EMPLOYEE"},
                   {book, ver, active.days(), 4});
        // The modification type is "T" whatever the book's own type is, and it reads back as a
        // percentage. The copy test relies on this and on the set-off 30001 with ratio -2/3.
        Insert_Row("XQ_MODIF_OPERATIONS",
                   {"MDO_NO", "MDO_VER", "MDO_ITEM_MASK", "MDO_RAW_MAT_GRP", "MDO_MODIF_TYPE", "MDO_MODIF",
                    "MDO_SET_OFF_RMG", "MDO_SET_OFF_RATIO_MUL", "MDO_SET_OFF_RATIO_DIV"},
                   {book, ver, "B3?", 10001, "T", 5.0, 30001, -2, 3});
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
    // The version in force at t, as the batch card chooses it: at or before t.
    int inForce(int book, DateTime t) {
        // The highest version number wins, not the latest date: if version 2 is active from 20
        // June and version 3 from 11 June, 21 June gives 3. When no version has started by t, max
        // is null and the result is 0.
        return scalar(QString("select max(MDT_VER) from XQ_MODIF_TICKETS where MDT_NO = %1 and "
                              "MDT_ACTIVE_DATE <= %2")
                          .arg(book)
                          .arg(shortestNumberText(t.days())))
            .toInt();
    }
    // The books screen, shown.
    std::unique_ptr<TFrm_Modif_Books> books() {
        auto f = std::make_unique<TFrm_Modif_Books>();
        // The unique_ptr owns the form, so Qt must not delete it on close as well.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->show();
        return f;
    }
    // The new-book dialog answered with the code, then the editor driven by `edit`.
    void newBook(TFrm_Modif_Books& f, const QString& code, bool groupBook,
                 std::function<void(TFrm_Modif_Ticket&)> edit) {
        // The script has to be in place before Btn_NewClick, which opens the dialogs while it
        // runs. The lambdas copy code and edit because the script stays in m_script after this
        // method has returned.
        onDialogs({{"Frm_New_Modif_Book",
                    [=](QDialog* d) {
                        auto* n = static_cast<TFrm_New_Modif_Book*>(d);
                        n->Edt_Code->setText(code);
                        n->Edt_Description->setText("Winter");
                        n->Rg_Oper_Type->setCurrentIndex(groupBook ? 0 : 1);
                        n->Btn_OkClick();
                    }},
                   {"Frm_Modif_Ticket", [=](QDialog* d) { edit(*static_cast<TFrm_Modif_Ticket*>(d)); }}});
        f.Btn_NewClick();
    }

    QStringList shown;

private:
    std::map<QString, std::function<void(QDialog*)>> m_script;
};
SOVRANE_DB_TEST(ModifBooks);

// The same code 12 is used twice: the first round is abandoned and must leave the number free, the
// second saves two versions from one editor.
TEST_P(ModifBooks, ABookExistsOnlyWithAStoredVersionAndEverySaveIsTheNext) {
    auto f = books();
    sink->willAnswer(MessageSink::Abort); // "Save changes ?!": the editor is closed without saving
    newBook(*f, "12", true, [](TFrm_Modif_Ticket& e) {
        line(e, "B30", "1", "5");
        e.Btn_ExitClick();
    });
    EXPECT_EQ(count("select count(*) from XQ_MODIF_BOOKS"), 0) << "closed unsaved: no book";

    // One Ok for each of the two saves in the script below.
    sink->willAnswer(MessageSink::Ok);
    sink->willAnswer(MessageSink::Ok);
    newBook(*f, "12", true, [](TFrm_Modif_Ticket& e) {
        line(e, "B30", "1", "5");
        e.Btn_SaveClick();
        line(e, "B40", "2", "-3");
        e.Btn_SaveClick();
        e.Btn_ExitClick();
    });
    // Questions answered through willAnswer do not appear in messages, so an empty list means that
    // nothing was refused or reported.
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    EXPECT_EQ(count("select MBK_LAST_VER from XQ_MODIF_BOOKS where MBK_NO = 12"), 2);
    EXPECT_EQ(scalar("select MBK_OPER_TYPE from XQ_MODIF_BOOKS where MBK_NO = 12").toString(), "T");
    EXPECT_EQ(count("select count(*) from XQ_MODIF_TICKETS where MDT_NO = 12"), 2);
    EXPECT_EQ(count("select count(*) from XQ_MODIF_OPERATIONS where MDO_NO = 12 and MDO_VER = 1"), 1);
    // A save writes the whole grid, not just what was added: version 1 holds B30, version 2 holds
    // B30 and B40.
    EXPECT_EQ(count("select count(*) from XQ_MODIF_OPERATIONS where MDO_NO = 12 and MDO_VER = 2"), 2);
    EXPECT_EQ(f->Edt_Book_No->text(), "12") << "the new book is selected";

    // The dialog refuses a number in use or not a number.
    for (const auto& [typed, refusal] :
         {std::pair{"12", "Code Exist !"}, {"1x", "Incorrect Code !"}, {"", "Incorrect Code !"}})
        EXPECT_EQ(New_Modif_Book_Refusal(typed), refusal) << typed;
    // An empty refusal means the code is accepted: 13 is a whole number that no book has.
    EXPECT_EQ(New_Modif_Book_Refusal("13"), "");
}

// Three attempts start from version 3: one with an empty grid, one cancelled, one with a line. The
// first two must use up no version number, so the third stores version 4.
TEST_P(ModifBooks, AnEmptyGridStoresNothingAndTheNextSaveStillTakesLastPlusOne) {
    storedBook(5, "T", 3, at(1));
    TFrm_Modif_Ticket e;
    // Number, last version and permission are set before show(), since showing the editor loads
    // the version they name.
    e.MBK_NO = 5;
    e.MBK_LAST_VER = 3;
    e.Update_Permission = true;
    e.show();
    ASSERT_EQ(e.Stg_Modif->rowCount(), 1);
    sink->willAnswer(MessageSink::Ok);
    e.Btn_DeleteClick();
    EXPECT_TRUE(e.New_Line) << "the only line deleted: new-line mode";
    // The save asks first and looks at the grid afterwards, so it needs an Ok even though it ends
    // in a refusal.
    sink->willAnswer(MessageSink::Ok);
    e.Btn_SaveClick();
    EXPECT_EQ(sink->messages, QStringList{"No Lines In Ticket"});
    EXPECT_EQ(count("select count(*) from XQ_MODIF_TICKETS where MDT_NO = 5"), 1);
    EXPECT_FALSE(e.Saved);

    sink->willAnswer(MessageSink::Cancel);
    e.Btn_SaveClick();
    EXPECT_EQ(sink->messages.last(), "Changes Are Not Saved !");

    line(e, "B35", "4", "2");
    sink->willAnswer(MessageSink::Ok);
    e.Btn_SaveClick();
    EXPECT_EQ(e.MBK_LAST_VER, 4);
    EXPECT_TRUE(e.Saved);
    // The line from version 3 was deleted in the grid, so version 4 holds B35 alone.
    EXPECT_EQ(count("select count(*) from XQ_MODIF_OPERATIONS where MDO_NO = 5 and MDO_VER = 4"), 1);
}

TEST_P(ModifBooks, TheActiveDateDecidesWhichVersionIsInForce) {
    storedBook(5, "T", 1, at(1));
    // Each call opens a fresh editor on the book's current last version and returns the number it
    // saved. The change runs after show(), because loading fills in the active date that the
    // change may then overwrite.
    const auto save = [&](const std::function<void(TFrm_Modif_Ticket&)>& change) {
        TFrm_Modif_Ticket e;
        e.MBK_NO = 5;
        e.MBK_LAST_VER = int(scalar("select MBK_LAST_VER from XQ_MODIF_BOOKS where MBK_NO = 5").toInt());
        e.Update_Permission = true;
        e.show();
        change(e);
        // The mask carries the version number, C1 and then C2. C1 is loaded again with version 2,
        // and the same mask and group a second time would be refused as a duplicate.
        line(e, QString("C%1").arg(e.MBK_LAST_VER), "2", "1");
        sink->willAnswer(MessageSink::Ok);
        e.Btn_SaveClick();
        // The version is entered in the book row here, because the next call reads its starting
        // version from MBK_LAST_VER.
        Record_Modif_Book_Version(5, e.MBK_LAST_VER);
        return e.MBK_LAST_VER;
    };
    // Untouched: in force from the moment of saving, 10 June 9:00.
    EXPECT_EQ(save([](TFrm_Modif_Ticket&) {}), 2);
    EXPECT_EQ(
        scalar("select MDT_ACTIVE_DATE from XQ_MODIF_TICKETS where MDT_NO = 5 and MDT_VER = 2").toDouble(),
        at(10, 9).days());
    EXPECT_EQ(inForce(5, at(10, 9)), 2) << "a version active exactly at t is in force";
    // Version 2 starts at 9:00, so at 8:00 version 1, active since 1 June, still applies.
    EXPECT_EQ(inForce(5, at(10, 8)), 1);

    // Moved to tomorrow: the older version stays in force until then.
    clock->set(at(10, 10).toQDateTime());
    EXPECT_EQ(save([](TFrm_Modif_Ticket& e) { e.Dtp_Active_Date->setDateTime(at(11).toQDateTime()); }), 3);
    EXPECT_EQ(inForce(5, at(10, 23)), 2);
    EXPECT_EQ(inForce(5, at(11)), 3);

    // The rule itself: a changed field wins, an unchanged one gives the moment of saving, and without a
    // loaded version the field is taken as it stands.
    EXPECT_EQ(Modif_Save_Active_Date(at(3), at(2), at(5)), at(3));
    EXPECT_EQ(Modif_Save_Active_Date(at(2), at(2), at(5)), at(5));
    EXPECT_EQ(Modif_Save_Active_Date(at(2), std::nullopt, at(5)), at(2));
}

// The table calls the check directly. The entry holds group, mask and modification as typed;
// `updating` is the index of the line being changed, or -1 for a new one.
TEST_P(ModifBooks, LineChecksInTheirOrder) {
    // Both lines share the mask B30 and differ in group. A duplicate needs both to match, which is
    // why B30 with group 3 and B35 with group 1 are accepted.
    const QList<ModifLine> lines = {{"B30", 1, false, 5, 0, 1, 1}, {"B30", 2, false, 5, 0, 1, 1}};
    struct Case {
        const char* name;
        ModifLineEntry entry;
        int updating;
        QString refusal;
    } cases[] = {
        {"no group", {"", "B40", "5"}, -1, "Raw Material Is Missing"},
        {"no mask", {"1", " ", "5"}, -1, "Item Mask Is Missing"},
        {"zero", {"1", "B40", "0"}, -1, "Modification Is Missing"},
        {"no digits", {"1", "B40", "abc"}, -1, "Modification Is Missing"},
        {"empty", {"1", "B40", ""}, -1, "Modification Is Missing"},
        {"minus five", {"1", "B40", "-5"}, -1, ""},
        {"same mask and group", {"1", "B30", "5"}, -1, "Item Allready Exists In Ticket"},
        {"same mask, other group", {"3", "B30", "5"}, -1, ""},
        {"same group, other mask", {"1", "B35", "5"}, -1, ""},
        {"update onto another line", {"2", "B30", "5"}, 0, "Item Mask Allready Exists In Ticket"},
        {"update of itself", {"1", "B30", "7"}, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Modif_Line_Refusal(lines, c.entry, c.updating), c.refusal) << c.name;

    // Through the editor: a refused line shows its text and adds nothing.
    TFrm_Modif_Ticket e;
    e.MBK_NO = 9;
    e.Update_Permission = true;
    e.show();
    line(e, "B30", "1", "5");
    // Only the modification differs, 7 instead of 5, and it does not count when lines are
    // compared.
    line(e, "B30", "1", "7");
    EXPECT_EQ(sink->messages, QStringList{"Item Allready Exists In Ticket"});
    EXPECT_EQ(e.Stg_Modif->rowCount(), 1);
}

// The three lines have different set-offs and ratios, so that values shifted from one row to
// another by deleting the middle one would show in the stored version.
TEST_P(ModifBooks, SetOffAndRatioAreStoredAsEnteredAndDeleteKeepsEachLinesOwn) {
    TFrm_Modif_Ticket e;
    e.MBK_NO = 9;
    e.Update_Permission = true;
    e.show();
    line(e, "A1", "1", "5");                    // set-off empty, ratio left 1/1
    line(e, "A2", "2", "10 %", "3", "-2", "3"); // digits of "10 %" give 10
    line(e, "A3", "3", "2", "1", "x", "1.5");   // not whole numbers: 0
    // Rows count from 0, so this selects A2.
    e.Stg_Modif->setCurrentCell(1, 1);
    sink->willAnswer(MessageSink::Ok);
    e.Btn_DeleteClick();
    EXPECT_EQ(e.Stg_Modif->currentRow(), 1) << "the line below moves up and stays selected";
    sink->willAnswer(MessageSink::Ok);
    e.Btn_SaveClick();
    const QList<ModifLine> stored = Read_Modif_Lines(9, 1);
    // An assertion that ends the test, because the lines are read by index below.
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].mask, "A1");
    EXPECT_EQ(stored[0].setOff, 0);
    EXPECT_EQ(stored[0].ratioMul, 1);
    EXPECT_EQ(stored[0].ratioDiv, 1);
    EXPECT_EQ(stored[1].mask, "A3");
    // 1 is what A3 was given; 3 would mean that it had taken over the set-off of the deleted A2.
    EXPECT_EQ(stored[1].setOff, 1);
    EXPECT_EQ(stored[1].ratioMul, 0);
    EXPECT_EQ(stored[1].ratioDiv, 0);
    EXPECT_EQ(stored[1].modif, 2);
    EXPECT_FALSE(stored[1].percentage);
}

TEST_P(ModifBooks, CopyTakesTheLastVersionOrNothingAndKeepsTheKind) {
    storedBook(5, "F", 2, at(20)); // version 2 not in force yet: copied all the same
    // The book row claims version 4, but no ticket or line is stored for it.
    Insert_Row("XQ_MODIF_BOOKS", {"MBK_NO", "MBK_DESCRIPTION", "MBK_LAST_VER", "MBK_OPER_TYPE"},
               {6, "Bare", 4, "T"});
    auto f = books();
    const auto copy = [&](int from, const QString& to) {
        // Copying works on the current record of Qry_Books, so the source book has to be located
        // first. A failed ASSERT leaves only this lambda, not the test.
        ASSERT_TRUE(f->Qry_Books->Locate("MBK_NO", {from}));
        onDialogs({{"frm_Get_Text", [=](QDialog* d) {
                        auto* g = static_cast<Tfrm_Get_Text*>(d);
                        EXPECT_TRUE(g->Int_Only);
                        g->Edt_Text->setText(to);
                        g->Btn_OkClick();
                    }}});
        f->Btn_CopyClick();
    };
    copy(5, "15");
    EXPECT_EQ(scalar("select MBK_OPER_TYPE from XQ_MODIF_BOOKS where MBK_NO = 15").toString(), "F");
    // The copy is stored as version 0, so that its first save, last plus one, becomes version 1.
    EXPECT_EQ(count("select MBK_LAST_VER from XQ_MODIF_BOOKS where MBK_NO = 15"), 0);
    // The copy is active from the start of the current day: neither the clock's 9:00 nor the
    // source's 20 June is taken over.
    EXPECT_EQ(
        scalar("select MDT_ACTIVE_DATE from XQ_MODIF_TICKETS where MDT_NO = 15 and MDT_VER = 0").toDouble(),
        at(10).days());
    const QList<ModifLine> copied = Read_Modif_Lines(15, 0);
    ASSERT_EQ(copied.size(), 1);
    EXPECT_EQ(copied[0].setOff, 30001);
    EXPECT_EQ(copied[0].ratioMul, -2);
    EXPECT_EQ(copied[0].ratioDiv, 3);
    EXPECT_TRUE(copied[0].percentage);

    copy(6, "16");
    // With nothing to copy at version 4, the book row is still created.
    EXPECT_EQ(count("select count(*) from XQ_MODIF_BOOKS where MBK_NO = 16"), 1);
    EXPECT_EQ(count("select count(*) from XQ_MODIF_TICKETS where MDT_NO = 16"), 0)
        << "no ticket at version 4";

    // Book 15 exists since the first copy. The list holds this one message, so the two copies
    // before it reported nothing.
    copy(6, "15");
    EXPECT_EQ(sink->messages, QStringList{"Modifications Book Exist !"});

    // A text that is not a whole number is refused by the dialog itself.
    Tfrm_Get_Text g;
    g.Int_Only = true;
    g.Edt_Text->setText("1 or 1=1");
    g.Btn_OkClick();
    EXPECT_EQ(sink->messages.last(), "Numeric Value Required");
    // The_Text stays empty on a refusal, so the caller receives no part of what was typed.
    EXPECT_TRUE(g.The_Text.isEmpty());
}

// Changing needs both things: membership of the responsible group and an editor opened from the
// list. The history opens it read-only even for a member.
TEST_P(ModifBooks, WithoutPermissionTheEditorChangesNothing) {
    storedBook(5, "T", 1, at(1));
    struct Case {
        const char* name;
        QStringList groups;
        bool fromHistory;
        bool mayChange;
    } cases[] = {
        {"member, from the list", {"3"}, false, true},
        {"outside the group", {"8"}, false, false},
        {"member, from the history", {"3"}, true, false},
    };
    for (const Case& c : cases) {
        // The groups are set before the screen is built, so each case runs with its own from the
        // start.
        appContext().login.groups = c.groups;
        auto f = books();
        bool checked = false;
        // Capturing by reference is enough here, because the editor opens within the click below,
        // while c and checked still exist.
        onDialogs({{"Frm_Modif_Ticket", [&](QDialog* d) {
                        auto* e = static_cast<TFrm_Modif_Ticket*>(d);
                        for (QPushButton* b : {e->Btn_New, e->Btn_Add, e->Btn_Delete, e->Btn_Save})
                            EXPECT_EQ(b->isEnabled(), c.mayChange)
                                << c.name << " " << b->objectName().toStdString();
                        checked = true;
                    }}});
        if (c.fromHistory) {
            f->PageControl1->setCurrentWidget(f->Ts_History);
            EXPECT_EQ(f->Edt_Hist_Version->text(), "1");
            f->Btn_Hist_RulesClick();
        } else {
            EXPECT_EQ(f->Select_Group->isEnabled(), c.mayChange) << c.name;
            f->Btn_Modif_RulesClick();
        }
        // Without this flag a case in which the editor never opened would pass with no button
        // looked at.
        EXPECT_TRUE(checked) << c.name;
    }
    appContext().login.groups = QStringList{"8"};
    auto f = books();
    f->Btn_UpdateClick();
    EXPECT_EQ(sink->messages.last(), "No Right To Update Or Delete!");
}

} // namespace modif_books_test
