/*
 * Holds the latest hits of a pick and resets them to a state that reads as no hit. Clear does so
 * for the whole result, while the Forget methods reset just the entries that name one object,
 * comparing pointers without reading through them.
 */
#include "game/map/helpers/TilePickResult.h"

TilePickResult::TilePickResult()
{
    Clear();
    mSurfacePoint = VX::Vec3f(0.0f, 0.0f, 0.0f);
}

void TilePickResult::Clear()
{
    mHitBuildingTile = nullptr;
    TilePickEntry* entries[] = {&mBuildingFront, &mBuildingBack, &mWorkZoneFront,
                                &mWorkZoneBack,  &mOperateFront, &mOperateBack};
    for (TilePickEntry* entry : entries)
        *entry = TilePickEntry();
    mCharacter = nullptr;
    mCharacterDistance = -1.0f;
    mVehicle = nullptr;
    mVehicleDistance = -1.0f;
    mItem = nullptr;
    mItemDistance = -1.0f;
    // Large, so that the first surface hit is nearer and wins: TilePicker::RecordHit takes a
    // surface only below this distance, and a -1 here would refuse them.
    mSurfaceDistance = 100000000.0f;
}

void TilePickResult::ForgetBusiness(const Business* business)
{
    if (business == nullptr)
        return;
    // Work and operate zones designate the business just as the body does.
    TilePickEntry* entries[] = {&mBuildingFront, &mBuildingBack, &mWorkZoneFront,
                                &mWorkZoneBack,  &mOperateFront, &mOperateBack};
    // No early exit, as one business can fill several entries.
    for (TilePickEntry* entry : entries)
    {
        if (entry->mBusiness == business)
            *entry = TilePickEntry();
    }
}

void TilePickResult::ForgetCharacter(const Character* character)
{
    if (character == nullptr || mCharacter != character)
        return;
    mCharacter = nullptr;
    mCharacterDistance = -1.0f;
}

void TilePickResult::ForgetVehicle(const Vehicle* vehicle)
{
    if (vehicle == nullptr || mVehicle != vehicle)
        return;
    mVehicle = nullptr;
    mVehicleDistance = -1.0f;
}

void TilePickResult::ForgetItem(const Item* item)
{
    if (item == nullptr || mItem != item)
        return;
    mItem = nullptr;
    mItemDistance = -1.0f;
}
