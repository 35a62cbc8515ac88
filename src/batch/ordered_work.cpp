/*
 * Spreads items over a pool of threads and delivers their results in index order on the caller's
 * thread. Under one mutex, workers claim ranges at nextToStart and mark them in done, while the
 * caller moves delivered over the finished items, which makes room for further claims. Both
 * callbacks run with the mutex released. Either side can end the run through stop, which wakes the
 * other.
 */
#include "batch/ordered_work.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace velmora {

namespace {

unsigned threadCount(const OrderedWorkOptions& options)
{
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1.
    return options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

// With 8 threads and chunks of 32 the default is 4 * 8 * 32 = 1024 items. A chunk of 0 counts as
// 1, so the window is never 0.
std::size_t orderedWorkWindow(const OrderedWorkOptions& options)
{
    return options.window ? options.window
                          : 4 * std::size_t(threadCount(options)) * std::max<std::size_t>(options.chunk, 1);
}

std::size_t runInOrder(std::size_t count, const std::function<void(std::size_t)>& work,
                       const std::function<bool(std::size_t)>& deliver, OrderedWorkOptions options)
{
    const std::size_t window = orderedWorkWindow(options);
    // A chunk of 0 becomes 1, and one larger than the window is cut to it.
    const std::size_t chunk = std::clamp<std::size_t>(options.chunk, 1, window);
    std::mutex mutex;
    std::condition_variable roomToStart; // workers wait for room in the window
    std::condition_variable nextIsDone;  // the caller waits for the result it delivers next
    std::vector<char> done(count, 0);
    std::size_t nextToStart = 0;
    // Written by the calling thread alone, which may therefore read it without the mutex; the
    // workers read it under the mutex.
    std::size_t delivered = 0;
    bool stopped = false;
    std::exception_ptr failure;

    // Call with the mutex held. The first error wins; a null one ends the run without a failure.
    const auto stop = [&](const std::exception_ptr& error) {
        if (error && !failure)
            failure = error;
        stopped = true;
        roomToStart.notify_all();
        nextIsDone.notify_one();
    };

    auto worker = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            roomToStart.wait(
                lock, [&] { return stopped || nextToStart >= count || nextToStart < delivered + window; });
            if (stopped || nextToStart >= count)
                return;
            const std::size_t first = nextToStart;
            // With first 6, chunk 4, delivered 0 and window 8 the range is cut to items 6 and 7.
            const std::size_t end = std::min({first + chunk, count, delivered + window});
            // Claimed before the mutex is released, so that no other worker takes the same items.
            nextToStart = end;
            lock.unlock();
            try {
                for (std::size_t i = first; i < end; ++i)
                    work(i);
            } catch (...) {
                lock.lock();
                // The range is not marked done, so even its items that succeeded are not
                // delivered.
                stop(std::current_exception());
                return;
            }
            lock.lock();
            std::fill(done.begin() + std::ptrdiff_t(first), done.begin() + std::ptrdiff_t(end), char(1));
            // The caller waits for one item only; ranges beyond it need not wake it.
            if (first <= delivered && delivered < end)
                nextIsDone.notify_one();
        }
    };

    const unsigned threads =
        unsigned(std::min<std::size_t>(threadCount(options), std::max<std::size_t>(count, 1)));
    {
        // Declared before the lock, since locals are destroyed in reverse order: joining with the
        // mutex held would wait forever for workers that need it.
        std::vector<std::jthread> pool;
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back(worker);

        std::unique_lock lock(mutex);
        while (!stopped && delivered < count) {
            nextIsDone.wait(lock, [&] { return stopped || done[delivered]; });
            if (stopped)
                break;
            // Every result done in a row is delivered in one go: taking the
            // lock for each would make the workers wait for it.
            std::size_t ready = delivered;
            while (ready < count && done[ready])
                ++ready;
            lock.unlock();
            std::size_t handed = delivered;
            bool goOn = true;
            std::exception_ptr error;
            try {
                while (goOn && handed < ready)
                    goOn = deliver(handed++);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            if (error) {
                // handed already counts the item whose delivery threw; it is taken back.
                delivered = handed - 1;
                stop(error);
                break;
            }
            delivered = handed;
            if (!goOn)
                stop(nullptr);
            else
                roomToStart.notify_all();
        }
        // Wakes the workers that still wait for room, so that the joins can end.
        stop(nullptr);
    } // the pool joins here, the lock released before
    if (failure)
        std::rethrow_exception(failure);
    return delivered;
}

} // namespace velmora
