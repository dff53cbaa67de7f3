/*
 * Enrols a user for one-time codes and checks those codes against the user's row. Check_User_TOTP
 * reads the secret and last accepted step, lets VerifyTOTP find a matching newer step, and accepts
 * the code only if its own update stores that step. The 6 digits and 30 seconds put in the address
 * at enrolment must match those used in the check.
 */
#include "core/access/otp_user.h"

#include "core/access/otp.h"
#include "core/db/db_query.h"

bool Enable_User_TOTP(int userId, const QString& issuer, const QString& accountName, QString& address,
                      QString& secret) {
    secret = TTOTP::GenerateSecretBase32(20);
    address = TTOTP::BuildOtpAuthURI(issuer, accountName, secret, 6, 30);
    TQZRZQQuery q;
    // The old step goes with the old secret: kept, it would refuse the new secret's codes until a
    // later step.
    q.setSqlText(
        QStringLiteral("UPDATE XQUSERS SET TOTP_SECRET_B32 = :S, TOTP_LAST_CTR = NULL WHERE USERID = :U"));
    q.ParamByName(QStringLiteral("S")).setAsString(secret);
    q.ParamByName(QStringLiteral("U")).setAsInteger(userId);
    return q.ExecSQL() == 1;
}

bool Check_User_TOTP(int userId, const QString& code) {
    QString secret;
    qint64 last = -1;
    {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral("SELECT TOTP_SECRET_B32, TOTP_LAST_CTR FROM XQUSERS WHERE USERID = :U"));
        q.ParamByName(QStringLiteral("U")).setAsInteger(userId);
        q.Open();
        if (q.IsEmpty())
            return false;
        secret = q.FieldByName(QStringLiteral("TOTP_SECRET_B32")).AsString().trimmed();
        const TField lastField = q.FieldByName(QStringLiteral("TOTP_LAST_CTR"));
        last = lastField.IsNull() ? -1 : lastField.AsInteger();
    }
    if (secret.isEmpty())
        return false;
    qint64 used = -1;
    if (!TTOTP::VerifyTOTP(secret, code.trimmed(), 30, 6, 1, last, used))
        return false;
    // Taking the step only when it is still newer than the stored one makes the check and the take one
    // step: of two programs checking the same code at once, only one gets the row.
    TQZRZQQuery u;
    u.setSqlText(QStringLiteral("UPDATE XQUSERS SET TOTP_LAST_CTR = :C WHERE USERID = :U AND "
                                "(TOTP_LAST_CTR IS NULL OR TOTP_LAST_CTR < :C2)"));
    u.ParamByName(QStringLiteral("C")).setAsInteger(used);
    u.ParamByName(QStringLiteral("U")).setAsInteger(userId);
    u.ParamByName(QStringLiteral("C2")).setAsInteger(used);
    // With 100 stored and 101 matched by two programs, the first update changes the row; the
    // second finds 101 < 101 false and changes none, so its code is refused.
    return u.ExecSQL() == 1;
}
