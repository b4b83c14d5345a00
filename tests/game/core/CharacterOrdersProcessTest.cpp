#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

using SessionTest::PeerLines;
using SessionTest::PeerRun;
using SessionTest::RunPeers;
using SessionTest::Words;

namespace
{
// The shipped speech events in the peers' folder.
void CopySpeechEvents()
{
    namespace fs = std::filesystem;
    fs::create_directories("data/text");
    fs::copy(fs::path(TARNWICK_SOURCE_DIR) / "data/text/speech", "data/text/speech", fs::copy_options::recursive);
}

// The events of the lines spoken, and how many lines.
std::set<std::string> EventsOf(const std::vector<std::string>& lines)
{
    std::set<std::string> events;
    for (const std::string& line : lines)
    {
        const std::vector<std::string> words = Words(line);
        if (words.size() >= 3)
            events.insert(words[2]);
    }
    return events;
}

} // namespace

// Two machines, each a process of its own on 127.0.0.1, order their capos
// about through the lockstep: moves, facings, stops and talks, refused ones
// among them, and the lines that the moves and talks make the capos say. The
// host compares every step's synchronisation values (a difference is
// announced as out of sync); both machines hold the same world digest after
// every step and chose the same lines; the host's recording, replayed
// headless, gives the same steps, digests and lines again.
TEST(CharacterOrdersProcessTest, OrdersAndSpeechKeepTwoMachinesAndTheReplayInStep)
{
    const int kSteps = 300;
    TestSupport::TempFolder folder("orderpeers");
    CopySpeechEvents();
    PeerRun session = RunPeers({"host 300 1 orders record=orders.rec", "join 300 Alice orders"});
    PeerRun replay = RunPeers({"replay 300 orders.rec"});
    SessionTest::ExpectMachinesAndReplayAlike(session, replay, kSteps);
    const std::string& host = session.output[0];

    // The same lines on every machine, and lines worth comparing: the move's
    // and several talks' events, for both capos.
    const std::vector<std::string> lines = PeerLines(host, "LINE");
    EXPECT_EQ(PeerLines(session.output[1], "LINE"), lines);
    EXPECT_EQ(PeerLines(replay.output[0], "LINE"), lines);
    EXPECT_GE(lines.size(), 6u) << host;
    EXPECT_GE(EventsOf(lines).size(), 3u) << host;
    std::set<std::string> speakers;
    for (const std::string& line : lines)
        speakers.insert(Words(line)[1]);
    EXPECT_EQ(speakers.size(), 2u) << host;

    // The orders changed the capos alike everywhere: turned and told to move.
    const std::vector<std::string> capos = PeerLines(host, "CAPOS");
    ASSERT_EQ(capos.size(), 1u) << host;
    EXPECT_EQ(PeerLines(session.output[1], "CAPOS"), capos);
    EXPECT_EQ(PeerLines(replay.output[0], "CAPOS"), capos);
    const std::vector<std::string> words = Words(capos[0]);
    ASSERT_EQ(words.size(), 4u);
    EXPECT_NE(words[0], "1.5708/3") << "the host's capo was never turned nor moved";
    EXPECT_NE(words[1], "1.5708/3") << "the client's capo was never turned nor moved";
}

// The sample city played twice by one host, the second time drawn every loop:
// the frames start the lines' sounds and words, which must leave every step as
// the undrawn game had it, and the second game starts with the speech pools
// empty whatever the first left, so it chooses the same lines at the same steps.
TEST(CharacterOrdersProcessTest, ACityPlayedTwiceDrawnOrNotChoosesTheSameLines)
{
    TestSupport::TempFolder folder("ordercity");
    SessionTest::PrepareCityFolder();
    PeerRun run = RunPeers({"host 300 0 map=city.ini twice drawn orders"});
    const std::string& output = run.output[0];
    ASSERT_EQ(run.status[0], 0) << output;
    const size_t second = output.find("\nGAME 2\n");
    ASSERT_NE(second, std::string::npos) << output;
    const std::string first = output.substr(0, second);
    const std::string again = output.substr(second);
    for (const char* word : {"STEP", "DIGEST", "LINE", "CAPOS"})
    {
        SCOPED_TRACE(word);
        const std::vector<std::string> once = PeerLines(first, word);
        const std::vector<std::string> twice = PeerLines(again, word);
        EXPECT_FALSE(once.empty()) << output;
        ASSERT_EQ(twice.size(), once.size()) << output;
        for (size_t i = 0; i < once.size(); ++i)
            ASSERT_EQ(twice[i], once[i]) << "the drawn game parts at line " << i;
    }
    EXPECT_GE(PeerLines(first, "LINE").size(), 3u) << output;
    const std::vector<std::string> drawn = PeerLines(again, "DRAWN");
    ASSERT_EQ(drawn.size(), 1u) << output;
    EXPECT_GE(std::atoi(drawn[0].c_str()), 30) << "the drawn game drew frames";
}
