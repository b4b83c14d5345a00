#pragma once

#include "game/characters/CommandBase.h"
#include "game/units/family/FamilySoldier.h"

// The family's henchman, a grown-up son of the capo or a hired one. He keeps
// a motivation timer, read from his [Specials]; no order of the game starts
// a motivation, so the timer only runs out.
class FamilyHenchman : public FamilySoldier
{
public:
    static constexpr int kCommandBase = CommandBase::Get(CommandBase::FAMILYHENCHMAN);

    FamilyHenchman();
    ~FamilyHenchman() override;

    bool HandleCommand(Command& command) override;
    void Think() override;
    float GetInfluenceRadius() const override { return FamilySoldier::GetInfluenceRadius(); }

    bool IsMotivating() const { return mbMotivating; }
    int GetLastMotivationTime() const { return miLastMotivationTime; }
    int GetMotivationDuration() const { return miMotivationDuration; }
    int GetMinMotivationInterval() const { return miMinMotivationInterval; }
    // A loaded game's: whether a motivation runs, and the game time the last
    // one started.
    void SetMotivation(bool motivating, int lastTime)
    {
        mbMotivating = motivating;
        miLastMotivationTime = lastTime;
    }
    // The last start of a henchman never motivated.
    static constexpr int kNeverMotivated = -100000;

protected:
    bool mReservedFlags[2];
    bool mbMotivating;
    int miLastMotivationTime;
    int miMotivationDuration;
    int miMinMotivationInterval;
};
