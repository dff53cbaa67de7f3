// Password hashes: what is stored is never the password, and both stored forms verify as they should.

#include "core/access/crypto.h"
#include "testsupport/test_env.h"

namespace {
class CryptoTest : public TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        // The cheapest work limits keep the tests fast; production uses the interactive ones.
        setIni("[SECURITY]\nPWHASH_OPSLIMIT=1\nPWHASH_MEMLIMIT=8192\n");
    }
};
} // namespace

TEST_F(CryptoTest, HashIsArgon2idSaltedAndVerifiesOnlyTheSamePassword) {
    const QString pw = QStringLiteral("s3cret pässword");
    const QString h1 = Hash_Password(pw);
    const QString h2 = Hash_Password(pw);
    EXPECT_TRUE(h1.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(h1.contains(pw));
    EXPECT_NE(h1, h2); // salted
    EXPECT_TRUE(Is_Password_Hash(h1));

    const struct {
        QString typed;
        bool ok;
    } cases[] = {{pw, true},
                 {QStringLiteral("s3cret Pässword"), false},
                 {pw + QLatin1Char(' '), false},
                 {QString(), false},
                 {QStringLiteral("' or '1'='1"), false}};
    for (const auto& c : cases) {
        bool clear = true;
        EXPECT_EQ(Verify_Password(h1, c.typed, &clear), c.ok) << c.typed.toStdString();
        EXPECT_FALSE(clear);
    }
}

TEST_F(CryptoTest, ClearStoredPasswordIsComparedExactlyAndReported) {
    const struct {
        QString stored, typed;
        bool ok;
    } cases[] = {{QStringLiteral("abc"), QStringLiteral("abc"), true},
                 {QStringLiteral("abc"), QStringLiteral("ABC"), false},
                 {QStringLiteral("abc"), QStringLiteral("abcd"), false},
                 {QStringLiteral("$argon2i$x"), QStringLiteral("$argon2i$x"), true}};
    for (const auto& c : cases) {
        bool clear = false;
        EXPECT_EQ(Verify_Password(c.stored, c.typed, &clear), c.ok) << c.typed.toStdString();
        EXPECT_TRUE(clear);
    }
}

TEST_F(CryptoTest, ConstantTimeEqualAndRandomBytes) {
    EXPECT_TRUE(Constant_Time_Equal("123456", "123456"));
    EXPECT_FALSE(Constant_Time_Equal("123456", "123457"));
    EXPECT_FALSE(Constant_Time_Equal("123456", "1234567"));
    EXPECT_EQ(Random_Bytes(20).size(), 20);
    EXPECT_NE(Random_Bytes(20), Random_Bytes(20));
}
