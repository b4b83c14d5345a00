#pragma once

#include "engine/render/Matrix.h"
#include "engine/render/Vec2i.h"
#include "engine/render/Vec3f.h"
#include "engine/ui/Widget.h"

class EditorBoxOutline;
class EditorCellBrush;
class EditorMapCell;
class EditorPicker;
class HelperObject;
namespace VX
{
struct RenderColor;
}

// The editor's 3D view as a widget at the back of the root container: every
// mouse event no panel takes reaches it. Each frame it drives the mode panels,
// follows the view list into the document's render mode, picks under the
// mouse and does the current mode's work: in Tile Mode it places, selects,
// turns and removes tile objects and buildings, in Helper Mode the helpers of
// the current layer, in Top Mode it nudges the pieces of building tops. It also
// takes the map maker's keys through the input's key callback.
//
// Cells are kept as grid positions and looked up when used: painting, growing,
// loading and removing replace the cell objects under it.
class EditorViewport : public VX::Widget
{
public:
    // Tool states.
    enum EToolState
    {
        TOOL_PLACING = 0,
        TOOL_SELECTING = 1,
        TOOL_IDLE = 2
    };

    static void Create();
    static void Destroy();
    // Null before Create and after Destroy.
    static EditorViewport* Get();
    // The input's key callback: the key with the modifiers held now.
    static bool OnInputKey(int key);

    // The frame's work before the tiles draw.
    void PrepareFrame();
    void Update();
    void Pick();

    bool HitTest(int x, int y) override;
    void Draw(int x, int y) override;
    void OnMouseDown(int button, int x, int y) override;
    void OnMouseUp(int button, int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseEnter() override {}
    void OnMouseLeave() override {}
    void OnMouseHover() override {}
    void OnKeyDown(int key, bool shift, bool control, bool alt) override;

    void UpdateTileMode();
    void UpdateHelperMode();
    void UpdateTopMode();
    void TileModeKey(int key, bool shift, bool control, bool alt);
    void HelperModeKey(int key, bool shift, bool control, bool alt);
    void TopModeKey(int key, bool shift, bool control, bool alt);

    // What a new map or a loaded one leaves of the editing: nothing selected,
    // grabbed or carried, back to selecting.
    void ForgetMap();

    int GetMode() const { return mMode; }
    int GetToolState() const { return mToolState; }
    void SetToolState(int state) { mToolState = state; }
    float GetSnapSize() const { return mSnapSize; }
    void SetSnapSize(float size) { mSnapSize = size; }
    void SetSnap(bool snap) { mSnap = snap; }
    bool GetSnap() const { return mSnap; }
    EditorCellBrush* GetBrush() const { return mBrush; }
    // Takes the brush; the one before is deleted.
    void SetBrush(EditorCellBrush* brush);
    // The selected cell as the map holds it now; null when none is selected or
    // it is gone.
    EditorMapCell* GetSelectedCell() const;
    void SelectCell(const VX::Vec2i& pos, int slot);
    int GetSelectedSlot() const { return mSelectedSlot; }
    EditorMapCell* GetTopCell() const;
    int GetTopPiece() const { return mTopPiece; }
    // The grabbed helper while it is still in the current layer.
    HelperObject* GetGrabbedHelper();
    HelperObject* GetCarriedHelper() const { return mCarriedHelper; }
    // Lets go of the grabbed helper without looking at it: a graph tool that
    // freed it calls this.
    void ReleaseGrabbedHelper() { SetGrabbedHelper(nullptr); }
    // The helper a left click in helper mode would grab.
    void GrabHelper(HelperObject* helper) { SetGrabbedHelper(helper); }
    // No helper grabbed or carried, back to selecting: another layer or view
    // was chosen.
    void DropHelpers();
    const VX::Vec2i& GetLastHoverTile() const { return mLastHoverTile; }
    int GetTopBand() const { return mTopBand; }
    EditorBoxOutline* GetHoverOutline() const { return mHoverOutline; }
    EditorBoxOutline* GetSelectionOutline() const { return mSelectionOutline; }
    bool IsHoverOutlineQueued() const { return mHoverQueued; }
    bool IsSelectionOutlineQueued() const { return mSelectionQueued; }
    double GetLastKeyTime() const { return mLastKeyTime; }

    // Seconds between two accepted mode and grow keys.
    static const double kKeyRepeatLimit;

private:
    explicit EditorViewport(Container* parent);
    ~EditorViewport() override;

    void ReportHover();
    void ClearTileState();
    void ClearHelperState();
    void ClearTopState();
    void SetGrabbedHelper(HelperObject* helper);
    void PickUp();
    void Drop();
    void PlaceBrush(const EditorMapCell& cell);
    // Places in the cells between the last placed one and this one, which a
    // fast drag crossed between two frames.
    void PlaceAlongDrag(const VX::Vec2i& to, float height);
    void KeyOnSelectedObject(int key, bool shift, bool control, bool alt);
    void KeyOnBrush(int key, bool shift, bool control);
    void ReplaceBuildingLevel(bool next);
    // Queues the outline around the object of the cell's slot (the building for
    // a building cell) or, for Top Mode, around the top piece.
    bool OutlineCellObject(EditorBoxOutline* outline, VX::Matrix& matrix, const EditorMapCell& cell, int slot,
                           const VX::RenderColor& colour);
    bool OutlineTopObject(EditorBoxOutline* outline, VX::Matrix& matrix, const EditorMapCell& cell, int piece,
                          const VX::RenderColor& colour);
    bool OutlineHelper(EditorBoxOutline* outline, VX::Matrix& matrix, const HelperObject& helper,
                       const VX::RenderColor& colour);

    EditorBoxOutline* mHoverOutline;
    EditorBoxOutline* mSelectionOutline;
    VX::Matrix mHoverMatrix;
    VX::Matrix mSelectionMatrix;
    bool mHoverQueued = false;
    bool mSelectionQueued = false;
    int mSelectedSlot = -1;
    bool mHasSelectedCell = false;
    VX::Vec2i mSelectedCell;
    EditorCellBrush* mBrush = nullptr;
    int mTopPiece = 0;
    bool mHasTopCell = false;
    VX::Vec2i mTopCell;
    HelperObject* mGrabbedHelper = nullptr;
    HelperObject* mCarriedHelper = nullptr;
    VX::Vec3f mGrabOffset;
    int mToolState = TOOL_SELECTING;
    int mMode = 0;
    bool mSnap = false;
    float mSnapSize = 1.0f;
    int mMouseX = 0;
    int mMouseY = 0;
    // The mouse's own screen row, which the ray goes through.
    int mScreenY = 0;
    int mTopBand = 0;
    // Long before any clock reading, so that the first key always counts,
    // however soon after the start it comes.
    double mLastKeyTime = -1.0e9;
    bool mPressMarkerOn = false;
    VX::Vec2i mPressStart;
    VX::Vec2i mPressEnd;
    int mHelperTypeIndex = 0;
    bool mLeftHeld = false;
    // The cell the held button placed in last, (-1, -1) before the first.
    VX::Vec2i mLastPlacedCell = VX::Vec2i(-1, -1);
    VX::Vec2i mLastHoverTile;
    bool mHoverReported = false;
};
