#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "game/sim/DeterministicRandom.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"
#include "game/players/LocalPlayer.h"
#include "tests/engine/render/RecordingRenderer.h"
#include "tests/game/objects/MarkedTimeFixture.h"

namespace EffectsTestCity
{
// What the effects asked of the renderer, in order: render-state changes and
// draws of meshes and lines.
class DrawLog : public RecordingRenderer
{
public:
    struct Event
    {
        char kind; // 's' render state, 'm' mesh, 'l' lines
        int a = 0, b = 0;
        std::vector<VX::Vec3f> points;
        std::vector<VX::RenderColor> colours;
        bool normals = false;
    };
    void SetRenderState(int state, int value) override { mEvents.push_back({'s', state, value, {}, {}, false}); }
    void DrawLines(const VX::Vec3f* points, const VX::RenderColor* colours, int lines) override
    {
        mEvents.push_back({'l', lines, 0, std::vector<VX::Vec3f>(points, points + 2 * lines),
                           std::vector<VX::RenderColor>(colours, colours + 2 * lines), false});
    }
    void DrawRenderObject(VX::RenderObject* object, void*) override
    {
        Event e{'m', object->GetNumVertices(), 0, {}, {}, object->IsNormalsEnabled()};
        e.colours.assign(object->GetColors(), object->GetColors() + object->GetNumVertices());
        mEvents.push_back(e);
    }
    std::vector<Event> mEvents;
};

// A 4 x 4 city of flat street (cells of 5 units, ground at 0) seen by the
// local player's family 0, on a game clock moved by hand.
class Fixture : public MarkedTime::Fixture
{
protected:
    Fixture() : mMap(4, 4) {}
    void SetUp() override
    {
        MarkedTime::Fixture::SetUp();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                mTiles.push_back(std::make_unique<Tile>());
                At(x, y)->mTile = mTiles.back().get();
                At(x, y)->AddViewer(0);
            }
        mSavedMap = gMap;
        gMap = &mMap;
        mSavedLocal = gHumanPlayer;
        mLocal.SetFamily(0);
        gHumanPlayer = &mLocal;
        gRandomLocal.Seed(5);
    }
    void TearDown() override
    {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                At(x, y)->mBuilding = nullptr;
        gHumanPlayer = mSavedLocal;
        gMap = mSavedMap;
        MarkedTime::Fixture::TearDown();
    }
    MapElement* At(int x, int y) { return mMap.GetElementTilePos(VX::Vec2i(x, y)); }
    // Only its address matters: the cell then counts as a building's.
    void MarkBuilding(int x, int y) { At(x, y)->mBuilding = reinterpret_cast<Building*>(&mBuildingTag); }

    Map mMap;
    Map* mSavedMap = nullptr;
    LocalPlayer mLocal;
    LocalPlayer* mSavedLocal = nullptr;
    std::vector<std::unique_ptr<Tile>> mTiles;
    int mBuildingTag = 0;
};
} // namespace EffectsTestCity
