/*
 * Tests of the session host run a real Server on a test carrier: messages go in as raw bytes under
 * a sender's network id, and what the Server sent or whom it kicked is read back from the
 * carrier's record. Lobby tests cover slots, join requests, start positions, highscore files and
 * the stop and restart handshake. Step tests feed contributions until a step has one from each
 * participant, then check the packet that goes out, its delay and its orders. Desync tests add
 * sync values and world digests and follow the report, the notice to the machines and the kick.
 * The carrier's record outlives a Server and the command delay is static, so tests that host twice
 * or count delays reset them first.
 */
#include "tests/game/core/SessionTestSupport.h"

#include <functional>

#include "engine/core/Sound.h"
#include "game/core/SoundCuePlayer.h"
#include "platform/sound/RecordingSoundDevice.h"

#include "game/sim/FamilyMessageSender.h"
#include "game/core/KeyBindingTable.h"
#include "game/core/Profile.h"
#include "game/core/ProfileExchange.h"
#include "game/core/ProfileStore.h"
#include "game/sim/Message.h"
#include "game/families/Family.h"
#include "game/core/Player.h"
#include "game/sim/TimeStep.h"

using namespace SessionTest;
using SessionProtocol::ClientStep;
using SessionProtocol::MessageRecord;

namespace
{
// Network ids, not slots or families. The host's own machine sends as id 1, so FromClient(1, ...)
// below is the host's contribution or answer; Alice, id 2, who joins first, gets slot 1 and gives
// orders for family 1.
const uint32_t kAlice = 2;
const uint32_t kBob = 3;

// Matches do not overlap, since the search goes on behind the last one: "aa" is found twice in
// "aaaa". The text looked for must hold at least one character, because its length is the step by
// which the search advances.
size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// The carrier's mSent and mKicks keep growing until a test clears them, so the counts read from
// them run over a whole test, even across a deleted Server.
class ServerTest : public SessionFixture
{
protected:
    // The host in slot 0, open slots 1 and 2 for joining players, a computer
    // in slot 3.
    void HostForClients()
    {
        mServer = new Server();
        // A failed ASSERT leaves this helper and not the test that called it, so the lines of the
        // test still run afterwards.
        ASSERT_TRUE(mServer->Host("Boss", false));
        VX::gNetwork->ChangeNick("Boss");
        mServer->OpenSlot(1);
        // Level 0 leaves the open slot without a computer player. A level above 0 would make it
        // the host's choice of a computer, which a joining player passes over while an empty slot
        // is there.
        mServer->SetComputer(1, 0);
        mServer->OpenSlot(2);
        mServer->SetComputer(2, 0);
        mServer->ComputerSlot(3, "Computer");
        // With the slots from 4 on closed, a joining player has just slots 1 and 2 to land in,
        // which is what the expected slot numbers rest on.
        for (int k = 4; k < Server::kNumSlots; ++k)
            mServer->CloseSlot(k);
        for (int k = 0; k < Server::kNumSlots; ++k)
            mServer->SetTeam(k, k);
        mServer->BlockClientJoin(false);
    }

    // Seats a client and has it accepted, which are two steps: AddClient alone gives it a slot,
    // and the request after it sets mAccepted. With mirror set the carrier makes the client's
    // contributions itself, and mMirrorHook can put orders into them.
    void Join(uint32_t id, const std::string& nick, bool mirror)
    {
        mCarrier->AddClient(id, nick, mirror);
        // The second byte must be 14, as 13 is turned away with "Wrong version!". No text follows
        // it here; a request with an 'x' in that place gets "Wrong password!".
        mCarrier->FromClient(id, {18, 14, 0, 0});
    }

    // A contribution of a remote player, with records already laid out.
    static std::vector<char> Contribution(int step, int lag, const int32_t sync[6],
                                          const std::vector<MessageRecord>& records = {})
    {
        ClientStep contribution;
        contribution.step = step;
        contribution.lag = lag;
        // Six values are copied whatever the caller passes, since the array parameter is a plain
        // pointer and its length is not checked.
        std::copy(sync, sync + 6, contribution.sync);
        contribution.records = records;
        DataPacker packet;
        SessionProtocol::WriteClientStep(packet, contribution);
        const char* bytes = reinterpret_cast<const char*>(packet.GetData());
        return std::vector<char>(bytes, bytes + packet.GetSize());
    }

    // Two marks let a test recognise a record after its trip through the Server: the payload's
    // size, chosen by the caller, and its bytes, which are family + 1. A record of family 1 is
    // thus filled with 2, also when its family field is altered later.
    static MessageRecord Record(int family, int payloadBytes)
    {
        MessageRecord record;
        record.family = family;
        record.kind = Message::KIND_FAMILY;
        record.targetId = family;
        record.payload.assign(static_cast<size_t>(payloadBytes), static_cast<uint8_t>(family + 1));
        return record;
    }

    // The host packets sent so far, read back.
    struct HostStep
    {
        int step;
        int delay;
        // Size figure of the orders in the packet; 0 means that it carries none, and records then
        // stays empty.
        int figure;
        std::vector<MessageRecord> records;
    };
    // Decodes the packets with message byte 0 out of the carrier's record, in the order they were
    // sent. The list covers everything since the record was last cleared, so a size that does not
    // grow between two calls shows that no further step went out.
    std::vector<HostStep> HostSteps() const
    {
        std::vector<HostStep> steps;
        for (const std::vector<char>& bytes : mCarrier->SentToAll(0))
        {
            DataPacker in;
            // The first byte is the message's kind and was already used to pick the packet; the
            // fields start behind it.
            in.WriteBytes(bytes.data() + 1, static_cast<int>(bytes.size() - 1));
            HostStep step;
            step.step = in.ReadInt();
            step.delay = in.ReadShort();
            // This short is of no use to the tests, but it has to be read so that the next read
            // finds the figure.
            in.ReadShort();
            step.figure = in.ReadShort();
            // The count stands in front of the records and is read as an argument, hence before
            // ReadMessageRecords takes anything from the packet. With a figure of 0 neither is
            // read.
            if (step.figure != 0)
                SessionProtocol::ReadMessageRecords(in, in.ReadShort(), step.records);
            steps.push_back(step);
        }
        return steps;
    }

    // Counts by the exact reason and over all clients. The carrier notes a kick but leaves the
    // client connected; a test that wants it gone calls RemoveClient.
    int KicksWith(const std::string& reason) const
    {
        int count = 0;
        for (const TestCarrier::Kick& kick : mCarrier->mKicks)
            count += kick.reason == reason ? 1 : 0;
        return count;
    }

    // The sync values of a machine in step with the host. Tests of a desync change single places
    // of a copy, and the place decides which generator the report names.
    const int32_t kSync[6] = {1, 2, 3, 4, 5, 6};
};

// AdaptCommandDelay keeps its counter between calls, so a case is a run of equal steps. With two
// players the delay goes to one above the lag: lag 2 gives 3. Lag 3 would need 4, which is below
// 12, so those steps count as low and the 202nd brings 10. Lag 4 needs 5, the delay it already
// has, so 500 steps change nothing.
TEST_F(ServerTest, CommandDelayFollowsTheLargestLag)
{
    struct Case
    {
        const char* name;
        int delay;
        int lag;
        int players;
        int steps;
        int expected;
    };
    const Case cases[] = {
        {"rises at once above the lag with two players", 2, 2, 2, 1, 3},
        {"rises to the lag alone", 2, 2, 1, 1, 2},
        {"a lag of 900 counts as 500", 2, 500, 2, 1, 501},
        {"201 low steps change nothing", 12, 3, 2, 201, 12},
        {"the 202nd lowers by two above 8", 12, 3, 2, 202, 10},
        {"at 8 it lowers by one", 8, 3, 2, 202, 7},
        {"above 16 it drops to the lag", 20, 3, 2, 202, 3},
        {"one below the delay never counts", 5, 4, 2, 500, 5},
    };
    for (const Case& c : cases)
    {
        // Delay and counter are static and carry over from the case before; a leftover count would
        // bring the lowering before its 202nd step.
        Server::SetCommandDelay(c.delay);
        Server::SetDelayDecreaseCounter(0);
        for (int i = 0; i < c.steps; ++i)
            Server::AdaptCommandDelay(c.lag, c.players);
        EXPECT_EQ(Server::GetCommandDelay(), c.expected) << c.name;
    }
}

// A client's lag counts no more than the host measures of it (its step one
// ahead of the last one sent) and the allowance; the host's own up to 500.
// A joining player takes an empty slot and leaves the computer players the
// host chose in the lobby where they are; with only computer slots open it
// takes the first of them.
TEST_F(ServerTest, AJoiningPlayerLeavesTheHostsComputerPlayersInTheirSlots)
{
    struct Case
    {
        const char* name;
        int level1;
        int level2;
        int expectedSlot;
    };
    const Case cases[] = {
        {"no computers: the first open slot", 0, 0, 1},
        {"a computer in slot 1: slot 2", 2, 0, 2},
        {"a computer in slot 2: slot 1", 0, 3, 1},
        {"computers in both: the first", 2, 3, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HostForClients();
        // These slots stay open and get a computer level on top, so a joining player can still
        // take them, unlike slot 3, which HostForClients fills through ComputerSlot.
        mServer->SetComputer(1, c.level1);
        mServer->SetComputer(2, c.level2);
        Join(kAlice, "Alice", false);
        for (int k = 1; k <= 2; ++k)
        {
            const Server::PlayerInfo* slot = mServer->GetPlayerInfo(k);
            ASSERT_NE(slot, nullptr);
            if (k == c.expectedSlot)
            {
                EXPECT_EQ(slot->mNetworkPlayerId, kAlice) << k;
                EXPECT_EQ(slot->mNick, "Alice") << k;
                // The level goes back to 0 when a player takes the place of a computer: in the
                // last case slot 1 had level 2 before Alice came.
                EXPECT_EQ(slot->mComputerLevel, 0) << k;
            }
            else
            {
                EXPECT_NE(slot->mNetworkPlayerId, kAlice) << k;
                // A slot counts as available with a computer of the host's choice in it as well.
                // That is why Alice finds a place when both slots hold one.
                EXPECT_TRUE(mServer->IsAvailable(k)) << k;
                EXPECT_EQ(slot->mComputerLevel, k == 1 ? c.level1 : c.level2) << k;
            }
        }
        // The session ends with its Server, and the next case hosts anew.
        delete mServer;
        // Nulled so that the fixture keeps no pointer to the deleted Server until HostForClients
        // sets a new one.
        mServer = nullptr;
    }
}

TEST_F(ServerTest, ContributionsMakeAStepWithTheBoundedLagAndTheHostsDelay)
{
    HostForClients();
    Join(kAlice, "Alice", false);
    // Both are static, so whatever an earlier test left would show in the delays expected below.
    Server::SetCommandDelay(2);
    Server::SetDelayDecreaseCounter(0);
    testing::internal::CaptureStdout();
    // Alice claims a lag of 900, but a step goes out only once both participants have contributed,
    // so nothing is sent until the host's part arrives.
    mCarrier->FromClient(kAlice, Contribution(0, 900, kSync));
    EXPECT_TRUE(HostSteps().empty()) << "the host has not contributed yet";
    mCarrier->FromClient(1, Contribution(0, 1, kSync));
    std::vector<HostStep> steps = HostSteps();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].step, 0);
    // The host measures a lag of 1 for Alice, as her step is one ahead of the last one sent. The
    // allowance is added, and one more because two players take part; her 900 does not enter.
    EXPECT_EQ(steps[0].delay, 1 + Server::kLagAllowance + 1);
    EXPECT_TRUE(mServer->GetOpenSteps().empty());
    mCarrier->FromClient(1, Contribution(1, 900, kSync));
    mCarrier->FromClient(kAlice, Contribution(1, 900, kSync));
    const std::string console = testing::internal::GetCapturedStdout();
    steps = HostSteps();
    ASSERT_EQ(steps.size(), 2u);
    // The host's own 900 is cut to 500, which exceeds what Alice is allowed, and the delay goes
    // one above it.
    EXPECT_EQ(steps[1].delay, 501);
    // Alice sent 900 in both steps, yet the refusal is printed once, so a client that lags on does
    // not flood the console.
    EXPECT_EQ(Count(console, "Server: A lag beyond what the host measures from Alice refused"), 1u) << console;
}

// A client that keeps reporting a lag far beyond what the host measures is
// kicked once, with the host's refusal said once.
TEST_F(ServerTest, AClientThatKeepsReportingNonsenseLagIsKickedOnce)
{
    HostForClients();
    Join(kAlice, "Alice", false);
    // The five rounds past the limit show that the kick is not repeated. It has to come exactly in
    // the round where the count reaches kLagNonsenseLimit, which is step kLagNonsenseLimit - 1,
    // counting from 0.
    for (int step = 0; step < Server::kLagNonsenseLimit + 5; ++step)
    {
        // Too high and negative lags alternate and add to one count; if they were counted apart,
        // neither would reach the limit in time.
        mCarrier->FromClient(kAlice, Contribution(step, step % 2 == 0 ? 500 : -3, kSync));
        mCarrier->FromClient(1, Contribution(step, 1, kSync));
        EXPECT_EQ(KicksWith("Broken message"), step + 1 >= Server::kLagNonsenseLimit ? 1 : 0) << step;
    }
    // A lag within what is measured is no nonsense.
    Join(kBob, "Bob", false);
    // The numbering goes on behind the first loop, because a step already sent takes no more
    // contributions. The kicked Alice is still connected, so she has to contribute as well for
    // steps to go out.
    const int first = Server::kLagNonsenseLimit + 5;
    for (int step = first; step < first + 2 * Server::kLagNonsenseLimit; ++step)
    {
        // The largest lag that is still no nonsense: the measured 1, the allowance and
        // kLagNonsense on top. Twice the limit of such steps must not lead to a kick.
        mCarrier->FromClient(kBob, Contribution(step, 1 + Server::kLagAllowance + Server::kLagNonsense, kSync));
        mCarrier->FromClient(kAlice, Contribution(step, 1, kSync));
        mCarrier->FromClient(1, Contribution(step, 1, kSync));
    }
    // The one kick is Alice's from the first loop; Bob has added none.
    EXPECT_EQ(KicksWith("Broken message"), 1);
}

// A held delay goes out in every step however far a machine lags, and once
// let go it follows the lag again.
TEST_F(ServerTest, AHeldCommandDelayGoesOutWhateverTheLagUntilLetGo)
{
    HostForClients();
    Join(kAlice, "Alice", false);
    Server::SetDelayDecreaseCounter(0);
    // Held at 2, the delay ignores both the lag and the adaption. The hold is static like the
    // delay, so it must be let go again before the test ends.
    Server::HoldCommandDelay(2);
    mCarrier->FromClient(kAlice, Contribution(0, 900, kSync));
    mCarrier->FromClient(1, Contribution(0, 1, kSync));
    // A value of 0 lets go of the delay rather than holding it at 0: step 1 goes out with 501,
    // from the host's lag cut to 500 and one above it.
    Server::HoldCommandDelay(0);
    mCarrier->FromClient(kAlice, Contribution(1, 900, kSync));
    mCarrier->FromClient(1, Contribution(1, 900, kSync));
    const std::vector<HostStep> steps = HostSteps();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].delay, 2);
    EXPECT_EQ(steps[1].delay, 501);
}

TEST_F(ServerTest, EachSenderContributesOncePerStepAndOnlyToStepsAhead)
{
    HostForClients();
    Join(kAlice, "Alice", false);
    // A step is opened by its number alone; 3 can be opened and sent although steps 0 to 2 were
    // not seen. The second, equal contribution is there to show that a sender counts once.
    mCarrier->FromClient(kAlice, Contribution(3, 1, kSync));
    mCarrier->FromClient(kAlice, Contribution(3, 1, kSync));
    ASSERT_EQ(mServer->GetOpenSteps().size(), 1u);
    EXPECT_EQ(mServer->GetOpenSteps().front()->mContributions, 1) << "a second contribution does not complete it";
    EXPECT_TRUE(HostSteps().empty());

    mCarrier->FromClient(kAlice, Contribution(-1, 1, kSync));
    // With nothing sent yet the window begins at step 0, so kStepWindow is the first number beyond
    // its end and -1 lies before it.
    mCarrier->FromClient(kAlice, Contribution(Server::kStepWindow, 1, kSync));
    EXPECT_EQ(mServer->GetOpenSteps().size(), 1u) << "steps outside the window open nothing";

    // Once step 3 went out, a late contribution for it cannot send it again.
    mCarrier->FromClient(1, Contribution(3, 1, kSync));
    ASSERT_EQ(HostSteps().size(), 1u);
    mCarrier->FromClient(kAlice, Contribution(3, 1, kSync));
    mCarrier->FromClient(1, Contribution(3, 1, kSync));
    // A step remembered as sent refuses both late parts. If they were taken, they would make the
    // step complete again and it would go out twice.
    EXPECT_EQ(HostSteps().size(), 1u);
    EXPECT_TRUE(mServer->GetOpenSteps().empty());
}

TEST_F(ServerTest, ClientsGiveOrdersForTheirOwnFamilyOnly)
{
    HostForClients();
    Join(kAlice, "Alice", false); // slot 1, family 1
    mCarrier->FromClient(kAlice, Contribution(0, 1, kSync, {Record(1, 4), Record(0, 4), Record(3, 4)}));
    // The host's own contribution carries the computer's orders too.
    mCarrier->FromClient(1, Contribution(0, 1, kSync, {Record(0, 4), Record(3, 4)}));
    std::vector<HostStep> steps = HostSteps();
    ASSERT_EQ(steps.size(), 1u);
    std::vector<int> families;
    for (const MessageRecord& record : steps[0].records)
        families.push_back(record.family);
    // Orders stand in the order their contributions arrived: 1 is Alice's, 0 and 3 are the host's.
    // Had her orders for families 0 and 3 passed too, there would be five.
    EXPECT_EQ(families, (std::vector<int>{1, 0, 3}));
}

// A script start names no target, so only its issuing family says whose it
// is: a client that claims another family's start has it dropped.
TEST_F(ServerTest, AClientsScriptStartForAnotherFamilyIsDropped)
{
    HostForClients();
    Join(kAlice, "Alice", false); // slot 1, family 1
    MessageRecord own = Record(1, 6);
    own.kind = Message::KIND_SCRIPT;
    // Target 0 is not Alice's family, and the order still has to travel: for a script start the
    // issuing family decides, not the target.
    own.targetId = 0;
    MessageRecord forged = own;
    forged.family = 0;
    MessageRecord none = own;
    none.family = 57005;
    // Her own order stands between the two that are dropped, so the test also sees that dropping
    // one record does not lose the record behind it.
    mCarrier->FromClient(kAlice, Contribution(0, 1, kSync, {forged, own, none}));
    mCarrier->FromClient(1, Contribution(0, 1, kSync));
    std::vector<HostStep> steps = HostSteps();
    ASSERT_EQ(steps.size(), 1u);
    ASSERT_EQ(steps[0].records.size(), 1u);
    EXPECT_EQ(steps[0].records[0].family, 1);
    EXPECT_EQ(steps[0].records[0].kind, Message::KIND_SCRIPT);
}

// Orders no game of ours sends, between two of the client's own: each is
// said with the sender and the field, and dropped; the rest travels and the
// client stays in the game.
TEST_F(ServerTest, AClientsOrderOfNoFamilyOrKindIsSaidAndDropped)
{
    HostForClients();
    Join(kAlice, "Alice", false); // slot 1, family 1
    struct Case
    {
        int family;
        int kind;
        const char* line;
    } const cases[] = {
        {9, Message::KIND_FAMILY, "Server::RecieveServerMessage(): player 'Alice': order 1 family 9 is out of range"},
        {-1, Message::KIND_FAMILY, "Server::RecieveServerMessage(): player 'Alice': order 1 family -1 is out of range"},
        {1, 3, "Server::RecieveServerMessage(): player 'Alice': order 1 kind 3 is out of range"},
        {1, 77, "Server::RecieveServerMessage(): player 'Alice': order 1 kind 77 is out of range"},
        {1, -2, "Server::RecieveServerMessage(): player 'Alice': order 1 kind -2 is out of range"},
    };
    // Serves as the step number and, once raised, as the number of steps sent so far. Every case
    // needs a step of its own, because a sent step cannot be filled again.
    int step = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        MessageRecord odd = Record(1, 4);
        odd.family = c.family;
        odd.kind = c.kind;
        // Captured anew for every case, so a line printed for an earlier one cannot satisfy this
        // one's search.
        testing::internal::CaptureStdout();
        // Orders are numbered from 0, so the odd one in the middle is "order 1" in the expected
        // lines. Its neighbours have 4 and 6 bytes, and exactly these two sizes must come out in
        // that order.
        mCarrier->FromClient(kAlice, Contribution(step, 1, kSync, {Record(1, 4), odd, Record(1, 6)}));
        mCarrier->FromClient(1, Contribution(step, 1, kSync));
        const std::string lines = testing::internal::GetCapturedStdout();
        EXPECT_NE(lines.find(c.line), std::string::npos) << lines;
        ++step;
        std::vector<HostStep> steps = HostSteps();
        ASSERT_EQ(steps.size(), static_cast<size_t>(step));
        ASSERT_EQ(steps.back().records.size(), 2u);
        EXPECT_EQ(steps.back().records[0].payload.size(), 4u);
        EXPECT_EQ(steps.back().records[1].payload.size(), 6u);
    }
    // An order with a bad family or kind costs the order alone. The kick for a "Broken message" is
    // for contributions that cannot be read to their end.
    EXPECT_TRUE(mCarrier->mKicks.empty());
}

TEST_F(ServerTest, OrdersBeyondTheSizeFigureAreDroppedAndTheRestArrive)
{
    HostForClients();
    Join(kAlice, "Alice", false);
    std::vector<MessageRecord> aliceOrders(150, Record(1, 255));
    std::vector<MessageRecord> hostOrders(150, Record(0, 255));
    mCarrier->FromClient(kAlice, Contribution(0, 1, kSync, aliceOrders));
    mCarrier->FromClient(1, Contribution(0, 1, kSync, hostOrders));
    std::vector<HostStep> steps = HostSteps();
    ASSERT_EQ(steps.size(), 1u);
    // The figure must come out positive although it exceeds 32767: 244 records of 268 bytes alone
    // make 65392.
    EXPECT_GT(steps[0].figure, 0);
    // A record takes its 255 bytes and 13 more, 268 in all. The two contributions would need 300 *
    // 268 = 80400 bytes, and 65531 / 268 leaves room for 244: the 150 of Alice and the first 94 of
    // the host.
    EXPECT_EQ(steps[0].records.size(), static_cast<size_t>((65535 - 4) / (255 + 13)));
    EXPECT_EQ(steps[0].records.front().family, 1) << "the first contribution's orders come first";
}

// One report for one machine that parted, naming the step, the player and
// every generator that differs; the steps after it report nothing more.
// Every machine is told the first step from there on whose world it takes,
// so that it writes that world, and the machine is kicked once it has sent
// that step's digests.
TEST_F(ServerTest, ADesyncIsNamedWithItsStepPlayerAndGeneratorsOnceAndTheClientIsKicked)
{
    HostForClients();
    Join(kAlice, "Alice", false);
    Join(kBob, "Bob", false);
    int32_t wrong[6] = {1, 2, 3, 4, 5, 6};
    // Places 0 and 4 differ from kSync, so the report has to name two generators in one line. Its
    // "random#" numbers are these places.
    wrong[0] = 100;
    wrong[4] = 500;
    // Bob differs in three steps running, but the chat must name step 7 alone, and a single notice
    // goes out.
    for (int step = 7; step <= 9; ++step)
    {
        mCarrier->FromClient(kAlice, Contribution(step, 1, kSync));
        mCarrier->FromClient(kBob, Contribution(step, 1, wrong));
        mCarrier->FromClient(1, Contribution(step, 1, kSync));
    }
    EXPECT_EQ(mCarrier->ChatLines(),
              (std::vector<std::string>{
                  "Network out of sync at timestep: 7: Bob differs in gRandomGeneral [random# 0], tile engine [random# 4]"}));
    const std::vector<std::vector<char>> notices = mCarrier->SentToAll(SessionProtocol::MSG_DESYNC);
    ASSERT_EQ(notices.size(), 1u);
    int32_t step = -1;
    EXPECT_TRUE(SessionProtocol::ReadDesyncNotice(notices[0].data(), static_cast<unsigned int>(notices[0].size()), step));
    // The notice names the next step at which worlds are compared, not step 7 itself. The kick
    // waits for that step, so that the machine that parted still writes its world.
    EXPECT_EQ(step, WorldSections::kInterval);
    EXPECT_TRUE(mCarrier->mKicks.empty()) << "not before Bob has written that step";

    WorldSections sections;
    DataPacker digest;
    // What the digest holds does not matter here; its arrival for the announced step is what sets
    // off the kick.
    SessionProtocol::WriteWorldDigest(digest, WorldSections::kInterval, sections);
    const char* bytes = reinterpret_cast<const char*>(digest.GetData());
    mCarrier->FromClient(kBob, std::vector<char>(bytes, bytes + digest.GetSize()));
    ASSERT_EQ(mCarrier->mKicks.size(), 1u);
    EXPECT_EQ(mCarrier->mKicks[0].id, kBob);
    EXPECT_EQ(mCarrier->mKicks[0].reason, "You went out of sync");
    EXPECT_EQ(mCarrier->ChatLines().size(), 1u);

    // A machine whose digests do not come is kicked once its step has come.
    delete mServer;
    mServer = nullptr;
    // The record of kicks belongs to the carrier and survived the Server, so Bob's kick would be
    // counted again below.
    mCarrier->mKicks.clear();
    HostForClients();
    Join(kAlice, "Alice", false);
    mCarrier->FromClient(kAlice, Contribution(3, 1, wrong));
    mCarrier->FromClient(1, Contribution(3, 1, kSync));
    for (int later = 4; later <= WorldSections::kInterval; ++later)
    {
        // Asked before the contributions of the round are sent. In the last round it shows that no
        // kick came up to step kInterval - 1, so the kick found after the loop was set off by step
        // kInterval.
        EXPECT_TRUE(mCarrier->mKicks.empty()) << "step " << later;
        mCarrier->FromClient(kAlice, Contribution(later, 1, wrong));
        mCarrier->FromClient(1, Contribution(later, 1, kSync));
    }
    ASSERT_EQ(mCarrier->mKicks.size(), 1u);
    EXPECT_EQ(mCarrier->mKicks[0].id, kAlice);
}

// A step's section digests: the same for every step, those of the sections
// named changed.
WorldSections Sections(std::initializer_list<int> changed)
{
    WorldSections sections;
    for (int i = 0; i < WorldSections::kCount; ++i)
        sections.mDigests[i] = 1000u + static_cast<uint32_t>(i);
    // One more than its base is enough to make a section differ: section 2 has 1002 by default and
    // 1003 when it is listed.
    for (int section : changed)
        sections.mDigests[section] += 1u;
    return sections;
}

std::vector<char> Bytes(const DataPacker& packet)
{
    const char* bytes = reinterpret_cast<const char*>(packet.GetData());
    return std::vector<char>(bytes, bytes + packet.GetSize());
}

std::vector<char> WorldDigest(int step, std::initializer_list<int> changed)
{
    // Two calls with the same list give equal digests whatever the step, so a difference between
    // machines comes from the list alone.
    DataPacker packet;
    SessionProtocol::WriteWorldDigest(packet, step, Sections(changed));
    return Bytes(packet);
}

// A machine's answer to a digest query: count steps from the first, alike
// but for the one step given, whose sections are changed; the steps before
// the first held one are no longer kept.
std::vector<char> StepDigestsAnswer(int first, int count, int changedStep, std::initializer_list<int> changed,
                                    int firstHeld = 0)
{
    SessionProtocol::StepDigests digests;
    digests.first = first;
    for (int step = first; step < first + count; ++step)
    {
        // Steps before firstHeld are sent with sections like the others but marked as not held. A
        // difference in such a step must therefore stay unnoticed: with 36 changed and 40 as the
        // first held step, the search finds nothing.
        digests.held.push_back(step >= firstHeld);
        // A changedStep of -1 matches no step from 0 on, which gives the answer of a machine that
        // agrees throughout.
        digests.sections.push_back(step == changedStep ? Sections(changed) : Sections({}));
    }
    DataPacker packet;
    SessionProtocol::WriteStepDigests(packet, digests);
    return Bytes(packet);
}

// The worlds themselves: each machine's digests of a step beside its
// contribution, compared with the host's whichever comes first; a machine
// whose world differs is reported with the sections that differ (here no
// step between shows what differs, so the compared step is reported).
TEST_F(ServerTest, WorldDigestsThatDifferFromTheHostsAreReportedWithTheirSections)
{
    auto digest = [](int step, std::initializer_list<int> changed) { return WorldDigest(step, changed); };
    struct Case
    {
        const char* name;
        bool hostFirst;
        std::initializer_list<int> changed;
        const char* line; // empty: no report
    } cases[] = {
        {"alike", true, {}, ""},
        {"a character, host first", true, {WorldSections::CHARACTERS},
         "Network out of sync at timestep: 32: Alice differs in characters"},
        {"a character, the client first", false, {WorldSections::CHARACTERS},
         "Network out of sync at timestep: 32: Alice differs in characters"},
        {"three sections", true, {WorldSections::VEHICLES, WorldSections::FIRST_GENERATOR + 1, WorldSections::MISSIONS},
         "Network out of sync at timestep: 32: Alice differs in vehicles, gRandomCharacters, missions"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HostForClients();
        Join(kAlice, "Alice", false);
        // Chat lines and notices are both read from this record. Cleared after the joining, it
        // holds what this case brings about and nothing of the case before.
        mCarrier->mSent.clear();
        const std::vector<char> host = digest(32, {});
        const std::vector<char> alice = digest(32, c.changed);
        // The two digests are swapped by hostFirst: when Alice's comes first the Server has to
        // keep it until the host's arrives, and the report must be the same.
        mCarrier->FromClient(c.hostFirst ? 1 : kAlice, c.hostFirst ? host : alice);
        mCarrier->FromClient(c.hostFirst ? kAlice : 1, c.hostFirst ? alice : host);
        // The steps between, alike on both machines.
        const int first = 32 - WorldSections::kInterval + 1;
        // Both answers agree, so the search back finds no earlier step and names 32. In the case
        // without a difference no query went out, and the same answers must lead to nothing.
        mCarrier->FromClient(kAlice, StepDigestsAnswer(first, WorldSections::kInterval - 1, -1, {}));
        mCarrier->FromClient(1, StepDigestsAnswer(first, WorldSections::kInterval - 1, -1, {}));
        // A second step that differs as well adds nothing.
        mCarrier->FromClient(1, digest(48, {}));
        // Alice differs at 48 too, but she has been reported already. The expectations below allow
        // one chat line, one notice and one kick.
        mCarrier->FromClient(kAlice, digest(48, c.changed));
        const std::string expected = c.line;
        EXPECT_EQ(mCarrier->ChatLines(), expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
        // The kick comes along with the report, since Alice has already sent her digests of the
        // step that the notice names.
        EXPECT_EQ(KicksWith("You went out of sync"), expected.empty() ? 0 : 1);
        EXPECT_EQ(mCarrier->SentToAll(SessionProtocol::MSG_DESYNC).size(), expected.empty() ? 0u : 1u);
        delete mServer;
        mServer = nullptr;
        mCarrier->mKicks.clear();
    }
    // A digest message of another length is no digest: it is dropped.
    HostForClients();
    Join(kAlice, "Alice", false);
    std::vector<char> shortened = digest(32, {WorldSections::CHARACTERS});
    // The digest names a changed section and would be reported if it were read. Silence therefore
    // proves that the length was checked, and unlike a broken contribution it costs the sender no
    // kick.
    shortened.pop_back();
    mCarrier->mSent.clear();
    mCarrier->FromClient(1, digest(32, {}));
    mCarrier->FromClient(kAlice, shortened);
    EXPECT_TRUE(mCarrier->ChatLines().empty());
    EXPECT_TRUE(mCarrier->mKicks.empty());
}

// Two compared steps' digests differ: the host asks every machine for the
// digests of the steps between, takes the answers of its own machine and of
// the one that parted, for the steps it asked, and reports the first step
// whose digests differ.
TEST_F(ServerTest, TheSearchBackFromACompareThatDiffersNamesTheFirstStepThatDiffers)
{
    // The compared steps are 32 and 48. The search covers what lies strictly between, 33 to 47, so
    // it has to ask for 15 steps from 33.
    const int kFirst = 33;
    const int kCount = WorldSections::kInterval - 1;
    const int kCompared = 48;
    struct Answer
    {
        // Network id the answer comes from; 1 is the host's machine. The order in the list is the
        // order of arrival.
        uint32_t from;
        std::vector<char> bytes;
    };
    struct Case
    {
        const char* name;
        std::vector<Answer> answers;
        // Contributions of both machines up to this step after the answers.
        int playedTo;
        const char* line; // empty: no report yet
    } cases[] = {
        {"the first step that differs",
         {{kAlice, StepDigestsAnswer(kFirst, kCount, 41, {WorldSections::CHARACTERS, WorldSections::OBJECTS})},
          {1, StepDigestsAnswer(kFirst, kCount, -1, {})}},
         0, "Network out of sync at timestep: 41: Alice differs in characters, objects"},
        {"the host's answer first",
         {{1, StepDigestsAnswer(kFirst, kCount, -1, {})},
          {kAlice, StepDigestsAnswer(kFirst, kCount, 35, {WorldSections::MISSIONS})}},
         0, "Network out of sync at timestep: 35: Alice differs in missions"},
        {"steps one machine no longer keeps tell nothing",
         {{kAlice, StepDigestsAnswer(kFirst, kCount, 36, {WorldSections::VEHICLES}, 40)},
          {1, StepDigestsAnswer(kFirst, kCount, -1, {})}},
         0, "Network out of sync at timestep: 48: Alice differs in characters"},
        {"a machine not asked is not heard",
         {{kBob, StepDigestsAnswer(kFirst, kCount, 41, {WorldSections::CHARACTERS})},
          {1, StepDigestsAnswer(kFirst, kCount, -1, {})}},
         0, ""},
        {"steps not asked for are not heard",
         {{kAlice, StepDigestsAnswer(kFirst + 1, kCount - 1, 41, {WorldSections::CHARACTERS})},
          {1, StepDigestsAnswer(kFirst + 1, kCount - 1, -1, {})}},
         0, ""},
        {"an answer that never comes: the compared step, some steps on",
         {{1, StepDigestsAnswer(kFirst, kCount, -1, {})}},
         kCompared + Server::kSearchSteps, "Network out of sync at timestep: 48: Alice differs in characters"},
    };
    // In the case where Alice keeps steps from 40 on, her difference at 36 is unusable and 40 to
    // 47 agree, so 48 is named. An answer from 34 with one step less does not match the query, and
    // Bob was not the one who differed; both leave the search open, hence no report. In the last
    // case Alice stays silent and the steps played end the wait.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HostForClients();
        Join(kAlice, "Alice", false);
        Join(kBob, "Bob", false);
        // The chat lines and queries of the case before would otherwise be found again in this
        // one.
        mCarrier->mSent.clear();
        // Alike at 32, apart at 48.
        for (uint32_t from : {1u, kAlice, kBob})
            mCarrier->FromClient(from, WorldDigest(32, {}));
        for (uint32_t from : {1u, kBob})
            mCarrier->FromClient(from, WorldDigest(kCompared, {}));
        // Sent last, so the host's digest is already there and this message starts the search. Bob
        // agrees in both compares and must not appear in a report.
        mCarrier->FromClient(kAlice, WorldDigest(kCompared, {WorldSections::CHARACTERS}));
        EXPECT_TRUE(mCarrier->ChatLines().empty()) << "not before the steps between are compared";
        const std::vector<std::vector<char>> queries = mCarrier->SentToAll(SessionProtocol::MSG_DIGEST_QUERY);
        // One query goes to everybody, although just the answers of the host's machine and of
        // Alice are used.
        ASSERT_EQ(queries.size(), 1u);
        int32_t first = -1;
        int count = -1;
        ASSERT_TRUE(SessionProtocol::ReadDigestQuery(queries[0].data(), static_cast<unsigned int>(queries[0].size()),
                                                     first, count));
        EXPECT_EQ(first, kFirst);
        EXPECT_EQ(count, kCount);
        for (const Answer& answer : c.answers)
            mCarrier->FromClient(answer.from, answer.bytes);
        // With playedTo at 0 the loop does not run. Otherwise all three contribute, as a step
        // needs every participant, and play goes kSearchSteps past the compare, after which the
        // host stops waiting for Alice.
        for (int step = kCompared + 1; step <= c.playedTo; ++step)
        {
            for (uint32_t from : {1u, kAlice, kBob})
                mCarrier->FromClient(from, Contribution(step, 1, kSync));
        }
        const std::string expected = c.line;
        EXPECT_EQ(mCarrier->ChatLines(), expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
        // An open search sends no notice either: the machines are told of a desync together with
        // the report, not when the compare fails.
        EXPECT_EQ(mCarrier->SentToAll(SessionProtocol::MSG_DESYNC).size(), expected.empty() ? 0u : 1u);
        // Alice has sent the compared step, whose world the notice has every
        // machine write: she is kicked with the report.
        EXPECT_EQ(KicksWith("You went out of sync"), expected.empty() ? 0 : 1);
        delete mServer;
        mServer = nullptr;
        mCarrier->mKicks.clear();
    }
}

// A digest answer is bounded: its count, its sections and its held bytes are
// checked before anything of it is used.
TEST(StepDigestsTest, AnAnswerIsReadOnlyWhenItsCountsAndBytesHold)
{
    SessionProtocol::StepDigests digests;
    digests.first = 100;
    // The middle step is not held and still has sections, so the reader must keep the flags and
    // the sections lined up by their place.
    digests.held = {true, false, true};
    digests.sections = {Sections({}), Sections({WorldSections::BUILDINGS}), Sections({WorldSections::SCRIPTS})};
    DataPacker packet;
    SessionProtocol::WriteStepDigests(packet, digests);
    const std::vector<char> good = Bytes(packet);
    // Position of the count of steps, behind the message byte and the four bytes of the first
    // step. The count of sections follows at kHeader + 1 and the held bytes start at kHeader + 2,
    // which the cases below change one at a time.
    const size_t kHeader = 1 + 4;
    struct Case
    {
        const char* name;
        std::function<void(std::vector<char>&)> change;
        bool read;
    } cases[] = {
        {"as written", [](std::vector<char>&) {}, true},
        {"a byte short", [](std::vector<char>& b) { b.pop_back(); }, false},
        {"a byte over", [](std::vector<char>& b) { b.push_back(0); }, false},
        {"no steps", [&](std::vector<char>& b) { b[kHeader] = 0; }, false},
        {"more steps than a query asks", [&](std::vector<char>& b) {
             b[kHeader] = static_cast<char>(SessionProtocol::kMaxDigestQuerySteps + 1); }, false},
        {"another count of sections", [&](std::vector<char>& b) { b[kHeader + 1] = WorldSections::kCount - 1; }, false},
        {"a held byte of 2", [&](std::vector<char>& b) { b[kHeader + 2] = 2; }, false},
        {"a first step below 0", [&](std::vector<char>& b) { b[1] = b[2] = b[3] = b[4] = static_cast<char>(0xff); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A copy per case, so that a change cannot carry over into the next one.
        std::vector<char> bytes = good;
        c.change(bytes);
        DataPacker in;
        // ReadStepDigests starts behind the message byte, so that byte is left out here, while
        // ReadDigestQuery further down is given the whole message.
        in.WriteBytes(bytes.data() + 1, static_cast<int>(bytes.size() - 1));
        SessionProtocol::StepDigests read;
        ASSERT_EQ(SessionProtocol::ReadStepDigests(in, read), c.read);
        if (!c.read)
            continue;
        EXPECT_EQ(read.first, 100);
        EXPECT_EQ(read.held, digests.held);
        ASSERT_EQ(read.sections.size(), 3u);
        // Compared with the unchanged first step, the name of the single changed section comes
        // out. It also proves that the sections of a step that is not held are carried over.
        EXPECT_EQ(read.sections[1].Differences(read.sections[0]), "buildings");
        EXPECT_EQ(read.sections[2].Differences(read.sections[0]), "scripts");
    }
    // A query asks for 1 to kMaxDigestQuerySteps steps from a step of 0 or more.
    for (const auto& query : std::vector<std::pair<int32_t, int>>{{0, 1}, {16, 15}, {-1, 5}, {5, 0},
                                                                  {5, SessionProtocol::kMaxDigestQuerySteps + 1}})
    {
        DataPacker out;
        // The writer is given the bad values as well; the refusal is the reader's work, as a query
        // arrives from another machine.
        SessionProtocol::WriteDigestQuery(out, query.first, query.second);
        const std::vector<char> bytes = Bytes(out);
        int32_t first = 0;
        int count = 0;
        const bool good = query.first >= 0 && query.second >= 1 && query.second <= SessionProtocol::kMaxDigestQuerySteps;
        EXPECT_EQ(SessionProtocol::ReadDigestQuery(bytes.data(), static_cast<unsigned int>(bytes.size()), first, count), good)
            << query.first << " " << query.second;
    }
}

TEST_F(ServerTest, ADesyncSoundsTheAlarmOnTheHostOnce)
{
    // The sound layer on the recording device for this test only.
    struct RecordedSound
    {
        // The device is a member, so it is ready before this body runs, and it is set before
        // Sound::Initialize is called below.
        RecordedSound() { Sound::UseDevice(&device); }
        // The order matters: the cues stop while the sound layer still runs, the layer shuts down
        // while the device exists, and the device is unset before the member is destroyed. As a
        // local of the test, all this happens before the fixture is torn down.
        ~RecordedSound()
        {
            gSoundCuePlayer.StopAll();
            Sound::Deinitialize();
            Sound::UseDevice(nullptr);
        }
        PlatformSound::RecordingSoundDevice device;
    } sound;
    ASSERT_TRUE(Sound::Initialize());
    const std::string alarm = "PlaySoundPaused data/sound/fx/alarm.wav ";

    HostForClients();
    Join(kAlice, "Alice", false);
    // Two generators differ, and still one alarm is expected: it sounds for the report, not for
    // each difference.
    int32_t wrong[6] = {1, 2, 3, 4, 5, 6};
    wrong[1] = 20;
    wrong[5] = 60;
    mCarrier->FromClient(kAlice, Contribution(3, 1, wrong));
    EXPECT_EQ(sound.device.CountCalls(alarm), 0) << "nothing is compared before the host has contributed";
    mCarrier->FromClient(1, Contribution(3, 1, kSync));
    EXPECT_EQ(sound.device.CountCalls(alarm), 1) << "one alarm for the desync, whatever differs";
    mCarrier->FromClient(kAlice, Contribution(4, 1, wrong));
    mCarrier->FromClient(1, Contribution(4, 1, kSync));
    EXPECT_EQ(sound.device.CountCalls(alarm), 1) << "and none for the steps after it";

    // A world that parts between two compared steps sounds it once, when the
    // search back has named the step.
    delete mServer;
    // The recording device keeps its calls across the two sessions, so the counts below start from
    // the one alarm heard so far.
    mServer = nullptr;
    HostForClients();
    Join(kAlice, "Alice", false);
    for (uint32_t from : {1u, kAlice})
        mCarrier->FromClient(from, WorldDigest(32, {}));
    mCarrier->FromClient(1, WorldDigest(48, {}));
    mCarrier->FromClient(kAlice, WorldDigest(48, {WorldSections::CHARACTERS}));
    EXPECT_EQ(sound.device.CountCalls(alarm), 1) << "not before the search has ended";
    // The host's answer alone does not end the search. Alice's, with step 40 changed, does, and
    // the second alarm comes with it.
    mCarrier->FromClient(1, StepDigestsAnswer(33, 15, -1, {}));
    mCarrier->FromClient(kAlice, StepDigestsAnswer(33, 15, 40, {WorldSections::CHARACTERS}));
    EXPECT_EQ(sound.device.CountCalls(alarm), 2);
    // 64 is the next compared step. Alice still differs there, but she was already reported for
    // step 40.
    mCarrier->FromClient(1, WorldDigest(64, {}));
    mCarrier->FromClient(kAlice, WorldDigest(64, {WorldSections::CHARACTERS}));
    EXPECT_EQ(sound.device.CountCalls(alarm), 2) << "and none for the compares after it";
}

TEST_F(ServerTest, AJoinerUnderANameASlotHoldsIsRefusedBeforeTakingASlot)
{
    HostForClients();
    Join(kAlice, "Boss", false);
    EXPECT_EQ(KicksWith("A player named Boss is already in this game. Choose another profile name."), 1);
    // No slot was taken and then given back: the name is compared before a slot is looked for, and
    // -1 means that the player has none.
    EXPECT_EQ(mServer->FindSlot(VX::gNetwork->GetPlayer(kAlice)), -1);
    EXPECT_TRUE(mServer->GetPlayerInfo(1)->mOpen) << "the slot stays free";
    Join(kBob, "Bob", false);
    EXPECT_EQ(mServer->FindSlot(VX::gNetwork->GetPlayer(kBob)), 1);
    // The carrier made a second "Bob" unique as "Bob__": the same profile name.
    const uint32_t kCarol = 4;
    Join(kCarol, "Bob__", false);
    // The reason shows the name without the trailing underscores, which is the form in which the
    // names are compared.
    EXPECT_EQ(KicksWith("A player named Bob is already in this game. Choose another profile name."), 1);
    EXPECT_EQ(mServer->FindSlot(VX::gNetwork->GetPlayer(kCarol)), -1);
    const uint32_t kDave = 5;
    Join(kDave, "Bobby", false);
    // Slot 2 is still free because the two refused players took none. Bobby shows that the names
    // must match whole once the underscores are gone.
    EXPECT_EQ(mServer->FindSlot(VX::gNetwork->GetPlayer(kDave)), 2) << "another name that begins alike joins";
}

TEST_F(ServerTest, AStepOnlyTheHostContributedIsNeverOutOfSync)
{
    HostForClients();
    // With a single participant the host's own contribution completes the step. Its values are the
    // ones others are measured against, so there is nothing to differ from.
    mCarrier->FromClient(1, Contribution(0, 1, kSync));
    EXPECT_EQ(HostSteps().size(), 1u);
    EXPECT_TRUE(mCarrier->ChatLines().empty());
    EXPECT_TRUE(mCarrier->mKicks.empty());
}

TEST_F(ServerTest, AJoiningSlotIsAcceptedOnlyByAValidJoinRequest)
{
    HostForClients();
    EXPECT_TRUE(mServer->GetPlayerInfo(0)->mAccepted) << "the host's own slot is accepted at once";
    // AddClient without the request that Join sends: both players hold a slot as soon as they have
    // a name, and are not yet accepted.
    mCarrier->AddClient(kAlice, "Alice", false);
    mCarrier->AddClient(kBob, "Bob", false);
    ASSERT_EQ(mServer->FindSlot(VX::gNetwork->GetPlayer(kAlice)), 1);
    ASSERT_EQ(mServer->FindSlot(VX::gNetwork->GetPlayer(kBob)), 2);
    EXPECT_FALSE(mServer->GetPlayerInfo(1)->mAccepted);

    // A wrong version or password leads to a kick and leaves the slot as it was, not accepted.
    mCarrier->FromClient(kAlice, {18, 13, 0, 0});
    EXPECT_EQ(KicksWith("Wrong version!"), 1);
    EXPECT_FALSE(mServer->GetPlayerInfo(1)->mAccepted);
    mCarrier->FromClient(kAlice, {18, 14, 0, 'x', 0});
    EXPECT_EQ(KicksWith("Wrong password!"), 1);
    // Works after two kicks because the carrier merely notes them and Alice is still connected.
    mCarrier->FromClient(kAlice, {18, 14, 0, 0});
    EXPECT_TRUE(mServer->GetPlayerInfo(1)->mAccepted);

    // Bob never asks: after the time-out he is kicked, Alice is not.
    ClockSeconds() += Server::kJoinTimeOut - 1.0;
    mServer->KickUnacceptedPlayers();
    EXPECT_EQ(KicksWith("Timed out"), 0);
    ClockSeconds() += 2.0;
    mServer->KickUnacceptedPlayers();
    ASSERT_EQ(KicksWith("Timed out"), 1);
    // The earlier kicks were Alice's; the last one in the list must be Bob's, since her accepted
    // slot is out of reach of the time-out.
    EXPECT_EQ(mCarrier->mKicks.back().id, kBob);
}

// Peers that join the transport and never name themselves hold no slot but
// count as participants: they are dropped on the same time-out, with no
// game data from anyone, and their places go to real players.
TEST_F(ServerTest, APeerThatNeverNamesItselfIsDroppedOnTheTimeOutAndFreesItsPlace)
{
    HostForClients();
    // Room for three, counting the host: the two silent peers fill the game although they hold no
    // slot.
    mServer->SetMaxNumClients(3);
    mCarrier->AddSilentClient(kAlice);
    mCarrier->AddSilentClient(kBob);
    ASSERT_EQ(mServer->GetNumParticipants(), 3);
    EXPECT_EQ(mServer->FindSlot(VX::gNetwork->GetPlayer(kAlice)), -1);
    ClockSeconds() += Server::kJoinTimeOut - 1.0;
    mServer->KickUnacceptedPlayers();
    EXPECT_EQ(KicksWith("Timed out"), 0);
    ClockSeconds() += 2.0;
    mServer->KickUnacceptedPlayers();
    ASSERT_EQ(KicksWith("Timed out"), 2);
    // The peers are still connected after their kick, so a further call meets them again and has
    // to leave them alone.
    mServer->KickUnacceptedPlayers();
    EXPECT_EQ(KicksWith("Timed out"), 2) << "each is kicked once";
    // The carrier plays the disconnect apart from the kick, and this is what lowers the count of
    // participants to the host alone.
    mCarrier->RemoveClient(kAlice);
    mCarrier->RemoveClient(kBob);
    EXPECT_EQ(mServer->GetNumParticipants(), 1);
    // A real player now gets a place, and the host's own slot stays the host's.
    Join(4, "Carol", false);
    EXPECT_EQ(mServer->GetNumParticipants(), 2);
    EXPECT_EQ(mServer->FindSlot(VX::gNetwork->GetPlayer(4)), 1);
    EXPECT_EQ(mServer->FindSlot(VX::gNetwork->GetPlayer(1)), 0);
}

TEST_F(ServerTest, StartPositionsAreTakenForTheSendersOwnSlotInRange)
{
    HostForClients();
    Join(kAlice, "Alice", false);
    // A map of eight: every slot's start position is on it.
    VX::IniFile::Close(gMapIniFile);
    // The number of players in the map file is the upper limit for a start position, so the test
    // swaps the open map for one of its own, closing the old file first.
    TestSupport::WriteFile("map.ini", "[Logic]\nNumPlayers=8\n");
    gMapIniFile = VX::IniFile::Open("map.ini");
    struct Case
    {
        const char* name;
        std::vector<char> bytes;
        int slot1Position;
        bool kicked;
    };
    // A message is byte 8 with three more bytes, then slot and position, each four bytes with the
    // lowest first. The first case sets position 4 and the later ones must leave it there, so
    // their order matters. Requests with a bad value are ignored; the one that ends too early
    // costs a kick.
    const Case cases[] = {
        {"own slot", {8, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0}, 4, false},
        {"another slot", {8, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}, 4, false},
        {"slot out of range", {8, 0, 0, 0, 9, 0, 0, 0, 2, 0, 0, 0}, 4, false},
        {"position out of range", {8, 0, 0, 0, 1, 0, 0, 0, 9, 0, 0, 0}, 4, false},
        {"negative position", {8, 0, 0, 0, 1, 0, 0, 0, -1, -1, -1, -1}, 4, false},
        {"short message", {8, 0, 0, 0, 1, 0, 0, 0}, 4, true},
    };
    for (const Case& c : cases)
    {
        // Cleared for every case, so the check below sees the kick of this message alone.
        mCarrier->mKicks.clear();
        mCarrier->FromClient(kAlice, c.bytes);
        EXPECT_EQ(mServer->GetPlayerInfo(1)->mStartPosition, c.slot1Position) << c.name;
        EXPECT_EQ(mServer->GetPlayerInfo(0)->mStartPosition, 0) << c.name;
        EXPECT_EQ(!mCarrier->mKicks.empty(), c.kicked) << c.name;
    }
    std::vector<std::vector<char>> sent = mCarrier->SentToAll(8);
    ASSERT_EQ(sent.size(), 1u) << "only the accepted request is announced";
    // Four bytes in front and four for each of the eight slots make 36. Slot 1 starts at 4 + 1 * 4
    // = 8, where the accepted position 4 stands.
    EXPECT_EQ(sent[0].size(), 36u);
    EXPECT_EQ(sent[0][8], 4);

    // With a map of four chosen, a fifth start position is off the map.
    VX::IniFile::Close(gMapIniFile);
    TestSupport::WriteFile("map.ini", "[Logic]\nNumPlayers=4\n");
    gMapIniFile = VX::IniFile::Open("map.ini");
    testing::internal::CaptureStdout();
    // Position 5 would have been taken on the map of eight. The limit is read from the map open at
    // the time of the request.
    mCarrier->FromClient(kAlice, {8, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0});
    mCarrier->FromClient(kAlice, {8, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0});
    const std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_NE(lines.find("Server::HandleStartPosition(): player 'Alice': start position 5 is out of range"),
              std::string::npos)
        << lines;
    EXPECT_EQ(mServer->GetPlayerInfo(1)->mStartPosition, 3);
    // Counted over the whole test: one announcement from the map of eight and one for position 3;
    // the refused 5 added none.
    EXPECT_EQ(mCarrier->SentToAll(8).size(), 2u);

    // A map of two chosen after it: the third start position is on no start
    // position of it, so the host holds and sends none, which a client of
    // that map reads.
    VX::IniFile::Close(gMapIniFile);
    TestSupport::WriteFile("map.ini", "[Logic]\nNumPlayers=2\n");
    gMapIniFile = VX::IniFile::Open("map.ini");
    // The held position 3 was valid when it was taken and exceeds the new map's two. Sending the
    // lobby data is the point at which held positions are checked against the map, and 0 stands
    // for none.
    mServer->SendLobbyData(false);
    EXPECT_EQ(mServer->GetPlayerInfo(1)->mStartPosition, 0);
    const std::vector<std::vector<char>> lobbies = mCarrier->SentToAll(SessionProtocol::MSG_LOBBY);
    ASSERT_FALSE(lobbies.empty());
    DataPacker in;
    in.WriteBytes(lobbies.back().data() + 1, static_cast<int>(lobbies.back().size() - 1));
    SessionProtocol::LobbyData lobby;
    ASSERT_TRUE(SessionProtocol::ReadLobbyData(in, lobby));
    EXPECT_EQ(lobby.slots[1].startPosition, 0);
}

TEST_F(ServerTest, BrokenContributionsAreDroppedAndTheirSenderKicked)
{
    HostForClients();
    Join(kAlice, "Alice", false);
    std::vector<char> bytes = Contribution(0, 1, kSync, {Record(1, 10)});
    // Three of the record's ten payload bytes are cut off. The step number in front could still be
    // read, but no step may be opened from a message that does not hold together.
    bytes.resize(bytes.size() - 3);
    mCarrier->FromClient(kAlice, bytes);
    EXPECT_TRUE(mServer->GetOpenSteps().empty());
    EXPECT_EQ(KicksWith("Broken message"), 1);
}

TEST_F(ServerTest, StopAndRestartHandshakeClosesAndReopensTheIntake)
{
    HostForClients();
    Join(kAlice, "Alice", false);
    // Alice's part of step 0 waits in the intake. The restart below has to throw it away, or the
    // next game's step 0 would begin with an old contribution.
    mCarrier->FromClient(kAlice, Contribution(0, 1, kSync));
    mCarrier->FromClient(kAlice, {13, 0});
    EXPECT_EQ(mServer->GetIntakeState(), -1) << "an answer outside a handshake changes nothing";

    // Only the host's own player stops or restarts the game.
    testing::internal::CaptureStdout();
    // A restart is {2, 1} and a stop is {2, 0}. Alice sends the restart twice and each kind is
    // refused with one line, on the console as in the chat.
    mCarrier->FromClient(kAlice, {2, 1});
    mCarrier->FromClient(kAlice, {2, 0});
    mCarrier->FromClient(kAlice, {2, 1});
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(mServer->GetIntakeState(), -1);
    EXPECT_TRUE(mCarrier->SentToAll(2).empty());
    EXPECT_EQ(Count(console, "Server: A restart from Alice refused"), 1u) << console;
    EXPECT_EQ(Count(console, "Server: A stop from Alice refused"), 1u) << console;
    EXPECT_EQ(mCarrier->ChatLines(), (std::vector<std::string>{"A restart from Alice refused", "A stop from Alice refused"}));

    mCarrier->FromClient(1, {2, 1});
    // The intake is open at -1. A restart closes it with 0 and a stop with 1, and it opens again
    // when every participant has answered with message 13.
    EXPECT_EQ(mServer->GetIntakeState(), 0);
    std::vector<std::vector<char>> stops = mCarrier->SentToAll(2);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0], (std::vector<char>{2, 1}));
    EXPECT_TRUE(mCarrier->mSent.back().sync);

    // Alice's part for step 0 is already there, so this one would complete the step if the closed
    // intake took it.
    mCarrier->FromClient(1, Contribution(0, 1, kSync));
    EXPECT_TRUE(HostSteps().empty()) << "contributions are ignored while the intake is closed";

    // The host's answer is one of two, so the handshake stays open; Alice's then closes it, and
    // the answer to everybody goes out once.
    mCarrier->FromClient(1, {13, 1});
    EXPECT_TRUE(mCarrier->SentToAll(13).empty());
    mCarrier->FromClient(kAlice, {13, 1});
    EXPECT_EQ(mCarrier->SentToAll(13).size(), 1u);
    EXPECT_EQ(mServer->GetIntakeState(), -1);
    EXPECT_TRUE(mServer->GetOpenSteps().empty());

    // The next game starts from step 0 again.
    mCarrier->FromClient(kAlice, Contribution(0, 1, kSync));
    // Both have to contribute anew, because the parts of the old step 0 are gone. The count is 1,
    // as nothing had been sent before.
    mCarrier->FromClient(1, Contribution(0, 1, kSync));
    EXPECT_EQ(HostSteps().size(), 1u);
}

TEST_F(ServerTest, APlayerLeavingCompletesTheStepsThatWaitedForIt)
{
    HostForClients();
    Join(kAlice, "Alice", false);
    Join(kBob, "Bob", false);
    for (int step = 0; step < 2; ++step)
    {
        mCarrier->FromClient(1, Contribution(step, 1, kSync));
        mCarrier->FromClient(kAlice, Contribution(step, 1, kSync));
    }
    EXPECT_TRUE(HostSteps().empty());
    // Both steps have two of the three contributions they need. When Bob goes two are enough, and
    // the waiting steps are sent at once, the lower number first, without a further message.
    mCarrier->RemoveClient(kBob);
    std::vector<HostStep> steps = HostSteps();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].step, 0);
    EXPECT_EQ(steps[1].step, 1);
    // No game runs: Bob's slot opens again and goes behind the others.
    EXPECT_EQ(mServer->GetNumParticipants(), 2);
    EXPECT_TRUE(mServer->IsAvailable(2));
    EXPECT_EQ(mServer->FindSlot(VX::gNetwork->GetPlayer(kAlice)), 1);
}

TEST_F(ServerTest, RepeatedReadyAnswersFromOneClientDoNotCloseTheHandshake)
{
    HostForClients();
    Join(kAlice, "Alice", false);
    Join(kBob, "Bob", false);
    ASSERT_EQ(mServer->GetNumParticipants(), 3);
    // The host's stop opens the handshake for three participants, so three answers are needed,
    // from three different machines.
    mCarrier->FromClient(1, {2, 0});
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i)
        mCarrier->FromClient(kAlice, {13, 0});
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(mCarrier->SentToAll(13).empty()) << "Alice alone answered, three times";
    EXPECT_EQ(mServer->GetIntakeState(), 1);
    EXPECT_NE(console.find("Server::HandleReadyAnswer(): repeated or stray answer from Alice ignored"),
              std::string::npos)
        << console;
    // The second valid answer. Had Alice's repetitions counted, the handshake would have closed
    // before this.
    mCarrier->FromClient(1, {13, 0});
    EXPECT_TRUE(mCarrier->SentToAll(13).empty()) << "Bob has not answered";
    mCarrier->FromClient(kBob, {13, 0});
    EXPECT_EQ(mCarrier->SentToAll(13).size(), 1u);
    EXPECT_EQ(mServer->GetIntakeState(), -1);
}

TEST_F(ServerTest, APlayerLeavingDuringTheHandshakeTakesItsAnswerAlong)
{
    HostForClients();
    Join(kAlice, "Alice", false);
    Join(kBob, "Bob", false);
    // Starts the stop handshake from the host's side without a message from a client, and leaves
    // the intake at 1 like {2, 0}.
    Server::EndGame();
    mCarrier->FromClient(kAlice, {13, 0});
    // Her answer goes with her. If it stayed, it and the host's would make two for the two
    // participants left, and the handshake would close without Bob.
    mCarrier->RemoveClient(kAlice);
    mCarrier->FromClient(1, {13, 0});
    EXPECT_TRUE(mCarrier->SentToAll(13).empty()) << "Bob is still playing";
    EXPECT_EQ(mServer->GetIntakeState(), 1);
    // Nobody is left to wait for.
    mCarrier->RemoveClient(kBob);
    // The host's answer was already there, so Bob's leaving completes the handshake: one answer
    // for the one participant left.
    EXPECT_EQ(mCarrier->SentToAll(13).size(), 1u);
    EXPECT_EQ(mServer->GetIntakeState(), -1);
}

TEST_F(ServerTest, APeerNeverAcceptedKeepsTheStepGoingButGivesNoOrders)
{
    HostForClients();
    Join(kAlice, "Alice", false);
    mCarrier->AddClient(kBob, "Bob", false); // slot 2, family 2, no join request
    testing::internal::CaptureStdout();
    // Bob has a slot and counts among the three participants, so his contribution is needed for
    // the step. His order is for his own family and is dropped just because he has not been
    // accepted.
    mCarrier->FromClient(kBob, Contribution(0, 1, kSync, {Record(2, 4)}));
    mCarrier->FromClient(kAlice, Contribution(0, 1, kSync, {Record(1, 4)}));
    mCarrier->FromClient(1, Contribution(0, 1, kSync, {Record(0, 4)}));
    const std::string console = testing::internal::GetCapturedStdout();
    std::vector<HostStep> steps = HostSteps();
    ASSERT_EQ(steps.size(), 1u) << "Bob's contribution still counts";
    ASSERT_EQ(steps[0].records.size(), 2u);
    EXPECT_EQ(steps[0].records[0].family, 1);
    EXPECT_EQ(steps[0].records[1].family, 0);
    EXPECT_NE(console.find("Server::RecieveServerMessage(): 1 orders of Bob dropped: not accepted"), std::string::npos)
        << console;

    // Once his join request is accepted his orders travel.
    mCarrier->FromClient(kBob, {18, 14, 0, 0});
    // The same order as before, now from an accepted player; acceptance is looked up for each
    // contribution, and the orders dropped earlier do not come back.
    mCarrier->FromClient(kBob, Contribution(1, 1, kSync, {Record(2, 4)}));
    mCarrier->FromClient(kAlice, Contribution(1, 1, kSync));
    mCarrier->FromClient(1, Contribution(1, 1, kSync));
    steps = HostSteps();
    ASSERT_EQ(steps.size(), 2u);
    ASSERT_EQ(steps[1].records.size(), 1u);
    EXPECT_EQ(steps[1].records[0].family, 2);
}

TEST_F(ServerTest, APeerKickedForWantOfASlotNeitherCompletesStepsNorUncountsAParticipant)
{
    HostForClients();
    // The host and Alice fill the game, so Carol is refused although slot 2 is open.
    mServer->SetMaxNumClients(2);
    Join(kAlice, "Alice", false);
    const uint32_t kCarol = 4;
    Join(kCarol, "Carol", false);
    ASSERT_EQ(KicksWith("No free slots"), 1);
    EXPECT_EQ(mServer->GetNumParticipants(), 2);
    // Two contributions would complete the step for two participants. Carol's must not be one of
    // them, so the step still waits for Alice.
    mCarrier->FromClient(kCarol, Contribution(0, 1, kSync, {Record(2, 4)}));
    mCarrier->FromClient(1, Contribution(0, 1, kSync));
    EXPECT_TRUE(HostSteps().empty()) << "Carol does not stand in for Alice";
    // Carol was not counted when she came, so her leaving must not lower the count. At one
    // participant the host's part alone would send step 0.
    mCarrier->RemoveClient(kCarol);
    EXPECT_EQ(mServer->GetNumParticipants(), 2);
    EXPECT_TRUE(HostSteps().empty());
    mCarrier->FromClient(kAlice, Contribution(0, 1, kSync, {Record(1, 4)}));
    std::vector<HostStep> steps = HostSteps();
    ASSERT_EQ(steps.size(), 1u);
    ASSERT_EQ(steps[0].records.size(), 1u);
    EXPECT_EQ(steps[0].records[0].family, 1);
}

// Steps wait for two players; one of them leaves. Every order of the players
// who stay reaches its step, and nothing is dropped on the way.
TEST_F(ServerTest, LiveOrdersSurviveAPlayerLeavingWhileStepsWait)
{
    HostForClients();
    Join(kAlice, "Alice", false);
    Join(kBob, "Bob", false);
    testing::internal::CaptureStdout();
    // Step 0 waits for Bob, step 1 for Alice, who runs behind.
    mCarrier->FromClient(1, Contribution(0, 1, kSync, {Record(0, 4)}));
    mCarrier->FromClient(kAlice, Contribution(0, 1, kSync, {Record(1, 4)}));
    mCarrier->FromClient(1, Contribution(1, 1, kSync, {Record(0, 5)}));
    // The third part of step 0, which goes out with it. Step 1 then has the host's and Bob's.
    mCarrier->FromClient(kBob, Contribution(0, 1, kSync, {Record(2, 4)}));
    mCarrier->FromClient(kBob, Contribution(1, 1, kSync, {Record(2, 5)}));
    ASSERT_EQ(HostSteps().size(), 1u);
    // Bob's contribution to step 1 stops counting, or two parts for two participants would send
    // the step without Alice. His orders remain in it.
    mCarrier->RemoveClient(kBob);
    EXPECT_EQ(HostSteps().size(), 1u) << "Bob's part of step 1 does not stand in for Alice's";
    mCarrier->FromClient(kAlice, Contribution(1, 1, kSync, {Record(1, 5)}));
    const std::string console = testing::internal::GetCapturedStdout();

    std::vector<HostStep> steps = HostSteps();
    ASSERT_EQ(steps.size(), 2u);
    // Pairs of family and payload size. Orders have 4 bytes in step 0 and 5 in step 1, so an order
    // that slipped into the other step would show.
    std::vector<std::pair<int, size_t>> orders[2];
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(steps[static_cast<size_t>(i)].step, i);
        for (const MessageRecord& record : steps[static_cast<size_t>(i)].records)
            orders[i].push_back({record.family, record.payload.size()});
    }
    EXPECT_EQ(orders[0], (std::vector<std::pair<int, size_t>>{{0, 4}, {1, 4}, {2, 4}}));
    // Bob's order still travels after he has left, in the place where it arrived, between the
    // host's and Alice's.
    EXPECT_EQ(orders[1], (std::vector<std::pair<int, size_t>>{{0, 5}, {2, 5}, {1, 5}}));
    EXPECT_EQ(console.find("dropped"), std::string::npos) << console;
}

TEST_F(ServerTest, CleanUpGathersEmptyOpenSlotsAtTheEndAndRenumbersTeams)
{
    VX::IniFile::Close(gMapIniFile);
    TestSupport::WriteFile("map.ini", "[Logic]\nNumPlayers=4\n");
    gMapIniFile = VX::IniFile::Open("map.ini");
    mServer = new Server();
    // Laid out as empty, player, empty, computer. The clean-up has to give player, computer,
    // empty, empty, with the filled slots keeping their order.
    mServer->OpenSlot(0);
    mServer->SetComputer(0, 0);
    mServer->CloseSlot(1);
    // The player is set by hand on a closed slot, as no client is connected; the flag has to be
    // taken back or the slot would still pass for a closed one.
    mServer->GetPlayerInfo(1)->mNick = "human";
    mServer->GetPlayerInfo(1)->mClosedOrComputer = false;
    mServer->OpenSlot(2);
    mServer->SetComputer(2, 0);
    mServer->ComputerSlot(3, "computer");
    const int teams[8] = {2, 2, 5, 0, 4, 5, 6, 7};
    for (int k = 0; k < 8; ++k)
        mServer->SetTeam(k, teams[k]);
    mServer->CleanUpPlayerList();
    EXPECT_EQ(mServer->GetPlayerInfo(0)->mNick, "human");
    EXPECT_EQ(mServer->GetPlayerInfo(1)->mNick, "computer");
    EXPECT_TRUE(mServer->IsAvailable(2));
    EXPECT_TRUE(mServer->IsAvailable(3));

    Server renumber;
    for (int k = 0; k < 8; ++k)
    {
        renumber.CloseSlot(k);
        renumber.SetTeam(k, teams[k]);
    }
    renumber.OpenSlot(3);
    // A computer level keeps this open slot from counting as empty, so it is not moved to the end
    // and its team is expected in slot 3.
    renumber.SetComputer(3, 1);
    renumber.CleanUpPlayerList();
    // Teams get new numbers in the order they first appear: 2 becomes 0, 5 becomes 1, 0 becomes 2
    // and 4 becomes 3. After these four the numbers begin again, so 6 gets 0 and 7 gets 1. Slots
    // that shared a team still do, as 0 with 1 and 2 with 5.
    const int expected[8] = {0, 0, 1, 2, 3, 1, 0, 1};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(renumber.GetPlayerInfo(k)->mTeam, expected[k]) << "slot " << k;
}

TEST_F(ServerTest, HostAndMirroringClientsRunHundredsOfStepsWithOrders)
{
    HostForClients();
    mGame = new Game();
    // Joined as a mirror, Alice contributes to the steps without further FromClient calls.
    Join(kAlice, "Alice", true);
    mServer->SendLobbyData(true);
    VX::gNetwork->Poll();
    // The host, Alice and the computer in slot 3. Slot 2 stayed open and gives no player. The poll
    // before this delivers the lobby data to the host's own machine.
    ASSERT_EQ(mWorld->GetPlayerSetups().size(), 3u);
    // Alice orders her own family every step, and forges one for the host's.
    int aliceOrders = 0;
    // Runs for each contribution the carrier makes for Alice and replaces its orders. Both have 4
    // bytes, which is how the loop below recognises the forged one.
    mCarrier->mMirrorHook = [&aliceOrders](uint32_t, ClientStep& step) {
        MessageRecord own = Record(1, 4);
        MessageRecord forged = Record(0, 4);
        step.records = {own, forged};
        ++aliceOrders;
    };
    StartGame(300);
    Orders orders = PlayTo(300, true);
    ASSERT_GE(gGameTime.GetStep(), 300);
    std::vector<HostStep> steps = HostSteps();
    // A little short of 300, as the packets need not match the host's game time exactly.
    ASSERT_GE(steps.size(), 290u);
    int ownOrders = 0;
    int hostOrders = 0;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        EXPECT_EQ(steps[i].step, static_cast<int>(i)) << "steps go out in order, once each";
        for (const MessageRecord& record : steps[i].records)
        {
            // The first byte is 2 for the orders that Record builds for family 1.
            ownOrders += record.family == 1 && record.payload[0] == 2 ? 1 : 0;
            // The host's real orders are of another size than 4 bytes, which keeps them apart from
            // the forged ones for the same family.
            hostOrders += record.family == 0 && record.payload.size() != 4 ? 1 : 0;
            EXPECT_FALSE(record.family == 0 && record.payload.size() == 4) << "forged order travelled";
        }
    }
    // One order of Alice in every step sent: none was lost and none doubled over the whole run.
    EXPECT_EQ(ownOrders, static_cast<int>(steps.size()));
    EXPECT_EQ(hostOrders, orders.posted);
    // Beyond the count, the orders must have taken effect in the game: the host's family holds the
    // value of the last one posted.
    EXPECT_EQ(gFamilies[0].mCurrentAmmoPool, orders.lastPool);
    EXPECT_TRUE(mCarrier->mKicks.empty());
    EXPECT_TRUE(mCarrier->ChatLines().empty());
}
} // namespace

namespace
{
TEST_F(ServerTest, APlayerLeavingARunningGameLeavesItsFamilyToTheComputer)
{
    HostForClients();
    mGame = new Game();
    Join(kAlice, "Alice", true);
    mServer->SendLobbyData(true);
    VX::gNetwork->Poll();
    StartGame(100);
    PlayTo(40, false);
    // Everything recorded from here on was caused by Alice's leaving, so the first message can be
    // checked for its sync flag.
    mCarrier->mSent.clear();
    mCarrier->RemoveClient(kAlice);
    const Server::PlayerInfo* slot = mServer->GetPlayerInfo(1);
    EXPECT_EQ(slot->mNick, "Computer");
    // In a running game the slot is not opened again as it is in the lobby; a computer takes it
    // over, and the family plays on.
    EXPECT_TRUE(mServer->IsComputerSlot(1));
    EXPECT_EQ(slot->mComputerLevel, 0);
    EXPECT_EQ(mServer->GetNumParticipants(), 1);
    EXPECT_EQ(mCarrier->mMaxPlayers, 1) << "nobody joins a running game";
    ASSERT_FALSE(mCarrier->SentToAll(6).empty());
    EXPECT_TRUE(mCarrier->mSent.front().sync) << "the lobby data goes out at once";
    // The host goes on alone with the computer families.
    const int before = gGameTime.GetStep();
    // The contributions of the host alone must now complete the steps. If Alice still counted, the
    // game would stand still here.
    PlayTo(before + 40, false);
    EXPECT_GE(gGameTime.GetStep(), before + 40);
}
} // namespace

// Only a player that was accepted hands in a highscore file for the ranking,
// and each file that arrives is ranked in the lobby data that follows it.
TEST_F(ServerTest, AcceptedPlayersHighscoreFilesRankInTheNextLobbyData)
{
    HostForClients();
    // Seated without a join request, so she is not accepted, while Bob joins in full.
    mCarrier->AddClient(kAlice, "Alice", false);
    Join(kBob, "Bob", false);
    const std::string file = "[Profile]\nName=Bob\n[map.ini]\nNumVictoryWon=3\n";
    TestSupport::WriteFile("signed.pro", file);
    VX::IniFile::Sign("signed.pro");
    // Read back after the signing, so that the bytes sent are those of the signed file and can be
    // compared with the stored one.
    const std::string bytes = TestSupport::ReadFile("signed.pro");
    auto message = [&bytes](const std::string& name) {
        const std::string text = ProfileExchange::BuildProfileMessage(name, bytes);
        return std::vector<char>(text.begin(), text.end());
    };

    // Lobby data already went out during the joining, so the test counts from here.
    const size_t lobbies = mCarrier->SentToAll(SessionProtocol::MSG_LOBBY).size();
    mCarrier->FromClient(kAlice, message("2_hiscore0.pro"));
    EXPECT_FALSE(TestSupport::FileExists("profiles/temp/2_hiscore0.pro")) << "Alice never asked to join";
    mCarrier->FromClient(kBob, message("3_hiscore0.pro"));
    EXPECT_EQ(TestSupport::ReadFile("profiles/temp/3_hiscore0.pro"), bytes);

    const std::vector<std::vector<char>> sent = mCarrier->SentToAll(SessionProtocol::MSG_LOBBY);
    // Alice's refused file is followed by lobby data as well, which makes two. The last one is
    // read, as it was sent after Bob's file had been stored.
    ASSERT_EQ(sent.size(), lobbies + 2) << "lobby data follows each file";
    DataPacker in;
    in.WriteBytes(sent.back().data() + 1, static_cast<int>(sent.back().size() - 1));
    SessionProtocol::LobbyData lobby;
    ASSERT_TRUE(SessionProtocol::ReadLobbyData(in, lobby));
    // The ranking travels packed inside the lobby data. Its first list has a single row, Bob with
    // the 3 victories of his file; the refused file leaves no row.
    const HallOfFameResults ranking = ProfileStore::DecodeHallOfFame(lobby.statistics.data(), lobby.statistics.size());
    ASSERT_EQ(ranking.size(), 51u);
    ASSERT_EQ(ranking[0].rows.size(), 1u);
    EXPECT_EQ(ranking[0].rows[0].name, "Bob");
    EXPECT_EQ(ranking[0].rows[0].value, 3);
}

// The host's own machine hands in its file and announces its hero as a
// joining player does: its file ranks from the host's received files.
TEST_F(ServerTest, TheHostsOwnFileAndHeroReachItsServer)
{
    gKeyBindingTable.Init();
    PROFILE profile;
    profile.Init();
    gProfile = &profile;
    // The hero and the highscore file are set before the Game exists and before hosting, so both
    // are there when the host's machine announces itself.
    profile.GetIniFile()->SetValue("Profile", "Hero", 2);
    profile.SelectHiscoreFile(false);
    mGame = new Game();
    HostForClients();
    // File and hero reach the Server as messages over the carrier, like those of a joining player,
    // so it takes polling before they can be checked.
    for (int i = 0; i < 3; ++i)
        VX::gNetwork->Poll();
    const std::string name = std::to_string(profile.GetIdent()) + "_hiscore0.pro";
    EXPECT_EQ(TestSupport::ReadFile("profiles/temp/" + name), TestSupport::ReadFile("profiles/" + name));
    EXPECT_EQ(mServer->GetPlayerInfo(0)->mBossType, 10) << "hero 2 is announced as its boss type";
    // The Game is deleted while the profile still exists, and gProfile is set back because it
    // points at a local of this test.
    delete mGame;
    mGame = nullptr;
    gProfile = nullptr;
}
