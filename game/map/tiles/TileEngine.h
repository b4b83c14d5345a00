#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "engine/render/Vec3f.h"
#include "game/sim/DeterministicRandom.h"

class Archive;
class BuildingTile;
class FogOfWarRenderObject;
class RtsCamera;
class SceneRenderer;
class SmokeParticleSystem;
class Street;
class StreetTextureRenderObject;
class Tile;
class TopGenerator;

// The drawn city map: a grid of tiles, each 5 by 5 world units, drawn every frame
// with culling. Other parts of the game read several members directly.
class TileEngine
{
public:
    enum
    {
        MAX_EXTENT = 128
    };

    TileEngine();
    ~TileEngine();
    TileEngine(const TileEngine&) = delete;
    TileEngine& operator=(const TileEngine&) = delete;

    void ClearMap();
    void AllocateGrid(int width, int height);
    // Null when pos lies outside the grid.
    BuildingTile* CreateBuildingTile(const VX::Vec2i& pos);
    Street* CreateStreetTile(const VX::Vec2i& pos);

    Tile* GetTile(const VX::Vec2i& pos) const;
    Tile* GetTileByIndex(int index) const;
    bool IsInside(const VX::Vec2i& pos) const;
    static VX::Vec2i& RotateOffset(VX::Vec2i& out, const VX::Vec2i& origin, int rotation, const VX::Vec2i& offset);
    Tile* GetRelativeTile(const Tile* tile, const VX::Vec2i& offset) const;
    void GetShopSize(const VX::Vec2i& pos, VX::Vec2i& size) const;
    void GetBuildingSizes(const VX::Vec2i& pos, VX::Vec2i& front, VX::Vec2i& back) const;

    void Render(const RtsCamera& camera);
    // Draws the tiles of the visible polygon; replaces the polygon by its
    // expansion, which the shadow pass then shifts and expands again.
    void RenderArea(const RtsCamera& camera, std::vector<VX::Vec2f>& polygon, bool shadowPass);
    static void ExpandPolygon(const std::vector<VX::Vec2f>& in, std::vector<VX::Vec2f>& out, float margin);
    void ReportRenderedHeight(float height);
    // mFrameTime, but at most 62 ms, so a long pause does not make animated
    // objects jump.
    int GetFrameTime() const;

    // Hands one steam particle to mSmoke, once the first frame has made it.
    void EmitSmoke(const VX::Vec3f& position, const VX::Vec3f& velocity, float growth, int list);
    // How the street steam is made, handed to the world and fed: the objects,
    // which own the smoke, install both calls; without them no steam rises.
    using StreetSteamStart = SmokeParticleSystem* (*)();
    using StreetSteamEmit = void (*)(SmokeParticleSystem& smoke, const VX::Vec3f& position, const VX::Vec3f& velocity,
                                     float growth, int list);
    static void SetStreetSteam(StreetSteamStart start, StreetSteamEmit emit);

    int CreateFogOfWar();
    void CreateStreetTextures();
    int UpdateStreetTextureGroup(int* group);
    int CreateColouredQuad(float size, int r, int g, int b, int a, int kind);
    bool FindTileFreeLayout(int maxLevel, int value, int& level, std::vector<uint8_t>& cells,
                            const VX::Vec2i& pos) const;
    // Reads the map's daylight file once; the built-in table when it gives none.
    void LoadDaylight();
    // Adds this frame's sun or moon to the scene and returns the lamp intensity.
    float ApplyDaylight();

    // Created on first use; null only when it cannot be allocated.
    TopGenerator* GetTopGenerator();
    // Every building's top, rows from y 0 and within a row columns from x 0:
    // the window rows draw from mRandom in this order.
    void GenerateAllTops(bool useDefaults);
    bool GenerateTop(BuildingTile* tile, bool useDefaults);
    void ToggleRemoveTops();
    void SetRemoveTops(bool value);
    // Takes the tops off the buildings near where the camera looks. Render
    // state only: nothing the world step reads.
    void UpdateTopCutaway(const VX::Vec2i& rectMin, const VX::Vec2i& rectMax, const VX::Vec3f& camera,
                          const VX::Vec3f& ground);

    bool Save(Archive& ar);
    bool Load(Archive& ar);
    // The width and height in tiles a tile map file gives, read from its
    // head alone; false for a file that is no tile map or names no map size.
    static bool ReadSize(const std::string& fileName, int& width, int& height);
    void ComputeObjectOverlaps();

    FogOfWarRenderObject* mFog = nullptr;
    int mCoverObjectId = -1;
    StreetTextureRenderObject* mStreetTextures = nullptr;
    // Made at a game's first frame by the installed street steam, then the
    // world's.
    SmokeParticleSystem* mSmoke = nullptr;
    // The top generator's draws and one synchronisation value per step come from
    // here, never from per-frame or option-dependent code.
    DeterministicRandom mRandom;
    std::vector<Tile*> mTiles;
    int mWidth = -1;
    int mHeight = -1;
    VX::Vec3f mSunDirection;
    // Counts renders, so shared objects can tell a new frame from a second tile.
    int mRenderStamp = 0;
    int mViewRect[4] = {0, 0, 0, 0};
    bool mFogEnabled = true;
    bool mSmokeHandedToWorld = false;
    TopGenerator* mTopGenerator = nullptr;
    std::vector<std::vector<VX::Vec3f>> mDaylightTables;
    float mLowestRenderedHeight = 1000.0f;
    float mLowestTileHeight = 0.0f;
    float mLampIntensity = 0.0f;
    // Milliseconds of game time between the last two renders, never negative.
    int mFrameTime = 0;
    int mLastRenderTime = 0;
    bool mRemoveTops = false;
    std::string mTileMapFile = "data/maps/newload.rkm";
    std::string mTileMapFileShort = "newload.rkm";
    int mTileMapTimestamp = 0;

private:
    // Makes the street steam and hands it to the world, which keeps it.
    void StartStreetSteam();
    bool LoadTiles(Archive& ar);
    void LinkLoadedTiles();
    // The first pass's fog work: the draw list follows the view rectangle, the
    // refresh runs every frame and the fog is queued over the ground.
    void RefreshFog(const int range[4], bool rectangleChanged);
    // One tile of the view, drawn as the local player may see it.
    void RenderTileInView(Tile* tile, int x, int y, bool shadowPass);

    // A new fog starts with an empty draw list, which a view that did not move
    // since the old fog would otherwise never fill.
    bool mFogListStale = true;
};

// Brings an angle into [0, 2 pi] by whole turns; 0 when 2000 turns do not.
float NormalizeAngle(float angle);

extern TileEngine* gTileEngine;
// The scene renderer of the running game (one per game); null outside a game,
// and then tile objects queue nothing.
extern SceneRenderer* gSceneRenderer;
