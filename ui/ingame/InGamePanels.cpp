#include "ui/ingame/InGamePanels.h"

#include "engine/ui/Container.h"
#include "game/core/MapIniFile.h"
#include "game/core/Profile.h"
#include "game/core/SoundCuePlayer.h"
#include "game/core/session/Server.h"
#include "game/map/sight/ExplorationSeams.h"
#include "game/objects/BuildingMarker.h"
#include "engine/core/IniFile.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/AmmoBar.h"
#include "ui/ingame/BuyWeaponsPanel.h"
#include "ui/ingame/ChatBar.h"
#include "ui/ingame/CharacterInfoPanel.h"
#include "ui/ingame/CharacterStatsWindow.h"
#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/HudScriptInterface.h"
#include "ui/ingame/LeaderBar.h"
#include "ui/ingame/Minimap.h"
#include "ui/ingame/NPCDialog.h"
#include "ui/ingame/OnScreenMessageList.h"
#include "ui/ingame/ResourceBar.h"
#include "ui/ingame/StatsScreen.h"
#include "ui/ingame/UnlockNotice.h"
#include "ui/ingame/VisualTimer.h"
#include "ui/ingame/WinLose.h"
#include "ui/ingame/WorldInputOverlay.h"

namespace
{
InGamePanels sPanels;

void AddMinimapAlert(const VX::Vec2f& point)
{
    gMiniMap.AddAlert(point);
}

bool ShowAllPlayersOnMinimap()
{
    const bool mapSays = gMapIniFile != nullptr && gMapIniFile->GetIntValue("Misc", "ShowPlayersOnMinimap", 0) != 0;
    VX::IniFile* profile = gProfile != nullptr ? gProfile->GetIniFile() : nullptr;
    const int difficulty = profile != nullptr ? profile->GetIntValue("Profile", "SinglePlayerDifficulty", 2) : 2;
    return Minimap::ShowsAllPlayers(mapSays, gServer != nullptr && gServer->IsSinglePlayerGame(), difficulty);
}

// No sample of the world starts while a full-screen picture is up.
bool IsSoundOverlayOpen()
{
    return gUnlockNotice.IsOpen();
}
} // namespace

void InGamePanels::Install()
{
    gWorldPanels = &sPanels;
    gWorldRenderPanels = &sPanels;
    gFamilyPanels = &sPanels;
    gUnitPanels = &sPanels;
    BuildingMarker::SetMinimapAlert(&AddMinimapAlert);
    SoundCuePlayer::SetOverlayQuery(&IsSoundOverlayOpen);
    HudScriptInterface::Install();
}

void InGamePanels::Uninstall()
{
    if (gWorldPanels == &sPanels)
        gWorldPanels = nullptr;
    if (gWorldRenderPanels == &sPanels)
        gWorldRenderPanels = nullptr;
    if (gFamilyPanels == &sPanels)
        gFamilyPanels = nullptr;
    if (gUnitPanels == &sPanels)
        gUnitPanels = nullptr;
    BuildingMarker::SetMinimapAlert(nullptr);
    SoundCuePlayer::SetOverlayQuery(nullptr);
    HudScriptInterface::Uninstall();
}

void InGamePanels::UpdateLeaderBar()
{
    LeaderBar::Update();
}

void InGamePanels::UpdateCharacterInfoPanel()
{
    CharacterInfoPanel::Update();
}

void InGamePanels::UpdateFunctionBar()
{
    FunctionBar::Update();
}

void InGamePanels::HideFunctionBar()
{
    FunctionBar::Hide();
}

void InGamePanels::OnFunctionKey(int key)
{
    FunctionBar::OnFunctionKey(key);
}

void InGamePanels::UpdateWorldInputOverlay()
{
    if (gWorldInputOverlay != nullptr)
        gWorldInputOverlay->Update();
}

long long InGamePanels::GetDragArea()
{
    return gWorldInputOverlay != nullptr ? gWorldInputOverlay->GetDragArea() : 0;
}

int InGamePanels::GetWinLoseState()
{
    return WinLose::GetState();
}

void InGamePanels::UpdateWinLose()
{
    WinLose::Update();
}

void InGamePanels::UpdateResourceBar()
{
    ResourceBar::Update();
}

void InGamePanels::UpdateAmmoBar()
{
    AmmoBar::Update();
}

void InGamePanels::UpdateOnScreenMessages()
{
    OnScreenMessageList::Update();
}

void InGamePanels::UpdateVisualTimer()
{
    VisualTimer::Update();
}

void InGamePanels::RunFunctionCommand(int command)
{
    switch (command)
    {
    case FUNCTION_MEDKIT:
        FunctionBar::UseMedKit();
        break;
    case FUNCTION_RELOAD:
        FunctionBar::Reload();
        break;
    case FUNCTION_SIT_STAND:
        FunctionBar::ToggleSitStand();
        break;
    case FUNCTION_SECONDARY_ATTACK:
        FunctionBar::ToggleSecondaryAttack();
        break;
    default:
        break;
    }
}

void InGamePanels::ShowWinLose(bool won, const std::string& text)
{
    // The local family's game is over: its stats window goes with it.
    gCharacterStatsWindow.Hide();
    WinLose::Show(won, text);
}

void InGamePanels::CloseGameDialogs()
{
    ShowTelephoneView(false);
    BuyWeaponsPanel::Hide();
    gNPCDialog.Show(false);
    gStatsScreen.Hide();
}

void InGamePanels::StartGamePanels()
{
    // Without the HUD (a headless game) there is nothing to show it in.
    if (gHudLayer != nullptr)
    {
        gMiniMap.Init(-249, 0, 256, 256, 7);
        gMiniMap.Show(true);
        gMiniMap.SetShowAllPlayers(ShowAllPlayersOnMinimap());
    }
    else
        gMiniMap.Destroy();
    ResourceBar::Init();
    WinLose::Hide();
    gCharacterStatsWindow.Init();
    // The recipients are this game's players; a new game sends to everybody.
    gInGameChatBar.Init(ChatBar::MODE_IN_GAME);
    // The world has made its first step: the capos that name the rows exist.
    gStatsScreen.Init();
}

void InGamePanels::StopGamePanels()
{
    OnScreenMessageList::Clear();
    VisualTimer::Stop();
    gCharacterStatsWindow.Hide();
    gCharacterStatsWindow.Destroy();
    gInGameChatBar.Destroy();
    BuyWeaponsPanel::Hide();
    gNPCDialog.Show(false);
    gStatsScreen.Hide();
    gStatsScreen.Destroy();
}

bool InGamePanels::IsHudPanelVisible(int panel)
{
    switch (panel)
    {
    case HUD_MINIMAP:
        return gMiniMap.IsVisible();
    case HUD_HELP_BAR:
        return HelpBar::IsVisible();
    case HUD_FUNCTION_BAR:
        return FunctionBar::IsVisible();
    case HUD_AMMO_BAR:
        return AmmoBar::IsVisible();
    case HUD_RESOURCE_BAR:
        return ResourceBar::IsVisible();
    case HUD_LEADER_BAR:
        return LeaderBar::IsVisible();
    case HUD_CHARACTER_INFO_PANEL:
        return CharacterInfoPanel::IsVisible();
    default:
        // The telephone has no picture of its own yet.
        return false;
    }
}

void InGamePanels::ShowHudPanel(int panel, bool show)
{
    switch (panel)
    {
    case HUD_MINIMAP:
        gMiniMap.Show(show);
        break;
    case HUD_HELP_BAR:
        HelpBar::Show(show);
        break;
    case HUD_FUNCTION_BAR:
        FunctionBar::Show(show);
        break;
    case HUD_AMMO_BAR:
        AmmoBar::Show(show);
        break;
    case HUD_RESOURCE_BAR:
        ResourceBar::Show(show);
        break;
    case HUD_LEADER_BAR:
        LeaderBar::Show(show);
        break;
    case HUD_CHARACTER_INFO_PANEL:
        CharacterInfoPanel::Show(show);
        break;
    case HUD_TELEPHONE_VIEW:
        ShowTelephoneView(show);
        break;
    case HUD_TELEPHONE_PORTRAIT:
        ShowTelephonePortrait(show);
        break;
    default:
        break;
    }
}

bool InGamePanels::HasInputCapture()
{
    return gHudLayer != nullptr && gHudLayer->HasCapture();
}

void InGamePanels::AddMessage(const std::string& text)
{
    // Through the game's one road, so a list that is not built leaves the
    // line on the console.
    OnScreenMessages::Add(text);
}

void InGamePanels::StartCountdown(int duration)
{
    VisualTimer::Start(duration, VisualTimer::MODE_COUNTDOWN);
}

void InGamePanels::StopCountdown()
{
    VisualTimer::Stop();
}

void InGamePanels::SetContractTimerActive(bool active)
{
    FunctionBar::SetTimerActive(active);
}

void InGamePanels::MarkMinimapChanged()
{
    ExplorationSeams::SetBuildingsChanged();
}

void InGamePanels::UpdateMinimap()
{
    gMiniMap.Update();
}

VX::Vec2f InGamePanels::GetLastMarkerPosition()
{
    return gMiniMap.GetLastMarkerPosition();
}

void InGamePanels::AddMinimapMarker(const VX::Vec2f& position)
{
    gMiniMap.AddMarker(position);
}

void InGamePanels::UpdateBuyWeaponsPanel()
{
    BuyWeaponsPanel::Tick();
}

void InGamePanels::ShowBuyWeaponsPanel(int dealerId)
{
    BuyWeaponsPanel::Show(dealerId);
}

bool InGamePanels::OpenNpcDialog(const NpcDialogRequest& request)
{
    if (!gNPCDialog.Open(request.mCost, request.mNpcId, request.mAlreadyExtorted, request.mExtortPossible,
                         request.mTakeOverKind, request.mOpcode, request.mTalkerId))
        return false;
    gNPCDialog.Show(true);
    return true;
}

void InGamePanels::ShowStatsScreen(bool show)
{
    if (show)
        gStatsScreen.Show();
    else
        gStatsScreen.Hide();
}

bool InGamePanels::IsUnlockNoticeOpen()
{
    return gUnlockNotice.IsOpen();
}

void InGamePanels::DestroyUnlockNotice()
{
    gUnlockNotice.Destroy();
}
