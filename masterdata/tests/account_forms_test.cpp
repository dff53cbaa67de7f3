// The account screens driven offscreen on the shipped user tables: the picker's search, fall-back,
// timer and results; the list's search, row states, new account and delete; the details screens'
// checks, save and cancel. Screens of other subsystems are recording stand-ins.

#include "billing/invoices/settlement.h"
#include "core/db/db_query.h"
#include "core/forms/form_registry.h"
#include "core/records/counters.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "masterdata/forms/accounts/account_details_form.h"
#include "masterdata/forms/accounts/account_picker.h"
#include "masterdata/forms/accounts/accounts_form.h"
#include "masterdata/forms/registry/masterdata_forms.h"
#include "screens/tests/screen_fixture.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>

namespace account_forms_test {

// The screen engine's fixture puts its data modules in place.
class AccountForms : public ScreenEngine {
protected:
    // Balances and the account deletion check are billing's, installed as in the programs.
    void installTestProcess() override {
        ScreenEngine::installTestProcess();
        Install_Settlement_Service();
    }
    void SetUp() override {
        ScreenEngine::SetUp();
        // The ini ties each account view to its user table and makes 4 the own branch. Later tests
        // read that 4 back as the mark of a saved row.
        install("Sup_Cus_View_Tbl=5110\nCUSTOMERs_View_Tbl=5111\nSUPPLIERs_View_Tbl=5112\nSUP_CUS_SELECT_TBL="
                "5113\n"
                "BRANCH=4\n");
        // The login may do everything the screens ask for by default. A test about refusals
        // replaces these rights with narrower ones.
        appContext().login.rights = QStringList{"MODIFY_ACCOUNT", "NEW_ACCOUNT", "DELETE_ACCOUNT"};
        Register_Masterdata_Forms();
    }
    // The tax number is ten times the code, so account 2 gets 20 and no two accounts share one
    // unless a test arranges it. A customer gets payment term 1, without which his screen refuses
    // to save. The values in more must match moreColumns in number and order.
    void account(int code, const QString& name, bool customer, bool supplier, const QVariantList& more = {},
                 const QStringList& moreColumns = {}) {
        // A customer's screen asks for his payment terms.
        Insert_Row("XQ_SUP_CUS",
                   QStringList{"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER", "SUPPLIER", "ID_PC",
                               "CST_PAYMENT_TERM"} +
                       moreColumns,
                   QVariantList{code, name, customer ? "T" : "F", supplier ? "T" : "F", code * 10,
                                customer ? QVariant(1) : QVariant()} +
                       more);
    }
    // The ini of the installation: the shipped user tables and a translation file.
    void install(const QByteArray& ini) {
        // The steps depend on each other: the dictionary must exist before the ini can name its
        // path, and the ini must be written before the setting is loaded from it.
        const QString tran = writeFile("ENG.txt", "Ok==Ok\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n" + ini);
        Load_General_Settings("tranfile");
    }
    // A screen of another subsystem: records that it was opened and, shown modally, answers as told.
    void standIn(const QString& className, std::function<void(QDialog*)> answer = {}) {
        // Answers are kept by class name, so calling this again for the same class replaces the
        // earlier answer. Loops use that to give each case its own behaviour.
        answers[className] = std::move(answer);
        Register_Form(className, [this, className](QWidget* owner) {
            auto* d = new QDialog(owner);
            // The object name is the link between the dialog and its answer: the modal handler
            // looks the answer up by it.
            d->setObjectName(className);
            opened << className;
            return d;
        });
        appContext().modalHandler = [this](QDialog* d) {
            // For an unknown name the lookup yields an empty function, which tests as false and is
            // not called.
            if (const auto answer = answers.value(d->objectName()))
                answer(d);
            return d->result();
        };
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }

    QStringList opened;
    QHash<QString, std::function<void(QDialog*)>> answers;
};
SOVRANE_DB_TEST(AccountForms);

// Picker ---------------------------------------------------------------------------------------------

TEST_P(AccountForms, PickerFallsBackToTheMiddleOfNamesAndOkWritesCodeAndTaxNumber) {
    // The three names are chosen around "ab": two customers have it in the middle, and the one
    // name that begins with it belongs to a supplier.
    account(1, "Zab Quarry", true, false);
    account(2, "Crab Haulage", true, false);
    account(3, "Abacus Haulage", false, true); // a supplier: not for a customer picker
    // For "ab" no customer's name begins with it, so the search falls back to the middle of names
    // and ticks the box. It finds Crab Haulage and Zab Quarry, and Ok takes the first by name:
    // code 2, tax number 20. "Zab" is found at the beginning, so the box stays clear. "nobody"
    // fails both ways, which leaves the box ticked and writes 0.
    const struct {
        const char* what;
        const char* typed;
        bool choose;    // Ok, else Cancel
        bool askIdPc;   // the opener asks for the tax number
        int code, idPc; // what the opener reads back
        bool middleAfter;
    } cases[] = {
        {"begins with nothing: found anywhere", "ab", true, true, 2, 20, true},
        {"the code alone when no tax number is asked", "Zab", true, false, 1, -1, false},
        {"Cancel keeps the preset", "Zab", false, true, 77, 770, false},
        {"an empty result writes 0", "nobody", true, true, 0, 0, true},
    };
    for (const auto& c : cases) {
        bool middle = false;
        // Open_Form comes back only after the dialog is done, so the user's part has to be played
        // from inside this handler, which must be in place before the call.
        appContext().modalHandler = [&](QDialog* d) {
            auto* picker = qobject_cast<TFRM_SELECT_ACCOUNT*>(d);
            picker->show();
            picker->edt_main_cust_NAME->setText(c.typed);
            // Searching directly spares the wait for the timer that typing would start.
            picker->Search();
            middle = picker->Cbx_middle->isChecked();
            c.choose ? picker->Ok() : picker->btn_cancel->click();
            return picker->result();
        };
        // The preset of 77 is no existing account, so it tells a Cancel, which leaves 77, from an
        // Ok on an empty list, which writes 0.
        FormFields presets = {{"Obj_TYPE", 1}, {"Locate_Account", 77}};
        // The opener asks for the tax number by passing the field at all; its value is just what
        // Cancel must leave untouched.
        if (c.askIdPc)
            presets.insert("Locate_Account_ID_PC", 770);
        const OpenedForm f = Open_Form("TFRM_SELECT_ACCOUNT", presets, true);
        ASSERT_TRUE(f.available);
        EXPECT_EQ(f.result, c.choose ? QDialog::Accepted : QDialog::Rejected) << c.what;
        EXPECT_EQ(f.fields.value("Locate_Account").toInt(), c.code) << c.what;
        // A field that was not asked for must not appear in the answer either, so the -1 in the
        // table is never compared.
        EXPECT_EQ(f.fields.contains("Locate_Account_ID_PC"), c.askIdPc) << c.what;
        if (c.askIdPc) {
            EXPECT_EQ(f.fields.value("Locate_Account_ID_PC").toInt(), c.idPc) << c.what;
        }
        EXPECT_EQ(middle, c.middleAfter) << c.what;
    }
}

// Enter in the name box searches on the whole name typed and leaves the dialog open; the opener's
// other way out is offered only when asked for, and only it sets Other_Chosen.
TEST_P(AccountForms, PickerEnterSearchesAndTheOtherWayOutIsTheOpenersOwn) {
    // Both names begin with "Abb", so a search on fewer letters than were typed would show two
    // rows instead of one.
    account(1, "Abbot Builders", true, false);
    account(2, "Abbey Stores", true, false);
    {
        TFRM_SELECT_ACCOUNT picker;
        picker.show();
        // No caption was given in Other_Choice, so the button for the other way out stays hidden.
        EXPECT_FALSE(picker.Btn_Other_Choice->isVisible());
        picker.edt_main_cust_NAME->setFocus();
        QTest::keyClicks(picker.edt_main_cust_NAME, "Abbot");
        QTest::keyClick(picker.edt_main_cust_NAME, Qt::Key_Return);
        EXPECT_TRUE(picker.isVisible());
        // A result of 0 equals Rejected, so it proves only that Return did not accept; that the
        // dialog stayed open is shown by its visibility.
        EXPECT_EQ(picker.result(), 0);
        ASSERT_TRUE(picker.Qry_Select->Active());
        EXPECT_EQ(picker.Qry_Select->RecordCount(), 1);
        EXPECT_EQ(picker.Qry_Select->FieldByName("NAME").AsString(), "Abbot Builders");
    }
    enum Way { Cancel, Exit, Escape, Close, Other };
    // A fresh picker for each way out, because the result and Other_Chosen of one way would
    // otherwise carry over into the next.
    for (const Way way : {Cancel, Exit, Escape, Close, Other}) {
        SCOPED_TRACE(int(way));
        TFRM_SELECT_ACCOUNT picker;
        // The caption is set before the dialog is shown, as an opener would do it, and its
        // presence is what makes the button appear.
        picker.Other_Choice = "Mirror Sites";
        picker.show();
        ASSERT_TRUE(picker.Btn_Other_Choice->isVisible());
        EXPECT_EQ(picker.Btn_Other_Choice->text(), "Mirror Sites");
        picker.edt_main_cust_NAME->setText("Abb");
        picker.Search();
        switch (way) {
        case Cancel:
            picker.btn_cancel->click();
            break;
        case Exit:
            picker.Btn_exit->click();
            break;
        case Escape:
            QTest::keyClick(picker.edt_main_cust_NAME, Qt::Key_Escape);
            break;
        case Close:
            picker.close();
            break;
        case Other:
            picker.Btn_Other_Choice->click();
            break;
        }
        EXPECT_FALSE(picker.isVisible());
        // The other way out also ends as Accepted, so an opener cannot tell it from a chosen
        // account by the result alone and has to look at Other_Chosen.
        EXPECT_EQ(picker.result(), way == Other ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(picker.Other_Chosen, way == Other);
        // The search has listed two accounts by now, yet none of these ways may take the current
        // row as a choice.
        EXPECT_EQ(picker.Locate_Account, 0);
    }
}

TEST_P(AccountForms, PickerSearchesOnce300MsAfterTheFirstKeyOfABurst) {
    account(1, "Abbot Builders", true, false);
    TFRM_SELECT_ACCOUNT picker;
    picker.show();
    QElapsedTimer since;
    // Started before the first key, so the time measured is never shorter than the timer's own.
    since.start();
    QTest::keyClick(picker.edt_main_cust_NAME, 'a');
    ASSERT_TRUE(picker.Timer_Auto_Search->isActive());
    // After 120 ms asleep at most about 180 of the 300 ms remain. Had the second key restarted the
    // timer, close to 300 would remain, well above the limit of 200 checked below.
    QTest::qSleep(120); // no events: the timer cannot fire meanwhile
    QTest::keyClick(picker.edt_main_cust_NAME, 'b');
    // Not restarted by the second key: it fires 300 ms after the first.
    EXPECT_LE(picker.Timer_Auto_Search->remainingTime(), 300 - 100);
    EXPECT_EQ(picker.Qry_Select->RecordCount(), 0); // the list opened empty
    // Waiting here processes events, which lets the timer fire. The 5 seconds are only an upper
    // limit for a slow machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker.Qry_Select->RecordCount() > 0; }, 5000));
    EXPECT_GE(since.elapsed(), 300);
    EXPECT_EQ(picker.Qry_Select->RecordCount(), 1); // on "ab", the text typed by then
    EXPECT_FALSE(picker.Timer_Auto_Search->isActive());
    // Nothing searches again until the next key.
    account(2, "Abacus Stores", true, false);
    // 400 ms is longer than the timer's interval, so a timer that repeated would have searched
    // again, found Abacus Stores for "ab" as well and shown two rows.
    QTest::qWait(400);
    EXPECT_EQ(picker.Qry_Select->RecordCount(), 1);
}

// New account dialog stand-in and the list ------------------------------------------------------------

TEST_P(AccountForms, ListSearchesShowsRowStatesAndOpensTheRightDetails) {
    // One account of each kind that matters: a customer, one that is customer and supplier, and
    // one that is neither.
    account(123, "Zeta Quarry", true, false);
    account(12, "Abbot Builders", true, true);
    account(42, "Internal Transfers", false, false);
    standIn("TFRM_CUSTOMER_ACCOUNT");
    standIn("TFRM_SUPPLIER_ACCOUNT");
    TFRM_ACCOUNTS list;
    list.show();
    EXPECT_TRUE(list.QRY_CUS_SUP_VIEW->Active());
    EXPECT_EQ(list.QRY_CUS_SUP_VIEW->RecordCount(), 0); // opens empty
    EXPECT_FALSE(list.grp_customer->isVisibleTo(&list));
    EXPECT_FALSE(list.grp_supplier->isVisibleTo(&list));
    EXPECT_TRUE(list.Cbx_cust->isChecked());

    list.edt_NAME->setText("*");
    list.Search();
    // Account 42 is missing because the list is restricted to customers. Abbot comes before Zeta,
    // so the current row is 12, and as he is also a supplier both groups of buttons show.
    ASSERT_EQ(list.QRY_CUS_SUP_VIEW->RecordCount(), 2); // customers by name
    EXPECT_EQ(list.QRY_CUS_SUP_VIEW->FieldByName("SUPPLIER_CUSTOMER_CODE").AsInteger(), 12);
    EXPECT_TRUE(list.grp_customer->isVisibleTo(&list));
    EXPECT_TRUE(list.grp_supplier->isVisibleTo(&list));

    // A number typed into the name box finds the account by its code, even one that the customer
    // restriction left out of the list above.
    list.edt_NAME->setText("42");
    list.Search();
    ASSERT_EQ(list.QRY_CUS_SUP_VIEW->RecordCount(), 1);
    // Neither customer nor supplier: the customer group with only Update.
    EXPECT_TRUE(list.grp_customer->isVisibleTo(&list));
    EXPECT_TRUE(list.sbtn_update_cus->isEnabled());
    EXPECT_FALSE(list.btn_cus_sort->isEnabled());
    EXPECT_FALSE(list.grp_supplier->isVisibleTo(&list));

    // Clicked while account 42 is the current row: an account that is neither kind opens in the
    // customer's screen.
    list.sbtn_update_cus->click();
    list.edt_NAME->setText("123");
    list.Search();
    // The signal is emitted directly on the first row, which saves working out where that row lies
    // on the screen.
    list.dbgrd_cust_sup_view->doubleClicked(list.dbgrd_cust_sup_view->model()->index(0, 0));
    // One entry comes from the Update button on 42 and one from the double click on 123. The
    // supplier's screen was registered too, so a wrong choice would show up here.
    EXPECT_EQ(opened, (QStringList{"TFRM_CUSTOMER_ACCOUNT", "TFRM_CUSTOMER_ACCOUNT"}));
}

TEST_P(AccountForms, AfterANewAccountTheListIsReadAgainOnTheNewAccount) {
    account(5, "Older", true, false);
    account(6, "Zeta Quarry", true, false);
    // Two customers exist before each case, so a kept or widened list has three rows with the new
    // one and two after a cancel. Searching "Zeta" would list one row that is not the new account,
    // which is why the list goes over to all customers.
    const struct {
        const char* search; // typed before New Account; empty: none
        bool cancelled;
        int rows;
        int current; // 0: whatever row
    } cases[] = {
        {"*", false, 3, 1201},    // the list the user had, with the new account in it
        {"", false, 3, 1201},     // no list yet: every customer
        {"Zeta", false, 3, 1201}, // not in the list searched: every customer
        {"*", true, 2, 0},        // details cancelled: the account is gone, the list stays
    };
    // Each case uses the next code, from 1201 upwards. The 1201 in the table therefore only says
    // that a current row is expected; the comparison is with next, which is 1202 in the second
    // case.
    int code = 1200;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.search) + (c.cancelled ? " cancelled" : ""));
        const int next = ++code;
        // Plays the new account dialog: it stores the row itself and hands the code and the kind
        // back through properties, which the list reads after the dialog is accepted.
        standIn("TFRM_NEW_ACCOUNT", [this, next](QDialog* d) {
            Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME", "CUSTOMER"}, {next, "New one", "T"});
            d->setProperty("New_Account_Pointer", next);
            d->setProperty("Is_Customer_Pointer", true);
            d->accept();
        });
        // The list must pass on that the account is new and which one it is. The case is captured
        // by value because the answer is stored beyond this round of the loop.
        standIn("TFRM_CUSTOMER_ACCOUNT", [this, next, c](QDialog* d) {
            EXPECT_TRUE(d->property("Is_New").toBool());
            EXPECT_EQ(d->property("Supplier_Customer_Code").toInt(), next);
            if (c.cancelled)
                exec(QString("delete from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %1").arg(next));
            c.cancelled ? d->reject() : d->accept();
        });
        TFRM_ACCOUNTS list;
        list.show();
        if (*c.search) {
            list.edt_NAME->setText(c.search);
            list.Search();
        }
        // Both dialogs run inside this call through the modal handler, so the list has already
        // been read again when it returns.
        list.New_Account();
        EXPECT_EQ(list.QRY_CUS_SUP_VIEW->RecordCount(), c.rows);
        if (c.current)
            EXPECT_EQ(list.QRY_CUS_SUP_VIEW->FieldByName("SUPPLIER_CUSTOMER_CODE").AsInteger(), next);
        // Brings the table back to two customers for the next case. After a cancel the row is
        // already gone and this deletes nothing.
        exec(QString("delete from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %1").arg(next));
    }
}

// Return and the keypad's Enter are different keys in Qt, and a dialog may press its default
// button on either, so both are tried. The second search narrows two rows to one, which shows that
// it really ran.
TEST_P(AccountForms, EnterInTheSearchBoxSearchesAndKeepsTheListOpen) {
    account(5, "Older", true, false);
    account(6, "Zeta Quarry", true, false);
    TFRM_ACCOUNTS list;
    list.show();
    list.edt_NAME->setText("*");
    QTest::keyClick(list.edt_NAME, Qt::Key_Return);
    EXPECT_EQ(list.QRY_CUS_SUP_VIEW->RecordCount(), 2);
    EXPECT_TRUE(list.isVisible());
    list.edt_NAME->setText("Zeta");
    QTest::keyClick(list.edt_NAME, Qt::Key_Enter);
    EXPECT_EQ(list.QRY_CUS_SUP_VIEW->RecordCount(), 1);
    EXPECT_TRUE(list.isVisible());
}

TEST_P(AccountForms, DeleteAsksAndQueuesOrRefusesWithTheReason) {
    // This replaces the fixture's ini, so the own branch has to be given again, ahead of the
    // section header. The lines under CONCRETE are there for the request that a deletion queues.
    writeDefinition(definitionLines(),
                    "Sup_Cus_View_Tbl=5110\nBRANCH=4\n[CONCRETE]\nPLANT=0\nCOMM_REQ_XML=1\n");
    account(1, "Other branch", true, false, {5}, {"FACTORY_BRANCH_RELATION"});
    account(2, "Own branch", true, false, {4}, {"FACTORY_BRANCH_RELATION"});
    // The order matters: the refused confirmation has to leave account 2 in place for the case
    // that deletes it. For account 1 the local right fails on the branch, 5 against 4, before any
    // question is asked.
    const struct {
        const char* what;
        QStringList rights;
        int code;
        int answer; // -1: no question
        const char* message;
        bool deleted;
    } cases[] = {
        {"another branch, local right only", {"DELETE_LOCAL_ACCOUNT"}, 1, -1, "No authorization", false},
        {"own branch, confirmation refused", {"DELETE_LOCAL_ACCOUNT"}, 2, MessageSink::Cancel, "", false},
        {"own branch, confirmed", {"DELETE_LOCAL_ACCOUNT"}, 2, MessageSink::Ok, "", true},
    };
    for (const auto& c : cases) {
        appContext().login.rights = c.rights;
        sink->messages.clear();
        sink->questions.clear();
        // An answer is prepared only where a question is expected, so none is left over to answer
        // a question in a later case.
        if (c.answer >= 0)
            sink->willAnswer(c.answer);
        TFRM_ACCOUNTS list;
        list.show();
        list.edt_NAME->setText(QString::number(c.code));
        list.Search();
        list.Delete_Account();
        EXPECT_EQ(sink->messages.join("|"), c.message) << c.what;
        EXPECT_EQ(sink->questions.size(), c.answer >= 0 ? 1 : 0) << c.what;
        EXPECT_EQ(
            count(QString("select count(*) from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %1").arg(c.code)),
            c.deleted ? 0 : 1)
            << c.what;
        // Counts over the whole table, which works because the first two cases queue nothing and
        // just the last one adds a request.
        EXPECT_EQ(count("select count(*) from XQ_COMM_REQ where CRQ_OP_CODE = 2011"), c.deleted ? 1 : 0)
            << c.what;
        // The deleted account must also disappear from the open list without another search.
        if (c.deleted) {
            EXPECT_EQ(list.QRY_CUS_SUP_VIEW->RecordCount(), 0) << c.what;
        }
    }
}

// Details --------------------------------------------------------------------------------------------

TEST_P(AccountForms, DetailsSaveOnlyWithASuitableContract) {
    // Both accounts name contract 99, which does not exist, so the kind of account alone decides
    // whether the save goes through.
    account(1, "Customer", true, false, {99}, {"BA_CONTRACT_NUMBER"});
    account(2, "Supplier", false, true, {99}, {"BA_CONTRACT_NUMBER"});
    const struct {
        const char* what;
        int code;
        bool customer;
        const char* message;
    } cases[] = {
        {"a customer's missing contract", 1, true, "Selected Contract Is Not Suitable For This Customer"},
        {"a supplier's missing contract", 2, false, ""},
    };
    for (const auto& c : cases) {
        sink->messages.clear();
        // -1 marks the row as not saved. A save overwrites it with the own branch, 4, which is how
        // the check at the end tells the two outcomes apart.
        exec("update XQ_SUP_CUS set CST_XMT_STATUS = -1");
        // The cast gives both branches of the conditional a common type; pointers to two sibling
        // classes have none by themselves.
        std::unique_ptr<AccountDetailsForm> form(
            c.customer ? static_cast<AccountDetailsForm*>(new TFRM_CUSTOMER_ACCOUNT)
                       : new TFRM_SUPPLIER_ACCOUNT);
        form->Supplier_Customer_Code = form->Loc_Account = c.code;
        form->show();
        EXPECT_TRUE(form->OK->isEnabled()) << c.what;
        form->Ok();
        EXPECT_EQ(sink->messages.join("|"), c.message) << c.what;
        const bool saved = QByteArray(c.message).isEmpty();
        // After a refusal the result is still the initial 0, as the screen has not been closed.
        EXPECT_EQ(form->result(), saved ? QDialog::Accepted : 0) << c.what;
        EXPECT_EQ(scalar(QString("select CST_XMT_STATUS from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = %1")
                             .arg(c.code))
                      .toInt(),
                  saved ? 4 : -1)
            << c.what;
    }
}

// "Open Ship docks" lists the customer's dockets of every date in the docket view, at once.
TEST_P(AccountForms, OpenShipDocksShowsTheCustomersDocketsOfEveryDate) {
    account(1, "Customer", true, false);
    QVariantMap presets;
    standIn("TFrm_Shd_View", [&presets](QDialog* d) {
        // The presets arrive as dynamic properties of the opened dialog, so all of them can be
        // collected without knowing the screen's class.
        for (const QByteArray& name : d->dynamicPropertyNames())
            presets.insert(QString::fromLatin1(name), d->property(name.constData()));
    });
    // With code 0 the screen has no account and the button must open nothing; code 1 is the
    // customer created above.
    for (int code : {0, 1}) {
        SCOPED_TRACE(code);
        opened.clear();
        presets.clear();
        TFRM_CUSTOMER_ACCOUNT form;
        form.Supplier_Customer_Code = form.Loc_Account = code;
        form.show();
        form.Btn_Open_Ship_Docks->click();
        if (code == 0) {
            EXPECT_TRUE(opened.isEmpty()) << "no account, no dockets";
            continue;
        }
        // The presets mean something only if exactly this one screen was opened, so the test stops
        // here otherwise.
        ASSERT_EQ(opened, QStringList{"TFrm_Shd_View"});
        // A From_Date of 0 sets no starting date, and the customer's code travels in Invoice_No.
        EXPECT_EQ(presets.value("From_Date").toDouble(), 0.0);
        EXPECT_EQ(presets.value("Invoice_Branch").toString(), "0");
        EXPECT_EQ(presets.value("Invoice_No").toString(), "1");
        EXPECT_EQ(presets.value("Extra_Factor").toString(), "0");
        EXPECT_TRUE(presets.value("From_Shd_Grid").toBool());
    }
}

TEST_P(AccountForms, DetailsAskBeforeSharingATaxNumberAndNoWritesNothing) {
    account(1, "First", true, false);
    account(2, "Second", true, false);
    // Overwrites the different numbers 10 and 20 with a common 555, and marks both rows as not
    // saved.
    exec("update XQ_SUP_CUS set ID_PC = 555, CST_XMT_STATUS = -1");
    // No comes first because it must leave the row at -1, so the Yes round starts from the same
    // state without a reset. Yes then writes the own branch, 4.
    for (const int answer : {int(MessageSink::No), int(MessageSink::Yes)}) {
        sink->questions.clear();
        sink->willAnswer(answer);
        TFRM_CUSTOMER_ACCOUNT form;
        form.Supplier_Customer_Code = form.Loc_Account = 2;
        form.show();
        form.Ok();
        EXPECT_EQ(sink->questions.size(), 1);
        EXPECT_EQ(count("select CST_XMT_STATUS from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 2"),
                  answer == MessageSink::Yes ? 4 : -1);
    }
}

// Every way out of a new customer's record but OK does what Cancel does: the row, its relations and its
// code are taken back, so no account stays without what the record's OK insists on.
TEST_P(AccountForms, LeavingANewCustomerGivesTheCodeBackAndLeavesNothing) {
    // Each way out is a function on the open form, so the same preparation and the same checks
    // serve all three.
    const struct {
        const char* what;
        std::function<void(TFRM_CUSTOMER_ACCOUNT&)> leave;
    } ways[] = {
        {"Cancel", [](TFRM_CUSTOMER_ACCOUNT& f) { f.sbtn_cancel->click(); }},
        {"Escape",
         [](TFRM_CUSTOMER_ACCOUNT& f) {
             // The key goes to the widget that has the focus, as it would for a user, or to the
             // form itself if none has it.
             QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_Escape);
         }},
        {"the window's close", [](TFRM_CUSTOMER_ACCOUNT& f) { f.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        // The counter is one of the tables emptied, as the round before has turned it back to
        // 1200.
        for (const char* table : {"XQ_COUNTERS", "XQ_SUP_CUS", "XQ_SITE_DISTANCE", "XQ_SORT_GROUP_RELATION"})
            exec(QString("delete from %1").arg(table));
        // The counter stands at the new account's own code, which makes it the last one handed out
        // and allows it to go back to 1200.
        exec("insert into XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE) values (0, 1, 1201)");
        account(1201, "Just made", true, false);
        Insert_Row("XQ_SITE_DISTANCE",
                   {"SID_CUST_BRANCH", "SID_CUST", "SID_SITE_NUM", "SID_DEST_NUM", "SID_PLANT_NUM"},
                   {0, 1201, -1, 0, 0});
        Insert_Row("XQ_SORT_GROUP_RELATION", {"OBJECT_TYPE", "SORT_GROUP_CODE", "OBJECT_BRANCH", "OBJECT_NO"},
                   {2, 1, 0, 1201});
        TFRM_CUSTOMER_ACCOUNT form;
        form.Supplier_Customer_Code = form.Loc_Account = 1201;
        // This is what makes leaving take the account back; on an existing account the same ways
        // out must not remove the row.
        form.Is_New = true;
        form.show();
        // Pending events are processed before leaving so that the window is fully shown, and again
        // afterwards so that whatever the closing has queued is done before the checks.
        QCoreApplication::processEvents();
        way.leave(form);
        QCoreApplication::processEvents();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_EQ(Get_Counter(0, CounterType::Accounts), 1200);
        EXPECT_EQ(count("select count(*) from XQ_SUP_CUS"), 0);
        EXPECT_EQ(count("select count(*) from XQ_SITE_DISTANCE"), 0);
        // No condition is needed on these counts, since the tables held just this account's rows.
        EXPECT_EQ(count("select count(*) from XQ_SORT_GROUP_RELATION"), 0);
    }
}

TEST_P(AccountForms, DetailsShowTheNoteAndTheExpiredCreditWarning) {
    // One day after the credit's last date of 1 May, so the credit of 500 under status 8 has
    // expired.
    clock->set(QDateTime(QDate(2026, 5, 2), QTime(9, 0)));
    account(1, "Noted", true, false, {" Call first ", 8, 500.0, DateTime::encode(2026, 5, 1).days()},
            {"CST_SORT_3", "CUSTOMERS_STATUS", "ADDITIONAL_CREDIT", "ADDITIONAL_CREDIT_DATE"});
    TFRM_CUSTOMER_ACCOUNT form;
    form.Supplier_Customer_Code = 1;
    form.show();
    // Stops the test if a message is missing, since the next lines read both by position: the note
    // first, with its outer blanks removed, then the warning. The texts stay in Hebrew because the
    // fixture's dictionary translates nothing but Ok.
    ASSERT_EQ(sink->messages.size(), 2);
    EXPECT_EQ(sink->messages[0], QString::fromUtf8("הודעה: Call first"));
    EXPECT_TRUE(sink->messages[1].startsWith(QString::fromUtf8("תקופת האישור")));
}

// The customer's payment terms are asked for on his screen: without them the price run leaves his
// dockets out of invoicing.
TEST_P(AccountForms, ACustomerIsSavedOnlyWithPaymentTerms) {
    account(1, "Customer", true, false);
    // The fixture gives each customer payment term 1, so it has to be taken away here.
    exec("update XQ_SUP_CUS set CST_XMT_STATUS = -1, CST_PAYMENT_TERM = null");
    TFRM_CUSTOMER_ACCOUNT form;
    form.Supplier_Customer_Code = form.Loc_Account = 1;
    form.show();
    form.Ok();
    EXPECT_EQ(sink->messages, QStringList{"Payment terms Must be Entered"});
    EXPECT_EQ(count("select CST_XMT_STATUS from XQ_SUP_CUS"), -1) << "not saved";

    // The field is looked up by the object name that the screen's definition gives it, since such
    // fields are not members of the form.
    auto* terms = form.findChild<QLineEdit*>("VAL_5121X19");
    ASSERT_NE(terms, nullptr);
    QTest::keyClicks(terms, "1");
    sink->messages.clear();
    // Return ends the entry and opens no other window (it pressed Contract, the first button).
    opened.clear();
    // Registered so that a window opened by mistake would be recorded instead of going unnoticed.
    standIn("TFrm_Xq_Contracts");
    QTest::keyClick(terms, Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{});
    // The same form is used again: the first refusal left it open, and the term typed since is
    // enough for it to save and close.
    form.Ok();
    EXPECT_EQ(sink->messages, QStringList{});
    EXPECT_EQ(count("select CST_PAYMENT_TERM from XQ_SUP_CUS"), 1);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// An entry its column cannot hold is refused at OK, named as the screen labels it, and nothing is
// saved; a text field takes no more than its column.
TEST_P(AccountForms, AnEntryTheAccountCannotHoldIsRefusedByItsLabel) {
    account(1, "Customer", true, false);
    // "2x" begins with a digit but is refused as a whole, so it is not read as 2. The credit limit
    // may have decimals, which is why its message asks for a number and names no range.
    const struct {
        const char* edit;
        const char* typed;
        QString refusal;
    } cases[] = {
        {"VAL_5121X3", "abc", "Status must be a whole number from -2147483648 to 2147483647, not \"abc\""},
        {"VAL_5121X13", "2x",
         "Invoice copies must be a whole number from -2147483648 to 2147483647, not \"2x\""},
        {"VAL_5121X8", "lots", "Credit limit must be a number, not \"lots\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        sink->messages.clear();
        exec("update XQ_SUP_CUS set CST_XMT_STATUS = -1");
        TFRM_CUSTOMER_ACCOUNT form;
        form.Supplier_Customer_Code = form.Loc_Account = 1;
        form.show();
        auto* edit = form.findChild<QLineEdit*>(c.edit);
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isVisible());
        edit->setFocus();
        // Selecting the old content lets the typed text replace it; otherwise it would be added to
        // what the field already shows.
        edit->selectAll();
        QTest::keyClicks(edit, c.typed);
        form.Ok();
        // Comparing the whole list proves that the refusal is the one message shown and that no
        // later check added its own.
        EXPECT_EQ(sink->messages, QStringList{c.refusal});
        EXPECT_NE(form.result(), QDialog::Accepted);
        EXPECT_EQ(count("select CST_XMT_STATUS from XQ_SUP_CUS"), -1) << "not saved";
    }
    TFRM_CUSTOMER_ACCOUNT form;
    form.Supplier_Customer_Code = form.Loc_Account = 1;
    form.show();
    auto* name = form.findChild<QLineEdit*>("Val_5121X1");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    name->selectAll();
    // Of 90 letters typed the field keeps the 80 that the column holds, so an overlong name is
    // stopped while typing and needs no message at OK.
    QTest::keyClicks(name, QString(90, 'n'));
    EXPECT_EQ(name->text(), QString(80, 'n'));
}

// A paste into the record's Name or City is stored as the field shows it once OK is pressed: cut at
// the field's length where an emoji falls, the whole letters before it; a spreadsheet cell's line end
// dropped, a tab or line end inside made a blank.
TEST_P(AccountForms, APasteIntoTheCustomerRecordIsStoredAsTheFieldShowsIt) {
    account(1, "Customer", true, false);
    // One character on the screen but two UTF-16 units in a QString, so a cut by length can fall
    // in its middle.
    const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The name holds 80 units: 79 letters leave room for one, the emoji needs two, so it is
    // dropped whole and 79 letters remain. The city holds 100 and does the same after 99. In the
    // last case the line end inside becomes one blank, although it is two characters, and the one
    // at the end disappears.
    const struct {
        const char *edit, *column;
        QString pasted, stored;
    } cases[] = {
        {"Val_5121X1", "NAME", QString(79, 'n') + grin + "more text", QString(79, 'n')},
        {"Val_5121X14", "CST_CITY", QString(99, 'c') + grin + "more text", QString(99, 'c')},
        {"Val_5121X1", "NAME", "Granite Ltd\r\n", "Granite Ltd"},
        {"Val_5121X14", "CST_CITY", "Tel\tAviv", "Tel Aviv"},
        {"Val_5121X1", "NAME", "Granite\r\nBuilders\n", "Granite Builders"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        sink->messages.clear();
        TFRM_CUSTOMER_ACCOUNT form;
        form.Supplier_Customer_Code = form.Loc_Account = 1;
        form.show();
        form.activateWindow();
        // The field can take the focus properly only in an active window, so the test waits for
        // that before pasting.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        auto* edit = form.findChild<QLineEdit*>(c.edit);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QApplication::clipboard()->setText(c.pasted);
        edit->paste();
        // The same expected text is compared here and with the column after OK, which ties what
        // the user sees to what is stored.
        EXPECT_EQ(edit->text(), c.stored);
        // A real click on the button, so that the save follows the way a user takes after pasting.
        QTest::mouseClick(form.OK, Qt::LeftButton);
        EXPECT_EQ(sink->messages, QStringList{});
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(scalar(QString("select %1 from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 1").arg(c.column))
                      .toString(),
                  c.stored);
    }
}

// Only a number two accounts share is questioned: most customers have none, and the question (default
// No) stopped the save of every customer after the first one without a number.
TEST_P(AccountForms, OnlyATaxNumberAnotherAccountHasIsQuestioned) {
    account(1, "First", true, false);
    account(2, "Second", true, false);
    account(3, "Third", true, false);
    account(4, "Fourth", true, false);
    // Accounts 1 and 2 have no number and 3 and 4 share 30. Saving 2 must therefore pass without a
    // question despite the other empty number, while saving 3 must ask.
    exec("update XQ_SUP_CUS set ID_PC = null where SUPPLIER_CUSTOMER_CODE in (1, 2)");
    exec("update XQ_SUP_CUS set ID_PC = 30 where SUPPLIER_CUSTOMER_CODE in (3, 4)");
    for (const int code : {2, 3}) {
        SCOPED_TRACE(code);
        sink->questions.clear();
        // For account 2 no answer is prepared, as no question may come up.
        if (code == 3)
            sink->willAnswer(MessageSink::Yes);
        TFRM_CUSTOMER_ACCOUNT form;
        form.Supplier_Customer_Code = form.Loc_Account = code;
        form.show();
        form.Ok();
        EXPECT_EQ(sink->questions.size(), code == 3 ? 1 : 0);
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    // The shipped English dictionary puts the question in English.
    QFile shipped(sourceDir() + "/data/install/files/ENG.txt");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    writeDefinition(definitionLines(), "tranfile=" + writeFile("ENG.txt", shipped.readAll()).toUtf8() + "\n");
    // The settings still hold the fixture's small dictionary, so they are reset before the new
    // path is loaded.
    Reset_General_Settings();
    Load_General_Settings("tranfile");
    sink->questions.clear();
    sink->willAnswer(MessageSink::Yes);
    // Account 3 still shares its number with 4 after the save above, so it raises the question
    // again, now in English.
    TFRM_CUSTOMER_ACCOUNT form;
    form.Supplier_Customer_Code = form.Loc_Account = 3;
    form.show();
    form.Ok();
    EXPECT_EQ(sink->questions,
              QStringList{"Another account has this tax number.\nAre you sure you want to continue?"});
}

// The screens' definitions place their fields lower than the window's first size: the window grows to
// show every field, the lowest (the payment terms) among them.
TEST_P(AccountForms, EveryFieldOfTheAccountScreenLiesInsideTheWindow) {
    // The supplier's screen is built from a different class, so both are measured. The codes 1 and
    // 2 differ because the first account stays in the table during the second round.
    for (const bool customer : {true, false}) {
        SCOPED_TRACE(customer ? "customer" : "supplier");
        account(customer ? 1 : 2, "Account", customer, !customer);
        std::unique_ptr<AccountDetailsForm> form(
            customer ? static_cast<AccountDetailsForm*>(new TFRM_CUSTOMER_ACCOUNT)
                     : new TFRM_SUPPLIER_ACCOUNT);
        form->Supplier_Customer_Code = form->Loc_Account = customer ? 1 : 2;
        form->show();
        auto* panel = form->findChild<QWidget*>("Panel6");
        ASSERT_NE(panel, nullptr);
        int fields = 0;
        // Direct children only, since the geometry of a widget is relative to its parent and that
        // of deeper ones could not be compared with the panel's rectangle.
        for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Widgets that are hidden or have no size are not seen by the user and would only
            // distort the count.
            if (!w->isVisibleTo(form.get()) || w->size().isEmpty())
                continue;
            ++fields;
            // Converted to the window's coordinates because two limits are checked: a field may
            // lie inside the panel while the panel itself reaches beyond the window.
            const QRect inForm(w->mapTo(form.get(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(panel->rect().contains(w->geometry()) && form->rect().contains(inForm))
                << w->objectName().toStdString() << " at " << inForm.x() << "," << inForm.y() << " size "
                << w->width() << "x" << w->height() << " in a window of height " << form->height();
        }
        // Guards against passing on nothing: if no fields were created, the loop above would have
        // found no fault.
        EXPECT_GT(fields, 10);
    }
}

} // namespace account_forms_test
