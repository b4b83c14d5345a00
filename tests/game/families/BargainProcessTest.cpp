#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/game/core/SessionTestSupport.h"
#include "tests/support/TempFolder.h"

using SessionTest::PeerLines;
using SessionTest::PeerRun;
using SessionTest::RunPeers;

namespace
{
// The words of a BARGAIN line: step, dealer, talking, extortioner, owner,
// gunman, his weapon slot, family 1's money.
struct Bargain
{
    int step, dealer, talking, extortioner, owner, gunman, slot, money;
};

Bargain Read(const std::string& line)
{
    std::istringstream in(line);
    Bargain b{};
    in >> b.step >> b.dealer >> b.talking >> b.extortioner >> b.owner >> b.gunman >> b.slot >> b.money;
    EXPECT_FALSE(in.fail()) << line;
    return b;
}
} // namespace

// Two machines, each a process of its own on 127.0.0.1, in the sample city.
// The client's capo talks to the arms dealer, extorts him and then takes his
// shop over with the dialog's answers, and a gunman of the family buys the
// next gun of his list there. Both machines agree at every step on the
// world, the characters and the bargain, and the host's recording replays to
// the same steps.
TEST(BargainProcessTest, TheDealerIsExtortedSoldAndSellsAGunAlikeOnBothMachinesAndInTheReplay)
{
    TestSupport::TempFolder folder("bargainpeers");
    SessionTest::PrepareCityFolder();
    PeerRun session = RunPeers({"host 120 1 map=city.ini armed bargain record=bargain.rec",
                                "join 120 Alice map=city.ini armed bargain"});
    for (size_t i = 0; i < session.output.size(); ++i)
    {
        ASSERT_EQ(session.status[i], 0) << "machine " << i << ":\n" << session.output[i];
        EXPECT_EQ(session.output[i].find("out of sync"), std::string::npos) << session.output[i];
    }
    const std::string& host = session.output[0];
    const std::string& client = session.output[1];
    for (const char* word : {"DIGEST", "CHARS", "BARGAIN"})
    {
        SCOPED_TRACE(word);
        const std::vector<std::string> ours = PeerLines(host, word);
        const std::vector<std::string> theirs = PeerLines(client, word);
        ASSERT_FALSE(ours.empty()) << host;
        ASSERT_EQ(theirs.size(), ours.size()) << client;
        for (size_t step = 0; step < ours.size(); ++step)
            ASSERT_EQ(theirs[step], ours[step]) << "the machines part at line " << step;
    }

    // The bargain as the host saw it: the dealer in play, the talk, the
    // extortion, the sale, the gun paid for.
    const std::vector<std::string> lines = PeerLines(host, "BARGAIN");
    ASSERT_GE(lines.size(), 100u) << host;
    bool talked = false;
    int extortedAt = -1, ownedAt = -1;
    Bargain beforeBuy{}, last{};
    for (const std::string& line : lines)
    {
        const Bargain b = Read(line);
        talked = talked || (b.talking == 1 && b.step < 35);
        if (extortedAt < 0 && b.extortioner == 1)
            extortedAt = b.step;
        if (ownedAt < 0 && b.owner == 1)
            ownedAt = b.step;
        if (b.step == 64)
            beforeBuy = b;
        last = b;
    }
    EXPECT_NE(last.dealer, -1) << "the shop has its dealer";
    EXPECT_TRUE(talked) << "the capo's click started a talk";
    EXPECT_GT(extortedAt, 35);
    EXPECT_GT(ownedAt, 50);
    EXPECT_LT(extortedAt, ownedAt);
    EXPECT_EQ(last.owner, 1);
    ASSERT_NE(beforeBuy.gunman, -1);
    EXPECT_EQ(last.slot, beforeBuy.slot + 1) << "the gunman holds the gun he bought";
    EXPECT_LT(last.money, beforeBuy.money) << "and the family paid for it";

    PeerRun replay = RunPeers({"replay 120 bargain.rec map=city.ini armed bargain"});
    ASSERT_EQ(replay.status[0], 0) << replay.output[0];
    for (const char* word : {"STEP", "BARGAIN"})
    {
        SCOPED_TRACE(word);
        const std::vector<std::string> recorded = PeerLines(host, word);
        const std::vector<std::string> replayed = PeerLines(replay.output[0], word);
        ASSERT_FALSE(recorded.empty());
        ASSERT_GE(replayed.size(), recorded.size()) << replay.output[0];
        for (size_t step = 0; step < recorded.size(); ++step)
            ASSERT_EQ(replayed[step], recorded[step]) << "the replay breaks at line " << step;
    }
}
