/*
 * Keeps an exploration state per map tile and turns the states into a texture that darkens the
 * ground. SetTileState and RevealBuilding write the states and the building mask; Update then
 * carries them through Fade (one opacity per tile), Upscale (a smoothed image of twice the size)
 * and MakeTexture. After a first full run these steps take turns, one per call. The tiles hand in
 * the meshes to draw through AddGeometry, and the class keeps plain pointers to them. Init has to
 * succeed first, since Update does nothing while the resolution is 0.
 */
#include "game/map/fog/FogOfWarRenderObject.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "engine/core/File.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneRenderContext.h"
#include "engine/render/TextureManager.h"
#include "game/sim/Archive.h"
#include "game/sim/GameTime.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"

namespace
{

// One fog at a time: the refresh phase and the real time of the last fading run
// belong to the program, not to the object.
int gFogPhase = -1;
// Starts below zero so that the first fade passes the interval test even when the timer reads 0.
double gFogLastFadeRealTime = -1.0;
FogOfWarRenderObject::StepMarkSource gStepMarkSource = nullptr;

const double kFadeInterval = 0.05;
// A building footprint never reaches further than the grid it stands on.
const int kMaxBuildingExtent = 2 * FogOfWarRenderObject::MAX_TILES;

// The mark counts in thousandths of the unit mFadeSpeed works with; Fade multiplies it by 0.001.
// An installed source replaces the game clock.
int StepMark()
{
    return gStepMarkSource != nullptr ? gStepMarkSource() : gGameTime.GetRenderTime();
}

double RealTime()
{
    return VX::gTimer != nullptr ? VX::gTimer->GetTime() : 0.0;
}

// Takes 64 bits so that the sum of two int sizes cannot overflow before it is limited. A negative
// size becomes 0 and covers no tile.
int ClampExtent(int64_t value)
{
    return int(std::min<int64_t>(std::max<int64_t>(value, 0), kMaxBuildingExtent));
}

} // namespace

FogOfWarRenderObject::FogOfWarRenderObject() = default;

// Deletes no mesh and does not look into the list; the texture is the one resource this class
// releases.
FogOfWarRenderObject::~FogOfWarRenderObject()
{
    // The draw list belongs to the tiles, which may already be gone.
    if (mTexture != nullptr && VX::gTextureManager != nullptr)
        VX::gTextureManager->DestroyTexture(mTexture);
    mTexture = nullptr;
}

VX::Vec3f FogOfWarRenderObject::GetCenter()
{
    return VX::Vec3f(0.0f, -200000.0f, 0.0f);
}

void FogOfWarRenderObject::Render(SceneRenderContext& context)
{
    context.mStack.Apply();
    if (gRenderer != nullptr)
        gRenderer->SetBlendFactors(0, 8);
    // No null test is needed here because AddGeometry turns null away. The pointers must still be
    // valid, so the list has to be cleared before any listed mesh is deleted.
    for (VX::RenderObject* object : mDrawList)
        object->Render();
    if (gRenderer != nullptr)
        gRenderer->SetBlendFactors(2, 4);
}

void FogOfWarRenderObject::CalcBoundingSphere(VX::Vec3f* centre, float* radius)
{
    // Never culled: the fog covers the whole map.
    if (centre != nullptr)
        *centre = VX::Vec3f(0.0f, 0.0f, 0.0f);
    if (radius != nullptr)
        *radius = 1e9f;
}

// Returns 0 on success and 1 on failure. A grid of refused size leaves the earlier setup as it
// was.
int FogOfWarRenderObject::Init(int width, int height)
{
    if (width <= 0 || height <= 0 || width > MAX_TILES || height > MAX_TILES)
    {
        VX::System::CPrint("FogOfWarRenderObject::Init(): a grid of %d x %d tiles is beyond the fog", width, height);
        return 1;
    }
    mWidth = width;
    mHeight = height;
    // Picks 32, 64 or 128 by the longer side: a 40 x 20 grid gets 64, hence 4096 opacity texels
    // and a 128 x 128 result image.
    mResolution = (width > 64 || height > 64) ? 128 : (width > 32 || height > 32) ? 64 : 32;
    size_t texels = size_t(mResolution) * size_t(mResolution);
    try
    {
        mAlpha.assign(texels, 0);
        mBuildingMask.assign(texels, 255);
        mResult.assign(texels * 4, 255);
        // Rows of the states are mWidth long, while rows of the opacity and mask images are
        // mResolution long and those of the result image twice that. Mixing up the row lengths
        // reads another tile.
        mStates.assign(size_t(width) * size_t(height), E_UNEXPLORED);
    }
    catch (const std::bad_alloc&)
    {
        VX::System::CPrint("FogOfWarRenderObject::Init(): out of memory");
        return 1;
    }
    mFadeSpeed = 100.0f;
    return 0;
}

// 255 marks open ground and 0 a building. The tile states are not touched.
void FogOfWarRenderObject::ResetBuildingMask()
{
    std::fill(mBuildingMask.begin(), mBuildingMask.end(), uint8_t(255));
}

// Converts world units to texture coordinates. The image spans mResolution tiles of 5 units, so
// with 64 the scale is 1/320 and x = 160 falls on 0.5. Before Init it is 0 instead of a division
// by zero.
VX::Vec2f FogOfWarRenderObject::GetTexelScale() const
{
    float scale = mResolution > 0 ? 1.0f / (5.0f * float(mResolution)) : 0.0f;
    return VX::Vec2f(scale, scale);
}

int FogOfWarRenderObject::GetTileState(int x, int y) const
{
    if (!IsInside(VX::Vec2i(x, y)))
        return E_UNEXPLORED;
    return mStates[size_t(x) + size_t(y) * size_t(mWidth)];
}

bool FogOfWarRenderObject::IsInside(const VX::Vec2i& pos) const
{
    return pos.x >= 0 && pos.y >= 0 && pos.x < mWidth && pos.y < mHeight;
}

bool FogOfWarRenderObject::IsBuildingTile(const VX::Vec2i& pos) const
{
    Tile* tile = gTileEngine != nullptr ? gTileEngine->GetTile(pos) : nullptr;
    return tile != nullptr && tile->mKind == 1;
}

// Building tiles are refused here because they change through RevealBuilding, as a whole
// footprint. Neighbours are handled just on the step to explored, so setting an explored tile
// again costs little.
void FogOfWarRenderObject::SetTileState(const VX::Vec2i& pos, int state)
{
    if (!IsInside(pos) || IsBuildingTile(pos))
        return;
    if (state == E_EXPLORED && StateAt(pos) != E_EXPLORED)
    {
        // Row by row and clipped per column, so column 0 never reaches back into
        // the end of the previous row.
        for (int y = pos.y - 1; y <= pos.y + 1; ++y)
        {
            for (int x = pos.x - 1; x <= pos.x + 1; ++x)
            {
                VX::Vec2i n(x, y);
                if (!IsInside(n) || StateAt(n) != E_UNEXPLORED)
                    continue;
                // Set before the reveal, so a building whose footprint cannot be found stays an
                // edge tile and is not tried again from the next explored tile.
                StateAt(n) = E_EDGE;
                if (IsBuildingTile(n))
                    RevealBuilding(n);
            }
        }
    }
    // Written last because the loop above also passes over pos itself and may have made it an edge
    // tile.
    StateAt(pos) = state;
}

// Expects a position that IsBuildingTile has accepted, which is why the engine and the tile are
// used without a test. It works out one start tile, a rotation and a width by depth footprint,
// marks that as building and puts a ring of edge tiles around it.
void FogOfWarRenderObject::RevealBuilding(const VX::Vec2i& pos)
{
    BuildingTile* root = static_cast<BuildingTile*>(gTileEngine->GetTile(pos)->GetOwner());
    if (root->mKind != 1 || gTileObjectCatalog == nullptr || root->mLevelObjects[0] < 0)
        return;
    TileObjectDef* definition = gTileObjectCatalog->GetDefinition(root->mLevelObjects[0]);
    if (definition == nullptr)
        return;
    // The size queries leave a size alone when the tile has no building there.
    VX::Vec2i front(0, 0), back(0, 0), start, rootPos;
    root->GetTilePos(rootPos);
    int rotation = root->GetRotation();
    if (definition->mBackId == -1)
    {
        // The order matters: the front part lies back.y tiles away from the root, so its position
        // is unknown until the first size query has answered.
        gTileEngine->GetShopSize(rootPos, back);
        VX::Vec2i frontPos;
        root->RotateOffset(frontPos, VX::Vec2i(0, back.y));
        gTileEngine->GetShopSize(frontPos, front);
        start = rootPos;
    }
    else
    {
        gTileEngine->GetBuildingSizes(rootPos, front, back);
        // Here the root stands in the middle of the footprint's depth, so the start moves back by
        // back.y and takes the rotation of the tile found there.
        root->RotateOffset(start, VX::Vec2i(0, -back.y));
        Tile* startTile = gTileEngine->GetTile(start);
        if (startTile != nullptr)
            rotation = startTile->GetRotation();
    }
    // The start tile stands for the whole footprint; once it is marked, the work is done.
    if (IsInside(start) && StateAt(start) == E_BUILDING)
        return;
    const int width = ClampExtent(front.x);
    // A front of 3 x 2 with a back of depth 1 gives width 3 and depth 3, so nine tiles are marked,
    // before clipping to the grid.
    const int depth = ClampExtent(int64_t(front.y) + int64_t(back.y));
    VX::Vec2i q;
    for (int i = 0; i < depth; ++i)
    {
        for (int j = 0; j < width; ++j)
        {
            TileEngine::RotateOffset(q, start, rotation, VX::Vec2i(j, i));
            if (!IsInside(q))
                continue;
            mBuildingMask[size_t(q.x) + size_t(q.y) * size_t(mResolution)] = 0;
            StateAt(q) = E_BUILDING;
        }
    }
    // Leaves tiles of other buildings unexplored on purpose: SetTileState reveals a building
    // through an unexplored tile, so an edge mark here would keep that one hidden from it.
    auto markRing = [&](int dx, int dy) {
        TileEngine::RotateOffset(q, start, rotation, VX::Vec2i(dx, dy));
        if (IsInside(q) && StateAt(q) == E_UNEXPLORED && !IsBuildingTile(q))
            StateAt(q) = E_EDGE;
    };
    // Runs from -1 to depth to include the four corners, so the second loop covers just the
    // columns between.
    for (int i = -1; i <= depth; ++i)
    {
        markRing(-1, i);
        markRing(width, i);
    }
    for (int j = 0; j < width; ++j)
    {
        markRing(j, -1);
        markRing(j, depth);
    }
}

// Forgets the meshes without deleting them.
void FogOfWarRenderObject::ClearGeometry()
{
    mDrawList.clear();
}

// The texture may still be null at this point; MakeTexture points the listed meshes to the new one
// later.
void FogOfWarRenderObject::AddGeometry(VX::RenderObject* object)
{
    if (object == nullptr)
        return;
    if (!object->GetSurfaces().empty())
        object->GetSurfaces()[0]->mTexture = mTexture;
    mDrawList.push_back(object);
}

// Phase -1 runs all three steps in one call and then moves to 0; after that the calls go fade,
// upscale, texture. A fade refused for coming too early returns without advancing, so the image is
// not rebuilt from unchanged opacities.
void FogOfWarRenderObject::Update(const VX::Vec2i& rectMin, const VX::Vec2i& rectMax)
{
    if (mResolution == 0)
        return;
    const bool all = gFogPhase == -1;
    if (all || gFogPhase == 0)
    {
        if (!Fade())
            return;
    }
    if (all || gFogPhase == 1)
        Upscale(rectMin, rectMax);
    if (all || gFogPhase == 2)
        MakeTexture();
    gFogPhase = (gFogPhase + 1) % 3;
}

// Real time decides whether to run, game time how far to fade: while the game clock stands still
// the states still take effect, but the amount is 0. At speed 100 a step of 65 ms gives 6.5, cut
// to 6. Returns false just when the interval has not passed.
bool FogOfWarRenderObject::Fade()
{
    double real = RealTime();
    if (real - gFogLastFadeRealTime < kFadeInterval)
        return false;
    gFogLastFadeRealTime = real;
    float now = float(StepMark()) * 0.001f;
    mFadeTimeStep = now - mLastGameTime;
    mLastGameTime = now;
    // A clock that was set back (a new game) must not push opacities out of
    // their range; a huge step simply saturates.
    float amount = std::min(std::max(mFadeSpeed * mFadeTimeStep, 0.0f), 255.0f);
    const int fade = int(amount);
    if (gMap == nullptr)
        return true;
    // Limited to both sizes, so neither the map lookup nor the state array is read past its end.
    const int rows = std::min(gMap->GetHeight(), mHeight);
    const int columns = std::min(gMap->GetWidth(), mWidth);
    for (int y = 0; y < rows; ++y)
    {
        for (int x = 0; x < columns; ++x)
        {
            const MapElement* element = gMap->GetElementTilePos(VX::Vec2i(x, y));
            uint8_t& alpha = mAlpha[size_t(x) + size_t(y) * size_t(mResolution)];
            const int state = mStates[size_t(x) + size_t(y) * size_t(mWidth)];
            int a = alpha;
            // A visible tile clears step by step and an explored one out of sight darkens step by
            // step up to mMaxAlpha. A tile just explored drops from 255 to mMaxAlpha at once
            // through the minimum. The rest is fully dark, and a revealed building keeps mMaxAlpha
            // even in view.
            if (element != nullptr && IsVisibleToLocalPlayer(*element))
                a = std::max(a - fade, 0);
            else if (state == E_EXPLORED)
                a = std::min(a + fade, mMaxAlpha);
            else
                a = 255;
            if (state == E_BUILDING)
                a = mMaxAlpha;
            alpha = uint8_t(a);
        }
    }
    return true;
}

bool FogOfWarRenderObject::InImage(int u, int v) const
{
    return u >= 0 && v >= 0 && u < 2 * mResolution && v < 2 * mResolution;
}

// Call InImage first: integer division turns -1 / 2 into 0, so a pixel just outside would quietly
// read the first texel.
int FogOfWarRenderObject::MaskOfPixel(int u, int v) const
{
    return mBuildingMask[size_t(u / 2) + size_t(v / 2) * size_t(mResolution)];
}

void FogOfWarRenderObject::Upscale(const VX::Vec2i& rectMin, const VX::Vec2i& rectMax)
{
    const int c = mResolution;
    const int last = 2 * c - 1;
    // The view rectangle comes clipped to the image, whatever the caller hands in.
    const int x0 = 2 * std::min(std::max(rectMin.x, 0), c);
    const int y0 = 2 * std::min(std::max(rectMin.y, 0), c);
    const int x1 = std::min(2 * std::min(std::max(rectMax.x, -1), c) + 1, last);
    const int y1 = std::min(2 * std::min(std::max(rectMax.y, -1), c) + 1, last);
    const uint8_t* alpha = mAlpha.data();
    const uint8_t* mask = mBuildingMask.data();

    // Pass A reads only the alpha image and the mask, so rows may go outer. The
    // 3 x 3 pixels around (u, v) fall on a 2 x 2 block of texels: the pixel's
    // own texel twice and its neighbour towards the pixel's side once, in each
    // direction; so the nine-pixel sum is a weighted sum over four texels.
    for (int v = y0; v <= y1; ++v)
    {
        uint8_t* out = &mResult[size_t(v) * size_t(2 * c)];
        const int ty = v / 2;
        const bool rowBorder = v == 0 || v == last;
        // For v = 5 the three rows 4, 5, 6 fall on texels 2, 2, 3, so texel row 2 weighs 2 and row
        // 3 weighs 1. For v = 4 the rows 3, 4, 5 fall on 1, 2, 2 and the weights swap.
        const int rowA = (v & 1) != 0 ? ty : ty - 1;
        const int weightRowA = (v & 1) != 0 ? 2 : 1;
        const int weightRowB = 3 - weightRowA;
        for (int u = x0; u <= x1; ++u)
        {
            const int tx = u / 2;
            const size_t source = size_t(tx) + size_t(ty) * size_t(c);
            // Border pixels are copied because their neighbourhood would leave the image, and
            // building pixels because the second pass deals with them.
            if (rowBorder || u == 0 || u == last || mask[source] < 101)
            {
                out[u] = alpha[source];
                continue;
            }
            const int columnA = (u & 1) != 0 ? tx : tx - 1;
            const int weightColumnA = (u & 1) != 0 ? 2 : 1;
            const int weightColumnB = 3 - weightColumnA;
            const size_t a = size_t(columnA) + size_t(rowA) * size_t(c);
            const size_t b = a + size_t(c);
            int sum = 0, count = 0;
            auto add = [&](size_t texel, int weight) {
                // Building texels stay out of both sum and weight. Opacities 0, 90, 90, 180 with
                // weights 4, 2, 2, 1 give 540 / 9 = 60; if the last is a building the result is
                // 360 / 8 = 45. The pixel's own open texel weighs 4, so count cannot be 0.
                if (mask[texel] != 0)
                {
                    sum += weight * alpha[texel];
                    count += weight;
                }
            };
            add(a, weightColumnA * weightRowA);
            add(a + 1, weightColumnB * weightRowA);
            add(b, weightColumnA * weightRowB);
            add(b + 1, weightColumnB * weightRowB);
            out[u] = uint8_t(count > 0 ? sum / count : 0);
        }
    }

    // Pass B reads what it wrote before, so it keeps columns outer; only texel
    // columns holding a building texel in view have work.
    if (x0 <= x1 && y0 <= y1)
    {
        std::vector<uint8_t> columnHasBuilding(size_t(c), 0);
        for (int ty = y0 / 2; ty <= y1 / 2; ++ty)
        {
            const uint8_t* row = mask + size_t(ty) * size_t(c);
            for (int tx = x0 / 2; tx <= x1 / 2; ++tx)
            {
                if (row[tx] <= 99)
                    columnHasBuilding[size_t(tx)] = 1;
            }
        }
        for (int u = x0; u <= x1; ++u)
        {
            const int tx = u / 2;
            if (columnHasBuilding[size_t(tx)] == 0)
                continue;
            const int txSide = (u & 1) != 0 ? tx + 1 : tx - 1;
            const bool sideInside = txSide >= 0 && txSide < c;
            for (int v = y0; v <= y1; ++v)
            {
                const int ty = v / 2;
                const uint8_t* row = mask + size_t(ty) * size_t(c);
                if (row[tx] > 99)
                    continue;
                // The four direct neighbours lie in the pixel's own texel and
                // in the two texels across its sides; inside a building none of
                // them is open and the pixel has nothing to soften.
                const int tySide = (v & 1) != 0 ? ty + 1 : ty - 1;
                const bool open = row[tx] != 0 || (sideInside && row[txSide] != 0) ||
                                  (tySide >= 0 && tySide < c && mask[size_t(tx) + size_t(tySide) * size_t(c)] != 0);
                if (open)
                    SmoothPixel(u, v);
            }
        }
    }

    // Drawn after both passes so that they cannot overwrite it. The frame follows the map, not the
    // image: a 40 x 20 grid gets columns 0 and 79 and rows 0 and 39, whatever the view rectangle.
    for (int u = 0; u < 2 * mWidth; ++u)
    {
        Pixel(u, 0) = 255;
        Pixel(u, 2 * mHeight - 1) = 255;
    }
    for (int v = 0; v < 2 * mHeight; ++v)
    {
        Pixel(0, v) = 255;
        Pixel(2 * mWidth - 1, v) = 255;
    }
}

void FogOfWarRenderObject::SmoothPixel(int u, int v)
{
    // Softens a building's edge: its open neighbours share their opacity.
    int g = 0, n = 0;
    bool counted[4] = {false, false, false, false};
    const int direct[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}}; // below, right, above, left
    for (int k = 0; k < 4; ++k)
    {
        int nu = u + direct[k][0], nv = v + direct[k][1];
        if (!InImage(nu, nv) || MaskOfPixel(nu, nv) == 0)
            continue;
        counted[k] = true;
        g += Pixel(nu, nv);
        ++n;
    }
    if (n == 0)
        return;
    // The values passed in can be sums above 255, so they are capped before being narrowed to a
    // byte.
    auto write = [&](int wu, int wv, int value) {
        if (InImage(wu, wv))
            Pixel(wu, wv) = uint8_t(std::min(value, mMaxAlpha));
    };
    if (n == 1)
    {
        // With one open neighbour the sum is its own value, so the write does no more than cap it
        // at mMaxAlpha.
        for (int k = 0; k < 4; ++k)
        {
            if (counted[k])
                write(u + direct[k][0], v + direct[k][1], g);
        }
        return;
    }
    // Two open neighbours mean a building corner. If right is 40 and below is 60, both become 100,
    // or mMaxAlpha if that is lower. The sum and count then carry on into the diagonal average.
    if (n == 2)
    {
        int dx = counted[3] ? -1 : counted[1] ? 1 : 0;
        int dy = counted[2] ? -1 : counted[0] ? 1 : 0;
        write(u + dx, v, g);
        write(u, v + dy, g);
    }
    const int diagonal[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}}; // below-left, below-right, above-right, above-left
    int ox = 0, oy = 0;
    for (const auto& d : diagonal)
    {
        int nu = u + d[0], nv = v + d[1];
        if (!InImage(nu, nv) || MaskOfPixel(nu, nv) == 0)
            continue;
        g += Pixel(nu, nv);
        ++n;
        ox += d[0];
        oy += d[1];
    }
    // The open diagonals' offsets add up to the target. With right and below open and three open
    // diagonals, (-1, 1), (1, 1) and (1, -1) sum to (1, 1), the pixel beyond the corner. If (1, 1)
    // is closed the other two cancel and the building pixel itself gets the average.
    write(u + ox, v + oy, g / n);
}

void FogOfWarRenderObject::MakeTexture()
{
    if (VX::gTextureManager == nullptr)
        return;
    if (mTexture != nullptr)
        VX::gTextureManager->DestroyTexture(mTexture);
    mTexture = nullptr;
    // Drawn with the blend pair (0, 8) the ground is multiplied by the texel, so
    // the renderer gets what lets light through: 255 - opacity.
    std::vector<uint8_t> texels(mResult.size());
    for (size_t i = 0; i < mResult.size(); ++i)
        texels[i] = uint8_t(255 - mResult[i]);
    mTexture = VX::gTextureManager->CreateTexture(texels.data(), VX::TDF_L8, 2 * mResolution, 2 * mResolution,
                                                  "<FogOfWar0>");
    // The listed meshes still hold the pointer of the destroyed texture, so they must be switched
    // over before the next Render.
    for (VX::RenderObject* object : mDrawList)
    {
        if (!object->GetSurfaces().empty())
            object->GetSurfaces()[0]->mTexture = mTexture;
    }
}

// Writes the number of states and then the states row by row. The grid's width is not part of it,
// so the tiles line up on loading only for rows of the same length. Opacities are left out; Fade
// works them out from the states.
void FogOfWarRenderObject::Store(Archive& ar)
{
    ar << int(mStates.size());
    for (int state : mStates)
        ar << state;
}

// Needs Init first, as the grid's size limits what is kept. A count of 100 with 200 bytes left is
// cut to 50; a grid of 40 states keeps 40 and reads past the other 10, so the next reader starts
// in the right place. A negative count reads no state, and tiles without a stored state stay as
// they are.
bool FogOfWarRenderObject::Load(Archive& ar)
{
    VX::File* file = ar.GetLoadFile();
    if (file == nullptr || ar.GetBytesLeft() < 4)
    {
        VX::System::CPrint("FogOfWarRenderObject::Load(): no fog states stored");
        return false;
    }
    const int64_t count = int64_t(int32_t(file->ReadInt()));
    const int64_t available = std::max(ar.GetBytesLeft(), 0) / 4;
    const int64_t present = std::min(count, available);
    const int64_t kept = std::min<int64_t>(present, int64_t(mStates.size()));
    for (int64_t i = 0; i < kept; ++i)
        mStates[size_t(i)] = int(file->ReadInt());
    // Surplus states of a larger grid are read and dropped.
    for (int64_t i = kept; i < present; ++i)
        file->ReadInt();
    return true;
}

// The bounds are those of the image, which can be larger than the map; Fade does not write beyond
// the map, so those texels keep the 0 from Init.
int FogOfWarRenderObject::GetAlpha(int x, int y) const
{
    if (x < 0 || y < 0 || x >= mResolution || y >= mResolution)
        return 0;
    return mAlpha[size_t(x) + size_t(y) * size_t(mResolution)];
}

int FogOfWarRenderObject::GetBuildingMask(int x, int y) const
{
    if (x < 0 || y < 0 || x >= mResolution || y >= mResolution)
        return 0;
    return mBuildingMask[size_t(x) + size_t(y) * size_t(mResolution)];
}

int FogOfWarRenderObject::GetResultPixel(int u, int v) const
{
    if (!InImage(u, v))
        return 0;
    return mResult[size_t(u) + size_t(v) * size_t(2 * mResolution)];
}

// Null goes back to the game clock. The source is shared by the whole program, like the phase.
void FogOfWarRenderObject::SetStepMarkSource(StepMarkSource source)
{
    gStepMarkSource = source;
}

// Both values have to be reset together: phase -1 asks for a full refresh in the next Update, and
// the old fade time could still make Fade refuse it.
void FogOfWarRenderObject::ResetRefreshPhase()
{
    gFogPhase = -1;
    gFogLastFadeRealTime = -1.0;
}
