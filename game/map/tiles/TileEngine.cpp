/*
 * Owns the grid of tiles and runs it: creating, loading and saving maps, and drawing each frame
 * with its fog and shadows. Render takes the camera's polygon and passes it to RenderArea, once
 * for the view and, when shadows are on, again for them; RenderTileInView then decides by fog
 * state what a tile draws. A load reads the whole grid before it links tiles to each other, and
 * only then builds the fog. Cells lie row by row at x + y * mWidth, and in a grid still being laid
 * out they may be null.
 */
#include "game/map/tiles/TileEngine.h"

#include <cmath>

#include "engine/core/System.h"
#include "engine/core/VXMath.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneObject.h"
#include "engine/render/SceneRenderer.h"
#include "game/sim/Archive.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/core/MapIniFile.h"
#include "engine/core/IniFile.h"
#include "game/map/EditorView.h"
#include "game/core/RenderOptions.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/buildings/Street.h"
#include "game/map/buildings/StreetTextureRenderObject.h"
#include "game/map/fog/FogOfWarRenderObject.h"
#include "game/map/objects/GeometryTileObject.h"
#include "game/map/objects/TileObject.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/tiles/Daylight.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileFreeSpaceGrid.h"
#include "game/map/tiles/TopGenerator.h"

TileEngine* gTileEngine = nullptr;

namespace
{
TileEngine::StreetSteamStart sStreetSteamStart = nullptr;
TileEngine::StreetSteamEmit sStreetSteamEmit = nullptr;
} // namespace

// Both functions are shared by all engines. Until a start function is set, StartStreetSteam
// returns without marking anything, so Render asks again at the next game frame.
void TileEngine::SetStreetSteam(StreetSteamStart start, StreetSteamEmit emit)
{
    sStreetSteamStart = start;
    sStreetSteamEmit = emit;
}

void TileEngine::EmitSmoke(const VX::Vec3f& position, const VX::Vec3f& velocity, float growth, int list)
{
    if (mSmoke != nullptr && sStreetSteamEmit != nullptr)
        sStreetSteamEmit(*mSmoke, position, velocity, growth, list);
}

void TileEngine::StartStreetSteam()
{
    if (sStreetSteamStart == nullptr)
        return;
    mSmoke = sStreetSteamStart();
    // Set even when the start function returned null, so it is asked only once. From here on
    // ClearMap leaves mSmoke in place.
    mSmokeHandedToWorld = true;
}
SceneRenderer* gSceneRenderer = nullptr;

namespace
{
const float kTwoPi = 6.28318531f;
const float kInnerMargin = 3.0f;
const float kOuterMargin = 5.0f;

// The tiles reach their engine through gTileEngine; while an engine loads, saves
// or lays out its own grid, that must be this engine.
class CurrentEngine
{
public:
    explicit CurrentEngine(TileEngine* engine) : mPrevious(gTileEngine) { gTileEngine = engine; }
    // Puts back what was there before on whichever way the scope is left, early returns included,
    // so uses can be nested.
    ~CurrentEngine() { gTileEngine = mPrevious; }

private:
    TileEngine* mPrevious;
};

float Dot(float ax, float az, float bx, float bz)
{
    return ax * bx + az * bz;
}

// Needs a vector that is not zero, so the polygons handed to the helpers below must not repeat a
// corner in succession.
void Normalise(float& x, float& z)
{
    float length = std::sqrt(x * x + z * z);
    x /= length;
    z /= length;
}

// Crosses the line through a and b with the line through c and e, both written as slope times x
// plus intercept. A vertical line gets the slope 1e10 in place of infinity. The slopes must
// differ, since their difference is the divisor. The line through (0, 0) and (1, 1) meets the
// level line at y = 2 in (2, 2).
VX::Vec2f IntersectLines(const VX::Vec2f& a, const VX::Vec2f& b, const VX::Vec2f& c, const VX::Vec2f& e)
{
    float s1 = b.x - a.x == 0.0f ? 1e10f : (b.y - a.y) / (b.x - a.x);
    float s2 = e.x - c.x == 0.0f ? 1e10f : (e.y - c.y) / (e.x - c.x);
    float i1 = a.y - a.x * s1, i2 = c.y - c.x * s2;
    return VX::Vec2f((i1 - i2) / (s2 - s1), (s2 * i1 - s1 * i2) / (s2 - s1));
}

// A line in the form nx * x + nz * z + d. The normal has unit length, so the value is a signed
// distance in world units, positive on the inner side.
struct EdgePlane
{
    float nx, nz, d;
};

// Which side is inner follows from the order of the corners: (0, 0), (10, 0), (10, 10), (0, 10)
// faces inwards, the reverse order faces outwards. The edge from (0, 0) to (10, 0) gets the normal
// (0, 1), so the point (5, 3) scores 3. ExpandPolygon relies on the same order.
void BuildEdges(const std::vector<VX::Vec2f>& polygon, std::vector<EdgePlane>& edges)
{
    edges.clear();
    size_t count = polygon.size();
    for (size_t i = 0; i < count; ++i)
    {
        const VX::Vec2f& p = polygon[i];
        const VX::Vec2f& next = polygon[(i + 1) % count];
        float nx = -(next.y - p.y), nz = next.x - p.x;
        Normalise(nx, nz);
        edges.push_back(EdgePlane{nx, nz, -Dot(nx, nz, p.x, p.y)});
    }
}

// A negative margin lets in points beyond the edges: with -3 a centre 2 units outside still
// passes. An empty edge list accepts any point.
bool InsideEdges(const std::vector<EdgePlane>& edges, float cx, float cz, float margin)
{
    for (const EdgePlane& edge : edges)
    {
        if (edge.nx * cx + edge.nz * cz + edge.d < margin)
            return false;
    }
    return true;
}

// Fills range with first column, first row, last column and last row of the polygon's bounding
// box, held within the grid. The last values are inclusive, so an empty range has its last below
// its first. A polygon from x = 7 to x = 12 gives columns 1 to 3.
void TileRange(const std::vector<VX::Vec2f>& polygon, int width, int height, int range[4])
{
    float minX = static_cast<float>(width) * 5.0f, maxX = 0.0f;
    float minZ = static_cast<float>(height) * 5.0f, maxZ = 0.0f;
    for (const VX::Vec2f& p : polygon)
    {
        minX = p.x < minX ? p.x : minX;
        maxX = p.x > maxX ? p.x : maxX;
        minZ = p.y < minZ ? p.y : minZ;
        maxZ = p.y > maxZ ? p.y : maxZ;
    }
    // Clamped in floating point first, so a far-off or broken camera polygon
    // cannot overflow the integer conversion.
    auto clampTile = [](double value, int last) {
        // The negated test sends NaN to 0 along with the negative values.
        if (!(value >= 0.0))
            return 0;
        if (value > static_cast<double>(last))
            return last;
        return static_cast<int>(value);
    };
    range[0] = clampTile(VX::Floor(minX * 0.2f), width - 1);
    range[2] = clampTile(VX::Ceil(maxX * 0.2f), width - 1);
    range[1] = clampTile(VX::Floor(minZ * 0.2f), height - 1);
    range[3] = clampTile(VX::Ceil(maxZ * 0.2f), height - 1);
    // A polygon wholly beyond the far edge gives an empty range.
    if (!(maxX >= 0.0f) || minX > static_cast<float>(width) * 5.0f)
        range[2] = range[0] - 1;
    if (!(maxZ >= 0.0f) || minZ > static_cast<float>(height) * 5.0f)
        range[3] = range[1] - 1;
}
} // namespace

// Adds or takes off whole turns until the angle lies between 0 and two pi: -1 becomes about 5.28.
// The inner test accepts two pi itself, because a tiny negative angle plus a full turn rounds to
// exactly that. NaN, or an angle more than 2000 turns away, ends as 0 instead of looping on.
float NormalizeAngle(float angle)
{
    if (angle >= 0.0f && angle < kTwoPi)
        return angle;
    bool up = angle < 0.0f;
    for (int i = 0; i < 2000; ++i)
    {
        angle += up ? kTwoPi : -kTwoPi;
        if (angle >= 0.0f && angle <= kTwoPi)
            return angle;
    }
    return 0.0f;
}

TileEngine::TileEngine()
{
    LoadDaylight();
    // The engine's generator is the step's fifth synchronisation value.
    SetTileEngineRandom(&mRandom);
}

TileEngine::~TileEngine()
{
    // Lets go of the shared generator only while it is still this engine's, since another engine
    // may have put its own there since.
    if (gTileEngineRandom == &mRandom)
        SetTileEngineRandom(nullptr);
    // ClearMap still uses mTopGenerator, so it has to run before the generator is deleted.
    ClearMap();
    mDaylightTables.clear();
    delete mTopGenerator;
    mTopGenerator = nullptr;
}

void TileEngine::ClearMap()
{
    for (Tile* tile : mTiles)
        delete tile;
    mTiles.clear();
    // The extents stay as they were; every query checks the grid itself.
    delete mFog;
    mFog = nullptr;
    delete mStreetTextures;
    mStreetTextures = nullptr;
    // A smoke system that was handed over stays in use across maps; the flag stays set with it, so
    // the next map does not start a second one.
    if (!mSmokeHandedToWorld)
        mSmoke = nullptr;
    // The cover quad lives in the shared catalog, so it is released by id. Resetting the id to -1
    // afterwards lets ClearMap run again without releasing it twice.
    if (mCoverObjectId >= 0 && gTileObjectCatalog != nullptr)
        gTileObjectCatalog->ReleaseObject(mCoverObjectId);
    mCoverObjectId = -1;
    // The next map builds its own tops; window rows and stairs stay shared.
    if (mTopGenerator != nullptr)
        mTopGenerator->ForgetTops();
}

// Drops the old map and lays out a grid of null cells, which the Create functions fill one by one.
// A refused size leaves no map: with both extents at -1, IsInside is false for any position.
void TileEngine::AllocateGrid(int width, int height)
{
    ClearMap();
    if (width < 1 || height < 1 || width > MAX_EXTENT || height > MAX_EXTENT)
    {
        VX::System::CPrint("TileEngine::AllocateGrid(): %d by %d tiles is no map size (1 to %d each)", width, height,
                           static_cast<int>(MAX_EXTENT));
        mWidth = mHeight = -1;
        return;
    }
    mWidth = width;
    mHeight = height;
    mTiles.assign(static_cast<size_t>(width) * static_cast<size_t>(height), nullptr);
}

// Replaces whatever the cell held, so pointers to the old tile, owner links included, go stale.
// Unlike CreateStreetTile it sets neither the centre nor the grid position of the new tile; that
// is left to the caller. Returns null outside the grid.
BuildingTile* TileEngine::CreateBuildingTile(const VX::Vec2i& pos)
{
    if (!IsInside(pos))
        return nullptr;
    Tile*& cell = mTiles[static_cast<size_t>(pos.x + pos.y * mWidth)];
    delete cell;
    BuildingTile* tile = new BuildingTile();
    cell = tile;
    return tile;
}

Street* TileEngine::CreateStreetTile(const VX::Vec2i& pos)
{
    if (!IsInside(pos))
        return nullptr;
    Tile*& cell = mTiles[static_cast<size_t>(pos.x + pos.y * mWidth)];
    delete cell;
    Street* tile = new Street();
    tile->SetPosition(VX::Vec2f(static_cast<float>(pos.x) * 5.0f + 2.5f, static_cast<float>(pos.y) * 5.0f + 2.5f));
    tile->SetTilePos(pos.x, pos.y);
    cell = tile;
    return tile;
}

bool TileEngine::IsInside(const VX::Vec2i& pos) const
{
    // The last test matters after ClearMap, which empties mTiles but keeps the extents.
    return pos.x >= 0 && pos.y >= 0 && pos.x < mWidth && pos.y < mHeight &&
           static_cast<size_t>(pos.x + pos.y * mWidth) < mTiles.size();
}

Tile* TileEngine::GetTile(const VX::Vec2i& pos) const
{
    return IsInside(pos) ? mTiles[static_cast<size_t>(pos.x + pos.y * mWidth)] : nullptr;
}

// The reverse of x + y * mWidth: in a grid 10 wide, index 23 is (3, 2). The width is tested first
// because it is the divisor.
Tile* TileEngine::GetTileByIndex(int index) const
{
    if (index < 0 || mWidth <= 0)
        return nullptr;
    return GetTile(VX::Vec2i(index % mWidth, index / mWidth));
}

// Turns the offset in quarter steps and adds the origin: (1, 0) points to +x at rotation 0, -y at
// 1, -x at 2 and +y at 3. The double modulo folds negative rotations in as well, so -1 acts as 3.
VX::Vec2i& TileEngine::RotateOffset(VX::Vec2i& out, const VX::Vec2i& origin, int rotation, const VX::Vec2i& offset)
{
    int dx = offset.x, dy = offset.y;
    switch (((rotation % 4) + 4) % 4)
    {
    case 0: out = VX::Vec2i(origin.x + dx, origin.y + dy); break;
    case 1: out = VX::Vec2i(origin.x + dy, origin.y - dx); break;
    case 2: out = VX::Vec2i(origin.x - dx, origin.y - dy); break;
    default: out = VX::Vec2i(origin.x - dy, origin.y + dx); break;
    }
    return out;
}

Tile* TileEngine::GetRelativeTile(const Tile* tile, const VX::Vec2i& offset) const
{
    if (tile == nullptr)
        return nullptr;
    VX::Vec2i pos;
    tile->RotateOffset(pos, offset);
    return GetTile(pos);
}

// size keeps the caller's value when the cell holds no building or its first level object has no
// definition, so set it beforehand.
void TileEngine::GetShopSize(const VX::Vec2i& pos, VX::Vec2i& size) const
{
    Tile* tile = GetTile(pos);
    if (tile == nullptr || tile->mKind != 1 || gTileObjectCatalog == nullptr)
        return;
    TileObjectDef* definition = gTileObjectCatalog->GetDefinition(static_cast<BuildingTile*>(tile)->mLevelObjects[0]);
    if (definition != nullptr)
        size = VX::Vec2i(definition->mShopSizeWidth, definition->mShopSizeHeight);
}

// front and back are written independently: a building whose definition names no known back object
// fills front and leaves back as the caller set it.
void TileEngine::GetBuildingSizes(const VX::Vec2i& pos, VX::Vec2i& front, VX::Vec2i& back) const
{
    Tile* tile = GetTile(pos);
    if (tile == nullptr || tile->mKind != 1 || gTileObjectCatalog == nullptr)
        return;
    TileObjectDef* definition = gTileObjectCatalog->GetDefinition(static_cast<BuildingTile*>(tile)->mLevelObjects[0]);
    if (definition == nullptr)
        return;
    front = VX::Vec2i(definition->mShopSizeWidth, definition->mShopSizeHeight);
    TileObjectDef* backDefinition = gTileObjectCatalog->GetDefinition(definition->mBackId);
    if (backDefinition != nullptr)
        back = VX::Vec2i(backDefinition->mShopSizeWidth, backDefinition->mShopSizeHeight);
}

// Collects the lowest ground between the reset at the start of Render and the shadow plane at its
// end.
void TileEngine::ReportRenderedHeight(float height)
{
    if (height < mLowestRenderedHeight)
        mLowestRenderedHeight = height;
}

// Capped at 62, so a long gap between two frames moves animation on by no more than that. Render
// already keeps the value from going negative.
int TileEngine::GetFrameTime() const
{
    return mFrameTime < 62 ? mFrameTime : 62;
}

void TileEngine::LoadDaylight()
{
    mDaylightTables.clear();
    std::string fileName = "data/text/tileengine/daylight.ini";
    // The map's own ini may name another table file; the standard one is the fallback.
    if (gMapIniFile != nullptr)
        fileName = gMapIniFile->GetValue("Environment", "DaylightValues", fileName.c_str());
    Daylight::LoadTables(fileName, mDaylightTables);
}

// Stores the sun direction even without a scene renderer, because Render needs it to place the
// shadow area. It runs in the view pass, so the shadow pass that follows already has this frame's
// direction. Returns the lamp strength the tiles are drawn with.
float TileEngine::ApplyDaylight()
{
    Daylight::Light light = Daylight::Compute(mDaylightTables, gGameTime.GetHourOfDay(), gGameTime.GetDay());
    mSunDirection = light.mDirection;
    bool castShadows = gRenderOptions.GetShadows() && (!light.mNight || gRenderOptions.GetNightShadows());
    if (gSceneRenderer != nullptr)
        gSceneRenderer->AddLight(&mSunDirection, true, &light.mColour, &light.mSecondColour, 1.0f, 0.0f, 0.0f,
                                 castShadows);
    return light.mLampIntensity;
}

// The view pass has to come before the shadow pass: it sets the sun direction and leaves the
// polygon grown, and the shadow area is derived from both. The shadow plane comes last, once the
// lowest height of the frame is known.
void TileEngine::Render(const RtsCamera& camera)
{
    mLowestRenderedHeight = 1000.0f;
    // The street steam of a game: made at its first frame, then the world's.
    if (mSmoke == nullptr && !mSmokeHandedToWorld && !gEditorView.IsEditorRunning() && g_pWorld != nullptr)
        StartStreetSteam();
    ++mRenderStamp;
    // The step mark, not the clock: animated objects move with what the frame
    // shows, which stands still while the game is paused.
    int now = gGameTime.GetRenderTime();
    mFrameTime = now - mLastRenderTime > 0 ? now - mLastRenderTime : 0;
    mLastRenderTime = now;
    std::vector<VX::Vec2f> polygon;
    camera.GetVisibleTiles(polygon, mLowestTileHeight, 18.0f);
    RenderArea(camera, polygon, false);
    // A sun on the horizon (or none) would shift the area to infinity.
    if (gRenderOptions.GetShadows() && mSunDirection.y != 0.0f)
    {
        // Moves the area towards the sun by the distance a ray travels sideways over a height of
        // 18. Direction (1, -2, 0) gives k = -9 and so a shift of -9 in x, which brings in things
        // outside the view whose shadows fall into it.
        float k = 18.0f / mSunDirection.y;
        for (VX::Vec2f& p : polygon)
            p = VX::Vec2f(p.x + k * mSunDirection.x, p.y + k * mSunDirection.z);
        RenderArea(camera, polygon, true);
    }
    // Shadows fall on the lowest ground drawn this frame.
    if (gSceneRenderer != nullptr)
    {
        // Read as ax + by + cz + d = 0, this is the level plane half a unit below the lowest
        // reported height.
        const float plane[4] = {0.0f, 1.0f, 0.0f, 0.5f - mLowestRenderedHeight};
        gSceneRenderer->SetShadowPlane(plane);
    }
}

// Pushes each edge outwards by margin and puts each corner where its two moved edges cross. With
// margin 3 the square from (0, 0) to (10, 10) becomes the one from (-3, -3) to (13, 13). Expects
// the corner order BuildEdges uses; the other order would shrink the polygon. out is cleared
// first, so it must not be the same vector as in.
void TileEngine::ExpandPolygon(const std::vector<VX::Vec2f>& in, std::vector<VX::Vec2f>& out, float margin)
{
    out.clear();
    size_t count = in.size();
    for (size_t i = 0; i < count; ++i)
    {
        const VX::Vec2f& p = in[i];
        const VX::Vec2f& prev = in[i == 0 ? count - 1 : i - 1];
        const VX::Vec2f& next = in[(i + 1) % count];
        float eox = next.x - p.x, eoz = next.y - p.y;
        float eix = p.x - prev.x, eiz = p.y - prev.y;
        Normalise(eox, eoz);
        Normalise(eix, eiz);
        float nox = eoz, noz = -eox, nix = eiz, niz = -eix;
        Normalise(nox, noz);
        Normalise(nix, niz);
        // Where two edges run on in a straight line their moved copies do not cross in one point,
        // so the corner is simply moved by margin along the shared normal.
        if (std::fabs(Dot(nox, noz, nix, niz) - 1.0f) >= 0.001f)
        {
            out.push_back(IntersectLines(VX::Vec2f(prev.x + margin * nix, prev.y + margin * niz),
                                         VX::Vec2f(p.x + margin * nix, p.y + margin * niz),
                                         VX::Vec2f(p.x + margin * nox, p.y + margin * noz),
                                         VX::Vec2f(next.x + margin * nox, next.y + margin * noz)));
        }
        else
        {
            out.push_back(VX::Vec2f(p.x + margin / 2.0f * (nix + nox), p.y + margin / 2.0f * (niz + noz)));
        }
    }
}

// Draws one pass over the tiles near the polygon, which goes back to the caller grown by
// kInnerMargin. The view pass also refreshes fog, cutaway and daylight, and then widens its range
// to an outer ring in which only light posts are drawn.
void TileEngine::RenderArea(const RtsCamera& camera, std::vector<VX::Vec2f>& polygon, bool shadowPass)
{
    std::vector<VX::Vec2f> expanded;
    ExpandPolygon(polygon, expanded, kInnerMargin);
    polygon = expanded;
    int range[4];
    TileRange(polygon, mWidth, mHeight, range);
    // The shadow pass keeps this 0; the view pass replaces it with the daylight's value before it
    // draws a tile.
    mLampIntensity = 0.0f;
    std::vector<EdgePlane> inner, outer;
    BuildEdges(polygon, inner);
    if (!shadowPass)
    {
        bool changed = false;
        for (int i = 0; i < 4; ++i)
        {
            // mViewRect holds the range of the last view, so the fog gathers its geometry again
            // only when the range has moved or the list is stale.
            changed = changed || mViewRect[i] != range[i];
            mViewRect[i] = range[i];
        }
        if (mFog != nullptr && mFogEnabled)
            RefreshFog(range, changed);
        if (mStreetTextures != nullptr && mStreetTextures->mReady && gSceneRenderer != nullptr)
        {
            VX::Matrix identity;
            gSceneRenderer->AddObject(mStreetTextures, &identity, 3, false, false);
        }
        if (!gEditorView.IsEditorRunning())
            UpdateTopCutaway(VX::Vec2i(range[0], range[1]), VX::Vec2i(range[2], range[3]), camera.GetPosition(),
                             camera.GetPointAtHeight(1.0f));
        mLampIntensity = ApplyDaylight();
        std::vector<VX::Vec2f> outerPolygon;
        ExpandPolygon(polygon, outerPolygon, kOuterMargin);
        BuildEdges(outerPolygon, outer);
        // Overwrites range with the wider one, so this has to stay behind the fog and the cutaway,
        // which work on the inner range.
        TileRange(outerPolygon, mWidth, mHeight, range);
    }
    // A tile is judged by its centre, so centres somewhat outside have to pass too. In the view
    // pass the edges already stand 3 beyond the visible area, which lets a centre lie 6 outside
    // it, more than the 3.5 or so of half a tile's diagonal. Shadow casters get a wider allowance.
    const float margin = shadowPass ? -10.0f : -3.0f;
    for (int y = range[1]; y <= range[3]; ++y)
    {
        for (int x = range[0]; x <= range[2]; ++x)
        {
            Tile* tile = GetTile(VX::Vec2i(x, y));
            if (tile == nullptr)
                continue;
            float cx = static_cast<float>(x) * 5.0f + 2.5f, cz = static_cast<float>(y) * 5.0f + 2.5f;
            if (!InsideEdges(inner, cx, cz, margin))
            {
                if (!shadowPass && InsideEdges(outer, cx, cz, -3.0f))
                    tile->RenderLightPosts(mRenderStamp);
                continue;
            }
            RenderTileInView(tile, x, y, shadowPass);
        }
    }
}

void TileEngine::RefreshFog(const int range[4], bool rectangleChanged)
{
    if (rectangleChanged || mFogListStale)
    {
        mFog->ClearGeometry();
        // A building of several tiles hands in its geometry once per stamp.
        for (int y = range[1]; y <= range[3]; ++y)
        {
            for (int x = range[0]; x <= range[2]; ++x)
            {
                Tile* tile = GetTile(VX::Vec2i(x, y));
                // mRenderStamp can serve as the fog stamp because Render raises it once a frame
                // and only the view pass gathers fog geometry.
                VX::RenderObject* geometry = tile != nullptr ? tile->CollectFogGeometry(mRenderStamp) : nullptr;
                if (geometry != nullptr)
                    mFog->AddGeometry(geometry);
            }
        }
        mFogListStale = false;
    }
    mFog->Update(VX::Vec2i(range[0], range[1]), VX::Vec2i(range[2], range[3]));
    if (gSceneRenderer != nullptr)
    {
        VX::Matrix identity;
        gSceneRenderer->AddObject(mFog, &identity, 3, false, false);
    }
}

// Explored tiles are drawn in full in both passes, and so are buildings in the E_BUILDING state.
// What remains casts no shadow: a street in the E_EDGE state draws its edge, an unexplored
// building is replaced by the flat cover quad, and other combinations draw nothing.
void TileEngine::RenderTileInView(Tile* tile, int x, int y, bool shadowPass)
{
    // Without a fog of war every tile is drawn as explored.
    if (mFog == nullptr)
    {
        tile->Render(mRenderStamp, mLampIntensity, shadowPass);
        return;
    }
    const int state = mFog->GetTileState(x, y);
    const bool building = tile->mKind == 1;
    if (state == FogOfWarRenderObject::E_EXPLORED || (state == FogOfWarRenderObject::E_BUILDING && building))
    {
        tile->Render(mRenderStamp, mLampIntensity, shadowPass);
        return;
    }
    if (shadowPass)
        return;
    if (state == FogOfWarRenderObject::E_EDGE && tile->mKind == 0)
    {
        if (Street* street = dynamic_cast<Street*>(tile))
            street->RenderEdge(mRenderStamp);
        return;
    }
    if (state == FogOfWarRenderObject::E_UNEXPLORED && building && mCoverObjectId >= 0)
    {
        TileObject* cover = gTileObjectCatalog != nullptr ? gTileObjectCatalog->GetObject(mCoverObjectId) : nullptr;
        if (cover == nullptr)
            return;
        VX::Matrix placement;
        // The quad made in Load is 5 by 5 around its own origin, so placing it at the tile's
        // centre fills the cell. The 0.03 lifts it off height 0.
        placement.Translate(static_cast<float>(x) * 5.0f + 2.5f, 0.03f, static_cast<float>(y) * 5.0f + 2.5f);
        cover->Render(placement, nullptr, false);
    }
}

// Returns 0, or 1 when the fog cannot be set up; mFog is then null and tiles are drawn as
// explored. The tiles have to exist already, because each builds its fog geometry here from the
// texel scale of the new fog.
int TileEngine::CreateFogOfWar()
{
    delete mFog;
    mFog = new FogOfWarRenderObject();
    if (mFog->Init(mWidth, mHeight) != 0)
    {
        delete mFog;
        mFog = nullptr;
        return 1;
    }
    mFog->ResetBuildingMask();
    // The new fog has no geometry list yet, so it has to be gathered even if the view has not
    // moved.
    mFogListStale = true;
    const VX::Vec2f texelScale = mFog->GetTexelScale();
    for (Tile* tile : mTiles)
    {
        if (tile != nullptr)
            tile->BuildFogGeometry(texelScale);
    }
    return 0;
}

void TileEngine::CreateStreetTextures()
{
    delete mStreetTextures;
    mStreetTextures = new StreetTextureRenderObject();
    mStreetTextures->Generate();
}

int TileEngine::UpdateStreetTextureGroup(int* group)
{
    return mStreetTextures != nullptr ? mStreetTextures->BuildGroup(group) : 0;
}

// Builds a flat square around the origin, puts it in the catalog and returns its id, or -1 without
// a catalog. A size of 5 gives corners at 2.5 either way. The id is what ReleaseObject later needs
// to drop it again.
int TileEngine::CreateColouredQuad(float size, int r, int g, int b, int a, int kind)
{
    if (gTileObjectCatalog == nullptr)
        return -1;
    VX::RenderObject* quad = new VX::RenderObject(4);
    float h = size / 2.0f;
    const VX::Vec3f corners[4] = {VX::Vec3f(-h, 0.0f, -h), VX::Vec3f(-h, 0.0f, h), VX::Vec3f(h, 0.0f, h),
                                  VX::Vec3f(h, 0.0f, -h)};
    VX::RenderColor colour(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                           static_cast<uint8_t>(a));
    for (int i = 0; i < 4; ++i)
    {
        quad->GetPositions()[i] = corners[i];
        if (quad->GetNormals() != nullptr)
            quad->GetNormals()[i] = VX::Vec3f(0.0f, 1.0f, 0.0f);
        if (quad->GetColors() != nullptr)
            quad->GetColors()[i] = colour;
    }
    VX::RenderObjectSurface* surface = new VX::RenderObjectSurface(nullptr, colour, colour, colour);
    surface->mFaces.push_back(VX::RenderObjectFace(0, 1, 2));
    surface->mFaces.push_back(VX::RenderObjectFace(0, 2, 3));
    quad->GetSurfaces().push_back(surface);
    quad->SetNormalsEnabled(false);
    quad->SetTextureCoordsEnabled(false);
    quad->SetColorsEnabled(true);
    // Without a renderer (headless tools) the quad is drawn from its arrays.
    if (gRenderer != nullptr)
        quad->Upload(false, false);
    return gTileObjectCatalog->AddObject(new GeometryTileObject(new SceneObject(quad, nullptr), kind));
}

bool TileEngine::FindTileFreeLayout(int maxLevel, int value, int& level, std::vector<uint8_t>& cells,
                                    const VX::Vec2i& pos) const
{
    Tile* tile = GetTile(pos);
    if (tile == nullptr || tile->mKind != 0)
        return false;
    // Makes this engine the one the tile finds through gTileEngine while it marks its space. The
    // cast is needed only because that pointer is not const.
    CurrentEngine current(const_cast<TileEngine*>(this));
    TileFreeSpaceGrid grid(16);
    static_cast<Street*>(tile)->MarkFreeSpace(grid);
    return grid.FindFreeLayout(maxLevel, static_cast<uint8_t>(value), level, cells);
}

// Rebuilds the foreign object records of the whole grid. Clearing is a sweep of its own, because a
// street visited early adds records to tiles visited later; clearing along the way would wipe them
// out again.
void TileEngine::ComputeObjectOverlaps()
{
    CurrentEngine current(this);
    for (int x = 0; x < mWidth; ++x)
        for (int y = 0; y < mHeight; ++y)
            if (Tile* tile = GetTile(VX::Vec2i(x, y)))
                tile->ClearForeignObjects();
    for (int x = 0; x < mWidth; ++x)
    {
        for (int y = 0; y < mHeight; ++y)
        {
            Tile* tile = GetTile(VX::Vec2i(x, y));
            if (tile == nullptr || tile->mKind != 0)
                continue;
            Street* street = static_cast<Street*>(tile);
            for (int k = 0; k < Street::NUM_ACCESSORIES; ++k)
            {
                const StreetAccessory& accessory = street->mAccessories[k];
                if (accessory.mId < 0)
                    continue;
                TileObject* object = gTileObjectCatalog != nullptr ? gTileObjectCatalog->GetObject(accessory.mId)
                                                                   : nullptr;
                if (object == nullptr)
                    continue;
                for (const VX::Vec2i& p : street->FindObjectOverlaps(object, accessory.mMatrix))
                {
                    // An object's own tile needs no record of it. Positions off the grid come back
                    // as null below, and buildings take no records here.
                    if (p == VX::Vec2i(x, y))
                        continue;
                    Tile* reached = GetTile(p);
                    if (reached != nullptr && reached->mKind == 0)
                        reached->AddForeignObject(VX::Vec2i(x, y), k);
                }
            }
        }
    }
}

// Writes the mark, the ini name, height before width, the kinds of all cells and then their
// records, in the order Load and ReadSize expect. The overlaps are worked out first because each
// tile stores its foreign objects with its record.
bool TileEngine::Save(Archive& ar)
{
    ComputeObjectOverlaps();
    ar << std::string("RKMP");
    std::string iniName;
    if (gMapIniFile != nullptr)
    {
        iniName = gMapIniFile->GetFileName();
        VX::System::CPrint("name: %s", iniName.c_str());
    }
    ar << iniName;
    int width = mWidth > 0 ? mWidth : 0, height = mHeight > 0 ? mHeight : 0;
    // The extents can outlive their tiles after ClearMap. Such a state is written as a 0 by 0 map,
    // which Load and ReadSize refuse.
    if (static_cast<size_t>(width) * static_cast<size_t>(height) != mTiles.size())
        width = height = 0;
    ar << height << width;
    // A cell the editor never filled is stored as a bare street, so the file
    // always holds one record per cell.
    std::vector<Street*> fillers;
    for (int index = 0; index < width * height; ++index)
    {
        Tile* tile = mTiles[static_cast<size_t>(index)];
        int kind = tile != nullptr && tile->mKind == 1 ? 1 : 0;
        ar << kind;
    }
    for (int index = 0; index < width * height; ++index)
    {
        Tile* tile = mTiles[static_cast<size_t>(index)];
        if (tile == nullptr)
        {
            Street filler;
            // The filler needs its true grid position, because LoadTiles refuses a record that
            // names another cell.
            filler.SetTilePos(index % width, index / width);
            filler.SetPosition(VX::Vec2f(static_cast<float>(index % width) * 5.0f + 2.5f,
                                         static_cast<float>(index / width) * 5.0f + 2.5f));
            filler.Store(ar);
            continue;
        }
        tile->Store(ar);
    }
    return true;
}

// The map in place survives an archive that does not open or has the wrong mark. Once the mark is
// accepted the old map is gone, and a failure after that leaves no map, with both extents at -1.
bool TileEngine::Load(Archive& ar)
{
    if (!ar.IsOpen() || ar.GetLoadFile() == nullptr)
    {
        VX::System::CPrint("ERROR: File not found!!");
        return false;
    }
    if (ar.GetBytesLeft() < 8)
        return false;
    // A string is stored as its length followed by its characters, hence a 4 ahead of the four
    // letters.
    int magicLength = ar.ReadInt();
    if (magicLength != 4)
        return false;
    char magic[4];
    if (ar.Read(magic, 4) != 4 || magic[0] != 'R' || magic[1] != 'K' || magic[2] != 'M' || magic[3] != 'P')
        return false;
    // From here on the file is ours to read: the old map goes first.
    ClearMap();
    CurrentEngine current(this);
    if (!LoadTiles(ar))
    {
        ClearMap();
        mWidth = mHeight = -1;
        return false;
    }
    LinkLoadedTiles();
    CreateFogOfWar();
    mCoverObjectId = CreateColouredQuad(5.0f, 0, 0, 0, 255, 3);
    // Starts above the expected heights so the first lower tile replaces it. LoadTiles has filled
    // each cell by now, so neither this loop nor those in LinkLoadedTiles test for null.
    mLowestTileHeight = 999.0f;
    for (Tile* tile : mTiles)
    {
        if (tile->mHeight < mLowestTileHeight)
            mLowestTileHeight = tile->mHeight;
    }
    return true;
}

// LoadTiles and LinkLoadedTiles report as TileEngine::Load(), the call that
// reads the map, on purpose.
bool TileEngine::ReadSize(const std::string& fileName, int& width, int& height)
{
    // Reads just far enough to learn the extents, through an archive of its own, so the loaded map
    // is not touched. The 12 bytes are the mark with its length and the length of the ini name. On
    // a refused size width and height already hold the values read.
    Archive ar(fileName, Archive::MODE_LOAD);
    if (!ar.IsOpen() || ar.GetBytesLeft() < 12 || ar.ReadInt() != 4)
        return false;
    char magic[4];
    if (ar.Read(magic, 4) != 4 || magic[0] != 'R' || magic[1] != 'K' || magic[2] != 'M' || magic[3] != 'P')
        return false;
    const int nameLength = ar.ReadInt();
    // Eight bytes are held back for the height and width behind the name.
    if (nameLength < 0 || nameLength > ar.GetBytesLeft() - 8)
        return false;
    for (int i = 0; i < nameLength; ++i)
    {
        char c;
        ar.Read(&c, 1);
    }
    height = ar.ReadInt();
    width = ar.ReadInt();
    return width >= 1 && height >= 1 && width <= MAX_EXTENT && height <= MAX_EXTENT;
}

// Reads what follows the mark: the ini name, which is only stepped over, the extents, the kinds
// and the records. On false the grid may be half filled, and Load clears it.
bool TileEngine::LoadTiles(Archive& ar)
{
    if (ar.GetBytesLeft() < 4)
        return false;
    int nameLength = ar.ReadInt();
    if (nameLength < 0 || nameLength > ar.GetBytesLeft())
    {
        VX::System::CPrint("TileEngine::Load(): the map ini name runs past the end of the file");
        return false;
    }
    for (int i = 0; i < nameLength; ++i)
    {
        char c;
        ar.Read(&c, 1);
    }
    if (ar.GetBytesLeft() < 8)
        return false;
    int height = ar.ReadInt();
    int width = ar.ReadInt();
    if (width < 1 || height < 1 || width > MAX_EXTENT || height > MAX_EXTENT)
    {
        VX::System::CPrint("TileEngine::Load(): %d by %d tiles is no map size (1 to %d each)", width, height,
                           static_cast<int>(MAX_EXTENT));
        return false;
    }
    int count = width * height;
    // Checked before the grid is allocated, so a short file cannot ask for a large one. Comparing
    // the bytes left divided by 4 avoids multiplying the count.
    if (ar.GetBytesLeft() / 4 < count)
    {
        VX::System::CPrint("TileEngine::Load(): the file ends before the kinds of %d tiles", count);
        return false;
    }
    mWidth = width;
    mHeight = height;
    mTiles.assign(static_cast<size_t>(count), nullptr);
    for (int index = 0; index < count; ++index)
    {
        // The kinds stand in a block ahead of the records because a tile must exist as the right
        // class before it can read its own. A kind other than 1 becomes a street.
        int kind = ar.ReadInt();
        mTiles[static_cast<size_t>(index)] = kind == 1 ? static_cast<Tile*>(new BuildingTile()) : new Street();
    }
    // Shop steps are shaped once every street in front is read.
    BuildingTile::sDeferStairShaping = true;
    bool good = true;
    for (int index = 0; index < count && good; ++index)
    {
        Tile* tile = mTiles[static_cast<size_t>(index)];
        good = tile->Load(ar);
        // Records follow index order, so each has to name its own cell: in a map 10 wide, record
        // 23 must say (3, 2).
        if (good && tile->mTilePos != VX::Vec2i(index % width, index / width))
        {
            VX::System::CPrint("TileEngine::Load(): the record of cell (%d, %d) names tile (%d, %d)", index % width,
                               index / width, tile->mTilePos.x, tile->mTilePos.y);
            good = false;
        }
    }
    // The flag is shared by all building tiles. The loop above stops through good instead of
    // returning, so that the flag is taken back after a failed record too.
    BuildingTile::sDeferStairShaping = false;
    return good;
}

// Needs the complete grid and goes over it four times: it links owners, drops foreign records that
// name no other street, shapes the shop stairs that LoadTiles put off, and has each street work
// out its tallest accessory.
void TileEngine::LinkLoadedTiles()
{
    for (Tile* tile : mTiles)
    {
        // The owner's own loaded position is what tells below whether it is a root. Its mOwner
        // would not do, since a tile later in the grid has not been linked yet.
        VX::Vec2i ownerPos = tile->mLoadedOwnerPos;
        tile->SetOwner(nullptr);
        if (ownerPos.x == -1)
            continue;
        Tile* owner = GetTile(ownerPos);
        if (owner == nullptr)
            continue;
        // Only a root building tile can own others; anything else would make a
        // chain or a loop that the owner walks never leave.
        if (owner == tile || owner->mKind != 1 || owner->mLoadedOwnerPos.x != -1)
        {
            VX::System::CPrint("TileEngine::Load(): tile (%d, %d) names (%d, %d) as its owner, which is no root "
                               "building tile",
                               tile->mTilePos.x, tile->mTilePos.y, ownerPos.x, ownerPos.y);
            continue;
        }
        tile->SetOwner(owner);
    }
    for (Tile* tile : mTiles)
    {
        std::vector<TileForeignObject>& records = tile->mForeignObjects;
        // The index moves on only when a record stays, because erasing one shifts the next into
        // its place.
        for (size_t i = 0; i < records.size();)
        {
            Tile* source = GetTile(records[i].mSource);
            if (source == nullptr || source->mKind != 0 || source == tile)
                records.erase(records.begin() + static_cast<long>(i));
            else
                ++i;
        }
    }
    for (Tile* tile : mTiles)
    {
        if (tile->mKind == 1)
            static_cast<BuildingTile*>(tile)->ShapeShopStairs();
    }
    for (Tile* tile : mTiles)
    {
        if (tile->mKind == 0)
            static_cast<Street*>(tile)->ComputeTallestAccessory();
    }
}
