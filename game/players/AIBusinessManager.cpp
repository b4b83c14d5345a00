/*
 * Keeps a computer family's buildings defended and lists the ones it would like to gain. Update
 * asks the defence manager to cover each owned building on every call, and runs Evaluate once the
 * interval has passed. Evaluate rebuilds mWanted from scratch: a safehouse if the family has none,
 * otherwise up to one business and one arms dealer, valued by distance from home and by current
 * need. LoadSettings must run before that, as it supplies the scales and the base needs.
 */
#include "game/players/AIBusinessManager.h"

#include "game/characters/Character.h"
#include "game/sim/GameTime.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/PathFinder.h"
#include "game/players/AIPlayer.h"

// Only the distance coefficient is scaled by the owner's distance modifier. The two needs start at
// their base values, to which Evaluate returns them after each run.
void AIBusinessManager::LoadSettings()
{
    const char* section = "BusinessManager";
    mSafehouseScale = mOwner->ReadSetting(section, "SafehouseScale");
    mBizScale = mOwner->ReadSetting(section, "BizScale");
    mAmmoScale = mOwner->ReadSetting(section, "AmmoScale");
    mBaseArmsNeed = mOwner->ReadSetting(section, "BaseArmsNeed");
    mBaseBizNeed = mOwner->ReadSetting(section, "BaseBizNeed");
    mDistToSafehouseCoeff = mOwner->ReadSetting(section, "DistToSafehouseCoeff") * mOwner->GetDistanceModifier();
    mArmsNeed = mBaseArmsNeed;
    mBusinessNeed = mBaseBizNeed;
}

void AIBusinessManager::Update()
{
    Family* family = mOwner->GetFamily();
    if (family == nullptr)
        return;
    const Building* safehouse = family->GetSafehouse();
    const float units = static_cast<float>(mOwner->GetUnitManager().GetUnitCount());
    for (int i = family->GetNumOwnedBuildings() - 1; i >= 0; --i)
    {
        const Building* building = family->GetOwnedBuilding(i);
        if (building == nullptr)
            continue;
        // The safehouse gets more weight as the family grows: with 20 units it is 0.1 + 0.4 = 0.5,
        // against 0.1 for other buildings.
        mOwner->GetDefenceManager().DefendBusiness(building->GetId(),
                                                   building == safehouse ? 0.1f + 0.02f * units : 0.1f);
    }
    const int now = gGameTime.GetTime();
    if (now > mTimer + kInterval)
    {
        mTimer = now;
        Evaluate();
    }
}

void AIBusinessManager::Evaluate()
{
    mWanted.clear();
    Family* family = mOwner->GetFamily();
    if (family != nullptr)
    {
        const int units = mOwner->GetUnitManager().GetUnitCount();
        const float perBuilding = family->GetMoney() > 40000 ? 1.4f : 2.5f;
        // Each owned building must be matched by 2.5 units, or by 1.4 when the family has more
        // than 40000. With 10 units, expansion stops above 4 buildings, or above 7 for the rich
        // family (7 * 1.4 = 9.8). The result matters only for buildings the family already
        // extorts.
        const bool expand = !(static_cast<float>(family->GetNumOwnedBuildings()) * perBuilding > static_cast<float>(units));
        const Building* safehouse = family->GetSafehouse();
        if (safehouse == nullptr)
        {
            // Taking a safehouse is a free take-over: a family without one
            // gets no grants and may have little money. Without a capo
            // there is nowhere to look from.
            const Character* capo = family->GetCapo();
            const Business* nearest = capo != nullptr ? FindNearestSafehouse(capo->GetPos(), false) : nullptr;
            if (nearest != nullptr && nearest->GetBuilding() != nullptr)
                mWanted.push_back({nearest->GetBuilding()->GetId(), mSafehouseScale, false});
        }
        else
        {
            VX::Vec2f first;
            VX::Vec2f home;
            safehouse->GetDoorSegment(first, home);
            WantedBusiness business;
            WantedBusiness arms;
            float best = 1000000.0f;
            float bestArms = 1000000.0f;
            const AIMoneyManager& money = mOwner->GetMoneyManager();
            const AIIntelligenceManager& intelligence = mOwner->GetIntelligenceManager();
            for (size_t i = 0; i < gBuildings.size(); ++i)
            {
                const Building* building = gBuildings[i];
                if (building == nullptr || building->GetOwner() != nullptr)
                    continue;
                VX::Vec2f a;
                VX::Vec2f door;
                building->GetDoorSegment(a, door);
                const EBusinessKind kind = building->GetBusinessKind();
                // Measured between the doors of the two buildings. A restaurant at 100 counts as
                // 70, and the shortened distance also enters the value computed from best below.
                float d = PathFinder::EstimateDistance(door, home);
                if (kind == EBusinessKind::RESTAURANT)
                    d *= 0.7f;
                const bool extorted = building->GetExtortioner() == family;
                if (extorted)
                {
                    const Business* shop = building->GetBusiness();
                    // An extorted building is dropped as a candidate unless the family may expand
                    // and can pay the price with 1000 to spare.
                    if (!expand || shop == nullptr || !money.CanAfford(shop->GetCost() + 1000, mBusinessNeed * 0.3f))
                        continue;
                }
                const int index = static_cast<int>(i);
                if ((kind == EBusinessKind::RESTAURANT || kind == EBusinessKind::FACTORY ||
                     kind == EBusinessKind::ARMSDEALER) &&
                    d < best)
                {
                    best = d;
                    business = {index, 0.0f, extorted};
                }
                // An arms dealer is wanted for its arms only once it has been
                // seen, unless the family already takes its money.
                if (kind == EBusinessKind::ARMSDEALER && d < bestArms &&
                    (extorted || intelligence.GetBuildingInfo(index).mTime > 0))
                {
                    bestArms = d;
                    arms = {index, 0.0f, extorted};
                }
            }
            const float c = mDistToSafehouseCoeff;
            if (business.mBuilding >= 0)
            {
                // With c at 99 and a best distance of 101, the ratio is 100/200 = 0.5, then
                // multiplied by scale and need. A larger c makes distance matter less.
                business.mValue = (c + 1.0f) * mBizScale * mBusinessNeed / (best + c);
                mWanted.push_back(business);
            }
            if (arms.mBuilding >= 0)
            {
                // Over the business candidate's distance, as the two compete
                // for the same members.
                arms.mValue = (c + 1.0f) * mAmmoScale * mArmsNeed / (best + c);
                mWanted.push_back(arms);
            }
        }
    }
    // A changed need counts for one evaluation only. The reset also happens when there is no
    // family or nothing was wanted.
    mArmsNeed = mBaseArmsNeed;
    mBusinessNeed = mBaseBizNeed;
}
