#pragma once

#include <string>

class Game;

// The in-game loop between two visits of the menus: it loads the chosen map,
// pre-simulates the world behind the mission's splash, plays frames until the
// game ends and plays the map again when the session asks for a restart. The
// game's own steps (start, update, drawing, connections, stop) are Game's; the
// loop orders them and shows the interface around them. Returns at once when
// no game is ready to start.
class GameLoop
{
public:
    explicit GameLoop(Game& game);
    virtual ~GameLoop() = default;
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;

    void Run();
    // The game's part of one frame: the world with the in-game interface's
    // per-frame parts (the minimap, the statistics key, the input overlay)
    // where the world's drawing needs them; without the interface, or while
    // a recording plays back, the game's own frame.
    void DrawFrame();

protected:
    // The mission's splash while a game starts: opened with the first status
    // line (and drawn at once), its status line, the START button of an
    // untimed splash and its press, drawn into the frame begun now, hidden.
    // Without the interface's layers (a game played by a test or a tool)
    // there is no splash, and no button to wait for.
    virtual void ShowSplashScreen(const std::string& status);
    virtual void SetSplashStatusText(const std::string& status);
    virtual void ShowSplashStartButton();
    virtual bool IsSplashStartPressed();
    virtual bool IsSplashScreenOpen();
    virtual void DrawSplashScreen();
    virtual void HideSplashScreen();

    Game& mGame;

private:
    // One frame's game update, with the online chat's window before it.
    void UpdateGame();
    // The splash's status line and its frame while the world is pre-simulated.
    void ShowSplashProgress(bool timed, double splashEnd);
    // The HUD layer and the in-game cursor for as long as the game runs, and
    // the front end's layer after it.
    void ShowGameInterface();
    void HideGameInterface();
    // The interface's per-game panels, when the launcher installed them: built
    // anew as a game starts (the banner of the last one hidden), let go as it
    // stops (its message lines and timer gone).
    static void StartGamePanels();
    static void StopGamePanels();
};
