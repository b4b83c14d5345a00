// The shipped business properties over the shipped sample city: every
// building of the city is made with its type, every floor the properties name
// is there, and a family that takes a building watches its footprint.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "game/core/ResourceManager.h"
#include "game/sim/TypeNames.h"
#include "game/families/Building.h"
#include "game/families/BusinessProperties.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/game/map/SampleCityFixture.h"

namespace
{
class SampleCityFamiliesTest : public TestSupport::SampleCityFixture
{
protected:
    SampleCityFamiliesTest() : SampleCityFixture("city_families") {}

    void SetUp() override
    {
        SampleCityFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(LoadBusinessTables());
    }

    void TearDown() override
    {
        for (Family& family : gFamilies)
            family.Init();
        BusinessProperties::Clear();
        SampleCityFixture::TearDown();
    }
};

TEST_F(SampleCityFamiliesTest, EveryBuildingOfTheCityIsMadeFromItsProperties)
{
    Load();
    std::map<EBuildingType, int> types;
    for (const Building* building : gBuildings)
        ++types[building->GetBuildingType()];
    const std::map<EBuildingType, int> expected = {
        {EBuildingType::SAFEHOUSE_1, 4},   {EBuildingType::RESIDENTIAL_NICE, 4}, {EBuildingType::POLICESTATION, 1},
        {EBuildingType::RESTAURANT_1, 1}, {EBuildingType::PAWN_SHOP, 3},    {EBuildingType::CHURCH_CATHOLIC, 1},
        {EBuildingType::ARMSDEALER_1, 1},
    };
    EXPECT_EQ(types, expected);

    // Each type of the city: its floors exist, front and back.
    const EBusinessType cityTypes[] = {
        EBusinessType::SAFEHOUSE_1,       EBusinessType::SAFEHOUSE_BACK_1,    EBusinessType::RESIDENTIAL_NICE,
        EBusinessType::RESIDENTIAL_NICE_BACK, EBusinessType::POLICESTATION_FRONT, EBusinessType::POLICESTATION_BACK,
        EBusinessType::RESTAURANT_1,      EBusinessType::SPEAK_EASY_1,        EBusinessType::PAWN_SHOP,
        EBusinessType::LOAN_SHARK,        EBusinessType::CHURCH_CATHOLIC,     EBusinessType::CHURCH_CATHOLIC_BACK,
    };
    for (EBusinessType type : cityTypes)
    {
        std::string building;
        std::string walk;
        ASSERT_TRUE(BusinessProperties::GetMapFiles(type, 0, building, walk)) << static_cast<int>(type);
        EXPECT_TRUE(TestSupport::FileExists(building)) << building;
        EXPECT_TRUE(TestSupport::FileExists(walk)) << walk;
        EXPECT_NE(BusinessProperties::GetTileID(type, 0, 0), -1) << static_cast<int>(type);
        EXPECT_NE(BusinessProperties::Find(type, 0)->mName, "NoName") << static_cast<int>(type);
    }
    EXPECT_TRUE(BusinessProperties::HasCornerVariant(EBusinessType::PAWN_SHOP));

    // A new game's families know which goods the city's businesses produce.
    gFamilies[1].Init();
    EXPECT_TRUE(gFamilies[1].mResources.IsResourceAvailable(FOOD)) << "the restaurant";
    EXPECT_TRUE(gFamilies[1].mResources.IsResourceAvailable(STOLEN_GOODS)) << "the pawn shops";
    EXPECT_FALSE(gFamilies[1].mResources.IsResourceAvailable(LIQUOR));
    EXPECT_TRUE(BusinessProperties::Find(EBusinessType::POLICESTATION_FRONT, 0)->mNPCBuilding);
}

// Taking a building watches every cell of its footprint, front and back, and
// explores the row beyond it; losing it takes the watch away again.
TEST_F(SampleCityFamiliesTest, ATakenBuildingIsWatchedAndItsFrontRowExplored)
{
    Load();
    ASSERT_FALSE(gBuildings.empty());
    Building* house = nullptr;
    for (Building* building : gBuildings)
        if (building->GetBuildingType() == EBuildingType::SAFEHOUSE_1 && house == nullptr)
            house = building;
    ASSERT_NE(house, nullptr);
    Family& family = gFamilies[2];
    family.mIndex = 2;
    family.AddBuilding(house);
    VX::Vec2i front;
    VX::Vec2i back;
    gTileEngine->GetBuildingSizes(house->GetRootTile(), front, back);
    ASSERT_EQ(front.x, 2);
    ASSERT_EQ(front.y + back.y, 4);
    int watched = 0;
    int explored = 0;
    for (int y = 0; y < gMap->GetHeight(); ++y)
    {
        for (int x = 0; x < gMap->GetWidth(); ++x)
        {
            const MapElement* cell = gMap->GetElementTilePos(VX::Vec2i(x, y));
            if (cell->IsVisibleTo(2))
            {
                ++watched;
                EXPECT_EQ(cell->mBuilding, house) << x << "," << y;
            }
            if (cell->IsExplored(2) && !cell->IsVisibleTo(2))
                ++explored;
        }
    }
    EXPECT_EQ(watched, 8) << "2 tiles wide, 4 deep";
    EXPECT_EQ(explored, 2) << "the row beyond the footprint";
    family.RemoveBuilding(house);
    for (int y = 0; y < gMap->GetHeight(); ++y)
        for (int x = 0; x < gMap->GetWidth(); ++x)
            EXPECT_FALSE(gMap->GetElementTilePos(VX::Vec2i(x, y))->IsVisibleTo(2));
}
} // namespace
namespace
{
// A building's grid covers its own tiles, back part first: no building
// claims a tile of the street or of another building.
TEST_F(SampleCityFamiliesTest, EveryBuildingClaimsItsOwnTiles)
{
    Load();
    ASSERT_EQ(gBuildings.size(), 15u);
    int claimed = 0;
    for (Building* building : gBuildings)
    {
        VX::Vec2i front;
        VX::Vec2i back;
        gTileEngine->GetBuildingSizes(building->GetRootTile(), front, back);
        Tile* root = gTileEngine->GetTile(building->GetRootTile());
        for (int y = 0; y < front.y + back.y; ++y)
        {
            for (int x = 0; x < front.x; ++x)
            {
                VX::Vec2i world;
                building->LocalTileToWorldTile(world, VX::Vec2i(x, y));
                Tile* tile = gTileEngine->GetTile(world);
                ASSERT_NE(tile, nullptr);
                EXPECT_EQ(tile->mKind, 1) << building->GetId() << ": " << world.x << "," << world.y;
                // The front's tiles belong to its root; the back has a root of its own.
                if (y >= back.y)
                {
                    EXPECT_EQ(tile->GetOwner(), root) << building->GetId() << ": " << world.x << "," << world.y;
                }
                EXPECT_EQ(gMap->GetElementTilePos(world)->mBuilding, building);
                ++claimed;
            }
        }
        VX::Vec2i first;
        building->LocalTileToWorldTile(first, VX::Vec2i(0, back.y));
        EXPECT_EQ(first, building->GetRootTile()) << "the front starts at its root";
    }
    int buildingCells = 0;
    for (int y = 0; y < gMap->GetHeight(); ++y)
        for (int x = 0; x < gMap->GetWidth(); ++x)
            buildingCells += gMap->GetElementTilePos(VX::Vec2i(x, y))->mBuilding != nullptr ? 1 : 0;
    EXPECT_EQ(buildingCells, claimed);
}
} // namespace
