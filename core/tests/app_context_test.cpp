// The application context's own values: a test or a restarted program that resets the context finds
// each of them as a freshly started program has it, whatever the previous run left there.

#include "core/runtime/app_context.h"
#include "testsupport/test_env.h"

#include <QDateTime>
#include <ctime>
#include <functional>

class AppContextReset : public TestEnv {};

TEST_F(AppContextReset, EveryValueGoesBackToItsStartValue) {
    struct Case {
        const char* name;
        std::function<void(AppContext&)> change;
        std::function<bool(const AppContext&)> atStart;
    };
    const Case cases[] = {
        {"Xml_Imported_Count", [](AppContext& c) { c.Xml_Imported_Count += 3; },
         [](const AppContext& c) { return c.Xml_Imported_Count == 0; }},
        {"boardRefreshRunning", [](AppContext& c) { c.boardRefreshRunning = true; },
         [](const AppContext& c) { return !c.boardRefreshRunning; }},
        {"serviceMode", [](AppContext& c) { c.serviceMode = true; },
         [](const AppContext& c) { return !c.serviceMode; }},
        {"supervisorPswd", [](AppContext& c) { c.supervisorPswd = QStringLiteral("$argon2id$x"); },
         [](const AppContext& c) { return c.supervisorPswd.isEmpty(); }},
        {"debugMode", [](AppContext& c) { c.debugMode = 0; },
         [](const AppContext& c) { return c.debugMode == -1; }},
        {"companyCaption", [](AppContext& c) { c.companyCaption = QStringLiteral("Plant 7"); },
         [](const AppContext& c) { return c.companyCaption.isEmpty(); }},
        {"program", [](AppContext& c) { c.program = ProgramKind::Pellux; },
         [](const AppContext& c) { return c.program == ProgramKind::Tool; }},
    };
    AppContext& ctx = appContext();
    for (const Case& c : cases) {
        restartProcessState();
        EXPECT_TRUE(c.atStart(ctx)) << c.name << " after a reset";
        c.change(ctx);
        ASSERT_FALSE(c.atStart(ctx)) << c.name << " did not change";
        restartProcessState();
        EXPECT_TRUE(c.atStart(ctx)) << c.name << " kept across a reset";
    }
}

// Now() on the system clock is the local wall time Qt gives, in zones east and west of Greenwich,
// with summer time and with a half-hour offset.
TEST(SystemClockTest, NowIsTheLocalTimeInEveryZone) {
    appContext().setClock(nullptr);
    const QByteArray saved = qgetenv("TZ");
    const bool had = qEnvironmentVariableIsSet("TZ");
    for (const char* zone :
         {"UTC", "Asia/Jerusalem", "America/New_York", "Australia/Lord_Howe", "Asia/Kolkata"}) {
        qputenv("TZ", zone);
        tzset();
        const DateTime before = DateTime::fromQDateTime(QDateTime::currentDateTime());
        const DateTime now = Now();
        const DateTime after = DateTime::fromQDateTime(QDateTime::currentDateTime());
        EXPECT_LE(before.days(), now.days()) << zone;
        EXPECT_LE(now.days(), after.days()) << zone;
        EXPECT_LT(after.days() - before.days(), 1.0 / 86400) << zone;
    }
    if (had)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
}
