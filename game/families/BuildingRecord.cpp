#include <string>
#include <vector>

#include "game/characters/Character.h"
#include "game/sim/Archive.h"
#include "game/sim/ArchiveBlock.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/saveload/SavedRecords.h"
#include "game/families/Building.h"
#include "game/families/ArmsDealerBusiness.h"
#include "game/families/Business.h"
#include "game/families/FactoryBusiness.h"
#include "game/families/Family.h"
#include "game/families/PoliceStationBusiness.h"
#include "game/families/RestaurantBusiness.h"
#include "game/units/Soldier.h"

// The savegame record, in a block of its own; its fields are described with
// the other saved kinds' (game/saveload/SavedRecords.cpp).

namespace
{
int SlotOf(const Family* family)
{
    return family != nullptr ? family->mIndex : -1;
}

// A span of game time as a record keeps it: from none to the longest the
// business waits, which is all a timer past it means.
int32_t ClampedSpan(int64_t span, int longest)
{
    return static_cast<int32_t>(span < 0 ? 0 : span > longest ? longest : span);
}

} // namespace

void Building::Store(Archive& archive, uint32_t version)
{
    ArchiveBlock block(archive, kRecordTag);
    const Business* business = mBusiness;
    SavedRecords::Building saved;
    saved.mOwner = SlotOf(mOwner);
    saved.mExtortioner = SlotOf(mExtortioner);
    saved.mExtortionShare = mExtortionShare;
    saved.mBackBuilt = mBackBuilt;
    saved.mRevenue = business != nullptr ? business->GetRevenue() : 0;
    saved.mDemolished = business != nullptr && business->GetBusinessKind() == EBusinessKind::DEMOLISHED;
    saved.mWorkers = business != nullptr ? business->GetNumWorkers() : 0;
    saved.mCollector = business != nullptr && business->GetCollector() != nullptr;
    saved.mHoodlumsWanted = business != nullptr && business->GetHoodlumId() != -1;
    saved.mDoorClosed = business != nullptr && business->IsDoorClosed();
    // A police station keeps how many officers it lost; any other building -1.
    const PoliceStationBusiness* police = dynamic_cast<const PoliceStationBusiness*>(business);
    saved.mOfficersLost = police != nullptr ? police->GetOfficersLost() : -1;
    // The business's timers, from now: a loaded game's clock starts again.
    const int now = gGameTime.GetTime();
    if (const ArmsDealerBusiness* dealer = dynamic_cast<const ArmsDealerBusiness*>(business))
        saved.mDeliveryIn = ClampedSpan(int64_t(dealer->GetNextDelivery()) - now, ArmsDealerBusiness::kDeliveryInterval);
    if (const FactoryBusiness* factory = dynamic_cast<const FactoryBusiness*>(business))
        saved.mSinceProduction =
            ClampedSpan(int64_t(now) - factory->GetLastProduction(), FactoryBusiness::kProductionInterval + 1);
    if (const RestaurantBusiness* restaurant = dynamic_cast<const RestaurantBusiness*>(business))
        saved.mLiquor = restaurant->IsLiquorEnabled();
    SavedRecords::BuildingLayout().Write(archive, saved, version);
    block.SkipToEnd();
}

Family* Building::FamilyFromIndex(Archive& archive, int index) const
{
    if (index < -1 || index >= Family::kNumFamilies)
        archive.Fail("Building::Load", "a family index outside -1 to 7: " + std::to_string(index));
    return index == -1 ? nullptr : &gFamilies[index];
}

void Building::Load(Archive& archive, uint32_t version)
{
    ArchiveBlock block(archive, kRecordTag);
    SavedRecords::Building saved;
    if (!SavedRecords::BuildingLayout().Read(archive, saved, version, kRecordTag).IsWhole())
        archive.Fail("Building::Load", "the record ends early");
    // The owner.
    Family* owner = FamilyFromIndex(archive, saved.mOwner);
    if (owner != nullptr)
    {
        HoodlumLeaves();
        EndExtortion(owner);
        if (mOwner != owner)
        {
            mOwner = owner;
            owner->AddBuilding(this);
        }
    }
    // The extortioner and its share.
    Family* extortioner = FamilyFromIndex(archive, saved.mExtortioner);
    const float share = saved.mExtortionShare;
    if (extortioner != nullptr)
    {
        HoodlumLeaves();
        EndExtortion(nullptr);
        if (mOwner == nullptr && mExtortioner == nullptr)
        {
            mExtortioner = extortioner;
            mExtortionShare = share;
            extortioner->AddExtortedBuilding(this);
        }
    }
    // The back.
    if (saved.mBackBuilt)
        FinishBackConstruction();
    // The revenue.
    const int revenue = saved.mRevenue;
    if (mBusiness != nullptr)
        mBusiness->SetRevenue(revenue);
    // A demolished site: who stands there leaves, but the named bosses.
    if (saved.mDemolished)
    {
        std::vector<Character*> inside;
        CollectCharactersOnFootprint(inside);
        std::vector<int> leaving;
        for (const Character* character : inside)
        {
            const Soldier* soldier = dynamic_cast<const Soldier*>(character);
            const bool namedBoss = soldier != nullptr && soldier->GetMafiosoType() == Mafioso::kSoldier &&
                                   soldier->IsFamilySoldier() && soldier->IsNamedBoss();
            if (!namedBoss)
                leaving.push_back(character->GetID());
        }
        if (g_pWorld != nullptr)
        {
            for (int id : leaving)
                g_pWorld->DeActivateCharacter(id, false);
        }
        Demolish();
    }
    // Workers and the collector, for the owner, else the extortioner.
    const int workers = saved.mWorkers;
    const bool collector = saved.mCollector;
    Family* family = mOwner != nullptr ? mOwner : mExtortioner;
    if (workers < 0)
        archive.Fail("Building::Load", "a negative worker count");
    if (mBusiness != nullptr && g_pWorld != nullptr && family != nullptr)
    {
        int spots = mBusiness->GetNumWorkSpots();
        spots = spots < Business::kMaxSpots ? spots : Business::kMaxSpots;
        const int count = workers < spots ? workers : spots;
        const ECharacterType type = mBusiness->GetWorkerType();
        for (int i = 0; i < count && type != -1; ++i)
        {
            if (g_pWorld->RecruitWorker(type, mBusiness, family, nullptr) == nullptr)
                break;
        }
        if (collector)
            g_pWorld->RecruitWorker(COLLECTER, mBusiness, family, nullptr);
    }
    // Whether the world places hoodlums here.
    mHoodlumsWanted = saved.mHoodlumsWanted;
    // The door.
    if (saved.mDoorClosed && mOwner != nullptr && mBusiness != nullptr)
        mBusiness->CloseDoor();
    // A police station's lost officers; a count from the file is never
    // taken below none.
    const int lost = saved.mOfficersLost;
    PoliceStationBusiness* police = dynamic_cast<PoliceStationBusiness*>(mBusiness);
    if (police != nullptr)
        police->SetOfficersLost(lost > 0 ? lost : 0);
    // The business's timers run on from where the save left them; a span
    // from the file is bounded by what the business ever waits.
    const int now = gGameTime.GetTime();
    if (ArmsDealerBusiness* dealer = dynamic_cast<ArmsDealerBusiness*>(mBusiness))
        dealer->SetNextDelivery(now + ClampedSpan(saved.mDeliveryIn, ArmsDealerBusiness::kDeliveryInterval));
    if (FactoryBusiness* factory = dynamic_cast<FactoryBusiness*>(mBusiness))
        factory->SetLastProduction(now -
                                   ClampedSpan(saved.mSinceProduction, FactoryBusiness::kProductionInterval + 1));
    if (RestaurantBusiness* restaurant = dynamic_cast<RestaurantBusiness*>(mBusiness))
        restaurant->SetLiquorEnabled(saved.mLiquor);
    block.SkipToEnd();
}
