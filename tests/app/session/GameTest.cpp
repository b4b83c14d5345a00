/*
 * Drives a Game with its World, Server and network session inside one process, then repeats the
 * central promise with real peer processes. The in-process tests either host a game or act as
 * client of a recorded remote host, feed messages or events straight into the network callbacks,
 * and read the resulting flags on Game and World. A lobby message has to come first wherever
 * families matter, since it fills the player setups that StartGame plays with. The last two tests
 * start three processes and compare the lines each one printed.
 */
#include "tests/game/core/SessionTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "app/GameLoop.h"
#include "game/core/GameStatisticsWorld.h"
#include "game/core/ProfileStore.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/FamilyMessageSender.h"
#include "game/sim/UnshownMessages.h"
#include "game/core/Player.h"
#include "game/families/Family.h"

using namespace SessionTest;

namespace
{
// Adds two ways to stage a client to the shared session fixture: a lobby message built byte for
// byte as the wire carries it, and a session in which this machine is not the host.
class GameTest : public SessionFixture
{
protected:
    // Lobby data as a host would send it: the given nicks in the first
    // slots (computers where the flag says so), the rest empty.
    // A human slot named as this machine is held by this machine's transport
    // id unless ownSlot names another; the other human slots by other ids.
    static std::vector<char> Lobby(int32_t seed, const std::vector<std::pair<std::string, bool>>& slots,
                                   const std::string& ranking = std::string(), int ownSlot = -1)
    {
        // The slot index doubles as team and, plus one, as start position, so the first slot asks
        // for position 1. Slots beyond the given list keep the defaults of LobbyData.
        SessionProtocol::LobbyData lobby;
        lobby.seed = seed;
        lobby.statistics = ranking;
        for (size_t k = 0; k < slots.size(); ++k)
        {
            lobby.slots[k].nick = slots[k].first;
            lobby.slots[k].closedOrComputer = slots[k].second;
            lobby.slots[k].startPosition = static_cast<int32_t>(k) + 1;
            lobby.slots[k].team = static_cast<int>(k);
            // With ownSlot given, names are ignored and exactly that slot is ours, which is what
            // lets two slots share one nick. Otherwise every human slot with our nick gets our id,
            // so callers with duplicate nicks must pass ownSlot.
            const bool own = ownSlot >= 0 ? static_cast<int>(k) == ownSlot
                                          : slots[k].first == VX::gNetwork->GetNick();
            // Only a named human slot gets a transport id; computers and empty slots keep the
            // default. The others count from 1000, so slot 2 gets 1002, well away from the small
            // ids 1, 5 and 7 used by the session records.
            if (!slots[k].second && !slots[k].first.empty())
                lobby.slots[k].networkPlayerId = own ? VX::gNetwork->GetPlayerID() : 1000u + static_cast<uint32_t>(k);
        }
        // The packet dies with this function, so its bytes are copied into a vector the caller can
        // also cut short or resend.
        DataPacker packet;
        SessionProtocol::WriteLobbyData(packet, lobby);
        const char* bytes = reinterpret_cast<const char*>(packet.GetData());
        return std::vector<char>(bytes, bytes + packet.GetSize());
    }

    // This machine as a client of a host that exists only as a record:
    // the test carrier's host record stands for the remote host.
    void ClientOfRemoteHost()
    {
        // No map chosen yet (none left from an earlier test): the slots'
        // start positions are bounded by the eight slots.
        VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
        // The old session has to end before Host can open the record under its own name.
        VX::gNetwork->TerminateSession();
        mGame = new Game();
        VX::gNetwork->ChangeNick("Alice");
        ASSERT_TRUE(VX::gNetwork->Host("remote", ""));
        // Host leaves this machine as the host with id 1. Taking id 7 afterwards turns record 1
        // into somebody else, so messages from player 1 count as the host's and this machine is a
        // plain client.
        VX::gNetwork->SetPlayerID(7);
        // A second client gives the tests a known sender who is not the host.
        mCarrier->AddClient(5, "Mallory", false);
    }

    // Calls the client callback directly, without a trip through the carrier, so the effect can be
    // checked on the next line. The sender is looked up by id and must already be in the session.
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
    EXPECT_GT(orders.posted, 3);
    // The last pool posted has to be the one in force, which shows that the orders were executed
    // in order and none of the late ones was lost.
    EXPECT_EQ(gFamilies[0].mCurrentAmmoPool, orders.lastPool);
    // Executed command sets must be dropped as the game goes on. Only those within the command
    // delay, plus two, may still be open; without the dropping some 300 would have piled up by
    // now.
    EXPECT_LE(mWorld->GetOpenCommandSets().size(), static_cast<size_t>(Server::GetCommandDelay() + 2));
    EXPECT_FALSE(mGame->mLeave);
}

TEST_F(GameTest, OneUpdateRunsAtMostFiftySteps)
{
    // The delay is set before StartGame so that the game opens with it. With 120 steps of room the
    // missing packets cannot be what stops the update, which leaves the cap as the only limit.
    UseLoopBack();
    HostWithComputers(1);
    // A delay this long lets the World run ahead of the host's packets.
    Server::SetCommandDelay(120);
    StartGame(400);
    RunToStep(10);
    const int before = gGameTime.GetStep();
    mGame->Update();
    // Equality, not an upper bound: the update must also use its whole allowance when enough steps
    // are waiting.
    EXPECT_EQ(gGameTime.GetStep() - before, Game::kMaxUpdateSteps);
}

TEST_F(GameTest, ALonePlayerEndsTheGameThroughTheStopHandshake)
{
    UseLoopBack();
    // Run starts no game without the tile map and visibility files, and the checks on the stop
    // handshake would then say nothing about it.
    TestSupport::WriteFile("test.rkm", "tiles");
    TestSupport::WriteFile("test.vis", "visibility");
    HostWithComputers(0, true);
    ASSERT_TRUE(mGame->IsReadyToStartGame());
    // Run returns once the host has ended the game and every machine answered.
    GameLoop(*mGame).Run();
    EXPECT_TRUE(mGame->mLeave);
    EXPECT_TRUE(mGame->mAllReady);
    EXPECT_TRUE(mGame->mStopped);
    // The flags alone do not prove the end: the World must have been cleared and the Server must
    // have left its intake state behind.
    EXPECT_FALSE(mWorld->IsInitialized());
    EXPECT_EQ(mServer->GetIntakeState(), -1);
}

TEST_F(GameTest, RunNeedsTheTileMapAndVisibilityFiles)
{
    UseLoopBack();
    HostWithComputers(1);
    // The files are added one at a time so that each is shown to be needed by itself; the map's
    // ini file is then taken away while both files are still there.
    EXPECT_FALSE(mGame->IsReadyToStartGame());
    TestSupport::WriteFile("test.rkm", "tiles");
    EXPECT_FALSE(mGame->IsReadyToStartGame());
    TestSupport::WriteFile("test.vis", "visibility");
    EXPECT_TRUE(mGame->IsReadyToStartGame());
    VX::IniFile::Close(gMapIniFile);
    gMapIniFile = nullptr;
    EXPECT_FALSE(mGame->IsReadyToStartGame());
    // Run must return by itself here instead of waiting for a game that cannot begin, and must
    // still report the game as stopped.
    GameLoop(*mGame).Run();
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
    // The map's splash delay goes before the user's: 5 against 10 gives 5. The user's counts when
    // the map has none, and 10 s when neither is set. Steps default to 300, a map's 10 comes out
    // as 16, and a loaded game takes 16 even where the map asks for 400.
    const Case cases[] = {
        {"SplashDelay=5\nSimulationSteps=10\n", "SplashDelay=10\n", false, 5.0, 16},
        {"SplashDelay=-1\nSimulationSteps=400\n", "", true, -1.0, 16},
        {"SimulationSteps=400\n", "SplashDelay=-1\n", false, -1.0, 400},
        {"", "", false, 10.0, 300},
    };
    for (const Case& c : cases)
    {
        // The ini file is closed before its text is rewritten and opened again after, so each case
        // reads its own values and no file stays open from the case before.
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
    // Slot 1 is empty, so slots and setups part ways: Alice sits in slot 2 but becomes setup 1,
    // and her wire position 3 is stored as 2.
    FromPlayer(1, Lobby(0, {{"Boss", false}, {"", true}, {"Alice", false}, {"Computer", true}}));
    // This is a reference to the World's own list, so the later checks see what the following
    // messages change.
    const std::vector<PlayerSetup>& setups = mWorld->GetPlayerSetups();
    ASSERT_EQ(setups.size(), 3u) << "an empty slot adds no entry";
    EXPECT_EQ(setups[1].mName, "Alice");
    EXPECT_EQ(setups[1].mStartPosition, 2) << "1-based on the wire";
    EXPECT_TRUE(setups[2].mIsComputer);
    EXPECT_EQ(mGame->mLocalSlot, 1) << "Alice plays the second family";
    // A seed of 0 is not used as it stands; the generator's replacement is stored, while any other
    // seed, such as 77 below, is kept.
    EXPECT_EQ(mGame->mSessionSeed, static_cast<int32_t>(DeterministicRandom::kZeroSeedReplacement));

    // Start positions follow the slots to their families.
    std::vector<char> positions(36, 0);
    // The first byte tells the kind of message, and the slots' values start at byte 4 with four
    // bytes each. Byte 12 therefore belongs to slot 2, Alice's: 6 on the wire becomes 5. Slot 0
    // carries 0 and ends as -1.
    positions[0] = 8;
    positions[4 + 4 * 2] = 6;
    FromPlayer(1, positions);
    EXPECT_EQ(setups[1].mStartPosition, 5);
    EXPECT_EQ(setups[0].mStartPosition, -1);

    // A new lobby message replaces the whole list, so the third family is gone and does not linger
    // behind the two new ones.
    FromPlayer(1, Lobby(77, {{"Boss", false}, {"Alice", false}}));
    EXPECT_EQ(mWorld->GetPlayerSetups().size(), 2u);
    EXPECT_EQ(mGame->mSessionSeed, 77);
}

// Two machines under one name (every new profile is called the same) each
// play the family of the slot their own transport id holds.
TEST_F(GameTest, TheLocalFamilyIsTheSlotOfThisMachinesNetworkIdNotOfItsName)
{
    ClientOfRemoteHost();
    const std::string nick = VX::gNetwork->GetNick();
    // Both humans bear our nick, but only slot 1 carries our transport id; slot 0 has 1000. A
    // search by name would stop at slot 0.
    FromPlayer(1, Lobby(0, {{nick, false}, {nick, false}, {"Computer", true}}, std::string(), 1));
    EXPECT_EQ(mGame->mLobbySlot, 1);
    EXPECT_EQ(mGame->mLocalSlot, 1);
    // The same with a computer in front, so neither the first nor the last answer can be right by
    // luck. No slot is empty, hence lobby slot and local family agree.
    FromPlayer(1, Lobby(0, {{"Computer", true}, {nick, false}, {nick, false}}, std::string(), 2));
    EXPECT_EQ(mGame->mLobbySlot, 2);
    EXPECT_EQ(mGame->mLocalSlot, 2);
}

// The host's ranking travels in the lobby data; every machine keeps the list
// it decodes, and the statistics of the next game take each category's best
// from it, never from a file of their own.
TEST_F(GameTest, LobbyDataCarriesTheHostsRankingForTheNextGame)
{
    ClientOfRemoteHost();
    HallOfFameRow best;
    best.rank = 1;
    best.name = "Rosa";
    best.value = 12;
    HallOfFameResults ranking;
    // All 51 categories are sent, but only number 19 has a row, so a shift by one in encoding or
    // decoding would show in its neighbours.
    for (int c = 0; c < 51; ++c)
        ranking.push_back(HallOfFameCategory{c, c == 19 ? std::vector<HallOfFameRow>{best} : std::vector<HallOfFameRow>()});
    FromPlayer(1, Lobby(0, {{"Boss", false}, {"Alice", false}}, ProfileStore::EncodeHallOfFame(ranking)));
    // The size is asserted before the list is indexed; a ranking that failed to decode is empty.
    ASSERT_EQ(mGame->mHallOfFameResults.size(), 51u);
    ASSERT_EQ(mGame->mHallOfFameResults[19].rows.size(), 1u);
    EXPECT_EQ(mGame->mHallOfFameResults[19].rows[0].name, "Rosa");
    EXPECT_EQ(mGame->mHallOfFameResults[19].rows[0].value, 12);

    GameStatisticsWorld world;
    const std::vector<GameStatisticsWorld::RankingTop> tops = world.GetRankingTops();
    ASSERT_EQ(tops.size(), 51u);
    EXPECT_EQ(tops[19].mCategory, 19);
    EXPECT_FALSE(tops[19].mEmpty);
    EXPECT_EQ(tops[19].mValue, 12);
    EXPECT_TRUE(tops[18].mEmpty);

    // Lobby data without a ranking keeps the last one; a broken one is empty.
    FromPlayer(1, Lobby(0, {{"Boss", false}, {"Alice", false}}));
    EXPECT_EQ(mGame->mHallOfFameResults.size(), 51u);
    // The explicit length is needed because the text holds zero bytes, at which a plain C string
    // would end.
    FromPlayer(1, Lobby(0, {{"Boss", false}, {"Alice", false}}, std::string("\x33\x00\x00\x00\x01", 5)));
    EXPECT_TRUE(mGame->mHallOfFameResults.empty());
}

TEST_F(GameTest, HostOnlyMessagesAreObeyedFromTheHostOnly)
{
    ClientOfRemoteHost();
    // Sets the state the refused messages must leave alone: seed 5, two setups, and the first at
    // position 0.
    FromPlayer(1, Lobby(5, {{"Boss", false}, {"Alice", false}}));
    struct Case
    {
        const char* name;
        std::vector<char> bytes;
    };
    // Each message would leave its own trace if it were obeyed: another seed and a shorter list,
    // the leave flag, the ready flag, or new start positions. All are sent by player 5, who is in
    // the session but does not host it.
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
    VX::gNetwork->NotifyClient(VX::Network::EV_START, VX::gNetwork->GetPlayer(5), nullptr, 0);
    EXPECT_FALSE(mGame->mStartSignal);
    // The same event from the host is obeyed, so the refusal above hangs on the sender and not on
    // the state of the game.
    VX::gNetwork->NotifyClient(VX::Network::EV_START, VX::gNetwork->GetPlayer(1), nullptr, 0);
    EXPECT_TRUE(mGame->mStartSignal);

    // The carrier relays a client's pause flag to everyone; only the host's is obeyed.
    const char pause = 1;
    // The capture has to surround just this call, and must be ended before the checks so that
    // their own output reaches the console again.
    testing::internal::CaptureStdout();
    VX::gNetwork->NotifyClient(VX::Network::EV_PAUSE, VX::gNetwork->GetPlayer(5), &pause, 1);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(mWorld->IsPaused());
    EXPECT_NE(console.find("Game::ClientNetworkCallback(): pause flag from Mallory refused"), std::string::npos)
        << console;
    VX::gNetwork->NotifyClient(VX::Network::EV_PAUSE, VX::gNetwork->GetPlayer(1), &pause, 1);
    EXPECT_TRUE(mWorld->IsPaused());
}

TEST_F(GameTest, BrokenOrForbiddenMessagesChangeNothing)
{
    ClientOfRemoteHost();
    FromPlayer(1, Lobby(5, {{"Boss", false}, {"Alice", false}}));
    std::vector<char> cut = Lobby(6, {{"Boss", false}});
    // Two bytes are missing at the end while the seed stands whole near the front. The seed
    // staying at 5 shows that a message is applied only after all of it has been read.
    cut.resize(cut.size() - 2);
    FromPlayer(1, cut);
    EXPECT_EQ(mGame->mSessionSeed, 5);
    EXPECT_EQ(mWorld->GetPlayerSetups().size(), 2u);

    // Nothing of the game sends files to clients; the name stays unwritten.
    std::vector<char> file = {4, 'c', 'o', 'n', 'f', 'i', 'g', '/', 'x', '.', 'i', 'n', 'i', 0, 'b', 'a', 'd'};
    FromPlayer(1, file);
    EXPECT_FALSE(std::filesystem::exists("config/x.ini"));

    // One is a kind byte with nothing behind it, the other a start position message far too short
    // for its slots. Alice keeps position 1, the 2 her slot had on the wire.
    FromPlayer(1, {9});
    FromPlayer(1, {8, 0, 0});
    EXPECT_EQ(mWorld->GetPlayerSetups()[1].mStartPosition, 1);
}

TEST_F(GameTest, TheHostNamesAJoinerByTheNickTheEventCarries)
{
    HostWithComputers(0);
    // Until its nick event has passed, the carrier knows a joiner by its address.
    VX::Network::Player* player = new VX::Network::Player();
    player->nick = "x-tarnwick:/provider=enet";
    player->id = 9;
    VX::gNetwork->AddPlayer(player);
    testing::internal::CaptureStdout();
    // The length 5 counts the closing zero of the nick. The player's record still holds the
    // address at this moment, so the line can only be right if it takes the name from the event's
    // data.
    VX::gNetwork->NotifyBoth(VX::Network::EV_NICK_CHANGED, player, "Rosa", 5);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("Rosa joined your game"), std::string::npos) << console;
    EXPECT_EQ(console.find("provider=enet joined"), std::string::npos) << console;
}

TEST_F(GameTest, TheLeaversLineSaysWhyItWent)
{
    ClientOfRemoteHost();
    VX::Network::Player* host = VX::gNetwork->GetHostingPlayer();
    ASSERT_NE(host, nullptr);
    struct Case
    {
        int reason;
        const char* text;
        const char* line;
    };
    // A timeout has its fixed reason, a drop shows the host's text when there is one, and an empty
    // text must not leave a colon dangling. The %h is a mark of this table only, filled in below
    // with the hosting player's nick.
    const Case cases[] = {
        {VX::Network::LEFT_QUIT, "", "Mallory left the game"},
        {VX::Network::LEFT_TIMED_OUT, "", "Mallory left the game: Timed out"},
        {VX::Network::LEFT_DROPPED, "You went out of sync", "Mallory was kicked by %h : You went out of sync"},
        {VX::Network::LEFT_DROPPED, "", "Mallory was kicked by %h"},
    };
    for (const Case& c : cases)
    {
        VX::Network::Player player;
        player.nick = "Mallory";
        player.leaveReason = c.reason;
        player.leaveText = c.text;
        std::string expected = c.line;
        const size_t at = expected.find("%h");
        if (at != std::string::npos)
            expected.replace(at, 2, host->nick);
        EXPECT_EQ(Game::LeaveLine(player), expected);
    }
}

TEST_F(GameTest, APlayerWhoLeavesARunningGameIsNamedOnTheScreen)
{
    ClientOfRemoteHost();
    FromPlayer(1, Lobby(5, {{"Boss", false}, {"Alice", false}, {"Mallory", false}}));
    UnshownMessages::Clear();
    // Before the game, the set-up's rows say who is there.
    VX::gNetwork->NotifyClient(VX::Network::EV_PLAYER_LEFT, VX::gNetwork->GetPlayer(5), nullptr, 0);
    EXPECT_TRUE(UnshownMessages::Get().empty());
    mGame->StartGame();
    ASSERT_TRUE(mWorld->IsInitialized());
    // The same event as before the start, with the player's record still in the session; only the
    // running game makes the difference.
    VX::gNetwork->NotifyClient(VX::Network::EV_PLAYER_LEFT, VX::gNetwork->GetPlayer(5), nullptr, 0);
    EXPECT_EQ(UnshownMessages::Get(), std::vector<std::string>({"Mallory left the game"}));
    // Another client's departure is no reason to end the game for this machine.
    EXPECT_FALSE(mGame->mQuit);
    EXPECT_FALSE(mGame->mLeave);
    // The message list outlives the Game, so it is emptied again for the tests that follow.
    mGame->StopGame();
    UnshownMessages::Clear();
}

TEST_F(GameTest, StopMessageEndsTheGameAndIsAnswered)
{
    ClientOfRemoteHost();
    FromPlayer(1, Lobby(5, {{"Boss", false}, {"Alice", false}}));
    mGame->StartGame();
    ASSERT_TRUE(mWorld->IsInitialized());
    ClientHeard().clear();
    // The session's host record lives on this machine, so what the client sends to the host
    // arrives at the server callback. Putting a recorder there catches the answer to the stop.
    VX::gNetwork->SetServerCallback([](VX::Network::Message event, VX::Network::Player*, const char* data,
                                       unsigned int size) {
        if (event == VX::Network::EV_GAME_DATA && data != nullptr)
            ClientHeard().push_back(std::vector<char>(data, data + size));
        return 0;
    });
    // The second byte asks for a restart after the stop, hence both mLeave and mRestart are set.
    FromPlayer(1, {2, 1});
    EXPECT_TRUE(mGame->mLeave);
    EXPECT_TRUE(mGame->mRestart);
    EXPECT_TRUE(mGame->mStopped);
    EXPECT_FALSE(mWorld->IsInitialized());
    // The answer is queued and reaches the recorder only when the network is polled.
    VX::gNetwork->Poll();
    ASSERT_FALSE(ClientHeard().empty());
    EXPECT_EQ(ClientHeard().back(), (std::vector<char>{13, 1}));
    // The host's closing message comes last: stopping and answering alone do not make the client
    // count everyone as ready.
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
    // Silence is in milliseconds. A client leaves at 30 s of silence from the host, and at 2.5 s
    // it announces 27 s. A host kicks later: at 5.2 s it shows 27 s, and at 31 s it kicks while
    // the text still reads 1 s. With no silence at all, the stalled steps alone bring up the
    // notice.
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
        // Each case starts over: the Game and the Server go first, then the World is cleared and
        // the session closed, because the next case may take the other role.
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
        mWorld->GetPlayerSetups() = {PlayerSetup("Boss", 5, false, 0, 0, 0), PlayerSetup("Alice", 5, false, 0, 1, 1)};
        mGame->StartGame();
        mCarrier->mKicks.clear();
        mCarrier->mSilence.clear();
        // The silence is stored under the peer's transport id: Alice is 2 when this machine hosts,
        // and the host is 1 when it is a client.
        mCarrier->mSilence[c.hosting ? 2u : 1u] = c.silence;
        // Three seconds without step traffic is beyond the 2 s that are tolerated, so the check
        // looks at the peers. The field is set directly to spare the test the waiting.
        mGame->mLastStepTraffic = VX::gTimer->GetTime() - 3.0;
        mGame->CheckConnections();
        EXPECT_EQ(mGame->GetLagText(), c.text) << c.name;
        EXPECT_EQ(mGame->mQuit, c.quit) << c.name;
        EXPECT_EQ(!mCarrier->mKicks.empty(), c.kicked) << c.name;
        if (c.kicked)
        {
            EXPECT_EQ(mCarrier->mKicks[0].reason, "Timed out") << c.name;
        }

        mGame->mLastStepTraffic = VX::gTimer->GetTime() - 1.0;
        mGame->CheckConnections();
        EXPECT_FALSE(mGame->IsLagTextEnabled()) << c.name << ": traffic within 2 s shows nothing";
    }
}

// The World learns what it needs of the session from the Game that drives it.
TEST_F(GameTest, TheGameTellsTheWorldItsSlotItsHostingAndWhenToStopSending)
{
    ClientOfRemoteHost();
    FromPlayer(1, Lobby(5, {{"Boss", false}, {"Alice", false}}));
    mGame->StartGame();
    EXPECT_EQ(mWorld->GetLocalPlayerNumber(), 1) << "Alice plays the second family";
    EXPECT_FALSE(mWorld->IsHosting());

    // Every contribution counts as step traffic for the lag notice.
    mGame->mLastStepTraffic = -1000.0;
    const size_t open = mWorld->GetOpenCommandSets().size();
    mWorld->SendMessages();
    EXPECT_EQ(mGame->mLastStepTraffic, VX::gTimer->GetTime());
    EXPECT_EQ(mWorld->GetOpenCommandSets().size(), open + 1);
    // Once kicked, this machine contributes nothing more.
    VX::gNetwork->NotifyClient(VX::Network::EV_KICKED, VX::gNetwork->GetPlayer(1), nullptr, 0);
    // The count stays at one more than at the start: after the kick SendMessages must neither send
    // nor open another command set.
    mWorld->SendMessages();
    EXPECT_EQ(mWorld->GetOpenCommandSets().size(), open + 1);
    mGame->StopGame();

    // The second half repeats the questions for a host playing alone; the old Game and its session
    // must be gone before a new one is hosted.
    delete mGame;
    mGame = nullptr;
    VX::gNetwork->TerminateSession();
    HostWithComputers(0, true);
    mGame->StartGame();
    EXPECT_TRUE(mWorld->IsHosting());
    EXPECT_TRUE(mWorld->IsSinglePlayerHost());
    EXPECT_EQ(mWorld->GetLocalPlayerNumber(), 0);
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
        // Set beforehand so that the check below proves it is cleared: a machine that lost its
        // session must not go on to a restart.
        mGame->mRestart = true;
        VX::gNetwork->NotifyClient(event, VX::gNetwork->GetPlayer(1), nullptr, 0);
        EXPECT_TRUE(mGame->mQuit) << event;
        EXPECT_TRUE(mGame->mAborted) << event;
        EXPECT_FALSE(mGame->mRestart) << event;
        // The menus say why once the game has closed.
        EXPECT_NE(mGame->mSessionEndNotice.find(event == VX::Network::EV_SESSION_LOST ? "Connection lost!"
                                                                                      : "You were kicked"),
                  std::string::npos)
            << event << ": " << mGame->mSessionEndNotice;
        mGame->StopGame();
    }
}
} // namespace

namespace
{
// "FINAL <step> <digest> <pool>/<auto attack> ..." split into its words.
std::vector<std::string> Words(const std::string& line)
{
    // Splits at any run of white space, so an empty line gives no words; callers check the count
    // before they index.
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// Three machines as three processes on 127.0.0.1: the host and two clients
// play 300 steps, each ordering its own family. Every machine must end with
// the same world, and in it every family as its own machine last ordered it:
// a host that lost a client's orders would leave that family as it began, on
// every machine alike.
TEST(GameProcessesTest, EveryMachineExecutesEveryMachinesOrders)
{
    TestSupport::TempFolder folder("sessionpeers");
    // The arguments give the role and the number of steps, then the number of clients for the host
    // or the nick for a client. Output and exit status come back in this same order, the host at
    // index 0.
    PeerRun run = RunPeers({"host 300 2", "join 300 Alice", "join 300 Bob"});
    std::vector<std::string> finals;
    for (size_t i = 0; i < run.output.size(); ++i)
    {
        const std::string& output = run.output[i];
        EXPECT_EQ(run.status[i], 0) << "machine " << i << ":\n" << output;
        EXPECT_EQ(output.find("out of sync"), std::string::npos) << output;
        EXPECT_EQ(output.find("dropped"), std::string::npos) << output;
        EXPECT_EQ(PeerLines(output, "READY").size(), 1u) << "machine " << i << " saw the game end:\n" << output;
        std::vector<std::string> final = PeerLines(output, "FINAL");
        // Asserted because the line is indexed next; a machine that died early has printed none.
        ASSERT_EQ(final.size(), 1u) << output;
        finals.push_back(final[0]);
    }
    EXPECT_EQ(finals[0].substr(0, 4), "300 ");
    // The whole line is compared, so the step, the world's digest and every family's values must
    // agree at once.
    EXPECT_EQ(finals[1], finals[0]);
    EXPECT_EQ(finals[2], finals[0]);

    std::set<int> families;
    for (size_t i = 0; i < run.output.size(); ++i)
    {
        std::vector<std::string> sent = PeerLines(run.output[i], "SENT");
        ASSERT_EQ(sent.size(), 1u) << run.output[i];
        std::vector<std::string> words = Words(sent[0]); // family, pool, auto attack
        ASSERT_EQ(words.size(), 3u);
        const int family = std::atoi(words[0].c_str());
        families.insert(family);
        // The family number is used as an index below, so its range is checked first. The final
        // line has step, digest and four families, six words in all.
        ASSERT_GE(family, 0);
        ASSERT_LT(family, 4);
        EXPECT_NE(words[1] + "/" + words[2], "0/0") << "a new family's values would prove nothing";
        for (size_t j = 0; j < finals.size(); ++j)
        {
            std::vector<std::string> final = Words(finals[j]);
            ASSERT_EQ(final.size(), 6u) << finals[j];
            // Step and digest take the first two words, so family 1 is found in word 3. Every
            // machine's line is searched for every sender's orders, nine comparisons for three
            // machines.
            EXPECT_EQ(final[2 + static_cast<size_t>(family)], words[1] + "/" + words[2])
                << "machine " << j << " did not execute the last orders of machine " << i << " (family " << family
                << ")";
        }
    }
    // A set drops duplicates: two machines that believed they played the same family would leave
    // fewer than three.
    EXPECT_EQ(families.size(), 3u) << "each machine plays a family of its own";
    std::vector<std::string> handshake = PeerLines(run.output[0], "HANDSHAKE");
    ASSERT_EQ(handshake.size(), 1u) << run.output[0];
    EXPECT_EQ(handshake[0], "3 3");
}

// A client sends the pause flag to everyone in the middle of the game, and at
// its end asks for the stop, which the host refuses, and answers the host's
// stop three times over. No machine pauses, and the handshake closes only
// when all three have answered.
TEST(GameProcessesTest, AClientsForgedPauseStopAndRepeatedReadyAnswersAreIgnored)
{
    TestSupport::TempFolder folder("sessionpeers");
    // The extra word makes Alice's process send the forged messages; Bob and the host play as
    // usual.
    PeerRun run = RunPeers({"host 200 2", "join 200 Alice forge", "join 200 Bob"});
    for (size_t i = 0; i < run.output.size(); ++i)
    {
        const std::string& output = run.output[i];
        EXPECT_EQ(run.status[i], 0) << "machine " << i << ":\n" << output;
        EXPECT_TRUE(PeerLines(output, "PAUSED").empty()) << output;
        // The carrier may have given Alice a nick with an underscore added.
        EXPECT_NE(output.find("Game::ClientNetworkCallback(): pause flag from Alice"), std::string::npos)
            << "machine " << i << ":\n" << output;
        EXPECT_EQ(PeerLines(output, "READY").size(), 1u) << output;
        ASSERT_EQ(PeerLines(output, "FINAL").size(), 1u) << output;
        // The forged messages must not disturb the simulation either: each machine ends with the
        // host's final line.
        EXPECT_EQ(PeerLines(output, "FINAL")[0], PeerLines(run.output[0], "FINAL")[0]);
    }
    // Only the host takes part in these two refusals, since the answers and the request to stop go
    // to its Server.
    EXPECT_NE(run.output[0].find("Server::HandleReadyAnswer(): repeated or stray answer from Alice"),
              std::string::npos)
        << run.output[0];
    EXPECT_NE(run.output[0].find("Server: A stop from Alice"), std::string::npos) << run.output[0];
    std::vector<std::string> handshake = PeerLines(run.output[0], "HANDSHAKE");
    ASSERT_EQ(handshake.size(), 1u) << run.output[0];
    EXPECT_EQ(handshake[0], "3 3") << "the handshake closed before every machine had answered";
}
} // namespace
