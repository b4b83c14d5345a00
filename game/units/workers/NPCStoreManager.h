#pragma once

#include "engine/render/Vec2f.h"
#include "game/units/BusinessWorker.h"

class Building;

// The keeper of a business no family has taken over yet. He stands at the
// store manager's place; while the business is free he calls hoodlums in to
// guard it, while a family owns it he has its back part built and workers
// hired. A family boss talks to him about protection or a sale, and he turns
// a protecting hoodlum on a boss he refuses. He takes no orders.
class NPCStoreManager : public BusinessWorker
{
public:
    // Hoodlum calls and management each come at most once a minute.
    static constexpr int kCallPeriod = 60000;
    static constexpr int kStatusWorking = 1;

    explicit NPCStoreManager(ECharacterType visualType);
    ~NPCStoreManager() override;

    bool HandleCommand(Command& command) override;
    bool TakeHit(int damage, int attacker) override;
    bool TryConvert(int strength, int converter) override;
    void Think() override;
    void PostUpdate() override;
    void GetDebugProperties(DebugPropertyList& list) override;
    bool AssignWorkPlace(Business* business, int kind, VX::Vec2f* outPosition) override;
    bool LeaveWorkPlace() override;

    // The talk with a family boss, and the two answers that end it.
    void StartDialog(int bossId);
    void AnswerExtortion(Character* boss, int sharePercent);
    void AnswerPurchase(Character* boss);

    bool IsDisappearing() const { return mDisappearing; }
    bool IsTalking() const { return mTalking; }
    int GetDialogStartTime() const { return mDialogStartTime; }
    int GetDialogSpawnerID() const { return mDialogSpawnerID; }
    int GetLastManageTime() const { return mLastManageTime; }
    int GetLastHoodlumTime() const { return mLastHoodlumTime; }
    bool HasSeenHoodlum() const { return mSeenHoodlum; }
    const VX::Vec2f& GetWorkPoint() const { return mWorkPoint; }

private:
    Building* StandingIn() const;
    // Leaving play: the takings of the building he stands in, or of the one
    // just below, are dropped.
    void GiveUp();
    void CallHoodlums();
    void Manage(Building* building);

    VX::Vec2f mWorkPoint;
    int mDialogStartTime;
    int mDialogSpawnerID;
    bool mDisappearing;
    bool mTalking;
    bool mSeenHoodlum;
    int mLastManageTime;
    int mLastHoodlumTime;
};
