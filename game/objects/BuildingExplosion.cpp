/*
 * Blows up a building and lets its ruin sink out of sight. The constructor does the gameplay part
 * at once: it finds the open walls, takes the old geometry, throws rubble, damages the footprint
 * and the ring around it, and demolishes the building. Update then posts smoke and blasts as step
 * events until the sinking, an exponential curve from SinkAt, passes the tallest part; Render
 * draws the kept geometry along the same curve. Rubble and ruin smoke draw from gRandomWeapons, so
 * the number and order of those draws must not depend on anything local to one machine.
 */
#include "game/objects/BuildingExplosion.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Sound.h"
#include "engine/core/SoundSample.h"
#include "engine/core/VXMath.h"
#include "engine/render/SceneObject.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureManager.h"
#include "engine/render/Vec2f.h"
#include "game/characters/Character.h"
#include "game/core/CameraShake.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/StepEvents.h"
#include "game/core/RenderOptions.h"
#include "game/core/SoundCuePlayer.h"
#include "game/sim/TypeNames.h"
#include "game/sim/World.h"
#include "game/map/buildings/BuildingTile.h"
#include "game/map/logic/BuildingAccess.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/Debris.h"
#include "game/objects/Explosion.h"
#include "game/objects/Vehicle.h"

SoundSample* BuildingExplosion::sCollapseSound = nullptr;
SoundSample* BuildingExplosion::sExplosionSound = nullptr;
SoundSample* BuildingExplosion::sTickSound = nullptr;

namespace
{
const float kTileSize = 5.0f;
// Milliseconds of game time, as are the next three.
const int kSmokeEvery = 100;
const int kBurstEvery = 200;
const int kBurstsFor = 700;
const int kCollapseAfter = 900;
const float kSinkRate = 0.0006f;
const float kAboveTops = 2.3f;
const float kSideSmoke = 1.35f;
const int kFirstSmokePasses = 25;
const int kRuinSmokePasses = 3;
const int kRubblePerThirdOfCells = 70;
const int kCornerRubblePerThirdOfCells = 100;
// Radians, about 72 degrees.
const float kCornerTurn = 1.2566f;
const float kRubbleHeight = 3.0f;
const float kBlastHeight = 2.0f;
const float kDrift = 3.5f;
const EBuildingType kPoliceStation = static_cast<EBuildingType>(9);
const char* const kCollapseFile = "data/sound/fx/building_collapse.wav";
const char* const kExplosionFile = "data/sound/fx/explosion.wav";
const char* const kTickFile = "data/sound/fx/bomb_tik.wav";
const char* const kShortFrames = "data/effect_textures/Shop_explosion/Shop_explosion_%2.2d.tga";
const char* const kLongFrames = "data/effect_textures/Shop_explosion_01/Shop_explosion_%2.2d.tga";

// A building-local ground vector in the world, the building turned by its
// tile's quarter turns as its floor plan is.
VX::Vec3f Turned(const VX::Vec3f& local, int rotation)
{
    // The mask takes any number of quarter turns, negative ones too: -1 & 3 is 3. One turn sends
    // (0, 0, 1) to (1, 0, 0), two send it to (0, 0, -1) and three to (-1, 0, 0); y and the length
    // stay as they are.
    switch (rotation & 3)
    {
    case 1:
        return VX::Vec3f(local.z, local.y, -local.x);
    case 2:
        return VX::Vec3f(-local.x, local.y, -local.z);
    case 3:
        return VX::Vec3f(-local.z, local.y, local.x);
    default:
        return local;
    }
}

// Squares three times, which pushes values below 1 towards 0: 0.5 gives 0.004 and 0.9 gives 0.43.
// ThrowRubble thus gets many slow, low pieces and a few that fly far.
float Eighth(float r)
{
    const float r2 = r * r;
    const float r4 = r2 * r2;
    return r4 * r4;
}

BuildingTile* BuildingTileAtCell(const VX::Vec2i& cell)
{
    Tile* tile = gTileEngine != nullptr ? gTileEngine->GetTile(cell) : nullptr;
    // The kind has to be tested before the cast, which checks nothing itself. Callers get null for
    // any other tile, and TakeGeometry skips that part.
    return tile != nullptr && tile->mKind == 1 ? static_cast<BuildingTile*>(tile) : nullptr;
}

uint8_t Channel(int value)
{
    // Clamps instead of wrapping: 300 becomes 255, where the bare cast would give 44.
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

void Play(SoundSample* sound, const VX::Vec3f& at)
{
    if (sound != nullptr)
        PostSoundCue(sound, CUE_COMBAT, at, false, true);
}
} // namespace

// An explosion that is already over: with no building, Update and Render return early, and with
// mSmokeId at -1 the destructor posts nothing.
BuildingExplosion::BuildingExplosion()
    : mPosition(0.0f, 0.0f, 0.0f), mStartTime(0), mNextSmokeTime(0), mNextBurstTime(0), mCollapseTime(0),
      mBuilding(nullptr), mFinished(true), mGeometry{nullptr, nullptr}, mHighTop(kAboveTops), mLowTop(kAboveTops),
      mCornerType(0), mCollapseSoundPlayed(false), mLightCentre(0.0f, 0.0f, 0.0f), mOwnerID(-1), mCameraShaken(false),
      mWidth(0), mDepth(0), mSmokeId(-1)
{
}

// The order matters: the footprint must be known before the open sides, blasts, rubble and damage
// are worked out from it, and the walls and geometry are read while the building still stands. The
// pointer stays in use after Demolish, since Update asks for the building's cells and rotation, so
// the building object must outlive this one.
BuildingExplosion::BuildingExplosion(const VX::Vec3f& position, Building* building, Character* owner)
    : BuildingExplosion()
{
    mPosition = position;
    mBuilding = building;
    mFinished = false;
    // This object keeps the id alone, -1 for nobody; the pointer is passed on to the rubble
    // pieces.
    mOwnerID = owner != nullptr ? owner->GetID() : -1;
    if (building == nullptr)
    {
        mFinished = true;
        return;
    }
    VX::Vec2i footprint;
    BuildingAccess::Get().GetFootprint(building, footprint);
    mWidth = footprint.x;
    mDepth = footprint.y;
    // The light hangs 5 units up over a fixed local point, one cell along x and two along z from
    // the building's origin, whatever the footprint.
    const VX::Vec2f centre = BuildingAccess::Get().LocalToWorld(building, VX::Vec2f(5.0f, 10.0f));
    mLightCentre = VX::Vec3f(centre.x, 5.0f, centre.y);

    // The smoke of the ruin, which the world's presentation holds by the
    // building's id.
    mSmokeId = BuildingAccess::Get().GetId(building);
    // Where it can get out.
    FindOpenSides();
    // Needs mSmokeId, without which PostEffect drops the event, and goes ahead of the first blasts
    // and puffs, which carry the same id.
    PostEffect(StepEvent::BUILDING_SMOKE_START, VX::Vec3f(0.0f, 0.0f, 0.0f), VX::Vec3f(0.0f, 0.0f, 0.0f));
    SpawnBlasts();
    // The first cloud.
    for (int pass = 0; pass < kFirstSmokePasses; ++pass)
        for (const OpenSide& side : mOpenSides)
            EmitSmoke(kTileSize * static_cast<float>(side.mCell.x), kTileSize * static_cast<float>(side.mCell.y),
                      VX::Vec3f(side.mDirection.x * 0.6f, side.mDirection.y * 0.6f, side.mDirection.z * 0.6f));
    // The shape of the old building.
    mCornerType = BuildingAccess::Get().GetCornerType(building);
    // Also sets mLowTop and mHighTop, which decide when the ruin smokes all over and when the
    // explosion ends.
    TakeGeometry();
    // The rubble, from the lockstep's generator.
    ThrowRubble(owner);
    // Everyone inside dies; the ring of cells around is hurt.
    for (int y = -1; y <= mDepth; ++y)
        for (int x = -1; x <= mWidth; ++x)
            DamageCell(VX::Vec2i(x, y), x >= 0 && x < mWidth && y >= 0 && y < mDepth);
    // The building is gone, and so is a selection of it.
    BuildingAccess::Get().Demolish(building);
    BuildingAccess::Get().Deselect(building);
    // The clocks of the smoke and the bursts start now.
    const int now = gGameTime.GetTime();
    mStartTime = now;
    // Despite their names, this and mNextBurstTime hold the time of the last batch. With now =
    // 1000, Update's first smoke is due at 1100, its first blasts at 1200, and the sinking begins
    // at 1900.
    mNextSmokeTime = now;
    mNextBurstTime = now;
    mCollapseTime = now + kCollapseAfter;
}

BuildingExplosion::~BuildingExplosion()
{
    // The geometry is owned here, unlike mBuilding, which is left alone.
    for (SceneObject*& geometry : mGeometry)
    {
        delete geometry;
        geometry = nullptr;
    }
    // The smoke fades out on its own.
    PostEffect(StepEvent::BUILDING_SMOKE_END, VX::Vec3f(0.0f, 0.0f, 0.0f), VX::Vec3f(0.0f, 0.0f, 0.0f));
}

void BuildingExplosion::PostEffect(int kind, const VX::Vec3f& at, const VX::Vec3f& direction, float size) const
{
    if (mSmokeId == -1)
        return;
    StepEvent effect;
    effect.mKind = static_cast<StepEvent::EKind>(kind);
    effect.mEffectObjectId = mSmokeId;
    effect.mEffectPosition = at;
    effect.mEffectDirection = direction;
    effect.mEffectSize = size;
    PostStepEvent(effect);
}

int BuildingExplosion::RubbleCount(int width, int depth, int cornerType)
{
    // The division by 3 comes first and drops the remainder: 2 x 4 cells give 8 / 3 = 2 and so 140
    // pieces, the same as 2 x 3, and fewer than 3 cells give none. A 3 x 3 corner building gives 3
    // x 100 = 300.
    const int perThird = cornerType == 0 ? kRubblePerThirdOfCells : kCornerRubblePerThirdOfCells;
    return (width * depth / 3) * perThird;
}

float BuildingExplosion::SinkAt(int now) const
{
    // Zero at mCollapseTime, then ever faster: about 0.82 units after one second and 19 after
    // five. Before the collapse it is negative, about -0.42 at the blast, so a caller that moves
    // something by it must check the time first.
    return VX::Exp(kSinkRate * static_cast<float>(now - mCollapseTime)) - 1.0f;
}

void BuildingExplosion::FindOpenSides()
{
    struct Side
    {
        int mCount;
        VX::Vec2i mFirstOutside;
        VX::Vec2i mInwards;
        VX::Vec2i mAlong;
        VX::Vec3f mOut;
    };
    // One row for each wall in local cells: its length, the first cell outside it, the step back
    // inside, the step along the wall and the outward direction. The x = -1 row, for example,
    // walks (-1, 0), (-1, 1) and so on up to mDepth - 1.
    const Side sides[] = {
        {mDepth, VX::Vec2i(-1, 0), VX::Vec2i(1, 0), VX::Vec2i(0, 1), VX::Vec3f(-1.0f, 0.0f, 0.0f)},
        {mDepth, VX::Vec2i(mWidth, 0), VX::Vec2i(-1, 0), VX::Vec2i(0, 1), VX::Vec3f(1.0f, 0.0f, 0.0f)},
        {mWidth, VX::Vec2i(0, -1), VX::Vec2i(0, 1), VX::Vec2i(1, 0), VX::Vec3f(0.0f, 0.0f, -1.0f)},
        {mWidth, VX::Vec2i(0, mDepth), VX::Vec2i(0, -1), VX::Vec2i(1, 0), VX::Vec3f(0.0f, 0.0f, 1.0f)},
    };
    const int rotation = BuildingAccess::Get().GetRotation(mBuilding);
    for (const Side& side : sides)
    {
        const VX::Vec3f out = Turned(side.mOut, rotation);
        for (int i = 0; i < side.mCount; ++i)
        {
            const VX::Vec2i outside(side.mFirstOutside.x + i * side.mAlong.x, side.mFirstOutside.y + i * side.mAlong.y);
            VX::Vec2i world;
            BuildingAccess::Get().LocalTileToWorldTile(mBuilding, world, outside);
            const MapElement* element = gMap != nullptr ? gMap->GetElementTilePos(world) : nullptr;
            // Smoke can't leave towards the map's edge or a standing neighbour, but it can towards
            // a street or a ruin. This is judged once, at the blast; a neighbour that falls later
            // opens nothing.
            if (element == nullptr ||
                (element->mBuilding != nullptr && BuildingAccess::Get().GetBusinessKind(element->mBuilding) != EBusinessKind::DEMOLISHED))
                continue;
            // Holds the building's own cell next to the opening, in world cells. A cell at a
            // corner of the footprint with two free walls is entered twice, once for each
            // direction, and so smokes both ways.
            OpenSide open;
            BuildingAccess::Get().LocalTileToWorldTile(mBuilding, open.mCell,
                                            VX::Vec2i(outside.x + side.mInwards.x, outside.y + side.mInwards.y));
            open.mDirection = VX::Vec3f(out.x * kSideSmoke, out.y * kSideSmoke, out.z * kSideSmoke);
            mOpenSides.push_back(open);
        }
    }
}

void BuildingExplosion::TakeGeometry()
{
    // A building has one or two parts: the one at its root tile and, if the back size has any
    // depth, the one at local cell (0, 0). Either may be missing, which leaves its mGeometry entry
    // null.
    BuildingTile* parts[2] = {BuildingTileAtCell(BuildingAccess::Get().GetRootTile(mBuilding)), nullptr};
    VX::Vec2i front;
    VX::Vec2i back;
    BuildingAccess::Get().GetSizes(mBuilding, front, back);
    if (back.y > 0)
    {
        VX::Vec2i backCell;
        BuildingAccess::Get().LocalTileToWorldTile(mBuilding, backCell, VX::Vec2i(0, 0));
        parts[1] = BuildingTileAtCell(backCell);
    }
    bool any = false;
    for (int i = 0; i < 2; ++i)
    {
        if (parts[i] == nullptr)
            continue;
        // The destructor deletes what this returns, so the object must not be shared with the
        // tile.
        mGeometry[i] = parts[i]->GetEntireBuildingGeometry(mGeometryMatrix[i]);
        const float top = parts[i]->GetTopHeight() + kAboveTops;
        // The first part found replaces the default of kAboveTops and a second one widens the
        // range. Tops of 10 and 15 give mLowTop 12.3 and mHighTop 17.3; with no part at all both
        // stay at 2.3.
        mHighTop = any ? std::max(mHighTop, top) : top;
        mLowTop = any ? std::min(mLowTop, top) : top;
        any = true;
    }
}

void BuildingExplosion::ThrowRubble(Character* owner)
{
    static const float kSpeed[3] = {0.8f, 1.2f, 2.0f};
    static const float kAhead[3] = {0.1f, 0.2f, 1.8f};
    const int count = RubbleCount(mWidth, mDepth, mCornerType);
    // A corner building bursts off its middle, towards its cut corner.
    VX::Vec2f centreLocal(2.5f * static_cast<float>(mWidth), 2.5f * static_cast<float>(mDepth));
    float turn = 0.0f;
    if (mCornerType == 1)
    {
        centreLocal.x -= kTileSize;
        turn = kCornerTurn;
    }
    else if (mCornerType == 2)
    {
        centreLocal.x += kTileSize;
        turn = -kCornerTurn;
    }
    const float c = VX::Cos(turn);
    const float s = VX::Sin(turn);
    const VX::Vec2f centre = BuildingAccess::Get().LocalToWorld(mBuilding, centreLocal);
    const int rotation = BuildingAccess::Get().GetRotation(mBuilding);
    for (int i = 0; i < count; ++i)
    {
        // The four draws stand in statements of their own because C++ leaves the order of
        // evaluating call arguments open. Drawn inside the Vec3f call below, they could be swapped
        // between builds and break the lockstep.
        const int kind = static_cast<int>(gRandomWeapons.NextInt() % 3u);
        const float r1 = gRandomWeapons.NextFloat();
        const float r2 = gRandomWeapons.NextFloat();
        const float r3 = gRandomWeapons.NextFloat();
        const float speed = 0.8f * kSpeed[kind];
        // For draws from 0 to 1 this is up to 9 sideways, 1.5 to 5.5 upwards and 7 to 19 out along
        // local z, all times a speed of 0.64, 0.96 or 1.6 by kind.
        const VX::Vec3f local((18.0f * r3 - 9.0f) * speed, (4.0f * Eighth(r2) + 1.5f) * speed,
                              (12.0f * Eighth(r1) + 7.0f) * speed);
        const VX::Vec3f cornered(local.x * c - local.z * s, local.y, local.x * s + local.z * c);
        const VX::Vec3f velocity = Turned(cornered, rotation);
        const float length =
            std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
        // Dividing by the length makes kAhead a distance: a kind 2 piece with a velocity of length
        // 18 gets 0.1 and starts 1.8 units from the centre. The test guards the division against a
        // zero velocity.
        const float ahead = length > 0.0f ? kAhead[kind] / length : 0.0f;
        const VX::Vec3f start(centre.x + velocity.x * ahead, kRubbleHeight + velocity.y * ahead,
                              centre.y + velocity.z * ahead);
        Debris* piece = new Debris(owner, kind, start, velocity);
        // The world takes the piece over; without a world it is deleted here, after the same draws
        // have been made.
        if (g_pWorld != nullptr)
            g_pWorld->AddDeterministicDynamic(piece);
        else
            delete piece;
    }
}

void BuildingExplosion::DamageCell(const VX::Vec2i& local, bool deadly)
{
    if (mBuilding == nullptr || gMap == nullptr)
        return;
    VX::Vec2i world;
    BuildingAccess::Get().LocalTileToWorldTile(mBuilding, world, local);
    MapElement* element = gMap->GetElementTilePos(world);
    // Cells off the map and cells of other buildings are passed over, so the ring hurts people on
    // open ground and not those in the house next door.
    if (element == nullptr || (element->mBuilding != nullptr && element->mBuilding != mBuilding))
        return;
    // A hit can take a character out of the cell: walk a copy.
    const std::vector<Character*> characters(element->mCharacters.begin(), element->mCharacters.end());
    for (Character* character : characters)
        character->AddDamage(deadly ? 100000 : 450);
    const std::vector<Vehicle*> vehicles(element->mVehicles.begin(), element->mVehicles.end());
    for (Vehicle* vehicle : vehicles)
    {
        // A vehicle can stand in several cells and would otherwise be hit once for each. The list
        // is kept across the DamageCell calls, so it takes the 1000 once, inside or in the ring.
        if (vehicle == nullptr ||
            std::find(mDamagedVehicles.begin(), mDamagedVehicles.end(), vehicle->GetID()) != mDamagedVehicles.end())
            continue;
        mDamagedVehicles.push_back(vehicle->GetID());
        vehicle->TakeDamage(1000, false);
    }
}

void BuildingExplosion::AddBlast(const VX::Vec2f& local, const VX::Vec3f& localDrift)
{
    const VX::Vec2f at = BuildingAccess::Get().LocalToWorld(mBuilding, local);
    PostEffect(StepEvent::BUILDING_BLAST_EFFECT, VX::Vec3f(at.x, kBlastHeight, at.y),
               Turned(localDrift, BuildingAccess::Get().GetRotation(mBuilding)));
}

void BuildingExplosion::SpawnBlasts()
{
    if (mBuilding == nullptr)
        return;
    const float width = kTileSize * static_cast<float>(mWidth);
    const float depth = kTileSize * static_cast<float>(mDepth);
    // This type also bursts out of its wall at the far x end, in addition to the blasts below.
    // They stand 2 units apart: a depth of 3 cells gives 15 / 2 = 7 of them, at 1, 3 and so on to
    // 13 of the 15 units.
    if (BuildingAccess::Get().GetBuildingType(mBuilding) == kPoliceStation)
    {
        for (int i = 0; i < (5 * mDepth) / 2; ++i)
            AddBlast(VX::Vec2f(width - 1.0f, 2.0f * static_cast<float>(i) + 1.0f), VX::Vec3f(kDrift, 0.0f, 0.0f));
    }
    if (mCornerType == 0)
    {
        for (int i = 0; i < (5 * mWidth) / 2; ++i)
            AddBlast(VX::Vec2f(2.0f * static_cast<float>(i) + 1.0f, depth - 1.0f), VX::Vec3f(0.0f, 0.0f, kDrift));
        return;
    }
    // The cut corner is at the back wall's far end (type 1) or near end
    // (type 2): two blasts on the back wall next to it, a row along the cut
    // and one along the side wall, each drifting out of its wall.
    const bool far = mCornerType == 1;
    // The positions below are written for type 1 and flipped in x for type 2: with a width of 15,
    // the first blast at 8 moves to 7. The sideways drift is flipped by side in the same way.
    auto mirrored = [&](float x) { return far ? x : width - x; };
    const float side = far ? 1.0f : -1.0f;
    // Each component is scaled by the square root of one half, so the slanted drift is as fast as
    // the straight ones, 3.5.
    const float diagonal = kDrift * 0.70710677f;
    for (int i = 0; i < 2; ++i)
        AddBlast(VX::Vec2f(mirrored(width - 7.0f - 2.0f * static_cast<float>(i)), depth - 1.0f),
                 VX::Vec3f(0.0f, 0.0f, kDrift));
    // Runs for t = 1 and 3, two blasts along the cut, each set 0.7 inwards on both axes.
    for (float t = 1.0f; t < kTileSize; t += 2.0f)
        AddBlast(VX::Vec2f(mirrored(width - kTileSize + t - 0.7f), depth - t - 0.7f),
                 VX::Vec3f(side * diagonal, 0.0f, diagonal));
    // Stops one cell short of the back, where the cut begins: a depth of 10 units gives blasts at
    // 1 and 3, and a depth of one cell gives none.
    for (float y = 1.0f; y < depth - kTileSize; y += 2.0f)
        AddBlast(VX::Vec2f(mirrored(width - 1.0f), y), VX::Vec3f(side * kDrift, 0.0f, 0.0f));
}

void BuildingExplosion::EmitSmoke(float x, float z, const VX::Vec3f& velocity) const
{
    PostEffect(StepEvent::BUILDING_SMOKE_PUFF, VX::Vec3f(x, 0.0f, z), velocity);
}

void BuildingExplosion::Update()
{
    if (mFinished || mBuilding == nullptr)
    {
        mFinished = true;
        return;
    }
    const int now = gGameTime.GetTime();
    const float sink = SinkAt(now);
    // Smoke every 100 ms; once the ruin is low enough it smokes all over.
    if (now >= mNextSmokeTime + kSmokeEvery)
    {
        for (const OpenSide& side : mOpenSides)
            EmitSmoke(kTileSize * static_cast<float>(side.mCell.x), kTileSize * static_cast<float>(side.mCell.y),
                      VX::Vec3f(side.mDirection.x * 0.6f, side.mDirection.y * 0.6f, side.mDirection.z * 0.6f));
        // Measured on the lower part. An mLowTop of 17.3 needs a sink of 5.3, about 3.1 seconds
        // after mCollapseTime; at 11.5 or less the test already holds from the first smoke on.
        if (sink >= mLowTop - 12.0f)
        {
            PostEffect(StepEvent::BUILDING_SMOKE_SPREAD, VX::Vec3f(0.0f, 0.0f, 0.0f), VX::Vec3f(0.0f, 0.0f, 0.0f), 6.5f);
            for (int pass = 0; pass < kRuinSmokePasses; ++pass)
            {
                for (int x = 0; x < mWidth; ++x)
                {
                    for (int y = 0; y < mDepth; ++y)
                    {
                        VX::Vec2i cell;
                        BuildingAccess::Get().LocalTileToWorldTile(mBuilding, cell, VX::Vec2i(x, y));
                        // Drawn on every machine, smoke shown or not.
                        const float rise = gRandomWeapons.NextFloat() * 0.5f;
                        EmitSmoke(kTileSize * static_cast<float>(cell.x), kTileSize * static_cast<float>(cell.y),
                                  VX::Vec3f(0.0f, rise, 0.0f));
                    }
                }
            }
        }
        // Tested inside the smoke branch, so the sound comes with the first batch of smoke at or
        // after mCollapseTime. The flag keeps later batches from repeating it.
        if (now >= mCollapseTime && !mCollapseSoundPlayed)
        {
            Play(sCollapseSound, mPosition);
            mCollapseSoundPlayed = true;
        }
        // Advanced by the interval and not set to now, so a late step doesn't shift the rhythm;
        // missed batches are made up one per call.
        mNextSmokeTime += kSmokeEvery;
    }
    // Fire out of the walls for the first 0.7 s.
    if (now <= mStartTime + kBurstsFor && now >= mNextBurstTime + kBurstEvery)
    {
        SpawnBlasts();
        mNextBurstTime += kBurstEvery;
    }
    // Sunk below its own height, the old building is done.
    if (sink >= mHighTop + 2.0f)
        mFinished = true;
}

void BuildingExplosion::Render()
{
    if (gSceneRenderer == nullptr || mBuilding == nullptr)
        return;
    const int now = gGameTime.GetRenderTime();
    // The ruin glows orange and dies down.
    const float f = 1.0f - 0.0007f * static_cast<float>(now - mStartTime);
    if (f > 0.1f)
    {
        const VX::RenderColor colour(Channel(static_cast<int>(f * 255.0f)), Channel(static_cast<int>(f * 183.0f)),
                                     Channel(static_cast<int>(f * 80.0f)), 255);
        const VX::RenderColor black(0, 0, 0, 255);
        gSceneRenderer->AddLight(&mLightCentre, false, &colour, &black, 0.1f, 0.0f, 0.001f, false);
    }
    // One shake of the camera for the collapse.
    if (!mCameraShaken)
    {
        // Kept in Render behind its own flag, so it happens once, on the first frame drawn, and
        // stays out of the simulation's step.
        gCameraShake.Add(0.2f, 5000);
        mCameraShaken = true;
    }
    // The old building, shuddering while it sinks.
    const int pass = gRenderOptions.GetBuildingReceiveShadows() ? 2 : 1;
    for (int i = 0; i < 2; ++i)
    {
        if (mGeometry[i] == nullptr)
            continue;
        VX::Matrix world = mGeometryMatrix[i];
        // Without this test the negative SinkAt would lift the building by up to 0.42 units before
        // the collapse.
        if (now >= mCollapseTime)
        {
            const float t = static_cast<float>(now) * 0.001f;
            VX::Matrix moved;
            moved.Translate(0.105f * VX::Sin(14.0f * t), -SinkAt(now), 0.105f * VX::Sin(17.0f * t + 7.0f));
            // Built afresh from the stored matrix in each frame, so that the sinking and shaking
            // offsets don't add up.
            world.Multiply(moved, mGeometryMatrix[i]);
        }
        gSceneRenderer->AddObject(mGeometry[i], &world, pass, gRenderOptions.GetBuildingCastShadows(), false);
    }
}

bool BuildingExplosion::LoadResources()
{
    // Makes a repeated load harmless: the old frames and sounds are released before their pointers
    // are overwritten.
    FreeResources();
    Explosion::sShortFrames = LoadTextureSequence(kShortFrames, 32);
    Explosion::sLongFrames = LoadTextureSequence(kLongFrames, 35);
    sCollapseSound = Sound::LoadSound(kCollapseFile, true);
    sExplosionSound = Sound::LoadSound(kExplosionFile, true);
    sTickSound = Sound::LoadSound(kTickFile, true);
    if (sExplosionSound != nullptr)
        sExplosionSound->SetMinMaxDistance(30.0f, 10000.0f);
    if (sTickSound != nullptr)
        sTickSound->SetMinMaxDistance(30.0f, 1000.0f);
    // Reports on the sounds alone; missing explosion frames don't make the load fail.
    return sCollapseSound != nullptr && sExplosionSound != nullptr && sTickSound != nullptr;
}

void BuildingExplosion::FreeResources()
{
    for (std::vector<VX::Texture*>* frames : {&Explosion::sShortFrames, &Explosion::sLongFrames})
    {
        if (VX::gTextureManager != nullptr)
            for (VX::Texture* frame : *frames)
                if (frame != nullptr)
                    VX::gTextureManager->DestroyTexture(frame);
        // Emptied even without a texture manager, so no list keeps pointers to destroyed textures.
        // The sounds are set to null below for the same reason, and Play then stays silent.
        frames->clear();
    }
    for (SoundSample** sound : {&sCollapseSound, &sExplosionSound, &sTickSound})
    {
        Sound::FreeSound(*sound);
        *sound = nullptr;
    }
}
