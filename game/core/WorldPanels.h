#pragma once

#include <string>

#include "engine/render/Vec2f.h"

// What the world step asks of the in-game interface: the per-step updates of
// its panels, the pause menu, the win/lose banner and the telephone. The
// interface lives above the game and installs its implementation here when it
// builds its panels; while none is installed the world runs without panels.
class WorldPanels
{
public:
    virtual ~WorldPanels() = default;

    // The in-game pause menu.
    virtual bool IsPauseMenuVisible() = 0;
    virtual void HandlePendingChoice() = 0;
    // Showing it pauses a single-player world.
    virtual void ShowPauseMenu(bool show) = 0;

    // The win/lose banner's states.
    enum EWinLoseState
    {
        WINLOSE_HIDDEN = 0,
        WINLOSE_WON = 1,
        WINLOSE_LOST = 2,
        WINLOSE_FINAL = 3,
    };
    virtual int GetWinLoseState() = 0;
    virtual void UpdateWinLose() = 0;

    virtual void ShowTelephoneView(bool show) = 0;
    virtual void UpdateTelephoneView() = 0;
    virtual void ShowTelephonePortrait(bool show) = 0;
    virtual void UpdateTelephonePortrait() = 0;

    // Once per step, in this order.
    virtual void UpdateLeaderBar() = 0;
    virtual void UpdateResourceBar() = 0;
    virtual void UpdateAmmoBar() = 0;
    virtual void UpdateFunctionBar() = 0;
    virtual void UpdateCharacterInfoPanel() = 0;
    virtual void UpdateOnScreenMessages() = 0;
    virtual void UpdateVisualTimer() = 0;
    virtual void UpdateBuyWeaponsPanel() = 0;

    // The function bar as the local player's controller drives it: a left
    // click in the game view hides it until the next update, and the function
    // keys that no key binding takes run its buttons.
    virtual void HideFunctionBar() {}
    virtual void OnFunctionKey(int /*key*/) {}
    // The function bar's commands that keys also reach.
    enum EFunctionCommand
    {
        FUNCTION_MEDKIT,
        FUNCTION_RELOAD,
        FUNCTION_SIT_STAND,
        FUNCTION_SECONDARY_ATTACK,
    };
    virtual void RunFunctionCommand(int /*command*/) {}

    // The banner for the local family's end.
    virtual void ShowWinLose(bool /*won*/, const std::string& /*text*/) {}
    // At the local family's end the questions it can no longer answer go:
    // the dialogs, the telephone, the shop and the statistics.
    virtual void CloseGameDialogs() {}
    // A game starts (the per-game panels are built anew, the banner hidden)
    // or stops (the message lines and the timer go).
    virtual void StartGamePanels() {}
    virtual void StopGamePanels() {}

    // The HUD panels the local player's interface toggle hides and restores.
    enum EHudPanel
    {
        HUD_MINIMAP,
        HUD_LEADER_BAR,
        HUD_CHARACTER_INFO_PANEL,
        HUD_HELP_BAR,
        HUD_FUNCTION_BAR,
        HUD_AMMO_BAR,
        HUD_RESOURCE_BAR,
        // Read only: shows while the telephone rings.
        HUD_TELEPHONE_RING,
        HUD_TELEPHONE_VIEW,
        HUD_TELEPHONE_PORTRAIT,
        HUD_PANEL_COUNT
    };
    virtual bool IsHudPanelVisible(int /*panel*/) { return false; }
    virtual void ShowHudPanel(int /*panel*/, bool /*show*/) {}
    // The telephone portrait stays away while the player hides the interface.
    virtual void SetTelephonePortraitHidden(bool /*hidden*/) {}
    // A widget of the HUD holds the mouse (a dialog is open).
    virtual bool HasInputCapture() { return false; }
    // Opens the telephone.
    virtual void OpenTelephone() {}
    // The minimap's last marker, (-1, -1) until one was set.
    virtual VX::Vec2f GetLastMarkerPosition() { return VX::Vec2f(-1.0f, -1.0f); }
};

// Null while no in-game interface is built.
extern WorldPanels* gWorldPanels;
