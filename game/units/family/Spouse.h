#pragma once

#include "engine/render/Vec2f.h"
#include "game/units/family/BloodFamily.h"

class Family;

// The capo's wife, or his bride while only engaged. The bride follows him;
// the wife keeps to the safehouse with the children, goes into hiding with
// him and bears a child when the hidden phase ends.
class Spouse : public BloodFamily
{
public:
    // The hidden phase lasts longer than this, in ms of game time.
    static constexpr int kMatingDuration = 50000;
    // The under-attack notice comes at most this often, in ms.
    static constexpr int kAttackNoticeInterval = 10000;

    // -1 draws one of the three looks.
    explicit Spouse(int visualType = -1);
    ~Spouse() override;

    bool TakeHit(int damage, int attacker) override;
    void Think() override;
    void OnDeath() override;

    // With start and a safehouse she walks to its door for the hidden phase;
    // otherwise she ends the phase on both sides.
    void StartMating(bool start);
    // Her side of the phase only.
    void EndMating();
    bool IsHidden() const { return miMateState > 1; }

    int GetMateState() const { return miMateState; }
    int GetMateStartTime() const { return miMateStartTime; }
    bool IsMarried() const { return mbMarried; }
    void SetMarried(bool married) override { mbMarried = married; }
    bool IsWalkingToWedding() const override { return mWalkingToWedding; }
    void SetWalkingToWedding(bool walking) override { mWalkingToWedding = walking; }
    float GetXPBoost() const { return mXPBoost; }
    void SetXPBoost(float boost) { mXPBoost = boost; }
    bool IsWaitingForChildren() const { return mWaitingForChildren; }
    const VX::Vec2f& GetWalkTarget() const { return mWalkTarget; }

    // The family's wife when it has one of this class, else null.
    static Spouse* Of(const Family* family);
    static Spouse* AsSpouse(Character* character);
    // A new child may be conceived in the family: no boss over it, no child
    // yet and none on the way (its wife's hidden phase not under way), and
    // fewer than three of the consigliere and first three lieutenant posts
    // filled.
    static bool CanHaveChild(const Family* family);

private:
    void Follow(Character* capo);
    void UpdateMating(Character* capo);
    void LiveMarried();
    void WalkAroundSafehouse(Building* safehouse);
    void GiveBirth(Character* capo);
    void StopWhereSheStands();
    void ComeBack();
    bool StandsInChurch() const;

protected:
    int miMateState;
    int miMateStartTime;
    VX::Vec2f miPreMatePosition;
    bool mWaitingForChildren;
    VX::Vec2f mWalkTarget;
    bool mbMarried;
    bool mWalkingToWedding;
    float mXPBoost;
    VX::Vec2f mFollowTarget;
    int mLastAttackNotice;
};
