// The shipped sample city's buildings as a game start sets them up: their
// floors, doors and path patches, and a shop's life from a family's purchase
// to the gang's return, played twice alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterProperties.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/MapIniFile.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/BusinessProperties.h"
#include "game/families/BusinessVisitorRegistry.h"
#include "game/families/Family.h"
#include "game/map/MapFileNames.h"
#include "game/play/MapLoader.h"
#include "game/map/logic/BuildingFloorPlan.h"
#include "game/map/logic/CostPatch.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathFinder.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/map/tiles/TileEngine.h"
#include "game/units/Mafioso.h"
#include "game/units/civilians/Civilian.h"
#include "tests/game/families/BuildingTestSupport.h"
#include "tests/game/map/SampleCityFixture.h"
#include "tests/support/StepRecord.h"

namespace
{
const char* const kMapIni = "data/maps/samplecity/samplecity.ini";
const int kBuyer = 1;

// The shop as the step left it.
struct ShopStep : StepRecord
{
    int owner = -1;
    int revenue = 0;
    int workers = 0;
    int door = 0;
    bool operator==(const ShopStep& o) const
    {
        return StepRecord::operator==(o) && owner == o.owner && revenue == o.revenue && workers == o.workers &&
               door == o.door;
    }
};

class BuildingSampleCityTest : public TestSupport::SampleCityFixture
{
protected:
    BuildingSampleCityTest() : SampleCityFixture("building_city") {}

    void SetUp() override
    {
        SampleCityFixture::SetUp();
        if (HasFatalFailure())
            return;
        LoadCharacterProperties();
        ASSERT_NO_FATAL_FAILURE(LoadBusinessTables());
        mWorld.reset(new World());
        g_pWorld = mWorld.get();
    }

    void TearDown() override
    {
        if (mWorld)
            mWorld->Clear();
        g_pWorld = nullptr;
        mWorld.reset();
        gBusinessVisitors.Clear();
        BusinessProperties::Clear();
        UnloadCharacterProperties();
        for (Family& family : gFamilies)
            family.Init();
        if (gMapIniFile != nullptr)
            VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
        gGameTime.SetStep(0);
        SampleCityFixture::TearDown();
    }

    void LoadCity()
    {
        if (gMapIniFile == nullptr)
            gMapIniFile = VX::IniFile::Open(kMapIni, false);
        Load();
        ASSERT_NE(gMap, nullptr);
    }

    // The pawn shops: by their root tile's shop shape.
    Building* Shop(int shape)
    {
        for (Building* building : gBuildings)
            if (building->GetBuildingType() == EBuildingType::PAWN_SHOP && building->GetCornerType() == shape)
                return building;
        return nullptr;
    }

    Building* CornerShop()
    {
        Building* shop = Shop(1);
        return shop != nullptr ? shop : Shop(2);
    }

    // The buyer's family given 5000 and its capo, a gunman, standing inside
    // the shop, where he may order it; the spot where he stands.
    VX::Vec2f PlaceBuyerInside(Building* shop)
    {
        Family& family = gFamilies[kBuyer];
        family.AddMoney(5000, false, true);
        const VX::Vec2f inside = shop->LocalToWorld(VX::Vec2f(5.0f, 14.0f));
        Mafioso* capo = static_cast<Mafioso*>(
            mWorld->ActivateCharacter(GUNMAN, nullptr, false, static_cast<ECharacterType>(-1), -1));
        capo->SetFamily(&family);
        capo->SetPos(inside.x, inside.y);
        family.SetCapo(capo);
        return inside;
    }

    std::vector<ShopStep> Play();

    std::unique_ptr<World> mWorld;
};

// Each soldier class a family can hire must be offered by some business of our
// content, or its abilities (time bombs, door bombs, car theft) never come into play.
TEST_F(BuildingSampleCityTest, EverySoldierClassIsRecruitedBySomeBusiness)
{
    std::set<int> offered;
    for (int type = 0; type < BUSINESS_TYPE_COUNT; ++type)
    {
        const std::vector<RecruitEntry>* list = BusinessProperties::GetRecruitList(static_cast<EBusinessType>(type));
        if (list == nullptr)
            continue;
        for (const RecruitEntry& entry : *list)
            offered.insert(entry.mType);
    }
    for (ECharacterType type : {GUNMAN, HENCHMAN, BOUNCER, STREETGIRL, ASSASSIN, BOMBER, SNIPER, THIEF, INFILTRATOR,
                                STOREMANAGER, SUPERBOUNCER, BODYGUARD, BLACKWIDOW, BAZOOKAUNIT, NINJA, SUPERNINJA,
                                BUSINESSMAN, FAKECOP})
        EXPECT_EQ(offered.count(type), 1u) << GetCharacterTypeName(type);
}

TEST_F(BuildingSampleCityTest, CornerShopsLoadTheirCornerFloorsAndAStandardShopItsOwn)
{
    LoadCity();
    Building* standard = Shop(0);
    Building* corner = CornerShop();
    ASSERT_NE(standard, nullptr);
    ASSERT_NE(corner, nullptr);
    // The corner front has three defenders' cells, the standard one two; the
    // back room adds its own two (and two work cells) to either.
    EXPECT_EQ(standard->GetBusiness()->GetNumFortifySpots(), 4);
    EXPECT_EQ(corner->GetBusiness()->GetNumFortifySpots(), 5);
    EXPECT_EQ(standard->GetBusiness()->GetNumWorkSpots(), 4);
    EXPECT_EQ(standard->GetFloorPlanFlags(), 3);
    // Every building's local map is 8 cells a tile and its cells know it.
    for (const Building* building : gBuildings)
    {
        VX::Vec2i footprint;
        building->GetFootprint(footprint);
        const Map* local = building->GetFloorPlan()->GetLocalMap();
        EXPECT_EQ(local->GetWidth(), footprint.x * 8);
        EXPECT_EQ(local->GetHeight(), footprint.y * 8);
        EXPECT_EQ(local->GetElementTilePos(VX::Vec2i(0, 0))->mBuilding, building);
        VX::Vec2i root;
        building->LocalTileToWorldTile(root, VX::Vec2i(0, 0));
        EXPECT_EQ(gMap->GetElementTilePos(root)->mFloorPlan, building->GetFloorPlan());
    }
}

TEST_F(BuildingSampleCityTest, AnUnbuiltBackTakesNoPathAndTheFrontDoorServesUntilItIsBuilt)
{
    LoadCity();
    Building* shop = Shop(0);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(shop->GetBusiness()->HasSeparateBack());
    ASSERT_FALSE(shop->IsBackBuilt());
    VX::Vec2i front;
    VX::Vec2i back;
    shop->GetSizes(front, back);
    ASSERT_EQ(back.y, 2);
    // The front walk map's first row opens at column 7; the door cell is there,
    // in the first row of the front.
    EXPECT_EQ(shop->GetFrontDoorCell(), VX::Vec2i(7, 16));
    for (int column = 0; column < back.x; ++column)
        for (int row = 0; row < back.y; ++row)
        {
            VX::Vec2i tile;
            shop->LocalTileToWorldTile(tile, VX::Vec2i(column, row));
            const CostPatch* patch = gPathGrid.GetTilePatch(tile);
            ASSERT_NE(patch, nullptr);
            EXPECT_EQ(patch->GetSize(), 2);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x)
                    EXPECT_EQ(patch->GetCellCost(x, y), 0);
        }
    VX::Vec2f door;
    shop->GetDoorPosition(door);
    const VX::Vec2f frontDoor = shop->LocalToWorld(VX::Vec2f(7.5f * 0.625f, 16.5f * 0.625f));
    EXPECT_FLOAT_EQ(door.x, frontDoor.x);
    EXPECT_FLOAT_EQ(door.y, frontDoor.y);

    // Built, the back's walk map is installed and the entrance cell is the door.
    shop->BuildBackNow();
    int walkable = 0;
    for (int column = 0; column < back.x; ++column)
        for (int row = 0; row < back.y; ++row)
        {
            VX::Vec2i tile;
            shop->LocalTileToWorldTile(tile, VX::Vec2i(column, row));
            const CostPatch* patch = gPathGrid.GetTilePatch(tile);
            ASSERT_NE(patch, nullptr);
            EXPECT_EQ(patch->GetSize(), 8);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    walkable += patch->GetCellCost(x, y) > 0;
        }
    EXPECT_GT(walkable, 0);
    shop->GetDoorPosition(door);
    const VX::Vec2i entrance = shop->GetFloorPlan()->GetFlaggedCell();
    const VX::Vec2f expected =
        shop->LocalToWorld(VX::Vec2f((entrance.x + 0.5f) * 0.625f, (entrance.y + 0.5f) * 0.625f));
    EXPECT_FLOAT_EQ(door.x, expected.x);
    EXPECT_FLOAT_EQ(door.y, expected.y);
    // The entrance is in the street wall, the front's last row.
    EXPECT_EQ(entrance.y, (front.y + back.y) * 8 - 1);
}

// Knocking a shop with a separate back down changes the sight lists inside
// its footprint: the family units in play lose their family's sight while the
// lists change and get it back over the new ones, so a man standing in the
// street before it is still seen by his family.
TEST_F(BuildingSampleCityTest, AFamilySeesAgainWhatItsManSeesOnceTheShopBeforeHimIsKnockedDown)
{
    LoadCity();
    mWorld->Init(true, true);
    Building* shop = Shop(0);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(shop->GetBusiness()->HasSeparateBack());
    ASSERT_NE(gVisibilityMap, nullptr);
    VX::Vec2i front;
    VX::Vec2i back;
    shop->GetSizes(front, back);
    // The middle of the street row before the shop's front.
    const VX::Vec2f street = shop->LocalToWorld(
        VX::Vec2f(2.5f * static_cast<float>(front.x), 5.0f * static_cast<float>(front.y + back.y) + 2.5f));
    const VX::Vec2i tile = gMap->GetTilePos(street);
    ASSERT_NE(gMap->GetElementTilePos(tile), nullptr);
    ASSERT_NE(gMap->GetElementTilePos(tile)->mBuilding, shop);

    PlaceBuyerInside(shop);
    Mafioso* capo = static_cast<Mafioso*>(gFamilies[kBuyer].GetCapo());
    capo->SetPos(street.x, street.y);
    capo->UpdateFamilySight(tile, capo->GetDirectionIndex(), true, false);
    ASSERT_TRUE(gMap->GetElementTilePos(tile)->IsVisibleTo(kBuyer));

    shop->Demolish();
    ASSERT_FALSE(shop->GetBusiness()->HasSeparateBack());
    EXPECT_TRUE(gMap->GetElementTilePos(tile)->IsVisibleTo(kBuyer));
}

// A walk that crosses the door line of a shop whose door is locked ends at
// the door: out of the shop at its first end, into it at its second. With the
// door open the walk reaches its point.
TEST_F(BuildingSampleCityTest, AWalkThroughALockedDoorEndsAtTheDoor)
{
    LoadCity();
    Building* shop = Shop(0);
    ASSERT_NE(shop, nullptr);
    VX::Vec2f a;
    VX::Vec2f b;
    shop->GetDoorSegment(a, b);
    VX::Vec2f door;
    shop->GetDoorPosition(door);
    // Inside: the middle of the front room; outside: across the street.
    const VX::Vec2f inside = shop->LocalToWorld(VX::Vec2f(5.0f, 15.0f));
    const VX::Vec2f outside = shop->LocalToWorld(VX::Vec2f(5.0f, 30.0f));
    ASSERT_FALSE(shop->IsOutsideDoor(inside));
    ASSERT_TRUE(shop->IsOutsideDoor(outside));
    PathFinder finder(&gPathGrid);
    struct Case
    {
        bool locked;
        VX::Vec2f from, to, end;
        const char* what;
    };
    // The open door first: a locked one stays locked for the rest.
    const Case cases[] = {
        {false, inside, outside, outside, "out through the open door"},
        {false, outside, inside, inside, "in through the open door"},
        {true, inside, outside, a, "out of the locked shop"},
        {true, outside, inside, b, "into the locked shop"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.locked)
            shop->GetBusiness()->CloseDoor();
        ASSERT_EQ(shop->GetBusiness()->IsDoorClosed(), c.locked);
        std::vector<VX::Vec2f> path;
        ASSERT_TRUE(finder.FindPath(path, c.from, c.to, false, true));
        ASSERT_FALSE(path.empty());
        // The end may be moved onto the nearest cell a unit can stand on.
        EXPECT_LT(path[0].Dist(c.end), 1.5f) << path[0].x << ", " << path[0].y;
    }
}

TEST_F(BuildingSampleCityTest, APointIsOutsideACornerShopBeyondItsCutEdge)
{
    LoadCity();
    Building* standard = Shop(0);
    Building* corner = CornerShop();
    ASSERT_NE(standard, nullptr);
    ASSERT_NE(corner, nullptr);
    VX::Vec2i front;
    VX::Vec2i back;
    corner->GetSizes(front, back);
    const float depth = 5.0f * static_cast<float>(front.y + back.y);
    const float width = 5.0f * static_cast<float>(front.x);
    struct PointCase
    {
        const char* name;
        Building* building;
        VX::Vec2f local;
        bool outside;
    };
    const int shape = corner->GetCornerType();
    // Shape 1 cuts where x + y passes width + depth - 5; shape 2 where y - x
    // passes depth - 5.
    const VX::Vec2f cutOut = shape == 1 ? VX::Vec2f(width - 1.0f, depth - 1.0f) : VX::Vec2f(1.0f, depth - 1.0f);
    const VX::Vec2f cutIn = shape == 1 ? VX::Vec2f(width - 4.0f, depth - 4.0f) : VX::Vec2f(4.0f, depth - 4.0f);
    const PointCase cases[] = {
        {"inside the corner shop", corner, VX::Vec2f(width * 0.5f, 2.0f), false},
        {"past the cut edge", corner, cutOut, true},
        {"before the cut edge", corner, cutIn, false},
        {"the same spot of a standard shop", standard, cutOut, false},
        {"off the building", standard, VX::Vec2f(width * 0.5f, depth + 3.0f), true},
    };
    for (const PointCase& c : cases)
        EXPECT_EQ(c.building->IsPointOutside(c.building->LocalToWorld(c.local)), c.outside) << c.name;
}

std::vector<ShopStep> BuildingSampleCityTest::Play()
{
    std::vector<ShopStep> records;
    LoadCity();
    if (HasFatalFailure())
        return records;
    mWorld->Init(true, true);
    DeterministicRandom::SeedGame(4711);
    Building* shop = Shop(0);
    EXPECT_NE(shop, nullptr);
    if (shop == nullptr)
        return records;
    Family& family = gFamilies[kBuyer];
    PlaceBuyerInside(shop);
    VX::Vec2f door;
    shop->GetDoorPosition(door);
    int bought = -1;
    int workers = -1;
    for (int step = 0; step < 120; ++step)
    {
        gGameTime.SetStep(step);
        if (step == 2)
        {
            EXPECT_TRUE(BuildingTestSupport::Execute(
                BuildingTestSupport::Order(shop->GetId(), 0, kBuyer)));
            bought = family.GetMoney();
            // Two hopefuls a few steps from the door, called as the store
            // manager would call them.
            for (int i = 0; i < 2; ++i)
            {
                Character* prospect = mWorld->ActivateCharacter(PROSPECT, nullptr, false, HENCHMAN, -1);
                prospect->SetPos(door.x + 0.4f + 0.3f * static_cast<float>(i), door.y);
            }
            shop->GetBusiness()->RequestWorker();
            shop->GetBusiness()->RequestWorker();
        }
        if (step > 2 && step % 10 == 0)
            shop->GetBusiness()->AddRevenue(shop->GetBusiness()->GetCivilianRevenue(false));
        if (step == 80)
        {
            workers = shop->GetBusiness()->GetNumWorkers();
            EXPECT_TRUE(shop->GetBusiness()->GetRevenue() > 0);
            BuildingTestSupport::Execute(BuildingTestSupport::Order(shop->GetId(), 111, kBuyer));
        }
        if (step == 100)
        {
            EXPECT_TRUE(BuildingTestSupport::Execute(BuildingTestSupport::Order(shop->GetId(), 1, kBuyer)));
        }
        for (size_t i = 0; i < gBuildings.size(); ++i)
            gBuildings[i]->Update();
        const std::vector<int> active(gActiveCharacterIDs.begin(), gActiveCharacterIDs.end());
        for (int id : active)
        {
            Character* character = Character::FromID(id);
            if (character != nullptr)
                character->Update();
        }
        if (step == 90)
        {
            EXPECT_EQ(shop->GetBusiness()->GetDoorState(), Business::DOOR_CLOSED);
        }
        ShopStep record;
        record.Fill(gGameTime.GetStep(), mWorld->GetDigest());
        record.owner = shop->GetOwner() != nullptr ? shop->GetOwner()->mIndex : -1;
        record.revenue = shop->GetBusiness()->GetRevenue();
        record.workers = shop->GetBusiness()->GetNumWorkers();
        record.door = shop->GetBusiness()->GetDoorState();
        records.push_back(record);
    }
    // Bought for the shop's price, staffed by both hopefuls, sold back to the gang.
    EXPECT_EQ(bought, 5000 - BusinessProperties::Find(EBusinessType::PAWN_SHOP, 0)->mCost);
    EXPECT_EQ(workers, 2);
    EXPECT_EQ(shop->GetOwner(), nullptr);
    int gang = 0;
    for (int id : gActiveCharacterIDs)
    {
        const Character* character = Character::FromID(id);
        gang += character->GetType() == HOODLUMLEADER || character->GetType() == HOODLUM;
    }
    EXPECT_GE(gang, 4);
    mWorld->Clear();
    MapLoader::Unload();
    gBusinessVisitors.Clear();
    return records;
}

// A passer-by standing idle inside a shop whose door is being locked walks
// out, and the door locks behind him. Sent to the door line itself he would
// stop where the closing door still counts him inside and sends him out
// again, for ever.
TEST_F(BuildingSampleCityTest, AVisitorWalksOutOfAClosingShopAndTheDoorLocksBehindHim)
{
    LoadCity();
    mWorld->Init(true, true);
    DeterministicRandom::SeedGame(4711);
    Building* shop = Shop(0);
    ASSERT_NE(shop, nullptr);
    Family& family = gFamilies[kBuyer];
    const VX::Vec2f inside = PlaceBuyerInside(shop);
    gGameTime.SetStep(2);
    ASSERT_TRUE(BuildingTestSupport::Execute(BuildingTestSupport::Order(shop->GetId(), 0, kBuyer)));
    ASSERT_EQ(shop->GetOwner(), &family);
    Character* visitor =
        mWorld->ActivateCharacter(CIVILIAN_MALE, nullptr, false, static_cast<ECharacterType>(-1), -1);
    ASSERT_NE(visitor, nullptr);
    visitor->SetPos(inside.x, inside.y);
    // He means to stay: only the closing door sends him out.
    static_cast<Civilian*>(visitor)->HoldStill(1.0f);
    ASSERT_FALSE(shop->IsOutsideDoor(visitor->GetPos()));
    BuildingTestSupport::Execute(BuildingTestSupport::Order(shop->GetId(), 111, kBuyer));
    ASSERT_EQ(shop->GetBusiness()->GetDoorState(), Business::DOOR_CLOSING);
    int closed = -1;
    VX::Vec2f outside;
    for (int step = 0; step < 600 && closed < 0; ++step)
    {
        gGameTime.SetStep(step);
        const std::vector<int> active(gActiveCharacterIDs.begin(), gActiveCharacterIDs.end());
        for (int id : active)
        {
            Character* character = Character::FromID(id);
            if (character != nullptr)
                character->Update();
        }
        for (size_t i = 0; i < gBuildings.size(); ++i)
            gBuildings[i]->Update();
        if (shop->GetBusiness()->GetDoorState() == Business::DOOR_CLOSED)
        {
            closed = step;
            outside = visitor->GetPos();
        }
    }
    EXPECT_GE(closed, 0) << "the door never locked; the visitor stands at " << visitor->GetPos().x << ", "
                         << visitor->GetPos().y;
    // Locked out, not in.
    EXPECT_TRUE(shop->IsOutsideDoor(outside)) << outside.x << ", " << outside.y;
    mWorld->Clear();
    MapLoader::Unload();
    gBusinessVisitors.Clear();
}

TEST_F(BuildingSampleCityTest, AShopIsBoughtStaffedClosedAndSoldAlikeTwice)
{
    const std::vector<ShopStep> first = Play();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<ShopStep> second = Play();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(first.size(), 120u);
    ASSERT_EQ(second.size(), first.size());
    for (size_t step = 0; step < first.size(); ++step)
        ASSERT_TRUE(first[step] == second[step]) << "apart from step " << step;
    EXPECT_EQ(first[50].owner, kBuyer);
    EXPECT_EQ(first[110].owner, -1);
    EXPECT_GT(first[79].revenue, 0);
}
} // namespace
