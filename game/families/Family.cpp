#include "game/families/Family.h"

#include "game/core/Command.h"
#include "game/core/GameTime.h"
#include "game/core/orders/FamilyOrders.h"
#include "game/core/orders/OrderReader.h"
#include "game/families/Building.h"
#include "game/characters/Character.h"
#include "game/objects/Vehicle.h"

Family gFamilies[Family::kNumFamilies];

namespace
{
const int kSafehouseLossLimit = 300000;
const int kAmmunitionGrades = 3;
}

Family::Family()
{
    mIndex = 0;
    Reset();
}

void Family::Reset()
{
    mStartPosition = -1;
    mColour = 0;
    for (bool& allied : mAlliances)
        allied = false;
    if (mIndex >= 0 && mIndex < kNumFamilies)
        mAlliances[mIndex] = true;
    mResult = 0;
    mResultTime = 0;
    mResultText.clear();
    mBossMode = 0;
    mCurrentAmmoPool = 0;
    mAutoAttack = false;
    mAmmoPools.Clear();
    mOwnedBuildings.clear();
    mVisibleCharacterIds.clear();
    mVehicleIds.clear();
    mCapo = nullptr;
    mSafehouseLost = false;
    mSafehouseLostTime = 0;
}

void Family::MakeAlliance(int a, int b)
{
    if (a < 0 || a >= kNumFamilies || b < 0 || b >= kNumFamilies)
        return;
    gFamilies[a].mAlliances[b] = true;
    gFamilies[b].mAlliances[a] = true;
}

bool Family::IsAllied(int familyIndex) const
{
    if (familyIndex < 0 || familyIndex >= kNumFamilies)
        return false;
    return mAlliances[familyIndex];
}

void Family::EndGame(bool won, const std::string& text)
{
    if (mResult != 0)
        return;
    mResult = won ? 2 : 1;
    mResultTime = gGameTime.GetTime();
    mResultText = text;
}

Building* Family::GetSafehouse() const
{
    for (Building* building : mOwnedBuildings)
    {
        if (building != nullptr && building->GetBusinessKind() == EBusinessKind::SAFEHOUSE)
            return building;
    }
    return nullptr;
}

bool Family::IsSafehouseLossExpired() const
{
    if (!mSafehouseLost)
        return false;
    return gGameTime.GetTime() - mSafehouseLostTime > kSafehouseLossLimit;
}

bool Family::ExecuteOrder(Command& command)
{
    OrderReader order(FamilyOrders::Table(), command.mPayload);
    if (!order.HasOpcode())
        return false;
    if (order.GetOpcode() == FamilyOrders::SET_AMMO_POOL)
    {
        int32_t pool = 0;
        // The pool indexes the ammunition grades later: a peer must not be able
        // to store anything else.
        if (!order.Int(pool) || pool < 0 || pool >= kAmmunitionGrades)
            return false;
        mCurrentAmmoPool = pool;
        return true;
    }
    if (order.GetOpcode() == FamilyOrders::SET_AUTO_ATTACK)
    {
        int32_t on = 0;
        if (!order.Int(on))
            return false;
        mAutoAttack = on != 0;
        return true;
    }
    // The remaining family orders belong to the family rules, which are not
    // part of the game yet.
    return false;
}

void Family::UpdateFamilies()
{
    // The families' per-step rules (standing, boss modes, bounty) come with the
    // family rules; until then a step leaves the records as they are.
}

void Family::UpdateKillLeader()
{
    // No kills are counted yet, so there is no leader to record.
}

void Family::AddVisibleCharacter(const Character* character)
{
    if (character == nullptr)
        return;
    mVisibleCharacterIds.emplace(character->GetID(), gGameTime.GetTime());
}

void Family::RemoveVisibleCharacter(const Character* character)
{
    if (character == nullptr)
        return;
    mVisibleCharacterIds.erase(character->GetID());
}

void Family::AddVehicle(const Vehicle* vehicle)
{
    if (vehicle == nullptr)
        return;
    mVehicleIds.insert(vehicle->GetID());
}

void Family::RemoveVehicle(const Vehicle* vehicle)
{
    if (vehicle == nullptr)
        return;
    mVehicleIds.erase(vehicle->GetID());
}
