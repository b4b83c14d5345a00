#include "game/families/Family.h"

#include <algorithm>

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
    mRememberedCharacterIds.clear();
    mVehicleIds.clear();
    mCapo = nullptr;
    mSpouse = nullptr;
    mSoldiers.clear();
    mWorkers.clear();
    mSafehouseLost = false;
    mSafehouseLostTime = 0;
}

void Family::AddSoldier(Character* soldier)
{
    if (soldier != nullptr)
        mSoldiers.push_back(soldier);
}

void Family::AddWorker(Character* worker)
{
    if (worker != nullptr)
        mWorkers.push_back(worker);
}

void Family::RemoveCharacter(const Character* character)
{
    if (character == nullptr)
        return;
    if (mCapo == character)
        mCapo = nullptr;
    if (mSpouse == character)
        mSpouse = nullptr;
    mSoldiers.erase(std::remove(mSoldiers.begin(), mSoldiers.end(), character), mSoldiers.end());
    mWorkers.erase(std::remove(mWorkers.begin(), mWorkers.end(), character), mWorkers.end());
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
        // The pool is an index into the ammunition grades: a peer must not be
        // able to store anything else.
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
    // No other family order is handled: it is declined.
    return false;
}

void Family::UpdateFamilies()
{
    // The families have no per-step rules (standing, boss modes, bounty): a
    // step leaves the records as they are.
}

void Family::UpdateKillLeader()
{
    // No kills are counted, so there is no leader to record.
}

void Family::AddVisibleCharacter(const Character* character)
{
    if (character == nullptr)
        return;
    mRememberedCharacterIds.erase(character->GetID());
    mVisibleCharacterIds.emplace(character->GetID(), gGameTime.GetTime());
}

void Family::RemoveVisibleCharacter(const Character* character)
{
    if (character == nullptr)
        return;
    mVisibleCharacterIds.erase(character->GetID());
    mRememberedCharacterIds.insert(character->GetID());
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
