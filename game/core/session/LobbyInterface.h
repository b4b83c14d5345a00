#pragma once

#include <string>

#include "game/core/HallOfFameResults.h"

namespace SessionProtocol
{
struct LobbyData;
}

// The lobby screens live above the game (the game-setup screen, the map
// selection), so the session reaches them through this interface, which the
// interface installs as it does the launcher's. While none is installed the
// lobby messages change only the session's own records, and a map
// announcement is answered with "no such map".
class LobbyInterface
{
public:
    virtual ~LobbyInterface() = default;

    // Every machine, the host included: the host's lobby data, decoded. The
    // setup screen rebuilds its eight rows; on the host it also settles
    // whether the game may start.
    virtual void OnLobbyData(const SessionProtocol::LobbyData& lobby) = 0;
    // Every machine: the host announced a map (message 15). True when this
    // machine has that map and made it the current map.
    virtual bool OnMapData(const std::string& name) = 0;
    // Every machine: a lobby data message carried a ranking, decoded; the
    // hall of fame beside the set-up screens shows it.
    virtual void OnHallOfFame(const HallOfFameResults& results) = 0;
    // The host: another player joined; the chosen map is announced again so
    // that the newcomer sees it.
    virtual void OnPlayerJoined() = 0;
};

// Null until the interface installs itself.
extern LobbyInterface* gLobbyInterface;
