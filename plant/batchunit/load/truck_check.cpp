/*
 * Settles which truck takes a load and reports yes or no through the done callback. A truck
 * already on the card is compared with the badge reader, a missing one is filled in from the badge
 * that was read, and the dialog steps in when manual checking is on or the reader cannot decide.
 * With the dialog the answer comes through decide, so callers must go on from done and not from
 * the return of Truck_No_Ok.
 */
#include "plant/batchunit/load/truck_check.h"

#include "core/runtime/show_msg.h"
#include "core/runtime/translate.h"
#include "links/tiris_reader.h"
#include "plant/batchunit/unit/batch_unit.h"
#include "plant/truck_routines.h"

namespace {

// The text 0 counts as no truck, the same as an empty number.
bool hasTruck(const BatchCard& card) {
    return !card.Truck_No.isEmpty() && card.Truck_No != QLatin1String("0");
}

void refuse(const char* text) {
    Show_Msg(Translate_Word(QLatin1String(text)));
}

TruckChoice choiceFor(const BatchUnit& u, const BatchCard& card) {
    TruckChoice c;
    c.Shd_Temp_Disp = u.Shd_Temp_Disp;
    c.Shd_Temp_No = u.Shd_Temp_No;
    c.SDT_order_plant = card.Order_plant;
    c.sdt_order_num = card.Order_num;
    c.Expected_trip_time = u.Shd_expected_total_trip_time;
    return c;
}

void takeChoice(BatchCard& card, const TruckChoice& c) {
    card.Truck_No = c.SDT_TRUCK_NO;
    card.Truck_id = c.SDT_TRUCK_ID;
    card.Driver_id = c.SDT_DRIVER_CODE;
    card.Driver_name = c.SDT_DRIVER_NAME;
    card.Transporter = c.SDT_TRANSPORTER;
}

bool badgeRead(const BatchUnit& u) {
    return u.Frm_Tiris && u.Frm_Tiris->Badge_state;
}

} // namespace

void Truck_No_Ok(BatchUnit& u, std::function<void(bool ok)> done) {
    if (!u.Ticket) {
        done(false);
        return;
    }
    BatchCard& card = *u.Ticket;
    // The dialog's verdict; the card takes its truck when confirmed.
    auto decide = [&u, done](const TruckChoice& c) {
        // The unit is captured by reference and must outlive the dialog. The card is looked up
        // afresh, since it may be gone by the time the operator answers.
        if (!c.Truck_selected_ok || !u.Ticket) {
            done(false);
            return;
        }
        takeChoice(*u.Ticket, c);
        done(true);
    };
    if (hasTruck(card)) {
        bool ok = true;
        bool verifiable = false;
        if (u.Check_truck_automatic) {
            const QString badge = card.Truck_badge.trimmed();
            verifiable = !badge.isEmpty();
            if (verifiable) {
                if (!badgeRead(u)) {
                    refuse("Truck Not in Position !");
                    ok = false;
                } else if (u.Frm_Tiris->Badge_id.trimmed() != badge) {
                    refuse("Wrong Truck in Position !");
                    ok = false;
                }
            }
        }
        // Confirmed by the operator only when asked for, or when the reader could not check it.
        if (!u.Check_truck_manual && !(u.Check_truck_automatic && !verifiable)) {
            // With both checks off ok is still true, so the truck on the card passes without a
            // dialog.
            done(ok);
            return;
        }
        TruckChoice c = choiceFor(u, card);
        c.Old_Truck_No = card.Truck_No;
        // A card carrying a returned quantity keeps its truck.
        c.Allowed_to_change_truck = card.Returned_Shd_Qnt == 0;
        c.SDT_TRUCK_ID = card.Truck_id;
        c.SDT_TRUCK_NO = card.Truck_No;
        c.SDT_DRIVER_CODE = card.Driver_id;
        c.SDT_DRIVER_NAME = card.Driver_name;
        c.SDT_TRANSPORTER = card.Transporter;
        u.Check_Truck_Dialog(c, decide);
        return;
    }
    if (u.Check_truck_automatic) {
        if (badgeRead(u)) {
            const BadgeTruck t = Get_Truck_By_Badge(u.Frm_Tiris->Badge_id.trimmed());
            card.Truck_No = t.truckNo;
            card.Truck_id = t.truckId;
            card.Driver_name = t.driverName;
            card.Truck_max_qnt = t.netQnt;
            card.Transporter = t.owner;
            card.Driver_id = t.driverCode;
        } else {
            // Emptying the number makes the test below open the dialog even with manual checking
            // off; a badge lookup that gives an empty number or 0 ends there too.
            card.Truck_No.clear();
        }
    }
    if (u.Check_truck_manual || !hasTruck(card)) {
        TruckChoice c = choiceFor(u, card);
        c.Allowed_to_change_truck = true;
        u.Check_Truck_Dialog(c, decide);
        return;
    }
    done(true);
}
