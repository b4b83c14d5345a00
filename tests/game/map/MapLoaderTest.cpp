// Loads the sample city as a game start does, over copies of its shipped files
// (a failed load would regenerate them in place): the seek-cover and room maps
// the build made must load as they are, and making them again must give the
// same bytes. Then the city itself: what a skirmish on it needs stands where
// the families and the traffic look for it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/render/RendererFactory.h"
#include "game/families/BusinessProperties.h"
#include "game/map/MapFileNames.h"
#include "game/play/MapLoader.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/helpers/VehicleGraph.h"
#include "game/map/helpers/VehicleGraphWaypoint.h"
#include "game/map/logic/MapElement.h"
#include "game/map/objects/BuildingObject.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/logic/RoomMap.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/players/SeekCoverMap.h"
#include "game/map/sight/VisibilityMap.h"
#include "game/map/tiles/TileEngine.h"
#include "tests/game/map/SampleCityFixture.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace
{
const std::string kShipped = TestSupport::kShippedCity;
const char* const kCity = TestSupport::kCityCopy;
const char* const kMapIni = "data/maps/samplecity/samplecity.ini";

uint32_t LittleEndian32(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

class MapLoaderTest : public TestSupport::SampleCityFixture
{
protected:
    MapLoaderTest() : SampleCityFixture("map_loader") {}
};

// The city as a game loads it: the business tables decide which building
// tiles hold a building, and the room map counts those tiles as walkable.
class WithBusinesses
{
public:
    WithBusinesses()
    {
        testing::internal::CaptureStdout();
        mLoaded = BusinessProperties::Load(nullptr);
        testing::internal::GetCapturedStdout();
    }
    ~WithBusinesses() { BusinessProperties::Clear(); }
    bool mLoaded = false;
};
} // namespace

TEST(MapFileNamesTest, DerivedFilesLieBesideTheTileMapUnlessNamed)
{
    struct Case
    {
        const char* maps;
        const char* vis;
        const char* scm;
        const char* rmp;
    };
    const Case cases[] = {
        {"TileMap=data/maps/b.x\n", "data/maps/b.vis", "data/maps/b.scm", "data/maps/b.rmp"},
        {"TileMap=data/maps/b.x\nVisibility=v.vis\nSeekCoverMap=c.scm\nRoomMap=r.rmp\n", "v.vis", "c.scm", "r.rmp"},
        {"TileMap=data/maps/b\n", "data/maps/b.vis", "data/maps/b.scm", "data/maps/b.rmp"},
        {"TileMap=data/maps.v2/b\n", "data/maps.v2/b.vis", "data/maps.v2/b.scm", "data/maps.v2/b.rmp"},
        {"TileMap=a.b.rkm\nRoomMap=\n", "a.b.vis", "a.b.scm", "a.b.rmp"},
    };
    TestSupport::TempFolder folder;
    for (const Case& c : cases)
    {
        TestSupport::WriteFile("map.ini", std::string("[Maps]\n") + c.maps);
        VX::IniFile* ini = VX::IniFile::Open("map.ini");
        ASSERT_NE(ini, nullptr);
        const MapFileNames names = MapFileNames::FromMapIni(*ini);
        VX::IniFile::Close(ini);
        EXPECT_EQ(names.mVisibility, c.vis) << c.maps;
        EXPECT_EQ(names.mSeekCoverMap, c.scm) << c.maps;
        EXPECT_EQ(names.mRoomMap, c.rmp) << c.maps;
    }
}

TEST_F(MapLoaderTest, TheShippedCoverAndRoomMapsLoadForTheShippedCity)
{
    const WithBusinesses businesses;
    ASSERT_TRUE(businesses.mLoaded);
    const std::string lines = Load();
    EXPECT_EQ(lines.find("Failed to load"), std::string::npos) << lines;
    EXPECT_EQ(TestSupport::ReadFile(kCity + std::string(".scm")), TestSupport::ReadFile(kShipped + ".scm"));
    EXPECT_EQ(TestSupport::ReadFile(kCity + std::string(".rmp")), TestSupport::ReadFile(kShipped + ".rmp"));

    // Both carry the timestamp that closes the tile map.
    const std::string rkm = TestSupport::ReadFile(kShipped + ".rkm");
    ASSERT_GE(rkm.size(), 4u);
    const uint32_t stamp = LittleEndian32(rkm, rkm.size() - 4);
    EXPECT_EQ(static_cast<uint32_t>(gTileEngine->mTileMapTimestamp), stamp);
    EXPECT_EQ(LittleEndian32(TestSupport::ReadFile(kShipped + ".scm"), 4), stamp);
    EXPECT_EQ(LittleEndian32(TestSupport::ReadFile(kShipped + ".rmp"), 0), stamp);

    // The city as loaded: every walkable tile in a room, the buildings in the
    // rooms of their streets, the border in none, and cover beside the shops'
    // walls.
    ASSERT_NE(gMap, nullptr);
    ASSERT_NE(gRoomMap, nullptr);
    EXPECT_TRUE(gRoomMap->IsReady());
    EXPECT_EQ(gMap->GetWidth(), 24);
    EXPECT_EQ(gMap->GetHeight(), 20);
    EXPECT_EQ(gMap->GetCost(VX::Vec2i(1, 1)), 1) << "pavement";
    EXPECT_EQ(gMap->GetCost(VX::Vec2i(5, 9)), 4) << "road";
    EXPECT_GE(gRoomMap->GetRoom(VX::Vec2i(1, 1)), 1);
    EXPECT_EQ(gRoomMap->GetRoom(VX::Vec2i(5, 9)), gRoomMap->GetRoom(VX::Vec2i(1, 1)));
    ASSERT_NE(gMap->GetElementTilePos(VX::Vec2i(2, 6))->mBuilding, nullptr) << "a safehouse";
    EXPECT_GE(gRoomMap->GetRoom(VX::Vec2i(2, 6)), 1) << "a safehouse, walked into from its street";
    EXPECT_EQ(gRoomMap->GetRoom(VX::Vec2i(0, 0)), -1) << "the border";
    int covered = 0;
    for (int ty = 0; ty < 20; ++ty)
        for (int tx = 0; tx < 24; ++tx)
            for (int cell = 0; cell < 64; ++cell)
                covered += gSeekCoverMap.GetValue(tx, ty, cell % 8, cell / 8) != 0 ? 1 : 0;
    EXPECT_GT(covered, 0);
    EXPECT_EQ(gSeekCoverMap.GetValue(0, 0, 3, 3), 0) << "border tiles have no cover";
}

TEST_F(MapLoaderTest, MakingTheCoverAndRoomMapsAgainGivesTheShippedBytes)
{
    const WithBusinesses businesses;
    ASSERT_TRUE(businesses.mLoaded);
    fs::remove(kCity + std::string(".scm"));
    fs::remove(kCity + std::string(".rmp"));
    const std::string lines = Load();
    EXPECT_NE(lines.find("Generating room map..."), std::string::npos) << lines;
    EXPECT_NE(lines.find("Failed to load seek cover map city/samplecity.scm, Generating..."), std::string::npos)
        << lines;
    EXPECT_EQ(TestSupport::ReadFile(kCity + std::string(".scm")), TestSupport::ReadFile(kShipped + ".scm"));
    EXPECT_EQ(TestSupport::ReadFile(kCity + std::string(".rmp")), TestSupport::ReadFile(kShipped + ".rmp"));
    EXPECT_TRUE(TestSupport::FileExists("rooms.txt")) << "the dump goes to the working folder";
}

TEST_F(MapLoaderTest, AMissingTileMapBuildsNothing)
{
    testing::internal::CaptureStdout();
    EXPECT_FALSE(MapLoader::Load(MapFileNames::FromTileMap("city/none.rkm")));
    const std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_NE(lines.find("MapLoader::Load(): city/none.rkm did not load"), std::string::npos) << lines;
    EXPECT_EQ(gMap, nullptr);
    EXPECT_EQ(gRoomMap, nullptr);
    EXPECT_FALSE(TestSupport::FileExists("city/none.scm"));
    EXPECT_FALSE(TestSupport::FileExists("city/none.rmp"));
}

TEST_F(MapLoaderTest, TheMapIniStartsTheCityInTheGameStartsOrder)
{
    VX::IniFile* ini = VX::IniFile::Open(kMapIni);
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(ini->GetIntValue("Logic", "NumPlayers", 2), 4);
    // The families get their starting characters from our set-up script,
    // named even though it is the default, so the file says how the city starts.
    EXPECT_EQ(ini->GetValue("Logic", "Setup", ""), "data/lua/mapsetup/stdsetup.lua");
    // The city's own telephone contracts.
    EXPECT_EQ(ini->GetValue("Logic", "InternationalPool", "?"), "data/maps/samplecity/icm_list.ini");
    const MapFileNames names = MapFileNames::FromMapIni(*ini);
    EXPECT_EQ(names.mTileMap, "data/maps/samplecity/samplecity.rkm");
    EXPECT_EQ(names.mVisibility, "data/maps/samplecity/samplecity.vis");
    EXPECT_EQ(names.mSeekCoverMap, "data/maps/samplecity/samplecity.scm");
    EXPECT_EQ(names.mRoomMap, "data/maps/samplecity/samplecity.rmp");

    // The catalogue as the start fills it, from the map's own files only.
    mCatalog->Free();
    mCatalog.reset(new TileObjectCatalog());
    gTileObjectCatalog = mCatalog.get();
    mCatalog->LoadMapCatalogs(ini->GetValue("TileObjects", "StreetAccessoriesArea", ""),
                              ini->GetValue("TileObjects", "StreetAccessoriesMap", ""),
                              ini->GetValue("TileObjects", "GroundArea", ""),
                              ini->GetValue("TileObjects", "GroundMap", ""));
    VX::IniFile::Close(ini);
    ASSERT_NE(mCatalog->GetDefinition(3000), nullptr) << "the city's own lamp";

    testing::internal::CaptureStdout();
    EXPECT_TRUE(MapLoader::LoadVisibility(names.mVisibility));
    const bool tiles = MapLoader::LoadTileMap(names.mTileMap);
    if (tiles)
    {
        MapLoader::BuildMap();
        MapLoader::InitBuildings();
        EXPECT_TRUE(MapLoader::LoadOrGenerateSeekCover(names.mSeekCoverMap));
        MapLoader::LoadOrGenerateRooms(names.mRoomMap);
    }
    const std::string lines = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(tiles) << lines;
    EXPECT_EQ(lines.find("Generating"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("Failed"), std::string::npos) << lines;
    for (const char* extension : {".scm", ".rmp"})
        EXPECT_EQ(TestSupport::ReadFile("data/maps/samplecity/samplecity" + std::string(extension)),
                  TestSupport::ReadFile(kShipped + extension))
            << extension;
    ASSERT_NE(gRoomMap, nullptr);
    EXPECT_TRUE(gRoomMap->IsReady());
    EXPECT_EQ(gHelperManager->FindLayer("StartingPosition")->GetObjects().size(), 4u) << "one per family";
}

namespace
{
// The city's business buildings: the front's tile object and its back part's.
struct BusinessCase
{
    const char* type;
    int front;
    int back;
    size_t count;
};
const BusinessCase kBusinesses[] = {
    {"SAFEHOUSE_1", 10, 11, 4},
    {"RESIDENTIAL_NICE", 12, 13, 4},
    {"POLICESTATION", 14, 15, 1},
    {"RESTAURANT_1", 16, 17, 1},
};
const int kSafehouse = 10;
const int kFlats = 12;
const int kPoliceStation = 14;

// A building part as the tile map holds it: its root tile, object and turn.
struct Part
{
    VX::Vec2i root;
    int id;
    int rotation;
};

std::vector<Part> RootParts()
{
    std::vector<Part> parts;
    for (Tile* tile : gTileEngine->mTiles)
        if (tile->mKind == 1 && tile->GetOwner() == tile)
            parts.push_back({VX::Vec2i(tile->mTilePos.x, tile->mTilePos.y),
                             static_cast<BuildingTile*>(tile)->mLevelObjects[0], tile->GetRotation()});
    return parts;
}

const TileObjectDef& Definition(int id)
{
    static const TileObjectDef none;
    const TileObjectDef* definition = gTileObjectCatalog->GetDefinition(id);
    return definition != nullptr ? *definition : none;
}

VX::Vec2i Turned(const Part& part, int x, int y)
{
    VX::Vec2i out;
    return TileEngine::RotateOffset(out, part.root, part.rotation, VX::Vec2i(x, y));
}

// The root of the part whose footprint holds the tile, or -1 as the id.
Part PartAt(const VX::Vec2i& tile)
{
    Tile* found = gTileEngine->GetTile(tile);
    if (found == nullptr || found->mKind != 1)
        return {tile, -1, 0};
    Tile* root = found->GetOwner();
    return {VX::Vec2i(root->mTilePos.x, root->mTilePos.y), static_cast<BuildingTile*>(root)->mLevelObjects[0],
            root->GetRotation()};
}

// The world point in the middle of a front part's door wall, on the street side.
VX::Vec2f DoorPoint(const Part& front)
{
    const TileObjectDef& d = Definition(front.id);
    const VX::Vec2i first = Turned(front, 0, d.mShopSizeHeight);
    const VX::Vec2i last = Turned(front, d.mShopSizeWidth - 1, d.mShopSizeHeight);
    return VX::Vec2f((first.x + last.x + 1) * 2.5f, (first.y + last.y + 1) * 2.5f);
}

float Distance(const VX::Vec2f& a, const VX::Vec2f& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}
} // namespace

TEST_F(MapLoaderTest, EveryBusinessStandsWithItsBackPartBehindItAndItsDoorOnTheStreet)
{
    Load();
    std::map<int, size_t> counts;
    std::set<std::pair<int, int>> claimedBacks;
    for (const Part& part : RootParts())
    {
        ++counts[part.id];
        const TileObjectDef& front = Definition(part.id);
        if (front.mBackId == -1)
            continue;
        SCOPED_TRACE(testing::Message() << "front " << part.id << " at " << part.root.x << "," << part.root.y);
        // The back part's root lies back-depth rows behind the front's, turned alike.
        const TileObjectDef& back = Definition(front.mBackId);
        ASSERT_GT(back.mShopSizeHeight, 0);
        const Part behind = PartAt(Turned(part, 0, -back.mShopSizeHeight));
        EXPECT_EQ(behind.id, front.mBackId);
        EXPECT_EQ(behind.rotation, part.rotation);
        EXPECT_TRUE(behind.root == Turned(part, 0, -back.mShopSizeHeight));
        EXPECT_TRUE(claimedBacks.insert({behind.root.x, behind.root.y}).second) << "a back part of its own";
        // Every tile of both footprints belongs to its own part.
        for (int j = 0; j < front.mShopSizeHeight; ++j)
            for (int i = 0; i < front.mShopSizeWidth; ++i)
                EXPECT_TRUE(PartAt(Turned(part, i, j)).root == part.root) << i << "," << j;
        for (int j = 0; j < back.mShopSizeHeight; ++j)
            for (int i = 0; i < back.mShopSizeWidth; ++i)
                EXPECT_TRUE(PartAt(Turned(behind, i, j)).root == behind.root) << i << "," << j;
        // The door side opens onto walkable pavement.
        for (int i = 0; i < front.mShopSizeWidth; ++i)
            EXPECT_EQ(gMap->GetCost(Turned(part, i, front.mShopSizeHeight)), 1) << "before the door, " << i;
    }
    for (const BusinessCase& business : kBusinesses)
    {
        EXPECT_EQ(counts[business.front], business.count) << business.type;
        EXPECT_EQ(counts[business.back], business.count) << business.type << " back";
        EXPECT_EQ(Definition(business.front).mBackId, business.back) << business.type;
    }
    // Every back part in the city belongs to one front.
    size_t backs = 0;
    for (const Part& part : RootParts())
        backs += Definition(part.id).mBackId == -1 ? 1 : 0;
    EXPECT_EQ(backs, claimedBacks.size());
}

TEST_F(MapLoaderTest, EveryFrontsDoorIsOnItsStreetSide)
{
    // A building tile turns its model by a half turn onto the tiles and the
    // game takes the door from the model the same way: the door must come out
    // on the front's street edge, where its floor has the door, and face the
    // street, never the back part.
    for (int id : {0, 2, 10, 12, 14, 16})
    {
        SCOPED_TRACE(id);
        ASSERT_NE(Definition(id).mBackId, -1) << "a front";
        ASSERT_TRUE(mCatalog->AcquireObject(id));
        const BuildingObject* building = dynamic_cast<const BuildingObject*>(mCatalog->GetObject(id));
        ASSERT_NE(building, nullptr);
        VX::Vec3f direction, position;
        building->GetDoor(direction, position);
        EXPECT_NEAR(position.z, Definition(id).mShopSizeHeight * 2.5f, 0.5f);
        EXPECT_GT(direction.z, 0.9f);
        mCatalog->ReleaseObject(id);
    }
}

TEST_F(MapLoaderTest, EachStartPositionHasASafehouseAndFlatsOfItsOwnBesideIt)
{
    Load();
    const std::vector<HelperObject*>& starts = gHelperManager->FindLayer("StartingPosition")->GetObjects();
    ASSERT_EQ(starts.size(), 4u);
    std::set<std::pair<int, int>> taken;
    for (const HelperObject* start : starts)
    {
        const VX::Vec2f at(start->mPosition.x, start->mPosition.z);
        SCOPED_TRACE(testing::Message() << "start " << at.x << "," << at.y);
        ASSERT_NE(gMap->GetElement(at), nullptr);
        EXPECT_EQ(gMap->GetElement(at)->mCost, 1) << "on the pavement";
        for (const auto& [id, reach] : {std::pair<int, float>(kSafehouse, 5.0f), std::pair<int, float>(kFlats, 25.0f)})
        {
            // The nearest one's door, as the family's first characters take it.
            const Part* nearest = nullptr;
            float best = 1e8f;
            const std::vector<Part> parts = RootParts();
            for (const Part& part : parts)
                if (part.id == id && Distance(DoorPoint(part), at) < best)
                {
                    best = Distance(DoorPoint(part), at);
                    nearest = &part;
                }
            ASSERT_NE(nearest, nullptr) << id;
            EXPECT_LT(best, reach) << id;
            EXPECT_TRUE(taken.insert({nearest->root.x, nearest->root.y}).second) << id << " shared with another start";
        }
    }
}

TEST_F(MapLoaderTest, TheChiefOfPoliceHelpersStandOnTheStationAndTheSafehousesItWatches)
{
    Load();
    HelperLayer* layer = gHelperManager->FindLayer("ChiefOfPolice");
    ASSERT_NE(layer, nullptr);
    const std::vector<HelperObject*>& helpers = layer->GetObjects();
    // The station first: a safehouse helper links only once a station is chosen.
    ASSERT_EQ(helpers.size(), 3u);
    std::vector<int> ids;
    std::set<std::pair<int, int>> roots;
    for (const HelperObject* helper : helpers)
    {
        const MapElement* element = gMap->GetElement(VX::Vec2f(helper->mPosition.x, helper->mPosition.z));
        ASSERT_NE(element, nullptr);
        ASSERT_NE(element->mTile, nullptr);
        const Part part = PartAt(VX::Vec2i(element->mTile->mTilePos.x, element->mTile->mTilePos.y));
        ids.push_back(part.id);
        roots.insert({part.root.x, part.root.y});
    }
    EXPECT_EQ(ids, (std::vector<int>{kPoliceStation, kSafehouse, kSafehouse}));
    EXPECT_EQ(roots.size(), 3u) << "two different safehouses";
}

TEST_F(MapLoaderTest, TheRoadCostsFourAndCarriesTheTrafficAndNothingElseDoes)
{
    Load();
    // Traffic is placed only on cells of cost exactly 4.
    for (int y = 0; y < gMap->GetHeight(); ++y)
        for (int x = 0; x < gMap->GetWidth(); ++x)
        {
            const bool border = x == 0 || y == 0 || x == gMap->GetWidth() - 1 || y == gMap->GetHeight() - 1;
            const bool road = !border && (y == 9 || x == 11);
            EXPECT_EQ(gMap->GetCost(VX::Vec2i(x, y)) == 4, road) << x << "," << y;
        }
    const VehicleGraph* graph = static_cast<VehicleGraph*>(gHelperManager->FindLayer("VehicleGraph"));
    ASSERT_NE(graph, nullptr);
    int waypoints = 0;
    for (const VehicleGraphWaypoint* waypoint : graph->mWaypoints)
    {
        if (waypoint == nullptr)
            continue;
        ++waypoints;
        // The roads run off the map: their ends lie on the blocked border.
        const VX::Vec2i cell(static_cast<int>(waypoint->mPosition.x / 5.0f),
                             static_cast<int>(waypoint->mPosition.z / 5.0f));
        ASSERT_TRUE(gMap->IsLegal(cell));
        const bool border = cell.x == 0 || cell.y == 0 || cell.x == gMap->GetWidth() - 1 ||
                            cell.y == gMap->GetHeight() - 1;
        EXPECT_EQ(gMap->GetCost(cell), border ? -1 : 4) << cell.x << "," << cell.y;
    }
    EXPECT_GT(waypoints, 0);
}
