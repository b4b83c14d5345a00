#pragma once

#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "engine/render/Vec3f.h"
#include "game/map/helpers/TilePickResult.h"

class Building;
class Business;
class Character;
class Item;
class RtsCamera;
class Vehicle;

// The kinds of thing a pick can hit, as bits of a test mask. A segment test
// through the tiles takes a mask of them: the kinds a pick asks for, or
// PICK_SIGHT_LINE, which hits no kind but the collision shapes that line of
// sight and line of fire stop at.
enum EPickKind
{
    PICK_BUILDING = 1,
    PICK_WORKZONE = 2,
    PICK_CHARACTER = 4,
    PICK_ITEM = 8,
    PICK_SURFACE = 16,
    PICK_OPERATE = 32,
    PICK_SIGHT_LINE = 64,
    PICK_VEHICLE = 128
};

// Finds what lies under the mouse in the game view: it walks the tiles under
// the view ray from the near edge of the view to the ground point, lets each
// tile and its neighbours test their objects against the ray, tests the
// characters and vehicles standing there and then the world's items, and
// collects the hits in its result. One exists per game.
class TilePicker
{
public:
    TilePicker();
    ~TilePicker();
    TilePicker(const TilePicker&) = delete;
    TilePicker& operator=(const TilePicker&) = delete;

    // Fills the result for the ray from the camera along the direction. A ray
    // that does not point down meets no ground and leaves the result cleared.
    void Pick(const RtsCamera& camera, const VX::Vec3f& direction);
    // Stores one hit of the object under test (the current tile's building
    // part, or the current character, vehicle or item).
    void RecordHit(EPickKind kind, float distance);

    // The steps of a pick.
    void TestTile(const VX::Vec2i& tile, const VX::Vec3f& origin, const VX::Vec3f& direction);
    void TestTileArea(const VX::Vec2i& tile, const VX::Vec3f& origin, const VX::Vec3f& direction);
    void Walk(const VX::Vec2f& start, const VX::Vec2f& end, const VX::Vec3f& origin, const VX::Vec3f& direction);
    bool TestItems(const VX::Vec3f& origin, const VX::Vec3f& direction);

    TilePickResult& GetResult() { return mResult; }
    const TilePickResult& GetResult() const { return mResult; }
    int GetPickStamp() const { return mPickStamp; }
    // The tiles of the map tested in the current walk, in the order of testing.
    const std::vector<VX::Vec2i>& GetTestedTiles() const { return mTestedTiles; }

    // What the tile objects call with their hits: the running game's picker
    // records them; the map editor has no picker and records nothing.
    static void ReportHit(EPickKind kind, float distance);
    // What the building tiles call when their building geometry was hit.
    static void ReportHitBuildingTile(Tile* tile);
    // An object leaving play clears its entries of the running game's picker.
    static void ForgetBusiness(const Business* business);
    static void ForgetCharacter(const Character* character);
    static void ForgetVehicle(const Vehicle* vehicle);
    static void ForgetItem(const Item* item);

private:
    void TestCharacter(Character* character, const VX::Vec3f& origin, const VX::Vec3f& direction);
    bool WasTested(const VX::Vec2i& tile) const;
    void MarkTested(const VX::Vec2i& tile);

    TilePickResult mResult;
    int mPickStamp;
    VX::Vec3f mOrigin;
    VX::Vec3f mDirection;
    VX::Vec2i mCurrentTile;
    Character* mCurrentCharacter;
    Vehicle* mCurrentVehicle;
    Item* mCurrentItem;
    std::vector<VX::Vec2i> mTestedTiles;
    // The walk that last tested each tile of the map, so that a long walk does
    // not search its whole list for every neighbour.
    std::vector<int> mTileWalk;
    int mWalkStamp;
    int mMapWidth;
    int mMapHeight;
};

// The running game's picker; null outside a game and in the map editor.
extern TilePicker* gTilePicker;

// The fast ray-box test (Woo): true when the ray from origin along direction
// meets the box, with the point where it enters (the origin itself when it
// starts inside).
bool RayBoxIntersection(const VX::Vec3f& boxMin, const VX::Vec3f& boxMax, const VX::Vec3f& origin,
                        const VX::Vec3f& direction, VX::Vec3f& hitPoint);
