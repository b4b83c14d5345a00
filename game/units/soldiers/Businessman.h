#pragma once

#include <utility>
#include <vector>

#include "game/characters/CommandBase.h"
#include "game/units/Soldier.h"

class Civilian;

// The family's man of trade. He bribes civilians into being the family's
// eyes, and he lifts the takings of businesses: from his office every one of
// the family's buildings in range, and more the one he stands in. What he
// added to a building's revenue factor he keeps in a list and takes all back
// before each refresh and when he goes.
class Businessman : public Soldier
{
public:
    // His orders are the lawyer's: the bribe is its block's second order.
    static constexpr int kCommandBase = CommandBase::Get(CommandBase::LAWYER);
    static constexpr int ORDER_BRIBE = kCommandBase + 2;
    static constexpr int kBribeCommand = 22;
    static constexpr int kStatusFollowing = 6;
    static constexpr int kSpeechInShop = 53;
    // The boosts are refreshed this often, in ms: every step.
    static constexpr int kBoostInterval = 20;

    Businessman();
    // Takes back every boost he added.
    ~Businessman() override;

    void Serialize(Archive& archive) override;
    void DeSerialize(Archive& archive) override;
    bool HandleCommand(Command& command) override;
    void Think() override;

    int GetBribeTarget() const { return mBribeTarget; }
    int GetBribeCost() const { return mBribeCost; }
    float GetBoostRange() const { return mBoostRange; }
    float GetInOfficeBoost() const { return mInOfficeBoost; }
    float GetInShopBoost() const { return mInShopBoost; }
    const std::vector<std::pair<int, float>>& GetBoosts() const { return mBoosts; }

protected:
    bool ClassQueryCharacterCommand(Character* target, int defaultCommand, int* command) override;

private:
    // The civilian of an id that the family has not bribed yet; null otherwise.
    Civilian* Unbribed(int id) const;
    void UpdateBribe();
    void RefreshBoosts();
    void TakeBackBoosts();
    void AddBoost(Business* business, int buildingIndex, float amount);

    std::vector<std::pair<int, float>> mBoosts;
    int mNextBoostTime;
    int mBribeTarget;
    int mBribeCost;
    float mBoostRange;
    float mInOfficeBoost;
    float mInShopBoost;
};
