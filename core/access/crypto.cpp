/*
 * Hashes and checks passwords, and seals short texts so that they can be stored and opened again.
 * A password can only be compared, by the route Is_Password_Hash picks for Verify_Password, while
 * Seal_Text and Open_Sealed_Text mirror each other and must agree on key, layout and padded size.
 * Sealed bytes run nonce, MAC, cipher text: 24 + 16 + 32 = 72 bytes, which base64 turns into 96
 * characters.
 */
#include "core/access/crypto.h"

#include "core/runtime/settings.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace {

// Only a negative result is a failure: sodium_init returns 1 when the library is already set up,
// so a test for non-zero would make the second call throw. sealKey does not call this itself and
// relies on its callers.
void ensureSodium() {
    // sodium_init is safe to call more than once and from several threads.
    if (sodium_init() < 0)
        throw std::runtime_error("the cryptographic library could not be initialised");
}

// The settings' defaults are the library's interactive limits.
static_assert(ini::security::pwhashOpslimit.defaultValue == int(crypto_pwhash_OPSLIMIT_INTERACTIVE));
static_assert(ini::security::pwhashMemlimit.defaultValue == int(crypto_pwhash_MEMLIMIT_INTERACTIVE));

// Has to match the algorithm Hash_Password asks for. With another one there, Is_Password_Hash
// would miss the new hashes and Verify_Password would compare them as clear text.
const QString kHashPrefix = QStringLiteral(crypto_pwhash_argon2id_STRPREFIX);

unsigned long long opsLimit() {
    const int v = ini::security::pwhashOpslimit();
    // The inner max turns a negative setting into 0 before the cast; -1 cast directly would become
    // a huge unsigned limit. The outer max then lifts 0 to the library's minimum.
    return std::max<unsigned long long>(crypto_pwhash_OPSLIMIT_MIN,
                                        static_cast<unsigned long long>(std::max(v, 0)));
}

size_t memLimit() {
    const int v = ini::security::pwhashMemlimit();
    return std::max<size_t>(crypto_pwhash_MEMLIMIT_MIN, static_cast<size_t>(std::max(v, 0)));
}

// A sealed text's key: a hash of the secret, so any secret text gives a full-size key.
QByteArray sealKey(const QString& secret) {
    if (secret.isEmpty())
        throw std::invalid_argument("no secret to seal with");
    const QByteArray s = secret.toUtf8();
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    // No key is passed, so the same secret gives the same sealing key in each run. Changing this
    // step makes texts already sealed unreadable.
    crypto_generichash(reinterpret_cast<unsigned char*>(key.data()), size_t(key.size()),
                       reinterpret_cast<const unsigned char*>(s.constData()), size_t(s.size()), nullptr, 0);
    return key;
}

// Padded plain text: its length in the first byte, then the text, then zeros.
constexpr int kPaddedBytes = kSealableBytes + 1;

} // namespace

QByteArray Random_Bytes(int count) {
    ensureSodium();
    QByteArray out(std::max(count, 0), '\0');
    if (!out.isEmpty())
        randombytes_buf(out.data(), static_cast<size_t>(out.size()));
    return out;
}

bool Constant_Time_Equal(const QByteArray& a, const QByteArray& b) {
    ensureSodium();
    // Hash both sides first so texts of different lengths take the same path.
    unsigned char ha[crypto_generichash_BYTES], hb[crypto_generichash_BYTES];
    crypto_generichash(ha, sizeof ha, reinterpret_cast<const unsigned char*>(a.constData()),
                       static_cast<unsigned long long>(a.size()), nullptr, 0);
    crypto_generichash(hb, sizeof hb, reinterpret_cast<const unsigned char*>(b.constData()),
                       static_cast<unsigned long long>(b.size()), nullptr, 0);
    return sodium_memcmp(ha, hb, sizeof ha) == 0;
}

QString Hash_Password(const QString& password) {
    ensureSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pw.constData(), static_cast<unsigned long long>(pw.size()), opsLimit(),
                              memLimit(), crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("a password hash could not be made (out of memory)");
    return QString::fromLatin1(out);
}

bool Is_Password_Hash(const QString& stored) {
    return stored.startsWith(kHashPrefix);
}

bool Verify_Password(const QString& stored, const QString& typed, bool* storedInClear) {
    ensureSodium();
    if (storedInClear)
        *storedInClear = false;
    if (Is_Password_Hash(stored)) {
        const QByteArray hash = stored.toLatin1();
        const QByteArray pw = typed.toUtf8();
        // The salt and work limits are read from the hash text itself, so changing the settings
        // does not invalidate stored hashes.
        return crypto_pwhash_str_verify(hash.constData(), pw.constData(),
                                        static_cast<unsigned long long>(pw.size())) == 0;
    }
    // Set before the comparison, so it is true for a wrong password too; a caller may replace the
    // row only when the result is also true.
    if (storedInClear)
        *storedInClear = true;
    return Constant_Time_Equal(stored.toUtf8(), typed.toUtf8());
}

QString Seal_Text(const QString& text, const QString& secret) {
    if (text.isEmpty())
        return {};
    ensureSodium();
    const QByteArray plain = text.toUtf8();
    // Counts UTF-8 bytes, not characters: 16 Hebrew letters take 32 bytes and are refused.
    if (plain.size() > kSealableBytes)
        throw std::invalid_argument("the text is too long to seal");
    QByteArray padded(kPaddedBytes, '\0');
    padded[0] = char(plain.size());
    std::copy(plain.cbegin(), plain.cend(), padded.begin() + 1);
    const QByteArray key = sealKey(secret);
    // A fresh nonce makes the same text seal differently each time, so sealed texts cannot be
    // compared for equality. The resize keeps these first bytes and makes room behind them.
    QByteArray out = Random_Bytes(crypto_secretbox_NONCEBYTES);
    out.resize(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + kPaddedBytes);
    auto* u = reinterpret_cast<unsigned char*>(out.data());
    crypto_secretbox_easy(u + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(padded.constData()), size_t(padded.size()),
                          u, reinterpret_cast<const unsigned char*>(key.constData()));
    sodium_memzero(padded.data(), size_t(padded.size()));
    return QString::fromLatin1(out.toBase64());
}

std::optional<QString> Open_Sealed_Text(const QString& sealed, const QString& secret) {
    if (sealed.isEmpty())
        return QString();
    ensureSodium();
    const QByteArray key = sealKey(secret);
    const auto result =
        QByteArray::fromBase64Encoding(sealed.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const int overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Insisting on exactly 72 bytes keeps the pointer and length arithmetic below inside the
    // buffer.
    if (!result || result.decoded.size() != overhead + kPaddedBytes)
        return std::nullopt;
    const QByteArray& decoded = result.decoded;
    const auto* u = reinterpret_cast<const unsigned char*>(decoded.constData());
    QByteArray padded(kPaddedBytes, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(padded.data()),
                                   u + crypto_secretbox_NONCEBYTES,
                                   size_t(decoded.size() - crypto_secretbox_NONCEBYTES), u,
                                   reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return std::nullopt;
    const int length = static_cast<unsigned char>(padded[0]);
    if (length > kSealableBytes)
        return std::nullopt;
    const QString text = QString::fromUtf8(padded.constData() + 1, length);
    sodium_memzero(padded.data(), size_t(padded.size()));
    return text;
}
