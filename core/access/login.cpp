#include "core/access/login.h"

#include "core/access/crypto.h"
#include "core/access/rights.h"
#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/log.h"

namespace {

const QString kSupervisorName = QStringLiteral("SECURITY");
constexpr int kFirstUserId = 1;

void storeHash(int userId, const QString& password) {
    try {
        TQZRZQQuery u;
        u.setSqlText(QStringLiteral("UPDATE XQUSERS SET USERPASS = :H WHERE USERID = :U"));
        u.ParamByName(QStringLiteral("H")).setAsString(Hash_Password(password));
        u.ParamByName(QStringLiteral("U")).setAsInteger(userId);
        u.ExecSQL();
    } catch (const DbError& e) {
        Log_Err(QStringLiteral("Cannot store the password hash of user %1: %2").arg(userId).arg(e.text()),
                kLogPlainError);
    }
}

} // namespace

LoginResult Login_User(const QString& name, const QString& password, QString* failureText) {
    const QString typedName = name.trimmed();
    const QString typedPassword = password.trimmed();

    int userId = 0;
    QString userName;
    QString nameOnRecord; // the stored name the typed one matched, whatever the password
    bool storedInClear = false;
    {
        // The name is bound, never pasted into the text; the password is checked here, not in SQL.
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("SELECT USERID, IDENTIFICATION, USERPASS FROM XQUSERS "
                                    "WHERE UPPER(IDENTIFICATION) = UPPER(:N) ORDER BY USERID"));
        q.ParamByName(QStringLiteral("N")).setAsString(typedName);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            const int id = int(q.FieldByName(QStringLiteral("USERID")).AsInteger());
            const QString ident = q.FieldByName(QStringLiteral("IDENTIFICATION")).AsString();
            // 0 means nobody, and the supervisor row holds the supervisor password, not a user.
            if (id == 0 || ident.trimmed().compare(kSupervisorName, Qt::CaseInsensitive) == 0)
                continue;
            if (nameOnRecord.isEmpty())
                nameOnRecord = ident.trimmed();
            const TField pass = q.FieldByName(QStringLiteral("USERPASS"));
            if (pass.IsNull())
                continue;
            bool clear = false;
            if (Verify_Password(pass.AsString(), typedPassword, &clear)) {
                userId = id;
                userName = ident;
                storedInClear = clear;
                break;
            }
        }
    }
    // Every login and refused login leaves a line with the user's name (the log stamps the time); the
    // password never does. A name not on record is not written: it may be a password typed into the
    // name box.
    if (userId == 0) {
        Write_Log(QStringLiteral("Login refused: ") +
                  (nameOnRecord.isEmpty() ? QStringLiteral("unknown user") : nameOnRecord));
        return LoginResult::WrongPassword;
    }
    if (storedInClear)
        storeHash(userId, typedPassword);

    QStringList rights;
    Load_User_Rights(rights, userId);
    const int menuId = Get_User_Menu_Id(userId);
    QStringList groups;
    Load_User_Groups(userId, groups);
    QList<SecurityProfileEntry> profiles;
    try {
        profiles = Read_Security_Profiles(userId);
    } catch (const DbError& e) {
        // Without its profiles the user would see every row: refuse the login instead.
        if (failureText)
            *failureText = e.text();
        Write_Log(QStringLiteral("Login failed, the user's profiles cannot be read: ") + userName);
        return LoginResult::Failed;
    }

    LoginState& s = appContext().login;
    s.userId = userId;
    s.userName = userName;
    s.menuId = menuId;
    s.rights = rights;
    s.groups = groups;
    s.profiles = profiles;
    // The user's overrides first: a key taken by them is not overridden by the menu's.
    Load_Specific_Ini_Values(QStringLiteral("U"), userId);
    Load_Specific_Ini_Values(QStringLiteral("M"), menuId);
    Write_Log(QStringLiteral("Login: %1 (user %2)").arg(userName.trimmed()).arg(userId));
    return LoginResult::Ok;
}

bool First_Start_Pending() {
    TQZRZQQuery q;
    q.setSqlText(
        QStringLiteral("SELECT USERID, IDENTIFICATION FROM XQUSERS WHERE USERID <> 0 AND USERPASS IS NOT "
                       "NULL ORDER BY USERID"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        if (q.FieldByName(QStringLiteral("IDENTIFICATION"))
                .AsString()
                .trimmed()
                .compare(kSupervisorName, Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

FirstPasswordResult Set_First_Password(const QString& password, const QString& repeated) {
    const QString typed = password.trimmed();
    if (typed.size() < kFirstPasswordMinLength)
        return FirstPasswordResult::TooShort;
    if (typed != repeated.trimmed())
        return FirstPasswordResult::Different;
    TQZRZQQuery u;
    u.setSqlText(QStringLiteral("UPDATE XQUSERS SET USERPASS = :H WHERE USERID = :U AND USERPASS IS NULL"));
    u.ParamByName(QStringLiteral("H")).setAsString(Hash_Password(typed));
    u.ParamByName(QStringLiteral("U")).setAsInteger(kFirstUserId);
    return u.ExecSQL() == 1 ? FirstPasswordResult::Stored : FirstPasswordResult::AlreadySet;
}

QString First_User_Name() {
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("SELECT IDENTIFICATION FROM XQUSERS WHERE USERID = :U"));
    q.ParamByName(QStringLiteral("U")).setAsInteger(kFirstUserId);
    q.Open();
    return q.Eof() ? QString() : q.FieldByName(QStringLiteral("IDENTIFICATION")).AsString().trimmed();
}
