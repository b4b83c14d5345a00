#pragma once

#include "game/core/session/LobbyInterface.h"

// The front end's side of the session's lobby messages: the lobby data goes
// to the open game-setup screen, its ranking to the hall of fame, the map
// announcements to the map pane.
class FrontEndLobby : public LobbyInterface
{
public:
    // Installs the one instance as the session's lobby interface; false removes it.
    static void Install(bool install);

    void OnLobbyData(const SessionProtocol::LobbyData& lobby) override;
    bool OnMapData(const std::string& name) override;
    void OnHallOfFame(const HallOfFameResults& results) override;
    void OnPlayerJoined() override;
};
