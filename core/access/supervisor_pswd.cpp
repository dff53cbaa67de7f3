/*
 * Loads, checks and stores the password of one fixed XQUSERS row, and checks a separate access
 * code from the ini settings. A caller reads the stored text first and passes it back when
 * checking or changing the password. Whether a change updates the row or inserts it depends on the
 * copy in the application context, not on that argument. A new password is hashed before it is
 * written, and database errors during a write are logged instead of thrown.
 */
#include "core/access/supervisor_pswd.h"

#include "core/access/crypto.h"
#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"
#include "core/runtime/settings.h"

namespace {
const QString kSupervisor = QStringLiteral("SECURITY");
const int kSupervisorUserId = 20000;

// Writes the hash over the supervisor row; true when the row was there to take it.
bool updateRow(const QString& hash) {
    TQZRZQQuery u;
    u.setSqlText(QStringLiteral("UPDATE XQUSERS SET USERPASS = :P WHERE IDENTIFICATION = :I"));
    u.ParamByName(QStringLiteral("P")).setAsString(hash);
    u.ParamByName(QStringLiteral("I")).setAsString(kSupervisor);
    return u.ExecSQL() > 0;
}
} // namespace

QString Load_Supervisor_Pswd() {
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("SELECT USERPASS FROM XQUSERS WHERE IDENTIFICATION = :I"));
    q.ParamByName(QStringLiteral("I")).setAsString(kSupervisor);
    q.Open();
    if (q.IsEmpty())
        return {};
    // After trimming, a row that holds only blanks counts as having no password.
    const QString stored = q.FieldByName(QStringLiteral("USERPASS")).AsString().trimmed();
    appContext().supervisorPswd = stored;
    return stored;
}

bool Check_Supervisor_Pswd(const QString& stored, const QString& typed) {
    if (stored.isEmpty())
        return typed.isEmpty();
    bool clear = false;
    if (!Verify_Password(stored, typed, &clear))
        return false;
    if (clear) {
        // The typed password has already matched, so a failed write must not turn the answer into
        // a refusal. The context copy changes only when a row took the hash; otherwise the old
        // text stays and a later correct entry tries again.
        try {
            const QString hash = Hash_Password(typed);
            if (updateRow(hash))
                appContext().supervisorPswd = hash;
        } catch (const DbError& e) {
            Log_Err(QStringLiteral("Cannot store the supervisor password hash: %1").arg(e.text()),
                    kLogPlainError);
        }
    }
    return true;
}

SupervisorPswdOutcome Set_Supervisor_Pswd(const QString& stored, const QString& oldTyped,
                                          const QString& newPswd, const QString& confirm) {
    // The old password is asked for only when one is set, and it is checked before the new one is
    // looked at. The length is counted in QString characters: "abc" is refused and "abcd" passes.
    const bool isSet = !appContext().supervisorPswd.isEmpty();
    if (isSet && !Verify_Password(stored, oldTyped))
        return {false, QStringLiteral("Wrong Password !")};
    if (newPswd.size() < 4)
        return {false, QStringLiteral("Password must have at least 4 characters !")};
    if (confirm != newPswd)
        return {false, QStringLiteral("Please confirm Password !")};
    const QString hash = Hash_Password(newPswd);
    if (isSet) {
        try {
            // A missing row and a database error give the user the same message, but only the
            // error is logged.
            if (updateRow(hash))
                return {true, QStringLiteral("Password updated !")};
        } catch (const DbError& e) {
            Log_Err(QStringLiteral("Cannot update the supervisor password: %1").arg(e.text()),
                    kLogPlainError);
        }
        return {false, QStringLiteral("Cannot update Password !")};
    }
    try {
        TQZRZQQuery ins;
        ins.setSqlText(QStringLiteral("INSERT INTO XQUSERS (USERID, IDENTIFICATION, USERPASS, USERMENUID) "
                                      "VALUES (:USERID, :IDENTIFICATION, :USERPASS, :USERMENUID)"));
        ins.ParamByName(QStringLiteral("USERID")).setAsInteger(kSupervisorUserId);
        ins.ParamByName(QStringLiteral("IDENTIFICATION")).setAsString(kSupervisor);
        ins.ParamByName(QStringLiteral("USERPASS")).setAsString(hash);
        ins.ParamByName(QStringLiteral("USERMENUID")).setAsInteger(0);
        ins.ExecSQL();
    } catch (const DbError& e) {
        Log_Err(QStringLiteral("Cannot insert the supervisor password: %1").arg(e.text()), kLogPlainError);
        return {false, QStringLiteral("Cannot insert Password !")};
    }
    // Reached only when the insert did not throw, so the copy does not take a hash that the
    // database refused.
    appContext().supervisorPswd = hash;
    return {true, QStringLiteral("Password inserted !")};
}

bool Check_Updater_Access_Code(const QString& typed) {
    const QString code = ini::general::updaterAccessCode();

    // Without the empty test, an unset code would match an empty entry; as it stands, an unset
    // code refuses everything.
    return !code.isEmpty() && Constant_Time_Equal(code.toUtf8(), typed.toUtf8());
}
