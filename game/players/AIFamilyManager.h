#pragma once

#include <memory>
#include <vector>

#include "engine/render/Vec2f.h"

class AIOperation;
class AIPlayer;
class Building;
class Character;
class Family;
class Mafioso;

// What one of the family's leaders is doing.
struct FamilyMemberTask
{
    enum ETask
    {
        IDLING = 0,
        TAKING_BIZ = 1,
        RECRUITING = 2,
        MATING = 3,
    };

    FamilyMemberTask();
    ~FamilyMemberTask();
    FamilyMemberTask(FamilyMemberTask&&) noexcept;
    FamilyMemberTask& operator=(FamilyMemberTask&&) noexcept;

    int mCharacter = -1;
    int mTask = IDLING;
    // A new task is given only when it matters more than this.
    float mPriority = 0.0f;
    // The task was given anew or needs its first order again.
    bool mRestart = true;
    // Hit points when last sent to heal; -1 while not healing.
    int mHealingHitPoints = -1;
    // The money held back for the task at the money manager; -1 none.
    int mReservation = -1;
    // The take-over's step: 0 to 6 for a free one, 50 to 56 for a purchase.
    int mPhase = 0;
    // A building index (TakingBiz) or a character id (Recruiting).
    int mTarget = -1;
    // The fight for a business's hoodlums.
    std::unique_ptr<AIOperation> mOperation;
};

// Leads a computer family's own people, the capo and his lieutenants: keeps
// a task for each, hands out take-overs of the businesses the business
// manager wants and the recruits the unit manager needs, runs every task,
// has them guarded and feeds the capo his experience.
class AIFamilyManager
{
public:
    static const int kNumSettings = 9;
    static const char* const kSettingKeys[kNumSettings];
    enum ESetting
    {
        MATE_PRIORITY = 0,
        LAWYER_IN_SAFEHOUSE_PRIORITY,
        SAFEHOUSE_PRIORITY,
        IDLE_IN_SAFEHOUSE_PRIORITY,
        IDLE_PRIORITY,
        MATE_MIN_SECONDS,
        TAKE_BIZ_SCALE,
        RECRUIT_SCALE,
        CAPO_XP_PER_SECOND,
    };
    static const char* const kTaskLabels[4];

    AIFamilyManager();
    ~AIFamilyManager();
    AIFamilyManager(const AIFamilyManager&) = delete;
    AIFamilyManager& operator=(const AIFamilyManager&) = delete;

    void Init(AIPlayer& owner);
    void LoadSettings();
    void Update();
    // One step of a member's task.
    void RunMemberTask(FamilyMemberTask& record);

    float GetSetting(int index) const { return index >= 0 && index < kNumSettings ? mSettings[index] : 0.0f; }
    void SetSetting(int index, float value)
    {
        if (index >= 0 && index < kNumSettings)
            mSettings[index] = value;
    }
    bool IsCapoPassive() const { return mCapoPassive; }
    int GetOfficeCandidate() const { return mOfficeCandidate; }
    const std::vector<FamilyMemberTask>& GetMembers() const { return mMembers; }
    std::vector<FamilyMemberTask>& GetMembers() { return mMembers; }
    FamilyMemberTask* FindMember(int character);

    // The living family soldier a record stands for, or none.
    static Mafioso* MemberOf(int character);

private:
    void GiveExperience(int now);
    void RecordMembers(int now);
    void AssignBusinesses();
    void AssignRecruits();
    void SpouseGuard();
    // Gives the record a task; the money it held for the old one is released
    // after the new reservation is made.
    void GiveTask(FamilyMemberTask& record, int task, int target, float priority, int phase, int reservation);
    // Back to idling, at the priority of idling out in the city: where no
    // safehouse lowers it, the given-up task's priority would keep every
    // new task from the member.
    void GiveUp(FamilyMemberTask& record);
    int CountLivingSoldiers() const;
    // Whether the capo rule lets this member take a business or recruit task.
    bool MayTakeWork(const Mafioso& member, int livingSoldiers) const;

    void Idle(FamilyMemberTask& record, Mafioso& member);
    void TakeBusiness(FamilyMemberTask& record, Mafioso& member);
    void Recruit(FamilyMemberTask& record, Mafioso& member);
    void Mate(FamilyMemberTask& record, Mafioso& member);
    void SendIntoOffice(FamilyMemberTask& record, Mafioso& member, const Building& safehouse, float priority);
    void Walk(const Mafioso& member, const VX::Vec2f& to);
    // Hoodlums holding the building: their count, their strength summed.
    static int CountHoodlums(const Building& building, float& strength);
    bool InSafehouse(const Mafioso& member) const;
    // Whether hoodlums hold the building and the member has no guard at all,
    // so that he would face them alone.
    bool WouldFaceHoodlumsAlone(const Building& building, int member) const;
    float Strength(const VX::Vec2f& at, float radius) const;

    std::vector<FamilyMemberTask> mMembers;
    int mMemberTimer = -10000;
    int mExperienceTimer = 0;
    AIPlayer* mOwner = nullptr;
    bool mCapoPassive = false;
    int mOfficeCandidate = -1;
    float mSettings[kNumSettings] = {};
};
