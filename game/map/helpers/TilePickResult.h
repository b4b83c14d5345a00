#pragma once

#include "engine/render/Vec3f.h"

class Business;
class Character;
class Item;
class Tile;
class Vehicle;

// One building part that a pick hit: the business of the building (null
// while the building holds none) and the hit distance.
struct TilePickEntry
{
    Business* mBusiness = nullptr;
    float mDistance = -1.0f;
};

// The answer of one pick: what lies under the mouse. Distances are ray
// parameters along the pick direction; -1 means nothing was recorded.
class TilePickResult
{
public:
    // Cleared, with the surface point at the origin.
    TilePickResult();

    // Every pointer null, every distance -1, the surface distance 1e8; the
    // surface point stays where it was.
    void Clear();

    // Objects that leave play drop out of the result at once, so that nothing
    // reads them between their deletion and the next pick.
    void ForgetBusiness(const Business* business);
    void ForgetCharacter(const Character* character);
    void ForgetVehicle(const Vehicle* vehicle);
    void ForgetItem(const Item* item);

    // The building tile whose building geometry was hit last.
    Tile* mHitBuildingTile;
    TilePickEntry mBuildingFront;
    TilePickEntry mBuildingBack;
    TilePickEntry mWorkZoneFront;
    TilePickEntry mWorkZoneBack;
    TilePickEntry mOperateFront;
    TilePickEntry mOperateBack;
    Character* mCharacter;
    float mCharacterDistance;
    Vehicle* mVehicle;
    float mVehicleDistance;
    Item* mItem;
    float mItemDistance;
    // The nearest walkable surface that was hit, else the ground under the ray.
    float mSurfaceDistance;
    VX::Vec3f mSurfacePoint;
};
