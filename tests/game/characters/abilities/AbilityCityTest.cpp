// The abilities at work in the sample city, on gunmen standing in for the
// unit classes that will carry them, in a world stepped through the
// lockstep's host packets: a thief robs an unowned shop, a collector skims
// one of its family's shops and carries the takings across the streets into
// the family's safehouse, where they are paid in, a priest curses an
// enemy and a store manager heals a wounded unit. Played twice in a row, once
// without this machine's presentation and once with it, the synchronisation
// values and the world digest agree at every step; the money the family makes
// rises over its people only after the step, and only where it is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/characters/abilities/Burglar.h"
#include "game/characters/abilities/Curser.h"
#include "game/characters/abilities/Healer.h"
#include "game/characters/abilities/Skimmer.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/sim/UnshownMessages.h"
#include "game/sim/PlayerSetup.h"
#include "game/sim/TimeStepCommandSet.h"
#include "game/sim/World.h"
#include "game/characters/CharacterProperties.h"
#include "game/objects/WeaponProperties.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathGrid.h"
#include "game/characters/LocomotionController.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Soldier.h"
#include "tests/game/core/OrderSupport.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/map/SampleCityFixture.h"
#include "tests/game/map/SampleCityWorld.h"
#include "tests/game/objects/MoneyShownSupport.h"
#include "tests/support/StepRecord.h"

namespace
{
const int kSteps = 1100;
const int kTakings = 30000;
const int kPistol = 5;

struct Play
{
    std::vector<StepRecord> steps;
    bool ready = false;
    int robbedFrom = 0;     // the robbed shop's revenue taken
    int skimmed = 0;        // the skimmed shop's revenue taken
    int carried = 0;        // the most cash the collector held, in hand or in its bag
    int paidIn = 0;         // what the family gained in the step the collector paid in
    float paidAt = -1.0f;   // the collector's distance then to the safehouse's spot
    float mostCursed = 1.0f;
    int healed = 0;
    int moneyMadeInSteps = 0;       // money notifications that appeared inside a step
    std::vector<std::string> money; // the lines of those the presentation made
};


using MoneyShownSupport::MoneyShown;

using OrderSupport::Order;

class AbilityCityTest : public TestSupport::SampleCityFixture
{
protected:
    AbilityCityTest() : SampleCityFixture("ability_city") {}

    void TearDown() override
    {
        UnshownMessages::Clear();
        SampleCityFixture::TearDown();
    }

    static bool StepWithHostPacket(World& world) { return WorldTestSupport::StepWithHostPacket(world); }

    // A gunman of the family on a walkable point near the position.
    static Soldier* StandIn(int family, const VX::Vec2f& near)
    {
        Soldier* unit = new Soldier(GUNMAN);
        unit->InitType();
        VX::Vec2f at = near;
        if (!gPathGrid.IsCellWalkable(WorldToPathCell(at)))
        {
            for (float r = 1.0f; r < 15.0f; r += 1.0f)
            {
                bool found = false;
                for (int k = 0; k < 8 && !found; ++k)
                {
                    const VX::Vec2f p(near.x + r * static_cast<float>((k % 3) - 1), near.y + r * static_cast<float>((k / 3) - 1));
                    if (gPathGrid.IsCellWalkable(WorldToPathCell(p)))
                    {
                        at = p;
                        found = true;
                    }
                }
                if (found)
                    break;
            }
        }
        unit->SetPos(at.x, at.y);
        WorldTestSupport::Insert(unit);
        gFamilies[family].AddSoldier(unit);
        unit->SetWillAutoAttack(false);
        unit->SetCurrentWeapon(0);
        return unit;
    }

    Play PlayOnce(bool present)
    {
        Play play;
        // The stand-ins carry a pistol of range 10.
        const std::vector<int> savedWeapons = gCharacterProperties[GUNMAN].mAvailableWeapons;
        const WeaponProperties savedPistol = gWeaponProperties[kPistol];
        gCharacterProperties[GUNMAN].mAvailableWeapons = {kPistol};
        WeaponProperties pistol;
        pistol.mWeaponType = WEAPONTYPE_BULLET;
        pistol.mRange = 100.0f;
        gWeaponProperties[kPistol] = pistol;
        // The city's buildings get their businesses from the tables.
        testing::internal::CaptureStdout();
        EXPECT_TRUE(BusinessProperties::Load(nullptr));
        testing::internal::GetCapturedStdout();
        Load();
        EXPECT_NE(gMap, nullptr);
        if (gMap == nullptr)
            return play;
        TestSupport::WriteFile("abilitycity.ini", std::string(WorldTestSupport::PlainMap()) + "[AIPlayers]\nDisabled=1\n");
        TestSupport::CityGame game("abilitycity.ini", 2027);
        World& world = game.GetWorld();

        // Two unowned businesses, one to rob and one for family 0 to skim,
        // and a safehouse for family 0, in building order.
        Business* robbed = nullptr;
        Business* skimmed = nullptr;
        Building* safehouse = nullptr;
        for (Building* building : gBuildings)
        {
            Business* business = building != nullptr ? building->GetBusiness() : nullptr;
            if (business == nullptr || building->GetOwner() != nullptr)
                continue;
            const EBusinessKind kind = business->GetBusinessKind();
            if (kind == EBusinessKind::SAFEHOUSE && safehouse == nullptr)
                safehouse = building;
            else if (kind != EBusinessKind::SAFEHOUSE && kind != EBusinessKind::RESIDENTIAL &&
                     kind != EBusinessKind::POLICESTATION && kind != EBusinessKind::ARMSDEALER &&
                     BusinessProperties::Find(business->GetFrontType(), 0) != nullptr)
            {
                if (robbed == nullptr)
                    robbed = business;
                else if (skimmed == nullptr)
                    skimmed = business;
            }
        }
        EXPECT_NE(robbed, nullptr);
        EXPECT_NE(skimmed, nullptr);
        EXPECT_NE(safehouse, nullptr);
        if (robbed == nullptr || skimmed == nullptr || safehouse == nullptr)
        {
            game.Stop();
            return play;
        }
        // A family in boss mode 1 earns nothing but what is forced on it;
        // this one runs its businesses.
        gFamilies[0].SetBossMode(0);
        if (safehouse->GetOwner() != &gFamilies[0])
            safehouse->SetOwner(&gFamilies[0]);
        skimmed->GetBuilding()->SetOwner(&gFamilies[0]);
        robbed->SetRevenue(2000);
        robbed->SetLastTheftTime(-100000);
        // Above what a collector carries about: straight to the safehouse.
        skimmed->SetRevenue(kTakings);
        VX::Vec2f spot;
        safehouse->GetSpot(spot, false);

        VX::Vec2f door;
        robbed->GetBuilding()->GetDoorPosition(door);
        Soldier* thief = StandIn(0, door + VX::Vec2f(3.0f, 0.0f));
        thief->AttachFunction(new Burglar(thief));
        skimmed->GetBuilding()->GetDoorPosition(door);
        Soldier* collector = StandIn(0, door + VX::Vec2f(3.0f, 0.0f));
        // A family keeps a shop only while one of its people is inside.
        StandIn(0, door + VX::Vec2f(0.0f, -2.0f));
        Skimmer* skimmer = new Skimmer(collector);
        collector->AttachFunction(skimmer);
        const VX::Vec2f middle(2.5f + 5.0f * (gMap->GetWidth() / 2), 2.5f + 5.0f * (gMap->GetHeight() / 2));
        Soldier* priest = StandIn(0, middle);
        priest->AttachFunction(new Curser(priest));
        Soldier* enemy = StandIn(1, middle + VX::Vec2f(6.0f, 0.0f));
        Soldier* medic = StandIn(0, middle + VX::Vec2f(0.0f, 6.0f));
        medic->AttachFunction(new Healer(medic));
        Soldier* patient = StandIn(0, middle + VX::Vec2f(-6.0f, 6.0f));
        patient->SetDamage(20);

        const int money = gFamilies[0].GetMoney();
        Command rob = Order({1301, 1, robbed->GetBuilding()->GetId()});
        EXPECT_TRUE(thief->DispatchCommand(rob));
        Command skim = Order({2001, 0, skimmed->GetBuilding()->GetId()});
        EXPECT_TRUE(collector->DispatchCommand(skim));
        Command curse = Order({1401, 1, enemy->GetID()});
        EXPECT_TRUE(priest->DispatchCommand(curse));
        Command heal = Order({1601, 1, patient->GetID()});
        EXPECT_TRUE(medic->DispatchCommand(heal));
        play.ready = true;

        testing::internal::CaptureStdout();
        for (int i = 0; i < kSteps; ++i)
        {
            const int stepBefore = skimmer->GetStep();
            const int moneyBefore = gFamilies[0].GetMoney();
            const size_t shownBefore = MoneyShown(world).size();
            if (!StepWithHostPacket(world))
                break;
            play.moneyMadeInSteps += static_cast<int>(MoneyShown(world).size() - shownBefore);
            if (present)
            {
                const size_t shownAfterStep = MoneyShown(world).size();
                world.UpdatePresentation();
                const std::vector<const MoneyNotification*> shown = MoneyShown(world);
                for (size_t k = shownAfterStep; k < shown.size(); ++k)
                    for (const std::string& line : shown[k]->mLines)
                        play.money.push_back(line);
            }
            if (stepBefore == 5 && skimmer->GetStep() == 0 && play.paidAt < 0.0f)
            {
                play.paidIn = gFamilies[0].GetMoney() - moneyBefore;
                play.paidAt = collector->GetPos().Dist(spot);
            }
            play.steps.push_back(StepRecord::Take(gGameTime.GetStep(), world.GetDigest()));
            const int held = skimmer->GetLoot() + (skimmer->GetDroppedBagID() >= 0 ? kTakings : 0);
            if (held > play.carried)
                play.carried = held;
            if (enemy->GetArmorModifier() > play.mostCursed)
                play.mostCursed = enemy->GetArmorModifier();
        }
        testing::internal::GetCapturedStdout();
        play.robbedFrom = 2000 - robbed->GetRevenue();
        play.skimmed = kTakings - skimmed->GetRevenue();
        EXPECT_GE(gFamilies[0].GetMoney() - money, play.robbedFrom) << "the stolen cash went to the family";
        play.healed = 20 - patient->GetDamage();

        game.Stop();
        gCharacterProperties[GUNMAN].mAvailableWeapons = savedWeapons;
        gWeaponProperties[kPistol] = savedPistol;
        return play;
    }
};

TEST_F(AbilityCityTest, RobbingSkimmingCursingAndHealingPlayTheSameTwice)
{
    const Play first = PlayOnce(false);
    ASSERT_TRUE(first.ready);
    ASSERT_EQ(first.steps.size(), static_cast<size_t>(kSteps));
    EXPECT_GT(first.robbedFrom, 0) << "the thief robbed the shop";
    EXPECT_EQ(first.skimmed, kTakings) << "the collector took the shop's revenue";
    EXPECT_EQ(first.carried, kTakings) << "and carries it";
    EXPECT_EQ(first.paidIn, kTakings) << "into the safehouse";
    EXPECT_GE(first.paidAt, 0.0f) << "the collector paid in";
    EXPECT_LE(first.paidAt, 1.5f) << "standing at the safehouse's spot";
    EXPECT_GT(first.mostCursed, 1.0f) << "the enemy was cursed";
    EXPECT_EQ(first.healed, 20) << "the patient was healed";

    const Play second = PlayOnce(true);
    ASSERT_EQ(second.steps.size(), first.steps.size());
    for (size_t i = 0; i < first.steps.size(); ++i)
        ASSERT_TRUE(first.steps[i] == second.steps[i]) << "apart at step " << first.steps[i].step;
    EXPECT_EQ(second.robbedFrom, first.robbedFrom);
    EXPECT_EQ(second.carried, first.carried);
    EXPECT_EQ(second.paidIn, first.paidIn);
    EXPECT_EQ(first.moneyMadeInSteps, 0) << "the step makes no money notification";
    EXPECT_EQ(second.moneyMadeInSteps, 0);
    // The collector's takings rise once over him, as the step paid them in.
    const std::string takings = "$" + std::to_string(kTakings);
    EXPECT_EQ(std::count(second.money.begin(), second.money.end(), takings), 1) << "the takings shown after the step";
}
} // namespace
