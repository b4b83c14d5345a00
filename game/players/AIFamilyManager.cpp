#include "game/players/AIFamilyManager.h"

#include "engine/core/IniFile.h"
#include "game/core/MapIniFile.h"
#include "game/players/AIPlayer.h"

const char* const AIFamilyManager::kSettingKeys[kNumSettings] = {
    "MatePriority",   "LawyerInSafehousePriority", "SafehousePriority", "IdleInSafehousePriority", "IdlePriority",
    "MateMinSeconds", "TakeBizScale",              "RecruitScale",      "CapoXPPerSecond",
};

void AIFamilyManager::Init(AIPlayer& owner)
{
    mOwner = &owner;
    mCapoPassive = gMapIniFile != nullptr && gMapIniFile->GetIntValue("AIPlayers", "CapoPassive", 0) > 0;
    mOfficeCandidate = -1;
    mExperienceTimer = 0;
}

void AIFamilyManager::LoadSettings()
{
    for (int i = 0; i < kNumSettings; ++i)
        mSettings[i] = mOwner->ReadSetting("FamilyManager", kSettingKeys[i]);
}
