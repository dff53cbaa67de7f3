// The truck check before a discharge, on the test plant's trucks: the card's truck, the tag reader's
// badge and the operator's confirmation, for each setting of the two checks.

#include "core/db/db_statements.h"
#include "links/tiris_reader.h"
#include "plant/batchunit/batch_unit.h"
#include "plant/batchunit/truck_check.h"
#include "testsupport/plant_fixture.h"

namespace {

// A unit whose operator answers the truck dialog from the test.
class CheckedUnit : public ::BatchUnit {
public:
    int dialogs = 0;
    TruckChoice asked;
    bool confirm = false;
    QString chosenTruck;
    int chosenId = 0;
    void Check_Truck_Dialog(TruckChoice& c) override {
        ++dialogs;
        asked = c;
        c.Truck_selected_ok = confirm;
        if (confirm && !chosenTruck.isEmpty()) {
            c.SDT_TRUCK_NO = chosenTruck;
            c.SDT_TRUCK_ID = chosenId;
        }
    }
};

class TruckCheck : public PlantTest {
protected:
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
    static void reader(::BatchUnit& u, bool reading, const QString& badge) {
        u.Frm_Tiris = std::make_unique<TFrm_Tiris_chk>();
        u.Frm_Tiris->Badge_state = reading;
        u.Frm_Tiris->Badge_id = badge;
    }
};

} // namespace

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
        sink->messages.clear();
        auto u = unit("11-101", c.badge);
        u->Check_truck_automatic = c.automatic;
        u->Check_truck_manual = c.manual;
        u->confirm = c.confirm;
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

SOVRANE_DB_TEST(TruckCheck);
