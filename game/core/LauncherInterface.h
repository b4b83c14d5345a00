#pragma once

#include <string>

// The interface pieces that the launcher builds and frees and that the entry's
// main loop runs: they live above the game (the in-game interface, the front
// end, the profiles and options, the multiplayer lobby), so the interface
// installs its implementation here before the launcher starts. While none is
// installed, every checked build fails and the launcher reports that the
// program cannot start.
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

    // The game's loop shows layer 1 (the HUD) while a game runs and layer 0
    // (the front end) after it, and shows the in-game cursor meanwhile.
    virtual void ShowLayer(int /*layer*/) {}
    virtual void InitCursor() {}
    virtual void DestroyCursor() {}

    // The mission's splash while a game starts: opened with the first status
    // line (and drawn at once), its status line, the START button of an
    // untimed splash and its press, drawn into the frame begun now, hidden.
    // Without an interface there is no button to wait for.
    virtual void ShowSplashScreen(const std::string& /*status*/) {}
    virtual void SetSplashStatusText(const std::string& /*status*/) {}
    virtual void ShowSplashStartButton() {}
    virtual bool IsSplashStartPressed() { return true; }
    virtual bool IsSplashScreenOpen() { return false; }
    virtual void DrawSplashScreen() {}
    virtual void HideSplashScreen() {}

    // The join-game screen of the server browser: whether it is open, and its
    // connect operation, which reports "Connecting to server..." and the outcome.
    virtual bool IsJoinGameScreenOpen() = 0;
    virtual void ConnectToServer(const std::string& address) = 0;

    // The hosting side of the lobby: the online availability check every
    // hosted network session runs, and the password a joiner must send (the
    // create-game screen's; empty while it does not exist).
    virtual void CheckOnlineServiceForHost() {}
    virtual std::string GetHostPassword() { return std::string(); }

    // The online lobby chat during a game: its window's update, which lets the
    // chat work every frame, and the chat's lobby state again once the game
    // has stopped.
    virtual void UpdateOnlineChat() {}
    virtual void LeaveOnlineChatGame() {}
    // A line of the session's own (who joined) in the chat window, when the
    // menu has one.
    virtual void AddChatWindowLine(const std::string& /*text*/) {}
};

// Null until the interface installs itself.
extern LauncherInterface* gLauncherInterface;
