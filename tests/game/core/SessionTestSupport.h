#pragma once

// A hosted session inside one test: the transport on its loop-back carrier,
// the engine timer on a clock the test moves, a World prepared from a small
// map ini, the host's Server and this machine's Game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "engine/core/NetworkImpl.h"
#include "engine/core/Timer.h"
#include "game/sim/DataPacker.h"
#include "game/sim/FamilyMessageSender.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/core/Player.h"
#include "game/core/MapIniFile.h"
#include "game/sim/World.h"
#include "game/play/Game.h"
#include "game/core/session/Server.h"
#include "game/core/session/SessionProtocol.h"
#include "tests/support/TempFolder.h"

namespace SessionTest
{
inline double& ClockSeconds()
{
    static double seconds = 0.0;
    return seconds;
}

inline double TestClock()
{
    return ClockSeconds();
}

// Every game message the host's own client hears, id byte first.
inline std::vector<std::vector<char>>& ClientHeard()
{
    static std::vector<std::vector<char>> heard;
    return heard;
}

// The map of the tests: no set-up script, no contract pool, no computer
// players' brains, so a World runs with nothing but its own rules.
inline const char* MapIni()
{
    return "[Logic]\nSetup=\nInternationalPool=?\nNumPlayers=2\n"
           "[AIPlayers]\nDisabled=1\n"
           "[Startup]\nSplashDelay=0\nSimulationSteps=16\n"
           "[Maps]\nTileMap=test.rkm\n";
}


// A carrier for the session tests: this machine hosts (id 1) and the test
// adds remote players that exist only as records. What this machine sends is
// kept; what is addressed to this machine is delivered on Poll, as the real
// carriers do. Remote players can mirror every contribution of the host's
// own World (a client whose simulation runs alike), changed by a hook.
class TestCarrier : public VX::NetworkImpl
{
public:
    struct Sent
    {
        uint32_t to = 0; // 0: everybody
        int type = 0;
        std::vector<char> data;
        bool sync = false;
    };
    struct Kick
    {
        uint32_t id = 0;
        std::string reason;
    };
    typedef std::function<void(uint32_t clientId, SessionProtocol::ClientStep& step)> MirrorHook;

    bool Initialize() override { return true; }
    void Deinitialize() override { TerminateSession(); }
    bool Host(const char*, const char*) override
    {
        mHost = NewPlayer("Host", 1);
        VX::gNetwork->SetPlayerID(1);
        VX::gNetwork->SetHostID(1);
        VX::gNetwork->NotifyBoth(VX::Network::EV_PLAYER_JOINED, mHost, nullptr, 0);
        return true;
    }
    unsigned int EnumHosts(const char*) override { return 0; }
    bool GetHostData(int, std::string&, std::string&, unsigned long&, unsigned long&) override { return false; }
    bool Connect(unsigned int) override { return false; }
    bool SendTo(VX::Network::Player* player, VX::Network::MessageType type, const char* data, unsigned int size,
                bool sync, unsigned long) override
    {
        if (player == nullptr)
            return false;
        Keep(player->id, type, data, size, sync);
        if (player == mHost)
            Queue(type, false, data, size);
        return true;
    }
    bool SendToAll(VX::Network::MessageType type, const char* data, unsigned int size, bool sync,
                   unsigned long) override
    {
        Keep(0, type, data, size, sync);
        Queue(type, false, data, size);
        return true;
    }
    bool SendToServer(VX::Network::MessageType type, const char* data, unsigned int size, bool,
                      unsigned long) override
    {
        Queue(type, true, data, size);
        return true;
    }
    void TerminateSession() override
    {
        mInbox.clear();
        std::list<VX::Network::Player*> players;
        if (VX::gNetwork == nullptr)
            return;
        VX::gNetwork->GetPlayers(players);
        if (!players.empty())
            VX::gNetwork->NotifyBoth(VX::Network::EV_SESSION_LOST, nullptr, nullptr, 0);
        for (VX::Network::Player* player : players)
            VX::gNetwork->RemovePlayer(player);
        mHost = nullptr;
        mMirrors.clear();
    }
    void SetMaxPlayers(int count) override { mMaxPlayers = count; }
    unsigned long TimeSinceLastMessage(VX::Network::Player* player) override
    {
        auto it = mSilence.find(player != nullptr ? player->id : 0);
        return it == mSilence.end() ? 0 : it->second;
    }
    void SetDefaultNick() override {}
    bool ChangeNick(const std::string& nick) override
    {
        mNick = nick;
        if (mHost != nullptr)
            VX::gNetwork->NotifyBoth(VX::Network::EV_NICK_CHANGED, mHost, nick.c_str(),
                                     static_cast<unsigned int>(nick.size() + 1));
        return true;
    }
    bool KickPlayer(VX::Network::Player* player, std::string reason) override
    {
        if (player == nullptr)
            return false;
        mKicks.push_back(Kick{player->id, reason});
        return true;
    }
    const std::string& GetNick() override { return mNick; }
    unsigned long GetPlayerIP(VX::Network::Player*) override { return 0; }
    void Poll() override
    {
        std::deque<Entry> batch;
        batch.swap(mInbox);
        for (const Entry& entry : batch)
            Deliver(entry);
    }

    // A remote player joins and names itself; it mirrors the host's
    // contributions when asked to.
    VX::Network::Player* AddClient(uint32_t id, const std::string& nick, bool mirror)
    {
        VX::Network::Player* player = NewPlayer(nick.c_str(), id);
        VX::gNetwork->NotifyServer(VX::Network::EV_PLAYER_JOINED, player, nullptr, 0);
        VX::gNetwork->NotifyBoth(VX::Network::EV_NICK_CHANGED, player, nick.c_str(),
                                 static_cast<unsigned int>(nick.size() + 1));
        if (mirror)
            mMirrors.push_back(id);
        return player;
    }
    // A remote peer joins the transport and says nothing more.
    VX::Network::Player* AddSilentClient(uint32_t id)
    {
        VX::Network::Player* player = NewPlayer("", id);
        VX::gNetwork->NotifyServer(VX::Network::EV_PLAYER_JOINED, player, nullptr, 0);
        return player;
    }
    void RemoveClient(uint32_t id)
    {
        VX::Network::Player* player = VX::gNetwork->GetPlayer(id);
        mMirrors.erase(std::remove(mMirrors.begin(), mMirrors.end(), id), mMirrors.end());
        if (player == nullptr)
            return;
        VX::gNetwork->NotifyBoth(VX::Network::EV_PLAYER_LEFT, player, nullptr, 0);
        VX::gNetwork->RemovePlayer(player);
    }
    // A game message from a remote player reaches the host's server at once.
    void FromClient(uint32_t id, const std::vector<char>& bytes)
    {
        VX::Network::Player* player = VX::gNetwork->GetPlayer(id);
        VX::gNetwork->NotifyServer(VX::Network::EV_GAME_DATA, player, bytes.data(),
                                   static_cast<unsigned int>(bytes.size()));
    }
    // Game messages sent to everybody, id byte first.
    std::vector<std::vector<char>> SentToAll(int id) const
    {
        std::vector<std::vector<char>> out;
        for (const Sent& sent : mSent)
        {
            if (sent.to == 0 && sent.type == VX::Network::MT_GAME_DATA && !sent.data.empty() &&
                static_cast<uint8_t>(sent.data[0]) == id)
                out.push_back(sent.data);
        }
        return out;
    }
    std::vector<std::string> ChatLines() const
    {
        std::vector<std::string> out;
        for (const Sent& sent : mSent)
        {
            if (sent.type == VX::Network::MT_CHAT)
                out.push_back(SessionProtocol::TextOf(sent.data.data(), static_cast<unsigned int>(sent.data.size())));
        }
        return out;
    }

    std::vector<Sent> mSent;
    std::vector<Kick> mKicks;
    std::map<uint32_t, unsigned long> mSilence;
    MirrorHook mMirrorHook;
    int mMaxPlayers = 0;

private:
    struct Entry
    {
        int type = 0;
        bool toServer = false;
        std::vector<char> data;
    };

    VX::Network::Player* NewPlayer(const char* nick, uint32_t id)
    {
        VX::Network::Player* player = new VX::Network::Player();
        player->nick = nick;
        player->id = id;
        VX::gNetwork->AddPlayer(player);
        return player;
    }
    void Keep(uint32_t to, int type, const char* data, unsigned int size, bool sync)
    {
        Sent sent;
        sent.to = to;
        sent.type = type;
        if (data != nullptr)
            sent.data.assign(data, data + size);
        sent.sync = sync;
        mSent.push_back(sent);
    }
    void Queue(int type, bool toServer, const char* data, unsigned int size)
    {
        Entry entry;
        entry.type = type;
        entry.toServer = toServer;
        if (data != nullptr)
            entry.data.assign(data, data + size);
        mInbox.push_back(entry);
    }
    void Deliver(const Entry& entry)
    {
        VX::Network* network = VX::gNetwork;
        if (network == nullptr || mHost == nullptr)
            return;
        const char* data = entry.data.empty() ? nullptr : entry.data.data();
        unsigned int size = static_cast<unsigned int>(entry.data.size());
        if (entry.type == VX::Network::MT_START)
            network->NotifyClient(VX::Network::EV_START, mHost, data, size);
        else if (entry.type == VX::Network::MT_PAUSE)
            network->NotifyClient(VX::Network::EV_PAUSE, mHost, data, size);
        else if (entry.type != VX::Network::MT_GAME_DATA || size == 0)
            return;
        else if (!entry.toServer)
            network->NotifyClient(VX::Network::EV_GAME_DATA, mHost, data, size);
        else
        {
            network->NotifyServer(VX::Network::EV_GAME_DATA, mHost, data, size);
            if (entry.data[0] == 0)
                Mirror(entry.data);
        }
    }
    void Mirror(const std::vector<char>& hostBytes)
    {
        for (uint32_t id : std::vector<uint32_t>(mMirrors))
        {
            DataPacker in;
            in.WriteBytes(hostBytes.data() + 1, static_cast<int>(hostBytes.size() - 1));
            SessionProtocol::ClientStep step;
            if (!SessionProtocol::ReadClientStep(in, step))
                continue;
            // The host's own orders stay with the host.
            step.records.clear();
            if (mMirrorHook)
                mMirrorHook(id, step);
            DataPacker out;
            SessionProtocol::WriteClientStep(out, step);
            const char* bytes = reinterpret_cast<const char*>(out.GetData());
            FromClient(id, std::vector<char>(bytes, bytes + out.GetSize()));
        }
    }

    VX::Network::Player* mHost = nullptr;
    std::string mNick;
    std::deque<Entry> mInbox;
    std::vector<uint32_t> mMirrors;
};

class SessionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClockSeconds() = 100.0;
        VX::Timer::SetClockSource(TestClock);
        VX::Timer::Initialize();
        mCarrier = new TestCarrier();
        VX::Network::RegisterNetworkCarrier(mCarrier);
        ASSERT_TRUE(VX::Network::Initialize());
        ASSERT_TRUE(VX::gNetwork->SetCarrier(VX::Network::CARRIER_NETWORK));
        mFolder = new TestSupport::TempFolder("session");
        TestSupport::WriteFile("map.ini", MapIni());
        gMapIniFile = VX::IniFile::Open("map.ini");
        mWorld = new World();
        g_pWorld = mWorld;
        mSavedLanguage = LocaleTable::Get().GetLanguage();
        LocaleTable::Get().SetLanguage("sessiontest");
        mSavedDelay = Server::GetCommandDelay();
        mSavedCounter = Server::GetDelayDecreaseCounter();
    }

    void TearDown() override
    {
        delete mGame;
        mGame = nullptr;
        delete mServer;
        mServer = nullptr;
        if (mWorld->IsInitialized())
            mWorld->Clear();
        delete mWorld;
        g_pWorld = nullptr;
        VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
        delete mFolder;
        VX::Network::Deinitialize();
        VX::Network::RegisterNetworkCarrier(nullptr);
        delete mCarrier;
        mCarrier = nullptr;
        VX::Timer::Deinitialize();
        VX::Timer::SetClockSource(nullptr);
        LocaleTable::Get().SetLanguage(mSavedLanguage);
        LocaleTable::Get().SetChanged(false);
        Server::SetCommandDelay(mSavedDelay);
        Server::SetDelayDecreaseCounter(mSavedCounter);
    }

    // The host's machine: a Server hosting "Boss" and its Game, with the
    // given computer slots after the host's own.
    void HostWithComputers(int computers, bool singlePlayer = false)
    {
        mServer = new Server();
        mGame = new Game();
        ASSERT_TRUE(mServer->Host("Boss", singlePlayer));
        VX::gNetwork->ChangeNick("Boss");
        for (int k = 1; k <= computers; ++k)
        {
            mServer->ComputerSlot(k, "Computer " + std::to_string(k));
            mServer->SetTeam(k, k);
        }
        for (int k = computers + 1; k < Server::kNumSlots; ++k)
            mServer->CloseSlot(k);
        mServer->SetTeam(0, 0);
        VX::gNetwork->Poll();
        mServer->SendLobbyData(true);
        VX::gNetwork->Poll();
    }

    // Starts the game as Game::Run does before its loops, with the
    // pre-simulation long enough that every step runs at once.
    void StartGame(int steps)
    {
        mGame->mPreSimulationSteps = steps + 100;
        mGame->StartGame();
    }

    // Runs Game::Update until the clock has reached the step or the bound ran out.
    void RunToStep(int step)
    {
        for (int i = 0; i < step * 4 + 100 && gGameTime.GetStep() < step; ++i)
            mGame->Update();
    }

    struct Orders
    {
        int posted = 0;
        int lastPool = -1;
    };
    // Plays to the step with Game::Update, the host's family ordering an
    // ammunition pool before each update when asked to; then lets the orders
    // still on their way come due.
    Orders PlayTo(int steps, bool order)
    {
        Orders orders;
        for (int i = 0; i < steps * 4 + 100 && gGameTime.GetStep() < steps; ++i)
        {
            if (order)
            {
                orders.lastPool = orders.posted++ % 3;
                g_pWorld->GetPlayer(0)->GetFamilySender().SendSetAmmoPool(orders.lastPool);
            }
            mGame->Update();
        }
        const int due = gGameTime.GetStep() + Server::GetCommandDelay() + 4;
        for (int i = 0; i < 1000 && (gGameTime.GetStep() < due || !mWorld->GetMessageQueue().empty()); ++i)
            mGame->Update();
        return orders;
    }

    // The game over the loop-back carrier, as single-player and skirmish games run.
    void UseLoopBack() { ASSERT_TRUE(VX::gNetwork->SetCarrier(VX::Network::CARRIER_LOOPBACK)); }

    TestCarrier* mCarrier = nullptr;
    TestSupport::TempFolder* mFolder = nullptr;
    World* mWorld = nullptr;
    Server* mServer = nullptr;
    Game* mGame = nullptr;
    std::string mSavedLanguage;
    int mSavedDelay = 2;
    int mSavedCounter = 0;
};

// A client step contribution's bytes, id included.
inline std::vector<char> ClientStepBytes(int step, int lag, const int32_t sync[6], const std::vector<char>& records,
                                         int count)
{
    DataPacker packet;
    packet.WriteByte(0);
    packet.WriteInt(step);
    packet.WriteShort(static_cast<uint16_t>(lag));
    for (int i = 0; i < 6; ++i)
        packet.WriteInt(sync[i]);
    int figure = 0;
    if (count > 0)
    {
        figure = static_cast<int>(records.size()) + 8 * count + 2;
        packet.WriteShort(static_cast<uint16_t>(figure));
        packet.WriteShort(static_cast<uint16_t>(count));
        packet.WriteBytes(records.data(), static_cast<int>(records.size()));
    }
    else
        packet.WriteShort(0);
    const char* data = reinterpret_cast<const char*>(packet.GetData());
    return std::vector<char>(data, data + packet.GetSize());
}
// Machines of a session as processes of the session peer program, started
// together in the current folder on a port of their own and waited for to
// the end; each one's output goes to its own log.
struct PeerRun
{
    std::vector<int> status;
    std::vector<std::string> output;
};

// A port of 0 draws one.
inline PeerRun RunPeers(const std::vector<std::string>& arguments, int chosenPort = 0)
{
    std::random_device random;
    const int port = chosenPort != 0 ? chosenPort : 24000 + static_cast<int>(random() % 20000);
    // Another run of these tests on this machine may draw the same port: the
    // session's own name keeps its machines out of this one.
    const std::string session = "tarnwick-lockstep-" + std::to_string(random());
    PeerRun run;
    run.status.assign(arguments.size(), -1);
    run.output.resize(arguments.size());
    std::vector<std::thread> machines;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        // The peers bound themselves in time; timeout only catches one that hangs.
        const std::string line = "TARNWICK_NET_PORT=" + std::to_string(port) + " TARNWICK_PEER_SESSION=" + session +
                                 " timeout 660 " +
                                 TARNWICK_BINARY_DIR + "/tests/sessionpeer/sessionpeer " + arguments[i] +
                                 " > peer" + std::to_string(i) + ".log 2>&1";
        int* status = &run.status[i];
        machines.emplace_back([line, status] { *status = std::system(line.c_str()); });
    }
    for (std::thread& machine : machines)
        machine.join();
    for (size_t i = 0; i < arguments.size(); ++i)
        run.output[i] = TestSupport::ReadFile("peer" + std::to_string(i) + ".log");
    return run;
}

// The sample city as the peers load it, in the current folder: the game
// folder's data (its voices and speech events among it), the null renderer,
// the shipped settings with the lobby seed fixed, and the city's own map ini
// as "city.ini".
inline void PrepareCityFolder()
{
    namespace fs = std::filesystem;
    const fs::path game(TARNWICK_GAME_DIR);
    fs::create_directory_symlink(game / "data", "data");
    fs::create_directories("Renderers");
    fs::copy_file(game / "Renderers" / "RendererNull.so", "Renderers/RendererNull.so");
    TestSupport::WriteFile("config/system.ini", "[RendererFactory]\nUsedRendererDLL=Renderers\\RendererNull.so\n");
    TestSupport::WriteFile("config/rk.ini", TestSupport::ReadFile(std::string(TARNWICK_SOURCE_DIR) + "/config/rk.ini") +
                                                "\n[Server]\nRandomRandom=0\n");
    TestSupport::WriteFile("city.ini", TestSupport::ReadFile((game / "data/maps/samplecity/samplecity.ini").string()));
}

// The city's families started by the world's own start units (the boss, his
// safehouse crew, the bouncer of a family without one) instead of the map's
// set-up script, for the runs that play with those units.
inline void UseBuiltInStartUnits()
{
    std::string ini = TestSupport::ReadFile("city.ini");
    const std::string key = "\nSetup=data/lua/mapsetup/stdsetup.lua\n";
    const size_t at = ini.find(key);
    ASSERT_NE(at, std::string::npos) << "the city names its set-up script";
    ini.replace(at, key.size(), "\nSetup=\n");
    TestSupport::WriteFile("city.ini", ini);
}

// The city's standard set-up run with a scenario's own settings first (Lua
// lines, for instance "setup_spread = false" to seat every family at the
// start marker of its own colour instead of spreading the families over the
// city), for a scenario laid out around the start the city had.
inline void UseSetupSettings(const std::string& settings)
{
    std::string ini = TestSupport::ReadFile("city.ini");
    const std::string key = "\nSetup=data/lua/mapsetup/stdsetup.lua\n";
    const size_t at = ini.find(key);
    ASSERT_NE(at, std::string::npos) << "the city names its set-up script";
    ini.replace(at, key.size(), "\nSetup=scenariosetup.lua\n");
    TestSupport::WriteFile("city.ini", ini);
    TestSupport::WriteFile("scenariosetup.lua", settings + "\nvx.include(\"data/lua/mapsetup/stdsetup.lua\")\n");
}

// The lines of a peer's output that begin with the word, the word cut off.
inline std::vector<std::string> PeerLines(const std::string& output, const std::string& word)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
    {
        if (line == word)
            lines.push_back(std::string());
        else if (line.compare(0, word.size() + 1, word + " ") == 0)
            lines.push_back(line.substr(word.size() + 1));
    }
    return lines;
}

// The end of a machine's output, where a run that failed says why.
inline std::string Tail(const std::string& output)
{
    return output.size() > 3000 ? output.substr(output.size() - 3000) : output;
}

// The step of the one line of the word in a machine's output; -1 when no line
// or more than one names it.
inline int StepOf(const std::string& output, const char* word)
{
    const std::vector<std::string> lines = PeerLines(output, word);
    return lines.size() == 1 ? std::atoi(lines[0].c_str()) : -1;
}

// The replay steps as the recorded game did: the host's STEP line of every
// one of the steps, synchronisation values and digest alike.
inline void ExpectReplayedSteps(const std::string& recordedOutput, const std::string& replayedOutput, int steps)
{
    const std::vector<std::string> recorded = PeerLines(recordedOutput, "STEP");
    const std::vector<std::string> replayed = PeerLines(replayedOutput, "STEP");
    ASSERT_EQ(recorded.size(), static_cast<size_t>(steps)) << recordedOutput;
    ASSERT_EQ(replayed.size(), static_cast<size_t>(steps)) << replayedOutput;
    for (int step = 0; step < steps; ++step)
        ASSERT_EQ(replayed[static_cast<size_t>(step)], recorded[static_cast<size_t>(step)])
            << "the replay breaks at step " << step;
}
// The words of a peer's line.
inline std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The lines of the word, at least that many in the reference output, stand
// alike in every other output, line by line.
inline void ExpectLinesAlike(const std::string& reference, const std::vector<std::string>& others,
                             const std::string& word, int atLeast)
{
    const std::vector<std::string> lines = PeerLines(reference, word);
    ASSERT_GE(lines.size(), static_cast<size_t>(atLeast)) << reference;
    for (const std::string& output : others)
    {
        const std::vector<std::string> other = PeerLines(output, word);
        ASSERT_EQ(other.size(), lines.size()) << output;
        for (size_t i = 0; i < lines.size(); ++i)
            ASSERT_EQ(other[i], lines[i]) << "the " << word << " lines part at line " << i;
    }
}

// The lines of the word, at least one in the reference output, begin every
// other output, line by line: a replay, or a machine that stops after the
// host, may go on past the reference's last line.
inline void ExpectLinesAlikeAsFar(const std::string& reference, const std::vector<std::string>& others,
                                  const std::string& word)
{
    const std::vector<std::string> lines = PeerLines(reference, word);
    ASSERT_FALSE(lines.empty()) << reference;
    for (const std::string& output : others)
    {
        const std::vector<std::string> other = PeerLines(output, word);
        ASSERT_GE(other.size(), lines.size()) << output;
        for (size_t i = 0; i < lines.size(); ++i)
            ASSERT_EQ(other[i], lines[i]) << "the " << word << " lines part at line " << i;
    }
}

// Every machine of the session ended without a fault and never fell out of
// step.
inline void ExpectMachinesInStep(const PeerRun& session)
{
    for (size_t i = 0; i < session.output.size(); ++i)
    {
        ASSERT_EQ(session.status[i], 0) << "machine " << i << ":\n" << session.output[i];
        EXPECT_EQ(session.output[i].find("out of sync"), std::string::npos) << session.output[i];
    }
}

// Two machines played without a fault and their host's recording replayed:
// every machine and the replay hold the host's world digest after every step,
// and the replay gives the host's synchronisation values at every step.
inline void ExpectMachinesAndReplayAlike(const PeerRun& session, const PeerRun& replay, int steps)
{
    ASSERT_NO_FATAL_FAILURE(ExpectMachinesInStep(session));
    for (const std::string& output : session.output)
        EXPECT_EQ(output.find("dropped"), std::string::npos) << output;
    ASSERT_EQ(replay.status[0], 0) << replay.output[0];
    const std::string& host = session.output[0];
    ExpectLinesAlike(host, {session.output[1], replay.output[0]}, "DIGEST", steps - 1);
    const std::vector<std::string> stepLines = PeerLines(host, "STEP");
    ASSERT_EQ(stepLines.size(), static_cast<size_t>(steps)) << host;
    EXPECT_EQ(PeerLines(replay.output[0], "STEP"), stepLines) << "the replay's synchronisation values differ";
}
// As above for a game of computer players, which may end before its last
// step: once every family has its result the world steps no more, and every
// machine and the replay end in that step ("ENDED"), each with the peer's
// status for a game cut short. Every step played compares as above; played
// is the steps played.
inline void ExpectMachinesAndReplayAlikeToTheEnd(const PeerRun& session, const PeerRun& replay, int steps,
                                                 int& played)
{
    const std::string& host = session.output[0];
    const std::vector<std::string> ended = PeerLines(host, "ENDED");
    played = ended.empty() ? steps : std::stoi(ended[0]);
    if (ended.empty())
    {
        ExpectMachinesAndReplayAlike(session, replay, steps);
        return;
    }
    const int endedStatus = 4 << 8;
    for (size_t i = 0; i < session.output.size(); ++i)
    {
        EXPECT_EQ(session.status[i], endedStatus) << "machine " << i << ":\n" << session.output[i];
        EXPECT_EQ(PeerLines(session.output[i], "ENDED"), ended) << "machine " << i;
        EXPECT_EQ(session.output[i].find("out of sync"), std::string::npos) << session.output[i];
        EXPECT_EQ(session.output[i].find("dropped"), std::string::npos) << session.output[i];
    }
    EXPECT_EQ(replay.status[0], endedStatus) << replay.output[0];
    EXPECT_EQ(PeerLines(replay.output[0], "ENDED"), ended) << "the replay";
    // Each step's digest, by step, on the host.
    const auto digests = [](const std::string& output) {
        std::map<int, std::string> byStep;
        for (const std::string& line : PeerLines(output, "DIGEST"))
        {
            const size_t blank = line.find(' ');
            byStep[std::stoi(line.substr(0, blank))] = line;
        }
        return byStep;
    };
    const std::map<int, std::string> hostDigests = digests(host);
    ASSERT_GE(hostDigests.size(), static_cast<size_t>(played - 1)) << host;
    for (const std::string* output : {&session.output[1], &replay.output[0]})
    {
        const std::map<int, std::string> other = digests(*output);
        for (const auto& entry : hostDigests)
            if (entry.first < played)
            {
                const auto found = other.find(entry.first);
                ASSERT_TRUE(found != other.end() && found->second == entry.second)
                    << "the world digests part at step " << entry.first;
            }
    }
    const std::vector<std::string> stepLines = PeerLines(host, "STEP");
    const std::vector<std::string> replayed = PeerLines(replay.output[0], "STEP");
    EXPECT_GE(stepLines.size(), static_cast<size_t>(played)) << host;
    ASSERT_GE(replayed.size(), static_cast<size_t>(played)) << replay.output[0];
    for (size_t i = 0; i < static_cast<size_t>(played) && i < stepLines.size(); ++i)
        ASSERT_EQ(replayed[i], stepLines[i]) << "the replay's synchronisation values part at step " << i;
}

} // namespace SessionTest
