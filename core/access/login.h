#pragma once
// The login: checks a user's name and password and, when they match, loads what the user may do into
// the login state (core/runtime/session.h answers the questions about it).
//
// Invariants:
//  - A failed or stopped login leaves the state as it was.
//  - Passwords are never kept, logged or shown: rows hold Argon2id hashes (see core/access/crypto.h).

#include <QString>

enum class LoginResult {
    Ok,            // the state is set
    WrongPassword, // no such user, or the password does not match
    Failed,        // the user's restrictions could not be loaded: nobody is logged in
};

// Looks the user up by name (trimmed, without case) and checks the trimmed password. A row that still
// holds its password in the clear gets it replaced by a hash. User 0 and the supervisor row never log
// in. On Failed, *failureText says why (for the error log, no secret in it).
LoginResult Login_User(const QString& name, const QString& password, QString* failureText = nullptr);

// The first start of an installation: it ships its first user, 1 "admin", without a password, and a
// row without one never logs in. Pending while no user besides 0 and the supervisor row has a password.
bool First_Start_Pending();

enum class FirstPasswordResult {
    Stored,     // admin's password is stored (as a hash)
    TooShort,   // fewer than kFirstPasswordMinLength characters: nothing stored
    Different,  // the two entries differ: nothing stored
    AlreadySet, // another program set it first: nothing stored, the normal login follows
};
constexpr int kFirstPasswordMinLength = 8;

// Stores the first user's password, typed twice (each trimmed, as the login trims it). The update
// only takes a row still without a password, so of two programs starting at once one wins.
FirstPasswordResult Set_First_Password(const QString& password, const QString& repeated);
// The first user's name, for the login that follows Set_First_Password.
QString First_User_Name();
