// One-time passwords on the user table: enrolment and the replay guard.

#include "core/access/otp.h"
#include "core/access/otp_user.h"
#include "core/db/db_query.h"
#include "testsupport/db_test.h"

namespace otp_user_test {
// Runs enrolment and code checks against a real user row, number 7, with the clock standing still.
// Enable_User_TOTP writes the secret and clears the last accepted step; Check_User_TOTP then reads
// both and moves the step forward on success. The tests compute their codes from the secret that
// enrolment hands back, so enrolment has to come first.
class OtpUserTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("INSERT INTO XQUSERS (USERID, IDENTIFICATION, USERPASS, USERMENUID) "
                                    "VALUES (7, 'dan', 'x', 0)"));
        q.ExecSQL();
        // This is 20 seconds into step 56666666. A fixed time keeps the step from changing between
        // making a code and checking it.
        clock->set(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    }
    QString codeAt(const QString& secret, qint64 step) {
        return TTOTP::HOTP(TTOTP::Base32Decode(secret), static_cast<quint64>(step), 6);
    }
    QVariant lastCounter() {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("SELECT TOTP_LAST_CTR FROM XQUSERS WHERE USERID = 7"));
        q.Open();
        return q.FieldByName(QStringLiteral("TOTP_LAST_CTR")).Value();
    }
};

TEST_P(OtpUserTest, EnrolmentStoresTheSecretAndForgetsTheLastStep) {
    QString address, secret;
    ASSERT_TRUE(
        Enable_User_TOTP(7, QStringLiteral("Tavrin Concrete ZQ"), QStringLiteral("dan"), address, secret));
    EXPECT_EQ(secret.size(), 32);
    EXPECT_TRUE(
        address.startsWith(QStringLiteral("otpauth://totp/Tavrin%20Concrete%20ZQ:dan?secret=") + secret));
    TQZRZQQuery q;
    q.setSqlText(QStringLiteral("SELECT TOTP_SECRET_B32 FROM XQUSERS WHERE USERID = 7"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("TOTP_SECRET_B32")).AsString(), secret);
    // NULL, not 0, stands for no step accepted yet.
    EXPECT_TRUE(lastCounter().isNull());

    QString a2, s2;
    // No row has number 99, so the call fails, yet the secret is filled in all the same. Callers
    // must go by the result, not by the text.
    EXPECT_FALSE(Enable_User_TOTP(99, QStringLiteral("I"), QStringLiteral("ghost"), a2, s2));
    EXPECT_EQ(s2.size(), 32);
}

TEST_P(OtpUserTest, ACodeIsAcceptedOnceAndEarlierStepsAreRefusedAfterwards) {
    QString address, secret;
    ASSERT_TRUE(Enable_User_TOTP(7, QStringLiteral("I"), QStringLiteral("dan"), address, secret));
    const qint64 now = TTOTP::CurrentCounter(30, 0);
    // The order matters, because each accepted code raises the stored step for the rows after it.
    // Once now is accepted, now - 1 is refused although it lies within the window; now + 2 fails
    // because it is two steps ahead.
    const struct {
        qint64 step;
        bool ok;
    } cases[] = {
        {now - 1, true},                                      // the step before now, first use
        {now - 1, false},                                     // replayed
        {now - 2, false},                                     // outside the window
        {now, true},      {now, false},     {now - 1, false}, // earlier than the last accepted
        {now + 1, true},  {now + 2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Check_User_TOTP(7, QStringLiteral(" ") + codeAt(secret, c.step) + QStringLiteral(" ")),
                  c.ok)
            << "step " << c.step - now;
    // The refused now + 2 came last and must not have moved the stored step.
    EXPECT_EQ(lastCounter().toLongLong(), now + 1);
    EXPECT_FALSE(Check_User_TOTP(99, codeAt(secret, now)));
    EXPECT_FALSE(Check_User_TOTP(7, QStringLiteral("12345")));
}

TEST_P(OtpUserTest, NoSecretMeansNoCode) {
    // SetUp gives the user no secret, so even a code of the right length must fail.
    EXPECT_FALSE(Check_User_TOTP(7, QStringLiteral("123456")));
}

SOVRANE_DB_TEST(OtpUserTest);

} // namespace otp_user_test
