#include "core/access/crypto.h"

#include "core/runtime/ini.h"

#include <sodium.h>

#include <stdexcept>

namespace {

void ensureSodium() {
    // sodium_init is safe to call more than once and from several threads.
    if (sodium_init() < 0)
        throw std::runtime_error("the cryptographic library could not be initialised");
}

const QString kHashPrefix = QStringLiteral(crypto_pwhash_argon2id_STRPREFIX);

unsigned long long opsLimit() {
    const int v = Get_INI_Int(QStringLiteral("SECURITY"), QStringLiteral("PWHASH_OPSLIMIT"),
                              int(crypto_pwhash_OPSLIMIT_INTERACTIVE), true);
    return std::max<unsigned long long>(crypto_pwhash_OPSLIMIT_MIN,
                                        static_cast<unsigned long long>(std::max(v, 0)));
}

size_t memLimit() {
    const int v = Get_INI_Int(QStringLiteral("SECURITY"), QStringLiteral("PWHASH_MEMLIMIT"),
                              int(crypto_pwhash_MEMLIMIT_INTERACTIVE), true);
    return std::max<size_t>(crypto_pwhash_MEMLIMIT_MIN, static_cast<size_t>(std::max(v, 0)));
}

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
        return crypto_pwhash_str_verify(hash.constData(), pw.constData(),
                                        static_cast<unsigned long long>(pw.size())) == 0;
    }
    if (storedInClear)
        *storedInClear = true;
    return Constant_Time_Equal(stored.toUtf8(), typed.toUtf8());
}
