#pragma once

#include "engine/render/Vec2f.h"
#include "game/characters/CharacterFunction.h"

// The thief's light fingers: ordered onto a civilian or an official, he walks
// up, takes 10 to 49 from the victim's pockets and moves on by himself to the
// next passer-by near the first one. The cash stays with him.
class Skimmer;

class PickPocketer : public CharacterFunction
{

public:
    static constexpr int kPickOrder = 1801;
    static constexpr int kStatusPicking = 15;
    static constexpr float kExperience = 50.0f;

    PickPocketer() = default;
    // A linked skimmer takes over the stolen cash; the thief links none.
    explicit PickPocketer(Character* owner, Skimmer* linked = nullptr)
        : CharacterFunction(owner), mLinkedSkimmer(linked)
    {
    }

    void CancelAction() override;
    bool HandleCommand(Command& command) override;
    bool QueryCharacterCommand(Character* target, int command, int* cursor) override;
    void Update() override;
    int GetLoot() override { return mCarriedMoney; }

    // The next victim, -1 for none.
    int FindNextVictim() const;
    int GetTargetID() const { return mTargetID; }
    int GetStep() const { return mStep; }
    int GetCarriedMoney() const { return mCarriedMoney; }
    void SetCarriedMoney(int money) { mCarriedMoney = money; }

private:
    static bool IsVictim(const Character* character);

    int mCarriedMoney = 0;
    int mTargetID = -1;
    int mStep = 0;
    int mStartTime = 0;
    int mSafehouseID = -1;
    VX::Vec2f mTargetPos{0.0f, 0.0f};
    bool mRun = false;
    Skimmer* mLinkedSkimmer = nullptr;
};
