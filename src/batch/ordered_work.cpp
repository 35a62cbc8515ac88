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
    return options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

std::size_t OrderedWorkWindow(const OrderedWorkOptions& options)
{
    return options.window ? options.window : 4 * std::size_t(threadCount(options));
}

std::size_t RunInOrder(std::size_t count, const std::function<void(std::size_t)>& work,
                       const std::function<bool(std::size_t)>& deliver, OrderedWorkOptions options)
{
    const std::size_t window = OrderedWorkWindow(options);
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<char> done(count, 0);
    std::size_t nextToStart = 0;
    std::size_t delivered = 0;
    bool stopped = false;
    std::exception_ptr failure;

    auto worker = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock,
                         [&] { return stopped || nextToStart >= count || nextToStart < delivered + window; });
            if (stopped || nextToStart >= count)
                return;
            const std::size_t i = nextToStart++;
            lock.unlock();
            try {
                work(i);
            } catch (...) {
                lock.lock();
                if (!failure)
                    failure = std::current_exception();
                stopped = true;
                changed.notify_all();
                return;
            }
            lock.lock();
            done[i] = 1;
            changed.notify_all();
        }
    };

    const unsigned threads =
        unsigned(std::min<std::size_t>(threadCount(options), std::max<std::size_t>(count, 1)));
    {
        std::vector<std::jthread> pool;
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back(worker);

        std::unique_lock lock(mutex);
        while (delivered < count) {
            changed.wait(lock, [&] { return stopped || done[delivered]; });
            if (stopped)
                break;
            lock.unlock();
            bool goOn = false;
            try {
                goOn = deliver(delivered);
            } catch (...) {
                lock.lock();
                failure = std::current_exception();
                stopped = true;
                break;
            }
            lock.lock();
            ++delivered;
            if (!goOn)
                stopped = true;
            changed.notify_all();
            if (stopped)
                break;
        }
        stopped = true;
        changed.notify_all();
        lock.unlock();
    } // the pool joins here
    if (failure)
        std::rethrow_exception(failure);
    return delivered;
}

} // namespace velmora
