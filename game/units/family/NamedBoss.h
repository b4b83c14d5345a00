#pragma once

#include <vector>

#include "game/units/family/FamilySoldier.h"

// The story characters who may lead a family. As his combat experience
// rises a named boss climbs three tracks, each in his own order over
// eighteen thresholds: his combat level, the units his family may command on
// his account and the factor on his family's business income. He also talks
// to the units his family's NPC boss commands, and throws a special weapon
// as his secondary attack.
class NamedBoss : public FamilySoldier
{
public:
    enum ETrack
    {
        TRACK_COMBAT = 0,
        TRACK_CONTROL = 1,
        TRACK_BUSINESS = 2,
    };
    static constexpr int kStepsPerTrack = 6;
    static constexpr int kLevelSteps = 18;
    // The thresholds of the eighteen steps, in the order they are added.
    static const int kThresholds[kLevelSteps];

    ~NamedBoss() override;

    bool HandleCommand(Command& command) override;
    void Think() override;
    int GetLevelUpXP(int level) override;
    int GetCurrentWeapon(Character* target) override;
    bool HasSecondaryAttack() const override { return true; }
    bool IsNamedBoss() const override { return true; }
    int GetControlCapacity() const override;
    int GetXPRank() const override { return GetBusinessLevel(); }
    int GetLeadershipRank() const override { return GetControlLevel(); }
    NamedBossLevelStep GetXPLevelEntry(int offset) const override;

    float GetIncomeFactor() const override;
    virtual int GetBusinessLevel() const;
    virtual int GetControlLevel() const;

    // The other is one of the units the family's NPC boss commands, close by
    // in the same building; outOfReach is set when only the place fails.
    bool CanTalkToUnderling(Character* other, bool* outOfReach = nullptr);

    const std::vector<NamedBossLevelStep>& GetLevelSteps() const { return mLevelSteps; }

protected:
    // The story character's type, the weapon of his secondary attack and his
    // tracks in threshold order ('C' combat, 'N' control, 'B' business).
    NamedBoss(ECharacterType type, int secondaryWeapon);
    void AddLevelStep(int track, int threshold);
    void AddLevelSteps(const char* tracks);
    bool ClassQueryCharacterCommand(Character* target, int defaultCommand, int* command) override;

private:
    int ReachedThresholds(const int* thresholds, int count) const;

    int mCombatThresholds[kStepsPerTrack];
    int mControlThresholds[kStepsPerTrack];
    int mBusinessThresholds[kStepsPerTrack];
    int mNumCombat;
    int mNumControl;
    int mNumBusiness;
    std::vector<NamedBossLevelStep> mLevelSteps;
    int mSecondaryWeapon;
};

NamedBoss* AsNamedBoss(Character* character);
