#pragma once
// The one rounding helper of the system. Money and quantities are decimal to the user but binary
// doubles in memory: 7.26 * 100 is 725.9999999999999 and 2.345 / 0.01 is 234.49999999999997. Every
// routine here first takes a quotient that lies within binary noise of a whole number (or of a half)
// as that number, so no cent is lost or gained to the representation.

#include <QString>
#include <QtGlobal>

// Round as the old programs' Round did: to the nearest integer, a half to the even neighbour
// (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
qint64 Delphi_Round(double value);

// The integer part of a value (towards zero), without binary noise: 725.9999999999999 gives 726.
qint64 Trunc_Exact(double value);

// A value's integer hundredths, truncated ("x 100 then truncate"): 7.26 gives 726.
qint64 Trunc_Hundredths(double value);

// Rounds a value to a multiple of a step by a rule letter:
//  "U" up (away from zero): the whole steps plus one, so an exact multiple moves up one step too;
//  "D" down (towards zero): the whole steps;
//  any other rule ("R", "N", empty): to the nearest multiple, a half away from zero.
// A step of 0 means 0.01. The result has the value's sign (a value of 0 gives 0, or one step for "U").
double Round_By(const QString& rule, double value, double step);
