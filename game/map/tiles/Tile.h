#pragma once

#include <iosfwd>
#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "engine/render/Vec3f.h"

namespace VX
{
class Matrix;
class RenderObject;
}
class Archive;
class GeometryCollector;
class TileObject;

// A link to an object of another (street) tile whose geometry reaches into this one.
struct TileForeignObject
{
    VX::Vec2i mSource;
    int mSlot = 0;
};

// One 5 by 5 cell of the drawn city. Buildings and streets derive from it; the
// engine, the logical map, sight tests and picking talk to them through the
// virtual operations below.
class Tile
{
public:
    enum
    {
        NUM_EDITOR_MARKERS = 7
    };

    Tile();
    virtual ~Tile();
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;

    virtual void Render(int stamp, float lampIntensity, bool shadowPass);
    virtual void RenderLightPosts(int stamp);
    virtual float GetHeightAt(const VX::Vec3f& point);
    virtual void SetHeight(float height);
    virtual bool IntersectSegment(const VX::Vec3f& origin, const VX::Vec3f& direction, float* distance, int testId,
                                  int flags, float minDistance, float maxDistance);
    virtual void CollectCollisionGeometry(GeometryCollector& collector);
    virtual bool Store(Archive& ar);
    // False when the record is cut short or plainly wrong (a turn outside 0..3);
    // the caller then refuses the whole file.
    virtual bool Load(Archive& ar);
    virtual void Clear();
    virtual void DebugPrint(std::ostream& out);
    virtual void AddForeignObject(const VX::Vec2i& source, int slot);
    virtual void BuildFogGeometry(const VX::Vec2f& texelScale);

    void SetPosition(const VX::Vec2f& position) { mPosition = position; }
    void GetPosition(VX::Vec2f& out) const { out = mPosition; }
    void SetTilePos(int x, int y) { mTilePos = VX::Vec2i(x, y); }
    void GetTilePos(VX::Vec2i& out) const { out = mTilePos; }
    int GetRotation() const { return mRotation; }
    void SetOwner(Tile* owner) { mOwner = owner; }
    Tile* GetOwner() { return mOwner != nullptr ? mOwner : this; }
    const Tile* GetOwner() const { return mOwner != nullptr ? mOwner : this; }
    // A flag byte kept on the root of the owner chain (the building's root
    // tile); clear until the tile engine sets it.
    void SetRootFlag(bool flag) { const_cast<Tile*>(GetOwner())->mRootFlag = flag; }
    bool GetRootFlag() const { return GetOwner()->mRootFlag; }
    VX::Vec2i& RotateOffset(VX::Vec2i& out, const VX::Vec2i& offset) const;
    bool IsRenderedThisFrame() const;
    VX::RenderObject* CollectFogGeometry(int stamp);
    void SetUniqueHeightMap(const VX::Vec2i& resolution, VX::RenderObject* source, const VX::Matrix& placement,
                            bool flag);
    void ClearUniqueHeightMap();
    void ClearForeignObjects() { mForeignObjects.clear(); }
    int GetForeignGroundObject() const;
    // Grid positions (other than within one tile) whose ground square the object's
    // triangles reach, row by row.
    std::vector<VX::Vec2i> FindObjectOverlaps(class TileObject* object, const VX::Matrix& placement) const;

    // The turn of a tile's frame about the vertical axis.
    static float FrameTurn(int rotation);
    // Translate to the centre at the tile height, then the frame turn.
    void GetFrameMatrix(VX::Matrix& out) const;

    int mKind;
    VX::Vec2i mTilePos;
    int mRotation;
    VX::Vec2f mPosition;
    float mHeight;
    Tile* mOwner;
    float* mUniqueHeightMap;
    int mHeightMapSize[2];
    int mRenderStamp;
    int mLastTestId;
    int mFogStamp;
    int mEditorMarkers[NUM_EDITOR_MARKERS];
    std::vector<TileForeignObject> mForeignObjects;
    VX::RenderObject* mFogGeometry;
    int mReserved;
    bool mRootFlag = false;
    // The owner position as read from a map file; the engine links it once every
    // tile of the grid is read, because an owner may come later in grid order.
    VX::Vec2i mLoadedOwnerPos;

protected:
    // A ground object's height samples, row-major, so many columns by rows.
    struct HeightGrid
    {
        const float* mSamples = nullptr;
        int mColumns = 0;
        int mRows = 0;
    };
    // The look-up every height on a ground object starts with: true, and the
    // object's grid, when it has one. Otherwise false, and level is where the
    // ground stands: base without an object, the object's uniform height above
    // base for one without a grid. How a point maps onto the grid is the
    // caller's: each kind of tile places its ground differently.
    static bool FindHeightGrid(TileObject* ground, float base, HeightGrid& grid, float& level);
    // Bilinear blend of a row-major sample grid at fractional sample coordinates;
    // base when any of the four samples lies outside the grid (checked per column
    // and row, so a point past an edge never reads the next row).
    static float SampleBilinear(const float* samples, int gw, int gh, float gx, float gz, float base);
    void FreeFogGeometry();
};
