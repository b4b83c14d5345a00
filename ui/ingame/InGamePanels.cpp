#include "ui/ingame/InGamePanels.h"

#include <algorithm>
#include <vector>

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/core/MapIniFile.h"
#include "game/core/Profile.h"
#include "game/core/SoundCuePlayer.h"
#include "game/sim/World.h"
#include "game/core/session/Server.h"
#include "game/families/Family.h"
#include "game/players/LocalPlayer.h"
#include "game/core/UnitNotices.h"
#include "game/objects/NotificationBase.h"
#include "engine/core/IniFile.h"
#include "game/core/SoundCuePlayer.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/AmmoBar.h"
#include "ui/ingame/BuyWeaponsPanel.h"
#include "ui/ingame/ChatBar.h"
#include "ui/ingame/CharacterInfoPanel.h"
#include "ui/ingame/CharacterStatsWindow.h"
#include "ui/ingame/FunctionBar.h"
#include "ui/ingame/HelpBar.h"
#include "ui/ingame/InGameLobby.h"
#include "ui/ingame/InformationDialog.h"
#include "ui/ingame/InterfaceToggle.h"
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

namespace
{
bool sInstalled = false;

// What the world's menus and the program's shell go by, written down after
// each delivery: the local family's banner in its final state.
void WriteDownBanner()
{
    if (g_pWorld != nullptr)
        g_pWorld->SetBannerFinal(WinLose::GetState() == WinLose::STATE_SLAMMED);
}

// The key to the last action looks where the minimap marked last.
void WriteDownLastMarker()
{
    if (gHumanPlayer != nullptr)
        gHumanPlayer->SetLastMarkerPosition(gMiniMap.GetLastMarkerPosition());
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
    sInstalled = true;
    World::SetStepEventDrain(&InGamePanels::ShowStepEvents);
    TellSoundsOfTheOverlay();
}

bool InGamePanels::IsInstalled()
{
    return sInstalled;
}

void InGamePanels::Uninstall()
{
    sInstalled = false;
    if (World::GetStepEventDrain() == &InGamePanels::ShowStepEvents)
        World::SetStepEventDrain(nullptr);
    TellSoundsOfTheOverlay();
}

bool InGamePanels::IsOverlayOpen()
{
    return gSplashScreen.IsOpen() || gUnlockNotice.IsOpen();
}

void InGamePanels::TellSoundsOfTheOverlay()
{
    SoundCuePlayer::SetOverlayOpen(sInstalled && IsOverlayOpen());
}

void InGamePanels::ShowPauseMenu(bool show)
{
    // The question's own Escape cancels it; the menu stays open behind it.
    if (!show && gInGameLobby.GetOpenQuestion() != nullptr)
        return;
    // Nor does it close over a decided game, whose world stands: it holds
    // the result and the ways out.
    if (!show && InGameLobby::IsDecidedSharedGame())
        return;
    gInGameLobby.Show(show);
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

bool InGamePanels::IsTelephoneFree()
{
    return gTelephoneView.IsVisible() && !gTelephoneView.IsRinging() && !gTelephoneView.GetDialog().IsVisible();
}

bool InGamePanels::TakeTelephoneCall(const InformationDialogRequest& request, int callerType, int ringValue)
{
    InformationDialog& dialog = gTelephoneView.GetDialog();
    if (!IsTelephoneFree() || !dialog.IsBuilt() || !dialog.Begin(request.mAnswerCommand, request.mAnswerValue))
        return false;
    Fill(dialog, request, true);
    // The closing of an information call keeps this text in the game's own
    // history of this machine's calls.
    UnitNotices::SetTelephoneDialogText(dialog.GetMainText());
    gTelephoneView.SetSource(callerType);
    gTelephoneView.StartRinging(ringValue);
    return true;
}

namespace
{
void RunFunctionCommand(int command)
{
    switch (command)
    {
    case StepEvent::FUNCTION_MEDKIT:
        FunctionBar::UseMedKit();
        break;
    case StepEvent::FUNCTION_RELOAD:
        FunctionBar::Reload();
        break;
    case StepEvent::FUNCTION_SIT_STAND:
        FunctionBar::ToggleSitStand();
        break;
    case StepEvent::FUNCTION_SECONDARY_ATTACK:
        FunctionBar::ToggleSecondaryAttack();
        break;
    default:
        break;
    }
}

// The telephone key opens the telephone as a click on it does, unless a
// widget of the HUD holds the mouse (a dialog is open).
void OpenTelephoneByKey()
{
    if (gHudLayer != nullptr && gHudLayer->HasCapture())
        return;
    TelephoneView::OnPhoneClicked(gTelephoneView.GetPhoneButton(), nullptr);
}
} // namespace

namespace
{
void ShowWinLose(bool won, const std::string& text)
{
    // The local family's game is over: its stats window goes with it.
    gCharacterStatsWindow.Hide();
    WinLose::Show(won, text);
}

void CloseGameDialogs()
{
    // Both dialogs, the telephone, the shop, the bargain and the statistics.
    gInformationDialog.Show(false);
    gTelephoneView.GetDialog().Show(false);
    gTelephoneView.Reset();
    BuyWeaponsPanel::Hide();
    gNPCDialog.Show(false);
    gStatsScreen.Hide();
}
} // namespace

void InGamePanels::StartGamePanels()
{
    // Without the HUD (a headless game) there is nothing to show it in.
    if (gHudLayer != nullptr)
    {
        // The HUD layer has the window's size. The full-size minimap stands
        // 249 pixels from the right edge, its frame's rim over it; a smaller
        // one keeps the proportions.
        int width = 0, height = 0;
        gHudLayer->GetSize(&width, &height);
        const int side = Minimap::SideForScreen(width, height);
        gMiniMap.Init(-(249 * side / Minimap::kFullSide), 0, side, side, 7);
        gMiniMap.Show(true);
        gMiniMap.SetShowAllPlayers(ShowAllPlayersOnMinimap());
        WriteDownLastMarker();
    }
    else
        gMiniMap.Destroy();
    ResourceBar::Init();
    // Nothing of the last game speaks in this one: not the line the pointer
    // left over a panel then, nor the boss's words of a job played there.
    HelpBar::SetText("");
    WinLose::Hide();
    WriteDownBanner();
    gCharacterStatsWindow.Init();
    // The recipients are this game's players; a new game sends to everybody.
    gInGameChatBar.Init(ChatBar::MODE_IN_GAME);
    // The world has made its first step: the capos that name the rows exist.
    gStatsScreen.Init();
}

void InGamePanels::StopGamePanels()
{
    // The menu that restarted or ended the game closes with it, its question
    // too: the next start begins in play, not behind the old game's menu.
    gInGameLobby.CloseWithGame();
    // The next game's city keeps off only the panels it is drawn under.
    NotificationBase::SetCoveredAreas({});
    gInformationDialog.Show(false);
    gTelephoneView.GetDialog().Show(false);
    gTelephoneView.Reset();
    OnScreenMessageList::Clear();
    // The HUD no longer has the pointer: a picture it rested on lets go of
    // it, or it would go on writing its line into the next game, wherever
    // the pointer is then.
    if (gHudLayer != nullptr)
        gHudLayer->OnMouseLeave();
    HelpBar::SetText("");
    VisualTimer::Stop();
    gCharacterStatsWindow.Hide();
    gCharacterStatsWindow.Destroy();
    gInGameChatBar.Destroy();
    BuyWeaponsPanel::Hide();
    gNPCDialog.Show(false);
    gStatsScreen.Hide();
    gStatsScreen.Destroy();
}

void InGamePanels::UpdateTelephoneFace()
{
    const int local = g_pWorld != nullptr ? g_pWorld->GetLocalPlayerNumber() : -1;
    if (local < 0 || local >= Family::kNumFamilies)
        return;
    const Family& family = gFamilies[local];
    if (family.GetSafehouse() == nullptr)
    {
        gTelephoneView.Show(false);
        gTelephonePortrait.Show(false);
    }
    else if (family.mBossMode == 0 || family.mBossMode == 3)
    {
        gTelephonePortrait.Show(false);
        gTelephoneView.Show(true);
        gTelephoneView.Update();
    }
    else
    {
        gTelephoneView.Show(false);
        gTelephonePortrait.Show(true);
        gTelephonePortrait.Update();
    }
}

namespace
{
// The box around everything a widget draws, its visible children's drawings
// for a container, at (x, y) on the screen; false when it draws nothing.
bool DrawnBox(VX::Widget& widget, int x, int y, NotificationBase::ScreenArea& box)
{
    if (!widget.IsVisible())
        return false;
    int w = 0, h = 0;
    widget.GetSize(&w, &h);
    if (widget.GetKind() == VX::WIDGET_KIND_CONTAINER)
    {
        Container& container = static_cast<Container&>(widget);
        bool any = false;
        for (const Container::ChildNode& node : container.GetChildren())
        {
            if (node.child == nullptr)
                continue;
            const bool stored = node.child->GetKind() == VX::WIDGET_KIND_SCROLL_AREA;
            const int cx = stored ? node.x : container.ResolveX(node.x);
            const int cy = stored ? node.y : container.ResolveY(node.y);
            // A container draws only the children that start inside it.
            if (cx >= w || cy >= h)
                continue;
            NotificationBase::ScreenArea part{};
            if (!DrawnBox(*node.child, x + cx, y + cy, part))
                continue;
            if (!any)
                box = part;
            else
                box = {std::min(box.left, part.left), std::min(box.top, part.top), std::max(box.right, part.right),
                       std::max(box.bottom, part.bottom)};
            any = true;
        }
        return any;
    }
    // A plain widget draws its rectangle in its colour (its picture tinted by
    // it); a label also its text, in the text's colour.
    const Label* label = dynamic_cast<const Label*>(&widget);
    const bool text = label != nullptr && !label->GetText().empty() && label->GetTextColor().a > 0;
    if (w <= 0 || h <= 0 || (widget.GetColor().a == 0 && !text))
        return false;
    box = {float(x), float(y), float(x + w), float(y + h)};
    return true;
}
} // namespace

void InGamePanels::TellTheCityWhatTheHudCovers()
{
    std::vector<NotificationBase::ScreenArea> areas;
    int width = 0, height = 0;
    if (gHudLayer != nullptr && gHudLayer->IsVisible())
        gHudLayer->GetSize(&width, &height);
    if (width > 0 && height > 0)
    {
        int layerX = 0, layerY = 0;
        gHudLayer->GetAbsolutePosition(&layerX, &layerY);
        // One box a panel, around what it draws.
        for (const Container::ChildNode& node : gHudLayer->GetChildren())
        {
            NotificationBase::ScreenArea box{};
            if (node.child == nullptr ||
                !DrawnBox(*node.child, layerX + gHudLayer->ResolveX(node.x), layerY + gHudLayer->ResolveY(node.y), box))
                continue;
            // A shade over the whole screen (a modal window's) is no panel
            // the city's words could keep off.
            if (box.right - box.left >= float(width) && box.bottom - box.top >= float(height))
                continue;
            areas.push_back(box);
        }
    }
    NotificationBase::SetCoveredAreas(areas);
}

void InGamePanels::UpdatePanelsOfTheStep()
{
    UpdateTelephoneFace();
    LeaderBar::Update();
    ResourceBar::Update();
    AmmoBar::Update();
    FunctionBar::Update();
    CharacterInfoPanel::Update();
    OnScreenMessageList::Update();
    VisualTimer::Update();
    BuyWeaponsPanel::Tick();
}

void InGamePanels::ShowStepEvents(const std::vector<StepEvent>& events)
{
    for (const StepEvent& event : events)
    {
        switch (event.mKind)
        {
        case StepEvent::MESSAGE:
            // A list that is not built leaves the line on the console.
            OnScreenMessageList::Show(event.mText);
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
        case StepEvent::BUY_WEAPONS_PANEL:
            BuyWeaponsPanel::Show(event.mValue);
            break;
        case StepEvent::LEADER_BAR_CHANGED:
            LeaderBar::Update();
            break;
        case StepEvent::MINIMAP_MARKER:
            gMiniMap.AddMarker(event.mPosition);
            WriteDownLastMarker();
            break;
        case StepEvent::INFORMATION_DIALOG:
            ShowInformationDialog(event.mDialog);
            break;
        case StepEvent::INFORMATION_DIALOG_HIDDEN:
            gInformationDialog.Show(false);
            break;
        case StepEvent::BARGAIN_DIALOG:
            OpenNpcDialog(event.mBargain);
            break;
        case StepEvent::TELEPHONE_CALL:
            TakeTelephoneCall(event.mDialog, event.mValue, event.mRingValue);
            break;
        case StepEvent::LOCAL_GAME_ENDED:
            CloseGameDialogs();
            ShowWinLose(event.mValue != 0, event.mText);
            break;
        case StepEvent::FUNCTION_BAR_HIDDEN:
            FunctionBar::Hide();
            break;
        case StepEvent::FUNCTION_KEY:
            FunctionBar::OnFunctionKey(event.mValue);
            break;
        case StepEvent::FUNCTION_COMMAND:
            RunFunctionCommand(event.mValue);
            break;
        case StepEvent::TELEPHONE_KEY:
            OpenTelephoneByKey();
            break;
        case StepEvent::INTERFACE_TOGGLED:
            InterfaceToggle::Apply(event.mValue != 0);
            break;
        case StepEvent::MENUS_TURN:
            if (gInGameLobby.IsVisible())
                gInGameLobby.Update();
            if (g_pWorld != nullptr)
                g_pWorld->SetPauseMenuShown(gInGameLobby.IsVisible());
            break;
        case StepEvent::END_MENU_DUE:
            ShowPauseMenu(true);
            break;
        case StepEvent::RALLY_POINT_SET:
            if (gHumanPlayer != nullptr && event.mFamily != nullptr && gHumanPlayer->GetFamily() == event.mFamily)
                gHumanPlayer->UpdateRallyPointMarker(event.mValue != 0);
            break;
        case StepEvent::BANNER_TURN:
            WinLose::Update();
            break;
        case StepEvent::PANELS_TURN:
            UpdatePanelsOfTheStep();
            break;
        // The world plays these itself.
        case StepEvent::SOUND_CUE:
        case StepEvent::CAMERA_SHAKE:
        case StepEvent::VEHICLE_EXPLOSION_EFFECT:
        case StepEvent::VEHICLE_CRASH_DUST:
        case StepEvent::GRENADE_EXPLOSION_EFFECT:
        case StepEvent::GAS_CLOUD_EFFECT:
        case StepEvent::DOOR_EXPLOSION_EFFECT:
        case StepEvent::SHOT_TRACER_EFFECT:
        case StepEvent::SHOT_RICOCHET_EFFECT:
        case StepEvent::SHOT_BLOOD_EFFECT:
        case StepEvent::ROCKET_TRAIL_PUFF:
        case StepEvent::ROCKET_TRAIL_END:
        case StepEvent::BUILDING_SMOKE_START:
        case StepEvent::BUILDING_BLAST_EFFECT:
        case StepEvent::BUILDING_SMOKE_PUFF:
        case StepEvent::BUILDING_SMOKE_SPREAD:
        case StepEvent::BUILDING_SMOKE_END:
        case StepEvent::VEHICLE_CONTACT_DUST:
        case StepEvent::VEHICLE_LEFT_EMPTY:
        case StepEvent::VEHICLE_DESTROYED:
        case StepEvent::VEHICLE_FAMILY_OUT:
        case StepEvent::PASSENGER_PUT_DOWN:
        case StepEvent::SPEECH_LINE_REPLACED:
        case StepEvent::CIVILIAN_IDLE_LOOK:
        case StepEvent::STUN_HIT_EFFECT:
        case StepEvent::FOG_TILE_REVEALED:
        case StepEvent::BUILDING_MARKER_SHOWN:
        case StepEvent::BUILDING_MARKER_HIDDEN:
        case StepEvent::BUILDING_MARKER_REMOVED:
        case StepEvent::MONEY_SHOWN:
            break;
        case StepEvent::SCRIPT_SPLASH_SCREEN:
            gUnlockNotice.Show(event.mSplash.mImage, event.mSplash.mHeadline, event.mSplash.mText,
                               event.mSplash.mSound, event.mSplash.mCharacterType);
            break;
        case StepEvent::SCRIPT_GOAL:
            gInGameLobby.SetGoal(event.mText);
            break;
        case StepEvent::SCRIPT_MESSAGE:
            // Straight to the list, which drops it while it is not built.
            OnScreenMessageList::AddMessage("%s", event.mText.c_str());
            break;
        case StepEvent::SCRIPT_MINIMAP_ALERT:
        case StepEvent::BUILDING_MINIMAP_ALERT:
            gMiniMap.AddAlert(event.mPosition);
            break;
        case StepEvent::SCRIPT_MINIMAP_SHOWN:
            gMiniMap.Show(event.mValue != 0);
            break;
        case StepEvent::SCRIPT_TIMER_START:
            VisualTimer::Start(event.mValue, event.mTimerMode);
            break;
        case StepEvent::SCRIPT_TIMER_STOP:
            VisualTimer::Stop();
            break;
        }
    }
    WriteDownBanner();
}

bool InGamePanels::OpenNpcDialog(const NpcDialogRequest& request)
{
    if (!gNPCDialog.Open(request.mCost, request.mNpcId, request.mAlreadyExtorted, request.mExtortPossible,
                         request.mTakeOverKind, request.mOpcode, request.mTalkerId))
        return false;
    gNPCDialog.Show(true);
    return true;
}
