#include "cli/progress_bar.h"

#include "cli/terminal.h"

#include <cstdio>

namespace velmora::cli {

namespace {

constexpr std::size_t kBarWidth = 30;

} // namespace

ProgressBar::ProgressBar(std::string_view label, std::size_t total)
    : label_(label), total_(total), shown_(total > 1 && stderrIsTerminal())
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
    draw();
}

void ProgressBar::out(std::string_view line)
{
    clear();
    printOut(line);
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
