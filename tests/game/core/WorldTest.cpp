/*
 * Checks how a World starts a game, keeps its items and characters, and empties again. A test that
 * starts a game writes a map ini and adds any player records before it calls Init, because Init
 * works from both. The second argument of Init separates a loaded game from a new one, and only
 * the new one gets capos, alliances and a first step. Much of the result lands in program-wide
 * state such as gFamilies, gGameTime and the character ID lists, so the checks read those as well
 * as the World.
 */
#include <gtest/gtest.h>

#include "game/characters/abilities/Burglar.h"
#include "game/sim/Archive.h"
#include "game/core/Player.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/families/PoliceStationBusiness.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/logic/Map.h"
#include "game/objects/Item.h"
#include "game/players/AIPlayer.h"
#include "game/units/civilians/Civilian.h"
#include "tests/game/core/WorldTestSupport.h"

using WorldTestSupport::PlainMap;
using WorldTestSupport::WorldFixture;

namespace
{
class WorldTest : public WorldFixture
{
};
} // namespace

TEST_F(WorldTest, InitFromMapIniSetsUpPlayersPositionsColoursRulesAndTakesOneStep)
{
    // ChildrenGrowUp is 2 and WifeEngagement is 1 on purpose: the checks below expect the 2 to
    // read as off and the 1 as on, so a plain "not zero" test in Init would fail here.
    UseMap("[Environment]\nStartHour=10\n[Logic]\nSetup=\nInternationalPool=?\nNumCivilians=40\nNumVehicles=0\n"
           "ChildrenGrowUp=2\nWifeEngagement=1\n");
    // A start position of -1 leaves the choice to Init, while Carla's 0 is a fixed claim. The last
    // argument is the team, so Anna and Carla belong together and Bruno stands alone.
    AddSetup("Anna", -1, 0);
    AddSetup("Bruno", -1, 1);
    AddSetup("Carla", 0, 0);
    mWorld->Init(true, false);

    ASSERT_TRUE(mWorld->IsInitialized());
    ASSERT_EQ(mWorld->GetPlayers().size(), 3u);
    EXPECT_STREQ(mWorld->GetPlayer(1)->GetName(), "Bruno");
    // Position 0 is named by the third record, so the first two take 1 and 2.
    const int expectedPositions[3] = {1, 2, 0};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(gFamilies[k].mIndex, k);
        EXPECT_EQ(gFamilies[k].mStartPosition, expectedPositions[k]);
        // The colour follows the start position and not the player's index: Anna is family 0 but
        // sits at position 1, so she gets gFamilyColours[1].
        EXPECT_EQ(gFamilies[k].mColor, gFamilyColours[expectedPositions[k]]);
        EXPECT_EQ(mWorld->GetPlayer(k)->GetFamily(), &gFamilies[k]);
    }
    EXPECT_EQ(gFamilyColours[1], (0 << 16) | (50 << 8) | 194);
    // Same team: allied both ways; the other team stays apart.
    EXPECT_TRUE(gFamilies[0].IsAllied(2));
    EXPECT_TRUE(gFamilies[2].IsAllied(0));
    EXPECT_FALSE(gFamilies[0].IsAllied(1));
    // Every family got a capo, from the character table's top ids down.
    for (int k = 0; k < 3; ++k)
        ASSERT_NE(gFamilies[k].GetCapo(), nullptr);
    EXPECT_FALSE(mWorld->GetChildrenGrowUp());
    EXPECT_TRUE(mWorld->GetWifeEngagement());
    EXPECT_EQ(mWorld->GetLocalPlayerNumber(), 0);
    // The civilians wanted at 10:00: 95 percent of 40, and one construction
    // worker, who counts as a civilian too.
    EXPECT_EQ(gNumCivilians, 39);
    // The immediate step ran.
    EXPECT_EQ(gGameTime.GetStep(), 1);
    // The tolerance leaves room for whatever the one step has added to the clock since the start
    // hour.
    EXPECT_NEAR(gGameTime.GetHourOfDay(), 10.0f, 0.1f);
    ASSERT_EQ(mWorld->GetVisualDynamics().size(), 2u);

    // Clear has to bring back the starting values, which are not all zero: command delay and lag
    // return to 1. The fixture calls Clear once more in TearDown, so it must also cope with a
    // world that is already empty.
    mWorld->Clear();
    EXPECT_FALSE(mWorld->IsInitialized());
    EXPECT_TRUE(mWorld->GetPlayers().empty());
    EXPECT_TRUE(gActiveCharacterIDs.empty());
    EXPECT_EQ(gNumCivilians, 0);
    EXPECT_EQ(mWorld->GetActivationCounter(), 0);
    EXPECT_EQ(mWorld->GetCommandDelay(), 1);
    EXPECT_EQ(mWorld->GetLag(), 1);
    EXPECT_TRUE(mWorld->GetMessageQueue().empty());
    EXPECT_TRUE(mWorld->GetOpenCommandSets().empty());
    EXPECT_TRUE(mWorld->GetVisualDynamics().empty());
}

// A session's end figures read the families after the world has emptied:
// nothing they hold may point at a deleted building or character.
TEST_F(WorldTest, ClearedWorldLeavesTheFamiliesNoBuildingsOrMembers)
{
    UseMap(PlainMap());
    AddSetup("Anna", -1, 0);
    AddSetup("Bruno", -1, 1);
    mWorld->Init(true, false);
    ASSERT_NE(gFamilies[0].GetCapo(), nullptr);
    Building* building = new Building(EBuildingType::RESTAURANT_1, VX::Vec2i(2, 2));
    building->SetOwner(&gFamilies[0]);
    // The spouse is the other family's capo, which makes a pointer across families. Clearing each
    // family's own members alone would leave this one behind.
    gFamilies[0].SetSpouse(gFamilies[1].GetCapo());
    ASSERT_EQ(gFamilies[0].GetNumOwnedBuildings(), 1);
    // Taken before Clear, so that the check at the end compares against the amount from the
    // running game.
    const int money = gFamilies[0].GetMoney();
    // Any value other than 0 will do. The entry time is program-wide and does not go away with the
    // World, so Clear has to reset it.
    Burglar::gBurglarEntryTime = 90000;

    mWorld->Clear();
    EXPECT_EQ(Burglar::gBurglarEntryTime, 0) << "the next game's burglars wait against their own arrivals";
    for (const Family& family : gFamilies)
    {
        EXPECT_EQ(family.GetCapo(), nullptr);
        EXPECT_EQ(family.GetConsigliere(), nullptr);
        EXPECT_EQ(family.GetSpouse(), nullptr);
        EXPECT_EQ(family.GetNumOwnedBuildings(), 0);
        EXPECT_TRUE(family.GetSoldiers().empty());
        for (const Character* entry : family.mRoster)
            EXPECT_EQ(entry, nullptr);
    }
    // The record itself stays for the end figures, and the digest reads it.
    EXPECT_EQ(gFamilies[0].GetMoney(), money);
    // The result is not compared; the call only has to get through families whose pointers are now
    // null.
    mWorld->GetDigest();
}

TEST_F(WorldTest, LoadedGameGetsNoCapoNoAllianceAndNoImmediateStep)
{
    UseMap(PlainMap());
    AddSetup("Anna", -1, 0);
    // Both players are on team 0, which would make them allies in a new game. The missing alliance
    // below therefore comes from the load flag and not from the teams.
    AddSetup("Bruno", -1, 0);
    mWorld->Init(true, true);
    EXPECT_TRUE(mWorld->IsInitialized());
    EXPECT_EQ(gFamilies[0].GetCapo(), nullptr);
    EXPECT_FALSE(gFamilies[0].IsAllied(1));
    EXPECT_EQ(gGameTime.GetStep(), 0);
    EXPECT_TRUE(gActiveCharacterIDs.empty());
}

TEST_F(WorldTest, ComputerSlotGetsAComputerPlayerOnlyOnTheHostUnlessDisabled)
{
    struct Case
    {
        bool host;
        const char* disabled;
        bool expectComputer;
    };
    // A computer player is expected only in the second row, where the World hosts and Disabled is
    // 0. The other two rows each change one of these conditions.
    for (const Case& c : {Case{false, "0", false}, Case{true, "0", true}, Case{true, "1", false}})
    {
        UseMap(std::string(PlainMap()) + "[AIPlayers]\nDisabled=" + c.disabled + "\n");
        mWorld->SetHosting(c.host, false);
        AddSetup("Computer", -1, 1, true);
        mWorld->Init(true, true);
        // The cast gives null for a player of another class, which tells an AIPlayer from an
        // ordinary one.
        EXPECT_EQ(dynamic_cast<AIPlayer*>(mWorld->GetPlayer(0)) != nullptr, c.expectComputer);
        mWorld->SetHosting(false, false);
        mWorld->Clear();
        // The player records are emptied by hand so that the next row starts with its own single
        // record and GetPlayer(0) is the player made from it.
        mWorld->GetPlayerSetups().clear();
    }
}

TEST_F(WorldTest, ItemsTakeTheFirstEmptySlotAndRemovalLeavesOthersAlone)
{
    Item* items[5];
    for (int i = 0; i < 5; ++i)
    {
        items[i] = new Item();
        EXPECT_EQ(mWorld->AddItem(items[i]), i);
    }
    // Removal leaves a null hole instead of moving the later items up. Item 4 keeps its slot, and
    // the stored mWorldIndex of the others stays right.
    mWorld->RemoveItem(items[3]);
    EXPECT_EQ(mWorld->GetItems()[3], nullptr);
    Item* stranger = new Item();
    mWorld->RemoveItem(stranger);  // not in the vector: left alone
    EXPECT_EQ(mWorld->AddItem(stranger), 3);
    EXPECT_EQ(stranger->mWorldIndex, 3);
    // The stranger has filled the hole at 3, so slots 0 to 4 are taken and this item extends the
    // list to index 5.
    Item* last = new Item();
    EXPECT_EQ(mWorld->AddItem(last), 5);
}

TEST_F(WorldTest, BalanceMarksReadBackAndAMismatchStillGoesOn)
{
    Archive store;
    World::WriteBalanceMark(store, 77);
    World::WriteBalanceMark(store, 78);
    // This is a reference into the store, so the store must outlive the reading. Two marks make 8
    // bytes, 4 for each.
    const std::vector<uint8_t>& bytes = store.GetStoredBytes();
    ASSERT_EQ(bytes.size(), 8u);
    Archive load(bytes.data(), static_cast<int>(bytes.size()));
    World::CheckBalanceMark(load, 77);
    // The stored mark is 78, so this check fails to match. It must still consume its 4 bytes, or
    // whatever follows a mark would be read from the wrong place.
    World::CheckBalanceMark(load, 99);
    EXPECT_TRUE(load.IsAtEnd());
}

TEST_F(WorldTest, PoliceStationsAreLinkedToTheNearestOwnedSafehouse)
{
    UseMap(PlainMap());
    Building* station = new Building(EBuildingType::NONE, VX::Vec2i(0, 0));
    station->SetBusinessKind(EBusinessKind::POLICESTATION);
    station->SetBusiness(new PoliceStationBusiness(EBusinessType::POLICESTATION_FRONT, EBusinessType::POLICESTATION_BACK));
    // The far safehouse is created before the near one, so taking the first owned building found
    // would give the wrong answer.
    Building* far = new Building(EBuildingType::NONE, VX::Vec2i(20, 20));
    far->SetBusinessKind(EBusinessKind::SAFEHOUSE);
    far->SetOwner(&gFamilies[1]);
    Building* near = new Building(EBuildingType::NONE, VX::Vec2i(2, 0));
    near->SetBusinessKind(EBusinessKind::SAFEHOUSE);
    near->SetOwner(&gFamilies[0]);
    // At distance 1 this is closer to the station than the owned one at distance 2. Choosing by
    // distance alone would pick it.
    Building* unowned = new Building(EBuildingType::NONE, VX::Vec2i(0, 1));
    unowned->SetBusinessKind(EBusinessKind::SAFEHOUSE);

    mWorld->Init(true, true);
    EXPECT_EQ(PoliceStationBusiness::OfBuilding(station->GetId())->GetGuardedSafehouse(0), near->GetId());
    EXPECT_EQ(PoliceStationBusiness::OfBuilding(station->GetId())->GetGuardedSafehouse(1), -1);
}

TEST_F(WorldTest, ChiefOfPoliceHelpersDecideAloneAndLinkNoUnownedSafehouse)
{
    UseMap(PlainMap());
    Map map(64, 64);
    HelperManager helpers;
    // The globals point at locals of this test. They are set back to null at the end because the
    // locals are gone by the time TearDown clears the World.
    gMap = &map;
    gHelperManager = &helpers;
    Building* station = new Building(EBuildingType::NONE, VX::Vec2i(0, 0));
    station->SetBusinessKind(EBusinessKind::POLICESTATION);
    station->SetBusiness(new PoliceStationBusiness(EBusinessType::POLICESTATION_FRONT, EBusinessType::POLICESTATION_BACK));
    Building* unowned = new Building(EBuildingType::NONE, VX::Vec2i(2, 0));
    unowned->SetBusinessKind(EBusinessKind::SAFEHOUSE);
    // At distance 3 this would be the nearest owned safehouse under the distance rule, so a link
    // to it would show that the rule still ran beside the helpers.
    Building* owned = new Building(EBuildingType::NONE, VX::Vec2i(3, 0));
    owned->SetBusinessKind(EBusinessKind::SAFEHOUSE);
    owned->SetOwner(&gFamilies[0]);
    map.GetElement(VX::Vec2f(1.0f, 1.0f))->mBuilding = station;
    map.GetElement(VX::Vec2f(11.0f, 1.0f))->mBuilding = unowned;
    HelperLayer* layer = helpers.AddLayerDefinition("ChiefOfPolice", {});
    HelperObject onStation;
    // A helper's x and z are matched with the map's two coordinates, so (1, 0, 1) falls on the
    // element at (1, 1) that holds the station.
    onStation.mPosition = VX::Vec3f(1.0f, 0.0f, 1.0f);
    HelperObject onSafehouse;
    onSafehouse.mPosition = VX::Vec3f(11.0f, 0.0f, 1.0f);
    // This position lies far outside the 64 by 64 map, so Init has to pass over a helper that has
    // no element under it.
    HelperObject offMap;
    offMap.mPosition = VX::Vec3f(-50.0f, 0.0f, 1.0e9f);
    layer->GetObjects() = {new HelperObject(onStation), new HelperObject(onSafehouse), new HelperObject(offMap)};

    mWorld->Init(true, true);
    // The owned safehouse nearby is not linked: the layer decided alone.
    EXPECT_EQ(PoliceStationBusiness::OfBuilding(station->GetId())->GetGuardedSafehouse(0), -1);
    gMap = nullptr;
    gHelperManager = nullptr;
}

TEST_F(WorldTest, ACapoLeavingPlayIsNoLongerTheFamilysCapo)
{
    UseMap(PlainMap());
    AddSetup("Anna", -1, 0);
    mWorld->Init(true, false);
    Character* capo = gFamilies[0].GetCapo();
    ASSERT_NE(capo, nullptr);
    mWorld->DeActivateCharacter(capo->GetID(), false);
    EXPECT_EQ(gFamilies[0].GetCapo(), nullptr);
    // The next step reads the families' capos.
    ASSERT_TRUE(StepWithHostPacket());
}

TEST_F(WorldTest, FreedIdsAreHandedOutAgainLast)
{
    UseMap(PlainMap());
    mWorld->Init(true, true);
    const ECharacterType none = static_cast<ECharacterType>(-1);
    EXPECT_EQ(mWorld->ActivateCharacter(GUNMAN, nullptr, false, none, -1)->GetID(), 2999);
    EXPECT_EQ(mWorld->ActivateCharacter(GUNMAN, nullptr, false, none, -1)->GetID(), 2998);
    EXPECT_EQ(mWorld->ActivateCharacter(GUNMAN, nullptr, false, none, -1)->GetID(), 2997);
    // IDs are taken from the back of the free list, and a freed one goes in at the front. So 2996
    // and 2995 come next, and 2998 waits until the rest are used up.
    mWorld->DeActivateCharacter(2998, false);
    EXPECT_EQ(mWorld->ActivateCharacter(GUNMAN, nullptr, false, none, -1)->GetID(), 2996);
    EXPECT_EQ(mWorld->ActivateCharacter(GUNMAN, nullptr, false, none, -1)->GetID(), 2995);
    EXPECT_EQ(gFreeCharacterIDs.front(), 2998);
    // Five activations less one deactivation.
    EXPECT_EQ(mWorld->GetActivationCounter(), 4);
}
