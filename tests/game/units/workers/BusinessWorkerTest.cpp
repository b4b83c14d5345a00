// The business's staff: the worker kinds, their place, their watch over the
// business, and the collector who takes no orders.
#include <gtest/gtest.h>

#include <string>

#include "game/characters/abilities/Skimmer.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/units/BusinessWorker.h"
#include "game/units/workers/Collecter.h"
#include "tests/game/units/workers/BusinessStaffSupport.h"

namespace
{
using namespace BusinessStaffSupport;

Command MoveOrder(float x, float y)
{
    Command command;
    // The two integers fill the places in front of the coordinates, so x and y are the third and
    // fourth values. The read position then goes back to 0 so that the receiver starts at the
    // first.
    command.mPayload.WriteInt(0);
    command.mPayload.WriteInt(0);
    command.mPayload.WriteFloat(x);
    command.mPayload.WriteFloat(y);
    command.mPayload.SetReadPos(0);
    return command;
}

class BusinessWorkerTest : public StaffFixture
{
protected:
    void SetUp() override
    {
        StaffFixture::SetUp();
        mShop = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(4, 4));
        // Family 0 owns the shop and is also the employer in the tests below, so family 1 can play
        // the enemy.
        mShop->SetOwner(&gFamilies[0]);
    }

    // A worker of the family hired by the world for the shop, at its place.
    BusinessWorker* Hire(ECharacterType type = DANCER)
    {
        Character* hired = mWorld->RecruitWorker(type, mShop->GetBusiness(), &gFamilies[0], nullptr);
        BusinessWorker* worker = dynamic_cast<BusinessWorker*>(hired);
        EXPECT_NE(worker, nullptr);
        // Setting the worker down at its place skips the walk. A test that wants to see the walk
        // has to recruit through the world itself, and callers must check for null, as a failed
        // cast is recorded but still returned.
        if (worker != nullptr)
            worker->SetPos(worker->GetWorkPlace().x, worker->GetWorkPlace().y);
        return worker;
    }

    Building* mShop = nullptr;
};

TEST_F(BusinessWorkerTest, EveryKindIsAWorkerOfItsOwnTypeAndTheCollectorSkims)
{
    struct Kind
    {
        ECharacterType type;
        bool skims;
    };
    const Kind kinds[] = {{DISTILLER, false}, {CROUPIER, false},  {DANCER, false},
                          {LOANSHARK, false}, {COLLECTER, true}, {PROSTITUTE, false}};
    for (const Kind& k : kinds)
    {
        SCOPED_TRACE(static_cast<int>(k.type));
        // No business is passed, so the worker is made without a workplace and only its class and
        // type are under test.
        BusinessWorker* worker = Activate<BusinessWorker>(k.type, Inside(mShop));
        ASSERT_NE(worker, nullptr);
        EXPECT_EQ(worker->GetType(), k.type);
        EXPECT_EQ(worker->GetVisualType(), k.type);
        EXPECT_EQ(worker->GetMafiosoType(), static_cast<int>(EMafiosoType::Worker));
        // The size is compared first, so element 0 is read only when it exists.
        const bool skimmer =
            worker->GetFunctions().size() == 1 && dynamic_cast<Skimmer*>(worker->GetFunctions()[0]) != nullptr;
        EXPECT_EQ(skimmer, k.skims);
        // A false skimmer flag could also mean some other ability or several of them, so the kinds
        // that do not skim must be shown to have none at all.
        if (!k.skims)
        {
            EXPECT_TRUE(worker->GetFunctions().empty());
        }
    }
}

TEST_F(BusinessWorkerTest, AHiredWorkerWalksToItsPlaceWorksThereAndAnOrderTakesItAway)
{
    Business* business = mShop->GetBusiness();
    ASSERT_GT(business->GetNumWorkSpots(), 0);
    // Recruited directly and not through Hire, which would set the worker down at its place and
    // leave no walk to watch.
    Character* hired = mWorld->RecruitWorker(DANCER, business, &gFamilies[0], nullptr);
    BusinessWorker* worker = dynamic_cast<BusinessWorker*>(hired);
    ASSERT_NE(worker, nullptr);
    EXPECT_FALSE(worker->GetPath().empty()) << "it walks to its place";
    // The spot is taken as soon as the worker is hired, while it is still on its way.
    EXPECT_EQ(business->GetNumWorkers(), 1);
    // Each round moves the clock one step before the update. The limit of 400 ends the loop if the
    // worker never arrives, and the assertion after it reports that.
    for (int i = 0; i < 400 && !worker->IsWorking(); ++i)
    {
        gGameTime.SetStep(gGameTime.GetStep() + 1);
        worker->Update();
    }
    ASSERT_TRUE(worker->IsWorking());
    EXPECT_LT(worker->GetPos().Dist(worker->GetWorkPlace()), 1.5f);
    // IsWorking turns true on arrival, but the state is checked only after one more update, which
    // gives the change of state time to take effect.
    gGameTime.SetStep(gGameTime.GetStep() + 1);
    worker->Update();
    EXPECT_EQ(worker->GetState(), ECharacterState::WORKING);

    Command move = MoveOrder(2.5f, 2.5f);
    EXPECT_TRUE(worker->DispatchCommand(move));
    EXPECT_EQ(business->GetNumWorkers(), 0) << "the place is given up first";
    EXPECT_EQ(worker->GetWorkPlaceBusiness(), nullptr);
    EXPECT_FALSE(worker->IsWorking());
}

TEST_F(BusinessWorkerTest, ADismissedWorkerRunsOutAndLeavesPlayOnceIdle)
{
    BusinessWorker* worker = Hire();
    ASSERT_NE(worker, nullptr);
    // The number is kept because the worker's pointer must not be used once it has left play.
    const int id = worker->GetID();
    mShop->GetBusiness()->Reset(true);
    EXPECT_TRUE(worker->IsWorkRunAway());
    EXPECT_EQ(worker->GetWorkPlaceBusiness(), nullptr);
    EXPECT_EQ(mShop->GetBusiness()->GetNumWorkers(), 0);
    ASSERT_FALSE(worker->GetPath().empty()) << "it walks out";
    bool gone = false;
    for (int i = 0; i < 600 && !gone; ++i)
    {
        gGameTime.SetStep(gGameTime.GetStep() + 1);
        // The worker can leave play during its own update, so it is looked up afresh each time.
        // The loop ends as soon as the lookup gives null, so the update is not called on a missing
        // character.
        Character::FromID(id)->Update();
        gone = Character::FromID(id) == nullptr;
    }
    EXPECT_TRUE(gone);
}

TEST_F(BusinessWorkerTest, TheWatchAttacksOnlyTheEnemiesItMayAndNoticesStealthOnHalfTheLooks)
{
    // The attacks field is what a watch that notices the enemy should lead to. In the stealth case
    // it is combined with whether the draw let the worker see him.
    struct WatchCase
    {
        const char* name;
        bool autoAttack;
        bool bossControlled;
        bool allied;
        bool sameOrderFamily;
        bool stealth;
        float distance;
        bool attacks;
    };
    // The first row is the plain case of an attack, and the others change what the watch depends
    // on. The third row changes two things: auto attack stays off, but control by the NPC boss
    // makes the worker attack all the same. The last row moves the enemy from 3 to 26 units away,
    // out of the weapon's reach.
    const WatchCase cases[] = {
        {"an enemy in reach", true, false, false, false, false, 3.0f, true},
        {"auto attack off", false, false, false, false, false, 3.0f, false},
        {"auto attack off, the NPC boss's", false, true, false, false, false, 3.0f, true},
        {"an ally", true, false, true, false, false, 3.0f, false},
        {"ordered by the worker's family", true, false, false, true, false, 3.0f, false},
        {"in stealth", true, false, false, false, true, 3.0f, true},
        {"beyond the weapon", true, false, false, false, false, 26.0f, false},
    };
    for (const WatchCase& c : cases)
    {
        // Stealth is seen only on a draw below one half: one look for each.
        for (int look = 0; look < (c.stealth ? 2 : 1); ++look)
        {
            SCOPED_TRACE(std::string(c.name) + (look == 0 ? "" : ", not seen"));
            const bool seen = look == 0;
            // The croupier carries a handgun: the watch reaches over several tiles.
            BusinessWorker* worker = Activate<BusinessWorker>(CROUPIER, Inside(mShop));
            ASSERT_NE(worker, nullptr);
            gFamilies[0].AddWorker(worker);
            worker->SetNPCBossControlled(c.bossControlled);
            gFamilies[0].mAutoAttack = c.autoAttack;
            gFamilies[0].mAllied[1] = c.allied;
            Soldier* enemy = AddSoldier(1, Inside(mShop) + VX::Vec2f(c.distance, 0.0f));
            ASSERT_NE(enemy, nullptr);
            // A soldier counts as ordered by the worker's side when the order families match, even
            // though he belongs to family 1. The other rows set it to 1 outright so that nothing
            // left from his making decides the result.
            enemy->SetOrderFamily(c.sameOrderFamily ? worker->GetOrderFamily() : 1);
            enemy->SetInStealthMode(c.stealth);
            // The watch's pace draw comes first, then the stealth draw.
            for (uint32_t seed = 1; c.stealth && seed < 1000; ++seed)
            {
                DeterministicRandom peek;
                peek.Seed(seed);
                peek.NextInt();
                if ((peek.NextFloat() < 0.5f) == seen)
                {
                    gRandomCharacters.Seed(seed);
                    break;
                }
            }
            // A fixed angle makes every case look the same way, with the enemy set off along x
            // from the worker.
            worker->SetAngle(0.0f);
            // The worker must have nothing waiting to be done, or the action read below might not
            // come from the watch.
            ASSERT_EQ(worker->GetNextState(), ECharacterState::NONE);
            // Copied after the seeding and right before the watch, so the count of draws further
            // down covers the watch alone.
            const DeterministicRandom before = gRandomCharacters;
            worker->WatchForEnemies();
            // The kind of action is not enough, as the target has to be this enemy, so his ID is
            // compared too.
            const bool attacked =
                worker->GetActionKind() == ACTION_CHARACTER && worker->GetCharacterActionID() == enemy->GetID();
            EXPECT_EQ(attacked, c.attacks && seen);
            if (c.stealth)
            {
                EXPECT_EQ(enemy->IsInStealthMode(), !seen) << "a noticed soldier leaves stealth";
            }
            if (c.autoAttack || c.bossControlled)
            {
                // A look that takes place sets the next one 6 to 9 steps ahead. At step 100 that
                // means a step from 106 to 109.
                EXPECT_GE(worker->GetNextEnemyWatchStep(), gGameTime.GetStep() + 6);
                EXPECT_LE(worker->GetNextEnemyWatchStep(), gGameTime.GetStep() + 9);
            }
            else
            {
                // With auto attack off and no NPC boss, the watch must end before its pace draw. A
                // draw made here for nothing would shift the results of everything else that uses
                // this generator.
                EXPECT_EQ(PopulationTestSupport::DrawsSince(before, gRandomCharacters), 0);
            }
            // Both characters leave play after every look, so the next one finds only its own pair
            // at the shop. The alliance is cleared too, since the families are global.
            mWorld->DeActivateCharacter(enemy->GetID(), false);
            mWorld->DeActivateCharacter(worker->GetID(), false);
            gFamilies[0].mAllied[1] = false;
        }
    }
}

TEST_F(BusinessWorkerTest, AStealthySoldierOutOfReachIsStillBroughtOutOfStealth)
{
    BusinessWorker* worker = Activate<BusinessWorker>(DANCER, Inside(mShop));
    ASSERT_NE(worker, nullptr);
    gFamilies[0].AddWorker(worker);
    gFamilies[0].mAutoAttack = true;
    // The dancer fights with her fists: beyond their reach, but on a tile the
    // watch looks over.
    ASSERT_LT(worker->GetWeaponRange(), 3.0f);
    Soldier* enemy = AddSoldier(1, Inside(mShop) + VX::Vec2f(3.0f, 0.0f));
    ASSERT_NE(enemy, nullptr);
    enemy->SetOrderFamily(1);
    enemy->SetInStealthMode(true);
    // The same search as in the table test: the pace integer is passed over and a float below 0.5
    // is wanted, so this look is certain to notice the soldier.
    for (uint32_t seed = 1; seed < 1000; ++seed)
    {
        DeterministicRandom peek;
        peek.Seed(seed);
        peek.NextInt();
        if (peek.NextFloat() < 0.5f)
        {
            gRandomCharacters.Seed(seed);
            break;
        }
    }
    worker->SetAngle(0.0f);
    worker->WatchForEnemies();
    EXPECT_FALSE(enemy->IsInStealthMode());
    // Noticing and attacking are separate: the soldier loses his stealth, yet the worker starts no
    // action because he is out of her reach.
    EXPECT_EQ(worker->GetActionKind(), ACTION_NONE);
}

TEST_F(BusinessWorkerTest, TheCollectorRefusesOrdersAndHittingItInTheSafehouseIsWar)
{
    Building* safehouse = MakeBuilding(EBuildingType::PAWN_SHOP, VX::Vec2i(12, 4));
    // The building is made a safehouse before it gets its owner. The assertion then confirms that
    // the family knows it as its safehouse, which the cases below rely on.
    safehouse->SetBusinessKind(EBusinessKind::SAFEHOUSE);
    safehouse->SetOwner(&gFamilies[0]);
    ASSERT_EQ(gFamilies[0].GetSafehouse(), safehouse);
    struct WarCase
    {
        const char* name;
        int bossMode;
        bool inSafehouse;
        int shooterFamily;
        int modeAfter;
    };
    // Only a hit by the collector's own family, in the safehouse and with the boss in mode 1 or 2,
    // leads to mode 3. The last three rows each break one of these conditions and expect the mode
    // to stay: the place is a shop, the mode is 0, or the shooter is a rival.
    const WarCase cases[] = {
        {"own family, mode 1, in the safehouse", 1, true, 0, 3},
        {"own family, mode 2, in the safehouse", 2, true, 0, 3},
        {"own family, mode 1, in a shop", 1, false, 0, 1},
        {"own family, mode 0, in the safehouse", 0, true, 0, 0},
        {"a rival, mode 1, in the safehouse", 1, true, 1, 1},
    };
    for (const WarCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VX::Vec2f at = Inside(c.inSafehouse ? safehouse : mShop);
        Collecter* collector = Activate<Collecter>(COLLECTER, at);
        ASSERT_NE(collector, nullptr);
        gFamilies[0].AddWorker(collector);
        Soldier* shooter = AddSoldier(c.shooterFamily, at + VX::Vec2f(1.0f, 0.0f));
        ASSERT_NE(shooter, nullptr);
        // The mode is set anew for each case, so the 3 left by an earlier row cannot carry over
        // into the next.
        gFamilies[0].SetBossMode(c.bossMode);
        // The hit names the shooter by ID, so he has to be in play at this moment and may be
        // removed only afterwards.
        collector->TakeHit(1, shooter->GetID());
        EXPECT_EQ(gFamilies[0].GetBossMode(), c.modeAfter);
        Command move = MoveOrder(2.5f, 2.5f);
        EXPECT_FALSE(collector->DispatchCommand(move)) << "the collector answers no order itself";
        // A refused order must leave no trace, so the path is checked as well as the return value.
        EXPECT_TRUE(collector->GetPath().empty());
        mWorld->DeActivateCharacter(shooter->GetID(), false);
        mWorld->DeActivateCharacter(collector->GetID(), false);
    }
    // The families are global and outlast the test, so the mode is put back to 0.
    gFamilies[0].SetBossMode(0);
}

TEST_F(BusinessWorkerTest, TheCollectorHiredByTheWorldHoldsTheBusinessUntilItLeavesPlay)
{
    Business* business = mShop->GetBusiness();
    Character* hired = mWorld->RecruitWorker(COLLECTER, business, &gFamilies[0], nullptr);
    Collecter* collector = dynamic_cast<Collecter*>(hired);
    ASSERT_NE(collector, nullptr);
    // The business and the collector point at each other, and both directions are checked before
    // he leaves play.
    EXPECT_EQ(business->GetCollector(), collector);
    EXPECT_EQ(collector->GetWorkPlaceBusiness(), business);
    // Afterwards only the business is asked, as the collector's pointer must no longer be used.
    mWorld->DeActivateCharacter(collector->GetID(), false);
    EXPECT_EQ(business->GetCollector(), nullptr) << "released when it leaves play";
}
} // namespace
