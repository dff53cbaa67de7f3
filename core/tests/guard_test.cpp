#include "core/db/db.h"
#include "core/runtime/app_context.h"
#include "core/runtime/guard.h"
#include "testsupport/test_env.h"

#include <QFile>
#include <stdexcept>

class GuardTest : public TestEnv {};

TEST_F(GuardTest, WhatEscapesIsLoggedAndReported) {
    int restarts = 0;
    appContext().exitService = [&] { ++restarts; };
    struct Case {
        const char* name;
        std::function<void()> body;
        bool ok;
        QString message; // empty: none
        QString errorLine;
        int restarts;
        QString mainLogged = {}; // a text the main log holds after it
    } cases[] = {
        {"no exception", [] {}, true, "", "", 0},
        {"std exception", [] { throw std::runtime_error("boom"); }, false, "timer: boom",
         "01/01/2025 09:05:03.007->timer: boom Code : 0", 0},
        {"anything else", [] { throw 42; }, false, "timer: unknown exception",
         "01/01/2025 09:05:03.007->timer: unknown exception Code : 0", 0},
        {"out of memory restarts", [] { throw std::bad_alloc(); }, false, "",
         "01/01/2025 09:05:03.007->Restart service Code : 8999", 1},
        // A key already taken is the user's entry refused, no fault: the user is told, the main log
        // keeps the driver's words, the error log stays for errors.
        {"a taken key",
         [] {
             throw DbError(DbError::Kind::DuplicateKey, "UNIQUE constraint failed: XQ_ITEMS.ITEM_CODE",
                           "2067");
         },
         false, "The record already exists: its Item Code is taken", "", 0,
         "timer: UNIQUE constraint failed: XQ_ITEMS.ITEM_CODE"},
        // A database fault the user is told of in words keeps its error-log line.
        {"a lost connection",
         [] { throw DbError(DbError::Kind::LostConnection, "server closed the connection", ""); }, false,
         "The connection to the database was lost",
         "01/01/2025 09:05:03.007->timer: server closed the connection Code : 0", 0},
    };
    for (const auto& c : cases) {
        QFile::remove(path("err.log"));
        sink->messages.clear();
        restarts = 0;
        EXPECT_EQ(guarded("timer", c.body), c.ok) << c.name;
        EXPECT_EQ(sink->messages, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name;
        const QStringList err = readLines(path("err.log"));
        EXPECT_EQ(err.isEmpty() ? QString() : err.last(), c.errorLine) << c.name;
        EXPECT_EQ(restarts, c.restarts) << c.name;
        if (!c.mainLogged.isEmpty())
            EXPECT_TRUE(QString::fromUtf8(readBytes(path("main.log"))).contains(c.mainLogged)) << c.name;
    }
}
