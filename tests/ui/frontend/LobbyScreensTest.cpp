// The lobby, the campaign screen, the savegame dialog and the map pane on a
// loop-back session of their own, opened through the main menu's dispatch.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/Network.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "engine/ui/ListBoxItem.h"
#include "game/sim/Archive.h"
#include "game/core/CustomMaps.h"
#include "game/core/LocaleTable.h"
#include "game/core/MapIniFile.h"
#include "game/core/Profile.h"
#include "game/core/SaveGameStore.h"
#include "game/play/Game.h"
#include "game/core/session/Server.h"
#include "game/core/session/SessionProtocol.h"
#include "tests/engine/ui/UiTestFixture.h"
#include "tests/support/EnglishTexts.h"
#include "tests/support/TempFolder.h"
#include "ui/frontend/CampaignSelectScreen.h"
#include "ui/frontend/FrontEndLobby.h"
#include "ui/frontend/GameSetupScreen.h"
#include "ui/frontend/HallOfFameCombatPage.h"
#include "ui/frontend/HallOfFameMenu.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/PlayerSlotWidget.h"
#include "ui/frontend/SavegameDialog.h"
#include "ui/frontend/UILayers.h"
#include "ui/lobby/MapSelect.h"

namespace
{
// Name colours of the rows below: light blue is the usual one, grey marks a slot open without a
// computer, and red a network player who lacks the map or sits beyond its families.
const VX::RenderColor kLightBlue(0, 210, 255, 255);
const VX::RenderColor kGrey(127, 127, 127, 255);
const VX::RenderColor kRed(255, 0, 0, 255);

// Alpha counts too, so two colours that differ only in transparency are not the same.
bool SameColour(VX::RenderColor a, VX::RenderColor b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Every message 15 this machine hears, and the has-map answers it gives.
std::vector<std::string> sHeardMaps;
// Stands in front of the game's own client callback: it notes the map messages and hands each
// event on unchanged, so the lobby reacts as it would without the recording.
int HearingCallback(VX::Network::Message event, VX::Network::Player* player, const char* data, unsigned int size)
{
    // The first byte is the message id and the rest the map's name. Pointer and size are tested
    // before that byte is read, so an event without data passes through.
    if (event == VX::Network::EV_GAME_DATA && data != nullptr && size >= 1 && data[0] == SessionProtocol::MSG_MAP)
        sHeardMaps.push_back(SessionProtocol::TextOf(data + 1, size - 1));
    return Game::ClientNetworkCallback(event, player, data, size);
}

// Builds a whole front end for each test: map files, profile, network, layers, main menu and game,
// in that order. Much of it is reached through globals, so TearDown has to clear them or the next
// test would start with leftovers.
class LobbyScreensTest : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        UiTest::UiFixture::SetUp();
        namespace fs = std::filesystem;
        fs::create_directories("data/user_interface/menu");
        // The paths are relative to the working directory, so the picture is copied to the same
        // place below it.
        fs::copy_file(std::string(TARNWICK_GAME_DIR) + "/data/user_interface/menu/bg.dds",
                      "data/user_interface/menu/bg.dds");
        ASSERT_TRUE(TestSupport::UseEnglish());
        // four.ini says nothing about computer slots and so allows them; closed.ini forbids them
        // with AutoAddComputerSlots=0. Many expectations below rest on this difference.
        WriteMap("four.ini", "[Logic]\nNumPlayers=4\n[Lobby]\nName=Four\nArea=Docks\nType=SKIRMISH\n");
        WriteMap("closed.ini", "[Logic]\nNumPlayers=4\n[Lobby]\nName=Closed\nAutoAddComputerSlots=0\n");
        // Only four.ini is listed for several players. A test that wants another map in a running
        // session has to add it with AddMap.
        TestSupport::WriteFile("data/maps/multiplayer.ini", "[A]\nMapFile=maps/four.ini\n");
        TestSupport::WriteFile("data/maps/singleplayer.ini",
                               "[L0]\nLevelID=0\nMapFile=maps/four.ini\n[L1]\nLevelID=1\nMapFile=maps/closed.ini\n");
        mProfile.reset(new PROFILE());
        mProfile->Init();
        // The global only borrows the profile; mProfile owns it. It is set before the menu is
        // built and the session starts.
        gProfile = mProfile.get();
        ASSERT_TRUE(VX::Network::Initialize());
        UILayers::Create();
        ASSERT_TRUE(MainMenu::Build());
        MainMenu::Show(true);
        MainMenu::SkipOpening();
        mGame = new Game();
        // From here on the network's client events pass through the recorder first.
        VX::gNetwork->SetClientCallback(HearingCallback);
        // The list is static and outlives the fixture, so maps heard in an earlier test would
        // still be in it.
        sHeardMaps.clear();
        FrontEndLobby::Install(true);
    }
    void TearDown() override
    {
        // The lobby goes first, then the menu, then the game, roughly the reverse of SetUp.
        FrontEndLobby::Install(false);
        MainMenu::Destroy();
        delete mGame;
        // Keeps no pointer to the deleted game for the next test.
        gGame = nullptr;
        // The open map is a global as well; it is closed and cleared so that the next test begins
        // without a chosen map.
        VX::IniFile::Close(gMapIniFile);
        gMapIniFile = nullptr;
        UILayers::Destroy();
        VX::Network::Deinitialize();
        // Cleared before the profile is closed and freed, so the global never points at a dead
        // object.
        gProfile = nullptr;
        mProfile->Close();
        mProfile.reset();
        // Tests append to this global list, and an entry left over would turn up in the next
        // test's map list.
        gCustomMaps.clear();
        UiTest::UiFixture::TearDown();
    }
    // Writes below maps/, so "four.ini" is chosen later as "maps/four.ini". An existing file is
    // replaced, which some tests use to change a map halfway through.
    static void WriteMap(const std::string& name, const std::string& text)
    {
        std::filesystem::create_directories("maps");
        TestSupport::WriteFile("maps/" + name, text);
    }
    // Messages move only while the network is polled. Several rounds let a request reach the host,
    // its answer come back and the follow-up to that answer arrive as well.
    static void Poll(int times = 4)
    {
        for (int i = 0; i < times; ++i)
            VX::gNetwork->Poll();
    }
    // Goes the way of the menu button, where choice 1 is the skirmish and 0 the campaign. The
    // screen belongs to the menu; tests ask the menu for it again after further lobby traffic
    // instead of trusting an old pointer.
    GameSetupScreen* OpenSkirmish()
    {
        MainMenu::PrePlayButtonCallback(MainMenu::BTN_SINGLEPLAYER, 1);
        Poll();
        return gMainMenu->GetGameSetupScreen();
    }
    // A row as a player reads it.
    struct Row
    {
        std::string team, name, hero;
        VX::RenderColor colour;
        bool teamButton, kindButton, heroButton;
    };
    // Copies the row into plain values, so a whole row can be set against an expected one. The
    // colour is that of the name label.
    static Row ReadRow(GameSetupScreen* screen, int row)
    {
        Row out;
        out.team = screen->GetTeamLabel(row)->GetText();
        out.name = screen->GetNameLabel(row)->GetText();
        out.hero = screen->GetHeroLabel(row)->GetText();
        out.colour = screen->GetNameLabel(row)->GetTextColor();
        out.teamButton = screen->GetTeamButton(row)->IsEnabled();
        out.kindButton = screen->GetKindButton(row)->IsEnabled();
        out.heroButton = screen->GetHeroButton(row)->IsEnabled();
        return out;
    }
    std::unique_ptr<PROFILE> mProfile;
    // Created in SetUp and deleted by hand in TearDown, after the menu that works with it.
    Game* mGame = nullptr;
};
} // namespace

TEST_F(LobbyScreensTest, SkirmishOpensWithTheHostInSlotZeroAndComputersBesideIt)
{
    GameSetupScreen* screen = OpenSkirmish();
    ASSERT_NE(nullptr, screen);
    ASSERT_NE(nullptr, gServer);
    // There is one row for each of the eight slots, even though the map has only four families.
    ASSERT_EQ(8, screen->GetRowCount());
    // Has to hold before back() is called below, which is undefined on an empty vector.
    ASSERT_FALSE(sHeardMaps.empty());
    EXPECT_EQ("maps/four.ini", sHeardMaps.back());
    ASSERT_NE(nullptr, gMapIniFile);
    EXPECT_EQ("maps/four.ini", gMapIniFile->GetFileName());
    // The host has the map, two teams stand among the four slots: START is on.
    EXPECT_EQ(1, gServer->GetPlayerInfo(0)->mHasMap);
    EXPECT_TRUE(screen->GetStartButton()->IsEnabled());
    EXPECT_EQ(0, mGame->mLobbySlot);
}

TEST_F(LobbyScreensTest, LobbyRecordsBecomeRowTextsColoursAndButtons)
{
    // One lobby record, the map it is shown on, the row it lands in and what that row should read.
    struct Case
    {
        const char* what;
        bool skirmish;
        const char* map;
        int row;
        GameSetupScreen::LobbyRecord record;
        Row expected;
    };
    // An empty name stands for a free slot. Its text then comes from the computer level and the
    // map, not from a player.
    auto record = [](const char* name, bool computer, int brother, int team, int level, bool hasMap) {
        GameSetupScreen::LobbyRecord r;
        r.mName = name;
        r.mIsComputer = computer;
        r.mBrother = brother;
        r.mTeam = team;
        r.mComputerLevel = level;
        r.mHasMap = hasMap;
        return r;
    };
    // Teams count from 0 in the record and from 1 on screen: team 6 reads "7". Level 3 reads
    // CPU-normal, while 0 and the unknown 9 read NO CPU. Brother 9 shows [T], 5 shows [P] and 42
    // nothing. On a map of four families rows 4 and up have their buttons off.
    const Case cases[] = {
        {"the host's own row", true, "maps/four.ini", 0, record("Boss", false, 9, 0, 0, true),
         {"1", "Boss", "[T]", kLightBlue, true, false, true}},
        {"a free slot with a normal computer", true, "maps/four.ini", 1, record("", false, 5, 1, 3, false),
         {"2", "CPU-normal", "[P]", kLightBlue, true, true, true}},
        {"a free slot left open", true, "maps/four.ini", 2, record("", false, 10, 2, 0, false),
         {"", "NO CPU", "", kGrey, false, true, false}},
        {"a slot beyond the map's families", true, "maps/four.ini", 5, record("", false, 8, 5, 3, false),
         {"", "", "", kLightBlue, false, false, false}},
        {"a level the host never offers reads as none", true, "maps/four.ini", 1, record("", false, 5, 1, 9, false),
         {"2", "NO CPU", "[P]", kLightBlue, true, true, true}},
        {"a boss type outside the heroes has no tag", true, "maps/four.ini", 1, record("", false, 42, 1, 3, false),
         {"2", "CPU-normal", "", kLightBlue, true, true, true}},
        {"no computers on this map: an open slot reads PLAYER", true, "maps/closed.ini", 1,
         record("", false, 5, 1, 3, false), {"", "PLAYER", "", kGrey, false, false, false}},
        {"network: a joined player without the map is red", false, "maps/four.ini", 1,
         record("Guest", false, 5, 1, 0, false), {"2", "Guest", "[P]", kRed, true, true, false}},
        {"network: a named player beyond the map shows blank", false, "maps/four.ini", 6,
         record("Late", false, 5, 6, 0, true), {"7", " ", "[P]", kRed, false, false, false}},
        {"skirmish: a named player beyond the map keeps its name", true, "maps/four.ini", 6,
         record("Late", false, 5, 6, 0, true), {"7", "Late", "[P]", kLightBlue, false, false, false}},
    };
    // The session is needed for gMapSelect and the host's state; the screens under test are
    // separate ones made in the loop.
    ASSERT_NE(nullptr, OpenSkirmish());
    // Left out of the skirmish list, but a network game may choose it.
    gMapSelect->AddMap("maps/closed.ini", MapSelect::MODE_MULTIPLAYER, false, -1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The map comes first, because its family count and its computer rule decide how the row
        // is drawn.
        ASSERT_TRUE(gMapSelect->OnMapData(c.map));
        GameSetupScreen screen;
        ASSERT_TRUE(screen.Init(c.skirmish));
        GameSetupScreen::LobbyRecord filler;
        // UpdateFromLobbyData takes no row number; each call fills the next row. For row 5 five
        // fillers go into rows 0 to 4, and the record under test follows.
        for (int row = 0; row < c.row; ++row)
            screen.UpdateFromLobbyData(filler);
        screen.UpdateFromLobbyData(c.record);
        const Row got = ReadRow(&screen, c.row);
        EXPECT_EQ(c.expected.team, got.team);
        EXPECT_EQ(c.expected.name, got.name);
        EXPECT_EQ(c.expected.hero, got.hero);
        EXPECT_TRUE(SameColour(c.expected.colour, got.colour));
        EXPECT_EQ(c.expected.teamButton, got.teamButton);
        EXPECT_EQ(c.expected.kindButton, got.kindButton);
        EXPECT_EQ(c.expected.heroButton, got.heroButton);
        // A joined player's kind list offers only the kick, on the host.
        if (!c.record.mName.empty() && c.row != 0)
        {
            ASSERT_EQ(1, screen.GetKindList(c.row)->GetItemCount());
            EXPECT_EQ("  KICK PLAYER", screen.GetKindList(c.row)->GetItems()[0]->text);
        }
        // The screen is taken down before the local object goes out of scope and the next case
        // builds its own.
        screen.Destroy();
    }
}

// Wherever the session seats the host, its own row offers no kick: the kind
// button stays off and the hero is its to choose.
TEST_F(LobbyScreensTest, TheHostsOwnRowOffersNoKickWhereverItSits)
{
    ASSERT_NE(nullptr, OpenSkirmish());
    ASSERT_TRUE(gMapSelect->OnMapData("maps/four.ini"));
    // The host normally sits in slot 0; moving it to 2 shows that its own row is found by this
    // number and not by being the first.
    mGame->mLobbySlot = 2;
    GameSetupScreen screen;
    ASSERT_TRUE(screen.Init(true));
    GameSetupScreen::LobbyRecord filler;
    GameSetupScreen::LobbyRecord own;
    own.mName = "Boss";
    own.mBrother = 9;
    own.mTeam = 2;
    own.mHasMap = true;
    // Two fillers take rows 0 and 1, so the host's record lands in row 2, the slot set above.
    screen.UpdateFromLobbyData(filler);
    screen.UpdateFromLobbyData(filler);
    screen.UpdateFromLobbyData(own);
    const Row got = ReadRow(&screen, 2);
    EXPECT_EQ("Boss", got.name);
    EXPECT_FALSE(got.kindButton);
    EXPECT_TRUE(got.heroButton);
    // Any other named player would have one entry here, the kick.
    EXPECT_EQ(0, screen.GetKindList(2)->GetItemCount());
    screen.Destroy();
    mGame->mLobbySlot = 0;
}

TEST_F(LobbyScreensTest, HostStartMakesComputersOfTheMapsFreeSlotsOnly)
{
    struct Case
    {
        const char* logic;
        const char* lobby;
        int computers; // slots 1 .. computers become computer players
    };
    // NumPlayers is held between 2 and 8 and one place is the host's: 4 gives 3 computers, 1
    // counts as 2 and gives 1, 12 counts as 8 and gives 7. Without automatic computer slots there
    // are none, whatever the number.
    const Case cases[] = {
        {"NumPlayers=4", "", 3},
        {"NumPlayers=1", "", 1},
        {"NumPlayers=12", "", 7},
        {"NumPlayers=4", "AutoAddComputerSlots=0", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.logic) + " " + c.lobby);
        // The same file is rewritten for each case, so the path stays and only the rules change.
        WriteMap("case.ini", std::string("[Logic]\n") + c.logic + "\n[Lobby]\n" + c.lobby + "\n");
        GameSetupScreen* screen = OpenSkirmish();
        ASSERT_NE(nullptr, screen);
        gMapSelect->AddMap("maps/case.ini", MapSelect::MODE_MULTIPLAYER, false, -1);
        // Sets the map directly instead of stepping to it with the arrows.
        ASSERT_TRUE(gMapSelect->OnMapData("maps/case.ini"));
        // Every free slot at level 3, as a skirmish opens them.
        for (int k = 1; k < Server::kNumSlots; ++k)
            ASSERT_EQ(3, gServer->GetComputer(k));
        // The setup screen gets lobby data for the new map before START is pressed.
        gServer->SendLobbyData(false);
        Poll();
        // Calls the button's callback with the screen as its user data, as a click would.
        GameSetupScreen::OnStart(screen->GetStartButton(), screen);
        for (int k = 1; k < Server::kNumSlots; ++k)
        {
            SCOPED_TRACE(k);
            // With 3 computers slots 1 to 3 are taken, and 4 to 7 stay available without a nick.
            const bool computer = k <= c.computers;
            EXPECT_EQ(computer, gServer->IsComputerSlot(k));
            EXPECT_EQ(computer ? "Normal Computer" : "", gServer->GetPlayerInfo(k)->mNick);
            EXPECT_EQ(!computer, gServer->IsAvailable(k));
        }
        EXPECT_TRUE(gServer->IsStarted());
        // Back from the game the computers' slots are open again, the host keeps its own.
        screen->ResetSlots(true);
        Poll();
        EXPECT_TRUE(gServer->IsPlayerSlot(0));
        for (int k = 1; k < Server::kNumSlots; ++k)
            EXPECT_TRUE(gServer->IsAvailable(k)) << k;
        EXPECT_EQ(8, gMainMenu->GetGameSetupScreen()->GetRowCount());
        // Leaving the lobby ends the session for the next case.
        gMainMenu->SetSkipSessionConfirmation(true);
        // With the confirmation skipped, changing to the profile page ends the session at once
        // instead of asking.
        MainMenu::PrePlayButtonCallback(MainMenu::BTN_PROFILE, 3);
        // If the old server were still there, the next case would run on its slots.
        ASSERT_EQ(nullptr, gServer);
    }
}

TEST_F(LobbyScreensTest, ChoicesInTheRowsReachTheHostsSlots)
{
    GameSetupScreen* screen = OpenSkirmish();
    ASSERT_NE(nullptr, screen);
    // The host's own row sends its choices as a player does.
    screen->OnSlotChoice(0, 1, 5);
    // The second argument picks the list: 1 is the team, 2 the kind, 3 the hero. Hero 2 goes to
    // the host as boss type 10, while the profile keeps the plain index 2.
    screen->OnSlotChoice(0, 3, 2);
    // The choices are messages to the host, so its slot is checked only after polling.
    Poll();
    EXPECT_EQ(5, gServer->GetPlayerInfo(0)->mTeam);
    EXPECT_EQ(10, gServer->GetPlayerInfo(0)->mBossType);
    EXPECT_EQ(2, mProfile->GetIniFile()->GetIntValue("Profile", "Hero", -1));
    // A computer's row is set on the host directly.
    screen = gMainMenu->GetGameSetupScreen();
    // Kind 4 is stored as the computer's level, and hero 3 becomes boss type 8.
    screen->OnSlotChoice(2, 2, 4);
    screen->OnSlotChoice(2, 3, 3);
    Poll();
    EXPECT_EQ(4, gServer->GetComputer(2));
    EXPECT_EQ(8, gServer->GetPlayerInfo(2)->mBossType);
    // Five characters are enough to tell this level from level 3, which reads CPU-normal.
    EXPECT_EQ("CPU-h", gMainMenu->GetGameSetupScreen()->GetNameLabel(2)->GetText().substr(0, 5));
    // Out of the lists' ranges nothing changes.
    screen = gMainMenu->GetGameSetupScreen();
    // Team 8 is one past the last of 0 to 7, row 9 is past the eight rows, and 4 names no list.
    screen->OnSlotChoice(2, 1, 8);
    screen->OnSlotChoice(9, 1, 1);
    screen->OnSlotChoice(2, 4, 1);
    Poll();
    EXPECT_EQ(4, gServer->GetComputer(2));
}

TEST_F(LobbyScreensTest, HostRefusesBossTypesOutsideTheHeroesAndTeamsOutsideTheSlots)
{
    ASSERT_NE(nullptr, OpenSkirmish());
    // The cases share one session and build on each other: boss and team are the values expected
    // after the message, and after a refusal they are those of the case before.
    struct Case
    {
        uint8_t id;
        uint8_t value;
        int boss, team;
        // The refusal's line, after the sender's name; none for a value taken.
        const char* line;
    };
    // The value travels as one signed byte, so 200 is reported as 200 - 256 = -56. It has to be
    // refused from below as much as 8 is from above.
    const Case cases[] = {
        {SessionProtocol::MSG_BOSS, 8, 8, 0, nullptr},
        {SessionProtocol::MSG_BOSS, 77, 8, 0, "boss type 77 is out of range"},
        {SessionProtocol::MSG_BOSS, 4, 8, 0, "boss type 4 is out of range"},
        {SessionProtocol::MSG_TEAM, 5, 8, 5, nullptr},
        {SessionProtocol::MSG_TEAM, 8, 8, 5, "team 8 is out of range"},
        {SessionProtocol::MSG_TEAM, 200, 8, 5, "team -56 is out of range"},
        {SessionProtocol::MSG_BOSS, 10, 10, 5, nullptr},
        {SessionProtocol::MSG_TEAM, 0, 10, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.value));
        // Two bytes, the message id and the value, which is why the size sent below is 2.
        const std::vector<char> bytes = SessionProtocol::ShortMessage(c.id, c.value);
        const int rowsBefore = gMainMenu->GetGameSetupScreen()->GetRowCount();
        // With the rows emptied first, a full count after polling proves that new lobby data
        // arrived and that it isn't the old rows still standing.
        gMainMenu->GetGameSetupScreen()->ClearRows();
        // The host prints its refusal while polling, so the capture has to span both the send and
        // the poll.
        testing::internal::CaptureStdout();
        VX::gNetwork->SendToServer(VX::Network::MT_GAME_DATA, bytes.data(), 2, true, 0);
        Poll();
        const std::string lines = testing::internal::GetCapturedStdout();
        if (c.line != nullptr)
        {
            const size_t at = lines.find(c.line);
            ASSERT_NE(at, std::string::npos) << lines;
            // Searches backwards from the refusal, so the text naming the sender has to stand
            // before it in the output.
            EXPECT_NE(lines.rfind("Server::ServerNetworkCallback(): player '", at), std::string::npos) << lines;
        }
        else
        {
            EXPECT_EQ(lines.find("out of range"), std::string::npos) << lines;
        }
        EXPECT_EQ(c.boss, gServer->GetPlayerInfo(0)->mBossType);
        EXPECT_EQ(c.team, gServer->GetPlayerInfo(0)->mTeam);
        // The lobby data goes out all the same: the rows come back.
        EXPECT_EQ(rowsBefore, gMainMenu->GetGameSetupScreen()->GetRowCount());
    }
}

TEST_F(LobbyScreensTest, OnlyTheHostsAnnouncementIsRelayedAndOnlyListedMapsOpen)
{
    ASSERT_NE(nullptr, OpenSkirmish());
    // A name outside this machine's list is a peer's text, not a path.
    TestSupport::WriteFile("maps/elsewhere.ini", "[Logic]\nNumPlayers=4\n");
    // The file exists on disk, so it is the list that refuses it. The map open before is dropped
    // too: no map file, index -1, and the label tells the player.
    EXPECT_FALSE(gMapSelect->OnMapData("maps/elsewhere.ini"));
    EXPECT_EQ(nullptr, gMapIniFile);
    EXPECT_EQ(-1, gMapSelect->GetCurrentMap());
    EXPECT_TRUE(gMapSelect->GetMissingLabel()->IsVisible());
    EXPECT_EQ("MAP MISSING", gMapSelect->GetMissingLabel()->GetText());
    ASSERT_TRUE(gMapSelect->OnMapData("maps/four.ini"));
    EXPECT_FALSE(gMapSelect->GetMissingLabel()->IsVisible());

    // Announced by another player, the map goes nowhere.
    ASSERT_TRUE(VX::gNetwork->Connect(0));
    Poll();
    // Cleared after the join has been polled, so map messages caused by joining don't count.
    sHeardMaps.clear();
    // The byte 0f is message id 15, the map announcement. The literal is split so that the escape
    // ends there, whatever letter the path starts with. sizeof counts the closing zero as well, so
    // it is sent along.
    const char announcement[] = "\x0f" "maps/elsewhere.ini";
    VX::gNetwork->SendToServer(VX::Network::MT_GAME_DATA, announcement, sizeof(announcement), true, 0);
    Poll();
    EXPECT_TRUE(sHeardMaps.empty());
    // Neither the relay nor the map file moved: the earlier choice still stands.
    ASSERT_NE(nullptr, gMapIniFile);
    EXPECT_EQ("maps/four.ini", gMapIniFile->GetFileName());
}

TEST_F(LobbyScreensTest, MapListsFollowTheirFilesTheProfileAndTheCustomMaps)
{
    // One map: the host shows no arrows.
    ASSERT_NE(nullptr, OpenSkirmish());
    // With a single map the arrows are hidden altogether; with several they stay visible and are
    // merely disabled at the ends.
    EXPECT_EQ(1u, gMapSelect->GetMaps().size());
    EXPECT_FALSE(gMapSelect->GetNextArrow()->IsVisible());
    EXPECT_FALSE(gMapSelect->GetPreviousArrow()->IsVisible());
    EXPECT_EQ(4, gMapSelect->GetCurrentFamilies());
    gMainMenu->SetSkipSessionConfirmation(true);
    // Ends the session, so that the next OpenSkirmish builds its list from the files written
    // below.
    MainMenu::PrePlayButtonCallback(MainMenu::BTN_PROFILE, 3);

    // A stored index past the end starts at the first map; skirmish lists
    // leave out the maps without computer slots; the last map has no next arrow.
    WriteMap("two.ini", "[Logic]\nNumPlayers=2\n[Lobby]\nName=Two\n");
    // Of the four entries two are left: closed.ini allows no computers and the last entry names no
    // file. That puts four.ini at 0 and two.ini at 1.
    TestSupport::WriteFile("data/maps/multiplayer.ini",
                           "[A]\nMapFile=maps/four.ini\n[B]\nMapFile=maps/closed.ini\n[C]\nMapFile=maps/two.ini\n"
                           "[D]\nMapFile=\n");
    // Index 7 is past both the two maps of the list and the four entries of the file.
    mProfile->GetIniFile()->SetValue("Profile", "LastPlayedMultiMap", 7);
    ASSERT_NE(nullptr, OpenSkirmish());
    ASSERT_EQ(2u, gMapSelect->GetMaps().size());
    EXPECT_EQ(0, gMapSelect->GetCurrentMap());
    EXPECT_EQ("maps/four.ini", sHeardMaps.back());
    EXPECT_FALSE(gMapSelect->GetPreviousArrow()->IsEnabled());
    EXPECT_TRUE(gMapSelect->GetNextArrow()->IsEnabled());
    // One step forward selects map 1, announces it to the session and stores the index in the
    // profile.
    gMapSelect->OnArrow(1);
    Poll();
    EXPECT_EQ(1, gMapSelect->GetCurrentMap());
    EXPECT_EQ("maps/two.ini", sHeardMaps.back());
    EXPECT_FALSE(gMapSelect->GetNextArrow()->IsEnabled());
    EXPECT_EQ(1, mProfile->GetIniFile()->GetIntValue("Profile", "LastPlayedMultiMap", -1));
    // Two custom maps whose paths hold the chosen one's: the later one names it.
    gCustomMaps.push_back({"Custom/a/maps/two.ini", 11u});
    // Both paths contain "maps/two.ini", the chosen map's path. The last match wins, so the
    // announcement is made from 22 and not from 11.
    gCustomMaps.push_back({"Custom/b/maps/two.ini", 22u});
    gMapSelect->SendMapData();
    Poll();
    EXPECT_EQ("custom_22", sHeardMaps.back());
    // Values end at 221 pixels of the text box.
    for (int line = 0; line < 5; ++line)
    {
        Label* value = gMapSelect->GetValueLabel(line);
        int x = 0, y = 0, w = 0, h = 0;
        // The position is relative to the label's parent, so x + w is the right edge inside the
        // text box.
        value->GetParent()->GetChildPosition(value, &x, &y);
        value->GetSize(&w, &h);
        EXPECT_LE(x + w, 221) << line;
    }
}

TEST_F(LobbyScreensTest, CampaignResultsAreTheLevelsShareOfTheProfilesTotals)
{
    VX::IniFile* ini = mProfile->GetIniFile();
    // Difficulty 2 keeps its levels in sections "level_<id>_1".
    ini->SetValue("level_0_1", "dead_units", 9);
    ini->SetValue("level_0_1", "hero_xp", 100);
    ini->SetValue("level_1_1", "dead_units", 3);
    ini->SetValue("level_1_1", "hero_xp", 250);
    // The single child in this profile; level 1 is therefore the one case below with a born
    // underboss and a 1 in label 9.
    ini->SetValue("level_1_1", "child_type_0", "BOYENFORCER");
    ini->SetValue("level_1_1", "level_is_unlocked", 1);
    MainMenu::PrePlayButtonCallback(MainMenu::BTN_SINGLEPLAYER, 0);
    Poll();
    CampaignSelectScreen* screen = gMainMenu->GetCampaignSelectScreen();
    ASSERT_NE(nullptr, screen);
    struct Case
    {
        int level;
        const char* xp;
        const char* deaths;
        const char* blocked;
        const char* underbosses;
    };
    // Each level shows its own share: 100 and 250 experience, not the sum of 350, and 9 and 3
    // deaths, not 12. Level 2 has neither a profile section nor an entry in singleplayer.ini, so
    // its limit reads -1.
    const Case cases[] = {
        {0, "100 / 1000000", "9", "0", "0 born / 0 died"},
        {1, "250 / 1000000", "3", "1", "1 born / 0 died"},
        // Never finished: nothing gained.
        {2, "0 / -1", "0", "0", "0 born / 0 died"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        screen->ShowLevelResults(c.level);
        // Label 0 is the heading; the values checked here sit at 3, 5, 7 and 9.
        EXPECT_EQ("LAST CONQUEST RESULT", screen->GetResultLabel(0)->GetText());
        EXPECT_EQ(c.xp, screen->GetResultLabel(3)->GetText());
        EXPECT_EQ(c.deaths, screen->GetResultLabel(7)->GetText());
        EXPECT_EQ(c.blocked, screen->GetResultLabel(9)->GetText());
        EXPECT_EQ(c.underbosses, screen->GetResultLabel(5)->GetText());
        EXPECT_TRUE(screen->GetResultLabel(9)->IsVisible());
    }
    // A map whose capo experience is 0 hides the results.
    WriteMap("closed.ini", "[Logic]\nNumPlayers=4\nMaxCapoXP=0\n");
    // The rewritten closed.ini is read when it is chosen again, and its limit of 0 hides the
    // heading along with the values.
    ASSERT_TRUE(gMapSelect->OnMapData("maps/closed.ini"));
    for (int i = 0; i < CampaignSelectScreen::RESULT_LABELS; ++i)
        EXPECT_FALSE(screen->GetResultLabel(i)->IsVisible()) << i;
    // Level 1 is unlocked: the accept button takes input; a difficulty button
    // writes the profile at once.
    EXPECT_TRUE(screen->GetAcceptButton()->IsEnabled());
    // Button 2 stands for difficulty 3: the buttons count from 0, the stored values from 1.
    CampaignSelectScreen::OnClick(screen->GetDifficultyButton(2), screen);
    EXPECT_EQ(3, ini->GetIntValue("Profile", "SinglePlayerDifficulty", 0));
    // The new difficulty reaches the accept button only after polling. The unlock was written to
    // the section of difficulty 2, so it no longer applies.
    Poll();
    // Level 1 is locked on hard.
    EXPECT_FALSE(screen->GetAcceptButton()->IsEnabled());
}

TEST_F(LobbyScreensTest, SavegameDialogOffersTheStartAndTheNewestFiveStartingPoints)
{
    struct Case
    {
        int saves;
        bool shown;
        int entries;
        int firstSlot; // the slot of entry 1
    };
    // Entry 0 is the level's start and at most five saves follow, so the entries are 1 +
    // min(saves, 5). The first slot shown moves up once there are more: with 7 saves the slots are
    // 3 to 7, so entry 1 holds slot 3.
    const Case cases[] = {{0, false, 1, -1}, {1, true, 2, 1}, {5, true, 6, 1}, {7, true, 6, 3}};
    MainMenu::PrePlayButtonCallback(MainMenu::BTN_SINGLEPLAYER, 0);
    Poll();
    ASSERT_NE(nullptr, gServer);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.saves);
        // Removes the slots of the case before; otherwise their files would still be counted.
        std::filesystem::remove_all("profiles/" + std::to_string(mProfile->GetIdent()) + "_save");
        const std::string folder = gSaveGameStore.GetSaveFolder();
        std::filesystem::create_directories(folder);
        for (int slot = 1; slot <= c.saves; ++slot)
        {
            // Only the head of a savegame is written: tag, version, name and picture. That is
            // enough for the list, and no slot is loaded in this test.
            Archive ar(gSaveGameStore.GetSlotPath(slot), Archive::MODE_STORE);
            ar << SaveGameStore::kTag << SaveGameStore::kVersion << std::string("Point " + std::to_string(slot))
               << std::string("none.png");
            ASSERT_TRUE(ar.Close());
        }
        // The case without saves comes first and starts the level. The cases after it run in that
        // started session and look at the dialog alone.
        gSavegameDialog.Show(SavegameDialog::MODE_CAMPAIGN);
        EXPECT_EQ(c.shown, gSavegameDialog.IsShown());
        if (!c.shown)
        {
            // Straight into the level.
            EXPECT_TRUE(gServer->IsStarted());
            continue;
        }
        int shownEntries = 0;
        for (int k = 0; k < SavegameDialog::ENTRIES; ++k)
            shownEntries += gSavegameDialog.GetEntryButton(k)->IsVisible() ? 1 : 0;
        EXPECT_EQ(c.entries, shownEntries);
        EXPECT_EQ(c.firstSlot, gSavegameDialog.GetEntrySlot(1));
        // The printed number is the entry's index plus one, while the name comes from the slot:
        // with 7 saves entry 1 reads "2." and "Point 3".
        EXPECT_EQ("2.   Point " + std::to_string(c.firstSlot), gSavegameDialog.GetEntryLabel(1)->GetText());
        // The newest is chosen, in white.
        EXPECT_EQ(c.entries - 1, gSavegameDialog.GetSelected());
        // Slots are numbered from 1 without gaps, so the newest slot equals the number of saves:
        // with 7 saves entry 5 holds slot 7.
        EXPECT_EQ(c.saves, gSavegameDialog.GetEntrySlot(gSavegameDialog.GetSelected()));
        EXPECT_TRUE(SameColour(VX::RenderColor(255, 255, 255, 255),
                               gSavegameDialog.GetEntryLabel(gSavegameDialog.GetSelected())->GetTextColor()));
        // Closed before the next case, whose Show has to fill the list anew.
        gSavegameDialog.Hide();
    }
}

TEST_F(LobbyScreensTest, ADoubleClickStartsOnlyWhenBothClicksHitTheSameEntry)
{
    MainMenu::PrePlayButtonCallback(MainMenu::BTN_SINGLEPLAYER, 0);
    Poll();
    ASSERT_NE(nullptr, gServer);
    std::filesystem::create_directories(gSaveGameStore.GetSaveFolder());
    for (int slot = 1; slot <= 2; ++slot)
        ASSERT_TRUE(gSaveGameStore.WriteFile(gSaveGameStore.GetSlotPath(slot), true, "Point", "none.png"));
    gSavegameDialog.Show(SavegameDialog::MODE_CAMPAIGN);
    ASSERT_TRUE(gSavegameDialog.IsShown());
    // The engine timer stands still here: every pair of clicks is quick enough.
    SavegameDialog::OnClick(gSavegameDialog.GetEntryButton(1), &gSavegameDialog);
    EXPECT_TRUE(gSavegameDialog.IsShown());
    EXPECT_EQ(1, gSavegameDialog.GetSelected());
    // Now both clicks have hit entry 1, so this one closes the dialog and starts the game.
    SavegameDialog::OnClick(gSavegameDialog.GetEntryButton(1), &gSavegameDialog);
    EXPECT_FALSE(gSavegameDialog.IsShown());
    EXPECT_TRUE(gServer->IsStarted());
    EXPECT_TRUE(mGame->IsLoading());
    // The game is set to load the clicked slot, not the newest one that was selected at first.
    EXPECT_EQ(gSaveGameStore.GetSlotPath(1), mGame->mLoadFileName);
}

// A slot whose records do not read back whole is refused at the choice, on
// screen: no game starts, nothing is set to load, and the dialog stays for
// another choice; the box closes once answered.
TEST_F(LobbyScreensTest, ADamagedSlotIsRefusedOnScreenAndTheDialogStays)
{
    MainMenu::PrePlayButtonCallback(MainMenu::BTN_SINGLEPLAYER, 0);
    Poll();
    ASSERT_NE(nullptr, gServer);
    std::filesystem::create_directories(gSaveGameStore.GetSaveFolder());
    ASSERT_TRUE(gSaveGameStore.WriteFile(gSaveGameStore.GetSlotPath(1), true, "Point", "none.png"));
    std::string bytes = TestSupport::ReadFile(gSaveGameStore.GetSlotPath(1));
    // Flips one bit in the middle and leaves the length as it was, so the records no longer agree
    // with their check value.
    bytes[bytes.size() / 2] ^= 0x10;
    TestSupport::WriteFile(gSaveGameStore.GetSlotPath(1), bytes);
    gSavegameDialog.Show(SavegameDialog::MODE_CAMPAIGN);
    ASSERT_TRUE(gSavegameDialog.IsShown());
    // The slot is still listed and selected: the damage shows when the slot is chosen, not when
    // the list is filled.
    ASSERT_EQ(1, gSavegameDialog.GetEntrySlot(gSavegameDialog.GetSelected()));
    testing::internal::CaptureStdout();
    SavegameDialog::OnClick(gSavegameDialog.GetStartButton(), &gSavegameDialog);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("check value does not match"), std::string::npos) << console;
    EXPECT_TRUE(gSavegameDialog.IsShown());
    EXPECT_FALSE(gServer->IsStarted());
    EXPECT_FALSE(mGame->IsLoading());
    MessageDialog* refusal = gSavegameDialog.GetRefusal();
    ASSERT_NE(nullptr, refusal);
    EXPECT_TRUE(refusal->IsVisible());
    EXPECT_EQ("This savegame is damaged and cannot be loaded.", refusal->GetTextLabel()->GetText());
    // Stands for the player's answer to the box; the next Update sees it and takes the box away.
    refusal->mResult = 0;
    gSavegameDialog.Update();
    EXPECT_EQ(nullptr, gSavegameDialog.GetRefusal());
    gSavegameDialog.Hide();
}

TEST_F(LobbyScreensTest, RestartWithoutSavegamesAsksFirst)
{
    // No savegame was written in this test, so there is nothing to list and the dialog itself
    // stays closed.
    gSavegameDialog.Show(SavegameDialog::MODE_RESTART);
    EXPECT_FALSE(gSavegameDialog.IsShown());
    // Take hands the box over to the caller, so the unique_ptr frees it at the end of the test.
    std::unique_ptr<MessageDialog> question(gSavegameDialog.TakeRestartQuestion());
    ASSERT_NE(nullptr, question);
    EXPECT_EQ("Are you sure you want to RESTART this game?", question->GetTextLabel()->GetText());
}

// The hall of fame stands beside every new game's set-up; the host ranks the
// highscore files it holds for the chosen map (a rival's that arrived, and its
// own), and the ranking reaches the menu through the session's own lobby data.
TEST_F(LobbyScreensTest, TheHallOfFameBesideTheSetupShowsTheHostsRankingForTheMap)
{
    ASSERT_NE(nullptr, OpenSkirmish());
    ASSERT_NE(nullptr, gHallOfFameMenu);
    ASSERT_NE(nullptr, gHallOfFameMenu->GetCombatPage());
    ASSERT_NE(nullptr, gMapIniFile);
    // The host's own name, needed to find its row in the ranking.
    const std::string local = gProfile->GetIniFile()->GetValue("Profile", "Name", "NotFound");
    // Highscores are kept per map, in a section named after the map's file.
    const std::string section = "[" + gMapIniFile->GetFileName() + "]\n";
    TestSupport::WriteFile("profiles/temp/1_hiscore0.pro",
                           "[Profile]\nName=Rival\n" + section + "BossesKilled=9\nNumGamesPlayed=4\n");
    // Signed after the text is complete, because a later change would no longer match the
    // signature.
    VX::IniFile::Sign("profiles/temp/1_hiscore0.pro");
    // The ranking travels with the lobby data, so sending that again is what brings the rival's
    // new file into the menu.
    gServer->SendLobbyData(false);
    Poll();

    const HallOfFameTables& tables = gHallOfFameMenu->GetCombatPage()->GetTables();
    const std::vector<Label*>& names = tables.GetRows(0, HallOfFameTables::COLUMN_NAME);
    // Four rows are expected even with two players; the assert also guards the indexing below.
    ASSERT_EQ(4u, names.size());
    // Nine bosses killed put the rival above the local player's 0. The local name stands out by
    // its colour, and rows without a player show a dash.
    EXPECT_EQ("Rival", names[0]->GetText());
    EXPECT_EQ(local, names[1]->GetText());
    EXPECT_TRUE(SameColour(VX::RenderColor(230, 235, 200, 255), names[1]->GetTextColor()));
    EXPECT_EQ("9", tables.GetRows(0, HallOfFameTables::COLUMN_VALUE)[0]->GetText());
    EXPECT_EQ("0", tables.GetRows(0, HallOfFameTables::COLUMN_VALUE)[1]->GetText());
    EXPECT_EQ("-", names[2]->GetText());

    // Leaving the lobby takes the menu; the campaign opens a new, empty one.
    gMainMenu->SetSkipSessionConfirmation(true);
    // Leaving ends the session and destroys the menu, so names and tables above must not be used
    // after this line.
    MainMenu::PrePlayButtonCallback(MainMenu::BTN_PROFILE, 0);
    EXPECT_EQ(nullptr, gHallOfFameMenu);
    MainMenu::PrePlayButtonCallback(MainMenu::BTN_SINGLEPLAYER, 0);
    ASSERT_NE(nullptr, gHallOfFameMenu);
    EXPECT_EQ(HallOfFameMenu::PAGE_COMBAT, gHallOfFameMenu->GetPage());
    // The rival's file is still on disk, but the new menu shows no ranking until results reach it.
    EXPECT_TRUE(gHallOfFameMenu->GetResults().empty());
    EXPECT_EQ("-", gHallOfFameMenu->GetCombatPage()->GetTables().GetRows(0, HallOfFameTables::COLUMN_NAME)[0]->GetText());
}

// A map made in the map editor names no picture; the one the editor wrote
// beside its tile map stands for it. A picture the map names comes first.
TEST_F(LobbyScreensTest, ACustomMapWithoutAPictureShowsTheOneBesideItsTileMap)
{
    // The picture's name is the tile map's path without its extension plus "_lobby.png". town.RKM
    // and town.rkm both lead to town_lobby.png. The content is plain text, so this test needs the
    // file to exist but not to be a picture.
    TestSupport::WriteFile("Custom/drawn/town_lobby.png", "picture");
    // This folder has a picture beside the tile map as well, so the last case shows that the map's
    // own Image wins. own.png itself is never written: its name alone decides.
    TestSupport::WriteFile("Custom/named/town_lobby.png", "picture");
    const std::string lobby = "[Logic]\nNumPlayers=2\n[Lobby]\nName=Town\n";
    struct Case
    {
        const char* what;
        const char* path;
        std::string text;
        const char* image; // null: the screen's own frame
    } cases[] = {
        {"picture beside the tile map", "Custom/drawn/map.ini", "[Maps]\nTileMap=Custom/drawn/town.RKM\n" + lobby,
         "Custom/drawn/town_lobby.png"},
        {"no picture beside it", "Custom/bare/map.ini", "[Maps]\nTileMap=Custom/bare/town.rkm\n" + lobby, nullptr},
        {"no tile map named", "Custom/none/map.ini", lobby, nullptr},
        {"the map's own picture", "Custom/named/map.ini",
         "[Maps]\nTileMap=Custom/named/town.rkm\n" + lobby + "Image=Custom/named/own.png\n", "Custom/named/own.png"},
    };
    // Files and list entries have to be in place before the skirmish opens, because the map list
    // is built then.
    for (const Case& c : cases)
    {
        TestSupport::WriteFile(c.path, c.text);
        gCustomMaps.push_back({c.path, 1u});
    }
    ASSERT_NE(nullptr, OpenSkirmish());
    const std::vector<MapSelect::MapRecord>& maps = gMapSelect->GetMaps();
    // One shipped map plus the four custom ones, which follow in the order they were added: case i
    // is at i + 1.
    ASSERT_EQ(5u, maps.size());
    // The shipped map names no picture either and has none beside it.
    const std::string frame = maps[0].mImage;
    EXPECT_NE(std::string::npos, frame.find("data/user_interface/preplay/")) << frame;
    // A null image means the fallback frame; otherwise the record has to hold exactly the given
    // path.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(cases[i].image != nullptr ? std::string(cases[i].image) : frame, maps[i + 1].mImage)
            << cases[i].what;
}
