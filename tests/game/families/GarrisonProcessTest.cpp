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
// The words of a GARRISON line: step, the shop's extortioner and owner, the
// gunman fortified and the building he holds a spot in, the shop's fortified
// count, the safehouse, its owner, its store manager and whether the goon
// has arrived.
struct Garrison
{
    int step, extortioner, owner, fortified, fortifyBuilding, shopFortified, safehouse, safehouseOwner, manager,
        goonArrived;
};

Garrison Read(const std::string& line)
{
    std::istringstream in(line);
    Garrison g{};
    in >> g.step >> g.extortioner >> g.owner >> g.fortified >> g.fortifyBuilding >> g.shopFortified >> g.safehouse >>
        g.safehouseOwner >> g.manager >> g.goonArrived;
    EXPECT_FALSE(in.fail()) << line;
    return g;
}
} // namespace

// Two machines, each a process of its own on 127.0.0.1, in the sample city,
// with two computer families. The client's capo extorts a shop and buys it,
// a gunman of the family fortifies on one of the shop's own fortify spots,
// and the capo, as the family's goon, takes a safehouse over and stands as
// its store manager. The computer families' guards walk their posts and one
// of them fortifies in a building of his family and stays there. Both
// machines agree at every step, and the host's recording replays to the same
// steps.
TEST(GarrisonProcessTest, AShopIsTakenFortifiedAndASafehouseTakenOverAlikeOnBothMachinesAndInTheReplay)
{
    const int kSteps = 2000;
    TestSupport::TempFolder folder("garrisonpeers");
    SessionTest::PrepareCityFolder();
    // The start the scenario was laid out on: each family at its own colour's
    // marker, and no bullets before the computer players' first grants.
    ASSERT_NO_FATAL_FAILURE(SessionTest::UseSetupSettings("setup_spread = false\nsetup_startbullets = 0"));
    PeerRun session = RunPeers({"host 2000 1 map=city.ini computers=2 ai armed garrison record=garrison.rec",
                                "join 2000 Alice map=city.ini ai armed garrison"});
    PeerRun replay = RunPeers({"replay 2000 garrison.rec map=city.ini ai armed garrison"});
    SessionTest::ExpectMachinesAndReplayAlike(session, replay, kSteps);
    const std::string& host = session.output[0];
    SessionTest::ExpectLinesAlikeAsFar(host, {session.output[1]}, "CHARS");
    SessionTest::ExpectLinesAlikeAsFar(host, {session.output[1], replay.output[0]}, "GARRISON");
    SessionTest::ExpectLinesAlikeAsFar(host, {session.output[1], replay.output[0]}, "GUARD");

    // The computer families' guards: <step> <family> <spot holders>
    // <fortified> <walking inside the family's buildings without a spot>.
    int walkedAt = -1, guardFortifiedAt = -1, guardFamily = -1, heldUntil = -1;
    for (const std::string& line : PeerLines(host, "GUARD"))
    {
        std::istringstream in(line);
        int step = -1, family = -1, holders = 0, fortified = 0, walking = 0;
        in >> step >> family >> holders >> fortified >> walking;
        if (walkedAt < 0 && walking > 0)
            walkedAt = step;
        if (guardFortifiedAt < 0 && fortified > 0)
        {
            guardFortifiedAt = heldUntil = step;
            guardFamily = family;
        }
        else if (family == guardFamily && heldUntil == step - 1 && fortified > 0)
            heldUntil = step;
    }
    EXPECT_GT(walkedAt, 0) << "the computer guards walk their posts";
    ASSERT_GT(guardFortifiedAt, 0) << "a computer guard fortified";
    EXPECT_GE(heldUntil - guardFortifiedAt, 100) << "and stays on his spot, ordered there once";

    const std::vector<std::string> lines = PeerLines(host, "GARRISON");
    ASSERT_GE(lines.size(), 1900u) << host;
    int extortedAt = -1, ownedAt = -1, fortifiedAt = -1, takenAt = -1, arrivedAt = -1;
    int shop = -1;
    Garrison settled{}; // the line of step 200
    for (const std::string& line : lines)
    {
        const Garrison g = Read(line);
        if (extortedAt < 0 && g.extortioner == 1)
            extortedAt = g.step;
        if (ownedAt < 0 && g.owner == 1)
            ownedAt = g.step;
        if (fortifiedAt < 0 && g.fortified == 1)
        {
            fortifiedAt = g.step;
            shop = g.fortifyBuilding;
            EXPECT_EQ(g.shopFortified, 1) << "the shop counts him on its spot";
        }
        if (takenAt < 0 && g.safehouseOwner == 1)
            takenAt = g.step;
        if (arrivedAt < 0 && g.goonArrived == 1)
            arrivedAt = g.step;
        // The player's part is played by step 160; the computer families
        // may fight over the city later.
        if (g.step == 200)
            settled = g;
    }
    EXPECT_GT(extortedAt, 35) << "the capo's answer extorted the shop";
    EXPECT_GT(ownedAt, extortedAt) << "and his next bought it";
    EXPECT_GT(fortifiedAt, 60) << "the gunman fortified after his order";
    EXPECT_NE(shop, -1);
    EXPECT_EQ(settled.fortified, 1) << "and stays fortified";
    EXPECT_EQ(settled.fortifyBuilding, shop);
    ASSERT_NE(settled.safehouse, -1) << "a safehouse the goon may take";
    EXPECT_GT(takenAt, 85) << "the goon's arrival takes the safehouse";
    EXPECT_GE(arrivedAt, takenAt) << "then he reaches the store manager's place";
    EXPECT_EQ(settled.safehouseOwner, 1);
    EXPECT_NE(settled.manager, -1) << "the goon is the safehouse's store manager";
    EXPECT_EQ(settled.goonArrived, 1);
}
