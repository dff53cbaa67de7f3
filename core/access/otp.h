#pragma once
// One-time passwords as authenticator apps make them: HOTP (RFC 4226) and TOTP (RFC 6238) with
// HMAC-SHA1, secrets in Base32 (RFC 4648 alphabet, no "=" fill), and the "otpauth://totp/" address that
// such apps read from a QR code. A user's secret and the time step of the last accepted code live in
// XQUSERS; a code is accepted for the current 30-second step and one step either side, and never twice.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

class TTOTP {
public:
    TTOTP() = delete;

    static QString GenerateSecretBase32(int byteCount);
    static QString Base32Encode(const QByteArray& bytes);
    // Throws std::invalid_argument "Invalid Base32 char: c" on a character outside the alphabet.
    static QByteArray Base32Decode(const QString& text);
    // Throws std::invalid_argument "Digits must be between 6 and 8".
    static QString HOTP(const QByteArray& key, quint64 counter, int digits);
    static QString TOTP(const QByteArray& key, int periodSeconds, int digits, qint64 t0);
    // (Unix time of the application clock's now, UTC, - t0) div period.
    static qint64 CurrentCounter(int periodSeconds, qint64 t0);

    static bool VerifyTOTP(const QString& secretB32, const QString& code, int periodSeconds, int digits,
                           int window, qint64 lastUsedCounter, qint64& usedCounter);
    static bool VerifyTOTP(const QString& secretB32, const QString& code, qint64& usedCounter);
    static bool VerifyTOTP(const QString& secretB32, const QString& code);

    static QString BuildOtpAuthURI(const QString& issuer, const QString& accountName,
                                   const QString& secretB32, int digits, int periodSeconds);
};

// Drops tab, line feed, carriage return, blank and "=", and turns a-z into capitals.
QString Normalize_Base32(const QString& text);

// The QR code of a text as a black-on-white image of about the given size in pixels (with the quiet
// zone); a null image when the text cannot be encoded.
QImage Qr_Code_Image(const QString& text, int sizePixels);
