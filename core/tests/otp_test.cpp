// One-time passwords: the published RFC vectors, Base32 edge cases and the verification window.

#include "core/access/otp.h"
#include "testsupport/test_env.h"

#include <stdexcept>

namespace otp_test {
// Compares one-time codes, Base32 text, the enrolment address and the QR image with known results.
// The key below feeds both the counter codes and the time codes. Time codes follow the test clock,
// so the time-based tests set it through at() before they ask for a code. The verification test
// builds its codes with HOTP for chosen steps and feeds them to VerifyTOTP, so it rests on the
// generator the RFC tests check.
const QByteArray kRfcKey = QByteArrayLiteral("12345678901234567890");

class OtpTest : public TestEnv {
protected:
    void at(qint64 unixSeconds) { clock->set(QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC)); }
};

TEST_F(OtpTest, HotpGivesTheRfc4226Codes) {
    const char* expected[] = {"755224", "287082", "359152", "969429", "338314",
                              "254676", "287922", "162583", "399871", "520489"};
    for (quint64 c = 0; c < 10; ++c)
        EXPECT_EQ(TTOTP::HOTP(kRfcKey, c, 6), QString::fromLatin1(expected[c])) << "counter " << c;
}

TEST_F(OtpTest, TotpGivesTheRfc6238Sha1Codes) {
    // Time 59 with a 30 second period is step 59 / 30 = 1, so the 8-digit code 94287082 ends in
    // 287082, the 6-digit code for counter 1 in the test above. The last time does not fit in 32
    // bits.
    const struct {
        qint64 time;
        const char* code;
    } cases[] = {{59, "94287082"},         {1111111109, "07081804"}, {1111111111, "14050471"},
                 {1234567890, "89005924"}, {2000000000, "69279037"}, {20000000000LL, "65353130"}};
    for (const auto& c : cases) {
        at(c.time);
        EXPECT_EQ(TTOTP::TOTP(kRfcKey, 30, 8, 0), QString::fromLatin1(c.code)) << "time " << c.time;
    }
}

TEST_F(OtpTest, DigitsOutsideSixToEightAreRefused) {
    // 5 and 9 are the nearest values outside the range. Without the ADD_FAILURE a call that throws
    // nothing would pass unnoticed.
    for (int d : {5, 9}) {
        try {
            TTOTP::HOTP(kRfcKey, 1, d);
            ADD_FAILURE() << "digits " << d << " accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Digits must be between 6 and 8");
        }
    }
}

TEST_F(OtpTest, Base32RoundTripsAndEdgeCases) {
    // 0xFF is split into 11111 and 111, the latter filled with zeros to 11100: 31 is '7' and 28 is
    // '4'. No '=' is added to fill up the group.
    EXPECT_EQ(TTOTP::Base32Encode(QByteArray(1, char(0xFF))), QStringLiteral("74"));
    EXPECT_EQ(TTOTP::Base32Encode(QByteArrayLiteral("foobar")), QStringLiteral("MZXW6YTBOI"));
    // 20 bytes are 160 bits, and at 5 bits a character that makes 32 characters.
    EXPECT_EQ(TTOTP::GenerateSecretBase32(20).size(), 32);
    EXPECT_NE(TTOTP::GenerateSecretBase32(20), TTOTP::GenerateSecretBase32(20));
    const QString clean = TTOTP::Base32Encode(kRfcKey);
    EXPECT_EQ(TTOTP::Base32Decode(clean), kRfcKey);
    // Lower case, blanks, line breaks and fill characters decode like the clean text.
    QString messy = clean.toLower();
    messy.insert(4, QStringLiteral(" \t"));
    // Position 10 counts the two blanks put in before, so the line break lands after the eighth
    // character of the clean text.
    messy.insert(10, QStringLiteral("\r\n"));
    messy += QStringLiteral("====");
    EXPECT_EQ(TTOTP::Base32Decode(messy), kRfcKey);
    try {
        TTOTP::Base32Decode(QStringLiteral("MZX1"));
        ADD_FAILURE() << "a digit 1 was accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid Base32 char: 1");
    }
}

TEST_F(OtpTest, VerifyAcceptsTheWindowAroundNowAndRespectsTheLastUsedStep) {
    const QString secret = TTOTP::Base32Encode(kRfcKey);
    const qint64 now = 1111111111;
    at(now);
    // 1111111111 / 30 gives step 37037037, which began only one second earlier, at 1111111110.
    const qint64 step = now / 30;
    const QString prev = TTOTP::HOTP(kRfcKey, step - 1, 6);
    const QString cur = TTOTP::HOTP(kRfcKey, step, 6);
    const QString next = TTOTP::HOTP(kRfcKey, step + 1, 6);
    const QString old = TTOTP::HOTP(kRfcKey, step - 2, 6);
    // A lastUsed of -1 means no step was used yet. A code passes only if its step lies within the
    // window and is later than lastUsed, so prev fails once step - 1 is used while cur still
    // passes. A negative window and codes of 5 or 7 characters are refused.
    const struct {
        QString code;
        qint64 lastUsed;
        int window;
        bool ok;
        qint64 used;
    } cases[] = {
        {prev, -1, 1, true, step - 1},   {cur, -1, 1, true, step},
        {next, -1, 1, true, step + 1},   {old, -1, 1, false, -1},
        {prev, step - 1, 1, false, -1},  {cur, step - 1, 1, true, step},
        {cur, step, 1, false, -1},       {cur, -1, -1, false, -1},
        {cur.left(5), -1, 1, false, -1}, {cur + QLatin1Char('0'), -1, 1, false, -1},
    };
    for (const auto& c : cases) {
        // 99 is neither a step nor -1, so the check below also proves that a refusal writes -1.
        qint64 used = 99;
        EXPECT_EQ(TTOTP::VerifyTOTP(secret, c.code, 30, 6, c.window, c.lastUsed, used), c.ok)
            << c.code.toStdString() << " last " << c.lastUsed;
        EXPECT_EQ(used, c.used) << c.code.toStdString();
    }
    EXPECT_TRUE(TTOTP::VerifyTOTP(secret, cur));
}

TEST_F(OtpTest, EnrolmentAddressNamesIssuerAndAccountEncoded) {
    EXPECT_EQ(TTOTP::BuildOtpAuthURI(QStringLiteral("Tavrin Concrete ZQ"), QStringLiteral("dan&co"),
                                     QStringLiteral("ABC"), 6, 30),
              QStringLiteral(
                  "otpauth://totp/Tavrin%20Concrete%20ZQ:dan%26co?secret=ABC&issuer=Tavrin%20Concrete%20ZQ"
                  "&algorithm=SHA1&digits=6&period=30"));
}

TEST_F(OtpTest, QrCodeIsDrawnWithAQuietZone) {
    const QImage img = Qr_Code_Image(QStringLiteral("otpauth://totp/a:b?secret=ABC"), 400);
    ASSERT_FALSE(img.isNull());
    EXPECT_GE(img.width(), 200);
    EXPECT_EQ(img.width(), img.height());
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::white));
    // The finder pattern's corner sits just inside a quiet zone of four modules, and the symbol is a
    // whole number of modules wide, of one of the QR sizes (21 + 4k).
    int d = 0;
    // Walks down the diagonal from the white corner to the first black pixel, which is the corner
    // of the finder pattern.
    while (d < img.width() && img.pixelColor(d, d) != QColor(Qt::black))
        ++d;
    // These two checks keep scale at 1 or more, since the division by it below would fail on 0.
    ASSERT_GT(d, 0);
    ASSERT_EQ(d % 4, 0);
    const int scale = d / 4;
    ASSERT_EQ(img.width() % scale, 0);
    // The 8 is the quiet zone on both sides. With scale 8 and width 296 there are 37 modules, and
    // 37 - 8 = 29 = 21 + 4 * 2.
    EXPECT_EQ((img.width() / scale - 8 - 21) % 4, 0);
}

} // namespace otp_test
