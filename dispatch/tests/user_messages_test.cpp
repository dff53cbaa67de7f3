// Messages to users and trucks: the checks of a new message, the due list, and the two screens as a
// user drives them (a truck message from the dispatcher's command, closing and passing on a reminder).

#include "core/db/db_statements.h"
#include "core/forms/form_registry.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "core/runtime/translate.h"
#include "core/values/value_lists.h"
#include "dispatch/board/user_messages.h"
#include "dispatch/forms/board/dispatch_forms.h"
#include "dispatch/forms/satellites/messages_forms.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/dispatch_fixture.h"
#include "testsupport/screen_modules.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimeEdit>

namespace user_messages_test {

// Every test runs at a fixed 10:00 on 5 March 2026 as user 5, and message times are given as
// seconds from that moment. Whether a message counts as due therefore never depends on the real
// clock.
class UserMessagesTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        clock->set(opened().toQDateTime());
        appContext().login.userId = 5;
        // The translation file has to exist first, because its path goes into the definition that
        // Load_General_Settings reads afterwards.
        const QString tran = writeFile("ENG.txt", "OK==OK\n");
        writeDefinition(definitionLines(), "tranfile=" + tran.toUtf8() + "\nTbl_View_Msg=7301\n");
        Load_General_Settings("tranfile");
        Register_Dispatch_Forms();
        insertRow("XQ_TRUCKS", {"TRU_ID", "TRU_NO", "TRU_GPS_CODE"}, {12, "T-12", 880});
        appContext().program = ProgramKind::Dravik;
        modules = std::make_unique<ScreenModules>();
    }
    void TearDown() override {
        // The modules go before the base fixture is torn down, the reverse of the order in which
        // SetUp built them.
        modules.reset();
        DispatchTest::TearDown();
    }
    std::unique_ptr<ScreenModules> modules;
    static DateTime opened() { return at(2026, 3, 5, 10, 0); }
    // DateTime counts in days, so seconds are divided by 86400: seconds(-60) is 09:59:00 and
    // seconds(3600) is 11:00:00.
    static DateTime seconds(double s) { return DateTime(opened().days() + s / 86400.0); }
    // Gathers the numbers into a set, so the tests compare which messages are due and not the
    // order in which the query returns them.
    QSet<qint64> dueNumbers(int user, DateTime now) {
        const auto q = Open_Sql(Due_Messages_Sql(user, now));
        QSet<qint64> out;
        for (q->First(); !q->Eof(); q->Next())
            out << q->FieldByName("MSG_NUMBER").AsInteger();
        return out;
    }
};

TEST_P(UserMessagesTest, NewMessageChecksInTheirOrder) {
    // An entry carries its date and its time of day apart, so the moment is split: the whole days
    // go into day, and time() returns the fraction that is left. For -5 seconds that fraction is
    // 09:59:55.
    const DateTime day(std::floor(opened().days()));
    const auto time = [&](double s) { return DateTime(seconds(s).days() - day.days()); };
    struct Case {
        const char* destination;
        bool truck;
        double dueSeconds; // from the form's opening
        const char* type;
        const char* text;
        const char* refusal;
        int stored;
    };
    // A due moment 5 seconds before the opening still passes while 10 seconds is refused, so the
    // check allows a little time for filling in the form. A user message needs both type and text.
    // A truck message needs only one of them, and truck 12 is stored as destination -12, which
    // keeps trucks apart from users in the same column.
    const Case cases[] = {
        {"", false, 0, "1", "Hi", "Destination Is Missing !", 0},
        {"-1", false, 0, "1", "Hi", "Destination Is Missing !", 0},
        {"x", false, 0, "1", "Hi", "Destination Is Missing !", 0},
        {"4", false, -5, "1", "Hi", "", 4},
        {"4", false, -10, "1", "Hi", "Date and Time Are Earlier Than Now !", 0},
        {"4", false, 3600, "", "Hi", "Message Type Is Missing !", 0},
        {"4", false, 0, "2", "", "Remark Is Missing !", 0},
        {"12", true, 0, "0", "*", "", -12},
        {"12", true, 0, "", "*", "", -12},
        {"12", true, 0, "3", "", "", -12},
        {"12", true, 0, "", "", "Message Is Missing !", 0},
    };
    for (const Case& c : cases) {
        NewMessageEntry e;
        e.destination = c.destination;
        e.truck = c.truck;
        e.dueDate = day;
        e.dueTime = time(c.dueSeconds);
        e.type = c.type;
        e.text = c.text;
        const NewMessageCheck check = Check_New_Message(e, opened());
        EXPECT_EQ(check.refusal, c.refusal) << c.destination << " " << c.dueSeconds << " " << c.type;
        // The stored destination is compared only for accepted entries; the 0 in the refused rows
        // is a filler that nothing checks.
        if (check.refusal.isEmpty())
            EXPECT_EQ(check.destination, c.stored) << c.destination;
    }
}

// Each inserted message but the first differs from it in one respect: due later, addressed to 0,
// addressed to another user, or already closed. If one of these conditions dropped out of the
// query, the set would gain exactly that message.
TEST_P(UserMessagesTest, DueListHoldsTheUsersOpenMessagesBeforeNow) {
    const qint64 due = Insert_Message(5, 0, "due", seconds(-60));
    Insert_Message(5, 0, "later", seconds(60));
    Insert_Message(0, 0, "everyone", seconds(-60));
    Insert_Message(6, 0, "someone else", seconds(-60));
    const qint64 done = Insert_Message(5, 0, "done", seconds(-60));
    Close_Message(done, "ok", std::nullopt);
    EXPECT_EQ(dueNumbers(5, opened()), QSet<qint64>{due});
    // The one due later shows once its moment has passed and the list is made again.
    EXPECT_EQ(dueNumbers(5, seconds(61)).size(), 2);
}

// The first argument is the old moment and the second the new one. Equal moments, a step back of
// 0.4 seconds and a step back of an hour give no follow-up; forward steps of 1.5 seconds and of an
// hour do.
TEST_P(UserMessagesTest, FollowUpOnlyWhenTheMomentMovedForward) {
    EXPECT_FALSE(Message_Follow_Up_Due(seconds(0.4), seconds(0)));
    EXPECT_FALSE(Message_Follow_Up_Due(seconds(0), seconds(0)));
    EXPECT_FALSE(Message_Follow_Up_Due(seconds(0), seconds(-3600)));
    EXPECT_TRUE(Message_Follow_Up_Due(seconds(0), seconds(3600)));
    EXPECT_TRUE(Message_Follow_Up_Due(seconds(0.5), seconds(2)));
}

TEST_P(UserMessagesTest, DispatchersTruckMessageIsStoredForTheTruckAndTheFormCloses) {
    Tfrm_Insert_Messages form;
    // Set before show(), since the ticked truck box and the truck lookup are expected as soon as
    // the form is up.
    form.Used_by_dispatcher = true;
    form.show();
    EXPECT_TRUE(form.cbx_truck_msg->isChecked());
    EXPECT_TRUE(form.Select_User_To->Sel_Sql.join(" ").contains("XQ_TRUCKS"));
    form.Select_User_To->setText("12");
    form.Edt_Remark->setText(QString(300, u'w'));
    // The answer is queued before the click because the question is asked and answered inside
    // click().
    sink->willAnswer(MessageSink::Ok);
    form.Btn_Save->click();
    EXPECT_EQ(sink->questions, QStringList{"Save Current Message ?"});
    EXPECT_FALSE(form.isVisible());
    // An assertion that stops the test, since the two reads below look for message number 1.
    ASSERT_EQ(form.Last_Inserted, 1);
    EXPECT_EQ(scalar("select MSG_DESTINATION from XQ_MESSAGES where MSG_NUMBER = 1").toInt(), -12);
    EXPECT_EQ(scalar("select MSG_DESCRIPTION from XQ_MESSAGES where MSG_NUMBER = 1").toString(),
              QString(250, u'w'));
}

TEST_P(UserMessagesTest, UserMessageWithoutTextIsRefusedAndTheFormStays) {
    Tfrm_Insert_Messages form;
    form.show();
    EXPECT_FALSE(form.cbx_truck_msg->isChecked());
    EXPECT_TRUE(form.Select_User_To->Sel_Sql.join(" ").contains("XQUSERS"));
    form.Select_User_To->setText("4");
    // The type is filled in because a missing type is refused before a missing remark; without it
    // the test would see the other message.
    form.Select_Message_Type->setText("2");
    form.Btn_Save->click();
    EXPECT_EQ(sink->messages, QStringList{"Remark Is Missing !"});
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(scalar("select count(*) from XQ_MESSAGES").toInt(), 0);
}

// What the message cannot hold is refused with the field's name, and a truck message goes only to a
// truck on record; nothing is stored and the form stays.
TEST_P(UserMessagesTest, AnEntryTheMessageCannotHoldIsRefusedAndNothingStored) {
    // In each case one field is wrong and the rest would pass, so the refusal can come only from
    // that field. Letters as a type are refused for trucks as well, although a truck message may
    // leave its type empty.
    const struct {
        const char* name;
        bool truck;
        const char* to;
        const char* type;
        QString refusal;
    } cases[] = {
        {"letters as a user's type", false, "4", "abc",
         "Message Type must be a whole number from -2147483648 to 2147483647, not \"abc\""},
        {"letters as a truck's type", true, "12", "abc",
         "Message Type must be a whole number from -2147483648 to 2147483647, not \"abc\""},
        {"a truck not on record", true, "1", "", "Truck Not Found !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sink keeps its messages from one pass to the next, so they are cleared for the exact
        // comparison below. The questions are not cleared: none may have been asked in any pass so
        // far.
        sink->messages.clear();
        // A new form for each case, so that nothing typed in the pass before is left in the
        // fields.
        Tfrm_Insert_Messages form;
        form.show();
        form.cbx_truck_msg->setChecked(c.truck);
        // The entries are typed as key presses and not set from code, so they pass through the
        // field's own input handling as a user's would.
        QTest::keyClicks(form.Select_User_To, c.to);
        QTest::keyClicks(form.Select_Message_Type, c.type);
        QTest::keyClicks(form.Edt_Remark, "Hi");
        form.Btn_Save->click();
        EXPECT_EQ(sink->messages, QStringList{c.refusal});
        EXPECT_EQ(sink->questions, QStringList{});
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(scalar("select count(*) from XQ_MESSAGES").toInt(), 0);
    }
    // The text takes no more than its column holds.
    Tfrm_Insert_Messages form;
    form.show();
    QTest::keyClicks(form.Edt_Remark, QString(260, 'w'));
    EXPECT_EQ(form.Edt_Remark->text(), QString(250, 'w'));
}

// One button has two outcomes, and the form's date and time decide between them. Left alone, the
// reminder is just closed with the response; moved forward, a new message is also written for the
// chosen user. The two reminders take one path each.
TEST_P(UserMessagesTest, DoneRespondClosesAndPassesOnAMovedReminder) {
    const qint64 kept = Insert_Message(5, 2, "Call the pump's owner", seconds(-120));
    const qint64 moved = Insert_Message(5, 0, "Order cement", seconds(-60));
    TFrm_Msg form;
    form.show();
    ASSERT_TRUE(form.query()->Active());
    ASSERT_EQ(form.query()->RecordCount(), 2);

    // The first: closed as it stands, with the response typed.
    form.query()->Locate("MSG_NUMBER", {kept});
    form.Edt_Remark->setText("It's done");
    form.Btn_Done_Respond->click();
    EXPECT_EQ(scalar(QString("select MSG_STATUS from XQ_MESSAGES where MSG_NUMBER = %1").arg(kept)).toInt(),
              99);
    EXPECT_EQ(scalar(QString("select MSG_OPER_DESCRIPTION from XQ_MESSAGES where MSG_NUMBER = %1").arg(kept))
                  .toString(),
              "It's done");
    // Still two rows: the time was not moved, so closing wrote no follow-up.
    EXPECT_EQ(scalar("select count(*) from XQ_MESSAGES").toInt(), 2);
    // The list is read again after the click, which leaves the second reminder as the current
    // record.
    ASSERT_EQ(form.query()->RecordCount(), 1);

    // The second: one hour later, to user 6.
    form.Dtp_time->setTime(form.Dtp_time->time().addSecs(3600));
    form.Select_User_To->setText("6");
    form.Btn_Done_Respond->click();
    // Message numbers run on by one, so the follow-up is found right after the last reminder
    // inserted.
    const auto f = Open_Sql(
        QString("select MSG_DESTINATION, MSG_CREATED_BY, MSG_DESCRIPTION, MSG_STATUS from XQ_MESSAGES"
                " where MSG_NUMBER = %1")
            .arg(moved + 1));
    ASSERT_FALSE(f->Eof());
    EXPECT_EQ(f->Fields(0).AsInteger(), 6);
    // For a follow-up this column holds the number of the message it came from, not a user's
    // number.
    EXPECT_EQ(f->Fields(1).AsInteger(), moved);
    EXPECT_EQ(f->Fields(2).AsString(), "Order cement");
    EXPECT_EQ(f->Fields(3).AsInteger(), 0);
    EXPECT_EQ(form.query()->RecordCount(), 0);
    EXPECT_FALSE(form.Btn_Done_Respond->isEnabled());
}

// Moving the time forward makes a follow-up necessary, and only then does the destination matter.
// The refusal must come before anything is written: status 0 shows that the reminder is still
// open, and the count of 1 that no half-made follow-up was stored.
TEST_P(UserMessagesTest, BadFollowUpDestinationLosesNoReminder) {
    const qint64 n = Insert_Message(5, 0, "Order cement", seconds(-60));
    TFrm_Msg form;
    form.show();
    form.Dtp_time->setTime(form.Dtp_time->time().addSecs(3600));
    form.Select_User_To->setText("nobody");
    form.Btn_Done_Respond->click();
    EXPECT_EQ(sink->messages.size(), 1);
    EXPECT_EQ(scalar(QString("select MSG_STATUS from XQ_MESSAGES where MSG_NUMBER = %1").arg(n)).toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from XQ_MESSAGES").toInt(), 1);
}

SOVRANE_DB_TEST(UserMessagesTest);

} // namespace user_messages_test
