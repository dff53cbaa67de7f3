#pragma once
// One-time passwords on the user table: enrolment and the check with its replay guard.

#include <QString>

// Gives the user a new secret (and forgets the last accepted step). True when the user's row was
// changed; address and secret are filled either way.
bool Enable_User_TOTP(int userId, const QString& issuer, const QString& accountName, QString& address,
                      QString& secret);

// Checks a code against the user's secret and takes its time step in one atomic update, so the same
// code (or an earlier one) is refused afterwards, even when two programs check it at once.
bool Check_User_TOTP(int userId, const QString& code);
