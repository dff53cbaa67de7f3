#pragma once
// Who works with the program: the login state that a successful login sets once, and the two rights
// questions every form asks of it. Before a login (and always in Pellux) every question answers yes.
//
// Invariants:
//  - The state changes only through a successful Login_User (or a reset for tests); a failed or
//    stopped login leaves it as it was.
//  - User_Has_Right and Is_User_In_Group read lists held in memory: forms may ask them freely.
//  - Passwords are never kept, logged or shown: rows hold Argon2id hashes (see core/crypto.h).

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// One security profile of the logged-in user: name = SCPR_ID, value = default code or "*", and the
// codes the user may see (own rows first, then those of the groups).
struct SecurityProfileEntry {
    QString name;
    QString value;
    QStringList codes;
};

int Current_User_Id();
QString Current_User_Name();
int Current_User_Menu_Id();
// nullptr until a login succeeds.
const QStringList* User_Rights_List();
const QStringList& User_Groups_List();
const QList<SecurityProfileEntry>& Security_Profiles_List();
// The entry of one profile, or nullptr when the user has none.
const SecurityProfileEntry* Find_Security_Profile(int profileId);

bool User_Has_Right(const QString& rightName);
bool Is_User_In_Group(int group);

class TQZRZQQuery;
// Puts the logged-in user's row restriction in place of the query's row-security marker: the codes
// of the marker's profile, with the profile's default as the value for new rows unless it is "*"; a
// user without that profile is not restricted. False (the query untouched) when there is no marker.
// Throws std::invalid_argument when the profile's default is neither "*" nor a whole number.
bool Apply_Row_Security(TQZRZQQuery& query);

// --- the steps of a login
void Load_User_Groups(int userId, QStringList& list);
int Get_User_Menu_Id(int userId);
void Load_User_Rights(QStringList& list, int userId);
// Builds Security_Profiles_List for Current_User_Id; throws DbError when the profiles cannot be read.
void Load_Security_Profiles();
// Puts the database's ini overrides of one user ("U") or menu ("M") into the ini cache; only keys that
// nothing has read yet take them. Database errors end the loading quietly.
void Load_Specific_Ini_Values(const QString& type, int number);

enum class LoginResult {
    Ok,            // the state is set
    WrongPassword, // no such user, or the password does not match
    Failed,        // the user's restrictions could not be loaded: nobody is logged in
};

// Looks the user up by name (trimmed, without case) and checks the trimmed password. A row that still
// holds its password in the clear gets it replaced by a hash. User 0 and the supervisor row never log
// in. On Failed, *failureText says why (for the error log, no secret in it).
LoginResult Login_User(const QString& name, const QString& password, QString* failureText = nullptr);

// The day's support code: the product word (SECURITY/SUPPORT_CODE_WORD, "QUENTA" by default) and
// 1 to 5 digits from an HMAC of the date under SECURITY/SUPPORT_CODE_SECRET. Empty while no secret is
// set, so nobody can work the code out.
QString Get_Daily_Code(const QDate& date);

// The start-up warnings of the login form.
void Check_Db_Log_Size();
void Check_System_Locale(const QLocale& locale = QLocale::system());

// Forgets the login (and the day's code); called by AppContext::reset for tests.
void Reset_Login_State();

namespace login_detail {
// The state behind the accessors above; written only by Login_User.
struct State {
    int userId = 0;
    QString userName;
    int menuId = 0;
    std::optional<QStringList> rights;
    QStringList groups;
    QList<SecurityProfileEntry> profiles;
    // The day's code is worked out once per date: rights are asked far more often than days change.
    QDate codeDate;
    QString code;
};
State& state();
} // namespace login_detail
