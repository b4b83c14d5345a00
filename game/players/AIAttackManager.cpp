#include "game/players/AIAttackManager.h"

#include <cstring>

#include "game/players/AIPlayer.h"

const char* const AIAttackManager::kSettingKeys[kNumSettings] = {
    "BuildingScale",
    "SafeHouseExtraPrio",
    "MinBuildingPrio",
    "MaxBuildingPrio",
    "DistToSafeHouseBonus",
    "BuildingBoostPerSoldier",
    "FamilySoldierPriority",
    "FamilySoldierRequiredLowerMinSuperiority",
    "FamilySoldierRequiredUpperMinSuperiority",
    "FamilySoldierRequiredMaxSuperiority",
    "BuildingRequiredLowerMinSuperiority",
    "BuildingRequiredUpperMinSuperiority",
    "BuildingRequiredMaxSuperiority",
    "PersonScale",
    "PersonRequiredLowerMinSuperiority",
    "PersonRequiredUpperMinSuperiority",
    "PersonRequiredMaxSuperiority",
    "MinPersonPriority",
    "MaxPersonPriority",
    "PersonDistToSafehouseCoeff",
    "MaxPersonDist",
    "VehicleScale",
    "VehicleRequiredLowerMinSuperiority",
    "VehicleRequiredUpperMinSuperiority",
    "VehicleRequiredMaxSuperiority",
    "MinVehiclePriority",
    "MaxVehiclePriority",
    "VehicleDistToSafehouseCoeff",
    "MaxVehicleDist",
    "RevealMoleChance",
};

namespace
{
bool IsDistance(const char* key)
{
    for (const char* distance :
         {"DistToSafeHouseBonus", "PersonDistToSafehouseCoeff", "MaxPersonDist", "VehicleDistToSafehouseCoeff",
          "MaxVehicleDist"})
    {
        if (std::strcmp(key, distance) == 0)
            return true;
    }
    return false;
}
} // namespace

void AIAttackManager::Init(AIPlayer& owner)
{
    mOwner = &owner;
    // Staggered by slot, so that the computer players do not search on the
    // same steps.
    const int s = owner.GetFamilyIndex();
    mFamilySoldierTimer = 3 * s + 123;
    mBuildingTimer = 2 * (398 - s);
    mPersonTimer = 3 * s + 666;
    mVehicleTimer = 7 * s + 1337;
    mMoleTimer = 11 * s + 313;
}

void AIAttackManager::LoadSettings()
{
    for (int i = 0; i < kNumSettings; ++i)
    {
        float value = mOwner->ReadSetting("AttackManager", kSettingKeys[i]);
        if (IsDistance(kSettingKeys[i]))
            value *= mOwner->GetDistanceModifier();
        // A limit below 5 stands for the default reach of 1000.
        if ((std::strcmp(kSettingKeys[i], "MaxPersonDist") == 0 || std::strcmp(kSettingKeys[i], "MaxVehicleDist") == 0) &&
            value < 5.0f)
            value = 1000.0f;
        mSettings[i] = value;
    }
}

float AIAttackManager::GetSetting(const std::string& key) const
{
    for (int i = 0; i < kNumSettings; ++i)
    {
        if (key == kSettingKeys[i])
            return mSettings[i];
    }
    return 0.0f;
}
