#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Network.h"
#include "game/core/session/SessionProtocol.h"
#include "game/sim/WorldSections.h"

class DataPacker;
class TimeStep;

// The host of a session; it exists only on the machine that hosts. It keeps
// the eight lobby slots, collects every participant's step contribution,
// compares the synchronisation values, sends the combined steps with an
// adaptive command delay, runs the stop and restart handshake, and records or
// plays back the stream of step packets.
class Server
{
public:
    static constexpr int kNumSlots = 8;
    // A joining player that has not sent a valid join request by then is
    // kicked: until it does, nobody knows it runs our version or knows the
    // password.
    static constexpr double kJoinTimeOut = 10.0;
    // A contribution's lag is taken up to how far its step lies from the
    // newest step the host holds open, plus this allowance for the jitter of
    // the way there; a report beyond that by kLagNonsense is nonsense, and a
    // machine that sends kLagNonsenseLimit of those in a game is kicked.
    static constexpr int kLagAllowance = 8;
    static constexpr int kLagNonsense = 32;
    static constexpr int kLagNonsenseLimit = 48;
    // Contributions are taken only for steps this far ahead of the next step
    // to send; more than the largest command delay (a lag of 500 plus one).
    static constexpr int kStepWindow = 1024;

    // One lobby slot.
    struct PlayerInfo
    {
        std::string mLabel;
        std::string mNick;
        uint32_t mNetworkPlayerId = 0xFFFFFFFFu;
        int32_t mStartPosition = 0;
        bool mOpen = false;
        bool mClosedOrComputer = true;
        int32_t mHasMap = -1;
        int32_t mBossType = -1;
        int32_t mTeam = -1;
        bool mSetup = true;
        bool mAccepted = false;
        int32_t mComputerLevel = 1;
        // Engine time at which a joining player took the slot.
        double mJoinTime = 0.0;
    };

    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool Host(const char* name, bool singlePlayer);
    bool IsSinglePlayerGame() const { return mSinglePlayer; }
    bool IsStarted() const { return mStarted; }

    void SetMaxNumClients(int count);
    int GetMaxNumClients() const { return mClientLimit; }
    // The password a joiner must send: the create-game screen keeps it equal
    // to its password box while it is built; empty otherwise.
    static void SetJoinPassword(const std::string& password) { sJoinPassword = password; }
    static const std::string& GetJoinPassword() { return sJoinPassword; }
    // Called on the host when another player joined, so that the lobby
    // screens announce the chosen map again for the newcomer. The front end
    // installs it for every server; empty, a join announces nothing.
    static void SetPlayerJoinedHandler(std::function<void()> handler) { sPlayerJoinedHandler = std::move(handler); }
    void BlockClientJoin(bool block);
    int GetNumParticipants() const { return mParticipants; }

    // Slots.
    void OpenSlot(int k);
    void CloseSlot(int k);
    void ComputerSlot(int k, const std::string& name);
    bool IsAvailable(int k) const;
    bool IsComputerSlot(int k) const;
    bool IsPlayerSlot(int k) const;
    int GetComputer(int k) const;
    void SetComputer(int k, int level);
    void SetTeam(int k, int team);
    void SetBrother(int k, int bossType);
    PlayerInfo* GetPlayerInfo(int k);
    void CleanUpPlayerList();
    void SendLobbyData(bool sync);
    // The slot of a transport player, -1 for none.
    int FindSlot(const VX::Network::Player* player) const;
    // The family a slot plays: families follow the slots that carry a nick.
    int GetFamilyOfSlot(int k) const;
    // Kicks the player whose transport id the slot holds; a slot without one
    // (open, closed or a computer's) is passed over, as is the host's own.
    void KickSlot(int k, const std::string& reason);
    // Kicks the joining players whose join request has not come in time.
    void KickUnacceptedPlayers();

    // The game.
    void Go();
    void JoinRunningGame(VX::Network::Player* player);
    static void EndGame();

    static int ServerNetworkCallback(VX::Network::Message event, VX::Network::Player* player, const char* data,
                                     unsigned int size);
    void RecieveServerMessage(DataPacker* packet, VX::Network::Player* player);
    bool SendTimeStepIfReady(TimeStep* step);
    void OutOfSync(TimeStep* step);
    void PlayerOutOfSync(VX::Network::Player* player);
    // A machine's world digests of a step (message 20, the bytes after the
    // id): compared with the host's own of that step once both are in.
    void ReceiveWorldDigest(DataPacker* packet, VX::Network::Player* player);
    // A machine's answer to the host's digest query (message 23, the bytes
    // after the id): taken only from a machine asked, for the steps asked.
    void ReceiveStepDigests(DataPacker* packet, VX::Network::Player* player);
    // One report per machine and game: the chat line to everyone naming the
    // step, the machine's player and what differs, the alarm, the notice
    // that has every machine write its world out at the first step taken
    // from there on (WorldSections::kInterval), and the kick once the machine
    // has reached that step.
    void ReportDesync(int step, VX::Network::Player* player, const std::string& what);
    // How many steps after the compared one a machine's answer may take
    // before the compared step is reported instead.
    static constexpr int kSearchSteps = 2 * WorldSections::kInterval;

    const std::list<TimeStep*>& GetOpenSteps() const { return mOpenSteps; }
    int GetIntakeState() const { return mIntakeState; }

    // The command delay belongs to the program, not to one game.
    static int GetCommandDelay() { return sCommandDelay; }
    static void SetCommandDelay(int delay) { sCommandDelay = delay; }
    static int GetDelayDecreaseCounter() { return sDelayDecreaseCounter; }
    static void SetDelayDecreaseCounter(int counter) { sDelayDecreaseCounter = counter; }
    // One step of the delay's adaptation to the step's largest lag.
    static void AdaptCommandDelay(int largestLag, int numPlayers);
    // A held delay no longer adapts: every game then plays its orders at the
    // same steps whatever the machines' lag (a late step is waited for).
    // Zero lets it adapt again.
    static void HoldCommandDelay(int delay);

    // Recordings. A recording that is running when a game starts keeps the
    // lobby data the game starts from beside it (<file>.lobby); a playback
    // that is open when a game starts sends that lobby data again, so that
    // the game starts from the recorded seed and players.
    void StartRecording(const char* file);
    void PlayRecording(const char* file);
    void StopRecording();
    bool IsPlayingBack() const { return mPlayback; }
    int GetRecordedPacketCount() const { return mRecordedPacketCount; }
    bool IsRecording() const { return mRecordFile != nullptr; }
    // The console commands "start_recording", "stop_recording" and
    // "play_recording", each taking the file name. Without a host, or for a
    // playback while a game runs, the request waits for the next game this
    // program hosts.
    static void RegisterConsoleCommands();
    enum RecordingRequest
    {
        REQUEST_NONE,
        REQUEST_RECORD,
        REQUEST_PLAY,
    };
    static void RequestRecording(RecordingRequest request, const std::string& file);

private:
    static std::string sJoinPassword;
    static std::function<void()> sPlayerJoinedHandler;
    void ResetSlot(int k);
    void MoveSlot(int from, int to);
    void HandlePlayerJoined(VX::Network::Player* player);
    void HandleNickKnown(VX::Network::Player* player, const char* data, unsigned int size);
    void HandlePlayerLeft(VX::Network::Player* player);
    void HandleGameData(VX::Network::Player* player, const char* data, unsigned int size);
    void HandleJoinRequest(VX::Network::Player* player, const char* data, unsigned int size);
    void HandleStartPosition(VX::Network::Player* player, const char* data, unsigned int size);
    void HandleReadyAnswer(VX::Network::Player* player);
    void OpenHandshake();
    void CloseHandshakeWhenComplete();
    bool IsParticipant(const VX::Network::Player* player) const;
    void DeleteOpenSteps();
    void OfferOpenSteps();
    void Kick(VX::Network::Player* player, const std::string& reason);
    bool IsHostPlayer(const VX::Network::Player* player) const;
    // What a peer may not send is dropped, and said once per peer and kind
    // on the host's console; where the host's player should know, also on
    // the host's screen.
    void Refuse(const VX::Network::Player* player, const std::string& what, bool onScreen);
    // The lag a contribution for the step reports, bounded to what the host
    // sees of the machine; a machine that keeps reporting nonsense is kicked.
    int BoundedLag(VX::Network::Player* player, int32_t step, int reported);
    void ReplayInto(DataPacker& packet);
    void CloseRecordingFiles();

    bool mSinglePlayer = false;
    bool mStarted = false;
    bool mJoinBlocked = false;
    int32_t mIntakeState = -1;
    std::list<TimeStep*> mOpenSteps;
    PlayerInfo mSlots[kNumSlots];
    int32_t mParticipants = 0;
    // The transport ids counted in mParticipants: a player kicked for want of
    // a free slot was never counted and must not be uncounted when it leaves.
    std::set<uint32_t> mParticipantIds;
    // When each participant joined the transport: one that has not been
    // accepted by its join request in kJoinTimeOut is kicked.
    std::map<uint32_t, double> mJoinTimes;
    // The refusals said in this game, by transport id and kind.
    std::set<std::pair<uint32_t, std::string>> mRefusalsSaid;
    // Each machine's contributions in this game whose lag was nonsense.
    std::map<uint32_t, int> mLagNonsenseCounts;
    // The participants that answered the stop handshake; each counts once.
    std::set<uint32_t> mReadyAnswers;
    int32_t mClientLimit = 0;
    // The first step not yet sent in this game.
    int32_t mNextStep = 0;

    // The world digests not yet compared: the host's own by step, and the
    // others' by step and transport id until the host's of their step is in.
    std::map<int32_t, WorldSections> mHostDigests;
    std::map<std::pair<int32_t, uint32_t>, WorldSections> mWaitingDigests;
    // The machines reported out of sync in this game: each is reported once.
    std::set<uint32_t> mOutOfSyncIds;
    // A machine whose draws parted between two steps whose worlds are taken
    // is kicked once it has sent the next one, so that every machine writes
    // the world of that step: the transport id and the step.
    std::map<uint32_t, int32_t> mKicksAtStep;
    // The last compared step at which each machine's world was the host's,
    // by transport id.
    std::map<uint32_t, int32_t> mLastAgreed;
    // The search back from a compared step whose digests differ to the first
    // step between at which they do: the host's own machine and the machine
    // that parted are asked for the digests of those steps, and the first
    // step whose digests differ is reported once both answers are in.
    struct DigestSearch
    {
        int32_t mCompared = 0;
        std::string mWhat;
        int32_t mFirst = 0;
        int mCount = 0;
        bool mHostIn = false;
        bool mTheirsIn = false;
        SessionProtocol::StepDigests mHost;
        SessionProtocol::StepDigests mTheirs;
    };
    std::map<uint32_t, DigestSearch> mSearches;
    // Reports the search's machine at the first step whose digests differ,
    // or at the compared step when no answer names an earlier one.
    void FinishSearch(uint32_t id);
    // A search whose answers have not come by kSearchSteps after its compared
    // step reports the compared step.
    void FinishLateSearch(VX::Network::Player* player, int32_t step);
    void ForgetDigests();
    void CompareDigests(int32_t step, VX::Network::Player* player, const WorldSections& theirs,
                        const WorldSections& host);

    std::ofstream* mRecordFile = nullptr;
    std::string mRecordName;
    std::ifstream* mPlaybackFile = nullptr;
    // The lobby data last sent, and the one a playback starts its game from.
    std::vector<char> mLastLobby;
    std::vector<char> mPlaybackLobby;
    static RecordingRequest sPendingRequest;
    static std::string sPendingFile;
    int32_t mRecordedPacketCount = 0;
    bool mPlayback = false;

    static int sCommandDelay;
    static int sDelayDecreaseCounter;
    static bool sDelayHeld;
};

// Null on every machine but the host.
extern Server* gServer;
