// The code-lookup edits and their pick lists, the data-aware edit, the combo-box picker, and panel
// enabling, driven as a user drives them: typing, leaving a field, function keys, the pick list.

#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "screens/data/code_lookup.h"
#include "screens/forms/buttons/xq_buttons.h"
#include "screens/forms/dialogs/panel_enable.h"
#include "screens/forms/lookup/cmbx_select.h"
#include "screens/forms/lookup/db_select.h"
#include "screens/forms/lookup/pick_list.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/db_test.h"

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

namespace code_lookup_test {

// Fixture for the lookup tests: item, text-code and order tables, and a form with one code edit,
// the label that shows its description, and a plain edit for the focus to move to. Tests change
// the edit's settings as they need.
class CodeLookup : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        const QString tran = writeFile("ENG.txt", "NAME==Name\n");
        // The settings use their own wording, "(none)" and "(unknown)", and F4 as the selection
        // key, so the expectations below show that labels and key come from the definition. The
        // file must be written before the settings are loaded.
        writeDefinition(definitionLines(),
                        "tranfile=" + tran.toUtf8() +
                            "\nEmpty_Select=(none)\nNotFound_Select=(unknown)\nSelect_Key=F4\n");
        Load_General_Settings("tranfile");
        exec("create table LK_ITEMS (CODE INTEGER PRIMARY KEY, NAME VARCHAR(40))");
        // Gamma and Gravel share a first letter, so typing in the pick list has something to tell
        // apart.
        exec("insert into LK_ITEMS values (1, 'Gravel'), (2, 'sand'), (3, 'Cement'), (7, 'Gamma'), (12, "
             "'Twelve')");
        exec("create table LK_TEXT (SCODE VARCHAR(20) PRIMARY KEY, NAME VARCHAR(40))");
        // "100" and "10x" are what "10%" would also match if it were taken as a pattern, and the
        // code with an apostrophe would end a quoted literal early.
        exec("insert into LK_TEXT values ('O''Brien', 'apostrophe'), ('O', 'just O'), ('10%', 'percent'), "
             "('100', 'hundred'), ('10x', 'ten x')");
        exec("create table LK_ORDERS (ORD_NO INTEGER PRIMARY KEY, ITEM_CODE INTEGER)");
        exec("insert into LK_ORDERS values (1, 3), (2, 12)");

        form.resize(400, 200);
        auto* lay = new QVBoxLayout(&form);
        edit = new TSlctAdo(&form);
        edit->setObjectName("EdItem");
        label = new QLabel(&form);
        other = new QLineEdit(&form);
        lay->addWidget(edit);
        lay->addWidget(label);
        lay->addWidget(other);
        // The candidates end in a where clause, so the locate clause can begin with AND. A
        // statement without one needs a Loc_Sql that begins with where, as in the text-code test.
        edit->Sel_Sql = {"select CODE, NAME from LK_ITEMS", "where CODE > 0"};
        edit->Loc_Sql = "AND CODE=";
        edit->Sel_Code_FNAME = "CODE";
        edit->Sel_Desc_FNAME = "NAME";
        edit->DLabel = label;
    }

    // Focus tests need an active window, since hasFocus() stays false without one. The ASSERT
    // leaves this helper and not the calling test, which then goes on with a failure recorded.
    void showActive() {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // Answers the next pick list: `drive` works the shown dialog and its result is returned.
    void answerPickList(std::function<void(TFrmSelectFormADO*)> drive) {
        // The handler takes the place of the modal loop and stays installed until another one
        // replaces it. It copies `drive` because the parameter is gone by the time a dialog opens,
        // but what `drive` captures by reference must live until then.
        appContext().modalHandler = [drive](QDialog* d) {
            auto* list = qobject_cast<TFrmSelectFormADO*>(d);
            EXPECT_NE(list, nullptr);
            // EXPECT does not stop the handler, and ASSERT cannot be used in a lambda that returns
            // a value, so the null case needs its own return.
            if (!list)
                return int(QDialog::Rejected);
            list->show();
            drive(list);
            const int result = list->result();
            list->hide();
            return result;
        };
    }

    // The form owns the widgets made on it, so the raw pointers below are valid as long as the
    // fixture and need no delete.
    QWidget form;
    TSlctAdo* edit = nullptr;
    QLabel* label = nullptr;
    QLineEdit* other = nullptr;
};

TEST_P(CodeLookup, TypedCodeShowsItsDescriptionWithOneStatement) {
    struct Case {
        const char* typed;
        bool found;
        const char* text;  // the edit's text afterwards
        const char* shown; // the label
        qint64 statements;
    };
    // Blanks and leading zeros go when the code is found: " 12 " becomes "12" and "007" becomes
    // "7". "0" is a number and costs a statement, but the condition CODE > 0 leaves it without a
    // row.
    const Case cases[] = {
        {" 12 ", true, "12", "Twelve", 1},  {"007", true, "7", "Gamma", 1},
        {"0", false, "0", "(none)", 1},     {"", false, "", "(none)", 0}, // not a number: nothing to ask
        {"abc", false, "abc", "(none)", 0}, // not the edit's focus: no complaint
        {"99", false, "99", "(none)", 1},
    };
    for (const Case& c : cases) {
        edit->setText(c.typed);
        // The counter is static and runs on through the test, so each case compares the
        // difference.
        const qint64 before = TQZRZQQuery::statementCount();
        EXPECT_EQ(edit->Do_Tran(edit), c.found) << c.typed;
        EXPECT_EQ(TQZRZQQuery::statementCount() - before, c.statements) << c.typed;
        EXPECT_EQ(edit->text(), c.text) << c.typed;
        EXPECT_EQ(label->text(), c.shown) << c.typed;
    }
    // The form was never shown, so the edit has no focus and the unknown codes pass without a
    // message.
    EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_P(CodeLookup, TextCodeFindsExactlyThatCodeWhateverItHolds) {
    edit->Sel_Sql = {"select SCODE, NAME from LK_TEXT"};
    edit->Loc_Sql = "where SCODE=";
    edit->Sel_Code_FNAME = "SCODE";
    // Codes are now compared as text, so "10" must find nothing although three codes begin with
    // it, and the entry with quotes is looked up as one literal.
    edit->Sel_Str_Code = true;
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {{"O'Brien", "apostrophe"},
                          {"10%", "percent"},
                          {"10", "(none)"},
                          {"' or '1'='1", "(none)"},
                          {"O", "just O"}};
    for (const Case& c : cases) {
        edit->setText(c.typed);
        const qint64 before = TQZRZQQuery::statementCount();
        edit->Do_Tran(edit);
        EXPECT_EQ(TQZRZQQuery::statementCount() - before, 1) << c.typed;
        EXPECT_EQ(label->text(), c.shown) << c.typed;
    }
    // None of the typed texts changed the table: its five rows are still there.
    EXPECT_EQ(scalar("select count(*) from LK_TEXT").toInt(), 5);
}

TEST_P(CodeLookup, UnknownCodeInTheFocusedEditComplainsAndKeepsTheUserThere) {
    showActive();
    // The lookup on leaving is wired here, as a form would do it; the fixture's edit has no OnExit
    // handler.
    edit->OnExit = [this](QObject* s) { edit->Do_Tran(s); };
    edit->setFocus();
    QTest::keyClicks(edit, "99");
    QTest::keyClick(edit, Qt::Key_Tab); // leaving the field
    EXPECT_EQ(sink->messages, QStringList{"Not In The Select List"});
    EXPECT_TRUE(edit->hasFocus());
    // A complaint leaves the label empty, while the same code without the focus shows "(none)".
    EXPECT_EQ(label->text(), "");

    sink->messages.clear();
    edit->clear();
    QTest::keyClicks(edit, "abc"); // not a number finds nothing, not code 0
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(sink->messages, QStringList{"Not In The Select List"});

    sink->messages.clear();
    edit->clear();
    QTest::keyClicks(edit, "3");
    QTest::keyClick(edit, Qt::Key_Tab);
    // A known code fills the label in silence and lets Tab move the focus on to the next edit.
    EXPECT_TRUE(sink->messages.isEmpty());
    EXPECT_EQ(label->text(), "Cement");
    EXPECT_TRUE(other->hasFocus());

    // With this set an unknown code is accepted: no message, and the label takes the
    // NotFound_Select text.
    edit->Sel_Accept_Not_Found = true;
    edit->setFocus();
    edit->setText("98");
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(sink->messages.isEmpty());
    EXPECT_EQ(label->text(), "(unknown)");
}

// A wrong code keeps the user in the field, except on the way out: the Exit button takes the focus
// and the window closes without a word.
TEST_P(CodeLookup, AnUnknownCodeDoesNotKeepTheUserFromExit) {
    auto* exit = new QPushButton("Exit", &form);
    exit->setObjectName("Btn_Exit");
    form.layout()->addWidget(exit);
    QObject::connect(exit, &QPushButton::clicked, &form, &QWidget::close);
    showActive();
    edit->OnExit = [this](QObject* s) { edit->Do_Tran(s); };
    edit->setFocus();
    QTest::keyClicks(edit, "99");
    // The same wrong code is first left for an ordinary field, to show that the complaint does
    // work in this form.
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(sink->messages, QStringList{"Not In The Select List"}) << "another field: the user stays";
    EXPECT_TRUE(edit->hasFocus());

    sink->messages.clear();
    // click() does not move the focus, so the focus is given first, as a real mouse press would
    // do.
    exit->setFocus(Qt::MouseFocusReason);
    exit->click();
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    EXPECT_FALSE(form.isVisible());
}

TEST_P(CodeLookup, IncompleteSettingsAreReportedAndTheEmptyAliasIsTheMainDatabase) {
    edit->setText("3");
    // The fixture leaves the database alias empty; the first lookup fills it in.
    EXPECT_TRUE(edit->Do_Tran(edit));
    EXPECT_EQ(edit->Sel_DATAbaseNAME, "roririro");
    edit->Loc_Sql.clear();
    EXPECT_FALSE(edit->Do_Tran(edit));
    // Do_Default makes the same check for itself, which is why the message is expected twice; 255
    // is also its answer when there are no candidates.
    EXPECT_EQ(edit->Do_Default(edit), 255);
    EXPECT_EQ(sink->messages, QStringList({"Loc_Sql Is Empty", "Loc_Sql Is Empty"}));
    sink->messages.clear();
    // Loc_Sql is still empty here, yet the one message expected from Do_Select names the
    // description field.
    edit->Sel_Desc_FNAME.clear();
    edit->Do_Select(edit);
    EXPECT_EQ(sink->messages, QStringList{"Sel_Desc_FNAME Is Empty"});
}

TEST_P(CodeLookup, BrokenLookupSqlIsReportedWithItsText) {
    // The "where 1=1" lets the locate clause follow with AND, so the missing table is the sole
    // error in the statement.
    edit->Sel_Sql = {"select CODE, NAME from NO_SUCH_TABLE where 1=1"};
    edit->setText("3");
    EXPECT_FALSE(edit->Do_Tran(edit));
    // ASSERT, because the next line reads the first message and must not run on an empty list.
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_EQ(sink->messages[0], "Sql Error :select CODE, NAME from NO_SUCH_TABLE where 1=1\nAND CODE=3");
    EXPECT_EQ(edit->text(), "3");
}

TEST_P(CodeLookup, FunctionKeyOpensThePickListWhichLocatesAsYouTypeAndReturnsTheChoice) {
    showActive();
    edit->OnDblClick = [this](QObject* s) { edit->Do_Select(s); };
    // Code 3 is set without a lookup; the list must still open with its description, "Cement", in
    // the locate field.
    edit->setText("3");
    QString startedOn, sqlRun;
    int opened = 0;
    answerPickList([&](TFrmSelectFormADO* list) {
        ++opened;
        sqlRun = list->QrySelect->sqlText();
        startedOn = list->EdLocate->text();
        EXPECT_EQ(list->DbQrySelect->model()->headerData(1, Qt::Horizontal).toString(), "Name");
        EXPECT_EQ(list->DbQrySelect->model()->data(list->DbQrySelect->model()->index(0, 1)).toString(),
                  "Cement");
        list->EdLocate->clear();
        // By name the rows begin Cement, Gamma, Gravel, so "ga" goes to row 1, and "gam" stays
        // there.
        QTest::keyClicks(list->EdLocate, "ga"); // Latin letters ignore case
        EXPECT_EQ(list->DbQrySelect->currentIndex().row(), 1);
        QTest::keyClicks(list->EdLocate, "m");
        EXPECT_EQ(list->DbQrySelect->currentIndex().row(), 1);
        // Backspace turns "gam" into "ga", and the next key makes "gar".
        QTest::keyClick(list->EdLocate, Qt::Key_Backspace);
        QTest::keyClicks(list->EdLocate, "r"); // "gar": no such row, the current row stays
        EXPECT_EQ(list->DbQrySelect->currentIndex().row(), 1);
        // Return accepts the current row, row 1, which is Gamma with code 7.
        QTest::keyClick(list->DbQrySelect, Qt::Key_Return);
    });
    QTest::keyClick(edit, Qt::Key_F4);
    // Expectations inside the handler are skipped if no list opens, so the count proves that it
    // ran.
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(startedOn, "Cement");
    // The lines of Sel_Sql are joined by line breaks, and an ordering by description is added
    // because the candidates have none.
    EXPECT_EQ(sqlRun, "select CODE, NAME from LK_ITEMS\nwhere CODE > 0\nORDER BY NAME");
    EXPECT_EQ(edit->text(), "7");
    EXPECT_EQ(label->text(), "Gamma");

    // Shift does not matter; another key opens nothing; Escape leaves the edit as it was.
    answerPickList([&](TFrmSelectFormADO* list) {
        ++opened;
        QTest::keyClick(list->DbQrySelect, Qt::Key_Escape);
    });
    // Shift+F4 raises the count to 2 and F5 leaves it there; the Escape in the handler keeps code
    // 7.
    QTest::keyClick(edit, Qt::Key_F4, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_F5);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(edit->text(), "7");

    // Without a double-click handler the key does nothing; a read-only edit opens no list.
    edit->OnDblClick = nullptr;
    QTest::keyClick(edit, Qt::Key_F4);
    edit->OnDblClick = [this](QObject* s) { edit->Do_Select(s); };
    edit->setReadOnly(true);
    QTest::keyClick(edit, Qt::Key_F4);
    EXPECT_EQ(opened, 2);
}

TEST_P(CodeLookup, PickListOverSqlWithItsOwnOrderingAndEmptyList) {
    // With an ordering of its own the statement must not get a second one. By descending code the
    // first row is 12, Twelve, and OK takes it.
    edit->Sel_Sql = {"select CODE, NAME from LK_ITEMS where CODE > 0 order by CODE desc"};
    QString first;
    answerPickList([&](TFrmSelectFormADO* list) {
        first = list->DbQrySelect->model()->data(list->DbQrySelect->model()->index(0, 1)).toString();
        list->BtOk->click();
    });
    edit->Do_Select(edit);
    EXPECT_TRUE(sink->messages.isEmpty());
    EXPECT_EQ(first, "Twelve");
    EXPECT_EQ(edit->text(), "12");
    // The lookup goes before the ordering too.
    edit->setText("2");
    // The locate clause goes in front of the ordering: "... where CODE > 0", then "AND CODE=2",
    // then "order by CODE desc".
    EXPECT_TRUE(edit->Do_Tran(edit));
    EXPECT_EQ(label->text(), "sand");

    // No row matches, so OK has nothing to return: the edit keeps its "5" and the label shows
    // "(none)".
    edit->Sel_Sql = {"select CODE, NAME from LK_ITEMS where CODE < 0"};
    edit->setText("5");
    answerPickList([](TFrmSelectFormADO* list) { list->BtOk->click(); });
    edit->Do_Select(edit);
    EXPECT_EQ(edit->text(), "5");
    EXPECT_EQ(label->text(), "(none)");
}

TEST_P(CodeLookup, DefaultTakesTheOnlyCandidate) {
    edit->Sel_Sql = {"select CODE, NAME from LK_ITEMS where CODE = 3"};
    // The result 0 means exactly one candidate, whose code and description are filled in.
    EXPECT_EQ(edit->Do_Default(edit), 0);
    EXPECT_EQ(edit->text(), "3");
    EXPECT_EQ(label->text(), "Cement");
    edit->Sel_Sql = {"select CODE, NAME from LK_ITEMS where CODE > 2 order by CODE"};
    edit->setText("x");
    // Codes 3, 7 and 12 qualify; with several candidates the result is 1 and the edit keeps its
    // text.
    EXPECT_EQ(edit->Do_Default(edit), 1);
    EXPECT_EQ(edit->text(), "x");
    edit->Sel_Sql = {"select CODE, NAME from LK_ITEMS where CODE > 100"};
    EXPECT_EQ(edit->Do_Default(edit), 255);
}

TEST_P(CodeLookup, PickListWithPlaceholdersFilledFromValues) {
    // These lines are joined without a line break, as the expected statement shows, so the blank
    // at the end of the first one is needed.
    edit->Sel_Sql = {"select CODE, NAME from LK_ITEMS ", "where NAME = [&0] or CODE = [&1]"};
    QString sqlRun;
    int rows = -1;
    answerPickList([&](TFrmSelectFormADO* list) {
        sqlRun = list->QrySelect->sqlText();
        rows = list->QrySelect->RecordCount();
        list->BtOk->click();
    });
    // The leading double quote is dropped and its value goes in as a quoted literal with the
    // apostrophe doubled; the number 12 goes in bare. No name matches, so the one row comes from
    // CODE = 12.
    edit->Do_Select_with_vars(edit, {"\"O'Gravel", 12});
    EXPECT_EQ(sqlRun, "select CODE, NAME from LK_ITEMS where NAME = 'O''Gravel' or CODE = 12\nORDER BY NAME");
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(edit->text(), "12");
}

// --- the data-aware edit

class DataAwareCodeEdit : public CodeLookup {
protected:
    void SetUp() override {
        CodeLookup::SetUp();
        ordersQuery = std::make_unique<TQZRZQQuery>();
        orders = ordersQuery.get();
        orders->setSqlText("select ORD_NO, ITEM_CODE from LK_ORDERS order by ORD_NO");
        // Names the table and key by which Post writes a changed row back.
        orders->setUpdateTable("LK_ORDERS", {"ORD_NO"});
        // Opened before the edit is bound to it, so that there is a current row to show: order 1
        // with item 3.
        orders->Open();
        db = new TDbSelect(&form);
        db->setObjectName("DbItem");
        dbLabel = new QLabel(&form);
        form.layout()->addWidget(db);
        form.layout()->addWidget(dbLabel);
        db->DbSel_Sql = {"select CODE, NAME from LK_ITEMS where CODE > 0"};
        db->DbSel_Loc_Sql = "AND CODE=";
        db->DbSel_DATAbaseNAME = "roririro";
        db->DbSel_Code_FNAME = "CODE";
        db->DbSel_Desc_FNAME = "NAME";
        db->Dbsel_Label = dbLabel;
        // Set before the field is bound, so the first record's code already fills the label.
        db->OnChange = [this](QObject* s) { db->Db_Do_Change(s); };
        db->setDataField(orders, "ITEM_CODE");
    }
    void TearDown() override {
        // The query goes before the base fixture is torn down, the reverse of the order in SetUp.
        ordersQuery.reset();
        CodeLookup::TearDown();
    }
    // Made once the database is open: a query binds to it when made.
    std::unique_ptr<TQZRZQQuery> ordersQuery;
    TQZRZQQuery* orders = nullptr;
    TDbSelect* db = nullptr;
    QLabel* dbLabel = nullptr;
};

TEST_P(DataAwareCodeEdit, LabelFollowsTheRecordAndThePickedCodeGoesIntoTheField) {
    EXPECT_EQ(db->text(), "3");
    EXPECT_EQ(dbLabel->text(), "Cement");
    // Moves to order 2 with item 12; the later edit and Post therefore change that row.
    orders->Next();
    EXPECT_EQ(db->text(), "12");
    EXPECT_EQ(dbLabel->text(), "Twelve");

    appContext().modalHandler = [](QDialog* d) {
        auto* list = qobject_cast<TFrmDbSelectForm*>(d);
        EXPECT_NE(list, nullptr);
        list->show();
        EXPECT_EQ(list->EdLocate->text(), "Twelve");
        // The key is added after the text already there, which gives "Twelves".
        QTest::keyClicks(list->EdLocate, "s"); // "Twelves": nothing; the current row stays
        // Replacing the whole text locates sand, code 2, and OK returns it.
        list->EdLocate->setText("SA");         // case ignored whatever the text
        list->BtOk->click();
        return list->result();
    };
    db->Db_Do_Select(db);
    // Picking puts the query in edit state and changes the field; the table changes with the Post
    // below.
    EXPECT_EQ(orders->state(), TQZRZQQuery::State::Edit);
    EXPECT_EQ(orders->FieldByName("ITEM_CODE").AsInteger(), 2);
    EXPECT_EQ(dbLabel->text(), "sand");
    orders->Post();
    EXPECT_EQ(scalar("select ITEM_CODE from LK_ORDERS where ORD_NO = 2").toInt(), 2);
    EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_P(DataAwareCodeEdit, TypedCodeIsWrittenOnLeavingAndAnUnknownOneIsLoggedAndShown) {
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    db->OnExit = [this](QObject* s) { db->Db_Do_Tran(s); };
    db->setFocus();
    // The text is selected so that "7" replaces the current "3" and is not added to it.
    db->selectAll();
    QTest::keyClicks(db, "7");
    QTest::keyClick(db, Qt::Key_Tab);
    EXPECT_EQ(orders->FieldByName("ITEM_CODE").AsInteger(), 7);
    EXPECT_EQ(dbLabel->text(), "Gamma");
    EXPECT_TRUE(sink->messages.isEmpty());

    db->setFocus();
    db->selectAll();
    QTest::keyClicks(db, "abc"); // not code 0: nothing
    QTest::keyClick(db, Qt::Key_Tab);
    // Text that is no number is bound as NULL. "CODE=NULL" is true for no row, so the lookup fails
    // without asking for code 0.
    const QString complaint =
        "Not In The Select List : select CODE, NAME from LK_ITEMS where CODE > 0\nAND CODE=NULL";
    EXPECT_EQ(sink->messages, QStringList{complaint});
    EXPECT_TRUE(db->hasFocus());
    EXPECT_TRUE(readBytes(path("err.log")).contains(complaint.left(40).toUtf8()));

    sink->messages.clear();
    // Read-only, the typed lookup returns false in silence while the pick list refuses aloud, so
    // the one message comes from Db_Do_Select.
    db->setReadOnly(true);
    EXPECT_FALSE(db->Db_Do_Tran(db)); // silent when read-only
    db->Db_Do_Select(db);
    EXPECT_EQ(sink->messages, QStringList{"Read only field"});
}

TEST_P(DataAwareCodeEdit, ChangeLookupNeverComplainsAndAMissingAliasIsReported) {
    // The change handler empties the label for an unknown code and says nothing.
    db->setText("99");
    EXPECT_FALSE(db->Db_Do_Change(db));
    EXPECT_EQ(dbLabel->text(), "");
    // Code 0 counts as an empty entry: it finds nothing, but even Db_Do_Tran shows "(none)" and
    // does not complain.
    db->setText("0");
    EXPECT_FALSE(db->Db_Do_Tran(db));
    EXPECT_EQ(dbLabel->text(), "(none)");
    EXPECT_TRUE(sink->messages.isEmpty());

    // A pick list that cannot find the current code says so and stays open over its rows.
    db->DbSel_Code_FNAME = "NO_SUCH_FIELD";
    int rows = -1;
    appContext().modalHandler = [&](QDialog* d) {
        d->show();
        rows = static_cast<TFrmDbSelectForm*>(d)->DbQrySelect->model()->rowCount();
        return int(QDialog::Rejected);
    };
    db->Db_Do_Select(db);
    EXPECT_EQ(sink->messages, QStringList{"InvalID Sql Operations !"});
    // All five items are listed, since each has a code above 0.
    EXPECT_EQ(rows, 5);
    sink->messages.clear();

    // Unlike the plain code edit, this one does not fill in an empty alias: it reports it and
    // opens no list.
    db->DbSel_DATAbaseNAME.clear();
    appContext().modalHandler = [](QDialog*) {
        ADD_FAILURE() << "no pick list expected";
        return int(QDialog::Rejected);
    };
    db->Db_Do_Select(db);
    // value(0) gives an empty string when there is no message, so the check fails and does not
    // read past the end.
    EXPECT_EQ(sink->messages.value(0), "DbSel_DATAbaseNAME Is Empty");
}

// --- the combo-box picker

TEST_P(CodeLookup, ComboBoxShowsDescriptionsInOrderAndReadsAndSetsByCode) {
    TCMBX_Select box;
    // The codes are given out of order, so the order by name seen below comes from the filling.
    box.Sel_Sql = {"select CODE, NAME from LK_ITEMS where CODE in (2, 1, 3)"};
    box.Sel_Code_FNAME = "CODE";
    box.Sel_Desc_FNAME = "NAME";
    ASSERT_TRUE(box.Prepare_for_selection(&box));
    ASSERT_TRUE(box.Prepare_for_selection(&box)); // a second filling replaces the items
    ASSERT_EQ(box.count(), 3);
    EXPECT_EQ(box.itemText(0), "Cement");
    EXPECT_EQ(box.itemText(1), "Gravel");
    EXPECT_EQ(box.itemText(2), "sand");
    box.set_int_val(2);
    EXPECT_EQ(box.currentText(), "sand");
    EXPECT_EQ(box.read_int_val(), 2);
    // Read as text while the box holds number codes, the result is empty; with text codes, further
    // down, read_int_val gives 0.
    EXPECT_EQ(box.read_str_val(), "");
    // An unknown number clears the selection, and the cleared box reads as -1.
    box.set_int_val(99);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.read_int_val(), -1);

    box.Sel_Sql = {"select SCODE, NAME from LK_TEXT"};
    box.Sel_Code_FNAME = "SCODE";
    box.Sel_Str_Code = true;
    ASSERT_TRUE(box.Prepare_for_selection(&box));
    box.set_str_val("10%");
    EXPECT_EQ(box.currentText(), "percent");
    EXPECT_EQ(box.read_int_val(), 0);
    // An unknown text code selects the first item instead, so reading back gives that item's code
    // and not "nothing".
    box.set_str_val("nothing");
    EXPECT_EQ(box.currentText(), "apostrophe");
    EXPECT_EQ(box.read_str_val(), "O'Brien");

    box.Sel_Sql = {"select SCODE, NAME from NO_SUCH_TABLE"};
    EXPECT_FALSE(box.Prepare_for_selection(&box));
    ASSERT_EQ(sink->messages.size(), 1);
    EXPECT_TRUE(sink->messages[0].startsWith("Error preparing selection: "));
    // A failed filling leaves the five earlier items in place.
    EXPECT_EQ(box.count(), 5);
}

// Tests written with TEST_P do not run until their fixture is instantiated; the derived fixture is
// a suite of its own and needs its own line.
SOVRANE_DB_TEST(CodeLookup);
SOVRANE_DB_TEST(DataAwareCodeEdit);

// --- without a database: placing the pick list, panels

// Edits over different candidates take turns on one thread: each statement puts the locate clause
// before its own candidates' ordering, or at the end when they have none.
TEST(CodeLookupSql, EachCandidatesTakeTheLocateClauseBeforeTheirOwnOrdering) {
    const QStringList ordered = {"select CODE, NAME from T_A", "order by NAME"};
    const QStringList plain = {"select CODE, NAME from T_B where CODE > 0"};
    // Two blanks inside ORDER  BY must not hide the ordering, and the blanks before it stay in
    // front of the inserted clause.
    const QStringList orderedElsewhere = {"select CODE from T_C where NAME <> 'x'  ORDER  BY CODE desc"};
    struct Case {
        const QStringList* sql;
        QString expected;
    };
    // Each list comes back after another one, so a position kept from the previous statement would
    // put the clause in the wrong place.
    const Case cases[] = {
        {&ordered, "select CODE, NAME from T_A\nAND CODE=7\norder by NAME"},
        {&plain, "select CODE, NAME from T_B where CODE > 0\nAND CODE=7"},
        {&ordered, "select CODE, NAME from T_A\nAND CODE=7\norder by NAME"},
        {&orderedElsewhere, "select CODE from T_C where NAME <> 'x'  AND CODE=7\nORDER  BY CODE desc"},
        {&plain, "select CODE, NAME from T_B where CODE > 0\nAND CODE=7"},
        {&orderedElsewhere, "select CODE from T_C where NAME <> 'x'  AND CODE=7\nORDER  BY CODE desc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Code_Lookup_Sql(*c.sql, "AND CODE=", "7"), c.expected);
}

TEST(PickListPlace, BelowTheEditOrAboveItAndOnTheScreen) {
    const QSize screen(1024, 768);
    const QRect edit(100, 200, 80, 20);
    struct Case {
        QRect edit;
        Pick_List_Fixed fixed;
        bool rtl;
        QRect place;
    };
    // Normally the list opens at the edit's bottom, 200 + 20 = 220. At 600 it would end at 880 on
    // a screen 768 high, so it goes above: 600 - 260 - 21 = 319. At 900 it would reach 1168 of
    // 1024, so its left becomes 1024 - 268 - 20 = 736. The fixed values are top, left, width and
    // height; zeros leave the place to the edit, and width 2000 is cut to 954.
    const Case cases[] = {
        {edit, {}, false, QRect(100, 220, 268, 260)},
        {edit, {}, true, QRect(180 - 268, 220, 268, 260)}, // right edges aligned ... then kept on screen
        {QRect(100, 600, 80, 20), {}, false, QRect(100, 600 - 260 - 21, 268, 260)}, // no room below
        {QRect(900, 200, 80, 20), {}, false, QRect(1024 - 268 - 20, 220, 268, 260)},
        {edit, {5, 6, 300, 100}, false, QRect(6, 5, 300, 100)},
        {edit, {0, 0, 2000, 0}, false, QRect(20, 220, 1024 - 20 - 50, 260)},
    };
    for (const Case& c : cases) {
        QRect want = c.place;
        // Only the right-to-left case gets here: 180 - 268 = -88 is off the screen, and the
        // expected left becomes 20.
        if (want.left() < 0)
            want.moveLeft(20);
        EXPECT_EQ(Place_Pick_List(c.edit, QSize(268, 260), screen, c.fixed, c.rtl), want);
    }
}

TEST(PanelEnabling, DisablingAPanelLocksItsEditsAndButtonsAndEnablingRestoresThem) {
    QWidget form;
    auto* panel = new QWidget(&form);
    // The edit and button sit in a group box inside the panel, so locking has to reach nested
    // children.
    auto* box = new QGroupBox(panel);
    auto* edit = new QLineEdit(box);
    auto* ok = new TXQ_PIC_BTN(box);
    ok->Btn_Kind = "OK";
    ok->BTN_STANDART = true;
    // The button is the default one beforehand, so enabling has something to restore; disabling
    // must take that away.
    ok->setDefault(true);
    auto* caption = new QLabel("Plant", panel);

    Enable_Panel(panel, false);
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(ok->isDefault());
    EXPECT_EQ(panel->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    Enable_Panel(panel, true);
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(edit->focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(ok->isDefault());
    EXPECT_TRUE(caption->isEnabled());

    // Edits only: the panel and its buttons stay usable.
    auto* code = new TSlctAdo(box);
    Enable_Panel_Edits(panel, false);
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(code->isReadOnly());
    EXPECT_EQ(code->focusPolicy(), Qt::NoFocus);
}

TEST(PanelEnabling, NumbersGridRowsFromTheFirstRow) {
    QTableWidget grid(5, 2);
    // Numbering starts at row 1 of column 0: rows 1 to 4 get "1" to "4", and the heading row 0
    // gets no item.
    Number_Grid_Rows(&grid, 0, 1, 1);
    EXPECT_EQ(grid.item(0, 0), nullptr);
    for (int r = 1; r < 5; ++r)
        EXPECT_EQ(grid.item(r, 0)->text(), QString::number(r));
    // A start at row 7 lies beyond the last row, 4, so column 1 stays empty there.
    Number_Grid_Rows(&grid, 1, 7, 1);
    EXPECT_EQ(grid.item(4, 1), nullptr);
}

} // namespace code_lookup_test
