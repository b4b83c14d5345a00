// The running game's result for the local player's highscore file, and the
// end-of-game update that adds it: the result reads the local player's
// family, the map and the game's statistics.
#include "game/core/ProfileExchange.h"

#include <ctime>

#include "engine/core/IniFile.h"
#include "game/characters/Character.h"
#include "game/core/GameStatistics.h"
#include "game/core/MapIniFile.h"
#include "game/core/Profile.h"
#include "game/core/session/Server.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "game/players/LocalPlayer.h"

ProfileExchange::GameResult ProfileExchange::CollectGameResult()
{
    GameResult result;
    result.section = gMapIniFile != nullptr ? gMapIniFile->GetFileName() : std::string();
    result.slot = gHumanPlayer != nullptr && gHumanPlayer->IsBound() ? gHumanPlayer->GetFamilyIndex()
                                          : g_pWorld != nullptr ? g_pWorld->GetLocalPlayerNumber() : 0;
    const bool family = result.slot >= 0 && result.slot < Family::kNumFamilies;
    result.killCount = family ? gFamilies[result.slot].GetKillCount() : 0;
    for (int f = 0; f < Family::kNumFamilies; ++f)
    {
        const Character* boss = gFamilies[f].GetCapo();
        if (boss == nullptr)
            continue;
        ++result.present;
        const bool defeated = boss->GetHitPoints() < 1 || gFamilies[f].IsSafehouseLossExpired();
        if (defeated && f != result.slot)
            ++result.beaten;
    }
    if (family)
    {
        result.state = gFamilies[result.slot].GetResult();
        result.stateTime = gFamilies[result.slot].GetResultTime();
    }
    // The campaign is the one single-player game; a skirmish is hosted as a
    // game among families.
    result.campaign = gServer != nullptr && gServer->IsSinglePlayerGame();
    for (int c = 0; c < kNumCategories; ++c)
        result.stats[c] = gGameStatistics.GetStat(result.slot, c);
    for (int s = 0; s < kNumSlots; ++s)
        result.bossDeathTime[s] = gGameStatistics.GetBossDeathTime(s);
    result.now = static_cast<int>(std::time(nullptr));
    return result;
}

void ProfileExchange::UpdateLocalProfile()
{
    if (gProfile == nullptr)
        return;
    const std::string path = gProfile->GetCurrentHiscoreFileName();
    if (path.empty())
        return;
    VX::IniFile* file = VX::IniFile::Open(path, true);
    if (file == nullptr)
        return;
    AddGameResult(*file, CollectGameResult());
    VX::IniFile::Close(file);
    SendProfileFile(path, SEND_TO_HOST, 0);
}
