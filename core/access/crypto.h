#pragma once
// The one place that talks to libsodium: password hashes (Argon2id), random bytes and comparisons in
// constant time. Nothing here logs or keeps a password or a secret.

#include <QByteArray>
#include <QString>

// Bytes from the operating system's cryptographic random source.
QByteArray Random_Bytes(int count);

// True when both texts are byte for byte equal; the time taken does not depend on where they differ.
bool Constant_Time_Equal(const QByteArray& a, const QByteArray& b);

// An Argon2id hash of the password in libsodium's self-describing text form ("$argon2id$..."). The work
// limits come from ini SECURITY/PWHASH_OPSLIMIT and SECURITY/PWHASH_MEMLIMIT (bytes), interactive by
// default. Throws std::runtime_error when the hash cannot be made (out of memory).
QString Hash_Password(const QString& password);

// True when the stored text is a password hash of ours rather than a password kept in the clear.
bool Is_Password_Hash(const QString& stored);

// Checks a typed password against a stored one. A stored hash is verified with Argon2id; a stored text
// that is not a hash (rows of older databases) is compared exactly, in constant time, and
// *storedInClear is set so the caller can replace it with a hash.
bool Verify_Password(const QString& stored, const QString& typed, bool* storedInClear = nullptr);
