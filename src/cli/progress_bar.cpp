/*
 * Keeps one line of stderr as a progress bar that is overwritten in place. Printed lines go above
 * it by clearing the bar, writing the line and drawing the bar again.
 */
#include "cli/progress_bar.h"

#include "cli/terminal.h"

#include <cstdio>
#include <cstdlib>

namespace velmora::cli {

namespace {

constexpr std::size_t kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// A terminal that moves back to the start of the line and clears it.
bool terminalTakesBar()
{
    const char* term = std::getenv("TERM");
    return stderrIsTerminal() && !(term && std::string_view(term) == "dumb");
}

} // namespace

ProgressBar::ProgressBar(std::string_view label, std::size_t total)
    : ProgressBar(label, total, terminalTakesBar(), Clock::now)
{
}

ProgressBar::ProgressBar(std::string_view label, std::size_t total, bool shown,
                         std::function<Clock::time_point()> now)
    : label_(label), total_(total), shown_(total > 1 && shown), now_(std::move(now))
{
    draw();
}

ProgressBar::~ProgressBar()
{
    clear();
}

void ProgressBar::advance()
{
    ++done_;
    // The last item is drawn whatever the clock says, or the bar could stop short of its total.
    if (done_ == total_ || now_() - drawn_ >= kRedrawInterval)
        draw();
}

void ProgressBar::out(std::string_view line)
{
    clear();
    printOut(line);
    // Flushed before the bar returns, or buffered text could land behind it on a shared terminal.
    std::fflush(stdout);
    draw();
}

void ProgressBar::err(std::string_view line)
{
    clear();
    printErr(line);
    draw();
}

void ProgressBar::draw()
{
    if (!shown_)
        return;
    drawn_ = now_();
    // Multiplied before dividing to keep the fraction: 7 of 20 gives 7 * 30 / 20 = 10 marks and 20
    // dots.
    const std::size_t filled = total_ ? done_ * kBarWidth / total_ : kBarWidth;
    printErr("\r" + label_ + " [" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] " +
             std::to_string(done_) + "/" + std::to_string(total_));
}

void ProgressBar::clear()
{
    if (shown_)
        printErr("\r\x1b[K");
}

} // namespace velmora::cli
