#pragma once

#include <string>

#include "game/core/HallOfFameResults.h"

namespace SessionProtocol
{
struct LobbyData;
}

// The front end's side of the session's lobby messages: the lobby data goes
// to the open game-setup screen, its ranking to the hall of fame, the map
// announcements to the map pane, and a newcomer on the host hears the chosen
// map again.
class FrontEndLobby
{
public:
    // Installs these as the handlers of the program's Game (gGame) and of
    // every server; false removes them.
    static void Install(bool install);

    static void OnLobbyData(const SessionProtocol::LobbyData& lobby);
    static bool OnMapData(const std::string& name);
    static void OnHallOfFame(const HallOfFameResults& results);
    static void OnPlayerJoined();
};
