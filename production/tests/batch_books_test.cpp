// The batch books screen on both database kinds: an empty books table, the book panel's checks, the
// copy onto a taken or a free number, new items that exist only once their recipe was saved, the
// item search (with a text holding an apostrophe), the history page, a user outside the book's
// group, and the raw-material sources page.

#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/translate.h"
#include "production/forms/recipes/frm_batch_books.h"
#include "production/forms/recipes/frm_batch_ticket.h"
#include "production/forms/recipes/get_text_form.h"
#include "production/forms/registry/production_forms.h"
#include "production/recipes/batch_books.h"
#include "production/recipes/recipe_store.h"
#include "screens/forms/buttons/print_buttons.h"
#include "screens/forms/grids/qbf_forms.h"
#include "screens/forms/lookup/slct_ado.h"
#include "screens/tests/screen_fixture.h"
#include "testsupport/value_lines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <map>

namespace batch_books_test {

// Test moments all lie in June 2026, so at(10, 9) is 10 June at 09:00, the time the fixture's
// clock is set to.
DateTime at(int day, int hour = 0) {
    return DateTime::encode(2026, 6, day, hour);
}

// Prepares four items, one raw material and user 7 of group 3, with no books yet. Tests add books
// with book() and recipes with item(), open the screen with screen(), and answer its dialogs
// through scripts given to onDialogs(). Messages and questions go to the sink, where answers are
// queued before the click that asks for them.
class BatchBooks : public ScreenEngine {
protected:
    void SetUp() override {
        ScreenEngine::SetUp();
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        // The definition names the translation file, so both are written before the settings are
        // loaded.
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        Load_General_Settings("tranfile");
        clock->set(at(10, 9).toQDateTime());
        Register_Production_Forms();
        appContext().login.userId = 7;
        // With no rights listed, the group is what decides between editing and reading in these
        // tests.
        appContext().login.rights = QStringList{};
        appContext().login.groups = QStringList{"3"};
        // The codes serve the search test: "12" occurs inside B12 and X120 but starts neither, and
        // O'NEIL brings an apostrophe into the SQL.
        for (const auto& [code, desc] :
             std::initializer_list<std::pair<const char*, const char*>>{{"C30", "Concrete C30"},
                                                                        {"B12", "Block 12"},
                                                                        {"X120", "Extra 120"},
                                                                        {"O'NEIL", "Quote's mix"}})
            Insert_Row("XQ_ITEMS", {"ITEM_CODE", "DESCRIPTION"}, {code, desc});
        Insert_Row("XQ_RAW_MAT", {"RM_CODE", "RM_GROUP", "RM_DESCRIPTION"}, {10001, 2, "Cement"});
    }
    // The group given here is compared with the user's group 3; tests that want an outsider change
    // the login and not the book.
    void book(int number, int group) {
        Insert_Row("XQ_BATCH_BOOKS",
                   {"BBK_NO", "BBK_DESCRIPTION", "BBK_STATUS", "BBK_RESPONSIBLE_GRP", "BBK_GRADE_TYPE"},
                   {number, QString("Book %1").arg(number), 1, group, 1});
    }
    // Versions 0..last of the item in book 1, version v holding cement at 300 + v; the item row at last.
    void item(const QString& code, int last) {
        for (int v = 0; v <= last; ++v) {
            RecipeDraft d;
            d.scope = {1, 0, 0, code, 0, 0};
            d.newMix = v == 0;
            // Each save follows the version before it: version 0 starts a new mix from -1, version
            // 2 builds on 1. The active dates run from 1 June onwards, so the versions used here
            // are active before the clock's 10 June.
            d.currentVersion = v - 1;
            d.dischargeType = 1;
            d.gradingSpec = 1;
            d.activeDate = at(1 + v);
            d.lines = {{10001, 0, 300.0 + v, "1", "1"}};
            Save_Mix_Version(d);
        }
        Record_Mix_Version({1, 0, 0, code, 0, 0}, last, 0);
    }
    // Replaces the whole script, so a dialog scripted by an earlier call is no longer answered.
    // The handler stands in for the modal loop: it notes the dialog's name and runs its script, if
    // there is one, to the end before the opener continues.
    void onDialogs(std::map<QString, std::function<void(QDialog*)>> script) {
        m_script = std::move(script);
        appContext().modalHandler = [this](QDialog* d) {
            shown << d->objectName();
            const auto it = m_script.find(d->objectName());
            if (it != m_script.end()) {
                d->show();
                it->second(d);
            }
            // The result is whatever the script's clicks left behind. A dialog without a script
            // keeps its initial result, which Qt defines as rejected.
            return d->result();
        };
    }
    std::unique_ptr<Tfrm_Batch_Books> screen() {
        auto f = std::make_unique<Tfrm_Batch_Books>();
        // The unique_ptr owns the form; with delete-on-close left on, a close would free it a
        // second time.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->show();
        return f;
    }
    // Reads the codes in the query's present order and leaves the query at its end, so a test that
    // needs a current row has to locate it afterwards.
    QStringList listed(Tfrm_Batch_Books& f) {
        QStringList codes;
        if (!f.Qry_Items->Active())
            return codes;
        for (f.Qry_Items->First(); !f.Qry_Items->Eof(); f.Qry_Items->Next())
            codes << f.Qry_Items->FieldByName("BBI_ITEM_CODE").AsString();
        return codes;
    }
    bool historyVisible(Tfrm_Batch_Books& f) {
        return f.PageControl2->isTabVisible(f.PageControl2->indexOf(f.Ts_History));
    }
    // Takes any query that yields one number, and is also used for versions, groups and statuses.
    int count(const QString& sql) { return scalar(sql).toInt(); }

    QStringList shown;
    std::map<QString, std::function<void(QDialog*)>> m_script;
};
SOVRANE_DB_TEST(BatchBooks);

TEST_P(BatchBooks, AnEmptyTableOpensANewBookAndTheCodesChecksFollowInOrder) {
    auto f = screen();
    // Without a book to show, the screen starts in the state that "New" leads to: no book number,
    // no items page and a button that adds.
    EXPECT_TRUE(f->New_Batch_Book);
    EXPECT_EQ(f->BBI_BOOK_NO, -1);
    EXPECT_FALSE(f->PageControl1->isTabVisible(f->PageControl1->indexOf(f->Ts_Items)));
    EXPECT_EQ(f->Btn_Add->text(), "Add");

    struct Case {
        const char* name;
        QString code, status, group;
        QString refusal;
    } cases[] = {
        {"code not a number", "1x", "1", "3", "Incorrect Code"},
        {"no status", "1", "", "3", "Status Is Missing"},
        {"no group", "1", "1", "", "Responsible Group Is Missing"},
    };
    // Each case breaks one field and keeps the ones checked before it valid, so the message tells
    // which check spoke.
    for (const Case& c : cases) {
        f->Edt_Code->setText(c.code);
        f->Select_Status->setText(c.status);
        f->Select_Group->setText(c.group);
        f->Btn_AddClick();
        EXPECT_EQ(sink->messages.last(), c.refusal) << c.name;
    }
    f->Edt_Code->setText("4");
    f->Edt_Description->setText("Winter");
    f->Select_Status->setText("1");
    f->Select_Group->setText("3");
    // The third selection field belongs to the column ending in 20; a shifted mapping would leave
    // 12 in a neighbouring column.
    f->Select_Ret_Modif[2]->setText("12");
    f->Btn_AddClick();
    EXPECT_EQ(count("select BBK_RET_MODIF_20 from XQ_BATCH_BOOKS where BBK_NO = 4"), 12);
    // A successful add turns the same form to updating: the items page appears and the button
    // changes its text.
    EXPECT_FALSE(f->New_Batch_Book);
    EXPECT_TRUE(f->PageControl1->isTabVisible(f->PageControl1->indexOf(f->Ts_Items)));
    EXPECT_EQ(f->Btn_Add->text(), "Update");

    // The same number once more, this time with valid fields, so the refusal can come only from
    // the book that exists.
    f->Btn_NewClick();
    f->Edt_Code->setText("4");
    f->Select_Status->setText("1");
    f->Select_Group->setText("3");
    f->Btn_AddClick();
    EXPECT_EQ(sink->messages.last(), "Book Exist");
    EXPECT_EQ(count("select count(*) from XQ_BATCH_BOOKS"), 1);
}

TEST_P(BatchBooks, CopyTakesTheNewestVersionOntoAFreeNumberOnly) {
    book(1, 3);
    book(2, 3);
    // Creates versions 0 to 5 with cement at 300 to 305, so the quantity in the copy shows which
    // version it was taken from.
    item("C30", 5);
    auto f = screen();
    // The dialog is scripted before the click, because the copy asks for the target number while
    // the click is still running.
    const auto copyTo = [&](const QString& to) {
        onDialogs({{"frm_Get_Text", [=](QDialog* d) {
                        auto* g = static_cast<Tfrm_Get_Text*>(d);
                        g->Edt_Text->setText(to);
                        g->Btn_OkClick();
                    }}});
        f->Btn_CopyClick();
    };
    copyTo("2");
    EXPECT_EQ(sink->messages.last(), "Book Exist !");
    copyTo("9");
    // Numbering starts again in the new book: version 5 of the source arrives as version 0, and it
    // is the single ticket there.
    EXPECT_EQ(count("select BBI_LAST_VER from XQ_BATCH_BOOK_ITEMS where BBI_BOOK_NO = 9"), 0);
    EXPECT_EQ(count("select count(*) from XQ_BBK_MIX_TICKETS where BBM_BOOK_NO = 9"), 1);
    const auto v = Load_Mix_Version({9, 0, 0, "C30", 0, 0}, 0);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->header.activeDate, at(10, 9)) << "active from the copy";
    ASSERT_EQ(v->lines.size(), 1);
    EXPECT_EQ(v->lines[0].quantity, 305) << "equal to version 5";
    // The screen moves on to the copy.
    EXPECT_EQ(f->Edt_Code->text(), "9");
}

TEST_P(BatchBooks, ANewItemExistsOnlyOnceItsRecipeIsSaved) {
    book(1, 3);
    auto f = screen();
    f->PageControl1->setCurrentWidget(f->Ts_Items);
    EXPECT_TRUE(listed(*f).isEmpty());
    EXPECT_TRUE(f->Btn_Item_New->isEnabled());
    // One click opens two dialogs in turn, the item's code and then its recipe, so both are
    // scripted together. The flag decides whether the recipe is saved or abandoned.
    const auto newItem = [&](const QString& code, bool save) {
        onDialogs({{"Frm_New_Batch_Book_Item",
                    [=](QDialog* d) {
                        auto* n = static_cast<TFrm_New_Batch_Book_Item*>(d);
                        n->Edt_Item_Code->setText(code);
                        // Setting the text does not leave the field, so the exit handler is called
                        // by hand, as it would run before OK.
                        n->Item_Code_Exit();
                        n->Btn_OkClick();
                    }},
                   {"Frm_Batch_Ticket", [=](QDialog* d) {
                        auto* e = static_cast<TFrm_Batch_Ticket*>(d);
                        EXPECT_TRUE(e->New_Mix);
                        EXPECT_TRUE(e->Update_Permission);
                        // One line with quantity and tolerances, a discharge type and a grading
                        // specification are what this test fills in before saving.
                        e->Btn_NewClick();
                        e->Select_Raw_Mat->setText("10001");
                        e->Edt_Quantity->setText("300");
                        e->Edt_Max_Up->setText("1");
                        e->Edt_Max_Down->setText("1");
                        e->Btn_AddClick();
                        e->Select_Discharge->setText("1");
                        e->Select_Grd_Spec->setText("1");
                        // Saving asks one question and leaving a saved recipe asks none, whereas
                        // leaving an unsaved one does. An answer queued for the wrong path would
                        // be left over for a later question.
                        if (save) {
                            sink->willAnswer(MessageSink::Ok); // "Save New Ticket ?!"
                            e->Btn_SaveClick();
                        }
                        if (!save)
                            sink->willAnswer(MessageSink::No); // "Save Changes?"
                        e->Btn_ExitClick();
                    }}});
        f->Btn_Item_NewClick();
    };
    // The abandoned recipe leaves neither an item row nor a ticket, so the same code can be used
    // again in the next call.
    newItem("C30", false);
    EXPECT_EQ(count("select count(*) from XQ_BATCH_BOOK_ITEMS"), 0);
    EXPECT_FALSE(Scope_Has_Recipe({1, 0, 0, "C30", 0, 0}));
    newItem("C30", true);
    EXPECT_EQ(listed(*f), QStringList{"C30"});
    // The first version has number 0.
    EXPECT_EQ(f->Edt_Last_Ver->text(), "0");
    EXPECT_FALSE(historyVisible(*f)) << "no older version";

    // The dialog refuses an unknown code and one the book has.
    TFrm_New_Batch_Book_Item d;
    // The dialog is used here without the screen, so the book it checks against must be set by
    // hand; book 1 holds C30 by now.
    d.BBI_BOOK_NO = 1;
    d.show();
    d.Edt_Item_Code->setText("NOPE");
    d.Item_Code_Exit();
    d.Btn_OkClick();
    EXPECT_EQ(sink->messages.last(), "Item Code Is Missing or Incorrect");
    d.Edt_Item_Code->setText("C30");
    d.Item_Code_Exit();
    d.Btn_OkClick();
    EXPECT_EQ(sink->messages.last(), "Item Exist");
}

TEST_P(BatchBooks, SearchTakesTheTextLiterallyAnywhereOrAtTheStart) {
    book(1, 3);
    // The items are made in an order that is not alphabetical, so the first listing shows that the
    // query sorts by code.
    for (const char* code : {"C30", "B12", "X120", "O'NEIL"})
        item(code, 0);
    auto f = screen();
    f->PageControl1->setCurrentWidget(f->Ts_Items);
    EXPECT_EQ(listed(*f), (QStringList{"B12", "C30", "O'NEIL", "X120"}));
    // A leading "*" finds the text anywhere, otherwise it must be at the start. A search by
    // description also sorts by it: "Quote's mix" puts O'NEIL after X120, while by code it comes
    // before.
    struct Case {
        const char* name;
        QString code, desc;
        QStringList found;
    } cases[] = {
        {"*12 anywhere", "*12", "", {"B12", "X120"}},
        {"12 at the start", "12", "", {}},
        {"B1 at the start", "B1", "", {"B12"}},
        {"apostrophe", "O'N", "", {"O'NEIL"}},
        {"injection stays text", "' or '1'='1", "", {}},
        {"description anywhere, by description", "", "*mix", {"O'NEIL"}},
        {"all by description", "", "*", {"B12", "C30", "X120", "O'NEIL"}},
    };
    for (const Case& c : cases) {
        // Both fields are written in each pass, so an empty text in a case clears what the case
        // before it typed.
        f->Edt_Search_Code->setText(c.code);
        f->Edt_Search_Desc->setText(c.desc);
        f->Btn_SearchClick();
        EXPECT_EQ(listed(*f), c.found) << c.name;
    }
    // The rows are counted after the searches to show that the text with quotes changed nothing in
    // the table.
    EXPECT_EQ(count("select count(*) from XQ_BATCH_BOOK_ITEMS"), 4);
}

TEST_P(BatchBooks, HistoryShowsOnlyOlderVersions) {
    book(1, 3);
    item("B12", 0);
    // C30 has versions 0 to 2 and B12 only version 0, so the history page must come and go as the
    // current row changes.
    item("C30", 2);
    auto f = screen();
    f->PageControl1->setCurrentWidget(f->Ts_Items);
    EXPECT_FALSE(f->Btn_Production->isHidden()) << "the book's grading type designs by aggregates";
    ASSERT_TRUE(f->Qry_Items->Locate("BBI_ITEM_CODE", {"B12"}));
    EXPECT_FALSE(historyVisible(*f));
    ASSERT_TRUE(f->Qry_Items->Locate("BBI_ITEM_CODE", {"C30"}));
    EXPECT_TRUE(historyVisible(*f));
    f->PageControl2->setCurrentWidget(f->Ts_History);
    QList<int> versions;
    for (f->Qry_History->First(); !f->Qry_History->Eof(); f->Qry_History->Next())
        versions << int(f->Qry_History->FieldByName("BBM_VER_NO").AsInteger());
    // The newest version, 2, is missing because the item itself shows it; the older ones come
    // newest first.
    EXPECT_EQ(versions, (QList<int>{1, 0}));
    // Starts as false and is set only inside the script, so the test also fails when the dialog
    // does not open.
    bool readOnly = false;
    onDialogs({{"Frm_Batch_Ticket", [&](QDialog* d) {
                    auto* e = static_cast<TFrm_Batch_Ticket*>(d);
                    readOnly = !e->Update_Permission && !e->Btn_Save->isEnabled();
                    EXPECT_EQ(e->BBM_VER_NO, 1);
                }}});
    // The first history row is version 1, the number the script expects in the editor.
    f->Qry_History->First();
    f->Btn_Hist_RecipeClick();
    EXPECT_TRUE(readOnly);
}

TEST_P(BatchBooks, OutsideTheGroupItemsAreReadOnlyButBooksCanBeCreated) {
    book(1, 3);
    item("C30", 0);
    // The group is changed before the screen is built, so the screen opens for an outsider to book
    // 1.
    appContext().login.groups = QStringList{"8"};
    auto f = screen();
    EXPECT_FALSE(f->Select_Group->isEnabled());
    f->PageControl1->setCurrentWidget(f->Ts_Items);
    EXPECT_FALSE(f->Btn_Item_New->isEnabled());
    EXPECT_FALSE(f->Btn_Item_Update->isEnabled());
    bool readOnly = false;
    onDialogs({{"Frm_Batch_Ticket",
                [&](QDialog* d) { readOnly = !static_cast<TFrm_Batch_Ticket*>(d)->Btn_Save->isEnabled(); }}});
    f->Btn_Mix_RecipeClick();
    EXPECT_TRUE(readOnly);
    // The button is disabled, but calling its handler directly shows that the handler refuses by
    // itself as well.
    f->Btn_Item_UpdateClick();
    EXPECT_EQ(sink->messages.last(), "No Right To Update Or Delete!");

    f->PageControl1->setCurrentWidget(f->Ts_Books);
    // Creating is a different matter: the same user may add a book, here for the own group 8.
    f->Btn_NewClick();
    f->Edt_Code->setText("2");
    f->Select_Status->setText("1");
    f->Select_Group->setText("8");
    f->Btn_AddClick();
    EXPECT_EQ(count("select BBK_RESPONSIBLE_GRP from XQ_BATCH_BOOKS where BBK_NO = 2"), 8);

    // The strict check: a group field without a number admits nobody logged in.
    EXPECT_EQ(Book_Panel_Group("", false), 0);
    // A text that is no number gives -9999 under the strict check, while an empty field gives 0
    // without it.
    EXPECT_EQ(Book_Panel_Group("abc", true), -9999);
    EXPECT_EQ(Book_Panel_Group("3", true), 3);
}

TEST_P(BatchBooks, SourcesPageKeepsOneSourceARawMaterialWithItsDefaults) {
    book(1, 3);
    // The supplier and its site 2 supply the names that the page looks up for the codes typed
    // below.
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "SUPPLIER"}, {500, "Quarry", "T"});
    Insert_Row("XQ_SITES", {"SITE_ACC_BRANCH", "SITE_ACCOUNT_NO", "SITE_NUMBER", "SITE_DESCRIPTION"},
               {0, 500, 2, "North pit"});
    auto f = screen();
    f->PageControl1->setCurrentWidget(f->Ts_Raw_Src);
    EXPECT_FALSE(f->Btn_Src_Add->isEnabled()) << "no sources: only New";
    EXPECT_TRUE(f->Btn_Src_New->isEnabled());
    f->Btn_Src_NewClick();
    // "New" fills in the defaults, and the test leaves them alone so that the stored row can be
    // compared with them.
    EXPECT_EQ(f->Edt_Default_Price->text(), "0");
    EXPECT_EQ(f->Edt_Src_Up->text(), "10.00");
    f->Select_Src_Raw_Mat->setText("10001");
    f->Edt_Src_Supplier->setText("500");
    // The name is looked up when the field is left, which the test has to do by hand.
    f->Supplier_Exit();
    EXPECT_EQ(f->Edt_Src_Supp_Name->text(), "Quarry");
    f->Select_Src_Plant->setText("2");
    f->Btn_Src_AddClick();
    // No message means that no check refused; the text after it shows the messages if there were
    // some.
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
    EXPECT_EQ(scalar("select BBS_MAX_DIFF_UP from XQ_BBK_RAW_SRC").toDouble(), 10);
    EXPECT_EQ(scalar("select BBS_DEFAULT_PRICE from XQ_BBK_RAW_SRC").toDouble(), 0);
    // The grid's row shows the description of site 2 of supplier 500, so account and site number
    // were both matched.
    EXPECT_EQ(f->Qry_Sources->FieldByName("SITE_DESCRIPTION").AsString(), "North pit");

    // The same raw material again: the refusal must leave the table with its one row.
    f->Btn_Src_NewClick();
    f->Select_Src_Raw_Mat->setText("10001");
    f->Edt_Src_Supplier->setText("500");
    f->Select_Src_Plant->setText("2");
    f->Btn_Src_AddClick();
    EXPECT_EQ(sink->messages.last(), "A Source for This Raw Material is Allready Defined");
    EXPECT_EQ(count("select count(*) from XQ_BBK_RAW_SRC"), 1);
}

TEST_P(BatchBooks, ADuplicatedItemStartsFromItsSourcesRecipeAndASavedRecipeMovesTheItemOn) {
    book(1, 3);
    item("C30", 2);
    auto f = screen();
    f->PageControl1->setCurrentWidget(f->Ts_Items);
    // The current row becomes the source of the duplicate, so it has to be C30 before "New" is
    // clicked.
    ASSERT_TRUE(f->Qry_Items->Locate("BBI_ITEM_CODE", {"C30"}));
    onDialogs({{"Frm_New_Batch_Book_Item",
                [](QDialog* d) {
                    auto* n = static_cast<TFrm_New_Batch_Book_Item*>(d);
                    // The dialog opens with the source's code filled in and duplicating switched
                    // on; the test types only the new code.
                    EXPECT_EQ(n->Edt_Dup_Code->text(), "C30");
                    EXPECT_TRUE(n->Chk_Duplicate->isChecked());
                    n->Edt_Item_Code->setText("B12");
                    n->Item_Code_Exit();
                    n->Btn_OkClick();
                }},
               {"Frm_Batch_Ticket", [this](QDialog* d) {
                    auto* e = static_cast<TFrm_Batch_Ticket*>(d);
                    EXPECT_EQ(e->BBM_ITEM_CODE, "B12");
                    ASSERT_EQ(e->Stg_Mix->rowCount(), 1) << "the source's newest lines";
                    // Version 2 holds 300 + 2 = 302, so the lines come from the newest version and
                    // not from the first.
                    EXPECT_EQ(e->Stg_Mix->item(0, 3)->text(), "302");
                    EXPECT_EQ(e->Lbl_Weight->text(), "302.00") << "the preloaded lines' properties";
                    e->Select_Discharge->setText("1");
                    e->Select_Grd_Spec->setText("1");
                    sink->willAnswer(MessageSink::Ok);
                    e->Btn_SaveClick();
                    e->Btn_ExitClick();
                }}});
    f->Btn_Item_NewClick();
    // The duplicate starts its own numbering at version 0, whatever number its source had.
    const auto copied = Load_Mix_Version({1, 0, 0, "B12", 0, 0}, 0);
    ASSERT_TRUE(copied);
    ASSERT_EQ(copied->lines.size(), 1);
    EXPECT_EQ(copied->lines[0].quantity, 302);
    EXPECT_EQ(Newest_Mix_Version({1, 0, 0, "C30", 0, 0}), 2) << "the source stays as it was";

    // Saving the recipe of a listed item records the version and the status on its row.
    ASSERT_TRUE(f->Qry_Items->Locate("BBI_ITEM_CODE", {"C30"}));
    // The status is typed on the panel but not saved there; saving the recipe below is what has to
    // store it.
    f->Select_Item_Status->setText("4");
    onDialogs({{"Frm_Batch_Ticket", [this](QDialog* d) {
                    auto* e = static_cast<TFrm_Batch_Ticket*>(d);
                    EXPECT_EQ(e->BBM_VER_NO, 2);
                    sink->willAnswer(MessageSink::Ok); // "Create New Version ?!"
                    e->Btn_SaveClick();
                    e->Btn_ExitClick();
                }}});
    f->Btn_Mix_RecipeClick();
    // The item stood at version 2, so the saved recipe is 3, in the table and on the panel.
    EXPECT_EQ(count("select BBI_LAST_VER from XQ_BATCH_BOOK_ITEMS where BBI_ITEM_CODE = 'C30'"), 3);
    EXPECT_EQ(count("select BBI_STATUS from XQ_BATCH_BOOK_ITEMS where BBI_ITEM_CODE = 'C30'"), 4);
    EXPECT_EQ(f->Edt_Last_Ver->text(), "3");
}

TEST_P(BatchBooks, DeletingABookAsksAgainWhenItHasItems) {
    book(1, 3);
    book(2, 3);
    item("C30", 0);
    // The cases share one database and build on each other: the two that are called off leave book
    // 1 in place for the last one, and book 2 goes in between without a second question because it
    // has no items.
    struct Case {
        const char* name;
        int book;
        QList<int> answers;
        QStringList questions;
        bool deleted;
    } cases[] = {
        {"called off", 1, {MessageSink::Cancel}, {"Delete Batch Book No 1 ?"}, false},
        {"items: called off",
         1,
         {MessageSink::Ok, MessageSink::Abort},
         {"Delete Batch Book No 1 ?", "Batch Book Items Exist Continue ?"},
         false},
        {"no items: one question", 2, {MessageSink::Ok}, {"Delete Batch Book No 2 ?"}, true},
        {"items: confirmed",
         1,
         {MessageSink::Ok, MessageSink::Ok},
         {"Delete Batch Book No 1 ?", "Batch Book Items Exist Continue ?"},
         true},
    };
    for (const Case& c : cases) {
        // Each case opens a new screen, so it sees the books that the cases before it left.
        auto f = screen();
        ASSERT_TRUE(f->Qry_Batch_Book->Locate("BBK_NO", {c.book})) << c.name;
        sink->questions.clear();
        // The answers are used in the order of the questions: Ok to the book and Abort to the
        // items keeps both.
        for (int a : c.answers)
            sink->willAnswer(a);
        f->Btn_DeleteClick();
        EXPECT_EQ(sink->questions, c.questions) << c.name;
        EXPECT_EQ(count(QString("select count(*) from XQ_BATCH_BOOKS where BBK_NO = %1").arg(c.book)),
                  c.deleted ? 0 : 1)
            << c.name;
    }
    // Confirming the second question removes the items along with their book.
    EXPECT_EQ(count("select count(*) from XQ_BATCH_BOOK_ITEMS"), 0);

    // Book 3 is the only one left, so the new screen stands on it and the refusal names its
    // number.
    book(3, 3);
    appContext().login.groups = QStringList{"8"};
    auto f = screen();
    f->Btn_DeleteClick();
    EXPECT_EQ(sink->messages.last(), "No Right To Update Or Delete Batch Book No 3 !");
}

TEST_P(BatchBooks, ATitleClickSortsTheList) {
    book(1, 3);
    for (const char* code : {"C30", "B12", "X120"})
        item(code, 0);
    auto f = screen();
    f->PageControl1->setCurrentWidget(f->Ts_Items);
    EXPECT_EQ(listed(*f), (QStringList{"B12", "C30", "X120"}));
    // The list is already in code order, so the first click on that column changes nothing
    // visible; the second one reverses it.
    f->Sort_Grid(f->Grd_Items, 0);
    EXPECT_EQ(listed(*f), (QStringList{"B12", "C30", "X120"}));
    f->Sort_Grid(f->Grd_Items, 0);
    EXPECT_EQ(listed(*f), (QStringList{"X120", "C30", "B12"})) << "a second click turns the order";
    // Another column starts ascending again: Block 12, Concrete C30, Extra 120.
    f->Sort_Grid(f->Grd_Items, 1);
    EXPECT_EQ(listed(*f), (QStringList{"B12", "C30", "X120"})) << "by the item's description";
    f->PageControl2->setCurrentWidget(f->Ts_History);
    // The items have only version 0, so the history has no rows; sorting it must still pass
    // without a message.
    f->Sort_Grid(f->Grd_History, 1);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
}

// Pictures of the books screen and the recipe editor for a person to look at; written only when
// SOVRANE_SHOT_DIR names a folder.
TEST_P(BatchBooks, Picture) {
    // The folder is read first, so a normal run is skipped before any data is made.
    const QString dir = qEnvironmentVariable("SOVRANE_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SOVRANE_SHOT_DIR not set";
    book(1, 3);
    item("C30", 2);
    item("B12", 0);
    auto f = screen();
    f->resize(1000, 700);
    // The short wait lets Qt handle the pending layout and paint events before the picture is
    // taken.
    QTest::qWait(50);
    EXPECT_TRUE(f->grab().save(QDir(dir).filePath("batch_books.png")));
    f->PageControl1->setCurrentWidget(f->Ts_Items);
    QTest::qWait(50);
    EXPECT_TRUE(f->grab().save(QDir(dir).filePath("batch_books_items.png")));
    // The editor is opened without the screen here, so the test sets the fields that the screen
    // would otherwise hand over.
    TFrm_Batch_Ticket e;
    e.BBM_BOOK_NO = 1;
    e.BBM_ITEM_CODE = "C30";
    e.BBM_VER_NO = -1;
    e.BBK_DESCRIPTION = "Book 1";
    e.Update_Permission = true;
    e.show();
    e.resize(1000, 700);
    QTest::qWait(50);
    EXPECT_TRUE(e.grab().save(QDir(dir).filePath("mix_recipe.png")));
}

TEST_P(BatchBooks, AScreenDefinitionBuildsTheBooksGridAndThePanelStillFollowsItsRows) {
    book(1, 3);
    book(2, 3);
    // The definition lists two columns, number and description; the panel must still show the full
    // book for the current row.
    defineTable(kTable, "select BBK_NO, BBK_DESCRIPTION from XQ_BATCH_BOOKS where 1 = 1 order by BBK_NO");
    defineObject();
    field(kGridKind, 1, "BBK_NO", 1, 1);
    field(kGridKind, 2, "BBK_DESCRIPTION", 1, 2);
    // This setting points the screen to the definition, so it has to be stored before the screen
    // is built.
    Put_INI("CONCRETE", "BATCH_BOOKS_VIEW_TBL", QString::number(kTable));
    auto f = screen();
    EXPECT_EQ(f->batch_book_view_tbl, kTable);
    // The query and report buttons are there when the grid comes from a definition.
    EXPECT_FALSE(f->Btn_Qbf->isHidden());
    EXPECT_FALSE(f->Btn_Reports->isHidden());
    EXPECT_EQ(f->Edt_Code->text(), "1");
    ASSERT_TRUE(f->Qry_Batch_Book->Locate("BBK_NO", {2}));
    EXPECT_EQ(f->Edt_Code->text(), "2");
    EXPECT_EQ(f->Edt_Description->text(), "Book 2");
    // The first click sorts ascending and the second descending, so the first row is then book 2.
    f->Sort_Grid(f->Grd_Books, 0);
    f->Sort_Grid(f->Grd_Books, 0);
    f->Qry_Batch_Book->First();
    EXPECT_EQ(f->Edt_Code->text(), "2") << "sorted by the definition's first column, descending";
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join("|").toStdString();
}

} // namespace batch_books_test
