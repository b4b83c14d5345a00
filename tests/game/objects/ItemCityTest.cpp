// Items lying in the sample city, in a world stepped through the lockstep's
// host packets: two crates and a bag lie their 30 seconds and go at the first
// step after; a family unit takes a third crate inside the step, as the
// soldiers' pick-up does, and its family's pools grow. A cluster grenade,
// dynamite, a gas grenade and a rocket fly, split and go off meanwhile. Played twice in a row,
// the synchronisation values and the world digest agree at every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/sim/UnshownMessages.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/objects/AmmoCrate.h"
#include "game/objects/Debris.h"
#include "game/objects/Dynamite.h"
#include "game/objects/GasGrenade.h"
#include "game/objects/Grenade.h"
#include "game/objects/GasGrenadeExplosion.h"
#include "game/objects/GrenadeExplosion.h"
#include "game/objects/Rocket.h"
#include "game/objects/MoneyBag.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/map/SampleCityFixture.h"
#include "tests/game/map/SampleCityWorld.h"
#include "tests/support/StepRecord.h"

namespace
{
const int kSteps = 520;
const int kPickStep = 40;

// A family unit that, at its step, takes the item it stands at as a
// soldier's pick-up does: the item's pick-up, then its removal.
class Picker : public Mafioso
{
public:
    Picker(Family* family, const VX::Vec2f& at, int pickStep) : Mafioso(GUNMAN), mPickStep(pickStep)
    {
        InitType();
        SetFamily(family);
        SetPos(at.x, at.y);
    }
    void Update() override
    {
        if (gGameTime.GetStep() != mPickStep)
            return;
        for (Item* item : g_pWorld->GetItems())
        {
            if (item == nullptr || item->mKind < MONEYBAG)
                continue;
            const float dx = item->mPosition.x - GetPosX();
            const float dz = item->mPosition.z - GetPosY();
            if (dx * dx + dz * dz > 1.0f)
                continue;
            item->OnPickUp(this);
            g_pWorld->RemoveItem(item);
            ++mTaken;
            return;
        }
    }
    int mPickStep;
    int mTaken = 0;
};

// What the items saw as the time of each step.
class Clock : public Item
{
public:
    Clock() : Item(TIMEBOMB) {}
    void Update() override { mTimes.push_back(gGameTime.GetTime()); }
    std::vector<int> mTimes;
};

struct Play
{
    std::vector<StepRecord> steps;
    std::vector<int> times;  // game time the items saw, per step
    int crateGone = -1;      // first step without the 30-second crate
    int bagGone = -1;
    int scriptCrateGone = -1;
    int crateExpiry = 0;
    int bagMade = 0;
    int poolsBefore[6] = {};
    int poolsAfter[6] = {};
    int taken = 0;
    int thrownLeft = -1;
    int mostThrown = 0;
    int bitsThrown = 0;
    std::vector<std::string> lines;
    // The blasts' flashes and the gas cloud, the most seen in the view at once.
    int flashes = 0;
    int clouds = 0;
};

class ItemCityTest : public TestSupport::SampleCityFixture
{
protected:
    ItemCityTest() : SampleCityFixture("item_city") {}

    void TearDown() override
    {
        UnshownMessages::Clear();
        SampleCityFixture::TearDown();
    }

    // presented: each step is followed by this machine's presentation and
    // view, as in the game's frame.
    Play PlayOnce(bool presented = false)
    {
        Play play;
        // The shipped models, as the launcher loads them.
        EXPECT_TRUE(Item::LoadResources());
        EXPECT_NE(AmmoCrate::GetModel(), nullptr);
        EXPECT_TRUE(Debris::LoadResources());
        Load();
        EXPECT_NE(gMap, nullptr);
        if (gMap == nullptr)
            return play;
        TestSupport::WriteFile("itemcity.ini", std::string(WorldTestSupport::PlainMap()) + "[AIPlayers]\nDisabled=1\n");
        TestSupport::CityGame game("itemcity.ini", 2026);
        World& world = game.GetWorld();

        // Items in the middle of the city, on whatever lies there.
        const float cx = 2.5f + 5.0f * (gMap->GetWidth() / 2);
        const float cz = 2.5f + 5.0f * (gMap->GetHeight() / 2);
        AmmoCrate* crate = new AmmoCrate(VX::Vec2f(cx, cz), 30000);
        crate->SetContents(0, 0, 0, 9, 0, 0);
        MoneyBag* bag = new MoneyBag(700, VX::Vec2f(cx + 5.0f, cz));
        AmmoCrate* scriptCrate = new AmmoCrate(VX::Vec2f(cx - 5.0f, cz), -1);
        scriptCrate->SetContents(25, 0, 4, 0, 0, 1);
        AmmoCrate* fresh = new AmmoCrate(VX::Vec2f(cx, cz + 5.0f), -1);
        const int crateSlot = world.AddItem(crate);
        const int bagSlot = world.AddItem(bag);
        const int scriptSlot = world.AddItem(scriptCrate);
        world.AddItem(fresh);
        Clock* clock = new Clock();
        world.AddItem(clock);
        play.crateExpiry = crate->GetExpiryTime();
        play.bagMade = bag->GetCreationTime();
        Picker* picker = new Picker(&gFamilies[0], VX::Vec2f(cx - 5.3f, cz + 0.4f), kPickStep);
        WorldTestSupport::Insert(picker);
        for (int pool = 0; pool < 6; ++pool)
            play.poolsBefore[pool] = gFamilies[0].mAmmoPools.Get(pool);

        // Things thrown across the street at the same time, each drawing its
        // spread, fuse and splinters from the lockstep's generator.
        Grenade* cluster = new Grenade();
        cluster->mSplitCount = 1;
        cluster->Throw(VX::Vec3f(cx, 1.5f, cz), VX::Vec3f(cx + 12.0f, 0.0f, cz + 7.0f), 3.0f);
        world.AddDeterministicDynamic(cluster);
        Dynamite* stick = new Dynamite();
        stick->Throw(VX::Vec3f(cx, 1.5f, cz), VX::Vec3f(cx - 9.0f, 0.0f, cz - 4.0f), 3.0f);
        world.AddDeterministicDynamic(stick);
        Rocket* rocket = new Rocket(picker);
        rocket->Launch(VX::Vec3f(cx, 1.5f, cz), VX::Vec3f(cx + 30.0f, 0.5f, cz - 30.0f), 2.0f);
        world.AddDeterministicDynamic(rocket);
        GasGrenade* gas = new GasGrenade(picker, 0);
        gas->Throw(VX::Vec3f(cx, 1.5f, cz), VX::Vec3f(cx - 4.0f, 0.0f, cz + 1.0f), 1.0f);
        world.AddDeterministicDynamic(gas);

        testing::internal::CaptureStdout();
        for (int i = 0; i < kSteps; ++i)
        {
            if (!WorldTestSupport::StepWithHostPacket(world))
                break;
            if (presented)
            {
                world.UpdatePresentation();
                world.UpdateView();
            }
            play.steps.push_back(StepRecord::Take(gGameTime.GetStep(), world.GetDigest()));
            int flashes = 0;
            int clouds = 0;
            for (Dynamic* dynamic : world.GetVisualDynamics())
            {
                flashes += dynamic_cast<const GrenadeExplosion*>(dynamic) != nullptr;
                clouds += dynamic_cast<const GasGrenadeExplosion*>(dynamic) != nullptr;
            }
            play.flashes = std::max(play.flashes, flashes);
            play.clouds = std::max(play.clouds, clouds);
            int thrown = 0;
            const float now = static_cast<float>(gGameTime.GetTime()) * 0.001f;
            for (Dynamic* dynamic : world.GetDeterministicDynamics())
            {
                const Debris* bit = dynamic_cast<const Debris*>(dynamic);
                thrown += dynamic != nullptr && bit == nullptr;
                play.bitsThrown += bit != nullptr && bit->mSpawnTime == now;
            }
            play.mostThrown = std::max(play.mostThrown, thrown);
            const std::vector<Item*>& items = world.GetItems();
            if (play.crateGone < 0 && items[size_t(crateSlot)] != crate)
                play.crateGone = static_cast<int>(play.steps.size()) - 1;
            if (play.bagGone < 0 && items[size_t(bagSlot)] != bag)
                play.bagGone = static_cast<int>(play.steps.size()) - 1;
            if (play.scriptCrateGone < 0 && items[size_t(scriptSlot)] != scriptCrate)
                play.scriptCrateGone = static_cast<int>(play.steps.size()) - 1;
        }
        testing::internal::GetCapturedStdout();
        play.thrownLeft = 0;
        for (Dynamic* dynamic : world.GetDeterministicDynamics())
            play.thrownLeft += dynamic != nullptr;
        play.times = clock->mTimes;
        play.taken = picker->mTaken;
        for (int pool = 0; pool < 6; ++pool)
            play.poolsAfter[pool] = gFamilies[0].mAmmoPools.Get(pool);
        play.lines = UnshownMessages::Get();
        UnshownMessages::Clear();
        EXPECT_NE(std::find(world.GetItems().begin(), world.GetItems().end(), fresh), world.GetItems().end())
            << "a crate without a lifetime is still there";

        game.Stop();
        Item::FreeResources();
        Debris::FreeResources();
        return play;
    }
};

TEST_F(ItemCityTest, ItemsExpireOnTimeAndAPickUpInTheStepFillsThePoolsAlikeTwice)
{
    const Play first = PlayOnce();
    ASSERT_EQ(first.steps.size(), static_cast<size_t>(kSteps));
    ASSERT_EQ(first.times.size(), first.steps.size()) << "the items are stepped once every step";

    // The crate and the bag go at the first step whose time is past their 30 seconds.
    ASSERT_GT(first.crateGone, 0);
    EXPECT_LE(first.times[size_t(first.crateGone - 1)], first.crateExpiry);
    EXPECT_GT(first.times[size_t(first.crateGone)], first.crateExpiry);
    ASSERT_GT(first.bagGone, 0);
    EXPECT_LE(first.times[size_t(first.bagGone - 1)], first.bagMade + 30000);
    EXPECT_GT(first.times[size_t(first.bagGone)], first.bagMade + 30000);

    // The unit took the lasting crate in the step it meant to, and its family got it.
    EXPECT_EQ(first.taken, 1);
    ASSERT_GE(first.scriptCrateGone, 0);
    EXPECT_EQ(first.steps[size_t(first.scriptCrateGone)].step, kPickStep);
    const int given[6] = {25, 0, 4, 0, 0, 1};
    for (int pool = 0; pool < 6; ++pool)
        EXPECT_EQ(first.poolsAfter[pool] - first.poolsBefore[pool], given[pool]) << pool;
    // A passer-by the family's blasts killed is told as well.
    EXPECT_EQ(first.lines, (std::vector<std::string>{"Civilian killed!", "YOU GOT 25 BULLETS!",
                                                     "YOU GOT 4 EXPLOSIVE BULLETS!", "YOU GOT 1 POISON!"}));

    // The cluster split into three; everything went off and was gone ten
    // seconds after. The cluster, its three children, the stick and the
    // rocket each threw the five bits of a blast.
    EXPECT_EQ(first.mostThrown, 7);
    EXPECT_EQ(first.bitsThrown, 6 * GrenadeExplosion::kDebrisCount);
    EXPECT_EQ(first.thrownLeft, 0);

    // The second time with the blasts shown after each step: what they show
    // changes no step.
    const Play second = PlayOnce(true);
    ASSERT_EQ(second.steps.size(), first.steps.size());
    for (size_t i = 0; i < first.steps.size(); ++i)
        ASSERT_TRUE(first.steps[i] == second.steps[i]) << "apart at step " << first.steps[i].step;
    EXPECT_EQ(first.flashes, 0);
    EXPECT_EQ(first.clouds, 0);
    EXPECT_GT(second.flashes, 0);
    EXPECT_EQ(second.clouds, 1);
    EXPECT_EQ(second.crateGone, first.crateGone);
    EXPECT_EQ(second.bagGone, first.bagGone);
    EXPECT_NE(first.steps.front().digest, first.steps[size_t(first.crateGone)].digest);
}
} // namespace
