#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace velmora::cli {

/// A progress bar on stderr for work on many forms, drawn only when stderr
/// is a terminal that can take it back (never into a file or a pipe that a
/// script reads, nor on TERM=dumb), and redrawn at most ten times a second
/// however fast the forms go. Call it from one thread.
class ProgressBar {
public:
    using Clock = std::chrono::steady_clock;

    ProgressBar(std::string_view label, std::size_t total);
    /// The bar drawn or not as `shown` says, redrawn by the clock `now`.
    ProgressBar(std::string_view label, std::size_t total, bool shown,
                std::function<Clock::time_point()> now);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    /// One more item done.
    void advance();
    /// Prints a line (UTF-8, its newline included) on stdout or stderr
    /// above the bar.
    void out(std::string_view line);
    void err(std::string_view line);

private:
    void draw();
    void clear();

    std::string label_;
    std::size_t total_;
    std::size_t done_ = 0;
    bool shown_;
    std::function<Clock::time_point()> now_;
    Clock::time_point drawn_;
};

} // namespace velmora::cli
