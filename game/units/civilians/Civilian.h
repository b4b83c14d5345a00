#pragma once

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "game/characters/Character.h"

class Building;
class Business;
class Family;

// A civilian of the city: wanders round its home spot, visits businesses and
// pays them, gives respect to the family whose safehouse it lives near, talks
// to other walkers, flees or cowers at noise, can be bribed to be a family's
// eyes and leaves play through a residential door when the city holds more
// civilians than the hour wants. Every decision draws gRandomCivilians in a
// fixed order, so that every machine decides alike; only the idle animation's
// coin is local.
class Civilian : public Character
{
public:
    explicit Civilian(ECharacterType type);
    ~Civilian() override;

    int GetCharacterClass() const override { return CLASS_CIVILIAN; }
    bool TakeHit(int damage, int attacker) override;
    void HearNoise(int kind, float x, float y, int source) override;
    void Think() override;
    void PostUpdate() override;
    int GetAnimState(ECharacterState state) override;
    void GetDebugProperties(DebugPropertyList& list) override;
    void OnDeath() override;
    // The visual tells a civilian when the local family first sees it on screen.
    virtual void NotifySeenByFamily(Family*) {}

    void SetIdleProbability(float probability) { mIdleProbability = probability; }
    float GetIdleProbability() const { return mIdleProbability; }
    // A business being reset, or no longer taking the civilian's kind,
    // stands its visitors up where they are.
    void StopVisit();
    // Gets up and runs out through the door of the building the civilian
    // stands in.
    void WalkToBusinessDoor();
    bool IsWalkingToBusinessDoor() const { return mDoorWalkState == 1; }
    // Null does nothing; another family first takes the old one's view away.
    void SetBribeFamily(Family* family);
    Family* GetBribeFamily() const override;
    // A unit walking up to the civilian stops it with the chance.
    void HoldStill(float chance);
    // Marks the bribing family's view around the tile; nothing when not bribed.
    void UpdateBribeSight(const VX::Vec2i& tile, int direction, bool force);
    // True while a conversation goes on or its partners still approach.
    bool ContinueTalking();

    int GetReservedBuildingID() const { return mReservedBuildingID; }
    bool IsBackBuilding() const { return mBackBuilding; }
    int GetTalkTarget() const { return mTalkTarget; }
    int GetTalkEnd() const { return mTalkEnd; }
    bool IsDeactivating() const { return mDeactivating; }
    void SetDeactivating(bool deactivating) { mDeactivating = deactivating; }
    int GetNextRespectAddTime() const { return mNextRespectAddTime; }
    void SetNextRespectAddTime(int time) { mNextRespectAddTime = time; }
    int GetNextDeactivateCheck() const { return mNextDeactivateCheck; }
    int GetNextTalkCheck() const { return mNextTalkCheck; }
    int GetPaniccing() const { return mPaniccing; }
    const VX::Vec2f& GetHomeSpot() const { return mHomeSpot; }
    void SetHomeSpot(const VX::Vec2f& spot) { mHomeSpot = spot; }
    int GetLastRevenueTime() const { return mLastRevenueTime; }

    // Where the civilian comes back into play after leaving it; (-1, -1) for
    // anywhere. The world's spawning keeps it, the record does not.
    void SetSpawnPosition(const VX::Vec2f& position) { mSpawnPosition = position; }
    const VX::Vec2f& GetSpawnPosition() const { return mSpawnPosition; }

    // The building that holds the point and the part of it: the back part lies
    // at the low local y, less than the back depth in tiles.
    static bool IsInBackPart(const Building* building, const VX::Vec2f& point);

protected:
    // The think's steps, in the order they run.
    bool ThinkDeactivationWalk();
    bool ThinkPanic();
    void ThinkRespect();
    void ThinkRevenue(Building* building);
    bool ThinkDoorWalk();
    void ThinkIdle(Building* building);
    bool ThinkDeactivationTest();
    void ThinkStayProbability(Building* building);
    void ChooseVisit();
    void ThinkTalkStart();
    // Sends the civilian to the door of the nearest residential business;
    // false when there is none, it has no building, its door is closed or the
    // walk was refused (refused is true then).
    bool WalkHome(bool& refused);
    // The building of the cell the civilian stands on; null in the street.
    Building* StandingBuilding() const;
    void StopHere(float arrivalRadius);

    int mDoorWalkState;
    float mIdleProbability;
    VX::Vec2i mLastDeadWatchTile;
    int mLastDeadTime;
    int mReservedBuildingID;
    int mLastRevenueTime;
    bool mBackBuilding;
    VX::Vec2f mHomeSpot;
    int mNextRespectAddTime;
    int mTalkTarget;
    int mTalkEnd;
    VX::Vec2f mPreTalkDestination;
    int mNextTalkCheck;
    int mNextDeactivateCheck;
    bool mDeactivating;
    int mPaniccing;
    int mBribeFamilyID;

private:
    VX::Vec2f mSpawnPosition;
};

// Live objects of Civilian and every class derived from it.
extern int& gNumCivilians;
