/*
 * Finds what a ray points at on the editor's map. Pick clears the last result, meets the ray with
 * the plane y = 0, then tests either the current layer's helpers or the map cells: first the block
 * around the ground point, then blocks along a walk over the grid. TestCell sends each cell to the
 * test for the mode, and the candidates compete through the shared mBestDistance, so a nearer one
 * replaces a farther one whatever the order. Stamps holding the pick counter keep cells and
 * buildings from being tested twice in one pick.
 */
#include "editor/EditorPicker.h"

#include <climits>
#include <cmath>

#include "editor/EditorMapCell.h"
#include "editor/EditorMapGrid.h"
#include "engine/render/Matrix.h"
#include "engine/render/PickWalkStart.h"
#include "engine/render/RtsCamera.h"
#include "engine/render/SceneObject.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/objects/TileObject.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/tiles/TileEngine.h"

EditorPicker* gEditorPicker = nullptr;

namespace
{
// Doubles as the starting best distance and as the farthest range given to the ray tests.
const float kNothing = 1e8f;
const float kPi = 3.14159265358979f;
const float kHalfPi = 1.5707964f;
// Cell numbers beyond this lie on no map; holding them here keeps every
// conversion to int defined, whatever the ray.
const double kCellLimit = 1000000.0;

// Drops the fraction towards zero, so both 0.7 and -0.3 give 0. The negated comparisons matter:
// NaN fails the first one and becomes the lower limit instead of reaching the conversion.
int ToCell(double value)
{
    if (!(value > -kCellLimit))
        return -int(kCellLimit);
    if (!(value < kCellLimit))
        return int(kCellLimit);
    return int(value);
}

// Rounds down first, so -0.3 gives -1 and stays outside the map.
int FloorCell(double value)
{
    return ToCell(std::floor(value));
}

bool Finite(const VX::Vec3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Takes the smaller of the editor grid and the engine's tile grid on each axis, so a position that
// passes is inside both.
void GridSize(int& width, int& height)
{
    width = gEditorMapGrid.GetWidth();
    height = gEditorMapGrid.GetHeight();
    if (gTileEngine != nullptr)
    {
        width = width < gTileEngine->mWidth ? width : gTileEngine->mWidth;
        height = height < gTileEngine->mHeight ? height : gTileEngine->mHeight;
    }
}

// The ray moved into an object's frame: the segment from the origin to ten
// directions along, through the inverse of the frame, its direction made unit.
bool RayInFrame(const VX::Matrix& frame, const VX::Vec3f& origin, const VX::Vec3f& direction, VX::Vec3f& localOrigin,
                VX::Vec3f& localDirection)
{
    VX::Matrix toLocal;
    frame.AffineInverse(toLocal);
    localOrigin = toLocal.Transform(origin);
    const VX::Vec3f far(origin.x + 10.0f * direction.x, origin.y + 10.0f * direction.y,
                        origin.z + 10.0f * direction.z);
    const VX::Vec3f localFar = toLocal.Transform(far);
    localDirection = VX::Vec3f(localFar.x - localOrigin.x, localFar.y - localOrigin.y, localFar.z - localOrigin.z);
    // A direction squashed to nothing, or to NaN, cannot be normalized.
    if (!(localDirection.Len() > 0.0f))
        return false;
    localDirection.Normalize();
    return true;
}

bool InGrid(const VX::Vec2i& pos)
{
    int width = 0, height = 0;
    GridSize(width, height);
    return pos.x >= 0 && pos.y >= 0 && pos.x < width && pos.y < height;
}
} // namespace

// The counter starts at 1 and Pick raises it before use, so a stamp of 0 never equals a running
// pick.
EditorPicker::EditorPicker()
    : mHitPoint(-1.0f, 0.0f, 0.0f), mGroundPoint(-1.0f, 0.0f, 0.0f), mCell(-1, -1), mHitSlot(SLOT_GROUND),
      mHasHitCell(false), mHitCellPos(-1, -1), mHitHelper(nullptr), mPickCounter(1), mBestDistance(kNothing),
      mLastTested(0, 0), mMode(MODE_CELLS), mGroundMode(false), mListBookkeeping(false), mWalkSteps(0),
      mObjectsTested(0), mStampWidth(0), mStampHeight(0)
{
}

// Clears only the hit. The ground point, the cell and the hit point are set anew by Pick.
void EditorPicker::Reset()
{
    mBestDistance = kNothing;
    mHasHitCell = false;
    mHitCellPos = VX::Vec2i(-1, -1);
    mHitHelper = nullptr;
    mHitSlot = SLOT_GROUND;
}

// Looks the cell up by position on each call, so no pointer is kept that a changed map could leave
// stale.
EditorMapCell* EditorPicker::GetHitCell() const
{
    return mHasHitCell ? gEditorMapGrid.GetCell(mHitCellPos) : nullptr;
}

// The frame starts at the main cell's centre, turned by quarter turns plus a half turn. With cells
// 5 units wide, the last shift is half the extra width and depth: 0 for one cell, -2.5 for two, -5
// for three.
void EditorPicker::BuildingMatrix(const EditorMapCell& main, VX::Matrix& out)
{
    int width = 0, depth = 0;
    EditorMapGrid::GetFootprintSize(main.mBuildingObject, width, depth);
    out.SetIdentity();
    out.Translate(main.mCentre.x, main.mHeight, main.mCentre.y);
    out.RotateY(float(main.mRotation) * kHalfPi + kPi);
    out.Translate(-(float(width) * 2.5f - 2.5f), 0.0f, -(float(depth) * 2.5f - 2.5f));
}

void EditorPicker::SlotMatrix(const EditorMapCell& cell, int slot, VX::Matrix& out)
{
    out.SetIdentity();
    out.Translate(cell.mCentre.x + cell.GetSlotOffsetX(slot), cell.mHeight, cell.mCentre.y + cell.GetSlotOffsetZ(slot));
    out.RotateY(cell.GetSlotAngle(slot) + kPi);
}

// The direction need not be of unit length. From (12, 20, 7) along (0.1, -2, 0), t is 10, the
// ground point is (13, 0, 7) and the cell, at 5 units each, is (2, 1).
void EditorPicker::Pick(const VX::Vec3f& origin, const VX::Vec3f& direction, int mode, bool groundMode,
                        const RtsCamera* camera)
{
    if (mPickCounter == INT_MAX)
    {
        // The stamps of a counter that starts over would pass for this pick's.
        mPickCounter = 1;
        mCellStamp.assign(mCellStamp.size(), 0);
        mMainStamp.assign(mMainStamp.size(), 0);
    }
    ++mPickCounter;
    Reset();
    mOrigin = origin;
    mDirection = direction;
    mMode = mode;
    mGroundMode = groundMode;
    mWalkSteps = 0;
    mObjectsTested = 0;
    mTestedCells.clear();

    // A ray that does not come down to the ground (above the horizon, or from
    // under it) has no ground point and walks nowhere.
    const double t = -double(origin.y) / double(direction.y);
    const VX::Vec3f g(origin.x + float(t) * direction.x, 0.0f, origin.z + float(t) * direction.z);
    // A level ray has divided by zero above; the infinite or NaN results are turned away here,
    // before they are stored or converted to cells.
    if (!(direction.y < 0.0f) || !(t >= 0.0) || !std::isfinite(t) || !Finite(origin) || !Finite(g))
    {
        mGroundPoint = VX::Vec3f(-1.0f, 0.0f, 0.0f);
        mHitPoint = mGroundPoint;
        mCell = VX::Vec2i(-1, -1);
        return;
    }
    mGroundPoint = g;
    mHitPoint = g;
    mCell = VX::Vec2i(FloorCell(0.2 * double(g.x)), FloorCell(0.2 * double(g.z)));
    if (!InGrid(mCell))
        mCell = VX::Vec2i(-1, -1);

    // Helpers are tested directly from their list, so the cell stamps and the walk are not needed.
    if (mode == MODE_HELPERS)
    {
        TestHelpers();
        return;
    }

    int width = 0, height = 0;
    GridSize(width, height);
    // The stamps are indexed by the grid's width, so a changed size makes the old ones
    // meaningless; fresh zeros match no pick.
    if (width != mStampWidth || height != mStampHeight)
    {
        mStampWidth = width > 0 ? width : 0;
        mStampHeight = height > 0 ? height : 0;
        mCellStamp.assign(size_t(mStampWidth) * size_t(mStampHeight), 0);
        mMainStamp.assign(size_t(mStampWidth) * size_t(mStampHeight), 0);
    }

    // Runs even when the ground point is off the map, since a neighbouring cell may still be
    // inside.
    TestBlock(VX::Vec2i(ToCell(0.2 * double(g.x)), ToCell(0.2 * double(g.z))));
    // A ray straight down has no way along the ground: the block is all it meets.
    if (camera == nullptr || !(direction.x * direction.x + direction.z * direction.z > 0.0f))
        return;
    const VX::Vec3f end = GetPickWalkStart(*camera, direction);
    if (Finite(end))
        Walk(end.x, end.z);
}

// Steps one cell at a time along the axis with the longer way and follows the other by slope. From
// (2.6, 1.4) to (6.1, 3.15) in cells, x leads with slope 0.5; the walk takes 5 steps, and the
// first stands at x = 3, z = 1.6, testing around (3, 1) and (3, 2).
void EditorPicker::Walk(float endX, float endZ)
{
    const double sx = 0.2 * double(mGroundPoint.x), sz = 0.2 * double(mGroundPoint.z);
    const double ex = 0.2 * double(endX), ez = 0.2 * double(endZ);
    const double dx = ex - sx, dz = ez - sz;
    if (!std::isfinite(dx) || !std::isfinite(dz))
        return;
    const bool xMajor = std::fabs(dx) >= std::fabs(dz);
    const double major = xMajor ? dx : dz;
    const double minor = xMajor ? dz : dx;
    const double slope = major != 0.0 ? minor / major : 0.0;
    const double majorStep = major < 0.0 ? -1.0 : 1.0;
    const double startMajor = xMajor ? sx : sz;
    const double startMinor = xMajor ? sz : sx;

    double steps = std::ceil(std::fabs(major)) + 1.0;
    if (!(steps >= 1.0))
        steps = 1.0;
    // Bounds the work of a pick when the end point lies very far off.
    if (steps > double(MAX_WALK_STEPS))
        steps = double(MAX_WALK_STEPS);
    mWalkSteps = int(steps);

    // The first step goes to the next cell boundary of the major axis.
    double cMajor = majorStep > 0.0 ? std::ceil(startMajor) : std::floor(startMajor);
    double cMinor = startMinor + slope * (cMajor - startMajor);
    const int minorSide = slope < 0.0 ? -1 : 1;
    // No cell number can be this low, so the first cell is not skipped.
    VX::Vec2i last(INT_MIN, INT_MIN);
    for (int i = 0; i < mWalkSteps; ++i)
    {
        // Going down, the cell entered lies below the boundary: from 2.6 the first boundary is 2
        // and the cell is 1.
        const int majorCell = FloorCell(cMajor) - (majorStep < 0.0 ? 1 : 0);
        // Two neighbouring cells are tested per step. For a falling slope the same pair is taken
        // from the upper one: at 1.6 that is 2, then 1, instead of 1, then 2.
        const int minorCell = FloorCell(cMinor - 0.1) + (slope < 0.0 ? 1 : 0);
        for (int k = 0; k < 2; ++k)
        {
            const int m = minorCell + k * minorSide;
            const VX::Vec2i cell = xMajor ? VX::Vec2i(majorCell, m) : VX::Vec2i(m, majorCell);
            if (cell.x == last.x && cell.y == last.y)
                continue;
            last = cell;
            TestBlock(cell);
        }
        cMajor += majorStep;
        cMinor += slope * majorStep;
    }
}

// Tests the 3 x 3 cells around the centre. Blocks of successive steps overlap, and TestCell drops
// the repeats.
void EditorPicker::TestBlock(const VX::Vec2i& centre)
{
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
        {
            // Centres near the limit stay away from overflow.
            if (centre.x < -int(kCellLimit) + 1 || centre.x > int(kCellLimit) - 1 ||
                centre.y < -int(kCellLimit) + 1 || centre.y > int(kCellLimit) - 1)
                return;
            TestCell(VX::Vec2i(centre.x + x, centre.y + y));
        }
}

// Marks the cell as it asks, so it may be called once per test. The position must already be
// inside the stamp grid: with a width of 40, cell (3, 2) is index 83. Both ways fill mTestedCells.
bool EditorPicker::AlreadyTested(const VX::Vec2i& pos)
{
    if (mListBookkeeping)
    {
        for (const VX::Vec2i& tested : mTestedCells)
            if (tested.x == pos.x && tested.y == pos.y)
                return true;
        mTestedCells.push_back(pos);
        return false;
    }
    int& stamp = mCellStamp[size_t(pos.x) + size_t(pos.y) * size_t(mStampWidth)];
    if (stamp == mPickCounter)
        return true;
    stamp = mPickCounter;
    mTestedCells.push_back(pos);
    return false;
}

bool EditorPicker::MainAlreadyTested(const VX::Vec2i& main)
{
    // Every cell of a building tests the same model along the same ray: once
    // a pick is enough, and it finds the same distance.
    int& stamp = mMainStamp[size_t(main.x) + size_t(main.y) * size_t(mStampWidth)];
    if (stamp == mPickCounter)
        return true;
    stamp = mPickCounter;
    return false;
}

void EditorPicker::TestCell(const VX::Vec2i& pos)
{
    // Must come before AlreadyTested, which indexes the stamps without a check.
    if (pos.x < 0 || pos.y < 0 || pos.x >= mStampWidth || pos.y >= mStampHeight)
        return;
    if (AlreadyTested(pos))
        return;
    const EditorMapCell* cell = gEditorMapGrid.GetCell(pos);
    if (cell == nullptr)
        return;
    mLastTested = pos;
    // Tops in ground mode match no branch, so such a pick hits nothing.
    if (mMode == MODE_CELLS && mGroundMode)
        TestGround(*cell);
    else if (mMode == MODE_CELLS)
        TestObjects(*cell);
    else if (mMode == MODE_TOPS && !mGroundMode)
        TestTops(*cell);
}

void EditorPicker::TestGround(const EditorMapCell& cell)
{
    if (mDirection.y == 0.0f)
        return;
    // Meets the ray with the cell's own height rather than y = 0: from height 20 with direction.y
    // -2, a cell at height 5 gives t = 7.5.
    const float t = (cell.mHeight - mOrigin.y) / mDirection.y;
    if (!(t >= 0.0f) || !std::isfinite(t))
        return;
    const VX::Vec3f p(mOrigin.x + t * mDirection.x, mOrigin.y + t * mDirection.y, mOrigin.z + t * mDirection.z);
    const float lx = p.x - cell.mCentre.x, lz = p.z - cell.mCentre.y;
    if (!(lx > -2.5f && lx < 2.5f && lz > -2.5f && lz < 2.5f))
        return;
    // t counts lengths of the direction, so this turns it into map units, as in the object tests,
    // which use a unit direction.
    const float distance = t * mDirection.Len();
    // Checked here as well as in Hit, because the hit point below may change only together with an
    // accepted hit.
    if (!(distance < mBestDistance))
        return;
    Hit(cell.mGridPos, SLOT_GROUND, distance);
    mHitPoint = p;
}

// A building is tested once as a whole and reported at its main cell with slot 0, whichever of its
// cells the walk met. A street cell tests each filled slot on its own. The hit point stays on the
// ground plane.
void EditorPicker::TestObjects(const EditorMapCell& cell)
{
    if (cell.mIsBuilding)
    {
        const VX::Vec2i mainPos = cell.HasOwner() ? cell.mOwner : cell.mGridPos;
        const EditorMapCell* main = InGrid(mainPos) ? gEditorMapGrid.GetCell(mainPos) : nullptr;
        // The order matters: MainAlreadyTested comes last, so it indexes only positions inside the
        // grid and stamps only a valid main cell.
        if (main == nullptr || !main->mIsBuilding || main->HasOwner() || MainAlreadyTested(mainPos))
            return;
        VX::Matrix frame;
        BuildingMatrix(*main, frame);
        float distance = 0.0f;
        if (HitObject(main->mBuildingObject, frame, distance))
            Hit(mainPos, 0, distance);
        return;
    }
    for (int slot = 0; slot < EditorMapCell::NUM_SLOTS; ++slot)
    {
        if (cell.GetSlotObject(slot) < 0)
            continue;
        VX::Matrix frame;
        SlotMatrix(cell, slot, frame);
        float distance = 0.0f;
        if (HitObject(cell.GetSlotObject(slot), frame, distance))
            Hit(cell.mGridPos, slot, distance);
    }
}

// The building's body competes with its top pieces under SLOT_BUILDING, so a piece hidden behind
// the body does not win. The pieces and their matrices come from the engine tile, not from the
// editor's cell.
void EditorPicker::TestTops(const EditorMapCell& cell)
{
    if (!cell.mIsBuilding)
        return;
    const VX::Vec2i mainPos = cell.HasOwner() ? cell.mOwner : cell.mGridPos;
    const EditorMapCell* main = InGrid(mainPos) ? gEditorMapGrid.GetCell(mainPos) : nullptr;
    if (main == nullptr || !main->mIsBuilding || main->HasOwner() || MainAlreadyTested(mainPos))
        return;
    VX::Matrix frame;
    BuildingMatrix(*main, frame);
    float distance = 0.0f;
    if (HitObject(main->mBuildingObject, frame, distance))
        Hit(mainPos, SLOT_BUILDING, distance);
    BuildingTile* tile = gTileEngine ? dynamic_cast<BuildingTile*>(gTileEngine->GetTile(mainPos)) : nullptr;
    if (tile == nullptr)
        return;
    for (int piece = 0; piece < BuildingTile::NUM_TOP_PIECES; ++piece)
    {
        const TopPiece* top = tile->GetTopPiece(piece);
        if (top == nullptr || top->mId < 0)
            continue;
        if (HitObject(top->mId, top->mMatrix, distance))
            Hit(mainPos, piece, distance);
    }
}

// Goes through all helpers of the current layer and sets only mHitHelper and the distance;
// HasHitCell stays false. At equal distances the earlier helper in the list is kept.
void EditorPicker::TestHelpers()
{
    std::vector<HelperObject*>* helpers = gHelperManager ? gHelperManager->GetCurrentLayerObjects() : nullptr;
    if (helpers == nullptr)
        return;
    for (HelperObject* helper : *helpers)
    {
        TileObject* model = helper ? gHelperManager->GetHelperModel(helper->mDefinition) : nullptr;
        SceneObject* part = model ? model->GetBoundsObject() : nullptr;
        if (part == nullptr || part->GetRenderObject() == nullptr)
            continue;
        VX::Matrix frame;
        helper->GetMatrix(frame);
        VX::Vec3f localOrigin, localDirection;
        if (!RayInFrame(frame, mOrigin, mDirection, localOrigin, localDirection))
            continue;
        ++mObjectsTested;
        float distance = 0.0f;
        if (part->IntersectRay(localOrigin, localDirection, &distance, 0.0f, kNothing) && distance < mBestDistance)
        {
            mBestDistance = distance;
            mHitHelper = helper;
        }
    }
}

// True only for a hit nearer than the best so far, so a farther one counts as a miss. It records
// nothing itself: the caller knows the cell and slot and passes them to Hit.
bool EditorPicker::HitObject(int objectId, const VX::Matrix& frame, float& distance)
{
    TileObject* object = TileObjectCatalog::FindObject(objectId);
    SceneObject* part = object ? object->GetBoundsObject() : nullptr;
    if (part == nullptr || part->GetRenderObject() == nullptr)
        return false;
    ++mObjectsTested;
    VX::Vec3f localOrigin, localDirection;
    if (!RayInFrame(frame, mOrigin, mDirection, localOrigin, localDirection))
        return false;
    float t = 0.0f;
    if (!part->IntersectRay(localOrigin, localDirection, &t, 0.0f, kNothing) || !(t < mBestDistance))
        return false;
    distance = t;
    return true;
}

// Replaces distance, cell and slot together, so they describe the same hit.
void EditorPicker::Hit(const VX::Vec2i& cell, int slot, float distance)
{
    if (!(distance < mBestDistance))
        return;
    mBestDistance = distance;
    mHasHitCell = true;
    mHitCellPos = cell;
    mHitSlot = slot;
}
