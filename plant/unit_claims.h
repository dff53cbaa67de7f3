#pragma once
// Which program drives a batch unit: the plant server or an operator's station, on one database from
// one installation or several. Each program claims the units it builds and keeps its claims fresh from
// a thread of its own; a unit whose fresh claim belongs to another program, of either kind, is refused,
// so two programs never both hand loads to one controller. Freshness is judged on the database's clock,
// which every program shares whatever its own machine's clock says. A claim left unrefreshed past the
// stale limit belongs to a program that ended without releasing it, and is taken over; a program started
// again on its installation takes back at once the claims its previous process left.

#include <QList>
#include <QString>
#include <memory>
#include <utility>

class TZQ_DATABASE_OBJECT;

enum class UnitDriver { Server, Station };

// Seconds after which an unrefreshed claim counts as left behind.
inline constexpr int kUnitClaimStaleSeconds = 60;
// The plant's server-wide steps (the docket step, the dispatcher's step, the head-office exchange and
// its transfer, the work plan's history, the batch operation, the daily step, the truck link and the
// daily calculator's launch) are claimed by a plant server as this unit of its plant, a number no batch
// unit has: two plant servers of one plant on one database, of one installation or two, never run them
// at once, and the other one serves only the units it holds.
inline constexpr int kServerStepsUnit = -1;

// "SERVER" or "STATION", as the claim row stores it.
QString Unit_Driver_Text(UnitDriver driver);
// This process as a claim names it: host, process id and installation root.
QString This_Claim_Holder();

struct UnitClaim {
    bool granted = false;
    // Who holds the unit when the claim was refused: the kind of program and its holder text.
    QString role, holder;
};

// Claims the unit, or refreshes this holder's claim. Refused while another holder's claim is fresh,
// unless that holder is this program's own previous process: the same kind of program on this host
// and installation, no longer running.
UnitClaim Claim_Unit(int plant, int unit, UnitDriver driver, const QString& holder);
// Whether the holder still has the unit, and otherwise who has it (granted false, role and holder of
// the claim row; both empty when nobody has).
UnitClaim Confirm_Unit_Claim(int plant, int unit, const QString& holder);
// Refreshes the holder's claim; false when the unit is no longer its.
bool Renew_Unit_Claim(int plant, int unit, const QString& holder);
// Gives the unit up, when this holder has it.
void Release_Unit_Claim(int plant, int unit, const QString& holder);
// The log line of a refused unit.
QString Refused_Unit_Text(int unit, UnitDriver driver, const UnitClaim& claim);
// The log and status line of a unit another program took from this one.
QString Taken_Unit_Text(int unit, const UnitClaim& claim);
// The log lines of the server-wide steps: run by another plant server (not here), and run here now.
QString Server_Steps_Elsewhere_Text(int plant, const UnitClaim& claim);
QString Server_Steps_Here_Text(int plant);

// Renews one holder's claims every interval from a thread of its own, on that thread's connection, so
// no long step of the main thread lets them go stale. A unit no longer the holder's is simply not
// renewed: the main thread finds that out when it confirms its claim.
class UnitClaimKeeper {
public:
    UnitClaimKeeper(TZQ_DATABASE_OBJECT* database, QString holder, int intervalMs);
    ~UnitClaimKeeper(); // stops the thread and waits for it
    UnitClaimKeeper(const UnitClaimKeeper&) = delete;
    UnitClaimKeeper& operator=(const UnitClaimKeeper&) = delete;

    // The units to renew, as plant and unit number.
    void Set_Units(const QList<std::pair<int, int>>& units);
    // The last renewal that failed since the previous call: what the operator reads of it, and the whole
    // error (the statement and the database's words) for the error log; both empty when none failed.
    struct Failure {
        QString said, text;
    };
    Failure Take_Failure();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
