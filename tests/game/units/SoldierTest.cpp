/*
 * Checks how a soldier answers orders, gains experience, dies, heals, fortifies, chooses targets,
 * pursues, follows and guards. Most tests walk a table of cases and set the global families,
 * character properties or clock anew for each row. Where chance is involved, the test seeds a
 * global generator, copies it and makes the expected draws on the copy; comparing the next number
 * of both then shows that no draw was added, dropped or moved. Tests that hang a building on map
 * tiles take it off again before Building::DeleteAll, because the tiles hold plain pointers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/characters/CharacterProperties.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/MapIniFile.h"
#include "game/core/Profile.h"
#include "engine/core/IniFile.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/characters/LocomotionController.h"
#include "game/families/Family.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/Mafioso.h"
#include "game/objects/AmmoCrate.h"
#include "game/units/Soldier.h"
#include "game/map/logic/BuildingFloorPlan.h"
#include "game/map/logic/MapElement.h"
#include "game/units/family/FamilySoldier.h"
#include "tests/game/characters/CharacterGridSupport.h"
#include "tests/game/objects/MoneyShownSupport.h"
#include "tests/game/units/UnitGridSupport.h"

using CharacterGridSupport::Make;
using CharacterGridSupport::Register;
using MoneyShownSupport::MoneyShown;
using UnitGridSupport::Order;

namespace
{
// Adds nothing to the grid fixture; the class only gives these tests a suite name of their own.
class SoldierTest : public UnitGridSupport::UnitGridTest
{
};
} // namespace

// Who a unit obeys, by the road the order came and the control over it.
TEST_F(SoldierTest, AcceptsOrdersOnlyFromFamiliesTheRoadAndTheControlAllow)
{
    struct Case
    {
        int unitFamily;
        bool controlled;  // a unit of family 2 controls it
        int idleFor;      // ms idle under control, -1 not idle
        int from;
        bool fromSteps;
        bool accepted;
        const char* what;
    };
    const Case cases[] = {
        {0, false, -1, 0, true, true, "own family through the steps"},
        {0, false, -1, 1, true, false, "another family through the steps"},
        {0, false, -1, 1, false, true, "another family at once (a script)"},
        {-1, false, -1, 1, true, true, "a family-less unit takes any order"},
        {0, true, -1, 2, true, true, "the controller's family"},
        {0, true, 499, 0, true, false, "own family after 499 ms idle"},
        {0, true, 500, 0, true, true, "own family after 500 ms idle"},
        {0, true, -1, 1, true, false, "a third family under control"},
    };
    // One controller of family 2 serves all the rows; a row that is not controlled passes null
    // instead.
    Soldier* controller = Unit(INFILTRATOR, 1.0f, 1.0f, 2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Soldier* unit = Unit(GUNMAN, 2.0f, 2.0f, c.unitFamily);
        unit->SetControllingCharacter(c.controlled ? controller : nullptr);
        // Under control the controller's family gave the last order.
        unit->SetOrderFamily(c.controlled ? 2 : c.unitFamily);
        // The unit keeps the moment its idling began, not a duration. With the clock at T, a row
        // with 499 stores T - 499, which is 1 ms short of the half second, and the row with 500
        // just reaches it. A stored -1 means it is not idle at all.
        unit->SetControlledIdleSince(c.idleFor >= 0 ? gGameTime.GetTime() - c.idleFor : -1);
        EXPECT_EQ(unit->AcceptsOrderFrom(c.from, c.fromSteps), c.accepted);
    }
}

TEST_F(SoldierTest, CombatExperienceRisesOneLevelPerGainAndStopsAtTheLastAndTheCapoCap)
{
    struct Case
    {
        int level;
        float before;
        float gain;
        bool capo;
        float cap;
        int levelAfter;
        float after;
        const char* what;
    };
    // In the first row 9000 + 2000 would be 11000 and is cut to 10000. The second and third rows
    // belong together: 7000 is enough for level 2, yet a unit at level 0 reaches only level 1 with
    // it, and the step to 2 waits for another call, even one that adds 0. In the fourth row 900 +
    // 500 = 1400 is cut to the cap of 1000.
    const Case cases[] = {
        {2, 9000.0f, 2000.0f, false, 0.0f, 2, 10000.0f, "the last level stops at its need"},
        {0, 0.0f, 7000.0f, false, 0.0f, 1, 7000.0f, "one level at most per gain"},
        {1, 7000.0f, 0.0f, false, 0.0f, 2, 7000.0f, "the next gain, even 0, takes the next"},
        {0, 900.0f, 500.0f, true, 1000.0f, 0, 1000.0f, "the capo is cut at the cap"},
        {0, 1000.0f, 500.0f, true, 1000.0f, 0, 1000.0f, "a capo at the cap gains nothing"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The capo and his limit are kept in the family, not in the unit, so each row starts from
        // an initialised family.
        gFamilies[0].Init();
        Soldier* unit = Unit(GUNMAN, 2.0f, 2.0f, 0);
        if (c.capo)
        {
            gFamilies[0].SetCapo(unit);
            gFamilies[0].mCapoXPLimit = c.cap;
        }
        unit->SetLevel(c.level);
        // Brings the experience to exactly the starting value by adding the difference. That call
        // can itself raise the level: in the third row adding 7000 at level 1 would lead to level
        // 2. The level is therefore set a second time before the gain under test.
        unit->AddCombatXP(c.before - unit->GetCombatXP());
        unit->SetLevel(c.level);
        unit->AddCombatXP(c.gain);
        EXPECT_EQ(unit->GetLevel(), c.levelAfter);
        EXPECT_FLOAT_EQ(unit->GetCombatXP(), c.after);
    }
    // Without a family experience grows and the level stays.
    Soldier* loner = Unit(GUNMAN, 3.0f, 3.0f, -1);
    // 20000 is twice the amount at which a family's unit stops, so this also shows that the
    // ceiling does not hold for a unit without a family.
    loner->AddCombatXP(20000.0f);
    EXPECT_EQ(loner->GetLevel(), 0);
    EXPECT_FLOAT_EQ(loner->GetCombatXP(), 20000.0f);
}

// The local player hears of a level only after the game's second step, with
// the reward sample after the line; a computer family's units level silently.
// A capo reaching the cap is told once, the cut gain being above 0.
TEST_F(SoldierTest, LevelAndCapMessagesGoOnlyToTheLocalFamilyAfterTheSecondStep)
{
    MakeWorld();
    const std::string savedGunman = gCharacterProperties[GUNMAN].mUIName;
    const std::string savedPelno = gCharacterProperties[PELNO].mUIName;
    // The notices contain the types' shown names, so fixed names make the expected texts exact.
    // The table is global, hence the saved names are put back at the end.
    gCharacterProperties[GUNMAN].mUIName = "Gunman";
    gCharacterProperties[PELNO].mUIName = "Pelno";
    const std::string reward = "sample data/sound/fx/reward.wav";
    struct Case
    {
        ECharacterType type;
        int family;
        int step;
        bool capo;
        float before;
        float gain;
        std::vector<std::string> notices;
        const char* what;
    };
    // The first two rows differ only in the step, 1 against 2, and so mark the border. For the
    // capo, 900 + 500 is cut to 1000, a real gain of 100, and he is told; from 1000 the cut gain
    // is 0 and nothing is said.
    const Case cases[] = {
        {GUNMAN, 0, 1, false, 0.0f, 1500.0f, {}, "the local family during the first two steps"},
        {GUNMAN, 0, 2, false, 0.0f, 1500.0f, {"message Gunman gained a level", reward}, "the local family after them"},
        {GUNMAN, 1, 50, false, 0.0f, 1500.0f, {}, "a computer family"},
        {PELNO, 0, 50, true, 900.0f, 500.0f, {"message Pelno has reached maximum XP for this level!"},
         "the local capo reaching the cap"},
        {PELNO, 0, 50, true, 1000.0f, 500.0f, {}, "the local capo already at the cap"},
        {PELNO, 1, 50, true, 900.0f, 500.0f, {}, "another family's capo"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gGameTime.SetStep(c.step);
        Soldier* unit = Unit(c.type, 2.0f, 2.0f, c.family);
        if (c.capo)
        {
            gFamilies[c.family].SetCapo(unit);
            gFamilies[c.family].mCapoXPLimit = 1000.0f;
        }
        unit->AddCombatXP(c.before);
        // Reaching the starting value can cause notices of its own. The capo who starts at 1000
        // hits his cap in the call above, and without this his row would see that message.
        UnitNotices::Clear();
        unit->AddCombatXP(c.gain);
        EXPECT_EQ(UnitNotices::GetNotices(), c.notices);
        if (!c.capo)
        {
            EXPECT_EQ(unit->GetLevel(), 1) << "the level rises silent or not";
        }
        // The families live on from row to row, so the capo is taken out before the next unit is
        // made.
        gFamilies[c.family].SetCapo(nullptr);
    }
    gCharacterProperties[GUNMAN].mUIName = savedGunman;
    gCharacterProperties[PELNO].mUIName = savedPelno;
}

namespace
{
// The crates lying in the world, in the order they came.
std::vector<const AmmoCrate*> CratesInWorld()
{
    std::vector<const AmmoCrate*> crates;
    // The world keeps items of every kind in one list; the cast lets through only the crates, and
    // they stay in the list's order.
    for (const Item* item : g_pWorld->GetItems())
        if (const AmmoCrate* crate = dynamic_cast<const AmmoCrate*>(item))
            crates.push_back(crate);
    return crates;
}

// Dies once for each seed and checks the crate draws against a copy of the
// generator: the chance float always, the kind and the count only when a
// crate comes; the crate lies in the world where the unit died. Answers how
// many crates came.
int ExpectCrateDraws(float chance, bool noCrates, const std::function<Soldier*()>& makeUnit)
{
    int crates = 0;
    for (uint32_t seed = 1; seed <= 100; ++seed)
    {
        SCOPED_TRACE(seed);
        // Seeding and copying come before the unit is made, so the comparison also depends on the
        // making of a unit taking no number from this generator.
        gRandomGeneral.Seed(seed);
        DeterministicRandom copy = gRandomGeneral;
        const float draw = copy.NextFloat();
        const size_t before = CratesInWorld().size();
        Soldier* unit = makeUnit();
        // Read before the death, so the crate's place is compared with where the unit stood and
        // not with anything the death may change.
        const VX::Vec2f died = unit->GetPos();
        unit->OnDeath();
        // A draw equal to the chance still brings a crate. When crates are forbidden the float has
        // been drawn all the same, which is why the generators must agree after one draw here too.
        if (draw > chance || noCrates)
        {
            EXPECT_EQ(CratesInWorld().size(), before);
            EXPECT_EQ(gRandomGeneral.NextInt(), copy.NextInt()) << "one draw only";
            continue;
        }
        ++crates;
        if (CratesInWorld().size() != before + 1)
        {
            // A fatal ASSERT cannot be used in a function that returns a value, so the failure is
            // recorded and the loop goes on with the next seed.
            ADD_FAILURE() << "no crate below the chance";
            continue;
        }
        // The remainder picks one of five kinds, 0 to 4, and each has its own base. The count is
        // cut down to a whole number: a draw of 0.5 gives 0.5 * 40 + 5 = 25 for kind 0 and 0.5 * 7
        // + 5 = 8.5, so 8, for kind 4. The integer has to be drawn before the float, as the other
        // order would give different values.
        const unsigned k = copy.NextInt() % 5u;
        const int bases[5] = {40, 35, 25, 20, 7};
        const int count = static_cast<int>(copy.NextFloat() * static_cast<float>(bases[k]) + 5.0f);
        const AmmoCrate& crate = *CratesInWorld().back();
        EXPECT_EQ(crate.GetExpiryTime(), gGameTime.GetTime() + 30000);
        EXPECT_EQ(crate.mPosition.x, died.x);
        // A unit's position has two coordinates and a crate's has three, the middle one being the
        // height, so the unit's y is compared with the crate's z.
        EXPECT_EQ(crate.mPosition.z, died.y);
        // The index runs to 5 while the drawn kind ends at 4, so the last slot has to stay 0 in
        // every crate.
        for (unsigned i = 0; i < 6; ++i)
            EXPECT_EQ(crate.GetContents()[i], i == k ? count : 0);
        EXPECT_EQ(gRandomGeneral.NextInt(), copy.NextInt()) << "three draws";
    }
    return crates;
}
} // namespace

// A crate draw: the chance float first, the kind and the count only below it.
TEST_F(SoldierTest, DeathCrateDrawsTheChanceFirstAndTheKindAndCountOnlyBelowIt)
{
    MakeWorld();
    const int crates = ExpectCrateDraws(0.3f, false, [this] { return Unit(GUNMAN, 2.0f, 2.0f, -1); });
    // The bounds make sure that both branches of the helper ran among the 100 seeds, one with a
    // crate and one without.
    EXPECT_GT(crates, 0);
    EXPECT_LT(crates, 100);
}

// The map can forbid the crates and a single-player game takes its chance
// from the profile's difficulty; the chance float is drawn in every case.
TEST_F(SoldierTest, DeathCrateDrawsFollowTheMapKeyAndTheSinglePlayerDifficulty)
{
    MakeWorld();
    gKeyBindingTable.Init();
    std::unique_ptr<PROFILE> profile(new PROFILE());
    profile->Init();
    // The global map file is borrowed for the test, and the earlier pointer is kept to be put
    // back.
    VX::IniFile* savedMap = gMapIniFile;
    TestSupport::WriteFile("crates_map.ini", "[Logic]\nNoCratesOnDeath=0\n");
    VX::IniFile* map = VX::IniFile::Open("crates_map.ini");
    ASSERT_NE(map, nullptr);
    gMapIniFile = map;
    struct Case
    {
        bool hosting;
        bool singlePlayer;
        bool withProfile;
        int difficulty;  // 0 leaves the profile's own value
        bool noCrates;
        float chance;
        const char* what;
    };
    // Only a game that is both hosted and single player reads the difficulty: 0.4, 0.2 and 0.1 for
    // 1, 2 and 3. The others stay at 0.3 whatever the profile says.
    const Case cases[] = {
        {false, false, true, 1, false, 0.3f, "a joined game ignores the profile"},
        {true, false, true, 1, false, 0.3f, "a multiplayer host ignores it too"},
        {true, true, true, 1, false, 0.4f, "single player, easy"},
        {true, true, true, 2, false, 0.2f, "single player, normal"},
        {true, true, true, 3, false, 0.1f, "single player, hard"},
        {true, true, false, 0, false, 0.2f, "single player without a profile: normal"},
        {false, false, true, 0, true, 0.3f, "the map's key forbids crates"},
        {true, true, true, 1, true, 0.4f, "the key also in single player"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_pWorld->SetHosting(c.hosting, c.singlePlayer);
        gProfile = c.withProfile ? profile.get() : nullptr;
        // All rows share one profile, so a 0 leaves what the last row wrote. The row for the map's
        // key still finds 3 there and yet expects 0.3, because its game is not single player.
        if (c.difficulty > 0)
            profile->GetIniFile()->SetValue("Profile", "SinglePlayerDifficulty", c.difficulty);
        map->SetValue("Logic", "NoCratesOnDeath", c.noCrates ? 1 : 0);
        // The chance itself knows nothing of the map's key: the last row forbids crates and still
        // expects 0.4. The key takes effect only at the death.
        EXPECT_FLOAT_EQ(Soldier::GetCrateChance(), c.chance);
        const int crates = ExpectCrateDraws(c.chance, c.noCrates, [this] { return Unit(GUNMAN, 2.0f, 2.0f, -1); });
        if (c.noCrates)
        {
            EXPECT_EQ(crates, 0);
        }
        else
        {
            EXPECT_GT(crates, 0);
        }
    }
    // Both globals are turned away from the test's own objects before the file is closed and the
    // profile destroyed, so neither is left pointing at something gone.
    gProfile = nullptr;
    gMapIniFile = savedMap;
    VX::IniFile::Close(map);
    profile.reset();
}

// What a dead soldier leaves is one of the world's items: a unit of another
// family sent to it, as the player's click on it sends him, walks there, his
// family's pools get what it held and the crate is gone from the world.
TEST_F(SoldierTest, TheCrateADeadSoldierLeavesIsTakenByTheUnitSentToIt)
{
    MakeWorld();
    // Looks for a seed whose first float lies within the chance, so the one death below is sure to
    // leave a crate. The probe is a separate generator, and the global one is seeded only once the
    // seed is known.
    uint32_t seed = 1;
    for (;; ++seed)
    {
        DeterministicRandom probe;
        probe.Seed(seed);
        if (probe.NextFloat() <= Soldier::GetCrateChance())
            break;
    }
    gRandomGeneral.Seed(seed);
    Unit(GUNMAN, 22.0f, 12.0f, 1)->OnDeath();
    ASSERT_EQ(CratesInWorld().size(), 1u);
    const AmmoCrate* crate = CratesInWorld().front();
    const std::vector<Item*>& items = g_pWorld->GetItems();
    // The pick-up order names the crate by its index in the world's item list, so the index has to
    // be taken while that list is unchanged.
    const int index = static_cast<int>(std::find(items.begin(), items.end(), crate) - items.begin());
    // The totals are worked out before the walk, since the crate and its contents are no longer in
    // the world afterwards.
    int expected[AmmoCrate::kPoolCount];
    for (int i = 0; i < AmmoCrate::kPoolCount; ++i)
        expected[i] = gFamilies[0].mAmmoPools.Get(i) + crate->GetContents()[i];

    Soldier* picker = Unit(GUNMAN, 2.0f, 2.0f, 0);
    Command order = Order({4, 0, index});
    ASSERT_TRUE(picker->DispatchCommand(order));
    // The limit ends the loop when the unit never arrives; the expectation below then fails
    // instead of the test hanging.
    for (int step = 0; step < 2000 && !CratesInWorld().empty(); ++step)
    {
        Tick();
        picker->Update();
    }
    EXPECT_TRUE(CratesInWorld().empty());
    // Being within 1 of the place of death shows that he walked there and did not receive the
    // crate from afar.
    EXPECT_LT(picker->GetPos().Dist(VX::Vec2f(22.0f, 12.0f)), 1.0f);
    for (int i = 0; i < AmmoCrate::kPoolCount; ++i)
        EXPECT_EQ(gFamilies[0].mAmmoPools.Get(i), expected[i]) << i;
}

TEST_F(SoldierTest, MedicKitsHealFiftyDamageInTwoTicksForTwoKits)
{
    Soldier* unit = Unit(GUNMAN, 2.0f, 2.0f, 0);
    // Pool 3 holds the medic kits.
    gFamilies[0].mAmmoPools.Add(3, 5);
    Command undamaged = Order({20, 0});
    EXPECT_FALSE(unit->DispatchCommand(undamaged));
    EXPECT_EQ(gFamilies[0].mAmmoPools.Get(3), 5) << "no kit for an undamaged unit";

    unit->SetDamage(50);
    Command kit = Order({20, 0});
    ASSERT_TRUE(unit->DispatchCommand(kit));
    // The first kit is paid when the order is taken, before any damage has healed.
    EXPECT_EQ(gFamilies[0].mAmmoPools.Get(3), 4);
    std::vector<int> damage;
    for (int step = 0; step < 60 && unit->GetDamage() > 0; ++step)
    {
        Tick();
        unit->Update();
        // Notes a value only when it differs from the last one, so the list holds the stages and
        // not the steps. The 50 at its head shows that the first update does not heal yet. The
        // first tick then heals 30 and, as 20 are left, takes a second kit; the next one heals the
        // rest and takes none.
        if (damage.empty() || damage.back() != unit->GetDamage())
            damage.push_back(unit->GetDamage());
    }
    EXPECT_EQ(damage, (std::vector<int>{50, 20, 0}));
    EXPECT_EQ(gFamilies[0].mAmmoPools.Get(3), 3) << "one at the start, one at the tick that left damage";
}

TEST_F(SoldierTest, FortifiedSoldierFiresThroughItsBuildingWithinThirtySixDegrees)
{
    Building* building = new Building(EBuildingType(0), VX::Vec2i(0, 0));
    // The point (7.5, 7.5), where the soldier stands, is the middle of tile (1, 1), so he is
    // inside this building.
    mMap->GetElementTilePos(VX::Vec2i(1, 1))->mBuilding = building;
    Soldier* unit = Unit(GUNMAN, 7.5f, 7.5f, 0);
    Soldier* target = Unit(GUNMAN, 7.5f, 7.5f, 1);
    // Direction 0 faces along +x, the same direction from which the angles below are measured.
    unit->SetFortifyDir(0);
    unit->SetFortified(true);
    struct Case
    {
        float degrees;
        bool through;
    };
    for (const Case& c : {Case{30.0f, true}, Case{-30.0f, true}, Case{40.0f, false}, Case{-40.0f, false},
                          Case{180.0f, false}})
    {
        SCOPED_TRACE(c.degrees);
        // The target goes on a circle of radius 10 round the soldier; for 30 degrees that is about
        // (16.2, 12.5). The rows at 30 and 40 enclose the limit on both sides, and 180 is straight
        // behind him.
        const float a = c.degrees * 3.14159265f / 180.0f;
        target->SetPos(7.5f + 10.0f * std::cos(a), 7.5f + 10.0f * std::sin(a));
        EXPECT_EQ(unit->GetFortifiedBuilding(target), c.through ? building : nullptr);
    }
    unit->SetFortified(false);
    // Straight ahead at 0 degrees, the best case for the angle, so a null answer can only come
    // from the soldier no longer being fortified.
    target->SetPos(17.5f, 7.5f);
    EXPECT_EQ(unit->GetFortifiedBuilding(target), nullptr) << "only while fortified";
    mMap->GetElementTilePos(VX::Vec2i(1, 1))->mBuilding = nullptr;
    Building::DeleteAll();
}

// The fortify orders take the spots of the business's floor plan, one each,
// until they are full; the spot's point lies 0.3 into the direction it
// faces. An attack keeps a soldier on his spot, any other order gives it back.
TEST_F(SoldierTest, FortifyOrdersTakeTheFloorPlansSpotsUntilTheyAreFull)
{
    Building* building = new Building(EBuildingType(0), VX::Vec2i(1, 1));
    Business* business = new Business(building, EBusinessType(0));
    building->SetBusiness(business);
    building->SetOwner(&gFamilies[0]);
    // Two spots for three soldiers, so the third order has to meet a full business.
    UnitGridSupport::FloorPlanWithFortifySpots(business, "plan/shop.cst", {{1, 6}, {6, 6}});
    ASSERT_EQ(business->GetNumFortifySpots(), 2);
    Soldier* first = Unit(GUNMAN, 6.0f, 8.0f, 0);
    Soldier* second = Unit(GUNMAN, 7.0f, 8.0f, 0);
    Soldier* third = Unit(GUNMAN, 8.0f, 8.0f, 0);
    Soldier* enemy = Unit(GUNMAN, 20.0f, 20.0f, 1);
    for (Soldier* unit : {first, second, third})
        unit->SetCanFortify(true);

    Command order = Order({7, 1, building->GetId()});
    ASSERT_TRUE(first->DispatchCommand(order));
    // The soldier's own opcode 2903 has to take a spot from the same supply as the general order
    // 7.
    Command own = Order({2903, 1, building->GetId()});
    ASSERT_TRUE(second->DispatchCommand(own));
    Command full = Order({7, 1, building->GetId()});
    EXPECT_FALSE(third->DispatchCommand(full)) << "both spots are taken";
    EXPECT_EQ(business->GetNumFortified(), 2);
    EXPECT_EQ(first->GetFortifyBusiness(), business);
    EXPECT_EQ(third->GetFortifyBusiness(), nullptr);
    EXPECT_EQ(first->GetFortifyDir(), 4) << "the cell faces the street";
    // The first spot's cell (1, 6) of the tile at (1, 1), moved 0.3 along +y.
    const VX::Vec2f spot = building->LocalToWorld(VX::Vec2f(1.5f * 0.625f, 6.5f * 0.625f));
    // The middle of cell (1, 6) is 1.5 * 0.625 = 0.9375 and 6.5 * 0.625 = 4.0625 within the tile.
    // Direction 4 moves the target 0.3 along y and leaves x alone.
    EXPECT_NEAR(first->GetLocomotion()->GetFollower()->mTarget.x, spot.x, 1e-3f);
    EXPECT_NEAR(first->GetLocomotion()->GetFollower()->mTarget.y, spot.y + 0.3f, 1e-3f);

    Command attack = Order({1, 0, enemy->GetID()});
    // The answer to the attack is left unread, because only its effect on the spot matters here.
    first->DispatchCommand(attack);
    EXPECT_EQ(first->GetFortifyBusiness(), business) << "an attack keeps the spot";
    Command stop = Order({17, 0});
    first->DispatchCommand(stop);
    EXPECT_EQ(first->GetFortifyBusiness(), nullptr) << "a stop gives it back";
    EXPECT_EQ(business->GetNumFortified(), 1);
    Command again = Order({7, 1, building->GetId()});
    EXPECT_TRUE(third->DispatchCommand(again)) << "the freed spot takes the next";
    EXPECT_EQ(business->GetNumFortified(), 2);
    // The first soldier gave his spot back at the stop, so for him this call must not lower the
    // count: it goes from 2 to 1 to 0 with the other two. The spots are given back before the
    // buildings are deleted, while the business the soldiers refer to still exists.
    for (Soldier* unit : {first, second, third})
        unit->StopFortifying();
    EXPECT_EQ(business->GetNumFortified(), 0);
    Building::DeleteAll();
    BusinessProperties::Clear();
}

// Every order a soldier takes or refuses, with what the refusal leaves.
TEST_F(SoldierTest, OrdersAreTakenOrRefusedAndUncheckedSlotsAndBuildingsRefuse)
{
    Soldier* unit = Unit(GUNMAN, 2.0f, 2.0f, 0);
    Soldier* enemy = Unit(GUNMAN, 30.0f, 20.0f, 1);
    Soldier* friendUnit = Unit(GUNMAN, 12.0f, 12.0f, 0);
    // The list has a single entry, so 0 is the only valid slot and both 5 and -1 fall outside it.
    gCharacterProperties[GUNMAN].mAvailableWeapons = {0};
    struct Case
    {
        std::initializer_list<int> words;
        bool taken;
        const char* what;
    };
    // The rows run in order on the same unit and what an order leaves carries over. Following his
    // own side's unit comes last, so the check after the loop finds that unit as the one followed.
    const Case cases[] = {
        {{30, 0}, true, "toggle auto-attack"},
        {{31, 0}, true, "auto-attack"},
        {{32, 0}, true, "hold fire"},
        {{16, 0}, false, "stealth is not taken further"},
        {{23, 0}, false, "the other stealth order"},
        {{24, 0}, true, "crouch"},
        {{25, 0}, true, "stand up"},
        {{21, 0}, true, "reload"},
        {{27, 0, 5}, false, "a weapon slot outside the list"},
        {{27, 0, -1}, false, "a negative weapon slot"},
        {{5, 0, 9999}, false, "work at a building outside the array"},
        {{7, 0, 9999}, false, "fortify a building outside the array"},
        {{2903, 0, -3}, false, "fortify a negative building"},
        {{1, 0, 9999}, false, "attack nobody"},
        {{2901, 0, enemy->GetID()}, false, "follow another family's unit"},
        {{28, 0}, false, "primary attack without a secondary one"},
        {{29, 0}, false, "secondary attack without one"},
        {{4, 0, 77}, false, "pick up a missing item"},
        {{2901, 0, friendUnit->GetID()}, true, "follow an own unit"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Command command = Order(c.words);
        EXPECT_EQ(unit->DispatchCommand(command), c.taken);
    }
    EXPECT_EQ(unit->GetFollowingCharacterID(), friendUnit->GetID());
}

TEST_F(SoldierTest, UnforcedAttacksSpareAlliesAndBystandersUnlessTheRulesMarkThem)
{
    // Weapon 5 is the only one in the list, so the slot chosen below is 0: SetCurrentWeapon takes
    // the place in the list and not the weapon's number.
    gCharacterProperties[GUNMAN].mAvailableWeapons = {5};
    WeaponProperties pistol;
    pistol.mWeaponType = WEAPONTYPE_BULLET;
    // Far more than the few units between these characters, so the range never decides a row.
    pistol.mRange = 200.0f;
    CharacterGridSupport::SetWeapon(5, pistol);
    Soldier* unit = Unit(GUNMAN, 2.0f, 2.0f, 0);
    unit->SetCurrentWeapon(0);
    Soldier* own = Unit(GUNMAN, 3.0f, 3.0f, 0);
    Soldier* enemy = Unit(GUNMAN, 4.0f, 4.0f, 1);
    Character* civilian = Make<Character>(CIVILIAN_MALE, 5.0f, 5.0f);
    Register(civilian, 50);
    // A civilian is not made through Unit, so he is registered and added to the fixture's list by
    // hand, under an id that must not meet one of theirs.
    mUnits.emplace_back(civilian);
    struct Case
    {
        Character* target;
        int command;
        bool forced;
        int bossMode;
        bool ownUnderBoss;
        bool can;
        const char* what;
    };
    // The rows for the own unit separate three ways to the same target: refused by default,
    // allowed by force, and allowed unforced when it is under an overlord and the boss mode is 3.
    // With mode 1 the same mark does not help.
    const Case cases[] = {
        {enemy, 1, false, 0, false, true, "an enemy"},
        {enemy, 2900, false, 0, false, true, "an enemy by the soldier's own opcode"},
        {enemy, 0, false, 0, false, false, "not a move order"},
        {own, 1, false, 0, false, false, "an own unit"},
        {own, 1, true, 0, false, true, "an own unit by force"},
        {own, 1, false, 3, true, true, "an overlord's unit in war"},
        {own, 1, false, 1, true, false, "an overlord's unit in peace"},
        {civilian, 1, false, 0, false, false, "a bystander"},
        {civilian, 1, true, 0, false, true, "a bystander by force"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both the family's mode and the unit's mark are written for every row, so the war row
        // leaves nothing behind for the rows after it.
        gFamilies[0].mBossMode = c.bossMode;
        own->SetNPCBossControlled(c.ownUnderBoss);
        EXPECT_EQ(unit->CanTargetCharacter(c.target, c.command, c.forced), c.can);
    }
    // The same unforced attack on the same man was refused in the table, so the contract alone
    // makes the difference.
    civilian->SetContractMode(1);
    EXPECT_TRUE(unit->CanTargetCharacter(civilian, 1, false)) << "a bystander with a contract out on him";
}

TEST_F(SoldierTest, DefaultNamesDrawOnceInTheFirstInitTypeOnly)
{
    gRandomCharacters.Seed(7u);
    DeterministicRandom copy = gRandomCharacters;
    // Constructing the soldier is all that happens between the seeding and the comparison, so the
    // constructor must account for exactly one number.
    std::unique_ptr<Soldier> unit(new Soldier(GUNMAN));
    copy.NextInt();
    EXPECT_EQ(gRandomCharacters.NextInt(), copy.NextInt()) << "one draw for two InitType calls";
    EXPECT_STRNE(unit->GetName(), "");
}

// The scan comes every 5 to 8 steps by one draw, and not at all for a unit
// that holds its fire or whose family has auto-attack off.
TEST_F(SoldierTest, TargetScansArePacedByOneDrawAndSkippedOnHoldFire)
{
    gCharacterProperties[GUNMAN].mAvailableWeapons = {5};
    WeaponProperties pistol;
    pistol.mWeaponType = WEAPONTYPE_BULLET;
    pistol.mRange = 200.0f;
    CharacterGridSupport::SetWeapon(5, pistol);
    Soldier* unit = Unit(GUNMAN, 2.0f, 2.0f, 0);
    unit->SetCurrentWeapon(0);
    unit->SetState(ECharacterState::IDLING);
    // With the state idling and no next one waiting, the soldier is free to look for targets.
    unit->SetNextState(ECharacterState::NONE);
    gFamilies[0].mAutoAttack = true;
    gRandomCharacters.Seed(99u);
    DeterministicRandom copy = gRandomCharacters;
    const int step = gGameTime.GetStep();
    unit->ScanForTargets();
    // The remainder is 0 to 3, so the wait is 5 to 8 steps; a draw of 10 leaves 2 and the next
    // scan is noted 7 steps on.
    const int next = step + 5 + static_cast<int>(copy.NextInt() % 4u);
    EXPECT_EQ(unit->GetNextEnemyWatchStep(), next);
    // The loop includes the noted step itself, and even there no number may be drawn. A scan is
    // therefore due only once the clock has passed that step.
    for (int s = step + 1; s <= next; ++s)
    {
        gGameTime.SetStep(s);
        unit->ScanForTargets();
    }
    EXPECT_EQ(gRandomCharacters.NextInt(), copy.NextInt()) << "no draw before the next scan is due";

    struct Case
    {
        bool holdFire;
        bool autoAttack;
        bool npcBoss;
        bool scans;
        const char* what;
    };
    const Case cases[] = {
        {true, true, false, false, "hold fire"},
        {false, false, false, false, "the family's auto-attack off"},
        {false, false, true, true, "an overlord's unit scans whatever the family says"},
        {false, true, false, true, "auto-attack on"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // 20 steps lie beyond the longest wait of 8, so a scan is due in every row and only the
        // three switches decide whether it happens.
        gGameTime.SetStep(gGameTime.GetStep() + 20);
        unit->SetWillAutoAttack(!c.holdFire);
        gFamilies[0].mAutoAttack = c.autoAttack;
        unit->SetNPCBossControlled(c.npcBoss);
        const int before = unit->GetNextEnemyWatchStep();
        unit->ScanForTargets();
        // A scan always notes a step later than the present one, so a changed value proves that it
        // ran and an unchanged one that it was skipped.
        EXPECT_EQ(unit->GetNextEnemyWatchStep() != before, c.scans);
    }
}

TEST_F(SoldierTest, LawyersRecruitAnywhereOthersOnlyInTheirFamilysBuildings)
{
    Character* prospect = Make<Character>(PROSPECT, 3.0f, 3.0f);
    Register(prospect, 40);
    mUnits.emplace_back(prospect);
    struct Case
    {
        ECharacterType type;
        ECharacterType prospectLooks;
        float distance;
        bool can;
        const char* what;
    };
    // The prospect's looks count and not his type: with a collector's looks even a lawyer is
    // refused at a distance that was fine before. No building stands on the map, so the last
    // recruiter has no owned one to work in.
    const Case cases[] = {
        {LAWYER, GUNMAN, 2.0f, true, "a lawyer on the street"},
        {LAWYER, COLLECTER, 2.0f, false, "a lawyer and a collector's looks"},
        {LAWYER, GUNMAN, 10.5f, false, "too far"},
        {PELNO, GUNMAN, 2.0f, false, "anyone else needs an owned building"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both stand at y = 3, so the offset along x is the whole distance.
        FamilySoldier* recruiter = Unit<FamilySoldier>(c.type, 3.0f + c.distance, 3.0f, 0);
        prospect->SetVisualType(c.prospectLooks);
        EXPECT_EQ(recruiter->CanRecruit(prospect), c.can);
    }
}

namespace
{
// Lets a test fix the state of the door directly, whatever a business would otherwise base its
// answer on.
class DoorBusiness : public Business
{
public:
    DoorBusiness(Building* building, bool closed) : Business(building, EBusinessType(0)), mClosed(closed) {}
    bool IsDoorClosed() const override { return mClosed; }
    bool mClosed;
};
} // namespace

// A pursued unit out of sight behind a closed door ends the pursuit; behind
// an open one the soldier plans its next move after it.
TEST_F(SoldierTest, APursuitEndsAtAClosedDoorAndGoesOnThroughAnOpenOne)
{
    gCharacterProperties[GUNMAN].mAvailableWeapons = {5};
    WeaponProperties pistol;
    pistol.mWeaponType = WEAPONTYPE_BULLET;
    // The prey starts 37.5 away, beyond this range, so the attack order has to begin with a
    // pursuit.
    pistol.mRange = 20.0f;
    CharacterGridSupport::SetWeapon(5, pistol);
    for (bool closed : {true, false})
    {
        SCOPED_TRACE(closed ? "closed door" : "open door");
        Building* building = new Building(EBuildingType(0), VX::Vec2i(8, 0));
        building->SetBusiness(new DoorBusiness(building, closed));
        // The building takes the column of tiles at x = 8, which covers 40 to 45 in world units,
        // over five rows.
        for (int y = 0; y < 5; ++y)
            mMap->GetElementTilePos(VX::Vec2i(8, y))->mBuilding = building;
        Soldier* hunter = Unit(GUNMAN, 2.5f, 12.5f, 0);
        hunter->SetCurrentWeapon(0);
        Soldier* prey = Unit(GUNMAN, 40.0f, 12.5f, 1);
        Command attack = Order({1, 1, prey->GetID()});
        ASSERT_TRUE(hunter->DispatchCommand(attack));
        ASSERT_EQ(hunter->GetWillAttackCharacterID(), prey->GetID());
        // The prey has slipped inside; the hunter stands where its run ended.
        prey->SetPos(42.5f, 12.5f);
        // The run is ended and the hunter set down 22.5 from the prey, still out of range. Think
        // then has to decide about the pursuit afresh instead of letting an old path run on.
        hunter->GetLocomotion()->Stop();
        hunter->SetPos(20.0f, 12.5f);
        hunter->Think();
        // GetWillAttackCharacterID names the unit pursued, and -1 means that the pursuit is over.
        EXPECT_EQ(hunter->GetWillAttackCharacterID(), closed ? -1 : prey->GetID());
        // The tiles let go of the building before it is deleted, as the second round hangs a new
        // one on the same tiles.
        for (int y = 0; y < 5; ++y)
            mMap->GetElementTilePos(VX::Vec2i(8, y))->mBuilding = nullptr;
        Building::DeleteAll();
    }
}

// An ordered attack on a far target leaves the soldier chasing it. A bite of
// poison ends the attack for good, and he leaves the paralysed victim; an
// attack that broke off for a while (lost from sight) leaves the chase on,
// which takes the attack up again.
TEST_F(SoldierTest, APoisonBiteEndsTheChaseWhileABrokenOffAttackKeepsIt)
{
    gCharacterProperties[GUNMAN].mAvailableWeapons = {5};
    struct Case
    {
        const char* name;
        EWeaponType kind;
        bool chaseGoesOn;
    };
    for (const Case& c : {Case{"poison bite", WEAPONTYPE_HIT_POISON, false}, Case{"broken off", WEAPONTYPE_BULLET, true}})
    {
        SCOPED_TRACE(c.name);
        WeaponProperties weapon;
        weapon.mWeaponType = c.kind;
        weapon.mRange = 100.0f;
        weapon.mDamage = 7.0f;
        CharacterGridSupport::SetWeapon(5, weapon);
        Soldier* hunter = Unit(GUNMAN, 2.5f, 12.5f, 0);
        hunter->SetCurrentWeapon(0);
        Soldier* prey = Unit(GUNMAN, 40.0f, 12.5f, 1);
        Command attack = Order({1, 1, prey->GetID()});
        ASSERT_TRUE(hunter->DispatchCommand(attack));
        ASSERT_EQ(hunter->GetWillAttackCharacterID(), prey->GetID());
        // The chase has brought him close and he attacks.
        hunter->GetLocomotion()->Stop();
        hunter->SetPos(37.5f, 12.5f);
        // Starts the attack itself while the chase ordered above is still noted, so the two can
        // end separately.
        hunter->AttackCharacter(prey->GetID());
        if (c.kind == WEAPONTYPE_HIT_POISON)
        {
            // Straight through Shoot: the attempt never misses at accuracy 0.
            hunter->Shoot(5, 7.0f, -1.0f);
            ASSERT_TRUE(prey->IsPoisoned());
        }
        else
        {
            // Ends the attack but not the chase, unlike the poison, which ends both.
            hunter->CancelOrders(false);
        }
        // Both rows come to the same point, with no action under way, so what Think does next
        // depends only on whether the chase is still noted.
        ASSERT_EQ(hunter->GetActionKind(), ACTION_NONE);
        gGameTime.SetStep(gGameTime.GetStep() + 1);
        hunter->Think();
        EXPECT_EQ(hunter->GetWillAttackCharacterID(), c.chaseGoesOn ? prey->GetID() : -1);
    }
}

// A follower plans a new move only when the followed unit has moved more
// than 2, more than a fifth of the distance between them, and is beyond 4.
TEST_F(SoldierTest, AFollowerMovesOnlyWhenTheFollowedUnitMovedFarEnough)
{
    struct Case
    {
        float followerX;
        float moved;
        bool replans;
        const char* what;
    };
    // In the first row the pair ends 26 apart, a fifth of which is 5.2, less than the 6 moved. In
    // the third they end 23.5 apart, and 3.5 stays under 4.7. In the last the leader moves from
    // 22.5 to 20, enough by the first two rules, but ends only 1 from the follower.
    const Case cases[] = {
        {2.5f, 6.0f, true, "20 apart, moved 6"},
        {2.5f, 1.5f, false, "moved less than 2"},
        {2.5f, 3.5f, false, "moved less than a fifth of the distance"},
        {19.0f, -2.5f, false, "moved 2.5 to within 4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Soldier* leader = Unit(GUNMAN, 22.5f, 12.5f, 0);
        Soldier* follower = Unit(GUNMAN, c.followerX, 12.5f, 0);
        Command follow = Order({2901, 0, leader->GetID()});
        ASSERT_TRUE(follower->DispatchCommand(follow));
        follower->GetLocomotion()->Stop();
        // The follow order may already have left a path. Its length and last point are kept, so
        // the old path is not taken for a new plan.
        const size_t before = follower->GetPath().size();
        const VX::Vec2f lastBefore = before > 0 ? follower->GetPath().back() : VX::Vec2f(-1.0f, -1.0f);
        leader->SetPos(22.5f + c.moved, 12.5f);
        follower->Think();
        // A new plan shows in a path where there was none, or in a last point more than 0.01 from
        // the old one.
        const bool replanned = !follower->GetPath().empty() &&
                               (before == 0 || follower->GetPath().back().Dist(lastBefore) > 0.01f);
        EXPECT_EQ(replanned, c.replans);
        // Staying put must not end the following; he only waits for the leader to move further.
        EXPECT_EQ(follower->GetFollowingCharacterID(), leader->GetID());
    }
}

TEST_F(SoldierTest, HitsCreditAnotherFamilysAttackerAndShootingOwnOverlordUnitsMeansWar)
{
    struct Case
    {
        int attackerFamily;
        bool victimUnderBoss;
        int bossMode;
        int damage;
        float xp;
        int bossModeAfter;
        const char* what;
    };
    // The victim belongs to family 0 in every row. The overlord's units are in the player's family
    // too and differ only by their mark, so an attacker of family 0 can start a war without
    // gaining experience. Modes 1 and 2 both turn to 3, while 0 stays 0.
    const Case cases[] = {
        {1, false, 0, 30, 30.0f, 0, "another family's attacker gains the damage"},
        {0, false, 0, 30, 0.0f, 0, "an own unit gains nothing"},
        {1, false, 0, 500, 100.0f, 0, "no more than the hit points left"},
        {0, true, 1, 10, 0.0f, 3, "the player's unit shoots the overlord's: war"},
        {0, true, 2, 10, 0.0f, 3, "the same in partial boss mode"},
        {0, true, 0, 10, 0.0f, 0, "without an overlord nothing changes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gFamilies[0].mBossMode = c.bossMode;
        Soldier* victim = Unit(GUNMAN, 2.0f, 2.0f, 0);
        victim->SetNPCBossControlled(c.victimUnderBoss);
        Soldier* attacker = Unit(GUNMAN, 4.0f, 2.0f, c.attackerFamily);
        // Read before the hit, because experience is paid for the hit points there were: 500
        // damage to a unit with 100 left earns 100.
        const int left = victim->GetHitPoints();
        victim->TakeHit(c.damage, attacker->GetID());
        EXPECT_FLOAT_EQ(attacker->GetCombatXP(), std::min(c.xp, static_cast<float>(left)));
        EXPECT_EQ(gFamilies[0].GetBossMode(), c.bossModeAfter);
    }
}

TEST_F(SoldierTest, EightBodyguardsStandOnTheRingAndANinthIsRefused)
{
    Soldier* boss = Unit(GUNMAN, 20.0f, 12.5f, 0);
    std::vector<Soldier*> guards;
    for (int i = 0; i < 4; ++i)
    {
        guards.push_back(Unit(GUNMAN, 20.0f, 12.5f, 0));
        ASSERT_TRUE(boss->AddBodyguard(guards.back()));
        EXPECT_EQ(guards.back()->GetProtectedCharacterID(), boss->GetID());
    }
    // The first four places lie 1.4 from the boss, a quarter turn apart: +x, +y, -x and -y. All
    // guards were made on the boss's own spot, so the places come from the order of joining and
    // not from where a guard stands.
    const VX::Vec2f expected[4] = {{21.4f, 12.5f}, {20.0f, 13.9f}, {18.6f, 12.5f}, {20.0f, 11.1f}};
    for (int i = 0; i < 4; ++i)
    {
        const VX::Vec2f at = boss->GetBodyguardPosition(guards[static_cast<size_t>(i)]);
        EXPECT_NEAR(at.x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(at.y, expected[i].y, 1e-4f) << i;
    }
    EXPECT_EQ(boss->GetNumFreeBodyguards(), 4);
    for (int i = 4; i < 8; ++i)
        ASSERT_TRUE(boss->AddBodyguard(Unit(GUNMAN, 20.0f, 12.5f, 0)));
    EXPECT_FALSE(boss->AddBodyguard(Unit(GUNMAN, 20.0f, 12.5f, 0)));
    EXPECT_EQ(boss->GetFreeBodyguardSlots(), 0);
    // Removing a guard has to clear his side of the link as well and free exactly one of the eight
    // places for another.
    boss->RemoveBodyguard(guards[0]);
    EXPECT_EQ(guards[0]->GetProtectedCharacterID(), -1);
    EXPECT_EQ(boss->GetNumFreeBodyguards(), 1);
}

// The capo collects a business's two revenues while he stands within 2 of
// his family's building's reference point, and only without an overlord or
// at war; the money is paid whatever the boss mode would take of it.
TEST_F(SoldierTest, TheCapoCollectsRevenueNearHisBuildingsPointOnlyWithoutAnOverlordOrAtWar)
{
    Building* building = new Building(EBuildingType(0), VX::Vec2i(2, 1));
    Business* business = new Business(building, EBusinessType(0));
    building->SetBusiness(business);
    // The building counts as the family's through extortion; no owner is set.
    building->SetExtortioner(&gFamilies[0]);
    BuildingFloorPlan plan(new Map(2, 2), VX::Vec2i(2, 1), false);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
        {
            mMap->GetElementTilePos(VX::Vec2i(x, y))->mBuilding = building;
            mMap->GetElementTilePos(VX::Vec2i(x, y))->mFloorPlan = &plan;
        }
    VX::Vec2f reference;
    // The point comes from the floor plan's own conversion and is not written as numbers, so the
    // distances below are measured from the plan's reference point.
    plan.LocalToWorld(reference, mMap->TilePos2DonCoords(plan.GetTilePos(), false));
    struct Case
    {
        float distance;
        int bossMode;
        bool collects;
        const char* what;
    };
    const Case cases[] = {
        {1.9f, 0, true, "1.9 away without an overlord"},
        {1.9f, 3, true, "at war"},
        {1.9f, 1, false, "under an overlord"},
        {1.9f, 2, false, "under a partial overlord"},
        {2.1f, 0, false, "2.1 away"},
    };
    // He is made without a family and joins it only as its capo, which is what the collecting
    // depends on.
    FamilySoldier* capo = Unit<FamilySoldier>(PELNO, reference.x, reference.y, -1);
    gFamilies[0].SetCapo(capo);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        gFamilies[0].mBossMode = c.bossMode;
        // Moved along x only, so the offset is the exact distance: 1.9 and 2.1 lie on either side
        // of the limit of 2.
        capo->SetPos(reference.x + c.distance, reference.y);
        business->SetRevenue(140);
        const int before = gFamilies[0].GetMoney();
        capo->Think();
        EXPECT_EQ(gFamilies[0].GetMoney() - before, c.collects ? 140 : 0);
        // A refused row leaves the 140 in the business; it is cleared so that nothing lies there
        // for the next one.
        business->SetRevenue(0);
    }
    // What the business earned itself is his too.
    gFamilies[0].mBossMode = 0;
    capo->SetPos(reference.x + 1.0f, reference.y);
    business->SetRevenue(250);
    const int before = gFamilies[0].GetMoney();
    capo->Think();
    EXPECT_EQ(gFamilies[0].GetMoney() - before, 250);
    EXPECT_EQ(business->GetRevenue(), 0);
    // Collected for this machine's family, the money rises over him, made by
    // the world's presentation after the step.
    MakeWorld();
    business->SetRevenue(90);
    capo->Think();
    EXPECT_EQ(business->GetRevenue(), 0);
    EXPECT_TRUE(MoneyShown(*mWorld).empty()) << "the step shows nothing";
    // The step only notes what is to be shown, and UpdateView makes the notification from it. The
    // list is therefore empty before this call and holds one entry after it.
    mWorld->UpdateView();
    const std::vector<const MoneyNotification*> shown = MoneyShown(*mWorld);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->mLines, std::vector<std::string>{MoneyNotification::AmountText(90, 0.0f)});
    EXPECT_FLOAT_EQ(shown[0]->mPosition.x, capo->GetPosX());
    // The middle coordinate is the height, 1.5 plus the notification's own; the capo's map y goes
    // into z.
    EXPECT_FLOAT_EQ(shown[0]->mPosition.y, 1.5f + NotificationBase::kHeight);
    EXPECT_FLOAT_EQ(shown[0]->mPosition.z, capo->GetPosY());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
        {
            // The floor plan is a local object and the tiles hold its address, so they have to be
            // cleared before the test returns.
            mMap->GetElementTilePos(VX::Vec2i(x, y))->mBuilding = nullptr;
            mMap->GetElementTilePos(VX::Vec2i(x, y))->mFloorPlan = nullptr;
        }
    Building::DeleteAll();
}

// The right-click queries write the cursor the controller compares and
// answer whether the order would be taken; they change nothing in the
// soldier and draw nothing.
TEST_F(SoldierTest, QueriesWriteTheirCursorAndChangeAndDrawNothing)
{
    Soldier* unit = Unit(GUNMAN, 2.0f, 2.0f, 0);
    Soldier* own = Unit(GUNMAN, 12.0f, 2.0f, 0);
    Soldier* enemy = Unit(GUNMAN, 22.0f, 2.0f, 1);
    Character* civilian = Make<Civilian>(CIVILIAN_MALE, 5.0f, 5.0f);
    Register(civilian, 50);
    mUnits.emplace_back(civilian);
    Building* ownBuilding = new Building(EBuildingType(0), VX::Vec2i(0, 0));
    Business* ownBusiness = new Business(ownBuilding, EBusinessType(0));
    ownBuilding->SetBusiness(ownBusiness);
    ownBuilding->SetOwner(&gFamilies[0]);
    Building* bareBuilding = new Building(EBuildingType(0), VX::Vec2i(4, 0));
    Business* bareBusiness = new Business(bareBuilding, EBusinessType(0));
    bareBuilding->SetBusiness(bareBusiness);
    bareBuilding->SetOwner(&gFamilies[0]);
    Building* rivalBuilding = new Building(EBuildingType(0), VX::Vec2i(8, 0));
    Business* rivalBusiness = new Business(rivalBuilding, EBusinessType(0));
    rivalBuilding->SetBusiness(rivalBusiness);
    rivalBuilding->SetOwner(&gFamilies[1]);
    // The own and the rival business have a fortify spot on their floor
    // plans; the bare one has a plan without any.
    UnitGridSupport::FloorPlanWithFortifySpots(ownBusiness, "plan/own.cst", {{2, 2}});
    UnitGridSupport::FloorPlanWithFortifySpots(rivalBusiness, "plan/rival.cst", {{5, 2}});

    gRandomCharacters.Seed(31u);
    DeterministicRandom copy = gRandomCharacters;
    // The debug properties serve as a picture of the soldier's state, to be compared with a second
    // one after all the queries.
    DebugPropertyList before;
    unit->GetDebugProperties(before);

    struct CharacterCase
    {
        Character* target;
        int command;
        bool taken;
        const char* what;
    };
    const CharacterCase characters[] = {
        {own, 2901, true, "follow an own unit"},
        {civilian, 2901, true, "follow a civilian"},
        {enemy, 2901, false, "follow another family's unit"},
        {own, 2900, false, "the soldier's attack opcode"},
        {enemy, 1, false, "a plain attack is no query of the soldier's"},
    };
    for (const CharacterCase& c : characters)
    {
        SCOPED_TRACE(c.what);
        // -1 is a value the query would leave if it wrote nothing. Here 23 is expected in every
        // row, so the cursor is written even when the order is refused.
        int cursor = -1;
        EXPECT_EQ(unit->QueryCharacterCommand(c.target, c.command, &cursor), c.taken);
        EXPECT_EQ(cursor, 23);
    }

    struct BusinessCase
    {
        int kind;
        Business* business;
        int command;
        bool canFortify;
        bool taken;
        int cursor;
        const char* what;
    };
    // The cursor turns to 8 once kind, order and ownership fit, even if the unit cannot fortify or
    // there is no spot. A rival's business, another kind or another order leaves it at -1.
    const BusinessCase businesses[] = {
        {1, ownBusiness, 7, true, true, 8, "fortify an own business with a spot"},
        {1, ownBusiness, 2903, true, true, 8, "the soldier's fortify opcode"},
        {1, ownBusiness, 7, false, false, 8, "a unit that cannot fortify"},
        {1, bareBusiness, 7, true, false, 8, "a business without spots"},
        {1, rivalBusiness, 7, true, false, -1, "another family's business"},
        {2, ownBusiness, 7, true, false, -1, "another kind of query"},
        {1, ownBusiness, 5, true, false, -1, "another order"},
    };
    for (const BusinessCase& c : businesses)
    {
        SCOPED_TRACE(c.what);
        unit->SetCanFortify(c.canFortify);
        int cursor = -1;
        EXPECT_EQ(unit->QueryBusinessCommand(c.kind, c.business, c.command, &cursor), c.taken);
        EXPECT_EQ(cursor, c.cursor);
    }
    // The loop changed this switch itself. It is turned off before the second picture is taken, so
    // any difference found there comes from the queries.
    unit->SetCanFortify(false);

    int cursor = -1;
    // A missing item has to be refused without touching the cursor.
    EXPECT_FALSE(unit->QueryItemCommand(nullptr, 4, &cursor));
    EXPECT_EQ(cursor, -1);

    DebugPropertyList after;
    unit->GetDebugProperties(after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(gRandomCharacters.NextInt(), copy.NextInt()) << "no draw";
    Building::DeleteAll();
    BusinessProperties::Clear();
}
