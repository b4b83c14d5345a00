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
    const int kSteps = 120;
    TestSupport::TempFolder folder("bargainpeers");
    SessionTest::PrepareCityFolder();
    PeerRun session = RunPeers({"host 120 1 map=city.ini armed bargain record=bargain.rec",
                                "join 120 Alice map=city.ini armed bargain"});
    PeerRun replay = RunPeers({"replay 120 bargain.rec map=city.ini armed bargain"});
    SessionTest::ExpectMachinesAndReplayAlike(session, replay, kSteps);
    const std::string& host = session.output[0];
    // The characters on both machines, and the bargain on both and in the
    // replay, line by line; the replay may play on after the host's last.
    SessionTest::ExpectLinesAlikeAsFar(host, {session.output[1]}, "CHARS");
    SessionTest::ExpectLinesAlikeAsFar(host, {session.output[1], replay.output[0]}, "BARGAIN");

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
}
