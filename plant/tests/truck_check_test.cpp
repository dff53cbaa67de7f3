// The truck check before a discharge, on the test plant's trucks: the card's truck, the tag reader's
// badge and the operator's confirmation, for each setting of the two checks.

#include "core/db/db_statements.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/message_sink.h"
#include "links/tiris_reader.h"
#include "plant/batchunit/load/truck_check.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/forms/frm_check_truck_no.h"
#include "screens/forms/lookup/slct_ado.h"
#include "testsupport/event_pump.h"
#include "testsupport/plant_fixture.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSerialPort>
#include <QTest>
#include <QTimer>

namespace truck_check_test {

// A unit whose operator answers the truck dialog from the test.
class CheckedUnit : public ::BatchUnit {
public:
    // Counts how often the check fell back on the operator. Each case builds a new unit, so the
    // count starts at 0 and a case can expect exactly 0 or 1.
    int dialogs = 0;
    // The request as the check handed it over, stored before the answer alters its copy. The cases
    // read it to see which truck the operator was offered and whether it could be changed.
    TruckChoice asked;
    bool confirm = false;
    // Left empty, a confirmation accepts the truck that was offered. Filled in, it replaces that
    // truck's number and id, and only when confirm is true.
    QString chosenTruck;
    int chosenId = 0;
    // Stands in for the real dialog and calls done before it returns, so the whole check finishes
    // within one call. The answer starts as a copy of the request, so the fields the operator does
    // not touch go back as they came.
    void Check_Truck_Dialog(const TruckChoice& in, std::function<void(const TruckChoice&)> done) override {
        ++dialogs;
        asked = in;
        TruckChoice c = in;
        c.Truck_selected_ok = confirm;
        if (confirm && !chosenTruck.isEmpty()) {
            c.SDT_TRUCK_NO = chosenTruck;
            c.SDT_TRUCK_ID = chosenId;
        }
        done(c);
    }
};

// The verdict of the check; the test's operator answers at once.
bool Truck_No_Ok(::BatchUnit& u) {
    // The check reports through a callback, not a return value. The flag answered tells a refusal
    // from a callback that never came, as verdict is false in both. The leading :: on the call is
    // needed, because inside this namespace the plain name also finds this wrapper.
    bool verdict = false;
    bool answered = false;
    ::Truck_No_Ok(u, [&](bool ok) {
        verdict = ok;
        answered = true;
    });
    EXPECT_TRUE(answered);
    return verdict;
}

class TruckCheck : public PlantTest {
protected:
    // Builds a unit by hand with just the card fields the check is tested on. A card with an empty
    // truck number or "0" gets truck id 0, and any other number gets 101, so "11-101" goes with
    // 101.
    std::unique_ptr<CheckedUnit> unit(const QString& truckNo, const QString& badge) {
        auto u = std::make_unique<CheckedUnit>();
        u->Bu_Plant = kPlant;
        u->Bu_Num = 1;
        u->Ticket = std::make_unique<BatchCard>();
        u->Ticket->Truck_No = truckNo;
        u->Ticket->Truck_badge = badge;
        u->Ticket->Truck_id = truckNo.isEmpty() || truckNo == "0" ? 0 : 101;
        return u;
    }
    // Sets the reader's result directly, with no port or timer involved. A case that skips this
    // call runs on a unit that was given no reader, which is different from a reader that has read
    // nothing.
    static void reader(::BatchUnit& u, bool reading, const QString& badge) {
        u.Frm_Tiris = std::make_unique<TFrm_Tiris_chk>();
        u.Frm_Tiris->Badge_state = reading;
        u.Frm_Tiris->Badge_id = badge;
    }
};

// The automatic check alone settles a card that has a badge: a wrong or missing badge refuses at
// once, even where confirm is true. With the manual check also on, the wrong badge is still
// reported, but the operator may then let the truck pass. " B-101 " matches "B-101", so blanks
// around a read badge do not count.
TEST_P(TruckCheck, ATruckOnTheCard) {
    const struct {
        const char* what;
        bool automatic, manual;
        const char* badge; // the card's truck's badge
        int reading;       // -1 no reader, 0 nothing read, 1 reading readBadge
        const char* readBadge;
        bool confirm;
        bool ok;
        int dialogs;
        const char* message;
    } cases[] = {
        {"no checks: passes unasked", false, false, "", -1, "", false, true, 0, ""},
        {"its badge read", true, false, "B-101", 1, " B-101 ", false, true, 0, ""},
        {"another badge", true, false, "B-101", 1, "B-102", true, false, 0, "Wrong Truck in Position !"},
        {"nothing read", true, false, "B-101", 0, "", true, false, 0, "Truck Not in Position !"},
        {"no badge to check: the operator", true, false, "", 1, "B-101", true, true, 1, ""},
        {"always confirmed", false, true, "", -1, "", false, false, 1, ""},
        {"confirmed after another badge", true, true, "B-101", 1, "B-102", true, true, 1,
         "Wrong Truck in Position !"},
    };
    for (const auto& c : cases) {
        // The sink outlives the loop's units, so a message from the case before would otherwise be
        // joined into this one's.
        sink->messages.clear();
        auto u = unit("11-101", c.badge);
        u->Check_truck_automatic = c.automatic;
        u->Check_truck_manual = c.manual;
        u->confirm = c.confirm;
        // A reading of 0 still attaches a reader, with Badge_state false. Only -1 leaves the unit
        // without one.
        if (c.reading >= 0)
            reader(*u, c.reading == 1, c.readBadge);
        EXPECT_EQ(Truck_No_Ok(*u), c.ok) << c.what;
        EXPECT_EQ(u->dialogs, c.dialogs) << c.what;
        EXPECT_EQ(sink->messages.join('|'), c.message) << c.what;
        if (c.dialogs > 0) {
            EXPECT_EQ(u->asked.Old_Truck_No, "11-101") << c.what;
            EXPECT_EQ(u->asked.SDT_TRUCK_ID, 101) << c.what;
        }
    }
}

// The manual check is switched on just to bring up the dialog, whose request carries the flag
// under test. With 0.0 on board the truck may be changed; with 0.5 it may not.
TEST_P(TruckCheck, ReturnedConcreteKeepsItsTruck) {
    for (const double onBoard : {0.0, 0.5}) {
        auto u = unit("11-101", "");
        u->Check_truck_manual = true;
        u->Ticket->Returned_Shd_Qnt = onBoard;
        u->confirm = true;
        EXPECT_TRUE(Truck_No_Ok(*u));
        EXPECT_EQ(u->asked.Allowed_to_change_truck, onBoard == 0) << onBoard;
    }
}

TEST_P(TruckCheck, NoTruckOnTheCard) {
    // Gives truck 102 the badge that the cases read and an owner to be copied to the card.
    exec("update XQ_TRUCKS set TRU_BADGE_ID = 'B-102', TRU_OWNER = 9 where TRU_ID = 102");
    const struct {
        const char* what;
        const char* truck;
        bool automatic, manual;
        int reading;
        const char* readBadge;
        bool confirm;
        bool ok;
        int dialogs;
        // The number on the card afterwards. A cancelled dialog leaves it as it was, "0" or empty,
        // while a truck found by badge or chosen by the operator is written to it. In the last
        // case the badge finds 11-102, but the operator's 22-222 wins because the confirmation
        // comes later.
        const char* truckAfter;
    } cases[] = {
        {"truck 0, no reader: the operator cancels", "0", false, false, -1, "", false, false, 1, "0"},
        {"the operator types one", "", false, false, -1, "", true, true, 1, "22-222"},
        {"the badge gives the truck", "", true, false, 1, "B-102", false, true, 0, "11-102"},
        {"a badge no truck carries", "", true, false, 1, "B-999", false, false, 1, ""},
        {"nothing read", "0", true, false, 0, "", false, false, 1, ""},
        {"badge, then confirmed", "", true, true, 1, "B-102", true, true, 1, "22-222"},
    };
    for (const auto& c : cases) {
        auto u = unit(c.truck, "");
        u->Check_truck_automatic = c.automatic;
        u->Check_truck_manual = c.manual;
        u->confirm = c.confirm;
        u->chosenTruck = "22-222";
        u->chosenId = 0;
        if (c.reading >= 0)
            reader(*u, c.reading == 1, c.readBadge);
        EXPECT_EQ(Truck_No_Ok(*u), c.ok) << c.what;
        EXPECT_EQ(u->dialogs, c.dialogs) << c.what;
        EXPECT_EQ(u->Ticket->Truck_No, c.truckAfter) << c.what;
        if (c.dialogs > 0) {
            // A card with truck "0" reaches the dialog as having no former truck, just like an
            // empty one, and so the operator is free to choose any.
            EXPECT_TRUE(u->asked.Old_Truck_No.isEmpty()) << c.what;
            EXPECT_TRUE(u->asked.Allowed_to_change_truck) << c.what;
        }
    }
    // The badge's truck with its owner and net quantity.
    auto u = unit("", "");
    u->Check_truck_automatic = true;
    reader(*u, true, "B-102");
    EXPECT_TRUE(Truck_No_Ok(*u));
    EXPECT_EQ(u->Ticket->Truck_id, 102);
    EXPECT_EQ(u->Ticket->Transporter, 9);
    EXPECT_EQ(u->Ticket->Truck_max_qnt, 10);
    EXPECT_EQ(u->Ticket->Driver_name, "Ori Katz");
}

TEST_P(TruckCheck, TheTagReaderOnALine) {
    // The unit's reader on one end of a pseudo-terminal pair; the test is the reader's device.
    QProcess socat;
    // Raw mode keeps the carriage return that ends a reader's line from being turned into a
    // newline, and echo=0 keeps each end from getting back its own bytes.
    socat.start("socat", {"pty,raw,echo=0,link=" + path("reader"), "pty,raw,echo=0,link=" + path("unit")});
    ASSERT_TRUE(socat.waitForStarted());
    // A started socat has not necessarily made its two links yet, so the test waits for both
    // before it opens either end.
    ASSERT_TRUE(
        pumpUntil([&] { return QFileInfo::exists(path("reader")) && QFileInfo::exists(path("unit")); }));
    QSerialPort far;
    // The link is resolved to the terminal device behind it, and that path is what the port gets.
    // The unit's end is treated the same way in its Device setting.
    far.setPortName(QFileInfo(path("reader")).canonicalFilePath());
    ASSERT_TRUE(far.open(QIODevice::ReadWrite)) << far.errorString().toStdString();
    Put_INI("TIRIS1", "Port", "1");
    Put_INI("TIRIS1", "Wt_f_cler", "5");
    Put_INI("TIRIS1", "Device", QFileInfo(path("unit")).canonicalFilePath());

    // The badge is the last 16 characters of the 24 that are sent below before the carriage
    // return. The leading "xyR01234" must not keep it from matching.
    auto u = unit("11-101", "56789ABCDEFGHIJK");
    u->Check_truck_automatic = true;
    u->Frm_Tiris = std::make_unique<TFrm_Tiris_chk>();
    u->Frm_Tiris->Unit_id = 1;
    u->Frm_Tiris->FormShow();
    // With the form's own timers stopped, the test decides when the reader is polled. A timer
    // firing while events are pumped could handle the line before the test does.
    u->Frm_Tiris->ChkForNum->stop();
    u->Frm_Tiris->Checker->stop();
    u->Frm_Tiris->Timer1->stop();

    // Silent: the truck is not in position.
    u->Frm_Tiris->ChkForNumTimer();
    EXPECT_FALSE(Truck_No_Ok(*u));
    EXPECT_EQ(sink->messages, QStringList{"Truck Not in Position !"});

    // The truck's badge comes over the line: it passes without the operator.
    sink->messages.clear();
    far.write("xyR0123456789ABCDEFGHIJK\r");
    far.flush();
    // The bytes arrive through the event loop, so events are pumped until the carriage return,
    // character 13, is in. Polling earlier could find half a line.
    ASSERT_TRUE(pumpUntil([&] { return u->Frm_Tiris->C == QChar(13); }));
    u->Frm_Tiris->ChkForNumTimer();
    EXPECT_TRUE(Truck_No_Ok(*u));
    EXPECT_TRUE(sink->messages.isEmpty());
    EXPECT_EQ(u->dialogs, 0);

    // Both ends are closed before socat stops, so neither port has its line taken away while open.
    u->Frm_Tiris->Com1->close();
    far.close();
    socat.terminate();
    socat.waitForFinished();
}

SOVRANE_DB_TEST(TruckCheck);

// The operator's truck dialog, driven by its controls.
class CheckTruckDialog : public PlantTest {
protected:
    void SetUp() override {
        PlantTest::SetUp();
        // A shown window loads the general settings, which need a translation file.
        Put_INI("GENERAL", "tranfile", writeFile("ENG.txt", "OK==OK\n"));
        Put_INI("CONCRETE", "PLANT", QString::number(kPlant));
        // Only the dialog's own request uses a truck.
        exec(QStringLiteral("delete from XQ_SHD_TEMP where SDT_DATE <> %1").arg(requestNumberOf(1)));
    }
    // Opens the dialog for the plant's first request, with the former truck also as the current
    // one. The dispatcher and request number matter: they let the dialog tell its own request from
    // another load that holds the same truck.
    std::unique_ptr<Tfrm_Check_Truck_No> dialog(const QString& oldTruck, bool allowed = true) {
        auto d = std::make_unique<Tfrm_Check_Truck_No>();
        TruckChoice c;
        c.Shd_Temp_Disp = kDispatcher;
        c.Shd_Temp_No = requestNumberOf(1);
        c.SDT_order_plant = kPlant;
        c.sdt_order_num = kOrder;
        c.Old_Truck_No = oldTruck;
        c.SDT_TRUCK_NO = oldTruck;
        c.Allowed_to_change_truck = allowed;
        c.Expected_trip_time = 0.05;
        d->setChoice(c);
        d->show();
        return d;
    }
    // Setting the text does not move the focus, so the field's exit handler, which looks the code
    // up, is called by hand.
    static void pickTruck(Tfrm_Check_Truck_No& d, int code) {
        d.slct_truck_id->setText(QString::number(code));
        d.slct_truck_idExit();
    }
    // Code 0 has to come first, since it is what opens the number field for typing. A failed
    // ASSERT leaves only this helper, and the calling case runs on.
    static void typeTruck(Tfrm_Check_Truck_No& d, const QString& number) {
        d.slct_truck_id->setText("0");
        d.slct_truck_idExit();
        ASSERT_FALSE(d.Edt_Truck_No->isReadOnly());
        d.Edt_Truck_No->setText(number);
    }
};

TEST_P(CheckTruckDialog, TheVerdictOfOk) {
    // A truck whose number is all digits, for the cases where a numeric former truck is typed
    // over.
    exec("insert into XQ_TRUCKS (TRU_ID, TRU_NO, TRU_NET_QNT) values (103, '555', 10)");
    const struct {
        const char* what;
        const char* oldTruck;
        bool allowed;
        int pick;          // a truck code picked, or 0
        const char* typed; // with the code at 0
        bool busyElsewhere;
        int answer; // the operator's answer to a question, 0 when none is expected
        bool ok;
        const char* message;
        const char* question;
    } cases[] = {
        {"nothing chosen", "", true, 0, "", false, 0, false, "Truck # Is Missing", ""},
        {"a typed number, unchecked", "", true, 0, "77-777", false, 0, true, "", ""},
        {"typed over a numeric former truck, confirmed", "555", true, 0, "556", false, MessageSink::Yes, true,
         "", "Truck was changed, Confirm ?"},
        {"typed over a numeric former truck, not confirmed", "555", true, 0, "556", false, MessageSink::No,
         false, "", "Truck was changed, Confirm ?"},
        {"returned concrete: no other truck", "555", false, 0, "556", false, 0, false,
         "Truck can not be Changed", ""},
        {"a work-plan truck", "", true, 101, "", false, 0, true, "", ""},
        // Its pick already tells the operator that another load holds the truck.
        {"a truck in use, not taken", "", true, 101, "", true, MessageSink::No, false,
         "Truck Is in Production !", "Truck Already In Use, Continue?"},
        {"a truck in use, taken", "", true, 101, "", true, MessageSink::Yes, true, "Truck Is in Production !",
         "Truck Already In Use, Continue?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the competing request of the case before. The update further down then touches a
        // row only when busyElsewhere has just put one in, giving it truck 11-101 and a time half
        // an hour ago.
        exec("delete from XQ_SHD_TEMP where SDT_DATE = 9001");
        if (c.busyElsewhere)
            putLoadRequest(9001, 2, 1);
        exec(QStringLiteral(
                 "update XQ_SHD_TEMP set SDT_TRUCK_NO = '11-101', SDT_REQ_DATE = %1 where SDT_DATE = 9001")
                 .arg(minutesFromNow(-30).days(), 0, 'f', 6));
        // Cleared before the dialog is made, because picking a truck can already give a message
        // that the case expects.
        sink->messages.clear();
        sink->questions.clear();
        // An answer is queued only where a question is expected.
        if (c.answer)
            sink->willAnswer(c.answer);
        auto d = dialog(c.oldTruck, c.allowed);
        if (c.pick)
            pickTruck(*d, c.pick);
        else if (*c.typed)
            typeTruck(*d, c.typed);
        QTest::mouseClick(d->bt_Ok, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible()); // OK closes in every case
        EXPECT_EQ(d->Truck_selected_ok, c.ok);
        EXPECT_EQ(sink->messages.join('|'), c.message);
        EXPECT_EQ(sink->questions.join('|'), c.question);
        // A typed number comes back as typed. Otherwise the result is 11-101, the number that
        // belongs to the picked code 101.
        if (c.ok)
            EXPECT_EQ(d->choice().SDT_TRUCK_NO, *c.typed ? QString(c.typed) : QString("11-101"));
    }
}

TEST_P(CheckTruckDialog, PickingAWorkPlanTruckTakesItsDetails) {
    exec("update XQ_TRUCKS set TRU_OWNER = 9, TRU_BADGE_ID = 'B-102' where TRU_ID = 102");
    auto d = dialog("");
    EXPECT_TRUE(d->Edt_Truck_No->isReadOnly());
    pickTruck(*d, 102);
    EXPECT_EQ(d->Edt_Truck_No->text(), "11-102");
    EXPECT_EQ(d->Edt_Driver_Name->text(), "Ori Katz");
    EXPECT_EQ(d->SDT_TRUCK_ID, 102);
    EXPECT_EQ(d->SDT_TRANSPORTER, 9);
    EXPECT_EQ(d->SDT_TRANSPORT, "F");
    EXPECT_EQ(d->SDT_TRUCK_BADGE, "B-102");
    // A code of no truck: a number may be typed, and the truck's values are gone.
    pickTruck(*d, 999);
    // The unknown code 999 is put back to 0, the same state from which typeTruck enters a number.
    EXPECT_EQ(d->slct_truck_id->text(), "0");
    EXPECT_FALSE(d->Edt_Truck_No->isReadOnly());
    EXPECT_EQ(d->SDT_TRUCK_ID, 0);
    QTest::mouseClick(d->Bt_Cancel, Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->Truck_selected_ok);
}

TEST_P(CheckTruckDialog, TruckNumbersAreFoundExactly) {
    // The doubled quote is SQL's way of writing one, so the stored number is O'Neil 1.
    exec("insert into XQ_TRUCKS (TRU_ID, TRU_NO) values (104, 'O''Neil 1')");
    exec(QStringLiteral("update XQ_SHD_TEMP set SDT_TRUCK_NO = 'O''Neil 1', SDT_REQ_DATE = %1")
             .arg(minutesFromNow(-30).days(), 0, 'f', 6));
    Tfrm_Check_Truck_No d;
    EXPECT_TRUE(d.Truck_Exists("O'Neil 1"));
    // The beginning of a number is not enough. The next text would match every truck if its quotes
    // ended the SQL string, so finding none shows that it is compared as plain text.
    EXPECT_FALSE(d.Truck_Exists("O'Neil"));
    EXPECT_FALSE(d.Truck_Exists("' or '1'='1"));
    // The same truck is busy for request 1 but not for the request that holds it, so a load never
    // blocks itself.
    EXPECT_TRUE(d.Already_buzy(kDispatcher, 1, "O'Neil 1"));
    EXPECT_FALSE(d.Already_buzy(kDispatcher, requestNumberOf(1), "O'Neil 1")); // its own request
    EXPECT_FALSE(d.Already_buzy(kDispatcher, 1, "' or '1'='1"));
}

SOVRANE_DB_TEST(CheckTruckDialog);

} // namespace truck_check_test
