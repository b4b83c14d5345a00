#pragma once

#include <string>

// The interface pieces that the launcher builds and frees and that the entry's
// main loop runs (the in-game interface, the front end, the profiles and
// options, the multiplayer lobby). The program's shell installs the
// interface's implementation before the launcher starts; the launcher's own
// checks install a recording one instead. While none is installed, every
// checked build fails and the launcher reports that the program cannot start.
class LauncherInterface
{
public:
    // The panels in the order the launcher builds them. The first nine are the
    // checked builds; the builds from IN_GAME_LOBBY on are not checked; the
    // last four are only destroyed by the launcher (their owners build them).
    enum EPanel
    {
        MAIN_MENU,
        NPC_DIALOG,
        WIN_LOSE,
        LEADER_BAR,
        CHARACTER_INFO_PANEL,
        FUNCTION_BAR,
        AMMO_BAR,
        HELP_BAR,
        VISUAL_TIMER,
        IN_GAME_LOBBY,
        CHARACTER_INSPECTOR,
        TELEPHONE_VIEW,
        TELEPHONE_PORTRAIT,
        INFORMATION_DIALOG,
        ON_SCREEN_MESSAGE_LIST,
        WORLD_INPUT_OVERLAY,
        CHARACTER_PORTRAIT,
        RESOURCE_BAR,
        BUY_WEAPONS_PANEL,
        MINIMAP,
        PAUSE_MENU,
        PANEL_COUNT
    };

    virtual ~LauncherInterface() = default;

    // The three interface root layers: built first, destroyed last.
    virtual void BuildLayers() = 0;
    virtual void DestroyLayers() = 0;
    // The font-style table of "data/user_interface/fonts.ini".
    virtual void LoadFontTable(const char* fileName) = 0;
    virtual void FreeFontTable() = 0;
    // x, y place the panel in the root container (negative from the far edge).
    virtual bool BuildPanel(EPanel panel, int x, int y) = 0;
    virtual void DestroyPanel(EPanel panel) = 0;

    virtual void ShowMainMenu(bool show) = 0;
    // The front end's menus, frame by frame: true when the player starts a
    // game, false when the player quits.
    virtual bool PrePlayLoop() = 0;
};

// Null until the interface installs itself.
extern LauncherInterface* gLauncherInterface;
