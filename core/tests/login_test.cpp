// The login over the database: who gets in, what the state then holds, and what the database keeps.

#include "core/access/crypto.h"
#include "core/access/login.h"
#include "core/runtime/ini.h"
#include "core/runtime/session.h"
#include "core/tests/login_fixture.h"

#include <QFile>

namespace login_test {
// Exercises the login and the first-password step against a real database, then compares the
// result with the session state, the stored USERPASS, the ini values and main.log. Login_User
// fills state shared by the whole process, which Current_User_Id, User_Rights_List and Get_INI
// read back afterwards. Tests that log in again after a success therefore call restartProcessState
// first; the database rows outlast that call. The first-start tests begin without a usable
// password and follow Set_First_Password from refusal to a working login.
class LoginTest : public LoginFixture {};

TEST_P(LoginTest, WhoGetsIn) {
    addUser(0, QStringLiteral("nobody"), Hash_Password(QStringLiteral("pw0")), 0);
    addUser(20000, QStringLiteral("SECURITY"), Hash_Password(QStringLiteral("super")), 0);
    addUser(8, QStringLiteral("old"), QStringLiteral("clear8"), 0);
    addUser(9, QStringLiteral("nopass"), QString(), 0);
    addUser(10, QStringLiteral("Иван"), Hash_Password(QStringLiteral("pw10")), 0);
    // Makes the column a true NULL, whatever was stored for the null QString bound above.
    exec("UPDATE XQUSERS SET USERPASS = NULL WHERE USERID = 9");
    // Users 0 and 20000 are tried with their correct passwords, so it is the number that refuses
    // them. Every refusal gives the same WrongPassword, whether the name is unknown or the
    // password is wrong.
    const struct {
        const char* name;
        const char* pass;
        int userId; // 0: refused
    } cases[] = {
        {"dan", "pw7", 7},        {"  dan ", " pw7  ", 7}, // blanks around both are dropped
        {"DAN", "pw7", 7},                                 // names compare without case
        {"dan", "PW7", 0},                                 // passwords exactly
        {"dan", "", 0},           {"dan", "' or '1'='1", 0}, {"' or '1'='1", "' or '1'='1", 0},
        {"dan' --", "x", 0},      {"nobody", "pw0", 0}, // user 0 means nobody
        {"SECURITY", "super", 0},                       // the supervisor row is no user
        {"security", "super", 0}, {"old", "clear8", 8}, // an older row with its password in the clear
        {"nopass", "", 0},        {"ghost", "pw7", 0},       {"иван", "pw10", 10},
        {"ИВАН", "pw10", 10}, // in every alphabet
    };
    for (const auto& c : cases) {
        // Without the restart, the user of an earlier successful case could still be current where
        // a refusal expects 0.
        restartProcessState();
        const LoginResult r = Login_User(QString::fromUtf8(c.name), QString::fromUtf8(c.pass));
        EXPECT_EQ(r, c.userId ? LoginResult::Ok : LoginResult::WrongPassword) << c.name << " / " << c.pass;
        EXPECT_EQ(Current_User_Id(), c.userId) << c.name << " / " << c.pass;
    }
}

TEST_P(LoginTest, EveryLoginAndRefusalLeavesALogLineWithoutThePassword) {
    const struct {
        const char* name;
        const char* pass;
        const char* line;
    } cases[] = {
        {"dan", "pw7", "Login: dan (user 7)"},
        {" dan", "secret-typo", "Login refused: dan"},
        // A name not on record may be a password typed into the name box: it is not written.
        {"ghost", "ghost-pass", "Login refused: unknown user"},
    };
    for (const auto& c : cases) {
        restartProcessState();
        // Starting each case with no log keeps the lines of earlier cases out of the checks, above
        // all out of those for absent text.
        QFile::remove(path("main.log"));
        Login_User(QString::fromUtf8(c.name), QString::fromUtf8(c.pass));
        const QString log = QString::fromUtf8(readBytes(path("main.log")));
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.line))) << log.toStdString();
        // The time is a constant, so this needs the test environment's clock to stand still.
        EXPECT_TRUE(log.contains("09:05:03")) << "the line carries the time: " << log.toStdString();
        EXPECT_FALSE(log.contains(QString::fromUtf8(c.pass))) << log.toStdString();
        EXPECT_FALSE(log.contains("ghost")) << log.toStdString();
    }
}

TEST_P(LoginTest, ClearPasswordIsReplacedByItsHashAtLogin) {
    addUser(8, QStringLiteral("old"), QStringLiteral("clear8"), 0);
    // The first login compares with the clear text and replaces it. The second, after a restart,
    // has only the hash to go by, and the third shows that case still counts once the password is
    // hashed.
    ASSERT_EQ(Login_User(QStringLiteral("old"), QStringLiteral("clear8")), LoginResult::Ok);
    const QString stored = storedPass(8);
    EXPECT_TRUE(Is_Password_Hash(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("clear8")));
    restartProcessState();
    EXPECT_EQ(Login_User(QStringLiteral("old"), QStringLiteral("clear8")), LoginResult::Ok);
    restartProcessState();
    EXPECT_EQ(Login_User(QStringLiteral("old"), QStringLiteral("CLEAR8")), LoginResult::WrongPassword);
    EXPECT_TRUE(Is_Password_Hash(storedPass(7)));
}

TEST_P(LoginTest, StateAfterLogin) {
    ASSERT_EQ(Login_User(QStringLiteral("dan"), QStringLiteral("pw7")), LoginResult::Ok);
    EXPECT_EQ(Current_User_Id(), 7);
    EXPECT_EQ(Current_User_Name(), QStringLiteral("dan"));
    EXPECT_EQ(Current_User_Menu_Id(), 2);
    // Asserted because the next check dereferences the pointer. Group 3 brings 9701 and 9702 and
    // group 4 brings 9701 again; of the direct rights, 9702 is already held and skipped, while
    // 9703 goes to the end.
    ASSERT_NE(User_Rights_List(), nullptr);
    // Through two groups a right is held twice; given directly as well, it is not added again.
    EXPECT_EQ(*User_Rights_List(),
              (QStringList{QStringLiteral("NEW_CONTRACT"), QStringLiteral("REP_MANAGE"),
                           QStringLiteral("NEW_CONTRACT"), QStringLiteral("QBF_MANAGE")}));
    EXPECT_EQ(User_Groups_List(), (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
    ASSERT_EQ(Security_Profiles_List().size(), 2);
    // Groups are stored under negative numbers, so -3 and -4 are dan's groups. His own code 7
    // comes first, then the group codes 3 and 5; the 5 that group 4 also gives is not repeated. He
    // has no default of his own, so the 5 marked for group 3 becomes the value.
    const SecurityProfileEntry& p1 = Security_Profiles_List().at(0);
    EXPECT_EQ(p1.name, QStringLiteral("1"));
    EXPECT_EQ(p1.value, QStringLiteral("5"));
    EXPECT_EQ(p1.codes, (QStringList{QStringLiteral("7"), QStringLiteral("3"), QStringLiteral("5")}));
    const SecurityProfileEntry& p2 = Security_Profiles_List().at(1);
    EXPECT_EQ(p2.name, QStringLiteral("2"));
    // A profile without any codes is still listed, with an asterisk as its value.
    EXPECT_EQ(p2.value, QStringLiteral("*"));
    EXPECT_TRUE(p2.codes.isEmpty());
    ASSERT_NE(Find_Security_Profile(1), nullptr);
    EXPECT_EQ(Find_Security_Profile(3), nullptr);

    // Right names compare without case: the stored name is in capitals.
    EXPECT_TRUE(User_Has_Right(QStringLiteral("qbf_manage")));
    EXPECT_FALSE(User_Has_Right(QStringLiteral("DELETE_CONTRACT")));
    EXPECT_TRUE(Is_User_In_Group(4));
    EXPECT_FALSE(Is_User_In_Group(5));
}

TEST_P(LoginTest, UserOwnDefaultWinsAndMissingMenuGivesZero) {
    // Own codes 8 and 9 are both defaults, so 9 is the value. Group 3's default 1 joins the end of
    // the codes but does not replace it.
    secDef(7, 2, 9, "T");
    secDef(7, 2, 8, "T"); // the last own default wins (rows come in code order)
    secDef(-3, 2, 1, "T");
    // Dan's row still names menu 2; with no such row in XQ_MENUS the login succeeds with menu 0.
    exec("DELETE FROM XQ_MENUS");
    ASSERT_EQ(Login_User(QStringLiteral("dan"), QStringLiteral("pw7")), LoginResult::Ok);
    EXPECT_EQ(Current_User_Menu_Id(), 0);
    const SecurityProfileEntry* p2 = Find_Security_Profile(2);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p2->value, QStringLiteral("9"));
    EXPECT_EQ(p2->codes, (QStringList{QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("1")}));
}

TEST_P(LoginTest, ProfilesThatCannotBeReadStopTheLogin) {
    // The password is right, so the login gets past that check and fails on the profiles. It must
    // then leave nobody logged in: user 0 and no rights list, with the reason in why.
    exec("DROP TABLE XQ_USER_GRP_SECURITY_DEF");
    QString why;
    EXPECT_EQ(Login_User(QStringLiteral("dan"), QStringLiteral("pw7"), &why), LoginResult::Failed);
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(Current_User_Id(), 0);
    EXPECT_EQ(User_Rights_List(), nullptr);
}

TEST_P(LoginTest, IniOverridesUserBeforeMenuAndNeverOverAKeyAlreadyRead) {
    // Section and item are written in mixed case here and read in capitals below, so the match
    // ignores case. Menu 2 sets the same key to m, and the user's u wins.
    iniOverride("U", 7, "concrete", "Only_User", "u");
    iniOverride("M", 2, "CONCRETE", "ONLY_USER", "m");
    iniOverride("M", 2, "CONCRETE", "ONLY_MENU", "m");
    iniOverride("U", 7, "CONCRETE", "FROM_FILE", "u");
    iniOverride("U", 8, "CONCRETE", "OTHER_USER", "x");
    iniOverride("M", 3, "CONCRETE", "OTHER_MENU", "x");
    // This read before the login is what fixes FROM_FILE: the user's override exists but comes too
    // late for a key already read.
    EXPECT_EQ(Get_INI(QStringLiteral("CONCRETE"), QStringLiteral("FROM_FILE")), QStringLiteral("file"));
    ASSERT_EQ(Login_User(QStringLiteral("dan"), QStringLiteral("pw7")), LoginResult::Ok);
    // The rows for user 8 and menu 3 must not reach dan, so their keys read as the asterisk of a
    // missing value.
    const struct {
        const char* key;
        const char* value;
    } cases[] = {{"ONLY_USER", "u"},
                 {"ONLY_MENU", "m"},
                 {"FROM_FILE", "file"},
                 {"OTHER_USER", "*"},
                 {"OTHER_MENU", "*"}};
    for (const auto& c : cases)
        EXPECT_EQ(Get_INI(QStringLiteral("CONCRETE"), QString::fromLatin1(c.key)),
                  QString::fromLatin1(c.value))
            << c.key;
}

// The installation ships admin (user 1) without a password; dan's password is taken away so that the
// first start is pending until the case gives somebody one.
class FirstStartTest : public LoginFixture {
protected:
    // The base set-up has to run first, because it creates the row of user 7 that is changed here.
    void SetUp() override {
        LoginFixture::SetUp();
        exec("UPDATE XQUSERS SET USERPASS = NULL WHERE USERID = 7");
    }
};

TEST_P(FirstStartTest, PendingUntilARealUserHasAPassword) {
    // The users stay in the table from case to case, so the order matters: once user 30 has ended
    // the pending state, a later case could not expect true.
    const struct {
        int id;
        const char* name;
        bool pending; // after this user got a password
    } cases[] = {
        {0, "nobody", true},       // user 0 means nobody
        {20000, "SECURITY", true}, // the supervisor row is no user
        {30, "cleartext", false},  // a password still in the clear counts too
    };
    EXPECT_TRUE(First_Start_Pending());
    for (const auto& c : cases) {
        addUser(c.id, QString::fromLatin1(c.name), QStringLiteral("secret99"), 0);
        EXPECT_EQ(First_Start_Pending(), c.pending) << c.name;
    }
}

TEST_P(FirstStartTest, ShortOrDifferentEntriesStoreNothing) {
    // The minimum is 8 characters after trimming: the padded entry has 11 but counts as 7. The
    // length is judged before the two entries are compared, and abcdefgh, being long enough, gets
    // as far as Different.
    const struct {
        const char* password;
        const char* repeated;
        FirstPasswordResult result;
    } cases[] = {
        {"1234567", "1234567", FirstPasswordResult::TooShort},
        {"  1234567  ", "  1234567  ", FirstPasswordResult::TooShort}, // blanks do not count
        {"", "", FirstPasswordResult::TooShort},
        {"abcdefgh", "abcdefgi", FirstPasswordResult::Different},
        {"abcdefgh", "ABCDEFGH", FirstPasswordResult::Different},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Set_First_Password(QString::fromLatin1(c.password), QString::fromLatin1(c.repeated)),
                  c.result)
            << c.password << " / " << c.repeated;
        // Asks for NULL itself, so that an empty string stored by a refused attempt would be
        // noticed.
        EXPECT_TRUE(scalar("SELECT USERPASS FROM XQUSERS WHERE USERID = 1").isNull());
        EXPECT_TRUE(First_Start_Pending());
    }
}

TEST_P(FirstStartTest, StoredAsAHashOnceThenAdminLogsIn) {
    EXPECT_EQ(First_User_Name(), QStringLiteral("admin"));
    // An account without a password cannot be entered with an empty one.
    EXPECT_EQ(Login_User(QStringLiteral("admin"), QString()), LoginResult::WrongPassword);
    // The blanks around the first entry are dropped before comparing, so the two entries count as
    // equal.
    ASSERT_EQ(Set_First_Password(QStringLiteral(" 12345678 "), QStringLiteral("12345678")),
              FirstPasswordResult::Stored);
    const QString stored = storedPass(1);
    EXPECT_TRUE(Is_Password_Hash(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("12345678")));
    EXPECT_FALSE(First_Start_Pending());
    // Once set, a second first start changes nothing.
    EXPECT_EQ(Set_First_Password(QStringLiteral("otherpass"), QStringLiteral("otherpass")),
              FirstPasswordResult::AlreadySet);
    EXPECT_EQ(storedPass(1), stored);
    ASSERT_EQ(Login_User(QStringLiteral("admin"), QStringLiteral("12345678")), LoginResult::Ok);
    EXPECT_EQ(Current_User_Id(), 1);
    EXPECT_EQ(Current_User_Menu_Id(), 1);
}

TEST_P(FirstStartTest, OfTwoProgramsStartingAtOnceOneWins) {
    // Each worker writes only its own element, so the array needs no lock. The passwords password0
    // and password1 are long enough and differ, so the login at the end shows whose was stored.
    FirstPasswordResult got[2];
    ASSERT_TRUE(Run_Workers_At_Once(2, [&](int t) {
        got[t] = Set_First_Password(QStringLiteral("password%1").arg(t), QStringLiteral("password%1").arg(t));
    }));
    // If neither worker stored, winner is 1 and the first check fails; if both did, winner is 0
    // and the second fails.
    const int winner = got[0] == FirstPasswordResult::Stored ? 0 : 1;
    EXPECT_EQ(got[winner], FirstPasswordResult::Stored);
    EXPECT_EQ(got[1 - winner], FirstPasswordResult::AlreadySet);
    EXPECT_EQ(Login_User(QStringLiteral("admin"), QStringLiteral("password%1").arg(winner)), LoginResult::Ok);
}

SOVRANE_DB_TEST(LoginTest);
SOVRANE_DB_TEST(FirstStartTest);

} // namespace login_test
