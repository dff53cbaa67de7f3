// Document counters: the numbers handed out, giving one back, and what matters most: two programs
// or two threads taking numbers at the same time never get the same number and leave no gap, also
// when the counter does not exist yet.

#include "core/db/db.h"
#include "core/db/db_connection.h"
#include "core/records/counters.h"
#include "core/runtime/ini.h"
#include "testsupport/db_test.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <atomic>
#include <iostream>

namespace counters_test {

class CountersTest : public DbTest {};
SOVRANE_DB_TEST(CountersTest);

TEST_P(CountersTest, NumbersPerBranchAndType) {
    // Each step: the call, its arguments, what it returns.
    enum Op { Get, Next, Release };
    const struct {
        Op op;
        int branch, type;
        qint64 value;
        qint64 want;
    } steps[] = {
        {Get, 5, CounterType::Dockets, 0, -1}, // missing: nothing created
        {Get, 5, CounterType::Dockets, 0, -1},
        {Next, 5, CounterType::Dockets, 0, 1}, // a new counter starts at 1
        {Next, 5, CounterType::Dockets, 0, 2},
        {Get, 5, CounterType::Dockets, 0, 2},
        {Next, 6, CounterType::Dockets, 0, 1}, // other branch, own numbers
        {Next, 5, CounterType::Orders, 0, 1},  // other type, own numbers
        {Next, 5, CounterType::Dockets, 0, 3},
        {Release, 5, CounterType::Dockets, 2, -1}, // not the last one handed out
        {Get, 5, CounterType::Dockets, 0, 3},
        {Release, 5, CounterType::Dockets, 3, 0},
        {Get, 5, CounterType::Dockets, 0, 2},
        {Next, 5, CounterType::Dockets, 0, 3},     // the given-back number is handed out again
        {Release, 7, CounterType::Dockets, 0, -1}, // missing counter
        {Get, 7, CounterType::Dockets, 0, -1},
    };
    int i = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(i++);
        switch (s.op) {
        case Get:
            EXPECT_EQ(Get_Counter(s.branch, s.type), s.want);
            break;
        case Next:
            EXPECT_EQ(Next_Counter(s.branch, s.type), s.want);
            break;
        case Release:
            EXPECT_EQ(Release_Counter(s.branch, s.type, s.value), s.want);
            break;
        }
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM XQ_COUNTERS").toInt(), 3);
}

TEST_P(CountersTest, ContinuesFromAnExistingRow) {
    exec("INSERT INTO XQ_COUNTERS (BRANCH, COUNTER_TYPE, COUNTER_VALUE) VALUES (3, 13, 41999)");
    EXPECT_EQ(Next_Counter(3, CounterType::Receipts), 42000);
    EXPECT_EQ(Next_Counter(0, CounterType::valueRows(3208)), 1);
    EXPECT_EQ(Get_Counter(0, 1003208), 1);
}

// Numbers made from a clock (load requests): the clock's value when the counter is behind it, the
// next number when it is not, and the clock's value again once the clock has started a new round.
TEST_P(CountersTest, NumbersFromAClockTakeTheClockOrTheNext) {
    const struct {
        qint64 from;
        qint64 want;
    } steps[] = {
        {500, 500},             // a new counter starts at the clock
        {500, 501},             // the same moment: the next number
        {500, 502}, {499, 503}, // a clock gone back a little still moves on
        {600, 600},             // the clock passed the counter
        {10, 10},               // a new round: the counter is far ahead of the clock
        {10, 11},
    };
    int i = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(Next_Counter_From(4, CounterType::LoadRequests, s.from, 100), s.want);
    }
    EXPECT_EQ(Next_Counter(4, CounterType::LoadRequests), 12);
    EXPECT_EQ(Next_Counter_From(5, CounterType::LoadRequests, 0, 100), 0) << "another branch: its own";
}

TEST_P(CountersTest, NumbersTakenInARolledBackTransactionAreTakenAgain) {
    EXPECT_EQ(Next_Counter(1, CounterType::Dockets), 1);
    {
        DbTransaction tx;
        EXPECT_EQ(Next_Counter(1, CounterType::Dockets), 2);
    }
    EXPECT_EQ(Next_Counter(1, CounterType::Dockets), 2);
}

constexpr int kPerWorker = 5000;

// Checks that the numbers handed out are exactly 1..expected, each once.
void expectNoDuplicateNoGap(const QList<qint64>& numbers, int expected) {
    ASSERT_EQ(numbers.size(), expected);
    QSet<qint64> seen;
    for (qint64 n : numbers) {
        EXPECT_FALSE(seen.contains(n)) << "number " << n << " handed out twice";
        seen.insert(n);
    }
    for (int n = 1; n <= expected; ++n)
        if (!seen.contains(n)) {
            ADD_FAILURE() << "number " << n << " never handed out";
            break;
        }
}

TEST_P(CountersTest, TwoThreadsNeverShareANumber) {
    QList<qint64> got[2];
    std::atomic<int> errors{0};
    ASSERT_TRUE(Run_Workers_At_Once(2, [&](int t) {
        for (int i = 0; i < kPerWorker; ++i) {
            try {
                got[t] << Next_Counter(2, CounterType::Dockets);
            } catch (const DbError& e) {
                ++errors;
                std::cerr << e.text().toStdString() << "\n";
            }
        }
    }));
    EXPECT_EQ(errors, 0);
    expectNoDuplicateNoGap(got[0] + got[1], 2 * kPerWorker);
    EXPECT_EQ(Get_Counter(2, CounterType::Dockets), 2 * kPerWorker);
}

TEST_P(CountersTest, TwoProcessesNeverShareANumber) {
    // The same program started twice on this test's installation, each taking its numbers from
    // the same counter, which neither has created yet.
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int w = 0; w < 2; ++w) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SOVRANE_COUNTER_WORKER_INI"), iniPath());
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=CounterWorker.DISABLED_TakeNumbers")});
        workers.push_back(std::move(p));
    }
    QList<qint64> all;
    for (auto& p : workers) {
        ASSERT_TRUE(p->waitForFinished(300000));
        const QByteArray err = p->readAllStandardError();
        EXPECT_EQ(p->exitCode(), 0) << err.toStdString();
        int taken = 0;
        for (const QByteArray& line : p->readAllStandardOutput().split('\n'))
            if (line.startsWith("N ")) {
                all << line.mid(2).toLongLong();
                ++taken;
            }
        EXPECT_EQ(taken, kPerWorker) << err.toStdString();
    }
    expectNoDuplicateNoGap(all, 2 * kPerWorker);
}

// Run only as the worker of the test above: connects to the installation it is given and takes
// its numbers, one line each.
TEST(CounterWorker, DISABLED_TakeNumbers) {
    const QString ini = qEnvironmentVariable("SOVRANE_COUNTER_WORKER_INI");
    if (ini.isEmpty())
        GTEST_SKIP() << "started only by TwoProcessesNeverShareANumber";
    Reset_INI({QStringLiteral("worker"), ini});
    TZQ_DATABASE_OBJECT db;
    Set_ZQ_DATABASE_OBJECT(&db);
    ASSERT_TRUE(db.Connections_are_open);
    for (int i = 0; i < kPerWorker; ++i) {
        try {
            std::cout << "N " << Next_Counter(2, CounterType::Dockets) << "\n";
        } catch (const DbError& e) {
            ADD_FAILURE() << e.text().toStdString();
        }
    }
    std::cout.flush();
    Set_ZQ_DATABASE_OBJECT(nullptr);
}

} // namespace counters_test
