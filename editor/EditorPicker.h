#pragma once

#include <vector>

#include "engine/render/Vec2i.h"
#include "engine/render/Vec3f.h"

class EditorMapCell;
class HelperObject;
class RtsCamera;
namespace VX
{
class Matrix;
}

// What the mouse ray points at in the editor: the ground point and its cell,
// and the nearest cell, cell object, building top piece or helper along the
// ray. The viewport runs one pick a frame; the brush is placed at the picked
// cell and hit point.
class EditorPicker
{
public:
    // What a pick tests.
    enum EMode
    {
        MODE_CELLS = 0,
        MODE_HELPERS = 1,
        MODE_TOPS = 2
    };
    enum
    {
        SLOT_GROUND = -1,
        SLOT_BUILDING = 100,
        MAX_WALK_STEPS = 1000
    };

    EditorPicker();
    virtual ~EditorPicker() = default;
    EditorPicker(const EditorPicker&) = delete;
    EditorPicker& operator=(const EditorPicker&) = delete;

    void Reset();
    // groundMode: cells are hit on their ground (a brush is being placed),
    // else on their objects. The walk runs from the ground point towards the
    // near edge of what the camera shows; without a camera only the cells
    // around the ground point are tested.
    void Pick(const VX::Vec3f& origin, const VX::Vec3f& direction, int mode, bool groundMode,
              const RtsCamera* camera);

    // x is -1 when the ray meets no ground.
    const VX::Vec3f& GetHitPoint() const { return mHitPoint; }
    const VX::Vec3f& GetGroundPoint() const { return mGroundPoint; }
    // (-1, -1) outside the grid or without a ground point.
    const VX::Vec2i& GetCell() const { return mCell; }
    int GetHitSlot() const { return mHitSlot; }
    // The hit cell as the map holds it now; null when nothing was hit.
    EditorMapCell* GetHitCell() const;
    bool HasHitCell() const { return mHasHitCell; }
    const VX::Vec2i& GetHitCellPosition() const { return mHitCellPos; }
    HelperObject* GetHitHelper() const { return mHitHelper; }
    // A helper layer replaced or deleted helpers: the one hit may be gone.
    void ForgetHitHelper() { mHitHelper = nullptr; }
    float GetBestDistance() const { return mBestDistance; }
    int GetPickCounter() const { return mPickCounter; }
    int GetWalkSteps() const { return mWalkSteps; }
    int GetObjectsTested() const { return mObjectsTested; }
    const std::vector<VX::Vec2i>& GetTestedCells() const { return mTestedCells; }
    // The tested cells found by scanning the list, as a literal reading of the
    // walk would, instead of by the per-cell stamps; the hits are the same.
    void SetListBookkeeping(bool list) { mListBookkeeping = list; }

    // The frames the objects are drawn and tested in.
    static void BuildingMatrix(const EditorMapCell& main, VX::Matrix& out);
    static void SlotMatrix(const EditorMapCell& cell, int slot, VX::Matrix& out);

private:
    void TestBlock(const VX::Vec2i& centre);
    void TestCell(const VX::Vec2i& pos);
    void TestGround(const EditorMapCell& cell);
    void TestObjects(const EditorMapCell& cell);
    void TestTops(const EditorMapCell& cell);
    void TestHelpers();
    void Walk(float endX, float endZ);
    // True (and the distance) when the ray meets the object in the frame.
    bool HitObject(int objectId, const VX::Matrix& frame, float& distance);
    void Hit(const VX::Vec2i& cell, int slot, float distance);
    bool AlreadyTested(const VX::Vec2i& pos);
    bool MainAlreadyTested(const VX::Vec2i& main);

    VX::Vec3f mHitPoint;
    VX::Vec3f mGroundPoint;
    VX::Vec2i mCell;
    int mHitSlot;
    bool mHasHitCell;
    VX::Vec2i mHitCellPos;
    HelperObject* mHitHelper;
    int mPickCounter;
    float mBestDistance;
    VX::Vec3f mOrigin;
    VX::Vec3f mDirection;
    VX::Vec2i mLastTested;
    std::vector<VX::Vec2i> mTestedCells;

    int mMode;
    bool mGroundMode;
    bool mListBookkeeping;
    int mWalkSteps;
    int mObjectsTested;
    // The pick that last tested each cell, and the pick that last tested each
    // building through its main cell, index x + y x width.
    std::vector<int> mCellStamp;
    std::vector<int> mMainStamp;
    int mStampWidth;
    int mStampHeight;
};

// The editor's one picker; null outside the editor.
extern EditorPicker* gEditorPicker;
