#pragma once
// The moment a new version of a price list or transport contract starts, as the version-date dialog
// takes it: a day and a time of day, later than the start of the version it replaces.

#include "core/types/datetime.h"

#include <QDate>
#include <QTime>

// The date part of the day and the time of day of the time.
DateTime Version_Start(const QDate& day, const QTime& time);
// A new version must start after the old one.
bool Version_Date_Accepted(DateTime oldVersionDate, DateTime newVersionDate);
// The day the dialog proposes, at 0:00: today, or, when the old version starts today or later (so that
// today at 0:00 would be refused), the day after the old version's start.
QDate Version_Date_Proposal(DateTime oldVersionDate, const QDate& today);
