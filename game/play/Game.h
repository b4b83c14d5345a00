#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Network.h"
#include "game/core/HallOfFameResults.h"

class Label;
namespace SessionProtocol
{
struct LobbyData;
}
namespace VX
{
class IniFile;
class Widget;
}

// The client side of every session and the steps of a running game. The
// entry creates one at start-up; the program's in-game loop plays one game
// (with its restarts) through the steps below and returns to the menus. The
// transport's client callback decodes what the host sends and steers the loop
// through the flags below.
class Game
{
public:
    // The on-screen line that says who left a running game and why.
    static std::string LeaveLine(const VX::Network::Player& player);
    static constexpr int kMaxUpdateSteps = 50;
    static constexpr double kLagNoticeAfter = 2.0;
    // Where this machine writes its world of a step, beside its console log.
    static constexpr const char* kWorldDumpFolder = "desync";

    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void Update();
    void Render();
    void CheckConnections();
    void StopGame();
    static int ClientNetworkCallback(VX::Network::Message event, VX::Network::Player* player, const char* data,
                                     unsigned int size);

    // Writes the world of the step, as this machine compared it, into
    // desync/step-<step>-<nick>.txt and says where on the screen; the file's
    // name, or empty when the step is no longer kept or cannot be written.
    static std::string WriteWorldDump(int step);

    // Sets quit and clears restart and all ready.
    void Leave();
    // Ends this machine's joined session on its player's word: the host is
    // told at once, and this machine reads no "left" or "lost" lines of its
    // own doing.
    void EndOwnSession();
    // The time of the last step traffic becomes the engine timer's time.
    void SetCommandSetTime();
    void SetLagText(const std::string& text);
    void EnableLagText(bool on);
    const std::string& GetLagText() const { return mLagText; }
    bool IsLagTextEnabled() const { return mLagTextEnabled; }

    // Game start.
    bool IsReadyToStartGame();
    void StartGame();

    // The in-game loop's part of a session: a fresh session's flags (the lag
    // notice waits for the first step traffic), a start that leaves the world
    // unpaused with no unlock notice pending, the map's music, and the end of
    // a played game: resigning it when leaving on one's own, and its figures.
    void BeginSession();
    void StartGameUnpaused();
    void TakeMapMusic();
    void RecordGameResult();
    // A counted run quits once its steps are played or its game has ended.
    void QuitWhenStepsPlayed();
    // The start's loading marks hand their status line to the loop, which
    // shows it on the mission's splash before the mark's frame is drawn.
    void SetLoadingStatusHandler(std::function<void(const std::string&)> handler)
    {
        mLoadingStatusHandler = std::move(handler);
    }
    // The loop's part of every start and stop, whichever road it comes by (the
    // loop, a restart, a loaded savegame, the host's word): the start hands
    // over once the world is made, before a stop that came in meanwhile is
    // carried out; a stop hands over while the world still stands, after the
    // game's figures went to the profile.
    void SetStartedHandler(std::function<void()> handler) { mStartedHandler = std::move(handler); }
    void SetStoppingHandler(std::function<void()> handler) { mStoppingHandler = std::move(handler); }
    // The lobby screens' part of the host's lobby messages, installed by the
    // front end. The lobby data, decoded, on every machine, the host
    // included: the set-up screen rebuilds its rows and, on the host, settles
    // whether the game may start. A map the host announced: true when this
    // machine has it and made it the current map; without a handler the
    // answer is "no such map". A ranking the lobby data carried, decoded, for
    // the hall of fame beside the set-up screens. Without handlers the lobby
    // messages change only the session's own records.
    void SetLobbyDataHandler(std::function<void(const SessionProtocol::LobbyData&)> handler)
    {
        mLobbyDataHandler = std::move(handler);
    }
    void SetMapDataHandler(std::function<bool(const std::string&)> handler) { mMapDataHandler = std::move(handler); }
    void SetHallOfFameHandler(std::function<void(const HallOfFameResults&)> handler)
    {
        mHallOfFameHandler = std::move(handler);
    }

    // What the session leaves for the lobby's chat window, which the interface
    // takes each frame: the session's own lines (who joined), and that a game
    // has stopped, after which the chat is back in its lobby state.
    std::vector<std::string> TakeChatLines();
    bool TakeChatLeftGame();

    // The frame's pump; without the engine system (tests, tools) the transport
    // is polled directly.
    static bool PumpSystem();
    static bool QuitRequested();
    // The engine timer's time; 0 without one.
    static double Now();
    // A text of the game start's own category.
    static std::string GetSessionText(const char* key);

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
    // The join-game screen says while it exists; the console's join command
    // leaves the address there for the menus to connect to on their next frame.
    bool mJoinScreenOpen = false;
    std::string mJoinAddress;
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
    // The host ended the game this machine played; the session goes on in
    // the set-up, where the menus say it once.
    std::string mGameEndNotice;
    // Steps to play past the pre-simulation before the program quits; 0 plays on.
    int mQuitAfterSteps = 0;
    // A run told to play a count of steps whose start was refused has nothing
    // to wait for: the program quits, and its exit status is no longer 0.
    static void EndRefusedRun();
    static int GetExitStatus() { return sExitStatus; }
    static constexpr int kRefusedStartStatus = 2;
    // The status line of the last loading mark.
    std::string mLoadingStatus;
    // The mission's splash is up, as the loop says before each update: no
    // music starts and no players are counted behind it.
    bool mBehindSplash = false;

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
    void HandleGameData(VX::Network::Player* player, const char* data, unsigned int size);
    void HandleLobbyData(const char* data, unsigned int size);
    void ApplyLobbySetups(const SessionProtocol::LobbyData& lobby);
    void ApplyHeldLobby();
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
    // True while EndOwnSession takes the session down.
    bool mEndingOwnSession = false;
    // True while StartGame runs; the stops (their restart bytes) that arrive
    // meanwhile wait in arrival order.
    bool mStarting = false;
    std::vector<uint8_t> mHeldStops;
    std::function<void(const std::string&)> mLoadingStatusHandler;
    std::function<void()> mStartedHandler;
    std::function<void()> mStoppingHandler;
    std::function<void(const SessionProtocol::LobbyData&)> mLobbyDataHandler;
    // The last lobby data heard while a game ran, for the next game.
    std::unique_ptr<SessionProtocol::LobbyData> mHeldLobby;
    std::function<bool(const std::string&)> mMapDataHandler;
    std::function<void(const HallOfFameResults&)> mHallOfFameHandler;
    // Drawn off every frame; a process without the interface keeps only the
    // first lines.
    static constexpr size_t kMaxChatLines = 32;
    std::vector<std::string> mChatLines;
    bool mChatLeftGame = false;
};

extern Game* gGame;
