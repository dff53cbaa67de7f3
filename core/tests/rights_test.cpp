// The rights questions every form asks, and the day's support code.

#include "core/runtime/app_context.h"
#include "core/runtime/session.h"
#include "testsupport/test_env.h"

#include <QRegularExpression>

namespace rights_test {
// Sets a support code secret before each test, since without one Get_Daily_Code returns an empty
// text. Tests then fill the login state directly and ask the rights questions of it.
class RightsTest : public TestEnv {
protected:
    void SetUp() override {
        TestEnv::SetUp();
        setIni("[SECURITY]\nSUPPORT_CODE_SECRET=installation-secret-1\n");
    }
    // A logged-in user as the login would leave it.
    static void loggedIn(int userId, const QStringList& rights, const QStringList& groups) {
        LoginState& s = appContext().login;
        s.userId = userId;
        s.userName = QStringLiteral("dan");
        s.rights = rights;
        s.groups = groups;
    }
};

// The user holds NEW_CONTRACT and REP_MANAGE and is in group 3. Rights match by whole name in
// either case, so NEW is not held, and group 33 is not matched by 3.
TEST_F(RightsTest, RightsAndGroupsOfTheLoginState) {
    const struct {
        const char* what;
        ProgramKind program;
        int userId;
        bool hasList;
        const char* right;
        int group;
        bool hasRight, inGroup;
    } cases[] = {
        {"nobody logged in", ProgramKind::Dravik, 0, false, "NEW_CONTRACT", 4, true, true},
        {"right held, other case", ProgramKind::Dravik, 7, true, "new_contract", 3, true, true},
        {"right not held", ProgramKind::Dravik, 7, true, "DELETE_CONTRACT", 4, false, false},
        {"group 0 admits everybody", ProgramKind::Dravik, 7, true, "X", 0, false, true},
        {"part of a name is not the name", ProgramKind::Dravik, 7, true, "NEW", 33, false, false},
        {"user row 0 passes everything", ProgramKind::Dravik, 0, true, "DELETE_CONTRACT", 4, true, true},
        {"no rights list yet", ProgramKind::Dravik, 7, false, "NEW_CONTRACT", 3, false, true},
        {"Pellux answers yes", ProgramKind::Pellux, 7, true, "DELETE_CONTRACT", 4, true, true},
    };
    for (const auto& c : cases) {
        restartProcessState();
        appContext().program = c.program;
        // The first case skips this and keeps the empty login that the restart left.
        if (c.userId || c.hasList) {
            loggedIn(c.userId, {QStringLiteral("NEW_CONTRACT"), QStringLiteral("REP_MANAGE")},
                     {QStringLiteral("3")});
            if (!c.hasList)
                appContext().login.rights.reset();
        }
        EXPECT_EQ(User_Has_Right(QString::fromLatin1(c.right)), c.hasRight) << c.what;
        EXPECT_EQ(Is_User_In_Group(c.group), c.inGroup) << c.what;
    }
}

TEST_F(RightsTest, DailyCodeIsTheWordAndDigitsKeyedBySecretAndDate) {
    const QDate day(2025, 1, 1);
    const QString code = Get_Daily_Code(day);
    // The digits are a number from 0 to 99999 without leading zeros, so the length of the code
    // varies.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^QUENTA(0|[1-9][0-9]{0,4})$")).match(code).hasMatch())
        << code.toStdString();
    EXPECT_EQ(Get_Daily_Code(day), code);

    // Over a month the digits change from day to day.
    QStringList month;
    for (int d = 0; d < 30; ++d)
        month << Get_Daily_Code(day.addDays(d));
    month.removeDuplicates();
    // Two different days may fall on the same number, so one repeat in the 30 codes is allowed.
    EXPECT_GE(month.size(), 29);

    // Another installation's secret gives other codes; the word is a setting.
    setIni("[SECURITY]\nSUPPORT_CODE_SECRET=installation-secret-2\nSUPPORT_CODE_WORD=acme\n");
    const QString other = Get_Daily_Code(day);
    EXPECT_TRUE(other.startsWith(QStringLiteral("ACME"))) << other.toStdString();
    // Skips the four letters of ACME and the six of QUENTA, so only the digits are compared; the
    // word differs anyway.
    EXPECT_NE(other.mid(4), code.mid(6));

    // Without a secret there is no code at all.
    setIni("[SECURITY]\nSUPPORT_CODE_WORD=acme\n");
    EXPECT_EQ(Get_Daily_Code(day), QString());
}

TEST_F(RightsTest, DayCodeInTheRightsStandsForEveryRightThatDayOnly) {
    // Taken from the fixture's clock, which the test can move, and not from the system's date.
    const QString todays = Get_Daily_Code(clock->now().date());
    appContext().program = ProgramKind::Dravik;
    loggedIn(7, {todays}, {});
    EXPECT_TRUE(User_Has_Right(QStringLiteral("DELETE_CONTRACT")));
    // The stored right stays as it was. Only the day has changed, so yesterday's code no longer
    // matches.
    clock->set(clock->now().addDays(1));
    EXPECT_FALSE(User_Has_Right(QStringLiteral("DELETE_CONTRACT")));

    // With no secret set, a right named like an empty code grants nothing.
    setIni("[GENERAL]\n");
    restartProcessState();
    // Tries both shapes a missing code could take, an empty text and the bare word without digits.
    loggedIn(7, {QString(), QStringLiteral("QUENTA")}, {});
    EXPECT_FALSE(User_Has_Right(QStringLiteral("DELETE_CONTRACT")));
}

} // namespace rights_test
