/*
 * Runs ordered parallel work with callbacks that record what happened, then checks order, window,
 * early stop, rethrow and the empty case. Work callbacks run on worker threads, so the counters
 * they share are atomic. The return value counts the items handed to delivery, and the tests
 * compare it with what the callbacks saw.
 */
#include "batch/ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

using namespace velmora;

// Work that ends in a scrambled order still reaches the caller in order,
// and never more than the window runs ahead of delivery, whether workers
// take items one at a time or in chunks.
class OrderedWorkChunks : public testing::TestWithParam<OrderedWorkOptions> {};

TEST_P(OrderedWorkChunks, DeliversInOrderWithinTheWindow)
{
    constexpr std::size_t kCount = 400;
    const OrderedWorkOptions options = GetParam();
    std::atomic<std::size_t> deliveredSoFar = 0;
    std::atomic<std::size_t> furthestAhead = 0;
    std::vector<std::size_t> order;
    const std::size_t delivered = forEachInOrder<std::size_t>(
        kCount,
        [&](std::size_t i) {
            // Item i cannot be delivered before its work returns, so deliveredSoFar is at most i
            // here and the unsigned difference cannot wrap.
            const std::size_t ahead = i - deliveredSoFar.load();
            // Raises a shared maximum: a failed exchange reloads seen, and the loop ends once the
            // stored value is at least ahead.
            for (std::size_t seen = furthestAhead;
                 ahead > seen && !furthestAhead.compare_exchange_weak(seen, ahead);) {
            }
            // Sleeps 0 to 299 microseconds (0, 119, 238, 57 for the first four items), so item 3
            // can end before item 2.
            std::this_thread::sleep_for(std::chrono::microseconds((i * 7919) % 300));
            return i * i;
        },
        [&](std::size_t i, std::size_t& square) {
            EXPECT_EQ(square, i * i);
            order.push_back(i);
            deliveredSoFar = i + 1;
            return true;
        },
        options);
    EXPECT_EQ(delivered, kCount);
    ASSERT_EQ(order.size(), kCount);
    for (std::size_t i = 0; i < kCount; ++i)
        ASSERT_EQ(order[i], i);
    EXPECT_LT(furthestAhead.load(), orderedWorkWindow(options));
}

// Covers a window smaller than the thread count (5 for 8), a window of 0, whose effective size
// comes from orderedWorkWindow, and a chunk of 50 larger than its window of 6.
INSTANTIATE_TEST_SUITE_P(OrderedWork, OrderedWorkChunks,
                         testing::Values(OrderedWorkOptions{8, 5, 1}, OrderedWorkOptions{8, 12, 3},
                                         OrderedWorkOptions{3, 0, 16}, OrderedWorkOptions{4, 6, 50}),
                         [](const testing::TestParamInfo<OrderedWorkOptions>& info) {
                             return "threads" + std::to_string(info.param.threads) + "_window" +
                                    std::to_string(info.param.window) + "_chunk" +
                                    std::to_string(info.param.chunk);
                         });

TEST(OrderedWork, StopsWhenDeliveryDeclines)
{
    std::atomic<std::size_t> started = 0;
    const std::size_t delivered = runInOrder(
        10000, [&](std::size_t) { ++started; }, [](std::size_t i) { return i < 9; }, {4, 8});
    // The declined item counts as delivered: i = 9 returns false and is the tenth. Work within the
    // window of 8 may already have started by then.
    EXPECT_EQ(delivered, 10u);
    EXPECT_LE(started.load(), 10u + 8u);
}

TEST(OrderedWork, RethrowsWhatWorkThrows)
{
    std::vector<std::size_t> delivered;
    EXPECT_THROW(runInOrder(
                     100,
                     [](std::size_t i) {
                         if (i == 30)
                             throw std::runtime_error("form 30");
                     },
                     [&](std::size_t i) {
                         delivered.push_back(i);
                         return true;
                     }),
                 std::runtime_error);
    // Items 0 to 29 come before the failing one; fewer may have been delivered when the exception
    // arrives.
    EXPECT_LE(delivered.size(), 30u);
}

TEST(OrderedWork, NothingToDo)
{
    EXPECT_EQ(runInOrder(
                  0, [](std::size_t) {}, [](std::size_t) { return true; }),
              0u);
}
