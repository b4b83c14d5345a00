/*
 * Carries a lobby over into a running game by working on the Server's slots. Run kicks first and
 * polls the network so that freed slots are open before computer players fill them; only then does
 * it send the lobby data and start. The map's ini file steers the player count and the filling,
 * with defaults when none is loaded.
 */
#include "game/core/session/HostStart.h"

#include <algorithm>

#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/core/session/Server.h"

namespace
{
const int kTextCategoryFrontEnd = 7;
const char* const kComputerLevelKeys[5] = {"NO CPU", "Weak Computer", "Local Computer", "Normal Computer",
                                           "Hard Computer"};

void Poll()
{
    if (VX::gNetwork != nullptr)
        VX::gNetwork->Poll();
}
} // namespace

int HostStart::GetNumPlayers()
{
    const int n = gMapIniFile != nullptr ? gMapIniFile->GetIntValue("Logic", "NumPlayers", 2) : 2;
    // A map asking for 12 players gives 8, one asking for 0 gives 2.
    return std::min(std::max(n, 2), static_cast<int>(Server::kNumSlots));
}

bool HostStart::AutoAddsComputerSlots()
{
    return gMapIniFile == nullptr || gMapIniFile->GetIntValue("Lobby", "AutoAddComputerSlots", 1) != 0;
}

const char* HostStart::GetComputerLevelKey(int level)
{
    return level >= 0 && level < 5 ? kComputerLevelKeys[level] : kComputerLevelKeys[0];
}

void HostStart::Run(Server& server, void (*reportGameStarted)())
{
    LocaleTable& texts = LocaleTable::Get();
    const int n = GetNumPlayers();

    // Players beyond the map's families, and players without the map, cannot
    // play it. A player that has not answered the map check yet stays.
    const std::string noRoom = texts.GetText("Not enough room for you on the selected map!", kTextCategoryFrontEnd);
    for (int k = n; k < Server::kNumSlots; ++k)
    {
        if (!server.IsAvailable(k))
            server.KickSlot(k, noRoom);
    }
    const std::string noMap = texts.GetText("You do not have the selected map!", kTextCategoryFrontEnd);
    for (int k = 0; k < Server::kNumSlots; ++k)
    {
        const Server::PlayerInfo* slot = server.GetPlayerInfo(k);
        if (slot->mHasMap == 0 && !server.IsAvailable(k))
            server.KickSlot(k, noMap);
    }
    // The kicks go out, and the slots they free come back open.
    Poll();

    if (AutoAddsComputerSlots())
    {
        // Slot 0 is the host's own and is never filled.
        for (int k = 1; k < n; ++k)
        {
            const int level = server.GetComputer(k);
            // Level 0 leaves the slot open, and a level set on a slot that is not open has no
            // effect.
            if (server.IsAvailable(k) && level > 0 && level < 5)
                server.ComputerSlot(k, texts.GetText(kComputerLevelKeys[level], kTextCategoryFrontEnd));
        }
    }

    // This must follow the filling: it moves empty open slots behind the others and renumbers
    // teams, and the lobby data sent next has to show that result.
    server.CleanUpPlayerList();
    server.SendLobbyData(false);
    if (reportGameStarted != nullptr)
        reportGameStarted();
    Poll();
    server.Go();
}

void HostStart::ReopenSlots(Server& server)
{
    for (int k = 1; k < Server::kNumSlots; ++k)
    {
        // Closed slots open here too. OpenSlot keeps the computer level, so a slot at level 3 does
        // not count as empty in the clean-up below.
        if (!server.IsPlayerSlot(k))
            server.OpenSlot(k);
    }
    server.CleanUpPlayerList();
}
