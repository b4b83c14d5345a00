#pragma once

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
};

// Null while no in-game interface is built.
extern WorldPanels* gWorldPanels;
