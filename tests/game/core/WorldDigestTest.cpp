/*
 * Checks that the world digest depends only on game state which every machine shares. Both tests
 * start a small two-family game from a fixed seed and read the digest: one compares it across two
 * identical games, the other before and after a single change. Each game is closed with EndGame
 * before the next begins.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/sim/DeterministicRandom.h"
#include "game/sim/FamilyMessageSender.h"
#include "game/core/Player.h"
#include "game/families/Family.h"
#include "tests/game/core/WorldTestSupport.h"

using WorldTestSupport::WorldFixture;

namespace
{
class WorldDigestTest : public WorldFixture
{
protected:
    void StartWorld()
    {
        UseMap("[Logic]\nSetup=\nInternationalPool=?\nNumCivilians=12\nNumVehicles=0\n");
        AddSetup("Anna", -1, 0);
        AddSetup("Bruno", -1, 1);
        // As a game start seeds them; the tile engine's own is reset with the tile engine.
        DeterministicRandom::SeedGame(4242);
        gTileEngineRandom->Reset();
        // Init already draws random numbers while it fills the world, so the generators must be in
        // their known state before this call.
        mWorld->Init(true, false);
        ASSERT_TRUE(mWorld->IsInitialized());
    }
};

TEST_F(WorldDigestTest, TheSameGameGivesTheSameDigest)
{
    StartWorld();
    const uint32_t first = mWorld->GetDigest();
    EXPECT_EQ(mWorld->GetDigest(), first) << "reading it changes nothing";
    EndGame();
    // StartWorld seeds again, so the second game makes the same draws as the first and the digests
    // can be compared.
    StartWorld();
    EXPECT_EQ(mWorld->GetDigest(), first) << "no address or local state goes into it";
}

// Each change that the lockstep keeps alike moves the digest; what stays on
// one machine (its queued orders) does not.
TEST_F(WorldDigestTest, FollowsWhatTheLockstepKeepsAlike)
{
    struct Case
    {
        const char* name;
        std::function<void()> change;
        // False demands that the digest stay equal, not merely that a difference be tolerated.
        bool moves;
    };
    // The lambdas capture nothing and reach the game through globals, so they may run only once
    // StartWorld has set up families 0 and 1.
    const Case cases[] = {
        {"ammunition pool chosen", [] { gFamilies[1].mCurrentAmmoPool = 2; }, true},
        {"auto attack", [] { gFamilies[0].mAutoAttack = false; }, true},
        {"money earned", [] { gFamilies[1].AddMoney(15, false, true); }, true},
        {"respect lost", [] { gFamilies[1].ReduceRespect(1); }, true},
        {"wanted level", [] { gFamilies[0].AddWantedLevel(10); }, true},
        {"boss mode", [] { gFamilies[1].SetBossMode(3); }, true},
        {"a member counted", [] { gFamilies[0].mMemberIds.push_back(7); }, true},
        {"a boss leaving", [] { gFamilies[0].mLeavingIds.push_back(7); }, true},
        {"the contract cooldown", [] { gContractStartTime = 5; }, true},
        {"supply counter", [] { gFamilies[1].mAmmoPools.Add(4, 1); }, true},
        {"a capo moves", [] { gFamilies[0].GetCapo()->SetPos(3.0f, 4.0f); }, true},
        {"a generator draws", [] { gRandomCivilians.NextInt(); }, true},
        {"the clock steps", [] { gGameTime.SetStep(gGameTime.GetStep() + 1); }, true},
        {"an order waits to be sent", [] { g_pWorld->GetPlayer(0)->GetFamilySender().SendSetAmmoPool(1); }, false},
    };
    for (const Case& c : cases)
    {
        // A new game for each case keeps one change from carrying over into the next.
        StartWorld();
        const uint32_t before = mWorld->GetDigest();
        c.change();
        EXPECT_EQ(mWorld->GetDigest() != before, c.moves) << c.name;
        EndGame();
    }
}
} // namespace
