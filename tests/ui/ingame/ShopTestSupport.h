#pragma once

#include <gtest/gtest.h>

#include "game/families/Building.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"

namespace ShopTesting
{
// An arms dealer's shop of 2 x 4 tiles at the tile, its cells knowing it;
// the city's map must be there.
inline Building* MakeShop(const VX::Vec2i& tile)
{
    Building* shop = new Building(EBuildingType::ARMSDEALER_1, tile);
    shop->SetSizes(VX::Vec2i(2, 2), VX::Vec2i(2, 2));
    for (int column = 0; column < 2; ++column)
        for (int row = 0; row < 4; ++row)
        {
            VX::Vec2i world;
            shop->LocalTileToWorldTile(world, VX::Vec2i(column, row));
            gMap->GetElementTilePos(world)->mBuilding = shop;
        }
    return shop;
}

// A point inside the shop, the first in reading order.
inline VX::Vec2f InsideOf(const Building& shop)
{
    for (int y = 0; y < 24 * 5; ++y)
        for (int x = 0; x < 24 * 5; ++x)
        {
            const VX::Vec2f point(float(x) + 0.5f, float(y) + 0.5f);
            if (!shop.IsPointOutside(point))
                return point;
        }
    ADD_FAILURE() << "the shop has no inside";
    return VX::Vec2f(0.0f, 0.0f);
}
} // namespace ShopTesting
