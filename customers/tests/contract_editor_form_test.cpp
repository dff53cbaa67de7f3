// The contract editor's code fields driven offscreen: the description each code shows, the pick lists
// they open, the account and item pickers and the status-change dialog reached by a double click, the
// cartage contract's screen, and Generate P/L on a contract not saved yet.

#include "core/db/db.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/translate.h"
#include "customers/forms/contracts/contract_editor_form.h"
#include "customers/tests/contract_screens_fixture.h"
#include "customers/tests/form_stand_ins.h"
#include "screens/forms/dialogs/change_status.h"
#include "screens/forms/lookup/pick_list.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"
#include "testsupport/window_click.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace contract_editor_form_test {

// The contract fixture supplies the database and settings. FormStandIns supplies standIn(), which
// puts a scripted dialog in place of a registered picker, and the records of what was opened and
// with which properties.
class ContractEditorForm : public ContractScreensTest, protected FormStandIns {
protected:
    // Gives each code field of the editor a row to find. The statuses are not put in here: the
    // tests use the lines already installed in table 104.
    void SetUp() override {
        ContractScreensTest::SetUp();
        Put_Value_Line(1, 2, "Euro", {});
        Put_Value_Line(105, 3, "Yearly", {});
        Put_Value_Line(106, 4, "30 days", {});
        Insert_Row("XQ_BR_PL", {"B_P_NUM", "B_P_NAME"}, {6, "North plant"});
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME"}, {1201, "Harbour Ltd"});
        Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME"}, {1300, "Quarry Ltd"});
        Insert_Row("XQ_ITEM_GROUPS", {"GROUP_CODE", "DESCRIPTION"}, {"C", "Concrete"});
        // Two items in group C, so that generating a price list from the group has one item the
        // contract may already hold and one it lacks.
        for (const auto& [code, name] : {std::pair{"C30", "Concrete C30"}, std::pair{"C40", "Concrete C40"}})
            Insert_Row("XQ_ITEMS", {"ITEM_CODE", "GROUP_CODE", "DESCRIPTION", "ITM_UNIT_CODE"},
                       {code, "C", name, 1});
        Insert_Row("XQ_INDEX", {"INX_CODE", "INX_DESCRIPTION"}, {5, "Cement index"});
        // Contract 8 belongs to customer 0. It is the base contract in the code and pick list
        // tests and the template in the Generate P/L test.
        Insert_Row("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_DESCRIPTION", "CTR_CUSTOMER", "CTR_ACTIVE_VER"},
                   {8, "Base list", 0, 0});
        Insert_Row("XQ_TRANS_CONT", {"TRC_NUMBER", "TRC_DESCRIPTION"}, {7, "Cartage north"});
        Insert_Row("XQ_AUTO_ADDITIONS", {"AAD_ADDITION_CODE", "AAD_ADDITION_DESC"}, {9, "Pump"});
    }
    // An editor for a new contract, shown.
    std::unique_ptr<TFrm_Xq_Contracts_Update> editor() {
        // The editor is returned before show() is called, so a test can fill in codes first and
        // see what opening makes of them. Version 0 is the one the saved lines are later looked up
        // under.
        auto e = std::make_unique<TFrm_Xq_Contracts_Update>();
        e->Tag = ContractEditorMode::New;
        e->edt_version->setText("0");
        return e;
    }
    // Brings the field's page to the front, as the user would before a double click on it.
    static void toFront(TFrm_Xq_Contracts_Update& e, QWidget* field) {
        // Goes by which page contains the field, so the tests need not know page numbers. A field
        // outside the pages leaves the current page as it is.
        for (int i = 0; i < e.PageControl1->count(); ++i)
            if (e.PageControl1->widget(i)->isAncestorOf(field))
                e.PageControl1->setCurrentIndex(i);
    }
};
SOVRANE_DB_TEST(ContractEditorForm);

TEST_P(ContractEditorForm, CodesShowTheirDescriptions) {
    auto e = editor();
    // The fields are named by pointers to members, which lets one table serve whichever editor is
    // at hand through (*e).*c.field.
    const struct {
        TSlctAdo* TFrm_Xq_Contracts_Update::*field;
        const char* code;
        const char* description;
    } cases[] = {
        {&TFrm_Xq_Contracts_Update::edt_customer, "1201", "Harbour Ltd"},
        {&TFrm_Xq_Contracts_Update::edt_branch, "6", "North plant"},
        {&TFrm_Xq_Contracts_Update::edt_status, "2", "Suspended"},
        {&TFrm_Xq_Contracts_Update::edt_type, "3", "Yearly"},
        {&TFrm_Xq_Contracts_Update::edt_item_group, "C", "Concrete"},
        {&TFrm_Xq_Contracts_Update::edt_index, "5", "Cement index"},
        {&TFrm_Xq_Contracts_Update::edt_currency, "2", "Euro"},
        {&TFrm_Xq_Contracts_Update::edt_base_contract, "8", "Base list"},
        {&TFrm_Xq_Contracts_Update::edt_payment_terms, "4", "30 days"},
        {&TFrm_Xq_Contracts_Update::edt_trans_contract, "7", "Cartage north"},
    };
    for (const auto& c : cases)
        ((*e).*c.field)->setText(c.code);
    // The codes are in place before the window opens and no exit handler is called, so the labels
    // checked next were filled by showing the form, as happens with a contract loaded from the
    // database.
    e->show();
    for (const auto& c : cases)
        EXPECT_EQ(((*e).*c.field)->DLabel->text(), c.description) << c.code;

    // Not found: the description empties, an index shows "0"; an empty code shows nothing.
    const struct {
        TSlctAdo* TFrm_Xq_Contracts_Update::*field;
        const char* code;
        QString description;
    } missing[] = {
        {&TFrm_Xq_Contracts_Update::edt_customer, "999", ""},
        {&TFrm_Xq_Contracts_Update::edt_trans_contract, "70", ""},
        {&TFrm_Xq_Contracts_Update::edt_index, "55", "0"},
        {&TFrm_Xq_Contracts_Update::edt_index, "", ""},
        {&TFrm_Xq_Contracts_Update::edt_line_base, "99", generalSettings().emptySelect},
    };
    for (const auto& c : missing) {
        TSlctAdo* field = (*e).*c.field;
        field->setText(c.code);
        // Changing the text does not look up the description; leaving the field does, so the exit
        // handler is called here in place of moving the focus.
        field->OnExit(field);
        EXPECT_EQ(field->DLabel->text(), c.description) << c.code;
    }
    // An unknown code is reported through its label alone, without a message box.
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

TEST_P(ContractEditorForm, EveryPickListRunsAndTakesTheChoice) {
    const struct {
        TSlctAdo* TFrm_Xq_Contracts_Update::*field;
        // A QVariant because the item group is keyed by text and the other lists by number;
        // Locate() below is given the value as it stands.
        QVariant code; // the row chosen in the list
        const char* expected;
        const char* description;
    } cases[] = {
        {&TFrm_Xq_Contracts_Update::edt_branch, 6, "6", "North plant"},
        {&TFrm_Xq_Contracts_Update::edt_type, 3, "3", "Yearly"},
        {&TFrm_Xq_Contracts_Update::edt_item_group, "C", "C", "Concrete"},
        {&TFrm_Xq_Contracts_Update::edt_index, 5, "5", "Cement index"},
        {&TFrm_Xq_Contracts_Update::edt_currency, 2, "2", "Euro"},
        {&TFrm_Xq_Contracts_Update::edt_base_contract, 8, "8", "Base list"},
        {&TFrm_Xq_Contracts_Update::edt_payment_terms, 4, "4", "30 days"},
        {&TFrm_Xq_Contracts_Update::edt_trans_contract, 7, "7", "Cartage north"},
        {&TFrm_Xq_Contracts_Update::edt_line_branch, 6, "6", "North plant"},
        {&TFrm_Xq_Contracts_Update::edt_pay_terms, 4, "4", "30 days"},
        {&TFrm_Xq_Contracts_Update::edt_line_base, 8, "8", "Base list"},
        {&TFrm_Xq_Contracts_Update::edt_line_index, 5, "5", "Cement index"},
        {&TFrm_Xq_Contracts_Update::edt_addition_code, 9, "9", "Pump"},
    };
    for (const auto& c : cases) {
        // A fresh editor per field, so a choice made for one field cannot influence the next.
        auto e = editor();
        e->show();
        TSlctAdo* field = (*e).*c.field;
        field->setText("0");
        bool listed = false;
        // Takes the place of the modal loop, which would otherwise wait for a user. It captures
        // this round's variables by reference, so it is set anew for each case before the double
        // click that needs it.
        appContext().modalHandler = [&](QDialog* d) {
            auto* list = qobject_cast<TFrmSelectFormADO*>(d);
            if (!list)
                return int(QDialog::Rejected);
            list->show();
            // Showing the list is expected to run its query, so an SQL error in one field's list
            // appears here as an inactive query.
            listed = list->QrySelect && list->QrySelect->Active();
            // Sel_Code_FNAME is the list's own key column, which differs from field to field. If
            // the wanted code is not there the dialog is turned down, and the checks on the
            // field's text then fail.
            if (!listed || !list->QrySelect->Locate(list->Sel_Code_FNAME, {c.code}))
                return int(QDialog::Rejected);
            QTest::keyClick(list->DbQrySelect, Qt::Key_Return);
            return list->result();
        };
        // Switched off by hand after opening, so that finding it enabled later proves the choice
        // counted as a change.
        e->btn_save->setEnabled(false);
        toFront(*e, field);
        QTest::mouseDClick(field, Qt::LeftButton);
        EXPECT_TRUE(listed) << c.expected << sink->messages.join('\n').toStdString();
        EXPECT_EQ(field->text(), c.expected);
        EXPECT_EQ(field->DLabel->text(), c.description) << c.expected;
        EXPECT_TRUE(e->btn_save->isEnabled()) << c.expected << ": a chosen code is a change";
    }
}

TEST_P(ContractEditorForm, TheAccountPickerStartsOnTheCustomerAndWritesTheChoiceBack) {
    // A negative code such as "-4" is no account to start on: the picker opens at 0, and
    // cancelling writes that 0 into the field in place of what was typed. Cancelling with 1201
    // puts 1201 back.
    const struct {
        const char* typed;
        int startsOn;
        int chosen; // 0: cancelled, the preset comes back
        const char* shown;
        const char* name;
    } cases[] = {
        {"1201", 1201, 1300, "1300", "Quarry Ltd"},
        {"1201", 1201, 0, "1201", "Harbour Ltd"},
        {"", 0, 1300, "1300", "Quarry Ltd"},
        {"-4", 0, 0, "0", ""},
    };
    for (const auto& c : cases) {
        openedWith.clear();
        standIn("TFRM_SELECT_ACCOUNT", [&](QDialog* d) {
            if (c.chosen) {
                // Locate_Account works in both directions: the editor sets it to the account to
                // start on, and reads the chosen one from it after the dialog is accepted.
                d->setProperty("Locate_Account", c.chosen);
                d->accept();
            } else {
                d->reject();
            }
        });
        auto e = editor();
        e->edt_customer->setText(c.typed);
        e->show();
        QTest::mouseDClick(e->edt_customer, Qt::LeftButton);
        // An assertion that stops the test, because the lines below read the first record of what
        // was opened.
        ASSERT_EQ(openedWith.size(), 1) << c.typed;
        EXPECT_EQ(openedWith[0].value("Obj_TYPE").toInt(), 1);
        EXPECT_EQ(openedWith[0].value("Locate_Account").toInt(), c.startsOn) << c.typed;
        EXPECT_EQ(e->edt_customer->text(), c.shown) << c.typed;
        EXPECT_EQ(e->lbl_customer->text(), c.name) << c.typed;
    }

    // A customer fixed by the opener is not picked.
    opened.clear();
    auto fixed = editor();
    fixed->edt_customer->setText("1201");
    // Read-only is how an opener fixes the customer; the double click must then open nothing,
    // although the code itself is valid.
    fixed->edt_customer->setReadOnly(true);
    fixed->show();
    QTest::mouseDClick(fixed->edt_customer, Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_P(ContractEditorForm, TheItemPickerStartsAtNothingAndZeroIsNoChoice) {
    // The picker's answer "0" is treated like a cancelled one: the item stays C30 and the contract
    // does not count as changed.
    const struct {
        const char* answer; // nullptr: cancelled
        const char* item;
        const char* description;
        bool changed;
    } cases[] = {
        {"C40", "C40", "Concrete C40", true},
        {"0", "C30", "Concrete C30", false},
        {nullptr, "C30", "Concrete C30", false},
    };
    for (const auto& c : cases) {
        openedWith.clear();
        standIn("TFRM_SELECT_ITEM", [&](QDialog* d) {
            if (c.answer)
                d->setProperty("ITEM_CODE", c.answer);
        });
        auto e = editor();
        e->show();
        toFront(*e, e->edt_item);
        e->edt_item->setText("C30");
        e->edt_item->OnExit(e->edt_item);
        // Cleared after the item has been filled in and left, so that only the picker can have
        // enabled it.
        e->btn_save->setEnabled(false);
        QTest::mouseDClick(e->edt_item, Qt::LeftButton);
        ASSERT_EQ(openedWith.size(), 1);
        // Although the field holds C30, the picker is opened with "0" for both item and group, so
        // it does not start on the current item.
        EXPECT_EQ(openedWith[0].value("ITEM_CODE").toString(), "0");
        EXPECT_EQ(openedWith[0].value("GROUP_CODE").toString(), "0");
        EXPECT_EQ(e->edt_item->text(), c.item);
        EXPECT_EQ(e->lbl_item->text(), c.description);
        EXPECT_EQ(e->btn_save->isEnabled(), c.changed) << (c.answer ? c.answer : "cancelled");
    }
}

// The installed statuses: 1 Active is followed by 2 Suspended; 3 Closed has no follower.
TEST_P(ContractEditorForm, AStatusWithAFollowerOpensTheStatusDialog) {
    auto e = editor();
    e->edt_status->setText("1");
    e->show();
    EXPECT_EQ(e->lbl_status->text(), "Active");
    QStringList shown;
    appContext().modalHandler = [&](QDialog* d) {
        shown << d->metaObject()->className();
        d->show();
        if (auto* dialog = qobject_cast<TFrm_Change_Status*>(d)) {
            EXPECT_EQ(dialog->Table_No, 104);
            dialog->btn_next1->setChecked(true);
            QTest::mouseClick(dialog->Btn_Ok, Qt::LeftButton);
        } else if (auto* list = qobject_cast<TFrmSelectFormADO*>(d);
                   list && list->QrySelect && list->QrySelect->Locate("LINEID", {0})) {
            QTest::keyClick(list->DbQrySelect, Qt::Key_Return);
        }
        return d->result();
    };
    e->btn_save->setEnabled(false);
    QTest::mouseDClick(e->edt_status, Qt::LeftButton);
    // One dialog and no more: a status with a follower must not bring up the plain pick list as
    // well.
    EXPECT_EQ(shown, QStringList{"TFrm_Change_Status"});
    EXPECT_EQ(e->edt_status->text(), "2");
    EXPECT_EQ(e->lbl_status->text(), "Suspended");
    EXPECT_TRUE(e->btn_save->isEnabled());

    shown.clear();
    e->edt_status->setText("3");
    QTest::mouseDClick(e->edt_status, Qt::LeftButton);
    EXPECT_EQ(shown, QStringList{"TFrmSelectFormADO"});
    EXPECT_EQ(e->edt_status->text(), "0");
    EXPECT_EQ(e->lbl_status->text(), "Draft");
}

TEST_P(ContractEditorForm, TheCartageButtonOpensItsContractModeless) {
    // Guarded pointers, because each screen is a child of the owner it is given and is deleted
    // with it; a plain pointer would be left dangling when the editor of that round goes.
    QList<QPointer<QWidget>> screens;
    // Puts a bare window in place of the real cartage screen, so the test sees just what the
    // editor hands over: the owner, the Contract_num property and the call to show.
    Register_Form("TFrm_Trans_Contract", [&](QWidget* owner) {
        auto* w = new QWidget(owner, Qt::Window);
        screens << w;
        return w;
    });
    const struct {
        const char* code;
        // Zero, empty and negative codes mean that no cartage contract is chosen; the button then
        // does nothing and gives no message.
        bool opens;
    } cases[] = {{"7", true}, {"0", false}, {"", false}, {"-3", false}};
    for (const auto& c : cases) {
        screens.clear();
        auto e = editor();
        e->edt_trans_contract->setText(c.code);
        e->show();
        e->btn_trans_contract->click();
        ASSERT_EQ(screens.size(), c.opens ? 1 : 0) << c.code;
        if (c.opens) {
            EXPECT_EQ(screens[0]->property("Contract_num"), QVariant(7));
            EXPECT_TRUE(screens[0]->isVisible());
            EXPECT_TRUE(e->isVisible()) << "the editor stays open";
        }
    }
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('\n').toStdString();
}

TEST_P(ContractEditorForm, WithoutTheCartageScreenTheButtonSaysSoAndNothingMore) {
    // An installation whose cartage screen cannot be made.
    Register_Form(QStringLiteral("TFrm_Trans_Contract"), [](QWidget*) -> QWidget* { return nullptr; });
    // The form is registered, but its maker returns null. The editor has to notice that, name the
    // form in its message and stay open.
    auto e = editor();
    e->edt_trans_contract->setText("7");
    e->show();
    e->btn_trans_contract->click();
    EXPECT_EQ(sink->messages, QStringList{"Not available: TFrm_Trans_Contract"});
    EXPECT_TRUE(e->isVisible());
}

// The line fields stay where they are when New (or another discount type) shows or hides the fields
// of a type, so what the user types lands in the box he aimed at.
TEST_P(ContractEditorForm, NewKeepsTheLineFieldsInPlace) {
    Insert_Row("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_DESCRIPTION", "CTR_CUSTOMER", "CTR_ACTIVE_VER"},
               {40, "Harbour works", 1201, 0});
    // The stored line has discount type 1 with a 5 percent figure, so the discount box is in use
    // when the editor opens and New has something to hide.
    Insert_Row("XQ_PRICE_LIST",
               {"PRC_NUMBER", "PRC_VER", "PRC_ITEM", "PRC_BRANCH", "PRC_ITEM_DISCOUNT_TYPE",
                "PRC_ITEM_DISCOUNT", "PRC_BASE_CONT", "PRC_PAYMENT_TERMS"},
               {40, 0, "C30", 0, 1, 5.0, 8, 0});
    TFrm_Xq_Contracts_Update e;
    e.Tag = ContractEditorMode::Change;
    e.edt_number->setText("40");
    e.edt_version->setText("0");
    // The editor reads the contract's price lines with this statement when it opens, so it has to
    // be set before show() and agree with the number and version above.
    e.Sql_Upd_Text = "select * from XQ_PRICE_LIST where PRC_NUMBER = 40 and PRC_VER = 0";
    e.resize(1000, 760);
    e.show();
    // Positions are not final until the window has been laid out, so the test waits for it before
    // measuring.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    ASSERT_EQ(e.lines.size(), 1);
    // The fields compared are ones that both kinds of line use. The discount and price boxes are
    // left out, as they take turns being shown.
    const QList<QWidget*> fields = {e.edt_item,      e.edt_line_branch, e.edt_pay_terms,
                                    e.cmb_disc_type, e.edt_line_index,  e.edt_line_index_percent,
                                    e.edt_ext_base,  e.edt_search,      e.btn_line_add};
    const auto places = [&] { return Places_In_Window(fields); };
    const QList<QRect> before = places();
    QTest::mouseClick(e.btn_line_new, Qt::LeftButton);
    // These two checks prove that the fields really changed over; without them, equal places could
    // just mean that New had done nothing.
    EXPECT_TRUE(e.edt_discount->isHidden());
    EXPECT_FALSE(e.edt_item_price->isHidden());
    EXPECT_EQ(places(), before);
    // Going back to the stored line brings its discount box back, and that must not move the other
    // fields either.
    e.SelectLine(0);
    EXPECT_EQ(places(), before);
}

// A new contract at the size its window opens at: the line fields stay where they are when New hides
// the fields of the other discount types, so nothing under the user's pointer moves.
TEST_P(ContractEditorForm, NewOnANewContractKeepsTheLineFieldsInPlace) {
    TFrm_Xq_Contracts_Update e;
    e.Tag = ContractEditorMode::New;
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    // The line fields are on the third page. It has to be in front while they are measured, since
    // a page that is not shown need not be laid out.
    e.PageControl1->setCurrentIndex(2);
    // The grid is in the list as well: if it grew into the space of the hidden fields, its own
    // rectangle would change even where the fields below it stayed put.
    const QList<QWidget*> fields = {
        e.Stg_Prices,    e.edt_item,       e.edt_line_branch, e.edt_pay_terms,
        e.cmb_disc_type, e.edt_item_price, e.edt_line_index,  e.edt_line_index_percent,
        e.edt_ext_base,  e.edt_ext_cost,   e.edt_search,      e.btn_line_add};
    const auto places = [&] { return Places_In_Window(fields); };
    const QList<QRect> before = places();
    QTest::mouseClick(e.btn_line_new, Qt::LeftButton);
    // Both discount boxes are hidden at once here, so this is a larger change than the single box
    // in the test before.
    EXPECT_TRUE(e.edt_discount->isHidden());
    EXPECT_TRUE(e.edt_ext_discount->isHidden());
    EXPECT_EQ(places(), before);
}

// Add refuses a line field the line cannot hold, naming it by its caption: a code not in its list
// (0 is the contract's terms, every plant, no index), a fraction in a whole-number field, a number that
// is not one. The line is not added and what was typed stays to be put right.
TEST_P(ContractEditorForm, AddRefusesWhatALineCannotHoldByTheFieldsCaption) {
    using E = TFrm_Xq_Contracts_Update;
    // Each lambda returns its field as a plain QLineEdit, because the fields are of different
    // classes and the table needs one type. Capturing nothing, the lambdas turn into ordinary
    // function pointers.
    const struct {
        const char* what;
        QLineEdit* (*field)(E&);
        const char* typed;
        QString refusal;
    } cases[] = {
        {"an item code longer than a line holds", [](E& f) -> QLineEdit* { return f.edt_item; },
         "C30-WINTER-MIX-BB", "Item holds at most 16 characters (17 given)"},
        {"no such plant", [](E& f) -> QLineEdit* { return f.edt_line_branch; }, "1",
         "Branch 1 is not in the list"},
        {"terms with a fraction", [](E& f) -> QLineEdit* { return f.edt_pay_terms; }, "87.40",
         "Pay. Terms must be a whole number from 0 to 2147483647"},
        {"no such terms", [](E& f) -> QLineEdit* { return f.edt_pay_terms; }, "9",
         "Pay. Terms 9 is not in the list"},
        {"a price that is no number", [](E& f) -> QLineEdit* { return f.edt_item_price; }, "8o",
         "Item Price must be a number, not \"8o\""},
        {"no such index", [](E& f) -> QLineEdit* { return f.edt_line_index; }, "77",
         "Index 77 is not in the list"},
        {"a fraction of a base", [](E& f) -> QLineEdit* { return f.edt_ext_base; }, "1.5",
         "Ext. Base must be a whole number from -2147483648 to 2147483647"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = editor();
        e->show();
        QTest::mouseClick(e->btn_line_new, Qt::LeftButton);
        // First a line that would be accepted: a known item, known terms and a price. The value
        // under test then replaces or joins these, so the refusal can have one cause only.
        e->edt_item->setText("C30");
        e->edt_pay_terms->setText("4");
        e->edt_item_price->setText("80");
        c.field(*e)->setText(c.typed);
        sink->messages.clear();
        QTest::mouseClick(e->btn_line_add, Qt::LeftButton);
        // Exactly one message, with the caption as the user sees it. The limits in it differ by
        // field: terms start at 0, while the ext. base allows negative numbers.
        EXPECT_EQ(sink->messages, QStringList{c.refusal});
        EXPECT_TRUE(e->lines.isEmpty());
        EXPECT_EQ(c.field(*e)->text(), c.typed);
    }
    // The same line put right is added, the price written with either decimal separator.
    auto e = editor();
    e->show();
    QTest::mouseClick(e->btn_line_new, Qt::LeftButton);
    // The item code is typed in lower case on purpose; it still has to be accepted as C30.
    e->edt_item->setText("c30");
    e->edt_line_branch->setText("6");
    e->edt_pay_terms->setText("4");
    // The comma is read as the decimal separator, so the line must hold 80.5 and not 805 or 80.
    e->edt_item_price->setText("80,5");
    e->edt_line_index->setText("5");
    sink->messages.clear();
    QTest::mouseClick(e->btn_line_add, Qt::LeftButton);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    ASSERT_EQ(e->lines.size(), 1);
    EXPECT_EQ(e->lines[0].Payment_Terms_Val, 4);
    EXPECT_EQ(e->lines[0].Branch_Val, 6);
    EXPECT_DOUBLE_EQ(e->lines[0].Item_Price_Val, 80.5);
}

// An item the head office has not sent yet is priced all the same: its line is added with an empty
// description, shown so in the grid, and saved under its code.
TEST_P(ContractEditorForm, APriceLineForAnItemNotOnRecordIsAddedWithAnEmptyDescription) {
    // C55 is missing from the items put in by SetUp(), which makes it an item not on record.
    // Payment terms are left unset, showing that a line can do without them.
    auto e = editor();
    e->edt_number->setText("41");
    e->show();
    QTest::mouseClick(e->btn_line_new, Qt::LeftButton);
    e->edt_item->setText("C55");
    // Looks up the description as leaving the field would. Finding none empties the label but must
    // not wipe the code.
    e->edt_item->Do_Tran(e->edt_item);
    EXPECT_EQ(e->lbl_item->text(), "");
    EXPECT_EQ(e->edt_item->text(), "C55");
    e->edt_item_price->setText("95");
    sink->messages.clear();
    QTest::mouseClick(e->btn_line_add, Qt::LeftButton);
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join('|').toStdString();
    ASSERT_EQ(e->lines.size(), 1);
    EXPECT_EQ(e->lines[0].Item_Val, "C55");
    ASSERT_EQ(e->Stg_Prices->rowCount(), 1);
    // Column 1 of the grid is the description and column 5 the price, which is shown with two
    // decimals however it was typed.
    EXPECT_EQ(e->Stg_Prices->item(0, 1)->text(), "");
    EXPECT_EQ(e->Stg_Prices->item(0, 5)->text(), "95.00");
    // Save asks for confirmation, so the answer has to be queued before it is called.
    sink->willAnswer(MessageSink::Yes);
    e->Save();
    // Last_New_Contract takes the number of the contract once it is saved, so it tells a completed
    // Save from one that was given up.
    EXPECT_EQ(e->Last_New_Contract, 41) << sink->messages.join('|').toStdString();
    EXPECT_DOUBLE_EQ(
        scalar("select PRC_ITEM_PRICE from XQ_PRICE_LIST where PRC_NUMBER = 41 and PRC_ITEM = 'C55'")
            .toDouble(),
        95);
}

// A line chosen again shows its amounts as they were typed, and Update keeps them to the cent: never
// cut to six digits ("12345.7") nor written with an exponent ("1.5e+06").
TEST_P(ContractEditorForm, ALineShowsItsAmountsAsTypedAndUpdateKeepsThem) {
    auto e = editor();
    e->show();
    QTest::mouseClick(e->btn_line_new, Qt::LeftButton);
    e->edt_item->setText("C30");
    e->edt_pay_terms->setText("4");
    // Both amounts need more than six significant digits or the full form to survive: 12345.67
    // would become 12345.7, and 1500000 would turn into 1.5e+06.
    e->edt_item_price->setText("12345.67");
    e->edt_ext_cost->setText("1500000");
    sink->messages.clear();
    QTest::mouseClick(e->btn_line_add, Qt::LeftButton);
    ASSERT_EQ(e->lines.size(), 1) << sink->messages.join('|').toStdString();
    // Loads the line back into the fields. Update then reads those same texts, so whatever is lost
    // on showing the line would be lost in the contract too.
    e->SelectLine(0);
    EXPECT_EQ(e->edt_item_price->text(), "12345.67");
    EXPECT_EQ(e->edt_ext_cost->text(), "1500000");
    QTest::mouseClick(e->btn_line_add, Qt::LeftButton); // "Update"
    // With a line selected the button changes that line, so there is still one and not two.
    ASSERT_EQ(e->lines.size(), 1);
    EXPECT_DOUBLE_EQ(e->lines[0].Item_Price_Val, 12345.67);
    EXPECT_DOUBLE_EQ(e->lines[0].Ext_Cost, 1500000);
}

// "Quantity Discount Progresive" of a line is shown and set in its box, and saved with the line's
// other quantity discounts as they were.
TEST_P(ContractEditorForm, AQuantityDiscountIsMadeProgressiveInItsBox) {
    Insert_Row("XQ_CONTRACTS", {"CTR_NUMBER", "CTR_DESCRIPTION", "CTR_CUSTOMER", "CTR_ACTIVE_VER"},
               {40, "Harbour works", 1201, 0});
    // A price of 80 that drops to 75 from a quantity of 50, with the progressive flag set. The 50
    // and 75 have no part in the clicks below and must come through Save unchanged.
    Insert_Row("XQ_PRICE_LIST",
               {"PRC_NUMBER", "PRC_VER", "PRC_ITEM", "PRC_BRANCH", "PRC_ITEM_DISCOUNT_TYPE", "PRC_ITEM_PRICE",
                "PRC_PAYMENT_TERMS", "PRC_QNT_FOR_DISCOUNT", "PRC_QNT_DISC_PRICE", "PRC_QNT_DISC_PROGRESIVE"},
               {40, 0, "C30", 0, 0, 80.0, 0, 50.0, 75.0, "T"});
    TFrm_Xq_Contracts_Update e;
    e.Tag = ContractEditorMode::Change;
    e.edt_number->setText("40");
    e.edt_version->setText("0");
    e.Sql_Upd_Text = "select * from XQ_PRICE_LIST where PRC_NUMBER = 40 and PRC_VER = 0";
    e.show();
    // Found by its object name, so renaming the box breaks this test at the assertion that
    // follows.
    auto* progressive = e.findChild<QCheckBox*>("cb_qnt_progressive");
    ASSERT_NE(progressive, nullptr);
    EXPECT_EQ(progressive->text(), "Quantity Discount Progresive");
    EXPECT_TRUE(progressive->isChecked());
    progressive->click(); // cleared on the stored line
    // The stored line is already selected after opening, so this updates it. Were it added
    // instead, the count of two lines checked below would be three.
    QTest::mouseClick(e.btn_line_add, Qt::LeftButton);
    QTest::mouseClick(e.btn_line_new, Qt::LeftButton);
    // New has to clear the box, or the next line would silently take over the setting of the one
    // before.
    EXPECT_FALSE(progressive->isChecked());
    e.edt_item->setText("C40");
    e.edt_item_price->setText("90");
    progressive->click(); // set on a new line
    QTest::mouseClick(e.btn_line_add, Qt::LeftButton);
    ASSERT_EQ(e.lines.size(), 2) << sink->messages.join('|').toStdString();
    sink->willAnswer(MessageSink::Yes);
    e.Save();
    // Reads one column of the saved line of an item. Contract 40 has each item once, so number and
    // item are enough to find it.
    const auto stored = [&](const char* item, const char* column) {
        return scalar(QString("select %1 from XQ_PRICE_LIST where PRC_NUMBER = 40 and PRC_ITEM = '%2'")
                          .arg(column, item));
    };
    EXPECT_EQ(stored("C30", "PRC_QNT_DISC_PROGRESIVE").toString(), "F");
    EXPECT_DOUBLE_EQ(stored("C30", "PRC_QNT_FOR_DISCOUNT").toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(stored("C30", "PRC_QNT_DISC_PRICE").toDouble(), 75.0);
    EXPECT_EQ(stored("C40", "PRC_QNT_DISC_PROGRESIVE").toString(), "T");
    // Selecting each line in turn shows that the box follows the line and does not keep the state
    // of the last click.
    e.SelectLine(0);
    EXPECT_FALSE(progressive->isChecked());
    e.SelectLine(1);
    EXPECT_TRUE(progressive->isChecked());
}

// A new contract seeded from a template: the generated lines join the grid and are written by Save
// with the template's, so an item in both is written once.
TEST_P(ContractEditorForm, GeneratePriceListOnANewContractIsSavedWithIt) {
    // The template's line for C30 at 12.5. Generating meets the same item in group C, and this
    // price tells which of the two lines was kept.
    Insert_Row("XQ_PRICE_LIST",
               {"PRC_NUMBER", "PRC_VER", "PRC_ITEM", "PRC_BRANCH", "PRC_ITEM_DISCOUNT_TYPE", "PRC_ITEM_PRICE",
                "PRC_PAYMENT_TERMS"},
               {8, 0, "C30", 0, 0, 12.5, 0});
    auto e = editor();
    // The statement reads contract 8 while the number entered below is 40: that difference is what
    // makes contract 8 a template, whose lines are loaded here and saved under the new number.
    e->Sql_Upd_Text = "select * from XQ_PRICE_LIST where PRC_NUMBER = 8 and PRC_VER = 0";
    e->edt_number->setText("40");
    e->show();
    ASSERT_EQ(e->lines.size(), 1);
    e->edt_item_group->setText("C");
    e->btn_generate->click();
    EXPECT_EQ(scalar("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 40").toInt(), 0)
        << "nothing is written before Save";
    // Group C has C30 and C40, but C30 is already there from the template, so one line is added: 1
    // + 1 = 2.
    ASSERT_EQ(e->Stg_Prices->rowCount(), 2);
    EXPECT_EQ(e->Stg_Prices->item(1, 1)->text(), "Concrete C40");
    // Generating again adds nothing.
    e->btn_generate->click();
    // Items already in the list are skipped, so pressing the button twice does no harm to a
    // contract not saved yet.
    EXPECT_EQ(e->lines.size(), 2);

    sink->willAnswer(MessageSink::Yes);
    e->Save();
    EXPECT_EQ(e->Last_New_Contract, 40) << sink->messages.join('\n').toStdString();
    EXPECT_EQ(scalar("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 40").toInt(), 2);
    // C30 is stored with the template's price, so the generated line has not replaced it.
    EXPECT_DOUBLE_EQ(
        scalar("select PRC_ITEM_PRICE from XQ_PRICE_LIST where PRC_NUMBER = 40 and PRC_ITEM = 'C30'")
            .toDouble(),
        12.5);

    // Saved, the contract takes generated lines straight into its version, as its grid shows them.
    Insert_Row("XQ_ITEMS", {"ITEM_CODE", "GROUP_CODE", "DESCRIPTION", "ITM_UNIT_CODE"},
               {"C50", "C", "Concrete C50", 1});
    // The statement still pointed at the template, so it is turned to the saved contract before
    // its lines are read again. The order by keeps the sequence of the lines fixed.
    e->Sql_Upd_Text = "select * from XQ_PRICE_LIST where PRC_NUMBER = 40 and PRC_VER = 0 order by PRC_ITEM";
    // C50 is the one item of the group the contract lacks, which takes the stored lines from 2 to
    // 3 without a further Save; the grid's list has to show the same number.
    e->btn_generate->click();
    EXPECT_EQ(scalar("select count(*) from XQ_PRICE_LIST where PRC_NUMBER = 40").toInt(), 3);
    EXPECT_EQ(e->lines.size(), 3);
}

} // namespace contract_editor_form_test
