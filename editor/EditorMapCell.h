#pragma once

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"

class Archive;

// One cell of the editor's map: a street cell with up to ten street objects, or
// a cell of a building (its main cell carries the building object, rotation and
// top settings; the others name the main cell as their owner). Applying a cell
// builds or updates the engine tile at its position.
class EditorMapCell
{
public:
    enum
    {
        NUM_SLOTS = 10,
        // Bytes of one record in the editor map file.
        RECORD_SIZE = 291
    };

    EditorMapCell();
    virtual ~EditorMapCell() = default;
    EditorMapCell(const EditorMapCell&) = default;
    EditorMapCell& operator=(const EditorMapCell&) = default;

    void Reset();
    void SetPosition(int x, int y);
    // Every field but the reserved word and the blocked value.
    void CopyFrom(const EditorMapCell& other);
    void ClearSlot(int slot);
    void SetSlot(int object, float offsetX, float secondValue, float offsetZ, float angle, int slot);
    // Another object in the slot, where the one before stood.
    void SetSlotObject(int slot, int object);
    // -1 for a slot outside 0 to 9.
    int GetSlotObject(int slot) const;
    float GetSlotOffsetX(int slot) const;
    float GetSlotSecondValue(int slot) const;
    float GetSlotOffsetZ(int slot) const;
    float GetSlotAngle(int slot) const;
    // The grid position at offset from this cell, turned by its rotation.
    VX::Vec2i GetOwnerCell(const VX::Vec2i& offset) const;
    bool HasOwner() const { return mOwner.x != -1; }

    void Apply(bool recreate);
    // Chooses the top settings of a main building cell, by a city style (0
    // Italian, 1 Vegas, 2 Poor, 3 Docks) or by a given wall (-1 for none), and
    // builds its top. Without force, settings already made stay unless a wall
    // is given.
    void GenerateTop(bool force, int style, int wall);
    // The shop wall among those the building's model offers.
    void GenerateShopWall(bool force, int style, int wall);
    // No top settings and no top on the tile.
    void ClearTop();
    // What picking one of n elements takes for a draw x in [0, 1).
    static int PickIndex(float draw, int count);
    // The storeys of a wall: m = trunc((21 - topOffset - 3) / wallHeight)
    // itself while at most 2, else a draw from 2 to m.
    static int WallCountFor(float topOffset, float wallHeight, bool& drawn);
    // A building's drawn default height, 3, 4 or 5 floors, from a draw in [0, 1).
    static int LevelFromDraw(float draw);

    void Store(Archive& ar) const;
    // False (the cell unchanged) when the archive holds no whole record or the
    // record is plainly wrong: a turn outside 0 to 3, a position or a number that
    // is no number.
    bool Load(Archive& ar);

    bool mIsBuilding;
    int mBuildingObject;
    VX::Vec2i mGridPos;
    VX::Vec2f mCentre;
    int mSlotObject[NUM_SLOTS];
    float mSlotOffsetX[NUM_SLOTS];
    float mSlotSecondValue[NUM_SLOTS];
    float mSlotOffsetZ[NUM_SLOTS];
    float mSlotAngle[NUM_SLOTS];
    float mHeight;
    int mFreePlacement;
    VX::Vec2i mOwner;
    int mRotation;
    int mTileExtra;
    int mTopWall;
    int mWallCount;
    int mRoof;
    int mWindows;
    int mFireStair;
    int mStairCount;
    int mShopWall;
    int mReservedWord;
    int mBlocked;

private:
    void ApplyBuilding(bool recreate);
    bool IsMainBuilding() const { return mIsBuilding && mBuildingObject != -1 && !HasOwner(); }
    void ApplyStreet();
};
