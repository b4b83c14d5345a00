/*
 * Checks the bytes and the queue position that a player's senders give to an order. The senders
 * reach the world through g_pWorld and put a message with kind, target, family and command into
 * its queue, where the tests look at it. The Execute forms skip the queue and change gFamilies
 * directly. Both globals outlive a single test, so the fixture sets up the world for each one and
 * puts the globals back afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/render/Vec2f.h"
#include "game/sim/Archive.h"
#include "game/sim/Message.h"
#include "game/core/Player.h"
#include "game/sim/World.h"
#include "game/families/Family.h"
#include "tests/game/core/WorldTestSupport.h"

using WorldTestSupport::Bytes;
using WorldTestSupport::PayloadOf;

namespace
{
class MessageSenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mWorld.reset(new World());
        g_pWorld = mWorld.get();
    }
    void TearDown() override
    {
        // The world is cleared while g_pWorld still points to it, and the pointer becomes null
        // before the world is destroyed, so it is not left pointing at a dead object.
        mWorld->Clear();
        g_pWorld = nullptr;
        mWorld.reset();
        // Without this, the pool and the auto-attack flag set for family 3 would reach the next
        // test.
        for (Family& family : gFamilies)
            family.Init();
    }

    std::unique_ptr<World> mWorld;
};

// kind and target are what the message itself carries, payload the bytes of its command. urgent
// means that the message goes to the front of the queue, ahead of those already waiting.
struct SenderCase
{
    const char* name;
    std::function<void(Player&)> send;
    int kind;
    int target;
    std::vector<uint8_t> payload;
    bool urgent;
};
} // namespace

TEST_F(MessageSenderTest, EverySenderPacksItsOpcodeAndPayloadInTableOrder)
{
    // Both values are exact in binary, so the floats can be compared byte for byte.
    const VX::Vec2f pos(1.5f, -2.25f);
    // The take-over opcode is counted from this base: 300 + 5 gives the 305 in the table.
    CharacterMessageSender::SetTakeOverOpcodeBase(300);
    // I, B and F add an integer, a byte and a float. The opcode comes first, but the rest need not
    // follow the order of the arguments: SendMoveTo(7, pos, 2) gives 0, 2, 1.5, -2.25, and the 7
    // becomes the message's target. SendDialogOrder takes its target as third argument. Building
    // orders repeat the player's family 3 in the payload; family orders use it as target. A cheat
    // argument of -1 is left out, which shortens the payload by one integer.
    const std::vector<SenderCase> cases = {
        {"MoveTo", [&](Player& p) { p.GetCharacterSender().SendMoveTo(7, pos, 2); }, 0, 7,
         Bytes().I(0).I(2).F(1.5f).F(-2.25f).Get(), false},
        {"CharacterClick", [](Player& p) { p.GetCharacterSender().SendCharacterClick(7, 9, 3); }, 0, 7,
         Bytes().I(1).I(3).I(9).Get(), false},
        {"PositionOrder", [&](Player& p) { p.GetCharacterSender().SendPositionOrder(7, 12, pos, 4); }, 0, 7,
         Bytes().I(12).I(4).F(1.5f).F(-2.25f).Get(), false},
        {"OrderEx", [](Player& p) { p.GetCharacterSender().SendOrderEx(7, 7, 11, 1, 0); }, 0, 7,
         Bytes().I(7).I(1).I(11).I(0).Get(), false},
        {"OrderWithOwnId", [](Player& p) { p.GetCharacterSender().SendOrderWithOwnId(7, 100003, 5); }, 0, 7,
         Bytes().I(100003).I(5).I(7).Get(), false},
        {"FloatOrder14", [](Player& p) { p.GetCharacterSender().SendFloatOrder14(7, 0.5f, 6); }, 0, 7,
         Bytes().I(14).I(6).F(0.5f).Get(), false},
        {"ExecuteCommand", [](Player& p) { p.GetCharacterSender().SendExecuteCommand(7, 42); }, 0, 7,
         Bytes().I(16).I(42).I(-1).Get(), false},
        {"BuyWeapon", [](Player& p) { p.GetCharacterSender().SendBuyWeapon(7, 3); }, 0, 7,
         Bytes().I(27).I(0).I(3).Get(), false},
        {"Order heal", [](Player& p) { p.GetCharacterSender().SendOrder(7, 20, -1, 0); }, 0, 7,
         Bytes().I(20).I(0).I(-1).Get(), false},
        {"Talk", [](Player& p) { p.GetCharacterSender().SendTalk(7, 8, 9); }, 0, 7, Bytes().I(54).I(8).I(9).Get(),
         false},
        {"TakeOverBuilding", [](Player& p) { p.GetCharacterSender().SendTakeOverBuilding(7, 4, true); }, 0, 7,
         Bytes().I(305).I(0).I(4).I(2).Get(), false},
        {"TakeOverBuilding plain", [](Player& p) { p.GetCharacterSender().SendTakeOverBuilding(7, 4, false); }, 0, 7,
         Bytes().I(305).I(0).I(4).I(1).Get(), false},
        {"DialogOrder", [](Player& p) { p.GetCharacterSender().SendDialogOrder(60, 5, 7, 6); }, 0, 7,
         Bytes().I(60).I(0).I(5).I(6).Get(), false},
        {"DriveKey", [](Player& p) { p.GetVehicleSender().SendDriveKey(2, 3); }, 1, 2, Bytes().I(50).B(3).Get(), true},
        {"AllLeave", [](Player& p) { p.GetVehicleSender().SendAllLeave(2, 1); }, 1, 2, Bytes().I(51).B(1).Get(), false},
        {"SeatLeave", [](Player& p) { p.GetVehicleSender().SendSeatLeave(2, 4); }, 1, 2, Bytes().I(52).B(4).Get(),
         false},
        {"FireAt", [&](Player& p) { p.GetVehicleSender().SendFireAt(2, pos); }, 1, 2,
         Bytes().I(53).F(1.5f).F(-2.25f).Get(), true},
        {"ListOrder first", [](Player& p) { p.GetBuildingSender().SendListOrder(5, 77, false, 1); }, 2, 5,
         Bytes().I(8).B(1).I(3).I(77).Get(), false},
        {"ListOrder second", [](Player& p) { p.GetBuildingSender().SendListOrder(5, 77, true, 0); }, 2, 5,
         Bytes().I(9).B(0).I(3).I(77).Get(), false},
        {"OrderWithFlag", [](Player& p) { p.GetBuildingSender().SendOrderWithFlag(5, 111, 1); }, 2, 5,
         Bytes().I(111).B(1).I(3).Get(), false},
        {"BuildingOrder", [](Player& p) { p.GetBuildingSender().SendOrder(5, 1); }, 2, 5, Bytes().I(1).B(0).I(3).Get(),
         false},
        {"Cheat without argument", [](Player& p) { p.GetFamilySender().SendCheat(5, -1); }, 4, 3,
         Bytes().I(34).I(5).Get(), false},
        {"Cheat with argument", [](Player& p) { p.GetFamilySender().SendCheat(5, 2); }, 4, 3,
         Bytes().I(34).I(5).I(2).Get(), false},
        {"FamilyOrder", [](Player& p) { p.GetFamilySender().SendOrder(41, 1, 99); }, 4, 3,
         Bytes().I(41).I(1).I(99).Get(), false},
        {"SetAmmoPool", [](Player& p) { p.GetFamilySender().SendSetAmmoPool(2); }, 4, 3, Bytes().I(40).I(2).Get(),
         false},
        {"SetAutoAttack", [](Player& p) { p.GetFamilySender().SendSetAutoAttack(1); }, 4, 3, Bytes().I(43).I(1).Get(),
         false},
        {"AIOrder", [](Player& p) { p.GetFamilySender().SendAIOrder(1, 2, 3, 4, 5, 6, 0.75f); }, 4, 3,
         Bytes().I(48).I(1).I(2).I(3).I(4).I(5).I(6).F(0.75f).Get(), false},
        {"SetContract", [](Player& p) { p.GetFamilySender().SendSetContract(10, 500, 60, 2); }, 4, 3,
         Bytes().I(49).I(10).I(500).I(60).I(2).Get(), false},
    };

    for (const SenderCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Player player(3);
        // An ordinary order already waits, so the urgent ones must go before it.
        player.GetFamilySender().SendOrder(33, 0, 0);
        c.send(player);
        const std::deque<Message*>& queue = mWorld->GetMessageQueue();
        // One send must add exactly one message to the order already waiting. Stopping here also
        // keeps front and back from being called on an empty queue.
        ASSERT_EQ(queue.size(), 2u);
        Message* message = c.urgent ? queue.front() : queue.back();
        EXPECT_EQ(message->mKind, c.kind);
        EXPECT_EQ(message->mTargetId, c.target);
        EXPECT_EQ(message->mFamily, 3);
        EXPECT_EQ(PayloadOf(message->mCommand), c.payload);
        // The queue must be empty again, or the next case would count more than two. This comes
        // last because message was taken from that queue.
        mWorld->Clear();
    }
    // The base is static and outlasts the test; -1 means that there is none, which the next test
    // relies on.
    CharacterMessageSender::SetTakeOverOpcodeBase(-1);
}

TEST_F(MessageSenderTest, NothingIsSentForACheatWithoutFamilyOrATakeOverWithoutItsFunction)
{
    // A cheat is addressed to the player's family, and -1 is none. The take-over order meets a
    // base of -1 as well, so neither call may queue anything.
    Player player(-1);
    player.GetFamilySender().SendCheat(5, 2);
    player.GetCharacterSender().SendTakeOverBuilding(7, 4, true);
    EXPECT_TRUE(mWorld->GetMessageQueue().empty());
}

TEST_F(MessageSenderTest, ExecuteFormsRunAtOnceOnThisMachine)
{
    Player player(3);
    player.GetFamilySender().ExecuteSetAmmoPool(2);
    player.GetFamilySender().ExecuteSetAutoAttack(1);
    EXPECT_TRUE(mWorld->GetMessageQueue().empty());
    EXPECT_EQ(gFamilies[3].mCurrentAmmoPool, 2);
    EXPECT_TRUE(gFamilies[3].mAutoAttack);
    // A pool outside the ammunition grades is not stored.
    player.GetFamilySender().ExecuteSetAmmoPool(9);
    // The 9 is dropped and not cut down to the highest grade: the 2 from before stays.
    EXPECT_EQ(gFamilies[3].mCurrentAmmoPool, 2);
}

