// A client whose program quits in the middle of a game of three machines:
// the host hands its family's boss over in the step, the host and the other
// client play on to the end alike, the leaver agreed with them on every step
// it played, and the host's recording replays to the same values and digest
// on every step, the drop included; the seats the step reads change at one
// step everywhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
const int kSteps = 300;
const int kLeaveAt = 120;
} // namespace

TEST(ClientDropSessionTest, TheOthersPlayOnAlikeAndTheRecordingReplaysTheDrop)
{
    TestSupport::TempFolder folder("clientdrop_session");
    const std::string steps = std::to_string(kSteps);
    const SessionTest::PeerRun session = SessionTest::RunPeers(
        {"host " + steps + " 2 record=drop.rec delay=4", "join " + steps + " Anna",
         "join " + steps + " Bruno leaveat=" + std::to_string(kLeaveAt)});
    ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectMachinesInStep(session));
    const std::vector<std::string> left = SessionTest::PeerLines(session.output[2], "DROPPED");
    ASSERT_EQ(left.size(), 1u) << SessionTest::Tail(session.output[2]);

    // The two who stayed saw every step alike, to the end.
    SessionTest::ExpectLinesAlike(session.output[0], {session.output[1]}, "DIGEST", kSteps - 1);
    // The leaver saw the same world on each step it played.
    const std::vector<std::string> host = SessionTest::PeerLines(session.output[0], "DIGEST");
    const std::vector<std::string> leaver = SessionTest::PeerLines(session.output[2], "DIGEST");
    ASSERT_GE(leaver.size(), static_cast<size_t>(kLeaveAt - 10)) << SessionTest::Tail(session.output[2]);
    for (size_t i = 0; i < leaver.size(); ++i)
        ASSERT_EQ(leaver[i], host[i]) << "the leaver parts at its step line " << i;
    // The drop changed the world: the two who stayed played on past it in a
    // world that the leaver's last step does not end.
    EXPECT_NE(host.back(), leaver.back());

    const SessionTest::PeerRun replay = SessionTest::RunPeers({"replay " + steps + " drop.rec"});
    ASSERT_EQ(replay.status[0], 0) << SessionTest::Tail(replay.output[0]);
    SessionTest::ExpectReplayedSteps(session.output[0], replay.output[0], kSteps);

    // The seats the step reads changed at one step for all who played on,
    // and for the replay, which hears no lobby data: the leaver's seat is a
    // computer's from the hand-over on.
    SessionTest::ExpectLinesAlike(session.output[0], {session.output[1], replay.output[0]}, "SEATS", kSteps - 1);
    const std::vector<std::string> seats = SessionTest::PeerLines(session.output[0], "SEATS");
    ASSERT_FALSE(seats.empty());
    // The seats by letter: the leaver (whichever of the two joined as it)
    // is the only one whose seat turned a computer's.
    auto letters = [](const std::string& line) {
        std::string kinds;
        for (size_t at = line.find(' '); at != std::string::npos; at = line.find(',', at + 1))
            kinds += line[at + 1];
        return kinds;
    };
    EXPECT_EQ(letters(seats.front()), "hhhc") << seats.front();
    const std::string last = letters(seats.back());
    EXPECT_TRUE(last == "hchc" || last == "hhcc") << seats.back();
}
