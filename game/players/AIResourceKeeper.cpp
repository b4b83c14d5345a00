/*
 * Keeps a computer family's supply book and steers its stock. Reserve and Release change the list
 * of reservations and their running sum together, and GetFreeSupplies takes that sum off the real
 * pools. Think derives the arms need from the result and sends its changes through the family's
 * message sender instead of writing to the pools. SetOwner must come before Think, which uses the
 * owner unchecked.
 */
#include "game/players/AIResourceKeeper.h"

#include <algorithm>

#include "game/sim/GameTime.h"
#include "game/families/Family.h"
#include "game/players/AIPlayer.h"

namespace
{
// Pools 0 to 2 are the bullet grades, 3 the medkits.
const int kSupplyPools = 4;
const int kExplosiveBullets = 2;
const int kMedkits = 3;

void Grant(AIPlayer& owner, int pool, int amount)
{
    owner.GetFamilySender().SendAIOrder(0, 0, -1, 0, pool, amount, 0.0f);
}
} // namespace

int AIResourceKeeper::GetFreeSupplies() const
{
    const Family* family = mOwner != nullptr ? mOwner->GetFamily() : nullptr;
    if (family == nullptr)
        return 0;
    // Summed in 64 bits so that large pools cannot overflow; 500 held with 600 reserved gives 0,
    // not -100.
    int64_t held = 0;
    for (int pool = 0; pool < kSupplyPools; ++pool)
        held += family->mAmmoPools.Get(pool);
    return static_cast<int>(std::max<int64_t>(0, held - mReserved));
}

int AIResourceKeeper::Reserve(int amount, float priority)
{
    // With 100 free, a request for 150 at priority 0.05 is refused, while at 0.1 it is booked past
    // the stock.
    if (amount > GetFreeSupplies() && priority < 0.1f)
        return -1;
    const int id = mNextId++;
    mReservations[id] = {amount, priority};
    mReserved += amount;
    return id;
}

void AIResourceKeeper::Release(int id)
{
    auto found = mReservations.find(id);
    if (found == mReservations.end())
        return;
    mReserved -= found->second.mAmount;
    mReservations.erase(found);
}

void AIResourceKeeper::Think()
{
    Family* family = mOwner->GetFamily();
    if (family == nullptr)
        return;
    if (family->GetCurrentAmmoPool() != kExplosiveBullets)
        mOwner->GetFamilySender().SendSetAmmoPool(kExplosiveBullets);

    const int now = gGameTime.GetTime();
    if (now - mLastTopUp > kTopUpInterval)
    {
        mLastTopUp = now;
        if (family->mAmmoPools.Get(0) < 200)
            Grant(*mOwner, 0, 300);
        if (family->mAmmoPools.Get(kMedkits) < 30)
            Grant(*mOwner, kMedkits, 30);
    }

    // Reservations beyond the stock count as an empty stock: the need is at
    // its highest then, not negative or infinite.
    AIBusinessManager& business = mOwner->GetBusinessManager();
    // With a base of 0, no free supplies give about 0.67, 100 give 0.5 and 700 give 0.2.
    business.SetArmsNeed(200.0f / static_cast<float>(GetFreeSupplies() + 300) + business.GetBaseArmsNeed());
}
