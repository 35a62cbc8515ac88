#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace velmora {

/// Runs `function(i)` for every i of [0, count) on threads of `pool`, as
/// QtCore's futures give it: result i at index i as it comes (none when
/// `function` returns void), the progress value the items done of the
/// range [0, count), and a cancel that leaves the items not begun. The
/// future finishes once every item begun has ended. A few tasks take the
/// items in turn, so thousands of items cost no task each.
template <typename Function> auto mapOnPool(QThreadPool& pool, qsizetype count, Function function)
{
    using Result = std::invoke_result_t<Function&, qsizetype>;
    struct Shared {
        QPromise<Result> promise;
        Function function;
        qsizetype count;
        std::atomic<qsizetype> next{0};
        std::atomic<qsizetype> left;

        Shared(Function&& work, qsizetype items) : function(std::move(work)), count(items), left(items) {}

        void run()
        {
            for (qsizetype i = next++; i < count; i = next++) {
                if (!promise.isCanceled()) {
                    try {
                        if constexpr (std::is_void_v<Result>)
                            function(i);
                        else
                            promise.addResult(function(i), int(i));
                    } catch (...) {
                        promise.setException(std::current_exception());
                    }
                }
                const qsizetype remaining = --left;
                promise.setProgressValue(int(count - remaining));
                if (remaining == 0)
                    promise.finish();
            }
        }
    };
    auto shared = std::make_shared<Shared>(std::move(function), count);
    QFuture<Result> future = shared->promise.future();
    shared->promise.setProgressRange(0, int(count));
    shared->promise.start();
    if (count == 0)
        shared->promise.finish();
    const qsizetype tasks = std::min<qsizetype>(count, std::max(1, pool.maxThreadCount()));
    for (qsizetype task = 0; task < tasks; ++task)
        pool.start([shared] { shared->run(); });
    return future;
}

/// Runs `function()` on a thread of `pool`; its result comes in the future.
template <typename Function> auto runOnPool(QThreadPool& pool, Function function)
{
    return mapOnPool(pool, 1, [function = std::move(function)](qsizetype) mutable { return function(); });
}

} // namespace velmora
