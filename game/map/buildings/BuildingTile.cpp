/*
 * Draws, picks, measures and stores a building that may cover several map tiles. One root tile
 * holds the building's data, and covered tiles reach it through mOwner, so drawing, picking and
 * height questions end at the root. The tile keeps catalog ids for its ground, top, windows and
 * loose top pieces, and changes them through SetLevelObject and SetTopPiece, which keep the
 * catalog's references in step. Catalog objects are shared between tiles, so their switches are
 * set right before use. GetObjectMatrix places the building in the world, and its inverse brings
 * points back.
 */
#include "game/map/buildings/BuildingTile.h"

#include <cmath>
#include <ostream>

#include "engine/core/System.h"
#include "engine/render/MirrorObject.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "game/sim/Archive.h"
#include "game/map/EditorView.h"
#include "game/map/buildings/Street.h"
#include "game/map/objects/BuildingObject.h"
#include "game/map/objects/GeneratedTopObject.h"
#include "game/map/tiles/GeometryCollector.h"
#include "game/map/objects/TileObject.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/helpers/TilePicker.h"
#include "game/map/tiles/TileEngine.h"

// While true, SetLevelObject leaves the street tiles beside the shop unshaped; ShapeShopStairs can
// then shape them for a root tile that has a ground object.
bool BuildingTile::sDeferStairShaping = false;

namespace
{
const float kPi = 3.14159265f;
const float kHalfPi = 1.57079633f;
// Thirteen 32-bit values and the piece count.
const int kBuildingRecordBytes = 14 * 4;
// The id, three offsets, the turn and sixteen matrix values make 21 values of four bytes, or 84
// bytes for a piece.
const int kPieceRecordBytes = 21 * 4;
const int kReservedBytes = 5 * 2;
} // namespace

BuildingTile::BuildingTile()
{
    Reset();
}

BuildingTile::~BuildingTile()
{
    // Release must come before Reset: Reset overwrites the ids with -1 without giving their
    // references back.
    ReleaseAll();
    Reset();
}

void BuildingTile::Reset()
{
    mKind = 1;
    mLevelCount = 0;
    for (int& id : mLevelObjects)
        id = -1;
    mDirtGroup = -1;
    mOpened = mNoBack = mCeilingShown = false;
    mShowWorkzone = mShowDoorOverlay = mShowOperate = false;
    mReflectionIndex = 0;
    mTopHeight = -1.0f;
    mTopOffset = 0.0f;
    mHeightInFloors = 0;
    mDefaultHeight = 0;
    mExtraValue = -1;
    mShopShape = 0;
    mWallId = -1;
    mWallFloors = -1;
    mRoofId = -1;
    mWindowsId = -1;
    mFireStairs = -1;
    mFireStairFloors = 0;
    mShopWall = -1;
    for (TopPiece& piece : mTopPieces)
        piece = TopPiece();
}

// Gives back the catalog references of the levels and pieces. Each id becomes -1 afterwards, so a
// second call releases nothing twice. Without a catalog there is nothing to give back to, and the
// ids stay as they are.
void BuildingTile::ReleaseAll()
{
    if (gTileObjectCatalog == nullptr)
        return;
    for (int level = 0; level < mLevelCount && level < NUM_LEVELS; ++level)
    {
        if (mLevelObjects[level] >= 0)
            gTileObjectCatalog->ReleaseObject(mLevelObjects[level]);
        mLevelObjects[level] = -1;
    }
    for (TopPiece& piece : mTopPieces)
    {
        if (piece.mId >= 0)
            gTileObjectCatalog->ReleaseObject(piece.mId);
        piece.mId = -1;
    }
}

void BuildingTile::Clear()
{
    Tile::Clear();
    ReleaseAll();
    Reset();
}

// Follows mOwner to the end of the chain; a tile without an owner is its own root. If the chain
// ends at a tile that is not a building, this tile is returned instead, which is why callers
// compare the result with this before they forward a call.
BuildingTile* BuildingTile::Root()
{
    Tile* tile = this;
    // Owners are checked at load to be roots; the bound only guards editor chains.
    for (int steps = 0; tile->mOwner != nullptr && steps < 1 << 16; ++steps)
        tile = tile->mOwner;
    return tile->mKind == 1 ? static_cast<BuildingTile*>(tile) : this;
}

// Picks one of the window levels 3 to 5 by lamp strength: 0.5 gives 3, 1.4 gives 4, and 2 or more
// gives 5. A negative value counts as 0, and so does one that is not a number, because the
// comparison with 0 fails.
int BuildingTile::WindowLevel(float lampIntensity)
{
    float k = lampIntensity > 0.0f ? lampIntensity : 0.0f;
    if (!(k < 2.0f))
        k = 2.0f;
    return 3 + static_cast<int>(std::floor(k));
}

// An id without a definition counts as a shop of one tile by one.
void BuildingTile::GetShopSize(int id, int& w, int& h) const
{
    TileObjectDef* definition = TileObjectCatalog::FindDefinition(id);
    w = definition != nullptr ? definition->mShopSizeWidth : 1;
    h = definition != nullptr ? definition->mShopSizeHeight : 1;
}

// Adds an object to the mirror of the building's ground object. It runs on the root because
// GetInverseObjectMatrix reads the fields of the tile it is called on. Render sets the reflection
// index to -1 before it draws, so an object that comes earlier than the ground fetches the index
// here.
void BuildingTile::RenderInMirror(SceneObject* object, const VX::Matrix& m)
{
    BuildingTile* root = Root();
    if (root != this)
    {
        root->RenderInMirror(object, m);
        return;
    }
    BuildingObject* building = dynamic_cast<BuildingObject*>(TileObjectCatalog::FindObject(mLevelObjects[0]));
    MirrorObject* mirror = building ? building->GetMirror() : nullptr;
    if (!object || !mirror)
        return;
    if (mReflectionIndex < 0)
        mReflectionIndex = building->GetReflectionIndex();
    if (mReflectionIndex < 0)
        return;
    // The mirror is queued with the object matrix: the character goes in
    // relative to it.
    VX::Matrix inverse, relative;
    GetInverseObjectMatrix(inverse);
    relative.Multiply(inverse, m);
    mirror->AddToItem(object, &relative, unsigned(mReflectionIndex));
}

// Builds the ground object's world matrix from the root's fields, so a covered tile gets the same
// one. A tile is 5 units wide, and the last shift depends on the shop's size: width 1 gives 0,
// width 3 gives -5.
void BuildingTile::GetObjectMatrix(VX::Matrix& out)
{
    BuildingTile* root = Root();
    int w = 1, h = 1;
    GetShopSize(root->mLevelObjects[0], w, h);
    out.SetIdentity();
    out.Translate(root->mPosition.x, root->mHeight, root->mPosition.y);
    out.RotateY(FrameTurn(root->mRotation));
    out.Translate(-(static_cast<float>(w) * 2.5f - 2.5f), 0.0f, -(static_cast<float>(h) * 2.5f - 2.5f));
}

// Undoes the steps of GetObjectMatrix in reverse order. It reads this tile's own fields, not the
// root's, so it must be called on the root.
void BuildingTile::GetInverseObjectMatrix(VX::Matrix& out)
{
    int w = 1, h = 1;
    GetShopSize(mLevelObjects[0], w, h);
    out.SetIdentity();
    out.Translate(static_cast<float>(w) * 2.5f - 2.5f, 0.0f, static_cast<float>(h) * 2.5f - 2.5f);
    out.RotateY(-FrameTurn(mRotation));
    out.Translate(-mPosition.x, -mHeight, -mPosition.y);
}

// Shapes the strip of street tiles along the shop's stair side: with sample set they take the
// height of the building's outside object, without it they lose their own height map. Direction 0
// is the row behind the last one, 1 the column past the width, 2 the row before the first and 3
// the column before the first. A shop 3 wide and 2 deep with direction 0 gives the offsets (0,2),
// (1,2) and (2,2).
void BuildingTile::ShapeFootprint(int id, bool sample)
{
    TileObjectDef* definition = TileObjectCatalog::FindDefinition(id);
    if (definition == nullptr || gTileEngine == nullptr)
        return;
    int w = definition->mShopSizeWidth, h = definition->mShopSizeHeight;
    int d = definition->mShopStairDir;
    // Directions 0 and 2 run along the width, 1 and 3 along the depth; another value gives a count
    // of 0 and no tile is touched.
    int count = (d == 0 || d == 2) ? w : ((d == 1 || d == 3) ? h : 0);
    // ShopSize comes from a catalog file; a footprint is never wider than a map.
    if (count > 128)
        count = 128;
    TileObject* object = sample ? TileObjectCatalog::FindObject(id) : nullptr;
    VX::Matrix placement;
    if (sample)
        GetObjectMatrix(placement);
    for (int i = 0; i < count; ++i)
    {
        VX::Vec2i offset = d == 0 ? VX::Vec2i(i, h) : d == 1 ? VX::Vec2i(w, i) : d == 2 ? VX::Vec2i(i, -1)
                                                                                       : VX::Vec2i(-1, i);
        Tile* tile = gTileEngine->GetRelativeTile(this, offset);
        // The kind is tested before the cast, since the accessories may be read on a street tile
        // alone. A street tile with no accessory in its first slot keeps its height map.
        if (tile == nullptr || tile->mKind != 0 || static_cast<Street*>(tile)->mAccessories[0].mId < 0)
            continue;
        BuildingObject* building = dynamic_cast<BuildingObject*>(object);
        VX::RenderObject* outside = building != nullptr ? building->GetOutsideHeightObject() : nullptr;
        if (sample && outside != nullptr)
            tile->SetUniqueHeightMap(VX::Vec2i(20, 20), outside, placement, true);
        else if (!sample || object != nullptr)
            tile->ClearUniqueHeightMap();
    }
}

// A covered tile does nothing here, so a building's strip is shaped once, from its root.
void BuildingTile::ShapeShopStairs()
{
    if (mOwner == nullptr && mLevelObjects[0] >= 0)
        ShapeFootprint(mLevelObjects[0], true);
}

// Changes the object of one level; -1 empties it. Level 0 also sets the top's offset and the stair
// strip, and level 1 works out the top's height, so the ground must be set before the top. A level
// outside the array is ignored.
void BuildingTile::SetLevelObject(int id, int level)
{
    if (level < 0 || level >= NUM_LEVELS)
        return;
    // The count grows even when the level is being emptied; ReleaseAll uses it as its bound.
    if (level >= mLevelCount)
        mLevelCount = level + 1;
    int old = mLevelObjects[level];
    TileObjectCatalog::ChangeReference(old, id);
    mLevelObjects[level] = id;
    // The old strip is cleared before the new one is sampled. The two may share street tiles, and
    // the other order would wipe the new heights.
    if (level == 0 && old >= 0 && !sDeferStairShaping)
        ShapeFootprint(old, false);
    if (level == 0 && id >= 0)
    {
        if (!sDeferStairShaping)
            ShapeFootprint(id, true);
        TileObjectDef* definition = TileObjectCatalog::FindDefinition(id);
        if (definition != nullptr)
            mTopOffset = definition->mTopOffset;
        if (mDirtGroup != -1 && gTileEngine != nullptr)
            gTileEngine->UpdateStreetTextureGroup(&mDirtGroup);
    }
    if (level == 1 && id >= 0 && mLevelObjects[0] >= 0)
    {
        if (id == 0)
            mTopHeight = 0.0f;
        else if (TileObject* object = TileObjectCatalog::FindObject(id))
        {
            float top = 0.0f;
            if (object->mBodyPart != nullptr)
            {
                VX::Vec3f lo, hi;
                object->mBodyPart->CalcAABB(lo, hi);
                top = hi.y;
            }
            // A body reaching up to 12 on an offset of 3.5 gives a height of 18.5. An object
            // without a body part counts as 0 high.
            mTopHeight = top + mTopOffset + 3.0f;
        }
    }
}

// Sets one loose piece and stores its world matrix. The matrix comes from the tile's position,
// height and rotation at this moment, so these must be set first, and moving the tile later leaves
// the stored matrix as it was.
void BuildingTile::SetTopPiece(int index, int id, float offsetX, float offsetY, float offsetZ, float turn)
{
    if (index < 0 || index >= NUM_TOP_PIECES)
        return;
    TopPiece& piece = mTopPieces[index];
    TileObjectCatalog::ChangeReference(piece.mId, id);
    piece.mId = id;
    piece.mOffsetX = offsetX;
    piece.mOffsetY = offsetY;
    piece.mOffsetZ = offsetZ;
    piece.mTurn = turn;
    PieceMatrix(piece, piece.mMatrix);
}

// Goes from the tile's place through its quarter turns to the piece's offset, so the offset turns
// with the building. The piece's own turn and a half turn come last and spin it on the spot:
// rotation 1 with turn 0 faces 90 + 180 = 270 degrees.
void BuildingTile::PieceMatrix(const TopPiece& piece, VX::Matrix& out) const
{
    out.SetIdentity();
    out.Translate(mPosition.x, mHeight, mPosition.y);
    out.RotateY(static_cast<float>(mRotation) * kHalfPi);
    out.Translate(piece.mOffsetX, piece.mOffsetY, piece.mOffsetZ);
    out.RotateY(piece.mTurn + kPi);
}

// Asked on a covered tile, this gives the root's piece. The caller gets a pointer into the tile,
// not a copy.
TopPiece* BuildingTile::GetTopPiece(int index)
{
    return index >= 0 && index < NUM_TOP_PIECES ? &Root()->mTopPieces[index] : nullptr;
}

// Takes off all that stands above the ground object, which stays because the loop starts at level
// 1. The setters are used instead of plain writes so that the catalog references are given back.
void BuildingTile::RemoveTop()
{
    mWallId = -1;
    mWallFloors = 0;
    mRoofId = -1;
    mWindowsId = -1;
    mFireStairs = -1;
    mFireStairFloors = 0;
    mShopWall = -1;
    for (int level = 1; level < NUM_LEVELS; ++level)
    {
        if (mLevelObjects[level] >= 0)
            SetLevelObject(-1, level);
    }
    for (int i = 0; i < NUM_TOP_PIECES; ++i)
    {
        if (mTopPieces[i].mId >= 0)
            SetTopPiece(i, -1, 0.0f, 0.0f, 0.0f, 0.0f);
    }
}

// Draws the building once per stamp, however many of its tiles are visited. A shadow pass needs a
// stamp other than the normal pass before it, or it returns at once.
void BuildingTile::Render(int stamp, float lampIntensity, bool shadowPass)
{
    if (stamp == mRenderStamp)
        return;
    mRenderStamp = stamp;
    // The editor's ground-only and no-buildings views leave the buildings out.
    const int mode = gEditorView.RenderMode();
    if (mode == EditorView::RENDER_GROUND_ONLY || mode == EditorView::RENDER_NO_BUILDINGS)
        return;
    if (gTileEngine != nullptr)
        gTileEngine->ReportRenderedHeight(mHeight);
    // The index of the last drawing no longer holds; it is filled again after the ground has
    // drawn, or by RenderInMirror if that comes first.
    mReflectionIndex = -1;
    // This runs before the owner test, so a covered tile still draws its own share and then hands
    // the building to the root.
    Tile::Render(stamp, lampIntensity, shadowPass);
    if (mOwner != nullptr)
    {
        Root()->Render(stamp, lampIntensity, shadowPass);
        return;
    }
    VX::Matrix m;
    GetObjectMatrix(m);
    if (shadowPass)
    {
        if (TileObject* top = TileObjectCatalog::FindObject(mLevelObjects[1]))
        {
            if (mNoBack)
                m.RotateY(kPi);
            // The top alone is drawn in the shadow pass, lifted by its offset when there is one.
            if (mTopOffset > 0.0001f)
                m.Translate(0.0f, mTopOffset, 0.0f);
            top->Render(m, this, true);
        }
        return;
    }
    if (TileObject* ground = TileObjectCatalog::FindObject(mLevelObjects[0]))
    {
        // The object is shared: this tile's switches go in right before it draws.
        if (BuildingObject* building = dynamic_cast<BuildingObject*>(ground))
        {
            bool editor = gEditorView.IsEditorRunning();
            building->ShowInside(true);
            // An opened building shows its inside whatever game building stands
            // there: the logical map holds none to ask.
            if (mNoBack && !mOpened && !editor)
                building->ShowInside(false);
            building->ShowCeiling(mCeilingShown && mOpened);
            building->ShowWorkZone(mShowWorkzone);
            building->ShowDoorHighlight(mShowDoorOverlay);
            building->ShowOperateZone(mShowOperate);
            building->SelectWall(mShopWall);
            // This must follow the ceiling switch above, which it overrides while the editor runs.
            if (editor)
                building->ShowCeiling(false);
        }
        ground->Render(m, this, false);
        if (BuildingObject* building = dynamic_cast<BuildingObject*>(ground))
            if (building->GetMirror())
                mReflectionIndex = building->GetReflectionIndex();
    }
    if (mNoBack)
        m.RotateY(kPi);
    m.Translate(0.0f, mTopOffset, 0.0f);
    TileObject* top = TileObjectCatalog::FindObject(mLevelObjects[1]);
    // An opened building keeps the pieces whose definition does not remove them with the top. The
    // top itself is drawn with the same last argument as in the shadow pass, and the windows are
    // left out.
    if (mOpened)
    {
        for (TopPiece& piece : mTopPieces)
        {
            TileObjectDef* definition = TileObjectCatalog::FindDefinition(piece.mId);
            TileObject* object = TileObjectCatalog::FindObject(piece.mId);
            if (definition != nullptr && definition->mRemoveWithTop == 0 && object != nullptr)
                object->Render(piece.mMatrix, this, false);
        }
        if (top != nullptr)
            top->Render(m, this, true);
        return;
    }
    if (top != nullptr)
        top->Render(m, this, false);
    if (TileObject* windows = TileObjectCatalog::FindObject(mLevelObjects[WindowLevel(lampIntensity)]))
        windows->Render(m, this, false);
    for (TopPiece& piece : mTopPieces)
    {
        if (TileObject* object = TileObjectCatalog::FindObject(piece.mId))
            object->Render(piece.mMatrix, this, false);
    }
}

// Gives the ground height under a world point. Covered tiles ask the root. Without a ground object
// the answer is -1, and without a height grid it is the level FindHeightGrid leaves.
float BuildingTile::GetHeightAt(const VX::Vec3f& point)
{
    if (mOwner != nullptr)
    {
        BuildingTile* root = Root();
        // Root can return this tile itself when the chain leads to no building; calling on would
        // then never end.
        return root != this ? root->GetHeightAt(point) : mHeight;
    }
    if (mLevelObjects[0] < 0)
        return -1.0f;
    HeightGrid grid;
    float level = mHeight;
    if (!FindHeightGrid(TileObjectCatalog::FindObject(mLevelObjects[0]), mHeight, grid, level))
        return level;
    // The ground covers the shop's footprint, centred on the tile.
    int w = 1, h = 1;
    GetShopSize(mLevelObjects[0], w, h);
    // The sizes come from the catalog, and a size of 0 would divide by zero below.
    if (w <= 0 || h <= 0)
        return mHeight;
    VX::Matrix inverse;
    GetInverseObjectMatrix(inverse);
    VX::Vec3f p = inverse.Transform(point);
    float extentX = static_cast<float>(w) * 5.0f, extentZ = static_cast<float>(h) * 5.0f;
    // Turns the local position into a grid column. For a shop 2 wide with 21 columns, the middle
    // gives 5 * 20 / 10 = 10 and the far edge 20; the small subtraction keeps that edge just below
    // the last column.
    float gx = (p.x + extentX / 2.0f) * static_cast<float>(grid.mColumns - 1) / extentX - 0.0001f;
    float gz = (p.z + extentZ / 2.0f) * static_cast<float>(grid.mRows - 1) / extentZ - 0.0001f;
    return SampleBilinear(grid.mSamples, grid.mColumns, grid.mRows, gx, gz, mHeight);
}

// Tests a ray against the building once per test id. Several tiles may lead to the same root, and
// the id stored there makes later visits return false. The flags choose what is tested: a sight
// line asks the ground object and nothing else, and a surface hit is reported without ending the
// search.
bool BuildingTile::IntersectSegment(const VX::Vec3f& origin, const VX::Vec3f& direction, float* distance, int testId,
                                    int flags, float minDistance, float maxDistance)
{
    if (testId == mLastTestId)
        return false;
    mLastTestId = testId;
    if (mOwner != nullptr)
    {
        BuildingTile* root = Root();
        return root != this &&
               root->IntersectSegment(origin, direction, distance, testId, flags, minDistance, maxDistance);
    }
    TileObject* ground = TileObjectCatalog::FindObject(mLevelObjects[0]);
    if (ground == nullptr || distance == nullptr)
        return false;
    VX::Matrix m, inverse;
    GetObjectMatrix(m);
    m.AffineInverse(inverse);
    // A sight line returns here, so it neither tests the generated top nor reports a building tile
    // to the picker.
    if (flags & PICK_SIGHT_LINE)
        return ground->Pick(origin, direction, inverse, *distance, minDistance, maxDistance);
    BuildingObject* building = dynamic_cast<BuildingObject*>(ground);
    bool editor = gEditorView.IsEditorRunning();
    if ((flags & PICK_SURFACE) && building != nullptr)
    {
        VX::Vec3f localStart = inverse.Transform(origin), localDirection = inverse.TransformDir(direction);
        float t = 0.0f;
        if (BuildingObject::RayHitsTileSquare(localStart, localDirection, t, 0.0f) && !editor)
            TilePicker::ReportHit(PICK_SURFACE, t);
    }
    // The top of a closed building is tested before the layers inside, and a hit on it ends the
    // search. An opened building skips it so the ray can reach the inside.
    if (!mOpened && (flags & PICK_BUILDING))
    {
        GeneratedTopObject* top = dynamic_cast<GeneratedTopObject*>(TileObjectCatalog::FindObject(mLevelObjects[1]));
        if (top != nullptr)
        {
            VX::Matrix topMatrix = m, topInverse;
            if (mNoBack)
                topMatrix.RotateY(kPi);
            topMatrix.AffineInverse(topInverse);
            if (top->Pick(origin, direction, topInverse, 0.0f, 0.0f, *distance))
            {
                TilePicker::ReportHitBuildingTile(this);
                return true;
            }
        }
    }
    if ((flags & (PICK_BUILDING | PICK_WORKZONE)) && building != nullptr &&
        building->PickLayers(origin, direction, inverse, mOpened, mCeilingShown, *distance, flags))
    {
        TilePicker::ReportHitBuildingTile(this);
        return true;
    }
    return false;
}

void BuildingTile::CollectCollisionGeometry(GeometryCollector& collector)
{
    BuildingObject* building = dynamic_cast<BuildingObject*>(TileObjectCatalog::FindObject(mLevelObjects[0]));
    if (building == nullptr)
        return;
    // The ground object is shared and may still carry another tile's switches, so they are set
    // before its geometry is fetched. With mNoBack set, the inside counts only when the building
    // is opened and its ceiling is not shown.
    building->ShowInside(!mNoBack || (mOpened && !mCeilingShown));
    building->ShowCeiling(mCeilingShown && mOpened);
    building->ShowWorkZone(mShowWorkzone);
    VX::RenderObject* ground = building->GetGroundObject();
    if (ground == nullptr)
        return;
    VX::Matrix m;
    GetObjectMatrix(m);
    collector.AppendRenderObject(*ground, BuildingObject::GetGroundTag(), m);
}

// Writes the record that Load reads back, in the same order. Six values, seven values and the
// piece count make the 14 of kBuildingRecordBytes, so a new field must change Store, Load and that
// constant together.
bool BuildingTile::Store(Archive& ar)
{
    Tile::Store(ar);
    // Load takes -1 alone as no ground, so any negative id is written as -1.
    int ground = mLevelObjects[0] < 0 ? -1 : mLevelObjects[0];
    ar << mHeightInFloors << mDefaultHeight << mExtraValue << mShopShape << mTopOffset << ground;
    ar << mWallId << mWallFloors << mRoofId << mWindowsId << mFireStairs << mFireStairFloors << mShopWall;
    int pieces = NUM_TOP_PIECES;
    ar << pieces;
    for (int i = 0; i < NUM_TOP_PIECES; ++i)
    {
        const TopPiece& piece = mTopPieces[i];
        // The fire stairs are generated at run time; only their place is kept.
        int id = i == 0 ? -1 : piece.mId;
        // Readers skip the matrix; it is written as the tile's fields give it, so
        // a map stores the same bytes however its pieces came about.
        VX::Matrix placement;
        PieceMatrix(piece, placement);
        ar << id << piece.mOffsetX << piece.mOffsetY << piece.mOffsetZ << piece.mTurn << placement;
    }
    short reserved = 0;
    for (int i = 0; i < 5; ++i)
        ar << reserved;
    return true;
}

// Clears the tile first, which gives back the references it held, then reads what Store wrote. On
// false the tile may be partly filled.
bool BuildingTile::Load(Archive& ar)
{
    Clear();
    if (!Tile::Load(ar))
        return false;
    if (ar.GetBytesLeft() < kBuildingRecordBytes)
    {
        VX::System::CPrint("BuildingTile::Load(): the building record is cut short");
        return false;
    }
    mHeightInFloors = ar.ReadInt();
    mDefaultHeight = ar.ReadInt();
    mExtraValue = ar.ReadInt();
    mShopShape = ar.ReadInt();
    mTopOffset = ar.ReadFloat();
    int ground = ar.ReadInt();
    // The definition's top offset, when there is one, replaces the value just read from the
    // record.
    if (ground != -1)
        SetLevelObject(ground, 0);
    mWallId = ar.ReadInt();
    mWallFloors = ar.ReadInt();
    mRoofId = ar.ReadInt();
    mWindowsId = ar.ReadInt();
    mFireStairs = ar.ReadInt();
    mFireStairFloors = ar.ReadInt();
    mShopWall = ar.ReadInt();
    int pieces = ar.ReadInt();
    // Dividing the bytes left avoids multiplying a count from the file, which could overflow. With
    // 514 bytes left, (514 - 10) / 84 allows 6 pieces and a count of 7 is refused.
    if (pieces < 0 || pieces > (ar.GetBytesLeft() - kReservedBytes) / kPieceRecordBytes)
    {
        VX::System::CPrint("BuildingTile::Load(): tile (%d, %d) lists %d top pieces, more than the file holds",
                           mTilePos.x, mTilePos.y, pieces);
        return false;
    }
    for (int i = 0; i < pieces; ++i)
    {
        int id = ar.ReadInt();
        float offsetX = ar.ReadFloat();
        float offsetY = ar.ReadFloat();
        float offsetZ = ar.ReadFloat();
        float turn = ar.ReadFloat();
        // The sixteen matrix values are read to move past them; SetTopPiece builds the matrix
        // anew.
        for (int k = 0; k < 16; ++k)
            ar.ReadFloat();
        // The tile has room for six pieces; further ones are read past.
        if (i < NUM_TOP_PIECES)
            SetTopPiece(i, id, offsetX, offsetY, offsetZ, turn);
    }
    char reserved[kReservedBytes];
    ar.Read(reserved, kReservedBytes);
    mKind = 1;
    return true;
}

void BuildingTile::DebugPrint(std::ostream& out)
{
    out << "Building:  " << mLevelObjects[0] << ", " << mLevelObjects[1] << ", " << mLevelObjects[2] << ", "
        << static_cast<const void*>(mOwner) << "  " << mKind << "h: " << mHeightInFloors << "  dh: " << mDefaultHeight
        << "  ss: " << mShopShape << "  \n";
}

// Appends without looking for an equal record, so adding the same source and slot twice keeps two.
void BuildingTile::AddForeignObject(const VX::Vec2i& source, int slot)
{
    TileForeignObject record;
    record.mSource = source;
    record.mSlot = slot;
    mForeignObjects.push_back(record);
}

// Finds a root tile's ground building object and its matrix for the two layer getters below. For a
// covered tile or another kind of object the result is null and out is left untouched.
BuildingObject* BuildingTile::PlacedGroundObject(VX::Matrix& out)
{
    BuildingObject* building =
        mOwner == nullptr ? dynamic_cast<BuildingObject*>(TileObjectCatalog::FindObject(mLevelObjects[0])) : nullptr;
    if (building != nullptr)
        GetObjectMatrix(out);
    return building;
}

// The matrix is filled once the building object is found, even if that object has no ground layer
// and the result is null.
VX::RenderObject* BuildingTile::GetGroundLayer(VX::Matrix& out)
{
    BuildingObject* building = PlacedGroundObject(out);
    return building != nullptr ? building->GetGroundObject() : nullptr;
}

VX::RenderObject* BuildingTile::GetDropShadowLayer(VX::Matrix& out)
{
    BuildingObject* building = PlacedGroundObject(out);
    return building != nullptr ? building->GetMiscDropShadow() : nullptr;
}

// Builds this tile's own flat copy of the building's fog shape. A covered tile, or a building
// without a fog object, returns before the old geometry is freed and so keeps it.
void BuildingTile::BuildFogGeometry(const VX::Vec2f& texelScale)
{
    BuildingObject* building = mOwner == nullptr ? dynamic_cast<BuildingObject*>(TileObjectCatalog::FindObject(mLevelObjects[0]))
                                                 : nullptr;
    if (building == nullptr || building->GetFogObject() == nullptr)
        return;
    FreeFogGeometry();
    VX::Matrix m;
    GetObjectMatrix(m);
    VX::RenderObject* fog = new VX::RenderObject();
    fog->Add(building->GetFogObject(), false, &m);
    fog->SetTextureCoordsEnabled(true);
    fog->SetNormalsEnabled(false);
    fog->SetColorsEnabled(false);
    VX::Vec3f* positions = fog->GetPositions();
    VX::Vec2f* uv = fog->GetTextureCoords();
    for (int i = 0; i < fog->GetNumVertices(); ++i)
    {
        // All vertices go to one height just above zero. The texture coordinates follow x and z:
        // an x of 50 with a scale of 0.01 gives 0.5.
        positions[i].y = 0.03f;
        if (uv != nullptr)
            uv[i] = VX::Vec2f(positions[i].x * texelScale.x, positions[i].z * texelScale.y);
    }
    fog->Upload(false, true);
    mFogGeometry = fog;
}

// Joins the selected wall, levels 2 and 3 and the top pieces into one new scene object in the
// ground object's frame. The result is null for a covered tile, a tile without ground or an empty
// shape, but out is filled in each case. Nothing here keeps the new object, so it is the caller's
// to hold.
SceneObject* BuildingTile::GetEntireBuildingGeometry(VX::Matrix& out)
{
    GetObjectMatrix(out);
    if (mOwner != nullptr || mLevelObjects[0] < 0)
        return nullptr;
    VX::RenderObject* whole = new VX::RenderObject();
    if (BuildingObject* ground = dynamic_cast<BuildingObject*>(TileObjectCatalog::FindObject(mLevelObjects[0])))
    {
        // The selection belongs to the shared object, so this tile's wall must be chosen before it
        // is asked for.
        ground->SelectWall(mShopWall);
        if (SceneObject* wall = ground->GetSelectedWall())
            whole->Add(wall->mRenderObject, false, nullptr);
    }
    VX::Matrix top;
    top.Translate(0.0f, mTopOffset, 0.0f);
    if (mNoBack)
        top.RotateY(kPi);
    for (int level = 2; level <= 3; ++level)
    {
        const TileObject* object = TileObjectCatalog::FindObject(mLevelObjects[level]);
        if (object != nullptr && object->mBodyPart != nullptr)
            whole->Add(object->mBodyPart->mRenderObject, false, &top);
    }
    // The pieces' matrices place them in the world; the whole stands in the
    // ground object's frame.
    VX::Matrix inverse;
    GetInverseObjectMatrix(inverse);
    for (const TopPiece& piece : mTopPieces)
    {
        const TileObject* object = piece.mId >= 0 ? TileObjectCatalog::FindObject(piece.mId) : nullptr;
        if (object == nullptr)
            continue;
        // The glass part stands in for a piece that has no body part; a piece with both gives its
        // body alone.
        const SceneObject* part = object->mBodyPart != nullptr ? object->mBodyPart : object->mGlassPart;
        if (part == nullptr)
            continue;
        VX::Matrix placed;
        // The piece's matrix leads to the world and the inverse leads from there into the ground's
        // frame, so the building's own position cancels out.
        placed.Multiply(inverse, piece.mMatrix);
        whole->Add(part->mRenderObject, false, &placed);
    }
    if (whole->GetNumVertices() == 0)
    {
        // No scene object has taken the empty shape yet, so it must be deleted here.
        delete whole;
        VX::System::CPrint("In: 'GetEntireBuildingGeometry' no objects... ");
        return nullptr;
    }
    whole->SetNormalsEnabled(true);
    whole->SetTextureCoordsEnabled(true);
    // Without a renderer (a headless world) the arrays are drawn as they are.
    if (VX::gRenderer != nullptr)
        whole->Upload(false, false);
    return new SceneObject(whole, nullptr);
}
