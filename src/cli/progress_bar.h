#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::cli {

/// A progress bar on stderr for work on many forms, drawn only when stderr
/// is a terminal (never into a file or a pipe that a script reads). Call
/// it from one thread.
class ProgressBar {
public:
    ProgressBar(std::string_view label, std::size_t total);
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
};

} // namespace velmora::cli
