// The supervisor password: set, change and check, kept as a hash.

#include "core/access/crypto.h"
#include "core/access/supervisor_pswd.h"
#include "core/db/db_query.h"
#include "core/runtime/app_context.h"
#include "core/runtime/ini.h"
#include "testsupport/db_test.h"

namespace supervisor_pswd_test {
class SupervisorPswdTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        writeDefinition(definitionLines(), "[SECURITY]\nPWHASH_OPSLIMIT=1\nPWHASH_MEMLIMIT=8192\n");
    }
    QString storedRow() {
        TQZRZQQuery q;
        q.setSqlText(QStringLiteral(
            "SELECT USERID, USERPASS, USERMENUID FROM XQUSERS WHERE IDENTIFICATION = 'SECURITY'"));
        q.Open();
        if (q.IsEmpty())
            return QStringLiteral("<none>");
        EXPECT_EQ(q.FieldByName(QStringLiteral("USERID")).AsInteger(), 20000);
        EXPECT_EQ(q.FieldByName(QStringLiteral("USERMENUID")).AsInteger(), 0);
        return q.FieldByName(QStringLiteral("USERPASS")).AsString();
    }
};

TEST_P(SupervisorPswdTest, FirstSetInsertsTheRowWithAHash) {
    // No row exists yet, and the loader answers with an empty string instead of failing; the
    // program-wide copy is empty as well.
    EXPECT_EQ(Load_Supervisor_Pswd(), QString());
    EXPECT_TRUE(appContext().supervisorPswd.isEmpty());
    // With nothing stored only an empty entry passes (callers do not ask then).
    EXPECT_TRUE(Check_Supervisor_Pswd(QString(), QString()));
    EXPECT_FALSE(Check_Supervisor_Pswd(QString(), QStringLiteral("x")));

    // Only the last entry is accepted, so the row read after the loop comes from it. The second
    // entry breaks both rules, too short and not confirmed, and shows which message wins.
    const struct {
        const char *newPswd, *confirm, *message;
        bool ok;
    } cases[] = {
        {"abc", "abc", "Password must have at least 4 characters !", false},
        {"abc", "xyz", "Password must have at least 4 characters !", false}, // length before confirmation
        {"abcd", "abce", "Please confirm Password !", false},
        {"it's mine", "it's mine", "Password inserted !", true}, // an apostrophe is just a character
    };
    for (const auto& c : cases) {
        // The first argument is the stored value. While it is empty there is no old password to
        // compare, so the text given as the old one has no effect.
        const SupervisorPswdOutcome out = Set_Supervisor_Pswd(
            QString(), QStringLiteral("ignored"), QString::fromUtf8(c.newPswd), QString::fromUtf8(c.confirm));
        EXPECT_EQ(out.message, QString::fromUtf8(c.message)) << c.newPswd;
        EXPECT_EQ(out.ok, c.ok) << c.newPswd;
    }
    const QString stored = storedRow();
    EXPECT_TRUE(Is_Password_Hash(stored)) << stored.toStdString();
    // A first set refreshes the program-wide copy by itself, with no load in between; a later
    // change does not.
    EXPECT_EQ(appContext().supervisorPswd, stored);
    EXPECT_TRUE(Check_Supervisor_Pswd(stored, QStringLiteral("it's mine")));
    // A typed password is compared as it stands: one trailing space is enough to refuse it.
    EXPECT_FALSE(Check_Supervisor_Pswd(stored, QStringLiteral("it's mine ")));
}

TEST_P(SupervisorPswdTest, ChangeNeedsTheOldPasswordFirst) {
    // Everything below needs a password in place, so a failure here ends the test.
    ASSERT_TRUE(
        Set_Supervisor_Pswd(QString(), QString(), QStringLiteral("first1"), QStringLiteral("first1")).ok);
    const QString stored = Load_Supervisor_Pswd();
    // The rules are tried in the order old password, length, confirmation, and each entry fails at
    // the first one it breaks. "wrong" with "ab" breaks two and reports the old password. Since
    // only the last entry writes, the hash loaded before the loop stays valid as the stored value
    // for all four.
    const struct {
        const char *old, *newPswd, *confirm, *message;
        bool ok;
    } cases[] = {
        {"wrong", "ab", "ab", "Wrong Password !", false}, // the old password before the length
        {"first1", "ab", "ab", "Password must have at least 4 characters !", false},
        {"first1", "second2", "second", "Please confirm Password !", false},
        {"first1", "second2", "second2", "Password updated !", true},
    };
    for (const auto& c : cases) {
        const SupervisorPswdOutcome out = Set_Supervisor_Pswd(
            stored, QString::fromUtf8(c.old), QString::fromUtf8(c.newPswd), QString::fromUtf8(c.confirm));
        EXPECT_EQ(out.message, QString::fromUtf8(c.message)) << c.old << " " << c.newPswd;
        EXPECT_EQ(out.ok, c.ok);
    }
    // The program-wide copy keeps the earlier value until the row is read again.
    EXPECT_EQ(appContext().supervisorPswd, stored);
    // Loading again is what brings in the new hash. It must differ from the earlier one, accept
    // the new password and refuse the old.
    const QString changed = Load_Supervisor_Pswd();
    EXPECT_NE(changed, stored);
    EXPECT_TRUE(Check_Supervisor_Pswd(changed, QStringLiteral("second2")));
    EXPECT_FALSE(Check_Supervisor_Pswd(changed, QStringLiteral("first1")));
}

TEST_P(SupervisorPswdTest, PasswordStillInTheClearIsTrimmedAcceptedAndHashed) {
    TQZRZQQuery q;
    // The row is written directly, with spaces around the password, to stand for one saved before
    // hashing; Set_Supervisor_Pswd would have stored a hash.
    q.setSqlText(QStringLiteral("INSERT INTO XQUSERS (USERID, IDENTIFICATION, USERPASS, USERMENUID) "
                                "VALUES (20000, 'SECURITY', ' old1 ', 0)"));
    q.ExecSQL();
    const QString stored = Load_Supervisor_Pswd();
    EXPECT_EQ(stored, QStringLiteral("old1"));
    EXPECT_FALSE(Check_Supervisor_Pswd(stored, QStringLiteral("old2")));
    // A failed check must not rewrite the row. It is trimmed here because the loader trims only
    // what it returns, not what is stored.
    EXPECT_EQ(storedRow().trimmed(), QStringLiteral("old1"));
    EXPECT_TRUE(Check_Supervisor_Pswd(stored, QStringLiteral("old1")));
    // The successful check just above has a side effect: it replaces the clear text in the row
    // with a hash. The next line loads that hash and checks that the same password still passes.
    EXPECT_TRUE(Is_Password_Hash(storedRow()));
    EXPECT_TRUE(Check_Supervisor_Pswd(Load_Supervisor_Pswd(), QStringLiteral("old1")));
}

SOVRANE_DB_TEST(SupervisorPswdTest);

class UpdaterAccessCodeTest : public TestEnv {};

// The code lives in the installation's ini, never in the program: without the setting no code opens
// the updater, the shipped file's code does, and an installation may set its own.
TEST_F(UpdaterAccessCodeTest, UpdaterAccessCodeIsASetting) {
    // Reads the ini in the source tree, not the one the test environment sets up, so a change to
    // the shipped setting shows up here.
    const QString shipped = Read_INI_Entry(QStringLiteral("GENERAL"), QStringLiteral("UPDATER_ACCESS_CODE"),
                                           sourceDir() + QStringLiteral("/data/install/sovrane.ini"));
    ASSERT_EQ(shipped, "vorn6137") << "the shipped ini carries the code the updater always had";
    // A setting that is absent, empty or a lone star means that no code is set, and then even
    // typing the same empty text or star is refused. Otherwise the match is exact: other capitals
    // or a trailing space fail, and a code set by the installation replaces the shipped one.
    struct Case {
        const char* ini;
        const char* typed;
        bool opens;
    } cases[] = {
        {"[GENERAL]\nBRANCH=0\n", "vorn6137", false},
        {"[GENERAL]\nBRANCH=0\n", "", false},
        {"[GENERAL]\nBRANCH=0\n", "*", false},
        {"[GENERAL]\nUPDATER_ACCESS_CODE=*\n", "*", false},
        {"[GENERAL]\nUPDATER_ACCESS_CODE=\n", "", false},
        {"[GENERAL]\nUPDATER_ACCESS_CODE=vorn6137\n", "vorn6137", true},
        {"[GENERAL]\nUPDATER_ACCESS_CODE=vorn6137\n", "VORN6137", false},
        {"[GENERAL]\nUPDATER_ACCESS_CODE=vorn6137\n", "vorn6137 ", false},
        {"[GENERAL]\nUPDATER_ACCESS_CODE=other-code\n", "vorn6137", false},
        {"[GENERAL]\nUPDATER_ACCESS_CODE=other-code\n", "other-code", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ini) + " typed " + c.typed);
        setIni(c.ini);
        EXPECT_EQ(Check_Updater_Access_Code(QString::fromLatin1(c.typed)), c.opens);
    }
}

} // namespace supervisor_pswd_test
