#pragma once

#include <deque>
#include <list>
#include <memory>
#include <set>
#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec2i.h"
#include "game/map/logic/PathFinderUser.h"
#include "game/players/AIOperationSquad.h"

class AIPlayer;
class Building;
class Character;
class Vehicle;

// One combat job of a computer family: a squad borrowed from the unit
// manager, led along a planned route to a target and made to fight there
// until the target is gone, the squad too weak or the target out of sight.
// Every order leaves through the owner's character sender.
class AIOperation
{
public:
    enum EKind
    {
        COMBAT_PERSON = 0,
        COMBAT_BUILDING = 1,
        COMBAT_AREA = 2,
        COMBAT_VEHICLE = 3,
    };
    enum EState
    {
        STATE_NEW = -1,
        STATE_PLAN = 0,
        STATE_MARCH = 1,
        STATE_GATHER = 2,
        STATE_CLOSE_IN = 3,
        STATE_ENGAGE = 4,
        STATE_DONE = 10000,
    };

    // Against a character (kind 0), a building (1) or a vehicle (3); any
    // other kind is a failed operation at once.
    AIOperation(AIPlayer* owner, int kind, int target, float priority, float distanceWeight, float minStrength,
                float maxStrength, float spareWeight, float maxDistance);
    // Against the hostile characters in a rectangle of map cells.
    AIOperation(AIPlayer* owner, const VX::Vec2i& corner1, const VX::Vec2i& corner2, int enemyFamily, float priority,
                float distanceWeight, float minStrength, float maxStrength, float spareWeight, float maxDistance);
    virtual ~AIOperation();
    AIOperation(const AIOperation&) = delete;
    AIOperation& operator=(const AIOperation&) = delete;

    void Think();
    // Failed or finished alike.
    bool HasFailed() const { return mState == STATE_DONE; }
    float GetStrength() const;
    const VX::Vec2f& GetTargetPosition() const { return mTargetPosition; }

    int GetKind() const { return mKind; }
    float GetPriority() const { return mPriority; }
    float GetMaxDistance() const { return mMaxDistance; }
    float GetDistanceWeight() const { return mDistanceWeight; }
    int GetEnemyFamily() const { return mEnemyFamily; }
    int GetState() const { return mState; }
    float GetAbortStrength() const { return mAbortStrength; }
    const std::deque<VX::Vec2f>& GetRoute() const { return mRoute; }
    const VX::Vec2f& GetWayPoint() const { return mWayPoint; }
    const std::set<int>& GetTargets() const { return mTargets; }
    const std::list<std::unique_ptr<AIOperationSquad>>& GetSquads() const { return mSquads; }
    bool IsDoorClosed() const { return mDoorClosed; }
    bool IsChargePlaced() const { return mChargePlaced; }
    int GetReservation() const { return mReservation; }
    const char* GetLabel() const;

    // The squads' answer to the unit manager.
    bool AcceptsUnit(const AIUnitRecord& record) const;
    // Whether c counts as an enemy of the owner; with enemyFamily not -1,
    // only that family and its allies count.
    bool IsHostile(const Character* c, int enemyFamily) const;

    // The path search the operations plan with; a benchmark may put a
    // measuring one in its place.
    typedef bool (*PathSearch)(PathFinderUser& user, std::vector<VX::Vec2f>& out, const VX::Vec2f& from,
                               const VX::Vec2f& to);
    static PathSearch sPathSearch;

    // Lets a benchmark time the cover and firing-spot searches; null in a game.
    class SearchProbe
    {
    public:
        enum ESearch
        {
            COVER,
            FIRING_SPOT,
        };
        virtual ~SearchProbe() = default;
        virtual void Begin(ESearch search) = 0;
        virtual void End(ESearch search) = 0;
    };
    static SearchProbe* sProbe;
    static bool SearchPath(PathFinderUser& user, std::vector<VX::Vec2f>& out, const VX::Vec2f& from,
                           const VX::Vec2f& to);

    // The route from a start through a path of way points given backwards
    // (element 0 the destination): the start, then the points from the end
    // each more than 20 from the one kept before, then the destination.
    static void BuildRoute(const VX::Vec2f& start, const std::vector<VX::Vec2f>& path, std::deque<VX::Vec2f>& route);

    // Where the soldier would fire at the car from: the nearest of the first
    // seven good spots drawn around the target, else the target position.
    VX::Vec2f FindFiringSpot(Character& soldier, Vehicle& vehicle) const;

private:
    void Construct(float minStrength, float maxStrength);
    void CollectAreaTargets();
    bool CheckTarget();
    std::unique_ptr<AIOperationSquad> FormSquad(const VX::Vec2f& at, float minStrength, float maxStrength);
    void UpdateSquad(AIOperationSquad& squad);
    void Fail() { mState = STATE_DONE; }
    void Plan();
    void March();
    void Gather();
    void CloseIn();
    void Engage();
    void Fight(AISquadMember& member, Character& soldier, int target);
    void FightVehicle(AISquadMember& member, Character& soldier, Vehicle& vehicle);
    bool CareOnTheWay(AISquadMember& member, Character& soldier);
    bool IsGoodSpot(Character& soldier, Vehicle& vehicle, const VX::Vec2f& spot) const;
    bool HasMedkit() const;
    static bool FindCover(Character& soldier, VX::Vec2f& out, float radius, bool avoidFullCover);
    Building* TargetBuilding() const;
    Vehicle* TargetVehicle() const;
    AISquadMember* FirstSpecialist(AIOperationSquad& squad);
    // Sends the unit at the target (a character or, for a vehicle, its index).
    void OrderAttack(int unit, int target);
    void OrderVehicleAttack(int unit, int vehicle);
    bool InArea(const VX::Vec2f& point) const;

    std::list<std::unique_ptr<AIOperationSquad>> mSquads;
    std::set<int> mTargets;
    int mState = STATE_NEW;
    bool mDoorClosed = false;
    float mAbortStrength = 0.0f;
    int mArea[4] = {0, 0, 0, 0};
    int mReservation = -1;
    int mKind = COMBAT_PERSON;
    std::deque<VX::Vec2f> mRoute;
    VX::Vec2f mWayPoint;
    VX::Vec2f mTargetPosition = VX::Vec2f(-1.0f, -1.0f);
    AIPlayer* mOwner;
    int mEnemyFamily = -1;
    float mPriority;
    float mDistanceWeight;
    float mSpareWeight;
    bool mSpecialistRequest = false;
    bool mChargePlaced = false;
    float mMaxDistance;
    int mTarget = -1;
    PathFinderUser mPathUser;
};
