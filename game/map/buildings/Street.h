#pragma once

#include "engine/render/Matrix.h"
#include "game/map/tiles/Tile.h"

class TileFreeSpaceGrid;
class TileObject;

// One placed object of a street tile.
struct StreetAccessory
{
    int mId = -1;
    float mOffsetX = 0.0f;
    float mOffsetZ = 0.0f;
    float mTurn = 0.0f;
    VX::Matrix mMatrix{true};
    // Start at values that no frame stamp or query id takes.
    int mRenderStamp = -1;
    int mTestId = -1;
};

// A tile that is not a building: road, pavement, square or water, with up to ten
// objects (0 the ground piece).
class Street : public Tile
{
public:
    enum
    {
        NUM_ACCESSORIES = 10
    };

    Street();
    ~Street() override;

    void Render(int stamp, float lampIntensity, bool shadowPass) override;
    void RenderLightPosts(int stamp) override;
    float GetHeightAt(const VX::Vec3f& point) override;
    void SetHeight(float height) override;
    bool IntersectSegment(const VX::Vec3f& origin, const VX::Vec3f& direction, float* distance, int testId, int flags,
                          float minDistance, float maxDistance) override;
    bool Store(Archive& ar) override;
    bool Load(Archive& ar) override;
    void Clear() override;
    void DebugPrint(std::ostream& out) override;
    void AddForeignObject(const VX::Vec2i& source, int slot) override;
    void BuildFogGeometry(const VX::Vec2f& texelScale) override;

    void SetAccessory(int index, int id, float offsetX, float offsetZ, float turn);
    void RenderEdge(int stamp);
    bool IntersectAccessory(const VX::Vec3f& origin, const VX::Vec3f& direction, float* distance, int testId,
                            int flags, int index, float minDistance, float maxDistance);
    void MarkFreeSpace(TileFreeSpaceGrid& grid);
    // The loaded catalog object of an accessory slot, or null.
    TileObject* GetAccessoryObject(int index) const;
    // The height from this tile's own samples only (its height map or its ground
    // piece), never from a neighbour: a foreign ground piece asks its source here,
    // so chains of foreign grounds cannot loop.
    float GetOwnHeightAt(const VX::Vec3f& point);
    // The highest top of the own and foreign accessories' boxes.
    void ComputeTallestAccessory();

    // Brings a loaded turn into [0, 2 pi]; 0 when 2000 steps do not (or it is no number).
    static float NormalizeTurn(float turn);

    int mAccessoryCount;
    StreetAccessory mAccessories[NUM_ACCESSORIES];
    float mTallestAccessory;

private:
    void RebuildAccessoryMatrix(int index);
    void RenderAccessory(StreetAccessory& accessory, int stamp, Tile* owner, bool shadowPass);
    void ReleaseAccessories();
};
