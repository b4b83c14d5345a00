/*
 * Keeps one cell's settings, turns them into an engine tile and moves them to and from a
 * fixed-size record. Apply marks the document as modified and then branches on mIsBuilding: a
 * building cell updates its tile where it can, a street cell gets its tile created anew. Store and
 * Load must keep the same field order and add up to RECORD_SIZE. Methods that take a slot ignore a
 * number out of range or answer it with a neutral value.
 */
#include "editor/EditorMapCell.h"

#include <cmath>
#include <cstdint>

#include "editor/EditorDocument.h"
#include "engine/core/System.h"
#include "game/sim/Archive.h"
#include "game/sim/DeterministicRandom.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/buildings/Street.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/tiles/TileEngine.h"
#include "platform/os/ByteOrder.h"

using OS::ByteOrder;

namespace
{
// Reads a record field by field out of its bytes, which are checked for length
// once, before anything is taken from them.
class RecordReader
{
public:
    explicit RecordReader(const uint8_t* bytes) : mBytes(bytes) {}
    int8_t Byte() { return static_cast<int8_t>(mBytes[mAt++]); }
    int Int()
    {
        int value = static_cast<int>(ByteOrder::GetLE32(mBytes + mAt));
        mAt += 4;
        return value;
    }
    float Float()
    {
        float value = ByteOrder::GetLEFloat(mBytes + mAt);
        mAt += 4;
        // One NaN or infinity clears the flag for good, so Load tests the floats once, after the
        // last field.
        mAllFinite = mAllFinite && std::isfinite(value);
        return value;
    }
    void Skip(int count) { mAt += count; }
    int Position() const { return mAt; }
    bool AllFinite() const { return mAllFinite; }

private:
    const uint8_t* mBytes;
    int mAt = 0;
    bool mAllFinite = true;
};

bool ValidSlot(int slot)
{
    return slot >= 0 && slot < EditorMapCell::NUM_SLOTS;
}
} // namespace

EditorMapCell::EditorMapCell()
{
    // The fields have no initialisers of their own; Reset gives them their first values.
    Reset();
}

void EditorMapCell::Reset()
{
    mIsBuilding = false;
    mBuildingObject = -1;
    mGridPos = VX::Vec2i(-1, -1);
    mCentre = VX::Vec2f(-1.0f, -1.0f);
    for (int i = 0; i < NUM_SLOTS; ++i)
        ClearSlot(i);
    mHeight = 0.0f;
    mFreePlacement = 0;
    mOwner = VX::Vec2i(-1, -1);
    mRotation = 0;
    mTileExtra = -1;
    mTopWall = -1;
    mWallCount = -1;
    mRoof = -1;
    mWindows = -1;
    mFireStair = -1;
    mStairCount = 0;
    mShopWall = -1;
    mReservedWord = -1;
    mBlocked = -1;
}

void EditorMapCell::SetPosition(int x, int y)
{
    mGridPos = VX::Vec2i(x, y);
    // Cells are 5 units wide and the centre lies half a cell in: cell (3, 0) gets (17.5, 2.5).
    mCentre = VX::Vec2f(float(x) * 5.0f + 2.5f, float(y) * 5.0f + 2.5f);
}

void EditorMapCell::CopyFrom(const EditorMapCell& other)
{
    // The whole assignment also brings the other cell's position and owner, so a copy meant for
    // another place needs SetPosition afterwards. The two values saved here are put back.
    const int reservedWord = mReservedWord;
    const int blocked = mBlocked;
    *this = other;
    mReservedWord = reservedWord;
    mBlocked = blocked;
}

void EditorMapCell::ClearSlot(int slot)
{
    if (!ValidSlot(slot))
        return;
    mSlotObject[slot] = -1;
    mSlotOffsetX[slot] = 0.0f;
    mSlotSecondValue[slot] = 0.0f;
    mSlotOffsetZ[slot] = 0.0f;
    mSlotAngle[slot] = 0.0f;
}

void EditorMapCell::SetSlot(int object, float offsetX, float secondValue, float offsetZ, float angle, int slot)
{
    if (!ValidSlot(slot))
        return;
    mSlotObject[slot] = object;
    mSlotOffsetX[slot] = offsetX;
    mSlotSecondValue[slot] = secondValue;
    mSlotOffsetZ[slot] = offsetZ;
    mSlotAngle[slot] = angle;
}

void EditorMapCell::SetSlotObject(int slot, int object)
{
    if (ValidSlot(slot))
        mSlotObject[slot] = object;
}

int EditorMapCell::GetSlotObject(int slot) const
{
    return ValidSlot(slot) ? mSlotObject[slot] : -1;
}

float EditorMapCell::GetSlotOffsetX(int slot) const
{
    return ValidSlot(slot) ? mSlotOffsetX[slot] : 0.0f;
}

float EditorMapCell::GetSlotSecondValue(int slot) const
{
    return ValidSlot(slot) ? mSlotSecondValue[slot] : 0.0f;
}

float EditorMapCell::GetSlotOffsetZ(int slot) const
{
    return ValidSlot(slot) ? mSlotOffsetZ[slot] : 0.0f;
}

float EditorMapCell::GetSlotAngle(int slot) const
{
    return ValidSlot(slot) ? mSlotAngle[slot] : 0.0f;
}

VX::Vec2i EditorMapCell::GetOwnerCell(const VX::Vec2i& offset) const
{
    VX::Vec2i out;
    return TileEngine::RotateOffset(out, mGridPos, mRotation, offset);
}

int EditorMapCell::LevelFromDraw(float draw)
{
    // Truncation goes towards zero: a draw of 0 gives 3 - 0 = 3, 0.5 gives 3 - trunc(-1.499) = 4
    // and 0.9 gives 3 - trunc(-2.699) = 5. The 0.001 keeps a draw that rounds up to 1 at 5 instead
    // of 6.
    return 3 - static_cast<int>(std::trunc(0.001f - 3.0f * draw));
}

void EditorMapCell::Apply(bool recreate)
{
    // Marked before the engine is looked for, so a change counts as unsaved even with no tile
    // engine.
    EditorDocument::MarkModified();
    if (gTileEngine == nullptr)
        return;
    if (mIsBuilding)
        ApplyBuilding(recreate);
    else
        ApplyStreet();
}

void EditorMapCell::ApplyBuilding(bool recreate)
{
    BuildingTile* tile = nullptr;
    if (!recreate)
        tile = dynamic_cast<BuildingTile*>(gTileEngine->GetTile(mGridPos));
    // A cell whose tile is not a building tile yet gets one, whatever the caller
    // asked: the building's fields have nowhere else to go.
    if (tile == nullptr)
        tile = gTileEngine->CreateBuildingTile(mGridPos);
    if (tile == nullptr)
        return;
    if (tile->mLevelObjects[0] != mBuildingObject)
        tile->SetLevelObject(mBuildingObject, 0);
    tile->SetHeight(mHeight);
    tile->mRotation = mRotation;
    tile->SetPosition(mCentre);
    tile->SetTilePos(mGridPos.x, mGridPos.y);
    tile->mReserved = mBlocked;
    // A part takes only the settings above and its owner; the top settings belong to the main
    // cell.
    if (HasOwner())
    {
        // Only another building tile can be a building's main tile; an owner
        // from a damaged file that names a street or the cell itself is none.
        Tile* owner = gTileEngine->GetTile(mOwner);
        // The main cell must have been applied before its parts: with no building tile there yet,
        // the part ends up without an owner.
        tile->SetOwner(owner != tile && dynamic_cast<BuildingTile*>(owner) ? owner : nullptr);
        return;
    }
    tile->SetOwner(nullptr);
    if (const TileObjectDef* definition = TileObjectCatalog::FindDefinition(mBuildingObject))
    {
        // The draw is taken even when mForceHeight decides, so the number of draws does not depend
        // on it. A forced level of 0 with a draw of 0.5 gives mHeightInFloors 0 and mDefaultHeight
        // 4.
        const int drawn = LevelFromDraw(gRandomGeneral.NextFloat());
        int level = definition->mForceHeight == -1 ? drawn : definition->mForceHeight;
        tile->mHeightInFloors = level > 0 ? level : 0;
        tile->mDefaultHeight = drawn;
        tile->SetTopOffset(definition->mTopOffset);
        tile->SetShopShape(definition->mShopShape);
    }
    tile->mExtraValue = mTileExtra;
    tile->SetWallId(mTopWall);
    tile->SetRoofId(mRoof);
    tile->SetWallFloors(mWallCount);
    tile->SetWindowsId(mWindows);
    tile->SetFireStairs(mFireStair);
    tile->SetFireStairFloors(mStairCount);
    tile->SetShopWall(mShopWall);
    for (int i = 0; i < BuildingTile::NUM_TOP_PIECES; ++i)
    {
        // The first piece is the generated fire stairs: the tile keeps its own.
        int object = mSlotObject[i];
        if (i == 0)
            object = tile->GetTopPiece(0) ? tile->GetTopPiece(0)->mId : -1;
        tile->SetTopPiece(i, object, mSlotOffsetX[i], mSlotSecondValue[i], mSlotOffsetZ[i], mSlotAngle[i]);
    }
}

void EditorMapCell::ApplyStreet()
{
    Street* tile = gTileEngine->CreateStreetTile(mGridPos);
    if (tile == nullptr)
        return;
    tile->mReserved = mBlocked;
    // Empty slots are passed on too, as -1. The slot's second value is left out, as SetAccessory
    // takes only the offsets and the angle.
    for (int i = 0; i < NUM_SLOTS; ++i)
        tile->SetAccessory(i, mSlotObject[i], mSlotOffsetX[i], mSlotOffsetZ[i], mSlotAngle[i]);
    tile->SetHeight(mHeight);
}

void EditorMapCell::Store(Archive& ar) const
{
    // The record adds up to 291 bytes: 21 for the kind, object, position and centre, 10 slots of
    // 20, 24 from the height to the tile extra, 28 for the seven top settings, 8 for the last two
    // values and 10 reserved. A field added here changes that sum and has to be matched in Load.
    ar << mIsBuilding << mBuildingObject << mGridPos.x << mGridPos.y << mCentre.x << mCentre.y;
    for (int i = 0; i < NUM_SLOTS; ++i)
        ar << mSlotObject[i] << mSlotOffsetX[i] << mSlotSecondValue[i] << mSlotOffsetZ[i] << mSlotAngle[i];
    const int ownerX = mOwner.x;
    // No owner has a single form in the file, (-1, -1), whatever y held.
    const int ownerY = mOwner.x == -1 ? -1 : mOwner.y;
    ar << mHeight << mFreePlacement << ownerX << ownerY << mRotation << mTileExtra;
    ar << mTopWall << mWallCount << mRoof << mWindows << mFireStair << mStairCount << mShopWall;
    // Files keep the blocked value before the reserved word.
    ar << mBlocked << mReservedWord;
    const short reserved = 0;
    for (int i = 0; i < 5; ++i)
        ar << reserved;
}

bool EditorMapCell::Load(Archive& ar)
{
    uint8_t bytes[RECORD_SIZE];
    // This one length check covers every read below, as RecordReader does not check bounds.
    if (ar.GetBytesLeft() < RECORD_SIZE || ar.Read(bytes, RECORD_SIZE) != RECORD_SIZE)
    {
        VX::System::CPrint("EditorMapCell::Load(): the file ends inside a cell record");
        return false;
    }
    RecordReader in(bytes);
    // Fields go into a local cell that replaces this one only after the last check, so a refused
    // record changes nothing.
    EditorMapCell cell;
    // The byte is signed, so 0xFF reads as -1 and makes a street cell.
    cell.mIsBuilding = in.Byte() > 0;
    cell.mBuildingObject = in.Int();
    cell.mGridPos.x = in.Int();
    cell.mGridPos.y = in.Int();
    cell.mCentre.x = in.Float();
    cell.mCentre.y = in.Float();
    for (int i = 0; i < NUM_SLOTS; ++i)
    {
        cell.mSlotObject[i] = in.Int();
        cell.mSlotOffsetX[i] = in.Float();
        cell.mSlotSecondValue[i] = in.Float();
        cell.mSlotOffsetZ[i] = in.Float();
        cell.mSlotAngle[i] = in.Float();
    }
    cell.mHeight = in.Float();
    cell.mFreePlacement = in.Int();
    cell.mOwner.x = in.Int();
    cell.mOwner.y = in.Int();
    if (cell.mOwner.x == -1)
        cell.mOwner.y = -1;
    cell.mRotation = in.Int();
    cell.mTileExtra = in.Int();
    cell.mTopWall = in.Int();
    cell.mWallCount = in.Int();
    cell.mRoof = in.Int();
    cell.mWindows = in.Int();
    cell.mFireStair = in.Int();
    cell.mStairCount = in.Int();
    cell.mShopWall = in.Int();
    cell.mBlocked = in.Int();
    cell.mReservedWord = in.Int();
    // The five reserved shorts Store writes, 2 bytes each.
    in.Skip(10);
    if (!in.AllFinite())
    {
        VX::System::CPrint("EditorMapCell::Load(): cell (%d, %d) holds a number that is no number", cell.mGridPos.x,
                           cell.mGridPos.y);
        return false;
    }
    if (cell.mRotation < 0 || cell.mRotation > 3)
    {
        VX::System::CPrint("EditorMapCell::Load(): cell (%d, %d) is turned %d quarter turns (0 to 3)", cell.mGridPos.x,
                           cell.mGridPos.y, cell.mRotation);
        return false;
    }
    *this = cell;
    return true;
}
