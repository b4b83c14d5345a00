/*
 * Tests the engine timer and its profiler, mostly on a hand-moved clock so that durations are
 * exact. A section is opened by StartProfiler and closed by StopProfiler under the same name, and
 * the closed spans become samples. ReportProfilers prints one mean per name to the console and
 * empties the samples. The timer reads and stores its profiler switch in the settings of the
 * current folder, so the tests work in temporary folders.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Console.h"
#include "engine/core/Timer.h"
#include "tests/support/TempFolder.h"

namespace
{
double gFakeNow = 0.0;
double FakeClock() { return gFakeNow; }

// A timer on a clock the test moves by hand, with a console that catches the
// report lines, in a folder of its own (the timer reads config/system.ini).
class TimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gFakeNow = 100.0;
        // Must come before Initialize, which takes its zero point from the clock. Starting at 100
        // shows that GetTime is relative and not the raw clock value.
        VX::Timer::SetClockSource(FakeClock);
        VX::Timer::Initialize();
        VX::gTimer->EnableProfiler(true);
    }
    void TearDown() override
    {
        VX::Timer::Deinitialize();
        // Puts the real clock back, which the test of real time depends on when it runs after this
        // fixture.
        VX::Timer::SetClockSource(nullptr);
    }

    void RunSection(const char* name, double seconds)
    {
        VX::gTimer->StartProfiler(name);
        gFakeNow += seconds;
        VX::gTimer->StopProfiler(name);
    }

    std::vector<std::string> Report()
    {
        size_t before = mConsole.mLines.size();
        VX::gTimer->ReportProfilers();
        std::vector<std::string> lines;
        for (size_t i = before; i < mConsole.mLines.size(); ++i)
            lines.push_back(mConsole.mLines[i].mText);
        return lines;
    }

    TestSupport::TempFolder mFolder{"timer"};
    // Having a console object is enough for the report lines to arrive in it; the fixture makes no
    // other connection.
    VX::Console mConsole;
};

std::string Line(const char* name, double mean)
{
    char text[256];
    // Six decimals hide the tiny rounding errors that build up as seconds are added to the fake
    // clock.
    std::snprintf(text, sizeof text, "%-48s: %f seconds", name, mean);
    return text;
}
} // namespace

TEST_F(TimerTest, TimeStartsAtZeroAndFollowsTheClock)
{
    EXPECT_DOUBLE_EQ(VX::gTimer->GetTime(), 0.0);
    gFakeNow += 2.5;
    EXPECT_DOUBLE_EQ(VX::gTimer->GetTime(), 2.5);
}

TEST(TimerRealClock, GrowsInSeconds)
{
    TestSupport::TempFolder folder("timer_real");
    // The clock starts at the start: right after it, it shows no more than the
    // wall time that passed around the two calls, however slow the machine.
    auto before = std::chrono::steady_clock::now();
    VX::Timer::Initialize();
    double start = VX::gTimer->GetTime();
    double around = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    EXPECT_GE(start, 0.0);
    EXPECT_LE(start, around + 1e-6);
    double later = start;
    // A coarse clock can return the same value many times, so the loop waits for its next step but
    // gives up after a million tries.
    for (int i = 0; i < 1000000 && later == start; ++i)
        later = VX::gTimer->GetTime();
    EXPECT_GT(later, start);
    VX::Timer::Deinitialize();
    EXPECT_EQ(VX::gTimer, nullptr);
}

TEST_F(TimerTest, HundredAndOneSamplesCollapseIntoTheirMean)
{
    // Durations 1..101 ms: after the 101st close one sample, their mean (51 ms).
    for (int i = 1; i <= 101; ++i)
        RunSection("A", i * 0.001);
    // The 102nd close leaves two samples: the old mean and 153 ms.
    RunSection("A", 0.153);
    std::vector<std::string> lines = Report();
    ASSERT_EQ(lines.size(), 1u);
    // The result is 0.102. Had the 102 samples been kept apart, the mean would be (5151 + 153) /
    // 102 = 52 ms, so the two cases cannot be confused.
    EXPECT_EQ(lines[0], Line("A", (0.051 + 0.153) / 2.0));
}

TEST_F(TimerTest, NestedSectionsOfDifferentNamesMeasureTheirOwnSpan)
{
    VX::gTimer->StartProfiler("outer");
    gFakeNow += 1.0;
    RunSection("inner", 0.25);
    gFakeNow += 1.0;
    VX::gTimer->StopProfiler("outer");
    std::vector<std::string> lines = Report();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Line("inner", 0.25));
    // The outer span includes the inner one: 1 + 0.25 + 1 = 2.25.
    EXPECT_EQ(lines[1], Line("outer", 2.25));
}

TEST_F(TimerTest, ReportListsNamesInByteOrderAndEmptiesTheSamples)
{
    // Run in the reverse of the expected order, so the report has to sort. By byte value 'g' comes
    // after 'S'; ignoring case would put it second.
    const char* names[] = {"UIDraw/gRootContainer->Draw", "UIDraw/Setup", "UIDraw/Mouse draw", "UIDraw/Console draw"};
    for (const char* name : names)
        RunSection(name, 0.5);
    std::vector<std::string> lines = Report();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], Line("UIDraw/Console draw", 0.5));
    EXPECT_EQ(lines[1], Line("UIDraw/Mouse draw", 0.5));
    EXPECT_EQ(lines[2], Line("UIDraw/Setup", 0.5));
    EXPECT_EQ(lines[3], Line("UIDraw/gRootContainer->Draw", 0.5));
    EXPECT_EQ(mConsole.mLines.back().mColour.a, 255);

    // Emptied sections print nothing until they run again.
    EXPECT_TRUE(Report().empty());
    RunSection("UIDraw/Setup", 0.125);
    EXPECT_EQ(Report(), std::vector<std::string>{Line("UIDraw/Setup", 0.125)});
}

TEST_F(TimerTest, StopWithoutStartIsIgnored)
{
    VX::gTimer->StopProfiler("never opened");
    EXPECT_TRUE(Report().empty());
}

TEST_F(TimerTest, SwitchedOffProfilerRecordsNothingAndTheChoiceIsStored)
{
    VX::gTimer->EnableProfiler(false);
    RunSection("A", 1.0);
    // Switched on again before the report, so an empty result means nothing was recorded and not
    // merely that printing was off.
    VX::gTimer->EnableProfiler(true);
    EXPECT_TRUE(Report().empty());

    VX::gTimer->EnableProfiler(false);
    // A new timer has to read the switch from the settings. Both off and on are carried over a
    // restart, since a fixed default would pass one of the two checks.
    VX::Timer::Deinitialize();
    VX::Timer::Initialize();
    EXPECT_FALSE(VX::gTimer->IsProfilerEnabled());
    VX::gTimer->EnableProfiler(true);
    VX::Timer::Deinitialize();
    VX::Timer::Initialize();
    EXPECT_TRUE(VX::gTimer->IsProfilerEnabled());
}

TEST(TimerConfig, MissingSettingsLeaveProfilingOff)
{
    TestSupport::TempFolder folder("timer_noini");
    VX::Timer::Initialize();
    // This default is why the fixture switches the profiler on itself.
    EXPECT_FALSE(VX::gTimer->IsProfilerEnabled());
    VX::Timer::Deinitialize();
}
