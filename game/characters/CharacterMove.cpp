// The move order: where a character is sent, and the route it gets there by.

#include "game/characters/Character.h"
#include "game/characters/LocomotionController.h"
#include "game/characters/PathFollower.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "engine/core/Timer.h"
#include "game/map/logic/BuildingFloorPlan.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathGrid.h"

namespace
{
const float kRunStamina = 0.3f;

int Clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

// The cell of a floor plan's local map under a world point, clamped into it.
VX::Vec2i LocalTile(const BuildingFloorPlan& plan, const VX::Vec2f& world)
{
    const Map* local = plan.GetLocalMap();
    VX::Vec2f point;
    plan.WorldToLocal(point, world);
    const VX::Vec2i tile = local->GetTilePos(point);
    return VX::Vec2i(Clamp(tile.x, 0, local->GetWidth() - 1), Clamp(tile.y, 0, local->GetHeight() - 1));
}
} // namespace

namespace
{
// The characters holding orders back, in the order they were first sent; an
// id may be listed twice when a character left play and its id came back.
std::vector<int>& PlannedMovers()
{
    static std::vector<int> movers;
    return movers;
}
} // namespace

bool Character::MoveTo(float x, float y, bool run, bool snapInside, int searchMode, float arrivalRadius,
                       bool ignoreAccess)
{
    return SendTo(x, y, run, snapInside, searchMode, arrivalRadius, ignoreAccess, false);
}

void Character::PlanMoveTo(float x, float y, bool run, bool snapInside, int searchMode, float arrivalRadius,
                           bool ignoreAccess)
{
    SendTo(x, y, run, snapInside, searchMode, arrivalRadius, ignoreAccess, true);
}

void Character::SettleAllPlannedMoves()
{
    std::vector<int>& movers = PlannedMovers();
    // A search settles nobody else, so the list grows not while it is walked.
    for (size_t i = 0; i < movers.size(); ++i)
    {
        Character* character = FromID(movers[i]);
        if (character != nullptr)
        {
            character->mPlannedListed = false;
            character->SettlePlannedMoves();
        }
    }
    movers.clear();
}

void Character::SearchPlannedMoves()
{
    // The orders went one after the other: the last one whose search finds a
    // route is the plan they leave, each search from where the character
    // stood when it was sent. A failed search changes nothing.
    thread_local std::vector<VX::Vec2f> route;
    LocomotionController* locomotion = mLocomotion.Unsettled();
    for (size_t i = mPlannedMoves.size(); i-- > 0;)
    {
        const PlannedMove& move = mPlannedMoves[i];
        if (VX::gTimer != nullptr)
            VX::gTimer->StartProfiler("GetPath");
        const bool found = mPathFinderUser.FindPath(route, move.mFrom, move.mTarget, move.mUniform, true);
        if (VX::gTimer != nullptr)
            VX::gTimer->StopProfiler("GetPath");
        if (!found)
            continue;
        mPlannedPath.swap(route);
        locomotion->SetMoving(true);
        locomotion->SetLastPosition(move.mFrom);
        locomotion->SetTarget(move.mTarget);
        locomotion->SetLastFreeMoveTime(move.mTime);
        NextState.Unsettled() = move.mNext;
        break;
    }
    mPlannedMoves.clear();
}

bool Character::SendTo(float x, float y, bool run, bool snapInside, int searchMode, float arrivalRadius,
                       bool ignoreAccess, bool plan)
{
    // Scripts and unit code name points too: one that is no place refuses the
    // order before anything changes.
    if (!IsOrderFloat(x) || !IsOrderFloat(y))
        return false;
    mForceMoveTo = false;
    // The radius is no part of a plan: set at once, it leaves a held-back
    // order as it is.
    mLocomotion.Unsettled()->SetArrivalRadius(arrivalRadius);
    mRunOrdered = run;
    if (x == mPos.x && y == mPos.y)
    {
        mLocomotion->Stop();
        return true;
    }

    const int cls = GetCharacterClass();
    int mode = searchMode;
    if (!ignoreAccess && cls == CLASS_CIVILIAN)
        mode |= AMS_NOT_BLOCK_A;
    else if (!ignoreAccess && cls == CLASS_MAFIOSO)
        mode |= AMS_NOT_BLOCK_B;

    VX::Vec2f target(x, y);
    enum
    {
        ROUTE,
        INSIDE,
        CITY
    } next = ROUTE;
    VX::Vec2i tile(0, 0);
    const MapElement* element = nullptr;
    if (gMap != nullptr)
    {
        tile = gMap->GetTilePos(target);
        const bool onMap = target.x >= 0.0f && target.y >= 0.0f && tile.x < gMap->GetWidth() && tile.y < gMap->GetHeight();
        if (!onMap)
        {
            next = CITY;
            // The nearest open tile is searched for from the map's edge.
            tile = VX::Vec2i(Clamp(tile.x, 0, gMap->GetWidth() - 1), Clamp(tile.y, 0, gMap->GetHeight() - 1));
            if (target.x < 0.0f)
                tile.x = 0;
            if (target.y < 0.0f)
                tile.y = 0;
        }
        else
        {
            element = gMap->GetElementTilePos(tile);
            next = snapInside ? INSIDE : ROUTE;
            if (!ignoreAccess && element != nullptr)
            {
                if (element->mCost <= 0 && element->mBuilding == nullptr)
                {
                    VX::Vec2f walkable;
                    if (gPathGrid.FindNearestWalkablePos(target.x, target.y, walkable))
                    {
                        target = walkable;
                        tile = gMap->GetTilePos(target);
                        element = gMap->GetElementTilePos(tile);
                    }
                }
                uint32_t mask = 0;
                if (element != nullptr && element->mFloorPlan != nullptr && element->mFloorPlan->GetLocalMap() != nullptr)
                {
                    const Map* local = element->mFloorPlan->GetLocalMap();
                    mask = local->GetAccessMask(LocalTile(*element->mFloorPlan, target));
                }
                else if (gMap->IsLegal(tile))
                {
                    mask = gMap->GetAccessMask(tile);
                }
                if ((cls == CLASS_CIVILIAN && (mask & AM_BLOCK_A) != 0) ||
                    (cls == CLASS_MAFIOSO && (mask & AM_BLOCK_B) != 0))
                    next = INSIDE;
            }
        }
        if (next == INSIDE)
        {
            const BuildingFloorPlan* plan = element != nullptr ? element->mFloorPlan : nullptr;
            if (plan == nullptr || plan->GetLocalMap() == nullptr)
            {
                next = CITY;
            }
            else
            {
                const VX::Vec2i localTile = LocalTile(*plan, target);
                const VX::Vec2i nearest = plan->GetLocalMap()->GetNearestAccesible(localTile, mode);
                if (nearest != localTile)
                    plan->LocalToWorld(target, plan->GetLocalMap()->TilePos2DonCoords(nearest, true));
            }
        }
        if (next == CITY)
        {
            const VX::Vec2i nearest = gMap->GetNearestAccesible(tile, mode);
            if (nearest != tile || !(target.x >= 0.0f && target.y >= 0.0f && gMap->GetTilePos(target) == tile))
            {
                const VX::Vec2f corner = gMap->TilePos2DonCoords(nearest, false);
                const float size = gMap->GetTileSize();
                // Two statements: x's fraction is drawn first.
                const float fx = gRandomCharacters.NextFloat();
                const float fy = gRandomCharacters.NextFloat();
                target = VX::Vec2f(corner.x + fx * size, corner.y + fy * size);
            }
        }
    }

    const bool soldier = IsSoldierKindUnit();
    const ECharacterState nextState = run && (mStamina > kRunStamina || State == ECharacterState::RUNNING)
                                     ? ECharacterState::RUNNING
                                     : ECharacterState::WALKING;
    if (plan)
    {
        mPlannedMoves.push_back(PlannedMove{mPos, target, run || soldier, nextState, gGameTime.GetTime()});
        if (!mPlannedListed)
        {
            mPlannedListed = true;
            PlannedMovers().push_back(mID);
        }
        PathGrid::SetBeforeChange(&Character::SettleAllPlannedMoves);
        return true;
    }
    // The way-points land in a buffer kept from the last order and trade
    // places with the old path: a crowd that flees at every shot re-plans
    // hundreds of times a step.
    thread_local std::vector<VX::Vec2f> route;
    if (VX::gTimer != nullptr)
        VX::gTimer->StartProfiler("GetPath");
    const bool found = mPathFinderUser.FindPath(route, mPos, target, run || soldier, true);
    if (VX::gTimer != nullptr)
        VX::gTimer->StopProfiler("GetPath");
    if (!found)
        return false;
    Path().swap(route);
    mLocomotion->SetMoving(true);
    mLocomotion->SetLastPosition(mPos);
    mLocomotion->SetTarget(target);
    NextState = nextState;
    return true;
}
