/*
 * Tests the process figures on the test program itself and the lock that lets a single holder in.
 * The thread and memory tests compare a figure before and after a known change, since the absolute
 * values depend on the libraries loaded.
 */
#include "platform/process_info.h"
#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(ProcessInfo, ThreadsAndResidentMemoryOfThisProcess) {
    const qint64 self = QCoreApplication::applicationPid();
    const int before = Count_Process_Threads(self);
    EXPECT_GE(before, 1);
    {
        std::vector<std::thread> extra;
        std::atomic<bool> go{false};
        std::atomic<int> started{0};
        for (int i = 0; i < 3; ++i)
            extra.emplace_back([&] {
                // Each thread reports itself and then spins, so all three are certainly alive
                // while they are counted.
                ++started;
                while (!go)
                    std::this_thread::yield();
            });
        while (started < 3)
            std::this_thread::yield();
        EXPECT_EQ(Count_Process_Threads(self), before + 3);
        go = true;
        for (auto& t : extra)
            t.join();
    }
    EXPECT_EQ(Count_Process_Threads(-1), 0);
    // Above the highest pid Linux hands out, so no such process can exist.
    EXPECT_EQ(Count_Process_Threads(999999999), 0);

    const qint64 resident = Get_Process_Working_Set();
    EXPECT_GT(resident, 1000000); // a Qt test program holds megabytes
    // Touching 64 MB more shows in the resident size.
    std::vector<char> block(64 << 20, 1);
    // Asks for only half of the 64 MB, leaving room for other changes; printing an element keeps
    // the block in use.
    EXPECT_GT(Get_Process_Working_Set(), resident + (32 << 20)) << int(block[1000]);
}

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstEnds) {
    QTemporaryDir dir;
    const QString file = dir.filePath("Pellux.lock");
    auto first = std::make_unique<SingleInstanceLock>(file);
    ASSERT_TRUE(first->tryLock());
    SingleInstanceLock second(file);
    EXPECT_FALSE(second.tryLock());
    // Destroying the first holder must release the lock.
    first.reset();
    EXPECT_TRUE(second.tryLock());
}
