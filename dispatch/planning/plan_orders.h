#pragma once
// The decisions of the loads list of one time frame, without widgets: which rows it shows, moving one
// load (with its links to the neighbouring loads), shifting or respacing a whole order, and how urgent
// a load is. The form wires its controls to these.
//
// Rows name their load by order key and load number, never by address: rebuilding an order frees its
// loads, and a row must then find the new load or none.

#include "core/types/datetime.h"
#include "dispatch/planning/plan_model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class TXq_Order_Obj;

// The number an order carries while it is being entered and is not saved yet.
inline constexpr int kUnsavedOrderNumber = 999999999;

enum class PlanRowKind {
    Load,   // "L": a load starting in the frame
    Return, // "R": a truck coming back in the frame
    Out,    // "O": a truck out for the whole frame
    Gap,    // the empty row between the loads and the trucks out
};

// One row of the list: which load, and whether the dispatcher may change it.
struct PlanOrdersRow {
    PlanRowKind kind = PlanRowKind::Gap;
    int orderPlant = 0, orderNumber = 0, loadNum = 0;
    bool changeable = false;
};

// The rows of a frame: its loads and returns in marker order, the gap, then the trucks out in order
// of their return. A row is changeable when the form may modify, the load is the dispatcher's, of a
// saved order, and planned (a truck already on the road is not moved here).
QList<PlanOrdersRow> Plan_Orders_Rows(const TXq_Time_Frame_Obj& frame, bool canModify, int activeDispatcher);

// The order under a key, and its load under a number; none when the plan no longer has it.
TXq_Order_Obj* Find_Plan_Order(const OwnedKeyedList<TXq_Order_Obj>& orders, int orderPlant, int orderNumber);
TXq_Load_List_Obj* Find_Plan_Load(const OwnedKeyedList<TXq_Order_Obj>& orders, const PlanOrdersRow& row);

// The texts of a row's columns 1..14 (column 0 is the kind, 15 the changeable flag); names of plant,
// customer and site are read from the database.
QStringList Plan_Orders_Row_Texts(const TXq_Load_List_Obj& load);

// Moving one load ("Save" of the load group).
struct LoadMove {
    DateTime time;              // the picker's time
    bool byArrival = false;     // the time is the arrival, not the start of loading
    bool forward = false;       // keep the spacing to the next load (and drag it along)
    bool backward = false;      // keep the spacing from the previous load
    std::optional<int> truckId; // none: the load keeps its quantity and has no truck
    double truckQnt = 0;        // the truck's net quantity, with a truck
    std::optional<int> plant;   // a newly picked plant
};
enum class LoadMoveResult { Moved, PriorToPrevious, LaterThanNext };
// Moves the load and relinks it; a refused move changes nothing. The load must be planned.
LoadMoveResult Move_Plan_Load(TXq_Order_Obj& order, TXq_Load_List_Obj& load, const LoadMove& move);
QString Load_Move_Message(LoadMoveResult result); // untranslated; empty when moved

// Shifting the order ("Save" of the order group): its next arrival becomes `arrival`, the loads that
// keep their spacing move with it, `spacingText` (a non-number keeps the order's spacing) respaces the
// chains, `fixed` unlinks every planned load. Returns the spacing now in force.
int Change_Plan_Order(TXq_Order_Obj& order, DateTime arrival, const QString& spacingText, bool fixed);

// The number in a spacing box, 0 when it is not a number.
int Spacing_Box_Value(const QString& text);

enum class LoadUrgency { None, Soon, Late };
// A load starting within 10 minutes: Soon while it is at least 2 minutes ahead, Late after that.
LoadUrgency Plan_Load_Urgency(DateTime now, DateTime start);
