/*
 * Turns mouse and key input into edits of the map and outlines what is hovered or selected.
 * PrepareFrame drives each frame: Update follows the mode bar and its panel, then Pick casts a ray
 * through the cursor and hands the result to the current mode's handler. Input handlers mostly
 * change state that the next frame acts on, above all mToolState, which separates selecting from
 * placing. Tile mode works through mBrush, helper mode through mCarriedHelper and mGrabbedHelper,
 * top mode through mTopCell and mTopPiece. Create must come before any use of Get's result.
 */
#include "editor/EditorViewport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/EditorBoxOutline.h"
#include "editor/EditorCellBrush.h"
#include "editor/EditorDocument.h"
#include "editor/EditorLauncher.h"
#include "editor/EditorMainPanel.h"
#include "editor/EditorMapGrid.h"
#include "editor/EditorModeBar.h"
#include "editor/EditorModePanel.h"
#include "editor/EditorPicker.h"
#include "editor/EditorTileBrowser.h"
#include "editor/VisibilityCalculator.h"
#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Container.h"
#include "engine/ui/DropDownList.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/helpers/HelperLayer.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/helpers/VehicleGraph.h"
#include "game/map/objects/TileObject.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/tiles/TileEngine.h"

// The shortest time between two mode switches or map growths by key. The other keys are not held
// back by it.
const double EditorViewport::kKeyRepeatLimit = 0.07;

namespace
{
EditorViewport* sViewport = nullptr;
// Behind every panel.
const int kBackDepth = 2147483646;
const int kMaxMapSize = 100;
const float kQuarterTurn = 1.5707964f;
const float kTenDegrees = 0.17453292f;
// A cell is 5 units wide, so the offset limit of 2.5 reaches from its centre to its edge, and
// eight nudges of 0.3125 cover that way.
const float kNudge = 0.3125f;
const float kOffsetLimit = 2.5f;
const float kHeightStep = 0.375f;

// DirectInput key codes the editor uses.
enum
{
    KEY_1 = 2,
    KEY_2 = 3,
    KEY_3 = 4,
    KEY_H = 35,
    KEY_J = 36,
    KEY_B = 48,
    KEY_N = 49,
    KEY_F2 = 60,
    KEY_F5 = 63,
    KEY_PAD8 = 72,
    KEY_PAD4 = 75,
    KEY_PAD5 = 76,
    KEY_PAD6 = 77,
    KEY_HOME = 199,
    KEY_UP = 200,
    KEY_PAGE_UP = 201,
    KEY_LEFT = 203,
    KEY_RIGHT = 205,
    KEY_END = 207,
    KEY_DOWN = 208,
    KEY_PAGE_DOWN = 209,
    KEY_DELETE = 211
};

const VX::RenderColor kTileHover(0, 250, 0, 255);
const VX::RenderColor kTileSelection(250, 250, 0, 255);
const VX::RenderColor kHelperHover(0, 255, 0, 255);
const VX::RenderColor kHelperSelection(255, 255, 0, 255);

double Now()
{
    return VX::gTimer ? VX::gTimer->GetTime() : 0.0;
}

EditorTileBrowser* TileBrowser()
{
    return gEditorModeBar.GetTilePanel();
}

const TileObjectDef* DefinitionOf(int object)
{
    return TileObjectCatalog::FindDefinition(object);
}

// The outline's box: the object's bounds grown a little, so that the lines
// stay visible over the object's own faces.
void GrownBounds(TileObject& object, VX::Vec3f& minimum, VX::Vec3f& maximum)
{
    object.GetBounds(minimum, maximum);
    minimum = VX::Vec3f(minimum.x - 0.1f, minimum.y + 0.1f, minimum.z - 0.1f);
    maximum = VX::Vec3f(maximum.x + 0.1f, maximum.y + 0.1f, maximum.z + 0.1f);
}

// Draws the outline round a catalogue object placed by `matrix`; false for an
// object the catalogue does not hold.
bool OutlineCatalogObject(EditorBoxOutline* outline, const VX::Matrix& matrix, int object,
                          const VX::RenderColor& colour)
{
    TileObject* loaded = TileObjectCatalog::FindObject(object);
    if (loaded == nullptr)
        return false;
    VX::Vec3f minimum, maximum;
    GrownBounds(*loaded, minimum, maximum);
    outline->SetBox(minimum, maximum);
    outline->SetColour(colour);
    if (gSceneRenderer != nullptr)
        gSceneRenderer->AddObject(outline, &matrix, 0, false, false);
    return true;
}

// Searches by address and never reads through the pointer, so it can also answer for a helper that
// its layer has already let go.
bool InCurrentLayer(const HelperObject* helper)
{
    std::vector<HelperObject*>* objects = gHelperManager ? gHelperManager->GetCurrentLayerObjects() : nullptr;
    return helper != nullptr && objects != nullptr && std::find(objects->begin(), objects->end(), helper) != objects->end();
}

bool CurrentLayerIsVehicleGraph()
{
    return gHelperManager != nullptr && gVehicleGraph != nullptr &&
           gHelperManager->GetLayer(gHelperManager->mCurrentLayer) == gVehicleGraph;
}
} // namespace

EditorViewport::EditorViewport(Container* parent)
    : VX::Widget(parent), mHoverOutline(new EditorBoxOutline()), mSelectionOutline(new EditorBoxOutline()),
      mSelectedCell(-1, -1), mTopCell(-1, -1), mLastHoverTile(0, 0)
{
}

// The grabbed helper is let go first, so that the vehicle graph does not keep pointing at it. It
// belongs to its layer and is not deleted here, while the brush and the carried helper are the
// viewport's own. The picker that Create made goes too.
EditorViewport::~EditorViewport()
{
    SetGrabbedHelper(nullptr);
    delete mHoverOutline;
    delete mSelectionOutline;
    delete mBrush;
    delete mCarriedHelper;
    delete gEditorPicker;
    gEditorPicker = nullptr;
}

// Any earlier viewport is destroyed first, so there is one at a time. That also frees its picker,
// and the check below then makes a new one.
void EditorViewport::Create()
{
    Destroy();
    sViewport = new EditorViewport(gRootContainer);
    if (gRootContainer)
        gRootContainer->SetChildPosition(sViewport, 0, 0, kBackDepth);
    sViewport->SetRelativeSize(1.0f, 1.0f);
    sViewport->SetColor(VX::RenderColor(0, 0, 0, 0));
    sViewport->SetTextColor(VX::RenderColor(0, 0, 0, 0));
    sViewport->SetVisible(true);
    if (gEditorPicker == nullptr)
        gEditorPicker = new EditorPicker();
    if (gInput)
        gInput->mKeyCallback = &EditorViewport::OnInputKey;
}

// The key callback is cleared only while it is still this class's own, so a handler that something
// else has installed since stays in place.
void EditorViewport::Destroy()
{
    if (gInput && gInput->mKeyCallback == &EditorViewport::OnInputKey)
        gInput->mKeyCallback = nullptr;
    delete sViewport;
    sViewport = nullptr;
}

EditorViewport* EditorViewport::Get()
{
    return sViewport;
}

// The static entry for keys: it collects the state of the modifier keys and passes the key to the
// one viewport. It returns false whenever it leaves the key alone and true once the viewport has
// had it, even if no command used it.
bool EditorViewport::OnInputKey(int key)
{
    if (sViewport == nullptr || gInput == nullptr)
        return false;
    // An open dialog or question holds the interface's capture: its keys are
    // its own, and a letter typed into a name is no editing command.
    if (gRootContainer != nullptr && gRootContainer->HasCapture())
        return false;
    // Each modifier has two keys on the keyboard, and either one counts.
    const bool shift = gInput->IsKeyDown(42) || gInput->IsKeyDown(54);
    const bool control = gInput->IsKeyDown(29) || gInput->IsKeyDown(157);
    const bool alt = gInput->IsKeyDown(56) || gInput->IsKeyDown(184);
    sViewport->OnKeyDown(key, shift, control, alt);
    return true;
}

bool EditorViewport::HitTest(int x, int y)
{
    return Widget::HitTest(x, y);
}

// Takes ownership of the brush and deletes the previous one. Passing the brush that is already set
// leaves it alive, and null just frees the old one.
void EditorViewport::SetBrush(EditorCellBrush* brush)
{
    if (brush != mBrush)
        delete mBrush;
    mBrush = brush;
}

// The cell is looked up by position on every call, because placing replaces cell objects and a
// stored pointer would not survive that. The result should not be kept across an edit for the same
// reason.
EditorMapCell* EditorViewport::GetSelectedCell() const
{
    return mHasSelectedCell ? gEditorMapGrid.GetCell(mSelectedCell) : nullptr;
}

// A negative x means no cell: a click beside the map passes (-1, -1), which clears the flag while
// the slot is still stored.
void EditorViewport::SelectCell(const VX::Vec2i& pos, int slot)
{
    mHasSelectedCell = pos.x >= 0;
    mSelectedCell = pos;
    mSelectedSlot = slot;
}

EditorMapCell* EditorViewport::GetTopCell() const
{
    return mHasTopCell ? gEditorMapGrid.GetCell(mTopCell) : nullptr;
}

// Code that is about to read through the grabbed helper should ask here instead of using the
// member, since the member may be out of date until this check has run.
HelperObject* EditorViewport::GetGrabbedHelper()
{
    // A layer may have let the helper go (a helper placed next to it, a load).
    if (mGrabbedHelper != nullptr && !InCurrentLayer(mGrabbedHelper))
        SetGrabbedHelper(nullptr);
    return mGrabbedHelper;
}

void EditorViewport::SetGrabbedHelper(HelperObject* helper)
{
    mGrabbedHelper = helper;
    // The vehicle graph links a waypoint it is waiting for to the one grabbed;
    // it never holds a helper of another layer.
    if (gVehicleGraph != nullptr)
        gVehicleGraph->mSelected = helper != nullptr && CurrentLayerIsVehicleGraph() ? helper : nullptr;
}

void EditorViewport::ClearTileState()
{
    SetBrush(nullptr);
    mHasSelectedCell = false;
    mSelectedSlot = -1;
}

// The carried helper is a private copy and is deleted. The grabbed one belongs to its layer and is
// merely forgotten.
void EditorViewport::ClearHelperState()
{
    delete mCarriedHelper;
    mCarriedHelper = nullptr;
    SetGrabbedHelper(nullptr);
}

void EditorViewport::DropHelpers()
{
    ClearHelperState();
    mToolState = TOOL_SELECTING;
}

void EditorViewport::ClearTopState()
{
    mHasTopCell = false;
    mTopPiece = -1;
}

// Drops the state of all three modes, not just the current one, because any of it may name cells
// or helpers of the map that is going away.
void EditorViewport::ForgetMap()
{
    ClearTileState();
    ClearHelperState();
    ClearTopState();
    mToolState = TOOL_SELECTING;
}

// The order matters: Update settles mode, panel and brush before Pick uses them, and the
// document's notices are taken last, after the edits Pick may have made.
void EditorViewport::PrepareFrame()
{
    Update();
    if (mMode == EditorModeBar::MODE_HELPER && gHelperManager != nullptr)
        gHelperManager->Render();
    Pick();
    if (gHelperManager != nullptr)
        gHelperManager->UpdateCurrentLayer();
    if (gEditorDocument != nullptr)
        gEditorDocument->TakeMapNotices();
}

// Every panel is hidden first, and the current mode's panel then shows what it needs again, so a
// panel left behind needs no hiding of its own.
void EditorViewport::Update()
{
    mSnap = false;
    gEditorModeBar.HideAllPanels();
    int mode = 0;
    if (gEditorModeBar.GetMode(mode))
    {
        // The state of the mode being left is cleared according to mMode, which still holds the
        // previous frame's mode here. It must therefore not be assigned before this block. The
        // tool falls back to selecting, so placing does not carry over into another mode.
        if (mode != mMode)
        {
            mToolState = TOOL_SELECTING;
            if (mMode == EditorModeBar::MODE_TILE)
                ClearTileState();
            else if (mMode == EditorModeBar::MODE_HELPER)
                ClearHelperState();
            else if (mMode == EditorModeBar::MODE_TOP)
                ClearTopState();
            // The tops are generated on entering top mode, before SetRemoveTops lets them show.
            if (mode == EditorModeBar::MODE_TOP && gTileEngine != nullptr)
                gTileEngine->GenerateAllTops(false);
        }
        mMode = mode;
        if (EditorModePanel* panel = gEditorModeBar.GetPanel(mMode))
            panel->Update();
        // Only top mode shows the buildings' tops.
        if (gTileEngine != nullptr)
            gTileEngine->SetRemoveTops(mMode != EditorModeBar::MODE_TOP);
    }
    if (gEditorDocument)
        gEditorDocument->SetRenderMode(gEditorMainPanel.GetViewMode());
}

void EditorViewport::Pick()
{
    RtsCamera* camera = EditorLauncher::GetCamera();
    // The camera stands still behind a dialog: the space, the number pad and
    // the wheel are the dialog's then.
    if (camera != nullptr && (gRootContainer == nullptr || !gRootContainer->HasCapture()))
        camera->Update();
    // The outlines are queued anew in each frame, so both flags start out false and are set again
    // only by a handler that really added its outline.
    mHoverQueued = false;
    mSelectionQueued = false;
    if (gEditorPicker != nullptr)
    {
        gEditorPicker->Reset();
        if (camera != nullptr)
        {
            // The ray takes mScreenY, the height in the whole window, and not mMouseY, from which
            // the top band has been subtracted.
            const VX::Vec3f ray = camera->Pick(VX::Vec2i(mMouseX, mScreenY));
            gEditorPicker->Pick(camera->GetPosition(), ray, mMode, mToolState == TOOL_PLACING, camera);
        }
    }
    if (mMode == EditorModeBar::MODE_HELPER)
        UpdateHelperMode();
    else if (mMode == EditorModeBar::MODE_TILE)
        UpdateTileMode();
    else if (mMode == EditorModeBar::MODE_TOP)
        UpdateTopMode();
    ReportHover();
}

// Tells the main panel which tile is under the cursor. A hit cell comes first, then the tile a hit
// helper stands on, then the cell the picker reports without a hit. With no picker the tile is
// (-1, -1).
void EditorViewport::ReportHover()
{
    VX::Vec2i tile(-1, -1);
    const EditorPicker* picker = gEditorPicker;
    if (picker != nullptr && picker->GetHitCell() != nullptr)
    {
        tile = picker->GetHitCellPosition();
        if (picker->GetHitSlot() >= 0)
        {
            const EditorMapCell* cell = picker->GetHitCell();
            const int id = cell->mIsBuilding ? cell->mBuildingObject : cell->GetSlotObject(picker->GetHitSlot());
            gEditorMainPanel.SetTileId(id);
        }
    }
    else if (picker != nullptr && picker->GetHitHelper() != nullptr)
    {
        // Positions become tiles through division by 5: x = 12.5 gives 2.5, cut to 2. The clamp to
        // a million either way keeps the float within what an int can hold, as converting a larger
        // one is undefined.
        const VX::Vec3f& p = picker->GetHitHelper()->mPosition;
        tile = VX::Vec2i(int(std::trunc(std::max(-1e6f, std::min(1e6f, p.x * 0.2f)))),
                         int(std::trunc(std::max(-1e6f, std::min(1e6f, p.z * 0.2f)))));
    }
    else if (picker != nullptr)
    {
        tile = picker->GetCell();
    }
    // The position is sent only when it changes. mHoverReported lets the first report through,
    // even if it equals the starting value (0, 0).
    if (mHoverReported && tile.x == mLastHoverTile.x && tile.y == mLastHoverTile.y)
        return;
    mHoverReported = true;
    mLastHoverTile = tile;
    gEditorMainPanel.SetCursorPosition(tile);
}

// Keeps both heights: with a top band of 48, y = 100 is stored as 52 in mMouseY and as 100 in
// mScreenY.
void EditorViewport::OnMouseMove(int x, int y)
{
    mMouseX = x;
    mMouseY = y - mTopBand;
    mScreenY = y;
}

// Acts on what the picker found in the last frame and casts no ray of its own. The left button
// selects or grabs, and the second button switches between picking up and putting away.
void EditorViewport::OnMouseDown(int button, int x, int y)
{
    y -= mTopBand;
    const EditorPicker* picker = gEditorPicker;
    if (button == 0)
    {
        mPressMarkerOn = true;
        mPressStart = mPressEnd = VX::Vec2i(x, y);
        // In placing state this flag is all a left press changes. The placing itself happens in
        // UpdateTileMode or UpdateHelperMode while the flag is set.
        mLeftHeld = true;
        if (picker == nullptr)
            return;
        if (mMode == EditorModeBar::MODE_TILE && mToolState == TOOL_SELECTING)
        {
            if (picker->GetHitCell() != nullptr)
                SelectCell(picker->GetHitCellPosition(), picker->GetHitSlot());
            else
                SelectCell(VX::Vec2i(-1, -1), picker->GetHitSlot());
        }
        else if (mMode == EditorModeBar::MODE_HELPER && mToolState == TOOL_SELECTING)
        {
            SetGrabbedHelper(picker->GetHitHelper());
            // The distance between the hit point and the helper's origin is kept, so that the
            // helper does not jump when dragged. Grabbed at x = 11 with its origin at 10, it
            // stands at 20 once the cursor's point is at 21.
            if (mGrabbedHelper != nullptr)
            {
                const VX::Vec3f& p = picker->GetHitPoint();
                const VX::Vec3f& h = mGrabbedHelper->mPosition;
                mGrabOffset = VX::Vec3f(p.x - h.x, p.y - h.y, p.z - h.z);
            }
        }
        else if (mMode == EditorModeBar::MODE_TOP)
        {
            mTopPiece = picker->GetHitSlot();
            mHasTopCell = picker->GetHitCell() != nullptr;
            mTopCell = picker->GetHitCellPosition();
        }
        return;
    }
    // Top pieces cannot be carried, so the second button does nothing in top mode. In the idle
    // state neither branch applies.
    if (button != 1 || mMode == EditorModeBar::MODE_TOP)
        return;
    if (mToolState == TOOL_SELECTING)
        PickUp();
    else if (mToolState == TOOL_PLACING)
        Drop();
}

// Starts placing with a copy of what is under the cursor, while the original stays on the map. A
// helper goes before a cell. mToolState changes only after the checks have passed, so a click on
// nothing usable leaves the tool selecting.
void EditorViewport::PickUp()
{
    const EditorPicker* picker = gEditorPicker;
    if (picker == nullptr)
        return;
    if (HelperObject* helper = picker->GetHitHelper())
    {
        mToolState = TOOL_PLACING;
        delete mCarriedHelper;
        mCarriedHelper = new HelperObject(*helper);
        const VX::Vec3f& p = picker->GetHitPoint();
        mGrabOffset = VX::Vec3f(p.x - helper->mPosition.x, p.y - helper->mPosition.y, p.z - helper->mPosition.z);
        // The original is let go, since from here on the copy is what moves.
        SetGrabbedHelper(nullptr);
        return;
    }
    const EditorMapCell* cell = picker->GetHitCell();
    if (cell == nullptr)
        return;
    if (cell->mIsBuilding)
    {
        // Only a front building can be carried: it brings its back with it.
        const TileObjectDef* definition = DefinitionOf(cell->mBuildingObject);
        if (definition == nullptr || definition->mBackId == -1)
            return;
        mToolState = TOOL_PLACING;
        EditorCellBrush* brush = new EditorCellBrush();
        brush->CopyFrom(*cell);
        SetBrush(brush);
        return;
    }
    const int slot = picker->GetHitSlot();
    int object = cell->GetSlotObject(slot);
    if (object < 0)
        return;
    mToolState = TOOL_PLACING;
    // A random child is exchanged for its parent, the object the tile browser lists, so the brush
    // places the parent and not this one variant.
    if (const TileObjectDef* definition = DefinitionOf(object))
        if (definition->mRandomParent >= 0)
            object = definition->mRandomParent;
    EditorCellBrush* brush = new EditorCellBrush();
    brush->SetObject(object);
    brush->mSlotAngle[0] = cell->GetSlotAngle(slot);
    brush->mHeight = cell->mHeight;
    SetBrush(brush);
}

// Leaves placing without touching the map: the brush and the carried copy are freed, and the
// selection is cleared with them.
void EditorViewport::Drop()
{
    mToolState = TOOL_SELECTING;
    mHasSelectedCell = false;
    mSelectedSlot = -1;
    SetBrush(nullptr);
    delete mCarriedHelper;
    mCarriedHelper = nullptr;
    SetGrabbedHelper(nullptr);
}

void EditorViewport::OnMouseUp(int button, int, int)
{
    if (button != 0)
        return;
    mPressMarkerOn = false;
    mLeftHeld = false;
    // Ends the stroke. Without this, the next press would be joined to the last placed cell by a
    // line of objects.
    mLastPlacedCell = VX::Vec2i(-1, -1);
}

// Finds the object and matrix for a cell's slot and queues the outline. For a building the slot
// plays no part: a cell with an owner is outlined as its owner's building, so pointing at either
// cell marks the same one. False means that nothing was queued.
bool EditorViewport::OutlineCellObject(EditorBoxOutline* outline, VX::Matrix& matrix, const EditorMapCell& cell,
                                       int slot, const VX::RenderColor& colour)
{
    int object = -1;
    if (cell.mIsBuilding)
    {
        const EditorMapCell* main = cell.HasOwner() ? gEditorMapGrid.GetCell(cell.mOwner) : &cell;
        if (main == nullptr)
            return false;
        object = main->mBuildingObject;
        EditorPicker::BuildingMatrix(*main, matrix);
    }
    else
    {
        object = cell.GetSlotObject(slot);
        EditorPicker::SlotMatrix(cell, slot, matrix);
    }
    return OutlineCatalogObject(outline, matrix, object, colour);
}

// SLOT_BUILDING outlines the building itself. Any other piece is read from the engine's tile,
// which holds the id and matrix of each top piece. The cast gives null when the tile there is no
// BuildingTile, and then nothing is outlined.
bool EditorViewport::OutlineTopObject(EditorBoxOutline* outline, VX::Matrix& matrix, const EditorMapCell& cell,
                                      int piece, const VX::RenderColor& colour)
{
    if (!cell.mIsBuilding)
        return false;
    int object = -1;
    if (piece == EditorPicker::SLOT_BUILDING)
    {
        object = cell.mBuildingObject;
        EditorPicker::BuildingMatrix(cell, matrix);
    }
    else
    {
        BuildingTile* tile = gTileEngine ? dynamic_cast<BuildingTile*>(gTileEngine->GetTile(cell.mGridPos)) : nullptr;
        const TopPiece* top = tile ? tile->GetTopPiece(piece) : nullptr;
        if (top == nullptr)
            return false;
        object = top->mId;
        matrix = top->mMatrix;
    }
    return OutlineCatalogObject(outline, matrix, object, colour);
}

// The box comes from the model of the helper's definition and the matrix from the helper itself,
// so helpers that share a definition differ only in where the box is drawn.
bool EditorViewport::OutlineHelper(EditorBoxOutline* outline, VX::Matrix& matrix, const HelperObject& helper,
                                   const VX::RenderColor& colour)
{
    TileObject* model = gHelperManager ? gHelperManager->GetHelperModel(helper.mDefinition) : nullptr;
    if (model == nullptr)
        return false;
    VX::Vec3f minimum, maximum;
    GrownBounds(*model, minimum, maximum);
    helper.GetMatrix(matrix);
    outline->SetBox(minimum, maximum);
    outline->SetColour(colour);
    if (gSceneRenderer != nullptr)
        gSceneRenderer->AddObject(outline, &matrix, 0, false, false);
    return true;
}

// Fills the gap when the mouse crosses several cells between two frames. Both ends are left out:
// the first is already placed and the caller places the last. From (2, 3) to (6, 5) there are
// max(4, 2) = 4 steps, and rounding gives (3, 4), (4, 4) and (5, 5).
void EditorViewport::PlaceAlongDrag(const VX::Vec2i& to, float height)
{
    const VX::Vec2i from = mLastPlacedCell;
    const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    VX::Vec2i previous = from;
    for (int i = 1; i < steps; ++i)
    {
        // The cell under each point of the straight line between the two.
        const int x = from.x + int(std::lround(double(to.x - from.x) * i / steps));
        const int y = from.y + int(std::lround(double(to.y - from.y) * i / steps));
        if (x == previous.x && y == previous.y)
            continue;
        previous = VX::Vec2i(x, y);
        const EditorMapCell* passed = gEditorMapGrid.GetCell(x, y);
        if (passed == nullptr)
            continue;
        // The cell is copied before placing, as in UpdateTileMode, because the grid's own object
        // may be replaced by it.
        const EditorMapCell copy(*passed);
        // The brush is aimed at the middle of the cell, for x = 3 at 3 * 5 + 2.5 = 17.5, with the
        // height of the point now under the cursor.
        mBrush->SetPosition(copy, VX::Vec3f(float(x) * 5.0f + 2.5f, height, float(y) * 5.0f + 2.5f), mSnapSize);
        PlaceBrush(copy);
    }
}

// The brush's mFreePlacement, worked out by SetPosition, decides the slot, so SetPosition must
// have run for this cell first. -2 is passed on to the brush as it is, -1 asks for a search here,
// and zero or more names the slot. Any other value places nothing and prints the message.
void EditorViewport::PlaceBrush(const EditorMapCell& cell)
{
    static const char* const kFull = "No empty slot found in current tile";
    const int v = mBrush->mFreePlacement;
    if (v == -2)
    {
        mBrush->Place(cell, -2);
    }
    else if (v == -1)
    {
        const int object = mBrush->GetSlotObject(0);
        for (int slot = 0; slot < EditorMapCell::NUM_SLOTS; ++slot)
        {
            // A slot that already holds the same object counts as free. This runs in every frame
            // while the button is held, and otherwise one press would fill slot after slot with
            // the same thing.
            const int there = gEditorMapGrid.GetSlotObject(cell.mGridPos, slot);
            if (there == -1 || there == object)
            {
                mSelectedSlot = slot;
                mBrush->Place(cell, slot);
                return;
            }
        }
        VX::System::CPrint("%s", kFull);
    }
    else if (v >= 0)
    {
        mSelectedSlot = v;
        mBrush->Place(cell, v);
    }
    else
    {
        VX::System::CPrint("%s", kFull);
    }
}

// With a brush, the cell under the cursor shows a preview while the button is up and is placed
// into while it is down. Without one, the hovered and the selected object get their outlines.
void EditorViewport::UpdateTileMode()
{
    const EditorPicker* picker = gEditorPicker;
    const EditorMapCell* picked = picker ? picker->GetHitCell() : nullptr;
    if (picked != nullptr)
    {
        // A copy: placing replaces the cell objects the picker found.
        const EditorMapCell cell(*picked);
        if (mToolState == TOOL_PLACING && mBrush != nullptr)
        {
            mBrush->SetPosition(cell, picker->GetHitPoint(), mSnapSize);
            if (!mLeftHeld)
            {
                mBrush->Draw(cell);
                // While the button is up no stroke is running, so the next press starts at its own
                // cell.
                mLastPlacedCell = VX::Vec2i(-1, -1);
            }
            else
            {
                const bool moved =
                    mLastPlacedCell.x != cell.mGridPos.x || mLastPlacedCell.y != cell.mGridPos.y;
                // A negative x marks the first frame of a stroke, when there is no earlier cell to
                // draw a line from.
                if (mLastPlacedCell.x >= 0 && moved)
                {
                    PlaceAlongDrag(cell.mGridPos, picker->GetHitPoint().y);
                    // PlaceAlongDrag has left the brush aimed at a cell on the way, so it is aimed
                    // at the cursor's cell again before placing.
                    mBrush->SetPosition(cell, picker->GetHitPoint(), mSnapSize);
                }
                PlaceBrush(cell);
                mLastPlacedCell = cell.mGridPos;
            }
        }
        else if (mToolState == TOOL_SELECTING)
        {
            mHoverQueued = OutlineCellObject(mHoverOutline, mHoverMatrix, cell, picker->GetHitSlot(), kTileHover);
        }
    }
    EditorMapCell* selected = GetSelectedCell();
    if (mToolState == TOOL_SELECTING && selected != nullptr)
    {
        mSelectionQueued =
            OutlineCellObject(mSelectionOutline, mSelectionMatrix, *selected, mSelectedSlot, kTileSelection);
        // The document follows the selected cell through mFreeSpaceTile, which gets (-1, -1) when
        // nothing is selected or the tool is not selecting.
        if (gEditorDocument)
            gEditorDocument->mFreeSpaceTile = selected->mGridPos;
    }
    else if (gEditorDocument)
    {
        gEditorDocument->mFreeSpaceTile = VX::Vec2i(-1, -1);
    }
}

// Moves the carried copy or the grabbed helper with the cursor and queues the outlines. A hit
// point with x = -1 is taken as no hit, and the helpers then stay where they are.
void EditorViewport::UpdateHelperMode()
{
    const EditorPicker* picker = gEditorPicker;
    if (picker == nullptr || picker->GetHitPoint().x == -1.0f)
        return;
    const VX::Vec3f& point = picker->GetHitPoint();
    if (mToolState == TOOL_PLACING && mCarriedHelper != nullptr)
    {
        if (mSnap)
        {
            const double tx = std::floor(0.2 * double(point.x)), tz = std::floor(0.2 * double(point.z));
            mCarriedHelper->mPosition = VX::Vec3f(float(tx) * 5.0f + 2.5f, 0.0f, float(tz) * 5.0f + 2.5f);
        }
        else
        {
            mCarriedHelper->mPosition = point;
        }
        // Like a brush, the carried helper is only drawn while the button is up and is added to
        // the layer in each frame while it is down. It stays carried afterwards, so more can be
        // put down.
        if (!mLeftHeld)
            mCarriedHelper->Render();
        else if (gHelperManager != nullptr)
        {
            // A helper put down replaces one that stands where it goes, and
            // that may be the one under the mouse.
            gHelperManager->AddToCurrentLayer(*mCarriedHelper);
            if (gEditorDocument != nullptr)
                gEditorDocument->TakeMapNotices();
            gEditorPicker->ForgetHitHelper();
        }
        return;
    }
    if (mToolState != TOOL_SELECTING)
        return;
    HelperObject* grabbed = GetGrabbedHelper();
    // The stored offset is taken off again, which keeps the grabbed spot of the helper under the
    // cursor. The map is marked as modified in each such frame, even if the mouse rests.
    if (grabbed != nullptr && mLeftHeld && !mSnap)
    {
        grabbed->mPosition = VX::Vec3f(point.x - mGrabOffset.x, point.y - mGrabOffset.y, point.z - mGrabOffset.z);
        if (gHelperManager != nullptr)
            EditorDocument::MarkModified();
    }
    if (grabbed != nullptr)
        mSelectionQueued = OutlineHelper(mSelectionOutline, mSelectionMatrix, *grabbed, kHelperSelection);
    HelperObject* hovered = picker->GetHitHelper();
    // The grabbed helper already has the selection outline, so it gets no second one for hovering.
    if (hovered != nullptr && hovered != grabbed)
        mHoverQueued = OutlineHelper(mHoverOutline, mHoverMatrix, *hovered, kHelperHover);
}

// Only building cells can be hovered here. The selection needs no such test, since
// OutlineTopObject returns false for a cell that is no building.
void EditorViewport::UpdateTopMode()
{
    const EditorPicker* picker = gEditorPicker;
    const EditorMapCell* picked = picker ? picker->GetHitCell() : nullptr;
    if (picked != nullptr && picked->mIsBuilding)
        mHoverQueued = OutlineTopObject(mHoverOutline, mHoverMatrix, *picked, picker->GetHitSlot(), kTileHover);
    if (const EditorMapCell* top = GetTopCell())
        mSelectionQueued = OutlineTopObject(mSelectionOutline, mSelectionMatrix, *top, mTopPiece, kTileSelection);
}

// A key goes through three stages in turn: the editor-wide commands, the tile of the visibility
// display, and the current mode. No stage stops the next, so a key given a meaning in one must
// stay free in the others.
void EditorViewport::OnKeyDown(int key, bool shift, bool control, bool alt)
{
    const double now = Now();
    // The time limit guards only this switch. It keeps a held key from growing the map again and
    // again within a moment.
    if (now - mLastKeyTime > kKeyRepeatLimit)
    {
        mLastKeyTime = now;
        switch (key)
        {
        case KEY_1: gEditorModeBar.SelectModeAt(0); break;
        case KEY_2: gEditorModeBar.SelectModeAt(1); break;
        case KEY_3: gEditorModeBar.SelectModeAt(2); break;
        case KEY_F2:
        {
            const int width = gTileEngine ? gTileEngine->mWidth : gEditorMapGrid.GetWidth();
            const int height = gTileEngine ? gTileEngine->mHeight : gEditorMapGrid.GetHeight();
            // Growing by 1 adds a cell on each side, hence the 2: a map 98 wide may still become
            // 100, while one of 99 would reach 101 and is refused.
            if (width + 2 > kMaxMapSize || height + 2 > kMaxMapSize)
            {
                if (gEditorDocument)
                    gEditorDocument->ShowMessage(std::string("Maximum map size is 100 x 100."), 10.0);
                break;
            }
            gEditorMapGrid.Grow(1);
            // What was selected moved one cell along with the map.
            mSelectedCell = VX::Vec2i(mSelectedCell.x + 1, mSelectedCell.y + 1);
            mTopCell = VX::Vec2i(mTopCell.x + 1, mTopCell.y + 1);
            break;
        }
        default: break;
        }
    }

    // While the document has a visibility display, the number pad moves its tile within the map,
    // and the view is worked out again only after a real move. Without an engine the size counts
    // as 0, so the tile cannot move right or down.
    if (gEditorDocument != nullptr && gEditorDocument->mVisibility != nullptr)
    {
        VX::Vec2i& tile = gEditorDocument->mVisibilityTile;
        const int width = gTileEngine ? gTileEngine->mWidth : 0;
        const int height = gTileEngine ? gTileEngine->mHeight : 0;
        bool moved = false;
        if (key == KEY_PAD8 && tile.y > 0)
        {
            --tile.y;
            moved = true;
        }
        else if (key == KEY_PAD5 && tile.y < height - 1)
        {
            ++tile.y;
            moved = true;
        }
        else if (key == KEY_PAD4 && tile.x > 0)
        {
            --tile.x;
            moved = true;
        }
        else if (key == KEY_PAD6 && tile.x < width - 1)
        {
            ++tile.x;
            moved = true;
        }
        if (moved)
            gEditorDocument->mVisibility->ShowFrom(tile.x, tile.y);
        VX::System::CPrint("Tile Position: %d, %d", tile.x, tile.y);
    }

    if (mMode == EditorModeBar::MODE_TILE)
        TileModeKey(key, shift, control, alt);
    else if (mMode == EditorModeBar::MODE_HELPER)
        HelperModeKey(key, shift, control, alt);
    else if (mMode == EditorModeBar::MODE_TOP)
        TopModeKey(key, shift, control, alt);
}

// Keys that only need the panel or the camera work in every tool state. The arrows go to the
// selected object while selecting and to the brush while placing.
void EditorViewport::TileModeKey(int key, bool shift, bool control, bool alt)
{
    EditorTileBrowser* browser = TileBrowser();
    switch (key)
    {
    case KEY_H:
    case KEY_J:
        // H and J reach the group selector as its own arrow keys. The browser's next Update
        // notices the new group and changes the brush.
        if (browser != nullptr && browser->GetGroupSelector() != nullptr)
            browser->GetGroupSelector()->OnKeyDown(key == KEY_H ? KEY_UP : KEY_DOWN, false, false, false);
        return;
    case KEY_B:
    case KEY_N:
        mToolState = TOOL_PLACING;
        // N steps down and B up, ten at a time with shift. Only the list's selection moves here,
        // and the brush is made by the browser's next Update, so ten steps cost one new brush.
        if (browser != nullptr)
            for (int i = 0; i < (shift ? 10 : 1); ++i)
                browser->StepSelection(key == KEY_N);
        mHasSelectedCell = false;
        mSelectedSlot = 0;
        return;
    case KEY_F5: mToolState = TOOL_IDLE; return;
    case KEY_PAGE_UP:
    case KEY_PAGE_DOWN:
        if (RtsCamera* camera = EditorLauncher::GetCamera())
        {
            float& height = camera->mPosition.y;
            // The camera goes down no further than a height of 5: from 8 a step leads to 5 and not
            // to 3.
            height = key == KEY_PAGE_UP ? height + 5.0f : std::max(5.0f, height - 5.0f);
            VX::System::CPrint("Camera height: %d", int(std::trunc(std::max(-1e6f, std::min(1e6f, height)))));
        }
        return;
    case KEY_HOME:
    case KEY_END: ReplaceBuildingLevel(key == KEY_HOME); return;
    case KEY_LEFT:
    case KEY_RIGHT:
    case KEY_UP:
    case KEY_DOWN:
        if (mToolState == TOOL_SELECTING && GetSelectedCell() != nullptr)
            KeyOnSelectedObject(key, shift, control, alt);
        else if (mToolState == TOOL_PLACING && mBrush != nullptr)
            KeyOnBrush(key, shift, control);
        return;
    case KEY_DELETE:
    {
        EditorMapCell* cell = GetSelectedCell();
        if (cell == nullptr)
            return;
        // The position is copied out of the cell, since the calls below change the grid and the
        // cell object may not outlast them.
        const VX::Vec2i pos = cell->mGridPos;
        // Slot 0 stands for the cell as a whole: a building is removed, and any other cell goes
        // back to the default street. A higher slot is emptied by itself and the rest of the cell
        // stays.
        if (mSelectedSlot == 0)
        {
            if (cell->mIsBuilding)
                gEditorMapGrid.RemoveBuilding(pos);
            else
                gEditorMapGrid.SetCellKind(pos, EditorMapGrid::CELL_DEFAULT_STREET);
        }
        else if (mSelectedSlot > 0)
        {
            cell->ClearSlot(mSelectedSlot);
            cell->Apply(true);
        }
        mHasSelectedCell = false;
        mSelectedSlot = -1;
        return;
    }
    default: return;
    }
}

// Exchanges the selected building for the next or previous level its definition names, where -1
// means there is none. A cell with an owner is left alone, as the building is kept in the owner's
// cell.
void EditorViewport::ReplaceBuildingLevel(bool next)
{
    EditorMapCell* cell = GetSelectedCell();
    if (cell == nullptr || !cell->mIsBuilding || cell->HasOwner())
        return;
    const TileObjectDef* definition = DefinitionOf(cell->mBuildingObject);
    const int replacement = definition == nullptr ? -1 : next ? definition->mNextLevelId : definition->mPrevLevelId;
    if (replacement == -1)
        return;
    // A level of another size may not reach past the map's edge.
    for (const VX::Vec2i& at : EditorMapGrid::GetFootprint(cell->mGridPos, replacement, cell->mRotation))
        if (!gEditorMapGrid.IsInside(at))
            return;
    // The copy carries the cell's other values over to the new level and must be made before
    // ClearFootprint changes the grid. The edge test stands before both, so a refused exchange
    // leaves the old building as it was.
    EditorMapCell copy(*cell);
    copy.mBuildingObject = replacement;
    gEditorMapGrid.ClearFootprint(copy.mGridPos);
    gEditorMapGrid.PlaceBuilding(copy);
}

// Alt goes before control and control before shift. Alt with any arrow centres the object, control
// nudges it, shift turns it by ten degrees, and a plain arrow turns it by a quarter or changes the
// height of the whole cell.
void EditorViewport::KeyOnSelectedObject(int key, bool shift, bool control, bool alt)
{
    EditorMapCell* cell = GetSelectedCell();
    const int s = mSelectedSlot;
    // The slot indexes the cell's arrays below, so a missing or foreign slot number has to stop
    // here.
    if (cell == nullptr || s < 0 || s >= EditorMapCell::NUM_SLOTS)
        return;
    if (cell->mIsBuilding)
    {
        // A front building turns and moves only with its back, as a whole.
        const EditorMapCell* main = cell->HasOwner() ? gEditorMapGrid.GetCell(cell->mOwner) : cell;
        const TileObjectDef* definition = main ? DefinitionOf(main->mBuildingObject) : nullptr;
        if (definition != nullptr && definition->mBackId != -1)
            return;
    }
    if (alt)
    {
        cell->mSlotOffsetX[s] = 0.0f;
        cell->mSlotOffsetZ[s] = 0.0f;
    }
    else if (control)
    {
        float* value = key == KEY_LEFT || key == KEY_RIGHT ? &cell->mSlotOffsetX[s] : &cell->mSlotOffsetZ[s];
        const float moved = *value + (key == KEY_LEFT || key == KEY_UP ? -kNudge : kNudge);
        // A nudge past the limit is dropped, not cut short: from 2.5 another 0.3125 would give
        // 2.8125, so the offset stays at 2.5.
        if (moved <= kOffsetLimit && moved >= -kOffsetLimit)
            *value = moved;
    }
    else if (shift)
    {
        if (key == KEY_LEFT)
            cell->mSlotAngle[s] += kTenDegrees;
        else if (key == KEY_RIGHT)
            cell->mSlotAngle[s] -= kTenDegrees;
    }
    else
    {
        if (key == KEY_LEFT)
            cell->mSlotAngle[s] += kQuarterTurn;
        else if (key == KEY_RIGHT)
            cell->mSlotAngle[s] -= kQuarterTurn;
        else if (key == KEY_UP)
            cell->mHeight += kHeightStep;
        else
            cell->mHeight -= kHeightStep;
    }
    cell->Apply(true);
}

// Changes the brush and not the map, so the next preview shows the result. The caller has made
// sure that there is a brush.
void EditorViewport::KeyOnBrush(int key, bool shift, bool control)
{
    if (mBrush->IsBuildingBrush())
    {
        // A building turns in whole quarters from 0 to 3. Adding 3 is one step back without a
        // negative remainder: 0 becomes 3, and 3 becomes 6 % 4 = 2.
        if (key == KEY_LEFT)
            mBrush->mRotation = (mBrush->mRotation + 3) % 4;
        else if (key == KEY_RIGHT)
            mBrush->mRotation = (mBrush->mRotation + 1) % 4;
        return;
    }
    float turn = kQuarterTurn, lift = kHeightStep;
    if (shift)
    {
        turn *= 4.0f;
        lift *= 4.0f;
    }
    else if (control)
    {
        turn *= 50.0f;
    }
    if (key == KEY_LEFT)
        mBrush->mSlotAngle[0] += turn;
    else if (key == KEY_RIGHT)
        mBrush->mSlotAngle[0] -= turn;
    else if (key == KEY_UP)
        mBrush->mHeight += lift;
    else if (key == KEY_DOWN)
        mBrush->mHeight -= lift;
}

// B and N pick a variant to carry, left and right turn a helper, and delete removes the grabbed
// one from its layer.
void EditorViewport::HelperModeKey(int key, bool shift, bool, bool)
{
    switch (key)
    {
    case KEY_B:
    case KEY_N:
    {
        if (gHelperManager == nullptr)
            return;
        const int definition = gHelperManager->CycleVariant(mHelperTypeIndex, key == KEY_N);
        SetGrabbedHelper(nullptr);
        if (definition < 0)
            return;
        mToolState = TOOL_PLACING;
        HelperObject* helper = new HelperObject(mHelperTypeIndex);
        helper->mDefinition = definition;
        // The new variant takes the place of the one carried so far, so it does not jump while the
        // user steps through the variants. The old copy is deleted only after its position has
        // been read.
        if (mCarriedHelper != nullptr)
            helper->mPosition = mCarriedHelper->mPosition;
        delete mCarriedHelper;
        mCarriedHelper = helper;
        return;
    }
    case KEY_LEFT:
    case KEY_RIGHT:
    {
        // Selecting turns the helper on the map, placing turns the carried copy. Only the first is
        // a change to the map, so only then is the document marked as modified.
        HelperObject* helper = mToolState == TOOL_SELECTING ? GetGrabbedHelper()
                               : mToolState == TOOL_PLACING ? mCarriedHelper
                                                            : nullptr;
        if (helper == nullptr)
            return;
        const float step = shift ? kTenDegrees : kQuarterTurn;
        helper->mRotation += key == KEY_LEFT ? step : -step;
        if (helper != mCarriedHelper)
            EditorDocument::MarkModified();
        return;
    }
    case KEY_DELETE:
        if (HelperObject* helper = GetGrabbedHelper())
        {
            // The helper is let go before it is removed, so that neither the viewport nor the
            // vehicle graph still points at it. gHelperManager needs no test here:
            // GetGrabbedHelper returns a helper only after finding it in the manager's current
            // layer.
            SetGrabbedHelper(nullptr);
            gHelperManager->RemoveFromCurrentLayer(helper);
            if (gEditorDocument != nullptr)
                gEditorDocument->TakeMapNotices();
        }
        return;
    default: return;
    }
}

// Moves the selected top piece by 0.1, or by 1 with shift: left and right along its wall, up and
// down in height. The building itself and numbers outside the pieces are refused, as the piece
// indexes the cell's arrays.
void EditorViewport::TopModeKey(int key, bool shift, bool, bool)
{
    EditorMapCell* cell = GetTopCell();
    if (cell == nullptr || mTopPiece == EditorPicker::SLOT_BUILDING || mTopPiece < 0 ||
        mTopPiece >= BuildingTile::NUM_TOP_PIECES)
        return;
    const float l = shift ? 1.0f : 0.1f;
    float dx = 0.0f, dy = 0.0f, dz = 0.0f;
    if (key == KEY_LEFT || key == KEY_RIGHT)
    {
        // The direction of left depends on the face the piece belongs to. Piece 0 takes its face
        // from the cell's mFireStair, and the others use their own number.
        const int face = mTopPiece == 0 ? cell->mFireStair : mTopPiece;
        // Piece 5 moves diagonally, by the same amount in x and z, and the definition's mShopShape
        // chooses the diagonal. With any other shape, left and right do not move it.
        if (mTopPiece == 5)
        {
            const TileObjectDef* definition = DefinitionOf(cell->mBuildingObject);
            const int shape = definition ? definition->mShopShape : 0;
            if (shape == 1)
            {
                dx = -l;
                dz = l;
            }
            else if (shape == 2)
            {
                dx = -l;
                dz = -l;
            }
        }
        else if (face == 1)
            dx = -l;
        else if (face == 3)
            dz = l;
        else if (face == 4)
            dx = l;
        else if (face == 2)
            dz = -l;
        // The cases above give the step for left, and right is its exact opposite.
        if (key == KEY_RIGHT)
        {
            dx = -dx;
            dz = -dz;
        }
    }
    else if (key == KEY_UP)
        dy = l;
    else if (key == KEY_DOWN)
        dy = -l;
    else
        return;
    // The steps add up in the cell's own values, and Apply then brings them to the map.
    cell->mSlotOffsetX[mTopPiece] += dx;
    cell->mSlotSecondValue[mTopPiece] += dy;
    cell->mSlotOffsetZ[mTopPiece] += dz;
    cell->Apply(false);
}

// Draws the marker of a left press as a frame of four translucent bars, in window coordinates
// turned into clip space.
void EditorViewport::Draw(int x, int y)
{
    int width = 0, height = 0;
    if (gRootContainer)
        gRootContainer->GetSize(&width, &height);
    // The band is worked out before the early return, because the mouse handlers need it even when
    // no marker is drawn. It grows with the window: 48 at a height of 768, 96 at 1536.
    mTopBand = height * 48 / 768;
    if (!mPressMarkerOn || gRenderer == nullptr || width <= 0 || height <= 0)
        return;
    const float x0 = float(std::min(mPressStart.x, mPressEnd.x) + x);
    const float x1 = float(std::max(mPressStart.x, mPressEnd.x) + x);
    // The press was stored without the top band, so the band is added back here.
    const float y0 = float(std::min(mPressStart.y, mPressEnd.y) + mTopBand + y);
    const float y1 = float(std::max(mPressStart.y, mPressEnd.y) + mTopBand + y);
    // The bars are 1/256 of the width thick, which is 4 pixels at a width of 1024.
    const float t = float(width) / 256.0f;
    // Four bars around the rectangle: top, bottom, left, right.
    const float bars[4][4] = {{x0 - t, y0 - t, x1 + t, y0},
                              {x0 - t, y1, x1 + t, y1 + t},
                              {x0 - t, y0, x0, y1},
                              {x1, y0, x1 + t, y1}};
    VX::Vec3f positions[24];
    VX::RenderColor colours[24];
    // Maps pixels to the range -1 to 1 with y pointing up: at a width of 1024, x = 512 becomes 0,
    // and y = 0 becomes 1 at the top edge.
    auto clip = [width, height](float px, float py) {
        return VX::Vec3f(2.0f * px / float(width) - 1.0f, 1.0f - 2.0f * py / float(height), 0.0f);
    };
    for (int i = 0; i < 4; ++i)
    {
        const float* b = bars[i];
        const VX::Vec3f a = clip(b[0], b[1]), c = clip(b[2], b[3]), d = clip(b[0], b[3]), e = clip(b[2], b[1]);
        // Each bar is two triangles that share the diagonal from a to c. Four bars make 8
        // triangles and fill the 24 vertices exactly.
        const VX::Vec3f corners[6] = {a, d, c, c, e, a};
        for (int k = 0; k < 6; ++k)
        {
            positions[6 * i + k] = corners[k];
            colours[6 * i + k] = VX::RenderColor(200, 200, 200, 80);
        }
    }
    gRenderer->SetTexture(nullptr, 0);
    gRenderer->DrawTriangles(positions, nullptr, colours, 8);
}
