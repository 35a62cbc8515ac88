#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace velmora {

/// Limits of a runInOrder run.
struct OrderedWorkOptions {
    /// Worker threads; 0: one per core.
    unsigned threads = 0;
    /// How many results may be finished ahead of the one delivered next;
    /// 0: four chunks per thread. Bounds the memory a long run holds.
    std::size_t window = 0;
    /// How many consecutive items a worker takes at a time. Work of a few
    /// microseconds an item (reading a form's record) takes many, so that
    /// the threads do not spend their time handing items over.
    std::size_t chunk = 1;
};

/// Runs `work(i)` for every i below `count` on worker threads, in chunks of
/// `options.chunk` consecutive items, and calls
/// `deliver(i)` on the calling thread strictly in the order of i, each as
/// soon as work(i) and every delivery before it are done. work(i) is only
/// started while fewer than `window` results wait for delivery, so a caller
/// may keep each result in slot i % window of a ring (see forEachInOrder).
/// `deliver` returns false to stop: no further work starts, work already
/// running finishes and is not delivered. An exception thrown by work or
/// deliver stops the run and is rethrown here once every thread has ended.
/// Returns the number of results delivered.
std::size_t runInOrder(std::size_t count, const std::function<void(std::size_t)>& work,
                       const std::function<bool(std::size_t)>& deliver, OrderedWorkOptions options = {});

/// The window runInOrder uses for `options`.
std::size_t orderedWorkWindow(const OrderedWorkOptions& options);

/// runInOrder with the results handed over: `work(i)` makes the result for
/// item i on a worker thread, `deliver(i, result)` receives it on the calling
/// thread in the order of i and returns false to stop.
template <class Result>
std::size_t forEachInOrder(std::size_t count, const std::function<Result(std::size_t)>& work,
                           const std::function<bool(std::size_t, Result&)>& deliver,
                           OrderedWorkOptions options = {})
{
    const std::size_t window = orderedWorkWindow(options);
    options.window = window;
    std::vector<std::optional<Result>> ring(window);
    return runInOrder(
        count, [&](std::size_t i) { ring[i % window].emplace(work(i)); },
        [&](std::size_t i) {
            std::optional<Result>& slot = ring[i % window];
            const bool goOn = deliver(i, *slot);
            slot.reset();
            return goOn;
        },
        options);
}

} // namespace velmora
