// What each kind of explosion shows, set off from inside a step of the sample
// city: the step throws the lockstep debris and asks for the rest, and the
// world's presentation makes the sprites, rings, smoke, dust and soot after
// the step, once. A step computed without its presentation makes none of
// them and leaves this machine's generator as it was.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/Debris.h"
#include "game/objects/DoorBomb.h"
#include "game/objects/DoorExplosion.h"
#include "game/objects/GasGrenade.h"
#include "game/objects/GasGrenadeExplosion.h"
#include "game/objects/GrenadeExplosion.h"
#include "game/objects/SmokeParticleSystem.h"
#include "game/objects/Soot.h"
#include "game/objects/VehicleExplosion.h"
#include "game/objects/VehicleExplosionEffect.h"
#include "game/objects/VehicleResources.h"
#include "game/objects/VehicleShockwave.h"
#include "game/players/LocalPlayer.h"
#include "game/play/ExplosionEffects.h"
#include "game/units/Mafioso.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/map/SampleCityFixture.h"
#include "tests/game/map/SampleCityWorld.h"

namespace
{
// What the standing man sets off in his next step.
std::function<void()> gSetOff;

class Bomber : public Mafioso
{
public:
    explicit Bomber(const VX::Vec2f& at) : Mafioso(GUNMAN)
    {
        InitType();
        SetFamily(&gFamilies[1]);
        SetPos(at.x, at.y);
    }
    void Update() override
    {
        if (gSetOff)
        {
            gSetOff();
            gSetOff = nullptr;
        }
    }
};

// The visual dynamics made since the list held `before`, in the order made:
// each kind's short name, runs of one kind counted, a smoke with its
// particles and alpha, a flash with its light.
std::string Made(const std::vector<Dynamic*>& now, const std::set<Dynamic*>& before)
{
    std::vector<std::string> names;
    for (Dynamic* dynamic : now)
    {
        if (before.count(dynamic) != 0)
            continue;
        std::string name = "other";
        if (dynamic_cast<VehicleExplosionEffect*>(dynamic) != nullptr)
            name = "fire";
        else if (dynamic_cast<VehicleShockwave*>(dynamic) != nullptr)
            name = "ring";
        else if (auto* smoke = dynamic_cast<SmokeParticleSystem*>(dynamic))
            name = "smoke " + std::to_string(smoke->GetParticleList(0).size()) + " a" +
                   std::to_string(smoke->mParticleColor.a);
        else if (auto* grenade = dynamic_cast<GrenadeExplosion*>(dynamic))
            name = "flash " + std::to_string(static_cast<int>(grenade->mLightIntensity));
        else if (auto* door = dynamic_cast<DoorExplosion*>(dynamic))
            name = "door flash " + std::to_string(static_cast<int>(door->mLightIntensity));
        else if (dynamic_cast<GasGrenadeExplosion*>(dynamic) != nullptr)
            name = "cloud";
        else if (dynamic_cast<Soot*>(dynamic) != nullptr)
            name = "soot";
        names.push_back(name);
    }
    std::string made;
    for (size_t i = 0; i < names.size();)
    {
        size_t run = 1;
        while (i + run < names.size() && names[i + run] == names[i])
            ++run;
        if (!made.empty())
            made += ", ";
        made += run > 1 ? std::to_string(run) + " " + names[i] : names[i];
        i += run;
    }
    return made;
}

// How many numbers the generator gave since it stood at `before`; -1 past a
// bound no case comes near.
int DrawsSince(DeterministicRandom before, const DeterministicRandom& now)
{
    for (int draws = 0; draws < 10000; ++draws)
    {
        if (before.mWord0 == now.mWord0 && before.mWord1 == now.mWord1)
            return draws;
        before.NextInt();
    }
    return -1;
}

class ExplosionEffectsCityTest : public TestSupport::SampleCityFixture
{
protected:
    ExplosionEffectsCityTest() : SampleCityFixture("explosion_effects_city") {}
};

TEST_F(ExplosionEffectsCityTest, EachBlastShowsItsLookOnceAfterTheStepAndOnlyWithItsPresentation)
{
    ASSERT_TRUE(Debris::LoadResources());
    ASSERT_TRUE(LoadVehicleResources());
    Load();
    ASSERT_NE(gMap, nullptr);
    TestSupport::WriteFile("blastcity.ini", std::string(WorldTestSupport::PlainMap()) + "[AIPlayers]\nDisabled=1\n");
    TestSupport::CityGame game("blastcity.ini", 2027);
    World& world = game.GetWorld();

    // A street in the middle of the city that this machine's family sees,
    // and one at the corner that it does not.
    const VX::Vec3f seen(2.5f + 5.0f * (gMap->GetWidth() / 2), 0.0f, 2.5f + 5.0f * (gMap->GetHeight() / 2));
    const VX::Vec3f unseen(2.5f, 0.0f, 2.5f);
    gHumanPlayer->SetFamily(0);
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            if (MapElement* element = gMap->GetElement(VX::Vec2f(seen.x + 5.0f * x, seen.z + 5.0f * y)))
                element->AddViewer(0);
    ASSERT_FALSE(gMap->GetElement(VX::Vec2f(unseen.x, unseen.z))->IsVisibleTo(0));
    WorldTestSupport::Insert(new Bomber(VX::Vec2f(seen.x, seen.z - 3.0f)));
    GasGrenade gas(nullptr, 0);
    gas.mPosition = seen;
    DoorBomb door(seen.x, 1.0f, seen.z, nullptr, nullptr);
    // The city's first step sets up what it draws of its own.
    ASSERT_TRUE(WorldTestSupport::StepWithHostPacket(world));
    world.UpdatePresentation();
    world.UpdateView();

    struct Case
    {
        const char* name;
        std::function<void()> setOff;
        // Each piece of debris draws its flight, then four numbers of its own.
        int weaponDraws;
        const char* made;
    };
    const Case cases[] = {
        {"nothing", [] {}, 0, ""},
        {"a car thrown up", [&] { PlayVehicleExplosion(seen); }, 40 * (5 + 4), "15 fire, 3 ring, smoke 75 a50"},
        {"a wreck landing where it is seen", [&] { PlayVehicleCrash(seen); }, 20 * (3 + 4), "smoke 75 a15"},
        {"a wreck landing where it is not", [&] { PlayVehicleCrash(unseen); }, 20 * (3 + 4), ""},
        {"a grenade in the street", [&] { GrenadeExplosion::Blast(seen, nullptr, nullptr); }, 5 * (2 + 4),
         "smoke 60 a25, soot, flash 255"},
        {"a gas grenade", [&] { gas.Detonate(); }, 0, "smoke 30 a20, smoke 30 a23, smoke 30 a25, cloud"},
        {"a door bomb", [&] { door.Detonate(); }, 7 * (2 + 4), "smoke 60 a35, door flash 255"},
    };
    for (bool presented : {true, false})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (presented ? ", presented" : ", bare"));
            const std::vector<Dynamic*>& visual = world.GetVisualDynamics();
            const std::set<Dynamic*> before(visual.begin(), visual.end());
            const DeterministicRandom weaponsBefore = gRandomWeapons;
            const DeterministicRandom localBefore = gRandomLocal;
            gSetOff = c.setOff;
            ASSERT_TRUE(WorldTestSupport::StepWithHostPacket(world));
            EXPECT_FALSE(static_cast<bool>(gSetOff)) << "set off inside the step";
            // Every step draws one number of each synchronised generator for
            // its packet.
            EXPECT_EQ(DrawsSince(weaponsBefore, gRandomWeapons), 1 + c.weaponDraws)
                << "the lockstep debris is thrown in the step either way";
            EXPECT_EQ(Made(visual, before), "") << "nothing shows inside the step";
            EXPECT_EQ(gRandomLocal.mWord0, localBefore.mWord0) << "the step draws nothing of this machine's";
            EXPECT_EQ(gRandomLocal.mWord1, localBefore.mWord1);
            if (!presented)
                continue;
            world.UpdatePresentation();
            EXPECT_EQ(Made(visual, before), c.made);
            world.UpdateView();
            // A step that sets off nothing makes nothing more.
            const std::set<Dynamic*> after(visual.begin(), visual.end());
            ASSERT_TRUE(WorldTestSupport::StepWithHostPacket(world));
            world.UpdatePresentation();
            world.UpdateView();
            EXPECT_EQ(Made(visual, after), "");
        }
    }
    // The bare steps' effects were asked for and are still waiting, never made.
    int waiting = 0;
    for (const StepEvent& event : world.GetStepEvents().Get())
        waiting += IsExplosionEffect(event) ? 1 : 0;
    EXPECT_EQ(waiting, 5);

    game.Stop();
    FreeVehicleResources();
    Debris::FreeResources();
}
} // namespace
