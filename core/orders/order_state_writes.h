#pragma once
// The writes of an order's state (XQ_ORDERS) that its supply, planning and transfer between centres
// make: its marks for the head office, its current quantity and due time, its planned timing. Each
// writes the order of the key only, values bound; database errors reach the caller.

#include "core/types/datetime.h"

#include <QString>

// COR_UPDATE_CENTER, the order's transfer mark.
namespace OrderUpdateCentre {
inline constexpr char ChangedHere = 'G'; // changed by the order's own centre
inline constexpr char ChangedElsewhere = 'F';
inline constexpr char Sent = 'T';
} // namespace OrderUpdateCentre

// Marks the order sent to the head office ('T') unless its mark already is 'T' or later; whether it did.
bool Mark_Order_Sent(int plant, int number);
// Sets the order's transfer mark; false when the order is missing.
bool Set_Order_Update_Centre(int plant, int number, QChar mark);
// The order is shared with another plant by its own centre: mark 'G' and the due time; false when
// missing.
bool Mark_Order_Shared(int plant, int number, DateTime reqDate);
// The quantity still to supply and the time the next load is due; false when missing.
bool Write_Order_Supply(int plant, int number, double currQnt, DateTime reqDate);
// The planner's timing of the order: minutes between loads, the requested plant and the transfer mark;
// false when missing.
bool Write_Order_Planned_Timing(int plant, int number, int freqMinutes, int reqPlant,
                                const QString& updateCentre);
