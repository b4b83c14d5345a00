/*
 * Checks how a lobby reports its game online: as key lookups, as an answer to a search on
 * loopback, and as an entry in a master list running in the same process. The fixture fills in the
 * reported values before each test, and the reporting functions share that state without any
 * object to hold it. Starting the reporting only begins the work; the tests then call
 * ProcessOnlineReporting() in turn with a search or a list request until the result shows or a
 * bound is reached. Refusals arrive through an error handler that counts them and stops the
 * reporting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "engine/core/Console.h"
#include "game/families/Family.h"
#include "platform/online/MasterClient.h"
#include "platform/online/MasterServer.h"
#include "platform/online/QueryReporter.h"
#include "platform/online/ServerSearch.h"
#include "tests/support/TempFolder.h"
#include "tests/support/EnglishTexts.h"
#include "ui/lobby/OnlineReporting.h"

namespace
{

// A game as the host's lobby reports it: three of eight slots taken.
class OnlineReportingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder.reset(new TestSupport::TempFolder("reporting"));
        ASSERT_TRUE(TestSupport::UseEnglish());
        SetReportedHostName("Little Italy");
        SetReportedGameVersion("1.4.0");
        SetReportedMapName("Uptown - Docks");
        SetReportedMaxPlayers(4);
        SetReportedMapCrc(0);
        // Reported as a number, not as text: the hash of "abc" is 17766, which the tests expect
        // under key 19 and as "password" in a search entry.
        SetReportedPasswordHash(StringHash("abc"));
        const char* names[] = {"Sal", "Vinnie", "Rosa", "Ghost3", "Ghost4", "Ghost5", "Ghost6", "Ghost7"};
        // All eight slots get a name although only three players are reported, so a name such as
        // Ghost3 turning up in an answer shows that the player count was not respected.
        for (int slot = 0; slot < 8; ++slot)
            SetReportedPlayerName(names[slot], slot);
        SetReportedNumPlayers(3);
    }
    void TearDown() override
    {
        // The reporting belongs to no fixture object, so a game left running here would carry over
        // into the next test.
        StopOnlineReporting();
        SetOnlineAddErrorHandler(nullptr);
        mFolder.reset();
    }
    std::unique_ptr<TestSupport::TempFolder> mFolder;
};

// Shared by the tests and not reset by the fixture: a test that reads it sets it to 0 first.
int sWithdrawals = 0;
void CountWithdrawal()
{
    ++sWithdrawals;
    // Stops the reporting from within the handler, so a later pass has no game left to withdraw
    // and the count stays at 1.
    StopOnlineReporting();
}

} // namespace

TEST_F(OnlineReportingTest, ServerKeysAnswerByIdWithNumbersAsDecimalText)
{
    struct Case
    {
        int id;
        const char* answer;
    };
    // Ids without a value to report, such as 2, 7 and 99, answer with empty text rather than "0",
    // so a number that is zero can be told from a key that is not served.
    const Case cases[] = {
        {1, "Little Italy"}, {3, "1.4.0"}, {4, "0"}, {5, "Uptown - Docks"}, {6, ""}, {8, "3"},
        {9, "0"}, {10, "4"}, {11, ""}, {12, "0"}, {19, "17766"}, {30, "0"}, {2, ""}, {7, ""}, {99, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportedServerKey(c.id), c.answer) << "key " << c.id;
    SetReportedPasswordHash(0);
    EXPECT_EQ(ReportedServerKey(19), "0");
    SetReportedPasswordHash(StringHash("a much longer password than that"));
    // This hash overflows to a negative int, so the expected text carries a minus sign; a reader
    // of the key has to parse it as signed.
    EXPECT_EQ(ReportedServerKey(19), std::to_string(StringHash("a much longer password than that")));
    EXPECT_LT(StringHash("a much longer password than that"), 0) << "a wrapped hash travels signed";
}

TEST_F(OnlineReportingTest, PlayerKeysAnswerOnlyBelowThePlayerCount)
{
    struct Case
    {
        int id;
        int slot;
        const char* answer;
    };
    // With three players, slots 0 to 2 answer. Slot 3 has a stored name but is past the count,
    // while 8 and -1 lie outside the eight names altogether; all give empty text. Key 23 is empty
    // even for the valid slot 1.
    const Case cases[] = {
        {21, 0, "Sal"}, {21, 2, "Rosa"}, {21, 3, ""}, {21, 7, ""}, {21, 8, ""}, {21, -1, ""},
        {22, 1, "0"},   {24, 1, "0"},    {25, 1, "0"}, {26, 1, "0"}, {23, 1, ""}, {22, 3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportedPlayerKey(c.id, c.slot), c.answer) << "key " << c.id << " slot " << c.slot;
}

TEST_F(OnlineReportingTest, ALocalAnnouncementIsFoundOnLoopBackWithThreePlayers)
{
    ASSERT_TRUE(StartOnlineReporting(false));
    uint16_t first = 0;
    uint16_t last = 0;
    Online::QueryReporter::QueryPortRange(first, last);
    // Another run on this machine may hold the range's first ports.
    const int port = GetOnlineReportingPort();
    EXPECT_GE(port, first);
    EXPECT_LE(port, last);

    Online::ServerSearch search;
    ASSERT_TRUE(search.Start({"127.0.0.1"}, first, last, 1000));
    bool finished = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Game and search run on this one thread, so each turn must serve both: the search gets its
    // answer only if the reporting is given time to read the question. The clock ends the loop if
    // the search never finishes.
    while (!finished && std::chrono::steady_clock::now() < giveUp)
    {
        ProcessOnlineReporting();
        search.Think(finished);
    }
    // Other runs on this machine may announce games of their own on the same
    // range: only the answer from this game's port is this game's.
    size_t ours = search.GetEntries().size();
    // The entry count serves as "not found yet". The first match replaces it with an index below
    // the count, so a second entry with the same port fails the check inside the loop.
    for (size_t i = 0; i < search.GetEntries().size(); ++i)
        if (search.GetEntries()[i].port == port)
        {
            EXPECT_EQ(ours, search.GetEntries().size()) << "one answer per port";
            ours = i;
        }
    ASSERT_LT(ours, search.GetEntries().size()) << "the game on port " << port << " did not answer";
    const Online::ServerSearch::Entry& entry = search.GetEntries()[ours];
    EXPECT_EQ(entry.address, "127.0.0.1");
    // The fallback values here and below differ from the expected ones, so a key absent from the
    // answer fails the test instead of passing by its default.
    EXPECT_EQ(entry.GetString("hostname", ""), "Little Italy");
    EXPECT_EQ(entry.GetInt("numplayers", -1), 3);
    EXPECT_EQ(entry.GetInt("maxplayers", -1), 4);
    EXPECT_EQ(entry.GetInt("password", 0), 17766);
    EXPECT_EQ(entry.GetString("gamever", "0.0"), "1.4.0");
    EXPECT_EQ(entry.GetString("player_0", "Player"), "Sal");
    EXPECT_EQ(entry.GetString("player_2", "Player"), "Rosa");
    EXPECT_EQ(entry.values.count("player_3"), 0u) << "slots 3 to 7 are not listed";

    StopOnlineReporting();
    EXPECT_FALSE(IsOnlineReportingStarted());
    EXPECT_FALSE(search.UpdateEntry(ours, 300)) << "a withdrawn game answers no more";
}

// No master server is named in this test. The start still succeeds, and the failure comes out in
// the first processing pass, through the handler and a console line.
TEST_F(OnlineReportingTest, APublicAnnouncementIsWithdrawnByTheFirstPassWithTheRedLine)
{
    VX::Console console;
    VX::Console* previous = VX::gConsole;
    // The reporting writes to the global console, so a local one is put in its place to collect
    // the lines for the search below.
    VX::gConsole = &console;
    sWithdrawals = 0;
    SetOnlineAddErrorHandler(CountWithdrawal);

    ASSERT_TRUE(StartOnlineReporting(true));
    EXPECT_TRUE(IsOnlineReportingStarted()) << "the announcement's own steps come first";
    EXPECT_EQ(sWithdrawals, 0);
    ProcessOnlineReporting();
    EXPECT_EQ(sWithdrawals, 1);
    EXPECT_FALSE(IsOnlineReportingStarted());
    ProcessOnlineReporting();
    EXPECT_EQ(sWithdrawals, 1);

    VX::gConsole = previous;
    bool found = false;
    for (const VX::ConsoleLine& line : console.mLines)
        if (line.mText == "Server no longer listed: The online service is not available")
        {
            found = true;
            EXPECT_EQ(line.mColour.r, 255);
            EXPECT_EQ(line.mColour.g, 0);
        }
    EXPECT_TRUE(found);
    EXPECT_FALSE(IsOnlineServiceAvailable());
}

namespace
{

// The master list on 127.0.0.1 in a thread of its own, named in the
// folder's config/rk.ini as the game reads it.
class NamedMaster
{
public:
    // The order matters: port 0 lets the system choose, so the server must be open before
    // Address() can be written to the settings, and the thread starts last, once nothing else here
    // uses the server. Build this object before starting a public announcement, which needs the
    // settings.
    explicit NamedMaster(size_t perAddress) : mServer(Limits(perAddress), 0x5eed)
    {
        std::string error;
        mOpen = mServer.Open("127.0.0.1", 0, error);
        TestSupport::WriteFile("config/rk.ini", "[Online]\nMasterServer=" + Address() + "\n");
        mThread = std::thread([this] {
            while (!mStop)
                mServer.Poll(5);
        });
    }
    ~NamedMaster()
    {
        // Must come before the join, or the polling loop would never end.
        mStop = true;
        mThread.join();
    }
    bool IsOpen() const { return mOpen; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(mServer.GetPort()); }
    bool Lists(int port) const
    {
        std::vector<Online::Endpoint> hosts;
        Online::MasterClient::FetchList(Address(), 2000, hosts);
        for (const Online::Endpoint& host : hosts)
            if (host.port == port)
                return true;
        return false;
    }

private:
    // Static because it runs in the initialiser list, before the server member exists. Limits
    // other than the share per address keep their defaults.
    static Online::MasterList::Limits Limits(size_t perAddress)
    {
        Online::MasterList::Limits limits;
        limits.perAddress = perAddress;
        return limits;
    }
    Online::MasterServer mServer;
    bool mOpen = false;
    // Atomic because the destructor sets it on the test's thread while the server's thread reads
    // it.
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

} // namespace

TEST_F(OnlineReportingTest, APublicGameIsListedByTheMasterListUntilItIsWithdrawn)
{
    NamedMaster master(8);
    ASSERT_TRUE(master.IsOpen());
    EXPECT_TRUE(IsOnlineServiceAvailable());
    sWithdrawals = 0;
    SetOnlineAddErrorHandler(CountWithdrawal);
    ASSERT_TRUE(StartOnlineReporting(true));
    // Holds before the first pass, so it is no proof that the master list already has the game;
    // the loop below finds that out.
    EXPECT_TRUE(IsOnlineReportingListed());
    const int port = GetOnlineReportingPort();
    bool listed = false;
    for (int pass = 0; pass < 500 && !listed; ++pass)
    {
        ProcessOnlineReporting();
        listed = master.Lists(port);
    }
    EXPECT_TRUE(listed);
    EXPECT_EQ(sWithdrawals, 0);
    EXPECT_TRUE(IsOnlineReportingStarted());

    StopOnlineReporting();
    bool gone = false;
    // The reporting gets no more passes here, so the entry must go without further help from the
    // game.
    for (int ask = 0; ask < 200 && !gone; ++ask)
        gone = !master.Lists(port);
    EXPECT_TRUE(gone) << "the withdrawn game stayed listed";
}

TEST_F(OnlineReportingTest, AGameTheMasterListRefusesIsWithdrawnWithTheListsReason)
{
    NamedMaster master(1);
    ASSERT_TRUE(master.IsOpen());
    // Another game of this address holds its one place.
    Online::QueryReporter other;
    ASSERT_TRUE(other.Start(31950, 32050, 0xABCD));
    Online::Endpoint where;
    ASSERT_TRUE(Online::MasterClient::Resolve(master.Address(), where));
    other.AnnounceTo(where);
    bool otherListed = false;
    for (int pass = 0; pass < 500 && !otherListed; ++pass)
    {
        other.Process(nullptr);
        otherListed = master.Lists(other.GetPort());
    }
    // The place must be taken before the reported game starts, or that game could win it and never
    // be refused.
    ASSERT_TRUE(otherListed);

    VX::Console console;
    VX::Console* previous = VX::gConsole;
    VX::gConsole = &console;
    sWithdrawals = 0;
    SetOnlineAddErrorHandler(CountWithdrawal);
    ASSERT_TRUE(StartOnlineReporting(true));
    for (int pass = 0; pass < 2000 && sWithdrawals == 0; ++pass)
    {
        // The first game is still processed, so that it can go on answering while the second one
        // asks for a place.
        other.Process(nullptr);
        ProcessOnlineReporting();
    }
    VX::gConsole = previous;
    EXPECT_EQ(sWithdrawals, 1);
    EXPECT_FALSE(IsOnlineReportingStarted());
    bool found = false;
    // The text after the colon is the list's own reason, unlike the "not available" line shown
    // when no list is named.
    for (const VX::ConsoleLine& line : console.mLines)
        found = found || line.mText == "Server no longer listed: Too many games are listed from this address";
    EXPECT_TRUE(found);
}
