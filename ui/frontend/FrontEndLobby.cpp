/*
 * Hands the session's messages to whichever screen is open at that moment. The functions keep no
 * state: each looks up its target when called and drops the message when there is none, so screens
 * can come and go while the handlers stay installed.
 */
#include "ui/frontend/FrontEndLobby.h"

#include "game/core/session/Server.h"
#include "game/play/Game.h"
#include "ui/frontend/GameSetupScreen.h"
#include "ui/frontend/HallOfFameMenu.h"
#include "ui/frontend/MainMenu.h"
#include "ui/lobby/MapSelect.h"

// Three of the four handlers sit on gGame, so it must exist by then; otherwise only the join
// handler is set or removed.
void FrontEndLobby::Install(bool install)
{
    if (gGame != nullptr)
    {
        gGame->SetLobbyDataHandler(install ? &FrontEndLobby::OnLobbyData : nullptr);
        gGame->SetMapDataHandler(install ? &FrontEndLobby::OnMapData : nullptr);
        gGame->SetHallOfFameHandler(install ? &FrontEndLobby::OnHallOfFame : nullptr);
    }
    Server::SetPlayerJoinedHandler(install ? &FrontEndLobby::OnPlayerJoined : nullptr);
}

void FrontEndLobby::OnLobbyData(const SessionProtocol::LobbyData& lobby)
{
    GameSetupScreen* screen = gMainMenu != nullptr ? gMainMenu->GetGameSetupScreen() : nullptr;
    if (screen != nullptr)
        screen->ApplyLobbyData(lobby);
}

bool FrontEndLobby::OnMapData(const std::string& name)
{
    // Without a map pane there is no list to find the map in.
    return gMapSelect != nullptr && gMapSelect->OnMapData(name);
}

void FrontEndLobby::OnHallOfFame(const HallOfFameResults& results)
{
    // A menu opened later starts empty: it belongs to the next lobby.
    if (gHallOfFameMenu != nullptr)
        gHallOfFameMenu->SetResults(results);
}

void FrontEndLobby::OnPlayerJoined()
{
    if (gMapSelect != nullptr)
        gMapSelect->SendMapData();
}
