/*
 * Drives the chat client through whole conversations with a scripted IRC server and checks both
 * ends: the lines the server received and the callbacks the caller was given. The fixture turns
 * each callback into one line of text in mEvents, and its wait helpers run client and server
 * together until a line or an event shows up. A test first registers, then usually joins a room,
 * and then sends server lines and waits for their effect. As silence cannot be waited for, tests
 * that expect nothing send a later harmless line and look back once it has been handled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/online/PeerChat.h"
#include "tests/platform/support/ScriptedIrcServer.h"

using Online::PeerChat;

namespace
{

// The chat connection against a scripted server: every callback is written
// down as one line of text, so a test reads what the caller was told.
class PeerChatTest : public ::testing::Test
{
protected:
    // The framework runs this before each test, and some tests call it again by hand to get a
    // fresh chat. It replaces mChat but leaves mEvents alone, so those tests clear the log
    // themselves.
    void SetUp() override
    {
        ASSERT_GT(mServer.Port(), 0);
        PeerChat::Callbacks callbacks;
        callbacks.disconnected = [this](const std::string& reason) { Log("disconnected " + reason); };
        callbacks.roomMessage = [this](int room, const std::string& nick, const std::string& text, int type) {
            Log("room " + std::to_string(room) + " " + nick + " " + std::to_string(type) + " " + text);
        };
        callbacks.playerMessage = [this](const std::string& nick, const std::string& text, int type) {
            Log("private " + nick + " " + std::to_string(type) + " " + text);
        };
        callbacks.playerJoined = [this](int room, const std::string& nick) {
            Log("joined " + std::to_string(room) + " " + nick);
        };
        callbacks.playerLeft = [this](int room, const std::string& nick, const std::string& reason) {
            Log("left " + std::to_string(room) + " " + nick + " " + reason);
        };
        callbacks.playerChangedNick = [this](int room, const std::string& oldNick, const std::string& newNick) {
            Log("nick " + std::to_string(room) + " " + oldNick + " " + newNick);
        };
        callbacks.playerFlagsChanged = [this](int room, const std::string& nick, int oldFlags, int newFlags) {
            Log("flags " + std::to_string(room) + " " + nick + " " + std::to_string(oldFlags) + " " +
                std::to_string(newFlags));
        };
        // Create only takes the address and the callbacks; the conversation begins with Connect.
        // Title and group rooms are set before that, and they decide the channels used below:
        // "tarnwick" leads to "#tarnwick", and group id 1 to "#tw-beginners".
        mChat = PeerChat::Create(mServer.Address(), callbacks);
        ASSERT_TRUE(mChat);
        ASSERT_TRUE(mChat->SetTitle("tarnwick", "key"));
        mChat->SetGroupRooms({{1, "Beginners", "#tw-beginners"}, {2, "Veterans", "#tw-veterans"}});
    }

    void Log(const std::string& line) { mEvents.push_back(line); }

    // Compares the whole line, so the expected text must match every field and space, including
    // the gap an empty nick leaves.
    bool Logged(const std::string& line) const
    {
        return std::count(mEvents.begin(), mEvents.end(), line) > 0;
    }

    // Runs the client and the server until done answers true; false after
    // a generous time without it.
    bool WaitUntil(const std::function<bool()>& done)
    {
        // The client does its work only inside Think, so each turn of the wait must call it;
        // without it no line would be sent or read.
        return mServer.RunUntil([this] { mChat->Think(); }, done);
    }

    bool WaitForLine(const std::string& start)
    {
        // Matches the start of a line among those the server has received, so a line that came
        // earlier satisfies the wait at once. To wait for a repeat, a test has to wait for a
        // count.
        return WaitUntil([&] { return mServer.CountStartingWith(start) > 0; });
    }

    bool WaitForEvent(const std::string& line)
    {
        // An event already in the log counts as well, which is why a test that starts over empties
        // mEvents first.
        return WaitUntil([&] { return Logged(line); });
    }

    // Connects as Bob and answers the registration.
    void Register()
    {
        mChat->Connect("Bob", [this](const std::string& nick) { Log("taken " + nick); },
                       [this](bool ok) { Log(ok ? "connected" : "refused"); });
        // The welcome is sent only once the client has introduced itself, in the order a real
        // server keeps.
        ASSERT_TRUE(WaitForLine("USER "));
        mServer.Send(":irc.test 001 Bob :Welcome");
        // 001 accepts the nick and 005 announces the server's limits, here a nick length of 20.
        // Both are sent before waiting for the result.
        mServer.Send(":irc.test 005 Bob NICKLEN=20 :are supported by this server");
        ASSERT_TRUE(WaitForEvent("connected"));
    }

    void JoinGroup()
    {
        // Logs success and then the room, not the group: "join 1 1" means it worked, in room 1,
        // the group room. The group id is a separate number, read with GetGroupId.
        mChat->JoinGroupRoom(1, [this](bool ok, int room) { Log("join " + std::to_string(ok) + " " + std::to_string(room)); });
        ASSERT_TRUE(WaitForLine("JOIN #tw-beginners"));
        // A server confirms a join by sending the joiner's own JOIN back, then the member list
        // (353) and its end (366). The "@" and "+" before names are marks of rank and not part of
        // the nick.
        mServer.Send(":Bob!b@h JOIN #tw-beginners");
        mServer.Send(":irc.test 353 Bob = #tw-beginners :@Sal +Rosa Bob");
        mServer.Send(":irc.test 366 Bob #tw-beginners :End of NAMES list");
        ASSERT_TRUE(WaitForEvent("join 1 1"));
        ASSERT_EQ(mChat->GetGroupId(), 1);
    }

    // Declared before mChat and so destroyed after it: the client is torn down while its server
    // still exists.
    TestSupport::ScriptedIrcServer mServer;
    std::unique_ptr<PeerChat> mChat;
    std::vector<std::string> mEvents;
};

} // namespace

TEST(PeerChatCreateTest, RefusesServerSettingsThatNameNoHostAndPort)
{
    // Refused are an empty setting, a lacking host, colon or port, a port outside 1 to 65535, a
    // port that is not all digits, and a host with a space in it.
    const char* settings[] = {"", "chat.example", "chat.example:", ":6667", "chat.example:0",
                              "chat.example:65536", "chat.example:66x7", "bad host:6667"};
    for (const char* setting : settings)
        EXPECT_FALSE(PeerChat::Create(setting, PeerChat::Callbacks())) << setting;
    // No server is started for this test, so a well-formed setting has to be enough for Create to
    // succeed, even with no callbacks set.
    EXPECT_TRUE(PeerChat::Create("127.0.0.1:6667", PeerChat::Callbacks()));
}

TEST_F(PeerChatTest, TakenNickBeforeTheServerLimitsIsRetriedAndTheRetryRegisters)
{
    mChat->Connect("Bob", [this](const std::string& nick) {
        Log("taken " + nick);
        // The retry is made from inside the callback that reports the taken nick, so the client
        // must allow being called back at that point.
        mChat->RetryWithNick(nick + "1");
    }, [this](bool ok) { Log(ok ? "connected" : "refused"); });
    ASSERT_TRUE(WaitForLine("USER "));
    // Counted before the refusal is sent, because "NICK Bob" is also the start of "NICK Bob1" and
    // the retry would make it two.
    EXPECT_EQ(mServer.CountStartingWith("NICK Bob"), 1);
    mServer.Send(":irc.test 433 * Bob :Nickname already in use");
    ASSERT_TRUE(WaitForLine("NICK Bob1"));
    EXPECT_TRUE(Logged("taken Bob"));
    mServer.Send(":irc.test 001 Bob1 :Welcome");
    mServer.Send(":irc.test 005 Bob1 NICKLEN=9 :are supported by this server");
    ASSERT_TRUE(WaitForEvent("connected"));
    // The name in use is the one the server accepted, not the one first passed to Connect.
    EXPECT_EQ(mChat->GetNick(), "Bob1");
}

TEST_F(PeerChatTest, RefusalOtherThanATakenNickFailsTheConnection)
{
    // Each of these ends the attempt for a different reason: a nick that is not allowed, a ban,
    // and the server closing the link. None can be cured by trying another name, so the caller
    // must hear "refused" and not "taken".
    const char* refusals[] = {":irc.test 432 * Bob :Erroneous nickname", ":irc.test 465 * :You are banned",
                              "ERROR :Closing link: too many connections"};
    for (const char* refusal : refusals)
    {
        SetUp();
        // Without this, the "refused" of the round before would satisfy the wait below at once.
        mEvents.clear();
        mChat->Connect("Bob", [this](const std::string& nick) { Log("taken " + nick); },
                       [this](bool ok) { Log(ok ? "connected" : "refused"); });
        ASSERT_TRUE(WaitForLine("USER ")) << refusal;
        mServer.Send(refusal);
        EXPECT_TRUE(WaitForEvent("refused")) << refusal;
        EXPECT_FALSE(Logged("taken Bob")) << refusal;
        // The chat goes first, so it is no longer there to notice the server dropping its
        // connection.
        mChat.reset();
        mServer.Drop();
        mServer.SetResponder(nullptr);
    }
}

TEST_F(PeerChatTest, TitleRoomPlayersComeWithTheirAwayStateAndAGroupListingReadsItAgain)
{
    Register();
    mChat->JoinTitleRoom([this](bool ok, int room) { Log("join " + std::to_string(ok) + " " + std::to_string(room)); });
    ASSERT_TRUE(WaitForLine("JOIN #tarnwick"));
    // Sending JOIN does not make the client a member; it is in the room only once the server has
    // sent the JOIN back.
    EXPECT_FALSE(mChat->InRoom(PeerChat::TITLE_ROOM));
    mServer.Send(":Bob!b@h JOIN #tarnwick");
    ASSERT_TRUE(WaitForEvent("join 1 0"));
    EXPECT_TRUE(mChat->InRoom(PeerChat::TITLE_ROOM));

    // Players are told one by one with an index from 0. The end is marked by index -1 with an
    // empty nick, hence the two spaces in "player 1 -1  0".
    mChat->EnumPlayers(PeerChat::TITLE_ROOM, [this](bool ok, int index, const std::string& nick, int flags) {
        Log("player " + std::to_string(ok) + " " + std::to_string(index) + " " + nick + " " + std::to_string(flags));
    });
    ASSERT_TRUE(WaitForLine("WHO #tarnwick"));
    mServer.Send(":irc.test 352 Bob #tarnwick b h irc.test Bob H :0 Bob");
    // The field after the nick starts with H for here or G for gone. Bob's "H" comes out as flags
    // 0 and Sal's "G@" as 8.
    mServer.Send(":irc.test 352 Bob #tarnwick s h irc.test Sal G@ :0 Sal");
    mServer.Send(":irc.test 315 Bob #tarnwick :End of WHO list");
    ASSERT_TRUE(WaitForEvent("player 1 -1  0"));
    EXPECT_TRUE(Logged("player 1 0 Bob 0"));
    EXPECT_TRUE(Logged("player 1 1 Sal 8"));

    // Sal is back, Rosa has come in: the listing's WHO tells the change.
    mChat->ListGroupRooms([this](bool ok, int id, const std::string& name, int waiting, int, int, int) {
        Log("group " + std::to_string(ok) + " " + std::to_string(id) + " " + name + " " + std::to_string(waiting));
    });
    ASSERT_TRUE(WaitForLine("LIST #tw-beginners,#tw-veterans"));
    // The first WHO is still among the received lines, so the test waits for the second by its
    // count.
    ASSERT_TRUE(WaitUntil([&] { return mServer.CountStartingWith("WHO #tarnwick") == 2; }));
    // The server reports only the first group, yet both are told to the caller: a group without a
    // reply gets 0 waiting, as "group 1 2 Veterans 0" shows.
    mServer.Send(":irc.test 322 Bob #tw-beginners 3 :Start here");
    mServer.Send(":irc.test 323 Bob :End of LIST");
    mServer.Send(":irc.test 352 Bob #tarnwick b h irc.test Bob H :0 Bob");
    mServer.Send(":irc.test 352 Bob #tarnwick s h irc.test Sal H :0 Sal");
    mServer.Send(":irc.test 315 Bob #tarnwick :End of WHO list");
    ASSERT_TRUE(WaitForEvent("flags 0 Sal 8 0"));
    // The listing closes with id 0 and an empty name, so a caller can tell the end from a real
    // group.
    ASSERT_TRUE(WaitForEvent("group 1 0  0"));
    EXPECT_TRUE(Logged("group 1 1 Beginners 3"));
    EXPECT_TRUE(Logged("group 1 2 Veterans 0"));
    int flags = -1;
    // Asked as "sal" and found as "Sal": nicks are compared without regard to case. The flags
    // start at -1, so the 0 checked next must come from the call.
    ASSERT_TRUE(mChat->GetPlayerFlags("sal", PeerChat::TITLE_ROOM, flags));
    EXPECT_EQ(flags, 0);
}

TEST_F(PeerChatTest, GroupRoomMembersFollowJoinsPartsNickChangesAndQuits)
{
    Register();
    JoinGroup();
    mChat->EnumPlayers(PeerChat::GROUP_ROOM, [this](bool, int index, const std::string& nick, int) {
        Log("member " + std::to_string(index) + " " + nick);
    });
    ASSERT_TRUE(WaitForLine("NAMES #tw-beginners"));
    mServer.Send(":irc.test 353 Bob = #tw-beginners :@Sal +Rosa Bob");
    mServer.Send(":irc.test 366 Bob #tw-beginners :End of NAMES list");
    ASSERT_TRUE(WaitForEvent("member -1 "));
    // The server named Sal, Rosa and Bob; the caller gets them sorted by name and without the rank
    // marks.
    EXPECT_TRUE(Logged("member 0 Bob"));
    EXPECT_TRUE(Logged("member 1 Rosa"));
    EXPECT_TRUE(Logged("member 2 Sal"));

    mServer.Send(":Vinnie!v@h JOIN #tw-beginners");
    mServer.Send(":Rosa!r@h PART #tw-beginners :gone home");
    mServer.Send(":Sal!s@h NICK Salvatore");
    // QUIT and NICK name no channel, so the client has to find the rooms the player is in by
    // itself. Lines are handled in the order sent, so once this last one is told the three before
    // it have been told too.
    mServer.Send(":Vinnie!v@h QUIT :bye");
    ASSERT_TRUE(WaitForEvent("left 1 Vinnie bye"));
    EXPECT_TRUE(Logged("joined 1 Vinnie"));
    EXPECT_TRUE(Logged("left 1 Rosa gone home"));
    EXPECT_TRUE(Logged("nick 1 Sal Salvatore"));
    int flags = 0;
    EXPECT_TRUE(mChat->GetPlayerFlags("Salvatore", PeerChat::GROUP_ROOM, flags));
    // The member list has followed the events: Sal is found under the new nick, and Rosa, who
    // parted, is not found.
    EXPECT_FALSE(mChat->GetPlayerFlags("Rosa", PeerChat::GROUP_ROOM, flags));

    mChat->LeaveRoom(PeerChat::GROUP_ROOM, "Leaving for another room");
    ASSERT_TRUE(WaitForLine("PART #tw-beginners :Leaving for another room"));
    // Leaving takes effect at once on the client's side: the script never confirms the PART, and
    // the room is already gone here.
    EXPECT_EQ(mChat->GetGroupId(), 0);
    EXPECT_FALSE(mChat->InRoom(PeerChat::GROUP_ROOM));

    // Sent away by an operator: outside the room without a word more.
    JoinGroup();
    mServer.Send(":Sal!s@h KICK #tw-beginners Bob :enough");
    mServer.Send(":Sal!s@h KICK #tw-beginners Rosa :you too");
    // Waits on the state itself and not on an event, since being kicked is not told through a
    // callback this test could wait for.
    ASSERT_TRUE(WaitUntil([&] { return !mChat->InRoom(PeerChat::GROUP_ROOM); }));
    EXPECT_EQ(mChat->GetGroupId(), 0);
    // The one PART is from the LeaveRoom above: a client that was kicked is already out and must
    // not send another.
    EXPECT_EQ(mServer.CountStartingWith("PART "), 1);
    // Rosa's kick arrives after Bob's own, when the client is outside the room, so it is not told.
    EXPECT_FALSE(Logged("left 1 Rosa you too"));
}

TEST_F(PeerChatTest, IncomingMessagesAreToldByKindAndWhereTheyWereSent)
{
    Register();
    JoinGroup();
    struct Case
    {
        const char* line;
        const char* told;
    };
    // The number after the nick is the kind: 0 for normal, 1 for an action, 2 for a notice. An
    // action travels as a PRIVMSG wrapped in \001ACTION and \001, and the wrapping is taken off
    // before the text is told. Whether it counts as room or private depends on the target, the
    // channel or Bob's own nick.
    const Case cases[] = {
        {":Sal!s@h PRIVMSG #tw-beginners :evening all", "room 1 Sal 0 evening all"},
        {":Sal!s@h PRIVMSG #tw-beginners :\001ACTION waves\001", "room 1 Sal 1 waves"},
        {":Sal!s@h NOTICE #tw-beginners :game at nine", "room 1 Sal 2 game at nine"},
        {":Rosa!r@h PRIVMSG Bob :psst", "private Rosa 0 psst"},
        {":Rosa!r@h PRIVMSG Bob :\001ACTION winks\001", "private Rosa 1 winks"},
        {":Rosa!r@h NOTICE Bob :a word", "private Rosa 2 a word"},
    };
    for (const Case& c : cases)
    {
        mServer.Send(c.line);
        EXPECT_TRUE(WaitForEvent(c.told)) << c.line;
    }
    // A channel this client is not in tells nothing.
    mServer.Send(":Sal!s@h PRIVMSG #elsewhere :not for you");
    mServer.Send(":Sal!s@h PRIVMSG #tw-beginners :marker");
    // Once the marker is told, the line before it has been handled as well, so its absence from
    // the log is final.
    ASSERT_TRUE(WaitForEvent("room 1 Sal 0 marker"));
    for (const std::string& event : mEvents)
        EXPECT_EQ(event.find("not for you"), std::string::npos);
}

TEST_F(PeerChatTest, OwnChannelLinesAreSentOnceAndToldBackOnce)
{
    Register();
    JoinGroup();
    struct Case
    {
        int type;
        const char* sent;
        const char* told;
    };
    // An IRC server does not send a channel message back to its sender, and this script doesn't
    // either, so the copy told to the caller has to come from the client itself.
    const Case cases[] = {
        {PeerChat::MESSAGE_NORMAL, "PRIVMSG #tw-beginners :hello", "room 1 Bob 0 hello"},
        {PeerChat::MESSAGE_ACTION, "PRIVMSG #tw-beginners :\001ACTION hello\001", "room 1 Bob 1 hello"},
        {PeerChat::MESSAGE_NOTICE, "NOTICE #tw-beginners :hello", "room 1 Bob 2 hello"},
    };
    for (const Case& c : cases)
    {
        mChat->SendRoomMessage(PeerChat::GROUP_ROOM, "hello", c.type);
        EXPECT_TRUE(WaitForLine(c.sent)) << c.sent;
        EXPECT_TRUE(WaitForEvent(c.told)) << c.told;
    }
    // Nothing more arrives: each own line was told exactly once.
    mServer.Send(":Sal!s@h PRIVMSG #tw-beginners :marker");
    ASSERT_TRUE(WaitForEvent("room 1 Sal 0 marker"));
    for (const Case& c : cases)
        EXPECT_EQ(std::count(mEvents.begin(), mEvents.end(), c.told), 1) << c.told;

    // A line sent just before leaving belongs to the room left: not told.
    mChat->SendRoomMessage(PeerChat::GROUP_ROOM, "so long", PeerChat::MESSAGE_NORMAL);
    mChat->LeaveRoom(PeerChat::GROUP_ROOM, "");
    ASSERT_TRUE(WaitForLine("PART #tw-beginners"));
    // One more pass after leaving, to give a copy still held back the chance to come out.
    mChat->Think();
    // Only the copy for the caller is dropped; the message itself still went to the server.
    EXPECT_EQ(mServer.CountStartingWith("PRIVMSG #tw-beginners :so long"), 1);
    EXPECT_FALSE(Logged("room 1 Bob 0 so long"));
}

TEST_F(PeerChatTest, TypedTextStaysOneMessageWhateverItHolds)
{
    Register();
    JoinGroup();
    // Percent signs must pass through as plain text. The carriage return and the line feed each
    // become a space, hence two spaces before "QUIT", which stays part of the message instead of
    // becoming a command on a line of its own.
    mChat->SendRoomMessage(PeerChat::GROUP_ROOM, "100% %s %n sure\r\nQUIT :gone", PeerChat::MESSAGE_NORMAL);
    ASSERT_TRUE(WaitForLine("PRIVMSG #tw-beginners :100% %s %n sure  QUIT :gone"));
    mChat->SendPlayerMessage("Sal", "hi", PeerChat::MESSAGE_NORMAL);
    // A nick with a line break in it, or a channel name in place of a nick, is no player, so
    // neither of these two calls may put a line on the wire.
    mChat->SendPlayerMessage("Sal\r\nQUIT", "hi", PeerChat::MESSAGE_NORMAL);
    mChat->SendPlayerMessage("#tw-veterans", "hi", PeerChat::MESSAGE_NORMAL);
    mChat->SendPlayerMessage("Rosa", "hi", PeerChat::MESSAGE_NOTICE);
    // This notice was sent last, so its arrival means the calls before it have run their course
    // and the counts below are final.
    ASSERT_TRUE(WaitForLine("NOTICE Rosa :hi"));
    EXPECT_EQ(mServer.CountStartingWith("PRIVMSG Sal :hi"), 1);
    EXPECT_EQ(mServer.CountStartingWith("QUIT"), 0);
    EXPECT_EQ(mServer.CountStartingWith("PRIVMSG #tw-veterans"), 0);
}

TEST_F(PeerChatTest, QuietModeDropsIncomingLines)
{
    Register();
    JoinGroup();
    mChat->SetQuietMode(true);
    mServer.Send(":Sal!s@h PRIVMSG #tw-beginners :while you play");
    mServer.Send(":Rosa!r@h PRIVMSG Bob :while you play");
    mServer.Send(":Vinnie!v@h JOIN #tw-beginners");
    // Quiet mode holds back messages only: joins are still told, so the member list stays current.
    // Here the join also shows that the two messages before it have been handled.
    ASSERT_TRUE(WaitForEvent("joined 1 Vinnie"));
    mChat->SetQuietMode(false);
    mServer.Send(":Sal!s@h PRIVMSG #tw-beginners :after the game");
    ASSERT_TRUE(WaitForEvent("room 1 Sal 0 after the game"));
    // Lines that arrived during quiet mode are dropped for good, not saved up and told when it
    // ends.
    for (const std::string& event : mEvents)
        EXPECT_EQ(event.find("while you play"), std::string::npos) << event;
}

TEST_F(PeerChatTest, AwayIsSetWithItsReasonAndCleared)
{
    Register();
    mChat->SetAwayReason("hosting");
    ASSERT_TRUE(WaitForLine("AWAY :hosting"));
    mChat->SetAwayReason("");
    // Clearing sends a bare "AWAY". The earlier "AWAY :hosting" starts the same way, so
    // WaitForLine would return at once, and whole lines are compared instead.
    ASSERT_TRUE(WaitUntil([&] {
        for (const std::string& line : mServer.Lines())
            if (line == "AWAY")
                return true;
        return false;
    }));
}

TEST_F(PeerChatTest, ARefusedJoinLeavesTheCallerOutsideTheRoom)
{
    Register();
    mChat->JoinGroupRoom(2, [this](bool ok, int room) { Log("join " + std::to_string(ok) + " " + std::to_string(room)); });
    ASSERT_TRUE(WaitForLine("JOIN #tw-veterans"));
    mServer.Send(":irc.test 474 Bob #tw-veterans :Cannot join channel (+b)");
    // Success is 0, and the 1 is the group room although group 2 was asked for. The caller hears
    // the outcome once the server has refused.
    ASSERT_TRUE(WaitForEvent("join 0 1"));
    EXPECT_EQ(mChat->GetGroupId(), 0);
    EXPECT_FALSE(mChat->InRoom(PeerChat::GROUP_ROOM));
    // A group the list does not hold is refused without asking the server.
    mChat->JoinGroupRoom(9, [this](bool ok, int room) { Log("other " + std::to_string(ok) + " " + std::to_string(room)); });
    EXPECT_TRUE(WaitForEvent("other 0 1"));
}

TEST_F(PeerChatTest, ListingGamesCompletesAtOnceWithoutAGame)
{
    Register();
    mChat->StartListingGames([this](bool ok, const std::string& name, const PeerChat::ServerValues* server, int message) {
        // The server pointer is null when the call carries no game, so it has to be tested before
        // use. Here the one call has an empty name, no server and message 4.
        Log("games " + std::to_string(ok) + " [" + name + "] " + (server ? "server" : "none") + " " +
            std::to_string(message));
    });
    ASSERT_TRUE(WaitForEvent("games 1 [] none 4"));
    EXPECT_EQ(std::count_if(mEvents.begin(), mEvents.end(),
                            [](const std::string& e) { return e.compare(0, 5, "games") == 0; }),
              1);
}

TEST_F(PeerChatTest, ServerErrorAndALostConnectionEndTheChatWithTheirText)
{
    Register();
    mServer.Send("ERROR :Closing link: restart");
    mServer.Drop();
    // The connection drops right after the ERROR line, and the reason told is the server's own
    // text rather than that of the broken connection.
    ASSERT_TRUE(WaitForEvent("disconnected Closing link: restart"));

    // The connection simply gone: told once, with the library's reason.
    SetUp();
    // Clears the first half's "connected" and "disconnected" lines, which would otherwise end the
    // waits of this half too early.
    mEvents.clear();
    Register();
    mServer.Drop();
    // The wording of the reason isn't fixed here, so only the 13 characters of "disconnected " are
    // compared; the next check asks that some reason follows.
    ASSERT_TRUE(WaitUntil([&] { return !mEvents.empty() && mEvents.back().compare(0, 13, "disconnected ") == 0; }));
    EXPECT_GT(mEvents.back().size(), std::string("disconnected ").size());
    // Think may still be called after the connection has ended, and these extra passes must not
    // report the end a second time.
    for (int i = 0; i < 20; ++i)
        mChat->Think();
    EXPECT_EQ(std::count_if(mEvents.begin(), mEvents.end(),
                            [](const std::string& e) { return e.compare(0, 12, "disconnected") == 0; }),
              1);
}
