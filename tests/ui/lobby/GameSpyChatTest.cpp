/*
 * Tests the lobby chat against a scripted IRC server, with a small network model answering the
 * client's requests and a recording output standing in for the chat window. A test acts on the
 * chat, then lets the server's loop call Think until a condition holds, and compares the shown
 * lines, the buttons, the profile and the lines the server received. Some tests skip the wire and
 * call the chat's callbacks directly. Time comes from a hand-moved tick value, so refresh
 * intervals and the quiet period after a join need no real waiting. The tick source, the pending
 * channel and the profile pointer are global, so the fixture sets and clears them around each
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/IniFile.h"
#include "game/core/Profile.h"
#include "tests/platform/support/ScriptedIrcServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/EnglishTexts.h"
#include "ui/lobby/ChatOutput.h"
#include "ui/lobby/GameSpyChat.h"

namespace
{

// Stands still unless a test moves it, so a tick read after a wait is still the tick at which the
// awaited thing happened. SetUp puts it back to 100000, so no test inherits another's time.
uint32_t sNow = 100000;
// Handed to SetTickSource as a plain function, which is why the time it reads is a global and not
// a fixture member.
uint32_t TestTicks()
{
    return sNow;
}

// One AddLine call. The name is empty for lines that nobody speaks, such as "Now talking in
// Beginners" or an action line.
struct ShownLine
{
    std::string name;
    std::string text;
    VX::RenderColor colour;
};

// The chat window as the chat sees it: what it was told, in order.
class RecordingOutput : public ChatOutput
{
public:
    void AddLine(const std::string& name, const std::string& text, const VX::RenderColor& colour) override
    {
        lines.push_back({name, text, colour});
    }
    // Lines recorded before a clear are gone, so Shows and Count look no further back than the
    // last ClearText.
    void ClearText() override { lines.clear(); }
    void ClearNickList() override { nicks.clear(); }
    void AddNick(const std::string& nick, const VX::RenderColor&) override { nicks.push_back(nick); }
    void ResetChannelButtons() override { buttons.clear(); }
    void SetChannelButton(int groupId, const std::string& label) override { buttons.push_back({groupId, label}); }
    void SelectChannelButton(int groupId) override { selected = groupId; }
    void EnableChannelButtons(bool enable) override { enabled = enable; }

    // Both parts must match exactly, including case and trailing blanks. The colour is not
    // compared; tests that care about it read lines directly.
    bool Shows(const std::string& name, const std::string& text) const
    {
        return Count(name, text) > 0;
    }
    int Count(const std::string& name, const std::string& text) const
    {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const ShownLine& line) {
            return line.name == name && line.text == text;
        }));
    }

    std::vector<ShownLine> lines;
    std::vector<std::string> nicks;
    std::vector<std::pair<int, std::string>> buttons;
    // Neither a group id nor the -1 that a refused join selects, so a test can tell that no
    // selection was made at all.
    int selected = -2;
    bool enabled = true;
};

// A small IRC network behind the scripted server: who is in which channel
// and who is away. It answers the client's requests as a server would.
class ChatNetwork
{
public:
    // The responder keeps a pointer to this object, so the network must not be copied or moved
    // while the server still calls it.
    explicit ChatNetwork(TestSupport::ScriptedIrcServer& server) : mServer(server)
    {
        server.SetResponder([this](const std::string& line) { Answer(line); });
    }

    // The next connection registers afresh.
    void NewConnection()
    {
        // Resets only the registration. Channel members and away marks stay, as does the count of
        // taken nicks; Forget removes a nick from the lists.
        mRegistered = false;
        mGotUser = false;
        mNickAccepted = false;
    }

    // Called with one client line at a time. Commands without a branch here, PRIVMSG among them,
    // get no answer, so a test sees no echo from the network.
    void Answer(const std::string& line)
    {
        // Without a blank, find gives npos and the whole line is the command: "AWAY" has an empty
        // argument, while "JOIN #tarnwick" splits into "JOIN" and "#tarnwick".
        const std::string command = line.substr(0, line.find(' '));
        const std::string argument = line.size() > command.size() ? line.substr(command.size() + 1) : "";
        if (command == "NICK")
        {
            nick = argument;
            // takenNicks is the number of NICK lines still to refuse. With 2, "Bob" and "Bob1" are
            // refused and "Bob2" is accepted. The nick is stored even when refused, because the
            // 433 reply has to name it.
            mNickAccepted = takenNicks == 0;
            if (!mNickAccepted)
            {
                --takenNicks;
                mServer.Send(":irc.test 433 * " + nick + " :Nickname already in use");
            }
            // NICK and USER may arrive in either order, so both try the welcome. After a refused
            // nick this does nothing, and a later accepted NICK completes the registration.
            WelcomeWhenReady();
        }
        else if (command == "USER")
        {
            mGotUser = true;
            WelcomeWhenReady();
        }
        else if (command == "JOIN")
        {
            // A refused join returns before the member list is touched, so the nick does not show
            // up in later NAMES, WHO or LIST replies.
            if (refused == argument)
            {
                mServer.Send(":irc.test 474 " + nick + " " + argument + " :Cannot join channel (+b)");
                return;
            }
            // Inserted before the names are sent, so the joining nick finds itself in the list
            // that follows its own JOIN.
            channels[argument].insert(nick);
            mServer.Send(":" + nick + "!u@h JOIN " + argument);
            Names(argument);
        }
        else if (command == "PART")
            channels[argument.substr(0, argument.find(' '))].erase(nick);
        else if (command == "NAMES")
            Names(argument);
        else if (command == "WHO")
        {
            // One 352 line per member, with G for a nick that is away and H for one that is here.
            // This is how the chat learns who hosts, since hosting is sent as an away message.
            for (const std::string& member : channels[argument])
                mServer.Send(":irc.test 352 " + nick + " " + argument + " u h irc.test " + member + " " +
                             (away.count(member) ? "G" : "H") + " :0 " + member);
            mServer.Send(":irc.test 315 " + nick + " " + argument + " :End of WHO list");
        }
        else if (command == "LIST")
        {
            // PART, NAMES and WHO create an empty entry when they look up an unknown channel, so
            // empty channels are skipped. The count includes the client itself: Beginners with
            // Bob, Sal and vinnie is listed with 3.
            for (const auto& channel : channels)
                if (!channel.second.empty())
                    mServer.Send(":irc.test 322 " + nick + " " + channel.first + " " +
                                 std::to_string(channel.second.size()) + " :");
            mServer.Send(":irc.test 323 " + nick + " :End of LIST");
        }
        else if (line == "AWAY :hosting")
            away.insert(nick);
        else if (line == "AWAY")
            away.erase(nick);
    }

    // Leaves every channel, as a connection that ends.
    void Forget(const std::string& who)
    {
        // Answer has no branch for a client that goes away, so a test that connects again under
        // the same nick has to call this itself.
        for (auto& channel : channels)
            channel.second.erase(who);
        away.erase(who);
    }

    std::map<std::string, std::set<std::string>> channels;
    std::set<std::string> away;
    std::string nick;
    // Counts down to zero as nicks are refused, so a test sets it again for each connection that
    // should meet taken nicks.
    int takenNicks = 0;
    // The one channel whose JOIN is answered with 474. It holds until a test changes it.
    std::string refused;

private:
    void WelcomeWhenReady()
    {
        // The welcome goes out once per connection, when USER has come and a nick was accepted. A
        // nick change later on does not bring a second one.
        if (mRegistered || !mGotUser || !mNickAccepted)
            return;
        mRegistered = true;
        mServer.Send(":irc.test 001 " + nick + " :Welcome");
        // The length limit comes after a nick was accepted, so the retries on this connection were
        // chosen before the client could read it here.
        mServer.Send(":irc.test 005 " + nick + " NICKLEN=20 :are supported by this server");
    }
    void Names(const std::string& channel)
    {
        // The set sorts by byte, so capitals come before small letters: Beginners with Bob is sent
        // as "Bob Sal vinnie". Tests compare the nick list in exactly this order.
        std::string names;
        for (const std::string& member : channels[channel])
            names += (names.empty() ? "" : " ") + member;
        mServer.Send(":irc.test 353 " + nick + " = " + channel + " :" + names);
        mServer.Send(":irc.test 366 " + nick + " " + channel + " :End of NAMES list");
    }

    TestSupport::ScriptedIrcServer& mServer;
    bool mRegistered = false;
    bool mGotUser = false;
    bool mNickAccepted = false;
};

// Gives each test a fresh chat, profile and network. The chat is created but not connected, so a
// test can still change the server address, the profile or the network before it calls Connect.
class GameSpyChatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder.reset(new TestSupport::TempFolder("chat"));
        ASSERT_TRUE(TestSupport::UseEnglish());
        // Listed out of order on purpose: the chat keeps them by id.
        TestSupport::WriteFile("data/text/chat/groups.ini",
                               "[Veterans]\nId=2\nName=Veterans\nChannel=#tw-veterans\n"
                               "[Beginners]\nId=1\nName=Beginners\nChannel=#tw-beginners\n"
                               "[Broken]\nId=3\nName=Broken\nChannel=no channel\n");
        // The address has to be written before Connect, which is where a missing server is
        // reported; a test may call this again on an existing chat.
        UseServer(mServer.Address());
        mProfile.reset(new PROFILE());
        mProfile->Init();
        // The global only borrows the profile. The fixture owns it, and TearDown clears the
        // pointer before the profile is closed and freed.
        gProfile = mProfile.get();
        // With Bob the title room holds three players, Bob, Rosa and Sal, and one host, Rosa.
        // vinnie is in Beginners alone and so does not count as a player. The expected server and
        // player counts rest on these lists.
        mNetwork.channels["#tarnwick"] = {"Sal", "Rosa"};
        mNetwork.channels["#tw-beginners"] = {"Sal", "vinnie"};
        mNetwork.channels["#tw-veterans"] = {"Rosa"};
        mNetwork.away = {"Rosa"};
        sNow = 100000;
        // Tick source and pending channel are static and outlive a chat, so they are set before
        // the chat is created and put back in TearDown.
        GameSpyChat::SetTickSource(&TestTicks);
        GameSpyChat::SetPendingChannel(-1);
        mChat.reset(new GameSpyChat());
        mChat->SetOutput(&mOutput);
    }
    void TearDown() override
    {
        // The chat goes first, while the output, the profile and the server it works with still
        // exist.
        mChat.reset();
        GameSpyChat::SetTickSource(nullptr);
        GameSpyChat::SetPendingChannel(-1);
        gProfile = nullptr;
        mProfile->Close();
        mProfile.reset();
        mFolder.reset();
    }

    // Replaces the whole config file. An existing chat picks up the new address at its next
    // Connect; an empty address makes that Connect fail.
    void UseServer(const std::string& address)
    {
        TestSupport::WriteFile("config/rk.ini", "[Online]\nChatServer=" + address + "\n");
    }

    // The chat advances through Think, so a plain sleep would not bring it forward. The caller has
    // to check the result, because false means that the condition was not reached.
    bool WaitUntil(const std::function<bool()>& done)
    {
        return mServer.RunUntil([this] { mChat->Think(); }, done);
    }

    // Connects as Bob (unless connecting already) and waits until the
    // profile's channel is joined and its members are listed.
    void ConnectIntoChannel(int groupId, bool connect = true)
    {
        // An ASSERT in a helper leaves the helper alone and not the test, which then goes on with
        // a failure recorded.
        if (connect)
        {
            ASSERT_TRUE(mChat->Connect("Bob"));
        }
        // Three replies have to arrive: the join of the group channel, the counts of the title
        // room and the member list. Waiting for the channel alone could let a test run on before
        // the other two.
        ASSERT_TRUE(WaitUntil([&] {
            int servers = 0;
            int players = 0;
            return mChat->GetCurrentChannel() == groupId && mChat->GetServerCounts(servers, players) &&
                   !mOutput.nicks.empty();
        }));
    }

    std::unique_ptr<TestSupport::TempFolder> mFolder;
    std::unique_ptr<PROFILE> mProfile;
    // The order matters: the network's initialiser takes the server, so the server must be
    // declared first.
    TestSupport::ScriptedIrcServer mServer;
    ChatNetwork mNetwork{mServer};
    RecordingOutput mOutput;
    std::unique_ptr<GameSpyChat> mChat;
};

// The colours the chat is expected to use: red for errors, orange for notices and announcements,
// cream for room lines and light blue for private ones.
const VX::RenderColor kRed(255, 0, 0, 255);
const VX::RenderColor kOrange(255, 150, 0, 255);
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kLightBlue(0, 210, 255, 255);

bool SameColour(const VX::RenderColor& a, const VX::RenderColor& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

} // namespace

// Covers the replacement of characters, the cut to 14 and the fallback for an empty name.
TEST(GameSpyChatNickTest, SanitizeNickKeepsWhatANickMayHoldAndCutsTheRest)
{
    struct Case
    {
        const char* name;
        const char* nick;
    };
    // In "7 Lucky Sal!" the leading digit, the blanks and the exclamation mark each become an
    // underscore, while the 9 in "a9_|b" stays because it is not first. Replacement works by byte,
    // so the two-byte letter before "mile" gives two underscores. "Vito Corleone 12" is cut after
    // 14 characters, which leaves the second underscore at its end.
    const Case cases[] = {
        {"7 Lucky Sal!", "__Lucky_Sal_"},
        {"Abcdefghijklmnopqrst", "Abcdefghijklmn"},
        {"", "NoName"},
        {"`[Don]^{x}\\-", "`[Don]^{x}\\-"},
        {"-dash", "-dash"},
        {"a9_|b", "a9__b"},
        {"\xc3\xa9mile", "__mile"},
        {"Vito Corleone 12", "Vito_Corleone_"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameSpyChat::SanitizeNick(c.name), c.nick) << c.name;
}

// The chat exists already when the address is emptied, so the failure comes from Connect: one red
// line, a false result and a state that is still disconnected.
TEST_F(GameSpyChatTest, WithoutAChatServerCreatingTheChatFailsWithItsError)
{
    UseServer("");
    EXPECT_FALSE(mChat->Connect("Bob"));
    ASSERT_EQ(mOutput.lines.size(), 1u);
    EXPECT_EQ(mOutput.lines[0].name, "**ERROR**");
    EXPECT_EQ(mOutput.lines[0].text, "GameSpyChat: Error creating peer");
    EXPECT_TRUE(SameColour(mOutput.lines[0].colour, kRed));
    EXPECT_EQ(mChat->GetState(), GameSpyChat::STATE_DISCONNECTED);
    EXPECT_FALSE(mChat->IsConnected());
}

TEST_F(GameSpyChatTest, TakenNicksAreRetriedWithACounterWithinTheLengthTheServerTook)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> retries;
    };
    // The counter is appended while there is room and otherwise replaces the last letter: "Bob"
    // becomes "Bob1", the nine letters of "Abcdefghi" become "Abcdefgh1", and fourteen letters
    // stay fourteen.
    const Case cases[] = {
        {"Bob", {"Bob1", "Bob2"}},
        {"Abcdefghi", {"Abcdefgh1", "Abcdefgh2"}},
        {"Abcdefghijklmn", {"Abcdefghijklm1", "Abcdefghijklm2"}},
    };
    for (const Case& c : cases)
    {
        mServer.Drop();
        // The server's log runs on over all cases, so the nicks of this case are the NICK lines
        // from here onward.
        const size_t seen = mServer.Lines().size();
        mNetwork.NewConnection();
        mNetwork.takenNicks = 2;
        ASSERT_TRUE(mChat->Connect(c.name));
        ASSERT_TRUE(WaitUntil([&] { return mChat->IsConnected(); })) << c.name;
        std::vector<std::string> nicks;
        for (size_t i = seen; i < mServer.Lines().size(); ++i)
            if (mServer.Lines()[i].compare(0, 5, "NICK ") == 0)
                nicks.push_back(mServer.Lines()[i].substr(5));
        // The first attempt is the plain name, followed by one retry for each refusal. The last
        // retry is the one the server accepts.
        std::vector<std::string> expected = {c.name};
        expected.insert(expected.end(), c.retries.begin(), c.retries.end());
        EXPECT_EQ(nicks, expected) << c.name;
        EXPECT_EQ(mChat->GetNickInUse(), c.retries.back());
        mChat->Disconnect();
    }
}

TEST_F(GameSpyChatTest, ConnectingJoinsTheTitleRoomAndTheProfilesChannelByNameWhateverItsCase)
{
    struct Case
    {
        const char* lastChannel; // null: the profile names none
        int groupId;
        const char* name;
        std::vector<std::string> members;
    };
    // The case without a stored channel has to come first, because joining writes the channel's
    // name into the profile. The second case then overwrites that name in another case.
    const Case cases[] = {
        {nullptr, 1, "Beginners", {"Bob", "Sal", "vinnie"}},
        {"vETERANS", 2, "Veterans", {"Bob", "Rosa"}},
    };
    for (const Case& c : cases)
    {
        mServer.Drop();
        mNetwork.NewConnection();
        // Assigned in place, so the pointer given to SetOutput stays valid while all recorded
        // state starts over.
        mOutput = RecordingOutput();
        if (c.lastChannel)
            gProfile->GetIniFile()->SetValue("Profile", "LastIRCChannel", c.lastChannel);
        ConnectIntoChannel(c.groupId);
        EXPECT_TRUE(mOutput.Shows("", std::string("Now talking in ") + c.name)) << c.name;
        // The name is stored as the groups file spells it: "vETERANS" finds the group and is
        // written back as "Veterans".
        EXPECT_EQ(gProfile->GetIniFile()->GetValue("Profile", "LastIRCChannel", ""), c.name);
        EXPECT_EQ(mOutput.selected, c.groupId);
        EXPECT_TRUE(mOutput.enabled);
        EXPECT_EQ(mOutput.nicks, c.members);
        std::vector<std::string> members;
        mChat->GetChannelMembers(members);
        EXPECT_EQ(members, c.members);
        // Sal sits in Beginners and not in Veterans, so the lookup must succeed in the first case
        // and fail in the second, and it must ignore case.
        EXPECT_TRUE(mChat->IsChannelMember("SAL") == (c.groupId == 1));

        // The join asks for the groups again: the buttons follow by id, the
        // malformed entry left out, and the next refresh counts the members.
        ASSERT_TRUE(WaitUntil([&] { return mOutput.buttons.size() == 2; }));
        // groups.ini lists Veterans before Beginners, so this order shows that the buttons are
        // sorted by id. It also lets the label check below use groupId - 1 as an index.
        EXPECT_EQ(mOutput.buttons[0].first, 1);
        EXPECT_EQ(mOutput.buttons[1].first, 2);
        // One millisecond past the interval, so the refresh is due whether the limit itself counts
        // or not.
        sNow += GameSpyChat::kGroupRefreshMs + 1;
        // Bob is part of the count: "Beginners ( 3 )" in the first case and "Veterans ( 2 )" in
        // the second.
        const std::string label = std::string(c.name) + " ( " + std::to_string(c.members.size()) + " )";
        EXPECT_TRUE(WaitUntil([&] { return mOutput.buttons.size() == 2 && mOutput.buttons[c.groupId - 1].second == label; }))
            << label;
        mChat->Disconnect();
        // Without this the next case would find Bob still in the lists of the connection that just
        // ended.
        mNetwork.Forget("Bob");
    }
}

TEST_F(GameSpyChatTest, JoiningTwiceInARowIsRefusedUntilTheFirstJoinAnswers)
{
    ConnectIntoChannel(1);
    mChat->JoinChannel(2);
    // Called before the server could answer the join of 2, so the error appears at once and no
    // line is sent for it. The single JOIN for Beginners counted below is the one from connecting.
    mChat->JoinChannel(1);
    EXPECT_TRUE(mOutput.Shows("**ERROR**", "Already joining a channel"));
    ASSERT_TRUE(WaitUntil([&] { return mChat->GetCurrentChannel() == 2; }));
    EXPECT_EQ(mServer.CountStartingWith("PART #tw-beginners :Leaving for another room"), 1);
    EXPECT_EQ(mServer.CountStartingWith("JOIN #tw-veterans"), 1);
    EXPECT_EQ(mServer.CountStartingWith("JOIN #tw-beginners"), 1);
}

TEST_F(GameSpyChatTest, ARefusedJoinLeavesThePlayerOutsideAnyChannel)
{
    mNetwork.refused = "#tw-veterans";
    ConnectIntoChannel(1);
    mChat->JoinChannel(2);
    // The old channel was left before the new one refused, so the chat ends up in channel 0 with
    // button -1 selected, and not back in Beginners.
    ASSERT_TRUE(WaitUntil([&] { return mChat->GetCurrentChannel() == 0; }));
    EXPECT_TRUE(mOutput.Shows("**ERROR**", "Could not join GroupRoom"));
    EXPECT_EQ(mOutput.selected, -1);
    EXPECT_TRUE(mOutput.enabled);
}

TEST_F(GameSpyChatTest, ShownLinesFollowTheKindOfMessageAndDropIgnoredNicks)
{
    // No connection is needed here: the ignore list and the two message callbacks work on a chat
    // that was never connected.
    mChat->SetIgnore("Creep", true);
    struct Case
    {
        bool privateLine;
        const char* nick;
        int type;
        const char* name; // null: nothing shown
        const char* text;
        VX::RenderColor colour;
    };
    // Type 0 is shown under the nick, type 1 moves the nick into the text with an empty name, and
    // type 2 is set between dashes. Type 2 is orange in both kinds of line, while the others are
    // cream in the room and light blue in private. "creep" and "CREEP" both match the ignored
    // "Creep".
    const Case cases[] = {
        {false, "Sal", 0, "Sal", "evening", kCream},
        {false, "Sal", 1, "", "*** Sal evening", kCream},
        {false, "Sal", 2, "Sal", "-evening-", kOrange},
        {true, "Sal", 0, "Sal", "evening", kLightBlue},
        {true, "Sal", 1, "", "*** Sal evening", kLightBlue},
        {true, "Sal", 2, "Sal", "-evening-", kOrange},
        {false, "creep", 0, nullptr, "", kCream},
        {true, "CREEP", 1, nullptr, "", kCream},
        {true, "Creep", 2, nullptr, "", kCream},
    };
    for (const Case& c : cases)
    {
        mOutput.lines.clear();
        if (c.privateLine)
            mChat->OnPlayerMessage(c.nick, "evening", c.type);
        else
            mChat->OnRoomMessage(GameSpyChat::ROOM_GROUP, c.nick, "evening", c.type);
        if (!c.name)
        {
            EXPECT_TRUE(mOutput.lines.empty()) << c.nick << " " << c.type;
            continue;
        }
        ASSERT_EQ(mOutput.lines.size(), 1u);
        EXPECT_EQ(mOutput.lines[0].name, c.name);
        EXPECT_EQ(mOutput.lines[0].text, c.text);
        EXPECT_TRUE(SameColour(mOutput.lines[0].colour, c.colour)) << c.nick << " " << c.type;
    }
}

TEST_F(GameSpyChatTest, OwnChannelLineIsShownOnceUnderTheOwnNick)
{
    ConnectIntoChannel(1);
    mChat->SendChannelMessage("hello all", GameSpyChat::MESSAGE_NORMAL);
    mChat->SendChannelMessage("waves", GameSpyChat::MESSAGE_ACTION);
    // The network does not echo PRIVMSG, so the own line comes from the chat itself.
    ASSERT_TRUE(WaitUntil([&] { return mOutput.Shows("", "*** Bob waves"); }));
    // Another round trip: nothing comes back a second time.
    mServer.Send(":Sal!s@h PRIVMSG #tw-beginners :marker");
    ASSERT_TRUE(WaitUntil([&] { return mOutput.Shows("Sal", "marker"); }));
    // The marker arrived after anything the server might have sent back earlier, so a count of one
    // here means that no second copy was shown.
    EXPECT_EQ(mOutput.Count("Bob", "hello all"), 1);
    EXPECT_EQ(mOutput.Count("", "*** Bob waves"), 1);
    EXPECT_EQ(mServer.CountStartingWith("PRIVMSG #tw-beginners :hello all"), 1);
}

TEST_F(GameSpyChatTest, MessagesOutsideAChannelOrTheConnectionTellWhy)
{
    mChat->SendChannelMessage("hello", 0);
    // Sending and joining word this error differently, "Not connected" and "Not Connected". Shows
    // compares case, so each line checks its own message.
    EXPECT_TRUE(mOutput.Shows("**ERROR**", "Not connected"));
    mChat->JoinChannel(1);
    EXPECT_TRUE(mOutput.Shows("**ERROR**", "Not Connected"));
    mOutput.lines.clear();
    // Unlike a channel message, a private message without a connection is dropped without an error
    // line.
    mChat->SendPrivateMessage("Sal", "hello", 0);
    EXPECT_TRUE(mOutput.lines.empty());

    mNetwork.channels.erase("#tw-beginners");
    // Without a stored channel the chat tries Beginners first. Refusing it gives a chat that is
    // connected but in no channel, which has its own error text.
    mNetwork.refused = "#tw-beginners";
    ASSERT_TRUE(mChat->Connect("Bob"));
    ASSERT_TRUE(WaitUntil([&] { return mOutput.Shows("**ERROR**", "Could not join GroupRoom"); }));
    mChat->SendChannelMessage("hello", 0);
    EXPECT_TRUE(mOutput.Shows("**ERROR**", "Not in a channel"));
}

TEST_F(GameSpyChatTest, HostingShowsAsAwayAndIsCountedOnlyInsideTheTitleRoom)
{
    int servers = 0;
    int players = 0;
    EXPECT_FALSE(mChat->GetServerCounts(servers, players));
    // A failed call sets both counts to -1 and does not leave the zeros they had.
    EXPECT_EQ(servers, -1);
    EXPECT_EQ(players, -1);

    // Asked for before connecting, hosting waits for the connection.
    mChat->SetHosting(true);
    ASSERT_TRUE(mChat->Connect("Bob"));
    ASSERT_TRUE(WaitUntil([&] { return mServer.CountStartingWith("AWAY :hosting") == 1; }));
    // Already connecting since the call above, so the helper must wait without a second Connect,
    // which would shut the first connection down.
    ConnectIntoChannel(1, false);

    // Rosa hosts already; the next refresh reads Bob's away back.
    sNow += GameSpyChat::kGroupRefreshMs + 1;
    // Rosa and Bob are away in the title room, which makes two servers. Hosting does not take a
    // nick out of the player count, so that stays at three.
    ASSERT_TRUE(WaitUntil([&] { return mChat->GetServerCounts(servers, players) && servers == 2; }));
    EXPECT_EQ(players, 3);

    mChat->SetHosting(false);
    ASSERT_TRUE(WaitUntil([&] {
        const auto& lines = mServer.Lines();
        // Compares the whole line, because a count of lines starting with "AWAY" would also find
        // the earlier "AWAY :hosting".
        return std::find(lines.begin(), lines.end(), "AWAY") != lines.end();
    }));
    sNow += GameSpyChat::kGroupRefreshMs + 1;
    ASSERT_TRUE(WaitUntil([&] { return mChat->GetServerCounts(servers, players) && servers == 1; }));
    EXPECT_EQ(players, 3);
}

TEST_F(GameSpyChatTest, FlagChangesShowOnlyFiveSecondsAfterTheJoinButAlwaysMoveTheCounts)
{
    ConnectIntoChannel(1);
    int servers = 0;
    int players = 0;
    ASSERT_TRUE(WaitUntil([&] { return mChat->GetServerCounts(servers, players) && players == 3; }));
    EXPECT_EQ(servers, 1);

    struct Case
    {
        uint32_t sinceJoin;
        int oldFlags;
        int newFlags;
        const char* line; // null: none
        int servers;
    };
    // Flag 8 is hosting and flag 4 is playing. At 5000 ms a change is still silent and at 5001 it
    // is shown, but the server count follows in both: Rosa plus Sal gives 2, and Rosa alone gives
    // 1. Playing leaves the server count as it is. Each row starts from the flags the row before
    // left behind.
    const Case cases[] = {
        {1000, 0, 8, nullptr, 2},
        {5000, 8, 0, nullptr, 1},
        {5001, 0, 8, "Sal started hosting", 2},
        {7000, 8, 0, "Sal stopped hosting", 1},
        {8000, 0, 4, "Sal started playing", 1},
        {9000, 4, 0, "Sal stopped playing", 1},
    };
    // The clock has not moved since SetUp, so this is also the tick of the join.
    const uint32_t joined = sNow;
    for (const Case& c : cases)
    {
        mOutput.lines.clear();
        sNow = joined + c.sinceJoin;
        // The service tells a change in each room the nick shares.
        mChat->OnPlayerFlagsChanged(GameSpyChat::ROOM_GROUP, "Sal", c.oldFlags, c.newFlags);
        // The same change told for a second room must neither print a second line nor count Sal
        // twice.
        mChat->OnPlayerFlagsChanged(GameSpyChat::ROOM_TITLE, "Sal", c.oldFlags, c.newFlags);
        mChat->Think();
        ASSERT_TRUE(mChat->GetServerCounts(servers, players));
        EXPECT_EQ(servers, c.servers) << c.sinceJoin;
        EXPECT_EQ(players, 3) << c.sinceJoin;
        if (c.line)
        {
            ASSERT_EQ(mOutput.lines.size(), 1u) << c.sinceJoin;
            EXPECT_EQ(mOutput.lines[0].text, c.line);
            EXPECT_TRUE(SameColour(mOutput.lines[0].colour, kOrange));
        }
        else
            EXPECT_TRUE(mOutput.lines.empty()) << c.sinceJoin;
    }
}

TEST_F(GameSpyChatTest, DisconnectForgetsTheConnectionButKeepsTheIgnoreList)
{
    ConnectIntoChannel(1);
    mChat->SetIgnore("Vinnie", true);
    mChat->Disconnect();
    EXPECT_FALSE(mChat->IsConnected());
    EXPECT_EQ(mChat->GetNickInUse(), "");
    EXPECT_EQ(mChat->GetCurrentChannel(), 0);
    EXPECT_TRUE(mChat->GetGroups().empty());
    EXPECT_FALSE(mChat->IsChannelMember("Sal"));
    EXPECT_TRUE(mChat->IsIgnored("vinnie"));
    // vinnie is still ignored, but without a connection there is no member to carry the flag, so
    // the flags read 0.
    EXPECT_EQ(mChat->GetPlayerFlags("Vinnie"), 0);
    // The close has to reach the server as well; the chat's own state alone would not show that.
    ASSERT_TRUE(WaitUntil([&] { return !mServer.HasClient(); }));

    mChat->SetIgnore("VINNIE", false);
    EXPECT_FALSE(mChat->IsIgnored("Vinnie"));
}

TEST_F(GameSpyChatTest, IgnoredNicksCarryTheirFlagAndKeepItThroughANickChange)
{
    ConnectIntoChannel(1);
    mChat->SetIgnore("Sal", true);
    EXPECT_EQ(mChat->GetPlayerFlags("Sal"), GameSpyChat::PLAYERFLAG_IGNORED);
    EXPECT_EQ(mChat->GetPlayerFlags("vinnie"), 0);
    // Sent past the network model, whose lists keep the old nick. That does no harm here because
    // the clock stands still and no refresh falls due.
    mServer.Send(":Sal!s@h NICK Salvatore");
    ASSERT_TRUE(WaitUntil([&] { return mOutput.Shows("", "Sal changed nick to Salvatore"); }));
    // The ignore entry moves to the new nick and is not copied, so the old nick is free again.
    EXPECT_TRUE(mChat->IsIgnored("Salvatore"));
    EXPECT_FALSE(mChat->IsIgnored("Sal"));
    EXPECT_TRUE(mChat->IsChannelMember("Salvatore"));
    EXPECT_EQ(mChat->GetPlayerFlags("Salvatore"), GameSpyChat::PLAYERFLAG_IGNORED);

    mServer.Send(":Tony!t@h JOIN #tw-beginners");
    mServer.Send(":vinnie!v@h PART #tw-beginners :later");
    // The two lines are handled in order, so once the parting is shown the joining before it has
    // been shown too.
    ASSERT_TRUE(WaitUntil([&] { return mOutput.Shows("", "vinnie parted"); }));
    EXPECT_TRUE(mOutput.Shows("", "Tony joined"));
    EXPECT_EQ(mOutput.nicks, (std::vector<std::string>{"Bob", "Salvatore", "Tony"}));
}

TEST_F(GameSpyChatTest, ASecondConnectWhileConnectingShutsTheFirstConnectionDown)
{
    // This server has no responder, so it takes the connection but sends no welcome, and the chat
    // stays in the connecting state.
    TestSupport::ScriptedIrcServer silent;
    UseServer(silent.Address());
    ASSERT_TRUE(mChat->Connect("Bob"));
    ASSERT_TRUE(WaitUntil([&] {
        // WaitUntil drives the fixture's server and not this one, so it has to be pumped here to
        // see the client's lines and its closing.
        silent.Pump();
        return silent.CountStartingWith("USER ") > 0;
    }));
    EXPECT_EQ(mChat->GetState(), GameSpyChat::STATE_CONNECTING);

    UseServer(mServer.Address());
    ASSERT_TRUE(mChat->Connect("Bob"));
    ASSERT_TRUE(WaitUntil([&] {
        silent.Pump();
        return !silent.HasClient();
    }));
    EXPECT_TRUE(WaitUntil([&] { return mChat->IsConnected(); }));
}

TEST_F(GameSpyChatTest, ALostConnectionEndsTheChatWithTheServersWords)
{
    ConnectIntoChannel(1);
    // The ERROR line goes out before the drop, so the chat can attach the server's words to its
    // message about the lost connection.
    mServer.Send("ERROR :Closing link: server restart");
    mServer.Drop();
    ASSERT_TRUE(WaitUntil([&] { return !mChat->IsConnected(); }));
    EXPECT_TRUE(mOutput.Shows("**ERROR**", "Disconnected by server : Closing link: server restart"));
    EXPECT_EQ(mChat->GetState(), GameSpyChat::STATE_DISCONNECTED);
    int servers = 0;
    int players = 0;
    EXPECT_FALSE(mChat->GetServerCounts(servers, players));
    // Nothing is left to think about.
    mChat->Think();
}

TEST_F(GameSpyChatTest, InGameModeStopsTheGroupRefreshAndClearsTheTextOnReturn)
{
    ConnectIntoChannel(1);
    ASSERT_TRUE(WaitUntil([&] { return mOutput.buttons.size() == 2; }));
    mChat->SetIngameMode(true);
    EXPECT_TRUE(mChat->IsIngame());
    // Taken before the clock moves, so a further LIST would show as a change. The refresh is
    // overdue from here on and has to wait for the return from the game.
    const int lists = mServer.CountStartingWith("LIST ");
    sNow += GameSpyChat::kGroupRefreshMs + 1;
    mServer.Send(":Sal!s@h PRIVMSG #tw-beginners :during the game");
    mServer.Send(":Tony!t@h JOIN #tw-beginners");
    // Tony's join was sent after Sal's line, so once it is seen the line has been handled as well
    // and its absence means something. It also shows that members are tracked during a game.
    ASSERT_TRUE(WaitUntil([&] { return mChat->IsChannelMember("Tony"); }));
    EXPECT_EQ(mServer.CountStartingWith("LIST "), lists);
    EXPECT_FALSE(mOutput.Shows("Sal", "during the game"));

    mChat->SetIngameMode(false);
    EXPECT_FALSE(mChat->IsIngame());
    EXPECT_TRUE(mOutput.lines.empty());
    // The clock was not moved again: the refresh that fell due during the game runs once the mode
    // ends.
    ASSERT_TRUE(WaitUntil([&] { return mServer.CountStartingWith("LIST ") > lists; }));
}

TEST_F(GameSpyChatTest, AnnouncedGamesShowOnlyAfterTheFirstListingWithTheirPlayerCount)
{
    ConnectIntoChannel(1);
    // The first listing after connecting completes at once, without a game.
    struct Case
    {
        const char* players; // null: the server reports none
        const char* shown;
    };
    // Counts of 3 and 8 are shown, with a trailing blank that belongs to the text. For 1, 9 and a
    // missing value the announcement appears without a count.
    const Case cases[] = {
        {"3", "New game announced : Docks, players : 3 "},
        {"8", "New game announced : Docks, players : 8 "},
        {"1", "New game announced : Docks"},
        {"9", "New game announced : Docks"},
        {nullptr, "New game announced : Docks"},
    };
    for (const Case& c : cases)
    {
        mOutput.lines.clear();
        GameSpyChat::ServerValues server;
        if (c.players)
            server["numplayers"] = c.players;
        mChat->OnListingGames(true, "Docks", &server, 0);
        ASSERT_EQ(mOutput.lines.size(), 1u) << c.shown;
        EXPECT_EQ(mOutput.lines[0].text, c.shown);
        EXPECT_TRUE(SameColour(mOutput.lines[0].colour, kOrange));
    }

    // Back from a game, the listing starts over: games it finds before it
    // completes were there already.
    mChat->SetIngameMode(true);
    mChat->SetIngameMode(false);
    // The same call that printed a line above must be silent now, because the new listing has not
    // completed yet.
    mChat->OnListingGames(true, "Docks", nullptr, 0);
    EXPECT_TRUE(mOutput.lines.empty());
    mChat->OnListingGames(false, "", nullptr, 0);
    EXPECT_TRUE(mOutput.Shows("**ERROR**", "ListingGames failed"));
}
