/*
 * Runs whole game sessions and checks how the game steps, starts, stops and reacts to its peers.
 * Some tests host a game on this machine with computer players over a loop-back carrier. Others
 * make this machine a client of a host that is only a record, and hand raw message bytes to the
 * client callback under a chosen player's ID, then read the result from the game's flags and the
 * world's setup list. The last test plays one game in three real processes and compares their
 * final lines.
 */
#include "tests/game/core/SessionTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "game/core/DeterministicRandom.h"
#include "game/core/FamilyMessageSender.h"
#include "game/core/Player.h"
#include "game/families/Family.h"

using namespace SessionTest;

namespace
{
class GameTest : public SessionFixture
{
protected:
    // Lobby data as a host would send it: the given nicks in the first
    // slots (computers where the flag says so), the rest empty.
    static std::vector<char> Lobby(int32_t seed, const std::vector<std::pair<std::string, bool>>& slots)
    {
        SessionProtocol::LobbyData lobby;
        lobby.seed = seed;
        for (size_t k = 0; k < slots.size(); ++k)
        {
            lobby.slots[k].nick = slots[k].first;
            lobby.slots[k].closedOrComputer = slots[k].second;
            // Start positions travel 1-based: the first slot sends 1, which the setup list then
            // holds as 0.
            lobby.slots[k].startPosition = static_cast<int32_t>(k) + 1;
            lobby.slots[k].team = static_cast<int>(k);
        }
        DataPacker packet;
        SessionProtocol::WriteLobbyData(packet, lobby);
        // The bytes are copied out because the packet that owns them ends with this function.
        const char* bytes = reinterpret_cast<const char*>(packet.GetData());
        return std::vector<char>(bytes, bytes + packet.GetSize());
    }

    // This machine as a client of a host that exists only as a record:
    // the test carrier's host record stands for the remote host.
    void ClientOfRemoteHost()
    {
        // Messages from player 1 count as the host's afterwards. Hosting creates that record, and
        // the new ID 7 then sets this machine apart from it. The pointer mGame is simply
        // overwritten, so a test that calls this again deletes the old game first.
        VX::gNetwork->TerminateSession();
        mGame = new Game();
        VX::gNetwork->ChangeNick("Alice");
        ASSERT_TRUE(VX::gNetwork->Host("remote", ""));
        VX::gNetwork->SetPlayerID(7);
        // Player 5 is an ordinary client, used to send messages that only the host may send.
        mCarrier->AddClient(5, "Mallory", false);
    }

    // Hands the bytes straight to the client callback, as if they had just arrived from that
    // player. They are handled before this returns, so a test can check the result on its next
    // line.
    void FromPlayer(uint32_t id, const std::vector<char>& bytes)
    {
        VX::gNetwork->NotifyClient(VX::Network::EV_GAME_DATA, VX::gNetwork->GetPlayer(id), bytes.data(),
                                   static_cast<unsigned int>(bytes.size()));
    }
};

TEST_F(GameTest, HostAndComputerRunHundredsOfStepsWithOrdersOverLoopBack)
{
    UseLoopBack();
    HostWithComputers(1);
    ASSERT_EQ(mWorld->GetPlayerSetups().size(), 2u);
    StartGame(300);
    Orders orders = PlayTo(300, true);
    EXPECT_GE(gGameTime.GetStep(), 300);
    // Guards the next check: with hardly any orders posted, the ammo pool would prove little.
    EXPECT_GT(orders.posted, 3);
    // The pool holds the value of the last order, so the orders went round the loop and were
    // carried out, not merely sent.
    EXPECT_EQ(gFamilies[0].mCurrentAmmoPool, orders.lastPool);
    // Command sets must be dropped once they are used. After 300 steps only about as many as the
    // command delay may remain.
    EXPECT_LE(mWorld->GetOpenCommandSets().size(), static_cast<size_t>(Server::GetCommandDelay() + 2));
    EXPECT_FALSE(mGame->mLeave);
}

TEST_F(GameTest, OneUpdateRunsAtMostFiftySteps)
{
    UseLoopBack();
    HostWithComputers(1);
    // A delay this long lets the World run ahead of the host's packets.
    Server::SetCommandDelay(120);
    StartGame(400);
    RunToStep(10);
    const int before = gGameTime.GetStep();
    mGame->Update();
    // Equality and not an upper bound: the update must have had more steps ready than it may run,
    // so that the limit is what stopped it.
    EXPECT_EQ(gGameTime.GetStep() - before, Game::kMaxUpdateSteps);
}

TEST_F(GameTest, ALonePlayerEndsTheGameThroughTheStopHandshake)
{
    UseLoopBack();
    // Run starts a game only when both map files exist, so they are written before it is called.
    TestSupport::WriteFile("test.rkm", "tiles");
    TestSupport::WriteFile("test.vis", "visibility");
    HostWithComputers(0, true);
    ASSERT_TRUE(mGame->IsReadyToStartGame());
    // Run returns once the host has ended the game and every machine answered.
    mGame->Run();
    EXPECT_TRUE(mGame->mLeave);
    EXPECT_TRUE(mGame->mAllReady);
    EXPECT_TRUE(mGame->mStopped);
    EXPECT_FALSE(mWorld->IsInitialized());
    EXPECT_EQ(mServer->GetIntakeState(), -1);
}

TEST_F(GameTest, RunNeedsTheTileMapAndVisibilityFiles)
{
    UseLoopBack();
    HostWithComputers(1);
    EXPECT_FALSE(mGame->IsReadyToStartGame());
    TestSupport::WriteFile("test.rkm", "tiles");
    EXPECT_FALSE(mGame->IsReadyToStartGame());
    TestSupport::WriteFile("test.vis", "visibility");
    EXPECT_TRUE(mGame->IsReadyToStartGame());
    // The pointer is cleared as well as the file closed, since the game would otherwise still see
    // a map file that is gone.
    VX::IniFile::Close(gMapIniFile);
    gMapIniFile = nullptr;
    EXPECT_FALSE(mGame->IsReadyToStartGame());
    // Without its files Run has to come back by itself, marked as stopped, instead of waiting for
    // a game that never starts.
    mGame->Run();
    EXPECT_TRUE(mGame->mStopped) << "no game was started";
}

TEST_F(GameTest, SplashTimeAndPreSimulationStepsComeFromTheMapAndTheSettings)
{
    struct Case
    {
        const char* map;
        const char* user;
        bool loading;
        double splash;
        int steps;
    };
    // The first row shows the map's splash time of 5 winning over the user's 10, and 10 steps
    // being raised to the minimum of 16. The second asks for 400 steps but gets 16 because a game
    // is being loaded. The third takes the user's splash time, as the map gives none, and keeps
    // its 400 steps. The last shows the defaults, 10 seconds and 300 steps.
    const Case cases[] = {
        {"SplashDelay=5\nSimulationSteps=10\n", "SplashDelay=10\n", false, 5.0, 16},
        {"SplashDelay=-1\nSimulationSteps=400\n", "", true, -1.0, 16},
        {"SimulationSteps=400\n", "SplashDelay=-1\n", false, -1.0, 400},
        {"", "", false, 10.0, 300},
    };
    for (const Case& c : cases)
    {
        VX::IniFile::Close(gMapIniFile);
        TestSupport::WriteFile("map.ini", std::string("[Startup]\n") + c.map);
        TestSupport::WriteFile("config/user.ini", std::string("[Startup]\n") + c.user);
        gMapIniFile = VX::IniFile::Open("map.ini");
        EXPECT_DOUBLE_EQ(Game::GetSplashTime(), c.splash) << c.map << " / " << c.user;
        EXPECT_EQ(Game::GetPreSimulationSteps(c.loading), c.steps) << c.map;
    }
}

TEST_F(GameTest, LobbyDataBuildsTheSetupListLocalFamilyAndSeed)
{
    ClientOfRemoteHost();
    // Alice sits in lobby slot 2, but the empty slot 1 is skipped, so she becomes entry 1 of the
    // list. Her start position still comes from her lobby slot: 3 on the wire, 2 in the list.
    FromPlayer(1, Lobby(0, {{"Boss", false}, {"", true}, {"Alice", false}, {"Computer", true}}));
    const std::vector<PlayerSetup>& setups = mWorld->GetPlayerSetups();
    ASSERT_EQ(setups.size(), 3u) << "an empty slot adds no entry";
    EXPECT_EQ(setups[1].mName, "Alice");
    EXPECT_EQ(setups[1].mStartPosition, 2) << "1-based on the wire";
    EXPECT_TRUE(setups[2].mIsComputer);
    EXPECT_EQ(mGame->mLocalSlot, 1) << "Alice plays the second family";
    // The lobby sent seed 0, which is not used as it stands but replaced by a fixed value.
    EXPECT_EQ(mGame->mSessionSeed, static_cast<int32_t>(DeterministicRandom::kZeroSeedReplacement));

    // Start positions follow the slots to their families.
    std::vector<char> positions(36, 0);
    // The message is 36 bytes: the ID 8, padded to four bytes, then a four-byte number for each of
    // eight slots. Alice's lobby slot 2 lies at 4 + 4 * 2 = 12, and the 6 there becomes position
    // 5. The Boss's slot holds 0, which becomes -1.
    positions[0] = 8;
    positions[4 + 4 * 2] = 6;
    FromPlayer(1, positions);
    EXPECT_EQ(setups[1].mStartPosition, 5);
    EXPECT_EQ(setups[0].mStartPosition, -1);

    // A second lobby message replaces the list instead of adding to it.
    FromPlayer(1, Lobby(77, {{"Boss", false}, {"Alice", false}}));
    EXPECT_EQ(mWorld->GetPlayerSetups().size(), 2u);
    EXPECT_EQ(mGame->mSessionSeed, 77);
}

TEST_F(GameTest, HostOnlyMessagesAreObeyedFromTheHostOnly)
{
    ClientOfRemoteHost();
    FromPlayer(1, Lobby(5, {{"Boss", false}, {"Alice", false}}));
    struct Case
    {
        const char* name;
        std::vector<char> bytes;
    };
    // Each of these would change something if the host sent it: the seed and the list, the leave
    // flag, the ready flag or the start positions.
    const Case cases[] = {
        {"lobby data", Lobby(9, {{"Mallory", false}})},
        {"stop", {2, 1}},
        {"all ready", {13}},
        {"start positions", std::vector<char>(36, 8)},
    };
    for (const Case& c : cases)
    {
        FromPlayer(5, c.bytes);
        EXPECT_EQ(mGame->mSessionSeed, 5) << c.name;
        EXPECT_EQ(mWorld->GetPlayerSetups().size(), 2u) << c.name;
        EXPECT_EQ(mWorld->GetPlayerSetups()[0].mStartPosition, 0) << c.name;
        EXPECT_FALSE(mGame->mLeave) << c.name;
        EXPECT_FALSE(mGame->mAllReady) << c.name;
    }
    // The same event is sent twice, first by the client and then by the host. The second shows
    // that the signal does work, so the first was refused because of its sender.
    VX::gNetwork->NotifyClient(VX::Network::EV_START, VX::gNetwork->GetPlayer(5), nullptr, 0);
    EXPECT_FALSE(mGame->mStartSignal);
    VX::gNetwork->NotifyClient(VX::Network::EV_START, VX::gNetwork->GetPlayer(1), nullptr, 0);
    EXPECT_TRUE(mGame->mStartSignal);
}

TEST_F(GameTest, BrokenOrForbiddenMessagesChangeNothing)
{
    ClientOfRemoteHost();
    FromPlayer(1, Lobby(5, {{"Boss", false}, {"Alice", false}}));
    std::vector<char> cut = Lobby(6, {{"Boss", false}});
    // Two bytes are missing at the end. The seed stands early in the data, yet it must stay 5 too,
    // so a broken message may not be applied in part.
    cut.resize(cut.size() - 2);
    FromPlayer(1, cut);
    EXPECT_EQ(mGame->mSessionSeed, 5);
    EXPECT_EQ(mWorld->GetPlayerSetups().size(), 2u);

    // Nothing of the game sends files to clients; the name stays unwritten.
    std::vector<char> file = {4, 'c', 'o', 'n', 'f', 'i', 'g', '/', 'x', '.', 'i', 'n', 'i', 0, 'b', 'a', 'd'};
    FromPlayer(1, file);
    EXPECT_FALSE(std::filesystem::exists("config/x.ini"));

    FromPlayer(1, {9});
    // Start positions cut to 3 of their 36 bytes. Alice keeps position 1 from the lobby.
    FromPlayer(1, {8, 0, 0});
    EXPECT_EQ(mWorld->GetPlayerSetups()[1].mStartPosition, 1);
}

TEST_F(GameTest, StopMessageEndsTheGameAndIsAnswered)
{
    ClientOfRemoteHost();
    FromPlayer(1, Lobby(5, {{"Boss", false}, {"Alice", false}}));
    mGame->StartGame();
    ASSERT_TRUE(mWorld->IsInitialized());
    // Emptied after the start, so that what is heard later comes from the stop.
    ClientHeard().clear();
    // This machine also carries the host's record, so what the client sends to its host arrives at
    // the server callback. The bytes are copied because the pointer is only lent for the call.
    VX::gNetwork->SetServerCallback([](VX::Network::Message event, VX::Network::Player*, const char* data,
                                       unsigned int size) {
        if (event == VX::Network::EV_GAME_DATA && data != nullptr)
            ClientHeard().push_back(std::vector<char>(data, data + size));
        return 0;
    });
    FromPlayer(1, {2, 1});
    EXPECT_TRUE(mGame->mLeave);
    EXPECT_TRUE(mGame->mRestart);
    EXPECT_TRUE(mGame->mStopped);
    EXPECT_FALSE(mWorld->IsInitialized());
    // The answer waits in the network until it is polled; before this line nothing would have been
    // heard.
    VX::gNetwork->Poll();
    ASSERT_FALSE(ClientHeard().empty());
    EXPECT_EQ(ClientHeard().back(), (std::vector<char>{13, 1}));
    // The client's own answer does not make everybody ready. Only the host's message does that.
    FromPlayer(1, {13});
    EXPECT_TRUE(mGame->mAllReady);
}

TEST_F(GameTest, LagNoticeCountsDownAndSilentPeersAreLeftOrKicked)
{
    struct Case
    {
        const char* name;
        bool hosting;
        unsigned long silence;
        std::string text;
        bool quit;
        bool kicked;
    };
    // A client gives its host 30 s: after 2.5 s of silence 27.5 are left, shown as 27, and at 30 s
    // it quits with no text. The hosting rows fit 32 s less the silence, 26.8 shown as 27 and then
    // 1, and at 31 s the client is kicked while the notice still shows.
    const Case cases[] = {
        {"client, host silent 2.5 s", false, 2500, "Connection problems: Leaving in 27 s...", false, false},
        {"client, host silent 30 s", false, 30000, "", true, false},
        {"client, host answers but steps stall", false, 0,
         "Connection problems: Waiting for server to kick player in about 29 s...", false, false},
        {"host, client silent 5.2 s", true, 5200, "Connection problems: Kicking client(s) in 27s...", false, false},
        {"host, client silent 31 s", true, 31000, "Connection problems: Kicking client(s) in 1s...", false, true},
    };
    for (const Case& c : cases)
    {
        // Every case builds its own session, so the last one's game, server and world are cleared
        // away first.
        delete mGame;
        mGame = nullptr;
        delete mServer;
        mServer = nullptr;
        if (mWorld->IsInitialized())
            mWorld->Clear();
        VX::gNetwork->TerminateSession();
        if (c.hosting)
        {
            HostWithComputers(1);
            mCarrier->AddClient(2, "Alice", false);
        }
        else
            ClientOfRemoteHost();
        // Both kinds of case get the same two human players, in place of whatever list the setup
        // made.
        mWorld->GetPlayerSetups() = {PlayerSetup("Boss", 5, false, 0, 0, 0), PlayerSetup("Alice", 5, false, 0, 1, 1)};
        mGame->StartGame();
        mCarrier->mKicks.clear();
        mCarrier->mSilence.clear();
        // A host watches client 2, while a client watches the host, player 1.
        mCarrier->mSilence[c.hosting ? 2u : 1u] = c.silence;
        // Three seconds without step traffic is past the 2 s that are let pass without a notice.
        mGame->mLastStepTraffic = VX::gTimer->GetTime() - 3.0;
        mGame->CheckConnections();
        EXPECT_EQ(mGame->GetLagText(), c.text) << c.name;
        EXPECT_EQ(mGame->mQuit, c.quit) << c.name;
        EXPECT_EQ(!mCarrier->mKicks.empty(), c.kicked) << c.name;
        if (c.kicked)
        {
            EXPECT_EQ(mCarrier->mKicks[0].reason, "Timed out") << c.name;
        }

        // The peer's silence is left as it was; recent step traffic alone takes the notice away.
        mGame->mLastStepTraffic = VX::gTimer->GetTime() - 1.0;
        mGame->CheckConnections();
        EXPECT_FALSE(mGame->IsLagTextEnabled()) << c.name << ": traffic within 2 s shows nothing";
    }
}

TEST_F(GameTest, LosingTheSessionOrBeingKickedAbortsTheGame)
{
    const VX::Network::Message events[] = {VX::Network::EV_SESSION_LOST, VX::Network::EV_KICKED};
    for (VX::Network::Message event : events)
    {
        delete mGame;
        mGame = nullptr;
        if (mWorld->IsInitialized())
            mWorld->Clear();
        ClientOfRemoteHost();
        FromPlayer(1, Lobby(5, {{"Boss", false}, {"Alice", false}}));
        mGame->StartGame();
        // Set beforehand to show that an abort cancels a restart already asked for.
        mGame->mRestart = true;
        VX::gNetwork->NotifyClient(event, VX::gNetwork->GetPlayer(1), nullptr, 0);
        EXPECT_TRUE(mGame->mQuit) << event;
        EXPECT_TRUE(mGame->mAborted) << event;
        EXPECT_FALSE(mGame->mRestart) << event;
        mGame->StopGame();
    }
}
} // namespace

namespace
{
// The order matters to the shell: the output goes to the file first, then the errors follow it
// there. Turned round, the errors would miss the log.
std::string RunInBackground(const std::string& command, const std::string& log)
{
    return command + " > " + log + " 2>&1";
}

// Returns the text from the first match up to the end of its line, without the line break, or an
// empty string when there is no match. A last line that has no line break is returned whole.
std::string LineStartingWith(const std::string& text, const std::string& start)
{
    size_t at = text.find(start);
    if (at == std::string::npos)
        return std::string();
    size_t end = text.find('\n', at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Three machines as three processes on 127.0.0.1: the host and two clients
// play 300 steps with orders; the host compares every step's values and would
// kick a machine that went its own way.
TEST(GameProcessesTest, HostAndTwoClientsAgreeOverTheNetworkCarrier)
{
    TestSupport::TempFolder folder("sessionpeers");
    // A random port from 24000 to 43999 makes it unlikely that two test runs on one machine meet.
    // The time limit of 90 s in the command ends a peer that hangs, so the joins below come to an
    // end.
    const int port = 24000 + static_cast<int>(std::random_device()() % 20000);
    const std::string peer = std::string("TARNWICK_NET_PORT=") + std::to_string(port) + " timeout 90 " +
                             TARNWICK_BINARY_DIR + "/tests/sessionpeer/sessionpeer ";
    const std::string commands[3] = {peer + "host 300 2", peer + "join 300 Alice", peer + "join 300 Bob"};
    const std::string logs[3] = {"host.log", "alice.log", "bob.log"};
    std::vector<std::thread> machines;
    int status[3] = {-1, -1, -1};
    for (int i = 0; i < 3; ++i)
    {
        const std::string line = RunInBackground(commands[i], logs[i]);
        // The command is copied into the thread because it ends with this round of the loop. The
        // status array outlives the threads, and each writes only its own element, read after the
        // joins.
        machines.emplace_back([line, &status, i] { status[i] = std::system(line.c_str()); });
        // Gives the host a head start to open its session before the clients try to join.
        if (i == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    for (std::thread& machine : machines)
        machine.join();

    std::string finals[3];
    for (int i = 0; i < 3; ++i)
    {
        const std::string output = TestSupport::ReadFile(logs[i]);
        EXPECT_EQ(status[i], 0) << logs[i] << ":\n" << output;
        EXPECT_EQ(output.find("out of sync"), std::string::npos) << output;
        finals[i] = LineStartingWith(output, "FINAL ");
        // "FINAL 300 " is 10 characters long. If a peer printed no such line, the string is empty
        // and the comparison fails without an exception.
        EXPECT_EQ(finals[i].substr(0, 10), "FINAL 300 ") << logs[i] << ":\n" << output;
    }
    EXPECT_EQ(finals[0], finals[1]);
    EXPECT_EQ(finals[0], finals[2]);
}
} // namespace
