// The login form and the supervisor password dialog as the user drives them.

#include "core/access/login.h"
#include "core/access/otp.h"
#include "core/access/supervisor_pswd.h"
#include "core/forms/frm_pswd.h"
#include "core/forms/pass_form.h"
#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "core/tests/login_fixture.h"

#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace pass_form_test {
// Drives the login form and the supervisor dialog through simulated keys and clicks, then checks
// what they leave behind: the session's user, the stored passwords, the messages and the log.
// Child widgets are found by object name, so renaming one in a form breaks these tests. Messages
// gather in sink, which the tests clear before a step whose messages they compare exactly. Dialogs
// opened by the form go to modalHandler, and a request to end the program goes to a counter.
class PassFormTest : public LoginFixture {
protected:
    void SetUp() override {
        LoginFixture::SetUp();
        // Ending the program only counts here, so the test goes on and can check how often it was
        // asked for.
        appContext().terminateHook = [this] { ++terminated; };
    }
    // Returns void because ASSERT_NE needs that. A missing edit leaves only this helper, and the
    // calling test carries on with its failure recorded.
    static void type(QWidget* form, const char* edit, const QString& text) {
        auto* e = form->findChild<QLineEdit*>(QString::fromLatin1(edit));
        ASSERT_NE(e, nullptr) << edit;
        // Keys are added to the text already there, so a second try needs an empty box. clear()
        // also empties a read-only box, but the keys that follow would not get into it.
        e->clear();
        QTest::keyClicks(e, text);
    }
    static void click(QWidget* form, const char* button) {
        auto* b = form->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Asks for the widget's own hidden flag and not isVisible(), which is false for each child of
    // a closed form. That lets a test look at the lock images after the login has closed the form.
    // A child that does not exist counts as not shown.
    static bool shown(QWidget* form, const char* child) {
        auto* w = form->findChild<QWidget*>(QString::fromLatin1(child));
        return w && !w->isHidden();
    }
    // Counts up over a whole test, across the forms it opens.
    int terminated = 0;
};

TEST_P(PassFormTest, RightUserLogsInWithBlanksAroundNameAndPassword) {
    TPassForm form;
    form.show();
    EXPECT_TRUE(shown(&form, "ImgLockClose"));
    EXPECT_FALSE(shown(&form, "ImgLockOpen"));
    type(&form, "EdNAME", QStringLiteral("  dan "));
    type(&form, "EdPass", QStringLiteral(" pw7  "));
    click(&form, "btok");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.loggedIn());
    EXPECT_TRUE(shown(&form, "ImgLockOpen"));
    EXPECT_FALSE(shown(&form, "ImgLockClose"));
    EXPECT_EQ(terminated, 0);

    EXPECT_EQ(Current_User_Id(), 7);
    EXPECT_EQ(Current_User_Name(), QStringLiteral("dan"));
    EXPECT_EQ(Current_User_Menu_Id(), 2);
    // The lists are compared with their order, so the codes 7, 3, 5 below must come back unsorted.
    EXPECT_EQ(User_Groups_List(), (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
    // Stops the test on a null profile, since the next lines read through the pointer.
    ASSERT_NE(Find_Security_Profile(1), nullptr);
    EXPECT_EQ(Find_Security_Profile(1)->value, QStringLiteral("5"));
    EXPECT_EQ(Find_Security_Profile(1)->codes,
              (QStringList{QStringLiteral("7"), QStringLiteral("3"), QStringLiteral("5")}));
    // After a login the user's row must hold a hash, not the typed password.
    EXPECT_TRUE(Is_Password_Hash(storedPass(7)));
}

TEST_P(PassFormTest, WrongOrSqlLookingEntriesAreRefusedAndTheFormStays) {
    TPassForm form;
    form.show();
    sink->messages.clear();
    // Pasted into the text of a query, the entries with quotes would change its condition: "x' OR
    // 1=1 --" would make it true and cut off the rest. Taken as plain values they match no user.
    // Two empty boxes are refused as well.
    const struct {
        QString name, pass;
    } cases[] = {{QStringLiteral("dan"), QStringLiteral("wrong")},
                 {QStringLiteral("dan"), QStringLiteral("' or '1'='1")},
                 {QStringLiteral("' or '1'='1"), QStringLiteral("' or '1'='1")},
                 {QStringLiteral("x' OR 1=1 --"), QStringLiteral("pw7")},
                 {QString(), QString()}};
    for (const auto& c : cases) {
        sink->messages.clear();
        type(&form, "EdNAME", c.name);
        type(&form, "EdPass", c.pass);
        click(&form, "btok");
        // Comparing the whole list proves there was exactly one message, and that it is the same
        // for a wrong password and an unknown name.
        EXPECT_EQ(sink->messages, QStringList{QStringLiteral("Wrong Password !")}) << c.name.toStdString();
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(form.loggedIn());
        // User 0 means that nobody is logged in.
        EXPECT_EQ(Current_User_Id(), 0);
    }
    EXPECT_EQ(terminated, 0);
    // The user may try again.
    type(&form, "EdNAME", QStringLiteral("dan"));
    type(&form, "EdPass", QStringLiteral("pw7"));
    click(&form, "btok");
    EXPECT_EQ(Current_User_Id(), 7);
}

// A refused login leaves a line in the main log: the user's name when the name is on record, and no
// text of the name box otherwise, since that may be a password typed into the wrong box.
TEST_P(PassFormTest, ARefusedLoginLogsANameOnRecordAndNeverAnUnknownOnesText) {
    TPassForm form;
    form.show();
    // "  DAN " finds the user in spite of blanks and case, and the log must show the name as
    // stored, "dan". The other two rows put password-like text into the name box, where it matches
    // no user.
    const struct {
        QString name, pass;
        QString logged;
    } cases[] = {
        {QStringLiteral("  DAN "), QStringLiteral("wrong"), QStringLiteral("Login refused: dan")},
        {QStringLiteral("pw7secret"), QString(), QStringLiteral("Login refused: unknown user")},
        {QStringLiteral("pw7secret"), QStringLiteral("pw7"), QStringLiteral("Login refused: unknown user")},
    };
    for (const auto& c : cases) {
        // Starts each case without a log, so a line left by the case before cannot satisfy the
        // check.
        QFile::remove(path("main.log"));
        type(&form, "EdNAME", c.name);
        type(&form, "EdPass", c.pass);
        click(&form, "btok");
        const QString log = QString::fromUtf8(readBytes(path("main.log")));
        EXPECT_TRUE(log.contains(c.logged)) << log.toStdString();
        // "pw7" is part of both the name and the password entered in the last case, so this one
        // check covers both boxes.
        EXPECT_FALSE(log.contains(QStringLiteral("pw7"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("DAN"))) << log.toStdString();
    }
}

TEST_P(PassFormTest, CancelOrClosingWithoutLoginEndsTheProgram) {
    {
        TPassForm form;
        form.show();
        click(&form, "btcancel");
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(terminated, 1);
    }
    {
        TPassForm form;
        form.show();
        type(&form, "EdNAME", QStringLiteral("dan"));
        // Escape goes to the form itself and closes it without the cancel button, so this is a
        // second way out that must also end the program.
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
        // Counts on from the first block: 2 means this form added one and destroying the first
        // form added none.
        EXPECT_EQ(terminated, 2);
    }
    EXPECT_EQ(Current_User_Id(), 0);
}

TEST_P(PassFormTest, ProfilesThatCannotBeReadStopTheLoginWithAMessage) {
    // Name and password are still right, so the login gets as far as loading the profiles and
    // fails there. The session must then show no user, not one without profiles.
    exec("DROP TABLE XQ_SECURITY_PROFILES");
    TPassForm form;
    form.show();
    sink->messages.clear();
    type(&form, "EdNAME", QStringLiteral("dan"));
    type(&form, "EdPass", QStringLiteral("pw7"));
    click(&form, "btok");
    EXPECT_EQ(sink->messages, QStringList{QStringLiteral("Cannot load security profiles !")});
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Current_User_Id(), 0);
}

TEST_P(PassFormTest, OneTimePasswordEnrolmentAndCheckFromTheForm) {
    // Enrolment works on the user who is logged in, so the login comes first, without the form.
    ASSERT_EQ(Login_User(QStringLiteral("dan"), QStringLiteral("pw7")), LoginResult::Ok);
    TPassForm form;
    QString shownDialog;
    bool qrDrawn = false;
    // Takes the place of the user at each modal dialog: it looks at the dialog and returns the
    // result the form gets back. It writes to the local variables above, so those must outlive the
    // calls.
    appContext().modalHandler = [&](QDialog* d) {
        shownDialog = d->objectName();
        // The picture can only be examined here, while the dialog is still open.
        if (auto* img = d->findChild<QLabel*>(QStringLiteral("ImgQr")))
            qrDrawn = !img->pixmap().isNull();
        return int(QDialog::Accepted);
    };
    form.CreateTOTP();
    EXPECT_EQ(shownDialog, QStringLiteral("Frm_TOTP_QR"));
    EXPECT_TRUE(qrDrawn);
    const QString secret =
        scalar(QStringLiteral("SELECT TOTP_SECRET_B32 FROM XQUSERS WHERE USERID = 7")).toString();
    ASSERT_EQ(secret.size(), 32);

    // The code is made from the secret stored in the table, for the current step, as a user's
    // device would do it.
    const QString code = TTOTP::HOTP(TTOTP::Base32Decode(secret), quint64(TTOTP::CurrentCounter(30, 0)), 6);
    QString answer;
    int result = QDialog::Accepted;
    // Replaces the first handler. answer and result are captured by reference, so changing them
    // later changes how the next dialog is answered.
    appContext().modalHandler = [&](QDialog* d) {
        auto* input = qobject_cast<QInputDialog*>(d);
        EXPECT_NE(input, nullptr);
        if (input) {
            EXPECT_EQ(input->windowTitle(), QStringLiteral("Two-Factor Authentication"));
            EXPECT_EQ(input->labelText(), QStringLiteral("Enter 6-digit code:"));
            input->setTextValue(answer);
        }
        return result;
    };
    sink->messages.clear();
    // The leading blank checks that the form accepts a code with blanks around it.
    answer = QStringLiteral(" ") + code;
    EXPECT_TRUE(form.VerifyTOTP());
    EXPECT_TRUE(sink->messages.isEmpty());
    EXPECT_FALSE(form.VerifyTOTP()); // the same code twice
    EXPECT_EQ(sink->messages, QStringList{QStringLiteral("❌ Invalid code, please try again.")});
    sink->messages.clear();
    // The answer is still filled in, but a cancelled dialog must give false without checking it
    // and without a message.
    result = QDialog::Rejected;
    EXPECT_FALSE(form.VerifyTOTP());
    EXPECT_TRUE(sink->messages.isEmpty());
}

TEST_P(PassFormTest, EnrolmentOfAnUnknownUserFails) {
    TPassForm form; // nobody logged in: user 0 has no row
    // The failure has to come before any dialog opens, so a call to this handler is an error in
    // itself.
    appContext().modalHandler = [](QDialog*) {
        ADD_FAILURE() << "no dialog expected";
        return int(QDialog::Rejected);
    };
    form.CreateTOTP();
    EXPECT_EQ(sink->messages, QStringList{QStringLiteral("Failed to enable TOTP for this user.")});
}

TEST_P(PassFormTest, SupervisorDialogSetsThenChecksThePassword) {
    {
        TFrmPswd dlg;
        // Chooses between setting the password and checking it. It is set before show(), since the
        // tests right below expect the matching fields to be there.
        dlg.bUpdatePswd = true;
        dlg.show();
        EXPECT_FALSE(shown(&dlg, "lblEnter"));
        EXPECT_TRUE(shown(&dlg, "EdConfirm"));
        EXPECT_FALSE(dlg.findChild<QLineEdit*>(QStringLiteral("EdOld"))->isEnabled()); // nothing stored yet
        type(&dlg, "EdPass", QStringLiteral("boss1"));
        type(&dlg, "EdConfirm", QStringLiteral("boss1"));
        click(&dlg, "btok");
        EXPECT_EQ(sink->messages, QStringList{QStringLiteral("Password inserted !")});
        EXPECT_TRUE(dlg.bPswdOK);
        EXPECT_FALSE(dlg.isVisible());
    }
    // The dialog leaves the new password in the application context as a hash, and the second
    // dialog below checks against that.
    EXPECT_TRUE(Is_Password_Hash(appContext().supervisorPswd));
    sink->messages.clear();
    // With bUpdatePswd left alone the dialog only checks. A wrong entry keeps it open, so the
    // right one is typed into the same dialog.
    TFrmPswd check;
    check.show();
    EXPECT_TRUE(shown(&check, "lblEnter"));
    EXPECT_FALSE(shown(&check, "EdOld"));
    type(&check, "EdPass", QStringLiteral("boss2"));
    click(&check, "btok");
    EXPECT_EQ(sink->messages, QStringList{QStringLiteral("Wrong Password !")});
    EXPECT_TRUE(check.isVisible());
    EXPECT_FALSE(check.bPswdOK);
    type(&check, "EdPass", QStringLiteral("boss1"));
    click(&check, "btok");
    EXPECT_TRUE(check.bPswdOK);
    EXPECT_FALSE(check.isVisible());
}

TEST_P(PassFormTest, FirstStartAsksTwiceForAdminsPasswordThenLogsIn) {
    // Somebody with a password: the normal login, whatever else the installation holds.
    {
        TPassForm form;
        form.show();
        EXPECT_FALSE(form.firstStartMode());
        EXPECT_FALSE(shown(&form, "EdPass2"));
    }
    // Now neither dan nor admin has a password, and that is what brings up the first start. In the
    // block above dan's password alone was enough for the normal login, although admin had none.
    exec("UPDATE XQUSERS SET USERPASS = NULL WHERE USERID = 7");
    TPassForm form;
    form.show();
    // The rest of the test makes sense only in this mode, so it stops here otherwise.
    ASSERT_TRUE(form.firstStartMode());
    EXPECT_TRUE(shown(&form, "EdPass2"));
    auto* name = form.findChild<QLineEdit*>(QStringLiteral("EdNAME"));
    EXPECT_EQ(name->text(), QStringLiteral("admin"));
    EXPECT_TRUE(name->isReadOnly());
    // Each row breaks one rule only: the first pair is equal but has 7 characters, the second has
    // 8 characters but differs in the last.
    const struct {
        const char* password;
        const char* repeated;
        const char* message;
    } refused[] = {
        {"1234567", "1234567", "The password needs at least 8 characters !"},
        {"abcdefgh", "abcdefgx", "The two passwords are not the same !"},
    };
    for (const auto& c : refused) {
        sink->messages.clear();
        type(&form, "EdPass", QString::fromLatin1(c.password));
        type(&form, "EdPass2", QString::fromLatin1(c.repeated));
        click(&form, "btok");
        EXPECT_EQ(sink->messages, QStringList{QString::fromLatin1(c.message)}) << c.password;
        EXPECT_TRUE(form.isVisible());
        // A refused entry must leave the column NULL, or the next start would no longer ask for a
        // first password.
        EXPECT_TRUE(scalar("SELECT USERPASS FROM XQUSERS WHERE USERID = 1").isNull());
    }
    sink->messages.clear();
    // Exactly 8 characters, the shortest password allowed.
    type(&form, "EdPass", QStringLiteral("abcdefgh"));
    type(&form, "EdPass2", QStringLiteral("abcdefgh"));
    click(&form, "btok");
    EXPECT_TRUE(sink->messages.isEmpty()) << sink->messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(form.loggedIn());
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The same click stores the password and logs in admin, who is user 1; no second login is
    // needed.
    EXPECT_EQ(Current_User_Id(), 1);
    EXPECT_TRUE(Is_Password_Hash(storedPass(1)));
    EXPECT_EQ(terminated, 0);
    // The installation's administrator may add and change what the office screens guard, beyond
    // the limits of one branch.
    for (const char* right : {"NEW_ACCOUNT", "MODIFY_CONTRACT", "NEW_PROJECT", "QBF_MANAGE", "CAN_MODIF_ALL"})
        EXPECT_TRUE(User_Has_Right(QString::fromLatin1(right))) << right;
    EXPECT_FALSE(User_Has_Right(QStringLiteral("MODIFY_LOCAL_CONTRACT")));
}

TEST_P(PassFormTest, FirstStartLostToAnotherProgramGivesTheNormalLogin) {
    exec("UPDATE XQUSERS SET USERPASS = NULL WHERE USERID = 7");
    TPassForm form;
    form.show();
    ASSERT_TRUE(form.firstStartMode());
    // Another program chooses the password while this form is open.
    exec(QStringLiteral("UPDATE XQUSERS SET USERPASS = '%1' WHERE USERID = 1")
             .arg(Hash_Password(QStringLiteral("theirpass"))));
    sink->messages.clear();
    type(&form, "EdPass", QStringLiteral("minepass"));
    type(&form, "EdPass2", QStringLiteral("minepass"));
    // The form chose its mode when it opened, but the row has a password by now. The click must
    // notice this, keep the other program's password and turn the open form into the normal login.
    click(&form, "btok");
    EXPECT_EQ(sink->messages, QStringList{QStringLiteral("The password is already set !")});
    EXPECT_FALSE(form.firstStartMode());
    EXPECT_FALSE(shown(&form, "EdPass2"));
    EXPECT_FALSE(form.loggedIn());
    EXPECT_EQ(Current_User_Id(), 0);
    sink->messages.clear();
    // The name box was read-only in the first-start mode. It must take keys again, or it would
    // stay empty and the last login below would fail.
    type(&form, "EdNAME", QStringLiteral("admin"));
    // "minepass" must fail and "theirpass" must work, which shows that the refused click did not
    // overwrite the stored password.
    type(&form, "EdPass", QStringLiteral("minepass"));
    click(&form, "btok");
    EXPECT_EQ(sink->messages, QStringList{QStringLiteral("Wrong Password !")});
    type(&form, "EdPass", QStringLiteral("theirpass"));
    click(&form, "btok");
    EXPECT_EQ(Current_User_Id(), 1);
}

TEST_P(PassFormTest, FirstStartCancelledEndsTheProgramAndStoresNothing) {
    exec("UPDATE XQUSERS SET USERPASS = NULL WHERE USERID = 7");
    TPassForm form;
    form.show();
    ASSERT_TRUE(form.firstStartMode());
    // Leaves a password half entered, so that there is something cancelling could wrongly store.
    type(&form, "EdPass", QStringLiteral("abcdefgh"));
    click(&form, "btcancel");
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(scalar("SELECT USERPASS FROM XQUSERS WHERE USERID = 1").isNull());
}

SOVRANE_DB_TEST(PassFormTest);

} // namespace pass_form_test
