// What the tile objects report to the game view's picker while it tests them,
// and what objects leaving play clear from it. The building part a hit belongs
// to is asked of the building through the families' installed calls.
#include "game/map/helpers/TilePicker.h"

#include "game/map/EditorView.h"
#include "game/map/logic/BuildingAccess.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"

TilePicker* gTilePicker = nullptr;

namespace
{
VX::Vec3f Along(const VX::Vec3f& from, const VX::Vec3f& d, float t)
{
    return VX::Vec3f(from.x + d.x * t, from.y + d.y * t, from.z + d.z * t);
}
} // namespace

void TilePicker::RecordHit(EPickKind kind, float t)
{
    // The part of the building on the current tile: the back part lies in
    // the first rows of the building's own frame.
    Business* business = nullptr;
    bool back = true;
    const MapElement* element = gMap != nullptr ? gMap->GetElementTilePos(mCurrentTile) : nullptr;
    const Building* building = element != nullptr ? element->mBuilding : nullptr;
    if (building != nullptr)
    {
        VX::Vec2i front;
        VX::Vec2i backSize;
        BuildingAccess::Get().GetSizes(building, front, backSize);
        const int backDepth = backSize.y;
        const VX::Vec2f centre(5.0f * static_cast<float>(mCurrentTile.x) + 2.5f,
                               5.0f * static_cast<float>(mCurrentTile.y) + 2.5f);
        const VX::Vec2f local = BuildingAccess::Get().WorldToLocal(building, centre);
        back = local.y < static_cast<float>(backDepth) * gMap->GetTileSize();
        business = BuildingAccess::Get().GetBusiness(building);
    }

    // A later report replaces an earlier one; the callers compare distances
    // where the nearest must win.
    switch (kind)
    {
    case PICK_BUILDING:
        (back ? mResult.mBuildingBack : mResult.mBuildingFront) = TilePickEntry{business, t};
        break;
    case PICK_WORKZONE:
        (back ? mResult.mWorkZoneBack : mResult.mWorkZoneFront) = TilePickEntry{business, t};
        break;
    case PICK_OPERATE:
        (back ? mResult.mOperateBack : mResult.mOperateFront) = TilePickEntry{business, t};
        break;
    case PICK_CHARACTER:
        mResult.mCharacter = mCurrentCharacter;
        mResult.mCharacterDistance = t;
        break;
    case PICK_ITEM:
        mResult.mItem = mCurrentItem;
        mResult.mItemDistance = t;
        break;
    case PICK_VEHICLE:
        mResult.mVehicle = mCurrentVehicle;
        mResult.mVehicleDistance = t;
        break;
    case PICK_SURFACE:
        if (t < mResult.mSurfaceDistance)
        {
            mResult.mSurfaceDistance = t;
            mResult.mSurfacePoint = Along(mOrigin, mDirection, t);
        }
        break;
    case PICK_SIGHT_LINE:
        // Sight and fire lines ask whether a segment is blocked; they never
        // report a hit to the picker.
        break;
    }
}

void TilePicker::ReportHit(EPickKind kind, float distance)
{
    if (gTilePicker == nullptr || gEditorView.IsEditorRunning())
        return;
    gTilePicker->RecordHit(kind, distance);
}

void TilePicker::ReportHitBuildingTile(Tile* tile)
{
    if (gTilePicker == nullptr || gEditorView.IsEditorRunning())
        return;
    gTilePicker->mResult.mHitBuildingTile = tile;
}

void TilePicker::ForgetBusiness(const Business* business)
{
    if (gTilePicker != nullptr)
        gTilePicker->mResult.ForgetBusiness(business);
}

void TilePicker::ForgetCharacter(const Character* character)
{
    if (gTilePicker == nullptr)
        return;
    gTilePicker->mResult.ForgetCharacter(character);
    if (gTilePicker->mCurrentCharacter == character)
        gTilePicker->mCurrentCharacter = nullptr;
}

void TilePicker::ForgetVehicle(const Vehicle* vehicle)
{
    if (gTilePicker == nullptr)
        return;
    gTilePicker->mResult.ForgetVehicle(vehicle);
    if (gTilePicker->mCurrentVehicle == vehicle)
        gTilePicker->mCurrentVehicle = nullptr;
}

void TilePicker::ForgetItem(const Item* item)
{
    if (gTilePicker == nullptr)
        return;
    gTilePicker->mResult.ForgetItem(item);
    if (gTilePicker->mCurrentItem == item)
        gTilePicker->mCurrentItem = nullptr;
}
