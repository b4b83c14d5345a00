#pragma once

// A small catalog of our own models for the tile tests: a ground square, a lamp
// that reaches over a tile border, a box that blocks paths and a shop ground.

#include <string>

#include "engine/render/Matrix.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/buildings/Street.h"
#include "game/map/objects/TileObject.h"
#include "tests/game/map/TileObjectFixture.h"

namespace TileMapTest
{

using TileObjectFixtures::ModelBuilder;
using VX::Vec3f;

enum
{
    GROUND = 2001, // 5 by 5 ground square at y = 0
    LAMP = 2002,   // a 1 by 9 lamp arm reaching 4.5 to either side, 12 high
    BLOCK = 2003,  // 1 by 1 path box at the origin
    SHOP = 2004,   // a 2 by 3 shop (stairs in front, direction 2)
    HIGH = 2005    // a path square 50 above the ground, 2 by 2
};

class TileMapFixture : public TileObjectFixtures::TileObjectFixture
{
protected:
    void SetUp() override
    {
        TileObjectFixture::SetUp();
        ModelBuilder ground;
        ground.Square("object");
        ground.Save("models/ground.vxo");
        ModelBuilder lamp;
        // A lamp post draws its post with the lamp, unlit by day: the arm is both.
        lamp.Floor("object", -0.5f, -4.5f, 0.5f, 4.5f, 12.0f).Floor("path", -0.5f, -0.5f, 0.5f, 0.5f, 0.0f);
        lamp.Floor("post", -0.5f, -0.5f, 0.5f, 0.5f, 12.0f).Floor("no_light", -0.5f, -4.5f, 0.5f, 4.5f, 12.0f);
        lamp.Floor("collision", -0.5f, -4.5f, 0.5f, 4.5f, 12.0f);
        lamp.Save("models/lamp.vxo");
        ModelBuilder block;
        block.Square("object", 1.0f).Square("path", 1.0f).Square("collision", 1.0f, 1.0f);
        block.Save("models/block.vxo");
        ModelBuilder shop;
        shop.Floor("object", -5.0f, -7.5f, 5.0f, 7.5f, 0.0f).Floor("collision", -5.0f, -7.5f, 5.0f, 7.5f, 3.0f);
        shop.Save("models/shop.vxo");
        ModelBuilder high;
        high.Square("object", 2.0f, 50.0f).Square("path", 2.0f, 50.0f);
        high.Save("models/high.vxo");
        TestSupport::WriteFile("catalog.ini", "[1]\nFilename=models/ground.vxo\nType=street\n"
                                              "[2]\nFilename=models/lamp.vxo\nType=lightpost\n"
                                              "[3]\nFilename=models/block.vxo\n"
                                              "[4]\nFilename=models/shop.vxo\nShopSize=2 3\nShopStairDir=2\n"
                                              "[5]\nFilename=models/high.vxo\n");
        mCatalog->ReadCatalogFile("catalog.ini", 2000, 3000);
    }

    // A street at (x, y) of mEngine with the given ground object.
    Street* MakeStreet(int x, int y, int ground = GROUND)
    {
        Street* street = mEngine.CreateStreetTile(VX::Vec2i(x, y));
        if (street != nullptr && ground >= 0)
            street->SetAccessory(0, ground, 0.0f, 0.0f, 0.0f);
        return street;
    }

    BuildingTile* MakeBuilding(int x, int y, int rotation, int ground)
    {
        BuildingTile* building = mEngine.CreateBuildingTile(VX::Vec2i(x, y));
        building->SetTilePos(x, y);
        building->SetPosition(VX::Vec2f(x * 5.0f + 2.5f, y * 5.0f + 2.5f));
        building->mRotation = rotation;
        if (ground >= 0)
            building->SetLevelObject(ground, 0);
        return building;
    }
};

} // namespace TileMapTest
