// Work handed to a thread pool as QtCore's futures give it.

#include "app/folder/pool_work.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using namespace velmora;

TEST(PoolWork, EveryItemsResultStandsAtItsIndexAndProgressCountsThem)
{
    struct Case {
        const char* name;
        qsizetype items;
        int threads;
    };
    // No items is a case of its own: nothing runs, yet the future must finish with a result count
    // and progress maximum of 0.
    const Case cases[] = {
        {"none", 0, 4},
        {"one", 1, 4},
        {"fewer than the threads", 3, 8},
        {"many on one thread", 500, 1},
        {"many on several", 5000, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QThreadPool pool;
        pool.setMaxThreadCount(c.threads);
        // Atomic, since up to six pool threads raise it at once.
        std::atomic<int> runs{0};
        QFuture<qsizetype> future = mapOnPool(pool, c.items, [&runs](qsizetype i) {
            ++runs;
            return i * i;
        });
        future.waitForFinished();
        EXPECT_TRUE(future.isFinished());
        EXPECT_EQ(runs, c.items);
        // An assertion that ends the test, so that the loop below never asks for a result that is
        // not there.
        ASSERT_EQ(future.resultCount(), c.items);
        for (qsizetype i = 0; i < c.items; ++i)
            ASSERT_EQ(future.resultAt(int(i)), i * i) << i;
        EXPECT_EQ(future.progressMaximum(), c.items);
        EXPECT_EQ(future.progressValue(), c.items);
    }
}

TEST(PoolWork, ACancelLeavesTheItemsNotBegunAndFinishesOnceTheBegunEnd)
{
    QThreadPool pool;
    // With a single thread, the first item holds up the other 99, so exactly one has begun when
    // the cancel comes.
    pool.setMaxThreadCount(1);
    std::atomic<bool> begun{false};
    std::atomic<bool> release{false};
    std::atomic<int> runs{0};
    QFuture<void> future = mapOnPool(pool, 100, [&](qsizetype) {
        ++runs;
        begun = true;
        while (!release)
            std::this_thread::yield();
    });
    // Cancelled before this, the future might run no item at all and the count of 1 below would
    // fail.
    while (!begun)
        std::this_thread::yield();
    future.cancel();
    EXPECT_FALSE(future.isFinished()); // the first item still runs
    // Has to come before the wait: the item spins until it is released, and waitForFinished()
    // waits for the item.
    release = true;
    future.waitForFinished();
    EXPECT_TRUE(future.isCanceled());
    EXPECT_TRUE(future.isFinished());
    EXPECT_EQ(runs, 1);
}

TEST(PoolWork, AFailureComesOutOfTheFutureWhichStillFinishes)
{
    QThreadPool pool;
    pool.setMaxThreadCount(3);
    // Item 7 throws on a pool thread; the exception is kept in the future and thrown again in the
    // thread that waits.
    QFuture<void> future = mapOnPool(pool, 50, [](qsizetype i) {
        if (i == 7)
            throw std::runtime_error("item 7");
    });
    EXPECT_THROW(future.waitForFinished(), std::runtime_error);
    EXPECT_TRUE(future.isFinished());
}

TEST(PoolWork, OneFunctionRunsOnAThreadOfThePool)
{
    QThreadPool pool;
    const std::thread::id caller = std::this_thread::get_id();
    // The ids are compared inside the function, where get_id() names the thread it runs on; the
    // caller's id is captured by value.
    QFuture<bool> future = runOnPool(pool, [caller] { return std::this_thread::get_id() != caller; });
    EXPECT_TRUE(future.result());
}
