#include "app/main/painting_threads.h"

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace velmora {
namespace {

// Long enough for every thread to start on a loaded machine; a bound, so
// that a pool made smaller meanwhile cannot hold the tasks for ever.
constexpr int kWaitForOthersMs = 500;

} // namespace

void startPaintingThreadsAhead()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int count = pool->maxThreadCount();
    if (count < 2)
        return;
    // Each task keeps its thread until all have started, so that the pool
    // makes a thread for each.
    auto arrived = std::make_shared<std::atomic<int>>(0);
    auto allArrived = std::make_shared<QSemaphore>();
    const auto holdUntilAllArrive = [arrived, allArrived, count] {
        if (arrived->fetch_add(1) + 1 == count)
            allArrived->release(count);
        allArrived->tryAcquire(1, kWaitForOthersMs);
    };
    pool->start([pool, count, holdUntilAllArrive] {
        for (int i = 1; i < count; ++i)
            pool->start(holdUntilAllArrive);
        holdUntilAllArrive();
    });
}

} // namespace velmora
