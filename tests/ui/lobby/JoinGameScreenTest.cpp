/*
 * Tests the join screen in two ways: with a real search that this process answers through its own
 * online reporting, and with entries written straight into the search's list. In the second way a
 * test calls Init, then StopUpdate so that the search no longer runs, fills the entries and calls
 * FillServerList, which sorts them, drops unusable ones and builds one row for each that is left.
 * Rows and entries then share their indexes, and clicks, labels and button states are checked
 * through them. The screen, the open message box, the custom maps and the count source are global,
 * so each has to be put back after use.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Input.h"
#include "engine/ui/Label.h"
#include "platform/input/ScriptedInput.h"
#include "game/core/CustomMaps.h"
#include "game/families/Family.h"
#include "tests/engine/ui/UiTestFixture.h"
#include "tests/support/EnglishTexts.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/UILayers.h"
#include "ui/lobby/JoinGameScreen.h"
#include "ui/lobby/OnlineReporting.h"

namespace
{

// Builds an entry as an answer would carry it, with every value as text. A negative max leaves
// "maxplayers" out altogether, which is how a test gets an incomplete answer.
Online::ServerSearch::Entry Server(const std::string& name, int players, int max, const std::string& version,
                                   const std::string& map = "Uptown", int crc = 0)
{
    Online::ServerSearch::Entry entry;
    entry.values["hostname"] = name;
    entry.values["numplayers"] = std::to_string(players);
    if (max >= 0)
        entry.values["maxplayers"] = std::to_string(max);
    entry.values["gamever"] = version;
    entry.values["mapname"] = map;
    entry.values["mapcrc"] = std::to_string(crc);
    return entry;
}

// Owns the screen through the global pointer; mScreen is the same object and not a second one.
class JoinGameScreenTest : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        ASSERT_TRUE(TestSupport::UseEnglish());
        UILayers::Create();
        gJoinGameScreen = new JoinGameScreen();
        mScreen = gJoinGameScreen;
    }
    void TearDown() override
    {
        // The box sits in one of the UI layers, so it goes before the layers are destroyed. It is
        // null in most tests, and deleting null does nothing.
        delete gJoinMessageDialog;
        gJoinMessageDialog = nullptr;
        // Destroy comes before delete, and both before UILayers::Destroy, in the reverse order of
        // SetUp.
        mScreen->Destroy();
        delete mScreen;
        gJoinGameScreen = nullptr;
        // Reporting and the custom map list would otherwise carry over into the next test.
        StopOnlineReporting();
        gCustomMaps.clear();
        UILayers::Destroy();
        UiFixture::TearDown();
    }
    // Runs the screen's frames while this machine's own game answers, until the search ends.
    void SearchWhileHosting()
    {
        // The time limit keeps a search that does not end from hanging the run. The assertion
        // after the loop turns it into a failure.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (mScreen->IsUpdating() && std::chrono::steady_clock::now() < giveUp)
        {
            // Host and searcher share this thread, so the host must get its turn before each
            // update or the search would find no answer from it.
            ProcessOnlineReporting();
            mScreen->Update();
        }
        ASSERT_FALSE(mScreen->IsUpdating());
    }

    // The row of the game this machine announces: other runs on the machine
    // may answer the same search with games of their own. -1 when it is not shown.
    int OwnRow()
    {
        // Rows are matched to entries by index, which holds only when both lists have the same
        // length. Different lengths give -1.
        const std::vector<Online::ServerSearch::Entry>& entries = mScreen->GetSearch().GetEntries();
        if (entries.size() != mScreen->GetRows().size())
            return -1;
        // The port tells this process's game from others on the machine; a host name could be the
        // same in two runs.
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].port == GetOnlineReportingPort())
                return static_cast<int>(i);
        return -1;
    }

    JoinGameScreen* mScreen = nullptr;
};

} // namespace

TEST_F(JoinGameScreenTest, FindsTheAnnouncedGameAsAGreenRowAndListsItsPlayers)
{
    // All reported values are set before reporting starts. The version must equal the screen's
    // own, since another version would make the row red.
    SetReportedHostName("Little Italy");
    SetReportedGameVersion(JoinGameScreen::VersionText());
    SetReportedMapName("Uptown");
    SetReportedMaxPlayers(4);
    SetReportedPasswordHash(0);
    SetReportedPlayerName("Sal", 0);
    SetReportedPlayerName("Rosa", 1);
    SetReportedNumPlayers(2);
    ASSERT_TRUE(StartOnlineReporting(false));

    mScreen->Init();
    EXPECT_TRUE(mScreen->IsUpdating());
    SearchWhileHosting();
    const int own = OwnRow();
    ASSERT_GE(own, 0) << "the announced game has no row";
    const JoinGameScreen::Row& row = mScreen->GetRows()[static_cast<size_t>(own)];
    EXPECT_TRUE(row.green);
    EXPECT_TRUE(row.joinable);
    EXPECT_EQ(row.labels[0]->GetText(), "Little Italy");
    EXPECT_EQ(row.labels[3]->GetText(), "2 / 4");
    // Found rows do not enable JOIN; a row has to be clicked first.
    EXPECT_FALSE(mScreen->GetJoinButton()->IsEnabled());

    // The info pane asks the host again and waits: the host answers from
    // another thread here because this test is both machines.
    std::atomic<bool> done(false);
    // From here until the join the helper thread is the one that answers for the host. No ASSERT
    // may stand in between: it would leave the function with the thread still joinable, and that
    // ends the program.
    std::thread host([&] {
        while (!done)
            ProcessOnlineReporting();
    });
    mScreen->OnRowClicked(own);
    // Set after the click has returned, so the host keeps answering for as long as the info pane
    // waits.
    done = true;
    host.join();
    EXPECT_TRUE(mScreen->GetJoinButton()->IsEnabled());
    ASSERT_EQ(mScreen->GetPlayerLabels().size(), 2u);
    EXPECT_EQ(mScreen->GetPlayerLabels()[1]->GetText(), "Rosa");
}

TEST_F(JoinGameScreenTest, RowsAreColouredAndJoinableByCountsVersionAndCustomMap)
{
    mScreen->Init();
    // Ends the real search, so no answer from the local network can mix with the entries below.
    mScreen->StopUpdate();
    gCustomMaps.push_back({"Custom/harbour/map.ini", 4242u});
    struct Case
    {
        Online::ServerSearch::Entry entry;
        bool green;
        bool joinable;
    };
    const std::string v = JoinGameScreen::VersionText();
    // Colour and joining follow different count rules: 4 of 4 is red, while 5 of 4 is green and
    // still not joinable. Another version is red whatever the counts. A custom map needs its
    // checksum in gCustomMaps: 4242 is there and 77 is not. The names start with a to f so that
    // sorting by name keeps the rows in the order of the cases.
    const Case cases[] = {
        {Server("a open", 1, 4, v), true, true},
        {Server("b full", 4, 4, v), false, false},
        {Server("c over full", 5, 4, v), true, false},
        {Server("d old", 1, 4, "1.3.9"), false, false},
        {Server("e custom here", 1, 4, v, "custom_4242", 4242), true, true},
        {Server("f custom missing", 1, 4, v, "custom_77", 77), false, false},
    };
    std::vector<Online::ServerSearch::Entry>& entries = mScreen->GetSearch().GetEntries();
    entries.clear();
    for (const Case& c : cases)
        entries.push_back(c.entry);
    // The seventh entry has no size. FillServerList removes it from the search's own list as well,
    // so the entries and the rows both end at six.
    entries.push_back(Server("g no size", 1, -1, v));
    mScreen->FillServerList();
    ASSERT_EQ(mScreen->GetRows().size(), 6u) << "an answer without maxplayers is dropped";
    EXPECT_EQ(entries.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(cases[i].entry.values.at("hostname"));
        EXPECT_EQ(mScreen->GetRows()[i].green, cases[i].green);
        EXPECT_EQ(mScreen->GetRows()[i].joinable, cases[i].joinable);
    }

    // A red row after a green one leaves JOIN enabled; JOIN still refuses it.
    mScreen->OnRowClicked(0);
    EXPECT_TRUE(mScreen->GetJoinButton()->IsEnabled());
    mScreen->OnRowClicked(1);
    EXPECT_TRUE(mScreen->GetJoinButton()->IsEnabled());
    EXPECT_EQ(mScreen->GetSelectedRow(), 1);
}

TEST_F(JoinGameScreenTest, SortsByTheClickedColumnAndFlipsOnASecondClick)
{
    mScreen->Init();
    mScreen->StopUpdate();
    const std::string v = JoinGameScreen::VersionText();
    std::vector<Online::ServerSearch::Entry>& entries = mScreen->GetSearch().GetEntries();
    // Given out of order, both by name and by player count, so each sort has something to move.
    entries = {Server("docks", 3, 4, v), Server("Bronx", 1, 4, v), Server("harbour", 2, 4, v)};
    mScreen->FillServerList();
    EXPECT_EQ(mScreen->GetRows()[0].labels[0]->GetText(), "Bronx") << "names sort without case";
    EXPECT_EQ(mScreen->GetRows()[2].labels[0]->GetText(), "harbour");
    // The list starts sorted by column 0, so choosing that column again reverses it and "harbour"
    // moves from last to first. The new order shows after the next FillServerList.
    mScreen->SetSortColumn(0);
    mScreen->FillServerList();
    EXPECT_EQ(mScreen->GetRows()[0].labels[0]->GetText(), "harbour");
    // A different column starts ascending, even though the one before it was reversed.
    mScreen->SetSortColumn(3);
    EXPECT_TRUE(mScreen->IsSortAscending());
    mScreen->FillServerList();
    EXPECT_EQ(mScreen->GetRows()[0].labels[3]->GetText(), "1 / 4");
}

TEST_F(JoinGameScreenTest, TheInfoPaneShowsNoMoreNamesThanTheAnswerCarries)
{
    mScreen->Init();
    mScreen->StopUpdate();
    // Reports 200 players and carries twelve names, so the limit of eight decides. The second
    // entry reports 5 but carries two names, so the names decide.
    Online::ServerSearch::Entry liar = Server("liar", 200, 300, JoinGameScreen::VersionText());
    liar.values["player_0"] = "Sal";
    liar.values["player_1"] = "Rosa";
    for (int p = 0; p < 12; ++p)
        liar.values["player_" + std::to_string(p)] = "X";
    Online::ServerSearch::Entry two = Server("two", 5, 8, JoinGameScreen::VersionText());
    two.values["player_0"] = "Sal";
    two.values["player_1"] = "Rosa";
    // "liar" sorts before "two", so the rows keep this order and can be clicked as 0 and 1.
    mScreen->GetSearch().GetEntries() = {liar, two};
    mScreen->FillServerList();
    mScreen->OnRowClicked(0);
    EXPECT_EQ(mScreen->GetPlayerLabels().size(), 8u) << "at most the session's eight slots";
    mScreen->OnRowClicked(1);
    EXPECT_EQ(mScreen->GetPlayerLabels().size(), 2u) << "no more than the reported names";
}

// One or two parts stay as they are. From three parts on the middle is left out: "a - b - c"
// becomes "a - c".
TEST_F(JoinGameScreenTest, MapNamesOfSeveralPartsShowTheirTwoEnds)
{
    EXPECT_EQ(JoinGameScreen::ShownMapName("Uptown"), "Uptown");
    EXPECT_EQ(JoinGameScreen::ShownMapName("Uptown - Docks"), "Uptown - Docks");
    EXPECT_EQ(JoinGameScreen::ShownMapName("a - b - c"), "a - c");
}

TEST_F(JoinGameScreenTest, AnOnlineRefreshEndsAtOnceWithNoEntry)
{
    mScreen->Init();
    mScreen->StopUpdate();
    mScreen->OnButton(JoinGameScreen::BTN_REFRESH_ONLINE);
    EXPECT_TRUE(mScreen->IsUpdating());
    // One update is enough to end an online refresh, and it leaves the list empty. Other tests use
    // this to finish an online update without waiting.
    mScreen->Update();
    EXPECT_FALSE(mScreen->IsUpdating());
    EXPECT_TRUE(mScreen->GetRows().empty());
}

TEST_F(JoinGameScreenTest, AnOpenMessageBoxEndsTheFrameUntilItIsClosed)
{
    mScreen->Init();
    ASSERT_TRUE(mScreen->IsUpdating());
    gJoinMessageDialog = MessageDialog::Show("Server full!", MessageDialog::KIND_OK, UILayers::GetLayer(0), "Test", 16,
                                             "Test", 16, VX::RenderColor(0, 210, 255, 255),
                                             VX::RenderColor(230, 235, 200, 255), VX::RenderColor(255, 255, 255, 255));
    // An online refresh ends with the next update that does its work, so IsUpdating shows directly
    // whether a frame was cut short by the box.
    mScreen->OnButton(JoinGameScreen::BTN_REFRESH_ONLINE);
    mScreen->Update();
    EXPECT_TRUE(mScreen->IsUpdating()) << "no think while the box is open";
    // Stands for the player's answer: a result of 0 closes the box. The next frame deletes it and
    // clears the pointer, and the frame after that thinks again.
    gJoinMessageDialog->mResult = 0;
    mScreen->Update();
    EXPECT_EQ(gJoinMessageDialog, nullptr);
    EXPECT_TRUE(mScreen->IsUpdating()) << "the frame that deletes the box does nothing else";
    mScreen->Update();
    EXPECT_FALSE(mScreen->IsUpdating());
}

// F5 refreshes the list of the last update's kind when it is released, and
// never while an update runs.
TEST_F(JoinGameScreenTest, F5RefreshesTheLastKindOfListOnItsRelease)
{
    StartInput();
    const int kF5 = 63;
    mScreen->Init();
    // One frame of the program: changed keys are read by the second input update, so the screen
    // sees them in the same frame.
    auto frame = [this](bool press, bool release) {
        // The refresh let go of the devices; the frame takes them back first,
        // as a frame of the program does before the player's keys arrive.
        gInput->Update();
        if (press)
            PlatformInput::ScriptedInput::PressKey(kF5);
        if (release)
            PlatformInput::ScriptedInput::ReleaseKey(kF5);
        gInput->Update();
        mScreen->Update();
    };
    struct Case
    {
        const char* what;
        bool online;   // the update before the key was an online one
        bool updating; // an update still runs while the key goes down and up
        bool refreshes;
    };
    // The online flag says which kind of update ran last and so which kind F5 must repeat. In the
    // third case the search is left running, and the key must do nothing.
    const Case cases[] = {
        {"after a LAN search", false, false, true},
        {"after an online update", true, false, true},
        {"while a LAN search runs", false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        mScreen->OnButton(c.online ? JoinGameScreen::BTN_REFRESH_ONLINE : JoinGameScreen::BTN_REFRESH_LAN);
        if (!c.updating)
        {
            // Brings the update to an end in the way its kind allows: an online one finishes in a
            // single frame, while a LAN search has to be stopped.
            if (c.online)
                mScreen->Update();
            else
                mScreen->StopUpdate();
        }
        ASSERT_EQ(mScreen->IsUpdating(), c.updating);
        frame(true, false);
        EXPECT_EQ(mScreen->IsUpdating(), c.updating) << "nothing happens while the key is down";
        frame(false, true);
        if (c.refreshes)
        {
            EXPECT_TRUE(mScreen->IsUpdating());
            // Checks the kind as well, because a refresh that ran the wrong one would also show as
            // updating.
            EXPECT_EQ(mScreen->IsOnline(), c.online);
        }
        // Stops whatever the key started or the case left running, so the empty frame below would
        // reveal a refresh that was merely put off.
        mScreen->StopUpdate();
        // A release that was ignored does not act later either.
        frame(false, false);
        EXPECT_FALSE(mScreen->IsUpdating());
    }
}

// The status line counts the lobby chat's room, never fewer than the list
// holds; without a connected chat the counts keep their values.
TEST_F(JoinGameScreenTest, TheStatusLineCountsTheChatRoomAndTheList)
{
    mScreen->Init();
    mScreen->StopUpdate();
    const std::string v = JoinGameScreen::VersionText();
    mScreen->GetSearch().GetEntries() = {Server("a", 1, 4, v), Server("b", 1, 4, v), Server("c", 1, 4, v)};
    mScreen->Update();
    EXPECT_EQ(mScreen->GetStatusLabel()->GetText(), "") << "no chat: no counts";
    struct Case
    {
        int hosting, members;
        const char* shown;
    };
    // The list holds three games with one player each, so neither number may fall below 3. With 1
    // hosting and 10 members the server count rises to 3; with 5 hosting and 2 members the player
    // count rises to 3.
    const Case cases[] = {
        {1, 10, "10 players online - 3 servers"},
        {5, 2, "3 players online - 5 servers"},
    };
    for (const Case& c : cases)
    {
        // Captures the case by value, because the screen keeps the source after this statement and
        // calls it in later updates.
        JoinGameScreen::SetServerCountSource([c](int& hosting, int& members) {
            hosting = c.hosting;
            members = c.members;
            return true;
        });
        mScreen->Update(); // takes the counts
        mScreen->Update(); // shows them
        EXPECT_EQ(mScreen->GetStatusLabel()->GetText(), c.shown);
    }
    // A source that returns false stands for a chat that is not connected, and the numbers of the
    // last case must remain.
    JoinGameScreen::SetServerCountSource([](int&, int&) { return false; });
    mScreen->Update();
    EXPECT_EQ(mScreen->GetStatusLabel()->GetText(), "3 players online - 5 servers") << "the last counts stay";
    // The source is static and TearDown does not clear it, so it has to be removed here before
    // another test runs.
    JoinGameScreen::SetServerCountSource(nullptr);
}
