#pragma once
// Which program drives a batch unit: the plant server or an operator's station, on one database from
// one installation or several. Each program claims the units it builds and keeps its claims fresh from
// its cycle; a unit whose fresh claim belongs to the other kind of program is refused, so the two never
// both hand loads to one controller. Two programs of one kind take a unit over from each other, as
// before. A claim left unrefreshed past the stale limit belongs to a program that ended without
// releasing it, and is taken over.

#include "core/types/datetime.h"

#include <QString>

enum class UnitDriver { Server, Station };

// Seconds after which an unrefreshed claim counts as left behind.
inline constexpr int kUnitClaimStaleSeconds = 60;

// "SERVER" or "STATION", as the claim row stores it.
QString Unit_Driver_Text(UnitDriver driver);
// This process as a claim names it: host, process id and installation root.
QString This_Claim_Holder();

struct UnitClaim {
    bool granted = false;
    // Who holds the unit when the claim was refused: the kind of program and its holder text.
    QString role, holder;
};

// Claims the unit, or refreshes this holder's claim. Refused when a program of the other kind holds
// it and has refreshed its claim within the stale limit.
UnitClaim Claim_Unit(int plant, int unit, UnitDriver driver, const QString& holder, DateTime now);
// Gives the unit up, when this holder has it.
void Release_Unit_Claim(int plant, int unit, const QString& holder);
// The log line of a refused unit.
QString Refused_Unit_Text(int unit, UnitDriver driver, const UnitClaim& claim);
