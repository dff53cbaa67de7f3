#pragma once
// The one place that talks to libsodium: password hashes (Argon2id), sealed short secrets, random bytes
// and comparisons in constant time. Nothing here logs or keeps a password or a secret.

#include <QByteArray>
#include <QString>

#include <optional>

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

// Short secrets kept in the database (a card PIN) are sealed with a key derived from a secret text
// kept outside it (an ini setting). The longest text that can be sealed, in UTF-8 bytes.
inline constexpr int kSealableBytes = 31;

// The sealed form of a text: base64 of a random nonce and the authenticated cipher text of the text
// padded to a fixed size, so neither the text nor its length shows; at most 96 characters. An empty
// text stays empty. Throws std::invalid_argument for an empty secret or a text longer than
// kSealableBytes.
QString Seal_Text(const QString& text, const QString& secret);

// The text sealed by Seal_Text under the same secret; an empty text for an empty one; nullopt when the
// sealed text was altered, is not one of ours or the secret differs.
std::optional<QString> Open_Sealed_Text(const QString& sealed, const QString& secret);
