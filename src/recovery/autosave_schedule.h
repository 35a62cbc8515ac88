#pragma once

#include <algorithm>
#include <chrono>
#include <optional>

namespace velmora {

/// When a form's unsaved changes go to its recovery entry: a short pause
/// after the last change, and however the typing goes on, no later than
/// kLongestWait after the first change not yet written.
class AutosaveSchedule {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kPause{2'000};
    static constexpr std::chrono::milliseconds kLongestWait{30'000};

    void changed(Clock::time_point now)
    {
        if (pending_)
            pending_->last = now;
        else
            pending_ = Pending{now, now};
    }

    /// When the next write is due; nothing while there is nothing to write.
    std::optional<Clock::time_point> due() const
    {
        if (!pending_)
            return std::nullopt;
        return std::min(pending_->last + kPause, pending_->first + kLongestWait);
    }

    /// The changes made so far are written, or need no writing any more.
    void clear() { pending_.reset(); }

private:
    struct Pending {
        Clock::time_point first; // the first change not written
        Clock::time_point last;
    };
    std::optional<Pending> pending_;
};

} // namespace velmora
