// The new-account dialog driven offscreen: the code it proposes, the entry it refuses with its
// message, an existing code refused at OK and when the number box is left for another field (but not
// when the user leaves by Cancel or Escape), and the fields the opener reads back.

#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/translate.h"
#include "customers/forms/accounts/new_account_form.h"
#include "customers/forms/registry/customers_forms.h"
#include "testsupport/db_test.h"
#include "testsupport/value_lines.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace new_account_form_test {

// Runs the dialog in two ways. Through Open_Form() a modal handler plays the user, and the opener
// then gets the result and the fields; elsewhere a local dialog is filled in directly and Ok() or
// a key press follows. Messages are collected in the sink, which is cleared before each case, and
// the account table is counted to show that a refused entry wrote nothing. The forms are
// registered in SetUp(), before one is opened by name.
class NewAccountForm : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\n");
        // Reads the key written just above, so the definition file has to come first.
        Load_General_Settings("tranfile");
        appContext().program = ProgramKind::Dravik;
        Register_Customers_Forms();
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
};
SOVRANE_DB_TEST(NewAccountForm);

TEST_P(NewAccountForm, ProposesTheNextCodeAndHandsTheCreatedAccountBack) {
    exec("insert into XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE) values (0, 1, 1200)");
    QString proposed;
    // The handler must be in place before Open_Form(), which calls it in the middle of its own
    // run. It captures by reference, and the locals it fills are still alive then.
    appContext().modalHandler = [&](QDialog* d) {
        auto* dialog = qobject_cast<TFRM_NEW_ACCOUNT*>(d);
        dialog->show();
        // Copied out here because the handler is the only place in this test that holds the
        // dialog.
        proposed = dialog->edt_account_num->text();
        EXPECT_TRUE(dialog->cb_CUSTOMER->isChecked());
        EXPECT_FALSE(dialog->cb_SUPPLIER->isChecked());
        dialog->edt_account_NAME->setText("Granite Works");
        dialog->Ok();
        // The value returned here comes back to the opener as f.result.
        return dialog->result();
    };
    // The same field goes in as 0 and comes back as the created code 1201.
    const OpenedForm f = Open_Form("TFRM_NEW_ACCOUNT", {{"New_Account_Pointer", 0}}, true);
    ASSERT_TRUE(f.available);
    EXPECT_EQ(proposed, "1201");
    EXPECT_EQ(f.result, QDialog::Accepted);
    EXPECT_EQ(f.fields.value("New_Account_Pointer").toInt(), 1201);
    EXPECT_TRUE(f.fields.value("Is_Customer_Pointer").toBool());
    EXPECT_EQ(scalar("select NAME from XQ_SUP_CUS where SUPPLIER_CUSTOMER_CODE = 1201").toString(),
              "Granite Works");
    EXPECT_EQ(scalar("select COUNTER_VALUE from XQ_COUNTERS").toInt(), 1201);
}

TEST_P(NewAccountForm, IncompleteEntryOrAnExistingCodeKeepsTheDialogOpen) {
    // This row serves the "5000" case and is also the one row that must remain after each refusal.
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME"}, {5000, "Taken"});
    // Each case breaks one rule. A number out of range, such as 0, -5 or 12345678901, gets the
    // plain message, while a text that is no number is quoted at its end.
    const struct {
        const char *number, *name;
        bool customer;
        const char* message;
    } cases[] = {
        {"", "Granite", true, "Please fill all necessary fields\nAccount number"},
        {"0", "Granite", true, "Account number must be a whole number from 1 to 2147483647"},
        {"-5", "Granite", true, "Account number must be a whole number from 1 to 2147483647"},
        {"abc", "Granite", true, "Account number must be a whole number from 1 to 2147483647, not \"abc\""},
        {"12ab", "Granite", true, "Account number must be a whole number from 1 to 2147483647, not \"12ab\""},
        {"12345678901", "Granite", true, "Account number must be a whole number from 1 to 2147483647"},
        {"7", "", true, "Please fill all necessary fields\nAccount name"},
        {"7", "Granite", false, "Please fill all necessary fields\nCustomer, Supplier or Internal"},
        {"5000", "Granite", true, "Account Allready Exist !"},
    };
    for (const auto& c : cases) {
        sink->messages.clear();
        TFRM_NEW_ACCOUNT dialog;
        dialog.show();
        dialog.edt_account_num->setText(c.number);
        dialog.edt_account_NAME->setText(c.name);
        dialog.cb_CUSTOMER->setChecked(c.customer);
        dialog.Ok();
        // Joining the messages makes a second, unexpected message fail the comparison too.
        EXPECT_EQ(sink->messages.join("|"), c.message) << c.number << "/" << c.name;
        // An accepted dialog would have the result 1; 0 means that Ok() did not accept.
        EXPECT_EQ(dialog.result(), 0) << c.number;
        EXPECT_EQ(dialog.edt_account_NAME->text(), c.name) << "the input stays";
        EXPECT_EQ(count("select count(*) from XQ_SUP_CUS"), 1) << c.number;
    }
}

// The name box takes what the account's name column holds, and says so when typing goes past it.
TEST_P(NewAccountForm, TheNameTakesNoMoreThanItsColumnAndSaysSo) {
    TFRM_NEW_ACCOUNT dialog;
    dialog.show();
    dialog.edt_account_NAME->setFocus();
    // Key events are sent instead of calling setText(), so the box meets the limit as a user's
    // typing would: 90 keys, of which the first 80 stay.
    QTest::keyClicks(dialog.edt_account_NAME, QString(90, 'n'));
    EXPECT_EQ(dialog.edt_account_NAME->text(), QString(80, 'n'));
    const auto* note = dialog.findChild<QLabel*>("EntryNote");
    // Stops the test here if the label is not found, since the next lines dereference it.
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), "Account name holds at most 80 characters");
}

TEST_P(NewAccountForm, AnExistingNumberIsRefusedOnlyWhenTheUserMovesOnWithinTheDialog) {
    Insert_Row("XQ_SUP_CUS", {"SUPPLIER_CUSTOMER_CODE", "NAME"}, {5000, "Taken"});
    enum Way { Tab, ClickName, ClickCancel, Escape };
    const struct {
        Way way;
        int messages;
        bool stillOpen;
    } cases[] = {
        {Tab, 1, true},
        {ClickName, 1, true},
        {ClickCancel, 0, false},
        {Escape, 0, false},
    };
    for (const auto& c : cases) {
        // Adds the way's number to a failure, because the cases share the same lines.
        SCOPED_TRACE(int(c.way));
        sink->messages.clear();
        TFRM_NEW_ACCOUNT dialog;
        dialog.show();
        dialog.activateWindow();
        // Focus is only given within an active window. Without this wait the focus checks could
        // fail for reasons outside the dialog.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // The number box must have the focus first, otherwise there is nothing for it to lose when
        // the user moves on.
        dialog.edt_account_num->setFocus();
        dialog.edt_account_num->setText("5000");
        switch (c.way) {
        case Tab:
            QTest::keyClick(dialog.edt_account_num, Qt::Key_Tab);
            break;
        case ClickName:
            // Stands in for a click on the name box by moving the focus with the mouse as its
            // reason.
            dialog.edt_account_NAME->setFocus(Qt::MouseFocusReason);
            break;
        case ClickCancel:
            // The click may take the focus from the number box as well, so a move to Cancel has to
            // be told apart from a move to another field.
            QTest::mouseClick(dialog.bbtn_cancel, Qt::LeftButton);
            break;
        case Escape:
            QTest::keyClick(dialog.edt_account_num, Qt::Key_Escape);
            break;
        }
        // Exactly one message is allowed, so handing the focus back to the number box must not set
        // off a second one.
        EXPECT_EQ(sink->messages.size(), c.messages) << sink->messages.join("|").toStdString();
        EXPECT_EQ(dialog.isVisible(), c.stillOpen);
        if (c.stillOpen)
            EXPECT_TRUE(dialog.edt_account_num->hasFocus()) << "the focus goes back to the number";
    }
}

} // namespace new_account_form_test
