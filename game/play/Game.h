#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Network.h"
#include "game/core/HallOfFameResults.h"

class Label;
namespace VX
{
class IniFile;
class Widget;
}

// The client side of every session and the frame loop of a running game. The
// entry creates one at start-up; Run plays one game (with its restarts) and
// returns to the menus. The transport's client callback decodes what the host
// sends and steers the loop through the flags below.
class Game
{
public:
    // The on-screen line that says who left a running game and why.
    static std::string LeaveLine(const VX::Network::Player& player);
    static constexpr int kMaxUpdateSteps = 50;
    static constexpr double kLagNoticeAfter = 2.0;

    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void Run();
    void Update();
    void Render();
    void CheckConnections();
    void StopGame();
    static int ClientNetworkCallback(VX::Network::Message event, VX::Network::Player* player, const char* data,
                                     unsigned int size);

    // Sets quit and clears restart and all ready.
    void Leave();
    // The time of the last step traffic becomes the engine timer's time.
    void SetCommandSetTime();
    void SetLagText(const std::string& text);
    void EnableLagText(bool on);
    const std::string& GetLagText() const { return mLagText; }
    bool IsLagTextEnabled() const { return mLagTextEnabled; }

    // Game start.
    bool IsReadyToStartGame();
    void StartGame();

    // Savegames: the file the next start loads, a state file written now,
    // a restart that loads a file, and the tile engine's part of a state file.
    void SetLoadFileName(const std::string& file) { mLoadFileName = file; }
    bool IsLoading() const { return !mLoadFileName.empty(); }
    static bool SaveGame(const std::string& file);
    static void LoadGame(const std::string& file);
    static void LoadGameState(std::string file);

    // The splash time of the map and of the player's settings.
    static double GetSplashTime();
    // The steps simulated behind the splash screen.
    static int GetPreSimulationSteps(bool loadingSavedGame);

    int32_t mPreSimulationSteps = 0;
    bool mMusicEnabled = true;
    bool mLeave = false;
    bool mRestart = false;
    bool mAllReady = false;
    bool mQuit = false;
    // The session was lost or this machine was kicked: nothing more is sent.
    bool mAborted = false;
    // This machine's family: its entry in the player set-up list.
    int mLocalSlot = 0;
    int32_t mMusicState = -1;
    std::string mPassword;
    // The host's ranking from the last lobby data that carried one.
    HallOfFameResults mHallOfFameResults;
    int32_t mSessionSeed = 0;
    std::string mDayMusic;
    std::string mNightMusic;
    std::string mBattleMusic;
    int32_t mSavedMusicPosition = 0;
    double mLastStepTraffic = 0.0;
    bool mStatisticsRecorded = false;
    bool mStopped = true;
    std::string mLoadFileName;
    // The step at which the unlock notice was last seen open; -1 for never.
    int mUnlockNoticeStep = -1;
    // The start signal arrived; the front end starts the game on it and
    // takes it back.
    bool mStartSignal = false;
    // This machine's lobby slot in the last lobby data; -1 for none.
    int mLobbySlot = -1;
    // The lobby slot of each family, from the last lobby data (-1 for none).
    int mFamilyOfSlot[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // The transport id of the machine that holds each family's slot, from the
    // last lobby data (0xFFFFFFFF for none or a computer): private chat lines
    // are addressed by slot, never by nick.
    uint32_t mNetworkPlayerOfFamily[8] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                          0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    // Why the session ended under this machine (the host lost, a kick), for
    // the menus to say once the game has closed; empty when nothing is to say.
    std::string mSessionEndNotice;
    // Steps to play past the pre-simulation before the program quits; 0 plays on.
    int mQuitAfterSteps = 0;
    // A run told to play a count of steps whose start was refused has nothing
    // to wait for: the program quits, and its exit status is no longer 0.
    static void EndRefusedRun();
    static int GetExitStatus() { return sExitStatus; }
    static constexpr int kRefusedStartStatus = 2;
    // The status line of the last loading mark.
    std::string mLoadingStatus;

private:
    // One mark of the loading progress: the status line, one pump, one frame.
    void ShowLoadingProgress(int percent);
    void TakeMapStartPositions();
    // A console line and an on-screen line for each optional file the map
    // names that does not open.
    void SayMissingMapFiles();
    void SetUpCamera(VX::IniFile* user, float pitchMin, float pitchMax, float zoomMin, float zoomMax);
    // A stop (message 2) as the client callback carries it out.
    void CarryOutStop(uint8_t restart);
    void CarryOutHeldStops();
    // Adds the game's figures to the profile once per game and hands them round.
    void RecordStatistics();
    void QuitWhenStepsPlayed();
    // The splash's status line and its frame while the world is pre-simulated.
    void ShowSplashProgress(bool timed, double splashEnd);
    bool SplashStartPressed() const;
    void HandleGameData(VX::Network::Player* player, const char* data, unsigned int size);
    void HandleLobbyData(const char* data, unsigned int size);
    void HandleStartPositions(const char* data, unsigned int size);
    void HandleNickKnown(VX::Network::Player* player, const char* data, unsigned int size);
    void HandlePlayerLeft(VX::Network::Player* player);
    void HandleSessionEnd(VX::Network::Message event, const char* data, unsigned int size);
    void UpdateMusic();
    void RenderPlaybackProgress();

    static int sExitStatus;

    Label* mLagLabel = nullptr;
    VX::Widget* mSavedCapture = nullptr;
    std::string mLagText;
    bool mLagTextEnabled = false;
    bool mNoticeShown = false;
    // True while StartGame runs; the stops (their restart bytes) that arrive
    // meanwhile wait in arrival order.
    bool mStarting = false;
    std::vector<uint8_t> mHeldStops;
};

extern Game* gGame;
