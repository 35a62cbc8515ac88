/*
 * Feeds a schedule with invented moments instead of waiting for real ones, and checks when it says
 * a write is due. That is two seconds after the last change, but no later than thirty seconds
 * after the first change since the start or since the last clear. The changes are passed in order
 * of time, and the due time is asked for after the last of them.
 */
#include "recovery/autosave_schedule.h"

#include <gtest/gtest.h>

#include <vector>

using velmora::AutosaveSchedule;
using namespace std::chrono_literals;

namespace {

struct ScheduleCase {
    const char* name;
    std::vector<std::chrono::milliseconds> changes; ///< since the start
    std::optional<std::chrono::milliseconds> due;   ///< since the start
};

void PrintTo(const ScheduleCase& row, std::ostream* out)
{
    *out << row.name;
}

class Schedule : public testing::TestWithParam<ScheduleCase> {};

TEST_P(Schedule, WritesAfterAPauseAndAtLongestAfterTheFirstChange)
{
    // The clock's zero point serves as the start. Only distances from it are compared, so no real
    // time enters the test.
    const AutosaveSchedule::Clock::time_point start{};
    AutosaveSchedule schedule;
    for (const auto change : GetParam().changes)
        schedule.changed(start + change);
    const auto due = schedule.due();
    // Ends the test when one side has a due time and the other has none, so both may be
    // dereferenced below.
    ASSERT_EQ(due.has_value(), GetParam().due.has_value());
    if (due) {
        EXPECT_EQ(*due - start, *GetParam().due);
    }
}

// The end itself is included: up to 20 s gives 21 changes, the first at 0.
std::vector<std::chrono::milliseconds> everySecondUntil(std::chrono::milliseconds end)
{
    std::vector<std::chrono::milliseconds> changes;
    for (auto at = 0ms; at <= end; at += 1s)
        changes.push_back(at);
    return changes;
}

// A change at 5 s is due at 5 + 2 = 7 s. Typing until 29 s would be due at 31 s by the pause, so
// the limit of 0 + 30 = 30 s wins; typing until 20 s stays below it with 22 s.
INSTANTIATE_TEST_SUITE_P(
    Changes, Schedule,
    testing::Values(ScheduleCase{"NoChange", {}, std::nullopt}, ScheduleCase{"OneChange", {5s}, 7s},
                    ScheduleCase{"APauseAfterAFewChanges", {0s, 500ms, 1200ms}, 3200ms},
                    ScheduleCase{"TypingOnAndOn", everySecondUntil(60s), 30s},
                    ScheduleCase{"TypingStopsJustBeforeTheLongest", everySecondUntil(29s), 30s},
                    ScheduleCase{"TypingStopsLongBeforeIt", everySecondUntil(20s), 22s}),
    [](const testing::TestParamInfo<ScheduleCase>& info) { return info.param.name; });

// After the clear the first change comes at 31 s and the last at 70 s. The pause alone would give
// 72 s, the limit 31 + 30 = 61 s, so a first change remembered from before the clear would show as
// 30 s.
TEST(Schedule, AfterAWriteTheLongestWaitCountsFromTheNextChange)
{
    const AutosaveSchedule::Clock::time_point start{};
    AutosaveSchedule schedule;
    for (auto at = 0s; at <= 30s; at += 1s)
        schedule.changed(start + at);
    schedule.clear(); // written at 30 s
    EXPECT_FALSE(schedule.due());
    for (auto at = 31s; at <= 70s; at += 1s)
        schedule.changed(start + at);
    EXPECT_EQ(*schedule.due() - start, 61s);
}

} // namespace
