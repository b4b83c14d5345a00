#pragma once

#include "engine/render/Matrix.h"
#include "game/map/tiles/Tile.h"

class BuildingObject;
class TileObject;
namespace VX
{
class RenderObject;
}

// A piece placed on a building's top (piece 0: the generated fire stairs).
struct TopPiece
{
    int mId = -1;
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;
    float mOffsetZ = 0.0f;
    float mTurn = 0.0f;
    VX::Matrix mMatrix{true};
};

// A tile that carries (part of) a building. The root tile of a building holds its
// objects; the other tiles link to it as their owner and pass queries on.
class SceneObject;

class BuildingTile : public Tile
{
public:
    enum
    {
        NUM_LEVELS = 10,
        NUM_TOP_PIECES = 6
    };

    BuildingTile();
    ~BuildingTile() override;

    void Render(int stamp, float lampIntensity, bool shadowPass) override;
    float GetHeightAt(const VX::Vec3f& point) override;
    bool IntersectSegment(const VX::Vec3f& origin, const VX::Vec3f& direction, float* distance, int testId, int flags,
                          float minDistance, float maxDistance) override;
    void CollectCollisionGeometry(GeometryCollector& collector) override;
    bool Store(Archive& ar) override;
    bool Load(Archive& ar) override;
    void Clear() override;
    void DebugPrint(std::ostream& out) override;
    void AddForeignObject(const VX::Vec2i& source, int slot) override;
    void BuildFogGeometry(const VX::Vec2f& texelScale) override;

    void SetLevelObject(int id, int level);
    void SetTopPiece(int index, int id, float offsetX, float offsetY, float offsetZ, float turn);
    void RemoveTop();
    // Samples the street tiles in front of a shop from its "outside height" layer
    // (or frees them when the ground object has none).
    void ShapeShopStairs();

    float GetTopHeight() const { return mTopHeight; }
    void SetTopOffset(float offset) { mTopOffset = offset; }
    void SetShopShape(int shape) { mShopShape = shape; }
    int GetShopShape() const { return mShopShape; }
    int GetHeightInFloors() { return Root()->mHeightInFloors; }
    void SetShowOperate(bool on) { Root()->mShowOperate = on; }
    void SetShowWorkzone(bool on) { Root()->mShowWorkzone = on; }
    void SetShowDoorOverlay(bool on) { Root()->mShowDoorOverlay = on; }
    bool IsDoorOverlayShown() { return Root()->mShowDoorOverlay; }
    int GetWallId() { return Root()->mWallId; }
    int GetRoofId() { return Root()->mRoofId; }
    int GetWallFloors() { return Root()->mWallFloors; }
    int GetWindowsId() { return Root()->mWindowsId; }
    int GetFireStairs() { return Root()->mFireStairs; }
    int GetFireStairFloors() { return Root()->mFireStairFloors; }
    void SetWallId(int value) { Root()->mWallId = value; }
    void SetRoofId(int value) { Root()->mRoofId = value; }
    void SetWallFloors(int value) { Root()->mWallFloors = value; }
    void SetWindowsId(int value) { Root()->mWindowsId = value; }
    void SetFireStairs(int value) { Root()->mFireStairs = value; }
    void SetFireStairFloors(int value) { Root()->mFireStairFloors = value; }
    void SetShopWall(int value) { Root()->mShopWall = value; }
    void SetNoBack(bool value) { Root()->mNoBack = value; }
    TopPiece* GetTopPiece(int index);

    // Whether the building's top is taken off (asked of the root).
    bool IsOpened() { return Root()->mOpened; }
    // Whether the inside is drawn: the top off and no ceiling over it.
    bool IsInsideShown() { return Root()->mOpened && !Root()->mCeilingShown; }
    // The ground object's "ground" and "misc dropshadow" layers under the
    // object matrix (written to out); null on a tile that is not a root or
    // whose ground object is not loaded or lacks the layer.
    VX::RenderObject* GetGroundLayer(VX::Matrix& out);
    VX::RenderObject* GetDropShadowLayer(VX::Matrix& out);

    // The whole building as one new object for the one that blows it up:
    // the selected wall layer, the generated top and its windows, and the top
    // pieces, in the ground object's frame (written to out). The caller owns
    // it. Null on a tile that is not a root, or has no ground object, or
    // nothing to show.
    SceneObject* GetEntireBuildingGeometry(VX::Matrix& out);

    // Draws a character standing inside the building into the shop floor's
    // mirror, with its world matrix m.
    void RenderInMirror(SceneObject* object, const VX::Matrix& m);

    void GetObjectMatrix(VX::Matrix& out);
    void GetInverseObjectMatrix(VX::Matrix& out);
    // The window-row level drawn for a lamp intensity: 3 + floor(clamp(lamp, 0, 2)).
    static int WindowLevel(float lampIntensity);

    int mLevelCount;
    int mLevelObjects[NUM_LEVELS];
    int mDirtGroup;
    bool mOpened;
    bool mNoBack;
    bool mCeilingShown;
    bool mShowWorkzone;
    bool mShowDoorOverlay;
    bool mShowOperate;
    int mReflectionIndex;
    float mTopHeight;
    float mTopOffset;
    int mHeightInFloors;
    int mDefaultHeight;
    int mExtraValue;
    int mShopShape;
    int mWallId;
    int mWallFloors;
    int mRoofId;
    int mWindowsId;
    int mFireStairs;
    int mFireStairFloors;
    int mShopWall;
    TopPiece mTopPieces[NUM_TOP_PIECES];
    // While a map file is read the street tiles in front may not be read yet; the
    // engine shapes the steps once the whole grid is there.
    static bool sDeferStairShaping;

private:
    BuildingTile* Root();
    // The root's loaded ground object, with out set to its object matrix.
    BuildingObject* PlacedGroundObject(VX::Matrix& out);
    void Reset();
    void ReleaseAll();
    void ShapeFootprint(int id, bool sample);
    void GetShopSize(int id, int& w, int& h) const;
    void PieceMatrix(const TopPiece& piece, VX::Matrix& out) const;
};
