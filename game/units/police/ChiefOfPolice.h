#pragma once

#include <list>
#include <vector>

#include "engine/render/Vec2f.h"
#include "game/units/police/Official.h"

class Building;
class Business;
class Family;
class PoliceStationBusiness;

// The chief of police of one of a station's two safehouse slots. He spends
// the day in his station; in the evening he takes four bodyguards to his
// safehouse and waits for the family's answer: 3000 send him home, a refusal
// or a long wait bring the family wanted level and his visits to each of its
// buildings in turn. Any family may also buy a raid of street cops on a
// building from him. Every decision is lockstep state; every draw comes from
// gRandomCivilians.
class ChiefOfPolice : public Official
{
public:
    enum ECopWorkState
    {
        AT_STATION = 0,
        GATHERING_ESCORT = 1,
        GOING_TO_SAFEHOUSE = 2,
        WAITING_IN_SAFEHOUSE = 3,
        OPPRESSING = 4,
        PUNISHING = 5,
        CHOOSING_BUILDING = 6,
        GOING_TO_BUILDING = 7,
        RETURNING = 8,
    };
    // The order by which a family buys a raid: building id, paying family.
    static const int kRaidOrder = 45;
    static const int kDemand = 3000;
    static const int kFirstRaidPrice = 10000;
    static const int kMaxBodyguards = 4;
    static const int kWaitTime = 50000;
    static const int kImpatienceLeft = 20000;
    static const int kOppressionTime = 40000;
    static const int kRaidInterval = 20000;
    static const int kWantedPenalty = 1000;
    static constexpr float kEveningStart = 16.9f;
    static constexpr float kEveningEnd = 17.3f;

    ChiefOfPolice();
    ~ChiefOfPolice() override;

    bool HandleCommand(Command& command) override;
    bool TakeHit(int damage, int attacker) override;
    void HearNoise(int kind, float x, float y, int source) override;
    void Think() override;
    void GetDebugProperties(DebugPropertyList& list) override;
    void OnDeath() override;
    virtual int GetRaidPrice() const { return mRaidPrice; }

    VX::Vec2f GetBodyguardPosition(int bodyguard) const;
    void RemoveBodyguard(int bodyguard);
    // The answer of the family he is dealing with; any other family's answer
    // changes nothing.
    void Answer(Family* family, bool refuse);
    void StartRaid(Building* building);
    std::list<int> CollectRaidTargets() const;
    Building* FindNextBuilding() const;
    void UpdateWork();

    // The chief of a character, null for any other.
    static ChiefOfPolice* AsChief(Character* character);

    // What the station sets, and what the family's talk and the tests read.
    void SetPoliceStationID(int id) { mPoliceStationID = id; }
    int GetPoliceStationID() const { return mPoliceStationID; }
    void SetStationSlot(int slot) { mStationSlot = slot; }
    int GetStationSlot() const { return mStationSlot; }
    // Whether he makes his evening visits to demand money; a map can keep
    // its police honest.
    void SetExtorts(bool extorts) { mExtorts = extorts; }
    bool Extorts() const { return mExtorts; }
    ECopWorkState GetCopWorkState() const { return mCopWorkState; }
    void SetCopWorkState(ECopWorkState state) { mCopWorkState = state; }
    bool IsTalking() const { return mTalking; }
    void SetTalking(bool talking) { mTalking = talking; }
    bool IsAlarmed() const { return mAlarmed; }
    void SetAlarmed(bool alarmed) { mAlarmed = alarmed; }
    int GetDeadline() const { return mDeadline; }
    int GetNextRaidTime() const { return mNextRaidTime; }
    const std::vector<int>& GetBodyguardIDs() const { return mBodyguardIDs; }
    void AddBodyguardID(int id) { mBodyguardIDs.push_back(id); }
    const std::vector<int>& GetRaidCopIDs() const { return mRaidCops; }
    const std::list<int>& GetRaidTargets() const { return mRaidTargets; }
    Building* GetRaidBuilding() const { return mRaidBuilding; }
    Family* GetFamilyOppressed() const { return FamilyOppressed; }
    Building* GetBuildingOppressed() const { return BuildingOppressed; }
    void SetOppressed(Family* family, Building* building)
    {
        FamilyOppressed = family;
        BuildingOppressed = building;
    }
    const VX::Vec2f& GetHomePos() const { return mHomePos; }
    void SetHomePos(const VX::Vec2f& home) { mHomePos = home; }
    const VX::Vec2f& GetWalkTarget() const { return mWalkTarget; }
    void SetWalkTarget(const VX::Vec2f& target) { mWalkTarget = target; }
    int GetRunStartTime() const { return mRunStartTime; }
    void SetRunStartTime(int time) { mRunStartTime = time; }
    bool IsImpatienceDue() const { return mImpatienceDue; }
    int GetNextEnemyWatchStep() const { return mNextEnemyWatchStep; }
    void SetNextEnemyWatchStep(int step) { mNextEnemyWatchStep = step; }

private:
    bool EnemyWatch();
    void UpdateRaid();
    void UpdateRun();
    void UpdateAtStation();
    void UpdateGatheringEscort();
    void UpdateGoingToSafehouse();
    void UpdateWaiting();
    void UpdateOppressing();
    void UpdatePunishing();
    void UpdateChoosingBuilding();
    void UpdateGoingToBuilding();
    void UpdateReturning();
    void WalkHome();
    // A walk to the point, out of the door of the building he stands in
    // first when the way starts there; false without either.
    bool WalkTo(const VX::Vec2f& target, bool snap);
    void BreakDoorNear(Building* building);
    void Notify(const char* text) const;
    bool IsRaidCop(Character* character) const;
    PoliceStationBusiness* GetStation() const;
    Building* GetStationBuilding() const;
    Building* GetCurrentBuilding() const;
    bool IsInPoliceStation() const;
    Building* GetSlotSafehouse() const;

    // The raid's cops by id (-1 once gone), so that no entry outlives its cop.
    std::vector<int> mRaidCops;
    std::list<int> mRaidTargets;
    Building* mRaidBuilding;
    int mPoliceStationID;
    int mStationSlot;
    ECopWorkState mCopWorkState;
    int mRunStartTime;
    int mRaidPrice;
    int mNextRaidTime;
    int mNextBodyguardStep;
    int mDeadline;
    int mNextEnemyWatchStep;
    std::vector<int> mBodyguardIDs;
    std::vector<int> mVisitedBuildings;
    VX::Vec2f mHomePos;
    Family* FamilyOppressed;
    Building* BuildingOppressed;
    int mSavedMark;
    int mSavedCount;
    int mLastMinimapPing;
    bool mTalking;
    VX::Vec2f mWalkTarget;
    bool mAlarmed;
    bool mImpatienceDue;
    bool mExtorts;
};
