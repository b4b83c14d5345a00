#pragma once

#include "engine/render/Vec2f.h"
#include "game/units/police/Policeman.h"

class Building;
class ChiefOfPolice;
class PoliceStationBusiness;
class Vehicle;

// The cop of the street. A police station makes, counts and sends it out on
// patrol and home in a job cycle; the cop watches the tiles ahead for units
// and cars of wanted families, chases and shoots them, answers noises and
// hits, and may follow a partner or, as a bodyguard, the chief of police.
// Every decision is lockstep state; every draw comes from gRandomCivilians.
class StreetCop : public Policeman
{
public:
    enum EStreetCopWorkState
    {
        PATROLLING = 0,
        AT_STATION = 1,
        LEAVING_STATION = 2,
        RETURNING_HOME = 3,
        CHASING = 4,
        CHASE_OVER = 5,
        FOLLOWING = 6,
    };

    StreetCop();
    ~StreetCop() override;

    bool TakeHit(int damage, int attacker) override;
    void HearNoise(int kind, float x, float y, int source) override;
    bool TryConvert(int strength, int converter) override;
    void Think() override;
    void GetDebugProperties(DebugPropertyList& list) override;
    void OnDeath() override;

    void StartChase(int index, bool vehicle);
    void FollowCop();
    void UpdateWork();

    // The cop of a character, null for any other.
    static StreetCop* AsStreetCop(Character* character);

    // What the station and the chief of police set.
    EStreetCopWorkState GetWorkState() const { return mWorkState; }
    void SetWorkState(EStreetCopWorkState state) { mWorkState = state; }
    int GetPoliceStationID() const { return mPoliceStationID; }
    void SetPoliceStationID(int id) { mPoliceStationID = id; }
    bool IsInJobCycle() const { return mJobCycle; }
    void SetJobCycle(bool on) { mJobCycle = on; }
    bool IsBetweenJobs() const { return mBetweenJobs; }
    void SetBetweenJobs(bool between) { mBetweenJobs = between; }
    void SetRunHome(bool run) { mRunHome = run; }
    bool IsRunHome() const { return mRunHome; }
    int GetFollowCopID() const { return mFollowCopID; }
    void SetFollowCopID(int id) { mFollowCopID = id; }
    bool IsBodyguard() const { return mBodyguard; }
    void SetBodyguard(bool bodyguard) { mBodyguard = bodyguard; }
    bool GetSavedFlag() const { return mSavedFlag; }
    void SetSavedFlag(bool flag) { mSavedFlag = flag; }
    int GetChaseCharacterID() const { return mChaseCharacterID; }
    int GetChaseVehicleID() const { return mChaseVehicleID; }
    const VX::Vec2f& GetTargetLastSeenPos() const { return mTargetLastSeenPos; }
    void SetTargetLastSeenPos(const VX::Vec2f& position) { mTargetLastSeenPos = position; }
    int GetTargetLastSeenStep() const { return mTargetLastSeenStep; }
    void SetTargetLastSeenStep(int step) { mTargetLastSeenStep = step; }
    const VX::Vec2f& GetHomePos() const { return mHomePos; }
    void SetHomePos(const VX::Vec2f& position) { mHomePos = position; }
    float GetWanderThreshold() const { return mWanderThreshold; }
    int GetNextEnemyWatchStep() const { return mNextEnemyWatchStep; }
    void SetNextEnemyWatchStep(int step) { mNextEnemyWatchStep = step; }
    int GetNextJobCycleStep() const { return mNextJobCycleStep; }
    void SetNextJobCycleStep(int step) { mNextJobCycleStep = step; }
    float GetFollowSpeedFactor() const { return mFollowSpeedFactor; }
    bool IsHurrying() const { return mHurry; }
    const VX::Vec2f& GetFollowTarget() const { return mFollowTarget; }
    int GetBaseWalkSpeed() const { return mBaseWalkSpeed; }
    int GetBaseRunSpeed() const { return mBaseRunSpeed; }

    // A wander move needs a draw at or above this once the home spot is set.
    static constexpr float kHomeWanderThreshold = 0.997f;
    // A chase ends this many steps after the target was last seen.
    static const int kChaseMemorySteps = 300;
    // The lead a follower aims ahead of the one it follows, in ms of its speed.
    static constexpr float kFollowLead = 250.0f;

private:
    void EnemyWatch();
    bool WatchCharacter(Character* suspect, bool copInStation, Building* copBuilding);
    bool WatchVehicle(Vehicle* vehicle);
    void UpdateChase();
    void UpdateCharacterChase(int step);
    void UpdateVehicleChase(int step);
    void EndChase();
    void SetFollowSpeeds(float factor);
    PoliceStationBusiness* GetStation() const;
    Building* GetCurrentBuilding() const;
    bool IsInPoliceStation() const;
    ChiefOfPolice* GetChief() const;

    int mNextEnemyWatchStep;
    int mNextJobCycleStep;
    int mSavedValueA;
    int mSavedValueB;
    float mWanderThreshold;
    bool mSavedFlag;
    VX::Vec2f mHomePos;
    int mPoliceStationID;
    EStreetCopWorkState mWorkState;
    bool mBetweenJobs;
    bool mJobCycle;
    int mChaseCharacterID;
    int mChaseVehicleID;
    VX::Vec2f mTargetLastSeenPos;
    int mTargetLastSeenStep;
    bool mRunHome;
    int mFollowCopID;
    bool mBodyguard;
    bool mHurry;
    bool mFarMove;
    VX::Vec2f mFollowTarget;
    int mBaseWalkSpeed;
    int mBaseRunSpeed;
    float mFollowSpeedFactor;
};
