#pragma once

#include <string>

#include "engine/render/Vec2f.h"

// What the program's shell and the local player's controller still ask of
// the in-game interface directly: the per-game panels built and let go, the
// interface toggle's panels, and the minimap's last marker. Everything the
// world shows goes through the step's events instead (StepEvents). The
// interface installs its implementation here when it builds its panels;
// while none is installed the world runs without panels.
class WorldPanels
{
public:
    virtual ~WorldPanels() = default;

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
};

// Null while no in-game interface is built.
extern WorldPanels* gWorldPanels;
