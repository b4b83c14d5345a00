#include "app/GameLoop.h"

#include <chrono>
#include <thread>

#include "engine/core/FramePacer.h"
#include "engine/core/Input.h"
#include "engine/core/System.h"
#include "engine/render/RenderColor.h"
#include "engine/render/Renderer.h"
#include "game/core/GameStatistics.h"
#include "game/core/KeyBindingTable.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "game/core/session/Server.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/CursorManager.h"
#include "ui/ingame/InGamePanels.h"
#include "ui/ingame/Minimap.h"
#include "ui/ingame/SplashScreen.h"
#include "ui/ingame/StatsScreen.h"
#include "ui/ingame/UnlockNotice.h"
#include "ui/ingame/WorldInputOverlay.h"
#include "ui/lobby/ChatWindow.h"

namespace
{
// The interface's layers are built by the launcher; a game a test or a tool
// plays without them shows nothing of the interface.
bool HasInterface()
{
    return gUILayers != nullptr;
}
} // namespace

GameLoop::GameLoop(Game& game) : mGame(game)
{
}

void GameLoop::Run()
{
    Game& game = mGame;
    // A map whose files are missing does not start.
    if (!game.IsReadyToStartGame())
    {
        if (game.mQuitAfterSteps > 0)
            Game::EndRefusedRun();
        return;
    }

    ShowGameInterface();
    // The per-game panels go with each start and stop of the game, a restart
    // and a loaded savegame's start among them, and a stop the host asks for.
    game.SetStartedHandler(&GameLoop::StartGamePanels);
    game.SetStoppingHandler(&GameLoop::StopGamePanels);

    // A fresh session; the lag notice waits for the first step traffic.
    game.BeginSession();
    // The mission's splash shows while the game loads; the start's loading
    // marks write its status line.
    VX::System::CPrint("%s", Game::GetSessionText("Loading data...").c_str());
    ShowSplashScreen(Game::GetSessionText("Loading data..."));
    game.SetLoadingStatusHandler([this](const std::string& status) { SetSplashStatusText(status); });

    // One game a pass; a restart plays the map again.
    while (!game.mLeave && !game.mQuit && Game::PumpSystem() && !Game::QuitRequested())
    {
        // Read before the start, which forgets a saved game it cannot load.
        game.mRestart = false;
        const bool loading = game.IsLoading();

        game.StartGameUnpaused();

        // The first steps run at once, before the splash is timed.
        while (!game.mLeave && !game.mQuit && g_pWorld != nullptr && g_pWorld->IsRunning() && Game::PumpSystem() &&
               !Game::QuitRequested() && gGameTime.GetStep() <= 5)
        {
            g_pWorld->SetPaused(false);
            UpdateGame();
        }

        // The splash's length, the pre-simulation and the map's music.
        const double splashTime = Game::GetSplashTime();
        const double splashEnd = Game::Now() + splashTime;
        game.mPreSimulationSteps = Game::GetPreSimulationSteps(loading);
        game.TakeMapMusic();
        const bool timed = splashTime > -1.0;
        VX::FramePacer splashPacer;

        // The pre-simulation runs behind the splash, then the world waits
        // paused for the rest of the splash time, or, untimed, until the
        // player presses START.
        while (!game.mLeave && !game.mQuit && g_pWorld != nullptr && g_pWorld->IsRunning() && Game::PumpSystem() &&
               !Game::QuitRequested())
        {
            const bool simulated = gGameTime.GetStep() > game.mPreSimulationSteps;
            if (simulated && (timed ? Game::Now() >= splashEnd : IsSplashStartPressed()))
                break;
            if (simulated)
            {
                // Only the splash is drawn while it waits for its time or START.
                g_pWorld->SetPaused(true);
                splashPacer.Wait();
            }
            else
            {
                g_pWorld->SetPaused(false);
                UpdateGame();
            }
            ShowSplashProgress(timed, splashEnd);
        }
        HideSplashScreen();

        // A world that stopped during the splash ends the host's game.
        if (gServer != nullptr && g_pWorld != nullptr && !g_pWorld->IsRunning())
            Server::EndGame();
        if (g_pWorld != nullptr)
            g_pWorld->SetPaused(false);

        // Play: each frame checks the connections, steps the world and draws
        // it once the unlock notice's steps have passed.
        while (!game.mLeave && !game.mQuit && Game::PumpSystem() && !Game::QuitRequested())
        {
            const int stepBefore = gGameTime.GetStep();
            game.CheckConnections();
            // The notice's frames are drawn; the first two steps after it are
            // played without frames, so the world catches up at once.
            const bool notice = gUnlockNotice.IsOpen();
            if (notice)
                game.mUnlockNoticeStep = gGameTime.GetStep();
            if (gRenderer != nullptr && (notice || gGameTime.GetStep() > game.mUnlockNoticeStep + 2) &&
                gRenderer->BeginFrame())
            {
                gRenderer->Clear(3, VX::RenderColor(0, 0, 0, 255));
                UpdateGame();
                if (!game.mLeave && !game.mQuit)
                {
                    DrawFrame();
                    if (VX::gSystem != nullptr)
                        VX::gSystem->UIDraw();
                }
                gRenderer->EndFrame();
            }
            else
                UpdateGame();
            game.QuitWhenStepsPlayed();
            // Between two steps there is nothing to simulate: the core is given
            // back for a moment instead of asking the clock again at once. A
            // world running fast-forward, or catching up, steps every pass.
            if (gGameTime.GetStep() == stepBefore && g_pWorld != nullptr && !g_pWorld->IsFastForward())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        game.RecordGameResult();

        // A leaving machine waits until the host says every player is ready.
        if (game.mLeave)
        {
            // Nothing is drawn meanwhile: the core is given back between the
            // looks at the host's word.
            while (!game.mQuit && !game.mAllReady && !Game::QuitRequested() && game.mLeave && Game::PumpSystem())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }

        // A restart plays on, with the music started afresh.
        if (game.mRestart)
            game.mLeave = false;
        game.mMusicState = -1;
    }

    // What the last start built is freed; a notice still up goes with the game.
    if (!game.mStopped)
        game.StopGame();
    game.SetStartedHandler(nullptr);
    game.SetStoppingHandler(nullptr);
    ChatWindow::ShowSessionNotices();
    game.SetLoadingStatusHandler(nullptr);
    gUnlockNotice.Destroy();
    HideGameInterface();

    // A player who left the game on its own (or whose host went silent)
    // leaves its session with it: the set-up it came from closes, the
    // connection ends, and the join list opens for the next game.
    if (game.mQuit && !game.mAborted && gServer == nullptr && gMainMenu != nullptr)
    {
        gMainMenu->SetSkipSessionConfirmation(true);
        MainMenu::PrePlayButtonCallback(MainMenu::BTN_LAN, 0);
    }
}

void GameLoop::DrawFrame()
{
    // A game a test or a tool plays without the interface the launcher
    // installs draws the world alone, as does a recording played back.
    if (!InGamePanels::IsInstalled() || (gServer != nullptr && gServer->IsPlayingBack()))
    {
        mGame.Render();
        return;
    }
    World* world = g_pWorld;
    if (world == nullptr || !world->BeginRender())
        return;

    // The minimap, and the statistics screen while its key (Tab unless the
    // profile binds another) is held outside the console.
    gMiniMap.Update();
    const int statsKey = gKeyBindingTable.GetCurrentKey(KeyBindingTable::STATS);
    const bool statsHeld = gInput != nullptr && statsKey >= 0 && gInput->IsKeyDown(statsKey);
    const bool consoleDown = VX::gSystem != nullptr && VX::gSystem->CIsDown();
    if (statsHeld && !consoleDown)
        gStatsScreen.Show();
    else
        gStatsScreen.Hide();

    InGamePanels::TellTheCityWhatTheHudCovers();
    world->RenderScene();

    // The hover highlight, the cursor and the pick under the mouse go into
    // the scene before it is drawn, unless the unlock notice or the pause
    // menu holds the mouse.
    if (!gUnlockNotice.IsOpen() && !world->IsPauseMenuShown() && gWorldInputOverlay != nullptr)
        gWorldInputOverlay->Update();

    world->FinishRender();
}

void GameLoop::UpdateGame()
{
    // The online lobby's chat works on every frame of a game.
    ChatWindow::ShowSessionNotices();
    if (gMainMenu != nullptr && gMainMenu->GetChatWindow() != nullptr)
        gMainMenu->GetChatWindow()->Update();
    mGame.mBehindSplash = IsSplashScreenOpen();
    mGame.Update();
}

void GameLoop::ShowSplashProgress(bool timed, double splashEnd)
{
    const double now = Game::Now();
    if (timed && now < splashEnd)
    {
        // The localised text is checked against its one number before use.
        const int left = static_cast<int>(splashEnd - now);
        SetSplashStatusText(LocaleTable::Format(Game::GetSessionText("Time remaining : %d seconds"), left));
    }
    else if (timed || gGameTime.GetStep() <= mGame.mPreSimulationSteps)
        SetSplashStatusText(Game::GetSessionText("Starting up..."));
    else
    {
        ShowSplashStartButton();
        SetSplashStatusText(std::string());
    }
    if (gRenderer != nullptr && gRenderer->BeginFrame())
    {
        gRenderer->Clear(3, VX::RenderColor(0, 0, 0, 255));
        DrawSplashScreen();
        gRenderer->EndFrame();
    }
}

void GameLoop::ShowGameInterface()
{
    if (!HasInterface())
        return;
    CursorManager::Init();
    UILayers::ShowLayer(1);
}

void GameLoop::HideGameInterface()
{
    if (!HasInterface())
        return;
    CursorManager::Destroy();
    UILayers::ShowLayer(0);
}

void GameLoop::StartGamePanels()
{
    if (InGamePanels::IsInstalled())
        InGamePanels::StartGamePanels();
}

void GameLoop::StopGamePanels()
{
    if (InGamePanels::IsInstalled())
        InGamePanels::StopGamePanels();
}

void GameLoop::ShowSplashScreen(const std::string& status)
{
    if (HasInterface())
        gSplashScreen.Init(status);
}

void GameLoop::SetSplashStatusText(const std::string& status)
{
    if (HasInterface())
        gSplashScreen.SetStatusText(status);
}

void GameLoop::ShowSplashStartButton()
{
    if (HasInterface())
        gSplashScreen.ShowStartButton();
}

bool GameLoop::IsSplashStartPressed()
{
    return !HasInterface() || gSplashScreen.IsStartPressed();
}

bool GameLoop::IsSplashScreenOpen()
{
    return gSplashScreen.IsOpen();
}

void GameLoop::DrawSplashScreen()
{
    if (!HasInterface())
        return;
    gSplashScreen.Draw();
    // The mouse shows once there is a START button to press.
    MenuButton* start = gSplashScreen.GetStartButton();
    int width = 0, height = 0;
    if (start == nullptr || !start->IsVisible() || gRenderer == nullptr || gInput == nullptr)
        return;
    gRenderer->GetScreenSize(&width, &height);
    if (width > 0 && height > 0)
        CursorManager::DrawCursor(2.0f * gInput->mMouseX / float(width) - 1.0f,
                                  1.0f - 2.0f * gInput->mMouseY / float(height));
}

void GameLoop::HideSplashScreen()
{
    if (HasInterface())
        gSplashScreen.Destroy();
}
