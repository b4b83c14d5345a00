/*
 * Keeps a street tile's ground piece and the objects standing on it, and draws, measures, picks,
 * saves and loads them. Slot 0 is the ground; SetAccessory fills a slot and bakes its world
 * matrix, which drawing, picking and fog then use. An object that reaches into another tile stays
 * in its own street, and the other tile holds only a foreign record with the source position and
 * slot. Those records are looked up afresh at each use, so a source that has gone is skipped.
 * Stamps and test ids on the accessory keep a shared object from being handled twice in one pass.
 */
#include "game/map/buildings/Street.h"

#include <algorithm>

#include <cmath>
#include <ostream>

#include "engine/core/System.h"
#include "engine/render/RenderObject.h"
#include "game/sim/Archive.h"
#include "game/map/EditorView.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/objects/StreetObject.h"
#include "game/map/objects/TileObject.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/helpers/TilePicker.h"
#include "game/map/tiles/TileEngine.h"
#include "game/map/tiles/TileFreeSpaceGrid.h"

namespace
{
const float kPi = 3.14159265f;
const float kTwoPi = 6.28318531f;
// Four 4-byte values: id, x offset, z offset and turn. It must match what Store writes and Load
// reads.
const int kAccessoryRecordBytes = 16;

// The kind is tested before the cast because the grid also holds tiles of other classes. Gives
// null for those, for a missing tile and when there is no engine.
Street* StreetAt(const VX::Vec2i& position)
{
    Tile* tile = gTileEngine != nullptr ? gTileEngine->GetTile(position) : nullptr;
    return tile != nullptr && tile->mKind == 0 ? static_cast<Street*>(tile) : nullptr;
}
} // namespace

Street::Street() : mAccessoryCount(0), mTallestAccessory(0.0f)
{
    mKind = 0;
}

Street::~Street()
{
    ReleaseAccessories();
    ClearUniqueHeightMap();
}

// Adds or subtracts whole turns until the angle fits: -1.0 becomes about 5.283 and 7.0 about
// 0.717. NaN and infinity fail every range test, so the step limit ends the loop and they come out
// as 0.
float Street::NormalizeTurn(float turn)
{
    if (turn >= 0.0f && turn < kTwoPi)
        return turn;
    for (int i = 0; i < 2000; ++i)
    {
        turn += turn < 0.0f ? kTwoPi : -kTwoPi;
        // The upper end is accepted here, unlike in the first test, because a tiny negative turn
        // plus kTwoPi can round to kTwoPi itself.
        if (turn >= 0.0f && turn <= kTwoPi)
            return turn;
    }
    return 0.0f;
}

TileObject* Street::GetAccessoryObject(int index) const
{
    if (index < 0 || index >= NUM_ACCESSORIES)
        return nullptr;
    return TileObjectCatalog::FindObject(mAccessories[index].mId);
}

void Street::SetAccessory(int index, int id, float offsetX, float offsetZ, float turn)
{
    if (index < 0 || index >= NUM_ACCESSORIES)
        return;
    // The count is the highest slot set so far plus one, not the number of objects: setting slot 3
    // on a street with one piece makes it 4. Setting an id of -1 empties a slot but does not lower
    // the count.
    if (index >= mAccessoryCount)
        mAccessoryCount = index + 1;
    StreetAccessory& accessory = mAccessories[index];
    // Needs the old id as well as the new one, so it must run before mId is overwritten.
    TileObjectCatalog::ChangeReference(accessory.mId, id);
    accessory.mId = id;
    accessory.mOffsetX = offsetX;
    accessory.mOffsetZ = offsetZ;
    accessory.mTurn = turn;
    RebuildAccessoryMatrix(index);
}

// Points are first turned about the object's own origin and then moved to the tile; mPosition.y is
// the world z. GetOwnHeightAt undoes these steps in reverse order, so the two must be changed
// together.
void Street::RebuildAccessoryMatrix(int index)
{
    StreetAccessory& accessory = mAccessories[index];
    accessory.mMatrix.SetIdentity();
    accessory.mMatrix.Translate(mPosition.x + accessory.mOffsetX, mHeight, mPosition.y + accessory.mOffsetZ);
    accessory.mMatrix.RotateY(FrameTurn(mRotation) + accessory.mTurn);
}

// The height is baked into each matrix, so setting mHeight alone would leave the objects drawn and
// picked at the old level.
void Street::SetHeight(float height)
{
    mHeight = height;
    for (int i = 0; i < NUM_ACCESSORIES; ++i)
    {
        if (mAccessories[i].mId >= 0)
            RebuildAccessoryMatrix(i);
    }
}

// The stamp sits on the accessory, not the tile, so an object listed by several tiles is drawn by
// whichever comes first. A further pass over the same objects needs a new stamp.
void Street::RenderAccessory(StreetAccessory& accessory, int stamp, Tile* owner, bool shadowPass)
{
    if (accessory.mRenderStamp == stamp)
        return;
    accessory.mRenderStamp = stamp;
    TileObject* object = TileObjectCatalog::FindObject(accessory.mId);
    if (object != nullptr)
        object->Render(accessory.mMatrix, owner, shadowPass);
}

// The shadow test relies on mTallestAccessory, which SetAccessory does not update.
// ComputeTallestAccessory has to run after the objects change, or the test works from the old
// value.
void Street::Render(int stamp, float lampIntensity, bool shadowPass)
{
    if (stamp == mRenderStamp)
        return;
    mRenderStamp = stamp;
    // Low streets cast no shadow worth a second pass.
    if (shadowPass && mTallestAccessory < 10.0f)
        return;
    Tile::Render(stamp, lampIntensity, shadowPass);
    if (gTileEngine != nullptr)
        gTileEngine->ReportRenderedHeight(mHeight);
    if (gEditorView.IsEditorRunning())
    {
        for (int i = 0; i < NUM_ACCESSORIES; ++i)
        {
            TileObject* object = mAccessories[i].mId > 0 ? TileObjectCatalog::FindObject(mAccessories[i].mId) : nullptr;
            if (object != nullptr)
                object->RenderEditorOnly(mAccessories[i].mMatrix);
        }
    }
    // Foreign objects are drawn with their source as the owner and with its matrix, which already
    // places them in the world.
    for (const TileForeignObject& record : mForeignObjects)
    {
        Street* source = StreetAt(record.mSource);
        if (source != nullptr)
            RenderAccessory(source->mAccessories[record.mSlot], stamp, source, shadowPass);
    }
    // The editor's ground-only view keeps the ground piece alone.
    const int count = gEditorView.RenderMode() == EditorView::RENDER_GROUND_ONLY ? std::min(mAccessoryCount, 1)
                                                                                    : mAccessoryCount;
    for (int i = 0; i < count; ++i)
        RenderAccessory(mAccessories[i], stamp, this, shadowPass);
}

// Leaves the tile's own stamp alone, so a later Render with the same stamp still runs and only
// skips the accessories drawn here. Own objects are all drawn, foreign ones only if their
// definition asks for it.
void Street::RenderEdge(int stamp)
{
    RenderAccessory(mAccessories[0], stamp, this, false);
    for (int i = 1; i < mAccessoryCount; ++i)
        RenderAccessory(mAccessories[i], stamp, this, false);
    for (const TileForeignObject& record : mForeignObjects)
    {
        Street* source = StreetAt(record.mSource);
        if (source == nullptr)
            continue;
        StreetAccessory& accessory = source->mAccessories[record.mSlot];
        TileObjectDef* definition = TileObjectCatalog::FindDefinition(accessory.mId);
        if (definition != nullptr && definition->mShowOnEdge == 1)
            RenderAccessory(accessory, stamp, source, false);
    }
}

// Looks at this street's own slots only; a post that reaches in from elsewhere is drawn by its
// source.
void Street::RenderLightPosts(int stamp)
{
    for (int i = 0; i < mAccessoryCount; ++i)
    {
        TileObjectDef* definition = TileObjectCatalog::FindDefinition(mAccessories[i].mId);
        if (definition != nullptr && definition->mType == TileObjectDef::TYPE_LIGHTPOST)
            RenderAccessory(mAccessories[i], stamp, this, false);
    }
}

// A tile covered by another street's ground takes its height from that street, unless it has a
// height map of its own. The first record for slot 0 decides. The source is asked for its own
// height, not through this method, so two streets that name each other cannot recurse.
float Street::GetHeightAt(const VX::Vec3f& point)
{
    if (mUniqueHeightMap == nullptr)
    {
        for (const TileForeignObject& record : mForeignObjects)
        {
            if (record.mSlot != 0)
                continue;
            Street* source = StreetAt(record.mSource);
            if (source != nullptr && source != this)
                return source->GetOwnHeightAt(point);
            break;
        }
    }
    return GetOwnHeightAt(point);
}

float Street::GetOwnHeightAt(const VX::Vec3f& point)
{
    if (mUniqueHeightMap != nullptr)
    {
        // Brings the point into the tile's frame, centred on the tile and half a turn round, in
        // which the map is laid out.
        VX::Matrix toTile(true);
        toTile.RotateY(-kPi);
        toTile.Translate(-mPosition.x, -mHeight, -mPosition.y);
        VX::Vec3f p = toTile.Transform(point);
        int gw = mHeightMapSize[0], gh = mHeightMapSize[1];
        // Maps -2.5..2.5 across the tile to sample columns. With 11 columns the centre gives
        // 4.9999 and the far edge 9.9999; the small step back keeps the far edge inside the last
        // cell instead of on column 10, which has no neighbour.
        float gx = (p.x + 2.5f) * static_cast<float>(gw - 1) / 5.0f - 0.0001f;
        float gz = (p.z + 2.5f) * static_cast<float>(gh - 1) / 5.0f - 0.0001f;
        return SampleBilinear(mUniqueHeightMap, gw, gh, gx, gz, mHeight);
    }
    TileObject* ground = GetAccessoryObject(0);
    HeightGrid grid;
    // Starts at the tile height, so that is the answer without a grid unless FindHeightGrid sets
    // another level.
    float level = mHeight;
    if (!FindHeightGrid(ground, mHeight, grid, level))
        return level;
    // The ground spans its own bounds, placed and turned as the first accessory.
    const StreetAccessory& piece = mAccessories[0];
    VX::Matrix inverse(true);
    inverse.RotateY(-(FrameTurn(mRotation) + piece.mTurn));
    inverse.Translate(-(mPosition.x + piece.mOffsetX), -mHeight, -(mPosition.y + piece.mOffsetZ));
    VX::Vec3f p = inverse.Transform(point);
    VX::Vec3f lo, hi;
    ground->GetBounds(lo, hi);
    float extentX = hi.x - lo.x, extentZ = hi.z - lo.z;
    // Written as a negated comparison so that NaN is turned away along with flat bounds, which
    // would divide by zero below.
    if (!(extentX > 0.0f) || !(extentZ > 0.0f))
        return mHeight;
    // Same mapping as for the unique map, but over the object's bounds: with lo.x -5, an extent of
    // 10 and 11 columns, p.x 0 gives 4.9999.
    float gx = (p.x - lo.x) * static_cast<float>(grid.mColumns - 1) / extentX - 0.0001f;
    float gz = (p.z - lo.z) * static_cast<float>(grid.mRows - 1) / extentZ - 0.0001f;
    return SampleBilinear(grid.mSamples, grid.mColumns, grid.mRows, gx, gz, mHeight);
}

// The test id is noted before anything else, so a second call in the same test returns false even
// if the first one hit. A null distance also means no hit.
bool Street::IntersectAccessory(const VX::Vec3f& origin, const VX::Vec3f& direction, float* distance, int testId,
                                int, int index, float minDistance, float maxDistance)
{
    if (index < 0 || index >= NUM_ACCESSORIES)
        return false;
    StreetAccessory& accessory = mAccessories[index];
    if (accessory.mTestId == testId)
        return false;
    accessory.mTestId = testId;
    TileObject* object = TileObjectCatalog::FindObject(accessory.mId);
    if (object == nullptr || object->mCollisionObject == nullptr || distance == nullptr)
        return false;
    VX::Matrix inverse;
    accessory.mMatrix.AffineInverse(inverse);
    return object->Pick(origin, direction, inverse, *distance, minDistance, maxDistance);
}

// False for a repeated test id means the tile was already handled, not that the segment misses it.
// The first object hit ends the search; later ones are not compared for nearness.
bool Street::IntersectSegment(const VX::Vec3f& origin, const VX::Vec3f& direction, float* distance, int testId,
                              int flags, float minDistance, float maxDistance)
{
    if (testId == mLastTestId)
        return false;
    mLastTestId = testId;
    // Comes before the ground check below, because a tile covered by foreign ground has no ground
    // of its own and would return before its foreign objects were tested.
    if (flags & PICK_SIGHT_LINE)
    {
        for (const TileForeignObject& record : mForeignObjects)
        {
            Street* source = StreetAt(record.mSource);
            if (source != nullptr && source->IntersectAccessory(origin, direction, distance, testId, flags,
                                                                record.mSlot, minDistance, maxDistance))
                return true;
        }
    }
    TileObject* ground = GetAccessoryObject(0);
    if (ground == nullptr)
        return false;
    if (flags & PICK_SIGHT_LINE)
    {
        for (int i = 0; i < mAccessoryCount; ++i)
        {
            if (IntersectAccessory(origin, direction, distance, testId, flags, i, minDistance, maxDistance))
                return true;
        }
    }
    if (flags & PICK_SURFACE)
    {
        StreetObject* piece = dynamic_cast<StreetObject*>(ground);
        VX::Matrix inverse;
        mAccessories[0].mMatrix.AffineInverse(inverse);
        float t = 0.0f;
        if (piece != nullptr && piece->PickGround(origin, direction, inverse, t))
        {
            if (distance != nullptr)
                *distance = t;
            // In the running game the surface hit also goes to the picker; the editor gets only
            // the return value and distance.
            if (!gEditorView.IsEditorRunning())
                TilePicker::ReportHit(PICK_SURFACE, t);
            return true;
        }
    }
    return false;
}

// Matrices are not written, since Load rebuilds them through SetAccessory. The order of the four
// values must stay the same in both.
bool Street::Store(Archive& ar)
{
    Tile::Store(ar);
    ar << mAccessoryCount;
    for (int i = 0; i < mAccessoryCount; ++i)
        ar << mAccessories[i].mId << mAccessories[i].mOffsetX << mAccessories[i].mOffsetZ << mAccessories[i].mTurn;
    return true;
}

bool Street::Load(Archive& ar)
{
    // Gives back the old objects' references before new ones are taken. After a failed load the
    // street therefore has no accessories rather than its former ones.
    Clear();
    if (!Tile::Load(ar))
        return false;
    if (ar.GetBytesLeft() < 4)
    {
        VX::System::CPrint("Street::Load(): the street record is cut short");
        return false;
    }
    int count = ar.ReadInt();
    // The count is checked against the array and against the bytes left: with 40 bytes, 40 / 16
    // allows 2 records, so 3 is refused. Dividing avoids the overflow that multiplying a huge
    // count could cause.
    if (count < 0 || count > NUM_ACCESSORIES || count > ar.GetBytesLeft() / kAccessoryRecordBytes)
    {
        VX::System::CPrint("Street::Load(): tile (%d, %d) lists %d objects; a street holds at most %d", mTilePos.x,
                           mTilePos.y, count, static_cast<int>(NUM_ACCESSORIES));
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        int id = ar.ReadInt();
        float offsetX = ar.ReadFloat();
        float offsetZ = ar.ReadFloat();
        float turn = NormalizeTurn(ar.ReadFloat());
        // A far-off offset would put the object outside every grid.
        if (!std::isfinite(offsetX) || !std::isfinite(offsetZ))
            offsetX = offsetZ = 0.0f;
        // Only NaN or infinity resets the offsets, and then both together; finite offsets are kept
        // as read.
        SetAccessory(i, id, offsetX, offsetZ, turn);
    }
    // Streets are never turned: the editor lays them unturned and the stair
    // heights of shops are sampled in an unturned street frame.
    if (mRotation != 0)
    {
        // SetAccessory built the matrices with the loaded rotation, so they have to be rebuilt
        // once it is zeroed.
        mRotation = 0;
        for (int i = 0; i < mAccessoryCount; ++i)
            RebuildAccessoryMatrix(i);
    }
    mKind = 0;
    return true;
}

// Takes the top of each object's local bounds, so the tile's height does not count. Run it once
// the foreign records and their source streets are filled in, or objects reaching in from
// neighbours are missed.
void Street::ComputeTallestAccessory()
{
    mTallestAccessory = 0.0f;
    auto consider = [this](int id) {
        TileObject* object = TileObjectCatalog::FindObject(id);
        if (object == nullptr)
            return;
        VX::Vec3f lo, hi;
        object->GetBounds(lo, hi);
        if (hi.y > mTallestAccessory)
            mTallestAccessory = hi.y;
    };
    for (const TileForeignObject& record : mForeignObjects)
    {
        Street* source = StreetAt(record.mSource);
        if (source != nullptr)
            consider(source->mAccessories[record.mSlot].mId);
    }
    for (int i = 0; i < mAccessoryCount; ++i)
        consider(mAccessories[i].mId);
}

// References are held only below mAccessoryCount, as SetAccessory raises it for every slot it
// fills. Resetting the slots and the count makes a second call harmless, such as the destructor's
// after Clear.
void Street::ReleaseAccessories()
{
    for (int i = 0; i < mAccessoryCount && i < NUM_ACCESSORIES; ++i)
    {
        if (mAccessories[i].mId >= 0 && gTileObjectCatalog != nullptr)
            gTileObjectCatalog->ReleaseObject(mAccessories[i].mId);
    }
    for (StreetAccessory& accessory : mAccessories)
        accessory = StreetAccessory();
    mAccessoryCount = 0;
}

void Street::Clear()
{
    Tile::Clear();
    ReleaseAccessories();
    ClearUniqueHeightMap();
    mKind = 0;
}

void Street::DebugPrint(std::ostream& out)
{
    out << "Street:  " << mAccessories[0].mId << ", " << mAccessories[1].mId << ", " << mAccessories[2].mId << ", "
        << static_cast<const void*>(mOwner) << "  " << mKind << "\n";
}

// The slot is checked here because the loops over mForeignObjects index the source's array with it
// unchecked. The record takes no reference; the object stays with its source.
void Street::AddForeignObject(const VX::Vec2i& source, int slot)
{
    if (slot < 0 || slot >= NUM_ACCESSORIES)
        return;
    TileForeignObject record;
    record.mSource = source;
    record.mSlot = slot;
    mForeignObjects.push_back(record);
    // Foreign ground replaces this tile's own, so slot 0 is emptied and its reference given up.
    // GetHeightAt then follows the record instead.
    if (slot == 0)
        SetAccessory(0, -1, 0.0f, 0.0f, 0.0f);
}

void Street::BuildFogGeometry(const VX::Vec2f& texelScale)
{
    StreetObject* ground = dynamic_cast<StreetObject*>(GetAccessoryObject(0));
    if (ground == nullptr || ground->mFogObject == nullptr)
        return;
    // Runs only after the ground is known to have a fog mesh; otherwise the earlier geometry is
    // kept.
    FreeFogGeometry();
    VX::RenderObject* fog = new VX::RenderObject();
    fog->Add(ground->mFogObject, false, &mAccessories[0].mMatrix);
    fog->SetTextureCoordsEnabled(true);
    fog->SetNormalsEnabled(false);
    fog->SetColorsEnabled(false);
    VX::Vec3f* positions = fog->GetPositions();
    VX::Vec2f* uv = fog->GetTextureCoords();
    for (int i = 0; i < fog->GetNumVertices(); ++i)
    {
        // Lifts the fog slightly off the ground so the two surfaces do not flicker through each
        // other.
        positions[i].y += 0.03f;
        // Texture coordinates come from world x and z, so the fog texture runs on across tile
        // borders. With a scale of 0.01, x 25 gives u 0.25.
        if (uv != nullptr)
            uv[i] = VX::Vec2f(positions[i].x * texelScale.x, positions[i].z * texelScale.y);
    }
    fog->Upload(false, true);
    mFogGeometry = fog;
}

// Everything goes into the grid in this tile's unturned frame, with the tile centre as origin.
// Foreign objects and buildings have world matrices, so fromWorld is applied to them first.
void Street::MarkFreeSpace(TileFreeSpaceGrid& grid)
{
    VX::Matrix toLocal(true);
    toLocal.Translate(mPosition.x, 0.0f, mPosition.y);
    VX::Matrix fromWorld;
    toLocal.AffineInverse(fromWorld);
    for (const TileForeignObject& record : mForeignObjects)
    {
        Street* source = StreetAt(record.mSource);
        if (source == nullptr || source->mAccessories[record.mSlot].mId < 0)
            continue;
        VX::Matrix m;
        m.Multiply(fromWorld, source->mAccessories[record.mSlot].mMatrix);
        grid.AddObject(source->mAccessories[record.mSlot].mId, m);
    }
    for (const StreetAccessory& accessory : mAccessories)
    {
        if (accessory.mId < 0)
            continue;
        VX::Matrix m(true);
        m.Translate(accessory.mOffsetX, 0.0f, accessory.mOffsetZ);
        // Own objects are placed directly in the tile frame, without the tile position or height.
        // The added half turn is the same one GetOwnHeightAt takes out for the unique height map.
        m.RotateY(accessory.mTurn + kPi);
        grid.AddObject(accessory.mId, m);
    }
    if (gTileEngine == nullptr)
        return;
    // Only the four tiles sharing an edge are looked at, not the diagonal ones, for buildings that
    // may reach into the street.
    const VX::Vec2i offsets[4] = {VX::Vec2i(-1, 0), VX::Vec2i(0, -1), VX::Vec2i(0, 1), VX::Vec2i(1, 0)};
    for (const VX::Vec2i& offset : offsets)
    {
        Tile* neighbour = gTileEngine->GetRelativeTile(this, offset);
        if (neighbour == nullptr)
            continue;
        // A building's objects are held by its root tile, so the neighbour's owner is used; its
        // kind must be 1 before the cast below is valid.
        Tile* root = neighbour->GetOwner();
        if (root->mKind != 1)
            continue;
        BuildingTile* building = static_cast<BuildingTile*>(root);
        if (building->mLevelObjects[0] < 0)
            continue;
        VX::Matrix object, m;
        building->GetObjectMatrix(object);
        m.Multiply(fromWorld, object);
        grid.AddObject(building->mLevelObjects[0], m);
    }
}
