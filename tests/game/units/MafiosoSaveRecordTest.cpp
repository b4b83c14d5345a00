// The family unit's savegame record: its bytes, the flags' text, round trips
// through the savegame's writer and reader in a headless world, and records
// that make no sense.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ReadLimits.h"
#include "game/characters/abilities/Impersonate.h"
#include "game/sim/Archive.h"
#include "game/units/family/FamilyHenchman.h"
#include "game/saveload/SaveVersion.h"
#include "game/sim/Command.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/sim/Message.h"
#include "game/core/SaveGameStore.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/Vehicle.h"
#include "game/players/LocalPlayer.h"
#include "game/units/Mafioso.h"
#include "game/units/Soldier.h"
#include "game/units/family/Spouse.h"
#include "game/units/soldiers/Infiltrator.h"
#include "tests/game/core/PopulationTestSupport.h"
#include "tests/game/core/WorldTestSupport.h"
#include "tests/game/units/FortifySpotSupport.h"

using namespace WorldTestSupport;
using namespace PopulationTestSupport;

namespace
{
const ECharacterType kNoLooks = static_cast<ECharacterType>(-1);
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

// A headless game of two families on a plain 20 x 20 map, prepared as for
// loading a saved game: players, no start units.
class MafiosoSaveRecordTest : public WorldFixture
{
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        UseMap(PlainMap());
        mMap.reset(new ScopedMap(20, 20));
        StartGame();
    }

    void TearDown() override
    {
        BusinessProperties::Clear();
        mMap.reset();
        WorldFixture::TearDown();
    }

    void StartGame()
    {
        mWorld->GetPlayerSetups().clear();
        AddSetup("me", 0, 0);
        AddSetup("rival", 1, 1);
        testing::internal::CaptureStdout();
        mWorld->Init(true, true);
        testing::internal::GetCapturedStdout();
    }

    // A unit of the type in play, in the family (-1 none), at (x, y).
    template <class T = Soldier> T* Activate(ECharacterType type, int family, float x, float y)
    {
        Character* character = mWorld->ActivateCharacter(type, nullptr, false, kNoLooks, -1);
        EXPECT_NE(character, nullptr);
        T* unit = dynamic_cast<T*>(character);
        EXPECT_NE(unit, nullptr);
        if (unit == nullptr)
            return nullptr;
        if (family >= 0)
            gFamilies[family].AddSoldier(unit);
        unit->SetPos(x, y);
        return unit;
    }

    // A boss for each family: a loaded family counts its members within the
    // room its leaders have.
    void Bosses()
    {
        for (int family : {0, 1})
            gFamilies[family].SetCapo(Activate(PELNO, -1, 90.0f, 90.0f - family));
    }

    static std::vector<uint8_t> RecordOf(Mafioso& unit)
    {
        Archive out;
        unit.SaveUnit(out);
        return out.GetStoredBytes();
    }

    // Saves the world's state, starts the same game again and loads it.
    // The console lines of the load go to lines.
    bool SaveAndLoad(std::string* lines = nullptr, const std::function<void(std::vector<uint8_t>&)>& mutate = {})
    {
        Archive out;
        SaveGameStore store;
        EXPECT_TRUE(store.WriteState(out));
        std::vector<uint8_t> bytes = out.GetStoredBytes();
        if (mutate)
            mutate(bytes);
        Restart();
        Archive in(bytes.data(), static_cast<int>(bytes.size()));
        testing::internal::CaptureStdout();
        const bool loaded = store.ReadState(in);
        const std::string printed = testing::internal::GetCapturedStdout();
        if (lines != nullptr)
            *lines = printed;
        return loaded;
    }

    void Restart()
    {
        mWorld->Clear();
        BusinessProperties::Clear();
        for (Family& family : gFamilies)
            family.Init();
        // The world's clearing took the local player with it.
        if (mWithLocalPlayer)
            gHumanPlayer = new LocalPlayer();
        StartGame();
        if (mRebuild)
            mRebuild();
    }

    // The living mafiosi of the type, in activation order.
    static std::vector<Mafioso*> UnitsOfType(ECharacterType type)
    {
        std::vector<Mafioso*> units;
        for (int id : gActiveCharacterIDs)
        {
            Character* c = gCharacterTable[size_t(id)];
            if (c != nullptr && c->GetType() == type && c->GetCharacterClass() == Character::CLASS_MAFIOSO)
                units.push_back(static_cast<Mafioso*>(c));
        }
        return units;
    }

    std::unique_ptr<ScopedMap> mMap;
    // The machine has a local player, which the world owns.
    bool mWithLocalPlayer = false;

    void UseLocalPlayer()
    {
        mWithLocalPlayer = true;
        Restart();
    }
    // Makes the map's buildings again after a restart, as a map's load does.
    std::function<void()> mRebuild;
};

TEST(MafiosoSaveFlagsText, JoinsTheLabelsOfTheSetBitsInBitOrder)
{
    const struct
    {
        uint32_t flags;
        const char* text;
    } cases[] = {
        {0x000, ""},
        {0x001, "IsCapo "},
        {0x002, "IsConsigliere "},
        {0x004, "IsCaposotto "},
        {0x008, "IsSitting "},
        {0x010, "IsFortified "},
        {0x020, "IsUsingSecondaryAttack "},
        {0x040, "IsInOffice "},
        {0x080, "IsVehicle "},
        {0x100, "WillAutoAttack "},
        {0x200, "IsFavorProspect "},
        {0x400, "IsCapoChild "},
        {0x7FF, "IsCapo IsConsigliere IsCaposotto IsSitting IsFortified IsUsingSecondaryAttack IsInOffice "
                "IsVehicle WillAutoAttack IsFavorProspect IsCapoChild "},
        // The lieutenant's slot in the top bits and unknown bits add nothing.
        {0x30000104, "IsCaposotto WillAutoAttack "},
        {0x0000F800, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        EXPECT_STREQ(Mafioso::GetSaveFlagsText(c.flags), c.text);
    }
}

// A sitting lieutenant of slot 3 with experience, a weapon and control
// groups 2 and 5 of the local player.
TEST_F(MafiosoSaveRecordTest, ASoldiersRecordHoldsItsRowsInOrder)
{
    UseLocalPlayer();
    Soldier* unit = Activate(BOMBER, -1, 12.5f, 7.25f);
    gFamilies[0].SetCapoSotto(3, unit);
    unit->SetAngle(1.5f);
    unit->SetDamage(20);
    unit->SetCombatXP(3500.0f);
    unit->SetCurrentWeaponIndex(1);
    unit->SetSitting(true);
    unit->SetAvailableToUnitManager(false);
    gHumanPlayer->AddToControlGroup(unit->GetID(), ControlGroup::CHARACTERS, 2);
    gHumanPlayer->AddToControlGroup(unit->GetID(), ControlGroup::CHARACTERS, 5);

    const std::pair<int, int> score = gGameStatistics.GetCharacterScore(unit);
    const std::vector<uint8_t> expected = Bytes()
                                              .I(0)                      // family
                                              .I(0x30000000 | 0x104 | 0x8) // lieutenant 3, sitting, auto attack
                                              .F(12.5f)
                                              .F(7.25f)
                                              .F(1.5f)
                                              .B(0)                      // not the NPC boss's
                                              .I(20)
                                              .F(3500.0f)
                                              .I(score.first)
                                              .I(score.second)
                                              .B(0)                      // no highscore
                                              .I(1)
                                              .B(0)                      // not for the unit manager
                                              .I((1 << 2) | (1 << 5))
                                              .Get();
    EXPECT_EQ(RecordOf(*unit), expected);
}

// The disguised infiltrator is off the map, so he is saved at home; the
// disguise names the body's type, family and place.
TEST_F(MafiosoSaveRecordTest, ADisguisedInfiltratorSavesHisDisguise)
{
    Infiltrator* infiltrator = Activate<Infiltrator>(INFILTRATOR, 0, 40.0f, 40.0f);
    Soldier* victim = Activate(GUNMAN, 1, 60.0f, 45.0f);
    ASSERT_TRUE(infiltrator->GetImpersonate()->TakeIdentity(victim));
    Bosses();
    const VX::Vec2f home = gFamilies[0].GetHomePosition();
    const VX::Vec2f body = victim->GetPos();
    const std::pair<int, int> score = gGameStatistics.GetCharacterScore(infiltrator);

    const std::vector<uint8_t> expected = Bytes()
                                              .I(0)
                                              .I(0x100)
                                              .F(home.x)
                                              .F(home.y)
                                              .F(infiltrator->GetAngle())
                                              .B(0)
                                              .I(infiltrator->GetDamage())
                                              .F(infiltrator->GetCombatXP())
                                              .I(score.first)
                                              .I(score.second)
                                              .B(0)
                                              .I(infiltrator->GetCurrentWeaponIndex())
                                              .B(1)
                                              .I(GUNMAN)
                                              .I(1)
                                              .F(body.x)
                                              .F(body.y)
                                              .I(0)
                                              .Get();
    EXPECT_EQ(RecordOf(*infiltrator), expected);
    // With its two leading values the largest record fits its section.
    EXPECT_LE(8 + static_cast<int>(expected.size()), SaveGameStore::kUnitSection);

    // Loaded, he stands where the body stood and takes it back.
    EXPECT_TRUE(SaveAndLoad());
    const std::vector<Mafioso*> infiltrators = UnitsOfType(INFILTRATOR);
    ASSERT_EQ(infiltrators.size(), 1u);
    EXPECT_EQ(infiltrators[0]->GetPos().x, body.x);
    EXPECT_EQ(infiltrators[0]->GetPos().y, body.y);
}

// Sitting, fortified, in the secondary mode or driving: each unit comes back
// standing, unfortified, in the primary mode and on foot, and the replayed
// orders rebuild the state as the player's orders would.
TEST_F(MafiosoSaveRecordTest, PassingActivitiesComeBackThroughTheReplayedOrders)
{
    // A house on tile (2, 2) with one fortify spot on its floor plan, near
    // its corner (11, 11); the savegame gives it
    // back to its owner, family 0.
    auto house = [this]() {
        Building* building = AddBusinessBuilding(EBusinessKind::SAFEHOUSE, VX::Vec2i(2, 2));
        mMap->Get().GetElementTilePos(VX::Vec2i(2, 2))->mBuilding = building;
        UnitGridSupport::FloorPlanWithFortifySpots(building->GetBusiness(), "plan/house.cst", {{1, 1}});
        return building;
    };
    mRebuild = [&house]() { house(); };
    Building* building = house();
    building->SetOwner(&gFamilies[0]);
    gFamilies[0].AddBuilding(building);

    Soldier* sitter = Activate(GUNMAN, 0, 3.0f, 3.0f);
    sitter->SetSitting(true);
    Soldier* fortified = Activate(GUNMAN, 0, 12.0f, 12.0f);
    fortified->SetFortified(true);
    Soldier* bomber = Activate(BOMBER, 0, 30.0f, 30.0f);
    Command secondary;
    secondary.mPayload.WriteInt(Soldier::ORDER_SECONDARY_ATTACK);
    secondary.mPayload.WriteInt(0);
    secondary.mPayload.SetReadPos(0);
    ASSERT_TRUE(bomber->DispatchCommand(secondary));
    ASSERT_TRUE(bomber->IsSecondaryAttack());
    // A car of four seats, owned by family 0.
    TestSupport::WriteFile("data/text/vehicleproperties/VIPER.ini", "[GameLogic]\nCharacterSpots=4\n");
    Vehicle* car = mWorld->ActivateVehicle(VIPER, 0.0f, VX::Vec2f(70.0f, 70.0f));
    ASSERT_NE(car, nullptr);
    static_cast<DrivableVehicle*>(car)->SetFamily(&gFamilies[0]);
    Soldier* driver = Activate(GUNMAN, 0, 70.5f, 70.0f);
    ASSERT_TRUE(driver->EnterVehicle(car->GetID()));
    // No step walks him to the door here: the status is set as the seat
    // would set it.
    for (int status = 0; status < 32 && !driver->IsDriving(); ++status)
        driver->SetStatus(status);
    ASSERT_TRUE(driver->IsDriving());
    (void)building;
    Bosses();

    std::string lines;
    ASSERT_TRUE(SaveAndLoad(&lines)) << lines;
    const std::vector<Mafioso*> gunmen = UnitsOfType(GUNMAN);
    ASSERT_EQ(gunmen.size(), 3u);
    const std::vector<Mafioso*> bombers = UnitsOfType(BOMBER);
    ASSERT_EQ(bombers.size(), 1u);
    Soldier* loadedSitter = static_cast<Soldier*>(gunmen[0]);
    Soldier* loadedFortified = static_cast<Soldier*>(gunmen[1]);
    Soldier* loadedDriver = static_cast<Soldier*>(gunmen[2]);
    Soldier* loadedBomber = static_cast<Soldier*>(bombers[0]);

    EXPECT_FALSE(loadedSitter->IsSitting()) << "the crouch order is what sits him down, in a later step";
    EXPECT_EQ(loadedFortified->GetFortifyBusiness(), mMap->Get().GetElementTilePos(VX::Vec2i(2, 2))->mBuilding->GetBusiness())
        << "the fortify order took the house's spot";
    EXPECT_FALSE(loadedFortified->IsFortified()) << "he fortifies once he has walked to the spot";
    EXPECT_TRUE(loadedBomber->IsSecondaryAttack());
    EXPECT_EQ(loadedDriver->GetPos().x, 70.0f) << "saved where his car stood";
    EXPECT_EQ(loadedDriver->GetPos().y, 70.0f);
    ASSERT_GE(loadedDriver->GetVehicleID(), 0) << "the vehicle order sends him to the car of his cell";
    EXPECT_EQ(gVehicles[size_t(loadedDriver->GetVehicleID())]->GetPosition().x, 70.0f);
}

// Experience comes back in portions of 1000, one level each, on top of what
// the type's constructor gave; 3500 ends at level 1, as a plain soldier
// does, and 8000 at level 2, which one gain of 8000 could not reach.
TEST_F(MafiosoSaveRecordTest, ExperienceComesBackInPortionsOneLevelEach)
{
    const struct
    {
        float xp;
        int level;
    } cases[] = {{3500.0f, 1}, {8000.0f, 2}, {400.0f, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.xp);
        Restart();
        Soldier* unit = Activate(GUNMAN, 0, 5.0f, 5.0f);
        const float made = unit->GetCombatXP();
        unit->SetCombatXP(c.xp);
        Bosses();
        std::string lines;
        ASSERT_TRUE(SaveAndLoad(&lines)) << lines;
        const std::vector<Mafioso*> units = UnitsOfType(GUNMAN);
        ASSERT_EQ(units.size(), 1u);
        EXPECT_FLOAT_EQ(units[0]->GetCombatXP(), made + c.xp);
        EXPECT_EQ(units[0]->GetLevel(), c.level);
    }
}

// The modes of the children's records: 1 adds the value, 2 replaces.
TEST_F(MafiosoSaveRecordTest, ExperienceModesAddOrReplace)
{
    Soldier* unit = Activate(GUNMAN, 0, 5.0f, 5.0f);
    unit->SetCombatXP(2500.0f);
    const std::vector<uint8_t> record = RecordOf(*unit);
    const struct
    {
        int mode;
        float value;
        float xp;
    } cases[] = {{0, 900.0f, 2500.0f}, {1, 900.0f, 3400.0f}, {1, -500.0f, 2000.0f}, {2, 900.0f, 900.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        Soldier* fresh = Activate(GUNMAN, -1, 5.0f, 5.0f);
        const float made = fresh->GetCombatXP();
        Archive in(record.data(), static_cast<int>(record.size()));
        ASSERT_TRUE(fresh->LoadUnit(in, c.mode, c.value));
        EXPECT_FLOAT_EQ(fresh->GetCombatXP(), made + c.xp);
    }
}

// The roles come back where they were: the capo, the consigliere, the
// lieutenant of slot 3, a soldier, the favour prospect and a capo's child;
// the plain soldiers' list holds no role holder.
TEST_F(MafiosoSaveRecordTest, RolesComeBackIntoTheirPosts)
{
    Family& family = gFamilies[0];
    Soldier* capo = Activate(BOUNCER, -1, 5.0f, 5.0f);
    family.SetCapo(capo);
    Soldier* consigliere = Activate(SNIPER, -1, 6.0f, 5.0f);
    family.SetConsigliere(consigliere);
    Soldier* lieutenant = Activate(BOMBER, -1, 7.0f, 5.0f);
    family.SetCapoSotto(3, lieutenant);
    Soldier* soldier = Activate(THIEF, 0, 8.0f, 5.0f);
    soldier->SetWillAutoAttack(false);
    family.mFavorProspectId = soldier->GetID();
    Soldier* child = Activate(NINJA, 0, 9.0f, 5.0f);
    family.mChildren.push_back(child);
    Soldier* rival = Activate(ASSASSIN, 1, 10.0f, 5.0f);
    (void)rival;

    ASSERT_TRUE(SaveAndLoad());
    Family& loaded = gFamilies[0];
    ASSERT_NE(loaded.GetCapo(), nullptr);
    EXPECT_EQ(loaded.GetCapo()->GetType(), BOUNCER);
    ASSERT_NE(loaded.GetConsigliere(), nullptr);
    EXPECT_EQ(loaded.GetConsigliere()->GetType(), SNIPER);
    ASSERT_NE(loaded.GetCapoSotto(3), nullptr);
    EXPECT_EQ(loaded.GetCapoSotto(3)->GetType(), BOMBER);
    for (int slot : {0, 1, 2, 4})
        EXPECT_EQ(loaded.GetCapoSotto(slot), nullptr) << slot;
    std::vector<int> soldiers;
    for (Character* c : loaded.GetSoldiers())
        soldiers.push_back(c->GetType());
    EXPECT_EQ(soldiers, (std::vector<int>{THIEF, NINJA}));
    const std::vector<Mafioso*> thieves = UnitsOfType(THIEF);
    ASSERT_EQ(thieves.size(), 1u);
    EXPECT_EQ(loaded.mFavorProspectId, thieves[0]->GetID());
    EXPECT_FALSE(thieves[0]->WillAutoAttack());
    ASSERT_EQ(loaded.mChildren.size(), 1u);
    EXPECT_EQ(loaded.mChildren.front()->GetType(), NINJA);
    const std::vector<Mafioso*> assassins = UnitsOfType(ASSASSIN);
    ASSERT_EQ(assassins.size(), 1u);
    EXPECT_EQ(assassins[0]->GetFamily(), &gFamilies[1]);
    EXPECT_TRUE(assassins[0]->WillAutoAttack());
}

// A family without a safehouse is at home where its capo is, and a capo in
// a car is where the car is, not off the map where the seat keeps him.
TEST_F(MafiosoSaveRecordTest, AFamilyWithoutASafehouseIsAtHomeWhereItsCapoDrives)
{
    Family& family = gFamilies[2];
    ASSERT_EQ(family.GetSafehouse(), nullptr);
    TestSupport::WriteFile("data/text/vehicleproperties/VIPER.ini", "[GameLogic]\nCharacterSpots=4\n");
    Vehicle* car = mWorld->ActivateVehicle(VIPER, 0.0f, VX::Vec2f(60.0f, 40.0f));
    ASSERT_NE(car, nullptr);
    static_cast<DrivableVehicle*>(car)->SetFamily(&family);
    Soldier* capo = Activate(GUNMAN, 2, 60.5f, 40.0f);
    family.SetCapo(capo);
    EXPECT_EQ(family.GetHomePosition().x, 60.5f) << "on foot he is at home where he stands";
    ASSERT_TRUE(capo->EnterVehicle(car->GetID()));
    for (int status = 0; status < 32 && !capo->IsDriving(); ++status)
        capo->SetStatus(status);
    ASSERT_TRUE(capo->IsDriving());
    capo->SetPos(-10.0f, -10.0f);
    car->SetPosition(VX::Vec2f(75.0f, 45.0f));
    const VX::Vec2f home = family.GetHomePosition();
    EXPECT_EQ(home.x, 75.0f);
    EXPECT_EQ(home.y, 45.0f);
}

// A unit off the map is saved at its family's home.
TEST_F(MafiosoSaveRecordTest, AUnitOffTheMapIsSavedAtHome)
{
    const VX::Vec2f home = gFamilies[0].GetHomePosition();
    const struct
    {
        float x;
        float y;
        bool atHome;
    } cases[] = {{-3.0f, 10.0f, true}, {10.0f, -0.5f, true}, {100.0f, 10.0f, true}, {10.0f, 100.0f, true},
                 {99.9f, 99.9f, false}, {0.0f, 0.0f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Soldier* unit = Activate(GUNMAN, 0, 5.0f, 5.0f);
        unit->SetPos(c.x, c.y);
        const std::vector<uint8_t> record = RecordOf(*unit);
        Soldier* fresh = Activate(GUNMAN, -1, 1.0f, 1.0f);
        Archive in(record.data(), static_cast<int>(record.size()));
        ASSERT_TRUE(fresh->LoadUnit(in, 0, 0.0f));
        EXPECT_EQ(fresh->GetPos().x, c.atHome ? home.x : c.x);
        EXPECT_EQ(fresh->GetPos().y, c.atHome ? home.y : c.y);
    }
}

// Control groups come back only to a machine with a local player.
TEST_F(MafiosoSaveRecordTest, ControlGroupsReturnOnlyWithALocalPlayer)
{
    UseLocalPlayer();
    Soldier* unit = Activate(GUNMAN, 0, 5.0f, 5.0f);
    gHumanPlayer->AddToControlGroup(unit->GetID(), ControlGroup::CHARACTERS, 0);
    gHumanPlayer->AddToControlGroup(unit->GetID(), ControlGroup::CHARACTERS, 9);
    const std::vector<uint8_t> record = RecordOf(*unit);
    Bosses();

    ASSERT_TRUE(SaveAndLoad());
    const std::vector<Mafioso*> units = UnitsOfType(GUNMAN);
    ASSERT_EQ(units.size(), 1u);
    std::vector<int> groups;
    gHumanPlayer->GetControlGroups(units[0]->GetID(), ControlGroup::CHARACTERS, groups);
    EXPECT_EQ(groups, (std::vector<int>{0, 9}));

    // Without one the groups are read and dropped.
    LocalPlayer* local = gHumanPlayer;
    gHumanPlayer = nullptr;
    Soldier* fresh = Activate(GUNMAN, -1, 1.0f, 1.0f);
    Archive in(record.data(), static_cast<int>(record.size()));
    EXPECT_TRUE(fresh->LoadUnit(in, 0, 0.0f));
    EXPECT_TRUE(in.IsAtEnd());
    gHumanPlayer = local;
    groups.clear();
    gHumanPlayer->GetControlGroups(fresh->GetID(), ControlGroup::CHARACTERS, groups);
    EXPECT_TRUE(groups.empty());
}

// A wife of the family with the look; married or only engaged, with the
// boost her children will get.
Spouse* Wife(World& world, int family, bool married, float boost)
{
    Spouse* wife = Spouse::AsSpouse(world.ActivateCharacter(SPOUSE, nullptr, false, SPOUSESPORTY, -1));
    EXPECT_NE(wife, nullptr);
    if (wife == nullptr)
        return nullptr;
    wife->SetFamily(&gFamilies[family]);
    gFamilies[family].SetSpouse(wife);
    wife->SetMarried(married);
    wife->SetXPBoost(boost);
    return wife;
}

// The hidden phase's state of a wife.
struct HidingOf : Spouse
{
    static void Set(Spouse& wife, int state, int since, const VX::Vec2f& stoodAt)
    {
        wife.*(&HidingOf::miMateState) = state;
        wife.*(&HidingOf::miMateStartTime) = since;
        wife.*(&HidingOf::miPreMatePosition) = stoodAt;
        wife.*(&HidingOf::mWaitingForChildren) = false;
        wife.*(&HidingOf::mWalkTarget) = VX::Vec2f(0.0f, 0.0f);
    }
};

// In hiding with the capo: out of sight at (-10, -10), remembering where she
// stood.
void Hide(Spouse& wife)
{
    HidingOf::Set(wife, 2, gGameTime.GetTime(), wife.GetPos());
    wife.SetPos(-10.0f, -10.0f);
    ASSERT_TRUE(wife.IsHidden());
}

// The capo's orders that wait in the world's queue, as (opcode, argument).
std::vector<std::pair<int, int>> QueuedOrdersFor(const World& world, const Character* capo)
{
    std::vector<std::pair<int, int>> orders;
    for (const Message* message : world.GetMessageQueue())
    {
        if (capo == nullptr || message->mTargetId != capo->GetID() || message->mCommand == nullptr)
            continue;
        DataPacker payload = message->mCommand->mPayload;
        payload.SetReadPos(0);
        const int opcode = payload.ReadInt();
        payload.ReadInt();  // the mode word
        orders.emplace_back(opcode, payload.ReadInt());
    }
    return orders;
}

// A hidden, married wife: off the map, so saved at home, and her three
// values after the common rows.
TEST_F(MafiosoSaveRecordTest, AHiddenWifesRecordHoldsHerMarriageBoostAndHiding)
{
    Spouse* wife = Wife(*mWorld, 0, true, 0.75f);
    ASSERT_NE(wife, nullptr);
    wife->SetPos(20.0f, 30.0f);
    Hide(*wife);
    const VX::Vec2f home = gFamilies[0].GetHomePosition();
    const std::pair<int, int> score = gGameStatistics.GetCharacterScore(wife);

    const std::vector<uint8_t> expected = Bytes()
                                              .I(0)
                                              .I(0x100)  // auto attack
                                              .F(home.x)
                                              .F(home.y)
                                              .F(wife->GetAngle())
                                              .B(0)
                                              .I(wife->GetDamage())
                                              .F(wife->GetCombatXP())
                                              .I(score.first)
                                              .I(score.second)
                                              .B(0)
                                              .I(wife->GetCurrentWeaponIndex())
                                              .B(1)  // married
                                              .F(0.75f)
                                              .B(1)  // hidden
                                              .I(0)
                                              .Get();
    EXPECT_EQ(RecordOf(*wife), expected);
}

// Through the savegame's writer and reader: the hero's wife in her own
// record, another family's wife among its units. Each comes back married or
// engaged with her boost; one that was hidden comes back beside the
// safehouse door with her capo, who is sent to her to go on with the meeting.
TEST_F(MafiosoSaveRecordTest, AWifeComesBackAsSheWasSaved)
{
    const struct
    {
        int family;
        bool married;
        float boost;
        bool hidden;
    } cases[] = {
        {0, true, 0.75f, true},
        {0, false, 0.5f, false},
        {1, true, 0.25f, true},
        {1, false, 1.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "family " << c.family << (c.hidden ? ", hidden" : ""));
        // Each family's safehouse on a tile of its own, given back to it by
        // the savegame.
        auto houses = [this]() {
            for (int family : {0, 1})
            {
                const VX::Vec2i tile(2 + 8 * family, 2);
                Building* building = AddBusinessBuilding(EBusinessKind::SAFEHOUSE, tile);
                mMap->Get().GetElementTilePos(tile)->mBuilding = building;
            }
        };
        mRebuild = houses;
        Restart();
        for (int family : {0, 1})
        {
            Building* house = mMap->Get().GetElementTilePos(VX::Vec2i(2 + 8 * family, 2))->mBuilding;
            house->SetOwner(&gFamilies[family]);
            gFamilies[family].AddBuilding(house);
        }
        // She comes into play before her capo, as a wife made at the start.
        Spouse* wife = Wife(*mWorld, c.family, c.married, c.boost);
        ASSERT_NE(wife, nullptr);
        wife->SetPos(40.0f, 40.0f + c.family);
        Bosses();
        if (c.hidden)
            Hide(*wife);

        std::string lines;
        ASSERT_TRUE(SaveAndLoad(&lines)) << lines;
        Family& family = gFamilies[c.family];
        Spouse* loaded = Spouse::Of(&family);
        ASSERT_NE(loaded, nullptr) << "she came back as the family's wife";
        EXPECT_EQ(loaded->GetFamily(), &family);
        EXPECT_EQ(loaded->IsMarried(), c.married);
        EXPECT_EQ(loaded->GetXPBoost(), c.boost);
        EXPECT_FALSE(loaded->IsHidden()) << "the meeting starts again";
        EXPECT_EQ(UnitsOfType(SPOUSE).size(), 1u);
        Character* capo = family.GetCapo();
        ASSERT_NE(capo, nullptr);
        VX::Vec2f door;
        family.GetSafehouse()->GetDoorPosition(door);
        const std::vector<std::pair<int, int>> orders = QueuedOrdersFor(*mWorld, capo);
        if (c.hidden)
        {
            EXPECT_EQ(loaded->GetPos().x, door.x + 0.1f);
            EXPECT_EQ(loaded->GetPos().y, door.y + 0.1f);
            EXPECT_EQ(capo->GetPos().x, door.x + 0.1f);
            EXPECT_EQ(capo->GetPos().y, door.y + 0.1f);
            EXPECT_EQ(orders, (std::vector<std::pair<int, int>>{{1, loaded->GetID()}}));
        }
        else
        {
            EXPECT_EQ(loaded->GetPos().x, 40.0f);
            EXPECT_EQ(loaded->GetPos().y, 40.0f + c.family);
            EXPECT_TRUE(orders.empty());
        }
        mRebuild = nullptr;
    }
}

// A henchman's motivation runs on from the save against a loaded game's clock,
// which starts again; one never motivated stays so; a file of 1.2 keeps no
// motivation, and its henchman comes back as new.
TEST_F(MafiosoSaveRecordTest, AHenchmansMotivationRunsOnFromTheSave)
{
    const struct
    {
        const char* name;
        uint32_t version;
        bool motivated;
        bool motivating;
        int lastStart;
    } cases[] = {
        {"motivating", SaveVersion::kCurrent, true, true, -4000},
        {"never motivated", SaveVersion::kCurrent, false, false, FamilyHenchman::kNeverMotivated},
        {"motivating, saved as 1.2", SaveVersion::kVehicleMotion, true, false, FamilyHenchman::kNeverMotivated},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        Bosses();
        gGameTime.SetStep(60000 / gGameTime.GetStepLength());
        FamilyHenchman* henchman = Activate<FamilyHenchman>(FAMILYHENCHMAN, 0, 30.0f, 30.0f);
        ASSERT_NE(henchman, nullptr);
        if (c.motivated)
            henchman->SetMotivation(true, gGameTime.GetTime() - 4000);
        Archive out;
        SaveGameStore store;
        store.SetWriteVersion(c.version);
        ASSERT_TRUE(store.WriteState(out));
        const std::vector<uint8_t> bytes = out.GetStoredBytes();
        Restart();
        gGameTime.SetStep(0);
        Archive in(bytes.data(), static_cast<int>(bytes.size()));
        testing::internal::CaptureStdout();
        const bool loaded = store.ReadState(in, c.version);
        const std::string lines = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded) << lines;
        const std::vector<Mafioso*> henchmen = UnitsOfType(FAMILYHENCHMAN);
        ASSERT_EQ(henchmen.size(), 1u);
        const FamilyHenchman* again = dynamic_cast<const FamilyHenchman*>(henchmen[0]);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->IsMotivating(), c.motivating);
        EXPECT_EQ(again->GetLastMotivationTime(), c.lastStart);
    }
}

// A soldier's three flags read as every owner's flag does: a byte above 0,
// taken as signed, is true, so a damaged byte from 0x80 up reads false. A
// record that ends before one of them is refused whole, not an error that
// ends the load.
TEST_F(MafiosoSaveRecordTest, ItsFlagsReadByTheArchivesRule)
{
    // Where the flags stand in a soldier's record.
    const size_t npcBoss = 20;
    const size_t highscore = 37;
    const size_t forUnitManager = 42;
    Soldier* unit = Activate(GUNMAN, 0, 5.0f, 5.0f);
    std::vector<uint8_t> record = RecordOf(*unit);
    ASSERT_EQ(record.size(), 47u);

    const struct
    {
        uint8_t byte;
        bool set;
    } flags[] = {{0, false}, {1, true}, {2, true}, {0x7F, true}, {0x80, false}, {0xFF, false}};
    for (const auto& c : flags)
    {
        SCOPED_TRACE(static_cast<int>(c.byte));
        record[npcBoss] = record[highscore] = record[forUnitManager] = c.byte;
        Soldier* fresh = Activate(GUNMAN, -1, 0.0f, 0.0f);
        fresh->SetNPCBossControlled(!c.set);
        fresh->SetAvailableToUnitManager(!c.set);
        Archive in(record.data(), static_cast<int>(record.size()));
        testing::internal::CaptureStdout();
        const bool loaded = fresh->LoadUnit(in, 0, 0.0f);
        const std::string lines = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded) << lines;
        EXPECT_EQ(fresh->IsNPCBossControlled(), c.set);
        EXPECT_EQ(fresh->IsAvailableToUnitManager(), c.set);
        EXPECT_EQ(gGameStatistics.IsHighscoreHolder(fresh->GetID(), GUNMAN), c.set);
    }

    for (size_t cut : {npcBoss, highscore, forUnitManager})
    {
        SCOPED_TRACE(cut);
        Soldier* fresh = Activate(GUNMAN, -1, 0.0f, 0.0f);
        Archive in(record.data(), static_cast<int>(cut));
        testing::internal::CaptureStdout();
        bool loaded = true;
        EXPECT_NO_THROW(loaded = fresh->LoadUnit(in, 0, 0.0f));
        const std::string lines = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(loaded);
        EXPECT_NE(lines.find("Mafioso::LoadUnit(): the data ends inside the record"), std::string::npos) << lines;
        EXPECT_EQ(fresh->GetPos().x, 0.0f) << "nothing of the record is applied";
        EXPECT_EQ(fresh->GetFamily(), nullptr);
    }
}

// A boost that is no number, or one that would overflow her children's
// experience, refuses her record.
TEST_F(MafiosoSaveRecordTest, AWifesBoostOutOfRangeRefusesHerRecord)
{
    const struct
    {
        float boost;
        bool loads;
    } cases[] = {{0.0f, true}, {1.0f, true}, {kNaN, false}, {kInfinity, false}, {1e9f, false}, {-1e9f, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.boost);
        Spouse* wife = Wife(*mWorld, 0, true, c.boost);
        ASSERT_NE(wife, nullptr);
        const std::vector<uint8_t> record = RecordOf(*wife);
        Spouse* fresh = Spouse::AsSpouse(mWorld->ActivateCharacter(SPOUSE, nullptr, false, SPOUSESPORTY, -1));
        ASSERT_NE(fresh, nullptr);
        fresh->SetXPBoost(0.5f);
        Archive in(record.data(), static_cast<int>(record.size()));
        testing::internal::CaptureStdout();
        EXPECT_EQ(fresh->LoadUnit(in, 0, 0.0f), c.loads);
        const std::string lines = testing::internal::GetCapturedStdout();
        if (c.loads)
            EXPECT_EQ(fresh->GetXPBoost(), c.boost);
        else
        {
            EXPECT_NE(lines.find("spouse's experience boost "), std::string::npos) << lines;
            EXPECT_NE(lines.find(" is out of range"), std::string::npos) << lines;
            EXPECT_EQ(fresh->GetXPBoost(), 0.5f) << "nothing of the record is applied";
        }
    }
}

// Each record that makes no sense is refused with a console line, the load
// ends there, and nothing of the record is applied.
TEST_F(MafiosoSaveRecordTest, RecordsThatMakeNoSenseEndTheLoad)
{
    // Where the first unit's record starts in the state: after the empty
    // building and vehicle lists, the unit's type, its looks and variant.
    const size_t first = 12 + 8 + 4 + 8;
    // The infiltrator's disguise type: after the rest of the first unit's
    // section, his type, looks, variant and his rows 1 to 11.
    const size_t disguise = first + (100 - 8) + 4 + 8 + 43;
    auto putInt = [](std::vector<uint8_t>& bytes, size_t at, int32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
    };
    auto putFloat = [&putInt](std::vector<uint8_t>& bytes, size_t at, float value) {
        int32_t bits;
        std::memcpy(&bits, &value, 4);
        putInt(bytes, at, bits);
    };
    struct Case
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> mutate;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"family 8", [&](std::vector<uint8_t>& b) { putInt(b, first, 8); }, "family 8 is out of range"},
        {"family -2", [&](std::vector<uint8_t>& b) { putInt(b, first, -2); }, "family -2 is out of range"},
        {"slot 5", [&](std::vector<uint8_t>& b) { putInt(b, first + 4, 0x50000004); },
         "lieutenant slot 5 is out of range"},
        {"infinite experience", [&](std::vector<uint8_t>& b) { putFloat(b, first + 25, kInfinity); },
         "experience inf is out of range"},
        {"NaN experience", [&](std::vector<uint8_t>& b) { putFloat(b, first + 25, kNaN); },
         "experience nan is out of range"},
        {"huge experience", [&](std::vector<uint8_t>& b) { putFloat(b, first + 25, 5e9f); },
         "experience 5000000000 is out of range"},
        {"NaN position", [&](std::vector<uint8_t>& b) { putFloat(b, first + 8, kNaN); },
         "position x nan is out of range"},
        {"infinite angle", [&](std::vector<uint8_t>& b) { putFloat(b, first + 16, -kInfinity); },
         "facing -inf is out of range"},
        {"facing 1e30", [&](std::vector<uint8_t>& b) { putFloat(b, first + 16, 1e30f); }, "facing 1e+30 is out of range"},
        {"huge damage", [&](std::vector<uint8_t>& b) { putInt(b, first + 21, 1258291210); },
         "damage 1258291210 is out of range"},
        {"disguise type 70", [&](std::vector<uint8_t>& b) { putInt(b, disguise, 70); },
         "disguise type 70 is out of range"},
        {"disguise family 9", [&](std::vector<uint8_t>& b) { putInt(b, disguise + 4, 9); },
         "disguise family 9 is out of range"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same game each time: the mutation needs the same bytes.
        Restart();
        Soldier* again = Activate(GUNMAN, 0, 5.0f, 5.0f);
        again->SetCombatXP(1200.0f);
        Infiltrator* spy = Activate<Infiltrator>(INFILTRATOR, 0, 40.0f, 40.0f);
        Soldier* body = Activate(GUNMAN, 1, 60.0f, 45.0f);
        ASSERT_TRUE(spy->GetImpersonate()->TakeIdentity(body));
        Bosses();
        std::string lines;
        {
            // The store's loading names the file it reads.
            const ReadLimits::Source source("profiles/7_save/1.dat");
            EXPECT_FALSE(SaveAndLoad(&lines, c.mutate));
        }
        EXPECT_NE(lines.find(std::string("Mafioso::LoadUnit(): profiles/7_save/1.dat: ") + c.line), std::string::npos)
            << lines;
        EXPECT_NE(lines.find("SaveGameStore::ReadState(): "), std::string::npos) << lines;
        const bool firstUnit = std::string(c.name).find("disguise") == std::string::npos;
        EXPECT_EQ(gFamilies[0].GetNumSoldiers(), firstUnit ? 0 : 1) << "the refused unit joined nothing";
    }
}
} // namespace

namespace
{
// The state's bytes up to the end of the family units' records: the
// buildings, the vehicles and every unit record in the order written.
std::vector<uint8_t> UnitRecords(const std::vector<uint8_t>& state)
{
    const uint8_t end[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xBD, 0xEA, 0xED, 0x0F};
    const auto at = std::search(state.begin(), state.end(), std::begin(end), std::end(end));
    EXPECT_NE(at, state.end()) << "no end of the unit records";
    return std::vector<uint8_t>(state.begin(), at);
}

// Every family unit saved comes back in its family, post and order, also
// where a family holds more soldiers than its leaders have member room for:
// the start crew and the recruits a fallen lieutenant brought in stay in
// play, and so they stay after a load. Saving the loaded game again gives
// the same unit records: the units' fields and their order.
TEST_F(MafiosoSaveRecordTest, EveryFamilyUnitComesBackAlsoBeyondTheMembersRoom)
{
    struct Case
    {
        const char* name;
        int families;
        int soldiers;         // plain soldiers of each family, past the start crew's room
        bool lieutenantFalls; // the family's lieutenant leaves play after they joined as members
    };
    const Case cases[] = {
        {"eight families with their crews", 8, 22, false},
        {"a family whose lieutenant fell", 1, 16, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        int units = 0;
        for (int f = 0; f < c.families; ++f)
        {
            Family& family = gFamilies[f];
            Soldier* capo = Activate(PELNO, -1, 90.0f, 5.0f + 10.0f * float(f));
            family.SetCapo(capo);
            Soldier* lieutenant = Activate(BOMBER, -1, 85.0f, 5.0f + 10.0f * float(f));
            family.SetCapoSotto(1, lieutenant);
            units += 2;
            ASSERT_EQ(family.GetMemberCapacity(), 16);
            for (int i = 0; i < c.soldiers; ++i)
            {
                const ECharacterType type = GUNMAN;
                Soldier* soldier =
                    Activate(type, f, 2.0f + 3.5f * float(i), 3.0f + 10.0f * float(f) + 0.25f * float(i % 4));
                soldier->SetCombatXP(float(150 * (i % 5)));
                if (c.lieutenantFalls)
                    family.AddMember(soldier);
                ++units;
            }
            if (c.lieutenantFalls)
            {
                mWorld->DeActivateCharacter(lieutenant->GetID(), false);
                --units;
                ASSERT_EQ(family.GetMemberCapacity(), 12);
                ASSERT_EQ(family.mMemberIds.size(), 16u);
            }
        }
        Archive saved;
        SaveGameStore store;
        ASSERT_TRUE(store.WriteState(saved));
        const std::vector<uint8_t> before = saved.GetStoredBytes();
        std::string lines;
        ASSERT_TRUE(SaveAndLoad(&lines)) << lines;

        int back = 0;
        for (int f = 0; f < c.families; ++f)
        {
            const Family& family = gFamilies[f];
            EXPECT_EQ(family.GetNumSoldiers(), c.soldiers) << "family " << f << "\n" << lines;
            back += family.GetNumSoldiers() + (family.GetCapo() != nullptr ? 1 : 0) +
                    (family.GetCapoSotto(1) != nullptr ? 1 : 0);
        }
        EXPECT_EQ(back, units);
        Archive again;
        ASSERT_TRUE(store.WriteState(again));
        const std::vector<uint8_t> after = again.GetStoredBytes();
        EXPECT_EQ(UnitRecords(after), UnitRecords(before)) << "the loaded units save to other records";
    }
}
} // namespace
