// The sight lists inside the buildings: a tile sees its own building (its own
// part when the back is separate) and the street row before the front.

#include "game/map/sight/VisibilityMap.h"

#include <vector>

#include "engine/core/System.h"
#include "game/map/logic/BuildingAccess.h"
#include "game/map/logic/Map.h"

void VisibilityMap::ComputeAllBuildings(Map* map)
{
    if (map == nullptr)
        return;
    if (map->GetWidth() != mWidth || map->GetHeight() != mHeight)
        VX::System::CPrint("VisibilityMap::ComputeAllBuildings(): the visibility grid is %d x %d, the map %d x %d; "
                           "tiles outside the grid are left out",
                           mWidth, mHeight, map->GetWidth(), map->GetHeight());
    for (int y = 0; y < map->GetHeight(); ++y)
        for (int x = 0; x < map->GetWidth(); ++x)
        {
            Building* building = map->GetElementTilePos(VX::Vec2i(x, y))->mBuilding;
            if (building == nullptr)
                continue;
            VX::Vec2i root;
            BuildingAccess::Get().LocalTileToWorldTile(building, root, VX::Vec2i(0, 0));
            if (root == VX::Vec2i(x, y))
                ComputeBuildingVisibility(map, building, false);
        }
}

void VisibilityMap::ComputeBuildingVisibility(Map* map, Building* building, bool notify)
{
    if (map == nullptr || building == nullptr)
        return;
    const BuildingAccess& buildings = BuildingAccess::Get();
    VX::Vec2i front;
    VX::Vec2i back;
    buildings.GetSizes(building, front, back);
    const int width = front.x;
    const int backDepth = back.y;
    const int depth = front.y + back.y;
    const bool separate = buildings.HasSeparateBack(building);
    auto world = [&buildings, building](int column, int row) {
        VX::Vec2i out;
        buildings.LocalTileToWorldTile(building, out, VX::Vec2i(column, row));
        return out;
    };

    // Mafiosi lose their family sight while the lists change under them.
    std::vector<Character*> told;
    if (notify && IsVisible(world(0, 0), world(0, 2)) == separate)
        buildings.WithdrawFamilySight(told);

    // The main lists, rows outer and columns inner: a tile sees its own
    // building (its own part of it when the back is separate) and the street
    // row before the front.
    for (int g = 0; g < depth; ++g)
        for (int h = 0; h < width; ++h)
        {
            VX::Vec2i t = world(h, g);
            // A file made for another map may not cover the building.
            if (!Inside(t))
                continue;
            OffsetList& list = mLists[Index(t)];
            list.clear();
            const MapElement* own = map->GetElementTilePos(t);
            int rowLow = 0;
            int rowHigh = depth;
            if (separate)
            {
                bool back = g < backDepth;
                rowLow = back ? 0 : backDepth;
                rowHigh = back ? backDepth - 1 : depth;
            }
            for (int row = rowLow; row <= rowHigh; ++row)
                for (int column = h + 1 - width; column <= h + width; ++column)
                {
                    if (row == g && column == h)
                        continue;
                    VX::Vec2i other = world(column, row);
                    const MapElement* element = map->GetElementTilePos(other);
                    if (element == nullptr)
                        continue;
                    bool sameBuilding = own != nullptr && element->mBuilding == own->mBuilding;
                    bool streetRow = row == depth && column >= 0 && column < width;
                    if (!sameBuilding && !streetRow)
                        continue;
                    InsertSorted(list, VX::Vec2i(other.x - t.x, other.y - t.y));
                }
        }

    // The front row's alternative lists: the view out onto the street, and
    // sideways from a corner shop's corner tile.
    const int corner = buildings.GetCornerType(building);
    const VX::Vec2i base = world(0, 0);
    for (int i = 0; i < width; ++i)
    {
        VX::Vec2i r = world(i, depth - 1);
        if (!Inside(r))
            continue;
        std::vector<VX::Vec2i> directions{VX::Vec2i(0, 1)};
        if ((corner == 1 && i == width - 1) || (corner == 2 && i == 0))
            directions.push_back(VX::Vec2i(corner == 1 ? 1 : -1, 0));
        OffsetList* fresh = new OffsetList();
        for (const VX::Vec2i& local : directions)
        {
            VX::Vec2i end = world(local.x, local.y);
            VX::Vec2i u(end.x - base.x, end.y - base.y);
            fresh->insert(fresh->begin(), u);
            const OffsetList* beyond = GetList(VX::Vec2i(r.x + u.x, r.y + u.y));
            if (beyond == nullptr)
                continue;
            for (const VX::Vec2i& e : *beyond)
            {
                VX::Vec2i shifted(e.x + u.x, e.y + u.y);
                if (shifted.x != 0 || shifted.y != 0)
                    InsertSorted(*fresh, shifted);
            }
        }
        delete mAlternativeLists[Index(r)];
        mAlternativeLists[Index(r)] = fresh;
    }

    // The mafiosi get their sight back over the new lists.
    buildings.RestoreFamilySight(map, told);
}
