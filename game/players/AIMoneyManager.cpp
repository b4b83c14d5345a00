/*
 * Keeps a ledger of reserved money, orders grants for a poor family and derives its business need
 * from its wealth. Reserve asks CanAfford, records the amount and may push out other entries;
 * Release takes an entry out again. mReserved has to stay the sum of the recorded amounts, so a
 * change to the map must change it too. SetOwner comes before LoadSettings and Update, which use
 * the owner unchecked.
 */
#include "game/players/AIMoneyManager.h"

#include <algorithm>

#include "engine/core/IniFile.h"
#include "game/sim/GameTime.h"
#include "game/families/Family.h"
#include "game/players/AIPlayer.h"

void AIMoneyManager::LoadSettings()
{
    const int base = mOwner->GetSettings() != nullptr ? mOwner->GetSettings()->GetIntValue("MoneyManager", "MinMoney", 3000)
                                                       : 3000;
    const float factor = mOwner->GetModifiers() != nullptr
                             ? mOwner->GetModifiers()->GetFloatValue("MoneyManager", "MinMoney", 1.0f)
                             : 1.0f;
    mMinimumMoney = static_cast<int>(static_cast<float>(base) * factor);
}

int AIMoneyManager::Money() const
{
    const Family* family = mOwner != nullptr ? mOwner->GetFamily() : nullptr;
    return family != nullptr ? family->GetMoney() : 0;
}

bool AIMoneyManager::CanAfford(int amount, float priority) const
{
    int64_t held = 0;
    if (priority > 0.0f)
    {
        for (const auto& entry : mReservations)
        {
            // With 5000 in hand and 3000 reserved at priority 2 and 1000 at priority 1, a request
            // at 1.5 sees 5000 - 3000 = 2000.
            if (entry.second.mPriority > priority)
                held += entry.second.mAmount;
        }
    }
    else
        held = mReserved;
    return static_cast<int64_t>(Money()) - held >= amount;
}

int AIMoneyManager::Reserve(int amount, float priority)
{
    if (!CanAfford(amount, priority))
        return -1;
    const int id = mNextId++;
    mReservations[id] = {amount, priority};
    mReserved += amount;
    // The new entry may overbook the money. With 5000 in hand, 3000 at priority 1 and a new 3000
    // at priority 2 make 6000, so the first is dropped and its id goes stale.
    while (static_cast<int64_t>(Money()) - mReserved < 0 && !mReservations.empty())
    {
        auto drop = mReservations.end();
        for (auto it = mReservations.begin(); it != mReservations.end(); ++it)
        {
            if (it->second.mPriority < priority && (drop == mReservations.end() || it->second.mPriority < drop->second.mPriority))
                drop = it;
        }
        if (drop == mReservations.end())
            drop = mReservations.begin();
        mReserved -= drop->second.mAmount;
        mReservations.erase(drop);
    }
    return id;
}

void AIMoneyManager::Release(int id)
{
    auto found = mReservations.find(id);
    if (found == mReservations.end())
        return;
    mReserved -= found->second.mAmount;
    mReservations.erase(found);
}

void AIMoneyManager::Update()
{
    Family* family = mOwner->GetFamily();
    if (family == nullptr)
        return;
    const int now = gGameTime.GetTime();
    const int money = family->GetMoney();
    if (now - mLastGrant > kGrantInterval && money < mMinimumMoney)
    {
        // The whole minimum is added; the grant does not fill up to it.
        mOwner->GetFamilySender().SendAIOrder(0, 0, -1, mMinimumMoney, 0, 0, 0.0f);
        mLastGrant = now;
    }
    // Money below 0 (cheats, scripts) counts as none, so the divisor stays
    // at 10000 or more.
    const int64_t worth = static_cast<int64_t>(std::max(0, money)) + 3000LL * family->GetNumOwnedBuildings() +
                          1500LL * static_cast<int64_t>(family->mExtortedBuildings.size()) + 10000;
    AIBusinessManager& business = mOwner->GetBusinessManager();
    // A family with nothing has a worth of 10000 and gets 1.0 on top of the base need; a worth of
    // 40000 gives 0.25.
    business.SetBusinessNeed(10000.0f / static_cast<float>(worth) + business.GetBaseBizNeed());
}
