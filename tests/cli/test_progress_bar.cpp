// The progress bar redraws at most ten times a second by its clock, and
// always shows the last form done.

#include "cli/progress_bar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using velmora::cli::ProgressBar;

// Takes a bar through a set number of forms on a clock that the test itself moves, then counts the
// bars written to standard error. Each row sets the pace and whether the bar is shown. The clock
// steps before each advance, and the bar is destroyed before the captured text is read, so output
// from its destructor counts too.
struct RedrawCase {
    const char* name;
    int forms;
    int millisecondsPerForm;
    bool shown;
    int redraws; ///< bars drawn, the first one included
};

class ProgressBarTest : public testing::TestWithParam<RedrawCase> {};

int countBars(const std::string& err)
{
    int bars = 0;
    for (std::size_t at = err.find("\rforms ["); at != std::string::npos; at = err.find("\rforms [", at + 1))
        ++bars;
    return bars;
}

TEST_P(ProgressBarTest, RedrawsAtMostTenTimesASecond)
{
    const RedrawCase& run = GetParam();
    ProgressBar::Clock::time_point now;
    testing::internal::CaptureStderr();
    {
        ProgressBar bar("forms", run.forms, run.shown, [&now] { return now; });
        for (int i = 0; i < run.forms; ++i) {
            now += std::chrono::milliseconds(run.millisecondsPerForm);
            bar.advance();
        }
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(countBars(err), run.redraws) << err;
    if (run.shown) {
        EXPECT_NE(err.find(std::to_string(run.forms) + "/" + std::to_string(run.forms)), std::string::npos);
    }
}

// With a still clock just the first and last bars appear. 2000 forms at 10 ms last 20 s, and one
// redraw per 100 ms gives 200 after the first bar.
INSTANTIATE_TEST_SUITE_P(Forms, ProgressBarTest,
                         testing::Values(RedrawCase{"FastFormsAtStartAndEnd", 2000, 0, true, 2},
                                         RedrawCase{"TwoThousandFormsInTwentySeconds", 2000, 10, true,
                                                    1 + 200},
                                         RedrawCase{"SlowFormsEach", 20, 500, true, 1 + 20},
                                         RedrawCase{"NotShown", 2000, 10, false, 0}),
                         [](const testing::TestParamInfo<RedrawCase>& info) { return info.param.name; });

} // namespace
