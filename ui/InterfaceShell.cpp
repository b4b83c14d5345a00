#include "ui/InterfaceShell.h"


#include "ui/frontend/FontTable.h"
#include "ui/frontend/FrontEndLobby.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/PrePlayLoop.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/AmmoBar.h"
#include "ui/ingame/BuyWeaponsPanel.h"
#include "ui/ingame/CharacterInfoPanel.h"
#include "ui/ingame/CharacterPortrait.h"
#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/InGameLobby.h"
#include "ui/ingame/InformationDialog.h"
#include "ui/ingame/InGamePanels.h"
#include "ui/ingame/Minimap.h"
#include "ui/ingame/LeaderBar.h"
#include "ui/ingame/NPCDialog.h"
#include "ui/ingame/OnScreenMessageList.h"
#include "ui/ingame/ResourceBar.h"
#include "ui/ingame/TelephonePortrait.h"
#include "ui/ingame/TelephoneView.h"
#include "ui/ingame/VisualTimer.h"
#include "ui/ingame/WinLose.h"
#include "ui/ingame/WorldInputOverlay.h"

void InterfaceShell::Install(InterfaceShell* shell)
{
    gLauncherInterface = shell;
    FrontEndLobby::Install(shell != nullptr);
}

void InterfaceShell::BuildLayers()
{
    UILayers::Create();
}

void InterfaceShell::DestroyLayers()
{
    UILayers::Destroy();
}

void InterfaceShell::LoadFontTable(const char* fileName)
{
    delete gFontTable;
    gFontTable = FontTable::Load(fileName);
}

void InterfaceShell::FreeFontTable()
{
    delete gFontTable;
    gFontTable = nullptr;
}

bool InterfaceShell::BuildPanel(EPanel panel, int x, int y)
{
    switch (panel)
    {
    case MAIN_MENU:
        return MainMenu::Build();
    case NPC_DIALOG:
        return gNPCDialog.Init();
    case WIN_LOSE:
        return WinLose::Init(x, y);
    case LEADER_BAR:
        return LeaderBar::Init(x, y);
    case CHARACTER_INFO_PANEL:
        return CharacterInfoPanel::Init(x, y);
    case FUNCTION_BAR:
        return FunctionBar::Init(x, y);
    case AMMO_BAR:
        return AmmoBar::Init(x, y);
    case HELP_BAR:
        return HelpBar::Init(x, y);
    case VISUAL_TIMER:
        return VisualTimer::Init(x, y);
    case ON_SCREEN_MESSAGE_LIST:
        // The launcher's two numbers are the base line and the line count,
        // not a place: the list always starts at the left edge.
        return OnScreenMessageList::Init(0, x, y, 1);
    case WORLD_INPUT_OVERLAY:
        WorldInputOverlay::Init();
        InGamePanels::Install();
        return gWorldInputOverlay != nullptr;
    case CHARACTER_PORTRAIT:
        LoadDrivingCaption();
        return HasDrivingCaption();
    case IN_GAME_LOBBY:
        gInGameLobby.Init();
        return true;
    case TELEPHONE_VIEW:
        gTelephoneView.Init();
        return gTelephoneView.IsBuilt();
    case TELEPHONE_PORTRAIT:
        gTelephonePortrait.Init();
        return gTelephonePortrait.IsBuilt();
    case INFORMATION_DIALOG:
        gInformationDialog.Init(false);
        return gInformationDialog.IsBuilt();
    default:
        // The unchecked panels are not built: false.
        return false;
    }
}

void InterfaceShell::DestroyPanel(EPanel panel)
{
    switch (panel)
    {
    case MAIN_MENU:
        MainMenu::Destroy();
        break;
    case NPC_DIALOG:
        gNPCDialog.Destroy();
        break;
    case WIN_LOSE:
        WinLose::Destroy();
        break;
    case LEADER_BAR:
        LeaderBar::Destroy();
        break;
    case CHARACTER_INFO_PANEL:
        CharacterInfoPanel::Destroy();
        break;
    case FUNCTION_BAR:
        FunctionBar::Destroy();
        break;
    case AMMO_BAR:
        AmmoBar::Destroy();
        break;
    case HELP_BAR:
        HelpBar::Destroy();
        break;
    case VISUAL_TIMER:
        VisualTimer::Destroy();
        break;
    case ON_SCREEN_MESSAGE_LIST:
        OnScreenMessageList::Destroy();
        break;
    case RESOURCE_BAR:
        ResourceBar::Destroy();
        break;
    case BUY_WEAPONS_PANEL:
        BuyWeaponsPanel::Destroy();
        break;
    case MINIMAP:
        gMiniMap.Destroy();
        break;
    case WORLD_INPUT_OVERLAY:
        InGamePanels::Uninstall();
        WorldInputOverlay::Destroy();
        break;
    case CHARACTER_PORTRAIT:
        FreeDrivingCaption();
        break;
    case IN_GAME_LOBBY:
        gInGameLobby.Destroy();
        break;
    case TELEPHONE_VIEW:
        gTelephoneView.Destroy();
        break;
    case TELEPHONE_PORTRAIT:
        gTelephonePortrait.Destroy();
        break;
    case INFORMATION_DIALOG:
        gInformationDialog.Destroy();
        break;
    default:
        break;
    }
}

void InterfaceShell::ShowMainMenu(bool show)
{
    MainMenu::Show(show);
}

bool InterfaceShell::PrePlayLoop()
{
    return gPrePlayLoop.Run();
}
