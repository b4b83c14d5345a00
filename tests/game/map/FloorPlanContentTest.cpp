// Reads the buildings' shipped cost and walk maps back with the game's own
// readers and checks that each floor works as a building: the right size, a
// street door, places that can be reached from it, and walls where the cost map
// and the walk map both say so.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/File.h"
#include "game/map/logic/BuildingFloorPlan.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/PathGrid.h"

namespace
{

const int kCells = PathGrid::kCellsPerTile;

std::string BuildingFile(const std::string& name)
{
    return std::string(TARNWICK_GAME_DIR) + "/data/maps/buildings/" + name;
}

int FileSize(const std::string& path)
{
    std::unique_ptr<VX::File> file(VX::OpenFile(path));
    return file ? file->GetSize() : -1;
}

// A part's cost map, loaded as a building loads it.
std::unique_ptr<Map> LoadPart(const std::string& name, int width, int depth, bool mirror)
{
    std::unique_ptr<Map> map(new Map(width * kCells, depth * kCells));
    if (!map->LoadCostMap(BuildingFile(name + "_building.cst").c_str(), true, mirror))
        return nullptr;
    return map;
}

// A building as it assembles its floor: the back part from row 0, the front
// below; both parts are width x 2 tiles.
Map* AssembleBuilding(const std::string& frontName, const std::string& backName, int width, bool mirror)
{
    std::unique_ptr<Map> front = LoadPart(frontName, width, 2, mirror);
    std::unique_ptr<Map> back = LoadPart(backName, width, 2, mirror);
    if (!front || !back)
        return nullptr;
    Map* local = new Map(width * kCells, 4 * kCells);
    EXPECT_TRUE(local->CopyMapTo(front.get(), 2 * kCells));
    EXPECT_TRUE(local->CopyMapTo(back.get(), 0));
    local->SetTileSize(Map::kCellSize);
    return local;
}

Map* AssembleShop(const std::string& frontName, bool mirror)
{
    return AssembleBuilding(frontName, "shopback_2x2_standard", 2, mirror);
}

// Cells reachable from the start over cells of cost >= 1, four ways.
std::vector<bool> Reachable(const Map& map, const VX::Vec2i& start)
{
    const int width = map.GetWidth();
    std::vector<bool> seen(static_cast<size_t>(width * map.GetHeight()), false);
    std::deque<VX::Vec2i> open;
    if (map.IsLegal(start) && map.GetCost(start) >= 1)
    {
        seen[static_cast<size_t>(start.x + start.y * width)] = true;
        open.push_back(start);
    }
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!open.empty())
    {
        const VX::Vec2i cell = open.front();
        open.pop_front();
        for (const auto& step : steps)
        {
            const VX::Vec2i next(cell.x + step[0], cell.y + step[1]);
            if (!map.IsLegal(next) || map.GetCost(next) < 1 || seen[static_cast<size_t>(next.x + next.y * width)])
                continue;
            seen[static_cast<size_t>(next.x + next.y * width)] = true;
            open.push_back(next);
        }
    }
    return seen;
}

bool IsReached(const std::vector<bool>& seen, const Map& map, int x, int y)
{
    return seen[static_cast<size_t>(x + y * map.GetWidth())];
}

void ExpectPlacesReachable(const BuildingFloorPlan& plan)
{
    const Map& map = *plan.GetLocalMap();
    // From the door, the marked cell: every place and the store manager's.
    const std::vector<bool> seen = Reachable(map, plan.GetFlaggedCell());
    for (const FloorPlace& place : plan.GetWorkerPlaces())
        EXPECT_TRUE(IsReached(seen, map, place.mX, place.mY)) << "worker place " << place.mX << "," << place.mY;
    for (const FloorPlace& place : plan.GetFortifyPlaces())
        EXPECT_TRUE(IsReached(seen, map, place.mX, place.mY)) << "fortify place " << place.mX << "," << place.mY;
    EXPECT_TRUE(IsReached(seen, map, plan.GetEntrance().mX, plan.GetEntrance().mY));
}

struct PartCase
{
    const char* name;
    int width;
    int depth;
};

const PartCase kParts[] = {
    {"shopfront_2x2_standard", 2, 2},
    {"shopfront_2x2_corner", 2, 2},
    {"shopback_2x2_standard", 2, 2},
    {"noaccess_2x2_standard", 2, 2},
    {"safehouse_2x2_standard", 2, 2},
    {"safehouseback_2x2_standard", 2, 2},
    {"residentialnice_2x2_standard", 2, 2},
    {"residentialniceback_2x2_standard", 2, 2},
    {"policestation_3x2_standard", 3, 2},
    {"policestationback_3x2_standard", 3, 2},
    {"restaurant_2x2_standard", 2, 2},
    {"speakeasy_2x2_standard", 2, 2},
};

// The businesses of the sample city: front and back floors and the width of
// both in tiles.
struct BuildingCase
{
    const char* front;
    const char* back;
    int width;
};

const BuildingCase kBuildings[] = {
    {"safehouse_2x2_standard", "safehouseback_2x2_standard", 2},
    {"residentialnice_2x2_standard", "residentialniceback_2x2_standard", 2},
    {"policestation_3x2_standard", "policestationback_3x2_standard", 3},
    {"restaurant_2x2_standard", "speakeasy_2x2_standard", 2},
};

} // namespace

TEST(FloorPlanContentTest, EveryPartHasBothFilesOfExactlyItsSizeAndTheyAgree)
{
    for (const PartCase& part : kParts)
    {
        SCOPED_TRACE(part.name);
        const int cells = part.width * kCells * part.depth * kCells;
        ASSERT_EQ(FileSize(BuildingFile(std::string(part.name) + "_building.cst")), cells * 3);
        ASSERT_EQ(FileSize(BuildingFile(std::string(part.name) + "_walk.wmap")), cells);

        for (bool mirror : {false, true})
        {
            std::unique_ptr<Map> costs = LoadPart(part.name, part.width, part.depth, mirror);
            ASSERT_TRUE(costs);
            PathGrid walk;
            ASSERT_TRUE(walk.LoadFromFile(BuildingFile(std::string(part.name) + "_walk.wmap"), part.width,
                                          part.depth, kCells, mirror));
            // A cell that one file lets people onto and the other does not would
            // strand units or send them through walls.
            for (int y = 0; y < costs->GetHeight(); ++y)
                for (int x = 0; x < costs->GetWidth(); ++x)
                    ASSERT_EQ(costs->GetCost(VX::Vec2i(x, y)) >= 1, walk.IsCellWalkable(VX::Vec2i(x, y)))
                        << x << "," << y << (mirror ? " mirrored" : "");
        }
    }
}

TEST(FloorPlanContentTest, NoAccessBuildingLetsNobodyIn)
{
    std::unique_ptr<Map> costs = LoadPart("noaccess_2x2_standard", 2, 2, false);
    ASSERT_TRUE(costs);
    for (int y = 0; y < costs->GetHeight(); ++y)
        for (int x = 0; x < costs->GetWidth(); ++x)
            EXPECT_FALSE(Map::IsAMSearchAccesible(costs->GetElementTilePos(VX::Vec2i(x, y)), 0x10)) << x << "," << y;
}

TEST(FloorPlanContentTest, ShopHasStreetDoorAndEveryPlaceIsReachableFromIt)
{
    Map* local = AssembleShop("shopfront_2x2_standard", false);
    ASSERT_NE(local, nullptr);
    BuildingFloorPlan plan(local, VX::Vec2i(4, 4), false);

    // The door (the marked cell) is in the street wall, the last row; the
    // store manager's till is in the front and faces the street.
    EXPECT_EQ(plan.GetFlags() & 3, 3);
    EXPECT_EQ(plan.GetFlaggedCell().y, local->GetHeight() - 1);
    EXPECT_EQ(CostFlagsToDirection(plan.GetEntrance().mFlags), 4);
    EXPECT_EQ(plan.GetEntryCellA(), VX::Vec2i(plan.GetEntrance().mX, plan.GetEntrance().mY));
    // Staff in both parts, defenders in both parts, and a till of its own.
    EXPECT_EQ(plan.GetWorkerPlaces().size(), 4u);
    EXPECT_EQ(plan.GetFortifyPlaces().size(), 4u);
    EXPECT_GE(plan.GetEntrance().mY, 2 * kCells);
    ExpectPlacesReachable(plan);

    // Only the door and the passage between the parts break the outer walls.
    for (int x = 0; x < local->GetWidth(); ++x)
    {
        EXPECT_LT(local->GetCost(VX::Vec2i(x, 0)), 1) << x;
        EXPECT_EQ(local->GetCost(VX::Vec2i(x, local->GetHeight() - 1)) >= 1, x == 6 || x == 7) << x;
    }
    for (int y = 0; y < local->GetHeight(); ++y)
    {
        EXPECT_LT(local->GetCost(VX::Vec2i(0, y)), 1) << y;
        EXPECT_LT(local->GetCost(VX::Vec2i(local->GetWidth() - 1, y)), 1) << y;
    }
}

TEST(FloorPlanContentTest, EveryBusinessHasAStreetDoorAPassageAndPlacesReachableFromTheDoor)
{
    for (const BuildingCase& building : kBuildings)
    {
        SCOPED_TRACE(building.front);
        Map* local = AssembleBuilding(building.front, building.back, building.width, false);
        ASSERT_NE(local, nullptr);
        BuildingFloorPlan plan(local, VX::Vec2i(4, 4), false);
        const int last = local->GetHeight() - 1;
        EXPECT_EQ(plan.GetFlags() & 3, 3) << "a store manager's place and staff places";
        EXPECT_EQ(plan.GetFlaggedCell().y, last) << "the door, the marked cell, is in the street wall";
        EXPECT_EQ(CostFlagsToDirection(plan.GetEntrance().mFlags), 4) << "the store manager faces the street";
        EXPECT_GE(plan.GetWorkerPlaces().size(), 2u);
        EXPECT_GE(plan.GetFortifyPlaces().size(), 2u);
        EXPECT_GE(plan.GetEntrance().mY, 2 * kCells) << "the store manager is in the front";
        ExpectPlacesReachable(plan);
        // The outer walls are shut but for the street door, and the parts meet
        // only through the passage, which the door reaches.
        int doorCells = 0;
        for (int x = 0; x < local->GetWidth(); ++x)
        {
            EXPECT_LT(local->GetCost(VX::Vec2i(x, 0)), 1) << x;
            doorCells += local->GetCost(VX::Vec2i(x, last)) >= 1 ? 1 : 0;
        }
        EXPECT_EQ(doorCells, 2);
        for (int y = 0; y < local->GetHeight(); ++y)
        {
            EXPECT_LT(local->GetCost(VX::Vec2i(0, y)), 1) << y;
            EXPECT_LT(local->GetCost(VX::Vec2i(local->GetWidth() - 1, y)), 1) << y;
        }
        const std::vector<bool> seen = Reachable(*local, plan.GetFlaggedCell());
        int passage = 0;
        for (int x = 0; x < local->GetWidth(); ++x)
            passage += IsReached(seen, *local, x, 2 * kCells - 1) && IsReached(seen, *local, x, 2 * kCells) ? 1 : 0;
        EXPECT_GE(passage, 1) << "the back room is reached from the street door";
    }
}

TEST(FloorPlanContentTest, FrontWalkMapOpensOntoTheBackInItsFirstRow)
{
    // A business whose back is not built yet uses the first walkable cell of
    // the front walk map's first row as its door: there must be one, inside the walls.
    struct FrontCase
    {
        const char* name;
        int width;
        int first;
    };
    const FrontCase fronts[] = {
        {"shopfront_2x2_standard", 2, 7},       {"shopfront_2x2_corner", 2, 7},
        {"safehouse_2x2_standard", 2, 7},       {"residentialnice_2x2_standard", 2, 7},
        {"policestation_3x2_standard", 3, 11},  {"restaurant_2x2_standard", 2, 7},
    };
    for (const FrontCase& front : fronts)
    {
        SCOPED_TRACE(front.name);
        PathGrid walk;
        ASSERT_TRUE(
            walk.LoadFromFile(BuildingFile(std::string(front.name) + "_walk.wmap"), front.width, 2, kCells, false));
        int first = -1;
        for (int x = 0; x < front.width * kCells && first < 0; ++x)
            if (walk.IsCellWalkable(VX::Vec2i(x, 0)))
                first = x;
        EXPECT_EQ(first, front.first);
        EXPECT_TRUE(walk.IsCellWalkable(VX::Vec2i(first, 1)));
    }
}

TEST(FloorPlanContentTest, CornerShopLoadedMirroredKeepsItsCutCornerShut)
{
    // The corner shape that loads its floor mirrored treats local points with
    // y - x > 5 * (total depth) - 5 as outside; none of them may be walkable.
    Map* local = AssembleShop("shopfront_2x2_corner", true);
    ASSERT_NE(local, nullptr);
    BuildingFloorPlan plan(local, VX::Vec2i(4, 4), true);
    int outsideCells = 0;
    for (int y = 0; y < local->GetHeight(); ++y)
    {
        for (int x = 0; x < local->GetWidth(); ++x)
        {
            const VX::Vec2f centre = local->TilePos2DonCoords(VX::Vec2i(x, y), true);
            if (centre.y - centre.x > 5.0f * 4 - 5.0f)
            {
                ++outsideCells;
                EXPECT_LT(local->GetCost(VX::Vec2i(x, y)), 1) << x << "," << y;
            }
        }
    }
    EXPECT_GT(outsideCells, 20);

    EXPECT_EQ(plan.GetFlaggedCell().y, local->GetHeight() - 1);
    EXPECT_EQ(CostFlagsToDirection(plan.GetEntrance().mFlags), 4);
    // Mirroring turns the diagonal windows' direction 2 into 6.
    int diagonal = 0;
    for (const FloorPlace& place : plan.GetFortifyPlaces())
        diagonal += CostFlagsToDirection(place.mFlags) == 6 ? 1 : 0;
    EXPECT_EQ(diagonal, 2);
    ExpectPlacesReachable(plan);
}
