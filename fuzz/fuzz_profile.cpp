// Player profiles from outside: a profile file, signed as the game signs it,
// selected through the user settings and read by every campaign reading, then
// a level's results written into it.
#include <cstddef>
#include <cstdint>

#include "engine/core/IniFile.h"
#include "fuzz/FuzzSupport.h"
#include "game/core/Profile.h"
#include "game/core/SinglePlayerProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Profiles and the campaign's level list are found relative to the working folder.
    static const bool ready = [] {
        FuzzSupport::EnterScratchFolder("fuzz_profile");
        FuzzSupport::WriteFile("data/maps/singleplayer.ini",
                               "[L0]\nLevelID = 0\n[L1]\nLevelID = 1\n[L2]\nLevelID = 2\n[L3]\nLevelID = 3\n");
        return true;
    }();
    (void)ready;
    if (size > (1u << 18))
        return 0;
    const int ident = 7;
    const std::string file = PROFILE::GetProfileFileName(ident);
    if (!FuzzSupport::WriteFile("config/user.ini", "[Player]\nIdent=7\n") ||
        !FuzzSupport::WriteFile(file, data, size))
        return 0;
    VX::IniFile::Sign(file);

    PROFILE profile;
    profile.Init();
    SinglePlayerProfile* campaign = profile.GetSinglePlayerProfile();
    if (profile.GetIdent() != ident || campaign == nullptr)
        return 0;
    campaign->ReadLastLevelID();
    for (long level = -1; level <= 5; ++level)
    {
        campaign->GetHeroXPSum(level);
        campaign->GetDeadUnitsSum(level);
        campaign->IsLevelUnlocked(level);
        campaign->IsLevelCompleted(level);
        for (int slot = -1; slot <= SinglePlayerProfile::CHILD_COUNT; ++slot)
        {
            campaign->GetChildSlot(level, slot);
            campaign->GetChild(level, slot);
        }
        campaign->GetSpouse(level);
        campaign->PlanFamilySetup(level);
    }
    campaign->GetUnlockedSuperUnits();
    SinglePlayerProfile::IsLevelCompletedInFile(file, 2);
    SinglePlayerProfile::GetHeroXPSumInFile(file, 4);
    campaign->EndOfLevel(size % 4, false, SinglePlayerProfile::LevelResults());
    profile.Close();
    return 0;
}
