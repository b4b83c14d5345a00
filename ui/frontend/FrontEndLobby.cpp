#include "ui/frontend/FrontEndLobby.h"

#include "ui/frontend/GameSetupScreen.h"
#include "ui/frontend/MainMenu.h"
#include "ui/lobby/MapSelect.h"

namespace
{
FrontEndLobby sFrontEndLobby;
}

void FrontEndLobby::Install(bool install)
{
    gLobbyInterface = install ? &sFrontEndLobby : nullptr;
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

void FrontEndLobby::OnPlayerJoined()
{
    if (gMapSelect != nullptr)
        gMapSelect->SendMapData();
}
