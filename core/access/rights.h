#pragma once
// The steps of a login that read what a user may do: rights, groups, menu, security profiles and the
// database's ini overrides of a user or a menu.

#include "core/runtime/login_state.h"

#include <QList>
#include <QString>
#include <QStringList>

void Load_User_Groups(int userId, QStringList& list);
int Get_User_Menu_Id(int userId);
void Load_User_Rights(QStringList& list, int userId);
// The security profiles of one user; throws DbError when they cannot be read.
QList<SecurityProfileEntry> Read_Security_Profiles(int userId);
// Builds Security_Profiles_List for Current_User_Id; throws DbError when the profiles cannot be read.
void Load_Security_Profiles();
// Puts the database's ini overrides of one user ("U") or menu ("M") into the ini cache; only keys that
// nothing has read yet take them. Database errors end the loading quietly.
void Load_Specific_Ini_Values(const QString& type, int number);
