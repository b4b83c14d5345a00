#pragma once

#include <utility>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/characters/CharacterProperties.h"
#include "game/characters/CommandBase.h"
#include "game/sim/Archive.h"
#include "game/sim/Command.h"
#include "game/sim/DataPacker.h"
#include "game/sim/GameTime.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/units/civilians/Civilian.h"
#include "game/units/soldiers/SoldierRecord.h"

// A family's man of trade over the unit class he is made on (the
// businessman over a plain soldier, the lawyer over the household's unit).
// He bribes civilians into being the family's eyes, and he lifts the takings
// of businesses: from his office every one of the family's buildings in
// range, and more the one he stands in. What he added to a building's
// revenue factor he keeps in a list and takes all back before each refresh
// and when he goes.
template <class Base> class TradeDealer : public Base
{
public:
    // The bribe orders are in the lawyer's block, whose second order it is.
    static constexpr int ORDER_BRIBE = CommandBase::Get(CommandBase::LAWYER) + 2;
    static constexpr int kBribeCommand = 22;
    static constexpr int kStatusFollowing = 6;
    static constexpr int kSpeechInShop = 53;
    // The boosts are refreshed this often, in ms: every step.
    static constexpr int kBoostInterval = 20;

    ~TradeDealer() override { TakeBackBoosts(); }

    bool HandleCommand(Command& command) override
    {
        DataPacker& payload = command.mPayload;
        const int opcode = payload.ReadInt();
        payload.ReadInt();
        // A short order is refused alike on every machine.
        if (payload.HasFailed())
            return false;
        mBribeTarget = -1;
        if (IsBribeOrder(opcode) && StartBribe(command))
            return true;
        payload.Rewind();
        return Base::HandleCommand(command);
    }

    void Think() override
    {
        if (mBribeTarget != -1)
            UpdateBribe();
        if (gGameTime.GetTime() >= mNextBoostTime)
            RefreshBoosts();
        Base::Think();
    }

    int GetBribeTarget() const { return mBribeTarget; }
    int GetBribeCost() const { return mBribeCost; }
    float GetBoostRange() const { return mBoostRange; }
    float GetInOfficeBoost() const { return mInOfficeBoost; }
    float GetInShopBoost() const { return mInShopBoost; }
    const std::vector<std::pair<int, float>>& GetBoosts() const { return mBoosts; }

protected:
    explicit TradeDealer(ECharacterType type)
        : Base(type), mNextBoostTime(0), mBribeTarget(-1), mBribeCost(0), mBoostRange(100.0f), mInOfficeBoost(0.1f),
          mInShopBoost(0.5f)
    {
    }

    // The [Specials] of the type's properties file, in the order they are read.
    void ReadDealingSpecials(ECharacterType type)
    {
        VX::IniFile* ini = gCharacterProperties[type].mIniFile;
        if (ini == nullptr)
            return;
        mBoostRange = ini->GetFloatValue("Specials", "BoostRange", mBoostRange);
        mInOfficeBoost = ini->GetFloatValue("Specials", "InOfficeBoost", mInOfficeBoost);
        mInShopBoost = ini->GetFloatValue("Specials", "InShopBoost", mInShopBoost);
        mBribeCost = ini->GetIntValue("Specials", "BribeCost", mBribeCost);
    }

    // The civilian of an id that the family has not bribed yet; null otherwise.
    Civilian* Unbribed(int id) const
    {
        Character* character = Character::FromID(id);
        if (character == nullptr || !IsCivilianType(character->GetType()))
            return nullptr;
        Civilian* civilian = static_cast<Civilian*>(character);
        return civilian->GetBribeFamily() != this->mpFamily ? civilian : nullptr;
    }

    virtual bool IsBribeOrder(int opcode) const { return opcode == Base::ORDER_ATTACK_CHARACTER || opcode == ORDER_BRIBE; }

    bool ClassQueryCharacterCommand(Character* target, int defaultCommand, int* command) override
    {
        if ((defaultCommand == Base::ORDER_ATTACK_CHARACTER || defaultCommand == ORDER_BRIBE) && target != nullptr &&
            Unbribed(target->GetID()) == target)
        {
            *command = kBribeCommand;
            return true;
        }
        return Base::ClassQueryCharacterCommand(target, defaultCommand, command);
    }

    // The bribe of a bribe order: true when it started. The read position is
    // left after the opcode and mode word when it did not.
    bool StartBribe(Command& command)
    {
        DataPacker& payload = command.mPayload;
        mBribeTarget = -1;
        const int id = payload.ReadInt();
        Civilian* civilian = payload.HasFailed() ? nullptr : Unbribed(id);
        if (civilian == nullptr)
            return false;
        const VX::Vec2f to = civilian->GetPos();
        const VX::Vec2f from = this->mPos;
        const float d = from.Dist(to);
        bool started = true;
        if (d > kBribeApproach)
        {
            const float k = (d - kBribeApproach) / d;
            started = this->MoveTo(from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k,
                                   this->mbRunWhileExecutingCommand, true, kSearchFollow, 1.0f, false);
        }
        if (!started)
            return false;
        const int respect = this->mpFamily != nullptr ? this->mpFamily->GetRespect() : 0;
        civilian->HoldStill(kHoldStillChance + kHoldStillPerRespect * static_cast<float>(respect));
        this->mFollowingCharacterID = id;
        this->mFollowingCharactersLastPosition = to;
        this->mFollowingProspect = true;
        this->mStatus = kStatusFollowing;
        mBribeTarget = id;
        return true;
    }

private:
    static constexpr int kSearchFollow = 23;
    // He stops this far short of the civilian and pays once within the second.
    static constexpr float kBribeApproach = 4.0f;
    static constexpr float kBribeReachSquared = 25.0f;
    static constexpr float kHoldStillChance = 0.9f;
    static constexpr float kHoldStillPerRespect = 0.0001f;

    static bool IsCivilianType(int type) { return type == CIVILIAN_FEMALE || type == CIVILIAN_MALE; }

    void UpdateBribe()
    {
        Character* character = Character::FromID(mBribeTarget);
        Family* family = this->mpFamily;
        if (character != nullptr && IsCivilianType(character->GetType()))
        {
            if (this->mPos.DistSquared(character->GetPos()) >= kBribeReachSquared)
                return;
            Civilian* civilian = static_cast<Civilian*>(character);
            // Without the money nothing happens; the civilian stays as he was.
            if (civilian->GetBribeFamily() != family && family != nullptr && family->UseMoney(mBribeCost, false))
                civilian->SetBribeFamily(family);
        }
        mBribeTarget = -1;
        this->mFollowingCharacterID = -1;
    }

    void AddBoost(Business* business, int buildingIndex, float amount)
    {
        mBoosts.emplace_back(buildingIndex, amount);
        business->AddBoost(amount);
    }

    void TakeBackBoosts()
    {
        for (const std::pair<int, float>& boost : mBoosts)
        {
            Building* building = SoldierRecord::BuildingAt(boost.first);
            Business* business = building != nullptr ? building->GetBusiness() : nullptr;
            if (business != nullptr)
                business->AddBoost(-boost.second);
        }
        mBoosts.clear();
    }

    void RefreshBoosts()
    {
        TakeBackBoosts();
        Family* family = this->mpFamily;
        if (this->State == ECharacterState::INOFFICE)
        {
            if (family != nullptr)
            {
                // Where the office boost is measured from, in each building's own frame.
                const VX::Vec2f centre(5.0f, 10.0f);
                const float rangeSquared = mBoostRange * mBoostRange;
                const int count = family->GetNumOwnedBuildings();
                for (int i = 0; i < count; ++i)
                {
                    Building* building = family->GetOwnedBuilding(i);
                    Business* business = building != nullptr ? building->GetBusiness() : nullptr;
                    if (business == nullptr)
                        continue;
                    if (building->LocalToWorld(centre).DistSquared(this->mPos) < rangeSquared)
                        AddBoost(business, building->GetId(), mInOfficeBoost);
                }
            }
        }
        else
        {
            const MapElement* element = gMap != nullptr ? gMap->GetElement(this->mPos) : nullptr;
            Building* building = element != nullptr ? element->mBuilding : nullptr;
            Business* business = building != nullptr ? building->GetBusiness() : nullptr;
            if (business != nullptr)
            {
                AddBoost(business, building->GetId(), mInShopBoost);
                this->PlaySpeech(kSpeechInShop, -1);
            }
        }
        mNextBoostTime = gGameTime.GetTime() + kBoostInterval;
    }

    std::vector<std::pair<int, float>> mBoosts;
    int mNextBoostTime;
    int mBribeTarget;
    int mBribeCost;
    float mBoostRange;
    float mInOfficeBoost;
    float mInShopBoost;
};
