// A client changed to harm the others, over the network carrier on
// 127.0.0.1: what it sends that only the host may send, or in another
// family's name, or a lag it does not have, is dropped by the host, which
// names it once; the game plays on alike on every machine, and the host's
// recording replays it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

namespace
{
using SessionTest::PeerLines;
using SessionTest::Tail;

const int kSteps = 260;
const int kRogueStep = 100;

size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// The step of the last digest a machine printed before the first line that
// holds what, -1 when none does.
int StepBefore(const std::string& output, const std::string& what)
{
    std::istringstream in(output);
    int step = -1;
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("DIGEST ", 0) == 0)
            step = std::atoi(line.c_str() + 7);
        else if (line.find(what) != std::string::npos)
            return step;
    }
    return -1;
}

int Value(const std::string& output, const std::string& word)
{
    const std::vector<std::string> lines = PeerLines(output, word);
    return lines.empty() ? -1000 : std::stoi(lines.back());
}
} // namespace

TEST(RogueSessionTest, WhatOnlyTheHostMaySendOrAnotherFamilysOrderIsDroppedAndNamedOnce)
{
    struct Case
    {
        const char* rogue;
        // The host's console line, said once.
        const char* refusal;
        // Also on the host's screen, as a line of its own.
        bool onScreen;
    } cases[] = {
        // The hand-over of family 0's boss would kill him on every machine.
        {"handover", "Server: A host's order from Alice_ refused", true},
        {"foreign", "Server: An order in family 0's name from Alice_ refused", false},
        // A restart would end the game of every machine.
        {"stop", "Server: A restart from Alice_ refused", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rogue);
        TestSupport::TempFolder folder(std::string("rogue_") + c.rogue);
        const std::string steps = std::to_string(kSteps);
        const SessionTest::PeerRun session = SessionTest::RunPeers(
            {"host " + steps + " 1 record=rogue.rec delay=4",
             "join " + steps + " Alice rogue=" + c.rogue + "@" + std::to_string(kRogueStep)});
        const std::string& host = session.output[0];
        const std::string& client = session.output[1];
        ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectMachinesInStep(session));
        ASSERT_EQ(PeerLines(client, "ROGUE").size(), 1u) << Tail(client);
        EXPECT_EQ(Count(host, c.refusal), 1u) << Tail(host);
        EXPECT_EQ(Count(host, "> " + std::string(c.refusal).substr(8)), c.onScreen ? 1u : 0u) << Tail(host);
        // Family 0's boss is unhurt everywhere, and both played to the end.
        EXPECT_EQ(Value(host, "BOSS0"), 0) << Tail(host);
        EXPECT_EQ(Value(client, "BOSS0"), 0) << Tail(client);
        ASSERT_EQ(PeerLines(host, "FINAL").size(), 1u) << Tail(host);
        EXPECT_EQ(std::stoi(PeerLines(host, "FINAL")[0]), kSteps);
        SessionTest::ExpectLinesAlike(host, {client}, "DIGEST", kSteps - 1);

        const SessionTest::PeerRun replay = SessionTest::RunPeers({"replay " + steps + " rogue.rec"});
        ASSERT_EQ(replay.status[0], 0) << Tail(replay.output[0]);
        SessionTest::ExpectReplayedSteps(host, replay.output[0], kSteps);
    }
}

// A client that reports a lag of 500 steps in every contribution: the host
// takes no more than it measures of that machine, so the others' orders are
// not held back, names it once and, as it keeps on, kicks it.
TEST(RogueSessionTest, ALagTheHostDoesNotMeasureIsBoundedAndAMachineThatKeepsReportingItIsKicked)
{
    TestSupport::TempFolder folder("rogue_lag");
    const std::string steps = std::to_string(kSteps);
    const SessionTest::PeerRun session = SessionTest::RunPeers(
        {"host " + steps + " 1", "join " + steps + " Alice rogue=lag@" + std::to_string(kRogueStep)});
    const std::string& host = session.output[0];
    const std::string& client = session.output[1];
    ASSERT_EQ(session.status[0], 0) << "the host plays on:\n" << Tail(host);
    ASSERT_EQ(PeerLines(client, "ROGUE").size(), 1u) << Tail(client);
    EXPECT_EQ(Count(host, "Server: A lag beyond what the host measures from Alice_ refused"), 1u) << Tail(host);
    EXPECT_EQ(Count(host, "Server: Alice_ keeps reporting a lag of 500 steps"), 1u) << Tail(host);
    EXPECT_NE(client.find("Broken message"), std::string::npos) << "the kick's reason:\n" << Tail(client);
    // The delay stays within what the host measured of the machine plus the
    // allowance; 501 before.
    const int delay = Value(host, "MAXDELAY");
    EXPECT_GE(delay, 1) << Tail(host);
    EXPECT_LE(delay, 64) << Tail(host);
}

// A peer that joins the session's transport and says nothing more, not even
// its name, takes the last place of a session of two: a player who tries to
// join is refused until the host has dropped the peer on its join time-out,
// then plays the game alike with the host.
TEST(RogueSessionTest, APeerThatNeverFinishesItsJoinIsDroppedAndAPlayerTakesItsPlace)
{
    TestSupport::TempFolder folder("rogue_silent");
    const std::string steps = std::to_string(kSteps);
    const SessionTest::PeerRun session = SessionTest::RunPeers(
        {"host " + steps + " 1 limit=2", "join " + steps + " Ghost silent",
         "join " + steps + " Alice waitfor=silent.in retry"});
    const std::string& host = session.output[0];
    ASSERT_EQ(session.status[1], 0) << "the silent peer is dropped:\n" << Tail(session.output[1]);
    EXPECT_EQ(Count(host, "sent no join request"), 1u) << Tail(host);
    EXPECT_NE(host.find("was kicked by Boss : Timed out"), std::string::npos) << Tail(host);
    ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectMachinesInStep({{session.status[0], session.status[2]},
                                                              {host, session.output[2]}}));
    EXPECT_FALSE(PeerLines(session.output[2], "REFUSED").empty()) << "the session was full while the peer held it";
    SessionTest::ExpectLinesAlike(host, {session.output[2]}, "DIGEST", kSteps - 1);
}

// A client floods everyone with chat lines of 64 KB full of control bytes:
// every machine writes each line cut short, its control bytes escaped, and
// plays on alike.
TEST(RogueSessionTest, AFloodOfLongChatLinesWithControlBytesIsLoggedCutAndEscaped)
{
    TestSupport::TempFolder folder("rogue_chat");
    const std::string steps = std::to_string(kSteps);
    const SessionTest::PeerRun session = SessionTest::RunPeers(
        {"host " + steps + " 1", "join " + steps + " Alice rogue=chat@" + std::to_string(kRogueStep)});
    ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectMachinesInStep(session));
    SessionTest::ExpectLinesAlike(session.output[0], {session.output[1]}, "DIGEST", kSteps - 1);
    for (const std::string& output : session.output)
    {
        EXPECT_EQ(output.find('\x1b'), std::string::npos) << "no terminal escape reaches the log";
        EXPECT_EQ(output.find("\naaaaaa"), std::string::npos) << "no line of the peer's own";
        const std::vector<std::string> lines = PeerLines(output, "<Alice_>");
        ASSERT_EQ(lines.size(), 20u) << Tail(output);
        for (const std::string& line : lines)
        {
            EXPECT_LT(line.size(), 4u * 600u);
            EXPECT_EQ(line.rfind("\\x0a", 0), 0u) << line.substr(0, 40);
            EXPECT_NE(line.find("\\x1b"), std::string::npos);
        }
    }
}

// A map whose set-up starts two scripts: one searches text with a pattern
// that would take hours at its 40th step, one takes a megabyte more at every
// step from its 60th. On both machines and in the replay the first is refused
// and the second stopped at its ceiling at the same step, and the worlds
// agree at every step.
TEST(RogueSessionTest, AMapScriptIsCutAtItsBoundsAtTheSameStepOnEveryMachine)
{
    TestSupport::TempFolder folder("rogue_bounds");
    TestSupport::WriteFile("config/system.ini", "[LuaScript]\nMaxMemoryKB=16384\n");
    TestSupport::WriteFile("bounds/setup.lua", "rk.startdeterministicscript('bounds/slow.lua')\n"
                                               "rk.startdeterministicscript('bounds/grow.lua')\n");
    TestSupport::WriteFile("bounds/slow.lua", "for i = 1, 40 do vx.wait() end\n"
                                              "vx.cprint('BOUNDS searching')\n"
                                              "string.find(('a'):rep(3000), ('a*'):rep(12) .. 'b')\n"
                                              "vx.cprint('BOUNDS searched')\n");
    TestSupport::WriteFile("bounds/grow.lua", "for i = 1, 60 do vx.wait() end\n"
                                              "local held, n = {}, 0\n"
                                              "while true do\n"
                                              "  n = n + 1\n"
                                              "  held[n] = string.rep('m', 1024 * 1024 - 16) .. n\n"
                                              "  vx.cprint('BOUNDS holding ' .. n)\n"
                                              "  vx.wait()\n"
                                              "end\n");
    const std::string steps = std::to_string(kSteps);
    const SessionTest::PeerRun session =
        SessionTest::RunPeers({"host " + steps + " 1 record=bounds.rec setup=bounds/setup.lua",
                               "join " + steps + " Alice setup=bounds/setup.lua"});
    const std::string& host = session.output[0];
    const std::string& client = session.output[1];
    ASSERT_NO_FATAL_FAILURE(SessionTest::ExpectMachinesInStep(session));
    SessionTest::ExpectLinesAlike(host, {client}, "DIGEST", kSteps - 1);
    const SessionTest::PeerRun replay =
        SessionTest::RunPeers({"replay " + steps + " bounds.rec setup=bounds/setup.lua"});
    ASSERT_EQ(replay.status[0], 0) << Tail(replay.output[0]);
    SessionTest::ExpectReplayedSteps(host, replay.output[0], kSteps);

    const char* const kTooLong = "a call of the string or table library would take too long";
    const char* const kCeiling = "'bounds/grow.lua' passed its memory ceiling of 16384 KB and is stopped";
    const int searched = StepBefore(host, "BOUNDS searching");
    const int ceiling = StepBefore(host, kCeiling);
    EXPECT_GE(searched, 30) << Tail(host);
    EXPECT_GT(ceiling, searched) << Tail(host);
    const std::vector<std::string> holding = PeerLines(host, "BOUNDS holding");
    EXPECT_GE(holding.size(), 8u) << Tail(host);
    EXPECT_LE(holding.size(), 16u) << Tail(host);
    for (const std::string* output : {&host, &client, &replay.output[0]})
    {
        EXPECT_EQ(Count(*output, kTooLong), 1u) << Tail(*output);
        EXPECT_EQ(Count(*output, kCeiling), 1u) << Tail(*output);
        EXPECT_EQ(Count(*output, "BOUNDS searched"), 0u) << Tail(*output);
        EXPECT_EQ(StepBefore(*output, "BOUNDS searching"), searched);
        EXPECT_EQ(StepBefore(*output, kTooLong), searched);
        EXPECT_EQ(StepBefore(*output, kCeiling), ceiling);
        EXPECT_EQ(PeerLines(*output, "BOUNDS holding"), holding);
    }
}
