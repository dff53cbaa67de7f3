// Password hashes: what is stored is never the password, and both stored forms verify as they should.

#include "core/access/crypto.h"
#include "testsupport/test_env.h"

namespace crypto_test {
// Calls the password, comparison, random and sealing functions directly, with no database. SetUp
// writes the work limits before each test body, so hashes made there use them. Verify_Password
// reports through its third argument whether the stored text was a clear password; the tests
// preset that flag to the wrong answer, so leaving it untouched would fail. Sealed texts go from
// Seal_Text to Open_Sealed_Text, where a failed opening gives nullopt, while input that cannot be
// sealed throws.
class CryptoTest : public TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        // The cheapest work limits keep the tests fast; production uses the interactive ones.
        setIni("[SECURITY]\nPWHASH_OPSLIMIT=1\nPWHASH_MEMLIMIT=8192\n");
    }
};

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
        // The flag describes the stored form, not the outcome, so it is false for wrong passwords
        // too.
        EXPECT_FALSE(clear);
    }
}

TEST_F(CryptoTest, ClearStoredPasswordIsComparedExactlyAndReported) {
    // The last stored text looks like a hash but lacks the argon2id prefix, so it is compared as
    // plain text and matches itself.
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
    // Two honest draws of 20 bytes match with a chance of 1 in 2^160, so equality means the bytes
    // are not random.
    EXPECT_NE(Random_Bytes(20), Random_Bytes(20));
}

TEST_F(CryptoTest, SealedTextsOpenOnlyUnderTheirSecretAndHideTheirLength) {
    const QString secret = QStringLiteral("kept outside the database");
    // The limit counts bytes, not characters: the non-ASCII text has 5 characters but takes 7
    // bytes in UTF-8.
    const struct {
        const char* what;
        QString text;
    } cases[] = {{"digits", QStringLiteral("4321")},
                 {"one character", QStringLiteral("7")},
                 {"longest", QString(kSealableBytes, u'9')},
                 {"non-ASCII", QStringLiteral("\u05d0\u05d1 12")}};
    for (const auto& c : cases) {
        const QString sealed = Seal_Text(c.text, secret);
        EXPECT_EQ(sealed.size(), 96) << c.what << ": every sealed text has one length";
        if (c.text.size() >= 4) // a single character may turn up in any base64 text
            EXPECT_FALSE(sealed.contains(c.text)) << c.what;
        EXPECT_NE(sealed, Seal_Text(c.text, secret)) << c.what << ": a fresh nonce each time";
        EXPECT_EQ(Open_Sealed_Text(sealed, secret), std::optional<QString>(c.text)) << c.what;
        EXPECT_EQ(Open_Sealed_Text(sealed, secret + "x"), std::nullopt) << c.what << ": another secret";
        QString altered = sealed;
        // Swapping A for B, or anything else for A, guarantees a real change, and position 40 lies
        // well inside the 96 characters.
        altered[40] = altered[40] == u'A' ? u'B' : u'A';
        EXPECT_EQ(Open_Sealed_Text(altered, secret), std::nullopt) << c.what << ": altered";
    }
    EXPECT_EQ(Seal_Text("", secret), "") << "an empty text stays empty";
    EXPECT_EQ(Open_Sealed_Text("", secret), std::optional<QString>(""));
    // Unlike Verify_Password, opening does not accept unsealed text as it stands.
    EXPECT_EQ(Open_Sealed_Text("1234", secret), std::nullopt) << "a text kept in the clear";
    EXPECT_THROW(Seal_Text("1234", ""), std::invalid_argument);
    // One byte over the limit is refused rather than cut short.
    EXPECT_THROW(Seal_Text(QString(kSealableBytes + 1, u'1'), secret), std::invalid_argument);
}

} // namespace crypto_test
