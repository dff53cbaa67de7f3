#pragma once
// The supervisor password that guards a few operations (void and credit of dockets, single stock
// entries). It lives in the XQUSERS row named "SECURITY" as an Argon2id hash; the program-wide copy in
// the application context (supervisorPswd) is empty while none is set, and callers ask for it only
// while it is not empty.

#include <QString>

// Reads the supervisor row: its stored text trimmed, or an empty text when there is no row. When the
// row exists the program-wide copy takes it.
QString Load_Supervisor_Pswd();

// Checking: true when the typed password matches the stored one (with none stored, only an empty
// entry matches). A match against a password still stored in the clear replaces it by its hash.
bool Check_Supervisor_Pswd(const QString& stored, const QString& typed);

// Setting or changing: the outcome with the message to show (untranslated). ok is true once the new
// password is stored.
struct SupervisorPswdOutcome {
    bool ok = false;
    QString message;
};
SupervisorPswdOutcome Set_Supervisor_Pswd(const QString& stored, const QString& oldTyped,
                                          const QString& newPswd, const QString& confirm);

// The updater's access code: GENERAL/UPDATER_ACCESS_CODE, compared exactly and in constant time.
bool Check_Updater_Access_Code(const QString& typed);
