// The steps of a login that read what the user may do: rights, groups, menu, security profiles and
// the database's ini overrides.

#include "core/access/rights.h"

#include "core/db/db.h"
#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "core/runtime/session.h"

namespace {

// Runs a one-column query for a user and returns its names in row order, duplicates included. The
// id is bound twice, as :U and :U2, so a statement passed here must contain both names.
// Load_User_Rights uses it for the group rights and again for the direct ones.
QStringList readNames(const QString& sql, int userId) {
    QStringList names;
    TQZRZQQuery q;
    q.setSqlText(sql);
    q.ParamByName(QStringLiteral("U")).setAsInteger(userId);
    q.ParamByName(QStringLiteral("U2")).setAsInteger(userId);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        names << q.Fields(0).AsString();
    return names;
}

// Replaces a password kept in the clear by its hash; a failure costs only the upgrade, not the login.

} // namespace

// Builds one entry for each profile in XQ_SECURITY_PROFILES, even when neither the user nor a
// group has a row for it; such an entry has no codes and the value "*". Example: the user's own
// codes are 3 and 7, with 7 as default, and a group adds 7 and 9. The entry then holds 3, 7, 9 and
// the value "7". Two further queries run per profile, so four profiles cost nine statements.
QList<SecurityProfileEntry> Read_Security_Profiles(int userId) {
    QList<SecurityProfileEntry> out;
    TQZRZQQuery profiles;
    profiles.setSqlText(QStringLiteral("SELECT SCPR_ID FROM XQ_SECURITY_PROFILES ORDER BY SCPR_ID"));
    profiles.Open();
    for (profiles.First(); !profiles.Eof(); profiles.Next()) {
        const qint64 profileId = profiles.FieldByName(QStringLiteral("SCPR_ID")).AsInteger();
        SecurityProfileEntry entry;
        entry.name = QString::number(profileId);
        QString defaultCode;

        // The user's own rows come first because they take precedence: a default found here stops
        // the group rows below from setting one. Rows are sorted by code, so with own defaults on
        // 2 and 5 the later one, 5, stays.
        TQZRZQQuery own;
        own.setSqlText(
            QStringLiteral("SELECT UGSD_SECURITY_CODE, UGSD_VALUE_IS_DEFAULT FROM XQ_USER_GRP_SECURITY_DEF "
                           "WHERE UGSD_USER_GRP_ID = :U AND UGSD_SECURITY_PROFILE_ID = :P "
                           "ORDER BY UGSD_USER_GRP_ID, UGSD_SECURITY_PROFILE_ID, UGSD_SECURITY_CODE"));
        own.ParamByName(QStringLiteral("U")).setAsInteger(userId);
        own.ParamByName(QStringLiteral("P")).setAsInteger(profileId);
        own.Open();
        for (own.First(); !own.Eof(); own.Next()) {
            const QString code =
                QString::number(own.FieldByName(QStringLiteral("UGSD_SECURITY_CODE")).AsInteger());
            entry.codes << code;
            if (own.FieldByName(QStringLiteral("UGSD_VALUE_IS_DEFAULT")).AsString() == QLatin1String("T"))
                defaultCode = code; // the last of the user's own defaults wins
        }

        // Users and groups share one id column in XQ_USER_GRP_SECURITY_DEF, and a group is stored
        // there under its negated id: group 5 matches rows with -5. The minus sign in the join
        // keeps a group from picking up the rows of the user with the same number.
        TQZRZQQuery groups;
        groups.setSqlText(QStringLiteral(
            "SELECT D.UGSD_SECURITY_CODE, D.UGSD_VALUE_IS_DEFAULT FROM XQUSGR G, XQ_USER_GRP_SECURITY_DEF D "
            "WHERE G.GROUPID = -D.UGSD_USER_GRP_ID AND G.USERID = :U AND D.UGSD_SECURITY_PROFILE_ID = :P "
            "ORDER BY G.GROUPID, D.UGSD_SECURITY_CODE"));
        groups.ParamByName(QStringLiteral("U")).setAsInteger(userId);
        groups.ParamByName(QStringLiteral("P")).setAsInteger(profileId);
        groups.Open();
        for (groups.First(); !groups.Eof(); groups.Next()) {
            const QString code =
                QString::number(groups.FieldByName(QStringLiteral("UGSD_SECURITY_CODE")).AsInteger());
            if (!entry.codes.contains(code))
                entry.codes << code;
            if (defaultCode.isEmpty() &&
                groups.FieldByName(QStringLiteral("UGSD_VALUE_IS_DEFAULT")).AsString() == QLatin1String("T"))
                defaultCode = code; // the first group default, when the user has none of his own
        }
        // "*" says that the profile has no default. Apply_Row_Security tests for exactly this text
        // before it tries to read a number, so the two must stay in step.
        entry.value = defaultCode.isEmpty() ? QStringLiteral("*") : defaultCode;
        out << entry;
    }
    return out;
}

void Load_User_Groups(int userId, QStringList& list) {
    list.clear();
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("SELECT GROUPID FROM XQUSGR WHERE USERID = :U ORDER BY GROUPID"));
    q.ParamByName(QStringLiteral("U")).setAsInteger(userId);
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        list << QString::number(q.FieldByName(QStringLiteral("GROUPID")).AsInteger());
}

// The join with XQ_MENUS makes a menu id count only while that menu exists. A user whose
// USERMENUID points to a deleted menu gets 0, just like an unknown user.
int Get_User_Menu_Id(int userId) {
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("SELECT U.USERMENUID FROM XQUSERS U, XQ_MENUS M "
                                "WHERE U.USERID = :U AND M.MNU_ID = U.USERMENUID"));
    q.ParamByName(QStringLiteral("U")).setAsInteger(userId);
    q.Open();
    return q.IsEmpty() ? 0 : int(q.FieldByName(QStringLiteral("USERMENUID")).AsInteger());
}

void Load_User_Rights(QStringList& list, int userId) {
    // Through groups every name counts (a right of two groups is held twice); direct rights are added
    // once, when no group gave them.
    list = readNames(QStringLiteral("SELECT R.RIGHTNAME FROM XQUSERS U, XQUSGR G, XQGRRT GR, XQRIGHT R "
                                    "WHERE U.USERID = :U AND G.USERID = :U2 AND G.GROUPID = GR.GROUPID "
                                    "AND R.RIGHTID = GR.RIGHTID ORDER BY G.GROUPID, GR.RIGHTID"),
                     userId);
    // Both statements join XQUSERS, so group or right rows left behind for a user who has no row
    // there give nothing.
    const QStringList direct =
        readNames(QStringLiteral("SELECT R.RIGHTNAME FROM XQUSERS U, XQUSRT UR, XQRIGHT R "
                                 "WHERE U.USERID = :U AND UR.USERID = :U2 AND R.RIGHTID = UR.RIGHTID "
                                 "ORDER BY UR.RIGHTID"),
                  userId);
    // The comparison ignores case: "Print" from a group keeps a direct "PRINT" out. As the list
    // grows inside the loop, a name that occurs twice among the direct rights is also added once.
    for (const QString& name : direct)
        if (!list.contains(name, Qt::CaseInsensitive))
            list << name;
}

void Load_Security_Profiles() {
    // The new list is complete before it is assigned, so a DbError while reading leaves the
    // earlier profiles in place. The user id is taken at this moment and must already be that of
    // the user logging in.
    appContext().login.profiles = Read_Security_Profiles(Current_User_Id());
}

void Load_Specific_Ini_Values(const QString& type, int number) {
    // Rows are handed over one at a time, so overrides added before an error stay in force.
    // Exceptions other than DbError still reach the caller.
    try {
        TQZRZQQuery q;
        q.setSqlText(
            QStringLiteral("SELECT SIV_INI_SECTION, SIV_INI_ITEM, SIV_INI_VALUE FROM XQ_SPECIFIC_INI_VALUES "
                           "WHERE SIV_TYPE = :T AND SIV_NUMBER = :N ORDER BY SIV_INI_SECTION, SIV_INI_ITEM"));
        q.ParamByName(QStringLiteral("T")).setAsString(type);
        q.ParamByName(QStringLiteral("N")).setAsInteger(number);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            Add_INI_Override(q.FieldByName(QStringLiteral("SIV_INI_SECTION")).AsString(),
                             q.FieldByName(QStringLiteral("SIV_INI_ITEM")).AsString(),
                             q.FieldByName(QStringLiteral("SIV_INI_VALUE")).AsString());
    } catch (const DbError&) {
        // Overrides are a convenience: without them the ini file's values stand.
    }
}
