/*
 * Gives a grid cell its shared behaviour: the frame it is placed in, its record in a map file, the
 * walk to its owner, and the height and overlap calculations made against objects standing on it.
 * Load keeps the owner only as a grid position, so mOwner stays null until the engine has read the
 * whole grid and links it. Fog and render stamps are compared with the engine's current number, so
 * they need no reset between frames. The tile owns its height map and fog geometry and frees both
 * in Clear and in the destructor.
 */
#include "game/map/tiles/Tile.h"

#include <cmath>
#include <ostream>

#include "engine/core/System.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "game/sim/Archive.h"
#include "game/map/EditorView.h"
#include "game/map/buildings/Street.h"
#include "game/map/objects/TileObject.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/tiles/PolygonClipper.h"
#include "game/map/tiles/TileEngine.h"

namespace
{
const float kPi = 3.14159265f;
const float kHalfPi = 1.57079633f;
// One tile record without foreign objects: ten 32-bit values.
const int kTileRecordBytes = 10 * 4;
const int kForeignRecordBytes = 3 * 4;
} // namespace

Tile::Tile()
    : mKind(-1), mTilePos(-1, -1), mRotation(0), mPosition(-1.0f, -1.0f), mHeight(0.0f), mOwner(nullptr),
      mUniqueHeightMap(nullptr), mHeightMapSize{0, 0}, mRenderStamp(0), mLastTestId(0), mFogStamp(0),
      mEditorMarkers{-1, -1, -1, -1, -1, -1, -1}, mFogGeometry(nullptr), mReserved(-1), mLoadedOwnerPos(-1, -1)
{
    // Clear frees the height map and the fog geometry, so both pointers have to be null from the
    // initialiser list before it runs.
    Tile::Clear();
}

Tile::~Tile()
{
    ClearUniqueHeightMap();
    FreeFogGeometry();
}

float Tile::FrameTurn(int rotation)
{
    // Quarter turns on top of a fixed half turn: rotation 1 gives pi / 2 + pi, about 4.71 radians.
    return static_cast<float>(rotation) * kHalfPi + kPi;
}

void Tile::GetFrameMatrix(VX::Matrix& out) const
{
    out.SetIdentity();
    // mPosition is a pair on the ground plane, so its y is the world's z.
    out.Translate(mPosition.x, mHeight, mPosition.y);
    out.RotateY(FrameTurn(mRotation));
}

void Tile::Render(int, float, bool)
{
    // The editor's marker models belong to the editor document; outside the
    // editor a bare tile draws nothing.
    if (!gEditorView.IsEditorRunning())
        return;
    VX::Matrix m;
    // The same placement as GetFrameMatrix, but 1.5 higher.
    m.Translate(mPosition.x, mHeight + 1.5f, mPosition.y);
    m.RotateY(FrameTurn(mRotation));
    for (int marker : mEditorMarkers)
    {
        if (marker == -1)
            continue;
        if (TileObject* model = gEditorView.MarkerModel(marker))
            model->Render(m, this, false);
    }
}

void Tile::RenderLightPosts(int) {}

float Tile::GetHeightAt(const VX::Vec3f&)
{
    return 0.0f;
}

void Tile::SetHeight(float height)
{
    mHeight = height;
}

bool Tile::IntersectSegment(const VX::Vec3f&, const VX::Vec3f&, float*, int, int, float, float)
{
    return false;
}

void Tile::CollectCollisionGeometry(GeometryCollector&) {}

bool Tile::Store(Archive& ar)
{
    // The owner is written as a grid position, since a pointer means nothing in a file; (-1, -1)
    // stands for none. The order of the values here has to match the reads in Load.
    VX::Vec2i owner = mOwner != nullptr ? mOwner->mTilePos : VX::Vec2i(-1, -1);
    ar << mTilePos << mRotation << mPosition << mHeight << owner;
    int count = static_cast<int>(mForeignObjects.size());
    ar << count;
    for (const TileForeignObject& record : mForeignObjects)
        ar << record.mSource << record.mSlot;
    ar << mReserved;
    return true;
}

// Expects a freshly made tile, because foreign records are added to the list it already has. On
// false the tile is left partly filled and should be dropped.
bool Tile::Load(Archive& ar)
{
    // Covers the fixed part in one go, including the count and the closing mReserved, so the reads
    // up to the count need no checks of their own.
    if (ar.GetBytesLeft() < kTileRecordBytes)
    {
        VX::System::CPrint("Tile::Load(): the tile record is cut short");
        return false;
    }
    mTilePos.x = ar.ReadInt();
    mTilePos.y = ar.ReadInt();
    mRotation = ar.ReadInt();
    ar.ReadFloat(); // the stored centre is recomputed from the tile position below
    ar.ReadFloat();
    mHeight = ar.ReadFloat();
    mLoadedOwnerPos.x = ar.ReadInt();
    mLoadedOwnerPos.y = ar.ReadInt();
    // A turn outside 0..3 would place every object and height sample wrongly.
    if (mRotation < 0 || mRotation > 3 || !std::isfinite(mHeight))
    {
        VX::System::CPrint("Tile::Load(): tile (%d, %d) has the turn %d or a height that is no number", mTilePos.x,
                           mTilePos.y, mRotation);
        return false;
    }
    mOwner = nullptr;
    // A tile is 5 units wide and its position is its middle: tile (3, 0) lies at (17.5, 2.5).
    mPosition = VX::Vec2f(static_cast<float>(mTilePos.x) * 5.0f + 2.5f, static_cast<float>(mTilePos.y) * 5.0f + 2.5f);
    int count = ar.ReadInt();
    // Four bytes are held back for mReserved behind the list. With 40 bytes left, (40 - 4) / 12
    // allows 3 records. Dividing the bytes instead of multiplying the count keeps a huge count
    // from overflowing.
    if (count < 0 || count > (ar.GetBytesLeft() - 4) / kForeignRecordBytes)
    {
        VX::System::CPrint("Tile::Load(): tile (%d, %d) lists %d foreign objects, more than the file holds",
                           mTilePos.x, mTilePos.y, count);
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        // The whole record is read before its slot is judged, so skipping one still leaves the
        // archive at the start of the next.
        TileForeignObject record;
        record.mSource.x = ar.ReadInt();
        record.mSource.y = ar.ReadInt();
        record.mSlot = ar.ReadInt();
        // A street has ten object slots; a record naming another cannot be drawn.
        if (record.mSlot < 0 || record.mSlot >= 10)
            continue;
        mForeignObjects.push_back(record);
    }
    mReserved = ar.ReadInt();
    return true;
}

void Tile::Clear()
{
    mKind = -1;
    mTilePos = VX::Vec2i(-1, -1);
    mPosition = VX::Vec2f(-1.0f, -1.0f);
    mRotation = 0;
    mHeight = 0.0f;
    mOwner = nullptr;
    mRenderStamp = 0;
    mLastTestId = 0;
    mFogStamp = 0;
    ClearUniqueHeightMap();
    for (int& marker : mEditorMarkers)
        marker = -1;
    FreeFogGeometry();
    mReserved = -1;
    mLoadedOwnerPos = VX::Vec2i(-1, -1);
}

void Tile::DebugPrint(std::ostream&) {}

void Tile::AddForeignObject(const VX::Vec2i&, int) {}

void Tile::BuildFogGeometry(const VX::Vec2f&) {}

// Turns the offset by this tile's rotation and adds its grid position. The result may lie outside
// the grid, so look it up through the engine's checked access.
VX::Vec2i& Tile::RotateOffset(VX::Vec2i& out, const VX::Vec2i& offset) const
{
    return TileEngine::RotateOffset(out, mTilePos, mRotation, offset);
}

bool Tile::IsRenderedThisFrame() const
{
    return gTileEngine != nullptr && mRenderStamp == gTileEngine->mRenderStamp;
}

// Walks from this tile up to its root, stamping on the way, and returns the root's geometry to the
// first caller with a given stamp. For a building of three tiles the first one visited gets the
// geometry; the other two run into the stamped root and get null. The root keeps ownership of what
// is returned.
VX::RenderObject* Tile::CollectFogGeometry(int stamp)
{
    Tile* tile = this;
    // Bounded by the grid size: owners are checked at load to be roots, but an
    // editor-made chain must not spin either.
    for (int steps = 0; tile != nullptr && steps < 1 << 16; ++steps)
    {
        if (tile->mFogStamp == stamp)
            return nullptr;
        tile->mFogStamp = stamp;
        if (tile->mOwner == nullptr)
            return tile->mFogGeometry;
        tile = tile->mOwner;
    }
    return nullptr;
}

// Samples the source's height over this tile into a new grid: a copy of the source is brought into
// the tile's frame and one ray per sample is shot straight down. A null source or a resolution
// outside 1 to 1024 returns early and keeps the old map.
void Tile::SetUniqueHeightMap(const VX::Vec2i& resolution, VX::RenderObject* source, const VX::Matrix& placement,
                              bool)
{
    if (source == nullptr)
    {
        VX::System::CPrint("WARNING: No renderobject to sample in Tile::SetUniqueHeightMap(). Tilepos: %d, %d",
                           mTilePos.x, mTilePos.y);
        return;
    }
    int nx = resolution.x, ny = resolution.y;
    if (nx <= 0 || ny <= 0 || nx > 1024 || ny > 1024)
        return;
    VX::Matrix frame, inverse, local;
    GetFrameMatrix(frame);
    frame.AffineInverse(inverse);
    // Takes the source from its own space through the world into the tile's frame, where the tile
    // spans -2.5 to 2.5 in x and z.
    local.Multiply(inverse, placement);
    VX::RenderObject copy;
    copy.Add(source, false, &local);

    ClearUniqueHeightMap();
    mUniqueHeightMap = new float[static_cast<size_t>(nx) * static_cast<size_t>(ny)];
    mHeightMapSize[0] = nx;
    mHeightMapSize[1] = ny;

    const float* baseSamples = nullptr;
    int baseCount = 0;
    bool hasBaseHeight = false;
    float baseHeight = 0.0f;
    // Kind 0 is a street, which makes the cast valid. A ground object with a height grid gives a
    // base per sample, one without gives its uniform height to the whole tile, and a street
    // without ground gives no base.
    if (mKind == 0)
    {
        TileObject* ground = static_cast<Street*>(this)->GetAccessoryObject(0);
        if (ground != nullptr)
        {
            int bw = 0, bh = 0;
            ground->GetHeightGridSize(bw, bh);
            baseSamples = ground->GetHeightGrid();
            baseCount = baseSamples != nullptr && bw > 0 && bh > 0 ? bw * bh : 0;
            if (baseCount == 0)
                baseSamples = nullptr;
            hasBaseHeight = baseSamples == nullptr;
            baseHeight = ground->GetUniformHeight();
        }
    }
    for (int i = 0; i < nx; ++i)
    {
        // Moves the first and last rays inwards by a hundredth of a step, since a ray exactly on
        // the border can miss a triangle that ends there. With nx = 10 sample 0 lies at -2.495
        // instead of -2.5.
        float ox = i == 0 ? 0.01f : (i == nx - 1 ? -0.01f : 0.0f);
        for (int j = 0; j < ny; ++j)
        {
            float oz = j == 0 ? 0.01f : (j == ny - 1 ? -0.01f : 0.0f);
            int index = i + j * nx;
            VX::Vec3f origin((static_cast<float>(i) + ox) * 5.0f / static_cast<float>(nx) - 2.5f, 10.0f,
                             (static_cast<float>(j) + oz) * 5.0f / static_cast<float>(ny) - 2.5f);
            // A base grid of another size has no sample of the same index here.
            bool hasSample = baseSamples != nullptr && index < baseCount;
            float base = hasSample ? baseSamples[index] : (hasBaseHeight ? baseHeight : 0.0f);
            float t = 0.0f;
            float value = base;
            if (copy.HitTriangles(origin, VX::Vec3f(0.0f, -1.0f, 0.0f), &t, -1e20f, 1e20f))
            {
                // The ray starts at height 10 and has unit length, so a hit at t = 9.8 means a
                // height of 0.2. Where there is a base the higher value wins, so the source can
                // raise the ground but not sink it.
                float h = 10.0f - t;
                value = (hasSample || hasBaseHeight) ? (h > base ? h : base) : h;
            }
            mUniqueHeightMap[index] = value;
        }
    }
}

void Tile::ClearUniqueHeightMap()
{
    delete[] mUniqueHeightMap;
    mUniqueHeightMap = nullptr;
    mHeightMapSize[0] = mHeightMapSize[1] = 0;
}

// Returns the catalog id of the ground object (slot 0) that a neighbouring street pushes into this
// tile, or -1. Only the first slot 0 record counts: when its source is no street, later records
// are not tried.
int Tile::GetForeignGroundObject() const
{
    for (const TileForeignObject& record : mForeignObjects)
    {
        if (record.mSlot != 0)
            continue;
        Tile* source = gTileEngine != nullptr ? gTileEngine->GetTile(record.mSource) : nullptr;
        if (source != nullptr && source->mKind == 0)
            return static_cast<Street*>(source)->mAccessories[0].mId;
        return -1;
    }
    return -1;
}

// Works from coarse to fine. The object's box gives a range of tiles, then each tile's square is
// clipped against the object's triangles until one leaves something behind. The tiles may lie
// outside the grid, so the caller has to check them.
std::vector<VX::Vec2i> Tile::FindObjectOverlaps(TileObject* object, const VX::Matrix& placement) const
{
    std::vector<VX::Vec2i> result;
    SceneObject* bounds = object != nullptr ? object->GetBoundsObject() : nullptr;
    if (bounds == nullptr)
        return result;
    // The box and the triangles come from the same part: a lamp post has no body.
    VX::RenderObject* mesh = bounds->GetRenderObject();
    VX::Vec3f p, q;
    bounds->CalcAABB(p, q);
    // Shrinks the box by a tenth towards the object's origin, so slight overhang does not count:
    // an edge at 2.6 comes in to 2.34, inside the 2.5 of a centred tile.
    p = VX::Vec3f(p.x * 0.9f, p.y * 0.9f, p.z * 0.9f);
    q = VX::Vec3f(q.x * 0.9f, q.y * 0.9f, q.z * 0.9f);
    // Only x and z of the result are used, so these four corners of the outline are enough for a
    // placement that turns about the vertical axis.
    VX::Vec3f corners[4] = {p, q, VX::Vec3f(q.x, 0.0f, p.z), VX::Vec3f(p.x, 0.0f, q.z)};
    VX::Vec3f lo(9999999.0f, 9999999.0f, 9999999.0f), hi(-9999999.0f, -9999999.0f, -9999999.0f);
    for (const VX::Vec3f& corner : corners)
    {
        VX::Vec3f w = placement.Transform(corner);
        lo = VX::Vec3f(std::fmin(lo.x, w.x), std::fmin(lo.y, w.y), std::fmin(lo.z, w.z));
        hi = VX::Vec3f(std::fmax(hi.x, w.x), std::fmax(hi.y, w.y), std::fmax(hi.z, w.z));
    }
    // Far-off boxes come from broken placements; they would make the loop below
    // run over millions of tiles that no grid has.
    const float kLimit = 128.0f * 5.0f * 4.0f;
    if (!(lo.x > -kLimit && lo.z > -kLimit && hi.x < kLimit && hi.z < kLimit))
        return result;
    // A factor of 0.2 is one over the tile size: a box from x = 4 to x = 11 covers columns 0 to 2.
    int x0 = static_cast<int>(lo.x * 0.2f), x1 = static_cast<int>(hi.x * 0.2f);
    int z0 = static_cast<int>(lo.z * 0.2f), z1 = static_cast<int>(hi.z * 0.2f);
    if (x0 == x1 && z0 == z1)
        return result;
    if (mesh == nullptr || mesh->GetPositions() == nullptr)
        return result;
    VX::Matrix inverse;
    placement.AffineInverse(inverse);
    PolygonClipper clipper;
    const VX::Vec3f* positions = mesh->GetPositions();
    int vertexCount = mesh->GetNumVertices();
    for (int z = z0; z <= z1; ++z)
    {
        for (int x = x0; x <= x1; ++x)
        {
            VX::Vec3f world[4] = {VX::Vec3f(5.0f * x, 0.0f, 5.0f * z), VX::Vec3f(5.0f * x + 5.0f, 0.0f, 5.0f * z),
                                  VX::Vec3f(5.0f * x + 5.0f, 0.0f, 5.0f * z + 5.0f),
                                  VX::Vec3f(5.0f * x, 0.0f, 5.0f * z + 5.0f)};
            VX::Vec2f square[4];
            for (int k = 0; k < 4; ++k)
            {
                // The square is brought into the object's space rather than the triangles into the
                // world, which costs four transforms per tile instead of three per face.
                VX::Vec3f s = inverse.Transform(world[k]);
                square[k] = VX::Vec2f(s.x, s.z);
            }
            bool reached = false;
            for (const VX::RenderObjectSurface* surface : mesh->GetSurfaces())
            {
                for (const VX::RenderObjectFace& face : surface->mFaces)
                {
                    if (face.a >= vertexCount || face.b >= vertexCount || face.c >= vertexCount)
                        continue;
                    // A convex polygon gains at most one corner per clip, so a triangle clipped by
                    // four edges has at most 3 + 4 = 7 points and fits the buffers.
                    VX::Vec2f bufferA[PolygonClipper::MAX_POINTS], bufferB[PolygonClipper::MAX_POINTS];
                    bufferA[0] = VX::Vec2f(positions[face.a].x, positions[face.a].z);
                    bufferA[1] = VX::Vec2f(positions[face.b].x, positions[face.b].z);
                    bufferA[2] = VX::Vec2f(positions[face.c].x, positions[face.c].z);
                    int count = 3;
                    VX::Vec2f* in = bufferA;
                    VX::Vec2f* out = bufferB;
                    for (int edge = 0; edge < 4 && count > 0; ++edge)
                    {
                        int outCount = 0;
                        clipper.ClipToEdge(in, out, count, outCount, square[edge], square[(edge + 1) % 4]);
                        count = outCount;
                        // The buffers trade places after each edge, so in holds the latest polygon
                        // for the next one.
                        VX::Vec2f* swap = in;
                        in = out;
                        out = swap;
                    }
                    if (count > 0)
                    {
                        reached = true;
                        break;
                    }
                }
                if (reached)
                    break;
            }
            if (reached)
                result.push_back(VX::Vec2i(x, z));
        }
    }
    return result;
}

bool Tile::FindHeightGrid(TileObject* ground, float base, HeightGrid& grid, float& level)
{
    level = base;
    if (ground == nullptr)
        return false;
    grid.mSamples = ground->GetHeightGrid();
    ground->GetHeightGridSize(grid.mColumns, grid.mRows);
    if (grid.mSamples != nullptr && grid.mColumns > 0 && grid.mRows > 0)
        return true;
    level = ground->GetUniformHeight() + base;
    return false;
}

float Tile::SampleBilinear(const float* samples, int gw, int gh, float gx, float gz, float base)
{
    if (samples == nullptr || gw < 2 || gh < 2)
        return base;
    // Column and row checked apart, in floating point (NaN included).
    if (!(gx >= 0.0f && gx < static_cast<float>(gw - 1) && gz >= 0.0f && gz < static_cast<float>(gh - 1)))
        return base;
    int col = static_cast<int>(gx), row = static_cast<int>(gz);
    if (col > gw - 2 || row > gh - 2)
        return base;
    float fx = gx - static_cast<float>(col), fz = gz - static_cast<float>(row);
    auto s = [&](int r, int c) { return samples[r * gw + c]; };
    // Weights each sample by its nearness: with fx = 0.25 and fz = 0 the result is three quarters
    // of the left sample plus a quarter of the right one, plus base.
    return s(row, col) * (1.0f - fx) * (1.0f - fz) + s(row, col + 1) * fx * (1.0f - fz) +
           s(row + 1, col) * (1.0f - fx) * fz + s(row + 1, col + 1) * fx * fz + base;
}

void Tile::FreeFogGeometry()
{
    if (mFogGeometry == nullptr)
        return;
    // The fog texture belongs to the fog of war; the geometry only borrows it.
    for (VX::RenderObjectSurface* surface : mFogGeometry->GetSurfaces())
        surface->mTexture = nullptr;
    delete mFogGeometry;
    mFogGeometry = nullptr;
}
