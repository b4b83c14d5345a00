#include "ui/ingame/InGamePanels.h"

#include "engine/ui/Container.h"
#include "game/core/MapIniFile.h"
#include "game/core/Profile.h"
#include "game/core/SoundCuePlayer.h"
#include "game/sim/World.h"
#include "game/core/session/Server.h"
#include "game/objects/BuildingMarker.h"
#include "engine/core/IniFile.h"
#include "game/core/SoundCuePlayer.h"
#include "game/missions/OfferDialog.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/AmmoBar.h"
#include "ui/ingame/BuyWeaponsPanel.h"
#include "ui/ingame/ChatBar.h"
#include "ui/ingame/CharacterInfoPanel.h"
#include "ui/ingame/CharacterStatsWindow.h"
#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/HudScriptInterface.h"
#include "ui/ingame/InGameLobby.h"
#include "ui/ingame/InformationDialog.h"
#include "ui/ingame/InformationDialogPort.h"
#include "ui/ingame/LeaderBar.h"
#include "ui/ingame/Minimap.h"
#include "ui/ingame/NPCDialog.h"
#include "ui/ingame/OnScreenMessageList.h"
#include "ui/ingame/ResourceBar.h"
#include "ui/ingame/SplashScreen.h"
#include "ui/ingame/StatsScreen.h"
#include "ui/ingame/TelephonePortrait.h"
#include "ui/ingame/TelephoneView.h"
#include "ui/ingame/UnlockNotice.h"
#include "ui/ingame/VisualTimer.h"
#include "ui/ingame/WinLose.h"
#include "ui/ingame/WorldInputOverlay.h"

namespace
{
InGamePanels sPanels;
// Made on first use: the dialogs are other files' program-wide objects.
InformationDialogPort& GeneralDialog()
{
    static InformationDialogPort port(gInformationDialog);
    return port;
}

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
} // namespace

void InGamePanels::Install()
{
    gWorldPanels = &sPanels;
    gWorldRenderPanels = &sPanels;
    World::SetStepEventDrain(&InGamePanels::ShowStepEvents);
    gUnitPanels = &sPanels;
    BuildingMarker::SetMinimapAlert(&AddMinimapAlert);
    HudScriptInterface::Install();
    OfferDialog::Install(&GeneralDialog());
    SoundCuePlayer::SetOverlayQuery(&InGamePanels::IsOverlayOpen);
}

void InGamePanels::Uninstall()
{
    if (gWorldPanels == &sPanels)
        gWorldPanels = nullptr;
    if (gWorldRenderPanels == &sPanels)
        gWorldRenderPanels = nullptr;
    if (World::GetStepEventDrain() == &InGamePanels::ShowStepEvents)
        World::SetStepEventDrain(nullptr);
    if (gUnitPanels == &sPanels)
        gUnitPanels = nullptr;
    BuildingMarker::SetMinimapAlert(nullptr);
    HudScriptInterface::Uninstall();
    if (OfferDialog::Get() == &GeneralDialog())
        OfferDialog::Install(nullptr);
    SoundCuePlayer::SetOverlayQuery(nullptr);
}

bool InGamePanels::IsOverlayOpen()
{
    return gSplashScreen.IsOpen() || sPanels.IsUnlockNoticeOpen();
}

bool InGamePanels::IsPauseMenuVisible()
{
    return gInGameLobby.IsVisible();
}

void InGamePanels::HandlePendingChoice()
{
    gInGameLobby.Update();
}

void InGamePanels::ShowPauseMenu(bool show)
{
    // The question's own Escape cancels it; the menu stays open behind it.
    if (!show && gInGameLobby.GetOpenQuestion() != nullptr)
        return;
    gInGameLobby.Show(show);
}

void InGamePanels::ShowTelephoneView(bool show)
{
    gTelephoneView.Show(show);
}

void InGamePanels::UpdateTelephoneView()
{
    gTelephoneView.Update();
}

void InGamePanels::ShowTelephonePortrait(bool show)
{
    gTelephonePortrait.Show(show);
}

void InGamePanels::UpdateTelephonePortrait()
{
    gTelephonePortrait.Update();
}

void InGamePanels::SetTelephonePortraitHidden(bool hidden)
{
    // The interface toggle hides both faces of the corner.
    gTelephoneView.SetHidden(hidden);
    gTelephonePortrait.SetHidden(hidden);
}

void InGamePanels::OpenTelephone()
{
    TelephoneView::OnPhoneClicked(gTelephoneView.GetPhoneButton(), nullptr);
}

void InGamePanels::HideInformationDialog()
{
    gInformationDialog.Show(false);
}

namespace
{
// The request's texts, buttons and picture into a dialog that took it.
void Fill(InformationDialog& dialog, const InformationDialogRequest& request, bool telephone)
{
    dialog.SetHeadline(request.mHeadline, request.mSecondHeadline);
    dialog.SetMainText(request.mMainText, telephone);
    dialog.SetButtonTexts(request.mButtons.size() > 0 ? request.mButtons[0] : std::string(),
                          request.mButtons.size() > 1 ? request.mButtons[1] : std::string());
    if (request.mPortraitCharacter >= 0)
        dialog.SetPortraitCharacter(request.mPortraitCharacter);
}
} // namespace

bool InGamePanels::ShowInformationDialog(const InformationDialogRequest& request)
{
    if (!gInformationDialog.IsBuilt() || !gInformationDialog.Begin(request.mAnswerCommand, request.mAnswerValue))
        return false;
    Fill(gInformationDialog, request, false);
    gInformationDialog.Show(true);
    gInformationDialog.SetSpeechChannel(-1);
    return true;
}

bool InGamePanels::IsTelephoneVisible()
{
    return gTelephoneView.IsVisible();
}

bool InGamePanels::IsTelephoneRinging()
{
    return gTelephoneView.IsRinging();
}

bool InGamePanels::IsTelephoneOpen()
{
    return gTelephoneView.GetDialog().IsVisible();
}

bool InGamePanels::BeginTelephoneDialog(const InformationDialogRequest& request)
{
    InformationDialog& dialog = gTelephoneView.GetDialog();
    if (!dialog.IsBuilt() || !dialog.Begin(request.mAnswerCommand, request.mAnswerValue))
        return false;
    Fill(dialog, request, true);
    return true;
}

std::string InGamePanels::GetTelephoneDialogText()
{
    return gTelephoneView.GetDialog().GetMainText();
}

void InGamePanels::SetTelephoneSource(int characterType)
{
    gTelephoneView.SetSource(characterType);
}

void InGamePanels::StartTelephoneRinging(int value)
{
    gTelephoneView.StartRinging(value);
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
    // Both dialogs, the telephone, the shop, the bargain and the statistics.
    gInformationDialog.Show(false);
    gTelephoneView.GetDialog().Show(false);
    gTelephoneView.Reset();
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
    gInformationDialog.Show(false);
    gTelephoneView.GetDialog().Show(false);
    gTelephoneView.Reset();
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
    case HUD_TELEPHONE_RING:
        return gTelephoneView.IsRinging();
    case HUD_TELEPHONE_VIEW:
        return gTelephoneView.IsVisible();
    case HUD_TELEPHONE_PORTRAIT:
        return gTelephonePortrait.IsVisible();
    default:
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

void InGamePanels::ShowStepEvents(const std::vector<StepEvent>& events)
{
    for (const StepEvent& event : events)
    {
        switch (event.mKind)
        {
        case StepEvent::MESSAGE:
            // Through the game's one road, so a list that is not built leaves
            // the line on the console.
            OnScreenMessages::Add(event.mText);
            break;
        case StepEvent::COUNTDOWN_START:
            VisualTimer::Start(event.mValue, VisualTimer::MODE_COUNTDOWN);
            break;
        case StepEvent::COUNTDOWN_STOP:
            VisualTimer::Stop();
            break;
        case StepEvent::MINIMAP_CHANGED:
            gMiniMap.SetBuildingsChanged();
            break;
        case StepEvent::MINIMAP_FOG_CHANGED:
            gMiniMap.SetFogChanged();
            break;
        case StepEvent::CONTRACT_TIMER:
            FunctionBar::SetTimerActive(event.mValue != 0);
            break;
        }
    }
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
