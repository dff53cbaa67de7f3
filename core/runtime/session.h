#pragma once
// The logged-in user's questions, answered from the login state in the application context. Before a
// login (and always in Pellux) every rights question answers yes.
//
// Invariants:
//  - The state changes only through a successful Login_User (or a reset); a failed or stopped login
//    leaves it as it was.
//  - User_Has_Right and Is_User_In_Group read lists held in memory: forms may ask them freely.

#include "core/runtime/login_state.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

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

// The day's support code: the product word (SECURITY/SUPPORT_CODE_WORD, "QUENTA" by default) and
// 1 to 5 digits from an HMAC of the date under SECURITY/SUPPORT_CODE_SECRET. Empty while no secret is
// set, so nobody can work the code out.
QString Get_Daily_Code(const QDate& date);

// Forgets the login (and the day's code).
void Reset_Login_State();
