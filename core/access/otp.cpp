/*
 * Makes and checks time-based codes and prepares what an authenticator app needs to make the same
 * ones. A check decodes the Base32 secret to a key, turns the clock into a step number, and
 * compares the typed code with HOTP for the steps in the window. No state is kept here: VerifyTOTP
 * hands back the step it accepted, and the caller has to store it and pass it in again to have
 * reuse refused.
 */
#include "core/access/otp.h"

#include "core/runtime/app_context.h"
#include "core/access/crypto.h"

#include <QMessageAuthenticationCode>
#include <QPainter>
#include <QUrl>

#include <qrencode.h>

#include <memory>
#include <stdexcept>

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

int alphabetIndex(QChar c) {
    const ushort u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return u - 'A';
    if (u >= '2' && u <= '7')
        return 26 + (u - '2');
    return -1;
}
} // namespace

QString Normalize_Base32(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\t' || u == '\n' || u == '\r' || u == ' ' || u == '=')
            continue;
        // Other characters pass through unchanged, so that Base32Decode rejects them instead of
        // silently giving another key.
        out += (u >= 'a' && u <= 'z') ? QChar(u - 'a' + 'A') : c;
    }
    return out;
}

QString TTOTP::GenerateSecretBase32(int byteCount) {
    return Base32Encode(Random_Bytes(byteCount));
}

QString TTOTP::Base32Encode(const QByteArray& bytes) {
    QString out;
    out.reserve((bytes.size() * 8 + 4) / 5);
    quint32 buffer = 0;
    int bits = 0;
    for (char ch : bytes) {
        buffer = (buffer << 8) | static_cast<quint8>(ch);
        bits += 8;
        // At most 4 bits wait from the byte before, so 12 are in use and older ones shifted off
        // the top do no harm. The byte 0xFF gives 31 ("7"), and its last three bits, filled to
        // 11100, give 28 ("4"): "74".
        while (bits >= 5) {
            out += QLatin1Char(kAlphabet[(buffer >> (bits - 5)) & 0x1F]);
            bits -= 5;
        }
    }
    if (bits > 0) // the last group is filled with zero bits on the right
        out += QLatin1Char(kAlphabet[(buffer << (5 - bits)) & 0x1F]);
    return out;
}

QByteArray TTOTP::Base32Decode(const QString& text) {
    const QString clean = Normalize_Base32(text);
    QByteArray out;
    out.reserve(clean.size() * 5 / 8);
    quint32 buffer = 0;
    int bits = 0;
    for (QChar c : clean) {
        const int v = alphabetIndex(c);
        if (v < 0)
            throw std::invalid_argument(QStringLiteral("Invalid Base32 char: %1").arg(c).toStdString());
        buffer = (buffer << 5) | static_cast<quint32>(v);
        bits += 5;
        // Each character adds 5 bits to at most 7, so no more than one byte is ready. Bits left at
        // the end are dropped: "74" holds 10 bits, giving 0xFF and two spare zeros.
        if (bits >= 8) {
            out += static_cast<char>((buffer >> (bits - 8)) & 0xFF);
            bits -= 8;
        }
    }
    return out;
}

QString TTOTP::HOTP(const QByteArray& key, quint64 counter, int digits) {
    if (digits < 6 || digits > 8)
        throw std::invalid_argument("Digits must be between 6 and 8");
    QByteArray msg(8, '\0');
    for (int i = 7; i >= 0; --i) {
        msg[i] = static_cast<char>(counter & 0xFF);
        counter >>= 8;
    }
    const QByteArray mac = QMessageAuthenticationCode::hash(msg, key, QCryptographicHash::Sha1);
    // The MAC's last four bits pick where to read: 15 at most, so the four bytes end by index 18
    // of 0 to 19. Clearing the top bit below leaves a 31-bit number.
    const int offset = static_cast<quint8>(mac.at(mac.size() - 1)) & 0x0F;
    const quint32 bin = ((static_cast<quint8>(mac.at(offset)) & 0x7F) << 24) |
                        (static_cast<quint8>(mac.at(offset + 1)) << 16) |
                        (static_cast<quint8>(mac.at(offset + 2)) << 8) |
                        static_cast<quint8>(mac.at(offset + 3));
    quint32 mod = 1;
    for (int i = 0; i < digits; ++i)
        mod *= 10;
    // Leading zeros count: 1234000042 with six digits leaves 42 and gives "000042".
    return QStringLiteral("%1").arg(bin % mod, digits, 10, QLatin1Char('0'));
}

qint64 TTOTP::CurrentCounter(int periodSeconds, qint64 t0) {
    const qint64 now = appContext().clock().now().toSecsSinceEpoch();
    // Whole steps: with t0 at 0 and a period of 30, seconds 60 to 89 give 2. The period must not
    // be 0.
    return (now - t0) / periodSeconds;
}

QString TTOTP::TOTP(const QByteArray& key, int periodSeconds, int digits, qint64 t0) {
    return HOTP(key, static_cast<quint64>(CurrentCounter(periodSeconds, t0)), digits);
}

bool TTOTP::VerifyTOTP(const QString& secretB32, const QString& code, int periodSeconds, int digits,
                       int window, qint64 lastUsedCounter, qint64& usedCounter) {
    usedCounter = -1;
    if (code.size() != digits)
        return false;
    const QByteArray key = Base32Decode(secretB32);
    if (window < 0)
        return false;
    const qint64 now = CurrentCounter(periodSeconds, 0);
    const QByteArray typed = code.toUpper().toUtf8();
    for (qint64 c = now - window; c <= now + window; ++c) {
        // With now at 100, a window of 1 and 100 as the last used step, only 101 is still tried. A
        // last used step of -1 excludes nothing.
        if (c < 0 || c <= lastUsedCounter)
            continue;
        if (Constant_Time_Equal(HOTP(key, static_cast<quint64>(c), digits).toUtf8(), typed)) {
            usedCounter = c;
            return true;
        }
    }
    return false;
}

bool TTOTP::VerifyTOTP(const QString& secretB32, const QString& code, qint64& usedCounter) {
    return VerifyTOTP(secretB32, code, 30, 6, 1, -1, usedCounter);
}

bool TTOTP::VerifyTOTP(const QString& secretB32, const QString& code) {
    qint64 used = -1;
    return VerifyTOTP(secretB32, code, used);
}

QString TTOTP::BuildOtpAuthURI(const QString& issuer, const QString& accountName, const QString& secretB32,
                               int digits, int periodSeconds) {
    const QString enc_issuer = QString::fromLatin1(QUrl::toPercentEncoding(issuer));
    const QString enc_account = QString::fromLatin1(QUrl::toPercentEncoding(accountName));
    return QStringLiteral("otpauth://totp/%1:%2?secret=%3&issuer=%4&algorithm=SHA1&digits=%5&period=%6")
        .arg(enc_issuer, enc_account, secretB32, enc_issuer)
        .arg(digits)
        .arg(periodSeconds);
}

QImage Qr_Code_Image(const QString& text, int sizePixels) {
    const QByteArray data = text.toUtf8();
    std::unique_ptr<QRcode, decltype(&QRcode_free)> qr(
        QRcode_encodeString8bit(data.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!qr)
        return {};
    const int quiet = 4;
    const int modules = qr->width + 2 * quiet;
    // Whole pixels per module, so the image can come out smaller than asked: 33 modules plus 8 of
    // margin at 300 pixels give a scale of 7 and 287 pixels. A size below the module count still
    // gets one pixel each.
    const int scale = std::max(1, sizePixels / modules);
    QImage img(modules * scale, modules * scale, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int y = 0; y < qr->width; ++y)
        for (int x = 0; x < qr->width; ++x)
            if (qr->data[y * qr->width + x] & 0x01)
                p.fillRect((x + quiet) * scale, (y + quiet) * scale, scale, scale, Qt::black);
    return img;
}
