#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

// A game recorded on the sample city and kept with the sources: three
// computer families play, the city's businesses and their staff are in
// play, the units carry their real weapons and at step 30 a street war
// starts whose shots send the passers-by fleeing to the nearest buildings.
// Replayed today, every step has the six synchronisation values and the
// world digest it had when the game was recorded: work that only makes the
// step cheaper (the searches of the scared, the steering, the panels) must
// leave every draw and every decision where it was.
// A change of the game's rules changes the game: with
// TARNWICK_RECORD_REPLAY_FIXTURE=1 the test plays it anew and writes the
// recording and its steps into the source tree instead of comparing.
namespace
{
const int kSteps = 600;
const char* const kOptions = " map=city.ini computers=3 ai people armed war";

std::string FixtureFolder()
{
    return std::string(TARNWICK_SOURCE_DIR) + "/tests/game/core/recordings/";
}

// The city's start as the game was recorded with it: the standard set-up
// with the purse it had then, no supplies, every family at the marker of its
// own colour, and the chief of police's evening round. The shipped start has
// since changed (a bigger purse, bullets and medkits, the families spread
// over the markers, no taxes in a skirmish), which is the game's content, not
// its step; the recording keeps its own.
void UseRecordedStart()
{
    std::string ini = TestSupport::ReadFile("city.ini");
    const std::string key = "\nSetup=data/lua/mapsetup/stdsetup.lua\n";
    const size_t at = ini.find(key);
    ASSERT_NE(at, std::string::npos) << "the city names the standard set-up";
    ini.replace(at, key.size(), "\nSetup=recordedsetup.lua\n");
    const std::string honest = "\nCopExtortion=0\n";
    const size_t chief = ini.find(honest);
    if (chief != std::string::npos)
        ini.replace(chief, honest.size(), "\nCopExtortion=1\n");
    TestSupport::WriteFile("city.ini", ini);
    TestSupport::WriteFile("recordedsetup.lua", "setup_startmoney = 2000\nsetup_startbullets = 0\n"
                                                "setup_startmedkits = 0\nsetup_spread = false\n"
                                                "vx.include(\"data/lua/mapsetup/stdsetup.lua\")\n");
}

std::string StepLines(const std::string& output)
{
    std::string lines;
    for (const std::string& line : SessionTest::PeerLines(output, "STEP"))
        lines += "STEP " + line + "\n";
    return lines;
}
} // namespace

TEST(RecordedGameReplayProcessTest, AGameRecordedEarlierReplaysToTheSameValuesAndDigestsEveryStep)
{
    TestSupport::TempFolder folder("recordedgame");
    SessionTest::PrepareCityFolder();
    ASSERT_NO_FATAL_FAILURE(UseRecordedStart());
    const char* record = std::getenv("TARNWICK_RECORD_REPLAY_FIXTURE");
    if (record != nullptr && std::string(record) == "1")
    {
        const SessionTest::PeerRun host =
            SessionTest::RunPeers({"host " + std::to_string(kSteps) + " 0" + kOptions + " record=streetwar.rec"});
        ASSERT_EQ(host.status[0], 0) << host.output[0];
        for (const char* name : {"streetwar.rec", "streetwar.rec.lobby"})
            TestSupport::WriteFile(FixtureFolder() + name, TestSupport::ReadFile(name));
        TestSupport::WriteFile(FixtureFolder() + "streetwar.steps", StepLines(host.output[0]));
        GTEST_SKIP() << "recorded anew into " << FixtureFolder();
    }
    for (const char* name : {"streetwar.rec", "streetwar.rec.lobby"})
        TestSupport::WriteFile(name, TestSupport::ReadFile(FixtureFolder() + name));
    const std::string expected = TestSupport::ReadFile(FixtureFolder() + "streetwar.steps");
    ASSERT_FALSE(expected.empty());

    const SessionTest::PeerRun replay =
        SessionTest::RunPeers({"replay " + std::to_string(kSteps) + " streetwar.rec" + kOptions});
    ASSERT_EQ(replay.status[0], 0) << replay.output[0];
    const std::string seen = StepLines(replay.output[0]);
    // The first step that parts is the one worth reading.
    size_t line = 0;
    size_t at = 0;
    while (at < expected.size() && at < seen.size())
    {
        const size_t endExpected = expected.find('\n', at);
        const size_t endSeen = seen.find('\n', at);
        const std::string a = expected.substr(at, endExpected - at);
        const std::string b = seen.substr(at, endSeen - at);
        ASSERT_EQ(a, b) << "the replay parts from the recorded game at its step line " << line;
        if (endExpected == std::string::npos)
            break;
        at = endExpected + 1;
        ++line;
    }
    EXPECT_EQ(seen.size(), expected.size()) << "the replay played " << SessionTest::PeerLines(seen, "STEP").size()
                                            << " steps";
    EXPECT_EQ(line, static_cast<size_t>(kSteps));
}
