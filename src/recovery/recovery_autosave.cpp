#include "recovery/recovery_autosave.h"

#include "base/error.h"

#include <QCoreApplication>
#include <QPointer>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace velmora {
namespace {

constexpr int kWriterNiceness = 10;

} // namespace

RecoveryService::RecoveryService(const QString& root) : store_(root)
{
    writers_.setMaxThreadCount(1);
    writers_.setExpiryTimeout(-1); // one thread for the program's life
#ifdef __linux__
    // On a busy machine the window's thread comes first: the writer runs
    // niced, yet is never starved as an idle-priority thread would be.
    writers_.start([] { ::setpriority(PRIO_PROCESS, pid_t(::gettid()), kWriterNiceness); });
#endif
}

RecoveryService::~RecoveryService()
{
    writers_.waitForDone();
}

void RecoveryService::post(std::function<void()> work)
{
    writers_.start(std::move(work));
}

RecoveryAutosave::RecoveryAutosave(RecoveryService& service, const Form& form, QObject* parent)
    : QObject(parent), service_(service), form_(form)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &RecoveryAutosave::writeNow);
}

RecoveryAutosave::~RecoveryAutosave()
{
    removeEntry();
}

void RecoveryAutosave::formChanged(bool modified)
{
    if (!modified) {
        schedule_.clear();
        timer_.stop();
        removeEntry();
        return;
    }
    const auto now = AutosaveSchedule::Clock::now();
    schedule_.changed(now);
    lastChange_ = QDateTime::currentDateTimeUtc();
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*schedule_.due() - now);
    timer_.start(std::max(wait, std::chrono::milliseconds(0)));
}

void RecoveryAutosave::writeNow()
{
    if (!schedule_.due())
        return;
    schedule_.clear();
    timer_.stop();
    if (entry_.isEmpty())
        entry_ = service_.store().newEntry();
    // The copy is taken here, where the form lives; the writing thread
    // never touches the form itself.
    auto snapshot = std::make_shared<RecoverySnapshot>(takeRecoverySnapshot(form_, lastChange_));
    RecoveryStore* store = &service_.store();
    const QPointer<RecoveryAutosave> self(this);
    service_.post([store, entry = entry_, snapshot, self] {
        try {
            store->write(entry, *snapshot);
        } catch (const Error& error) {
            const QString message = QString::fromUtf8(error.what());
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, message] {
                    if (self)
                        emit self->writeFailed(message);
                },
                Qt::QueuedConnection);
        }
    });
}

void RecoveryAutosave::removeEntry()
{
    if (entry_.isEmpty())
        return;
    // After the writes posted before, on the writing thread as well.
    service_.post([store = &service_.store(), entry = entry_] { store->remove(entry); });
    entry_.clear();
}

} // namespace velmora
